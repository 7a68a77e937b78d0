// Characters nobody could see, made visible in a string's edit: line marks, tab, zero bytes and the
// other control characters as marks in colours of their own, spaces at either end as dots. A mark is
// one character to the caret and stands for its byte, which a save writes back as it was read.
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <fstream>
#include <iterator>
#include <sstream>

#include "EditingSupport.h"
#include "Find.h"
#include "ListSong.h"
#include "LongTextEditor.h"
#include "Marks.h"

using namespace editing;

namespace {

constexpr int kSave = 24333;
constexpr int kUndo = CM_EDITUNDO;

std::vector<unsigned char> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Rows: 0 Track 1, then one Lyric per string, 96 clicks apart.
SongBuilder LyricSong(const std::vector<std::string>& lyrics) {
  Track t;
  for (const std::string& l : lyrics) t.text(96, 5, l);
  t.endOfTrack();
  SongBuilder s;
  s.header(0, 1, 96).track(t);
  return s;
}

QLineEdit* Line(TStrEdit* e) { return qobject_cast<QLineEdit*>(e->Widget()); }

// What the edit shows, in UTF-8.
std::string Seen(TStrEdit* e) { return Line(e)->text().toStdString(); }

// Pixels of the edit drawn in the marks' tint: none where no mark shows.
int TintedPixels(TStrEdit* e) {
  const QImage image = Line(e)->grab().toImage().convertToFormat(QImage::Format_RGB32);
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) == qRgb(216, 230, 244)) ++n;
  return n;
}

// The song saved over its own file and read back: row r's bytes.
std::vector<std::string> SavedStrings(Program& p, const std::string& path) {
  p.Command(kSave);
  SongDocument saved;
  std::string message;
  EXPECT_TRUE(ReadSong(FileBytes(path), saved, &message)) << message;
  std::vector<std::string> strings;
  for (int r = 0; r < saved.numRows(); ++r) strings.push_back(saved.Row(r).text.bytes);
  return strings;
}

void PressKey(Program&, TWindow* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QTest::keyClick(w->Widget(), key, mods);
  ProcessEvents();
}

}  // namespace

TEST(Marks, EveryControlCharacterShowsAsItsMarkAndKeepsItsByte) {
  struct Case {
    const char* name;
    char byte;
    const char* mark;  // UTF-8
  };
  std::vector<Case> cases = {
      {"carriage return: a new line", '\r', "\u21B5"}, {"line feed: a new page", '\n', "\u00B6"},
      {"tab", '\t', "\u2192"},                         {"a zero byte", '\0', "\u2205"},
      {"delete", '\x7F', "\u2421"},
  };
  static const char* const pictures[] = {
      "\u2401", "\u2402", "\u2403", "\u2404", "\u2405", "\u2406", "\u2407", "\u2408", nullptr, nullptr,
      "\u240B", "\u240C", nullptr,  "\u240E", "\u240F", "\u2410", "\u2411", "\u2412", "\u2413", "\u2414",
      "\u2415", "\u2416", "\u2417", "\u2418", "\u2419", "\u241A", "\u241B", "\u241C", "\u241D", "\u241E", "\u241F"};
  for (int c = 1; c < 0x20; ++c)
    if (pictures[c - 1]) cases.push_back({"the other control characters", static_cast<char>(c), pictures[c - 1]});

  // One string per control character, the character between two letters.
  std::vector<std::string> lyrics;
  for (const Case& c : cases) lyrics.push_back(std::string("a") + c.byte + "b");
  const std::string path = WriteSong(LyricSong(lyrics), "controls.mid");
  Program p;
  OpenSong(p, path);
  for (size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(static_cast<unsigned char>(c.byte)));
    const int row = static_cast<int>(k) + 1;
    TStrEdit* e = p.edit(row);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(Seen(e), std::string("a") + c.mark + "b");
    EXPECT_EQ(Line(e)->text().size(), 3) << "one character in the place of one";
    EXPECT_EQ(e->GetShownText(), lyrics[k]) << "the string keeps its real character";
    EXPECT_GT(TintedPixels(e), 0) << "drawn apart from typed text";
  }
  const std::vector<std::string> untouched = SavedStrings(p, path);
  for (size_t k = 0; k < cases.size(); ++k) EXPECT_EQ(untouched[k + 1], lyrics[k]) << cases[k].name;

  // Typing elsewhere in each string keeps the control character's byte.
  for (size_t k = 0; k < cases.size(); ++k) {
    TStrEdit* e = p.edit(static_cast<int>(k) + 1);
    p.Focus(e);
    PressKey(p, e, Qt::Key_End);
    p.Type(e, "c");
  }
  const std::vector<std::string> edited = SavedStrings(p, path);
  for (size_t k = 0; k < cases.size(); ++k) EXPECT_EQ(edited[k + 1], lyrics[k] + "c") << cases[k].name;
}

TEST(Marks, ShiftEnterAndCtrlEnterTypeTheLineMarks) {
  const std::string path = WriteSong(LyricSong({"Twin", "kle"}), "linemarks.mid");
  Program p;
  OpenSong(p, path);
  TStrEdit* e = p.edit(1);
  p.Focus(e);
  PressKey(p, e, Qt::Key_End);
  PressKey(p, e, Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(p.shown(1), "Twin\r");
  EXPECT_EQ(Seen(e), "Twin\u21B5");
  EXPECT_EQ(e->CaretPosition(), 5) << "the caret after the new mark";
  PressKey(p, e, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(p.shown(1), "Twin\r\n");
  EXPECT_EQ(Seen(e), "Twin\u21B5\u00B6");
  EXPECT_TRUE(p.doc().modified);
  EXPECT_EQ(TWindow::GetFocus(), e) << "the keys stay in the string";
  EXPECT_TRUE(p.responder.textEdits.empty()) << "not the long-string editor";

  // In place of a selection, as any typed character.
  TStrEdit* second = p.edit(2);
  p.Focus(second);
  second->Select(1, 1);
  PressKey(p, second, Qt::Key_Enter, Qt::ShiftModifier);  // the keypad's Enter
  EXPECT_EQ(p.shown(2), "k\re");

  EXPECT_EQ(SavedStrings(p, path), (std::vector<std::string>{"", "Twin\r\n", "k\re"}));

  // One step of typing, undone as one.
  p.Command(kUndo);
  EXPECT_EQ(p.shown(2), "kle");
  EXPECT_EQ(Seen(p.edit(2)), "kle");
}

TEST(Marks, AMarkIsOneCharacterToTheCaret) {
  struct Case {
    const char* name;
    int caret;
    Qt::Key key;
    const char* typed;  // instead of a key
    std::string after;
  };
  const std::string lyric = "la\rla";
  const Case cases[] = {
      {"Backspace after the mark deletes its byte", 3, Qt::Key_Backspace, nullptr, "lala"},
      {"Delete before the mark deletes its byte", 2, Qt::Key_Delete, nullptr, "lala"},
      {"Backspace before the mark keeps it", 2, Qt::Key_Backspace, nullptr, "l\rla"},
      {"Delete after the mark keeps it", 3, Qt::Key_Delete, nullptr, "la\ra"},
      {"typing after the mark keeps it", 3, Qt::Key_unknown, "x", "la\rxla"},
      {"typing before the mark keeps it", 2, Qt::Key_unknown, "x", "lax\rla"},
      {"Right steps over the mark in one", 2, Qt::Key_Right, "x", "la\rxla"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = WriteSong(LyricSong({lyric}), "caret.mid");
    Program p;
    OpenSong(p, path);
    TStrEdit* e = p.edit(1);
    p.Focus(e);
    e->SetCaretPosition(c.caret);
    if (c.key != Qt::Key_unknown) PressKey(p, e, c.key);
    if (c.typed) p.Type(e, c.typed);
    EXPECT_EQ(p.shown(1), c.after);
    EXPECT_EQ(SavedStrings(p, path)[1], c.after);
  }
}

TEST(Marks, ATypedArrowIsTheUsersCharacterNotALineMark) {
  // A song in UTF-8 ("é"): the typed characters are saved as they are.
  const std::string path = WriteSong(LyricSong({"caf\u00e9", "a\rb"}), "arrow.mid");
  Program p;
  OpenSong(p, path);
  TStrEdit* e = p.edit(1);
  p.Focus(e);
  PressKey(p, e, Qt::Key_End);
  p.Type(e, "\u21B5\u00B6\u2192\u2205\u00B7");
  EXPECT_EQ(p.shown(1), "caf\u00e9\u21B5\u00B6\u2192\u2205\u00B7");
  EXPECT_EQ(Seen(e), "caf\u00e9\u21B5\u00B6\u2192\u2205\u00B7");
  EXPECT_EQ(TintedPixels(e), 0) << "typed characters are drawn as text";

  // Beside a real mark that looks the same, Backspace takes the character before the caret: here
  // the typed arrow, and the carriage return stays.
  TStrEdit* second = p.edit(2);
  p.Focus(second);
  second->SetCaretPosition(2);
  p.Type(second, "\u21B5");
  EXPECT_EQ(p.shown(2), "a\r\u21B5b");
  EXPECT_EQ(Seen(second), "a\u21B5\u21B5b");
  PressKey(p, second, Qt::Key_Backspace);
  EXPECT_EQ(p.shown(2), "a\rb");
  second->SetCaretPosition(1);
  p.Type(second, "\u21B5");
  PressKey(p, second, Qt::Key_Delete);  // the carriage return after the caret
  EXPECT_EQ(p.shown(2), "a\u21B5b");

  const std::vector<std::string> saved = SavedStrings(p, path);
  EXPECT_EQ(saved[1], "caf\u00e9\u21B5\u00B6\u2192\u2205\u00B7");
  EXPECT_EQ(saved[2], "a\u21B5b");
}

TEST(Marks, SpacesAtEitherEndShowAsDotsAndStaySpaces) {
  struct Case {
    const char* name;
    std::string lyric;
    const char* seen;
  };
  const Case cases[] = {
      {"a trailing space", "love ", "love\u00B7"},
      {"leading and trailing", "  me  ", "\u00B7\u00B7me\u00B7\u00B7"},
      {"only spaces", "   ", "\u00B7\u00B7\u00B7"},
      {"spaces between words show as spaces", "la la", "la la"},
  };
  std::vector<std::string> lyrics;
  for (const Case& c : cases) lyrics.push_back(c.lyric);
  const std::string path = WriteSong(LyricSong(lyrics), "spaces.mid");
  Program p;
  OpenSong(p, path);
  for (size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(cases[k].name);
    TStrEdit* e = p.edit(static_cast<int>(k) + 1);
    EXPECT_EQ(Seen(e), cases[k].seen);
    EXPECT_EQ(e->GetShownText(), cases[k].lyric);
  }
  // A space typed at the end shows as a dot; a word typed after it makes it a space between words.
  TStrEdit* e = p.edit(4);
  p.Focus(e);
  PressKey(p, e, Qt::Key_End);
  p.Type(e, " ");
  EXPECT_EQ(Seen(e), "la la\u00B7");
  EXPECT_GT(TintedPixels(e), 0);
  p.Type(e, "x");
  EXPECT_EQ(Seen(e), "la la x");
  EXPECT_EQ(e->CaretPosition(), 7);
  EXPECT_EQ(TintedPixels(e), 0);
  const std::vector<std::string> saved = SavedStrings(p, path);
  EXPECT_EQ(saved[1], "love ");
  EXPECT_EQ(saved[2], "  me  ");
  EXPECT_EQ(saved[4], "la la x");
}

TEST(Marks, AZeroByteShowsAMarkAndIsWrittenBack) {
  // Shift_JIS lyrics padded with zero bytes, as some karaoke files have them.
  const std::string sjis = std::string("\x82\xa0\0\x82\xa2\0", 6);  // あ, zero, い, zero
  SongBuilder song = LyricSong({sjis, std::string("ab\0", 3)});
  const std::string path = WriteSong(song, "zero.mid");
  Program p;
  OpenSong(p, path);
  p.Command(CM_ENCODINGFIRST + 2);  // Shift_JIS
  TStrEdit* e = p.edit(1);
  EXPECT_EQ(Seen(e), "\u3042\u2205\u3044\u2205");
  EXPECT_EQ(p.shown(1), std::string("\u3042\0\u3044\0", 8));
  EXPECT_EQ(SavedStrings(p, path)[1], sjis);

  // あ typed in place of い: both zero bytes stay zero bytes.
  p.Focus(e);
  e->Select(2, 1);
  p.Type(e, "\u3042");
  EXPECT_EQ(SavedStrings(p, path)[1], std::string("\x82\xa0\0\x82\xa0\0", 6));
  // The zero mark deleted, its byte goes.
  TStrEdit* second = p.edit(2);
  p.Focus(second);
  PressKey(p, second, Qt::Key_End);
  PressKey(p, second, Qt::Key_Backspace);
  EXPECT_EQ(SavedStrings(p, path)[2], "ab");
}

TEST(Marks, AnInputMethodComposesBesideTheMarks) {
  const std::string path = WriteSong(LyricSong({"la\r"}), "compose.mid");
  Program p;
  OpenSong(p, path);
  TStrEdit* e = p.edit(1);
  p.Focus(e);
  PressKey(p, e, Qt::Key_End);
  auto send = [&](const QString& preedit, const QString& commit) {
    QInputMethodEvent event(preedit, {});
    event.setCommitString(commit);
    QApplication::sendEvent(e->Widget(), &event);
    ProcessEvents();
  };
  send(QString::fromUtf8("\u304b"), "");  // composing: nothing typed yet
  EXPECT_EQ(p.shown(1), "la\r");
  send(QString::fromUtf8("\u3054"), QString::fromUtf8("\u65e5"));  // one character typed, the next composing
  EXPECT_EQ(p.shown(1), "la\r\u65e5");
  send("", QString::fromUtf8("\u8a9e"));
  EXPECT_EQ(p.shown(1), "la\r\u65e5\u8a9e");
  EXPECT_EQ(Seen(e), "la\u21B5\u65e5\u8a9e");
  EXPECT_GT(TintedPixels(e), 0) << "the mark keeps its colours once composing is done";
  send(QString::fromUtf8("\u304b"), "");
  send("", "");  // given up
  EXPECT_EQ(p.shown(1), "la\r\u65e5\u8a9e");
  EXPECT_GT(TintedPixels(e), 0);
}

TEST(Marks, CopiedMarksPasteAsTheirCharacters) {
  const std::string path = WriteSong(LyricSong({"la\rla\n", "x"}), "copy.mid");
  Program p;
  OpenSong(p, path);
  TStrEdit* e = p.edit(1);
  p.Focus(e);
  e->Select(1, 5);
  PressKey(p, e, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "a\rla\n");
  TStrEdit* second = p.edit(2);
  p.Focus(second);
  PressKey(p, second, Qt::Key_End);
  PressKey(p, second, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(p.shown(2), "xa\rla\n");
  EXPECT_EQ(Seen(second), "xa\u21B5la\u00B6");
  // Cut takes the characters too, and leaves the string without them.
  p.Focus(e);
  e->Select(2, 1);
  PressKey(p, e, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "\r");
  EXPECT_EQ(p.shown(1), "lala\n");
}

// Text dragged from another program and dropped on a string is its real characters: a line mark
// dropped is the mark's character, a glyph like a mark dropped is the user's own character.
TEST(Marks, TextDroppedOnAStringIsItsRealCharacters) {
  struct Case {
    const char* name;
    const char* dropped;
    const char* shown;  // the string's characters after the drop, at its end
    const char* seen;   // what the edit shows
  };
  const Case cases[] = {
      {"a new line and a new page", "a\rb\n", "xa\rb\n", "xa\u21B5b\u00B6"},
      {"a tab and a space at the end", "\tc ", "x\tc ", "x\u2192c\u00B7"},
      {"the glyphs themselves stay glyphs", "\u21B5\u00B6", "x\u21B5\u00B6", "x\u21B5\u00B6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = WriteSong(LyricSong({"x"}), "drop.mid");
    Program p;
    OpenSong(p, path);
    TStrEdit* e = p.edit(1);
    QLineEdit* line = Line(e);
    EXPECT_FALSE(line->dragEnabled()) << "no text is dragged out as shown";
    QMimeData data;
    data.setText(QString::fromUtf8(c.dropped));
    const QPointF end(line->width() - 2, line->height() / 2.0);
    QDragEnterEvent enter(end.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(line, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDragMoveEvent move(end.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(line, &move);
    QDropEvent drop(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(line, &drop);
    ProcessEvents();
    EXPECT_EQ(p.shown(1), c.shown);
    EXPECT_EQ(Seen(e), c.seen);
    EXPECT_EQ(SavedStrings(p, path), (std::vector<std::string>{"", c.shown}));
  }
}

// The long-string editor shows a carriage return (and each other character a text document would
// take for a line break, but a line feed) as a mark of its own: the text comes back exactly,
// a carriage return as a carriage return and the user's own look-alike characters as themselves,
// through typing, the clipboard and reading the part back.
TEST(Marks, TheLongStringEditorKeepsCarriageReturnsApartFromLookAlikes) {
  struct Case {
    const char* name;
    QString text;
  };
  const Case cases[] = {
      {"a carriage return", QString::fromUtf8("la\rla")},
      {"the symbol for carriage return, typed by someone", QString::fromUtf8("la\u240Dla")},
      {"both side by side, and a line feed", QString::fromUtf8("\r\u240D\r\n\u240D")},
      {"the object replacement character", QString::fromUtf8("a\uFFFC\rb")},
      {"the line mark glyph", QString::fromUtf8("\u21B5\r\u21B5")},
      {"separators of paragraphs and lines, and the characters a document marks frames with",
       QString::fromUtf8("a\u2029b\u2028c\n\uFDD0d\uFDD1")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PLongTextEditor editor(nullptr, "t", c.text);
    editor.show();
    QPlainTextEdit* edit = editor.Editor();
    // A change at the end makes the editor read the part back from what it shows.
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, "z");
    EXPECT_EQ(editor.Text().toStdString(), (c.text + "z").toStdString());

    // Copied whole, the part is its real characters; pasted at the end, it comes back as it was.
    edit->selectAll();
    edit->copy();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), (c.text + "z").toStdString());
    edit->moveCursor(QTextCursor::End);
    edit->paste();
    EXPECT_EQ(editor.Text().toStdString(), (c.text + "z" + c.text + "z").toStdString());
  }

  // Typed right after a carriage return's mark, the symbol for one is the user's character.
  PLongTextEditor editor(nullptr, "t", QString::fromUtf8("a\r"));
  editor.show();
  editor.Editor()->moveCursor(QTextCursor::End);
  for (QChar ch : QString::fromUtf8("\u240D\uFFFCb"))  // keys that type these characters
    QTest::sendKeyEvent(QTest::Click, editor.Editor(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
  EXPECT_EQ(editor.Text().toStdString(), "a\r\u240D\uFFFCb");
  // Undone, the typing goes and the carriage return stays one.
  QTest::keyClick(editor.Editor(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(editor.Text().toStdString(), "a\r");
}

TEST(Marks, FindFindsTheRealCharacters) {
  const std::string path = WriteSong(LyricSong({"la\rla", "la\u21B5la", "la la"}), "find.mid");
  Program p;
  OpenSong(p, path);
  struct Case {
    const char* name;
    const char* text;
    std::vector<int> rows;
  };
  const Case cases[] = {
      {"a typed arrow finds only a typed arrow", "\u21B5", {2}},
      {"a carriage return finds only the carriage return", "\r", {1}},
      {"a space finds no line mark", "a l", {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TFinder finder(FindQuery{c.text});
    std::vector<int> rows;
    for (int r = 1; r < p.rows(); ++r)
      if (!finder.MatchesIn(p.shown(r)).empty()) rows.push_back(r);
    EXPECT_EQ(rows, c.rows);
  }
}

TEST(Marks, ListingWritesTheControlCharactersAsEscapes) {
  std::ostringstream out;
  std::string message;
  ASSERT_TRUE(ListSongBytes(LyricSong({"line\r", "page\n", "a\tb", std::string("z\0", 2), "end "}).bytes(), out,
                            &message))
      << message;
  EXPECT_EQ(out.str(),
            "Track 1\n"
            "1/2/0\tLyric\tline\\r\n"
            "1/3/0\tLyric\tpage\\n\n"
            "1/4/0\tLyric\ta\\tb\n"
            "2/1/0\tLyric\tz\\0\n"
            "2/2/0\tLyric\tend \n");
}

TEST(Marks, MessagesQuoteAStringWithItsMarks) {
  EXPECT_EQ(WithMarks(std::string("a\rb\nc\t\0", 7)), "a\u21B5b\u00B6c\u2192\u2205");
  EXPECT_EQ(WithMarks("caf\u00e9 \u21B5"), "caf\u00e9 \u21B5");
}
