// The time-signature map and the conversions between clicks and Measure/Beat/Click.
#include "SongDocument.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <vector>

void PrintTo(const MBC& mbc, std::ostream* os) { *os << FormatMBC(mbc); }
void PrintTo(const TS& ts, std::ostream* os) { *os << '{' << ts.numMeasures << ", " << ts.num << '/' << ts.den << '}'; }

namespace {

SongDocument Song(int16_t cpq, std::vector<TS> map)
{
    SongDocument doc;
    doc.cpq = cpq;
    doc.TSMap = std::move(map);
    return doc;
}

// Measures 1-4 in 4/4 (384 clicks), 5-6 in 6/8 (288 clicks, 48-click beats), 7 on in 3/4 (288 clicks).
const std::vector<TS> threeMeters{{4, 4, 4}, {2, 6, 8}, {1, 3, 4}};

TEST(TimeMap, ConvertsTheThreeMeterSong)
{
    struct Case {
        const char* name;
        MBC mbc;
        uint32_t t;
        bool normal;  // ClicksToMBC gives this position back; otherwise only MBCToClicks takes it
    };
    const Case cases[] = {
        {"song start", {1, 1, 0}, 0, true},
        {"last click of the first beat", {1, 1, 95}, 95, true},
        {"second beat", {1, 2, 0}, 96, true},
        {"last click of the first measure", {1, 4, 95}, 383, true},
        {"second measure", {2, 1, 0}, 384, true},
        {"end of the 4/4 span", {4, 4, 95}, 1535, true},
        {"first 6/8 measure", {5, 1, 0}, 1536, true},
        {"last click of a 6/8 beat", {5, 1, 47}, 1583, true},
        {"6/8 beats are eighth notes", {5, 2, 0}, 1584, true},
        {"second 6/8 measure", {6, 1, 0}, 1824, true},
        {"first 3/4 measure", {7, 1, 0}, 2112, true},
        {"second 3/4 measure", {8, 1, 0}, 2400, true},
        {"past the map in 3/4", {9, 1, 5}, 2693, true},
        {"a fifth beat counts into the next measure", {1, 5, 0}, 384, false},
        {"a whole quarter note of clicks", {1, 1, 96}, 96, false},
        {"clicks past a 6/8 beat run into the next", {5, 2, 60}, 1644, false},
    };
    // While reading, the last span is 1 measure long; once closed it reaches the song's end.
    // Positions past the map are counted in the last meter, so both give the same times.
    for (int16_t lastSpan : {1, 12}) {
        SongDocument doc = Song(96, threeMeters);
        doc.TSMap.back().numMeasures = lastSpan;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", last span " + std::to_string(lastSpan));
            EXPECT_EQ(doc.MBCToClicks(c.mbc.m, c.mbc.b, c.mbc.c), c.t);
            if (c.normal) {
                EXPECT_EQ(doc.ClicksToMBC(c.t), c.mbc);
            }
        }
    }
}

// When four times the division is not a multiple of the beat's note value, a measure's length is
// rounded down; a span of several measures is one product, rounded once, so it is longer than its
// measures' rounded lengths added up. Positions after the span count from where the product ends.
TEST(TimeMap, ASpanIsOneProductNotMeasuresTimesARoundedMeasure)
{
    struct Case {
        const char* name;
        int16_t cpq;
        std::vector<TS> map;
        MBC mbc;
        uint32_t t;
    };
    // cpq 22: a 3/16 measure is 88 x 3 / 16 = 16.5, so 16 clicks; four of them make 66, not 64.
    // cpq 150: a 5/16 measure is 600 x 5 / 16 = 187.5, so 187; four make 750, not 748.
    const std::vector<TS> threeSixteen{{4, 3, 16}, {1, 4, 4}}, fiveSixteen{{4, 5, 16}, {1, 4, 4}};
    const Case cases[] = {
        {"cpq 22: the 4/4 after four 3/16 measures", 22, threeSixteen, {5, 1, 0}, 66},
        {"cpq 22: a beat into the 4/4", 22, threeSixteen, {5, 2, 0}, 88},
        {"cpq 22: a 4/4 measure later", 22, threeSixteen, {6, 1, 0}, 154},
        {"cpq 150: the 4/4 after four 5/16 measures", 150, fiveSixteen, {5, 1, 0}, 750},
        {"cpq 150: a 4/4 measure later", 150, fiveSixteen, {6, 1, 0}, 1350},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SongDocument doc = Song(c.cpq, c.map);
        EXPECT_EQ(doc.MBCToClicks(c.mbc.m, c.mbc.b, c.mbc.c), c.t);
        EXPECT_EQ(doc.ClicksToMBC(c.t), c.mbc);
    }

    // Measures past the map: a Measure typed there is one product too (two 3/16 measures are 33
    // clicks), while a time there is counted in whole rounded measures, as a label shows it.
    const SongDocument endsInThreeSixteen = Song(22, {{1, 4, 4}, {1, 3, 16}});  // 3/16 from click 88
    EXPECT_EQ(endsInThreeSixteen.MBCToClicks(5, 1, 0), 88u + 16 + 33);
    EXPECT_EQ(endsInThreeSixteen.ClicksToMBC(88 + 16 + 32), (MBC{5, 1, 0}));

    // Loading places each meter by the same lengths: a 4/4 at click 66 starts measure 5.
    SongDocument loaded = Song(22, {});
    loaded.ResetMap();
    loaded.AddTimeSignatureToMap(3, 4, 0);
    loaded.AddTimeSignatureToMap(4, 2, 66);
    EXPECT_EQ(loaded.TSMap, threeSixteen);
}

// The map finds spans through an index of where each starts; whichever way the map or the division
// changes after a conversion, the next conversion counts with the new spans, as a document made
// afresh with them does.
TEST(TimeMap, ConversionsFollowEveryChangeOfTheMap)
{
    struct Case {
        const char* name;
        void (*change)(SongDocument&);
    };
    const Case cases[] = {
        {"a span's length", [](SongDocument& d) { d.TSMap[0].numMeasures = 2; }},
        {"the last span's meter", [](SongDocument& d) { d.TSMap.back().num = 5; }},
        {"the first span's meter", [](SongDocument& d) { d.TSMap.front().den = 2; }},
        {"a span appended", [](SongDocument& d) { d.TSMap.push_back({1, 7, 8}); }},
        {"a new map", [](SongDocument& d) { d.TSMap = std::vector<TS>{{3, 2, 4}, {1, 5, 8}}; }},
        {"emptied", [](SongDocument& d) { d.TSMap.clear(); }},
        {"the division", [](SongDocument& d) { d.cpq = 120; }},
        {"a time signature read", [](SongDocument& d) { d.AddTimeSignatureToMap(2, 2, 2600); }},
        {"the map closed", [](SongDocument& d) { d.CloseMap(5000); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SongDocument doc = Song(96, threeMeters);
        (void)doc.ClicksToMBC(2000);  // the index is built
        c.change(doc);
        const SongDocument fresh = Song(doc.cpq, doc.TSMap.Spans());
        for (uint32_t t : {0u, 700u, 1536u, 1600u, 2112u, 2600u, 2900u, 5000u}) {
            EXPECT_EQ(doc.ClicksToMBC(t), fresh.ClicksToMBC(t)) << t;
        }
        for (int16_t m : {1, 3, 5, 6, 7, 9, 12}) {
            EXPECT_EQ(doc.MBCToClicks(m, 2, 10), fresh.MBCToClicks(m, 2, 10)) << m;
        }
    }
}

TEST(TimeMap, ResetMapLeavesOneFourFourSpan)
{
    SongDocument doc = Song(96, threeMeters);
    doc.ResetMap();
    EXPECT_EQ(doc.TSMap, (std::vector<TS>{{1, 4, 4}}));
}

TEST(TimeMap, TimeSignaturesBuildTheMap)
{
    struct Event {
        int nn, dd;
        uint32_t t;
        int16_t den;
    };
    struct Case {
        const char* name;
        std::vector<Event> events;
        std::vector<TS> map;
    };
    const Case cases[] = {
        {"3/4 at 0 replaces the initial 4/4", {{3, 2, 0, 4}}, {{1, 3, 4}}},
        {"6/8 at measure 9 closes the 3/4 span at 8 measures",
         {{3, 2, 0, 4}, {6, 3, 2304, 8}},
         {{8, 3, 4}, {1, 6, 8}}},
        {"2/4 at clicks 768 starts with measure 3", {{2, 2, 768, 4}}, {{2, 4, 4}, {1, 2, 4}}},
        {"a meter set inside a measure counts from its start", {{2, 2, 800, 4}}, {{2, 4, 4}, {1, 2, 4}}},
        {"each meter in measure 1 replaces the single span", {{3, 2, 0, 4}, {6, 3, 100, 8}}, {{1, 6, 8}}},
        {"a meter where the last span starts closes it with 0 measures",
         {{2, 2, 768, 4}, {6, 3, 800, 8}},
         {{2, 4, 4}, {0, 2, 4}, {1, 6, 8}}},
        {"a beat of one click is still counted", {{1, 8, 384, 256}}, {{1, 4, 4}, {1, 1, 256}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SongDocument doc = Song(96, {});
        doc.ResetMap();
        for (const Event& e : c.events)
            EXPECT_EQ(doc.AddTimeSignatureToMap(e.nn, e.dd, e.t), e.den);
        EXPECT_EQ(doc.TSMap, c.map);
    }
}

TEST(TimeMap, ZeroMeasureSpanIsPassedOver)
{
    // 4/4 for measures 1-2, 2/4 closed at 0 measures, 6/8 from measure 3 on.
    const SongDocument doc = Song(96, {{2, 4, 4}, {0, 2, 4}, {1, 6, 8}});
    struct Case {
        const char* name;
        MBC mbc;
        uint32_t t;
    };
    const Case cases[] = {
        {"last 4/4 beat", {2, 4, 0}, 672},
        {"the measure starts in 6/8", {3, 1, 0}, 768},
        {"its beats are eighth notes", {3, 2, 0}, 816},
        {"a 6/8 measure later", {4, 1, 0}, 1056},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(doc.ClicksToMBC(c.t), c.mbc);
        EXPECT_EQ(doc.MBCToClicks(c.mbc.m, c.mbc.b, c.mbc.c), c.t);
    }
    EXPECT_EQ(&doc.SpanForMeasure(3), &doc.TSMap[2]);
}

TEST(TimeMap, SpanForMeasureFindsTheMeter)
{
    const SongDocument doc = Song(96, threeMeters);
    struct Case {
        const char* name;
        int16_t measure;
        size_t span;
    };
    const Case cases[] = {
        {"first measure", 1, 0},       {"last 4/4 measure", 4, 0}, {"first 6/8 measure", 5, 1},
        {"last 6/8 measure", 6, 1},    {"the last span", 7, 2},    {"past the map", 9, 2},
        {"the highest measure", 32767, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(&doc.SpanForMeasure(c.measure), &doc.TSMap[c.span]);
    }
    const SongDocument noMap = Song(96, {});
    EXPECT_EQ(noMap.SpanForMeasure(3).num, 4);
    EXPECT_EQ(noMap.SpanForMeasure(3).den, 4);
}

TEST(TimeMap, CloseMapReachesTheEndMeasure)
{
    SongDocument doc = Song(480, {});
    doc.ResetMap();
    doc.CloseMap(7680);  // the start of measure 5 in 4/4
    EXPECT_EQ(doc.TSMap, (std::vector<TS>{{5, 4, 4}}));

    doc = Song(96, {{8, 3, 4}, {1, 6, 8}});
    doc.CloseMap(2304 + 3 * 288 + 10);  // inside measure 12, the fourth 6/8 measure
    EXPECT_EQ(doc.TSMap, (std::vector<TS>{{8, 3, 4}, {12, 6, 8}}));

    doc.TSMap.clear();
    doc.CloseMap(1000);
    EXPECT_TRUE(doc.TSMap.empty());
}

// Whenever every beat is a whole number of clicks, each position with its Click inside the beat
// is a time of its own, and every time is one position.
TEST(TimeMap, RandomMapsConvertBothWays)
{
    std::mt19937 rng(1994);
    auto pick = [&rng](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    int positions = 0;
    for (int song = 0; song < 300; ++song) {
        // A multiple of 8 makes the whole note a multiple of every den up to 32.
        const auto cpq = static_cast<int16_t>(8 * pick(1, 120));
        const int wholeNote = cpq * 4;
        std::vector<TS> map(pick(1, 6));
        for (size_t i = 0; i < map.size(); ++i) {
            // As loading builds a map: only spans between others can be 0 measures long.
            const int fewest = i == 0 || i + 1 == map.size() ? 1 : 0;
            map[i] = {static_cast<int16_t>(pick(fewest, 9)), static_cast<int16_t>(pick(1, 12)),
                      static_cast<int16_t>(1 << pick(0, 5))};
        }
        const SongDocument doc = Song(cpq, map);
        std::vector<int> starts{1};
        for (const TS& span : map)
            starts.push_back(starts.back() + span.numMeasures);

        for (int i = 0; i < 10; ++i) {
            const size_t k = pick(0, static_cast<int>(map.size()));  // map.size(): past the map
            if (k < map.size() && map[k].numMeasures == 0)
                continue;
            const TS& meter = k < map.size() ? map[k] : map.back();
            const int m = k < map.size() ? pick(starts[k], starts[k + 1] - 1) : pick(starts.back(), starts.back() + 20);
            const int beatClicks = wholeNote / meter.den;
            const MBC mbc{static_cast<int16_t>(m), static_cast<int16_t>(pick(1, meter.num)),
                          static_cast<int16_t>(pick(0, std::min<int>(beatClicks - 1, cpq)))};
            const uint32_t t = doc.MBCToClicks(mbc.m, mbc.b, mbc.c);
            ASSERT_EQ(doc.ClicksToMBC(t), mbc) << "song " << song << ", cpq " << cpq << ", span " << k;

            const auto anyTime = static_cast<uint32_t>(pick(0, static_cast<int>(t) + wholeNote * 12));
            const MBC back = doc.ClicksToMBC(anyTime);
            ASSERT_EQ(doc.MBCToClicks(back.m, back.b, back.c), anyTime) << "song " << song << ", cpq " << cpq;
            ++positions;
        }
    }
    EXPECT_GT(positions, 2000);
}

// ---------------------------------------------------------------------------------------------
// Inputs a song can carry that the arithmetic must survive: without the guards each of these
// would hang, divide by zero, overflow or wrap.

TEST(TimeMapGuards, DivisionOfZeroOrBelowKeepsEveryTimeInTheFirstBeat)
{
    struct Case {
        const char* name;
        int16_t cpq;
    };
    const Case cases[] = {{"no division", 0}, {"25 frames, 40 ticks", -6360}, {"smallest negative", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SongDocument doc = Song(c.cpq, {});
        doc.ResetMap();
        EXPECT_EQ(doc.ClicksToMBC(1000), (MBC{1, 1, 1000}));
        EXPECT_EQ(doc.ClicksToMBC(100000), (MBC{1, 1, 32767}));
        EXPECT_EQ(doc.MBCToClicks(3, 2, 10), 10u);
        EXPECT_EQ(doc.MBCToClicks(3, 2, -10), 0u);
        EXPECT_EQ(doc.AddTimeSignatureToMap(3, 2, 0), 4);
        EXPECT_EQ(doc.TSMap, (std::vector<TS>{{1, 4, 4}}));
    }
}

TEST(TimeMapGuards, UncountableTimeSignatureLeavesTheMap)
{
    struct Case {
        const char* name;
        int nn, dd;
        int16_t den;  // what the row's label shows
    };
    const Case cases[] = {
        {"no beats", 0, 2, 4},
        {"negative beats", -3, 2, 4},
        {"more beats than 16 bits hold", 40000, 2, 4},
        {"denominator byte 15", 3, 15, -32768},
        {"denominator byte 16", 3, 16, 0},
        {"denominator byte 255", 3, 255, 0},
        {"negative denominator byte", 3, -1, 0},
        {"a beat shorter than a click", 3, 9, 512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SongDocument doc = Song(96, {{8, 3, 4}, {1, 6, 8}});
        const MBC before = doc.ClicksToMBC(4000);
        EXPECT_EQ(doc.AddTimeSignatureToMap(c.nn, c.dd, 3000), c.den);  // measure 11
        EXPECT_EQ(doc.TSMap, (std::vector<TS>{{8, 3, 4}, {1, 6, 8}}));
        EXPECT_EQ(doc.ClicksToMBC(4000), before);
        EXPECT_EQ(doc.MBCToClicks(20, 2, 0), 2304u + 11 * 288 + 48);

        // In the first measure the single span would take the meter over.
        doc.ResetMap();
        EXPECT_EQ(doc.AddTimeSignatureToMap(c.nn, c.dd, 0), c.den);
        EXPECT_EQ(doc.TSMap, (std::vector<TS>{{1, 4, 4}}));
        EXPECT_EQ(doc.ClicksToMBC(1000), (MBC{3, 3, 40}));
    }
}

TEST(TimeMapGuards, EarlierMeasureThanTheLastSpanLeavesTheMap)
{
    // A second track repeating the first track's meters from the song's start.
    SongDocument doc = Song(96, {});
    doc.ResetMap();
    doc.AddTimeSignatureToMap(3, 2, 0);
    doc.AddTimeSignatureToMap(6, 3, 2304);  // measure 9
    const std::vector<TS> conductor{{8, 3, 4}, {1, 6, 8}};
    ASSERT_EQ(doc.TSMap, conductor);

    EXPECT_EQ(doc.AddTimeSignatureToMap(3, 2, 0), 4);
    EXPECT_EQ(doc.AddTimeSignatureToMap(4, 2, 2303), 4);  // the last click of measure 8
    EXPECT_EQ(doc.TSMap, conductor);
    EXPECT_EQ(doc.ClicksToMBC(2304), (MBC{9, 1, 0}));
    EXPECT_EQ(doc.MBCToClicks(10, 2, 0), 2304u + 288 + 48);
}

TEST(TimeMapGuards, ResultsPinInsteadOfWrapping)
{
    // cpq 1 in 4/4: a measure is 4 clicks, so measure 32768 starts at click 131068.
    SongDocument tiny = Song(1, {{1, 4, 4}});
    EXPECT_EQ(tiny.ClicksToMBC(4 * 32766), (MBC{32767, 1, 0}));
    EXPECT_EQ(tiny.ClicksToMBC(4 * 32767), (MBC{32767, 1, 0}));
    EXPECT_EQ(tiny.ClicksToMBC(4 * 40000 + 3), (MBC{32767, 4, 0}));
    tiny.CloseMap(4 * 40000);
    EXPECT_EQ(tiny.TSMap, (std::vector<TS>{{32767, 4, 4}}));

    // The largest time is millions of measures on, found without walking them.
    const SongDocument common = Song(96, threeMeters);
    EXPECT_EQ(common.ClicksToMBC(0xFFFFFFFFu).m, 32767);

    // Positions before the track's start give its start.
    EXPECT_EQ(common.MBCToClicks(1, 0, 0), 0u);
    EXPECT_EQ(common.MBCToClicks(1, 1, -5), 0u);
    EXPECT_EQ(common.MBCToClicks(0, 1, 0), 0u);

    // A whole-note beat at cpq 30000 is 120000 clicks: a Click cannot show that many.
    SongDocument wholeBeats = Song(30000, {});
    wholeBeats.ResetMap();
    ASSERT_EQ(wholeBeats.AddTimeSignatureToMap(1, 0, 0), 1);
    EXPECT_EQ(wholeBeats.ClicksToMBC(100000), (MBC{1, 1, 32767}));

    // 255 whole notes a measure at cpq 32767: measure 32767 is about 2^40 clicks on.
    SongDocument huge = Song(32767, {});
    huge.ResetMap();
    ASSERT_EQ(huge.AddTimeSignatureToMap(255, 0, 0), 1);
    EXPECT_EQ(huge.MBCToClicks(2, 1, 0), 131068u * 255);
    EXPECT_EQ(huge.MBCToClicks(32767, 1, 0), 0xFFFFFFFFu);
}

TEST(TimeMapGuards, ProductsPast32BitsStayExact)
{
    // cpq 16384 in 2/16384: 8-click measures of 4-click beats. Measure 32767 is at click 262128,
    // but the whole note times the measures before it, 65536 x 32766 x 2, needs 33 bits.
    SongDocument doc = Song(16384, {});
    doc.ResetMap();
    ASSERT_EQ(doc.AddTimeSignatureToMap(2, 14, 0), 16384);
    EXPECT_EQ(doc.MBCToClicks(32767, 2, 3), 262135u);
    EXPECT_EQ(doc.ClicksToMBC(262135), (MBC{32767, 2, 3}));

    doc.CloseMap(262135);  // now the span itself is 32767 measures long
    ASSERT_EQ(doc.TSMap, (std::vector<TS>{{32767, 2, 16384}}));
    EXPECT_EQ(doc.MBCToClicks(32767, 2, 3), 262135u);
    EXPECT_EQ(doc.ClicksToMBC(262135), (MBC{32767, 2, 3}));
}

TEST(TimeMapGuards, MapsLoadingNeverBuildsStillConvert)
{
    // Spans without beats, with a beat of no length or with a negative length add no time;
    // everything here is counted in 4/4, as with no map at all.
    const SongDocument broken = Song(96, {{2, 0, 4}, {-3, 4, 4}, {3, 3, 0}, {1, 2, 512}});
    const SongDocument none = Song(96, {});
    for (const SongDocument* doc : {&broken, &none}) {
        SCOPED_TRACE(doc == &none ? "no map" : "broken map");
        EXPECT_EQ(doc->ClicksToMBC(960), (MBC{3, 3, 0}));
        EXPECT_EQ(doc->MBCToClicks(3, 3, 0), 960u);
        EXPECT_EQ(doc->SpanForMeasure(40).num, doc == &none ? 4 : 2);
    }

    // A time signature read before any map was started starts from the 4/4 a load begins with.
    SongDocument unstarted = Song(96, {});
    EXPECT_EQ(unstarted.AddTimeSignatureToMap(3, 2, 8 * 384), 4);
    EXPECT_EQ(unstarted.TSMap, (std::vector<TS>{{8, 4, 4}, {1, 3, 4}}));
}

}  // namespace
