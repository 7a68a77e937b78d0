// The program on a real desktop: keys and clicks reach it through the window system, boxes and
// dialogs are Qt's real ones, and the window manager decides activation and placement.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBrowser>

#include "ControlBar.h"
#include "FileChooser.h"
#include "midifile.h"
#include "DesktopHarness.h"
#include "OtherTypes.h"

using namespace guisongs;

namespace {

// One track of forty lyrics, one a beat: far more rows than the window shows.
std::string LongSong(const TempDir& dir) {
  Track t;
  for (int k = 0; k < 40; ++k) t.text(480u * static_cast<uint32_t>(k), 5, "syllable " + std::to_string(k));
  return dir.Write("long.mid", SongBuilder().header(0, 1, 480).track(t.endOfTrack()));
}

// Two tracks; strings at measures 1, 2 and 5 of the first track and 1 of the second.
std::string ShortSong(const TempDir& dir, const std::string& name = "song.mid") {
  return dir.Write(name, SongBuilder()
                             .header(1, 2, 480)
                             .track(Track()
                                        .text(0, 3, "Title")
                                        .text(1920, 5, "la")
                                        .text(4 * 1920, 5, "li")
                                        .endOfTrack())
                             .track(Track().text(0, 6, "Verse").endOfTrack()));
}

int FocusedRow(const Desktop& p) { return p.win()->FindFocusedRow(TWindow::GetFocus()); }

void SetSpinners(const Desktop& p, const char* m, const char* b, const char* c) {
  p.app->measureSpinner->edit->SetWindowText(m);
  p.app->beatSpinner->edit->SetWindowText(b);
  p.app->clickSpinner->edit->SetWindowText(c);
}

int LastRowShownWhole(const Desktop& p) {
  int r = 1;
  while (r + 1 < p.rows() && p.RowShownWhole(r + 1)) ++r;
  return r;
}

void PressOn(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QTest::keyClick(w->windowHandle(), key, mods);
  QTest::qWait(30);
}

}  // namespace

// Whatever gives a string the focus, its row is scrolled into view, by whole rows.
TEST(Desktop, TheFocusedRowIsAlwaysInView) {
  struct Case {
    const char* name;
    std::function<int(Desktop&)> act;  // returns the row that must be shown and focused
    const char* shot;
  };
  const Case cases[] = {
      {"Tab past the last visible row",
       [](Desktop& p) {
         int r = LastRowShownWhole(p);
         p.ClickOn(p.edit(r));
         p.Press(Qt::Key_Tab);
         return r + 1;
       },
       "long-song-after-tab"},
      {"Shift+Tab above the first visible row",
       [](Desktop& p) {
         p.win()->Scroller->ScrollTo(0, 11);
         p.ClickOn(p.edit(11));
         p.Press(Qt::Key_Backtab, Qt::ShiftModifier);
         return 10;
       },
       nullptr},
      {"the focus given back by a box, to a row scrolled away",
       [](Desktop& p) {
         p.ClickOn(p.edit(3));
         p.win()->Scroller->ScrollTo(0, 20);
         p.modal.OnNext([](QWidget* box) { PressOn(box, Qt::Key_Escape); });  // Delete? No.
         p.Command(300);
         QTest::qWait(200);
         return 3;
       },
       nullptr},
      {"a row inserted below the last visible row",
       [](Desktop& p) {
         int r = LastRowShownWhole(p);
         p.ClickOn(p.edit(r));
         MBC at = p.doc().ClicksToMBC(p.row(r).Time);
         SetSpinners(p, std::to_string(at.m).c_str(), std::to_string(at.b).c_str(), "0");
         p.Command(105);
         EXPECT_EQ(p.shown(r + 1), "A New String");
         if (TStrEdit* e = p.win()->EditOf(r + 1)) {
           EXPECT_EQ(e->GetWindowText(), "A New String");
         }
         EXPECT_EQ(FocusedRow(p), r);
         return r + 1;
       },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    Desktop p;
    p.OpenSong(LongSong(dir));
    ASSERT_EQ(p.rows(), 41);
    int shown = c.act(p);
    QTest::qWait(50);
    // Read off the window as it is: a row out of sight has no edit.
    TStrEdit* edit = p.win()->EditOf(shown);
    ASSERT_NE(edit, nullptr) << "row " << shown << " has no controls";
    EXPECT_TRUE(p.RowShownWhole(shown)) << "row " << shown << " at y " << edit->GetRectInParent().top;
    if (std::string(c.name).find("inserted") == std::string::npos) {
      EXPECT_EQ(FocusedRow(p), shown);
    }
    // Whole rows: every row's edit still starts 16 pixels below a multiple of the row height.
    EXPECT_EQ((edit->GetRectInParent().top - 16) % ROWHEIGHT, 0);
    if (c.shot) Screenshot(c.shot);
  }
}

// A refused Insert or Delete leaves the focus where it was: no string is chosen behind the user's
// back, so the next Delete refuses too instead of offering to delete the first string.
TEST(Desktop, ARefusalLeavesNoRowChosen) {
  TempDir dir;
  Desktop p;
  p.OpenSong(ShortSong(dir));
  ASSERT_EQ(TWindow::GetFocus(), p.win());
  struct Step {
    const char* name;
    std::initializer_list<Qt::Key> keys;  // after Alt+E, in the Edit menu
    const char* refusal;
  };
  const Step steps[] = {
      {"Insert > Lyric", {Qt::Key_I, Qt::Key_L}, "Click on a text string or a track"},
      {"the Edit menu opened and closed by the keyboard, then Delete", {Qt::Key_Escape},
       "Click on a text string or a track number"},
      {"Insert > Lyric again", {Qt::Key_I, Qt::Key_L}, "Click on a text string or a track"},
      {"Delete again", {Qt::Key_D}, "Click on a text string or a track number"}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    p.modal.OnNext([](QWidget* box) { PressOn(box, Qt::Key_Return); });
    p.MenuKeys(Qt::Key_E, s.keys);
    if (*(s.keys.end() - 1) == Qt::Key_Escape) p.Command(300);  // chosen with the mouse
    QTest::qWait(300);  // the window manager gives the frame back its activation
    ASSERT_FALSE(p.rec.boxes.empty());
    EXPECT_EQ(p.rec.boxes.back().text, s.refusal);
    EXPECT_EQ(FocusedRow(p), p.rows());
    EXPECT_FALSE(dynamic_cast<TStrEdit*>(TWindow::GetFocus()));
  }
  EXPECT_EQ(p.rec.boxes.size(), 4u);
  EXPECT_EQ(p.rows(), 6);
}

// While a dialog drawn from a template is open, the main window takes no click and no key.
TEST(Desktop, TemplateDialogsAreModal) {
  const std::pair<const char*, int> dialogs[] = {
      {"About", 502}, {"File Information", 223}, {"Other Types", 108}};
  for (auto [name, command] : dialogs) {
    SCOPED_TRACE(name);
    TempDir dir;
    Desktop p;
    p.OpenSong(ShortSong(dir));
    p.ClickOn(p.edit(1));
    TStrEdit* other = p.edit(2);
    bool seen = false, modal = false, reached = false;
    p.modal.OnNext([&](QWidget* dlg) {
      seen = true;
      modal = QApplication::activeModalWidget() == dlg;
      p.ClickOn(other);  // a click into another string of the main window
      for (char ch : {'z', 'z'}) QTest::keyClick(p.Window(), ch);
      auto* bar = p.frame()->Widget()->findChild<QMenuBar*>();
      p.ClickAt(bar, bar->actionGeometry(bar->actions().at(1)).center());  // the Edit menu
      reached = TWindow::GetFocus() == other || other->GetWindowText() != "la" ||
                QApplication::activePopupWidget() != nullptr;
      if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
      QTest::qWait(50);
      PressOn(dlg, Qt::Key_Escape);
    });
    p.Command(command);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(modal);
    EXPECT_FALSE(reached);
    EXPECT_EQ(p.rows(), 6);
    EXPECT_EQ(p.shown(2), "la");
  }
}

// Other Types from the keyboard: the eight buttons are one tab stop, the arrows choose, Enter is
// OK once a type is chosen and Escape is Cancel.
TEST(Desktop, OtherTypesByKeyboard) {
  struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
  };
  struct Case {
    const char* name;
    std::vector<Key> keys;
    int inserted;  // the type of the new row, 0: none
    const char* shot;
  };
  const Case cases[] = {
      {"five steps right from nothing chosen choose 13", {{Qt::Key_Right}, {Qt::Key_Right}, {Qt::Key_Right},
        {Qt::Key_Right}, {Qt::Key_Right}, {Qt::Key_Return}}, 13, "other-types-by-keyboard"},
      {"down, down, up: 9", {{Qt::Key_Down}, {Qt::Key_Down}, {Qt::Key_Up}, {Qt::Key_Return}}, 9, nullptr},
      {"left from nothing chosen wraps to 15", {{Qt::Key_Left}, {Qt::Key_Return}}, 15, nullptr},
      {"Tab visits OK and Cancel, then the chosen type again",
       {{Qt::Key_Right}, {Qt::Key_Tab}, {Qt::Key_Tab}, {Qt::Key_Tab}, {Qt::Key_Right}, {Qt::Key_Return}}, 10,
       nullptr},
      {"Shift+Tab from the types reaches Cancel, and Enter there cancels",
       {{Qt::Key_Right}, {Qt::Key_Backtab, Qt::ShiftModifier}, {Qt::Key_Return}}, 0, nullptr},
      {"Enter before a type is chosen waits; Escape cancels", {{Qt::Key_Return}, {Qt::Key_Escape}}, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    Desktop p;
    p.OpenSong(ShortSong(dir));
    p.ClickOn(p.edit(2));  // "la", measure 2
    SetSpinners(p, "3", "1", "0");
    bool startsOnTypes = false;
    p.modal.OnNext([&](QWidget* shown) {
      QPointer<QWidget> dlg = shown;  // gone once the dialog has ended
      auto* focus = dynamic_cast<TRadioButton*>(TWindow::GetFocus());
      startsOnTypes = focus && focus->GetId() == 112;
      for (size_t i = 0; i < c.keys.size(); ++i) {
        if (c.shot && i + 1 == c.keys.size()) Screenshot(c.shot);
        if (!dlg || !dlg->isVisible()) break;
        PressOn(dlg, c.keys[i].key, c.keys[i].mods);
      }
      if (dlg && dlg->isVisible()) {
        ADD_FAILURE() << "the dialog is still open";
        PressOn(dlg, Qt::Key_Escape);
      }
    });
    p.Command(108);
    EXPECT_TRUE(startsOnTypes);
    if (c.inserted) {
      ASSERT_EQ(p.rows(), 7);
      EXPECT_EQ(p.row(3).Type, c.inserted);
    } else {
      EXPECT_EQ(p.rows(), 6);
    }
  }
}

// The control bar from the keyboard: Ctrl+M reaches Measure, Tab goes on to Beat, Click and the
// check box and then back to the string the user chose; the track buttons are reached from their
// rows. The remembered row survives the whole visit.
TEST(Desktop, ControlBarAndTrackButtonsByKeyboard) {
  TempDir dir;
  Desktop p;
  p.OpenSong(ShortSong(dir));
  TMFText* app = p.app.get();
  TWindow* checkBox = p.frame()->controlBar->ChildWithId(601);
  TStrEdit* chosen = p.edit(2);  // every row is in sight: its controls stay its own
  p.ClickOn(chosen);
  struct Step {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    const char* typed;
    TWindow* focus;
  };
  const Step steps[] = {
      {"Ctrl+M: Measure", Qt::Key_M, Qt::ControlModifier, "3", app->measureSpinner->edit},
      {"Tab: Beat", Qt::Key_Tab, Qt::NoModifier, "2", app->beatSpinner->edit},
      {"Tab: Click", Qt::Key_Tab, Qt::NoModifier, "5", app->clickSpinner->edit},
      {"Tab: the check box", Qt::Key_Tab, Qt::NoModifier, nullptr, checkBox},
      {"Shift+Tab: Click again", Qt::Key_Backtab, Qt::ShiftModifier, nullptr, app->clickSpinner->edit},
      {"Tab: the check box again", Qt::Key_Tab, Qt::NoModifier, nullptr, checkBox},
      {"Tab from the last: back to the chosen string", Qt::Key_Tab, Qt::NoModifier, nullptr, chosen},
      {"Ctrl+M, Shift+Tab from the first: back to the string", Qt::Key_M, Qt::ControlModifier, nullptr,
       app->measureSpinner->edit},
      {"", Qt::Key_Backtab, Qt::ShiftModifier, nullptr, chosen},
      {"Space on the check box: it toggles and the focus goes back", Qt::Key_M, Qt::ControlModifier, nullptr,
       app->measureSpinner->edit},
      {"", Qt::Key_Tab, Qt::NoModifier, nullptr, app->beatSpinner->edit},
      {"", Qt::Key_Tab, Qt::NoModifier, nullptr, app->clickSpinner->edit},
      {"", Qt::Key_Tab, Qt::NoModifier, nullptr, checkBox},
      {"", Qt::Key_Space, Qt::NoModifier, nullptr, chosen},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    p.Press(s.key, s.mods);
    EXPECT_EQ(TWindow::GetFocus(), s.focus);
    if (s.typed) p.TypeKeys(s.typed);
  }
  EXPECT_EQ(app->measureSpinner->GetValue(), 3);
  EXPECT_EQ(app->beatSpinner->GetValue(), 2);
  EXPECT_EQ(app->clickSpinner->GetValue(), 5);
  EXPECT_EQ(Mf_userunning, 0);
  p.Command(105);
  ASSERT_EQ(p.rows(), 7);
  EXPECT_EQ(p.shown(3), "A New String");
  EXPECT_EQ(p.edit(3)->GetWindowText(), "A New String");

  // The first string's Shift+Tab reaches its track's button; Space chooses the track.
  p.ClickOn(p.edit(1));
  p.Press(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(TWindow::GetFocus(), p.typeCtl(0));
  p.Press(Qt::Key_Space);
  EXPECT_EQ(FocusedRow(p), 0);
  // The last string of track 1 goes on by Tab to track 2's button.
  p.ClickOn(p.edit(4));
  p.Press(Qt::Key_Tab);
  EXPECT_EQ(TWindow::GetFocus(), p.typeCtl(5));
}

// Texts are shown whole: the box's caption, and File Information's long file name.
TEST(Desktop, TextsAreShownWhole) {
  TempDir dir;
  Desktop p;
  // "MF Error" over "No file open": the title bar holds its buttons and the whole caption.
  int boxWidth = 0, needed = 0;
  p.modal.OnNext([&](QWidget* box) {
    // The window manager frames the box a moment after it is shown (later on a busy machine); measure
    // the frame once the box is laid out and framed.
    (void)QTest::qWaitFor(
        [&] { return box->width() > 1 && box->frameGeometry().height() > box->geometry().height(); }, 15000);
    Screenshot("no-file-open-box");
    int titleBar = box->frameGeometry().height() - box->geometry().height();
    QFont title = box->font();
    title.setBold(true);
    needed = QFontMetrics(title).horizontalAdvance("MF Error") + 4 * std::max(titleBar, 16);
    boxWidth = box->frameGeometry().width();
    PressOn(box, Qt::Key_Return);
  });
  p.Command(24334);  // Save As with no song
  ASSERT_EQ(p.rec.boxes.size(), 1u);
  EXPECT_EQ(p.rec.boxes[0].caption, "MF Error");
  EXPECT_GE(boxWidth, needed);

  const std::string name = "be_sharp_bw_redfield_live_at_the_palace.mid";
  p.OpenSong(ShortSong(dir, name));
  bool whole = false;
  p.modal.OnNext([&](QWidget* dlg) {
    Screenshot("file-info-long-name");
    for (QLabel* l : dlg->findChildren<QLabel*>()) {
      if (l->text() != QString::fromStdString(name)) continue;
      QRect r(l->mapTo(dlg, QPoint(0, 0)), l->size());
      whole = l->width() >= l->fontMetrics().horizontalAdvance(l->text()) && dlg->rect().contains(r);
    }
    PressOn(dlg, Qt::Key_Return);
  });
  p.Command(223);
  EXPECT_TRUE(whole);
}

// Every window opens wholly on the screen, and the frame never shrinks below its control bar.
TEST(Desktop, WindowsStayOnTheScreen) {
  struct Case {
    const char* name;
    int command;
    const char* shot;
  };
  const Case cases[] = {
      {"help", 501, "help-window-1280x800"},
      {"About", 502, nullptr},
      {"File Information", 223, nullptr},
      {"Other Types", 108, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    Desktop p;
    p.OpenSong(ShortSong(dir));
    QWidget* top = p.frame()->Widget();
    QRect screen = top->screen()->availableGeometry();
    // The frame stands at the right-hand edge, partly beyond it as a user may drag it.
    top->move(screen.right() - 400, screen.bottom() - 300);
    QTest::qWait(200);
    QRect seen;
    if (c.command == 501) {
      p.Command(501);
      QTest::qWait(300);
      for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QTextBrowser*>(w) && w->isVisible()) seen = w->frameGeometry();
      if (c.shot) Screenshot(c.shot);
    } else {
      p.modal.OnNext([&](QWidget* dlg) {
        seen = dlg->frameGeometry();
        PressOn(dlg, Qt::Key_Escape);
      });
      p.Command(c.command);
    }
    EXPECT_FALSE(seen.isEmpty());
    EXPECT_TRUE(screen.contains(seen)) << seen.x() << "," << seen.y() << " " << seen.width() << "x"
                                       << seen.height();
  }

  Desktop p;
  QWidget* top = p.frame()->Widget();
  top->resize(60, 40);
  QTest::qWait(300);
  QWidget* box = p.frame()->controlBar->ChildWithId(601)->Widget();
  QRect boxInFrame(box->mapTo(top, QPoint(0, 0)), box->size());
  EXPECT_TRUE(top->rect().contains(boxInFrame)) << top->width() << "x" << top->height();
  EXPECT_GE(p.win()->GetClientRect().Height(), 2 * ROWHEIGHT);
}

// Saving onto the open song is refused by the program's own message, before any question about
// replacing it, and the dialog stays open; a name typed without an extension gets ".mid"; the
// Midi filter shows karaoke files.
TEST(Desktop, SaveDialogRefusesTheOpenSongFirst) {
  TempDir dir;
  Desktop p;
  const std::string song = ShortSong(dir);
  ShortSong(dir, "karaoke.kar");
  p.OpenSong(song);
  std::vector<QString> boxesSeen;
  bool karShown = false, stillOpen = false;
  QString filterShown;
  p.modal.OnNext([&](QWidget* w) {
    auto* dlg = qobject_cast<FileChooser*>(w);
    ASSERT_NE(dlg, nullptr);
    if (auto* types = dlg->findChild<QComboBox*>("fileTypeCombo")) filterShown = types->currentText();
    dlg->SetFolder(dir.Dir().string());
    auto* list = dlg->findChild<QListView*>("listView");
    for (int i = 0; i < 40 && list && !karShown; ++i) {  // the folder is read in the background
      QTest::qWait(50);
      QModelIndex root = list->rootIndex();
      for (int r = 0; r < list->model()->rowCount(root); ++r)
        karShown = karShown || list->model()->index(r, 0, root).data().toString() == "karaoke.kar";
    }
    auto* name = dlg->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    p.modal.OnNext([&, dlg, name](QWidget* box) {
      if (auto* mb = qobject_cast<QMessageBox*>(box)) boxesSeen.push_back(mb->text());
      if (auto* mb = qobject_cast<QMessageBox*>(box)) mb->button(QMessageBox::Ok)->click();
      QTimer::singleShot(300, dlg, [&, dlg, name] {
        stillOpen = dlg->isVisible();
        p.modal.OnNext([&](QWidget* more) {  // any further box is recorded and answered
          if (auto* mb = qobject_cast<QMessageBox*>(more)) {
            boxesSeen.push_back(mb->text());
            mb->button(QMessageBox::Ok)->click();
          }
        });
        name->setText(QString::fromStdString(dir.Path("copy")));
        QTest::keyClick(name, Qt::Key_Return);
      });
    });
    // Return in the name field is given to the field itself: the box it leads to runs in its own
    // loop, where the window system's keys must still arrive.
    name->setFocus();
    name->setText(QString::fromStdString(song));
    QTimer::singleShot(0, dlg, [name] { QTest::keyClick(name, Qt::Key_Return); });
  });
  p.Command(24334);
  EXPECT_EQ(filterShown, "Midi Files (*.mid)");  // the description as written
  EXPECT_TRUE(karShown);
  ASSERT_EQ(boxesSeen.size(), 1u);
  EXPECT_EQ(boxesSeen[0], "Cannot overwrite same file");
  EXPECT_TRUE(stillOpen);
  EXPECT_TRUE(std::filesystem::exists(dir.Path("copy.mid")));
}
