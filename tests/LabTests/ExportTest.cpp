// The CSV export of a season's soil tests from the soil test form: the header, one line per test of
// the current client, an item named like a leading column in its own column, comments beside their
// results, quoting and CR LF line ends, and an export that fails leaving the old file.

#include "LabTests/CSVFileExport.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "src/Platform/Data/PgEngine.h"
#include "tests/Support/ServerTestSupport.h"
#include "tests/LabTests/LabTestsFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class Export : public LabTestsFixture {
protected:
    void SetUp() override
    {
        LabTestsFixture::SetUp();
        AddPaddock(1, 11, QStringLiteral("Home"), 101, QStringLiteral("North"));
        AddPaddock(2, 21, QStringLiteral("Away"), 201, QStringLiteral("East"));
        Exec("UPDATE SoilTest SET UserPick = 0");
        Exec("INSERT INTO SoilTest (ClientID, Id, LongName, ShortName, TextOrNum, UserPick) VALUES (0, 900, 'Site', 'Site', 'N', 1)");
        Exec("INSERT INTO SoilTest (ClientID, Id, LongName, ShortName, TextOrNum, UserPick) VALUES (0, 901, 'Colour', 'Col', 'T', 2)");
        Exec("INSERT INTO SoilRecs (ClientID, JobNo, PdkID, [Year], TheDate, Site, CropCode, Notes) VALUES (1, 5001, 101, '2024', #3/12/2024#, "
             "'1', '#', 'Wet, \"heavy\" soil')");
        Exec("INSERT INTO SoilRecs (ClientID, JobNo, PdkID, [Year], TheDate, Site, CropCode) VALUES (1, 5002, 101, '2024', #3/13/2024#, 'Top', '#')");
        Exec("INSERT INTO SoilRecs (ClientID, JobNo, PdkID, [Year], TheDate, Site, CropCode) VALUES (2, 5003, 201, '2024', #3/12/2024#, '9', '#')");
        Exec("INSERT INTO SoilRecsDet (ClientID, JobNo, Id, UserPick, Result, Comment) VALUES (1, 5001, 900, 1, 6.5, 'edge')");
        Exec("INSERT INTO SoilRecsDet (ClientID, JobNo, Id, UserPick, Comment) VALUES (1, 5001, 901, 2, 'Red')");
        Exec("INSERT INTO SoilRecsDet (ClientID, JobNo, Id, UserPick, Result) VALUES (2, 5003, 900, 1, 99)");
    }
    // Exports the season from the soil test form's Tools menu into the file.
    void ExportFromForm(const QString& file)
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("frmSoilRecs")).Do([](TForm& f) {
            auto* entry = dynamic_cast<TMenuItem*>(f.FindComponent(QStringLiteral("mniExport")));
            ASSERT_TRUE(entry);
            entry->trigger();
        }).Click(QStringLiteral("btClose"));
        script.ExpectForm(QStringLiteral("frmCSVExport")).Do([&](TForm& f) {
            EXPECT_EQ(FindControl<TComboBox>(&f, "cbYear")->Text(), QStringLiteral("2024"));
            Retype(FindControl<TEdit>(&f, "edFileName"), file);
            ClickFormButton(f, "btOk");
        });
        // The export says what it wrote: the client's two tests of the season.
        script.ExpectMessage(QStringLiteral("2 tests of 2024 were exported to \"%1\".").arg(file)).WithCaption(QStringLiteral("CSV File Export")).Answer(mrOk);
        RunEntry(QStringLiteral("Soil1"));
        script.Verify();
    }
};

} // namespace

TEST_F(Export, OneLinePerTestOfTheClientWithItemsInTheirOwnColumns)
{
    const QString file = QDir(folder.Path()).filePath(QStringLiteral("soil.csv"));
    ExportFromForm(file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(f.readAll());
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 4) << text.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Lat,Long,\"Field ID\",\"Sample No\",Site,\"Sample Date\",Site,\"Site - Comment\",Colour,Notes"));
    EXPECT_EQ(lines[1], QStringLiteral(",,North,,1,12/03/2024,6.5,edge,Red,\"Wet, \"\"heavy\"\" soil\""));
    EXPECT_EQ(lines[2], QStringLiteral(",,North,,Top,13/03/2024,,,,"));
    EXPECT_EQ(lines[3], QString()) << "the last line ends with CR LF too";
    EXPECT_FALSE(text.contains(QStringLiteral("East"))) << "the other client's test stays out";
}

TEST_F(Export, AFailedExportLeavesTheFileItReplaces)
{
    const QString file = QDir(folder.Path()).filePath(QStringLiteral("kept.csv"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old\r\n");
    }
    // The export's reading fails part way: its map links are gone.
    if (OnServer())
        TestSupport::OtherConnection(Server->Descriptor())->Execute(QStringLiteral("DROP TABLE %1 CASCADE").arg(PgQuoteName(QStringLiteral("MapLinks"))));
    else
        Exec("DROP TABLE MapLinks");
    EXPECT_ANY_THROW(ExportTestRecordsCSV(0, QStringLiteral("2024"), file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old\r\n"));
}
