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

class AboutDialog : public TDialog {
public:
  AboutDialog(TWindow* parent, int resourceId);
  ~AboutDialog() override;
  void SetupWindow() override;

  TWelcome* welcome;
};

class TInfoDialog : public TDialog {
public:
  TInfoDialog(TWindow* parent, int resourceId);
  ~TInfoDialog() override;
  void SetupWindow() override;

private:
  TStatic* fields_[5];  // 222 file, 333 format, 444 tracks, 555 clicks/quarter, 666 measures
};
