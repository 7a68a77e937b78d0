#include "TextCodec.h"

#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <optional>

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

// The other encodings go through Qt's converters one byte at a time: a character comes out when
// its last byte has gone in, which tells which bytes it came from. A converter that rejects bytes
// gives its substitute (U+001A or U+FFFD) for them together with the character of the byte that
// showed they were wrong; any other group of characters coming out at once is one sequence of bytes
// that stands for several characters, and they share its bytes.
std::vector<TDecodedChar> DecodeStepwise(const std::string& encoding, std::string_view bytes) {
  std::vector<TDecodedChar> out;
  QStringDecoder decoder(encoding.c_str());
  auto isSubstitute = [bytes](char32_t ch, uint32_t begin, uint32_t end) {
    // A control byte below 0x80 may stand for U+001A (some code pages swap 0x1A and 0x1C); only
    // from other bytes is it the substitute. The bytes a code page leaves undefined among
    // 0x80-0x9F (0x81 in Windows-1252...) come through as C1 control characters, which show as
    // nothing: they stand for no character either.
    return ch == U'\uFFFD' || (ch >= 0x80 && ch <= 0x9F) ||
           (ch == 0x1A && !(end == begin + 1 && static_cast<unsigned char>(bytes[begin]) < 0x80));
  };
  auto add = [&out, &isSubstitute](char32_t ch, uint32_t begin, uint32_t end) {
    const bool invalid = isSubstitute(ch, begin, end);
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
  return DecodeStepwise(encoding, bytes);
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
