// Undo and Redo on a real desktop: the keys go through the window system to the string edit that
// has the focus, and still reach the song's history rather than the edit's own undo.
#include <QLineEdit>

#include "DesktopHarness.h"

using namespace guisongs;

TEST(Desktop, UndoAndRedoByTheirKeysFromAString) {
  TempDir dir;
  Desktop p;
  p.OpenSong(dir.Write("song.mid", SongBuilder()
                                       .header(0, 1, 480)
                                       .track(Track()
                                                  .text(0, 3, "Title")
                                                  .text(1920, 5, "la")
                                                  .text(1920, 5, "li")
                                                  .endOfTrack())));
  ASSERT_EQ(p.doc().numRows, 4);
  TStrEdit* la = p.row(2).TextEdit;
  p.ClickOn(la);
  p.Press(Qt::Key_End);
  p.TypeKeys("xy");
  ASSERT_EQ(la->GetShownText(), "laxy");

  // From another string, Ctrl+Z takes back the typing in "la" (the edit's own undo could not).
  p.ClickOn(p.row(1).TextEdit);
  p.Press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(la->GetWindowText(), "la");
  EXPECT_EQ(TWindow::GetFocus(), la);
  EXPECT_EQ(p.doc().modified, 0);
  p.Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(la->GetWindowText(), "laxy");
  p.Press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(la->GetWindowText(), "la");
  p.Press(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(la->GetWindowText(), "laxy");

  // Delete answered Yes in the real box, then Ctrl+Z: the string is back, with the focus in it.
  p.ClickOn(p.row(3).TextEdit);
  p.modal.OnNext([](QWidget* box) { QTest::keyClick(box->windowHandle(), Qt::Key_Return); });
  p.MenuKeys(Qt::Key_E, {Qt::Key_D});
  QTest::qWait(300);
  ASSERT_EQ(p.doc().numRows, 3);
  p.Press(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(p.doc().numRows, 4);
  EXPECT_EQ(p.row(3).TextEdit->GetWindowText(), "li");
  EXPECT_EQ(TWindow::GetFocus(), p.row(3).TextEdit);
  EXPECT_EQ(p.doc().modified, 1);

  // The Edit menu names both steps.
  p.Press(Qt::Key_E, Qt::AltModifier);
  QTest::qWait(100);
  EXPECT_NE(QApplication::activePopupWidget(), nullptr);
  EXPECT_EQ(p.frame()->MenuItemText(CM_EDITUNDO), "&Undo Typing");
  EXPECT_EQ(p.frame()->MenuItemText(CM_EDITREDO), "&Redo Delete");
  Screenshot("edit-menu-after-undo-delete");
  if (QWidget* popup = QApplication::activePopupWidget()) QTest::keyClick(popup->windowHandle(), Qt::Key_Escape);
}
