/*
 * Maps a tree of TWindow objects onto Qt widgets and turns Qt's events into the windows' Ev...
 * calls. Each window makes its widget lazily in Create through the virtual MakeWidget and tags it
 * with its own address, so FromWidget can find the window behind any widget; the set of live
 * windows keeps a stale address from being used. PWidget forwards painting, resizing and the
 * wheel, OfferKeyToParent hands navigation keys to the parent, and FocusWatcher reports focus
 * changes up the chain of parents. An edit with marks keeps the real text apart from the shown one
 * and maps every change of the shown text back onto it.
 */
#include "Window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextCharFormat>
#include <QTimer>
#include <QValidator>
#include <QResizeEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "Application.h"
#include "Modal.h"

namespace {

// Property name under which each widget carries its owner's address; FromWidget reads it back, and
// clearing it detaches the widget from its window.
constexpr const char* kOwnerProperty = "palimarWindow";

// Every TWindow constructed and not yet destroyed. A function-local static, so it exists before
// the first window's constructor runs; IsAlive checks addresses against it before a pointer read
// from a widget property or captured in a deferred call is used.
std::unordered_set<const TWindow*>& LiveWindows() {
  static std::unordered_set<const TWindow*> live;
  return live;
}

QString FromUtf8(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
std::string ToUtf8(const QString& s) {
  QByteArray b = s.toUtf8();
  return std::string(b.constData(), static_cast<size_t>(b.size()));
}

// The address is stored as an integer in a QVariant; FromWidget turns it back into a pointer only
// after IsAlive accepts it.
void Tag(QWidget* w, TWindow* owner) {
  w->setProperty(kOwnerProperty, QVariant::fromValue(reinterpret_cast<quintptr>(owner)));
}

// The window losing the focus while its parents are being told. Qt has already moved the focus by
// then; the window still reports itself focused to them, as a control does until it has handled
// losing the focus, so a parent can tell which of its controls was the focused one.
const TWindow* g_losingFocus = nullptr;

}  // namespace

// Offers every focus change to the parents of the window that loses it (nearest first), and keeps
// an edit with a validator focused while its text is out of range.
class FocusWatcher : public QObject {
public:
  // Made once and parented to qApp, so it lives as long as the application. Before a QApplication
  // exists it does nothing, which is why Create calls it every time: the first call after the
  // application exists connects it.
  static void Install() {
    static FocusWatcher* watcher = nullptr;
    if (watcher || !qApp) return;
    watcher = new FocusWatcher(qApp);
    QObject::connect(qApp, &QApplication::focusChanged, watcher,
                     [](QWidget* old, QWidget* now) { OnFocusChanged(old, now); });
  }

private:
  using QObject::QObject;
  // The window gaining the focus is reported to its parent first; then the ancestors of the losing
  // window are offered the change, nearest first, until one returns true from HoldFocusHWnd.
  // g_losingFocus is saved and restored around the walk, so a focus change made inside a handler
  // leaves the outer one in place when it returns.
  static void OnFocusChanged(QWidget* old, QWidget* now) {
    TWindow* losing = TWindow::FromWidget(old);
    TWindow* gaining = TWindow::FromWidget(now);
    // Told also when the focus comes back with the window's activation (old is null then).
    if (gaining && gaining != losing && gaining->Parent) gaining->Parent->EvChildFocused(gaining);
    // The focus moving between widgets of the same window (outer and inner client) is no change
    // between windows and is not reported.
    if (!losing || losing == gaining) return;
    const TWindow* outer = g_losingFocus;
    g_losingFocus = losing;
    for (TWindow* p = losing->Parent; p; p = p->Parent)
      if (p->HoldFocusHWnd(losing, gaining)) break;
    g_losingFocus = outer;
    // Leaving an edit for another window of this program: its validator must accept the text.
    static bool checking = false;
    auto* edit = dynamic_cast<TEdit*>(losing);
    // Only an edit with a validator, leaving for another window under the same top-level window.
    // With no new focus widget (the user switched to another program) or no old one, nothing is
    // checked.
    if (edit && edit->GetValidator() && gaining && now && old && now->window() == old->window() &&
        !checking && !edit->IsValid()) {
      // Moving the focus back and showing the message box both change the focus again; this flag
      // keeps those changes from queueing another check, and it is cleared only when the deferred
      // call has run.
      checking = true;
      // Runs after the current focus change has been delivered; the edit may have been deleted or
      // destroyed by then, hence the IsAlive and IsCreated checks.
      QTimer::singleShot(0, [edit] {
        if (TWindow::IsAlive(edit) && edit->IsCreated()) {
          edit->SetFocus();
          ShowMessageBox(edit, edit->GetValidator()->ErrorText(), ApplicationName(),
                         MB_OK | MB_ICONEXCLAMATION);
        }
        checking = false;
      });
    }
  }
};

// The generic widget of a window: forwards painting, resizing and the wheel.
class PWidget : public QWidget {
public:
  // The outer widget of a window, or its inner client when the window scrolls; owner_ receives the
  // forwarded events.
  PWidget(TWindow* owner, QWidget* parent) : QWidget(parent), owner_(owner) {}

protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    TDC dc(p);
    QRect r = e->rect();
    // Qt's right() and bottom() are inclusive, the rectangle passed on is exclusive: a 10×5 region
    // at (0,0) has right() 9 and bottom() 4 and goes on as {0, 0, 10, 5}.
    owner_->Paint(dc, true, {r.left(), r.top(), r.right() + 1, r.bottom() + 1});
  }
  void resizeEvent(QResizeEvent*) override;
  void wheelEvent(QWheelEvent* e) override {
    if (owner_->Scroller) {
      // A wheel notch is 120 units; a delta of 240 away from the user gives 2 steps and
      // ScrollBy(0, -2). Integer division: a delta of 60 gives 0 steps, so nothing scrolls for it,
      // yet the event is still accepted.
      int steps = e->angleDelta().y() / 120;
      if (steps) owner_->Scroller->ScrollBy(0, -steps);
      e->accept();
    } else {
      QWidget::wheelEvent(e);
    }
  }

public:
  TWindow* owner_;
  QWidget* client_ = nullptr;
  QScrollBar* vbar_ = nullptr;
};

// A widget that is its own client reports its size as it is. An outer widget with an inner client
// gives the client its width less the visible bar's, puts the bar at the right edge and reports
// the client's size: 300×200 with a bar hint of 16 gives a 284×200 client and the bar at x = 284.
void PWidget::resizeEvent(QResizeEvent*) {
  if (client_ == this || !client_) {
    owner_->EvSize(width(), height());
    return;
  }
  int sbw = vbar_ && !vbar_->isHidden() ? vbar_->sizeHint().width() : 0;
  client_->setGeometry(0, 0, std::max(0, width() - sbw), height());
  if (vbar_) vbar_->setGeometry(width() - sbw, 0, sbw, height());
  owner_->EvSize(client_->width(), client_->height());
}

// ---------------------------------------------------------------- TWindow

TWindow::TWindow(TWindow* parent, const std::string& title, int id) : Parent(parent), title_(title) {
  // Registered as live before joining the parent's children, so it is already alive when the
  // parent's list holds it.
  Attr.id = id;
  LiveWindows().insert(this);
  if (Parent) Parent->AddChild(this);
}

// Leaves the live set first, so a lookup during teardown finds nothing. Each child's destructor
// calls RemoveChild on this window, which shortens children_ and ends the loop. The scroller goes
// before the widget; the tag is cleared before the widget is deleted, and deleting the outer
// widget also deletes its Qt children, the inner client among them.
TWindow::~TWindow() {
  LiveWindows().erase(this);
  while (!children_.empty()) delete children_.back();
  delete Scroller;
  Scroller = nullptr;
  if (widget_) {
    QWidget* w = widget_;
    WidgetGone();
    w->setProperty(kOwnerProperty, QVariant());
    delete w;
  }
  if (Parent) Parent->RemoveChild(this);
}

// Null and any address not in the live set give false.
bool TWindow::IsAlive(const TWindow* w) { return w && LiveWindows().count(w) != 0; }

void TWindow::RemoveChild(TWindow* c) { std::erase(children_, c); }

// Only the TWindow tree changes here; the widget's Qt parent is left as it is.
void TWindow::SetParent(TWindow* newParent) {
  if (Parent == newParent) return;
  if (Parent) Parent->RemoveChild(this);
  Parent = newParent;
  if (Parent) Parent->AddChild(this);
}

void TWindow::WidgetGone() {
  widget_ = nullptr;
  client_ = nullptr;
}

// client_ is set only when MakeWidget built an inner client; otherwise the outer widget is the
// client.
QWidget* TWindow::ClientWidget() const { return client_ ? client_ : widget_; }

// Walks up Qt's parents, so a widget inside a control resolves to the nearest tagged ancestor; a
// tag whose window is gone fails IsAlive and the walk goes on upward.
TWindow* TWindow::FromWidget(const QWidget* w) {
  for (; w; w = w->parentWidget()) {
    QVariant v = w->property(kOwnerProperty);
    if (v.isValid()) {
      auto* owner = reinterpret_cast<TWindow*>(v.value<quintptr>());
      if (IsAlive(owner)) return owner;
    }
  }
  return nullptr;
}

void TWindow::AdoptWidget(QWidget* w) {
  widget_ = w;
  Tag(w, this);
}

// The inner client is made only when the style has WS_VSCROLL and a Scroller was set before
// Create. It is tagged too, so FromWidget stops at it; the outer widget's client_ points to it for
// the layout in resizeEvent.
QWidget* TWindow::MakeWidget(QWidget* parentWidget) {
  auto* w = new PWidget(this, parentWidget);
  w->client_ = w;
  if ((Attr.style & WS_VSCROLL) && Scroller) {
    auto* inner = new PWidget(this, w);
    inner->client_ = inner;
    w->client_ = inner;
    client_ = inner;
    Tag(inner, this);
  }
  return w;
}

// A child whose parent has no widget yet returns false here and gets its widget later from the
// parent's SetupWindow. The order matters: the widget and tag first, then the scroller (which
// needs the inner client), colours from the parent, and SetupWindow, whose children take
// ClientWidget as their Qt parent. A child with WS_VISIBLE is shown here; a top-level window waits
// for Show and keeps Qt's size unless both Attr.w and Attr.h are positive.
bool TWindow::Create() {
  if (widget_) return true;
  FocusWatcher::Install();
  QWidget* parentWidget = nullptr;
  if (Parent) {
    if (!Parent->IsCreated()) return false;
    parentWidget = Parent->ClientWidget();
  }
  widget_ = MakeWidget(parentWidget);
  Tag(widget_, this);
  if (Parent) widget_->setGeometry(Attr.x, Attr.y, std::max(0, Attr.w), std::max(0, Attr.h));
  else if (Attr.w > 0 && Attr.h > 0) widget_->resize(Attr.w, Attr.h);
  if (Scroller) Scroller->Attach();
  if (hasBkgnd_) SetBkgndColor(bkgnd_);
  ApplyColors();
  SetupWindow();
  if (Parent && (Attr.style & WS_VISIBLE) && widget_) widget_->show();
  // False when SetupWindow left the window without a widget.
  return widget_ != nullptr;
}

void TWindow::Show(bool show) {
  // Showing a window with no widget creates it first; hiding one that has none does nothing.
  if (!widget_ && show) Create();
  if (widget_) widget_->setVisible(show);
}

// Unlike the destructor, the TWindow object survives and can be created again. Children go first;
// deleteLater lets Destroy run while Qt is still delivering an event to that widget, and
// setParent(nullptr) takes it out of its parent's widgets at once.
void TWindow::Destroy() {
  for (TWindow* c : children_) c->Destroy();
  if (widget_) {
    QWidget* w = widget_;
    WidgetGone();
    w->setProperty(kOwnerProperty, QVariant());
    w->hide();
    w->deleteLater();
    w->setParent(nullptr);
  }
}

void TWindow::SetupWindow() {
  // Children made before this window existed get their windows now, in the order they were made.
  std::vector<TWindow*> kids = children_;
  for (TWindow* c : kids)
    if (IsAlive(c) && !c->IsCreated()) c->Create();
}

bool TWindow::CanClose() {
  // A copy, for the same reason as in SetupWindow; the first child that refuses stops the walk and
  // the window refuses too.
  for (TWindow* c : std::vector<TWindow*>(children_))
    if (IsAlive(c) && !c->CanClose()) return false;
  return true;
}

// Defaults: HoldFocusHWnd false lets the focus walk go on to the next parent, EvCommand and
// EvChildKey false mean not handled.
bool TWindow::HoldFocusHWnd(TWindow*, TWindow*) { return false; }
void TWindow::EvChildFocused(TWindow*) {}
bool TWindow::EvCommand(int) { return false; }
void TWindow::EvChildNotify(int, int) {}
long TWindow::EvMessage(int, long, long) { return 0; }
void TWindow::EvSize(int, int) {}
void TWindow::EvScrolled() {}
bool TWindow::EvChildKey(TWindow*, int, int) { return false; }
TCtlColor TWindow::EvCtlColor(TWindow*, int) { return {}; }
void TWindow::Paint(TDC&, bool, const TRect&) {}
void TWindow::EvDropFiles(const std::vector<std::string>&) {}

void TWindow::SetFocus() {
  if (widget_) widget_->setFocus(Qt::OtherFocusReason);
}

void TWindow::MoveWindow(int x, int y, int w, int h, bool repaint) {
  // Attr keeps the geometry so a window with no widget yet gets it in Create; negative sizes are
  // stored as given and clamped to 0 only for Qt.
  Attr.x = x;
  Attr.y = y;
  Attr.w = w;
  Attr.h = h;
  if (!widget_) return;
  widget_->setGeometry(x, y, std::max(0, w), std::max(0, h));
  if (repaint) widget_->update();
}

// Screen coordinates once the widget exists; before that, the Attr rectangle, which for a child is
// relative to its parent.
TRect TWindow::GetWindowRect() const {
  if (!widget_) return {Attr.x, Attr.y, Attr.x + Attr.w, Attr.y + Attr.h};
  QPoint tl = widget_->mapToGlobal(QPoint(0, 0));
  return {tl.x(), tl.y(), tl.x() + widget_->width(), tl.y() + widget_->height()};
}

// Always starts at 0,0; for a scrolling window it is the inner client's size, without the bar.
TRect TWindow::GetClientRect() const {
  QWidget* c = ClientWidget();
  if (!c) return {0, 0, Attr.w, Attr.h};
  return {0, 0, c->width(), c->height()};
}

TRect TWindow::GetRectInParent() const {
  if (!widget_ || !Parent) return {Attr.x, Attr.y, Attr.x + Attr.w, Attr.y + Attr.h};
  TRect r = GetWindowRect();
  // The parent's client, not its outer widget, is the frame of reference, so a bar on the parent's
  // left would not shift the result.
  TPoint tl = Parent->ScreenToClient({r.left, r.top});
  return {tl.x, tl.y, tl.x + r.Width(), tl.y + r.Height()};
}

TPoint TWindow::ScreenToClient(TPoint p) const {
  QWidget* c = ClientWidget();
  if (!c) return p;
  QPoint q = c->mapFromGlobal(QPoint(p.x, p.y));
  return {q.x(), q.y()};
}

// Labels, buttons and group boxes show the text themselves; any other widget takes it as its
// window title. title_ is kept in every case so a later MakeWidget uses it.
void TWindow::SetWindowText(const std::string& text) {
  title_ = text;
  if (!widget_) return;
  if (auto* l = qobject_cast<QLabel*>(widget_)) l->setText(FromUtf8(text));
  else if (auto* b = qobject_cast<QAbstractButton*>(widget_)) b->setText(FromUtf8(text));
  else if (auto* g = qobject_cast<QGroupBox*>(widget_)) g->setTitle(FromUtf8(text));
  else widget_->setWindowTitle(FromUtf8(text));
}

// For widgets that show no text of their own, the stored title is the answer.
std::string TWindow::GetWindowText() const {
  if (!widget_) return title_;
  if (auto* l = qobject_cast<QLabel*>(widget_)) return ToUtf8(l->text());
  if (auto* b = qobject_cast<QAbstractButton*>(widget_)) return ToUtf8(b->text());
  if (auto* g = qobject_cast<QGroupBox*>(widget_)) return ToUtf8(g->title());
  return title_;
}

TWindow* TWindow::GetFocus() { return FromWidget(QApplication::focusWidget()); }

// Only windows with WS_CHILD count as inside their parent: a control in a dialog is tested through
// its Parent chain, but the walk stops at the dialog itself, so this returns false even when the
// dialog's Parent is this window.
bool TWindow::IsChild(const TWindow* w) const {
  if (!IsAlive(w)) return false;
  // The chain of parents ends at a pop-up: a dialog belongs to its parent but is not inside it.
  for (const TWindow* c = w; c->Parent && (c->Attr.style & WS_CHILD); c = c->Parent)
    if (c->Parent == this) return true;
  return false;
}

TSize TWindow::GetTextExtent(const std::string& text) const {
  const QFont font = widget_ ? widget_->font() : QApplication::font();
  // Glyph advances are fractional: rounded up, a label exactly this wide shows its last glyph whole.
  double width = QFontMetricsF(font).horizontalAdvance(FromUtf8(text));
  return {static_cast<int>(std::ceil(width)), QFontMetrics(font).height()};
}

void TWindow::Invalidate(bool) {
  if (widget_) widget_->update();
}

void TWindow::UpdateWindow() {
  if (widget_) widget_->repaint();
}

void TWindow::EnableWindow(bool enable) {
  // Attr.style keeps the state, so IsWindowEnabled answers while there is no widget.
  if (enable) Attr.style &= ~0x08000000u;
  else Attr.style |= 0x08000000u;  // WS_DISABLED
  if (widget_) widget_->setEnabled(enable);
}

bool TWindow::IsWindowEnabled() const {
  return widget_ ? widget_->isEnabled() : !(Attr.style & 0x08000000u);
}

bool TWindow::IsWindowVisible() const { return widget_ && widget_->isVisible(); }

void TWindow::SetMinimumSize(int w, int h) {
  if (widget_) widget_->setMinimumSize(w, h);
}

// Applied to the outer widget and the inner client alike and remembered, so Create applies it
// again once the widget exists; auto-fill makes Qt paint the Window role at all.
void TWindow::SetBkgndColor(TColor c) {
  hasBkgnd_ = true;
  bkgnd_ = c;
  for (QWidget* w : {widget_, client_}) {
    if (!w) continue;
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, QColor(c.r, c.g, c.b));
    w->setPalette(pal);
    w->setAutoFillBackground(true);
  }
}

// Resets to the default palette before asking again, so a colour the parent gave earlier but no
// longer gives is dropped. A negative CtlColorKind means the window takes no colours from its
// parent.
void TWindow::UpdateColors() {
  if (!widget_ || CtlColorKind() < 0) return;
  widget_->setPalette(QPalette());  // nothing of its own: the parent's and the system's colours
  widget_->setAutoFillBackground(false);
  ApplyColors();
}

// The text colour goes to three roles and the brush to three, since labels, buttons and edits draw
// their text and background with different roles.
void TWindow::ApplyColors() {
  int kind = CtlColorKind();
  if (kind < 0 || !Parent || !widget_) return;
  TCtlColor c = Parent->EvCtlColor(this, kind);
  QPalette pal = widget_->palette();
  if (c.setText) {
    QColor t(c.text.r, c.text.g, c.text.b);
    pal.setColor(QPalette::WindowText, t);
    pal.setColor(QPalette::ButtonText, t);
    pal.setColor(QPalette::Text, t);
  }
  if (c.hasBrush) {
    QColor b(c.brush.r, c.brush.g, c.brush.b);
    pal.setColor(QPalette::Window, b);
    pal.setColor(QPalette::Base, b);
    pal.setColor(QPalette::Button, b);
    widget_->setAutoFillBackground(true);
  }
  widget_->setPalette(pal);
}

void TWindow::SendMessageToParent(int msg, long wParam, long lParam) {
  if (Parent) Parent->EvMessage(msg, wParam, lParam);
}

int TWindow::MessageBox(const std::string& text, const std::string& caption, unsigned type) {
  return ShowMessageBox(this, text, caption, type);
}

TApplication* TWindow::GetApplication() const { return TApplication::Current(); }

// Direct children only, in the order they were added; the first with the id wins.
TWindow* TWindow::ChildWithId(int id) const {
  for (TWindow* c : children_)
    if (c->Attr.id == id) return c;
  return nullptr;
}

void TWindow::SetTabOrder(TWindow* first, TWindow* second) {
  if (first && second && first->widget_ && second->widget_) QWidget::setTabOrder(first->widget_, second->widget_);
}

// Depth first in creation order; a child that is no tab stop itself is still searched, which
// reaches buttons inside a group box.
TWindow* TWindow::FirstTabStopDescendant() const {
  for (TWindow* c : children_) {
    if (c->IsCreated() && c->IsWindowVisible() && c->IsWindowEnabled() && (c->Attr.style & WS_TABSTOP))
      return c;
    if (TWindow* d = c->FirstTabStopDescendant()) return d;
  }
  return nullptr;
}

// ---------------------------------------------------------------- controls

TControl::TControl(TWindow* parent, int id, const std::string& text, int x, int y, int w, int h)
    : TWindow(parent, text, id) {
  Attr.x = x;
  Attr.y = y;
  Attr.w = w;
  Attr.h = h;
  // Controls are visible children by default, so the parent's Create shows them.
  Attr.style = WS_CHILD | WS_VISIBLE;
}

// Made from a resource id: no text and no geometry are set here.
TControl::TControl(TWindow* parent, int resourceId) : TWindow(parent, "", resourceId), alias_(true) {}

TStatic::TStatic(TWindow* parent, int id, const std::string& text, int x, int y, int w, int h, int)
    : TControl(parent, id, text, x, y, w, h) {}

TStatic::TStatic(TWindow* parent, int resourceId) : TControl(parent, resourceId) {}

QWidget* TStatic::MakeWidget(QWidget* parentWidget) {
  auto* l = new QLabel(parentWidget);
  // Alignment follows right_ or SS_RIGHT; a label never takes the focus, by click or by Tab.
  l->setTextFormat(Qt::PlainText);  // a lyric like <b>x</b> shows as typed
  l->setText(FromUtf8(title_));
  l->setAlignment((right_ || (Attr.style & SS_RIGHT) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
  l->setFocusPolicy(Qt::NoFocus);
  return l;
}

// ---- edit

class QtRangeValidator : public QValidator {
public:
  QtRangeValidator(TValidator* v, QObject* parent) : QValidator(parent), v_(v) {}
  // Invalid rather than Intermediate: Qt refuses any keystroke whose resulting text IsValidInput
  // refuses, while the range itself is checked by IsValid when the focus leaves.
  State validate(QString& input, int&) const override {
    return v_->IsValidInput(ToUtf8(input)) ? Acceptable : Invalid;
  }

private:
  // Not owned: TEdit's validator_ owns it, and this adapter is parented to the line edit.
  TValidator* v_;
};

// Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y, and whatever the desktop takes for Undo and Redo.
bool IsUndoKey(QKeyEvent* e) {
  if (e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo)) return true;
  const QKeyCombination k = e->keyCombination();
  return k == QKeyCombination(Qt::ControlModifier, Qt::Key_Z) ||
         k == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z) ||
         k == QKeyCombination(Qt::ControlModifier, Qt::Key_Y);
}

// Offers a key press in a control to its parent window first (EvChildKey); true when it was taken.
bool OfferKeyToParent(TWindow* owner, QEvent* e) {
  // Only key presses, and only for a control that has a parent to offer them to.
  if (e->type() != QEvent::KeyPress || !owner->Parent) return false;
  auto* k = static_cast<QKeyEvent*>(e);
  int key = 0;
  // Only these navigation and dialog keys are offered, translated to VK_ codes; letters and all
  // other keys go to the control directly.
  switch (k->key()) {
    case Qt::Key_Tab: case Qt::Key_Backtab: key = VK_TAB; break;
    case Qt::Key_Return: case Qt::Key_Enter: key = VK_RETURN; break;
    case Qt::Key_PageUp: key = VK_PRIOR; break;
    case Qt::Key_PageDown: key = VK_NEXT; break;
    case Qt::Key_End: key = VK_END; break;
    case Qt::Key_Home: key = VK_HOME; break;
    case Qt::Key_Up: key = VK_UP; break;
    case Qt::Key_Down: key = VK_DOWN; break;
    case Qt::Key_Escape: key = VK_ESCAPE; break;
    default: return false;
  }
  int mods = 0;
  // Qt reports Shift+Tab as Key_Backtab; it is counted as shifted either way, so the parent always
  // sees VK_TAB with MK_SHIFT.
  if ((k->modifiers() & Qt::ShiftModifier) || k->key() == Qt::Key_Backtab) mods |= MK_SHIFT;
  if (k->modifiers() & Qt::ControlModifier) mods |= MK_CONTROL;
  if (k->modifiers() & Qt::AltModifier) mods |= MK_ALT;
  // A parent that declines leaves the event to the control's own handling.
  if (!owner->Parent->EvChildKey(owner, key, mods)) return false;
  e->accept();
  return true;
}

// Remembers the marks to colour, and false while an input method is composing: its text in the
// edit is drawn with the input method's own formats until it is done.
bool MarksToColour(QLineEdit* le, const std::vector<bool>& marked);

// Marks are drawn in a colour of their own on a tint, so that none passes for a typed character.
// A line edit takes formats for parts of its text only as an input method's (relative to the caret).
void ColourMarks(QLineEdit* le, const std::vector<bool>& marked) {
  if (!MarksToColour(le, marked)) return;
  QTextCharFormat format;
  format.setForeground(QColor(kMarkInk));
  format.setBackground(QColor(kMarkTint));
  QList<QInputMethodEvent::Attribute> attributes;
  const int caret = le->cursorPosition();
  for (size_t i = 0; i < marked.size();) {
    if (!marked[i]) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < marked.size() && marked[j]) ++j;
    // Positions are relative to the caret: with the caret at 5, marks at 2, 3 and 4 give an
    // attribute starting at -3 with length 3.
    attributes.append({QInputMethodEvent::TextFormat, static_cast<int>(i) - caret, static_cast<int>(j - i), format});
    i = j;
  }
  // No preedit and no commit text: the event changes no characters, only how they are drawn.
  QInputMethodEvent event(QString(), attributes);
  // A read-only line edit turns input methods away.
  const bool readOnly = le->isReadOnly();
  if (readOnly) le->setReadOnly(false);
  QCoreApplication::sendEvent(le, &event);
  if (readOnly) le->setReadOnly(true);
}

class PLineEdit : public QLineEdit {
public:
  PLineEdit(TEdit* owner, QWidget* parent) : QLineEdit(parent), owner_(owner) {}
  // Lets QLineEdit handle the key now being processed; EvChar calls it for keys that came from the
  // keyboard.
  void DefaultKey() {
    if (current_) QLineEdit::keyPressEvent(current_);
  }
  QKeyEvent* current_ = nullptr;

protected:
  bool event(QEvent* e) override {
    // A line edit claims its undo keys before shortcuts are looked up; left unclaimed, they reach
    // the menu's Undo and Redo.
    if (e->type() == QEvent::ShortcutOverride && !owner_->OwnUndo() && IsUndoKey(static_cast<QKeyEvent*>(e))) {
      e->ignore();
      return true;
    }
    if (OfferKeyToParent(owner_, e)) return true;
    return QLineEdit::event(e);
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (!owner_->OwnUndo() && IsUndoKey(e)) {
      // Not the edit's own undo, also while the menu has nothing to undo.
      e->ignore();
      return;
    }
    // With marks, the shown text is not what the user means to copy: CopySelection puts the real
    // characters on the clipboard.
    if (owner_->ShowsMarks() && (e->matches(QKeySequence::Copy) || e->matches(QKeySequence::Cut))) {
      owner_->CopySelection();
      if (e->matches(QKeySequence::Cut) && !isReadOnly()) del();
      return;
    }
    int ch = 0;
    // Enter becomes 13; control characters and Ctrl or Alt combinations go to Qt directly.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) ch = 13;
    else if (!e->text().isEmpty() && e->text()[0].unicode() >= 0x20 &&
             !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
      ch = e->text()[0].unicode();
    if (!ch) {
      QLineEdit::keyPressEvent(e);
      return;
    }
    // current_ lets TEdit::EvChar hand the key back to QLineEdit through DefaultKey; saved and
    // restored so a nested key press keeps the outer one.
    QKeyEvent* saved = current_;
    current_ = e;
    owner_->EvChar(ch, e->count(), 0);
    current_ = saved;
  }
  void inputMethodEvent(QInputMethodEvent* e) override {
    const bool was = composing_;
    // Composing while the preedit text is not empty.
    composing_ = !e->preeditString().isEmpty();
    QLineEdit::inputMethodEvent(e);
    // Composing given up, nothing typed: the marks take their colours back.
    if (was && !composing_ && owner_->ShowsMarks()) ColourMarks(this, marked_);
  }
  void contextMenuEvent(QContextMenuEvent* e) override {
    // Qt's menu actions are found by their object names; disconnect drops Qt's own handler before
    // ours is connected. The menu is deleted when exec returns.
    std::unique_ptr<QMenu> menu(createStandardContextMenu());
    if (owner_->ShowsMarks())
      for (QAction* a : menu->actions()) {
        // Copy and Cut take the characters the marks stand for, as the keys do.
        const bool cut = a->objectName() == QLatin1String("edit-cut");
        if (!cut && a->objectName() != QLatin1String("edit-copy")) continue;
        a->disconnect();
        connect(a, &QAction::triggered, this, [this, cut] {
          owner_->CopySelection();
          if (cut && !isReadOnly()) del();
        });
      }
    menu->exec(e->globalPos());
  }

private:
  friend bool MarksToColour(QLineEdit* le, const std::vector<bool>& marked);
  TEdit* owner_;
  // True from the first non-empty preedit until an input method event without one.
  bool composing_ = false;
  // The last marks coloured, used again when composing ends without text.
  std::vector<bool> marked_;
};

bool MarksToColour(QLineEdit* le, const std::vector<bool>& marked) {
  // The widget is always a PLineEdit: ColourMarks is called only with a TEdit's widget, which
  // TEdit::MakeWidget makes. The address check skips copying when inputMethodEvent passes marked_
  // itself.
  auto* edit = static_cast<PLineEdit*>(le);
  if (&edit->marked_ != &marked) edit->marked_ = marked;
  return !edit->composing_;
}

TEdit::TEdit(TWindow* parent, int id, const std::string& text, int x, int y, int w, int h, int)
    : TControl(parent, id, text, x, y, w, h) {
  // Every edit is bordered and a tab stop; MakeWidget reads both bits.
  Attr.style |= WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
}

TEdit::~TEdit() = default;

void TEdit::SetValidator(TValidator* v) {
  // validator_ takes ownership; with no widget yet, MakeWidget installs the adapter later.
  validator_.reset(v);
  if (auto* le = qobject_cast<QLineEdit*>(Widget()))
    le->setValidator(v ? new QtRangeValidator(v, le) : nullptr);
}

QWidget* TEdit::MakeWidget(QWidget* parentWidget) {
  auto* le = new PLineEdit(this, parentWidget);
  le->setFrame(Attr.style & WS_BORDER);
  // No text limit: a song's text may be longer than Qt's default of 32767 characters.
  le->setMaxLength(std::numeric_limits<int>::max());
  le->setText(FromUtf8(title_));
  le->setCursorPosition(0);
  le->setFocusPolicy((Attr.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
  if (validator_) le->setValidator(new QtRangeValidator(validator_.get(), le));
  // With marks, real_ holds the characters and the widget shows ShowMarks(real_).
  if (marks_) {
    real_ = FromUtf8(title_).toStdU16String();
    ShowMarked(true);
  }
  // Text is not dragged out of an edit (a drag would carry the marks as shown); text dropped in is
  // real characters, taken as a paste is.
  le->setDragEnabled(false);
  // Selecting text offers it to other programs (the X11 primary selection, pasted by the middle
  // button) as shown; the edit offers the real characters instead.
  if (QClipboard* clipboard = QGuiApplication::clipboard(); clipboard->supportsSelection())
    QObject::connect(clipboard, &QClipboard::selectionChanged, le, [this] { ShareSelection(); });
  // Caret moves are recorded so a later change can be traced back to the characters it touched.
  QObject::connect(le, &QLineEdit::cursorPositionChanged, le, [this] { NoteCaret(); });
  QObject::connect(le, &QLineEdit::selectionChanged, le, [this] { NoteCaret(); });
  // textChanged fires for the program's changes too, textEdited only for the user's; by the time
  // textEdited runs, textChanged has taken the change and the second TakeShownChange finds nothing
  // new.
  QObject::connect(le, &QLineEdit::textChanged, le, [this] { TakeShownChange(); });
  QObject::connect(le, &QLineEdit::textEdited, le, [this] {
    TakeShownChange();
    edited_ = true;
    EvUpdate();
    if (Parent) Parent->EvChildNotify(GetId(), EN_UPDATE);
  });
  return le;
}

void TEdit::SetWindowText(const std::string& text) {
  // edited_ tells whether the text came from the user: set by SetEditedText and typing, cleared
  // when the program sets the text.
  edited_ = false;
  SetShownText(text);
}

void TEdit::SetEditedText(const std::string& text) {
  SetShownText(text);
  edited_ = true;
}

// The caret goes to the start in both branches (ShowMarked with caretToStart).
void TEdit::SetShownText(const std::string& text) {
  title_ = text;
  auto* le = qobject_cast<QLineEdit*>(Widget());
  if (le && marks_) {
    real_ = FromUtf8(text).toStdU16String();
    ShowMarked(true);
  } else if (le) {
    le->setText(FromUtf8(text));
    le->setCursorPosition(0);
  }
}

std::string TEdit::GetWindowText() const { return GetShownText(); }

// ---- marks

namespace {

TCaretState CaretStateOf(const QLineEdit* le) {
  // selectionStart is -1 without a selection; that becomes start 0 and length 0.
  const int start = le->selectionStart();
  return {static_cast<size_t>(le->cursorPosition()), static_cast<size_t>(std::max(start, 0)),
          static_cast<size_t>(start < 0 ? 0 : le->selectionLength())};
}

}  // namespace

void TEdit::ShowMarked(bool caretToStart) {
  auto* le = qobject_cast<QLineEdit*>(Widget());
  if (!le) return;
  std::vector<bool> marked;
  // ShowMarks fills marked with one flag per shown unit, true where a mark stands.
  const std::u16string shown = ShowMarks(real_, &marked);
  const QString text = QString::fromStdU16String(shown);
  if (le->text() != text || caretToStart) {
    const TCaretState at = CaretStateOf(le);
    // Set before setText, which emits textChanged at once: TakeShownChange then finds the text
    // equal to seen_ and does not take the program's own change for the user's.
    seen_ = shown;  // no change of the user's for TakeShownChange
    le->setText(text);
    if (caretToStart) {
      le->setCursorPosition(0);
    } else if (at.selectionLength > 0) {
      // A mark is one character as its character was: the selection stays where it was.
      const int start = static_cast<int>(at.selectionStart), length = static_cast<int>(at.selectionLength);
      // The caret at the selection's start needs a negative length to stay there: start 2, length
      // 3 with the caret at 2 gives setSelection(5, -3).
      if (at.caret == at.selectionStart) le->setSelection(start + length, -length);
      else le->setSelection(start, length);
    } else {
      le->setCursorPosition(static_cast<int>(at.caret));
    }
  }
  seen_ = shown;
  ColourMarks(le, marked);
  seenCaret_ = CaretStateOf(le);
}

void TEdit::TakeShownChange() {
  auto* le = qobject_cast<QLineEdit*>(Widget());
  if (!marks_ || !le) return;
  const std::u16string now = le->text().toStdU16String();
  if (now == seen_) return;
  // FindShownChange compares the text before and after, using the caret before the change and the
  // caret now, and ApplyShownChange replays that change on real_; the new text is then shown with
  // its marks.
  real_ = ApplyShownChange(real_, now, FindShownChange(seen_, now, seenCaret_, static_cast<size_t>(le->cursorPosition())));
  ShowMarked(false);
}

void TEdit::NoteCaret() {
  auto* le = qobject_cast<QLineEdit*>(Widget());
  // While the text shown has changed and the change is not yet taken, the caret stays as it was
  // before the change: that is what tells which characters went.
  if (marks_ && le && le->text().size() == static_cast<qsizetype>(seen_.size()) && le->text().toStdU16String() == seen_)
    seenCaret_ = CaretStateOf(le);
}

// Without marks, insert replaces the selection. With marks, any untaken change goes first, then
// the typed text replaces the selection or goes in at the caret; shown positions index real_
// directly, since a mark is one unit as its character was: real "abc" with 1..2 selected and "XY"
// typed gives "aXYc" with the caret at 3.
void TEdit::TypeText(const std::string& text) {
  auto* le = qobject_cast<QLineEdit*>(Widget());
  if (!le || le->isReadOnly()) return;
  if (!marks_) {
    le->insert(FromUtf8(text));
  } else {
    TakeShownChange();
    const TCaretState at = CaretStateOf(le);
    const size_t from = at.selectionLength > 0 ? at.selectionStart : at.caret;
    const size_t to = from + at.selectionLength;
    const std::u16string typed = FromUtf8(text).toStdU16String();
    real_ = real_.substr(0, from) + typed + real_.substr(std::min(to, real_.size()));
    ShowMarked(false);
    le->setCursorPosition(static_cast<int>(from + typed.size()));
  }
  edited_ = true;
  EvUpdate();
  if (Parent) Parent->EvChildNotify(GetId(), EN_UPDATE);
}

std::u16string TEdit::SelectedReal() const {
  auto* le = qobject_cast<QLineEdit*>(Widget());
  if (!le) return {};
  // Without marks the selected text is the real text; with marks the same positions are cut from
  // real_, clamped to its length.
  if (!marks_) return le->selectedText().toStdU16String();
  const TCaretState at = CaretStateOf(le);
  return real_.substr(std::min(at.selectionStart, real_.size()), at.selectionLength);
}

void TEdit::CopySelection() const {
  auto* le = qobject_cast<QLineEdit*>(Widget());
  if (!le || !le->hasSelectedText()) return;
  QGuiApplication::clipboard()->setText(QString::fromStdU16String(SelectedReal()));
}

void TEdit::ShareSelection() {
  auto* le = qobject_cast<QLineEdit*>(Widget());
  QClipboard* clipboard = QGuiApplication::clipboard();
  // Acts only while this program holds the primary selection and this edit has selected text.
  if (!marks_ || !le || !le->hasSelectedText() || !clipboard->ownsSelection()) return;
  const QString real = QString::fromStdU16String(SelectedReal());
  const QString shown = le->selectedText();
  // Only the text this edit has just offered as shown; offering the real text comes back here and
  // finds it already real.
  if (real == shown || clipboard->text(QClipboard::Selection) != shown) return;
  clipboard->setText(real, QClipboard::Selection);
}

void TEdit::EvChar(int ch, int, int) {
  auto* le = static_cast<PLineEdit*>(qobject_cast<QLineEdit*>(Widget()));
  if (!le) return;
  // A key from the keyboard goes to QLineEdit's default handling, which runs the line edit's own
  // validator.
  if (le->current_) {
    le->DefaultKey();
    return;
  }
  // Typed by the program rather than the keyboard: insert it as the keyboard would.
  QString s(QChar(static_cast<char16_t>(ch)));
  QString candidate = le->text();
  candidate.insert(le->cursorPosition(), s);
  if (validator_ && !validator_->IsValidInput(ToUtf8(candidate))) return;
  le->insert(s);
  edited_ = true;
  EvUpdate();
}

void TEdit::SetReadOnly(bool readOnly) {
  if (auto* le = qobject_cast<QLineEdit*>(Widget())) le->setReadOnly(readOnly);
}

bool TEdit::IsReadOnly() const {
  auto* le = qobject_cast<QLineEdit*>(Widget());
  return le && le->isReadOnly();
}

int TEdit::CaretPosition() const {
  auto* le = qobject_cast<QLineEdit*>(Widget());
  return le ? le->cursorPosition() : 0;
}

void TEdit::SetCaretPosition(int position) {
  // Clamped to the text: -3 gives 0, and 50 in a text of 10 units gives 10.
  if (auto* le = qobject_cast<QLineEdit*>(Widget())) le->setCursorPosition(std::clamp(position, 0, static_cast<int>(le->text().size())));
}

// No validator means any text is valid.
bool TEdit::IsValid() const { return !validator_ || validator_->IsValid(GetWindowText()); }

std::string TEdit::GetShownText() const {
  // With marks the real characters are the answer; without a widget, the stored title.
  if (auto* le = qobject_cast<QLineEdit*>(Widget()))
    return marks_ ? ToUtf8(QString::fromStdU16String(real_)) : ToUtf8(le->text());
  return title_;
}

void TEdit::SelectAll() {
  if (auto* le = qobject_cast<QLineEdit*>(Widget())) le->selectAll();
}

void TEdit::Select(int start, int length) {
  auto* le = qobject_cast<QLineEdit*>(Widget());
  if (!le) return;
  // Characters as shown are code points; the line edit counts UTF-16 units.
  const QString text = le->text();
  // Counts code points into UTF-16 units: in "a😀b" the emoji is two units, so Select(1, 1) selects
  // units 1 to 3.
  auto unitIndex = [&text](int chars) {
    qsizetype i = 0;
    for (; i < text.size() && chars > 0; --chars)
      i += (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
    return static_cast<int>(i);
  };
  const int from = unitIndex(start);
  le->setSelection(from, unitIndex(start + length) - from);
}

bool TRangeValidator::IsValidInput(const std::string& text) const {
  for (char c : text) {
    // Only the characters are checked, not their order: "1-2" passes here when min_ is negative,
    // and IsValid refuses it later. An empty text passes.
    bool ok = (c >= '0' && c <= '9') || c == '+' || (c == '-' && min_ < 0);
    if (!ok) return false;
  }
  return true;
}

// Leading spaces and one sign are skipped; no digits reads as 0; any other character, a trailing
// space included, fails. With min -10 and max 10, " -5" is valid and "12" is not.
bool TRangeValidator::IsValid(const std::string& text) const {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool neg = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) neg = text[i++] == '-';
  if (i == text.size()) return 0 >= min_ && 0 <= max_;  // no digits reads as 0
  long v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
    // Checked after each digit, so any value above 1000000000 is refused as soon as it is reached.
    if (v > 1000000000L) return false;
  }
  if (neg) v = -v;
  return v >= min_ && v <= max_;
}

std::string TRangeValidator::ErrorText() const {
  return "Value is not in the range " + std::to_string(min_) + " to " + std::to_string(max_) + ".";
}

// ---- buttons

int TButton::GetState() const {
  auto* b = qobject_cast<QAbstractButton*>(Widget());
  if (!b) return 0;
  // While a focus change is being reported, only the window losing the focus reports itself
  // focused, even though Qt has already moved the focus away.
  return (b->isChecked() ? BF_CHECKED : 0) | (b->isDown() ? BF_PUSHED : 0) |
         ((g_losingFocus ? this == g_losingFocus : b->hasFocus()) ? BF_FOCUSED : 0);
}

int TButton::GetCheck() const { return (GetState() & BF_CHECKED) ? 1 : 0; }

void TButton::SetCheck(int state) {
  // Only 1 checks the button; 0 and any other value uncheck it.
  if (auto* b = qobject_cast<QAbstractButton*>(Widget())) b->setChecked(state == 1);
}

void TButton::Click() {
  if (auto* b = qobject_cast<QAbstractButton*>(Widget())) b->click();
}

void TButton::BNClicked() {
  if (Parent) Parent->EvChildNotify(GetId(), BN_CLICKED);
}

// clicked fires both for the user's clicks and for Click, so the parent is told in both cases.
class ButtonBridge {
public:
  static void Connect(TButton* owner, QAbstractButton* b) {
    QObject::connect(b, &QAbstractButton::clicked, b, [owner] { owner->BNClicked(); });
  }
};

TPushButton::TPushButton(TWindow* parent, int id, const std::string& text, int x, int y, int w, int h,
                         bool isDefault)
    : TButton(parent, id, text, x, y, w, h), default_(isDefault) {
  Attr.style |= WS_TABSTOP;
}

QWidget* TPushButton::MakeWidget(QWidget* parentWidget) {
  auto* b = new QPushButton(FromUtf8(title_), parentWidget);
  // A button not made default does not become the default when it gets the focus either.
  b->setDefault(default_);
  b->setAutoDefault(default_);
  b->setFocusPolicy((Attr.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
  ButtonBridge::Connect(this, b);
  return b;
}

TGroupBox::TGroupBox(TWindow* parent, int id, const std::string& text, int x, int y, int w, int h)
    : TControl(parent, id, text, x, y, w, h) {}
TGroupBox::TGroupBox(TWindow* parent, int resourceId) : TControl(parent, resourceId) {}

QWidget* TGroupBox::MakeWidget(QWidget* parentWidget) {
  auto* g = new QGroupBox(FromUtf8(title_), parentWidget);
  g->setFocusPolicy(Qt::NoFocus);
  return g;
}

TRadioButton::TRadioButton(TWindow* parent, int id, const std::string& text, int x, int y, int w, int h,
                           TGroupBox* group)
    : TButton(parent, id, text, x, y, w, h), group_(group) {}
TRadioButton::TRadioButton(TWindow* parent, int resourceId, TGroupBox* group)
    : TButton(parent, resourceId), group_(group) {}

class PRadioButton : public QRadioButton {
public:
  PRadioButton(TRadioButton* owner, const QString& text, QWidget* parent) : QRadioButton(text, parent), owner_(owner) {}

protected:
  bool event(QEvent* e) override {
    if (OfferKeyToParent(owner_, e)) return true;
    return QRadioButton::event(e);
  }
  // With keyGroup_, the arrows move around the group and wrap: Up on the first of 3 buttons gives
  // index (0 - 1 + 3) % 3 = 2.
  void keyPressEvent(QKeyEvent* e) override {
    int step = 0;
    if (e->key() == Qt::Key_Right || e->key() == Qt::Key_Down) step = 1;
    if (e->key() == Qt::Key_Left || e->key() == Qt::Key_Up) step = -1;
    if (!owner_->keyGroup_ || !step) {
      QRadioButton::keyPressEvent(e);
      return;
    }
    std::vector<TRadioButton*> group = owner_->GroupButtons();
    auto at = std::find(group.begin(), group.end(), owner_);
    // A button not in its own group (no widget yet) drops the key.
    if (at == group.end()) return;
    long n = static_cast<long>(group.size());
    TRadioButton* next = group[static_cast<size_t>(((at - group.begin()) + step + n) % n)];
    next->SetFocus();
    next->Click();  // moving is choosing
  }

private:
  TRadioButton* owner_;
};

// Buttons of the same parent with the same group_ pointer, a null group counting as one group,
// with widgets, in the parent's order.
std::vector<TRadioButton*> TRadioButton::GroupButtons() const {
  std::vector<TRadioButton*> group;
  if (!Parent) return group;
  for (TWindow* c : Parent->Children())
    if (auto* r = dynamic_cast<TRadioButton*>(c); r && r->group_ == group_ && r->IsCreated()) group.push_back(r);
  return group;
}

// A single tab stop per group: the checked button, or the first when none is checked; the others
// are reached by click or the arrows.
void TRadioButton::UpdateGroupTabStop() {
  std::vector<TRadioButton*> group = GroupButtons();
  if (group.empty()) return;
  TRadioButton* stop = group.front();
  for (TRadioButton* r : group)
    if (r->GetCheck()) stop = r;
  for (TRadioButton* r : group) r->Widget()->setFocusPolicy(r == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

QWidget* TRadioButton::MakeWidget(QWidget* parentWidget) {
  auto* b = new PRadioButton(this, FromUtf8(title_), parentWidget);
  // Exclusivity is ours: the program must be able to uncheck a checked button.
  b->setAutoExclusive(false);
  b->setFocusPolicy((Attr.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
  ButtonBridge::Connect(this, b);
  return b;
}

// Exclusivity: this button is checked and the others of its group unchecked (SetCheck does nothing
// to one without a widget). The parent is told the group's id when there is a group, so it sees
// one id for the whole group.
void TRadioButton::BNClicked() {
  SetCheck(1);
  if (Parent) {
    for (TWindow* c : Parent->Children()) {
      auto* r = dynamic_cast<TRadioButton*>(c);
      if (r && r != this && r->group_ == group_) r->SetCheck(0);
    }
    if (keyGroup_) UpdateGroupTabStop();
    Parent->EvChildNotify(group_ ? group_->GetId() : GetId(), BN_CLICKED);
  }
}

TCheckBox::TCheckBox(TWindow* parent, int id, const std::string& text, int x, int y, int w, int h,
                     TGroupBox*)
    : TButton(parent, id, text, x, y, w, h) {}

QWidget* TCheckBox::MakeWidget(QWidget* parentWidget) {
  auto* b = new QCheckBox(FromUtf8(title_), parentWidget);
  b->setFocusPolicy((Attr.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
  ButtonBridge::Connect(this, b);
  return b;
}

// ---- scroll bar

TScrollBar::TScrollBar(TWindow* parent, int id, int x, int y, int w, int h, bool horizontal)
    : TControl(parent, id, "", x, y, w, h), horizontal_(horizontal) {}

void TScrollBar::EvScroll(int) {}

// Fixed range 0 to 100; only single steps up or down are reported, not page steps or dragging.
QWidget* TScrollBar::MakeWidget(QWidget* parentWidget) {
  auto* s = new QScrollBar(horizontal_ ? Qt::Horizontal : Qt::Vertical, parentWidget);
  s->setRange(0, 100);
  s->setFocusPolicy(Qt::NoFocus);  // the arrows never take the keyboard focus
  QObject::connect(s, &QAbstractSlider::actionTriggered, s, [this](int action) {
    if (action == QAbstractSlider::SliderSingleStepSub) EvScroll(SB_LINEUP);
    else if (action == QAbstractSlider::SliderSingleStepAdd) EvScroll(SB_LINEDOWN);
  });
  return s;
}

// ---- scroller

TScroller::TScroller(TWindow* window, int xUnit, int yUnit, long xRange, long yRange)
    : XUnit(xUnit), YUnit(yUnit), XRange(xRange), YRange(yRange), window_(window) {}

TScroller::~TScroller() = default;

void TScroller::Attach() {
  auto* outer = static_cast<PWidget*>(window_->Widget());
  // Only when MakeWidget built an inner client, and only once.
  if (!outer || outer->client_ == outer || bar_) return;
  bar_ = new QScrollBar(Qt::Vertical, outer);
  bar_->setFocusPolicy(Qt::NoFocus);
  bar_->setSingleStep(1);
  // Steps of 1: the bar counts scroll units, not pixels.
  bar_->setPageStep(1);
  bar_->setRange(0, static_cast<int>(YRange));
  bar_->setValue(static_cast<int>(YPos));
  outer->vbar_ = bar_;
  // ScrollTo sets the bar only when its value differs, so this connection does not loop.
  QObject::connect(bar_, &QScrollBar::valueChanged, bar_, [this](int v) { ScrollTo(XPos, v); });
  ShowBar();
}

void TScroller::SetRange(long xRange, long yRange) {
  XRange = xRange;
  YRange = yRange;
  if (bar_) {
    // The position is set again by ScrollTo with the old values, which clamps XPos and YPos into
    // the new ranges.
    bar_->setRange(0, static_cast<int>(yRange));  // clamps the position, which scrolls
    ShowBar();
  }
  ScrollTo(XPos, YPos);
}

void TScroller::ShowBar() {
  // The bar is shown only when there is something to scroll (YRange above 0); a window that
  // scrolls its children never has it toggled here.
  if (!bar_ || ScrollsChildren) return;
  const bool wanted = YRange > 0;
  // isVisibleTo judges the bar against its parent, so this works while the window itself is
  // hidden.
  if (bar_->isVisibleTo(bar_->parentWidget()) == wanted) return;
  bar_->setVisible(wanted);
  // The client area takes the bar's room, or gives it back.
  if (QWidget* outer = window_->Widget()) {
    // A resize of the same size makes PWidget::resizeEvent lay out the client and bar again.
    QResizeEvent resized(outer->size(), outer->size());
    QCoreApplication::sendEvent(outer, &resized);
  }
}

void TScroller::ScrollTo(long x, long y) {
  // Clamped into the ranges: YRange 10 and y 15 give 10. A window drawing its own content is told
  // to repaint through EvScrolled; one scrolling its children has them moved by -dy × YUnit
  // pixels, so dy 2 with YUnit 20 scrolls by -40.
  x = std::clamp(x, 0L, std::max(0L, XRange));
  y = std::clamp(y, 0L, std::max(0L, YRange));
  long dy = y - YPos;
  XPos = x;
  YPos = y;
  if (bar_ && bar_->value() != y) bar_->setValue(static_cast<int>(y));
  if (!dy) return;
  if (!ScrollsChildren) window_->EvScrolled();
  else if (window_->ClientWidget()) window_->ClientWidget()->scroll(0, static_cast<int>(-dy * YUnit));
}

// ---------------------------------------------------------------- bitmaps

TBitmap::TBitmap(int resourceId)
    : pixmap_(std::make_unique<QPixmap>(QString(":/bitmaps/%1.png").arg(resourceId))) {}
TBitmap::~TBitmap() = default;
// Loaded from the Qt resource ":/bitmaps/<id>.png"; an id with no such resource gives an empty
// pixmap of size 0.
int TBitmap::Width() const { return pixmap_->width(); }
int TBitmap::Height() const { return pixmap_->height(); }
const QPixmap& TBitmap::Pixmap() const { return *pixmap_; }

void TDC::BitBlt(int x, int y, const TBitmap& bitmap) { painter_.drawPixmap(x, y, bitmap.Pixmap()); }

TRect ScreenWorkArea(const TWindow* w) {
  // The screen of the window's top-level widget, else the primary screen, else a fixed 1024×768
  // rectangle; the result has exclusive right and bottom.
  QScreen* screen = w && w->Widget() ? w->Widget()->window()->screen() : QGuiApplication::primaryScreen();
  QRect r = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

const std::string& ApplicationName() {
  // Static, so the reference returned stays valid while no application exists.
  static const std::string fallback = "PALIMAR";
  TApplication* app = TApplication::Current();
  return app ? app->Name() : fallback;
}
