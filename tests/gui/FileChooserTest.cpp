// The Open and Save dialogs list a folder by the names the file system holds and return the chosen
// file by its bytes: a name that is not valid UTF-8 is listed and chosen like any other. A name
// typed or picked is checked as the dialog's flags say before the dialog closes.
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>

#include "FileChooser.h"
#include "GuiSongs.h"

namespace {

using guisongs::TempDir;

const std::string kLatin1 = "caf\xE9.mid";  // a name from before UTF-8: not valid UTF-8
const QString kLatin1Shown = QString::fromUtf8("caf\xEF\xBF\xBD.mid");

TFileDialogRequest Request(bool save, const std::string& folder, const std::string& initialName = {}) {
  TFileDialogRequest r{save,
                       save ? "Save File" : "Open File",
                       folder,
                       {{"Corvel Files (*.cv)", "*.cv"}, {"Midi Files (*.mid)", "*.mid;*.midi;*.kar"},
                        {"All Files (*.*)", "*.*"}},
                       2,
                       initialName,
                       save ? OFN_OVERWRITEPROMPT | OFN_SHOWHELP
                            : OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY};
  return r;
}

std::vector<QString> Listed(FileChooser& dlg) {
  auto* list = dlg.findChild<QListView*>("listView");
  std::vector<QString> out;
  for (int r = 0; list && r < list->model()->rowCount(); ++r)
    out.push_back(list->model()->index(r, 0).data().toString());
  return out;
}

// Runs the dialog's accept as its button does; a box it shows is answered with answer, and its text
// kept in *asked.
void AcceptAnswering(FileChooser& dlg, QMessageBox::StandardButton answer, QString* asked) {
  QTimer::singleShot(0, &dlg, [answer, asked] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    *asked = box->text();
    if (QAbstractButton* b = box->button(answer)) b->click();
    else box->reject();
  });
  dlg.accept();
  QCoreApplication::processEvents();  // no box: the answer goes unused
}

class Folder {
public:
  Folder() {
    std::ofstream(dir.Path(kLatin1)) << "MThd";
    std::ofstream(dir.Path("caf\xC3\xA9.mid")) << "MThd";  // the same name in UTF-8
    std::ofstream(dir.Path("notes.txt")) << "text";
    std::filesystem::create_directory(dir.Path("sub"));
  }
  std::string Path(const std::string& name) const { return dir.Path(name); }
  std::string Dir() const { return dir.Dir().string(); }
  TempDir dir;
};

}  // namespace

TEST(FileChooser, ListsNamesThatAreNotUtf8AndReturnsTheirBytes) {
  Folder f;
  FileChooser dlg(nullptr, Request(false, f.Dir()));
  // Folders first; the Midi filter leaves notes.txt out.
  EXPECT_EQ(Listed(dlg), (std::vector<QString>{"sub", QString::fromUtf8("caf\xC3\xA9.mid"), kLatin1Shown}));

  auto* list = dlg.findChild<QListView*>("listView");
  auto* name = dlg.findChild<QLineEdit*>("fileNameEdit");
  ASSERT_TRUE(list && name);
  // Its bytes are told apart from a name shown alike.
  EXPECT_EQ(list->model()->index(2, 0).data(Qt::ToolTipRole).toString(), "caf\\xE9.mid");
  EXPECT_FALSE(list->model()->index(1, 0).data(Qt::ToolTipRole).isValid());
  list->setCurrentIndex(list->model()->index(2, 0));
  EXPECT_EQ(name->text(), kLatin1Shown);
  dlg.accept();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(dlg.ChosenPath(), f.Path(kLatin1));

  // All Files lists notes.txt too.
  FileChooser all(nullptr, Request(false, f.Dir()));
  all.findChild<QComboBox*>("fileTypeCombo")->setCurrentIndex(2);
  EXPECT_EQ(Listed(all).size(), 4u);
  EXPECT_EQ(all.FilterIndex(), 3);
}

// The open song's path given as the initial name keeps its bytes when the name is taken as it is.
TEST(FileChooser, AnInitialNameThatIsNotUtf8KeepsItsBytes) {
  Folder f;
  FileChooser dlg(nullptr, Request(false, "/nowhere", f.Path(kLatin1)));
  EXPECT_EQ(dlg.Folder(), std::filesystem::canonical(f.Dir()).string());
  EXPECT_EQ(dlg.findChild<QLineEdit*>("fileNameEdit")->text(), kLatin1Shown);
  dlg.accept();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(dlg.ChosenPath(), std::filesystem::canonical(f.Dir()).string() + "/" + kLatin1);
}

TEST(FileChooser, TypedNamesAreCheckedAsTheFlagsSay) {
  struct Case {
    const char* name;
    bool save;
    std::string typed;
    QMessageBox::StandardButton answer;  // to a box the dialog shows
    std::string chosen;                  // empty: the dialog stays open
    const char* asked;                   // the start of the box's text; empty: no box
  };
  Folder f;
  const std::string dir = std::filesystem::canonical(f.Dir()).string();
  const Case cases[] = {
      {"open: a listed name", false, "caf\xC3\xA9.mid", QMessageBox::Ok, dir + "/caf\xC3\xA9.mid", ""},
      {"open: a missing file", false, "missing.mid", QMessageBox::Ok, "", "/"},
      {"open: a missing folder", false, "none/a.mid", QMessageBox::Ok, "", "/"},
      {"open: a folder is opened", false, "sub", QMessageBox::Ok, "", ""},
      {"save: a bare name takes .mid", true, "new", QMessageBox::Ok, dir + "/new.mid", ""},
      {"save: a name's own extension stays", true, "new.txt", QMessageBox::Ok, dir + "/new.txt", ""},
      {"save: replacing, No", true, "notes.txt", QMessageBox::No, "", "notes.txt already exists."},
      {"save: replacing, Yes", true, "notes.txt", QMessageBox::Yes, dir + "/notes.txt", "notes.txt already exists."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileChooser dlg(nullptr, Request(c.save, f.Dir()));
    dlg.findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(c.typed));
    QString asked;
    AcceptAnswering(dlg, c.answer, &asked);
    EXPECT_EQ(dlg.ChosenPath(), c.chosen);
    EXPECT_EQ(dlg.result(), c.chosen.empty() ? QDialog::Rejected : QDialog::Accepted);
    if (*c.asked) {
      EXPECT_TRUE(asked.startsWith(c.asked)) << asked.toStdString();
    } else {
      EXPECT_TRUE(asked.isEmpty()) << asked.toStdString();
    }
    if (c.typed == "sub") {
      EXPECT_EQ(dlg.Folder(), dir + "/sub");
    }
  }
}

// The caller's check sees the path's bytes, and comes before the question about replacing the file.
TEST(FileChooser, TheSaveCheckComesFirstAndSeesTheBytes) {
  Folder f;
  TFileDialogRequest r = Request(true, f.Dir());
  std::vector<std::string> checked;
  bool allow = false;
  r.check = [&](const std::string& path) {
    checked.push_back(path);
    return allow;
  };
  FileChooser dlg(nullptr, r);
  auto* list = dlg.findChild<QListView*>("listView");
  list->setCurrentIndex(list->model()->index(2, 0));  // kLatin1
  QString asked;
  AcceptAnswering(dlg, QMessageBox::Yes, &asked);
  const std::string path = std::filesystem::canonical(f.Dir()).string() + "/" + kLatin1;
  EXPECT_EQ(checked, std::vector<std::string>{path});
  EXPECT_TRUE(asked.isEmpty());
  EXPECT_EQ(dlg.result(), QDialog::Rejected);

  allow = true;
  AcceptAnswering(dlg, QMessageBox::Yes, &asked);
  EXPECT_EQ(asked, kLatin1Shown + " already exists.\nDo you want to replace it?");
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(dlg.ChosenPath(), path);
}
