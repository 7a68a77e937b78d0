// Edit > Delete: the focused string goes away after the user confirms it; the rows below close
// the gap and the focus passes to the row that takes the deleted one's place.
#include <memory>
#include <string>

#include "Modal.h"
#include "Steps.h"
#include "TMyWindow.h"

namespace {

constexpr size_t kPreviewChars = 9;

// The first n characters of UTF-8 text; a character is never cut in the middle.
std::string FirstChars(const std::string& utf8, size_t n) {
  size_t i = 0;
  for (size_t chars = 0; i < utf8.size(); ++i) {
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) continue;  // continuation byte
    if (chars++ == n) break;
  }
  return utf8.substr(0, i);
}

}  // namespace

void TMyWindow::CmDelete() {
  if (!SongOpenOrSay()) return;
  const int f = FindFocusedRow(GetFocus());
  if (f == doc.numRows()) {
    ErrorBox("Click on a text string or a track number");
    return;
  }
  const MFRow& row = doc.Row(f);
  if (row.Type == TRACKNUMTYPE) {
    ErrorBox("Cannot delete a track");
    return;
  }

  const std::string question = std::string("OK to delete ") + typeNames[row.Type] + " " +
                               WithMarks(FirstChars(row.text.shown, kPreviewChars)) + "...";
  if (MessageBox(question, "Delete string", MB_YESNO | MB_ICONQUESTION) != IDYES) return;

  history.Push(std::make_unique<TDeleteStep>(*this, f));
}

TDeleteStep::TDeleteStep(TMyWindow& window, int row) : window_(window), row_(row) {}

void TDeleteStep::Redo() {
  SongDocument& doc = window_.doc;
  // The row is taken as it is each time it goes, so Undo puts back exactly what was removed.
  removed_ = window_.RemoveRow(row_);

  // A track row always precedes its strings, so the row before the table's old end exists.
  const int e = row_ == doc.numRows() ? doc.numRows() - 1 : row_;
  const MFRow& next = doc.Row(e);
  window_.ScrollRowIntoView(e);
  if (next.Type == TRACKNUMTYPE) {
    TRadioButton* button = window_.TrackButtonOf(e);
    if (!button) return;
    // Read the check before the focus moves: moving it can change the check (leaving a chosen
    // track for another control drops the choice).
    const int wasChecked = button->GetCheck();
    button->SetFocus();
    window_.SetTrackCheck(e, wasChecked == 0);
  } else if (next.Type != TIMESIGTYPE) {
    if (TStrEdit* edit = window_.EditOf(e)) edit->SetFocus();
  }
}

void TDeleteStep::Undo() {
  // The string comes back as it was, its bytes as read and the characters the user had typed, with
  // the label it had; one the user had not changed is read in the song's encoding of now.
  MFRow row = removed_;
  RedecodeRow(row.text, window_.doc.songEncoding);
  window_.PlaceTextRow(row_, std::move(row));
  window_.FocusRow(row_);
}
