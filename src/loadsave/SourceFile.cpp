#include "SourceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <exception>

namespace {

// Closes the descriptor however the read ends.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// Fills data from where got stands to its end, or to the end of the file (got then tells how far).
// One read usually takes it all; the loop only goes round again when the system hands out less (a file
// larger than one read may give, or one cut short while it is read).
bool readAll(int fd, std::vector<unsigned char>& data, size_t& got) {
  while (got < data.size()) {
    const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool readSongFile(const std::string& path, std::vector<unsigned char>& bytes) {
  // Without O_NONBLOCK, opening a named pipe would wait for a writer that may never come.
  Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  if (file.fd < 0) return false;
  struct stat st{};
  if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) return false;

  // The header's tag first: a file that does not start like a song is refused from these bytes alone.
  static constexpr unsigned char kTag[] = {'M', 'T', 'h', 'd'};
  std::vector<unsigned char> data(std::min<size_t>(sizeof kTag, static_cast<size_t>(st.st_size)));
  size_t got = 0;
  if (!readAll(file.fd, data, got)) return false;
  data.resize(got);
  if (!std::equal(data.begin(), data.end(), kTag)) {
    bytes = std::move(data);
    return true;
  }
  try {
    data.resize(static_cast<size_t>(st.st_size));
  } catch (const std::exception&) {  // more than memory holds
    return false;
  }
  if (!readAll(file.fd, data, got)) return false;
  data.resize(got);
  bytes = std::move(data);
  return true;
}

std::string SystemPath(const std::string& path) {
  if (path.empty()) return path;
  std::string absolute = path;
  if (path[0] != '/') {
    char* cwd = ::getcwd(nullptr, 0);
    if (!cwd) return path;
    absolute = std::string(cwd) + (std::string(cwd) == "/" ? "" : "/") + path;
    std::free(cwd);
  }
  // The folder part as the system resolves it; the last name stays, unless it is itself "." or "..".
  while (absolute.size() > 1 && absolute.back() == '/') absolute.pop_back();
  const size_t slash = absolute.rfind('/');
  std::string folder = slash == 0 ? "/" : absolute.substr(0, slash);
  std::string name = absolute.substr(slash + 1);
  if (name == "." || name == "..") {
    folder = absolute;
    name.clear();
  }
  char* real = ::realpath(folder.c_str(), nullptr);
  if (!real) return absolute;
  std::string resolved = real;
  std::free(real);
  if (name.empty()) return resolved;
  return resolved + (resolved == "/" ? "" : "/") + name;
}

std::string NotASongFileReason(const std::string& path) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return "\"" + path + "\" no longer exists.";
  if (S_ISREG(st.st_mode)) return {};
  const char* what = S_ISDIR(st.st_mode)    ? "a folder"
                     : S_ISFIFO(st.st_mode) ? "a named pipe"
                     : S_ISSOCK(st.st_mode) ? "a socket"
                     : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device"
                                                                  : "not a regular file";
  return "\"" + path + "\" is " + what + ", not a song.";
}
