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
  // The detector names Western and Central European text without any byte 0x80-0x9F by its ISO
  // encoding. Western text reads the same in Windows-1252. Songs come from Windows, where Central
  // European text is Windows-1250: it differs from ISO-8859-2 in a few letters (Polish ą, ś, ź
  // among them), and read as ISO-8859-2 a Windows song would show those wrong.
  std::string name = detectorName;
  if (::strcasecmp(name.c_str(), "ISO-8859-1") == 0) name = "windows-1252";
  else if (::strcasecmp(name.c_str(), "ISO-8859-2") == 0) name = "windows-1250";
  for (int i = 0; i < EncodingCount(); ++i)
    if (::strcasecmp(SongEncodings()[static_cast<size_t>(i)].name, name.c_str()) == 0) return i;
  return -1;
}
