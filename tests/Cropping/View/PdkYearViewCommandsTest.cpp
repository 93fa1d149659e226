// The Paddock/Season View's own commands from the main window's F8, over records posted through the
// wizard: adding through the wizard, editing and converting a record, the job report for a user who
// may only look, the rule that hides changing commands from that user, deleting a record and the
// whole paddock-season, copying and re-dating with nothing to copy, and the budget view's copy
// commands, which need the budget's records on the paddock.

#include "Cropping/Entry/PadDateEdit.h"
#include "Shared/CropAreas/CalcTotalsForm.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/PadGlobals.h"
#include "Shared/CropAreas/PadGlobalsDisplay.h"
#include "Shared/CropAreas/PadGlobalsGrids.h"
#include "Cropping/View/PadCopy.h"
#include "Cropping/View/PdkYearView.h"
#include "Shared/Common/RecsCvt.h"
#include "Shared/Shell/Country.h"
#include "Shared/Shell/MemoEdit.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/dbRecs.h"
#include "src/Controls/CellGrid.h"
#include "src/Platform/Report/Prepared.h"
#include "src/Platform/Report/Report.h"
#include "src/Platform/Data/ReadCounts.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/Menus.h"
#include "tests/Cropping/View/BudgetJobsFixture.h"
#include "tests/Shared/Fixture/MetricCountry.h"

#include <QScopeGuard>

#include <cmath>

namespace {

class PdkYearCommands : public BudgetJobsFixture {
protected:
    void SetUp() override
    {
        BudgetJobsFixture::SetUp();
        if (HasFatalFailure())
            return;
        UseMetricCountry();
        Main = new TScafoldForm;
        Main->SetProgramOptions(true);
        Main->resize(1100, 700);
        previewsBefore = RegisterPreviewClass([this](const TQRPreviewRequest& r) {
            ++previews;
            text.clear();
            for (int i = 0; i < r.Pages->PageCount(); ++i)
                text += r.Pages->PageText(i);
        });
    }
    void TearDown() override
    {
        RegisterPreviewClass(previewsBefore);
        if (TPdkYearForm* form = PdkYearForm())
            delete form;
        delete Main;
        SetCurrentCountry(nullptr);
        DestroyGlobalAreaUnitObject();
        FreeUnitsList();
        BudgetJobsFixture::TearDown();
    }
    // F8 (or the budget view), then the season (or budget) and the paddock chosen as a user does.
    TPdkYearForm* OpenOn(const QString& season, const QString& paddock, const char* command = "PaddockYearRecords1")
    {
        auto* f8 = dynamic_cast<TMenuItem*>(Main->FindComponent(QString::fromLatin1(command)));
        EXPECT_NE(f8, nullptr);
        if (!f8)
            return nullptr;
        f8->SetEnabled(true);
        f8->trigger();
        TPdkYearForm* view = PdkYearForm();
        EXPECT_NE(view, nullptr);
        if (!view)
            return nullptr;
        const int index = view->YearList->Items().IndexOf(season);
        EXPECT_GE(index, 0);
        view->YearList->UserSelect(index);
        for (int i = 1; i <= view->moPdkYearList->ItemCount(); ++i)
            if (view->moPdkYearList->Items(i)->GetLevel() == 2 && view->moPdkYearList->Items(i)->Text() == paddock) {
                view->moPdkYearList->SetSelectedItem(i);
                view->moPdkYearList->Click();
            }
        return view;
    }
    static TwwDBGrid* Grid(TPdkYearForm* view, const char* dataSet)
    {
        return view->MasterPanel->findChild<TwwDBGrid*>(QStringLiteral("ipGrid") + QString::fromLatin1(dataSet));
    }
    // Puts the cursor of the fertiliser grid on the record with the plan link and makes it current.
    static bool SelectFert(TPdkYearForm* view, int link)
    {
        TwwDBGrid* grid = Grid(view, "FertRecs");
        if (!grid || !grid->DataSet())
            return false;
        view->DefaultGridEnter(grid);
        TDataSet* ds = grid->DataSet();
        for (ds->First(); !ds->Eof(); ds->Next())
            if (ds->FieldByName(QStringLiteral("PABRID"))->AsInteger() == link) {
                view->EnableCommands();
                return true;
            }
        return false;
    }
    int FertCount(int pdk) { return Scalar(QStringLiteral("SELECT COUNT(*) FROM FertRecs WHERE PdkID = %1").arg(pdk)).toInt(); }

    TScafoldForm* Main = nullptr;
    TQRPreviewer previewsBefore;
    int previews = 0;
    QString text;
};

// Add runs the wizard on the view's season; the job's first paddock becomes the one shown.
TEST_F(PdkYearCommands, AddPostsThroughTheWizardAndShowsTheJobsPaddock)
{
    PostFertiliser(EncodeDate(2005, 3, 12), {21});
    TPdkYearForm* view = OpenOn(QStringLiteral("2005"), QStringLiteral("Creek"));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->PdkID, 21);
    view->EnableCommands();
    ASSERT_TRUE(view->Add->isEnabled());

    AreaPaddocks = {22};
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        ChooseOperation(wizard, QStringLiteral("Fertiliser Applications"));
        OnlyThePrimaryPage(wizard, QStringLiteral("Fertiliser Applications"));
        SetDate(wizard, EncodeDate(2005, 5, 1), "rbActual");
        PassAreaPage(wizard);
        EnterFertiliser(501, 100);
        Finish(wizard);
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    script.ExpectMessage(QStringLiteral("require storage locations")).Always().Answer(mrYes);
    view->Add->Click();
    script.Verify();
    EXPECT_EQ(FertCount(22), 1);
    EXPECT_EQ(view->PdkID, 22) << "the job's paddock is shown";
    EXPECT_EQ(view->YearList->Text(), QStringLiteral("2005"));
    EXPECT_TRUE(view->ParentPanel->isEnabled());
    TwwDBGrid* fert = Grid(view, "FertRecs");
    ASSERT_NE(fert, nullptr);
    EXPECT_EQ(fert->DataSet()->RecordCount(), 1);

    // A wizard closed without posting changes nothing.
    TTestScript cancel;
    cancel.ExpectForm(QStringLiteral("WizardForm")).Click(QStringLiteral("Cancel"));
    view->Add->Click();
    cancel.Verify();
    EXPECT_EQ(view->PdkID, 22);
    EXPECT_EQ(FertCount(22) + FertCount(21), 2);
}

// Edit opens the saved-job editor on the record; Convert is offered on a plan only and opens the
// editor converting it; the conversion does not outlive the command.
TEST_F(PdkYearCommands, EditAndConvertOpenTheEditorOnTheCurrentRecord)
{
    PostFertiliser(EncodeDate(2005, 3, 12), {21});
    PostFertiliser(EncodeDate(2005, 4, 2), {21}, "rbPlan");
    TPdkYearForm* view = OpenOn(QStringLiteral("2005"), QStringLiteral("Creek"));
    ASSERT_NE(view, nullptr);

    struct Case { int link; bool convertible; int conversion; };
    for (const Case c : {Case{0, false, 0}, Case{-1, true, 1}}) {
        SCOPED_TRACE(c.link);
        ASSERT_TRUE(SelectFert(view, c.link));
        EXPECT_TRUE(view->EditRecs->isEnabled());
        EXPECT_EQ(view->btnConvert->isEnabled(), c.convertible);
        int seen = -1;
        int job = -1;
        TTestScript edit;
        edit.ExpectForm(QStringLiteral("PadEditRecsForm")).Do([&](TForm&) {
            seen = PABRState.ConversionKind;
            job = WizardData.EditActivityID;
        }).Click(QStringLiteral("Cancel"));
        view->EditRecs->Click();
        edit.Verify();
        EXPECT_EQ(seen, 0) << "editing converts nothing";
        if (!c.convertible)
            continue;
        TTestScript convert;
        convert.ExpectForm(QStringLiteral("PadEditRecsForm")).Do([&](TForm&) { seen = PABRState.ConversionKind; }).Click(QStringLiteral("Cancel"));
        view->btnConvert->Click();
        convert.Verify();
        EXPECT_EQ(seen, c.conversion);
        EXPECT_EQ(PABRState.ConversionKind, 0);
    }
    EXPECT_TRUE(view->ParentPanel->isEnabled());
}

// A user who may only look: the double click opens the job's details report, not the editor, and no
// command that changes records is shown.
TEST_F(PdkYearCommands, AReadOnlyUserLooksAtTheJobInsteadOfEditingIt)
{
    const int job = PostFertiliser(EncodeDate(2005, 3, 12), {21});
    TTavPermission* rights = TavPermission();
    ASSERT_TRUE(rights && rights->Cropping);
    const bool write = rights->Cropping->Write;
    const TProgramFlags flags = ProgramFlags;
    const auto restore = qScopeGuard([&] {
        rights->Cropping->Write = write;
        ProgramFlags = flags;
    });
    ProgramFlags.ProjectsFeatureFlag = true;
    rights->Cropping->Write = true;
    TPdkYearForm* view = OpenOn(QStringLiteral("2005"), QStringLiteral("Creek"));
    ASSERT_NE(view, nullptr);
    const QStringList changing{"CopyActivities1", "ChangeActivitiesDateSeason1", "SetupNew", "AssignProjectforJob1", "DeleteRecord", "DelFPY", "RebuildFPY"};
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "writer");
        rights->Cropping->Write = !readOnly;
        ASSERT_TRUE(SelectFert(view, 0));
        for (QWidget* b : QList<QWidget*>{view->Add, view->EditRecs, view->btnConvert})
            EXPECT_EQ(b->isHidden(), readOnly) << b->objectName().toStdString();
        for (const QString& name : changing) {
            auto* item = dynamic_cast<TMenuItem*>(view->FindComponent(name));
            ASSERT_NE(item, nullptr) << name.toStdString();
            EXPECT_EQ(item->Visible(), !readOnly) << name.toStdString();
        }
        EXPECT_FALSE(view->btView->isHidden());
        EXPECT_TRUE(view->btView->isEnabled());
        EXPECT_TRUE(view->PaddockSeasonNotes1->Visible() && view->PaddockSeasonNotes1->Enabled());
    }
    TwwDBGrid* grid = Grid(view, "FertRecs");
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->OnDblClick);
    TTestScript none; // no editor may open
    grid->OnDblClick(grid);
    none.Verify();
    EXPECT_EQ(previews, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Urea"))) << job << text.toStdString();
}

// Delete Selected Record removes the record under the cursor after its confirmation; the
// paddock-season's delete asks once and "No" changes nothing, "Yes" removes its records.
TEST_F(PdkYearCommands, DeletingARecordAndThePaddockSeason)
{
    PostFertiliser(EncodeDate(2005, 3, 12), {21, 22});
    PostFertiliser(EncodeDate(2005, 4, 2), {21}, "rbPlan");
    TPdkYearForm* view = OpenOn(QStringLiteral("2005"), QStringLiteral("Creek"));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(FertCount(21), 2);

    ASSERT_TRUE(SelectFert(view, -1));
    ASSERT_TRUE(view->DeleteRecord->Enabled());
    {
        TTestScript script;
        script.ExpectMessage(QString()).Always().Answer(mrYes);
        view->DeleteRecord->trigger();
    }
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM FertRecs WHERE PdkID = 21 AND PABRID = -1")).toInt(), 0) << "the plan is gone";
    EXPECT_EQ(FertCount(21), 1);
    EXPECT_EQ(Grid(view, "FertRecs")->DataSet()->RecordCount(), 1) << "the view shows the paddock-season again";

    for (const int answer : {int(mrNo), int(mrCancel)}) {
        TTestScript script;
        script.ExpectMessage(QStringLiteral("cannot be undone")).Answer(answer);
        view->DelFPY->trigger();
        script.Verify();
        EXPECT_EQ(FertCount(21), 1);
    }
    TTestScript script;
    script.ExpectMessage(QStringLiteral("\"Home / Creek\" - 2005")).Answer(mrYes);
    view->DelFPY->trigger();
    script.Verify();
    EXPECT_EQ(FertCount(21), 0);
    EXPECT_EQ(FertCount(22), 1) << "the other paddock keeps its record";
}

// Copying or re-dating with no copyable record says so and changes nothing.
TEST_F(PdkYearCommands, NothingToCopyOrRedateIsSaid)
{
    TPdkYearForm* view = OpenOn(QStringLiteral("2005"), QStringLiteral("Creek"));
    ASSERT_NE(view, nullptr);
    struct Case { const char* item; const char* message; };
    for (const Case c : {Case{"CopyActivities1", "No Activities were found for copying."}, Case{"ChangeActivitiesDateSeason1", "No valid Activities were found for date edit."}}) {
        SCOPED_TRACE(c.item);
        auto* item = dynamic_cast<TMenuItem*>(view->FindComponent(QString::fromLatin1(c.item)));
        ASSERT_NE(item, nullptr);
        TTestScript script;
        script.ExpectMessage(QString::fromLatin1(c.message)).Answer(mrOk);
        item->trigger();
        script.Verify();
    }
}

// In the budget view the copy commands need records of the current budget on the paddock in the
// budget's season: a paddock of the budget without them, or another budget of the same paddock and
// season, leaves them disabled.
TEST_F(PdkYearCommands, BudgetCopyCommandsNeedTheBudgetsRecordsOnThePaddock)
{
    constexpr int wheat = 9001, barley = 9002;
    AddBudget(wheat, QStringLiteral("Wheat"), QStringLiteral("2008"), EncodeDate(2008, 3, 1), EncodeDate(2009, 2, 1));
    AddBudget(barley, QStringLiteral("Barley"), QStringLiteral("2008"), EncodeDate(2008, 3, 1), EncodeDate(2009, 2, 1));
    PostBudgetJob(wheat, 2, {21}, true, 0);
    ASSERT_GT(Scalar(QStringLiteral("SELECT COUNT(*) FROM FertRecs WHERE PABRID = %1 AND PdkID = 21").arg(wheat)).toInt(), 0);
    // Flat in the wheat budget and Creek in the barley one, without records.
    Exec(QStringLiteral("INSERT INTO FPYStats_Budget (ClientID, PdkID, [Year], BudgetID) VALUES (1, 22, '2008', %1)").arg(wheat));
    Exec(QStringLiteral("INSERT INTO FPYStats_Budget (ClientID, PdkID, [Year], BudgetID) VALUES (1, 21, '2008', %1)").arg(barley));
    // A plan and an actual of Creek in the same season belong to no budget.
    PostFertiliser(EncodeDate(2008, 4, 2), {21}, "rbPlan");
    PostFertiliser(EncodeDate(2008, 4, 3), {22});

    struct Case { const char* budget; const char* paddock; bool enabled; };
    for (const Case c : {Case{"Wheat", "Creek", true}, Case{"Wheat", "Flat", false}, Case{"Barley", "Creek", false}}) {
        SCOPED_TRACE(std::string(c.budget) + " " + c.paddock);
        TPdkYearForm* view = OpenOn(QString::fromLatin1(c.budget), QString::fromLatin1(c.paddock), "PaddockBudgetView1");
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->BudgetMode);
        ASSERT_GT(view->PdkID, 0);
        view->EnableCommands();
        for (const char* name : {"CopyActivities1", "CopyActivitiesToBudget1"}) {
            auto* item = dynamic_cast<TMenuItem*>(view->FindComponent(QString::fromLatin1(name)));
            ASSERT_NE(item, nullptr) << name;
            EXPECT_EQ(item->Enabled(), c.enabled) << name;
        }
    }
}

// "Manually Aportion Job Costs...": a record larger than the crop chosen is split after confirmation,
// the crop taking its area and that share of the cost, the rest staying shared by the paddock under
// "#"; moving a record to the whole paddock clears its crop.
TEST_F(PdkYearCommands, ApportioningARecordToASmallerCropSplitsItsAreaAndCost)
{
    const int job = PostFertiliser(EncodeDate(2005, 3, 12), {21});
    const double area = Scalar(QStringLiteral("SELECT Area FROM FertRecs WHERE JobNo = %1").arg(job)).toDouble();
    const double cost = Scalar(QStringLiteral("SELECT TotCst FROM FertRecs WHERE JobNo = %1").arg(job)).toDouble();
    const int noCrop = Scalar(QStringLiteral("SELECT CropID FROM FertRecs WHERE JobNo = %1").arg(job)).toInt();
    ASSERT_GT(area, 1);
    ASSERT_GT(cost, 0);
    Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName, CropType) VALUES (1, 901, 'Wheat', 'Cereal')"));
    Exec(QStringLiteral("INSERT INTO CropVarieties (ClientID, VarietyID, CropID, Variety, IsCurrent) VALUES (1, 951, 901, 'Janz', True)"));
    Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, CropID, VarietyID, Area, IsActive) VALUES (1, 21, '2005', 'A', 901, "
                        "951, %1, True)")
             .arg(area * 0.6));
    TPdkYearForm* view = OpenOn(QStringLiteral("2005"), QStringLiteral("Creek"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(SelectFert(view, 0));
    auto* apportion = dynamic_cast<TMenuItem*>(view->FindComponent(QStringLiteral("ManuallyAportionJobCosts1")));
    ASSERT_NE(apportion, nullptr);
    ASSERT_TRUE(apportion->Visible() && apportion->Enabled());
    TMenuItem* wheat = nullptr;
    for (int i = 0; i < apportion->Count(); ++i)
        if (apportion->Items(i)->Tag() == int('A'))
            wheat = apportion->Items(i);
    ASSERT_NE(wheat, nullptr);
    EXPECT_TRUE(wheat->Caption().startsWith(QStringLiteral("Wheat Janz  (A)"))) << wheat->Caption().toStdString();

    {
        TTestScript script;
        script.ExpectMessage(QStringLiteral("split the Activity")).Answer(mrYes);
        wheat->trigger();
        script.Verify();
    }
    struct Share { const char* code; double part; int crop; };
    for (const Share sh : {Share{"#", 0.4, noCrop}, Share{"A", 0.6, 901}}) {
        SCOPED_TRACE(sh.code);
        const QString where = QStringLiteral(" FROM FertRecs WHERE PdkID = 21 AND CropCode = '%1'").arg(QString::fromLatin1(sh.code));
        ASSERT_EQ(Scalar(QStringLiteral("SELECT COUNT(*)") + where).toInt(), 1);
        EXPECT_NEAR(Scalar(QStringLiteral("SELECT Area") + where).toDouble(), area * sh.part, 0.001);
        EXPECT_NEAR(Scalar(QStringLiteral("SELECT TotCst") + where).toDouble(), cost * sh.part, 0.01);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT Nz(CropID, 0)") + where).toInt(), sh.crop);
    }
    EXPECT_NEAR(Scalar(QStringLiteral("SELECT FertCost FROM CropStats WHERE PdkID = 21 AND [Year] = '2005' AND CropCode = 'A'")).toDouble(), cost, 0.01)
        << "the crop's totals are recomputed: its own share and, the paddock's only crop, the shared rest";

    // The crop's record back to the whole paddock: its crop and variety are cleared.
    TwwDBGrid* grid = Grid(view, "FertRecs");
    ASSERT_NE(grid, nullptr);
    view->DefaultGridEnter(grid);
    TDataSet* ds = grid->DataSet();
    bool found = false;
    for (ds->First(); !ds->Eof() && !found; )
        if (ds->FieldByName(QStringLiteral("CropCode"))->AsString() == QStringLiteral("A"))
            found = true;
        else
            ds->Next();
    ASSERT_TRUE(found);
    view->EnableCommands();
    TMenuItem* prorata = apportion->Items(0);
    ASSERT_EQ(prorata->Tag(), -1);
    ASSERT_TRUE(prorata->Visible() && prorata->Enabled());
    prorata->trigger();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM FertRecs WHERE PdkID = 21 AND CropCode = '#'")).toInt(), 2);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM FertRecs WHERE PdkID = 21 AND CropID IS NULL AND VarietyID IS NULL")).toInt(), 1)
        << "the moved record has no crop";
}

// Copying and re-dating from the view hand the paddock-season's records to their dialogs; the view's
// date change may also move them to another season.
TEST_F(PdkYearCommands, CopyAndRedateOpenTheirDialogsOnTheRecords)
{
    PostFertiliser(EncodeDate(2005, 3, 12), {21});
    TPdkYearForm* view = OpenOn(QStringLiteral("2005"), QStringLiteral("Creek"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(SelectFert(view, 0));
    auto* copy = dynamic_cast<TMenuItem*>(view->FindComponent(QStringLiteral("CopyActivities1")));
    auto* dates = dynamic_cast<TMenuItem*>(view->FindComponent(QStringLiteral("ChangeActivitiesDateSeason1")));
    ASSERT_TRUE(copy && dates);
    ASSERT_TRUE(copy->Enabled() && dates->Enabled());
    {
        TTestScript script;
        QString season;
        script.ExpectForm(QStringLiteral("PadCopyForm")).Do([&](TForm& f) { season = static_cast<TPadCopyForm&>(f).edSeason->Text(); }).Click(QStringLiteral("btnClose"));
        copy->trigger();
        script.Verify();
        EXPECT_FALSE(season.isEmpty());
    }
    {
        TTestScript script;
        bool seasonShown = false;
        script.ExpectForm(QStringLiteral("TPadDateEditForm")).Do([&](TForm& f) {
            auto& form = static_cast<TPadDateEditForm&>(f);
            seasonShown = form.edSeason->isVisibleTo(&form);
        }).Click(QStringLiteral("Cancel"));
        dates->trigger();
        script.Verify();
        EXPECT_TRUE(seasonShown) << "the view moves records between seasons too";
    }
    EXPECT_EQ(FertCount(21), 1);
}

// The job's notes are written from the view; a user who may only look reads them; the rebuild puts
// back the paddock-season's totals from its records.
TEST_F(PdkYearCommands, JobNotesAndTheRebuildOfThePaddockSeason)
{
    const int job = PostFertiliser(EncodeDate(2005, 3, 12), {21});
    const double cost = Scalar(QStringLiteral("SELECT TotCst FROM FertRecs WHERE JobNo = %1").arg(job)).toDouble();
    TPdkYearForm* view = OpenOn(QStringLiteral("2005"), QStringLiteral("Creek"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(SelectFert(view, 0));
    ASSERT_TRUE(view->JobNotes1->Enabled());
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("MemoEditForm")).Do([](TForm& f) {
            auto& editor = dynamic_cast<TMemoEditForm&>(f);
            EXPECT_FALSE(editor.ReadOnly());
            editor.Memo->SetText(QStringLiteral("Mind the creek"));
        }).Click(QStringLiteral("btOK"));
        view->JobNotes1->trigger();
        script.Verify();
    }
    EXPECT_TRUE(Scalar(QStringLiteral("SELECT Notes FROM JobNotes WHERE JobNo = %1").arg(job)).toString().contains(QStringLiteral("Mind the creek")));

    TTavPermission* rights = TavPermission();
    ASSERT_TRUE(rights && rights->Cropping);
    const bool write = rights->Cropping->Write;
    const auto restore = qScopeGuard([&] { rights->Cropping->Write = write; });
    rights->Cropping->Write = false;
    {
        TTestScript script;
        bool readOnly = false;
        script.ExpectForm(QStringLiteral("MemoEditForm")).Do([&](TForm& f) { readOnly = dynamic_cast<TMemoEditForm&>(f).ReadOnly(); }).Click(QStringLiteral("btOK"));
        view->PaddockSeasonNotes1->trigger();
        script.Verify();
        EXPECT_TRUE(readOnly);
    }
    rights->Cropping->Write = true;

    Exec(QStringLiteral("UPDATE FPYStats SET Fert = 0, Total = 0 WHERE PdkID = 21 AND [Year] = '2005'"));
    auto* rebuild = dynamic_cast<TMenuItem*>(view->FindComponent(QStringLiteral("RebuildFPY")));
    ASSERT_NE(rebuild, nullptr);
    view->EnableCommands();
    ASSERT_TRUE(rebuild->Enabled());
    TTestScript script;
    // The progress window starts its work once shown.
    script.ExpectForm(QStringLiteral("CalcTotalsForm")).Do([](TForm& f) { dynamic_cast<TCalcTotalsForm&>(f).Run(); });
    rebuild->trigger();
    script.Verify();
    EXPECT_NEAR(Scalar(QStringLiteral("SELECT Fert FROM FPYStats WHERE PdkID = 21 AND [Year] = '2005'")).toDouble(), cost, 0.01);
}

// A recommendation in the combined grid: Convert offers its menu, whose items open the editor with
// the conversion each names.
TEST_F(PdkYearCommands, ARecommendationIsConvertedThroughTheMenu)
{
    PostFertiliser(EncodeDate(2005, 3, 12), {21}, "rbRecommendation");
    TPdkYearForm* view = OpenOn(QStringLiteral("2005"), QStringLiteral("Creek"));
    ASSERT_NE(view, nullptr);
    ASSERT_GE(view->RecommendationsGrid->RowCount(), 2);
    view->RecommendationsGridEnter();
    view->RecommendationsGrid->SetRow(1);
    view->EnableCommands();
    ASSERT_NE(view->CurrentRowInfo, nullptr);
    EXPECT_TRUE(view->btnConvert->isEnabled());
    EXPECT_EQ(view->btnConvert->Tag(), 1) << "the button offers the menu";
    EXPECT_EQ(view->ConvertXXActual1->Caption(), QStringLiteral("Convert Recommendation to Actual"));
    struct Case { TMenuItem* item; int conversion; };
    for (const Case c : {Case{view->ConvertXXPlan1, 2}, Case{view->ConvertXXActual1, 3}, Case{view->ConvertXXVerifiable1, 10}}) {
        SCOPED_TRACE(c.conversion);
        int seen = -1;
        TTestScript script;
        script.ExpectForm(QStringLiteral("PadEditRecsForm")).Do([&](TForm&) { seen = PABRState.ConversionKind; }).Click(QStringLiteral("Cancel"));
        c.item->trigger();
        script.Verify();
        EXPECT_EQ(seen, c.conversion);
        EXPECT_EQ(PABRState.ConversionKind, 0);
    }
}

// The combined grid follows the paddock clicked: each paddock's recommendations and no other's, and
// none for a paddock without any; the kinds its one statement names include every kind whose own
// query lists a record of the paddock-season, and leave out the kinds without one.
TEST_F(PdkYearCommands, TheCombinedGridFollowsThePaddockClicked)
{
    PostFertiliser(EncodeDate(2005, 3, 12), {21}, "rbRecommendation");
    PostFertiliser(EncodeDate(2005, 3, 14), {21, 22}, "rbRecommendation");
    PostFertiliser(EncodeDate(2005, 3, 15), {23});
    const auto jobsShown = [](TPdkYearForm* view) {
        QStringList jobs;
        for (int row = 1; row < view->RecommendationsGrid->RowCount(); ++row)
            if (auto* info = dynamic_cast<TDiaryGridRowInfo*>(view->RecommendationsGrid->Objects(3, row)))
                jobs << QString::number(info->JobNo);
        jobs.sort();
        return jobs;
    };
    for (const auto& [paddock, pdk] : {std::pair{"Creek", 21}, std::pair{"Flat", 22}, std::pair{"Hill", 23}, std::pair{"Creek", 21}}) {
        SCOPED_TRACE(paddock);
        TPdkYearForm* view = OpenOn(QStringLiteral("2005"), QString::fromLatin1(paddock));
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->PdkID, pdk);
        QStringList expected;
        for (const QString& row : Rows(QStringLiteral("SELECT JobNo FROM FertRecs WHERE PdkID = %1 AND [Year] = '2005' AND PABRID > 0").arg(pdk)))
            expected << row;
        expected.sort();
        EXPECT_EQ(jobsShown(view), expected);
        EXPECT_EQ(expected.isEmpty(), pdk == 23) << "Hill has an actual record only";

        QStringList names;
        for (TDataSet* ds : Recs()->DataSets())
            if (const int kind = GetRecsIDForTableName(ds->Name(), true); kind > 1 && kind != 18)
                names << ds->Name();
        const QString condition = QStringLiteral("(%s.PdkID = :PdkID) AND (%s.Year = :Year)");
        const TSQLParams params{{"PdkID", pdk}, {"Year", QStringLiteral("2005"), ftString}};
        for (const int modes : {msRecommendation, msActual, msActual | msPlan | msRecommendation}) {
            const QSet<QString> found = PADiaryTablesWithRows(names, condition, params, modes);
            for (const QString& name : names) {
                TkxCellGrid grid(nullptr, QStringLiteral("RecList"));
                ClearDiaryGrid(&grid, true, false);
                GeneratePADiaryDisplayRowsForTable(name, condition, {}, nullptr, &grid, modes, false, false, 4, params);
                bool listed = false;
                for (int row = 1; row < grid.RowCount(); ++row)
                    listed = listed || grid.Objects(3, row);
                if (listed) {
                    EXPECT_TRUE(found.contains(name)) << name.toStdString() << " modes " << modes;
                }
                const bool fert = name.compare(QLatin1String("FertRecs"), Qt::CaseInsensitive) == 0;
                if (!fert) {
                    EXPECT_FALSE(found.contains(name)) << name.toStdString() << " holds no record";
                } else {
                    // Creek and Flat hold recommendations, Hill an actual record.
                    const bool expected = modes == msRecommendation ? pdk != 23 : modes == msActual ? pdk == 23 : true;
                    EXPECT_EQ(found.contains(name), expected) << "modes " << modes;
                }
            }
        }
    }
}

// Actuals copied into a budget from the view's command: each copy is the budget's, dated to the start
// of its budget period, its cost scaled to the target's area; the diary's flags stay as a rebuild of
// every day gives them (a budget's records set none, and the copy takes no record away).
TEST_F(PdkYearCommands, ActualsCopiedIntoABudgetLeaveTheDiaryFlagsAsARebuildGivesThem)
{
    constexpr int budget = 9003;
    AddBudget(budget, QStringLiteral("Wheat"), QStringLiteral("2006"), EncodeDate(2006, 1, 1), EncodeDate(2006, 12, 1));
    const int job = PostFertiliser(EncodeDate(2005, 3, 12), {21});
    // The budget period's first day holds an actual and a planned record of its own.
    PostFertiliser(EncodeDate(2006, 3, 1), {22});
    PostFertiliser(EncodeDate(2006, 3, 1), {22}, "rbPlan");
    const double costPerHa = Scalar(QStringLiteral("SELECT TotCst / Area FROM FertRecs WHERE JobNo = %1").arg(job)).toDouble();
    const QString flagsOf = QStringLiteral("SELECT * FROM PA_Diary ORDER BY TheDate");
    const QStringList flagsBefore = Rows(flagsOf);
    ASSERT_FALSE(flagsBefore.isEmpty());

    TPdkYearForm* view = OpenOn(QStringLiteral("2005"), QStringLiteral("Creek"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(SelectFert(view, 0));
    auto* toBudget = dynamic_cast<TMenuItem*>(view->FindComponent(QStringLiteral("CopyActivitiesToBudget1")));
    ASSERT_TRUE(toBudget && toBudget->Enabled());
    TTestScript script;
    script.ExpectForm(QStringLiteral("PadCopyForm")).Do([&](TForm& f) {
        auto& form = static_cast<TPadCopyForm&>(f);
        ASSERT_TRUE(form.CopyToBudget());
        const int wheat = form.cbBudgets->Items().IndexOf(QStringLiteral("Wheat"));
        ASSERT_GE(wheat, 0);
        form.cbBudgets->UserSelect(wheat);
        form.SelectAll->Click();
        form.ChooseAreas->Click();
        ASSERT_EQ(form.TargetAreas().Count(), 1);
        ASSERT_TRUE(form.btnApply->isEnabled());
        form.btnApply->Click();
    });
    script.ExpectForm(QStringLiteral("AreaPanelForm")).Do([&](TForm& form) {
        MarkNode(static_cast<TAreaPanelForm&>(form).moUnCroppedAreas, [](const TAreaInfo& area) { return area.PdkID == 22; });
    }).Click(QStringLiteral("btOK"));
    toBudget->trigger();
    script.Verify();

    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, [Year], TheDate, ROUND(TotCst, 2) FROM FertRecs WHERE PABRID = %1").arg(budget)),
              QStringList{QStringLiteral("22|2006|%1|%2").arg(DateToStr(EncodeDate(2006, 3, 1))).arg(std::round(costPerHa * 10 * 100) / 100)})
        << "one copy, on Flat's 10 ha";
    EXPECT_EQ(Rows(flagsOf), flagsBefore);
    ValidatePAD(-1, 2, 0);
    EXPECT_EQ(Rows(flagsOf), flagsBefore) << "the flags a rebuild of every day gives";
}

// A paddock clicked reads its paddock-season, not the dataset around it: the rows the click reads stay
// the same once thousands of other records lie in the record tables (on another paddock, in another
// season), and on the embedded engine its own steps do not grow with them as they would for a scan.
TEST_F(PdkYearCommands, APaddockClickReadsItsPaddockSeasonAlone)
{
    PostFertiliser(EncodeDate(2005, 3, 14), {21, 22});
    TPdkYearForm* view = OpenOn(QStringLiteral("2005"), QStringLiteral("Flat"));
    ASSERT_NE(view, nullptr);
    const auto click = [view](const char* paddock) {
        for (int i = 1; i <= view->moPdkYearList->ItemCount(); ++i)
            if (view->moPdkYearList->Items(i)->GetLevel() == 2 && view->moPdkYearList->Items(i)->Text() == QLatin1String(paddock)) {
                view->moPdkYearList->SetSelectedItem(i);
                view->moPdkYearList->Click();
            }
    };
    const auto counted = [&](const char* paddock) {
        click("Flat");
        const TDbReadCounts before = DbReadCounts();
        click(paddock);
        return DbReadCounts() - before;
    };
    counted("Creek");
    const TDbReadCounts alone = counted("Creek");
    ASSERT_EQ(view->PdkID, 21);
    constexpr int doublings = 11, others = 1 << doublings;
    for (const char* table : {"FertRecs", "ChemRecs", "MachRecs", "SundRecs"}) {
        const QString t = QString::fromLatin1(table);
        Exec(QStringLiteral("INSERT INTO %1 (ClientID, JobNo, TheDate, [Year], PdkID, CropCode) VALUES (1, 900000, #6/1/2004#, '2004', 23, 'A')").arg(t));
        for (int d = 0; d < doublings; ++d)
            Exec(QStringLiteral("INSERT INTO %1 (ClientID, JobNo, TheDate, [Year], PdkID, CropCode) SELECT ClientID, JobNo + %2, TheDate, [Year], PdkID, "
                                "CropCode FROM %1 WHERE JobNo >= 900000")
                     .arg(t)
                     .arg(1 << d));
    }
    counted("Creek");
    const TDbReadCounts beside = counted("Creek");
    EXPECT_EQ(view->PdkID, 21);
    EXPECT_LE(beside.Rows, alone.Rows + 5) << "rows read beside " << others << " other records of four kinds, against " << alone.Rows << " alone";
    if (!OnServer()) {
        EXPECT_LT(beside.EngineSteps - alone.EngineSteps, others / 2)
            << "the engine's steps grew by " << beside.EngineSteps - alone.EngineSteps << " for " << others << " other records of four kinds";
    }
}

} // namespace
