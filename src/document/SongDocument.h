// The one open song as the editor keeps it: header values, the row table and the time-signature map,
// with the conversions between clicks and Measure/Beat/Click. Callers fill the fields while loading,
// start the map with ResetMap(), extend it with AddTimeSignatureToMap() and close it with CloseMap().
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "SpanMap.h"

constexpr int16_t TIMESIGTYPE = 98, TRACKNUMTYPE = 99;

// Row labels of the text types 0..15; 0 never names a row, it only fills the first place.
extern const char* const typeNames[16];

struct MBC {
    int16_t m, b, c;  // measure and beat count from 1, the click from 0
    bool operator==(const MBC&) const = default;
};

// A string as the document keeps it: the bytes it was read with, and the characters the user sees.
// While edited is false the characters are the bytes decoded in `encoding`, and saving writes the
// bytes; once the user has changed them, the characters are the truth and saving encodes them
// (keeping the bytes of every character left alone, see text/RowText.h).
struct RowText {
    std::string bytes;
    int encoding = 0;   // the one `shown` was decoded in
    std::string shown;  // UTF-8
    bool edited = false;
    bool operator==(const RowText&) const = default;
};

struct MFRow {
    uint32_t Time = 0;   // clicks from the start of the row's track; 0 for track rows
    int16_t Type = 0;    // 1..15 text, TIMESIGTYPE, TRACKNUMTYPE
    // The event the row was read from: its number among the text and time-signature events of its
    // track chunk, counted from 0. -1 for a string the user inserted (and for track rows). Saving
    // writes a read string where its event stood.
    int32_t SourceEvent = -1;
    // A read string the user has moved in time: the event it was read from and the time it had there
    // (HomeEvent -1 while it has never moved). While it stands elsewhere its SourceEvent is -1 and it is
    // saved as an inserted string is; moved back home, it takes its SourceEvent again.
    int32_t HomeEvent = -1;
    uint32_t HomeTime = 0;
    MBC position{1, 1, 0};  // text and time-signature rows: the Measure/Beat/Click the label shows
    // Time-signature rows: the label's beats and note value. Track rows: num is the track's number.
    int32_t num = 0, den = 0;
    RowText text;  // text rows only

    bool IsText() const { return Type != TRACKNUMTYPE && Type != TIMESIGTYPE; }  // a string's row
};

// The label text of a position, "%5d/%2d/%4d".
std::string FormatMBC(MBC mbc);
// The same without the padding that lines labels up, "1/3/0": where a position is read in a line of
// text (a listing, a caption, a message).
std::string FormatMBCPlain(MBC mbc);

class SongDocument {
public:
    std::string fileName;  // empty while no song is open
    // The song file's bytes as they were read when the song was opened. The strings live in the rows;
    // every other event of the song is here, and saving reads it from here, never from the file again.
    std::vector<unsigned char> songBytes;
    // Bytes the file had after its last declared track (padding, another song glued on): no part of
    // the song, but a save writes them back after it.
    std::vector<unsigned char> tailBytes;
    // What opening the song had to tolerate, said once when it is shown; empty for a clean song.
    std::string openNotice;
    int16_t format = 0, numTracks = 0, cpq = 0, lastMeasure = 0;
    // Every row of the song: track blocks in file order, each a track row and then its strings and
    // time signatures in file order (non-decreasing Time). There is no limit but memory.
    std::vector<MFRow> MFText;
    int32_t trackNumber = 0, notWrittenIndex = 0;
    SpanMap TSMap;
    int16_t modified = 0;

    // The strings' encoding (an index into the offered encodings): their bytes are read in it and
    // changed strings written in it. detectedEncoding is what reading the song found; while
    // automaticEncoding is set, songEncoding is that one and not one the user chose. A string of
    // valid UTF-8 past ASCII is read in UTF-8 whatever songEncoding is. encodingGuessed: no
    // detector was sure of detectedEncoding.
    int songEncoding = 0, detectedEncoding = 0;
    bool automaticEncoding = true, encodingGuessed = false;

    int numRows() const { return static_cast<int>(MFText.size()); }
    MFRow& Row(int r) { return MFText[static_cast<size_t>(r)]; }
    const MFRow& Row(int r) const { return MFText[static_cast<size_t>(r)]; }
    // Row n of the new table is `row`; the rows from n on move down one.
    void InsertRow(int n, MFRow row);
    // Takes row n out of the table; the rows below it move up one.
    MFRow RemoveRow(int n);
    // The track row of the block holding row r (r itself for a track row), or -1 before any track.
    int TrackRowOf(int r) const;

    bool IsOpen() const;

    // Both conversions are total: any division, map and position gives an answer without
    // hanging, dividing by zero or overflowing. Fields of a result that do not fit in 16 bits
    // are pinned at 32767; times that do not fit in 32 bits are pinned at 0 or 0xFFFFFFFF.
    MBC ClicksToMBC(uint32_t t) const;
    uint32_t MBCToClicks(int16_t m, int16_t b, int16_t c) const;

    // The span holding the measure; a measure past the map is in the last span.
    // Returns a 4/4 span for an empty map, which a loaded song never has.
    const TS& SpanForMeasure(int16_t measure) const;

    void ResetMap();  // the map of a song without time signatures: one 4/4 span
    // Lets the meter nn/(2^dd) begin with the measure holding click t. Returns the beat's note
    // value 2^dd as 16 bits give it, for the row's label, also when the event cannot be used.
    int16_t AddTimeSignatureToMap(int nn, int dd, uint32_t t);
    // At the end of a read: the last span reaches to the measure holding endClicks.
    void CloseMap(uint32_t endClicks);
};
