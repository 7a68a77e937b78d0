#include <cstdio>

#include "CommandLine.h"
#include "Settings.h"
#include "TMFText.h"

int main(int argc, char** argv) {
  // Usage and version need no window system: they are answered before any window exists.
  TCommandLine cmd = ParseCommandLine(std::vector<std::string>(argv, argv + argc));
  std::fputs(cmd.output.c_str(), stdout);
  std::fputs(cmd.errors.c_str(), stderr);
  if (!cmd.run) return cmd.exitCode;
  UseSettingsFolder("");
  TMFText app;
  app.startSong = cmd.song;
  return app.Run();
}
