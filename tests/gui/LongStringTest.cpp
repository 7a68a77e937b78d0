// Strings too long for a one-line edit: a lyric of megabytes shows its beginning in its row, cannot be
// typed into there, and is edited in the larger editor, one step of Undo, saved byte for byte.
#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

#include "EditingSupport.h"
#include "LongTextEditor.h"
#include "MidiBytes.h"

namespace {

using namespace editing;

// 1 MB of lyric text: words, a carriage return (a karaoke line mark) now and then.
std::string LongLyric() {
  std::string s;
  for (int i = 0; s.size() < 1000000; ++i) s += (i % 50 == 49) ? "sing\r" : "la" + std::to_string(i) + " ";
  return s;
}

SongBuilder LongLyricSong(const std::string& lyric) {
  Track t;
  t.text(0, 3, "Voice").text(0, 5, "short").text(480, 5, lyric).noteOn(0, 0, 60, 90).noteOff(480, 0, 60, 0)
      .text(0, 5, "end").endOfTrack(0);
  SongBuilder song;
  song.header(0, 1, 480).track(t);
  return song;
}

constexpr int kLongRow = 3;  // Track 1, "Voice", "short", the long lyric

class LongString : public ::testing::Test {
protected:
  void SetUp() override {
    lyric = LongLyric();
    OpenSong(p, WriteSong(LongLyricSong(lyric), "long.mid"));
  }
  Program p;
  std::string lyric;
};

TEST_F(LongString, RowShowsTheBeginningReadOnly) {
  TStrEdit* e = p.edit(kLongRow);
  ASSERT_NE(e, nullptr);
  EXPECT_FALSE(e->ShowsWhole());
  EXPECT_TRUE(e->IsReadOnly());
  const std::string seen = e->GetShownText();
  EXPECT_LT(seen.size(), 1000u);
  // First what it is, where the narrowest edit shows it, then the string's beginning.
  const std::string note = "[" + std::to_string(lyric.size()) + " characters: press Enter to edit] ";
  EXPECT_EQ(seen.substr(0, note.size()), note);
  EXPECT_EQ(seen.substr(note.size(), 20), lyric.substr(0, 20));
  // The short strings beside it are edited in place as ever.
  EXPECT_TRUE(p.edit(kLongRow - 1)->ShowsWhole());
  EXPECT_FALSE(p.edit(kLongRow - 1)->IsReadOnly());

  // Keys typed into the row change nothing.
  p.Click(e);
  p.Type(e, "xyz");
  EXPECT_EQ(p.row(kLongRow).text.shown, lyric);
  EXPECT_FALSE(p.row(kLongRow).text.edited);
  EXPECT_EQ(p.doc().modified, 0);
}

TEST_F(LongString, EnterEditsInTheLargerEditorAsOneUndoStep) {
  TStrEdit* e = p.edit(kLongRow);
  p.Click(e);
  p.responder.textScripts.push_back([](std::string* t) {
    t->insert(0, "Intro ");
    *t += "!";
    return true;
  });
  p.Enter(e);
  ASSERT_EQ(p.responder.textEdits.size(), 1u);
  EXPECT_EQ(p.responder.textEdits[0].text, lyric);
  EXPECT_EQ(p.responder.textEdits[0].caption, "Lyric at 1/2/0");
  EXPECT_EQ(p.row(kLongRow).text.shown, "Intro " + lyric + "!");
  EXPECT_EQ(p.doc().modified, 1);
  EXPECT_NE(p.win()->EditOf(kLongRow)->GetShownText().find("edit] Intro la0 "), std::string::npos);

  // Cancelling the editor changes nothing and adds no step.
  p.Enter(p.edit(kLongRow));
  EXPECT_EQ(p.responder.textEdits.size(), 2u);
  EXPECT_EQ(p.row(kLongRow).text.shown, "Intro " + lyric + "!");

  p.Command(CM_EDITUNDO);
  EXPECT_EQ(p.row(kLongRow).text.shown, lyric);
  EXPECT_EQ(p.doc().modified, 0);
  EXPECT_EQ(TWindow::GetFocus(), p.win()->EditOf(kLongRow));
  p.Command(CM_EDITREDO);
  EXPECT_EQ(p.row(kLongRow).text.shown, "Intro " + lyric + "!");

  // Saved: that string has its new bytes, every other event its own.
  const std::string saved = SongPath("long-saved.mid");
  p.responder.AnswerFile(saved);
  p.Command(24334);
  const midibytes::EventLog before = midibytes::readEventLogFile(p.doc().fileName);
  const midibytes::EventLog after = midibytes::readEventLogFile(saved);
  ASSERT_EQ(after.events.size(), before.events.size());
  for (size_t i = 0; i < before.events.size(); ++i) {
    midibytes::LoggedEvent expected = before.events[i];
    if (expected.metaType == 5 && expected.data.size() == lyric.size()) {
      const std::string changed = "Intro " + lyric + "!";
      expected.data.assign(changed.begin(), changed.end());
    }
    EXPECT_EQ(after.events[i], expected) << "event " << i;
  }
}

// The editor itself: the text comes back exactly as it went in, part by part, with what the user
// changed in any part.
TEST(LongTextEditor, KeepsEveryCharacterThroughItsParts) {
  const QString emoji = QString::fromUtf8("\xF0\x9F\x8E\xB5");  // two UTF-16 units
  struct Case {
    const char* name;
    QString text;
    int parts;
  };
  QString boundary(PLongTextEditor::kPartUnits - 1, u'x');
  boundary += emoji + QString(100, u'y');
  QString words;
  while (words.size() < 3 * PLongTextEditor::kPartUnits + PLongTextEditor::kPartUnits / 2) words += "word\r\n\u00A0 ";
  const Case cases[] = {
      {"short, with a carriage return and a non-breaking space", QString::fromUtf8("a\rb\n\u00A0c"), 1},
      {"a character beyond U+FFFF at the part's end is not cut", boundary, 2},
      {"many parts of line marks and spaces", words, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PLongTextEditor editor(nullptr, "t", c.text);
    EXPECT_EQ(editor.PartCount(), c.parts);
    for (int k = 0; k < editor.PartCount(); ++k) editor.ShowPart(k);
    EXPECT_EQ(editor.Text(), c.text);
  }

  // Typing into two parts: both changes are kept, the rest is as it was.
  PLongTextEditor editor(nullptr, "t", words);
  editor.show();
  editor.ShowPart(1);
  QTest::keyClicks(editor.Editor(), "AB");  // at the start of part 2
  const int partTwoStart = static_cast<int>(editor.Text().indexOf("AB"));
  editor.ShowPart(3);
  editor.Editor()->moveCursor(QTextCursor::End);
  QTest::keyClick(editor.Editor(), Qt::Key_Return);
  QTest::keyClicks(editor.Editor(), "Z");
  QString expected = words;
  expected.insert(partTwoStart, "AB");
  expected += "\nZ";
  EXPECT_EQ(editor.Text().toStdString(), expected.toStdString());
}

}  // namespace
