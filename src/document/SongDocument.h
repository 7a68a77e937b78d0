// The one open song as the editor keeps it: header values, the row table and the time-signature map,
// with the conversions between clicks and Measure/Beat/Click. Callers fill the fields while loading,
// start the map with ResetMap(), extend it with AddTimeSignatureToMap() and close it with CloseMap().
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "SpanMap.h"

// The row controls belong to the window layer; the document only carries pointers to them.
class TStatic;
class TStrEdit;
class TControl;

constexpr int16_t TIMESIGTYPE = 98, TRACKNUMTYPE = 99;
constexpr int MAXROWS = 200;  // the row table's capacity

// Row labels of the text types 0..15; 0 never names a row, it only fills the first place.
extern const char* const typeNames[16];

struct MBC {
    int16_t m, b, c;  // measure and beat count from 1, the click from 0
    bool operator==(const MBC&) const = default;
};

struct MFRow {
    TStatic* MBCLabel;   // null for track rows
    TStrEdit* TextEdit;  // text rows only; the row's string lives here and nowhere else
    TControl* TypeCtl;   // type label, "Time Signature" label, or the track button
    uint32_t Time;       // clicks from the start of the row's track; 0 for track rows
    int16_t Type;        // 1..15 text, TIMESIGTYPE, TRACKNUMTYPE; 0 for an unused slot
    // The event the row was read from: its number among the text and time-signature events of its
    // track chunk, counted from 0. -1 for a string the user inserted (and for track rows). Saving
    // writes a read string where its event stood.
    int32_t SourceEvent = -1;
};

// The label text of a position, "%5d/%2d/%4d".
std::string FormatMBC(MBC mbc);

class SongDocument {
public:
    std::string fileName;  // empty while no song is open
    // The song file's bytes as they were read when the song was opened. The strings live in the rows;
    // every other event of the song is here, and saving reads it from here, never from the file again.
    std::vector<unsigned char> songBytes;
    int16_t numRows = 0, format = 0, numTracks = 0, cpq = 0, lastMeasure = 0;
    std::array<MFRow, MAXROWS> MFText{};  // rows 0..numRows-1 in use, track blocks in file order
    int16_t trackNumber = 0, notWrittenIndex = 0;
    SpanMap TSMap;
    int16_t modified = 0;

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
