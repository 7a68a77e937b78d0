// Fuzz target: a round trip through the file layer. A song the reader accepts is written back event
// by event through the writer, with running status off and then on, and read again: every track
// must hold the same events at the same times. The only difference allowed is the end of track that
// closing a track adds when the source's track did not end with one. Written to memory instead of
// through the byte hook, it must be the same bytes.
#include <vector>

#include "FuzzTarget.h"
#include "MidiBytes.h"

namespace {

using midibytes::Bytes;
using midibytes::EventLog;
using midibytes::LoggedEvent;

// The end of track that closing a track writes: no data. One that carries data is written as any
// other meta event.
bool isEndOfTrack(const LoggedEvent& e) { return e.status == 0xFF && e.metaType == 0x2F && e.data.empty(); }

std::vector<std::vector<LoggedEvent>> byTrack(const EventLog& log) {
    std::vector<std::vector<LoggedEvent>> tracks(static_cast<size_t>(log.tracks));
    for (const LoggedEvent& e : log.events)
        tracks[static_cast<size_t>(e.track)].push_back(e);
    return tracks;
}

// The song written through the writer's operations, one call per event, to Mf_putc or to memory.
Bytes writeBack(const EventLog& log, int16_t running, bool toMemory) {
    midibytes::resetMidifileHooks();
    Mf_userunning = running;
    midibytes::ByteSink sink;
    FILE* out = nullptr;
    if (toMemory)
        mf_memory_output_on();
    else
        out = sink.stream();
    mf_put_header(log.format, log.ntrks, log.division);
    for (const std::vector<LoggedEvent>& track : byTrack(log)) {
        mf_open_track(out, 0);
        // A final end of track is the one closing the track writes.
        const size_t n = !track.empty() && isEndOfTrack(track.back()) ? track.size() - 1 : track.size();
        uint32_t last = 0;
        for (size_t i = 0; i < n; ++i) {
            const LoggedEvent& e = track[i];
            const uint32_t delta = e.clicks - last;  // modulo 2^32, as the reader adds them up
            last = e.clicks;
            const auto count = static_cast<int32_t>(e.data.size());
            const unsigned char* bytes = e.data.data();
            if (e.status < 0xF0)
                mf_put_midi(delta, e.status, e.status & 0x0F, bytes, count);
            else if (e.status == 0xFF)
                mf_put_meta(delta, e.metaType, bytes, count);
            else if (e.status == 0xF0)
                mf_put_sysex(delta, bytes, count);
            else
                mf_put_escape(delta, bytes, count);
        }
        mf_close_track(n < track.size() ? track.back().clicks - last : 0, out);
    }
    FUZZ_CHECK(Mf_error == 0);
    FUZZ_CHECK(!toMemory || sink.calls() == 0);
    Bytes written = toMemory ? Bytes(Mf_outbuf, Mf_outbuf + Mf_outlen) : sink.bytes();
    midibytes::resetMidifileHooks();
    return written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const EventLog source = midibytes::readEventLog(Bytes(data, data + size));
    if (source.result != 0 || !source.hasHeader)
        return 0;  // nothing to write back

    // What the written song must read as: the source, each track ending with an end of track.
    EventLog expected = source;
    expected.events.clear();
    int track = 0;
    for (std::vector<LoggedEvent>& events : byTrack(source)) {
        if (events.empty() || !isEndOfTrack(events.back()))
            events.push_back({track, events.empty() ? 0u : events.back().clicks, 0xFF, 0x2F, {}});
        expected.events.insert(expected.events.end(), events.begin(), events.end());
        ++track;
    }

    for (int16_t running : {0, 1}) {
        const Bytes written = writeBack(source, running, false);
        FUZZ_CHECK(writeBack(source, running, true) == written);  // memory output writes the same bytes
        const EventLog again = midibytes::readEventLog(written);
        FUZZ_CHECK(again.result == 0 && again.reports.empty());
        FUZZ_CHECK(again.format == expected.format && again.ntrks == expected.ntrks &&
                   again.division == expected.division);
        FUZZ_CHECK(again.tracks == expected.tracks);
        FUZZ_CHECK(again.events == expected.events);
    }
    return 0;
}
