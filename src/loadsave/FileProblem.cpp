// Why a file is no song that can be read or written, said the way the system says it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "SourceFile.h"

namespace {

std::string Reason(const std::string& path, int error) {
  if (error != 0) return std::error_code(error, std::generic_category()).message();
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return std::error_code(errno, std::generic_category()).message();
  if (S_ISDIR(st.st_mode)) return std::error_code(EISDIR, std::generic_category()).message();
  // A pipe, a socket or a device: the system has no words of its own for these.
  if (!S_ISREG(st.st_mode)) return "Not a regular file";
  if (::faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) != 0)
    return std::error_code(errno, std::generic_category()).message();
  return "";
}

}  // namespace

std::string FileProblemLine(const std::string& path, int error) {
  const std::string reason = Reason(path, error);
  return reason.empty() ? path : path + ": " + reason;
}
