// The editor of a text too long for a one-line edit (a lyric event of megabytes): a window with the
// text in parts of a few thousand characters, one part shown at a time, so that every key costs what
// it costs in a short text. The text comes back exactly as it went in, but for what the user changed:
// carriage returns, non-breaking spaces and paragraph separators included.
#pragma once
#include <QDialog>
#include <QString>
#include <string>
#include <vector>

#include "Modal.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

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
  QString Shown(int part) const;   // a part as the editor shows it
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
