// A song's text encoding as the user meets it: each offered encoding found for a song in its
// language, shown right, written back in the song's own encoding; the Text Encoding menu; and the
// question asked before a save when a typed character does not fit the song's encoding.
#include <QAction>
#include <QLineEdit>

#include "GuiSongs.h"
#include "Lyrics.h"
#include "MidiBytes.h"

namespace {

using guisongs::SongBuilder;
using guisongs::TempDir;
using guisongs::Track;
using lyrics::kSiteNameSjis;

constexpr int kSaveAs = 24334, kExit = 1;

// The strings of a saved song, in file order.
std::vector<std::string> SavedTexts(const std::string& path) {
  const int16_t running = Mf_userunning;
  midibytes::EventLog log = midibytes::readEventLogFile(path);
  Mf_userunning = running;
  std::vector<std::string> texts;
  for (const auto& e : log.events)
    if (e.status == 0xFF && e.metaType >= 1 && e.metaType <= 15) texts.emplace_back(e.data.begin(), e.data.end());
  return texts;
}

// A one-track song: a track name, then each string as a lyric, a quarter note apart.
std::string WriteSong(const TempDir& dir, const std::string& name, const std::vector<std::string>& lyricBytes) {
  Track t;
  t.text(0, 3, "Melody");
  for (const std::string& l : lyricBytes) t.text(96, 5, l);
  t.endOfTrack();
  return dir.Write(name, SongBuilder().header(0, 1, 96).track(t));
}

// Rows: 0 the track, 1 the track name, then the lyrics from row 2.
TStrEdit* Lyric(Program& p, int i) { return p.edit(2 + i); }
// The lyric's bytes as a save would write them now.
std::string LyricBytes(const Program& p, int i) { return p.bytes(2 + i); }

std::string Selected(TEdit* e) { return qobject_cast<QLineEdit*>(e->Widget())->selectedText().toStdString(); }

int CheckedEncoding(Program& p) {
  int checked = -1;
  for (int e = 0; e < EncodingCount(); ++e)
    if (p.frame()->MenuItemChecked(CM_ENCODINGFIRST + e)) {
      EXPECT_EQ(checked, -1) << "one check mark";
      checked = e;
    }
  return checked;
}

constexpr int kAtEnd = -1;

// Typed after `position` characters (logical order: Home, then Right, which in right-to-left text
// moves towards the start); kAtEnd types at the end.
void TypeAt(Program& p, TEdit* e, int position, const std::string& text) {
  p.Focus(e);
  p.Key(e, position == kAtEnd ? Qt::Key_End : Qt::Key_Home);
  for (int i = 0; i < position; ++i) p.Key(e, Qt::Key_Right);
  p.Type(e, text);
}

TEST(TextEncoding, EachEncodingIsFoundShownAndWrittenBackInTheSong) {
  TempDir dir;
  for (const lyrics::Sample& s : lyrics::Samples()) {
    SCOPED_TRACE(s.name);
    Program p;
    const std::vector<std::string> bytes = lyrics::Lines(s);
    p.Open(WriteSong(dir, "song.mid", bytes));
    ASSERT_EQ(p.doc().numRows(), 2 + static_cast<int>(bytes.size())) << p.responder.LastBoxText();
    // Hebrew without vowel points reads the same in Windows-1255 and ISO-8859-8: either is right.
    const int checked = CheckedEncoding(p);
    ASSERT_GE(checked, 0);
    if (checked != s.index) {
      for (const std::string& b : bytes) {
        EXPECT_EQ(SongString(b, checked).Shown(), SongString(b, s.index).Shown());
      }
    }
    EXPECT_TRUE(p.frame()->MenuItemChecked(CM_ENCODINGAUTO));
    for (size_t i = 0; i < bytes.size(); ++i) EXPECT_EQ(Lyric(p, static_cast<int>(i))->GetShownText(), s.lines[i]);

    // A character of the language typed at the end of the second line.
    TypeAt(p, Lyric(p, 1), kAtEnd, s.typed);
    ASSERT_EQ(Lyric(p, 1)->GetShownText(), std::string(s.lines[1]) + s.typed);
    p.responder.AnswerFile(dir.Path("saved.mid"));
    p.Command(kSaveAs);
    ASSERT_EQ(p.responder.boxes.size(), 0u) << p.responder.LastBoxText();

    std::vector<std::string> expected = {"Melody"};
    expected.insert(expected.end(), bytes.begin(), bytes.end());
    expected[2] = lyrics::Encode(s.encoding, (std::string(s.lines[1]) + s.typed).c_str());
    EXPECT_EQ(expected[2].substr(0, bytes[1].size()), bytes[1]) << "the line's own bytes are kept";
    EXPECT_EQ(SavedTexts(dir.Path("saved.mid")), expected);
  }
}

TEST(TextEncoding, AShiftJisLyricShowsItsSiteNameAndTakesATypedCharacterInShiftJis) {
  TempDir dir;
  Program p;
  const lyrics::Sample& japanese = lyrics::Samples()[0];
  std::vector<std::string> bytes = lyrics::Lines(japanese);
  const std::string rest = lyrics::Encode("Shift_JIS", " さくら さくら");
  bytes.push_back(kSiteNameSjis + rest);
  p.Open(WriteSong(dir, "sakura.mid", bytes));
  TStrEdit* edit = Lyric(p, static_cast<int>(bytes.size()) - 1);
  EXPECT_EQ(edit->GetShownText(), "【サイト名】 さくら さくら");

  TypeAt(p, edit, 6, "あ");
  EXPECT_EQ(edit->GetShownText(), "【サイト名】あ さくら さくら");
  p.responder.AnswerFile(dir.Path("saved.mid"));
  p.Command(kSaveAs);
  ASSERT_EQ(p.responder.boxes.size(), 0u) << p.responder.LastBoxText();
  const std::vector<std::string> saved = SavedTexts(dir.Path("saved.mid"));
  ASSERT_EQ(saved.size(), bytes.size() + 1);
  EXPECT_EQ(saved.back(), kSiteNameSjis + "\x82\xa0" + rest);
  for (size_t i = 0; i + 1 < bytes.size(); ++i) EXPECT_EQ(saved[i + 1], bytes[i]) << "untouched line " << i;
}

TEST(TextEncoding, BytesTheEncodingDoesNotDefineShowAsAMarkAndAreSavedAsTheyWere) {
  TempDir dir;
  Program p;
  std::vector<std::string> bytes = lyrics::Lines(lyrics::Samples()[0]);
  const std::string broken = "\x82\xa0\x81 " + kSiteNameSjis + "\xfc";  // あ, a lone lead byte, ..., a byte of nothing
  bytes.push_back(broken);
  bytes.push_back(broken);
  p.Open(WriteSong(dir, "broken.mid", bytes));
  EXPECT_EQ(CheckedEncoding(p), 2) << "a few stray bytes do not make a Japanese song Cyrillic";
  const int n = static_cast<int>(bytes.size());
  EXPECT_EQ(Lyric(p, n - 2)->GetShownText(), "あ\xEF\xBF\xBD 【サイト名】\xEF\xBF\xBD");
  // One string left alone, the other changed away from its broken bytes.
  TypeAt(p, Lyric(p, n - 1), 4, "い");
  p.responder.AnswerFile(dir.Path("saved.mid"));
  p.Command(kSaveAs);
  ASSERT_EQ(p.responder.boxes.size(), 0u) << p.responder.LastBoxText();
  const std::vector<std::string> saved = SavedTexts(dir.Path("saved.mid"));
  ASSERT_EQ(saved.size(), bytes.size() + 1);
  EXPECT_EQ(saved[static_cast<size_t>(n - 1)], broken);
  EXPECT_EQ(saved[static_cast<size_t>(n)], "\x82\xa0\x81 \x81y\x82\xa2\x83T\x83" "C\x83g\x96\xbc\x81z\xfc");
}

TEST(TextEncoding, TheMenuReadsEveryUntouchedStringAgainAndEditedStringsKeepTheirCharacters) {
  TempDir dir;
  Program p;
  // Clicked with no song open: refused, and the item does not check itself.
  QAction* item = nullptr;
  for (QAction* a : p.frame()->Widget()->findChildren<QAction*>())
    if (a->data().toInt() == CM_ENCODINGFIRST + 2) item = a;
  ASSERT_NE(item, nullptr);
  p.Focus(p.win());
  item->trigger();
  ProcessEvents();
  EXPECT_EQ(p.responder.LastBoxText(), "No file open");
  EXPECT_TRUE(p.frame()->MenuItemChecked(CM_ENCODINGAUTO));
  EXPECT_EQ(CheckedEncoding(p), -1);

  const std::vector<std::string> bytes = {kSiteNameSjis, lyrics::Encode("Shift_JIS", "さくら さくら"),
                                          lyrics::Encode("Shift_JIS", "やよいの空は")};
  p.Open(WriteSong(dir, "song.mid", bytes));
  ASSERT_EQ(CheckedEncoding(p), 2);
  TypeAt(p, Lyric(p, 2), 0, "x");
  const int modified = p.doc().modified;

  p.Command(CM_ENCODINGFIRST + ENC_WINDOWS1252);
  EXPECT_EQ(CheckedEncoding(p), ENC_WINDOWS1252);
  EXPECT_FALSE(p.frame()->MenuItemChecked(CM_ENCODINGAUTO));
  EXPECT_EQ(Lyric(p, 0)->GetShownText(), "\xEF\xBF\xBDyƒTƒCƒg–¼\xEF\xBF\xBDz");
  EXPECT_EQ(Lyric(p, 2)->GetShownText(), "x" + SongString(bytes[2], ENC_WINDOWS1252).Shown())
      << "edited: what it kept from its bytes is read again, the typed character stays";
  EXPECT_EQ(LyricBytes(p, 0), kSiteNameSjis) << "untouched: its bytes stay";
  EXPECT_EQ(p.doc().modified, modified) << "reading the bytes another way changes nothing in the song";

  p.Command(CM_ENCODINGAUTO);
  EXPECT_EQ(CheckedEncoding(p), 2);
  EXPECT_TRUE(p.frame()->MenuItemChecked(CM_ENCODINGAUTO));
  EXPECT_EQ(Lyric(p, 0)->GetShownText(), "【サイト名】");
  EXPECT_EQ(Lyric(p, 2)->GetShownText(), "xやよいの空は");
  EXPECT_EQ(LyricBytes(p, 2), "x" + bytes[2]);

  // In a song whose other strings are Windows-1252, a string of valid UTF-8 is read as UTF-8.
  const lyrics::Sample& french = lyrics::Samples()[8];
  std::vector<std::string> mixed = lyrics::Lines(french);
  mixed.push_back("Caf\xC3\xA9");
  p.doc().modified = 0;
  p.Open(WriteSong(dir, "mixed.mid", mixed));
  EXPECT_EQ(CheckedEncoding(p), ENC_WINDOWS1252);
  EXPECT_EQ(Lyric(p, static_cast<int>(mixed.size()) - 1)->GetShownText(), "Café");
  EXPECT_EQ(Lyric(p, 0)->GetShownText(), french.lines[0]);
}

// The song is Shift_JIS and the user typed an emoji, which Shift_JIS has no bytes for.
class Unencodable : public ::testing::Test {
protected:
  void SetUp() override {
    bytes = lyrics::Lines(lyrics::Samples()[0]);
    p.Open(WriteSong(dir, "song.mid", bytes));
    ASSERT_EQ(CheckedEncoding(p), 2);
    TypeAt(p, Lyric(p, 1), 3, "😀");
    ASSERT_EQ(Lyric(p, 1)->GetShownText(), "やよい😀の空は");
    p.responder.boxes.clear();
    p.responder.fileDialogs.clear();
  }
  void ExpectQuestion(size_t box) {
    ASSERT_GT(p.responder.boxes.size(), box);
    const TMessageBoxRequest& q = p.responder.boxes[box];
    EXPECT_EQ(q.caption, "Text Encoding");
    EXPECT_EQ(q.type, static_cast<unsigned>(MB_YESNO | MB_ICONEXCLAMATION));
    EXPECT_EQ(q.text,
              "Track 1, Lyric at 1/3/0: \"やよい😀の空は\"\n"
              "The character \"😀\" (U+1F600) cannot be written in Shift_JIS, the song's encoding.\n\n"
              "Yes: save the whole song in UTF-8 instead.\n"
              "No: go back and change the string. Nothing is saved.");
  }
  TempDir dir;
  Program p;
  std::vector<std::string> bytes;
};

TEST_F(Unencodable, GoingBackWritesNothingAndPutsTheUserOnTheCharacter) {
  p.responder.boxAnswers = {IDNO};
  p.responder.AnswerFile(dir.Path("saved.mid"));
  p.Command(kSaveAs);
  ExpectQuestion(0);
  EXPECT_TRUE(p.responder.fileDialogs.empty()) << "asked before the file name";
  EXPECT_FALSE(std::filesystem::exists(dir.Path("saved.mid")));
  EXPECT_EQ(TWindow::GetFocus(), Lyric(p, 1));
  EXPECT_EQ(Selected(Lyric(p, 1)), "😀");
  EXPECT_EQ(p.doc().modified, 1);
  EXPECT_EQ(CheckedEncoding(p), 2);
}

TEST_F(Unencodable, SavingInUtf8WritesEveryStringInUtf8) {
  p.responder.boxAnswers = {IDYES};
  p.responder.AnswerFile(dir.Path("saved.mid"));
  p.Command(kSaveAs);
  ExpectQuestion(0);
  ASSERT_EQ(p.responder.boxes.size(), 1u);
  std::vector<std::string> expected = {"Melody"};
  for (const char* line : lyrics::Samples()[0].lines) expected.emplace_back(line);
  expected[2] = "やよい😀の空は";
  EXPECT_EQ(SavedTexts(dir.Path("saved.mid")), expected);
  EXPECT_EQ(p.doc().modified, 0);
  // The song is a UTF-8 song now: its strings are what was written, and the next save asks nothing.
  EXPECT_EQ(CheckedEncoding(p), ENC_UTF8);
  EXPECT_FALSE(p.frame()->MenuItemChecked(CM_ENCODINGAUTO));
  EXPECT_EQ(LyricBytes(p, 0), expected[1]);
  EXPECT_EQ(Lyric(p, 0)->GetShownText(), expected[1]);
  p.responder.AnswerFile(dir.Path("again.mid"));
  p.Command(kSaveAs);
  EXPECT_EQ(p.responder.boxes.size(), 1u) << p.responder.LastBoxText();
  EXPECT_EQ(SavedTexts(dir.Path("again.mid")), expected);

  // Read again, the new file is a UTF-8 song showing what the user typed.
  p.Open(dir.Path("saved.mid"));
  EXPECT_EQ(CheckedEncoding(p), ENC_UTF8);
  EXPECT_EQ(Lyric(p, 1)->GetShownText(), "やよい😀の空は");
}

TEST_F(Unencodable, OnExitGoingBackKeepsTheProgramRunning) {
  p.responder.boxAnswers = {IDYES, IDNO};  // save the changes? yes; then go back to the string
  p.Command(kExit);
  ASSERT_EQ(p.responder.boxes.size(), 2u);
  EXPECT_EQ(p.responder.boxes[0].caption, "Exit Program");
  ExpectQuestion(1);
  EXPECT_TRUE(p.responder.fileDialogs.empty());
  EXPECT_TRUE(p.frame()->Widget()->isVisible());
  EXPECT_EQ(p.doc().modified, 1);
  EXPECT_EQ(TWindow::GetFocus(), Lyric(p, 1));
}

TEST(TextEncoding, AutomaticNamesWhatItFoundAndSaysWhenItIsAGuess) {
  TempDir dir;
  Program p;
  EXPECT_EQ(p.frame()->MenuItemText(CM_ENCODINGAUTO), "&Automatic");
  struct Case {
    const char* name;
    std::vector<std::string> lyrics;
    const char* item;
  };
  const Case cases[] = {
      {"Japanese lyrics", lyrics::Lines(lyrics::Samples()[0]), "&Automatic: Shift_JIS"},
      {"plain ASCII", {"Hello", "world"}, "&Automatic: UTF-8"},
      {"one accented letter", {"\xE9"}, "&Automatic: Windows-1252, guessed"},
      {"a copyright sign", {"\xA9 1998"}, "&Automatic: Windows-1252"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    p.Open(WriteSong(dir, "song.mid", c.lyrics));
    EXPECT_EQ(p.frame()->MenuItemText(CM_ENCODINGAUTO), c.item);
    // Another choice keeps the name of what Automatic would go back to.
    p.Command(CM_ENCODINGFIRST + 7);
    EXPECT_EQ(p.frame()->MenuItemText(CM_ENCODINGAUTO), c.item);
  }
}

TEST(TextEncoding, ACopyrightSignAloneLetsTheUserTypeWesternLetters) {
  TempDir dir;
  Program p;
  p.Open(WriteSong(dir, "song.mid", {"\xA9 1998 Song Corp.", "Ma\xF1" "ana"}));
  EXPECT_EQ(CheckedEncoding(p), ENC_WINDOWS1252);
  p.Open(WriteSong(dir, "song.mid", {"\xA9 1998 Song Corp.", "Hola"}));
  ASSERT_EQ(CheckedEncoding(p), ENC_WINDOWS1252);
  EXPECT_EQ(Lyric(p, 0)->GetShownText(), "© 1998 Song Corp.");
  TypeAt(p, Lyric(p, 1), kAtEnd, " señor è");
  p.responder.AnswerFile(dir.Path("saved.mid"));
  p.Command(kSaveAs);
  ASSERT_EQ(p.responder.boxes.size(), 0u) << p.responder.LastBoxText();
  EXPECT_EQ(SavedTexts(dir.Path("saved.mid")),
            (std::vector<std::string>{"Melody", "\xA9 1998 Song Corp.", "Hola se\xF1or \xE8"}));
}

TEST(TextEncoding, SwitchingAwayAndBackLeavesEveryStringAsOpeningInThatEncodingWould) {
  TempDir dir;
  Program p;
  // A Swedish track name among Windows-1252 strings; the user tries Cyrillic, types, comes back.
  const std::string spar = "Sp\xE5r 4";
  p.Open(WriteSong(dir, "harp.mid", {spar, "Sp\xE5r 5", "H\xE4rlig \xE4r jorden"}));
  ASSERT_EQ(CheckedEncoding(p), ENC_WINDOWS1252);
  p.Command(CM_ENCODINGFIRST + 7);
  EXPECT_EQ(Lyric(p, 0)->GetShownText(), "Spеr 4");  // a Cyrillic е
  TypeAt(p, Lyric(p, 0), kAtEnd, "ä");
  EXPECT_EQ(Lyric(p, 0)->GetShownText(), "Spеr 4ä");
  EXPECT_TRUE(p.doc().Row(2).text.edited) << p.doc().Row(2).text.shown;
  TypeAt(p, Lyric(p, 2), 0, "Å");
  p.Command(CM_ENCODINGAUTO);
  EXPECT_EQ(Lyric(p, 0)->GetShownText(), "Spår 4ä");
  EXPECT_EQ(Lyric(p, 1)->GetShownText(), "Spår 5");
  EXPECT_EQ(Lyric(p, 2)->GetShownText(), "ÅHärlig är jorden");
  // Through other encodings and back again, the same.
  p.Command(CM_ENCODINGFIRST + 2);
  p.Command(CM_ENCODINGFIRST + 10);
  p.Command(CM_ENCODINGFIRST + ENC_WINDOWS1252);
  EXPECT_EQ(Lyric(p, 0)->GetShownText(), "Spår 4ä");
  EXPECT_EQ(Lyric(p, 2)->GetShownText(), "ÅHärlig är jorden");

  p.responder.AnswerFile(dir.Path("saved.mid"));
  p.Command(kSaveAs);
  ASSERT_EQ(p.responder.boxes.size(), 0u) << p.responder.LastBoxText();
  EXPECT_EQ(SavedTexts(dir.Path("saved.mid")),
            (std::vector<std::string>{"Melody", spar + "\xE4", "Sp\xE5r 5", "\xC5H\xE4rlig \xE4r jorden"}));
}

TEST(TextEncoding, SavedInUtf8EveryStringShowsOnReopeningWhatItShowedBefore) {
  TempDir dir;
  Program p;
  // A UTF-8 title among Windows-1252 lyrics, a lyric holding a byte Windows-1252 leaves undefined,
  // and a character typed that Windows-1252 cannot hold.
  const std::vector<std::string> bytes = {"Caf\xC3\xA9", "\xC0 la claire fontaine", "Je m'y suis baign\xE9",
                                          "bad \x81 byte", "Sous les feuilles"};
  p.Open(WriteSong(dir, "song.mid", bytes));
  ASSERT_EQ(CheckedEncoding(p), ENC_WINDOWS1252);
  std::vector<std::string> shown;
  for (size_t i = 0; i < bytes.size(); ++i) shown.push_back(Lyric(p, static_cast<int>(i))->GetShownText());
  EXPECT_EQ(shown[0], "Café");
  EXPECT_EQ(shown[3], "bad \xEF\xBF\xBD byte");
  TypeAt(p, Lyric(p, 4), kAtEnd, " café😀");
  shown[4] += " café😀";

  p.responder.boxAnswers = {IDYES};
  p.responder.AnswerFile(dir.Path("saved.mid"));
  p.Command(kSaveAs);
  ASSERT_EQ(p.responder.boxes.size(), 1u);
  EXPECT_NE(p.responder.boxes[0].text.find("The string \"bad \xEF\xBF\xBD byte\" holds bytes that mean nothing in "
                                          "Windows-1252: saved in UTF-8, it keeps its bytes and Windows-1252."),
            std::string::npos)
      << p.responder.boxes[0].text;
  const std::vector<std::string> saved = SavedTexts(dir.Path("saved.mid"));
  EXPECT_EQ(saved, (std::vector<std::string>{"Melody", "Caf\xC3\xA9", "\xC3\x80 la claire fontaine",
                                              "Je m'y suis baign\xC3\xA9", "bad \x81 byte",
                                              "Sous les feuilles caf\xC3\xA9\xF0\x9F\x98\x80"}));

  Program again;
  again.Open(dir.Path("saved.mid"));
  for (size_t i = 0; i < bytes.size(); ++i) EXPECT_EQ(Lyric(again, static_cast<int>(i))->GetShownText(), shown[i]) << i;
}

}  // namespace
