// The application object: builds the main window in InitMainWindow, runs the message loop until
// PostQuitMessage, and on the way out destroys the windows.
#pragma once
#include <memory>
#include <string>

class TFrameWindow;
class QApplication;

class TApplication {
public:
  explicit TApplication(const std::string& name);
  virtual ~TApplication();
  int Run();                        // InitInstance, then the message loop; the quit code
  virtual void InitInstance();      // InitMainWindow, then create and show the main window
  virtual void InitMainWindow() {}
  void SetMainWindow(TFrameWindow* w);  // owned
  TFrameWindow* GetMainWindow() const { return mainWindow_.get(); }
  const std::string& Name() const { return name_; }
  static TApplication* Current();

private:
  std::string name_;
  std::unique_ptr<TFrameWindow> mainWindow_;
  bool owned_ = false;  // the QApplication was made here
};

void PostQuitMessage(int code);
// True once PostQuitMessage has run since the application object was made: the way out was taken
// even where no message loop runs to end (tests drive the program without one).
bool QuitPosted();
// Runs pending window-system events (tests and long commands).
void ProcessEvents();
