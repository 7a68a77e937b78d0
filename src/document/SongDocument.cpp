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

bool SongDocument::IsOpen() const { return !fileName.empty(); }

// ---------------------------------------------------------------------------------------------
// Click arithmetic. Lengths multiply first and divide last with truncating division, in 64 bits:
// (clicks of a whole note) x measures x beats reaches 2^47, far past 32 bits, and for every length
// that fits in 32 bits the result is the same as the 32-bit formula's.

namespace {

const TS fourFour{1, 4, 4};

int16_t Pin16(int64_t v)
{
    return static_cast<int16_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

// A meter the arithmetic can count in: at least one beat, and a beat of at least one click.
// A song's map only ever holds such meters; a span with any other is passed over.
bool Countable(const TS& span, int64_t wholeNote)
{
    return span.num > 0 && span.den > 0 && span.den <= wholeNote;
}

int64_t Measures(const TS& span) { return std::max<int64_t>(span.numMeasures, 0); }

// Clicks of `measures` measures in the meter of `meter`: ((Q x measures) x num) / den.
int64_t StretchClicks(int64_t measures, int64_t wholeNote, const TS& meter)
{
    return wholeNote * measures * meter.num / meter.den;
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

    int64_t offset = t;  // times are never negative: the full 32 bits count
    int64_t measure = 1;
    const TS* meter = &fourFour;
    for (const TS& span : TSMap) {
        if (!Countable(span, wholeNote))
            continue;
        meter = &span;  // a span of 0 measures still sets the meter that follows the map
        const int64_t clicks = StretchClicks(Measures(span), wholeNote, span);
        if (offset < clicks)
            break;
        offset -= clicks;
        measure += Measures(span);
    }
    // Either the position is inside `meter`'s span, or past the map where the last meter goes on
    // without end; counting whole measures gives the same result in both cases.
    const int64_t measureClicks = StretchClicks(1, wholeNote, *meter);
    const int64_t wholeMeasures = offset / measureClicks;
    offset -= wholeMeasures * measureClicks;
    const int64_t beatClicks = wholeNote / meter->den;
    return {Pin16(measure + wholeMeasures), Pin16(offset / beatClicks + 1), Pin16(offset % beatClicks)};
}

// Beats past the meter count on into the following measures, and clicks past the beat into the
// following beats. With a division of 0 or below the result is the clicks as given (see above).
uint32_t SongDocument::MBCToClicks(int16_t m, int16_t b, int16_t c) const
{
    constexpr int64_t lowest = 0, highest = std::numeric_limits<uint32_t>::max();
    const int64_t wholeNote = int64_t{cpq} * 4;
    if (wholeNote <= 0)
        return static_cast<uint32_t>(std::clamp<int64_t>(c, lowest, highest));

    int64_t total = 0;
    int64_t rem = int64_t{m} - 1;  // whole measures before measure m
    const TS* meter = &fourFour;
    for (const TS& span : TSMap) {
        if (!Countable(span, wholeNote))
            continue;
        meter = &span;
        if (rem < Measures(span))
            break;
        rem -= Measures(span);
        // Pinned far past 32 bits, so that no number of spans can overflow the sum.
        total = std::min(total + StretchClicks(Measures(span), wholeNote, span), highest + 1);
    }
    total += StretchClicks(rem, wholeNote, *meter);
    total += (int64_t{b} - 1) * wholeNote / meter->den;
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
    if (nn <= 0 || nn > std::numeric_limits<int16_t>::max() || !Countable(meter, int64_t{cpq} * 4))
        return den;

    if (TSMap.empty())
        ResetMap();
    const int16_t measure = ClicksToMBC(t).m;  // the meter changes from the start of this measure
    if (TSMap.size() == 1 && measure == 1) {
        TSMap.front() = meter;  // a meter set in the first measure replaces the initial 4/4
        return den;
    }
    int64_t lastStart = 1;
    for (auto span = TSMap.begin(); span + 1 != TSMap.end(); ++span)
        lastStart += Measures(*span);
    // A later track repeating meters that an earlier track already placed further on: the spans
    // in place stay, as a negative length would make every later position meaningless.
    if (measure < lastStart)
        return den;
    // A meter set in the measure where the last span starts leaves that span 0 measures long.
    TSMap.back().numMeasures = static_cast<int16_t>(measure - lastStart);
    TSMap.push_back(meter);
    return den;
}

void SongDocument::CloseMap(uint32_t endClicks)
{
    if (!TSMap.empty())
        TSMap.back().numMeasures = ClicksToMBC(endClicks).m;
}
