// Standard MIDI File writer. Its bytes go either to Mf_putc, one call per byte and nothing buffered, or,
// with memory output on, to a block of the writer's own, where a closing track fills in its length in
// place. Once an error has been reported (Mf_error set) every operation returns at once, so nothing after
// it reaches the file.
#include "midifile.h"

#include <cassert>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int (*Mf_putc)(int) = nullptr;
uint32_t Mf_bytecount = 0;
unsigned char Mf_laststatus = 0;
long Mf_trackheaderpos = 0;
int16_t Mf_userunning = 0;
int16_t Mf_tomemory = 0;
unsigned char* Mf_outbuf = nullptr;
size_t Mf_outlen = 0;
size_t Mf_outcap = 0;

namespace {

constexpr uint32_t tagMThd = 0x4D546864;  // "MThd"
constexpr uint32_t tagMTrk = 0x4D54726B;  // "MTrk"

constexpr size_t outFirstCap = 4096;

// The memory block grows by doubling, so that writing a song of n bytes costs O(n). False, with the
// block as it was, when it cannot hold n more bytes.
[[gnu::noinline]] bool outGrow(size_t n) {
    if (n > SIZE_MAX - Mf_outlen)
        return false;
    const size_t need = Mf_outlen + n;
    size_t cap = Mf_outcap < outFirstCap ? outFirstCap : Mf_outcap;
    while (cap < need)
        cap = cap <= SIZE_MAX / 2 ? cap * 2 : need;
    void* block = std::realloc(Mf_outbuf, cap);
    if (block == nullptr)
        return false;
    Mf_outbuf = static_cast<unsigned char*>(block);
    Mf_outcap = cap;
    return true;
}

inline bool outReserve(size_t n) { return Mf_outcap - Mf_outlen >= n || outGrow(n); }

constexpr const char* outOfMemory = "malloc error!";

// The bytes of one writer operation. It counts what it wrote in a register and adds the count to
// Mf_bytecount once at the end, so that a byte costs no load and store of the count; and after the first
// failure it writes nothing more (mf_fail has set Mf_error by then, or thrown out of the read).
class Output {
public:
    Output()
        : putc_(Mf_putc), toMemory_(Mf_tomemory != 0), ready_(Mf_error == 0 && (toMemory_ || putc_ != nullptr)) {}
    ~Output() { Mf_bytecount += written_; }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    bool ok() const { return ready_; }

    // What Mf_putc returned, or -1.
    int byte(int c) {
        if (!ready_) [[unlikely]]
            return notReady();
        if (toMemory_) {
            if (!outReserve(1)) [[unlikely]]
                return fail(outOfMemory);
            Mf_outbuf[Mf_outlen++] = static_cast<unsigned char>(c);
            ++written_;
            return c & 0xFF;
        }
        const int r = putc_(c & 0xFF);
        if (r < 0) [[unlikely]]
            return fail("error writing");
        ++written_;
        return r;
    }

    // Seven bits a byte, most significant group first, bit 7 set on all but the last. A 32-bit value
    // needs up to five groups.
    void varlen(uint32_t v) {
        if (v < 0x80) [[likely]] {
            byte(static_cast<int>(v));
            return;
        }
        unsigned char groups[5];
        int n = 0;
        do {
            groups[n++] = static_cast<unsigned char>(v & 0x7F);
            v >>= 7;
        } while (v != 0);
        while (n > 1)
            byte(groups[--n] | 0x80);
        byte(groups[0]);
    }

    void word(int v) {
        byte((v >> 8) & 0xFF);
        byte(v & 0xFF);
    }

    void dword(uint32_t v) {
        byte(static_cast<int>((v >> 24) & 0xFF));
        byte(static_cast<int>((v >> 16) & 0xFF));
        byte(static_cast<int>((v >> 8) & 0xFF));
        byte(static_cast<int>(v & 0xFF));
    }

    // Data bytes in order; false when one was not written as given (a failure, or a sink that wrote
    // another byte).
    bool bytes(const unsigned char* data, int32_t from, int32_t to) {
        if (toMemory_ && ready_ && from < to) {
            const auto n = static_cast<size_t>(to - from);
            if (!outReserve(n)) [[unlikely]] {
                fail(outOfMemory);
                return false;
            }
            std::memcpy(Mf_outbuf + Mf_outlen, data + from, n);
            Mf_outlen += n;
            written_ += static_cast<uint32_t>(n);
            return true;
        }
        for (int32_t i = from; i < to; ++i)
            if (byte(data[i]) != data[i])
                return false;
        return true;
    }

private:
    // Nothing is written after an error; without an output hook, the first byte is the error.
    int notReady() {
        if (Mf_error == 0 && !toMemory_ && putc_ == nullptr)
            fail("Mf_putc undefined");
        return -1;
    }

    int fail(const char* msg) {
        ready_ = false;
        Mf_bytecount += written_;  // mf_fail may leave by an exception: count first
        written_ = 0;
        mf_fail(msg);
        return -1;
    }

    int (*const putc_)(int);  // one look-up per operation: the hook does not change while it writes
    const bool toMemory_;
    bool ready_;
    uint32_t written_ = 0;
};

// A warning only, in the manner of perror: the event is still written.
[[gnu::cold, gnu::noinline]] void warnChannel() { std::perror("error: MIDI channel greater than 16\n"); }

}  // namespace

int mf_put_byte(int c) {
    Output out;
    return out.byte(c);
}

void mf_put_word(int v) {
    Output out;
    out.word(v);
}

void mf_put_dword(uint32_t v) {
    Output out;
    out.dword(v);
}

void mf_put_varlen(uint32_t v) {
    Output out;
    out.varlen(v);
}

void mf_put_header(int format, int ntracks, int division) {
    Output out;
    out.dword(tagMThd);
    out.dword(6);
    out.word(format);
    out.word(ntracks);
    out.word(division);
}

namespace {

// The track's length filled in behind its "MTrk", in the memory block.
void closeTrackInMemory() {
    const uint32_t bodyLength = Mf_bytecount;
    const long at = Mf_trackheaderpos;
    if (at < 0 || static_cast<size_t>(at) > Mf_outlen || Mf_outlen - static_cast<size_t>(at) < 8) {
        mf_fail("error seeking during final stage of write");  // the track was not opened in this block
        return;
    }
    unsigned char* length = Mf_outbuf + at + 4;
    for (int i = 0; i < 4; ++i)
        length[i] = static_cast<unsigned char>(bodyLength >> (24 - 8 * i));
    Mf_bytecount += 8;  // as through Mf_putc, where the header is written again
    Mf_laststatus = 0;
}

}  // namespace

void mf_open_track(FILE* stream, uint32_t length) {
    assert(stream != nullptr || Mf_tomemory);
    if (Mf_error)
        return;
    // A failure of ftell (-1) shows up as a failed seek at the close.
    Mf_trackheaderpos = Mf_tomemory ? static_cast<long>(Mf_outlen) : std::ftell(stream);
    {
        Output out;
        out.dword(tagMTrk);
        out.dword(length);
    }
    Mf_bytecount = 0;
    Mf_laststatus = 0;
}

void mf_close_track(uint32_t delta, FILE* stream) {
    assert(stream != nullptr || Mf_tomemory);
    {
        Output out;
        out.varlen(delta);
        out.byte(0xFF);
        out.byte(0x2F);
        out.byte(0x00);
    }
    if (Mf_error)
        return;
    if (Mf_tomemory) {
        closeTrackInMemory();
        return;
    }

    // Any failure to move around the stream would leave a wrong length or scatter the next track, so each
    // of them is the one seek error.
    const uint32_t bodyLength = Mf_bytecount;
    const long end = std::ftell(stream);
    if (end < 0 || Mf_trackheaderpos < 0 || std::fseek(stream, Mf_trackheaderpos, SEEK_SET) != 0) {
        mf_fail("error seeking during final stage of write");
        return;
    }
    {
        Output out;
        out.dword(tagMTrk);
        out.dword(bodyLength);
    }
    if (Mf_error)
        return;
    if (std::fseek(stream, end, SEEK_SET) != 0) {
        mf_fail("error seeking during final stage of write");
        return;
    }
    Mf_laststatus = 0;
}

namespace {

// mf_put_midi for what a copy writes nearly every time: a delta of one or two bytes, a channel up to 15,
// one or two data bytes, a writer in good order. Straight calls of the output hook, the count added once;
// false when the event is not of that kind (nothing written then).
inline bool putShortChannelEvent(uint32_t delta, unsigned char st, int chan, const unsigned char* data,
                                 int32_t count) {
    int (*const put)(int) = Mf_putc;
    if (delta >= 0x4000 || static_cast<unsigned char>(chan) > 15 || count < 1 || count > 2 || put == nullptr ||
        Mf_error != 0) [[unlikely]]
        return false;
    const bool withStatus = Mf_userunning == 0 || Mf_laststatus != st || data[0] >= 0x80;
    Mf_laststatus = st;
    uint32_t written = 0;
    if (delta >= 0x80) {
        if (put(static_cast<int>(0x80 | (delta >> 7))) < 0) [[unlikely]]
            goto failed;
        ++written;
    }
    if (put(static_cast<int>(delta & 0x7F)) < 0) [[unlikely]]
        goto failed;
    ++written;
    if (withStatus) {
        if (put(st) < 0) [[unlikely]]
            goto failed;
        ++written;
    }
    if (put(data[0]) < 0) [[unlikely]]
        goto failed;
    ++written;
    if (count > 1) {
        if (put(data[1]) < 0) [[unlikely]]
            goto failed;
        ++written;
    }
    Mf_bytecount += written;
    return true;
failed:
    Mf_bytecount += written;  // mf_fail may leave by an exception: count first
    mf_fail("error writing");
    return true;
}

// The same event into the memory block: its bytes are stored with no call at all.
inline bool putShortChannelEventInMemory(uint32_t delta, unsigned char st, int chan, const unsigned char* data,
                                         int32_t count) {
    constexpr size_t longest = 5;  // a two-byte delta, the status, two data bytes
    if (delta >= 0x4000 || static_cast<unsigned char>(chan) > 15 || count < 1 || count > 2 || Mf_error != 0 ||
        !outReserve(longest)) [[unlikely]]
        return false;
    unsigned char* const start = Mf_outbuf + Mf_outlen;
    unsigned char* p = start;
    if (delta >= 0x80)
        *p++ = static_cast<unsigned char>(0x80 | (delta >> 7));
    *p++ = static_cast<unsigned char>(delta & 0x7F);
    if (Mf_userunning == 0 || Mf_laststatus != st || data[0] >= 0x80)
        *p++ = st;
    Mf_laststatus = st;
    *p++ = data[0];
    if (count > 1)
        *p++ = data[1];
    const auto n = static_cast<size_t>(p - start);
    Mf_outlen += n;
    Mf_bytecount += static_cast<uint32_t>(n);
    return true;
}

}  // namespace

namespace {

// Any channel event, whatever its delta, channel and count; and the writer's state whatever it is.
[[gnu::noinline]] int32_t putChannelEvent(uint32_t delta, int status, int chan, const unsigned char* data,
                                          int32_t count) {
    Output out;
    out.varlen(delta);
    if (static_cast<unsigned char>(chan) > 15 && out.ok()) [[unlikely]]
        warnChannel();
    const auto st = static_cast<unsigned char>(status);
    // A first data byte with bit 7 set would be read back as a status byte: such an event always
    // carries its own status, whatever the last one was.
    if (Mf_userunning == 0 || Mf_laststatus != st || count < 1 || data[0] >= 0x80)
        out.byte(st);
    Mf_laststatus = st;
    // Channel messages have one or two data bytes: no loop for them.
    if (count > 0)
        out.byte(data[0]);
    if (count > 1)
        out.byte(data[1]);
    for (int32_t i = 2; i < count; ++i)
        out.byte(data[i]);
    return out.ok() ? count : -1;
}

}  // namespace

int32_t mf_put_midi(uint32_t delta, int status, int chan, const unsigned char* data, int32_t count) {
    if (Mf_tomemory) {
        if (putShortChannelEventInMemory(delta, static_cast<unsigned char>(status), chan, data, count)) [[likely]]
            return count;
    } else if (putShortChannelEvent(delta, static_cast<unsigned char>(status), chan, data, count)) [[likely]]
        return Mf_error == 0 ? count : -1;
    return putChannelEvent(delta, status, chan, data, count);
}

int32_t mf_put_meta(uint32_t delta, int type, const unsigned char* data, int32_t length) {
    assert(length >= 0);
    Output out;
    out.varlen(delta);
    out.byte(0xFF);
    Mf_laststatus = 0xFF;  // no channel status: the next channel event carries its status byte
    out.byte(type);
    out.varlen(static_cast<uint32_t>(length));
    return out.bytes(data, 0, length) && out.ok() ? length : -1;
}

// data is the message as the reader delivers it, from its 0xF0; the length in the file does not count it.
int32_t mf_put_sysex(uint32_t delta, const unsigned char* data, int32_t length) {
    assert(length >= 1);
    Output out;
    out.varlen(delta);
    out.byte(data[0]);
    Mf_laststatus = 0;
    out.varlen(static_cast<uint32_t>(length - 1));
    return out.bytes(data, 1, length) && out.ok() ? length : -1;
}

int32_t mf_put_escape(uint32_t delta, const unsigned char* data, int32_t length) {
    Output out;
    out.varlen(delta);
    out.byte(0xF7);
    Mf_laststatus = 0;
    out.varlen(static_cast<uint32_t>(length));
    return out.bytes(data, 0, length) && out.ok() ? length : -1;
}

void mf_userunning_on() { Mf_userunning = 1; }
void mf_userunning_off() { Mf_userunning = 0; }

void mf_memory_output_on() {
    Mf_tomemory = 1;
    Mf_outlen = 0;
}
void mf_memory_output_off() { Mf_tomemory = 0; }

void mf_out_free() {
    std::free(Mf_outbuf);
    Mf_outbuf = nullptr;
    Mf_outlen = 0;
    Mf_outcap = 0;
}
