// Byte sources and sinks for driving the MIDI file layer in tests, a reset of its hooks and state, and
// EventLog: every event of a song as comparable records. Install one source and one sink at a time (the
// hooks are global); reset the layer between tests. Header-only, standard library only.
#ifndef PALIMAR_TESTS_MIDIBYTES_H
#define PALIMAR_TESTS_MIDIBYTES_H

#include "midifile.h"

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace midibytes {

using Bytes = std::vector<unsigned char>;

// Nulls every hook and puts the layer's state back to its start, the message buffer included.
inline void resetMidifileHooks() {
    mf_clear_hooks();
    Mf_clicks = 0;
    Mf_bytesleft = 0;
    Mf_sysexjoin = 0;
    mf_msg_free();
    mf_out_free();
    Mf_bytecount = 0;
    Mf_laststatus = 0;
    Mf_trackheaderpos = 0;
    Mf_userunning = 0;
    mf_clear_error();
}

// Feeds a byte vector to the reader: installs Mf_getc for its lifetime (one source at a time).
class MemorySource {
public:
    explicit MemorySource(Bytes bytes) : bytes_(std::move(bytes)) {
        current() = this;
        Mf_getc = &getc;
    }
    ~MemorySource() {
        if (current() == this) {
            current() = nullptr;
            if (Mf_getc == &getc)
                Mf_getc = nullptr;
        }
    }
    MemorySource(const MemorySource&) = delete;
    MemorySource& operator=(const MemorySource&) = delete;

    size_t position() const { return pos_; }  // bytes handed out so far
    size_t callsAfterEnd() const { return callsAfterEnd_; }

private:
    static MemorySource*& current() {
        static MemorySource* source = nullptr;
        return source;
    }
    static int getc() {
        MemorySource* s = current();
        if (s == nullptr)
            return -1;
        if (s->pos_ >= s->bytes_.size()) {
            ++s->callsAfterEnd_;
            return -1;
        }
        return s->bytes_[s->pos_++];
    }
    Bytes bytes_;
    size_t pos_ = 0;
    size_t callsAfterEnd_ = 0;
};

// The writer's destination in tests: installs Mf_putc for its lifetime, writing into a temporary file so
// that the track length can be filled in by seeking back (pass stream() to mf_open_track/mf_close_track).
// failAfter(n): the first n bytes are written, every later call returns -1, like a disk that fills up.
class ByteSink {
public:
    ByteSink() : file_(std::tmpfile()) {
        if (file_ == nullptr)
            throw std::runtime_error("ByteSink: no temporary file");
        current() = this;
        Mf_putc = &putc;
    }
    ~ByteSink() {
        if (current() == this) {
            current() = nullptr;
            if (Mf_putc == &putc)
                Mf_putc = nullptr;
        }
        std::fclose(file_);
    }
    ByteSink(const ByteSink&) = delete;
    ByteSink& operator=(const ByteSink&) = delete;

    void failAfter(long n) { failAfter_ = n; }
    FILE* stream() const { return file_; }
    long calls() const { return calls_; }        // every Mf_putc call, failed ones included
    const Bytes& sent() const { return sent_; }  // the bytes accepted, in the order they came

    // The whole file as it stands; the write position is left where it was.
    Bytes bytes() const {
        std::fflush(file_);
        const long pos = std::ftell(file_);
        std::fseek(file_, 0, SEEK_END);
        const long size = std::ftell(file_);
        Bytes out(static_cast<size_t>(size));
        std::rewind(file_);
        const size_t got = std::fread(out.data(), 1, out.size(), file_);
        out.resize(got);
        std::fseek(file_, pos, SEEK_SET);
        return out;
    }

private:
    static ByteSink*& current() {
        static ByteSink* sink = nullptr;
        return sink;
    }
    static int putc(int c) {
        ByteSink* s = current();
        if (s == nullptr)
            return -1;
        ++s->calls_;
        if (s->failAfter_ >= 0 && s->calls_ > s->failAfter_)
            return -1;
        const int r = std::fputc(c, s->file_);
        if (r != EOF)
            s->sent_.push_back(static_cast<unsigned char>(r));
        return r;
    }
    FILE* file_;
    Bytes sent_;
    long failAfter_ = -1;
    long calls_ = 0;
};

// One event as Mf_anyevent reports it, with the track it came in and its absolute time.
struct LoggedEvent {
    int track = 0;  // 0 for the first MTrk chunk
    uint32_t clicks = 0;
    int status = 0;    // full status byte (channel included)
    int metaType = 0;  // 0 unless status is 0xFF
    Bytes data;        // channel data bytes, meta data, or a sysex message from its 0xF0
    bool operator==(const LoggedEvent&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const LoggedEvent& e) {
    char head[80];
    std::snprintf(head, sizeof head, "{track %d, clicks %u, status 0x%02X, meta 0x%02X, data", e.track,
                  static_cast<unsigned>(e.clicks), e.status, e.metaType);
    os << head;
    for (unsigned char b : e.data) {
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02X", b);
        os << hex;
    }
    return os << "}";
}

// A song as the reader sees it. result is mfread's; reports holds what Mf_report received.
struct EventLog {
    bool hasHeader = false;
    int16_t format = 0;
    int16_t ntrks = 0;
    int16_t division = 0;
    int tracks = 0;  // MTrk chunks begun
    std::vector<LoggedEvent> events;
    int result = 0;
    std::vector<std::string> reports;
    bool operator==(const EventLog&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const EventLog& log) {
    os << "EventLog{header " << (log.hasHeader ? "yes" : "no") << " format " << log.format << " ntrks "
       << log.ntrks << " division " << log.division << ", tracks " << log.tracks << ", result " << log.result;
    for (const std::string& r : log.reports)
        os << ", report \"" << r << "\"";
    os << ", " << log.events.size() << " events:";
    for (const LoggedEvent& e : log.events)
        os << "\n  " << e;
    return os << "}";
}

namespace detail {
inline EventLog*& logTarget() {
    static EventLog* log = nullptr;
    return log;
}
inline void logHeader(int16_t format, int16_t ntrks, int16_t division) {
    EventLog& log = *logTarget();
    log.hasHeader = true;
    log.format = format;
    log.ntrks = ntrks;
    log.division = division;
}
inline void logTrackBegin() { ++logTarget()->tracks; }
inline void logEvent(int status, int metatype, const unsigned char* data, int32_t count) {
    EventLog& log = *logTarget();
    log.events.push_back({log.tracks - 1, mf_get_clicks(), status, metatype, Bytes(data, data + count)});
}
inline void logReport(const char* msg) { logTarget()->reports.emplace_back(msg); }
}  // namespace detail

// Reads a song with the reader after resetting every hook; the hooks are reset again afterwards.
inline EventLog readEventLog(const Bytes& song) {
    // The running-status choice belongs to the program under test (its check box): keep it.
    const int16_t userunning = Mf_userunning;
    resetMidifileHooks();
    EventLog log;
    detail::logTarget() = &log;
    Mf_fileheader = &detail::logHeader;
    Mf_trackbegin = &detail::logTrackBegin;
    Mf_anyevent = &detail::logEvent;
    Mf_report = &detail::logReport;
    {
        MemorySource source(song);
        log.result = mfread();
    }
    detail::logTarget() = nullptr;
    resetMidifileHooks();
    Mf_userunning = userunning;
    return log;
}

inline EventLog readEventLogFile(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        throw std::runtime_error("cannot open " + path);
    Bytes song;
    for (int c; (c = std::fgetc(f)) != EOF;)
        song.push_back(static_cast<unsigned char>(c));
    std::fclose(f);
    return readEventLog(song);
}

}  // namespace midibytes

#endif
