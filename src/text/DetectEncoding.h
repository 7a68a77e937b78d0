// Which encoding a song's strings are in, judged once from all of them together: one string is
// usually too short to tell.
#pragma once
#include <string>
#include <vector>

struct TSongEncoding {
  int encoding = 0;
  bool guessed = false;  // no detector was sure: the choice is the likeliest, not a finding
};

// UTF-8 when every string is valid UTF-8 (a song of plain ASCII included). Otherwise one of the
// offered encodings that reads every byte of the strings that are not UTF-8, whenever one does:
// the one uchardet names, else the one ICU's detector is sure enough of, else a guess (Windows-1252
// when it reads them all). Text whose only characters past ASCII are "©", "®", "™" or "°" in
// Windows-1252 is Western: it holds no letter a detector could weigh.
TSongEncoding JudgeSongEncoding(const std::vector<std::string>& strings);
int DetectSongEncoding(const std::vector<std::string>& strings);

// A string read in UTF-8 whatever the song's encoding: valid UTF-8 with bytes past ASCII is
// practically never text of a legacy encoding, and songs put together from several sources mix it
// with their own.
bool IsUtf8String(const std::string& bytes);

// ICU's detector's least confidence (0-100) for an answer to be taken.
// Multi-byte answers without evidence come at 10; one line of Cyrillic lyrics reaches 15.
constexpr int MIN_DETECT_CONFIDENCE = 15;
