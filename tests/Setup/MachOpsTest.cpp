// Machinery operations and manual task categories: the two lists over MachOps with row 0 first, the
// dialog's name rules over both kinds, and the delete that frees the machines and removes the
// operation's records, or changes nothing.

#include "Setup/frmMachOps.h"
#include "Setup/frmMachOpsMaint.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Setup/RowsPrinter.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Drives the machinery operations list, its edit dialog and the delete over one table that holds
// both machine operations and manual task categories. A test scripts the expected forms and
// messages, then calls the function that opens them, and checks the grid, the enabled controls or
// the tables. Editing and deleting work on the current row of a live query, so a Locate comes
// first. The current client, the administrator right and the program flags are global state, which
// setup and the tests set and put back.
class MachOps : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        SetCurrentClientID(1);
        SetUserIsAdmin(true);
        // The values are id, name, user-defined, manual, current and the built-in operation the
        // row counts as. Row 5 is built in, 20 and 22 are user-defined machine operations, 22 is
        // no longer current, and 21 is a manual category. Row 0 is left out so that a test can see
        // it being created.
        for (const char* row : {"5, 'Spreading', 0, 0, -1, NULL", "20, 'Mulching', -1, 0, -1, 4", "21, 'Hand Weeding', -1, -1, -1, NULL",
                                "22, 'Old Rolling', -1, 0, 0, 12"})
            Exec(QStringLiteral("INSERT INTO MachOps (MachOpID, Description, UserDefined, IsManual, IsCurrent, InternalMachOpID) VALUES (%1)")
                     .arg(QString::fromLatin1(row)));
    }
    void TearDown() override
    {
        // The right is global, so it is withdrawn here and does not leak into tests that follow.
        SetUserIsAdmin(false);
        DatasetFixture::TearDown();
    }
    // The rows of the list's grid as "operation|TAV operation".
    static QStringList GridRows(TForm& f, bool manual)
    {
        // Reads the text the grid displays and not the stored fields, because the two differ for
        // built-in rows. The manual list is read by its description alone.
        auto* grid = FindControl<TDBGrid>(&f, "grdOps");
        QStringList rows;
        for (int r = 0; r < grid->DataSet()->RecordCount(); ++r)
            rows << (manual ? grid->CellText(r, "Description") : grid->CellText(r, "Description") + '|' + grid->CellText(r, "TAVOperation"));
        return rows;
    }
    // Adds an operation or category named so through the list's Add button.
    void AddThroughList(bool manual, const QString& name, TTestScript& script)
    {
        // The Add click opens the second form while this step is still running, so the dialog's
        // script is played inside the click. The check after it therefore sees the list as it
        // stands once the dialog has closed.
        script.ExpectForm("frmMachOps").Do([name](TForm& f) {
            ClickFormButton(f, "btnAdd");
            // The list stands on the row just added.
            EXPECT_EQ(FindControl<TDBGrid>(&f, "grdOps")->DataSet()->FieldByName("Description")->AsString().compare(name, Qt::CaseInsensitive), 0);
        }).Click("btnClose");
        script.ExpectForm("frmMachOpsMaint").Do([name](TForm& f) {
            auto* ed = FindControl<TDBEdit>(&f, "edDescription");
            // The text is selected first so that the typed name replaces whatever the field holds.
            // The name goes in key by key, as a user would enter it, and "pruning" is later found
            // stored as "Pruning".
            ed->selectAll();
            SimulateTyping(ed, name);
        }).Click("btOK");
        manual ? ShowManualTaskCategories() : ShowMachineryOperations();
    }
};

} // namespace

TEST_F(MachOps, RowZeroIsCreatedAndHeadsBothLists)
{
    // Makes sure row 0 does not exist yet, so the checks below show that opening the list creates
    // it.
    ASSERT_EQ(Scalar("SELECT COUNT(*) FROM MachOps WHERE MachOpID = 0").toInt(), 0);
    TTestScript script;
    // The last row is operation 5, stored as "Spreading", which is why it follows "Old Rolling".
    // Rows 20 and 22 show the built-in operations 4 and 12 they count as. "Old Rolling" is listed
    // although it is not current, and the manual category is missing.
    script.ExpectForm("frmMachOps").WithCaption("Machinery Operations").Do([](TForm& f) {
        // Built-in rows show their own wording, user-defined rows the operation they count as; the
        // order is that of the stored names.
        EXPECT_EQ(GridRows(f, false), (QStringList{"Any Operation|", "Mulching|Cultivating", "Old Rolling|Rolling", "Fertiliser Application|"}));
    }).Click("btnClose");
    ShowMachineryOperations();
    // The row is really stored in the table and not just displayed by the list.
    EXPECT_EQ(Rows("SELECT MachOpID, Description FROM MachOps WHERE MachOpID = 0"), QStringList{"0|Any Operation"});
    script.ExpectForm("frmMachOps").WithCaption("Manual Task Categories").Do([](TForm& f) {
        EXPECT_EQ(GridRows(f, true), (QStringList{"Any Operation", "Hand Weeding"}));
    }).Click("btnClose");
    ShowManualTaskCategories();
}

TEST_F(MachOps, AddedRowsAreUserDefinedOfTheListsKind)
{
    TTestScript script;
    AddThroughList(true, "pruning", script);
    EXPECT_EQ(Rows("SELECT Description, UserDefined, IsManual, IsCurrent FROM MachOps WHERE Description = 'Pruning'"),
              QStringList{"Pruning|True|True|True"});
    // A machine operation added without choosing a built-in counterpart gets 0 there, not null.
    AddThroughList(false, "Mowing", script);
    EXPECT_EQ(Rows("SELECT Description, UserDefined, IsManual, IsCurrent, InternalMachOpID FROM MachOps WHERE Description = 'Mowing'"),
              QStringList{"Mowing|True|False|True|0"});
    // 22 is the highest seeded id, so the new row must get a number above it.
    EXPECT_GT(Scalar("SELECT MachOpID FROM MachOps WHERE Description = 'Mowing'").toInt(), 22);
}

// Names are unique over the whole table, whatever the kind.
TEST_F(MachOps, NamesAreUniqueOverBothKinds)
{
    struct Case {
        bool manual;
        const char* name;
    };
    // The first two cases take a name from the other kind in a different case, and the third
    // repeats a name of the same kind exactly.
    for (const Case c : {Case{false, "hand weeding"}, Case{true, "MULCHING"}, Case{true, "Hand Weeding"}}) {
        TTestScript script;
        // The message quotes the name as entered, not as stored, and speaks of a machine operation
        // even when a manual category is being added.
        script.ExpectMessage(QStringLiteral("Machine Operation \"%1\" already exists").arg(c.name)).WithCaption("Machine Operation").Answer(mrOk);
        script.ExpectForm("frmMachOps").Do([](TForm& f) { ClickFormButton(f, "btnAdd"); }).Click("btnClose");
        script.ExpectForm("frmMachOpsMaint").Do([c](TForm& f) {
            FindControl<TDBEdit>(&f, "edDescription")->SetText(QString::fromLatin1(c.name));
            // The refused OK leaves the dialog open, which is why the script still has to cancel
            // it.
            ClickFormButton(f, "btOK");
        }).Click("btCancel");
        c.manual ? ShowManualTaskCategories() : ShowMachineryOperations();
        // Four seeded rows plus row 0, which opening the list has created, make 5. The refused
        // name adds nothing.
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM MachOps").toInt(), 5) << c.name;
    }
}

// Row 0 keeps its name and current box and cannot be deleted; a built-in operation changes only its
// current box; renaming a user's operation to another's name puts the old name back.
TEST_F(MachOps, WhatEachRowMayChange)
{
    TTestScript script;
    script.ExpectForm("frmMachOps").Do([](TForm& f) {
        auto* grid = FindControl<TDBGrid>(&f, "grdOps");
        TDataSet* list = grid->DataSet();
        // The Delete button follows the list's current row, so each check moves there first. A
        // failing ASSERT inside the lambda leaves just the lambda, not the whole test.
        ASSERT_TRUE(list->Locate("MachOpID", 0));
        EXPECT_FALSE(FindControl<TButton>(&f, "btnDelete")->Enabled());
        ASSERT_TRUE(list->Locate("MachOpID", 5));
        EXPECT_FALSE(FindControl<TButton>(&f, "btnDelete")->Enabled());
        ASSERT_TRUE(list->Locate("MachOpID", 20));
        EXPECT_TRUE(FindControl<TButton>(&f, "btnDelete")->Enabled());
    }).Click("btnClose");
    ShowMachineryOperations();

    // Opened after the list has been shown, because row 0 does not exist before that and the
    // Locate calls below need it.
    auto ops = OpenQuery("Select * FROM MachOps", ooLive | ooReRaise);
    struct Case {
        int id;
        bool nameEnabled, currentEnabled, internalShown;
    };
    // Row 0 has everything locked, built-in row 5 offers just the current box, and user-defined
    // row 20 offers both as well as the panel for its built-in counterpart.
    for (const Case c : {Case{0, false, false, false}, Case{5, false, true, false}, Case{20, true, true, true}}) {
        ASSERT_TRUE(ops->Locate("MachOpID", c.id));
        script.ExpectForm("frmMachOpsMaint").WithCaption("Edit a Machine Operation").Do([c](TForm& f) {
            EXPECT_EQ(FindControl<TDBEdit>(&f, "edDescription")->Enabled(), c.nameEnabled) << c.id;
            EXPECT_EQ(FindControl<TDBCheckBox>(&f, "cbIsCurrent")->Enabled(), c.currentEnabled) << c.id;
            EXPECT_EQ(FindControl<TControl>(&f, "paInternal")->Visible(), c.internalShown) << c.id;
        }).Click("btCancel");
        // Cancel makes the edit return false.
        EXPECT_FALSE(EditMachineOperation(ops.get()));
    }
    ASSERT_TRUE(ops->Locate("MachOpID", 0));
    // Row 0 is refused by the delete function itself and not just by the disabled button. No
    // question is scripted for it.
    EXPECT_FALSE(DelMachineOperation(ops.get()));
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM MachOps WHERE MachOpID = 0").toInt(), 1);

    ASSERT_TRUE(ops->Locate("MachOpID", 20));
    script.ExpectMessage("Edited Machine Operation already exists").Answer(mrOk);
    // "Spreading" is the stored name of row 5, which the list displays with other wording. The old
    // name must be back in the field while the dialog is still open, before Cancel is pressed.
    script.ExpectForm("frmMachOpsMaint").Do([](TForm& f) {
        auto* ed = FindControl<TDBEdit>(&f, "edDescription");
        ed->SetText("Spreading");
        ClickFormButton(f, "btOK");
        EXPECT_EQ(ed->Text(), QStringLiteral("Mulching"));
    }).Click("btCancel");
    EXPECT_FALSE(EditMachineOperation(ops.get()));
    EXPECT_EQ(Scalar("SELECT Description FROM MachOps WHERE MachOpID = 20").toString(), QStringLiteral("Mulching"));
}

TEST_F(MachOps, DeleteIsForAdministratorsOnly)
{
    // Takes back the right that setup granted.
    SetUserIsAdmin(false);
    TTestScript script;
    script.ExpectForm("frmMachOps").Do([](TForm& f) {
        // Row 20 is one an administrator may delete, so the missing right is what disables the
        // button here. Editing stays available.
        ASSERT_TRUE(FindControl<TDBGrid>(&f, "grdOps")->DataSet()->Locate("MachOpID", 20));
        EXPECT_FALSE(FindControl<TButton>(&f, "btnDelete")->Enabled());
        EXPECT_TRUE(FindControl<TButton>(&f, "btnEdit")->Enabled());
    }).Click("btnClose");
    ShowMachineryOperations();
}

// The machines of a deleted operation stay with operation 0 and its machinery records go; declining
// the second question changes nothing.
TEST_F(MachOps, DeleteFreesTheMachinesAndRemovesTheRecordsOrNothing)
{
    RegisterTables({"MachOps", "ClientMachOps", "MachRecs", "WorkList"});
    // One machine is tied to operation 20. Both records use that machine but name different
    // operations, so keeping job 8 shows that records are removed by operation and not by machine.
    Exec("INSERT INTO WorkList (MethodId, Method, MachOpID) VALUES (1, 'Mulcher', 20)");
    Exec("INSERT INTO MachRecs (JobNo, MethodID, MachOpID) VALUES (7, 1, 20)");
    Exec("INSERT INTO MachRecs (JobNo, MethodID, MachOpID) VALUES (8, 1, 5)");
    auto ops = OpenQuery("Select * FROM MachOps", ooLive | ooReRaise);
    ASSERT_TRUE(ops->Locate("MachOpID", 20));
    {
        // The block ends this script before the next one is set up for the same two questions.
        TTestScript script;
        script.ExpectMessage("Delete the Machine Operation \"Mulching\" and all its associated data?").Answer(mrYes);
        // The first question has already been answered Yes, so declining here must still leave the
        // machine, both records and the operation as they were.
        script.ExpectMessage("The number of records that will be removed").Answer(mrNo);
        EXPECT_FALSE(DelMachineOperation(ops.get()));
    }
    EXPECT_EQ(Rows("SELECT MachOpID FROM WorkList"), QStringList{"20"});
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM MachRecs").toInt(), 2);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM MachOps WHERE MachOpID = 20").toInt(), 1);

    TTestScript script;
    script.ExpectMessage("Delete the Machine Operation \"Mulching\"").Answer(mrYes);
    script.ExpectMessage("The number of records that will be removed").Answer(mrYes);
    // The query still stands on row 20 because the declined attempt deleted nothing, so no new
    // Locate is needed.
    EXPECT_TRUE(DelMachineOperation(ops.get()));
    EXPECT_EQ(Rows("SELECT Method, MachOpID FROM WorkList"), QStringList{"Mulcher|0"});
    EXPECT_EQ(Rows("SELECT JobNo FROM MachRecs"), QStringList{"8"});
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM MachOps WHERE MachOpID = 20").toInt(), 0);
}

// In the firms that keep a business unit's current operations, an OK removes the operation's pair for
// the business unit, since its box is not offered.
TEST_F(MachOps, FirmsKeepingClientOperationsLoseThePairOnOK)
{
    // Client 1 is the current one. The pair of client 2 is there to show that other clients' pairs
    // are left alone.
    Exec("INSERT INTO ClientMachOps (MachOpID, ClientID) VALUES (20, 1)");
    Exec("INSERT INTO ClientMachOps (MachOpID, ClientID) VALUES (20, 2)");
    auto ops = OpenQuery("Select * FROM MachOps", ooLive | ooReRaise);
    // The pass without the flag has to come first: it expects both pairs, and the pass with the
    // flag removes one of them for good.
    for (const bool orvane : {false, true}) {
        ProgramFlags.OrvaneCompanyFlag = orvane;
        ASSERT_TRUE(ops->Locate("MachOpID", 20));
        TTestScript script;
        script.ExpectForm("frmMachOpsMaint").Do([](TForm& f) {
            // The client's box is hidden in both passes, so the flag and not the user's input
            // decides whether the pair goes.
            EXPECT_FALSE(FindControl<TControl>(&f, "paClientCurrent")->Visible());
            // Gives the dialog a change to save, so OK reports true.
            FindControl<TDBCheckBox>(&f, "cbIsCurrent")->click();
        }).Click("btOK");
        EXPECT_TRUE(EditMachineOperation(ops.get()));
        EXPECT_EQ(Rows("SELECT ClientID FROM ClientMachOps ORDER BY ClientID"), orvane ? QStringList{"2"} : (QStringList{"1", "2"})) << orvane;
    }
    // The flag is global and is put back for the tests that follow.
    ProgramFlags.OrvaneCompanyFlag = false;
    // The current box was clicked once in each pass, so it went off and on again and ends where it
    // started.
    EXPECT_EQ(Rows("SELECT IsCurrent FROM MachOps WHERE MachOpID = 20"), QStringList{"True"});
}
