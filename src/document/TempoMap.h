// The song's clock: where a time in clicks falls in seconds, from the tempo events of all tracks and
// the division. Fill it with Add() (in any order, one call per tempo event), then ask SecondsAt. A song
// plays at 120 beats a minute until its first tempo event; a song whose division counts SMPTE frames
// ignores tempo events, as players do.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TempoMap {
public:
    // division: the header's value; positive is clicks per quarter note, negative is -frames per
    // second in the high byte (24, 25, 29 for 29.97 drop frame, 30) and clicks per frame in the low.
    explicit TempoMap(int16_t division = 96);

    // A tempo event at click t of its track: usPerQuarter microseconds per quarter note from then on.
    // Of two events at the same click, the one added later rules.
    void Add(uint32_t t, uint32_t usPerQuarter);

    double SecondsAt(uint32_t t) const;  // seconds from the song's start to click t
    bool Smpte() const { return division_ < 0; }

private:
    struct Change {
        uint32_t t;
        uint32_t usPerQuarter;
        double seconds = 0;  // when the change takes effect
    };
    void Index() const;  // sorts the changes and works out the seconds of each

    int16_t division_;
    mutable std::vector<Change> changes_;
    mutable bool indexed_ = true;
};

// "m:ss.mmm": minutes, seconds and milliseconds, the milliseconds truncated (a point in a recording is
// reached, not rounded to). Hours are counted in the minutes.
std::string FormatSongTime(double seconds);
