// A row's string between its bytes and its characters: how the document's strings are read in the
// song's encoding, read again in another one, and turned back into bytes for saving. The bytes of
// every character the user left alone are kept as they were read.
#pragma once
#include <string>

#include "SongDocument.h"
#include "SongString.h"

// The string read from bytes: its characters as the song's encoding gives them.
RowText ReadRowText(std::string bytes, int encoding);

// The same bytes read in another encoding; a string the user has changed keeps its characters.
void RedecodeRow(RowText& text, int encoding);

// The user's characters: `shown` replaces what the string showed, and the string counts as changed.
RowText TypedRowText(const RowText& text, std::string shown);

// The bytes saving writes for the string in encoding: the bytes as read while the user has not
// changed it and the encoding is the one it was read in; otherwise its characters encoded, keeping
// the original bytes of characters left alone. False, with the first character the encoding cannot
// hold, when there is one.
bool RowTextBytes(const RowText& text, int encoding, std::string* out, SongString::Unencodable* bad);
