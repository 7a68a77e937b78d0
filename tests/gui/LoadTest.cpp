// Opening songs through File > Open, as a person would: the rows, labels and track buttons that
// appear, the header values, the caption, and what a bad or missing file leaves on screen.
#include <sys/stat.h>

#include <QLineEdit>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "GuiSongs.h"

namespace {

using namespace guisongs;

std::vector<unsigned char> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// Every control of every row exists on screen.
void ExpectRowsShown(const Program& p) {
  for (int r = 0; r < p.doc().numRows; ++r) {
    SCOPED_TRACE("row " + std::to_string(r));
    const MFRow& row = p.row(r);
    ASSERT_NE(row.TypeCtl, nullptr);
    EXPECT_TRUE(row.TypeCtl->IsWindowVisible());
    if (row.Type == TRACKNUMTYPE) continue;
    ASSERT_NE(row.MBCLabel, nullptr);
    EXPECT_TRUE(row.MBCLabel->IsWindowVisible());
    if (row.Type == TIMESIGTYPE) continue;
    ASSERT_NE(row.TextEdit, nullptr);
    EXPECT_TRUE(row.TextEdit->IsWindowVisible());
  }
}

TEST(Load, RowsLabelsButtonsAndHeaderOfASong) {
  struct Case {
    const char* name;
    SongBuilder song;
    std::vector<SeenRow> rows;
    int16_t format, numTracks, cpq, lastMeasure;
  };
  const Case cases[] = {
      {"format 0: a meter at the start and a lyric on beat 3",
       SongBuilder().header(0, 1, 480).track(Track().timeSignature(0, 4, 2).text(960, 5, "Hello").endOfTrack()),
       {TrackRow(1), MeterRow("    1/ 1/   0", "Time Signature: 4/4"),
        TextRow(5, "    1/ 3/   0", "Lyric", "Hello")},
       0, 1, 480, 1},
      {"a change to 3/4 counts from its own measure",
       SongBuilder().header(1, 1, 480).track(
           Track().text(0, 3, "Waltz").timeSignature(3840, 3, 2).text(1440, 5, "la").endOfTrack()),
       {TrackRow(1), TextRow(3, "    1/ 1/   0", "Seq/Trk Name", "Waltz"),
        MeterRow("    3/ 1/   0", "Time Signature: 3/4"), TextRow(5, "    4/ 1/   0", "Lyric", "la")},
       1, 1, 480, 4},
      {"a meter inside a measure labels its own row in the new meter",
       // 6/8 at click 4320: measure 3 starts at 3840, and 480 clicks on is its third eighth.
       SongBuilder().header(1, 1, 480).track(Track().timeSignature(4320, 6, 3).text(240, 7, "x").endOfTrack()),
       {TrackRow(1), MeterRow("    3/ 3/   0", "Time Signature: 6/8"), TextRow(7, "    3/ 4/   0", "Cue Point", "x")},
       1, 1, 480, 3},
      {"6/8 with 96 clicks a quarter: a beat is an eighth of 48 clicks",
       SongBuilder().header(1, 1, 96).track(
           Track().timeSignature(0, 6, 3).text(336, 6, "B").text(5, 7, "cue").endOfTrack()),
       {TrackRow(1), MeterRow("    1/ 1/   0", "Time Signature: 6/8"), TextRow(6, "    2/ 2/   0", "Marker", "B"),
        TextRow(7, "    2/ 2/   5", "Cue Point", "cue")},
       1, 1, 96, 2},
      {"tracks are numbered in chunk order whatever their names; notes make no rows",
       SongBuilder()
           .header(1, 3, 480)
           .track(Track().text(0, 3, "Drums").noteOn(0, 9, 36, 100).noteOff(480, 9, 36, 0).endOfTrack())
           .track(Track().endOfTrack())
           .track(Track()
                      .text(0, 3, "Voice")
                      .noteOn(0, 0, 60, 90)
                      .text(1920, 6, "Chorus")
                      .noteOff(5760, 0, 60, 0)
                      .endOfTrack()),
       {TrackRow(1), TextRow(3, "    1/ 1/   0", "Seq/Trk Name", "Drums"), TrackRow(2), TrackRow(3),
        TextRow(3, "    1/ 1/   0", "Seq/Trk Name", "Voice"), TextRow(6, "    2/ 1/   0", "Marker", "Chorus")},
       // the longest track ends at click 7680, the start of measure 5
       1, 3, 480, 5},
      {"an empty text is a row with an empty string",
       SongBuilder().header(0, 1, 120).track(Track().text(0, 1, "").text(0, 2, "(c)").endOfTrack()),
       {TrackRow(1), TextRow(1, "    1/ 1/   0", "Text", ""), TextRow(2, "    1/ 1/   0", "Copyright", "(c)")},
       0, 1, 120, 1},
      {"every text type has its label",
       SongBuilder().header(0, 1, 96).track(Track()
                                                .text(0, 1, "1").text(0, 2, "2").text(0, 3, "3").text(0, 4, "4")
                                                .text(0, 5, "5").text(0, 6, "6").text(0, 7, "7").text(0, 8, "8")
                                                .text(0, 9, "9").text(0, 10, "10").text(0, 11, "11")
                                                .text(0, 12, "12").text(0, 13, "13").text(0, 14, "14")
                                                .text(0, 15, "15").endOfTrack()),
       {TrackRow(1), TextRow(1, "    1/ 1/   0", "Text", "1"), TextRow(2, "    1/ 1/   0", "Copyright", "2"),
        TextRow(3, "    1/ 1/   0", "Seq/Trk Name", "3"), TextRow(4, "    1/ 1/   0", "Instrument", "4"),
        TextRow(5, "    1/ 1/   0", "Lyric", "5"), TextRow(6, "    1/ 1/   0", "Marker", "6"),
        TextRow(7, "    1/ 1/   0", "Cue Point", "7"), TextRow(8, "    1/ 1/   0", "Type 8", "8"),
        TextRow(9, "    1/ 1/   0", "Type 9", "9"), TextRow(10, "    1/ 1/   0", "Type 10", "10"),
        TextRow(11, "    1/ 1/   0", "Type 11", "11"), TextRow(12, "    1/ 1/   0", "Type 12", "12"),
        TextRow(13, "    1/ 1/   0", "Type 13", "13"), TextRow(14, "    1/ 1/   0", "Type 14", "14"),
        TextRow(15, "    1/ 1/   0", "Type 15", "15")},
       0, 1, 96, 1},
      {"a late lyric: five-digit measure",
       SongBuilder().header(0, 1, 1).track(Track().text(4 * 12344 + 2, 5, "far").endOfTrack()),
       {TrackRow(1), TextRow(5, "12345/ 3/   0", "Lyric", "far")}, 0, 1, 1, 12345},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // The file system is case-sensitive: the path keeps its capitals.
    std::string path = dir.Write("Song" + std::to_string(n++) + ".MID", c.song);
    Program p;
    p.Open(path);
    EXPECT_TRUE(p.responder.boxes.empty()) << p.responder.LastBoxText();
    EXPECT_EQ(SeenRows(p), c.rows);
    ExpectRowsShown(p);
    EXPECT_EQ(p.doc().format, c.format);
    EXPECT_EQ(p.doc().numTracks, c.numTracks);
    EXPECT_EQ(p.doc().cpq, c.cpq);
    EXPECT_EQ(p.doc().lastMeasure, c.lastMeasure);
    EXPECT_EQ(p.doc().fileName, path);
    EXPECT_EQ(p.frame()->GetWindowText(), "Palimar: " + path);
    int tracks = 0;
    for (const SeenRow& r : c.rows) tracks += r.type == TRACKNUMTYPE;
    EXPECT_EQ(RadioButtonCount(p), tracks);
    EXPECT_EQ(static_cast<int>(p.win()->RBList.size()), tracks);
  }
}

TEST(Load, AZeroByteShowsAsASpaceAndTheStringKeepsItsLength) {
  TempDir dir;
  std::string path =
      dir.Write("zero.mid", SongBuilder().header(0, 1, 120).track(Track().meta(0, 1, {'a', 0, 'b', 0}).endOfTrack()));
  Program p;
  p.Open(path);
  ASSERT_EQ(p.doc().numRows, 2);
  auto* edit = qobject_cast<QLineEdit*>(p.row(1).TextEdit->Widget());
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), QString("a b "));
  // Left alone, the string still holds the event's own bytes, so a save writes them unchanged.
  EXPECT_EQ(p.row(1).TextEdit->GetWindowText(), std::string("a\0b\0", 4));
}

TEST(Load, TheExampleSongOpens) {
  std::string path =
      (std::filesystem::path(PALIMAR_SOURCE_DIR) / "examples" / "example.mid").lexically_normal();
  ASSERT_TRUE(std::filesystem::exists(path)) << path;
  Program p;
  p.Open(path);
  EXPECT_TRUE(p.responder.boxes.empty()) << p.responder.LastBoxText();
  EXPECT_EQ(p.doc().format, 1);
  EXPECT_EQ(p.doc().numTracks, 3);
  EXPECT_EQ(p.doc().cpq, 480);
  EXPECT_EQ(p.doc().lastMeasure, 8);
  EXPECT_EQ(RadioButtonCount(p), 3);
  std::vector<SeenRow> rows = SeenRows(p);
  ASSERT_EQ(rows.size(), 32u);
  EXPECT_EQ(rows[1], TextRow(3, "    1/ 1/   0", "Seq/Trk Name", "Palimar Example"));
  EXPECT_EQ(rows[5], TextRow(6, "    5/ 1/   0", "Marker", "Waltz"));
  EXPECT_EQ(rows[6], MeterRow("    5/ 1/   0", "Time Signature: 3/4"));
  EXPECT_EQ(rows[7], TextRow(1, "    7/ 1/   0", "Text", "Last measure: hold the note"));
  EXPECT_EQ(rows[8], TrackRow(2));
  EXPECT_EQ(rows[11], TextRow(5, "    1/ 1/   0", "Lyric", "Pa"));
  EXPECT_EQ(rows[29], TextRow(5, "    7/ 1/   0", "Lyric", "end"));
  EXPECT_EQ(rows[30], TrackRow(3));
  EXPECT_EQ(rows[31], TextRow(3, "    1/ 1/   0", "Seq/Trk Name", "Bass"));
}

TEST(Load, TheOpenDialogStartsInTheSongsFolderWithTheMidiFilter) {
  TempDir dir;
  std::string path = dir.Write("a.mid", SongBuilder().header(0, 1, 96).track(Track().text(0, 1, "x").endOfTrack()));
  Program p;
  p.Focus(p.win());
  p.Command(24332);  // cancelled
  p.Open(path);
  p.Focus(p.win());
  p.Command(24332);  // cancelled again
  ASSERT_EQ(p.responder.fileDialogs.size(), 3u);
  for (const TFileDialogRequest& r : p.responder.fileDialogs) {
    EXPECT_FALSE(r.save);
    EXPECT_EQ(r.title, "Open File");
    EXPECT_EQ(r.filterIndex, 2);
    ASSERT_EQ(r.filters.size(), 3u);
    EXPECT_EQ(r.filters[1], (std::pair<std::string, std::string>{"Midi Files (*.mid)", "*.mid;*.kar"}));
  }
  EXPECT_EQ(p.responder.fileDialogs[0].initialDir, std::filesystem::current_path().string());
  EXPECT_EQ(p.responder.fileDialogs[0].initialName, "");
  EXPECT_EQ(p.responder.fileDialogs[2].initialDir, dir.Dir().string());
  EXPECT_EQ(p.responder.fileDialogs[2].initialName, path);
  // The cancelled Open changed nothing.
  EXPECT_EQ(p.doc().fileName, path);
  EXPECT_EQ(p.doc().numRows, 2);
  EXPECT_EQ(p.frame()->GetWindowText(), "Palimar: " + path);
}

TEST(Load, ALongPathIsShortenedAtItsStartInTheCaption) {
  TempDir dir;
  std::filesystem::create_directories(dir.Path("a-rather-long-folder-name/and-another-one"));
  std::string path = dir.Write("a-rather-long-folder-name/and-another-one/final-song.mid",
                               SongBuilder().header(0, 1, 96).track(Track().endOfTrack()));
  Program p;
  p.Open(path);
  EXPECT_EQ(p.doc().fileName, path);  // the document keeps the whole path
  std::string caption = p.frame()->GetWindowText();
  EXPECT_LE(caption.size(), 50u) << caption;
  EXPECT_EQ(caption.rfind("Palimar: ...", 0), 0u) << caption;
  std::string tail = caption.substr(std::string("Palimar: ...").size());
  EXPECT_GE(tail.size(), std::string("and-another-one/final-song.mid").size());
  EXPECT_TRUE(path.ends_with(tail)) << caption;
}

TEST(Load, AFullTableShowsTwoHundredRowsAndOneWarning) {
  Track many;
  for (int i = 0; i < 5000; ++i) many.text(10, 5, "syl" + std::to_string(i));
  many.endOfTrack();
  TempDir dir;
  std::string path = dir.Write("karaoke.mid", SongBuilder()
                                                  .header(1, 2, 96)
                                                  .track(many)
                                                  // a track that starts when the table is full
                                                  .track(Track().text(0, 3, "late").endOfTrack()));
  Program p;
  p.Open(path);
  EXPECT_EQ(p.doc().numRows, 200);
  ASSERT_EQ(p.responder.boxes.size(), 1u);
  const TMessageBoxRequest& box = p.responder.boxes[0];
  EXPECT_EQ(box.text, "Too many messages");
  EXPECT_EQ(box.caption, "");
  EXPECT_EQ(box.type, static_cast<unsigned>(MB_OK | MB_ICONEXCLAMATION));
  EXPECT_EQ(box.owner, p.win());
  EXPECT_EQ(Seen(p.row(199)), TextRow(5, "    6/ 1/  70", "Lyric", "syl198"));
  // The late track got neither a row nor a button; what did not fit is remembered for saving.
  EXPECT_EQ(RadioButtonCount(p), 1);
  EXPECT_EQ(p.win()->RBList.size(), 1u);
  EXPECT_EQ(p.win()->overflowTrack, 0);
  EXPECT_EQ(p.win()->overflowText, 199);
  // Every track was read to its end: the song's length is known.
  EXPECT_EQ(p.doc().lastMeasure, 5000 * 10 / 384 + 1);

  // The next song is counted afresh: its own overflow, if any, gets its own single warning.
  p.Open(path);
  EXPECT_EQ(p.responder.boxes.size(), 2u);
  EXPECT_EQ(p.doc().numRows, 200);
  EXPECT_EQ(RadioButtonCount(p), 1);
}

TEST(Load, ATimeSignaturePastAFullTableStillSetsTheMeter) {
  // The track's row and 199 lyrics fill the table; a 2/4 in measure 3 (click 768 at 96 clicks a
  // quarter) gets no row, but the song goes on in 2/4: 1920 clicks later is 10 measures on.
  Track track;
  for (int i = 0; i < 199; ++i) track.text(0, 5, "syl");
  track.timeSignature(768, 2, 2).text(1920, 5, "late").endOfTrack();
  TempDir dir;
  std::string path = dir.Write("full.mid", SongBuilder().header(0, 1, 96).track(track));
  Program p;
  p.Open(path);
  ASSERT_EQ(p.doc().numRows, 200);
  EXPECT_EQ(p.responder.boxes.size(), 1u);
  EXPECT_EQ(p.doc().TSMap, (std::vector<TS>{{2, 4, 4}, {13, 2, 4}}));
  EXPECT_EQ(p.doc().lastMeasure, 13);  // in 4/4 all along it would be 8
}

TEST(Load, ABadOrMissingFileLeavesThePreviousSongOnScreen) {
  TempDir dir;
  std::string good = dir.Write("good.mid", SongBuilder()
                                               .header(1, 2, 480)
                                               .track(Track().text(0, 3, "One").endOfTrack())
                                               .track(Track().text(960, 5, "two").endOfTrack()));
  enum Kind { kSong, kNothing, kFolder, kPipe };
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;  // the file's, for kSong
    std::string text, caption;         // the one box shown; empty text: any text
    unsigned type;
    Kind kind = kSong;
  };
  const Case cases[] = {
      {"no such file", {}, "Unable to open file", "File Error", MB_OK | MB_ICONEXCLAMATION, kNothing},
      {"a folder", {}, "Unable to open file", "File Error", MB_OK | MB_ICONEXCLAMATION, kFolder},
      // Opened as a file, a pipe with no writer would read as an empty song, and one with a writer
      // would never end.
      {"a named pipe", {}, "Unable to open file", "File Error", MB_OK | MB_ICONEXCLAMATION, kPipe},
      {"not a MIDI file", songbuilder::textBytes("RIFF....WAVEfmt "), "expecting MThd", "MF Error", MB_OK},
      {"a track shorter than it says",
       SongBuilder().header(0, 1, 96).track(Track().text(0, 5, "cut"), 40).bytes(), "premature EOF", "MF Error",
       MB_OK},
      {"a second track cut off after its tag",
       SongBuilder().header(1, 2, 96).track(Track().text(0, 5, "ok").endOfTrack()).raw({'M', 'T', 'r', 'k'}).bytes(),
       "premature EOF", "MF Error", MB_OK},
      {"time counted in SMPTE frames", SongBuilder().header(0, 1, 0xE728).track(Track().endOfTrack()).bytes(), "",
       "MF Error", MB_OK},
      {"a division of 0", SongBuilder().header(0, 1, 0).track(Track().endOfTrack()).bytes(), "", "MF Error", MB_OK},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    p.Open(good);
    ASSERT_EQ(p.doc().numRows, 4);
    const std::vector<SeenRow> before = SeenRows(p);
    const MFRow row3 = p.row(3);
    const std::string caption = p.frame()->GetWindowText();

    std::string name = "bad" + std::to_string(n++) + ".mid";
    std::string bad = c.kind == kSong ? dir.WriteBytes(name, c.bytes) : dir.Path(name);
    if (c.kind == kFolder) std::filesystem::create_directory(bad);
    if (c.kind == kPipe) {
      ASSERT_EQ(::mkfifo(bad.c_str(), 0600), 0);
    }
    p.Open(bad);

    ASSERT_EQ(p.responder.boxes.size(), 1u);
    const TMessageBoxRequest& box = p.responder.boxes[0];
    if (!c.text.empty()) EXPECT_EQ(box.text, c.text);
    else EXPECT_FALSE(box.text.empty());
    EXPECT_EQ(box.caption, c.caption);
    EXPECT_EQ(box.type, c.type);
    // The same rows with the same controls, one set of track buttons, the old caption and name.
    EXPECT_EQ(SeenRows(p), before);
    EXPECT_EQ(p.row(3).TextEdit, row3.TextEdit);
    EXPECT_EQ(p.row(3).MBCLabel, row3.MBCLabel);
    EXPECT_TRUE(p.row(3).TextEdit->IsWindowVisible());
    EXPECT_EQ(RadioButtonCount(p), 2);
    EXPECT_EQ(p.doc().fileName, good);
    EXPECT_EQ(p.frame()->GetWindowText(), caption);
    EXPECT_EQ(p.doc().cpq, 480);
    // Saving still writes the good song, and the next Open still offers its folder and name.
    p.responder.AnswerFile(dir.Path("saved.mid"));
    p.Focus(p.win());
    p.Command(24334);
    EXPECT_EQ(p.responder.boxes.size(), 1u) << p.responder.LastBoxText();
    EXPECT_EQ(FileBytes(dir.Path("saved.mid")), FileBytes(good));
    p.Focus(p.win());
    p.Command(24332);
    EXPECT_EQ(p.responder.fileDialogs.back().initialName, good);
  }
}

TEST(Load, AnEmptyFileEmptiesTheViewAndKeepsTheHeaderValues) {
  TempDir dir;
  std::string good = dir.Write("good.mid", SongBuilder()
                                               .header(1, 1, 480)
                                               .track(Track().timeSignature(0, 3, 2).text(0, 5, "x").endOfTrack()));
  std::string empty = dir.WriteBytes("empty.mid", {});
  Program p;
  p.Open(good);
  p.Open(empty);
  EXPECT_TRUE(p.responder.boxes.empty()) << p.responder.LastBoxText();
  EXPECT_EQ(p.doc().numRows, 0);
  EXPECT_EQ(RadioButtonCount(p), 0);
  EXPECT_EQ(p.doc().format, 1);
  EXPECT_EQ(p.doc().numTracks, 1);
  EXPECT_EQ(p.doc().cpq, 480);
  EXPECT_EQ(p.doc().TSMap, (std::vector<TS>{{1, 4, 4}}));
  EXPECT_EQ(p.doc().fileName, empty);
}

TEST(Load, ANewSongOpensAtItsFirstRow) {
  struct Case {
    const char* name;
    bool songBefore;  // else the welcome picture was scrolled
    long scrolledBefore;
  };
  const Case cases[] = {
      {"a song scrolled by 10 rows", true, 10},
      {"a song scrolled by 1 row", true, 1},
      {"a song not scrolled", true, 0},
      {"the welcome picture scrolled by 5 rows", false, 5},
  };
  Track longTrack;
  for (int i = 0; i < 30; ++i) longTrack.text(96, 1, "t" + std::to_string(i));
  TempDir dir;
  std::string first = dir.Write("first.mid", SongBuilder().header(0, 1, 96).track(longTrack.endOfTrack()));
  std::string second =
      dir.Write("second.mid", SongBuilder().header(0, 1, 96).track(Track().text(0, 5, "a").text(0, 5, "b").endOfTrack()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    if (c.songBefore) p.Open(first);
    p.win()->Scroller->ScrollTo(0, c.scrolledBefore);
    ASSERT_EQ(p.win()->Scroller->YPos, c.scrolledBefore);
    p.Open(second);
    EXPECT_EQ(p.win()->Scroller->YPos, 0);
    // Every control stands in its own slot, the first track's button at the top.
    EXPECT_EQ(p.row(0).TypeCtl->GetRectInParent().top, 20);
    EXPECT_EQ(p.row(2).MBCLabel->GetRectInParent().top, 2 * ROWHEIGHT + 20);
    EXPECT_EQ(p.row(2).TextEdit->GetRectInParent().top, 2 * ROWHEIGHT + 16);
  }
}

}  // namespace
