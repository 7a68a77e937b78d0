// Edit > Undo and Edit > Redo over the whole song, driven as a user drives them: choose a row, type,
// Insert, Delete, then take the steps back and do them again through the menu and the keys. After
// each action every row, the focus, the unsaved mark and the menu's texts are checked; each sequence
// ends with a save whose file is read back.
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "EditingSupport.h"
#include "Karaoke.h"
#include "Lyrics.h"
#include "MidiBytes.h"
#include "OtherTypes.h"

using namespace editing;

namespace {

constexpr int kSave = 24333, kSaveAs = 24334, kDelete = 300, kLyric = 105, kMarker = 106, kOther = 108;

// 96 clicks a quarter, 4/4. Rows:
//  0 Track 1   1 Seq/Trk Name "Song" @0   2 Lyric "one" @96   3 Lyric "two" @192
//  4 Track 2   5 time signature @0   6 Marker "A" @0   7 Text "\xE9t\xE9" (Windows-1252) @384
// The lyrics stand after the notes of their times, the marker after the time signature: a string
// put back by Undo is saved where it stood, not where an inserted one would go.
std::string SmallSong(const std::string& name = "undo-small.mid") {
  SongBuilder s;
  s.header(1, 2, 96);
  s.track(Track()
              .text(0, 3, "Song")
              .noteOn(96, 0, 60, 100)
              .text(0, 5, "one")
              .noteOff(96, 0, 60, 0)
              .text(0, 5, "two")
              .noteOn(96, 0, 62, 100)
              .noteOff(96, 0, 62, 0)
              .endOfTrack());
  s.track(Track().timeSignature(0, 4, 2).text(0, 6, "A").controller(96, 1, 7, 90).text(288, 1, "\xE9t\xE9").endOfTrack());
  return WriteSong(s, name);
}

// One thing the user does, and what the menu and the unsaved mark say afterwards.
enum What { DoType, DoChoose, DoInsert, DoDelete, DoUndo, DoRedo, DoSave, DoSaveInPlace };
struct Act {
  What what;
  int row = 0;  // Type: the string typed into; Choose, Insert: the row chosen; Delete: the string
  const char* text = "";  // Type: typed at the end of the string
  int command = 0;        // Insert: the menu item
  MBC at{1, 1, 0};        // Insert: the position set in the control bar
  int focus = -1;         // the row with the focus afterwards; -1: none
  int modified = 0;
  const char* undo = "&Undo";  // the items' texts afterwards (the bare texts when disabled)
  const char* redo = "&Redo";
};

TFrameWindow* Frame(Program& p) { return p.frame(); }

// The text events of each track of a file read back: type, time and bytes, in file order.
struct SavedText {
  int track, type;
  uint32_t time;
  std::string bytes;
  bool operator==(const SavedText&) const = default;
};
std::ostream& operator<<(std::ostream& os, const SavedText& t) {
  return os << "{track " << t.track << " type " << t.type << " @" << t.time << " '" << t.bytes << "'}";
}

// The strings of the song as a save would write them (ScreenShowsTheDocument checks that the edits
// on screen show the same).
std::vector<SavedText> TextsOnScreen(Program& p) {
  std::vector<SavedText> texts;
  int track = -1;
  for (int r = 0; r < p.rows(); ++r) {
    const MFRow& row = p.row(r);
    if (row.Type == TRACKNUMTYPE) ++track;
    else if (row.Type != TIMESIGTYPE) texts.push_back({track, row.Type, row.Time, p.bytes(r)});
  }
  return texts;
}

bool IsText(const midibytes::LoggedEvent& e) { return e.status == 0xFF && e.metaType >= 1 && e.metaType <= 15; }
bool IsEnd(const midibytes::LoggedEvent& e) { return e.status == 0xFF && e.metaType == 0x2F; }

std::vector<SavedText> TextsIn(const midibytes::EventLog& log) {
  std::vector<SavedText> texts;
  for (const auto& e : log.events)
    if (IsText(e)) texts.push_back({e.track, e.metaType, e.clicks, std::string(e.data.begin(), e.data.end())});
  return texts;
}

// Everything but the strings (and the end of each track, whose time is the saving code's business).
std::vector<midibytes::LoggedEvent> OtherEvents(const midibytes::EventLog& log) {
  std::vector<midibytes::LoggedEvent> events;
  for (const auto& e : log.events)
    if (!IsText(e) && !IsEnd(e)) events.push_back(e);
  return events;
}

midibytes::EventLog ReadBack(const std::string& path) {
  const int16_t running = Mf_userunning;
  midibytes::EventLog log = midibytes::readEventLogFile(path);
  Mf_userunning = running;
  return log;
}

int FocusedRow(Program& p) {
  const int f = p.win()->FindFocusedRow(TWindow::GetFocus());
  return f == p.rows() ? -1 : f;
}

// The row has its controls, and they lie inside the main window's client area.
bool RowInView(Program& p, int row) {
  TWindow* w = p.win()->EditOf(row);
  if (!w) w = p.win()->TypeControlOf(row);
  if (!w || !w->IsWindowVisible()) return false;
  const TRect rc = w->GetRectInParent();
  return rc.top >= 0 && rc.bottom <= p.win()->GetClientRect().Height();
}

void TypeAtEnd(Program& p, int row, const std::string& text) {
  TWindow* edit = p.edit(row);
  if (TWindow::GetFocus() != edit) p.Click(edit);
  p.Key(edit, Qt::Key_End);
  p.Type(edit, text);
}

}  // namespace

TEST(Undo, SequencesOfStepsTakenBackAndDoneAgain) {
  struct Case {
    const char* name;
    std::vector<Act> acts;
  };
  const Case cases[] = {
      {"typing into one string is one step",
       {{.what = DoType, .row = 2, .text = "x", .focus = 2, .modified = 1, .undo = "&Undo Typing"},
        {.what = DoType, .row = 2, .text = "yz", .focus = 2, .modified = 1, .undo = "&Undo Typing"},
        {.what = DoUndo, .focus = 2, .modified = 0, .redo = "&Redo Typing"},
        {.what = DoRedo, .focus = 2, .modified = 1, .undo = "&Undo Typing"}}},
      {"typing into two strings is two steps",
       {{.what = DoType, .row = 2, .text = "x", .focus = 2, .modified = 1, .undo = "&Undo Typing"},
        {.what = DoType, .row = 3, .text = "y", .focus = 3, .modified = 1, .undo = "&Undo Typing"},
        {.what = DoType, .row = 2, .text = "w", .focus = 2, .modified = 1, .undo = "&Undo Typing"},
        {.what = DoUndo, .focus = 2, .modified = 1, .undo = "&Undo Typing", .redo = "&Redo Typing"},
        {.what = DoUndo, .focus = 3, .modified = 1, .undo = "&Undo Typing", .redo = "&Redo Typing"},
        {.what = DoUndo, .focus = 2, .modified = 0, .redo = "&Redo Typing"},
        {.what = DoRedo, .focus = 2, .modified = 1, .undo = "&Undo Typing", .redo = "&Redo Typing"}}},
      {"moving to another row and back starts a new step",
       {{.what = DoType, .row = 2, .text = "x", .focus = 2, .modified = 1, .undo = "&Undo Typing"},
        {.what = DoChoose, .row = 3, .focus = 3, .modified = 1, .undo = "&Undo Typing"},
        {.what = DoType, .row = 2, .text = "y", .focus = 2, .modified = 1, .undo = "&Undo Typing"},
        {.what = DoUndo, .focus = 2, .modified = 1, .undo = "&Undo Typing", .redo = "&Redo Typing"},
        {.what = DoUndo, .focus = 2, .modified = 0, .redo = "&Redo Typing"}}},
      {"File > Save is a saved state too",
       {{.what = DoDelete, .row = 2, .focus = 2, .modified = 1, .undo = "&Undo Delete"},
        {.what = DoSaveInPlace, .focus = 2, .modified = 0, .undo = "&Undo Delete"},
        {.what = DoUndo, .focus = 2, .modified = 1, .redo = "&Redo Delete"},
        {.what = DoType, .row = 3, .text = "!", .focus = 3, .modified = 1, .undo = "&Undo Typing"},
        {.what = DoUndo, .focus = 3, .modified = 1, .redo = "&Redo Typing"}}},
      {"a deleted string comes back with its bytes, its labels and the focus",
       {{.what = DoDelete, .row = 7, .focus = 6, .modified = 1, .undo = "&Undo Delete"},
        {.what = DoUndo, .focus = 7, .modified = 0, .redo = "&Redo Delete"},
        {.what = DoRedo, .focus = 6, .modified = 1, .undo = "&Undo Delete"},
        {.what = DoUndo, .focus = 7, .modified = 0, .redo = "&Redo Delete"}}},
      {"deleting the last string of a track passes the focus to the next track; Undo takes it back",
       {{.what = DoDelete, .row = 3, .focus = 3, .modified = 1, .undo = "&Undo Delete"},
        {.what = DoUndo, .focus = 3, .modified = 0, .redo = "&Redo Delete"}}},
      {"an Insert into a chosen track, undone and redone",
       {{.what = DoInsert, .row = 0, .command = kLyric, .at = {1, 3, 0}, .focus = 0, .modified = 1,
         .undo = "&Undo Insert Lyric"},
        {.what = DoUndo, .focus = 0, .modified = 0, .redo = "&Redo Insert Lyric"},
        {.what = DoRedo, .focus = 0, .modified = 1, .undo = "&Undo Insert Lyric"}}},
      {"a new string typed into and deleted, then everything taken back and done again",
       {{.what = DoInsert, .row = 7, .command = kMarker, .at = {2, 1, 10}, .focus = 7, .modified = 1,
         .undo = "&Undo Insert Marker"},
        {.what = DoType, .row = 8, .text = "!", .focus = 8, .modified = 1, .undo = "&Undo Typing"},
        {.what = DoDelete, .row = 8, .focus = 7, .modified = 1, .undo = "&Undo Delete"},
        {.what = DoUndo, .focus = 8, .modified = 1, .undo = "&Undo Typing", .redo = "&Redo Delete"},
        {.what = DoUndo, .focus = 8, .modified = 1, .undo = "&Undo Insert Marker", .redo = "&Redo Typing"},
        {.what = DoUndo, .focus = 7, .modified = 0, .redo = "&Redo Insert Marker"},
        {.what = DoRedo, .focus = 7, .modified = 1, .undo = "&Undo Insert Marker", .redo = "&Redo Typing"},
        {.what = DoRedo, .focus = 8, .modified = 1, .undo = "&Undo Typing", .redo = "&Redo Delete"},
        {.what = DoRedo, .focus = 7, .modified = 1, .undo = "&Undo Delete"}}},
      {"a new step after an Undo drops the steps to redo",
       {{.what = DoDelete, .row = 2, .focus = 2, .modified = 1, .undo = "&Undo Delete"},
        {.what = DoUndo, .focus = 2, .modified = 0, .redo = "&Redo Delete"},
        {.what = DoType, .row = 1, .text = "s", .focus = 1, .modified = 1, .undo = "&Undo Typing"},
        {.what = DoUndo, .focus = 1, .modified = 0, .redo = "&Redo Typing"}}},
      {"the unsaved mark follows the saved state, also when it is undone past",
       {{.what = DoType, .row = 1, .text = "1", .focus = 1, .modified = 1, .undo = "&Undo Typing"},
        {.what = DoSave, .focus = 1, .modified = 0, .undo = "&Undo Typing"},
        {.what = DoType, .row = 1, .text = "2", .focus = 1, .modified = 1, .undo = "&Undo Typing"},
        {.what = DoUndo, .focus = 1, .modified = 0, .undo = "&Undo Typing", .redo = "&Redo Typing"},
        {.what = DoUndo, .focus = 1, .modified = 1, .redo = "&Redo Typing"},
        {.what = DoRedo, .focus = 1, .modified = 0, .undo = "&Undo Typing", .redo = "&Redo Typing"},
        {.what = DoDelete, .row = 6, .focus = 6, .modified = 1, .undo = "&Undo Delete"},
        {.what = DoUndo, .focus = 6, .modified = 0, .undo = "&Undo Typing", .redo = "&Redo Delete"}}},
  };

  const midibytes::EventLog source = ReadBack(SmallSong());
  int songs = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    OpenSong(p, SmallSong("undo-small-" + std::to_string(songs++) + ".mid"));  // File > Save writes it
    ASSERT_EQ(p.rows(), 8);
    EXPECT_FALSE(Frame(p)->MenuItemEnabled(CM_EDITUNDO));
    EXPECT_FALSE(Frame(p)->MenuItemEnabled(CM_EDITREDO));

    // What every row looks like after each state of the history, to compare Undo and Redo with.
    std::vector<std::vector<RowView>> states{Rows(p)};
    size_t now = 0;
    int typingRow = -1;  // the row of a typing step that more typing joins
    int saves = 0;
    for (size_t i = 0; i < c.acts.size(); ++i) {
      const Act& a = c.acts[i];
      SCOPED_TRACE("action " + std::to_string(i));
      switch (a.what) {
        case DoType: TypeAtEnd(p, a.row, a.text); break;
        case DoChoose: ChooseRow(p, a.row); break;
        case DoInsert:
          ChooseRow(p, a.row);
          SetMBC(p, a.at.m, a.at.b, a.at.c);
          p.Command(a.command);
          break;
        case DoDelete:
          ChooseRow(p, a.row);
          p.Command(kDelete);
          break;
        case DoUndo: p.Command(CM_EDITUNDO); break;
        case DoRedo: p.Command(CM_EDITREDO); break;
        case DoSaveInPlace: p.Command(kSave); break;
        case DoSave:
          p.responder.AnswerFile(SongPath("undo-saved-" + std::to_string(saves++) + ".mid"));
          p.Command(kSaveAs);
          break;
      }
      ASSERT_TRUE(p.responder.boxes.empty() || a.what == DoDelete) << p.responder.LastBoxText();
      p.responder.boxes.clear();

      if (a.what == DoUndo) {
        ASSERT_GT(now, 0u);
        EXPECT_EQ(Rows(p), states[--now]);
      } else if (a.what == DoRedo) {
        ASSERT_LT(now + 1, states.size());
        EXPECT_EQ(Rows(p), states[++now]);
      } else if (a.what == DoType && typingRow == a.row) {
        states[now] = Rows(p);
      } else if (a.what != DoSave && a.what != DoSaveInPlace && a.what != DoChoose) {
        states.resize(now + 1);
        states.push_back(Rows(p));
        ++now;
      }
      // Typing goes on in the same string until another row is chosen or another step comes.
      if (a.what != DoChoose) typingRow = a.what == DoType ? a.row : -1;
      else if (a.row != typingRow) typingRow = -1;

      EXPECT_EQ(FocusedRow(p), a.focus);
      if (a.focus >= 0) {
        EXPECT_TRUE(RowInView(p, a.focus));
      }
      EXPECT_EQ(p.doc().modified, a.modified);
      EXPECT_EQ(p.frame()->ModifiedMark(), a.modified != 0) << "the title's mark";
      EXPECT_EQ(Frame(p)->MenuItemText(CM_EDITUNDO), a.undo);
      EXPECT_EQ(Frame(p)->MenuItemText(CM_EDITREDO), a.redo);
      EXPECT_EQ(Frame(p)->MenuItemEnabled(CM_EDITUNDO), std::string(a.undo) != "&Undo");
      EXPECT_EQ(Frame(p)->MenuItemEnabled(CM_EDITREDO), std::string(a.redo) != "&Redo");
      EXPECT_TRUE(RowControlsOwnedOnce(p));
      EXPECT_TRUE(ScreenShowsTheDocument(p));
    }

    // The file holds what the screen shows, and every other event of the song as it was.
    const std::string saved = SongPath("undo-final.mid");
    p.responder.AnswerFile(saved);
    p.Command(kSaveAs);
    ASSERT_TRUE(p.responder.boxes.empty()) << p.responder.LastBoxText();
    EXPECT_EQ(p.doc().modified, 0);
    const midibytes::EventLog log = ReadBack(saved);
    EXPECT_EQ(TextsIn(log), TextsOnScreen(p));
    EXPECT_EQ(OtherEvents(log), OtherEvents(source));
    if (now == 0) {
      EXPECT_EQ(log.events, source.events) << "everything taken back: the song as it was";
    }
  }
}

// What Undo puts back is the song as it was, whatever typing did to its characters: the bytes
// themselves, not the characters re-encoded.
TEST(Undo, TypingUndoneGivesBackTheOriginalBytes) {
  SongBuilder s;
  s.header(0, 1, 96).track(Track().text(0, 5, std::string("a\0b\xE9\x81", 5)).endOfTrack());
  Program p;
  OpenSong(p, WriteSong(s, "undo-bytes.mid"));
  ASSERT_EQ(p.rows(), 2);
  TStrEdit* edit = p.edit(1);
  p.Click(edit);
  edit->SelectAll();
  p.Type(edit, "new");
  ASSERT_EQ(edit->GetWindowText(), "new");
  p.Command(CM_EDITUNDO);
  EXPECT_EQ(p.bytes(1), std::string("a\0b\xE9\x81", 5));
  EXPECT_EQ(p.doc().modified, 0);
  p.Command(CM_EDITREDO);
  EXPECT_EQ(p.bytes(1), "new");
  EXPECT_EQ(p.edit(1)->GetWindowText(), "new");
}

// In a song of another encoding, Undo gives back the string's own bytes, and the characters the
// user typed as characters, also one the song's encoding cannot hold.
TEST(Undo, TypedCharactersAndTheSongsBytesComeBackInAnyEncoding) {
  const std::vector<std::string> lines = lyrics::Lines(lyrics::Samples()[0]);  // Japanese in Shift_JIS
  Track t;
  for (const std::string& l : lines) t.text(96, 5, l);
  SongBuilder s;
  s.header(0, 1, 96).track(t.endOfTrack());
  Program p;
  OpenSong(p, WriteSong(s, "undo-sjis.mid"));
  ASSERT_TRUE(p.frame()->MenuItemChecked(CM_ENCODINGFIRST + 2)) << "read as Shift_JIS";
  TStrEdit* lyric = p.edit(2);
  ASSERT_EQ(lyric->GetShownText(), "やよいの空は");

  // An emoji, which Shift_JIS cannot hold, typed into the lyric; then the lyric deleted.
  p.Click(lyric);
  p.Key(lyric, Qt::Key_End);
  p.Type(lyric, "😀");
  ChooseRow(p, 2);
  p.Command(kDelete);
  ASSERT_EQ(p.bytes(2), lines[2]);
  p.Command(CM_EDITUNDO);
  EXPECT_EQ(p.edit(2)->GetShownText(), "やよいの空は😀") << "the deleted string as the user left it";
  EXPECT_TRUE(p.row(2).text.edited);

  // Read as Windows-1252 meanwhile: the typing undone gives the bytes back, read as the song is now.
  p.Command(CM_ENCODINGFIRST + ENC_WINDOWS1252);
  p.Command(CM_EDITUNDO);
  EXPECT_EQ(p.bytes(2), lines[1]);
  EXPECT_FALSE(p.row(2).text.edited);
  EXPECT_NE(p.edit(2)->GetShownText(), "やよいの空は");
  p.Command(CM_ENCODINGAUTO);
  EXPECT_EQ(p.edit(2)->GetShownText(), "やよいの空は");
  EXPECT_EQ(p.doc().modified, 0);
  p.Command(CM_EDITREDO);
  EXPECT_EQ(p.edit(2)->GetShownText(), "やよいの空は😀");
  EXPECT_EQ(p.doc().modified, 1);
}

// The menu as the user sees it, and the keys as the user presses them, with the focus in a string.
TEST(Undo, MenuItemsAndKeys) {
  Program p;
  auto action = [&](int id) -> QAction* {
    for (QAction* a : p.frame()->Widget()->findChildren<QAction*>())
      if (a->data().toInt() == id) return a;
    return nullptr;
  };
  auto choose = [&](int id) {  // a click on the menu item, which does nothing while it is disabled
    action(id)->trigger();
    ProcessEvents();
  };
  auto press = [&](QKeyCombination key) {
    QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
    ProcessEvents();
  };

  // After Delete in the Edit menu: a separator, Undo, Redo; both disabled before any change.
  QAction* del = action(kDelete);
  ASSERT_NE(del, nullptr);
  auto* edit = qobject_cast<QMenu*>(del->parent());
  ASSERT_NE(edit, nullptr);
  const QList<QAction*> items = edit->actions();
  const qsizetype at = items.indexOf(del);
  ASSERT_GE(items.size(), at + 4);
  EXPECT_TRUE(items[at + 1]->isSeparator());
  EXPECT_EQ(items[at + 2], action(CM_EDITUNDO));
  EXPECT_EQ(items[at + 3], action(CM_EDITREDO));
  EXPECT_EQ(Frame(p)->MenuItemText(CM_EDITUNDO), "&Undo");
  EXPECT_EQ(Frame(p)->MenuItemText(CM_EDITREDO), "&Redo");
  EXPECT_FALSE(Frame(p)->MenuItemEnabled(CM_EDITUNDO));
  EXPECT_FALSE(Frame(p)->MenuItemEnabled(CM_EDITREDO));
  EXPECT_EQ(action(CM_EDITUNDO)->shortcuts(), QList<QKeySequence>{QKeySequence("Ctrl+Z")});
  EXPECT_EQ(action(CM_EDITREDO)->shortcuts(),
            (QList<QKeySequence>{QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")}));

  const std::string path = SmallSong();
  OpenSong(p, path);
  const std::vector<RowView> loaded = Rows(p);

  // Typing into one string, then Ctrl+Z in another: the whole song's Undo, not the edit's own.
  TypeAtEnd(p, 2, "xy");
  EXPECT_EQ(Frame(p)->MenuItemText(CM_EDITUNDO), "&Undo Typing");
  p.Click(p.edit(3));
  press(Qt::ControlModifier | Qt::Key_Z);
  EXPECT_EQ(Rows(p), loaded);
  EXPECT_EQ(TWindow::GetFocus(), p.edit(2)) << "the focus goes to the string the step concerned";
  EXPECT_EQ(p.doc().modified, 0);
  press(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Z);
  EXPECT_EQ(p.edit(2)->GetWindowText(), "onexy");
  // In the string that was typed into, Ctrl+Z takes the typing back as one step as well.
  press(Qt::ControlModifier | Qt::Key_Z);
  EXPECT_EQ(p.edit(2)->GetWindowText(), "one");
  press(Qt::ControlModifier | Qt::Key_Y);
  EXPECT_EQ(p.edit(2)->GetWindowText(), "onexy");

  // Delete answered with Yes, then the keys from the string that took the deleted one's place.
  ChooseRow(p, 2);
  p.Command(kDelete);
  ASSERT_EQ(p.rows(), 7);
  EXPECT_EQ(Frame(p)->MenuItemText(CM_EDITUNDO), "&Undo Delete");
  EXPECT_FALSE(Frame(p)->MenuItemEnabled(CM_EDITREDO));
  ASSERT_EQ(TWindow::GetFocus(), p.edit(2));
  press(Qt::ControlModifier | Qt::Key_Z);
  ASSERT_EQ(p.rows(), 8);
  EXPECT_EQ(p.edit(2)->GetWindowText(), "onexy");
  EXPECT_EQ(Frame(p)->MenuItemText(CM_EDITREDO), "&Redo Delete");
  press(Qt::ControlModifier | Qt::Key_Y);
  EXPECT_EQ(p.rows(), 7);

  // Other Types names the type it inserted.
  ChooseRow(p, 0);
  SetMBC(p, 1, 1, 0);
  p.responder.dialogScripts.push_back([&](TDialog& d) {
    p.Click(dynamic_cast<TMyInputDialog&>(d).typeButtons[13 - 8]);
    return IDOK;
  });
  choose(kOther);
  ASSERT_EQ(p.rows(), 8);
  EXPECT_EQ(Frame(p)->MenuItemText(CM_EDITUNDO), "&Undo Insert Type 13");
  choose(CM_EDITUNDO);
  EXPECT_EQ(p.rows(), 7);
  EXPECT_EQ(Frame(p)->MenuItemText(CM_EDITREDO), "&Redo Insert Type 13");
  choose(CM_EDITREDO);
  EXPECT_EQ(p.rows(), 8);
  EXPECT_EQ(p.row(2).Type, 13);

  // Taken back to the start by the menu; the disabled item then does nothing.
  for (int i = 0; i < 10 && Frame(p)->MenuItemEnabled(CM_EDITUNDO); ++i) choose(CM_EDITUNDO);
  EXPECT_EQ(Rows(p), loaded);
  EXPECT_EQ(p.doc().modified, 0);
  choose(CM_EDITUNDO);
  EXPECT_EQ(Rows(p), loaded);

  // Chosen from the menu while the cursor is in the Measure field: the field is settled, then the
  // song's Undo runs (Ctrl+Z there is the field's own).
  TypeAtEnd(p, 1, "!");
  p.Focus(p.app->measureSpinner->edit);
  p.Type(p.app->measureSpinner->edit, "2");
  choose(CM_EDITUNDO);
  EXPECT_EQ(Rows(p), loaded);
  EXPECT_EQ(Frame(p)->MenuItemText(CM_EDITREDO), "&Redo Typing");

  // Opening a song empties the history.
  TypeAtEnd(p, 1, "!");
  OpenSong(p, path);
  EXPECT_FALSE(Frame(p)->MenuItemEnabled(CM_EDITUNDO));
  EXPECT_FALSE(Frame(p)->MenuItemEnabled(CM_EDITREDO));
  EXPECT_EQ(Frame(p)->MenuItemText(CM_EDITREDO), "&Redo");
  EXPECT_EQ(p.doc().modified, 0);
}

// A step far down a long song: Undo brings its row back into view, with the focus on it.
TEST(Undo, TheRowOfTheStepComesIntoView) {
  Track t;
  for (int i = 0; i < 60; ++i) t.text(i == 0 ? 0 : 96, 5, "syllable " + std::to_string(i));
  SongBuilder s;
  s.header(0, 1, 96).track(t.endOfTrack());
  Program p;
  OpenSong(p, WriteSong(s, "undo-long.mid"));
  ASSERT_EQ(p.rows(), 61);

  struct Case {
    const char* name;
    int row;
    bool deleteIt;  // else typed into
  };
  const Case cases[] = {{"typing", 55, false}, {"a deletion", 58, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    p.win()->Scroller->ScrollTo(0, c.row - 5);
    ProcessEvents();
    ASSERT_TRUE(RowInView(p, c.row));
    const std::string text = p.shown(c.row);
    if (c.deleteIt) {
      ChooseRow(p, c.row);
      p.Command(kDelete);
    } else {
      TypeAtEnd(p, c.row, "?");
    }
    p.Focus(p.win());
    p.win()->Scroller->ScrollTo(0, 0);
    ProcessEvents();
    ASSERT_FALSE(RowInView(p, c.row));
    p.Command(CM_EDITUNDO);
    EXPECT_TRUE(RowInView(p, c.row));
    EXPECT_EQ(p.shown(c.row), text);
    TStrEdit* edit = p.win()->EditOf(c.row);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetWindowText(), text);
    EXPECT_EQ(TWindow::GetFocus(), edit);
  }
}

// ---------------------------------------------------------------- a karaoke-size song

namespace {

constexpr int kSyllables = 900;

std::string KaraokeSong() {
  static const std::string path = WriteSong(karaoke::Song(kSyllables), "undo-karaoke.mid");
  return path;
}

// What every row shows, wherever the view stands: the tops of the controls left out.
std::vector<RowView> Content(Program& p) {
  std::vector<RowView> rows = Rows(p);
  for (RowView& r : rows) r.positionTop = r.typeTop = r.textTop = -1;
  return rows;
}

// The Measure/Beat/Click of a time in the karaoke song, 4/4 throughout.
MBC KaraokePosition(uint32_t t) {
  const uint32_t quarter = karaoke::kDivision, measure = 4 * quarter;
  return {static_cast<int16_t>(t / measure + 1), static_cast<int16_t>(t % measure / quarter + 1),
          static_cast<int16_t>(t % quarter)};
}

// Takes the focus off the rows and shows the top of the song, so that a step far down is out of sight.
void ScrollToTheTop(Program& p) {
  p.Focus(p.win());
  p.win()->Scroller->ScrollTo(0, 0);
  ProcessEvents();
}

}  // namespace

// Insert and Delete far past the 200th row, each taken back and done again from the top of the song:
// the step's rows come back into view with the focus, and the save holds what the document shows.
TEST(KaraokeSong, InsertAndDeleteFarDownAreUndoneAndRedone) {
  struct Case {
    const char* name;
    int command;  // kLyric after the syllable, or kDelete of it
    int syllable;
  };
  const Case cases[] = {{"a lyric inserted after syllable 400", kLyric, 400},
                        {"syllable 600 deleted", kDelete, 600}};
  const midibytes::EventLog source = ReadBack(KaraokeSong());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    OpenSong(p, KaraokeSong());
    ASSERT_EQ(p.rows(), karaoke::RowCount(kSyllables));
    const int chosen = karaoke::SyllableRow(c.syllable);
    ASSERT_GT(chosen, 200);
    ChooseRow(p, chosen);
    const uint32_t t = karaoke::SyllableTime(c.syllable) + karaoke::kDivision / 4;  // before the next one
    const MBC at = KaraokePosition(t);
    if (c.command == kLyric) SetMBC(p, at.m, at.b, at.c);
    const std::vector<RowView> before = Content(p);

    p.Command(c.command);
    ASSERT_TRUE(p.responder.boxes.size() == (c.command == kDelete ? 1u : 0u)) << p.responder.LastBoxText();
    std::vector<RowView> expected = before;
    if (c.command == kLyric) {
      expected.insert(expected.begin() + chosen + 1,
                      RowView{5, t, FormatMBC(at), typeNames[5], "A New String", -1, -1, -1});
    } else {
      expected.erase(expected.begin() + chosen);
    }
    const std::vector<RowView> after = Content(p);
    EXPECT_EQ(after, expected);
    // Insert: the chosen syllable keeps the focus, the new lyric shows below it. Delete: the next
    // syllable takes the deleted one's place and the focus.
    EXPECT_EQ(FocusedRow(p), chosen);
    EXPECT_TRUE(RowInView(p, chosen));
    if (c.command == kLyric) {
      EXPECT_TRUE(RowInView(p, chosen + 1));
    }

    for (const int command : {CM_EDITUNDO, CM_EDITREDO, CM_EDITUNDO, CM_EDITREDO}) {
      SCOPED_TRACE(command == CM_EDITUNDO ? "Undo" : "Redo");
      ScrollToTheTop(p);
      ASSERT_FALSE(RowInView(p, chosen));
      p.Command(command);
      EXPECT_EQ(Content(p), command == CM_EDITUNDO ? before : after);
      EXPECT_EQ(FocusedRow(p), chosen);
      EXPECT_TRUE(RowInView(p, chosen));
      if (c.command == kLyric && command == CM_EDITREDO) {
        EXPECT_TRUE(RowInView(p, chosen + 1)) << "the new lyric shows";
      }
      ASSERT_NE(p.win()->EditOf(chosen), nullptr);
      EXPECT_EQ(TWindow::GetFocus(), p.win()->EditOf(chosen));
      EXPECT_EQ(p.doc().modified, command == CM_EDITUNDO ? 0 : 1);
      EXPECT_TRUE(ScreenShowsTheDocument(p));
      EXPECT_TRUE(RowControlsOwnedOnce(p));
    }

    const std::string saved = SongPath("undo-karaoke-saved.mid");
    p.responder.AnswerFile(saved);
    p.Command(kSaveAs);
    const midibytes::EventLog log = ReadBack(saved);
    EXPECT_EQ(TextsIn(log), TextsOnScreen(p));
    EXPECT_EQ(OtherEvents(log), OtherEvents(source));
  }
}

// Typing far down the song, then the view taken to the top: Undo brings the string back into view,
// with the focus in it and its old text.
TEST(KaraokeSong, UndoOfTypingFarDownBringsTheStringBack) {
  struct Case {
    const char* name;
    bool byCtrlHome;  // else the view is scrolled with the focus left in the string
  };
  const Case cases[] = {{"the view scrolled to the top, the focus left in the string", false},
                        {"Ctrl+Home from the row above", true}};
  const int row = karaoke::SyllableRow(891);
  ASSERT_EQ(row, 900);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    OpenSong(p, KaraokeSong());
    const std::string old = p.shown(row);
    TypeAtEnd(p, row, "!?");
    ASSERT_EQ(p.shown(row), old + "!?");
    if (c.byCtrlHome) {
      p.Key(p.win()->EditOf(row), Qt::Key_Up);
      ASSERT_EQ(FocusedRow(p), row - 1);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ControlModifier);
      ProcessEvents();
      EXPECT_EQ(TWindow::GetFocus(), p.win()->TrackButtonOf(0)) << "the first row is the first track's";
    } else {
      p.win()->Scroller->ScrollTo(0, 0);
      ProcessEvents();
    }
    ASSERT_FALSE(RowInView(p, row));

    p.Command(CM_EDITUNDO);
    EXPECT_TRUE(RowInView(p, row));
    TStrEdit* edit = p.win()->EditOf(row);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(TWindow::GetFocus(), edit);
    EXPECT_EQ(edit->GetWindowText(), old);
    EXPECT_EQ(p.shown(row), old);
    EXPECT_EQ(p.bytes(row), karaoke::Syllable(891));
    EXPECT_EQ(p.doc().modified, 0);
    EXPECT_TRUE(ScreenShowsTheDocument(p));
    EXPECT_TRUE(RowControlsOwnedOnce(p));
    p.Command(CM_EDITREDO);
    EXPECT_EQ(p.shown(row), old + "!?");
  }
}

// The edit the user types into stays that string's while the view scrolls away and back: never
// taken for the rows that come into sight, and what is typed into it while its row is out of sight
// goes to its own string only.
TEST(KaraokeSong, TheStringTypedIntoKeepsItsEditWhileTheViewScrollsAway) {
  Program p;
  OpenSong(p, KaraokeSong());
  const int row = 900;
  TypeAtEnd(p, row, "a");
  TStrEdit* edit = p.win()->EditOf(row);
  ASSERT_NE(edit, nullptr);
  ASSERT_EQ(TWindow::GetFocus(), edit);
  const std::string start = p.shown(row);
  const int bottom = static_cast<int>(p.win()->Scroller->YRange);
  for (const int pos : {0, 450, row - 3, 1, bottom, 0}) {
    SCOPED_TRACE("scrolled to " + std::to_string(pos));
    p.win()->Scroller->ScrollTo(0, pos);
    ProcessEvents();
    std::vector<RowView> expected = Content(p);
    expected[row].text += "b";
    p.Type(edit, "b");
    EXPECT_EQ(TWindow::GetFocus(), edit);
    EXPECT_EQ(p.win()->EditOf(row), edit);
    EXPECT_EQ(Content(p), expected) << "the typing went to its own string only";
    EXPECT_EQ(edit->GetWindowText(), p.shown(row));
    EXPECT_TRUE(ScreenShowsTheDocument(p));
    EXPECT_TRUE(RowControlsOwnedOnce(p));
  }
  EXPECT_EQ(p.shown(row), start + "bbbbbb");
  p.Command(CM_EDITUNDO);
  EXPECT_EQ(p.shown(row), karaoke::Syllable(891)) << "all of it one step of typing";
}
