// The song's clock: seconds of a click from the tempo events and the division, and how a time is shown.
#include "TempoMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

TEST(TempoMap, SecondsFromTheTempoEvents)
{
    struct Case {
        const char* name;
        int16_t division;
        std::vector<std::pair<uint32_t, uint32_t>> tempos;  // click, microseconds per quarter note
        uint32_t t;
        double seconds;
    };
    // Worked example, "after a change": clicks 0 to 960 at 500000 µs per quarter are 2 quarters,
    // 1.0 s. The 480 clicks after that at 250000 µs are 0.25 s, 1.25 s in all. Events from several
    // tracks come out of order, and SecondsAt still counts them by click. A negative division
    // counts frames and clicks per frame, as the case names give, so tempo events do not change
    // those times.
    const Case cases[] = {
        {"no tempo event: 120 bpm", 480, {}, 960, 1.0},
        {"the start", 480, {{0, 1000000}}, 0, 0.0},
        {"60 bpm from the start", 480, {{0, 1000000}}, 480, 1.0},
        {"120 bpm until the first event, late in the song", 480, {{1920, 1000000}}, 1920, 2.0},
        {"after a change", 480, {{0, 500000}, {960, 250000}}, 1440, 1.25},
        {"at a change: the time up to it is at the old tempo", 96, {{0, 500000}, {192, 1000000}}, 192, 1.0},
        {"events given out of order, from several tracks", 480, {{960, 250000}, {0, 1000000}}, 1440, 2.25},
        {"two events at one click: the later one rules", 480, {{0, 1000000}, {0, 250000}}, 480, 0.25},
        {"odd tempo, odd division", 120, {{0, 600000}, {60, 400000}}, 180, 0.3 + 0.4},
        {"25 frames of 40 clicks: a millisecond a click", static_cast<int16_t>(0xE728), {{0, 1000000}}, 1500, 1.5},
        {"30 frames of 80 clicks", static_cast<int16_t>(0xE250), {}, 4800, 2.0},
        {"29.97 drop frame, 4 clicks a frame", static_cast<int16_t>(0xE304), {}, 120 * 3000, 3003.0},
        {"24 frames of 8 clicks ignore tempo events", static_cast<int16_t>(0xE808), {{0, 250000}}, 192, 1.0},
        {"the last click of a song", 96, {}, 0xFFFFFFFFu, 0xFFFFFFFFu * 0.5 / 96},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its own map, so events never carry over between cases.
        TempoMap map(c.division);
        for (auto [t, tempo] : c.tempos)
            map.Add(t, tempo);
        // The tolerance grows with the expected value, so the huge last-click case is compared
        // relatively, not to a fixed 1e-9.
        EXPECT_NEAR(map.SecondsAt(c.t), c.seconds, 1e-9 * (1 + c.seconds));
    }
}

TEST(TempoMap, AnEventAddedAfterALookUpCounts)
{
    TempoMap map(480);
    map.Add(0, 1000000);
    EXPECT_DOUBLE_EQ(map.SecondsAt(960), 2.0);
    // At 60 bpm, click 960 was 2.0 s. With 250000 µs from click 480, it becomes 1.0 + 0.25 = 1.25,
    // so a look-up made earlier must not keep the old answer.
    map.Add(480, 250000);
    EXPECT_DOUBLE_EQ(map.SecondsAt(960), 1.25);
}

TEST(TempoMap, FormatsMinutesSecondsAndMilliseconds)
{
    struct Case {
        const char* name;
        double seconds;
        const char* shown;
    };
    // Milliseconds are cut, not rounded: 0.9996 shows .999, while 1.5 must still show .500.
    // Negative seconds show as the start, and minutes do not roll into hours.
    const Case cases[] = {
        {"the start", 0, "0:00.000"},
        {"a millisecond", 0.001, "0:00.001"},
        {"made of clicks, not rounded down to .499", 0.5 * 3, "0:01.500"},
        {"just under a second is not rounded up", 0.9996, "0:00.999"},
        {"a minute", 60, "1:00.000"},
        {"over an hour counts in minutes", 3725.25, "62:05.250"},
        {"nothing before the start", -1, "0:00.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatSongTime(c.seconds), c.shown);
    }
}

}  // namespace
