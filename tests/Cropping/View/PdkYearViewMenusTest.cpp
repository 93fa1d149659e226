// The Paddock/Season View's report and budget menus from the main window: which items each mode
// offers and enables, and that an item reaches its report or the notice of what is not built.

#include "Shared/CropAreas/PABR.h"
#include "Cropping/View/PdkYearView.h"
#include "Shared/Shell/Country.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/UnitsList.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Report/Prepared.h"
#include "src/Platform/Report/Report.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/Spin.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "src/Db/ConfigFiler.h"
#include "tests/Cropping/Entry/DiaryActionsFixture.h"
#include "tests/Shared/Fixture/MetricCountry.h"

namespace {

const QString PdkYearMenusNotice = QStringLiteral("Function has not been implemented yet.");

class PdkYearMenusRoad : public DiaryActionsFixture {
protected:
    void SetUp() override
    {
        DiaryActionsFixture::SetUp();
        if (HasFatalFailure())
            return;
        UseMetricCountry();
        old = RegisterPreviewClass([this](const TQRPreviewRequest& r) {
            QString text;
            for (int i = 0; i < r.Pages->PageCount(); ++i)
                text += r.Pages->PageText(i) + QLatin1Char('\n');
            previews << text;
        });
        Main = new TScafoldForm;
        Main->SetProgramOptions(true);
        Main->resize(1100, 700);
    }
    void TearDown() override
    {
        RegisterPreviewClass(old);
        if (TPdkYearForm* form = PdkYearForm())
            delete form;
        delete Main;
        SetCurrentCountry(nullptr);
        DestroyGlobalAreaUnitObject();
        FreeUnitsList();
        DiaryActionsFixture::TearDown();
    }
    TPdkYearForm* Open(const char* command)
    {
        auto* item = dynamic_cast<TMenuItem*>(Main->FindComponent(QString::fromLatin1(command)));
        EXPECT_NE(item, nullptr) << command;
        if (!item)
            return nullptr;
        item->SetEnabled(true);
        item->trigger();
        return PdkYearForm();
    }
    static void ChoosePaddock(TPdkYearForm* view, const QString& name)
    {
        for (int i = 1; i <= view->moPdkYearList->ItemCount(); ++i)
            if (view->moPdkYearList->Items(i)->GetLevel() == 2 && view->moPdkYearList->Items(i)->Text() == name) {
                view->moPdkYearList->SetSelectedItem(i);
                view->moPdkYearList->Click();
                return;
            }
        ADD_FAILURE() << "no paddock " << name.toStdString();
    }
    // Presses "Re&ports" and closes the menu it pops up.
    static void PressReports(TPdkYearForm* view)
    {
        view->ReportsBtn->Click();
        view->Reports->close();
        view->BudgetReports->close();
    }
    static TMenuItem* Item(TPdkYearForm* view, const char* name)
    {
        auto* item = dynamic_cast<TMenuItem*>(view->FindComponent(QString::fromLatin1(name)));
        EXPECT_NE(item, nullptr) << name;
        return item;
    }
    // Each item's enabled state against the one expected.
    static void ExpectEnabled(TPdkYearForm* view, const std::vector<std::pair<const char*, bool>>& cases, const char* when)
    {
        for (const auto& [name, enabled] : cases)
            if (TMenuItem* item = Item(view, name)) {
                EXPECT_EQ(item->Enabled(), enabled) << name << " " << when;
            }
    }
    // Makes the fertiliser grid's row of the plan link current.
    static void ChooseFertiliserRow(TPdkYearForm* view, int link)
    {
        auto* grid = view->MasterPanel->findChild<TwwDBGrid*>(QStringLiteral("ipGridFertRecs"));
        ASSERT_NE(grid, nullptr);
        view->FocusGrid(QStringLiteral("FertRecs"));
        ASSERT_EQ(view->CurrentGrid, grid);
        TDataSet* ds = grid->DataSet();
        for (ds->First(); !ds->Eof(); ds->Next())
            if (ds->FieldByName(QStringLiteral("PABRID"))->AsInteger() == link)
                return;
        ADD_FAILURE() << "no fertiliser row with plan link " << link;
    }
    TScafoldForm* Main = nullptr;
    TQRPreviewer old;
    QStringList previews;
};

// Season mode: the planning items follow the plans of the paddock-season and the current record;
// the consumables reports stay open without a record.
TEST_F(PdkYearMenusRoad, SeasonReportsFollowThePlansAndTheCurrentRecord)
{
    PostFertiliser(EncodeDate(2005, 3, 12), {21, 22});
    PostFertiliser(EncodeDate(2005, 4, 2), {21}, "rbPlan");
    TPdkYearForm* view = Open("PaddockYearRecords1");
    ASSERT_NE(view, nullptr);
    view->YearList->UserSelect(view->YearList->Items().IndexOf(QStringLiteral("2005")));
    ChoosePaddock(view, QStringLiteral("Creek"));
    // No record grid current.
    view->CurrentGrid = nullptr;
    PressReports(view);
    const std::vector<std::pair<const char*, bool>> always = {
        {"ConsumablesRequired1", true}, {"ConsumableQuantitiesRequiredPerMonth2", true}, {"ConsumablesCostsPerMonth3", true},
        {"AllRecoomendationsBeetweenTwoDates1", true}, {"ConsumablesRequiredforCurrentBudget3", true}, {"ConsumablesCostsPerMonth2", true},
        {"PaddocksunderQuarantineforChemicalApplications1", true}, {"ShowGraph1", true}, {"AnnualPaddockSummaryReport1", true}};
    ExpectEnabled(view, always, "with a paddock");
    ExpectEnabled(view,
                  {{"ActivityPlanningReports1", true},
                   {"PaddockDiaryReportbyDatePlan1", true},
                   {"PlannedEventWorksheet1", false},
                   {"SprayOrderForm1", false},
                   {"RecommendationReports1", false},
                   {"RecommendationReportforSelectedRecommendation1", false}},
                  "without a current record");
    EXPECT_FALSE(Item(view, "MapReportforSelectedPlan1")->Visible());
    EXPECT_FALSE(Item(view, "AllocatedOverheadsbyMonth1")->Visible());

    // The plan's fertiliser job counts for the worksheet, not for a spray order (no chemicals).
    ChooseFertiliserRow(view, -1);
    PressReports(view);
    ExpectEnabled(view, {{"PlannedEventWorksheet1", true}, {"SprayOrderForm1", false}, {"IrrigationPlansWorksheet1", false}}, "on the plan");
    {
        // The worksheet opens its options on the plan's job and date.
        TTestScript worksheet;
        worksheet.ExpectForm(QStringLiteral("rep_PlansWorkSheetForm")).Click(QStringLiteral("btCancel"));
        Item(view, "PlannedEventWorksheet1")->Click();
        worksheet.Verify();
    }
    ChooseFertiliserRow(view, 0);
    PressReports(view);
    ExpectEnabled(view, {{"PlannedEventWorksheet1", false}}, "on the actual");

    // Flat has only the actual: no planning reports.
    ChoosePaddock(view, QStringLiteral("Flat"));
    PressReports(view);
    ExpectEnabled(view, {{"ActivityPlanningReports1", false}}, "without plans");
    ExpectEnabled(view, always, "without plans");

    // The annual summaries are not built: the notice, nothing previewed.
    TTestScript script;
    script.ExpectMessage(PdkYearMenusNotice).Answer(mrOk);
    Item(view, "AnnualPaddockSummaryReport1")->Click();
    script.Verify();
    EXPECT_TRUE(previews.isEmpty());
}

// Budget mode: without a budget only the favourites, the browses, the rotation report and the
// budget's consumables costs per month are open; with one, the items reach their reports.
TEST_F(PdkYearMenusRoad, BudgetReportsNeedABudgetAndReachTheirReports)
{
    TPdkYearForm* view = Open("PaddockBudgetView1");
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->BudgetMode);
    EXPECT_EQ(view->YearList->Items().Count(), 0);
    PressReports(view);
    const std::vector<const char*> budgetBound = {"FullBudgetSummaryReport1", "FullBudgetSummaryReport2", "BudgetSummaryReportShowingTimings1",
                                                  "CroppedAreasSummaryReport1", "BudgetedMonthlyIncomeandExpensesReports1",
                                                  "BudgetedOperationsandCostsReport1", "ConsumablesRequiredForCurrentBudget1",
                                                  "ConsumablePerBlockPermonthDetailed1", "BudgetExpensesandIncomeGraph1",
                                                  "BudgetIrrigationRecordsComparisonGraph1", "ExportBudgettoAccountingSoftware1"};
    const std::vector<const char*> open = {"Favourites1", "CropRotationsBrowse1", "CroppedAreaHistoriesReport1", "CropRotationReports1",
                                           "ConsumablesCostsPerMonth1"};
    for (const char* name : budgetBound)
        EXPECT_FALSE(Item(view, name)->Enabled()) << name << " without a budget";
    for (const char* name : open)
        EXPECT_TRUE(Item(view, name)->Enabled()) << name << " without a budget";

    // The main window's paddock and cropped-area report items of tag 1 are copied, shut without a budget.
    for (auto [source, target] : {std::pair{"PaddockYearreports1", view->PaddockBudgetReports1}, std::pair{"CropYearreports1", view->CroppedAreasBudgetReports1}}) {
        QStringList expected, copied;
        TMenuItem* menu = Main->MenuItem(QString::fromLatin1(source));
        ASSERT_NE(menu, nullptr) << source;
        for (int i = 0; i < menu->Count(); ++i)
            if (menu->Items(i)->Tag() == 1)
                expected << menu->Items(i)->Caption();
        for (int i = 0; i < target->Count(); ++i)
            if (target->Items(i)->Tag() == 9000) {
                copied << target->Items(i)->Caption();
                EXPECT_FALSE(target->Items(i)->Enabled()) << target->Items(i)->Name().toStdString();
            }
        EXPECT_FALSE(expected.isEmpty()) << source;
        EXPECT_EQ(copied, expected) << source;
    }
    view->BudgetsMenuPopup();
    ExpectEnabled(view, {{"AddANewBudget1", true}, {"EditselectedPaddockBudget1", false}, {"SavePaddockBudgetAs1", false}, {"DeleteselectedPaddockBudget1", false}},
                  "without a budget");

    // A budget with a fertiliser on Creek.
    InsertPABRRecord(1, 700, QStringLiteral("Wheat Plan"), ptBudget, EncodeDate(2024, 7, 1), EncodeDate(2025, 6, 30), 0, 0, QStringLiteral("2025"), false);
    Exec(QStringLiteral("INSERT INTO FPYStats_Budget (ClientID, PdkID, [Year], BudgetID, Total) VALUES (1, 21, '2025', 700, 50)"));
    Exec(QStringLiteral("INSERT INTO FertRecs (ClientID, JobNo, PdkID, [Year], CropCode, Area, PABRID, TheDate, ConID, Rate, Cost, TotCst) "
                        "VALUES (1, 5001, 21, '2025', '#', 30, 700, %1, 501, 100, 12.5, 50)")
             .arg(double(EncodeDate(2024, 9, 10)), 0, 'f', 0));
    view = Open("PaddockBudgetView1");
    ASSERT_EQ(view->CurrentBudgetID, 700);
    ChoosePaddock(view, QStringLiteral("Creek"));
    PressReports(view);
    for (const char* name : budgetBound)
        EXPECT_TRUE(Item(view, name)->Enabled()) << name << " with a budget and a paddock";
    for (int i = 0; i < view->PaddockBudgetReports1->Count(); ++i)
        if (view->PaddockBudgetReports1->Items(i)->Tag() == 9000) {
            EXPECT_TRUE(view->PaddockBudgetReports1->Items(i)->Enabled());
        }
    view->BudgetsMenuPopup();
    ExpectEnabled(view, {{"EditselectedPaddockBudget1", true}, {"SavePaddockBudgetAs1", true}, {"DeleteselectedPaddockBudget1", true}}, "with a budget");

    Item(view, "BudgetedOperationsandCostsReport1")->Click();
    ASSERT_EQ(previews.size(), 1) << Dialogs.Shown.join('\n').toStdString();
    EXPECT_TRUE(previews.first().contains(QStringLiteral("Fertiliser Applications"))) << previews.first().toStdString();

    // The full budget summary is not built: the notice, after the budget is handed to the reports.
    PABRState.ReportBudgetID = 0;
    TTestScript script;
    script.ExpectMessage(PdkYearMenusNotice).Answer(mrOk);
    Item(view, "FullBudgetSummaryReport1")->Click();
    script.Verify();
    EXPECT_EQ(PABRState.ReportBudgetID, 700);
    PABRState.ReportBudgetID = 0;
    EXPECT_EQ(previews.size(), 1);
}

// The budget menu deletes the selected budget and leaves the view on the first remaining one; the
// rotation report is offered from five seasons back in the concise layout.
TEST_F(PdkYearMenusRoad, BudgetMenuDeletesAndTheRotationReportIsConcise)
{
    InsertPABRRecord(1, 501, QStringLiteral("Beta"), ptBudget, EncodeDate(2005, 1, 1), EncodeDate(2005, 12, 1), 0, 0, QStringLiteral("2005"), false);
    InsertPABRRecord(1, 502, QStringLiteral("Alpha"), ptBudget, EncodeDate(2005, 1, 1), EncodeDate(2005, 12, 1), 0, 0, QStringLiteral("2005"), false);
    SetConfigInteger(clDataset, QStringLiteral("PABRLastBudget"), 501);
    TPdkYearForm* view = Open("PaddockBudgetView1");
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->YearList->Text(), QStringLiteral("Beta"));
    view->BudgetsMenuPopup();
    {
        TTestScript script;
        script.ExpectMessage(QStringLiteral("'Beta'")).WithCaption(QStringLiteral("Delete a Budget")).Answer(mrYes);
        Item(view, "DeleteselectedPaddockBudget1")->Click();
        script.Verify();
    }
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PABR WHERE PABRID = 501")).toInt(), 0);
    EXPECT_EQ(view->YearList->Text(), QStringLiteral("Alpha"));
    EXPECT_EQ(view->CurrentBudgetID, 502);
    EXPECT_EQ(view->YearList->Items().Count(), 1);

    int year = 0, month = 0, day = 0;
    DecodeDate(Date(), year, month, day);
    TTestScript script;
    script.ExpectForm(QStringLiteral("RotationRepForm")).Do([year](TForm& form) {
        EXPECT_EQ(FindControl<TSpinEdit>(&form, QStringLiteral("eYear"))->Value(), year - 5);
        EXPECT_TRUE(FindControl<TCheckBox>(&form, QStringLiteral("cbConcise"))->Checked());
        ClickFormButton(form, QStringLiteral("Cancel"));
    });
    Item(view, "CropRotationReports1")->Click();
    script.Verify();
    EXPECT_TRUE(previews.isEmpty()) << "cancelled: no report";
}

} // namespace
