// The About box and the File Information dialog, and the two commands that show them.
#include <algorithm>
#include <cstdio>
#include <string>

#include "Modal.h"
#include "TMyWindow.h"
#include "Welcome.h"

namespace {

// The name and extension of a path, without its folders: what the user recognises the song by.
std::string FileNamePart(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Decimal(int v) {
  char text[12];
  std::snprintf(text, sizeof text, "%d", v);
  return text;
}

}  // namespace

// ---------------------------------------------------------------- About

// The picture is a child of the dialog, so the dialog's window base deletes it with the dialog.
AboutDialog::AboutDialog(TWindow* parent, int resourceId)
    : TDialog(parent, resourceId), welcome(new TWelcome(this)) {}

AboutDialog::~AboutDialog() = default;

void AboutDialog::SetupWindow() {
  TRect d = GetWindowRect();
  TRect p = Parent ? Parent->GetWindowRect() : d;
  // The whole picture shows, with room round it and the OK button below it: a template smaller than
  // that (its 194 x 119 dialog units are less than the picture in most fonts) grows. In pixels.
  constexpr int kMargin = 10;
  const int pw = welcome->Attr.w, ph = welcome->Attr.h;
  const TPoint button = DialogUnitsToPixels(50, 14);
  const int width = std::max({d.Width(), pw + 2 * kMargin, button.x + 2 * kMargin});
  // The picture's top, (height - ph) / 2 - 35, stays clear of the top edge, and the band below its
  // bottom, height / 2 - 35 + ph / 2 from the top, holds the button.
  const int height = std::max({d.Height(), ph + 70 + 2 * kMargin, ph - 70 + 2 * button.y + 4 * kMargin});
  // The picture straddles the dialog's middle, raised 35 pixels to leave the OK button free.
  welcome->Attr.x = (width - pw) / 2;
  welcome->Attr.y = (height - ph) / 2 - 35;
  MoveWindow(p.left + (p.Width() - width) / 2, p.top + (p.Height() - height) / 2, width, height, false);
  // Creates the picture's window where it was just placed, then the OK button, which goes in the
  // middle of the band under the picture.
  TDialog::SetupWindow();
  if (TWindow* ok = ChildWithId(IDOK)) {
    const int below = welcome->Attr.y + ph;
    const TRect r = ok->GetRectInParent();
    ok->MoveWindow((width - r.Width()) / 2, below + (height - below - r.Height()) / 2, r.Width(), r.Height(), true);
  }
}

// ---------------------------------------------------------------- File Information

TInfoDialog::TInfoDialog(TWindow* parent, int resourceId) : TDialog(parent, resourceId) {
  const int ids[5] = {222, 333, 444, 555, 666};
  for (int i = 0; i < 5; ++i) fields_[i] = new TStatic(this, ids[i]);
}

TInfoDialog::~TInfoDialog() = default;

void TInfoDialog::SetupWindow() {
  TDialog::SetupWindow();
  auto* w = dynamic_cast<TMyWindow*>(Parent);
  if (!w) return;
  const SongDocument& doc = w->doc;
  fields_[0]->SetWindowText(FileNamePart(doc.fileName));
  fields_[1]->SetWindowText(Decimal(doc.format));
  // The header's track count is an unsigned 16-bit number: 65535 tracks, not -1.
  fields_[2]->SetWindowText(Decimal(static_cast<uint16_t>(doc.numTracks)));
  fields_[3]->SetWindowText(Decimal(doc.cpq));
  fields_[4]->SetWindowText(Decimal(doc.lastMeasure));
  // The file name is shown whole: its field, and the dialog with it, grow as wide as the name
  // needs, up to the width of the screen.
  TStatic* name = fields_[0];
  const TRect field = name->GetRectInParent();
  const TRect box = GetWindowRect();
  const int maxGrowth = std::max(0, ScreenWorkArea(this).Width() - 40 - box.Width());
  const int growth = std::min(maxGrowth, name->GetTextExtent(name->GetWindowText()).cx + 2 - field.Width());
  if (growth > 0) {
    name->MoveWindow(field.left, field.top, field.Width() + growth, field.Height(), true);
    if (TWindow* ok = ChildWithId(IDOK)) {
      const TRect r = ok->GetRectInParent();
      ok->MoveWindow(r.left + growth / 2, r.top, r.Width(), r.Height(), true);
    }
    MoveWindow(box.left, box.top, box.Width() + growth, box.Height(), true);
    KeepOnScreen();
  }
}

// ---------------------------------------------------------------- commands

void TMyWindow::CmAbout() {
  CloseWelcome();
  AboutDialog about(this, 1003);
  about.Execute();
}

void TMyWindow::CmInfo() {
  // Without a song there is nothing to tell, and nothing is said.
  if (doc.fileName.empty()) return;
  TInfoDialog info(this, 1010);
  info.Execute();
}
