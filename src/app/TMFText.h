// The application: builds the main window, the frame with its menu and icon, and the control bar
// with the Measure/Beat/Click spinners and the running-status check box.
#pragma once
#include "Application.h"
#include "Frame.h"

class TWelcome;
class TSpinner;
class TMyWindow;

class TMFText : public TApplication {
public:
  TMFText();
  ~TMFText() override;
  void InitMainWindow() override;
  // The windows as InitMainWindow made them, then the recent songs in the menu and the song
  // named on the command line, opened as File > Open opens it.
  void InitInstance() override;

  TWelcome* welcome = nullptr;  // the welcome window while it is shown
  TSpinner* measureSpinner = nullptr;
  TSpinner* beatSpinner = nullptr;
  TSpinner* clickSpinner = nullptr;
  std::string startSong;  // the song to open at start-up, or empty
};

// The running application object, or null.
TMFText* App();

class TMyDecFrame : public TDecoratedFrame {
public:
  TMyDecFrame(TWindow* parent, const std::string& title, TWindow* client);
  ~TMyDecFrame() override;
  bool HoldFocusHWnd(TWindow* losing, TWindow* gaining) override;
  void SetupWindow() override;
  bool SettleField(int id) override;

  TControlBar* controlBar = nullptr;
};
