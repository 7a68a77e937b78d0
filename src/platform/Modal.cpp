#include "Modal.h"

#include <QApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QShortcut>
#include <QScreen>
#include <QSpacerItem>
#include <QMessageBox>
#include <QPointer>
#include <QTextBrowser>

#include "Dialog.h"
#include "FileChooser.h"
#include "InstallPaths.h"
#include "LongTextEditor.h"
#include "Window.h"

namespace {

QString FromUtf8(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QWidget* OwnerWidget(TWindow* owner) {
  return owner && owner->Widget() ? owner->Widget()->window() : QApplication::activeWindow();
}

// A box is shown over a window that is wholly drawn: what the command has just put into it (a song's
// rows and track buttons, the place a dialog covered) is laid out and painted before the box's own
// loop starts, so the box never stands over a half-made window.
void DrawOwnerFirst(QWidget* owner) {
  if (!owner || !owner->isVisible()) return;
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  owner->repaint();
}

// The program's own responder: Qt's dialogs.
class QtResponder : public TModalResponder {
public:
  int MessageBox(const TMessageBoxRequest& r) override {
    QMessageBox box(OwnerWidget(r.owner));
    box.setTextFormat(Qt::PlainText);
    box.setText(FromUtf8(r.text));
    box.setWindowTitle(FromUtf8(r.caption));
    if (!r.detail.empty()) {
      box.setInformativeText(FromUtf8(r.detail));
      // A file's name is shown as it is, never read as markup, and in a smaller face than the
      // message it explains.
      if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
        label->setTextFormat(Qt::PlainText);
        QFont small = label->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        label->setFont(small);
      }
    }

    switch (r.type & MB_ICONMASK) {
      case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
      case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
      case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
      case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
      default: box.setIcon(QMessageBox::NoIcon); break;
    }
    switch (r.type & MB_BUTTONMASK) {
      case MB_YESNOCANCEL:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
      case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
      case MB_OKCANCEL: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
      default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    // The box is at least as wide as its caption needs beside the title bar's icon and buttons,
    // in a bold face as title bars use: the caption is never cut.
    QFont title = box.font();
    title.setBold(true);
    const int captionWidth = QFontMetrics(title).horizontalAdvance(box.windowTitle()) + 160;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
      grid->addItem(new QSpacerItem(captionWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0,
                    1, grid->columnCount());
    DrawOwnerFirst(OwnerWidget(r.owner));
    switch (box.exec()) {
      case QMessageBox::Yes: return IDYES;
      case QMessageBox::No: return IDNO;
      case QMessageBox::Cancel: return IDCANCEL;
      default: return (r.type & MB_BUTTONMASK) == MB_YESNO ? IDNO : IDOK;
    }
  }

  TFileDialogResult FileDialog(const TFileDialogRequest& r) override {
    FileChooser dlg(QApplication::activeWindow(), r);
    TFileDialogResult result;
    if (dlg.exec() != QDialog::Accepted) return result;
    result.ok = true;
    result.path = dlg.ChosenPath();
    result.filterIndex = dlg.FilterIndex();
    return result;
  }

  int ExecuteDialog(TDialog& dialog) override { return dialog.RunModal(); }
  bool EditText(const TTextEditRequest& r, std::string* text) override {
    return RunLongTextEditor(OwnerWidget(r.owner), r, text);
  }

  void Help(TWindow* owner, const std::string& file, unsigned command, unsigned long) override {
    if (command == HELP_QUIT) {
      if (help_) help_->close();
      return;
    }
    // A help file "name.hlp" is shown from the document "name.html", installed or built in.
    QString base = FromUtf8(file);
    base = base.left(base.lastIndexOf('.') < 0 ? base.size() : base.lastIndexOf('.'));
    bool fresh = !help_;
    if (!help_) {
      help_ = new QTextBrowser(nullptr);
      help_->setAttribute(Qt::WA_DeleteOnClose);
      help_->setOpenExternalLinks(false);
      // It closes as other windows of the desktop do, and shows whose help it is.
      for (const QKeySequence& key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)})
        QObject::connect(new QShortcut(key, help_), &QShortcut::activated, help_, &QWidget::close);
      QWidget* program = OwnerWidget(owner);
      help_->setWindowIcon(program ? program->windowIcon() : QApplication::windowIcon());
    }
    help_->setSource(QUrl(FromUtf8(HelpDocumentUrl(file))));
    help_->setWindowTitle(help_->documentTitle().isEmpty() ? base : help_->documentTitle());
    if (fresh) PlaceHelp(OwnerWidget(owner));
    help_->show();
    help_->raise();
  }

private:
  // Wholly on the screen that shows the program: beside it when there is room, else over it.
  void PlaceHelp(QWidget* beside) {
    QScreen* screen = beside ? beside->screen() : QGuiApplication::primaryScreen();
    QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // Room for the window manager's frame, as the program's own window has it.
    QMargins frame(8, 32, 8, 8);
    if (beside && beside->isVisible()) {
      QRect outer = beside->frameGeometry(), inner = beside->geometry();
      frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                       outer.bottom() - inner.bottom());
    }
    area = area.marginsRemoved(frame);
    QSize size(std::min(640, area.width()), std::min(560, area.height()));
    QPoint at = area.topLeft();
    if (beside) {
      QRect b = beside->frameGeometry();
      at = b.right() + 1 + frame.left() + size.width() <= area.right() + 1
               ? QPoint(b.right() + 1 + frame.left(), b.top() + frame.top())
               : QPoint(area.right() + 1 - size.width(), b.top() + frame.top());
    }
    at.setX(std::clamp(at.x(), area.left(), area.right() + 1 - size.width()));
    at.setY(std::clamp(at.y(), area.top(), area.bottom() + 1 - size.height()));
    help_->setGeometry(QRect(at, size));
  }

  QPointer<QTextBrowser> help_;
};

TModalResponder* g_responder = nullptr;

}  // namespace

void SetModalResponder(TModalResponder* responder) { g_responder = responder; }

TModalResponder& QtModalResponder() {
  static QtResponder qt;
  return qt;
}

TModalResponder& ModalResponder() { return g_responder ? *g_responder : QtModalResponder(); }

void GiveFocusBack(TWindow* focus) {

  if (!TWindow::IsAlive(focus) || !focus->IsCreated()) return;
  // The window system reactivates the owner of a closed box in its own time; until then no
  // widget of the program has the focus.
  QWidget* top = focus->Widget()->window();
  if (QApplication::activeWindow() != top) {
    top->activateWindow();
    QApplication::setActiveWindow(top);
  }
  focus->SetFocus();
}

int ShowMessageBox(TWindow* owner, const std::string& text, const std::string& caption, unsigned type,
                   const std::string& detail) {
  TWindow* focus = TWindow::GetFocus();
  int r = ModalResponder().MessageBox({owner, text, caption, type, detail});
  GiveFocusBack(focus);
  return r;
}

TFileDialogResult RunFileDialog(const TFileDialogRequest& request) {
  TWindow* focus = TWindow::GetFocus();
  TFileDialogResult r = ModalResponder().FileDialog(request);
  GiveFocusBack(focus);
  return r;
}

bool TModalResponder::EditText(const TTextEditRequest&, std::string*) { return false; }

bool RunTextEditor(const TTextEditRequest& request, std::string* text) {
  TWindow* focus = TWindow::GetFocus();
  const bool ok = ModalResponder().EditText(request, text);
  GiveFocusBack(focus);
  return ok;
}

void WinHelp(TWindow* owner, const std::string& file, unsigned command, unsigned long data) {
  ModalResponder().Help(owner, file, command, data);
}
