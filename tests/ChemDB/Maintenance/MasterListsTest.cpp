// The master lists and their files, and the update package's refusals, over the small chemical
// database of the browser's tests.

#include "ChemDB/ChemDBImportLog.h"
#include "ChemDB/ChemDBMaintSql.h"
#include "ChemDB/ChemDBMasterLists.h"
#include "ChemDB/ChemDBUpdate.h"
#include "Shared/Common/ChemDBGlobal.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Report/Export.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/ChemDB/ChemDBFixture.h"
#include "tests/ChemDB/Maintenance/QtPrint.h"
#include "tests/Support/FaultInjection.h"
#include "tests/Support/TestSupport.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace ChemDB;

// Each test gets a fresh fixture object, so the database set up here and the files in Folder are
// never carried over from one test to the next.
class MasterLists : public ChemDBFixture {
protected:
    void SetUp() override
    {
        // A failed ASSERT inside the base SetUp only returns from that function and does not stop
        // this one. The check on the next line keeps MaintDatabase from running on a fixture that
        // was only half set up.
        ChemDBFixture::SetUp();
        if (!HasFatalFailure())
            MaintDatabase();
    }
    // Each row comes back as one string with its columns joined by a bar, so code 1 with the
    // product "A & B Spray" reads "1|A & B Spray".
    QStringList ChemRows(const QString& sql) { return Rows(sql, QStringLiteral("KWDChemDB")); }
    TestSupport::TempFolder Folder;
};

TEST_F(MasterLists, ProductCodesInNameOrderAndByNameWithoutCase)
{
    ASSERT_TRUE(KWD_RebuildMasterProductList());
    // The codes count from 1 in name order, and the name with an apostrophe must come through
    // unchanged. The parentheses around the list are needed because the preprocessor would
    // otherwise split the macro's arguments at the commas inside the braces; a list of one string
    // does without them.
    EXPECT_EQ(ChemRows(QStringLiteral("SELECT KWDProductCode, Product FROM KWDMasterProducts ORDER BY KWDProductCode")),
              (QStringList{"1|A & B Spray", "2|Glyphosate Diquat 450", "3|O'Brien's Oil"}));
    // Every brand of a product carries its code.
    EXPECT_EQ(ChemRows(QStringLiteral("SELECT DISTINCT KWDProductCode FROM ChemDB_PRODUCT WHERE PRODUCT = 'Glyphosate Diquat 450'")), QStringList{"2"});
    // A new product whose name differs in case takes the existing code; a master row of code 0 and a
    // new name get codes after the highest.
    AddProduct(QStringLiteral("GLYPHOSATE DIQUAT 450"), QStringLiteral("61299"), QStringLiteral("Other"), QStringLiteral("H"));
    AddProduct(QStringLiteral("Zinc Spray"), QStringLiteral("61300"), QStringLiteral("Other"), QStringLiteral("F"));
    // This row already has a name in the master list but no usable code. "Unlisted" sorts before
    // "Zinc Spray", yet the result below gives Zinc Spray 4 and Unlisted 5, so names new to the
    // list take their codes before the rows of code 0 do.
    ChemDB(QStringLiteral("INSERT INTO KWDMasterProducts (KWDProductCode, Product) VALUES (0, 'Unlisted')"));
    ASSERT_TRUE(KWD_RebuildMasterProductList());
    // The upper-case spelling shares code 2 with "Glyphosate Diquat 450". Had case counted, it
    // would have got a code of its own and a further row above 3 in the next check.
    EXPECT_EQ(ChemRows(QStringLiteral("SELECT DISTINCT KWDProductCode FROM ChemDB_PRODUCT WHERE NRACODE = '61299'")), QStringList{"2"});
    EXPECT_EQ(ChemRows(QStringLiteral("SELECT KWDProductCode, Product FROM KWDMasterProducts WHERE KWDProductCode > 3 ORDER BY KWDProductCode")),
              (QStringList{"4|Zinc Spray", "5|Unlisted"}));
}

TEST_F(MasterLists, FailedRebuildSaysSoAndChangesNothing)
{
    // The second insert fails rather than the first, so one code has already been written when the
    // error comes. Only then does the empty table checked below show that the work was undone, not
    // merely that it never began.
    auto fault = TestSupport::FailNthWrite(gDatabaseName, QStringLiteral("KWDMasterProducts"), TestSupport::TWriteKind::Insert, 2,
                                           QStringLiteral("disk full at the second code"));
    // The reply to the message is scripted before the call because the rebuild shows the form
    // itself, before it returns false.
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmChemDBMessage")).WithText(QStringLiteral("disk full at the second code")).Click(QStringLiteral("btnOK"));
    EXPECT_FALSE(KWD_RebuildMasterProductList());
    script.Verify();
    fault.reset();
    // Both sides are checked: a product that kept a code while the master list was rolled back
    // would point to a row that does not exist.
    EXPECT_EQ(ChemRows(QStringLiteral("SELECT COUNT(*) FROM KWDMasterProducts")), QStringList{"0"});
    EXPECT_EQ(ChemRows(QStringLiteral("SELECT COUNT(*) FROM ChemDB_PRODUCT WHERE KWDProductCode > 0")), QStringList{"0"});
}

TEST_F(MasterLists, ActivesAddOnlyNewNamesAndTheFilesRoundTrip)
{
    // The stored name is in lower case and its ID is not 1, so the result shows that an existing
    // row keeps both its spelling and its number. The new name then gets 7 + 1 = 8, and the blanks
    // after "Diquat" are gone.
    ChemDB(QStringLiteral("INSERT INTO Actives (ActiveID, Active) VALUES (7, 'glyphosate')"));
    ChemDB(QStringLiteral("INSERT INTO ChemDB_ACTIVE (CONSTITUEN, CompanyCode) VALUES ('Diquat  ', 'Tendro')"));
    ASSERT_TRUE(KWD_RebuildMasterActivesList());
    EXPECT_EQ(ChemRows(QStringLiteral("SELECT ActiveID, Active FROM Actives ORDER BY ActiveID")), (QStringList{"7|glyphosate", "8|Diquat"}));

    const QString file = Folder.File(QStringLiteral("KWDMasterActives.xml"));
    {
        // The export needs an existing file to set aside as the .bak. The inner scope closes this
        // one first, so its bytes are on disk before the export touches it.
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the previous list");
    }
    ASSERT_TRUE(KWD_ExportMasterDataFile(QStringLiteral("Actives"), file));
    EXPECT_EQ(TestSupport::FileBytes(Folder.File(QStringLiteral("KWDMasterActives.bak"))), QByteArray("the previous list"));
    EXPECT_TRUE(TestSupport::FileBytes(file).contains("Diquat"));
    // The table is emptied and given a row that is not in the file. If the import merged instead
    // of replacing, row 99 would survive; if it numbered the names afresh, they would not come
    // back as 7 and 8.
    ChemDB(QStringLiteral("DELETE FROM Actives"));
    ChemDB(QStringLiteral("INSERT INTO Actives (ActiveID, Active) VALUES (99, 'Stale')"));
    ASSERT_TRUE(KWD_ImportMasterDataFile(QStringLiteral("Actives"), file));
    EXPECT_EQ(ChemRows(QStringLiteral("SELECT ActiveID, Active FROM Actives ORDER BY ActiveID")), (QStringList{"7|glyphosate", "8|Diquat"}));
}

TEST_F(MasterLists, PackageOfAnUnknownSourceWritesNothing)
{
    TUpdatePackageOptions o;
    // The local and the server folder are the same here, so one listing covers whatever either
    // half of the job might write.
    o.LocalFolder = Folder.Path();
    o.CopyToServer = true;
    o.ServerFolder = Folder.Path();
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmChemDBMessage")).WithText(QStringLiteral("Unknown COmpany Code")).Click(QStringLiteral("btnOK"));
    EXPECT_FALSE(CreateKWDUpdateFilesAndCopy(cdccAny, o));
    script.Verify();
    // AllEntries counts folders as well as files, so even an empty subfolder left behind by the
    // refused run would fail this.
    EXPECT_TRUE(QDir(Folder.Path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    // Only the copy for the server.
    o.CreateVersionFiles = false;
    ASSERT_TRUE(CreateKWDUpdateFilesAndCopy(cdccTendro, o));
    EXPECT_EQ(QDir(Folder.Path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"ChemDB Tendro.mdb"});
}

TEST(UpdateVersionFile, BlocksOfTheFile)
{
    const QString digest(64, QLatin1Char('a'));
    // An empty Failure means that the text must parse. Otherwise it is a piece of the expected
    // exception's message, and Date is not compared because the throw skips that check.
    struct Case {
        QString Text;
        const char* Company;
        double Date;
        const char* Failure;
    };
    // The second case holds two blocks with no blank line between them, and the asked company's
    // block is the later one: the result must be 46001 from Tendro, not 46000.5 from InfoPest. A
    // lone InfoPest block gives the general message, while a company called Elsewhere is named in
    // the error.
    const Case cases[] = {
        {QStringLiteral("App=ChemDB\nDate=46000\nFileSize=2048\nCompanyCode=Tendro\nSHA256=") + digest, "Tendro", 46000, ""},
        {QStringLiteral("app = chemdb\r\nDATE=46000.5\r\nfilesize=10\r\ncompanycode=InfoPest\r\nSHA256=%1\r\nApp=ChemDB\nDate=46001\nFileSize=20\n"
                        "CompanyCode=Tendro\nSHA256=%1").arg(digest),
         "Tendro", 46001, ""},
        {QStringLiteral("App=ChemDB\nDate=46000\nFileSize=2048\nCompanyCode=InfoPest\nSHA256=") + digest, "Tendro", 0,
         "Unable to read version information from website."},
        {QStringLiteral("App=ChemDB\nDate=0\nFileSize=2048\nCompanyCode=Tendro\nSHA256=") + digest, "Tendro", 0,
         "Unable to read version information from website."},
        {QStringLiteral("App=ChemDB\nDate=46000\nFileSize=big\nCompanyCode=Tendro\nSHA256=") + digest, "Tendro", 0,
         "Unable to read version information from website."},
        // Without the digest the package cannot be checked, so it is not taken.
        {QStringLiteral("App=ChemDB\nDate=46000\nFileSize=2048\nCompanyCode=Tendro"), "Tendro", 0, "checksum is missing"},
        {QStringLiteral("App=ChemDB\nDate=46000\nFileSize=2048"), "Tendro", 0, "checksum is missing"},
        {QStringLiteral("App=ChemDB\nDate=46000\nFileSize=2048\nCompanyCode=Elsewhere\nSHA256=") + digest, "Tendro", 0, "Elsewhere"},
        {QString(), "Tendro", 0, "Unable to read version information from website."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        try {
            const TVersionBlock b = ParseVersionFile(c.Text, QLatin1String(c.Company));
            // Reached only when nothing was thrown, so this fails any case that should have been
            // refused.
            EXPECT_STREQ(c.Failure, "");
            EXPECT_EQ(b.Date, c.Date);
            EXPECT_EQ(b.Sha256, digest);
        } catch (const std::exception& e) {
            EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QLatin1String(c.Failure)), -1) << e.what();
            // An empty text is found at position 0 of every string, so the search above would pass
            // for a case that should have parsed. This check catches that unexpected exception.
            EXPECT_STRNE(c.Failure, "");
        }
    }
}

class ImportLogViewer : public ChemDBFixture {};

TEST_F(ImportLogViewer, CaptionFontWrapAndPrinting)
{
    TestSupport::TempFolder folder;
    const QString file = folder.File(QStringLiteral("O'Brien log.txt"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("first line\nsecond line\n");
    }
    QString pdf = folder.File(QStringLiteral("printed.pdf"));
    // The hook stands in for the print dialog: it sends the output to a PDF in the temporary
    // folder and returns true as if the user had accepted. It captures a local by reference, so it
    // has to be cleared before the test ends.
    QRPrintDialogHook = [&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    TTestScript script;
    script.ExpectForm(QStringLiteral("ChemDBImportLogForm")).Do([&](TForm& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("View Log File"));
        auto& log = dynamic_cast<TChemDBImportLogForm&>(f);
        EXPECT_EQ(log.pnlTitle->Caption(), QStringLiteral("O'Brien log.txt"));
        EXPECT_FALSE(log.Memo->WordWrap());
        QTest::mouseClick(log.cbxWordWrap, Qt::LeftButton);
        EXPECT_TRUE(log.Memo->WordWrap());
        // The message appears while the log form is still open and the outer script is still
        // inside this step, so it gets a script of its own.
        TTestScript printed;
        printed.ExpectForm(QStringLiteral("fmChemDBMessage")).WithText(QStringLiteral("\"O'Brien log.txt\" printed successfully.")).Click(QStringLiteral("btnOK"));
        QTest::mouseClick(log.btnPrint, Qt::LeftButton);
        printed.Verify();
    }).Click(QStringLiteral("btnClose"));
    // The empty title gives the caption "View Log File", and the last argument leaves word wrap
    // off at the start. The second viewer below passes a title, true and 14, and gets that
    // caption, wrapped text and a 14 point font.
    EXPECT_TRUE(ShowImportLogDlg(file, QString(), 0, 0, false));
    script.Verify();
    QRPrintDialogHook = nullptr;
    EXPECT_TRUE(TestSupport::FileBytes(pdf).startsWith("%PDF"));

    TTestScript sized;
    sized.ExpectForm(QStringLiteral("ChemDBImportLogForm")).Do([&](TForm& f) {
        auto& log = dynamic_cast<TChemDBImportLogForm&>(f);
        EXPECT_EQ(f.Caption(), QStringLiteral("TAV import"));
        EXPECT_EQ(log.Memo->font().pointSize(), 14);
        EXPECT_TRUE(log.Memo->WordWrap());
    }).Click(QStringLiteral("btnClose"));
    EXPECT_TRUE(ShowChemDBImportLogDlg(file, QStringLiteral("TAV import"), 0, 0, true, 14));
    sized.Verify();
    // No form is scripted, because a file that cannot be opened must raise the exception instead
    // of showing an empty viewer.
    EXPECT_THROW(ShowImportLogDlg(folder.File(QStringLiteral("missing.txt")), QString(), 0, 0, false), EInOutError);
}

} // namespace

namespace {

// A load that fails at a row of the package leaves the source's rows and its date as they were.
TEST_F(MasterLists, FailedLoadOfAPackageChangesNothing)
{
    for (const char* p : {"Vine One", "Vine Two", "Vine Three"})
        ChemDB(QStringLiteral("INSERT INTO ChemDB_PRODUCT (PRODUCT, NRACODE, REGISTERED, CompanyCode) VALUES ('%1', '1', True, 'Tendro')").arg(QLatin1String(p)));
    TUpdatePackageOptions o;
    o.LocalFolder = Folder.Path();
    ASSERT_TRUE(CreateKWDUpdateFilesAndCopy(cdccTendro, o));
    const QString package = Folder.File(QStringLiteral("Downloads/ChemDBXMLu.zip"));
    TVersionBlock block = ParseVersionFile(QString::fromLatin1(TestSupport::FileBytes(Folder.File(QStringLiteral("Version.txt")))), QStringLiteral("Tendro"));
    // The date is moved one past the package's own, so the last check can pass only if the install
    // stored this block's date, whatever was stored before.
    block.Date += 1;
    // With this row gone the database differs from the package, which still holds all three. A
    // load that was only partly undone, or one that was wrongly kept, would then show up against
    // the list taken next.
    ChemDB(QStringLiteral("DELETE FROM ChemDB_PRODUCT WHERE PRODUCT = 'Vine Three'"));
    const QStringList before = ChemRows(QStringLiteral("SELECT PRODUCT, CompanyCode FROM ChemDB_PRODUCT ORDER BY PRODUCT"));
    const double date = ReadVersionDate(QStringLiteral("Tendro"));
    {
        // The first row goes in and the second fails, so the load is stopped midway. The fault
        // lasts only to the end of this block, which lets the same package install normally
        // afterwards.
        auto fault = TestSupport::FailNthWrite(gDatabaseName, QStringLiteral("ChemDB_PRODUCT"), TestSupport::TWriteKind::Insert, 2,
                                               QStringLiteral("disk full while loading"));
        EXPECT_THROW(InstallUpdatePackage(package, QStringLiteral("Tendro"), block), std::exception);
    }
    EXPECT_EQ(ChemRows(QStringLiteral("SELECT PRODUCT, CompanyCode FROM ChemDB_PRODUCT ORDER BY PRODUCT")), before);
    EXPECT_EQ(ReadVersionDate(QStringLiteral("Tendro")), date);
    // Without the fault the package brings the third product back, and the other source's rows stay.
    InstallUpdatePackage(package, QStringLiteral("Tendro"), block);
    EXPECT_EQ(ChemRows(QStringLiteral("SELECT COUNT(*) FROM ChemDB_PRODUCT WHERE CompanyCode = 'Tendro'")), QStringList{"3"});
    EXPECT_EQ(ChemRows(QStringLiteral("SELECT COUNT(*) FROM ChemDB_PRODUCT WHERE CompanyCode = 'InfoPest'")), QStringList{"5"});
    EXPECT_EQ(ReadVersionDate(QStringLiteral("Tendro")), block.Date);
}

} // namespace
