#include "SongDocument.h"

#include <algorithm>
#include <cstdio>
#include <limits>

const char* const typeNames[16] = {
    "DUMMY",   "Text",    "Copyright", "Seq/Trk Name", "Instrument", "Lyric",   "Marker",  "Cue Point",
    "Type 8",  "Type 9",  "Type 10",   "Type 11",      "Type 12",    "Type 13", "Type 14", "Type 15",
};

std::string FormatMBC(MBC mbc)
{
    char text[32];  // three 16-bit numbers, two slashes
    std::snprintf(text, sizeof text, "%5d/%2d/%4d", mbc.m, mbc.b, mbc.c);
    return text;
}

std::string FormatMBCPlain(MBC mbc)
{
    return std::to_string(mbc.m) + "/" + std::to_string(mbc.b) + "/" + std::to_string(mbc.c);
}

bool SongDocument::IsOpen() const { return !fileName.empty(); }

void SongDocument::InsertRow(int n, MFRow row) { MFText.insert(MFText.begin() + n, std::move(row)); }

MFRow SongDocument::RemoveRow(int n)
{
    MFRow row = std::move(MFText[static_cast<size_t>(n)]);
    MFText.erase(MFText.begin() + n);
    return row;
}

int SongDocument::TrackRowOf(int r) const
{
    for (; r >= 0; --r)
        if (Row(r).Type == TRACKNUMTYPE)
            return r;
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Click arithmetic. Lengths multiply first and divide last with truncating division, in 64 bits
// (see SpanMap::SpanClicks). Spans are found through the map's index, by binary search.

namespace {

const TS fourFour{1, 4, 4};

int16_t Pin16(int64_t v)
{
    return static_cast<int16_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

}  // namespace

// A division of 0 or below (a time-code division) has no quarter note to count in: every time
// then lies in the first beat, its clicks as given. Loading refuses such songs; this only keeps
// the arithmetic total for a document that holds one anyway.
MBC SongDocument::ClicksToMBC(uint32_t t) const
{
    const int64_t wholeNote = int64_t{cpq} * 4;
    if (wholeNote <= 0)
        return {1, 1, Pin16(t)};

    // The span holding t, or the end of the map, where the last meter goes on without end;
    // counting whole measures from the stretch's start gives the right measure in both cases.
    // A span of 0 measures still sets the meter that follows the map.
    const SpanMap::Stretch stretch = TSMap.StretchAtClicks(t, wholeNote);
    const TS& meter = stretch.meter ? *stretch.meter : fourFour;
    int64_t offset = int64_t{t} - stretch.clicks;  // times are never negative: the full 32 bits count
    const int64_t measureClicks = SpanMap::SpanClicks(1, wholeNote, meter);
    const int64_t wholeMeasures = offset / measureClicks;
    offset -= wholeMeasures * measureClicks;
    const int64_t beatClicks = wholeNote / meter.den;
    return {Pin16(stretch.measure + wholeMeasures), Pin16(offset / beatClicks + 1), Pin16(offset % beatClicks)};
}

// Beats past the meter count on into the following measures, and clicks past the beat into the
// following beats. With a division of 0 or below the result is the clicks as given (see above).
uint32_t SongDocument::MBCToClicks(int16_t m, int16_t b, int16_t c) const
{
    constexpr int64_t lowest = 0, highest = std::numeric_limits<uint32_t>::max();
    const int64_t wholeNote = int64_t{cpq} * 4;
    if (wholeNote <= 0)
        return static_cast<uint32_t>(std::clamp<int64_t>(c, lowest, highest));

    const int64_t measuresBefore = int64_t{m} - 1;
    const SpanMap::Stretch stretch = TSMap.StretchAtMeasure(measuresBefore, wholeNote);
    const TS& meter = stretch.meter ? *stretch.meter : fourFour;
    // Pinned just past 32 bits, so that no number of spans can overflow the sum.
    int64_t total = std::min(stretch.clicks, highest + 1);
    total += SpanMap::SpanClicks(measuresBefore - (stretch.measure - 1), wholeNote, meter);
    total += (int64_t{b} - 1) * wholeNote / meter.den;
    total += c;
    return static_cast<uint32_t>(std::clamp(total, lowest, highest));
}

const TS& SongDocument::SpanForMeasure(int16_t measure) const
{
    if (TSMap.empty())
        return fourFour;
    int64_t sum = 0;
    for (const TS& span : TSMap) {
        sum += span.numMeasures;
        if (sum >= measure)
            return span;
    }
    return TSMap.back();
}

void SongDocument::ResetMap()
{
    TSMap.clear();
    TSMap.push_back(fourFour);
}

// The map keeps, while a song is read, its last span at 1 measure and every earlier span at its
// final length; spans come in time order. An event the map cannot take still gets its row from
// the caller, so the note value is returned in every case.
int16_t SongDocument::AddTimeSignatureToMap(int nn, int dd, uint32_t t)
{
    // 2^dd in 16 bits: 2^15 turns negative and anything larger is 0.
    const int16_t den = dd >= 0 && dd < 16 ? static_cast<int16_t>(1u << dd) : 0;

    // No beats, or beats that are not a positive number of clicks, cannot be counted in.
    const TS meter{1, static_cast<int16_t>(nn), den};
    const int64_t wholeNote = int64_t{cpq} * 4;
    if (nn <= 0 || nn > std::numeric_limits<int16_t>::max() || !SpanMap::Countable(meter, wholeNote))
        return den;

    if (TSMap.empty())
        ResetMap();
    const int16_t measure = ClicksToMBC(t).m;  // the meter changes from the start of this measure
    if (TSMap.size() == 1 && measure == 1) {
        TSMap.front() = meter;  // a meter set in the first measure replaces the initial 4/4
        return den;
    }
    const int64_t lastStart = TSMap.LastSpanStart(wholeNote);
    // A later track repeating meters that an earlier track already placed further on: the spans
    // in place stay, as a negative length would make every later position meaningless.
    if (measure < lastStart)
        return den;
    // A meter set in the measure where the last span starts leaves that span 0 measures long;
    // it stays in the map, as every later span's place counts from the spans before it.
    TSMap.SetLastMeasures(static_cast<int16_t>(measure - lastStart));
    TSMap.Append(meter);
    return den;
}

void SongDocument::CloseMap(uint32_t endClicks)
{
    if (!TSMap.empty())
        TSMap.SetLastMeasures(ClicksToMBC(endClicks).m);
}
