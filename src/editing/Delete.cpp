// Edit > Delete: the focused string goes away after the user confirms it; the rows below close
// the gap and the focus passes to the row that takes the deleted one's place.
#include <string>

#include "Modal.h"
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
  if (!doc.IsOpen()) {
    ErrorBox("No file open");
    return;
  }
  const int f = FindFocusedRow(GetFocus());
  if (f == doc.numRows) {
    ErrorBox("Click on a text string or a track number");
    return;
  }
  MFRow& row = doc.MFText[static_cast<size_t>(f)];
  if (row.Type == TRACKNUMTYPE) {
    ErrorBox("Cannot delete a track");
    return;
  }

  const std::string question = std::string("OK to delete ") + typeNames[row.Type] + " " +
                               FirstChars(row.TextEdit->GetShownText(), kPreviewChars) + "...";
  if (MessageBox(question, "Delete string", MB_YESNO | MB_ICONQUESTION) != IDYES) return;

  delete row.TextEdit;
  delete row.TypeCtl;
  delete row.MBCLabel;
  row.TextEdit = nullptr;
  row.TypeCtl = nullptr;
  row.MBCLabel = nullptr;

  for (int k = f + 1; k < doc.numRows; ++k) {
    doc.MFText[static_cast<size_t>(k - 1)] = doc.MFText[static_cast<size_t>(k)];
    MoveRowControls(k - 1, -ROWHEIGHT);
  }
  // The last slot in use still holds a copy of the last row: left there, the next load would
  // destroy that row's controls a second time.
  doc.MFText[static_cast<size_t>(doc.numRows - 1)] = MFRow{};
  --doc.numRows;
  SetRowRange();
  doc.modified = 1;

  // A track row always precedes its strings, so the row before the table's old end exists.
  const int e = f == doc.numRows ? doc.numRows - 1 : f;
  const MFRow& next = doc.MFText[static_cast<size_t>(e)];
  if (next.Type == TRACKNUMTYPE) {
    // Read the check before the focus moves: moving it can change the check (leaving a chosen
    // track for another control drops the choice).
    auto* button = dynamic_cast<TButton*>(next.TypeCtl);
    if (!button) return;
    const int wasChecked = button->GetCheck();
    button->SetFocus();
    button->SetCheck(wasChecked ? 0 : 1);
  } else if (next.Type != TIMESIGTYPE) {
    next.TextEdit->SetFocus();
  }
}
