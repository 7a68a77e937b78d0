#include "LongTextEditor.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// A text document makes a line break of a carriage return: in the editor it shows as the symbol for
// one, and becomes a carriage return again when the part is read back.
constexpr char16_t kCarriageReturnSymbol = 0x240D;

// Parts end after a space or a line break near their end where there is one, and never between the
// two halves of a character beyond U+FFFF.
std::vector<QString> Split(const QString& text) {
  std::vector<QString> parts;
  qsizetype at = 0;
  while (at < text.size() || parts.empty()) {
    qsizetype end = std::min(text.size(), at + PLongTextEditor::kPartUnits);
    if (end < text.size()) {
      for (qsizetype k = end; k > end - 512 && k > at + 1; --k)
        if (text[k - 1] == u' ' || text[k - 1] == u'\n') {
          end = k;
          break;
        }
      if (text[end - 1].isHighSurrogate()) --end;
    }
    parts.push_back(text.mid(at, end - at));
    at = end;
  }
  return parts;
}

}  // namespace

PLongTextEditor::PLongTextEditor(QWidget* parent, const QString& caption, const QString& text)
    : QDialog(parent), parts_(Split(text)) {
  setWindowTitle(caption);
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  previous_ = new QPushButton(tr("&Previous part"), this);
  next_ = new QPushButton(tr("&Next part"), this);
  where_ = new QLabel(this);
  bar->addWidget(previous_);
  bar->addWidget(next_);
  bar->addWidget(where_, 1);
  layout->addLayout(bar);
  edit_ = new QPlainTextEdit(this);
  edit_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  layout->addWidget(edit_, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(previous_, &QPushButton::clicked, this, [this] { ShowPart(current_ - 1); });
  connect(next_, &QPushButton::clicked, this, [this] { ShowPart(current_ + 1); });
  // The text's own parts have no place to go in a text of one part.
  previous_->setVisible(PartCount() > 1);
  next_->setVisible(PartCount() > 1);
  where_->setVisible(PartCount() > 1);
  resize(720, 480);
  ShowPart(0);
}

QString PLongTextEditor::Shown(int part) const {
  QString s = parts_[static_cast<size_t>(part)];
  s.replace(u'\r', QChar(kCarriageReturnSymbol));
  return s;
}

QString PLongTextEditor::Read() const {
  // The raw text keeps non-breaking spaces; blocks are parted by paragraph separators.
  QString s = edit_->document()->toRawText();
  s.replace(QChar::ParagraphSeparator, u'\n');
  s.replace(QChar(kCarriageReturnSymbol), u'\r');
  return s;
}

void PLongTextEditor::ShowPart(int part) {
  if (part < 0 || part >= PartCount() || part == current_) return;
  if (current_ >= 0 && edit_->document()->isModified()) {
    parts_[static_cast<size_t>(current_)] = Read();
  }
  current_ = part;
  edit_->setPlainText(Shown(part));
  edit_->document()->setModified(false);
  edit_->setFocus();
  previous_->setEnabled(part > 0);
  next_->setEnabled(part + 1 < PartCount());
  where_->setText(tr("Part %1 of %2").arg(part + 1).arg(PartCount()));
}

QString PLongTextEditor::Text() {
  if (current_ >= 0 && edit_->document()->isModified()) {
    parts_[static_cast<size_t>(current_)] = Read();
    edit_->document()->setModified(false);
  }
  QString all;
  for (const QString& p : parts_) all += p;
  return all;
}

bool RunLongTextEditor(QWidget* parent, const TTextEditRequest& request, std::string* text) {
  PLongTextEditor editor(parent, QString::fromStdString(request.caption), QString::fromStdString(request.text));
  if (editor.exec() != QDialog::Accepted) return false;
  const QByteArray bytes = editor.Text().toUtf8();
  text->assign(bytes.constData(), static_cast<size_t>(bytes.size()));
  return true;
}
