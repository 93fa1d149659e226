/*
 * Checks the string list as name and value pairs, as delimited text, as a sorted list, as a file
 * in a given code page and as text split into lines. Most cases change a list and compare its
 * whole content through ToQStringList, so both order and empty entries count.
 */
#include "src/Platform/Rtl/Rtl.h"
#include "tests/Support/TestSupport.h"

#include <gtest/gtest.h>

TEST(StringList, NameValueEntries)
{
    TStringList l;
    l.Add("Crop=Wheat");
    l.SetValues("Year", "2013");
    EXPECT_EQ(l.Values("crop"), "Wheat");
    EXPECT_EQ(l.Names(1), "Year");
    // Setting an empty value removes the entry altogether, which takes the count from 2 to 1.
    l.SetValues("Crop", "");
    EXPECT_EQ(l.Count(), 1);
    EXPECT_EQ(l.IndexOfName("Crop"), -1);
}

TEST(StringList, CommaTextQuotesWhatNeedsIt)
{
    TStringList l;
    l.Add("a");
    l.Add("b c");
    l.Add("d\"e");
    EXPECT_EQ(l.CommaText(), "a,\"b c\",\"d\"\"e\"");
    TStringList r;
    r.SetCommaText(l.CommaText());
    EXPECT_TRUE(r.Equals(l));
    // Without the strict setting a blank separates entries just as the comma does, which is why
    // CommaText had to quote "b c".
    r.SetCommaText("x y,z");
    EXPECT_EQ(r.ToQStringList(), QStringList({"x", "y", "z"}));
    r.SetStrictDelimiter(true);
    // Now only the comma separates, and the one at the end yields a last empty entry.
    r.SetDelimitedText("x y,z,");
    EXPECT_EQ(r.ToQStringList(), QStringList({"x y", "z", ""}));
}

TEST(StringList, SortedListsFindAndRefuseDuplicates)
{
    TStringList l;
    l.SetSorted(true);
    // "apple" equals "Apple" when case is ignored, so it is dropped without an error and the first
    // spelling stays.
    for (const char* s : {"pear", "Apple", "fig", "apple"})
        l.Add(s);
    EXPECT_EQ(l.ToQStringList(), QStringList({"Apple", "fig", "pear"}));
    int index;
    EXPECT_TRUE(l.Find("FIG", index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(l.Find("grape", index));
    // On a miss the index is the place where the text would be inserted: "grape" belongs between
    // "fig" at 1 and "pear" at 2.
    EXPECT_EQ(index, 2);
    l.SetDuplicates(dupError);
    EXPECT_THROW(l.Add("Pear"), EStringListError);
    EXPECT_THROW(l.Strings(3), EStringListError);
}

TEST(StringList, FilesInUtf8AndWindows1252)
{
    TestSupport::TempFolder tmp;
    TStringList l;
    l.Add("25°C");
    l.Add("Crème");
    l.SetLineBreak("\r\n");
    l.SaveToFile(tmp.File("a.txt"), "Windows-1252");
    QFile f(tmp.File("a.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The line break follows the last entry too, yet loading the file gives back two entries, not
    // three.
    EXPECT_EQ(f.readAll(), QByteArray("25\xB0" "C\r\nCr\xE8me\r\n"));
    TStringList r;
    r.LoadFromFile(tmp.File("a.txt"), "Windows-1252");
    EXPECT_TRUE(r.Equals(l));
    EXPECT_THROW(r.LoadFromFile(tmp.File("missing.txt")), EFOpenError);
}

TEST(StringList, AddingAListToItselfDoublesIt)
{
    TStringList l;
    l.Add("a");
    l.Add("b");
    // The source grows while it is being copied, so a loop running up to its live count would
    // never end.
    l.AddStrings(l);
    EXPECT_EQ(l.ToQStringList(), QStringList({"a", "b", "a", "b"}));
}

// Lines break at line feeds, carriage returns and both together; a break at the end adds no empty line,
// and the list gives one change notice however many lines it takes.
TEST(StringList, TextSplitsIntoLinesAtEveryKindOfBreak)
{
    struct Case {
        const char* text;
        QStringList lines;
    };
    // A line feed followed by a carriage return is two breaks, so the last case gains an empty
    // line, whereas the reverse order is one break and gains none.
    const Case cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\ntwo", {"one", "two"}},
        {"one\n", {"one"}},
        {"\n", {""}},
        {"\n\none\n\n", {"", "", "one", ""}},
        {"one\r\ntwo\rthree\n\nfour", {"one", "two", "three", "", "four"}},
        {"one\r\n", {"one"}},
        {"one\n\r", {"one", ""}},
    };
    for (const Case& c : cases) {
        TStringList l;
        // An entry is put in first to show that SetText replaces the content. It is added before
        // the handler is set, so it is not counted as a change.
        l.Add("left over");
        int changes = 0;
        l.OnChange = [&](TObject*) { ++changes; };
        l.SetText(QString::fromLatin1(c.text));
        EXPECT_EQ(l.ToQStringList(), c.lines) << c.text;
        EXPECT_EQ(changes, 1) << c.text;
    }
}
