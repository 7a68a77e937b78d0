#include "TextCodec.h"

#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>

#include <unicode/ucnv.h>
#include <unicode/utf16.h>

namespace {

bool IsUtf8Name(const std::string& encoding) {
  return QStringConverter::encodingForName(encoding.c_str()) == QStringConverter::Utf8;
}

QString ToQString(std::u32string_view chars) {
  return QString::fromUcs4(chars.data(), static_cast<qsizetype>(chars.size()));
}

// Length of the valid UTF-8 sequence at s[i], or 0 when the byte there does not start one.
size_t Utf8SequenceAt(std::string_view s, size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return 1;
  size_t len;
  uint32_t cp;
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    const auto cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (cc & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
  if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return len;
}

// UTF-8 is cut into its sequences here and each valid run goes through Qt's converter whole: fed
// one byte at a time, the converter's streaming state can swallow the byte after a broken sequence.
std::vector<TDecodedChar> DecodeUtf8(std::string_view bytes) {
  std::vector<TDecodedChar> out;
  size_t i = 0;
  while (i < bytes.size()) {
    size_t runStart = i;
    std::vector<uint32_t> starts;
    size_t len;
    while (i < bytes.size() && (len = Utf8SequenceAt(bytes, i)) != 0) {
      starts.push_back(static_cast<uint32_t>(i));
      i += len;
    }
    if (!starts.empty()) {
      QString run = QString::fromUtf8(bytes.data() + runStart, static_cast<qsizetype>(i - runStart));
      QList<uint> cps = run.toUcs4();
      for (size_t k = 0; k < starts.size() && k < static_cast<size_t>(cps.size()); ++k) {
        uint32_t end = k + 1 < starts.size() ? starts[k + 1] : static_cast<uint32_t>(i);
        out.push_back({static_cast<char32_t>(cps[static_cast<qsizetype>(k)]), starts[k], end, false});
      }
    }
    if (i < bytes.size()) {  // a byte that starts no valid sequence
      out.push_back({U'\uFFFD', static_cast<uint32_t>(i), static_cast<uint32_t>(i + 1), true});
      ++i;
    }
  }
  return out;
}

void AppendCodePoints(const QString& s, std::vector<char32_t>* cps) {
  for (uint c : s.toUcs4()) cps->push_back(static_cast<char32_t>(c));
}

// A byte that came out as a character no text holds: the converter's substitute for bytes it
// rejects (U+FFFD, or U+001A from a byte that is not the control character 0x1A itself), or a C1
// control character, which is how code pages pass on the bytes among 0x80-0x9F they leave
// undefined (0x81 in Windows-1252...); those show as nothing and stand for no character either.
bool IsSubstitute(std::string_view bytes, char32_t ch, uint32_t begin, uint32_t end) {
  return ch == U'\uFFFD' || (ch >= 0x80 && ch <= 0x9F) ||
         (ch == 0x1A && !(end == begin + 1 && static_cast<unsigned char>(bytes[begin]) < 0x80));
}

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};

// ICU's converter, the one Qt's converters use for these encodings, reads a string in a few large
// calls and tells, for each UTF-16 unit, the byte its character starts at: a character's bytes run
// from there to where the next character starts. Characters that start at the same byte came out
// of the same bytes and share them. Each part of the characters goes to `part` once their ends are
// known. False when ICU does not know the encoding (nothing has gone to `part` then).
// One converter per encoding and thread, made once: opening one costs more than reading a line.
UConverter* ConverterFor(const std::string& encoding) {
  thread_local std::map<std::string, std::unique_ptr<UConverter, ConverterCloser>> converters;
  auto it = converters.find(encoding);
  if (it == converters.end()) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterCloser> made(ucnv_open(encoding.c_str(), &status));
    if (U_FAILURE(status)) made.reset();
    it = converters.emplace(encoding, std::move(made)).first;
  }
  if (it->second) ucnv_resetToUnicode(it->second.get());
  return it->second.get();
}

// The string goes to ICU in pieces of about this many bytes, each cut before a byte below 0x30, which
// no offered encoding uses inside a character: every piece starts a character, and what a piece
// gives (at most two UTF-16 units a byte) fits the buffers.
constexpr size_t kPiece = 1 << 15;

size_t PieceEnd(std::string_view bytes, size_t at) {
  size_t cut = std::min(bytes.size(), at + kPiece);
  while (cut < bytes.size() && static_cast<unsigned char>(bytes[cut]) >= 0x30) ++cut;
  return cut;
}

// With part, the characters go to it piece by piece; without, they all stay in chars.
bool DecodeWhole(const std::string& encoding, std::string_view bytes, std::vector<TDecodedChar>& chars,
                 const TDecodedPart* part) {
  UConverter* const converter = ConverterFor(encoding);
  if (!converter) return false;
  UErrorCode status = U_ZERO_ERROR;
  std::vector<UChar> units;
  std::vector<int32_t> offsets;
  // chars[group, ...) start at the same byte and wait for the next character to know their end.
  size_t group = chars.size();
  auto close = [&](uint32_t end) {
    for (size_t i = group; i < chars.size(); ++i) {
      TDecodedChar& c = chars[i];
      c.end = end;
      if (IsSubstitute(bytes, c.ch, c.begin, c.end)) c = {U'\uFFFD', c.begin, c.end, true};
    }
    group = chars.size();
  };
  // Gives away every character whose end is known.
  auto pass = [&]() {
    if (!part || group == 0) return;
    (*part)(chars.data(), group);
    chars.erase(chars.begin(), chars.begin() + static_cast<std::ptrdiff_t>(group));
    group = 0;
  };
  size_t at = 0;
  uint32_t lastBegin = 0;
  while (at < bytes.size()) {
    const size_t cut = PieceEnd(bytes, at);
    const size_t room = 2 * (cut - at) + 8;
    if (units.size() < room) {
      units.resize(room);
      offsets.resize(room);
    }
    UChar* target = units.data();
    const char* source = bytes.data() + at;
    status = U_ZERO_ERROR;
    ucnv_toUnicode(converter, &target, units.data() + room, &source, bytes.data() + cut, offsets.data(), true,
                   &status);
    if (U_FAILURE(status)) {
      if (at == 0) return false;
      // Never seen: the rest stands for no character rather than be lost.
      close(static_cast<uint32_t>(at));
      chars.push_back({U'\uFFFD', static_cast<uint32_t>(at), 0, true});
      break;
    }
    const auto count = static_cast<size_t>(target - units.data());
    for (size_t k = 0; k < count;) {
      const int32_t offset = offsets[k];
      UChar32 cp = units[k++];
      if (U16_IS_LEAD(cp) && k < count && U16_IS_TRAIL(units[k])) cp = U16_GET_SUPPLEMENTARY(cp, units[k++]);
      // A character the converter gives without a byte of its own belongs with the one before.
      if (offset >= 0) {
        lastBegin = static_cast<uint32_t>(at + static_cast<size_t>(offset));
        if (group < chars.size() && lastBegin > chars[group].begin) close(lastBegin);
      }
      chars.push_back({static_cast<char32_t>(cp), lastBegin, 0, false});
    }
    pass();
    at = cut;
  }
  close(static_cast<uint32_t>(bytes.size()));
  pass();
  return true;
}

// The UTF-8 of a character past ASCII that is no surrogate.
char* PutUtf8(char* o, char32_t c) {
  if (c < 0x800) {
    *o++ = static_cast<char>(0xC0 | (c >> 6));
    *o++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *o++ = static_cast<char>(0xE0 | (c >> 12));
    *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *o++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *o++ = static_cast<char>(0xF0 | (c >> 18));
    *o++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *o++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return o;
}

// Appends the UTF-8 of what the converter gave for a piece, each character the converter gives for
// bytes it rejects (and each C1 control character, as IsSubstitute tells) as U+FFFD. False at a
// character that only its bytes can tell a substitute or not (U+001A), or at a lone surrogate:
// the caller then reads the string character by character.
bool AppendUtf8(const UChar* units, size_t count, std::string* out, bool* invalid) {
  const size_t used = out->size();
  out->resize(used + 3 * count);  // at most three bytes a unit: a pair of units gives four
  char* const start = out->data();
  char* o = start + used;
  for (size_t k = 0; k < count; ++k) {
    char32_t c = units[k];
    if (c < 0x80) {
      if (c == 0x1A) return false;
      *o++ = static_cast<char>(c);
      continue;
    }
    if (U16_IS_SURROGATE(c)) {
      if (!U16_IS_SURROGATE_LEAD(c) || k + 1 == count || !U16_IS_TRAIL(units[k + 1])) return false;
      c = U16_GET_SUPPLEMENTARY(c, units[k + 1]);
      ++k;
    } else if (c <= 0x9F || c == U'\uFFFD') {
      c = U'\uFFFD';
      *invalid = true;
    }
    o = PutUtf8(o, c);
  }
  out->resize(static_cast<size_t>(o - start));
  return true;
}

// Valid sequences are copied as they are; each byte that starts none is U+FFFD.
std::string Utf8Shown(std::string_view bytes, bool* invalid) {
  std::string out;
  out.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    const size_t runStart = i;
    size_t len;
    while (i < bytes.size() && (len = Utf8SequenceAt(bytes, i)) != 0) i += len;
    out.append(bytes.data() + runStart, i - runStart);
    if (i < bytes.size()) {
      out.append("\xEF\xBF\xBD");
      *invalid = true;
      ++i;
    }
  }
  return out;
}

// The other encodings go through Qt's converters one byte at a time: a character comes out when
// its last byte has gone in, which tells which bytes it came from. A converter that rejects bytes
// gives its substitute (U+001A or U+FFFD) for them together with the character of the byte that
// showed they were wrong; any other group of characters coming out at once is one sequence of bytes
// that stands for several characters, and they share its bytes.
std::vector<TDecodedChar> DecodeStepwise(const std::string& encoding, std::string_view bytes) {
  std::vector<TDecodedChar> out;
  QStringDecoder decoder(encoding.c_str());
  auto add = [&out, bytes](char32_t ch, uint32_t begin, uint32_t end) {
    const bool invalid = IsSubstitute(bytes, ch, begin, end);
    out.push_back({invalid ? U'\uFFFD' : ch, begin, end, invalid});
  };
  uint32_t pending = 0;  // first byte not yet given to a character
  std::vector<char32_t> cps;
  for (size_t i = 0; i < bytes.size(); ++i) {
    QString got = decoder.decode(QByteArrayView(bytes.data() + i, 1));
    if (got.isEmpty()) continue;
    cps.clear();
    AppendCodePoints(got, &cps);
    const auto last = static_cast<uint32_t>(i);
    const auto next = static_cast<uint32_t>(i + 1);
    bool rejected = cps.size() > 1 && last > pending;
    for (size_t k = 0; rejected && k + 1 < cps.size(); ++k)
      rejected = cps[k] == 0x1A || cps[k] == U'\uFFFD';
    if (rejected) {
      for (size_t k = 0; k + 1 < cps.size(); ++k) out.push_back({U'\uFFFD', pending, last, true});
      add(cps.back(), last, next);
    } else {
      for (char32_t ch : cps) add(ch, pending, next);
    }
    pending = next;
  }
  if (pending < bytes.size()) {
    // An unfinished character at the end: its bytes show as one replacement mark.
    out.push_back({U'\uFFFD', pending, static_cast<uint32_t>(bytes.size()), true});
  }
  return out;
}

// The bytes of text, or none when a character has no bytes there (the converter then reports an
// error and writes its substitute, which must never reach a song).
std::optional<QByteArray> Encode(const std::string& encoding, const QString& text) {
  QStringEncoder encoder(encoding.c_str(), QStringConverter::Flag::Stateless);
  QByteArray bytes = encoder.encode(text);
  if (!encoder.isValid() || encoder.hasError()) return std::nullopt;
  return bytes;
}

}  // namespace

bool IsEncodingAvailable(const std::string& encoding) { return QStringDecoder(encoding.c_str()).isValid(); }

std::vector<TDecodedChar> DecodeText(const std::string& encoding, std::string_view bytes) {
  if (IsUtf8Name(encoding)) return DecodeUtf8(bytes);
  std::vector<TDecodedChar> out;
  out.reserve(bytes.size());  // a character a byte at most, but for rare sequences
  if (DecodeWhole(encoding, bytes, out, nullptr)) return out;
  return DecodeStepwise(encoding, bytes);
}

std::string DecodeToUtf8(const std::string& encoding, std::string_view bytes, bool* invalid) {
  *invalid = false;
  if (IsUtf8Name(encoding)) return Utf8Shown(bytes, invalid);
  std::string out;
  if (UConverter* const converter = ConverterFor(encoding)) {
    // Without offsets: ICU's loop that only converts, in the same pieces as DecodeWhole's.
    out.reserve(3 * bytes.size());  // pages of it that are never written are never touched
    std::vector<UChar> units;
    bool read = true;
    for (size_t at = 0; read && at < bytes.size();) {
      const size_t cut = PieceEnd(bytes, at);
      const size_t room = 2 * (cut - at) + 8;
      if (units.size() < room) units.resize(room);
      UChar* target = units.data();
      const char* source = bytes.data() + at;
      UErrorCode status = U_ZERO_ERROR;
      ucnv_toUnicode(converter, &target, units.data() + room, &source, bytes.data() + cut, nullptr, true, &status);
      read = U_SUCCESS(status) && AppendUtf8(units.data(), static_cast<size_t>(target - units.data()), &out, invalid);
      at = cut;
    }
    if (read) return out;
    out.clear();
    *invalid = false;
  }
  std::u32string chars;
  for (const TDecodedChar& c : DecodeText(encoding, bytes)) {
    chars.push_back(c.ch);
    *invalid = *invalid || c.invalid;
  }
  return CharsToUtf8(chars);
}

void DecodeTextInParts(const std::string& encoding, std::string_view bytes, const TDecodedPart& part) {
  std::vector<TDecodedChar> chars;
  if (!IsUtf8Name(encoding) && DecodeWhole(encoding, bytes, chars, &part)) return;
  const std::vector<TDecodedChar> all = DecodeText(encoding, bytes);
  if (!all.empty()) part(all.data(), all.size());
}

bool EncodeText(const std::string& encoding, std::u32string_view text, std::string* out, size_t* bad) {
  if (std::optional<QByteArray> whole = Encode(encoding, ToQString(text))) {
    out->append(whole->constData(), static_cast<size_t>(whole->size()));
    return true;
  }
  size_t k = 0;
  while (k + 1 < text.size() && Encode(encoding, ToQString(text.substr(k, 1)))) ++k;
  if (bad) *bad = k;
  return false;
}

bool IsValidUtf8(std::string_view bytes) {
  for (size_t i = 0, len; i < bytes.size(); i += len)
    if ((len = Utf8SequenceAt(bytes, i)) == 0) return false;
  return true;
}

std::u32string Utf8ToChars(std::string_view utf8) {
  std::u32string out;
  for (uint c : QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toUcs4())
    out.push_back(static_cast<char32_t>(c));
  return out;
}

std::string CharsToUtf8(std::u32string_view chars) {
  QByteArray b = ToQString(chars).toUtf8();
  return std::string(b.constData(), static_cast<size_t>(b.size()));
}
