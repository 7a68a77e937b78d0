// Fuzz target: songs whose strings mix encodings (lines of every offered encoding, UTF-8, stray and
// broken bytes, the input's own bytes), some of them edited, saved in the song's encoding and in
// UTF-8, and read again. What the user saw is what the user sees after reopening, and every string
// the user did not change keeps its bytes, except those that saving in UTF-8 converts.
#include <string>
#include <vector>

#include "DetectEncoding.h"
#include "Encodings.h"
#include "FuzzTarget.h"
#include "Lyrics.h"
#include "RowText.h"

namespace {

// The input, read from the front, as choices; past its end every choice is 0.
struct Choices {
  const uint8_t* data;
  size_t size, at = 0;
  unsigned Next(unsigned below) { return at < size ? data[at++] % below : 0; }
  std::string Bytes(size_t n) {
    std::string s;
    while (n-- > 0 && at < size) s.push_back(static_cast<char>(data[at++]));
    return s;
  }
};

const std::vector<std::string>& Pool() {
  static const std::vector<std::string> pool = [] {
    std::vector<std::string> p = {"Melody", "@KMIDI KARAOKE FILE", "Caf\xC3\xA9", "\xA9 1999", "bad \x81 byte",
                                  "\x82\xa0\x81 ", std::string("a\0b", 3), "\xF0\x9F\x98\x80", "\xC3"};
    for (const lyrics::Sample& s : lyrics::Samples())
      for (const std::string& line : lyrics::Lines(s)) p.push_back(line);
    return p;
  }();
  return pool;
}

const char* const kTyped[] = {"é", "😀", "あ", "ж", "a", "ش", ""};

}  // namespace

namespace {

void MixedSong(const uint8_t* data, size_t size) {
  Choices in{data, size};
  const unsigned count = 1 + in.Next(12);
  std::vector<std::string> strings;
  for (unsigned i = 0; i < count; ++i) {
    const unsigned kind = in.Next(4);
    if (kind == 3) strings.push_back(in.Bytes(1 + in.Next(16)));
    else strings.push_back(Pool()[in.Next(static_cast<unsigned>(Pool().size()))]);
  }
  const int encoding = DetectSongEncoding(strings);
  std::vector<RowText> rows;
  for (const std::string& s : strings) {
    RowText t = ReadRowText(s, encoding);
    FUZZ_CHECK(t.encoding == StringEncoding(s, encoding));
    const unsigned edit = in.Next(3);
    if (edit == 1) t = TypedRowText(t, t.shown + kTyped[in.Next(7)]);
    if (edit == 2) t = TypedRowText(t, kTyped[in.Next(7)] + t.shown);
    rows.push_back(std::move(t));
  }

  // Saved in the song's own encoding, untouched strings are their bytes; what it cannot hold is
  // refused, never replaced.
  for (const RowText& t : rows) {
    std::string out;
    if (RowTextBytes(t, encoding, &out, nullptr) && !t.edited) FUZZ_CHECK(out == t.bytes);
  }

  // Saved in UTF-8 and read again.
  std::vector<std::string> saved;
  for (const RowText& t : rows) {
    std::string out;
    FUZZ_CHECK(RowTextBytes(t, ENC_UTF8, &out, nullptr));
    if (!ConvertsTo(t, ENC_UTF8)) {
      if (!t.edited) FUZZ_CHECK(out == t.bytes);
    } else {
      FUZZ_CHECK(IsValidUtf8(out));
      if (t.encoding == ENC_UTF8 && !t.edited) FUZZ_CHECK(out == t.bytes);
    }
    saved.push_back(std::move(out));
  }
  const int reopened = DetectSongEncoding(saved);
  for (size_t i = 0; i < rows.size(); ++i) {
    const RowText again = ReadRowText(saved[i], reopened);
    if (ConvertsTo(rows[i], ENC_UTF8)) FUZZ_CHECK(again.shown == rows[i].shown);
    // A string left in its encoding shows the same whenever the song reopens in that encoding.
    else if (reopened == rows[i].encoding && !rows[i].edited) FUZZ_CHECK(again.shown == rows[i].shown);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Every start within the first bytes makes another song: the few seeds a replay has give many.
  for (size_t k = 0; k < size && k < 48; ++k) MixedSong(data + k, size - k);
  if (size == 0) MixedSong(data, 0);
  return 0;
}
