// The main window's rows as the user sees them: where labels, string edits and track buttons stand,
// how they scroll, stretch, colour and take the focus, and the row operations that Insert, Delete
// and loading build on.
#include <QImage>
#include <QLineEdit>
#include <QPalette>
#include <QRadioButton>
#include <functional>

#include "ControlBar.h"
#include "GuiHarness.h"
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

// A program showing rows, with the welcome picture gone as after the first Open.
struct ViewProgram : Program {
  ViewProgram() {
    win()->CloseWelcome();
    ProcessEvents();
  }
  TStrEdit* Edit(int r) const { return row(r).TextEdit; }
  TRadioButton* Button(int r) const { return dynamic_cast<TRadioButton*>(row(r).TypeCtl); }
};

TempSong SongWithTexts(const std::string& name, int count) {
  songbuilder::Track t;
  for (int i = 0; i < count; ++i) t.text(i ? 96 : 0, 5, "la " + std::to_string(i));
  t.endOfTrack();
  return TempSong(songbuilder::SongBuilder().header(0, 1, 96).track(t), name);
}

}  // namespace

TEST(View, RowsStandThirtyPixelsApartAtTheScrollPosition) {
  ViewProgram p;
  SetClientWidth(p, 600);
  struct Case {
    const char* name;
    int row, scrolledRows;
    int labelY, editY;
  };
  const Case cases[] = {
      {"row 0", 0, 0, 20, 16},
      {"row 3", 3, 0, 110, 106},
      {"row 5 made after scrolling down two rows", 5, 2, 110, 106},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RowBar(p)->setValue(0);
    Scroll(p, QAbstractSlider::SliderSingleStepAdd, c.scrolledRows);
    ASSERT_EQ(p.win()->Scroller->YPos, c.scrolledRows);
    TStatic* mbc = p.win()->MakeLabel("    1/ 1/   0", c.row, 10);
    TStatic* type = p.win()->MakeLabel("Seq/Trk Name", c.row, 100);
    TStrEdit* edit = p.win()->MakeStrEdit("la la", c.row);
    EXPECT_FALSE(mbc->IsCreated() || type->IsCreated() || edit->IsCreated()) << "made, not shown";
    for (TWindow* w : {static_cast<TWindow*>(mbc), static_cast<TWindow*>(type), static_cast<TWindow*>(edit)})
      w->Create();
    ProcessEvents();
    for (TStatic* label : {mbc, type}) {
      TRect r = Rect(label);
      EXPECT_EQ(r.top, c.labelY);
      EXPECT_EQ(r.Height(), 20);
      EXPECT_EQ(r.Width(), p.win()->GetTextExtent(label->GetWindowText()).cx);
      // The label is as wide as its text needs: nothing of it is cut off.
      EXPECT_GE(r.Width(), label->Widget()->sizeHint().width()) << label->GetWindowText();
      EXPECT_TRUE(label->IsWindowVisible());
    }
    EXPECT_EQ(Rect(mbc).left, 10);
    EXPECT_EQ(Rect(type).left, 100);
    TRect e = Rect(edit);
    EXPECT_EQ(e.left, 200);
    EXPECT_EQ(e.top, c.editY);
    EXPECT_EQ(e.Width(), 340);
    EXPECT_EQ(e.Height(), 30);
  }
}

TEST(View, ControlsMadeBeforeAndAfterScrollingLineUp) {
  ViewProgram p;
  TStatic* early = p.win()->MakeLabel("early", 3, 10);
  early->Create();
  Scroll(p, QAbstractSlider::SliderSingleStepAdd, 2);
  TStatic* late = p.win()->MakeLabel("late", 5, 10);
  late->Create();
  ProcessEvents();
  EXPECT_EQ(Rect(early).top, 110 - 60);
  EXPECT_EQ(Rect(late).top - Rect(early).top, 2 * 30);
}

TEST(View, StringEditsTakeEightyFivePercentOfTheRoomRightOfTheirColumn) {
  ViewProgram p;
  SetClientWidth(p, 600);
  ViewRows rows(p.win());
  rows.Track();
  int first = rows.Text(5, "made at 600");
  rows.Finish();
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
    SetClientWidth(p, c.clientWidth);
    EXPECT_EQ(Rect(p.Edit(first)).Width(), c.editWidth) << "an edit that was there when resized";
    TStrEdit* made = p.win()->MakeStrEdit("made now", 4);
    made->Create();
    EXPECT_EQ(Rect(made).Width(), c.editWidth) << "an edit made at this width";
    delete made;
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
  std::vector<std::pair<TWindow*, TRect>> before;
  for (int r = 0; r < p.doc().numRows; ++r)
    for (TWindow* w : {static_cast<TWindow*>(p.row(r).MBCLabel), static_cast<TWindow*>(p.row(r).TextEdit),
                       static_cast<TWindow*>(p.row(r).TypeCtl)})
      if (w) before.push_back({w, Rect(w)});
  ASSERT_EQ(before.size(), 2u + 3u + 2u + 3u);

  SetClientWidth(p, 800);
  for (auto& [w, r] : before) {
    TRect now = Rect(w);
    bool isEdit = dynamic_cast<TStrEdit*>(w) != nullptr;
    SCOPED_TRACE(w->GetWindowText());
    EXPECT_EQ(now.left, r.left);
    EXPECT_EQ(now.top, r.top);
    EXPECT_EQ(now.Height(), r.Height());
    EXPECT_EQ(now.Width(), isEdit ? 510 : r.Width());
  }
}

TEST(View, EditIdsGoOnAcrossSongsAndAreNeverReused) {
  ViewProgram p;
  const int start = nextEditId;  // program-wide: earlier windows of this run have used ids
  TempSong seven = SongWithTexts("seven", 7), two = SongWithTexts("two", 2);

  p.Open(seven.path);
  ASSERT_EQ(p.doc().numRows, 8) << p.responder.LastBoxText();
  EXPECT_EQ(p.Edit(1)->GetId(), 100 + start);
  EXPECT_EQ(p.Edit(7)->GetId(), 106 + start);

  p.Open(two.path);
  ASSERT_EQ(p.doc().numRows, 3) << p.responder.LastBoxText();
  EXPECT_EQ(p.Edit(1)->GetId(), 107 + start);
  EXPECT_EQ(p.Edit(2)->GetId(), 108 + start);
  EXPECT_EQ(p.win()->ChildWithId(100 + start), nullptr) << "the first song's edits are gone";
}

TEST(View, TrackButtonsAreTenPixelsPerCharacterOfTheirTitle) {
  ViewProgram p;
  ViewRows rows(p.win());
  for (int i = 0; i < 12; ++i) rows.Track();
  rows.Finish();
  ProcessEvents();
  struct Case {
    const char* name;
    int row;
    const char* title;
    int width;
  };
  const Case cases[] = {
      {"first track", 0, "Track 1", 70},
      {"ninth track", 8, "Track 9", 70},
      {"twelfth track", 11, "Track 12", 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRadioButton* b = p.Button(c.row);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetWindowText(), c.title);
    EXPECT_EQ(b->GetId(), 3000 + c.row);
    EXPECT_EQ(b->Group(), p.win()->trackGroup);
    TRect r = Rect(b);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 30 * c.row + 20);
    EXPECT_EQ(r.Width(), c.width);
    EXPECT_EQ(r.Height(), 20);
    EXPECT_GE(r.Width(), b->Widget()->sizeHint().width()) << "the title shows whole";
    EXPECT_TRUE(b->IsWindowVisible());
  }
  // The group only gathers the buttons: it grows a row per track and is never seen.
  EXPECT_EQ(p.win()->trackGroup->Attr.h, 12 * 30);
  EXPECT_EQ(Rect(p.win()->trackGroup).Width(), 0);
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
  QWidget* label = p.row(text).TypeCtl->Widget();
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

TEST(View, TabGoesFromStringToStringPastLabelsAndTrackButtons) {
  ViewProgram p;
  ViewRows rows(p.win());
  rows.Track();
  int first = rows.Text(3, "Bass");
  rows.TimeSignature(3, 4);
  rows.Track();
  int second = rows.Text(5, "la");
  rows.Finish();
  p.Click(p.Edit(first));
  p.Key(p.Edit(first), Qt::Key_Tab);
  EXPECT_EQ(TWindow::GetFocus(), p.Edit(second));
  p.Key(p.Edit(second), Qt::Key_Backtab);
  EXPECT_EQ(TWindow::GetFocus(), p.Edit(first));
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

TEST(View, TheScrollBarMovesOneRowPerStepAndCoversTheRows) {
  ViewProgram p;
  EXPECT_EQ(RowBar(p)->maximum(), 50) << "before a song";
  ViewRows rows(p.win());
  rows.Track();
  int text = rows.Text(5, "la");
  rows.Finish();
  EXPECT_EQ(RowBar(p)->maximum(), p.doc().numRows + 1);
  const int top = Rect(p.Edit(text)).top;

  struct Case {
    const char* name;
    QAbstractSlider::SliderAction action;
    int position;
  };
  const Case cases[] = {
      {"page down", QAbstractSlider::SliderPageStepAdd, 1},
      {"arrow down", QAbstractSlider::SliderSingleStepAdd, 2},
      {"page up", QAbstractSlider::SliderPageStepSub, 1},
      {"arrow up", QAbstractSlider::SliderSingleStepSub, 0},
      {"arrow up at the top", QAbstractSlider::SliderSingleStepSub, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scroll(p, c.action);
    EXPECT_EQ(p.win()->Scroller->YPos, c.position);
    EXPECT_EQ(Rect(p.Edit(text)).top, top - 30 * c.position);
  }
}

TEST(View, ClearRowsDestroysEveryControlAndEmptiesEverySlot) {
  ViewProgram p;
  ViewRows rows(p.win());
  rows.Track();
  rows.Text(3, "Bass");
  rows.TimeSignature(6, 8);
  rows.Track();
  rows.Text(5, "la");
  rows.Finish();
  p.Click(p.Edit(4));  // a focused string goes too
  Scroll(p, QAbstractSlider::SliderSingleStepAdd);
  p.doc().modified = 1;
  p.doc().MFText[MAXROWS - 1].Time = 77;  // a slot past the rows in use is emptied as well
  std::vector<TWindow*> controls;
  for (int r = 0; r < p.doc().numRows; ++r)
    for (TWindow* w : {static_cast<TWindow*>(p.row(r).MBCLabel), static_cast<TWindow*>(p.row(r).TextEdit),
                       static_cast<TWindow*>(p.row(r).TypeCtl)})
      if (w) controls.push_back(w);
  ASSERT_EQ(controls.size(), 2u + 3u + 2u + 3u);
  const size_t records = p.win()->RBList.size();
  const int groupHeight = p.win()->trackGroup->Attr.h;

  p.win()->ClearRows();
  ProcessEvents();
  for (TWindow* w : controls) EXPECT_FALSE(TWindow::IsAlive(w));
  for (int r = 0; r < MAXROWS; ++r) {
    const MFRow& row = p.row(r);
    EXPECT_TRUE(!row.MBCLabel && !row.TextEdit && !row.TypeCtl && row.Time == 0 && row.Type == 0) << r;
  }
  EXPECT_EQ(p.doc().numRows, 0);
  EXPECT_EQ(p.doc().trackNumber, 0);
  // What the rows do not own stays.
  EXPECT_EQ(p.win()->RBList.size(), records);
  EXPECT_EQ(p.win()->trackGroup->Attr.h, groupHeight);
  EXPECT_EQ(p.doc().modified, 1);
  EXPECT_EQ(p.win()->Scroller->YPos, 1);
  EXPECT_EQ(p.win()->Children(), std::vector<TWindow*>{p.win()->trackGroup});
  EXPECT_EQ(p.win()->ClientWidget()->findChildren<QLineEdit*>().size(), 0);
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
  const int none = p.doc().numRows;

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
      {"a time signature's label", [&] { return static_cast<TWindow*>(p.row(sig).TypeCtl); }, none},
      {"the window itself", [&] { p.Focus(p.win()); return TWindow::GetFocus(); }, none},
      {"no window", [&] { p.Focus(p.win()); return static_cast<TWindow*>(nullptr); }, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    p.Focus(p.win());
    for (int t : {t1, t2}) p.Button(t)->SetCheck(0);
    TWindow* passed = c.focus();
    EXPECT_EQ(p.win()->FindFocusedRow(passed), c.row);
    if (p.Button(t2)->GetState() & BF_PUSHED)
      QTest::mouseRelease(p.Button(t2)->Widget(), Qt::LeftButton, {}, QPoint(8, 10));
  }
}

TEST(View, MoveRowControlsMovesEachControlByExactlyDy) {
  ViewProgram p;
  SetClientWidth(p, 600);
  ViewRows rows(p.win());
  int track = rows.Track();
  int text = rows.Text(6, "Verse");
  int sig = rows.TimeSignature(3, 4);
  int still = rows.Text(5, "stays");
  rows.Finish();
  Scroll(p, QAbstractSlider::SliderSingleStepAdd);  // positions are client positions, scrolled or not
  auto controls = [&](int r) {
    std::vector<TWindow*> v;
    for (TWindow* w : {static_cast<TWindow*>(p.row(r).MBCLabel), static_cast<TWindow*>(p.row(r).TextEdit),
                       static_cast<TWindow*>(p.row(r).TypeCtl)})
      if (w) v.push_back(w);
    return v;
  };
  std::vector<TRect> stillBefore;
  for (TWindow* w : controls(still)) stillBefore.push_back(Rect(w));

  struct Case {
    const char* name;
    int row, dy;
  };
  const Case cases[] = {
      {"track row down", track, 30},  {"track row back up", track, -30},
      {"text row down", text, 30},    {"text row up", text, -30},
      {"time signature down", sig, 30}, {"time signature up", sig, -30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TWindow*> moved = controls(c.row);
    std::vector<TRect> before;
    for (TWindow* w : moved) before.push_back(Rect(w));
    p.win()->MoveRowControls(c.row, c.dy);
    ProcessEvents();
    for (size_t i = 0; i < moved.size(); ++i) {
      TRect now = Rect(moved[i]);
      EXPECT_EQ(now.left, before[i].left);
      EXPECT_EQ(now.top, before[i].top + c.dy);
      EXPECT_EQ(now.Width(), before[i].Width());
      EXPECT_EQ(now.Height(), before[i].Height());
    }
  }
  std::vector<TWindow*> stillNow = controls(still);
  for (size_t i = 0; i < stillNow.size(); ++i) EXPECT_EQ(Rect(stillNow[i]).top, stillBefore[i].top);
}
