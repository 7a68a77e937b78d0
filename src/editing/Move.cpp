// Edit > Move To and the nudges: the chosen string (with the nudges that take the following strings
// too, every later string of its track) goes to a new time, each move one step of the history.
#include "Move.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Frame.h"
#include "Settings.h"
#include "Steps.h"
#include "TMyWindow.h"

namespace {

constexpr const char* kGridKey = "Editing/gridStep";
// The Grid Step items as the settings name them, in the items' order.
constexpr const char* kGridNames[kGridSteps] = {"whole", "half", "quarter", "8th", "16th", "32nd", "click"};

TRowMove::Timing TimingOf(const MFRow& row) {
  return {row.Time, row.position, row.SourceEvent, row.HomeEvent, row.HomeTime};
}

void SetTiming(MFRow& row, const TRowMove::Timing& timing) {
  row.Time = timing.Time;
  row.position = timing.position;
  row.SourceEvent = timing.SourceEvent;
  row.HomeEvent = timing.HomeEvent;
  row.HomeTime = timing.HomeTime;
}

// The timing of a string moved to time t, before it is known whether it is back home: a string read
// from the file remembers where it was read from.
TRowMove::Timing MovedTiming(const SongDocument& doc, TRowMove::Timing timing, uint32_t t) {
  if (timing.HomeEvent < 0 && timing.SourceEvent >= 0) {
    timing.HomeEvent = timing.SourceEvent;
    timing.HomeTime = timing.Time;
  }
  timing.Time = t;
  timing.position = doc.ClicksToMBC(t);
  return timing;
}

// A read string moved back to its own time goes on being saved where its event stands, as long as
// that agrees with the table: the read rows of a block must stay in the order of their events, as the
// save meets them in that order. Row n is where the string is about to be placed.
bool BackHome(const SongDocument& doc, const MFRow& row, int n) {
  if (row.HomeEvent < 0 || row.Time != row.HomeTime) return false;
  for (int k = n - 1; k >= 0 && doc.Row(k).Type != TRACKNUMTYPE; --k)
    if (doc.Row(k).SourceEvent >= 0) {
      if (doc.Row(k).SourceEvent >= row.HomeEvent) return false;
      break;
    }
  for (int k = n; k < doc.numRows() && doc.Row(k).Type != TRACKNUMTYPE; ++k)
    if (doc.Row(k).SourceEvent >= 0) return doc.Row(k).SourceEvent > row.HomeEvent;
  return true;
}

}  // namespace

uint32_t GridStepClicks(int step, int16_t cpq) {
  const int64_t quarter = std::max<int64_t>(cpq, 1);
  // Whole note first: four quarters, two, one, then halves of a quarter down to a 32nd note.
  static constexpr int kNumerator[kGridSteps - 1] = {4, 2, 1, 1, 1, 1};
  static constexpr int kDenominator[kGridSteps - 1] = {1, 1, 1, 2, 4, 8};
  if (step < 0 || step >= kGridSteps - 1) return 1;
  return static_cast<uint32_t>(std::max<int64_t>(1, quarter * kNumerator[step] / kDenominator[step]));
}

int GridStep() {
  const std::vector<std::string> kept = ReadSettingList(kGridKey);
  if (!kept.empty())
    for (int i = 0; i < kGridSteps; ++i)
      if (kept.front() == kGridNames[i]) return i;
  return kDefaultGridStep;
}

void SetGridStep(int step) {
  if (step >= 0 && step < kGridSteps) WriteSettingList(kGridKey, {kGridNames[step]});
}

TRowMove MoveStringTo(TMyWindow& window, int row, uint32_t t) {
  SongDocument& doc = window.doc;
  const int track = doc.TrackRowOf(row);
  TRowMove move;
  move.from = row;
  MFRow moved = window.RemoveRow(row);
  move.before = TimingOf(moved);
  SetTiming(moved, MovedTiming(doc, move.before, t));
  // The track row stands before the string, so taking the string out left its index as it was.
  move.to = window.FindInsertRow(track, t) + 1;
  moved.SourceEvent = BackHome(doc, moved, move.to) ? moved.HomeEvent : -1;
  move.after = TimingOf(moved);
  window.PlaceTextRow(move.to, std::move(moved));
  return move;
}

int RowAfterMove(int row, const TRowMove& move) {
  if (row == move.from) return move.to;
  if (row > move.from) --row;
  if (row >= move.to) ++row;
  return row;
}

void ReplayMove(TMyWindow& window, const TRowMove& move, bool undo) {
  MFRow row = window.RemoveRow(undo ? move.to : move.from);
  SetTiming(row, undo ? move.before : move.after);
  window.PlaceTextRow(undo ? move.from : move.to, std::move(row));
}

namespace {

// Puts the rows lo.. of the table into the order given (order[k]: the offset the row at lo + k comes
// from), or back from it.
void Rearrange(SongDocument& doc, int lo, const std::vector<int>& order, bool back) {
  std::vector<MFRow> rows(order.size());
  for (size_t k = 0; k < order.size(); ++k) {
    MFRow& row = doc.Row(lo + (back ? static_cast<int>(k) : order[k]));
    rows[back ? static_cast<size_t>(order[k]) : k] = std::move(row);
  }
  std::move(rows.begin(), rows.end(), doc.MFText.begin() + lo);
}

}  // namespace

TBlockShift ShiftStrings(TMyWindow& window, int first, uint32_t delta, bool later) {
  SongDocument& doc = window.doc;
  const int track = doc.TrackRowOf(first);
  auto moveTime = [&](uint32_t t) { return later ? t + delta : t - delta; };
  TBlockShift shift;
  shift.end = first;
  while (shift.end < doc.numRows() && doc.Row(shift.end).Type != TRACKNUMTYPE) ++shift.end;
  // The rows before `first` that its new time goes before; none when it goes later.
  const uint32_t firstTime = moveTime(doc.Row(first).Time);
  shift.lo = first;
  while (shift.lo - 1 > track && doc.Row(shift.lo - 1).Time > firstTime) --shift.lo;

  // A merge of the rows that stay (time signatures, and the rows before `first`) with the strings that
  // go, at their new times: a string goes after every staying row of its time or earlier.
  const int lo = shift.lo, size = shift.end - lo;
  std::vector<int> staying;
  for (int k = 0; k < size; ++k) (lo + k >= first && doc.Row(lo + k).IsText() ? shift.moved : staying).push_back(k);
  size_t i = 0, j = 0;
  std::vector<int> movedAt(static_cast<size_t>(size), -1);  // by offset after: the index into moved
  while (i < staying.size() || j < shift.moved.size()) {
    const bool stayFirst = j == shift.moved.size() ||
                           (i < staying.size() &&
                            doc.Row(lo + staying[i]).Time <= moveTime(doc.Row(lo + shift.moved[j]).Time));
    if (!stayFirst) movedAt[shift.order.size()] = static_cast<int>(j);
    shift.order.push_back(stayFirst ? staying[i++] : shift.moved[j++]);
  }

  // The timings. A read string back at its own time is saved where it was read again when that keeps
  // the read rows of the track in the order of their events (see BackHome): decided from the left,
  // against the staying rows to its right.
  std::vector<int32_t> nextRead(static_cast<size_t>(size));
  int32_t next = std::numeric_limits<int32_t>::max();
  for (int k = size - 1; k >= 0; --k) {
    nextRead[static_cast<size_t>(k)] = next;
    const MFRow& row = doc.Row(lo + shift.order[static_cast<size_t>(k)]);
    if (movedAt[static_cast<size_t>(k)] < 0 && row.SourceEvent >= 0) next = row.SourceEvent;
  }
  int32_t lastRead = -1;
  for (int k = lo - 1; k > track; --k)
    if (doc.Row(k).SourceEvent >= 0) {
      lastRead = doc.Row(k).SourceEvent;
      break;
    }
  shift.before.resize(shift.moved.size());
  shift.after.resize(shift.moved.size());
  for (int k = 0; k < size; ++k) {
    const MFRow& row = doc.Row(lo + shift.order[static_cast<size_t>(k)]);
    const int m = movedAt[static_cast<size_t>(k)];
    if (m < 0) {
      if (row.SourceEvent >= 0) lastRead = row.SourceEvent;
      continue;
    }
    shift.before[static_cast<size_t>(m)] = TimingOf(row);
    TRowMove::Timing timing = MovedTiming(doc, TimingOf(row), moveTime(row.Time));
    const bool home = timing.HomeEvent >= 0 && timing.Time == timing.HomeTime && lastRead < timing.HomeEvent &&
                      timing.HomeEvent < nextRead[static_cast<size_t>(k)];
    timing.SourceEvent = home ? timing.HomeEvent : -1;
    if (home) lastRead = timing.HomeEvent;
    shift.after[static_cast<size_t>(m)] = timing;
  }
  for (int k = 0; k < size; ++k)
    if (shift.order[static_cast<size_t>(k)] == first - lo) shift.firstAfter = lo + k;
  ReplayShift(window, shift, false);
  return shift;
}

void ReplayShift(TMyWindow& window, const TBlockShift& shift, bool undo) {
  SongDocument& doc = window.doc;
  if (undo) Rearrange(doc, shift.lo, shift.order, true);
  for (size_t m = 0; m < shift.moved.size(); ++m)
    SetTiming(doc.Row(shift.lo + shift.moved[m]), undo ? shift.before[m] : shift.after[m]);
  if (!undo) Rearrange(doc, shift.lo, shift.order, false);
  window.RowsRearranged(shift.lo, shift.end);
}

// ---------------------------------------------------------------------------------------------------------
// Commands

bool TMyWindow::MovableRowOrSay(int row) {
  if (row >= doc.numRows()) {
    ErrorBox("Click on a text string");
    return false;
  }
  // Time signatures never take the focus; they stay where the song has them.
  if (!doc.Row(row).IsText()) {
    ErrorBox("Cannot move a track");
    return false;
  }
  return true;
}

void TMyWindow::CmMoveTo() {
  if (!SongOpenOrSay()) return;
  const int f = FindFocusedRow(GetFocus());
  if (!MovableRowOrSay(f)) return;
  MBC mbc;
  uint32_t t;
  if (!CheckedSpinnerPosition(&mbc, &t)) return;
  // Already there: nothing to do, and the string keeps its place among the rows of its time.
  if (t == doc.Row(f).Time) {
    FocusRow(f);
    return;
  }
  const TStrEdit* edit = EditOf(f);
  const int caret = edit ? edit->CaretPosition() : 0;
  const TRowMove move = MoveStringTo(*this, f, t);
  history.Seal();
  history.Record(std::make_unique<TMoveStep>(*this, "Move", std::vector<TRowMove>{move}, move.to));
  FocusRow(move.to);
  if (TStrEdit* e = EditOf(move.to)) e->SetCaretPosition(caret);
}

void TMyWindow::CmNudge(int id) {
  if (!SongOpenOrSay()) return;
  const int f = FindFocusedRow(GetFocus());
  if (!MovableRowOrSay(f)) return;
  const bool later = id == CM_NUDGELATER || id == CM_SHIFTLATER;
  const bool following = id == CM_SHIFTEARLIER || id == CM_SHIFTLATER;

  // The strings that go: the chosen one and, with the following ones, every later string of its track,
  // in the order of the rows. They all go by the same clicks, so they keep their order.
  std::vector<int> rows{f};
  if (following)
    for (int r = f + 1; r < doc.numRows() && doc.Row(r).Type != TRACKNUMTYPE; ++r)
      if (doc.Row(r).IsText()) rows.push_back(r);
  uint32_t latest = 0;
  for (int r : rows) latest = std::max(latest, doc.Row(r).Time);

  // Never before the start of the song: an earlier nudge stops at 0, and at 0 does nothing.
  const uint32_t step = GridStepClicks(GridStep(), doc.cpq);
  const uint32_t room = later ? std::numeric_limits<uint32_t>::max() - latest : doc.Row(f).Time;
  const uint32_t delta = std::min(step, room);
  if (delta == 0) return;

  const TStrEdit* edit = EditOf(f);
  const int caret = edit ? edit->CaretPosition() : 0;
  int chosen;
  history.Seal();
  if (following) {
    TBlockShift shift = ShiftStrings(*this, f, delta, later);
    chosen = shift.firstAfter;
    history.Record(std::make_unique<TShiftStep>(*this, std::move(shift), f));
  } else {
    const uint32_t time = doc.Row(f).Time;
    const TRowMove move = MoveStringTo(*this, f, later ? time + delta : time - delta);
    chosen = move.to;
    history.Record(std::make_unique<TMoveStep>(*this, "Move", std::vector<TRowMove>{move}, chosen));
  }
  FocusRow(chosen);
  // Nudged again and again while typing: the caret stays where it was in the string.
  if (TStrEdit* e = EditOf(chosen)) e->SetCaretPosition(caret);
}

void TMyWindow::CmGridStep(int id) {
  SetGridStep(id - CM_GRIDFIRST);
  UpdateGridMenu();
}

void TMyWindow::UpdateGridMenu() {
  auto* frame = dynamic_cast<TFrameWindow*>(Parent);
  if (!frame) return;
  const int chosen = GridStep();
  for (int i = 0; i < kGridSteps; ++i) frame->CheckMenuItem(CM_GRIDFIRST + i, i == chosen);
}

// ---------------------------------------------------------------------------------------------------------
// The step

TMoveStep::TMoveStep(TMyWindow& window, std::string name, std::vector<TRowMove> moves, int focusAfter)
    : window_(window), name_(std::move(name)), moves_(std::move(moves)), focusAfter_(focusAfter) {}

void TMoveStep::Add(const TRowMove& move, int focusAfter) {
  moves_.push_back(move);
  focusAfter_ = focusAfter;
}

void TMoveStep::Redo() {
  for (const TRowMove& move : moves_) ReplayMove(window_, move, false);
  window_.FocusRow(focusAfter_);
}

void TMoveStep::Undo() {
  for (auto it = moves_.rbegin(); it != moves_.rend(); ++it) ReplayMove(window_, *it, true);
  // The string the moves began with, back where it was.
  if (!moves_.empty()) window_.FocusRow(moves_.front().from);
}

TShiftStep::TShiftStep(TMyWindow& window, TBlockShift shift, int firstBefore)
    : window_(window), shift_(std::move(shift)), firstBefore_(firstBefore) {}

void TShiftStep::Redo() {
  ReplayShift(window_, shift_, false);
  window_.FocusRow(shift_.firstAfter);
}

void TShiftStep::Undo() {
  ReplayShift(window_, shift_, true);
  window_.FocusRow(firstBefore_);
}
