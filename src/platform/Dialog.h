// Modal dialogs built from the templates in the resources. Controls of the template are bound to
// window objects made with the template's ids before the dialog is executed.
#pragma once
#include "Modal.h"
#include "Window.h"

class TDialog : public TWindow {
public:
  TDialog(TWindow* parent, int resourceId);
  int Execute();                 // modal; the id of the button that ended it (IDOK, IDCANCEL)
  void EndDialog(int result);
  int Result() const { return result_; }
  const TDialogTemplate* Template() const { return template_; }
  // Platform side of Execute: the Qt dialog runs until EndDialog; returns the result.
  int RunModal();
  // Pixels for dialog units in the template's font.
  TPoint DialogUnitsToPixels(int x, int y) const;
  void EvChildNotify(int id, int code) override;  // OK and Cancel end the dialog
  void SetupWindow() override;  // binds the template's controls, then creates them
  // Moves the dialog, keeping its size, so that it lies wholly in the work area of the screen
  // that shows its parent.
  void KeepOnScreen();
  // Enter: presses the focused push button, else OK when it is enabled.
  void EvEnter();

protected:
  QWidget* MakeWidget(QWidget* parentWidget) override;
  int CtlColorKind() const override { return CTLCOLOR_DLG; }

private:
  const TDialogTemplate* template_;
  int result_ = IDCANCEL;
  int baseX_ = 6, baseY_ = 13;
};
