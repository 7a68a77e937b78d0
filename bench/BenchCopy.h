// The plain copy through the file layer that the benchmarks measure against: the reader pulls every
// byte from one stream and every event goes back through the writer into another, deltas counted from
// the last event written. Streams are opened the same way for the layer and for the byte-loop references.
// copyInMemory is the same copy the way saving makes it: read from the song's bytes, written to the
// writer's memory, then to the stream in one piece.
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "midifile.h"

namespace benchcopy {

inline FILE* in = nullptr;
inline FILE* out = nullptr;
inline uint32_t lastWritten = 0;

inline FILE* openStream(const std::string& path, const char* mode, size_t buffer) {
    FILE* f = std::fopen(path.c_str(), mode);
    if (f == nullptr || std::setvbuf(f, nullptr, _IOFBF, buffer) != 0)
        throw std::runtime_error("cannot open " + path);
    return f;
}

inline int readByte() { return getc_unlocked(in); }
inline int writeByte(int c) { return putc_unlocked(c, out); }

inline void copyHeader(int16_t format, int16_t ntrks, int16_t division) { mf_put_header(format, ntrks, division); }

inline void copyTrackBegin() {
    lastWritten = 0;
    mf_open_track(Mf_tomemory ? nullptr : out, 0);
}

inline void copyEvent(int status, int type, const unsigned char* data, int32_t count) {
    const uint32_t now = mf_get_clicks();
    const uint32_t delta = now - lastWritten;
    lastWritten = now;
    if (status < 0xF0) {
        mf_put_midi(delta, status, status & 0x0F, data, count);
    } else if (status == 0xFF) {
        if (type == 0x2F)
            mf_close_track(delta, Mf_tomemory ? nullptr : out);
        else
            mf_put_meta(delta, type, data, count);
    } else if (status == 0xF0) {
        mf_put_sysex(delta, data, count);
    } else {
        mf_put_escape(delta, data, count);
    }
}

// Every hook cleared, then the copy's installed.
inline void installCopyHooks(void (*report)(const char*)) {
    mf_clear_hooks();
    Mf_report = report;
    Mf_getc = &readByte;
    Mf_putc = &writeByte;
    Mf_fileheader = &copyHeader;
    Mf_trackbegin = &copyTrackBegin;
    Mf_anyevent = &copyEvent;
}

// With the copy's hooks installed (Mf_getc not needed): false when reading, writing or the stream failed.
inline bool copyInMemory(const std::vector<unsigned char>& song, FILE* stream) {
    out = stream;
    mf_memory_output_on();
    const bool copied = mfread_memory(song.data(), song.size()) == 0 && Mf_error == 0;
    mf_memory_output_off();
    return copied && std::fwrite(Mf_outbuf, 1, Mf_outlen, stream) == Mf_outlen;
}

}  // namespace benchcopy
