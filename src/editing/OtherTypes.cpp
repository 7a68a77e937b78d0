#include "OtherTypes.h"

#include <memory>

#include "TMyWindow.h"

namespace {

constexpr int kGroupId = 3001;
constexpr int kFirstTypeButtonId = 112;
constexpr int16_t kFirstOtherType = 8;

}  // namespace

TMyInputDialog::TMyInputDialog(TWindow* parent, int resourceId)
    : TDialog(parent, resourceId), group_(new TGroupBox(this, kGroupId)) {
  for (size_t i = 0; i < typeButtons.size(); ++i)
    typeButtons[i] = new TRadioButton(this, kFirstTypeButtonId + static_cast<int>(i), group_);
}

void TMyInputDialog::SetupWindow() {
  TDialog::SetupWindow();
  // No type is chosen yet, and type 0 is no text type: OK waits for a number.
  if (TWindow* ok = ChildWithId(IDOK)) ok->EnableWindow(false);
}

void TMyInputDialog::EvChildNotify(int id, int code) {
  if (id == kGroupId) {
    TypeChosen();
    return;
  }
  if (id == IDOK && selectedType == 0) return;
  TDialog::EvChildNotify(id, code);
}

void TMyInputDialog::TypeChosen() {
  selectedType = kFirstOtherType;
  for (TRadioButton* b : typeButtons) {
    if (b->GetCheck() == 1) break;
    ++selectedType;
  }
  if (selectedType == kFirstOtherType + static_cast<int16_t>(typeButtons.size())) selectedType = 0;
  if (TWindow* ok = ChildWithId(IDOK)) ok->EnableWindow(selectedType != 0);
}

void TMyWindow::CmInsertOther() {
  if (!SongOpenOrSay()) return;
  int16_t type = 0;
  {
    // The dialog gives the focus back to the control that had it when it closes, so the Insert
    // below acts on the row the user chose.
    auto dialog = std::make_unique<TMyInputDialog>(this, 203);
    if (dialog->Execute() != IDOK) return;
    type = dialog->selectedType;
  }
  if (type < 8 || type > 15) return;  // no number chosen: there is nothing to insert
  CmInsert(100 + type);
}
