// The document's records and labels, outside the time arithmetic.
#include "SongDocument.h"

#include <gtest/gtest.h>

#include <string>

TEST(SongDocument, StartsEmptyAndClosed)
{
    SongDocument doc;
    EXPECT_FALSE(doc.IsOpen());
    EXPECT_EQ(doc.numRows(), 0);
    EXPECT_EQ(doc.trackNumber, 0);
    EXPECT_EQ(doc.modified, 0);
    EXPECT_TRUE(doc.TSMap.empty());
    // Setting a file name alone makes IsOpen true, with no rows or time map yet.
    doc.fileName = "c:\\orvo\\songs\\a.mid";
    EXPECT_TRUE(doc.IsOpen());
}

// Far more rows than the old table's 200 slots: every one is kept, in order, through insertions and
// removals anywhere, and each string keeps its own text.
TEST(SongDocument, HoldsRowsWithoutLimit)
{
    SongDocument doc;
    auto text = [](uint32_t time, const std::string& s) {
        MFRow row;
        row.Type = 5;
        row.Time = time;
        row.text.bytes = row.text.shown = s;
        return row;
    };
    MFRow track;
    track.Type = TRACKNUMTYPE;
    track.num = 1;
    doc.InsertRow(0, track);
    // After the track row at index 0, row i + 1 holds "s" followed by i, at time i.
    for (int i = 0; i < 5000; ++i)
        doc.InsertRow(doc.numRows(), text(static_cast<uint32_t>(i), "s" + std::to_string(i)));
    ASSERT_EQ(doc.numRows(), 5001);

    // Inserting at 4000 moves the row that was there, "s3999", down to 4001.
    doc.InsertRow(4000, text(3998, "new"));
    EXPECT_EQ(doc.Row(4000).text.shown, "new");
    EXPECT_EQ(doc.Row(4001).text.shown, "s3999");
    // RemoveRow returns the row it took out. Row 2 held "s1", "s2" moves up into its place, and
    // the count returns to 5001 after the earlier insert.
    const MFRow gone = doc.RemoveRow(2);
    EXPECT_EQ(gone.text.shown, "s1");
    EXPECT_EQ(doc.Row(2).text.shown, "s2");
    EXPECT_EQ(doc.numRows(), 5001);
    EXPECT_EQ(doc.Row(doc.numRows() - 1).text.shown, "s4999");

    MFRow second = track;
    second.num = 2;
    doc.InsertRow(doc.numRows(), second);
    doc.InsertRow(doc.numRows(), text(0, "t2"));
    // TrackRowOf gives the nearest track row at or before a row; the last row, "t2", belongs to
    // the second track row just above it.
    EXPECT_EQ(doc.TrackRowOf(0), 0);
    EXPECT_EQ(doc.TrackRowOf(4000), 0);
    EXPECT_EQ(doc.TrackRowOf(doc.numRows() - 1), doc.numRows() - 2);
}

TEST(SongDocument, TypeNamesLabelEveryTextType)
{
    const char* const expected[16] = {"DUMMY",   "Text",    "Copyright", "Seq/Trk Name", "Instrument", "Lyric",
                                      "Marker",  "Cue Point", "Type 8",  "Type 9",       "Type 10",    "Type 11",
                                      "Type 12", "Type 13", "Type 14",   "Type 15"};
    // Types 8 to 15 have no name of their own and are labelled with their number.
    for (int type = 0; type < 16; ++type)
        EXPECT_EQ(std::string(typeNames[type]), expected[type]) << "type " << type;
}

TEST(SongDocument, FormatMBCPadsEachField)
{
    struct Case {
        const char* name;
        MBC mbc;
        const char* text;
    };
    const Case cases[] = {
        {"start of a song", {1, 1, 0}, "    1/ 1/   0"},
        {"every field full", {12345, 12, 1234}, "12345/12/1234"},
        {"wider numbers widen the label", {32767, 100, 32767}, "32767/100/32767"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatMBC(c.mbc), c.text);
    }
}
