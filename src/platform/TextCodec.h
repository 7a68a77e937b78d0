// Conversions between the bytes of a song's strings and Unicode characters, in an encoding named
// as Qt's converters name it ("Shift_JIS", "windows-1252", "UTF-8"...). Decoding tells for each
// character which bytes it came from, so that a caller can keep the exact bytes of everything the
// user did not change. No Qt type crosses this header: the text layer builds on it.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct TDecodedChar {
  char32_t ch;           // U+FFFD where the bytes mean nothing in the encoding
  uint32_t begin, end;   // its bytes in the decoded string: [begin, end)
  bool invalid;          // bytes the encoding does not define
};

bool IsEncodingAvailable(const std::string& encoding);

// Characters in order, covering every byte once; characters that came out of the same bytes share
// their range (an empty string gives none).
std::vector<TDecodedChar> DecodeText(const std::string& encoding, std::string_view bytes);

// The same characters as UTF-8, with U+FFFD for bytes that stand for no character (*invalid then
// tells there were some): what a string shows, read without a record per character, so that a
// string of megabytes reads at the speed of the converter.
std::string DecodeToUtf8(const std::string& encoding, std::string_view bytes, bool* invalid);

// The same characters, given part after part in order, for a reader that needs no list of them all
// (judging the encoding of a string of megabytes).
using TDecodedPart = std::function<void(const TDecodedChar* chars, size_t count)>;
void DecodeTextInParts(const std::string& encoding, std::string_view bytes, const TDecodedPart& part);

// Appends the bytes of text to *out. False when a character has no bytes in the encoding: *bad is
// then its index in text and *out is left as it was.
bool EncodeText(const std::string& encoding, std::u32string_view text, std::string* out, size_t* bad);

// Valid UTF-8 throughout (plain ASCII is).
bool IsValidUtf8(std::string_view bytes);

std::u32string Utf8ToChars(std::string_view utf8);
std::string CharsToUtf8(std::u32string_view chars);
