// Edit > Delete, driven as a user drives it: choose a string, pick Delete, answer the question.
#include "EditingSupport.h"

using namespace editing;

namespace {

// 96 clicks a quarter, 4/4. Rows:
//  0 Track 1   1 time signature @0   2 Lyric "Hello world" @0   3 Text "Hi" @96
//  4 Marker "123456789" @192   5 Cue Point "Ça va très bien" (Windows-1252 bytes) @288
//  6 Lyric "last of 1" @384
//  7 Track 2   8 "a" @0   9 "b" @96   10 "c" @192   11 time signature @384
// 12 Track 3  13 "end1" @0   14 "end2" @96
std::string ThreeTrackSong() {
  SongBuilder s;
  s.header(1, 3, 96);
  s.track(Track()
              .timeSignature(0, 4, 2)
              .text(0, 5, "Hello world")
              .text(96, 1, "Hi")
              .text(96, 6, "123456789")
              .text(96, 7, "\xC7" "a va tr\xE8s bien")
              .text(96, 5, "last of 1")
              .endOfTrack());
  s.track(Track().text(0, 5, "a").text(96, 5, "b").text(96, 5, "c").timeSignature(192, 4, 2).endOfTrack());
  s.track(Track().text(0, 1, "end1").noteOn(0, 0, 60, 100).text(96, 1, "end2").noteOff(0, 0, 60, 0).endOfTrack());
  return WriteSong(s, "threetracks.mid");
}

}  // namespace

TEST(Delete, AsksWithTheTypeAndTheFirstNineCharacters) {
  struct Case {
    const char* name;
    int row;
    const char* typed;  // replaces the string's text first, when given
    const char* question;
  };
  const Case cases[] = {
      {"longer than nine: cut after the ninth", 2, nullptr, "OK to delete Lyric Hello wor..."},
      {"shorter than nine: whole", 3, nullptr, "OK to delete Text Hi..."},
      {"exactly nine: whole", 4, nullptr, "OK to delete Marker 123456789..."},
      {"Windows-1252 bytes: nine characters as shown", 5, nullptr, "OK to delete Cue Point \u00C7a va tr\u00E8..."},
      {"the text as edited, not as loaded", 6, "Zo\u00EB sings loud", "OK to delete Lyric Zo\u00EB sings..."},
  };
  const std::string path = ThreeTrackSong();
  Program p;
  OpenSong(p, path);
  ASSERT_EQ(p.rows(), 15);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TWindow* chosen = ChooseRow(p, c.row);
    if (c.typed) {
      p.edit(c.row)->SelectAll();
      p.Type(chosen, c.typed);
    }
    p.doc().modified = 0;
    const std::vector<RowView> before = Rows(p);
    FocusTakingResponder boxes(p);
    boxes.boxAnswers.push_back(IDNO);
    p.Command(300);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, c.question);
    EXPECT_EQ(boxes.boxes[0].caption, "Delete string");
    EXPECT_EQ(boxes.boxes[0].type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(boxes.boxes[0].owner, p.win());
    // No changes nothing, and the string keeps the focus.
    EXPECT_EQ(Rows(p), before);
    EXPECT_EQ(p.doc().modified, 0);
    EXPECT_EQ(TWindow::GetFocus(), chosen);
  }
}

TEST(Delete, RemovesTheRowMovesTheRestUpAndPassesTheFocusOn) {
  struct Case {
    const char* name;
    int row;
    int deletes;     // Delete chosen this many times, answered Yes, each on the row the focus went to
    int focusedRow;  // after the last Delete; -1: no row has the focus
  };
  const Case cases[] = {
      {"first of three strings: the next string", 8, 1, 8},
      {"last string before another track: that track's button, checked", 6, 1, 6},
      {"last row of the table: the string before it", 14, 1, 13},
      {"last row of the table, then its track's only string: the track's button", 14, 2, 12},
      {"a time signature follows: no row", 10, 1, -1},
  };
  const std::string path = ThreeTrackSong();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    OpenSong(p, path);
    ChooseRow(p, c.row);
    FocusTakingResponder boxes(p);
    int deleted = c.row;
    for (int i = 0; i < c.deletes; ++i) {
      std::vector<RowView> expected = Rows(p);
      const int numRows = p.rows();
      if (i > 0) deleted = p.win()->FindFocusedRow(TWindow::GetFocus());
      ASSERT_LT(deleted, numRows);
      p.Command(300);
      // The rows below move up one row of 30 pixels; the rows above stay.
      expected.erase(expected.begin() + deleted);
      for (size_t k = static_cast<size_t>(deleted); k < expected.size(); ++k) expected[k] = expected[k].MovedBy(-30);
      EXPECT_EQ(Rows(p), expected);
      EXPECT_EQ(p.rows(), numRows - 1);
      EXPECT_TRUE(ScreenShowsTheDocument(p)) << "the deleted string is gone from the screen";
      // Every row still fits in the window: nothing to scroll.
      EXPECT_EQ(p.win()->Scroller->YRange, 0);
    }
    EXPECT_EQ(boxes.boxes.size(), static_cast<size_t>(c.deletes));
    EXPECT_TRUE(RowControlsOwnedOnce(p));
    EXPECT_EQ(p.doc().modified, 1);

    const int focused = p.win()->FindFocusedRow(TWindow::GetFocus());
    if (c.focusedRow < 0) {
      EXPECT_EQ(focused, p.rows());
      continue;
    }
    EXPECT_EQ(focused, c.focusedRow);
    if (p.row(c.focusedRow).Type == TRACKNUMTYPE) {
      // The button is checked and focused: the track is the choice for the next Insert.
      TButton* button = TrackButton(p, c.focusedRow);
      EXPECT_EQ(TWindow::GetFocus(), button);
      EXPECT_EQ(button->GetCheck(), 1);
      const int numRows = p.rows();
      p.Command(101);
      ASSERT_EQ(p.rows(), numRows + 1);
      int added = 0;
      while (added < p.rows() && p.shown(added) != "A New String") ++added;
      ASSERT_LT(added, p.rows());
      int trackOfAdded = added;
      while (trackOfAdded > 0 && p.row(trackOfAdded).Type != TRACKNUMTYPE) --trackOfAdded;
      EXPECT_EQ(trackOfAdded, c.focusedRow) << "the string went into the track whose button has the focus";
    } else {
      ASSERT_NE(p.win()->EditOf(c.focusedRow), nullptr);
      EXPECT_EQ(TWindow::GetFocus(), p.win()->EditOf(c.focusedRow));
    }
  }
}

TEST(Delete, RefusesTracksAndAnUnchosenRow) {
  Program p;
  OpenSong(p, ThreeTrackSong());
  const std::vector<RowView> before = Rows(p);
  {
    TWindow* track2 = ChooseRow(p, 7);
    FocusTakingResponder boxes(p);
    p.Command(300);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Cannot delete a track");
    EXPECT_EQ(boxes.boxes[0].caption, "MF Error");
    EXPECT_EQ(TWindow::GetFocus(), track2);
    EXPECT_EQ(TrackButton(p, 7)->GetCheck(), 1);
  }
  p.Focus(p.win());
  p.Command(300);
  EXPECT_EQ(p.responder.LastBoxText(), "Click on a text string or a track number");
  EXPECT_EQ(Rows(p), before);
  EXPECT_EQ(p.doc().modified, 0);
}

TEST(Delete, TheNextSongShowsOnlyItsOwnRows) {
  // The row controls are kept and reused, never destroyed one by one: after Deletes and another
  // song, what is on screen is that song's rows and nothing left over from the last one, and the
  // controls the first song made serve the next (none are made anew).
  auto visibleControls = [](Program& p) {
    size_t n = 0;
    for (TWindow* c : p.win()->Children())
      if (c->IsWindowVisible()) ++n;
    return n;
  };
  const std::string path = ThreeTrackSong();
  Program p;
  OpenSong(p, path);
  const size_t children = p.win()->Children().size();
  std::set<TWindow*> controls;
  ASSERT_TRUE(RowControlsOwnedOnce(p, &controls));
  const size_t others = visibleControls(p) - controls.size();  // shown, though no row's (the welcome)
  ChooseRow(p, 3);
  p.Command(300);
  ChooseRow(p, 8);  // row 9 of the song as loaded
  p.Command(300);
  ASSERT_EQ(p.rows(), 13);
  EXPECT_TRUE(ScreenShowsTheDocument(p));
  ASSERT_TRUE(RowControlsOwnedOnce(p, &controls));
  EXPECT_EQ(visibleControls(p), others + controls.size()) << "a deleted row's control is still on screen";

  SongBuilder small;
  small.header(0, 1, 96).track(Track().text(0, 5, "only").endOfTrack());
  OpenSong(p, WriteSong(small, "small.mid"));
  ASSERT_EQ(p.rows(), 2);
  ASSERT_TRUE(RowControlsOwnedOnce(p, &controls));
  EXPECT_EQ(controls.size(), 4u);  // a track button; a label, a type and an edit
  EXPECT_EQ(visibleControls(p), others + 4) << "only the new song's rows are on screen";
  EXPECT_TRUE(ScreenShowsTheDocument(p));
  EXPECT_EQ(p.win()->EditOf(1)->GetWindowText(), "only");
  EXPECT_LE(p.win()->Children().size(), children) << "the first song's controls serve the next";
}
