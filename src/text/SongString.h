// One string of a song: the bytes it was read with, and the characters they stand for in an
// encoding. Asked for the bytes of the text the user now sees, it keeps the original bytes of
// every character the user left alone and encodes only what changed.
#pragma once
#include <string>
#include <vector>

#include "TextCodec.h"

class SongString {
public:
  SongString(std::string bytes, int encoding);

  const std::string& Bytes() const { return bytes_; }
  int Encoding() const { return encoding_; }  // the one the characters were decoded in
  void Decode(int encoding);                  // the same bytes read in another encoding
  // The characters in UTF-8: a zero byte as U+0000 (the edit shows it as a mark), bytes the
  // encoding does not define as U+FFFD.
  const std::string& Shown() const { return shown_; }
  bool HasInvalidBytes() const;

  struct Unencodable {
    size_t index = 0;  // in characters (code points) of the text asked about
    char32_t ch = 0;
  };
  // The bytes to write for shown (UTF-8) in encoding. Characters kept from the original keep
  // their bytes when encoding is the one they were decoded in; otherwise they are encoded too,
  // except bytes that stood for no character, which are kept as they are. False, with the first
  // character the encoding cannot hold, when there is one; *out is then unchanged.
  bool BytesFor(const std::string& shown, int encoding, std::string* out, Unencodable* bad) const;

  // shown (UTF-8, what the user made of this string) with every character kept from the original
  // bytes read again in encoding, and every character the user typed kept as it is.
  std::string ShownIn(const std::string& shown, int encoding) const;

private:
  // Each character with its bytes, read the first time a change asks for them: reading a string
  // for showing does without a record per character.
  const std::vector<TDecodedChar>& Chars() const;

  std::string bytes_;
  int encoding_;
  std::string shown_;
  bool invalid_ = false;
  mutable bool charsRead_ = false;
  mutable std::vector<TDecodedChar> chars_;
  mutable std::u32string shownChars_;  // one per element of chars_
};
