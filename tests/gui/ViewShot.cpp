// Draws the main window holding rows of every kind (tracks, strings of several types, a time
// signature) and saves it as a picture, for looking at the view by eye. Not a test: run it under a
// real display (e.g. xvfb-run) with the picture's path as its argument, and optionally the width
// the window is narrowed or widened to after the rows were made.
#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

#include "TMFText.h"
#include "ViewRows.h"

namespace {

void Settle() {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 400) ProcessEvents();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: ViewShot picture.png [width]\n");
    return 2;
  }
  TMFText app;
  app.InitInstance();
  QWidget* top = app.GetMainWindow()->Widget();
  top->resize(800, 600);
  top->show();
  Settle();

  TMyWindow* w = MyMainWindow;
  w->CloseWelcome();
  ViewRows rows(w);
  rows.Track();
  rows.Text(3, "Melody", {1, 1, 0});
  rows.Text(2, "(c) 2026 Palimar", {1, 1, 0});
  rows.TimeSignature(3, 4, {1, 1, 0});
  rows.Text(5, "Hel-", {2, 1, 0});
  rows.Text(5, "lo <b>world</b>", {2, 2, 48});
  rows.Text(6, "Verse 1", {3, 1, 0});
  int second = rows.Track();
  rows.Text(4, "Piano", {1, 1, 0});
  rows.Text(1, "Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln, \xE6\x9D\xB1\xE4\xBA\xAC", {12, 3, 95});
  rows.Text(7, "Cue here", {104, 2, 0});
  rows.Text(12, "type twelve", {9999, 4, 383});
  rows.Track();
  rows.Finish();
  Settle();
  // The second track chosen, as after a click on its button.
  if (TRadioButton* b = w->TrackButtonOf(second)) {
    b->Click();
    b->SetFocus();
  }
  Settle();
  if (argc > 2) {
    top->resize(std::atoi(argv[2]), top->height());
    Settle();
  }
  bool ok = top->grab().save(QString::fromLocal8Bit(argv[1]));
  std::printf("client %dx%d, edit width %d: %s\n", w->GetClientRect().Width(), w->GetClientRect().Height(),
              w->EditOf(1) ? w->EditOf(1)->GetRectInParent().Width() : -1, ok ? "saved" : "not saved");
  return ok ? 0 : 1;
}
