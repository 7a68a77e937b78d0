// Builds the bytes of Standard MIDI Files for tests, so that each fixture shows exactly what it tests.
// A Track collects one chunk body (every event takes its delta time first); a SongBuilder lays out chunks.
// Header-only, standard library only. Lengths are computed unless a test gives a wrong one on purpose.
#ifndef PALIMAR_TESTS_SONGBUILDER_H
#define PALIMAR_TESTS_SONGBUILDER_H

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace songbuilder {

using Bytes = std::vector<unsigned char>;

// A variable-length quantity: seven bits a byte, most significant first, bit 7 set on all but the last.
inline Bytes varlen(uint32_t v) {
    Bytes groups;
    do {
        groups.insert(groups.begin(), static_cast<unsigned char>(v & 0x7F));
        v >>= 7;
    } while (v != 0);
    for (size_t i = 0; i + 1 < groups.size(); ++i)
        groups[i] |= 0x80;
    return groups;
}

inline Bytes textBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

class Track {
public:
    // Raw material, for fixtures that break the rules.
    Track& raw(const Bytes& b) { return append(b); }
    Track& raw(std::initializer_list<int> b) {
        for (int x : b)
            body_.push_back(static_cast<unsigned char>(x));
        return *this;
    }
    Track& delta(uint32_t d) { return append(varlen(d)); }

    // Channel events. status includes the channel; running() omits the status byte.
    Track& channel(uint32_t d, int status, int data1) { return delta(d).raw({status, data1}); }
    Track& channel(uint32_t d, int status, int data1, int data2) { return delta(d).raw({status, data1, data2}); }
    Track& running(uint32_t d, int data1) { return delta(d).raw({data1}); }
    Track& running(uint32_t d, int data1, int data2) { return delta(d).raw({data1, data2}); }
    Track& noteOn(uint32_t d, int chan, int key, int vel) { return channel(d, 0x90 | chan, key, vel); }
    Track& noteOff(uint32_t d, int chan, int key, int vel) { return channel(d, 0x80 | chan, key, vel); }
    Track& controller(uint32_t d, int chan, int ctrl, int value) { return channel(d, 0xB0 | chan, ctrl, value); }
    Track& program(uint32_t d, int chan, int prog) { return channel(d, 0xC0 | chan, prog); }

    // Meta events: 0xFF, type, length, data.
    Track& meta(uint32_t d, int type, const Bytes& data) {
        delta(d).raw({0xFF, type});
        return append(varlen(static_cast<uint32_t>(data.size()))).append(data);
    }
    Track& text(uint32_t d, int type, const std::string& s) { return meta(d, type, textBytes(s)); }
    Track& timeSignature(uint32_t d, int nn, int dd, int cc = 24, int bb = 8) {
        return meta(d, 0x58, {u8(nn), u8(dd), u8(cc), u8(bb)});
    }
    Track& tempo(uint32_t d, uint32_t usPerQuarter) {
        return meta(d, 0x51, {u8(usPerQuarter >> 16), u8(usPerQuarter >> 8), u8(usPerQuarter)});
    }
    Track& endOfTrack(uint32_t d = 0) { return meta(d, 0x2F, {}); }

    // 0xF0, length, then `data` (the bytes after the 0xF0, usually ending with 0xF7).
    Track& sysex(uint32_t d, const Bytes& data) {
        delta(d).raw({0xF0});
        return append(varlen(static_cast<uint32_t>(data.size()))).append(data);
    }
    // 0xF7, length, then `data`: an escape, or the continuation of a split sysex.
    Track& packetF7(uint32_t d, const Bytes& data) {
        delta(d).raw({0xF7});
        return append(varlen(static_cast<uint32_t>(data.size()))).append(data);
    }

    const Bytes& body() const { return body_; }

private:
    static unsigned char u8(uint32_t v) { return static_cast<unsigned char>(v & 0xFF); }
    Track& append(const Bytes& b) {
        body_.insert(body_.end(), b.begin(), b.end());
        return *this;
    }
    Bytes body_;
};

class SongBuilder {
public:
    // "MThd", length 6 (or 6 + extra.size()), format, track count, division, then any extra bytes.
    SongBuilder& header(int format, int ntracks, int division, const Bytes& extra = {}) {
        Bytes body = {u8(format >> 8), u8(format), u8(ntracks >> 8), u8(ntracks), u8(division >> 8), u8(division)};
        body.insert(body.end(), extra.begin(), extra.end());
        return chunk("MThd", body);
    }
    SongBuilder& track(const Track& t) { return chunk("MTrk", t.body()); }
    SongBuilder& track(const Track& t, uint32_t declaredLength) { return chunk("MTrk", t.body(), declaredLength); }

    // Any chunk: a four-character tag, the length, the body.
    SongBuilder& chunk(const std::string& tag, const Bytes& body) {
        return chunk(tag, body, static_cast<uint32_t>(body.size()));
    }
    SongBuilder& chunk(const std::string& tag, const Bytes& body, uint32_t declaredLength) {
        if (tag.size() != 4)
            throw std::invalid_argument("chunk tag must have four characters");
        bytes_.insert(bytes_.end(), tag.begin(), tag.end());
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes_.push_back(u8(declaredLength >> shift));
        bytes_.insert(bytes_.end(), body.begin(), body.end());
        return *this;
    }
    SongBuilder& raw(const Bytes& b) {
        bytes_.insert(bytes_.end(), b.begin(), b.end());
        return *this;
    }

    const Bytes& bytes() const { return bytes_; }

    void writeFile(const std::string& path) const {
        FILE* f = std::fopen(path.c_str(), "wb");
        if (f == nullptr)
            throw std::runtime_error("cannot create " + path);
        const size_t written = std::fwrite(bytes_.data(), 1, bytes_.size(), f);
        if (std::fclose(f) != 0 || written != bytes_.size())
            throw std::runtime_error("cannot write " + path);
    }

private:
    static unsigned char u8(uint32_t v) { return static_cast<unsigned char>(v & 0xFF); }
    static unsigned char u8(int v) { return static_cast<unsigned char>(v & 0xFF); }
    Bytes bytes_;
};

}  // namespace songbuilder

#endif
