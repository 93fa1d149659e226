// Machines and manual tasks on the lists form's live dataset over WorkList: the default bases of an
// operation, the names unique per kind, the re-pointing of a machine's records when its operation
// changes (logged, and undone with a failed save), and the delete of a machine with its records.

#include "Setup/frmManTasks.h"
#include "Setup/frmWorkingLists.h"
#include "Shared/Common/EditOrDelete.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Setup/RowsPrinter.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Exercises the add, edit and delete calls for machines and manual tasks, which share the WorkList
// table and are told apart by its Manual column. The calls work on Items, a live query whose
// current row is the one edited or deleted, so a test locates the row first. Each dialog's answers
// are queued in a TTestScript before the call that opens it, and the outcome is checked both by
// the call's return value and by SQL on the tables. The program flags and options are global:
// tests set them before opening a dialog and TearDown clears them.
class Machines : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        SetCurrentClientID(1);
        // The values are ID, description, user defined, manual and current, with -1 for true.
        // Pruning is a current manual category and Old Category one no longer current, which the
        // manual task lists treat differently when adding and editing.
        for (const char* row : {"0, 'Any Operation', 0, 0, -1", "1, 'Ploughing', 0, 0, -1", "2, 'Baling / Fodder Production', 0, 0, -1",
                                "9, 'Harvesting', 0, 0, -1", "40, 'Pruning', -1, -1, -1", "41, 'Old Category', -1, -1, 0"})
            Exec(QStringLiteral("INSERT INTO MachOps (MachOpID, Description, UserDefined, IsManual, IsCurrent) VALUES (%1)").arg(QString::fromLatin1(row)));
        Exec("INSERT INTO WorkList (ClientID, MethodId, Method, Manual, MachOpID, WorkCostType) VALUES (1, 1, 'Tractor', 0, 1, 'A')");
        // The labour basis is T and not the default A, so a later test can see that an edit keeps
        // a basis already set.
        Exec("INSERT INTO WorkList (ClientID, MethodId, Method, Manual, MachOpID, LabourCostType) VALUES (1, 2, 'Hand Weeding', -1, 40, 'T')");
        Exec("INSERT INTO WorkList (ClientID, MethodId, Method, Manual, MachOpID) VALUES (1, 3, 'Header', 0, 9)");
        // The values are job, machine or task, and operation. Machine 1 has two records, 11 and
        // 12, while 13 and 14 belong to others and show whether a change spreads too far.
        for (const char* row : {"11, 1, 1", "12, 1, 1", "13, 3, 9", "14, 2, 40"})
            Exec(QStringLiteral("INSERT INTO MachRecs (JobNo, MethodID, MachOpID) VALUES (%1)").arg(QString::fromLatin1(row)));
        // The query is live because the dialogs add, edit and delete rows through it.
        Items = OpenQuery("SELECT * FROM WorkList ORDER BY MethodId", ooLive | ooReRaise);
        // What the lists form's dataset gives a new row.
        Items->OnNewRecord = [](TDataSet* ds) {
            // The key is set as soon as the row is begun, so a new machine has its own MethodId
            // before it is posted.
            ds->FieldByName("MethodId")->SetAsInteger(GetNextPrimaryID());
            ds->FieldByName("IsCurrent")->SetAsBoolean(true);
            ds->FieldByName("MachOpID")->SetAsInteger(0);
        };
    }
    void TearDown() override
    {
        // The query is released before the base fixture tears down, so that no open dataset
        // outlasts what it reads from.
        Items.reset();
        ProgramOptions.MachMaintenaceAndScheduling = false;
        ProgramFlags.HorticultureFlag = false;
        ProgramFlags.OrvaneCompanyFlag = false;
        ProgramFlags.BrenmoorCompanyFlag = false;
        DatasetFixture::TearDown();
    }
    // Picks an entry by its displayed text and then calls the exit handler by hand, since
    // selecting in code does not move the focus. The defaults that depend on leaving the box would
    // otherwise not be filled in. A missing entry fails the test but returns from this helper
    // alone; the calling step goes on.
    static void Choose(TForm& f, const char* combo, const QString& display)
    {
        auto* cb = FindControl<TwwDBComboBox>(&f, combo);
        const int index = cb->findText(display);
        ASSERT_GE(index, 0) << display.toStdString();
        cb->UserSelect(index);
        if (cb->OnExit)
            cb->OnExit(cb);
    }
    static QStringList Codes(TForm& f, const char* combo)
    {
        auto* cb = FindControl<TwwDBComboBox>(&f, combo);
        QStringList codes;
        // An entry holds its displayed text, a tab and its code. Section 1 is what follows the
        // first tab, so text, tab, H gives H.
        for (int i = 0; i < cb->Items().Count(); ++i)
            codes << cb->Items().Strings(i).section('\t', 1);
        return codes;
    }
    std::unique_ptr<TkxQuery> Items;
};

} // namespace

TEST(MachineCostTypes, DefaultBasisOfAnOperation)
{
    struct Case {
        const char* operation;
        const char* basis;
    };
    // Case, leading blanks and words after the operation do not matter, so "  harvesting Grain"
    // gives H. The word must be complete: "Harvest" and "Bale" fall back to A, as does an empty
    // name.
    for (const Case c : {Case{"Harvesting", "H"}, Case{"  harvesting Grain", "H"}, Case{"Baling / Fodder Production", "H"},
                         Case{"BALING", "H"}, Case{"Harvest", "A"}, Case{"Bale", "A"}, Case{"Ploughing", "A"}, Case{"", "A"}})
        EXPECT_EQ(DefaultCostTypeForOperation(c.operation), QString(c.basis)) << c.operation;
}

// O is never offered for machine or fuel cost, and for labour and contract cost only with the
// horticulture option.
TEST_F(Machines, CostBasesOfferedByEachList)
{
    struct Case {
        bool horticulture;
        const char* labour;
    };
    for (const Case c : {Case{false, "A T H V M I"}, Case{true, "A T H V M I O"}}) {
        // The flag is set before the dialogs open, because their lists are checked as they stand
        // on opening.
        ProgramFlags.HorticultureFlag = c.horticulture;
        TTestScript script;
        script.ExpectForm("frmWorkingLists").Do([c](TForm& f) {
            EXPECT_EQ(Codes(f, "cbWorkCostType").join(' '), QStringLiteral("A T H V M I"));
            EXPECT_EQ(Codes(f, "cbFuelCostType").join(' '), QStringLiteral("A T H V M I"));
            EXPECT_EQ(Codes(f, "cbLabourCostType").join(' '), QString(c.labour));
            EXPECT_EQ(Codes(f, "cbContractCostType").join(' '), QString(c.labour));
        }).Click("btCancel");
        EXPECT_FALSE(AddMachine(Items.get()));
        script.ExpectForm("frmManTasks").Do([c](TForm& f) {
            // A manual task is not offered M for labour, with or without the horticulture option,
            // whereas the machine dialog offers it.
            EXPECT_EQ(Codes(f, "cbLabourCostType").join(' '), c.horticulture ? QStringLiteral("A T H V I O") : QStringLiteral("A T H V I"));
            EXPECT_FALSE(FindControl<TControl>(&f, "paWorkCost")->Visible());
        }).Click("btCancel");
        EXPECT_FALSE(AddManualTask(Items.get()));
    }
    // Two cases with two cancelled dialogs each leave the three seeded rows: cancelling an add
    // must drop the row it had begun.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM WorkList").toInt(), 3);
}

// A new machine takes the new-row defaults and the harvesting bases when the focus leaves its
// operation; a blank basis on OK takes the operation's default too.
TEST_F(Machines, AddedMachineTakesItsOperationsDefaults)
{
    TTestScript script;
    script.ExpectForm("frmWorkingLists").WithCaption("Add a Machine").Do([](TForm& f) {
        FindControl<TDBEdit>(&f, "edMethod")->SetText("Baler");
        // Leaving the box with this operation sets the four bases to H.
        Choose(f, "cbMachOp", "Baling / Fodder Production");
        FindControl<TDBEdit>(&f, "edWorkCost")->SetText("12.5");
    }).Click("btOK");
    ASSERT_TRUE(AddMachine(Items.get()));
    // Of the four costs just the work cost was typed; the other three are stored as 0 and not left
    // null.
    EXPECT_EQ(Rows("SELECT Method, Manual, MachOpID, IsCurrent, WorkCost, WorkCostType, Labour, LabourCostType, Fuel, FuelCostType, "
                   "Contract, ContractCostType FROM WorkList WHERE Method = 'Baler'"),
              QStringList{"Baler|False|2|True|12.5|H|0|H|0|H|0|H"});
    // The new row is also stamped with today's date, compared here as a day number.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM WorkList WHERE Method = 'Baler' AND TheDate = %1").arg(Date())).toInt(), 1);

    // Without leaving the operation box the row is completed on OK.
    script.ExpectForm("frmWorkingLists").Do([](TForm& f) {
        FindControl<TDBEdit>(&f, "edMethod")->SetText("Plough");
        // UserSelect is called directly and not through Choose, which would run the exit handler
        // and hide whether OK fills in the bases by itself.
        FindControl<TwwDBComboBox>(&f, "cbMachOp")->UserSelect(FindControl<TwwDBComboBox>(&f, "cbMachOp")->findText("Ploughing"));
    }).Click("btOK");
    ASSERT_TRUE(AddMachine(Items.get()));
    EXPECT_EQ(Rows("SELECT MachOpID, WorkCostType, LabourCostType, FuelCostType, ContractCostType FROM WorkList WHERE Method = 'Plough'"),
              QStringList{"1|A|A|A|A"});
}

// Machines and manual tasks keep their names apart; a machine's name differing only in case is
// taken, its own name in another case is not.
TEST_F(Machines, NamesAreUniquePerKind)
{
    struct Case {
        bool manual;
        const char* name;
        const char* refusal;
    };
    // The second and fourth names exist already, but as the other kind, so they are taken.
    // Accepted rows stay for the cases that follow: by the third there is a machine "Hand Weeding"
    // as well, yet the refusal comes from the seeded manual task.
    for (const Case c : {Case{false, "tractor", "Machine \"tractor\" already exists"}, Case{false, "Hand Weeding", nullptr},
                         Case{true, "HAND WEEDING", "Manual Task \"HAND WEEDING\" already exists"}, Case{true, "Header", nullptr}}) {
        TTestScript script;
        if (c.refusal)
            script.ExpectMessage(c.refusal).WithCaption(c.manual ? "Add a Manual Task" : "Add a Machine").Answer(mrOk);
        // OK is clicked inside the step because a refused name leaves the dialog open, and the
        // Cancel that follows then closes it.
        script.ExpectForm(c.manual ? "frmManTasks" : "frmWorkingLists").Do([c](TForm& f) {
            FindControl<TDBEdit>(&f, "edMethod")->SetText(c.name);
            ClickFormButton(f, "btOK");
        }).Click("btCancel");
        // Counted afresh for each case, since earlier cases may have added rows.
        const int before = Scalar("SELECT COUNT(*) FROM WorkList").toInt();
        EXPECT_EQ(c.manual ? AddManualTask(Items.get()) : AddMachine(Items.get()), !c.refusal) << c.name;
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM WorkList").toInt(), before + (c.refusal ? 0 : 1)) << c.name;
        if (!c.refusal) {
            // After a successful add Items stands on the new row, which is how its key is found
            // here.
            EXPECT_EQ(Rows(QStringLiteral("SELECT Manual FROM WorkList WHERE MethodId = %1").arg(Items->FieldByName("MethodId")->AsInteger())),
                      QStringList{c.manual ? "True" : "False"})
                << c.name;
        }
    }
    ASSERT_TRUE(Items->Locate("MethodId", 1));
    TTestScript script;
    // The name matches the stored one apart from case, so the check for duplicates must leave out
    // the row being edited.
    script.ExpectForm("frmWorkingLists").WithCaption("Edit a Machine").Do([](TForm& f) { FindControl<TDBEdit>(&f, "edMethod")->SetText("TRACTOR"); })
        .Click("btOK");
    EXPECT_TRUE(EditMachine(Items.get()));
    EXPECT_EQ(Scalar("SELECT Method FROM WorkList WHERE MethodId = 1").toString(), QStringLiteral("TRACTOR"));
}

// A change of operation re-points the machine's records and logs each as a key change; a save
// without one touches no record; a failed save re-points nothing.
TEST_F(Machines, OperationChangeRepointsTheMachinesRecords)
{
    // These two fields make up the key text in the log, in this order, which is why a change of
    // MachOpID counts as a key change.
    RegisterField("MachRecs", "AutoRecID", true, true);
    RegisterField("MachRecs", "MachOpID", true, false);
    SetConfigBoolean(clDataset, QStringLiteral("RecordEditsDeletes"), true);
    // The logging object is dropped after the setting is written, so that the next GetEditOrDelete
    // starts with logging on. The assertion below guards the test, as the checks for an empty log
    // would pass for the wrong reason with logging off.
    FreeEditOrDelete();
    ASSERT_TRUE(GetEditOrDelete()->Enabled());
    // The record IDs are given by the database, so they are read now to build the expected log
    // entries later.
    const QStringList before = Rows("SELECT AutoRecID FROM MachRecs WHERE MethodID = 1 ORDER BY AutoRecID");
    // Locates machine 1 and queues the dialog's answers; the caller then runs EditMachine. The
    // script is passed in because it must live until that call. A null operation leaves the
    // operation as it is, and the changed DefaultHaHr gives the save something to write in either
    // case.
    auto edit = [this](const char* operation, TTestScript& script) {
        ASSERT_TRUE(Items->Locate("MethodId", 1));
        script.ExpectForm("frmWorkingLists").Do([operation](TForm& f) {
            if (operation)
                Choose(f, "cbMachOp", operation);
            FindControl<TDBEdit>(&f, "edDefaultHaHr")->SetText("4");
        }).Click("btOK");
    };
    {
        TTestScript script;
        edit(nullptr, script);
        EXPECT_TRUE(EditMachine(Items.get()));
    }
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM EditDelete WHERE TableName = 'MachRecs'"), QStringList{"0"});
    {
        // Throwing just before the post stands in for a save that the database refuses.
        Items->BeforePost = [](TDataSet*) { throw Exception(QStringLiteral("disk full")); };
        TTestScript script;
        script.ExpectMessage("disk full").Answer(mrOk).Always();
        edit("Harvesting", script);
        EXPECT_FALSE(EditMachine(Items.get()));
        // The handler has to go, or the last edit below would fail in the same way.
        Items->BeforePost = nullptr;
    }
    // Jobs 11 and 12 still carry operation 1 and the log is empty, so the records and the log must
    // stand or fall together with the machine's own row.
    EXPECT_EQ(Rows("SELECT JobNo, MachOpID FROM MachRecs ORDER BY JobNo"), (QStringList{"11|1", "12|1", "13|9", "14|40"}));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM EditDelete WHERE TableName = 'MachRecs'"), QStringList{"0"});
    {
        TTestScript script;
        edit("Harvesting", script);
        EXPECT_TRUE(EditMachine(Items.get()));
    }
    EXPECT_EQ(Rows("SELECT MachOpID FROM WorkList WHERE MethodId = 1"), QStringList{"9"});
    // Jobs 11 and 12 move from 1 to 9. Job 13 had 9 from the start and 14 keeps 40, as they belong
    // to other rows.
    EXPECT_EQ(Rows("SELECT JobNo, MachOpID FROM MachRecs ORDER BY JobNo"), (QStringList{"11|9", "12|9", "13|9", "14|40"}));
    QStringList expected;
    for (const QString& id : before)
        expected << QStringLiteral("MachRecs|%1;1|%1;9|E").arg(id);
    // A record with ID 7 would be logged with old key "7;1", new key "7;9" and the mark E, one
    // entry for each record moved.
    EXPECT_EQ(Rows("SELECT TableName, OldKeyValues, NewKeyValues, EditOrDelete FROM EditDelete WHERE TableName = 'MachRecs' ORDER BY OldKeyValues"),
              expected);
}

// A manual task takes its defaults on leaving its name, and keeps its records' categories when its
// category changes.
TEST_F(Machines, ManualTaskDefaultsAndCategories)
{
    TTestScript script;
    script.ExpectForm("frmManTasks").WithCaption("Add a Manual Task").Do([](TForm& f) {
        auto* name = FindControl<TDBEdit>(&f, "edMethod");
        name->SetText("Thinning");
        // Setting the text does not move the focus, so the exit handler that fills in the defaults
        // is called by hand.
        name->OnExit(name);
        // Only the current categories and Any Operation are offered when adding.
        auto* categories = FindControl<TwwDBComboBox>(&f, "cbMachOp");
        // The two are Any Operation and Pruning. Any Operation is offered although its row is not
        // marked manual.
        EXPECT_EQ(categories->count(), 2);
        EXPECT_EQ(categories->findText("Old Category"), -1);
        Choose(f, "cbMachOp", "Pruning");
    }).Click("btOK");
    ASSERT_TRUE(AddManualTask(Items.get()));
    EXPECT_EQ(Rows("SELECT Manual, MachOpID, IsCurrent, Labour, LabourCostType, Contract, ContractCostType FROM WorkList WHERE Method = 'Thinning'"),
              QStringList{"True|40|True|0|A|0|A"});

    ASSERT_TRUE(Items->Locate("MethodId", 2));
    script.ExpectForm("frmManTasks").WithCaption("Edit a Manual Task").Do([](TForm& f) {
        // An edit also offers categories no longer current, so a task that still has one can show
        // it.
        EXPECT_GE(FindControl<TwwDBComboBox>(&f, "cbMachOp")->findText("Old Category"), 0);
        Choose(f, "cbMachOp", "Any Operation");
    }).Click("btOK");
    ASSERT_TRUE(EditManualTask(Items.get()));
    // The category becomes 0 while the labour basis stays T: changing the category does not bring
    // back the default A.
    EXPECT_EQ(Rows("SELECT MachOpID, LabourCostType FROM WorkList WHERE MethodId = 2"), QStringList{"0|T"});
    // Job 14 keeps category 40, unlike a machine's records, which follow a change of its
    // operation.
    EXPECT_EQ(Rows("SELECT MachOpID FROM MachRecs WHERE JobNo = 14"), QStringList{"40"});
}

TEST_F(Machines, SchedulingShowsTypeAndRegistration)
{
    Exec("INSERT INTO MachineryTypes (ClientID, MachineryTypeID, Name) VALUES (0, 50, 'Header Type')");
    // Taken while the type panel is hidden and compared in the second dialog, to show that the
    // form grows when the panel appears.
    int heightWithout = 0;
    TTestScript script;
    script.ExpectForm("frmWorkingLists").Do([&heightWithout](TForm& f) {
        EXPECT_FALSE(FindControl<TControl>(&f, "paMachType")->Visible());
        heightWithout = f.ClientHeight();
    }).Click("btCancel");
    EXPECT_FALSE(AddMachine(Items.get()));
    ProgramOptions.MachMaintenaceAndScheduling = true;
    ASSERT_TRUE(Items->Locate("MethodId", 3));
    script.ExpectForm("frmWorkingLists").Do([heightWithout](TForm& f) {
        EXPECT_TRUE(FindControl<TControl>(&f, "paMachType")->Visible());
        EXPECT_EQ(FindControl<TLabel>(&f, "lbSprayerID")->Caption(), QStringLiteral("Registration/ID No."));
        EXPECT_GT(f.ClientHeight(), heightWithout);
        // The box shows the type's name, but the row stores its ID, 50.
        Choose(f, "cbMachineryType", "Header Type");
        FindControl<TDBEdit>(&f, "edSprayerID")->SetText("REG 123");
    }).Click("btOK");
    ASSERT_TRUE(EditMachine(Items.get()));
    EXPECT_EQ(Rows("SELECT MachineryTypeID, SprayerID FROM WorkList WHERE MethodId = 3"), QStringList{"50|REG 123"});
}

TEST_F(Machines, DeletingAMachineRemovesItsRecordsAfterBothQuestions)
{
    RegisterTables({"WorkList", "MachRecs", "ManuRecs"});
    ASSERT_TRUE(Items->Locate("MethodId", 1));
    {
        TTestScript script;
        // Answering No to the first question ends the delete; no second question is scripted here
        // and both records must still be there.
        script.ExpectMessage("Delete the Machine \"Tractor\" and all its associated data?").WithCaption("Remove a Machine").Answer(mrNo);
        EXPECT_FALSE(DelMachine(Items.get()));
    }
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM MachRecs WHERE MethodID = 1").toInt(), 2);
    TTestScript script;
    // The start of the question is enough to match it. The second message, with the number of
    // records, must be answered Yes as well before anything is removed.
    script.ExpectMessage("Delete the Machine \"Tractor\"").Answer(mrYes);
    script.ExpectMessage("The number of records that will be removed").Answer(mrYes);
    EXPECT_TRUE(DelMachine(Items.get()));
    // Jobs 11 and 12 go with machine 1, while the records of the other machine and the manual task
    // stay.
    EXPECT_EQ(Rows("SELECT JobNo FROM MachRecs ORDER BY JobNo"), (QStringList{"13", "14"}));
    EXPECT_EQ(Rows("SELECT MethodId FROM WorkList ORDER BY MethodId"), (QStringList{"2", "3"}));
}

// "New" beside the operation, the category and the type adds one and the row takes the operation or
// category just added.
TEST_F(Machines, NewOperationCategoryAndTypeFromTheDialogs)
{
    // The type box and its New button sit on the panel shown with scheduling, so the option has to
    // be on before the dialog opens.
    ProgramOptions.MachMaintenaceAndScheduling = true;
    TTestScript script;
    script.ExpectForm("frmWorkingLists").Do([](TForm& f) {
        FindControl<TDBEdit>(&f, "edMethod")->SetText("Mulcher");
        ClickFormButton(f, "btnNewMachOp");
        // Checked straight after the click: the inner dialog has closed by then, and the box must
        // already show the new operation.
        EXPECT_EQ(FindControl<TwwDBComboBox>(&f, "cbMachOp")->Text(), QStringLiteral("Mulching"));
        ClickFormButton(f, "btnNewMachType");
        // The new type must be in the list, but whether it is also selected is not checked here,
        // unlike the operation above.
        EXPECT_GE(FindControl<TwwDBComboBox>(&f, "cbMachineryType")->findText("Mulcher Type"), 0);
    }).Click("btOK");
    script.ExpectForm("frmMachOpsMaint").WithCaption("Add a Machine Operation").Do([](TForm& f) {
        FindControl<TDBEdit>(&f, "edDescription")->SetText("Mulching");
    }).Click("btOK");
    script.ExpectForm("frmMachTypesMaint").Do([](TForm& f) {
        FindControl<TEdit>(&f, "edName")->SetText("Mulcher Type");
        FindControl<TComboBox>(&f, "cbBasis")->UserSelect(0);
        // An interval of 100 with a reminder of 10 meets the service rules; without valid values
        // OK would stay disabled.
        FindControl<TEdit>(&f, "edServiceInterval")->SetText("100");
        FindControl<TEdit>(&f, "edReminder")->SetText("10");
    }).Click("btOK");
    ASSERT_TRUE(AddMachine(Items.get()));
    // The join goes through the machine's own MachOpID, so it proves that the row points at the
    // new operation and not just that the operation exists.
    EXPECT_EQ(Rows("SELECT MachOps.Description, MachOps.IsManual, MachOps.IsCurrent FROM WorkList INNER JOIN MachOps ON WorkList.MachOpID = "
                   "MachOps.MachOpID WHERE Method = 'Mulcher'"),
              QStringList{"Mulching|False|True"});
    EXPECT_EQ(Rows("SELECT Name, ServiceInterval FROM MachineryTypes"), QStringList{"Mulcher Type|100"});

    script.ExpectForm("frmManTasks").Do([](TForm& f) {
        FindControl<TDBEdit>(&f, "edMethod")->SetText("Tying");
        // The button has the same name as on the machine dialog, but here it adds a category,
        // stored with IsManual true.
        ClickFormButton(f, "btnNewMachOp");
    }).Click("btOK");
    script.ExpectForm("frmMachOpsMaint").WithCaption("Add a Manual Task Category").Do([](TForm& f) {
        FindControl<TDBEdit>(&f, "edDescription")->SetText("Trellis Work");
    }).Click("btOK");
    ASSERT_TRUE(AddManualTask(Items.get()));
    EXPECT_EQ(Rows("SELECT MachOps.Description, MachOps.IsManual FROM WorkList INNER JOIN MachOps ON WorkList.MachOpID = MachOps.MachOpID "
                   "WHERE Method = 'Tying'"),
              QStringList{"Trellis Work|True"});
}

// The firm modes show their own panels on the machine dialog only; in the Orvane firm mode "New"
// beside the operation opens the operations list.
TEST_F(Machines, FirmPanels)
{
    struct Case {
        bool orvane, brenmoor;
    };
    // No mode, then each mode alone; the two together are not covered.
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
        ProgramFlags.OrvaneCompanyFlag = c.orvane;
        ProgramFlags.BrenmoorCompanyFlag = c.brenmoor;
        TTestScript script;
        script.ExpectForm("frmWorkingLists").Do([c](TForm& f) {
            EXPECT_EQ(FindControl<TControl>(&f, "paOrvane")->Visible(), c.orvane);
            EXPECT_EQ(FindControl<TControl>(&f, "paDelivery")->Visible(), c.brenmoor);
            if (c.brenmoor) {
                // The label must end in a closing bracket in this mode; what stands inside the
                // brackets is not checked.
                EXPECT_TRUE(FindControl<TLabel>(&f, "lbTareWeight")->Caption().endsWith(QStringLiteral(")")));
            }
            auto* newOp = FindControl<TButton>(&f, "btnNewMachOp");
            EXPECT_EQ(newOp->Caption(), c.orvane ? QStringLiteral("Maintain...") : QStringLiteral("New"));
            if (c.orvane)
                ClickFormButton(f, "btnNewMachOp");
        }).Click("btCancel");
        // Queued just for the mode in which the button opens the list; in the other cases it is
        // not clicked.
        if (c.orvane)
            script.ExpectForm("frmMachOps").WithCaption("Machinery Operations").Click("btnClose");
        EXPECT_FALSE(AddMachine(Items.get()));
        // The flags are still set as for the machine dialog, so the hidden panels here show that
        // manual tasks ignore them.
        script.ExpectForm("frmManTasks").Do([](TForm& f) {
            EXPECT_FALSE(FindControl<TControl>(&f, "paOrvane")->Visible());
            EXPECT_FALSE(FindControl<TControl>(&f, "paDelivery")->Visible());
        }).Click("btCancel");
        EXPECT_FALSE(AddManualTask(Items.get()));
    }
}
