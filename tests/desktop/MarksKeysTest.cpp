// The line marks typed on a real desktop: Shift+Enter and Ctrl+Enter reach the string through the
// window system as the two line marks, and Backspace takes one away as one character.
#include <QLineEdit>

#include "DesktopHarness.h"

using namespace guisongs;

TEST(Desktop, ShiftEnterAndCtrlEnterTypeTheLineMarks) {
  TempDir dir;
  Desktop p;
  const std::string path =
      dir.Write("marks.mid", SongBuilder()
                                 .header(0, 1, 480)
                                 .track(Track().text(0, 3, "Title").text(480, 5, "Twin").text(480, 5, "kle ").endOfTrack()));
  p.OpenSong(path);
  ASSERT_EQ(p.rows(), 4);
  p.ClickOn(p.edit(2));
  p.Press(Qt::Key_End);
  p.Press(Qt::Key_Return, Qt::ShiftModifier);
  p.TypeKeys("kle");
  p.Press(Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(p.shown(2), "Twin\rkle\n");
  auto* line = qobject_cast<QLineEdit*>(p.edit(2)->Widget());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->text(), QString::fromUtf8("Twin\u21B5kle\u00B6"));
  EXPECT_EQ(TWindow::GetFocus(), p.edit(2)) << "the keys stay in the string";
  EXPECT_TRUE(p.rec.dialogs.empty());
  Screenshot("line-marks");

  // Left over the new page and "kle", then Backspace: the new line goes, mark and byte.
  for (int k = 0; k < 4; ++k) p.Press(Qt::Key_Left);
  p.Press(Qt::Key_Backspace);
  EXPECT_EQ(p.shown(2), "Twinkle\n");
  EXPECT_EQ(line->text(), QString::fromUtf8("Twinkle\u00B6"));
}
