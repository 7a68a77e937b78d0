// A song's text crosses into the edits and back as bytes: what the user sees for each byte, that an
// untouched or restored string comes back byte for byte, how a typed character is written in the
// song's encoding, and that labels and message boxes never read a lyric as markup.
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include "GuiHarness.h"
#include "ViewRows.h"

namespace {

QString Shown(TEdit* e) { return qobject_cast<QLineEdit*>(e->Widget())->text(); }

std::string AllBytes() {
  std::string s;
  for (int b = 0x01; b <= 0xFF; ++b) s.push_back(static_cast<char>(b));
  return s;
}

// Types a character at the end and takes it away again: the text is now the user's, unchanged.
void TouchAndRestore(Program& p, TEdit* e) {
  p.Key(e, Qt::Key_End);
  p.Type(e, "x");
  p.Key(e, Qt::Key_Backspace);
}

}  // namespace

TEST(TextCodec, EveryByteOfASongsTextShowsAsWindows1252AndComesBackUnchanged) {
  Program p;
  const std::string bytes = AllBytes();
  songbuilder::Track t;
  t.text(0, 5, bytes).endOfTrack();
  TempSong song(songbuilder::SongBuilder().header(0, 1, 96).track(t), "allbytes");
  p.Open(song.path);
  ASSERT_EQ(p.doc().numRows(), 2) << p.responder.LastBoxText();
  TStrEdit* edit = p.edit(1);
  p.Focus(edit);
  p.Command(CM_ENCODINGFIRST + ENC_WINDOWS1252);
  ASSERT_EQ(p.doc().songEncoding, ENC_WINDOWS1252);
  ASSERT_EQ(p.edit(1), edit) << "the focused string keeps its edit";

  QString shown = Shown(edit);
  ASSERT_EQ(shown.size(), 255);
  struct Case {
    const char* name;
    int byte;
    char16_t shownAs;
  };
  const Case cases[] = {
      {"a control byte, as its mark", 0x01, 0x2401},  {"a letter", 0x41, u'A'},
      {"DEL, as its mark", 0x7F, 0x2421},              {"the euro sign", 0x80, 0x20AC},
      {"undefined 0x81", 0x81, 0xFFFD},     {"undefined 0x8D", 0x8D, 0xFFFD},
      {"undefined 0x8F", 0x8F, 0xFFFD},     {"undefined 0x90", 0x90, 0xFFFD},
      {"undefined 0x9D", 0x9D, 0xFFFD},     {"left double quote", 0x93, 0x201C},
      {"Y with diaeresis", 0x9F, 0x0178},   {"no-break space", 0xA0, 0x00A0},
      {"e acute", 0xE9, 0x00E9},            {"y with diaeresis", 0xFF, 0x00FF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(shown[c.byte - 1].unicode(), c.shownAs);
  }

  EXPECT_EQ(p.bytes(1), bytes) << "untouched";
  TouchAndRestore(p, edit);
  EXPECT_EQ(p.doc().modified, 1);
  EXPECT_TRUE(p.row(1).text.edited);
  EXPECT_EQ(p.bytes(1), bytes) << "changed and changed back: every byte comes back, the undefined ones too";
}

TEST(TextCodec, Utf8LyricsShowAsTheirCharactersAndComeBackUnchanged) {
  Program p;
  const std::string lyric = "Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln \xE2\x80\x94 \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x8E\xB5";
  songbuilder::Track t;
  t.text(0, 5, lyric).text(96, 5, "plain").endOfTrack();
  TempSong song(songbuilder::SongBuilder().header(0, 1, 96).track(t), "utf8");
  p.Open(song.path);
  ASSERT_EQ(p.doc().numRows(), 3) << p.responder.LastBoxText();
  TStrEdit* edit = p.edit(1);

  EXPECT_EQ(Shown(edit), QString::fromUtf8(lyric.c_str()));
  EXPECT_EQ(p.bytes(1), lyric) << "untouched";
  TouchAndRestore(p, edit);
  EXPECT_TRUE(p.row(1).text.edited);
  EXPECT_EQ(p.bytes(1), lyric) << "changed and changed back";
  EXPECT_EQ(p.bytes(2), "plain");
  EXPECT_EQ(Shown(p.edit(2)), "plain");
}

TEST(TextCodec, ATypedCharacterIsWrittenInTheSongsEncoding) {
  Program p;
  p.win()->CloseWelcome();
  ViewRows rows(p.win());
  rows.Track();
  struct Case {
    const char* name;
    int encoding;        // the song's
    std::string before;  // the song's bytes
    const char* typed;   // UTF-8, typed at the end
    std::string after;   // the bytes read back
  };
  const Case cases[] = {
      {"Windows-1252 song, ASCII string, Latin letter", ENC_WINDOWS1252, "Hello", "\xC3\xA9", "Hello\xE9"},
      {"Windows-1252 song, euro sign", ENC_WINDOWS1252, "Caf\xE9", "\xE2\x82\xAC", "Caf\xE9\x80"},
      {"Windows-1252 song, a C1 byte is kept", ENC_WINDOWS1252, "a\x81", "\xC3\xA9", "a\x81\xE9"},
      {"Windows-1252 song, empty string", ENC_WINDOWS1252, "", "\xC3\xA9", "\xE9"},
      {"UTF-8 song, ASCII string, a letter Windows-1252 lacks", ENC_UTF8, "Hello", "\xC4\x81", "Hello\xC4\x81"},
      {"UTF-8 song, Latin letter", ENC_UTF8, "K\xC3\xB6ln", "\xC3\xA9", "K\xC3\xB6ln\xC3\xA9"},
      {"UTF-8 song, ASCII letter", ENC_UTF8, "K\xC3\xB6ln", "!", "K\xC3\xB6ln!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    p.win()->SetSongEncoding(c.encoding, false);
    const int r = rows.Text(5, c.before);
    rows.Finish();
    TStrEdit* edit = p.edit(r);
    ASSERT_NE(edit, nullptr);
    ASSERT_EQ(p.bytes(r), c.before);
    p.Key(edit, Qt::Key_End);
    p.Type(edit, c.typed);
    EXPECT_EQ(p.bytes(r), c.after);
  }
}

TEST(TextCodec, LabelsAndMessageBoxesShowMarkupAsTyped) {
  Program p;
  p.win()->CloseWelcome();
  const std::string markup = "<b>x</b> & <i>y</i>";
  // A row's label, as the view made it, given a text with markup.
  ViewRows rows(p.win());
  rows.Track();
  const int r = rows.Text(5, "la");
  rows.Finish();
  auto* label = dynamic_cast<TStatic*>(p.typeCtl(r));
  ASSERT_NE(label, nullptr);
  label->SetWindowText(markup);
  auto* ql = qobject_cast<QLabel*>(label->Widget());
  ASSERT_NE(ql, nullptr);
  EXPECT_EQ(ql->textFormat(), Qt::PlainText);
  EXPECT_EQ(label->GetWindowText(), markup);
  label->SetWindowText("<u>z</u>");
  EXPECT_EQ(ql->textFormat(), Qt::PlainText);
  EXPECT_EQ(label->GetWindowText(), "<u>z</u>");

  // The program's own boxes: Qt's message box, answered as soon as it shows.
  SetModalResponder(nullptr);
  Qt::TextFormat format = Qt::RichText;
  QString text;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      format = box->textFormat();
      text = box->text();
      box->accept();
    }
  });
  poll.start(10);
  p.win()->ErrorBox(markup);
  poll.stop();
  SetModalResponder(&p.responder);
  EXPECT_EQ(format, Qt::PlainText);
  EXPECT_EQ(text, QString::fromUtf8(markup.c_str()));
}

TEST(TextCodec, AStringLongerThanAnEditsUsualLimitIsNotCut) {
  Program p;
  p.win()->CloseWelcome();
  ViewRows rows(p.win());
  rows.Track();
  // The longest string a row edits in place, and one ten times the usual limit of a line edit.
  std::string fits(kLongString, 'a');
  fits.back() = 'y';
  std::string longText(40000, 'a');
  longText.back() = 'z';
  const int fitsRow = rows.Text(5, fits), longRow = rows.Text(5, longText);
  rows.Finish();

  TStrEdit* edit = p.edit(fitsRow);
  ASSERT_TRUE(edit->ShowsWhole());
  EXPECT_EQ(Shown(edit).size(), static_cast<int>(kLongString));
  TouchAndRestore(p, edit);
  EXPECT_TRUE(p.row(fitsRow).text.edited);
  EXPECT_EQ(p.shown(fitsRow), fits);
  EXPECT_TRUE(p.bytes(fitsRow) == fits);

  // Too long for its row: the row shows the beginning, read-only, and the document keeps every byte.
  p.doc().modified = 0;
  edit = p.edit(longRow);
  EXPECT_FALSE(edit->ShowsWhole());
  EXPECT_TRUE(edit->IsReadOnly());
  EXPECT_TRUE(Shown(edit).contains("characters: press Enter to edit] " + QString(100, 'a')));
  EXPECT_LT(Shown(edit).size(), 1000);
  p.Focus(edit);
  p.Key(edit, Qt::Key_End);
  p.Type(edit, "x");
  EXPECT_EQ(p.doc().modified, 0);
  EXPECT_FALSE(p.row(longRow).text.edited);
  std::string back = p.bytes(longRow);
  EXPECT_EQ(back.size(), longText.size());
  EXPECT_TRUE(back == longText);
}
