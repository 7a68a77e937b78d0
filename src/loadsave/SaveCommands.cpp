// File > SaveAs and the question asked before unsaved strings would be lost (on Exit and on Open).
#include "Modal.h"
#include "Save.h"
#include "Settings.h"
#include "TMyWindow.h"

namespace {

// The song's name as the prompt shows it: no drive, no folder, no extension.
std::string SongName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\:");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

}  // namespace

void TMyWindow::CmFileSaveAs() {
  CloseWelcome();
  if (!doc.IsOpen()) {
    ErrorBox("No file open");
    return;
  }
  SaveAs();
}

bool TMyWindow::SaveAs() {
  if (!SaveDialog("")) return false;
  const std::string destination = GetFileName();
  if (!saveSong(this, doc.fileName, destination)) return false;
  // Only a file that really holds the strings makes them saved.
  doc.modified = 0;
  AddRecentSong(destination);
  UpdateRecentMenu();
  return true;
}

bool TMyWindow::AskToSave(const std::string& caption) {
  const std::string text = "\"" + SongName(doc.fileName) + "\" has not been saved\nDo you want to save it now?";
  switch (ShowMessageBox(this, text, caption, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES: return SaveAs();  // a cancelled or failed save keeps the program and the strings
    case IDNO: return true;
    default: return false;
  }
}

bool TMyWindow::CanClose() {
  if (doc.modified && !AskToSave("Exit Program")) return false;
  WinHelp(this, "pmhelp.hlp", HELP_QUIT, 0);
  return true;
}
