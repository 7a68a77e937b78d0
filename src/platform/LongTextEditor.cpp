#include "LongTextEditor.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QAbstractTextDocumentLayout>
#include <QMimeData>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextObjectInterface>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

#include "Marks.h"

namespace {

// A text document makes a line break of a carriage return, a paragraph separator and the two
// characters it marks frames with; only a line feed is the line break it shows. In the editor each of
// the others is an object in the document (the object replacement character) whose object type
// tells the character, drawn as a mark: text typed or pasted beside it never takes its object type,
// so a character of the user's, even one that looks like the mark, stays what it is.
constexpr char16_t kBreakCharacters[] = {u'\r', 0x2029, 0xFDD0, 0xFDD1};
constexpr int kBreakObject = QTextFormat::UserObject;  // plus the character

bool IsBreakCharacter(char16_t c) {
  return std::find(std::begin(kBreakCharacters), std::end(kBreakCharacters), c) != std::end(kBreakCharacters);
}

// The character an object of the document stands for, or 0 for one that is not a mark.
char16_t BreakCharacterOf(const QTextFormat& format) {
  const int c = format.objectType() - kBreakObject;
  return c > 0 && c <= 0xFFFF && IsBreakCharacter(static_cast<char16_t>(c)) ? static_cast<char16_t>(c) : 0;
}

class BreakMark : public QObject, public QTextObjectInterface {
  Q_OBJECT
  Q_INTERFACES(QTextObjectInterface)

public:
  using QObject::QObject;
  // As tall as the text's ascent: the mark stands on the line's baseline and makes it no taller.
  QSizeF intrinsicSize(QTextDocument* doc, int, const QTextFormat& format) override {
    const QFontMetricsF metrics(doc->defaultFont());
    return {metrics.horizontalAdvance(Glyph(format)), metrics.ascent()};
  }
  void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int, const QTextFormat& format) override {
    const QFontMetricsF metrics(doc->defaultFont());
    painter->save();
    // The colours of the marks in a string's edit.
    painter->fillRect(QRectF(rect.left(), rect.top(), rect.width(), metrics.height()), QColor(kMarkTint));
    painter->setPen(QColor(kMarkInk));
    painter->setFont(doc->defaultFont());
    painter->drawText(QPointF(rect.left(), rect.bottom()), Glyph(format));
    painter->restore();
  }

private:
  // A carriage return's mark as in a string's edit; the others, which have none, by their code.
  static QString Glyph(const QTextFormat& format) {
    const char16_t c = BreakCharacterOf(format);
    if (c == u'\r') return QString(QChar(MarkOf(c)));
    return QStringLiteral("U+%1").arg(static_cast<unsigned>(c), 4, 16, QChar(u'0')).toUpper();
  }
};

// Inserts real characters at the cursor, in place of its selection: each break but a line feed as
// its mark.
void InsertReal(QTextCursor& cursor, const QString& text) {
  cursor.beginEditBlock();
  cursor.removeSelectedText();
  const QTextCharFormat plain;
  qsizetype from = 0;
  for (qsizetype i = 0; i <= text.size(); ++i) {
    if (i < text.size() && !IsBreakCharacter(text[i].unicode())) continue;
    if (i > from) cursor.insertText(text.mid(from, i - from), plain);
    if (i < text.size()) {
      QTextCharFormat mark;
      mark.setObjectType(kBreakObject + text[i].unicode());
      cursor.insertText(QString(QChar::ObjectReplacementCharacter), mark);
    }
    from = i + 1;
  }
  cursor.endEditBlock();
}

// The edit of one part: what leaves it or comes into it, through the clipboard, the selection or a
// drag, is real characters.
class PLongEdit : public QPlainTextEdit {
public:
  explicit PLongEdit(QWidget* parent) : QPlainTextEdit(parent), marks_(new BreakMark(this)) {}
  void Load(const QString& text) {
    setPlainText(QString());
    QTextDocument* doc = document();
    for (char16_t c : kBreakCharacters) doc->documentLayout()->registerHandler(kBreakObject + c, marks_);
    doc->setUndoRedoEnabled(false);  // what the part was is not a step the user can undo
    QTextCursor cursor(doc);
    InsertReal(cursor, text);
    doc->setUndoRedoEnabled(true);
    moveCursor(QTextCursor::Start);
  }

protected:
  QMimeData* createMimeDataFromSelection() const override {
    const QTextCursor cursor = textCursor();
    auto* mime = new QMimeData;
    mime->setText(RealText(document(), cursor.selectionStart(), cursor.selectionEnd()));
    return mime;
  }
  bool canInsertFromMimeData(const QMimeData* source) const override { return source->hasText(); }
  void insertFromMimeData(const QMimeData* source) override {
    if (!source->hasText()) return;
    QTextCursor cursor = textCursor();
    InsertReal(cursor, source->text());
    setTextCursor(cursor);
    ensureCursorVisible();
  }

private:
  BreakMark* marks_;
};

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
  edit_ = new PLongEdit(this);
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

QString RealText(const QTextDocument* document, int from, int to) {
  QString real;
  for (QTextBlock b = document->findBlock(from); b.isValid() && b.position() < to; b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      const int start = std::max(from, f.position()), end = std::min(to, f.position() + f.length());
      if (start >= end) continue;
      QString text = f.text().mid(start - f.position(), end - start);
      if (const char16_t c = BreakCharacterOf(f.charFormat())) text.replace(QChar::ObjectReplacementCharacter, QChar(c));
      real += text;
    }
    const int separator = b.position() + b.length() - 1;
    if (b.next().isValid() && separator >= from && separator < to) real += u'\n';
  }
  return real;
}

QString PLongTextEditor::Read() const {
  // The fragments' own text keeps non-breaking spaces, which a plain text of the document would not.
  return RealText(edit_->document(), 0, edit_->document()->characterCount() - 1);
}

void PLongTextEditor::ShowPart(int part) {
  if (part < 0 || part >= PartCount() || part == current_) return;
  if (current_ >= 0 && edit_->document()->isModified()) {
    parts_[static_cast<size_t>(current_)] = Read();
  }
  current_ = part;
  static_cast<PLongEdit*>(edit_)->Load(parts_[static_cast<size_t>(part)]);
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

#include "LongTextEditor.moc"
