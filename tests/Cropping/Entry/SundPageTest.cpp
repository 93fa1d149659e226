// The sundries page: a job over two paddocks posted record by record with each area's share of the
// quantity and cost, the unit cost and total cost worked from each other, an item entered twice, and
// what a row's batch text does to the saved batch rows.

#include "Cropping/Entry/SundPanel.h"
#include "Shared/Shell/ProgramOptions.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "tests/Cropping/Entry/PadWizardFixture.h"

#include <QScopeGuard>

namespace {

// Twine at 5.00 a roll.
class SundFixture : public PadWizardFixture {
protected:
    void SetUp() override
    {
        PadWizardFixture::SetUp();
        if (HasFatalFailure())
            return;
        Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, Cost, SundUnitId, CurrentlyInUse) VALUES (1, 801, 'Twine', 4, 5, 0, True)"));
        Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, Cost, SundUnitId, CurrentlyInUse) VALUES (1, 802, 'Ear tags', 4, 2, 0, True)"));
    }
    static double Value(TDataSet* rows, const char* field) { return rows->FieldByName(QString::fromLatin1(field))->AsFloat(); }
    static void EnterItem(TDataSet* rows, int conID, double quantity)
    {
        rows->Append();
        rows->FieldByName("ConID")->SetAsInteger(conID);
        rows->FieldByName("Quantity")->SetAsFloat(quantity);
    }
};

using SundRoad = SundFixture;

// 8 rolls over Creek (30 ha) and Flat (10 ha): 6 and 2 rolls, 30.00 and 10.00, each at 5.00 a roll; the
// job's 40.00 reaches the paddock-season totals once.
TEST_F(SundRoad, EachAreaGetsItsShareOfTheJobsQuantityAndCost)
{
    QString season;
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        ChooseOperation(wizard, QStringLiteral("Sundry Item Consumption"));
        OnlyThePrimaryPage(wizard, QStringLiteral("Sundries Consumed"));
        FindControl<TkxDBDateEdit>(&wizard, QStringLiteral("edTheDate"))->SetValue(EncodeDate(2005, 3, 12));
        FindControl<TRadioButton>(&wizard, QStringLiteral("rbActual"))->click();
        PassAreaPage(wizard);
        season = WizardData.Year;
        auto* page = dynamic_cast<TSundPanelForm*>(WizardForm->CurrentForm.data());
        ASSERT_NE(page, nullptr) << "the sundries page follows the area page";
        TDataSet* rows = page->NewRecs;
        rows->Append();
        page->BatchDlg->Click();
        rows->Cancel();
        EnterItem(rows, 801, 8);
        EXPECT_DOUBLE_EQ(Value(rows, "Cost"), 5) << "the item's cost";
        EXPECT_DOUBLE_EQ(Value(rows, "TotCst"), 40);
        EXPECT_DOUBLE_EQ(Value(rows, "CostHa"), 1) << "40.00 over 40 ha";
        rows->Post();
        EXPECT_TRUE(WizardForm->Commit->Enabled()) << "a row lets the wizard finish";
        EXPECT_FALSE(page->TotCostHa->Visible()) << "the page notes the pro-rata sharing instead of a total per hectare";
        Finish(wizard);
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    script.ExpectMessage(QStringLiteral("Please specify the Sundry Item before proceeding."));
    // Twine was never bought into stock: leaving the page asks for no storage location.
    TDateTime date = EncodeDate(2005, 3, 1);
    EXPECT_TRUE(ShowPadWizard(date, QStringLiteral("2005"), -999));
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, ConID, Area, Quantity, Cost, TotCst, BatchID IS NULL FROM SundRecs ORDER BY PdkID")),
              (QStringList{QStringLiteral("21|801|30|6|5|30|-1"), QStringLiteral("22|801|10|2|5|10|-1")}));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(DISTINCT JobNo) FROM SundRecs")).toInt(), 1) << "one job over both areas";
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, Sundries FROM FPYStats WHERE [Year] = '%1' ORDER BY PdkID").arg(season)),
              (QStringList{QStringLiteral("21|30"), QStringLiteral("22|10")}));
}

// The page outside a running wizard over Creek (30 ha) and Flat (10 ha).
class SundPage : public SundFixture {
protected:
    void SetUp() override
    {
        SundFixture::SetUp();
        if (HasFatalFailure())
            return;
        WizardData.AreaList = new TAreaList;
        WizardData.Year = QStringLiteral("2005");
        WizardData.TheDate = EncodeDate(2005, 3, 12);
        WizardData.JobNo = 9001;
        for (const auto& [pdk, worked] : {std::pair{21, 30.0}, std::pair{22, 10.0}}) {
            auto* area = new TAreaInfo;
            area->LoadForPaddock(pdk);
            area->Year = WizardData.Year;
            area->CropCode = QStringLiteral("#");
            area->WorkedArea = worked;
            WizardData.AreaList->Add(area);
        }
        WizardData.TotalWorkedArea = 40;
        page = std::make_unique<TSundPanelForm>(nullptr);
        page->kxWizardPanel1Create();
        page->kxWizardPanel1New();
        page->kxWizardPanel1Entry();
        rows = page->NewRecs;
    }
    void TearDown() override
    {
        page.reset();
        FreeAreaListItems(WizardData.AreaList);
        delete WizardData.AreaList;
        WizardData.AreaList = nullptr;
        PadWizardFixture::TearDown();
    }
    std::unique_ptr<TSundPanelForm> page;
    TDataSet* rows = nullptr;
};

TEST_F(SundPage, UnitCostAndTotalCostFollowEachOther)
{
    struct Step {
        const char* field;
        double value, quantity, cost, total;
    };
    EnterItem(rows, 801, 6);
    for (const Step s : {Step{"Cost", 4, 6, 4, 24}, Step{"TotCst", 30, 6, 5, 30}, Step{"Quantity", 10, 10, 5, 50}, Step{"Quantity", 0, 0, 5, 0},
                         Step{"TotCst", 12, 0, 0, 12}}) {
        rows->FieldByName(QString::fromLatin1(s.field))->SetAsFloat(s.value);
        EXPECT_DOUBLE_EQ(Value(rows, "Quantity"), s.quantity) << s.field << " " << s.value;
        EXPECT_DOUBLE_EQ(Value(rows, "Cost"), s.cost) << s.field << " " << s.value << ": a total over no quantity gives a cost of 0";
        EXPECT_DOUBLE_EQ(Value(rows, "TotCst"), s.total) << s.field << " " << s.value;
    }
    rows->Post();
}

TEST_F(SundPage, AnItemEnteredTwiceIsRefused)
{
    TTestScript script;
    script.ExpectMessage(QStringLiteral("You have already entered this item"));
    EnterItem(rows, 801, 8);
    rows->Post();
    EnterItem(rows, 801, 2);
    EXPECT_THROW(rows->Post(), EAbort);
    rows->Cancel();
    script.Verify();
    EXPECT_EQ(rows->RecordCount(), 1);
}

// The shares of a job of 8 rolls: by worked area, the whole job when one record is edited alone, and
// never the whole job on each of several areas.
TEST_F(SundPage, QuantityAndCostAreSharedByWorkedArea)
{
    struct Case {
        const char* name;
        bool editedAlone;
        QStringList saved;
    };
    for (const Case& c : {Case{"new entry", false, {QStringLiteral("21|6|5|30"), QStringLiteral("22|2|5|10")}},
                          Case{"one record edited alone", true, {QStringLiteral("21|8|5|40"), QStringLiteral("22|8|5|40")}}}) {
        Exec(QStringLiteral("DELETE FROM SundRecs"));
        WizardData.EditingExisting = c.editedAlone;
        WizardData.ApplyChangesToAll = !c.editedAlone;
        const auto restore = qScopeGuard([] {
            WizardData.EditingExisting = false;
            WizardData.ApplyChangesToAll = true;
        });
        if (rows->IsEmpty()) {
            EnterItem(rows, 801, 8);
            rows->Post();
        }
        page->kxWizardPanel1Post();
        EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, Quantity, Cost, TotCst FROM SundRecs ORDER BY PdkID")), c.saved) << c.name;
    }
}

// A row's batch text: "(space)" or blanks name no batch, so the record has none and the batch rows
// saved under the row's key go; a named batch gets a batch key of its own on each record (a fresh
// dataset tracks storage locations).
TEST_F(SundPage, ABlankOrSpaceBatchDropsTheSavedBatchRows)
{
    struct Case {
        const char* batch;
        int savedRowsLeft, recordsWithoutBatch;
    };
    for (const Case c : {Case{"(space)", 0, 2}, Case{"(SPACE)", 0, 2}, Case{"   ", 0, 2}, Case{"B-12", 2, 0}}) {
        Exec(QStringLiteral("DELETE FROM SundRecs"));
        Exec(QStringLiteral("DELETE FROM ChemRecsBatch"));
        for (const char* batch : {"B-11", "B-12"})
            Exec(QStringLiteral("INSERT INTO ChemRecsBatch (ClientID, BatchID, BatchNo, Quantity) VALUES (1, 77, '%1', 4)").arg(QString::fromLatin1(batch)));
        page->EmptyWorkTable();
        EnterItem(rows, 801, 8);
        rows->FieldByName("BatchID")->SetAsInteger(77);
        rows->FieldByName("BatchNo")->SetAsString(QString::fromLatin1(c.batch));
        rows->Post();
        page->kxWizardPanel1Post();
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ChemRecsBatch WHERE BatchID = 77")).toInt(), c.savedRowsLeft) << c.batch;
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SundRecs WHERE BatchID IS NULL")).toInt(), c.recordsWithoutBatch) << c.batch;
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(DISTINCT BatchID) FROM SundRecs")).toInt(), 2 - c.recordsWithoutBatch) << c.batch;
    }
}

} // namespace
