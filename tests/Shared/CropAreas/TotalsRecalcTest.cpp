// The full recalculation against paddock-seasons recalculated one at a time: on a generated dataset
// of several paddocks and seasons, with fractional costs, whole-paddock and unshared records, season
// shares, plan records, harvests, straw, other costs and a perennial crop, every crop row and every
// paddock-season row comes out the same to the last bit; so does every budget's crop and
// paddock-season row against each paddock recalculated one at a time in budget mode.

#include "Shared/CropAreas/BudgetMode.h"
#include "Shared/CropAreas/CalcTotalsForm.h"
#include "Shared/db/dbRecs.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Fields.h"
#include "tests/Shared/CropAreas/TotalsFixture.h"
#include "tests/Support/FaultInjection.h"

#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

constexpr int FirstPaddock = 20, PaddockCount = 5, FirstSeason = 2010, SeasonCount = 4;
// Two budgets, each of its own season.
const struct {
    int ID;
    const char* Season;
} Budgets[] = {{7, "2011"}, {8, "2012"}};

class TotalsRecalc : public TotalsFixture {
protected:
    void SetUp() override
    {
        TotalsFixture::SetUp();
        if (HasFatalFailure())
            return;
        Exec(QStringLiteral("UPDATE Formulae SET Year1 = '%1', Year2 = '%2'").arg(FirstSeason).arg(FirstSeason + SeasonCount - 1));
        Generate();
        GenerateBudgets();
        Spoil();
    }

    // Costs with fractions that do not add up exactly, so that a changed order of summing shows.
    QString Money() { return QString::number(double(Random.bounded(1, 100000)) / 7.0, 'g', 17); }

    void Generate()
    {
        for (int p = 0; p < PaddockCount; ++p)
            AddPaddock(FirstPaddock + p, QStringLiteral("Paddock %1").arg(p), 80 + 10 * p);
        const QStringList codes{"A", "B", "#", "#", "@"};
        const QStringList plain{"FertRecs", "ChemRecs", "IrriRecs", "SundRecs"};
        for (int p = 0; p < PaddockCount; ++p)
            for (int s = 0; s < SeasonCount; ++s) {
                const int pdk = FirstPaddock + p;
                const QString season = QString::number(FirstSeason + s);
                // The last paddock's last season has no records at all.
                if (p == PaddockCount - 1 && s == SeasonCount - 1)
                    continue;
                // Two crops, one of them sown twice as main crop, and a secondary sowing.
                AddRecord(QStringLiteral("CropRecs"), pdk, season, QStringLiteral("A"), 30 + s, QStringLiteral("MainCrop, CropID, VarietyID, TotCst"),
                          QStringLiteral("True, 1, 1, ") + Money());
                if ((p + s) % 2 == 0) {
                    AddRecord(QStringLiteral("CropRecs"), pdk, season, QStringLiteral("B"), 17.5, QStringLiteral("MainCrop, CropID, VarietyID, TotCst"),
                              QStringLiteral("True, 1, 1, ") + Money());
                    AddRecord(QStringLiteral("CropRecs"), pdk, season, QStringLiteral("B"), 21.25,
                              QStringLiteral("MainCrop, CropID, VarietyID, TotCst"), QStringLiteral("True, 1, 1, ") + Money());
                }
                AddRecord(QStringLiteral("CropRecs"), pdk, season, QStringLiteral("A"), 30, QStringLiteral("MainCrop, CropID, VarietyID, TotCst"),
                          QStringLiteral("False, 1, 1, ") + Money());
                for (int i = 0; i < 14; ++i) {
                    const QString code = codes.at(Random.bounded(int(codes.size())));
                    const double area = Random.bounded(1, 120) / 2.0;
                    const int link = i % 9 == 8 ? -1 : 0;
                    AddRecord(plain.at(i % 4), pdk, season, code, area, QStringLiteral("TotCst"), Money(), link);
                    const QString percent = i % 5 == 0 ? QStringLiteral("NULL") : i % 5 == 1 ? QStringLiteral("0") : QString::number(25 * (i % 5));
                    AddRecord(QStringLiteral("MachRecs"), pdk, season, code, area, QStringLiteral("OHeads, Fuel, Labour, Contract, YrPercent"),
                              QStringLiteral("%1, %2, %3, %4, %5").arg(Money(), Money(), Money(), Money(), percent), link);
                    if (i % 2 == 0)
                        AddRecord(QStringLiteral("ManuRecs"), pdk, season, code, area, QStringLiteral("Labour, Contract, YrPercent"),
                                  QStringLiteral("%1, %2, %3").arg(Money(), Money(), percent), link);
                }
                AddRecord(QStringLiteral("HarvRecs"), pdk, season, QStringLiteral("A"), 30, QStringLiteral("TotUnits, UnitPrice"),
                          QStringLiteral("%1, %2").arg(Money(), Money()));
                AddRecord(QStringLiteral("HarvRecs"), pdk, season, QStringLiteral("A"), 30, QStringLiteral("TotUnits, UnitPrice"),
                          QStringLiteral("%1, %2").arg(Money(), Money()));
                AddRecord(QStringLiteral("HarvRecsOther"), pdk, season, QStringLiteral("A"), 30, QStringLiteral("HarvType, TotUnits, UnitPrice"),
                          QStringLiteral("'S', %1, %2").arg(Money(), Money()));
                AddRecord(QStringLiteral("HarvRecsOther"), pdk, season, QStringLiteral("B"), 20, QStringLiteral("HarvType, TotUnits, UnitPrice"),
                          QStringLiteral("'G', %1, %2").arg(Money(), Money()));
            }
        Exec(QStringLiteral("INSERT INTO OtherCostItems (ClientID, OtherCostID, OtherCostName, OtherCostType) VALUES (1, 1, 'Rates', False)"));
        Exec(QStringLiteral("INSERT INTO OtherCostItems (ClientID, OtherCostID, OtherCostName, OtherCostType) VALUES (1, 2, 'Agistment', True)"));
        InsertRows(QStringLiteral("INSERT INTO OtherCostRecs (ClientID, OtherCostID, TotalAmount, FarmID, PdkID, [Year], PABRID)"),
                   {"1, 1, 15.3, 1, 20, '2010', 0", "1, 2, 41.9, 1, 20, '2010', 0", "1, 1, 25.7, 1, 21, '2012', 0"});
        // Costs of a 2011 record carried into 2012.
        AddRecord(QStringLiteral("FertRecs"), FirstPaddock + 3, QStringLiteral("2011"), QStringLiteral("#"), 50, QStringLiteral("TotCst, YearPCID"),
                  QStringLiteral("400.5, 77"));
        Exec(QStringLiteral("INSERT INTO YearAlloc (ClientID, YearPCID, [Year], [Percent], TotCst, SrcTable) VALUES (1, 77, 2012, 40, 160.2, 'F')"));
        // A paddock-season with notes and nothing recorded, a crop row no sowing backs, a perennial.
        Exec(QStringLiteral("INSERT INTO FPYStats (ClientID, PdkID, [Year], Notes) VALUES (1, %1, '%2', 'Fallow')")
                 .arg(FirstPaddock + PaddockCount - 1)
                 .arg(FirstSeason + SeasonCount - 1));
        AddCropRow(FirstPaddock + 1, QString::number(FirstSeason + 1), QStringLiteral("C"), 12);
        // A crop row backed by an actual secondary sowing and a plan main sowing: kept, and computed
        // again for the plan's sake; one backed by an actual secondary sowing alone: kept as it is.
        AddCropRow(FirstPaddock + 2, QString::number(FirstSeason), QStringLiteral("E"), 9);
        AddRecord(QStringLiteral("CropRecs"), FirstPaddock + 2, QString::number(FirstSeason), QStringLiteral("E"), 9,
                  QStringLiteral("MainCrop, CropID, VarietyID, TotCst"), QStringLiteral("False, 1, 1, ") + Money());
        AddRecord(QStringLiteral("CropRecs"), FirstPaddock + 2, QString::number(FirstSeason), QStringLiteral("E"), 11,
                  QStringLiteral("MainCrop, CropID, VarietyID, TotCst"), QStringLiteral("True, 1, 1, ") + Money(), -1);
        AddCropRow(FirstPaddock + 3, QString::number(FirstSeason), QStringLiteral("F"), 4);
        AddRecord(QStringLiteral("CropRecs"), FirstPaddock + 3, QString::number(FirstSeason), QStringLiteral("F"), 4,
                  QStringLiteral("MainCrop, CropID, VarietyID, TotCst"), QStringLiteral("False, 1, 1, ") + Money());
        // A main sowing without an area keeps the crop row's area from the first sowing; another
        // harvest than straw; a crop row of a season outside the dataset's range, left alone.
        AddRecord(QStringLiteral("CropRecs"), FirstPaddock + 1, QString::number(FirstSeason + 2), QStringLiteral("G"), 0,
                  QStringLiteral("MainCrop, CropID, VarietyID, TotCst"), QStringLiteral("True, 2, 2, ") + Money());
        AddRecord(QStringLiteral("HarvRecsOther"), FirstPaddock + 1, QString::number(FirstSeason + 2), QStringLiteral("A"), 30,
                  QStringLiteral("HarvType, TotUnits, UnitPrice"), QStringLiteral("'h', %1, %2").arg(Money(), Money()));
        AddRecord(QStringLiteral("HarvRecsOther"), FirstPaddock + 1, QString::number(FirstSeason + 2), QStringLiteral("A"), 30,
                  QStringLiteral("HarvType, TotUnits, UnitPrice"), QStringLiteral("'F', %1, %2").arg(Money(), Money()));
        AddCropRow(FirstPaddock, QStringLiteral("2030"), QStringLiteral("Z"), 5);
        // A paddock whose only record is of the first season, with costs carried into the next and
        // other income there: the next season's row holds them alone.
        AddPaddock(FirstPaddock + PaddockCount, QStringLiteral("Paddock carried"), 60);
        AddRecord(QStringLiteral("FertRecs"), FirstPaddock + PaddockCount, QString::number(FirstSeason), QStringLiteral("#"), 60,
                  QStringLiteral("TotCst, YearPCID"), QStringLiteral("300.75, 78"));
        Exec(QStringLiteral("INSERT INTO YearAlloc (ClientID, YearPCID, [Year], [Percent], TotCst, SrcTable) VALUES (1, 78, %1, 25, 75.1875, 'F')")
                 .arg(FirstSeason + 1));
        InsertRows(QStringLiteral("INSERT INTO OtherCostRecs (ClientID, OtherCostID, TotalAmount, FarmID, PdkID, [Year], PABRID)"),
                   {QStringLiteral("1, 2, 12.5, 1, %1, '%2', 0").arg(FirstPaddock + PaddockCount).arg(FirstSeason + 1)});
        // And a row of that paddock with nothing recorded, no amounts and no notes, which goes.
        Exec(QStringLiteral("INSERT INTO FPYStats (ClientID, PdkID, [Year], Total, Income) VALUES (1, %1, '%2', 0, 0)")
                 .arg(FirstPaddock + PaddockCount)
                 .arg(FirstSeason + SeasonCount - 1));
        Exec(QStringLiteral("INSERT INTO PerennialCrops (ClientID, AutoRecID, PdkID, CropID, VarietyID, MapLinkID, Area, CropYear, RetiredYear) "
                            "VALUES (1, 500, %1, 3, 4, 0, 12.5, '%2', '%3')")
                 .arg(FirstPaddock + 2)
                 .arg(FirstSeason + 1)
                 .arg(FirstSeason + 2));
    }

    // The budgets' records, crop rows, paddock-season rows and other costs: records of every kind
    // with whole-paddock and unshared crop codes on three paddocks, a sowing of the perennial crop's
    // paddock, budget crop rows backed by a sowing of their paddock-season and one backed by none,
    // paddock-season rows with notes, with carried costs, and with nothing, other costs and income,
    // and rows of another budget's season, left as they are.
    void GenerateBudgets()
    {
        const QStringList codes{"A", "#", "#", "@"};
        const QStringList plain{"FertRecs", "ChemRecs", "IrriRecs", "SundRecs"};
        for (const auto& budget : Budgets) {
            const QString season = QString::fromLatin1(budget.Season);
            Exec(QStringLiteral("INSERT INTO PABR (ClientID, PABRID, PABRName, PABRType, Season) VALUES (1, %1, 'Budget %1', 3, %2)")
                     .arg(budget.ID)
                     .arg(season));
            for (const int pdk : {FirstPaddock, FirstPaddock + 2, FirstPaddock + 3}) {
                AddRecord(QStringLiteral("CropRecs"), pdk, season, QStringLiteral("A"), 25, QStringLiteral("MainCrop, CropID, VarietyID, TotCst"),
                          QStringLiteral("True, 1, 1, ") + Money(), budget.ID);
                AddRecord(QStringLiteral("CropRecs"), pdk, season, QStringLiteral("A"), 25, QStringLiteral("MainCrop, CropID, VarietyID, TotCst"),
                          QStringLiteral("False, 1, 1, ") + Money(), budget.ID);
                for (int i = 0; i < 8; ++i) {
                    const QString code = codes.at(Random.bounded(int(codes.size())));
                    const double area = Random.bounded(1, 120) / 2.0;
                    AddRecord(plain.at(i % 4), pdk, season, code, area, QStringLiteral("TotCst"), Money(), budget.ID);
                    const QString percent = i % 3 == 0 ? QStringLiteral("NULL") : QString::number(30 * (i % 3));
                    AddRecord(QStringLiteral("MachRecs"), pdk, season, code, area, QStringLiteral("OHeads, Fuel, Labour, Contract, YrPercent"),
                              QStringLiteral("%1, %2, %3, %4, %5").arg(Money(), Money(), Money(), Money(), percent), budget.ID);
                    if (i % 2 == 0)
                        AddRecord(QStringLiteral("ManuRecs"), pdk, season, code, area, QStringLiteral("Labour, Contract, YrPercent"),
                                  QStringLiteral("%1, %2, %3").arg(Money(), Money(), percent), budget.ID);
                }
                AddRecord(QStringLiteral("HarvRecs"), pdk, season, QStringLiteral("A"), 25, QStringLiteral("TotUnits, UnitPrice"),
                          QStringLiteral("%1, %2").arg(Money(), Money()), budget.ID);
                AddRecord(QStringLiteral("HarvRecsOther"), pdk, season, QStringLiteral("A"), 25, QStringLiteral("HarvType, TotUnits, UnitPrice"),
                          QStringLiteral("'S', %1, %2").arg(Money(), Money()), budget.ID);
            }
            // Crop rows: one its sowing backs, one an actual sowing of its paddock-season backs, one
            // nothing backs, and one of another season.
            AddCropRow(FirstPaddock, season, QStringLiteral("A"), 25, QStringLiteral("CropStats_Budget"), budget.ID);
            AddCropRow(FirstPaddock + 1, season, QStringLiteral("B"), 17.5, QStringLiteral("CropStats_Budget"), budget.ID);
            AddCropRow(FirstPaddock + 1, season, QStringLiteral("Q"), 4, QStringLiteral("CropStats_Budget"), budget.ID);
            AddCropRow(FirstPaddock + 4, QStringLiteral("2013"), QStringLiteral("A"), 8, QStringLiteral("CropStats_Budget"), budget.ID);
            Exec(QStringLiteral("UPDATE CropStats_Budget SET InsCost = 12.25 WHERE BudgetID = %1 AND PdkID = %2").arg(budget.ID).arg(FirstPaddock));
            // Paddock-season rows: with notes, with carried costs, with nothing (on the paddock of the
            // unbacked crop row), of another season.
            const QString head = QStringLiteral("INSERT INTO FPYStats_Budget (ClientID, BudgetID, PdkID, [Year], Notes, CarriedCosts, Total)");
            InsertRows(head, {QStringLiteral("1, %1, %2, '%3', 'Plan', NULL, 3").arg(budget.ID).arg(FirstPaddock + 4).arg(season),
                              QStringLiteral("1, %1, %2, '%3', NULL, 60.5, 60.5").arg(budget.ID).arg(FirstPaddock + 5).arg(season),
                              QStringLiteral("1, %1, %2, '%3', NULL, 0, 0").arg(budget.ID).arg(FirstPaddock + 1).arg(season),
                              QStringLiteral("1, %1, %2, '2013', NULL, 0, 0").arg(budget.ID).arg(FirstPaddock + 1)});
            InsertRows(QStringLiteral("INSERT INTO OtherCostRecs (ClientID, OtherCostID, TotalAmount, FarmID, PdkID, [Year], PABRID)"),
                       {QStringLiteral("1, 1, 31.5, 1, %1, '%2', %3").arg(FirstPaddock).arg(season).arg(budget.ID),
                        QStringLiteral("1, 2, 18.25, 1, %1, '%2', %3").arg(FirstPaddock).arg(season).arg(budget.ID)});
            // A row of the perennial crop after it was retired.
            Exec(QStringLiteral("INSERT INTO CropStats_Budget (ClientID, PdkID, [Year], CropCode, CropID, VarietyID, Area, PerennialID, BudgetID) "
                                "VALUES (1, %1, '2013', 'Z', 3, 4, 12.5, 500, %2)")
                     .arg(FirstPaddock + 2)
                     .arg(budget.ID));
        }
    }

    // Every row of a totals table, its numbers to the last bit.
    QStringList Dump(const QString& table, const QString& order, const QString& columns = QStringLiteral("*"))
    {
        TkxQuery q;
        q.SetDatabaseName(QStringLiteral("TavLocal"));
        q.SetSQLText(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + table + QStringLiteral(" ORDER BY ") + order);
        q.Open();
        QStringList rows;
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList values;
            for (int i = 0; i < q.FieldCount(); ++i) {
                TField* f = q.Fields().Fields(i);
                values << f->FieldName() + QLatin1Char('=')
                              + (f->IsNull()                 ? QStringLiteral("NULL")
                                 : IsFloatType(f->DataType()) ? QString::number(f->AsFloat(), 'g', 17)
                                                              : f->AsString());
            }
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    }
    // Two dumps alike: to the last bit on the embedded engine; on the server, whose plans may add a
    // group's rows in another order, each number to within the last bits of a double.
    void ExpectSameDump(const QStringList& got, const QStringList& want, const char* what)
    {
        ASSERT_EQ(got.size(), want.size()) << what;
        for (int i = 0; i < got.size(); ++i) {
            if (!OnServer() || got.at(i) == want.at(i)) {
                EXPECT_EQ(got.at(i).toStdString(), want.at(i).toStdString()) << what;
                continue;
            }
            const QStringList g = got.at(i).split(QLatin1Char('|')), w = want.at(i).split(QLatin1Char('|'));
            ASSERT_EQ(g.size(), w.size()) << what;
            for (int j = 0; j < g.size(); ++j) {
                bool gNumber = false, wNumber = false;
                const double a = g.at(j).section(QLatin1Char('='), 1).toDouble(&gNumber);
                const double b = w.at(j).section(QLatin1Char('='), 1).toDouble(&wNumber);
                if (gNumber && wNumber && g.at(j).section(QLatin1Char('='), 0, 0) == w.at(j).section(QLatin1Char('='), 0, 0))
                    EXPECT_NEAR(a, b, 1e-12 * std::max(1.0, std::fabs(b))) << what << ": " << g.at(j).toStdString();
                else
                    EXPECT_EQ(g.at(j).toStdString(), w.at(j).toStdString()) << what;
            }
        }
    }
    QStringList DumpBudgets()
    {
        return Dump(QStringLiteral("CropStats_Budget"), QStringLiteral("BudgetID, PdkID, [Year], CropCode"))
               + Dump(QStringLiteral("FPYStats_Budget"), QStringLiteral("BudgetID, PdkID, [Year]"));
    }
    QStringList DumpAll()
    {
        return Dump(QStringLiteral("CropStats"), QStringLiteral("PdkID, [Year], CropCode"))
               + Dump(QStringLiteral("FPYStats"), QStringLiteral("PdkID, [Year]")) + DumpBudgets()
               + Dump(QStringLiteral("MachRecs"), QStringLiteral("JobNo"), QStringLiteral("JobNo, TotCst"))
               + Dump(QStringLiteral("ManuRecs"), QStringLiteral("JobNo"), QStringLiteral("JobNo, TotCst"));
    }
    // Totals made wrong, and a crop row no sowing backs, so that a recalculation must redo them all.
    void Spoil()
    {
        Exec(QStringLiteral("UPDATE CropStats SET FertCost = 1, ChemCost = NULL, SeedCost = 3, WorkCosts = 4, TotInc = 5, Other1 = 6, "
                            "CarriedCosts = 7"));
        Exec(QStringLiteral("UPDATE FPYStats SET Fert = 1, Chem = NULL, Seed = 3, Machinery = 4, Income = 5, Total = 6, Net = 7"));
        Exec(QStringLiteral("UPDATE CropStats_Budget SET FertCost = 1, ChemCost = NULL, SeedCost = 3, WorkCosts = 4, TotInc = 5, Other1 = 6, "
                            "CarriedCosts = 7"));
        Exec(QStringLiteral("UPDATE FPYStats_Budget SET Fert = 1, Chem = NULL, Seed = 3, Machinery = 4, Income = 5, Net = 7, Other1 = 8"));
        Exec(QStringLiteral("UPDATE MachRecs SET TotCst = 8"));
        Exec(QStringLiteral("UPDATE ManuRecs SET TotCst = NULL"));
        AddCropRow(FirstPaddock, QString::number(FirstSeason), QStringLiteral("D"), 3);
    }

    QRandomGenerator Random{4711};
};

} // namespace

TEST_F(TotalsRecalc, AllTotalsMatchPaddockSeasonsOneByOne)
{
    {
        TCalcTotalsForm form;
        form.Job = ctAllTotals;
        form.FormVisible = false;
        form.Run();
    }
    ASSERT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join('\n').toStdString();
    const QStringList all = DumpAll();
    EXPECT_EQ(Number(QStringLiteral("SELECT COUNT(*) FROM MachRecs WHERE TotCst = 8 OR TotCst IS NULL")), 0);
    EXPECT_EQ(Number(QStringLiteral("SELECT COUNT(*) FROM ManuRecs WHERE TotCst IS NULL")), 0);
    ASSERT_GT(Number(QStringLiteral("SELECT COUNT(*) FROM CropStats")), PaddockCount * SeasonCount);
    EXPECT_EQ(Number(QStringLiteral("SELECT COUNT(*) FROM CropStats WHERE CropCode IN ('C', 'D') AND PerennialID IS NULL")), 0);
    EXPECT_GT(Number(QStringLiteral("SELECT COUNT(*) FROM CropStats WHERE PerennialID = 500")), 0);
    EXPECT_GT(Number(QStringLiteral("SELECT SUM(Other1) FROM FPYStats")), 0);
    EXPECT_DOUBLE_EQ(SeasonValue("CarriedCosts", FirstPaddock + 3, QStringLiteral("2012")), 160.2);
    EXPECT_EQ(Number(QStringLiteral("SELECT COUNT(*) FROM FPYStats WHERE Notes = 'Fallow'")), 1);

    EXPECT_DOUBLE_EQ(SeasonValue("CarriedCosts", FirstPaddock + PaddockCount, QString::number(FirstSeason + 1)), 75.1875)
        << "a paddock-season with carried costs and other income alone keeps its row";
    EXPECT_DOUBLE_EQ(SeasonValue("Net", FirstPaddock + PaddockCount, QString::number(FirstSeason + 1)), 12.5 - 75.1875);
    EXPECT_EQ(Number(QStringLiteral("SELECT COUNT(*) FROM FPYStats WHERE PdkID = %1 AND [Year] > '%2'").arg(FirstPaddock + PaddockCount).arg(FirstSeason + 1)),
              0)
        << "the paddock-season with nothing went";

    // Each budget in its season: the rows no sowing backs and the perennial rows outside the crop's
    // seasons went, the perennial crop in season has its row, the other costs and income are the
    // budget's, the rows with notes or carried costs stay, the empty one went, another season's
    // rows are as they were.
    for (const auto& budget : Budgets) {
        SCOPED_TRACE(budget.ID);
        const auto rows = [&budget](const char* table) {
            return QStringLiteral("SELECT COUNT(*) FROM %1 WHERE BudgetID = %2 AND ").arg(QString::fromLatin1(table)).arg(budget.ID);
        };
        const QString season = QString::fromLatin1(budget.Season);
        EXPECT_EQ(Number(rows("CropStats_Budget") + QStringLiteral("CropCode = 'Q'")), 0);
        EXPECT_EQ(Number(rows("CropStats_Budget") + QStringLiteral("CropCode = 'B'")), season == QLatin1String("2011") ? 1 : 0)
            << "a crop row stays while a sowing of its paddock-season and crop code backs it";
        EXPECT_EQ(Number(rows("CropStats_Budget") + QStringLiteral("PerennialID = 500 AND [Year] = '%1'").arg(season)), 1);
        EXPECT_EQ(Number(rows("CropStats_Budget") + QStringLiteral("PerennialID = 500 AND [Year] = '2013'")), 0);
        EXPECT_GT(Number(rows("CropStats_Budget") + QStringLiteral("PerennialID = 500 AND FertCost + WorkCosts > 0")), 0);
        const QString value = QStringLiteral("SELECT %1 FROM FPYStats_Budget WHERE BudgetID = %2 AND PdkID = %3 AND [Year] = '%4'");
        EXPECT_DOUBLE_EQ(Number(value.arg(QStringLiteral("Other1")).arg(budget.ID).arg(FirstPaddock).arg(season)), 31.5);
        EXPECT_DOUBLE_EQ(Number(value.arg(QStringLiteral("OtherIncome")).arg(budget.ID).arg(FirstPaddock).arg(season)), 18.25);
        EXPECT_GT(Number(value.arg(QStringLiteral("Fert")).arg(budget.ID).arg(FirstPaddock).arg(season)), 0);
        EXPECT_DOUBLE_EQ(Number(value.arg(QStringLiteral("Total")).arg(budget.ID).arg(FirstPaddock + 5).arg(season)), 60.5);
        EXPECT_EQ(Number(rows("FPYStats_Budget") + QStringLiteral("PdkID = %1 AND Notes = 'Plan'").arg(FirstPaddock + 4)), 1);
        EXPECT_EQ(Number(rows("FPYStats_Budget") + QStringLiteral("PdkID = %1 AND [Year] = '%2'").arg(FirstPaddock + 1).arg(season)), 0);
        EXPECT_EQ(Number(rows("FPYStats_Budget") + QStringLiteral("[Year] = '2013'")), 1);
    }

    // The same paddock-seasons recalculated one at a time, the rows of every paddock (the one with
    // carried costs alone among them) and season of the range, then every paddock of each budget in
    // budget mode.
    Spoil();
    for (int p = 0; p <= PaddockCount; ++p)
        for (int s = 0; s < SeasonCount; ++s)
            CalculateTotalsForPaddockSeason(FirstPaddock + p, QString::number(FirstSeason + s), false);
    for (const auto& budget : Budgets) {
        SetBudgetViewMode(true, budget.ID);
        for (int p = 0; p <= PaddockCount; ++p)
            CalculateTotalsForPaddockSeason(FirstPaddock + p, QString::fromLatin1(budget.Season), false);
        SetBudgetViewMode(false, -999);
    }
    ASSERT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join('\n').toStdString();
    ExpectSameDump(DumpAll(), all, "one by one");

    // A second full run over totals already right and one over spoilt totals give the same again; one
    // started while a budget is shown (which rebuilds that budget and then every budget, the actual
    // totals left as they are) gives the same budget totals and leaves the program in actual mode.
    const QStringList budgets = DumpBudgets();
    for (const int run : {0, 1, 2}) {
        if (run > 0)
            Spoil();
        if (run == 2)
            SetBudgetViewMode(true, Budgets[1].ID);
        TCalcTotalsForm form;
        form.Job = ctAllTotals;
        form.FormVisible = false;
        form.Run();
        ASSERT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join('\n').toStdString();
        if (run < 2)
            ExpectSameDump(DumpAll(), all, run == 0 ? "over right totals" : "over spoilt totals");
        else
            ExpectSameDump(DumpBudgets(), budgets, "from budget mode");
        EXPECT_FALSE(InBudgetMode());
    }
}

// The rebuild is one transaction: a write that fails at any row of any of its steps, answered Abort
// or Ignore, leaves every total and record as it was, and the start-up keeps offering the rebuild.
TEST_F(TotalsRecalc, AFailureAtAnyRowLeavesEveryTotalAsItWas)
{
    using TestSupport::TWriteKind;
    const QStringList before = DumpAll();
    const struct {
        const char* table;
        TWriteKind kind;
        int nth;
    } faults[] = {
        {"CropStats", TWriteKind::Delete, 1},  {"CropStats", TWriteKind::Insert, 1},  {"CropStats", TWriteKind::Insert, 3},
        {"CropStats", TWriteKind::Update, 1},  {"CropStats", TWriteKind::Update, 40}, {"CropStats", TWriteKind::Update, 130},
        {"FPYStats", TWriteKind::Insert, 1},   {"FPYStats", TWriteKind::Update, 1},   {"FPYStats", TWriteKind::Update, 25},
        {"FPYStats", TWriteKind::Update, 90},  {"FPYStats", TWriteKind::Delete, 1},   {"MachRecs", TWriteKind::Update, 2},
        {"ManuRecs", TWriteKind::Update, 1},   {"CropStats_Budget", TWriteKind::Delete, 1}, {"CropStats_Budget", TWriteKind::Insert, 1},
        {"CropStats_Budget", TWriteKind::Update, 3}, {"FPYStats_Budget", TWriteKind::Insert, 1}, {"FPYStats_Budget", TWriteKind::Update, 6},
        {"FPYStats_Budget", TWriteKind::Delete, 1},
    };
    for (const TModalResult answer : {mrAbort, mrIgnore})
        for (const auto& f : faults) {
            SCOPED_TRACE(QStringLiteral("%1 %2 row %3, answered %4")
                             .arg(QString::fromLatin1(f.table))
                             .arg(int(f.kind))
                             .arg(f.nth)
                             .arg(answer == mrAbort ? QStringLiteral("Abort") : QStringLiteral("Ignore"))
                             .toStdString());
            Dialogs.Shown.clear();
            Dialogs.ErrorTrapAnswer = answer;
            const auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QString::fromLatin1(f.table), f.kind, f.nth,
                                                         QStringLiteral("Injected failure"));
            {
                TCalcTotalsForm form;
                form.Job = ctAllTotals;
                form.FormVisible = false;
                form.Run();
            }
            EXPECT_GE(fault->Counted(), f.nth) << "the step writes that many rows";
            EXPECT_TRUE(Dialogs.Shown.join('\n').contains(QStringLiteral("Injected failure"))) << Dialogs.Shown.join('\n').toStdString();
            ExpectSameDump(DumpAll(), before, "after the failure");
            EXPECT_TRUE(GetConfigBoolean(clAllClients, QStringLiteral("RefreshAllData"), true));
        }
    Dialogs.ErrorTrapAnswer = mrIgnore;
}

// The carried costs of each paddock-season, read for that paddock and season alone, are the sums the
// grouped allocations view gives: allocations of every record kind, several into one season, one
// record spread over two seasons, and a paddock-season whose records carry nothing.
TEST_F(TotalsRecalc, CarriedCostsOfEachSeasonEqualTheGroupedAllocations)
{
    const struct {
        const char* table;
        const char* source;
        int pdk;
        const char* season;
        int link;
        QList<std::pair<int, double>> shares;
    } carried[] = {
        {"ChemRecs", "C", FirstPaddock, "2010", 81, {{2011, 12.125}, {2012, 7.5}}},
        {"MachRecs", "W", FirstPaddock, "2011", 82, {{2012, 30.0625}}},
        {"ManuRecs", "M", FirstPaddock + 1, "2010", 83, {{2011, 4.75}}},
        {"CropRecs", "S", FirstPaddock + 1, "2011", 84, {{2012, 99.5}, {2013, 0.25}}},
        {"FertRecs", "F", FirstPaddock + 2, "2012", 85, {{2013, 1.0 / 3.0}}},
    };
    for (const auto& c : carried) {
        AddRecord(QString::fromLatin1(c.table), c.pdk, QString::fromLatin1(c.season), QStringLiteral("#"), 10, QStringLiteral("TotCst, YearPCID"),
                  QStringLiteral("500, %1").arg(c.link));
        for (const auto& [year, cost] : c.shares)
            Exec(QStringLiteral("INSERT INTO YearAlloc (ClientID, YearPCID, [Year], [Percent], TotCst, SrcTable) VALUES (1, %1, %2, 10, %3, '%4')")
                     .arg(c.link)
                     .arg(year)
                     .arg(QString::number(cost, 'g', 17), QString::fromLatin1(c.source)));
    }
    for (int p = 0; p < PaddockCount; ++p)
        for (int s = 0; s < SeasonCount; ++s)
            CalculateTotalsForPaddockSeason(FirstPaddock + p, QString::number(FirstSeason + s), false);
    ASSERT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join('\n').toStdString();
    int withCosts = 0;
    for (int p = 0; p < PaddockCount; ++p)
        for (int s = 0; s < SeasonCount; ++s) {
            const int pdk = FirstPaddock + p;
            const QString season = QString::number(FirstSeason + s);
            const double grouped =
                Number(QStringLiteral("SELECT totcst FROM YearAllocByPdkYear WHERE PdkID = %1 AND [Year] = %2").arg(pdk).arg(season));
            withCosts += grouped != 0;
            EXPECT_DOUBLE_EQ(SeasonValue("CarriedCosts", pdk, season), grouped) << pdk << " " << season.toStdString();
            EXPECT_NEAR(Number(QStringLiteral("SELECT SUM(CarriedCosts) FROM CropStats WHERE PdkID = %1 AND [Year] = '%2'").arg(pdk).arg(season)),
                        grouped, 1e-9)
                << "the crops' shares of " << pdk << " " << season.toStdString();
        }
    EXPECT_EQ(withCosts, 7);
}
