// Moving strings in time: Edit > Move To, the nudges by the grid step (alone and with the following
// strings), and runs of tap timing driven by a scripted clock. Every move is saved and the file read
// back event by event: the moved string stands at its new time in its own track, every other event
// keeps its bytes, time and order.
#include <QAction>
#include <QMenu>
#include <cmath>
#include <cstdio>

#include "EditingSupport.h"
#include "MidiBytes.h"
#include "Move.h"
#include "Save.h"
#include "Settings.h"
#include "TapTiming.h"

using namespace editing;

namespace {

constexpr int kSaveAs = 24334;

// 96 clicks a quarter; 4/4 for measures 1 to 4, 3/4 from measure 5 (click 1536). Rows:
//  0 Track 1   1 4/4 @0   2 Seq/Trk Name "Song" @0   3 3/4 @1536
//  4 Track 2   5 Lyric "one" @0   6 Lyric "two" @96   7 Lyric "three" @192   8 Lyric "four" @1536
// Each lyric stands after the note that starts with it, so a string saved where an inserted one
// would go shows in the order of the events.
std::string MeterSong() {
  SongBuilder s;
  s.header(1, 2, 96);
  s.track(Track().timeSignature(0, 4, 2).text(0, 3, "Song").timeSignature(1536, 3, 2).endOfTrack());
  s.track(Track()
              .noteOn(0, 0, 60, 100)
              .text(0, 5, "one")
              .noteOff(96, 0, 60, 0)
              .noteOn(0, 0, 62, 100)
              .text(0, 5, "two")
              .noteOff(96, 0, 62, 0)
              .text(0, 5, "three")
              .noteOn(1344, 0, 64, 100)
              .text(0, 5, "four")
              .noteOff(192, 0, 64, 0)
              .endOfTrack(192));
  return WriteSong(s, "move-meters.mid");
}

// One event of a saved track as a line: its time, then "on 60" / "off 60", a string as its type's
// number and bytes ("5 two"), a time signature as "ts 3", the end of the track as "end".
std::string Line(const midibytes::LoggedEvent& e) {
  const std::string at = std::to_string(e.clicks) + " ";
  if ((e.status & 0xF0) == 0x90) return at + "on " + std::to_string(e.data[0]);
  if ((e.status & 0xF0) == 0x80) return at + "off " + std::to_string(e.data[0]);
  if (e.status == 0xFF && e.metaType == 0x2F) return at + "end";
  if (e.status == 0xFF && e.metaType == 0x58) return at + "ts " + std::to_string(e.data[0]);
  if (e.status == 0xFF && e.metaType >= 1 && e.metaType <= 15)
    return at + std::to_string(e.metaType) + " " + std::string(e.data.begin(), e.data.end());
  char other[32];
  std::snprintf(other, sizeof other, "%02X", e.status);
  return at + other;
}

using Tracks = std::vector<std::vector<std::string>>;

// The song as File > Save As would write it now, read back track by track.
Tracks Saved(Program& p, midibytes::Bytes* bytes = nullptr) {
  const int16_t running = Mf_userunning;
  EXPECT_TRUE(makeSongBytes(p.doc(), p.win()->WritingEncoding(), [](const char* m) { ADD_FAILURE() << m; }));
  const midibytes::Bytes song(Mf_outbuf, Mf_outbuf + Mf_outlen);
  if (bytes) *bytes = song;
  const midibytes::EventLog log = midibytes::readEventLog(song);
  Mf_userunning = running;
  Tracks tracks(static_cast<size_t>(log.tracks));
  for (const auto& e : log.events) tracks[static_cast<size_t>(e.track)].push_back(Line(e));
  return tracks;
}

const std::vector<std::string> kFirstTrack = {"0 ts 4", "0 3 Song", "1536 ts 3", "1536 end"};
const std::vector<std::string> kSecondTrack = {"0 on 60",   "0 5 one",   "96 off 60",   "96 on 62",
                                               "96 5 two",  "192 off 62", "192 5 three", "1536 on 64",
                                               "1536 5 four", "1728 off 64", "1920 end"};

// The strings of the second track as the rows have them: text, time and label.
std::vector<std::string> SecondTrackRows(Program& p) {
  std::vector<std::string> rows;
  for (int r = 5; r < p.rows(); ++r)
    rows.push_back(p.shown(r) + " @" + std::to_string(p.row(r).Time) + " " + FormatMBCPlain(p.row(r).position));
  return rows;
}

int FocusedRow(Program& p) {
  const int f = p.win()->FindFocusedRow(TWindow::GetFocus());
  return f == p.rows() ? -1 : f;
}

void Press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QTest::keyClick(QApplication::focusWidget(), key, modifiers);
  ProcessEvents();
}

// Each test starts with the settings of a first run: the grid step is a 16th note.
class Move : public ::testing::Test {
protected:
  void SetUp() override { UseSettingsInMemory(); }
  void TearDown() override { UseSettingsInMemory(); }
};

}  // namespace

TEST_F(Move, MoveToPutsTheStringAtItsNewTimeAndTheSaveWritesItThere) {
  struct Case {
    const char* name;
    int row;
    MBC at;
    std::vector<std::string> rows;   // the second track's strings afterwards
    int focus;                       // the moved string's row
    std::vector<std::string> saved;  // the second track as saved
  };
  const Case cases[] = {
      {"later, across measures into the 3/4 part: written before the next later event",
       6,
       {5, 2, 0},
       {"one @0 1/1/0", "three @192 1/3/0", "four @1536 5/1/0", "two @1632 5/2/0"},
       8,
       {"0 on 60", "0 5 one", "96 off 60", "96 on 62", "192 off 62", "192 5 three", "1536 on 64", "1536 5 four",
        "1632 5 two", "1728 off 64", "1920 end"}},
      {"earlier, onto a time other events share: after the rows of that time, before later events",
       8,
       {1, 2, 0},
       {"one @0 1/1/0", "two @96 1/2/0", "four @96 1/2/0", "three @192 1/3/0"},
       7,
       {"0 on 60", "0 5 one", "96 off 60", "96 on 62", "96 5 two", "96 5 four", "192 off 62", "192 5 three",
        "1536 on 64", "1728 off 64", "1920 end"}},
      {"to the start of the song, after the string already there",
       7,
       {1, 1, 0},
       {"one @0 1/1/0", "three @0 1/1/0", "two @96 1/2/0", "four @1536 5/1/0"},
       6,
       {"0 on 60", "0 5 one", "0 5 three", "96 off 60", "96 on 62", "96 5 two", "192 off 62", "1536 on 64",
        "1536 5 four", "1728 off 64", "1920 end"}},
      {"past the end of the track, which moves with it",
       5,
       {7, 1, 0},
       {"two @96 1/2/0", "three @192 1/3/0", "four @1536 5/1/0", "one @2112 7/1/0"},
       8,
       {"0 on 60", "96 off 60", "96 on 62", "96 5 two", "192 off 62", "192 5 three", "1536 on 64", "1536 5 four",
        "1728 off 64", "2112 5 one", "2112 end"}},
      {"a Click of a whole quarter note counts into the next beat",
       5,
       {5, 1, 96},
       {"two @96 1/2/0", "three @192 1/3/0", "four @1536 5/1/0", "one @1632 5/2/0"},
       8,
       {"0 on 60", "96 off 60", "96 on 62", "96 5 two", "192 off 62", "192 5 three", "1536 on 64", "1536 5 four",
        "1632 5 one", "1728 off 64", "1920 end"}},
  };
  Program p;
  const std::string path = MeterSong();
  OpenSong(p, path);
  midibytes::Bytes unchanged;
  ASSERT_EQ(Saved(p, &unchanged), (Tracks{kFirstTrack, kSecondTrack}));
  const std::vector<RowView> loaded = Rows(p);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetMBC(p, c.at.m, c.at.b, c.at.c);
    ChooseRow(p, c.row);
    p.Command(CM_MOVETO);
    EXPECT_TRUE(p.responder.boxes.empty()) << p.responder.LastBoxText();
    EXPECT_EQ(SecondTrackRows(p), c.rows);
    EXPECT_EQ(FocusedRow(p), c.focus) << "the moved string keeps the focus";
    EXPECT_TRUE(ScreenShowsTheDocument(p));
    EXPECT_EQ(p.doc().modified, 1);
    EXPECT_EQ(p.frame()->MenuItemText(CM_EDITUNDO), "&Undo Move");
    EXPECT_EQ(Saved(p), (Tracks{kFirstTrack, c.saved}));

    // One step: Undo gives back the song as it was read, to the byte; Redo the move again.
    p.Command(CM_EDITUNDO);
    EXPECT_EQ(Rows(p), loaded);
    EXPECT_EQ(FocusedRow(p), c.row);
    EXPECT_EQ(p.doc().modified, 0);
    midibytes::Bytes undone;
    Saved(p, &undone);
    EXPECT_EQ(undone, unchanged);
    p.Command(CM_EDITREDO);
    EXPECT_EQ(SecondTrackRows(p), c.rows);
    EXPECT_EQ(FocusedRow(p), c.focus);
    EXPECT_EQ(Saved(p), (Tracks{kFirstTrack, c.saved}));
    p.Command(CM_EDITUNDO);
    p.responder.boxes.clear();
  }

  // Saved through File > Save As and opened again: the rows the move showed.
  SetMBC(p, 5, 2, 0);
  ChooseRow(p, 6);
  p.Command(CM_MOVETO);
  const std::string moved = SongPath("move-meters-saved.mid");
  p.responder.AnswerFile(moved);
  p.Command(kSaveAs);
  OpenSong(p, moved);
  EXPECT_EQ(SecondTrackRows(p), cases[0].rows);
}

TEST_F(Move, MoveToIsRefusedWithInsertsMessages) {
  struct Case {
    const char* name;
    int row;  // -1: the main window has the focus
    MBC at;
    const char* message;
  };
  const Case cases[] = {
      {"a Beat past the meter of the measure's span", 6, {5, 4, 0}, "Only 3 beats in measure 5"},
      {"a Beat past the meter past the last span", 6, {9, 4, 0}, "Only 3 beats in measure 9"},
      {"a Click past a quarter note", 6, {1, 1, 97}, "Click must be 0 to 96"},
      {"a track", 4, {1, 1, 0}, "Cannot move a track"},
      {"no string chosen", -1, {1, 1, 0}, "Click on a text string"},
  };
  Program p;
  p.Focus(p.win());
  p.Command(CM_MOVETO);
  EXPECT_EQ(p.responder.LastBoxText(), "No file open");
  OpenSong(p, MeterSong());
  const std::vector<RowView> loaded = Rows(p);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    p.responder.boxes.clear();
    SetMBC(p, c.at.m, c.at.b, c.at.c);
    if (c.row >= 0) ChooseRow(p, c.row);
    else p.Focus(p.win());
    p.Command(CM_MOVETO);
    ASSERT_EQ(p.responder.boxes.size(), 1u);
    EXPECT_EQ(p.responder.boxes[0].text, c.message);
    EXPECT_EQ(p.responder.boxes[0].caption, "MF Error");
    EXPECT_EQ(Rows(p), loaded);
    EXPECT_EQ(p.doc().modified, 0);
    EXPECT_FALSE(p.frame()->MenuItemEnabled(CM_EDITUNDO));
  }
}

TEST_F(Move, NudgesGoByTheGridStepChosenAndKeepItInTheSettings) {
  {
  Program p;
  OpenSong(p, MeterSong());
  EXPECT_TRUE(p.frame()->MenuItemChecked(CM_GRIDFIRST + kDefaultGridStep)) << "a 16th note at first";
  EXPECT_EQ(p.frame()->MenuItemShortcut(CM_NUDGELATER), "Alt+Right");
  EXPECT_EQ(p.frame()->MenuItemShortcut(CM_NUDGEEARLIER), "Alt+Left");

  // "three" at 192 (1/3/0), one step later by its key and back by the other.
  struct Case {
    const char* name;
    int step;
    uint32_t later;
    const char* label;
  };
  const Case cases[] = {
      {"a whole note", 0, 192 + 384, "2/3/0"}, {"a half note", 1, 192 + 192, "2/1/0"},
      {"a quarter note", 2, 192 + 96, "1/4/0"}, {"an 8th note", 3, 192 + 48, "1/3/48"},
      {"a 16th note", 4, 192 + 24, "1/3/24"},   {"a 32nd note", 5, 192 + 12, "1/3/12"},
      {"one click", 6, 192 + 1, "1/3/1"},
  };
  const std::vector<RowView> loaded = Rows(p);
  midibytes::Bytes unchanged;
  Saved(p, &unchanged);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    p.Command(CM_GRIDFIRST + c.step);
    for (int i = 0; i < kGridSteps; ++i) EXPECT_EQ(p.frame()->MenuItemChecked(CM_GRIDFIRST + i), i == c.step);
    EXPECT_EQ(ReadSettingList("Editing/gridStep").size(), 1u);

    ChooseRow(p, 7);
    Press(Qt::Key_Right, Qt::AltModifier);
    const int row = c.later > 1536 ? 8 : 7;
    EXPECT_EQ(p.row(row).Time, c.later);
    EXPECT_EQ(p.shown(row), "three");
    EXPECT_EQ(FormatMBCPlain(p.row(row).position), c.label);
    EXPECT_EQ(FocusedRow(p), row);
    EXPECT_EQ(p.frame()->MenuItemText(CM_EDITUNDO), "&Undo Move");
    Press(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(Rows(p), loaded);
    // Back at its own time and place, the string is saved where it was read, to the byte.
    midibytes::Bytes back;
    Saved(p, &back);
    EXPECT_EQ(back, unchanged);
    // Two steps, each taken back on its own.
    p.Command(CM_EDITUNDO);
    EXPECT_EQ(p.row(row).Time, c.later);
    p.Command(CM_EDITUNDO);
    EXPECT_EQ(Rows(p), loaded);
    EXPECT_EQ(p.doc().modified, 0);
  }

  // The step chosen last is the one a new run of the program starts with.
  p.Command(CM_GRIDFIRST + 2);
  }
  Program again;
  EXPECT_EQ(GridStep(), 2);
  EXPECT_TRUE(again.frame()->MenuItemChecked(CM_GRIDFIRST + 2));
  EXPECT_FALSE(again.frame()->MenuItemChecked(CM_GRIDFIRST + kDefaultGridStep));
}

TEST_F(Move, AnEarlierNudgeStopsAtTheStartOfTheSong) {
  Program p;
  OpenSong(p, MeterSong());
  const std::vector<RowView> loaded = Rows(p);

  // At 0 already: nothing happens and nothing is said.
  ChooseRow(p, 5);
  Press(Qt::Key_Left, Qt::AltModifier);
  Press(Qt::Key_Left, Qt::AltModifier | Qt::ShiftModifier);
  EXPECT_EQ(Rows(p), loaded);
  EXPECT_TRUE(p.responder.boxes.empty());
  EXPECT_EQ(p.doc().modified, 0);
  EXPECT_FALSE(p.frame()->MenuItemEnabled(CM_EDITUNDO));
  EXPECT_EQ(FocusedRow(p), 5);

  // "two" at 96 by a whole note: to 0, not before it, after the string already there.
  p.Command(CM_GRIDFIRST);
  ChooseRow(p, 6);
  Press(Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(SecondTrackRows(p),
            (std::vector<std::string>{"one @0 1/1/0", "two @0 1/1/0", "three @192 1/3/0", "four @1536 5/1/0"}));
  EXPECT_EQ(FocusedRow(p), 6);
  Press(Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(p.row(6).Time, 0u);
  EXPECT_EQ(p.frame()->MenuItemText(CM_EDITUNDO), "&Undo Move");
  p.Command(CM_EDITUNDO);
  EXPECT_EQ(Rows(p), loaded);
  EXPECT_FALSE(p.frame()->MenuItemEnabled(CM_EDITUNDO)) << "the nudge that did nothing is no step";

  // Nothing but strings moves: a track is refused as Move To refuses it.
  ChooseRow(p, 4);
  p.Command(CM_NUDGELATER);
  EXPECT_EQ(p.responder.LastBoxText(), "Cannot move a track");
  EXPECT_EQ(Rows(p), loaded);
}

TEST_F(Move, NudgesWithFollowingMoveTheRestOfTheTrackTogether) {
  Program p;
  OpenSong(p, MeterSong());
  const std::vector<RowView> loaded = Rows(p);
  midibytes::Bytes unchanged;
  Saved(p, &unchanged);
  p.Command(CM_GRIDFIRST + 2);  // a quarter note

  ChooseRow(p, 6);
  Press(Qt::Key_Right, Qt::AltModifier | Qt::ShiftModifier);
  EXPECT_EQ(SecondTrackRows(p), (std::vector<std::string>{"one @0 1/1/0", "two @192 1/3/0", "three @288 1/4/0",
                                                           "four @1632 5/2/0"}));
  EXPECT_EQ(FocusedRow(p), 6);
  EXPECT_EQ(p.frame()->MenuItemText(CM_EDITUNDO), "&Undo Move Following");
  EXPECT_EQ(Saved(p), (Tracks{kFirstTrack,
                              {"0 on 60", "0 5 one", "96 off 60", "96 on 62", "192 5 two", "192 off 62", "288 5 three",
                               "1536 on 64", "1632 5 four", "1728 off 64", "1920 end"}}));

  // From "three", earlier by a whole note: it can go back only 288 clicks, and so do the others.
  p.Command(CM_GRIDFIRST);
  ChooseRow(p, 7);
  Press(Qt::Key_Left, Qt::AltModifier | Qt::ShiftModifier);
  EXPECT_EQ(SecondTrackRows(p), (std::vector<std::string>{"one @0 1/1/0", "three @0 1/1/0", "two @192 1/3/0",
                                                           "four @1344 4/3/0"}));
  EXPECT_EQ(FocusedRow(p), 6);
  EXPECT_EQ(Saved(p), (Tracks{kFirstTrack,
                              {"0 on 60", "0 5 one", "0 5 three", "96 off 60", "96 on 62", "192 5 two", "192 off 62",
                               "1344 5 four", "1536 on 64", "1728 off 64", "1920 end"}}));

  // Each nudge is one step; both undone, the song is as it was read.
  p.Command(CM_EDITUNDO);
  EXPECT_EQ(FocusedRow(p), 7);
  p.Command(CM_EDITUNDO);
  EXPECT_EQ(Rows(p), loaded);
  EXPECT_EQ(FocusedRow(p), 6);
  midibytes::Bytes undone;
  Saved(p, &undone);
  EXPECT_EQ(undone, unchanged);
  p.Command(CM_EDITREDO);
  p.Command(CM_EDITREDO);
  EXPECT_EQ(SecondTrackRows(p), (std::vector<std::string>{"one @0 1/1/0", "three @0 1/1/0", "two @192 1/3/0",
                                                           "four @1344 4/3/0"}));

  // A verse moved later and back again by the keys: every string is saved where it was read.
  p.Command(CM_EDITUNDO);
  p.Command(CM_EDITUNDO);
  p.Command(CM_GRIDFIRST + 3);  // an 8th note
  ChooseRow(p, 6);
  Press(Qt::Key_Right, Qt::AltModifier | Qt::ShiftModifier);
  Press(Qt::Key_Right, Qt::AltModifier | Qt::ShiftModifier);
  EXPECT_EQ(p.row(8).Time, 1536u + 96);
  Press(Qt::Key_Left, Qt::AltModifier | Qt::ShiftModifier);
  Press(Qt::Key_Left, Qt::AltModifier | Qt::ShiftModifier);
  EXPECT_EQ(Rows(p), loaded);
  midibytes::Bytes back;
  Saved(p, &back);
  EXPECT_EQ(back, unchanged);
  EXPECT_EQ(p.doc().modified, 1) << "four steps, none undone";
}

namespace {

// A player's position as a script gives it: each read takes the next of the times, in seconds of
// playing, at which the user tapped. The player turns them into the song's clicks at its speed (120
// beats a minute: 192 clicks a second at full speed).
class ScriptedClock : public TSongClock {
public:
  explicit ScriptedClock(std::vector<double> seconds, double speed = 1.0) : seconds_(std::move(seconds)), speed_(speed) {}
  int64_t NowClicks() const override { return std::llround(seconds_.at(next_++) * speed_ * 192); }

private:
  std::vector<double> seconds_;
  double speed_;
  mutable size_t next_ = 0;
};

}  // namespace

TEST_F(Move, ATapRunTimesTheStringsInTurnAndIsOneStep) {
  // At half speed the same syllables are tapped twice as late in seconds: the clock still tells the
  // song's own clicks, and the strings get the same times.
  struct Case {
    const char* name;
    double speed;
    std::vector<double> seconds;
  };
  const Case cases[] = {
      {"full speed", 1.0, {0.25, 1.25, 1.3125, 8.875}},
      {"half speed", 0.5, {0.5, 2.5, 2.625, 17.75}},
  };
  const std::vector<std::string> tapped = {"one @48 1/1/48", "two @240 1/3/48", "three @252 1/3/60",
                                           "four @1704 5/2/72"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    OpenSong(p, MeterSong());
    const std::vector<RowView> loaded = Rows(p);
    midibytes::Bytes unchanged;
    Saved(p, &unchanged);

    ScriptedClock clock(c.seconds, c.speed);
    ChooseRow(p, 5);
    p.win()->tapRun = StartTapRun(*p.win(), clock);
    ASSERT_NE(p.win()->tapRun, nullptr);
    TTapRun& run = *p.win()->tapRun;
    EXPECT_EQ(run.NextRow(), 5);
    // "one" to 48: past nothing, the next is "two", which has the focus.
    EXPECT_TRUE(run.Tap());
    EXPECT_EQ(run.NextRow(), 6);
    EXPECT_EQ(FocusedRow(p), 6);
    // "two" to 240, past "three" (192): the next is still "three", now above it.
    EXPECT_TRUE(run.Tap());
    EXPECT_EQ(run.NextRow(), 6);
    EXPECT_EQ(p.shown(6), "three");
    EXPECT_TRUE(run.Tap());
    EXPECT_EQ(run.NextRow(), 8);
    EXPECT_TRUE(run.Tap());
    EXPECT_EQ(run.NextRow(), -1);
    EXPECT_FALSE(run.Tap()) << "no string left";
    EXPECT_EQ(SecondTrackRows(p), tapped);
    EXPECT_EQ(p.frame()->MenuItemText(CM_EDITUNDO), "&Undo Tap Timing");
    EXPECT_EQ(Saved(p), (Tracks{kFirstTrack,
                                {"0 on 60", "48 5 one", "96 off 60", "96 on 62", "192 off 62", "240 5 two",
                                 "252 5 three", "1536 on 64", "1704 5 four", "1728 off 64", "1920 end"}}));

    // Escape ends the run (any command but the Play menu's does too); the whole run is one step.
    run.End();
    EXPECT_FALSE(run.Running());
    p.Command(CM_EDITUNDO);
    EXPECT_EQ(p.win()->tapRun, nullptr) << "Undo ended the run";
    EXPECT_EQ(Rows(p), loaded);
    EXPECT_EQ(FocusedRow(p), 5);
    EXPECT_EQ(p.doc().modified, 0);
    midibytes::Bytes undone;
    Saved(p, &undone);
    EXPECT_EQ(undone, unchanged);
    p.Command(CM_EDITREDO);
    EXPECT_EQ(SecondTrackRows(p), tapped);
    EXPECT_FALSE(p.frame()->MenuItemEnabled(CM_EDITREDO));
  }
}

TEST_F(Move, ATapRunStartsOnlyFromAStringAndStopsGrowingItsStepAtASave) {
  Program p;
  ScriptedClock none({});
  p.Focus(p.win());
  EXPECT_EQ(StartTapRun(*p.win(), none), nullptr);
  EXPECT_EQ(p.responder.LastBoxText(), "No file open");
  OpenSong(p, MeterSong());
  ChooseRow(p, 4);
  EXPECT_EQ(StartTapRun(*p.win(), none), nullptr);
  EXPECT_EQ(p.responder.LastBoxText(), "Cannot move a track");

  // From "three": "three" then "four" (the strings of the track from there on); a tap at the time a
  // string has already changes nothing and makes no step.
  ScriptedClock clock({1.0, 1600 / 192.0, 1700 / 192.0});
  ChooseRow(p, 7);
  auto run = StartTapRun(*p.win(), clock);
  ASSERT_NE(run, nullptr);
  EXPECT_TRUE(run->Tap());
  EXPECT_FALSE(p.frame()->MenuItemEnabled(CM_EDITUNDO));
  EXPECT_EQ(p.doc().modified, 0);
  EXPECT_TRUE(run->Tap());
  EXPECT_EQ(p.row(8).Time, 1600u);
  EXPECT_EQ(p.doc().modified, 1);
  EXPECT_FALSE(run->Tap());

  // A run that goes on after a save: what came after it is a step of its own, so Undo goes back to
  // the song as saved.
  ScriptedClock more({10 / 192.0, 20 / 192.0});
  ChooseRow(p, 5);
  auto second = StartTapRun(*p.win(), more);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->Tap());
  p.Command(24333);  // File > Save
  EXPECT_EQ(p.doc().modified, 0);
  EXPECT_TRUE(second->Tap());
  EXPECT_EQ(SecondTrackRows(p),
            (std::vector<std::string>{"one @10 1/1/10", "two @20 1/1/20", "three @192 1/3/0", "four @1600 5/1/64"}));
  p.Command(CM_EDITUNDO);
  EXPECT_EQ(SecondTrackRows(p),
            (std::vector<std::string>{"one @10 1/1/10", "two @96 1/2/0", "three @192 1/3/0", "four @1600 5/1/64"}));
  EXPECT_EQ(p.doc().modified, 0);
}

TEST_F(Move, AStringMovesPastATimeSignatureOfItsTrackWhichStaysWhereItIs) {
  Program p;
  OpenSong(p, MeterSong());
  SetMBC(p, 6, 1, 0);  // measure 6: the second measure of 3/4, click 1824
  ChooseRow(p, 2);
  p.Command(CM_MOVETO);
  EXPECT_EQ(p.row(1).Type, TIMESIGTYPE);
  EXPECT_EQ(p.row(2).Type, TIMESIGTYPE);
  EXPECT_EQ(p.row(2).Time, 1536u);
  EXPECT_EQ(p.shown(3), "Song");
  EXPECT_EQ(p.row(3).Time, 1824u);
  EXPECT_EQ(FormatMBCPlain(p.row(3).position), "6/1/0");
  EXPECT_EQ(FocusedRow(p), 3);
  EXPECT_EQ(Saved(p), (Tracks{{"0 ts 4", "1536 ts 3", "1824 3 Song", "1824 end"}, kSecondTrack}));

  // And back before it, by a half note at a time: 1824, 1632 (5/2/0), then 1440 (4/4/0), in 4/4 again.
  p.Command(CM_GRIDFIRST + 1);
  Press(Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(p.row(3).Time, 1632u);
  EXPECT_EQ(FormatMBCPlain(p.row(3).position), "5/2/0");
  Press(Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(p.shown(2), "Song");
  EXPECT_EQ(p.row(2).Time, 1440u);
  EXPECT_EQ(FormatMBCPlain(p.row(2).position), "4/4/0");
  EXPECT_EQ(FocusedRow(p), 2);
  EXPECT_EQ(Saved(p), (Tracks{{"0 ts 4", "1440 3 Song", "1536 ts 3", "1536 end"}, kSecondTrack}));
}
