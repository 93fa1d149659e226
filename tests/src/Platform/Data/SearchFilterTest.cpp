/*
 * Checks how a table finds, filters and marks records, mostly against five rows of Crops. SetUp
 * stores the rows before it opens the table, and the tests then compare either the current record
 * or the list of visible keys. The rows hold near doubles, such as Wh and wh, or a Null among
 * numbers, so case, type and order show in the results. The last test compares texts of several
 * lengths in the Log table instead.
 */
#include "tests/src/Platform/Data/DataFixture.h"

#include "src/Platform/Rtl/DateTime.h"

// Crops of three paddocks over two years, for the searches and filters.
class SearchFilterTest : public DataFixture {
protected:
    void SetUp() override
    {
        DataFixture::SetUp();
        // The values are CropCode, Year, PdkID, CropID, Edited, TheDate and Yield. Dates are day
        // numbers: 45358 is 7 March 2024, and 45358.5 is noon of that day.
        Native("INSERT INTO Crops VALUES ('x', '2013', 5, 5, -1, 45358, 2.5), ('x', '2014', 5, 5, 0, 45359, 3),"
               " ('Wh', '2013', 6, 7, 0, 45358.5, NULL), ('wh', '2014', 7, 7, -1, NULL, 1.25),"
               " ('Ba', '2013', 7, 8, 0, 45400, 4)");
        crops = Table("Crops");
        // The order becomes x/2013/5, x/2014/5, Wh/2013/6, Ba/2013/7, wh/2014/7. The record
        // numbers and the first matches expected in the tests rest on it.
        crops->SetIndexFieldNames("PdkID;Year;CropCode");
        crops->Open();
    }

    // The keys of the visible records ("code/year/pdk").
    QStringList Keys()
    {
        QStringList out;
        // The walk lists what the current filter lets through, in the current order. It leaves the
        // cursor at the end, so a test that needs a position must set it afterwards.
        crops->First();
        while (!crops->Eof()) {
            out << QStringLiteral("%1/%2/%3")
                       .arg(crops->FieldByName("CropCode")->AsString(), crops->FieldByName("Year")->AsString(),
                            crops->FieldByName("PdkID")->AsString());
            crops->Next();
        }
        return out;
    }

    std::unique_ptr<TTable> crops;
};

TEST_F(SearchFilterTest, LocateWithOptions)
{
    struct Case {
        const char* fields;
        Variant values;
        TLocateOptions options;
        const char* expected; // key found, or "" for none
    };
    // Where several records match, the first in index order is expected: Edited is true for
    // x/2013/5 and wh/2014/7, and the former is found. EncodeDate(2024, 3, 8) is day 45359, the
    // date of x/2014/5.
    const Case cases[] = {
        {"PdkID", 6, 0, "Wh/2013/6"},
        {"PdkID", "6", 0, "Wh/2013/6"}, // the value is read as the field's type
        {"PdkID;Year", VarArrayOf({7, "2014"}), 0, "wh/2014/7"},
        {"CropCode", "wh", 0, "wh/2014/7"}, // with case unless asked
        {"CropCode", "WH", loCaseInsensitive, "Wh/2013/6"},
        {"CropCode", "W", loPartialKey, "Wh/2013/6"},
        {"CropCode", "w", loPartialKey | loCaseInsensitive, "Wh/2013/6"},
        {"CropCode", "W", 0, ""},
        {"Yield", Variant(), 0, "Wh/2013/6"}, // Null finds an empty field
        {"Edited", true, 0, "x/2013/5"},
        {"TheDate", EncodeDate(2024, 3, 8), 0, "x/2014/5"},
        {"PdkID", "seven", 0, ""}, // a value that is no number finds nothing
        {"PdkID;Year", VarArrayOf({5, "2015"}), 0, ""},
    };
    for (const Case& c : cases) {
        // Starting on the last record shows that the search begins at the top and not at the
        // cursor. It also gives a failed search a known place to stay on, record 5.
        crops->Last();
        const bool found = crops->Locate(c.fields, c.values, c.options);
        EXPECT_EQ(found, *c.expected != 0) << c.fields << " " << c.values.toString().toStdString();
        if (found)
            EXPECT_EQ(QStringLiteral("%1/%2/%3").arg(crops->FieldByName("CropCode")->AsString(),
                                                     crops->FieldByName("Year")->AsString(),
                                                     crops->FieldByName("PdkID")->AsString()),
                      QString::fromUtf8(c.expected))
                << c.fields;
        else
            EXPECT_EQ(crops->RecNo(), 5) << "a failed Locate moved the dataset: " << c.fields;
    }
    EXPECT_THROW(crops->Locate("PdkID;Year", 5), EDatabaseError); // two fields, one value
    EXPECT_THROW(crops->Locate("NoField", 5), EDatabaseError);
}

TEST_F(SearchFilterTest, LookupDoesNotMove)
{
    crops->First();
    // One result field gives the value itself, several give a list in the order of their names,
    // and no match gives Null.
    EXPECT_EQ(crops->Lookup("PdkID;Year", VarArrayOf({7, "2013"}), "CropCode").toString(), "Ba");
    const QVariantList two = crops->Lookup("CropCode", "Ba", "PdkID;Yield").toList();
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two[0].toInt(), 7);
    EXPECT_EQ(two[1].toDouble(), 4.0);
    EXPECT_TRUE(VarIsNull(crops->Lookup("PdkID", 99, "CropCode")));
    EXPECT_EQ(crops->RecNo(), 1);
}

TEST_F(SearchFilterTest, FilterTextsOfTheSystem)
{
    struct Case {
        const char* filter;
        TFilterOptions options;
        QStringList expected;
    };
    // Quoted dates are read day first: '07/03/2024' is 7 March, day 45358. Equality misses the
    // noon record 45358.5, while the range takes it in. A closing asterisk matches whatever
    // follows, so 'W*' finds Wh but, with case, not wh; foNoPartialCompare switches that off.
    // Comparing with NULL tests for an empty field, where standard SQL would match nothing. Year
    // is a text, yet compares with the number 2013. In the arithmetic case 2.5 * 2 = 5 finds
    // x/2013/5, and 8 + 1 = 9 finds Ba.
    const Case cases[] = {
        {"CropCode = 'x' and Year = '2013' and PdkID = 5", 0, {"x/2013/5"}},
        {"(Edited = True)", 0, {"x/2013/5", "wh/2014/7"}},
        {"Edited", 0, {"x/2013/5", "wh/2014/7"}},
        {"not Edited", 0, {"x/2014/5", "Wh/2013/6", "Ba/2013/7"}},
        {"TheDate='07/03/2024'", 0, {"x/2013/5"}},
        {"TheDate >= '07/03/2024' and TheDate < '09/03/2024'", 0, {"x/2013/5", "x/2014/5", "Wh/2013/6"}},
        {"[CropID] = 5", 0, {"x/2013/5", "x/2014/5"}},
        {"CropCode = 'WH'", 0, {}},
        {"CropCode = 'WH'", foCaseInsensitive, {"Wh/2013/6", "wh/2014/7"}},
        {"CropCode = 'W*'", 0, {"Wh/2013/6"}},
        {"CropCode = 'W*'", foNoPartialCompare, {}},
        {"Yield IS NULL", 0, {"Wh/2013/6"}},
        {"Yield = NULL", 0, {"Wh/2013/6"}},
        {"Yield <> NULL and Yield > 2", 0, {"x/2013/5", "x/2014/5", "Ba/2013/7"}},
        {"PdkID IN (6, 7) and not (Year = '2014')", 0, {"Wh/2013/6", "Ba/2013/7"}},
        {"CropCode LIKE 'w%'", foCaseInsensitive, {"Wh/2013/6", "wh/2014/7"}},
        {"Yield * 2 = 5 or CropID + 1 = 9", 0, {"x/2013/5", "Ba/2013/7"}},
        {"Year = 2013 and PdkID <= 6", 0, {"x/2013/5", "Wh/2013/6"}},
        {"UPPER(CropCode) = 'WH'", 0, {"Wh/2013/6", "wh/2014/7"}},
        {"YEAR(TheDate) = 2024 and MONTH(TheDate) = 4", 0, {"Ba/2013/7"}},
        {"", 0, {"x/2013/5", "x/2014/5", "Wh/2013/6", "Ba/2013/7", "wh/2014/7"}},
    };
    for (const Case& c : cases) {
        // Filtered is off while options and text change, so neither is applied together with a
        // leftover of the case before.
        crops->SetFiltered(false);
        crops->SetFilterOptions(c.options);
        crops->SetFilter(c.filter);
        crops->SetFiltered(true);
        EXPECT_EQ(Keys(), c.expected) << c.filter;
        EXPECT_EQ(crops->RecordCount(), c.expected.size()) << c.filter;
    }
    crops->SetFiltered(false);
    EXPECT_EQ(crops->RecordCount(), 5);
}

TEST_F(SearchFilterTest, BadFilterTextsAreRefused)
{
    // In turn: a missing value, an unknown field, an open bracket, a text for a number field and
    // an open quote. The text is checked as it is set, with Filtered still off, so the error does
    // not wait until filtering starts.
    for (const char* bad : {"PdkID = ", "NoField = 1", "(PdkID = 5", "PdkID = 'abc'", "CropCode = 'x"}) {
        EXPECT_THROW(crops->SetFilter(bad), EDatabaseError) << bad;
        EXPECT_EQ(crops->Filter(), "") << bad; // the old filter stays
    }
}

TEST_F(SearchFilterTest, OnFilterRecordAndLocateWorkOnTheFilteredRecords)
{
    crops->SetOnFilterRecord([](TDataSet* ds, bool& accept) { accept = ds->FieldByName("Year")->AsString() == "2013"; });
    crops->SetFiltered(true);
    EXPECT_EQ(Keys(), QStringList({"x/2013/5", "Wh/2013/6", "Ba/2013/7"}));
    // The 2014 records exist but are filtered out, so Locate does not see them.
    EXPECT_FALSE(crops->Locate("Year", "2014"));
    EXPECT_TRUE(crops->Locate("PdkID", 7));
    EXPECT_EQ(crops->FieldByName("CropCode")->AsString(), "Ba");
    // A filter text and the handler both apply.
    crops->SetFilter("PdkID > 5");
    EXPECT_EQ(Keys(), QStringList({"Wh/2013/6", "Ba/2013/7"}));
    crops->SetFiltered(false);
    // FindFirst/FindNext honour the filter while Filtered is off.
    crops->SetOnFilterRecord(nullptr);
    crops->SetFilter("CropID = 7");
    // CropID 7 belongs to records 3 and 5. FindNext has to pass over Ba, record 4 with CropID 8,
    // and finds nothing after the second match.
    EXPECT_TRUE(crops->FindFirst());
    EXPECT_EQ(crops->FieldByName("PdkID")->AsInteger(), 6);
    EXPECT_TRUE(crops->FindNext());
    EXPECT_EQ(crops->FieldByName("PdkID")->AsInteger(), 7);
    EXPECT_FALSE(crops->FindNext());
    EXPECT_EQ(crops->RecordCount(), 5);
}

TEST_F(SearchFilterTest, BookmarksReturnToTheirRecord)
{
    crops->Locate("CropCode;Year", VarArrayOf({"Wh", "2013"}));
    const TBookmark mark = crops->GetBookmark();
    EXPECT_TRUE(crops->BookmarkValid(mark));
    crops->First();
    crops->GotoBookmark(mark);
    EXPECT_EQ(crops->FieldByName("PdkID")->AsInteger(), 6);
    // The mark survives a filter that keeps its record, and a new order.
    crops->SetFilter("Year = '2013'");
    crops->SetFiltered(true);
    // Wh is the third record of the table but the second under this filter, so a mark cannot be a
    // mere record number.
    crops->GotoBookmark(mark);
    EXPECT_EQ(crops->FieldByName("PdkID")->AsInteger(), 6);
    crops->SetFiltered(false);
    // The order is now Wh (empty), wh 1.25, x 2.5, x 3, Ba 4.
    crops->SetIndexFieldNames("Yield");
    crops->GotoBookmark(mark);
    EXPECT_EQ(crops->FieldByName("PdkID")->AsInteger(), 6);
    // Taking this mark moves the cursor to Ba. That is why the deletion below goes back to the
    // first mark beforehand; otherwise Ba would be deleted.
    const TBookmark last = [&] {
        crops->Last();
        return crops->GetBookmark();
    }();
    EXPECT_LT(crops->CompareBookmarks(mark, last), 0); // the empty yield sorts first
    EXPECT_GT(crops->CompareBookmarks(last, mark), 0);
    EXPECT_EQ(crops->CompareBookmarks(mark, mark), 0);
    // Once its record is deleted the mark is no longer valid; the marks of the others still are.
    crops->GotoBookmark(mark);
    crops->Delete();
    EXPECT_FALSE(crops->BookmarkValid(mark));
    EXPECT_THROW(crops->GotoBookmark(mark), EDatabaseError);
    EXPECT_TRUE(crops->BookmarkValid(last));
    crops->First();
    crops->GotoBookmark(last);
    EXPECT_EQ(crops->RecNo(), crops->RecordCount());
}

TEST_F(SearchFilterTest, BookmarksFindTheirRecordAfterTheRecordsAreReadAgain)
{
    ASSERT_TRUE(crops->Locate("CropCode;Year;PdkID", VarArrayOf({"Ba", "2013", 7})));
    const TBookmark mark = crops->GetBookmark();
    crops->Refresh();
    crops->First();
    ASSERT_TRUE(crops->BookmarkValid(mark));
    crops->GotoBookmark(mark);
    EXPECT_EQ(crops->FieldByName("CropID")->AsInteger(), 8);
    // Closing and opening reads the records anew, so the mark has to identify the row by something
    // that outlasts the open dataset.
    crops->Close();
    crops->Open();
    crops->GotoBookmark(mark);
    EXPECT_EQ(crops->FieldByName("CropID")->AsInteger(), 8);
    // A live query with the key, and a table without one (its rows marked by their identity).
    auto q = Query("SELECT CropCode, Year, PdkID, Yield FROM Crops ORDER BY Yield", true);
    q->Open();
    q->Last();
    const TBookmark qmark = q->GetBookmark();
    q->Close();
    q->Open();
    q->GotoBookmark(qmark);
    EXPECT_EQ(q->FieldByName("CropCode")->AsString(), "Ba");
    Native("INSERT INTO Log VALUES ('a', 1), ('b', 2)");
    auto log = Table("Log");
    log->Open();
    log->Last();
    const TBookmark lmark = log->GetBookmark();
    log->Close();
    log->Open();
    log->GotoBookmark(lmark);
    EXPECT_EQ(log->FieldByName("Line")->AsString(), "b");
    // Once its record is gone the mark is no longer valid.
    Native("DELETE FROM Crops WHERE CropCode = 'Ba'");
    // The row was deleted by a statement and not through crops, so the dataset reads its records
    // again before the mark is tested.
    crops->Refresh();
    EXPECT_FALSE(crops->BookmarkValid(mark));
    EXPECT_THROW(crops->GotoBookmark(mark), EDatabaseError);
}

// A text compared by a filter reads the same whatever way the record holds it: short texts in the
// value itself, longer ones apart, texts that are not plain ASCII, and a value edited in this session.
TEST_F(SearchFilterTest, FilterComparesTextsHoweverTheyAreHeld)
{
    auto log = Table("Log");
    Native("INSERT INTO Log VALUES ('North', 1), ('north', 2), ('Northern paddock', 3), ('Northern', 4),"
           " ('Nörth', 5), ('Nort', 6), ('', 7)");
    log->Open();
    // Amount 6 is the row 'Nort'. Its text becomes 'Northern paddocks', so in the cases below 6
    // stands for the longer, edited text.
    ASSERT_TRUE(log->Locate("Amount", 6));
    log->Edit();
    log->FieldByName("Line")->SetAsString("Northern paddocks");
    log->Post();
    const auto amounts = [&] {
        QStringList out;
        for (log->First(); !log->Eof(); log->Next())
            out << log->FieldByName("Amount")->AsString();
        return out;
    };
    struct Case {
        const char* filter;
        TFilterOptions options;
        QStringList expected;
    };
    // With case, capitals come before small letters and ö after the plain ones, so 'north' and
    // 'Nörth' are both greater than 'Northern'. A text is also greater than its own beginning.
    // With case ignored, 'Northern paddock', its edited neighbour and 'Nörth' lie past 'NORTHERN',
    // which leaves 1, 2, 4 and the empty text 7.
    const Case cases[] = {
        {"Line = 'North'", 0, {"1"}},
        {"Line = 'NORTH'", foCaseInsensitive, {"1", "2"}},
        {"Line <> 'North'", 0, {"2", "3", "4", "5", "6", "7"}},
        {"Line = 'Northern paddock'", 0, {"3"}},
        {"Line = 'northern PADDOCK'", foCaseInsensitive, {"3"}},
        {"Line = 'Northern paddocks'", 0, {"6"}},
        {"Line = 'Nörth'", 0, {"5"}},
        {"Line = ''", 0, {"7"}},
        {"Line < 'North'", 0, {"7"}},
        {"Line > 'North'", 0, {"2", "3", "4", "5", "6"}},
        {"Line >= 'Northern'", 0, {"2", "3", "4", "5", "6"}},
        {"Line <= 'NORTHERN'", foCaseInsensitive, {"1", "2", "4", "7"}},
    };
    for (const Case& c : cases) {
        log->SetFiltered(false);
        log->SetFilterOptions(c.options);
        log->SetFilter(c.filter);
        log->SetFiltered(true);
        EXPECT_EQ(amounts(), c.expected) << c.filter;
    }
}
