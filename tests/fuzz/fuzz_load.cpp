// Fuzz target: the loader. Each input is opened through File > Open on the offscreen program, one
// after the other in the same program, as a user opening songs does. A refused song leaves the
// previous one on screen untouched; an accepted one leaves a table the rest of the program can
// rely on: at most 200 rows in track blocks, each row with the controls of its kind, labels that
// name a real position, one button per track row, and at most the one "Too many messages".
#include <cstdio>
#include <string>
#include <vector>

#include "FuzzProgram.h"

namespace {

using guisongs::SeenRow;
using guisongs::SeenRows;

bool IsPosition(const std::string& label) {
    int m = 0, b = 0, c = 0;
    return std::sscanf(label.c_str(), "%d/%d/%d", &m, &b, &c) == 3 && m >= 1 && b >= 1 && c >= 0;
}

void CheckTable(const Program& p) {
    const SongDocument& doc = p.doc();
    FUZZ_CHECK(doc.numRows >= 0 && doc.numRows <= MAXROWS);
    size_t trackRows = 0;
    for (int r = 0; r < MAXROWS; ++r) {
        const MFRow& row = p.row(r);
        if (r >= doc.numRows) {
            FUZZ_CHECK(row.Type == 0 && row.MBCLabel == nullptr && row.TextEdit == nullptr && row.TypeCtl == nullptr);
            continue;
        }
        FUZZ_CHECK(r > 0 || row.Type == TRACKNUMTYPE);  // every block starts with its track
        FUZZ_CHECK(row.TypeCtl != nullptr);
        if (row.Type == TRACKNUMTYPE) {
            ++trackRows;
            FUZZ_CHECK(row.MBCLabel == nullptr && row.TextEdit == nullptr);
        } else if (row.Type == TIMESIGTYPE) {
            FUZZ_CHECK(row.MBCLabel != nullptr && row.TextEdit == nullptr);
            FUZZ_CHECK(IsPosition(row.MBCLabel->GetWindowText()));
        } else {
            FUZZ_CHECK(row.Type >= 1 && row.Type <= 15);
            FUZZ_CHECK(row.MBCLabel != nullptr && row.TextEdit != nullptr);
            FUZZ_CHECK(IsPosition(row.MBCLabel->GetWindowText()));
            FUZZ_CHECK(row.TypeCtl->GetWindowText() == typeNames[row.Type]);
        }
    }
    FUZZ_CHECK(p.win()->RBList.size() == trackRows);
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
        FUZZ_CHECK(p.responder.boxes.size() <= 1);
        for (const TMessageBoxRequest& box : p.responder.boxes)
            FUZZ_CHECK(box.text == "Too many messages");
    }
    CheckTable(p);
    std::remove(path.c_str());
    return 0;
}
