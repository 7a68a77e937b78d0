// What the MIDI file layer's tests share: a fixture that resets the layer around every test, a recorder
// that turns every hook call into one line of text (so a table can list the calls it expects), and the
// table of variable-length quantities that reader and writer must agree on.
#ifndef PALIMAR_TESTS_MIDIFILETEST_H
#define PALIMAR_TESTS_MIDIFILETEST_H

#include "MidiBytes.h"
#include "SongBuilder.h"
#include "midifile.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace mftest {

using Bytes = std::vector<unsigned char>;
using Calls = std::vector<std::string>;
using midibytes::resetMidifileHooks;
using songbuilder::SongBuilder;
using songbuilder::Track;

class MidifileTest : public ::testing::Test {
protected:
    void SetUp() override { resetMidifileHooks(); }
    void TearDown() override { resetMidifileHooks(); }
};

inline std::string hexBytes(const unsigned char* p, int32_t n) {
    std::string s;
    for (int32_t i = 0; i < n; ++i) {
        char b[4];
        std::snprintf(b, sizeof b, " %02X", p[i]);
        s += b;
    }
    return s;
}

inline Calls& recorded() {
    static Calls calls;
    return calls;
}

// A printf-style line; the compiler checks each call's arguments against its format.
[[gnu::format(printf, 1, 2)]] inline void record(const char* fmt, ...) {
    char line[160];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(line, sizeof line, fmt, args);
    va_end(args);
    recorded().emplace_back(line);
}

inline void recordBytes(const char* what, int32_t len, const unsigned char* msg) {
    recorded().push_back(std::string(what) + " " + std::to_string(len) + ":" + hexBytes(msg, len));
}

// Installs a recorder on every reader hook. Lines: "header 1 2 96", "trackbegin", "delta 10 @0" (the time
// mf_get_clicks gives during the call), "noteon 0 60 64", "anychannel 90 0 60 64", "text 1 5: 48 65 ...",
// "any FF 2F 0: @120" (status and meta type in hex, count, data, time), "report premature EOF"...
inline void installRecorder() {
    recorded().clear();
    Mf_fileheader = [](int16_t f, int16_t n, int16_t d) { record("header %d %d %d", f, n, d); };
    Mf_trackbegin = [] { record("trackbegin"); };
    Mf_trackfinish = [] { record("trackfinish"); };
    Mf_deltatime = [](uint32_t d) { record("delta %u @%u", d, mf_get_clicks()); };
    Mf_noteoff = [](int c, int k, int v) { record("noteoff %d %d %d", c, k, v); };
    Mf_noteon = [](int c, int k, int v) { record("noteon %d %d %d", c, k, v); };
    Mf_keypress = [](int c, int k, int p) { record("keypress %d %d %d", c, k, p); };
    Mf_controller = [](int c, int n, int v) { record("controller %d %d %d", c, n, v); };
    Mf_bend = [](int c, int l, int m) { record("bend %d %d %d", c, l, m); };
    Mf_progchange = [](int c, int p) { record("progchange %d %d", c, p); };
    Mf_chanpress = [](int c, int p) { record("chanpress %d %d", c, p); };
    Mf_anychannel = [](int s, int c, int d1, int d2) { record("anychannel %02X %d %d %d", s, c, d1, d2); };
    Mf_sysexmsg = [](int32_t n, const unsigned char* m) { recordBytes("sysex", n, m); };
    Mf_escape = [](int32_t n, const unsigned char* m) { recordBytes("escape", n, m); };
    Mf_seqnumber = [](int n) { record("seqnumber %d", n); };
    Mf_textevent = [](int t, int32_t n, const unsigned char* m) {
        recordBytes(("text " + std::to_string(t)).c_str(), n, m);
    };
    Mf_endoftrack = [] { record("endoftrack"); };
    Mf_settempo = [](uint32_t t) { record("tempo %u", t); };
    Mf_smpteoffset = [](int h, int m, int s, int f, int ff) { record("smpte %d %d %d %d %d", h, m, s, f, ff); };
    Mf_timesignature = [](int nn, int dd, int cc, int bb) { record("timesig %d %d %d %d", nn, dd, cc, bb); };
    Mf_keysignature = [](int sf, int mi) { record("keysig %d %d", sf, mi); };
    Mf_seqspecmeta = [](int32_t n, const unsigned char* m) { recordBytes("seqspec", n, m); };
    Mf_othermeta = [](int t, int32_t n, const unsigned char* m) {
        recordBytes(("othermeta " + std::to_string(t)).c_str(), n, m);
    };
    Mf_anyevent = [](int s, int t, const unsigned char* d, int32_t n) {
        char head[32];
        std::snprintf(head, sizeof head, "any %02X %02X", s, t);
        recordBytes(head, n, d);
        recorded().back() += " @" + std::to_string(mf_get_clicks());
    };
    Mf_report = [](const char* msg) { record("report %s", msg); };
}

// Reads `song` with the recorder installed, once from memory (mfread_memory) and once through the byte
// hook (mfread): the two must make the same calls and give the same result. Returns that result;
// recorded() holds the calls.
inline int readRecorded(const Bytes& song) {
    installRecorder();
    const int fromMemory = mfread_memory(song.data(), song.size());
    const Calls memoryCalls = recorded();
    const uint32_t memoryClicks = Mf_clicks;
    const int32_t memoryLeft = Mf_bytesleft;
    installRecorder();
    midibytes::MemorySource source(song);
    const int result = mfread();
    EXPECT_EQ(memoryCalls, recorded()) << "mfread_memory and mfread differ";
    EXPECT_EQ(fromMemory, result);
    EXPECT_EQ(memoryClicks, Mf_clicks);
    EXPECT_EQ(memoryLeft, Mf_bytesleft);
    return result;
}

// The event lines of a one-track song with this body: the header and track lines are left out.
inline Calls eventCalls(const Track& t, int* result = nullptr) {
    const int r = readRecorded(SongBuilder().header(0, 1, 96).track(t).bytes());
    if (result != nullptr)
        *result = r;
    Calls out;
    for (const std::string& line : recorded())
        if (line.rfind("header", 0) != 0 && line != "trackbegin" && line != "trackfinish")
            out.push_back(line);
    return out;
}

struct VarlenCase {
    const char* name;
    uint32_t value;
    Bytes bytes;
};

inline const std::vector<VarlenCase>& varlenCases() {
    static const std::vector<VarlenCase> cases = {
        {"zero", 0, {0x00}},
        {"largest one byte", 127, {0x7F}},
        {"smallest two bytes", 128, {0x81, 0x00}},
        {"largest two bytes", 16383, {0xFF, 0x7F}},
        {"smallest three bytes", 16384, {0x81, 0x80, 0x00}},
        {"a tempo-sized value", 0x0F4240, {0xBD, 0x84, 0x40}},
        {"largest four bytes", (1u << 28) - 1, {0xFF, 0xFF, 0xFF, 0x7F}},
        {"smallest five bytes", 1u << 28, {0x81, 0x80, 0x80, 0x80, 0x00}},
        {"largest 32-bit value", 0xFFFFFFFFu, {0x8F, 0xFF, 0xFF, 0xFF, 0x7F}},
    };
    return cases;
}

}  // namespace mftest

#endif
