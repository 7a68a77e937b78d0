#include "ListSong.h"

#include <utility>
#include <vector>

#include "ReadSong.h"
#include "SourceFile.h"

std::string EscapeListText(std::string_view utf8) {
  std::string s;
  s.reserve(utf8.size());
  for (char c : utf8) {
    switch (c) {
      case '\t': s += "\\t"; break;
      case '\n': s += "\\n"; break;
      case '\r': s += "\\r"; break;
      case '\\': s += "\\\\"; break;
      case '\0': s += "\\0"; break;
      default: s += c;
    }
  }
  return s;
}

std::string ListLine(const MFRow& row) {
  if (row.Type == TRACKNUMTYPE) return TrackTitle(row);
  // A line of a listing has no columns to keep, and "1/3/0" is what a user types into grep.
  std::string line = FormatMBCPlain(row.position) + '\t' + RowTypeText(row);
  if (row.IsText()) line += '\t' + EscapeListText(row.text.shown);
  return line;
}

namespace {

bool ListSongNamed(std::vector<unsigned char> bytes, const std::string& path, std::ostream& out, std::string* message,
                   std::string* notice) {
  SongDocument doc;
  std::string detail;
  if (!ReadSong(std::move(bytes), doc, message, &detail)) {
    // Both lines of Open's box: the file's name matters when a whole collection is listed.
    if (!path.empty() && !detail.empty()) *message += "\n" + path + ": " + detail;
    return false;
  }
  if (notice) *notice = doc.openNotice;
  // Built whole first: the lines of a large song go out in one write, not one per row.
  std::string lines;
  for (const MFRow& row : doc.MFText) {
    lines += ListLine(row);
    lines += '\n';
  }
  out.write(lines.data(), static_cast<std::streamsize>(lines.size()));
  return true;
}

}  // namespace

bool ListSongBytes(std::vector<unsigned char> bytes, std::ostream& out, std::string* message, std::string* notice) {
  return ListSongNamed(std::move(bytes), "", out, message, notice);
}

bool ListSong(const std::string& path, std::ostream& out, std::string* message, std::string* notice) {
  std::vector<unsigned char> bytes;
  if (!readSongFile(path, bytes)) {
    *message = "Unable to open file";  // what Open says of the same file
    return false;
  }
  return ListSongNamed(std::move(bytes), path, out, message, notice);
}
