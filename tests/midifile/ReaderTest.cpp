// The reader: what each byte sequence makes it call, and how it stops on bad input.
#include "MidifileTest.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

// AddressSanitizer reserves terabytes of address space for itself: under it no cap on the address
// space can be both survivable and tight enough to make the buffer's growth fail.
#if defined(__SANITIZE_ADDRESS__)
#define PALIMAR_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Compilers that report AddressSanitizer only through __has_feature reach this branch. It sets the
// same flag that MessageBufferThatCannotGrow checks to skip itself.
#define PALIMAR_ASAN 1
#endif
#endif

namespace mftest {
namespace {

using ReaderTest = MidifileTest;
using ReaderDeathTest = MidifileTest;

// Takes `a` by value, so each call appends to a fresh copy and the shared `header` the callers
// pass stays unchanged for the next case.
Bytes concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Builds the same format-0, one-track, 96-division song that eventCalls builds. It serves tests
// that read through mfread or readEventLog directly instead of through readRecorded.
Bytes oneTrackSong(const Track& t) { return SongBuilder().header(0, 1, 96).track(t).bytes(); }

// Every channel event reaches its own hook, then Mf_anychannel, then Mf_anyevent. Mf_anychannel
// gets the status with the channel masked off, so 0x83 becomes "80 3". Mf_anyevent gets the full
// status byte and type 00. One-data-byte messages pass 0 as the second data byte to Mf_anychannel.
// Meta and sysex events skip Mf_anychannel. No delta line appears because every delta here is 0.
TEST_F(ReaderTest, EachEventReachesItsHookThenTheGeneralOnes) {
    struct Case {
        const char* name;
        Track track;
        Calls expected;
    };
    // Sysex data reaches the hook with its F0 put back in front. So the body {43, 12, F7} is
    // delivered as 4 bytes. The sequence number is read high byte first: 01 02 gives 1*256+2 =
    // 258.
    const Case cases[] = {
        {"note off", Track().channel(0, 0x83, 60, 0),
         {"noteoff 3 60 0", "anychannel 80 3 60 0", "any 83 00 2: 3C 00 @0"}},
        {"note on with velocity 0 stays a note-on", Track().noteOn(0, 15, 60, 0),
         {"noteon 15 60 0", "anychannel 90 15 60 0", "any 9F 00 2: 3C 00 @0"}},
        {"key pressure", Track().channel(0, 0xA1, 61, 90),
         {"keypress 1 61 90", "anychannel A0 1 61 90", "any A1 00 2: 3D 5A @0"}},
        {"controller", Track().controller(0, 2, 7, 100),
         {"controller 2 7 100", "anychannel B0 2 7 100", "any B2 00 2: 07 64 @0"}},
        {"program change has one data byte", Track().program(0, 9, 33),
         {"progchange 9 33", "anychannel C0 9 33 0", "any C9 00 1: 21 @0"}},
        {"channel pressure has one data byte", Track().channel(0, 0xD4, 77),
         {"chanpress 4 77", "anychannel D0 4 77 0", "any D4 00 1: 4D @0"}},
        {"pitch bend gives LSB then MSB", Track().channel(0, 0xE0, 0x01, 0x40),
         {"bend 0 1 64", "anychannel E0 0 1 64", "any E0 00 2: 01 40 @0"}},
        {"sequence number is big-endian", Track().meta(0, 0x00, {0x01, 0x02}),
         {"seqnumber 258", "any FF 00 2: 01 02 @0"}},
        {"text event", Track().text(0, 0x01, "Hi"), {"text 1 2: 48 69", "any FF 01 2: 48 69 @0"}},
        {"text type 15 is still text", Track().text(0, 0x0F, "x"), {"text 15 1: 78", "any FF 0F 1: 78 @0"}},
        {"meta type 16 is not text", Track().text(0, 0x10, "x"),
         {"othermeta 16 1: 78", "any FF 10 1: 78 @0"}},
        {"text of length 0", Track().text(0, 0x05, ""), {"text 5 0:", "any FF 05 0: @0"}},
        {"end of track", Track().endOfTrack(), {"endoftrack", "any FF 2F 0: @0"}},
        {"tempo", Track().tempo(0, 500000), {"tempo 500000", "any FF 51 3: 07 A1 20 @0"}},
        {"SMPTE offset", Track().meta(0, 0x54, {1, 2, 3, 4, 5}),
         {"smpte 1 2 3 4 5", "any FF 54 5: 01 02 03 04 05 @0"}},
        {"time signature", Track().timeSignature(0, 6, 3, 24, 8),
         {"timesig 6 3 24 8", "any FF 58 4: 06 03 18 08 @0"}},
        {"key signature bytes are signed", Track().meta(0, 0x59, {0xFD, 0x01}),
         {"keysig -3 1", "any FF 59 2: FD 01 @0"}},
        {"sequencer-specific", Track().meta(0, 0x7F, {0x00, 0x41}),
         {"seqspec 2: 00 41", "any FF 7F 2: 00 41 @0"}},
        {"other meta", Track().meta(0, 0x21, {0x03}), {"othermeta 33 1: 03", "any FF 21 1: 03 @0"}},
        {"sysex is delivered from its F0", Track().sysex(0, {0x43, 0x12, 0xF7}),
         {"sysex 4: F0 43 12 F7", "any F0 00 4: F0 43 12 F7 @0"}},
        {"F7 packet is an escape when nothing is joined", Track().packetF7(0, {0xF8, 0xFA}),
         {"escape 2: F8 FA", "any F7 00 2: F8 FA @0"}},
        {"sysex without F7 is delivered when not joining", Track().sysex(0, {0x43, 0x12}),
         {"sysex 3: F0 43 12", "any F0 00 3: F0 43 12 @0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeded with -2, so a call that never wrote the result would still fail the check against
        // 0.
        int result = -2;
        EXPECT_EQ(eventCalls(c.track, &result), c.expected);
        EXPECT_EQ(result, 0);
    }
}

// A data byte where a status belongs reuses the last channel status, and Mf_anyevent reports that
// status as though it had been present. The delta hook fires before the clock moves, so it shows
// the old time. In the last case the clicks run 10, 10, 15 and then 10+0+5+100 = 115.
TEST_F(ReaderTest, RunningStatusAndTime) {
    struct Case {
        const char* name;
        Track track;
        Calls expected;
    };
    const Case cases[] = {
        {"two note-ons, the second without status", Track().noteOn(0, 0, 0x3C, 0x40).running(0, 0x3E, 0x40),
         {"noteon 0 60 64", "anychannel 90 0 60 64", "any 90 00 2: 3C 40 @0",  //
          "noteon 0 62 64", "anychannel 90 0 62 64", "any 90 00 2: 3E 40 @0"}},
        {"running status with one data byte", Track().program(0, 1, 5).running(0, 6),
         {"progchange 1 5", "anychannel C0 1 5 0", "any C1 00 1: 05 @0",  //
          "progchange 1 6", "anychannel C0 1 6 0", "any C1 00 1: 06 @0"}},
        {"a new status replaces the running one", Track().noteOn(0, 0, 60, 1).controller(0, 0, 7, 2).running(0, 8, 3),
         {"noteon 0 60 1", "anychannel 90 0 60 1", "any 90 00 2: 3C 01 @0",  //
          "controller 0 7 2", "anychannel B0 0 7 2", "any B0 00 2: 07 02 @0",  //
          "controller 0 8 3", "anychannel B0 0 8 3", "any B0 00 2: 08 03 @0"}},
        {"deltas add up; the delta hook sees the previous time",
         Track().noteOn(10, 0, 60, 1).running(0, 61, 1).running(5, 62, 1).endOfTrack(100),
         {"delta 10 @0", "noteon 0 60 1", "anychannel 90 0 60 1", "any 90 00 2: 3C 01 @10",  //
          "noteon 0 61 1", "anychannel 90 0 61 1", "any 90 00 2: 3D 01 @10",               //
          "delta 5 @10", "noteon 0 62 1", "anychannel 90 0 62 1", "any 90 00 2: 3E 01 @15",  //
          "delta 100 @15", "endoftrack", "any FF 2F 0: @115"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int result = -2;
        EXPECT_EQ(eventCalls(c.track, &result), c.expected);
        EXPECT_EQ(result, 0);
    }
}

// Each MTrk chunk restarts the clock at 0. So the second track's delta 3 is reported at @0 and its
// note at @3, not at 7+3.
TEST_F(ReaderTest, TracksRestartTimeAndRunningStatus) {
    // The header claims one track: every MTrk chunk is read anyway.
    const Bytes song = SongBuilder()
                           .header(1, 1, 96)
                           .track(Track().noteOn(7, 0, 60, 1).endOfTrack())
                           .track(Track().noteOn(3, 1, 62, 2).endOfTrack())
                           .bytes();
    EXPECT_EQ(readRecorded(song), 0);
    Calls lines = recorded();
    // Drops the Mf_anychannel lines only to keep the expected list short; the other tests already
    // check them.
    std::erase_if(lines, [](const std::string& l) { return l.rfind("anychannel", 0) == 0; });
    const Calls want = {"header 1 1 96", "trackbegin", "delta 7 @0", "noteon 0 60 1", "any 90 00 2: 3C 01 @7",
                        "endoftrack", "any FF 2F 0: @7", "trackfinish",
                        "trackbegin", "delta 3 @0", "noteon 1 62 2", "any 91 00 2: 3E 02 @3",
                        "endoftrack", "any FF 2F 0: @3", "trackfinish"};
    EXPECT_EQ(lines, want);

    // Running status does not carry into the next track.
    const Bytes carried = SongBuilder()
                              .header(1, 2, 96)
                              .track(Track().noteOn(0, 0, 60, 1))
                              .track(Track().running(0, 61, 1))
                              .bytes();
    // The first track has no end-of-track event. Its running status would still fail to reach the
    // second track, whose first event is a bare data byte, so the read fails.
    EXPECT_NE(readRecorded(carried), 0);
    EXPECT_EQ(recorded().back(), "report unexpected running status");
}

// Each encoding is put in as the delta before a program change (C0 01), so that event's time must
// equal the decoded value. For example, 81 00 gives (1 << 7) | 0 = 128.
TEST_F(ReaderTest, VariableLengthQuantities) {
    for (const VarlenCase& c : varlenCases()) {
        SCOPED_TRACE(c.name);
        const Calls calls = eventCalls(Track().raw(c.bytes).raw({0xC0, 0x01}));
        // Guards the calls.back() below, which would be undefined on an empty vector.
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back(), "any C0 00 1: 01 @" + std::to_string(c.value));
        // The delta hook hears of every delta but 0.
        EXPECT_EQ(calls.front() == "delta " + std::to_string(c.value) + " @0", c.value != 0);
    }
    // Bits beyond 32 are dropped: 0x90 then five continuation groups is 16 * 2^35 + 1, which keeps only 1.
    const Calls calls = eventCalls(Track().raw({0x90, 0x80, 0x80, 0x80, 0x80, 0x01}).raw({0xC0, 0x01}));
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "any C0 00 1: 01 @1");
}

// A fixed-layout meta event shorter than its layout reads its missing bytes as 0. One byte 05 of a
// sequence number gives 0x05 << 8 = 1280. Tempo 07 A1 gives 0x07A100 = 499968. The key signature
// byte FF is signed, giving -1.
TEST_F(ReaderTest, ShortFixedLayoutMetaEventsGiveZeros) {
    // Each event follows a longer text event, so a stale byte of the buffer would show.
    struct Case {
        const char* name;
        int type;
        Bytes data;
        const char* expected;
    };
    const Case cases[] = {
        {"sequence number of one byte", 0x00, {0x05}, "seqnumber 1280"},
        {"empty sequence number", 0x00, {}, "seqnumber 0"},
        {"tempo of two bytes", 0x51, {0x07, 0xA1}, "tempo 499968"},
        {"empty tempo", 0x51, {}, "tempo 0"},
        {"SMPTE offset of three bytes", 0x54, {1, 2, 3}, "smpte 1 2 3 0 0"},
        {"time signature of two bytes", 0x58, {4, 2}, "timesig 4 2 0 0"},
        {"empty time signature", 0x58, {}, "timesig 0 0 0 0"},
        {"key signature of one byte", 0x59, {0xFF}, "keysig -1 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The six 0x7F bytes of the earlier text would surface as 127 in any missing field. The
        // four lines are the text, its Mf_anyevent, the meta under test and its Mf_anyevent, so
        // index 2 is the one checked.
        const Calls calls = eventCalls(Track().text(0, 1, "\x7F\x7F\x7F\x7F\x7F\x7F").meta(0, c.type, c.data));
        ASSERT_EQ(calls.size(), 4u);
        EXPECT_EQ(calls[2], c.expected);
    }
    // The first message a read ever sees, with no buffer allocated yet.
    const Calls calls = eventCalls(Track().meta(0, 0x58, {}));
    // Only two lines: the empty meta still calls its hook with all fields 0, and no delta line is
    // recorded for a delta of 0.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "timesig 0 0 0 0");
    EXPECT_EQ(calls[1], "any FF 58 0: @0");
}

// With Mf_sysexjoin on, an F0 message without a closing F7 is held. Each following F7 packet is
// appended to it. Mf_anyevent fires for every packet with all the bytes gathered so far. The sysex
// hook fires once, when a packet ends in F7. After a complete sysex, the next F7 packet joins
// nothing and is an escape.
TEST_F(ReaderTest, SysexJoining) {
    struct Case {
        const char* name;
        Track track;
        Calls expected;
    };
    const Case cases[] = {
        {"a split sysex becomes one message",
         Track().sysex(0, {0x43, 0x12}).packetF7(5, {0x34, 0xF7}),
         {"any F0 00 3: F0 43 12 @0", "delta 5 @0", "sysex 5: F0 43 12 34 F7", "any F7 00 5: F0 43 12 34 F7 @5"}},
        {"a sysex in three packets",
         Track().sysex(0, {0x43}).packetF7(0, {0x12}).packetF7(0, {0x34, 0xF7}),
         {"any F0 00 2: F0 43 @0", "any F7 00 3: F0 43 12 @0", "sysex 5: F0 43 12 34 F7",
          "any F7 00 5: F0 43 12 34 F7 @0"}},
        {"a complete sysex is delivered at once", Track().sysex(0, {0x43, 0xF7}).packetF7(0, {0x01}),
         {"sysex 3: F0 43 F7", "any F0 00 3: F0 43 F7 @0", "escape 1: 01", "any F7 00 1: 01 @0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // installRecorder leaves Mf_sysexjoin alone, so once set here it holds for both reads that
        // eventCalls makes.
        Mf_sysexjoin = 1;
        int result = -2;
        EXPECT_EQ(eventCalls(c.track, &result), c.expected);
        EXPECT_EQ(result, 0);
    }
}

// An input that stops at a chunk boundary, or even inside a chunk tag, ends the read with 0. An
// input that stops anywhere else after a tag is a premature EOF. The last track has no
// end-of-track meta and still finishes once its length runs out.
TEST_F(ReaderTest, EndsOfInput) {
    const Bytes header = SongBuilder().header(0, 1, 96).bytes();
    const Bytes song = SongBuilder().header(0, 1, 96).track(Track().program(0, 0, 1)).bytes();
    struct Case {
        const char* name;
        Bytes bytes;
        int result;  // 0 or nonzero
        Calls expected;
    };
    const Case cases[] = {
        {"empty input", {}, 0, {}},
        {"inside the header tag", {'M', 'T'}, 0, {}},
        {"after the header", header, 0, {"header 0 1 96"}},
        {"inside the next tag", concat(header, {'M', 'T', 'r'}), 0, {"header 0 1 96"}},
        {"after the last track", song, 0,
         {"header 0 1 96", "trackbegin", "progchange 0 1", "anychannel C0 0 1 0", "any C0 00 1: 01 @0",
          "trackfinish"}},
        {"inside the header length", {'M', 'T', 'h', 'd', 0, 0}, 1, {"report premature EOF"}},
        {"inside the header fields", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0}, 1, {"report premature EOF"}},
        {"inside a track length", concat(header, {'M', 'T', 'r', 'k', 0}), 1,
         {"header 0 1 96", "report premature EOF"}},
        {"before a track's first event", concat(header, {'M', 'T', 'r', 'k', 0, 0, 0, 4}), 1,
         {"header 0 1 96", "trackbegin", "report premature EOF"}},
        {"inside a delta", concat(header, {'M', 'T', 'r', 'k', 0, 0, 0, 4, 0x81}), 1,
         {"header 0 1 96", "trackbegin", "report premature EOF"}},
        {"before a data byte", concat(header, {'M', 'T', 'r', 'k', 0, 0, 0, 4, 0, 0x90, 60}), 1,
         {"header 0 1 96", "trackbegin", "report premature EOF"}},
        {"inside a meta event", concat(header, {'M', 'T', 'r', 'k', 0, 0, 0, 9, 0, 0xFF, 1, 5, 'a', 'b'}), 1,
         {"header 0 1 96", "trackbegin", "report premature EOF"}},
        {"inside a sysex", concat(header, {'M', 'T', 'r', 'k', 0, 0, 0, 9, 0, 0xF0, 5, 0x43}), 1,
         {"header 0 1 96", "trackbegin", "report premature EOF"}},
        {"a track length beyond the input", SongBuilder().header(0, 1, 96).track(Track().program(0, 0, 1), 40).bytes(),
         1,
         {"header 0 1 96", "trackbegin", "progchange 0 1", "anychannel C0 0 1 0", "any C0 00 1: 01 @0",
          "report premature EOF"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int result = readRecorded(c.bytes);
        // Only zero against nonzero is checked, since the cases fix no particular error value. The
        // streamed value is printed to help diagnose a failure.
        EXPECT_EQ(result != 0, c.result != 0) << result;
        EXPECT_EQ(recorded(), c.expected);
        EXPECT_EQ(Mf_error != 0, c.result != 0);
    }
}

// Each malformed input is reported once and ends the read: no line follows the report. A track
// length of 3 covers only the first program change (00 C0 01). The second one's bytes are then
// taken as the next chunk's tag. Bad bytes are reported as two-digit lower-case hex.
TEST_F(ReaderTest, Errors) {
    const Bytes header = SongBuilder().header(0, 1, 96).bytes();
    auto inTrack = [&](const Track& t) { return oneTrackSong(t); };
    struct Case {
        const char* name;
        Bytes bytes;
        Calls expected;
    };
    const Case cases[] = {
        {"not a MIDI file", {'R', 'I', 'F', 'F', 0, 0, 0, 4}, {"report expecting MThd"}},
        {"a track where the header belongs", SongBuilder().track(Track().endOfTrack()).bytes(),
         {"report expecting MThd"}},
        {"a chunk of another type after the header",
         SongBuilder().header(0, 1, 96).chunk("XFIH", {1, 2}).track(Track().endOfTrack()).bytes(),
         {"header 0 1 96", "report expecting MTrk"}},
        {"a tag that differs in its last byte", concat(header, {'M', 'T', 'r', 'x', 0, 0, 0, 0}),
         {"header 0 1 96", "report expecting MTrk"}},
        {"a track length shorter than its events",
         SongBuilder().header(0, 1, 96).track(Track().program(0, 0, 1).program(0, 0, 2), 3).bytes(),
         {"header 0 1 96", "trackbegin", "progchange 0 1", "anychannel C0 0 1 0", "any C0 00 1: 01 @0",
          "trackfinish", "report expecting MTrk"}},
        {"a track that starts with a data byte", inTrack(Track().running(0, 60, 64)),
         {"header 0 1 96", "trackbegin", "report unexpected running status"}},
        {"a data byte after a meta event", inTrack(Track().text(0, 1, "a").running(0, 0x3C, 0x40)),
         {"header 0 1 96", "trackbegin", "text 1 1: 61", "any FF 01 1: 61 @0", "report unexpected byte: 0x3c"}},
        {"a data byte after a sysex", inTrack(Track().sysex(0, {0xF7}).running(0, 0x7F)),
         {"header 0 1 96", "trackbegin", "sysex 2: F0 F7", "any F0 00 2: F0 F7 @0",
          "report unexpected byte: 0x7f"}},
        {"a data byte after an escape", inTrack(Track().packetF7(0, {0xF8}).running(0, 0x01)),
         {"header 0 1 96", "trackbegin", "escape 1: F8", "any F7 00 1: F8 @0", "report unexpected byte: 0x01"}},
        {"a system common status", inTrack(Track().raw({0x00, 0xF4})),
         {"header 0 1 96", "trackbegin", "report unexpected byte: 0xf4"}},
        {"a real-time status, in lower-case hex", inTrack(Track().raw({0x00, 0xFA})),
         {"header 0 1 96", "trackbegin", "report unexpected byte: 0xfa"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(readRecorded(c.bytes), 0);
        EXPECT_EQ(recorded(), c.expected);
        EXPECT_NE(Mf_error, 0);
    }
}

// While joining, a held F0 that is followed by a channel event instead of an F7 packet fails the
// read. Only the F0's Mf_anyevent line comes before the report.
TEST_F(ReaderTest, MissingSysexContinuationWhileJoining) {
    Mf_sysexjoin = 1;
    int result = 0;
    const Calls calls = eventCalls(Track().sysex(0, {0x43, 0x12}).noteOn(0, 0, 60, 1), &result);
    EXPECT_NE(result, 0);
    EXPECT_EQ(calls, (Calls{"any F0 00 3: F0 43 12 @0", "report didn't find expected continuation of a sysex"}));
}

TEST_F(ReaderTest, WithoutInputHook) {
    std::vector<std::string> reports;
    // The lambda captures nothing, so it reaches the local vector through this static pointer, set
    // just before the read.
    static std::vector<std::string>* sink;
    sink = &reports;
    Mf_report = [](const char* m) { sink->emplace_back(m); };
    // The fixture's reset leaves Mf_getc unset, so mfread reports and fails without reading.
    EXPECT_NE(mfread(), 0);
    EXPECT_EQ(reports, std::vector<std::string>{"mfread() called without setting Mf_getc"});
    EXPECT_NE(Mf_error, 0);
}

// The header always yields six bytes of fields. A longer claimed length has its extra bytes
// skipped, and a claimed 0 still reads all six. The fields are signed 16-bit, so 0xE728 = 59176
// becomes 59176 - 65536 = -6360.
TEST_F(ReaderTest, HeaderVariants) {
    const Track body = Track().program(0, 0, 1);
    const Calls track = {"trackbegin", "progchange 0 1", "anychannel C0 0 1 0", "any C0 00 1: 01 @0", "trackfinish"};
    struct Case {
        const char* name;
        Bytes bytes;
        const char* header;
    };
    const Case cases[] = {
        {"a header of 8 bytes has its extra bytes skipped",
         SongBuilder().header(1, 1, 480, {0xAA, 0xBB}).track(body).bytes(), "header 1 1 480"},
        {"a header claiming 0 bytes still has its six read",
         SongBuilder().chunk("MThd", {0, 2, 0, 1, 0, 96}, 0).track(body).bytes(), "header 2 1 96"},
        {"fields are signed 16-bit (an SMPTE division)",
         SongBuilder().header(0, 1, 0xE728).track(body).bytes(), "header 0 1 -6360"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readRecorded(c.bytes), 0);
        Calls expected = {c.header};
        expected.insert(expected.end(), track.begin(), track.end());
        EXPECT_EQ(recorded(), expected);
    }
}

// The chunk length is checked only between events, never inside one. In the second case the text
// claims 10 bytes but its chunk holds only 'a' and 'b'. The next 8 bytes are the following chunk's
// "MTrk" tag and its length 4. The 4-byte end-of-track body left over is then read as a tag.
TEST_F(ReaderTest, EventLongerThanItsChunkReadsOn) {
    // The track claims 2 bytes; the note-on takes 4, then the loop ends and the next chunk follows.
    const Bytes song = SongBuilder()
                           .header(1, 2, 96)
                           .track(Track().noteOn(0, 0, 60, 1), 2)
                           .track(Track().program(0, 0, 1))
                           .bytes();
    EXPECT_EQ(readRecorded(song), 0);
    EXPECT_EQ(recorded(), (Calls{"header 1 2 96", "trackbegin", "noteon 0 60 1", "anychannel 90 0 60 1",
                                 "any 90 00 2: 3C 01 @0", "trackfinish", "trackbegin", "progchange 0 1",
                                 "anychannel C0 0 1 0", "any C0 00 1: 01 @0", "trackfinish"}));

    // A text event claiming 10 bytes of a 6-byte chunk swallows the next chunk's tag.
    const Bytes swallowing = SongBuilder()
                                 .header(1, 2, 96)
                                 .track(Track().raw({0, 0xFF, 0x01, 10, 'a', 'b'}))
                                 .track(Track().endOfTrack())
                                 .bytes();
    EXPECT_NE(readRecorded(swallowing), 0);
    const Calls expected = {"header 1 2 96", "trackbegin", "text 1 10: 61 62 4D 54 72 6B 00 00 00 04",
                            "any FF 01 10: 61 62 4D 54 72 6B 00 00 00 04 @0", "trackfinish",
                            "report expecting MTrk"};
    EXPECT_EQ(recorded(), expected);
}

// For these small sizes the capacity is the message size rounded up to a multiple of 128: 129
// gives 256 and 300 gives 3 * 128 = 384. Each case starts from a freshly reset buffer, so the
// rounding is not hidden by an earlier, larger capacity.
TEST_F(ReaderTest, MessageBufferGrowth) {
    struct Case {
        const char* name;
        int32_t size;
        int32_t capacity;
    };
    const Case cases[] = {
        {"one byte", 1, 128},
        {"exactly one step", 128, 128},
        {"one byte over a step", 129, 256},
        {"300 bytes", 300, 384},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetMidifileHooks();  // a fresh buffer
        const Calls calls = eventCalls(Track().meta(0, 0x7F, Bytes(static_cast<size_t>(c.size), 0x55)));
        ASSERT_EQ(calls.size(), 2u);
        // rfind at position 0 checks only the prefix, since the hex tail runs to hundreds of
        // bytes.
        EXPECT_EQ(calls[0].rfind("seqspec " + std::to_string(c.size) + ":", 0), 0u);
        EXPECT_EQ(Mf_msgcap, c.capacity);
    }

    // The buffer keeps its largest size for later reads.
    eventCalls(Track().text(0, 1, "short"));
    EXPECT_EQ(Mf_msgcap, 384);
}

// The pattern, masked to 7 bits, keeps every byte a data byte, so no F7 can end the sysex early.
// Mixing in i / 251 makes a byte out of place show as a mismatch. The sysex length adds the F0 put
// back in front and the closing F7: 1'500'000 + 2.
TEST_F(ReaderTest, MessagesOfMegabytes) {
    // Far beyond 16-bit lengths: every byte arrives, with a 32-bit length.
    struct Case {
        const char* name;
        Track track;
        int32_t length;
    };
    Bytes big(1'500'000);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<unsigned char>((i * 7 + i / 251) & 0x7F);
    Bytes sysexBody = big;
    sysexBody.push_back(0xF7);
    const Case cases[] = {
        {"a text event", Track().meta(0, 0x05, big), 1'500'000},
        {"a sysex dump", Track().sysex(0, sysexBody), 1'500'002},
    };
    // Static, so the capture-free hook lambdas below can reach it.
    static std::vector<Bytes> delivered;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetMidifileHooks();
        delivered.clear();
        Mf_textevent = [](int, int32_t n, const unsigned char* m) { delivered.emplace_back(m, m + n); };
        Mf_sysexmsg = [](int32_t n, const unsigned char* m) { delivered.emplace_back(m, m + n); };
        midibytes::MemorySource source(oneTrackSong(c.track));
        ASSERT_EQ(mfread(), 0);
        ASSERT_EQ(delivered.size(), 1u);
        ASSERT_EQ(static_cast<int32_t>(delivered[0].size()), c.length);
        const Bytes& got = delivered[0];
        // Sysex data comes with its F0 in front, so the comparison with `big` starts one byte
        // later.
        const size_t offset = got[0] == 0xF0 ? 1 : 0;
        EXPECT_TRUE(std::equal(big.begin(), big.end(), got.begin() + static_cast<long>(offset)));
        // Steps of 128, grown by about half at a time once large: no more than half again what was needed.
        EXPECT_EQ(Mf_msgcap % 128, 0);
        EXPECT_GE(Mf_msgcap, c.length);
        EXPECT_LE(Mf_msgcap, c.length + c.length / 2 + 128);
    }
}

// The broken song fails partway through: a delta of 5, a note-on that sets running status, then a
// time signature that claims 4 bytes and supplies 1. The clock, running status and message buffer
// are all mid-use when it fails. The good song read afterwards must give exactly the log of a
// first read.
TEST_F(ReaderTest, NextReadStartsClean) {
    // A read abandoned in the middle of a meta event, then a good song.
    const Bytes broken = SongBuilder()
                             .header(0, 1, 96)
                             .raw({'M', 'T', 'r', 'k', 0, 0, 0, 20, 0x05, 0x90, 60, 1, 0, 0xFF, 0x58, 4, 3})
                             .bytes();
    const Bytes good = oneTrackSong(Track().timeSignature(3, 3, 2).endOfTrack());
    const midibytes::EventLog fresh = midibytes::readEventLog(good);
    ASSERT_EQ(fresh.result, 0);

    const midibytes::EventLog failed = midibytes::readEventLog(broken);
    EXPECT_NE(failed.result, 0);
    EXPECT_EQ(failed.reports, std::vector<std::string>{"premature EOF"});

    EXPECT_EQ(midibytes::readEventLog(good), fresh);

    // And the same through the raw API: Mf_error stays set after a failure until the next read starts.
    installRecorder();
    {
        // Each source lives in its own block, so the first one is destroyed before the second is
        // made.
        midibytes::MemorySource source(broken);
        EXPECT_NE(mfread(), 0);
    }
    EXPECT_NE(Mf_error, 0);
    {
        midibytes::MemorySource source(good);
        EXPECT_EQ(mfread(), 0);
    }
    EXPECT_EQ(Mf_error, 0);
    EXPECT_EQ(recorded().back(), "trackfinish");
}

// mf_fail sets Mf_error and reports only while Mf_error is clear, so "second" is swallowed.
// mf_clear_error lets the next failure be reported again. Outside a read, mf_fail returns to its
// caller, which is why the test carries on.
TEST_F(ReaderTest, FailOutsideAReadReportsOnceAndReturns) {
    static std::vector<std::string> reports;
    reports.clear();
    Mf_report = [](const char* m) { reports.emplace_back(m); };
    mf_fail("first");
    EXPECT_NE(Mf_error, 0);
    mf_fail("second");
    EXPECT_EQ(reports, std::vector<std::string>{"first"});
    mf_clear_error();
    EXPECT_EQ(Mf_error, 0);
    mf_fail("third");
    EXPECT_EQ(reports, (std::vector<std::string>{"first", "third"}));
}

TEST_F(ReaderTest, EmptyInputCallsNoHookAndReadsNoFurther) {
    installRecorder();
    midibytes::MemorySource source({});
    EXPECT_EQ(mfread(), 0);
    EXPECT_TRUE(recorded().empty());
    // After the end of input is seen, the source may be asked at most once more.
    EXPECT_LE(source.callsAfterEnd(), 1u);
}

// A source of a song whose one text event claims 512 MB: the header and event bytes, then 'x' forever.
Bytes hugeTextPrefix() {
    // The track claims 0x7FFFFFFF bytes. The text length 82 80 80 80 00 decodes to 2 * 2^28 = 2^29
    // bytes, so only a failed allocation can stop the read.
    return SongBuilder()
        .header(0, 1, 96)
        .raw({'M', 'T', 'r', 'k', 0x7F, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0x01, 0x82, 0x80, 0x80, 0x80, 0x00})
        .bytes();
}

// Feeds the prefix, then the data byte 'x' with no end. `pos` is static and never rewound; it is
// only called inside readUntilAllocationFails, which runs in the death test's child, where `pos`
// starts at 0.
int endlessTextByte() {
    static const Bytes prefix = hugeTextPrefix();
    static size_t pos = 0;
    return pos < prefix.size() ? prefix[pos++] : 'x';
}

// ---- Reading from memory. Every test above reads through both paths (readRecorded); these look at
// what only the memory read does: it runs over channel events unwatched when no hook wants them.

// A song with a bit of everything the reader's loop meets: running status with one- and two-byte
// deltas, three- and four-byte deltas, every channel message, data bytes above 0x7F, metas and sysex
// between them, and an event that runs on past its chunk's end.
Bytes mixedSong() {
    // The deltas cover one- to four-byte encodings: 10, 200, 20000 (above 16383) and 3'000'000
    // (above 2^21 - 1). 0x90 and 0xC5 go in as data bytes. Sysex, an F7 packet and a tempo sit
    // between channel events. The second track walks the 127/128 and 16383/16384 boundaries. The
    // third track claims 2 bytes of a 4-byte note-on.
    Track first;
    first.text(0, 3, "one").noteOn(0, 0, 60, 100).running(10, 62, 100).running(200, 64, 0);
    first.noteOn(20000, 1, 0x90, 0xC5).running(3'000'000, 60, 1).controller(5, 1, 7, 90).program(0, 1, 9);
    first.running(1, 10).channel(0, 0xD1, 33).running(130, 34).channel(0, 0xE1, 0, 64).channel(0, 0xA1, 60, 20);
    first.sysex(0, {0x43, 0x12, 0xF7}).noteOn(0, 2, 61, 64).packetF7(0, {1, 2}).noteOn(5, 2, 62, 64);
    first.tempo(0, 500000).noteOn(0, 2, 63, 64).endOfTrack(7);
    Track second;
    second.noteOn(0, 3, 40, 1).running(127, 41, 1).running(128, 42, 1).running(16383, 43, 1).running(16384, 44, 1);
    return SongBuilder().header(1, 3, 96).track(first).track(second).track(Track().noteOn(0, 0, 60, 1), 2).bytes();
}

// Records what a reader with few hooks sees: no hook for channel events, so the memory read skips
// them; each call notes the time and the chunk's bytes left.
void installSparseRecorder() {
    // No channel, delta or Mf_anyevent hook is installed, so the memory read may run over channel
    // events in bulk. Every line records Mf_bytesleft and the clock, so that skipping must leave
    // both exactly as the byte-by-byte read would.
    recorded().clear();
    Mf_fileheader = [](int16_t f, int16_t n, int16_t d) { record("header %d %d %d", f, n, d); };
    Mf_trackbegin = [] { record("trackbegin left %d", Mf_bytesleft); };
    Mf_trackfinish = [] { record("trackfinish @%u left %d", mf_get_clicks(), Mf_bytesleft); };
    Mf_textevent = [](int t, int32_t n, const unsigned char*) {
        record("text %d %d @%u left %d", t, n, mf_get_clicks(), Mf_bytesleft);
    };
    Mf_sysexmsg = [](int32_t n, const unsigned char*) { record("sysex %d @%u left %d", n, mf_get_clicks(), Mf_bytesleft); };
    Mf_settempo = [](uint32_t t) { record("tempo %u @%u left %d", t, mf_get_clicks(), Mf_bytesleft); };
    Mf_endoftrack = [] { record("endoftrack @%u left %d", mf_get_clicks(), Mf_bytesleft); };
    Mf_report = [](const char* msg) { record("report %s @%u", msg, mf_get_clicks()); };
}

TEST_F(ReaderTest, MemoryReadOfEveryCutOfASongMatchesTheByteHook) {
    // Every prefix of the song, so that the input ends inside every kind of event: both reads make the
    // same calls, with all hooks and with only a few.
    const Bytes song = mixedSong();
    // The whole song must read cleanly first, so each cut differs from it only in where the input
    // ends.
    ASSERT_EQ(readRecorded(song), 0);
    // Runs through n == size inclusive, so both the empty input and the complete song are among
    // the cuts.
    for (size_t n = 0; n <= song.size(); ++n) {
        SCOPED_TRACE("the first " + std::to_string(n) + " bytes");
        const Bytes cut(song.begin(), song.begin() + static_cast<long>(n));
        readRecorded(cut);  // all hooks: compares the two reads itself

        // installSparseRecorder sets only some hooks, so the reset is needed to clear the channel
        // hooks that readRecorded installed. Otherwise the memory read would not take its skipping
        // path.
        resetMidifileHooks();
        installSparseRecorder();
        const int fromMemory = mfread_memory(cut.data(), cut.size());
        const Calls memoryCalls = recorded();
        installSparseRecorder();
        midibytes::MemorySource source(cut);
        EXPECT_EQ(mfread(), fromMemory);
        EXPECT_EQ(recorded(), memoryCalls);
    }
}

TEST_F(ReaderTest, MemoryReadHearsAHookInstalledDuringTheRead) {
    // The text event's hook starts listening to channel events: the memory read, which was running over
    // them unwatched, delivers every one after it.
    const Bytes song = oneTrackSong(
        Track().noteOn(0, 0, 60, 1).running(10, 61, 1).text(0, 1, "now").noteOn(0, 0, 62, 1).noteOn(300, 1, 63, 1));
    // Cleared by hand, since no recorder is installed here: only the text hook is set at first.
    recorded().clear();
    Mf_textevent = [](int, int32_t, const unsigned char*) {
        Mf_noteon = [](int c, int k, int v) { record("noteon %d %d %d @%u", c, k, v, mf_get_clicks()); };
        Mf_deltatime = [](uint32_t d) { record("delta %u @%u left %d", d, mf_get_clicks(), Mf_bytesleft); };
    };
    ASSERT_EQ(mfread_memory(song.data(), song.size()), 0);
    // The notes before the text go unheard. The next note is at 0+10+0 = 10, since a delta of 0
    // calls no delta hook. "left 3" is the note-on 91 3F 01 still unread after the 300 delta,
    // which brings the clock to 310.
    const Calls expected = {"noteon 0 62 1 @10", "delta 300 @10 left 3", "noteon 1 63 1 @310"};
    EXPECT_EQ(recorded(), expected);
}

TEST_F(ReaderTest, MemoryReadOfNothing) {
    installRecorder();
    // A null pointer with size 0 reads as empty input: result 0 and no hook called.
    EXPECT_EQ(mfread_memory(nullptr, 0), 0);
    EXPECT_TRUE(recorded().empty());
    // Mf_getc plays no part: it is neither needed nor called.
    Mf_getc = [] { return record("getc"), -1; };
    const Bytes song = oneTrackSong(Track().endOfTrack());
    EXPECT_EQ(mfread_memory(song.data(), song.size()), 0);
    EXPECT_EQ(std::count(recorded().begin(), recorded().end(), "getc"), 0);
}

// Runs in a child whose address space is capped a little above what it uses, so that the buffer's growth
// meets a failing allocation after some tens of megabytes. Exits 0 when the read failed as it should.
[[noreturn]] void readUntilAllocationFails() {
    // The first field of /proc/self/statm is the process's current size in pages. Exit codes 3 and
    // 4 mark setup failures, kept apart from 5, the wrong outcome.
    FILE* statm = std::fopen("/proc/self/statm", "r");
    long pages = 0;
    if (statm == nullptr || std::fscanf(statm, "%ld", &pages) != 1)
        std::_Exit(3);
    std::fclose(statm);
    // The cap is the current size plus 64 MiB (64u << 20). For example, 50,000 pages of 4096 bytes
    // give 204,800,000 + 67,108,864 bytes. The 2^29-byte text cannot fit in that headroom.
    const rlim_t cap = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (64u << 20);
    rlimit limit{};
    limit.rlim_cur = cap;
    limit.rlim_max = cap;
    // Lowering both the soft and the hard limit needs no privilege, and nothing in the child could
    // raise them back.
    if (setrlimit(RLIMIT_AS, &limit) != 0)
        std::_Exit(4);
    Mf_getc = &endlessTextByte;
    Mf_report = [](const char* m) { std::fprintf(stderr, "reported: %s\n", m); };
    static bool delivered = false;
    Mf_textevent = [](int, int32_t, const unsigned char*) { delivered = true; };
    const int result = mfread();
    std::fflush(stderr);
    // Exit 0 needs three things: a failed result, Mf_error set, and a text hook that never ran, so
    // no partial message was delivered. _Exit runs no destructors or atexit handlers in the child
    // and flushes no stdio, hence the fflush above.
    std::_Exit(result != 0 && Mf_error != 0 && !delivered ? 0 : 5);
}

TEST_F(ReaderDeathTest, MessageBufferThatCannotGrow) {
#ifdef PALIMAR_ASAN
    GTEST_SKIP() << "the address space cannot be capped under AddressSanitizer";
#endif
    // EXPECT_EXIT runs the function in a child and matches its stderr against the report that the
    // failed growth must produce. The DeathTest suffix makes googletest run this suite before the
    // others.
    EXPECT_EXIT(readUntilAllocationFails(), ::testing::ExitedWithCode(0), "reported: malloc error!");
}

}  // namespace
}  // namespace mftest
