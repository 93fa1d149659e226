/*
 * Runs the dBase component TXBase on real files in a temporary folder: creating tables, fitting
 * values and dates, moving, deleting, packing, and refusing tables it cannot hold. Tests write
 * through TXBase, then read back through it, through the separate reader TDbfFile or as raw bytes.
 * Closing the table writes what is pending, so the outside readers come after SetActive(false).
 * Errors arrive in two ways: codes 3, 8 and 21 are left in LastErrorCode, while 51, 56 and 57 are
 * thrown as EXBaseException.
 */
#include "src/Map/Formats/MapDBase.h"
#include "src/Platform/Data/Dbf.h"
#include "src/Platform/Rtl/StringList.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

using dbXBase::EXBaseException;
using dbXBase::TXBase;

namespace {

QByteArray DbfBytes(const QString& name)
{
    QFile f(name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

// Header numbers are stored low byte first whatever the machine. Two bytes must exist at the
// offset; the caller checks the size beforehand.
int HeaderWord(const QByteArray& b, int at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

TStringList Lines(std::initializer_list<const char*> lines)
{
    TStringList list;
    for (const char* l : lines)
        list.Add(QString::fromLatin1(l));
    return list;
}

// A table of the five structure lines, opened on its first (blank) record after one append.
class DBaseTest : public ::testing::Test {
protected:
    // Creates and opens a table of eight fields. No record is appended here, so a test that stores
    // values calls AppendBlank() first.
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        Name = Dir.filePath(QStringLiteral("paddock.dbf"));
        ASSERT_TRUE(Table.DBFCreate(Name, Lines({"NAME=C20", "AREA=N10,2", "WHEN=D", "NOTE=M", "X", "SHORT=N5", "CODE=C5", "RATE=N8,2"})));
        Table.SetFileName(Name);
        Table.SetActive(true);
    }
    // Members are destroyed in reverse order, so the table goes, and lets go of its file, before
    // the folder is removed.
    QTemporaryDir Dir;
    QString Name;
    TXBase Table;
};

} // namespace

// The structure lines give the fields, the header and record lengths of the file, and come back from
// the table as they were meant.
TEST_F(DBaseTest, CreatedStructure)
{
    TXBase table;
    const QString five = Dir.filePath(QStringLiteral("five"));
    ASSERT_TRUE(table.DBFCreate(five, Lines({"NAME=C20", "AREA=N10,2", "WHEN=D", "NOTE=M", "X"})));
    // The name was given without an extension, and creation added ".DBF".
    const QByteArray file = DbfBytes(five + QStringLiteral(".DBF"));
    ASSERT_GE(file.size(), 32);
    // The header is 32 bytes, plus 32 for each of the 5 fields and one end mark: 193. A record is
    // one deletion flag plus 20 + 10 + 8 + 10 + 8 = 57 bytes.
    EXPECT_EQ(HeaderWord(file, 8), 193);
    EXPECT_EQ(HeaderWord(file, 10), 57);
    // The second byte of a dBase file holds the year of the last change, counted from 1900.
    EXPECT_EQ(uchar(file[1]), QDate::currentDate().year() - 1900);
    table.SetFileName(five);
    table.SetActive(true);
    struct TField {
        const char* Name;
        char Type;
        dbXBase::TFieldType Kind;
        int Size, Decimals;
    };
    // Dates and memos have fixed sizes, 8 and 10. The line "X" names no type, so it becomes a
    // character field of 8, called FIELD4 after its position counted from zero; the calls below
    // count fields from one.
    const TField fields[] = {{"NAME", 'C', dbXBase::xbfChar, 20, 0}, {"AREA", 'N', dbXBase::xbfNumber, 10, 2}, {"WHEN", 'D', dbXBase::xbfDate, 8, 0},
                             {"NOTE", 'M', dbXBase::xbfMemo, 10, 0}, {"FIELD4", 'C', dbXBase::xbfChar, 8, 0}};
    ASSERT_EQ(table.FieldCount(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(fields[i].Name);
        EXPECT_EQ(table.GetFieldName(i + 1), QString::fromLatin1(fields[i].Name));
        EXPECT_EQ(table.GetFieldTypeChar(i + 1), QLatin1Char(fields[i].Type));
        EXPECT_EQ(table.GetFieldType(i + 1), fields[i].Kind);
        EXPECT_EQ(table.GetFieldSize(i + 1), fields[i].Size);
        EXPECT_EQ(table.GetFieldDecimals(i + 1), fields[i].Decimals);
    }
    TStringList plain, formatted;
    ASSERT_TRUE(table.DBFExtractStruct(&plain, false));
    ASSERT_TRUE(table.DBFExtractStruct(&formatted, true));
    // Both forms describe the same field. The formatted one pads the name to ten characters and
    // the numbers to three digits, so that the lines align.
    EXPECT_EQ(plain[1], QStringLiteral("AREA=N10,2"));
    EXPECT_EQ(formatted[1], QStringLiteral("AREA      =N010,002"));
    // There is no sixth field: the size is 0 and the code is left in LastErrorCode, without an
    // exception.
    EXPECT_EQ(table.GetFieldSize(6), 0);
    EXPECT_EQ(table.LastErrorCode, 8);

    // Decimals bounded by the length of a number.
    TXBase small;
    const QString numbers = Dir.filePath(QStringLiteral("numbers.dbf"));
    // A number keeps at least one digit and the point, so decimals are limited to the size less 2:
    // N2,1 gets 0 and N5,4 gets 3.
    ASSERT_TRUE(small.DBFCreate(numbers, Lines({"A=N2,1", "B=N5,4"})));
    small.SetFileName(numbers);
    small.SetActive(true);
    EXPECT_EQ(small.GetFieldDecimals(1), 0);
    EXPECT_EQ(small.GetFieldDecimals(2), 3);
}

// Values fitted into their fields, as the record stores them; a number that does not fit is refused
// and leaves the field as it was.
TEST_F(DBaseTest, FittingValues)
{
    Table.AppendBlank();
    struct TCase {
        const char* Field;
        const char* Text;
        const char* Stored;
        int Error;
    };
    // Numbers are set to the right of their field and text is cut to its size. "12.5" has one
    // decimal in a field of two: it is stored as typed, with code 21 as a notice. Seven digits
    // cannot go into SHORT, of size 5, and cutting them would change the value, so 56 is thrown.
    const TCase cases[] = {
        {"RATE", "12.5", "    12.5", 21},
        {"RATE", "12.50", "   12.50", 0},
        {"CODE", "ABCDEFG", "ABCDE", 0},
        {"SHORT", "1234567", "", 56},
        {"SHORT", "123", "  123", 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Field) + " " + c.Text);
        // SHORT is emptied and the code reset before each case, so a value or code left by an
        // earlier case cannot pass for the result of this one.
        Table.PutFieldByName(QStringLiteral("SHORT"), QString());
        Table.LastErrorCode = 0;
        if (c.Error >= 50) {
            try {
                Table.PutFieldByName(QString::fromLatin1(c.Field), QString::fromLatin1(c.Text));
                ADD_FAILURE() << "stored";
            } catch (const EXBaseException& e) {
                EXPECT_EQ(e.Code, c.Error);
                EXPECT_TRUE(e.Message().startsWith(QStringLiteral("ERROR:56 *"))) << e.Message().toStdString();
            }
        } else {
            Table.PutFieldByName(QString::fromLatin1(c.Field), QString::fromLatin1(c.Text));
        }
        EXPECT_EQ(Table.LastErrorCode, c.Error);
        // A field of blanks reads back as an empty string, so an expected text without content is
        // compared as one.
        EXPECT_EQ(Table.GetFieldByName(QString::fromLatin1(c.Field)), QString::fromLatin1(c.Stored).trimmed().isEmpty()
                                                                          ? QString()
                                                                          : QString::fromLatin1(c.Stored));
    }
    // Written and read back by the program's dBase file.
    Table.PostChanges();
    Table.SetActive(false);
    auto file = TDbfFile::Open(Name);
    // TDbfFile counts records from 0, where TXBase counts from 1. RATE holds the second case's
    // value, which replaced the first.
    file->ReadRecord(0);
    EXPECT_EQ(QString::fromLatin1(file->RawField(file->FieldIndex(QStringLiteral("RATE")))), QStringLiteral("   12.50"));
    EXPECT_EQ(QString::fromLatin1(file->RawField(file->FieldIndex(QStringLiteral("CODE")))), QStringLiteral("ABCDE"));
}

// Dates typed in the day-month-year order, stored as YYYYMMDD and shown back.
TEST_F(DBaseTest, Dates)
{
    Table.AppendBlank();
    // Parts out of range are brought to the nearest valid one: month 13 becomes 12, and text that
    // is no date gives year 0, month 1, day 1. A year of two digits is kept as it is, so 99 is
    // stored as 0099.
    const std::pair<const char*, const char*> cases[] = {{"5/3/2005", "20050305"}, {"31-13-99", "00991231"}, {"abc", "00000101"}};
    for (const auto& [typed, stored] : cases) {
        SCOPED_TRACE(typed);
        Table.UpdFieldDat(QStringLiteral("WHEN"), QString::fromLatin1(typed));
        EXPECT_EQ(Table.GetFieldByName(QStringLiteral("WHEN")), QString::fromLatin1(stored));
    }
    Table.UpdFieldDat(QStringLiteral("WHEN"), QStringLiteral("5/3/2005"));
    EXPECT_EQ(Table.GetFieldDat(QStringLiteral("WHEN")), QStringLiteral("05/03/2005"));
    Table.UpdFieldNum2D(QStringLiteral("AREA"), 12.345);
    // The value is rounded to the field's two decimals and set right in ten characters, so reading
    // it gives 12.35 and not 12.345.
    EXPECT_EQ(Table.GetFieldByName(QStringLiteral("AREA")), QStringLiteral("     12.35"));
    EXPECT_DOUBLE_EQ(Table.GetFieldNum(QStringLiteral("AREA")), 12.35);
}

// Blank names become WORK.DBF, and the extension is added only where there is none. PadLeft keeps
// the last characters of a text that is too long: "1234567" in 5 becomes "34567".
TEST(DBaseNames, StandardNames)
{
    EXPECT_EQ(dbXBase::StandardDBFName(QStringLiteral("  ")), QStringLiteral("WORK.DBF"));
    EXPECT_EQ(dbXBase::StandardDBFName(QStringLiteral("farm")), QStringLiteral("farm.DBF"));
    EXPECT_EQ(dbXBase::StandardDBFName(QStringLiteral("farm.dat")), QStringLiteral("farm.dat"));
    EXPECT_EQ(dbXBase::PadLeft(QStringLiteral("1234567"), 5), QStringLiteral("34567"));
    EXPECT_EQ(dbXBase::PadRight(QStringLiteral("ab"), 4), QStringLiteral("ab  "));
}

// Moving through the records: an empty table stands after its end; appended records are written when
// the cursor moves; OnChanging can hold the cursor, OnDeleting a deletion; packing closes up.
TEST_F(DBaseTest, NavigationAndRecords)
{
    // An empty table stands on record 1 with none to read. Moving on from there leaves code 3 and
    // does not throw.
    EXPECT_EQ(Table.RecNo(), 1u);
    EXPECT_TRUE(Table.IsEof());
    Table.GotoNext();
    EXPECT_EQ(Table.LastErrorCode, 3);
    EXPECT_TRUE(Table.IsEof());
    for (const char* name : {"North", "South", "East"}) {
        Table.AppendBlank();
        // The field was created as NAME; lower case finds it too.
        Table.PutFieldByName(QStringLiteral("name"), QString::fromLatin1(name));
    }
    EXPECT_EQ(Table.RecordCount(), 3u);
    Table.GotoBOF();
    EXPECT_EQ(Table.GetFieldStr(QStringLiteral("NAME")), QStringLiteral("North"));
    Table.GotoPrev();
    // Stepping back from the first record gives position 0, before the table, where fields read as
    // empty.
    EXPECT_EQ(Table.RecNo(), 0u);
    EXPECT_TRUE(Table.IsBof());
    EXPECT_EQ(Table.GetFieldStr(QStringLiteral("NAME")), QString());

    bool allow = false;
    // The handler reads the local flag at each move, so setting it to true below frees the cursor
    // without a new handler.
    Table.OnChanging = [&](TObject*, bool& allowed) { allowed = allow; };
    Table.GotoRecord(2);
    EXPECT_EQ(Table.RecNo(), 0u) << "held";
    allow = true;
    Table.GotoRecord(2);
    EXPECT_EQ(Table.GetFieldStr(QStringLiteral("NAME")), QStringLiteral("South"));
    Table.OnDeleting = [](TObject*, bool& allowed) { allowed = false; };
    Table.SetDeleteStatus(true);
    EXPECT_FALSE(Table.IsDelete());
    Table.OnDeleting = nullptr;
    Table.SetDeleteStatus(true);
    EXPECT_TRUE(Table.IsDelete());
    // Moving to record 3 leaves South with its deletion mark. The memo text goes to field 4, NOTE,
    // whose stored value is then the number of the memo's block.
    const int block = [&] {
        Table.GotoRecord(3);
        Table.UpdateMemoData(4, QStringLiteral("Sprayed twice"));
        return Table.GetFieldInt(QStringLiteral("NOTE"));
    }();
    EXPECT_GT(block, 0);
    EXPECT_EQ(Table.GetMemoData(block), QStringLiteral("Sprayed twice"));

    // South is marked as deleted and drops out, so East closes up to record 2.
    EXPECT_EQ(Table.DBFPack(), 3);
    EXPECT_EQ(Table.RecordCount(), 2u);
    Table.GotoBOF();
    EXPECT_EQ(Table.GetFieldStr(QStringLiteral("NAME")), QStringLiteral("North"));
    Table.GotoNext();
    EXPECT_EQ(Table.GetFieldStr(QStringLiteral("NAME")), QStringLiteral("East"));
    // The block number is read from the record again, so the check holds even if packing moved the
    // memo.
    EXPECT_EQ(Table.GetMemoData(Table.GetFieldInt(QStringLiteral("NOTE"))), QStringLiteral("Sprayed twice"));
    const QString copy = Dir.filePath(QStringLiteral("copy.dbf"));
    // With 1 the copy holds a single record, North, although the cursor stands on East.
    EXPECT_TRUE(Table.DBFCopyFile(copy, 1, false));
    Table.SetActive(false);
    auto copied = TDbfFile::Open(copy);
    ASSERT_EQ(copied->RecordCount(), 1);
    copied->ReadRecord(0);
    EXPECT_EQ(copied->Text(0), QStringLiteral("North"));
    auto packed = TDbfFile::Open(Name);
    EXPECT_EQ(packed->RecordCount(), 2);
    EXPECT_THROW(Table.GotoBOF(), EXBaseException);
}

// Closing a table that was only read leaves the file's bytes as they were.
TEST_F(DBaseTest, ReadingLeavesTheFile)
{
    Table.AppendBlank();
    Table.PutFieldByName(QStringLiteral("NAME"), QStringLiteral("Creek"));
    // Closing writes the appended record, so the bytes taken next are the finished file.
    Table.SetActive(false);
    const QByteArray before = DbfBytes(Name);
    Table.SetActive(true);
    EXPECT_EQ(Table.GetFieldStr(QStringLiteral("NAME")), QStringLiteral("Creek"));
    // Moving the cursor writes a changed record, so this move shows that an unchanged one is not
    // written.
    Table.GotoEOF();
    Table.SetActive(false);
    EXPECT_EQ(DbfBytes(Name), before);
}

// Tables beyond the component's 128 fields or 4,800-byte records are refused on opening, without
// reading past its buffers; a header that disagrees with the file is refused too.
TEST(DBaseLimits, RefusedTables)
{
    QTemporaryDir dir;
    std::vector<TDbfField> many;
    // 200 fields of 2 bytes make a record of 401 bytes, well within the length limit, so the
    // refusal is due to the number of fields alone.
    for (int i = 0; i < 200; ++i)
        many.push_back({QStringLiteral("F%1").arg(i), 'C', 2, 0, 0});
    const QString manyName = dir.filePath(QStringLiteral("many.dbf"));
    TDbfFile::Create(manyName, many)->AppendRecord({QStringLiteral("x")});
    const QString longName = dir.filePath(QStringLiteral("long.dbf"));
    TDbfFile::Create(longName, {{QStringLiteral("TEXT"), 'C', 40000, 0, 0}})->AppendRecord({QStringLiteral("y")});
    const QString cutName = dir.filePath(QStringLiteral("cut.dbf"));
    {
        TDbfFile::Create(cutName, {{QStringLiteral("NAME"), 'C', 10, 0, 0}})->AppendRecord({QStringLiteral("z")});
        QFile f(cutName);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray bytes = f.readAll();
        // The header still announces one record, but 8 bytes are gone from the end, so the record
        // is incomplete.
        f.resize(bytes.size() - 8);
    }
    const std::pair<QString, int> cases[] = {{manyName, 57}, {longName, 57}, {cutName, 51}};
    for (const auto& [name, code] : cases) {
        SCOPED_TRACE(name.toStdString());
        TXBase table;
        table.SetFileName(name);
        try {
            table.SetActive(true);
            ADD_FAILURE() << "opened";
        } catch (const EXBaseException& e) {
            EXPECT_EQ(e.Code, code);
        }
        // A refused table stays closed, and moving in it throws as on a table that was never
        // opened.
        EXPECT_FALSE(table.Active());
        EXPECT_THROW(table.GotoBOF(), EXBaseException);
    }
}
