#include "TextCodec.h"

#include <array>

namespace {

// Windows-1252 for 0x80-0x9F; the undefined bytes map to the C1 control of the same value.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool ToCp1252(char16_t u, unsigned char* out) {
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
    *out = static_cast<unsigned char>(u);
    return true;
  }
  for (size_t i = 0; i < kHigh.size(); ++i) {
    if (kHigh[i] == u) {
      *out = static_cast<unsigned char>(0x80 + i);
      return true;
    }
  }
  return false;
}

}  // namespace

bool IsMultibyteUtf8(const std::string& bytes) {
  bool multi = false;
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t n = bytes.size(), i = 0;
  while (i < n) {
    unsigned char c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    int len;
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
      return false;
    }
    if (i + static_cast<size_t>(len) > n) return false;
    for (int k = 1; k < len; ++k) {
      unsigned char cc = s[i + static_cast<size_t>(k)];
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    multi = true;
    i += static_cast<size_t>(len);
  }
  return multi;
}

QString DecodeSongText(const std::string& bytes, bool* asUtf8) {
  if (IsMultibyteUtf8(bytes)) {
    if (asUtf8) *asUtf8 = true;
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).replace(QChar(0), QChar(' '));
  }
  if (asUtf8) *asUtf8 = false;
  QString out;
  out.reserve(static_cast<qsizetype>(bytes.size()));
  for (unsigned char c : bytes)
    out.append(QChar(c >= 0x80 && c <= 0x9F ? kHigh[c - 0x80] : c == 0 ? u' ' : char16_t(c)));
  return out;
}

std::string EncodeSongText(const QString& text, bool wasUtf8) {
  if (!wasUtf8) {
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    bool fits = true;
    for (QChar ch : text) {
      unsigned char b;
      if (!ToCp1252(ch.unicode(), &b)) {
        fits = false;
        break;
      }
      out.push_back(static_cast<char>(b));
    }
    if (fits) return out;
  }
  QByteArray u = text.toUtf8();
  return std::string(u.constData(), static_cast<size_t>(u.size()));
}
