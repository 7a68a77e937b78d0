/*
 * Holds the offered encodings in a fixed order, where each one's position is its index, and maps
 * between indices, converter names, display names and detector names. The name list that
 * EncodingName returns is built once from the table on its first call. FindEncoding first swaps a
 * detector's alias for the offered relative, then searches the table without regard to case.
 */
#include "Encodings.h"

#include <strings.h>

const std::vector<TEncoding>& SongEncodings() {
  // Order is load-bearing: UTF-8 and windows-1252 must stay at the indices ENC_UTF8 and
  // ENC_WINDOWS1252 name, and detection treats Shift_JIS through EUC-KR as one contiguous
  // multi-byte range.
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
      {"KOI8-R", "KOI8-R"},
      {"KOI8-U", "KOI8-U"},
      {"ISO-8859-2", "ISO-8859-2"},
      {"windows-1253", "Windows-1253"},
      {"windows-1254", "Windows-1254"},
      {"windows-1255", "Windows-1255"},
      {"windows-1256", "Windows-1256"},
      {"windows-1257", "Windows-1257"},
      {"windows-1258", "Windows-1258"},
      {"ISO-8859-8", "ISO-8859-8"},
      // Windows' Thai code page: TIS-620 and a few punctuation marks in 0x80-0x9F.
      {"windows-874", "TIS-620"},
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
  // at throws std::out_of_range for any index outside the table, including the -1 FindEncoding
  // returns.
  return names.at(static_cast<size_t>(encoding));
}

const char* EncodingDisplayName(int encoding) { return SongEncodings().at(static_cast<size_t>(encoding)).display; }

int FindEncoding(const std::string& detectorName) {
  // Detectors name some encodings by an older or narrower relative that reads the same letters:
  // the song is read in the one Palimar offers, which holds them all.
  static const char* const aliases[][2] = {
      {"ISO-8859-1", "windows-1252"}, {"ISO-8859-15", "windows-1252"}, {"ASCII", "windows-1252"},
      {"TIS-620", "windows-874"},     {"ISO-8859-11", "windows-874"},  {"ISO-8859-9", "windows-1254"},
      {"ISO-8859-13", "windows-1257"}, {"ISO-8859-4", "windows-1257"}, {"ISO-8859-6", "windows-1256"},
      {"ISO-8859-8-I", "ISO-8859-8"}, {"GB2312", "GB18030"},         {"GBK", "GB18030"},
      {"HZ-GB-2312", "GB18030"},      {"EUC-TW", "Big5"},           {"UHC", "EUC-KR"},
      {"CP949", "EUC-KR"},            {"SJIS", "Shift_JIS"},        {"CP932", "Shift_JIS"},
  };
  std::string name = detectorName;
  // For example "gbk" becomes "GB18030", and "TIS-620" becomes "windows-874".
  for (const auto& a : aliases)
    if (::strcasecmp(name.c_str(), a[0]) == 0) name = a[1];
  // "windows-874" is found at index 20, the last entry.
  for (int i = 0; i < EncodingCount(); ++i)
    if (::strcasecmp(SongEncodings()[static_cast<size_t>(i)].name, name.c_str()) == 0) return i;
  // Detection treats -1 as no answer.
  return -1;
}
