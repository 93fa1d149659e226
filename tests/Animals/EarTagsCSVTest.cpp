// Ear tags read from a delimited text file: fields, columns, and the tags with their weights and prices.

#include "Animals/fmSelectVIDFromCSV.h"

#include <gtest/gtest.h>

// Columns count from 1. A column past the end and an empty field both give an empty value with
// found false, as column 4 of "AB01,410,12" and column 2 of "AB 01,,3" do.
TEST(EarTagsCSV, FieldsOfALine)
{
    struct Case {
        const char* line;
        int column;
        bool price;
        const char* value;
        bool found;
    };
    const Case cases[] = {
        {"AB01,410,12", 1, false, "AB01", true},
        {"AB01,410,12", 3, false, "12", true},
        {"AB01,410,12", 4, false, "", false},
        {"\"Smith, J\",7", 1, false, "Smith,J", true}, // a quoted comma belongs to the field; blanks are dropped
        {"\"Smith, J\",7", 2, false, "7", true},
        {"AB 01,,3", 1, false, "AB01", true},
        {"AB 01,,3", 2, false, "", false},
        {"x,$1,250.50", 2, true, "1", true},           // a price's dollar sign goes; the comma ends the field
        {"x,\"$1,250.50\"", 2, true, "1,250.50", true},
    };
    for (const Case& c : cases) {
        // Starting from the opposite of the expected answer makes the check below fail if the call
        // leaves the flag unwritten.
        bool found = !c.found;
        EXPECT_EQ(CSVFieldOf(QString::fromLatin1(c.line), c.column, c.price, &found), QString::fromLatin1(c.value)) << c.line << " column " << c.column;
        EXPECT_EQ(found, c.found) << c.line << " column " << c.column;
    }
    EXPECT_EQ(CSVColumnCount(QStringLiteral("Tag,Weight,,Price")), 2) << "the columns end at the first empty field";
    EXPECT_EQ(CSVColumnCount(QString()), 0);
}

TEST(EarTagsCSV, TagsWithWeightsAndPrices)
{
    // Five lines follow the header, yet three tags come back: AB01 stands twice and ",99,1" has no
    // tag, which drops the line without adding it to rejected.
    const QStringList lines = {"Tag,Weight,Price", "AB01,410,$12", "ef03,heavy,", ",99,1", "AB01,415,$13", "CD 02,300,10"};
    QStringList rejected;
    TCSVTagRead read;
    read.HeaderLines = 1;
    read.WeightColumn = 2;
    read.PriceColumn = 3;
    const QList<TCSVTag> tags = ReadCSVTags(lines, read, rejected);
    ASSERT_EQ(tags.size(), 3);
    EXPECT_EQ(tags[0].Tag, QStringLiteral("AB01"));
    EXPECT_EQ(tags[0].Weight, 415) << "a repeated tag keeps its last line's values";
    EXPECT_EQ(tags[0].Price, 13);
    // Read is 3 where both weight and price were taken, and 1 below where only the weight was.
    EXPECT_EQ(tags[0].Read, 3);
    EXPECT_EQ(tags[1].Tag, QStringLiteral("CD02"));
    // The result does not keep the file's order: ef03 stands before "CD 02" in the lines but comes
    // after it here.
    EXPECT_EQ(tags[2].Tag, QStringLiteral("ef03"));
    EXPECT_EQ(tags[2].Weight, 0) << "a weight that is no number reads 0";
    EXPECT_EQ(tags[2].Read, 1) << "the weight was read, the empty price not";
    EXPECT_TRUE(rejected.isEmpty());

    TCSVTagRead tagsOnly;
    tagsOnly.Unique = true;
    // The repeat is found regardless of case, so "a1" counts as "A1". With HeaderLines left at its
    // default the first line is already a tag.
    const QList<TCSVTag> unique = ReadCSVTags({"A1", "a1", "B2"}, tagsOnly, rejected);
    ASSERT_EQ(unique.size(), 2);
    EXPECT_EQ(unique[0].Tag, QStringLiteral("A1")) << "a repeat is dropped, the first kept";
    TCSVTagRead allHeader;
    // More header lines than the list holds must give an empty result.
    allHeader.HeaderLines = 3;
    EXPECT_TRUE(ReadCSVTags({"A1", "B2"}, allHeader, rejected).isEmpty());
}
