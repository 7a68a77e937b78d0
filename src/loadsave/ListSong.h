// `palimar --list SONG`: every row of a song as the window would show it, one line each, for a
// terminal or a script (grep through the lyrics of a whole collection). The song is read as Open
// reads it, with no window; the caller prints the lines or the message.
#pragma once
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "SongDocument.h"

// Reads the song file at path and writes one line per row to out. False, with nothing written and
// the message Open would show in *message (with its second line: the file and what its fault means),
// when the file cannot be read or is no song Palimar can
// edit. A song Open accepts with a notice (bytes after its last track, say) is listed, and the
// notice given in *notice when notice is not null (empty for a clean song).
bool ListSong(const std::string& path, std::ostream& out, std::string* message, std::string* notice = nullptr);

// The same for a song already in memory, as the file's bytes.
bool ListSongBytes(std::vector<unsigned char> bytes, std::ostream& out, std::string* message,
                   std::string* notice = nullptr);

// One row's line, without its newline: "Track 2"; "5/1/0<TAB>Time Signature: 3/4";
// "1/3/0<TAB>Lyric<TAB>Twin". The labels are the window's without their padding spaces.
std::string ListLine(const MFRow& row);

// A string's characters on one line: tab, newline, carriage return and backslash become \t, \n, \r
// and \\, so that every row stays one line and the text can be read back unambiguously.
std::string EscapeListText(std::string_view utf8);
