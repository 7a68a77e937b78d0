/*
 * Finds the track a karaoke player takes its words from and breaks that track's strings into lines
 * and pages. It then maps a time or a row to a place in those lines. LyricsTrackRow scans every
 * row once, tallying Text and Lyric events per track block. KaraokeLinesOf gathers the chosen
 * track's strings with TrackStrings and passes them through BreakKaraokeLines. KaraokeAt and
 * KaraokeAtRow binary-search the resulting lines, relying on syllable times and rows rising from
 * line to line.
 */
#include "KaraokeLines.h"

#include <algorithm>

namespace {

enum Break { kNone = 0, kLine = 1, kPage = 2 };

// Meta event types as rows store them: 1 Text, 3 track name, 5 Lyric.
constexpr int16_t kTextType = 1, kNameType = 3, kLyricType = 5;

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

bool IsHeader(const std::string& s) { return !s.empty() && s[0] == '@'; }

// A track's name as players compare it: "Words", whatever the case and the spaces around it.
bool NamesWords(const std::string& s) {
  // Blanks at both ends are trimmed first, so " Words " matches but "Words2" does not. An empty or
  // all-blank name gives npos and fails.
  const size_t first = s.find_first_not_of(" \t\r\n"), last = s.find_last_not_of(" \t\r\n");
  if (first == std::string::npos || last - first + 1 != 5) return false;
  std::string name = s.substr(first, 5);
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return name == "words";
}

// The strings of the given type in the track block that starts at trackRow.
std::vector<KaraokeString> TrackStrings(const SongDocument& doc, int trackRow, int16_t type) {
  std::vector<KaraokeString> out;
  // A track block runs from the row after its track row up to the next track row or the end of the
  // document.
  for (int r = trackRow + 1; r < doc.numRows() && doc.Row(r).Type != TRACKNUMTYPE; ++r)
    if (doc.Row(r).Type == type) out.push_back({doc.Row(r).text.shown, doc.Row(r).Time, r});
  return out;
}

}  // namespace

std::string KaraokeLine::Text() const { return TextOf(static_cast<int>(syllables.size())); }

std::string KaraokeLine::TextOf(int count) const {
  std::string s;
  // A count past the syllables stops at the last one; a count of 0 or below gives an empty string.
  for (int i = 0; i < count && i < static_cast<int>(syllables.size()); ++i) s += syllables[static_cast<size_t>(i)].text;
  return s;
}

std::vector<KaraokeLine> BreakKaraokeLines(const std::vector<KaraokeString>& strings, bool skipHeaders) {
  std::vector<KaraokeLine> lines;
  // kPage is greater than kLine, so taking the max keeps the larger of the breaks seen since the
  // last characters.
  int pending = kNone;  // the break owed before the next characters
  for (const KaraokeString& s : strings) {
    if (skipHeaders && IsHeader(s.text)) continue;
    size_t i = 0;
    // Only the first character can be a mark: in "/\x" the backslash is shown as text.
    if (!s.text.empty() && (s.text[0] == '/' || s.text[0] == '\\')) {
      pending = std::max(pending, s.text[0] == '\\' ? static_cast<int>(kPage) : static_cast<int>(kLine));
      i = 1;
    }
    std::string piece;
    auto flush = [&] {
      if (piece.empty()) return;
      if (lines.empty()) {
        lines.push_back({0, {}});
      } else if (pending != kNone) {
        lines.push_back({lines.back().page + (pending == kPage ? 1 : 0), {}});
      }
      pending = kNone;
      lines.back().syllables.push_back({std::move(piece), s.time, s.row});
      piece.clear();
    };
    for (; i < s.text.size(); ++i) {
      const char c = s.text[i];
      if (c == '\r' || c == '\n') {
        flush();
        // A carriage return and line feed together end one line, as a typed line does.
        const bool crlf = c == '\r' && i + 1 < s.text.size() && s.text[i + 1] == '\n';
        pending = std::max(pending, c == '\n' ? static_cast<int>(kPage) : static_cast<int>(kLine));
        if (crlf) ++i;
      } else {
        piece += c;
      }
    }
    // A string of only marks flushes nothing, but its pending break carries over to the next
    // string.
    flush();
  }
  return lines;
}

int LyricsTrackRow(const SongDocument& doc, int16_t* type) {
  bool karaoke = false;
  // Comparisons are strict, so the first track to reach the highest count keeps it. wordsTrack
  // keeps the first track named "Words".
  int wordsTrack = -1, mostTexts = -1, mostTextsCount = 0, mostLyrics = -1, mostLyricsCount = 0;
  int track = -1, texts = 0, lyrics = 0;
  auto endTrack = [&] {
    if (track < 0) return;
    if (texts > mostTextsCount) {
      mostTexts = track;
      mostTextsCount = texts;
    }
    if (lyrics > mostLyricsCount) {
      mostLyrics = track;
      mostLyricsCount = lyrics;
    }
  };
  for (int r = 0; r < doc.numRows(); ++r) {
    const MFRow& row = doc.Row(r);
    if (row.Type == TRACKNUMTYPE) {
      // A new track row closes the previous block's tallies; the call after the loop closes the
      // last block.
      endTrack();
      track = r;
      texts = lyrics = 0;
      continue;
    }
    if (track < 0) continue;
    if (row.Type == kTextType) {
      // An "@K" string in any track makes the file karaoke. Header strings never count toward
      // texts.
      if (StartsWith(row.text.shown, "@K")) karaoke = true;
      if (!IsHeader(row.text.shown)) ++texts;
    } else if (row.Type == kLyricType) {
      ++lyrics;
    } else if (row.Type == kNameType && wordsTrack < 0 && NamesWords(row.text.shown)) {
      wordsTrack = track;
    }
  }
  endTrack();
  if (karaoke) {
    const int words = wordsTrack >= 0 ? wordsTrack : mostTexts;
    // The Text track wins only if, with headers skipped, it yields at least one line; otherwise
    // the choice falls back to the track with the most Lyric events.
    if (words >= 0 && !BreakKaraokeLines(TrackStrings(doc, words, kTextType), true).empty()) {
      if (type) *type = kTextType;
      return words;
    }
  }
  if (type) *type = mostLyrics >= 0 ? kLyricType : 0;
  return mostLyrics;
}

KaraokeLyrics KaraokeLinesOf(const SongDocument& doc) {
  KaraokeLyrics lyrics;
  lyrics.trackRow = LyricsTrackRow(doc, &lyrics.type);
  if (lyrics.trackRow >= 0)
    lyrics.lines = BreakKaraokeLines(TrackStrings(doc, lyrics.trackRow, lyrics.type), lyrics.type == kTextType);
  return lyrics;
}

KaraokePlace KaraokeAt(const KaraokeLyrics& lyrics, uint32_t clicks) {
  const auto& lines = lyrics.lines;
  // With no lines, the default place is line -1, next -1, 0 sung.
  if (lines.empty()) return {};
  // Lines follow the rows of one track, whose times never go down.
  auto after = std::upper_bound(lines.begin(), lines.end(), clicks,
                                [](uint32_t t, const KaraokeLine& l) { return t < l.syllables.front().time; });
  KaraokePlace place;
  // Before the first syllable, the first line is current with nothing sung.
  if (after == lines.begin()) {
    place.line = 0;
  } else {
    const KaraokeLine& line = *(after - 1);
    place.line = static_cast<int>(after - lines.begin()) - 1;
    place.sung = static_cast<int>(
        std::upper_bound(line.syllables.begin(), line.syllables.end(), clicks,
                         [](uint32_t t, const KaraokeSyllable& s) { return t < s.time; }) -
        line.syllables.begin());
  }
  place.next = place.line + 1 < static_cast<int>(lines.size()) ? place.line + 1 : -1;
  return place;
}

KaraokePlace KaraokeAtRow(const KaraokeLyrics& lyrics, const SongDocument& doc, int row) {
  // A row outside the document gives the place at click 0.
  if (row < 0 || row >= doc.numRows()) return KaraokeAt(lyrics, 0);
  const auto& lines = lyrics.lines;
  // The lines' rows go up too: the last line starting at or before the row may hold it.
  auto after = std::upper_bound(lines.begin(), lines.end(), row,
                                [](int r, const KaraokeLine& l) { return r < l.syllables.front().row; });
  if (after != lines.begin()) {
    const KaraokeLine& line = *(after - 1);
    for (size_t i = 0; i < line.syllables.size(); ++i)
      if (line.syllables[i].row == row) {
        const int n = static_cast<int>(after - lines.begin()) - 1;
        return {n, n + 1 < static_cast<int>(lines.size()) ? n + 1 : -1, static_cast<int>(i) + 1};
      }
  }
  // A row outside the lyrics falls back to the place at that row's time.
  return KaraokeAt(lyrics, doc.Row(row).Time);
}
