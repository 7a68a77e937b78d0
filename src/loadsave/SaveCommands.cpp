// File > Save, File > SaveAs and the question asked before unsaved strings would be lost (on Exit
// and on Open).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "Modal.h"
#include "Save.h"
#include "Settings.h"
#include "TMyWindow.h"

namespace {

// The song's name as the prompt shows it: no folder, no extension. Only '/' parts folders here:
// ':' and '\' are letters of a name ("Live: Take 2.mid").
std::string SongName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

// The name in double quotes, as the prompts start with it.
std::string QuotedSongName(const std::string& path) {
  std::string quoted(1, '"');
  quoted += SongName(path);
  quoted += '"';
  return quoted;
}

// The start of a string as the user sees it, cut between characters.
std::string Preview(const std::string& utf8, size_t maxChars) {
  size_t i = 0, chars = 0;
  while (i < utf8.size() && chars < maxChars) {
    ++i;
    while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) ++i;
    ++chars;
  }
  return i < utf8.size() ? utf8.substr(0, i) + "..." : utf8;
}

}  // namespace

// The encoding one save writes in, for as long as it writes.
class SavingEncoding {
public:
  SavingEncoding(TMyWindow* w, int encoding) : w_(w) { w_->savingEncoding_ = encoding; }
  ~SavingEncoding() { w_->savingEncoding_ = -1; }
  SavingEncoding(const SavingEncoding&) = delete;
  SavingEncoding& operator=(const SavingEncoding&) = delete;

private:
  TMyWindow* w_;
};

void TMyWindow::CmFileSaveAs() {
  CloseWelcome();
  if (!SongOpenOrSay()) return;
  SaveAs();
}

bool TMyWindow::ChooseSavingEncoding(int* encoding) {
  *encoding = doc.songEncoding;
  SongString::Unencodable bad;
  const int r = FindUnencodable(doc.songEncoding, &bad);
  if (r >= doc.numRows()) return true;

  const MFRow& row = doc.Row(r);
  const int trackRow = doc.TrackRowOf(r);
  const int track = trackRow >= 0 ? doc.Row(trackRow).num : 0;
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(bad.ch));
  const std::string where = "Track " + std::to_string(track) + ", " + typeNames[row.Type & 0x0F] + " at " +
                            FormatMBCPlain(doc.ClicksToMBC(row.Time));
  const std::string text = where + ": \"" + WithMarks(Preview(row.text.shown, 30)) + "\"\n" +
                           "The character \"" + CharsToUtf8(std::u32string(1, bad.ch)) + "\" (" + code +
                           ") cannot be written in " + EncodingDisplayName(doc.songEncoding) +
                           ", the song's encoding.\n\n" +
                           Unconverted() + "Yes: save the whole song in UTF-8 instead.\n"
                           "No: go back and change the string. Nothing is saved.";
  if (ShowMessageBox(this, text, "Text Encoding", MB_YESNO | MB_ICONEXCLAMATION) == IDYES) {
    *encoding = ENC_UTF8;
    return true;
  }
  FocusRow(r);
  if (TStrEdit* edit = EditOf(r)) edit->Select(static_cast<int>(bad.index), 1);
  return false;
}

bool TMyWindow::SaveAs() {
  // A character the song's encoding cannot hold is settled before anything is asked or written.
  int encoding;
  if (!ChooseSavingEncoding(&encoding)) return false;
  // The open song is refused in the dialog, before it would ask to replace the file.
  saveCheck = [this](const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::equivalent(path, doc.fileName, ec) || ec) return true;
    ErrorBox("Cannot overwrite same file");
    return false;
  };
  // A bare name typed into the dialog lands beside the song, wherever songs were opened before.
  SetInitialDir(SongFolder());
  const int16_t chosen = SaveDialog("");
  saveCheck = nullptr;
  if (!chosen) return false;
  const std::string destination = GetFileName();
  {
    SavingEncoding saving(this, encoding);
    if (!saveSong(this, doc.fileName, destination)) return false;
  }
  SongSavedIn(encoding);
  // The new file is the song's file from now on: it holds the strings as they stand, so File > Save
  // writes there and the title names it. Staying bound to the old file would make the next Save
  // write over a file the user has just moved away from. The history remembers this state as saved,
  // so undoing back to it later clears the unsaved mark again.
  history.MarkClean();
  doc.modified = 0;
  doc.fileName = destination;
  songFileStamp = StampOf(destination);
  if (Parent) Parent->SetWindowText(CaptionFor(destination));
  AddRecentSong(destination);
  UpdateRecentMenu();
  return true;
}

std::string TMyWindow::SongFolder() const {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path song = fs::absolute(doc.fileName, ec);
  return ec ? std::string() : song.parent_path().string();
}

bool TMyWindow::SongFileWritable() const {
  // Judged with the rights the save will write with (the effective ones).
  struct stat st{};
  if (::stat(doc.fileName.c_str(), &st) == 0)
    return S_ISREG(st.st_mode) && ::faccessat(AT_FDCWD, doc.fileName.c_str(), W_OK, AT_EACCESS) == 0;
  // A file that is gone is written again where it was, if its folder still takes files.
  const std::string folder = SongFolder();
  return !folder.empty() && ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

void TMyWindow::CmFileSave() {
  if (!SongOpenOrSay()) return;
  Save();
}

TMyWindow::FileStamp TMyWindow::StampOf(const std::string& path) {
  struct stat st{};
  FileStamp stamp;
  if (::stat(path.c_str(), &st) != 0) return stamp;
  stamp.known = true;
  stamp.device = st.st_dev;
  stamp.inode = st.st_ino;
  stamp.size = static_cast<unsigned long long>(st.st_size);
  stamp.modifiedSeconds = st.st_mtim.tv_sec;
  stamp.modifiedNanoseconds = st.st_mtim.tv_nsec;
  return stamp;
}

bool TMyWindow::Save() {
  int encoding;
  if (!ChooseSavingEncoding(&encoding)) return false;
  // Another program may have written the file since this song was read from it: its work is not
  // thrown away unasked. A file that is gone is simply written again.
  const FileStamp now = StampOf(doc.fileName);
  if (songFileStamp.known && now.known && !(now == songFileStamp)) {
    const std::string text = QuotedSongName(doc.fileName) +
                             " has been changed on disk since it was opened or last saved.\n"
                             "Save over it, and lose the changes made there?";
    if (ShowMessageBox(this, text, "Save File", MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
  }
  {
    SavingEncoding saving(this, encoding);
    if (!writeSong(this, doc.fileName)) return false;
  }
  SongSavedIn(encoding);
  // The rows and the bytes held since Open still describe the song exactly as it now stands in the
  // file, so later edits and saves simply go on from here; the history marks this state as saved.
  history.MarkClean();
  doc.modified = 0;
  songFileStamp = StampOf(doc.fileName);
  AddRecentSong(doc.fileName);
  UpdateRecentMenu();
  return true;
}

bool TMyWindow::AskToSave(const std::string& caption) {
  const std::string text = QuotedSongName(doc.fileName) + " has not been saved\nDo you want to save it now?";
  switch (ShowMessageBox(this, text, caption, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    // Yes keeps the user's work where it belongs, as File > Save does; only a song whose file cannot
    // be written asks for a new name. A cancelled or failed save keeps the program and the strings.
    case IDYES: return SongFileWritable() ? Save() : SaveAs();
    case IDNO: return true;
    default: return false;
  }
}

bool TMyWindow::CanClose() {
  if (doc.modified && !AskToSave("Exit Program")) return false;
  WinHelp(this, "pmhelp.hlp", HELP_QUIT, 0);
  return true;
}
