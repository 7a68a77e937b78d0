// Saving a song: the song's bytes, held since it was opened, are read again and, from inside the
// reader's hooks, written anew with the document's current strings in place. writeSong does the whole
// job and installs the hooks itself; the hooks are declared here so that tests and benchmarks can name
// them. A save never damages a file: the new bytes reach the destination either as a complete new file
// renamed over it or, where that would lose the file's owner, links or attributes, in place behind a
// copy of the old bytes (SafeWrite.h).
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

class TMyWindow;
class SongDocument;

// Save As: writes the song to destPath unless that is the song's own file (sourcePath, by name or by the
// file system), which gets "Cannot overwrite same file".
// True when the new song is in the file. Every failure has been shown to the user
// (on the window) and leaves the destination as it was. The document and its rows are not changed.
bool saveSong(TMyWindow* window, const std::string& sourcePath, const std::string& destPath);

// Writes the song as the user sees it to any path, the song's own file included: nothing is read from
// disk. Results as saveSong's.
bool writeSong(TMyWindow* window, const std::string& destPath);

// Makes the new song in the writer's memory (Mf_outbuf, Mf_outlen): the song's bytes as read, with the
// document's strings in place, changed strings in encoding. No window is needed; the reader's and
// writer's messages go to report. False when a message was given.
bool makeSongBytes(SongDocument& doc, int encoding, const std::function<void(const char*)>& report);

// ---- The hooks saveSong installs (valid only while saveSong runs).
void saveHeaderHook(int16_t format, int16_t ntrks, int16_t division);
void saveTrackBeginHook();
// Every source event, in file order: copied, or replaced by its row's current string; the inserted
// strings due before it go first.
void saveEventHook(int status, int metatype, const unsigned char* data, int32_t count);
// The end of a source track chunk: the strings left in its block, then the end of track at the time the
// source gave it (or later, after an inserted string). Installed as the reader's track-finish hook, so a
// chunk that lacks an end-of-track event is closed as well.
void saveEndOfTrackHook();
// After the last track: the bytes the source had after its last declared track, unchanged, so that
// a player reading the file finds what it found before.
void writeTailBytes(const SongDocument& doc);
// The new song's bytes to destFile; how many of them it took (fewer on failure).
size_t writeDestBlock(const unsigned char* bytes, size_t n);

extern FILE* destFile;  // the file being written (temporary, or the song's own), while saveSong runs

// ---- Seams for tests: a device that fails part way. saveSong writes the new song to the file
// with saveBlockOutput and finishes the file with closeDestFile (flush to disk and close; 0 on success).
extern size_t (*saveBlockOutput)(const unsigned char* bytes, size_t n);
extern int (*closeDestFile)(FILE* f);
int closeAndSyncFile(FILE* f);  // the default closeDestFile
// Puts both seams back to their defaults when it goes, even when a test fails half way.
struct SaveSeamsGuard {
  ~SaveSeamsGuard() {
    saveBlockOutput = writeDestBlock;
    closeDestFile = closeAndSyncFile;
  }
};
