// The small windows of fixed information: the welcome picture shown until the first Open, Save
// As or About, the About box and the File Information dialog.
#pragma once
#include <memory>

#include "Dialog.h"
#include "Window.h"

// The title picture (bitmap 1002), borderless, in the middle of the empty main window.
class TWelcome : public TWindow {
public:
  explicit TWelcome(TWindow* parent);
  ~TWelcome() override;
  void Paint(TDC& dc, bool erase, const TRect& rect) override;

  std::unique_ptr<TBitmap> bitmap;
};

// The title picture over an OK button, centred on the main window; system-modal.
class AboutDialog : public TDialog {
public:
  AboutDialog(TWindow* parent, int resourceId);
  ~AboutDialog() override;
  void SetupWindow() override;

  TWelcome* welcome;  // a child of the dialog, deleted with it
};

// The open song's file name and header values: format, tracks, clicks per quarter, measures.
class TInfoDialog : public TDialog {
public:
  TInfoDialog(TWindow* parent, int resourceId);
  ~TInfoDialog() override;
  void SetupWindow() override;

private:
  // Bound to the template's fields 222 file, 333 format, 444 tracks, 555 clicks/quarter,
  // 666 measures; children of the dialog, deleted with it.
  TStatic* fields_[5];
};
