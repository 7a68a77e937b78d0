// Values the program keeps between runs (the recent songs, the frame's place on the screen) and the
// list of recent songs built on them. Nothing reaches a file until UseSettingsFolder names a folder:
// the program's entry names the user's own, tests a temporary one; until then values live in memory
// for the run, so benchmarks and tools that start the program leave the user's settings alone.
#pragma once
#include <string>
#include <vector>

class TWindow;

// From now on values are kept in folder/palimar.conf ("" : the user's configuration folder).
void UseSettingsFolder(const std::string& folder);
// Back to an empty store in memory, kept for this run only.
void UseSettingsInMemory();
std::string SettingsFile();  // the file values are kept in; empty while they live in memory

std::vector<std::string> ReadSettingList(const std::string& key);
void WriteSettingList(const std::string& key, const std::vector<std::string>& values);
std::string ReadSettingString(const std::string& key);  // empty when never written
void WriteSettingString(const std::string& key, const std::string& value);

// The songs opened or saved last, most recent first, never more than kMaxRecentSongs.
constexpr int kMaxRecentSongs = 8;
std::vector<std::string> RecentSongs();
void AddRecentSong(const std::string& path);     // to the top; a song listed already moves there
void RemoveRecentSong(const std::string& path);  // a song that is not listed changes nothing

// A top-level window's size and position under a name: restored before it is first shown,
// kept when the program ends. A window never saved keeps the size it was made with.
void RestoreWindowPlacement(TWindow& window, const std::string& name);
void SaveWindowPlacement(const TWindow& window, const std::string& name);
