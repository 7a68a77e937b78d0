#include "TMyWindow.h"

#include <algorithm>
#include <cstdio>

#include "Find.h"
#include "Frame.h"
#include "KaraokeView.h"
#include "Modal.h"
#include "Move.h"
#include "Play.h"
#include "ReadSong.h"
#include "TMFText.h"
#include "TapTiming.h"
#include "Welcome.h"

TMyWindow* MyMainWindow = nullptr;
int nextEditId = 0;

namespace {

constexpr TColor kLightGrey{192, 192, 192};
constexpr TColor kMarkColour{255, 224, 96};  // the row being sung: a warm yellow on the grey
constexpr int kLabelX = 10;
constexpr int kStrEditX = 200;
constexpr int kTypeLabelX = 100;
constexpr int kLabelTop = 20, kLabelHeight = 20;  // a label's place in its row's band
constexpr int kEditTop = 16, kEditHeight = 30;    // an edit starts 4 pixels higher and is 10 taller

// Shift+Enter and Ctrl+Enter in a string type a lyric's two line marks: a carriage return (new
// line) and a line feed (new page). True when the key was one of them.
bool TypeLineMark(TWindow* child, int key, int modifiers) {
  auto* edit = dynamic_cast<TStrEdit*>(child);
  const int mods = modifiers & (MK_SHIFT | MK_CONTROL | MK_ALT);
  if (!edit || key != VK_RETURN || (mods != MK_SHIFT && mods != MK_CONTROL)) return false;
  // A long string's beginning is not edited in its row: the keys do nothing there.
  if (edit->ShowsWhole()) edit->TypeText(mods == MK_SHIFT ? "\r" : "\n");
  return true;
}

}  // namespace

TMyWindow::TMyWindow(TWindow* parent) : TWindow(parent, "") {
  Attr.style |= WS_CHILD | WS_VISIBLE | WS_VSCROLL;
  Attr.w = 500;
  Attr.h = 300;
  SetBkgndColor(kLightGrey);
  // Never visible: width 0. It only groups the track buttons.
  trackGroup = new TGroupBox(this, 4001, "", 0, 0, 0, 0);
  auto* welcome = new TWelcome(this);
  if (TMFText* app = App()) app->welcome = welcome;
  Scroller = new TScroller(this, 0, ROWHEIGHT, 0, 0);
  // The rows' controls are placed by the view for each position (LayoutRows), never scrolled.
  Scroller->ScrollsChildren = false;
  history.OnChanged([this] { HistoryChanged(); });
}

TMyWindow::~TMyWindow() {
  history.OnChanged(nullptr);
  WinHelp(this, "", HELP_QUIT, 0);
  if (MyMainWindow == this) MyMainWindow = nullptr;
}

// ---------------------------------------------------------------- rows on screen

int TMyWindow::StrEditWidth() const {
  // A client area of 200 pixels or less leaves no room: the edit is 0 wide, never negative.
  double w = (GetClientRect().Width() - kStrEditX) * 0.85;
  return w > 0 ? static_cast<int16_t>(w) : 0;
}

int TMyWindow::RowsInView() const {
  // Row k from the top shows whole while its edit, 30 k + 16 to 30 k + 46, fits.
  const int height = GetClientRect().Height();
  return height >= kEditTop + kEditHeight ? (height - kEditTop - kEditHeight) / ROWHEIGHT + 1 : 1;
}

void TMyWindow::SetRowRange() {
  // The last row may come up to the bottom of the window, no further.
  Scroller->SetRange(0, std::max(0, doc.numRows() - RowsInView()));
  LayoutRows();
}

const TMyWindow::Shown* TMyWindow::ShownAt(int row) const {
  auto it = shown_.find(row);
  return it == shown_.end() ? nullptr : &it->second;
}

TStatic* TMyWindow::PositionLabelOf(int row) const {
  const Shown* s = ShownAt(row);
  return s ? s->position : nullptr;
}

TControl* TMyWindow::TypeControlOf(int row) const {
  const Shown* s = ShownAt(row);
  if (!s) return nullptr;
  return s->button ? static_cast<TControl*>(s->button) : s->type;
}

TStrEdit* TMyWindow::EditOf(int row) const {
  const Shown* s = ShownAt(row);
  return s ? s->edit : nullptr;
}

TRadioButton* TMyWindow::TrackButtonOf(int row) const {
  const Shown* s = ShownAt(row);
  return s ? s->button : nullptr;
}

int TMyWindow::RowOfControl(const TWindow* control) const {
  if (control)
    for (const auto& [r, s] : shown_)
      if (control == s.edit || control == s.button || control == s.position || control == s.type) return r;
  return doc.numRows();
}

int TMyWindow::FindFocusedRow(TWindow* focus) const {
  for (const auto& [r, s] : shown_) {
    // A track is chosen by its button being checked and focused (and not held down).
    if (s.button && s.button->GetState() == (BF_CHECKED | BF_FOCUSED)) return r;
    if (focus && s.edit == focus) return r;
  }
  return doc.numRows();
}

void TMyWindow::Bind(int row, Shown& shown) {
  const MFRow& r = doc.Row(row);
  auto label = [this](const std::string& text) {
    TStatic* l;
    if (!spareLabels_.empty()) {
      l = spareLabels_.back();
      spareLabels_.pop_back();
    } else {
      l = new TStatic(this, -1, "", kLabelX, 0, 0, kLabelHeight);
      l->Create();
    }
    l->SetWindowText(text);
    l->Attr.w = GetTextExtent(text).cx;
    return l;
  };
  if (r.Type == TRACKNUMTYPE) {
    TRadioButton* b;
    if (!spareButtons_.empty()) {
      b = spareButtons_.back();
      spareButtons_.pop_back();
    } else {
      b = new TRadioButton(this, 0, "", kLabelX, 0, 0, kLabelHeight, trackGroup);
      // A tab stop, reached from its track's strings by Tab and Shift+Tab; Space chooses it.
      b->Attr.style |= WS_TABSTOP;
      b->Create();
    }
    const std::string title = TrackTitle(r);
    b->SetWindowText(title);
    b->Attr.w = 10 * static_cast<int>(title.size());
    b->SetCheck(row == checkedTrack_ ? 1 : 0);
    shown.button = b;
  } else {
    shown.position = label(FormatMBC(r.position));
    shown.type = label(RowTypeText(r));
    if (r.Type != TIMESIGTYPE) {
      TStrEdit* e;
      if (!spareEdits_.empty()) {
        e = spareEdits_.back();
        spareEdits_.pop_back();
      } else {
        e = new TStrEdit(this, 100 + nextEditId++, kStrEditX, 0, 0, kEditHeight);
        e->Create();
      }
      e->ShowRow(r.text);
      shown.edit = e;
    }
  }
  if (row == markedRow_) MarkControls(shown);
}

void TMyWindow::Place(int row, const Shown& shown) {
  const int y = ROWHEIGHT * (row - static_cast<int>(Scroller->YPos));
  auto place = [](TWindow* w, int x, int top, int width, int height) {
    if (!w) return;
    w->MoveWindow(x, top, width, height, true);
    if (!w->IsWindowVisible()) w->Show(true);
  };
  if (shown.button) {
    shown.button->Attr.id = 3000 + row;
    place(shown.button, kLabelX, y + kLabelTop, shown.button->Attr.w, kLabelHeight);
  }
  if (shown.position) place(shown.position, kLabelX, y + kLabelTop, shown.position->Attr.w, kLabelHeight);
  if (shown.type) place(shown.type, kTypeLabelX, y + kLabelTop, shown.type->Attr.w, kLabelHeight);
  if (shown.edit) place(shown.edit, kStrEditX, y + kEditTop, StrEditWidth(), kEditHeight);
}

void TMyWindow::Release(Shown& shown) {
  auto* frame = dynamic_cast<TFrameWindow*>(Parent);
  auto spare = [this, frame](auto* w, auto& spares) {
    if (!w) return;
    // A control kept aside leaves the mark behind: it may show another row next.
    if (auto m = std::find(markedControls_.begin(), markedControls_.end(), w); m != markedControls_.end()) {
      markedControls_.erase(m);
      w->UpdateColors();
    }
    // A control kept aside will show another row: the focus must not come back to it for this one.
    if (frame && frame->Remembered() == w) frame->RememberFocus(nullptr);
    w->Show(false);
    spares.push_back(w);
  };
  spare(shown.position, spareLabels_);
  spare(shown.type, spareLabels_);
  spare(shown.edit, spareEdits_);
  if (shown.button) shown.button->SetCheck(0);
  spare(shown.button, spareButtons_);
  shown = Shown{};
}

void TMyWindow::LayoutRows() {
  if (layingOut_ || !IsCreated()) return;
  layingOut_ = true;
  const int n = doc.numRows();
  const int first = std::min(static_cast<int>(Scroller->YPos), n);
  const int height = GetClientRect().Height();
  const int last = std::min(n, first + std::max(0, height - kEditTop) / ROWHEIGHT + 2);
  // The row being typed into keeps its controls wherever the view goes, and so does the row the
  // focus goes back to from the control bar: the frame holds on to that row's control.
  const int focused = RowOfControl(GetFocus());
  const auto* frame = dynamic_cast<const TFrameWindow*>(Parent);
  const int comeBackTo = frame ? RowOfControl(frame->Remembered()) : n;
  for (auto it = shown_.begin(); it != shown_.end();) {
    if ((it->first < first || it->first >= last) && it->first != focused && it->first != comeBackTo) {
      Release(it->second);
      it = shown_.erase(it);
    } else {
      ++it;
    }
  }
  for (int r = first; r < last; ++r) {
    auto [it, fresh] = shown_.try_emplace(r);
    if (fresh) Bind(r, it->second);
  }
  for (const auto& [r, s] : shown_) Place(r, s);
  OrderTabStops();
  layingOut_ = false;
}

void TMyWindow::OrderTabStops() {
  TWindow* previous = nullptr;
  for (const auto& [r, s] : shown_) {
    TWindow* stop = s.button ? static_cast<TWindow*>(s.button) : s.edit;
    if (!stop) continue;
    if (previous) SetTabOrder(previous, stop);
    previous = stop;
  }
}

void TMyWindow::ReleaseAllRows() {
  // The focus leaves the rows first: a hidden control would pass it on to another row.
  if (RowOfControl(GetFocus()) < doc.numRows()) SetFocus();
  for (auto& [r, s] : shown_) Release(s);
  shown_.clear();
}

void TMyWindow::ShiftShownRows(int from, int delta) {
  std::map<int, Shown> moved;
  for (auto& [r, s] : shown_) moved.emplace(r >= from ? r + delta : r, s);
  shown_ = std::move(moved);
  if (checkedTrack_ >= from) checkedTrack_ += delta;
  if (markedRow_ >= from) markedRow_ += delta;
}

void TMyWindow::ShowSong(SongDocument song) {
  MarkRow(-1);
  ReleaseAllRows();
  tapRun.reset();
  // The steps of the song before name its rows: they go with them.
  history.Clear();
  doc = std::move(song);
  if (player) player->SongShown();
  checkedTrack_ = -1;
  // A new song shows from its first row, whatever the window showed before.
  Scroller->ScrollTo(0, 0);
  SetRowRange();
  LayoutRows();
  UpdateEncodingMenu();
  HistoryChanged();
}

void TMyWindow::PlaceTextRow(int n, MFRow row) {
  doc.InsertRow(n, std::move(row));
  ShiftShownRows(n, 1);
  SetRowRange();
}

MFRow TMyWindow::RemoveRow(int n) {
  if (auto it = shown_.find(n); it != shown_.end()) {
    if (RowOfControl(GetFocus()) == n) SetFocus();
    Release(it->second);
    shown_.erase(it);
  }
  if (checkedTrack_ == n) checkedTrack_ = -1;
  if (markedRow_ == n) MarkRow(-1);
  MFRow row = doc.RemoveRow(n);
  ShiftShownRows(n + 1, -1);
  SetRowRange();
  return row;
}

void TMyWindow::RowsRearranged(int from, int to) {
  // Their controls show other rows now: they are bound afresh, the focus first taken out of them.
  if (const int focused = RowOfControl(GetFocus()); focused >= from && focused < to) SetFocus();
  for (auto it = shown_.lower_bound(from); it != shown_.end() && it->first < to;) {
    Release(it->second);
    it = shown_.erase(it);
  }
  LayoutRows();
}

void TMyWindow::ShowStringsAgain() {
  for (const auto& [r, s] : shown_)
    if (s.edit) s.edit->ShowRow(doc.Row(r).text);
  if (karaoke) karaoke->SongChanged();
}

void TMyWindow::RowChanged(int n) {
  if (TStrEdit* e = EditOf(n)) e->ShowRow(doc.Row(n).text);
}

void TMyWindow::MarkRow(int r) {
  markedRow_ = r >= 0 && r < doc.numRows() ? r : -1;
  std::vector<TWindow*> before;
  before.swap(markedControls_);
  for (TWindow* w : before) w->UpdateColors();
  if (const Shown* s = ShownAt(markedRow_)) MarkControls(*s);
}

void TMyWindow::MarkControls(const Shown& shown) {
  for (TWindow* w : {static_cast<TWindow*>(shown.position), static_cast<TWindow*>(shown.type),
                     static_cast<TWindow*>(shown.edit), static_cast<TWindow*>(shown.button)})
    if (w) {
      markedControls_.push_back(w);
      w->UpdateColors();
    }
}

void TMyWindow::CheckTrack(int row) {
  checkedTrack_ = row;
  for (const auto& [r, s] : shown_)
    if (s.button) s.button->SetCheck(r == row ? 1 : 0);
}

void TMyWindow::SetTrackCheck(int row, bool checked) {
  if (checked) CheckTrack(row);
  else if (checkedTrack_ == row) CheckTrack(-1);
}

void TMyWindow::FocusRow(int row) {
  if (row < 0 || row >= doc.numRows()) return;
  ScrollRowIntoView(row);
  const MFRow& r = doc.Row(row);
  if (r.Type == TRACKNUMTYPE) {
    TRadioButton* button = TrackButtonOf(row);
    if (!button) return;
    button->SetFocus();
    // Chosen as a click chooses it: checked, and the only checked track.
    CheckTrack(row);
  } else if (TStrEdit* edit = EditOf(row)) {
    edit->SetFocus();
  }
}

void TMyWindow::ScrollRowIntoView(int row) {
  if (row < 0 || row >= doc.numRows()) return;
  // At scroll position p, row r's edit spans 30 (r - p) + 16 to 30 (r - p) + 46 in the client area.
  const long pos = Scroller->YPos;
  long want = pos;
  if (row < pos) want = row;
  else if (row >= pos + RowsInView()) want = row - RowsInView() + 1;
  if (want != pos) Scroller->ScrollTo(Scroller->XPos, want);
  LayoutRows();
}

void TMyWindow::EditLongString(int row) {
  const MFRow& r = doc.Row(row);
  std::string text;
  if (!RunTextEditor({this, std::string(typeNames[r.Type & 0x0F]) + " at " + FormatMBCPlain(r.position), r.text.shown},
                     &text) ||
      text == doc.Row(row).text.shown)
    return;
  // One step of its own: typing before or after it in the same string stays apart from it.
  history.Seal();
  StringTyped(row, text);
  history.Seal();
  RowChanged(row);
  FocusRow(row);
}

bool TMyWindow::MoveByKey(TWindow* from, int key, int modifiers) {
  const int n = doc.numRows();
  const int r = RowOfControl(from);
  if (r >= n || (modifiers & MK_ALT)) return false;
  const bool shift = modifiers & MK_SHIFT, control = modifiers & MK_CONTROL;
  if (key == VK_RETURN) {
    auto* edit = dynamic_cast<TStrEdit*>(from);
    if (!edit || edit->ShowsWhole() || shift || control) return false;
    EditLongString(r);
    return true;
  }
  auto takesFocus = [this](int k) { return doc.Row(k).Type != TIMESIGTYPE; };
  // The nearest row from k on, going by step, that takes the focus; -1 when none does.
  auto nearest = [&](int k, int step) {
    for (; k >= 0 && k < n; k += step)
      if (takesFocus(k)) return k;
    return -1;
  };
  int target = -1;
  if (key == VK_TAB && !control) {
    target = nearest(r + (shift ? -1 : 1), shift ? -1 : 1);
    if (target < 0) return false;  // past the first or last row: on through the window's other controls
  } else if ((key == VK_UP || key == VK_DOWN) && !control && !shift) {
    target = nearest(r + (key == VK_UP ? -1 : 1), key == VK_UP ? -1 : 1);
    if (target < 0) return true;  // at the first or last row already
  } else if ((key == VK_PRIOR || key == VK_NEXT) && !control && !shift) {
    const int page = RowsInView(), step = key == VK_PRIOR ? -1 : 1;
    const int k = std::clamp(r + step * page, 0, n - 1);
    target = nearest(k, step);
    if (target < 0) target = nearest(k, -step);
    // The view moves by a page as well, so that the rows keep their places on screen where they can.
    Scroller->ScrollBy(0, step * page);
  } else if ((key == VK_HOME || key == VK_END) && control && !shift) {
    target = key == VK_HOME ? nearest(0, 1) : nearest(n - 1, -1);
  } else {
    return false;
  }
  if (target < 0 || target == r) return true;
  const TStrEdit* fromEdit = dynamic_cast<const TStrEdit*>(from);
  const int caret = fromEdit ? fromEdit->CaretPosition() : 0;
  ScrollRowIntoView(target);
  if (TStrEdit* e = EditOf(target)) {
    e->SetFocus();
    // Up and Down keep the caret's column where the string is long enough.
    if (fromEdit && (key == VK_UP || key == VK_DOWN)) e->SetCaretPosition(caret);
  } else if (TRadioButton* b = TrackButtonOf(target)) {
    b->SetFocus();
  }
  return true;
}

void TMyWindow::HistoryChanged() {
  doc.modified = history.IsClean() ? 0 : 1;
  SyncModifiedMark();
  // Every change of the song's rows passes through the history (or opens a new song, which empties it).
  if (karaoke) karaoke->SongChanged();
  auto* frame = dynamic_cast<TFrameWindow*>(Parent);
  if (!frame) return;
  const bool canUndo = history.CanUndo(), canRedo = history.CanRedo();
  frame->SetMenuItemText(CM_EDITUNDO, canUndo ? "&Undo " + history.UndoName() : "&Undo");
  frame->EnableMenuItem(CM_EDITUNDO, canUndo);
  frame->SetMenuItemText(CM_EDITREDO, canRedo ? "&Redo " + history.RedoName() : "&Redo");
  frame->EnableMenuItem(CM_EDITREDO, canRedo);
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
  if (karaoke) karaoke->Restore();
  UpdateGridMenu();
  if (player) player->UpdateMenu();
  // However small the frame is made, two whole rows stay in sight.
  SetMinimumSize(0, 2 * ROWHEIGHT + 16);
  SetFocus();
  HistoryChanged();  // nothing to undo yet
}

bool TMyWindow::HoldFocusHWnd(TWindow* losing, TWindow* gaining) {
  // Typing into a string is one step until the user moves on to another row.
  if (dynamic_cast<TStrEdit*>(losing) && gaining != losing && IsChild(gaining)) history.Seal();
  const int f = FindFocusedRow(losing);
  // Moving from a chosen track to another control of this window drops the choice.
  if (f < doc.numRows() && doc.Row(f).Type == TRACKNUMTYPE && IsChild(gaining)) CheckTrack(-1);
  return TWindow::HoldFocusHWnd(losing, gaining);
}

void TMyWindow::EvChildFocused(TWindow* child) {
  // The keys go where the focus is: the user must see that row, whatever moved the focus there.
  const int r = RowOfControl(child);
  ScrollRowIntoView(r);
  if (karaoke) karaoke->ShowChosenRow(r);
  if (player && r < doc.numRows()) player->RowChosen(r);
}

bool TMyWindow::EvCommand(int id) {
  // A run of taps names its strings by their rows, which any other command may move.
  if (tapRun && (id < CM_PLAYFIRST || id > CM_PLAYLAST)) tapRun.reset();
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
    case CM_MOVETO: CmMoveTo(); return true;
    case CM_NUDGEEARLIER: case CM_NUDGELATER: case CM_SHIFTEARLIER: case CM_SHIFTLATER: CmNudge(id); return true;
    case CM_FIND: case CM_REPLACE: case CM_FINDNEXT: case CM_FINDPREVIOUS:
      if (!finder) return false;
      if (id == CM_FIND || id == CM_REPLACE) finder->Find(id == CM_REPLACE);
      else finder->FindNext(id == CM_FINDNEXT);
      return true;
    case CM_KARAOKEVIEW:
      if (!karaoke) return false;
      karaoke->Toggle();
      return true;
    case 24351: case 24352: case 24353: case 24354: case 24355: case 24356: case 24357: case 24358:
      CmFileOpenRecent(id - 24351);
      return true;
    default:
      if (id >= CM_GRIDFIRST && id < CM_GRIDFIRST + kGridSteps) {
        CmGridStep(id);
        return true;
      }
      if (player && player->Command(id)) return true;
      if (id >= CM_ENCODINGAUTO && id < CM_ENCODINGFIRST + EncodingCount()) {
        CmTextEncoding(id);
        return true;
      }
      return false;
  }
}

void TMyWindow::EvSize(int, int) {
  // The rows in sight, and how far the view can scroll, follow the height; the edits' widths follow
  // the width.
  SetRowRange();
  LayoutRows();
  Invalidate(true);
}

void TMyWindow::EvScrolled() { LayoutRows(); }

void TMyWindow::EvChildNotify(int id, int code) {
  // A click on a track button: it is the chosen track now.
  if (id == trackGroup->GetId() && code == BN_CLICKED)
    for (const auto& [r, s] : shown_)
      if (s.button && s.button->GetCheck()) checkedTrack_ = r;
  TWindow::EvChildNotify(id, code);
}

bool TMyWindow::EvChildKey(TWindow* child, int key, int modifiers) {
  // Escape ends a run of tap timing (the song plays on).
  if (key == VK_ESCAPE && tapRun && tapRun->Running()) {
    tapRun->End();
    return true;
  }
  return TypeLineMark(child, key, modifiers) || MoveByKey(child, key, modifiers);
}

TCtlColor TMyWindow::EvCtlColor(TWindow* child, int kind) {
  TCtlColor c;
  if (std::find(markedControls_.begin(), markedControls_.end(), child) != markedControls_.end()) {
    c.setText = c.setBk = c.hasBrush = true;
    c.text = kind == CTLCOLOR_BTN ? TColor{0, 0, 255} : TColor{0, 0, 0};
    c.bk = c.brush = kMarkColour;
    return c;
  }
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


