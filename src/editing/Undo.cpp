// Edit > Undo and Edit > Redo over the whole song, and the typing into a string as a step of its
// history. Insert and Delete hand their steps to the history in their own files.
#include <memory>
#include <string>

#include "Steps.h"
#include "TMyWindow.h"

void TMyWindow::CmUndo() {
  // The menu item is disabled with nothing to undo; a key pressed then does nothing either.
  if (history.CanUndo()) history.Undo();
}

void TMyWindow::CmRedo() {
  if (history.CanRedo()) history.Redo();
}

void TMyWindow::StringTyped(TStrEdit* edit, const TStrEdit::TState& before) {
  for (int r = 0; r < doc.numRows; ++r) {
    if (doc.MFText[static_cast<size_t>(r)].TextEdit == edit) {
      history.Record(std::make_unique<TTypingStep>(*this, r, edit, before, edit->State()));
      return;
    }
  }
  // An edit that is no row's (never the case while the table is sound): the change still counts.
  doc.modified = 1;
}

TTypingStep::TTypingStep(TMyWindow& window, int row, const TStrEdit* edit, TStrEdit::TState before,
                         TStrEdit::TState after)
    : window_(window), row_(row), edit_(edit), before_(std::move(before)), after_(std::move(after)) {}

bool TTypingStep::Absorb(const THistoryStep& next) {
  const auto* typing = dynamic_cast<const TTypingStep*>(&next);
  if (!typing || typing->row_ != row_ || typing->edit_ != edit_) return false;
  after_ = typing->after_;
  return true;
}

void TTypingStep::Show(const TStrEdit::TState& state) {
  // The string as it was, bytes as read included: a string undone to before the typing is saved as
  // it was read.
  window_.doc.MFText[static_cast<size_t>(row_)].TextEdit->Restore(state);
  window_.FocusRow(row_);
}

void TTypingStep::Redo() { Show(after_); }
void TTypingStep::Undo() { Show(before_); }
