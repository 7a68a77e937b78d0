#include "Modal.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTextBrowser>

#include "Dialog.h"
#include "InstallPaths.h"
#include "Window.h"

namespace {

QString FromUtf8(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QWidget* OwnerWidget(TWindow* owner) {
  return owner && owner->Widget() ? owner->Widget()->window() : QApplication::activeWindow();
}

// The program's own responder: Qt's dialogs.
class QtResponder : public TModalResponder {
public:
  int MessageBox(const TMessageBoxRequest& r) override {
    QMessageBox box(OwnerWidget(r.owner));
    box.setTextFormat(Qt::PlainText);
    box.setText(FromUtf8(r.text));
    box.setWindowTitle(FromUtf8(r.caption));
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
    switch (box.exec()) {
      case QMessageBox::Yes: return IDYES;
      case QMessageBox::No: return IDNO;
      case QMessageBox::Cancel: return IDCANCEL;
      default: return (r.type & MB_BUTTONMASK) == MB_YESNO ? IDNO : IDOK;
    }
  }

  TFileDialogResult FileDialog(const TFileDialogRequest& r) override {
    QFileDialog dlg(QApplication::activeWindow(), FromUtf8(r.title), FromUtf8(r.initialDir));
    QStringList filters;
    for (auto& [desc, pattern] : r.filters) {
      // "*.*" would hide names without a dot here.
      filters << (pattern == "*.*" ? FromUtf8(desc).replace("*.*", "*") : FromUtf8(desc));
    }
    dlg.setNameFilters(filters);
    if (r.filterIndex >= 1 && r.filterIndex <= filters.size()) dlg.selectNameFilter(filters[r.filterIndex - 1]);
    dlg.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(r.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (r.save && !(r.flags & OFN_OVERWRITEPROMPT)) dlg.setOption(QFileDialog::DontConfirmOverwrite);
    if (!r.initialName.empty()) dlg.selectFile(FromUtf8(r.initialName));
    TFileDialogResult result;
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return result;
    QByteArray path = dlg.selectedFiles().first().toUtf8();
    result.ok = true;
    result.path.assign(path.constData(), static_cast<size_t>(path.size()));
    result.filterIndex = static_cast<int>(filters.indexOf(dlg.selectedNameFilter())) + 1;
    if (result.filterIndex < 1) result.filterIndex = r.filterIndex;
    return result;
  }

  int ExecuteDialog(TDialog& dialog) override { return dialog.RunModal(); }

  void Help(TWindow* owner, const std::string& file, unsigned command, unsigned long) override {
    if (command == HELP_QUIT) {
      if (help_) help_->close();
      return;
    }
    // A help file "name.hlp" is shown from the document "name.html", installed or built in.
    QString base = FromUtf8(file);
    base = base.left(base.lastIndexOf('.') < 0 ? base.size() : base.lastIndexOf('.'));
    if (!help_) {
      help_ = new QTextBrowser(nullptr);
      help_->setAttribute(Qt::WA_DeleteOnClose);
      help_->setOpenExternalLinks(false);
      help_->resize(640, 560);
    }
    help_->setSource(QUrl(FromUtf8(HelpDocumentUrl(file))));
    help_->setWindowTitle(help_->documentTitle().isEmpty() ? base : help_->documentTitle());
    if (QWidget* w = OwnerWidget(owner)) help_->move(w->geometry().topRight() + QPoint(16, 0));
    help_->show();
    help_->raise();
  }

private:
  QPointer<QTextBrowser> help_;
};

TModalResponder* g_responder = nullptr;

}  // namespace

void SetModalResponder(TModalResponder* responder) { g_responder = responder; }

TModalResponder& ModalResponder() {
  static QtResponder qt;
  return g_responder ? *g_responder : qt;
}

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

int ShowMessageBox(TWindow* owner, const std::string& text, const std::string& caption, unsigned type) {
  TWindow* focus = TWindow::GetFocus();
  int r = ModalResponder().MessageBox({owner, text, caption, type});
  GiveFocusBack(focus);
  return r;
}

TFileDialogResult RunFileDialog(const TFileDialogRequest& request) {
  TWindow* focus = TWindow::GetFocus();
  TFileDialogResult r = ModalResponder().FileDialog(request);
  GiveFocusBack(focus);
  return r;
}

void WinHelp(TWindow* owner, const std::string& file, unsigned command, unsigned long data) {
  ModalResponder().Help(owner, file, command, data);
}
