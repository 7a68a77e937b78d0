// Which encoding a song's strings are in, judged once from all of them together: one string is
// usually too short to tell.
#pragma once
#include <string>
#include <vector>

// UTF-8 when every string is valid UTF-8 (a song of plain ASCII included); otherwise the charset
// detector's best answer among the offered encodings when it is confident; otherwise Windows-1252.
int DetectSongEncoding(const std::vector<std::string>& strings);

// The detector's least confidence (0-100) for an answer to be taken.
// Multi-byte answers without evidence come at 10; one line of Cyrillic lyrics reaches 15.
constexpr int MIN_DETECT_CONFIDENCE = 15;
