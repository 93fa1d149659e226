// The machinery and resources lists from the main window on a freshly installed dataset: an empty
// machinery page, the sprayer controls of a machine, the delete of a machine used by records with the
// diary flags rebuilt at close, the questions of a project's delete, other cost and income items
// refused in another letter case and their delete re-totalling actual and budget paddock-seasons.

#include "Shared/CropAreas/BudgetMode.h"
#include "Shared/CropAreas/CalcTotalsForm.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/PadGlobals.h"
#include "Setup/Lists2Form.h"
#include "Shared/Shell/CommandLine.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/CropAreas/CroppingFixture.h"
#include "tests/Shared/CropAreas/JobFaults.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Drives the operations lists form from a real main window over a shipped dataset. SetUp brings
// the global flags, options and user rights to a known state before it creates Main, and TearDown
// undoes this in reverse. A test seeds its rows with SQL, scripts the forms and messages it
// expects, then opens the list with Run or ShowOperationsLists. Those calls return once the
// scripted form is closed, so whatever the form writes on closing can be read right after them.
class OperationsLists : public CroppingFixture {
protected:
    // Chosen in the constructor because CroppingFixture::SetUp runs before any code of this
    // class's SetUp.
    OperationsLists() { ShippedDataset = true; }
    void SetUp() override
    {
        CroppingFixture::SetUp();
        // After a fatal failure in the base SetUp nothing further is set up and Main stays null.
        if (HasFatalFailure())
            return;
        // The flags and options are globals that single tests switch on, so each test starts from
        // default values whatever ran before it.
        ProgramFlags = TProgramFlags();
        ProgramOptions = TProgramOptions();
        SetUserIsAdmin(true);
        // The rights are rebuilt after the administrator flag is set, and the main window is
        // created last, when flags, options and rights are all in place.
        RebuildUserRights();
        Main = new TScafoldForm;
    }
    void TearDown() override
    {
        // The window goes before the base class takes the dataset down. When SetUp stopped early
        // Main is null, and deleting null does nothing.
        delete Main;
        ProgramFlags = TProgramFlags();
        ProgramOptions = TProgramOptions();
        CroppingFixture::TearDown();
    }
    // Runs a main menu command by its handler name: "WorkingMethods1Click" opens the machinery
    // list, "Projects1Click" the projects list.
    void Run(const char* command) { Main->RunCommand(QLatin1String(command), nullptr); }

    // The cast to a reference throws when the form is of another class, so a wrong form can't be
    // used by mistake.
    static TLists2Form& Lists(TForm& f) { return dynamic_cast<TLists2Form&>(f); }
    // Menu items are found by component name. The fatal check returns from this helper only; the
    // calling script goes on.
    static void ClickMenu(TForm& f, const char* name)
    {
        auto* item = dynamic_cast<TMenuItem*>(f.FindComponent(QLatin1String(name)));
        ASSERT_NE(item, nullptr) << name;
        item->Click();
    }
    // Chooses the item of the outline by its text, as a click on it does.
    static void Choose(TMultiOutline* outline, const QString& text)
    {
        // Positions in the outline count from 1, so anything not above 0 means the text was not
        // found.
        const int at = outline->GetTextItem(text);
        ASSERT_GT(at, 0) << text.toStdString();
        outline->SetSelectedItem(at);
        // Selecting from code is followed by the click handler, called by hand, so that the form
        // loads the chosen item's details.
        if (outline->OnClick)
            outline->OnClick(outline);
    }
    // A control that doesn't exist is reported as a failure as well as returning false; otherwise
    // a misspelt name would pass every check that expects a disabled control. In Qt a widget
    // inside a disabled parent counts as disabled too.
    static bool Enabled(TForm& f, const char* name)
    {
        auto* w = f.findChild<QWidget*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w && w->isEnabled();
    }
    // Adds a current machine of client 1. Manual is False, which puts it in the machinery list and
    // not among the manual tasks. The test picks the key so that its records can refer to it.
    void AddMachine(int id, const char* name, int machOpID, int sprayerType)
    {
        Exec(QStringLiteral("INSERT INTO WorkList (ClientID, MethodId, Method, Manual, MachOpID, SprayerTypeID, IsCurrent) "
                            "VALUES (1, %1, '%2', False, %3, %4, True)")
                 .arg(id)
                 .arg(QLatin1String(name))
                 .arg(machOpID)
                 .arg(sprayerType));
    }

    // The plan link row of actual records, which the diary flags' rebuild joins them to.
    void AddActualPlanLink()
    {
        // Added only when no such row exists, so calling this on a dataset that already has the
        // row makes no duplicate.
        if (Scalar(QStringLiteral("SELECT COUNT(*) FROM PABR WHERE PABRID = 0")).toInt() == 0)
            Exec(QStringLiteral("INSERT INTO PABR (ClientID, PABRID, PABRName, PABRType) VALUES (1, 0, 'Actual', 0)"));
    }

    // Owned by the fixture: created at the end of SetUp, deleted in TearDown.
    TScafoldForm* Main = nullptr;
};

} // namespace

// With no machine to act on, everything that works on a selected machine has to be off, and the
// add button is the way out of that state.
TEST_F(OperationsLists, EmptyMachineryListEnablesOnlyAdd)
{
    // The test rests on the shipped dataset having no machinery. Rows without a Manual value are
    // counted too, so none can slip into the list unnoticed.
    ASSERT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM WorkList WHERE Manual = False OR Manual IS NULL")).toInt(), 0);
    TTestScript script;
    script.ExpectForm("Lists2Form").Do([](TForm& f) {
        TLists2Form& form = Lists(f);
        EXPECT_EQ(f.Caption().toStdString(), "Machinery and Manual Tasks") << "the window says what it lists";
        EXPECT_EQ(form.WorkOutline->GetItemCount(), 0);
        EXPECT_TRUE(Enabled(f, "btAddWorkOutline"));
        for (const char* name : {"navWorkOutline", "btNotesWorkOutline", "btToolsWorkOutline", "btBrowseWorkOutline", "paControlsWorkOutline",
                                 "edWorkCost", "lbOperationCaption"})
            EXPECT_FALSE(Enabled(f, name)) << name;
        // The entries of the tools menu are checked one by one as well as the button, since each
        // carries an enabled state of its own.
        for (int i = 0; i < form.Pages[lpMachinery].ToolsMenu->Items()->Count(); ++i) {
            TMenuItem* item = form.Pages[lpMachinery].ToolsMenu->Items()->Items(i);
            EXPECT_FALSE(item->Enabled()) << item->Caption().toStdString();
        }
    }).Click("btClose");
    Run("WorkingMethods1Click");
}

// A machine of the Chemical Application operation (by its own key or its built-in one) is a sprayer;
// only a sprayer that is not a spot sprayer has calibration records.
TEST_F(OperationsLists, SprayerFieldsAndCalibrationFollowTheMachine)
{
    ProgramFlags.HorticultureFlag = true;
    // A user's own operation under key 200 whose built-in key is 8. "Own Boom" refers to 200 and
    // must be treated just like the machines that refer to 8 directly.
    Exec(QStringLiteral("INSERT INTO MachOps (ClientID, MachOpID, Description, UserDefined, IsCurrent, IsManual, InternalMachOpID) "
                        "VALUES (1, 200, 'Boom Spraying', True, True, False, 8)"));
    // Type 4 is the spot sprayer, as the value stored at the end of the test confirms. So 301 is a
    // sprayer without calibration, 302 and 303 are sprayers with it, and 304, of operation 1, is
    // no sprayer at all.
    AddMachine(301, "Spot Gun", 8, 4);
    AddMachine(302, "Boom", 8, 2);
    AddMachine(303, "Own Boom", 200, 2);
    AddMachine(304, "Tractor", 1, 0);
    // The expected state for one machine: sprayer covers the sprayer's ID, type and tank volume,
    // calibration covers the last calibration, its button and the QA menu item.
    struct Case {
        const char* machine;
        bool sprayer, calibration;
    };
    TTestScript script;
    script.ExpectForm("Lists2Form").Do([](TForm& f) {
        TLists2Form& form = Lists(f);
        for (const Case c : {Case{"Spot Gun", true, false}, Case{"Boom", true, true}, Case{"Own Boom", true, true}, Case{"Tractor", false, false}}) {
            Choose(form.WorkOutline, QLatin1String(c.machine));
            // The query must stand on the same machine as the outline, because the form's fields
            // show the query's record.
            EXPECT_EQ(form.qryMachines->FieldByName("Method")->AsString(), QLatin1String(c.machine));
            for (const char* name : {"edSprayerID", "cbSprayerType", "edTankVolume"})
                EXPECT_EQ(Enabled(f, name), c.sprayer) << c.machine << ' ' << name;
            for (const char* name : {"lbLastCalibration", "btCalibration"})
                EXPECT_EQ(Enabled(f, name), c.calibration) << c.machine << ' ' << name;
            EXPECT_EQ(form.miMachineryQA->Enabled(), c.calibration) << c.machine;
        }
        // Choosing the spot sprayer type on the boom turns its calibration off at once.
        Choose(form.WorkOutline, QStringLiteral("Boom"));
        auto* type = FindControl<TwwDBComboBox>(&f, "cbSprayerType");
        // UserSelect stands for a choice made by the user, so the form reacts while the record is
        // still being edited.
        type->UserSelect(type->findText(QStringLiteral("Spot Sprayer")));
        EXPECT_FALSE(Enabled(f, "btCalibration"));
        // A spot sprayer is still a sprayer, so the tank volume stays open while calibration
        // closes.
        EXPECT_TRUE(Enabled(f, "edTankVolume"));
    }).Click("btClose");
    Run("WorkingMethods1Click");
    // Read after Run has returned: the form is closed by then, and the type has gone from 2 to 4.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT SprayerTypeID FROM WorkList WHERE MethodId = 302")).toInt(), 4) << "the change is posted at close";
}

// After both questions the machine takes its records with it; the diary flags of every date are rebuilt
// when the form closes. Declined, nothing goes.
TEST_F(OperationsLists, DeletedMachineTakesItsRecordsAndTheFlagsAreRebuilt)
{
    AddMachine(301, "Header", 9, 0);
    AddMachine(302, "Tractor", 1, 0);
    const TDateTime day = EncodeDate(2005, 3, 12);
    // Two jobs on the same day and paddock. They make two machinery records but a single diary
    // row.
    for (int job : {11, 12})
        Exec(QStringLiteral("INSERT INTO MachRecs (ClientID, JobNo, MethodID, MachOpID, TheDate, PABRID, PdkID, [Year], CropCode) "
                            "VALUES (1, %1, 301, 9, %2, 0, 21, '2005', '#')")
                 .arg(job)
                 .arg(double(day)));
    // The plan row has to be there before the flags are built, or the actual records would find
    // nothing to join.
    AddActualPlanLink();
    // The flags are built once from the seeded records. Without a diary row to begin with, the
    // zero expected at the end would prove nothing.
    ValidatePAD(1, 0, 0);
    ASSERT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PA_Diary WHERE MachRecs <> 0 AND TheDate = %1").arg(double(day))).toInt(), 1);

    TTestScript script;
    script.ExpectForm("Lists2Form").Do([](TForm& f) {
        Choose(Lists(f).WorkOutline, QStringLiteral("Header"));
        ClickMenu(f, "miDeleteMachine");
        EXPECT_FALSE(Lists(f).Deleted);
    }).Click("btClose");
    // The first question is answered No, so the one about the number of records is not expected in
    // this round.
    script.ExpectMessage("Delete the Machine \"Header\"").Answer(mrNo);
    Run("WorkingMethods1Click");
    // Both records and their diary row survive the declined delete, and the second round starts
    // from the same data.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM MachRecs WHERE MethodID = 301")).toInt(), 2);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PA_Diary WHERE MachRecs <> 0")).toInt(), 1);

    script.ExpectForm("Lists2Form").Do([](TForm& f) {
        Choose(Lists(f).WorkOutline, QStringLiteral("Header"));
        ClickMenu(f, "miDeleteMachine");
        EXPECT_TRUE(Lists(f).Deleted);
        // Of Header and Tractor one is left, and the outline shows it while the form is still
        // open.
        EXPECT_EQ(Lists(f).WorkOutline->GetItemCount(), 1);
    }).Click("btClose");
    script.ExpectMessage("Delete the Machine \"Header\"").Answer(mrYes);
    script.ExpectMessage("The number of records that will be removed").Answer(mrYes);
    Run("WorkingMethods1Click");
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM MachRecs")).toInt(), 0);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Method FROM WorkList ORDER BY Method")), QStringList{"Tractor"});
    // Checked only after the form has closed, which is when the flags are rebuilt.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PA_Diary WHERE MachRecs <> 0")).toInt(), 0) << "flags rebuilt at close";
}

// A machine used on Creek and Flat, in the actual records (one carrying half its cost into the next
// season) and in a budget, deleted through its list: its records, their labour rows and carried costs go,
// and the paddock-seasons they fed hold no machinery cost any more, the budget's too; another machine's
// records and labour stay.
TEST_F(OperationsLists, ADeletedMachineTakesItsLabourAndCarriedCostsAndTheTotalsItFed)
{
    Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1, 1, 'Home')"));
    // The one size fills both the paddock's size and its arable area: 30 for Creek, 10 for Flat.
    for (const auto& [pdk, name, size] : {std::tuple{21, "Creek", 30}, std::tuple{22, "Flat", 10}})
        Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, [Size], AArea, IsCurrent) VALUES (1, %1, 1, '%2', %3, %3, True)")
                 .arg(pdk)
                 .arg(QString::fromLatin1(name))
                 .arg(size));
    AddMachine(301, "Header", 9, 0);
    AddMachine(302, "Tractor", 1, 0);
    // The budget that the last machinery record belongs to; its key 42 comes back as the BudgetID
    // of the budget totals.
    Exec(QStringLiteral("INSERT INTO PABR (ClientID, PABRID, PABRName, PABRType, Season) VALUES (1, 42, 'Dry year', 3, 2005)"));
    AddActualPlanLink();
    const TDateTime day = EncodeDate(2005, 3, 12);
    // One machinery record to insert. A plan of 0 is an actual record, 42 the budget. The key is
    // that of its work labour, and its contract labour uses the key plus 50. alloc names the row
    // holding a carried cost, 0 for none, and percent is the share charged to the record's own
    // season.
    struct Record {
        int job, method, pdk, plan, key, alloc;
        double area, rate, percent;
    };
    // The cost is area x rate x percent / 100. Creek gets 30 x 10 x 50% = 150 from the header,
    // Flat 10 x 10 = 100 from the header and 10 x 5 = 50 from the tractor, and the budget 30 x 10
    // = 300.
    for (const Record r : {Record{11, 301, 21, 0, 901, 951, 30, 10, 50}, Record{11, 301, 22, 0, 902, 0, 10, 10, 100}, Record{12, 302, 22, 0, 903, 0, 10, 5, 100},
                           Record{13, 301, 21, 42, 904, 0, 30, 10, 100}}) {
        Exec(QStringLiteral("INSERT INTO MachRecs (ClientID, JobNo, MethodID, MachOpID, TheDate, PABRID, PdkID, [Year], CropCode, Area, OHeads, TotCst, "
                            "YrPercent, YearPCID, WorkRecsKey, ContractRecsKey) VALUES (1, %1, %2, 9, %3, %4, %5, '2005', '#', %6, %7, %8, %9, %10, %11, %12)")
                 .arg(r.job)
                 .arg(r.method)
                 .arg(double(day))
                 .arg(r.plan)
                 .arg(r.pdk)
                 .arg(r.area)
                 .arg(r.rate)
                 .arg(r.area * r.rate * r.percent / 100)
                 .arg(r.percent)
                 .arg(r.alloc)
                 .arg(r.key)
                 .arg(r.key + 50));
        // Each record gets two labour rows, one under its work key and one under its contract key,
        // so the delete has to follow both links.
        for (int key : {r.key, r.key + 50})
            Exec(QStringLiteral("INSERT INTO LabrRecs (ClientID, WorkRecsKey, LabrID, HoursWorked, TotalCost) VALUES (1, %1, 7, 2, 50)").arg(key));
    }
    // The other half of the header's cost on Creek, 150, carried into 2006. Key 951 ties it to the
    // record of job 11.
    Exec(QStringLiteral("INSERT INTO YearAlloc (YearPCID, [Year], [Percent], TotCst, SrcTable) VALUES (951, 2006, 50, 150, 'W')"));
    // Both seasons are totalled, as the carried cost shows up in 2006 only.
    for (int pdk : {21, 22})
        for (const char* season : {"2005", "2006"})
            CalculateTotalsForPaddockSeason(pdk, QString::fromLatin1(season), false);
    // The calculation takes no budget as an argument; it works on the plan in view. Budget 42 is
    // therefore switched on for its total and off again, so that the delete starts in actual mode.
    SetBudgetViewMode(true, 42);
    CalculateTotalsForPaddockSeason(21, QStringLiteral("2005"), false);
    SetBudgetViewMode(false, -999);
    // The state before the delete: Creek 150 in 2005 and 150 carried into 2006, Flat 100 + 50 =
    // 150. These checks are fatal because the later figures mean nothing without them.
    ASSERT_EQ(Rows(QStringLiteral("SELECT PdkID, [Year], Machinery, CarriedCosts, Total FROM FPYStats ORDER BY PdkID, [Year]")).join(' ').toStdString(),
              "21|2005|150|0|150 21|2006|0|150|150 22|2005|150|0|150");
    ASSERT_EQ(Rows(QStringLiteral("SELECT PdkID, Machinery FROM FPYStats_Budget WHERE BudgetID = 42")), QStringList{"21|300"});

    TTestScript script;
    script.ExpectForm("Lists2Form").Do([](TForm& f) {
        Choose(Lists(f).WorkOutline, QStringLiteral("Header"));
        ClickMenu(f, "miDeleteMachine");
        EXPECT_TRUE(Lists(f).Deleted);
    }).Click("btClose");
    script.ExpectMessage("Delete the Machine \"Header\"").Answer(mrYes);
    script.ExpectMessage("The number of records that will be removed").Answer(mrYes);
    Run("WorkingMethods1Click");
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT JobNo FROM MachRecs")), QStringList{"12"}) << "the tractor's record stays";
    // The tractor's record has work key 903 and contract key 903 + 50 = 953; the labour of the
    // other three records is gone.
    EXPECT_EQ(Rows(QStringLiteral("SELECT WorkRecsKey FROM LabrRecs ORDER BY WorkRecsKey")), (QStringList{"903", "953"})) << "and only its labour";
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM YearAlloc")).toInt(), 0) << "the carried cost went with its record";
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PA_Diary WHERE MachRecs <> 0 AND TheDate = %1").arg(double(day))).toInt(), 1)
        << "the day's flags rebuilt from the tractor's record";
    // Flat drops from 150 to the tractor's 50. Creek had nothing but the header, so its rows stay
    // with zeros in both seasons.
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, [Year], Machinery, CarriedCosts, Total FROM FPYStats ORDER BY PdkID, [Year]")).join(' ').toStdString(),
              "21|2005|0|0|0 21|2006|0|0|0 22|2005|50|0|50");
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, Machinery, Total FROM FPYStats_Budget WHERE BudgetID = 42")), QStringList{"21|0|0"});
    // Totalling the budget needs budget mode, so the delete must leave that mode again when it is
    // done.
    EXPECT_FALSE(InBudgetMode()) << "the program is back in actual mode";
}

// Deleting a project asks the two questions of any delete with associated data; declined, the project
// and its job links stay.
TEST_F(OperationsLists, ProjectDeleteAsksFirst)
{
    // The flag is turned on before the projects command is run; TearDown resets it.
    ProgramFlags.ProjectsFeatureFlag = true;
    Exec(QStringLiteral("INSERT INTO Projects (ClientID, ProjectID, ProjectName, IsCurrent) VALUES (1, 501, 'Drainage', True)"));
    // A second project without links, which must survive both rounds.
    Exec(QStringLiteral("INSERT INTO Projects (ClientID, ProjectID, ProjectName, IsCurrent) VALUES (1, 502, 'Fencing', True)"));
    Exec(QStringLiteral("INSERT INTO ProjectJobs (ClientID, ProjectJobID, ProjectID, JobNo) VALUES (1, 601, 501, 11)"));
    Exec(QStringLiteral("INSERT INTO ClientProjects (ClientID, ProjectID) VALUES (1, 501)"));
    TTestScript script;
    // The same delete runs twice on the same data, first declined and then confirmed, so the
    // second round also shows that the first changed nothing.
    for (const TModalResult answer : {mrNo, mrYes}) {
        script.ExpectForm("Lists2Form").WithCaption("Projects List").Do([](TForm& f) {
            // Opened for projects, the shared form hides its machinery page.
            EXPECT_FALSE(Lists(f).Pages[lpMachinery].Sheet->TabVisible());
            Choose(Lists(f).molProjects, QStringLiteral("Drainage"));
            ClickMenu(f, "miDeleteProject");
        }).Click("btClose");
        script.ExpectMessage("Delete the Project \"Drainage\"").WithCaption("Remove a Project").Answer(answer);
        // The question about associated records follows only when the first one is answered Yes.
        if (answer == mrYes)
            script.ExpectMessage("The number of records that will be removed").Answer(mrYes);
        Run("Projects1Click");
        // The project, its job link and its client link stand or fall together: one row each after
        // No, none after Yes.
        const int left = answer == mrYes ? 0 : 1;
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Projects WHERE ProjectID = 501")).toInt(), left);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ProjectJobs WHERE ProjectID = 501")).toInt(), left);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ClientProjects WHERE ProjectID = 501")).toInt(), left);
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT ProjectName FROM Projects")), QStringList{"Fencing"});
}

// With machinery maintenance a machine shows its type by name (the current client's where another
// client uses the same key), and a renamed type shows once the types list closes.
TEST_F(OperationsLists, AMachineShowsItsTypeByName)
{
    // Set before the form is opened, which then shows the panel with the machine's type.
    ProgramOptions.MachMaintenaceAndScheduling = true;
    // Key 41 is used by two clients under different names. Client 1's boom must read "Boom
    // Sprayers", never "Their Sprayers".
    for (const auto& [client, id, name] : {std::tuple{1, 41, "Boom Sprayers"}, std::tuple{2, 41, "Their Sprayers"}, std::tuple{1, 42, "Tractors"}})
        Exec(QStringLiteral("INSERT INTO MachineryTypes (ClientID, MachineryTypeID, [Name]) VALUES (%1, %2, '%3')").arg(client).arg(id).arg(QLatin1String(name)));
    AddMachine(301, "Boom", 8, 2);
    AddMachine(304, "Tractor", 1, 0);
    // Harrow is given no type at first, so its caption must be empty and not keep the name of the
    // machine chosen before it.
    AddMachine(305, "Harrow", 1, 0);
    Exec(QStringLiteral("UPDATE WorkList SET MachineryTypeID = 41 WHERE MethodId = 301"));
    Exec(QStringLiteral("UPDATE WorkList SET MachineryTypeID = 42 WHERE MethodId = 304"));
    TTestScript script;
    script.ExpectForm("Lists2Form").Do([this](TForm& f) {
        TLists2Form& form = Lists(f);
        EXPECT_TRUE(form.paMachineType->isVisibleTo(&f));
        struct Case {
            const char *machine, *type;
        };
        for (const Case c : {Case{"Boom", "Boom Sprayers"}, Case{"Tractor", "Tractors"}, Case{"Harrow", ""}}) {
            Choose(form.WorkOutline, QLatin1String(c.machine));
            EXPECT_EQ(form.lbMachineType->Caption(), QLatin1String(c.type)) << c.machine;
        }
        // The type is renamed by SQL behind the open form, which has already read the old names.
        Exec(QStringLiteral("UPDATE MachineryTypes SET [Name] = 'Harrows' WHERE MachineryTypeID = 42 AND ClientID = 1"));
        Exec(QStringLiteral("UPDATE WorkList SET MachineryTypeID = 42 WHERE MethodId = 305"));
        // The tractor is chosen before the types list is opened, so the new caption can come only
        // from closing that list and not from a new selection.
        Choose(form.WorkOutline, QStringLiteral("Tractor"));
        // The types list opens while the outer script is busy inside this step, so it gets a
        // script of its own, which is verified as soon as the menu click returns.
        TTestScript types;
        types.ExpectForm("frmMachTypes").Click("btnClose");
        ClickMenu(f, "miMachineryTypes");
        types.Verify();
        EXPECT_EQ(form.lbMachineType->Caption(), QStringLiteral("Harrows")) << "the types list closed: the names are read again";
    }).Click("btClose");
    Run("WorkingMethods1Click");
}

// A capital project shows the business unit it is recorded under, and its edit starts from it, so that
// saving the project keeps it.
TEST_F(OperationsLists, ACapitalProjectShowsAndKeepsItsBusinessUnit)
{
    // Both the projects feature and the capital projects option are on before the form opens, so
    // that its panel for capital projects is visible.
    ProgramFlags.ProjectsFeatureFlag = true;
    ProgramOptions.CapitalProjectsInUse = true;
    // The business unit is a row of the client registry, which is addressed here by its own
    // database name.
    Exec(QStringLiteral("INSERT INTO ClientBudget (ID, ChildName, ChildType, IsActive) VALUES (3, 'North Block', 'CLIENT', -1)"), TavCBDBName);
    // The start date goes into the SQL as a whole day number, formatted without decimals.
    Exec(QStringLiteral("INSERT INTO Projects (ClientID, ProjectID, ProjectName, Code, IsCapex, IsCurrent, StartDate) VALUES (1, 501, 'New Dam', 'P501', True, True, %1)")
             .arg(double(EncodeDate(2024, 7, 1)), 0, 'f', 0));
    Exec(QStringLiteral("INSERT INTO Projects (ClientID, ProjectID, ProjectName, IsCapex, IsCurrent) VALUES (1, 502, 'Fencing', False, True)"));
    // The project row belongs to client 1 but the link names client 3. The unit shown has to come
    // from this link and not from the project's own client.
    Exec(QStringLiteral("INSERT INTO ClientProjects (ClientID, ProjectID) VALUES (3, 501)"));
    TTestScript script;
    script.ExpectForm("Lists2Form").WithCaption("Projects List").Do([](TForm& f) {
        TLists2Form& form = Lists(f);
        ASSERT_TRUE(form.paCapital->isVisibleTo(&f));
        // The ordinary project is chosen first, so the caption is seen empty before the capital
        // project fills it.
        Choose(form.molProjects, QStringLiteral("Fencing"));
        EXPECT_EQ(form.txBusinessUnit->Caption(), QString()) << "not a capital project";
        Choose(form.molProjects, QStringLiteral("New Dam"));
        EXPECT_EQ(form.txBusinessUnit->Caption(), QStringLiteral("North Block"));
        // The edit dialog opens inside the outer step and therefore has its own script.
        TTestScript edit;
        edit.ExpectForm("frmProjects").Do([](TForm& dialog) {
            EXPECT_EQ(FindControl<TComboBox>(&dialog, "cbBusinessUnit")->Text(), QStringLiteral("North Block"));
            // OK is available without any change, which is what lets an untouched save show
            // whether the unit is kept.
            EXPECT_TRUE(FindControl<TButton>(&dialog, "btOK")->isEnabled());
        }).Click("btOK");
        ClickMenu(f, "miEditProject");
        edit.Verify();
        EXPECT_EQ(form.txBusinessUnit->Caption(), QStringLiteral("North Block"));
    }).Click("btClose");
    Run("Projects1Click");
    script.Verify();
    // One link, still to client 3: the save neither dropped it, doubled it nor moved it to client
    // 1.
    EXPECT_EQ(Rows(QStringLiteral("SELECT ClientID, ProjectID FROM ClientProjects")), QStringList{QStringLiteral("3|501")});
}

// A name that differs from an item's only in letter case is refused on adding; renaming an item to
// its own name in another case saves nothing.
TEST_F(OperationsLists, OtherCostNamesAreUniqueWithoutRegardToCase)
{
    Exec(QStringLiteral("INSERT INTO OtherCostItems (ClientID, OtherCostID, OtherCostName, OtherCostType) VALUES (1, 701, 'Fuel Levy', False)"));
    TTestScript script;
    // Three clicks open three input boxes, answered in this order: a refused add, a good add, and
    // the rename. The refusal ends the first add, so a second click is needed for the next one.
    script.ExpectForm("Lists2Form").WithCaption("Other Cost and Income Items List").Do([](TForm& f) {
        ClickFormButton(f, "btAddmolOtherCosts");
        ClickFormButton(f, "btAddmolOtherCosts");
        Choose(Lists(f).molOtherCosts, QStringLiteral("Fuel Levy"));
        ClickMenu(f, "miEditOtherCost");
    }).Click("btClose");
    script.ExpectForm("InputForm").Do([](TForm& f) { FindControl<TEdit>(&f, "edInput")->SetText(QStringLiteral("fuel levy")); }).Click("OK");
    script.ExpectMessage("Other Cost and Income Item \"fuel levy\" already exists").Answer(mrOk);
    script.ExpectForm("InputForm").Do([](TForm& f) {
        FindControl<TEdit>(&f, "edInput")->SetText(QStringLiteral("Grazing Income"));
        // Ticking the box stores the item with OtherCostType True, as the row of Grazing Income
        // shows at the end.
        FindControl<TCheckBox>(&f, "cbx")->click();
    }).Click("OK");
    // No message is expected here, since the only item with this name is the one being renamed.
    // The stored name stays "Fuel Levy".
    script.ExpectForm("InputForm").Do([](TForm& f) { FindControl<TEdit>(&f, "edInput")->SetText(QStringLiteral("FUEL LEVY")); }).Click("OK");
    ShowOperationsLists(lpOtherCosts, 1);
    EXPECT_EQ(Rows(QStringLiteral("SELECT OtherCostName, OtherCostType FROM OtherCostItems ORDER BY OtherCostName")),
              (QStringList{"Fuel Levy|False", "Grazing Income|True"}));
}

// Deleting an item used by actual records and by a budget re-totals the paddock-seasons of both, and
// the budget mode that was on before is on again.
TEST_F(OperationsLists, DeletedOtherCostRetotalsActualAndBudgetSeasons)
{
    Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1, 1, 'Home')"));
    Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, [Size], AArea, IsCurrent) VALUES (1, 21, 1, 'Creek', 30, 30, True)"));
    Exec(QStringLiteral("INSERT INTO PABR (ClientID, PABRID, PABRName, PABRType, Season) VALUES (1, 42, 'Dry year', 3, 2005)"));
    Exec(QStringLiteral("INSERT INTO PABR (ClientID, PABRID, PABRName, PABRType, Season) VALUES (1, 43, 'Wet year', 3, 2005)"));
    Exec(QStringLiteral("INSERT INTO OtherCostItems (ClientID, OtherCostID, OtherCostName, OtherCostType) VALUES (1, 701, 'Fuel Levy', False)"));
    Exec(QStringLiteral("INSERT INTO OtherCostItems (ClientID, OtherCostID, OtherCostName, OtherCostType) VALUES (1, 702, 'Rates', False)"));
    // Each text holds the item, the amount and the plan: Fuel Levy 100 and Rates 30 in the actual
    // records, Fuel Levy 50 in budget 42.
    for (const char* row : {"701, 100, 0", "702, 30, 0", "701, 50, 42"})
        Exec(QStringLiteral("INSERT INTO OtherCostRecs (ClientID, OtherCostID, TotalAmount, FarmID, PdkID, [Year], PABRID) VALUES (1, %1, 1, 21, '2005', %2)")
                 .arg(QString::fromLatin1(row).section(',', 0, 1))
                 .arg(QString::fromLatin1(row).section(',', 2).trimmed()));
    // The stored totals are seeded to agree with the records, 100 + 30 = 130 actual and 50 in the
    // budget, so a delete without a new calculation would leave them standing.
    Exec(QStringLiteral("INSERT INTO FPYStats (ClientID, PdkID, [Year], Other1) VALUES (1, 21, '2005', 130)"));
    Exec(QStringLiteral("INSERT INTO FPYStats_Budget (ClientID, PdkID, [Year], BudgetID, Other1) VALUES (1, 21, '2005', 42, 50)"));
    // Budget 43 has no records here. Being neither actual mode nor the budget that gets totalled,
    // it shows whether the mode returns to exactly where it was.
    SetBudgetViewMode(true, 43);

    TTestScript script;
    script.ExpectForm("Lists2Form").Do([](TForm& f) {
        Choose(Lists(f).molOtherCosts, QStringLiteral("Fuel Levy"));
        ClickMenu(f, "miDeleteOtherCost");
        EXPECT_EQ(Lists(f).molOtherCosts->GetItemCount(), 1);
    }).Click("btClose");
    script.ExpectMessage("Delete the Other Cost and Income Item \"Fuel Levy\"").Answer(mrYes);
    script.ExpectMessage("The number of records that will be removed").Answer(mrYes);
    ShowOperationsLists(lpOtherCosts, 1);

    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM OtherCostRecs WHERE OtherCostID = 701")).toInt(), 0);
    // Rates alone is left in the actual season, 130 - 100 = 30, while the budget loses its only
    // cost, 50 - 50 = 0.
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("SELECT Other1 FROM FPYStats WHERE PdkID = 21 AND [Year] = '2005'")).toDouble(), 30);
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("SELECT Other1 FROM FPYStats_Budget WHERE PdkID = 21 AND BudgetID = 42")).toDouble(), 0);
    EXPECT_TRUE(InBudgetMode());
    // Budget mode alone is not enough: totalling budget 42 must not leave that one as the budget
    // in view.
    EXPECT_EQ(PABRState.PABRID, 43);
}

// Hiding machines no longer in use is the user's own setting, kept only for a user who may configure;
// others always see the current machines alone and cannot move or delete them.
TEST_F(OperationsLists, HideNonCurrentIsKeptForAUserWhoMayConfigure)
{
    AddMachine(301, "Header", 9, 0);
    AddMachine(302, "Old Tractor", 1, 0);
    Exec(QStringLiteral("UPDATE WorkList SET IsCurrent = False WHERE MethodId = 302"));
    const QString key = QStringLiteral("Form.Lists2Form.cbHideNonCurrent.Checked");
    TTestScript script;
    script.ExpectForm("Lists2Form").Do([](TForm& f) {
        TLists2Form& form = Lists(f);
        // The box starts out ticked, so the machine that is not current is hidden; clicking it
        // brings the second one into the list.
        EXPECT_EQ(form.WorkOutline->GetItemCount(), 1);
        FindControl<TCheckBox>(&f, "cbHideNonCurrent")->click();
        EXPECT_EQ(form.WorkOutline->GetItemCount(), 2);
    }).Click("btClose");
    Run("WorkingMethods1Click");
    // The default passed in is true, so false can come only from a value that was really stored.
    EXPECT_FALSE(GetConfigBoolean(clUser, key, true));

    // Neither an administrator nor granted the configuration right.
    SetCommandLineParams({QStringLiteral("/reporter")});
    UpdateUserIsAdmin();
    SetUserIsAdmin(false);
    script.ExpectForm("Lists2Form").Do([](TForm& f) {
        TLists2Form& form = Lists(f);
        EXPECT_FALSE(form.MayConfigure());
        // The setting stored in the first round says to show all machines, yet this user sees one:
        // without the right to configure, the stored choice is not followed.
        EXPECT_EQ(form.WorkOutline->GetItemCount(), 1) << "current machines only";
        EXPECT_TRUE(FindControl<TCheckBox>(&f, "cbHideNonCurrent")->isHidden());
        for (const char* name : {"miDeleteMachine", "miMoveToManual", "miMachineryOperations"})
            EXPECT_FALSE(dynamic_cast<TMenuItem*>(f.FindComponent(QLatin1String(name)))->Visible()) << name;
    }).Click("btClose");
    Run("WorkingMethods1Click");
    // The command line and the rights are changed outside what TearDown resets, so they are put
    // back here.
    SetCommandLineParams({});
    UpdateUserIsAdmin();
    RebuildUserRights();
    EXPECT_FALSE(GetConfigBoolean(clUser, key, true)) << "nothing saved for a user who may not configure";
}

// A machine moved to the manual tasks leaves the machinery list for the other one, and back.
TEST_F(OperationsLists, MoveItemBetweenTheLists)
{
    AddMachine(301, "Slasher", 1, 0);
    TTestScript script;
    script.ExpectForm("Lists2Form").Do([](TForm& f) {
        TLists2Form& form = Lists(f);
        Choose(form.WorkOutline, QStringLiteral("Slasher"));
        ClickMenu(f, "miMoveToManual");
        EXPECT_EQ(form.WorkOutline->GetItemCount(), 0);
        ASSERT_EQ(form.ManualTasksOutline->GetItemCount(), 1);
        // The list has lost its only machine and falls back to the state of an empty one, with its
        // tools off.
        EXPECT_FALSE(Enabled(f, "btToolsWorkOutline"));
    }).Click("btClose");
    Run("WorkingMethods1Click");
    // There is still a single row, now with Manual True: the item is moved and not copied.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Method, Manual FROM WorkList")), QStringList{"Slasher|True"});
}

// A machine added through its dialog gets a key of its own, today's date, and is selected in the list.
TEST_F(OperationsLists, AddedMachineIsSelected)
{
    AddMachine(301, "Tractor", 1, 0);
    TTestScript script;
    script.ExpectForm("Lists2Form").Do([](TForm& f) {
        TLists2Form& form = Lists(f);
        // The click opens the add dialog and returns when that is closed, so the next lines
        // already see the new machine. The dialog's answers are scripted below, before Run starts
        // anything.
        ClickFormButton(f, "btAddWorkOutline");
        EXPECT_EQ(form.WorkOutline->GetItemCount(), 2);
        EXPECT_EQ(form.WorkOutline->Get(form.WorkOutline->GetSelectedItem())->Text(), QStringLiteral("Boom Sprayer"));
        // Outline and query must agree on the new machine, or the fields would show and change the
        // old one.
        EXPECT_EQ(form.qryMachines->FieldByName("Method")->AsString(), QStringLiteral("Boom Sprayer"));
        // The operation picked in the dialog makes the machine a sprayer, and its fields open at
        // once.
        EXPECT_TRUE(Enabled(f, "edSprayerID"));
    }).Click("btClose");
    script.ExpectForm("frmWorkingLists").Do([](TForm& f) {
        FindControl<TDBEdit>(&f, "edMethod")->SetText(QStringLiteral("Boom Sprayer"));
        auto* op = FindControl<TwwDBComboBox>(&f, "cbMachOp");
        op->UserSelect(op->findText(QStringLiteral("Chemical Application")));
    }).Click("btOK");
    Run("WorkingMethods1Click");
    // The new key has to lie above the existing 301. The operation chosen by name is stored as key
    // 8, and the machine starts out as current.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Method, MachOpID, IsCurrent FROM WorkList WHERE MethodId > 301")), QStringList{"Boom Sprayer|8|True"});
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM WorkList WHERE Method = 'Boom Sprayer' AND TheDate = %1").arg(double(Date()))).toInt(), 1);
}
