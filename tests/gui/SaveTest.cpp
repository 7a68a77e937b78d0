// File > SaveAs, the question before unsaved strings are lost, and the promise that a save never damages
// a file. Every saved file is read back with the reader.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "Application.h"
#include "EditingSupport.h"
#include "GuiHarness.h"
#include "Karaoke.h"
#include "MidiBytes.h"
#include "ReadSong.h"
#include "RowText.h"
#include "Save.h"
#include "Settings.h"
#include "SongBuilder.h"

namespace {

namespace fs = std::filesystem;
using midibytes::EventLog;
using midibytes::LoggedEvent;
using songbuilder::Bytes;
using songbuilder::SongBuilder;
using songbuilder::Track;

constexpr int kOpen = 24332, kSave = 24333, kSaveAs = 24334, kExit = 1;

// A fresh folder per test, removed with everything in it.
class TempDir {
public:
  TempDir() {
    std::string t = (fs::temp_directory_path() / "palimar_save_XXXXXX").string();
    path_ = ::mkdtemp(t.data());
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  const fs::path& path() const { return path_; }
  // Names of the entries, sorted: shows a temporary file left behind.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(path_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

private:
  fs::path path_;
};

Bytes FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The reader's test log resets the file layer, running-status flag included; the check box still
// says what it says, so the flag is put back.
EventLog ReadBack(const std::string& path) {
  const int16_t running = Mf_userunning;
  EventLog log = midibytes::readEventLogFile(path);
  Mf_userunning = running;
  return log;
}

EventLog ReadBytes(const Bytes& bytes) {
  const int16_t running = Mf_userunning;
  EventLog log = midibytes::readEventLog(bytes);
  Mf_userunning = running;
  return log;
}

// The bodies of the MTrk chunks of a file, each as long as its chunk says.
std::vector<Bytes> TrackBodies(const Bytes& file) {
  std::vector<Bytes> bodies;
  size_t pos = 0;
  auto length = [&](size_t at) {
    return (size_t{file[at]} << 24) | (size_t{file[at + 1]} << 16) | (size_t{file[at + 2]} << 8) | file[at + 3];
  };
  while (pos + 8 <= file.size()) {
    const size_t len = length(pos + 4);
    const bool isTrack = std::equal(file.begin() + static_cast<long>(pos), file.begin() + static_cast<long>(pos) + 4,
                                    "MTrk");
    if (isTrack) bodies.emplace_back(file.begin() + static_cast<long>(pos + 8),
                                     file.begin() + static_cast<long>(std::min(file.size(), pos + 8 + len)));
    pos += 8 + len;
  }
  return bodies;
}

bool IsText(const LoggedEvent& e) { return e.status == 0xFF && e.metaType >= 0x01 && e.metaType <= 0x0F; }
bool IsEnd(const LoggedEvent& e) { return e.status == 0xFF && e.metaType == 0x2F; }

// --- the program, driven as a person would
void SaveAsTo(Program& p, const std::string& dest) {
  p.responder.AnswerFile(dest);
  p.Focus(p.win());
  p.Command(kSaveAs);
}

TWindow* RunningStatusBox(Program& p) { return p.frame()->controlBar->ChildWithId(601); }

// Puts a string row into the table at index, as the Insert command leaves one.
void InsertRow(Program& p, int index, int type, uint32_t time, const std::string& text) {
  MFRow row;
  row.Type = static_cast<int16_t>(type);
  row.Time = time;
  row.position = p.doc().ClicksToMBC(time);
  row.text = ReadRowText(text, p.doc().songEncoding);
  p.win()->PlaceTextRow(index, std::move(row));
}

// Takes a string row out of the table, as the Delete command does.
void DeleteRow(Program& p, int index) { p.win()->RemoveRow(index); }

struct RowSnapshot {
  int16_t type;
  uint32_t time;
  int32_t sourceEvent;
  RowText text;
  bool operator==(const RowSnapshot&) const = default;
};

std::vector<RowSnapshot> Rows(Program& p) {
  std::vector<RowSnapshot> rows;
  for (int r = 0; r < p.rows(); ++r) {
    const MFRow& row = p.row(r);
    rows.push_back({row.Type, row.Time, row.SourceEvent, row.text});
  }
  return rows;
}

Bytes Song(std::initializer_list<Track> tracks, int format = 1, int division = 480) {
  SongBuilder s;
  s.header(format, static_cast<int>(tracks.size()), division);
  for (const Track& t : tracks) s.track(t);
  return s.bytes();
}

}  // namespace

// ------------------------------------------------------------------------------------------------
// What lands in the new track

TEST(SaveMerge, TrackBodiesAfterEdits) {
  struct Case {
    const char* name;
    Track source;
    std::function<void(Program&)> edit;
    Track expected;
  };
  const Case cases[] = {
      // Strings read from the song stay where they stood, among the other events of their time.
      {"edited and emptied strings keep their places",
       Track().text(0, 3, "Old name").noteOn(0, 0, 60, 64).noteOn(96, 0, 62, 64).text(0, 5, "la").endOfTrack(),
       [](Program& p) {
         p.Retype(1, "New name");
         p.Retype(2, "");
       },
       Track().text(0, 3, "New name").noteOn(0, 0, 60, 64).running(96, 62, 64).meta(0, 5, {}).endOfTrack()},
      {"a deleted string's delta passes on to the next event",
       Track().noteOn(0, 0, 60, 64).text(240, 5, "gone").noteOn(240, 0, 62, 64).noteOn(240, 0, 64, 64).endOfTrack(),
       [](Program& p) { DeleteRow(p, 1); },
       Track().noteOn(0, 0, 60, 64).running(480, 62, 64).running(240, 64, 64).endOfTrack()},
      {"a deleted string between events of its time",
       Track().tempo(0, 500000).text(0, 3, "gone").noteOn(0, 0, 60, 64).endOfTrack(96),
       [](Program& p) { DeleteRow(p, 1); },
       Track().tempo(0, 500000).noteOn(0, 0, 60, 64).endOfTrack(96)},
      {"time signatures are copied where they stood, never written as strings",
       Track().timeSignature(0, 3, 2).noteOn(0, 0, 60, 64).timeSignature(1440, 6, 3).text(0, 6, "verse").endOfTrack(),
       [](Program&) {},
       Track().timeSignature(0, 3, 2).noteOn(0, 0, 60, 64).timeSignature(1440, 6, 3).text(0, 6, "verse").endOfTrack()},
      // Inserted strings: at their time, after the row before them in the table, before any later event.
      {"two new strings at 100 and 200 between notes at 0 and 480",
       Track().noteOn(0, 0, 60, 64).noteOn(480, 0, 62, 64).endOfTrack(),
       [](Program& p) {
         InsertRow(p, 1, 5, 100, "one");
         InsertRow(p, 2, 5, 200, "two");
       },
       Track().noteOn(0, 0, 60, 64).text(100, 5, "one").text(100, 5, "two").noteOn(280, 0, 62, 64).endOfTrack()},
      {"a new string right after the string it was inserted after",
       Track().text(0, 3, "Name").tempo(0, 500000).noteOn(0, 0, 60, 64).endOfTrack(),
       [](Program& p) { InsertRow(p, 2, 2, 0, "(c) us"); },
       Track().text(0, 3, "Name").text(0, 2, "(c) us").tempo(0, 500000).noteOn(0, 0, 60, 64).endOfTrack()},
      {"a new string inserted into the track follows the other strings of its time",
       Track().text(96, 5, "a").noteOn(0, 0, 60, 64).text(0, 5, "b").noteOn(0, 0, 62, 64).endOfTrack(),
       [](Program& p) { InsertRow(p, 3, 5, 96, "c"); },
       Track().text(96, 5, "a").noteOn(0, 0, 60, 64).text(0, 5, "b").text(0, 5, "c").noteOn(0, 0, 62, 64).endOfTrack()},
      {"a new string at the time of a note comes before it",
       Track().noteOn(0, 0, 60, 64).noteOn(96, 0, 62, 64).noteOn(96, 0, 64, 64).endOfTrack(),
       [](Program& p) { InsertRow(p, 1, 5, 96, "la"); },
       Track().noteOn(0, 0, 60, 64).text(96, 5, "la").noteOn(0, 0, 62, 64).running(96, 64, 64).endOfTrack()},
      {"a new string before a read string of its time stays before it",
       Track().text(0, 5, "a").noteOn(96, 0, 60, 64).text(0, 5, "b").endOfTrack(),
       [](Program& p) { InsertRow(p, 2, 5, 96, "new"); },
       Track().text(0, 5, "a").text(96, 5, "new").noteOn(0, 0, 60, 64).text(0, 5, "b").endOfTrack()},
      {"a new string after an edited one, the edited one deleted afterwards",
       Track().text(0, 5, "a").noteOn(0, 0, 60, 64).endOfTrack(),
       [](Program& p) {
         InsertRow(p, 2, 5, 0, "new");
         DeleteRow(p, 1);
       },
       Track().text(0, 5, "new").noteOn(0, 0, 60, 64).endOfTrack()},
      // The end of track keeps its time.
      {"an end of track later than the last event keeps its time",
       Track().noteOn(0, 0, 60, 64).text(96, 5, "x").endOfTrack(1920),
       [](Program&) {},
       Track().noteOn(0, 0, 60, 64).text(96, 5, "x").endOfTrack(1920)},
      {"a new string before the end of track",
       Track().noteOn(0, 0, 60, 64).endOfTrack(1920),
       [](Program& p) { InsertRow(p, 1, 5, 960, "late"); },
       Track().noteOn(0, 0, 60, 64).text(960, 5, "late").endOfTrack(960)},
      {"a new string after the end of track: the end follows it",
       Track().noteOn(0, 0, 60, 64).endOfTrack(480),
       [](Program& p) { InsertRow(p, 1, 5, 960, "later"); },
       Track().noteOn(0, 0, 60, 64).text(960, 5, "later").endOfTrack()},
      {"the last string deleted: the end keeps its time",
       Track().noteOn(0, 0, 60, 64).text(480, 5, "last").endOfTrack(),
       [](Program& p) { DeleteRow(p, 1); },
       Track().noteOn(0, 0, 60, 64).endOfTrack(480)},
      {"a chunk without an end of track gets one at its last event",
       Track().noteOn(0, 0, 60, 64).text(10, 5, "x").noteOn(20, 0, 60, 0),
       [](Program&) {},
       Track().noteOn(0, 0, 60, 64).text(10, 5, "x").noteOn(20, 0, 60, 0).endOfTrack()},
      {"a chunk without an end of track and a new string past its last event",
       Track().noteOn(0, 0, 60, 64).noteOn(20, 0, 60, 0),
       [](Program& p) { InsertRow(p, 1, 5, 50, "x"); },
       Track().noteOn(0, 0, 60, 64).running(20, 60, 0).text(30, 5, "x").endOfTrack()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteBytes(dir / "song.mid", Song({c.source}, 0));
    Program p;
    p.Open(dir / "song.mid");
    c.edit(p);
    const std::vector<RowSnapshot> before = Rows(p);
    SaveAsTo(p, dir / "new.mid");
    EXPECT_TRUE(p.responder.boxes.empty()) << p.responder.LastBoxText();
    const Bytes saved = FileBytes(dir / "new.mid");
    ASSERT_EQ(TrackBodies(saved), std::vector<Bytes>{c.expected.body()});
    EXPECT_EQ(ReadBytes(saved).result, 0);
    // Saving changes nothing in the rows; the song is the new file's from now on.
    EXPECT_EQ(Rows(p), before);
    EXPECT_EQ(p.doc().notWrittenIndex, p.rows());
    EXPECT_EQ(p.doc().fileName, dir / "new.mid");
  }
}

TEST(SaveMerge, RunningStatusFollowsTheCheckBox) {
  // Note-ons with one status around a lyric: the lyric, a meta event, ends running status. The source's
  // own running status (the last note) plays no part.
  const Track source =
      Track().noteOn(0, 0, 60, 64).text(100, 5, "la").noteOn(100, 0, 62, 64).running(100, 64, 64).endOfTrack();
  struct Case {
    const char* name;
    int clicks;  // on the check box, which starts checked
    Track expected;
  };
  const Case cases[] = {
      {"as it starts: on", 0,
       Track().noteOn(0, 0, 60, 64).text(100, 5, "la").noteOn(100, 0, 62, 64).running(100, 64, 64).endOfTrack()},
      {"clicked off", 1,
       Track().noteOn(0, 0, 60, 64).text(100, 5, "la").noteOn(100, 0, 62, 64).noteOn(100, 0, 64, 64).endOfTrack()},
      {"off and on again", 2,
       Track().noteOn(0, 0, 60, 64).text(100, 5, "la").noteOn(100, 0, 62, 64).running(100, 64, 64).endOfTrack()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteBytes(dir / "song.mid", Song({source}, 0));
    Program p;
    p.Open(dir / "song.mid");
    for (int i = 0; i < c.clicks; ++i) p.Click(RunningStatusBox(p));
    SaveAsTo(p, dir / "new.mid");
    EXPECT_EQ(TrackBodies(FileBytes(dir / "new.mid")), std::vector<Bytes>{c.expected.body()});
  }
}

TEST(SaveMerge, UnchangedSongKeepsEveryEventInItsPlace) {
  // Texts share their times with notes, tempo and meter, at 0 and later; the source uses running status
  // in places, and its ends of track have deltas of their own.
  const Track conductor = Track()
                              .meta(0, 0x00, {0, 1})
                              .text(0, 3, "Tune")
                              .tempo(0, 500000)
                              .text(0, 2, "(c) 1990")
                              .timeSignature(0, 4, 2)
                              .text(1920, 6, "Verse")
                              .timeSignature(0, 3, 2)
                              .text(0, 7, "cue")
                              .endOfTrack(1440);
  const Track piano = Track()
                          .text(0, 3, "Piano")
                          .program(0, 0, 5)
                          .text(0, 4, "Grand")
                          .text(480, 5, "la")
                          .noteOn(0, 0, 60, 64)
                          .running(0, 64, 64)
                          .text(0, 5, "di")
                          .noteOn(480, 0, 60, 0)
                          .running(0, 64, 0)
                          .text(0, 1, "end")
                          .endOfTrack(96);
  Track format0 = Track().text(0, 3, "All").timeSignature(0, 4, 2).noteOn(0, 1, 48, 90).text(0, 5, "one");
  format0.noteOn(240, 1, 48, 0).text(0, 5, "two").tempo(0, 400000).noteOn(0, 1, 50, 90).endOfTrack(2000);
  struct Case {
    const char* name;
    Bytes song;
  };
  const Case cases[] = {
      {"format 1", Song({conductor, piano}, 1)},
      {"format 0", Song({format0}, 0, 96)},
  };
  for (const Case& c : cases) {
    for (bool running : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (running ? ", running status" : ", no running status"));
      TempDir dir;
      WriteBytes(dir / "song.mid", c.song);
      Program p;
      p.Open(dir / "song.mid");
      if (!running) p.Click(RunningStatusBox(p));
      SaveAsTo(p, dir / "new.mid");
      EXPECT_TRUE(p.responder.boxes.empty()) << p.responder.LastBoxText();
      const EventLog source = ReadBytes(c.song);
      ASSERT_EQ(source.result, 0);
      // Header, tracks, and every event with its time, in its order, ends of track included.
      EXPECT_EQ(ReadBack(dir / "new.mid"), source);
    }
  }
}

// ------------------------------------------------------------------------------------------------
// Round trip over varied songs

namespace {

Bytes Letters(const std::string& s) { return songbuilder::textBytes(s); }

Bytes VariedFormat0() {
  Track t;
  t.tempo(0, 400000).timeSignature(0, 4, 2).meta(0, 0x59, {0xFE, 1});
  for (int type = 1; type <= 15; ++type) t.text(static_cast<uint32_t>(type * 10), type, "type " + std::to_string(type));
  t.noteOn(0, 1, 60, 100).running(10, 64, 100).running(10, 67, 100);
  t.channel(5, 0xA1, 60, 20).controller(5, 1, 7, 90).program(5, 1, 9).running(5, 10);
  t.channel(5, 0xD1, 33).channel(5, 0xE1, 0, 64).running(5, 0x7F, 0x7F);
  t.text(0, 5, "caf\xE9 \x93quoted\x94").text(200, 5, "Gr\xC3\xBC\xC3\x9F" "e").noteOff(0, 1, 60, 0);
  t.channel(0, 0x81, 0xC5, 0x00);  // a data byte above 0x7F, as some old programs wrote
  t.noteOn(3'000'000, 1, 72, 1).endOfTrack(50);  // a four-byte delta
  return Song({t}, 0, 96);
}

Bytes VariedFormat1WithSysex() {
  Track conductor;
  conductor.meta(0, 0x00, {0, 7}).text(0, 3, "Conductor").tempo(0, 600000).meta(0, 0x54, {1, 2, 3, 4, 5})
      .timeSignature(0, 6, 3).text(960, 6, "Verse").timeSignature(1440, 2, 2).endOfTrack();
  Track synth;
  synth.meta(0, 0x21, {0}).sysex(0, {0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7})
      .packetF7(10, {0xF0, 0x41, 0xF7}).text(0, 4, "Bass").noteOn(0, 2, 40, 90)
      .sysex(5, {0x7E, 0x7F, 0x09}).packetF7(0, {0x01, 0x02, 0xF7})  // a split sysex, kept in its packets
      .meta(20, 0x7F, {0x00, 0x00, 0x41, 0x01}).noteOff(100, 2, 40, 0).text(0, 5, "").endOfTrack();
  Track empty;
  empty.endOfTrack();
  return Song({conductor, synth, empty}, 1, 480);
}

// 3 tracks of 90 lyrics and a fourth of 40, 322 rows: row 200 falls inside the third track, and the
// fourth track's rows all lie past it.
Bytes MoreTextsThanTwoHundredRows() {
  std::vector<Track> tracks;
  for (int k = 0; k < 4; ++k) {
    Track t;
    t.text(0, 3, "Track " + std::to_string(k)).noteOn(0, k, 60, 64);
    const int lyrics = k < 3 ? 90 : 40;
    for (int i = 0; i < lyrics; ++i) {
      t.text(i % 3 == 0 ? 0 : 24, 5, "w" + std::to_string(k) + "." + std::to_string(i));
      t.noteOn(i % 2 == 0 ? 0 : 48, k, 60 + i % 12, 64);
      if (i == 45) t.timeSignature(0, 3, 2);
    }
    t.endOfTrack();
    tracks.push_back(t);
  }
  SongBuilder s;
  s.header(1, 4, 192);
  for (const Track& t : tracks) s.track(t);
  return s.bytes();
}

Bytes TrackWithoutEndOfTrack() {
  return Song({Track().noteOn(0, 0, 60, 64).text(10, 5, "x").noteOn(20, 0, 60, 0),  // no end of track
               Track().text(0, 3, "Second").noteOn(5, 0, 61, 64).endOfTrack()});
}

// Text events as (track, time, type, bytes), sorted: what a song says, whatever their order at one time.
std::vector<std::tuple<int, uint32_t, int, Bytes>> Texts(const EventLog& log) {
  std::vector<std::tuple<int, uint32_t, int, Bytes>> out;
  for (const LoggedEvent& e : log.events)
    if (IsText(e)) out.emplace_back(e.track, e.clicks, e.metaType, e.data);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

TEST(SaveRoundTrip, EveryEventSurvivesAndEveryStringIsTheTables) {
  struct Case {
    const char* name;
    Bytes song;
  };
  const Case cases[] = {
      {"format 0, every text type, running status, every channel message", VariedFormat0()},
      {"format 1, sysex and 0xF7 packets, other metas, an empty track", VariedFormat1WithSysex()},
      {"more than 200 rows: the last string far past row 200", MoreTextsThanTwoHundredRows()},
      {"a track without an end of track", TrackWithoutEndOfTrack()},
  };
  for (const Case& c : cases) {
    for (bool running : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (running ? ", running status" : ", no running status"));
      TempDir dir;
      WriteBytes(dir / "song.mid", c.song);
      const EventLog source = ReadBytes(c.song);
      ASSERT_EQ(source.result, 0);
      Program p;
      p.Open(dir / "song.mid");
      EXPECT_TRUE(p.responder.boxes.empty()) << p.responder.LastBoxText();
      // Every string and time signature of every track has its row, in the order of the song.
      std::vector<std::tuple<int, uint32_t, int>> events, rows;
      for (const LoggedEvent& e : source.events)
        if (IsText(e) || (e.status == 0xFF && e.metaType == 0x58)) events.emplace_back(e.track, e.clicks, e.metaType);
      for (int r = 0, t = -1; r < p.rows(); ++r) {
        if (p.row(r).Type == TRACKNUMTYPE) ++t;
        else rows.emplace_back(t, p.row(r).Time, p.row(r).Type == TIMESIGTYPE ? 0x58 : p.row(r).Type);
      }
      EXPECT_EQ(rows, events);
      if (!running) p.Click(RunningStatusBox(p));

      // The new file must be the source event for event, with the new bytes of the first and the last
      // string of the table in their events' places; a track without an end of track gets one at its
      // last event.
      EventLog expected = source;
      std::vector<int> stringRows;
      for (int r = 0; r < p.rows(); ++r)
        if (p.row(r).Type >= 1 && p.row(r).Type <= 15) stringRows.push_back(r);
      ASSERT_GE(stringRows.size(), 2u);
      int track = -1;
      std::vector<int> trackOfRow(static_cast<size_t>(p.rows()));
      for (int r = 0; r < p.rows(); ++r) {
        if (p.row(r).Type == TRACKNUMTYPE) ++track;
        trackOfRow[static_cast<size_t>(r)] = track;
      }
      for (int r : {stringRows.front(), stringRows.back()}) {
        const MFRow& row = p.row(r);
        const LoggedEvent old{trackOfRow[static_cast<size_t>(r)], row.Time, 0xFF, row.Type,
                              Letters(p.bytes(r))};
        auto at = std::find(expected.events.begin(), expected.events.end(), old);
        ASSERT_NE(at, expected.events.end());
        p.Retype(r, "edited " + std::to_string(r));
        at->data = Letters("edited " + std::to_string(r));
      }
      for (int t = 0; t < expected.tracks; ++t) {
        auto last = std::find_if(expected.events.rbegin(), expected.events.rend(),
                                 [t](const LoggedEvent& e) { return e.track == t; });
        if (last == expected.events.rend() || !IsEnd(*last))
          expected.events.insert(last.base(), {t, last == expected.events.rend() ? 0 : last->clicks, 0xFF, 0x2F, {}});
      }

      SaveAsTo(p, dir / "new.mid");
      EXPECT_EQ(p.doc().modified, 0);
      const EventLog saved = ReadBack(dir / "new.mid");
      ASSERT_EQ(saved.result, 0) << saved;
      EXPECT_EQ(saved, expected);
    }
  }
}

// ------------------------------------------------------------------------------------------------
// Save As as a command

TEST(SaveAs, TheNewFileBecomesTheSongsFile) {
  TempDir dir;
  const Bytes original = Song({Track().text(0, 5, "one").noteOn(10, 0, 60, 64).endOfTrack()});
  WriteBytes(dir / "song.mid", original);
  fs::create_directory(dir / "copies");
  Program p;
  p.Open(dir / "song.mid");
  p.Retype(1, "two");
  ASSERT_EQ(p.doc().modified, 1);

  SaveAsTo(p, dir / "copies/first.mid");
  ASSERT_EQ(p.responder.fileDialogs.size(), 2u);
  const TFileDialogRequest& dialog = p.responder.fileDialogs.back();
  EXPECT_TRUE(dialog.save);
  EXPECT_EQ(dialog.title, "Save File");
  EXPECT_EQ(dialog.initialName, "");
  EXPECT_EQ(dialog.initialDir, dir.path().string());
  EXPECT_EQ(dialog.flags, static_cast<unsigned>(OFN_OVERWRITEPROMPT | OFN_SHOWHELP));
  // Bound to the new file: the title names it, it heads the recent songs, and nothing is unsaved.
  EXPECT_EQ(p.doc().modified, 0);
  EXPECT_EQ(p.doc().fileName, dir / "copies/first.mid");
  EXPECT_EQ(p.frame()->GetWindowText(), p.win()->CaptionFor(dir / "copies/first.mid"));
  ASSERT_FALSE(RecentSongs().empty());
  EXPECT_EQ(RecentSongs().front(), dir / "copies/first.mid");

  // File > Save now writes the new file; the file the song came from keeps what it had.
  p.Retype(1, "three");
  p.Command(kSave);
  EXPECT_TRUE(p.responder.boxes.empty()) << p.responder.LastBoxText();
  EXPECT_EQ(p.responder.fileDialogs.size(), 2u) << "Save asks for no name";
  EXPECT_EQ(p.doc().modified, 0);
  EXPECT_EQ(FileBytes(dir / "song.mid"), original);
  EXPECT_EQ(Texts(ReadBack(dir / "copies/first.mid")),
            Texts(ReadBytes(Song({Track().text(0, 5, "three").noteOn(10, 0, 60, 64).endOfTrack()}))));

  // The next Save As starts beside the song's file as it is now, and saving onto that file is refused.
  SaveAsTo(p, dir / "copies/first.mid");
  EXPECT_EQ(p.responder.fileDialogs.back().initialDir, dir / "copies");
  EXPECT_EQ(p.responder.LastBoxText(), "Cannot overwrite same file");

  // Both songs open with what was saved in them.
  p.Open(dir / "song.mid");
  EXPECT_EQ(p.shown(1), "one");
  p.Open(dir / "copies/first.mid");
  EXPECT_EQ(p.shown(1), "three");
}

// The Save dialog starts in the open song's folder, whichever folders songs were opened from
// before, so a bare name typed there saves beside the song.
TEST(SaveAs, TheDialogStartsInTheOpenSongsFolder) {
  TempDir dir;
  fs::create_directory(dir / "one");
  fs::create_directory(dir / "two");
  WriteBytes(dir / "one/a.mid", Song({Track().text(0, 5, "a").endOfTrack()}));
  WriteBytes(dir / "two/b.mid", Song({Track().text(0, 5, "b").endOfTrack()}));
  struct Case {
    const char* name;
    std::vector<std::string> opened;  // in order; the last is the open song
  };
  const Case cases[] = {
      {"one song", {dir / "one/a.mid"}},
      {"a song from another folder opened after the first", {dir / "one/a.mid", dir / "two/b.mid"}},
      {"and back to the first folder", {dir / "two/b.mid", dir / "one/a.mid"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    for (const std::string& song : c.opened) p.Open(song);
    p.responder.CancelFile();
    p.Focus(p.win());
    p.Command(kSaveAs);
    ASSERT_TRUE(p.responder.fileDialogs.back().save);
    EXPECT_EQ(p.responder.fileDialogs.back().initialDir, fs::path(c.opened.back()).parent_path().string());
    EXPECT_EQ(p.responder.fileDialogs.back().initialName, "");
  }
  // A song named on the command line by a name without a folder: the folder it was found in.
  const fs::path before = fs::current_path();
  fs::current_path(dir.path() / "two");
  {
    Program p("b.mid");
    p.responder.CancelFile();
    p.Focus(p.win());
    p.Command(kSaveAs);
    ASSERT_EQ(p.responder.fileDialogs.size(), 1u);
    EXPECT_EQ(p.responder.fileDialogs[0].initialDir, dir / "two");
  }
  fs::current_path(before);
}

TEST(SaveAs, RefusesWithoutASongAndStopsOnCancel) {
  Program p;
  p.Focus(p.win());
  p.Command(kSaveAs);
  ASSERT_EQ(p.responder.boxes.size(), 1u);
  EXPECT_EQ(p.responder.boxes[0].text, "No file open");
  EXPECT_EQ(p.responder.boxes[0].caption, "MF Error");
  EXPECT_TRUE(p.responder.fileDialogs.empty());
  EXPECT_EQ(p.app->welcome, nullptr);

  TempDir dir;
  WriteBytes(dir / "song.mid", Song({Track().text(0, 5, "one").endOfTrack()}));
  p.Open(dir / "song.mid");
  p.Retype(1, "two");
  p.responder.CancelFile();
  p.Focus(p.win());
  p.Command(kSaveAs);
  EXPECT_EQ(p.doc().modified, 1);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"song.mid"});
}

TEST(SaveAs, DestinationKinds) {
  struct Case {
    const char* name;
    // Prepares the folder; returns the path the user chooses.
    std::function<std::string(TempDir&)> prepare;
    std::string written;  // the file that must now hold the song
    mode_t mode;          // its permissions afterwards
  };
  const mode_t mask = ::umask(0);
  ::umask(mask);
  const Case cases[] = {
      {"a new file", [](TempDir& d) { return d / "new.mid"; }, "new.mid", 0666 & ~mask},
      {"an existing file keeps its permissions",
       [](TempDir& d) {
         WriteBytes(d / "old.mid", {1, 2, 3});
         ::chmod((d / "old.mid").c_str(), 0640);
         return d / "old.mid";
       },
       "old.mid", 0640},
      {"a link to another file stays a link",
       [](TempDir& d) {
         WriteBytes(d / "target.mid", {1, 2, 3});
         ::chmod((d / "target.mid").c_str(), 0604);
         fs::create_symlink(d / "target.mid", d / "link.mid");
         return d / "link.mid";
       },
       "target.mid", 0604},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const Bytes song = Song({Track().text(0, 5, "one").noteOn(10, 0, 60, 64).endOfTrack()});
    WriteBytes(dir / "song.mid", song);
    const std::string dest = c.prepare(dir);
    Program p;
    p.Open(dir / "song.mid");
    SaveAsTo(p, dest);
    EXPECT_TRUE(p.responder.boxes.empty()) << p.responder.LastBoxText();
    EXPECT_EQ(FileBytes(dir / c.written), song);
    struct stat st{};
    ASSERT_EQ(::stat((dir / c.written).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    if (std::string(c.name).find("link") != std::string::npos) {
      EXPECT_TRUE(fs::is_symlink(dest));
    }
  }
}

// ------------------------------------------------------------------------------------------------
// A save never damages a file

namespace {

// What every failed save must leave: the message, the destination as it was, no temporary file, the
// strings still unsaved, and a program that can save again.
void ExpectFailedSave(Program& p, TempDir& dir, const std::string& message, const std::vector<std::string>& entries,
                      const std::string& dest, const Bytes& destBefore) {
  ASSERT_FALSE(p.responder.boxes.empty());
  EXPECT_EQ(p.responder.boxes.back().text, message);
  EXPECT_EQ(p.responder.boxes.back().caption, "MF Error");
  EXPECT_EQ(p.responder.boxes.back().type, static_cast<unsigned>(MB_OK));
  EXPECT_EQ(dir.Entries(), entries);
  if (fs::is_regular_file(dest)) {
    EXPECT_EQ(FileBytes(dest), destBefore);
  }
  EXPECT_EQ(p.doc().modified, 1);
}

}  // namespace

TEST(SaveFaults, WriterFailingAfterNBytes) {
  TempDir dir;
  const Bytes song = Song({Track().text(0, 3, "Name").tempo(0, 500000).endOfTrack(),
                           Track().sysex(0, {1, 2, 0xF7}).text(0, 5, "la").noteOn(10, 0, 60, 64).endOfTrack()});
  WriteBytes(dir / "song.mid", song);
  const Bytes before = {'k', 'e', 'e', 'p'};
  WriteBytes(dir / "dest.mid", before);
  Program p;
  p.Open(dir / "song.mid");
  p.Retype(1, "Renamed");

  // The full size of the new file, from a save that works.
  SaveAsTo(p, dir / "full.mid");
  const long size = static_cast<long>(FileBytes(dir / "full.mid").size());
  ASSERT_GT(size, 40);
  fs::remove(dir / "full.mid");
  p.Retype(1, "Renamed again");

  static long limit = 0;
  SaveSeamsGuard guard;
  // A disk that takes the first `limit` bytes and no more.
  saveBlockOutput = [](const unsigned char* bytes, size_t n) {
    return writeDestBlock(bytes, std::min(n, static_cast<size_t>(limit)));
  };
  for (long n : {0L, 1L, 13L, 14L, 22L, size / 2, size - 5, size - 1}) {
    SCOPED_TRACE("fails after " + std::to_string(n) + " of " + std::to_string(size) + " bytes");
    limit = n;
    p.responder.boxes.clear();
    SaveAsTo(p, dir / "dest.mid");
    ExpectFailedSave(p, dir, "error writing", {"dest.mid", "song.mid"}, dir / "dest.mid", before);
    EXPECT_EQ(p.responder.boxes.size(), 1u);  // one message, however many bytes were still to come
  }

  // The same when the file cannot be closed: its last bytes may never have reached the disk.
  closeDestFile = [](FILE* f) {
    std::fclose(f);
    return -1;
  };
  saveBlockOutput = writeDestBlock;
  p.responder.boxes.clear();
  SaveAsTo(p, dir / "dest.mid");
  ExpectFailedSave(p, dir, "Error closing file", {"dest.mid", "song.mid"}, dir / "dest.mid", before);

  // The program goes on: the next save works.
  closeDestFile = closeAndSyncFile;
  p.responder.boxes.clear();
  SaveAsTo(p, dir / "dest.mid");
  EXPECT_TRUE(p.responder.boxes.empty()) << p.responder.LastBoxText();
  EXPECT_EQ(p.doc().modified, 0);
  EXPECT_EQ(Texts(ReadBack(dir / "dest.mid"))[0], std::make_tuple(0, 0u, 3, Letters("Renamed again")));
}

TEST(SaveFaults, DestinationProblems) {
  struct Case {
    const char* name;
    std::function<std::string(TempDir&)> prepare;  // returns the destination the user chooses
    const char* message;
    const char* reason;  // what the box's second line says of the file, after its path; "" for none
  };
  const Case cases[] = {
      {"the destination's folder does not exist", [](TempDir& d) { return d / "missing/dest.mid"; },
       "Unable to create file", ""},
      {"the destination is a folder",
       [](TempDir& d) {
         fs::create_directory(d / "folder.mid");
         return d / "folder.mid";
       },
       "Unable to create file", ": Is a directory"},
      {"the destination's folder takes no files", [](TempDir&) { return std::string("/proc/dest.mid"); },
       "Unable to create file", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteBytes(dir / "song.mid", Song({Track().text(0, 5, "one").endOfTrack(), Track().text(0, 5, "two").endOfTrack()}));
    const Bytes before = {'k', 'e', 'e', 'p'};
    WriteBytes(dir / "dest.mid", before);
    Program p;
    p.Open(dir / "song.mid");
    p.Retype(1, "changed");
    const std::string dest = c.prepare(dir);
    const std::vector<std::string> entries = dir.Entries();
    SaveAsTo(p, dest);
    ExpectFailedSave(p, dir, c.message, entries, dest, before);
    // The second line names the file the save was refused for.
    ASSERT_FALSE(p.responder.boxes.empty());
    EXPECT_EQ(p.responder.boxes.back().detail.rfind(dest, 0), 0u) << p.responder.boxes.back().detail;
    if (*c.reason) {
      EXPECT_EQ(p.responder.boxes.back().detail, dest + c.reason);
    }
    EXPECT_EQ(FileBytes(dir / "dest.mid"), before);
    EXPECT_FALSE(fs::exists("/proc/dest.mid"));
  }
}

TEST(SaveFromMemory, TheSongFileChangedAfterOpenPlaysNoPart) {
  // What the user sees is saved, whatever became of the song's file: the new file is the one a save
  // makes while the file is still as it was opened.
  struct Case {
    const char* name;
    std::function<void(TempDir&)> change;
  };
  const Case cases[] = {
      {"rewritten by another program",
       [](TempDir& d) {
         WriteBytes(d / "song.mid", Song({Track().text(0, 5, "theirs").noteOn(0, 0, 40, 1).endOfTrack()}));
       }},
      {"cut short",
       [](TempDir& d) {
         Bytes b = FileBytes(d / "song.mid");
         b.resize(b.size() / 2);
         WriteBytes(d / "song.mid", b);
       }},
      {"emptied", [](TempDir& d) { WriteBytes(d / "song.mid", {}); }},
      {"deleted", [](TempDir& d) { fs::remove(d / "song.mid"); }},
      {"moved away", [](TempDir& d) { fs::rename(d / "song.mid", d / "elsewhere.mid"); }},
      {"replaced by a folder",
       [](TempDir& d) {
         fs::remove(d / "song.mid");
         fs::create_directory(d / "song.mid");
       }},
  };
  const Bytes song = Song({Track().text(0, 3, "Tune").tempo(0, 500000).endOfTrack(),
                           Track().text(0, 5, "one").noteOn(0, 0, 60, 64).text(96, 5, "two").noteOn(0, 0, 62, 64)
                               .endOfTrack(480)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteBytes(dir / "song.mid", song);
    Program p;
    p.Open(dir / "song.mid");
    ASSERT_EQ(p.rows(), 5) << p.responder.LastBoxText();
    p.Retype(3, "ONE");
    InsertRow(p, 5, 5, 200, "new");
    const std::vector<RowSnapshot> rows = Rows(p);
    SaveAsTo(p, dir / "before.mid");
    ASSERT_TRUE(p.responder.boxes.empty()) << p.responder.LastBoxText();
    const Bytes expected = FileBytes(dir / "before.mid");

    c.change(dir);
    p.Retype(3, "ONE");  // unsaved again
    SaveAsTo(p, dir / "after.mid");
    EXPECT_TRUE(p.responder.boxes.empty()) << p.responder.LastBoxText();
    EXPECT_EQ(p.doc().modified, 0);
    EXPECT_EQ(FileBytes(dir / "after.mid"), expected);
    EXPECT_EQ(Rows(p), rows);
    // And the song can still be saved over a file of that name.
    SaveAsTo(p, dir / "after.mid");
    EXPECT_EQ(FileBytes(dir / "after.mid"), expected);
  }
}

TEST(SaveFromMemory, TheSongsOwnFileCanBeWrittenThroughTheSavePath) {
  // Save As refuses the song's own file; the save path itself can write it, from the bytes held since
  // Open, and the file is then the song as the user sees it.
  TempDir dir;
  const Bytes song = Song({Track().text(0, 5, "one").noteOn(0, 0, 60, 64).endOfTrack(96)});
  WriteBytes(dir / "song.mid", song);
  ::chmod((dir / "song.mid").c_str(), 0640);
  Program p;
  p.Open(dir / "song.mid");
  p.Retype(1, "two");
  ASSERT_TRUE(writeSong(p.win(), dir / "song.mid"));
  EXPECT_TRUE(p.responder.boxes.empty()) << p.responder.LastBoxText();
  EXPECT_EQ(FileBytes(dir / "song.mid"),
            Song({Track().text(0, 5, "two").noteOn(0, 0, 60, 64).endOfTrack(96)}));
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"song.mid"});
  struct stat st{};
  ASSERT_EQ(::stat((dir / "song.mid").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // Again, with the file on disk now the new one: the held bytes are still the song.
  p.Retype(1, "three");
  ASSERT_TRUE(writeSong(p.win(), dir / "song.mid"));
  EXPECT_EQ(FileBytes(dir / "song.mid"),
            Song({Track().text(0, 5, "three").noteOn(0, 0, 60, 64).endOfTrack(96)}));
}

TEST(SaveFaults, TheSongsOwnFileIsNeverTheDestination) {
  struct Case {
    const char* name;
    std::function<std::string(TempDir&)> prepare;
  };
  const Case cases[] = {
      {"the same path", [](TempDir& d) { return d / "song.mid"; }},
      {"another spelling", [](TempDir& d) { return (d.path() / "." / ".." / d.path().filename() / "song.mid").string(); }},
      {"a symbolic link to it",
       [](TempDir& d) {
         fs::create_symlink(d / "song.mid", d / "link.mid");
         return d / "link.mid";
       }},
      {"a hard link to it",
       [](TempDir& d) {
         fs::create_hard_link(d / "song.mid", d / "hard.mid");
         return d / "hard.mid";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const Bytes song = Song({Track().text(0, 5, "one").endOfTrack()});
    WriteBytes(dir / "song.mid", song);
    Program p;
    p.Open(dir / "song.mid");
    p.Retype(1, "two");
    const std::string dest = c.prepare(dir);
    const std::vector<std::string> entries = dir.Entries();
    SaveAsTo(p, dest);
    ExpectFailedSave(p, dir, "Cannot overwrite same file", entries, dest, song);
    EXPECT_EQ(FileBytes(dir / "song.mid"), song);
  }
}

// ------------------------------------------------------------------------------------------------
// The question before unsaved strings are lost

TEST(SavePrompt, ExitAndOpenAskFirst) {
  enum Answer { kNone, kCancel, kNo, kYesSaved, kYesAsNew, kYesCancelled, kYesFailed };
  struct Case {
    const char* name;
    int command;  // Exit or Open
    bool typed;   // a string was typed into
    bool ownFileWritable;  // else the song's folder has gone since it was opened
    Answer answer;
    bool goesOn;  // Exit: the program ends; Open: the Open dialog comes
    const char* savedIn;  // the file that holds the typed string afterwards, if any
  };
  const Case cases[] = {
      {"Exit, nothing typed: no question", kExit, false, true, kNone, true, nullptr},
      {"Exit, Cancel", kExit, true, true, kCancel, false, nullptr},
      {"Exit, No", kExit, true, true, kNo, true, nullptr},
      {"Exit, Yes: the song's own file", kExit, true, true, kYesSaved, true, "songs/tune.mid"},
      {"Exit, Yes with no file to write: a new file", kExit, true, false, kYesAsNew, true, "new.mid"},
      {"Exit, Yes with no file to write, and Cancel in the dialog", kExit, true, false, kYesCancelled, false,
       nullptr},
      {"Exit, Yes with no file to write, and a save that fails", kExit, true, false, kYesFailed, false, nullptr},
      {"Open, nothing typed: no question", kOpen, false, true, kNone, true, nullptr},
      {"Open, Cancel", kOpen, true, true, kCancel, false, nullptr},
      {"Open, No", kOpen, true, true, kNo, true, nullptr},
      {"Open, Yes: the song's own file", kOpen, true, true, kYesSaved, true, "songs/tune.mid"},
      {"Open, Yes with no file to write: a new file", kOpen, true, false, kYesAsNew, true, "new.mid"},
      {"Open, Yes with no file to write, and Cancel in the dialog", kOpen, true, false, kYesCancelled, false,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    fs::create_directory(dir.path() / "songs");
    const Bytes tune = Song({Track().text(0, 5, "one").endOfTrack()});
    WriteBytes(dir / "songs/tune.mid", tune);
    WriteBytes(dir / "other.mid", Song({Track().text(0, 5, "other").endOfTrack()}));
    Program p;
    p.Open(dir / "songs/tune.mid");
    if (c.typed) p.Retype(1, "two");
    if (!c.ownFileWritable) fs::remove_all(dir.path() / "songs");
    p.responder.boxes.clear();
    p.responder.fileDialogs.clear();
    p.responder.help.clear();

    switch (c.answer) {
      case kNone: break;
      case kCancel: p.responder.boxAnswers.push_back(IDCANCEL); break;
      case kNo: p.responder.boxAnswers.push_back(IDNO); break;
      case kYesSaved: p.responder.boxAnswers.push_back(IDYES); break;
      case kYesAsNew: p.responder.boxAnswers.push_back(IDYES); p.responder.AnswerFile(dir / "new.mid"); break;
      case kYesCancelled: p.responder.boxAnswers.push_back(IDYES); p.responder.CancelFile(); break;
      case kYesFailed:
        p.responder.boxAnswers.push_back(IDYES);
        p.responder.AnswerFile(dir / "songs/tune.mid");
        break;
    }
    if (c.command == kOpen) p.responder.AnswerFile(dir / "other.mid");
    p.Focus(p.win());
    p.Command(c.command);

    if (c.answer == kNone) {
      EXPECT_TRUE(p.responder.boxes.empty()) << p.responder.LastBoxText();
    } else {
      ASSERT_FALSE(p.responder.boxes.empty());
      const TMessageBoxRequest& q = p.responder.boxes[0];
      EXPECT_EQ(q.text, "\"tune\" has not been saved\nDo you want to save it now?");
      EXPECT_EQ(q.caption, c.command == kExit ? "Exit Program" : "Open File");
      EXPECT_EQ(q.type, static_cast<unsigned>(MB_YESNOCANCEL | MB_ICONQUESTION));
      EXPECT_EQ(q.owner, p.win());
    }
    if (c.answer == kYesFailed) {
      ASSERT_EQ(p.responder.boxes.size(), 2u);
      EXPECT_EQ(p.responder.boxes[1].text, "Cannot overwrite same file");
    } else if (c.answer != kNone) {
      EXPECT_EQ(p.responder.boxes.size(), 1u) << p.responder.LastBoxText();
    }
    const bool saveDialogShown = std::any_of(p.responder.fileDialogs.begin(), p.responder.fileDialogs.end(),
                                             [](const TFileDialogRequest& r) { return r.save; });
    EXPECT_EQ(saveDialogShown, c.answer == kYesAsNew || c.answer == kYesCancelled || c.answer == kYesFailed);
    EXPECT_EQ(fs::exists(dir / "new.mid"), c.savedIn && std::string(c.savedIn) == "new.mid");
    if (c.savedIn) {
      EXPECT_EQ(Texts(ReadBack(dir / c.savedIn)), Texts(ReadBytes(Song({Track().text(0, 5, "two").endOfTrack()}))));
    } else if (c.ownFileWritable) {
      EXPECT_EQ(FileBytes(dir / "songs/tune.mid"), tune);
    }

    const bool openDialogShown = std::any_of(p.responder.fileDialogs.begin(), p.responder.fileDialogs.end(),
                                             [](const TFileDialogRequest& r) { return !r.save; });
    if (c.command == kExit) {
      EXPECT_EQ(QuitPosted(), c.goesOn);
      EXPECT_FALSE(openDialogShown);
      const bool helpQuit = p.responder.help.size() == 1 && p.responder.help[0].file == "pmhelp.hlp" &&
                            p.responder.help[0].command == static_cast<unsigned>(HELP_QUIT);
      EXPECT_EQ(helpQuit, c.goesOn);
      if (!c.goesOn) {
        // Nothing typed is lost, and the next Exit asks again.
        EXPECT_EQ(p.shown(1), "two");
        EXPECT_EQ(p.edit(1)->GetWindowText(), "two");
        EXPECT_EQ(p.doc().modified, 1);
      }
    } else {
      EXPECT_FALSE(QuitPosted());
      EXPECT_EQ(openDialogShown, c.goesOn);
      EXPECT_EQ(p.doc().fileName, c.goesOn ? dir / "other.mid" : dir / "songs/tune.mid");
      EXPECT_EQ(p.doc().modified, c.goesOn ? 0 : 1);
    }
  }
}

// The prompt's Yes writes over a song another program has changed only after the same question
// File > Save asks; No to it keeps the program, the strings and the other program's file.
TEST(SavePrompt, YesAsksBeforeWritingOverAnotherProgramsChanges) {
  for (const bool overwrite : {true, false}) {
    SCOPED_TRACE(overwrite ? "Yes: written over" : "No: kept");
    TempDir dir;
    WriteBytes(dir / "tune.mid", Song({Track().text(0, 5, "one").endOfTrack()}));
    Program p;
    p.Open(dir / "tune.mid");
    p.Retype(1, "two");
    const Bytes theirs = Song({Track().text(0, 5, "theirs").text(0, 5, "more").endOfTrack()});
    WriteBytes(dir / "tune.mid", theirs);
    p.responder.boxes.clear();
    p.responder.boxAnswers = {IDYES, overwrite ? IDYES : IDNO};
    p.Command(kExit);
    ASSERT_EQ(p.responder.boxes.size(), 2u);
    EXPECT_EQ(p.responder.boxes[1].caption, "Save File");
    EXPECT_TRUE(p.responder.fileDialogs.size() == 1) << "no Save dialog";
    EXPECT_EQ(QuitPosted(), overwrite);
    if (overwrite) {
      EXPECT_EQ(Texts(ReadBack(dir / "tune.mid")), Texts(ReadBytes(Song({Track().text(0, 5, "two").endOfTrack()}))));
    } else {
      EXPECT_EQ(FileBytes(dir / "tune.mid"), theirs);
      EXPECT_EQ(p.doc().modified, 1);
    }
  }
}

TEST(SavePrompt, ClosingTheFrameAsksOnce) {
  TempDir dir;
  WriteBytes(dir / "tune.mid", Song({Track().text(0, 5, "one").endOfTrack()}));
  Program p;
  p.Open(dir / "tune.mid");
  p.Retype(1, "two");
  p.responder.boxes.clear();
  p.responder.boxAnswers.push_back(IDCANCEL);
  p.frame()->Widget()->close();
  ProcessEvents();
  ASSERT_EQ(p.responder.boxes.size(), 1u);
  EXPECT_EQ(p.responder.boxes[0].caption, "Exit Program");
  EXPECT_FALSE(QuitPosted());
  EXPECT_TRUE(p.frame()->Widget()->isVisible());
}

// The prompt names the song by its file name, ':' and '\' included: only '/' parts folders here.
TEST(SavePrompt, NamesTheSongWhole) {
  TempDir dir;
  const std::string path = dir / "Live: Take 2\\b.mid";
  WriteBytes(path, Song({Track().text(0, 5, "one").endOfTrack()}));
  Program p;
  p.Open(path);
  p.Retype(1, "two");
  p.responder.boxAnswers.push_back(IDCANCEL);
  p.Command(1);
  ASSERT_EQ(p.responder.boxes.size(), 1u);
  EXPECT_EQ(p.responder.boxes[0].text, "\"Live: Take 2\\b\" has not been saved\nDo you want to save it now?");
}

// The Save dialog asks the program about the chosen path before it closes, so the open song is
// refused with the program's own message before any question about replacing it, and the
// dialog stays open for another name.
TEST(SaveAs, TheDialogRefusesTheOpenSongBeforeClosing) {
  TempDir dir;
  WriteBytes(dir / "song.mid", Song({Track().text(0, 5, "one").endOfTrack()}));
  Program p;
  p.Open(dir / "song.mid");
  std::vector<std::string> asked;  // what the dialog's check said, in order
  struct Dialog : ScriptedResponder {
    std::vector<std::string>* asked;
    std::vector<std::string> tries;
    TFileDialogResult FileDialog(const TFileDialogRequest& r) override {
      for (const std::string& path : tries) {
        EXPECT_TRUE(r.check);
        if (!r.check) break;
        bool ok = r.check(path);
        asked->push_back(path + (ok ? ": taken" : ": refused, boxes " + std::to_string(boxes.size())));
        if (ok) return {true, path, 2};
      }
      return {};
    }
  } dialog;
  dialog.asked = &asked;
  dialog.tries = {dir / "song.mid", dir / "copy.mid"};
  SetModalResponder(&dialog);
  p.Command(24334);
  SetModalResponder(&p.responder);
  EXPECT_EQ(asked, (std::vector<std::string>{dir / "song.mid: refused, boxes 1", dir / "copy.mid: taken"}));
  ASSERT_EQ(dialog.boxes.size(), 1u);
  EXPECT_EQ(dialog.boxes[0].text, "Cannot overwrite same file");
  EXPECT_TRUE(fs::exists(dir / "copy.mid"));
}

// ------------------------------------------------------------------------------------------------
// Karaoke-size songs: strings far past row 200

namespace {

// The log's text event at (track, clicks, type) holding text; events.end() when there is none.
std::vector<LoggedEvent>::iterator FindText(EventLog& log, int track, uint32_t clicks, int type, const std::string& text) {
  return std::find(log.events.begin(), log.events.end(), LoggedEvent{track, clicks, 0xFF, type, Letters(text)});
}

}  // namespace

TEST(SaveKaraoke, StringsPastRowTwoHundredEditedInsertedDeletedAndUndone) {
  constexpr int kSyllables = 300;
  constexpr int kWords = 1;  // the Words track's chunk
  using karaoke::Syllable;
  using karaoke::SyllableRow;
  using karaoke::SyllableTime;
  TempDir dir;
  const Bytes song = karaoke::Song(kSyllables).bytes();
  WriteBytes(dir / "song.kar", song);
  Program p;
  p.Open(dir / "song.kar");
  ASSERT_EQ(p.rows(), karaoke::RowCount(kSyllables));
  ASSERT_GT(SyllableRow(250), 200);

  // Edited: syllable 250 typed over.
  p.Retype(SyllableRow(250), "EDITED");
  // Inserted: a Text string 100 clicks after syllable 280 (measure 37, beat 1), before syllable 281.
  editing::SetMBC(p, 37, 1, 100);
  editing::ChooseRow(p, SyllableRow(280));
  p.Command(101);
  const int inserted = SyllableRow(280) + 1;
  ASSERT_EQ(p.rows(), karaoke::RowCount(kSyllables) + 1) << p.responder.LastBoxText();
  ASSERT_EQ(p.row(inserted).Type, 1);
  ASSERT_EQ(p.row(inserted).Time, SyllableTime(280) + 100);
  p.Retype(inserted, "NEW");
  // Deleted: syllable 290, one row further down now.
  editing::ChooseRow(p, SyllableRow(290) + 1);
  p.responder.boxAnswers = {IDYES};
  p.Command(300);
  ASSERT_EQ(p.rows(), karaoke::RowCount(kSyllables));
  ASSERT_EQ(p.shown(SyllableRow(290) + 1), Syllable(291));
  // Undone: syllable 260 deleted and put back, syllable 270 typed over and put back.
  editing::ChooseRow(p, SyllableRow(260));
  p.responder.boxAnswers = {IDYES};
  p.Command(300);
  ASSERT_EQ(p.shown(SyllableRow(260)), Syllable(261));
  p.Command(CM_EDITUNDO);
  ASSERT_EQ(p.shown(SyllableRow(260)), Syllable(260));
  p.Retype(SyllableRow(270), "oops");
  ASSERT_EQ(p.shown(SyllableRow(270)), "oops");
  p.Command(CM_EDITUNDO);
  ASSERT_EQ(p.shown(SyllableRow(270)), Syllable(270));
  ASSERT_EQ(p.edit(SyllableRow(270))->GetWindowText(), Syllable(270));
  ASSERT_EQ(p.responder.boxes.size(), 2u);
  EXPECT_EQ(p.responder.boxes[0].text, "OK to delete Text la290...");
  EXPECT_EQ(p.responder.boxes[1].text, "OK to delete Text la260...");

  SaveAsTo(p, dir / "new.kar");
  EXPECT_EQ(p.responder.boxes.size(), 2u) << p.responder.LastBoxText();
  EXPECT_EQ(p.doc().modified, 0);
  const Bytes saved = FileBytes(dir / "new.kar");

  // Read back event by event: the source's events with the three changes and nothing else.
  EventLog expected = ReadBytes(song);
  ASSERT_EQ(expected.result, 0);
  auto at = FindText(expected, kWords, SyllableTime(250), 1, Syllable(250));
  ASSERT_NE(at, expected.events.end());
  at->data = Letters("EDITED");
  at = FindText(expected, kWords, SyllableTime(280), 1, Syllable(280));
  ASSERT_NE(at, expected.events.end());
  expected.events.insert(at + 1, LoggedEvent{kWords, SyllableTime(280) + 100, 0xFF, 1, Letters("NEW")});
  at = FindText(expected, kWords, SyllableTime(290), 1, Syllable(290));
  ASSERT_NE(at, expected.events.end());
  expected.events.erase(at);
  EXPECT_EQ(ReadBytes(saved), expected);

  // Byte for byte: the header and the tracks without strings are the source's; the Words track is
  // the one the song would have had with these syllables.
  ASSERT_GE(saved.size(), 14u);
  EXPECT_EQ(Bytes(saved.begin(), saved.begin() + 14), Bytes(song.begin(), song.begin() + 14));
  const std::vector<Bytes> sourceTracks = TrackBodies(song), savedTracks = TrackBodies(saved);
  ASSERT_EQ(savedTracks.size(), 3u);
  EXPECT_EQ(savedTracks[0], sourceTracks[0]);
  EXPECT_EQ(savedTracks[2], sourceTracks[2]);
  Track words;
  words.text(0, 3, "Words").text(0, 1, "@KMIDI KARAOKE FILE").text(0, 1, "@V0100").text(0, 1, "@TKaraoke Song")
      .text(0, 1, "@TTest Singer");
  uint32_t wordsAt = 0;
  auto syllable = [&](uint32_t t, const std::string& text) {
    words.text(t - wordsAt, 1, text);
    wordsAt = t;
  };
  for (int n = 0; n < kSyllables; ++n) {
    if (n == 290) continue;
    syllable(SyllableTime(n), n == 250 ? "EDITED" : Syllable(n));
    if (n == 280) syllable(SyllableTime(n) + 100, "NEW");
  }
  words.endOfTrack(0);
  EXPECT_EQ(savedTracks[1], words.body());

  // Opened again, the song shows the changed rows where they were made.
  Program again;
  again.Open(dir / "new.kar");
  EXPECT_TRUE(again.responder.boxes.empty()) << again.responder.LastBoxText();
  ASSERT_EQ(again.rows(), karaoke::RowCount(kSyllables));
  EXPECT_EQ(again.edit(SyllableRow(250))->GetWindowText(), "EDITED");
  EXPECT_EQ(again.edit(inserted)->GetWindowText(), "NEW");
  EXPECT_EQ(again.mbcLabel(inserted)->GetWindowText(), "   37/ 1/ 100");
  EXPECT_EQ(again.shown(SyllableRow(290) + 1), Syllable(291));
  EXPECT_EQ(again.shown(SyllableRow(kSyllables - 1)), Syllable(kSyllables - 1));
}

// The document is loaded, changed and saved with no window at all.
TEST(SaveWithoutAWindow, AChangedStringIsWrittenWhereItStoodAndNothingElseChanges) {
  constexpr int kSyllables = 1200;
  const Bytes song = karaoke::Song(kSyllables).bytes();
  const EventLog source = ReadBytes(song);
  ASSERT_EQ(source.result, 0);
  struct Case {
    const char* name;
    int row;
    uint32_t time;
    std::string before;
  };
  const Case cases[] = {
      {"a header, among the first rows", karaoke::kWordsTrackRow + 3, 0, "@V0100"},
      {"a syllable past row 200", karaoke::SyllableRow(1000), karaoke::SyllableTime(1000), karaoke::Syllable(1000)},
      {"the last syllable", karaoke::SyllableRow(kSyllables - 1), karaoke::SyllableTime(kSyllables - 1),
       karaoke::Syllable(kSyllables - 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SongDocument doc;
    std::string message;
    ASSERT_TRUE(ReadSong(song, doc, &message)) << message;
    ASSERT_EQ(doc.numRows(), karaoke::RowCount(kSyllables));
    ASSERT_EQ(doc.Row(c.row).text.shown, c.before);
    doc.Row(c.row).text = TypedRowText(doc.Row(c.row).text, "changed \u00e9");  // é: one character, two bytes
    const std::vector<MFRow> rows = doc.MFText;

    std::vector<std::string> reports;
    ASSERT_TRUE(makeSongBytes(doc, doc.songEncoding, [&](const char* m) { reports.emplace_back(m); }));
    EXPECT_TRUE(reports.empty());
    const Bytes made(Mf_outbuf, Mf_outbuf + Mf_outlen);
    // Saving changes nothing in the document.
    EXPECT_EQ(doc.MFText.size(), rows.size());
    for (size_t k = 0; k < rows.size(); ++k) ASSERT_EQ(doc.MFText[k].text, rows[k].text) << "row " << k;

    // Event by event, the song read anew is the source with the one string changed.
    std::string written;
    ASSERT_TRUE(RowTextBytes(doc.Row(c.row).text, doc.songEncoding, &written, nullptr));
    EventLog expected = source;
    auto at = FindText(expected, 1, c.time, 1, c.before);
    ASSERT_NE(at, expected.events.end());
    at->data = Letters(written);
    EXPECT_EQ(ReadBytes(made), expected);

    // Read back into a document: the same rows, the changed one read from its new bytes.
    SongDocument back;
    ASSERT_TRUE(ReadSong(made, back, &message)) << message;
    ASSERT_EQ(back.numRows(), doc.numRows());
    for (int r = 0; r < doc.numRows(); ++r) {
      SCOPED_TRACE("row " + std::to_string(r));
      const MFRow &was = doc.Row(r), &is = back.Row(r);
      ASSERT_EQ(is.Type, was.Type);
      ASSERT_EQ(is.Time, was.Time);
      ASSERT_EQ(is.SourceEvent, was.SourceEvent);
      ASSERT_EQ(is.position, was.position);
      ASSERT_EQ(is.num, was.num);
      ASSERT_EQ(is.text.shown, was.text.shown);
      if (r != c.row) {
        ASSERT_EQ(is.text.bytes, was.text.bytes);
      }
    }
    EXPECT_EQ(back.Row(c.row).text.bytes, written);
    EXPECT_FALSE(back.Row(c.row).text.edited);
  }
}
