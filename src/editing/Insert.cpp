// Edit > Insert: a new string of one of the text types goes into the focused track at the
// Measure/Beat/Click set in the control bar's spinners, keeping the track's rows in time order.
#include <algorithm>
#include <cassert>
#include <cstdio>
#include <memory>
#include <string>

#include "ControlBar.h"
#include "Steps.h"
#include "TMFText.h"
#include "TMyWindow.h"

namespace {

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

bool TMyWindow::CheckedSpinnerPosition(MBC* position, uint32_t* t) {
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
      return false;
    }
  }
  const TS& span = doc.SpanForMeasure(mbc.m);
  if (span.num < mbc.b) {
    char text[64];
    std::snprintf(text, sizeof text, "Only %d beats in measure %d", span.num, mbc.m);
    ErrorBox(text);
    return false;
  }
  *position = mbc;
  *t = doc.MBCToClicks(mbc.m, mbc.b, mbc.c);
  return true;
}

int TMyWindow::FindInsertRow(int startIndex, uint32_t t) const {
  assert(doc.Row(startIndex).Type == TRACKNUMTYPE);
  int i = startIndex + 1;
  while (i < doc.numRows() && doc.Row(i).Type != TRACKNUMTYPE && doc.Row(i).Time <= t) ++i;
  return i - 1;
}

void TMyWindow::CmInsert(int commandId) {
  const auto type = static_cast<int16_t>(commandId - 100);
  assert(type >= 1 && type <= 15);  // the seven menu items and the Other Types dialog

  if (!SongOpenOrSay()) return;
  const int f = FindFocusedRow(GetFocus());
  if (f == doc.numRows()) {
    ErrorBox("Click on a text string or a track");
    return;
  }

  MBC mbc;
  uint32_t t;
  if (!CheckedSpinnerPosition(&mbc, &t)) return;
  const int s = doc.Row(f).Type == TRACKNUMTYPE ? FindInsertRow(f, t) : f;
  const int n = s + 1;

  // Both bounds are inclusive: strings at one time stay in the order the user put them.
  const bool beforeCurrent = t < doc.Row(s).Time;
  const bool afterNext = n < doc.numRows() && doc.Row(n).Type != TRACKNUMTYPE && t > doc.Row(n).Time;
  if (beforeCurrent || afterNext) {
    ErrorBox("New time is not between\ncurrent time and next time");
    return;
  }

  history.Push(std::make_unique<TInsertStep>(*this, f, n, type, t, mbc));
}

TInsertStep::TInsertStep(TMyWindow& window, int chosenRow, int row, int16_t type, uint32_t time, MBC position)
    : window_(window), chosenRow_(chosenRow), row_(row), type_(type), time_(time), position_(position) {}

std::string TInsertStep::Name() const { return std::string("Insert ") + typeNames[type_]; }

void TInsertStep::Redo() {
  MFRow row;
  row.Type = type_;
  row.Time = time_;
  // The label shows the position as typed; loading the saved song normalises it.
  row.position = position_;
  row.text = ReadRowText("A New String", window_.doc.songEncoding);
  window_.PlaceTextRow(row_, std::move(row));
  // The new string is shown, where the user can see what was made; the row the user chose keeps
  // the focus (and stays in view).
  window_.ScrollRowIntoView(row_);
  window_.FocusRow(chosenRow_);
  window_.UpdateWindow();
}

void TInsertStep::Undo() {
  window_.RemoveRow(row_);
  window_.FocusRow(chosenRow_);
}
