// Long karaoke lines broken into pieces for display, measured with a fake font in which every
// character is one unit wide.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KaraokeWrap.h"

namespace {

double Units(const std::string& s) { return static_cast<double>(s.size()); }

using Syllables = std::vector<std::string>;

}  // namespace

TEST(KaraokeWrap, BreaksALineIntoPiecesThatFit) {
  struct Case {
    const char* what;
    Syllables syllables;
    double width;
    std::vector<int> starts;
  };
  const Case cases[] = {
      {"an empty line", {}, 10, {0}},
      {"a line that fits", {"Pa", "li", "mar "}, 7, {0}},
      {"spaces at the end take no room", {"ab ", "cd   "}, 5, {0}},
      {"broken after the words that fit", {"Pa", "li", "mar ", "reads ", "the ", "words"}, 12, {0, 3, 5}},
      {"at the last space, though more syllables fit", {"one ", "Pa", "li", "mar"}, 8, {0, 1}},
      {"a space at the start of a syllable ends a word", {"one", " two", " three"}, 8, {0, 2}},
      {"a word wider than the panel, between syllables", {"Pa", "li", "mar"}, 4, {0, 2}},
      {"a syllable wider than the panel alone", {"a ", "Supercalifragilistic ", "b"}, 5, {0, 1, 2}},
      {"every syllable too wide", {"abc", "def", "ghi"}, 2, {0, 1, 2}},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapKaraokeLine(c.syllables, c.width, Units), c.starts) << c.what;
}

// The piece shown is the one holding the syllable sung last: a held syllable keeps its piece, all
// sung, until the next one starts; after the last piece comes the next line's first.
TEST(KaraokeWrap, ThePieceShownFollowsTheSungSyllable) {
  const Syllables line{"Pa", "li", "mar ", "reads ", "the ", "words"};
  const std::vector<int> starts{0, 3, 5};
  const Syllables next{"one ", "two ", "three"};
  const std::vector<int> nextStarts{0, 2};
  struct Case {
    int sung;
    KaraokePieces shown;
  };
  const Case cases[] = {
      {0, {"", "Palimar ", "reads the "}},
      {1, {"Pa", "limar ", "reads the "}},
      {3, {"Palimar ", "", "reads the "}},
      {4, {"reads ", "the ", "words"}},
      {5, {"reads the ", "", "words"}},
      {6, {"words", "", "one two "}},
  };
  for (const Case& c : cases) {
    const KaraokePieces shown = KaraokePiecesAt(line, starts, c.sung, next, nextStarts);
    EXPECT_EQ(shown.sung, c.shown.sung) << c.sung;
    EXPECT_EQ(shown.unsung, c.shown.unsung) << c.sung;
    EXPECT_EQ(shown.next, c.shown.next) << c.sung;
  }
  // An unbroken line shows whole, and the next line whole.
  EXPECT_EQ(KaraokePiecesAt(line, {0}, 2, next, {0}), (KaraokePieces{"Pali", "mar reads the words", "one two three"}));
}
