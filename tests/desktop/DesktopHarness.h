// The whole program on a real X server, driven by input events sent to its windows (as the window
// system delivers a person's keys and clicks), with Qt's real boxes and dialogs. What the program
// asks is recorded; a box or dialog is answered by the action given for it before the command.
#pragma once
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>

#include "GuiHarness.h"
#include "GuiSongs.h"

// Every request is recorded and shown for real; the Open dialog takes the scripted path when one
// is given (opening a song is not what these tests are about).
class RecordingResponder : public TModalResponder {
public:
  std::vector<TMessageBoxRequest> boxes;
  std::vector<TFileDialogRequest> fileDialogs;
  std::vector<int> dialogs;
  std::deque<TFileDialogResult> fileAnswers;

  int MessageBox(const TMessageBoxRequest& r) override {
    boxes.push_back(r);
    return QtModalResponder().MessageBox(r);
  }
  TFileDialogResult FileDialog(const TFileDialogRequest& r) override {
    fileDialogs.push_back(r);
    if (fileAnswers.empty()) return QtModalResponder().FileDialog(r);
    TFileDialogResult a = fileAnswers.front();
    fileAnswers.pop_front();
    return a;
  }
  int ExecuteDialog(TDialog& d) override {
    dialogs.push_back(d.GetId());
    return QtModalResponder().ExecuteDialog(d);
  }
  void Help(TWindow* owner, const std::string& file, unsigned command, unsigned long data) override {
    QtModalResponder().Help(owner, file, command, data);
  }
};

// Answers the boxes and dialogs a command shows, as a person would: each action waits for a
// window of this program, other than the frame and those already answered, to become active (the
// window system decides when), then runs inside that window's own event loop.
class ModalDriver {
public:
  void OnNext(std::function<void(QWidget*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(20);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [this, timer, ticks, act = std::move(act)] {
      QWidget* w = QApplication::activeWindow();
      if (++*ticks == 250) {
        // Nothing of ours became active in five seconds: close what is open so the test goes on.
        ADD_FAILURE() << "no box or dialog became active";
        timer->stop();
        for (QWidget* t : QApplication::topLevelWidgets())
          if (t != frame_ && t->isVisible() && t->isModal()) t->close();
        if (QWidget* m = QApplication::activeModalWidget()) m->close();
        return;
      }
      if (!w || w == frame_ || !w->isVisible() || claimed_.count(w)) return;
      claimed_.insert(w);
      QObject::connect(w, &QObject::destroyed, &context_, [this, w] { claimed_.erase(w); });
      timer->stop();
      QTest::qWait(100);  // let the window system finish showing it
      act(w);
      timer->deleteLater();
    });
    timer->start();
    timers_.push_back(timer);
  }
  void SetFrame(QWidget* f) { frame_ = f; }
  ~ModalDriver() {
    for (QPointer<QTimer>& t : timers_) delete t.data();
  }

private:
  QWidget* frame_ = nullptr;
  std::set<QWidget*> claimed_;
  QObject context_;  // ends the connections when the driver goes
  std::vector<QPointer<QTimer>> timers_;
};

// A title and two lyrics at the start of measure 2 (480 clicks a quarter): rows 0 track, 1 title,
// 2 "la", 3 "li".
inline songbuilder::SongBuilder TitleAndTwoLyrics() {
  return songbuilder::SongBuilder()
      .header(0, 1, 480)
      .track(songbuilder::Track().text(0, 3, "Title").text(1920, 5, "la").text(1920, 5, "li").endOfTrack());
}

class Desktop : public Program {
public:
  Desktop() {
    SetModalResponder(&rec);
    QTest::qWait(100);
    QWidget* top = frame()->Widget();
    EXPECT_TRUE(QTest::qWaitForWindowActive(top));
    modal.SetFrame(top);
  }
  ~Desktop() { SetModalResponder(nullptr); }

  QWindow* Window() const { return frame()->Widget()->windowHandle(); }
  // A key as the keyboard sends it: to the active window, which hands it to its focus widget.
  void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(QGuiApplication::focusWindow(), key, mods);
    QTest::qWait(30);
  }
  void TypeKeys(const std::string& text) {
    for (char ch : text) QTest::keyClick(QGuiApplication::focusWindow(), ch);
    QTest::qWait(30);
  }
  // A click at a point of a control, delivered to the window that holds it.
  void ClickAt(QWidget* w, QPoint at) {
    QWidget* top = w->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, w->mapTo(top, at));
    QTest::qWait(30);
  }
  void ClickOn(TWindow* w) {
    QWidget* wd = w->Widget();
    ClickAt(wd, QPoint(std::min(8, wd->width() / 2), wd->height() / 2));
  }
  // A menu item chosen from the keyboard: Alt and the menu's letter, then the items' letters.
  void MenuKeys(Qt::Key menu, std::initializer_list<Qt::Key> items) {
    Press(menu, Qt::AltModifier);
    for (Qt::Key k : items) {
      QTest::qWait(50);
      QWidget* popup = QApplication::activePopupWidget();
      ASSERT_NE(popup, nullptr);
      QTest::keyClick(popup->windowHandle(), k);
    }
    QTest::qWait(50);
  }
  void OpenSong(const std::string& path) {
    rec.fileAnswers.push_back({true, path, 2});
    Focus(win());
    Command(24332);
  }
  // A control of the main window that shows whole in its client area: on screen, not hidden, and
  // its rectangle inside the client area (as the window system lays it out, not as the view meant).
  bool ShownWhole(const TWindow* w) const {
    if (!w || !w->Widget()) return false;
    QWidget* client = win()->ClientWidget();
    const QWidget* c = w->Widget();
    return c->isVisibleTo(client->window()) && client->isVisible() &&
           client->rect().contains(QRect(c->mapTo(client, QPoint(0, 0)), c->size()));
  }
  // Rows of the main window that show whole in its client area: a row out of sight has no controls.
  bool RowShownWhole(int r) const {
    TWindow* w = win()->EditOf(r);
    if (!w) w = win()->TypeControlOf(r);
    return ShownWhole(w);
  }

  RecordingResponder rec;
  ModalDriver modal;
};

// A picture of the whole screen, into the build folder's screenshots/.
inline std::string Screenshot(const std::string& name) {
  const char* dir = std::getenv("PALIMAR_SHOT_DIR");
  std::filesystem::path folder = dir ? dir : "screenshots";
  std::filesystem::create_directories(folder);
  std::string path = (folder / (name + ".png")).string();
  QTest::qWait(150);
  QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromStdString(path));
  return path;
}
