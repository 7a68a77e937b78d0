#include "Welcome.h"

TWelcome::TWelcome(TWindow* parent) : TWindow(parent, ""), bitmap(std::make_unique<TBitmap>(1002)) {
  Attr.x = 0;
  Attr.y = 0;
  Attr.w = bitmap->Width();
  Attr.h = bitmap->Height();
  Attr.style = WS_CHILD | WS_VISIBLE;
}

TWelcome::~TWelcome() = default;

void TWelcome::Paint(TDC& dc, bool, const TRect&) {
  // The window has the picture's size, so the picture's corner lands at (0, 0).
  int x = Attr.w / 2 - bitmap->Width() / 2;
  int y = Attr.h / 2 - bitmap->Height() / 2;
  dc.BitBlt(x, y, *bitmap);
}
