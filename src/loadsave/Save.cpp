// PENDING: replaced by the saving subsystem.
#include "TMyWindow.h"
void TMyWindow::CmFileSaveAs() {}
bool TMyWindow::SaveAs() { return false; }
bool TMyWindow::AskToSave(const std::string&) { return true; }
bool TMyWindow::CanClose() { return true; }
