// The area page outside a running wizard, over a freshly installed dataset with the paddocks "Creek"
// (30 ha) and "Flat" (10 ha): choosing and removing paddocks from the source list, the area asked for
// on a right click, the one-job box, the totals and what reaches the wizard's area list on leaving.

#include "Cropping/Entry/AreaPanel.h"
#include "src/Controls/CellGrid.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "tests/Cropping/Entry/PadWizardFixture.h"

#include <QScopeGuard>
#include <functional>

namespace {

class AreaPage : public PadWizardFixture {
protected:
    void SetUp() override
    {
        PadWizardFixture::SetUp();
        if (HasFatalFailure())
            return;
        op.Name = QStringLiteral("Fertiliser Applications");
        op.OperationID = AreaRules::OpFertiliser;
        op.NeedArea = true;
        WizardData.Operation = &op;
        WizardData.Year = QStringLiteral("2005");
        WizardData.AreaList = new TAreaList;
        // These cases click rows of the lists shown as grids, as the user's settings ask.
        SetConfigBoolean(clUserOrSystem, QStringLiteral("WizPdksAsList"), true);
        SetConfigBoolean(clUserOrSystem, QStringLiteral("WizCropsAsList"), true);
        page = std::make_unique<TAreaPanelForm>(nullptr);
        page->kxWizardPanel1Create();
        page->kxWizardPanel1New();
        page->kxWizardPanel1Entry();
    }
    void TearDown() override
    {
        page.reset();
        if (WizardData.AreaList)
            FreeAreaListItems(WizardData.AreaList);
        delete WizardData.AreaList;
        WizardData.AreaList = nullptr;
        PadWizardFixture::TearDown();
    }
    int PaddockRow(const char* name)
    {
        TkxCellGrid* grid = page->grdUnCroppedAreas;
        for (int row = 1; row < grid->RowCount(); ++row)
            if (grid->Cells(0, row).contains(QString::fromLatin1(name)))
                return row;
        ADD_FAILURE() << "no paddock " << name;
        return -1;
    }
    void Click(const char* name, bool right = false) { page->SourceRowClicked(page->grdUnCroppedAreas, PaddockRow(name), right); }
    QString Worked(int row) { return page->grdSelectedAreas->Cells(5, row); }

    PadWizard::TOperation op;
    std::unique_ptr<TAreaPanelForm> page;
};

TEST_F(AreaPage, ClickingPaddocksSelectsAndRemovesThem)
{
    EXPECT_EQ(page->SelectedCount(), 0);
    EXPECT_EQ(page->grdSelectedAreas->RowCount(), 2) << "an empty selection is one blank row";
    Click("Creek");
    Click("Flat");
    ASSERT_EQ(page->SelectedCount(), 2);
    EXPECT_EQ(Worked(1), QStringLiteral("30"));
    EXPECT_EQ(Worked(2), QStringLiteral("10"));
    EXPECT_DOUBLE_EQ(WizardData.TotalWorkedArea, 40);
    EXPECT_TRUE(page->TotalAreaLabel->Caption().startsWith(QStringLiteral("Total Area Selected : 40.000")));
    EXPECT_TRUE(page->cbOneJobNo->isVisibleTo(page.get())) << "two areas of a fertiliser job offer one job per area";
    EXPECT_TRUE(WizardData.LinkAreasOffered);

    Click("Creek");
    ASSERT_EQ(page->SelectedCount(), 1) << "a second click removes the area";
    EXPECT_EQ(page->SelectedArea(1)->Pdk, QStringLiteral("Flat"));
    EXPECT_DOUBLE_EQ(WizardData.TotalWorkedArea, 10);
    EXPECT_FALSE(page->cbOneJobNo->isVisibleTo(page.get()));
    EXPECT_FALSE(WizardData.LinkAreasOffered);

    op.MultipleAllowed = false;
    Click("Creek");
    ASSERT_EQ(page->SelectedCount(), 1) << "one area only: the new one replaces the selection";
    EXPECT_EQ(page->SelectedArea(1)->Pdk, QStringLiteral("Creek"));
    Click("Creek");
    EXPECT_EQ(page->SelectedCount(), 1) << "one area only: clicking it again keeps it";
}

TEST_F(AreaPage, ARightClickAsksForTheAreaUsed)
{
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script.ExpectInput(QStringLiteral("Area used? (Total: 30.000")).Answer(QStringLiteral("0"));
    script.ExpectInput(QStringLiteral("Area used?")).Answer(QStringLiteral("abc"));
    script.ExpectInput(QStringLiteral("Area used?")).Answer(mrCancel);
    script.ExpectInput(QStringLiteral("Area used?")).Answer(QStringLiteral("12.5"));
    for (int i = 0; i < 3; ++i) {
        Click("Creek", true);
        EXPECT_EQ(page->SelectedCount(), 0) << "answer " << i << " adds nothing";
    }
    Click("Creek", true);
    script.Verify();
    ASSERT_EQ(page->SelectedCount(), 1);
    EXPECT_EQ(Worked(1), QStringLiteral("12.5"));
    EXPECT_DOUBLE_EQ(WizardData.TotalWorkedArea, 12.5);
}

TEST_F(AreaPage, LeavingHandsTheAreasOverAfterTheChecks)
{
    // An empty selection with an area needed stays.
    {
        TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        script.ExpectMessage(QStringLiteral("Please select at least one area before proceeding.")).Answer(mrOk);
        EXPECT_THROW(page->kxWizardPanel1Exit(), EAbort);
        script.Verify();
    }
    Click("Creek");
    Click("Flat");
    page->SetSelectedCell(5, 2, QStringLiteral("16"));
    EXPECT_DOUBLE_EQ(WizardData.TotalWorkedArea, 46) << "typed worked areas count";
    {
        TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        script.ExpectMessage(QStringLiteral("\"Maximum Workable\" area of 10")).Answer(mrNo);
        EXPECT_THROW(page->kxWizardPanel1Exit(), EAbort) << "No to the warning keeps the page";
        script.Verify();
    }
    page->SetSelectedCell(5, 2, QStringLiteral("8"));
    page->kxWizardPanel1Exit();
    ASSERT_EQ(WizardData.AreaList->Count(), 2);
    EXPECT_EQ(WizardData.AreaList->Items(0)->Pdk, QStringLiteral("Creek"));
    EXPECT_DOUBLE_EQ(WizardData.AreaList->Items(1)->WorkedArea, 8);
    EXPECT_EQ(WizardData.AreaList->Items(1)->Year, QStringLiteral("2005"));
    EXPECT_DOUBLE_EQ(WizardData.TotalWorkedArea, 38);

    page->ClearSelectedAreas();
    EXPECT_EQ(page->SelectedCount(), 0);
    EXPECT_DOUBLE_EQ(WizardData.TotalWorkedArea, 0);
    op.NeedArea = false;
    page->kxWizardPanel1Exit();
    EXPECT_EQ(WizardData.AreaList->Count(), 0) << "no area needed: an empty selection passes";
}

TEST_F(AreaPage, OnlyAChangedTotalTellsTheItemPages)
{
    Click("Creek");
    page->kxWizardPanel1Exit();
    EXPECT_EQ(WizardData.AreaChangedPages, 0u) << "the first pass sets nothing";
    page->kxWizardPanel1Entry();
    page->kxWizardPanel1Exit();
    EXPECT_EQ(WizardData.AreaChangedPages, 0u) << "back and forward again without a change";
    page->kxWizardPanel1Entry();
    Click("Flat");
    page->kxWizardPanel1Exit();
    EXPECT_NE(WizardData.AreaChangedPages, 0u) << "a changed total is followed by every item page";
}

// A harvest-like operation on crop areas that keeps to one crop, over wheat on Creek and barley on Flat.
TEST_F(AreaPage, UniqueCropsKeepTheFirstCropWithOneMessage)
{
    const int wheat = 901, barley = 902;
    Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName, CropType) VALUES (1, 901, 'Wheat', 'Cereal')"));
    Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName, CropType) VALUES (1, 902, 'Barley', 'Cereal')"));
    Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, CropID, VarietyID, Area, IsActive) VALUES (1, 21, '2005', 'A', %1, -1, 20, True)").arg(wheat));
    Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, CropID, VarietyID, Area, IsActive) VALUES (1, 22, '2005', 'A', %1, -1, 8, True)").arg(barley));
    op.Name = QStringLiteral("Chemical Applications");
    op.OperationID = AreaRules::OpChemical;
    op.UsesPaddocks = false;
    op.UniqueCrops = true;
    page->kxWizardPanel1New();
    page->kxWizardPanel1Entry();
    TkxCellGrid* crops = page->grdCroppedAreas;
    ASSERT_EQ(page->pgSourceAreas->ActivePage(), page->tbsCroppedAreas) << "crop areas are offered first";
    int wheatRow = -1, barleyRow = -1;
    for (int row = 1; row < crops->RowCount(); ++row)
        if (auto* area = dynamic_cast<TAreaInfo*>(crops->Objects(0, row)))
            (area->CropID == wheat ? wheatRow : barleyRow) = row;
    ASSERT_GT(wheatRow, 0);
    ASSERT_GT(barleyRow, 0);
    page->SourceRowClicked(crops, wheatRow, false);
    {
        TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        script.ExpectMessage(QStringLiteral("You have already selected an Area with a Crop type of \"Wheat\"")).Answer(mrOk);
        page->SourceRowClicked(crops, barleyRow, false);
        script.Verify();
    }
    ASSERT_EQ(page->SelectedCount(), 1);
    EXPECT_EQ(page->SelectedArea(1)->CropID, wheat);
    EXPECT_EQ(page->grdSelectedAreas->Cells(4, 1), QStringLiteral("20")) << "the crop's cropped area";
    EXPECT_EQ(page->grdSelectedAreas->Cells(5, 1), QStringLiteral("20")) << "worked: the arable area capped by the crop";
}

// The crop list's order and the hidden paddock list are remembered for the next entry.
TEST_F(AreaPage, SortOrderAndHiddenPaddockListAreRemembered)
{
    Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName, CropType) VALUES (1, 901, 'Wheat', 'Cereal')"));
    Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName, CropType) VALUES (1, 902, 'Barley', 'Cereal')"));
    Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, CropID, VarietyID, Area, IsActive) VALUES (1, 21, '2005', 'A', 901, -1, 20, True)"));
    Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, CropID, VarietyID, Area, IsActive) VALUES (1, 22, '2005', 'A', 902, -1, 8, True)"));
    page->kxWizardPanel1Entry();
    auto firstCrop = [this] {
        auto* area = dynamic_cast<TAreaInfo*>(page->grdCroppedAreas->Objects(0, 1));
        return area ? area->CropID : -1;
    };
    EXPECT_TRUE(page->rbCroppedAreasSortByCrop->Checked());
    EXPECT_EQ(firstCrop(), 902) << "crop first: barley before wheat";
    Click("Creek");
    page->rbCroppedAreasSortByPdk->click();
    EXPECT_EQ(firstCrop(), 901) << "paddock first: Creek's wheat";
    EXPECT_EQ(page->SelectedCount(), 0) << "a new order clears the selection";
    EXPECT_TRUE(page->cbHideFullPaddocksList->isVisibleTo(page.get()));
    page->cbHideFullPaddocksList->click();
    EXPECT_FALSE(page->tbsUnCroppedAreas->TabVisible());

    page = std::make_unique<TAreaPanelForm>(nullptr);
    page->kxWizardPanel1Create();
    page->kxWizardPanel1New();
    page->kxWizardPanel1Entry();
    EXPECT_TRUE(page->rbCroppedAreasSortByPdk->Checked());
    EXPECT_TRUE(page->cbHideFullPaddocksList->Checked());
    EXPECT_FALSE(page->tbsUnCroppedAreas->TabVisible());
    EXPECT_EQ(page->pgSourceAreas->ActivePage(), page->tbsCroppedAreas);
    page->cbHideFullPaddocksList->click();
    EXPECT_TRUE(page->tbsUnCroppedAreas->TabVisible());

    op.OperationID = AreaRules::OpSeeding;
    page->kxWizardPanel1Entry();
    EXPECT_FALSE(page->cbHideFullPaddocksList->isVisibleTo(page.get())) << "never offered for a seeding";
}

// A saved seeding being edited keeps its areas; only their sizes change.
TEST_F(AreaPage, AnEditedSeedingKeepsItsAreas)
{
    page.reset();
    op.Name = QStringLiteral("Seeding and Planting");
    op.OperationID = AreaRules::OpSeeding;
    WizardData.EditingExisting = true;
    WizardData.EditActivityID = 15;
    ActivityEditorHooks.HasActivity = [](int id) { return id == 15; };
    const auto resetHooks = qScopeGuard([] { ActivityEditorHooks = TActivityEditorHooks(); });
    auto* saved = new TAreaInfo;
    saved->LoadForPaddock(21);
    saved->Year = WizardData.Year;
    saved->WorkedArea = 25;
    WizardData.AreaList->Add(saved);
    page = std::make_unique<TAreaPanelForm>(nullptr);
    page->kxWizardPanel1Create();
    page->kxWizardPanel1New();
    page->kxWizardPanel1Entry();
    ASSERT_EQ(page->SelectedCount(), 1) << "the saved area is chosen on entry despite the lock";
    EXPECT_TRUE(page->lblEditSeedingMsg->isVisibleTo(page.get()));
    EXPECT_TRUE(page->CroppedEditable());
    auto expectNotice = [](const std::function<void()>& action, const char* what) {
        try {
            action();
            ADD_FAILURE() << what << " was allowed";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("Seeding / Planting records form the basis"))) << what;
        }
    };
    expectNotice([&] { page->SourceRowClicked(page->grdUnCroppedAreas, 2, false); }, "adding");
    expectNotice([&] { page->RemoveSelectedRow(1); }, "removing");
    expectNotice([&] { page->btnClearSelectedAreasClick(); }, "clearing");
    EXPECT_EQ(page->SelectedCount(), 1);
    page->SetSelectedCell(4, 1, QStringLiteral("27"));
    EXPECT_EQ(page->grdSelectedAreas->Cells(5, 1), QStringLiteral("25")) << "editing keeps the saved worked area";
    EXPECT_DOUBLE_EQ(page->SelectedArea(1)->CroppedArea, 27);
}

// The picker over a saved job's areas, as the activity editor opens it.
// A saved job's crop areas carry only their keys: the picker names each by its crop and variety (read
// for all of them together), an unknown variety as missing.
TEST_F(AreaPage, TheJobsCropAreasAreShownWithTheirNames)
{
    Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName, CropType) VALUES (1, 901, 'Wheat', 'Cereal')"));
    Exec(QStringLiteral("INSERT INTO CropVarieties (ClientID, VarietyID, CropID, Variety, IsCurrent) VALUES (1, 7001, 901, 'Scout', True)"));
    for (int pdk : {21, 22})
        Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, CropID, VarietyID, Area, IsActive) VALUES (1, %1, '2005', 'A', 901, %2, 5, True)")
                 .arg(pdk)
                 .arg(pdk == 21 ? 7001 : 7999));
    page.reset();
    WizardData.EditingExisting = true;
    WizardData.EditActivityID = 7;
    for (int pdk : {21, 22}) {
        auto* area = new TAreaInfo;
        area->LoadForPaddock(pdk);
        area->Year = WizardData.Year;
        area->CropCode = QStringLiteral("A");
        area->CropID = 901;
        area->VarietyID = pdk == 21 ? 7001 : 7999;
        area->CroppedArea = area->WorkedArea = 5;
        WizardData.AreaList->Add(area);
    }
    TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    script.ExpectForm(QStringLiteral("AreaPanelForm")).Do([](TForm& form) {
        auto& picker = static_cast<TAreaPanelForm&>(form);
        ASSERT_EQ(picker.SelectedCount(), 2);
        EXPECT_EQ(picker.grdSelectedAreas->Cells(1, 1), QStringLiteral("Wheat Scout"));
        EXPECT_EQ(picker.grdSelectedAreas->Cells(1, 2), QStringLiteral("Wheat (Variety 7999 missing)"));
    }).Click(QStringLiteral("btCancel"));
    EXPECT_FALSE(EditAreaSelection(0));
    script.Verify();
}

TEST_F(AreaPage, TheStandAlonePickerRestoresOnCancelAndNeedsAnArea)
{
    page.reset();
    WizardData.EditingExisting = true;
    WizardData.EditActivityID = 7;
    for (int pdk : {21, 22}) {
        auto* area = new TAreaInfo;
        area->LoadForPaddock(pdk);
        area->Year = WizardData.Year;
        area->WorkedArea = pdk == 21 ? 12 : 6;
        WizardData.AreaList->Add(area);
    }
    {
        TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        script.ExpectForm(QStringLiteral("AreaPanelForm")).Do([](TForm& form) {
            auto& picker = static_cast<TAreaPanelForm&>(form);
            ASSERT_EQ(picker.SelectedCount(), 2) << "the job's areas are chosen on opening";
            EXPECT_EQ(picker.grdSelectedAreas->Cells(5, 1), QStringLiteral("12")) << "with their saved worked areas";
            picker.RemoveSelectedRow(1);
            EXPECT_EQ(picker.SelectedCount(), 1);
        }).Click(QStringLiteral("btCancel"));
        EXPECT_FALSE(EditAreaSelection(0));
        script.Verify();
        ASSERT_EQ(WizardData.AreaList->Count(), 2) << "Cancel restores the removed area";
        EXPECT_DOUBLE_EQ(WizardData.AreaList->Items(0)->WorkedArea, 12);
    }
    {
        TModalScript script([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        script.ExpectForm(QStringLiteral("AreaPanelForm")).Do([](TForm& form) {
            auto& picker = static_cast<TAreaPanelForm&>(form);
            picker.ClearSelectedAreas();
            ClickFormButton(form, QStringLiteral("btOK"));
            EXPECT_EQ(form.ModalResult(), mrNone) << "no area: the dialog stays";
            picker.SourceRowClicked(picker.grdUnCroppedAreas, 2, false);
            ClickFormButton(form, QStringLiteral("btOK"));
        });
        script.ExpectMessage(QStringLiteral("Please select at least one area before proceeding.")).Answer(mrOk);
        EXPECT_TRUE(EditAreaSelection(0));
        script.Verify();
        ASSERT_EQ(WizardData.AreaList->Count(), 1);
        EXPECT_EQ(WizardData.AreaList->Items(0)->Pdk, QStringLiteral("Flat"));
    }
}

} // namespace
