/*
 * Breaks a line of syllables into pieces that fit a width, and picks the pieces the panel shows.
 * WrapKaraokeLine gives each piece's first syllable. KaraokePieceOf finds the piece holding the
 * current syllable among those starts. KaraokePiecesAt joins that piece's syllables, split at the
 * sung count, and the following piece, or the next line's first piece.
 */
#include "KaraokeWrap.h"

#include <algorithm>

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

int Count(const std::vector<std::string>& v) { return static_cast<int>(v.size()); }

const std::string& At(const std::vector<std::string>& v, int i) { return v[static_cast<size_t>(i)]; }

std::string Join(const std::vector<std::string>& syllables, int from, int to) {
  std::string s;
  for (int i = from; i < to; ++i) s += At(syllables, i);
  return s;
}

// A word ends between syllable b - 1 and syllable b.
bool WordEndsBefore(const std::vector<std::string>& syllables, int b) {
  // Needs 1 <= b < size; "la " then "la" and "la" then " la" both end a word.
  const std::string &before = At(syllables, b - 1), &after = At(syllables, b);
  return (!before.empty() && IsSpace(before.back())) || (!after.empty() && IsSpace(after.front()));
}

}  // namespace

std::string KaraokeTrimEnd(const std::string& text) {
  size_t end = text.size();
  while (end > 0 && IsSpace(text[end - 1])) --end;
  return text.substr(0, end);
}

std::vector<int> WrapKaraokeLine(const std::vector<std::string>& syllables, double width,
                                 const KaraokeMeasure& measure) {
  std::vector<int> starts{0};
  const int n = Count(syllables);
  int from = 0;
  while (from < n) {
    // The most syllables from here that fit, one at least.
    std::string text = At(syllables, from);
    int to = from + 1;
    for (; to < n; ++to) {
      text += At(syllables, to);
      // Trailing spaces are not measured, so a syllable ending in a space is not pushed out by it;
      // the loop stops with `to` at the first syllable that overflows.
      if (measure(KaraokeTrimEnd(text)) > width) break;
    }
    // The rest fits, so this is the last piece and no start is added.
    if (to >= n) break;
    int end = to;
    while (end > from + 1 && !WordEndsBefore(syllables, end)) --end;
    // With no word end in the piece, it is cut before the first syllable that overflowed; for
    // syllables "a","b ","c","d" where "ab cd" overflows, `to` is 3, and backing off stops at 2
    // after "b ", giving pieces {a,b } and {c,d}.
    if (end == from + 1 && !WordEndsBefore(syllables, end)) end = to;
    starts.push_back(end);
    from = end;
  }
  return starts;
}

int KaraokePieceOf(const std::vector<int>& starts, int sung) {
  // The current syllable is the last sung, index sung - 1; with starts {0,3,5} and sung 4,
  // upper_bound lands on 5 and the piece is 1.
  const int current = std::max(sung - 1, 0);
  const auto after = std::upper_bound(starts.begin(), starts.end(), current);
  return after == starts.begin() ? 0 : static_cast<int>(after - starts.begin()) - 1;
}

KaraokePieces KaraokePiecesAt(const std::vector<std::string>& line, const std::vector<int>& lineStarts, int sung,
                              const std::vector<std::string>& next, const std::vector<int>& nextStarts) {
  KaraokePieces shown;
  const int n = Count(line);
  sung = std::clamp(sung, 0, n);
  const int piece = KaraokePieceOf(lineStarts, sung);
  const int from = lineStarts.empty() ? 0 : lineStarts[static_cast<size_t>(piece)];
  const bool last = piece + 1 >= static_cast<int>(lineStarts.size());
  const int to = last ? n : lineStarts[static_cast<size_t>(piece) + 1];
  shown.sung = Join(line, from, std::max(from, sung));
  shown.unsung = Join(line, std::max(from, sung), to);
  if (!last) {
    const int nextTo = piece + 2 < static_cast<int>(lineStarts.size()) ? lineStarts[static_cast<size_t>(piece) + 2] : n;
    shown.next = Join(line, to, nextTo);
  } else {
    // After the last piece comes the next line's first piece, all of it when it was not broken.
    shown.next = Join(next, 0, nextStarts.size() > 1 ? nextStarts[1] : Count(next));
  }
  return shown;
}
