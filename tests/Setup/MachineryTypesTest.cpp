// Machinery types: the record's name rule, the unique names, a type in use kept, and the list and
// dialog with and without maintenance scheduling.

#include "Setup/MachineryType.h"
#include "Setup/frmMachTypes.h"
#include "Setup/frmMachTypesMaint.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Setup/RowsPrinter.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Runs the machinery type record, its list form and its edit dialog against a database seeded with
// two types, 101 Tractor and 102 Ute. The entry rules and the record class are called directly.
// The form tests queue their answers in a TTestScript first and then call ShowMachineryTypes,
// which opens the forms those answers drive. Results are read back with SQL, so a test passes on
// what reached the table and not just on what a form showed. Scheduling is a global option that
// SetUp turns on and TearDown turns off.
class MachineryTypes : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        SetCurrentClientID(1);
        ProgramOptions.MachMaintenaceAndScheduling = true;
        Exec("INSERT INTO MachineryTypes (ClientID, MachineryTypeID, Name, ServiceInterval, ServiceIntervalType, ReminderInterval) "
             "VALUES (0, 101, 'Tractor', 250, 0, 25)");
        Exec("INSERT INTO MachineryTypes (ClientID, MachineryTypeID, Name, ServiceInterval, ServiceIntervalType, ReminderInterval) "
             "VALUES (0, 102, 'Ute', 10000, 1, 500)");
    }
    void TearDown() override
    {
        // The option is global and outlives the test, so leaving it on would show the service
        // panel to whatever test runs next.
        ProgramOptions.MachMaintenaceAndScheduling = false;
        DatasetFixture::TearDown();
    }
    // Sorting by name keeps the expected order fixed even when a new type gets an ID that is not
    // known beforehand.
    QStringList Types() { return Rows("SELECT ClientID, MachineryTypeID, Name, ServiceInterval, ServiceIntervalType, ReminderInterval FROM MachineryTypes ORDER BY Name"); }
};

} // namespace

// With scheduling on, a type needs a name that is not blank, a chosen basis (-1 means none), an
// interval above 0 and a reminder below the interval. With it off, the name alone decides.
TEST(MachineryTypeEntries, OkFollowsTheServiceRules)
{
    struct Case {
        bool scheduling;
        const char* name;
        int basis, interval, reminder;
        bool valid;
    };
    // An interval of 10 refuses a reminder of 10 and takes 9. An interval of 1 with a reminder of
    // 0 is refused as well, so being below the interval is not enough there.
    for (const Case c : {Case{true, "Header", 0, 10, 10, false}, Case{true, "Header", 0, 10, 9, true}, Case{true, "Header", 2, 1, 0, false},
                         Case{true, "Header", -1, 10, 5, false}, Case{true, "Header", 0, 0, 0, false}, Case{true, "  ", 0, 10, 5, false},
                         Case{false, "Header", -1, 0, 0, true}, Case{false, " ", 0, 10, 5, false}})
        EXPECT_EQ(MachineryTypeEntriesValid(c.scheduling, c.name, c.basis, c.interval, c.reminder), c.valid)
            << c.scheduling << ' ' << c.name << ' ' << c.basis << ' ' << c.interval << ' ' << c.reminder;
}

TEST_F(MachineryTypes, RecordRules)
{
    TMachineryType type;
    try {
        type.SetName(QString(51, QLatin1Char('x')));
        ADD_FAILURE() << "a name of 51 characters was taken";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("A Machinery Type Name can only be a maximum of 50 characters"));
        EXPECT_EQ(e.Object, &type);
    }
    // The setter throws but still keeps the first 50 characters, so a caller that catches the
    // error holds a shortened name, not the earlier one.
    EXPECT_EQ(type.Name().length(), 50);

    // Two types may not share a name; a type keeps its own name.
    type.SetName("tractor");
    // The name is "tractor" and the stored one "Tractor": the comparison ignores case.
    try {
        type.Insert();
        ADD_FAILURE() << "a second Tractor was inserted";
    } catch (const ERecordExists& e) {
        EXPECT_EQ(e.Item, &type);
    }
    auto list = TMachineryType::GetList();
    ASSERT_TRUE(list->Locate("MachineryTypeID", 101));
    // The record is built from the row the list stands on, so the Locate has to come first.
    TMachineryType tractor(list.get());
    tractor.SetName("TRACTOR");
    tractor.ReminderInterval = 20;
    tractor.Update();
    type.SetName("Header");
    type.Insert();
    EXPECT_GT(type.MachineryTypeID, 0);
    // Header goes in with interval 0 although scheduling is on. The service rules belong to the
    // dialog's OK button, and the record itself checks the name. The refused insert left no row
    // behind.
    EXPECT_EQ(Types(), (QStringList{"0|" + QString::number(type.MachineryTypeID) + "|Header|0|0|0", "0|101|TRACTOR|250|0|20", "0|102|Ute|10000|1|500"}));

    // A type that any machine uses stays, whatever the machine's business unit.
    Exec("INSERT INTO WorkList (ClientID, MethodId, Method, MachineryTypeID) VALUES (2, 1, 'Old Ute', 102)");
    ASSERT_TRUE(list->Locate("MachineryTypeID", 102));
    TMachineryType ute(list.get());
    // The machine using type 102 belongs to client 2 while client 1 is current, so a check limited
    // to the current client would miss it and let the delete through.
    EXPECT_THROW(ute.Delete(), ERecordHasAssociatedRecords);
    tractor.Delete();
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM MachineryTypes WHERE MachineryTypeID IN (101, 102)").toInt(), 1);
}

// A reminder as large as the interval keeps OK off; one below it lets the type be added.
TEST_F(MachineryTypes, AddThroughTheListWithScheduling)
{
    TTestScript script;
    script.ExpectForm("frmMachTypes").Do([](TForm& f) {
        // The grid shows the stored basis number as words: the Ute's 1 reads "Odometer
        // Increments".
        EXPECT_EQ(FindControl<TDBGrid>(&f, "grdTypes")->CellText(1, "ServiceIntervalType"), QStringLiteral("Odometer Increments"));
        ClickFormButton(f, "btnAdd");
    }).Click("btnClose");
    // This form opens from inside the list form's step, when btnAdd is clicked, so its answers
    // must be queued before ShowMachineryTypes runs.
    script.ExpectForm("frmMachTypesMaint").WithCaption("Add Machinery Type").Do([](TForm& f) {
        auto* ok = FindControl<TButton>(&f, "btOK");
        FindControl<TEdit>(&f, "edName")->SetText("Header");
        // The position in the box is the value stored: 2 is labelled "Days of service" and is
        // saved as ServiceIntervalType 2.
        FindControl<TComboBox>(&f, "cbBasis")->UserSelect(2);
        FindControl<TEdit>(&f, "edServiceInterval")->SetText("10");
        FindControl<TEdit>(&f, "edReminder")->SetText("10");
        EXPECT_FALSE(ok->Enabled());
        FindControl<TEdit>(&f, "edReminder")->SetText("9");
        EXPECT_TRUE(ok->Enabled());
        EXPECT_EQ(FindControl<TLabel>(&f, "lbReminderUnit")->Caption(), QStringLiteral("Days of service"));
    }).Click("btOK");
    ShowMachineryTypes();
    // The row is saved under client 0 although client 1 is current, like the seeded types.
    EXPECT_EQ(Rows("SELECT ClientID, Name, ServiceInterval, ServiceIntervalType, ReminderInterval FROM MachineryTypes WHERE Name = 'Header'"),
              QStringList{"0|Header|10|2|9"});
}

// Without scheduling the service panel is hidden, a name alone enables OK, and a renamed type keeps
// its service values; a duplicate name is reported and nothing is written.
TEST_F(MachineryTypes, EditWithoutSchedulingAndDuplicateNames)
{
    ProgramOptions.MachMaintenaceAndScheduling = false;
    TTestScript script;
    script.ExpectForm("frmMachTypes").Do([](TForm& f) {
        ASSERT_TRUE(FindControl<TDBGrid>(&f, "grdTypes")->DataSet()->Locate("MachineryTypeID", 101));
        // Both clicks open the same form class, so the captions below tell the edit from the add.
        ClickFormButton(f, "btnEdit");
        ClickFormButton(f, "btnAdd");
    }).Click("btnClose");
    script.ExpectForm("frmMachTypesMaint").WithCaption("Edit Machinery Type").Do([](TForm& f) {
        EXPECT_FALSE(FindControl<TControl>(&f, "paService")->Visible());
        FindControl<TEdit>(&f, "edName")->SetText("Big Tractor");
        EXPECT_TRUE(FindControl<TButton>(&f, "btOK")->Enabled());
    }).Click("btOK");
    script.ExpectForm("frmMachTypesMaint").WithCaption("Add Machinery Type").Do([](TForm& f) {
        FindControl<TEdit>(&f, "edName")->SetText("UTE");
    }).Click("btOK");
    script.ExpectMessage("already exists").Answer(mrIgnore);
    ShowMachineryTypes();
    EXPECT_EQ(Types(), (QStringList{"0|101|Big Tractor|250|0|25", "0|102|Ute|10000|1|500"}));
}

TEST_F(MachineryTypes, DeleteAsksAndKeepsATypeInUse)
{
    Exec("INSERT INTO WorkList (ClientID, MethodId, Method, MachineryTypeID) VALUES (1, 1, 'Ute 1', 102)");
    TTestScript script;
    script.ExpectForm("frmMachTypes").Do([](TForm& f) {
        TDataSet* list = FindControl<TDBGrid>(&f, "grdTypes")->DataSet();
        // Delete acts on the grid's current row, so moving the dataset's cursor is what picks the
        // type.
        ASSERT_TRUE(list->Locate("MachineryTypeID", 102));
        ClickFormButton(f, "btnDelete");
        ASSERT_TRUE(list->Locate("MachineryTypeID", 101));
        ClickFormButton(f, "btnDelete");
    }).Click("btnClose");
    // The question comes before the check for use: type 102 is confirmed first and refused after.
    // Type 101 then gets the same question and is deleted without an error box.
    script.ExpectMessage("Are you sure you wish to delte this Machinery Type?").WithCaption("Delete Machinery Type").Answer(mrYes);
    script.ExpectMessage("TAV can not delete the Machinery Type.\n\nIt has already been used in your records").WithCaption("Delete Error").Answer(mrOk);
    script.ExpectMessage("Are you sure you wish to delte this Machinery Type?").Answer(mrYes);
    ShowMachineryTypes();
    EXPECT_EQ(Rows("SELECT Name FROM MachineryTypes"), QStringList{"Ute"});
}
