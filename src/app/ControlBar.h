// The control bar: a label, the Measure, Beat and Click spinners and the running-status check box.
// The bar gives the focus back to the frame after Enter in a spinner and after a click on the box,
// so the user's place in the main window survives a visit to it.
#pragma once
#include "Frame.h"

class TSpinner;

class TMyControlBar : public TControlBar {
public:
  explicit TMyControlBar(TWindow* parent);
  TCtlColor EvCtlColor(TWindow* child, int kind) override;
};

class TMyEdit : public TEdit {
public:
  TMyEdit(TWindow* parent, int id, const std::string& text, int x, int y, int w, int h);
  bool CanClose() override { return true; }  // a number out of range never holds up closing
  void EvChar(int ch, int repeat, int flags) override;

  TSpinner* spinner = nullptr;
};

class TMyScrollBar : public TScrollBar {
public:
  TMyScrollBar(TWindow* parent, int id, int x, int y, int w, int h, bool horizontal);
  void EvScroll(int code) override;

  TSpinner* spinner = nullptr;
};

// A number with arrows: an edit holding the number and a scroll bar beside it. The spinner itself
// has no window; its value is the number written in the edit, read afresh each time.
class TSpinner : public TControl {
public:
  enum Action { Clamp = 0, Increment = 1, Decrement = 2 };
  TSpinner(TWindow* parent, int id, int16_t vertical, const std::string& text, int x, int y, int w, int h,
           int16_t minValue, int16_t maxValue);
  bool Create() override;
  int16_t GetValue() const;
  void Adjust(int action);
  void Layout(const TRect& r);

  TMyEdit* edit;
  TMyScrollBar* scrollBar;
  int16_t vertical;
  int16_t minValue, maxValue;
  char textBuf[10] = {};
};

class TMyControlGadget : public TControlGadget {
public:
  explicit TMyControlGadget(TSpinner& s) : TControlGadget(s), spinner(&s) {}
  void SetBounds(const TRect& r) override;

  TSpinner* spinner;
};

class TMyCheckBox : public TCheckBox {
public:
  TMyCheckBox(TWindow* parent, int id, const std::string& text, int x, int y, int w, int h);
  void SetupWindow() override;

protected:
  void BNClicked() override;
};
