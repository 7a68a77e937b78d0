// Saving a song: the source file is read again and, from inside the reader's hooks, written anew with
// the document's current strings merged into each track at their times. saveSong does the whole job and
// installs the hooks itself; the hooks are declared here so that tests and benchmarks can name them.
// A save never damages a file: it writes a temporary file beside the destination and moves it into place
// only when every byte is on disk.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

class TMyWindow;

// True when the new file was written and moved into place. Every failure has been shown to the user
// (on the window) and leaves the destination as it was. The document and its rows are not changed.
bool saveSong(TMyWindow* window, const std::string& sourcePath, const std::string& destPath);

// ---- The hooks saveSong installs (valid only while saveSong runs).
void saveHeaderHook(int16_t format, int16_t ntrks, int16_t division);
void saveTrackBeginHook();
void saveDeltaHook(uint32_t delta);
void saveEventHook(int status, int metatype, const unsigned char* data, int32_t count);
// The end of a source track chunk: its remaining strings, then the end of track. Installed as the
// reader's track-finish hook, so a track that lacks an end-of-track event is closed as well.
void saveEndOfTrackHook();
// Writes the current track's pending strings whose time is not later than the coming event's
// (mf_get_clicks() + delta); delta 0 writes every string left in the track.
void writeStringsUpTo(TMyWindow* window, uint32_t delta);
int writeDestByte(int c);  // one byte to destFile; the byte, or -1 on failure

extern FILE* destFile;  // the temporary file being written, while saveSong runs

// ---- Seams for tests: a device that fails part way. saveSong installs saveByteOutput as the writer's
// output and finishes the file with closeDestFile (flush to disk and close; 0 on success).
extern int (*saveByteOutput)(int c);
extern int (*closeDestFile)(FILE* f);
int closeAndSyncFile(FILE* f);  // the default closeDestFile
