// Fuzz target: the reader with every hook installed, and then without the channel hooks, sysex joining
// off and then on, reading through the byte hook and from memory. Each hook reads every byte it is
// handed, so that a pointer or a length that does not match its bytes shows up under AddressSanitizer,
// and notes what it got. The read must end, report at most one error, and report one exactly when it
// returns nonzero; both ways of reading must make the same hook calls with the same values, and leave
// the same time and count.
#include <initializer_list>
#include <string>
#include <vector>

#include "FuzzTarget.h"
#include "MidiBytes.h"

namespace {

unsigned sink = 0;  // what the hooks read goes here, so that no read is optimised away
std::vector<int64_t> trace;  // every hook call: its values and the time it was made at
int reports = 0;
int tracksBegun = 0, tracksFinished = 0;

void note(std::initializer_list<int64_t> values) {
    trace.push_back(mf_get_clicks());
    trace.insert(trace.end(), values);
    sink += static_cast<unsigned>(values.size());
}

void touch(int32_t len, const unsigned char* msg) {
    FUZZ_CHECK(len >= 0);
    FUZZ_CHECK(msg != nullptr);
    note({len});
    for (int32_t i = 0; i < len; ++i)
        trace.push_back(msg[i]);
}

void channel3(int chan, int a, int b) {
    FUZZ_CHECK(chan >= 0 && chan <= 15);
    FUZZ_CHECK(a >= 0 && a <= 255 && b >= 0 && b <= 255);
    note({chan, a, b});
}
void channel2(int chan, int a) {
    FUZZ_CHECK(chan >= 0 && chan <= 15);
    FUZZ_CHECK(a >= 0 && a <= 255);
    note({chan, a});
}

void installEveryHook() {
    Mf_fileheader = [](int16_t f, int16_t n, int16_t d) { note({1, f, n, d}); };
    Mf_trackbegin = [] {
        ++tracksBegun;
        FUZZ_CHECK(mf_get_clicks() == 0);
        note({2});
    };
    Mf_trackfinish = [] {
        ++tracksFinished;
        note({3});
    };
    Mf_deltatime = [](uint32_t delta) {
        FUZZ_CHECK(delta != 0);
        note({4, delta});
    };
    Mf_noteoff = channel3;
    Mf_noteon = channel3;
    Mf_keypress = channel3;
    Mf_controller = channel3;
    Mf_bend = channel3;
    Mf_progchange = channel2;
    Mf_chanpress = channel2;
    Mf_anychannel = [](int status, int chan, int a, int b) {
        FUZZ_CHECK(status >= 0x80 && status <= 0xE0 && (status & 0x0F) == 0);
        channel3(chan, a, b);
    };
    Mf_sysexmsg = [](int32_t len, const unsigned char* msg) {
        FUZZ_CHECK(len >= 1 && msg[0] == 0xF0);
        touch(len, msg);
    };
    Mf_escape = touch;
    Mf_seqnumber = [](int n) {
        FUZZ_CHECK(n >= 0 && n <= 0xFFFF);
        note({5, n});
    };
    Mf_textevent = [](int type, int32_t len, const unsigned char* msg) {
        FUZZ_CHECK(type >= 1 && type <= 15);
        touch(len, msg);
    };
    Mf_endoftrack = [] { note({6}); };
    Mf_settempo = [](uint32_t t) {
        FUZZ_CHECK(t <= 0xFFFFFF);
        note({7, t});
    };
    Mf_smpteoffset = [](int a, int b, int c, int d, int e) { note({8, a, b, c, d, e}); };
    Mf_timesignature = [](int a, int b, int c, int d) {
        FUZZ_CHECK(a >= -128 && a <= 127 && b >= -128 && b <= 127);
        note({9, a, b, c, d});
    };
    Mf_keysignature = [](int a, int b) { note({10, a, b}); };
    Mf_seqspecmeta = touch;
    Mf_othermeta = [](int type, int32_t len, const unsigned char* msg) {
        FUZZ_CHECK(type >= 0x10 && type <= 0xFF && type != 0x2F && type != 0x51 && type != 0x54 &&
                   type != 0x58 && type != 0x59 && type != 0x7F);
        touch(len, msg);
    };
    Mf_anyevent = [](int status, int metatype, const unsigned char* data, int32_t count) {
        FUZZ_CHECK(status >= 0x80 && status <= 0xFF);
        FUZZ_CHECK(status == 0xFF || metatype == 0);
        if (status < 0xF0)
            FUZZ_CHECK(count == 1 || count == 2);
        note({11, status, metatype});
        touch(count, data);
    };
    Mf_report = [](const char* msg) {
        ++reports;
        FUZZ_CHECK(msg != nullptr && msg[0] != '\0');
        for (const char* c = msg; *c; ++c)
            trace.push_back(*c);
    };
}

// The hook calls of one read, with its result at the end. Without the channel hooks (no delta, channel
// or any-event hook), channel events are only counted and timed, which the memory read does apart.
std::vector<int64_t> readOnce(const midibytes::Bytes& song, int16_t join, bool fromMemory, bool channelHooks) {
    midibytes::resetMidifileHooks();
    installEveryHook();
    if (!channelHooks) {
        Mf_deltatime = nullptr;
        Mf_noteoff = Mf_noteon = Mf_keypress = Mf_controller = Mf_bend = nullptr;
        Mf_progchange = Mf_chanpress = nullptr;
        Mf_anychannel = nullptr;
        Mf_anyevent = nullptr;
    }
    Mf_sysexjoin = join;
    reports = tracksBegun = tracksFinished = 0;
    trace.clear();
    int result;
    if (fromMemory) {
        result = mfread_memory(song.data(), song.size());
    } else {
        midibytes::MemorySource source(song);
        result = mfread();
    }
    // One error at most, and exactly when the read says it failed; a track that was begun is
    // finished unless the read stopped inside it.
    FUZZ_CHECK(reports == (result != 0 ? 1 : 0));
    FUZZ_CHECK((result != 0) == (Mf_error != 0));
    FUZZ_CHECK(tracksFinished == tracksBegun || (result != 0 && tracksFinished == tracksBegun - 1));
    FUZZ_CHECK(Mf_msglen >= 0 && Mf_msglen <= Mf_msgcap);
    trace.push_back(result);
    trace.push_back(Mf_clicks);
    trace.push_back(Mf_bytesleft);
    return trace;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const midibytes::Bytes song(data, data + size);
    for (bool channelHooks : {true, false})
        for (int16_t join : {0, 1})
            FUZZ_CHECK(readOnce(song, join, false, channelHooks) == readOnce(song, join, true, channelHooks));
    midibytes::resetMidifileHooks();
    return 0;
}
