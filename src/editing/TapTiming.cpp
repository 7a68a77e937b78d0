// Play > Tap Timing's taps: each one moves the next string of the run to the time the song is at.
#include "TapTiming.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "Move.h"
#include "Steps.h"
#include "TMyWindow.h"

TTapRun::TTapRun(TMyWindow& window, int row, const TSongClock& clock) : window_(window), clock_(clock) {
  const SongDocument& doc = window.doc;
  for (int r = row; r < doc.numRows() && doc.Row(r).Type != TRACKNUMTYPE; ++r)
    if (doc.Row(r).IsText()) rows_.push_back(r);
}

int TTapRun::NextRow() const { return running_ && next_ < rows_.size() ? rows_[next_] : -1; }

bool TTapRun::Tap() {
  const int row = NextRow();
  if (row < 0) return false;
  ++next_;
  const int64_t now = std::clamp<int64_t>(clock_.NowClicks(), 0, std::numeric_limits<uint32_t>::max());
  const auto t = static_cast<uint32_t>(now);
  int tapped = row;
  // A string tapped at the time it has already keeps its place among the rows of that time.
  if (t != window_.doc.Row(row).Time) {
    const TRowMove move = MoveStringTo(window_, row, t);
    tapped = move.to;
    for (size_t k = next_; k < rows_.size(); ++k) rows_[k] = RowAfterMove(rows_[k], move);
    const int focus = NextRow() >= 0 ? NextRow() : tapped;
    THistory& history = window_.history;
    // The run's step grows while it is the latest; after a save, or once the user has done something
    // else in between, the taps go on in a step of their own.
    if (step_ && history.Latest() == step_ && !history.IsClean()) {
      step_->Add(move, focus);
    } else {
      auto step = std::make_unique<TMoveStep>(window_, "Tap Timing", std::vector<TRowMove>{move}, focus);
      step_ = step.get();
      history.Seal();
      history.Record(std::move(step));
    }
  }
  window_.FocusRow(NextRow() >= 0 ? NextRow() : tapped);
  return true;
}

std::unique_ptr<TTapRun> StartTapRun(TMyWindow& window, const TSongClock& clock) {
  if (!window.SongOpenOrSay()) return nullptr;
  const int f = window.FindFocusedRow(TWindow::GetFocus());
  if (!window.MovableRowOrSay(f)) return nullptr;
  return std::make_unique<TTapRun>(window, f, clock);
}
