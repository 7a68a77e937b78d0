// `palimar --list SONG`: every row the window would show, one line each, read with no window, and
// the program itself doing it in a shell with no display.
#include <QProcess>
#include <QProcessEnvironment>
#include <sstream>

#include "CommandLine.h"
#include "GuiSongs.h"
#include "Karaoke.h"
#include "ListSong.h"
#include "Lyrics.h"

namespace {

using guisongs::SongBuilder;
using guisongs::TempDir;
using guisongs::Track;

// Lets Listing hand a builder's bytes straight to ListSongBytes, with no file on disk.
std::vector<unsigned char> Bytes(const SongBuilder& song) { return song.bytes(); }

// The text that follows the file path when the reader refuses the bytes. Expected messages are
// built as the reader's own words, a newline, the path, ": " and this.
const std::string kNotAMidiSong = "not a MIDI song; Palimar opens Standard MIDI Files (.mid, .kar)";

// Appends zero bytes after the last track. With 4 zeros the program still lists the whole song and
// exits 0, but prints "This song has 4 bytes after its last track" on stderr.
std::vector<unsigned char> Padded(const SongBuilder& song, size_t zeros) {
  std::vector<unsigned char> bytes = song.bytes();
  bytes.resize(bytes.size() + zeros, 0);
  return bytes;
}

// The listing of a song in memory; fails the test when the song is refused.
std::string Listing(const SongBuilder& song) {
  // EXPECT rather than ASSERT, so a refused song fails the test yet still returns whatever was
  // written. A readable song must leave the message empty.
  std::ostringstream out;
  std::string message;
  EXPECT_TRUE(ListSongBytes(Bytes(song), out, &message)) << message;
  EXPECT_EQ(message, "");
  return out.str();
}

// std::getline drops each newline, so "Track 1\nTrack 2\n" gives two lines with no empty third
// one, and empty text gives none.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Throws when no sample has that encoding, so a misspelt encoding fails the test loudly instead of
// comparing against nothing.
const lyrics::Sample& SampleIn(const std::string& encoding) {
  for (const lyrics::Sample& s : lyrics::Samples())
    if (s.encoding == encoding) return s;
  throw std::invalid_argument(encoding);
}

// A song whose every row needs something of the listing: track rows, a change of meter, a label
// wider than its padding, a string of each escaped character and lyrics in Shift_JIS.
SongBuilder ShellSong() {
  // At 480 clicks a quarter a 4/4 measure is 1920 clicks, so the 3/4 change at 3840 starts measure
  // 3. The Shift_JIS lyric lands at 960+480+40+(21120-1480) = 21120. That is 17280 clicks past
  // 3840, or twelve 1440-click 3/4 measures, which gives 15/1/0; the next two lyrics, 480 apart,
  // give 15/2/0 and 15/3/0.
  return SongBuilder()
      .header(1, 2, 480)
      .track(Track().text(0, 3, "Twinkle").timeSignature(0, 4, 2).timeSignature(3840, 3, 2).endOfTrack())
      .track(Track()
                 .text(960, 5, "Twin")
                 .text(480, 5, "kle\ttab")
                 .text(40, 1, "line\r\nend\\")
                 .meta(21120 - 1480, 5, songbuilder::textBytes(lyrics::Encode("Shift_JIS", "さくら さくら")))
                 .meta(480, 5, songbuilder::textBytes(lyrics::Encode("Shift_JIS", "やよいの空は")))
                 .meta(480, 5, songbuilder::textBytes(lyrics::Encode("Shift_JIS", "見わたすかぎり")))
                 .endOfTrack());
}
// The exact listing of ShellSong. Tab, CR, LF and backslash appear as two-character escapes, and
// the Shift_JIS lyrics come out as UTF-8.
const char* const kShellListing =
    "Track 1\n"
    "1/1/0\tSeq/Trk Name\tTwinkle\n"
    "1/1/0\tTime Signature: 4/4\n"
    "3/1/0\tTime Signature: 3/4\n"
    "Track 2\n"
    "1/3/0\tLyric\tTwin\n"
    "1/4/0\tLyric\tkle\\ttab\n"
    "1/4/40\tText\tline\\r\\nend\\\\\n"
    "15/1/0\tLyric\tさくら さくら\n"
    "15/2/0\tLyric\tやよいの空は\n"
    "15/3/0\tLyric\t見わたすかぎり\n";

}  // namespace

// ---------------------------------------------------------------- the lines

TEST(ListSong, EachKindOfRowIsOneLineAsTheWindowLabelsIt) {
  struct Case {
    const char* name;
    SongBuilder song;
    std::string expected;
  };
  // Worked positions at 480 clicks a quarter: 6/8 follows 3/4 at 3840+2880 = 6720, two 1440-click
  // measures on, so measure 5, and dd=3 prints as 8. In the last case, 2/4 at 120 clicks makes
  // 240-click measures, so "three" at 120+480+61 = 661 prints as 3/2/61.
  const Case cases[] = {
      {"a track row for every track chunk, empty ones too",
       SongBuilder().header(1, 3, 480).track(Track().endOfTrack()).track(Track().endOfTrack()).track(
           Track().endOfTrack()),
       "Track 1\nTrack 2\nTrack 3\n"},
      {"time signatures at the measure they start, with the note value as 2 to the power dd",
       SongBuilder().header(0, 1, 480).track(
           Track().timeSignature(0, 4, 2).timeSignature(3840, 3, 2).timeSignature(2880, 6, 3).endOfTrack()),
       "Track 1\n1/1/0\tTime Signature: 4/4\n3/1/0\tTime Signature: 3/4\n5/1/0\tTime Signature: 6/8\n"},
      {"every text type by the name the window gives it",
       SongBuilder().header(0, 1, 480).track(Track()
                                                 .text(0, 1, "Intro")
                                                 .text(0, 2, "(c) 1999")
                                                 .text(480, 3, "Melody")
                                                 .text(0, 4, "Piano")
                                                 .text(240, 5, "la")
                                                 .text(1200, 6, "Verse")
                                                 .text(19200, 7, "Cue")
                                                 .text(0, 8, "eight")
                                                 .text(0, 15, "fifteen")
                                                 .endOfTrack()),
       "Track 1\n"
       "1/1/0\tText\tIntro\n"
       "1/1/0\tCopyright\t(c) 1999\n"
       "1/2/0\tSeq/Trk Name\tMelody\n"
       "1/2/0\tInstrument\tPiano\n"
       "1/2/240\tLyric\tla\n"
       "2/1/0\tMarker\tVerse\n"
       "12/1/0\tCue Point\tCue\n"
       "12/1/0\tType 8\teight\n"
       "12/1/0\tType 15\tfifteen\n"},
      {"tab, newline, carriage return and backslash are written as escapes; an empty string ends in a tab",
       SongBuilder().header(0, 1, 96).track(Track()
                                                .text(0, 5, "a\tb")
                                                .text(0, 5, "two\nlines\r\n")
                                                .text(0, 1, "C:\\songs\\x.mid")
                                                .text(0, 1, "\\n is no newline")
                                                .text(0, 1, "")
                                                .endOfTrack()),
       "Track 1\n"
       "1/1/0\tLyric\ta\\tb\n"
       "1/1/0\tLyric\ttwo\\nlines\\r\\n\n"
       "1/1/0\tText\tC:\\\\songs\\\\x.mid\n"
       "1/1/0\tText\t\\\\n is no newline\n"
       "1/1/0\tText\t\n"},
      {"rows in file order, each track's under its own track row, positions from the shared meter",
       SongBuilder()
           .header(1, 3, 120)
           .track(Track().timeSignature(0, 2, 2).text(0, 6, "A").text(480, 6, "B").endOfTrack())
           .track(Track().endOfTrack())
           .track(Track().text(120, 5, "one").text(480, 5, "two").text(61, 5, "three").endOfTrack()),
       "Track 1\n1/1/0\tTime Signature: 2/4\n1/1/0\tMarker\tA\n3/1/0\tMarker\tB\n"
       "Track 2\n"
       "Track 3\n1/2/0\tLyric\tone\n3/2/0\tLyric\ttwo\n3/2/61\tLyric\tthree\n"},
  };
  // Each case builds its own song in memory, and the trace names which case a failure belongs to.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Listing(c.song), c.expected);
  }
}

TEST(ListSong, StringsAreTheirCharactersInUtf8ReadInTheDetectedEncoding) {
  for (const char* encoding : {"Shift_JIS", "windows-1252"}) {
    const lyrics::Sample& sample = SampleIn(encoding);
    SCOPED_TRACE(sample.name);
    // legacy holds the sample's lines as bytes in that encoding, while sample.lines holds the
    // UTF-8 the listing must print.
    const std::vector<std::string> legacy = lyrics::Lines(sample);
    ASSERT_NE(legacy[0], sample.lines[0]);  // the file holds other bytes than the listing prints
    Track words;                            // a line a measure
    // The first line goes at 0 and each later one 384 clicks on. With 96 clicks a quarter and no
    // time signature, line i is read at measure i+1, beat 1.
    for (const std::string& line : legacy) words.meta(words.body().empty() ? 0 : 384, 5, songbuilder::textBytes(line));
    words.endOfTrack();
    // One more line than the sample has, for the "Track 1" row.
    const std::vector<std::string> got = SplitLines(Listing(SongBuilder().header(0, 1, 96).track(words)));
    ASSERT_EQ(got.size(), sample.lines.size() + 1);
    EXPECT_EQ(got[0], "Track 1");
    for (size_t i = 0; i < sample.lines.size(); ++i)
      EXPECT_EQ(got[i + 1], std::to_string(i + 1) + "/1/0\tLyric\t" + sample.lines[i]);
  }
}

// A karaoke song lists one line per syllable, far past a window's height, each at its own time
// ("/" and "\" mark lines and pages in karaoke: the backslash is escaped like any other).
TEST(ListSong, AKaraokeSongListsEverySyllable) {
  constexpr int kSyllables = 1000;
  // The row count comes from the karaoke helper, so the listing has every row the window would
  // have, not only what fits on screen.
  const std::vector<std::string> lines = SplitLines(Listing(karaoke::Song(kSyllables)));
  ASSERT_EQ(lines.size(), static_cast<size_t>(karaoke::RowCount(kSyllables)));
  EXPECT_EQ(lines[karaoke::kWordsTrackRow], "Track 2");
  EXPECT_EQ(lines[karaoke::kWordsTrackRow + 2], "1/1/0\tText\t@KMIDI KARAOKE FILE");
  for (int n = 0; n < kSyllables; ++n) {
    // An eighth note apart in 4/4 from measure 2: four measures hold 32 syllables.
    const int eighth = n;
    // Syllable n is an eighth note after syllable n-1, starting at measure 2. Eight fit a measure,
    // two a beat, and the second of a pair sits at click 240. For example, n=13 gives measure 3,
    // beat 1+5/2 = 3, click 240: "3/3/240".
    const std::string where = std::to_string(2 + eighth / 8) + "/" + std::to_string(1 + (eighth % 8) / 2) + "/" +
                              std::to_string(eighth % 2 * 240);
    std::string text = "la" + std::to_string(n);
    // Every 32nd syllable starts with one backslash in the song, which the listing writes doubled.
    // Other multiples of 8 start with "/", which needs no escape.
    if (n % 32 == 0) text = "\\\\" + text;
    else if (n % 8 == 0) text = "/" + text;
    ASSERT_EQ(lines[karaoke::SyllableRow(n)], where + "\tText\t" + text) << "syllable " << n;
  }
  // The last row belongs to the track after the words, whose name sits at the song's start.
  EXPECT_EQ(lines.back(), "1/1/0\tSeq/Trk Name\tMelody");
}

// The listing is the window read off: the same song opened in the program shows these labels.
TEST(ListSong, LinesAreWhatTheWindowShowsOfEachRow) {
  TempDir dir;
  const std::string path = dir.Write("shell.mid", ShellSong());
  std::ostringstream out;
  std::string message;
  // Lists from a file path, which goes through the same reading as Open.
  ASSERT_TRUE(ListSong(path, out, &message)) << message;
  const std::vector<std::string> lines = SplitLines(out.str());

  Program p;
  p.Open(path);
  ASSERT_EQ(p.doc().fileName, path);
  // One listing line per window row, track rows included.
  ASSERT_EQ(lines.size(), static_cast<size_t>(p.rows()));
  // The window pads its Measure/Beat/Click label with spaces; the listing writes the bare numbers.
  auto unpadded = [](std::string s) {
    std::erase(s, ' ');
    return s;
  };
  for (int r = 0; r < p.rows(); ++r) {
    SCOPED_TRACE(r);
    std::string seen;
    if (p.row(r).Type == TRACKNUMTYPE) {
      ASSERT_NE(p.trackButton(r), nullptr);
      seen = p.trackButton(r)->GetWindowText();
    } else {
      ASSERT_NE(p.mbcLabel(r), nullptr);
      ASSERT_NE(p.typeCtl(r), nullptr);
      seen = unpadded(p.mbcLabel(r)->GetWindowText()) + "\t" + p.typeCtl(r)->GetWindowText();
      // Only rows with an edit control add a third field, so time signature rows stay at two, as
      // in the listing. The edit's text is escaped the way the listing escapes it.
      if (TStrEdit* e = p.edit(r)) seen += "\t" + EscapeListText(e->GetWindowText());
    }
    EXPECT_EQ(lines[static_cast<size_t>(r)], seen);
  }
  // Checks the whole text too, so the constant used by other tests matches what the window shows.
  EXPECT_EQ(out.str(), kShellListing);
}

TEST(ListSong, ASongThatCannotBeReadListsNothingAndSaysWhatOpenWouldSay) {
  TempDir dir;
  std::string notASongMessage;
  {
    SongDocument doc;
    const std::string text = "not a song\n";
    // Captures the reader's own refusal for these bytes, so the expected message follows the
    // reader instead of repeating its words.
    ASSERT_FALSE(ReadSong(std::vector<unsigned char>(text.begin(), text.end()), doc, &notASongMessage));
    ASSERT_FALSE(notASongMessage.empty());
  }
  struct Case {
    const char* name;
    std::string path;
    std::string message;
  };
  // An empty expected message means any non-empty message will do. The short track's refusal
  // wording is not fixed here.
  const Case cases[] = {
      {"missing", dir.Path("missing.mid"), "Unable to open file"},
      {"a folder", dir.Dir().string(), "Unable to open file"},
      {"an empty path", "", "Unable to open file"},
      // Both lines of Open's box: the reader's words, then the file and what they mean.
      {"not a song", dir.WriteBytes("notes.txt", {'n', 'o', 't', ' ', 'a', ' ', 's', 'o', 'n', 'g', '\n'}),
       notASongMessage + "\n" + dir.Path("notes.txt") + ": " + kNotAMidiSong},
      {"timed in SMPTE frames",
       dir.Write("smpte.mid", SongBuilder().header(0, 1, 0xE728).track(Track().text(0, 5, "la").endOfTrack())),
       "This song counts time in SMPTE frames, not in clicks per quarter note: it cannot be edited"},
      {"cut short in its track",
       dir.Write("short.mid", SongBuilder().header(0, 1, 96).track(Track().text(0, 5, "la").endOfTrack(), 40)),
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream out;
    std::string message;
    // Every case fails and writes nothing to the listing stream.
    EXPECT_FALSE(ListSong(c.path, out, &message));
    if (c.message.empty()) EXPECT_FALSE(message.empty());
    else EXPECT_EQ(message, c.message);
    EXPECT_EQ(out.str(), "");
  }
}

// ---------------------------------------------------------------- the command line

TEST(ListCommandLine, ListTakesOneSongAndNothingElse) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool list;
    std::string listSong;
    int exitCode;
    std::string errors;
  };
  const std::string latin1 = "chanson \xe9t\xe9.mid";  // a name from before UTF-8, not valid UTF-8
  // No case ever opens a window, and --list never fills in the song to open. Errors name the
  // program and point to --help.
  const Case cases[] = {
      {"a song", {"palimar", "--list", "songs/tune.mid"}, true, "songs/tune.mid", 0, ""},
      {"with =", {"palimar", "--list=/music/tune.kar"}, true, "/music/tune.kar", 0, ""},
      {"a song named like an option", {"palimar", "--list", "-x.mid"}, true, "-x.mid", 0, ""},
      {"a name in Latin-1 stays those bytes", {"palimar", "--list", latin1}, true, latin1, 0, ""},
      {"no song", {"palimar", "--list"}, false, "", 1,
       "palimar: Missing value after '--list'.\nTry 'palimar --help' for more information.\n"},
      {"and a song to open", {"palimar", "--list", "a.mid", "b.mid"}, false, "", 1,
       "palimar: Palimar lists one song at a time.\nTry 'palimar --help' for more information.\n"},
      {"twice", {"palimar", "--list", "a.mid", "--list", "b.mid"}, false, "", 1,
       "palimar: Palimar lists one song at a time.\nTry 'palimar --help' for more information.\n"},
  };
  // The same checks run for good and bad arguments; only list, listSong, exitCode and errors
  // change.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TCommandLine r = ParseCommandLine(c.args);
    EXPECT_FALSE(r.run);  // never a window
    EXPECT_EQ(r.list, c.list);
    EXPECT_EQ(r.listSong, c.listSong);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.errors, c.errors);
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(r.song, "");
  }

  // Help and version still answer first, and help offers the listing.
  const TCommandLine help = ParseCommandLine({"palimar", "--list", "a.mid", "--help"});
  EXPECT_FALSE(help.list);
  EXPECT_NE(help.output.find("Usage: palimar [options] [song]"), std::string::npos);
  EXPECT_NE(help.output.find("--list <song>"), std::string::npos);
  EXPECT_TRUE(ParseCommandLine({"palimar", "--version"}).output.starts_with("Palimar "));
  EXPECT_FALSE(ParseCommandLine({"palimar", "tune.mid"}).list);

  // The Latin-1 name reaches the file.
  TempDir dir;
  // The file is written under the Latin-1 name, and the parsed listSong must reach that same file
  // unchanged.
  const std::string path = dir.Write(latin1, ShellSong());
  const TCommandLine r = ParseCommandLine({"palimar", "--list", path});
  std::ostringstream out;
  std::string message;
  EXPECT_TRUE(ListSong(r.listSong, out, &message)) << message;
  EXPECT_EQ(out.str(), kShellListing);
}

// The program itself, as a shell runs it: no display, no platform chosen.
TEST(ListCommandLine, TheProgramListsWithNoDisplayAndFailsWithTheMessage) {
  TempDir dir;
  const std::vector<unsigned char> notASong = {'h', 'e', 'l', 'l', 'o', '\n'};
  std::string notASongMessage;
  {
    SongDocument doc;
    // The same reader refusal as in the process, for the bytes written to notes.txt.
    ASSERT_FALSE(ReadSong(notASong, doc, &notASongMessage));
  }
  struct Case {
    const char* name;
    std::string song;
    int exitCode;
    std::string out, err;
  };
  const Case cases[] = {
      {"a song", dir.Write("shell.mid", ShellSong()), 0, kShellListing, ""},
      {"a karaoke song", dir.Write("big.kar", karaoke::Song(400)), 0, Listing(karaoke::Song(400)), ""},
      {"a missing song", dir.Path("missing.mid"), 1, "", "Unable to open file\n"},
      {"a folder", dir.Dir().string(), 1, "", "Unable to open file\n"},
      {"not a song", dir.WriteBytes("notes.txt", notASong), 1, "",
       notASongMessage + "\n" + dir.Path("notes.txt") + ": " + kNotAMidiSong + "\n"},
      // Open would show the song with a notice: the listing is the song's, the notice goes aside.
      {"a song with bytes after its last track", dir.WriteBytes("padded.mid", Padded(ShellSong(), 4)), 0,
       kShellListing, "This song has 4 bytes after its last track. Palimar keeps them.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QProcess proc;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With every display variable removed, the program must list without connecting to any
    // windowing platform.
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    proc.setProcessEnvironment(env);
    proc.start(PALIMAR_PROGRAM, {"--list", QString::fromStdString(c.song)});
    // Waits up to 20 seconds, so a program that hangs fails this case instead of stalling the run.
    ASSERT_TRUE(proc.waitForFinished(20000));
    EXPECT_EQ(proc.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(proc.exitCode(), c.exitCode);
    EXPECT_EQ(proc.readAllStandardOutput().toStdString(), c.out);
    // Messages reach stderr with a trailing newline, while the listing alone goes to stdout.
    EXPECT_EQ(proc.readAllStandardError().toStdString(), c.err);
  }
}
