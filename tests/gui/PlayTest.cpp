// The Play menu on the whole program, offscreen, with the player rendering nowhere: the test pulls the
// samples (faster than real time) and lets the view follow, as the program's timer does.
#include <QPalette>
#include <QWidget>
#include <cstdlib>

#include "Following.h"
#include "GuiSongs.h"
#include "Karaoke.h"
#include "Play.h"
#include "ReadSong.h"
#include "Settings.h"
#include "TapTiming.h"

namespace {

using guisongs::TempDir;
using guisongs::Track;

class PlayTest : public ::testing::Test {
protected:
  void SetUp() override {
    UseSettingsInMemory();
    setenv("PALIMAR_AUDIO_DRIVER", "none", 1);
    unsetenv("PALIMAR_SOUNDFONT");
  }
  void TearDown() override {
    unsetenv("PALIMAR_AUDIO_DRIVER");
    unsetenv("PALIMAR_SOUNDFONT");
    UseSettingsInMemory();
  }
  // Plays on for `seconds` of the song's sound, then follows as the timer would.
  static void PlayOn(Program& p, double seconds) {
    std::vector<float> left(64), right(64);
    for (long f = 0; f < seconds * TPlayer::kSampleRate; f += 64)
      p.win()->player->Player().Render(left.data(), right.data(), 64);
    p.win()->player->Follow();
    ProcessEvents();
  }
  static std::string TimeShown(Program& p) { return p.frame()->controlBar->ChildWithId(602)->GetWindowText(); }
  static bool InSight(Program& p, int r) {
    const long top = p.win()->Scroller->YPos;
    return r >= top && r < top + p.win()->RowsInView();
  }

  TempDir dir;
};

TEST_F(PlayTest, TheMenuHasItsKeysAndSpeeds) {
  Program p;
  struct Item {
    int id;
    const char* text;
    const char* key;
  };
  const Item items[] = {{CM_PLAYPAUSE, "&Play/Pause", "F5"},       {CM_PLAYFROMROW, "Play from &Chosen Row", "Shift+F5"},
                        {CM_PLAYSTOP, "&Stop", "F6"},             {CM_SOUNDFONT, "Sound&Font...", ""},
                        {CM_SPEED100, "&100 %", ""},              {CM_SPEED75, "&75 %", ""},
                        {CM_SPEED50, "&50 %", ""}};
  for (const Item& i : items) {
    SCOPED_TRACE(i.text);
    EXPECT_EQ(p.frame()->MenuItemText(i.id), i.text);
    EXPECT_EQ(p.frame()->MenuItemShortcut(i.id), i.key);
    EXPECT_TRUE(p.frame()->MenuItemEnabled(i.id));
  }
  EXPECT_TRUE(p.frame()->MenuItemChecked(CM_SPEED100));
  p.Command(CM_SPEED75);
  EXPECT_EQ(p.win()->player->SpeedPercent(), 75);
  EXPECT_EQ(p.win()->player->Player().Speed(), 0.75);
  EXPECT_FALSE(p.frame()->MenuItemChecked(CM_SPEED100));
  EXPECT_TRUE(p.frame()->MenuItemChecked(CM_SPEED75));
  p.Command(CM_SPEED50);
  EXPECT_TRUE(p.frame()->MenuItemChecked(CM_SPEED50));
  EXPECT_FALSE(p.frame()->MenuItemChecked(CM_SPEED75));
  // Nothing to play before a song is open: said, as every command says it.
  p.Command(CM_PLAYPAUSE);
  EXPECT_EQ(p.responder.LastBoxText(), "No file open");
  EXPECT_FALSE(p.win()->player->Playing());
}

TEST_F(PlayTest, AnEditMadeBeforePlayIsWhatThePlayerGets) {
  Program p(dir.Write("k.kar", karaoke::Song(16)));
  const int r = karaoke::SyllableRow(3);
  p.Retype(r, "sung anew");
  p.Command(CM_PLAYPAUSE);
  ASSERT_TRUE(p.win()->player->Playing());
  EXPECT_TRUE(p.responder.boxes.empty());
  SongDocument heard;
  std::string message;
  ASSERT_TRUE(ReadSong(p.win()->player->Player().SongBytes(), heard, &message)) << message;
  ASSERT_EQ(heard.numRows(), p.rows());
  EXPECT_EQ(heard.Row(r).text.shown, "sung anew");
  EXPECT_EQ(heard.Row(r).Time, p.row(r).Time);
  // Paused, edited again, played on: the player gets the new song and goes on where it was.
  PlayOn(p, 0.5);
  p.Command(CM_PLAYPAUSE);
  EXPECT_FALSE(p.win()->player->Playing());
  const uint32_t paused = p.win()->player->PositionClicks();
  EXPECT_NEAR(paused, 480, 10);
  p.Retype(r, "and again");
  p.Command(CM_PLAYPAUSE);
  ASSERT_TRUE(ReadSong(p.win()->player->Player().SongBytes(), heard = SongDocument(), &message)) << message;
  EXPECT_EQ(heard.Row(r).text.shown, "and again");
  PlayOn(p, 0.01);
  EXPECT_NEAR(p.win()->player->PositionClicks(), paused + 10, 12);
}

TEST_F(PlayTest, TheSungRowIsMarkedAndFollowed) {
  Program p(dir.Write("k.kar", karaoke::Song(200)));
  p.Command(CM_PLAYPAUSE);
  ASSERT_TRUE(p.win()->player->Playing());
  // Syllable n is sung from 2 s + n/4 s on (120 bpm, an eighth note each).
  PlayOn(p, 2.0 + 40 * 0.25 + 0.1);
  const int sung = karaoke::SyllableRow(40);
  EXPECT_EQ(p.win()->MarkedRow(), sung);
  EXPECT_TRUE(InSight(p, sung));
  const QColor marked = p.win()->EditOf(sung)->Widget()->palette().color(QPalette::Base);
  EXPECT_EQ(marked, QColor(255, 224, 96));
  // The row sung before is no longer marked.
  ASSERT_NE(p.edit(sung - 1), nullptr);
  EXPECT_NE(p.win()->EditOf(sung - 1)->Widget()->palette().color(QPalette::Base), marked);

  // Typing in a string holds the view there, however far the song goes.
  const int typed = karaoke::SyllableRow(41);
  p.Retype(typed, "ty");
  const long held = p.win()->Scroller->YPos;
  PlayOn(p, 10);
  EXPECT_EQ(p.win()->MarkedRow(), karaoke::SyllableRow(80));
  EXPECT_EQ(p.win()->Scroller->YPos, held);
  EXPECT_TRUE(InSight(p, typed));
  p.Type(p.win()->EditOf(typed), "ped");
  EXPECT_EQ(p.shown(typed), "typed");

  // Another row chosen and not typed in: the view follows the song again.
  p.Key(p.win()->EditOf(typed), Qt::Key_Down);
  PlayOn(p, 10);
  EXPECT_EQ(p.win()->MarkedRow(), karaoke::SyllableRow(120));
  EXPECT_TRUE(InSight(p, karaoke::SyllableRow(120)));

  // Stop takes the mark away.
  p.Command(CM_PLAYSTOP);
  EXPECT_EQ(p.win()->MarkedRow(), -1);
  EXPECT_EQ(p.win()->player->PositionClicks(), 0u);
}

TEST_F(PlayTest, AfterTheSongsEndPlayStartsItAgain) {
  Program p(dir.Write("k.kar", karaoke::Song(4)));  // its last note ends at 3 s
  p.Command(CM_PLAYPAUSE);
  PlayOn(p, 2.6);
  EXPECT_EQ(p.win()->MarkedRow(), karaoke::SyllableRow(2));
  // The player lets the last notes ring out for two seconds after the song's end.
  PlayOn(p, 3.5);
  EXPECT_FALSE(p.win()->player->Playing());
  EXPECT_EQ(p.win()->MarkedRow(), -1);
  EXPECT_EQ(p.win()->player->PositionClicks(), 0u);
  p.Command(CM_PLAYPAUSE);
  PlayOn(p, 0.5);
  EXPECT_NEAR(p.win()->player->PositionClicks(), 480, 10);
}

TEST_F(PlayTest, PlaysFromTheChosenRow) {
  Program p(dir.Write("k.kar", karaoke::Song(64)));
  const int r = karaoke::SyllableRow(20);
  p.Focus(p.edit(r));
  p.Command(CM_PLAYFROMROW);
  ASSERT_TRUE(p.win()->player->Playing());
  PlayOn(p, 0.01);
  EXPECT_EQ(p.win()->MarkedRow(), r);
  EXPECT_NEAR(p.win()->player->PositionClicks(), karaoke::SyllableTime(20) + 10, 12);
  // The focus stays where the user put it.
  EXPECT_EQ(TWindow::GetFocus(), p.win()->EditOf(r));
}

TEST_F(PlayTest, TheChosenRowsTimeIsShownBesideTheBar) {
  // 120 bpm for two measures, then 60 bpm: syllables on the second beat of measures 2 and 3.
  Track conductor;
  conductor.tempo(0, 500000).tempo(2 * 4 * 480, 1000000).endOfTrack(0);
  Track words;
  words.text(5 * 480, 5, "one").text(4 * 480, 5, "two").text(1, 5, "three").endOfTrack(0);
  Program p(dir.Write("t.mid", guisongs::SongBuilder().header(1, 2, 480).track(conductor).track(words)));
  ASSERT_EQ(p.rows(), 5);  // two tracks, three strings
  struct Case {
    const char* name;
    int row;
    const char* shown;
  };
  const Case cases[] = {
      {"before the change", 2, "Time 0:02.500"},
      {"after it", 3, "Time 0:05.000"},
      {"one click later", 4, "Time 0:05.002"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    p.Focus(p.edit(c.row));
    EXPECT_EQ(TimeShown(p), c.shown);
  }
  // Another song: nothing chosen yet.
  p.Open(dir.Write("k.kar", karaoke::Song(4)));
  EXPECT_EQ(TimeShown(p), "");
}

TEST_F(PlayTest, NoSoundIsSaidOnceAndEditingGoesOn) {
  struct Case {
    const char* name;
    const char* soundFont;
    const char* driver;
    std::string what, remedy;
  };
  const Case cases[] = {
      {"no SoundFont", "/nowhere/TimGM6mb.sf2", "none", "No SoundFont to play with: /nowhere/TimGM6mb.sf2 is missing.",
       "sudo apt install timgm6mb-soundfont"},
      {"no device", kDefaultSoundFont, "no-such-driver", "No sound device", "sudo apt install pipewire-pulse"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setenv("PALIMAR_SOUNDFONT", c.soundFont, 1);
    setenv("PALIMAR_AUDIO_DRIVER", c.driver, 1);
    Program p(dir.Write("k.kar", karaoke::Song(8)));
    p.Focus(p.edit(karaoke::SyllableRow(2)));
    p.Command(CM_PLAYPAUSE);
    ASSERT_EQ(p.responder.boxes.size(), 1u);
    const TMessageBoxRequest& box = p.responder.boxes[0];
    EXPECT_EQ(box.caption, "No Sound");
    EXPECT_NE(box.text.find(c.what), std::string::npos) << box.text;
    EXPECT_NE(box.detail.find(c.remedy), std::string::npos) << box.detail;
    EXPECT_EQ(box.type, MB_OK | MB_ICONEXCLAMATION);
    for (int id : {CM_PLAYPAUSE, CM_PLAYFROMROW, CM_PLAYSTOP}) {
      EXPECT_FALSE(p.frame()->MenuItemEnabled(id));
      EXPECT_EQ(p.frame()->MenuItemTip(id), box.text);
    }
    EXPECT_TRUE(p.frame()->MenuItemEnabled(CM_SOUNDFONT));
    // The focus came back to the string, and typing goes on.
    EXPECT_EQ(TWindow::GetFocus(), p.win()->EditOf(karaoke::SyllableRow(2)));
    p.Key(p.win()->EditOf(karaoke::SyllableRow(2)), Qt::Key_End);
    p.Type(p.win()->EditOf(karaoke::SyllableRow(2)), "!");
    EXPECT_EQ(p.shown(karaoke::SyllableRow(2)), "la2!");
  }
}

TEST_F(PlayTest, AChosenSoundFontIsTriedAtOnceAndKept) {
  Program p(dir.Write("k.kar", karaoke::Song(8)));
  // A file that is no SoundFont: said at once, and Play is disabled.
  const std::string bad = dir.Path("bad.sf2");
  guisongs::SongBuilder().raw({'n', 'o'}).writeFile(bad);
  p.responder.AnswerFile(bad);
  p.Command(CM_SOUNDFONT);
  ASSERT_EQ(p.responder.fileDialogs.size(), 1u);
  EXPECT_EQ(p.responder.fileDialogs[0].title, "SoundFont");
  EXPECT_EQ(p.responder.fileDialogs[0].initialName, "TimGM6mb.sf2");
  EXPECT_EQ(p.responder.fileDialogs[0].filters[0].second, "*.sf2;*.sf3");
  ASSERT_EQ(p.responder.boxes.size(), 1u);
  EXPECT_EQ(p.responder.boxes[0].text, "The file " + bad + " is no SoundFont FluidSynth can play.");
  EXPECT_FALSE(p.frame()->MenuItemEnabled(CM_PLAYPAUSE));
  EXPECT_EQ(TPlayCommands::SoundFontPath(), bad);  // kept, as the user chose it
  // The good one again: Play works, and the tip is gone.
  p.responder.AnswerFile(kDefaultSoundFont);
  p.Command(CM_SOUNDFONT);
  EXPECT_EQ(p.responder.boxes.size(), 1u);
  EXPECT_TRUE(p.frame()->MenuItemEnabled(CM_PLAYPAUSE));
  EXPECT_EQ(p.frame()->MenuItemTip(CM_PLAYPAUSE), "");
  EXPECT_EQ(ReadSettingString("Play/soundFont"), kDefaultSoundFont);
  p.Command(CM_PLAYPAUSE);
  EXPECT_TRUE(p.win()->player->Playing());
}

TEST(Following, TheSungRowIsTheLastLyricAtOrBeforeTheTime) {
  // Rows: 0 track, 1 "@K" text, 2 text at 100, 3 text at 200, 4 track, 5 text at 150, 6 text at 200.
  auto text = [](int16_t type, uint32_t t, const char* s) {
    MFRow r;
    r.Type = type;
    r.Time = t;
    r.text.shown = s;
    return r;
  };
  MFRow track;
  track.Type = TRACKNUMTYPE;
  SongDocument textSong;
  textSong.MFText = {track, text(1, 0, "@KMIDI KARAOKE FILE"), text(1, 100, "a"), text(1, 200, "b"),
                     track, text(1, 150, "x"), text(1, 200, "y")};
  SongDocument plainSong = textSong;  // no karaoke header: every Text event is sung
  plainSong.Row(1).text.shown = "Title";
  SongDocument lyricSong = plainSong;
  lyricSong.Row(2).Type = 5;  // one Lyric: only Lyrics are sung now
  struct Case {
    const char* name;
    const SongDocument* doc;
    uint32_t t;
    int row;
  };
  const Case cases[] = {
      {"before any string; the @ header is no lyric", &textSong, 50, -1},
      {"on a string's time", &textSong, 100, 2},
      {"a karaoke file sings the words of one track (the first of equals)", &textSong, 170, 2},
      {"long after, in that track", &textSong, 100000, 3},
      {"without a header, the Text events of every track", &plainSong, 50, 1},
      {"between, across tracks", &plainSong, 170, 5},
      {"two at one time: the last in the list", &plainSong, 200, 6},
      {"a song with Lyrics sings only those", &lyricSong, 300, 2},
      {"before its Lyric", &lyricSong, 99, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SungRow(*c.doc, c.t), c.row);
  }
}

}  // namespace

TEST_F(PlayTest, TapTimingPlaysFromTheChosenStringAndEachTapTimesTheNext) {
  Program p(dir.Write("k.kar", karaoke::Song(16)));
  EXPECT_EQ(p.frame()->MenuItemText(CM_TAPTIMING), "&Tap Timing");
  EXPECT_EQ(p.frame()->MenuItemShortcut(CM_TAPTIMING), "F8");
  const int first = karaoke::SyllableRow(2);
  const std::string firstText = p.shown(first), secondText = p.shown(first + 1);
  p.Focus(p.edit(first));
  p.Command(CM_TAPTIMING);
  ASSERT_TRUE(p.win()->player->Playing());
  ASSERT_TRUE(p.win()->tapRun && p.win()->tapRun->Running());
  PlayOn(p, 0.01);
  EXPECT_NEAR(p.win()->player->PositionClicks(), karaoke::SyllableTime(2) + 10, 12);
  // Each press of the same key is a tap: the string takes the time being played.
  auto rowOf = [&p](const std::string& text) {
    for (int r = 0; r < p.rows(); ++r)
      if (p.row(r).IsText() && p.shown(r) == text) return r;
    return -1;
  };
  PlayOn(p, 0.25);
  const uint32_t firstTap = p.win()->player->PositionClicks();
  p.Command(CM_TAPTIMING);
  EXPECT_EQ(p.row(rowOf(firstText)).Time, firstTap);
  PlayOn(p, 0.25);
  const uint32_t secondTap = p.win()->player->PositionClicks();
  EXPECT_GT(secondTap, firstTap);
  p.Command(CM_TAPTIMING);
  EXPECT_EQ(p.row(rowOf(secondText)).Time, secondTap);
  // Escape ends the run; the song plays on, and the next F8 starts a new run.
  p.Key(p.edit(p.win()->FindFocusedRow(TWindow::GetFocus())), Qt::Key_Escape);
  EXPECT_FALSE(p.win()->tapRun->Running());
  EXPECT_TRUE(p.win()->player->Playing());
  const uint32_t before = p.row(rowOf(secondText) + 1).Time;
  PlayOn(p, 0.25);
  EXPECT_EQ(p.row(rowOf(secondText) + 1).Time, before);
  // The whole run is one step of Undo.
  p.Command(CM_EDITUNDO);
  EXPECT_EQ(p.row(rowOf(firstText)).Time, karaoke::SyllableTime(2));
  EXPECT_EQ(p.row(rowOf(secondText)).Time, karaoke::SyllableTime(3));
  // Stop ends a run too.
  p.Focus(p.edit(rowOf(firstText)));
  p.Command(CM_TAPTIMING);
  ASSERT_TRUE(p.win()->tapRun->Running());
  p.Command(CM_PLAYSTOP);
  EXPECT_FALSE(p.win()->tapRun->Running());
}
