// A save changes a song file's bytes and nothing else about it: its owner, group, mode, ACLs, extended
// attributes and hard links stay, and a failure half way through a rewrite in place puts the old bytes
// back. Paths mean what the file system means, names are bytes, and a file that is no song is refused
// from its first bytes. Every case runs on real files in a scratch folder.
#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QWindow>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>

#include "WithoutRootsRights.h"
#include "CommandLine.h"
#include "EditingSupport.h"
#include "GuiSongs.h"
#include "MidiBytes.h"
#include "SafeWrite.h"
#include "Save.h"
#include "SourceFile.h"

namespace {

namespace fs = std::filesystem;
using guisongs::TempDir;
using songbuilder::Bytes;
using songbuilder::SongBuilder;
using songbuilder::Track;

constexpr int kSave = 24333;

SongBuilder Song() {
  return SongBuilder().header(1, 1, 480).track(
      Track().text(0, 3, "Tune").text(0, 5, "la").noteOn(0, 0, 60, 90).noteOff(480, 0, 60, 0).endOfTrack());
}

Bytes FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The lyric of the file, as the reader sees it.
std::string Lyric(const std::string& path) {
  const int16_t running = Mf_userunning;
  const midibytes::EventLog log = midibytes::readEventLogFile(path);
  Mf_userunning = running;
  for (const auto& e : log.events)
    if (e.status == 0xFF && e.metaType == 5) return std::string(e.data.begin(), e.data.end());
  return "(none)";
}

std::map<std::string, std::string> Attributes(const std::string& path) {
  std::map<std::string, std::string> out;
  std::vector<char> names(65536);
  const ssize_t len = ::listxattr(path.c_str(), names.data(), names.size());
  for (ssize_t i = 0; i < len;) {
    const std::string name(&names[static_cast<size_t>(i)]);
    i += static_cast<ssize_t>(name.size()) + 1;
    std::vector<char> value(65536);
    const ssize_t v = ::getxattr(path.c_str(), name.c_str(), value.data(), value.size());
    out[name] = v < 0 ? "(unreadable)" : std::string(value.data(), static_cast<size_t>(v));
  }
  return out;
}

// What a file is besides its bytes.
struct Identity {
  uid_t uid;
  gid_t gid;
  mode_t mode;
  nlink_t links;
  ino_t inode;
  std::map<std::string, std::string> attributes;
};

Identity IdentityOf(const std::string& path) {
  struct stat st{};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return {st.st_uid, st.st_gid, st.st_mode, st.st_nlink, st.st_ino, Attributes(path)};
}

// An access ACL in the kernel's own form: version 2, then (tag, permissions, id) entries.
std::string AclValue(std::initializer_list<std::tuple<uint16_t, uint16_t, uint32_t>> entries) {
  std::string v;
  auto put = [&v](uint32_t x, int bytes) {
    for (int i = 0; i < bytes; ++i) v += static_cast<char>((x >> (8 * i)) & 0xFF);
  };
  put(2, 4);
  for (auto [tag, perm, id] : entries) {
    put(tag, 2);
    put(perm, 2);
    put(id, 4);
  }
  return v;
}
constexpr uint16_t kUserObj = 1, kUser = 2, kGroupObj = 4, kMask = 0x10, kOther = 0x20;
constexpr uint32_t kNoId = 0xFFFFFFFF;
constexpr uint32_t kDaemon = 1;
// user::rw- user:daemon:rw- group::r-- mask::rw- other::---
const std::string kDaemonMayWrite =
    AclValue({{kUserObj, 6, kNoId}, {kUser, 6, kDaemon}, {kGroupObj, 4, kNoId}, {kMask, 6, kNoId}, {kOther, 0, kNoId}});

// Empty when the attribute was set; otherwise why this file system cannot hold it.
std::string SetAttribute(const std::string& path, const std::string& name, const std::string& value) {
  if (::setxattr(path.c_str(), name.c_str(), value.data(), value.size(), 0) == 0) return {};
  return name + " cannot be set on " + path + ": " + std::strerror(errno);
}

// Where in-place saves keep their copies during a test, watched to be left empty.
class CacheFolder {
public:
  CacheFolder() {
    folder = dir.Path("cache");
    backupFolder = [] { return folder; };
  }
  ~CacheFolder() { backupFolder = userCacheFolder; }
  bool Empty() const { return !fs::exists(folder) || fs::is_empty(folder); }

private:
  TempDir dir;
  static inline std::string folder;
};

std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

TEST(FileIdentity, SaveKeepsOwnerGroupModeAttributesAndLinks) {
  struct Case {
    const char* name;
    const char* file;  // the song's name in the folder
    // Makes the file what the case is about; returns why it cannot be made here, or empty.
    std::function<std::string(TempDir&, const std::string&)> prepare;
    bool inPlace;         // the file must keep its inode
    bool readOnlyFolder;  // the save runs without root's right to write into any folder
  };
  const Case cases[] = {
      {"a second hard link", "a.mid",
       [](TempDir& d, const std::string& song) {
         fs::create_hard_link(song, d.Path("b.mid"));
         return std::string();
       },
       true, false},
      {"an extended attribute", "a.mid",
       [](TempDir&, const std::string& song) { return SetAttribute(song, "user.origin", "the shop"); }, false, false},
      {"an ACL entry for another user", "a.mid",
       [](TempDir&, const std::string& song) { return SetAttribute(song, "system.posix_acl_access", kDaemonMayWrite); },
       false, false},
      {"the folder's default ACL, which the song does not have", "a.mid",
       [](TempDir& d, const std::string&) {
         return SetAttribute(d.Dir().string(), "system.posix_acl_default", kDaemonMayWrite);
       },
       false, false},
      {"another owner and group", "a.mid",
       [](TempDir&, const std::string& song) {
         if (::geteuid() != 0) return std::string("giving a file to another user needs root");
         return ::chown(song.c_str(), 1000, 100) == 0 ? std::string() : std::string(std::strerror(errno));
       },
       false, false},
      {"setgid and an unusual mode", "a.mid",
       [](TempDir&, const std::string& song) {
         ::chmod(song.c_str(), 02604);
         return std::string();
       },
       false, false},
      {"a writable song in a read-only folder", "a.mid",
       [](TempDir& d, const std::string&) {
         if (::geteuid() != 0) return std::string("lowering root's rights needs root");
         ::chmod(d.Dir().c_str(), 0555);
         return std::string();
       },
       true, true},
      {"a name of 255 bytes", nullptr, [](TempDir&, const std::string&) { return std::string(); }, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    CacheFolder cache;
    const std::string name = c.file ? c.file : std::string(251, 'n') + ".mid";
    ASSERT_EQ(name.size() <= 255, true);
    const std::string song = dir.Write(name, Song());
    const std::string why = c.prepare(dir, song);
    if (!why.empty()) {
      ::chmod(dir.Dir().c_str(), 0755);
      std::cout << "[ SKIPPED  ] " << c.name << ": " << why << "\n";
      continue;
    }
    const Identity before = IdentityOf(song);
    const std::vector<std::string> entries = Entries(dir.Dir());

    Program p;
    p.Open(song);
    p.Retype(2, "mine");
    {
      std::optional<WithoutRootsRights> lowered;
      if (c.readOnlyFolder) lowered.emplace();
      p.Command(kSave);
    }
    ::chmod(dir.Dir().c_str(), 0755);
    EXPECT_TRUE(p.responder.boxes.empty()) << p.responder.LastBoxText();
    EXPECT_EQ(p.doc().modified, 0);
    EXPECT_EQ(Lyric(song), "mine");

    const Identity after = IdentityOf(song);
    EXPECT_EQ(after.uid, before.uid);
    EXPECT_EQ(after.gid, before.gid);
    EXPECT_EQ(after.mode, before.mode);
    EXPECT_EQ(after.links, before.links);
    EXPECT_EQ(after.attributes, before.attributes);
    if (c.inPlace) {
      EXPECT_EQ(after.inode, before.inode);
    }
    // Every other name of the file shows the saved song, and nothing was left behind.
    for (const std::string& other : entries) EXPECT_EQ(FileBytes(dir.Path(other)), FileBytes(song)) << other;
    EXPECT_EQ(Entries(dir.Dir()), entries);
    EXPECT_TRUE(cache.Empty());

    // And the next save goes the same way; a shorter song leaves nothing of the longer one behind.
    p.Retype(2, "x");
    p.Command(kSave);
    EXPECT_EQ(Lyric(song), "x");
    ASSERT_TRUE(makeSongBytes(p.doc(), p.win()->WritingEncoding(), [](const char* m) { ADD_FAILURE() << m; }));
    EXPECT_EQ(FileBytes(song), Bytes(Mf_outbuf, Mf_outbuf + Mf_outlen));
    EXPECT_EQ(IdentityOf(song).attributes, before.attributes);
  }
}

// A member of the song's group saves a song another user owns, in the group's shared folder: the song
// cannot be given back to its owner, so it is rewritten in place and stays its owner's.
TEST(FileIdentity, GroupMemberSavesAnotherUsersSong) {
  if (::geteuid() != 0) GTEST_SKIP() << "acting as a second user and group member needs root";
  TempDir dir;
  ASSERT_EQ(::chown(dir.Dir().c_str(), 0, 100), 0);
  ASSERT_EQ(::chmod(dir.Dir().c_str(), 0775), 0);
  const std::string song = dir.Write("shared.mid", Song());
  ASSERT_EQ(::chown(song.c_str(), 1000, 100), 0);
  ASSERT_EQ(::chmod(song.c_str(), 0664), 0);
  const Identity before = IdentityOf(song);
  const Bytes newBytes = SongBuilder().header(1, 1, 480).track(Track().text(0, 5, "member").endOfTrack()).bytes();

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const gid_t groups[] = {100};
    if (::setgroups(1, groups) != 0 || ::setgid(1001) != 0 || ::setuid(1001) != 0) ::_exit(2);
    const FileWriteResult r = writeFileKeepingIdentity(song, newBytes.data(), newBytes.size());
    ::_exit(r.failure == FileWriteFailure::None && r.inPlace ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << "2: could not become the member; 1: the write failed or renamed";

  EXPECT_EQ(FileBytes(song), newBytes);
  const Identity after = IdentityOf(song);
  EXPECT_EQ(after.uid, 1000u);
  EXPECT_EQ(after.gid, 100u);
  EXPECT_EQ(after.mode, before.mode);
  EXPECT_EQ(after.inode, before.inode);
  EXPECT_EQ(Entries(dir.Dir()), std::vector<std::string>{"shared.mid"});
}

// A disk that fails part way through a rewrite in place: the old bytes are put back from the copy,
// under every name of the file, the user is told so, and no copy is left.
TEST(FileIdentity, FailurePartWayThroughARewriteInPlacePutsTheOldBytesBack) {
  struct Case {
    const char* name;
    long failAfter;    // bytes the disk takes; -1: the file cannot be closed
    bool readOnlyFolder;  // the copy of the old bytes goes to the cache
  };
  const Case cases[] = {
      {"nothing written", 0, false},     {"one byte", 1, false},
      {"half the song", 30, false},      {"all but the last byte", -2, false},
      {"the file cannot be closed", -1, false}, {"read-only folder, nothing written", 0, true},
      {"read-only folder, the file cannot be closed", -1, true},
  };
  static long limit = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.readOnlyFolder && ::geteuid() != 0) {
      std::cout << "[ SKIPPED  ] " << c.name << ": lowering root's rights needs root\n";
      continue;
    }
    TempDir dir;
    CacheFolder cache;
    const std::string song = dir.Write("a.mid", Song());
    fs::create_hard_link(song, dir.Path("b.mid"));  // so the song is rewritten in place
    const Bytes old = FileBytes(song);
    const Identity before = IdentityOf(song);

    Program p;
    p.Open(song);
    p.Retype(2, "a longer lyric than before");
    SaveSeamsGuard guard;
    limit = c.failAfter == -2 ? static_cast<long>(old.size()) : c.failAfter;
    if (c.failAfter == -1) {
      closeDestFile = [](FILE* f) {
        std::fclose(f);
        return -1;
      };
    } else {
      saveBlockOutput = [](const unsigned char* bytes, size_t n) {
        return writeDestBlock(bytes, std::min(n, static_cast<size_t>(limit)));
      };
    }
    {
      std::optional<WithoutRootsRights> lowered;
      if (c.readOnlyFolder) {
        ::chmod(dir.Dir().c_str(), 0555);
        lowered.emplace();
      }
      p.Command(kSave);
    }
    ::chmod(dir.Dir().c_str(), 0755);
    ASSERT_EQ(p.responder.boxes.size(), 1u);
    EXPECT_EQ(p.responder.boxes[0].text, std::string(c.failAfter == -1 ? "Error closing file" : "error writing") +
                                             "\nThe file has been put back as it was.");
    EXPECT_EQ(FileBytes(song), old);
    EXPECT_EQ(FileBytes(dir.Path("b.mid")), old);
    EXPECT_EQ(IdentityOf(song).inode, before.inode);
    EXPECT_EQ(Entries(dir.Dir()), (std::vector<std::string>{"a.mid", "b.mid"}));
    EXPECT_TRUE(cache.Empty());
    EXPECT_EQ(p.doc().modified, 1);

    // Once the disk is sound again the save goes through.
    saveBlockOutput = writeDestBlock;
    closeDestFile = closeAndSyncFile;
    p.responder.boxes.clear();
    p.Command(kSave);
    EXPECT_TRUE(p.responder.boxes.empty()) << p.responder.LastBoxText();
    EXPECT_EQ(Lyric(dir.Path("b.mid")), "a longer lyric than before");
  }
}

// "L/../x.mid" through a symbolic link L is the file the system finds there, not "./x.mid".
TEST(FilePaths, DotDotAfterASymbolicLinkGoesWhereTheSystemGoes) {
  TempDir dir;
  fs::create_directories(dir.Dir() / "real/deep");
  const std::string meant = dir.Write("real/x.mid", Song());
  const std::string decoy = dir.Write("x.mid", Song());
  fs::create_directory_symlink(dir.Dir() / "real/deep", dir.Dir() / "L");
  const Bytes decoyBytes = FileBytes(decoy);

  struct Case {
    const char* name;
    std::function<void(Program&)> open;
  };
  const Case cases[] = {
      {"the command line",
       [&](Program& p) {
         const fs::path here = fs::current_path();
         fs::current_path(dir.Dir());
         const TCommandLine cmd = ParseCommandLine({"palimar", "L/../x.mid"});
         fs::current_path(here);
         p.win()->OpenSong(cmd.song);
       }},
      {"a drop", [&](Program& p) { p.win()->EvDropFiles({dir.Path("L/../x.mid")}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    c.open(p);
    ASSERT_TRUE(p.responder.boxes.empty()) << p.responder.LastBoxText();
    EXPECT_EQ(p.doc().fileName, fs::canonical(meant).string());
    p.Retype(2, c.name);
    p.Command(kSave);
    EXPECT_EQ(Lyric(meant), c.name);
    EXPECT_EQ(FileBytes(decoy), decoyBytes);
  }
  EXPECT_EQ(SystemPath(dir.Path("L/..")), fs::canonical(dir.Dir() / "real").string());
  EXPECT_EQ(SystemPath(dir.Path("L/../missing.mid")), fs::canonical(dir.Dir() / "real").string() + "/missing.mid");
}

TEST(FilePaths, ANameThatIsNotUtf8OpensShowsAndSaves) {
  TempDir dir;
  const std::string song = dir.Write("caf\xE9 \xFF.mid", Song());
  Program p(song);  // as the command line starts it
  ASSERT_TRUE(p.responder.boxes.empty()) << p.responder.LastBoxText();
  EXPECT_EQ(p.doc().fileName, song);
  const std::string title = p.frame()->Widget()->windowHandle()->title().toStdString();
  EXPECT_NE(title.find("caf\xEF\xBF\xBD \xEF\xBF\xBD.mid"), std::string::npos) << title;
  p.Retype(2, "saved");
  p.Command(kSave);
  EXPECT_TRUE(p.responder.boxes.empty()) << p.responder.LastBoxText();
  EXPECT_EQ(Lyric(song), "saved");
  EXPECT_EQ(Entries(dir.Dir()), std::vector<std::string>{"caf\xE9 \xFF.mid"});
}

// A large file that is no song is refused from its first bytes, as a small one with the same start is.
TEST(FileHeader, AFileThatIsNoSongIsRefusedFromItsFirstBytes) {
  TempDir dir;
  const std::string small = dir.WriteBytes("small.wav", {'R', 'I', 'F', 'F', 1, 2, 3});
  const std::string large = dir.WriteBytes("large.wav", {'R', 'I', 'F', 'F'});
  ASSERT_EQ(::truncate(large.c_str(), 4LL << 30), 0);  // 4 GB, sparse

  std::vector<unsigned char> bytes;
  ASSERT_TRUE(readSongFile(large, bytes));
  EXPECT_EQ(bytes, (std::vector<unsigned char>{'R', 'I', 'F', 'F'}));
  // A song's start is read on, whole.
  const std::string song = dir.Write("song.mid", Song());
  ASSERT_TRUE(readSongFile(song, bytes));
  EXPECT_EQ(bytes, FileBytes(song));

  Program p;
  p.Open(small);
  ASSERT_EQ(p.responder.boxes.size(), 1u);
  const std::string refused = p.responder.boxes[0].text;
  p.responder.boxes.clear();
  p.Open(large);
  ASSERT_EQ(p.responder.boxes.size(), 1u);
  EXPECT_EQ(p.responder.boxes[0].text, refused);
  EXPECT_FALSE(p.doc().IsOpen());
}
