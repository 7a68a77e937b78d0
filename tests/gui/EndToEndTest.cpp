// Whole editing sessions: open a song through File > Open, edit it or not, save it through File >
// SaveAs, and read both files with a reader written here, so that the program's own reader is not the
// judge of what its writer wrote.
#include <fstream>
#include <iterator>
#include <sstream>

#include "EditingSupport.h"

using namespace editing;

namespace {

using Bytes = std::vector<unsigned char>;

// ---- An independent Standard MIDI File reader: chunks, variable-length numbers, running status.

// One event as it stands in its track: absolute time, and its bytes with the status always written
// out (a meta event as FF, type, data; a sysex or 0xF7 packet as its status and data, lengths left out).
struct SmfEvent {
  uint32_t time;
  Bytes bytes;
  bool operator==(const SmfEvent&) const = default;
};

std::ostream& operator<<(std::ostream& os, const SmfEvent& e) {
  os << "@" << e.time << ":";
  for (unsigned char b : e.bytes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02X", b);
    os << hex;
  }
  return os;
}

struct SmfSong {
  int format = -1, ntrks = -1, division = -1;
  std::vector<std::vector<SmfEvent>> tracks;
  std::string error;  // empty when the file parsed to its end
};

class SmfParser {
public:
  explicit SmfParser(Bytes file) : f_(std::move(file)) {}

  SmfSong Parse() {
    SmfSong song;
    if (!Tag("MThd") || Number(4) != 6) return Fail(song, "bad header chunk");
    song.format = static_cast<int>(Number(2));
    song.ntrks = static_cast<int>(Number(2));
    song.division = static_cast<int>(Number(2));
    while (pos_ < f_.size() && error_.empty()) {
      if (!Tag("MTrk")) return Fail(song, "bad track chunk");
      const size_t length = Number(4);
      const size_t end = pos_ + length;
      if (end > f_.size()) return Fail(song, "track longer than the file");
      std::vector<SmfEvent> events;
      uint32_t time = 0;
      int status = 0;
      while (pos_ < end && error_.empty()) {
        time += VarLen();
        int b = Byte();
        SmfEvent e{time, {}};
        if (b == 0xFF) {
          const int type = Byte();
          const uint32_t n = VarLen();
          e.bytes = {0xFF, static_cast<unsigned char>(type)};
          Append(e.bytes, n);
          status = 0;
        } else if (b == 0xF0 || b == 0xF7) {
          e.bytes = {static_cast<unsigned char>(b)};
          Append(e.bytes, VarLen());
          status = 0;
        } else {
          if (b >= 0x80) {
            status = b;
            b = Byte();
          } else if (status == 0) {
            return Fail(song, "data byte without a status");
          }
          const int count = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
          e.bytes = {static_cast<unsigned char>(status), static_cast<unsigned char>(b)};
          if (count == 2) e.bytes.push_back(static_cast<unsigned char>(Byte()));
        }
        events.push_back(e);
      }
      if (pos_ != end) return Fail(song, "an event runs past its track's end");
      song.tracks.push_back(events);
    }
    if (!error_.empty()) return Fail(song, error_);
    return song;
  }

private:
  SmfSong& Fail(SmfSong& song, const std::string& why) {
    song.error = why + " at byte " + std::to_string(pos_);
    return song;
  }
  int Byte() {
    if (pos_ >= f_.size()) {
      error_ = "the file ends inside an event";
      return 0;
    }
    return f_[pos_++];
  }
  size_t Number(int n) {
    size_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | static_cast<size_t>(Byte());
    return v;
  }
  uint32_t VarLen() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      const int b = Byte();
      v = v << 7 | static_cast<uint32_t>(b & 0x7F);
      if (!(b & 0x80)) return v;
    }
    error_ = "a number of more than four bytes";
    return v;
  }
  bool Tag(const char* tag) {
    for (int i = 0; i < 4; ++i)
      if (Byte() != tag[i]) return false;
    return true;
  }
  void Append(Bytes& to, uint32_t n) {
    for (uint32_t i = 0; i < n && error_.empty(); ++i) to.push_back(static_cast<unsigned char>(Byte()));
  }

  Bytes f_;
  size_t pos_ = 0;
  std::string error_;
};

SmfSong ReadSmf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return SmfParser(Bytes(std::istreambuf_iterator<char>(in), {})).Parse();
}

// ---- Events to expect, written as the file would hold them.
SmfEvent Meta(uint32_t t, int type, const std::string& text) {
  SmfEvent e{t, {0xFF, static_cast<unsigned char>(type)}};
  e.bytes.insert(e.bytes.end(), text.begin(), text.end());
  return e;
}
SmfEvent Meta(uint32_t t, int type, std::initializer_list<int> data) {
  SmfEvent e{t, {0xFF, static_cast<unsigned char>(type)}};
  for (int b : data) e.bytes.push_back(static_cast<unsigned char>(b));
  return e;
}
SmfEvent Chan(uint32_t t, std::initializer_list<int> bytes) {
  SmfEvent e{t, {}};
  for (int b : bytes) e.bytes.push_back(static_cast<unsigned char>(b));
  return e;
}
SmfEvent End(uint32_t t) { return Meta(t, 0x2F, {}); }

void SaveThroughTheMenu(Program& p, const std::string& path) {
  std::filesystem::remove(path);
  p.responder.AnswerFile(path);
  p.Focus(p.win());
  p.Command(24334);
}

TWindow* RunningStatusBox(Program& p) { return p.frame()->controlBar->ChildWithId(601); }

}  // namespace

TEST(EndToEnd, AnUnchangedSongComesBackEventForEvent) {
  // Strings share their times with notes, tempo and meter, at 0 and later; the source uses running
  // status, a data byte above 0x7F, sysex, and ends of track later than their last events.
  SongBuilder s;
  s.header(1, 2, 96);
  s.track(Track()
              .text(0, 3, "Song")
              .tempo(0, 500000)
              .text(0, 2, "(c) us")
              .timeSignature(0, 4, 2)
              .text(384, 6, "Verse")
              .timeSignature(0, 3, 2)
              .tempo(0, 600000)
              .endOfTrack(288));
  s.track(Track()
              .text(0, 3, "Voice")
              .program(0, 0, 5)
              .text(0, 5, "la")
              .noteOn(24, 0, 60, 100)
              .running(0, 64, 100)
              .text(0, 5, "di")
              .noteOn(72, 0, 60, 0)
              .running(0, 64, 0)
              .channel(0, 0x90, 0xC5, 0x00)
              .sysex(0, {0x7E, 0x7F, 0x09, 0x01, 0xF7})
              .controller(96, 0, 7, 90)
              .text(0, 1, "end")
              .endOfTrack(96));
  const std::string source = WriteSong(s, "unchanged.mid");
  const SmfSong before = ReadSmf(source);
  ASSERT_EQ(before.error, "");
  ASSERT_EQ(before.tracks.size(), 2u);

  for (bool running : {true, false}) {
    SCOPED_TRACE(running ? "running status on" : "running status off");
    Program p;
    OpenSong(p, source);
    if (!running) p.Click(RunningStatusBox(p));
    const std::string saved = SongPath(running ? "unchanged-running.mid" : "unchanged-plain.mid");
    SaveThroughTheMenu(p, saved);
    EXPECT_TRUE(p.responder.boxes.empty()) << p.responder.LastBoxText();

    const SmfSong after = ReadSmf(saved);
    ASSERT_EQ(after.error, "");
    EXPECT_EQ(after.format, before.format);
    EXPECT_EQ(after.ntrks, before.ntrks);
    EXPECT_EQ(after.division, before.division);
    ASSERT_EQ(after.tracks.size(), before.tracks.size());
    for (size_t t = 0; t < before.tracks.size(); ++t) {
      SCOPED_TRACE("track " + std::to_string(t + 1));
      EXPECT_EQ(after.tracks[t], before.tracks[t]);
    }
  }
}

TEST(EndToEnd, EditedStringsAreSavedWhereTheUserPutThemAndNothingElseChanges) {
  // 96 clicks a quarter, 4/4. Strings share their times with other events.
  SongBuilder s;
  s.header(1, 2, 96);
  s.track(Track().tempo(0, 500000).text(0, 3, "Song").timeSignature(0, 4, 2).endOfTrack(768));
  s.track(Track()
              .program(0, 0, 5)
              .text(24, 5, "la")
              .noteOn(0, 0, 60, 100)
              .text(72, 5, "di")
              .noteOff(0, 0, 60, 0)
              .controller(96, 0, 7, 100)
              .text(192, 5, "da")
              .noteOn(0, 0, 62, 90)
              .noteOff(336, 0, 62, 0)
              .endOfTrack());
  const std::string source = WriteSong(s, "session.mid");
  const std::string saved = SongPath("session-saved.mid");

  Program p;
  OpenSong(p, source);
  // Rows: 0 Track 1, 1 "Song", 2 time signature, 3 Track 2, 4 "la" @24, 5 "di" @96, 6 "da" @384.
  ASSERT_EQ(p.rows(), 7);

  // A lyric after "di", at 1/3/0 (192 clicks, the controller's time), given words of its own.
  ChooseRow(p, 5);
  SetMBC(p, 1, 3, 0);
  p.Command(105);
  ASSERT_EQ(p.rows(), 8);
  ChooseRow(p, 6);
  p.edit(6)->SelectAll();
  p.Type(p.edit(6), "new words");

  // A marker in track 1 at 2/1/0 (384 clicks), after that track's strings at 0 and before its end.
  // And a cue point at 3/1/0 (768 clicks), the time of the end of track.
  ChooseRow(p, 0);
  SetMBC(p, 2, 1, 0);
  p.Command(106);
  ChooseRow(p, 0);
  SetMBC(p, 3, 1, 0);
  p.Command(107);
  ASSERT_EQ(p.rows(), 10);
  ASSERT_EQ(p.typeCtl(3)->GetWindowText(), "Marker");
  ASSERT_EQ(p.typeCtl(4)->GetWindowText(), "Cue Point");

  // "la" edited in place, "da" deleted.
  ChooseRow(p, 6);
  p.edit(6)->SelectAll();
  p.Type(p.edit(6), "LA la");
  ChooseRow(p, 9);
  p.Command(300);
  ASSERT_EQ(p.rows(), 9);
  EXPECT_EQ(p.doc().modified, 1);

  SaveThroughTheMenu(p, saved);
  ASSERT_EQ(p.responder.boxes.size(), 1u) << p.responder.LastBoxText();  // the Delete question only
  EXPECT_EQ(p.doc().modified, 0);

  const SmfSong after = ReadSmf(saved);
  ASSERT_EQ(after.error, "");
  EXPECT_EQ(after.format, 1);
  EXPECT_EQ(after.ntrks, 2);
  EXPECT_EQ(after.division, 96);
  // Every event in its place; an edited string where it stood, a new one after the row before it in
  // the table and before any later event, the ends of track at their own times.
  const std::vector<std::vector<SmfEvent>> expected = {
      {Meta(0, 0x51, {0x07, 0xA1, 0x20}), Meta(0, 3, "Song"), Meta(0, 0x58, {4, 2, 24, 8}),
       Meta(384, 6, "A New String"), Meta(768, 7, "A New String"), End(768)},
      {Chan(0, {0xC0, 5}), Meta(24, 5, "LA la"), Chan(24, {0x90, 60, 100}), Meta(96, 5, "di"),
       Chan(96, {0x80, 60, 0}), Meta(192, 5, "new words"), Chan(192, {0xB0, 7, 100}), Chan(384, {0x90, 62, 90}),
       Chan(720, {0x80, 62, 0}), End(720)},
  };
  ASSERT_EQ(after.tracks.size(), expected.size());
  for (size_t t = 0; t < expected.size(); ++t) {
    SCOPED_TRACE("track " + std::to_string(t + 1));
    EXPECT_EQ(after.tracks[t], expected[t]);
  }
}
