// The Other Types dialog: picks one of the text types 8 to 15, which have no menu items of their
// own. Run it modally on template 203 and read selectedType once it has closed.
#pragma once
#include <array>
#include <cstdint>

#include "Dialog.h"

class TMyInputDialog : public TDialog {
public:
  TMyInputDialog(TWindow* parent, int resourceId);

  void SetupWindow() override;
  void EvChildNotify(int id, int code) override;
  // Every notification of the group box, that is every click on one of the type buttons.
  void TypeChosen();

  int16_t selectedType = 0;                    // 8 to 15, or 0 while no number is chosen
  std::array<TRadioButton*, 8> typeButtons{};  // the button of type t at t - 8

private:
  TGroupBox* group_;
};
