// The program as it starts, then driven through its menu for a screenshot: File > Open answered
// with the song given, then, with --about or --info, that dialog left open. Boxes that would
// have been shown are printed instead, so a screenshot never hides a failure. --help shows the
// help document as the help command shows it; --encodings leaves the Edit menu's Text Encoding
// submenu open.
//   palimar_shot [--about | --info | --help | --encodings] [song.mid]
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTextBrowser>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <string>

#include "Dialog.h"
#include "Frame.h"
#include "Modal.h"
#include "TMFText.h"

namespace {

class ShotResponder : public TModalResponder {
public:
  explicit ShotResponder(std::string song) : song_(std::move(song)) {}
  int MessageBox(const TMessageBoxRequest& r) override {
    std::fprintf(stderr, "palimar_shot: box \"%s\": %s\n", r.caption.c_str(), r.text.c_str());
    return (r.type & MB_BUTTONMASK) == MB_OK ? IDOK : IDNO;
  }
  TFileDialogResult FileDialog(const TFileDialogRequest& r) override {
    if (r.save || song_.empty()) return {};
    return {true, song_, r.filterIndex};
  }
  int ExecuteDialog(TDialog& d) override { return d.RunModal(); }
  void Help(TWindow*, const std::string& file, unsigned command, unsigned long) override {
    if (command != HELP_INDEX) return;
    QString name = QString::fromStdString(file.substr(0, file.rfind('.')));
    auto* browser = new QTextBrowser;
    browser->setAttribute(Qt::WA_DeleteOnClose);
    browser->setSource(QUrl("qrc:/help/" + name + ".html"));
    browser->setGeometry(300, 40, 700, 720);
    browser->show();
  }

private:
  std::string song_;
};

}  // namespace

int main(int argc, char** argv) {
  int command = 0;
  bool encodings = false;
  std::string song;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--about") == 0) command = 502;
    else if (std::strcmp(argv[i], "--info") == 0) command = 223;
    else if (std::strcmp(argv[i], "--help") == 0) command = 501;
    else if (std::strcmp(argv[i], "--encodings") == 0) encodings = true;
    else song = argv[i];
  }
  TMFText app;
  ShotResponder responder(song);
  SetModalResponder(&responder);
  app.InitInstance();
  QTimer::singleShot(300, [&] {
    TFrameWindow* frame = app.GetMainWindow();
    if (!song.empty()) frame->RouteCommand(24332);
    if (command) frame->RouteCommand(command);
    if (!encodings) return;
    // Opened as a person opens it: Edit on the menu bar, then the Text Encoding item.
    auto* bar = frame->Widget()->findChild<QMenuBar*>();
    QAction* edit = nullptr;
    for (QAction* a : bar->actions())
      if (a->text() == "&Edit") edit = a;
    if (!edit) return;
    bar->setActiveAction(edit);
    QTimer::singleShot(300, [edit] {
      QMenu* menu = edit->menu();
      for (QAction* a : menu->actions())
        if (a->menu() && a->text() == "Text &Encoding") {
          menu->setActiveAction(a);
          a->menu()->popup(menu->mapToGlobal(menu->actionGeometry(a).topRight()));
        }
    });
  });
  int r = QApplication::exec();
  SetModalResponder(nullptr);
  return r;
}
