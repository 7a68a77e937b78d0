// Moving a string by its keys on a real desktop: Alt with the arrows reaches the nudges from inside
// a string and types nothing into it, and Ctrl+T moves it to the control bar's position.
#include "DesktopHarness.h"
#include "Move.h"
#include "Settings.h"

using namespace guisongs;

TEST(Desktop, NudgeAndMoveByTheirKeysFromAString) {
  UseSettingsInMemory();  // the grid step of a first run: a 16th note
  TempDir dir;
  Desktop p;
  // 480 clicks a quarter: a 16th note is 120 clicks.
  p.OpenSong(dir.Write("song.mid", TitleAndTwoLyrics()));
  ASSERT_EQ(p.rows(), 4);
  p.ClickOn(p.edit(2));
  p.Press(Qt::Key_End);

  p.Press(Qt::Key_Right, Qt::AltModifier);
  EXPECT_EQ(p.row(2).Time, 2040u);
  EXPECT_EQ(p.shown(2), "la") << "the key types nothing";
  EXPECT_EQ(TWindow::GetFocus(), p.win()->EditOf(2));
  p.Press(Qt::Key_Left, Qt::AltModifier);
  p.Press(Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(p.row(2).Time, 1800u);
  // The caret stays at the end of the string: typing goes on there.
  p.TypeKeys("a");
  EXPECT_EQ(p.shown(2), "laa");

  // "la" and "li" together, later by a 16th note.
  p.Press(Qt::Key_Right, Qt::AltModifier | Qt::ShiftModifier);
  EXPECT_EQ(p.row(2).Time, 1920u);
  EXPECT_EQ(p.row(3).Time, 3960u);

  // Ctrl+T: to the position in the control bar (5/1/0, 7680 clicks); "la" goes after "li".
  p.Press(Qt::Key_M, Qt::ControlModifier);
  p.TypeKeys("5");
  p.Press(Qt::Key_Return);
  ASSERT_EQ(TWindow::GetFocus(), p.win()->EditOf(2));
  p.Press(Qt::Key_T, Qt::ControlModifier);
  EXPECT_EQ(p.shown(3), "laa");
  EXPECT_EQ(p.row(3).Time, 7680u);
  EXPECT_EQ(TWindow::GetFocus(), p.win()->EditOf(3));
  EXPECT_EQ(p.frame()->MenuItemText(CM_EDITUNDO), "&Undo Move");
  Screenshot("string-moved-to-measure-5");
}
