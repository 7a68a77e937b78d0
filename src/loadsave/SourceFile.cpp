#include "SourceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <exception>

namespace {

// Closes the descriptor however the read ends.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

bool readSongFile(const std::string& path, std::vector<unsigned char>& bytes) {
  // Without O_NONBLOCK, opening a named pipe would wait for a writer that may never come.
  Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  if (file.fd < 0) return false;
  struct stat st{};
  if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) return false;

  std::vector<unsigned char> data;
  try {
    data.resize(static_cast<size_t>(st.st_size));
  } catch (const std::exception&) {  // more than memory holds
    return false;
  }
  // One read takes the whole file; the loop only goes round again when the system hands out less (a
  // file larger than one read may give, or one cut short while it is read).
  size_t got = 0;
  while (got < data.size()) {
    const ssize_t n = ::read(file.fd, data.data() + got, data.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  data.resize(got);
  bytes = std::move(data);
  return true;
}
