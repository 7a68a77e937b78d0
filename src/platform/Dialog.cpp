/*
 * Turns a resource template into a modal dialog. PDialog, the Qt side, forwards Escape and Close
 * to EndDialog(IDCANCEL) and a plain Enter to EvEnter. MakeWidget picks the template's font,
 * derives the dialog base units from it, and converts the template's dialog units to a pixel size
 * and position. SetupWindow binds each template control to a matching alias child or makes a new
 * control, lets TWindow create the children, and then groups radio buttons and keeps the dialog on
 * screen. Execute creates the dialog, runs it, destroys it, returns the result_ that EndDialog
 * stored, and gives focus back to the window that had it.
 */
#include "Dialog.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QKeyEvent>

#include "Modal.h"

namespace {

QString FromUtf8(const char* s) { return QString::fromUtf8(s ? s : ""); }

}  // namespace

class PDialog : public QDialog {
public:
  PDialog(TDialog* owner, QWidget* parent) : QDialog(parent), owner_(owner) {}
  void reject() override { owner_->EndDialog(IDCANCEL); }  // Escape and the system menu's Close

protected:
  void keyPressEvent(QKeyEvent* e) override {
    // Only Enter without modifiers is taken over; any other key, or Enter with a modifier, goes to
    // QDialog's own handling.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
      owner_->EvEnter();
      return;
    }
    QDialog::keyPressEvent(e);
  }

private:
  TDialog* owner_;
};

TDialog::TDialog(TWindow* parent, int resourceId)
    : TWindow(parent, "", resourceId), template_(FindDialogTemplate(resourceId)) {
  Attr.style = WS_POPUP | WS_VISIBLE;
}

// Integer division truncates. With the default base units 6 and 13, (40, 16) gives (40*6/4,
// 16*13/8) = (60, 26).
TPoint TDialog::DialogUnitsToPixels(int x, int y) const { return {x * baseX_ / 4, y * baseY_ / 8}; }

QWidget* TDialog::MakeWidget(QWidget* parentWidget) {
  // The Qt parent is the top-level window of the parent widget, not the widget itself.
  QWidget* owner = parentWidget ? parentWidget->window() : nullptr;
  auto* d = new PDialog(this, owner);
  // Modal from the moment it is shown: the dialog is shown when it is created, before it runs.
  d->setWindowModality(Qt::ApplicationModal);
  Qt::WindowFlags flags = Qt::Dialog;
  // A template without a caption gives a dialog with no title bar or frame.
  if (template_ && !template_->caption) flags |= Qt::FramelessWindowHint;
  d->setWindowFlags(flags);
  if (template_ && template_->fontName) {
    QFont f = d->font();
    f.setFamily(template_->fontName);
    f.setPointSize(template_->pointSize);
    d->setFont(f);
  }
  // Dialog units: a quarter of the font's average character width, an eighth of its height.
  QFontMetrics fm(d->font());
  // The average width of the letters A-Z and a-z, as dialog base units are defined.
  baseX_ = std::max(1, (fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) + 51) / 52);
  // std::max keeps both units at least 1, so a font that measures zero cannot collapse every size
  // to 0.
  baseY_ = std::max(1, fm.height());
  if (template_) {
    d->setWindowTitle(FromUtf8(template_->caption));
    TPoint size = DialogUnitsToPixels(template_->cx, template_->cy);
    TPoint pos = DialogUnitsToPixels(template_->x, template_->y);
    // Template positions are relative to the parent widget and are mapped to screen coordinates;
    // without a parent they are used as screen coordinates.
    QPoint origin = parentWidget ? parentWidget->mapToGlobal(QPoint(pos.x, pos.y)) : QPoint(pos.x, pos.y);
    d->setGeometry(origin.x(), origin.y(), size.x, size.y);
    Attr.x = origin.x();
    Attr.y = origin.y();
    Attr.w = size.x;
    Attr.h = size.y;
  }
  return d;
}

void TDialog::SetupWindow() {
  // Bind the template's controls: a window object made with the control's id takes its place,
  // text and style; controls nobody bound get plain window objects of their kind.
  if (template_) {
    for (const TControlTemplate& c : template_->controls) {
      TPoint p = DialogUnitsToPixels(c.x, c.y);
      TPoint s = DialogUnitsToPixels(c.cx, c.cy);
      TWindow* bound = nullptr;
      for (TWindow* w : Children()) {
        auto* ctl = dynamic_cast<TControl*>(w);
        // A template id of -1 is never bound, so each such control always gets an object of its
        // own.
        if (ctl && ctl->IsAlias() && ctl->GetId() == c.id && !ctl->IsCreated() &&
            (c.id != -1)) {
          bound = ctl;
          break;
        }
      }
      if (!bound) {
        switch (c.kind) {
          case TControlKind::Static: {
            auto* st = new TStatic(this, c.id, c.text ? c.text : "", p.x, p.y, s.x, s.y);
            if (c.style & SS_RIGHT) st->SetRightAligned(true);
            bound = st;
            break;
          }
          case TControlKind::PushButton:
          case TControlKind::DefPushButton:
            bound = new TPushButton(this, c.id, c.text ? c.text : "", p.x, p.y, s.x, s.y,
                                    c.kind == TControlKind::DefPushButton);
            break;
          case TControlKind::GroupBox:
            bound = new TGroupBox(this, c.id, c.text ? c.text : "", p.x, p.y, s.x, s.y);
            break;
          case TControlKind::RadioButton:
            bound = new TRadioButton(this, c.id, c.text ? c.text : "", p.x, p.y, s.x, s.y,
                                     dynamic_cast<TGroupBox*>(ChildWithId(c.groupId)));
            break;
          case TControlKind::CheckBox:
            bound = new TCheckBox(this, c.id, c.text ? c.text : "", p.x, p.y, s.x, s.y);
            break;
          case TControlKind::Edit:
            bound = new TEdit(this, c.id, c.text ? c.text : "", p.x, p.y, s.x, s.y);
            break;
        }
      } else {
        bound->Attr.x = p.x;
        bound->Attr.y = p.y;
        bound->Attr.w = s.x;
        bound->Attr.h = s.y;
        if (c.text) bound->SetWindowText(c.text);
        if (auto* st = dynamic_cast<TStatic*>(bound); st && (c.style & SS_RIGHT)) st->SetRightAligned(true);
      }
      // Right alignment has already been applied through SetRightAligned, so SS_RIGHT is removed
      // from the stored style and WS_CHILD is added.
      bound->Attr.style = (c.style | WS_CHILD) & ~static_cast<uint32_t>(SS_RIGHT);
    }
  }
  // Base setup runs after binding, so the children are created with the template's geometry, text
  // and style.
  TWindow::SetupWindow();
  // A group of radio buttons is one stop of the keyboard, and the arrows choose within it.
  if (template_)
    for (const TControlTemplate& c : template_->controls)
      if (c.kind == TControlKind::RadioButton && c.groupId)
        if (auto* r = dynamic_cast<TRadioButton*>(ChildWithId(c.id))) {
          // This runs after the base setup because it works on the radio buttons once they exist.
          r->SetKeyboardGroup(true);
          r->UpdateGroupTabStop();
        }
  KeepOnScreen();
}

void TDialog::KeepOnScreen() {
  QWidget* d = Widget();
  if (!d) return;
  // The frame the window manager adds is not known before the dialog is shown: take the one of the
  // window it stands over.
  QWidget* over = Parent && Parent->Widget() ? Parent->Widget()->window() : nullptr;
  QMargins frame(8, 32, 8, 8);
  if (over && over->isVisible()) {
    QRect outer = over->frameGeometry(), inner = over->geometry();
    frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                     outer.bottom() - inner.bottom());
  }
  TRect a = ScreenWorkArea(Parent ? Parent : this);
  QRect area(a.left + frame.left(), a.top + frame.top(), a.Width() - frame.left() - frame.right(),
             a.Height() - frame.top() - frame.bottom());
  QRect g = d->geometry();
  // The dialog is clamped into the work area, shrunk by the frame. With area x from 0 to 1919, x
  // 1800 and width 300, it gives min(1800, 1620) = 1620. A dialog wider than the area is put at
  // the area's left edge.
  int x = std::max(area.left(), std::min(g.left(), area.right() + 1 - g.width()));
  int y = std::max(area.top(), std::min(g.top(), area.bottom() + 1 - g.height()));
  if (x != g.left() || y != g.top()) MoveWindow(x, y, g.width(), g.height(), false);
}

void TDialog::EvEnter() {
  TWindow* focus = GetFocus();
  if (auto* b = dynamic_cast<TPushButton*>(focus); b && b->IsWindowEnabled()) {
    b->Click();
    return;
  }
  if (auto* ok = dynamic_cast<TButton*>(ChildWithId(IDOK)); ok && ok->IsWindowEnabled()) ok->Click();
}

int TDialog::Execute() {
  TWindow* focus = GetFocus();
  // The result is reset so that a second Execute cannot return the previous run's result. r stays
  // IDCANCEL when Create fails.
  result_ = IDCANCEL;
  int r = IDCANCEL;
  if (Create()) r = ModalResponder().ExecuteDialog(*this);
  // The dialog is destroyed and focus is restored whether or not creation succeeded.
  Destroy();
  GiveFocusBack(focus);
  return r;
}

int TDialog::RunModal() {
  auto* d = static_cast<QDialog*>(Widget());
  if (!d) return IDCANCEL;
  // The value from exec is not used. The result is the one EndDialog stored, and closing by Escape
  // stores IDCANCEL through reject.
  d->exec();
  return result_;
}

void TDialog::EndDialog(int result) {
  result_ = result;
  // result_ is stored even when there is no Qt dialog to close.
  if (auto* d = qobject_cast<QDialog*>(Widget())) d->done(result);
}

void TDialog::EvChildNotify(int id, int code) {
  // Only OK and Cancel clicks end the dialog; other notifications do nothing here.
  if (code == BN_CLICKED && (id == IDOK || id == IDCANCEL)) EndDialog(id);
}
