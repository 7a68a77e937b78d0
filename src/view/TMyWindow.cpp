#include "TMyWindow.h"

#include <cstdio>

#include "Frame.h"
#include "Modal.h"
#include "TMFText.h"
#include "Welcome.h"

TMyWindow* MyMainWindow = nullptr;
int nextEditId = 0;

namespace {

constexpr TColor kLightGrey{192, 192, 192};
constexpr int kLabelX = 10;
constexpr int kStrEditX = 200;
constexpr int kTypeLabelX = 100;

}  // namespace

TMyWindow::TMyWindow(TWindow* parent) : TWindow(parent, "") {
  Attr.style |= WS_CHILD | WS_VISIBLE | WS_VSCROLL;
  Attr.w = 500;
  Attr.h = 300;
  SetBkgndColor(kLightGrey);
  // Never visible: width 0. It only groups the track buttons, growing one row per track.
  trackGroup = new TGroupBox(this, 4001, "", 0, 0, 0, 0);
  auto* welcome = new TWelcome(this);
  if (TMFText* app = App()) app->welcome = welcome;
  Scroller = new TScroller(this, 0, ROWHEIGHT, 0, 50);
  history.OnChanged([this] { HistoryChanged(); });
}

TMyWindow::~TMyWindow() {
  history.OnChanged(nullptr);
  RBList.clear();
  WinHelp(this, "", HELP_QUIT, 0);
  if (MyMainWindow == this) MyMainWindow = nullptr;
}

// ---------------------------------------------------------------- rows

TStatic* TMyWindow::MakeLabel(const std::string& text, int row, int x) {
  int s = Scroller->YUnit * static_cast<int>(Scroller->YPos);
  int w = GetTextExtent(text).cx;
  return new TStatic(this, -1, text, x, ROWHEIGHT * row + 20 - s, w, 20,
                     static_cast<int>(text.size()) + 1);
}

int TMyWindow::StrEditWidth() const {
  // A client area of 200 pixels or less leaves no room: the edit is 0 wide, never negative.
  double w = (GetClientRect().Width() - kStrEditX) * 0.85;
  return w > 0 ? static_cast<int16_t>(w) : 0;
}

TStrEdit* TMyWindow::MakeStrEdit(const std::string& text, int row) {
  int s = Scroller->YUnit * static_cast<int>(Scroller->YPos);
  int id = 100 + nextEditId++;
  return new TStrEdit(this, id, text, kStrEditX, ROWHEIGHT * row + 16 - s, StrEditWidth(), 30);
}

void TMyWindow::AddTrackRecord(const std::string& name, int row, int x) {
  TRect r = trackGroup->GetClientRect();
  trackGroup->MoveWindow(0, 0, r.Width(), trackGroup->Attr.h + ROWHEIGHT, true);
  RBList.push_back(std::make_unique<RB>(RB{name, static_cast<int16_t>(row), static_cast<int16_t>(x)}));
}

void TMyWindow::MakeTrackButtons() {
  int s = Scroller->YUnit * static_cast<int>(Scroller->YPos);
  for (auto& rb : RBList) {
    auto* button = new TRadioButton(this, 3000 + rb->row, rb->name, rb->x, ROWHEIGHT * rb->row + 20 - s,
                                    10 * static_cast<int>(rb->name.size()), 20, trackGroup);
    // A tab stop, reached from its track's strings by Tab and Shift+Tab; Space chooses it.
    button->Attr.style |= WS_TABSTOP;
    doc.MFText[static_cast<size_t>(rb->row)].TypeCtl = button;
    button->Create();
  }
}

void TMyWindow::SetRowRange() { Scroller->SetRange(0, doc.numRows + 1); }

int TMyWindow::FindFocusedRow(TWindow* focus) const {
  for (int r = 0; r < doc.numRows; ++r) {
    const MFRow& row = doc.MFText[static_cast<size_t>(r)];
    if (row.Type == TRACKNUMTYPE) {
      // A track is chosen by its button being checked and focused (and not held down).
      auto* button = dynamic_cast<TButton*>(row.TypeCtl);
      if (button && button->GetState() == (BF_CHECKED | BF_FOCUSED)) return r;
    } else if (row.Type != TIMESIGTYPE) {
      if (focus && row.TextEdit == focus) return r;
    }
  }
  return doc.numRows;
}

void TMyWindow::MoveRowControls(int row, int dy) {
  const MFRow& r = doc.MFText[static_cast<size_t>(row)];
  auto move = [dy](TWindow* w) {
    if (!w) return;
    TRect rc = w->GetRectInParent();
    w->MoveWindow(rc.left, rc.top + dy, rc.Width(), rc.Height(), true);
  };
  move(r.TypeCtl);
  if (r.Type != TRACKNUMTYPE && r.Type != TIMESIGTYPE) move(r.TextEdit);
  if (r.Type != TRACKNUMTYPE) move(r.MBCLabel);
}

TStrEdit* TMyWindow::PlaceTextRow(int n, const MFRow& fields, const std::string& position, const std::string& text) {
  // Open the gap from the end, so that every row is copied on before its slot is overwritten.
  for (int k = doc.numRows; k > n; --k) {
    doc.MFText[static_cast<size_t>(k)] = doc.MFText[static_cast<size_t>(k - 1)];
    MoveRowControls(k, ROWHEIGHT);
  }
  ++doc.numRows;
  SetRowRange();

  MFRow& row = doc.MFText[static_cast<size_t>(n)];
  row = fields;
  row.TypeCtl = MakeLabel(typeNames[row.Type & 0x0F], n, kTypeLabelX);
  row.MBCLabel = MakeLabel(position, n, kLabelX);
  row.TextEdit = MakeStrEdit(text, n);
  row.MBCLabel->Create();
  row.TextEdit->Create();
  row.TypeCtl->Create();
  OrderTabStops();
  return row.TextEdit;
}

void TMyWindow::RemoveRow(int n) {
  MFRow& row = doc.MFText[static_cast<size_t>(n)];
  delete row.TextEdit;
  delete row.TypeCtl;
  delete row.MBCLabel;
  row.TextEdit = nullptr;
  row.TypeCtl = nullptr;
  row.MBCLabel = nullptr;

  for (int k = n + 1; k < doc.numRows; ++k) {
    doc.MFText[static_cast<size_t>(k - 1)] = doc.MFText[static_cast<size_t>(k)];
    MoveRowControls(k - 1, -ROWHEIGHT);
  }
  // The last slot in use still holds a copy of the last row: left there, the next load would
  // destroy that row's controls a second time.
  doc.MFText[static_cast<size_t>(doc.numRows - 1)] = MFRow{};
  --doc.numRows;
  SetRowRange();
}

void TMyWindow::FocusRow(int row) {
  const MFRow& r = doc.MFText[static_cast<size_t>(row)];
  ScrollRowIntoView(row);
  if (r.Type == TRACKNUMTYPE) {
    auto* button = dynamic_cast<TButton*>(r.TypeCtl);
    if (!button) return;
    button->SetFocus();
    // Chosen as a click chooses it: checked, and the only checked track.
    for (int k = 0; k < doc.numRows; ++k) {
      const MFRow& other = doc.MFText[static_cast<size_t>(k)];
      if (other.Type == TRACKNUMTYPE && other.TypeCtl && k != row)
        if (auto* b = dynamic_cast<TButton*>(other.TypeCtl)) b->SetCheck(0);
    }
    button->SetCheck(1);
  } else if (r.Type != TIMESIGTYPE && r.TextEdit) {
    r.TextEdit->SetFocus();
  }
}

void TMyWindow::HistoryChanged() {
  doc.modified = history.IsClean() ? 0 : 1;
  SyncModifiedMark();
  auto* frame = dynamic_cast<TFrameWindow*>(Parent);
  if (!frame) return;
  const bool canUndo = history.CanUndo(), canRedo = history.CanRedo();
  frame->SetMenuItemText(CM_EDITUNDO, canUndo ? "&Undo " + history.UndoName() : "&Undo");
  frame->EnableMenuItem(CM_EDITUNDO, canUndo);
  frame->SetMenuItemText(CM_EDITREDO, canRedo ? "&Redo " + history.RedoName() : "&Redo");
  frame->EnableMenuItem(CM_EDITREDO, canRedo);
}

int TMyWindow::RowOfControl(const TWindow* control) const {
  for (int r = 0; r < doc.numRows; ++r) {
    const MFRow& row = doc.MFText[static_cast<size_t>(r)];
    if (control && (row.TextEdit == control || row.TypeCtl == control || row.MBCLabel == control)) return r;
  }
  return doc.numRows;
}

void TMyWindow::ScrollRowIntoView(int row) {
  if (row < 0 || row >= doc.numRows) return;
  // At scroll position p, row r's edit spans 30 (r - p) + 16 to 30 (r - p) + 46 in the client area.
  const long height = GetClientRect().Height();
  const long pos = Scroller->YPos;
  long want = pos;
  if (row < pos) {
    want = row;
  } else {
    const long bottom = ROWHEIGHT * (row - pos) + 16 + 30;
    if (bottom > height) want = row - (height - 16 - 30) / ROWHEIGHT;
    if (want > row) want = row;
  }
  if (want != pos) Scroller->ScrollTo(Scroller->XPos, want);
}

void TMyWindow::OrderTabStops() {
  TWindow* previous = nullptr;
  for (int r = 0; r < doc.numRows; ++r) {
    const MFRow& row = doc.MFText[static_cast<size_t>(r)];
    TWindow* stop = row.Type == TRACKNUMTYPE ? row.TypeCtl : row.Type == TIMESIGTYPE ? nullptr : row.TextEdit;
    if (!stop || !stop->IsCreated()) continue;
    if (previous) SetTabOrder(previous, stop);
    previous = stop;
  }
}

void TMyWindow::ClearRows() {
  for (MFRow& row : doc.MFText) {
    delete row.TextEdit;
    delete row.TypeCtl;
    delete row.MBCLabel;
    row = MFRow{};
  }
  doc.numRows = 0;
  doc.trackNumber = 0;
}

void TMyWindow::CloseWelcome() {
  TMFText* app = App();
  if (app && app->welcome) {
    delete app->welcome;
    app->welcome = nullptr;
  }
}

// ---------------------------------------------------------------- responses

void TMyWindow::SetupWindow() {
  if (TMFText* app = App(); app && app->welcome && Parent) {
    TRect fc = Parent->GetClientRect();
    app->welcome->Attr.x = (fc.Width() - app->welcome->Attr.w) / 2;
    app->welcome->Attr.y = (fc.Height() - app->welcome->Attr.h) / 2;
  }
  TWindow::SetupWindow();
  UpdateEncodingMenu();
  // However small the frame is made, two whole rows stay in sight.
  SetMinimumSize(0, 2 * ROWHEIGHT + 16);
  SetFocus();
  HistoryChanged();  // nothing to undo yet
}

bool TMyWindow::HoldFocusHWnd(TWindow* losing, TWindow* gaining) {
  // Typing into a string is one step until the user moves on to another row.
  if (dynamic_cast<TStrEdit*>(losing) && gaining != losing && IsChild(gaining)) history.Seal();
  int f = FindFocusedRow(losing);
  if (f < doc.numRows && doc.MFText[static_cast<size_t>(f)].Type == TRACKNUMTYPE && IsChild(gaining)) {
    // Moving from a chosen track to another control of this window drops the choice.
    if (auto* b = dynamic_cast<TButton*>(doc.MFText[static_cast<size_t>(f)].TypeCtl))
      b->SetCheck(0);
  }
  return TWindow::HoldFocusHWnd(losing, gaining);
}

void TMyWindow::EvChildFocused(TWindow* child) {
  // The keys go where the focus is: the user must see that row, whatever moved the focus there.
  ScrollRowIntoView(RowOfControl(child));
}

bool TMyWindow::EvCommand(int id) {
  const bool handled = RunCommand(id);
  SyncModifiedMark();  // a command may have typed, saved or opened
  return handled;
}

bool TMyWindow::RunCommand(int id) {
  switch (id) {
    case 24332: CmFileOpen(); return true;
    case 24333: CmFileSave(); return true;
    case 24334: CmFileSaveAs(); return true;
    case 223: CmInfo(); return true;
    case 1: CmExit(); return true;
    case 101: case 102: case 103: case 104: case 105: case 106: case 107: CmInsert(id); return true;
    case 108: CmInsertOther(); return true;
    case 300: CmDelete(); return true;
    case 501: CmHelp(); return true;
    case 502: CmAbout(); return true;
    case CM_EDITUNDO: CmUndo(); return true;
    case CM_EDITREDO: CmRedo(); return true;
    case 24351: case 24352: case 24353: case 24354: case 24355: case 24356: case 24357: case 24358:
      CmFileOpenRecent(id - 24351);
      return true;
    default:
      if (id >= CM_ENCODINGAUTO && id < CM_ENCODINGFIRST + EncodingCount()) {
        CmTextEncoding(id);
        return true;
      }
      return false;
  }
}

void TMyWindow::EvSize(int width, int) {
  double w = (width - kStrEditX) * 0.85;
  int editWidth = w > 0 ? static_cast<int16_t>(w) : 0;
  for (int r = 0; r < doc.numRows; ++r) {
    const MFRow& row = doc.MFText[static_cast<size_t>(r)];
    if (row.Type == TRACKNUMTYPE || row.Type == TIMESIGTYPE || !row.TextEdit) continue;
    TRect rc = row.TextEdit->GetRectInParent();
    row.TextEdit->MoveWindow(rc.left, rc.top, editWidth, rc.Height(), true);
  }
  Invalidate(true);
}

TCtlColor TMyWindow::EvCtlColor(TWindow*, int kind) {
  TCtlColor c;
  if (kind == CTLCOLOR_BTN) {
    c.setText = c.setBk = c.hasBrush = true;
    c.text = {0, 0, 255};
    c.bk = c.brush = kLightGrey;
  } else if (kind == CTLCOLOR_STATIC) {
    c.setText = c.setBk = c.hasBrush = true;
    c.text = {0, 0, 0};
    c.bk = c.brush = kLightGrey;
  }
  return c;
}

void TMyWindow::SyncModifiedMark() {
  if (auto* frame = dynamic_cast<TFrameWindow*>(Parent)) frame->SetModifiedMark(doc.modified != 0);
}

void TMyWindow::ErrorBox(const std::string& text) { ShowMessageBox(this, text, "MF Error", MB_OK); }

bool TMyWindow::SongOpenOrSay() {
  if (doc.IsOpen()) return true;
  ErrorBox("No file open");
  return false;
}

void TMyWindow::TooManyMessages() {
  ShowMessageBox(this, "Too many messages", "", MB_OK | MB_ICONEXCLAMATION);
}
