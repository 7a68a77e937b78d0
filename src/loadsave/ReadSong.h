// Reading a song into a document, with no window: the program's Open and `palimar --list` both go
// through here. The reader turns a Standard MIDI File into rows, one per track chunk, text event and
// time signature, each with its Measure/Beat/Click, and the strings are read in the encoding that
// suits them all.
#pragma once
#include <string>
#include <vector>

#include "SongDocument.h"

// Fills doc, which must be new, from the song file's bytes (kept in doc.songBytes for saving). False,
// with the message the user is shown and doc unusable, when the bytes are no song Palimar can edit.
// For a fault of the file the message is the reader's own words, and *detail (when not null) says
// what the fault means to the user, for a second line after the file's name.
bool ReadSong(std::vector<unsigned char> bytes, SongDocument& doc, std::string* message,
              std::string* detail = nullptr);

// Labels of rows as the window shows them: "Track 3", "Time Signature: 3/4", and a text row's type.
std::string TrackTitle(const MFRow& row);
std::string RowTypeText(const MFRow& row);
