#include "RowText.h"

#include <algorithm>

#include "DetectEncoding.h"
#include "Encodings.h"

namespace {

// Valid UTF-8 shows exactly as its bytes: no need to go through the converter, which for a string
// of megabytes would cost a record per character.
bool ShowsAsItsBytes(const std::string& bytes, int encoding) { return encoding == ENC_UTF8 && IsValidUtf8(bytes); }

std::string Shown(const std::string& bytes, int encoding) {
  if (ShowsAsItsBytes(bytes, encoding)) return bytes;
  return SongString(bytes, encoding).Shown();
}

}  // namespace

int StringEncoding(const std::string& bytes, int songEncoding) {
  return IsUtf8String(bytes) ? ENC_UTF8 : songEncoding;
}

RowText ReadRowText(std::string bytes, int encoding) {
  RowText t;
  t.encoding = StringEncoding(bytes, encoding);
  t.shown = Shown(bytes, t.encoding);
  t.bytes = std::move(bytes);
  return t;
}

void RedecodeRow(RowText& text, int encoding) {
  encoding = StringEncoding(text.bytes, encoding);
  if (text.encoding == encoding) return;
  if (text.edited) text.shown = SongString(text.bytes, text.encoding).ShownIn(text.shown, encoding);
  else text.shown = Shown(text.bytes, encoding);
  text.encoding = encoding;
}

RowText TypedRowText(const RowText& text, std::string shown) {
  RowText t{text.bytes, text.encoding, std::move(shown), true};
  return t;
}

bool RowTextBytes(const RowText& text, int encoding, std::string* out, SongString::Unencodable* bad) {
  const int own = text.encoding;
  if (encoding != ENC_UTF8 || own == ENC_UTF8) {
    // Untouched, the string is its bytes; changed, it is written in the encoding it was read in,
    // which is the song's or, for a string of UTF-8 in another song, UTF-8.
    if (!text.edited) {
      *out = text.bytes;
      return true;
    }
    return SongString(text.bytes, own).BytesFor(text.shown, own, out, bad);
  }
  // A song saved in UTF-8: a string read in another encoding is converted from what it showed,
  // unless some of its bytes stood for no character there; converted, those would leave bytes that
  // are not UTF-8, and the string would be misread ever after.
  const SongString original(text.bytes, own);
  std::string utf8;
  original.BytesFor(text.shown, ENC_UTF8, &utf8, nullptr);  // UTF-8 holds every character
  if (IsValidUtf8(utf8) || (text.edited && !original.BytesFor(text.shown, own, out, nullptr))) {
    *out = std::move(utf8);
    return true;
  }
  if (!text.edited) *out = text.bytes;
  return true;
}

bool ConvertsTo(const RowText& text, int encoding) {
  if (encoding != ENC_UTF8 || text.encoding == ENC_UTF8) return true;
  std::string utf8;
  SongString(text.bytes, text.encoding).BytesFor(text.shown, ENC_UTF8, &utf8, nullptr);
  return IsValidUtf8(utf8);
}
