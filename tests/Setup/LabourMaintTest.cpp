// Staff and contractors on the staff page's table over LabrList: a new person's defaults, the name
// rules, the date of a rename, and the delete with every row of the person.

#include "Setup/frmLabourMaint.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Setup/RowsPrinter.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Runs the add, edit and delete calls for staff against one open LabrList table, with scripts
// standing in for the user, and checks the saved rows by SQL. Edit and delete act on the table's
// current row, so tests call Locate first. Messages and forms are queued before the call that
// shows them. The two seeded people differ in their Staff flag and share an old TheDate, which
// lets a test tell a row dated today from one left alone.
class LabourMaint : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        SetCurrentClientID(1);
        Exec("INSERT INTO LabrList (ClientID, LabrId, LabrName, HourlyRate, Staff, IsCurrent, TheDate) VALUES (1, 1, 'Ann Lee', 30, -1, -1, 40000)");
        Exec("INSERT INTO LabrList (ClientID, LabrId, LabrName, HourlyRate, Staff, IsCurrent, TheDate) VALUES (1, 2, 'Bob Ray', 25, 0, -1, 40000)");
        Staff = std::make_unique<TkxTable>();
        Staff->SetDatabaseName(QStringLiteral("TavLocal"));
        Staff->SetTableName(QStringLiteral("LabrList"));
        Staff->Open();
    }
    void TearDown() override
    {
        // The table is let go before the base TearDown, while the dataset it was opened on is
        // still there.
        Staff.reset();
        DatasetFixture::TearDown();
    }
    // Opens the person's edit dialog, types the name and presses OK.
    bool Rename(int id, const QString& name, TTestScript& script)
    {
        EXPECT_TRUE(Staff->Locate("LabrId", id));
        script.ExpectForm("frmLabourMaint").WithCaption("Edit a Staff/Contractor").Do([name](TForm& f) {
            FindControl<TDBEdit>(&f, "edLabrName")->SetText(name);
            // The rate changes on each call, so a test that keeps the name can still see that the
            // edit was saved.
            FindControl<TDBEdit>(&f, "edHourlyRate")->SetText("32");
        }).Click("btOK");
        return EditStaff(Staff.get());
    }
    std::unique_ptr<TkxTable> Staff;
};

} // namespace

// A new person whose boxes were never touched is current staff certified to use chemicals, dated today.
TEST_F(LabourMaint, NewPersonDefaults)
{
    TTestScript script;
    script.ExpectForm("frmLabourMaint").WithCaption("Add a Staff/Contractor").Do([](TForm& f) {
        FindControl<TDBEdit>(&f, "edLabrName")->SetText("Cam Ito");
        FindControl<TDBEdit>(&f, "edHourlyRate")->SetText("28.5");
    }).Click("btOK");
    ASSERT_TRUE(AddStaff(Staff.get()));
    EXPECT_EQ(Rows("SELECT LabrName, HourlyRate, Staff, ChemicalUseCertified, IsCurrent FROM LabrList WHERE LabrName = 'Cam Ito'"),
              QStringList{"Cam Ito|28.5|True|True|True"});
    // Keys 1 and 2 are taken by the seeded people, so the new row must have been given a higher
    // one.
    EXPECT_GT(Scalar("SELECT LabrId FROM LabrList WHERE LabrName = 'Cam Ito'").toInt(), 2);
    // The comparison is made in SQL on the day number, so it also requires TheDate to hold today
    // without a time of day.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM LabrList WHERE LabrName = 'Cam Ito' AND TheDate = %1").arg(Date())).toInt(), 1);

    // A contractor stays a contractor.
    script.ExpectForm("frmLabourMaint").Do([](TForm& f) {
        FindControl<TDBEdit>(&f, "edLabrName")->SetText("Dee Contracting");
        // Two clicks leave the box unticked. That is an explicit False, which the default for an
        // untouched box must not turn back into True.
        FindControl<TDBCheckBox>(&f, "cbStaff")->click();
        FindControl<TDBCheckBox>(&f, "cbStaff")->click();
    }).Click("btOK");
    ASSERT_TRUE(AddStaff(Staff.get()));
    EXPECT_EQ(Rows("SELECT Staff FROM LabrList WHERE LabrName = 'Dee Contracting'"), QStringList{"False"});
}

TEST_F(LabourMaint, NameRules)
{
    // Two spaces count as no value, and "bob ray" collides with the seeded "Bob Ray" because case
    // is ignored.
    struct Case {
        const char* name;
        const char* message;
    };
    for (const Case c : {Case{"  ", "\"Staff/Contractor\" must have a value\n\nPlease try again."},
                         Case{"bob ray", "Staff/Contractor \"bob ray\" already exists\n\nPlease try again."}}) {
        // A new script for each case keeps one case's expectations from reaching the next.
        TTestScript script;
        script.ExpectMessage(c.message).WithCaption("Staff and Contractor Maintenance").Answer(mrOk);
        script.ExpectForm("frmLabourMaint").Do([c](TForm& f) {
            FindControl<TDBEdit>(&f, "edLabrName")->SetText(c.name);
            // OK is refused and the dialog stays open, so the Cancel that follows is what closes
            // it and makes AddStaff return false.
            ClickFormButton(f, "btOK");
        }).Click("btCancel");
        EXPECT_FALSE(AddStaff(Staff.get())) << c.name;
    }
    // Still the two seeded people: neither refused add left a half-made row behind.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM LabrList").toInt(), 2);

    TTestScript script;
    script.ExpectMessage("Edited Staff/Contractor already exists").Answer(mrOk);
    ASSERT_TRUE(Staff->Locate("LabrId", 1));
    // A refused edit differs from a refused add: it has its own message, and the box goes back to
    // the stored name, here from "BOB RAY" to "Ann Lee".
    script.ExpectForm("frmLabourMaint").Do([](TForm& f) {
        auto* name = FindControl<TDBEdit>(&f, "edLabrName");
        name->SetText("BOB RAY");
        ClickFormButton(f, "btOK");
        EXPECT_EQ(name->Text(), QStringLiteral("Ann Lee"));
    }).Click("btCancel");
    EXPECT_FALSE(EditStaff(Staff.get()));
    EXPECT_EQ(Rows("SELECT LabrName FROM LabrList ORDER BY LabrId"), (QStringList{"Ann Lee", "Bob Ray"}));
}

// A rename, even of the case alone, is saved at once with today's date; an edit that keeps the name
// keeps the old date.
TEST_F(LabourMaint, RenameDatesTheRow)
{
    TTestScript script;
    // The new name equals the old one except for case, so the check for duplicates must not count
    // the person's own row, and the check for a rename must be case sensitive.
    ASSERT_TRUE(Rename(1, "ANN LEE", script));
    EXPECT_EQ(Rows("SELECT LabrName, HourlyRate FROM LabrList WHERE LabrId = 1"), QStringList{"ANN LEE|32"});
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM LabrList WHERE LabrId = 1 AND TheDate = %1").arg(Date())).toInt(), 1);
    // Here only the rate moves, from 25 to 32. The row is saved, yet TheDate stays at 40000
    // because the name is the same.
    ASSERT_TRUE(Rename(2, "Bob Ray", script));
    EXPECT_EQ(Rows("SELECT LabrName, HourlyRate FROM LabrList WHERE LabrId = 2"), QStringList{"Bob Ray|32"});
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM LabrList WHERE LabrId = 2 AND TheDate = 40000").toInt(), 1);
}

TEST_F(LabourMaint, DeleteRemovesThePersonsRowsOrNothing)
{
    RegisterTables({"LabrList", "LabrRecs"});
    // One labour record for each person: key 5 belongs to Bob and key 6 to Ann, so a delete that
    // reaches too far or not far enough shows in the keys left.
    Exec("INSERT INTO LabrRecs (ClientID, WorkRecsKey, LabrID) VALUES (1, 5, 2)");
    Exec("INSERT INTO LabrRecs (ClientID, WorkRecsKey, LabrID) VALUES (1, 6, 1)");
    ASSERT_TRUE(Staff->Locate("LabrId", 2));
    {
        TTestScript script;
        script.ExpectMessage("Delete the Staff/Contractor \"Bob Ray\" and all its associated data?").WithCaption("Remove a Staff/Contractor").Answer(mrYes);
        // The delete asks twice. Yes to the first question and No to the record count must leave
        // both labour records in place.
        script.ExpectMessage("The number of records that will be removed").Answer(mrNo);
        EXPECT_FALSE(DelStaff(Staff.get()));
    }
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM LabrRecs").toInt(), 2);
    TTestScript script;
    script.ExpectMessage("Delete the Staff/Contractor \"Bob Ray\"").Answer(mrYes);
    script.ExpectMessage("The number of records that will be removed").Answer(mrYes);
    // There is no new Locate, so this also needs the declined delete to have left the table on
    // Bob's row. Afterwards only Ann and her record 6 remain.
    EXPECT_TRUE(DelStaff(Staff.get()));
    EXPECT_EQ(Rows("SELECT WorkRecsKey FROM LabrRecs"), QStringList{"6"});
    EXPECT_EQ(Rows("SELECT LabrName FROM LabrList"), QStringList{"Ann Lee"});
}
