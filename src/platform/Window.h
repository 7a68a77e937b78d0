// The window-system services the program builds on, as a small class library over Qt.
// Windows are made in two phases: construct the object with its attributes, then Create() it (its
// parent's creation creates the children made so far). Only this folder includes Qt headers.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Marks.h"
#include "Resource.h"

class QWidget;
class TApplication;
class TScroller;
class TGroupBox;
class TValidator;

struct TPoint {
  int x = 0, y = 0;
};
struct TSize {
  int cx = 0, cy = 0;
};
struct TRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};
struct TColor {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const TColor&) const = default;
};

// Control kinds asked about in EvCtlColor (Windows CTLCOLOR_* values).
enum { CTLCOLOR_MSGBOX = 0, CTLCOLOR_EDIT = 1, CTLCOLOR_LISTBOX = 2, CTLCOLOR_BTN = 3,
       CTLCOLOR_DLG = 4, CTLCOLOR_SCROLLBAR = 5, CTLCOLOR_STATIC = 6 };

// A parent's answer to a child's colour request; unset parts keep the system's colours.
struct TCtlColor {
  bool setText = false, setBk = false, hasBrush = false;
  TColor text, bk, brush;
};

// Button states as bits.
enum { BF_CHECKED = 1, BF_PUSHED = 4, BF_FOCUSED = 8 };
// Notification codes.
enum { BN_CLICKED = 0, EN_UPDATE = 0x400 };
enum { SB_LINEUP = 0, SB_LINEDOWN = 1 };
// Keys a window may take from its child controls (EvChildKey), with Windows' virtual-key values,
// and the modifier keys held with them.
enum { VK_TAB = 0x09, VK_RETURN = 0x0D, VK_ESCAPE = 0x1B, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24,
       VK_UP = 0x26, VK_DOWN = 0x28 };
enum { MK_SHIFT = 1, MK_CONTROL = 2, MK_ALT = 4 };

class TWindow {
public:
  struct TAttr {
    int id = 0;
    int x = 0, y = 0, w = 0, h = 0;
    uint32_t style = WS_CHILD | WS_VISIBLE;
  };

  TWindow(TWindow* parent, const std::string& title = "", int id = 0);
  virtual ~TWindow();
  TWindow(const TWindow&) = delete;
  TWindow& operator=(const TWindow&) = delete;

  TAttr Attr;
  TWindow* Parent;
  TScroller* Scroller = nullptr;  // owned; set by windows that scroll

  // --- creation and lifetime
  virtual bool Create();           // makes the Qt widget, then SetupWindow; false if it failed
  bool IsCreated() const { return widget_ != nullptr; }
  void Show(bool show = true);
  void Destroy();                  // destroys the window (and its children's windows), keeps the object
  static bool IsAlive(const TWindow* w);  // the object still exists

  // --- virtual responses
  virtual void SetupWindow();      // the base creates the children made so far, in the order made
  virtual bool CanClose();         // the base asks every child
  virtual bool HoldFocusHWnd(TWindow* losing, TWindow* gaining);
  virtual void EvChildFocused(TWindow* child);  // a child of this window has got the focus
  virtual bool EvCommand(int id);  // menu command; true when handled
  virtual void EvChildNotify(int id, int code);  // a child control's notification
  virtual long EvMessage(int msg, long wParam, long lParam);  // private messages
  virtual void EvSize(int width, int height);  // client area size
  // The scroller has moved and leaves the children where they are (TScroller::ScrollsChildren off):
  // the window places them itself.
  virtual void EvScrolled();
  // A key pressed in a child control, before the control or the focus chain handles it (Tab and
  // Shift+Tab included): true when the window has taken it. The base takes none.
  virtual bool EvChildKey(TWindow* child, int key, int modifiers);
  virtual TCtlColor EvCtlColor(TWindow* child, int kind);
  virtual void Paint(class TDC& dc, bool erase, const TRect& rect);
  virtual void SetFocus();         // give this window the keyboard focus
  // Asks the parent for this control's colours again (EvCtlColor), as when it was created; parts the
  // parent leaves unset go back to the system's colours.
  void UpdateColors();
  // Files dropped on the window (absolute local paths); the base does nothing with them.
  virtual void EvDropFiles(const std::vector<std::string>& paths);

  // --- services
  int GetId() const { return Attr.id; }
  void MoveWindow(int x, int y, int w, int h, bool repaint = true);
  TRect GetWindowRect() const;     // screen coordinates
  TRect GetClientRect() const;     // (0, 0, width, height) of the client area
  TPoint ScreenToClient(TPoint p) const;
  TRect GetRectInParent() const;   // the window rectangle in its parent's client coordinates
  virtual void SetWindowText(const std::string& text);
  virtual std::string GetWindowText() const;
  int GetWindowTextLength() const { return static_cast<int>(GetWindowText().size()); }
  const std::string& Title() const { return title_; }
  static TWindow* GetFocus();      // the window of this program that has the keyboard focus
  bool IsChild(const TWindow* w) const;  // w is a descendant of this window
  TSize GetTextExtent(const std::string& text) const;  // in this window's font
  void Invalidate(bool erase = true);
  void UpdateWindow();
  void EnableWindow(bool enable);
  bool IsWindowEnabled() const;
  bool IsWindowVisible() const;
  void SetBkgndColor(TColor c);
  void SetMinimumSize(int w, int h);  // the least the window may be resized to, in pixels
  void SendMessageToParent(int msg, long wParam = 0, long lParam = 0);
  int MessageBox(const std::string& text, const std::string& caption, unsigned type);
  TApplication* GetApplication() const;
  const std::vector<TWindow*>& Children() const { return children_; }
  TWindow* ChildWithId(int id) const;
  // First visible, enabled, tab-stop descendant, depth first in the order the windows were made.
  TWindow* FirstTabStopDescendant() const;
  void SetParent(TWindow* newParent);
  static void SetTabOrder(TWindow* first, TWindow* second);  // Tab from first goes to second  // before creation: the window becomes newParent's last child

  // --- platform internals
  QWidget* Widget() const { return widget_; }
  QWidget* ClientWidget() const;   // where children's widgets live
  static TWindow* FromWidget(const QWidget* w);  // nearest window object owning w or an ancestor
  void AdoptWidget(QWidget* w);    // dialogs built from templates bind their controls' widgets

protected:
  virtual QWidget* MakeWidget(QWidget* parentWidget);  // the control's Qt widget
  virtual int CtlColorKind() const { return -1; }     // kind asked about in EvCtlColor; -1: none
  void ApplyColors();
  std::string title_;

private:
  friend class TScroller;
  void AddChild(TWindow* c) { children_.push_back(c); }
  void RemoveChild(TWindow* c);
  void WidgetGone();
  QWidget* widget_ = nullptr;
  QWidget* client_ = nullptr;      // inner widget of a scrolling window
  std::vector<TWindow*> children_;
  bool hasBkgnd_ = false;
  TColor bkgnd_;
  friend class WindowBridge;
};

// A window that is a control: static text, edit, buttons, scroll bar.
class TControl : public TWindow {
public:
  TControl(TWindow* parent, int id, const std::string& text, int x, int y, int w, int h);
  TControl(TWindow* parent, int resourceId);  // bound to a control of a dialog template
  bool IsAlias() const { return alias_; }

private:
  bool alias_ = false;
};

class TStatic : public TControl {
public:
  TStatic(TWindow* parent, int id, const std::string& text, int x, int y, int w, int h,
          int textLimit = 0);
  TStatic(TWindow* parent, int resourceId);
  void SetRightAligned(bool r) { right_ = r; }

protected:
  QWidget* MakeWidget(QWidget* parentWidget) override;
  int CtlColorKind() const override { return CTLCOLOR_STATIC; }

private:
  bool right_ = false;
};

// Single-line edit. Its text crosses as UTF-8 characters; an edit that holds a song's bytes
// converts them itself (TStrEdit).
class TEdit : public TControl {
public:
  TEdit(TWindow* parent, int id, const std::string& text, int x, int y, int w, int h,
        int textLimit = 0);
  ~TEdit() override;
  void SetValidator(TValidator* v);  // owned
  TValidator* GetValidator() const { return validator_.get(); }
  void SetWindowText(const std::string& text) override;  // the user has not changed it since
  std::string GetWindowText() const override;
  virtual void EvChar(int ch, int repeat, int flags);  // a typed character; the base inserts it
  bool IsValid() const;  // the validator accepts the whole text (true without a validator)
  // The text as the user sees it, in UTF-8; GetWindowText of a derived edit may give other bytes.
  std::string GetShownText() const;
  // Replaces what the user sees without counting as the user's change.
  void SetShownText(const std::string& text);
  bool IsEdited() const { return edited_; }  // the user changed the text since it was set
  void SetReadOnly(bool readOnly);
  bool IsReadOnly() const;
  // The caret, in UTF-16 units of the text as shown.
  int CaretPosition() const;
  void SetCaretPosition(int position);
  void SelectAll();
  void Select(int start, int length);  // in characters as shown
  // Puts back text the user had typed, shown and counted as the user's change, without a report.
  void SetEditedText(const std::string& text);
  // Off: the Undo and Redo keys (Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y) are not the edit's own but reach the
  // frame's menu, whose history holds this edit's typing. On by default.
  void SetOwnUndo(bool own) { ownUndo_ = own; }
  bool OwnUndo() const { return ownUndo_; }
  // On: characters nobody could see show as marks in colours of their own (Marks.h), while the text
  // set and got stays the real characters. Set before the text.
  void SetShowsMarks(bool on) { marks_ = on; }
  bool ShowsMarks() const { return marks_; }
  // Real characters typed at the caret in place of the selection, as the user's change: the line
  // marks, which no key types as themselves.
  void TypeText(const std::string& text);
  // Copies the selection's real characters, so that a mark pasted is the character it stood for.
  void CopySelection() const;

protected:
  QWidget* MakeWidget(QWidget* parentWidget) override;
  int CtlColorKind() const override { return CTLCOLOR_EDIT; }
  virtual void EvUpdate() {}  // the user changed the text
  friend class EditBridge;

private:
  void ShowMarked(bool caretToStart);  // shows real_ with its marks
  void TakeShownChange();  // a change of the text shown, by the user or the line edit, made in real_
  void NoteCaret();
  void ShareSelection();  // the window system's selection made the real characters selected
  std::u16string SelectedReal() const;  // the characters the selection stands for
  bool edited_ = false;        // the user changed the text since it was set
  bool ownUndo_ = true;
  std::unique_ptr<TValidator> validator_;
  // With marks: the real characters, the text shown for them, and the caret and selection there
  // before the next change (what tells which character a change took).
  bool marks_ = false;
  std::u16string real_, seen_;
  TCaretState seenCaret_;
};

class TValidator {
public:
  virtual ~TValidator() = default;
  virtual bool IsValidInput(const std::string& text) const = 0;  // every character allowed
  virtual bool IsValid(const std::string& text) const = 0;       // the whole text acceptable
  virtual std::string ErrorText() const = 0;
};

// Digits and signs while typing; a number from min to max when the edit is left.
class TRangeValidator : public TValidator {
public:
  TRangeValidator(long min, long max) : min_(min), max_(max) {}
  bool IsValidInput(const std::string& text) const override;
  bool IsValid(const std::string& text) const override;
  std::string ErrorText() const override;

private:
  long min_, max_;
};

class TButton : public TControl {
public:
  using TControl::TControl;
  int GetState() const;       // BF_* bits
  int GetCheck() const;       // 1 checked, 0 not
  void SetCheck(int state);
  void Click();               // as if the user clicked it

protected:
  int CtlColorKind() const override { return CTLCOLOR_BTN; }
  virtual void BNClicked();   // the base notifies the parent (or the group's id)
  friend class ButtonBridge;
};

class TPushButton : public TButton {
public:
  TPushButton(TWindow* parent, int id, const std::string& text, int x, int y, int w, int h,
              bool isDefault = false);

protected:
  QWidget* MakeWidget(QWidget* parentWidget) override;

private:
  bool default_;
};

class TGroupBox : public TControl {
public:
  TGroupBox(TWindow* parent, int id, const std::string& text, int x, int y, int w, int h);
  TGroupBox(TWindow* parent, int resourceId);

protected:
  QWidget* MakeWidget(QWidget* parentWidget) override;
  int CtlColorKind() const override { return CTLCOLOR_STATIC; }
};

// An automatic radio button: a click checks it and unchecks the others of its group.
class TRadioButton : public TButton {
public:
  TRadioButton(TWindow* parent, int id, const std::string& text, int x, int y, int w, int h,
               TGroupBox* group = nullptr);
  TRadioButton(TWindow* parent, int resourceId, TGroupBox* group = nullptr);
  TGroupBox* Group() const { return group_; }
  // The buttons of the group become one tab stop (the checked one, else the first) and the arrow
  // keys move between them, choosing as they go, as in a dialog's group of choices.
  void SetKeyboardGroup(bool on) { keyGroup_ = on; }
  bool IsKeyboardGroup() const { return keyGroup_; }
  std::vector<TRadioButton*> GroupButtons() const;  // this button's group, in the order made
  void UpdateGroupTabStop();

protected:
  QWidget* MakeWidget(QWidget* parentWidget) override;
  void BNClicked() override;

private:
  TGroupBox* group_;
  bool keyGroup_ = false;
  friend class PRadioButton;
};

class TCheckBox : public TButton {
public:
  TCheckBox(TWindow* parent, int id, const std::string& text, int x, int y, int w, int h,
            TGroupBox* group = nullptr);

protected:
  QWidget* MakeWidget(QWidget* parentWidget) override;
};

class TScrollBar : public TControl {
public:
  TScrollBar(TWindow* parent, int id, int x, int y, int w, int h, bool horizontal);
  virtual void EvScroll(int code);  // SB_LINEUP / SB_LINEDOWN from the arrows
  bool IsHorizontal() const { return horizontal_; }

protected:
  QWidget* MakeWidget(QWidget* parentWidget) override;
  int CtlColorKind() const override { return CTLCOLOR_SCROLLBAR; }

private:
  bool horizontal_;
};

// Scrolls a window's whole client area, children included, in units of pixels.
class TScroller {
public:
  TScroller(TWindow* window, int xUnit, int yUnit, long xRange, long yRange);
  ~TScroller();
  void SetRange(long xRange, long yRange);  // keeps the position within the new range
  void ScrollTo(long x, long y);
  void ScrollBy(long dx, long dy) { ScrollTo(XPos + dx, YPos + dy); }
  int XUnit, YUnit;
  long XRange, YRange;
  // Off: scrolling moves no child; the window is told (EvScrolled) and places them, and the scroll
  // bar shows only while there is something to scroll.
  bool ScrollsChildren = true;
  long XPos = 0, YPos = 0;
  void Attach();  // called when the window's widget exists

private:
  void ShowBar();
  TWindow* window_;
  class QScrollBar* bar_ = nullptr;
};

// Drawing into a window while it paints.
class TBitmap {
public:
  explicit TBitmap(int resourceId);
  ~TBitmap();
  int Width() const;
  int Height() const;
  const class QPixmap& Pixmap() const;

private:
  std::unique_ptr<QPixmap> pixmap_;
};

class TDC {
public:
  explicit TDC(class QPainter& p) : painter_(p) {}
  void BitBlt(int x, int y, const TBitmap& bitmap);

private:
  QPainter& painter_;
};

// The work area (screen less panels) of the screen that shows the window, in screen coordinates.
TRect ScreenWorkArea(const TWindow* w);

// The application name used as the caption of the platform's own boxes.
const std::string& ApplicationName();
