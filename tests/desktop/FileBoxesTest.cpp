// Saving, the About box and the boxes of a load on a real desktop: the file dialogs, Qt's boxes, the
// window manager's frames, and what the screen shows behind a box.
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <sys/stat.h>
#include <fstream>
#include <set>

#include "DesktopHarness.h"
#include "FileChooser.h"
#include "MidiBytes.h"

using namespace guisongs;

namespace {

std::string Song(const TempDir& dir, const std::string& name, const std::string& lyric) {
  return dir.Write(name, SongBuilder()
                             .header(1, 2, 480)
                             .track(Track().text(0, 3, "Title").text(1920, 5, lyric).endOfTrack())
                             .track(Track().text(0, 6, "Verse").endOfTrack()));
}

// The lyrics of a file as it lies on disk.
std::vector<std::string> Lyrics(const std::string& path) {
  std::vector<std::string> out;
  for (const midibytes::LoggedEvent& e : midibytes::readEventLogFile(path).events)
    if (e.status == 0xFF && e.metaType == 5) out.emplace_back(e.data.begin(), e.data.end());
  return out;
}

// Clicks the button of a real box whose text is shown.
void Answer(QWidget* box, QMessageBox::StandardButton button) {
  auto* mb = qobject_cast<QMessageBox*>(box);
  ASSERT_NE(mb, nullptr);
  mb->button(button)->click();
}

// The colours the screen shows in a rectangle of a widget.
size_t ColoursOnScreen(QWidget* w, const QRect& r) {
  const QPoint at = w->mapToGlobal(r.topLeft());
  const QImage shot =
      QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), r.width(), r.height()).toImage();
  std::set<QRgb> colours;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) colours.insert(shot.pixel(x, y));
  return colours.size();
}

}  // namespace

// A bare name typed into the Save dialog lands beside the open song, even after songs of another
// folder; the new file is the song's file from then on, and Ctrl+S writes it.
TEST(DesktopFiles, SaveAsThenCtrlSWritesTheNewFileBesideTheSong) {
  TempDir dir;
  std::filesystem::create_directories(dir.Path("first"));
  std::filesystem::create_directories(dir.Path("second"));
  const std::string first = Song(dir, "first/a.mid", "one");
  const std::string second = Song(dir, "second/b.mid", "two");
  Desktop p;
  p.OpenSong(first);
  p.OpenSong(second);

  p.modal.OnNext([&](QWidget* w) {
    auto* dlg = qobject_cast<FileChooser*>(w);
    ASSERT_NE(dlg, nullptr);
    auto* name = dlg->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setFocus();
    QTest::keyClicks(name, "copy");
    QTest::keyClick(name, Qt::Key_Return);
  });
  p.Focus(p.win());
  p.Press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  const std::string copy = dir.Path("second/copy.mid");
  ASSERT_TRUE(std::filesystem::exists(copy));
  EXPECT_EQ(p.doc().fileName, copy);
  EXPECT_EQ(p.frame()->GetWindowText(), p.win()->CaptionFor(copy));

  p.ClickOn(p.edit(2));
  p.Press(Qt::Key_End);
  p.TypeKeys("!");
  p.Press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(p.rec.boxes.empty()) << (p.rec.boxes.empty() ? "" : p.rec.boxes.back().text);
  EXPECT_EQ(Lyrics(copy), std::vector<std::string>{"two!"});
  EXPECT_EQ(Lyrics(second), std::vector<std::string>{"two"});
  // Both open again with what they hold.
  p.OpenSong(second);
  EXPECT_EQ(p.shown(2), "two");
  p.OpenSong(copy);
  EXPECT_EQ(p.shown(2), "two!");
}

// Exit with a string typed into: Yes writes the song's own file, with no Save dialog, and the
// program ends.
TEST(DesktopFiles, ExitYesWritesTheSongsOwnFile) {
  TempDir dir;
  const std::string song = Song(dir, "tune.kar", "la");
  Desktop p;
  p.OpenSong(song);
  p.ClickOn(p.edit(2));
  p.Press(Qt::Key_End);
  p.TypeKeys("la");
  QString asked;
  p.modal.OnNext([&](QWidget* box) {
    if (auto* mb = qobject_cast<QMessageBox*>(box)) asked = mb->text();
    Answer(box, QMessageBox::Yes);
  });
  p.Command(1);
  EXPECT_EQ(asked, "\"tune\" has not been saved\nDo you want to save it now?");
  EXPECT_TRUE(QuitPosted());
  EXPECT_EQ(p.rec.boxes.size(), 1u);
  EXPECT_EQ(p.rec.fileDialogs.size(), 1u);  // the Open's only
  EXPECT_EQ(Lyrics(song), std::vector<std::string>{"lala"});
}

// The About box has the frame and caption of any dialog, and shows the whole picture.
TEST(DesktopFiles, AboutHasAFrameAndShowsTheWholePicture) {
  Desktop p;
  bool framed = false;
  QString caption;
  QRect picture, inside;
  p.modal.OnNext([&](QWidget* dlg) {
    framed = dlg->frameGeometry().top() < dlg->geometry().top();
    caption = dlg->windowTitle();
    inside = dlg->rect();
    for (QWidget* c : dlg->findChildren<QWidget*>())
      if (c->width() == 350 && c->height() == 150) picture = c->geometry();
    Screenshot("about_box");
    QTest::keyClick(dlg->windowHandle(), Qt::Key_Escape);
  });
  p.Command(502);
  EXPECT_TRUE(framed);
  EXPECT_EQ(caption, "About Palimar");
  ASSERT_FALSE(picture.isNull());
  EXPECT_TRUE(inside.contains(picture)) << picture.x() << "," << picture.y() << " in " << inside.width() << "x"
                                        << inside.height();
}

// A box of a load stands over a window that is wholly drawn: the welcome picture shows behind the box
// of a song named on the command line that cannot be opened (and stays), the song's track buttons
// behind the box of a failed Open.
TEST(DesktopFiles, BoxesOfALoadStandOverAWhollyDrawnWindow) {
  TempDir dir;
  Desktop p;
  size_t pictureColours = 0;
  p.modal.OnNext([&](QWidget* box) {
    QWidget* welcome = p.app->welcome ? p.app->welcome->Widget() : nullptr;
    if (welcome) pictureColours = ColoursOnScreen(welcome, welcome->rect());
    Answer(box, QMessageBox::Ok);
  });
  p.win()->OpenSong(dir.Path("missing.mid"));  // as the program opens a song named on its command line
  ASSERT_EQ(p.rec.boxes.size(), 1u);
  EXPECT_EQ(p.rec.boxes[0].detail, dir.Path("missing.mid") + ": No such file or directory");
  EXPECT_GT(pictureColours, 2u);
  ASSERT_NE(p.app->welcome, nullptr);

  // A song shown, then a named pipe chosen in the Open dialog: its box comes where the dialog was,
  // over the song's rows.
  p.OpenSong(Song(dir, "song.mid", "la"));
  const std::string pipe = dir.Path("pipe.mid");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  size_t buttonColours = 0;
  p.modal.OnNext([&](QWidget* w) {
    auto* dlg = qobject_cast<FileChooser*>(w);
    ASSERT_NE(dlg, nullptr);
    auto* name = dlg->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    p.modal.OnNext([&](QWidget* box) {
      QWidget* button = p.win()->TypeControlOf(0) ? p.win()->TypeControlOf(0)->Widget() : nullptr;
      if (button) buttonColours = ColoursOnScreen(button, button->rect());
      Screenshot("load_box_over_song");
      Answer(box, QMessageBox::Ok);
    });
    name->setFocus();
    name->setText(QString::fromStdString(pipe));
    QTest::keyClick(name, Qt::Key_Return);
  });
  p.Focus(p.win());
  p.Command(24332);
  ASSERT_EQ(p.rec.boxes.size(), 2u);
  EXPECT_EQ(p.rec.boxes[1].detail, pipe + ": Not a regular file");
  EXPECT_GT(buttonColours, 1u);  // "Track 1" on the grey: drawn
}

// The Open dialog's Midi filter lists songs named .mid, .midi and .kar, and nothing else.
TEST(DesktopFiles, TheMidiFilterListsMidMidiAndKar) {
  TempDir dir;
  for (const char* name : {"a.mid", "b.midi", "c.kar"}) Song(dir, name, "la");
  std::ofstream(dir.Path("notes.txt")) << "not a song";
  Desktop p;
  std::set<QString> listed;
  QString filter;
  p.modal.OnNext([&](QWidget* w) {
    auto* dlg = qobject_cast<FileChooser*>(w);
    ASSERT_NE(dlg, nullptr);
    filter = dlg->FilterShown();
    dlg->SetFolder(dir.Dir().string());
    auto* list = dlg->findChild<QListView*>("listView");
    ASSERT_NE(list, nullptr);
    auto readList = [&] {
      const QModelIndex root = list->rootIndex();
      for (int r = 0; r < list->model()->rowCount(root); ++r)
        listed.insert(list->model()->index(r, 0, root).data().toString());
    };
    for (int i = 0; i < 40 && listed.size() < 3; ++i) {  // the folder is read in the background
      QTest::qWait(50);
      readList();
    }
    QTest::qWait(200);  // and nothing more comes
    readList();
    QTest::keyClick(dlg->windowHandle(), Qt::Key_Escape);
  });
  p.Focus(p.win());
  p.Command(24332);
  EXPECT_TRUE(filter.startsWith("Midi Files (*.mid)")) << filter.toStdString();
  EXPECT_EQ(listed, (std::set<QString>{"a.mid", "b.midi", "c.kar"}));
}

// A folder of songs named before UTF-8, beside one named in UTF-8: the Open dialog lists them all,
// two names that show alike as two rows, and the one chosen from the keyboard is the one opened; a
// Save As onto another writes that file under its own bytes, after asking to replace it.
TEST(DesktopFiles, NamesThatAreNotUtf8AreListedOpenedAndSavedByTheirBytes) {
  TempDir dir;
  const std::string e8 = Song(dir, "caf\xE8.mid", "e8");
  const std::string e9 = Song(dir, "caf\xE9.mid", "e9");
  const std::string utf8 = Song(dir, "caf\xC3\xA9.mid", "utf8");
  Desktop p;
  p.OpenSong(utf8);
  const QString alike = QString::fromUtf8("caf\xEF\xBF\xBD.mid");

  std::vector<QString> listed;
  p.modal.OnNext([&](QWidget* w) {
    auto* dlg = qobject_cast<FileChooser*>(w);
    ASSERT_NE(dlg, nullptr);
    auto* list = dlg->findChild<QListView*>("listView");
    ASSERT_NE(list, nullptr);
    for (int r = 0; r < list->model()->rowCount(); ++r) listed.push_back(list->model()->index(r, 0).data().toString());
    Screenshot("open_dialog_names_not_utf8");
    // From the name field back to the list, to its last row, one up, and Return.
    for (auto [key, mods] : {std::pair{Qt::Key_Backtab, Qt::ShiftModifier}, std::pair{Qt::Key_End, Qt::NoModifier},
                             std::pair{Qt::Key_Up, Qt::NoModifier}, std::pair{Qt::Key_Return, Qt::NoModifier}}) {
      QTest::keyClick(dlg->windowHandle(), key, mods);
      QTest::qWait(30);
    }
  });
  p.Focus(p.win());
  p.Press(Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(listed, (std::vector<QString>{"caf\u00e9.mid", alike, alike}));
  EXPECT_EQ(p.doc().fileName, e8);
  EXPECT_EQ(p.shown(2), "e8");

  p.ClickOn(p.edit(2));
  p.Press(Qt::Key_End);
  p.TypeKeys("!");
  QString asked;
  p.modal.OnNext([&](QWidget* w) {
    auto* dlg = qobject_cast<FileChooser*>(w);
    ASSERT_NE(dlg, nullptr);
    p.modal.OnNext([&](QWidget* box) {
      if (auto* mb = qobject_cast<QMessageBox*>(box)) asked = mb->text();
      Answer(box, QMessageBox::Yes);
    });
    for (Qt::Key key : {Qt::Key_End, Qt::Key_Return}) {  // the list's last row: café in Latin-1
      if (key == Qt::Key_End) QTest::keyClick(dlg->windowHandle(), Qt::Key_Backtab, Qt::ShiftModifier);
      QTest::keyClick(dlg->windowHandle(), key);
      QTest::qWait(30);
    }
  });
  p.Press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(asked, alike + " already exists.\nDo you want to replace it?");
  EXPECT_EQ(p.doc().fileName, e9);
  EXPECT_EQ(Lyrics(e9), std::vector<std::string>{"e8!"});
  EXPECT_EQ(Lyrics(e8), std::vector<std::string>{"e8"});
  EXPECT_EQ(Lyrics(utf8), std::vector<std::string>{"utf8"});
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.Dir())) names.insert(e.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"caf\xE8.mid", "caf\xE9.mid", "caf\xC3\xA9.mid"}));
}
