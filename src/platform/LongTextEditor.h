// The editor of a text too long for a one-line edit (a lyric event of megabytes): a window with the
// text in parts of a few thousand characters, one part shown at a time, so that every key costs what
// it costs in a short text. The text comes back exactly as it went in, but for what the user changed:
// carriage returns, non-breaking spaces and paragraph separators included. A carriage return shows as
// its mark, an object of the editor's own that no typed or pasted character can be taken for, and it
// leaves the editor (copied, cut, dragged or selected) as the carriage return it stands for.
#pragma once
#include <QDialog>
#include <QString>
#include <string>
#include <vector>

#include "Modal.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTextDocument;

// The real characters of a document's positions [from, to): each mark as the character it stands
// for (a carriage return's, a paragraph separator's), each break between blocks as a line feed.
QString RealText(const QTextDocument* document, int from, int to);

class PLongTextEditor : public QDialog {
public:
  // Characters (UTF-16 units) of one part at most.
  static constexpr int kPartUnits = 16384;

  PLongTextEditor(QWidget* parent, const QString& caption, const QString& text);
  int PartCount() const { return static_cast<int>(parts_.size()); }
  int CurrentPart() const { return current_; }
  void ShowPart(int part);  // keeps what the user did to the part shown
  QPlainTextEdit* Editor() const { return edit_; }
  QString Text();           // the whole text as the user has left it

private:
  QString Read() const;            // the part shown, as the user has left it
  std::vector<QString> parts_;     // as they were given, or as the user left them
  int current_ = -1;
  QPlainTextEdit* edit_;
  QLabel* where_;
  QPushButton* previous_;
  QPushButton* next_;
};

// Runs the editor as the program's modal window; true with the text in *text when the user chose OK.
bool RunLongTextEditor(QWidget* parent, const TTextEditRequest& request, std::string* text);
