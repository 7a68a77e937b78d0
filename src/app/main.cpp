#include <cstdio>
#include <iostream>

#include "CommandLine.h"
#include "ListSong.h"
#include "Settings.h"
#include "TMFText.h"

namespace {

// `palimar --list SONG`, for terminals and scripts: it must run where there is no display, so it
// reads the song with no application object at all.
int ListToStandardOutput(const std::string& path) {
  std::string message, notice;
  if (!ListSong(path, std::cout, &message, &notice)) {
    std::fputs((message + "\n").c_str(), stderr);
    return 1;
  }
  // What Open would say of a song it reads as players do; the listing itself stays clean for scripts.
  if (!notice.empty()) std::fputs((notice + "\n").c_str(), stderr);
  std::cout.flush();
  if (!std::cout) {
    std::fputs("Unable to write the list\n", stderr);  // a full disk, say
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Usage, version and a listing need no window system: they are answered before any window exists.
  TCommandLine cmd = ParseCommandLine(std::vector<std::string>(argv, argv + argc));
  std::fputs(cmd.output.c_str(), stdout);
  std::fputs(cmd.errors.c_str(), stderr);
  if (cmd.list) return ListToStandardOutput(cmd.listSong);
  if (!cmd.run) return cmd.exitCode;
  UseSettingsFolder("");
  TMFText app;
  app.startSong = cmd.song;
  return app.Run();
}
