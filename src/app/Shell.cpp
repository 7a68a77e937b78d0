// The shell's own commands of the main window: Exit and Help.
#include "Application.h"
#include "Modal.h"
#include "TMyWindow.h"

void TMyWindow::CmExit() {
  if (CanClose()) PostQuitMessage(0);
}

void TMyWindow::CmHelp() { WinHelp(this, "pmhelp.hlp", HELP_INDEX, 0); }
