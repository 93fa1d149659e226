// The Data Integrity Checks page of Dataset Maintenance on damaged datasets: what each check finds,
// the fixes of duplicated configuration IDs and of client ID 2 (one transaction: a failure part way
// changes nothing), and the rebuild of the fixed clients' totals offered at closing.

#include "Exchange/Backup/DataMaintenance.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Exchange/Backup/DataMaintenanceTestSupport.h"
#include "tests/Support/ServerTestSupport.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Shared setup for the tests below. Its helpers write rows with plain SQL, so a test can store
// combinations that an intact table would refuse, and read them back as text with the columns
// joined by '|', such as "3|8|Twin A".
class DataIntegrityChecks : public MaintenanceFixture {
protected:
    // Farms whose key was lost, registered as a configuration table whose ID PdkStats refers to.
    void DamageFarms()
    {
        // With its key in place the table would refuse a second row with the same client and farm
        // ID, which the tests need for farm 8 of client 3.
        LoseKey(QStringLiteral("Farms"));
        // The columns that refer to a farm are the paddocks' alone here.
        Exec(QStringLiteral("DELETE FROM FieldList WHERE ForeignKeyTable = 'Farms'"), TavQueriesDBName);
        RegisterTable(QStringLiteral("Farms"), true);
        RegisterTable(QStringLiteral("PdkStats"), false);
        RegisterIDField(QStringLiteral("Farms"), QStringLiteral("FarmID"));
        // This link from PdkStats.FarmID to Farms.FarmID is what lets the fix carry a new farm ID
        // over to the paddocks. Without it paddock 12 would keep the old ID 7 after its farm was
        // renumbered.
        RegisterIDField(QStringLiteral("PdkStats"), QStringLiteral("FarmID"), QStringLiteral("Farms"), QStringLiteral("FarmID"));
    }
    // The name goes into the SQL text unescaped, so it must not contain an apostrophe.
    void AddFarm(int client, int farmID, const QString& name)
    {
        Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (%1, %2, '%3')").arg(client).arg(farmID).arg(name));
    }
    // The paddock's name is built from its ID, as %2 stands twice in the text: ID 11 gives 'P11'.
    void AddPaddock(int client, int pdkID, int farmID)
    {
        Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk) VALUES (%1, %2, %3, 'P%2')").arg(client).arg(pdkID).arg(farmID));
    }
    // Sorted by name, because a fix changes the IDs: a farm keeps its place in the list whether or
    // not it was renumbered. Rows with an ID of zero or below are left out.
    QStringList FarmRows() { return Rows(QStringLiteral("SELECT ClientID, FarmID, Farm FROM Farms WHERE FarmID > 0 ORDER BY Farm")); }
    QStringList PaddockRows() { return Rows(QStringLiteral("SELECT PdkID, FarmID FROM PdkStats ORDER BY PdkID")); }
};

// Brings the Data Integrity page to the front and returns the form as its real type. The cast is
// to a reference, so a different form throws std::bad_cast instead of giving a null pointer. The
// reference is good only while the dialog exists, that is, inside the script's callback.
TDataMaintenance& Maintenance(TForm& form)
{
    auto& f = dynamic_cast<TDataMaintenance&>(form);
    EXPECT_TRUE(f.pcDM->UserChangePage(f.tsDataIntegrity));
    return f;
}

// The finding lines of a check, as the results list shows them once the check is selected.
QStringList ShownResults(TDataMaintenance& f, int checkID)
{
    // The check is looked up by its ID, because IDs differ from list positions: the check with ID
    // 7 stands first. CheckList and the list box share one order, so the same index serves both.
    // An unknown ID leaves the selection alone, and the lines of the previously selected check
    // would be returned.
    for (int i = 0; i < int(f.CheckList.size()); ++i)
        if (f.CheckList[size_t(i)]->ID == checkID) {
            f.clbDataIntegrityCheckList->SetItemIndex(i);
            // Selecting by index is followed by an explicit click, so that the form's click
            // handling fills the results list. The check stays selected afterwards, which the
            // tests of pnlNoResults depend on.
            f.clbDataIntegrityCheckList->Click();
        }
    QStringList lines;
    for (int i = 0; i < f.clbDataIntegrityCheckListResults->Items().Count(); ++i)
        lines << f.clbDataIntegrityCheckListResults->Items().Strings(i);
    return lines;
}

// Toggles the first item whose text contains the given part, so that item must be ticked
// beforehand; an unticked one would become ticked. When nothing matches, the test is marked as
// failed but carries on.
void Untick(TCheckListBox* list, const QString& textPart)
{
    for (int i = 0; i < list->Items().Count(); ++i)
        if (list->Items().Strings(i).contains(textPart)) {
            list->ToggleCheck(i);
            return;
        }
    ADD_FAILURE() << "no item " << textPart.toStdString();
}

} // namespace

TEST_F(DataIntegrityChecks, EachCheckFindsItsDamageAndOnlyTheTickedChecksRun)
{
    // Losing the key lets the loop below store plan 5 twice for the same client.
    LoseKey(QStringLiteral("PABR"));
    Exec(QStringLiteral("INSERT INTO ClientBudget (ID, ParentMDB, ChildMDB, ChildType, ChildName) VALUES "
                        "(2, 'TAV.MDB', 'Budget1.mdb', 'BUDGET', 'demonstration DATA')"),
         TavCBDBName);
    // Two identical rows that must not be reported. They show that the plan check does not object
    // to just any repeated PABRID; the value it reports further down is -1.
    for (int i = 0; i < 2; ++i)
        Exec(QStringLiteral("INSERT INTO PABR (ClientID, PABRID, PABRName, PABRType) VALUES (1, 5, 'Budget five', 3)"));

    TTestScript script;
    // The script is written in full before the dialog opens. The callback runs inside
    // ShowDatasetMaintenance at the end of the test, and the messages expected after it answer the
    // boxes that the callback's own button clicks raise, in that order.
    script.ExpectForm(QStringLiteral("DataMaintenance")).Do([&](TForm& form) {
        TDataMaintenance& f = Maintenance(form);
        EXPECT_FALSE(f.btnDataIntegrityFix->Enabled()) << "nothing to fix before a run";
        EXPECT_EQ(f.clbDataIntegrityCheckList->Items().Strings(0), QStringLiteral("Invalid ClientID value of 2 from installation"));
        EXPECT_EQ(f.lblSeverity->Caption(), QStringLiteral(" 1 "));
        // Checks 4 and 6 cannot be ticked.
        f.clbDataIntegrityCheckList->ToggleCheck(5);
        f.clbDataIntegrityCheckList->ToggleCheck(6);
        EXPECT_FALSE(f.clbDataIntegrityCheckList->Checked(5) || f.clbDataIntegrityCheckList->Checked(6));

        // The demonstration data's own name, one Formulae row, plan ID 5 twice: nothing to find.
        ClickFormButton(f, QStringLiteral("btnDataIntegrityRunCheckList"));
        EXPECT_FALSE(f.btnDataIntegrityFix->Enabled());
        EXPECT_TRUE(f.pnlNoResults->isVisibleTo(&f));

        // Renamed client 2, three Formulae rows, plan link -1 twice.
        Exec(QStringLiteral("UPDATE ClientBudget SET ChildName = 'Smith Farms' WHERE ID = 2"), TavCBDBName);
        Exec(QStringLiteral("INSERT INTO Formulae (ClientID, PrimaryID) VALUES (1, 10)"));
        // Together with the row that the dataset already holds, the two inserts make the count of
        // 3 expected below.
        Exec(QStringLiteral("INSERT INTO Formulae (ClientID, PrimaryID) VALUES (1, 20)"));
        // One insert is enough for the expected count of 2, since the dataset already has a row
        // with PABRID -1.
        Exec(QStringLiteral("INSERT INTO PABR (ClientID, PABRID, PABRName, PABRType) VALUES (1, -1, 'Plan', 2)"));
        ClickFormButton(f, QStringLiteral("btnDataIntegrityRunCheckList"));
        EXPECT_TRUE(f.btnDataIntegrityFix->Enabled());
        EXPECT_EQ(ShownResults(f, 7), QStringList({"Table : \"ClientBudget\"  FieldName : \"ChildName\"  ClientID : 2  Field Value : "
                                                  "Smith Farms  (Count : 1)"}));
        // The finding concerns the table as a whole, so no client or value belongs to it and both
        // are shown as -999.
        EXPECT_EQ(ShownResults(f, 2),
                  QStringList({"Table : \"Formulae\"  FieldName : \"N/A\"  ClientID : -999  Field Value : -999  (Count : 3)"}));
        EXPECT_EQ(ShownResults(f, 3),
                  QStringList({"Table : \"PABR\"  FieldName : \"PABRID\"  ClientID : -999  Field Value : -1  (Count : 2)"}));
        // Selecting a check without findings also switches the page to its "no results" panel,
        // which the next line looks at. The order of these two lines matters.
        EXPECT_TRUE(ShownResults(f, 5).isEmpty());
        EXPECT_TRUE(f.pnlNoResults->isVisibleTo(&f));

        // Only the ticked checks run.
        f.clbDataIntegrityCheckList->ToggleCheck(0);
        f.clbDataIntegrityCheckList->ToggleCheck(1);
        ClickFormButton(f, QStringLiteral("btnDataIntegrityRunCheckList"));
        EXPECT_TRUE(ShownResults(f, 7).size() == 1) << "an unticked check keeps what it found";
    }).Click(QStringLiteral("btnClose"));
    script.ExpectMessage(QStringLiteral("5 Data Integrity Checks performed.\n\n0 Results were found.")).WithCaption(QStringLiteral("Data Integrity Checks")).Answer(mrOk);
    script.ExpectMessage(QStringLiteral("5 Data Integrity Checks performed.\n\n3 Results were found.")).Answer(mrOk);
    // Two checks were unticked, so 5 become 3, yet the result count stays at 3: the finding kept
    // by the unticked check 7 is still counted beside those of checks 2 and 3.
    script.ExpectMessage(QStringLiteral("3 Data Integrity Checks performed.\n\n3 Results were found.")).Answer(mrOk);
    ShowDatasetMaintenance(0);
}

TEST_F(DataIntegrityChecks, ConfigurationIDFixRenumbersTheHigherClientsRowsAndLeavesTheRest)
{
    DamageFarms();
    AddFarm(1, 7, QStringLiteral("Home"));
    AddFarm(3, 7, QStringLiteral("Away"));
    AddFarm(3, 8, QStringLiteral("Twin A"));  // held twice by one client: a fix would not separate them
    AddFarm(3, 8, QStringLiteral("Twin B"));
    AddFarm(1, 9, QStringLiteral("North"));
    AddFarm(4, 9, QStringLiteral("South"));
    AddPaddock(1, 11, 7);
    AddPaddock(3, 12, 7);
    AddPaddock(4, 13, 9);
    AddPaddock(1, 14, 9);
    // Taken before the dialog opens, as a lower bound: an ID handed out by the fix has to be
    // greater than this one.
    const int counter = GetNextPrimaryID();

    TTestScript script;
    script.ExpectForm(QStringLiteral("DataMaintenance")).Do([&](TForm& form) {
        TDataMaintenance& f = Maintenance(form);
        ClickFormButton(f, QStringLiteral("btnDataIntegrityRunCheckList"));
        const QStringList found = ShownResults(f, 1);
        // A failed ASSERT leaves only this callback, not the test, and protects the indexing of
        // found[0] to found[2]. The script still goes on to click Close.
        ASSERT_EQ(found.size(), 3) << found.join('\n').toStdString();
        // For an ID shared by two clients the finding names the higher one, here client 3 and not
        // client 1. The count covers the rows of both.
        EXPECT_EQ(found[0], QStringLiteral("Table : \"Farms\"  FieldName : \"FarmID\"  ClientID : 3  Field Value : 7  (Count : 2)"));
        EXPECT_EQ(found[1], QStringLiteral("Table : \"Farms\"  FieldName : \"FarmID\"  ClientID : 3  Field Value : 8  (Count : 2)") + ManualFixNote);
        EXPECT_EQ(found[2], QStringLiteral("Table : \"Farms\"  FieldName : \"FarmID\"  ClientID : 4  Field Value : 9  (Count : 2)"));
        TCheckListBox* results = f.clbDataIntegrityCheckListResults;
        EXPECT_TRUE(results->Checked(0) && results->ItemEnabled(0));
        EXPECT_FALSE(results->Checked(1) || results->ItemEnabled(1)) << "the manual fix is neither ticked nor tickable";
        ClickFormButton(f, QStringLiteral("btnDataIntegritySelectNone"));
        ClickFormButton(f, QStringLiteral("btnDataIntegritySelectAllResults"));
        EXPECT_FALSE(results->Checked(1)) << "Select All leaves the manual fix";
        // Select All has just ticked this finding, so the toggle clears it. Farm 7 of client 3 is
        // then the only one left to fix, and client 3 the only entry in FixClients.
        Untick(results, QStringLiteral("Field Value : 9"));
        ClickFormButton(f, QStringLiteral("btnDataIntegrityFix"));
        EXPECT_EQ(f.FixClients, QStringList({"3"}));
    }).Click(QStringLiteral("btnClose"));
    script.ExpectMessage(QStringLiteral("Results were found.")).Answer(mrOk);
    script.ExpectMessage(QStringLiteral("for ALL selected Data Integrity Checks now?")).WithCaption(QStringLiteral("Data Integrity Checks")).Answer(mrYes);
    script.ExpectMessage(QStringLiteral("Process Complete\n\nNot all issues may be resolved")).Answer(mrNo);
    // Declining here means that no totals form opens, and so the script expects none.
    script.ExpectMessage(QStringLiteral("require executing the\"Rebuild Paddock and Crop Financials\" procedure")).Answer(mrNo);
    ShowDatasetMaintenance(0);

    const QStringList farms = FarmRows();
    ASSERT_EQ(farms.size(), 6);
    // Found by name, as the new ID is not known in advance.
    const int renumbered = GetIntegerFromSQL(QStringLiteral("SELECT FarmID FROM Farms WHERE Farm = 'Away'"));
    EXPECT_GT(renumbered, counter) << "a new record ID";
    EXPECT_EQ(farms, QStringList({QStringLiteral("3|%1|Away").arg(renumbered), "1|7|Home", "1|9|North", "4|9|South", "3|8|Twin A", "3|8|Twin B"}));
    // Paddocks 11 and 12 both pointed at farm 7, but only 12 belongs to client 3 and follows the
    // new ID. Paddock 13 keeps 9 because its finding was unticked.
    EXPECT_EQ(PaddockRows(), QStringList({"11|7", QStringLiteral("12|%1").arg(renumbered), "13|9", "14|9"}));
}

TEST_F(DataIntegrityChecks, AFixThatFailsPartWayChangesNothing)
{
    DamageFarms();
    AddFarm(1, 7, QStringLiteral("Home"));
    AddFarm(3, 7, QStringLiteral("Away"));
    AddFarm(1, 9, QStringLiteral("North"));
    AddFarm(4, 9, QStringLiteral("South"));
    AddPaddock(3, 12, 7);
    // This row is needed for the failure: without a paddock referring to farm 9 the fix would have
    // nothing to update there, and the refusal below would not be met.
    AddPaddock(4, 13, 9);
    // The second finding's referring rows refuse to change.
    RefuseWhen(QStringLiteral("UPDATE"), QStringLiteral("PdkStats"), QStringLiteral("FarmID"), 9);
    const QStringList farmsBefore = FarmRows();
    const QStringList paddocksBefore = PaddockRows();
    // Read directly from the table, so that the stored value can be compared before and after. The
    // first finding needs a new record ID, and that step has to be undone as well.
    const QVariant counter = Scalar(QStringLiteral("SELECT PrimaryID FROM Formulae"));

    TTestScript script;
    script.ExpectForm(QStringLiteral("DataMaintenance")).Do([&](TForm& form) {
        TDataMaintenance& f = Maintenance(form);
        ClickFormButton(f, QStringLiteral("btnDataIntegrityRunCheckList"));
        ASSERT_EQ(ShownResults(f, 1).size(), 2);
        ClickFormButton(f, QStringLiteral("btnDataIntegrityFix"));
        EXPECT_TRUE(f.FixClients.isEmpty()) << "nothing was fixed, so nothing is to be rebuilt";
        EXPECT_TRUE(f.btnDataIntegrityRunCheckList->Enabled());
    }).Click(QStringLiteral("btnClose"));
    script.ExpectMessage(QStringLiteral("Results were found.")).Answer(mrOk);
    script.ExpectMessage(QStringLiteral("for ALL selected Data Integrity Checks now?")).Answer(mrYes);
    script.ExpectMessage(QStringLiteral("Function : TDataMaintenance.btnDataIntegrityFixClick()")).Handle([](TModalRequest& r) {
        // Makes sure that the reported error is the refused update and not some other failure that
        // would also leave the data unchanged.
        EXPECT_TRUE(r.Text.contains(QStringLiteral("injected failure"))) << r.Text.toStdString();
        return mrIgnore;
    });
    ShowDatasetMaintenance(0);

    EXPECT_EQ(FarmRows(), farmsBefore);
    EXPECT_EQ(PaddockRows(), paddocksBefore);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT PrimaryID FROM Formulae")), counter) << "the record-ID counter too";
}

TEST_F(DataIntegrityChecks, Client2AloneInTheRegistryBecomesClient1AndTheOtherFixWaitsForTheNextPass)
{
    DamageFarms();
    // The installation registered its only dataset as client 2. It becomes client 1, in the server
    // editions business unit 1000 (whose registry is the dataset's own).
    const QString registry = ClientBudgetDatabaseName();
    const QString renumbered = OnServer() ? QStringLiteral("1000") : QStringLiteral("1");
    Exec(QStringLiteral("DELETE FROM ClientBudget"), registry);
    Exec(QStringLiteral("INSERT INTO ClientBudget (ID, ParentMDB, ChildMDB, ChildType, ChildName) VALUES (2, 'TAV.MDB', 'TAV.mdb', 'CLIENT', "
                        "'Smith Farms')"),
         registry);
    Exec(QStringLiteral("INSERT INTO Config (ClientID, UserName, Domain, Value1) VALUES (2, '', 'SmithSetting', 'x')"), registry);
    // The program is running as the very client about to be renumbered, so the fix must also move
    // the current client to the new number.
    SetCurrentClientID(2);
    AddFarm(2, 21, QStringLiteral("Smiths"));
    AddPaddock(2, 31, 21);
    AddFarm(1, 7, QStringLiteral("Home"));  // an ID held by two clients, ticked too
    AddFarm(3, 7, QStringLiteral("Away"));

    TTestScript script;
    script.ExpectForm(QStringLiteral("DataMaintenance")).Do([&](TForm& form) {
        TDataMaintenance& f = Maintenance(form);
        ClickFormButton(f, QStringLiteral("btnDataIntegrityRunCheckList"));
        ASSERT_EQ(ShownResults(f, 7).size(), 1);
        ASSERT_EQ(ShownResults(f, 1).size(), 1);
        ClickFormButton(f, QStringLiteral("btnDataIntegrityFix"));
        EXPECT_EQ(CurrentClientID(), renumbered.toInt()) << "the program switched to the renumbered client last";
        // The list holds the new number, not 2, since the rebuild at closing has to find the
        // client under the ID it has by then.
        EXPECT_EQ(f.FixClients, QStringList({renumbered}));
        EXPECT_TRUE(ShownResults(f, 7).isEmpty()) << "the checks ran again";
        EXPECT_EQ(ShownResults(f, 1).size(), 1) << "the other fix waits for the next pass";
    }).Click(QStringLiteral("btnClose"));
    script.ExpectMessage(QStringLiteral("Results were found.")).Answer(mrOk);
    script.ExpectMessage(QStringLiteral("for ALL selected Data Integrity Checks now?")).Answer(mrYes);
    script.ExpectMessage(QStringLiteral("Do you wish to run Data Integrity Checks again now?")).Answer(mrYes);
    // The second run, started by the Yes above, still finds farm 7 held by clients 1 and 3.
    script.ExpectMessage(QStringLiteral("Results were found.")).Answer(mrOk);
    script.ExpectMessage(QStringLiteral("\"Rebuild Paddock and Crop Financials\" facility now?")).Answer(mrYes);
    QStringList rebuilt;
    script.ExpectForm(QStringLiteral("CalcTotalsForm")).Do([&](TForm&) { rebuilt << QString::number(CurrentClientID()); });
    ShowDatasetMaintenance(0);

    EXPECT_EQ(rebuilt, QStringList({renumbered})) << "the current client's totals are rebuilt in place";
    EXPECT_EQ(Rows(QStringLiteral("SELECT ClientID, FarmID FROM Farms WHERE Farm = 'Smiths'")), QStringList({renumbered + "|21"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT ClientID FROM PdkStats WHERE PdkID = 31")), QStringList({renumbered}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT ID, ChildName FROM ClientBudget"), registry), QStringList({renumbered + "|Smith Farms"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT ClientID FROM Config WHERE Domain = 'SmithSetting'"), registry), QStringList({renumbered}));
    // The ticked but postponed fix has left both holders of farm 7 as they were.
    EXPECT_EQ(Rows(QStringLiteral("SELECT ClientID, FarmID FROM Farms WHERE Farm IN ('Home', 'Away') ORDER BY ClientID")),
              QStringList({"1|7", "3|7"}));
}

TEST_F(DataIntegrityChecks, ClosingRebuildsEachFixedClientAndSwitchesBackAlsoWhenOneFails)
{
    DamageFarms();
    // A business unit of the server editions has no file to miss: both are rebuilt, and the question
    // says that every affected unit is.
    QDir(folder.Path()).mkpath(QStringLiteral("Clients"));
    // The folder is created first because QFile::copy does not make directories. Client 4 gets no
    // such file, which makes its switch fail where clients are separate files.
    ASSERT_TRUE(QFile::copy(TavFile, folder.File(QStringLiteral("Clients/CLIENT3.MDB"))));
    for (const char* row : {"(3, 'TAV.MDB', 'CLIENT3.MDB', 'CLIENT', 'Three')", "(4, 'TAV.MDB', 'CLIENT4.MDB', 'CLIENT', 'Four')"})
        Exec(QStringLiteral("INSERT INTO ClientBudget (ID, ParentMDB, ChildMDB, ChildType, ChildName) VALUES %1").arg(QString::fromLatin1(row)),
             ClientBudgetDatabaseName());
    AddFarm(1, 7, QStringLiteral("Home"));
    AddFarm(3, 7, QStringLiteral("Away"));
    AddFarm(1, 9, QStringLiteral("North"));
    AddFarm(4, 9, QStringLiteral("South"));

    TTestScript script;
    script.ExpectForm(QStringLiteral("DataMaintenance")).Do([&](TForm& form) {
        TDataMaintenance& f = Maintenance(form);
        ClickFormButton(f, QStringLiteral("btnDataIntegrityRunCheckList"));
        ClickFormButton(f, QStringLiteral("btnDataIntegrityFix"));
        EXPECT_EQ(f.FixClients, QStringList({"3", "4"}));
    }).Click(QStringLiteral("btnClose"));
    script.ExpectMessage(QStringLiteral("Results were found.")).Answer(mrOk);
    script.ExpectMessage(QStringLiteral("for ALL selected Data Integrity Checks now?")).Answer(mrYes);
    script.ExpectMessage(QStringLiteral("Do you wish to run Data Integrity Checks again now?")).Answer(mrNo);
    script.ExpectMessage(OnServer() ? QStringLiteral("facility now?\n\nALL affected Business Units will be updated.")
                                    : QStringLiteral("\"Rebuild Paddock and Crop Financials\" facility now?"))
        .Answer(mrYes);
    QStringList rebuilt;
    // The form opens twice in the server editions and once otherwise, so the expectation is
    // repeatable. Each opening records which client was current at that moment.
    script.ExpectForm(QStringLiteral("CalcTotalsForm")).Always().Do([&](TForm&) { rebuilt << QString::number(CurrentClientID()); });
    // Client 4's file is missing: its switch is refused and reported, and it is not rebuilt.
    if (!OnServer())
        script.ExpectMessage(QStringLiteral("Function : MultiClient.SetTavClient()")).Answer(mrIgnore);
    ShowDatasetMaintenance(0);

    EXPECT_EQ(rebuilt, OnServer() ? QStringList({"3", "4"}) : QStringList({"3"}));
    EXPECT_EQ(CurrentClientID(), 1) << "back on the client that was current";
    // The client number and the open dataset are checked separately: the number could be back at 1
    // while the TAV alias still pointed at client 3's file.
    EXPECT_EQ(GetAliasPath(TTavAlias::TAV), OnServer() ? Server->Descriptor() : TavFile);
}
