#include "TempoMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
constexpr uint32_t kDefaultTempo = 500000;  // 120 beats a minute
}

TempoMap::TempoMap(int16_t division) : division_(division) {}

void TempoMap::Add(uint32_t t, uint32_t usPerQuarter) {
    changes_.push_back({t, usPerQuarter});
    indexed_ = false;
}

void TempoMap::Index() const {
    if (indexed_) return;
    // Stable: of two changes at one click, the later one stays last and rules from there.
    std::stable_sort(changes_.begin(), changes_.end(), [](const Change& a, const Change& b) { return a.t < b.t; });
    const double cpq = division_ > 0 ? division_ : 1;
    double seconds = 0;
    uint32_t t = 0, tempo = kDefaultTempo;
    for (Change& c : changes_) {
        seconds += (c.t - t) * (tempo / 1e6) / cpq;
        c.seconds = seconds;
        t = c.t;
        tempo = c.usPerQuarter;
    }
    indexed_ = true;
}

double TempoMap::SecondsAt(uint32_t t) const {
    if (division_ < 0) {
        // SMPTE: the high byte is minus the frame rate, the low byte the clicks of one frame.
        const int fps = -static_cast<int8_t>(static_cast<uint16_t>(division_) >> 8);
        const int perFrame = division_ & 0xFF;
        const double frameRate = fps == 29 ? 30000.0 / 1001.0 : fps;
        if (frameRate <= 0 || perFrame == 0) return 0;
        return t / (frameRate * perFrame);
    }
    const double cpq = division_ > 0 ? division_ : 1;
    Index();
    // The last change at or before t.
    auto after = std::upper_bound(changes_.begin(), changes_.end(), t,
                                  [](uint32_t x, const Change& c) { return x < c.t; });
    if (after == changes_.begin()) return t * (kDefaultTempo / 1e6) / cpq;
    const Change& c = *(after - 1);
    return c.seconds + (t - c.t) * (c.usPerQuarter / 1e6) / cpq;
}

std::string FormatSongTime(double seconds) {
    if (!(seconds > 0)) seconds = 0;
    // A hair over the float's error, so that 1.5 s made of clicks reads 0:01.500 and not 0:01.499.
    const auto ms = static_cast<long long>(std::floor(seconds * 1000 + 1e-6));
    char buf[48];
    std::snprintf(buf, sizeof buf, "%lld:%02lld.%03lld", ms / 60000, ms / 1000 % 60, ms % 1000);
    return buf;
}
