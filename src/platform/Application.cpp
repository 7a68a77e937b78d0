/*
 * Wraps a single QApplication behind TApplication, making one only when none exists and deleting
 * only one it made. The object owns the main window: Run creates it through InitMainWindow,
 * restores its saved placement and shows it, and the destructor saves that placement before
 * destroying the window and then the owned QApplication.
 */
#include "Application.h"

#include <QApplication>

#include "Frame.h"
#include "Settings.h"

namespace {

TApplication* g_current = nullptr;
bool g_quitPosted = false;
// QApplication keeps its argc and argv, so they need static storage that outlives it.
int g_argc = 1;
char g_arg0[] = "palimar";
char* g_argv[] = {g_arg0, nullptr};

}  // namespace

TApplication::TApplication(const std::string& name) : name_(name) {
  if (!qApp) {
    new QApplication(g_argc, g_argv);
    owned_ = true;
  }
  QApplication::setApplicationName(QString::fromStdString(name));
  // The desktop matches the running program to its installed palimar.desktop by this name.
  QGuiApplication::setDesktopFileName(QString::fromStdString(name).toLower());
  g_current = this;
  g_quitPosted = false;
}

TApplication::~TApplication() {
  if (mainWindow_ && mainWindow_->IsCreated()) SaveWindowPlacement(*mainWindow_, "MainWindow");
  // The window goes before the owned QApplication is deleted below.
  mainWindow_.reset();
  if (g_current == this) g_current = nullptr;
  if (owned_) delete qApp;
}

TApplication* TApplication::Current() { return g_current; }

void TApplication::SetMainWindow(TFrameWindow* w) { mainWindow_.reset(w); }

void TApplication::InitInstance() {
  InitMainWindow();
  if (mainWindow_) {
    mainWindow_->Create();
    RestoreWindowPlacement(*mainWindow_, "MainWindow");
    mainWindow_->Show(true);
  }
}

int TApplication::Run() {
  InitInstance();
  return QApplication::exec();
}

void PostQuitMessage(int code) {
  // Set before exit, so QuitPosted reports it even when no event loop is running.
  g_quitPosted = true;
  QCoreApplication::exit(code);
}

bool QuitPosted() { return g_quitPosted; }

void ProcessEvents() { QApplication::processEvents(); }
