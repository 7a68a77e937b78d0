#include "TMFText.h"

#include "ControlBar.h"
#include "Find.h"
#include "KaraokeView.h"
#include "Modal.h"
#include "Play.h"
#include "TMyWindow.h"

TMFText::TMFText() : TApplication("PALIMAR") {}

TMFText::~TMFText() = default;

TMFText* App() { return dynamic_cast<TMFText*>(TApplication::Current()); }

void TMFText::InitMainWindow() {
  auto* client = new TMyWindow(nullptr);
  MyMainWindow = client;
  auto* frame = new TMyDecFrame(nullptr, "Palimar", client);

  auto* bar = new TMyControlBar(frame);
  measureSpinner = new TSpinner(bar, 2000, 1, "1", 0, 0, 75, 25, 1, 9999);
  beatSpinner = new TSpinner(bar, 2001, 1, "1", 0, 0, 55, 25, 1, 99);
  clickSpinner = new TSpinner(bar, 2002, 1, "0", 0, 0, 55, 25, 0, 999);
  bar->Insert(new TControlGadget(*new TStatic(bar, -1, "Measure/Beat/Click", 0, 0, 140, 15)));
  bar->Insert(new TMyControlGadget(*measureSpinner));
  bar->Insert(new TMyControlGadget(*beatSpinner));
  bar->Insert(new TMyControlGadget(*clickSpinner));
  bar->Insert(new TSeparatorGadget(6));
  bar->Insert(new TControlGadget(*new TMyCheckBox(bar, 601, "Save use running status", 0, 0, 200, 25)));
  // Beside the bar's own controls: where the chosen row is in time, to line a lyric up with a recording.
  // A narrow frame may hide it: it never makes the frame wider than the bar's own controls do.
  auto* timeLabel = new TStatic(bar, 602, "", 0, 0, 120, 15);
  for (TGadget* g : {static_cast<TGadget*>(new TSeparatorGadget(6)), static_cast<TGadget*>(new TControlGadget(*timeLabel))}) {
    g->SetMayBeCut(true);
    bar->Insert(g);
  }
  frame->controlBar = bar;
  frame->Insert(*bar, TDecoratedFrame::Top);
  // Along the bottom, in this order: the karaoke view's panel, the find bar.
  client->karaoke = std::make_unique<TKaraokeView>(*client, *frame);
  client->finder = std::make_unique<TFindCommands>(*client, *frame);
  client->player = std::make_unique<TPlayCommands>(*client, *frame, timeLabel);

  SetMainWindow(frame);
  frame->AssignMenu(1001);
  frame->SetIcon("PALIMAR");
}

void TMFText::InitInstance() {
  TApplication::InitInstance();
  if (!MyMainWindow) return;
  MyMainWindow->UpdateRecentMenu();
  if (!startSong.empty()) MyMainWindow->OpenSong(startSong);
}

TMyDecFrame::TMyDecFrame(TWindow* parent, const std::string& title, TWindow* client)
    : TDecoratedFrame(parent, title, client, false) {}

TMyDecFrame::~TMyDecFrame() = default;

void TMyDecFrame::SetupWindow() {
  TDecoratedFrame::SetupWindow();
  // The keyboard's way into the control bar; Tab goes on through it and back to the chosen row.
  if (TMFText* app = App(); app && app->measureSpinner) AddFocusKey("Ctrl+M", app->measureSpinner->edit);
}

bool TMyDecFrame::SettleField(int id) {
  // Exit is never held up by a number out of range, as closing the frame is not.
  if (id == 1) return true;
  return TDecoratedFrame::SettleField(id);
}

bool TMyDecFrame::HoldFocusHWnd(TWindow* losing, TWindow* gaining) {
  if (IsChild(losing)) {
    // Leaving the main window for the control bar: remember where to come back to.
    if (controlBar && gaining && (gaining == controlBar || controlBar->IsChild(gaining))) RememberFocus(losing);
    return true;
  }
  return losing == this;
}
