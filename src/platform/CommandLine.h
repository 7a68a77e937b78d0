// The program's command line: "palimar [options] [song]". ParseCommandLine only reads it; the
// program's entry prints what it says and either ends, lists a song or starts with the song.
#pragma once
#include <string>
#include <vector>

struct TCommandLine {
  bool run = true;     // false: print output and errors, then list the song or end with exitCode
  int exitCode = 0;
  std::string output;  // for the standard output: usage or version
  std::string errors;  // for the standard error stream
  std::string song;    // the song to open at start-up as an absolute path, or empty
  // --list: print the rows of listSong (the path as it was typed) and end; no window is made.
  bool list = false;
  std::string listSong;
};

// args[0] is the program as it was started. Needs no window system and no application object.
TCommandLine ParseCommandLine(const std::vector<std::string>& args);

// The program's version, as --version prints it ("Palimar 1.0").
std::string ProgramVersion();
