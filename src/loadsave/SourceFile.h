// The song file, read whole when the song is opened. Loading checks and reads the song from those bytes,
// and every save writes from the same bytes again, so what is saved never depends on the file on disk
// after opening (it may have been rewritten, cut short, moved or deleted since).
#pragma once
#include <string>
#include <vector>

// Reads the file at path into bytes in one read. False, with bytes untouched, when the file cannot be
// opened or read, or is not a regular file (a folder, a named pipe, a device): none of those is a song,
// and a pipe would never end.
bool readSongFile(const std::string& path, std::vector<unsigned char>& bytes);

// The second line of a box about a file: its path and, in the system's words, what is wrong with it
// ("No such file or directory", "Is a directory", "Not a regular file", "Permission denied"). error is
// the errno value the caller met; 0 looks at the file as it is now. Just the path when no reason is
// known.
std::string FileProblemLine(const std::string& path, int error = 0);
