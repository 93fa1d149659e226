// The block arrays: where their elements lie, what they refuse, and the text and grid files they
// write and read.

#include "src/Map/Coords/BlockArrays.h"
#include "src/Map/Coords/MapGlobal.h"

#include "src/Platform/Rtl/Dialogs.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "tests/Support/TestSupport.h"

#include <QFile>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

// Checks the one-, two- and four-dimensional block arrays by writing elements, reading them back
// and comparing the outcome exactly. Refusals are compared as text, exception class plus message,
// and saved files byte by byte, so a changed wording, separator or line end fails here. Two tests
// change process-wide state, the format settings and the message handler, and each puts it back
// through a scope guard so that later tests start from the usual state.
QByteArray FileBytes(const QString& name)
{
    QFile f(name);
    // Opened without text mode, so CR and LF arrive as written. A file that cannot be opened reads
    // as empty and then fails the comparison with the expected bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Turns the outcome of a call into one string, so a single comparison pins both the exception
// class and its message. Only Exception and its descendants are caught; anything else escapes and
// fails the test.
template <typename F>
QString Refusal(F call)
{
    try {
        call();
    } catch (const Exception& e) {
        return e.ClassName() + QStringLiteral(": ") + e.Message();
    }
    return QStringLiteral("accepted");
}

} // namespace

TEST(BlockArrays, StorageComesInBlocksOf32768Bytes)
{
    // The count is bytes / 32768 + 1. 64 x 64 doubles are 32768 bytes, giving 2; 63 x 64 are
    // 32256, giving 1; the 15000 doubles of the four-dimensional array are 120000 bytes, giving 3
    // + 1 = 4.
    EXPECT_EQ(TDouble2DArray(64, 64).BlockCount(), 2) << "exactly one block's worth gets a spare block";
    EXPECT_EQ(TDouble2DArray(63, 64).BlockCount(), 1);
    EXPECT_EQ(TSingle2DArray(64, 64).BlockCount(), 1);
    EXPECT_EQ(TInteger1DArray(8192).BlockCount(), 2);
    EXPECT_EQ(TDouble4DArray(25, 12, 5, 10).BlockCount(), 4);

    // Elements in other blocks keep their own values.
    TDouble2DArray a(100, 100);
    a.SetItem(99, 99, 7.5);
    a.SetItem(0, 0, -1);
    // The first index runs fastest: 95 + 40 * 100 = 4095, and a block holds 32768 / 8 = 4096
    // doubles.
    a.SetItem(95, 40, 3); // element 4095: the last of the first block
    a.SetItem(96, 40, 4); // element 4096: the first of the second
    EXPECT_EQ(a.GetItem(99, 99), 7.5);
    EXPECT_EQ(a.GetItem(0, 0), -1);
    EXPECT_EQ(a.GetItem(95, 40), 3);
    EXPECT_EQ(a.GetItem(96, 40), 4);
    // LastBlock follows the latest access, here element 4096 in block 1, although the array
    // reaches into block 2. The next read, of element 505, would move it, so this check has to
    // come first.
    EXPECT_EQ(a.LastBlock(), 1);
    EXPECT_EQ(a.GetItem(5, 5), 0) << "unwritten elements read 0";
    TDouble4DArray four(3, 4, 5, 6);
    four.SetItem(2, 3, 4, 5, 9);
    four.SetItem(0, 0, 0, 0, 1);
    EXPECT_EQ(four.GetItem(2, 3, 4, 5), 9);
    EXPECT_EQ(four.GetItem(0, 0, 0, 0), 1);
    EXPECT_EQ(four.GetItem(1, 3, 4, 5), 0);
}

TEST(BlockArrays, IndexesOutsideTheArrayAreRefused)
{
    TDouble2DArray narrow(1, 4096); // 32768 bytes: two blocks
    // Element 0 + 8192 * 1 falls in block 8192 / 4096 = 2, while only blocks 0 and 1 exist. The
    // message gives the block asked for and then the block count.
    EXPECT_EQ(Refusal([&] { narrow.GetItem(0, 8192); }), QStringLiteral("EDoubleIndexErr: Index out of range - (Block 2 > 2)"));
    // Inside the storage, but beyond the first dimension: refused rather than another element read.
    EXPECT_EQ(Refusal([&] { narrow.GetItem(1, 0); }), QStringLiteral("EDoubleIndexErr: Index out of range"));
    EXPECT_EQ(Refusal([&] { narrow.SetItem(0, 4096, 1); }), QStringLiteral("EDoubleIndexErr: Index out of range"));
    // The offset alone would look valid: -1 + 1 * 1 = 0. Each index therefore has to be checked by
    // itself, not just the sum.
    EXPECT_EQ(Refusal([&] { narrow.GetItem(-1, 1); }), QStringLiteral("EDoubleIndexErr: Index out of range"));
    TSingle2DArray single(2, 2);
    EXPECT_EQ(Refusal([&] { single.SetItem(2, 0, 1); }), QStringLiteral("EDoubleIndexErr: Index out of range"));
    TDouble4DArray four(2, 2, 2, 2);
    EXPECT_EQ(Refusal([&] { four.GetItem(0, 2, 0, 0); }), QStringLiteral("EDoubleIndexErr: Index out of range"));
    // The last index has a stride of 2 * 2 * 2 = 8, so the element is 72000 and its block 72000 /
    // 4096 = 17.
    EXPECT_EQ(Refusal([&] { four.GetItem(0, 0, 0, 9000); }), QStringLiteral("EDoubleIndexErr: Index out of range - (Block 17 > 1)"));

    TDouble1DArray d(10);
    EXPECT_EQ(Refusal([&] { d.GetItem(11); }), QStringLiteral("EDoubleIndexErr: 1d Index 11 out of range 0 to 10"));
    EXPECT_EQ(Refusal([&] { d.GetItem(-1); }), QStringLiteral("EDoubleIndexErr: 1d Index -1 out of range 0 to 10"));
    EXPECT_EQ(d.GetItem(10), 0) << "element N lies in the spare room and reads 0 until written";
    d.SetItem(10, 2.5);
    EXPECT_EQ(d.GetItem(10), 2.5);
    TInteger1DArray i(3);
    EXPECT_EQ(Refusal([&] { i.SetItem(4, 1); }), QStringLiteral("EintegerIndexErr: 1d Index 4 out of range 0 to 3"));
    // After the blocks are freed no element is left.
    i.FreeArrayMem();
    // Index 0 still lies within 0 to 3, so it is the block count, now 0, that refuses it.
    EXPECT_EQ(Refusal([&] { i.GetItem(0); }), QStringLiteral("EintegerIndexErr: 1d Index out of range - (Block 0 > 0)"));
    narrow.FreeArrayMem();
    narrow.Redim(2, 2);
    EXPECT_EQ(narrow.GetItem(1, 1), 0) << "a 2D array may be dimensioned again after freeing";
}

TEST(BlockArrays, RedimOfAOneDimensionalArrayKeepsItsValues)
{
    TDouble1DArray d(5000);
    d.SetItem(4999, 1.25);
    d.SetItem(3, 3);
    // Shrinking moves the upper limit but leaves the stored values alone, which is why element
    // 4999 is refused now and readable again once the size is back at 5000.
    d.Redim(10);
    EXPECT_EQ(d.GetItem(3), 3);
    EXPECT_THROW(d.GetItem(4999), EDoubleIndexErr);
    d.Redim(5000);
    EXPECT_EQ(d.GetItem(4999), 1.25) << "the old value shows again";
    // Growing from 2 blocks to 5 must keep the old contents and zero the new blocks; element 19999
    // lies in the last of them.
    d.Redim(20000);
    EXPECT_EQ(d.GetItem(19999), 0);
    d.Zero();
    EXPECT_EQ(d.GetItem(3), 0);
    // A two-dimensional Redim starts afresh.
    TDouble2DArray a(3, 3);
    a.SetItem(1, 1, 5);
    // Even unchanged dimensions clear the array, so callers cannot use this to keep values.
    a.Redim(3, 3);
    EXPECT_EQ(a.GetItem(1, 1), 0);
}

TEST(BlockArrays, TextFilesCarryTheFullStopWhateverTheUserSeparator)
{
    // With these settings 1.5 would normally be shown as 1,5, so any use of the user's separators
    // would show up in the bytes compared below.
    FormatSettings.DecimalSeparator = QLatin1Char(',');
    FormatSettings.ThousandSeparator = QLatin1Char('.');
    const auto reset = qScopeGuard([] { ResetFormatSettings(); });
    TestSupport::TempFolder folder;

    TDouble1DArray d(3);
    d.SetItem(0, 1.5);
    d.SetItem(1, -0.001);
    d.SetItem(2, 12345678);
    const QString name = folder.File(QStringLiteral("d.txt"));
    d.SaveToFile(name);
    // The count line ends in CR LF but each value in a lone CR. A blank stands in the sign
    // position of positive numbers.
    EXPECT_EQ(FileBytes(name), QByteArray("3\r\n 1.50000000000000E+0000\r-1.00000000000000E-0003\r 1.23456780000000E+0007\r"));
    // Deliberately the wrong size: reading must take the length from the file's first line.
    TDouble1DArray back(1);
    back.ReadFromFile(name);
    EXPECT_EQ(back.Count(), 3);
    EXPECT_EQ(back.GetItem(0), 1.5);
    EXPECT_EQ(back.GetItem(1), -0.001);
    EXPECT_EQ(back.GetItem(2), 12345678);

    TInteger1DArray i(2);
    i.SetItem(0, -7);
    i.SetItem(1, 8192);
    const QString iname = folder.File(QStringLiteral("i.txt"));
    i.SaveToFile(iname);
    EXPECT_EQ(FileBytes(iname), QByteArray("2\r\n-7\r8192\r"));
    TInteger1DArray iback(0);
    iback.ReadFromFile(iname);
    EXPECT_EQ(iback.GetItem(1), 8192);

    TSingle2DArray s(2, 2);
    s.SetItem(0, 0, 0.5f);
    s.SetItem(1, 1, -2);
    const QString sname = folder.File(QStringLiteral("s.txt"));
    s.SaveToFile(sname);
    // Unlike the one-dimensional format, a row ends in CR LF and each value is followed by a
    // space, hence two spaces before a positive neighbour.
    EXPECT_EQ(FileBytes(sname), QByteArray("2 2\r\n 5.00000000000000E-0001  0.00000000000000E+0000 \r\n"
                                         " 0.00000000000000E+0000 -2.00000000000000E+0000 \r\n"));
    TSingle2DArray sback(1, 1);
    sback.ReadFromFile(sname);
    EXPECT_EQ(sback.D1(), 2);
    EXPECT_EQ(sback.GetItem(1, 1), -2);
    EXPECT_EQ(FormatSettings.DecimalSeparator, QLatin1Char(','));

    // Numbers that are no numbers, and files that end early, are input errors.
    const QString bad = folder.File(QStringLiteral("bad.txt"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("3\r\n1,5\r");
    // Closing flushes the bytes to disk before the array opens the file by name.
    f.close();
    EXPECT_THROW(back.ReadFromFile(bad), EInOutError);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The header promises three values but only one follows.
    f.write("3\r\n1.5\r");
    f.close();
    EXPECT_THROW(back.ReadFromFile(bad), EInOutError);
}

TEST(BlockArrays, SurferGridOfTheValuesWithoutNodata)
{
    TestSupport::TempFolder folder;
    TDouble2DArray a(2, 1);
    a.SetItem(0, 0, 5);
    a.SetItem(1, 0, 12345678); // nodata: written, but not among the bounds
    const QString name = folder.File(QStringLiteral("grid.grd"));
    a.SaveToGRD(name);
    const QList<QByteArray> lines = FileBytes(name).split('\n');
    // Splitting at LF leaves an empty seventh piece after the last line. The assertion also keeps
    // the indexing below within the list.
    ASSERT_EQ(lines.size(), 7); // six lines, each ended by CR LF
    for (int n = 0; n < 6; ++n)
        EXPECT_TRUE(lines[n].endsWith('\r')) << n;
    EXPECT_EQ(lines[0], QByteArray("DSAA\r"));
    EXPECT_EQ(lines[1], QByteArray("2 1\r"));
    EXPECT_EQ(lines[2], QByteArray("0 2\r"));
    EXPECT_EQ(lines[3], QByteArray("0 1\r"));
    EXPECT_EQ(lines[4], QByteArray(" 5.00000000000000E+0000  5.00000000000000E+0000\r")) << "both bounds are 5";
    EXPECT_EQ(lines[5], QByteArray(" 5.00000000000000E+0000  1.23456780000000E+0007 \r")) << "both values";
    EXPECT_EQ(lines[6], QByteArray());

    double min = 0, max = 0;
    TDouble2DArray b(3, 1);
    b.SetItem(0, 0, -4);
    b.SetItem(1, 0, 9);
    b.SetItem(2, 0, -9999);
    // The nodata value is matched with a tolerance: -9999 is 0.5 away from -9999.5 and is skipped,
    // leaving -4 and 9.
    b.GetMaxMin(-9999.5, min, max);
    EXPECT_EQ(min, -4);
    EXPECT_EQ(max, 9);
    b.GetMaxMin(9, min, max);
    EXPECT_EQ(max, -4) << "9 is within 1 of the nodata";
    TDouble2DArray empty(1, 1);
    empty.SetItem(0, 0, 12345678);
    empty.GetMaxMin(12345678, min, max);
    // With every element skipped the starting bounds come back, minimum above maximum, which is
    // how a caller can recognise a grid without values.
    EXPECT_EQ(min, 10000000000.0);
    EXPECT_EQ(max, -10000000000.0);
}

TEST(BlockArrays, SelfChecksReadBackEveryElement)
{
    QStringList shown;
    const auto previous = SetShowMessageHandler([&](const QString& text) { shown << text; });
    // Declared after the list the handler writes to, so it runs first on leaving and the handler
    // never outlives that list.
    const auto restore = qScopeGuard([&] { SetShowMessageHandler(previous); });
    EXPECT_EQ(TInteger1DArray::Test1DArray(), 0);
    EXPECT_EQ(TDouble1DArray::Test1DArray(), 0);
    EXPECT_EQ(TDouble2DArray::Test2DArray(), 0);
    EXPECT_EQ(TSingle2DArray::Test2DArray(), 0);
    EXPECT_EQ(TDouble4DArray::Test4DArray(), 0);
    // Each self-check shows one message, in the order called, besides returning its error count.
    EXPECT_EQ(shown, QStringList({"0 errors in array of size 150000", "0 errors in array of size 150000",
                                  "0 errors in array of size 250000", "0 errors in array of size 250000",
                                  "0 errors in array of size 15000"}));
}
