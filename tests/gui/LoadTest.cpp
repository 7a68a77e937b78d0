// Opening songs through File > Open, as a person would: the rows, labels and track buttons that
// appear, the header values, the caption, and what a bad or missing file leaves on screen.
#include <sys/stat.h>

#include <QLineEdit>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "GuiSongs.h"
#include "Karaoke.h"

namespace {

using namespace guisongs;

// Reads the whole file as raw bytes through an istreambuf_iterator range, so zero bytes and any
// other values come back unchanged; a file that cannot be opened yields an empty vector.
std::vector<unsigned char> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// Every row in sight has the controls of its kind on screen, and no row above the view has any.
void ExpectRowsShown(const Program& p) {
  // The view's first row is the scroller's YPos, and it shows up to RowsInView rows from there.
  const TMyWindow* w = p.win();
  const int first = static_cast<int>(w->Scroller->YPos);
  // Clipped to the row count, so a short song near the bottom checks no rows past its end.
  const int last = std::min(p.rows(), first + w->RowsInView());
  // Rows scrolled past must have released their controls, which is what a null type control shows.
  for (int r = 0; r < first; ++r) EXPECT_EQ(w->TypeControlOf(r), nullptr) << "row " << r << " is above the view";
  for (int r = first; r < last; ++r) {
    SCOPED_TRACE("row " + std::to_string(r));
    const MFRow& row = p.row(r);
    const TControl* type = w->TypeControlOf(r);
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->IsWindowVisible());
    // A track row gets a track button and nothing else, a meter row gets a position label but no
    // edit, and a text row gets both a label and an edit; these three checks hold all three kinds
    // at once.
    EXPECT_EQ(w->TrackButtonOf(r) != nullptr, row.Type == TRACKNUMTYPE);
    EXPECT_EQ(w->PositionLabelOf(r) != nullptr, row.Type != TRACKNUMTYPE);
    EXPECT_EQ(w->EditOf(r) != nullptr, row.Type != TRACKNUMTYPE && row.Type != TIMESIGTYPE);
    if (const TStatic* l = w->PositionLabelOf(r)) {
      EXPECT_TRUE(l->IsWindowVisible());
    }
    if (const TStrEdit* e = w->EditOf(r)) {
      EXPECT_TRUE(e->IsWindowVisible());
    }
  }
}

// The track buttons a person sees: one for each track row in sight, each titled for its track.
int VisibleTrackButtons(const Program& p) {
  // Counts every visible radio-button child of the window, whatever row it belongs to, so a
  // leftover button from an earlier song would raise the count.
  int n = 0;
  for (TWindow* c : p.win()->Children())
    if (dynamic_cast<TRadioButton*>(c) && c->IsWindowVisible()) ++n;
  return n;
}
// Same window onto the rows as in ExpectRowsShown, counting only track rows, so the two counts can
// be compared.
int TrackRowsInSight(const Program& p) {
  const int first = static_cast<int>(p.win()->Scroller->YPos);
  int n = 0;
  // The bool comparison adds 1 for each track row and 0 for any other.
  for (int r = first; r < std::min(p.rows(), first + p.win()->RowsInView()); ++r) n += p.row(r).Type == TRACKNUMTYPE;
  return n;
}

// Each case builds a song in memory, opens it, and checks the rows as read off the screen against
// the header fields the document reports.
TEST(Load, RowsLabelsButtonsAndHeaderOfASong) {
  struct Case {
    const char* name;
    SongBuilder song;
    std::vector<SeenRow> rows;
    int16_t format, numTracks, cpq, lastMeasure;
  };
  // Positions read measure/beat/click counted from 1/1/0. In the first case, 4/4 at 480 clicks a
  // quarter makes a measure 1920 clicks, so a lyric at 960 falls on beat 3. In the waltz, 3/4
  // starts at 3840, measure 3, and the lyric 1440 clicks later is one whole 3/4 measure on, so it
  // falls in measure 4. With 1 click a quarter, 4*12344+2 clicks is 12344 whole measures plus two
  // beats: 12345/3/0.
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
  // Numbers the files so each case writes a fresh name.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // The file system is case-sensitive: the path keeps its capitals.
    std::string path = dir.Write("Song" + std::to_string(n++) + ".MID", c.song);
    // A new Program for each case, so no state carries over from the previous song.
    Program p;
    p.Open(path);
    // The streamed box text shows up in the failure message if any box was raised.
    EXPECT_TRUE(p.responder.boxes.empty()) << p.responder.LastBoxText();
    EXPECT_EQ(SeenRows(p), c.rows);
    ExpectRowsShown(p);
    EXPECT_EQ(p.doc().format, c.format);
    EXPECT_EQ(p.doc().numTracks, c.numTracks);
    EXPECT_EQ(p.doc().cpq, c.cpq);
    EXPECT_EQ(p.doc().lastMeasure, c.lastMeasure);
    EXPECT_EQ(p.doc().fileName, path);
    // The caption is the program name followed by the full path, since these paths are short
    // enough to fit.
    EXPECT_EQ(p.frame()->GetWindowText(), "Palimar: " + path);
    // One button for each track row in sight, titled as its row, and no other.
    EXPECT_EQ(VisibleTrackButtons(p), TrackRowsInSight(p));
    // Covers every track row, including those out of sight, and compares each button title with
    // the kind column the case expects for that row.
    for (int r = 0; r < p.rows(); ++r)
      if (p.row(r).Type == TRACKNUMTYPE) {
        SCOPED_TRACE("track row " + std::to_string(r));
        ASSERT_NE(p.trackButton(r), nullptr);
        EXPECT_EQ(p.trackButton(r)->GetWindowText(), c.rows[static_cast<size_t>(r)].kind);
      }
  }
}

// The text meta event here holds two zero bytes between its letters.
TEST(Load, AZeroByteShowsAsAMarkAndTheStringKeepsItsLength) {
  TempDir dir;
  std::string path =
      dir.Write("zero.mid", SongBuilder().header(0, 1, 120).track(Track().meta(0, 1, {'a', 0, 'b', 0}).endOfTrack()));
  Program p;
  p.Open(path);
  // One track row plus the one text row.
  ASSERT_EQ(p.rows(), 2);
  ASSERT_NE(p.edit(1), nullptr);
  // qobject_cast gives null unless the edit's widget is really a QLineEdit, which the next
  // assertion guards.
  auto* edit = qobject_cast<QLineEdit*>(p.edit(1)->Widget());
  ASSERT_NE(edit, nullptr);
  // Each zero byte is shown as U+2205, so the shown string keeps four characters.
  EXPECT_EQ(edit->text(), QString::fromUtf8("a\u2205b\u2205"));
  // Left alone, the string still holds the event's own bytes, so a save writes them unchanged.
  EXPECT_EQ(p.row(1).text.bytes, std::string("a\0b\0", 4));
  EXPECT_EQ(p.bytes(1), std::string("a\0b\0", 4));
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
  std::vector<SeenRow> rows = SeenRows(p);
  // The indexes checked below rely on this exact count of 32 rows.
  ASSERT_EQ(rows.size(), 32u);
  EXPECT_EQ(rows[1], TextRow(3, "    1/ 1/   0", "Seq/Trk Name", "Palimar Example"));
  EXPECT_EQ(rows[5], TextRow(6, "    5/ 1/   0", "Marker", "Waltz"));
  EXPECT_EQ(rows[6], MeterRow("    5/ 1/   0", "Time Signature: 3/4"));
  EXPECT_EQ(rows[7], TextRow(1, "    7/ 1/   0", "Text", "Last measure: hold the note"));
  // Track 2 starts at row 8, so track 1's rows are 0 to 7.
  EXPECT_EQ(rows[8], TrackRow(2));
  EXPECT_EQ(rows[11], TextRow(5, "    1/ 1/   0", "Lyric", "Pa"));
  EXPECT_EQ(rows[29], TextRow(5, "    7/ 1/   0", "Lyric", "end"));
  // Track 3 holds only its name row, the last row of the song.
  EXPECT_EQ(rows[30], TrackRow(3));
  EXPECT_EQ(rows[31], TextRow(3, "    1/ 1/   0", "Seq/Trk Name", "Bass"));
}

TEST(Load, TheOpenDialogStartsInTheSongsFolderWithTheMidiFilter) {
  TempDir dir;
  std::string path = dir.Write("a.mid", SongBuilder().header(0, 1, 96).track(Track().text(0, 1, "x").endOfTrack()));
  Program p;
  // Commands go to the focused window, so focus is set before each one.
  p.Focus(p.win());
  p.Command(24332);  // cancelled
  p.Open(path);
  p.Focus(p.win());
  p.Command(24332);  // cancelled again
  // Two commands and the Open each leave one request with the responder, all three for opening,
  // never saving.
  ASSERT_EQ(p.responder.fileDialogs.size(), 3u);
  for (const TFileDialogRequest& r : p.responder.fileDialogs) {
    EXPECT_FALSE(r.save);
    EXPECT_EQ(r.title, "Open File");
    EXPECT_EQ(r.filterIndex, 2);
    ASSERT_EQ(r.filters.size(), 3u);
    EXPECT_EQ(r.filters[1], (std::pair<std::string, std::string>{"Midi Files (*.mid)", "*.mid;*.midi;*.kar"}));
  }
  // Before any song is open the dialog starts in the working folder with no name filled in.
  EXPECT_EQ(p.responder.fileDialogs[0].initialDir, std::filesystem::current_path().string());
  EXPECT_EQ(p.responder.fileDialogs[0].initialName, "");
  // After a song is open it starts in that song's folder and offers the song's full path as the
  // name.
  EXPECT_EQ(p.responder.fileDialogs[2].initialDir, dir.Dir().string());
  EXPECT_EQ(p.responder.fileDialogs[2].initialName, path);
  // The cancelled Open changed nothing.
  EXPECT_EQ(p.doc().fileName, path);
  EXPECT_EQ(p.rows(), 2);
  EXPECT_EQ(p.frame()->GetWindowText(), "Palimar: " + path);
}

TEST(Load, ALongPathIsShortenedAtItsStartInTheCaption) {
  TempDir dir;
  // Two long folder names make the full path too long for a 50-character caption.
  std::filesystem::create_directories(dir.Path("a-rather-long-folder-name/and-another-one"));
  std::string path = dir.Write("a-rather-long-folder-name/and-another-one/final-song.mid",
                               SongBuilder().header(0, 1, 96).track(Track().endOfTrack()));
  Program p;
  p.Open(path);
  EXPECT_EQ(p.doc().fileName, path);  // the document keeps the whole path
  std::string caption = p.frame()->GetWindowText();
  EXPECT_LE(caption.size(), 50u) << caption;
  // rfind with a start position of 0 only matches at the front, so this checks that the caption
  // begins with the prefix and the ellipsis.
  EXPECT_EQ(caption.rfind("Palimar: ...", 0), 0u) << caption;
  std::string tail = caption.substr(std::string("Palimar: ...").size());
  EXPECT_GE(tail.size(), std::string("and-another-one/final-song.mid").size());
  EXPECT_TRUE(path.ends_with(tail)) << caption;
}

TEST(Load, ThousandsOfStringsAllGetRowsAndNoWarning) {
  // However many strings a song has, every one of every track has its row, in reach of the user,
  // and opening it asks nothing: a karaoke song is no error.
  Track many;
  // Every lyric comes 10 clicks after the previous one, so lyric i lies at click 10*(i+1).
  for (int i = 0; i < 5000; ++i) many.text(10, 5, "syl" + std::to_string(i));
  many.endOfTrack();
  TempDir dir;
  std::string path = dir.Write("karaoke.mid", SongBuilder()
                                                  .header(1, 2, 96)
                                                  .track(many)
                                                  // a track after the first 200 rows
                                                  .track(Track().text(0, 3, "late").endOfTrack()));
  Program p;
  p.Open(path);
  EXPECT_TRUE(p.responder.boxes.empty()) << p.responder.LastBoxText();
  // 5003 rows: track 1's row, its 5000 lyrics, then track 2's row and its name row; the
  // end-of-track events make no rows.
  ASSERT_EQ(p.rows(), 5003);
  for (int i = 0; i < 5000; ++i) {
    ASSERT_EQ(p.row(1 + i).Type, 5) << "syl" << i;
    ASSERT_EQ(p.shown(1 + i), "syl" + std::to_string(i));
    // For example, i = 0 gives click 10 and i = 4999 gives click 50000.
    ASSERT_EQ(p.row(1 + i).Time, 10u * static_cast<uint32_t>(i + 1));
  }
  // Rows read off their controls, scrolled to as a person would; 96 clicks a quarter, 384 a measure.
  EXPECT_EQ(Seen(p, 199), TextRow(5, "    6/ 1/  70", "Lyric", "syl198"));
  ASSERT_NE(p.edit(200), nullptr);
  // syl199 lies at click 2000 = 5*384 + 80, so it reads 6/1/80, one row past the first 200.
  EXPECT_EQ(Seen(p, 200), TextRow(5, "    6/ 1/  80", "Lyric", "syl199"));
  ASSERT_NE(p.edit(5000), nullptr);
  EXPECT_EQ(p.edit(5000)->GetWindowText(), "syl4999");
  // syl4999 lies at click 50000 = 130*384 + 80, so it reads 131/1/80.
  EXPECT_EQ(p.mbcLabel(5000)->GetWindowText(), "  131/ 1/  80");
  EXPECT_EQ(Seen(p, 5000), TextRow(5, "  131/ 1/  80", "Lyric", "syl4999"));
  ASSERT_NE(p.trackButton(5001), nullptr);
  EXPECT_EQ(Seen(p, 5001), TrackRow(2));
  EXPECT_EQ(p.trackButton(5001)->GetWindowText(), "Track 2");
  ASSERT_NE(p.edit(5002), nullptr);
  EXPECT_EQ(Seen(p, 5002), TextRow(3, "    1/ 1/   0", "Seq/Trk Name", "late"));
  // 50000/384 is 130 in integer division, plus one for counting measures from 1, which gives 131.
  EXPECT_EQ(p.doc().lastMeasure, 5000 * 10 / 384 + 1);
  // The view scrolls no further than the last row at the bottom of the window.
  EXPECT_EQ(p.win()->Scroller->YRange, 5003 - p.win()->RowsInView());

  // Opened again, from wherever the view was: every row again, no box, from the first row.
  p.Open(path);
  EXPECT_TRUE(p.responder.boxes.empty()) << p.responder.LastBoxText();
  EXPECT_EQ(p.rows(), 5003);
  EXPECT_EQ(p.win()->Scroller->YPos, 0);
  // Back at the top, only track 1's button is in sight; track 2's row is thousands of rows down.
  EXPECT_EQ(VisibleTrackButtons(p), 1);
}

TEST(Load, KaraokeSongsShowEverySyllableInOrder) {
  struct Case {
    const char* name;
    int syllables;
  };
  // Both counts reach past row 200, and the larger one reaches far past it.
  const Case cases[] = {{"300 syllables", 300}, {"1,200 syllables", 1200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // The .kar extension opens like a .mid file.
    std::string path = dir.Write("song.kar", karaoke::Song(c.syllables));
    Program p;
    p.Open(path);
    EXPECT_TRUE(p.responder.boxes.empty()) << p.responder.LastBoxText();

    // Every row, in the order of the song: 480 clicks a quarter in 4/4, a syllable an eighth apart
    // from measure 2 on, so syllable n stands in measure 2 + n / 8.
    std::vector<SeenRow> expected = {TrackRow(1), TextRow(3, "    1/ 1/   0", "Seq/Trk Name", "Karaoke Song"),
                                     MeterRow("    1/ 1/   0", "Time Signature: 4/4"), TrackRow(2),
                                     TextRow(3, "    1/ 1/   0", "Seq/Trk Name", "Words")};
    for (const char* header : {"@KMIDI KARAOKE FILE", "@V0100", "@TKaraoke Song", "@TTest Singer"})
      expected.push_back(TextRow(1, "    1/ 1/   0", "Text", header));
    for (int n = 0; n < c.syllables; ++n) {
      char mbc[32];
      // An eighth is 240 clicks at 480 a quarter, so two syllables share a beat. For example, n =
      // 13 gives measure 2 + 1 = 3, beat 1 + 5/2 = 3, click 240: "    3/ 3/ 240".
      std::snprintf(mbc, sizeof mbc, "%5d/%2d/%4d", 2 + n / 8, 1 + n % 8 / 2, n % 2 * 240);
      expected.push_back(TextRow(1, mbc, "Text", karaoke::Syllable(n)));
    }
    expected.push_back(TrackRow(3));
    expected.push_back(TextRow(3, "    1/ 1/   0", "Seq/Trk Name", "Melody"));
    // Cross-checks the row list built here against the row count the song builder itself reports,
    // so the two cannot drift apart unnoticed.
    ASSERT_EQ(static_cast<int>(expected.size()), karaoke::RowCount(c.syllables));
    EXPECT_EQ(SeenRows(p), expected);
    for (int n = 0; n < c.syllables; ++n)
      ASSERT_EQ(p.row(karaoke::SyllableRow(n)).Time, karaoke::SyllableTime(n)) << "syllable " << n;

    // The last syllable, far past row 200, as a person reads it once scrolled there.
    const int last = karaoke::SyllableRow(c.syllables - 1);
    // Guards the premise of the checks below, that the last syllable lies beyond row 200.
    ASSERT_GT(last, 200);
    ASSERT_NE(p.edit(last), nullptr);
    EXPECT_EQ(p.edit(last)->GetWindowText(), karaoke::Syllable(c.syllables - 1));
    EXPECT_TRUE(p.edit(last)->IsWindowVisible());
    EXPECT_EQ(p.mbcLabel(last)->GetWindowText(), expected[static_cast<size_t>(last)].mbc);
    EXPECT_EQ(p.typeCtl(last)->GetWindowText(), "Text");
    ExpectRowsShown(p);
    // The rows around row 200, read off their own controls.
    for (int r : {199, 200, 201}) {
      SCOPED_TRACE("row " + std::to_string(r));
      ASSERT_NE(p.edit(r), nullptr);
      EXPECT_EQ(p.edit(r)->GetWindowText(), expected[static_cast<size_t>(r)].text);
      EXPECT_EQ(p.mbcLabel(r)->GetWindowText(), expected[static_cast<size_t>(r)].mbc);
    }
    // The melody track's button, the last track row.
    ASSERT_NE(p.trackButton(last + 1), nullptr);
    EXPECT_EQ(p.trackButton(last + 1)->GetWindowText(), "Track 3");
  }
}

TEST(Load, ATimeSignatureAfterTwoHundredRowsHasItsRow) {
  // 199 lyrics, then a 2/4 in measure 3 (click 768 at 96 clicks a quarter) as the 201st row: it has
  // its row and label, and the song goes on in 2/4: 1920 clicks later is 10 measures on.
  Track track;
  // All 199 lyrics lie at click 0, so with the track row they fill rows 0 to 199.
  for (int i = 0; i < 199; ++i) track.text(0, 5, "syl");
  // Click 768 at 384 clicks a measure of 4/4 is exactly measure 3. A 2/4 measure is 192 clicks, so
  // 1920 more clicks is 10 measures on, which gives measure 13.
  track.timeSignature(768, 2, 2).text(1920, 5, "late").endOfTrack();
  TempDir dir;
  std::string path = dir.Write("full.mid", SongBuilder().header(0, 1, 96).track(track));
  Program p;
  p.Open(path);
  EXPECT_TRUE(p.responder.boxes.empty()) << p.responder.LastBoxText();
  ASSERT_EQ(p.rows(), 202);
  EXPECT_EQ(Seen(p, 199), TextRow(5, "    1/ 1/   0", "Lyric", "syl"));
  EXPECT_EQ(Seen(p, 200), MeterRow("    3/ 1/   0", "Time Signature: 2/4"));
  ASSERT_NE(p.mbcLabel(200), nullptr);
  EXPECT_EQ(p.mbcLabel(200)->GetWindowText(), "    3/ 1/   0");
  EXPECT_EQ(p.typeCtl(200)->GetWindowText(), "Time Signature: 2/4");
  EXPECT_EQ(Seen(p, 201), TextRow(5, "   13/ 1/   0", "Lyric", "late"));
  // The map gets a second entry starting at measure 13 once the 2/4 is seen.
  EXPECT_EQ(p.doc().TSMap, (std::vector<TS>{{2, 4, 4}, {13, 2, 4}}));
  // The lyric lies at click 2688; in 4/4 that is 7 full measures, so measure 8.
  EXPECT_EQ(p.doc().lastMeasure, 13);  // in 4/4 all along it would be 8
}

TEST(Load, ABadOrMissingFileLeavesThePreviousSongOnScreen) {
  TempDir dir;
  std::string good = dir.Write("good.mid", SongBuilder()
                                               .header(1, 2, 480)
                                               .track(Track().text(0, 3, "One").endOfTrack())
                                               .track(Track().text(960, 5, "two").endOfTrack()));
  // kSong writes the case's bytes; the other kinds create nothing, a folder, or a FIFO at the
  // path.
  enum Kind { kSong, kNothing, kFolder, kPipe };
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;  // the file's, for kSong
    // The box type is the flag mix that the box request must carry.
    std::string text, caption;         // the one box shown; empty text: any text
    unsigned type;
    Kind kind = kSong;
  };
  // The last two cases give no expected text, so any non-empty text passes for them.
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
    // A fresh program opens the good song first, so each case starts from the same screen.
    Program p;
    p.Open(good);
    ASSERT_EQ(p.rows(), 4);
    const std::vector<SeenRow> before = SeenRows(p);
    // The control pointers are kept so the test can check that the same objects stay on screen
    // afterwards.
    const TStrEdit* edit3 = p.win()->EditOf(3);
    const TStatic* label3 = p.win()->PositionLabelOf(3);
    ASSERT_NE(edit3, nullptr);
    const std::string caption = p.frame()->GetWindowText();

    std::string name = "bad" + std::to_string(n++) + ".mid";
    // Only kSong writes a file; the other kinds need the path alone.
    std::string bad = c.kind == kSong ? dir.WriteBytes(name, c.bytes) : dir.Path(name);
    if (c.kind == kFolder) std::filesystem::create_directory(bad);
    if (c.kind == kPipe) {
      // The FIFO is readable and writable by its owner only; the assertion stops the case if it
      // cannot be made.
      ASSERT_EQ(::mkfifo(bad.c_str(), 0600), 0);
    }
    p.Open(bad);

    // The failed Open must raise exactly one box, never one per problem.
    ASSERT_EQ(p.responder.boxes.size(), 1u);
    const TMessageBoxRequest& box = p.responder.boxes[0];
    if (!c.text.empty()) EXPECT_EQ(box.text, c.text);
    else EXPECT_FALSE(box.text.empty());
    EXPECT_EQ(box.caption, c.caption);
    EXPECT_EQ(box.type, c.type);
    // The same rows with the same controls, one set of track buttons, the old caption and name.
    EXPECT_EQ(SeenRows(p), before);
    EXPECT_EQ(p.win()->EditOf(3), edit3);
    EXPECT_EQ(p.win()->PositionLabelOf(3), label3);
    EXPECT_TRUE(edit3->IsWindowVisible());
    EXPECT_EQ(VisibleTrackButtons(p), 2);
    EXPECT_EQ(p.doc().fileName, good);
    EXPECT_EQ(p.frame()->GetWindowText(), caption);
    // The good song's clicks a quarter, not the bad file's header value, stays in the document.
    EXPECT_EQ(p.doc().cpq, 480);
    // The next Open still offers the good song's folder and name, and saving still writes it (the
    // saved file is the song's file from then on).
    p.Focus(p.win());
    // The queued cancel answers the dialog the next Command raises, so only the dialog's request
    // is recorded.
    p.responder.CancelFile();
    p.Command(24332);
    EXPECT_EQ(p.responder.fileDialogs.back().initialName, good);
    // The queued answer is the path given to the following command's file dialog.
    p.responder.AnswerFile(dir.Path("saved.mid"));
    p.Focus(p.win());
    p.Command(24334);
    // Still the one box from the failed Open: the save raised none.
    EXPECT_EQ(p.responder.boxes.size(), 1u) << p.responder.LastBoxText();
    // The saved bytes match the good file byte for byte, so the failed Open left no part of the
    // bad file in the document.
    EXPECT_EQ(FileBytes(dir.Path("saved.mid")), FileBytes(good));
  }
}

// A box about a file keeps its message and caption, and says under them which file it was and what
// the system found wrong with it.
TEST(Load, TheBoxNamesTheFileAndTheSystemsReason) {
  TempDir dir;
  enum Kind { kNothing, kFolder, kPipe };
  struct Case {
    const char* name;
    Kind kind;
    const char* reason;
  };
  const Case cases[] = {
      {"no such file", kNothing, "No such file or directory"},
      {"a folder", kFolder, "Is a directory"},
      {"a named pipe", kPipe, "Not a regular file"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The space, angle brackets and ampersand in the name must reach the box detail exactly as
    // written.
    const std::string path = dir.Path("song " + std::to_string(n++) + " <b>&.mid");
    if (c.kind == kFolder) std::filesystem::create_directory(path);
    if (c.kind == kPipe) {
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    }
    // The same box is expected whether the path reaches the program at start-up or through File >
    // Open.
    for (const bool atStartUp : {false, true}) {
      SCOPED_TRACE(atStartUp ? "named on the command line" : "File > Open");
      // A non-empty constructor argument is opened at start-up; an empty one opens nothing.
      Program p(atStartUp ? path : "");
      if (!atStartUp) p.Open(path);
      ASSERT_EQ(p.responder.boxes.size(), 1u);
      const TMessageBoxRequest& box = p.responder.boxes[0];
      EXPECT_EQ(box.text, "Unable to open file");
      EXPECT_EQ(box.caption, "File Error");
      EXPECT_EQ(box.type, static_cast<unsigned>(MB_OK | MB_ICONEXCLAMATION));
      // The detail line joins the path and the system's reason with a colon and a space.
      EXPECT_EQ(box.detail, path + ": " + c.reason);
    }
  }
}

TEST(Load, ARefusedSongsBoxSaysUnderTheReadersWordsWhatTheFaultMeans) {
  TempDir dir;
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
    // The meaning follows the path in the box detail after a colon and a space.
    std::string text, meaning;  // the reader's words; the second line after the file's path
  };
  const Case cases[] = {
      {"not a MIDI file", songbuilder::textBytes("RIFF....WAVEfmt "), "expecting MThd",
       "not a MIDI song; Palimar opens Standard MIDI Files (.mid, .kar)"},
      {"cut inside the header", std::vector<unsigned char>{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0}, "premature EOF",
       "the file ends inside its header: it may be cut short, and a complete copy may open"},
      {"a track shorter than it says", SongBuilder().header(0, 1, 96).track(Track().text(0, 5, "cut"), 40).bytes(),
       "premature EOF", "the file ends in the middle of track 1: it may be cut short, and a complete copy may open"},
      // The reader has met no event of the second track, but its tag says where the song stopped.
      {"a second track cut off after its tag",
       SongBuilder().header(1, 2, 96).track(Track().text(0, 5, "ok").endOfTrack()).raw({'M', 'T', 'r', 'k'}).bytes(),
       "premature EOF", "the file ends in the middle of track 2: it may be cut short, and a complete copy may open"},
      {"a stray byte in the second track",
       SongBuilder()
           .header(1, 2, 96)
           .track(Track().text(0, 5, "ok").endOfTrack())
           .track(Track().noteOn(0, 0, 60, 9).raw({0x00, 0xF9}).endOfTrack())
           .bytes(),
       "unexpected byte: 0xf9", "track 2 holds bytes no MIDI event is made of: the file may be damaged"},
      {"a track that starts in running status",
       SongBuilder().header(0, 1, 96).track(Track().running(0, 60, 9).endOfTrack()).bytes(),
       "unexpected running status", "track 1 holds bytes no MIDI event is made of: the file may be damaged"},
      {"another chunk where the second track should be",
       SongBuilder().header(1, 2, 96).track(Track().text(0, 5, "ok").endOfTrack()).chunk("XFIH", {1}).bytes(),
       "expecting MTrk", "something other than a track where track 2 should begin: the file may be damaged"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // WriteBytes stores the case's bytes unchanged, even when they are not a whole song.
    const std::string path = dir.WriteBytes("bad" + std::to_string(n++) + ".mid", c.bytes);
    Program p;
    p.Open(path);
    ASSERT_EQ(p.responder.boxes.size(), 1u);
    const TMessageBoxRequest& box = p.responder.boxes[0];
    EXPECT_EQ(box.text, c.text);
    EXPECT_EQ(box.caption, "MF Error");
    EXPECT_EQ(box.type, static_cast<unsigned>(MB_OK));
    // The track number in each meaning counts tracks from 1 in chunk order, as the track rows do.
    EXPECT_EQ(box.detail, path + ": " + c.meaning);
  }
}

TEST(Load, AnEmptyFileEmptiesTheViewAndKeepsTheHeaderValues) {
  TempDir dir;
  std::string good = dir.Write("good.mid", SongBuilder()
                                               .header(1, 1, 480)
                                               .track(Track().timeSignature(0, 3, 2).text(0, 5, "x").endOfTrack()));
  // A zero-length file.
  std::string empty = dir.WriteBytes("empty.mid", {});
  Program p;
  p.Open(good);
  p.Open(empty);
  // An empty file raises no box, unlike the bad files above.
  EXPECT_TRUE(p.responder.boxes.empty()) << p.responder.LastBoxText();
  EXPECT_EQ(p.rows(), 0);
  EXPECT_EQ(VisibleTrackButtons(p), 0);
  EXPECT_EQ(p.win()->EditOf(0), nullptr);
  // Format, track count and clicks a quarter stay at the previous song's values.
  EXPECT_EQ(p.doc().format, 1);
  EXPECT_EQ(p.doc().numTracks, 1);
  EXPECT_EQ(p.doc().cpq, 480);
  // The meter map does not keep the previous song's 3/4: it goes back to a single entry.
  EXPECT_EQ(p.doc().TSMap, (std::vector<TS>{{1, 4, 4}}));
  EXPECT_EQ(p.doc().fileName, empty);
}

TEST(Load, ANewSongOpensAtItsFirstRow) {
  struct Case {
    const char* name;
    bool songBefore;  // else the welcome picture was shown
    long scrolledBefore;
  };
  const Case cases[] = {
      {"a song scrolled by 10 rows", true, 10},
      {"a song scrolled by 1 row", true, 1},
      {"a song not scrolled", true, 0},
      // With no song there is nothing to scroll: the view stays at its top.
      {"the welcome picture, tried to scroll by 5 rows", false, 5},
  };
  Track longTrack;
  // Thirty texts 96 clicks apart give enough rows to scroll by 10.
  for (int i = 0; i < 30; ++i) longTrack.text(96, 1, "t" + std::to_string(i));
  TempDir dir;
  std::string first = dir.Write("first.mid", SongBuilder().header(0, 1, 96).track(longTrack.endOfTrack()));
  std::string second =
      dir.Write("second.mid", SongBuilder().header(0, 1, 96).track(Track().text(0, 5, "a").text(0, 5, "b").endOfTrack()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    if (c.songBefore) p.Open(first);
    // With no song open the scroll range is 0, so this request leaves the view at its top.
    p.win()->Scroller->ScrollTo(0, c.scrolledBefore);
    ASSERT_EQ(p.win()->Scroller->YPos, c.songBefore ? c.scrolledBefore : 0);
    if (!c.songBefore) {
      EXPECT_EQ(p.win()->Scroller->YRange, 0);
    }
    p.Open(second);
    // A new song always opens at its first row, however far the previous one was scrolled.
    EXPECT_EQ(p.win()->Scroller->YPos, 0);
    // Every control stands in its own slot, the first track's button at the top.
    const TMyWindow* w = p.win();
    ASSERT_NE(w->TypeControlOf(0), nullptr);
    ASSERT_NE(w->PositionLabelOf(2), nullptr);
    ASSERT_NE(w->EditOf(2), nullptr);
    // Row 0 sits 20 pixels down and each further row is ROWHEIGHT lower, so nothing is offset by
    // the earlier scroll.
    EXPECT_EQ(w->TypeControlOf(0)->GetRectInParent().top, 20);
    EXPECT_EQ(w->PositionLabelOf(2)->GetRectInParent().top, 2 * ROWHEIGHT + 20);
    // In each row the edit sits 4 pixels above the position label.
    EXPECT_EQ(w->EditOf(2)->GetRectInParent().top, 2 * ROWHEIGHT + 16);
    EXPECT_EQ(w->EditOf(2)->GetWindowText(), "b");
  }
}

}  // namespace
