// Configuration lists from the main window: exported from a seeded dataset, imported into a new
// client that was given no lists, every list equal by names and URIs with its own keys, a second
// import that writes nothing, and the import log shown.

#include "Exchange/XMLListImport.h"
#include "Exchange/XMLProgressForm.h"
#include "Shared/Backup/ListExchangeForms.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Backup/DataMaintenanceTestSupport.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Takes a set of linked lists from client 1 through an XML file into clients added during the
// test. Seed writes the rows, an export writes them to file, AddClient makes a client without them
// and an import brings them in; Lists reads them back by name, so that its answer can be compared
// between clients whose keys differ. Lists and the imports from the menu work on the current
// client, which makes the switches with SetTavClient part of each test's logic. OpenMain has to
// come before AddClient and the menu commands, which run through Main.
class ListExchange : public MaintenanceFixture {
protected:
    void SetUp() override
    {
        // Livestock is switched on before the base class opens the dataset, so that the opening
        // sees it, and again afterwards, so that it holds for the test whatever the base set-up
        // did to the flags.
        EditionFlags.UseLivestock = true;
        MaintenanceFixture::SetUp();
        EditionFlags.UseMultiClient = true;
        EditionFlags.UseLivestock = true;
        file = folder.File(QStringLiteral("lists.xml"));
    }
    void TearDown() override
    {
        EditionFlags.UseLivestock = false;
        MaintenanceFixture::TearDown();
    }
    // Writes one chain of rows that refer to each other: farm 90001 holds paddock 90011, crop
    // 90101 has variety 90111, and perennial crop 90131 ties paddock, crop and variety together
    // and has section 90141 with one row. An import that gives out new keys must carry all these
    // references over.
    void Seed()
    {
        Exec("INSERT INTO Farms (FarmID, Farm) VALUES (90001, 'Home X')");
        Exec("INSERT INTO PdkStats (PdkID, FarmID, Pdk, IsCurrent) VALUES (90011, 90001, 'Vines X', True)");
        Exec("INSERT INTO Units (UnitID, Unit, LongUnit) VALUES (90051, 'zz', 'Zed units')");
        Exec("INSERT INTO CropNames (CropID, CropName) VALUES (90101, 'Grapes X')");
        Exec("INSERT INTO CropVarieties (VarietyID, CropID, Variety) VALUES (90111, 90101, 'Shiraz X')");
        // Both unit columns point to the "Zed units" row above, so the consumable depends on a
        // second list.
        Exec("INSERT INTO Consumables (ConID, Consumable, ApplUnits, PurchUnits) VALUES (90121, 'Sulphur X', 90051, "
             "90051)");
        Exec("INSERT INTO ConsumablesActiveIngredients (ConID, ActiveID, Quantity) VALUES (90121, 7, 80)");
        Exec("INSERT INTO PerennialCrops (AutoRecID, PdkID, CropID, VarietyID, Area, MergeJobNo) VALUES (90131, "
             "90011, 90101, 90111, 4.5, 0)");
        Exec("INSERT INTO PerennialRowSections (PerennialID, SectionID, SectionNumber, NumberOfRows) VALUES (90131, "
             "90141, 1, 20)");
        Exec("INSERT INTO PerennialRowDetail (PerennialID, SectionID, RowID, RowNumber) VALUES (90131, 90141, 1, 'R1')");
        Exec("INSERT INTO LS_Categories (CatID, Category, LivestockType) VALUES (90, 'Buffalo', 0)");
    }
    // Six queries that each find one row in the seeded dataset, hence six strings. They show names
    // and URIs in place of the keys that an import may change. The inner joins drop a row whose
    // reference was lost, while the left join to Units keeps the consumable and shows its unit as
    // NULL. The perennial crops are not filtered by name, so a crop imported twice would show as
    // an extra line.
    QStringList Lists()
    {
        return Rows("SELECT CropName, URI FROM CropNames WHERE CropName = 'Grapes X'") +
               Rows("SELECT c.CropName, v.Variety, v.URI FROM CropVarieties v INNER JOIN CropNames c ON v.CropID = "
                    "c.CropID WHERE Variety = 'Shiraz X'") +
               Rows("SELECT c.Consumable, u.LongUnit, c.URI FROM Consumables c LEFT JOIN Units u ON c.ApplUnits = "
                    "u.UnitID WHERE Consumable = 'Sulphur X'") +
               Rows("SELECT c.Consumable, a.ActiveID, a.Quantity FROM ConsumablesActiveIngredients a INNER JOIN "
                    "Consumables c ON a.ConID = c.ConID WHERE Consumable = 'Sulphur X'") +
               Rows("SELECT p.Pdk, v.Variety, pc.Area, s.NumberOfRows, s.URI, d.RowNumber FROM (((PerennialCrops pc "
                    "INNER JOIN PdkStats p ON pc.PdkID = p.PdkID) INNER JOIN CropVarieties v ON pc.VarietyID = "
                    "v.VarietyID) INNER JOIN PerennialRowSections s ON s.PerennialID = pc.AutoRecID) INNER JOIN "
                    "PerennialRowDetail d ON d.PerennialID = pc.AutoRecID") +
               Rows("SELECT Category, URI FROM LS_Categories WHERE Category = 'Buffalo'");
    }
    // Adds a client through the menu command and answers its ID. This relies on the program
    // leaving the new client current, so a caller that wants to go on in client 1 must switch back
    // itself.
    int AddClient(const QString& name)
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("frmClientAdd")).Do([&](TForm& f) {
            SimulateTyping(FindControl<TDBEdit>(&f, "edtChildName"), name);
            // With the first option unchecked the client starts without the seeded lists; the
            // first test asserts that before it imports.
            FindControl<TCheckListBox>(&f, "clbOptions")->SetChecked(0, false);
        }).Click(QStringLiteral("btnOK"));
        script.ExpectForm(QStringLiteral("fmProgress"));
        Main->RunCommand(QStringLiteral("mniAddClientClick"), nullptr);
        return CurrentClientID();
    }
    // Imports file into the current client and keeps the text of the log window in ShownLog,
    // replacing that of an earlier import. The file must have been exported before.
    void ImportFromMenu()
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("pt_RestoreDataForm1")).Do([&](TForm& f) {
            // Import is only offered once a file was chosen: the button is disabled at first and
            // enabled after btBrowse, whose file dialog is answered with file below.
            EXPECT_FALSE(FindControl<TButton>(&f, "btImport")->isEnabled());
            ClickFormButton(f, "btBrowse");
            EXPECT_TRUE(FindControl<TButton>(&f, "btImport")->isEnabled());
        }).Click(QStringLiteral("btImport"));
        script.ExpectOpenFile().Answer(file);
        script.ExpectForm(QStringLiteral("XMLProgressForm"));
        script.ExpectForm(QStringLiteral("TfrmImportLog")).Do([&](TForm& f) {
            ShownLog = FormTexts(f);
        }).Click(QStringLiteral("btnClose"));
        Main->RunCommand(QStringLiteral("ImportConfigurationLists1Click"), nullptr);
        script.Verify();
    }
    QString file;
    QString ShownLog;
};

// Runs the whole way round for one client: a refused export, a real one, a new client, a first
// import that fills it and a second that must change nothing.
TEST_F(ListExchange, ExportFromTheMainWindowAndImportIntoANewClient)
{
    Seed();
    OpenMain();
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("pt_ExportListsForm1")).Do([&](TForm& f) {
            EXPECT_FALSE(FindControl<TCheckBox>(&f, "RestoreAll")->isVisible());
            // Export is pressed with no file chosen. The message expected below is the answer, and
            // the window stays open until the script cancels it.
            ClickFormButton(f, "btExport");
        }).Answer(mrCancel);
        script.ExpectMessage(QStringLiteral("Please specify the filename before proceeding."));
        Main->RunCommand(QStringLiteral("ExportConfigurationLists2Click"), nullptr);
        script.Verify();
    }
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("pt_ExportListsForm1")).Do([](TForm& f) { ClickFormButton(f, "btBrowse"); }).Click("btExport");
        script.ExpectSaveFile().Answer(file);
        script.ExpectForm(QStringLiteral("XMLProgressForm"));
        Main->RunCommand(QStringLiteral("ExportConfigurationLists2Click"), nullptr);
        script.Verify();
    }
    ASSERT_TRUE(QFile::exists(file));
    // Read after the export and while client 1 is still current, so it is the state that the file
    // was made from, URIs included.
    const QStringList before = Lists();
    ASSERT_EQ(before.size(), 6) << before.join('\n').toStdString();

    // From here on Ridge is the current client, and the queries below read its dataset and no
    // longer client 1's.
    const int client = AddClient(QStringLiteral("Ridge"));
    ASSERT_GT(client, 1);
    ASSERT_TRUE(Lists().isEmpty());
    ImportFromMenu();
    EXPECT_EQ(Lists(), before);
    // The variety has a key other than the 90111 it was seeded with, so the equal lists above were
    // reached by translating references and not by copying keys.
    EXPECT_NE(Scalar("SELECT VarietyID FROM CropVarieties WHERE Variety = 'Shiraz X'").toInt(), 90111);
    // The count goes through the join, so it is 1 only if the row detail points to the key the
    // perennial crop has in this client.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM PerennialRowDetail d INNER JOIN PerennialCrops pc ON d.PerennialID = "
                     "pc.AutoRecID").toInt(),
              1);
    EXPECT_TRUE(ShownLog.contains("End of Import Log")) << ShownLog.toStdString();
    EXPECT_FALSE(ShownLog.contains("Error")) << ShownLog.toStdString();
    // The pattern wants the heading alone on its line. The optional carriage return is needed
    // because $ in multiline mode matches just before the line feed, and a line may end in both.
    EXPECT_TRUE(ShownLog.contains(QRegularExpression("^Table : CropVarieties\\r?$", QRegularExpression::MultilineOption)));

    // Whole rows, keys and all columns included, so the second import is caught even if it only
    // rewrites a row under a new key.
    const QStringList rows = Rows("SELECT * FROM CropVarieties") + Rows("SELECT * FROM PerennialRowDetail") +
                             Rows("SELECT * FROM Consumables");
    ImportFromMenu();
    EXPECT_EQ(Rows("SELECT * FROM CropVarieties") + Rows("SELECT * FROM PerennialRowDetail") +
                  Rows("SELECT * FROM Consumables"),
              rows);
    // Only lists that hold several rows of one name (shipped ones) may report updates.
    for (const char* table : {"CropNames", "CropVarieties", "Consumables", "ConsumablesActiveIngredients",
                              "PerennialCrops", "PerennialRowSections", "PerennialRowDetail", "LS_Categories", "Farms"})
        EXPECT_FALSE(ShownLog.contains(QRegularExpression(QStringLiteral("^Table : %1\\r?$").arg(QLatin1String(table)),
                                                          QRegularExpression::MultilineOption)))
            << table << ShownLog.toStdString();
}

// One command imports into two clients that are not current, so the program has to open each in
// turn and come back to client 1.
TEST_F(ListExchange, ImportForTwoClientsSwitchesToEachAndBack)
{
    Seed();
    OpenMain();
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("pt_ExportListsForm1")).Do([](TForm& f) { ClickFormButton(f, "btBrowse"); }).Click("btExport");
        script.ExpectSaveFile().Answer(file);
        script.ExpectForm(QStringLiteral("XMLProgressForm"));
        Main->RunCommand(QStringLiteral("ExportConfigurationLists2Click"), nullptr);
    }
    const QStringList before = Lists();
    const int north = AddClient(QStringLiteral("North"));
    // AddClient left North current; going back to client 1 makes South, too, get added from there.
    SetTavClient(1, {}, {});
    const int south = AddClient(QStringLiteral("South"));
    SetTavClient(1, {}, {});
    ASSERT_EQ(CurrentClientID(), 1);
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("frmClientListImport")).Do([&](TForm& f) {
            auto* names = FindControl<TListBox>(&f, "lbxNames");
            // Three clients exist but two are offered: client 1, the current one, is not in the
            // list.
            ASSERT_EQ(names->Count(), 2);
            names->SetSelected(0, true);
            names->SetSelected(1, true);
            ClickFormButton(f, "btBrowse");
        }).Click(QStringLiteral("btImport"));
        script.ExpectOpenFile().Answer(file);
        // One progress window for each client, but a single log window for the whole command.
        script.ExpectForm(QStringLiteral("XMLProgressForm")).Times(2);
        script.ExpectForm(QStringLiteral("TfrmImportLog")).Do([&](TForm& f) { ShownLog = FormTexts(f); }).Click("btnClose");
        Main->RunCommand(QStringLiteral("ImportConfigurationListsforaClient1Click"), nullptr);
        script.Verify();
    }
    EXPECT_EQ(CurrentClientID(), 1);
    // The log was begun anew for each client: it holds the last client's run only.
    EXPECT_EQ(ShownLog.count("Import Log for"), 1) << ShownLog.toStdString();
    // Each client is opened in turn because Lists reads the current one; both must equal what
    // client 1 held after its export.
    for (int client : {north, south}) {
        ASSERT_TRUE(SetTavClient(client, {}, {}));
        EXPECT_EQ(Lists(), before) << client;
    }
}

// Makes the import into South impossible by removing its dataset file, and checks that North still
// gets its lists and client 1 is current again.
TEST_F(ListExchange, AFailingSecondClientLeavesTheFirstImported)
{
    Seed();
    OpenMain();
    Exchange::TListOptions all;
    // All selects every list, and the export is called directly because this test is about the
    // import alone.
    all.All = true;
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("XMLProgressForm"));
        Exchange::StartListExport(file, file, all);
    }
    const QStringList before = Lists();
    const int north = AddClient(QStringLiteral("North"));
    SetTavClient(1, {}, {});
    const int south = AddClient(QStringLiteral("South"));
    SetTavClient(1, {}, {});
    // The name may come without a folder, so the database folder and its Clients subfolder are
    // tried in turn and the first hit becomes the full path. If neither has it, the name stays as
    // it was and the assertion below stops the test before anything is removed.
    QString southFile = GetClientDatabaseName(south);
    for (const QString& dir : {GetDatabasePath(), GetDatabasePath() + QStringLiteral("Clients/")})
        if (QFile::exists(dir + southFile)) {
            southFile = dir + southFile;
            break;
        }
    ASSERT_TRUE(QFile::exists(southFile)) << southFile.toStdString();
    QFile::remove(southFile);
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("frmClientListImport")).Do([&](TForm& f) {
            auto* names = FindControl<TListBox>(&f, "lbxNames");
            names->SetSelected(0, true);
            names->SetSelected(1, true);
            ClickFormButton(f, "btBrowse");
        }).Click(QStringLiteral("btImport"));
        script.ExpectOpenFile().Answer(file);
        // One progress window is expected here, against two in the test above, as just one of the
        // two clients can be imported.
        script.ExpectForm(QStringLiteral("XMLProgressForm"));
        // Any message, any number of times, is accepted, so this test does not pin the wording of
        // the failure.
        script.ExpectMessage().Always();
        script.ExpectForm(QStringLiteral("TfrmImportLog")).Click("btnClose");
        Main->RunCommand(QStringLiteral("ImportConfigurationListsforaClient1Click"), nullptr);
    }
    EXPECT_EQ(CurrentClientID(), 1);
    ASSERT_TRUE(SetTavClient(north, {}, {}));
    EXPECT_EQ(Lists(), before);
}

} // namespace
