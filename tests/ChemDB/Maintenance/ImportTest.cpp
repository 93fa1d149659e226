// The two imports run on small source folders the tests write: what reaches the chemical database,
// what the viticulture import could not read, and a failure part-way that leaves the database as it
// was.

#include "ChemDB/ChemDBImports.h"
#include "ChemDB/ChemDBMaintSql.h"
#include "Shared/Common/ChemDBGlobal.h"
#include "Shared/Common/ChemDBLink.h"
#include "Shared/Common/dbChemDB.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/DateTime.h"
#include "tests/ChemDB/ChemDBFixture.h"
#include "tests/ChemDB/Maintenance/QtPrint.h"
#include "tests/ChemDB/Maintenance/SourceTables.h"
#include "tests/Support/FaultInjection.h"
#include "tests/Support/TestSupport.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QDateTime>
#include <QFile>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

using namespace ChemDB;

// Runs the imports without any form of the maintenance screens. Each test gets its own fixture
// object and so its own Source folder, which it fills with tables before it starts an import.
class ChemDBImport : public ChemDBFixture {
protected:
    void SetUp() override
    {
        ChemDBFixture::SetUp();
        // A fatal failure in the base SetUp() returns only from that function, so it has to be
        // asked for here before the database is used.
        if (!HasFatalFailure())
            MaintDatabase();
    }
    // The rows of a statement, each row's fields joined by "|".
    QStringList Rows(const QString& sql)
    {
        QStringList out;
        for (auto q = MaintSelect(sql); !q->Eof(); q->Next()) {
            QStringList fields;
            // A null is written as "<null>" so that an expected row can tell it from an empty
            // text.
            for (int i = 0; i < q->FieldCount(); ++i)
                fields << (q->Fields()[i]->IsNull() ? QStringLiteral("<null>") : q->Fields()[i]->AsString());
            out << fields.join(QLatin1Char('|'));
        }
        return out;
    }
    // Looks the id up by the unit's name, so expected rows need not fix id numbers. A unit that is
    // not in the table gives 0, because value(0) of an empty list is an empty string.
    int UnitId(const char* unit)
    {
        return Rows(QStringLiteral("SELECT UnitID FROM ChemDB_Units WHERE Unit = '%1'").arg(QLatin1String(unit))).value(0).toInt();
    }
    TestSupport::TempFolder Source;
};

TEST_F(ChemDBImport, RegistrationDatabaseReplacesItsRows)
{
    MaintTest::WriteInfoPestTables(Source.Path());
    // The data are dated by their oldest table file.
    QFile oldest(Source.File(QStringLiteral("ACTIVE.dbf")));
    ASSERT_TRUE(oldest.open(QIODevice::ReadWrite));
    // Needs the file open, hence the ReadWrite open above. The time of 10:00 is there to be
    // dropped: the version date checked at the end is the whole day.
    ASSERT_TRUE(oldest.setFileTime(QDateTime(QDate(2024, 3, 4), QTime(10, 0)), QFileDevice::FileModificationTime));
    oldest.close();
    // A row under another company code, with a name the source tables do not bring. It must still
    // be there after the import, which replaces only the rows of its own code.
    ChemDB(QStringLiteral("INSERT INTO ChemDB_PRODUCT (PRODUCT, NRACODE, CompanyCode) VALUES ('Vine Guard', '9', 'Tendro')"));
    QStringList log;
    TImportRun run;
    run.SourceFolder = Source.Path() + QLatin1Char('/');
    run.Log = &log;
    ASSERT_TRUE(DoImportData_InfoPest(run)) << run.Failure.toStdString();

    // Group X, and the codes '0' and blank, stay out; the other source's rows stay.
    EXPECT_EQ(Rows(QStringLiteral("SELECT PRODUCT, CHEMTYPE, CHEMGROUP1, CHEMGROUP2, CompanyCode FROM ChemDB_PRODUCT ORDER BY PRODUCT")),
              (QStringList{"Bug Off|I|Organophosphate|Carbamate|InfoPest", "Vine Guard|<null>|<null>|<null>|Tendro",
                           "Weedaway 360|H|Group M|<null>|InfoPest"}));
    // "g/L" gives both units; "g" (no "/") gives none.
    EXPECT_EQ(Rows(QStringLiteral("SELECT CONSTITUEN, NumeratorUnitID, DenominatorUnitID FROM ChemDB_CONSTIT WHERE CompanyCode = 'InfoPest' "
                                  "ORDER BY CONSTITUEN")),
              (QStringList{QStringLiteral("Dimethoate|<null>|<null>"), QStringLiteral("Glyphosate|%1|%2").arg(UnitId("g")).arg(UnitId("L")),
                           QStringLiteral("Mystery|%1|%2").arg(UnitId("mL")).arg(UnitId("L"))}));
    // Three company rows of one brand become one with each field's longest text.
    EXPECT_EQ(Rows(QStringLiteral("SELECT BRAND, COMP_NAME, ADDRESS, PHONE, Email, WebSite, NOTES, ImportCode FROM ChemDB_COMPANY "
                                  "WHERE CompanyCode = 'InfoPest' ORDER BY BRAND")),
              (QStringList{"AgriCo|Agri Chemicals Company|12 A Much Longer Street Name|02 1234 5678|sales@agrico.example.com|"
                           "www.agrico.example.com|Longest note of the three|KWD_Merge",
                           "FarmChem|Un-Specified|3 Farm Rd|<null>|<null>|<null>|<null>|<null>"}));
    // Pests, like the other rows here, are read by company code, so rows of another source cannot
    // disturb the comparison.
    EXPECT_EQ(Rows(QStringLiteral("SELECT PESTNAME FROM ChemDB_PEST WHERE CompanyCode = 'InfoPest' ORDER BY PESTNAME")),
              (QStringList{"Annual Ryegrass", "Aphids", "Capeweed"}));
    // "0.5T*" gives 0.5; "2E" 2; a lower-case t stays.
    EXPECT_EQ(Rows(QStringLiteral("SELECT CONSTITUEN, COUNTRY, MRL FROM ChemDB_RESLEVEL ORDER BY CONSTITUEN, COUNTRY")),
              (QStringList{"Dimethoate|Codex|1", "Dimethoate|NRA|2", "Glyphosate|ANZFA|<null>", "Glyphosate|NRA|0.5"}));
    // The same three names that stand in the COUNTRY column of the residue rows above.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Name FROM ChemDB_Country WHERE CompanyCode = 'InfoPest' ORDER BY Name")),
              (QStringList{"ANZFA", "Codex", "NRA"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM ChemDB_STATE")), QStringList{"8"});
    // The work table has to be empty again after a successful run; the next test asks the same
    // after a failed one.
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM Temp_PRODUCT")), QStringList{"0"});
    // ReadVersionDate() gives a day number. The file's 2024-03-04 10:00 is a day and a fraction,
    // and the expected value is the floor of that date.
    EXPECT_EQ(ReadVersionDate(QStringLiteral("InfoPest")), std::floor(QDateToDateTime(QDate(2024, 3, 4))));
    EXPECT_TRUE(log.contains(QStringLiteral("InfoPest_RemoveDuplicateBrands() ... end")));
}

TEST_F(ChemDBImport, FailureAtTheThousandthRowLeavesTheDatabaseAsBefore)
{
    // The 1200 makes the source large enough for the thousandth insert into Temp_CONSTIT to be
    // reached; with the small default tables the fault would not strike.
    MaintTest::WriteInfoPestTables(Source.Path(), 1200);
    const QStringList before = Rows(QStringLiteral("SELECT PRODUCT, BRAND, CompanyCode FROM ChemDB_PRODUCT ORDER BY PRODUCT, BRAND"));
    const QStringList companies = Rows(QStringLiteral("SELECT BRAND, COMP_NAME FROM ChemDB_COMPANY"));
    // With no products beforehand, the comparison after the failure could not tell a table left
    // alone from one that was emptied.
    ASSERT_FALSE(before.isEmpty());
    // Lets 999 inserts into the work table through and fails the next with this text, so the
    // import breaks off with much of its work done. The handle is held in a variable because the
    // fault has to last through the import.
    auto fault = TestSupport::FailNthWrite(gDatabaseName, QStringLiteral("Temp_CONSTIT"), TestSupport::TWriteKind::Insert, 1000,
                                           QStringLiteral("disk full at row 1000"));
    QStringList log;
    TImportRun run;
    run.SourceFolder = Source.Path() + QLatin1Char('/');
    run.Log = &log;
    TTestScript script;
    // Queued before the import is called, since the message is answered while
    // DoImportData_InfoPest() is still running.
    script.ExpectForm(QStringLiteral("fmChemDBMessage")).WithText(QStringLiteral("disk full at row 1000")).Click(QStringLiteral("btnOK"));
    EXPECT_FALSE(DoImportData_InfoPest(run));
    script.Verify();
    // The fault is given up before the tables are read back, so the checks run on an ordinary
    // database.
    fault.reset();
    EXPECT_EQ(Rows(QStringLiteral("SELECT PRODUCT, BRAND, CompanyCode FROM ChemDB_PRODUCT ORDER BY PRODUCT, BRAND")), before);
    EXPECT_EQ(Rows(QStringLiteral("SELECT BRAND, COMP_NAME FROM ChemDB_COMPANY")), companies);
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM Temp_PRODUCT")), QStringList{"0"});
    ASSERT_FALSE(log.isEmpty());
    // The last log line has to carry both the reason and the work table being filled, which is
    // what a maintainer needs to find the bad step.
    EXPECT_TRUE(log.last().contains(QStringLiteral("disk full at row 1000")));
    EXPECT_TRUE(log.last().contains(QStringLiteral("TempTableName = Temp_CONSTIT")));
}

TEST_F(ChemDBImport, ViticultureTablesWithTheirAmountsAndUnits)
{
    MaintTest::WriteTendroTables(Source.Path());
    // A maintainer's values for a constituent the text does not give.
    ChemDB(QStringLiteral("INSERT INTO KWDUnresolvedActives (Product, Constituent, CompanyCode, Amount, NumeratorUnitID, DenominatorUnitID) "
                          "VALUES ('Copper Blend', 'copper', 'Tendro', 2.5, 3, 4)"));
    // Log is left unset here: what could not be read is collected in run.Errors, not in the log.
    TImportRun run;
    run.SourceFolder = Source.Path() + QLatin1Char('/');
    ASSERT_TRUE(DoImportData_Tendro(run, idtTendroDBase)) << run.Failure.toStdString();
    // Copper has 2.5 with unit ids 3 and 4 from the row inserted above, expected to be g and kg,
    // although its own text gives "25% copper". Diquat has no such row and could not be read, so
    // its amount and both units are 0.
    EXPECT_EQ(Rows(QStringLiteral("SELECT PRODUCT, CONSTITUEN, Amount, NumeratorUnitID, DenominatorUnitID FROM ChemDB_CONSTIT WHERE "
                                  "CompanyCode = 'Tendro' ORDER BY PRODUCT, CONSTITUEN")),
              (QStringList{QStringLiteral("Copper Blend|Copper|2.5|%1|%2").arg(UnitId("g")).arg(UnitId("kg")),
                           QStringLiteral("Duo|Diquat|0|0|0"),
                           QStringLiteral("Duo|Paraquat|200|%1|%2").arg(UnitId("g")).arg(UnitId("L")),
                           QStringLiteral("Sulphur Dust|Sulphur|5|%1|%2").arg(UnitId("g")).arg(UnitId("kg")),
                           QStringLiteral("Weedaway|Glyphosate|500|%1|%2").arg(UnitId("g")).arg(UnitId("L"))}));
    // UNITID agrees with the denominator unit of the constituents above: kg for the two Farmchem
    // products, L for the Agrico ones. Duo has L from Paraquat, though its Diquat has no unit.
    EXPECT_EQ(Rows(QStringLiteral("SELECT PRODUCT, BRAND, CHEMTYPE, CHEMGROUP1, UNITID, INDUSTRYTYPE FROM ChemDB_PRODUCT WHERE CompanyCode = 'Tendro' "
                                  "ORDER BY PRODUCT")),
              (QStringList{QStringLiteral("Copper Blend|Farmchem|F|<null>|%1|V").arg(UnitId("kg")),
                           QStringLiteral("Duo|Agrico|H|<null>|%1|V").arg(UnitId("L")),
                           QStringLiteral("Sulphur Dust|Farmchem|F|<null>|%1|V").arg(UnitId("kg")),
                           QStringLiteral("Weedaway|Agrico|H|Group M|%1|V").arg(UnitId("L"))}));
    // Copper Blend is still reported although stored values filled its amount, because the text
    // itself could not be read. The size is asserted so that the two entries can be indexed below.
    ASSERT_EQ(run.Errors.size(), 2);
    EXPECT_TRUE(run.Errors[0].startsWith(QStringLiteral("Product : \"Copper Blend\", Advantage : \"25% copper\", Constituent : \"copper\"")));
    EXPECT_TRUE(run.Errors[0].endsWith(QStringLiteral(" - Numerator unit not found.")));
    EXPECT_TRUE(run.Errors[1].endsWith(QStringLiteral(" - Constituent found but previous char not a space.")));
    // The copper row that was there before is kept once and not doubled; diquat is added by this
    // run.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Product, Constituent FROM KWDUnresolvedActives ORDER BY Product")),
              (QStringList{"Copper Blend|copper", "Duo|diquat"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT BRAND, Email, WebSite, NOTES FROM ChemDB_COMPANY WHERE CompanyCode = 'Tendro' ORDER BY BRAND")),
              (QStringList{"Agrico|vines@agrico.example.com|www.agrico.example.com|Head office", "Farmchem|<null>|<null>|<null>"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT CONSTITUEN FROM ChemDB_EFFECT WHERE CompanyCode = 'Tendro'")), QStringList{"Sulphur"});
    EXPECT_EQ(Rows(QStringLiteral("SELECT MODE, DESCRIPT FROM ChemDB_MODEDESC WHERE CompanyCode = 'Tendro' ORDER BY MODE")),
              (QStringList{"M|Multi-site", "Z|Unknown"}));
    // The registration rows carry the product's code.
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM ChemDB_REGISTRY WHERE CompanyCode = 'Tendro'")), QStringList{"2"});
    // The same messages go to a file as well as to run.Errors.
    const QByteArray errors = TestSupport::FileBytes(TendroImportErrorsFile());
    EXPECT_TRUE(errors.contains("Numerator unit not found."));
    // The registration database's rows are not touched.
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM ChemDB_PRODUCT WHERE CompanyCode = 'InfoPest'")), QStringList{"5"});
}

// An installed program's folder cannot be written: the list of constituents the import could not read
// is still written, where the maintenance form then shows it from.
TEST_F(ChemDBImport, TheViticultureErrorListIsKeptWhereTheProgramFolderCannotBeWritten)
{
    MaintTest::WriteTendroTables(Source.Path());
    // The program path is a global that later tests use too. The guard puts it back on each way
    // out, including the early return of a failed ASSERT.
    const QString program = gProgramPath;
    const auto restore = qScopeGuard([&] { gProgramPath = program; });
    gProgramPath = Source.Path() + QStringLiteral("/no such program folder/");
    TImportRun run;
    run.SourceFolder = Source.Path() + QLatin1Char('/');
    ASSERT_TRUE(DoImportData_Tendro(run, idtTendroDBase)) << run.Failure.toStdString();
    ASSERT_FALSE(run.Errors.isEmpty());
    // The location is asked for while the program path is still the unusable one, so this proves
    // the list went to a different folder.
    EXPECT_FALSE(TendroImportErrorsFile().startsWith(gProgramPath));
    const QByteArray errors = TestSupport::FileBytes(TendroImportErrorsFile());
    EXPECT_TRUE(errors.contains("Numerator unit not found.")) << TendroImportErrorsFile().toStdString();
    // The file lies outside the test's temporary folder and would otherwise stay behind for a
    // later run to find.
    QFile::remove(TendroImportErrorsFile());
}

TEST_F(ChemDBImport, ViticultureDatabaseFileAndAFileOfAnotherFormat)
{
    // A database file of the chemical database's layout: its Tendro rows are read.
    QFile::copy(ChemDBFile, Source.File(QStringLiteral("ChemDB.mdb")));
    {
        // Opened under a name of its own beside the test's database, so that the insert below
        // reaches the copy. The braces end this connection before the import reads the file.
        TDatabase other;
        other.SetDatabaseName(QStringLiteral("OtherChemDB"));
        other.Params().Add(QStringLiteral("Path=") + Source.File(QStringLiteral("ChemDB.mdb")));
        other.Open();
        MaintExec(QStringLiteral("INSERT INTO ChemDB_PRODUCT (PRODUCT, BRAND, USES, CompanyCode) VALUES ('vine shield', 'agrico', 'Fungicide', 'Tendro')"),
                  {}, QStringLiteral("OtherChemDB"));
    }
    TImportRun run;
    run.SourceFolder = Source.Path() + QLatin1Char('/');
    ASSERT_TRUE(DoImportData_Tendro(run, idtTendroAccess)) << run.Failure.toStdString();
    // The row went in as 'vine shield', 'agrico' and 'Fungicide' and comes out as "Vine Shield",
    // "Agrico" and "F": the import sets the capitals and turns the use into its type letter.
    EXPECT_EQ(Rows(QStringLiteral("SELECT PRODUCT, BRAND, CHEMTYPE FROM ChemDB_PRODUCT WHERE CompanyCode = 'Tendro'")), QStringList{"Vine Shield|Agrico|F"});

    // A file of the older format is refused naming it; nothing changes.
    QFile::remove(Source.File(QStringLiteral("ChemDB.mdb")));
    QFile jet(Source.File(QStringLiteral("ChemDB.mdb")));
    ASSERT_TRUE(jet.open(QIODevice::WriteOnly));
    // The length 19, four bytes and the fifteen letters of the name, must be given: the first byte
    // is zero, and a plain C string would end there. The 2000 zero bytes give the file some body
    // after its header.
    jet.write(QByteArray("\x00\x01\x00\x00Standard Jet DB", 19) + QByteArray(2000, '\0'));
    // Closed so that the bytes are on disk before the import opens the file.
    jet.close();
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmChemDBMessage")).WithText(QStringLiteral("is not a database of this program")).Click(QStringLiteral("btnOK"));
    EXPECT_FALSE(DoImportData_Tendro(run, idtTendroAccess));
    script.Verify();
    // The same run object is used again, so Failure now has to hold the second call's reason with
    // the full file name.
    EXPECT_TRUE(run.Failure.contains(Source.File(QStringLiteral("ChemDB.mdb"))));
    // The row from the first import shows that the refused file did not cost the earlier rows.
    EXPECT_EQ(Rows(QStringLiteral("SELECT PRODUCT FROM ChemDB_PRODUCT WHERE CompanyCode = 'Tendro'")), QStringList{"Vine Shield"});
}

} // namespace
