// The song file, read whole when the song is opened. Loading checks and reads the song from those bytes,
// and every save writes from the same bytes again, so what is saved never depends on the file on disk
// after opening (it may have been rewritten, cut short, moved or deleted since).
#pragma once
#include <string>
#include <vector>

// Reads the file at path into bytes. False, with bytes untouched, when the file cannot be opened or read,
// or is not a regular file (a folder, a named pipe, a device): none of those is a song, and a pipe would
// never end. The first bytes are read on their own: when they are not the start of a song's header, bytes
// holds only them (the reader refuses them just as it would the whole file), so a large file that is no
// song is never read whole.
bool readSongFile(const std::string& path, std::vector<unsigned char>& bytes);

// The second line of a box about a file: its path and, in the system's words, what is wrong with it
// ("No such file or directory", "Is a directory", "Not a regular file", "Permission denied"). error is
// the errno value the caller met; 0 looks at the file as it is now. Just the path when no reason is
// known.
std::string FileProblemLine(const std::string& path, int error = 0);

// The path as the file system means it, for a path that comes from outside (the command line, a drop,
// the list of recent songs): made absolute, and every folder on the way resolved through the file system,
// so that ".." after a symbolic link goes where the system goes. The last name is kept as given (a link
// to a song stays that link). Names are bytes and stay bytes, UTF-8 or not. A path whose folder cannot
// be resolved is only made absolute.
std::string SystemPath(const std::string& path);

// Why the file at path cannot be a song, said before anything else is asked: empty when it is a regular
// file (or a link to one), otherwise the reason ("... is a folder, not a song.").
std::string NotASongFileReason(const std::string& path);
