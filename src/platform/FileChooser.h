// The Open and Save dialogs. A folder is listed from the names the file system holds, as bytes, so a
// name that is not valid UTF-8 is listed (shown with replacement marks) and chosen by its own bytes:
// Qt's file dialog leaves such names out and could not return them. Paths given and returned are
// bytes. Run it with exec(); when it was accepted, ChosenPath() is the file.
#pragma once
#include <QDialog>
#include <string>
#include <vector>

#include "Modal.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QModelIndex;
class QStandardItemModel;

class FileChooser : public QDialog {
  Q_OBJECT

public:
  FileChooser(QWidget* parent, const TFileDialogRequest& request);

  // The file chosen, as bytes; empty until the dialog is accepted.
  const std::string& ChosenPath() const { return chosen_; }
  int FilterIndex() const;  // 1-based
  QString FilterShown() const;
  // The folder listed, as bytes.
  const std::string& Folder() const { return folder_; }
  void SetFolder(const std::string& folder);

  // The Open or Save button, and Return in the name field: the name is checked as the request's
  // flags say, and the dialog closes only on a file that may be chosen.
  void accept() override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void Relist();
  void Picked(const QModelIndex& index);
  void Activated(const QModelIndex& index);
  void GoUp();
  bool Listed(const std::string& name) const;
  bool PassesFilter(const std::string& name) const;
  // The bytes of the name in the name field: those of the file picked from the list when the field
  // still shows it, else the field's text in UTF-8.
  std::string TypedName() const;

  TFileDialogRequest request_;
  std::vector<std::vector<std::string>> patterns_;  // per filter; "*" for every name
  std::string folder_;
  std::string pickedName_;  // bytes of the name last put into the name field from the list
  QString pickedShown_;     // and how the field showed it
  std::string chosen_;
  QLabel* folderLabel_ = nullptr;
  QListView* list_ = nullptr;
  QStandardItemModel* model_ = nullptr;
  QLineEdit* name_ = nullptr;
  QComboBox* types_ = nullptr;
};
