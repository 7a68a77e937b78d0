// Fuzz target: the loader. Each input is opened through File > Open on the offscreen program, one
// after the other in the same program, as a user opening songs does. A refused song leaves the
// previous one on screen untouched; an accepted one leaves, with no box shown, a table the rest of
// the program can rely on: every row in track blocks numbered from 1, each string and time
// signature with a real position and its place among its track's events, and controls only for the
// rows in sight, each of its row's kind, the view scrolling no further than the last row.
#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "FuzzProgram.h"
#include "MidiBytes.h"
#include "TolerantRead.h"

namespace {

using guisongs::SeenRow;
using guisongs::SeenRows;

bool IsPosition(const std::string& label) {
    int m = 0, b = 0, c = 0;
    return std::sscanf(label.c_str(), "%d/%d/%d", &m, &b, &c) == 3 && m >= 1 && b >= 1 && c >= 0;
}

void CheckTable(const Program& p) {
    const SongDocument& doc = p.doc();
    const TMyWindow* w = p.win();
    int32_t track = 0, ordinal = 0;
    uint32_t time = 0;
    for (int r = 0; r < doc.numRows(); ++r) {
        const MFRow& row = doc.Row(r);
        FUZZ_CHECK(r > 0 || row.Type == TRACKNUMTYPE);  // every block starts with its track
        if (row.Type == TRACKNUMTYPE) {
            FUZZ_CHECK(row.num == ++track);
            ordinal = 0;
            time = 0;
        } else {
            FUZZ_CHECK(row.Type == TIMESIGTYPE || (row.Type >= 1 && row.Type <= 15));
            // A read row: the next text or time-signature event of its chunk, not earlier than the last.
            FUZZ_CHECK(row.SourceEvent == ordinal++);
            FUZZ_CHECK(row.Time >= time);
            time = row.Time;
            FUZZ_CHECK(IsPosition(FormatMBC(row.position)));
            // Every string is read in the one encoding judged for the song, and nothing is changed yet.
            if (row.Type != TIMESIGTYPE) FUZZ_CHECK(row.text.encoding == doc.songEncoding && !row.text.edited);
        }
        const TControl* type = w->TypeControlOf(r);
        if (!type) {
            FUZZ_CHECK(w->PositionLabelOf(r) == nullptr && w->EditOf(r) == nullptr);
            continue;
        }
        FUZZ_CHECK(type->GetWindowText() == RowTypeText(row));
        if (row.Type == TRACKNUMTYPE) {
            FUZZ_CHECK(w->TrackButtonOf(r) != nullptr && w->PositionLabelOf(r) == nullptr && w->EditOf(r) == nullptr);
        } else {
            FUZZ_CHECK(w->TrackButtonOf(r) == nullptr && w->PositionLabelOf(r) != nullptr);
            FUZZ_CHECK(w->PositionLabelOf(r)->GetWindowText() == FormatMBC(row.position));
            FUZZ_CHECK((w->EditOf(r) != nullptr) == (row.Type != TIMESIGTYPE));
        }
    }
    // Controls for the rows in sight only, each control standing for one row.
    const int first = static_cast<int>(w->Scroller->YPos);
    int shown = 0;
    std::set<const TWindow*> controls;
    for (int r = 0; r < doc.numRows(); ++r) {
        const TWindow* cs[] = {w->TypeControlOf(r), w->PositionLabelOf(r), w->EditOf(r)};
        for (const TWindow* c : cs) FUZZ_CHECK(!c || controls.insert(c).second);
        if (!w->TypeControlOf(r)) continue;
        ++shown;
        FUZZ_CHECK(r >= first);
    }
    for (int r = first; r < std::min(doc.numRows(), first + w->RowsInView()); ++r) FUZZ_CHECK(w->TypeControlOf(r));
    FUZZ_CHECK(shown <= w->RowsInView() + 2);
    FUZZ_CHECK(w->Scroller->YRange == std::max(0, doc.numRows() - w->RowsInView()));
}

// A song read as players read it: the strict reader refused its bytes, and what the loader kept
// is them with only status bytes put in, every byte after the declared tracks set aside.
void CheckTolerated(const uint8_t* data, size_t size, const SongDocument& doc) {
    const std::vector<unsigned char> bytes(data, data + size);
    TolerantSong song;
    FUZZ_CHECK(ReadTolerantly(bytes, song));
    FUZZ_CHECK(song.bytes == doc.songBytes && song.tail == doc.tailBytes);
    FUZZ_CHECK(TolerantNotice(song) == doc.openNotice);
    FUZZ_CHECK(song.tail.size() <= size &&
               std::equal(song.tail.begin(), song.tail.end(), bytes.end() - static_cast<std::ptrdiff_t>(song.tail.size())));
    const size_t kept = size - song.tail.size();
    FUZZ_CHECK(song.bytes.size() == kept + static_cast<size_t>(song.continuedStatuses));
    FUZZ_CHECK(midibytes::readEventLog(bytes).result != 0);
    FUZZ_CHECK(midibytes::readEventLog(song.bytes).result == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Program& p = fuzzprogram::TheProgram();
    const std::string path = fuzzprogram::TempPath("load");
    fuzzprogram::WriteFile(path, data, size);

    const std::vector<SeenRow> before = SeenRows(p);
    const std::string fileBefore = p.doc().fileName, captionBefore = p.frame()->GetWindowText();
    p.responder.boxes.clear();
    p.Open(path);

    if (fuzzprogram::LoadRefused(p)) {
        FUZZ_CHECK(p.responder.boxes.size() == 1);
        FUZZ_CHECK(SeenRows(p) == before);
        FUZZ_CHECK(p.doc().fileName == fileBefore && p.frame()->GetWindowText() == captionBefore);
    } else {
        FUZZ_CHECK(p.doc().fileName == path);
        FUZZ_CHECK(!p.doc().TSMap.empty());
        // However many strings the song has, nothing is said, unless it was read as players read
        // what the strict reader refuses: then once.
        if (p.doc().openNotice.empty()) {
            FUZZ_CHECK(p.responder.boxes.empty());
            FUZZ_CHECK(p.doc().tailBytes.empty() && p.doc().songBytes.size() == size);
        } else {
            FUZZ_CHECK(p.responder.boxes.size() == 1 && p.responder.boxes[0].text == p.doc().openNotice);
            CheckTolerated(data, size, p.doc());
        }
        FUZZ_CHECK(p.win()->Scroller->YPos == 0);
    }
    CheckTable(p);
    std::remove(path.c_str());
    return 0;
}
