// The fertiliser page and the item page base outside a running wizard: the row arithmetic, the
// duplicate-item refusal, costs hidden in recommendation mode, a half-entered row left behind and the
// value checks of the cells.

#include "Shared/CropAreas/PABR.h"
#include "Shared/Shell/ProgramOptions.h"
#include "src/Platform/Data/MemTable.h"
#include "src/Platform/Vcl/Menus.h"
#include "tests/Cropping/Entry/PadWizardFixture.h"

namespace {

// Runs the fertiliser page with no wizard around it: the tests fill WizardData and call the
// panel's Create, New and Exit handlers themselves. The area list stays empty, so the per-hectare
// figures rest on TotalWorkedArea alone, set by hand to 20.
class FertPage : public PadWizardFixture {
protected:
    void SetUp() override
    {
        PadWizardFixture::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so this check keeps the
        // page from being built on a half-made fixture.
        if (HasFatalFailure())
            return;
        WizardData.AreaList = new TAreaList;
        WizardData.TotalWorkedArea = 20;
        page = std::make_unique<TFertPanelForm>(nullptr);
        page->kxWizardPanel1Create();
        page->kxWizardPanel1New();
        rows = page->NewRecs;
    }
    void TearDown() override
    {
        // The page goes first, while the area list in WizardData still exists. The pointer is then
        // cleared because WizardData outlives the test.
        page.reset();
        delete WizardData.AreaList;
        WizardData.AreaList = nullptr;
        PadWizardFixture::TearDown();
    }
    double Value(const char* field) { return rows->FieldByName(QString::fromLatin1(field))->AsFloat(); }

    std::unique_ptr<TFertPanelForm> page;
    // Borrowed from the page's NewRecs, so it is not deleted here and must not be used after the
    // page is reset.
    TDataSet* rows = nullptr;
};

TEST_F(FertPage, RatesTotalsAndCostsFollowEachOther)
{
    rows->Append();
    rows->FieldByName("ConID")->SetAsInteger(501);
    EXPECT_DOUBLE_EQ(Value("Rate"), 80) << "the fertiliser's default rate";
    EXPECT_DOUBLE_EQ(Value("Cost"), 100);
    // Setting one field recalculates the others at once, before any Post: 100 kg over 20 ha is
    // 2,000 kg or 2 t, and 2 t at 100 make 200.
    rows->FieldByName("Rate")->SetAsFloat(100);
    EXPECT_DOUBLE_EQ(Value("TotUnits"), 2.0) << "100 kg/ha over 20 ha is 2 t";
    EXPECT_DOUBLE_EQ(Value("TotCst"), 200.0);
    rows->Post();
    EXPECT_DOUBLE_EQ(Value("CostHa"), 10.0) << "a tenth of a tonne a hectare at 100 a tonne";
    EXPECT_EQ(rows->FieldByName("Rate")->DisplayText(), QStringLiteral("100 kg"));
    rows->Edit();
    // A typed total works backwards to the price, 300 / 2 t = 150. Typed units then work backwards
    // to the rate, 4,000 kg / 20 ha = 200, and forwards to the total at the new price, 4 x 150 =
    // 600.
    rows->FieldByName("TotCst")->SetAsFloat(300);
    EXPECT_DOUBLE_EQ(Value("Cost"), 150.0);
    rows->FieldByName("TotUnits")->SetAsFloat(4);
    EXPECT_DOUBLE_EQ(Value("Rate"), 200.0);
    EXPECT_DOUBLE_EQ(Value("TotCst"), 600.0);
    WizardData.TotalWorkedArea = 0;
    rows->FieldByName("TotUnits")->SetAsFloat(5);
    EXPECT_DOUBLE_EQ(Value("Rate"), 0.0) << "no area, no rate";
    rows->Post();
}

TEST_F(FertPage, TheSameFertiliserTwiceIsRefusedAndTheRowStaysOpen)
{
    rows->Append();
    rows->FieldByName("ConID")->SetAsInteger(501);
    rows->Post();
    TTestScript script;
    // Scripted before the second Post, since the message is answered while Post runs.
    script.ExpectMessage(QStringLiteral("You have already entered this item. Please select another before continuing.")).Answer(mrOk);
    rows->Append();
    rows->FieldByName("ConID")->SetAsInteger(501);
    EXPECT_THROW(rows->Post(), EAbort);
    // The refused row is still being inserted, so another fertiliser could be chosen. It has to be
    // cancelled before the count is back to the one posted row.
    EXPECT_EQ(rows->State(), dsInsert);
    rows->Cancel();
    EXPECT_EQ(WizardData.NewRecCount, 1);
}

// Costs show in actual mode, and in recommendation mode as soon as either a conversion is under
// way or the option asks for them.
TEST_F(FertPage, RecommendationsHideCostsUnlessShownOrConverted)
{
    struct Case {
        int mode, conversion;
        bool showRexCosts, shown;
    };
    for (const Case c : {Case{amActual, 0, false, true}, Case{amRecommendation, 0, false, false}, Case{amRecommendation, 3, false, true},
                         Case{amRecommendation, 0, true, true}}) {
        PABRState.PABRMode = c.mode;
        PABRState.ConversionKind = c.conversion;
        ProgramOptions.ShowPdkRexCosts = c.showRexCosts;
        page->SetCostFieldsVisible();
        page->UpdateTotalCostPerArea();
        EXPECT_EQ(rows->FieldByName("Cost")->Visible(), c.shown) << c.mode << "/" << c.conversion;
        EXPECT_EQ(rows->FieldByName("TotCst")->Visible(), c.shown);
        // isVisibleTo is asked because the page itself is not shown here, and isVisible would be
        // false for a child of a hidden parent.
        EXPECT_EQ(page->TotCostHa->isVisibleTo(page.get()), c.shown);
        EXPECT_TRUE(rows->FieldByName("Rate")->Visible());
    }
    // Both are globals that the TearDown of FertPage leaves alone, so they are put back here for
    // the tests that follow.
    ProgramOptions.ShowPdkRexCosts = false;
    PABRState = TPABRState();
}

TEST_F(FertPage, LeavingTheRowWithoutAFertiliserDropsIt)
{
    rows->Append();
    rows->FieldByName("Rate")->SetAsFloat(10);
    page->kxWizardPanel1Exit();
    EXPECT_EQ(rows->State(), dsBrowse);
    EXPECT_TRUE(rows->IsEmpty());
    EXPECT_EQ(WizardData.NewRecCount, 0);
    rows->Append();
    rows->FieldByName("ConID")->SetAsInteger(501);
    page->kxWizardPanel1Exit();
    EXPECT_EQ(rows->RecordCount(), 1) << "a row with its fertiliser is posted, asking nothing of a fertiliser never bought into stock";
    EXPECT_EQ(WizardData.NewRecCount, 1);
    // Bought into stock, the fertiliser's use is asked for its storage location.
    Exec(QStringLiteral("INSERT INTO Inventory (ClientID, InventoryID, ConID, TheDate, Quantity, Purchase, TransactionType) VALUES (1, 9901, 501, #1/1/2005#, "
                        "500, True, 'P')"));
    // The script starts only now: the two earlier exits are expected to ask nothing.
    TTestScript script;
    script.ExpectMessage(QStringLiteral("require storage locations")).Answer(mrNo);
    EXPECT_THROW(page->kxWizardPanel1Exit(), EAbort) << "declining to go on without a storage location keeps the page";
}

// The rules are bit flags and all those given must hold: -2 is non-zero but still fails ckNonZero
// | ckZeroOrAbove.
TEST(ItemPageChecks, CellsFailTheirRules)
{
    struct Case {
        const char* value;
        int rules;
        bool passes;
    };
    TMemTable table;
    table.FieldDefs().Add(QStringLiteral("Rate"), ftFloat);
    table.FieldDefs().Add(QStringLiteral("Count"), ftInteger);
    table.CreateTable();
    table.Append();
    for (const Case c : {Case{"0", ckAboveZero, false}, Case{"-1", ckAboveZero, false}, Case{"", ckAboveZero, false}, Case{"0.5", ckAboveZero, true},
                         Case{"0", ckZeroOrAbove, true}, Case{"0", ckNonZero, false}, Case{"-2", ckNonZero | ckZeroOrAbove, false}}) {
        TField* f = table.FieldByName("Rate");
        // An empty text stands for a null field. Converting it would give 0 and merely repeat the
        // zero case.
        if (QString::fromLatin1(c.value).isEmpty())
            f->Clear();
        else
            f->SetAsFloat(QString::fromLatin1(c.value).toDouble());
        EXPECT_EQ(FieldPassesChecks(f, c.rules), c.passes) << c.value << " rules " << c.rules;
    }
    table.FieldByName("Count")->SetAsInteger(1);
    EXPECT_TRUE(FieldPassesChecks(table.FieldByName("Count"), ckAboveZero));
    table.FieldByName("Count")->SetAsInteger(0);
    EXPECT_FALSE(FieldPassesChecks(table.FieldByName("Count"), ckAboveZero));
}

} // namespace
