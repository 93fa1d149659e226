// Ear tags: numbered ranges, the tag reader's files and delimited tag files read into candidates,
// hostile files refused, and the candidates booked as free tags of the pool.

#include "Animals/VIDTags.h"
#include "Animals/fmVIDList.h"
#include "Shared/Shell/Scafold.h"
#include "src/Controls/CellGrid.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/Vcl.h"
#include "src/Platform/Vcl/Spin.h"
#include "tests/Support/GridDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QTest>
#include "Shared/Shell/VIDFormat.h"
#include "Shared/db/dbUtil.h"
#include "tests/Animals/AnimalsFixture.h"
#include "tests/Support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The dataset's format for the tests: prefix then number of four digits with leading zeros.
class TagFormat {
public:
    TagFormat()
    {
        LoadVIDFormat();
        Saved = VIDFormat();
        TVIDFormat& f = VIDFormat();
        f.IncYear = false;
        f.IncTag = true;
        f.TagOrder = 0;
        f.NumberOrder = 1;
        f.YearOrder = 2;
        f.NumDigits = 4;
        f.LeadingZeros = true;
        f.Separator.clear();
    }
    ~TagFormat() { VIDFormat() = Saved; }
    TVIDFormat Saved;
};

class VIDPool : public AnimalsFixture {
protected:
    void TearDown() override
    {
        delete Main;
        Main = nullptr;
        AnimalsFixture::TearDown();
    }
    static void TypeNumber(TForm& f, const QString& name, const QString& text)
    {
        auto* spin = FindControl<TSpinEdit>(&f, name);
        ASSERT_NE(spin, nullptr) << name.toStdString();
        spin->setFocus();
        QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(spin, text);
    }
};

// A range in the dataset's format, with NLIS IDs of the last digits.
TEST_F(VIDPool, ARangeNumbersItsTags)
{
    TagFormat format;
    TVIDRange range;
    range.Prefix = QStringLiteral("AB");
    range.Year = 24;
    range.Start = 98;
    range.Count = 5;
    range.GenerateNLIS = true;
    range.PropertyID = QStringLiteral("P1");
    range.NLISTag = QStringLiteral("X");
    range.NLISDigits = 4;
    const TVIDCandidates tags = MakeVisualIDRange(range);
    QStringList vids, numbers;
    for (const TVIDListObj& t : tags) {
        vids << t.VisualID;
        numbers << QString::number(t.VIDNumber);
    }
    EXPECT_EQ(vids, (QStringList{"AB0098", "AB0099", "AB0100", "AB0101", "AB0102"}));
    EXPECT_EQ(numbers, (QStringList{"98", "99", "100", "101", "102"}));
    EXPECT_EQ(tags.front().NLISID, QStringLiteral("P1X0098"));
    EXPECT_EQ(tags.front().VIDYear, 2024);
    EXPECT_EQ(RangeNLISID(QString(), QString(), 12345, 4), QStringLiteral("2345"));
}

TEST(VIDTags, TagReaderLinesGiveVisualAndElectronicIDs)
{
    struct Case {
        const char* nlis;
        int characters;
        bool zeros;
        const char* visualID;
    };
    for (const Case c : {Case{"982000000123", 5, false, "AB123"}, Case{"982000000123", 5, true, "AB00123"}, Case{"12", 5, false, "AB12"}})
        EXPECT_EQ(AllflexVisualID(QLatin1String(c.nlis), c.characters, c.zeros, QStringLiteral("AB")), QLatin1String(c.visualID)) << c.nlis;
    EXPECT_EQ(AllflexElectronicID(QStringLiteral("12340000FFFF")), QStringLiteral("000000065535"));
    EXPECT_EQ(AllflexElectronicID(QStringLiteral("FFFFFFFF")), QStringLiteral("004294967295"));

    const TTagFileRead read = ReadAllflexLines({QStringLiteral("982000000123,982 000 000 123"), QStringLiteral("\"0000FFFF\",982000000456,x,y"),
                                                QStringLiteral("a,b,c"), QString()},
                                               5, false, QStringLiteral("AB"));
    ASSERT_EQ(read.Tags.size(), 2u);
    EXPECT_EQ(read.Tags[0].VisualID, QStringLiteral("AB123"));
    EXPECT_EQ(read.Tags[0].ElectronicID, QStringLiteral("982000000123"));
    EXPECT_EQ(read.Tags[0].NLISID, QStringLiteral("982000000123"));
    EXPECT_EQ(read.Tags[1].VisualID, QStringLiteral("AB456"));
    EXPECT_EQ(read.Tags[1].ElectronicID, QStringLiteral("000000065535"));
    EXPECT_EQ(read.Rejected, QStringList{QStringLiteral("line 3: 3 fields, a line of the tag reader has two or four")});
}

TEST(VIDTags, FieldsOfATagFileAreCutAndPadded)
{
    struct Case {
        const char* text;
        TTagField field;
        const char* value;
    };
    const auto f = [](int start, bool right, int length, int zeros, const char* prefix = "") {
        TTagField t;
        t.Start = start;
        t.FromRight = right;
        t.Length = length;
        t.Zeros = zeros;
        t.Prefix = QLatin1String(prefix);
        return t;
    };
    for (const Case& c : {Case{"AU123456", f(3, true, 0, 0), "456"}, Case{"42", f(1, false, 5, 2), "00042"}, Case{"00042", f(1, false, 0, 1), "42"},
                          Case{"ab12", f(1, false, 0, 0, "Z"), "ZAB12"}, Case{"123456789012345678901234", f(1, false, 0, 0), "12345678901234567890"}})
        EXPECT_EQ(ExtractTagValue(QLatin1String(c.text), c.field), QLatin1String(c.value)) << c.text;

    const QStringList lines{QStringLiteral("NLIS,EID,VID"), QStringLiteral("N1,9 82,V1"), QStringLiteral("N2,983,"), QStringLiteral("N3")};
    TTagField nlis, eid, vid;
    eid.Column = 2;
    vid.Column = 3;
    const TTagFileRead read = ReadTagBucketLines(lines, 1, nlis, eid, vid);
    ASSERT_EQ(read.Tags.size(), 1u);
    EXPECT_EQ(read.Tags[0].ElectronicID, QStringLiteral("982"));
    EXPECT_EQ(read.Rejected.size(), 2);
    EXPECT_EQ(TagFieldListing(lines, 1, nlis, QStringLiteral("These are all the NLIS IDs that will be imported..."), vid, false),
              (QStringList{"These are all the NLIS IDs that will be imported...", "3 in total",
                           "2 tags rejected because Visual ID/Ear Tag cannot be blank", "", "N1", "N2  REJECTED!", "N3  REJECTED!"}));
    EXPECT_TRUE(ReadTagBucketLines(lines, 4, nlis, eid, vid).Tags.empty());
}

// Ten tags of which two exist already: eight are added, one report counts the two.
TEST_F(VIDPool, ExistingTagsAreReportedAndTheOthersAdded)
{
    TagFormat format;
    TVIDRange range;
    range.Prefix = QStringLiteral("AB");
    range.Start = 1;
    range.Count = 10;
    AddAnimal(301, QStringLiteral("AB0003"));
    QStringList pool = LoadVIDPool().VisualIDs;
    TVIDCandidates first = MakeVisualIDRange(range);
    first.resize(1);
    first[0].VisualID = QStringLiteral("AB0007");
    first[0].ElectronicID = QStringLiteral("982 1");
    ASSERT_EQ(AddVisualIDs(first, pool, false).Added, 1);
    const TAddedTags added = AddVisualIDs(MakeVisualIDRange(range), pool, false);
    EXPECT_EQ(added.Added, 8);
    const QStringList report = AddedTagsReport(added);
    ASSERT_EQ(report.size(), 3);
    EXPECT_TRUE(report[0].startsWith(QStringLiteral("These (2) tags already exist in TAV."))) << report[0].toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SA_VIDList WHERE Assigned = 0 OR Assigned IS NULL")).toInt(), 9);
    EXPECT_EQ(GetVIDElectronicID(QStringLiteral("AB0007")), QStringLiteral("9821"));
    const TVIDPool loaded = LoadVIDPoolCounted();
    EXPECT_EQ(loaded.UnassignedCount, 9);
}

// Hostile files give a message and no lines; nothing reaches the pool.
TEST_F(VIDPool, HostileTagFilesAreRefused)
{
    TestSupport::TempFolder folder;
    const auto write = [&](const char* name, const QByteArray& bytes) {
        const QString path = folder.File(QLatin1String(name));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    };
    struct Case {
        QString path;
        const char* message;
    };
    const QByteArray binary("\x89PNG\r\n\x1a\n\0\0\0IHDR", 16);
    for (const Case& c : {Case{write("binary.txt", binary), "not a text file"}, Case{write("empty.txt", QByteArray()), "File is empty."},
                          Case{write("long.txt", QByteArray(1024 * 1024, 'A')), "line too long"},
                          Case{folder.File(QStringLiteral("missing.txt")), "Unable to open the file named"}}) {
        QStringList lines;
        QString message;
        EXPECT_FALSE(ReadTagFileLines(c.path, lines, message)) << c.message;
        EXPECT_TRUE(message.contains(QLatin1String(c.message))) << message.toStdString();
        EXPECT_TRUE(lines.isEmpty()) << c.message;
    }
    QStringList lines;
    QString message;
    ASSERT_TRUE(ReadTagFileLines(write("three.txt", "1,2,3\r\n"), lines, message));
    const TTagFileRead read = ReadAllflexLines(lines, 5, false, QString());
    EXPECT_TRUE(read.Tags.empty());
    EXPECT_EQ(read.Rejected.size(), 1);
    QStringList pool;
    EXPECT_EQ(AddVisualIDs(read.Tags, pool, false).Added, 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SA_VIDList")).toInt(), 0);
}

// From the main window: a range created in its dialog, a tag file imported with its columns described,
// then every free tag picked and deleted.
TEST_F(VIDPool, TheListCreatesImportsAndDeletesTags)
{
    TestSupport::TempFolder folder;
    const QString file = folder.File(QStringLiteral("tags.csv"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("V1,982 1\r\nV2,982 2\r\n,983\r\n");
    }
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmVIDList")).Do([&](TForm& f) {
        auto* form = dynamic_cast<TfmVIDList*>(&f);
        ASSERT_NE(form, nullptr);
        GridDriving::Click(form->btCreate);
        EXPECT_EQ(form->lbUnassignedCount->Text(), QStringLiteral("Number of Visual IDs: <b>5</b>"));
        form->miCustom->trigger();
        EXPECT_EQ(form->lbUnassignedCount->Text(), QStringLiteral("Number of Visual IDs: <b>7</b>"));
        form->miSelectAll->trigger();
        EXPECT_EQ(form->Picked.size(), 7);
        form->miDelete->trigger();
        EXPECT_EQ(form->lbUnassignedCount->Text(), QStringLiteral("Number of Visual IDs: <b>0</b>"));
        GridDriving::Click(form->btClose);
    });
    script.ExpectForm(QStringLiteral("fmVisualIDs")).Do([](TForm& f) {
        auto* prefix = FindControl<TEdit>(&f, QStringLiteral("edPrefix"));
        prefix->setFocus();
        prefix->selectAll();
        QTest::keyClicks(prefix, QStringLiteral("ab"));
        EXPECT_EQ(prefix->Text(), QStringLiteral("AB"));
        TypeNumber(f, QStringLiteral("edStart"), QStringLiteral("98"));
        TypeNumber(f, QStringLiteral("edCount"), QStringLiteral("5"));
        EXPECT_EQ(FindControl<TLabel>(&f, QStringLiteral("lbTo"))->Text(), QStringLiteral("to 102"));
        GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btOK")));
    });
    script.ExpectForm(QStringLiteral("fmImportTagBucket")).Do([](TForm& f) {
        GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btBrowse")));
        TypeNumber(f, QStringLiteral("edColumnEID"), QStringLiteral("2"));
        EXPECT_EQ(FindControl<TEdit>(&f, QStringLiteral("edPreviewEID"))->Text(), QStringLiteral("9821"));
        GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btImport")));
    });
    script.ExpectOpenFile().Answer(file);
    Main = OpenMain();
    Main->RunCommand(QStringLiteral("SAVIDListClick"), nullptr);
    script.Verify();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SA_VIDList")).toInt(), 0);
}

} // namespace
