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
  ASSERT_EQ(p.doc().numRows, 15);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TWindow* chosen = ChooseRow(p, c.row);
    if (c.typed) {
      p.row(c.row).TextEdit->SelectAll();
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
      const int numRows = p.doc().numRows;
      if (i > 0) deleted = p.win()->FindFocusedRow(TWindow::GetFocus());
      ASSERT_LT(deleted, numRows);
      p.Command(300);
      // The rows below move up one row of 30 pixels; the rows above stay.
      expected.erase(expected.begin() + deleted);
      for (size_t k = static_cast<size_t>(deleted); k < expected.size(); ++k) expected[k] = expected[k].MovedBy(-30);
      EXPECT_EQ(Rows(p), expected);
      EXPECT_EQ(p.doc().numRows, numRows - 1);
      EXPECT_EQ(p.win()->Scroller->YRange, numRows);
    }
    EXPECT_EQ(boxes.boxes.size(), static_cast<size_t>(c.deletes));
    EXPECT_TRUE(RowControlsOwnedOnce(p));
    EXPECT_EQ(p.doc().modified, 1);

    const int focused = p.win()->FindFocusedRow(TWindow::GetFocus());
    if (c.focusedRow < 0) {
      EXPECT_EQ(focused, p.doc().numRows);
      continue;
    }
    EXPECT_EQ(focused, c.focusedRow);
    if (p.row(c.focusedRow).Type == TRACKNUMTYPE) {
      // The button is checked and focused: the track is the choice for the next Insert.
      TButton* button = TrackButton(p, c.focusedRow);
      EXPECT_EQ(TWindow::GetFocus(), button);
      EXPECT_EQ(button->GetCheck(), 1);
      const int numRows = p.doc().numRows;
      p.Command(101);
      ASSERT_EQ(p.doc().numRows, numRows + 1);
      int added = 0;
      while (added < p.doc().numRows && !(p.row(added).TextEdit &&
                                          p.row(added).TextEdit->GetWindowText() == "A New String"))
        ++added;
      int trackOfAdded = added;
      while (trackOfAdded > 0 && p.row(trackOfAdded).Type != TRACKNUMTYPE) --trackOfAdded;
      EXPECT_EQ(trackOfAdded, c.focusedRow) << "the string went into the track whose button has the focus";
    } else {
      EXPECT_EQ(TWindow::GetFocus(), p.row(c.focusedRow).TextEdit);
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

TEST(Delete, EveryControlIsDestroyedOnceWhenTheNextSongLoads) {
  // The main window's children are its row controls and a fixed few others (the track group);
  // a control destroyed twice would crash, one never destroyed would stay among the children.
  auto othersAmongChildren = [](Program& p) {
    std::set<TWindow*> controls;
    EXPECT_TRUE(RowControlsOwnedOnce(p, &controls));
    return p.win()->Children().size() - controls.size();
  };
  const std::string path = ThreeTrackSong();
  Program p;
  OpenSong(p, path);
  const size_t others = othersAmongChildren(p);
  ChooseRow(p, 3);
  p.Command(300);
  ChooseRow(p, 8);  // row 9 of the song as loaded
  p.Command(300);
  ASSERT_EQ(p.doc().numRows, 13);
  EXPECT_EQ(othersAmongChildren(p), others);

  SongBuilder small;
  small.header(0, 1, 96).track(Track().text(0, 5, "only").endOfTrack());
  OpenSong(p, WriteSong(small, "small.mid"));
  ASSERT_EQ(p.doc().numRows, 2);
  EXPECT_EQ(othersAmongChildren(p), others);
  EXPECT_EQ(p.win()->Children().size(), others + 4);  // a track button; a label, a type and an edit
}
