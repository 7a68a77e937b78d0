// Long karaoke lines broken for display, as karaoke players wrap them: a line too wide for the
// panel shows as pieces that fit, each a run of whole syllables, broken at a space where one is at
// hand. The measure is the panel's font; any function giving a width for a text will do.
#pragma once
#include <functional>
#include <string>
#include <vector>

using KaraokeMeasure = std::function<double(const std::string&)>;

// The first syllable of each piece of a line (the first piece starts at 0; an empty line gives
// {0}). A piece is as long as fits the width, its trailing spaces not counted; it ends after the
// last syllable that ends a word (a space at the end of a syllable or the start of the next) when
// it has one, else after the last syllable that fits. A syllable wider than the width alone is a
// piece of its own.
std::vector<int> WrapKaraokeLine(const std::vector<std::string>& syllables, double width,
                                 const KaraokeMeasure& measure);

// The piece holding the current syllable, the last one sung (the first piece while none is).
int KaraokePieceOf(const std::vector<int>& starts, int sung);

// What the panel shows of a line sung up to a syllable and of the line after it: the piece
// holding the current syllable as its sung part and the rest, and the following piece, or the
// first piece of the next line after the last.
struct KaraokePieces {
  std::string sung, unsung, next;
  bool operator==(const KaraokePieces&) const = default;
};
KaraokePieces KaraokePiecesAt(const std::vector<std::string>& line, const std::vector<int>& lineStarts, int sung,
                              const std::vector<std::string>& next, const std::vector<int>& nextStarts);

// Text with the spaces at its end left out.
std::string KaraokeTrimEnd(const std::string& text);
