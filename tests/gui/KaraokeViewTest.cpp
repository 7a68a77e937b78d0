// Play > Karaoke View on a karaoke song: the panel shows the line being sung and the next, follows
// a time as a player gives it, the chosen row while nothing plays, and every change to the song.
#include <QFont>
#include <QFontMetricsF>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>

#include "EditingSupport.h"
#include "Karaoke.h"
#include "KaraokePanel.h"
#include "KaraokeView.h"
#include "Settings.h"

using namespace editing;

namespace {

constexpr int kSyllables = 40;

std::string KaraokeSong() {
  static const std::string path = WriteSong(karaoke::Song(kSyllables), "karaoke-view.mid");
  return path;
}

// Syllables from..to of the song, as a line shows them ("/" and "\" are marks, not shown).
std::string Syllables(int from, int to) {
  std::string s;
  for (int n = from; n <= to; ++n) s += "la" + std::to_string(n);
  return s;
}

// What the panel shows: the sung part, the rest of the line, the next line.
struct Seen {
  std::string sung, unsung, next;
  bool operator==(const Seen&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Seen& s) {
  return os << "{\"" << s.sung << "\" \"" << s.unsung << "\" \"" << s.next << "\"}";
}
Seen Shown(Program& p) {
  const TKaraokePanel& panel = p.win()->karaoke->Panel();
  return {panel.Sung(), panel.Unsung(), panel.Next()};
}

}  // namespace

TEST(KaraokePanel, ShowsTheSungLineAndFollowsEveryChange) {
  Program p;
  OpenSong(p, KaraokeSong());
  TKaraokeView& view = *p.win()->karaoke;
  TFrameWindow& frame = *p.frame();
  ASSERT_TRUE(frame.MenuHasItem(CM_KARAOKEVIEW));
  EXPECT_EQ(frame.MenuItemText(CM_KARAOKEVIEW), "&Karaoke View");
  EXPECT_EQ(frame.MenuItemShortcut(CM_KARAOKEVIEW), "F7");
  EXPECT_FALSE(view.IsShown());
  EXPECT_FALSE(frame.MenuItemChecked(CM_KARAOKEVIEW));

  // Shown from a chosen syllable: the panel takes no focus, the line is sung up to that syllable.
  p.Focus(p.edit(karaoke::SyllableRow(3)));
  TWindow* focus = TWindow::GetFocus();
  p.Command(CM_KARAOKEVIEW);
  ASSERT_TRUE(view.IsShown());
  EXPECT_TRUE(view.Panel().Widget()->isVisible());
  EXPECT_TRUE(frame.MenuItemChecked(CM_KARAOKEVIEW));
  EXPECT_EQ(TWindow::GetFocus(), focus);
  EXPECT_EQ(view.Lyrics().trackRow, karaoke::kWordsTrackRow);
  EXPECT_EQ(view.Lyrics().lines.size(), static_cast<size_t>(kSyllables / 8));
  EXPECT_EQ(Shown(p), (Seen{Syllables(0, 3), Syllables(4, 7), Syllables(8, 15)}));

  // Playing: the line at the time, sung up to it, whatever row is chosen.
  view.SetSungTime(karaoke::SyllableTime(10));
  EXPECT_EQ(Shown(p), (Seen{Syllables(8, 10), Syllables(11, 15), Syllables(16, 23)}));
  view.SetSungTime(karaoke::SyllableTime(10) + 1);
  EXPECT_EQ(Shown(p), (Seen{Syllables(8, 10), Syllables(11, 15), Syllables(16, 23)}));
  view.SetSungTime(karaoke::SyllableTime(39));
  EXPECT_EQ(Shown(p), (Seen{Syllables(32, 39), "", ""}));
  view.SetSungTime(karaoke::SyllableTime(10));

  // A string typed over shows at once; a line break typed in breaks the line.
  p.Retype(karaoke::SyllableRow(9), "LA9");
  EXPECT_EQ(Shown(p), (Seen{"la8LA9la10", Syllables(11, 15), Syllables(16, 23)}));
  p.Retype(karaoke::SyllableRow(10), "/la10");
  EXPECT_EQ(Shown(p), (Seen{"la10", Syllables(11, 15), Syllables(16, 23)}));
  p.Command(CM_EDITUNDO);
  EXPECT_EQ(Shown(p), (Seen{"la8LA9la10", Syllables(11, 15), Syllables(16, 23)}));

  // Deleting a syllable takes it out of its line.
  p.Focus(p.edit(karaoke::SyllableRow(9)));
  p.responder.boxAnswers.push_back(IDYES);
  p.Command(300);
  ASSERT_EQ(p.rows(), karaoke::RowCount(kSyllables) - 1);
  EXPECT_EQ(Shown(p), (Seen{"la8la10", Syllables(11, 15), Syllables(16, 23)}));
  p.Command(CM_EDITUNDO);
  EXPECT_EQ(Shown(p), (Seen{"la8LA9la10", Syllables(11, 15), Syllables(16, 23)}));

  // Nothing plays: the lines around the chosen row again, and they follow the focus.
  view.SetSungTime(-1);
  EXPECT_EQ(Shown(p), (Seen{"la8LA9", Syllables(10, 15), Syllables(16, 23)}));
  p.win()->FocusRow(karaoke::SyllableRow(20));
  ProcessEvents();
  EXPECT_EQ(Shown(p), (Seen{Syllables(16, 20), Syllables(21, 23), Syllables(24, 31)}));
  p.win()->FocusRow(0);  // the conductor track: the song's start
  ProcessEvents();
  EXPECT_EQ(Shown(p), (Seen{"", Syllables(0, 7), "la8LA9" + Syllables(10, 15)}));

  // Hidden, and shown again after a change made meanwhile: the change is there.
  p.Command(CM_KARAOKEVIEW);
  EXPECT_FALSE(view.IsShown());
  EXPECT_FALSE(frame.MenuItemChecked(CM_KARAOKEVIEW));
  p.Retype(karaoke::SyllableRow(1), "Hel");
  p.Command(CM_KARAOKEVIEW);
  EXPECT_TRUE(view.IsShown());
  EXPECT_EQ(Shown(p), (Seen{"la0Hel", Syllables(2, 7), "la8LA9" + Syllables(10, 15)}));
}

// Lyric events break at carriage returns and line feeds; a song without lyrics, or none open,
// says so in the panel.
TEST(KaraokePanel, LyricEventsAndSongsWithout) {
  Program p;
  TKaraokeView& view = *p.win()->karaoke;
  p.Command(CM_KARAOKEVIEW);
  ASSERT_TRUE(view.IsShown());
  EXPECT_EQ(Shown(p), (Seen{"", "", "No song open"}));

  SongBuilder lyrics;
  lyrics.header(1, 1, 96);
  lyrics.track(Track()
                   .text(0, 3, "Voice")
                   .text(96, 5, "Twin")
                   .text(96, 5, "kle\r")
                   .text(96, 5, "lit")
                   .text(96, 5, "tle\n")
                   .text(96, 5, "star")
                   .endOfTrack());
  OpenSong(p, WriteSong(lyrics, "karaoke-lyrics.mid"));
  EXPECT_EQ(Shown(p), (Seen{"", "Twinkle", "little"}));
  view.SetSungTime(3 * 96);
  EXPECT_EQ(Shown(p), (Seen{"lit", "tle", "star"}));

  SongBuilder none;
  none.header(1, 1, 96);
  none.track(Track().text(0, 3, "Piano").text(0, 6, "Intro").endOfTrack());
  OpenSong(p, WriteSong(none, "karaoke-none.mid"));
  EXPECT_EQ(Shown(p), (Seen{"", "", "This song has no lyrics"}));
}

// A song whose lyrics never break (the example song: Lyric events without a carriage return) is
// one long line; on a narrow panel it shows a piece at a time, and the piece always holds the
// syllable being sung, in letters that fit the panel.
TEST(KaraokePanel, ALongLineShowsThePieceBeingSung) {
  Program p;
  p.Open((std::filesystem::path(PALIMAR_SOURCE_DIR) / "examples" / "example.mid").lexically_normal().string());
  p.frame()->Widget()->resize(400, 600);  // as narrow as the frame goes
  TKaraokeView& view = *p.win()->karaoke;
  p.Command(CM_KARAOKEVIEW);
  ProcessEvents();
  ASSERT_EQ(view.Lyrics().lines.size(), 1u);
  const KaraokeLine& line = view.Lyrics().lines[0];
  EXPECT_EQ(line.Text(), "Palimar reads the words Palimar keeps the tune one two three one two three end");
  const QWidget* panel = view.Panel().Widget();

  std::set<std::string> pieces;
  std::string sungSoFar;
  for (const KaraokeSyllable& syllable : line.syllables) {
    view.SetSungTime(syllable.time);
    const TKaraokePanel::Shown shown = view.Panel().ShownNow();
    sungSoFar += syllable.text;
    // The syllable just sung ends the sung part, which is the end of what the song sang so far.
    EXPECT_TRUE(shown.sung.size() >= syllable.text.size() &&
                sungSoFar.compare(sungSoFar.size() - shown.sung.size(), shown.sung.size(), shown.sung) == 0)
        << syllable.text << " in \"" << shown.sung << "\"";
    const std::string piece = shown.sung + shown.unsung;
    EXPECT_NE(line.Text().find(piece), std::string::npos) << piece;
    QFont font = panel->font();
    font.setPointSizeF(shown.points);
    EXPECT_LE(QFontMetricsF(font).horizontalAdvance(QString::fromUtf8(piece).trimmed()), panel->width()) << piece;
    EXPECT_GE(shown.points, 18) << piece;
    pieces.insert(piece);
  }
  // The line did not fit: more than one piece was shown, and together they are the whole line.
  EXPECT_GT(pieces.size(), 1u);
  for (size_t from = 0; from < line.Text().size();) {
    bool found = false;
    for (const std::string& piece : pieces)
      if (!piece.empty() && line.Text().compare(from, piece.size(), piece) == 0) {
        from += piece.size();
        found = true;
        break;
      }
    ASSERT_TRUE(found) << "nothing shown from " << line.Text().substr(from);
  }
}

TEST(KaraokePanel, ANewRunShowsItAsTheUserLeftIt) {
  UseSettingsInMemory();
  {
    Program first;
    EXPECT_FALSE(first.win()->karaoke->IsShown());
    first.Command(CM_KARAOKEVIEW);
  }
  {
    Program second;
    EXPECT_TRUE(second.win()->karaoke->IsShown());
    EXPECT_TRUE(second.frame()->MenuItemChecked(CM_KARAOKEVIEW));
    second.Command(CM_KARAOKEVIEW);
  }
  Program third;
  EXPECT_FALSE(third.win()->karaoke->IsShown());
  EXPECT_FALSE(third.frame()->MenuItemChecked(CM_KARAOKEVIEW));
  UseSettingsInMemory();
}
