/*
 * Checks set arithmetic, text and binary file access, and the replaceable message handler of the
 * run-time layer. The file tests work in a temporary folder of their own and compare either the
 * raw bytes on disk or what the same file object reads back. A file object is given its name
 * first, then opened by a call that fixes the direction, and closed before it is opened the other
 * way.
 */
#include "src/Platform/Rtl/Rtl.h"
#include "tests/Support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The value 200 lies far beyond the others, so a set that kept its members in a single 64-bit word
// would fail these checks.
enum TColour { clRed, clGreen, clBlue, clLast = 200 };
using TColours = TSet<TColour>;

// A file that cannot be opened gives an empty array, the same answer as an empty file, so callers
// compare with expected content that is not empty.
QByteArray ReadAll(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(Set, MembersAndSetArithmetic)
{
    const TColours a{clRed, clGreen}, b{clGreen, clBlue, clLast};
    EXPECT_TRUE(a.Contains(clRed));
    EXPECT_FALSE(a.Contains(clBlue));
    // Plus joins two sets, minus takes members away and times keeps the common ones. Plus and
    // minus also accept a single member, as used below.
    EXPECT_EQ(a + b, TColours({clRed, clGreen, clBlue, clLast}));
    EXPECT_EQ(a - b, TColours({clRed}));
    EXPECT_EQ(a * b, TColours({clGreen}));
    EXPECT_EQ((a + clBlue).Count(), 3);
    EXPECT_EQ((a - clRed), TColours({clGreen}));
    EXPECT_TRUE(TColours().IsEmpty());
    EXPECT_TRUE(TColours({clGreen}).IsSubsetOf(a));
    EXPECT_FALSE(b.IsSubsetOf(a));
    TColours c;
    // The calls chain because each one hands on the set it changed. Red goes in and out again,
    // leaving the last member alone.
    c.Include(clLast).Include(clRed).Exclude(clRed);
    EXPECT_EQ(c, TColours({clLast}));
}

TEST(FileIO, TextFilesLineByLineInTheirCodePage)
{
    TestSupport::TempFolder tmp;
    const QString name = tmp.File("export.csv");
    TextFile f;
    f.Assign(name);
    f.SetEncoding("Windows-1252");
    f.SetLineBreak("\r\n");
    f.Rewrite();
    f.WriteLn("25°C,Crème");
    f.Write("no end");
    f.Close();
    // The literal is split after B0 because a hex escape runs on through following hex digits and
    // would swallow the C. Each accented character takes one byte in this code page, and Write
    // adds no line break.
    EXPECT_EQ(ReadAll(name), QByteArray("25\xB0" "C,Cr\xE8me\r\nno end"));
    f.Reset();
    EXPECT_EQ(f.ReadLn(), "25°C,Crème");
    // The last line has no break after it but still counts as a line to read, so the end is
    // reached only after it has been returned.
    EXPECT_FALSE(f.Eof());
    EXPECT_EQ(f.ReadLn(), "no end");
    EXPECT_TRUE(f.Eof());
    EXPECT_EQ(f.ReadLn(), ""); // past the end: nothing more
    EXPECT_THROW(f.WriteLn("x"), EInOutError); // opened for reading
    f.Close();

    // Lines may end in CR LF, LF or CR alone.
    QFile raw(tmp.File("mixed.txt"));
    ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
    // CR LF must count as one break. Taken as two, it would put an empty line between a and b.
    raw.write("a\r\nb\nc\rd");
    raw.close();
    TextFile m;
    m.Assign(tmp.File("mixed.txt"));
    m.Reset();
    QStringList lines;
    while (!m.Eof())
        lines << m.ReadLn();
    EXPECT_EQ(lines, QStringList({"a", "b", "c", "d"}));

    TextFile missing;
    missing.Assign(tmp.File("none.txt"));
    // The exception is caught by hand because its message is examined as well: it has to name the
    // file.
    try {
        missing.Reset();
        ADD_FAILURE() << "opened a missing file";
    } catch (const EInOutError& e) {
        EXPECT_TRUE(e.Message().contains(tmp.File("none.txt"))) << qPrintable(e.Message());
    }
    EXPECT_THROW(missing.Append(), EInOutError);
    EXPECT_THROW(missing.ReadLn(), EInOutError); // not open
    TextFile badCodePage;
    badCodePage.Assign(tmp.File("x.txt"));
    badCodePage.SetEncoding("no-such-code-page");
    EXPECT_THROW(badCodePage.Rewrite(), EInOutError);
}

TEST(FileIO, BinaryFilesInRecords)
{
    TestSupport::TempFolder tmp;
    BinaryFile f;
    f.Assign(tmp.File("records.bin"));
    // The record size of 4 is the unit for counts and positions: 12 bytes are 3 records, and
    // Seek(1) goes to byte 4, where "bbbb" begins.
    f.Rewrite(4);
    const char data[] = "aaaabbbbcccc";
    f.BlockWrite(data, 3);
    EXPECT_EQ(f.FileSize(), 3);
    f.Seek(1);
    char rec[4];
    f.BlockRead(rec, 1);
    EXPECT_EQ(QByteArray(rec, 4), "bbbb");
    EXPECT_EQ(f.FilePos(), 2);
    // This figure is in bytes, not records: 12 in the file less the 8 already passed.
    EXPECT_EQ(f.BytesLeft(), 4);
    char two[8];
    qint64 done = -1;
    // With a place to store the count, a short read reports how many records came. Without one,
    // the same short read raises, as checked below.
    f.BlockRead(two, 2, &done); // only one record is left
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(f.Eof());
    f.Seek(2);
    EXPECT_THROW(f.BlockRead(two, 2), EInOutError);
    f.Close();
    f.Reset(1);
    EXPECT_EQ(f.FileSize(), 12);
    EXPECT_THROW(f.WriteBytes("x", 1), EInOutError); // opened for reading
    f.Close();
    BinaryFile none;
    none.Assign(tmp.File("none.bin"));
    EXPECT_THROW(none.Reset(1), EInOutError);
    EXPECT_THROW(none.Rewrite(0), EInOutError);
}

TEST(Dialogs, MessagesGoThroughTheInstalledHandler)
{
    QStringList shown;
    // The handler holds a reference to the local list, so the previous one must be put back before
    // this test returns.
    const TShowMessageHandler previous = SetShowMessageHandler([&](const QString& t) { shown << t; });
    ShowMessage("Paddock saved");
    EXPECT_EQ(shown, QStringList({"Paddock saved"}));
    SetShowMessageHandler(previous);
    ShowMessage("to the warning output");
    EXPECT_EQ(shown.size(), 1);
}
