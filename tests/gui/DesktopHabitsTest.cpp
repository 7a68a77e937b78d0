// What a desktop user expects of a document editor: shortcuts, the mark of unsaved changes in the
// title, songs opened from the command line, by a drop and from the recent songs, the window's
// place kept between runs, and the installed program finding its files.
#include <sys/stat.h>

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QWindow>
#include <filesystem>
#include <fstream>
#include <functional>

#include "Application.h"
#include "CommandLine.h"
#include "ControlBar.h"
#include "GuiSongs.h"
#include "InstallPaths.h"
#include "Settings.h"

namespace {

namespace fs = std::filesystem;
using guisongs::SongBuilder;
using guisongs::TempDir;
using guisongs::Track;

constexpr int kOpen = 24332, kSaveAs = 24334, kFirstRecent = 24351, kNoRecent = 24359;

// Two strings in one track: "one" at the start, "two" in measure 2.
SongBuilder TwoStrings() {
  return SongBuilder()
      .header(1, 1, 480)
      .track(Track().text(0, 3, "one").noteOn(0, 0, 60, 90).text(1920, 5, "two").noteOff(0, 0, 60, 0).endOfTrack());
}

// Each test keeps its settings in a folder of its own, never in the user's.
class Habits : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(settings.isValid());
    UseSettingsFolder(settings.path().toStdString());
  }
  void TearDown() override { UseSettingsInMemory(); }

  QTemporaryDir settings;
  TempDir songs;
};

std::string ShownTitle(Program& p) { return p.frame()->Widget()->windowHandle()->title().toStdString(); }

// The File > Recent Songs items a user sees, top to bottom.
std::vector<std::string> RecentMenu(Program& p) {
  std::vector<std::string> items;
  for (int id = kFirstRecent; id < kFirstRecent + kMaxRecentSongs; ++id)
    if (p.frame()->MenuItemVisible(id)) items.push_back(p.frame()->MenuItemText(id));
  if (p.frame()->MenuItemVisible(kNoRecent)) items.push_back("(" + p.frame()->MenuItemText(kNoRecent) + ")");
  return items;
}

// A key pressed where the keyboard focus is, as the window system delivers it.
void PressKeys(Qt::Key key, Qt::KeyboardModifiers mods) {
  QWidget* target = QApplication::focusWidget();
  ASSERT_NE(target, nullptr);
  QTest::keyClick(target, key, mods);
  ProcessEvents();
}

// Drags files from a file manager onto a widget and lets go; true when the drop was accepted.
bool DropOn(QWidget* target, const QList<QUrl>& urls) {
  QMimeData mime;
  mime.setUrls(urls);
  QStringList paths;
  for (const QUrl& u : urls) paths << u.toString();
  mime.setText(paths.join('\n'));  // file managers offer the addresses as text as well
  const QPoint at(4, 4);
  QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  ProcessEvents();
  return drop.isAccepted();
}

}  // namespace

// ---------------------------------------------------------------- shortcuts

TEST_F(Habits, ShortcutsShownInTheMenusRunTheirCommandsFromAString) {
  struct Case {
    const char* name;
    int id;
    const char* shown;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    std::function<bool(Program&)> ran;
  };
  auto boxAsked = [](Program& p, const std::string& start) {
    return !p.responder.boxes.empty() && p.responder.boxes.back().text.rfind(start, 0) == 0;
  };
  const Case cases[] = {
      {"open", kOpen, "Ctrl+O", Qt::Key_O, Qt::ControlModifier,
       [](Program& p) { return p.responder.fileDialogs.size() == 2 && !p.responder.fileDialogs[1].save; }},
      {"save as", kSaveAs, "Ctrl+Shift+S", Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier,
       [](Program& p) { return p.responder.fileDialogs.size() == 2 && p.responder.fileDialogs[1].save; }},
      {"info", 223, "Ctrl+I", Qt::Key_I, Qt::ControlModifier,
       [](Program& p) { return p.responder.dialogs == std::vector<int>{1010}; }},
      {"exit", 1, "Ctrl+Q", Qt::Key_Q, Qt::ControlModifier, [](Program&) { return QuitPosted(); }},
      {"help", 501, "F1", Qt::Key_F1, Qt::NoModifier,
       [](Program& p) { return p.responder.help.size() == 1 && p.responder.help[0].command == HELP_INDEX; }},
      {"insert text", 101, "Ctrl+1", Qt::Key_1, Qt::ControlModifier,
       [](Program& p) { return p.rows() == 4 && p.row(2).Type == 1; }},
      {"insert lyric", 105, "Ctrl+5", Qt::Key_5, Qt::ControlModifier,
       [](Program& p) { return p.rows() == 4 && p.row(2).Type == 5; }},
      {"insert cue point", 107, "Ctrl+7", Qt::Key_7, Qt::ControlModifier,
       [](Program& p) { return p.rows() == 4 && p.row(2).Type == 7; }},
      {"other types", 108, "Ctrl+8", Qt::Key_8, Qt::ControlModifier,
       [](Program& p) { return p.responder.dialogs == std::vector<int>{203}; }},
      {"delete", 300, "Ctrl+Shift+Del", Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier,
       [boxAsked](Program& p) { return boxAsked(p, "OK to delete Seq/Trk Name one"); }},
  };
  const std::string song = songs.Write("two.mid", TwoStrings());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    EXPECT_EQ(p.frame()->MenuItemShortcut(c.id), c.shown);
    p.Open(song);
    TStrEdit* first = p.edit(1);
    p.Click(first);
    p.responder.boxAnswers.push_back(IDNO);  // Delete's question
    PressKeys(c.key, c.mods);
    EXPECT_TRUE(c.ran(p));
    EXPECT_EQ(first->GetWindowText(), "one") << "the key reached the string as text";
    EXPECT_EQ(p.shown(1), "one");
  }
}

TEST_F(Habits, NoMenuItemTakesTheKeysAStringEditUses) {
  Program p;
  for (int id : {24332, 24333, 24334, 223, 1, 101, 102, 103, 104, 105, 106, 107, 108, 300, 501, 502}) {
    const std::string keys = p.frame()->MenuItemShortcut(id);
    for (const char* taken : {"Ctrl+Z", "Ctrl+Y", "Ctrl+Shift+Z", "Ctrl+A", "Ctrl+C", "Ctrl+V", "Ctrl+X", "Ctrl+Del",
                              "Ctrl+Backspace", "Ctrl+K", "Ctrl+U"})
      EXPECT_NE(keys, taken) << id;
  }
}

// ---------------------------------------------------------------- the unsaved mark

TEST_F(Habits, TitleMarksUnsavedChangesAndKeepsTheCaptionAsSet) {
  // "[*]" is where Qt puts the mark: a file named with those characters must show them as they are.
  for (const char* name : {"song.mid", "take [*] two.mid"}) {
    SCOPED_TRACE(name);
    const std::string song = songs.Write(name, TwoStrings());
    Program p;
    EXPECT_EQ(ShownTitle(p), "Palimar");
    p.Open(song);
    const std::string caption = p.win()->CaptionFor(song);
    EXPECT_EQ(p.frame()->GetWindowText(), caption);
    EXPECT_EQ(ShownTitle(p), caption);

    p.Focus(p.edit(1));
    p.Type(p.edit(1), "!");
    EXPECT_EQ(p.frame()->GetWindowText(), caption);
    EXPECT_EQ(ShownTitle(p), caption + "*");

    p.responder.AnswerFile(songs.Path("copy.mid"));
    p.Command(kSaveAs);
    ASSERT_TRUE(fs::exists(songs.Path("copy.mid")));
    const std::string copyCaption = p.win()->CaptionFor(songs.Path("copy.mid"));
    EXPECT_EQ(ShownTitle(p), copyCaption) << "saved, and named after the new file";

    p.Type(p.edit(1), "?");
    p.responder.CancelFile();  // Save As chosen, then cancelled: still unsaved
    p.Command(kSaveAs);
    EXPECT_EQ(ShownTitle(p), copyCaption + "*");
    p.responder.boxAnswers.push_back(IDNO);  // the question before Open: drop the changes
    p.Open(song);
    EXPECT_EQ(ShownTitle(p), caption) << "opened again";
  }
}

// ---------------------------------------------------------------- the command line

TEST(CommandLine, HelpVersionAndOneSong) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool run;
    int exitCode;
    std::string outputStart, errorsStart, song;
  };
  const std::string here = QDir::currentPath().toStdString();
  const Case cases[] = {
      {"nothing", {"palimar"}, true, 0, "", "", ""},
      {"a song here", {"palimar", "tune.mid"}, true, 0, "", "", here + "/tune.mid"},
      // Left for the file system to resolve when the song is opened: /music may be a symbolic link.
      {"a song elsewhere", {"palimar", "/music/../songs/tune.kar"}, true, 0, "", "", "/music/../songs/tune.kar"},
      {"a name that is not UTF-8", {"palimar", "caf\xE9.mid"}, true, 0, "", "", here + "/caf\xE9.mid"},
      {"a song named like an option", {"palimar", "--", "-x.mid"}, true, 0, "", "", here + "/-x.mid"},
      {"help", {"/usr/bin/palimar", "--help"}, false, 0, "Usage: palimar [options] [song]\n", "", ""},
      {"short help", {"palimar", "-h", "tune.mid"}, false, 0, "Usage: palimar", "", ""},
      {"version", {"palimar", "--version"}, false, 0, "Palimar 1.", "", ""},
      {"two songs", {"palimar", "a.mid", "b.mid"}, false, 1, "", "palimar: Palimar opens one song at a time.", ""},
      {"unknown option", {"palimar", "--bogus"}, false, 1, "", "palimar: Unknown option 'bogus'.", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TCommandLine r = ParseCommandLine(c.args);
    EXPECT_EQ(r.run, c.run);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.output.substr(0, c.outputStart.size()), c.outputStart);
    EXPECT_EQ(r.output.empty(), c.outputStart.empty());
    EXPECT_EQ(r.errors.substr(0, c.errorsStart.size()), c.errorsStart);
    EXPECT_EQ(r.errors.empty(), c.errorsStart.empty());
    EXPECT_EQ(r.song, c.song);
  }
}

// The program itself, as a shell runs it: usage and version need no display.
TEST(CommandLine, TheProgramPrintsUsageAndVersionAndQuits) {
  struct Case {
    const char* arg;
    int exitCode;
    const char* stdoutHas;
    const char* stderrHas;
  };
  for (const Case& c : {Case{"--help", 0, "  -v, --version", ""}, Case{"--version", 0, "Palimar 1.", ""},
                        Case{"--nothing", 1, "", "Unknown option 'nothing'"}}) {
    SCOPED_TRACE(c.arg);
    QProcess proc;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    proc.setProcessEnvironment(env);
    proc.start(PALIMAR_PROGRAM, {c.arg});
    ASSERT_TRUE(proc.waitForFinished(20000));
    EXPECT_EQ(proc.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(proc.exitCode(), c.exitCode);
    EXPECT_TRUE(proc.readAllStandardOutput().contains(c.stdoutHas));
    EXPECT_TRUE(proc.readAllStandardError().contains(c.stderrHas));
  }
}

TEST_F(Habits, SongOnTheCommandLineOpensAtStartUpOrTheProgramSaysWhyNot) {
  const std::string song = songs.Write("tune.mid", TwoStrings());
  {
    Program p(song);
    EXPECT_EQ(p.doc().fileName, song);
    EXPECT_EQ(p.frame()->GetWindowText(), "Palimar: " + song);
    EXPECT_EQ(p.rows(), 3);
    EXPECT_EQ(p.app->welcome, nullptr);
    EXPECT_TRUE(p.responder.boxes.empty());
    EXPECT_EQ(RecentSongs(), std::vector<std::string>{song});
  }
  for (const std::string& bad : {songs.Path("missing.mid"), songs.Dir().string()}) {
    SCOPED_TRACE(bad);
    Program p(bad);
    ASSERT_EQ(p.responder.boxes.size(), 1u);
    EXPECT_EQ(p.responder.boxes[0].text, "Unable to open file");  // what File > Open shows
    EXPECT_EQ(p.responder.boxes[0].caption, "File Error");
    EXPECT_FALSE(QuitPosted());
    EXPECT_TRUE(p.frame()->IsWindowVisible());
    EXPECT_EQ(p.frame()->GetWindowText(), "Palimar");
    EXPECT_FALSE(p.doc().IsOpen());
    p.Open(song);  // and the program goes on working
    EXPECT_EQ(p.doc().fileName, song);
  }
}

// ---------------------------------------------------------------- drops

TEST_F(Habits, DroppingASongOnTheWindowOpensItAfterTheUnsavedQuestion) {
  const std::string first = songs.Write("first.mid", TwoStrings());
  const std::string second =
      songs.Write("second.mid", SongBuilder().header(0, 1, 96).track(Track().text(0, 5, "la").endOfTrack()));
  Program p;
  p.Open(first);
  TStrEdit* edit = p.edit(1);
  p.Focus(edit);
  p.Type(edit, "+");

  // Refused: two files at once, and an address that is not a local file. Neither is typed into the
  // string it was dropped on.
  EXPECT_FALSE(DropOn(edit->Widget(), {QUrl::fromLocalFile(QString::fromStdString(second)),
                                       QUrl::fromLocalFile(QString::fromStdString(first))}));
  EXPECT_FALSE(DropOn(edit->Widget(), {QUrl("https://example.org/song.mid")}));
  EXPECT_EQ(edit->GetWindowText(), "+one");
  EXPECT_EQ(p.shown(1), "+one");
  EXPECT_TRUE(p.responder.boxes.empty());

  // One song dropped on the string: the unsaved question first; Cancel keeps everything.
  p.responder.boxAnswers = {IDCANCEL};
  EXPECT_TRUE(DropOn(edit->Widget(), {QUrl::fromLocalFile(QString::fromStdString(second))}));
  ASSERT_EQ(p.responder.boxes.size(), 1u);
  EXPECT_EQ(p.responder.boxes[0].caption, "Open File");
  EXPECT_EQ(p.doc().fileName, first);
  EXPECT_EQ(edit->GetWindowText(), "+one");

  // No: the dropped song replaces it, wherever on the window it was dropped.
  p.responder.boxAnswers = {IDNO};
  EXPECT_TRUE(DropOn(p.frame()->Widget(), {QUrl::fromLocalFile(QString::fromStdString(second))}));
  EXPECT_EQ(p.doc().fileName, second);
  EXPECT_EQ(p.frame()->GetWindowText(), "Palimar: " + second);
  EXPECT_EQ(ShownTitle(p), "Palimar: " + second);
  ASSERT_EQ(p.rows(), 2);
  EXPECT_EQ(p.edit(1)->GetWindowText(), "la");
  EXPECT_EQ(RecentSongs(), (std::vector<std::string>{second, first}));
}

// A file manager's address carries the name's bytes, percent-encoded: the song opened is the file of
// exactly those bytes, UTF-8 or not.
TEST_F(Habits, DroppedNamesKeepTheirBytes) {
  for (const std::string name : {"caf\xE9 \xFF.mid", "100% & more #1?.mid", "Lied \xC3\xBC.mid"}) {
    SCOPED_TRACE(name);
    const std::string song = songs.Write(name, TwoStrings());
    const QByteArray bytes(song.data(), static_cast<qsizetype>(song.size()));
    Program p;
    EXPECT_TRUE(DropOn(p.frame()->Widget(), {QUrl::fromEncoded("file://" + bytes.toPercentEncoding("/"))}));
    EXPECT_TRUE(p.responder.boxes.empty()) << p.responder.LastBoxText();
    EXPECT_EQ(p.doc().fileName, song);
  }
}

// ---------------------------------------------------------------- recent songs

TEST_F(Habits, RecentSongsAreKeptBetweenRunsMostRecentFirst) {
  std::vector<std::string> paths;
  for (int i = 0; i < 10; ++i)
    paths.push_back(songs.Write("song" + std::to_string(i) + " & co.mid", TwoStrings()));
  {
    Program p;
    EXPECT_EQ(RecentMenu(p), std::vector<std::string>{"(No recent songs)"});
    EXPECT_FALSE(p.frame()->MenuItemEnabled(kNoRecent));
    for (const std::string& s : paths) p.Open(s);
    p.Open(paths[5]);  // opened again: moves to the top, listed once
    p.responder.AnswerFile(songs.Path("saved.mid"));
    p.Command(kSaveAs);  // a song saved is a recent song too
  }
  Program p;  // a new run with the same settings
  const std::vector<std::string> expected = {songs.Path("saved.mid"), paths[5], paths[9], paths[8],
                                             paths[7],                paths[6], paths[4], paths[3]};
  EXPECT_EQ(RecentSongs(), expected);
  std::vector<std::string> menu = RecentMenu(p);
  ASSERT_EQ(menu.size(), 8u);
  EXPECT_EQ(menu[0], "&1 " + songs.Path("saved.mid"));
  EXPECT_EQ(menu[1], "&2 " + songs.Dir().string() + "/song5 && co.mid");  // '&' shows as itself

  // Choosing one opens it, as File > Open does.
  p.Focus(p.win());
  p.Command(kFirstRecent + 3);
  EXPECT_EQ(p.doc().fileName, paths[8]);
  EXPECT_EQ(p.frame()->GetWindowText(), p.win()->CaptionFor(paths[8]));
  EXPECT_EQ(RecentSongs()[0], paths[8]);
  EXPECT_TRUE(p.responder.boxes.empty());

  // A song that is gone: said, and taken off the list; the open song stays.
  fs::remove(paths[7]);
  p.Command(kFirstRecent + 4);
  ASSERT_EQ(p.responder.boxes.size(), 1u);
  EXPECT_EQ(p.responder.boxes[0].text,
            "\"" + paths[7] + "\" no longer exists.\nIt has been taken off the list of recent songs.");
  EXPECT_EQ(p.doc().fileName, paths[8]);
  EXPECT_EQ(RecentMenu(p).size(), 7u);
  const std::vector<std::string> left = RecentSongs();
  EXPECT_EQ(std::count(left.begin(), left.end(), paths[7]), 0);
}

TEST_F(Habits, RecentSongAsksAboutUnsavedChangesFirst) {
  const std::string a = songs.Write("a.mid", TwoStrings()), b = songs.Write("b.mid", TwoStrings());
  Program p;
  p.Open(b);
  p.Open(a);
  p.Focus(p.edit(1));
  p.Type(p.edit(1), "x");
  p.responder.boxAnswers = {IDCANCEL};
  p.Command(kFirstRecent + 1);
  ASSERT_EQ(p.responder.boxes.size(), 1u);
  EXPECT_EQ(p.responder.boxes[0].caption, "Open File");
  EXPECT_EQ(p.doc().fileName, a);
  EXPECT_EQ(p.edit(1)->GetWindowText(), "xone");
  EXPECT_EQ(p.shown(1), "xone");
  p.responder.boxAnswers = {IDNO};
  p.Command(kFirstRecent + 1);
  EXPECT_EQ(p.doc().fileName, b);
  EXPECT_EQ(ShownTitle(p), "Palimar: " + b);
}

// A song whose name is not UTF-8 is listed under its own bytes, in the next run too, and opens from
// the list; the menu shows the name with replacement marks.
TEST_F(Habits, RecentSongWithANameThatIsNotUtf8) {
  const std::string odd = songs.Write("caf\xE9.mid", TwoStrings()), plain = songs.Write("plain.mid", TwoStrings());
  {
    Program p;
    p.Open(odd);
    p.Open(plain);
  }
  Program p;
  EXPECT_EQ(RecentSongs(), (std::vector<std::string>{plain, odd}));
  const std::vector<std::string> menu = RecentMenu(p);
  ASSERT_EQ(menu.size(), 2u);
  EXPECT_NE(menu[1].find("caf\xEF\xBF\xBD.mid"), std::string::npos) << menu[1];
  p.Focus(p.win());
  p.Command(kFirstRecent + 1);
  EXPECT_TRUE(p.responder.boxes.empty()) << p.responder.LastBoxText();
  EXPECT_EQ(p.doc().fileName, odd);
  EXPECT_EQ(RecentSongs(), (std::vector<std::string>{odd, plain}));
}

// A recent song that became something no song can be is refused with the reason before the question
// about unsaved changes, and leaves the list; the song on screen stays, unsaved.
TEST_F(Habits, RecentSongThatIsNoLongerARegularFileIsRefusedFirst) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> replace;
    const char* what;
  };
  const Case cases[] = {
      {"a folder", [](const std::string& path) { fs::create_directory(path); }, "a folder"},
      {"a named pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }, "a named pipe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string a = songs.Write("a.mid", TwoStrings()), b = songs.Write("b.mid", TwoStrings());
    Program p;
    p.Open(b);
    p.Open(a);
    p.Focus(p.edit(1));
    p.Type(p.edit(1), "x");
    fs::remove(b);
    c.replace(b);
    p.Command(kFirstRecent + 1);
    ASSERT_EQ(p.responder.boxes.size(), 1u);
    EXPECT_EQ(p.responder.boxes[0].text, "\"" + b + "\" is " + c.what +
                                             ", not a song.\nIt has been taken off the list of recent songs.");
    EXPECT_EQ(p.responder.boxes[0].caption, "File Error");
    EXPECT_EQ(RecentSongs(), std::vector<std::string>{a});
    EXPECT_EQ(p.doc().fileName, a);
    EXPECT_EQ(p.shown(1), "xone");
    EXPECT_EQ(p.doc().modified, 1);
    fs::remove_all(b);
  }
}

// ---------------------------------------------------------------- the window's place

TEST_F(Habits, WindowSizeAndPlaceAreKeptBetweenRuns) {
  auto run = [](const std::function<void(QWidget*)>& look) {
    ScriptedResponder responder;
    SetModalResponder(&responder);
    {
      TMFText app;
      app.InitInstance();
      look(app.GetMainWindow()->Widget());
    }
    SetModalResponder(nullptr);
    ProcessEvents();
  };
  QRect placed;
  run([&](QWidget* w) {
    EXPECT_NE(w->size(), QSize(610, 430));
    w->setGeometry(40, 60, 610, 430);
    ProcessEvents();
    placed = w->geometry();
  });
  EXPECT_EQ(placed.size(), QSize(610, 430));
  run([&](QWidget* w) { EXPECT_EQ(w->geometry(), placed); });
}

// ---------------------------------------------------------------- installation

TEST(Install, PutsProgramDesktopEntryIconsAndHelpWhereTheyAreFound) {
  QTemporaryDir prefix;
  ASSERT_TRUE(prefix.isValid());
  const QString root = prefix.path();
  QProcess install;
  install.start(PALIMAR_CMAKE, {"--install", PALIMAR_BUILD_DIR, "--prefix", root});
  ASSERT_TRUE(install.waitForFinished(120000));
  ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

  // The program runs from where it was installed.
  QProcess version;
  version.start(root + "/bin/palimar", {"--version"});
  ASSERT_TRUE(version.waitForFinished(20000));
  EXPECT_EQ(version.exitCode(), 0);
  EXPECT_TRUE(version.readAllStandardOutput().startsWith("Palimar "));

  // The desktop entry offers Palimar for MIDI songs and names the installed icon.
  const QString desktop = root + "/share/applications/palimar.desktop";
  QFile entry(desktop);
  ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
  const QByteArray text = entry.readAll();
  for (const char* line : {"\nExec=palimar %f\n", "\nIcon=palimar\n", "\nMimeType=audio/midi;"})
    EXPECT_TRUE(text.contains(line)) << line;
  const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
  if (validator.isEmpty()) {
    std::cerr << "desktop-file-validate is not installed: the desktop entry is not validated\n";
  } else {
    QProcess validate;
    validate.start(validator, {desktop});
    ASSERT_TRUE(validate.waitForFinished(20000));
    EXPECT_EQ(validate.exitCode(), 0);
    EXPECT_EQ(validate.readAllStandardOutput() + validate.readAllStandardError(), QByteArray());
  }

  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    const QImage icon(QStringLiteral("%1/share/icons/hicolor/%2x%2/apps/palimar.png").arg(root).arg(size));
    EXPECT_EQ(icon.size(), QSize(size, size));
  }
  EXPECT_TRUE(QFile::exists(root + "/share/icons/hicolor/scalable/apps/palimar.svg"));

  // The installed program finds the installed help document; one run from the build folder uses
  // its own copy.
  const QString help = root + "/share/palimar/help/pmhelp.html";
  ASSERT_TRUE(QFile::exists(help));
  EXPECT_EQ(HelpDocumentUrl("pmhelp.hlp", (root + "/bin").toStdString()),
            QUrl::fromLocalFile(help).toString().toStdString());
  EXPECT_EQ(HelpDocumentUrl("pmhelp.hlp", PALIMAR_BUILD_DIR "/src/app"), "qrc:/help/pmhelp.html");
}

// ---------------------------------------------------------------- shortcuts from a control-bar field

TEST_F(Habits, AShortcutPressedInAFieldSettlesItAsTheMenuDoes) {
  const std::string song = songs.Write("two.mid", TwoStrings());
  struct Outcome {
    std::vector<std::string> boxes;
    int rows;
    int insertedType;
    uint32_t insertedTime;
  };
  auto run = [&](bool byKey) {
    Program p;
    p.Open(song);
    p.Click(p.edit(1));  // the row chosen for the insert
    TEdit* measure = p.app->measureSpinner->edit;
    Outcome o{};
    for (const char* typed : {"0", "2"}) {  // out of range: refused with a warning; then in range
      p.Click(measure);
      measure->SelectAll();
      p.Type(measure, typed);
      if (byKey) PressKeys(Qt::Key_5, Qt::ControlModifier);
      else p.Command(105);
      if (std::string(typed) == "0") {
        EXPECT_EQ(TWindow::GetFocus(), measure);
      }
    }
    for (const TMessageBoxRequest& b : p.responder.boxes) o.boxes.push_back(b.text);
    o.rows = p.rows();
    o.insertedType = p.row(2).Type;
    o.insertedTime = p.row(2).Time;
    return o;
  };
  const Outcome menu = run(false), key = run(true);
  ASSERT_EQ(key.boxes.size(), 1u);
  EXPECT_EQ(key.boxes, menu.boxes);
  EXPECT_EQ(key.rows, 4);
  EXPECT_EQ(key.rows, menu.rows);
  EXPECT_EQ(key.insertedType, 5);
  EXPECT_EQ(key.insertedTime, 1920u);  // measure 2
  EXPECT_EQ(menu.insertedTime, key.insertedTime);
}
