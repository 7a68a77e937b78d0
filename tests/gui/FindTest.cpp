// Edit > Find and Edit > Replace, driven through the menu and the find bar as a user drives them:
// where each search lands and what the bar says, Replace All as one step of the history, and
// replacements saved in the song's own encoding.
#include <QLineEdit>
#include <climits>
#include <fstream>
#include <iterator>

#include "EditingSupport.h"
#include "Find.h"
#include "FindBar.h"

using namespace editing;

namespace {

// Sent through Program::Command to save the open song over the file it came from, as the Shift_JIS
// test does before reading the file back.
constexpr int kSave = 24333;
// An encoding command, two past the first one; after it the Shift_JIS lyrics show as Japanese,
// which the test asserts before searching.
constexpr int kShiftJis = CM_ENCODINGFIRST + 2;

// 96 clicks a quarter. Rows:
//  0 Track 1   1 Seq/Trk Name "Love Song" @0   2 Lyric "love " @0   3 Lyric "me " @96
//  4 Lyric "Lovely" @192   5 Marker "glove" @192   6 Track 2   7 Lyric "Hal-" @0   8 Lyric "lo love" @96
std::string Song() {
  SongBuilder s;
  s.header(1, 2, 96);
  // Text times are deltas, so the lyrics fall at 0, 96 and 96+96=192, and the marker at delta 0
  // also sits at 192; type 3 is the name row, 5 the lyrics, 6 the marker.
  s.track(Track()
              .text(0, 3, "Love Song")
              .text(0, 5, "love ")
              .text(96, 5, "me ")
              .text(96, 5, "Lovely")
              .text(0, 6, "glove")
              .endOfTrack());
  // The second track's row is 6, so "Hal-" is row 7 and "lo love" row 8; "Hallo" spans two strings
  // and is never one match.
  s.track(Track().text(0, 5, "Hal-").text(96, 5, "lo love").endOfTrack());
  return WriteSong(s, "find.mid");
}

// Finder and Bar both reach through the main window, so they are only valid while Program p lives.
TFindCommands& Finder(Program& p) { return *p.win()->finder; }
TFindBar& Bar(Program& p) { return Finder(p).Bar(); }

// Gives an empty string when the row's widget is not a QLineEdit, so a wrong row fails the
// comparison instead of crashing.
std::string Selected(Program& p, int row) {
  auto* line = qobject_cast<QLineEdit*>(p.edit(row)->Widget());
  return line ? line->selectedText().toStdString() : "";
}

// Reads the whole file in binary, so Shift_JIS and UTF-8 bytes reach ReadSong unchanged.
std::vector<unsigned char> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

TEST(Find, SearchesLandWhereAUserExpects) {
  struct Case {
    const char* name;
    const char* text;
    bool matchCase, wholeWords;
    int type;            // 0: all types
    bool forward;
    int presses;         // F3 or Shift+F3 this many times from the top of the song
    int row, start;      // where the last one lands; row -1: nothing found
    const char* news;
  };
  // Worked cases for "love" in any case: rows 1, 2, 4, 5 (start 1, in glove) and 8 (start 3) give
  // 5 matches, so three presses land on row 4; match case keeps rows 2, 5 and 8, whole words rows
  // 1, 2 and 8, and a fourth whole-word press wraps back to row 1.
  const Case cases[] = {
      {"any case, every type", "love", false, false, 0, true, 1, 1, 0, "5 matches"},
      {"any case goes on in order", "love", false, false, 0, true, 3, 4, 0, "5 matches"},
      {"match case skips Love", "love", true, false, 0, true, 2, 5, 1, "3 matches"},
      {"whole words skip Lovely and glove", "love", false, true, 0, true, 3, 8, 3, "3 matches"},
      {"markers only", "love", false, false, 6, true, 1, 5, 1, "1 match"},
      {"a word split across strings is not found", "Hallo", false, false, 0, true, 1, -1, 0, "No matches"},
      {"no match", "hate", false, false, 0, true, 1, -1, 0, "No matches"},
      {"wraps past the end",
       "love", false, true, 0, true, 4, 1, 0, "3 matches. Passed the end of the song; continued from the beginning."},
      {"backwards from the top wraps to the end", "love", false, false, 0, false, 1, 8, 3, "5 matches"},
      {"backwards goes on upwards", "love", false, false, 0, false, 3, 4, 0, "5 matches"},
      {"backwards wraps past the beginning", "song", false, false, 0, false, 2, 1, 5,
       "1 match. Passed the beginning of the song; continued from the end."},
  };
  const std::string path = Song();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh Program for each case, so presses and the last match never carry over between cases.
    Program p;
    OpenSong(p, path);
    p.Command(CM_FIND);
    ASSERT_TRUE(Bar(p).IsOpen());
    Bar(p).SetMatchCase(c.matchCase);
    Bar(p).SetWholeWords(c.wholeWords);
    Bar(p).SetTypeChoice(c.type);
    Bar(p).SetFindText(c.text);
    // Each press starts after the last match, so the count of presses decides the row; going
    // backwards from the top, the first press goes to row 8.
    for (int i = 0; i < c.presses; ++i) p.Command(c.forward ? CM_FINDNEXT : CM_FINDPREVIOUS);
    EXPECT_EQ(Bar(p).News(), c.news);
    if (c.row < 0) {
      EXPECT_EQ(Finder(p).LastFound().row, -1);
      continue;
    }
    EXPECT_EQ(Finder(p).LastFound().row, c.row);
    EXPECT_EQ(Finder(p).LastFound().start, c.start);
    // The string found has the focus, the match selected as it stands in the string.
    EXPECT_EQ(TWindow::GetFocus(), p.win()->EditOf(c.row));
    const std::string shown = p.shown(c.row);
    // The selection is compared with the string as shown, so the expected text keeps the string's
    // own case, e.g. "Love" in row 1 when searching "love".
    EXPECT_EQ(Selected(p, c.row), shown.substr(static_cast<size_t>(c.start), std::string(c.text).size()));
  }
}

TEST(Find, TheBarKeepsTheKeysUntilEscapeLeavesTheFocusOnTheString) {
  Program p;
  OpenSong(p, Song());
  p.Command(CM_FIND);
  QWidget* field = Bar(p).FindFieldWidget();
  ASSERT_TRUE(field);
  EXPECT_TRUE(field->hasFocus());
  EXPECT_NE(Bar(p).Tip().find("syllables"), std::string::npos);
  QTest::keyClicks(field, "lo");
  ProcessEvents();
  // "lo" in any case matches once in rows 1, 2, 4 and 5 and twice in row 8 ("lo" at 0 and 3),
  // hence 6.
  EXPECT_EQ(Bar(p).News(), "6 matches");
  // Enter, Enter, Shift+Enter, F3: rows 1, 2, 1, 2; the keys stay in the bar, the match shows selected.
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int row;
  } presses[] = {{Qt::Key_Return, Qt::NoModifier, 1},
                 {Qt::Key_Return, Qt::NoModifier, 2},
                 {Qt::Key_Return, Qt::ShiftModifier, 1},
                 {Qt::Key_F3, Qt::NoModifier, 2}};
  for (const auto& k : presses) {
    QTest::keyClick(field, k.key, k.mods);
    ProcessEvents();
    EXPECT_EQ(Finder(p).LastFound().row, k.row);
    EXPECT_TRUE(field->hasFocus());
    // Rows 1 and 2 both start with the match, so the selection is the first two characters as
    // shown.
    EXPECT_EQ(Selected(p, k.row), p.shown(k.row).substr(0, 2));
  }
  QTest::keyClick(field, Qt::Key_Escape);
  ProcessEvents();
  EXPECT_FALSE(Bar(p).IsOpen());
  // Escape closes the bar but hands the focus to the string of the last match, row 2, with the
  // match still selected.
  EXPECT_EQ(TWindow::GetFocus(), p.win()->EditOf(2));
  EXPECT_EQ(Selected(p, 2), "lo");
}

TEST(Find, TheRowFoundFarDownIsScrolledIntoView) {
  SongBuilder s;
  s.header(1, 1, 96);
  Track t;
  // Row 0 is the track row, so the 438th text, i == 437, is row 438; all texts but the first are
  // 96 clicks apart.
  for (int i = 0; i < 500; ++i) t.text(i ? 96 : 0, 5, i == 437 ? "needle" : "hay");
  s.track(t.endOfTrack());
  Program p;
  OpenSong(p, WriteSong(s, "find-far.mid"));
  p.Command(CM_FIND);
  Bar(p).SetFindText("needle");
  QTest::keyClick(Bar(p).FindFieldWidget(), Qt::Key_Return);
  ProcessEvents();
  ASSERT_EQ(Finder(p).LastFound().row, 438);
  TStrEdit* edit = p.win()->EditOf(438);
  ASSERT_TRUE(edit);
  EXPECT_TRUE(edit->IsWindowVisible());
  const TRect r = edit->GetRectInParent();
  // The edit's rectangle must lie wholly inside the window's client area, which shows the find
  // scrolled to the row.
  EXPECT_GE(r.top, 0);
  EXPECT_LE(r.bottom, p.win()->GetClientRect().Height());
}

TEST(Find, ReplaceAllIsOneStepUndoneAndRedone) {
  Program p;
  OpenSong(p, Song());
  p.Command(CM_REPLACE);
  ASSERT_TRUE(Bar(p).ShowsReplace());
  Bar(p).SetWholeWords(true);
  Bar(p).SetFindText("love");
  Bar(p).SetReplaceText("hope");
  // Counted before ReplaceAll so the check below proves all three replacements add exactly one
  // history step.
  const int stepsBefore = p.win()->history.Count();
  Finder(p).ReplaceAll();
  ProcessEvents();
  EXPECT_EQ(Bar(p).News(), "Replaced 3 matches in 3 strings.");
  const std::vector<std::string> after = {"hope Song", "hope ", "me ", "Lovely", "glove", "lo hope"};
  const std::vector<std::string> before = {"Love Song", "love ", "me ", "Lovely", "glove", "lo love"};
  // Rows 6 and 7 are left out: row 6 is a track row and row 7 ("Hal-") never changes.
  const int textRows[] = {1, 2, 3, 4, 5, 8};
  auto shownNow = [&] {
    std::vector<std::string> v;
    for (int r : textRows) v.push_back(p.shown(r));
    return v;
  };
  EXPECT_EQ(shownNow(), after);
  EXPECT_EQ(p.win()->history.Count(), stepsBefore + 1);
  EXPECT_EQ(p.frame()->MenuItemText(CM_EDITUNDO), "&Undo Replace All");
  EXPECT_EQ(p.doc().modified, 1);
  p.Command(CM_EDITUNDO);
  EXPECT_EQ(shownNow(), before);
  // Undo returns the document to unmodified, and each string's edited flag is cleared too.
  EXPECT_EQ(p.doc().modified, 0);
  for (int r : textRows) EXPECT_FALSE(p.row(r).text.edited) << r;
  p.Command(CM_EDITREDO);
  EXPECT_EQ(shownNow(), after);
  EXPECT_EQ(p.doc().modified, 1);
  EXPECT_EQ(p.edit(8)->GetShownText(), "lo hope");
}

TEST(Find, ReplaceChangesThisMatchThenGoesToTheNext) {
  Program p;
  OpenSong(p, Song());
  p.Command(CM_REPLACE);
  Bar(p).SetMatchCase(true);
  Bar(p).SetFindText("love");
  Bar(p).SetReplaceText("lovelove");
  p.Command(CM_FINDNEXT);
  // With match case on, "Love Song" in row 1 is skipped, so the first match is "love" at row 2,
  // start 0, length 4.
  ASSERT_EQ(Finder(p).LastFound(), (FindMatch{2, 0, 4}));
  Finder(p).Replace();
  ProcessEvents();
  // The replacement itself holds the text: the search goes on after it, never into it.
  EXPECT_EQ(p.shown(2), "lovelove ");
  // The next search starts after the eight inserted characters, so "lovelove" is not found again
  // and the search moves on to "glove" at row 5, start 1.
  EXPECT_EQ(Finder(p).LastFound(), (FindMatch{5, 1, 4}));
  Finder(p).Replace();
  ProcessEvents();
  EXPECT_EQ(p.shown(5), "glovelove");
  EXPECT_EQ(Finder(p).LastFound(), (FindMatch{8, 3, 4}));
  EXPECT_EQ(p.frame()->MenuItemText(CM_EDITUNDO), "&Undo Typing");
  // Each Replace is its own Typing step: one undo restores row 5 and leaves row 2 replaced.
  p.Command(CM_EDITUNDO);
  EXPECT_EQ(p.shown(5), "glove");
  EXPECT_EQ(p.shown(2), "lovelove ");
}

// Lyrics in Shift_JIS: "さくら" and "さくらさくら".
TEST(Find, ReplacementsAreSavedInTheSongsEncoding) {
  const std::string sakura = "\x82\xB3\x82\xAD\x82\xE7";
  const std::string hikari = "\x82\xD0\x82\xA9\x82\xE8";
  SongBuilder s;
  s.header(1, 1, 96);
  s.track(Track().text(0, 5, sakura).text(96, 5, sakura + sakura).endOfTrack());
  const std::string path = WriteSong(s, "find-sjis.mid");
  struct Case {
    const char* name;
    const char* replacement;
    // IDYES is queued as the answer to the message box the save shows; with 0 nothing is queued
    // and no box may appear.
    int answer;            // to the question a character Shift_JIS cannot hold asks; 0: none asked
    std::string first, second;  // the strings' bytes in the saved file
  };
  const Case cases[] = {
      {"Japanese stays in Shift_JIS", "\u3072\u304B\u308A", 0, hikari, hikari + hikari},
      {"an emoji makes the song UTF-8 when the user says so", "\U0001F338", IDYES, "\xF0\x9F\x8C\xB8",
       "\xF0\x9F\x8C\xB8\xF0\x9F\x8C\xB8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    OpenSong(p, path);
    p.Command(kShiftJis);
    ASSERT_EQ(p.shown(1), "\u3055\u304F\u3089");
    p.Command(CM_REPLACE);
    Bar(p).SetFindText("\u3055\u304F\u3089");
    Bar(p).SetReplaceText(c.replacement);
    Finder(p).ReplaceAll();
    EXPECT_EQ(p.shown(2), std::string(c.replacement) + c.replacement);
    if (c.answer) p.responder.boxAnswers.push_back(c.answer);
    // Boxes from opening and replacing are dropped, so the count below holds only what the save
    // asked.
    p.responder.boxes.clear();
    p.Command(kSave);
    ASSERT_EQ(p.responder.boxes.size(), c.answer ? 1u : 0u);
    if (c.answer) {
      EXPECT_EQ(p.responder.boxes[0].caption, "Text Encoding");
    }
    SongDocument saved;
    std::string message;
    ASSERT_TRUE(ReadSong(FileBytes(path), saved, &message)) << message;
    // One track row and two lyric rows.
    ASSERT_EQ(saved.numRows(), 3);
    EXPECT_EQ(saved.Row(1).text.bytes, c.first);
    EXPECT_EQ(saved.Row(2).text.bytes, c.second);
    // Back as it was for the next case.
    WriteSong(s, "find-sjis.mid");
  }
}
