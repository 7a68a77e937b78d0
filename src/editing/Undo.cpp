// Edit > Undo and Edit > Redo over the whole song, and the typing into a string as a step of its
// history. Insert and Delete hand their steps to the history in their own files.
#include <memory>
#include <string>

#include "Steps.h"
#include "Play.h"
#include "TMyWindow.h"

void TMyWindow::CmUndo() {
  // The menu item is disabled with nothing to undo; a key pressed then does nothing either.
  if (history.CanUndo()) history.Undo();
}

void TMyWindow::CmRedo() {
  if (history.CanRedo()) history.Redo();
}

void TMyWindow::StringTyped(int r, const std::string& shown) {
  if (r < 0 || r >= doc.numRows()) {
    // An edit that is no row's (never the case while the view is sound): the change still counts.
    doc.modified = 1;
    return;
  }
  RowText before = doc.Row(r).text;
  doc.Row(r).text = TypedRowText(before, shown);
  history.Record(std::make_unique<TTypingStep>(*this, r, std::move(before), doc.Row(r).text));
  if (player) player->StringTyped(r);
}

TTypingStep::TTypingStep(TMyWindow& window, int row, RowText before, RowText after)
    : window_(window), row_(row), before_(std::move(before)), after_(std::move(after)) {}

bool TTypingStep::Absorb(const THistoryStep& next) {
  const auto* typing = dynamic_cast<const TTypingStep*>(&next);
  if (!typing || typing->row_ != row_) return false;
  after_ = typing->after_;
  return true;
}

void TTypingStep::Show(const RowText& state) {
  // The string as it was, bytes as read included: a string undone to before the typing is saved as
  // it was read. One the user had not changed is read in the song's encoding of now.
  RowText& text = window_.doc.Row(row_).text;
  text = state;
  RedecodeRow(text, window_.doc.songEncoding);
  window_.RowChanged(row_);
  window_.FocusRow(row_);
}

void TTypingStep::Redo() { Show(after_); }
void TTypingStep::Undo() { Show(before_); }
