/*
 * Shows an Open or Save dialog that works on file names as raw bytes. Relist reads the folder with
 * opendir and readdir, hides dot names, and keeps only files that match the current filter's
 * patterns. Each item stores its bytes under NameRole and whether it is a folder under FolderRole,
 * and shows the bytes decoded as UTF-8. When a file is picked from the list, Picked stores its
 * bytes and the text shown for it, so TypedName can return the exact bytes while the field is left
 * unchanged. accept turns the name into a path, opens it if it is a folder, adds a suffix when
 * saving, applies the request's checks, and only then sets chosen_ and closes.
 */
#include "FileChooser.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QStandardItemModel>
#include <QStyle>
#include <QToolButton>

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// NameRole holds the name's raw bytes as a QByteArray, and FolderRole holds a bool.
enum { NameRole = Qt::UserRole + 1, FolderRole };

// A name as the user reads it: UTF-8, with a replacement mark for each byte that is not.
QString Shown(const std::string& bytes) {
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Told apart from a name shown alike: each byte that is not UTF-8 as \xHH. Empty for a name that is.
QString BytesSpelled(const std::string& bytes) {
  // If decoding and re-encoding gives back the same bytes, the name is valid UTF-8 and nothing
  // needs spelling out.
  if (QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).toUtf8().toStdString() == bytes) return {};
  QString out;
  size_t i = 0;
  while (i < bytes.size()) {
    // The length of the UTF-8 character that starts here; 0 when none does.
    size_t len = 0;
    // Tries lengths 1 to 4 and takes the shortest that decodes without a replacement mark and
    // gives back the same bytes. For the bytes "a", 0xE9, "b" it finds lengths 1, 0 and 1, so the
    // result is "a\xE9b".
    for (size_t n = 1; n <= 4 && i + n <= bytes.size() && !len; ++n) {
      const std::string one = bytes.substr(i, n);
      const QString decoded = QString::fromUtf8(one.data(), static_cast<qsizetype>(n));
      if (!decoded.contains(QChar::ReplacementCharacter) && decoded.toUtf8().toStdString() == one) len = n;
    }
    if (len) {
      out += QString::fromUtf8(bytes.data() + i, static_cast<qsizetype>(len));
      i += len;
    } else {
      // Each stray byte becomes two upper-case hex digits, padded with a zero when needed.
      out += QStringLiteral("\\x") +
             QString::number(static_cast<unsigned char>(bytes[i]), 16).toUpper().rightJustified(2, QLatin1Char('0'));
      ++i;
    }
  }
  return out;
}

std::string Bytes(const QString& s) {
  const QByteArray b = s.toUtf8();
  return std::string(b.constData(), static_cast<size_t>(b.size()));
}

std::string Join(const std::string& folder, const std::string& name) {
  // No slash is added after a folder that already ends in one, so Join("/", "x") gives "/x".
  return folder + (!folder.empty() && folder.back() == '/' ? "" : "/") + name;
}

std::string LastName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  // The parent of "/x" is "/", of "a/b" is "a", and of "x" is empty.
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool IsFolder(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& path) {
  struct stat st{};
  // lstat does not follow the link, so a link whose target is gone still counts as existing.
  return ::lstat(path.c_str(), &st) == 0;
}

std::string RealFolder(const std::string& path) {
  if (path.empty() || !IsFolder(path)) return {};
  // realpath resolves links and "..". The returned buffer is released by free through the
  // unique_ptr.
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
  return real ? std::string(real.get()) : std::string();
}

// "*.mid" gives "mid": the extension a name typed without one takes. None for "*" or "*.m?d".
std::string SuffixOf(const std::vector<std::string>& patterns) {
  if (patterns.empty()) return {};
  const std::string& p = patterns.front();
  if (p.size() < 3 || p.compare(0, 2, "*.") != 0) return {};
  const std::string rest = p.substr(2);
  // "*.tar.gz" gives "tar.gz", while "*.m?d" gives nothing because what follows the dot is still a
  // pattern.
  return rest.find_first_of("*?[") == std::string::npos ? rest : std::string();
}

}  // namespace

FileChooser::FileChooser(QWidget* parent, const TFileDialogRequest& request) : QDialog(parent), request_(request) {
  setWindowTitle(Shown(request.title));
  setSizeGripEnabled(true);
  resize(600, 420);

  folderLabel_ = new QLabel(this);
  folderLabel_->setTextFormat(Qt::PlainText);
  folderLabel_->setObjectName("lookInLabel");
  auto* up = new QToolButton(this);
  up->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
  up->setToolTip(tr("Parent Directory"));
  up->setAutoRaise(true);
  connect(up, &QToolButton::clicked, this, [this] { GoUp(); });

  model_ = new QStandardItemModel(this);
  list_ = new QListView(this);
  list_->setObjectName("listView");
  list_->setModel(model_);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setUniformItemSizes(true);
  list_->installEventFilter(this);
  connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { Picked(current); });
  connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) { Picked(index); });
  connect(list_, &QListView::doubleClicked, this, [this](const QModelIndex& index) { Activated(index); });

  name_ = new QLineEdit(this);
  name_->setObjectName("fileNameEdit");
  types_ = new QComboBox(this);
  types_->setObjectName("fileTypeCombo");
  for (const auto& [description, pattern] : request.filters) {
    types_->addItem(Shown(description));
    std::vector<std::string> patterns;
    size_t from = 0;
    // Splits on ";" and trims spaces: "*.mid; *.kar" gives "*.mid" and "*.kar". A filter whose
    // pattern is empty or only spaces gets no patterns, and PassesFilter then rejects every file
    // under it.
    while (from <= pattern.size()) {
      size_t end = pattern.find(';', from);
      if (end == std::string::npos) end = pattern.size();
      std::string p = pattern.substr(from, end - from);
      p.erase(0, p.find_first_not_of(' '));
      p.erase(p.find_last_not_of(' ') + 1);
      // "*.*" means every file, names without a dot too.
      if (!p.empty()) patterns.push_back(p == "*.*" ? "*" : p);
      from = end + 1;
    }
    patterns_.push_back(std::move(patterns));
  }
  // filterIndex is 1-based. An index out of range leaves the first filter selected.
  if (request.filterIndex >= 1 && request.filterIndex <= types_->count()) types_->setCurrentIndex(request.filterIndex - 1);
  // The signal is connected only after the initial index is set, so no listing is made before a
  // folder is chosen.
  connect(types_, &QComboBox::currentIndexChanged, this, [this] { Relist(); });

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* choose =
      buttons->addButton(request.save ? tr("&Save") : tr("&Open"), QDialogButtonBox::AcceptRole);
  choose->setDefault(true);
  buttons->addButton(QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &FileChooser::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &FileChooser::reject);

  auto* grid = new QGridLayout(this);
  auto* lookIn = new QLabel(tr("Look in:"), this);
  grid->addWidget(lookIn, 0, 0);
  auto* top = new QHBoxLayout;
  top->addWidget(folderLabel_, 1);
  top->addWidget(up);
  grid->addLayout(top, 0, 1);
  grid->addWidget(list_, 1, 0, 1, 2);
  auto* nameLabel = new QLabel(tr("File &name:"), this);
  nameLabel->setBuddy(name_);
  grid->addWidget(nameLabel, 2, 0);
  grid->addWidget(name_, 2, 1);
  auto* typeLabel = new QLabel(tr("Files of type:"), this);
  typeLabel->setBuddy(types_);
  grid->addWidget(typeLabel, 3, 0);
  grid->addWidget(types_, 3, 1);
  grid->addWidget(buttons, 4, 0, 1, 2);
  setTabOrder(list_, name_);
  setTabOrder(name_, types_);
  new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Up), this, [this] { GoUp(); });

  // The folder and name to start with: a path as the initial name starts in its own folder.
  std::string start = request.initialDir;
  std::string name = request.initialName;
  // An initial name of "/songs/a.mid", where /songs is a folder, starts in "/songs" with the name
  // "a.mid".
  if (name.find('/') != std::string::npos && IsFolder(FolderOf(name))) {
    start = FolderOf(name);
    name = LastName(name);
  }
  // A starting folder that is missing or not a folder falls back to the working directory, and to
  // "/" when that cannot be read.
  if (RealFolder(start).empty()) {
    std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
    start = cwd ? cwd.get() : "/";
  }
  SetFolder(start);
  if (!name.empty()) {
    // The list row is selected by matching bytes. The name field is filled even when no row
    // matches, for example for a hidden name.
    for (int r = 0; r < model_->rowCount(); ++r)
      if (model_->item(r)->data(NameRole).toByteArray().toStdString() == name)
        list_->setCurrentIndex(model_->index(r, 0));
    // The bytes are kept so that an unchanged field gives back this exact name, even one that is
    // not valid UTF-8.
    pickedName_ = name;
    pickedShown_ = Shown(name);
    name_->setText(pickedShown_);
  }
  name_->setFocus();
}

// Gives 0 when there are no filters, because the combo box index is then -1.
int FileChooser::FilterIndex() const { return types_->currentIndex() + 1; }

QString FileChooser::FilterShown() const { return types_->currentText(); }

void FileChooser::SetFolder(const std::string& folder) {
  const std::string real = RealFolder(folder);
  // A path that is not a folder, or cannot be resolved, leaves the current folder and listing as
  // they are.
  if (real.empty()) return;
  folder_ = real;
  folderLabel_->setText(Shown(folder_));
  Relist();
}

void FileChooser::GoUp() {
  // folder_ is already resolved, so its parent is a real folder; at "/" nothing happens.
  if (folder_ != "/") SetFolder(FolderOf(folder_));
}

bool FileChooser::PassesFilter(const std::string& name) const {
  const int i = types_->currentIndex();
  // With no filters, every name passes.
  if (i < 0 || static_cast<size_t>(i) >= patterns_.size()) return true;
  return std::any_of(patterns_[static_cast<size_t>(i)].begin(), patterns_[static_cast<size_t>(i)].end(),
                     [&name](const std::string& p) { return ::fnmatch(p.c_str(), name.c_str(), FNM_CASEFOLD) == 0; });
}

void FileChooser::Relist() {
  struct Entry {
    std::string name;
    QString shown;
    bool folder;
  };
  std::vector<Entry> entries;
  if (DIR* dir = ::opendir(folder_.c_str())) {
    while (const dirent* e = ::readdir(dir)) {
      const std::string name = e->d_name;
      if (name.empty() || name[0] == '.') continue;  // ".", ".." and hidden names
      // stat follows links, so a link to a folder is listed as a folder and is never filtered out.
      const bool folder = IsFolder(Join(folder_, name));
      if (!folder && !PassesFilter(name)) continue;
      entries.push_back({name, Shown(name), folder});
    }
    ::closedir(dir);
  }
  // Folders first, then by name as shown; names shown alike keep their bytes' order.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.folder != b.folder) return a.folder;
    const int c = a.shown.compare(b.shown, Qt::CaseInsensitive);
    // Names that compare equal ignoring case are ordered by their bytes, so the order does not
    // depend on what readdir returned first.
    return c != 0 ? c < 0 : a.name < b.name;
  });
  // Clearing the model also drops the current selection.
  model_->clear();
  const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
  const QIcon fileIcon = style()->standardIcon(QStyle::SP_FileIcon);
  for (const Entry& e : entries) {
    auto* item = new QStandardItem(e.folder ? folderIcon : fileIcon, e.shown);
    item->setData(QByteArray(e.name.data(), static_cast<qsizetype>(e.name.size())), NameRole);
    item->setData(e.folder, FolderRole);
    if (const QString spelled = BytesSpelled(e.name); !spelled.isEmpty()) item->setToolTip(spelled);
    model_->appendRow(item);
  }
}

void FileChooser::Picked(const QModelIndex& index) {
  // A single click or a move onto a folder leaves the name field alone; folders are opened by
  // Activated.
  if (!index.isValid() || index.data(FolderRole).toBool()) return;
  pickedName_ = index.data(NameRole).toByteArray().toStdString();
  pickedShown_ = index.data(Qt::DisplayRole).toString();
  name_->setText(pickedShown_);
}

void FileChooser::Activated(const QModelIndex& index) {
  if (!index.isValid()) return;
  if (index.data(FolderRole).toBool()) {
    SetFolder(Join(folder_, index.data(NameRole).toByteArray().toStdString()));
    return;
  }
  // Choosing by double-click or Return goes through accept, so the request's checks still apply.
  Picked(index);
  accept();
}

bool FileChooser::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // The keypad modifier is accepted as well, because the keypad's Enter carries it.
    if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
      // Return on a folder opens it, on a file chooses it; it never reaches the default button
      // as well.
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        if (list_->currentIndex().isValid()) Activated(list_->currentIndex());
        else accept();
        return true;
      }
      if (key->key() == Qt::Key_Backspace) {
        GoUp();
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

std::string FileChooser::TypedName() const {
  const QString text = name_->text();
  // When the field shows the picked name unchanged, the picked bytes are returned; after any edit,
  // the text in UTF-8 is returned, replacement marks included.
  return !pickedName_.empty() && text == pickedShown_ ? pickedName_ : Bytes(text);
}

void FileChooser::accept() {
  const std::string name = TypedName();
  // An empty name does nothing, and the dialog stays open.
  if (name.empty()) return;
  std::string path;
  if (name[0] == '/') {
    path = name;
  } else if (const char* home = std::getenv("HOME"); home && (name == "~" || name.compare(0, 2, "~/") == 0)) {
    path = home + name.substr(1);
  } else {
    path = Join(folder_, name);
  }
  // A folder typed or picked is opened, not chosen.
  if (IsFolder(path)) {
    SetFolder(path);
    name_->clear();
    return;
  }
  // shownPath is taken before any suffix is added. It is used only in the Open branch, where the
  // path does not change.
  const QString shownPath = Shown(path);
  if (request_.save) {
    // A name without an extension takes the chosen filter's.
    const int i = types_->currentIndex();
    const std::string suffix = i >= 0 ? SuffixOf(patterns_[static_cast<size_t>(i)]) : std::string();
    const std::string last = LastName(path);
    // When the filter is "*.mid", "song" becomes "song.mid", while "my.song" and ".x" are left as
    // they are because they already contain a dot.
    if (!suffix.empty() && last.rfind('.') == std::string::npos) path += "." + suffix;
    // The name with the suffix added may itself be a folder, and is then opened instead of chosen.
    if (IsFolder(path)) {
      SetFolder(path);
      name_->clear();
      return;
    }
    // The caller's check comes before the question about replacing the file.
    if (request_.check && !request_.check(path)) return;
    // No is the default button, so pressing Enter at the question does not replace the file.
    if ((request_.flags & OFN_OVERWRITEPROMPT) && Exists(path) &&
        QMessageBox::warning(this, windowTitle(),
                             tr("%1 already exists.\nDo you want to replace it?").arg(Shown(LastName(path))),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
      return;
  } else {
    if ((request_.flags & OFN_PATHMUSTEXIST) && !IsFolder(FolderOf(path))) {
      QMessageBox::warning(this, windowTitle(),
                           tr("%1\nDirectory not found.\nPlease verify the correct directory name was given.")
                               .arg(Shown(FolderOf(path))));
      return;
    }
    if ((request_.flags & OFN_FILEMUSTEXIST) && !Exists(path)) {
      QMessageBox::warning(this, windowTitle(),
                           tr("%1\nFile not found.\nPlease verify the correct file name was given.").arg(shownPath));
      return;
    }
  }
  // chosen_ is set only here, right before the dialog closes as accepted.
  chosen_ = path;
  QDialog::accept();
}
