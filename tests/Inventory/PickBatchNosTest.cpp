// The batch numbers and locations picker: the entries in stock at the activity's date, the split of a
// use over them, the totals and questions of OK, the summary and the undo of Cancel.

#include "Inventory/PickBatchNosForm.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "tests/Inventory/InventoryFixture.h"

namespace {

class BatchPicker : public InventoryFixture {
protected:
    void SetUp() override
    {
        InventoryFixture::SetUp();
        if (HasFatalFailure())
            return;
        SetTracking(true);
        Shed = AddLocation(QStringLiteral("Shed"));
        Silo = AddLocation(QStringLiteral("Silo"));
        AddInventory(601, 100, QStringLiteral("B1"), Shed, EncodeDate(2005, 1, 1), QStringLiteral("P"), true);
        AddInventory(601, 50, QStringLiteral("B2"), Silo, EncodeDate(2005, 1, 1), QStringLiteral("P"), true);
    }
    // A row of a use in the work table.
    void AddWorkRow(int batchID, const QVariant& batch, const QVariant& loc, double quantity, double percent)
    {
        ExecuteWorkSQL(QStringLiteral("INSERT INTO ChemRecsBatchWork (ClientID, BatchID, BatchNo, LocID, Quantity, BatchPC) VALUES (1, :BatchID, :BatchNo, "
                                      ":LocID, :Quantity, :PC)"),
                       {{"BatchID", batchID}, {"BatchNo", batch, ftString}, {"LocID", loc, ftInteger}, {"Quantity", quantity}, {"PC", percent}});
    }
    QStringList WorkRows(int batchID)
    {
        return Rows(QStringLiteral("SELECT BatchNo, LocID, Quantity, BatchPC FROM ChemRecsBatchWork WHERE BatchID = %1 ORDER BY Quantity DESC").arg(batchID),
                    TavWorkDBName);
    }
    // Picks the entry shown as the text on a new row of the grid, with its quantity.
    static void AddPart(TPickBatchNosForm& picker, const QString& entry, double quantity)
    {
        picker.TheGrid->setFocus();
        SimulateKey(picker.TheGrid, VK_INSERT);
        const int row = picker.tbPickRecs->ActiveRow();
        ASSERT_TRUE(picker.TheGrid->EditCell(row, QStringLiteral("BatchNoAndLocationDisplay"), entry)) << entry.toStdString();
        ASSERT_TRUE(picker.TheGrid->EditCell(row, QStringLiteral("Quantity"), QString::number(quantity)));
    }
    int Shed = 0, Silo = 0;
    const TDateTime Day = EncodeDate(2005, 3, 12);
};

} // namespace

TEST(BatchSummary, TextsAreCutToTheColumn)
{
    struct Case {
        const char* Batch;
        const char* Location;
        bool Batches, Locations;
        const char* Summary;
    };
    for (const Case c : {Case{"ABCDEFGHIJKLM", "Machinery Shed", true, true, "ABCDEFGHIJK... / Machinery ..."},
                         Case{"ABCDEFGHIJKLM", "Machinery Shed", false, false, "ABCDEFGHIJK... / Machinery ..."},
                         Case{"ABCDEFGHIJKLM", "Machinery Shed", true, false, "ABCDEFGHIJKLM"},
                         Case{"", "North Machinery Shed Number Two", false, true, "North Machinery Shed Number..."},
                         Case{"B2026-01", "Machinery Shed", false, true, "B2026-01 / Machinery ..."},
                         Case{"B1", "", true, true, "B1 / Un-specifi..."}, Case{"", "", true, false, "Un-specified"}})
        EXPECT_EQ(BatchSummaryText(QLatin1String(c.Batch), QLatin1String(c.Location), c.Batches, c.Locations), QLatin1String(c.Summary))
            << c.Batch << " at " << c.Location;
    EXPECT_TRUE(NewStockLevelShort(5, -0.5));
    EXPECT_FALSE(NewStockLevelShort(5, 0));
    EXPECT_FALSE(NewStockLevelShort(UnknownStock, -1));
}

TEST_F(BatchPicker, ASplitOfTheUseBecomesItsRowsAndTheSummary)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("PickBatchNosForm")).Do([this](TForm& form) {
        auto& picker = static_cast<TPickBatchNosForm&>(form);
        EXPECT_EQ(picker.Caption(), QStringLiteral("Pick Batch Numbers and Locations"));
        QStringList entries;
        for (const TBatchEntry& e : picker.Entries())
            entries << QStringLiteral("%1 %2").arg(e.Display).arg(e.SOH);
        EXPECT_EQ(entries, (QStringList{QStringLiteral("B1 / Shed 100"), QStringLiteral("B2 / Silo 50")}));
        AddPart(picker, QStringLiteral("B1 / Shed"), 30);
        EXPECT_DOUBLE_EQ(picker.tbPickRecs->FieldByName(QStringLiteral("BatchPC"))->AsFloat(), 75) << "30 of 40 is 75%";
        EXPECT_DOUBLE_EQ(picker.tbPickRecs->FieldByName(QStringLiteral("NewSOH"))->AsFloat(), 70);
        AddPart(picker, QStringLiteral("B2 / Silo"), 10);
        picker.tbPickRecs->Post();
        QStringList shown;
        for (int row = 0; row < picker.tbPickRecs->RecordCount(); ++row)
            shown << picker.TheGrid->CellText(row, QStringLiteral("BatchNoAndLocationDisplay")) + QStringLiteral(" : ") +
                         picker.TheGrid->CellText(row, QStringLiteral("SOH")) + QStringLiteral(" : ") + picker.TheGrid->CellText(row, QStringLiteral("NewSOH"));
        shown.sort();
        EXPECT_EQ(shown, (QStringList{QStringLiteral("B1 / Shed   (100 Litres) : 100 Litres : 70 Litres"),
                                      QStringLiteral("B2 / Silo   (50 Litres) : 50 Litres : 40 Litres")}));
    }).Click(QStringLiteral("OK"));
    QString summary;
    ASSERT_TRUE(PickBatchNumbersAndLocations(900, 601, 6, 6, 40, itaChemical, Day, summary));
    script.Verify();
    EXPECT_EQ(summary, QStringLiteral("(Multiple)"));
    EXPECT_EQ(WorkRows(900), (QStringList{QStringLiteral("B1|%1|30|75").arg(Shed), QStringLiteral("B2|%1|10|25").arg(Silo)}));
}

// Where only locations are tracked (a fertiliser's batch numbers are not asked for), the batches the
// purchases named are offered at their locations with each one's own stock, and the batch picked goes
// with the use and its summary.
TEST_F(BatchPicker, WithLocationsOnlyTheBatchesAtALocationAreOfferedAndThePickedOneIsKept)
{
    ASSERT_FALSE(IsBatchNumberMandatory(itaFertiliser, QString()));
    AddInventory(501, 1200, QStringLiteral("B2026-01"), Shed, EncodeDate(2005, 1, 1), QStringLiteral("P"), true);
    AddInventory(501, 300, QStringLiteral("B2026-02"), Shed, EncodeDate(2005, 1, 2), QStringLiteral("P"), true);
    AddInventory(501, 500, QString(), Silo, EncodeDate(2005, 1, 1), QStringLiteral("P"), true);
    TTestScript script;
    script.ExpectForm(QStringLiteral("PickBatchNosForm")).Do([this](TForm& form) {
        auto& picker = static_cast<TPickBatchNosForm&>(form);
        EXPECT_EQ(picker.Caption(), QStringLiteral("Pick Locations"));
        QStringList entries;
        for (const TBatchEntry& e : picker.Entries())
            entries << QStringLiteral("%1 %2").arg(e.Display).arg(e.SOH);
        EXPECT_EQ(entries, (QStringList{QStringLiteral("B2026-01 / Shed 1200"), QStringLiteral("B2026-02 / Shed 300"), QStringLiteral("Silo 500")}));
        AddPart(picker, QStringLiteral("B2026-01 / Shed"), 400);
        picker.tbPickRecs->Post();
        EXPECT_DOUBLE_EQ(picker.tbPickRecs->FieldByName(QStringLiteral("NewSOH"))->AsFloat(), 800) << "the batch's own stock less the use";
    }).Click(QStringLiteral("OK"));
    QString summary;
    ASSERT_TRUE(PickBatchNumbersAndLocations(902, 501, 2, 2, 400, itaFertiliser, Day, summary));
    script.Verify();
    EXPECT_EQ(summary, QStringLiteral("B2026-01 / Shed"));
    EXPECT_EQ(WorkRows(902), (QStringList{QStringLiteral("B2026-01|%1|400|100").arg(Shed)}));
}

TEST_F(BatchPicker, AShortSplitIsRedAndOKAsksNamingTheUse)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("PickBatchNosForm")).Do([this](TForm& form) {
        auto& picker = static_cast<TPickBatchNosForm&>(form);
        AddPart(picker, QStringLiteral("B1 / Shed"), 30);
        AddPart(picker, QStringLiteral("B2 / Silo"), 5);
        picker.tbPickRecs->Post();
        EXPECT_EQ(picker.lblTotalQuantity->Caption(), QStringLiteral("35 Litres "));
        EXPECT_EQ(picker.lblTotalQuantity->Font().Color, clRed);
        EXPECT_EQ(picker.lblTotalPercent->Font().Color, clRed);
        TTestScript inner;
        inner.ExpectMessage(QStringLiteral("The Total Quantity specified for this Item does not equal 40.000 Litres")).Answer(mrNo);
        ClickFormButton(form, QStringLiteral("OK"));
        inner.Verify();
        EXPECT_EQ(form.ModalResult(), mrNone) << "No keeps the picker open";
    }).Click(QStringLiteral("btCancel"));
    QString summary = QStringLiteral("kept");
    EXPECT_FALSE(PickBatchNumbersAndLocations(901, 601, 6, 6, 40, itaChemical, Day, summary));
    script.Verify();
    EXPECT_EQ(summary, QStringLiteral("kept"));
    EXPECT_TRUE(WorkRows(901).isEmpty());
}

TEST_F(BatchPicker, OnlyBatchesInDateAreOffered)
{
    // Expiring the day before the activity, on its day, and bought after it.
    for (const auto& [batch, expiry, bought] : {std::tuple{"OLD", -1, -10}, std::tuple{"EDGE", 0, -10}, std::tuple{"LATE", 30, 1}}) {
        const int id = AddInventory(601, 10, QString::fromLatin1(batch), Shed, Day + bought, QStringLiteral("P"), true);
        ExecuteSQL(QStringLiteral("UPDATE Inventory SET ExpieryDate = :Expiry WHERE InventoryID = :ID"), {{"Expiry", double(Day + expiry), ftDateTime}, {"ID", id}});
    }
    QStringList batches;
    TTestScript script;
    script.ExpectForm(QStringLiteral("PickBatchNosForm")).Do([&batches](TForm& form) {
        for (const TBatchEntry& e : static_cast<TPickBatchNosForm&>(form).Entries())
            batches << e.BatchNo;
    }).Click(QStringLiteral("btCancel"));
    QString summary;
    PickBatchNumbersAndLocations(902, 601, 6, 6, 40, itaChemical, Day, summary);
    script.Verify();
    EXPECT_EQ(batches, (QStringList{QStringLiteral("B1"), QStringLiteral("B2"), QStringLiteral("EDGE")}));
}

TEST_F(BatchPicker, CancelPutsTheUseBackAndLeavesTheOtherUsesAlone)
{
    AddWorkRow(903, QStringLiteral("B1"), Shed, 40, 100);
    AddWorkRow(904, QVariant(), QVariant(), 12, 100);
    const QStringList before = WorkRows(903);
    TTestScript script;
    script.ExpectForm(QStringLiteral("PickBatchNosForm")).Do([this](TForm& form) {
        auto& picker = static_cast<TPickBatchNosForm&>(form);
        EXPECT_TRUE(picker.TheGrid->CellText(0, QStringLiteral("BatchNoAndLocationDisplay")).startsWith(QStringLiteral("B1 / Shed")));
        picker.tbPickRecs->First();
        picker.tbPickRecs->Delete();
        AddPart(picker, QStringLiteral("B2 / Silo"), 40);
        picker.tbPickRecs->Post();
    }).Click(QStringLiteral("btCancel"));
    QString summary;
    EXPECT_FALSE(PickBatchNumbersAndLocations(903, 601, 6, 6, 40, itaChemical, Day, summary));
    script.Verify();
    EXPECT_EQ(WorkRows(903), before);
    EXPECT_EQ(WorkRows(904), (QStringList{QStringLiteral("NULL|NULL|12|100")})) << "another use keeps its rows without placeholders";
}

TEST_F(BatchPicker, OnePartGivesItsBatchAndLocationAndATypedUnknownBatchIsAsked)
{
    const int shed = AddLocation(QStringLiteral("Machinery Shed"));
    AddInventory(601, 10, QStringLiteral("ABCDEFGHIJKLM"), shed, EncodeDate(2005, 1, 1), QStringLiteral("P"), true);
    TTestScript script;
    script.ExpectForm(QStringLiteral("PickBatchNosForm")).Do([](TForm& form) {
        AddPart(static_cast<TPickBatchNosForm&>(form), QStringLiteral("ABCDEFGHIJKLM / Machinery Shed"), 4);
    }).Click(QStringLiteral("OK"));
    QString summary;
    ASSERT_TRUE(PickBatchNumbersAndLocations(905, 601, 6, 6, 4, itaChemical, Day, summary));
    script.Verify();
    EXPECT_EQ(summary, QStringLiteral("ABCDEFGHIJK... / Machinery ..."));
    // A part left without a batch: in an actual record the user is asked before it is posted.
    TTestScript again;
    again.ExpectForm(QStringLiteral("PickBatchNosForm")).Do([](TForm& form) {
        auto& picker = static_cast<TPickBatchNosForm&>(form);
        picker.TheGrid->setFocus();
        SimulateKey(picker.TheGrid, VK_INSERT);
        TTestScript inner;
        inner.ExpectMessage(QStringLiteral("require batch numbers and storage locations")).Answer(mrNo);
        EXPECT_THROW(picker.tbPickRecs->Post(), EAbort);
        inner.Verify();
        picker.tbPickRecs->Cancel();
    }).Click(QStringLiteral("btCancel"));
    PickBatchNumbersAndLocations(906, 601, 6, 6, 4, itaChemical, Day, summary);
    again.Verify();
}
