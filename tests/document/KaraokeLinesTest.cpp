// The karaoke lines: which track the words come from, how its strings break into lines and pages,
// and where a singer is at a time or a chosen row.
#include "KaraokeLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Lines as one text: syllables joined by "+", a new line by " | ", a new page by " || ".
std::string Render(const std::vector<KaraokeLine>& lines)
{
    std::string out;
    for (size_t l = 0; l < lines.size(); ++l) {
        // Neighbouring lines with different pages are joined by " || ", others by " | ". Nothing
        // comes before the first line, so an empty vector renders as the empty string that the
        // "nothing at all" case expects.
        if (l > 0)
            out += lines[l].page != lines[l - 1].page ? " || " : " | ";
        // Syllables of one line are joined by "+", with nothing before the first, so syllables
        // Twin and kle render as Twin+kle.
        for (size_t s = 0; s < lines[l].syllables.size(); ++s)
            out += (s > 0 ? "+" : "") + lines[l].syllables[s].text;
    }
    return out;
}

// Strings 10 clicks apart, each in its own row (row = index).
std::vector<KaraokeString> Strings(const std::vector<std::string>& texts)
{
    std::vector<KaraokeString> out;
    // Time is ten times the index and the row is the index, so the third string gets time 20 and
    // row 2; SyllablesKeepTheirTimesAndRows reads these values back.
    for (size_t i = 0; i < texts.size(); ++i)
        out.push_back({texts[i], static_cast<uint32_t>(10 * i), static_cast<int>(i)});
    return out;
}

// A song's rows, built by hand: tracks and their strings.
class Rows {
public:
    // Appends a track row at the end, and returns the builder so calls chain; text rows added
    // after it sit under this track until the next track() call.
    Rows& track()
    {
        MFRow row;
        row.Type = TRACKNUMTYPE;
        // The counter starts at 0 and is incremented first, so tracks are numbered from 1.
        row.num = ++tracks_;
        doc.InsertRow(doc.numRows(), row);
        return *this;
    }
    // Appends a row of the given meta type at the end, with bytes and shown holding the same
    // string; a test changes shown afterwards to model an edit.
    Rows& text(int16_t type, uint32_t time, const std::string& s)
    {
        MFRow row;
        row.Type = type;
        row.Time = time;
        row.text.bytes = row.text.shown = s;
        doc.InsertRow(doc.numRows(), row);
        return *this;
    }
    // Public so that tests hand the built document to the functions under test, and can change its
    // rows directly.
    SongDocument doc;

private:
    int tracks_ = 0;
};

}  // namespace

TEST(KaraokeLines, BreaksLinesAndPagesAsPlayersDo)
{
    struct Case {
        const char* name;
        std::vector<std::string> strings;
        bool skipHeaders;
        const char* lines;
    };
    // Each case breaks its strings with its own skipHeaders flag. With the flag set, strings
    // starting with @ are dropped as headers; with it cleared, "@home" stays text. Slash,
    // backslash, carriage return and line feed mark breaks only where the cases show it, and
    // neighbouring breaks merge into one.
    const Case cases[] = {
        {"Words track: slash starts a line", {"Twin", "kle ", "/lit", "tle ", "/star"}, true, "Twin+kle  | lit+tle  | star"},
        {"Words track: backslash starts a page", {"\\Twin", "kle ", "/lit", "tle", "\\How ", "I"}, true,
         "Twin+kle  | lit+tle || How +I"},
        {"Words track: @ headers are skipped", {"@KMIDI KARAOKE FILE", "@V0100", "@TSong", "@LENGL", "\\Hel", "lo"},
         true, "Hel+lo"},
        {"headers kept where they are no headers", {"@home", "/now"}, false, "@home | now"},
        {"Lyrics: carriage return at the end starts a line", {"Twin", "kle\r", "lit", "tle\r", "star"}, false,
         "Twin+kle | lit+tle | star"},
        {"Lyrics: carriage return first starts a line", {"Twin", "kle ", "\rlit", "tle"}, false, "Twin+kle  | lit+tle"},
        {"Lyrics: line feed starts a page", {"Up ", "a", "bove\n", "Like ", "a"}, false, "Up +a+bove || Like +a"},
        {"Lyrics: line feed first starts a page", {"Up ", "\nLike"}, false, "Up  || Like"},
        {"carriage return and line feed together: one new line", {"one\r\n", "two"}, false, "one | two"},
        {"a break inside a string splits it", {"one\rtwo", "three"}, false, "one | two+three"},
        {"mixed: slash and carriage return make one line break", {"one\r", "/two"}, false, "one | two"},
        {"mixed: line feed and slash make one page break", {"one\n", "/two"}, false, "one || two"},
        {"mixed: backslash in a Lyric, carriage return in a Text", {"one", "\\two\r", "three"}, true,
         "one || two | three"},
        {"breaks before the first characters make no empty line", {"\r", "\n", "/", "first", "second"}, false,
         "first+second"},
        {"breaks in a row collapse into one", {"a\r", "\r", "\r", "b"}, false, "a | b"},
        {"empty strings give no syllable", {"", "a", "", "b", ""}, false, "a+b"},
        {"a string of marks only carries its break", {"a", "/", "b"}, true, "a | b"},
        {"a mark only first is a mark", {"a/b", "c\\d"}, true, "a/b+c\\d"},
        {"nothing at all", {}, true, ""},
        {"only headers and empty strings", {"@KMIDI KARAOKE FILE", "", "@TTitle"}, true, ""},
        {"spaces are characters", {"a", " ", "/b"}, false, "a+  | b"},
    };
    // EXPECT_EQ does not stop the loop, so every case is checked even after one fails;
    // SCOPED_TRACE names the failing case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Render(BreakKaraokeLines(Strings(c.strings), c.skipHeaders)), c.lines);
    }
}

// Each syllable keeps the time and row of its string, also the two halves of a string broken inside.
TEST(KaraokeLines, SyllablesKeepTheirTimesAndRows)
{
    // "@T" is dropped as a header, so "a" is row 1 at time 10. "b\rc" in row 2 is split by its
    // carriage return, and both halves keep time 20 and row 2. "/d" starts the third line at time
    // 30.
    const auto lines = BreakKaraokeLines(Strings({"@T", "a", "b\rc", "/d"}), true);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].syllables, (std::vector<KaraokeSyllable>{{"a", 10, 1}, {"b", 20, 2}}));
    EXPECT_EQ(lines[1].syllables, (std::vector<KaraokeSyllable>{{"c", 20, 2}}));
    EXPECT_EQ(lines[2].syllables, (std::vector<KaraokeSyllable>{{"d", 30, 3}}));
    EXPECT_EQ(lines[0].Text(), "ab");
    // TextOf takes a count of leading syllables: 1 gives "a", and 0 gives the empty string.
    EXPECT_EQ(lines[0].TextOf(1), "a");
    EXPECT_EQ(lines[0].TextOf(0), "");
}

TEST(KaraokeLines, TakesTheTrackPlayersTake)
{
    struct Case {
        const char* name;
        Rows rows;
        int trackRow;  // -1: none
        // The meta type the lines were taken from: 1 is Text, 5 is Lyric, and 0 when no track is
        // chosen.
        int16_t type;
        const char* lines;
    };
    // trackRow is the index of the chosen track's own row. In the first case, the first track row
    // and its three Lyric rows come first, so the second track row is row 4.
    const Case cases[] = {
        {"the Words track of a karaoke file, not the track with more lyrics",
         Rows()
             .track()
             .text(5, 0, "x").text(5, 1, "y").text(5, 2, "z")
             .track()
             .text(3, 0, "Words").text(1, 0, "@KMIDI KARAOKE FILE").text(1, 0, "@TTitle")
             .text(1, 10, "\\Hel").text(1, 20, "lo").text(1, 30, "/world"),
         4, 1, "Hel+lo | world"},
        {"the @K header in another track than Words, as many files have it",
         Rows()
             .track().text(1, 0, "@KMIDI KARAOKE FILE").text(1, 0, "@V0100")
             .track().text(3, 0, "words ").text(1, 0, "@LENGL").text(1, 10, "one").text(1, 20, "/two"),
         3, 1, "one | two"},
        {"a karaoke file without a Words track: the track with the most words",
         Rows()
             .track().text(1, 0, "@KMIDI KARAOKE FILE").text(1, 0, "@TTitle").text(1, 0, "@TSinger")
             .track().text(1, 10, "one").text(1, 20, "/two"),
         4, 1, "one | two"},
        {"a Words track without @K: the track with the most Lyric events",
         Rows()
             .track().text(3, 0, "Words").text(1, 10, "text").text(1, 20, "/more")
             .track().text(5, 10, "ly").text(5, 20, "ric"),
         4, 5, "ly+ric"},
        {"a karaoke file whose Words track has no words: Lyric events",
         Rows()
             .track().text(3, 0, "Words").text(1, 0, "@KMIDI KARAOKE FILE").text(1, 0, "")
             .track().text(5, 10, "ly").text(5, 20, "ric\r"),
         4, 5, "ly+ric"},
        {"the track with the most Lyric events, the first of equals",
         Rows()
             .track().text(5, 0, "a").text(1, 1, "t").text(1, 2, "t").text(1, 3, "t")
             .track().text(5, 0, "b").text(5, 10, "c")
             .track().text(5, 0, "d").text(5, 10, "e"),
         5, 5, "b+c"},
        {"no lyrics at all: only text and markers",
         Rows().track().text(3, 0, "Song").text(1, 0, "just text").text(6, 0, "Verse"),
         -1, 0, ""},
        {"no rows at all", Rows(), -1, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // KaraokeLinesOf picks the track and the meta type, then breaks that track's strings into
        // lines, so one call is checked on all three outputs.
        const KaraokeLyrics lyrics = KaraokeLinesOf(c.rows.doc);
        EXPECT_EQ(lyrics.trackRow, c.trackRow);
        EXPECT_EQ(lyrics.type, c.type);
        EXPECT_EQ(Render(lyrics.lines), c.lines);
    }
}

// The lines follow the characters the rows show, not the bytes they were read with.
TEST(KaraokeLines, ShowsTheCharactersOfEditedRows)
{
    Rows rows;
    rows.track().text(5, 0, "old").text(5, 10, "\rtwo");
    // Row 1 was read as "old" but now shows "new". The lines use the shown text, and the carriage
    // return that opens row 2 still starts the second line.
    rows.doc.Row(1).text.shown = "new";
    rows.doc.Row(1).text.edited = true;
    EXPECT_EQ(Render(KaraokeLinesOf(rows.doc).lines), "new | two");
}

TEST(KaraokeLines, TellsTheCurrentLineTheNextAndHowMuchIsSung)
{
    // Line 0: a@100 b@200 c@300; line 1: d@500 e@500 f@600; line 2 (a new page): g@900.
    Rows rows;
    rows.track()
        .text(3, 0, "Voice")
        .text(5, 100, "a").text(5, 200, "b").text(5, 300, "c\r")
        .text(5, 500, "d").text(5, 500, "e").text(5, 600, "f\n")
        .text(5, 900, "g");
    const KaraokeLyrics lyrics = KaraokeLinesOf(rows.doc);
    // ASSERT stops the test if the breaking differs, since every place below indexes these three
    // lines.
    ASSERT_EQ(Render(lyrics.lines), "a+b+c | d+e+f || g");
    struct Case {
        const char* name;
        uint32_t clicks;
        KaraokePlace place;
    };
    // A place reads {current line, next line or -1, syllables of the current line already sung}.
    // At 250, a@100 and b@200 are past, so 2 are sung. At 500, d and e share a time, so both count
    // at once.
    const Case cases[] = {
        {"before the first syllable: the first line, nothing sung", 0, {0, 1, 0}},
        {"on the first syllable", 100, {0, 1, 1}},
        {"between syllables", 250, {0, 1, 2}},
        {"after the line's last syllable, before the next line", 499, {0, 1, 3}},
        {"two syllables at one time are sung together", 500, {1, 2, 2}},
        {"the last line has no next", 900, {2, -1, 1}},
        {"long after the end", 0xFFFFFFFF, {2, -1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KaraokeAt(lyrics, c.clicks), c.place);
    }

    // A chosen row: a syllable's row is sung up to it; any other row stands at its time.
    struct RowCase {
        const char* name;
        int row;
        KaraokePlace place;
    };
    // Rows are 0 for the track, 1 for its name, and 2 to 8 for syllables a to g. A syllable's row
    // counts itself and those before it, so row 5 (d) gives one sung although e shares its time;
    // KaraokeAt counts two at that time.
    const RowCase rowCases[] = {
        {"the track row", 0, {0, 1, 0}},
        {"the track's name, before the words", 1, {0, 1, 0}},
        {"a syllable's row", 3, {0, 1, 2}},
        {"the first of two syllables at one time", 5, {1, 2, 1}},
        {"the second of them", 6, {1, 2, 2}},
        {"the last syllable", 8, {2, -1, 1}},
        {"no row", 99, {0, 1, 0}},
    };
    for (const RowCase& c : rowCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KaraokeAtRow(lyrics, rows.doc, c.row), c.place);
    }

    // A row of another track stands at its time.
    rows.track().text(6, 550, "Chorus");
    // The document changed, so the lyrics are computed again before rows are looked up in it.
    const KaraokeLyrics again = KaraokeLinesOf(rows.doc);
    EXPECT_EQ(KaraokeAtRow(again, rows.doc, rows.doc.numRows() - 1), (KaraokePlace{1, 2, 2}));
}

TEST(KaraokeLines, NoLyricsIsNoPlace)
{
    // A default KaraokeLyrics has no lines; the place it gives equals a default KaraokePlace.
    const KaraokeLyrics none;
    EXPECT_EQ(KaraokeAt(none, 100), KaraokePlace{});
    Rows rows;
    // A track holding only a Marker yields no lyrics, so even its own row gives the empty place.
    rows.track().text(6, 0, "Intro");
    EXPECT_EQ(KaraokeAtRow(KaraokeLinesOf(rows.doc), rows.doc, 1), KaraokePlace{});
}
