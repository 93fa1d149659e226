// The irrigation reports: the unit their water volumes are shown in (the largest of the default unit
// and the chosen sources' report units, unit 8 with the Halden features), the SQL taking that unit's
// scale, the unit of a row, and the five stored report definitions shipped and found.

#include "Rainfall/rep_IrriRecs.h"
#include "Reports/StandardReports.h"
#include "Shared/db/GlobalModules.h"
#include "tests/Rainfall/RainfallFixture.h"
#include "tests/Rainfall/ReportsDriving.h"
#include "tests/Support/PreviewTexts.h"

#include <gtest/gtest.h>

using namespace ReportsDriving;

namespace {

// The tests replace the program's units list with a small one of known IDs and scales, so that the
// unit chosen for a report can be checked by number.
class IrriReports : public RainfallFixture {
protected:
    void TearDown() override
    {
        // UseUnits replaces a list the whole program shares, so the real one is loaded again,
        // while the fixture is still up, for the tests that follow.
        RefreshUnitsList();
        RainfallFixture::TearDown();
    }
    // A small units list: litre, kilolitre and megalitre (metric volumes), the gallon (imperial
    // volume), the millimetre (metric distance).
    static void UseUnits(bool withVolumes = true)
    {
        TUnitsList units;
        // Scale is the size of the unit in litres for volumes (L) and in metres for distances (D),
        // so a larger scale is a larger unit. A unit is either metric or imperial here, never
        // both.
        const auto add = [&](int id, const char* name, const char* type, double scale, bool metric) {
            TUnitRecord u;
            u.UnitID = id;
            u.ShortName = u.LongName = QString::fromLatin1(name);
            u.TypeLetter = QString::fromLatin1(type);
            u.Scale = scale;
            u.IsMetric = metric;
            u.IsImperial = !metric;
            units.push_back(u);
        };
        // Without the volumes only millimetres (5) and inches (22) are left, which forces the
        // default unit to come from the distances.
        if (withVolumes) {
            add(6, "Litres", "L", 1, true);
            add(7, "Kilolitres", "L", 1000, true);
            add(8, "Megalitres", "L", 1000000, true);
            add(24, "Gallons", "L", 4.546, false);
        }
        add(5, "Millimetres", "D", 0.001, true);
        add(22, "Inches", "D", 0.0254, false);
        SetUnitsList(units);
    }
    int AddPumpReportingIn(const QString& name, int reportUnit)
    {
        // The pump is added first and its report unit set by a separate update on the ID that
        // AddPump returned.
        const int id = AddPump(name);
        ExecuteSQL(QStringLiteral("UPDATE PumpList SET ReportUnitID = :U WHERE PumpID = :ID"), {{"U", reportUnit}, {"ID", id}});
        return id;
    }
};

} // namespace

TEST_F(IrriReports, TheReportUnitIsTheLargestOfTheDefaultAndTheChosenSources)
{
    UseUnits();
    const int bore = AddPumpReportingIn(QStringLiteral("Bore"), 7);
    const int tank = AddPumpReportingIn(QStringLiteral("Tank"), 6);
    const int river = AddPumpReportingIn(QStringLiteral("River"), 8);
    const int boreValve = AddValve(QStringLiteral("V1"), bore);
    // Pump 0 means the valve has no water source, and so no report unit to contribute.
    const int loneValve = AddValve(QStringLiteral("V2"), 0);
    struct Case {
        const char* name;
        // The bool beside each ID says whether the line is chosen in the list.
        std::vector<TIrriListItem> items;
        bool byValves, halden;
        int unit;
    };
    // The default, litres (6), is the floor and a source can only raise it. Chosen lines decide
    // alone; with none chosen, all listed lines do. So Tank (6) chosen beside an unchosen Bore (7)
    // gives 6, while neither chosen gives 7. The chosen line with ID 0 does not count as a choice,
    // so River's 8 still decides there.
    const Case cases[] = {
        {"nothing listed: the smallest volume unit", {}, false, false, 6},
        {"none chosen: every listed source decides", {{tank, false}, {bore, false}}, false, false, 7},
        {"none chosen, the largest last", {{bore, false}, {tank, false}, {river, false}}, false, false, 8},
        {"the chosen smaller source alone", {{tank, true}, {bore, false}}, false, false, 6},
        {"a smaller source after a larger one does not lower it", {{bore, true}, {tank, true}}, false, false, 7},
        {"a line without an ID takes no part", {{0, true}, {tank, false}, {river, false}}, false, false, 8},
        {"a source without a row", {{9999, true}}, false, false, 6},
        {"the valve's water source", {{boreValve, true}, {loneValve, false}}, true, false, 7},
        {"a valve without a water source", {{loneValve, true}}, true, false, 6},
        {"Halden: unit 8 whatever is chosen", {{tank, true}}, false, true, 8},
        {"Halden with nothing listed", {}, false, true, 8},
    };
    for (const Case& c : cases) {
        // Set for every case, so a Halden case cannot carry over into the next.
        ProgramFlags.HaldenCompanyFlag = c.halden;
        const TIrriReportUnit unit = ChooseIrriReportUnit(c.items, c.byValves);
        EXPECT_EQ(unit.UnitID, c.unit) << c.name;
        // The scale has to belong to the unit returned, 1000 for kilolitres, since it becomes the
        // divisor in the report's SQL.
        EXPECT_DOUBLE_EQ(unit.Scale, GetUnitScale(c.unit)) << c.name;
    }
}

TEST_F(IrriReports, WithoutVolumeUnitsTheDefaultFollowsTheMeasurementSystem)
{
    // With no volume unit to be found, the default falls back to a distance: millimetres in a
    // metric country, inches in an imperial one.
    UseUnits(false);
    EXPECT_EQ(DefaultIrriReportUnit().UnitID, 5);
    // The country that measures in imperial units.
    SetCurrentCountry(new TCountry(3));
    EXPECT_EQ(DefaultIrriReportUnit().UnitID, 22);
    // The volumes come back while the imperial country is still set, so the gallon is found rather
    // than the litre.
    UseUnits();
    EXPECT_EQ(DefaultIrriReportUnit().UnitID, 24) << "the imperial volume unit";
    // The country is shared by the whole program and is set back here. The checks above are
    // EXPECTs, so this line is reached even when one of them fails.
    SetCurrentCountry(new TCountry(1));
}

TEST_F(IrriReports, TheSQLTakesTheReportUnitsScale)
{
    // [ReportUnitsScale] is replaced by a number, while [RecordUnitsScale] stays because it
    // differs from row to row. A record scale of 0 or less counts as 1. For example, 2,000 litres
    // (scale 1) reported in kilolitres come out as 2000 * 1 / 1000 = 2.
    const QString sql = QStringLiteral("SELECT IrriRecs.ClientID, IrriRecs.TotOp AS [Water Volume],\n"
                                       "IrriRecs.TotOp * IIF([RecordUnitsScale] <= 0, 1, [RecordUnitsScale]) / [ReportUnitsScale] AS WaterVolumeInReportUnits\n"
                                       "FROM IrriRecs");
    EXPECT_EQ(WriteReportUnitScale(sql, 1000),
              QStringLiteral("SELECT IrriRecs.ClientID, IrriRecs.TotOp AS [Water Volume], IrriRecs.TotOp * IIF([RecordUnitsScale] <= 0, 1, "
                             "[RecordUnitsScale]) / 1000 AS WaterVolumeInReportUnits FROM IrriRecs"));
    // Doubled spaces around the slash and a tab after the placeholder stand for SQL laid out by
    // hand; runs of white space must shrink to one space and the placeholder still be found.
    const QString crops = QStringLiteral("SELECT IrriRecs.TotOp * IIF([RecordUnitsScale] <= 0, 1, [RecordUnitsScale])  /  [ReportUnitsScale]\tAS QtyInReportUnits FROM IrriRecs");
    // A decimal comma in 4.546 would split the number into two expressions in SQL, so the point is
    // needed whatever the user's locale.
    EXPECT_EQ(WriteReportUnitScale(crops, 4.546),
              QStringLiteral("SELECT IrriRecs.TotOp * IIF([RecordUnitsScale] <= 0, 1, [RecordUnitsScale]) / 4.546 AS QtyInReportUnits FROM IrriRecs"))
        << "spacing normalised first, the scale with a point";
}

TEST_F(IrriReports, TheUnitOfAReportRow)
{
    UseUnits();
    struct Case {
        int record, source, report;
        bool metric;
        int unit;
    };
    // The report unit wins, then the record's unit, then the source's: 6, 7, 8 gives 8; 8, 7, 0
    // gives 8; 0, 7, 0 gives 7. With none of them known the smallest volume is used, 6 or the
    // gallon 24. Millimetres (5) cannot express a volume, so as the record's or the report's unit
    // they give kilolitres (7) in metric and gallons (24) in imperial.
    for (const Case& c : {Case{-999, -999, -999, true, 6}, Case{-999, -999, -999, false, 24}, Case{0, 7, 0, true, 7}, Case{8, 7, 0, true, 8},
                          Case{6, 7, 8, true, 8}, Case{5, 6, 0, true, 7}, Case{5, 6, 0, false, 24}, Case{6, 6, 5, true, 7}})
        EXPECT_EQ(IrriRowReportUnit(c.record, c.source, c.report, c.metric), c.unit)
            << c.record << ' ' << c.source << ' ' << c.report << ' ' << c.metric;
}

TEST_F(IrriReports, TheFiveDefinitionsAreShippedAndFound)
{
    // The whole list is compared, so a shipped report added later under a name that fits the
    // pattern has to be added here too.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Report FROM StandardReports WHERE Report LIKE 'qrep_%Irri%' ORDER BY Report"), TavQueriesDBName),
              (QStringList{QStringLiteral("qrep_CIrriByIrri"), QStringLiteral("qrep_IrriByIrri"), QStringLiteral("qrep_IrriByPdks"),
                           QStringLiteral("qrep_IrriByValves"), QStringLiteral("qrep_IrrionCrops")}));
    // One table carries the columns of all five definitions, so a single SELECT can feed any of
    // them.
    ExecuteSQL(QStringLiteral("CREATE TABLE IrriRows (Farm VARCHAR(50), Pdk VARCHAR(50), Year VARCHAR(10), TheDate FLOAT, CropName VARCHAR(50), "
                              "Variety VARCHAR(50), Crop VARCHAR(50), Pump VARCHAR(50), Valve VARCHAR(50), AreaTreated FLOAT, Area FLOAT, Hours FLOAT, "
                              "QtyInReportUnits FLOAT, WaterVolumeInReportUnits FLOAT, TotCst FLOAT, Cost FLOAT)"));
    // The paired columns hold equal values (123.5 for both volumes, 80 for both costs, 4 for both
    // areas), so the page reads the same whichever of a pair a definition prints.
    ExecuteSQL(QStringLiteral("INSERT INTO IrriRows VALUES ('Hillview', 'North', '2024', 45300, 'Wheat', 'Std', 'Std', 'Bore', 'V1', 4, 4, 6, "
                              "123.5, 123.5, 80, 80)"));
    // perHa is the column head a definition is stored with, and line is the heading of its first
    // group on the page.
    struct Case {
        const char* key;
        const char* perHa;
        const char* line;
    };
    const Case cases[] = {
        {"qrep_IrrionCrops", "Cost/Ha", "Crop : Wheat"},
        {"qrep_CIrriByIrri", "Cost/Ha", "Water Source : Bore"},
        {"qrep_IrriByPdks", "Cost/Ha", "Farm : Hillview"},
        {"qrep_IrriByIrri", "Cost/Ha", "Water Source : Bore"},
        {"qrep_IrriByValves", "Units/Ha", "Valve : V1"},
    };
    TPreviewTexts previews;
    for (const Case& c : cases) {
        // The previews add up from run to run, so they are cleared for the check that this run
        // gave exactly one.
        previews.Texts.clear();
        RunStandardReport(QString::fromLatin1(c.key), QString(), QStringLiteral("SELECT * FROM IrriRows"), QStringLiteral("9999"), true, 0);
        // An ASSERT, because the next line reads the first preview. The dialogs shown are printed
        // with a failure, as a report that stops with a message leaves no page.
        ASSERT_EQ(previews.Texts.size(), 1) << c.key << ' ' << Dialogs.Shown.join('\n').toStdString();
        const QString page = previews.Texts[0];
        EXPECT_TRUE(page.contains(QStringLiteral("Total Units"))) << c.key << '\n' << page.toStdString();
        // The heads the before-print handler finds are stored as they stand; the page shows them
        // with the user's terminology.
        EXPECT_TRUE(Rows(QStringLiteral("SELECT ColHead FROM StandardReports WHERE Report = '%1'").arg(QString::fromLatin1(c.key)), TavQueriesDBName)
                        .join(QString())
                        .contains(QStringLiteral("\nL,%1,").arg(QString::fromLatin1(c.perHa))))
            << c.key;
        // Case is ignored because the page may write the head as "Units/ha" where the definition
        // stores "Units/Ha".
        EXPECT_TRUE(page.contains(QString::fromLatin1(c.perHa), Qt::CaseInsensitive)) << c.key << '\n' << page.toStdString();
        EXPECT_TRUE(Lines(page).contains(QString::fromLatin1(c.line))) << c.key << '\n' << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("123.50"))) << c.key << '\n' << page.toStdString();
    }
    previews.Texts.clear();
    // Removed only after the loop, which needs all five definitions.
    ExecuteQueriesDBSQL(QStringLiteral("DELETE FROM StandardReports WHERE Report = 'qrep_IrriByPdks'"));
    TTestScript script;
    script.ExpectMessage(QStringLiteral("Report: qrep_IrriByPdks could not be located in Standard Reports table.")).Answer(mrOk);
    RunStandardReport(QStringLiteral("qrep_IrriByPdks"), QString(), QStringLiteral("SELECT * FROM IrriRows"), QStringLiteral("9999"), true, 0);
    script.Verify();
    // A missing definition ends in the message, with no empty page previewed.
    EXPECT_TRUE(previews.Texts.isEmpty());
}

TEST_F(IrriReports, TheHeadsNameTheReportUnitAndHaldenShowsVolumesPerArea)
{
    UseUnits();
    // The three unit columns at the end are what lets a report work out the unit of a row for
    // itself.
    ExecuteSQL(QStringLiteral("CREATE TABLE IrriRows (Farm VARCHAR(50), Pdk VARCHAR(50), Year VARCHAR(10), TheDate FLOAT, CropName VARCHAR(50), "
                              "Variety VARCHAR(50), Crop VARCHAR(50), Pump VARCHAR(50), Valve VARCHAR(50), AreaTreated FLOAT, Area FLOAT, Hours FLOAT, "
                              "QtyInReportUnits FLOAT, WaterVolumeInReportUnits FLOAT, TotCst FLOAT, Cost FLOAT, RecordUnitID INTEGER, "
                              "WaterSourceUnitID INTEGER, WaterSourceReportUnitID INTEGER)"));
    // The row's own report unit is megalitres (8), while the runs below hand over kilolitres (7),
    // so the head on the page tells which of the two was used.
    ExecuteSQL(QStringLiteral("INSERT INTO IrriRows VALUES ('Hillview', 'North', '2024', 45300, 'Wheat', 'Std', 'Std', 'Bore', 'V1', 4, 4, 6, "
                              "123.5, 123.5, 80, 80, 0, 6, 8)"));
    struct Case {
        const char* name;
        const char* key;
        bool halden, valves;
        QStringList shown, absent;
    };
    // The row has 4 ha, so the cost per area is 80 / 4 = 20.00 and the volume per area 123.5 / 4 =
    // 30.8750. Seeing one and not the other tells which the last column holds: the cost normally,
    // the volume with Halden. The valves report prints volume per area in either case, and names
    // the unit only when valves are in use.
    const Case cases[] = {
        {"by paddocks: the selector's unit", "qrep_IrriByPdks", false, false, {"Total Units Kilolitres", "20.00"}, {"30.8750"}},
        {"by water source: the row's report unit", "qrep_IrriByIrri", false, false, {"Total Units Megalitres"}, {"Kilolitres"}},
        {"by crops with Halden: volume per area", "qrep_IrrionCrops", true, false, {"Total Units Kilolitres", "Kilolitres / ha", "30.8750"},
         {"20.00"}},
        {"by paddocks with Halden: the per-area totals", "qrep_IrriByPdks", true, false, {"Totals : 123.50 80.00 30.8750", "Report Totals : 123.50 80.00 30.8750"}, {}},
        {"by valves in use", "qrep_IrriByValves", false, true, {"Total Units Kilolitres", "Kilolitres / ha"}, {}},
        {"by valves not in use keeps its heads", "qrep_IrriByValves", false, false, {"Total Units", "Units/ha"}, {"Kilolitres"}},
    };
    TPreviewTexts previews;
    for (const Case& c : cases) {
        // Both switches are set before the run because the heads depend on them, and for every
        // case so that none is inherited from the one before.
        ProgramFlags.HaldenCompanyFlag = c.halden;
        ProgramOptions.UseValves = c.valves;
        previews.Texts.clear();
        // The last argument is the ID of the unit the selector would have chosen, here kilolitres.
        RunIrrigationStandardReport(QString::fromLatin1(c.key), QString(), QStringLiteral("SELECT * FROM IrriRows"), QStringLiteral("9999"), true, 7);
        ASSERT_EQ(previews.Texts.size(), 1) << c.name;
        for (const QString& s : c.shown)
            EXPECT_TRUE(previews.Texts[0].contains(s)) << c.name << ": " << s.toStdString() << '\n' << previews.Texts[0].toStdString();
        for (const QString& s : c.absent)
            EXPECT_FALSE(previews.Texts[0].contains(s)) << c.name << ": " << s.toStdString() << '\n' << previews.Texts[0].toStdString();
    }
}
