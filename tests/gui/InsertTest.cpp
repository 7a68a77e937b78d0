// Edit > Insert, driven as a user drives it: choose a string or a track, set Measure/Beat/Click in
// the spinners with Enter, pick the menu item, and read what the window shows.
#include "EditingSupport.h"

using namespace editing;

namespace {

const char* const kTimeOrder = "New time is not between\ncurrent time and next time";

// 96 clicks a quarter, 4/4 throughout (a 4/4 measure is 384 clicks). Rows:
//  0 Track 1   1 time signature @0   2 Seq/Trk Name "Title" @0
//  3 Track 2   4 "one" @384   5 "two" @768   6 "three" @768   7 "four" @1152
//  8 Track 3 (no strings)
//  9 Track 4  10 time signature @384  11 Marker "mark" @768
std::string FourTrackSong() {
  SongBuilder s;
  s.header(1, 4, 96);
  s.track(Track().timeSignature(0, 4, 2).text(0, 3, "Title").endOfTrack());
  s.track(Track()
              .text(384, 5, "one")
              .text(384, 5, "two")
              .text(0, 5, "three")
              .noteOn(0, 0, 60, 100)
              .noteOff(96, 0, 60, 0)
              .text(288, 5, "four")
              .endOfTrack(384));
  s.track(Track().noteOn(0, 1, 64, 90).noteOff(192, 1, 64, 0).endOfTrack());
  s.track(Track().timeSignature(384, 4, 2).text(384, 6, "mark").endOfTrack());
  return WriteSong(s, "fourtracks.mid");
}

}  // namespace

TEST(Insert, PlacesTheNewRowInTimeOrderOrRefusesWithTheReason) {
  struct Case {
    const char* name;
    int chosenRow;  // a string's row or a track's row
    int m, b, c;
    int command;
    int newRow;           // -1: refused
    uint32_t time;        // of the new row
    const char* refusal;  // the box's text when refused
  };
  const Case cases[] = {
      {"track button, empty block: the track's first row", 8, 2, 1, 0, 105, 9, 384, nullptr},
      {"track button, earlier than the track's first string", 3, 1, 1, 0, 101, 4, 0, nullptr},
      {"track button, equal times: after all of them", 3, 3, 1, 0, 105, 7, 768, nullptr},
      {"track button, a time signature is the row before", 9, 2, 2, 0, 106, 11, 480, nullptr},
      {"string, at its own time", 4, 2, 1, 0, 105, 5, 384, nullptr},
      {"string, at the next string's time", 4, 3, 1, 0, 102, 5, 768, nullptr},
      {"string, one click before its own time", 5, 2, 4, 95, 105, -1, 0, kTimeOrder},
      {"string, one click after the next string's time", 4, 3, 1, 1, 105, -1, 0, kTimeOrder},
      {"last string of a track, past the end of the song", 7, 99, 1, 0, 107, 8, 98 * 384, nullptr},
      {"last string of a track, one click before its time", 7, 3, 4, 95, 105, -1, 0, kTimeOrder},
      {"Beat 4 in 4/4", 7, 4, 4, 0, 104, 8, 1440, nullptr},
      {"Beat 5 in 4/4", 4, 3, 5, 0, 105, -1, 0, "Only 4 beats in measure 3"},
      {"Beat 5 past the last span, in its meter", 7, 99, 5, 0, 105, -1, 0, "Only 4 beats in measure 99"},
      {"Click 96: a whole quarter note into the beat", 4, 2, 1, 96, 103, 5, 480, nullptr},
      {"Click 97 with 96 clicks a quarter", 4, 2, 1, 97, 105, -1, 0, "Click must be 0 to 96"},
  };
  const std::string path = FourTrackSong();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    OpenSong(p, path);
    ASSERT_EQ(p.rows(), 12);
    TWindow* chosen = ChooseRow(p, c.chosenRow);
    SetMBC(p, c.m, c.b, c.c);
    ASSERT_EQ(TWindow::GetFocus(), chosen) << "Enter in a spinner gives the focus back";
    const std::vector<RowView> before = Rows(p);

    FocusTakingResponder boxes(p);
    p.Command(c.command);
    const std::vector<RowView> after = Rows(p);

    // Either way the user's choice stands: the same control has the focus, a track stays chosen.
    EXPECT_EQ(TWindow::GetFocus(), chosen);
    if (p.row(c.chosenRow).Type == TRACKNUMTYPE) {
      EXPECT_EQ(TrackButton(p, c.chosenRow)->GetCheck(), 1);
    }

    if (c.newRow < 0) {
      ASSERT_EQ(boxes.boxes.size(), 1u);
      EXPECT_EQ(boxes.boxes[0].text, c.refusal);
      EXPECT_EQ(boxes.boxes[0].caption, "MF Error");
      EXPECT_EQ(boxes.boxes[0].type, MB_OK);
      EXPECT_EQ(boxes.focusWhileUp[0], nullptr) << "the box had the focus while it was up";
      EXPECT_EQ(after, before);
      EXPECT_EQ(p.doc().modified, 0);
      continue;
    }

    EXPECT_TRUE(boxes.boxes.empty());
    ASSERT_EQ(p.rows(), 13);
    // Every row fits in the window: the view does not scroll.
    ASSERT_GE(p.win()->RowsInView(), 13);
    EXPECT_EQ(p.win()->Scroller->YRange, 0);
    EXPECT_EQ(p.win()->Scroller->YPos, 0);
    const int n = c.newRow;
    const int type = c.command - 100;
    char position[32];
    std::snprintf(position, sizeof position, "%5d/%2d/%4d", c.m, c.b, c.c);
    const RowView expectedNew{static_cast<int16_t>(type), c.time, position, typeNames[type], "A New String",
                              30 * n + 20, 30 * n + 20, 30 * n + 16};
    // Rows above stay where they were; rows below move down one row of 30 pixels.
    std::vector<RowView> expected(before.begin(), before.begin() + n);
    expected.push_back(expectedNew);
    for (size_t k = static_cast<size_t>(n); k < before.size(); ++k) expected.push_back(before[k].MovedBy(30));
    EXPECT_EQ(after, expected);
    ASSERT_NE(p.win()->EditOf(n), nullptr);
    EXPECT_TRUE(p.win()->EditOf(n)->IsWindowVisible());
    EXPECT_EQ(p.win()->EditOf(n)->GetWindowText(), "A New String");
    EXPECT_TRUE(RowControlsOwnedOnce(p));
    EXPECT_EQ(p.doc().modified, 1);
  }
}

TEST(Insert, RefusesSpinnerValuesLeftOutsideTheirRange) {
  // Left without Enter, a spinner's edit can hold a number its spinner would have clamped.
  struct Case {
    const char* name;
    TSpinner* TMFText::*spinner;
    const char* text;
    const char* refusal;
  };
  const Case cases[] = {
      {"Measure 0", &TMFText::measureSpinner, "0", "Measure must be 1 to 9999"},
      {"Measure 10000", &TMFText::measureSpinner, "10000", "Measure must be 1 to 9999"},
      {"Beat 0: before the start of the measure", &TMFText::beatSpinner, "0", "Beat must be 1 to 99"},
      {"Beat 100", &TMFText::beatSpinner, "100", "Beat must be 1 to 99"},
      {"Click 1000", &TMFText::clickSpinner, "1000", "Click must be 0 to 96"},
  };
  const std::string path = FourTrackSong();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    OpenSong(p, path);
    TWindow* chosen = ChooseRow(p, 3);  // Track 2: every time from the start of the track fits
    ((*p.app).*c.spinner)->edit->SetWindowText(c.text);
    const std::vector<RowView> before = Rows(p);
    p.Command(105);
    EXPECT_EQ(p.responder.LastBoxText(), c.refusal);
    EXPECT_EQ(Rows(p), before);
    EXPECT_EQ(TWindow::GetFocus(), chosen);
  }
}

TEST(Insert, NeedsAChosenStringOrTrack) {
  Program p;
  OpenSong(p, FourTrackSong());
  p.Focus(p.win());
  p.Command(105);
  EXPECT_EQ(p.responder.LastBoxText(), "Click on a text string or a track");
  EXPECT_EQ(p.rows(), 12);

  // A track button that lost its check is no longer a choice, although it has the focus.
  TButton* track3 = TrackButton(p, 8);
  p.Click(track3);
  track3->SetCheck(0);
  p.Command(105);
  EXPECT_EQ(p.responder.boxes.size(), 2u);
  EXPECT_EQ(p.responder.LastBoxText(), "Click on a text string or a track");
  EXPECT_EQ(p.rows(), 12);
}

TEST(Insert, GoesOnPastTwoHundredRows) {
  // One track row and 198 strings: the 200th and 201st rows go in like any other; the table that
  // once ended at 200 rows refuses nothing.
  Track t;
  for (int i = 0; i < 198; ++i) t.text(0, 1, "s" + std::to_string(i));
  SongBuilder s;
  s.header(0, 1, 96).track(t.endOfTrack());
  Program p;
  OpenSong(p, WriteSong(s, "full.mid"));
  ASSERT_EQ(p.rows(), 199);
  TWindow* chosen = ChooseRow(p, 198);  // spinners at 1/1/0: time 0, the last string's time

  p.Command(101);
  ASSERT_EQ(p.rows(), 200);
  p.Command(101);
  EXPECT_TRUE(p.responder.boxes.empty()) << p.responder.LastBoxText();
  ASSERT_EQ(p.rows(), 201);
  // Each went in directly after the chosen string, which kept the focus.
  for (int r : {199, 200}) {
    SCOPED_TRACE(r);
    EXPECT_EQ(p.row(r).Type, 1);
    EXPECT_EQ(p.bytes(r), "A New String");
  }
  EXPECT_EQ(p.bytes(198), "s197");
  EXPECT_EQ(TWindow::GetFocus(), chosen);
  EXPECT_EQ(p.win()->FindFocusedRow(TWindow::GetFocus()), 198);
  // The view reaches the 201st row: scrolled to its end, the last row shows at the bottom.
  EXPECT_EQ(p.win()->Scroller->YRange, 201 - p.win()->RowsInView());
  p.win()->Scroller->ScrollTo(0, p.win()->Scroller->YRange);
  ProcessEvents();
  ASSERT_NE(p.win()->EditOf(200), nullptr);
  EXPECT_EQ(p.win()->EditOf(200)->GetWindowText(), "A New String");
  EXPECT_TRUE(RowControlsOwnedOnce(p));
}

TEST(Editing, EveryCommandNeedsAnOpenSong) {
  for (int command : {101, 107, 108, 300}) {
    SCOPED_TRACE(command);
    Program p;
    p.Focus(p.win());
    p.Command(command);
    ASSERT_EQ(p.responder.boxes.size(), 1u);
    EXPECT_EQ(p.responder.boxes[0].text, "No file open");
    EXPECT_EQ(p.responder.boxes[0].caption, "MF Error");
    EXPECT_TRUE(p.responder.dialogs.empty()) << "the Other Types dialog is not shown";
    EXPECT_EQ(p.rows(), 0);
  }
}
