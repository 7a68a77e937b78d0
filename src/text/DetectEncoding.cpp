#include "DetectEncoding.h"

#include <strings.h>
#include <uchardet.h>
#include <unicode/uchar.h>
#include <unicode/ucsdet.h>

#include <algorithm>
#include <memory>

#include "Encodings.h"
#include "TextCodec.h"

namespace {

struct DetectorCloser {
  void operator()(UCharsetDetector* d) const { ucsdet_close(d); }
};
struct UchardetCloser {
  void operator()(uchardet* d) const { uchardet_delete(d); }
};

int Index(const char* name) { return FindEncoding(name); }

// The Japanese, Chinese and Korean encodings, which write a character in two bytes (or four).
bool IsMultiByte(int encoding) {
  static const int first = Index("Shift_JIS"), last = Index("EUC-KR");
  return encoding >= first && encoding <= last;
}

// What the text reads as in an encoding: whether every byte stands for a character, and how many
// of the characters are letters.
struct Reading {
  bool whole = false;
  size_t letters = 0;
  bool onlyMarks = true;  // no character past ASCII but the signs of notices
  size_t wideLetters = 0, wideSigns = 0;  // characters past ASCII that are letters, and the others
};

// Signs that copyright notices and headers carry, in Windows-1252 and its relatives alike. Text
// with nothing else past ASCII holds no letter a detector could weigh.
bool IsNoticeSign(char32_t ch) { return ch == U'\u00A9' || ch == U'\u00AE' || ch == U'\u2122' || ch == U'\u00B0'; }

Reading Read(const std::string& text, int encoding) {
  Reading r;
  r.whole = true;
  DecodeTextInParts(EncodingName(encoding), text, [&r](const TDecodedChar* chars, size_t count) {
    for (const TDecodedChar* c = chars; c < chars + count; ++c) {
      if (c->invalid) {
        r.whole = false;
        r.onlyMarks = false;
        ++r.wideSigns;
        continue;
      }
      if (c->ch < 0x80) {
        if ((c->ch | 0x20) >= 'a' && (c->ch | 0x20) <= 'z') ++r.letters;
        continue;
      }
      const bool letter = u_isalpha(static_cast<UChar32>(c->ch));
      if (letter) ++r.letters;
      if (!IsNoticeSign(c->ch)) r.onlyMarks = false;
      ++(letter ? r.wideLetters : r.wideSigns);
    }
  });
  return r;
}

// Encodings of one script that detectors tell apart poorly, as the code page of Windows and its
// ISO or KOI8 relative. Where one reads a byte as a letter the other reads as a sign (Czech š as
// "¹" or "±"), the reading with more letters is the text's; reading as many, the detector's answer
// stands. Central European is the exception: songs come from Windows, and detectors name
// Windows-1250 text without bytes 0x80-0x9F by its ISO relative, so Windows-1250 wins a tie.
struct Siblings {
  std::vector<const char*> members;
  bool firstWinsTies;
};
const std::vector<Siblings>& SiblingGroups() {
  static const std::vector<Siblings> groups = {
      {{"windows-1250", "ISO-8859-2"}, true},
      {{"windows-1251", "KOI8-R", "KOI8-U"}, false},
      {{"ISO-8859-7", "windows-1253"}, false},
      {{"windows-1255", "ISO-8859-8"}, false},
  };
  return groups;
}

int UchardetAnswer(const std::string& text) {
  std::unique_ptr<uchardet, UchardetCloser> detector(uchardet_new());
  if (!detector || uchardet_handle_data(detector.get(), text.data(), text.size()) != 0) return -1;
  uchardet_data_end(detector.get());
  const char* name = uchardet_get_charset(detector.get());
  return name && *name ? FindEncoding(name) : -1;
}

// ICU's answers, best first, with their confidence.
std::vector<std::pair<int, int>> IcuAnswers(const std::string& text) {
  std::vector<std::pair<int, int>> answers;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UCharsetDetector, DetectorCloser> detector(ucsdet_open(&status));
  if (U_FAILURE(status)) return answers;
  ucsdet_setText(detector.get(), text.data(), static_cast<int32_t>(text.size()), &status);
  int32_t found = 0;
  const UCharsetMatch** matches = ucsdet_detectAll(detector.get(), &found, &status);
  if (U_FAILURE(status)) return answers;
  for (int32_t i = 0; i < found; ++i) {
    UErrorCode s = U_ZERO_ERROR;
    const char* name = ucsdet_getName(matches[i], &s);
    const int32_t confidence = ucsdet_getConfidence(matches[i], &s);
    if (U_FAILURE(s) || !name) continue;
    const int encoding = FindEncoding(name);
    if (encoding > 0) answers.emplace_back(encoding, confidence);
  }
  return answers;
}

}  // namespace

bool IsUtf8String(const std::string& bytes) {
  return std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }) &&
         IsValidUtf8(bytes);
}

TSongEncoding JudgeSongEncoding(const std::vector<std::string>& strings) {
  // The strings read in the song's encoding, end to end as they come: a lyric event often holds one
  // syllable, and only together do the syllables make the words whose letters the detectors weigh.
  std::string text;
  bool legacy = false;
  for (const std::string& s : strings) {
    if (IsUtf8String(s)) continue;
    if (!IsValidUtf8(s)) legacy = true;
    text += s;
  }
  if (!legacy) return {ENC_UTF8, false};

  std::vector<Reading> readings(static_cast<size_t>(EncodingCount()));
  for (int e = 1; e < EncodingCount(); ++e) readings[static_cast<size_t>(e)] = Read(text, e);
  auto whole = [&](int e) { return e > 0 && readings[static_cast<size_t>(e)].whole; };
  // An encoding that leaves some of the bytes undefined is not chosen when another reads them all
  // and that reading means something: a double-byte encoding takes every byte only where the text
  // was written in it. A code page of one byte a character reads nearly any bytes (Windows-1251
  // all but one), so its reading every byte is no evidence: a Western song with one stray byte
  // stays Western, the byte shown as undefined.
  bool wholeDoubleByte = false;
  for (int e = 1; e < EncodingCount(); ++e) wholeDoubleByte = wholeDoubleByte || (whole(e) && IsMultiByte(e));
  auto acceptable = [&](int e) { return wholeDoubleByte ? whole(e) : e > 0; };

  const Reading& western = readings[ENC_WINDOWS1252];
  if (western.whole && western.onlyMarks) return {ENC_WINDOWS1252, false};

  auto letters = [&](int e) { return readings[static_cast<size_t>(e)].letters; };
  auto refine = [&](int chosen) {
    for (const Siblings& group : SiblingGroups()) {
      const auto& m = group.members;
      if (std::none_of(m.begin(), m.end(), [&](const char* n) { return Index(n) == chosen; })) continue;
      int best = chosen;
      for (const char* n : m)
        if (acceptable(Index(n)) && letters(Index(n)) > letters(best)) best = Index(n);
      const int first = Index(m.front());
      if (group.firstWinsTies && acceptable(first) && letters(first) == letters(best)) best = first;
      return best;
    }
    return chosen;
  };

  const std::vector<std::pair<int, int>> byIcu = IcuAnswers(text);
  // A few double-byte characters read in a code page of one byte a character come out as signs
  // between letters ("‰Ì”º‘t" for 歌伴奏): real text in such a code page has more letters than
  // signs past ASCII. Such a reading is doubted, and a double-byte encoding that reads every byte
  // and that ICU names, however unsure, is taken instead.
  auto doubtful = [&](int e) {
    const Reading& r = readings[static_cast<size_t>(e)];
    return !IsMultiByte(e) && r.wideSigns > r.wideLetters;
  };
  auto doubleByteAlternative = [&]() {
    for (const auto& answer : byIcu)
      if (IsMultiByte(answer.first) && whole(answer.first)) return answer.first;
    return -1;
  };

  const int byUchardet = UchardetAnswer(text);
  if (byUchardet > 0 && acceptable(byUchardet)) {
    if (!doubtful(byUchardet)) return {refine(byUchardet), false};
    if (const int other = doubleByteAlternative(); other > 0) return {other, true};
    return {refine(byUchardet), true};
  }

  for (const auto& [e, confidence] : byIcu)
    if (acceptable(e)) {
      if (confidence >= MIN_DETECT_CONFIDENCE) return {refine(e), false};
      break;
    }

  // Nobody is sure. Western when it reads the text as text; else the likeliest of ICU's answers,
  // one that reads every byte first.
  if (whole(ENC_WINDOWS1252) && !doubtful(ENC_WINDOWS1252)) return {ENC_WINDOWS1252, true};
  if (const int other = doubleByteAlternative(); other > 0) return {other, true};
  for (const bool wholeOnly : {true, false})
    for (const auto& answer : byIcu)
      if (acceptable(answer.first) && (whole(answer.first) || !wholeOnly)) return {refine(answer.first), true};
  for (int e = 1; e < EncodingCount(); ++e)
    if (whole(e)) return {e, true};
  return {ENC_WINDOWS1252, true};
}

int DetectSongEncoding(const std::vector<std::string>& strings) { return JudgeSongEncoding(strings).encoding; }
