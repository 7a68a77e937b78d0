// The encodings Palimar offers for a song's strings, by index. A song has one of them; its item in
// the Text Encoding menu has the command id 1201 + index.
#pragma once
#include <string>
#include <vector>

struct TEncoding {
  const char* name;     // as the converters and the charset detector name it
  const char* display;  // as messages name it
};

constexpr int ENC_UTF8 = 0;
constexpr int ENC_WINDOWS1252 = 1;

const std::vector<TEncoding>& SongEncodings();
int EncodingCount();
const std::string& EncodingName(int encoding);
const char* EncodingDisplayName(int encoding);
// The index of an encoding named by the detector, or -1 when Palimar does not offer it.
int FindEncoding(const std::string& detectorName);
