// The program as it starts, then driven as a user drives it: File > Open answered with a small
// song written here, a click into a string, Measure and Beat typed into the spinners with Enter,
// and Edit > Insert > Lyric. The frame is saved as a picture (QWidget::grab) and the program stays
// up until it is killed, so that the whole screen can be taken too. Boxes that would have been
// shown are printed instead, so a picture never hides a failure.
//   palimar_insertshot OUT.png
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <string>

#include "ControlBar.h"
#include "OtherTypes.h"
#include "Dialog.h"
#include "Frame.h"
#include "Modal.h"
#include "SongBuilder.h"
#include "TMFText.h"
#include "TMyWindow.h"

namespace {

class ShotResponder : public TModalResponder {
public:
  explicit ShotResponder(std::string song) : song_(std::move(song)) {}
  int MessageBox(const TMessageBoxRequest& r) override {
    std::fprintf(stderr, "palimar_insertshot: box \"%s\": %s\n", r.caption.c_str(), r.text.c_str());
    return (r.type & MB_BUTTONMASK) == MB_OK ? IDOK : IDNO;
  }
  TFileDialogResult FileDialog(const TFileDialogRequest& r) override {
    if (r.save) return {};
    return {true, song_, r.filterIndex};
  }
  int ExecuteDialog(TDialog& d) override {
    // While the dialog runs: take its picture, choose 13, press OK.
    QTimer::singleShot(300, [&d, this] {
      d.Widget()->grab().save(QString::fromStdString(dialogPicture));
      auto& other = dynamic_cast<TMyInputDialog&>(d);
      other.typeButtons[13 - 8]->Click();
      static_cast<TButton*>(d.ChildWithId(IDOK))->Click();
    });
    return d.RunModal();
  }
  std::string dialogPicture;
  void Help(TWindow*, const std::string&, unsigned, unsigned long) override {}

private:
  std::string song_;
};

std::string WriteSong() {
  using songbuilder::SongBuilder;
  using songbuilder::Track;
  SongBuilder s;
  s.header(1, 3, 96);
  s.track(Track().tempo(0, 500000).timeSignature(0, 4, 2).text(0, 3, "Palimar demo").endOfTrack());
  s.track(Track()
              .text(0, 4, "Piano")
              .text(0, 5, "Once")
              .text(384, 5, "upon")
              .text(384, 5, "a time")
              .text(768, 6, "Chorus")
              .endOfTrack());
  s.track(Track().text(0, 4, "Bass").text(1536, 5, "la la").endOfTrack());
  const std::string path = "/tmp/palimar-insertshot.mid";
  s.writeFile(path);
  return path;
}

// A number typed into a spinner's edit and Enter pressed there.
void EnterNumber(TSpinner* s, const std::string& number) {
  s->edit->SetFocus();
  s->edit->SetWindowText(number);
  s->edit->EvChar(13, 1, 0);
}

}  // namespace

int main(int argc, char** argv) {
  const bool other = argc == 3 && std::string(argv[1]) == "--other";
  if (argc != 2 && !other) {
    std::fprintf(stderr, "usage: palimar_insertshot [--other] OUT.png\n");
    return 2;
  }
  const std::string out = argv[argc - 1];
  const std::string song = WriteSong();
  TMFText app;
  ShotResponder responder(song);
  responder.dialogPicture = out.substr(0, out.rfind('.')) + "-dialog.png";
  SetModalResponder(&responder);
  app.InitInstance();
  // A display without a window manager activates no window: do what the user's first click would.
  QTimer::singleShot(200, [&] {
    QWidget* top = app.GetMainWindow()->Widget();
    top->activateWindow();
    QApplication::setActiveWindow(top);
  });
  QTimer::singleShot(500, [&] {
    TFrameWindow* frame = app.GetMainWindow();
    frame->RouteCommand(24332);
    // Rows: 0 Track 1, 1 time signature, 2 name, 3 Track 2, 4 Piano, 5 Once, 6 upon @2/1/0, ...
    MyMainWindow->FocusRow(6);
    EnterNumber(app.measureSpinner, "2");
    EnterNumber(app.beatSpinner, "3");
    EnterNumber(app.clickSpinner, "48");
    frame->RouteCommand(other ? 108 : 105);
    const TStatic* position = MyMainWindow->PositionLabelOf(7);
    const TControl* type = MyMainWindow->TypeControlOf(7);
    std::fprintf(stderr, "palimar_insertshot: %d rows, row 7: %s %s\n", MyMainWindow->doc.numRows(),
                 position ? position->GetWindowText().c_str() : "(none)",
                 type ? type->GetWindowText().c_str() : "(none)");
  });
  QTimer::singleShot(1200, [&] {
    if (!app.GetMainWindow()->Widget()->grab().save(QString::fromStdString(out)))
      std::fprintf(stderr, "palimar_insertshot: cannot write %s\n", out.c_str());
  });
  int r = QApplication::exec();
  SetModalResponder(nullptr);
  return r;
}
