// Fuzz target: load, Save As, load again, through the offscreen program's own commands. A song the
// program opens must save without a word, and the saved song must show the same rows and hold, in
// every track, the same events other than strings at the same times. Strings (text events 1-15),
// sequence numbers and the end of track are what saving writes anew; the rows stand for the strings.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzProgram.h"
#include "MidiBytes.h"
#include "TolerantRead.h"

namespace {

using midibytes::EventLog;
using midibytes::LoggedEvent;

struct OtherEvents {
    int tracks = 0;
    std::vector<LoggedEvent> events;
    bool operator==(const OtherEvents&) const = default;
};

OtherEvents NonTextEvents(const midibytes::Bytes& song) {
    const EventLog log = midibytes::readEventLog(song);
    FUZZ_CHECK(log.result == 0);
    OtherEvents other{log.tracks, {}};
    for (const LoggedEvent& e : log.events) {
        const bool rewritten = e.status == 0xFF && (e.metaType <= 0x0F || e.metaType == 0x2F);
        if (!rewritten)
            other.events.push_back(e);
    }
    return other;
}

midibytes::Bytes FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return midibytes::Bytes(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Program& p = fuzzprogram::TheProgram();
    const std::string source = fuzzprogram::TempPath("source"), saved = fuzzprogram::TempPath("saved");
    fuzzprogram::WriteFile(source, data, size);
    std::remove(saved.c_str());

    p.responder.boxes.clear();
    p.Open(source);
    if (fuzzprogram::LoadRefused(p) || !p.doc().IsOpen()) {
        std::remove(source.c_str());
        return 0;
    }
    const std::vector<guisongs::SeenRow> rows = guisongs::SeenRows(p);
    const size_t boxes = p.responder.boxes.size();

    p.responder.AnswerFile(saved);
    p.Focus(p.win());
    p.Command(24334);  // File > Save As
    FUZZ_CHECK(p.responder.boxes.size() == boxes);  // no error, no question
    FUZZ_CHECK(std::filesystem::exists(saved));
    FUZZ_CHECK(p.doc().modified == 0);

    p.responder.boxes.clear();
    p.Open(saved);
    FUZZ_CHECK(!fuzzprogram::LoadRefused(p));
    FUZZ_CHECK(guisongs::SeenRows(p) == rows);  // in the same order: untouched strings keep their place

    // A song the strict reader refuses and Open read as players do is compared with that reading:
    // its events with their status bytes, and the bytes after its last track where they were.
    const midibytes::Bytes input(data, data + size);
    midibytes::Bytes savedSong = FileBytes(saved);
    TolerantSong players;
    midibytes::Bytes song = input;
    if (midibytes::readEventLog(input).result != 0) {
        FUZZ_CHECK(ReadTolerantly(input, players));
        song = players.bytes;
        FUZZ_CHECK(savedSong.size() >= players.tail.size());
        const auto savedEnd = savedSong.end() - static_cast<std::ptrdiff_t>(players.tail.size());
        FUZZ_CHECK(std::equal(players.tail.begin(), players.tail.end(), savedEnd));
        savedSong.erase(savedEnd, savedSong.end());
    }
    FUZZ_CHECK(NonTextEvents(song) == NonTextEvents(savedSong));

    std::remove(source.c_str());
    std::remove(saved.c_str());
    return 0;
}
