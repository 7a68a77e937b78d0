// Reader and writer together, the way saving uses them: the writer runs inside the reader's hooks.
#include "MidifileTest.h"

namespace mftest {
namespace {

using midibytes::ByteSink;
using midibytes::EventLog;
using midibytes::MemorySource;
using midibytes::readEventLog;

// Writes every event the reader delivers back out through the writer, deltas measured from the last event
// written. The source's end of track closes the output track.
struct Copier {
    static inline FILE* out = nullptr;
    static inline uint32_t lastWritten = 0;
    static inline int tracksFinished = 0;
    static inline std::vector<std::string> reports;

    static void install(FILE* stream) {
        out = stream;
        tracksFinished = 0;
        reports.clear();
        Mf_fileheader = [](int16_t f, int16_t n, int16_t d) { mf_put_header(f, n, d); };
        Mf_trackbegin = [] {
            lastWritten = 0;
            mf_open_track(out, 0);
        };
        Mf_trackfinish = [] { ++tracksFinished; };
        Mf_anyevent = &event;
        Mf_report = [](const char* m) { reports.emplace_back(m); };
    }

    static void event(int status, int type, const unsigned char* data, int32_t count) {
        const uint32_t delta = mf_get_clicks() - lastWritten;
        lastWritten = mf_get_clicks();
        switch (status) {
        case 0xFF:
            if (type == 0x2F)
                mf_close_track(delta, out);
            else
                mf_put_meta(delta, type, data, count);
            break;
        case 0xF0:
            mf_put_sysex(delta, data, count);
            break;
        case 0xF7:
            mf_put_escape(delta, data, count);
            break;
        default:
            mf_put_midi(delta, status, status & 0x0F, data, count);
            break;
        }
    }
};

class CopyTest : public MidifileTest {
protected:
    // Every kind of event, every channel event with its status byte, each track ending with its end of track.
    static Bytes source() {
        return SongBuilder()
            .header(1, 2, 96)
            .track(Track()
                       .text(0, 0x03, "Melody")
                       .tempo(0, 500000)
                       .timeSignature(0, 3, 2)
                       .noteOn(0, 0, 60, 100)
                       .noteOn(0, 0, 64, 100)
                       .controller(48, 0, 7, 90)
                       .program(0, 0, 19)
                       .sysex(10, {0x7E, 0x7F, 0x09, 0x01, 0xF7})
                       .packetF7(0, {0xF8})
                       .channel(200, 0xE0, 0x00, 0x40)
                       .text(0, 0x05, "la")
                       .noteOff(0, 0, 60, 0)
                       .noteOff(0, 0, 64, 0)
                       .endOfTrack(10))
            .track(Track()
                       .meta(0, 0x00, {0x00, 0x07})
                       .meta(0, 0x54, {1, 2, 3, 4, 5})
                       .meta(0, 0x59, {0xFE, 0x00})
                       .meta(0, 0x7F, {0x00, 0x00, 0x41})
                       .meta(0, 0x21, {0x01})
                       .noteOn(20000, 9, 36, 127)
                       .channel(0, 0xA9, 36, 50)
                       .channel(0, 0xD9, 40)
                       .noteOn(5, 9, 36, 0)
                       .endOfTrack())
            .bytes();
    }

    // Copies `song` into the sink; returns mfread's result.
    static int copy(const Bytes& song, ByteSink& sink) {
        Copier::install(sink.stream());
        MemorySource in(song);
        return mfread();
    }
};

TEST_F(CopyTest, WithoutRunningStatusTheCopyIsByteForByte) {
    ByteSink sink;
    EXPECT_EQ(copy(source(), sink), 0);
    EXPECT_TRUE(Copier::reports.empty());
    EXPECT_EQ(sink.bytes(), source());
}

TEST_F(CopyTest, WithRunningStatusTheCopyIsShorterAndReadsTheSame) {
    ByteSink sink;
    mf_userunning_on();
    EXPECT_EQ(copy(source(), sink), 0);
    const Bytes copied = sink.bytes();
    // Two status bytes go: those of the second note-on and the second note-off of the first track.
    EXPECT_EQ(copied.size(), source().size() - 2);
    const EventLog original = readEventLog(source());
    ASSERT_EQ(original.result, 0);
    EXPECT_EQ(readEventLog(copied), original);
}

TEST_F(CopyTest, DataBytesWithBitSevenReadBackAsTheSameEvents) {
    // Some old programs wrote data bytes of 0x80 and above; the reader takes them by count. A copy must
    // keep their status byte, or the next reader takes the data byte for a status (90 C5 00 would come
    // back as a program change C5 00).
    const Bytes song = SongBuilder()
                           .header(0, 1, 96)
                           .track(Track()
                                      .noteOn(0, 0, 0x32, 0x5A)
                                      .channel(96, 0x90, 0xC5, 0x00)
                                      .channel(0, 0x90, 0x32, 0x80)
                                      .running(0, 0x33, 0x10)
                                      .program(0, 1, 0xFF)
                                      .channel(0, 0xC1, 0x90)
                                      .running(0, 0x05)
                                      .endOfTrack())
                           .bytes();
    const EventLog original = readEventLog(song);
    ASSERT_EQ(original.result, 0);
    ASSERT_EQ(original.events.size(), 8u);
    for (bool running : {true, false}) {
        SCOPED_TRACE(running ? "running status on" : "running status off");
        resetMidifileHooks();
        running ? mf_userunning_on() : mf_userunning_off();
        ByteSink sink;
        ASSERT_EQ(copy(song, sink), 0);
        EXPECT_EQ(readEventLog(sink.bytes()), original);
    }
}

TEST_F(CopyTest, WriteFailureInsideTheReadAbandonsIt) {
    Bytes full;  // every byte in the order written, length patches included
    {
        ByteSink sink;
        ASSERT_EQ(copy(source(), sink), 0);
        full = sink.sent();
    }
    for (long n = 0; n < static_cast<long>(full.size()); ++n) {
        SCOPED_TRACE("fails after " + std::to_string(n) + " bytes");
        resetMidifileHooks();
        {
            ByteSink sink;
            sink.failAfter(n);
            EXPECT_NE(copy(source(), sink), 0);
            EXPECT_EQ(Copier::reports, std::vector<std::string>{"error writing"});
            EXPECT_EQ(sink.calls(), n + 1);
            EXPECT_EQ(sink.sent(), Bytes(full.begin(), full.begin() + n));
            // The read stopped at the failure: the last track never finished.
            EXPECT_LT(Copier::tracksFinished, 2);
            // And the writer stays quiet until the next read.
            mf_close_track(0, sink.stream());
            EXPECT_EQ(sink.calls(), n + 1);
        }
        // The next read starts clean.
        ByteSink sink;
        EXPECT_EQ(copy(source(), sink), 0);
        EXPECT_TRUE(Copier::reports.empty());
        EXPECT_EQ(sink.sent(), full);
        EXPECT_EQ(sink.bytes(), source());
    }
}

TEST_F(CopyTest, ReadFailureWhileCopying) {
    // A song cut short: the copy so far stays, one report, nonzero result.
    Bytes cut = source();
    cut.resize(cut.size() - 3);
    ByteSink sink;
    EXPECT_NE(copy(cut, sink), 0);
    EXPECT_EQ(Copier::reports, std::vector<std::string>{"premature EOF"});
    EXPECT_EQ(Copier::tracksFinished, 1);
}

}  // namespace
}  // namespace mftest
