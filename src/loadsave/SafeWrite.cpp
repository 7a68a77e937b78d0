#include "SafeWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <vector>

#include "Save.h"

std::string (*backupFolder)() = userCacheFolder;

namespace {

namespace fs = std::filesystem;

// Short on purpose: a folder that holds a 255-byte name holds this one too.
constexpr const char* kTempPattern = ".palimar-XXXXXX";
constexpr size_t kDestBuffer = 1 << 16;
constexpr size_t kCopyBlock = 1 << 20;

struct Descriptor {
  int fd = -1;
  ~Descriptor() { reset(); }
  void reset() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  int release() {
    const int f = fd;
    fd = -1;
    return f;
  }
};

// A file made by mkstemp, removed when it goes unless kept.
struct TempName {
  std::string path;
  ~TempName() {
    if (!path.empty()) ::unlink(path.c_str());
  }
};

std::string folderOf(const std::string& target) {
  const std::string dir = fs::path(target).parent_path().string();
  return dir.empty() ? "." : dir;
}

int makeTemp(const std::string& folder, TempName& name) {
  std::string path = folder + "/" + kTempPattern;
  const int fd = ::mkostemp(path.data(), O_CLOEXEC);
  if (fd >= 0) name.path = path;
  return fd;
}

bool syncFolder(const std::string& folder) {
  Descriptor dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  return dir.fd >= 0 && ::fsync(dir.fd) == 0;
}

std::vector<std::string> splitNames(const std::vector<char>& list, ssize_t len) {
  std::vector<std::string> names;
  for (ssize_t i = 0; i < len;) {
    std::string name(&list[static_cast<size_t>(i)]);
    i += static_cast<ssize_t>(name.size()) + 1;
    if (!name.empty()) names.push_back(std::move(name));
  }
  return names;
}

// The names of a file's extended attributes, ACLs included (system.posix_acl_access); false when they
// cannot be read. A file system without attributes has none.
bool attributeNames(const std::string& path, int fd, std::vector<std::string>* names) {
  names->clear();
  for (int attempt = 0; attempt < 4; ++attempt) {
    const ssize_t size = fd >= 0 ? ::flistxattr(fd, nullptr, 0) : ::listxattr(path.c_str(), nullptr, 0);
    if (size < 0) return errno == ENOTSUP;
    if (size == 0) return true;
    std::vector<char> list(static_cast<size_t>(size));
    const ssize_t len = fd >= 0 ? ::flistxattr(fd, list.data(), list.size()) : ::listxattr(path.c_str(), list.data(), list.size());
    if (len < 0 && errno == ERANGE) continue;  // an attribute was added meanwhile
    if (len < 0) return false;
    *names = splitNames(list, len);
    return true;
  }
  return false;
}

// Gives fd exactly the extended attributes of the file at from: each of from's is copied, and any the
// new file was born with (a folder's default ACL) but from lacks is taken off. False when any of that
// fails, and the new file would not be what the old one was.
bool copyAttributes(const std::string& from, int fd) {
  std::vector<std::string> names, own;
  if (!attributeNames(from, -1, &names) || !attributeNames({}, fd, &own)) return false;
  for (const std::string& name : names) {
    const ssize_t size = ::getxattr(from.c_str(), name.c_str(), nullptr, 0);
    if (size < 0) return false;
    std::vector<char> value(static_cast<size_t>(size) + 1);
    const ssize_t len = ::getxattr(from.c_str(), name.c_str(), value.data(), value.size());
    if (len < 0 || ::fsetxattr(fd, name.c_str(), value.data(), static_cast<size_t>(len), 0) != 0) return false;
  }
  const std::set<std::string> wanted(names.begin(), names.end());
  for (const std::string& name : own)
    if (!wanted.count(name) && ::fremovexattr(fd, name.c_str()) != 0) return false;
  return true;
}

// Every byte of from (from its start) onto to (from its start); the bytes copied, or -1.
long long copyBytes(int from, int to) {
  std::vector<unsigned char> block(kCopyBlock);
  off_t at = 0;
  for (;;) {
    const ssize_t got = ::pread(from, block.data(), block.size(), at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) return at;
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::pwrite(to, block.data() + done, static_cast<size_t>(got - done), at + done);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return -1;
      done += put;
    }
    at += got;
  }
}

// The new bytes through the test seams into fd (which stays open), then cut to their length and on disk.
FileWriteFailure writeThroughSeams(int fd, bool truncate, const unsigned char* bytes, size_t n) {
  const int own = ::dup(fd);
  if (own < 0) return FileWriteFailure::CannotCreate;
  destFile = ::fdopen(own, truncate ? "r+b" : "wb");
  if (!destFile) {
    ::close(own);
    return FileWriteFailure::CannotCreate;
  }
  std::setvbuf(destFile, nullptr, _IOFBF, kDestBuffer);
  FILE* f = destFile;
  FileWriteFailure failure = FileWriteFailure::None;
  if (saveBlockOutput(bytes, n) != n || std::fflush(f) != 0 ||
      (truncate && ::ftruncate(::fileno(f), static_cast<off_t>(n)) != 0)) {
    failure = FileWriteFailure::Writing;
    std::fclose(f);
  } else if (closeDestFile(f) != 0) {
    failure = FileWriteFailure::Closing;
  }
  destFile = nullptr;
  return failure;
}

// A copy of every old byte of fd, on disk, where the song's folder or the user's cache takes it.
int makeBackup(int fd, const std::string& target, TempName& name) {
  Descriptor backup{makeTemp(folderOf(target), name)};
  if (backup.fd < 0) {
    const std::string cache = backupFolder();
    std::error_code ec;
    fs::create_directories(cache, ec);
    backup.fd = makeTemp(cache, name);
  }
  if (backup.fd < 0) return -1;
  if (copyBytes(fd, backup.fd) < 0 || ::fsync(backup.fd) != 0) return -1;
  return backup.release();
}

FileWriteResult writeInPlace(const std::string& target, const unsigned char* bytes, size_t n) {
  FileWriteResult result;
  result.inPlace = true;
  Descriptor file{::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
  struct stat st{};
  if (file.fd < 0 || ::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    result.failure = FileWriteFailure::CannotCreate;
    return result;
  }
  TempName backupName;
  Descriptor backup{makeBackup(file.fd, target, backupName)};
  if (backup.fd < 0) {
    result.failure = FileWriteFailure::CannotCreate;  // the old bytes would have no way back
    return result;
  }
  result.failure = writeThroughSeams(file.fd, true, bytes, n);
  if (result.failure == FileWriteFailure::None) return result;

  const long long old = copyBytes(backup.fd, file.fd);
  result.restored = old >= 0 && ::ftruncate(file.fd, static_cast<off_t>(old)) == 0 && ::fsync(file.fd) == 0;
  if (result.restored) {
    // The same bytes with their old time: the file is as it was for every program that watches it,
    // this one's check for changes by others included. Only the owner may set it; otherwise it stays new.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(file.fd, times);
  } else {
    result.keptCopy = backupName.path;
    backupName.path.clear();  // the user's only copy of the song now
  }
  return result;
}

FileWriteResult Failed(FileWriteFailure failure) {
  FileWriteResult result;
  result.failure = failure;
  return result;
}

}  // namespace

std::string userCacheFolder() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/palimar";
  const char* home = std::getenv("HOME");
  return std::string(home && home[0] ? home : "/tmp") + "/.cache/palimar";
}

FileWriteResult writeFileKeepingIdentity(const std::string& target, const unsigned char* bytes, size_t n) {
  struct stat st{};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  const std::string folder = folderOf(target);

  TempName tempName;
  Descriptor temp{makeTemp(folder, tempName)};
  if (temp.fd < 0 && !exists) return Failed(FileWriteFailure::CannotCreate);

  // The rename may go ahead only when the new file can be all the old one was.
  bool renameKeepsAll = temp.fd >= 0;
  if (renameKeepsAll && exists) {
    struct stat made{};
    renameKeepsAll = st.st_nlink == 1 && ::fchown(temp.fd, st.st_uid, st.st_gid) == 0 &&
                     copyAttributes(target, temp.fd) && ::fchmod(temp.fd, st.st_mode & 07777) == 0 &&
                     ::fstat(temp.fd, &made) == 0 && made.st_uid == st.st_uid && made.st_gid == st.st_gid &&
                     (made.st_mode & 07777) == (st.st_mode & 07777);
  } else if (renameKeepsAll) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(temp.fd, 0666 & ~mask);  // a failure leaves the file readable by its owner, which is still a good file
  }
  if (renameKeepsAll) {
    FileWriteResult result;
    result.failure = writeThroughSeams(temp.fd, false, bytes, n);
    if (result.failure != FileWriteFailure::None) return result;
    temp.reset();
    if (::rename(tempName.path.c_str(), target.c_str()) == 0) {
      tempName.path.clear();
      syncFolder(folder);  // the new name is on disk too; the bytes are whole either way
      return result;
    }
    if (!exists) return Failed(FileWriteFailure::CannotCreate);
    // A sticky folder may refuse to replace another user's file: it can still be rewritten.
  }
  temp.reset();
  if (!tempName.path.empty()) {
    ::unlink(tempName.path.c_str());
    tempName.path.clear();
  }
  return writeInPlace(target, bytes, n);
}

std::string FileWriteMessage(const FileWriteResult& result) {
  std::string text;
  switch (result.failure) {
    case FileWriteFailure::None: return text;
    case FileWriteFailure::CannotCreate: return "Unable to create file";
    case FileWriteFailure::Writing: text = "error writing"; break;
    case FileWriteFailure::Closing: text = "Error closing file"; break;
  }
  if (!result.inPlace) return text;
  if (result.restored) return text + "\nThe file has been put back as it was.";
  return text + "\nThe file could not be put back as it was: its old contents are kept in \"" + result.keptCopy +
         "\".";
}
