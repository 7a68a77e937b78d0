// The line marks typed on a real desktop: Shift+Enter and Ctrl+Enter reach the string through the
// window system as the two line marks, and Backspace takes one away as one character.
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <functional>

#include "DesktopHarness.h"
#include "LongTextEditor.h"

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

// Selected text is offered to other programs as the real characters (the X11 primary selection),
// however it was selected, and the middle button pastes them into a string as real characters, which
// show as their marks again.
TEST(Desktop, TheSelectionOffersRealCharactersAndTheMiddleButtonPastesThem) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  ASSERT_TRUE(clipboard->supportsSelection());
  struct Case {
    const char* name;
    std::function<void(Desktop&, QLineEdit*)> select;
  };
  const Case cases[] = {
      {"keys: Home, then Shift+End",
       [](Desktop& p, QLineEdit*) {
         p.Press(Qt::Key_Home);
         p.Press(Qt::Key_End, Qt::ShiftModifier);
       }},
      {"the mouse dragged across the string",
       [](Desktop&, QLineEdit* line) {
         QWidget* top = line->window();
         const int y = line->height() / 2;
         QTest::mousePress(top->windowHandle(), Qt::LeftButton, {}, line->mapTo(top, QPoint(2, y)));
         QTest::mouseMove(top->windowHandle(), line->mapTo(top, QPoint(line->width() / 2, y)));
         QTest::mouseRelease(top->windowHandle(), Qt::LeftButton, {}, line->mapTo(top, QPoint(line->width() - 2, y)));
         QTest::qWait(30);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    Desktop p;
    const std::string path = dir.Write(
        "primary.mid",
        SongBuilder().header(0, 1, 480).track(Track().text(0, 3, "Title").text(480, 5, "Twin\rkle ").text(480, 5, "x").endOfTrack()));
    p.OpenSong(path);
    ASSERT_EQ(p.rows(), 4);
    auto* line = qobject_cast<QLineEdit*>(p.edit(2)->Widget());
    ASSERT_NE(line, nullptr);
    p.ClickOn(p.edit(2));
    c.select(p, line);
    ASSERT_EQ(line->selectedText(), QString::fromUtf8("Twin\u21B5kle\u00B7"));
    EXPECT_TRUE(clipboard->ownsSelection());
    EXPECT_EQ(clipboard->text(QClipboard::Selection).toStdString(), "Twin\rkle ");

    // The middle button at the end of the next string pastes there.
    auto* next = qobject_cast<QLineEdit*>(p.edit(3)->Widget());
    ASSERT_NE(next, nullptr);
    QWidget* top = next->window();
    QTest::mouseClick(top->windowHandle(), Qt::MiddleButton, {}, next->mapTo(top, QPoint(next->width() - 2, next->height() / 2)));
    QTest::qWait(30);
    EXPECT_EQ(p.shown(3), "xTwin\rkle ");
    EXPECT_EQ(next->text(), QString::fromUtf8("xTwin\u21B5kle\u00B7"));
    EXPECT_EQ(p.shown(2), "Twin\rkle ") << "the string selected is as it was";
  }
}

// The long-string editor offers its selection as real characters too, and pastes it back as marks.
TEST(Desktop, TheLongStringEditorsSelectionIsRealCharacters) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  PLongTextEditor editor(nullptr, "t", QString::fromUtf8("la\r\u240D\u2029la"));
  editor.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
  QPlainTextEdit* edit = editor.Editor();
  edit->setFocus();
  edit->moveCursor(QTextCursor::Start);
  QTest::keyClick(editor.windowHandle(), Qt::Key_End, Qt::ShiftModifier);
  QTest::qWait(30);
  EXPECT_EQ(clipboard->text(QClipboard::Selection).toStdString(), "la\r\u240D\u2029la");
  // Pasted by the middle button at the end: the text twice, each character as it was.
  QTextCursor atEnd(edit->document());
  atEnd.movePosition(QTextCursor::End);
  const QRect end = edit->cursorRect(atEnd);
  QTest::mouseClick(editor.windowHandle(), Qt::MiddleButton, {},
                    edit->viewport()->mapTo(&editor, end.center() + QPoint(20, 0)));
  QTest::qWait(30);
  EXPECT_EQ(editor.Text().toStdString(), "la\r\u240D\u2029lala\r\u240D\u2029la");
  Screenshot("long-editor-marks");
}
