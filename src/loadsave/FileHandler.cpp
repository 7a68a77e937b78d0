/*
 * Runs the Open and Save dialogs through RunFileDialog with this handler's filter list, starting
 * folder and filter index, and keeps the chosen path and filter for GetFileName and the next
 * dialog.
 */
#include "FileHandler.h"

#include "Modal.h"

TFileHandler::TFileHandler()
    : filter_{{"Corvel Files (*.cv)", "*.cv"},
              {"Midi Files (*.mid)", "*.mid;*.midi;*.kar"},
              {"All Files (*.*)", "*.*"}} {}

int16_t TFileHandler::OpenDialog(const std::string& initialName) {
  TFileDialogRequest r{false, "Open File", initialDir_, filter_, nFilterIndex, initialName,
                       OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY};
  TFileDialogResult res = RunFileDialog(r);
  // A cancelled dialog returns 0 and leaves file_ and nFilterIndex as they were, so GetFileName
  // still gives the path chosen before.
  if (!res.ok) return 0;
  file_ = res.path;
  nFilterIndex = res.filterIndex;
  return 1;
}

int16_t TFileHandler::SaveDialog(const std::string& initialName) {
  TFileDialogRequest r{true, "Save File", initialDir_, filter_, nFilterIndex, initialName,
                       OFN_OVERWRITEPROMPT | OFN_SHOWHELP, saveCheck};
  TFileDialogResult res = RunFileDialog(r);
  if (!res.ok) return 0;
  file_ = res.path;
  nFilterIndex = res.filterIndex;
  return 1;
}

void TFileHandler::SetFilter(const FilterList& filters) { filter_ = filters; }

void TFileHandler::SetInitialDir(const std::string& folder) { initialDir_ = folder; }

std::string TFileHandler::GetFileName() { return file_; }
