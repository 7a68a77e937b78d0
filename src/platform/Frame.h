// The top-level frame: caption, menu bar, icon, decorations docked at its top and bottom and a client
// window.
// Menu commands go from the focus window up through its parents; with no focus inside the frame
// they go to the client window, so the menu never goes dead.
#pragma once
#include "Window.h"

class QAction;
class QFont;

class TFrameWindow : public TWindow {
public:
  TFrameWindow(TWindow* parent, const std::string& title, TWindow* client);
  ~TFrameWindow() override;
  TWindow* GetClientWindow() const { return client_; }
  void AssignMenu(int menuId);
  void SetIcon(const std::string& iconName);
  void SetWindowText(const std::string& text) override;
  std::string GetWindowText() const override;  // the caption as set, without the mark below
  // The desktop's mark of unsaved changes beside the caption ("*"); the caption text stays as set.
  void SetModifiedMark(bool modified);
  bool ModifiedMark() const { return modifiedMark_; }
  // Files dropped anywhere on the frame; the frame hands them to its client window.
  void EvDropFiles(const std::vector<std::string>& paths) override;
  // A menu command chosen by the user, from the menu or by its shortcut (tests call it by id,
  // exactly as the menu does). A field of a decoration that has the focus is settled first.
  void RouteCommand(int id);
  // Before a command: when the focus is in a decoration (a field of the control bar), leave it
  // as the user leaves it: a text its validator refuses is reported and keeps the focus, and the
  // command is dropped (false); otherwise the focus goes back to the remembered window, so that
  // the command acts on what the user chose there.
  virtual bool SettleField(int id);
  // A key that takes the focus to a window (a field of the control bar), selecting its text.
  void AddFocusKey(const std::string& keys, TWindow* target);
  // When the frame is given the focus it passes it on: to the window remembered for it, else to
  // its client window (never to a control nobody chose), else to its first tab-stop descendant;
  // with none of them it keeps it.
  void SetFocus() override;
  void RememberFocus(TWindow* w) { remembered_ = w; }
  TWindow* Remembered() const { return TWindow::IsAlive(remembered_) ? remembered_ : nullptr; }
  bool MenuHasItem(int id) const;
  // The menu's items by command id, changed while the program runs (an unknown id is ignored).
  void SetMenuItemText(int id, const std::string& text);  // UTF-8; '&' marks the mnemonic
  std::string MenuItemText(int id) const;
  void EnableMenuItem(int id, bool enabled);
  bool MenuItemEnabled(int id) const;
  void CheckMenuItem(int id, bool checked);
  bool MenuItemChecked(int id) const;
  void ShowMenuItem(int id, bool visible);
  bool MenuItemVisible(int id) const;
  std::string MenuItemShortcut(int id) const;  // the first key sequence, portable text
  // The tip shown while the pointer rests on the item (a disabled item's reason); "" : none.
  void SetMenuItemTip(int id, const std::string& tip);
  std::string MenuItemTip(int id) const;

protected:
  QWidget* MakeWidget(QWidget* parentWidget) override;
  void SetupWindow() override;
  virtual void PlaceDecorations();
  QAction* MenuAction(int id) const;

protected:
  TWindow* client_;
  std::vector<TWindow*> topDecorations_;
  std::vector<TWindow*> bottomDecorations_;
  TWindow* remembered_ = nullptr;
  int menuId_ = 0;
  std::string iconName_;
  bool modifiedMark_ = false;
  friend class FrameBridge;
};

class TDecoratedFrame : public TFrameWindow {
public:
  enum TLocation { Top, Bottom };
  TDecoratedFrame(TWindow* parent, const std::string& title, TWindow* client, bool trackMenuSelection = false);
  void Insert(TWindow& decoration, TLocation where = Top);
};

// A bar of gadgets laid out from left to right.
class TGadget {
public:
  virtual ~TGadget() = default;
  virtual TSize DesiredSize() const = 0;
  virtual void SetBounds(const TRect& r) { bounds_ = r; }
  const TRect& Bounds() const { return bounds_; }
  // A gadget at the end of the bar that a narrow frame may cut off: it does not widen the frame's
  // least width, which the bar's other gadgets set.
  void SetMayBeCut(bool cut) { mayBeCut_ = cut; }
  bool MayBeCut() const { return mayBeCut_; }

private:
  TRect bounds_;
  bool mayBeCut_ = false;
};

class TControlGadget : public TGadget {
public:
  explicit TControlGadget(TWindow& control) : control_(control) {}
  TSize DesiredSize() const override { return {control_.Attr.w, control_.Attr.h}; }
  void SetBounds(const TRect& r) override;
  TWindow& Control() const { return control_; }

private:
  TWindow& control_;
};

class TSeparatorGadget : public TGadget {
public:
  explicit TSeparatorGadget(int size) : size_(size) {}
  TSize DesiredSize() const override { return {size_, 0}; }

private:
  int size_;
};

class TControlBar : public TWindow {
public:
  TControlBar(TWindow* parent, int pointSize);
  ~TControlBar() override;
  void Insert(TGadget* gadget);  // appended after the last one; owned
  void LayoutSession();
  const std::vector<std::unique_ptr<TGadget>>& Gadgets() const { return gadgets_; }
  void EvSize(int width, int height) override;
  // Tab and Shift+Tab from one of the bar's controls: to the next one that takes the focus, and
  // from the last (or the first) back to the frame, which returns it to the remembered window.
  // False when current is none of the bar's.
  bool TabFrom(TWindow* current, bool next);

protected:
  QWidget* MakeWidget(QWidget* parentWidget) override;
  void SetupWindow() override;

private:
  std::vector<std::unique_ptr<TGadget>> gadgets_;
  int pointSize_;
  int barHeight_ = 0;
};
