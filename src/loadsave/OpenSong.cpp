// Every way of opening a song besides the Open dialog: File > Recent Songs, a file dropped on the
// window and the song named on the command line. All of them end in OpenSong, Open's own steps.
#include "Frame.h"
#include "Modal.h"
#include "Settings.h"
#include "SourceFile.h"
#include "TMyWindow.h"

namespace {

constexpr int kFirstRecentId = 24351;  // ids of the recent songs, most recent first
constexpr int kNoRecentId = 24359;     // the item shown while the list is empty
constexpr size_t kMenuPathMax = 60;    // characters of a path in the menu

// A menu shows '&' as the mark of the next letter; a path shows it as itself. A long path keeps
// its start and its file name.
std::string MenuText(int number, const std::string& path) {
  std::string shown = path;
  if (shown.size() > kMenuPathMax) {
    const size_t keepEnd = kMenuPathMax * 2 / 3, keepStart = kMenuPathMax - keepEnd - 3;
    size_t end = shown.size() - keepEnd;
    while (end < shown.size() && (static_cast<unsigned char>(shown[end]) & 0xC0) == 0x80) ++end;
    size_t start = keepStart;
    while (start > 0 && (static_cast<unsigned char>(shown[start]) & 0xC0) == 0x80) --start;
    shown = shown.substr(0, start) + "..." + shown.substr(end);
  }
  std::string text = "&" + std::to_string(number) + " ";
  for (char c : shown) text += c == '&' ? std::string("&&") : std::string(1, c);
  return text;
}

}  // namespace

bool TMyWindow::OpenSong(const std::string& given) {
  // The song is the file the system means by the path, kept by that name for every later save.
  const std::string path = SystemPath(given);
  // The picture gives way to a song; a song that could not be opened (one named on the command
  // line) leaves it, as the page would otherwise stay empty grey.
  if (!LoadSong(path)) return false;
  CloseWelcome();
  songFileStamp = StampOf(doc.fileName);
  doc.modified = 0;
  if (Parent) Parent->SetWindowText(CaptionFor(doc.fileName));
  AddRecentSong(doc.fileName);
  UpdateRecentMenu();
  SyncModifiedMark();
  // Said once the song is on screen, so that the user sees what the notice speaks of.
  if (!doc.openNotice.empty()) ShowMessageBox(this, doc.openNotice, "Open File", MB_OK | MB_ICONASTERISK);
  return true;
}

void TMyWindow::UpdateRecentMenu() {
  auto* frame = dynamic_cast<TFrameWindow*>(Parent);
  if (!frame) return;
  const std::vector<std::string> songs = RecentSongs();
  for (int i = 0; i < kMaxRecentSongs; ++i) {
    const bool used = i < static_cast<int>(songs.size());
    if (used) frame->SetMenuItemText(kFirstRecentId + i, MenuText(i + 1, songs[static_cast<size_t>(i)]));
    frame->ShowMenuItem(kFirstRecentId + i, used);
  }
  frame->ShowMenuItem(kNoRecentId, songs.empty());
  frame->EnableMenuItem(kNoRecentId, false);
}

void TMyWindow::CmFileOpenRecent(int index) {
  const std::vector<std::string> songs = RecentSongs();
  if (index < 0 || index >= static_cast<int>(songs.size())) return;
  const std::string path = songs[static_cast<size_t>(index)];
  CloseWelcome();
  const std::string reason = NotASongFileReason(path);
  if (!reason.empty()) {
    // Said before anything else: there is nothing to save the song on screen for.
    ShowMessageBox(this, reason + "\nIt has been taken off the list of recent songs.", "File Error",
                   MB_OK | MB_ICONEXCLAMATION);
    RemoveRecentSong(path);
    UpdateRecentMenu();
    return;
  }
  if (doc.modified && !AskToSave("Open File")) return;
  OpenSong(path);
}

void TMyWindow::EvDropFiles(const std::vector<std::string>& paths) {
  // One song at a time: the frame lets only drags of a single file through.
  if (paths.size() != 1) return;
  CloseWelcome();
  if (!doc.modified || AskToSave("Open File")) OpenSong(paths.front());
  SyncModifiedMark();  // the question's Yes may have saved even when the new song did not open
}
