// The sowing page: the road from the wizard's launcher over the area page (two paddocks sown with two
// varieties make their crop areas), sowing over an existing crop (the existing-crop dialog, a replaced
// planting retired only by a job that commits, a failed job leaving nothing), perennial plantings and
// the page's row rules.

#include "Cropping/Entry/CropClashForm.h"
#include "Cropping/Entry/CropPanelForm.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "tests/Cropping/Entry/PadWizardFixture.h"
#include "tests/Support/FaultInjection.h"
#include "tests/Support/GridDriving.h"

#include <QScopeGuard>

namespace {

class SowingPage : public PadWizardFixture {
protected:
    void SetUp() override
    {
        PadWizardFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Wheat sown in kilograms per hectare; lucerne a perennial.
        Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName, CropType, Perrenial, PlantUnits, PlantUnitsPer) VALUES (1, 951, 'Wheat', 'Cereal', False, 2, 11)"));
        Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName, CropType, Perrenial, PlantUnits, PlantUnitsPer) VALUES (1, 952, 'Lucerne', 'Pasture', True, 2, 11)"));
        for (const auto& [id, crop, name, cost] : {std::tuple{301, 951, "Hindmarsh", 0.05}, std::tuple{302, 951, "Scepter", 0.1}, std::tuple{401, 952, "Aurora", 0.5}})
            Exec(QStringLiteral("INSERT INTO CropVarieties (ClientID, VarietyID, CropID, Variety, SeedCost, SeedCostUnit, IsCurrent) VALUES (1, %1, %2, '%3', %4, 2, True)")
                     .arg(id)
                     .arg(crop)
                     .arg(QString::fromLatin1(name))
                     .arg(cost));
    }
    void TearDown() override
    {
        page.reset();
        if (WizardData.AreaList) {
            FreeAreaListItems(WizardData.AreaList);
            delete WizardData.AreaList;
            WizardData.AreaList = nullptr;
        }
        PadWizardFixture::TearDown();
    }
    // Creek (30 units) holds lucerne planted in 2001 over the given share of its arable area.
    void LucerneOnCreek(double area)
    {
        Exec(QStringLiteral("INSERT INTO PerennialCrops (ClientID, AutoRecID, PdkID, CropID, VarietyID, Area, CropYear) VALUES (1, 77, 21, 952, 401, %1, '2001')").arg(area));
        Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, CropID, VarietyID, Area, PerennialID) VALUES (1, 21, '2005', 'B', 952, 401, %1, 77)")
                 .arg(area));
    }
    static TCropPanelForm* Shown() { return WizardForm ? dynamic_cast<TCropPanelForm*>(WizardForm->CurrentForm.data()) : nullptr; }
    static void AddVariety(TDataSet* rows, int variety, double rate)
    {
        rows->Append();
        rows->FieldByName("VarietyID")->SetAsInteger(variety);
        rows->FieldByName("SowRate")->SetAsFloat(rate);
        rows->Post();
    }
    // From the launcher to the sowing page over the paddocks of AreaPaddocks (whole paddocks).
    // With a planting in the dataset the area page makes the season's perennial areas under its progress form.
    void ToSowingPage(TForm& wizard, TTestScript* plantings = nullptr)
    {
        if (plantings)
            plantings->ExpectForm(QStringLiteral("fmProgress"));
        ChooseOperation(wizard, QStringLiteral("Seeding and Planting"));
        OnlyThePrimaryPage(wizard, QStringLiteral("Seeding and Planting"));
        FindControl<TkxDBDateEdit>(&wizard, QStringLiteral("edTheDate"))->SetValue(EncodeDate(2005, 3, 12));
        FindControl<TRadioButton>(&wizard, QStringLiteral("rbActual"))->click();
        PassAreaPage(wizard);
        ASSERT_NE(Shown(), nullptr) << "the sowing page follows the area page";
    }
    // A page outside the wizard over whole paddocks.
    void MakePage(const std::vector<std::pair<int, double>>& paddocks)
    {
        WizardData.AreaList = new TAreaList;
        for (const auto& [pdk, worked] : paddocks) {
            auto* area = new TAreaInfo;
            area->LoadForPaddock(pdk);
            area->Year = QStringLiteral("2005");
            area->WorkedArea = worked;
            WizardData.AreaList->Add(area);
        }
        UpdateWizardAreaTotals();
        WizardData.Year = QStringLiteral("2005");
        WizardData.TheDate = EncodeDate(2005, 3, 12);
        page = std::make_unique<TCropPanelForm>(nullptr);
        page->kxWizardPanel1Create();
        page->kxWizardPanel1New();
    }
    int Count(const QString& sql) { return Scalar(sql).toInt(); }

    std::unique_ptr<TCropPanelForm> page;
};

TEST_F(SowingPage, TwoPaddocksSownWithTwoVarietiesBecomeCropAreas)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        ToSowingPage(wizard);
        TDataSet* rows = Shown()->NewRecs;
        AddVariety(rows, 301, 100);
        EXPECT_TRUE(rows->FieldByName("MainCrop")->AsBoolean()) << "the first row is the main crop";
        EXPECT_DOUBLE_EQ(rows->FieldByName("TotUnits")->AsFloat(), 4000) << "100 kg/ha over 40 ha";
        EXPECT_DOUBLE_EQ(rows->FieldByName("CostHa")->AsFloat(), 5);
        AddVariety(rows, 302, 20);
        EXPECT_FALSE(rows->FieldByName("MainCrop")->AsBoolean());
        Finish(wizard);
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    TDateTime date = EncodeDate(2005, 3, 1);
    EXPECT_TRUE(ShowPadWizard(date, QStringLiteral("2005"), -999));
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, CropCode, VarietyID, MainCrop, TotCst, WorkedArea FROM CropRecs ORDER BY PdkID, VarietyID")),
              (QStringList{QStringLiteral("21|A|301|True|150|30"), QStringLiteral("21|A|302|False|60|30"), QStringLiteral("22|A|301|True|50|10"),
                           QStringLiteral("22|A|302|False|20|10")}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, [Year], CropCode, CropID, VarietyID FROM CropStats ORDER BY PdkID")),
              (QStringList{QStringLiteral("21|2005|A|951|301"), QStringLiteral("22|2005|A|951|301")}))
        << "the main crop makes one crop area in each paddock";
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PerennialCrops")), 0);
}

TEST_F(SowingPage, WhoopsKeepsThePageAndTheTestRunsAgainOnTheNextExit)
{
    LucerneOnCreek(28.5);
    MakePage({{21, 28.5}});
    AddVariety(page->NewRecs, 301, 100);
    int shown = 0;
    TTestScript script;
    script.ExpectForm(QStringLiteral("CropClashForm")).Do([&](TForm&) { ++shown; }).Click(QStringLiteral("btOK"));
    EXPECT_FALSE(page->TestExistingCrops()) << "\"Whoops\" is chosen when the dialog opens";
    EXPECT_EQ(WizardData.AreaList->Items(0)->CropCode, QStringLiteral("#")) << "the area's code is put back";
    EXPECT_FALSE(page->ExistingCropsTested);
    script.ExpectForm(QStringLiteral("CropClashForm")).Do([&](TForm& form) {
        ++shown;
        static_cast<TCropClashForm&>(form).rbReseeding->click();
    }).Click(QStringLiteral("btOK"));
    EXPECT_TRUE(page->TestExistingCrops());
    script.Verify();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(page->ClashChoice, ccReseeding);
    EXPECT_EQ(WizardData.AreaList->Items(0)->CropCode, QStringLiteral("B")) << "the sowing joins the chosen crop";
    EXPECT_FALSE(page->NewRecs->FieldByName("MainCrop")->AsBoolean()) << "a re-seeding is no main crop";
    EXPECT_TRUE(page->ExistingCropsTested);
}

TEST_F(SowingPage, AReplacementIsOfferedOnlyWhenTheSowingCoversThePaddock)
{
    LucerneOnCreek(28.5);
    for (const auto& [worked, offered] : {std::pair{28.5, true}, std::pair{24.0, false}}) {
        SCOPED_TRACE(worked);
        page.reset();
        if (WizardData.AreaList) {
            FreeAreaListItems(WizardData.AreaList);
            delete WizardData.AreaList;
        }
        MakePage({{21, worked}});
        AddVariety(page->NewRecs, 301, 100);
        TTestScript script;
        script.ExpectForm(QStringLiteral("CropClashForm")).Do([&, offered = offered](TForm& form) {
            auto& dialog = static_cast<TCropClashForm&>(form);
            EXPECT_EQ(dialog.rbReplacingCrop->isVisibleTo(&dialog), offered);
        }).Click(QStringLiteral("btOK"));
        EXPECT_FALSE(page->TestExistingCrops());
        script.Verify();
    }
}

// An annual replacing the lucerne: the retirement waits for the job; a failed job (its second area's
// records refused) leaves no record, crop row or retirement; Finish writes the season before.
TEST_F(SowingPage, AReplacedPlantingRetiresOnlyWithAJobThatCommits)
{
    LucerneOnCreek(30);
    auto answerReplace = [](TTestScript& script) {
        script.ExpectForm(QStringLiteral("CropClashForm")).Do([](TForm& form) {
            static_cast<TCropClashForm&>(form).rbReplacingCrop->click();
        }).Click(QStringLiteral("btOK"));
    };
    auto failFlat = TestSupport::FailWrites(QStringLiteral("TavLocal"), QStringLiteral("CropRecs"), TestSupport::TWriteKind::Insert,
                                            QStringLiteral("NEW.PdkID = 22"));
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ToSowingPage(wizard, &script);
            AddVariety(Shown()->NewRecs, 301, 100);
            answerReplace(script);
            script.ExpectMessage(QStringLiteral("disk full")).Answer(mrAbort);
            script.ExpectMessage(QStringLiteral("The job was not saved: none of its activity information was kept."));
            EXPECT_THROW(Finish(wizard), EAbort);
            EXPECT_NE(Shown(), nullptr) << "the wizard stays on the page";
            EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM CropRecs")), 0);
            EXPECT_TRUE(Scalar(QStringLiteral("SELECT RetiredYear FROM PerennialCrops WHERE AutoRecID = 77")).isNull()) << "no retirement";
            EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, CropCode, CropID, PerennialID FROM CropStats")), QStringList{QStringLiteral("21|B|952|77")});
            EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PerennialCrops")), 1);
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        TDateTime date = EncodeDate(2005, 3, 1);
        ShowPadWizard(date, QStringLiteral("2005"), -999);
        script.Verify();
    }
    EXPECT_TRUE(Scalar(QStringLiteral("SELECT RetiredYear FROM PerennialCrops WHERE AutoRecID = 77")).isNull()) << "a cancelled wizard retires nothing";
    failFlat->Remove();
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ToSowingPage(wizard);
            AddVariety(Shown()->NewRecs, 301, 100);
            answerReplace(script);
            Finish(wizard);
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        TDateTime date = EncodeDate(2005, 3, 1);
        EXPECT_TRUE(ShowPadWizard(date, QStringLiteral("2005"), -999));
        script.Verify();
    }
    EXPECT_EQ(Scalar(QStringLiteral("SELECT RetiredYear FROM PerennialCrops WHERE AutoRecID = 77")).toString(), QStringLiteral("2004"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, CropCode, CropID, VarietyID, PerennialID FROM CropStats ORDER BY PdkID")),
              (QStringList{QStringLiteral("21|B|951|301|NULL"), QStringLiteral("22|A|951|301|NULL")}))
        << "the wheat takes over the lucerne's crop area; Flat gets a new one";
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, CropCode FROM CropRecs ORDER BY PdkID")), (QStringList{QStringLiteral("21|B"), QStringLiteral("22|A")}));
}

TEST_F(SowingPage, APerennialSowingAddsAPlantingOfTheSeasonAndASecondReusesIt)
{
    AreaPaddocks = {22};
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            ToSowingPage(wizard, run == 1 ? &script : nullptr);
            AddVariety(Shown()->NewRecs, 401, 10);
            if (run == 1)
                script.ExpectForm(QStringLiteral("CropClashForm")).Do([](TForm& form) {
                    static_cast<TCropClashForm&>(form).rbReseeding->click();
                }).Click(QStringLiteral("btOK"));
            Finish(wizard);
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        TDateTime date = EncodeDate(2005, 3, 1);
        EXPECT_TRUE(ShowPadWizard(date, QStringLiteral("2005"), -999));
        script.Verify();
        EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, CropID, VarietyID, CropYear, RetiredYear FROM PerennialCrops")), QStringList{QStringLiteral("22|952|401|2005|NULL")});
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT CropCode FROM CropRecs")), (QStringList{QStringLiteral("A"), QStringLiteral("A")})) << "the re-sowing keeps the crop's code";
    EXPECT_EQ(Rows(QStringLiteral("SELECT CropCode, PerennialID FROM CropStats")).size(), 1);
}

TEST_F(SowingPage, RowsKeepOneMainCropAndNeedAVariety)
{
    MakePage({{21, 30}, {22, 10}});
    TDataSet* rows = page->NewRecs;
    AddVariety(rows, 301, 100);
    AddVariety(rows, 302, 20);
    rows->Edit();
    rows->FieldByName("MainCrop")->SetAsBoolean(true);
    rows->Post();
    EXPECT_EQ(Rows(QStringLiteral("SELECT VarietyID, MainCrop FROM CropRecsWork ORDER BY VarietyID"), TavWorkDBName),
              (QStringList{QStringLiteral("301|False"), QStringLiteral("302|True")}))
        << "only the row posted last is the main crop";
    EXPECT_EQ(rows->FieldByName("VarietyID")->AsInteger(), 302) << "the current row stays";
    rows->Append();
    rows->FieldByName("SowRate")->SetAsFloat(5);
    EXPECT_THROW(rows->Post(), EAbort);
    EXPECT_EQ(rows->RecordCount(), 2) << "a row without a variety is dropped";
    rows->Edit();
    rows->FieldByName("TotUnits")->SetAsFloat(800);
    EXPECT_DOUBLE_EQ(rows->FieldByName("SowRate")->AsFloat(), 20);
    WizardData.TotalWorkedArea = 0;
    rows->FieldByName("TotUnits")->SetAsFloat(50);
    EXPECT_DOUBLE_EQ(rows->FieldByName("SowRate")->AsFloat(), 0) << "no area, no rate";
    rows->Post();

    TTestScript script;
    script.ExpectMessage(QStringLiteral("Variety ID #999 not found in CropVarieties")).Answer(mrOk);
    rows->Append();
    rows->FieldByName("VarietyID")->SetAsInteger(999);
    rows->Cancel();
    script.ExpectMessage(QStringLiteral("Please add at least one Crop Variety on the grid before proceeding.")).Answer(mrOk);
    page->EmptyWorkTable();
    EXPECT_THROW(page->kxWizardPanel1Exit(), EAbort);
    script.Verify();
}

TEST_F(SowingPage, AVarietyTakesItsPriceAndItsLastSowingsRate)
{
    Exec(QStringLiteral("INSERT INTO CropRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, VarietyID, SowRate, RowSpacing, SowDepth) "
                        "VALUES (1, 1, %1, '2004', 21, 'A', 302, 65, 18, 4)").arg(double(EncodeDate(2004, 5, 1))));
    MakePage({{21, 30}});
    TDataSet* rows = page->NewRecs;
    rows->Append();
    rows->FieldByName("VarietyID")->SetAsInteger(302);
    EXPECT_DOUBLE_EQ(rows->FieldByName("Cost")->AsFloat(), 0.1);
    EXPECT_EQ(rows->FieldByName("CropID")->AsInteger(), 951);
    EXPECT_DOUBLE_EQ(rows->FieldByName("SowRate")->AsFloat(), 65);
    EXPECT_DOUBLE_EQ(rows->FieldByName("TotUnits")->AsFloat(), 65 * 30);
    EXPECT_DOUBLE_EQ(rows->FieldByName("RowSpacing")->AsFloat(), 18);
    EXPECT_DOUBLE_EQ(rows->FieldByName("SowDepth")->AsFloat(), 4);
    rows->Post();
}

// A row names its variety with only that variety read; another variety picked by its name in the row's
// cell (the whole list is read as the cell's editor opens) goes on the row with its price.
TEST_F(SowingPage, ARowNamesItsVarietyAndAnotherIsPickedByName)
{
    MakePage({{21, 30}});
    TDataSet* rows = page->NewRecs;
    rows->Append();
    rows->FieldByName("VarietyID")->SetAsInteger(301);
    rows->Post();
    EXPECT_EQ(page->Selections->CellText(0, QStringLiteral("VarietyID")), QStringLiteral("Wheat : Hindmarsh"));
    EXPECT_EQ(page->cbCropPick->Items().Count(), 1) << "only the row's variety is read";
    page->Show();
    GridDriving::PickInCell(page->Selections, 0, QStringLiteral("VarietyID"), QStringLiteral("Scep"), QStringLiteral("Wheat : Scepter"));
    GridDriving::Key(Qt::Key_Return);
    rows->Post();
    EXPECT_EQ(rows->FieldByName("VarietyID")->AsInteger(), 302);
    EXPECT_DOUBLE_EQ(rows->FieldByName("Cost")->AsFloat(), 0.1);
    EXPECT_EQ(page->Selections->CellText(0, QStringLiteral("VarietyID")), QStringLiteral("Wheat : Scepter"));
    EXPECT_GE(page->cbCropPick->Items().Count(), 3) << "the whole list was read for the cell";
}

TEST_F(SowingPage, TheEditorsMainCropIsRememberedAndCannotBeDeleted)
{
    MakePage({{21, 30}});
    WizardData.EditingExisting = true;
    WizardData.EditorRowsLoaded = false;
    TDataSet* rows = page->NewRecs;
    rows->Append();
    rows->FieldByName("VarietyID")->SetAsInteger(301);
    rows->FieldByName("MainCrop")->SetAsBoolean(true);
    rows->Post();
    EXPECT_EQ(page->OrigMainCropID, 951);
    EXPECT_EQ(page->OrigMainVarietyID, 301);
    EXPECT_EQ(page->OrigMainCropVariety, QStringLiteral("Wheat : Hindmarsh"));
    EXPECT_THROW(rows->Delete(), EAbort) << "silently while loading";
    WizardData.EditorRowsLoaded = true;
    TTestScript script;
    script.ExpectMessage(QStringLiteral("You cannot delete an existing Main Crop Seeding / Planting record whilst in edit mode.")).Answer(mrOk);
    EXPECT_THROW(rows->Delete(), EAbort);
    script.Verify();
    EXPECT_EQ(rows->RecordCount(), 1);
}

// Seed dressings picked per tonne of seed are posted as chemical records per area unit under the
// sowing record's own dressing key; a dressing whose chemical is gone stops the post.
TEST_F(SowingPage, SeedDressingsBecomeChemicalRecordsOfTheSowing)
{
    Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, Cost, PurchUnits, ApplUnits, ChemType, CurrentlyInUse) "
                        "VALUES (1, 611, 'Dress', 2, 10, 6, 6, 'F', True)"));
    PadWizard::TOperation sowing;
    sowing.OperationID = 1144;
    WizardData.Operation = &sowing;
    const auto noOperation = qScopeGuard([] { WizardData.Operation = nullptr; });
    MakePage({{21, 30}, {22, 10}});
    WizardData.JobNo = 5000;
    ASSERT_TRUE(UseSowingSoilMoisture());
    TDataSet* rows = page->NewRecs;
    AddVariety(rows, 301, 100);
    const int key = rows->FieldByName("SeedDressingsKey")->AsInteger();
    ASSERT_GT(key, 0) << "a row gets its dressing key";
    // 2 litres per tonne of seed: 4 t of seed over 40 ha is 0.2 l/ha.
    ExecuteWorkSQL(QStringLiteral("INSERT INTO CropRecsSeedDressings (ClientID, JobNo, ConID, Rate, Cost, TotCst, ApplUnits, PurchUnits, ChemType, Target) "
                                  "VALUES (1, %1, 611, 2, 10, 80, 6, 6, 'F', '(space)')").arg(key));
    page->edtSoilMoisture->SetText(QStringLiteral("12.5"));
    page->kxWizardPanel1Post();
    EXPECT_EQ(Rows(QStringLiteral("SELECT CropRecs.PdkID, ChemRecs.Rate, ChemRecs.TotCst, ChemRecs.JobNo, CropRecs.SoilMoisture FROM CropRecs INNER JOIN ChemRecs "
                                  "ON CropRecs.SeedDressingsKey = ChemRecs.SeedDressingsKey ORDER BY CropRecs.PdkID")),
              (QStringList{QStringLiteral("21|0.2|60|5000|12.5"), QStringLiteral("22|0.2|20|5000|12.5")}))
        << "each area's record finds its dressing at the rate per hectare and its share of the cost";
    EXPECT_EQ(Rows(QStringLiteral("SELECT TotUnits, RateConverted FROM CropRecsSeedDressings"), TavWorkDBName), QStringList{QStringLiteral("8|0.2")});

    Exec(QStringLiteral("DELETE FROM ChemRecs"));
    Exec(QStringLiteral("DELETE FROM CropRecs"));
    Exec(QStringLiteral("DELETE FROM Consumables WHERE ConID = 611"));
    // The error goes to the wizard, which rolls the job back.
    try {
        page->kxWizardPanel1Post();
        ADD_FAILURE() << "the post went on without the chemical";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Consumable Information not found for ConID : 611!?"));
    }
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ChemRecs")), 0);
}

// An under-sowing (the areas chosen are crop areas) keeps each area's crop code, so the seed's cost
// reaches the crop it is sown under.
TEST_F(SowingPage, AnUnderSowingKeepsTheCropCodeOfItsArea)
{
    LucerneOnCreek(30);
    MakePage({{21, 30}});
    WizardData.AreaList->Items(0)->CropCode = QStringLiteral("B");
    ASSERT_TRUE(IsUnderSowingEntry());
    TDataSet* rows = page->NewRecs;
    AddVariety(rows, 302, 20);
    rows->Edit();
    rows->FieldByName("MainCrop")->SetAsBoolean(false);
    rows->Post();
    EXPECT_TRUE(page->TestExistingCrops()) << "no main crop, no dialog";
    EXPECT_EQ(WizardData.AreaList->Items(0)->CropCode, QStringLiteral("B"));
    page->kxWizardPanel1Post();
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, CropCode, MainCrop FROM CropRecs")), QStringList{QStringLiteral("21|B|False")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT CropCode, CropID FROM CropStats")), QStringList{QStringLiteral("B|952")}) << "the lucerne's row is left as it was";
}

// The method drop-down lists the sowing methods of the row's variety, the retired ones only in the
// editor, and a choice, from the drop-down or the grid's cell, sets the row's method name and ID.
TEST_F(SowingPage, TheMethodDropDownOffersTheVarietysMethodsAndSetsTheRowsMethod)
{
    for (const auto& [id, method, current] : {std::tuple{601, "Disc seeder", true}, std::tuple{602, "Old airseeder", false}, std::tuple{603, "Planter", true}})
        Exec(QStringLiteral("INSERT INTO WorkList (ClientID, MethodId, Method, Manual, IsCurrent) VALUES (1, %1, '%2', False, %3)")
                 .arg(id)
                 .arg(QString::fromLatin1(method))
                 .arg(current ? QStringLiteral("True") : QStringLiteral("False")));
    for (const auto& [variety, method] : {std::pair{301, 601}, std::pair{301, 602}, std::pair{302, 603}})
        Exec(QStringLiteral("INSERT INTO VarietySowRates (ClientID, VarietyID, MethodID) VALUES (1, %1, %2)").arg(variety).arg(method));
    MakePage({{21, 30}});
    AddVariety(page->NewRecs, 301, 100);
    AddVariety(page->NewRecs, 302, 20);
    const auto editing = qScopeGuard([] { WizardData.EditingExisting = false; });

    struct Case {
        int variety;
        bool editor;
        QStringList methods;
        int chosenID;
    };
    for (const Case& c : {Case{301, false, {"Disc seeder"}, 601}, Case{301, true, {"Disc seeder", "Old airseeder"}, 601}, Case{302, false, {"Planter"}, 603}}) {
        SCOPED_TRACE(c.variety);
        WizardData.EditingExisting = c.editor;
        ASSERT_TRUE(page->NewRecs->Locate(QStringLiteral("VarietyID"), c.variety));
        page->cbMethodsDropDown();
        EXPECT_EQ(page->cbMethods->Items().Text().split('\n', Qt::SkipEmptyParts), c.methods);
        page->cbMethods->UserSelect(0);
        page->NewRecs->Post();
        EXPECT_EQ(page->NewRecs->FieldByName("MethodName")->AsString(), c.methods.first());
        EXPECT_EQ(page->NewRecs->FieldByName("MethodID")->AsInteger(), c.chosenID);
    }

    // The grid's cell stores the name; the ID follows it, and a name the variety has not clears it.
    WizardData.EditingExisting = true;
    ASSERT_TRUE(page->NewRecs->Locate(QStringLiteral("VarietyID"), 301));
    page->NewRecs->Edit();
    page->NewRecs->FieldByName("MethodName")->SetAsString(QStringLiteral("Old airseeder"));
    EXPECT_EQ(page->NewRecs->FieldByName("MethodID")->AsInteger(), 602);
    page->NewRecs->FieldByName("MethodName")->SetAsString(QStringLiteral("Planter"));
    EXPECT_TRUE(page->NewRecs->FieldByName("MethodID")->IsNull());
    page->NewRecs->Cancel();
    EXPECT_EQ(page->Selections->Columns()[1]->EditorName(), QStringLiteral("cbMethods"));
}

} // namespace

// A row whose seed was picked from two batches at the shed, 60 and 40 % of it: each change of the sow
// rate gives each batch row its share of the new total, and once the row is posted a batch drawn past
// its stock is told as the batch picker tells it (SP-1 holds 300 kg; SP-2 is no purchase, so it has
// no stock to draw past). A total within the stock is told nothing.
TEST_F(SowingPage, TheSeedsBatchesFollowItsRateAndADrawPastABatchIsTold)
{
    ProgramOptions.Inventory = true;
    ProgramOptions.InvLocationTracking = true;
    const auto restore = qScopeGuard([] { ProgramOptions = TProgramOptions(); });
    Exec(QStringLiteral("INSERT INTO HarDsLst (ClientID, HarvDestID, Destination, InventoryStore, OnFarm) VALUES (1, 9, 'Shed', True, False)"));
    Exec(QStringLiteral("INSERT INTO Inventory (ClientID, InventoryID, VarietyID, TheDate, Quantity, Purchase, BatchNo, LocID) VALUES (1, 7001, 301, %1, 300, True, "
                        "'SP-1', 9)")
             .arg(double(EncodeDate(2005, 3, 1))));
    MakePage({{21, 30}});
    TDataSet* rows = page->NewRecs;
    AddVariety(rows, 301, 10);
    rows->Edit();
    rows->FieldByName("BatchID")->SetAsInteger(5001);
    rows->Post();
    for (const auto& [batch, percent] : {std::pair{"SP-1", 60}, std::pair{"SP-2", 40}})
        ExecuteWorkSQL(QStringLiteral("INSERT INTO ChemRecsBatchWork (ClientID, BatchID, BatchNo, LocID, BatchPC, Quantity) VALUES (1, 5001, :Batch, 9, :PC, :Q)"),
                       {{"Batch", QString::fromLatin1(batch)}, {"PC", percent}, {"Q", 300.0 * percent / 100}});
    struct Case {
        double Rate;
        QStringList Parts;  // the batch rows as "batch|quantity"
        const char* Told;   // part of the message, empty when none
    };
    const Case cases[] = {
        {20, {"SP-1|360", "SP-2|240"}, "SP-1 / Shed: Stock On Hand 300 Kilograms, New Stock Level -60 Kilograms"},
        {15, {"SP-1|270", "SP-2|180"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Rate);
        TTestScript script;
        if (*c.Told)
            script.ExpectMessage(QString::fromLatin1(c.Told)).Answer(mrOk);
        rows->Edit();
        rows->FieldByName("SowRate")->SetAsFloat(c.Rate);
        EXPECT_EQ(Rows(QStringLiteral("SELECT BatchNo, Quantity FROM ChemRecsBatchWork WHERE BatchID = 5001 ORDER BY BatchNo"), TavWorkDBName), c.Parts)
            << "the batches follow the rate before the row is posted";
        rows->Post();
        script.Verify();
    }
}
