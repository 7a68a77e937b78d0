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

void TMyWindow::StringTyped(TStrEdit* edit, const std::string& before) {
  for (int r = 0; r < doc.numRows; ++r) {
    if (doc.MFText[static_cast<size_t>(r)].TextEdit == edit) {
      history.Record(std::make_unique<TTypingStep>(*this, r, edit, before, edit->GetWindowText()));
      return;
    }
  }
  // An edit that is no row's (never the case while the table is sound): the change still counts.
  doc.modified = 1;
}

TTypingStep::TTypingStep(TMyWindow& window, int row, const TStrEdit* edit, std::string before, std::string after)
    : window_(window), row_(row), edit_(edit), before_(std::move(before)), after_(std::move(after)) {}

bool TTypingStep::Absorb(const THistoryStep& next) {
  const auto* typing = dynamic_cast<const TTypingStep*>(&next);
  if (!typing || typing->row_ != row_ || typing->edit_ != edit_) return false;
  after_ = typing->after_;
  return true;
}

void TTypingStep::Show(const std::string& text) {
  TStrEdit* edit = window_.doc.MFText[static_cast<size_t>(row_)].TextEdit;
  // The bytes themselves are put back, not a re-encoding of the characters shown: a string typed
  // back to where it was is saved as it was read.
  edit->SetWindowText(text);
  window_.FocusRow(row_);
}

void TTypingStep::Redo() { Show(after_); }
void TTypingStep::Undo() { Show(before_); }
