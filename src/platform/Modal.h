// Every modal interaction of the program passes through one responder: message boxes, the Open
// and Save dialogs, modal dialogs from templates and the help system. The program uses Qt's real
// dialogs, and its own file dialogs (FileChooser.h); tests install a responder that records each
// request and answers it.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

class TWindow;
class TDialog;

// Message box types and answers (Windows values).
enum : unsigned { MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
                  MB_ICONHAND = 0x10, MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30,
                  MB_ICONASTERISK = 0x40, MB_BUTTONMASK = 0xF, MB_ICONMASK = 0xF0 };
enum { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };
// Help commands.
enum : unsigned { HELP_QUIT = 2, HELP_INDEX = 3 };
// File dialog flags.
enum : unsigned { OFN_OVERWRITEPROMPT = 0x2, OFN_HIDEREADONLY = 0x4, OFN_SHOWHELP = 0x10,
                  OFN_PATHMUSTEXIST = 0x800, OFN_FILEMUSTEXIST = 0x1000 };

struct TMessageBoxRequest {
  TWindow* owner;
  std::string text, caption;
  unsigned type;  // MB_* buttons | icon
  // A second, smaller line under the text, such as the file a box is about and the system's reason.
  // Empty: none.
  std::string detail = {};
};

struct TFileDialogRequest {
  bool save;
  std::string title;
  std::string initialDir;
  std::vector<std::pair<std::string, std::string>> filters;  // description, pattern
  int filterIndex;  // 1-based
  std::string initialName;
  unsigned flags;
  // Asked about the chosen path before the dialog closes, and before it asks whether to replace
  // an existing file: false keeps the dialog open (the check has said why). Empty: any path.
  std::function<bool(const std::string&)> check = {};
};

struct TFileDialogResult {
  bool ok = false;
  std::string path;  // the file system's bytes, UTF-8 or not
  int filterIndex = 1;
};

// A text too long for a one-line edit, edited in a window of its own.
struct TTextEditRequest {
  TWindow* owner;
  std::string caption;
  std::string text;  // UTF-8
};

class TModalResponder {
public:
  virtual ~TModalResponder() = default;
  virtual int MessageBox(const TMessageBoxRequest& request) = 0;
  virtual TFileDialogResult FileDialog(const TFileDialogRequest& request) = 0;
  // Runs a dialog whose window has been created; returns the id that ended it.
  virtual int ExecuteDialog(TDialog& dialog) = 0;
  virtual void Help(TWindow* owner, const std::string& file, unsigned command, unsigned long data) = 0;
  // Lets the user edit request.text; true, with the text as the user left it in *text, when the user
  // chose OK. The base cancels.
  virtual bool EditText(const TTextEditRequest& request, std::string* text);
};

// Installs a responder (null: Qt's own dialogs). Not owned.
void SetModalResponder(TModalResponder* responder);
TModalResponder& ModalResponder();
// Qt's own dialogs, whatever responder is installed (a responder may hand some requests on to it).
TModalResponder& QtModalResponder();

// The calls the program makes. Each gives the focus back to the window that had it when the
// box or dialog closes, if that window still exists.
int ShowMessageBox(TWindow* owner, const std::string& text, const std::string& caption, unsigned type,
                   const std::string& detail = {});
TFileDialogResult RunFileDialog(const TFileDialogRequest& request);
void WinHelp(TWindow* owner, const std::string& file, unsigned command, unsigned long data);
bool RunTextEditor(const TTextEditRequest& request, std::string* text);
// After a box or dialog has closed: makes the window that had the focus the active window again
// and gives it the focus, at once, so that a command running on sees that window focused. Does
// nothing when the window no longer exists.
void GiveFocusBack(TWindow* focus);
