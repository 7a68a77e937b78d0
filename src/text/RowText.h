// A row's string between its bytes and its characters: how the document's strings are read in the
// song's encoding, read again in another one, and turned back into bytes for saving. The bytes of
// every character the user left alone are kept as they were read.
#pragma once
#include <string>

#include "SongDocument.h"
#include "SongString.h"

// The encoding a string is read in, in a song whose strings are in songEncoding: UTF-8 for valid
// UTF-8 past ASCII, songEncoding for every other string.
int StringEncoding(const std::string& bytes, int songEncoding);

// The string read from bytes: its characters as StringEncoding gives them.
RowText ReadRowText(std::string bytes, int songEncoding);

// The same bytes read as they would be had the song been opened in songEncoding. In a string the
// user has changed, the characters kept from the bytes are read again and typed ones stay.
void RedecodeRow(RowText& text, int songEncoding);

// The user's characters: `shown` replaces what the string showed, and the string counts as changed.
RowText TypedRowText(const RowText& text, std::string shown);

// The bytes saving writes for the string in a song saved in encoding. A string the user has not
// changed keeps its bytes; a changed one is written in the encoding it was read in, keeping the
// original bytes of characters left alone. Saved in UTF-8, a string read in another encoding is
// converted from the characters it showed, unless some of its bytes stood for no character: then
// it keeps its encoding (see ConvertsTo). False, with the first character the encoding cannot
// hold, when there is one.
bool RowTextBytes(const RowText& text, int encoding, std::string* out, SongString::Unencodable* bad);

// False for a string that saving in encoding leaves in the encoding it was read in, because some
// of its bytes mean nothing there.
bool ConvertsTo(const RowText& text, int encoding);
