// Moving about a karaoke-size song on a real desktop: the keys that move between rows, Undo of a
// string far from the view, and the mouse wheel. Only the rows in sight have controls, so each
// move must bring its row's controls into the client area, drawn where the row stands.
#include <QLineEdit>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>
#include <algorithm>

#include "DesktopHarness.h"
#include "Karaoke.h"

using namespace guisongs;

namespace {

constexpr int kSyllables = 1200;

std::string KaraokeSong(const TempDir& dir) { return dir.Write("karaoke.kar", karaoke::Song(kSyllables)); }

// The control that takes the focus for row r: a track's button or a string's edit.
TWindow* RowControl(const Desktop& p, int r) {
  if (p.row(r).Type == TRACKNUMTYPE) return p.win()->TrackButtonOf(r);
  return p.win()->EditOf(r);
}

// Where a control of row r stands in the client area at the view's scroll position: labels and
// buttons 20 pixels into the row's band, the edit 16.
int TopOf(const Desktop& p, int r, bool edit) {
  return ROWHEIGHT * (r - static_cast<int>(p.win()->Scroller->YPos)) + (edit ? 16 : 20);
}

int Top(const TWindow* w) { return w->Widget()->geometry().top(); }

// Every row in sight is drawn with its own controls, where it stands and reading as the document
// says; no other control of the window shows (a spare left on screen, a row drawn twice).
void ExpectRowsDrawn(const Desktop& p) {
  TMyWindow* w = p.win();
  const int n = p.rows(), first = static_cast<int>(w->Scroller->YPos);
  for (int r = first; r < std::min(n, first + w->RowsInView()); ++r) {
    SCOPED_TRACE("row " + std::to_string(r) + " in sight");
    const MFRow& row = p.row(r);
    if (row.Type == TRACKNUMTYPE) {
      TRadioButton* b = w->TrackButtonOf(r);
      ASSERT_NE(b, nullptr);
      EXPECT_TRUE(p.ShownWhole(b));
      EXPECT_EQ(b->GetWindowText(), TrackTitle(row));
      continue;
    }
    TStatic* position = w->PositionLabelOf(r);
    TControl* type = w->TypeControlOf(r);
    ASSERT_NE(position, nullptr);
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(p.ShownWhole(position));
    EXPECT_TRUE(p.ShownWhole(type));
    EXPECT_EQ(position->GetWindowText(), FormatMBC(row.position));
    EXPECT_EQ(type->GetWindowText(), RowTypeText(row));
    if (row.Type == TIMESIGTYPE) continue;
    TStrEdit* e = w->EditOf(r);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(p.ShownWhole(e));
    EXPECT_EQ(e->GetWindowText(), row.text.shown);
  }
  for (TWindow* c : w->Children()) {
    if (c == w->trackGroup || !c->Widget() || !c->Widget()->isVisible()) continue;
    const int r = w->RowOfControl(c);
    ASSERT_LT(r, n) << "a control that shows no row is on screen";
    EXPECT_EQ(Top(c), TopOf(p, r, dynamic_cast<TStrEdit*>(c) != nullptr))
        << "row " << r << "'s control is not where the row stands";
  }
}

// After a key: the focus is in the expected row's control, which shows whole, and the rows are
// drawn right around it.
void ExpectFocusOn(const Desktop& p, int expected) {
  TWindow* focus = TWindow::GetFocus();
  const int r = p.win()->RowOfControl(focus);
  EXPECT_EQ(r, expected);
  TWindow* control = RowControl(p, expected);
  ASSERT_NE(control, nullptr) << "row " << expected << " has no controls";
  EXPECT_EQ(focus, control);
  EXPECT_TRUE(p.ShownWhole(control)) << "row " << expected << "'s control at y " << Top(control)
                                      << ", client area " << p.win()->ClientWidget()->height() << " high";
  ExpectRowsDrawn(p);
}

// Turns the mouse wheel by `notches` (positive: down the song) with the pointer over the middle of
// the rows: one event per notch, given to the frame's window as the window system gives it (so Qt
// sends it to the widget under the pointer, and on to its parents while they leave it unhandled).
void Wheel(const Desktop& p, int notches) {
  QWidget* top = p.frame()->Widget();
  QWidget* client = p.win()->ClientWidget();
  const QPointF at = client->mapTo(top, client->rect().center());
  const QPointF global = top->mapToGlobal(at);
  QWidget* under = QApplication::widgetAt(global.toPoint());
  ASSERT_TRUE(under && client->isAncestorOf(under)) << "the pointer is not over the rows";
  for (int k = 0; k < std::abs(notches); ++k) {
    QWheelEvent e(at, global, QPoint(), QPoint(0, notches > 0 ? -120 : 120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    // Marked as the window system's and handed over without sendEvent, which would unmark it: Qt
    // passes only the window system's wheel events on to the parents.
    QSpontaneKeyEvent::setSpontaneous(&e);
    qApp->notify(p.Window(), &e);
    if (k % 50 == 0) QCoreApplication::processEvents();
  }
  QTest::qWait(50);
}

}  // namespace

// Each key that moves between rows lands on the row it should, and that row is in view, from the
// top of the song to its end and back, across the window's edges.
TEST(Navigation, KeysBringTheirRowIntoView) {
  TempDir dir;
  Desktop p;
  p.OpenSong(KaraokeSong(dir));
  const int n = p.rows();
  ASSERT_EQ(n, karaoke::RowCount(kSyllables));
  ASSERT_EQ(p.row(2).Type, TIMESIGTYPE);  // track 1's 4/4: the keys pass over it
  ASSERT_EQ(p.row(3).Type, TRACKNUMTYPE);
  const int page = p.win()->RowsInView();
  ASSERT_GE(page, 5);
  // Rows that take the focus: every one but a time signature.
  auto next = [&](int r, int step) {
    for (int k = r + step; k >= 0 && k < n; k += step)
      if (p.row(k).Type != TIMESIGTYPE) return k;
    return r;
  };
  // A page from row r: the row a page away (or the song's first or last), or the nearest beyond it
  // that takes the focus.
  auto paged = [&](int r, int step) {
    const int k = std::clamp(r + step * page, 0, n - 1);
    if (p.row(k).Type != TIMESIGTYPE) return k;
    const int beyond = next(k, step);
    return beyond != k ? beyond : next(k, -step);
  };

  p.ClickOn(p.edit(1));
  ExpectFocusOn(p, 1);
  int at = 1;
  auto press = [&](const std::string& name, Qt::Key key, Qt::KeyboardModifiers mods, int expected) {
    SCOPED_TRACE(name + " from row " + std::to_string(at) + ", expecting row " + std::to_string(expected));
    p.Press(key, mods);
    ExpectFocusOn(p, expected);
    at = expected;
  };

  press("Ctrl+End", Qt::Key_End, Qt::ControlModifier, n - 1);
  // The last row at the bottom of the window, no empty page below it.
  EXPECT_EQ(p.win()->Scroller->YPos, n - page);
  Screenshot("karaoke-after-ctrl-end");
  press("Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, 0);
  EXPECT_EQ(p.win()->Scroller->YPos, 0);
  press("Down onto the song's name", Qt::Key_Down, Qt::NoModifier, 1);
  press("Down past the time signature", Qt::Key_Down, Qt::NoModifier, 3);
  press("Up past the time signature", Qt::Key_Up, Qt::NoModifier, 1);

  // Page by page to the end: a page down keeps the focused row where it was on screen until the
  // view reaches the song's end.
  for (int k = 0; at < n - 1 && k < n / page + 2; ++k) {
    const int y = Top(RowControl(p, at));
    const bool roomBelow = p.win()->Scroller->YPos + 2 * page <= n;
    press("PageDown " + std::to_string(k + 1), Qt::Key_PageDown, Qt::NoModifier, paged(at, 1));
    if (roomBelow) {
      EXPECT_EQ(Top(RowControl(p, at)), y) << "PageDown " << k + 1;
    }
  }
  ASSERT_EQ(at, n - 1);
  press("PageDown at the last row", Qt::Key_PageDown, Qt::NoModifier, n - 1);
  for (int k = 0; k < 3; ++k) press("PageUp", Qt::Key_PageUp, Qt::NoModifier, paged(at, -1));

  // Across the bottom edge and back over the top, a row at a time.
  const int from = at;
  for (int k = 0; k < page + 2; ++k) press("Down", Qt::Key_Down, Qt::NoModifier, next(at, 1));
  for (int k = 0; k < 2 * page + 4; ++k) press("Up", Qt::Key_Up, Qt::NoModifier, next(at, -1));
  EXPECT_EQ(at, from - page - 2);

  // Tab and Shift+Tab from the top: onto track 2's button and past the window's edges.
  press("Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, 0);
  for (int k = 0; k < page + 3; ++k) press("Tab", Qt::Key_Tab, Qt::NoModifier, next(at, 1));
  ASSERT_GT(at, page);
  press("Ctrl+End", Qt::Key_End, Qt::ControlModifier, n - 1);
  for (int k = 0; k < page + 3; ++k) press("Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, next(at, -1));
  press("Tab", Qt::Key_Tab, Qt::NoModifier, next(at, 1));
}

// Undo of typing far from the view: the string is put back, and its row is brought into view with
// the focus in its edit, though the row had no controls when Undo was pressed.
TEST(Navigation, UndoBringsBackAStringOutOfSight) {
  TempDir dir;
  Desktop p;
  p.OpenSong(KaraokeSong(dir));
  constexpr int kRow = 900;
  const std::string before = p.shown(kRow);
  ASSERT_EQ(before, karaoke::Syllable(kRow - karaoke::SyllableRow(0)));
  p.ClickOn(p.edit(kRow));
  p.Press(Qt::Key_End);
  p.TypeKeys("xy");
  ASSERT_EQ(p.shown(kRow), before + "xy");

  p.Press(Qt::Key_Home, Qt::ControlModifier);
  ExpectFocusOn(p, 0);
  EXPECT_EQ(p.win()->EditOf(kRow), nullptr) << "row " << kRow << " is out of sight";
  p.Press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(p.shown(kRow), before);
  ExpectFocusOn(p, kRow);
  EXPECT_EQ(p.doc().modified, 0);
}

// The wheel scrolls to the end of the song and stops with the last row at the bottom of the window;
// back up, it stops at the first row.
TEST(Navigation, TheWheelStopsAtTheLastRow) {
  TempDir dir;
  Desktop p;
  p.OpenSong(KaraokeSong(dir));
  const int n = p.rows(), page = p.win()->RowsInView();
  Wheel(p, 40);
  EXPECT_EQ(p.win()->Scroller->YPos, 40);
  ExpectRowsDrawn(p);

  Wheel(p, n + 20);
  EXPECT_EQ(p.win()->Scroller->YPos, n - page);
  ExpectRowsDrawn(p);
  TStrEdit* last = p.win()->EditOf(n - 1);
  ASSERT_NE(last, nullptr);
  EXPECT_TRUE(p.ShownWhole(last));
  // No empty page below the last row: less than a row's height is left under it.
  EXPECT_LT(p.win()->ClientWidget()->height() - last->Widget()->geometry().bottom(), ROWHEIGHT);
  Screenshot("karaoke-wheel-at-end");

  Wheel(p, -(n + 20));
  EXPECT_EQ(p.win()->Scroller->YPos, 0);
  ExpectRowsDrawn(p);
}

// Edit > Find by its keys on a real desktop: the match far down the song is scrolled into view with
// its text selected, and Escape leaves the focus in that string.
TEST(Navigation, FindBringsTheMatchIntoView) {
  TempDir dir;
  Desktop p;
  p.OpenSong(KaraokeSong(dir));
  p.ClickOn(p.edit(1));
  ExpectFocusOn(p, 1);

  p.Press(Qt::Key_F, Qt::ControlModifier);
  p.TypeKeys("la900");
  p.Press(Qt::Key_Return);
  const int found = karaoke::SyllableRow(900);
  TStrEdit* e = p.win()->EditOf(found);
  ASSERT_NE(e, nullptr) << "the row found has no controls: it is out of sight";
  EXPECT_TRUE(p.ShownWhole(e));
  EXPECT_EQ(qobject_cast<QLineEdit*>(e->Widget())->selectedText(), QString("la900"));
  ExpectRowsDrawn(p);
  Screenshot("karaoke-find-la900");

  p.Press(Qt::Key_Escape);
  ExpectFocusOn(p, found);
  EXPECT_EQ(qobject_cast<QLineEdit*>(e->Widget())->selectedText(), QString("la900"));
}
