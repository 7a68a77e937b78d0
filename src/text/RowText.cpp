#include "RowText.h"

#include <algorithm>

#include "Encodings.h"

namespace {

// Valid UTF-8 without a zero byte shows exactly as its bytes: no need to go through the converter,
// which for a string of megabytes would cost a record per character.
bool ShowsAsItsBytes(const std::string& bytes, int encoding) {
  return encoding == ENC_UTF8 && std::find(bytes.begin(), bytes.end(), '\0') == bytes.end() && IsValidUtf8(bytes);
}

std::string Shown(const std::string& bytes, int encoding) {
  if (ShowsAsItsBytes(bytes, encoding)) return bytes;
  return SongString(bytes, encoding).Shown();
}

}  // namespace

RowText ReadRowText(std::string bytes, int encoding) {
  RowText t;
  t.shown = Shown(bytes, encoding);
  t.bytes = std::move(bytes);
  t.encoding = encoding;
  return t;
}

void RedecodeRow(RowText& text, int encoding) {
  if (text.edited || text.encoding == encoding) return;
  text.shown = Shown(text.bytes, encoding);
  text.encoding = encoding;
}

RowText TypedRowText(const RowText& text, std::string shown) {
  RowText t{text.bytes, text.encoding, std::move(shown), true};
  return t;
}

bool RowTextBytes(const RowText& text, int encoding, std::string* out, SongString::Unencodable* bad) {
  // Untouched, the string is its bytes, whatever the encoding they are read in.
  if (!text.edited && encoding == text.encoding) {
    *out = text.bytes;
    return true;
  }
  return SongString(text.bytes, text.encoding).BytesFor(text.shown, encoding, out, bad);
}
