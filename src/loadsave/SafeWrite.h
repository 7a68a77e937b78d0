// Putting a new song into a file without losing what the file is. A new file renamed over the old one
// is the safest way to replace it, but only when the new file can be everything the old one was: the
// same owner and group, the same mode, ACLs and extended attributes, and no second name still showing
// the old inode. When any of that cannot be had (another owner, a hard link, a folder that takes no
// new file), the song's own file is rewritten in place, behind a complete copy of its old bytes that
// puts them back if the write fails part way.
#pragma once
#include <cstddef>
#include <string>

enum class FileWriteFailure {
  None,
  CannotCreate,  // no file could be made or opened for the new bytes; nothing changed
  Writing,       // the new bytes did not all arrive
  Closing,       // the file could not be flushed to disk and closed
};

struct FileWriteResult {
  FileWriteFailure failure = FileWriteFailure::None;
  bool inPlace = false;   // the file's own inode was rewritten (no rename)
  bool restored = true;   // after an in-place failure: the old bytes are back in the file
  std::string keptCopy;   // after an in-place failure that could not be undone: where the old bytes are
};

// Writes bytes as the whole content of target, a regular file or a name not yet taken (a symbolic link
// is followed by the caller first). The bytes go through saveBlockOutput and the file is finished with
// closeDestFile (Save.h), so tests can make either fail. On any failure an existing target keeps its
// old bytes (or keptCopy says where they are), and no temporary file is left.
FileWriteResult writeFileKeepingIdentity(const std::string& target, const unsigned char* bytes, size_t n);

// The text a user is shown for a failed result (the empty string for success).
std::string FileWriteMessage(const FileWriteResult& result);

// ---- Seam for tests: where an in-place write keeps the old bytes when the song's folder takes no file
// (normally $XDG_CACHE_HOME/palimar or ~/.cache/palimar).
extern std::string (*backupFolder)();
std::string userCacheFolder();
