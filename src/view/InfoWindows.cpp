// PENDING: replaced by the About / File Information work.
#include "TMyWindow.h"
#include "Welcome.h"
AboutDialog::AboutDialog(TWindow* parent, int resourceId) : TDialog(parent, resourceId), welcome(new TWelcome(this)) {}
AboutDialog::~AboutDialog() = default;
void AboutDialog::SetupWindow() { TDialog::SetupWindow(); }
TInfoDialog::TInfoDialog(TWindow* parent, int resourceId) : TDialog(parent, resourceId), fields_{} {}
TInfoDialog::~TInfoDialog() = default;
void TInfoDialog::SetupWindow() { TDialog::SetupWindow(); }
void TMyWindow::CmInfo() {}
void TMyWindow::CmAbout() {}
