// A whole editing session: open a song, insert, edit and delete strings, save, and read the new
// file back with the reader.
#include <algorithm>

#include "EditingSupport.h"
#include "MidiBytes.h"

using namespace editing;
using midibytes::Bytes;
using midibytes::EventLog;
using midibytes::LoggedEvent;

namespace {

bool IsText(const LoggedEvent& e) { return e.status == 0xFF && e.metaType >= 1 && e.metaType <= 15; }
bool IsEndOfTrack(const LoggedEvent& e) { return e.status == 0xFF && e.metaType == 0x2F; }

LoggedEvent Text(int track, uint32_t clicks, int type, const std::string& s) {
  return {track, clicks, 0xFF, type, Bytes(s.begin(), s.end())};
}

// The events of one track, end of track left out: where it lands depends on the track's last
// event, which an inserted string can move.
std::vector<LoggedEvent> TrackEvents(const EventLog& log, int track) {
  std::vector<LoggedEvent> out;
  for (const LoggedEvent& e : log.events)
    if (e.track == track && !IsEndOfTrack(e)) out.push_back(e);
  return out;
}

}  // namespace

TEST(EndToEnd, EditedStringsAreSavedWhereTheUserPutThemAndNothingElseChanges) {
  // 96 clicks a quarter, 4/4. No string shares its time with another event, so the expected
  // order of every track is plain.
  SongBuilder s;
  s.header(1, 2, 96);
  s.track(Track().tempo(0, 500000).timeSignature(0, 4, 2).text(0, 3, "Song").endOfTrack());
  s.track(Track()
              .program(0, 0, 5)
              .text(24, 5, "la")
              .noteOn(24, 0, 60, 100)
              .text(48, 5, "di")
              .noteOff(48, 0, 60, 0)
              .controller(96, 0, 7, 100)
              .text(144, 5, "da")
              .noteOn(48, 0, 62, 90)
              .noteOff(336, 0, 62, 0)
              .endOfTrack());
  const std::string source = WriteSong(s, "session.mid");
  const std::string saved = SongPath("session-saved.mid");
  std::filesystem::remove(saved);

  Program p;
  OpenSong(p, source);
  // Rows: 0 Track 1, 1 time signature, 2 "Song", 3 Track 2, 4 "la" @24, 5 "di" @96, 6 "da" @384.
  ASSERT_EQ(p.doc().numRows, 7);

  // A lyric after "di", at 1/3/0 (192 clicks), given words of its own.
  ChooseRow(p, 5);
  SetMBC(p, 1, 3, 0);
  p.Command(105);
  ASSERT_EQ(p.doc().numRows, 8);
  ChooseRow(p, 6);
  p.row(6).TextEdit->SelectAll();
  p.Type(p.row(6).TextEdit, "new words");

  // A marker in track 1 at 2/1/0 (384 clicks), past that track's last event; its text as made.
  ChooseRow(p, 0);
  SetMBC(p, 2, 1, 0);
  p.Command(106);
  ASSERT_EQ(p.doc().numRows, 9);
  ASSERT_EQ(p.row(3).TypeCtl->GetWindowText(), "Marker");

  // "la" edited in place, "da" deleted.
  ChooseRow(p, 5);
  p.row(5).TextEdit->SelectAll();
  p.Type(p.row(5).TextEdit, "LA la");
  ChooseRow(p, 8);
  p.Command(300);
  ASSERT_EQ(p.doc().numRows, 8);
  EXPECT_EQ(p.doc().modified, 1);

  p.responder.AnswerFile(saved);
  p.Command(24334);
  ASSERT_EQ(p.responder.boxes.size(), 1u) << p.responder.LastBoxText();  // the Delete question only
  EXPECT_EQ(p.doc().modified, 0);

  const EventLog before = midibytes::readEventLogFile(source);
  const EventLog after = midibytes::readEventLogFile(saved);
  ASSERT_EQ(after.result, 0) << after;
  EXPECT_EQ(after.format, before.format);
  EXPECT_EQ(after.ntrks, before.ntrks);
  EXPECT_EQ(after.division, before.division);
  ASSERT_EQ(after.tracks, 2);

  // Every event but the strings as it was, and the strings as the user left them, in time order
  // ("Song" shares its time with the events before it and stays after them, as in the source).
  const std::vector<LoggedEvent> newStrings[2] = {
      {Text(0, 0, 3, "Song"), Text(0, 384, 6, "A New String")},
      {Text(1, 24, 5, "LA la"), Text(1, 96, 5, "di"), Text(1, 192, 5, "new words")},
  };
  for (int track = 0; track < 2; ++track) {
    SCOPED_TRACE(track);
    std::vector<LoggedEvent> expected;
    for (const LoggedEvent& e : TrackEvents(before, track))
      if (!IsText(e)) expected.push_back(e);
    for (const LoggedEvent& e : newStrings[track]) {
      auto at = std::upper_bound(expected.begin(), expected.end(), e.clicks,
                                 [](uint32_t t, const LoggedEvent& x) { return t < x.clicks; });
      expected.insert(at, e);
    }
    EXPECT_EQ(TrackEvents(after, track), expected);

    // The track still ends with one end of track, after everything else.
    std::vector<LoggedEvent> all;
    for (const LoggedEvent& e : after.events)
      if (e.track == track) all.push_back(e);
    ASSERT_FALSE(all.empty());
    EXPECT_TRUE(IsEndOfTrack(all.back()));
    EXPECT_EQ(std::count_if(all.begin(), all.end(), IsEndOfTrack), 1);
    EXPECT_GE(all.back().clicks, all[all.size() > 1 ? all.size() - 2 : 0].clicks);
  }
}
