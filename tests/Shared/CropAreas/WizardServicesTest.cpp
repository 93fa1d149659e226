// The wizard's shared services: area shares and the rebuilt area lists, carried-cost rows, child rows
// copied from the work tables, batch work rows, the inventory tracking check, the row-selection
// totals, the operation names and the marking of page titles.

#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/PadGlobals.h"
#include "Shared/CropAreas/PadGlobalsCopy.h"
#include "Shared/CropAreas/PadWizGlobals.h"
#include "Shared/CropAreas/RowSelection.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/db/BatchNoTracking.h"
#include "Shared/db/dbRecs.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Forms.h"
#include "tests/Shared/CropAreas/TotalsFixture.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

class WizardServices : public TotalsFixture {
protected:
    void SetUp() override
    {
        TotalsFixture::SetUp();
        if (HasFatalFailure())
            return;
        WizardData = TWizardData();
        WizardData.AreaList = new TAreaList;
        WizardData.Year = QStringLiteral("2005");
    }
    void TearDown() override
    {
        FreeAreaListItems(WizardData.AreaList);
        delete WizardData.AreaList;
        WizardData = TWizardData();
        TotalsFixture::TearDown();
    }
    TAreaInfo* AddArea(int pdkID, const QString& code, double worked, int cropID = 1)
    {
        auto* a = new TAreaInfo;
        a->PdkID = pdkID;
        a->FarmID = 1;
        a->Year = QStringLiteral("2005");
        a->CropCode = code;
        a->OrigCropCode = code;
        a->CropID = code == QLatin1String("#") ? -1 : cropID;
        a->VarietyID = code == QLatin1String("#") ? -1 : 1;
        a->WorkedArea = worked;
        a->CroppedArea = worked;
        WizardData.AreaList->Add(a);
        return a;
    }
    void Work(const QString& sql) { Exec(sql, QStringLiteral("TavWorkLocal")); }
    QStringList WorkRows(const QString& sql) { return Rows(sql, QStringLiteral("TavWorkLocal")); }
};

TEST_F(WizardServices, AreaShareFollowsTheTotalUnlessAnEditAppliesToOneRecord)
{
    struct Case {
        double area, total;
        bool editing, applyAll;
        double share;
    };
    for (const Case c : {Case{30, 40, false, true, 0.75}, Case{10, 40, false, true, 0.25}, Case{30, 0, false, true, 1.0},
                         Case{0, 40, false, true, 1.0}, Case{30, 40, true, false, 1.0}, Case{30, 40, true, true, 0.75}}) {
        WizardData.EditingExisting = c.editing;
        WizardData.ApplyChangesToAll = c.applyAll;
        EXPECT_DOUBLE_EQ(GetAreaShareFactor(c.area, c.total), c.share) << c.area << "/" << c.total << " editing " << c.editing;
    }
    WizardData.EditingExisting = true;
    WizardData.ApplyChangesToAll = false;
    WizardData.EditedRecordArea = 12;
    WizardData.TotalWorkedArea = 40;
    EXPECT_DOUBLE_EQ(GetWizardTotalArea(), 12);
}

TEST_F(WizardServices, TwoCropAreasOfOnePaddockRebuildToOneWholePaddock)
{
    AddPaddock(5, QStringLiteral("Creek"), 44);
    AddPaddock(6, QStringLiteral("Flat"), 20);
    AddArea(5, QStringLiteral("A"), 10);
    AddArea(5, QStringLiteral("B"), 12);
    AddArea(6, QStringLiteral("@"), 20);
    RebuildWizardAreaList(0, nullptr, true);
    ASSERT_EQ(WizardData.AreaList->Count(), 2);
    EXPECT_EQ(WizardData.AreaList->Items(0)->CropCode, QStringLiteral("#"));
    EXPECT_EQ(WizardData.AreaList->Items(0)->CropID, -1);
    EXPECT_DOUBLE_EQ(WizardData.AreaList->Items(0)->WorkedArea, 44);
    EXPECT_EQ(WizardData.AreaList->Items(1)->CropCode, QStringLiteral("#"));
    EXPECT_DOUBLE_EQ(WizardData.AreaList->Items(1)->WorkedArea, 20);
    EXPECT_DOUBLE_EQ(WizardData.TotalWorkedArea, 64);
}

TEST_F(WizardServices, WholePaddocksExpandToTheirCropAreasOnce)
{
    AddPaddock(5, QStringLiteral("Creek"), 50);
    Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName) VALUES (1, 1, 'Wheat')"));
    AddCropRow(5, QStringLiteral("2005"), QStringLiteral("A"), 30);
    AddCropRow(5, QStringLiteral("2005"), QStringLiteral("B"), 20);
    AddArea(5, QStringLiteral("A"), 30);
    AddArea(5, QStringLiteral("#"), 50);
    TAreaList target;
    const auto freeTarget = qScopeGuard([&] { FreeAreaListItems(&target); });
    RebuildWizardAreaList(1, &target, false);
    QStringList codes;
    for (int i = 0; i < target.Count(); ++i)
        codes << target.Items(i)->CropCode;
    EXPECT_EQ(codes, QStringList({"A", "B"})) << codes.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(WizardData.AreaList->Count(), 2) << "the wizard's own list is left as it was";
}

TEST_F(WizardServices, CarriedCostRowsOnlyForActualRecords)
{
    const TCostAllocation percents{50, 30, 20, 0, 0};
    PABRState.PABRMode = amActual;
    const int key = NewYearAllocID(percents);
    EXPECT_GT(key, 0);
    SaveYearAllocPercents(percents, key, 150.015, QStringLiteral("F"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT [Year], Percent, TotCst, SrcTable FROM YearAlloc ORDER BY [Year]")),
              QStringList({"2006|30|45|F", "2007|20|30|F"}));
    EXPECT_EQ(Recs()->Query(QStringLiteral("YearAlloc"))->SQL().Text().trimmed(), QStringLiteral("SELECT YearAlloc.* FROM YearAlloc"));
    EXPECT_THROW(SaveYearAllocPercents(percents, key, 10, QStringLiteral("X")), Exception);
    EXPECT_EQ(NewYearAllocID(TCostAllocation{100, 0, 0, 0, 0}), 0);

    PABRState.PABRMode = amPlan;
    EXPECT_EQ(NewYearAllocID(percents), 0);
    SaveYearAllocPercents(percents, 999, 100, QStringLiteral("F"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM YearAlloc WHERE YearPCID = 999")).toInt(), 0);
}

TEST_F(WizardServices, LabourHoursAndCostScaleItemsAndRateDoNot)
{
    Work(QStringLiteral("INSERT INTO LabrRecsWork (ClientID, WorkRecsKey, LabrID, HoursWorked, TotalCost, NumItems, RatePerItem, ReceiptNumber) "
                        "VALUES (1, 70, 3, 10, 100, 4, 2.5, 'R1')"));
    InsertLabrRecs(70, 0, 0.25);
    InsertLabrRecs(0, 500, 0.25);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM LabrRecs")).toInt(), 0);
    InsertLabrRecs(70, 500, 0.25);
    EXPECT_EQ(Rows(QStringLiteral("SELECT ClientID, WorkRecsKey, LabrID, HoursWorked, TotalCost, NumItems, RatePerItem, ReceiptNumber, "
                                  "LENGTH(URI) > 0 FROM LabrRecs")),
              QStringList({"1|500|3|2.5|25|4|2.5|R1|-1"}));
}

TEST_F(WizardServices, UnspecifiedBatchesAreStoredWithoutANumber)
{
    Work(QStringLiteral("INSERT INTO ChemRecsBatchWork (ClientID, BatchID, BatchNo, BatchPC, Quantity) VALUES (1, 8, '  un-SPECIFIED ', 60, 6)"));
    Work(QStringLiteral("INSERT INTO ChemRecsBatchWork (ClientID, BatchID, BatchNo, BatchPC, Quantity) VALUES (1, 8, 'B-17', 40, 4)"));
    InsertBatchRecs(8, 90);
    EXPECT_EQ(Rows(QStringLiteral("SELECT BatchID, BatchNo, BatchPC, Quantity FROM ChemRecsBatch ORDER BY BatchPC")),
              QStringList({"90|B-17|40|4", "90|NULL|60|6"}));
    DeleteBatchRecs(90);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM ChemRecsBatch")).toInt(), 0);
}

TEST_F(WizardServices, BatchWorkQuantitiesFollowTheTotalWhereTheyCan)
{
    Work(QStringLiteral("INSERT INTO ChemRecsBatchWork (BatchID, BatchNo, BatchPC, Quantity) VALUES (8, 'A', 25, 1)"));
    Work(QStringLiteral("INSERT INTO ChemRecsBatchWork (BatchID, BatchNo, BatchPC, Quantity) VALUES (8, 'B', NULL, 3)"));
    Work(QStringLiteral("INSERT INTO ChemRecsBatchWork (BatchID, BatchNo, BatchPC, Quantity) VALUES (8, 'C', 75, NULL)"));
    UpdateBatchWorkQuantities(8, 20);
    EXPECT_EQ(WorkRows(QStringLiteral("SELECT BatchNo, Quantity FROM ChemRecsBatchWork ORDER BY BatchNo")), QStringList({"A|5", "B|3", "C|NULL"}));
    ScaleBatchWorkQuantities(2);
    EXPECT_EQ(WorkRows(QStringLiteral("SELECT BatchNo, Quantity FROM ChemRecsBatchWork ORDER BY BatchNo")), QStringList({"A|10", "B|6", "C|NULL"}));
    InsertBatchWorkRec(8, QStringLiteral(" "), 12);
    EXPECT_EQ(WorkRows(QStringLiteral("SELECT BatchNo, BatchPC, LocID, Quantity FROM ChemRecsBatchWork")), QStringList({"NULL|100|NULL|12"}));
}

TEST_F(WizardServices, MissingBatchNumberFailsAndAsksOnlyWhenTold)
{
    InvBatchNoTracking().Mandatory = true;
    const auto restore = qScopeGuard([] { InvBatchNoTracking().Mandatory = false; });
    bool go = true;
    EXPECT_FALSE(ValidateInvTrackingRules(QStringLiteral("Fertiliser"), itCheckBatch, QStringLiteral("  "), QString(), go));
    EXPECT_FALSE(go);
    EXPECT_TRUE(Dialogs.Shown.isEmpty());
    Dialogs.Answer = mrYes;
    EXPECT_FALSE(ValidateInvTrackingRules(QStringLiteral("Fertiliser"), itCheckBatch | itAskBatch, QStringLiteral("(space)"), QString(), go));
    EXPECT_TRUE(go);
    ASSERT_EQ(Dialogs.Shown.size(), 1);
    EXPECT_TRUE(Dialogs.Shown[0].contains(QStringLiteral("require batch numbers"))) << Dialogs.Shown[0].toStdString();
    EXPECT_TRUE(ValidateInvTrackingRules(QStringLiteral("Fertiliser"), itCheckBatch | itAskBatch, QStringLiteral("B-1"), QStringLiteral("B-1"), go));
    PABRState.PABRMode = amPlan;
    EXPECT_TRUE(ValidateInvTrackingRules(QStringLiteral("Fertiliser"), itCheckBatch | itActualOnly, QString(), QString(), go));
}

TEST_F(WizardServices, DefaultMachineryRowOnlyForAMethodWithoutRows)
{
    EXPECT_FALSE(InsertDefaultMachineryWorkTablesRecordForMethodID(0, 3));
    WizardData.DefaultCostUnit = 12.5;
    EXPECT_TRUE(InsertDefaultMachineryWorkTablesRecordForMethodID(4, 3));
    EXPECT_FALSE(InsertDefaultMachineryWorkTablesRecordForMethodID(4, 5));
    EXPECT_EQ(WorkRows(QStringLiteral("SELECT MethodID, [Hours], CostUnit, WorkRecsKey > 0, ContractRecsKey > 0 FROM WorkRecsWork")),
              QStringList({"4|3|12.5|-1|-1"}));
    const int work = WorkRows(QStringLiteral("SELECT WorkRecsKey FROM WorkRecsWork")).value(0).toInt();
    Work(QStringLiteral("INSERT INTO LabrRecsWork (WorkRecsKey, LabrID) VALUES (%1, 1)").arg(work));
    bool labour = false, contract = true;
    GetWorkRecsLabourState(work, labour, 0, contract);
    EXPECT_TRUE(labour);
    EXPECT_FALSE(contract);
    ClearAssociatedMachineryWorkTablesForMethodID(4);
    EXPECT_EQ(WorkRows(QStringLiteral("SELECT COUNT(*) FROM WorkRecsWork")), QStringList({"0"}));
    EXPECT_EQ(WorkRows(QStringLiteral("SELECT COUNT(*) FROM LabrRecsWork")), QStringList({"0"}));
}

TEST_F(WizardServices, ALabourerWithoutRowsCountsTheJobsSelectedRows)
{
    Work(QStringLiteral("INSERT INTO JobRowRecs (JobNo, PdkID, PerennialID, RowID, VineSpace, RowSpacing, PlantsPerMetre, IsSelected) "
                        "VALUES (77, 5, 9, 1, 100, 3, 2, -1)"));
    Work(QStringLiteral("INSERT INTO JobRowRecs (JobNo, PdkID, PerennialID, RowID, VineSpace, RowSpacing, PlantsPerMetre, IsSelected) "
                        "VALUES (77, 5, 9, 2, 50, 3, NULL, -1)"));
    Work(QStringLiteral("INSERT INTO JobRowRecs (JobNo, PdkID, PerennialID, RowID, VineSpace, RowSpacing, PlantsPerMetre, IsSelected) "
                        "VALUES (77, 5, 9, 3, 80, 3, 1, 0)"));
    const TRowSelectionTotals t = CalcRowSelectionTotals(rsWorkTable, QStringLiteral("LabrRowRecs"), QStringLiteral("(JobNo = 77)"), QString(), 0, 0, nullptr);
    EXPECT_EQ(t.Rows, 2);
    EXPECT_EQ(t.Plants, 150);
    EXPECT_DOUBLE_EQ(t.Area, 0.075) << "(100 x 3 x 2 + 50 x 3 x 1) / 10000";
    EXPECT_THROW(CalcRowSelectionTotals(rsWorkTable, QStringLiteral("FertRecsWork"), QString(), QString(), 0, 0, nullptr), Exception);
}

TEST_F(WizardServices, OperationNamesAreTheBuiltInOnes)
{
    struct Case {
        int id;
        const char* name;
    };
    for (const Case c : {Case{1145, "Fertiliser Applications"}, Case{1139, "Sundry Item Consumption"}, Case{1150, "Diseases and Pests Monitoring"},
                         Case{1146, "Unknown Operation (1146)"}})
        EXPECT_EQ(GetOperationName(c.id), QString::fromLatin1(c.name)) << c.id;
    EXPECT_EQ(GetPrimaryActivityID(1145), 7);
    EXPECT_EQ(GetPrimaryActivityID(4242), -1);
    EXPECT_EQ(GetActivityHelpContext(7), 9850);
    EXPECT_EQ(GetActivityHelpContext(99), 9000);
    EXPECT_TRUE(GetActivityTips(7).startsWith(QStringLiteral("Use the tools menu")));
}

TEST_F(WizardServices, APlanTitleIsMarkedOnceAndAConversionLabelAddedOnce)
{
    TForm page(nullptr, QStringLiteral("PageForm"));
    auto* title = new TPanel(&page, QStringLiteral("DialogTitle"));
    title->SetCaption(QStringLiteral("Fertiliser Applications"));
    PABRState.PABRMode = amPlan;
    PABRState.PABRID = -1;
    DecoratePageTitles(&page, nullptr, 7, QString());
    DecoratePageTitles(&page, nullptr, 7, QString());
    EXPECT_EQ(title->Caption(), QStringLiteral("Fertiliser Applications (Plan)"));
    EXPECT_EQ(page.findChildren<QWidget*>(QStringLiteral("KWDConvertLabel1")).size(), 0);
    PABRState.ConversionKind = 2;
    PABRState.PABRMode = amPlan;
    DecoratePageTitles(&page, nullptr, 7, QString());
    DecoratePageTitles(&page, nullptr, 7, QString());
    const auto labels = page.findChildren<TPanel*>(QStringLiteral("KWDConvertLabel1"));
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0]->Caption(), QStringLiteral("Converting Recommendation to Plan"));
    PABRState.PABRMode = amActual;
    PABRState.PABRID = 0;
    PABRState.ConversionKind = 0;
    DecoratePageTitles(&page, nullptr, 7, QString());
    EXPECT_EQ(title->Caption(), QStringLiteral("Fertiliser Applications"));
}

// A crop-code lookup lists the variety first, or the crop name first in the viticulture-only edition,
// then the area; whatever it listed before goes.
TEST(CropCodeLookup, ColumnsFollowTheEdition)
{
    const auto restore = qScopeGuard([] { ProgramFlags.ViticultureOnlyFlag = false; });
    for (const bool viticulture : {false, true}) {
        ProgramFlags.ViticultureOnlyFlag = viticulture;
        TStringList lines;
        lines.Add(QStringLiteral("Earlier\t5\tEarlier"));
        SetCropCodeLookupColumns(lines);
        const QStringList expected = viticulture ? QStringList{QStringLiteral("CropName\t20\tCrop Name"), QStringLiteral("Variety\t15\tVariety"),
                                                               QStringLiteral("Area\t10\tArea")}
                                                 : QStringList{QStringLiteral("Variety\t20\tVariety"), QStringLiteral("CropName\t15\tCrop Name"),
                                                               QStringLiteral("Area\t10\tArea")};
        QStringList got;
        for (int i = 0; i < lines.Count(); ++i)
            got << lines.Strings(i);
        EXPECT_EQ(got, expected) << (viticulture ? "viticulture-only" : "standard");
    }
}

} // namespace
