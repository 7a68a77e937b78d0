// The document's records and labels, outside the time arithmetic.
#include "SongDocument.h"

#include <gtest/gtest.h>

#include <string>

TEST(SongDocument, StartsEmptyAndClosed)
{
    SongDocument doc;
    EXPECT_FALSE(doc.IsOpen());
    EXPECT_EQ(doc.numRows, 0);
    EXPECT_EQ(doc.trackNumber, 0);
    EXPECT_EQ(doc.modified, 0);
    EXPECT_TRUE(doc.TSMap.empty());
    for (const MFRow& row : doc.MFText) {
        EXPECT_EQ(row.MBCLabel, nullptr);
        EXPECT_EQ(row.TextEdit, nullptr);
        EXPECT_EQ(row.TypeCtl, nullptr);
        EXPECT_EQ(row.Time, 0u);
        EXPECT_EQ(row.Type, 0);
    }
    doc.fileName = "c:\\orvo\\songs\\a.mid";
    EXPECT_TRUE(doc.IsOpen());
}

TEST(SongDocument, TypeNamesLabelEveryTextType)
{
    const char* const expected[16] = {"DUMMY",   "Text",    "Copyright", "Seq/Trk Name", "Instrument", "Lyric",
                                      "Marker",  "Cue Point", "Type 8",  "Type 9",       "Type 10",    "Type 11",
                                      "Type 12", "Type 13", "Type 14",   "Type 15"};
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
