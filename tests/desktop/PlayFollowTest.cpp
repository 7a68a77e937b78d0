// Playing on a real desktop, by the real keys, with FluidSynth's file driver (samples to nowhere, at the
// pace of a sound card) in place of a sound card: the view follows the string being sung, and stays
// where the user types while the song goes on.
#include <cstdlib>

#include "DesktopHarness.h"
#include "Karaoke.h"
#include "Play.h"

using namespace guisongs;

namespace {

bool InSight(const Desktop& p, int r) {
  const long top = p.win()->Scroller->YPos;
  return r >= top && r < top + p.win()->RowsInView();
}

TEST(PlayFollow, TypingDuringPlaybackDoesNotMoveTheView) {
  setenv("PALIMAR_AUDIO_DRIVER", "file", 1);
  unsetenv("PALIMAR_SOUNDFONT");
  TempDir dir;
  Desktop p;
  p.OpenSong(dir.Write("karaoke.kar", karaoke::Song(400)));
  // From the third syllable (2.5 s into the song), four a second.
  const int start = karaoke::SyllableRow(2);
  p.ClickOn(p.edit(start));
  p.Press(Qt::Key_F5, Qt::ShiftModifier);
  ASSERT_TRUE(p.win()->player->Playing()) << (p.rec.boxes.empty() ? "" : p.rec.boxes[0].text);
  QTest::qWait(4000);
  // The view has followed the song down, the sung row in sight and marked.
  const int sung = p.win()->MarkedRow();
  EXPECT_GE(sung, karaoke::SyllableRow(14));
  EXPECT_GT(p.win()->Scroller->YPos, 0);
  EXPECT_TRUE(InSight(p, sung));
  Screenshot("play-following");

  // A string in sight is clicked and typed into: the view stays there while the song goes on.
  const int typed = static_cast<int>(p.win()->Scroller->YPos) + 1;
  ASSERT_TRUE(p.RowShownWhole(typed));
  p.ClickOn(p.edit(typed));
  p.Press(Qt::Key_End);
  p.TypeKeys("xy");
  const long held = p.win()->Scroller->YPos;
  QTest::qWait(3000);
  EXPECT_GT(p.win()->MarkedRow(), sung + 8);  // the song went on
  EXPECT_EQ(p.win()->Scroller->YPos, held);
  EXPECT_TRUE(p.RowShownWhole(typed));
  p.TypeKeys("z");
  EXPECT_EQ(p.shown(typed).substr(p.shown(typed).size() - 3), "xyz");
  EXPECT_EQ(TWindow::GetFocus(), p.win()->EditOf(typed));
  Screenshot("play-typing-holds-the-view");

  p.Press(Qt::Key_F6);
  EXPECT_FALSE(p.win()->player->Playing());
  EXPECT_EQ(p.win()->MarkedRow(), -1);
  unsetenv("PALIMAR_AUDIO_DRIVER");
}

}  // namespace
