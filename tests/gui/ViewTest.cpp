// The main window's rows as the user sees them: where labels, string edits and track buttons stand,
// how they scroll, stretch, colour and take the focus, the keys that move between rows, and the row
// operations that Insert, Delete and loading build on. The window makes controls only for the rows
// in sight and reuses them as it scrolls, so songs of thousands of rows are here too.
#include <QImage>
#include <QLineEdit>
#include <QPalette>
#include <QRadioButton>
#include <functional>
#include <map>
#include <set>

#include "ControlBar.h"
#include "Encodings.h"
#include "GuiHarness.h"
#include "Karaoke.h"
#include "Lyrics.h"
#include "ReadSong.h"
#include "ViewRows.h"

namespace {

constexpr QColor kGrey(192, 192, 192);

TRect Rect(const TWindow* w) { return w->GetRectInParent(); }

// The main window's own vertical scroll bar (the one a person drags).
QScrollBar* RowBar(Program& p) {
  return p.win()->Widget()->findChild<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly);
}

void Scroll(Program& p, QAbstractSlider::SliderAction action, int times = 1) {
  for (int i = 0; i < times; ++i) RowBar(p)->triggerAction(action);
  ProcessEvents();
}

// Drags the scroll bar to a row position, as a person drags its thumb.
void ScrollTo(Program& p, int position) {
  RowBar(p)->setValue(position);
  ProcessEvents();
}

long ScrollPosition(const Program& p) { return p.win()->Scroller->YPos; }

// Sizes the frame so that the main window's client area (which excludes its scroll bar) is exactly
// width pixels wide.
void SetClientWidth(Program& p, int width) {
  QWidget* top = p.frame()->Widget();
  // The frame keeps its control bar whole; the view's own arithmetic is tried below that width.
  top->setMinimumSize(1, 1);
  int extra = top->width() - p.win()->GetClientRect().Width();
  top->resize(width + extra, top->height());
  ProcessEvents();
  ASSERT_EQ(p.win()->GetClientRect().Width(), width);
}

void SetClientHeight(Program& p, int height) {
  QWidget* top = p.frame()->Widget();
  top->setMinimumSize(1, 1);
  int extra = top->height() - p.win()->GetClientRect().Height();
  top->resize(top->width(), height + extra);
  ProcessEvents();
  ASSERT_EQ(p.win()->GetClientRect().Height(), height);
}

// A program showing rows, with the welcome picture gone as after the first Open.
struct ViewProgram : Program {
  ViewProgram() {
    win()->CloseWelcome();
    ProcessEvents();
  }
  TStrEdit* Edit(int r) { return edit(r); }
  TRadioButton* Button(int r) { return trackButton(r); }
};

TempSong SongWithTexts(const std::string& name, int count) {
  songbuilder::Track t;
  for (int i = 0; i < count; ++i) t.text(i ? 96 : 0, 5, "la " + std::to_string(i));
  t.endOfTrack();
  return TempSong(songbuilder::SongBuilder().header(0, 1, 96).track(t), name);
}

// Track 1 and then `count` lyrics, each at its own position, straight into the window.
void AddLyrics(ViewRows& rows, int count) {
  rows.Track();
  for (int i = 0; i < count; ++i)
    rows.Text(5, "line " + std::to_string(i), {static_cast<int16_t>(1 + i / 4), static_cast<int16_t>(1 + i % 4), 0});
  rows.Finish();
}

// The controls of a row that is on screen, whichever it has.
std::vector<TWindow*> ControlsOf(Program& p, int r) {
  std::vector<TWindow*> v;
  for (TWindow* w : {static_cast<TWindow*>(p.win()->PositionLabelOf(r)), static_cast<TWindow*>(p.win()->EditOf(r)),
                     static_cast<TWindow*>(p.win()->TypeControlOf(r))})
    if (w) v.push_back(w);
  return v;
}

// The row controls that exist in the main window, shown or kept aside for reuse.
struct ControlCount {
  int edits = 0, labels = 0, buttons = 0, visible = 0;
};
ControlCount CountControls(Program& p) {
  ControlCount n;
  for (TWindow* c : p.win()->Children()) {
    if (dynamic_cast<TStrEdit*>(c)) ++n.edits;
    else if (dynamic_cast<TStatic*>(c)) ++n.labels;
    else if (dynamic_cast<TRadioButton*>(c)) ++n.buttons;
    else continue;
    if (c->IsWindowVisible()) ++n.visible;
  }
  return n;
}

// Row r shows its own texts where it stands at the scroll position: labels 30 (r - p) + 20 down at
// x 10 and 100, the string's edit 30 (r - p) + 16 down at x 200, a track's button at x 10.
void ExpectRowInPlace(Program& p, int r) {
  SCOPED_TRACE("row " + std::to_string(r));
  TMyWindow* w = p.win();
  const MFRow& row = p.row(r);
  const int y = 30 * (r - static_cast<int>(ScrollPosition(p)));
  if (row.Type == TRACKNUMTYPE) {
    TRadioButton* b = w->TrackButtonOf(r);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(w->TypeControlOf(r), b);
    EXPECT_EQ(w->PositionLabelOf(r), nullptr);
    EXPECT_EQ(w->EditOf(r), nullptr);
    EXPECT_EQ(b->GetWindowText(), TrackTitle(row));
    EXPECT_EQ(b->GetId(), 3000 + r);
    const TRect rb = Rect(b);
    EXPECT_EQ(rb.left, 10);
    EXPECT_EQ(rb.top, y + 20);
    EXPECT_EQ(rb.Width(), 10 * static_cast<int>(TrackTitle(row).size()));
    EXPECT_EQ(rb.Height(), 20);
    EXPECT_TRUE(b->IsWindowVisible());
    return;
  }
  TStatic* position = w->PositionLabelOf(r);
  TControl* type = w->TypeControlOf(r);
  ASSERT_NE(position, nullptr);
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(w->TrackButtonOf(r), nullptr);
  EXPECT_EQ(position->GetWindowText(), FormatMBC(row.position));
  EXPECT_EQ(type->GetWindowText(), RowTypeText(row));
  for (auto [label, x] : {std::pair<TWindow*, int>{position, 10}, {type, 100}}) {
    const TRect rl = Rect(label);
    EXPECT_EQ(rl.left, x);
    EXPECT_EQ(rl.top, y + 20);
    EXPECT_EQ(rl.Height(), 20);
    EXPECT_TRUE(label->IsWindowVisible());
  }
  TStrEdit* edit = w->EditOf(r);
  if (row.Type == TIMESIGTYPE) {
    EXPECT_EQ(edit, nullptr);
    return;
  }
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->GetShownText(), row.text.shown);
  const TRect re = Rect(edit);
  EXPECT_EQ(re.left, 200);
  EXPECT_EQ(re.top, y + 16);
  EXPECT_EQ(re.Width(), w->StrEditWidth());
  EXPECT_EQ(re.Height(), 30);
  EXPECT_TRUE(edit->IsWindowVisible());
}

// The rows the window shows whole at its scroll position.
void ExpectRowsInViewInPlace(Program& p) {
  const int first = static_cast<int>(ScrollPosition(p));
  const int end = std::min(p.rows(), first + p.win()->RowsInView());
  for (int r = first; r < end; ++r) ExpectRowInPlace(p, r);
}

// The control a row is chosen by: its track button or its string's edit (null when not on screen).
TWindow* ControlOfRow(Program& p, int r) {
  if (TRadioButton* b = p.win()->TrackButtonOf(r)) return b;
  return p.win()->EditOf(r);
}

bool InsideClientArea(Program& p, const TWindow* w) {
  const TRect r = Rect(w), client = p.win()->GetClientRect();
  return r.top >= 0 && r.bottom <= client.Height() && r.left >= 0 && r.right <= client.Width();
}

}  // namespace

TEST(View, RowsStandThirtyPixelsApartAtTheScrollPosition) {
  ViewProgram p;
  SetClientWidth(p, 600);
  ViewRows rows(p.win());
  rows.Text(3, "Melody");
  for (int i = 1; i < 60; ++i) {
    if (i == 4) rows.TimeSignature(3, 4, {2, 1, 0});
    else if (i == 6) rows.Track();
    else rows.Text(5, "la " + std::to_string(i), {static_cast<int16_t>(2 + i), 1, static_cast<int16_t>(i)});
  }
  rows.Finish();
  ASSERT_GT(RowBar(p)->maximum(), 3);
  SetClientWidth(p, 600);  // the scroll bar has taken its room
  struct Case {
    const char* name;
    int row, scrolledRows;
    int labelY, editY;
  };
  const Case cases[] = {
      {"row 0", 0, 0, 20, 16},
      {"row 3", 3, 0, 110, 106},
      {"row 5 after scrolling down two rows", 5, 2, 110, 106},
      {"a time signature after scrolling down one row", 4, 1, 110, -1},
      {"a track after scrolling down three rows", 6, 3, 110, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScrollTo(p, 0);
    Scroll(p, QAbstractSlider::SliderSingleStepAdd, c.scrolledRows);
    ASSERT_EQ(ScrollPosition(p), c.scrolledRows);
    ExpectRowInPlace(p, c.row);
    if (p.row(c.row).Type == TRACKNUMTYPE) {
      EXPECT_EQ(Rect(p.win()->TrackButtonOf(c.row)).top, c.labelY);
      continue;
    }
    TStatic* mbc = p.win()->PositionLabelOf(c.row);
    auto* type = dynamic_cast<TStatic*>(p.win()->TypeControlOf(c.row));
    ASSERT_NE(type, nullptr);
    for (TStatic* label : {mbc, type}) {
      TRect r = Rect(label);
      EXPECT_EQ(r.top, c.labelY);
      EXPECT_EQ(r.Width(), p.win()->GetTextExtent(label->GetWindowText()).cx);
      // The label is as wide as its text needs: nothing of it is cut off.
      EXPECT_GE(r.Width(), label->Widget()->sizeHint().width()) << label->GetWindowText();
    }
    if (c.editY >= 0) {
      TRect e = Rect(p.win()->EditOf(c.row));
      EXPECT_EQ(e.top, c.editY);
      EXPECT_EQ(e.Width(), 340);
    }
  }
}

TEST(View, RowsBroughtIntoSightByScrollingLineUpWithThoseAlreadyThere) {
  ViewProgram p;
  ViewRows rows(p.win());
  AddLyrics(rows, 80);
  const int early = 3;
  // The first row below the screen, which has no controls until the view scrolls to it.
  int late = early;
  while (p.win()->EditOf(late)) ++late;
  ASSERT_EQ(p.win()->TypeControlOf(late), nullptr);
  const int before = Rect(p.win()->EditOf(early)).top;
  ASSERT_EQ(before, 106);

  Scroll(p, QAbstractSlider::SliderSingleStepAdd, 2);
  ASSERT_NE(p.win()->EditOf(late), nullptr) << "the row came into sight";
  EXPECT_EQ(Rect(p.win()->EditOf(early)).top, before - 60);
  EXPECT_EQ(Rect(p.win()->EditOf(late)).top - Rect(p.win()->EditOf(early)).top, (late - early) * 30);
  EXPECT_EQ(Rect(p.win()->PositionLabelOf(late)).top - Rect(p.win()->PositionLabelOf(early)).top,
            (late - early) * 30);
}

TEST(View, StringEditsTakeEightyFivePercentOfTheRoomRightOfTheirColumn) {
  ViewProgram p;
  ViewRows rows(p.win());
  AddLyrics(rows, 80);
  const int first = 1, last = p.rows() - 1;
  struct Case {
    const char* name;
    int clientWidth, editWidth;
  };
  const Case cases[] = {
      {"600 wide", 600, 340},
      {"800 wide", 800, 510},
      {"201 wide: less than one pixel", 201, 0},
      {"exactly 200 wide: no room", 200, 0},
      {"narrower than 200: never negative", 150, 0},
      {"back to 600", 600, 340},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScrollTo(p, 0);
    SetClientWidth(p, c.clientWidth);
    EXPECT_EQ(p.win()->StrEditWidth(), c.editWidth);
    EXPECT_EQ(Rect(p.Edit(first)).Width(), c.editWidth) << "an edit that was there when resized";
    ASSERT_EQ(p.win()->EditOf(last), nullptr);
    EXPECT_EQ(Rect(p.Edit(last)).Width(), c.editWidth) << "an edit placed at this width by scrolling";
  }
}

TEST(View, ResizingChangesOnlyTheEditsWidths) {
  ViewProgram p;
  SetClientWidth(p, 600);
  ViewRows rows(p.win());
  rows.Track();
  rows.Text(3, "Piano");
  rows.TimeSignature(3, 4);
  rows.Track();
  rows.Text(5, "la la la");
  rows.Finish();
  ProcessEvents();
  struct Placed {
    int row;
    TWindow* control;
    TRect rect;
  };
  std::vector<Placed> before;
  for (int r = 0; r < p.rows(); ++r)
    for (TWindow* w : ControlsOf(p, r)) before.push_back({r, w, Rect(w)});
  ASSERT_EQ(before.size(), 1u + 3u + 2u + 1u + 3u);

  SetClientWidth(p, 800);
  for (const Placed& was : before) {
    SCOPED_TRACE(was.control->GetWindowText());
    std::vector<TWindow*> now = ControlsOf(p, was.row);
    EXPECT_NE(std::find(now.begin(), now.end(), was.control), now.end()) << "the row keeps its controls";
    TRect r = Rect(was.control);
    bool isEdit = dynamic_cast<TStrEdit*>(was.control) != nullptr;
    EXPECT_EQ(r.left, was.rect.left);
    EXPECT_EQ(r.top, was.rect.top);
    EXPECT_EQ(r.Height(), was.rect.Height());
    EXPECT_EQ(r.Width(), isEdit ? 510 : was.rect.Width());
  }
}

// Edits are no longer one per string ever made: the next song's rows reuse the edits the last one
// showed, and no two controls of the window answer to one id.
TEST(View, EditsAreReusedFromSongToSongUnderIdsOfTheirOwn) {
  ViewProgram p;
  TempSong seven = SongWithTexts("seven", 7), two = SongWithTexts("two", 2);

  p.Open(seven.path);
  ASSERT_EQ(p.rows(), 8) << p.responder.LastBoxText();
  std::vector<TStrEdit*> first;
  for (int r = 1; r < 8; ++r) first.push_back(p.Edit(r));
  EXPECT_EQ(CountControls(p).edits, 7);

  p.Open(two.path);
  ASSERT_EQ(p.rows(), 3) << p.responder.LastBoxText();
  EXPECT_EQ(CountControls(p).edits, 7) << "no edit made while spare ones were there";
  std::set<int> ids;
  int shown = 0;
  for (TWindow* c : p.win()->Children()) {
    auto* e = dynamic_cast<TStrEdit*>(c);
    if (!e) continue;
    EXPECT_NE(std::find(first.begin(), first.end(), e), first.end());
    EXPECT_TRUE(ids.insert(e->GetId()).second) << "id " << e->GetId() << " twice";
    EXPECT_EQ(p.win()->ChildWithId(e->GetId()), e);
    EXPECT_GE(e->GetId(), 100);
    EXPECT_LT(e->GetId(), 3000) << "apart from the track buttons' ids";
    if (e->IsWindowVisible()) {
      ++shown;
      EXPECT_EQ(p.win()->RowOfControl(e), e == p.win()->EditOf(1) ? 1 : 2);
    }
  }
  EXPECT_EQ(shown, 2) << "the first song's other edits are out of sight";
  EXPECT_EQ(p.Edit(1)->GetShownText(), "la 0");
  EXPECT_EQ(p.Edit(2)->GetShownText(), "la 1");
}

TEST(View, TrackButtonsAreTenPixelsPerCharacterOfTheirTitle) {
  ViewProgram p;
  const int groupHeight = p.win()->trackGroup->Attr.h;
  ViewRows rows(p.win());
  for (int i = 0; i < 40; ++i) rows.Track();
  rows.Finish();
  ProcessEvents();
  struct Case {
    const char* name;
    int row;
    const char* title;
    int width;
    int scrolledTo;
  };
  const Case cases[] = {
      {"first track", 0, "Track 1", 70, 0},
      {"ninth track", 8, "Track 9", 70, 0},
      {"twelfth track", 11, "Track 12", 80, 0},
      {"the last track, scrolled to the end", 39, "Track 40", 80, 40},
      {"the ninth track at the top", 8, "Track 9", 70, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScrollTo(p, c.scrolledTo);
    TRadioButton* b = p.win()->TrackButtonOf(c.row);
    ASSERT_NE(b, nullptr);
    ExpectRowInPlace(p, c.row);
    EXPECT_EQ(b->GetWindowText(), c.title);
    EXPECT_EQ(b->GetId(), 3000 + c.row) << "the id of the row it shows now";
    EXPECT_EQ(b->Group(), p.win()->trackGroup);
    EXPECT_EQ(Rect(b).Width(), c.width);
    EXPECT_GE(Rect(b).Width(), b->Widget()->sizeHint().width()) << "the title shows whole";
  }
  EXPECT_LE(CountControls(p).buttons, p.win()->RowsInView() + 3) << "buttons for the tracks in sight only";
  // The group only gathers the buttons: it is never seen, and no longer grows with the tracks.
  EXPECT_EQ(Rect(p.win()->trackGroup).Width(), 0);
  EXPECT_EQ(p.win()->trackGroup->Attr.h, groupHeight);
}

TEST(View, ClickingATrackButtonLeavesOnlyItChecked) {
  ViewProgram p;
  ViewRows rows(p.win());
  int t1 = rows.Track();
  rows.Text(1, "intro");
  int t2 = rows.Track();
  int t3 = rows.Track();
  rows.Finish();

  p.Click(p.Button(t1));
  EXPECT_EQ(p.Button(t1)->GetCheck(), 1);
  p.Click(p.Button(t2));
  EXPECT_EQ(p.Button(t1)->GetCheck(), 0);
  EXPECT_EQ(p.Button(t2)->GetCheck(), 1);
  EXPECT_EQ(p.Button(t3)->GetCheck(), 0);
  EXPECT_EQ(TWindow::GetFocus(), p.Button(t2));
  p.Click(p.Button(t2));  // clicking the chosen track again keeps it chosen
  EXPECT_EQ(p.Button(t2)->GetCheck(), 1);
}

// Buttons are reused by the tracks scrolled into sight: the check goes with the chosen track, never
// with the button that showed it.
TEST(View, TheChosenTrackStaysTheOnlyCheckedOneWhileTheViewScrolls) {
  ViewProgram p;
  ViewRows rows(p.win());
  for (int i = 0; i < 30; ++i) {
    rows.Track();
    rows.Text(5, "la " + std::to_string(i));
  }
  rows.Finish();
  const int chosen = 2;
  // The tracks whose buttons show checked, in sight or not.
  auto checkedRows = [&] {
    std::vector<int> checked;
    for (int r = 0; r < p.rows(); ++r)
      if (TRadioButton* b = p.win()->TrackButtonOf(r); b && b->GetCheck()) checked.push_back(r);
    return checked;
  };
  struct Case {
    const char* name;
    std::function<void()> leave;  // where the focus goes from the chosen track
    bool keepsItsButton;          // the chosen track's row keeps its controls out of sight
  };
  const Case cases[] = {
      {"the focus on the window itself", [&] { p.Focus(p.win()); }, false},
      // The focus comes back to the track from there, so its button stays with it.
      {"a visit to the control bar", [&] { p.Focus(p.app->measureSpinner->edit); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScrollTo(p, 0);
    p.Click(p.Button(chosen));
    ASSERT_EQ(p.Button(chosen)->GetState(), BF_CHECKED | BF_FOCUSED);
    c.leave();
    for (int position : {5, 20, RowBar(p)->maximum(), 0}) {
      SCOPED_TRACE(position);
      ScrollTo(p, position);
      const bool inSight = chosen >= position && chosen < position + p.win()->RowsInView();
      EXPECT_EQ(checkedRows(), inSight || c.keepsItsButton ? std::vector<int>{chosen} : std::vector<int>{});
      int checkedButtons = 0;  // those kept aside included
      for (TWindow* w : p.win()->Children())
        if (auto* b = dynamic_cast<TRadioButton*>(w); b && b->GetCheck()) ++checkedButtons;
      EXPECT_EQ(checkedButtons, inSight || c.keepsItsButton ? 1 : 0);
    }
    EXPECT_EQ(p.Button(chosen)->GetCheck(), 1);
  }
}

TEST(View, LeavingAChosenTrackForAControlOfTheWindowDropsTheChoice) {
  ViewProgram p;
  ViewRows rows(p.win());
  int t1 = rows.Track();
  int text = rows.Text(5, "la");
  int t2 = rows.Track();
  rows.Finish();

  p.Click(p.Button(t2));
  ASSERT_EQ(p.Button(t2)->GetState(), BF_CHECKED | BF_FOCUSED);
  p.Click(p.Edit(text));
  EXPECT_EQ(TWindow::GetFocus(), p.Edit(text));
  EXPECT_EQ(p.Button(t2)->GetCheck(), 0) << "a click into a string drops the track choice";

  p.Click(p.Button(t1));
  p.Focus(p.app->measureSpinner->edit);
  EXPECT_EQ(p.Button(t1)->GetCheck(), 1) << "a visit to the control bar keeps it";
  p.Enter(p.app->measureSpinner->edit);
  EXPECT_EQ(TWindow::GetFocus(), p.Button(t1)) << "and Enter there comes back to it";
  EXPECT_EQ(p.win()->FindFocusedRow(TWindow::GetFocus()), t1);
}

TEST(View, LabelsAreBlackAndTrackButtonsBlueOnLightGreyAndEditsKeepTheSystemColours) {
  ViewProgram p;
  ViewRows rows(p.win());
  int track = rows.Track();
  int text = rows.Text(1, "some words");
  rows.Finish();
  ProcessEvents();
  QWidget* label = p.typeCtl(text)->Widget();
  QWidget* button = p.Button(track)->Widget();
  QWidget* edit = p.Edit(text)->Widget();

  EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 0, 0));
  EXPECT_EQ(label->palette().color(QPalette::Window), kGrey);
  EXPECT_EQ(button->palette().color(QPalette::WindowText), QColor(0, 0, 255));
  EXPECT_EQ(button->palette().color(QPalette::Window), kGrey);
  const QPalette system = QApplication::palette(edit);
  for (auto role : {QPalette::Text, QPalette::Base, QPalette::Highlight})
    EXPECT_EQ(edit->palette().color(role), system.color(role)) << role;

  // And as drawn: count the pixels of each colour.
  auto count = [](QWidget* w, auto pred) {
    QImage img = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) n += pred(QColor(img.pixel(x, y))) ? 1 : 0;
    return n;
  };
  auto isGrey = [](QColor c) { return c == kGrey; };
  auto isDark = [](QColor c) { return c.red() < 64 && c.green() < 64 && c.blue() < 64; };
  auto isBlue = [](QColor c) { return c.blue() > 160 && c.red() < 96 && c.green() < 96; };
  auto isBase = [&](QColor c) { return c == system.color(QPalette::Base); };
  EXPECT_GT(count(label, isGrey), label->width() * label->height() / 2);
  EXPECT_GT(count(label, isDark), 0);
  EXPECT_GT(count(button, isGrey), button->width() * button->height() / 3);
  EXPECT_GT(count(button, isBlue), 0);
  EXPECT_GT(count(edit, isBase), edit->width() * edit->height() / 2);
  QImage drawnEdit = edit->grab().toImage();
  EXPECT_EQ(QColor(drawnEdit.pixel(edit->width() - 10, edit->height() / 2)), system.color(QPalette::Base))
      << "an edit is not grey inside";
  QWidget* client = p.win()->ClientWidget();
  EXPECT_GT(count(client, isGrey), client->width() * client->height() / 2) << "the window is grey";
}

// Tab goes from row to row: past labels and time signatures, to the next string or track button.
TEST(View, TabGoesFromRowToRowPastLabelsAndTimeSignatures) {
  ViewProgram p;
  ViewRows rows(p.win());
  rows.Track();
  int first = rows.Text(3, "Bass");
  rows.TimeSignature(3, 4);
  int track = rows.Track();
  int second = rows.Text(5, "la");
  rows.Finish();
  p.Click(p.Edit(first));
  p.Key(p.Edit(first), Qt::Key_Tab);
  EXPECT_EQ(TWindow::GetFocus(), p.Button(track));
  p.Key(p.Button(track), Qt::Key_Tab);
  EXPECT_EQ(TWindow::GetFocus(), p.Edit(second));
  p.Key(p.Edit(second), Qt::Key_Backtab);
  EXPECT_EQ(TWindow::GetFocus(), p.Button(track));
  p.Key(p.Button(track), Qt::Key_Backtab);
  EXPECT_EQ(TWindow::GetFocus(), p.Edit(first));
  EXPECT_EQ(p.Button(track)->GetCheck(), 0) << "passing through a track does not choose it";
}

TEST(View, OnlyTypingIntoAStringMarksTheSongModified) {
  ViewProgram p;
  ViewRows rows(p.win());
  rows.Track();
  int text = rows.Text(5, "la");
  rows.Finish();
  ASSERT_EQ(p.doc().modified, 0);

  p.Edit(text)->SetWindowText("set by the program");
  EXPECT_EQ(p.doc().modified, 0) << "setting the text";
  p.Type(p.app->measureSpinner->edit, "12");
  EXPECT_EQ(p.doc().modified, 0) << "typing into a spinner";
  p.Focus(p.Edit(text));
  EXPECT_EQ(p.doc().modified, 0) << "focusing the string";
  p.Type(p.Edit(text), "x");
  EXPECT_EQ(p.doc().modified, 1) << "typing into the string";

  p.doc().modified = 0;
  p.Key(p.Edit(text), Qt::Key_Backspace);
  EXPECT_EQ(p.doc().modified, 1) << "deleting a character";
}

// The scroll range ends with the last row at the bottom of the window; while every row fits there
// is nothing to scroll and no scroll bar.
TEST(View, TheScrollBarMovesOneRowPerStepAndShowsOnlyWhenRowsAreOutOfSight) {
  ViewProgram p;
  EXPECT_EQ(RowBar(p)->maximum(), 0) << "before a song";
  EXPECT_FALSE(RowBar(p)->isVisible());
  const int fit = p.win()->RowsInView();
  ASSERT_GT(fit, 3);

  ViewRows rows(p.win());
  AddLyrics(rows, fit - 1);  // the track and its lyrics: every row fits
  ASSERT_EQ(p.rows(), fit);
  EXPECT_EQ(RowBar(p)->maximum(), 0);
  EXPECT_FALSE(RowBar(p)->isVisible());
  const int fullWidth = p.win()->GetClientRect().Width();

  rows.Text(5, "one row too many");
  rows.Text(5, "and another");
  rows.Finish();
  ProcessEvents();
  EXPECT_EQ(RowBar(p)->maximum(), 2);
  EXPECT_TRUE(RowBar(p)->isVisible());
  EXPECT_LT(p.win()->GetClientRect().Width(), fullWidth) << "the bar takes its room from the rows";
  const int text = 3;  // in sight at every position the bar reaches
  const int top = Rect(p.Edit(text)).top;

  struct Case {
    const char* name;
    QAbstractSlider::SliderAction action;
    int position;
  };
  const Case cases[] = {
      {"page down", QAbstractSlider::SliderPageStepAdd, 1},
      {"arrow down", QAbstractSlider::SliderSingleStepAdd, 2},
      {"arrow down at the end", QAbstractSlider::SliderSingleStepAdd, 2},
      {"page up", QAbstractSlider::SliderPageStepSub, 1},
      {"arrow up", QAbstractSlider::SliderSingleStepSub, 0},
      {"arrow up at the top", QAbstractSlider::SliderSingleStepSub, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scroll(p, c.action);
    EXPECT_EQ(ScrollPosition(p), c.position);
    ASSERT_NE(p.win()->EditOf(text), nullptr);
    EXPECT_EQ(Rect(p.win()->EditOf(text)).top, top - 30 * c.position);
  }

  // Rows taken away until they fit again: the bar goes, and the view is back at the top.
  ScrollTo(p, 2);
  p.win()->RemoveRow(p.rows() - 1);
  p.win()->RemoveRow(p.rows() - 1);
  ProcessEvents();
  EXPECT_EQ(RowBar(p)->maximum(), 0);
  EXPECT_EQ(ScrollPosition(p), 0);
  EXPECT_FALSE(RowBar(p)->isVisible());
  ExpectRowsInViewInPlace(p);
}

TEST(View, ScrolledToTheEndTheLastRowStandsWholeAtTheBottom) {
  ViewProgram p;
  ViewRows rows(p.win());
  AddLyrics(rows, 2999);
  const int n = p.rows();
  ASSERT_EQ(n, 3000);
  struct Case {
    const char* name;
    int height;
  };
  // Row k from the top shows whole while its edit, 30 k + 16 to 30 k + 46, fits.
  const Case cases[] = {
      {"the least the window may be", 76},       {"one pixel short of a third row", 105},
      {"exactly three rows", 106},              {"one pixel more than three rows", 107},
      {"a usual window", 437},                  {"a tall window", 900},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetClientHeight(p, c.height);
    ScrollTo(p, RowBar(p)->maximum());
    const int position = static_cast<int>(ScrollPosition(p));
    EXPECT_EQ(RowBar(p)->maximum(), n - p.win()->RowsInView());
    EXPECT_EQ(position, n - p.win()->RowsInView());
    TStrEdit* last = p.win()->EditOf(n - 1);
    ASSERT_NE(last, nullptr);
    EXPECT_LE(Rect(last).bottom, c.height) << "the last row shows whole";
    EXPECT_EQ(Rect(last).bottom, 30 * (n - 1 - position) + 46);
    EXPECT_GT(30 * (n - position) + 46, c.height) << "a row after it would not fit: the range ends no later";
    ExpectRowsInViewInPlace(p);
  }
}

TEST(View, ShowingASongReleasesTheRowsOfTheOneBefore) {
  ViewProgram p;
  ViewRows rows(p.win());
  AddLyrics(rows, 60);
  p.Click(p.Edit(4));  // a focused string goes too
  Scroll(p, QAbstractSlider::SliderSingleStepAdd);
  std::vector<TWindow*> controls;
  for (int r = 0; r < p.rows(); ++r)
    for (TWindow* w : ControlsOf(p, r)) controls.push_back(w);
  ASSERT_FALSE(controls.empty());
  const ControlCount made = CountControls(p);

  p.win()->ShowSong(SongDocument{});
  ProcessEvents();
  EXPECT_EQ(p.rows(), 0);
  for (TWindow* w : controls) {
    ASSERT_TRUE(TWindow::IsAlive(w)) << "kept for the next song";
    EXPECT_FALSE(w->IsWindowVisible());
    EXPECT_EQ(p.win()->RowOfControl(w), 0) << "it stands for no row";
  }
  EXPECT_NE(TWindow::GetFocus(), p.win()->EditOf(4));
  EXPECT_EQ(p.win()->FindFocusedRow(TWindow::GetFocus()), 0);
  EXPECT_EQ(CountControls(p).visible, 0);
  EXPECT_EQ(ScrollPosition(p), 0);
  EXPECT_EQ(RowBar(p)->maximum(), 0);
  // What the rows do not own stays.
  EXPECT_TRUE(TWindow::IsAlive(p.win()->trackGroup));
  EXPECT_EQ(p.win()->trackGroup->Parent, p.win());

  // The next song's rows take the controls kept aside.
  ViewRows again(p.win());
  AddLyrics(again, 10);
  ProcessEvents();
  const ControlCount now = CountControls(p);
  EXPECT_EQ(now.edits, made.edits);
  EXPECT_EQ(now.labels, made.labels);
  EXPECT_EQ(now.buttons, made.buttons);
  ExpectRowsInViewInPlace(p);
}

TEST(View, FindFocusedRowFindsTheStringOrTheChosenTrack) {
  ViewProgram p;
  ViewRows rows(p.win());
  int t1 = rows.Track();
  int text1 = rows.Text(1, "one");
  int sig = rows.TimeSignature(3, 4);
  int t2 = rows.Track();
  int text2 = rows.Text(5, "two");
  rows.Finish();
  const int none = p.rows();

  struct Case {
    const char* name;
    std::function<TWindow*()> focus;  // puts the focus somewhere; returns the window to pass
    int row;
  };
  const Case cases[] = {
      {"a string edit", [&] { p.Click(p.Edit(text2)); return TWindow::GetFocus(); }, text2},
      {"the first string", [&] { p.Click(p.Edit(text1)); return TWindow::GetFocus(); }, text1},
      {"a checked and focused track button", [&] { p.Click(p.Button(t2)); return TWindow::GetFocus(); }, t2},
      {"a chosen track is found whatever window is passed",
       [&] { p.Click(p.Button(t1)); return static_cast<TWindow*>(p.Edit(text2)); }, t1},
      {"a checked track button without the focus",
       [&] { p.Click(p.Button(t1)); p.Focus(p.win()); return TWindow::GetFocus(); }, none},
      {"a focused track button that is not checked",
       [&] { p.Focus(p.Button(t2)); return TWindow::GetFocus(); }, none},
      {"a chosen track button held down",
       [&] {
         p.Click(p.Button(t2));
         QTest::mousePress(p.Button(t2)->Widget(), Qt::LeftButton, {}, QPoint(8, 10));
         return TWindow::GetFocus();
       },
       none},
      {"a time signature's label", [&] { return static_cast<TWindow*>(p.typeCtl(sig)); }, none},
      {"the window itself", [&] { p.Focus(p.win()); return TWindow::GetFocus(); }, none},
      {"no window", [&] { p.Focus(p.win()); return static_cast<TWindow*>(nullptr); }, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    p.Focus(p.win());
    for (int t : {t1, t2}) p.win()->SetTrackCheck(t, false);
    ASSERT_EQ(p.Button(t1)->GetCheck() + p.Button(t2)->GetCheck(), 0);
    TWindow* passed = c.focus();
    EXPECT_EQ(p.win()->FindFocusedRow(passed), c.row);
    if (p.Button(t2)->GetState() & BF_PUSHED)
      QTest::mouseRelease(p.Button(t2)->Widget(), Qt::LeftButton, {}, QPoint(8, 10));
  }
}

// A row put in or taken out moves the rows below it by exactly one row, each keeping its controls;
// the rows above stay where they are.
TEST(View, PuttingInAndTakingOutARowMovesTheRowsBelowByExactlyOneRow) {
  ViewProgram p;
  SetClientWidth(p, 600);
  ViewRows rows(p.win());
  rows.Track();
  rows.Text(3, "Piano");
  rows.Text(6, "Verse");
  const int at = rows.TimeSignature(3, 4, {2, 1, 0});
  rows.Track();
  rows.Text(5, "stays");
  for (int i = 0; i < 40; ++i) rows.Text(5, "la " + std::to_string(i), {3, 1, 0});
  rows.Finish();
  Scroll(p, QAbstractSlider::SliderSingleStepAdd);  // positions are client positions, scrolled or not
  ASSERT_EQ(ScrollPosition(p), 1);

  struct Placed {
    TWindow* control;
    TRect rect;
  };
  auto placed = [&] {
    std::map<int, std::vector<Placed>> m;
    for (int r = 0; r < p.rows(); ++r)
      for (TWindow* w : ControlsOf(p, r)) m[r].push_back({w, Rect(w)});
    return m;
  };
  const auto before = placed();
  ASSERT_TRUE(before.count(at) && before.count(at + 1) && before.count(at - 1));

  MFRow inserted;
  inserted.Type = 5;
  inserted.position = {2, 1, 0};
  inserted.text = ReadRowText("put in", p.doc().songEncoding);
  p.win()->PlaceTextRow(at, inserted);
  ProcessEvents();
  const auto after = placed();
  for (const auto& [r, controls] : before) {
    SCOPED_TRACE("row " + std::to_string(r));
    const int now = r < at ? r : r + 1;
    if (!after.count(now)) {
      EXPECT_GE(now, static_cast<int>(ScrollPosition(p)) + p.win()->RowsInView()) << "only a row pushed out of sight";
      continue;
    }
    const std::vector<Placed>& moved = after.at(now);
    ASSERT_EQ(moved.size(), controls.size());
    for (size_t i = 0; i < controls.size(); ++i) {
      EXPECT_EQ(moved[i].control, controls[i].control);
      EXPECT_EQ(moved[i].rect.left, controls[i].rect.left);
      EXPECT_EQ(moved[i].rect.top, controls[i].rect.top + (r < at ? 0 : 30));
      EXPECT_EQ(moved[i].rect.Width(), controls[i].rect.Width());
      EXPECT_EQ(moved[i].rect.Height(), controls[i].rect.Height());
    }
  }
  ExpectRowInPlace(p, at);
  EXPECT_EQ(p.win()->EditOf(at)->GetShownText(), "put in");

  EXPECT_EQ(p.win()->RemoveRow(at).text.shown, "put in");
  ProcessEvents();
  const auto back = placed();
  for (const auto& [r, controls] : before) {
    SCOPED_TRACE("back, row " + std::to_string(r));
    ASSERT_TRUE(back.count(r));
    for (size_t i = 0; i < controls.size(); ++i) {
      EXPECT_EQ(back.at(r)[i].rect.top, controls[i].rect.top);
      EXPECT_EQ(back.at(r)[i].rect.left, controls[i].rect.left);
    }
    if (r < at) {
      for (size_t i = 0; i < controls.size(); ++i) EXPECT_EQ(back.at(r)[i].control, controls[i].control);
    }
  }
  ExpectRowsInViewInPlace(p);
}

// ---------------------------------------------------------------- songs of many rows

class KaraokeView : public ::testing::Test {
protected:
  static constexpr int kSyllables = 1200;
  void SetUp() override {
    p.Open(song.path);
    ASSERT_EQ(p.rows(), karaoke::RowCount(kSyllables)) << p.responder.LastBoxText();
  }
  // What the window may hold at once: the rows in sight, one partly shown at the bottom, and the
  // focused row wherever it is.
  int MostRows() const { return p.win()->RowsInView() + 3; }
  void ExpectControlsAboutWhatFits() {
    const ControlCount n = CountControls(p);
    EXPECT_LE(n.edits, MostRows());
    EXPECT_LE(n.labels, 2 * MostRows());
    EXPECT_LE(n.buttons, MostRows());
    EXPECT_LE(n.visible, 3 * MostRows()) << "two labels and an edit a row at most";
  }

  TempSong song{karaoke::Song(kSyllables), "karaoke"};
  ViewProgram p;
};

TEST_F(KaraokeView, TheRowControlsStayAboutWhatFitsWhileScrollingFromTopToBottom) {
  ASSERT_GT(RowBar(p)->maximum(), 1000);
  ExpectRowsInViewInPlace(p);
  ExpectControlsAboutWhatFits();
  const int end = RowBar(p)->maximum();
  for (int position = 0; position < end; position += 7) {
    SCOPED_TRACE("scrolled to " + std::to_string(position));
    ScrollTo(p, position);
    ASSERT_EQ(ScrollPosition(p), position);
    ExpectRowsInViewInPlace(p);
    ExpectControlsAboutWhatFits();
    if (HasFailure()) return;
  }
  ScrollTo(p, end);
  ExpectRowsInViewInPlace(p);
  const int last = p.rows() - 1;
  ASSERT_NE(p.win()->EditOf(last), nullptr);
  EXPECT_EQ(p.win()->EditOf(last)->GetShownText(), "Melody");
  EXPECT_TRUE(InsideClientArea(p, p.win()->EditOf(last)));
  // Back up in large jumps, as a thumb dragged quickly does.
  for (int position : {end / 2, end / 2 - 3, 5, 0}) {
    SCOPED_TRACE("back at " + std::to_string(position));
    ScrollTo(p, position);
    ExpectRowsInViewInPlace(p);
    ExpectControlsAboutWhatFits();
  }
  EXPECT_EQ(p.Edit(karaoke::SyllableRow(0))->GetShownText(), karaoke::Syllable(0));
}

TEST_F(KaraokeView, TheFocusedRowKeepsItsControlsWhileItIsScrolledAway) {
  const int row = karaoke::SyllableRow(2);
  p.Click(p.Edit(row));
  TStrEdit* focused = p.win()->EditOf(row);
  ScrollTo(p, RowBar(p)->maximum() / 2);
  EXPECT_EQ(p.win()->EditOf(row), focused);
  EXPECT_EQ(TWindow::GetFocus(), focused);
  ExpectRowsInViewInPlace(p);
  ExpectControlsAboutWhatFits();
  // Typed into out of sight, it is still its row's; the next row comes into view with Down.
  p.Key(focused, Qt::Key_End);
  p.Type(focused, "!");
  EXPECT_EQ(p.shown(row), karaoke::Syllable(2) + "!");
  EXPECT_EQ(p.shown(row + 1), karaoke::Syllable(3));
  QTest::keyClick(focused->Widget(), Qt::Key_Down);
  ProcessEvents();
  ASSERT_EQ(p.win()->RowOfControl(TWindow::GetFocus()), row + 1);
  EXPECT_TRUE(InsideClientArea(p, TWindow::GetFocus()));
  ExpectRowsInViewInPlace(p);
  ExpectControlsAboutWhatFits();
}

// The keys that move between rows, pressed on the focused control, wherever the rows are.
TEST_F(KaraokeView, NavigationKeysMoveBetweenRowsAndBringTheFocusedRowIntoView) {
  const int page = p.win()->RowsInView();
  const int firstSyllable = karaoke::SyllableRow(0), last = p.rows() - 1;
  const int melodyTrack = karaoke::SyllableRow(kSyllables);
  ASSERT_EQ(p.row(2).Type, TIMESIGTYPE);
  ASSERT_EQ(p.row(karaoke::kWordsTrackRow).Type, TRACKNUMTYPE);
  ASSERT_EQ(p.row(melodyTrack).Type, TRACKNUMTYPE);

  struct Step {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int row;  // the row focused afterwards
  };
  const int s15 = karaoke::SyllableRow(15), s16 = karaoke::SyllableRow(16);  // "la15", "/la16"
  const Step steps[] = {
      {"Down past the time signature to the Words track", Qt::Key_Down, Qt::NoModifier, 3},
      {"Down from a track to its name", Qt::Key_Down, Qt::NoModifier, 4},
      {"Up back to the track", Qt::Key_Up, Qt::NoModifier, 3},
      {"Up past the time signature", Qt::Key_Up, Qt::NoModifier, 1},
      {"Up to the first track", Qt::Key_Up, Qt::NoModifier, 0},
      {"Up at the first row stays", Qt::Key_Up, Qt::NoModifier, 0},
      {"Tab from the first track to the song's name", Qt::Key_Tab, Qt::NoModifier, 1},
      {"Tab past the time signature", Qt::Key_Tab, Qt::NoModifier, 3},
      {"Shift+Tab back", Qt::Key_Backtab, Qt::ShiftModifier, 1},
      {"Ctrl+End to the last row", Qt::Key_End, Qt::ControlModifier, last},
      {"Down at the last row stays", Qt::Key_Down, Qt::NoModifier, last},
      {"Up from the last row to its track", Qt::Key_Up, Qt::NoModifier, melodyTrack},
      {"Up to the last syllable", Qt::Key_Up, Qt::NoModifier, melodyTrack - 1},
      {"Ctrl+Home to the first row", Qt::Key_Home, Qt::ControlModifier, 0},
      {"PageDown by the rows in view", Qt::Key_PageDown, Qt::NoModifier, page},
      {"PageDown again", Qt::Key_PageDown, Qt::NoModifier, 2 * page},
      {"PageUp", Qt::Key_PageUp, Qt::NoModifier, page},
      {"PageUp back to the top", Qt::Key_PageUp, Qt::NoModifier, 0},
      {"PageUp at the top stays", Qt::Key_PageUp, Qt::NoModifier, 0},
      {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, last},
      {"PageDown at the end stays", Qt::Key_PageDown, Qt::NoModifier, last},
      {"PageUp from the end", Qt::Key_PageUp, Qt::NoModifier, last - page},
  };
  p.Click(p.Edit(1));
  p.Focus(p.Edit(1));
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    TWindow* from = TWindow::GetFocus();
    ASSERT_NE(from, nullptr);
    QTest::keyClick(from->Widget(), s.key, s.modifiers);
    ProcessEvents();
    TWindow* focus = TWindow::GetFocus();
    ASSERT_EQ(p.win()->RowOfControl(focus), s.row);
    EXPECT_EQ(focus, ControlOfRow(p, s.row));
    EXPECT_TRUE(InsideClientArea(p, focus)) << "the focused row is in view";
    ExpectRowInPlace(p, s.row);
  }
  ExpectControlsAboutWhatFits();

  // Up and Down keep the caret's column where the string is long enough for it.
  struct CaretStep {
    const char* name;
    int row, caret;  // the caret put here first
    Qt::Key key;
    int toRow, toCaret;
  };
  const CaretStep carets[] = {
      {"Down keeps the column", s15, 2, Qt::Key_Down, s16, 2},
      {"Up keeps the column", s16, 4, Qt::Key_Up, s15, 4},
      {"Up to a shorter string: its end", s16, 5, Qt::Key_Up, s15, 4},
      {"Down past the time signature to a track: no caret to keep", 1, 3, Qt::Key_Down, 3, -1},
  };
  for (const CaretStep& c : carets) {
    SCOPED_TRACE(c.name);
    TStrEdit* e = p.Edit(c.row);
    p.Focus(e);
    e->SetCaretPosition(c.caret);
    QTest::keyClick(e->Widget(), c.key);
    ProcessEvents();
    ASSERT_EQ(p.win()->RowOfControl(TWindow::GetFocus()), c.toRow);
    if (c.toCaret >= 0) {
      EXPECT_EQ(p.win()->EditOf(c.toRow)->CaretPosition(), c.toCaret);
    }
    EXPECT_TRUE(InsideClientArea(p, TWindow::GetFocus()));
  }

  // Tab through the rows, past the bottom of the screen and back up past its top.
  p.Focus(p.Edit(firstSyllable));
  for (int i = 1; i <= 2 * page; ++i) {
    QTest::keyClick(TWindow::GetFocus()->Widget(), Qt::Key_Tab);
    ProcessEvents();
    ASSERT_EQ(p.win()->RowOfControl(TWindow::GetFocus()), firstSyllable + i);
    ASSERT_TRUE(InsideClientArea(p, TWindow::GetFocus())) << "after Tab " << i;
  }
  ScrollTo(p, RowBar(p)->maximum());  // the focused row keeps its controls
  for (int i = 2 * page - 1; i >= 0; --i) {
    QTest::keyClick(TWindow::GetFocus()->Widget(), Qt::Key_Backtab, Qt::ShiftModifier);
    ProcessEvents();
    ASSERT_EQ(p.win()->RowOfControl(TWindow::GetFocus()), firstSyllable + i);
    ASSERT_TRUE(InsideClientArea(p, TWindow::GetFocus())) << "after Shift+Tab " << i;
  }
  ExpectRowsInViewInPlace(p);
  ExpectControlsAboutWhatFits();
}

// The Text Encoding menu reads every string again, those of rows far out of sight as well: the
// document is the truth, and the edits show it when the rows come into view.
TEST(View, AnotherEncodingReadsTheStringsOfRowsOutOfSightAgain) {
  ViewProgram p;
  songbuilder::Track t;
  t.text(0, 3, "Melody");
  for (int i = 0; i < 400; ++i) t.text(96, 5, "la " + std::to_string(i));
  t.text(96, 5, lyrics::kSiteNameSjis).text(96, 5, lyrics::Encode("Shift_JIS", "さくら")).endOfTrack();
  TempSong song(songbuilder::SongBuilder().header(0, 1, 96).track(t), "farsjis");
  p.Open(song.path);
  const int far = p.rows() - 2, edited = p.rows() - 1;
  ASSERT_EQ(far, 402) << p.responder.LastBoxText();
  const int sjis = FindEncoding("Shift_JIS");
  ASSERT_GE(sjis, 0);
  p.Command(CM_ENCODINGFIRST + sjis);
  ASSERT_EQ(p.shown(far), "【サイト名】");

  // The last string typed into, then the view back at the top: both rows are far out of sight.
  TStrEdit* e = p.Edit(edited);
  p.Focus(e);
  p.Key(e, Qt::Key_End);
  p.Type(e, "x");
  ASSERT_EQ(p.shown(edited), "さくらx");
  p.Focus(p.Edit(1));
  ScrollTo(p, 0);
  ASSERT_EQ(p.win()->EditOf(far), nullptr);
  ASSERT_EQ(p.win()->EditOf(edited), nullptr);

  struct Case {
    const char* name;
    int command;
    const char* farShown;
    const char* editedShown;  // what it kept from its bytes read again, the typed x as typed
  };
  const Case cases[] = {
      {"Windows-1252", CM_ENCODINGFIRST + ENC_WINDOWS1252, "\xEF\xBF\xBDyƒTƒCƒg–¼\xEF\xBF\xBDz",
       "\xE2\x80\x9A\xC2\xB3\xE2\x80\x9A\xC2\xAD\xE2\x80\x9A\xC3\xA7x"},
      {"back to Shift_JIS", CM_ENCODINGFIRST + sjis, "【サイト名】", "さくらx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScrollTo(p, 0);
    p.Focus(p.Edit(1));
    p.Command(c.command);
    EXPECT_EQ(p.shown(far), c.farShown) << "the document's row, out of sight";
    EXPECT_EQ(p.bytes(far), lyrics::kSiteNameSjis) << "an untouched string keeps its bytes";
    EXPECT_EQ(p.shown(edited), c.editedShown) << "a changed string, out of sight";
    ASSERT_NE(p.Edit(far), nullptr);
    EXPECT_EQ(p.Edit(far)->GetShownText(), c.farShown) << "what its edit shows once scrolled to";
    EXPECT_EQ(p.Edit(edited)->GetShownText(), c.editedShown);
    ExpectRowsInViewInPlace(p);
  }
}
