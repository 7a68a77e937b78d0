// The lyrics as a karaoke player shows them: the track players take the words from, its strings
// broken into lines and pages the way players break them, each syllable with its time and row.
// Built from the rows' characters (what the user sees), so build them again after any change.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "SongDocument.h"

// One piece of a string as a line shows it: its characters without the break marks, and the
// time and row of the string it comes from (a string broken in its middle gives two pieces of the
// same row).
struct KaraokeSyllable {
  std::string text;  // UTF-8
  uint32_t time = 0;  // clicks
  int row = 0;
  bool operator==(const KaraokeSyllable&) const = default;
};

struct KaraokeLine {
  int page = 0;  // lines of one page share the number; the first line is on page 0
  std::vector<KaraokeSyllable> syllables;  // never empty, in the order of the rows
  std::string Text() const;                // the syllables' characters, one after the other
  std::string TextOf(int count) const;     // the first count syllables' characters
};

struct KaraokeLyrics {
  int trackRow = -1;  // the track row of the lyrics' track; -1 when the song has none
  int16_t type = 0;   // 1: the Text events of a "Words" track, 5: Lyric events, 0: no lyrics
  std::vector<KaraokeLine> lines;
};

// The strings of one track, in order, each with its row's time and index.
struct KaraokeString {
  std::string text;
  uint32_t time = 0;
  int row = 0;
};

// Breaks strings into lines as players do. A string starting with "/" starts a new line, one
// starting with "\" a new page (the mark is not shown); a carriage return anywhere starts a new
// line and a line feed a new page (a carriage return and line feed together: a new line). A break
// at the end of a string applies before the next string's characters; breaks with no characters
// between them make one break, the larger; breaks before the first characters make none. Strings
// without characters (empty, or only marks) give no syllable. With skipHeaders, strings starting
// with "@" (a karaoke file's @K, @T, @L, @I... headers) are left out.
std::vector<KaraokeLine> BreakKaraokeLines(const std::vector<KaraokeString>& strings, bool skipHeaders);

// The track the lyrics are taken from, as players choose it: in a karaoke file (a Text event
// starting with "@K" in any track), the track named "Words", or else the track with the most
// Text events that are no headers; otherwise (or when that track has no words) the track with the
// most Lyric events. The first of equals wins. type is set to 1 or 5; -1 and 0 when there is none.
int LyricsTrackRow(const SongDocument& doc, int16_t* type);

// The song's lyrics, broken into lines.
KaraokeLyrics KaraokeLinesOf(const SongDocument& doc);

// Where a singer is: the current line, the one after it (-1 at the last) and how many syllables of
// the current line have been sung. line is -1 only for lyrics without lines.
struct KaraokePlace {
  int line = -1, next = -1, sung = 0;
  bool operator==(const KaraokePlace&) const = default;
};

// At a time in clicks: the line of the latest syllable at or before it (before the first syllable:
// the first line, none sung); sung counts the syllables of that line at or before the time.
KaraokePlace KaraokeAt(const KaraokeLyrics& lyrics, uint32_t clicks);

// Where a chosen row stands: a row of the lyrics gives its own line, sung up to and including its
// syllable; any other row gives the place at its time.
KaraokePlace KaraokeAtRow(const KaraokeLyrics& lyrics, const SongDocument& doc, int row);
