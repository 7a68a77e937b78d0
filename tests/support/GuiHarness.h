// Starts the whole program in-process on the offscreen platform and drives it as a person would:
// focus a control, type, press Enter, click, choose a menu command through the frame's routing,
// and answer every box and dialog through a scripted responder that records what was asked.
#pragma once
#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "Dialog.h"
#include "Frame.h"
#include "Modal.h"
#include "TMFText.h"
#include "TMyWindow.h"
#include "Welcome.h"

class ScriptedResponder : public TModalResponder {
public:
  struct HelpCall {
    std::string file;
    unsigned command;
  };

  // --- answers, used in order; a box with no answer left gets its first button (OK or Yes)
  std::deque<int> boxAnswers;
  std::deque<TFileDialogResult> fileAnswers;  // none left: the dialog is cancelled
  std::deque<std::function<int(TDialog&)>> dialogScripts;  // none left: the dialog is cancelled
  // The long-text editor: each script gets the text and changes it; false cancels. None left: cancelled.
  std::deque<std::function<bool(std::string*)>> textScripts;

  // --- what was asked
  std::vector<TMessageBoxRequest> boxes;
  std::vector<TFileDialogRequest> fileDialogs;
  std::vector<int> dialogs;  // template ids
  std::vector<HelpCall> help;
  std::vector<TTextEditRequest> textEdits;

  int MessageBox(const TMessageBoxRequest& r) override {
    boxes.push_back(r);
    if (!boxAnswers.empty()) {
      int a = boxAnswers.front();
      boxAnswers.pop_front();
      return a;
    }
    return (r.type & MB_BUTTONMASK) == MB_OK ? IDOK : IDYES;
  }
  TFileDialogResult FileDialog(const TFileDialogRequest& r) override {
    fileDialogs.push_back(r);
    if (fileAnswers.empty()) return {};
    TFileDialogResult a = fileAnswers.front();
    fileAnswers.pop_front();
    return a;
  }
  int ExecuteDialog(TDialog& d) override {
    dialogs.push_back(d.GetId());
    if (dialogScripts.empty()) return IDCANCEL;
    auto script = dialogScripts.front();
    dialogScripts.pop_front();
    return script(d);
  }
  void Help(TWindow*, const std::string& file, unsigned command, unsigned long) override {
    help.push_back({file, command});
  }

  bool EditText(const TTextEditRequest& r, std::string* text) override {
    textEdits.push_back(r);
    if (textScripts.empty()) return false;
    auto script = textScripts.front();
    textScripts.pop_front();
    *text = r.text;
    return script(text);
  }

  void AnswerFile(const std::string& path) { fileAnswers.push_back({true, path, 2}); }
  void CancelFile() { fileAnswers.push_back({false, "", 1}); }
  std::string LastBoxText() const { return boxes.empty() ? "" : boxes.back().text; }
};

// Exit posts the quit to the application's message loop. Tests run no such loop, so the quit stays
// pending in Qt, and every later event loop of the process (a real modal box or dialog) would
// return at once. Running the application's loop once, until it quits, clears it.
inline void ClearPendingQuit() {
  QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
}

// The program, started as the entry point starts it but without entering the message loop.
class Program {
public:
  // startSong: the song named on the command line, opened at start-up.
  explicit Program(const std::string& startSong = "") {
    ClearPendingQuit();  // what an earlier program of this process asked for is not this one's
    SetModalResponder(&responder);
    app = std::make_unique<TMFText>();
    app->startSong = startSong;
    app->InitInstance();
    QWidget* top = frame()->Widget();
    top->resize(800, 600);
    top->show();
    top->activateWindow();
    QApplication::setActiveWindow(top);
    (void)QTest::qWaitForWindowActive(top);
    ProcessEvents();
  }
  ~Program() {
    app.reset();
    SetModalResponder(nullptr);
    ProcessEvents();
  }

  TMyDecFrame* frame() const { return static_cast<TMyDecFrame*>(app->GetMainWindow()); }
  TMyWindow* win() const { return MyMainWindow; }
  SongDocument& doc() const { return MyMainWindow->doc; }
  const MFRow& row(int r) const { return MyMainWindow->doc.Row(r); }
  int rows() const { return MyMainWindow->doc.numRows(); }

  // --- what the window shows of row r: the row is scrolled into view first when it is out of sight,
  // as a person scrolls to a row before reading or clicking it
  void ShowRow(int r) {
    if (!win()->TypeControlOf(r) && !win()->EditOf(r)) {
      win()->ScrollRowIntoView(r);
      ProcessEvents();
    }
  }
  TStrEdit* edit(int r) {
    ShowRow(r);
    return win()->EditOf(r);
  }
  TControl* typeCtl(int r) {
    ShowRow(r);
    return win()->TypeControlOf(r);
  }
  TStatic* mbcLabel(int r) {
    ShowRow(r);
    return win()->PositionLabelOf(r);
  }
  TRadioButton* trackButton(int r) {
    ShowRow(r);
    return win()->TrackButtonOf(r);
  }
  // Row r's string as a save would write it now (in the encoding of the save in progress, if any).
  std::string bytes(int r) const {
    std::string out;
    if (!RowTextBytes(row(r).text, win()->WritingEncoding(), &out, nullptr)) out = row(r).text.shown;
    return out;
  }
  std::string shown(int r) const { return row(r).text.shown; }

  // --- a person at the keyboard and mouse
  void Command(int id) {
    frame()->RouteCommand(id);
    ProcessEvents();
  }
  void Focus(TWindow* w) {
    w->SetFocus();
    ProcessEvents();
  }
  // Any character, not only those QTest can name as keys: each is a key press carrying its text
  // (a character beyond U+FFFF, such as an emoji, as the surrogate pair a keyboard sends).
  void Type(TWindow* w, const std::string& text) {
    for (char32_t cp : QString::fromUtf8(text.c_str()).toUcs4()) {
      const QString ch = QString::fromUcs4(&cp, 1);
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, ch);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, ch);
      QApplication::sendEvent(w->Widget(), &press);
      QApplication::sendEvent(w->Widget(), &release);
    }
    ProcessEvents();
  }
  void Key(TWindow* w, Qt::Key key) {
    QTest::keyClick(w->Widget(), key);
    ProcessEvents();
  }
  void Enter(TWindow* w) { Key(w, Qt::Key_Return); }
  // Replaces row r's string as a user does: into its edit, everything selected, the new text typed
  // over it (an empty text: the selection erased).
  void Retype(int r, const std::string& text) {
    TStrEdit* e = edit(r);
    ASSERT_NE(e, nullptr) << "row " << r << " has no string";
    Focus(e);
    e->SelectAll();
    if (text.empty())
      Key(e, Qt::Key_Backspace);
    else
      Type(e, text);
  }
  void Click(TWindow* w) {
    QWidget* wd = w->Widget();
    QTest::mouseClick(wd, Qt::LeftButton, {}, QPoint(std::min(8, wd->width() / 2), wd->height() / 2));
    ProcessEvents();
  }
  void ClickArrow(TWindow* scrollBar, bool upOrLeft) {
    auto* sb = qobject_cast<QScrollBar*>(scrollBar->Widget());
    sb->triggerAction(upOrLeft ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd);
    ProcessEvents();
  }
  // Opens a song through File > Open with the dialog answered by path.
  void Open(const std::string& path) {
    responder.AnswerFile(path);
    Focus(win());
    Command(24332);
  }

  ScriptedResponder responder;
  std::unique_ptr<TMFText> app;
};
