// The road of the chemical database's maintenance on a fresh install: the shipped empty dataset, the
// main window's "Chemical Database...", the maintenance chord, the imports from folders of tables the
// tests wrote, the products then in the browser, the update package made with the form, the table
// emptied, and the update check against a local HTTPS stand-in of the maker's web site: a newer
// version offered, downloaded, checked and loaded, and every faulty package refused with the database
// unchanged.

#include "ChemDB/ChemDBInputs.h"
#include "ChemDB/ChemDBMain.h"
#include "ChemDB/ChemDBMaintSql.h"
#include "ChemDB/ChemDBMasterLists.h"
#include "ChemDB/ChemDBPreview.h"
#include "ChemDB/ChemDBReports.h"
#include "ChemDB/DataMaint.h"
#include "Shared/Common/ChemDBGlobal.h"
#include "Shared/Common/ChemDBLink.h"
#include "Shared/Common/dbChemDB.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/UserCaps.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Files/ZipArchive.h"
#include "src/Platform/Report/Prepared.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/ChemDB/ChemDBFixture.h"
#include "tests/ChemDB/Maintenance/HttpsStandIn.h"
#include "tests/Support/GridDriving.h"
#include "tests/ChemDB/Maintenance/QtPrint.h"
#include "tests/ChemDB/Maintenance/SourceTables.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace ChemDB;

// Gives each test a main window with administrator rights over the dataset as installed. The
// helpers open the browser the way a user does and reach its menu items by name; database checks
// go through ChemRows(), past the forms.
class MaintenanceRoad : public DatasetFixture {
protected:
    // Set in the constructor because gtest runs it before SetUp(), so the flag already holds when
    // DatasetFixture::SetUp() is called.
    MaintenanceRoad() { FromInstall = true; }
    void SetUp() override
    {
        DatasetFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The administrator flag comes first and the rights are rebuilt from it, both before the
        // main window is made. Options and flags are set to their defaults so that nothing carries
        // over from a test before.
        SetUserIsAdmin(true);
        RebuildUserRights();
        ProgramOptions = TProgramOptions();
        ProgramFlags = TProgramFlags();
        Main = new TScafoldForm;
        Main->SetProgramOptions(true);
    }
    void TearDown() override
    {
        // The window goes before the data module and the dataset it works on. Main is still null
        // if SetUp() stopped early, and deleting null does nothing. The company, industry and type
        // selections are globals, so they are set back for the next test.
        delete Main;
        DestroyChemDBDataModule();
        gCompanyCodes = 0;
        gIndustryTypes = 0;
        gChemTypes = 0;
        SetUserIsAdmin(false);
        ProgramOptions = TProgramOptions();
        DatasetFixture::TearDown();
    }
    // Opens the browser from the main window and runs the steps in it, then leaves it.
    void InBrowser(const std::function<void(TChemDBMainForm&)>& steps)
    {
        // The script is queued first because the steps run while RunCommand() is still busy with
        // the open browser. A failed ASSERT inside the steps returns only from them, so the close
        // button is still clicked and RunCommand() can return.
        TTestScript script;
        script.ExpectForm(QStringLiteral("ChemDBMainForm")).Do([&](TForm& form) {
            TChemDBMainForm& b = Browser(form);
            steps(b);
            QTest::mouseClick(b.btnClose, Qt::LeftButton);
        });
        // An empty command would mean that the menu item was not found, and the browser would
        // never open.
        const QString command = Main->CommandOf(QStringLiteral("ChemicalDatabase1"));
        ASSERT_FALSE(command.isEmpty());
        Main->RunCommand(command, nullptr);
        script.Verify();
    }
    static void Chord(TChemDBMainForm& b)
    {
        // Ctrl+Shift+0 sent to the browser form itself. The maintenance items are hidden until
        // then, so a test presses it after each opening of the browser in which it uses them.
        QTest::keyClick(&b, Qt::Key_0, Qt::ControlModifier | Qt::ShiftModifier);
    }
    // Searches depth first: an item is compared before its own submenu, and the submenu before the
    // next item. Gives nullptr when no item has the name.
    static TMenuItem* Find(TMenuItem* root, const QString& name)
    {
        for (int i = 0; i < root->Count(); ++i) {
            if (root->Items(i)->Name() == name)
                return root->Items(i);
            if (TMenuItem* found = Find(root->Items(i), name))
                return found;
        }
        return nullptr;
    }
    // An item of the browser's Tools menu, by name.
    static TMenuItem* Item(TChemDBMainForm& b, const char* name)
    {
        TMenuItem* item = Find(b.pmTools->Items(), QLatin1String(name));
        // Throws instead of returning null, so callers can use the result at once, as in Item(b,
        // "miImportTendro")->Click().
        if (!item)
            throw std::runtime_error(std::string("no menu item ") + name);
        return item;
    }
    QStringList ChemRows(const QString& sql) { return Rows(sql, QStringLiteral("KWDChemDB")); }
    // The date as a day number, so that it can be compared with floor(Now()) and one day more. No
    // version row for Tendro gives 0.
    double VersionDate() { return ChemRows(QStringLiteral("SELECT CDbl(VersionDate) FROM VERSION WHERE CompanyCode = 'Tendro'")).value(0).toDouble(); }
    TScafoldForm* Main = nullptr;
};

QByteArray Sha256(const QByteArray& bytes)
{
    // Lower-case hex text, not the 32 raw bytes: the form in which the digest stands after
    // "SHA256=" in the version file.
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// A zip of the entries, written by python3's zipfile (names as given, "../" and all).
QByteArray ZipOf(const QString& folder, const QList<std::pair<QString, QByteArray>>& entries)
{
    // The script takes the archive's path first, then pairs of entry name and file: argument 2 is
    // the first name and 3 its file, 4 and 5 the next pair.
    QStringList args{QStringLiteral("-c"),
                     QStringLiteral("import zipfile, sys\nz = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
                                    "for i in range(2, len(sys.argv), 2):\n    z.write(sys.argv[i + 1], sys.argv[i])\nz.close()\n"),
                     folder + QStringLiteral("/made.zip")};
    int n = 0;
    for (const auto& [name, bytes] : entries) {
        // Contents are written as entry0, entry1 and so on, and the entry name is used only inside
        // the archive. So a name such as "../ChemDB.xml" can be put in the zip without a file
        // being written at that path.
        const QString file = folder + QStringLiteral("/entry%1").arg(n++);
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.close();
        args << name << file;
    }
    QProcess p;
    p.start(QStringLiteral("python3"), args);
    p.waitForFinished(30000);
    // The bytes are returned, not the path, because a second call with the same folder writes over
    // made.zip.
    return TestSupport::FileBytes(folder + QStringLiteral("/made.zip"));
}

TEST_F(MaintenanceRoad, RegistrationImportFromTheMaintenanceMenu)
{
    // False chooses the registration data; the viticulture test below passes true.
    SetChemDBDefaults(false);
    TestSupport::TempFolder source;
    MaintTest::WriteInfoPestTables(source.Path());
    InBrowser([&](TChemDBMainForm& b) {
        // The list must start empty, so that the products found in it later can come only from
        // this import.
        EXPECT_TRUE(ListItems(b.Pages[TChemDBMainForm::pgProducts].List).isEmpty());
        TMenuItem* import = Item(b, "miImportInfoPest");
        EXPECT_FALSE(import->isVisible());
        Chord(b);
        ASSERT_TRUE(import->isVisible());
        TTestScript script;
        script.ExpectForm(QStringLiteral("DataMaint")).Do([&](TForm& form) {
            auto& f = dynamic_cast<TDataMaint&>(form);
            EXPECT_EQ(f.pnlTitle->Caption(), QStringLiteral("InfoPest Data Import"));
            // An empty folder first: told, and Import stays off.
            TestSupport::TempFolder empty;
            // The expectations are used up in order over two clicks: the first click takes the
            // empty folder and its message, the second the folder with the tables. The Import
            // button is looked at between the clicks, while the first answer still holds.
            TTestScript folders;
            folders.ExpectFolder().Answer(empty.Path());
            folders.ExpectForm(QStringLiteral("fmChemDBMessage")).WithText(QStringLiteral("No matching files were found")).Click(QStringLiteral("btnOK"));
            folders.ExpectFolder().Answer(source.Path());
            QTest::mouseClick(f.btnSelFolder, Qt::LeftButton);
            EXPECT_FALSE(f.btnOk->isEnabled());
            QTest::mouseClick(f.btnSelFolder, Qt::LeftButton);
            folders.Verify();
            EXPECT_TRUE(f.btnOk->isEnabled());
            // The tool tip is checked for the path because the caption starts with a space and so
            // cannot be compared with it from the front.
            EXPECT_TRUE(f.stDirectory->toolTip().startsWith(source.Path()));
            EXPECT_TRUE(f.stDirectory->Caption().startsWith(QLatin1Char(' ')));
            // The same script takes new expectations after Verify(), here for the import itself.
            folders.ExpectForm(QStringLiteral("fmChemDBMessage")).WithText(QStringLiteral("Process Complete")).Click(QStringLiteral("btnOK"));
            QTest::mouseClick(f.btnOk, Qt::LeftButton);
            folders.Verify();
        });
        import->Click();
        script.Verify();
        // Read from the browser that was open all along, so the list has to be refreshed when the
        // maintenance form closes.
        EXPECT_EQ(ListItems(b.Pages[TChemDBMainForm::pgProducts].List), (QStringList{"Bug Off", "Weedaway 360"}));

        // The imported products reach the reports: "Registered Products" from the Reports button,
        // the options dialog's Generate Report with nothing picked, the previewer's pages read back.
        QString printed;
        TTestScript report;
        report.ExpectForm(QStringLiteral("fmReportSel")).Do([](TForm& form) {
            QTest::mouseClick(dynamic_cast<TfmReportSel&>(form).btnOk, Qt::LeftButton);
        }).Click(QStringLiteral("btnClose"));
        report.ExpectForm(QStringLiteral("ChemDBkxPreviewForm")).Do([&printed](TForm& form) {
            // The text is collected before the previewer is closed, as the pages belong to it.
            // Without pages the text stays empty and the checks for the products below fail.
            if (const TQRPreparedReport* pages = dynamic_cast<TChemDBkxPreviewForm&>(form).Pages())
                for (int i = 0; i < pages->PageCount(); ++i)
                    printed += pages->PageText(i) + QLatin1Char('\n');
        }).Click(QStringLiteral("CloseBtn"));
        QTest::mouseClick(b.btnReports, Qt::LeftButton);
        ASSERT_TRUE(b.pmReports->isVisible());
        QAction* registered = nullptr;
        // The action is looked up by its text among those shown, so a hidden one of the same text
        // is not taken. It is then clicked at its place in the menu, as a user would.
        for (QAction* a : b.pmReports->actions())
            if (a->isVisible() && a->text() == QLatin1String("Registered Products"))
                registered = a;
        ASSERT_NE(registered, nullptr);
        QTest::mouseClick(b.pmReports, Qt::LeftButton, {}, b.pmReports->actionGeometry(registered).center());
        report.Verify();
        for (const char* product : {"Bug Off", "Weedaway 360"})
            EXPECT_TRUE(printed.contains(QLatin1String(product))) << product << "\n" << printed.toStdString();
        // Strange Thing must be missing from the report as well as from the table, which is
        // checked after the browser closes.
        EXPECT_FALSE(printed.contains(QStringLiteral("Strange Thing")));
    });
    // The unit ids are looked up by name, so the check holds whatever numbers the installed
    // dataset gives to g and L.
    EXPECT_EQ(ChemRows(QStringLiteral("SELECT CONSTITUEN, NumeratorUnitID, DenominatorUnitID FROM ChemDB_CONSTIT WHERE CONSTITUEN = 'Glyphosate'")),
              (QStringList{QStringLiteral("Glyphosate|%1|%2")
                               .arg(ChemRows(QStringLiteral("SELECT UnitID FROM ChemDB_Units WHERE Unit = 'g'")).value(0))
                               .arg(ChemRows(QStringLiteral("SELECT UnitID FROM ChemDB_Units WHERE Unit = 'L'")).value(0))}));
    EXPECT_EQ(ChemRows(QStringLiteral("SELECT COUNT(*) FROM ChemDB_COMPANY WHERE BRAND = 'AgriCo'")), QStringList{"1"});
    EXPECT_TRUE(ChemRows(QStringLiteral("SELECT PRODUCT FROM ChemDB_PRODUCT WHERE PRODUCT = 'Strange Thing'")).isEmpty());
}

TEST_F(MaintenanceRoad, ViticultureImportPackageAndUpdate)
{
    THttpsStandIn site;
    // Stops the test here if the server did not start, since the update checks below all need its
    // port.
    ASSERT_TRUE(site.Started()) << "python3 and openssl make the stand-in";
    SetConfigString(clSystem, QStringLiteral("ChemDBUpdateHost"), site.Address());
    // The certificate is self-signed and so its own issuer; the update check can accept it only
    // when it is named as the CA file.
    SetConfigString(clSystem, QStringLiteral("ChemDBUpdateCAFile"), site.CertificateFile());
    // The viticulture edition browses the viticulture data.
    ProgramFlags.ViticultureOnlyFlag = true;
    // The edition flag is set before the defaults are chosen, and both before the browser is first
    // opened.
    SetChemDBDefaults(true);
    TestSupport::TempFolder source, work;
    MaintTest::WriteTendroTables(source.Path());
    const QString code = ChemDBMaintenanceAccessCode();
    // Queues the access code form on the given script. Call it before adding the DataMaint
    // expectation, because the code is asked for first and expectations are met in order.
    const auto accessCode = [&](TTestScript& s) {
        s.ExpectForm(QStringLiteral("ChemDBInputForm")).Do([&](TForm& form) {
            auto* edit = form.findChild<TEdit*>(QStringLiteral("edInput"));
            ASSERT_NE(edit, nullptr);
            QTest::keyClicks(edit, code);
        }).Click(QStringLiteral("btnOK"));
    };
    // Filled once the browser has closed and used down to the end: served as it is, cut short, and
    // with a wrong digest.
    QByteArray zip;
    InBrowser([&](TChemDBMainForm& b) {
        Chord(b);
        // The viticulture tables imported through the form.
        TTestScript import;
        import.ExpectForm(QStringLiteral("DataMaint")).Do([&](TForm& form) {
            auto& f = dynamic_cast<TDataMaint&>(form);
            EXPECT_TRUE(f.rbImportDBase->Checked());
            TTestScript inner;
            inner.ExpectFolder().Answer(source.Path());
            QTest::mouseClick(f.btnSelFolder, Qt::LeftButton);
            // The list of unread constituents comes up before "Process Complete", and the queue
            // order checks that too.
            inner.ExpectForm(QStringLiteral("ChemDBImportLogForm")).Do([](TForm& log) {
                auto* memo = log.findChild<TMemo*>(QStringLiteral("Memo"));
                ASSERT_NE(memo, nullptr);
                EXPECT_TRUE(memo->toPlainText().contains(QStringLiteral("Numerator unit not found.")));
            }).Click(QStringLiteral("btnClose"));
            inner.ExpectForm(QStringLiteral("fmChemDBMessage")).WithText(QStringLiteral("Process Complete")).Click(QStringLiteral("btnOK"));
            QTest::mouseClick(f.btnOk, Qt::LeftButton);
            inner.Verify();
        });
        Item(b, "miImportTendro")->Click();
        import.Verify();
        // All four products count, also Copper Blend and Duo, each with a constituent that could
        // not be read: such a constituent does not keep its product out.
        EXPECT_EQ(ListItems(b.Pages[TChemDBMainForm::pgProducts].List), (QStringList{"Copper Blend", "Duo", "Sulphur Dust", "Weedaway"}));

        // The master lists: product codes and actives rebuilt, the actives written to a list file and read
        // back, and the constituents the import could not read listed for the maintainer.
        TTestScript products;
        accessCode(products);
        products.ExpectForm(QStringLiteral("DataMaint")).Do([&](TForm& form) {
            auto& f = dynamic_cast<TDataMaint&>(form);
            EXPECT_FALSE(f.btnImportMasterListFile->isVisible());
            TTestScript inner;
            inner.ExpectForm(QStringLiteral("fmChemDBMessage")).WithText(QStringLiteral("Process Complete")).Click(QStringLiteral("btnOK"));
            QTest::mouseClick(f.btnRebuild, Qt::LeftButton);
            inner.Verify();
            // One record for each of the four imported products.
            EXPECT_EQ(f.lblProg->Caption(), QStringLiteral("Record Count : 4"));
            QTest::mouseClick(f.btnOk, Qt::LeftButton);
        });
        Item(b, "miMasterProducts")->Click();
        products.Verify();
        const QString listFile = work.File(QStringLiteral("KWDMasterActives.xml"));
        TTestScript actives;
        accessCode(actives);
        actives.ExpectForm(QStringLiteral("DataMaint")).Do([&](TForm& form) {
            auto& f = dynamic_cast<TDataMaint&>(form);
            TTestScript inner;
            inner.ExpectForm(QStringLiteral("fmChemDBMessage")).WithText(QStringLiteral("Process Complete")).Click(QStringLiteral("btnOK"));
            QTest::mouseClick(f.btnRebuild, Qt::LeftButton);
            // Five actives from four products, as Duo has both Diquat and Paraquat.
            EXPECT_EQ(f.lblProg->Caption(), QStringLiteral("Record Count : 5"));
            inner.ExpectSaveFile().Answer(listFile);
            inner.ExpectForm(QStringLiteral("fmChemDBMessage")).WithText(QStringLiteral("Process Complete")).Click(QStringLiteral("btnOK"));
            QTest::mouseClick(f.btnExportMasterDataFile, Qt::LeftButton);
            // Emptying the table between writing and reading the file makes the count go 5, 0, 5,
            // so the last 5 can come only from the file.
            inner.ExpectForm(QStringLiteral("fmChemDBMessage")).WithText(QStringLiteral("Delete all 5 rows of the table Actives")).Click(QStringLiteral("&Yes"));
            QTest::mouseClick(f.btnEmptyMasterList, Qt::LeftButton);
            EXPECT_EQ(f.lblProg->Caption(), QStringLiteral("Record Count : 0"));
            inner.ExpectOpenFile().Answer(listFile);
            inner.ExpectForm(QStringLiteral("fmChemDBMessage")).WithText(QStringLiteral("Process Complete")).Click(QStringLiteral("btnOK"));
            QTest::mouseClick(f.btnImportMasterListFile, Qt::LeftButton);
            inner.Verify();
            EXPECT_EQ(f.lblProg->Caption(), QStringLiteral("Record Count : 5"));
            QTest::mouseClick(f.btnOk, Qt::LeftButton);
        });
        Item(b, "miMasterActives")->Click();
        actives.Verify();
        TTestScript unresolved;
        // Declared outside the form's steps because the database is checked after the form has
        // closed.
        QStringList unitNames;
        QString firstUnresolved;
        accessCode(unresolved);
        unresolved.ExpectForm(QStringLiteral("DataMaint")).Do([&](TForm& form) {
            auto& f = dynamic_cast<TDataMaint&>(form);
            EXPECT_FALSE(f.btnRebuild->isVisible());
            // The two constituents that the import reported, copper and diquat.
            EXPECT_EQ(f.lblProg->Caption(), QStringLiteral("Record Count : 2"));
            // The maintainer completes the first one's units, picked from the units by name.
            ASSERT_GT(f.cbNumeratorUnits->Items().Count(), 1);
            // Takes entry 0 for the numerator and entry 1 for the denominator, so that a mix-up of
            // the two columns can show in the check below.
            unitNames = {f.cbNumeratorUnits->DisplayText(0), f.cbDenominatorUnits->DisplayText(1)};
            // Remembers which constituent the first row holds, so that the row can be found again
            // by name and not by its place.
            firstUnresolved = f.qry->FieldByName(QStringLiteral("Constituent"))->AsString();
            GridDriving::PickInCell(f.grdKWDMasterLists, 0, QStringLiteral("NumeratorUnitID"), unitNames[0], unitNames[0]);
            GridDriving::Key(Qt::Key_Return);
            GridDriving::PickInCell(f.grdKWDMasterLists, 0, QStringLiteral("DenominatorUnitID"), unitNames[1], unitNames[1]);
            GridDriving::Key(Qt::Key_Return);
            // Posts the edited row before the form is closed with OK.
            GridDriving::ClickNavigator(f.navML, nbPost);
            QTest::mouseClick(f.btnOk, Qt::LeftButton);
        });
        Item(b, "miUnresolvedActives")->Click();
        unresolved.Verify();
        // The steps above may have returned early on a failed ASSERT; this stops the test before a
        // missing name is used.
        ASSERT_EQ(unitNames.size(), 2);
        // The joins turn the stored ids back into unit names. They are inner joins, so an id left
        // empty gives no row and the comparison fails.
        EXPECT_EQ(ChemRows(QStringLiteral("SELECT n.Unit, d.Unit FROM (KWDUnresolvedActives a INNER JOIN ChemDB_Units n ON n.UnitID = a.NumeratorUnitID) "
                                          "INNER JOIN ChemDB_Units d ON d.UnitID = a.DenominatorUnitID WHERE a.Constituent = '%1'")
                               .arg(firstUnresolved)),
                  QStringList{unitNames.join(QLatin1Char('|'))});

        // The update package made with the form, into a working folder.
        TTestScript package;
        accessCode(package);
        package.ExpectForm(QStringLiteral("DataMaint")).Do([&](TForm& form) {
            auto& f = dynamic_cast<TDataMaint&>(form);
            TTestScript inner;
            inner.ExpectFolder().Answer(work.Path());
            QTest::mouseClick(f.btnSelFolderLocal, Qt::LeftButton);
            // The click takes the tick out of a box that starts ticked, so the package goes only
            // to the working folder.
            QTest::mouseClick(f.cbxCopyMDBToServer, Qt::LeftButton);
            EXPECT_FALSE(f.cbxCopyMDBToServer->Checked());
            inner.ExpectForm(QStringLiteral("fmChemDBMessage")).WithText(QStringLiteral("Process Complete")).Click(QStringLiteral("btnOK"));
            QTest::mouseClick(f.btnOk, Qt::LeftButton);
            inner.Verify();
        });
        Item(b, "miCreateUpdateFile")->Click();
        package.Verify();
    });
    // The lines are compared by position, so both their order and the CRLF line ends are part of
    // what is checked.
    const QStringList version = QString::fromLatin1(TestSupport::FileBytes(work.File(QStringLiteral("Version.txt")))).split(QStringLiteral("\r\n"));
    ASSERT_GE(version.size(), 5);
    EXPECT_EQ(version[0], QStringLiteral("App=ChemDB"));
    EXPECT_EQ(version[1], QStringLiteral("Date=%1").arg(qint64(std::floor(Now()))));
    zip = TestSupport::FileBytes(work.File(QStringLiteral("Downloads/ChemDBXMLu.zip")));
    ASSERT_FALSE(zip.isEmpty());
    // Size and digest are worked out anew from the zip on disk, so the version file has to
    // describe the very bytes that will be served.
    EXPECT_EQ(version[2], QStringLiteral("FileSize=%1").arg(zip.size()));
    EXPECT_EQ(version[3], QStringLiteral("CompanyCode=Tendro"));
    EXPECT_EQ(version[4], QStringLiteral("SHA256=") + QString::fromLatin1(Sha256(zip)));
    // The codes run from 1 in the order of the product names.
    EXPECT_EQ(ChemRows(QStringLiteral("SELECT KWDProductCode, Product FROM KWDMasterProducts ORDER BY KWDProductCode")),
              (QStringList{"1|Copper Blend", "2|Duo", "3|Sulphur Dust", "4|Weedaway"}));
    EXPECT_EQ(ChemRows(QStringLiteral("SELECT Active FROM Actives ORDER BY ActiveID")), (QStringList{"Copper", "Diquat", "Glyphosate", "Paraquat", "Sulphur"}));
    {
        // The package has to hold the one entry ChemDB.xml at its top level; the refused packages
        // below depart from just that.
        TZipReader reader(work.File(QStringLiteral("Downloads/ChemDBXMLu.zip")));
        ASSERT_EQ(reader.Entries().size(), 1);
        EXPECT_EQ(reader.Entries()[0].Name, QStringLiteral("ChemDB.xml"));
    }

    // The products emptied with Table Maintenance, so that the update brings them back.
    InBrowser([&](TChemDBMainForm& b) {
        Chord(b);
        TTestScript tables;
        tables.ExpectForm(QStringLiteral("DataMaint")).Do([&](TForm& form) {
            auto& f = dynamic_cast<TDataMaint&>(form);
            // IndexOf() gives -1 for a name that is not in the list, and the assertion stops that
            // from being selected.
            const int index = f.cbTMTables->Items().IndexOf(QStringLiteral("ChemDB_PRODUCT"));
            ASSERT_GE(index, 0);
            f.cbTMTables->UserSelect(index);
            EXPECT_EQ(f.lblProg->Caption(), QStringLiteral("Record Count : 4"));
            TTestScript inner;
            inner.ExpectForm(QStringLiteral("fmChemDBMessage")).WithText(QStringLiteral("Delete all 4 rows of the table ChemDB_PRODUCT")).Click(QStringLiteral("&Yes"));
            QTest::mouseClick(f.btnEmptyTable, Qt::LeftButton);
            inner.Verify();
            EXPECT_EQ(f.lblProg->Caption(), QStringLiteral("Record Count : 0"));
            QTest::mouseClick(f.btnOk, Qt::LeftButton);
        });
        Item(b, "miTableMaintenance")->Click();
        tables.Verify();
    });

    // Taken once, so the served versions and the expected dates are counted from the same day.
    const double today = std::floor(Now());
    const auto serve = [&](double date, const QByteArray& package, const QByteArray& digest, qint64 size) {
        site.Put(QStringLiteral("Clients/ChemDB/Version.txt"),
                 VersionFileText(date, size, QStringLiteral("Tendro"), QString::fromLatin1(digest)).toLatin1());
        site.Put(QStringLiteral("Clients/ChemDB/Downloads/ChemDBu.asp"), package);
    };
    const auto products = [&] { return ChemRows(QStringLiteral("SELECT PRODUCT FROM ChemDB_PRODUCT ORDER BY PRODUCT")); };
    // Each faulty package: offered, then refused with its reason; nothing changes.
    struct Refusal {
        const char* Case;
        QByteArray Package, Digest;
        // The size the version file claims, which need not be the length of Package.
        qint64 Size;
        const char* Reason;
    };
    TestSupport::TempFolder made;
    // Takes the real data out of the good package, so the two rebuilt zips are wrong only in the
    // name of their entry.
    const QByteArray xml = [&] {
        TZipReader reader(work.File(QStringLiteral("Downloads/ChemDBXMLu.zip")));
        reader.Extract(0, made.File(QStringLiteral("ChemDB.xml")));
        return TestSupport::FileBytes(made.File(QStringLiteral("ChemDB.xml")));
    }();
    const QByteArray noXml = ZipOf(made.Path(), {{QStringLiteral("Other.xml"), xml}});
    const QByteArray upward = ZipOf(made.Path(), {{QStringLiteral("../ChemDB.xml"), xml}});
    // Each case is wrong in one way. The two rebuilt zips carry their own true size and digest, so
    // they get as far as the look inside the archive. The last serves half the bytes under the
    // full size: 5000 of a zip of 10000, say. Its digest does not fit either, so expecting
    // "incomplete" also fixes that the length is reported first.
    const Refusal refusals[] = {
        {"digest differs", zip, Sha256(zip + "x"), zip.size(), "does not match the checksum"},
        {"no ChemDB.xml", noXml, Sha256(noXml), noXml.size(), "holds no ChemDB.xml"},
        {"entry ../ChemDB.xml", upward, Sha256(upward), upward.size(), "may not be extracted: ../ChemDB.xml"},
        {"cut short", zip.left(zip.size() / 2), Sha256(zip), zip.size(), "incomplete"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.Case);
        // One day newer than the installed version, so that the package is offered at all.
        serve(today + 1, r.Package, r.Digest, r.Size);
        InBrowser([&](TChemDBMainForm& b) {
            // No chord is pressed here: the update check has to be visible to an ordinary user.
            ASSERT_TRUE(Item(b, "miCheckForUpdates")->isVisible());
            TTestScript check;
            check.ExpectForm(QStringLiteral("fmChemDBMessage")).WithText(QStringLiteral("update is now available")).Click(QStringLiteral("&Yes"));
            check.ExpectForm(QStringLiteral("fmChemDBMessage")).WithText(QLatin1String(r.Reason)).Click(QStringLiteral("btnOK"));
            Item(b, "miCheckForUpdates")->Click();
            check.Verify();
        });
        // The table was emptied above, so even a single row loaded from a refused package would
        // show. The date must stay at today too, or the next case would no longer be offered as
        // newer.
        EXPECT_TRUE(products().isEmpty());
        EXPECT_EQ(VersionDate(), today);
    }
    // A plain HTTP address is refused before anything is asked of it.
    SetConfigString(clSystem, QStringLiteral("ChemDBUpdateHost"), QStringLiteral("http://127.0.0.1:%1").arg(site.Port()));
    // The script expects the refusal alone, with no offer of an update before it.
    InBrowser([&](TChemDBMainForm& b) {
        TTestScript check;
        check.ExpectForm(QStringLiteral("fmChemDBMessage")).WithText(QStringLiteral("secure (https) addresses only")).Click(QStringLiteral("btnOK"));
        Item(b, "miCheckForUpdates")->Click();
        check.Verify();
    });
    // The https address is put back, as the real update below is loaded from it.
    SetConfigString(clSystem, QStringLiteral("ChemDBUpdateHost"), site.Address());

    // The real package of a version one day newer: offered with its size, loaded, the date advanced.
    serve(today + 1, zip, Sha256(zip), zip.size());
    InBrowser([&](TChemDBMainForm& b) {
        TTestScript check;
        // The size is shown in units of 1024 bytes with one decimal: a zip of 2048 bytes would
        // read "2.0 Kb".
        check.ExpectForm(QStringLiteral("fmChemDBMessage"))
            .WithText(QStringLiteral("File size (Approx.) : %1 Kb").arg(double(zip.size()) / 1024, 0, 'f', 1))
            .Click(QStringLiteral("&Yes"));
        check.ExpectForm(QStringLiteral("fmChemDBMessage")).WithText(QStringLiteral("Update complete.")).Click(QStringLiteral("btnOK"));
        Item(b, "miCheckForUpdates")->Click();
        check.Verify();
        // The four products were deleted with Table Maintenance, so they can be back only through
        // the package, and the open browser has to show them without being reopened.
        EXPECT_EQ(ListItems(b.Pages[TChemDBMainForm::pgProducts].List), (QStringList{"Copper Blend", "Duo", "Sulphur Dust", "Weedaway"}));
        // Now up to date; the version panel's click is the menu item's.
        ASSERT_TRUE(b.pnlVersion->isVisible());
        // The site still serves today + 1, which is now the installed date as well, so an equal
        // date counts as up to date.
        TTestScript again;
        again.ExpectForm(QStringLiteral("fmChemDBMessage")).WithText(QStringLiteral("This version is up to date.")).Click(QStringLiteral("btnOK"));
        QTest::mouseClick(b.pnlVersion, Qt::LeftButton);
        again.Verify();
    });
    EXPECT_EQ(VersionDate(), today + 1);
    // One distinct code shows that the package brought products of the viticulture source only.
    EXPECT_EQ(ChemRows(QStringLiteral("SELECT DISTINCT CompanyCode FROM ChemDB_PRODUCT")), QStringList{"Tendro"});
}

} // namespace
