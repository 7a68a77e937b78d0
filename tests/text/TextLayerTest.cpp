// The text layer: which encoding a song's strings are judged to be in, what each byte shows as,
// and the bytes written back for what the user sees.
#include <gtest/gtest.h>

#include "DetectEncoding.h"
#include "Encodings.h"
#include "Lyrics.h"
#include "SongString.h"
#include "TextCodec.h"

#include <QList>
#include <QString>
#include <QStringDecoder>

namespace {

using lyrics::kSiteNameSjis;

TEST(Encodings, EveryOfferedEncodingHasAConverter) {
  for (int e = 0; e < EncodingCount(); ++e) EXPECT_TRUE(IsEncodingAvailable(EncodingName(e))) << EncodingName(e);
}

// The strings as the song shows them read in an encoding.
std::vector<std::string> ShownIn(const std::vector<std::string>& strings, int encoding) {
  std::vector<std::string> shown;
  for (const std::string& s : strings) shown.push_back(SongString(s, encoding).Shown());
  return shown;
}

std::vector<std::string> Utf8Lines(const lyrics::Sample& s) { return {s.lines.begin(), s.lines.end()}; }

TEST(DetectEncoding, EverySampleIsWhatItsEncodingMakesOfIt) {
  // Otherwise the tables below would test the samples, not the detection.
  for (const lyrics::Sample& s : lyrics::Samples()) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(ShownIn(lyrics::Lines(s), s.index), Utf8Lines(s));
    EXPECT_EQ(EncodingName(s.index), s.encoding);
  }
}

TEST(DetectEncoding, ASongOfTypicalLyricLinesIsShownRight) {
  for (const lyrics::Sample& s : lyrics::Samples()) {
    SCOPED_TRACE(s.name);
    std::vector<std::string> strings = lyrics::Lines(s);
    strings.insert(strings.begin(), "Melody");  // a track name in plain ASCII takes no part
    const TSongEncoding found = JudgeSongEncoding(strings);
    EXPECT_EQ(ShownIn(strings, found.encoding)[1], s.lines[0]) << EncodingName(found.encoding);
    EXPECT_EQ(ShownIn(strings, found.encoding), ShownIn(strings, s.index)) << EncodingName(found.encoding);
  }
}

// A karaoke file: ASCII track names and headers, then one event per word.
std::vector<std::string> KaraokeStrings(const lyrics::Sample& s) {
  std::vector<std::string> strings = {"Karaoke Song", "Words", "@KMIDI KARAOKE FILE", "@V0100", "@TSong", "@TSinger"};
  for (const std::string& line : lyrics::Lines(s)) {
    size_t start = 0;
    while (start < line.size()) {
      size_t space = line.find(' ', start);
      space = space == std::string::npos ? line.size() : space + 1;
      strings.push_back((start == 0 ? "/" : "") + line.substr(start, space - start));
      start = space;
    }
  }
  strings.push_back("Melody");
  return strings;
}

TEST(DetectEncoding, AKaraokeSongOfOneEventPerWordIsShownRight) {
  for (const lyrics::Sample& s : lyrics::Samples()) {
    SCOPED_TRACE(s.name);
    const std::vector<std::string> strings = KaraokeStrings(s);
    const TSongEncoding found = JudgeSongEncoding(strings);
    EXPECT_EQ(ShownIn(strings, found.encoding), ShownIn(strings, s.index)) << EncodingName(found.encoding);
  }
}

TEST(DetectEncoding, ShortJapaneseBesideAsciiTrackNamesIsShiftJis) {
  // Setup tracks as sequencers name them: a few double-byte characters among ASCII names.
  const std::string setup = lyrics::Encode("Shift_JIS", "---- 全体設定");
  ASSERT_EQ(setup, "---- \x91S\x91\xcc\x90\xdd\x92\xe8");
  const std::vector<std::vector<std::string>> songs = {
      {"Conductor", setup, "Piano", "Bass", "Drums"},
      {setup, lyrics::Encode("Shift_JIS", "メロディ"), "Strings", "GM System On"},
      {"SC-88Pro", lyrics::Encode("Shift_JIS", "歌"), "Melody", lyrics::Encode("Shift_JIS", "伴奏")},
  };
  for (size_t i = 0; i < songs.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(EncodingName(DetectSongEncoding(songs[i])), "Shift_JIS");
  }
}

TEST(DetectEncoding, UnclearOrMixedSongs) {
  const std::string french = lyrics::Encode("windows-1252", "À la claire fontaine, m'en allant promener");
  struct Case {
    const char* name;
    std::vector<std::string> strings;
    int expected;
  };
  const Case cases[] = {
      {"no strings at all", {}, ENC_UTF8},
      {"plain ASCII only", {"Track 1", "Hello world"}, ENC_UTF8},
      {"valid UTF-8 only", {"Gr\xC3\xBC\xC3\x9F" "e", "\xE6\x9D\xB1\xE4\xBA\xAC"}, ENC_UTF8},
      // One string that is not UTF-8 makes the whole song judged together: "Ã©" is valid UTF-8
      // for é, but beside Windows-1252 lyrics it is two Windows-1252 letters.
      // A string of valid UTF-8 is read in UTF-8 whatever the others are in, and takes no part.
      {"valid UTF-8 beside Windows-1252", {french, "Caf\xC3\xA9"}, ENC_WINDOWS1252},
      {"too little to judge", {"\xE9"}, ENC_WINDOWS1252},
      {"one line of Russian", {lyrics::Encode("windows-1251", "Калинка, калинка моя")}, 7},
      {"one line of Russian beside a track name", {"Melody", lyrics::Encode("windows-1251", "Калинка, калинка моя")}, 7},
      // Without ś or ź the detectors call it ISO-8859-2; ą is where Windows-1250 has it.
      {"Polish without the bytes 0x80-0x9F", {lyrics::Encode("windows-1250", "Gdzie jest ten dom, co kocham ją")}, 8},
      // No letter to weigh: the Western reading, whatever a detector would make of one byte.
      {"only a copyright sign", {"(c) 1998", "\xA9 1998 Song Corp.", "Piano"}, ENC_WINDOWS1252},
      {"signs only", {"\xA9 \xAE 90\xB0 \xB1"}, ENC_WINDOWS1252},
      // Windows-1252 leaves 0x81 undefined; Shift_JIS reads it as the lead byte it is.
      {"never an encoding that leaves a byte undefined", {"\x81y\x83T\x83" "C\x83g\x96\xbc\x81z"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DetectSongEncoding(c.strings), c.expected);
  }
}

TEST(SongString, ShowsEveryCharacterAndAVisibleMarkForBytesTheEncodingDoesNotDefine) {
  struct Case {
    const char* name;
    int encoding;
    std::string bytes;
    std::string shown;  // UTF-8
    bool invalid;
  };
  const Case cases[] = {
      {"the site name in Shift_JIS", 2, kSiteNameSjis, "【サイト名】", false},
      // 0x81 is one of the five bytes Windows-1252 leaves undefined.
      {"the site name read as Windows-1252", ENC_WINDOWS1252, kSiteNameSjis, "\xEF\xBF\xBDyƒTƒCƒg–¼\xEF\xBF\xBDz", true},
      {"a Shift_JIS lead byte before a space", 2, "\x82\xa0\x81 x", "あ\xEF\xBF\xBD x", true},
      {"a Shift_JIS lead byte at the end", 2, "\x82\xa0\x82", "あ\xEF\xBF\xBD", true},
      {"an EUC-JP byte that starts nothing", 3, "\xa4\xa2\xff", "あ\xEF\xBF\xBD", true},
      {"a control byte 0x1A is no mark", 6, "a\x1A", "a\x1A", false},
      {"broken UTF-8 keeps the byte after it", ENC_UTF8, "a\xC3 b\xFF", "a\xEF\xBF\xBD b\xEF\xBF\xBD", true},
      {"a zero byte is a character of its own", 2, std::string("\x82\xa0\0\x82\xa2", 5), std::string("あ\0い", 7), false},
      {"Greek", 9, "\xe1\xe2\xe3", "αβγ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SongString s(c.bytes, c.encoding);
    EXPECT_EQ(s.Shown(), c.shown);
    EXPECT_EQ(s.HasInvalidBytes(), c.invalid);
    std::string back;
    ASSERT_TRUE(s.BytesFor(s.Shown(), c.encoding, &back, nullptr));
    EXPECT_EQ(back, c.bytes) << "unchanged, the bytes come back as they were";
  }
}

TEST(SongString, AChangedStringKeepsTheBytesOfWhatTheUserLeftAlone) {
  struct Case {
    const char* name;
    int encoding;
    std::string bytes;
    std::string shownAfter;  // UTF-8, as the user left it
    std::string expected;
  };
  const std::string invalidSjis = "\x81 ";  // a lead byte with no trail: shows as U+FFFD, then a space
  const Case cases[] = {
      {"あ typed after the site name", 2, kSiteNameSjis, "【サイト名】あ", kSiteNameSjis + "\x82\xa0"},
      {"あ typed inside the site name", 2, kSiteNameSjis, "【サイトあ名】",
       "\x81y\x83T\x83" "C\x83g\x82\xa0\x96\xbc\x81z"},
      {"an invalid byte away from the change stays", 2, invalidSjis + kSiteNameSjis, "\xEF\xBF\xBD 【サイト】",
       invalidSjis + "\x81y\x83T\x83" "C\x83g\x81z"},
      {"a zero byte away from the change stays", 2, std::string("\0\x82\xa0", 3), std::string("\0あい", 7),
       std::string("\0\x82\xa0\x82\xa2", 5)},
      {"everything replaced", 9, "\xe1\xe2\xe3", "ψ", "\xf8"},
      {"emptied", 2, kSiteNameSjis, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SongString s(c.bytes, c.encoding);
    std::string back;
    ASSERT_TRUE(s.BytesFor(c.shownAfter, c.encoding, &back, nullptr));
    EXPECT_EQ(back, c.expected);
  }
}

TEST(SongString, ACharacterTheEncodingCannotHoldIsNamedNotDropped) {
  SongString s(kSiteNameSjis, 2);
  std::string out = "untouched";
  SongString::Unencodable bad;
  EXPECT_FALSE(s.BytesFor("【サイト😀名】", 2, &out, &bad));
  EXPECT_EQ(out, "untouched");
  EXPECT_EQ(bad.index, 4u);
  EXPECT_EQ(bad.ch, U'\U0001F600');

  // Nor is a look-alike written in a character's place: Shift_JIS holds the full-width tilde, not
  // the wave dash that some keyboards type.
  EXPECT_FALSE(s.BytesFor("\xE3\x80\x9C", 2, &out, &bad));  // U+301C
  EXPECT_EQ(bad.ch, U'\u301C');
  ASSERT_TRUE(s.BytesFor("\xEF\xBD\x9E", 2, &out, &bad));  // U+FF5E
  EXPECT_EQ(out, "\x81\x60");

  // The same text in UTF-8: every character is written in it; the untouched ones too, because
  // their Shift_JIS bytes mean something else there.
  ASSERT_TRUE(s.BytesFor("【サイト😀名】", ENC_UTF8, &out, &bad));
  EXPECT_EQ(out, "【サイト😀名】");
}

TEST(SongString, InALongStringAByteThatStandsForNothingKeepsItsBytesAndItsPlace) {
  std::string text, kana;  // さくら in UTF-8 and in Shift_JIS, longer than the converter reads at once
  while (kana.size() < 100000) {
    text += "さくら さくら";
    kana += lyrics::Encode("Shift_JIS", "さくら さくら");
  }
  const std::string bytes = kana + "\x81 " + kana;
  const SongString s(bytes, 2);
  EXPECT_EQ(s.Shown(), text + "\xEF\xBF\xBD " + text);
  EXPECT_TRUE(s.HasInvalidBytes());
  std::string out;
  ASSERT_TRUE(s.BytesFor("あ" + s.Shown(), 2, &out, nullptr));
  EXPECT_EQ(out, "\x82\xa0" + bytes);
  ASSERT_TRUE(s.BytesFor(s.Shown() + "あ", ENC_UTF8, &out, nullptr));
  EXPECT_EQ(out, text + "\x81 " + text + "あ");
}

TEST(SongString, ReadInAnotherEncodingTheCharactersChangeAndTheBytesStay) {
  SongString s(kSiteNameSjis + "\x81 ", ENC_WINDOWS1252);
  EXPECT_EQ(s.Shown(), "\xEF\xBF\xBDyƒTƒCƒg–¼\xEF\xBF\xBDz\xEF\xBF\xBD ");
  s.Decode(2);
  EXPECT_EQ(s.Shown(), "【サイト名】\xEF\xBF\xBD ");
  std::string out;
  ASSERT_TRUE(s.BytesFor(s.Shown(), 2, &out, nullptr));
  EXPECT_EQ(out, kSiteNameSjis + "\x81 ");
  // Converted to UTF-8, a byte that stood for no character is kept as it was, not replaced.
  ASSERT_TRUE(s.BytesFor(s.Shown(), ENC_UTF8, &out, nullptr));
  EXPECT_EQ(out, "【サイト名】\x81 ");
}

TEST(SongString, ReadInAnotherEncodingAnEditKeepsWhatWasTypedAndRereadsTheRest) {
  struct Case {
    const char* name;
    std::string bytes;
    int from;
    const char* edited;  // UTF-8, the user's text in `from`
    int to;
    const char* expected;
  };
  const Case cases[] = {
      {"typed at the end", "Sp\xE5r 4", 7, "Spеr 4ä", ENC_WINDOWS1252, "Spår 4ä"},
      {"typed at both ends", "Sp\xE5r", 7, "xSpеrx", ENC_WINDOWS1252, "xSpårx"},
      {"a character deleted", "\xE5\xE4r", 7, "еr", ENC_WINDOWS1252, "år"},
      {"typed in the middle", "ab\xE5\xE4" "cd", 7, "abеXдcd", ENC_WINDOWS1252, "abåXäcd"},
      {"double-byte text read right at last", kSiteNameSjis, ENC_WINDOWS1252, "\xEF\xBF\xBDyƒTƒCƒg–¼\xEF\xBF\xBDzあ", 2,
       "【サイト名】あ"},
      {"everything replaced", "\xE5", 7, "new", ENC_WINDOWS1252, "new"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SongString(c.bytes, c.from).ShownIn(c.edited, c.to), c.expected);
  }
}

// Strings to read in every encoding: lyrics of each language, and bytes of every value.
std::vector<std::string> ReadingMaterial() {
  std::vector<std::string> out;
  for (const lyrics::Sample& s : lyrics::Samples())
    for (const std::string& line : lyrics::Lines(s)) out.push_back(line);
  uint32_t x = 12345;
  for (int n = 0; n < 40; ++n) {
    std::string s;
    for (int k = 0; k < 1 + n * 7; ++k) {
      x = x * 1103515245 + 12345;
      s.push_back(static_cast<char>(x >> 16));
    }
    out.push_back(s);
  }
  // Longer than one of the pieces the converter is given, so that the pieces meet.
  std::string kana;
  while (kana.size() < 100000) kana += lyrics::Encode("Shift_JIS", "さくら さくら");
  out.push_back(kana);
  return out;
}

TEST(TextCodec, EveryCharacterKnowsItsBytesAndTheCharactersAreWhatTheConverterReads) {
  const std::vector<std::string> material = ReadingMaterial();
  for (int e = 1; e < EncodingCount(); ++e) {
    SCOPED_TRACE(EncodingName(e));
    for (const std::string& bytes : material) {
      const std::vector<TDecodedChar> chars = DecodeText(EncodingName(e), bytes);
      // Every byte once, in order; characters of the same bytes share them.
      uint32_t at = 0;
      bool invalid = false;
      std::u32string valid;
      for (size_t i = 0; i < chars.size(); ++i) {
        const TDecodedChar& c = chars[i];
        const bool shares = i > 0 && c.begin == chars[i - 1].begin && c.end == chars[i - 1].end;
        ASSERT_TRUE(shares || c.begin == at) << i;
        ASSERT_LT(c.begin, c.end);
        at = c.end;
        invalid = invalid || c.invalid;
        // A valid character's own bytes read alone give it.
        if (!c.invalid && !shares && i + 1 < chars.size() && chars[i + 1].begin != c.begin) {
          QStringDecoder alone(EncodingName(e).c_str());
          const QString got = alone.decode(QByteArrayView(bytes.data() + c.begin, static_cast<qsizetype>(c.end - c.begin)));
          ASSERT_EQ(got.toUcs4().value(0), static_cast<uint>(c.ch)) << i;
        }
        valid.push_back(c.ch);
      }
      EXPECT_EQ(at, bytes.size());
      if (!invalid) {
        QStringDecoder whole(EncodingName(e).c_str());
        const QString got = whole.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
        EXPECT_EQ(Utf8ToChars(got.toStdString()), valid);
      }
      // Read in parts, the same characters.
      std::vector<TDecodedChar> parts;
      DecodeTextInParts(EncodingName(e), bytes,
                        [&parts](const TDecodedChar* c, size_t n) { parts.insert(parts.end(), c, c + n); });
      ASSERT_EQ(parts.size(), chars.size());
      for (size_t i = 0; i < chars.size(); ++i)
        ASSERT_TRUE(parts[i].ch == chars[i].ch && parts[i].begin == chars[i].begin && parts[i].end == chars[i].end &&
                    parts[i].invalid == chars[i].invalid)
            << i;
    }
  }
}

TEST(TextCodec, ReadForShowingAStringGivesTheCharactersReadOneByOne) {
  std::vector<std::string> material = ReadingMaterial();
  // Strings longer than a piece of the converter's with a byte that stands for nothing, a zero byte
  // or a C1 byte in the middle, and one ending in a lead byte.
  std::string kana;
  while (kana.size() < 50000) kana += lyrics::Encode("Shift_JIS", "さくら さくら");
  for (const std::string& odd : {std::string("\x81 "), std::string(1, '\0'), std::string("\x80\xFF"), std::string("\x1A")})
    material.push_back(kana + odd + kana);
  material.push_back(kana + "\x82");
  for (int e = 0; e < EncodingCount(); ++e) {
    SCOPED_TRACE(EncodingName(e));
    for (const std::string& bytes : material) {
      std::u32string chars;
      bool invalid = false;
      for (const TDecodedChar& c : DecodeText(EncodingName(e), bytes)) {
        chars.push_back(c.ch);
        invalid = invalid || c.invalid;
      }
      bool shownInvalid = !invalid;
      ASSERT_EQ(DecodeToUtf8(EncodingName(e), bytes, &shownInvalid), CharsToUtf8(chars)) << bytes.size();
      EXPECT_EQ(shownInvalid, invalid) << bytes.size();
    }
  }
}

}  // namespace
