// The writer: exact bytes out, running status, track lengths, and how it stops when writing fails.
#include "MidifileTest.h"

#include <unistd.h>

#include <functional>

namespace mftest {
namespace {

using midibytes::ByteSink;

// Fixture for the writer tests: each test starts from the base fixture's state, and any message
// the writer reports through Mf_report is collected in order so a test can check both the text and
// the count.
class WriterTest : public MidifileTest {
protected:
    void SetUp() override {
        MidifileTest::SetUp();
        reports.clear();
        // The lambda captures nothing; it reaches reports only because that vector is a static
        // member.
        Mf_report = [](const char* m) { reports.emplace_back(m); };
    }
    // Static so that the capture-less hook lambdas can append to it, and cleared in SetUp so one
    // test's messages never show up in the next.
    static inline std::vector<std::string> reports;
};

const unsigned char noteC[] = {0x3C, 0x40};
const unsigned char noteD[] = {0x3E, 0x40};
const unsigned char hello[] = {'H', 'e', 'l', 'l', 'o'};
// A complete system-exclusive message, F0 first and F7 last; the tests send it whole to
// mf_put_sysex and, without its F0, to mf_put_escape.
const unsigned char sysexMsg[] = {0xF0, 0x43, 0x12, 0xF7};

// Joins byte vectors in the order given, so an expected file can be written as header chunk, track
// chunks, then any trailing bytes.
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST_F(WriterTest, VariableLengthQuantities) {
    for (const VarlenCase& c : varlenCases()) {
        SCOPED_TRACE(c.name);
        // Constructing the sink is enough for the writer's output to reach it; no call below names
        // it.
        ByteSink sink;
        mf_put_varlen(c.value);
        EXPECT_EQ(sink.bytes(), c.bytes);
        EXPECT_EQ(Mf_bytecount, c.bytes.size());
        // Zeroed so the next case's count holds only its own bytes.
        Mf_bytecount = 0;
    }
}

TEST_F(WriterTest, NumbersAndHeader) {
    struct Case {
        const char* name;
        std::function<void()> write;
        Bytes expected;
    };
    // -2 as a word comes out as FF FE, its 16-bit two's complement. In the SMPTE header, -6360 is
    // 0xE728: the high byte 0xE7 is -25 read as a signed byte, and the low byte 0x28 is 40, since
    // -25 * 256 + 40 = -6360.
    const Case cases[] = {
        {"a byte: the low 8 bits", [] { mf_put_byte(0x1A5); }, {0xA5}},
        {"a word, high byte first", [] { mf_put_word(0x1234); }, {0x12, 0x34}},
        {"a negative word", [] { mf_put_word(-2); }, {0xFF, 0xFE}},
        {"a dword, most significant first", [] { mf_put_dword(0x0A0B0C0D); }, {0x0A, 0x0B, 0x0C, 0x0D}},
        {"header (1, 2, 96)", [] { mf_put_header(1, 2, 96); },
         {0x4D, 0x54, 0x68, 0x64, 0, 0, 0, 6, 0x00, 0x01, 0x00, 0x02, 0x00, 0x60}},
        {"header with an SMPTE division", [] { mf_put_header(0, 1, -6360); },
         {0x4D, 0x54, 0x68, 0x64, 0, 0, 0, 6, 0x00, 0x00, 0x00, 0x01, 0xE7, 0x28}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ByteSink sink;
        c.write();
        EXPECT_EQ(sink.bytes(), c.expected);
    }
    // Checked after every case has run, so no number or header write sends anything to Mf_report.
    EXPECT_TRUE(reports.empty());
}

TEST_F(WriterTest, TrackLengthIsFilledInBySeekingBack) {
    ByteSink sink;
    mf_put_header(1, 2, 96);
    mf_open_track(sink.stream(), 0);
    // The first track header begins right after the 14-byte file header.
    EXPECT_EQ(Mf_trackheaderpos, 14);
    EXPECT_EQ(mf_put_midi(0, 0x90, 0, noteC, 2), 2);
    // Closing appends the end-of-track event (the given delta, then FF 2F 00) and patches the zero
    // length left at Mf_trackheaderpos.
    mf_close_track(0, sink.stream());
    mf_open_track(sink.stream(), 0);
    // 30 = 14 header bytes + 8 for MTrk and its length + an 8-byte body (a 4-byte note plus a
    // 4-byte end of track).
    EXPECT_EQ(Mf_trackheaderpos, 30);
    EXPECT_EQ(mf_put_meta(0, 0x05, hello, 5), 5);
    // The delta 96 fits in one varlen byte, 0x60, so the body is 9 meta bytes + 1 + 3 = 13.
    mf_close_track(96, sink.stream());
    mf_put_byte(0x77);  // writing goes on at the end, not over the length

    const Bytes expected = cat({
        {0x4D, 0x54, 0x68, 0x64, 0, 0, 0, 6, 0, 1, 0, 2, 0, 96},
        {'M', 'T', 'r', 'k', 0, 0, 0, 8, 0x00, 0x90, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00},
        {'M', 'T', 'r', 'k', 0, 0, 0, 13, 0x00, 0xFF, 0x05, 0x05, 'H', 'e', 'l', 'l', 'o', 0x60, 0xFF, 0x2F, 0x00},
        {0x77},
    });
    EXPECT_EQ(sink.bytes(), expected);
    EXPECT_TRUE(reports.empty());
}

TEST_F(WriterTest, Events) {
    struct Case {
        const char* name;
        std::function<int32_t()> write;
        int32_t result;
        Bytes expected;
    };
    // The return value is the count of data bytes written. mf_put_midi writes only as many bytes
    // of its data as it is given, so the program change sends just 0x3C. The delta 200 = 1 * 128 +
    // 72 becomes 0x81 0x48. The sysex length 3 leaves out the F0, while the F7 packet counts all
    // three of its bytes.
    const Case cases[] = {
        {"note-on", [] { return mf_put_midi(0, 0x90, 0, noteC, 2); }, 2, {0x00, 0x90, 0x3C, 0x40}},
        {"program change with a long delta", [] { return mf_put_midi(200, 0xC5, 5, noteC, 1); }, 1,
         {0x81, 0x48, 0xC5, 0x3C}},
        {"meta event Hello", [] { return mf_put_meta(0, 0x05, hello, 5); }, 5,
         {0x00, 0xFF, 0x05, 0x05, 'H', 'e', 'l', 'l', 'o'}},
        {"empty meta event", [] { return mf_put_meta(3, 0x01, hello, 0); }, 0, {0x03, 0xFF, 0x01, 0x00}},
        {"sysex: the length leaves out the F0", [] { return mf_put_sysex(0, sysexMsg, 4); }, 4,
         {0x00, 0xF0, 0x03, 0x43, 0x12, 0xF7}},
        {"F7 packet: every byte counted", [] { return mf_put_escape(5, sysexMsg + 1, 3); }, 3,
         {0x05, 0xF7, 0x03, 0x43, 0x12, 0xF7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ByteSink sink;
        EXPECT_EQ(c.write(), c.result);
        EXPECT_EQ(sink.bytes(), c.expected);
    }
}

TEST_F(WriterTest, RunningStatus) {
    struct Case {
        const char* name;
        bool useRunning;
        std::function<void(FILE*)> write;
        Bytes body;  // the first track's body, end of track included
    };
    const auto twoNotes = [](FILE*) {
        mf_put_midi(0, 0x90, 0, noteC, 2);
        mf_put_midi(0, 0x90, 0, noteD, 2);
    };
    // With the status left at 0x90 and running status on, the second note drops its 0x90. A data
    // byte of 0x80 or more would be read as a status, so such an event keeps its status byte while
    // leaving the running status unchanged: that is why the next note after C5 00 drops 0x90
    // again, and why both C0 80 events are written whole.
    const Case cases[] = {
        {"status written once", true, twoNotes, {0, 0x90, 0x3C, 0x40, 0, 0x3E, 0x40, 0, 0xFF, 0x2F, 0}},
        {"off: every event carries its status", false, twoNotes,
         {0, 0x90, 0x3C, 0x40, 0, 0x90, 0x3E, 0x40, 0, 0xFF, 0x2F, 0}},
        {"another channel is another status", true,
         [](FILE*) {
             mf_put_midi(0, 0x90, 0, noteC, 2);
             mf_put_midi(0, 0x91, 1, noteD, 2);
         },
         {0, 0x90, 0x3C, 0x40, 0, 0x91, 0x3E, 0x40, 0, 0xFF, 0x2F, 0}},
        {"a meta event ends running status", true,
         [](FILE*) {
             mf_put_midi(0, 0x90, 0, noteC, 2);
             mf_put_meta(0, 0x05, hello, 1);
             mf_put_midi(0, 0x90, 0, noteD, 2);
         },
         {0, 0x90, 0x3C, 0x40, 0, 0xFF, 0x05, 0x01, 'H', 0, 0x90, 0x3E, 0x40, 0, 0xFF, 0x2F, 0}},
        {"a sysex ends running status", true,
         [](FILE*) {
             mf_put_midi(0, 0x90, 0, noteC, 2);
             mf_put_sysex(0, sysexMsg, 4);
             mf_put_midi(0, 0x90, 0, noteD, 2);
         },
         {0, 0x90, 0x3C, 0x40, 0, 0xF0, 0x03, 0x43, 0x12, 0xF7, 0, 0x90, 0x3E, 0x40, 0, 0xFF, 0x2F, 0}},
        {"a first data byte of 0x80 or more keeps the status", true,
         [](FILE*) {
             const unsigned char high[] = {0xC5, 0x00};
             const unsigned char prog[] = {0x80};
             mf_put_midi(0, 0x90, 0, noteC, 2);
             mf_put_midi(0, 0x90, 0, high, 2);
             mf_put_midi(0, 0x90, 0, noteD, 2);
             mf_put_midi(0, 0xC0, 0, prog, 1);
             mf_put_midi(0, 0xC0, 0, prog, 1);
         },
         {0, 0x90, 0x3C, 0x40, 0, 0x90, 0xC5, 0x00, 0, 0x3E, 0x40, 0, 0xC0, 0x80, 0, 0xC0, 0x80, 0, 0xFF, 0x2F, 0}},
        {"a new track starts without status", true,
         [](FILE* out) {
             mf_put_midi(0, 0x90, 0, noteC, 2);  // in a track of its own, closed and followed by ours
             mf_close_track(0, out);
             mf_open_track(out, 0);
             mf_put_midi(0, 0x90, 0, noteD, 2);
         },
         {0, 0x90, 0x3E, 0x40, 0, 0xFF, 0x2F, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ByteSink sink;
        // Each case opens a track after this, so if the leftover status survived, the first note
        // would lose its 0x90 and the body would not match.
        Mf_laststatus = 0x90;  // left over from an earlier file: opening a track must forget it
        // The conditional is used only for its side effect; the next line checks that the flag
        // took.
        c.useRunning ? mf_userunning_on() : mf_userunning_off();
        EXPECT_EQ(Mf_userunning, c.useRunning ? 1 : 0);
        mf_open_track(sink.stream(), 0);
        c.write(sink.stream());
        mf_close_track(0, sink.stream());
        const Bytes all = sink.bytes();
        // The case's body wrapped as an MTrk chunk. Only the tail of the output is compared,
        // because the new-track case writes a whole track before the one that is checked.
        const Bytes expected = SongBuilder().chunk("MTrk", c.body).bytes();
        // The file's last chunk is the case's track.
        ASSERT_GE(all.size(), expected.size());
        EXPECT_EQ(Bytes(all.end() - static_cast<long>(expected.size()), all.end()), expected);
        // Closing the track leaves no running status behind.
        EXPECT_EQ(Mf_laststatus, 0);
    }
}

TEST_F(WriterTest, ChannelAboveFifteenIsWarnedAboutAndWritten) {
    struct Case {
        const char* name;
        int chan;
        bool warned;
    };
    // The warning goes to stderr, not through Mf_report. The status byte 0x9F is written as given
    // whatever chan is, so the bytes are the same in all three cases.
    const Case cases[] = {{"channel 15", 15, false}, {"channel 16", 16, true}, {"channel -1 is 255", -1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ByteSink sink;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(mf_put_midi(0, 0x9F, c.chan, noteC, 2), 2);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.rfind("error: MIDI channel greater than 16\n", 0) == 0, c.warned) << err;
        EXPECT_EQ(err.empty(), !c.warned) << err;
        EXPECT_EQ(sink.bytes(), (Bytes{0x00, 0x9F, 0x3C, 0x40}));
    }
    EXPECT_TRUE(reports.empty());
}

// No sink exists here, so there is no Mf_putc. The first write reports once and sets Mf_error; the
// meta event and the header after it fail or do nothing without a second report, and no byte is
// counted.
TEST_F(WriterTest, WithoutOutputHook) {
    EXPECT_EQ(mf_put_byte(0x41), -1);
    EXPECT_NE(Mf_error, 0);
    EXPECT_EQ(mf_put_meta(0, 1, hello, 5), -1);
    mf_put_header(0, 1, 96);
    EXPECT_EQ(reports, std::vector<std::string>{"Mf_putc undefined"});
    EXPECT_EQ(Mf_bytecount, 0u);
}

TEST_F(WriterTest, SinkReturningAnotherByteStopsTheMessage) {
    static Bytes out;
    out.clear();
    // A sink answering with a byte other than the one it was given counts as a failed write. The
    // first 'l' gets 'L' back, so the meta event stops after it and returns -1, and nothing is
    // reported.
    Mf_putc = [](int c) {
        out.push_back(static_cast<unsigned char>(c));
        return c == 'l' ? 'L' : c;
    };
    EXPECT_EQ(mf_put_meta(0, 0x05, hello, 5), -1);
    EXPECT_EQ(out, (Bytes{0x00, 0xFF, 0x05, 0x05, 'H', 'e', 'l'}));
    EXPECT_TRUE(reports.empty());
}

// A whole file written outside any read, the way a caller would: header, two tracks of assorted events.
void writeSong(FILE* out) {
    mf_userunning_on();
    mf_put_header(1, 2, 96);
    mf_open_track(out, 0);
    mf_put_meta(0, 0x03, hello, 5);
    mf_put_midi(0, 0x90, 0, noteC, 2);
    mf_put_midi(10, 0x90, 0, noteD, 2);
    mf_put_sysex(5, sysexMsg, 4);
    mf_close_track(0, out);
    mf_open_track(out, 0);
    mf_put_midi(300, 0xC1, 1, noteC, 1);
    mf_close_track(20, out);
}

// The same writing, through Mf_putc and then into memory, gives the same bytes and the same counts; in
// memory, Mf_putc is never called.
TEST_F(WriterTest, MemoryOutputWritesWhatTheHookWrites) {
    struct Case {
        const char* name;
        std::function<void(FILE*)> write;
    };
    const auto allVarlens = [](FILE*) {
        for (const VarlenCase& c : varlenCases())
            mf_put_varlen(c.value);
    };
    const auto runningStatus = [](FILE* out) {
        const unsigned char high[] = {0xC5, 0x00};
        mf_userunning_on();
        mf_open_track(out, 0);
        mf_put_midi(0, 0x90, 0, noteC, 2);
        mf_put_midi(127, 0x90, 0, noteD, 2);
        mf_put_midi(128, 0x90, 0, high, 2);    // keeps its status
        mf_put_midi(16383, 0x91, 1, noteC, 2);  // the longest delta of the short form
        mf_put_midi(16384, 0x91, 1, noteD, 2);  // and the shortest beyond it
        mf_put_meta(0, 0x05, hello, 5);
        mf_put_midi(0, 0x91, 1, noteC, 2);
        mf_put_midi(0, 0xD1, 1, noteC, 1);
        mf_put_midi(0, 0xD1, 1, noteD, 1);
        mf_close_track(7, out);
        mf_open_track(out, 0);
        mf_put_midi(0, 0xD1, 1, noteC, 1);  // a new track starts without status
        mf_close_track(0, out);
    };
    const Case cases[] = {
        {"numbers and header",
         [](FILE*) {
             mf_put_byte(0x1A5);
             mf_put_word(-2);
             mf_put_dword(0x0A0B0C0D);
             mf_put_header(0, 1, -6360);
         }},
        {"every variable-length quantity", allVarlens},
        {"a song of two tracks", [](FILE* out) { writeSong(out); }},
        {"running status, deltas of every length", runningStatus},
        {"without running status",
         [&](FILE* out) {
             runningStatus(out);
             mf_userunning_off();
             mf_open_track(out, 0);
             mf_put_midi(0, 0x90, 0, noteC, 2);
             mf_put_midi(0, 0x90, 0, noteD, 2);
             mf_close_track(0, out);
         }},
        {"an empty meta event, a packet, a long message",
         [](FILE* out) {
             // 70000 is above 65535 and needs three varlen bytes (0x84 0xA2 0x70), so the meta
             // length goes past the short forms.
             const Bytes big(70000, 0x41);
             mf_open_track(out, 0);
             mf_put_meta(3, 0x01, hello, 0);
             mf_put_escape(5, sysexMsg + 1, 3);
             mf_put_meta(0, 0x7F, big.data(), static_cast<int32_t>(big.size()));
             mf_close_track(0, out);
         }},
        {"a channel above 15",
         [](FILE*) {
             ::testing::internal::CaptureStderr();
             mf_put_midi(0, 0x9F, 16, noteC, 2);
             ::testing::internal::GetCapturedStderr();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetMidifileHooks();
        Mf_report = [](const char* m) { reports.emplace_back(m); };
        Bytes throughHook;
        uint32_t hookCount = 0;
        {
            ByteSink sink;
            c.write(sink.stream());
            throughHook = sink.bytes();
            // Read inside the block, while the sink is still alive, so it holds the count from the
            // hook path alone.
            hookCount = Mf_bytecount;
        }
        resetMidifileHooks();
        Mf_report = [](const char* m) { reports.emplace_back(m); };
        // This sink stays installed during the memory write and must see no call, which shows the
        // memory block bypasses Mf_putc.
        ByteSink unused;
        mf_memory_output_on();
        // A null stream is enough, because opening and closing tracks in memory both work inside
        // the block.
        c.write(nullptr);
        EXPECT_EQ(Bytes(Mf_outbuf, Mf_outbuf + Mf_outlen), throughHook);
        EXPECT_EQ(Mf_bytecount, hookCount);
        EXPECT_EQ(unused.calls(), 0);
        EXPECT_TRUE(reports.empty());
        EXPECT_EQ(Mf_error, 0);
    }
}

TEST_F(WriterTest, MemoryOutputOnAndOff) {
    mf_memory_output_on();
    mf_put_word(0x4142);  // no Mf_putc needed
    EXPECT_EQ(Bytes(Mf_outbuf, Mf_outbuf + Mf_outlen), (Bytes{0x41, 0x42}));
    // Turning memory output on again while it is on throws away what the block held.
    mf_memory_output_on();  // starts an empty block
    EXPECT_EQ(Mf_outlen, 0u);
    mf_put_byte(0x43);

    // Off, writing goes to Mf_putc again and the block keeps its bytes.
    mf_memory_output_off();
    {
        ByteSink sink;
        mf_put_byte(0x44);
        EXPECT_EQ(sink.bytes(), Bytes{0x44});
    }
    // The 0x43 written before the switch is still in the block.
    EXPECT_EQ(Bytes(Mf_outbuf, Mf_outbuf + Mf_outlen), Bytes{0x43});

    // Clearing the hooks turns it off too.
    mf_memory_output_on();
    mf_clear_hooks();
    // Set again after mf_clear_hooks so that the missing-Mf_putc message lands in reports.
    Mf_report = [](const char* m) { reports.emplace_back(m); };
    EXPECT_EQ(mf_put_byte(0x45), -1);
    EXPECT_EQ(reports, std::vector<std::string>{"Mf_putc undefined"});
}

TEST_F(WriterTest, MemoryOutputClosingATrackItDidNotOpen) {
    ByteSink sink;
    mf_open_track(sink.stream(), 0);  // opened in the file, at its start...
    mf_memory_output_on();            // ...closed in a block that has not the room for its length
    // The track header was written to the file at position 0, but the block holds only the four
    // end-of-track bytes, so the length cannot be patched. The file keeps its zero length, and one
    // report is made.
    mf_close_track(0, nullptr);
    EXPECT_EQ(reports, std::vector<std::string>{"error seeking during final stage of write"});
    EXPECT_EQ(Bytes(Mf_outbuf, Mf_outbuf + Mf_outlen), (Bytes{0, 0xFF, 0x2F, 0}));
    EXPECT_EQ(sink.bytes(), (Bytes{'M', 'T', 'r', 'k', 0, 0, 0, 0}));
}

TEST_F(WriterTest, FailingSinkStopsEverythingAfterTheFirstError) {
    Bytes full;  // every byte in the order written, the two length patches included
    {
        ByteSink sink;
        writeSong(sink.stream());
        full = sink.sent();
        ASSERT_TRUE(reports.empty());
    }
    // 64 bytes of file, plus 8 sent for each of the two tracks' length patches.
    ASSERT_EQ(full.size(), 64u + 2 * 8);
    for (long n = 0; n < static_cast<long>(full.size()); ++n) {
        SCOPED_TRACE("fails after " + std::to_string(n) + " bytes");
        resetMidifileHooks();
        reports.clear();
        Mf_report = [](const char* m) { reports.emplace_back(m); };
        ByteSink sink;
        // The first n bytes go through and the next one fails, so every position in the song, the
        // patches included, gets its turn to fail.
        sink.failAfter(n);
        writeSong(sink.stream());
        EXPECT_EQ(reports, std::vector<std::string>{"error writing"});
        EXPECT_NE(Mf_error, 0);
        EXPECT_EQ(sink.calls(), n + 1);  // the failed byte was the last one tried
        EXPECT_EQ(sink.sent(), Bytes(full.begin(), full.begin() + n));
        // Once Mf_error is set, later writes return -1 without calling the sink, so the call count
        // below stays at n + 1.
        EXPECT_EQ(mf_put_midi(0, 0x90, 0, noteC, 2), -1);
        EXPECT_EQ(mf_put_sysex(0, sysexMsg, 4), -1);
        EXPECT_EQ(sink.calls(), n + 1);
    }
}

TEST_F(WriterTest, TrackInAStreamThatCannotSeek) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    FILE* pipeOut = fdopen(fds[1], "w");
    ASSERT_NE(pipeOut, nullptr);
    // fdopen on a pipe gives a FILE* whose position cannot be set, so patching the track length
    // fails.
    ByteSink sink;  // the bytes go to the sink; the pipe stands for a stream without positions
    mf_open_track(pipeOut, 0);
    mf_put_midi(0, 0x90, 0, noteC, 2);
    mf_close_track(0, pipeOut);
    EXPECT_EQ(reports, std::vector<std::string>{"error seeking during final stage of write"});
    EXPECT_EQ(sink.bytes(), (Bytes{'M', 'T', 'r', 'k', 0, 0, 0, 0, 0, 0x90, 0x3C, 0x40, 0, 0xFF, 0x2F, 0}));
    EXPECT_EQ(mf_put_meta(0, 1, hello, 5), -1);
    mf_close_track(0, pipeOut);
    // 16 = 8 header bytes + 4 for the note + 4 for the end of track; the failed meta event and the
    // second close send nothing.
    EXPECT_EQ(sink.calls(), 16);
    EXPECT_EQ(reports.size(), 1u);
    // Both ends of the pipe are closed: the write end through its FILE*, the read end directly.
    std::fclose(pipeOut);
    close(fds[0]);
}

TEST_F(WriterTest, ClearedErrorLetsWritingResume) {
    ByteSink sink;
    // Only one byte gets through, so mf_put_word sends 0x41 and fails on 0x42.
    sink.failAfter(1);
    mf_put_word(0x4142);
    EXPECT_NE(Mf_error, 0);
    // After this the sink accepts bytes again, as the 0x43 below shows.
    sink.failAfter(-1);
    mf_clear_error();
    mf_put_byte(0x43);
    // The failed 0x42 is not retried: once the error is cleared, writing goes on from the next
    // call.
    EXPECT_EQ(sink.bytes(), (Bytes{0x41, 0x43}));
    EXPECT_EQ(reports, std::vector<std::string>{"error writing"});
}

}  // namespace
}  // namespace mftest
