// Crop statistics and paddock-season totals: whole-paddock records shared out by crop area, the
// season shares of machinery and manual tasks, sowings and harvests, carried and other costs shared
// to the crops, crop codes, perennial crop rows, carried costs re-costed, the allocation dialog.

#include "Shared/CropAreas/AllocCostsForm.h"
#include "Shared/CropAreas/BudgetMode.h"
#include "Shared/CropAreas/CropStatsCosts.h"
#include "Shared/CropAreas/FPYStatsCosts.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/PadGlobals.h"
#include "Shared/CropAreas/PadWizGlobals.h"
#include "Shared/Common/EditOrDelete.h"
#include "Shared/db/dbListsLookups.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "Shared/db/dbRecs.h"
#include "src/Db/ConfigFiler.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/CropAreas/TotalsFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

const QString Season = QStringLiteral("2005");
constexpr int Pdk = 10;

class Totals : public TotalsFixture {
protected:
    void SetUp() override
    {
        TotalsFixture::SetUp();
        if (HasFatalFailure())
            return;
        AddPaddock(Pdk, QStringLiteral("North"));
    }
};

} // namespace

// A "#" record reaches a crop in the crop's share of the record's area, never more than the whole.
TEST_F(Totals, WholePaddockRecordsAreSharedByCropArea)
{
    AddCropRow(Pdk, Season, QStringLiteral("A"), 40);
    struct Case {
        double recordArea, cost, expected;
    };
    for (const Case c : {Case{100, 1000, 400}, Case{30, 1000, 1000}, Case{0, 1000, 1000}, Case{40, 500, 500}}) {
        Exec(QStringLiteral("DELETE FROM FertRecs"));
        AddRecord(QStringLiteral("FertRecs"), Pdk, Season, QStringLiteral("#"), c.recordArea, QStringLiteral("TotCst"), QString::number(c.cost));
        // A record of the crop's own code counts whole; a plan record and another paddock's do not.
        AddRecord(QStringLiteral("FertRecs"), Pdk, Season, QStringLiteral("A"), 40, QStringLiteral("TotCst"), QStringLiteral("25"));
        AddRecord(QStringLiteral("FertRecs"), Pdk, Season, QStringLiteral("A"), 40, QStringLiteral("TotCst"), QStringLiteral("7"), -1);
        AddRecord(QStringLiteral("FertRecs"), Pdk + 1, Season, QStringLiteral("A"), 40, QStringLiteral("TotCst"), QStringLiteral("9"));
        UpdateCropStatsCosts(Pdk, Season, QStringLiteral("A"), 40, {5}, false);
        EXPECT_DOUBLE_EQ(CropValue("FertCost", Pdk, Season, QStringLiteral("A")), c.expected + 25) << "record area " << c.recordArea;
    }
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join('\n').toStdString();
}

// Machinery and manual tasks: a season share of 50 halves the crop's charge, 0 or none charges it in
// full; the paddock-season sums multiply by the share as stored, so 0 or none adds nothing there.
TEST_F(Totals, SeasonSharesOfWorkRecords)
{
    AddCropRow(Pdk, Season, QStringLiteral("A"), 40);
    struct Case {
        const char* percent;
        double crop, season;
    };
    for (const Case c : {Case{"50", 200, 200}, Case{"0", 400, 0}, Case{"NULL", 400, 0}, Case{"100", 400, 400}}) {
        Exec(QStringLiteral("DELETE FROM MachRecs"));
        Exec(QStringLiteral("DELETE FROM ManuRecs"));
        AddRecord(QStringLiteral("MachRecs"), Pdk, Season, QStringLiteral("A"), 40, QStringLiteral("OHeads, Fuel, Labour, Contract, YrPercent"),
                  QStringLiteral("10, 0, 0, 0, %1").arg(QString::fromLatin1(c.percent)));
        AddRecord(QStringLiteral("ManuRecs"), Pdk, Season, QStringLiteral("A"), 40, QStringLiteral("Labour, Contract, YrPercent"),
                  QStringLiteral("5, 0, %1").arg(QString::fromLatin1(c.percent)));
        UpdateCropStatsCosts(Pdk, Season, QStringLiteral("A"), 40, {10}, false);
        UpdateFPYCosts(Pdk, Season, {10}, false);
        EXPECT_DOUBLE_EQ(CropValue("WorkCosts", Pdk, Season, QStringLiteral("A")), c.crop) << c.percent;
        EXPECT_DOUBLE_EQ(CropValue("LabrCosts", Pdk, Season, QStringLiteral("A")), c.crop / 2) << c.percent;
        EXPECT_DOUBLE_EQ(SeasonValue("Machinery", Pdk, Season), c.season) << c.percent;
        EXPECT_DOUBLE_EQ(SeasonValue("Labour", Pdk, Season), c.season / 2) << c.percent;
    }
    // A "#" machinery record of $10 a hectare over 100 ha charges the 40 ha crop for its 40 ha.
    Exec(QStringLiteral("DELETE FROM MachRecs"));
    Exec(QStringLiteral("DELETE FROM ManuRecs"));
    AddRecord(QStringLiteral("MachRecs"), Pdk, Season, QStringLiteral("#"), 100, QStringLiteral("OHeads, YrPercent"), QStringLiteral("10, 100"));
    UpdateCropStatsCosts(Pdk, Season, QStringLiteral("#"), 100, {10}, false);
    EXPECT_DOUBLE_EQ(CropValue("WorkCosts", Pdk, Season, QStringLiteral("A")), 400);
}

// Sowings: the last main-crop sowing read sets the main cost and the crop's area (an earlier one
// counts nowhere); the others are secondary. Harvests: straw apart, no quantity gives no price.
TEST_F(Totals, SowingAndHarvestColumns)
{
    AddCropRow(Pdk, Season, QStringLiteral("A"), 10);
    AddRecord(QStringLiteral("CropRecs"), Pdk, Season, QStringLiteral("A"), 30, QStringLiteral("MainCrop, TotCst"), QStringLiteral("True, 100"));
    AddRecord(QStringLiteral("CropRecs"), Pdk, Season, QStringLiteral("A"), 40, QStringLiteral("MainCrop, TotCst"), QStringLiteral("True, 200"));
    AddRecord(QStringLiteral("CropRecs"), Pdk, Season, QStringLiteral("A"), 40, QStringLiteral("MainCrop, TotCst"), QStringLiteral("False, 50"));
    AddRecord(QStringLiteral("HarvRecs"), Pdk, Season, QStringLiteral("A"), 40, QStringLiteral("TotUnits, UnitPrice"), QStringLiteral("10, 5"));
    AddRecord(QStringLiteral("HarvRecsOther"), Pdk, Season, QStringLiteral("A"), 40, QStringLiteral("HarvType, TotUnits, UnitPrice"),
              QStringLiteral("'s', 4, 2"));
    UpdateCropStatsCosts(Pdk, Season, QStringLiteral("A"), 40, TRecsIDSet::Range(3, 22), false);
    struct Case {
        const char* column;
        double expected;
    };
    for (const Case c : {Case{"SeedCostsMain", 200}, Case{"SeedCostsSecondary", 50}, Case{"SeedCost", 250}, Case{"Area", 40},
                         Case{"TotYield", 10}, Case{"AvgHarvPrice", 5}, Case{"TotInc", 58}, Case{"StrawTotYield", 4}, Case{"StrawAvgPrice", 2}})
        EXPECT_DOUBLE_EQ(CropValue(c.column, Pdk, Season, QStringLiteral("A")), c.expected) << c.column;
    EXPECT_EQ(Number(QStringLiteral("SELECT COUNT(*) FROM CropStats WHERE FertCost IS NULL")), 0) << "null columns become 0";

    Exec(QStringLiteral("UPDATE HarvRecs SET TotUnits = 0"));
    Exec(QStringLiteral("DELETE FROM HarvRecsOther"));
    UpdateCropStatsCosts(Pdk, Season, QStringLiteral("A"), 40, {7}, false);
    EXPECT_DOUBLE_EQ(CropValue("AvgHarvPrice", Pdk, Season, QStringLiteral("A")), 0);
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join('\n').toStdString();
}

// "@" reaches no crop; "#" refreshes every crop of the paddock-season, only the current budget's while
// the budget totals apply.
TEST_F(Totals, WholePaddockCodesAndBudgets)
{
    AddCropRow(Pdk, Season, QStringLiteral("A"), 50);
    AddCropRow(Pdk, Season, QStringLiteral("B"), 50);
    AddRecord(QStringLiteral("ChemRecs"), Pdk, Season, QStringLiteral("#"), 100, QStringLiteral("TotCst"), QStringLiteral("300"));
    UpdateCropStatsCosts(Pdk, Season, QStringLiteral("@"), 100, {3}, false);
    EXPECT_DOUBLE_EQ(CropValue("ChemCost", Pdk, Season, QStringLiteral("A")), 0);
    UpdateCropStatsCosts(Pdk, Season, QStringLiteral("#"), 100, {3}, false);
    EXPECT_DOUBLE_EQ(CropValue("ChemCost", Pdk, Season, QStringLiteral("A")), 150);
    EXPECT_DOUBLE_EQ(CropValue("ChemCost", Pdk, Season, QStringLiteral("B")), 150);

    Exec(QStringLiteral("INSERT INTO PABR (ClientID, PABRID, PABRName, PABRType, Season) VALUES (1, 42, 'Dry year', 3, 2005)"));
    Exec(QStringLiteral("INSERT INTO PABR (ClientID, PABRID, PABRName, PABRType, Season) VALUES (1, 43, 'Wet year', 3, 2005)"));
    AddCropRow(Pdk, Season, QStringLiteral("A"), 50, QStringLiteral("CropStats_Budget"), 42);
    AddCropRow(Pdk, Season, QStringLiteral("A"), 50, QStringLiteral("CropStats_Budget"), 43);
    AddRecord(QStringLiteral("ChemRecs"), Pdk, Season, QStringLiteral("#"), 100, QStringLiteral("TotCst"), QStringLiteral("80"), 42);
    SetBudgetViewMode(true, 42);
    UpdateCropStatsCosts(Pdk, Season, QStringLiteral("#"), 100, {3}, false);
    SetBudgetViewMode(false, -999);
    EXPECT_EQ(Rows(QStringLiteral("SELECT BudgetID, ChemCost FROM CropStats_Budget ORDER BY BudgetID")), QStringList({"42|40", "43|NULL"}));
    EXPECT_DOUBLE_EQ(CropValue("ChemCost", Pdk, Season, QStringLiteral("A")), 150) << "the actual rows stay";
}

// The paddock-season row: made on first use, its sums by kind, Total and Net; a crop of 40 of 100 ha
// takes 40% of the carried costs, other costs and other income, and in budget mode no carried costs.
TEST_F(Totals, PaddockSeasonTotalsAndTheCropsShares)
{
    AddCropRow(Pdk, QStringLiteral("2006"), QStringLiteral("A"), 40);
    AddCropRow(Pdk, QStringLiteral("2006"), QStringLiteral("B"), 60);
    // 40% of a record of 2005 is carried into 2006.
    AddRecord(QStringLiteral("FertRecs"), Pdk, Season, QStringLiteral("#"), 100, QStringLiteral("TotCst, YrPercent, YearPCID"),
              QStringLiteral("600, 60, 77"));
    Exec(QStringLiteral("INSERT INTO YearAlloc (ClientID, YearPCID, [Year], [Percent], TotCst, SrcTable) VALUES (1, 77, 2006, 40, 400, 'F')"));
    InsertRows(QStringLiteral("INSERT INTO OtherCostItems (ClientID, OtherCostID, OtherCostName, OtherCostType)"),
               {"1, 1, 'Rates', False", "1, 2, 'Agistment', True"});
    InsertRows(QStringLiteral("INSERT INTO OtherCostRecs (ClientID, OtherCostID, TotalAmount, FarmID, PdkID, [Year], PABRID)"),
               {"1, 1, 100, 1, 10, '2006', 0", "1, 2, 50, 1, 10, '2006', 0"});
    AddRecord(QStringLiteral("ChemRecs"), Pdk, QStringLiteral("2006"), QStringLiteral("#"), 100, QStringLiteral("TotCst"), QStringLiteral("500"));
    AddRecord(QStringLiteral("HarvRecs"), Pdk, QStringLiteral("2006"), QStringLiteral("A"), 40, QStringLiteral("TotUnits, UnitPrice"),
              QStringLiteral("10, 20"));
    UpdateFPYCosts(Pdk, QStringLiteral("2006"), TRecsIDSet::Range(3, 22), false);
    struct Case {
        const char* column;
        double expected;
    };
    for (const Case c : {Case{"Chem", 500}, Case{"CarriedCosts", 400}, Case{"Other1", 100}, Case{"OtherIncome", 50}, Case{"Income", 200},
                         Case{"Total", 1000}, Case{"Net", -750}})
        EXPECT_DOUBLE_EQ(SeasonValue(c.column, Pdk, QStringLiteral("2006")), c.expected) << c.column;
    for (const Case c : {Case{"CarriedCosts", 160}, Case{"Other1", 40}, Case{"OtherIncome", 20}})
        EXPECT_DOUBLE_EQ(CropValue(c.column, Pdk, QStringLiteral("2006"), QStringLiteral("A")), c.expected) << c.column;

    Exec(QStringLiteral("INSERT INTO PABR (ClientID, PABRID, PABRName, PABRType, Season) VALUES (1, 42, 'Dry year', 3, 2006)"));
    AddCropRow(Pdk, QStringLiteral("2006"), QStringLiteral("A"), 40, QStringLiteral("CropStats_Budget"), 42);
    AddCropRow(Pdk, QStringLiteral("2006"), QStringLiteral("B"), 60, QStringLiteral("CropStats_Budget"), 42);
    Exec(QStringLiteral("UPDATE CropStats_Budget SET CarriedCosts = 99"));
    Exec(QStringLiteral("INSERT INTO OtherCostRecs (ClientID, OtherCostID, TotalAmount, FarmID, PdkID, [Year], PABRID) VALUES (1, 1, 30, 1, 10, "
                        "'2006', 42)"));
    SetBudgetViewMode(true, 42);
    UpdateFPYCosts(Pdk, QStringLiteral("2006"), TRecsIDSet::Range(3, 22), false);
    SetBudgetViewMode(false, -999);
    EXPECT_EQ(Rows(QStringLiteral("SELECT CropCode, CarriedCosts, Other1 FROM CropStats_Budget ORDER BY CropCode")), QStringList({"A|0|12", "B|0|18"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT BudgetID, Other1, CarriedCosts FROM FPYStats_Budget")), QStringList({"42|30|0"}));
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join('\n').toStdString();
}

// All crop areas 0: every share is 0.
TEST_F(Totals, NoCropAreaSharesNothing)
{
    AddCropRow(Pdk, Season, QStringLiteral("A"), 0);
    Exec(QStringLiteral("INSERT INTO OtherCostItems (ClientID, OtherCostID, OtherCostName, OtherCostType) VALUES (1, 1, 'Rates', False)"));
    Exec(QStringLiteral("INSERT INTO OtherCostRecs (ClientID, OtherCostID, TotalAmount, FarmID, PdkID, [Year], PABRID) VALUES (1, 1, 100, 1, 10, "
                        "'2005', 0)"));
    UpdateFPYCosts(Pdk, Season, {3}, false);
    EXPECT_DOUBLE_EQ(CropValue("Other1", Pdk, Season, QStringLiteral("A")), 0);
    EXPECT_DOUBLE_EQ(SeasonValue("Other1", Pdk, Season), 100);
}

// After one area's records: the crop, the paddock-season and the diary flag of the day.
TEST_F(Totals, TotalsAfterPost)
{
    AddCropRow(Pdk, Season, QStringLiteral("A"), 40);
    AddRecord(QStringLiteral("FertRecs"), Pdk, Season, QStringLiteral("A"), 40, QStringLiteral("TotCst"), QStringLiteral("120"));
    UpdateTotalsAfterPost(7, Pdk, Season, EncodeDate(2005, 8, 1), QStringLiteral("A"), 40, {5}, false);
    EXPECT_DOUBLE_EQ(CropValue("FertCost", Pdk, Season, QStringLiteral("A")), 120);
    EXPECT_DOUBLE_EQ(SeasonValue("Fert", Pdk, Season), 120);
    EXPECT_EQ(Rows(QStringLiteral("SELECT TheDate, FertRecs FROM PA_Diary")), QStringList({"1/08/2005|True"}));
}

// The totals' rows are written as a post of them wrote them: a new paddock-season row takes the
// client and a URI, a crop row without a URI is given one and one with a URI keeps it, null numbers
// become 0, and while the dataset records its edits each crop row written leaves an edit row.
TEST_F(Totals, TotalsRowsAreStampedAndLoggedAsPosted)
{
    const auto* db = dynamic_cast<const TkxDatabase*>(CurrentDatabase());
    ASSERT_TRUE(db && db->BeforePost) << "the dataset's posts stamp the client and URI";
    AddCropRow(Pdk, Season, QStringLiteral("A"), 40);
    AddCropRow(Pdk, Season, QStringLiteral("B"), 60);
    Exec(QStringLiteral("UPDATE CropStats SET URI = 'kept-uri', ClientID = 7 WHERE CropCode = 'B'"));
    AddRecord(QStringLiteral("FertRecs"), Pdk, Season, QStringLiteral("#"), 100, QStringLiteral("TotCst"), QStringLiteral("500"));
    GetEditOrDelete()->SetEnabled(true);
    const auto unlog = qScopeGuard([] { GetEditOrDelete()->SetEnabled(false); });
    UpdateTotalsAfterPost(7, Pdk, Season, EncodeDate(2005, 8, 1), QStringLiteral("#"), 100, {5}, false);
    EXPECT_EQ(Rows(QStringLiteral("SELECT CropCode, FertCost, ClientID, ChemCost, SoilMoisture FROM CropStats ORDER BY CropCode")),
              QStringList({QStringLiteral("A|200|%1|0|0").arg(CurrentClientID()), QStringLiteral("B|300|%1|0|0").arg(CurrentClientID())}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT URI FROM CropStats WHERE CropCode = 'B'")), QStringList({"kept-uri"}));
    const QString given = Scalar(QStringLiteral("SELECT URI FROM CropStats WHERE CropCode = 'A'")).toString();
    EXPECT_FALSE(given.isEmpty() || given == QLatin1String("0")) << "a crop row without a URI is given one";
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, Fert, Total, Net, Chem, ClientID FROM FPYStats")),
              QStringList({QStringLiteral("10|500|500|-500|0|%1").arg(CurrentClientID())}));
    EXPECT_FALSE(Scalar(QStringLiteral("SELECT URI FROM FPYStats")).toString().isEmpty()) << "a new paddock-season row is given a URI";
    // Logged before the row is stamped, as the post's own log did: the new URI is not in it yet.
    EXPECT_EQ(Rows(QStringLiteral("SELECT TableName, EditOrDelete, NewURiField FROM EditDelete WHERE TableName = 'CropStats' ORDER BY NewURiField")),
              QStringList({QStringLiteral("CropStats|E|"), QStringLiteral("CropStats|E|kept-uri")}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT TheDate, FertRecs FROM PA_Diary")), QStringList({"1/08/2005|True"}));
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join('\n').toStdString();
}

// The totals of a run of posts over several paddock-seasons (their records read once for the run)
// equal each paddock-season's and crop's own queries, for the actual records and a budget's; a
// paddock-season outside the run is left alone.
TEST_F(Totals, ARunOfPostsTotalsAsEachPaddockSeasonAlone)
{
    Exec(QStringLiteral("INSERT INTO PABR (ClientID, PABRID, PABRName, PABRType, Season) VALUES (1, 42, 'Dry year', 3, 2005)"));
    for (const int pdk : {Pdk + 1, Pdk + 2})
        AddPaddock(pdk, QStringLiteral("Paddock %1").arg(pdk));
    // Other costs on one paddock-season of the run: the run must know which hold some.
    Exec(QStringLiteral("INSERT INTO OtherCostItems (ClientID, OtherCostID, OtherCostName, OtherCostType) VALUES (1, 1, 'Rates', False)"));
    const QString later = QStringLiteral("2006");
    // Costs carried from records of other seasons (actual records): into two paddock-seasons of the
    // run from three record tables, into the paddock outside the run, and into a season of a run's
    // paddock that the run does not total; into one paddock-season of the run from records of two
    // clients, which the paddock-season's own statement sums by client.
    struct Carried {
        const char* table;
        const char* letter;
        int pdk;
        const char* jobSeason;
        int into;
        double cost;
        int client = 1;
    };
    int allocation = 500;
    for (const Carried c : {Carried{"FertRecs", "F", Pdk, "2004", 2005, 37.25}, Carried{"ChemRecs", "C", Pdk, "2004", 2005, 5.5},
                            Carried{"MachRecs", "W", Pdk, "2005", 2006, 12.5}, Carried{"FertRecs", "F", Pdk, "2004", 2006, 3, 2},
                            Carried{"FertRecs", "F", Pdk + 2, "2004", 2005, 80}, Carried{"ChemRecs", "C", Pdk + 1, "2005", 2006, 9}}) {
        ++allocation;
        AddRecord(QString::fromLatin1(c.table), c.pdk, QString::fromLatin1(c.jobSeason), QStringLiteral("#"), 10, QStringLiteral("TotCst, YrPercent, YearPCID"),
                  QStringLiteral("%1, 50, %2").arg(c.cost * 2).arg(allocation));
        if (c.client != 1)
            Exec(QStringLiteral("UPDATE %1 SET ClientID = %2 WHERE YearPCID = %3").arg(QLatin1String(c.table)).arg(c.client).arg(allocation));
        Exec(QStringLiteral("INSERT INTO YearAlloc (ClientID, YearPCID, [Year], [Percent], TotCst, SrcTable) VALUES (1, %1, %2, 50, %3, '%4')")
                 .arg(allocation)
                 .arg(c.into)
                 .arg(c.cost)
                 .arg(QLatin1String(c.letter)));
    }
    // Other costs of the plan link on a paddock outside the run.
    Exec(QStringLiteral("INSERT INTO OtherCostRecs (ClientID, OtherCostID, TotalAmount, FarmID, PdkID, [Year], PABRID) VALUES (1, 1, 55, 1, %1, '%2', 0)")
             .arg(Pdk + 2)
             .arg(Season));
    struct Mode {
        const char* name;
        int plan;
        const char* crops;
        const char* seasons;
    };
    for (const Mode mode : {Mode{"actual", 0, "CropStats", "FPYStats"}, Mode{"budget", 42, "CropStats_Budget", "FPYStats_Budget"}}) {
        SCOPED_TRACE(mode.name);
        const QString crops = QString::fromLatin1(mode.crops);
        // Two crops on two paddocks, one crop on a paddock's later season and on the paddock outside the run.
        for (const int pdk : {Pdk, Pdk + 1}) {
            AddCropRow(pdk, Season, QStringLiteral("A"), 40, crops, mode.plan);
            AddCropRow(pdk, Season, QStringLiteral("B"), 35 + pdk, crops, mode.plan);
        }
        AddCropRow(Pdk, later, QStringLiteral("A"), 70, crops, mode.plan);
        AddCropRow(Pdk + 2, Season, QStringLiteral("A"), 50, crops, mode.plan);
        int n = 0;
        for (const auto& [pdk, season] : {std::pair{Pdk, Season}, std::pair{Pdk + 1, Season}, std::pair{Pdk, later}, std::pair{Pdk + 2, Season}}) {
            ++n;
            for (const char* code : {"#", "A", "B"}) {
                const QString c = QString::fromLatin1(code);
                AddRecord(QStringLiteral("FertRecs"), pdk, season, c, 30 * n + 7, QStringLiteral("TotCst"), QString::number(101.3 * n + c.size()), mode.plan);
                AddRecord(QStringLiteral("ChemRecs"), pdk, season, c, 90, QStringLiteral("TotCst"), QString::number(47.9 + n), mode.plan);
                AddRecord(QStringLiteral("SundRecs"), pdk, season, c, 20 + n, QStringLiteral("TotCst"), QStringLiteral("13.7"), mode.plan);
                AddRecord(QStringLiteral("MachRecs"), pdk, season, c, 25 * n, QStringLiteral("OHeads, Fuel, Labour, Contract, YrPercent, TotCst"),
                          QStringLiteral("3.1, 1.7, 2.9, 0.5, %1, 10").arg(n % 2 ? 100 : 60), mode.plan);
                AddRecord(QStringLiteral("ManuRecs"), pdk, season, c, 10, QStringLiteral("Labour, Contract, YrPercent, TotCst"),
                          QStringLiteral("4.5, 1.25, 80, 5"), mode.plan);
            }
            AddRecord(QStringLiteral("HarvRecs"), pdk, season, QStringLiteral("A"), 40, QStringLiteral("TotUnits, UnitPrice"),
                      QStringLiteral("%1, 210.5").arg(3.3 * n), mode.plan);
            AddRecord(QStringLiteral("HarvRecsOther"), pdk, season, QStringLiteral("A"), 40, QStringLiteral("TotUnits, UnitPrice, HarvType"),
                      QStringLiteral("%1, 40, 'S'").arg(7 + n), mode.plan);
        }
        Exec(QStringLiteral("INSERT INTO OtherCostRecs (ClientID, OtherCostID, TotalAmount, FarmID, PdkID, [Year], PABRID) VALUES (1, 1, 30, 1, %1, "
                            "'%2', %3)")
                 .arg(Pdk + 1)
                 .arg(Season)
                 .arg(mode.plan));
        // A plan record of the paddock, which no total reads.
        AddRecord(QStringLiteral("FertRecs"), Pdk, Season, QStringLiteral("A"), 40, QStringLiteral("TotCst"), QStringLiteral("999"), -1);
        if (mode.plan)
            SetBudgetViewMode(true, mode.plan);
        const auto back = qScopeGuard([&] {
            if (mode.plan)
                SetBudgetViewMode(false, -999);
        });
        const TRecsIDSet kinds{3, 5, 6, 7, 8, 10, 14};
        const QString totals = QStringLiteral("SELECT * FROM %1 WHERE PdkID IN (%2, %3, %4) ORDER BY PdkID, [Year]")
                                   .arg(QString::fromLatin1(mode.seasons))
                                   .arg(Pdk)
                                   .arg(Pdk + 1)
                                   .arg(Pdk + 2);
        const QString cropTotals = QStringLiteral("SELECT * FROM %1 WHERE PdkID IN (%2, %3, %4) ORDER BY PdkID, [Year], CropCode")
                                       .arg(crops)
                                       .arg(Pdk)
                                       .arg(Pdk + 1)
                                       .arg(Pdk + 2);
        const QStringList outsideBefore =
            Rows(QStringLiteral("SELECT * FROM %1 WHERE PdkID = %2 ORDER BY CropCode").arg(crops).arg(Pdk + 2));
        TTotalsAfterPosts run;
        for (const auto& [pdk, season] : {std::pair{Pdk, Season}, std::pair{Pdk + 1, Season}, std::pair{Pdk, later}})
            for (const int kind : kinds.Kinds())
                run.Add(7, pdk, season, EncodeDate(2005, 8, 1), QStringLiteral("#"), kind);
        run.Apply(false);
        const QStringList byRun = Rows(totals) + Rows(cropTotals);
        EXPECT_DOUBLE_EQ(Number(QStringLiteral("SELECT Other1 FROM %1 WHERE PdkID = %2 AND [Year] = '%3'")
                                    .arg(QString::fromLatin1(mode.seasons))
                                    .arg(Pdk + 1)
                                    .arg(Season)),
                         30);
        if (!mode.plan) {
            // The carried costs of the run's paddock-seasons, each from its own allocations (the
            // season of two clients' allocations is compared with its own statement below).
            struct Expected {
                int pdk;
                QString season;
                double carried;
            };
            for (const Expected& e : {Expected{Pdk, Season, 42.75}, Expected{Pdk + 1, Season, 0}})
                EXPECT_DOUBLE_EQ(SeasonValue("CarriedCosts", e.pdk, e.season), e.carried) << e.pdk << ' ' << qPrintable(e.season);
            // Two clients' allocations: the paddock-season's own statement groups them by client and
            // its first row is taken; the run gives the same, not the two clients' sum.
            const double own = Scalar(QStringLiteral("SELECT SUM(TotCst) AS totcst FROM YearAllocByRec WHERE (PdkID = %1) AND ([Year] = '%2') "
                                                     "GROUP BY ClientID")
                                          .arg(Pdk)
                                          .arg(later))
                                   .toDouble();
            EXPECT_TRUE(own == 12.5 || own == 3) << own;
            EXPECT_DOUBLE_EQ(SeasonValue("CarriedCosts", Pdk, later), own);
        }

        for (const auto& [pdk, season] : {std::pair{Pdk, Season}, std::pair{Pdk + 1, Season}, std::pair{Pdk, later}}) {
            UpdateCropStatsCosts(pdk, season, QStringLiteral("#"), 0, kinds, false);
            UpdateFPYCosts(pdk, season, kinds, false);
        }
        EXPECT_EQ(Rows(totals) + Rows(cropTotals), byRun) << "the run's totals are each paddock-season's own";
        EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM %1 WHERE PdkID = %2 ORDER BY CropCode").arg(crops).arg(Pdk + 2)), outsideBefore)
            << "a paddock-season outside the run";
        EXPECT_EQ(Number(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE PdkID = %2").arg(QString::fromLatin1(mode.seasons)).arg(Pdk + 2)), 0);
        // The first crop's fertiliser: its own record and its share of the whole paddock's (37 ha).
        EXPECT_NEAR(Number(QStringLiteral("SELECT FertCost FROM %1 WHERE PdkID = %2 AND [Year] = '%3' AND CropCode = 'A'").arg(crops).arg(Pdk).arg(Season)),
                    102.3 + 101.3 + 1, 1e-9);
        EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join('\n').toStdString();
    }
}

// A run's records are read for the kinds it totals: totals of another kind while the run's records
// are open read their own records, and the run's paddock-season rows, read at its start, are written
// once, a crop row's shares of nothing left as they are or set to 0 from null.
TEST_F(Totals, ARunHoldsOnlyTheRecordsOfItsKinds)
{
    AddPaddock(Pdk + 1, QStringLiteral("Paddock %1").arg(Pdk + 1));
    for (const int pdk : {Pdk, Pdk + 1}) {
        AddCropRow(pdk, Season, QStringLiteral("A"), 40);
        AddRecord(QStringLiteral("FertRecs"), pdk, Season, QStringLiteral("A"), 40, QStringLiteral("TotCst"), QString::number(100 + pdk));
        AddRecord(QStringLiteral("ChemRecs"), pdk, Season, QStringLiteral("A"), 40, QStringLiteral("TotCst"), QStringLiteral("33.5"));
    }
    Exec(QStringLiteral("UPDATE CropStats SET Other1 = NULL, CarriedCosts = 0, Freight = 0, Other2 = 0, OtherIncome = 0"));
    {
        const TTotalsRecordsCache fertilisers(TotalsPlanLink(), {{Pdk, Season}, {Pdk + 1, Season}}, TRecsIDSet{5});
        // The chemicals of a paddock-season of the run, though its fertilisers are held.
        UpdateCropStatsCosts(Pdk, Season, QStringLiteral("A"), 0, {3, 5}, false);
        UpdateFPYCosts(Pdk, Season, {3, 5}, false);
        // The run's row of the paddock-season was handed out: a second total reads the row written.
        UpdateFPYCosts(Pdk, Season, {5}, false);
        UpdateFPYCosts(Pdk + 1, Season, {5}, false);
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, Chem, Fert, Total FROM FPYStats ORDER BY PdkID")),
              QStringList({QStringLiteral("%1|33.5|%2|%3").arg(Pdk).arg(100 + Pdk).arg(133.5 + Pdk), QStringLiteral("%1|0|%2|%2").arg(Pdk + 1).arg(101 + Pdk)}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, ChemCost, FertCost, Other1 FROM CropStats ORDER BY PdkID")),
              QStringList({QStringLiteral("%1|33.5|%2|0").arg(Pdk).arg(100 + Pdk), QStringLiteral("%1|NULL|NULL|0").arg(Pdk + 1)}));
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join('\n').toStdString();
}

// A run over paddock-seasons with nothing to share sets every crop row's shares to 0: one left from
// before, or a null, though the paddock-season's other crop rows already hold 0.
TEST_F(Totals, ARunClearsTheSharesLeftOnItsCropRows)
{
    AddPaddock(Pdk + 1, QStringLiteral("Paddock %1").arg(Pdk + 1));
    for (const int pdk : {Pdk, Pdk + 1})
        for (const char* code : {"A", "B"}) {
            AddCropRow(pdk, Season, QString::fromLatin1(code), 40);
            AddRecord(QStringLiteral("FertRecs"), pdk, Season, QString::fromLatin1(code), 40, QStringLiteral("TotCst"), QStringLiteral("12.5"));
        }
    Exec(QStringLiteral("UPDATE CropStats SET CarriedCosts = 0, Freight = 0, Other1 = 0, Other2 = 0, OtherIncome = 0"));
    Exec(QStringLiteral("UPDATE CropStats SET Other1 = 5 WHERE PdkID = %1 AND CropCode = 'B'").arg(Pdk));
    Exec(QStringLiteral("UPDATE CropStats SET OtherIncome = NULL WHERE PdkID = %1 AND CropCode = 'A'").arg(Pdk + 1));
    TTotalsAfterPosts run;
    for (const int pdk : {Pdk, Pdk + 1})
        run.Add(7, pdk, Season, EncodeDate(2005, 8, 1), QStringLiteral("A"), 5);
    run.Apply(false);
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, CropCode, FertCost, CarriedCosts, Freight, Other1, Other2, OtherIncome FROM CropStats ORDER BY PdkID, CropCode")),
              QStringList({QStringLiteral("%1|A|12.5|0|0|0|0|0").arg(Pdk), QStringLiteral("%1|B|NULL|0|0|0|0|0").arg(Pdk),
                           QStringLiteral("%1|A|12.5|0|0|0|0|0").arg(Pdk + 1), QStringLiteral("%1|B|NULL|0|0|0|0|0").arg(Pdk + 1)}));
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join('\n').toStdString();
}

// Crop codes: the wanted letter in upper case when free, else the first free; "#" and "@" use up
// none; a budget's codes count only for that budget; with all 42 in use the message.
TEST_F(Totals, FreeCropCodes)
{
    struct Case {
        QString used, wanted, expected;
    };
    for (const Case& c : {Case{"", "a", "A"}, Case{"A", "A", "B"}, Case{"A#@", "#", "B"}, Case{CropCodeAlphabet.left(41), "A", "~"},
                          Case{"B", "%", "%"}}) {
        Exec(QStringLiteral("DELETE FROM CropStats"));
        for (const QChar code : c.used)
            AddCropRow(Pdk, Season, QString(code), 1);
        EXPECT_EQ(GetFreeCropCode(Pdk, Season, c.wanted).toStdString(), c.expected.toStdString()) << "used " << c.used.toStdString();
    }
    Exec(QStringLiteral("DELETE FROM CropStats"));
    for (const QChar code : CropCodeAlphabet)
        AddCropRow(Pdk, Season, QString(code), 1);
    try {
        GetFreeCropCode(Pdk, Season, QStringLiteral("A"));
        ADD_FAILURE() << "no code is free";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message().toStdString(), "You have reached the maximum number of allowed Crop Codes! (42)");
    }
    AddCropRow(Pdk, Season, QStringLiteral("A"), 1, QStringLiteral("CropStats_Budget"), 43);
    SetBudgetViewMode(true, 42);
    EXPECT_EQ(GetFreeCropCode(Pdk, Season, QStringLiteral("A")).toStdString(), "A") << "another budget's code is free";
    SetBudgetViewMode(false, -999);
}

// The openers position the shared query; with restore it holds its text again; crop and variety of an
// area are read through it.
TEST_F(Totals, CropRowsAreMadeAndFound)
{
    EXPECT_TRUE(MakeCropStatsRec(Pdk, Season, QStringLiteral("C"), 7, 8, 25.5, 0, true));
    EXPECT_TRUE(MakeCropStatsRec(Pdk, Season, QStringLiteral("C"), 9, 9, 99, 0, true)) << "a row that exists is found";
    EXPECT_EQ(Rows(QStringLiteral("SELECT CropCode, CropID, VarietyID, Area, IsActive, InsCost FROM CropStats")),
              QStringList({"C|7|8|25.5|True|0"}));
    EXPECT_EQ(Recs()->Query(QStringLiteral("CropStats"))->Text().toStdString(), "SELECT CropStats.* FROM CropStats");
    int crop = 0, variety = 0;
    EXPECT_TRUE(GetCropAndVarietyForArea(Pdk, Season, QStringLiteral("C"), crop, variety));
    EXPECT_EQ(crop * 100 + variety, 708);
    EXPECT_FALSE(GetCropAndVarietyForArea(Pdk, QStringLiteral("2004"), QStringLiteral("C"), crop, variety));
    EXPECT_EQ(crop, -1);
    EXPECT_TRUE(HasCropStatsForPaddockSeason(Pdk, Season));
    DeleteCropStatsRec(Pdk, Season, QStringLiteral("C"));
    EXPECT_FALSE(HasCropStatsForPaddockSeason(Pdk, Season));
}

// A perennial crop of 2003 to 2006 has rows in those seasons only; a row outside them is cleaned up,
// and the season's build runs once until its flag is cleared.
TEST_F(Totals, PerennialCropRowsFollowItsLife)
{
    Exec(QStringLiteral("INSERT INTO PerennialCrops (ClientID, AutoRecID, PdkID, CropID, VarietyID, MapLinkID, Area, CropYear, RetiredYear) "
                        "VALUES (1, 500, 10, 3, 4, 0, 12, '2003', '2006')"));
    for (int season = 2001; season <= 2008; ++season)
        MakePerennialCropStatsForPaddock(Pdk, QString::number(season));
    EXPECT_EQ(Rows(QStringLiteral("SELECT [Year], CropCode, Area FROM CropStats WHERE PerennialID = 500 ORDER BY [Year]")),
              QStringList({"2003|A|12", "2004|A|12", "2005|A|12", "2006|A|12"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT [Year] FROM FPYStats ORDER BY [Year]")), QStringList({"2003", "2004", "2005", "2006"}));
    Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, PerennialID) VALUES (1, 10, '2007', 'B', 500)"));
    CleanupPerennialCropStatsRecords(QStringLiteral("500"));
    EXPECT_EQ(Number(QStringLiteral("SELECT COUNT(*) FROM CropStats WHERE [Year] = '2007'")), 0);
    int first = 0, last = 0;
    GetMaxYearOfUseForPerennial(500, first, last, true);
    EXPECT_EQ(first * 10000 + last, 20032006);
    EXPECT_FALSE(CheckSeasonForPerennial(500, QStringLiteral("2002"), false));
    EXPECT_TRUE(CheckSeasonForPaddockPerennials(Pdk, QStringLiteral("2004"), false));

    // The build of a season behind its progress window, once.
    Exec(QStringLiteral("DELETE FROM CropStats"));
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmProgress")).WithCaption(QStringLiteral("Area Selection"));
        EnsurePerennialCropStatsForSeason(Season);
    }
    EXPECT_EQ(Number(QStringLiteral("SELECT COUNT(*) FROM CropStats WHERE [Year] = '2005'")), 1);
    EXPECT_TRUE(GetConfigBoolean(clDataset, QStringLiteral("Perennials_2005"), false));
    Exec(QStringLiteral("DELETE FROM CropStats"));
    EnsurePerennialCropStatsForSeason(Season);
    EXPECT_EQ(Number(QStringLiteral("SELECT COUNT(*) FROM CropStats")), 0) << "built once";
    ClearPerennialsBuiltFlags(Season, 0, false);
    EXPECT_FALSE(GetConfigBoolean(clDataset, QStringLiteral("Perennials_2005"), false));
}

// A record of full cost 1,000 with 60% in its season carries 400 into the next; at 1,200 it carries
// 480; a season share of 0 counts as 100.
TEST_F(Totals, CarriedCostsFollowTheRecordsCost)
{
    AddRecord(QStringLiteral("FertRecs"), Pdk, Season, QStringLiteral("#"), 100, QStringLiteral("TotCst, YrPercent, YearPCID"),
              QStringLiteral("600, 60, 77"));
    Exec(QStringLiteral("UPDATE FertRecs SET JobNo = 900"));
    Exec(QStringLiteral("INSERT INTO YearAlloc (ClientID, YearPCID, [Year], [Percent], TotCst, SrcTable) VALUES (1, 77, 2006, 40, 0, 'F')"));
    struct Case {
        double ownCost, percent, carried;
    };
    for (const Case c : {Case{600, 60, 400}, Case{720, 60, 480}, Case{500, 0, 200}}) {
        Exec(QStringLiteral("UPDATE FertRecs SET TotCst = %1, YrPercent = %2").arg(c.ownCost).arg(c.percent));
        UpdateCarriedCostsForJob(QStringLiteral("900"));
        EXPECT_DOUBLE_EQ(Number(QStringLiteral("SELECT TotCst FROM YearAlloc")), c.carried) << c.ownCost;
        EXPECT_DOUBLE_EQ(SeasonValue("CarriedCosts", Pdk, QStringLiteral("2006")), c.carried) << c.ownCost;
    }
    EXPECT_DOUBLE_EQ(SeasonValue("Fert", Pdk, Season), 500) << "the job's own season is recomputed too";
    UpdateCarriedCostsForJob(QStringLiteral("900; DELETE FROM YearAlloc"));
    EXPECT_EQ(Number(QStringLiteral("SELECT COUNT(*) FROM YearAlloc")), 1) << "a job number that is no number does nothing";
}

TEST(AllocatedCosts, CascadeOfThePercentages)
{
    struct Case {
        QStringList texts, expected;
        int total;
    };
    for (const Case& c : {Case{{"60", "0", "0", "0", "0"}, {"60", "40", "0", "0", "0"}, 100},
                          Case{{"120", "5", "0", "0", "9"}, {"120", "0", "0", "0", "0"}, 120},
                          Case{{"50", "30", "", "0", "0"}, {"50", "30", "20", "0", "0"}, 100},
                          Case{{"50", "30", "10", "", "0"}, {"50", "30", "10", "10", "0"}, 100},
                          Case{{"50", "30", "40", "5", "5"}, {"50", "30", "40", "0", "0"}, 120}}) {
        QStringList texts = c.texts;
        CascadeCostTexts(texts);
        EXPECT_EQ(texts, c.expected) << c.texts.join(',').toStdString();
        EXPECT_EQ(AllocatedCostTotal(texts), c.total) << c.texts.join(',').toStdString();
    }
    QStringList blank{"", "0", "0", "0", "0"};
    EXPECT_THROW(CascadeCostTexts(blank), EConvertError);
}

// The dialog: 60 in the first edit fills the second with 40 and OK takes them; 120 is refused.
TEST_F(Totals, AllocationDialog)
{
    TCostAllocation percents{100, 0, 0, 0, 0};
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("AllocCostsForm")).Do([](TForm& f) {
            EXPECT_EQ(FindControl<TLabel>(&f, QStringLiteral("Year4"))->Caption().toStdString(), "2009");
            auto* first = FindControl<TEdit>(&f, QStringLiteral("Costs0"));
            first->SetFocus();
            first->selectAll();
            SimulateTyping(first, QStringLiteral("60"));
            FindControl<TEdit>(&f, QStringLiteral("Costs2"))->SetFocus();
            EXPECT_EQ(FindControl<TEdit>(&f, QStringLiteral("Costs1"))->Text().toStdString(), "40");
            EXPECT_EQ(FindControl<TkxPanel>(&f, QStringLiteral("Total"))->Caption().toStdString(), "100%");
        }).Click(QStringLiteral("btOK"));
        EXPECT_TRUE(AllocateCosts(2005, percents));
    }
    EXPECT_EQ(percents, (TCostAllocation{60, 40, 0, 0, 0}));
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("AllocCostsForm")).Do([](TForm& f) {
            auto* first = FindControl<TEdit>(&f, QStringLiteral("Costs0"));
            first->SetFocus();
            first->selectAll();
            SimulateTyping(first, QStringLiteral("120"));
            ClickFormButton(f, QStringLiteral("btOK"));
            EXPECT_EQ(FindControl<TkxPanel>(&f, QStringLiteral("Total"))->Caption().toStdString(), "120%");
            EXPECT_EQ(FindControl<TEdit>(&f, QStringLiteral("Costs1"))->Text().toStdString(), "0");
        }).Click(QStringLiteral("btCancel"));
        script.ExpectMessage(QStringLiteral("Allocation of costs does not add up to 100%?"));
        EXPECT_FALSE(AllocateCosts(2005, percents));
    }
    EXPECT_EQ(percents, (TCostAllocation{60, 40, 0, 0, 0})) << "Cancel leaves them";
}

// The net of a paddock over a period (actual records dated in it); the lookup of the whole-paddock
// records of a season grouped by paddock.
TEST_F(Totals, PaddockNetAndWholePaddockLookup)
{
    AddRecord(QStringLiteral("FertRecs"), Pdk, Season, QStringLiteral("#"), 100, QStringLiteral("TotCst"), QStringLiteral("300"), 0,
              EncodeDate(2005, 3, 1));
    AddRecord(QStringLiteral("MachRecs"), Pdk, Season, QStringLiteral("A"), 100, QStringLiteral("TotCst"), QStringLiteral("50"), 0,
              EncodeDate(2005, 3, 2));
    AddRecord(QStringLiteral("HarvRecs"), Pdk, Season, QStringLiteral("@"), 100, QStringLiteral("TotUnits, UnitPrice"), QStringLiteral("10, 40"), 0,
              EncodeDate(2005, 3, 3));
    AddRecord(QStringLiteral("ChemRecs"), Pdk, Season, QStringLiteral("#"), 100, QStringLiteral("TotCst"), QStringLiteral("99"), -1,
              EncodeDate(2005, 3, 1));
    AddRecord(QStringLiteral("ChemRecs"), Pdk, Season, QStringLiteral("#"), 100, QStringLiteral("TotCst"), QStringLiteral("77"), 0,
              EncodeDate(2005, 4, 1));
    double costs = 0, income = 0;
    EXPECT_DOUBLE_EQ(GetPaddockNetForPeriod(Pdk, costs, income, EncodeDate(2005, 3, 1), EncodeDate(2005, 3, 31)), 50);
    EXPECT_DOUBLE_EQ(costs, 350);
    EXPECT_DOUBLE_EQ(income, 400);

    QString sql;
    BuildFPYCostsAndIncome_LookupSQL_UnAssignedRecs(Season, 0, sql);
    EXPECT_EQ(sql.count(QStringLiteral("FROM HarvRecsOther")), 4);
    const QStringList rows = Rows(QStringLiteral("SELECT PdkID, SUM(TotExp), SUM(TotInc) FROM (%1) GROUP BY PdkID").arg(sql));
    EXPECT_EQ(rows, QStringList({"10|377|400"})) << "the \"#\" and \"@\" records of the actual plan link";
}
