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
  if (moved.HomeEvent < 0 && moved.SourceEvent >= 0) {
    moved.HomeEvent = moved.SourceEvent;
    moved.HomeTime = moved.Time;
  }
  moved.Time = t;
  moved.position = doc.ClicksToMBC(t);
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
  std::vector<TRowMove> moves;
  int chosen = f;
  for (size_t k = 0; k < rows.size(); ++k) {
    const uint32_t time = doc.Row(rows[k]).Time;
    const TRowMove move = MoveStringTo(*this, rows[k], later ? time + delta : time - delta);
    for (size_t j = k + 1; j < rows.size(); ++j) rows[j] = RowAfterMove(rows[j], move);
    chosen = RowAfterMove(chosen, move);
    moves.push_back(move);
  }
  history.Seal();
  history.Record(std::make_unique<TMoveStep>(*this, following ? "Move Following" : "Move", std::move(moves), chosen));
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
