// The paddock record rules and the area change update of the diary records, on a dataset built from
// the schema: what reaches the records, what the cost totals are asked to rebuild, and that a failing
// update changes no record.

#include "Setup/PdkSetup.h"
#include "Shared/CropAreas/BudgetMode.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/CalcTotalsForm.h"
#include "src/Global/GlobalTools.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UnitsList.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"
#include "tests/Support/FaultInjection.h"

#include <QScopeGuard>
#include <algorithm>
#include <gtest/gtest.h>
#include <functional>

namespace {

// Runs one INSERT per row of values: "INSERT INTO t (a, b) VALUES (1, 2), (3, 4)" as the engine takes it.
void ExecRows(const std::function<void(const QString&)>& exec, const QString& sql)
{
    // The 6 is the length of VALUES, so the head ends with that word and the rest holds only the
    // rows. The first occurrence counts, so no table or column name before it may contain the word
    // in capitals.
    const int at = sql.indexOf(QStringLiteral("VALUES"));
    const QString head = sql.left(at + 6);
    QString rest = sql.mid(at + 6).trimmed();
    int depth = 0, start = 0;
    for (int i = 0; i < rest.size(); ++i) {
        // Jumps to the closing quote, so brackets inside a text value do not disturb the depth. A
        // doubled quote reads as two adjacent texts and is passed over the same way.
        if (rest[i] == '\'') {
            i = rest.indexOf('\'', i + 1);
            continue;
        }
        // Tested before the increment, so only an outermost bracket starts a row and a nested one
        // stays part of its value.
        if (rest[i] == '(' && depth++ == 0)
            start = i;
        // Tested after the decrement, so the row is complete here. "(1, 2), (3, 4)" gives two
        // statements, one ending in "VALUES (1, 2)" and one in "VALUES (3, 4)".
        if (rest[i] == ')' && --depth == 0)
            exec(head + QStringLiteral(" ") + rest.mid(start, i - start + 1));
    }
}

// Holds one paddock, 10 of farm 12, open in edit state, so that a rule can change its fields
// without anything being posted. Tests that work on the stored rows through SQL call Cancel first.
class PdkRules : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        // All four areas start at 40, the total the area rules compare with. The blank at the end
        // of the name is deliberate: the name key test relies on it being trimmed.
        Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, Size, AArea, SeedArea, DseArea) "
                            "VALUES (1, 10, 12, 'North Block ', 40, 40, 40, 40)"));
        // The row is inserted before the table opens, so the cursor stands on it and Edit has a
        // record to work on.
        paddocks.SetDatabaseName(QStringLiteral("TavLocal"));
        paddocks.SetTableName(QStringLiteral("PdkStats"));
        paddocks.Open();
        paddocks.Edit();
    }
    void TearDown() override
    {
        // Drops the edit, so no test leaves a changed paddock behind, and the table is closed
        // before the dataset beneath it is taken down.
        paddocks.Cancel();
        paddocks.Close();
        DatasetFixture::TearDown();
    }
    TkxTable paddocks;
};

} // namespace

TEST_F(PdkRules, AreasAreStoredToThreeDecimalsHalvesAwayFromZero)
{
    // 2.0625 has an exact binary form, so it is a true half at the third decimal and shows the
    // direction: 2.063, not 2.062.
    const struct {
        double entered, stored;
    } cases[] = {{12.34567, 12.346}, {2.0625, 2.063}, {40, 40}, {0.0005, 0.001}, {7.1234, 7.123}};
    for (const auto& c : cases) {
        // The same value goes through the bare function and through the record's field, so the two
        // cannot drift apart unnoticed.
        EXPECT_DOUBLE_EQ(RoundPaddockArea(c.entered), c.stored) << c.entered;
        paddocks.FieldByName("SeedArea")->SetAsFloat(c.entered);
        RoundPaddockAreas(&paddocks);
        EXPECT_DOUBLE_EQ(paddocks.FieldByName("SeedArea")->AsFloat(), c.stored) << c.entered;
    }
}

TEST_F(PdkRules, GrazableAreaAboveTheTotalIsSetToTheTotal)
{
    // The pairs close to 40 fix the tolerance: an excess of 0.000001 passes, one of 0.00001 is
    // reset. An accepted value stays as entered and is not pulled down to 40.
    const struct {
        double grazable;
        bool reset;
    } cases[] = {{40, false}, {40.000001, false}, {40.00001, true}, {55, true}, {12, false}};
    for (const auto& c : cases) {
        // Emptied for each case, so that the count below is 1 for a reset and 0 otherwise,
        // whatever the cases before it showed.
        Dialogs.Shown.clear();
        paddocks.FieldByName("DseArea")->SetAsFloat(c.grazable);
        EXPECT_EQ(CheckGrazableArea(&paddocks), c.reset) << c.grazable;
        EXPECT_DOUBLE_EQ(paddocks.FieldByName("DseArea")->AsFloat(), c.reset ? 40 : c.grazable);
        EXPECT_EQ(Dialogs.Shown.size(), c.reset ? 1 : 0);
    }
    // The loop ended on 12, which is accepted, so an excessive value is entered again. The message
    // has to quote the 55 as entered, although the field is set to 40 by the same call.
    paddocks.FieldByName("DseArea")->SetAsFloat(55);
    Dialogs.Shown.clear();
    CheckGrazableArea(&paddocks);
    ASSERT_EQ(Dialogs.Shown.size(), 1);
    EXPECT_TRUE(Dialogs.Shown.first().contains("The Grazable Area you have entered for this paddock is 55, which is greater than the Total Area of 40."))
        << Dialogs.Shown.first().toStdString();
}

TEST_F(PdkRules, IrrigatedAreaOutsideZeroToTotalIsCleared)
{
    // Both bounds belong to the range: 0 and 40 stay, -1 and 41 are emptied. "-" and "1e" are not
    // numbers yet and are left alone, so that the user can go on typing.
    const struct {
        const char* typed;
        const char* left;
    } cases[] = {{"-1", ""}, {"41", ""}, {"40", "40"}, {"0", "0"}, {"12.5", "12.5"}, {"-", "-"}, {"1e", "1e"}};
    for (const auto& c : cases)
        EXPECT_EQ(IrrigatedAreaAsTyped(QString::fromLatin1(c.typed), 40), QString::fromLatin1(c.left)) << c.typed;
}

TEST_F(PdkRules, RetiringKeepsAnExistingDateAndReinstatingRemovesIt)
{
    const TDateTime today = EncodeDate(2026, 12, 14);
    // The paddock has no retired date yet, so it takes the one passed in.
    SetPaddockCurrent(&paddocks, false, today);
    EXPECT_EQ(paddocks.FieldByName("LifeEnd")->AsDateTime(), today);
    SetPaddockCurrent(&paddocks, true, today);
    EXPECT_TRUE(paddocks.FieldByName("LifeEnd")->IsNull());
    // With a date already present, retiring must not move it to the day passed in: 1 January 2020
    // stays instead of 14 December 2026.
    paddocks.FieldByName("LifeEnd")->SetAsDateTime(EncodeDate(2020, 1, 1));
    SetPaddockCurrent(&paddocks, false, today);
    EXPECT_EQ(paddocks.FieldByName("LifeEnd")->AsDateTime(), EncodeDate(2020, 1, 1)) << "an existing retired date stays";
    EXPECT_FALSE(paddocks.FieldByName("IsCurrent")->AsBoolean());
}

TEST_F(PdkRules, MilkingPlatformAndRunOffExcludeEachOther)
{
    // Setting one flag clears the other, so the later call wins. The third call goes the opposite
    // way to show that the rule holds in both directions.
    SetDairyFlag(&paddocks, QStringLiteral("IsOnMilkingPlatform"), true, false);
    SetDairyFlag(&paddocks, QStringLiteral("IsPartOfTheRunOff"), true, false);
    EXPECT_FALSE(paddocks.FieldByName("IsOnMilkingPlatform")->AsBoolean());
    SetDairyFlag(&paddocks, QStringLiteral("IsOnMilkingPlatform"), true, false);
    EXPECT_FALSE(paddocks.FieldByName("IsPartOfTheRunOff")->AsBoolean());
    // The platform flag is set and the run-off flag clear at this point. With the last argument
    // true, setting run-off leaves the platform flag standing.
    SetDairyFlag(&paddocks, QStringLiteral("IsPartOfTheRunOff"), true, true);
    EXPECT_TRUE(paddocks.FieldByName("IsOnMilkingPlatform")->AsBoolean()) << "the firm's own mode keeps both";
}

TEST_F(PdkRules, EmitterTotalFollowsASpacingAboveZeroOnly)
{
    EXPECT_EQ(EmitterTotal(10, 100, 0.8), 1250);
    EXPECT_EQ(EmitterTotal(1, 5, 2), 2) << "2.5 goes to the even 2";
    EXPECT_EQ(EmitterTotal(10, 100, 0), -1) << "a spacing of 0 keeps the total";
}

TEST_F(PdkRules, IndicatorReferencesAndGrowthRatesFollowThePaddock)
{
    // Ends the fixture's edit, as this test reads and writes the stored rows directly.
    paddocks.Cancel();
    // Paddocks 11 to 13 refer to paddock 10 and 14 refers to 99, so clearing the references to 10
    // must leave 14 as it is.
    ExecRows([this](const QString& q) { Exec(q); }, QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, IndicatorPdkID) VALUES "
                        "(1, 11, 12, 'A', 10), (1, 12, 12, 'B', 10), (1, 13, 12, 'C', 10), (1, 14, 12, 'D', 99)"));
    ClearIndicatorReferences(10);
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, IndicatorPdkID FROM PdkStats WHERE PdkID > 10 ORDER BY PdkID")),
              (QStringList{"11|NULL", "12|NULL", "13|NULL", "14|99"}));

    // Written twice to show replacement: the table keeps 12 rows, not 24, and January holds 1.3
    // from the second 1.26, where 1.24 would have given 1.2. Rates are kept to one decimal.
    WritePaddockGrowthRates(10, {1.24, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12.55});
    WritePaddockGrowthRates(10, {1.26, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12.55});
    // A row of another paddock, added so that the delete below has something it must leave.
    Exec(QStringLiteral("INSERT INTO PdkGrowthRates (PdkID, TheMonth, PGR) VALUES (11, 1, 5)"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PdkGrowthRates WHERE PdkID = 10")).toInt(), 12) << "rewritten whole";
    EXPECT_EQ(Rows(QStringLiteral("SELECT PGR FROM PdkGrowthRates WHERE PdkID = 10 AND TheMonth IN (1, 12) ORDER BY TheMonth")),
              (QStringList{"1.3", "12.6"}));
    DeletePaddockGrowthRates(10);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PdkGrowthRates")).toInt(), 1) << "only the paddock's own rows go";
}

// In viticulture-only mode a saved paddock takes its gauge's model location; without a gauge above 0
// the location is emptied, and outside the mode it is left alone.
TEST_F(PdkRules, ASavedPaddockTakesItsGaugesModelLocationInViticultureOnlyMode)
{
    paddocks.Cancel();
    // Gauge 3 has a location and gauge 4 has none; 9, used in the cases, has no row at all.
    ExecRows([this](const QString& q) { Exec(q); }, QStringLiteral("INSERT INTO RainGauges (ClientID, GaugeID, Gauge, TendroLocationID) VALUES "
                        "(1, 3, 'Home', 42), (1, 4, 'Hill', NULL)"));
    struct Case {
        const char* name;
        bool vitOnly;
        const char* gauge;
        const char* expected;
    };
    // Two kinds of absence differ here. A gauge number above 0 that yields no location stores 0,
    // while no gauge or gauge 0 stores NULL. The 7 is the value put in before each save, so seeing
    // it again means that the rule did not act.
    const Case cases[] = {
        {"the gauge's location", true, "3", "42"},
        {"a gauge without a location", true, "4", "0"},
        {"a gauge that has no row", true, "9", "0"},
        {"no gauge", true, "NULL", "NULL"},
        {"gauge 0", true, "0", "NULL"},
        {"outside the mode", false, "3", "7"},
    };
    const bool oldVitOnly = ProgramOptions.VitOnly;
    // The option is shared by the whole program. The guard puts it back also when the ASSERT in
    // the loop leaves the test early.
    const auto restore = qScopeGuard([&] { ProgramOptions.VitOnly = oldVitOnly; });
    TkxTable table;
    table.SetDatabaseName(QStringLiteral("TavLocal"));
    table.SetTableName(QStringLiteral("PdkStats"));
    // Attached before the first Post, since the rules act while a record is being saved.
    AttachPaddockSaveRules(&table);
    table.Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramOptions.VitOnly = c.vitOnly;
        // Changed by SQL behind the open table, so the Refresh after it is needed: without it the
        // edit would start from the values of the case before.
        Exec(QStringLiteral("UPDATE PdkStats SET TendroLocationID = 7, GaugeId = %1").arg(QString::fromLatin1(c.gauge)));
        table.Refresh();
        ASSERT_TRUE(table.Locate(QStringLiteral("PdkID"), 10));
        table.Edit();
        // Only the name is edited, so a changed location can come from nothing but the save rules.
        table.FieldByName("Pdk")->SetAsString(QStringLiteral("North"));
        table.Post();
        EXPECT_EQ(Rows(QStringLiteral("SELECT TendroLocationID FROM PdkStats")), QStringList{QString::fromLatin1(c.expected)});
    }
    // A field name that carries more than a column name must be refused with an exception instead
    // of ending up in the query text.
    EXPECT_ANY_THROW(GetRainGaugeValue(3, QStringLiteral("TendroLocationID) FROM PdkStats --")));
}

TEST_F(PdkRules, NameKeysPairTheFarmWithTheTrimmedUpperCaseName)
{
    paddocks.Cancel();
    // Farm 1 with "2North" and farm 12 with "North" would both read "12North" if number and name
    // were simply joined. The key has to keep the two parts apart.
    Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk) VALUES (1, 11, 1, '2North')"));
    const QSet<TPdkNameKey> keys = ReadPdkNameKeys();
    // The stored name is "North Block " with a blank at its end, so this match needs both the
    // trimming and the change to one letter case.
    EXPECT_TRUE(keys.contains(PdkNameKey(12, QStringLiteral("north block"))));
    EXPECT_FALSE(keys.contains(PdkNameKey(13, QStringLiteral("North Block"))));
    EXPECT_TRUE(keys.contains(PdkNameKey(1, QStringLiteral(" 2NORTH"))));
    EXPECT_FALSE(keys.contains(PdkNameKey(12, QStringLiteral("North")))) << "farm 1's 2North is not farm 12's North";
    for (const QChar c : QStringLiteral("\";./:*?\\|<>"))
        EXPECT_FALSE(IsNameCharAllowed(c)) << QString(c).toStdString();
    // A letter with an accent is refused as well, so the rule is more than the list of punctuation
    // above.
    EXPECT_FALSE(IsNameCharAllowed(QChar(0xE9)));
    EXPECT_TRUE(IsNameCharAllowed(QChar('&')));
}

TEST_F(PdkRules, AgistmentFarmName)
{
    paddocks.Cancel();
    // Without a farm -10 the built-in name is given. Once the row exists its own name is used, cut
    // to 20 characters, which ends the long one after "And A".
    EXPECT_EQ(GetAgistmentFarmName(), QStringLiteral("Agisted Livestock"));
    Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1, -10, 'Other Stations And Agistment')"));
    EXPECT_EQ(GetAgistmentFarmName(), QStringLiteral("Other Stations And A"));
}

namespace {

// What the cost totals were asked to rebuild.
struct TRebuildLog {
    // One line of text per call in order of arrival, so comparing the list checks the arguments,
    // the number of calls and their order together.
    QStringList Calls;
    // The hooks in place before the test; they are shared by the program and have to be put back.
    TAreaTotalsRebuild Saved;
    TRebuildLog()
    {
        Saved = AreaTotalsRebuild();
        // The hooks hold a pointer to this log, so it must live as long as they are installed. A
        // test that replaces a hook does so after creating the log, and the destructor then
        // removes the replacement too.
        AreaTotalsRebuild().CropStatsCosts = [this](int pdk, const QString& year, const QString& code, const QSet<int>& kinds, double area) {
            // A set has no fixed order, so the kinds are sorted to give the same text on each run.
            QList<int> k(kinds.begin(), kinds.end());
            std::sort(k.begin(), k.end());
            QStringList s;
            for (int i : k)
                s << QString::number(i);
            Calls << QStringLiteral("crop %1 %2 %3 [%4] %5").arg(pdk).arg(year, code, s.join(',')).arg(area);
        };
        AreaTotalsRebuild().FPYCosts = [this](int pdk, const QString& year, const QSet<int>&, double area) {
            Calls << QStringLiteral("season %1 %2 %3").arg(pdk).arg(year).arg(area);
        };
        AreaTotalsRebuild().YearAllocCosts = [this](const QList<TYearAllocArea>& areas) {
            Calls << QStringLiteral("alloc %1").arg(areas.size());
        };
    }
    ~TRebuildLog() { AreaTotalsRebuild() = Saved; }
};

// Gives paddock 10 one crop, 2025 W over 20, and records of several kinds over that same area.
// Machinery record 3 (15) and planting 6 (3) have other areas, because a record follows a change
// only if its area equals the old one.
class AreaUpdate : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, Size, AArea) VALUES (1, 10, 1, 'North', 40, 20)"));
        Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, Year, CropCode, Area) VALUES (1, 10, '2025', 'W', 20)"));
        // The scales give the conversions: 1000 kg to a tonne, and 10000 / 100 = 100 units of "sq"
        // to a hectare. Litres are of another type, so kilograms cannot be turned into them.
        ExecRows([this](const QString& q) { Exec(q); }, QStringLiteral("INSERT INTO Units (ClientID, UnitID, Unit, Type, Scale) VALUES (1, 1, 'kg', 'W', 1), (1, 2, 't', 'W', 1000), "
                            "(1, 3, 'L', 'V', 1), (1, 11, 'ha', 'A', 10000), (1, 40, 'sq', 'A', 100)"));
        // Has to follow the inserts above, so that the unit list includes these rows when costs
        // are worked out.
        RefreshUnitsList();
        SetIsMetric(true);
        Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName, PlantUnits, PlantUnitsPer) VALUES (1, 1, 'Wheat', 1, 11)"));
        Exec(QStringLiteral("INSERT INTO CropVarieties (ClientID, VarietyID, CropID, Variety, SeedCostUnit) VALUES (1, 1, 1, 'Axe', 1)"));
        // Urea is applied in kilograms and bought in tonnes, so its rate of 100 counts as 0.1. Odd
        // is applied in kilograms and bought in litres, which gives no conversion and hence no new
        // cost.
        ExecRows([this](const QString& q) { Exec(q); }, QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, ApplUnits, PurchUnits) VALUES (1, 1, 'Spray', 3, 3), "
                            "(1, 2, 'Urea', 1, 2), (1, 3, 'Odd', 1, 3)"));
        // Machinery: labour from its labour row (250 over 20 = 12.50) follows the area; 13 is kept.
        ExecRows([this](const QString& q) { Exec(q); }, QStringLiteral("INSERT INTO MachRecs (ClientID, AutoRecID, PdkID, Year, CropCode, Area, OHeads, Fuel, Labour, Contract, "
                            "WorkRecsKey, ContractRecsKey, YrPercent, TotCst) VALUES "
                            "(1, 1, 10, '2025', 'W', 20, 1, 2, 12.5, 0, 100, 0, 0, 0), (1, 2, 10, '2025', 'W', 20, 0, 0, 13, 0, 101, 0, 50, 0), "
                            "(1, 3, 10, '2025', 'W', 15, 0, 0, 13, 0, 0, 0, 0, 0)"));
        // Both labour rows come to 250 / 20 = 12.50 per hectare. Machinery record 1 holds that
        // figure and becomes 250 / 25 = 10; record 2 holds 13, so it counts as entered by hand and
        // is kept.
        ExecRows([this](const QString& q) { Exec(q); }, QStringLiteral("INSERT INTO LabrRecs (ClientID, WorkRecsKey, TotalCost) VALUES (1, 100, 250), (1, 101, 250)"));
        // The configuration of 50 halves the spray cost, while a band of 0 means no reduction and
        // not a cost of nothing.
        Exec(QStringLiteral("INSERT INTO ChemRecsSpray (ClientID, SprayID, BandPc, ConfigPc) VALUES (1, 7, 0, 50)"));
        Exec(QStringLiteral("INSERT INTO ChemRecs (ClientID, AutoRecID, PdkID, Year, CropCode, Area, ConID, Rate, Cost, SprayID, YrPercent) "
                            "VALUES (1, 1, 10, '2025', 'W', 20, 1, 2, 10, 7, 0)"));
        ExecRows([this](const QString& q) { Exec(q); }, QStringLiteral("INSERT INTO FertRecs (ClientID, AutoRecID, PdkID, Year, CropCode, Area, ConID, Rate, Cost, YrPercent) "
                            "VALUES (1, 1, 10, '2025', 'W', 20, 2, 100, 300, 0), (1, 2, 10, '2025', 'W', 20, 3, 100, 300, 0)"));
        // The first record was worked over its whole area, 0.5 x 80 x 20 = 800; the second over 18
        // of 20, so 0.5 x 80 x 18 = 720. Only the first may have its worked area and total follow.
        ExecRows([this](const QString& q) { Exec(q); }, QStringLiteral("INSERT INTO CropRecs (ClientID, AutoRecID, PdkID, Year, CropCode, CropID, VarietyID, Area, WorkedArea, Cost, "
                            "SowRate, YrPercent, TotCst) VALUES (1, 1, 10, '2025', 'W', 1, 1, 20, 20, 0.5, 80, 0, 800), "
                            "(1, 2, 10, '2025', 'W', 1, 1, 20, 18, 0.5, 80, 0, 720)"));
        ExecRows([this](const QString& q) { Exec(q); }, QStringLiteral("INSERT INTO HarvRecsOther (ClientID, AutoRecID, PdkID, Year, CropCode, Area, HarvType) VALUES "
                            "(1, 1, 10, '2025', 'W', 20, 'F'), (1, 2, 10, '2025', 'W', 20, 'H'), (1, 3, 10, '2025', 'W', 20, 'S')"));
        Exec(QStringLiteral("INSERT INTO SundRecs (ClientID, AutoRecID, PdkID, Year, CropCode, Area) VALUES (1, 1, 10, '2025', 'W', 20)"));
        ExecRows([this](const QString& q) { Exec(q); }, QStringLiteral("INSERT INTO PerennialCrops (ClientID, AutoRecID, PdkID, Area) VALUES (1, 5, 10, 20), (1, 6, 10, 3)"));
        Exec(QStringLiteral("INSERT INTO PdkGroups (ClientID, PdkID, Year, Area) VALUES (1, 10, '2025', 20)"));
    }
    // Each table's rows in key order, the tables in the order below: an engine may keep a rewritten
    // row in a place of its own.
    QStringList Records()
    {
        // Each row starts with a tag for its table, and the third column is labour for machinery
        // and worked area for sowing. Tables without such a figure supply 0 to keep the columns of
        // the union alike.
        QStringList rows = Rows(QStringLiteral("SELECT 'mach' & AutoRecID, Area, Labour, TotCst FROM MachRecs UNION ALL "
                                   "SELECT 'chem' & AutoRecID, Area, 0, TotCst FROM ChemRecs UNION ALL "
                                   "SELECT 'fert' & AutoRecID, Area, 0, TotCst FROM FertRecs UNION ALL "
                                   "SELECT 'sow' & AutoRecID, Area, WorkedArea, TotCst FROM CropRecs UNION ALL "
                                   "SELECT 'harv' & HarvType, Area, 0, 0 FROM HarvRecsOther UNION ALL "
                                   "SELECT 'sund' & AutoRecID, Area, 0, 0 FROM SundRecs UNION ALL "
                                   "SELECT 'pc' & AutoRecID, Area, 0, 0 FROM PerennialCrops UNION ALL "
                                   "SELECT 'group', Area, 0, 0 FROM PdkGroups"));
        const QStringList tables = {"mach", "chem", "fert", "sow", "harv", "sund", "pc", "group"};
        const auto table = [&](const QString& row) {
            for (int i = 0; i < tables.size(); ++i)
                if (row.startsWith(tables[i]))
                    return i;
            return int(tables.size());
        };
        // Sorts by table first and then by the text of the row. Numbers compare as text, so a
        // record 10 would come before a record 2.
        std::stable_sort(rows.begin(), rows.end(),
                         [&](const QString& a, const QString& b) { return std::pair(table(a), a) < std::pair(table(b), b); });
        return rows;
    }
};

} // namespace

TEST_F(AreaUpdate, YesRewritesTheRecordsOverTheOldAreaAndRebuildsTheTotals)
{
    TRebuildLog log;
    TTestScript script;
    script.ExpectMessage(QStringLiteral("You have modified the arable area for paddock")).Answer(mrYes);
    script.ExpectMessage(QStringLiteral("diary records updated.")).Answer(mrOk);
    // The -1 stands where a planting's number would go, so the change concerns the whole paddock.
    // The 1 after it has the question asked; the tests passing 0 get no question.
    EXPECT_EQ(ApplyAreaChange(10, -1, 1, 20, 25), TavMsgYes);
    EXPECT_EQ(Records().join('\n').toStdString(), (QStringList{
                             "mach1|25|10|325",     // (1 + 10 + 2 + 0) x 25
                             "mach2|25|13|162.5",   // 13 kept (250 / 20 = 12.50); 13 x 25 x 50%
                             "mach3|15|13|0",       // another area is left alone
                             "chem1|25|0|250",      // 10 x 2 x band 1 x configuration 0.5 x 25
                             "fert1|25|0|750",      // 300 x 0.1 t x 25
                             "fert2|20|0|NULL",     // units that do not convert: left alone
                             "sow1|25|25|1000",     // 0.5 x 80 x 25
                             "sow2|25|18|720",      // worked area differs: area only
                             "harvF|20|0|0",        // fodder keeps its area
                             "harvH|25|0|0",
                             "harvS|25|0|0",
                             "sund1|25|0|0",
                             "pc5|25|0|0",
                             "pc6|3|0|0",
                             "group|25|0|0",
                         }).join('\n').toStdString());
    // One crop gives one call for the crop and one for its season, both with the new area of 25.
    EXPECT_EQ(log.Calls, (QStringList{"crop 10 2025 W [3,5,9,10,12,14] 25", "season 10 2025 25"}));
}

// A sowing record is costed with its rate put per the program's area unit: a rate per 100 square
// metres is 100 times the rate per hectare; a rate per a unit that is no area leaves the record alone.
TEST_F(AreaUpdate, SowingRatesArePutPerTheProgramsAreaUnit)
{
    struct Case {
        const char* name;
        int plantUnitsPer;
        const char* sowing;
    };
    const Case cases[] = {
        {"per hectare", 11, "sow1|25|25|1000"},          // 0.5 x 80 x 25
        {"per 100 square metres", 40, "sow1|25|25|100000"},  // 0.5 x 8000 x 25
        {"per kilogram", 1, "sow1|20|20|800"},
    };
    TRebuildLog log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The unit is changed in the crop and the sowing records are put back to 20. Left at 25 by
        // the case before, they would no longer match the old area and would not be rewritten.
        Exec(QStringLiteral("UPDATE CropNames SET PlantUnitsPer = %1").arg(c.plantUnitsPer));
        Exec(QStringLiteral("UPDATE CropRecs SET Area = 20, WorkedArea = 20, TotCst = 800 WHERE AutoRecID = 1"));
        Exec(QStringLiteral("UPDATE CropRecs SET Area = 20 WHERE AutoRecID = 2"));
        int count = 0;
        QSet<int> touched;
        // Calls the rewriting step by itself, without question or totals. The empty year and crop
        // do not narrow the selection, so the 2025 W record is still found.
        RewriteRecordsWithAdjustedArea(TAreaSelection{10, QString(), QString()}, 20, 25, 1, count, touched);
        EXPECT_EQ(Rows(QStringLiteral("SELECT 'sow' & AutoRecID, Area, WorkedArea, TotCst FROM CropRecs WHERE AutoRecID = 1")),
                  QStringList{QString::fromLatin1(c.sowing)});
        Exec(QStringLiteral("UPDATE MachRecs SET Area = 20 WHERE AutoRecID < 3"));
    }
}

// A perennial planting's area change speaks of the perennial layout term.
TEST_F(AreaUpdate, APlantingsAreaChangeNamesTheLayoutTerm)
{
    const QString oldWord = ProgramOptions.PerennialCropWord;
    const auto restore = qScopeGuard([&] { ProgramOptions.PerennialCropWord = oldWord; });
    ProgramOptions.PerennialCropWord = QStringLiteral("Tree/Vine Crop Layout");
    TTestScript script;
    script.ExpectMessage(QStringLiteral("You have modified the area for this Tree/Vine Crop Layout")).Answer(mrNo);
    // The 5 names the planting whose area changed, which selects the other wording. After No the
    // planting still has its 20.
    EXPECT_EQ(ApplyAreaChange(10, 5, 1, 20, 25), TavMsgNo);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Area FROM PerennialCrops WHERE AutoRecID = 5")), QStringList{QStringLiteral("20")});
}

// In the budget view mode only the current budget's records follow; the totals of every budget of the
// paddock are rebuilt with that budget current, and the view mode is put back afterwards.
TEST_F(AreaUpdate, BudgetsFollowWithTheirOwnRecordsAndTotals)
{
    // Marks the existing records as actual before record 9 is added, so that 9 alone belongs to
    // budget 77.
    Exec(QStringLiteral("UPDATE MachRecs SET PABRID = 0"));
    Exec(QStringLiteral("INSERT INTO MachRecs (ClientID, AutoRecID, PdkID, Year, CropCode, Area, Labour, PABRID) VALUES (1, 9, 10, '2025', 'W', 20, 4, 77)"));
    // Budget 77 gets its own crop row, and the next statement ties the actual crop to the same
    // planting 5. The last part of the test needs both, as it changes that planting's area.
    Exec(QStringLiteral("INSERT INTO CropStats_Budget (ClientID, PdkID, Year, CropCode, Area, BudgetID, PerennialID) VALUES (1, 10, '2025', 'W', 20, 77, 5)"));
    Exec(QStringLiteral("UPDATE CropStats SET PerennialID = 5"));
    struct Case {
        const char* name;
        bool budget;
        const char* rewritten;
    };
    // The actual view does not leave budget records out: record 9 follows along with 1 and 2. The
    // budget view is the narrower one and takes record 9 only.
    const Case cases[] = {
        {"actual records", false, "1,2,9"},
        {"budget 77", true, "9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Exec(QStringLiteral("UPDATE MachRecs SET Area = 20 WHERE AutoRecID <> 3"));
        // -999 is the budget number that goes with the actual view, and the value expected back at
        // the end of the test.
        SetBudgetViewMode(c.budget, c.budget ? 77 : -999);
        int count = 0;
        QSet<int> touched;
        RewriteRecordsWithAdjustedArea(TAreaSelection{10, QStringLiteral("2025"), QStringLiteral("W")}, 20, 25, 2, count, touched);
        EXPECT_EQ(Rows(QStringLiteral("SELECT AutoRecID FROM MachRecs WHERE Area = 25 ORDER BY AutoRecID")).join(','),
                  QString::fromLatin1(c.rewritten));
    }
    SetBudgetViewMode(false, -999);

    QStringList calls;
    TRebuildLog log;
    // Notes which budget is current while the call runs, since the view mode is back to actual by
    // the time the update returns. The list is declared before the log, so the hook is removed
    // before the list goes.
    AreaTotalsRebuild().CropStatsCosts = [&calls](int, const QString& year, const QString&, const QSet<int>&, double area) {
        calls << QStringLiteral("crop %1 %2 budget %3").arg(year).arg(area).arg(InBudgetMode() ? PABRState.PABRID : 0);
    };
    AreaTotalsRebuild().FPYCosts = [](int, const QString&, const QSet<int>&, double) {};
    Exec(QStringLiteral("UPDATE MachRecs SET Area = 20 WHERE AutoRecID <> 3"));
    EXPECT_EQ(ApplyAreaChange(10, -1, 0, 20, 25), 1);
    // The actual crop comes first, then the budget's, each with the new area.
    EXPECT_EQ(calls, (QStringList{"crop 2025 25 budget 0", "crop 2025 25 budget 77"}));
    EXPECT_EQ(PABRState.PABRMode, amActual);
    EXPECT_EQ(PABRState.PABRID, -999);

    // A planting's area: its budget rows are rewritten with their budget current.
    calls.clear();
    // Starts from 25, the area the update above left on the records, because an old area of 20
    // would match none of them.
    EXPECT_EQ(ApplyAreaChange(10, 5, 0, 25, 30), 1);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Area FROM CropStats_Budget UNION ALL SELECT Area FROM CropStats")), (QStringList{"30", "30"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Area FROM MachRecs WHERE AutoRecID = 9")), QStringList{QStringLiteral("30")});
    EXPECT_TRUE(calls.contains(QStringLiteral("crop 2025 30 budget 77"))) << calls.join(';').toStdString();
    EXPECT_EQ(PABRState.PABRMode, amActual);
}

TEST_F(AreaUpdate, AnswersAndEqualOrEmptyAreas)
{
    TRebuildLog log;
    const QStringList before = Records();
    // A difference of 0.0000005 counts as no change, so the answer is 1 although the question was
    // allowed.
    EXPECT_EQ(ApplyAreaChange(10, -1, 1, 10, 10.0000005), 1) << "the same area asks nothing";
    TTestScript script;
    script.ExpectMessage(QStringLiteral("arable area")).Answer(mrNo);
    EXPECT_EQ(ApplyAreaChange(10, -1, 1, 20, 25), TavMsgNo);
    script.ExpectMessage(QStringLiteral("arable area")).Answer(mrCancel);
    EXPECT_EQ(ApplyAreaChange(10, -1, 1, 20, 25), TavMsgCancel);
    EXPECT_EQ(Records(), before);

    // From 0: no diary record is rewritten, plantings and groups over 0 take the new area.
    Exec(QStringLiteral("UPDATE PerennialCrops SET Area = 0 WHERE AutoRecID = 6"));
    // This sundry record has the old area of 0 and would match by area alone. It must stay at 0,
    // because an old area of 0 selects no diary records.
    Exec(QStringLiteral("INSERT INTO SundRecs (ClientID, AutoRecID, PdkID, Area) VALUES (1, 2, 10, 0)"));
    script.ExpectMessage(QStringLiteral("2 diary records updated.")).Answer(mrOk);
    EXPECT_EQ(ApplyAreaChange(10, -1, 0, 0, 5), 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Area FROM PerennialCrops WHERE AutoRecID = 6")).toDouble(), 5);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Area FROM SundRecs WHERE AutoRecID = 2")).toDouble(), 0);
    // Covers the whole test: neither the refusals nor the change from 0 had any totals rebuilt.
    EXPECT_TRUE(log.Calls.isEmpty());
}

TEST_F(AreaUpdate, ADatabaseErrorChangesNoRecordAndGivesCancel)
{
    TRebuildLog log;
    const QStringList before = Records();
    // The fertiliser records refuse every change: the records of the kinds before them were already
    // rewritten when the error comes.
    const auto refuse = TestSupport::FailWrites(QStringLiteral("TavLocal"), QStringLiteral("FertRecs"), TestSupport::TWriteKind::Update);
    TTestScript script;
    script.ExpectMessage(QStringLiteral("disk full")).Answer(mrIgnore);
    TDatabase* db = TavDatabase;
    // Plays a caller that is inside its own transaction with an unsaved change. The update commits
    // that change, does its work in a transaction of its own, rolls this back on the error and
    // opens a new one for the caller.
    db->StartTransaction();
    Exec(QStringLiteral("UPDATE PdkStats SET AArea = 25 WHERE PdkID = 10"));
    EXPECT_EQ(ApplyAreaChange(10, -1, 0, 20, 25), TavMsgCancel);
    EXPECT_TRUE(db->InTransaction()) << "the caller's transaction is started again";
    // Undoes only the newly opened transaction. The paddock's 25 survives it, which proves that it
    // had been committed before the records were touched.
    db->Rollback();
    EXPECT_EQ(Records(), before);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT AArea FROM PdkStats")).toDouble(), 25) << "the caller's own work was committed first";
    EXPECT_TRUE(log.Calls.isEmpty());
}

// Once the records are committed a failure of the totals cannot undo them: the answer says the
// records were updated (the calling dialog saves the paddock's new area beside them), the failure is
// reported, and the next start offers to recalculate every total.
TEST_F(AreaUpdate, AFailureOfTheTotalsAfterTheRecordsIsReportedAndTheAnswerIsYes)
{
    TRebuildLog log;
    // Set after the log has installed its own hooks, so that this one is in force. It throws at a
    // point where the records are already committed.
    AreaTotalsRebuild().FPYCosts = [](int, const QString&, const QSet<int>&, double) { throw EDatabaseError(QStringLiteral("disk I/O error")); };
    // Cleared first, so that finding it true afterwards can only come from this failure.
    SetConfigBoolean(clAllClients, QStringLiteral("RefreshAllData"), false);
    TTestScript script;
    // The messages come in this order: the question, the count of updated records, then the
    // failure of the totals.
    script.ExpectMessage(QStringLiteral("You have modified the arable area for paddock")).Answer(mrYes);
    script.ExpectMessage(QStringLiteral("diary records updated.")).Answer(mrOk);
    script.ExpectMessage(QStringLiteral("but their crop and paddock totals could not be recalculated:\n\ndisk I/O error")).Answer(mrOk);
    EXPECT_EQ(ApplyAreaChange(10, -1, 1, 20, 25), TavMsgYes);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Area FROM MachRecs ORDER BY AutoRecID")), (QStringList{"25", "25", "15"}));
    EXPECT_TRUE(GetConfigBoolean(clAllClients, QStringLiteral("RefreshAllData"), false));
    // The window must be gone also when the rebuild ended in an exception.
    EXPECT_EQ(CalcTotalsProgressForm(), nullptr);
}

// The shared progress window shows above 50 records of one kind (for the records) and above 5 crops of
// the paddock (for the totals), and is closed at the end.
TEST_F(AreaUpdate, TheProgressWindowShowsForManyRecordsOrCrops)
{
    struct Case {
        const char* name;
        int sundries;  // sundry records over the old area
        int crops;     // crop statistics rows of the paddock
        const char* heading; // what the window shows while the totals are rebuilt ("": no window)
        int max;
    };
    // With 49 sundries the records of all kinds together pass 50, yet no window is due, as the
    // limit is per kind. With 51 the window opened for the records stays up during the totals and
    // keeps its heading and maximum, since one crop is too few to start a count of its own.
    const Case cases[] = {
        {"few records, one crop", 49, 1, "", 0},
        {"51 sundry records", 51, 1, "Update Records with adjusted Area", 51},
        {"six crops", 10, 6, "Recalculating Paddock and Crop Financials...", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes the data back to its starting state, as the previous case left areas of 25 and
        // extra sundries or crops.
        Exec(QStringLiteral("UPDATE PdkStats SET AArea = 20"));
        Exec(QStringLiteral("UPDATE SundRecs SET Area = 20"));
        Exec(QStringLiteral("DELETE FROM SundRecs WHERE AutoRecID > 1"));
        Exec(QStringLiteral("DELETE FROM CropStats WHERE Year <> '2025'"));
        // Starts at 2 because sundry record 1 exists already, so the case's figure is the full
        // number of rows.
        for (int i = 2; i <= c.sundries; ++i)
            Exec(QStringLiteral("INSERT INTO SundRecs (ClientID, AutoRecID, PdkID, Year, CropCode, Area) VALUES (1, %1, 10, '2025', 'W', 20)").arg(i));
        // The 2025 crop exists already; six crops add the years 2024 down to 2020.
        for (int i = 1; i < c.crops; ++i)
            Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, Year, CropCode, Area) VALUES (1, 10, '%1', 'W', 20)").arg(2025 - i));
        QStringList shown;
        TRebuildLog log;
        // Looks at the window from inside the rebuild, because it is closed again once the update
        // returns. Without a window an empty text is noted.
        AreaTotalsRebuild().CropStatsCosts = [&shown](int, const QString&, const QString&, const QSet<int>&, double) {
            const TCalcTotalsForm* form = CalcTotalsProgressForm();
            shown << (form ? QStringLiteral("%1 %2").arg(form->paHeading->Caption()).arg(form->ProgressBar->Max()) : QString());
        };
        Exec(QStringLiteral("UPDATE MachRecs SET Area = 20 WHERE AutoRecID < 3"));
        EXPECT_EQ(ApplyAreaChange(10, -1, 0, 20, 25), 1);
        // Ends the test here if no rebuild ran, as the first entry is read next.
        ASSERT_FALSE(shown.isEmpty());
        const QString expected = *c.heading ? QStringLiteral("%1 %2").arg(QLatin1String(c.heading)).arg(c.max) : QString();
        EXPECT_EQ(shown.first(), expected);
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SundRecs WHERE Area = 25")).toInt(), c.sundries);
        EXPECT_EQ(CalcTotalsProgressForm(), nullptr);
        if (Dialogs.Shown.size() > 0)
            Dialogs.Shown.clear();
    }
}

// The update of one area, as the editor of a saved sowing record calls it: the records follow in one
// transaction and the totals are rebuilt; a failure of the records changes none of them.
TEST_F(AreaUpdate, TheUpdateOfOneAreaRewritesItsRecordsAndRebuildsItsTotals)
{
    TRebuildLog log;
    // Starts at 3 to show that the function adds to the caller's count: 7 are returned and the
    // count becomes 10.
    int count = 3;
    // Two machinery records, the spray, one fertiliser, hay, straw and the sundry.
    EXPECT_EQ(UpdateRecordsWithAdjustedArea(TAreaSelection{10, QStringLiteral("2025"), QStringLiteral("W")}, 20, 25, 2, QString(), count), 7);
    EXPECT_EQ(count, 10);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Area, WorkedArea FROM CropRecs ORDER BY AutoRecID")), (QStringList{"20|20", "20|18"}))
        << "mode 2 leaves the sowing records";
    EXPECT_EQ(Rows(QStringLiteral("SELECT Area FROM MachRecs ORDER BY AutoRecID")), (QStringList{"25", "25", "15"}));
    // Kind 9, present after the paddock-wide update, is missing here, where the sowing records
    // were left alone.
    EXPECT_EQ(log.Calls, (QStringList{"crop 10 2025 W [3,5,10,12,14] 25", "season 10 2025 25"}));

    // The records now stand at 25, so the second update goes from 25 to 30, and the sundry records
    // refuse it.
    const auto refuse = TestSupport::FailWrites(QStringLiteral("TavLocal"), QStringLiteral("SundRecs"), TestSupport::TWriteKind::Update);
    log.Calls.clear();
    const QStringList before = Records();
    // Here the error reaches the caller as an exception, whereas ApplyAreaChange reports it and
    // answers Cancel.
    EXPECT_THROW(UpdateRecordsWithAdjustedArea(TAreaSelection{10, QStringLiteral("2025"), QStringLiteral("W")}, 25, 30, 2, QString(), count),
                 EDatabaseError);
    // The other kinds are back at their former areas too, since they share the one transaction
    // with the refused sundry record.
    EXPECT_EQ(Records(), before);
    EXPECT_TRUE(log.Calls.isEmpty());
    EXPECT_EQ(CalcTotalsProgressForm(), nullptr);
}
