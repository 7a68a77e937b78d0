#include "Frame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QIcon>
#include <QKeySequence>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QShortcut>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "Application.h"
#include "Modal.h"

namespace {

QString FromUtf8(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Qt draws the mark of unsaved changes where the title holds "[*]"; a caption that holds those
// three characters itself keeps them by doubling them.
QString MarkedTitle(const std::string& caption) {
  return FromUtf8(caption).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")) + QStringLiteral("[*]");
}

// The one local file a drag carries; empty when it carries anything else (several files, a web
// address, no address at all).
std::string DroppedFile(const QMimeData* mime) {
  if (!mime || !mime->hasUrls()) return {};
  const QList<QUrl> urls = mime->urls();
  if (urls.size() != 1 || !urls.first().isLocalFile()) return {};
  // The path's bytes as the address carries them: a name that is not UTF-8 keeps its bytes.
  QByteArray b = QByteArray::fromPercentEncoding(urls.first().path(QUrl::FullyEncoded).toLatin1());
  return std::string(b.constData(), static_cast<size_t>(b.size()));
}

}  // namespace

// Files dragged onto any part of the frame, a string edit included: an edit would otherwise take
// the file's address as text and type it into the song. Drags of plain text pass on to the edits.
class DropWatcher : public QObject {
public:
  DropWatcher(TFrameWindow* frame, QWidget* frameWidget) : QObject(frameWidget), frame_(frame), top_(frameWidget) {
    qApp->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject* obj, QEvent* e) override {
    const QEvent::Type t = e->type();
    if (t != QEvent::DragEnter && t != QEvent::DragMove && t != QEvent::Drop) return false;
    auto* w = qobject_cast<QWidget*>(obj);
    if (!w || !top_ || w->window() != top_) return false;
    auto* drop = static_cast<QDropEvent*>(e);
    if (!drop->mimeData()->hasUrls()) return false;
    const std::string path = DroppedFile(drop->mimeData());
    if (path.empty()) {
      e->ignore();
      return true;
    }
    drop->setDropAction(Qt::CopyAction);
    e->accept();
    if (t == QEvent::Drop) {
      // Opened once the drop is over: the drag source is not kept waiting on a question box.
      TFrameWindow* frame = frame_;
      QTimer::singleShot(0, top_, [frame, path] { frame->EvDropFiles({path}); });
    }
    return true;
  }

private:
  TFrameWindow* frame_;
  QPointer<QWidget> top_;
};

class PFrame : public QWidget {
public:
  explicit PFrame(TFrameWindow* owner) : owner_(owner) {
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
  }
  QVBoxLayout* layout_;

protected:
  bool event(QEvent* e) override {
    // Activated with no focus inside, Qt would hand the focus to the first tab stop, a string
    // nobody chose: the frame passes it on by its own rule first.
    if (e->type() == QEvent::WindowActivate && !focusWidget()) owner_->SetFocus();
    return QWidget::event(e);
  }
  void closeEvent(QCloseEvent* e) override {
    // Every way out asks the windows first; a refusal keeps the program running.
    if (owner_->CanClose()) {
      e->accept();
      PostQuitMessage(0);
    } else {
      e->ignore();
    }
  }

private:
  TFrameWindow* owner_;
};

class FrameBridge {
public:
  static void AddMenu(TFrameWindow* frame, QWidget* parentMenu, const std::vector<TMenuItem>& items) {
    for (const TMenuItem& item : items) {
      if (!item.text) {
        if (auto* m = qobject_cast<QMenu*>(parentMenu)) m->addSeparator();
        continue;
      }
      if (!item.items.empty()) {
        QMenu* sub;
        if (auto* bar = qobject_cast<QMenuBar*>(parentMenu)) sub = bar->addMenu(FromUtf8(item.text));
        else sub = static_cast<QMenu*>(parentMenu)->addMenu(FromUtf8(item.text));
        // An item's tip says why it is disabled; menus show none unless told to.
        sub->setToolTipsVisible(true);
        AddMenu(frame, sub, item.items);
        continue;
      }
      QAction* a = new QAction(FromUtf8(item.text), parentMenu);
      a->setData(item.id);
      if (item.shortcut) {
        a->setShortcuts(QKeySequence::listFromString(QString::fromLatin1(item.shortcut)));
        a->setShortcutContext(Qt::WindowShortcut);
      }
      int id = item.id;
      QObject::connect(a, &QAction::triggered, a, [frame, a, id] {
        // Check marks are the program's to set: a click does not toggle one by itself, so an item
        // whose command is refused or reaches no handler keeps the mark it had.
        if (a->isCheckable()) a->setChecked(!a->isChecked());
        frame->RouteCommand(id);
      });
      parentMenu->addAction(a);
    }
  }
};

TFrameWindow::TFrameWindow(TWindow* parent, const std::string& title, TWindow* client)
    : TWindow(parent, title), client_(client) {
  Attr.style = WS_VISIBLE;
  Attr.w = 720;
  Attr.h = 520;
  if (client_) client_->SetParent(this);
}

TFrameWindow::~TFrameWindow() = default;

QWidget* TFrameWindow::MakeWidget(QWidget*) {
  auto* f = new PFrame(this);
  f->setWindowTitle(MarkedTitle(title_));
  f->setWindowModified(modifiedMark_);
  f->setFocusPolicy(Qt::NoFocus);
  f->setAcceptDrops(true);
  new DropWatcher(this, f);
  if (!iconName_.empty()) f->setWindowIcon(QIcon(QString(":/icons/%1.png").arg(FromUtf8(iconName_))));
  if (menuId_) {
    auto* bar = new QMenuBar(f);
    if (const TMenuTemplate* m = FindMenuTemplate(menuId_)) FrameBridge::AddMenu(this, bar, m->items);
    f->layout_->setMenuBar(bar);
  }
  return f;
}

void TFrameWindow::SetupWindow() {
  TWindow::SetupWindow();
  PlaceDecorations();
}

void TFrameWindow::PlaceDecorations() {
  auto* f = static_cast<PFrame*>(Widget());
  for (TWindow* d : topDecorations_)
    if (d->Widget()) f->layout_->addWidget(d->Widget());
  if (client_ && client_->Widget()) f->layout_->addWidget(client_->Widget(), 1);
  for (TWindow* d : bottomDecorations_)
    if (d->Widget()) f->layout_->addWidget(d->Widget());
}

void TFrameWindow::AssignMenu(int menuId) { menuId_ = menuId; }

void TFrameWindow::SetIcon(const std::string& iconName) {
  iconName_ = iconName;
  if (Widget()) Widget()->setWindowIcon(QIcon(QString(":/icons/%1.png").arg(FromUtf8(iconName))));
}

void TFrameWindow::SetWindowText(const std::string& text) {
  title_ = text;
  if (Widget()) Widget()->setWindowTitle(MarkedTitle(text));
}

std::string TFrameWindow::GetWindowText() const { return title_; }

void TFrameWindow::SetModifiedMark(bool modified) {
  modifiedMark_ = modified;
  if (Widget()) Widget()->setWindowModified(modified);
}

void TFrameWindow::EvDropFiles(const std::vector<std::string>& paths) {
  if (client_) client_->EvDropFiles(paths);
}

QAction* TFrameWindow::MenuAction(int id) const {
  if (!Widget() || id == 0) return nullptr;
  for (QAction* a : Widget()->findChildren<QAction*>())
    if (a->data().toInt() == id) return a;
  return nullptr;
}

bool TFrameWindow::MenuHasItem(int id) const { return MenuAction(id) != nullptr; }

void TFrameWindow::SetMenuItemText(int id, const std::string& text) {
  if (QAction* a = MenuAction(id)) a->setText(FromUtf8(text));
}

std::string TFrameWindow::MenuItemText(int id) const {
  QAction* a = MenuAction(id);
  return a ? a->text().toStdString() : std::string();
}

void TFrameWindow::EnableMenuItem(int id, bool enabled) {
  if (QAction* a = MenuAction(id)) a->setEnabled(enabled);
}

bool TFrameWindow::MenuItemEnabled(int id) const {
  QAction* a = MenuAction(id);
  return a && a->isEnabled();
}

void TFrameWindow::CheckMenuItem(int id, bool checked) {
  if (QAction* a = MenuAction(id)) {
    a->setCheckable(true);
    a->setChecked(checked);
  }
}

bool TFrameWindow::MenuItemChecked(int id) const {
  QAction* a = MenuAction(id);
  return a && a->isChecked();
}

void TFrameWindow::ShowMenuItem(int id, bool visible) {
  if (QAction* a = MenuAction(id)) a->setVisible(visible);
}

bool TFrameWindow::MenuItemVisible(int id) const {
  QAction* a = MenuAction(id);
  return a && a->isVisible();
}

std::string TFrameWindow::MenuItemShortcut(int id) const {
  QAction* a = MenuAction(id);
  return a ? a->shortcut().toString(QKeySequence::PortableText).toStdString() : std::string();
}

void TFrameWindow::SetMenuItemTip(int id, const std::string& tip) {
  // Without a tip of its own Qt shows the item's text again; the tip set is kept beside it, to tell.
  if (QAction* a = MenuAction(id)) {
    a->setToolTip(FromUtf8(tip));
    a->setProperty("palimarTip", FromUtf8(tip));
  }
}

std::string TFrameWindow::MenuItemTip(int id) const {
  QAction* a = MenuAction(id);
  return a ? a->property("palimarTip").toString().toStdString() : std::string();
}

bool TFrameWindow::SettleField(int) {
  TWindow* focus = GetFocus();
  if (!focus || !IsChild(focus) || !client_ || focus == client_ || client_->IsChild(focus)) return true;
  if (auto* edit = dynamic_cast<TEdit*>(focus); edit && !edit->IsValid()) {
    ShowMessageBox(edit, edit->GetValidator()->ErrorText(), ApplicationName(), MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  SetFocus();
  return true;
}

void TFrameWindow::AddFocusKey(const std::string& keys, TWindow* target) {
  if (!Widget()) return;
  auto* shortcut = new QShortcut(QKeySequence(QString::fromStdString(keys)), Widget());
  shortcut->setContext(Qt::WindowShortcut);
  QObject::connect(shortcut, &QShortcut::activated, shortcut, [target] {
    if (!TWindow::IsAlive(target)) return;
    target->SetFocus();
    if (auto* edit = dynamic_cast<TEdit*>(target)) edit->SelectAll();
  });
}

void TFrameWindow::RouteCommand(int id) {
  if (!SettleField(id)) return;
  TWindow* focus = GetFocus();
  // From the focus up through its parents; a focus left in a decoration has no handler there.
  if (focus && IsChild(focus) && (!client_ || focus == client_ || client_->IsChild(focus))) {
    for (TWindow* w = focus; w; w = w->Parent)
      if (w->EvCommand(id)) return;
    return;
  }
  // No window of the client has the focus: the client window answers.
  if (client_) client_->EvCommand(id);
}

void TFrameWindow::SetFocus() {
  if (TWindow* r = Remembered()) {
    remembered_ = nullptr;
    r->SetFocus();
    return;
  }
  remembered_ = nullptr;
  if (client_ && client_->IsCreated() && client_->IsWindowVisible()) {
    client_->SetFocus();
    return;
  }
  if (TWindow* t = FirstTabStopDescendant()) {
    t->SetFocus();
    return;
  }
  TWindow::SetFocus();
}

TDecoratedFrame::TDecoratedFrame(TWindow* parent, const std::string& title, TWindow* client, bool)
    : TFrameWindow(parent, title, client) {}

void TDecoratedFrame::Insert(TWindow& decoration, TLocation where) {
  (where == Bottom ? bottomDecorations_ : topDecorations_).push_back(&decoration);
}

// ---------------------------------------------------------------- control bar

void TControlGadget::SetBounds(const TRect& r) {
  TGadget::SetBounds(r);
  control_.MoveWindow(r.left, r.top, r.Width(), r.Height(), true);
}

class PBar : public QWidget {
public:
  PBar(TControlBar* owner, QWidget* parent) : QWidget(parent), owner_(owner) {}

protected:
  void resizeEvent(QResizeEvent*) override { owner_->EvSize(width(), height()); }
  bool focusNextPrevChild(bool next) override { return owner_->TabFrom(TWindow::GetFocus(), next); }

private:
  TControlBar* owner_;
};

TControlBar::TControlBar(TWindow* parent, int pointSize) : TWindow(parent), pointSize_(pointSize) {}

TControlBar::~TControlBar() = default;

void TControlBar::Insert(TGadget* gadget) { gadgets_.emplace_back(gadget); }

QWidget* TControlBar::MakeWidget(QWidget* parentWidget) {
  auto* w = new PBar(this, parentWidget);
  QFont f = w->font();
  f.setPointSize(pointSize_);
  f.setBold(false);
  f.setItalic(false);
  w->setFont(f);
  return w;
}

void TControlBar::SetupWindow() {
  TWindow::SetupWindow();
  LayoutSession();
}

void TControlBar::EvSize(int, int) {}

bool TControlBar::TabFrom(TWindow* current, bool next) {
  // The bar's own stops: its controls that take the focus, in the order they were made.
  std::vector<TWindow*> stops;
  for (TWindow* c : Children())
    if (c->IsCreated() && c->IsWindowVisible() && c->IsWindowEnabled() && c->Widget()->focusPolicy() != Qt::NoFocus)
      stops.push_back(c);
  auto at = std::find(stops.begin(), stops.end(), current);
  if (at == stops.end()) return false;
  auto* frame = dynamic_cast<TFrameWindow*>(Parent);
  long i = (at - stops.begin()) + (next ? 1 : -1);
  if (i < 0 || i >= static_cast<long>(stops.size())) {
    // Past either end the focus goes back where the user came from.
    if (frame) frame->SetFocus();
    return true;
  }
  // A move inside the bar keeps the window to come back to.
  TWindow* keep = frame ? frame->Remembered() : nullptr;
  TWindow* to = stops[static_cast<size_t>(i)];
  to->SetFocus();
  if (auto* edit = dynamic_cast<TEdit*>(to)) edit->SelectAll();
  if (frame && keep && TWindow::GetFocus() == to) frame->RememberFocus(keep);
  return true;
}

void TControlBar::LayoutSession() {
  constexpr int kMargin = 4;
  int tallest = 0;
  for (auto& g : gadgets_) tallest = std::max(tallest, g->DesiredSize().cy);
  barHeight_ = tallest + 2 * kMargin;
  if (Widget()) Widget()->setFixedHeight(barHeight_);
  int x = kMargin, least = kMargin;
  for (auto& g : gadgets_) {
    TSize s = g->DesiredSize();
    int y = kMargin + (tallest - s.cy) / 2;
    g->SetBounds({x, y, x + s.cx, y + s.cy});
    x += s.cx;
    if (!g->MayBeCut()) least = x;
  }
  // The frame never grows narrower than the whole bar, but for what may be cut off at its end.
  if (Widget()) Widget()->setMinimumWidth(least + kMargin);
}
