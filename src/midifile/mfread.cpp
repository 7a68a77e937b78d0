// Standard MIDI File reader, and the error path that reader and writer share.
#include "midifile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <string>

int (*Mf_getc)() = nullptr;
void (*Mf_fileheader)(int16_t, int16_t, int16_t) = nullptr;
void (*Mf_trackbegin)() = nullptr;
void (*Mf_trackfinish)() = nullptr;
void (*Mf_deltatime)(uint32_t) = nullptr;
void (*Mf_noteoff)(int, int, int) = nullptr;
void (*Mf_noteon)(int, int, int) = nullptr;
void (*Mf_keypress)(int, int, int) = nullptr;
void (*Mf_controller)(int, int, int) = nullptr;
void (*Mf_bend)(int, int, int) = nullptr;
void (*Mf_progchange)(int, int) = nullptr;
void (*Mf_chanpress)(int, int) = nullptr;
void (*Mf_anychannel)(int, int, int, int) = nullptr;
void (*Mf_sysexmsg)(int32_t, const unsigned char*) = nullptr;
void (*Mf_escape)(int32_t, const unsigned char*) = nullptr;
void (*Mf_seqnumber)(int) = nullptr;
void (*Mf_textevent)(int, int32_t, const unsigned char*) = nullptr;
void (*Mf_endoftrack)() = nullptr;
void (*Mf_settempo)(uint32_t) = nullptr;
void (*Mf_smpteoffset)(int, int, int, int, int) = nullptr;
void (*Mf_timesignature)(int, int, int, int) = nullptr;
void (*Mf_keysignature)(int, int) = nullptr;
void (*Mf_seqspecmeta)(int32_t, const unsigned char*) = nullptr;
void (*Mf_othermeta)(int, int32_t, const unsigned char*) = nullptr;
void (*Mf_anyevent)(int, int, const unsigned char*, int32_t) = nullptr;
void (*Mf_report)(const char*) = nullptr;

uint32_t Mf_clicks = 0;
int32_t Mf_bytesleft = 0;
int16_t Mf_sysexjoin = 0;
unsigned char* Mf_msgbuf = nullptr;
int32_t Mf_msglen = 0;
int32_t Mf_msgcap = 0;
int16_t Mf_error = 0;

// ---------------------------------------------------------------------------------------------------------
namespace {

// Thrown by mf_fail while a read runs and caught only by mfread, so that a failure deep inside a hook
// (a writer call while saving) abandons the whole read without any hook having to check for it.
struct ReadAbandoned {};

int readDepth = 0;  // > 0 while mfread runs

// Data bytes of a channel message by the status's high nibble; 0 marks the non-channel statuses.
constexpr int mf_datalen[16] = {0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 1, 1, 2, 0};

// The buffer grows by 128 bytes while small, as it always has; past this size it grows by half each time,
// so that reading a message of n bytes costs O(n) even for a sysex dump of megabytes.
constexpr int32_t msgStep = 128;
constexpr int32_t msgLinearLimit = 8192;
constexpr int32_t msgMaxCap = INT32_MAX / msgStep * msgStep;

[[noreturn]] void failRead(const char* msg) {
    mf_fail(msg);           // throws, as a read is running
    throw ReadAbandoned{};  // not reached; tells the compiler so
}

// ---- Where the bytes come from. The reader below is written once over an input with get() (the next
// byte, or -1 at the end) and take(), which copies a run of message bytes and returns how many it had.

// The hook: one Mf_getc call per byte.
struct HookInput {
    int get() { return Mf_getc(); }
    int32_t take(unsigned char* to, int32_t n) {
        for (int32_t i = 0; i < n; ++i) {
            const int c = Mf_getc();
            if (c < 0)
                return i;
            to[i] = static_cast<unsigned char>(c);
        }
        return n;
    }
};

// A block of bytes in memory: no call per byte, and a message is one copy.
struct MemoryInput {
    const unsigned char* at;
    const unsigned char* end;
    int get() { return at != end ? *at++ : -1; }
    int32_t take(unsigned char* to, int32_t n) {
        const auto have = static_cast<size_t>(end - at);
        if (static_cast<size_t>(n) > have)
            n = static_cast<int32_t>(have);
        std::memcpy(to, at, static_cast<size_t>(n));
        at += n;
        return n;
    }
};

void mf_msg_reset() { Mf_msglen = 0; }

void mf_msg_grow() {
    int64_t cap = Mf_msgcap < msgLinearLimit ? int64_t{Mf_msgcap} + msgStep
                                             : int64_t{Mf_msgcap} + Mf_msgcap / 2;
    cap = (cap + msgStep - 1) / msgStep * msgStep;
    if (cap > msgMaxCap)
        cap = msgMaxCap;
    if (cap <= Mf_msgcap)
        failRead("malloc error!");
    void* block = std::realloc(Mf_msgbuf, static_cast<size_t>(cap));
    if (block == nullptr)
        failRead("malloc error!");  // the old block stays the buffer
    Mf_msgbuf = static_cast<unsigned char*>(block);
    Mf_msgcap = static_cast<int32_t>(cap);
}

inline void mf_msg_add(int c) {
    if (Mf_msglen >= Mf_msgcap) [[unlikely]]
        mf_msg_grow();
    Mf_msgbuf[Mf_msglen++] = static_cast<unsigned char>(c);
}

// Never null, so that hooks may hand an empty message to memcpy and the like.
const unsigned char* mf_msg_data() {
    static const unsigned char empty[1] = {0};
    return Mf_msgbuf != nullptr ? Mf_msgbuf : empty;
}
int32_t mf_msg_length() { return Mf_msglen; }

// Fixed-layout meta events may carry fewer bytes than their layout: missing bytes read as 0.
inline unsigned msgByte(int32_t i) { return i < Mf_msglen ? Mf_msgbuf[i] : 0u; }
inline int msgSignedByte(int32_t i) { return static_cast<int8_t>(msgByte(i)); }

// The hook of each channel status, by its high nibble. Pointers to the hook variables, not their values:
// a hook may be set or cleared at any time, even by another hook during the read.
using ChannelHook2 = void (*)(int, int, int);
using ChannelHook1 = void (*)(int, int);
constexpr ChannelHook2* twoByteHooks[16] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                            nullptr, &Mf_noteoff, &Mf_noteon, &Mf_keypress, &Mf_controller,
                                            nullptr, nullptr, &Mf_bend, nullptr};

// Called once per channel message, so kept to a table look-up and the null checks.
inline int mf_dispatch_channel(int status, int data1, int data2) {
    const int chan = status & 0x0F;
    const int count = mf_datalen[status >> 4];
    if (count == 2) {
        if (const ChannelHook2 hook = *twoByteHooks[status >> 4])
            hook(chan, data1, data2);
    } else {
        if (const ChannelHook1 hook = (status & 0xF0) == 0xC0 ? Mf_progchange : Mf_chanpress)
            hook(chan, data1);
    }
    if (Mf_anychannel)
        Mf_anychannel(status & 0xF0, chan, data1, data2);
    return count;
}

int32_t mf_dispatch_meta(int type) {
    const int32_t length = mf_msg_length();
    const unsigned char* bytes = mf_msg_data();
    switch (type) {
    case 0x00:
        if (Mf_seqnumber) Mf_seqnumber(static_cast<int>(msgByte(0) * 256 + msgByte(1)));
        break;
    case 0x2F:
        if (Mf_endoftrack) Mf_endoftrack();
        break;
    case 0x51:
        if (Mf_settempo) Mf_settempo(msgByte(0) * 65536u + msgByte(1) * 256u + msgByte(2));
        break;
    case 0x54:
        if (Mf_smpteoffset)
            Mf_smpteoffset(msgSignedByte(0), msgSignedByte(1), msgSignedByte(2), msgSignedByte(3),
                           msgSignedByte(4));
        break;
    case 0x58:
        if (Mf_timesignature)
            Mf_timesignature(msgSignedByte(0), msgSignedByte(1), msgSignedByte(2), msgSignedByte(3));
        break;
    case 0x59:
        if (Mf_keysignature) Mf_keysignature(msgSignedByte(0), msgSignedByte(1));
        break;
    case 0x7F:
        if (Mf_seqspecmeta) Mf_seqspecmeta(length, bytes);
        break;
    default:
        if (type >= 0x01 && type <= 0x0F) {
            if (Mf_textevent) Mf_textevent(type, length, bytes);
        } else if (Mf_othermeta) {
            Mf_othermeta(type, length, bytes);
        }
        break;
    }
    return length;
}

int32_t mf_deliver_sysex() {
    if (Mf_sysexmsg)
        Mf_sysexmsg(mf_msg_length(), mf_msg_data());
    return mf_msg_length();
}

// One read of a whole input. Mf_bytesleft is kept up to date byte by byte, as hooks may read it.
template <class Input>
class Reader {
public:
    explicit Reader(Input input) : in_(input) {}

    void run() {
        if (mf_read_header()) {
            while (mf_read_track()) {
            }
        }
    }

private:
    Input in_;

    int mf_next_byte() {
        const int c = in_.get();
        if (c < 0) [[unlikely]]
            failRead("premature EOF");
        // Unsigned step: a chunk length read as a huge value must not make the count overflow.
        Mf_bytesleft = static_cast<int32_t>(static_cast<uint32_t>(Mf_bytesleft) - 1u);
        return c;
    }

    // The hot loop's byte read: the chunk count lives in a register and is only stored, so that
    // counting bytes costs no load that waits for the previous byte's store.
    int mf_next_byte_counted(int32_t& left) {
        const int c = in_.get();
        if (c < 0) [[unlikely]]
            failRead("premature EOF");
        left = static_cast<int32_t>(static_cast<uint32_t>(left) - 1u);
        Mf_bytesleft = left;
        return c;
    }

    // Tag bytes are not part of any chunk, so they bypass mf_next_byte and its count. -1: the input
    // ended before or inside the tag, which is a quiet end, not an error.
    int mf_expect_tag(const char* tag) {
        int c = 0;
        for (int i = 0; i < 4; ++i) {
            c = in_.get();
            if (c < 0)
                return -1;
            if (c != static_cast<unsigned char>(tag[i]))
                failRead((std::string("expecting ") + tag).c_str());
        }
        return c;
    }

    // The rest of a variable-length quantity whose first byte had bit 7 set.
    uint32_t mf_read_varlen_rest(uint32_t first) {
        uint32_t value = first & 0x7F;
        int c;
        do {
            c = mf_next_byte();
            value = (value << 7) + static_cast<uint32_t>(c & 0x7F);  // bits above 32 are lost
        } while (c & 0x80);
        return value;
    }

    // Most numbers in a song (deltas, lengths) fit one byte: that path stays inline.
    uint32_t mf_read_varlen() {
        const uint32_t value = static_cast<uint32_t>(mf_next_byte());
        return (value & 0x80) ? mf_read_varlen_rest(value) : value;
    }

    uint32_t mf_read_dword() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = (v << 8) | static_cast<uint32_t>(mf_next_byte());
        return v;
    }

    int16_t mf_read_word() {
        const int hi = mf_next_byte();
        const int lo = mf_next_byte();
        return static_cast<int16_t>((hi << 8) | lo);
    }

    // Reads `length` message bytes into the buffer, counting them against the chunk, and returns the
    // last byte read (or `last` when the message is empty). The length is not checked against the chunk:
    // a message that claims more than the chunk holds reads on into the following bytes. The buffer
    // grows only as far as the input really has bytes, so a made-up length costs no memory.
    int readMessageBytes(uint32_t length, int last) {
        while (length > 0) {
            if (Mf_msglen >= Mf_msgcap)
                mf_msg_grow();
            const uint32_t room = static_cast<uint32_t>(Mf_msgcap - Mf_msglen);
            const int32_t want = static_cast<int32_t>(length < room ? length : room);
            const int32_t got = in_.take(Mf_msgbuf + Mf_msglen, want);
            Mf_msglen += got;
            Mf_bytesleft = static_cast<int32_t>(static_cast<uint32_t>(Mf_bytesleft) - static_cast<uint32_t>(got));
            if (got > 0)
                last = Mf_msgbuf[Mf_msglen - 1];
            if (got < want)
                failRead("premature EOF");
            length -= static_cast<uint32_t>(got);
        }
        return last;
    }

    // False when the input is empty.
    bool mf_read_header() {
        if (mf_expect_tag("MThd") == -1)
            return false;
        Mf_bytesleft = static_cast<int32_t>(mf_read_dword());
        const int16_t format = mf_read_word();
        const int16_t ntrks = mf_read_word();
        const int16_t division = mf_read_word();
        if (Mf_fileheader)
            Mf_fileheader(format, ntrks, division);
        while (Mf_bytesleft > 0)  // a longer header's extra bytes mean nothing to us
            mf_next_byte();
        return true;
    }

    // A meta event, a sysex or an 0xF7 packet, whose status byte c has been read; or a byte that cannot
    // start an event here. Hands the event to Mf_anyevent. Returns whether a sysex now awaits its
    // continuation.
    bool mf_read_other_event(int c, int status, bool joining) {
        int metatype = 0;
        switch (c) {
        case 0xFF: {
            metatype = mf_next_byte();
            const uint32_t length = mf_read_varlen();
            mf_msg_reset();
            readMessageBytes(length, c);
            mf_dispatch_meta(metatype);
            break;
        }
        case 0xF0: {
            const uint32_t length = mf_read_varlen();
            mf_msg_reset();
            mf_msg_add(0xF0);
            c = readMessageBytes(length, c);
            if (c == 0xF7 || Mf_sysexjoin == 0)
                mf_deliver_sysex();
            else
                joining = true;
            break;
        }
        case 0xF7: {
            const uint32_t length = mf_read_varlen();
            if (!joining)
                mf_msg_reset();
            c = readMessageBytes(length, c);
            if (!joining) {
                if (Mf_escape)
                    Mf_escape(mf_msg_length(), mf_msg_data());
            } else if (c == 0xF7) {
                mf_deliver_sysex();
                joining = false;
            }
            break;
        }
        default: {  // 0xF1-0xF6, 0xF8-0xFE, or a data byte after a meta or sysex event
            char text[32];
            std::snprintf(text, sizeof text, "unexpected byte: 0x%02x", c);
            failRead(text);
        }
        }
        if (Mf_anyevent)
            Mf_anyevent(status, metatype, mf_msg_data(), mf_msg_length());
        return joining;
    }

    // True when no hook wants to hear of a channel event or a delta time: channel events then need
    // only be counted and timed. Only a hook can change the hooks, so this holds until one is called.
    static bool channelEventsUnwatched() {
        return !(Mf_deltatime || Mf_noteoff || Mf_noteon || Mf_keypress || Mf_controller || Mf_bend ||
                 Mf_progchange || Mf_chanpress || Mf_anychannel || Mf_anyevent);
    }

    // A channel event read straight from memory, without a check per byte.
    struct ChannelEvent {
        uint32_t delta;
        int deltaBytes;  // 1 or 2
        int status, data1, data2, count;
        int length;  // bytes, delta included
    };

    // Reads the channel event at the input's place as the loop below would, when the input has the
    // bytes of the longest one left (a two-byte delta, status and two data bytes). False, with nothing
    // read, for anything else: a meta, sysex or unexpected byte, a longer delta, the input's last bytes.
    bool peekChannelEvent(int status, ChannelEvent& e) const
        requires std::is_same_v<Input, MemoryInput>
    {
        constexpr ptrdiff_t longestEvent = 5;
        const unsigned char* p = in_.at;
        if (in_.end - p < longestEvent)
            return false;
        e.delta = *p++;
        if (e.delta & 0x80) {
            if (*p & 0x80)
                return false;
            e.delta = ((e.delta & 0x7F) << 7) | *p++;
        }
        e.deltaBytes = static_cast<int>(p - in_.at);
        const int c = *p;
        if (c >= 0x80) {
            if (c >= 0xF0)
                return false;
            status = c;
            ++p;
        } else if (status == 0 || status >= 0xF0) {
            return false;
        }
        e.status = status;
        e.count = mf_datalen[status >> 4];
        e.data1 = *p++;  // in running status, c itself
        e.data2 = e.count > 1 ? *p++ : 0;
        e.length = static_cast<int>(p - in_.at);
        return true;
    }

    // From memory, with no hook watching: runs over the channel events ahead, only counting and timing
    // them, up to anything peekChannelEvent would leave to the loop or the end of the chunk. The same
    // events as peekChannelEvent takes, in a loop of its own: the pointer is the only running state, and
    // the count is worked out from it once at the end.
    void skipChannelEvents(int32_t& left, uint32_t& clicks, int& status)
        requires std::is_same_v<Input, MemoryInput>
    {
        constexpr size_t longestEvent = 5;
        const unsigned char* const start = in_.at;
        const auto have = static_cast<size_t>(in_.end - start);
        if (left <= 0 || have < longestEvent)
            return;
        // An event may start while the chunk has a byte left and the input the longest event's bytes.
        const size_t room = have - (longestEvent - 1);
        const auto inChunk = static_cast<size_t>(left);
        const unsigned char* const limit = start + (inChunk < room ? inChunk : room);
        const unsigned char* p = start;
        int st = status;
        int count = st >= 0x80 && st < 0xF0 ? mf_datalen[st >> 4] : 0;
        uint32_t time = clicks;
        while (p < limit) {
            const unsigned char* q = p + 1;
            uint32_t delta = *p;
            if (delta & 0x80) [[unlikely]] {
                if (*q & 0x80)
                    break;
                delta = ((delta & 0x7F) << 7) | *q++;
            }
            const int c = *q;
            if (c & 0x80) [[unlikely]] {
                if (c >= 0xF0)
                    break;
                st = c;
                count = mf_datalen[c >> 4];
                ++q;
            } else if (count == 0) [[unlikely]] {
                break;  // no running status to go on with
            }
            p = q + count;
            time += delta;
        }
        in_.at = p;
        left = static_cast<int32_t>(static_cast<uint32_t>(left) - static_cast<uint32_t>(p - start));
        status = st;
        clicks = time;
        Mf_bytesleft = left;
        Mf_clicks = clicks;
    }

    // From memory, with hooks: the channel events ahead delivered as the byte-by-byte loop delivers
    // them (the delta hook sees the count as it stands after the delta), up to anything peekChannelEvent
    // leaves to the loop or the end of the chunk. The loop's state stays in locals across the hook calls.
    void deliverChannelEvents(int32_t& left, uint32_t& clicks, int& status)
        requires std::is_same_v<Input, MemoryInput>
    {
        ChannelEvent e;
        int32_t n = left;
        int st = status;
        while (n > 0 && peekChannelEvent(st, e)) {
            in_.at += e.length;
            if (e.delta != 0) {
                if (Mf_deltatime) {
                    Mf_bytesleft = static_cast<int32_t>(static_cast<uint32_t>(n) - static_cast<uint32_t>(e.deltaBytes));
                    Mf_deltatime(e.delta);
                }
                Mf_clicks += e.delta;  // hooks only read it
            }
            n = static_cast<int32_t>(static_cast<uint32_t>(n) - static_cast<uint32_t>(e.length));
            Mf_bytesleft = n;
            st = e.status;
            const unsigned char data[2] = {static_cast<unsigned char>(e.data1), static_cast<unsigned char>(e.data2)};
            mf_dispatch_channel(st, data[0], data[1]);
            if (Mf_anyevent)
                Mf_anyevent(st, 0, data, mf_datalen[st >> 4]);
        }
        left = n;
        clicks = Mf_clicks;
        status = st;
    }

    // False at a quiet end of the input. The loop is the reader's hot path: a channel message in
    // running status is three bytes, so every test per event shows in the reading speed.
    bool mf_read_track() {
        if (mf_expect_tag("MTrk") == -1)
            return false;
        Mf_bytesleft = static_cast<int32_t>(mf_read_dword());
        Mf_clicks = 0;
        int status = 0;  // running status never crosses a track boundary
        bool joining = false;
        if (Mf_trackbegin)
            Mf_trackbegin();

        // Count and time are kept in registers and stored as they change; hooks read them, never
        // write them.
        int32_t left = Mf_bytesleft;
        uint32_t clicks = 0;
        bool quiet = channelEventsUnwatched();
        while (left > 0) {
            if constexpr (std::is_same_v<Input, MemoryInput>) {
                if (!joining) {
                    if (quiet)
                        skipChannelEvents(left, clicks, status);
                    else
                        deliverChannelEvents(left, clicks, status);
                    if (left <= 0)
                        break;
                }
            }
            uint32_t delta = static_cast<uint32_t>(mf_next_byte_counted(left));
            if (delta & 0x80) [[unlikely]] {
                delta = mf_read_varlen_rest(delta);
                left = Mf_bytesleft;
            }
            if (delta != 0) {
                if (Mf_deltatime)
                    Mf_deltatime(delta);
                clicks += delta;
                Mf_clicks = clicks;
            }

            const int c = mf_next_byte_counted(left);
            if (joining && c != 0xF7) [[unlikely]]
                failRead("didn't find expected continuation of a sysex");
            const bool running = c < 0x80;
            if (!running)
                status = c;  // 0xF0, 0xF7 and 0xFF included: a data byte after them is unexpected
            else if (status == 0) [[unlikely]]
                failRead("unexpected running status");

            if (status < 0xF0) [[likely]] {
                const int data1 = running ? c : mf_next_byte_counted(left);
                const int data2 = mf_datalen[status >> 4] > 1 ? mf_next_byte_counted(left) : 0;
                const int count = mf_dispatch_channel(status, data1, data2);
                if (Mf_anyevent) {
                    const unsigned char data[2] = {static_cast<unsigned char>(data1),
                                                   static_cast<unsigned char>(data2)};
                    Mf_anyevent(status, 0, data, count);
                }
            } else {
                joining = mf_read_other_event(c, status, joining);
                left = Mf_bytesleft;
                quiet = channelEventsUnwatched();  // its hooks may have set or cleared others
            }
        }

        if (Mf_trackfinish)
            Mf_trackfinish();
        return true;
    }
};

struct ReadScope {
    ReadScope() { ++readDepth; }
    ~ReadScope() { --readDepth; }
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------
void mf_fail(const char* msg) {
    const bool first = Mf_error == 0;
    Mf_error = 1;
    if (first && Mf_report)
        Mf_report(msg);
    if (readDepth > 0)
        throw ReadAbandoned{};
}

void mf_clear_error() { Mf_error = 0; }

namespace {

// Whatever an earlier read or write left behind, a read starts clean.
template <class Input>
int readAll(Input input, bool haveInput) {
    Mf_error = 0;
    Mf_clicks = 0;
    Mf_bytesleft = 0;
    Mf_msglen = 0;
    ReadScope scope;
    try {
        if (!haveInput)
            failRead("mfread() called without setting Mf_getc");
        Reader<Input>(input).run();
    } catch (const ReadAbandoned&) {
        return -1;
    }
    return 0;
}

}  // namespace

int mfread() { return readAll(HookInput{}, Mf_getc != nullptr); }

int mfread_memory(const unsigned char* data, size_t size) {
    static const unsigned char none[1] = {0};
    if (data == nullptr)
        size = 0;
    const unsigned char* begin = data != nullptr ? data : none;
    return readAll(MemoryInput{begin, begin + size}, true);
}

void mf_clear_hooks() {
    Mf_getc = nullptr;
    Mf_fileheader = nullptr;
    Mf_trackbegin = nullptr;
    Mf_trackfinish = nullptr;
    Mf_deltatime = nullptr;
    Mf_noteoff = nullptr;
    Mf_noteon = nullptr;
    Mf_keypress = nullptr;
    Mf_controller = nullptr;
    Mf_bend = nullptr;
    Mf_progchange = nullptr;
    Mf_chanpress = nullptr;
    Mf_anychannel = nullptr;
    Mf_sysexmsg = nullptr;
    Mf_escape = nullptr;
    Mf_seqnumber = nullptr;
    Mf_textevent = nullptr;
    Mf_endoftrack = nullptr;
    Mf_settempo = nullptr;
    Mf_smpteoffset = nullptr;
    Mf_timesignature = nullptr;
    Mf_keysignature = nullptr;
    Mf_seqspecmeta = nullptr;
    Mf_othermeta = nullptr;
    Mf_anyevent = nullptr;
    Mf_report = nullptr;
    Mf_putc = nullptr;
    Mf_tomemory = 0;
}

void mf_msg_free() {
    std::free(Mf_msgbuf);
    Mf_msgbuf = nullptr;
    Mf_msglen = 0;
    Mf_msgcap = 0;
}
