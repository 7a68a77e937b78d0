#include "DetectEncoding.h"

#include <unicode/ucsdet.h>

#include <memory>

#include "Encodings.h"
#include "TextCodec.h"

namespace {

struct DetectorCloser {
  void operator()(UCharsetDetector* d) const { ucsdet_close(d); }
};

}  // namespace

int DetectSongEncoding(const std::vector<std::string>& strings) {
  bool allUtf8 = true;
  for (const std::string& s : strings)
    if (!IsValidUtf8(s)) {
      allUtf8 = false;
      break;
    }
  if (allUtf8) return ENC_UTF8;

  // End to end as they come: a lyric event often holds one syllable, and only together do the
  // syllables make the words whose letters the detector weighs.
  std::string all;
  for (const std::string& s : strings) all += s;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UCharsetDetector, DetectorCloser> detector(ucsdet_open(&status));
  if (U_FAILURE(status)) return ENC_WINDOWS1252;
  ucsdet_setText(detector.get(), all.data(), static_cast<int32_t>(all.size()), &status);
  int32_t found = 0;
  const UCharsetMatch** matches = ucsdet_detectAll(detector.get(), &found, &status);
  if (U_FAILURE(status)) return ENC_WINDOWS1252;
  // Best first: the first answer Palimar offers decides, if the detector is sure enough of it.
  for (int32_t i = 0; i < found; ++i) {
    UErrorCode s = U_ZERO_ERROR;
    const char* name = ucsdet_getName(matches[i], &s);
    const int32_t confidence = ucsdet_getConfidence(matches[i], &s);
    if (U_FAILURE(s) || !name) continue;
    const int encoding = FindEncoding(name);
    if (encoding < 0 || encoding == ENC_UTF8) continue;  // not valid UTF-8, as seen above
    return confidence >= MIN_DETECT_CONFIDENCE ? encoding : ENC_WINDOWS1252;
  }
  return ENC_WINDOWS1252;
}
