// Edit > Insert: a new string of one of the text types goes into the focused track at the
// Measure/Beat/Click set in the control bar's spinners, keeping the track's rows in time order.
#include <algorithm>
#include <cassert>
#include <cstdio>
#include <string>

#include "ControlBar.h"
#include "TMFText.h"
#include "TMyWindow.h"

namespace {

constexpr int kTypeLabelX = 100;
constexpr int kMBCLabelX = 10;

// The refusal for a value outside what the command can use, or empty when it is usable. Typed
// and left without Enter, a spinner's edit can hold numbers its spinner would have clamped.
std::string OutOfRange(const char* field, int value, int lowest, int highest) {
  if (value >= lowest && value <= highest) return {};
  return std::string(field) + " must be " + std::to_string(lowest) + " to " + std::to_string(highest);
}

}  // namespace

MBC TMyWindow::ReadMBC() const {
  const TMFText* app = App();
  return {app->measureSpinner->GetValue(), app->beatSpinner->GetValue(), app->clickSpinner->GetValue()};
}

int TMyWindow::FindInsertRow(int startIndex, uint32_t t) const {
  assert(doc.MFText[static_cast<size_t>(startIndex)].Type == TRACKNUMTYPE);
  int i = startIndex + 1;
  while (i < doc.numRows && doc.MFText[static_cast<size_t>(i)].Type != TRACKNUMTYPE &&
         doc.MFText[static_cast<size_t>(i)].Time <= t)
    ++i;
  return i - 1;
}

void TMyWindow::CmInsert(int commandId) {
  const auto type = static_cast<int16_t>(commandId - 100);
  assert(type >= 1 && type <= 15);  // the seven menu items and the Other Types dialog

  if (!doc.IsOpen()) {
    ErrorBox("No file open");
    return;
  }
  const int f = FindFocusedRow(GetFocus());
  if (f == doc.numRows) {
    ErrorBox("Click on a text string or a track");
    return;
  }

  // Measure and Beat count from 1 and the click from 0, so a position that passes these checks
  // never lies before the start of the track. A Click may reach a whole quarter note (cpq), which
  // the conversion accepts, and no further than its spinner allows.
  const MBC mbc = ReadMBC();
  const TMFText* app = App();
  const int clickLimit = std::max(0, std::min<int>(app->clickSpinner->maxValue, doc.cpq));
  for (const std::string& refusal :
       {OutOfRange("Measure", mbc.m, app->measureSpinner->minValue, app->measureSpinner->maxValue),
        OutOfRange("Beat", mbc.b, app->beatSpinner->minValue, app->beatSpinner->maxValue),
        OutOfRange("Click", mbc.c, app->clickSpinner->minValue, clickLimit)}) {
    if (!refusal.empty()) {
      ErrorBox(refusal);
      return;
    }
  }
  const uint32_t t = doc.MBCToClicks(mbc.m, mbc.b, mbc.c);

  const int s = doc.MFText[static_cast<size_t>(f)].Type == TRACKNUMTYPE ? FindInsertRow(f, t) : f;
  const int n = s + 1;

  const TS& span = doc.SpanForMeasure(mbc.m);
  if (span.num < mbc.b) {
    char text[64];
    std::snprintf(text, sizeof text, "Only %d beats in measure %d", span.num, mbc.m);
    ErrorBox(text);
    return;
  }

  // Both bounds are inclusive: strings at one time stay in the order the user put them.
  const bool beforeCurrent = t < doc.MFText[static_cast<size_t>(s)].Time;
  const bool afterNext = n < doc.numRows && doc.MFText[static_cast<size_t>(n)].Type != TRACKNUMTYPE &&
                         t > doc.MFText[static_cast<size_t>(n)].Time;
  if (beforeCurrent || afterNext) {
    ErrorBox("New time is not between\ncurrent time and next time");
    return;
  }

  if (doc.numRows == MAXROWS) {
    TooManyMessages();
    return;
  }

  // Open the gap from the end, so that every row is copied on before its slot is overwritten.
  for (int k = doc.numRows; k > n; --k) {
    doc.MFText[static_cast<size_t>(k)] = doc.MFText[static_cast<size_t>(k - 1)];
    MoveRowControls(k, ROWHEIGHT);
  }
  ++doc.numRows;
  SetRowRange();

  MFRow& row = doc.MFText[static_cast<size_t>(n)];
  row.Type = type;
  row.Time = t;
  row.SourceEvent = -1;  // the slot still holds a copy of the row that moved down
  // The label shows the position as typed; loading the saved song normalises it.
  row.TypeCtl = MakeLabel(typeNames[type], n, kTypeLabelX);
  row.MBCLabel = MakeLabel(FormatMBC(mbc), n, kMBCLabelX);
  row.TextEdit = MakeStrEdit("A New String", n);
  row.MBCLabel->Create();
  row.TextEdit->Create();
  row.TypeCtl->Create();
  OrderTabStops();
  ScrollRowIntoView(n);  // the new string is shown, where the user can see what was made
  UpdateWindow();

  // A new string is a change that Exit and Open must not let go unsaved.
  doc.modified = 1;
}
