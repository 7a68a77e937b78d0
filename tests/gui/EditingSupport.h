// Helpers for the tests of the editing commands: songs written to temporary files, the spinners
// set as a user sets them, and a responder whose boxes take the keyboard focus while they are up.
#pragma once
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>

#include "ControlBar.h"
#include "GuiHarness.h"
#include "ReadSong.h"
#include "SongBuilder.h"

namespace editing {

using songbuilder::SongBuilder;
using songbuilder::Track;

// A path of lower-case characters only: the Open command lower-cases what the dialog returns.
// The folder lives as long as the test program and goes with it.
inline std::string SongPath(const std::string& name) {
  namespace fs = std::filesystem;
  struct Folder {
    fs::path dir = fs::path("/tmp") / ("palimar-editing-" + std::to_string(::getpid()));
    Folder() { fs::create_directories(dir); }
    ~Folder() {
      std::error_code ec;
      fs::remove_all(dir, ec);
    }
  };
  static const Folder folder;
  return (folder.dir / name).string();
}

inline std::string WriteSong(const SongBuilder& song, const std::string& name) {
  std::string path = SongPath(name);
  song.writeFile(path);
  return path;
}

// Opens a song; unsaved changes of the song before are dropped (No in the save prompt).
inline void OpenSong(Program& p, const std::string& path) {
  if (p.doc().modified) p.responder.boxAnswers.push_back(IDNO);
  p.Open(path);
  p.responder.boxAnswers.clear();
  ASSERT_EQ(p.doc().fileName, path) << "the song did not open";
}

// Types a number into a spinner's edit, replacing what it held, and presses Enter: the focus goes
// back to the control of the main window that had it before.
inline void SetSpinner(Program& p, TSpinner* s, int value) {
  p.Focus(s->edit);
  s->edit->SelectAll();
  p.Type(s->edit, std::to_string(value));
  p.Enter(s->edit);
}

inline void SetMBC(Program& p, int m, int b, int c) {
  SetSpinner(p, p.app->measureSpinner, m);
  SetSpinner(p, p.app->beatSpinner, b);
  SetSpinner(p, p.app->clickSpinner, c);
}

inline TButton* TrackButton(Program& p, int row) { return p.trackButton(row); }

// The control a user chooses a row by: a string's edit, or a track's button (clicked, so checked).
inline TWindow* ChooseRow(Program& p, int row) {
  if (p.row(row).Type == TRACKNUMTYPE) {
    TButton* b = TrackButton(p, row);
    p.Click(b);
    return b;
  }
  TWindow* e = p.edit(row);
  p.Click(e);
  return e;
}

inline int TopOf(TWindow* w) { return w ? w->GetRectInParent().top : -1; }

// What a user sees of a row, and where: its kind, time, texts and the tops of its controls.
struct RowView {
  int16_t type;
  uint32_t time;
  std::string position, typeText, text;
  int positionTop, typeTop, textTop;
  bool operator==(const RowView&) const = default;
  RowView MovedBy(int dy) const {
    RowView v = *this;
    for (int* top : {&v.positionTop, &v.typeTop, &v.textTop})
      if (*top != -1) *top += dy;
    return v;
  }
};

inline std::ostream& operator<<(std::ostream& os, const RowView& v) {
  return os << "{" << v.type << " @" << v.time << " '" << v.position << "' '" << v.typeText << "' '" << v.text
            << "' tops " << v.positionTop << "," << v.typeTop << "," << v.textTop << "}";
}

// Rows on screen show their controls' texts and tops; rows out of sight have no controls (tops -1) and
// are read as the window would show them. The text is the string as a save would write it.
inline std::vector<RowView> Rows(Program& p) {
  std::vector<RowView> rows;
  TMyWindow* w = p.win();
  for (int r = 0; r < p.rows(); ++r) {
    const MFRow& row = p.row(r);
    const TStatic* label = w->PositionLabelOf(r);
    const TControl* type = w->TypeControlOf(r);
    TStrEdit* edit = w->EditOf(r);
    const bool text = row.Type != TRACKNUMTYPE && row.Type != TIMESIGTYPE;
    rows.push_back({row.Type, row.Time,
                    label ? label->GetWindowText() : row.Type == TRACKNUMTYPE ? "" : FormatMBC(row.position),
                    type ? type->GetWindowText() : RowTypeText(row), text ? p.bytes(r) : "",
                    TopOf(const_cast<TStatic*>(label)), TopOf(const_cast<TControl*>(type)), TopOf(edit)});
  }
  return rows;
}

// Every control of the rows on screen, each once; false when a control stands for two rows.
inline bool RowControlsOwnedOnce(Program& p, std::set<TWindow*>* controls = nullptr) {
  std::set<TWindow*> seen;
  TMyWindow* w = p.win();
  for (int r = 0; r < p.rows(); ++r) {
    TWindow* ws[3] = {w->PositionLabelOf(r), w->EditOf(r), w->TypeControlOf(r)};
    for (TWindow* c : ws)
      if (c && !seen.insert(c).second) return false;
  }
  if (controls) *controls = seen;
  return true;
}

// The screen shows the document: every visible string edit stands for a row and shows that row's
// string, so no edit left over from a row that went (or moved) still shows its old text.
inline ::testing::AssertionResult ScreenShowsTheDocument(Program& p) {
  TMyWindow* w = p.win();
  std::set<TWindow*> rowEdits;
  for (int r = 0; r < p.rows(); ++r) {
    TStrEdit* e = w->EditOf(r);
    if (!e) continue;
    rowEdits.insert(e);
    if (!e->IsWindowVisible()) return ::testing::AssertionFailure() << "row " << r << "'s edit is hidden";
    if (e->ShowsWhole() && e->GetShownText() != p.shown(r))
      return ::testing::AssertionFailure() << "row " << r << "'s edit shows \"" << e->GetShownText() << "\", not \""
                                           << p.shown(r) << "\"";
  }
  for (TWindow* c : w->Children())
    if (dynamic_cast<TStrEdit*>(c) && c->IsWindowVisible() && !rowEdits.count(c))
      return ::testing::AssertionFailure() << "an edit of no row is on screen: \"" << c->GetWindowText() << "\"";
  return ::testing::AssertionSuccess();
}

// While a box or dialog is up it has the keyboard focus, in a window of its own outside the
// program's frame; when it closes, the window system activates the frame again.
class FocusTakingResponder : public ScriptedResponder {
public:
  explicit FocusTakingResponder(Program& p) : program_(p) { SetModalResponder(this); }
  ~FocusTakingResponder() override { SetModalResponder(&program_.responder); }

  int MessageBox(const TMessageBoxRequest& r) override {
    QWidget box;
    auto* field = new QLineEdit(&box);
    box.show();
    QApplication::setActiveWindow(&box);
    field->setFocus();
    QApplication::processEvents();
    focusWhileUp.push_back(TWindow::GetFocus());
    int answer = ScriptedResponder::MessageBox(r);
    box.hide();
    QWidget* frame = program_.frame()->Widget();
    QApplication::setActiveWindow(frame);
    QApplication::processEvents();
    return answer;
  }

  std::vector<TWindow*> focusWhileUp;  // the program's window with the focus while each box was up

private:
  Program& program_;
};

}  // namespace editing
