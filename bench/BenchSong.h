// The song the benchmarks read, copy and save: one generated 20 MB format-1 Standard MIDI File,
// 16 tracks of dense notes in running status, with controllers, sysex and 320 lyrics (every one a row
// of the editor). Deterministic, so every benchmark sees the same bytes.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace benchsong {

using Bytes = std::vector<unsigned char>;

class SongWriter {
public:
    void byte(int b) { out_.push_back(static_cast<unsigned char>(b)); }
    void varlen(uint32_t v) {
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
    void dword(uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            byte(static_cast<int>((v >> shift) & 0xFF));
    }
    Bytes& bytes() { return out_; }

private:
    Bytes out_;
};

inline Bytes makeSong() {
    constexpr int tracks = 16;
    constexpr int notesPerTrack = 190'000;
    constexpr int lyricsPerTrack = 20;
    SongWriter s;
    s.dword(0x4D546864);
    s.dword(6);
    for (int v : {0, 1, 0, tracks, 0x01, 0xE0})  // format 1, 16 tracks, 480 clicks per quarter
        s.byte(v);
    uint32_t seed = 12345;
    auto rnd = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (int t = 0; t < tracks; ++t) {
        s.dword(0x4D54726B);
        const size_t lengthAt = s.bytes().size();
        s.dword(0);
        const int chan = t % 16;
        int status = 0;
        for (int i = 0; i < notesPerTrack; ++i) {
            const int key = 36 + static_cast<int>(rnd(48));
            if (i % 64 == 0) {  // a controller breaks the running status
                s.varlen(rnd(4));
                s.byte(0xB0 | chan);
                s.byte(static_cast<int>(rnd(120)));
                s.byte(static_cast<int>(rnd(128)));
                status = 0xB0;
            }
            if (i % 4096 == 100) {
                s.varlen(0);
                s.byte(0xF0);
                s.varlen(16);
                for (int k = 0; k < 15; ++k)
                    s.byte(static_cast<int>(rnd(128)));
                s.byte(0xF7);
                status = 0;
            }
            if (i % (notesPerTrack / lyricsPerTrack) == 7) {
                static const char* const words[] = {"la ", "doo ", "wop ", "shang-a-lang ", "yeah\r"};
                const std::string w = words[rnd(5)];
                s.varlen(0);
                s.byte(0xFF);
                s.byte(0x05);
                s.varlen(static_cast<uint32_t>(w.size()));
                for (char ch : w)
                    s.byte(static_cast<unsigned char>(ch));
                status = 0;
            }
            const uint32_t delta = rnd(10) == 0 ? 120 + rnd(400) : rnd(24);  // now and then a 2-byte delta
            s.varlen(delta);
            if (status != 0x90) {
                s.byte(0x90 | chan);
                status = 0x90;
            }
            s.byte(key);
            s.byte(1 + static_cast<int>(rnd(127)));
            s.varlen(rnd(60));
            s.byte(key);
            s.byte(0);  // note-on with velocity 0 ends the note
        }
        s.varlen(0);
        s.byte(0xFF);
        s.byte(0x2F);
        s.byte(0);
        const uint32_t length = static_cast<uint32_t>(s.bytes().size() - lengthAt - 4);
        for (int k = 0; k < 4; ++k)
            s.bytes()[lengthAt + static_cast<size_t>(k)] = static_cast<unsigned char>(length >> (24 - 8 * k));
    }
    return s.bytes();
}

// The song written to a temporary file for a benchmark run, with paths beside it for what the
// benchmark writes; every one of them is removed when the run ends.
class TempSong {
public:
    explicit TempSong(std::string prefix) : prefix_(std::move(prefix)) {
        song = path("song");
        bytes = makeSong();
        FILE* f = std::fopen(song.c_str(), "wb");
        if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0)
            throw std::runtime_error("cannot write " + song);
    }
    ~TempSong() {
        for (const std::string& p : made_)
            std::remove(p.c_str());
    }
    TempSong(const TempSong&) = delete;
    TempSong& operator=(const TempSong&) = delete;

    std::string path(const std::string& name) {
        const auto dir = std::filesystem::temp_directory_path();
        made_.push_back((dir / (prefix_ + "_" + name + "_" + std::to_string(::getpid()) + ".mid")).string());
        return made_.back();
    }

    std::string song;
    Bytes bytes;

private:
    std::string prefix_;
    std::vector<std::string> made_;
};

}  // namespace benchsong
