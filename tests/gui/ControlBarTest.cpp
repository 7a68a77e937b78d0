// The control bar: the Measure, Beat and Click spinners under the keyboard and the arrows, the
// focus coming back to the user's place after a visit to the bar, and the running-status box.
#include <QPalette>
#include <QScrollBar>
#include <functional>

#include "ControlBar.h"
#include "GuiSongs.h"
#include "midifile.h"

namespace {

using namespace guisongs;

// These tests drive a real Program through its own input helpers (Focus, Type, Enter, ClickArrow,
// Click, Command) and check the control bar: the Measure, Beat and Click spinners, where the focus
// lands after a visit to the bar, and the running-status check box. Step scripts of Op values are
// applied by Do to the spinner SpinnerOf picks, each table case in a fresh Program. The WithSong
// fixture opens a two-track song with three strings before each test, and its helpers reach row
// edits, track buttons, the Measure edit and the control with id 601. The layout and colour tests
// pin pixel sizes and palette colours.
enum Which { Measure, Beat, Click };
enum Op { Clear, Type, Enter, Up, Down };
// Only Type reads text; the empty default lets the other steps be written as {Clear} or {Up}.
struct Step {
  Op op;
  const char* text = "";
};

// Any value other than Measure or Beat gives the Click spinner.
TSpinner* SpinnerOf(const Program& p, Which w) {
  return w == Measure ? p.app->measureSpinner : w == Beat ? p.app->beatSpinner : p.app->clickSpinner;
}

// Clear focuses the edit before selecting all and pressing Backspace, so the edit ends empty; Type
// and Enter act on the edit without focusing it, and Up and Down click the scroll bar's arrow,
// true meaning up.
void Do(Program& p, TSpinner* s, const Step& step) {
  switch (step.op) {
    case Clear:
      p.Focus(s->edit);
      s->edit->SelectAll();
      p.Key(s->edit, Qt::Key_Backspace);
      break;
    case Type: p.Type(s->edit, step.text); break;
    case Enter: p.Enter(s->edit); break;
    case Up: p.ClickArrow(s->scrollBar, true); break;
    case Down: p.ClickArrow(s->scrollBar, false); break;
  }
}

TEST(Spinner, KeysAndArrows) {
  struct Case {
    const char* name;
    Which spinner;
    std::vector<Step> steps;
    const char* text;  // what the edit shows afterwards
    int16_t value;     // what GetValue gives
  };
  // The cases pin the ranges: Measure 1 to 9999, Beat 1 to 99, Click 0 to 999. Enter clamps
  // out-of-range text (Beat 120 gives 99, Measure 12345 gives 9999) but leaves in-range text as
  // typed ("+7", "007"). Without Enter, GetValue reads the typed number unclamped (Beat 500), the
  // down arrow then gives 499 and the up arrow 99. Letters, blanks and minus signs are dropped as
  // they are typed.
  const Case cases[] = {
      {"Measure starts at 1", Measure, {}, "1", 1},
      {"Beat starts at 1", Beat, {}, "1", 1},
      {"Click starts at 0", Click, {}, "0", 0},
      {"up arrow of Measure at 9999 leaves 9999", Measure, {{Clear}, {Type, "9999"}, {Enter}, {Up}}, "9999", 9999},
      {"down arrow of Beat at 1 leaves 1", Beat, {{Down}}, "1", 1},
      {"down arrow of Click at 0 leaves 0", Click, {{Down}}, "0", 0},
      {"up arrow of Beat once from 1 gives 2", Beat, {{Up}}, "2", 2},
      {"up arrow of Beat three times from 1 gives 4", Beat, {{Up}, {Up}, {Up}}, "4", 4},
      {"up arrow of Click at 999 leaves 999", Click, {{Clear}, {Type, "999"}, {Enter}, {Up}}, "999", 999},
      {"down arrow of Click from 5 gives 4", Click, {{Clear}, {Type, "5"}, {Enter}, {Down}}, "4", 4},
      {"Beat 120 becomes 99 on Enter", Beat, {{Clear}, {Type, "120"}, {Enter}}, "99", 99},
      {"Measure 0 becomes 1 on Enter", Measure, {{Clear}, {Type, "0"}, {Enter}}, "1", 1},
      {"Measure 12345 becomes 9999 on Enter", Measure, {{Clear}, {Type, "12345"}, {Enter}}, "9999", 9999},
      {"Measure +7 keeps its text on Enter", Measure, {{Clear}, {Type, "+7"}, {Enter}}, "+7", 7},
      {"Measure 007 keeps its text on Enter", Measure, {{Clear}, {Type, "007"}, {Enter}}, "007", 7},
      {"an empty Measure becomes 1 on Enter", Measure, {{Clear}, {Enter}}, "1", 1},
      {"Beat 500 typed, no Enter: the down arrow gives 499", Beat, {{Clear}, {Type, "500"}, {Down}}, "499", 499},
      {"Beat 500 typed, no Enter: the up arrow gives 99", Beat, {{Clear}, {Type, "500"}, {Up}}, "99", 99},
      {"Beat 500 typed, no Enter: the value reads as typed", Beat, {{Clear}, {Type, "500"}}, "500", 500},
      {"a letter is refused", Measure, {{Clear}, {Type, "1a2"}}, "12", 12},
      {"a minus sign is refused", Click, {{Clear}, {Type, "-3"}}, "3", 3},
      {"a blank is refused", Beat, {{Clear}, {Type, "4 5"}}, "45", 45},
  };
  // A fresh Program per case keeps the starting values 1, 1 and 0, against which the other two
  // spinners are checked, and no case may raise a message box.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    TSpinner* s = SpinnerOf(p, c.spinner);
    for (const Step& step : c.steps) Do(p, s, step);
    EXPECT_EQ(s->edit->GetWindowText(), c.text);
    EXPECT_EQ(s->GetValue(), c.value);
    // The other two spinners are untouched.
    for (Which other : {Measure, Beat, Click}) {
      if (other != c.spinner) {
        EXPECT_EQ(SpinnerOf(p, other)->edit->GetWindowText(), other == Click ? "0" : "1");
      }
    }
    EXPECT_TRUE(p.responder.boxes.empty()) << p.responder.LastBoxText();
  }
}

// Enter leaves an empty Click empty, which reads as 0, within its range: leaving the edit that way
// must not draw the out-of-range warning.
TEST(Spinner, AnEmptyClickStaysEmptyOnEnterWithoutAWarning) {
  // Enter moves the focus out of the edit even though the text stays empty.
  Program p;
  TSpinner* s = p.app->clickSpinner;
  Do(p, s, {Clear});
  Do(p, s, {Enter});
  EXPECT_EQ(s->edit->GetWindowText(), "");
  EXPECT_EQ(s->GetValue(), 0);
  EXPECT_NE(TWindow::GetFocus(), s->edit);
  EXPECT_TRUE(p.responder.boxes.empty()) << p.responder.LastBoxText();
}

// A song with two tracks and three strings, open in a fresh program.
class WithSong : public ::testing::Test {
public:
  // The five rows are: 0 Track 1, 1 First, 2 one, 3 Track 2, 4 two; so Edit(2) is the lyric "one"
  // and Button(3) is the second track's button.
  void SetUp() override {
    path_ = dir_.Write("song.mid", SongBuilder()
                                       .header(1, 2, 480)
                                       .track(Track().text(0, 3, "First").text(480, 5, "one").endOfTrack())
                                       .track(Track().text(960, 5, "two").endOfTrack()));
    p.Open(path_);
    ASSERT_EQ(p.doc().numRows(), 5);  // Track 1, First, one, Track 2, two
  }
  TStrEdit* Edit(int row) { return p.edit(row); }
  TButton* Button(int row) { return p.trackButton(row); }
  TMyEdit* MeasureEdit() const { return p.app->measureSpinner->edit; }
  // Gives null if the child with id 601 is missing or is not a TButton, which the running-status
  // test asserts against.
  TButton* CheckBox() const { return dynamic_cast<TButton*>(p.frame()->controlBar->ChildWithId(601)); }

  TempDir dir_;
  std::string path_;
  Program p;
};

// Focusing row 2 before the Measure edit is what makes it the place the focus returns to after
// Enter settles the 3.
TEST_F(WithSong, EnterInASpinnerGivesTheFocusBackToTheString) {
  p.Focus(Edit(2));
  p.Focus(MeasureEdit());
  MeasureEdit()->SelectAll();
  p.Type(MeasureEdit(), "3");
  p.Enter(MeasureEdit());
  EXPECT_EQ(TWindow::GetFocus(), Edit(2));
  EXPECT_EQ(p.win()->FindFocusedRow(TWindow::GetFocus()), 2);
  EXPECT_EQ(p.app->measureSpinner->GetValue(), 3);
}

// The returned focus must not uncheck the track: the state is CHECKED|FOCUSED both before the
// visit and after it.
TEST_F(WithSong, EnterInASpinnerGivesTheFocusBackToTheChosenTrack) {
  p.Click(Button(3));
  ASSERT_EQ(Button(3)->GetState(), BF_CHECKED | BF_FOCUSED);
  p.Focus(p.app->beatSpinner->edit);
  p.Type(p.app->beatSpinner->edit, "2");
  p.Enter(p.app->beatSpinner->edit);
  EXPECT_EQ(TWindow::GetFocus(), Button(3));
  EXPECT_EQ(Button(3)->GetState(), BF_CHECKED | BF_FOCUSED);  // still the chosen track
  EXPECT_EQ(p.win()->FindFocusedRow(TWindow::GetFocus()), 3);
}

// The rows' controls are reused as the view scrolls: while the focus is in the control bar, the row
// it comes back to may be scrolled far out of sight, and the control that showed it may show
// another row by then.
TEST(ControlBar, EnterInASpinnerGivesTheFocusBackToARowScrolledOutOfSight) {
  // Row numbers: 0 Track 1, 1 Words, 2 to 301 the lyrics, 302 Track 2, 303 Bass; so row 5 is a
  // lyric near the top and 302 a track near the bottom.
  TempDir dir;
  Track t;
  t.text(0, 3, "Words");
  for (int i = 0; i < 300; ++i) t.text(96, 5, "la" + std::to_string(i));
  t.endOfTrack();
  Track other;
  other.text(0, 3, "Bass").endOfTrack();
  const std::string path = dir.Write("many.mid", SongBuilder().header(1, 2, 96).track(t).track(other));
  struct Case {
    const char* name;
    int row;  // the row chosen before the visit to the control bar
    bool track;
  };
  Program p;
  p.Open(path);
  ASSERT_EQ(p.rows(), 304) << p.responder.LastBoxText();  // two tracks, their names, 300 lyrics
  const Case cases[] = {
      {"a string", 5, false},
      {"a track", 302, true},
  };
  auto* bar = p.win()->Widget()->findChild<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_NE(bar, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TWindow* chosen = c.track ? static_cast<TWindow*>(p.trackButton(c.row)) : p.edit(c.row);
    p.Click(chosen);
    TMyEdit* measure = p.app->measureSpinner->edit;
    p.Focus(measure);
    measure->SelectAll();
    p.Type(measure, "3");
    // Scrolled away, through every row, as a person looks the song over.
    for (int position : {0, bar->maximum() / 2, bar->maximum(), c.row < 150 ? bar->maximum() : 0}) {
      bar->setValue(position);
      ProcessEvents();
    }
    p.Enter(measure);
    EXPECT_EQ(p.app->measureSpinner->GetValue(), 3);
    TWindow* focus = TWindow::GetFocus();
    // Both lookups must name the chosen row, and its control's rectangle must lie inside the
    // client area.
    EXPECT_EQ(p.win()->RowOfControl(focus), c.row);
    EXPECT_EQ(p.win()->FindFocusedRow(focus), c.row);
    ASSERT_NE(focus, nullptr);
    const TRect r = focus->GetRectInParent();
    EXPECT_TRUE(r.top >= 0 && r.bottom <= p.win()->GetClientRect().Height()) << "the row is in view again";
  }
}

// A song dropped on the window while the focus is in the control bar: the row chosen before is gone
// with its song, and Enter must not put the focus into a row of the new song nobody chose.
TEST_F(WithSong, EnterInASpinnerAfterAnotherSongWasDroppedChoosesNoRow) {
  // The dropped song is format 0 with one track and four lyrics, replacing the one whose row 2 was
  // chosen.
  const std::string other = dir_.Write("other.mid", SongBuilder()
                                                        .header(0, 1, 96)
                                                        .track(Track().text(0, 5, "a").text(96, 5, "b").text(96, 5, "c")
                                                                   .text(96, 5, "d").endOfTrack()));
  p.Click(Edit(2));
  p.Focus(MeasureEdit());
  p.win()->EvDropFiles({other});
  ProcessEvents();
  ASSERT_EQ(p.doc().fileName, other) << p.responder.LastBoxText();
  p.Enter(MeasureEdit());
  EXPECT_NE(TWindow::GetFocus(), MeasureEdit());
  // p.rows() is one past the last row index, so no row of the new song counts as focused.
  EXPECT_EQ(p.win()->RowOfControl(TWindow::GetFocus()), p.rows());
  EXPECT_EQ(p.win()->FindFocusedRow(TWindow::GetFocus()), p.rows());
}

// The focus chain is Edit(1), Measure, Beat; Enter in Beat returns to the Measure edit, the focus
// just before it, not to the string.
TEST_F(WithSong, FromOneSpinnerToAnotherTheFocusComesBackToTheFirstSpinner) {
  p.Focus(Edit(1));
  p.Focus(MeasureEdit());
  p.Focus(p.app->beatSpinner->edit);
  p.Enter(p.app->beatSpinner->edit);
  EXPECT_EQ(TWindow::GetFocus(), MeasureEdit());
}

// Arrow clicks do not take the focus: two Click ups give 2 from 0, one Measure up gives 2 from 1.
TEST_F(WithSong, ArrowsChangeTheNumberAndLeaveTheFocusOnTheString) {
  p.Focus(Edit(4));
  p.ClickArrow(p.app->clickSpinner->scrollBar, true);
  p.ClickArrow(p.app->clickSpinner->scrollBar, true);
  p.ClickArrow(p.app->measureSpinner->scrollBar, true);
  EXPECT_EQ(p.app->clickSpinner->GetValue(), 2);
  EXPECT_EQ(p.app->measureSpinner->GetValue(), 2);
  EXPECT_EQ(TWindow::GetFocus(), Edit(4));
}

// A menu command chosen while a spinner's edit has the focus first settles the number as leaving
// the edit does, then runs for the row the user chose before.
TEST(ControlBar, MenuCommandsSettleASpinnerEditFirst) {
  // Each case types into Measure without Enter, runs the command, and hands the fixture to check.
  struct Case {
    const char* name;
    const char* typed;  // into Measure, no Enter
    int command;
    std::function<void(WithSong&)> check;
  };
  const Case cases[] = {
      {"Insert > Lyric: a row at the typed measure, after the chosen string", "3", 105,
       [](WithSong& t) {
         ASSERT_EQ(t.p.doc().numRows(), 6);
         EXPECT_EQ(t.p.row(3).Type, 5);
         EXPECT_EQ(t.p.doc().ClicksToMBC(t.p.row(3).Time).m, 3);
         EXPECT_TRUE(t.p.responder.boxes.empty()) << t.p.responder.LastBoxText();
       }},
      {"File > Info: the dialog opens", "3", 223,
       [](WithSong& t) { EXPECT_EQ(t.p.responder.dialogs, std::vector<int>{1010}); }},
      {"Help > About: the box opens", "3", 502,
       [](WithSong& t) { EXPECT_EQ(t.p.responder.dialogs, std::vector<int>{1003}); }},
      {"File > Open: the dialog opens", "3", 24332,
       [](WithSong& t) { EXPECT_EQ(t.p.responder.fileDialogs.size(), 2u); }},
      {"File > Exit: the program ends", "3", 1, [](WithSong&) { EXPECT_TRUE(QuitPosted()); }},
      {"out of range: the range warning, nothing runs, the focus stays", "0", 105,
       [](WithSong& t) {
         ASSERT_EQ(t.p.responder.boxes.size(), 1u);
         EXPECT_EQ(t.p.responder.boxes[0].caption, "PALIMAR");
         EXPECT_NE(t.p.responder.boxes[0].text.find("9999"), std::string::npos);
         EXPECT_EQ(t.p.doc().numRows(), 5);
         EXPECT_EQ(TWindow::GetFocus(), t.MeasureEdit());
         EXPECT_EQ(t.MeasureEdit()->GetWindowText(), "0");
       }},
      {"out of range: Exit is not held up", "0", 1, [](WithSong& t) {
         EXPECT_TRUE(QuitPosted());
         EXPECT_TRUE(t.p.responder.boxes.empty()) << t.p.responder.LastBoxText();
       }},
  };
  // ::testing::Test declares TestBody pure virtual, so this empty override lets a WithSong be
  // built per case, with SetUp called by hand.
  struct Fresh : WithSong {
    void TestBody() override {}
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh t;
    t.SetUp();
    t.p.Focus(t.Edit(2));
    t.p.Focus(t.MeasureEdit());
    t.MeasureEdit()->SelectAll();
    t.p.Type(t.MeasureEdit(), c.typed);
    // Any dialog the command opens is answered with Cancel so the command returns.
    t.p.responder.dialogScripts.push_back([](TDialog&) { return static_cast<int>(IDCANCEL); });
    t.p.Command(c.command);
    ProcessEvents();
    c.check(t);
    // Only cases with an in-range number check that the text was kept; the "0" cases check their
    // outcome in their own lambdas.
    if (c.typed[0] != '0') {
      EXPECT_EQ(t.MeasureEdit()->GetWindowText(), c.typed);  // kept as typed
    }
  }
}

// Leaving the edit with 0 warns once, naming the range 1 to 9999 with the program's caption and an
// exclamation icon, and keeps both the focus and the text.
TEST_F(WithSong, LeavingASpinnerOutOfRangeWarnsWithTheRangeAndKeepsTheFocus) {
  p.Focus(Edit(1));
  p.Focus(MeasureEdit());
  MeasureEdit()->SelectAll();
  p.Type(MeasureEdit(), "0");
  p.Focus(Edit(2));
  ProcessEvents();
  ASSERT_EQ(p.responder.boxes.size(), 1u);
  const TMessageBoxRequest& box = p.responder.boxes[0];
  EXPECT_NE(box.text.find("1"), std::string::npos) << box.text;
  EXPECT_NE(box.text.find("9999"), std::string::npos) << box.text;
  EXPECT_EQ(box.caption, "PALIMAR");
  EXPECT_EQ(box.type, static_cast<unsigned>(MB_OK | MB_ICONEXCLAMATION));
  EXPECT_EQ(TWindow::GetFocus(), MeasureEdit());
  EXPECT_EQ(MeasureEdit()->GetWindowText(), "0");
  // Enter brings it into range without a second warning.
  p.Enter(MeasureEdit());
  EXPECT_EQ(MeasureEdit()->GetWindowText(), "1");
  EXPECT_EQ(p.responder.boxes.size(), 1u);
  EXPECT_NE(TWindow::GetFocus(), MeasureEdit());
}

// Closing must succeed with an out-of-range number in an edit and must not raise the warning.
TEST_F(WithSong, ANumberOutOfRangeNeverHoldsUpClosing) {
  p.Focus(MeasureEdit());
  MeasureEdit()->SelectAll();
  p.Type(MeasureEdit(), "0");
  EXPECT_TRUE(p.frame()->CanClose());
  EXPECT_TRUE(p.responder.boxes.empty()) << p.responder.LastBoxText();
}

// The box mirrors the midifile global Mf_userunning: each click flips both, and the focus returns
// to Edit(4).
TEST_F(WithSong, TheRunningStatusBoxStartsCheckedAndGivesTheFocusBack) {
  ASSERT_NE(CheckBox(), nullptr);
  EXPECT_EQ(CheckBox()->GetCheck(), 1);
  EXPECT_EQ(Mf_userunning, 1);
  p.Focus(Edit(4));
  p.Click(CheckBox());
  EXPECT_EQ(CheckBox()->GetCheck(), 0);
  EXPECT_EQ(Mf_userunning, 0);
  EXPECT_EQ(TWindow::GetFocus(), Edit(4));
  p.Click(CheckBox());
  EXPECT_EQ(CheckBox()->GetCheck(), 1);
  EXPECT_EQ(Mf_userunning, 1);
  EXPECT_EQ(TWindow::GetFocus(), Edit(4));
}

// Worked from the label's left L: the Measure edit spans L+140 to L+195, its arrows to L+210; Beat
// starts at L+215, ends at L+250, arrows to L+265; Click spans L+270 to L+305, arrows to L+320;
// the check box starts at L+331.
TEST(ControlBar, GadgetsSitSideBySideWithTheirArrowsBesideTheEdits) {
  Program p;
  TSpinner* spinners[3] = {p.app->measureSpinner, p.app->beatSpinner, p.app->clickSpinner};
  const int editWidths[3] = {55, 35, 35};
  // Each gadget starts where the previous one ends; the label's gadget comes first.
  TWindow* label = nullptr;
  for (TWindow* c : p.frame()->controlBar->Children())
    if (c->GetWindowText() == "Measure/Beat/Click") label = c;
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetRectInParent().Width(), 140);
  int end = label->GetRectInParent().left;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    TRect e = spinners[i]->edit->GetRectInParent(), s = spinners[i]->scrollBar->GetRectInParent();
    EXPECT_EQ(e.Width(), editWidths[i]);
    EXPECT_EQ(e.Height(), 25);
    EXPECT_EQ(s.left, e.right);  // the arrows stand right against the edit
    EXPECT_EQ(s.Width(), 15);
    EXPECT_EQ(s.top, e.top);
    EXPECT_EQ(e.left, i == 0 ? end + 140 : end);
    end = s.right + 5;  // 5 pixels of the gadget stay free beyond the arrows
  }
  TRect box = p.frame()->controlBar->ChildWithId(601)->GetRectInParent();
  EXPECT_EQ(box.left, end + 6);  // the separator's gap
  EXPECT_EQ(box.Width(), 200);
}

TEST(ControlBar, Colours) {
  Program p;
  // Only the red, green and blue bytes are kept, so alpha takes no part in the comparisons.
  auto colour = [](TWindow* w, QPalette::ColorRole role) {
    QColor c = w->Widget()->palette().color(role);
    return TColor{static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()), static_cast<uint8_t>(c.blue())};
  };
  const TColor white{255, 255, 255}, grey{192, 192, 192}, black{0, 0, 0};
  // The bar and the label are white, the spinner edits grey with black text.
  EXPECT_EQ(colour(p.frame()->controlBar, QPalette::Window), white);
  for (TSpinner* s : {p.app->measureSpinner, p.app->beatSpinner, p.app->clickSpinner}) {
    EXPECT_EQ(colour(s->edit, QPalette::Base), grey);
    EXPECT_EQ(colour(s->edit, QPalette::Text), black);
  }
  TWindow* label = nullptr;
  for (TWindow* c : p.frame()->controlBar->Children())
    if (c->GetWindowText() == "Measure/Beat/Click") label = c;
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(colour(label, QPalette::WindowText), black);
  EXPECT_EQ(colour(label, QPalette::Window), white);
}

}  // namespace
