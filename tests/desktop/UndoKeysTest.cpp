// Undo and Redo on a real desktop: the keys go through the window system to the string edit that
// has the focus, and still reach the song's history rather than the edit's own undo.
#include <QLineEdit>

#include "DesktopHarness.h"

using namespace guisongs;

TEST(Desktop, UndoAndRedoByTheirKeysFromAString) {
  TempDir dir;
  Desktop p;
  p.OpenSong(dir.Write("song.mid", TitleAndTwoLyrics()));
  ASSERT_EQ(p.rows(), 4);
  // The string's text is the document's; its edit must show the same.
  auto text = [&p](int r) {
    const TStrEdit* e = p.win()->EditOf(r);
    if (e && e->GetWindowText() != p.shown(r)) return "<edit shows \"" + e->GetWindowText() + "\">";
    return p.shown(r);
  };
  p.ClickOn(p.edit(2));
  p.Press(Qt::Key_End);
  p.TypeKeys("xy");
  ASSERT_EQ(p.edit(2)->GetShownText(), "laxy");
  ASSERT_EQ(p.shown(2), "laxy");

  // From another string, Ctrl+Z takes back the typing in "la" (the edit's own undo could not).
  p.ClickOn(p.edit(1));
  p.Press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(text(2), "la");
  EXPECT_EQ(TWindow::GetFocus(), p.win()->EditOf(2));
  EXPECT_EQ(p.doc().modified, 0);
  p.Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(text(2), "laxy");
  p.Press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(text(2), "la");
  p.Press(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(text(2), "laxy");

  // Delete answered Yes in the real box, then Ctrl+Z: the string is back, with the focus in it.
  p.ClickOn(p.edit(3));
  p.modal.OnNext([](QWidget* box) { QTest::keyClick(box->windowHandle(), Qt::Key_Return); });
  p.MenuKeys(Qt::Key_E, {Qt::Key_D});
  QTest::qWait(300);
  ASSERT_EQ(p.rows(), 3);
  p.Press(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(p.rows(), 4);
  EXPECT_EQ(text(3), "li");
  ASSERT_NE(p.win()->EditOf(3), nullptr);
  EXPECT_EQ(TWindow::GetFocus(), p.win()->EditOf(3));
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
