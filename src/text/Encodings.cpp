#include "Encodings.h"

#include <strings.h>

const std::vector<TEncoding>& SongEncodings() {
  static const std::vector<TEncoding> encodings = {
      {"UTF-8", "UTF-8"},
      {"windows-1252", "Windows-1252"},
      {"Shift_JIS", "Shift_JIS"},
      {"EUC-JP", "EUC-JP"},
      {"GB18030", "GB18030"},
      {"Big5", "Big5"},
      {"EUC-KR", "EUC-KR"},
      {"windows-1251", "Windows-1251"},
      {"windows-1250", "Windows-1250"},
      {"ISO-8859-7", "ISO-8859-7"},
  };
  return encodings;
}

int EncodingCount() { return static_cast<int>(SongEncodings().size()); }

const std::string& EncodingName(int encoding) {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const TEncoding& e : SongEncodings()) n.emplace_back(e.name);
    return n;
  }();
  return names.at(static_cast<size_t>(encoding));
}

const char* EncodingDisplayName(int encoding) { return SongEncodings().at(static_cast<size_t>(encoding)).display; }

int FindEncoding(const std::string& detectorName) {
  // ISO-8859-1 is what the detector calls Western text without the bytes 0x80-0x9F, which
  // Windows-1252 reads the same way.
  const std::string name = ::strcasecmp(detectorName.c_str(), "ISO-8859-1") == 0 ? "windows-1252" : detectorName;
  for (int i = 0; i < EncodingCount(); ++i)
    if (::strcasecmp(SongEncodings()[static_cast<size_t>(i)].name, name.c_str()) == 0) return i;
  return -1;
}
