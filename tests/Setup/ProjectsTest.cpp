// Projects: the rules of a project's values, the code held by another active project, saving with
// the business unit of a capital project, and the add and edit dialogs with what reaches the tables.

#include "Setup/Project.h"
#include "Setup/frmProjects.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Version.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Setup/RowsPrinter.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Checks the project object, its code lookup and its dialogs against a fixture database, then
// reads the tables back to see what was stored. Rows placed by Stored act as the other projects
// that a new or edited one may clash with. The dialog tests queue a script first, because
// AddProject and EditProject return once the form is closed; the script's steps run while it is
// open. Dates are day numbers, so Dec31 + 1 is the following day, and an end of 0 in a project
// stands for NULL in the table.
const TDateTime Jan1 = EncodeDate(2024, 1, 1), Jun1 = EncodeDate(2024, 6, 1), Dec31 = EncodeDate(2024, 12, 31);

class Projects : public DatasetFixture {
protected:
    // The edition flags are global, so they are reset here as well as in TearDown and no test
    // starts with the edition another one left.
    void SetUp() override
    {
        DatasetFixture::SetUp();
        EditionFlags = TEditionFlags();
        EditionFlags.SqlServerEdition = true;
        SetCurrentClientID(1);
        // Unit 3 is active and unit 4 is not. The add dialog test relies on this pair: its list
        // must hold one unit, and picking index 0 must save 3.
        Exec("INSERT INTO ClientBudget (ID, ChildName, IsActive) VALUES (3, 'North', -1)", "TAVCBLocal");
        Exec("INSERT INTO ClientBudget (ID, ChildName, IsActive) VALUES (4, 'Closed', 0)", "TAVCBLocal");
    }
    void TearDown() override
    {
        EditionFlags = TEditionFlags();
        DatasetFixture::TearDown();
    }
    // Inserts a current, non-capital project without going through TProject, so none of its rules
    // run. An end of 0 becomes NULL. Names and codes go straight between quotes in the SQL, so
    // they must not contain an apostrophe.
    void Stored(int id, const char* name, const char* code, TDateTime start, TDateTime end)
    {
        Exec(QStringLiteral("INSERT INTO Projects (ClientID, ProjectID, ProjectName, Code, StartDate, EndDate, IsCurrent, IsCapex) VALUES "
                            "(0, %1, '%2', '%3', %4, %5, -1, 0)")
                 .arg(id)
                 .arg(QLatin1String(name), QLatin1String(code))
                 .arg(start)
                 .arg(end > 0 ? QString::number(end) : QStringLiteral("NULL")));
    }
};

} // namespace

TEST_F(Projects, ValuesARefusedValueLeavesAlone)
{
    struct Case {
        const char* what;
        std::function<void(TProject&)> set;
        const char* message;
    };
    // Each case breaks one rule: 51 characters against a limit of 50, 9 against 7, a name of
    // blanks, and dates one day beyond the opposite end of the period.
    const Case cases[] = {
        {"long name", [](TProject& p) { p.SetProjectName(QString(51, 'x')); }, "A Project Name cannot contain more than 50 characters"},
        {"blank name", [](TProject& p) { p.SetProjectName("   "); }, "A Project Name must be specified"},
        {"long code", [](TProject& p) { p.SetCode("P12345678"); }, "A Project Code cannot contain more than 7 characters"},
        {"start after end", [](TProject& p) { p.SetStartDate(Dec31 + 1); }, "A Project Start Date cannot be after the Projects End Date"},
        {"end before start", [](TProject& p) { p.SetEndDate(Jan1 - 1); }, "A Project End Date cannot be less than the Projects Start Date"},
    };
    for (const Case& c : cases) {
        // A new project for each case keeps one refusal from affecting the next. It needs both
        // dates set, as the two date rules compare the new value with the other end.
        TProject p(-1, "Dam", "P1", false, true, Jan1, Jan1, Dec31, QString(), QString(), 0);
        try {
            c.set(p);
            // Reached when the setter did not throw. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const EValidationError& e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(c.message)) << c.what;
            EXPECT_EQ(e.Object, &p) << c.what;
        }
        // All four values are compared whichever setter was called, so a setter that stored its
        // value before checking it would be caught.
        EXPECT_EQ(p.ProjectName(), "Dam") << c.what;
        EXPECT_EQ(p.Code(), "P1") << c.what;
        EXPECT_EQ(p.StartDate(), Jan1) << c.what;
        EXPECT_EQ(p.EndDate(), Dec31) << c.what;
    }
    // A project made without arguments has ID -1 until it is inserted, starts today and has no
    // end.
    const TProject fresh;
    EXPECT_EQ(fresh.ProjectID(), -1);
    EXPECT_TRUE(fresh.IsCurrent());
    EXPECT_EQ(fresh.StartDate(), Date());
    EXPECT_EQ(fresh.EndDate(), 0);
    EXPECT_EQ(fresh.BusinessUnit(), 0);
}

// A code is held by a project active on this one's start date; one starting before the holder is free.
TEST_F(Projects, CodeInUseOnTheStartDate)
{
    Stored(10, "Shed", "P100", Jan1, Jun1);
    Stored(11, "Fence", "P200", Jun1, 0);
    struct Case {
        const char* code;
        // The project that is asking, whose own row does not count: 10 may keep P100, while -1, a
        // project not yet saved, matches no stored row.
        int id;
        TDateTime start;
        bool inUse;
    };
    const Case cases[] = {
        {"P100", -1, EncodeDate(2024, 3, 1), true},  // within the other's period
        {"P100", -1, Jun1, true},                    // on its last day
        {"P100", -1, Jun1 + 1, false},               // after it ended
        {"P200", -1, Jun1, true},                    // on the start of one without an end
        {"P200", -1, Jan1, false},                   // before the holder starts, though overlapping
        {"P100", 10, EncodeDate(2024, 3, 1), false}, // the project itself
        {"p100", -1, EncodeDate(2024, 3, 1), true},  // codes compare without case
        {"", -1, EncodeDate(2024, 3, 1), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TProjectDA::CodeInUse(QString::fromLatin1(c.code), 0, c.id, c.start), c.inUse) << c.code << " " << DateToStr(c.start).toStdString();
}

TEST_F(Projects, SavingWritesTheProjectAndItsBusinessUnit)
{
    TProject capex(-1, "New Dam", "P7", true, true, Jan1, Jan1, 0, "Earthworks", QString(), 0);
    EXPECT_THROW(capex.Insert(), EValidationError);
    // The refused insert must leave no row behind, so a capital project cannot end up stored
    // without its unit.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Projects").toInt(), 0);
    capex.SetBusinessUnit(3);
    capex.Insert();
    // Insert writes the new ID back into the object, and the ClientProjects check below uses it.
    EXPECT_GT(capex.ProjectID(), 0);
    // Rows gives one string per row with the columns joined by a bar. The project is stored under
    // client 0 although client 1 is current; its business unit goes to ClientProjects instead.
    EXPECT_EQ(Rows("SELECT ClientID, ProjectName, Code, IsCapex, IsCurrent, StartDate, EndDate, Notes FROM Projects"),
              QStringList({QStringLiteral("0|New Dam|P7|True|True|%1|NULL|Earthworks").arg(DateToStr(Jan1))}));
    EXPECT_EQ(Rows("SELECT ClientID, ProjectID FROM ClientProjects"), QStringList({QStringLiteral("3|%1").arg(capex.ProjectID())}));

    capex.SetBusinessUnit(5);
    capex.SetEndDate(Dec31);
    capex.Update();
    // A single row with 5 shows that the update replaced the link to unit 3 and did not add a
    // second one.
    EXPECT_EQ(Rows("SELECT ClientID FROM ClientProjects"), QStringList({"5"}));
    EXPECT_EQ(Scalar("SELECT EndDate FROM Projects").toDouble(), Dec31);

    // Another of the same name is refused, carrying the project.
    TProject twin(-1, "NEW DAM", "P8", false, true, Jan1, Jan1, 0, QString(), QString(), 0);
    // The twin has a code of its own and a name that differs in case alone, so the refusal comes
    // from the name compared without case.
    try {
        twin.Insert();
        ADD_FAILURE() << "a second New Dam was saved";
    } catch (const ERecordExists& e) {
        EXPECT_EQ(e.Item, &twin);
    }
    // So is a code in use, with the message that names it.
    TProject sameCode(-1, "Silo", "P7", false, true, Jan1, Jun1, 0, QString(), QString(), 0);
    // The name is new, but the start of 1 June falls within New Dam's period, which the update
    // above ended on 31 December, so P7 is taken on that day.
    try {
        sameCode.Insert();
        ADD_FAILURE() << "a second P7 was saved";
    } catch (const ERecordExists& e) {
        EXPECT_EQ(e.Message(), "The Project Code P7 is already being used by another active project");
    }
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Projects").toInt(), 1);
}

// The add dialog proposes a code, keeps OK off for a capital project without a business unit, and
// saves an end date equal to the start as none.
TEST_F(Projects, AddDialogSavesWhatWasEntered)
{
    TProject project;
    TTestScript script;
    // The steps are queued here and run when AddProject opens the form; OK is clicked after the
    // last of them.
    script.ExpectForm("frmProjects").Do([](TForm& form) {
        auto& f = static_cast<TfrmProjects&>(form);
        EXPECT_EQ(f.Caption(), "Add a Project");
        EXPECT_FALSE(f.paCurrent->Visible());
        const QString code = f.edCode->Text();
        // The proposed code is P and today's day number padded to six digits: 1 January 2024 is
        // day 45292 and gives P045292, exactly the seven characters a code may have.
        EXPECT_EQ(code, QStringLiteral("P%1").arg(int(std::floor(Date())), 6, 10, QLatin1Char('0')));
        EXPECT_EQ(code.size(), 7);
        EXPECT_FALSE(f.btOK->Enabled());
        SimulateTyping(f.edProjectName, "new dam");
        EXPECT_EQ(f.edProjectName->Text(), "New Dam");
        // The name alone is enough to enable OK, the code being filled in already.
        EXPECT_TRUE(f.btOK->Enabled());
        // Unit 4 is inactive and must not be offered. A failed ASSERT here leaves the lambda, not
        // the whole test.
        ASSERT_EQ(f.cbBusinessUnit->Items().Count(), 1);
        EXPECT_FALSE(f.cbBusinessUnit->Enabled());
        // Ticking the capital box opens the unit list and makes a choice compulsory, so OK goes
        // off again until one is picked.
        f.cbIsCapex->click();
        EXPECT_TRUE(f.cbBusinessUnit->Enabled());
        EXPECT_FALSE(f.btOK->Enabled());
        f.cbBusinessUnit->UserSelect(0);
        EXPECT_TRUE(f.btOK->Enabled());
        f.edEndDate->SetText(f.edStartDate->Text());
        // Setting the text from code does not move the focus, so the exit handler is called by
        // hand.
        f.EndDateExit();
        f.edCode->SetText("P1");
    }).Click("btOK");
    EXPECT_TRUE(AddProject(project));
    EXPECT_EQ(Rows("SELECT ProjectName, Code, IsCapex, StartDate, EndDate FROM Projects"),
              QStringList({QStringLiteral("New Dam|P1|True|%1|NULL").arg(DateToStr(Date()))}));
    EXPECT_EQ(Rows("SELECT ClientID FROM ClientProjects"), QStringList({"3"}));
}

// Editing: the dates' rules in the dialog, a code in use keeps OK off, a name in use is reported and
// nothing changes, Cancel changes nothing.
TEST_F(Projects, EditDialogRulesAndRefusals)
{
    // With no end date, Shed holds P100 for any start from 1 January on, so Fence cannot take it.
    Stored(10, "Shed", "P100", Jan1, 0);
    Stored(11, "Fence", "P200", Jan1, Dec31);
    TProject fence(11, "Fence", "P200", false, true, Jan1, Jan1, Dec31, QString(), QString(), 0);
    TTestScript script;
    script.ExpectForm("frmProjects").Do([](TForm& form) {
        auto& f = static_cast<TfrmProjects&>(form);
        EXPECT_EQ(f.Caption(), "Edit a Project");
        EXPECT_TRUE(f.btOK->Enabled());
        f.edCode->SetText("P100");
        EXPECT_FALSE(f.btOK->Enabled());
        // Back to the project's own code, as OK must be enabled again for the click that ends this
        // script.
        f.edCode->SetText("P200");
        // A start moved past the end clears the end.
        f.SetStartDate(Dec31 + 10);
        f.StartDateExit();
        EXPECT_EQ(f.edEndDate->Text(), "None");
        // An end after the start unticks the current box.
        f.SetEndDate(Dec31 + 40);
        // Still ticked after the date is set: the box changes when the end date field is left, not
        // when its value changes.
        EXPECT_TRUE(f.cbIsCurrent->Checked());
        f.EndDateExit();
        EXPECT_FALSE(f.cbIsCurrent->Checked());
        ClickFormButton(f, "btClearEnd");
        EXPECT_EQ(f.EndDate(), 0);
        f.edProjectName->SetText("Shed");
    }).Click("btOK");
    // The name Shed does not disable OK; the clash shows up on saving, as this message, and the
    // edit then counts as not done.
    script.ExpectMessage("Function : Modify Project").Answer(mrIgnore);
    EXPECT_FALSE(EditProject(fence));
    // The dates changed in the dialog are not stored either, so a refused name discards the whole
    // edit.
    EXPECT_EQ(Rows("SELECT ProjectName, StartDate, EndDate FROM Projects WHERE ProjectID = 11"),
              QStringList({QStringLiteral("Fence|%1|%2").arg(DateToStr(Jan1), DateToStr(Dec31))}));

    // A second object with the stored values, so this part does not depend on what the refused
    // edit left in the first.
    TProject fence2(11, "Fence", "P200", false, true, Jan1, Jan1, Dec31, QString(), QString(), 0);
    script.ExpectForm("frmProjects").Do([](TForm& form) {
        auto& f = static_cast<TfrmProjects&>(form);
        f.SetStartDate(Dec31 + 10);
        f.StartDateExit();
    }).Click("btOK");
    EXPECT_TRUE(EditProject(fence2));
    EXPECT_EQ(Rows("SELECT ProjectName, StartDate, EndDate FROM Projects WHERE ProjectID = 11"),
              QStringList({QStringLiteral("Fence|%1|NULL").arg(DateToStr(Dec31 + 10))}));

    script.ExpectForm("frmProjects").Do([](TForm& form) { static_cast<TfrmProjects&>(form).edProjectName->SetText("Gate"); }).Click("btCancel");
    EXPECT_FALSE(EditProject(fence2));
    EXPECT_EQ(Scalar("SELECT ProjectName FROM Projects WHERE ProjectID = 11").toString(), "Fence");
}
