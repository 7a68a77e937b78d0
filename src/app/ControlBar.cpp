/*
 * Builds the control bar's parts: a white bar that colors its child controls, number spinners made
 * of an edit and a scroll bar, the gadget that places a spinner, and the check box that switches
 * the MIDI writer's running status. A spinner's value lives only in its edit's text. Enter in the
 * edit and the scroll bar's arrows both call TSpinner::Adjust, which parses that text with
 * ParseNumber and writes a number back. TMyControlGadget::SetBounds hands the gadget's rectangle
 * to the spinner, whose Layout moves its two child windows. Enter and a click on the check box
 * give the focus back to the main window.
 */
#include "ControlBar.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Application.h"
#include "midifile.h"

namespace {

constexpr TColor kLightGrey{192, 192, 192}, kWhite{255, 255, 255}, kBlack{0, 0, 0};

// Leading blanks, one sign, then digits up to the first other character; no digits gives 0.
int16_t ParseNumber(const char* s) {
  while (*s == ' ' || *s == '\t') ++s;
  bool neg = false;
  // Only one sign is read: "--5" stops at the second '-' and gives 0.
  if (*s == '+' || *s == '-') neg = *s++ == '-';
  long v = 0;
  // Capping at 100000 on each digit keeps the long from overflowing however many digits come, so
  // "9999999" stays at 100000 and then clamps to 32767.
  for (; *s >= '0' && *s <= '9'; ++s) v = std::min(v * 10 + (*s - '0'), 100000L);
  if (neg) v = -v;
  // Numbers past 16 bits stay out of range rather than wrapping into it ("65537" is not 1).
  return static_cast<int16_t>(std::clamp(v, -32768L, 32767L));
}

}  // namespace

TMyControlBar::TMyControlBar(TWindow* parent) : TControlBar(parent, 10) { SetBkgndColor(kWhite); }

TCtlColor TMyControlBar::EvCtlColor(TWindow*, int kind) {
  TCtlColor c;
  // Edits are black on light grey, so the spinners' fields stand out. Statics are black on white,
  // matching the bar's own background. Any other kind returns a TCtlColor with no flag set.
  switch (kind) {
    case CTLCOLOR_MSGBOX:
      c.hasBrush = true;
      c.brush = kWhite;
      break;
    case CTLCOLOR_EDIT:
      c.setText = c.setBk = c.hasBrush = true;
      c.text = kBlack;
      c.bk = c.brush = kLightGrey;
      break;
    case CTLCOLOR_STATIC:
      c.setText = c.setBk = c.hasBrush = true;
      c.text = kBlack;
      c.bk = c.brush = kWhite;
      break;
    default:
      break;
  }
  return c;
}

// ---------------------------------------------------------------- spinner

TMyEdit::TMyEdit(TWindow* parent, int id, const std::string& text, int x, int y, int w, int h)
    : TEdit(parent, id, text, x, y, w, h) {
  // Clearing WS_TABSTOP leaves the edit out of the dialog-style Tab order.
  Attr.style &= ~WS_TABSTOP;
}

void TMyEdit::EvChar(int ch, int repeat, int flags) {
  // 13 is Enter. It clamps the number into range and is not passed on to TEdit.
  if (ch == 13) {
    spinner->Adjust(TSpinner::Clamp);
    if (TApplication* app = GetApplication(); app && app->GetMainWindow()) app->GetMainWindow()->SetFocus();
    return;
  }
  TEdit::EvChar(ch, repeat, flags);
}

TMyScrollBar::TMyScrollBar(TWindow* parent, int id, int x, int y, int w, int h, bool horizontal)
    : TScrollBar(parent, id, x, y, w, h, horizontal) {
  Attr.style &= ~WS_TABSTOP;
}

void TMyScrollBar::EvScroll(int code) {
  // Up (or left) raises a vertical spinner and lowers a horizontal one.
  bool up = code == SB_LINEUP;
  // Only the line arrows act; page and thumb codes are ignored.
  if (code != SB_LINEUP && code != SB_LINEDOWN) return;
  // A vertical spinner's up arrow increments. A horizontal spinner's left arrow decrements and its
  // right arrow increments.
  spinner->Adjust(up == (spinner->vertical != 0) ? TSpinner::Increment : TSpinner::Decrement);
}

TSpinner::TSpinner(TWindow* parent, int id, int16_t vert, const std::string& text, int x, int y, int w, int h,
                   int16_t minV, int16_t maxV)
    : TControl(parent, id, text, x, y, w, h), vertical(vert), minValue(minV), maxValue(maxV) {
  // The edit and scroll bar are children of the bar, not of the spinner. Their sizes here are
  // provisional until Layout moves them. The validator uses the same range as Adjust.
  edit = new TMyEdit(parent, 30001, text, 0, 0, w, h - 20);
  edit->spinner = this;
  edit->SetValidator(new TRangeValidator(minValue, maxValue));
  scrollBar = new TMyScrollBar(parent, 30002, 0, 0, w, 15, vertical == 0);
  scrollBar->spinner = this;
}

bool TSpinner::Create() {
  // The spinner has no window, so creating it means creating its edit and scroll bar.
  edit->Create();
  scrollBar->Create();
  return true;
}

int16_t TSpinner::GetValue() const {
  // GetValue and Adjust read the same first 9 characters, so they always agree on the value.
  std::string text = edit->GetWindowText().substr(0, 9);
  return ParseNumber(text.c_str());
}

void TSpinner::Adjust(int action) {
  std::string text = edit->GetWindowText().substr(0, 9);
  int16_t v = ParseNumber(text.c_str());
  int16_t n;
  switch (action) {
    // At maxValue the value stays put. Because v is below maxValue, v + 1 cannot pass 32767.
    case Increment: n = v < maxValue ? static_cast<int16_t>(v + 1) : maxValue; break;
    case Decrement: n = v > minValue ? static_cast<int16_t>(v - 1) : minValue; break;
    case Clamp:
      // For the measure spinner (1..9999), "0" becomes 1 and the text is rewritten, while "007" is
      // in range and keeps its text.
      n = v < minValue ? minValue : v > maxValue ? maxValue : v;
      // A number already in range keeps its text exactly as typed.
      if (n == v) return;
      break;
    default: return;
  }
  // An int16_t prints in at most 6 characters ("-32768"), well within textBuf's 10.
  std::snprintf(textBuf, sizeof textBuf, "%d", n);
  edit->SetWindowText(textBuf);
}

void TSpinner::Layout(const TRect& r) {
  int w = r.Width(), h = r.Height();
  // Vertical: the 15-pixel bar sits at the right, with 20 pixels taken from the edit's width.
  // Horizontal: the bar runs along the bottom, with 20 pixels taken from the edit's height.
  if (vertical) {
    edit->MoveWindow(r.left, r.top, w - 20, h, true);
    scrollBar->MoveWindow(r.right - 20, r.top, 15, h, true);
  } else {
    edit->MoveWindow(r.left, r.top, w, h - 20, true);
    scrollBar->MoveWindow(r.left, r.bottom - 20, w, 15, true);
  }
}

void TMyControlGadget::SetBounds(const TRect& r) {
  TGadget::SetBounds(r);
  // The spinner has no window to move, so its Attr is kept in step by hand before Layout moves the
  // children.
  spinner->Attr.x = r.left;
  spinner->Attr.y = r.top;
  spinner->Attr.w = r.Width();
  spinner->Attr.h = r.Height();
  spinner->Layout(r);
}

// ---------------------------------------------------------------- check box

TMyCheckBox::TMyCheckBox(TWindow* parent, int id, const std::string& text, int x, int y, int w, int h)
    : TCheckBox(parent, id, text, x, y, w, h) {
  Attr.style &= ~WS_TABSTOP;
}

void TMyCheckBox::SetupWindow() {
  TCheckBox::SetupWindow();
  // The box and the writer's flag agree from the start.
  SetCheck(1);
  mf_userunning_on();
}

void TMyCheckBox::BNClicked() {
  // By the time BNClicked runs, the click has already toggled the box. Checked turns running
  // status on; any other state turns it off.
  if (GetCheck() == 1) mf_userunning_on();
  else mf_userunning_off();
  if (TApplication* app = GetApplication(); app && app->GetMainWindow()) app->GetMainWindow()->SetFocus();
}
