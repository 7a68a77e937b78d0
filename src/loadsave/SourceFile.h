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
