// File > Save: the song written over its own file, as a user saves round after round, and the song
// file kept whole whatever goes wrong on the way.
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QWindow>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "WithoutRootsRights.h"
#include "EditingSupport.h"
#include "GuiSongs.h"
#include "MidiBytes.h"
#include "Save.h"

namespace {

namespace fs = std::filesystem;
using guisongs::TempDir;
using midibytes::EventLog;
using midibytes::LoggedEvent;
using songbuilder::Bytes;
using songbuilder::SongBuilder;
using songbuilder::Track;

constexpr int kSave = 24333, kDelete = 300, kInsertMarker = 106;

// Two tracks: names, tempo and meter at 0, lyrics between notes, a marker, and ends of track later
// than their last events.
SongBuilder Song() {
  return SongBuilder()
      .header(1, 2, 480)
      .track(Track().text(0, 3, "Tune").tempo(0, 500000).timeSignature(0, 4, 2).text(960, 6, "Verse").endOfTrack(3840))
      .track(Track()
                 .text(0, 3, "Voice")
                 .text(0, 5, "la")
                 .noteOn(0, 0, 60, 90)
                 .noteOff(480, 0, 60, 0)
                 .text(0, 5, "li")
                 .noteOn(0, 0, 62, 90)
                 .noteOff(480, 0, 62, 0)
                 .endOfTrack(960));
}

Bytes FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

EventLog ReadBack(const std::string& path) {
  const int16_t running = Mf_userunning;
  EventLog log = midibytes::readEventLogFile(path);
  Mf_userunning = running;
  return log;
}

bool IsText(const LoggedEvent& e) { return e.status == 0xFF && e.metaType >= 0x01 && e.metaType <= 0x0F; }

std::vector<LoggedEvent> Without(std::vector<LoggedEvent> events, bool texts) {
  events.erase(std::remove_if(events.begin(), events.end(), [&](const LoggedEvent& e) { return IsText(e) == texts; }),
               events.end());
  return events;
}

// The strings of a file as (track, clicks, type, text).
std::vector<std::tuple<int, uint32_t, int, std::string>> Strings(const EventLog& log) {
  std::vector<std::tuple<int, uint32_t, int, std::string>> out;
  for (const LoggedEvent& e : Without(log.events, false))
    out.emplace_back(e.track, e.clicks, e.metaType, std::string(e.data.begin(), e.data.end()));
  return out;
}

std::string ShownTitle(Program& p) { return p.frame()->Widget()->windowHandle()->title().toStdString(); }

}  // namespace

TEST(Save, RoundsOfEditsAndSavesThenReopening) {
  TempDir dir;
  const std::string path = dir.Write("song.mid", Song());
  ::chmod(path.c_str(), 0640);
  const EventLog original = ReadBack(path);
  const auto untouched = Without(original.events, true);

  Program p;
  p.Open(path);
  // Round 1: a lyric changed, a marker inserted after "Verse" in measure 3, saved with Ctrl+S.
  p.Retype(6, "LA");
  editing::SetMBC(p, 3, 1, 0);
  editing::ChooseRow(p, 3);
  p.Command(kInsertMarker);
  ASSERT_EQ(p.row(4).Type, 6);
  p.Retype(4, "Chorus");
  ASSERT_EQ(ShownTitle(p), "Palimar: " + path + "*");
  QTest::keyClick(p.edit(4)->Widget(), Qt::Key_S, Qt::ControlModifier);
  ProcessEvents();
  EXPECT_TRUE(p.responder.boxes.empty()) << p.responder.LastBoxText();
  EXPECT_TRUE(p.responder.fileDialogs.size() == 1) << "Save asks for no name";
  EXPECT_EQ(p.doc().modified, 0);
  EXPECT_EQ(ShownTitle(p), "Palimar: " + path);
  EventLog saved = ReadBack(path);
  EXPECT_EQ(Without(saved.events, true), untouched);
  using S = std::tuple<int, uint32_t, int, std::string>;
  EXPECT_EQ(Strings(saved), (std::vector<S>{{0, 0, 3, "Tune"},
                                            {0, 960, 6, "Verse"},
                                            {0, 3840, 6, "Chorus"},
                                            {1, 0, 3, "Voice"},
                                            {1, 0, 5, "LA"},
                                            {1, 480, 5, "li"}}));
  TempDir kept;
  fs::copy_file(path, kept.Path("round1.mid"));

  // Round 2: the lyric "li" deleted, the new marker changed again, saved through the menu.
  p.Click(p.edit(8));
  p.responder.boxAnswers = {IDYES};
  p.Command(kDelete);
  ASSERT_EQ(p.rows(), 8);
  p.Retype(4, "Coda");
  p.Command(kSave);
  EXPECT_EQ(p.responder.LastBoxText().rfind("OK to delete", 0), 0u) << "only Delete's question was asked";
  EXPECT_EQ(p.doc().modified, 0);
  saved = ReadBack(path);
  EXPECT_EQ(Without(saved.events, true), untouched);
  EXPECT_EQ(Strings(saved),
            (std::vector<S>{{0, 0, 3, "Tune"}, {0, 960, 6, "Verse"}, {0, 3840, 6, "Coda"}, {1, 0, 3, "Voice"},
                            {1, 0, 5, "LA"}}));

  // Saved again without a change, the file comes out byte for byte as it was.
  const Bytes round2 = FileBytes(path);
  p.Command(kSave);
  EXPECT_EQ(FileBytes(path), round2);

  // The file keeps its permissions, no temporary file is left, and the song opens as it was saved.
  struct stat st{};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Dir()), fs::directory_iterator()), 1);
  const std::vector<std::string> seen = {"Tune", "Verse", "Coda", "Voice", "LA"};
  std::vector<std::string> texts;
  {
    Program again;
    again.Open(path);
    for (int r = 0; r < again.rows(); ++r)
      if (again.row(r).Type >= 1 && again.row(r).Type <= 15) texts.push_back(again.edit(r)->GetWindowText());
  }
  EXPECT_EQ(texts, seen);

  // The same edits made on the file of round 1, opened afresh, give the same file: the song went on
  // from what was saved.
  {
    Program fresh;
    fresh.Open(kept.Path("round1.mid"));
    fresh.Click(fresh.edit(8));
    fresh.responder.boxAnswers = {IDYES};
    fresh.Command(kDelete);
    fresh.Retype(4, "Coda");
    fresh.Command(kSave);
    EXPECT_EQ(FileBytes(kept.Path("round1.mid")), FileBytes(path));
  }
}

TEST(Save, RefusesWithoutASongAndWritesAGoneFileAnew) {
  Program p;
  p.Focus(p.win());
  p.Command(kSave);
  ASSERT_EQ(p.responder.boxes.size(), 1u);
  EXPECT_EQ(p.responder.boxes[0].text, "No file open");
  EXPECT_TRUE(p.responder.fileDialogs.empty());

  // Moved away by another program: the song is written where it was opened from.
  TempDir dir;
  const std::string path = dir.Write("song.mid", Song());
  p.Open(path);
  p.Retype(6, "lo");
  fs::rename(path, dir.Path("moved.mid"));
  p.responder.boxes.clear();
  p.Command(kSave);
  EXPECT_TRUE(p.responder.boxes.empty()) << p.responder.LastBoxText();
  EXPECT_EQ(std::get<3>(Strings(ReadBack(path))[3]), "lo");
  EXPECT_EQ(p.doc().modified, 0);
}

TEST(Save, FaultsLeaveTheSongFileWholeAndTheSongUnsaved) {
  struct Case {
    const char* name;
    std::function<void(TempDir&, Program&)> prepare;
    const char* message;  // the box the user sees
    bool question;        // the box asks, and the answer is No
  };
  static size_t limit = 0;
  // A disk that takes the first `limit` bytes and no more.
  const auto fillingDisk = [](const unsigned char* bytes, size_t n) {
    return writeDestBlock(bytes, std::min(n, limit));
  };
  const Case cases[] = {
      {"the disk fills at once",
       [&](TempDir&, Program&) {
         limit = 0;
         saveBlockOutput = fillingDisk;
       },
       "error writing", false},
      {"the disk fills part way",
       [&](TempDir&, Program&) {
         limit = 40;
         saveBlockOutput = fillingDisk;
       },
       "error writing", false},
      {"the last bytes never reach the disk",
       [](TempDir&, Program&) {
         closeDestFile = [](FILE* f) {
           std::fclose(f);
           return -1;
         };
       },
       "Error closing file", false},
      {"neither the folder nor the file may be written",
       [](TempDir& d, Program&) {
         ::chmod(d.Path("song.mid").c_str(), 0444);
         ::chmod(d.Dir().c_str(), 0555);
       },
       "Unable to create file", false},
      {"another program rewrote the file",
       [](TempDir& d, Program&) {
         d.Write("song.mid", SongBuilder().header(0, 1, 96).track(Track().text(0, 1, "theirs").endOfTrack()));
       },
       "has been changed on disk since it was opened or last saved", true},
      {"another program replaced the file",
       [](TempDir& d, Program&) {
         d.Write("theirs.mid", SongBuilder().header(0, 1, 96).track(Track().text(0, 1, "theirs").endOfTrack()));
         fs::rename(d.Path("theirs.mid"), d.Path("song.mid"));
       },
       "has been changed on disk since it was opened or last saved", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.Write("song.mid", Song());
    Program p;
    p.Open(path);
    p.Retype(6, "mine");
    SaveSeamsGuard guard;
    c.prepare(dir, p);
    const Bytes before = FileBytes(path);
    {
      WithoutRootsRights asAnyUser;
      p.responder.boxAnswers = {IDNO};
      p.Command(kSave);
    }
    ::chmod(dir.Dir().c_str(), 0755);
    ASSERT_EQ(p.responder.boxes.size(), 1u);
    EXPECT_NE(p.responder.boxes[0].text.find(c.message), std::string::npos) << p.responder.boxes[0].text;
    EXPECT_EQ(p.responder.boxes[0].type & MB_BUTTONMASK, c.question ? MB_YESNO : MB_OK);
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Dir()), fs::directory_iterator()), 1) << "a file left behind";
    EXPECT_EQ(p.doc().modified, 1);
    EXPECT_EQ(ShownTitle(p), "Palimar: " + path + "*");

    // Once the fault is gone (or the user says Yes to replacing the other program's file), Save works.
    saveBlockOutput = writeDestBlock;
    closeDestFile = closeAndSyncFile;
    p.responder.boxes.clear();
    p.responder.boxAnswers = {IDYES};
    p.Command(kSave);
    EXPECT_EQ(p.responder.boxes.size(), c.question ? 1u : 0u) << p.responder.LastBoxText();
    EXPECT_EQ(std::get<3>(Strings(ReadBack(path))[3]), "mine");
    EXPECT_EQ(p.doc().modified, 0);
  }
}

// The question before unsaved strings are lost: Yes writes the song's own file when the user may
// write it, and asks for a new name for a song whose file is read-only; the read-only file is left
// as it was either way.
TEST(SavePromptYes, AReadOnlySongAsksForANewName) {
  for (const bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "read-only: Save As" : "writable: its own file");
    TempDir dir;
    const std::string path = dir.Write("song.mid", Song());
    const Bytes original = FileBytes(path);
    Program p;
    p.Open(path);
    p.Retype(6, "mine");
    if (readOnly) ::chmod(path.c_str(), 0444);
    p.responder.boxes.clear();
    p.responder.boxAnswers = {IDYES};
    p.responder.AnswerFile(dir.Path("copy.mid"));
    {
      WithoutRootsRights asAnyUser;
      p.Command(1);  // Exit
    }
    ASSERT_EQ(p.responder.boxes.size(), 1u) << p.responder.LastBoxText();
    EXPECT_EQ(p.responder.boxes[0].caption, "Exit Program");
    EXPECT_TRUE(QuitPosted());
    EXPECT_EQ(p.responder.fileDialogs.size(), readOnly ? 2u : 1u);
    const std::string written = readOnly ? dir.Path("copy.mid") : path;
    EXPECT_EQ(std::get<3>(Strings(ReadBack(written))[3]), "mine");
    if (readOnly) {
      EXPECT_EQ(FileBytes(path), original);
    }
    EXPECT_EQ(fs::exists(dir.Path("copy.mid")), readOnly);
  }
}
