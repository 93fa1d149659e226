#include "Shared/CropAreas/TotalsRebuild.h"

#include "Shared/CropAreas/BudgetMode.h"
#include "Shared/CropAreas/CropStatsCosts.h"
#include "Shared/CropAreas/CroppingRecsQueries.h"
#include "Shared/CropAreas/PadGlobals.h"
#include "Shared/Common/URI.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/db/SQLParams.h"
#include "Shared/db/dBLists.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Fields.h"

namespace {

// The rows of the run in a table or alias: the season's rows of the paddocks (of the budget, whose
// key is the plan link, in a budget's pass).
QString InRun(const QString& alias, bool budget = false)
{
    QString run = QStringLiteral("(%1.[Year] = :Season) AND (%1.PdkID IN (SELECT PdkStats.PdkID FROM PdkStats))").arg(alias);
    if (budget)
        run += QStringLiteral(" AND (%1.BudgetID = :Plan)").arg(alias);
    return run;
}

// The crop rows (of the table or alias) of perennial crops in the row's season, which the
// recalculation computes.
QString PerennialInSeason(const QString& alias)
{
    return QStringLiteral("%1.PerennialID IN (SELECT pc.AutoRecID FROM PerennialCrops AS pc WHERE (pc.PdkID = %1.PdkID) AND ((pc.CropYear IS NULL) OR "
                          "(pc.CropYear <= %1.[Year])) AND ((pc.RetiredYear IS NULL) OR (pc.RetiredYear >= %1.[Year])))")
        .arg(alias);
}

// The records of the crop row's paddock-season (alias r) of the actual plan link.
const QString SeasonOfCrop = QStringLiteral("(r.PdkID = CropStats.PdkID) AND (r.[Year] = CropStats.[Year]) AND (r.PABRID = :Plan)");
// And of its own crop code.
const QString OwnCrop = SeasonOfCrop + QStringLiteral(" AND (r.CropCode = CropStats.CropCode)");
// And of its own crop code or of the whole paddock (shared out by area).
const QString OwnOrWhole = SeasonOfCrop + QStringLiteral(" AND (r.CropCode IN ('#', CropStats.CropCode))");

// The crop rows whose costs the recalculation computes again: those of a main-crop sowing of any
// activity mode but budget (a whole-paddock sowing stands for every crop of its paddock-season; one
// of "@" for none), and those of a perennial crop in season.
const QString RecalculatedCrops =
    InRun(QStringLiteral("CropStats"))
    + QStringLiteral(" AND (EXISTS (SELECT r.AutoRecID FROM CropRecs AS r INNER JOIN PABR AS p ON (r.PABRID = p.PABRID) AND (r.ClientID = "
                     "p.ClientID) WHERE (r.MainCrop <> 0) AND (p.PABRType <> 3) AND (r.PdkID = CropStats.PdkID) AND (r.[Year] = "
                     "CropStats.[Year]) AND (r.CropCode IN ('#', CropStats.CropCode)) AND (r.CropCode <> '@')) OR ")
    + PerennialInSeason(QStringLiteral("CropStats")) + QLatin1Char(')');

// A sum of the records, 0 when there are none.
QString Sum(const QString& expression, const QString& table, const QString& condition)
{
    return QStringLiteral("COALESCE((SELECT SUM(%1) FROM %2 AS r WHERE %3), 0)").arg(expression, table, condition);
}

// A record's cost for the crop: a whole-paddock record larger than the crop gives the crop's share
// of its area.
const QString CropShareOfCost = QStringLiteral(
    "CASE WHEN r.CropCode = '#' AND r.Area <> 0 AND r.Area > COALESCE(CropStats.Area, 0) THEN r.TotCst * COALESCE(CropStats.Area, 0) / r.Area "
    "ELSE r.TotCst END");
// A work record's rate charged to the crop: over its area (a whole-paddock record's no larger than the
// crop's), by its season percentage (none or 100 charges in full).
QString WorkCharge(const char* rate)
{
    return QStringLiteral("r.%1 * (CASE WHEN r.CropCode = '#' AND COALESCE(CropStats.Area, 0) < COALESCE(r.Area, 0) THEN COALESCE(CropStats.Area, 0) "
                          "ELSE COALESCE(r.Area, 0) END) * (CASE WHEN COALESCE(r.YrPercent, 0) = 100 OR COALESCE(r.YrPercent, 0) = 0 THEN 1.0 "
                          "ELSE r.YrPercent * 0.01 END)")
        .arg(QString::fromLatin1(rate));
}

// The floating-point columns of a crop row that a recalculation leaves at 0 rather than null.
const char* const CropNumbers[] = {"Area",      "SoilMoisture", "InsCost",  "SeedCostsMain", "SeedCostsSecondary", "SeedCost",   "FertCost",
                                   "ChemCost",  "IrriCost",     "SundCost", "WorkCosts",     "FuelCosts",          "LabrCosts",  "ContractCosts",
                                   "TotYield",  "AvgHarvPrice", "TotInc",   "StrawTotYield", "StrawAvgPrice",      "CarriedCosts", "Other1",
                                   "Other2",    "Freight",      "OtherIncome"};
const char* const SeasonNumbers[] = {"Seed",   "Fert",   "Chem",         "Irrigation",   "Sundries", "InsCst", "Machinery", "Fuel",  "Labour",
                                     "Contract", "Income", "OtherIncome", "CarriedCosts", "Other1",   "Other2", "Freight",   "Total", "Net"};

// "Column = COALESCE(Column, 0)" for each column but those the statement sets otherwise.
template <size_t N>
QStringList ZeroedNulls(const char* const (&columns)[N], const QStringList& setOtherwise)
{
    QStringList sets;
    for (const char* column : columns)
        if (!setOtherwise.contains(QLatin1String(column)))
            sets << QStringLiteral("%1 = COALESCE(%1, 0)").arg(QString::fromLatin1(column));
    return sets;
}

// Whether a crop row (alias row) lies outside the seasons of its perennial crop (alias crop): before
// the crop's first season or after the season it was retired. The cleanup of each perennial crop
// decides row by row; this finds the perennial crops that have such a row.
QString OutOfSeason(const QString& row, const QString& crop)
{
    return QStringLiteral("((%2.CropYear IS NULL) OR (%1.[Year] < Trim(%2.CropYear)) OR ((%2.RetiredYear IS NOT NULL) AND (%1.[Year] > "
                          "Trim(%2.RetiredYear))))")
        .arg(row, crop);
}

class TRebuild {
public:
    // The actual totals of the seasons.
    TRebuild(const QStringList& seasons, const TTotalsProgress& progress) : FSeasons(seasons), FProgress(progress) {}
    // A budget's totals in its season.
    TRebuild(int budgetID, const QString& season, const TTotalsProgress& progress)
        : FSeasons{season}, FProgress(progress), FBudget(budgetID), FCrops(QStringLiteral("CropStats_Budget")), FTotals(QStringLiteral("FPYStats_Budget"))
    {
    }

    bool Run()
    {
        FCount = int(FSeasons.size()) * 2 + 1;
        if (!Step(QStringLiteral("Step 1 of 2 : Cropping Activities"), QString()))
            return false;
        if (Budget())
            PrepareBudget();
        else
            Prepare();
        for (const QString& season : FSeasons) {
            if (!Step(QStringLiteral("Step 1 of 2 : Cropping Activities"), season))
                return false;
            if (Budget())
                BudgetCrops(season);
            else
                Crops(season);
        }
        for (const QString& season : FSeasons) {
            if (!Step(QStringLiteral("Step 2 of 2 : %1 Activities").arg(PaddockTerm), season))
                return false;
            PaddockSeasons(season);
        }
        return true;
    }

private:
    bool Budget() const { return FBudget != 0; }

    bool Step(const QString& stage, const QString& season)
    {
        const bool go = !FProgress || FProgress(stage, season, FDone, FCount);
        ++FDone;
        return go;
    }

    // The season, the plan link (0 for the actual records, else the budget's key, which is also its
    // totals' BudgetID) and the client.
    TSQLParams Params(const QString& season) const
    {
        return {{"Season", season}, {"Plan", FBudget}, {"Client", CurrentClientID()}};
    }

    // A statement over the actual crop rows pointed at the pass's own crop rows.
    QString OnCrops(QString sql) const
    {
        if (Budget())
            sql.replace(QStringLiteral("CropStats."), FCrops + QLatin1Char('.'));
        return sql;
    }

    // What the run stands on: the crop rows of perennial crops outside their seasons go, the costs
    // carried into later seasons follow the records' own costs. Only the perennial crops with a crop
    // row outside their seasons are cleaned up (the others would find nothing to remove).
    void Prepare()
    {
        const auto perennials = OpenQuery(QStringLiteral("SELECT AutoRecID, PdkID FROM PerennialCrops WHERE PdkID IN (SELECT PdkStats.PdkID FROM "
                                                         "PdkStats) AND EXISTS (SELECT c.PdkID FROM CropStats AS c WHERE (c.PerennialID = "
                                                         "PerennialCrops.AutoRecID) AND ")
                                              + OutOfSeason(QStringLiteral("c"), QStringLiteral("PerennialCrops"))
                                              + QStringLiteral(") ORDER BY PdkID, AutoRecID"),
                                          ooReRaise);
        for (perennials->First(); !perennials->Eof(); perennials->Next())
            CleanupPerennialCropStatsRecords(perennials->FieldByName("AutoRecID")->AsString());
        UpdateAllYearAllocCosts();
    }

    // What a budget's pass stands on: its crop rows of perennial crops outside their seasons go (only
    // the perennial crops with rows of the budget outside their seasons are cleaned up), its machinery
    // and manual-task records' total costs follow their rates.
    void PrepareBudget()
    {
        const auto perennials = OpenQuery(QStringLiteral("SELECT DISTINCT c.PerennialID FROM CropStats_Budget AS c INNER JOIN PerennialCrops AS pc ON "
                                                         "c.PerennialID = pc.AutoRecID WHERE (c.BudgetID = :Plan) AND pc.PdkID IN (SELECT "
                                                         "PdkStats.PdkID FROM PdkStats) AND ")
                                              + OutOfSeason(QStringLiteral("c"), QStringLiteral("pc")) + QStringLiteral(" ORDER BY c.PerennialID"),
                                          {{"Plan", FBudget}}, ooReRaise);
        for (perennials->First(); !perennials->Eof(); perennials->Next())
            CleanupPerennialCropStatsRecords(perennials->Fields().Fields(0)->AsString());
        if (TLists* lists = ::Lists())
            for (const char* fix : {"FixMachRecs", "FixManuRecs"})
                ExecuteSQL(lists->Query(QString::fromLatin1(fix))->Text()
                               + QStringLiteral(" WHERE (PABRID = :Plan) AND (PdkID IN (SELECT PdkStats.PdkID FROM PdkStats))"),
                           {{"Plan", FBudget}});
    }

    void Crops(const QString& season)
    {
        const TSQLParams params = Params(season);
        // The crop rows that no actual sowing of their crop code backs (perennial rows aside).
        ExecuteSQL(QStringLiteral("DELETE FROM CropStats WHERE ") + InRun(QStringLiteral("CropStats"))
                       + QStringLiteral(" AND (CropStats.PerennialID IS NULL) AND NOT EXISTS (SELECT r.AutoRecID FROM CropRecs AS r WHERE "
                                        "(r.PdkID = CropStats.PdkID) AND (r.[Year] = CropStats.[Year]) AND (r.CropCode = CropStats.CropCode) AND "
                                        "(r.PABRID = 0))"),
                   params);
        // The machinery and manual-task records' total costs from their rates.
        if (TLists* lists = ::Lists()) {
            const QString run = QStringLiteral(" WHERE ([Year] = :Season) AND (PdkID IN (SELECT PdkStats.PdkID FROM PdkStats))");
            ExecuteSQL(lists->Query(QStringLiteral("FixMachRecs"))->Text() + run, {{"Season", season}});
            ExecuteSQL(lists->Query(QStringLiteral("FixManuRecs"))->Text() + run, {{"Season", season}});
        }
        // A crop row for each crop code of the actual main-crop sowings, made from the first of them.
        QStringList zeros;
        for (const char* column : CropNumbers)
            if (qstrcmp(column, "Area") != 0)
                zeros << QString::fromLatin1(column);
        ExecuteSQL(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, CropID, VarietyID, Area, MapID, IsActive, %1) "
                                  "SELECT :Client, s.PdkID, :Season, s.CropCode, COALESCE(s.CropID, 0), COALESCE(s.VarietyID, 0), "
                                  "COALESCE(s.Area, 0), CASE WHEN s.MapID > 0 THEN s.MapID ELSE NULL END, True%2 FROM CropRecs AS s WHERE "
                                  "s.AutoRecID IN (SELECT MIN(r.AutoRecID) FROM CropRecs AS r INNER JOIN PABR AS p ON (r.PABRID = p.PABRID) "
                                  "AND (r.ClientID = p.ClientID) WHERE (r.MainCrop <> 0) AND (r.PABRID = 0) AND (p.PABRType <> 3) AND ")
                       .arg(zeros.join(QStringLiteral(", ")), QString(QStringLiteral(", 0")).repeated(int(zeros.size())))
                       + InRun(QStringLiteral("r"))
                       + QStringLiteral(" GROUP BY r.PdkID, r.[Year], r.CropCode) AND NOT EXISTS (SELECT c.PdkID FROM CropStats AS c WHERE "
                                        "(c.PdkID = s.PdkID) AND (c.[Year] = :Season) AND (c.CropCode = s.CropCode))"),
                   params);
        // The rows of the perennial crops in season, each with the first free crop code.
        PerennialRows(season);
        CropCosts(params, RecalculatedCrops);
    }

    // A budget's crop rows, as the one-by-one recalculation in budget mode leaves them: those
    // (perennial rows aside) whose season and crop code no sowing of their paddock holds go (a sowing
    // of any activity mode keeps one); the perennial crops in season get their rows, whose costs are
    // computed again from the budget's records. (The sowings that recalculation reads leave out every
    // budget's, so no other crop row of a budget is computed again.)
    void BudgetCrops(const QString& season)
    {
        const TSQLParams params = Params(season);
        ExecuteSQL(QStringLiteral("DELETE FROM CropStats_Budget WHERE (CropStats_Budget.BudgetID = :Plan) AND (CropStats_Budget.PdkID IN (SELECT "
                                  "PdkStats.PdkID FROM PdkStats)) AND (CropStats_Budget.PerennialID IS NULL) AND NOT EXISTS (SELECT r.AutoRecID "
                                  "FROM CropRecs AS r WHERE (r.PdkID = CropStats_Budget.PdkID) AND (r.[Year] = CropStats_Budget.[Year]) AND "
                                  "(r.CropCode = CropStats_Budget.CropCode))"),
                   {{"Plan", FBudget}});
        PerennialRows(season);
        CropCosts(params, InRun(FCrops, true) + QStringLiteral(" AND ") + PerennialInSeason(FCrops));
    }

    // The sowing, input, harvest and work columns of the crop rows of the condition.
    void CropCosts(const TSQLParams& params, const QString& recalculated)
    {
        // The sowing: the last main-crop sowing gives the crop's area (when it has one) and main
        // cost; the other sowings are the secondary costs.
        const QString lastMain = QStringLiteral("(SELECT %1 FROM CropRecs AS r WHERE r.AutoRecID = (SELECT MAX(m.AutoRecID) FROM CropRecs AS m WHERE "
                                                "(m.PdkID = CropStats.PdkID) AND (m.[Year] = CropStats.[Year]) AND (m.CropCode = CropStats.CropCode) "
                                                "AND (m.PABRID = :Plan) AND (m.MainCrop <> 0)))");
        ExecuteSQL(QStringLiteral("UPDATE ") + FCrops + QStringLiteral(" SET ")
                       + OnCrops(QStringLiteral("Area = COALESCE(%1, Area), SeedCostsMain = COALESCE(%2, 0), SeedCostsSecondary = %3 WHERE ")
                                     .arg(lastMain.arg(QStringLiteral("CASE WHEN r.Area <> 0 THEN r.Area ELSE NULL END")),
                                          lastMain.arg(QStringLiteral("r.TotCst")),
                                          Sum(QStringLiteral("r.TotCst"), QStringLiteral("CropRecs"),
                                              OwnCrop + QStringLiteral(" AND ((r.MainCrop = 0) OR (r.MainCrop IS NULL))"))))
                       + recalculated,
                   params);
        // The inputs, harvests and work over the crop's area as the sowing left it. The harvests'
        // incomes wait in the price columns until the quantities are written beside them.
        const QString harvestOther = OwnCrop + QStringLiteral(" AND ((r.HarvType IS NULL) OR (UCase(r.HarvType) <> 'S'))");
        const QString straw = OwnCrop + QStringLiteral(" AND (UCase(r.HarvType) = 'S')");
        const QString price = QStringLiteral("r.UnitPrice * r.TotUnits");
        QStringList sets{
            QStringLiteral("SeedCost = SeedCostsMain + SeedCostsSecondary"),
            QStringLiteral("FertCost = ") + Sum(CropShareOfCost, QStringLiteral("FertRecs"), OwnOrWhole),
            QStringLiteral("ChemCost = ") + Sum(CropShareOfCost, QStringLiteral("ChemRecs"), OwnOrWhole),
            QStringLiteral("IrriCost = ") + Sum(CropShareOfCost, QStringLiteral("IrriRecs"), OwnOrWhole),
            QStringLiteral("SundCost = ") + Sum(CropShareOfCost, QStringLiteral("SundRecs"), OwnOrWhole),
            QStringLiteral("TotYield = ") + Sum(QStringLiteral("r.TotUnits"), QStringLiteral("HarvRecs"), OwnCrop) + QStringLiteral(" + ")
                + Sum(QStringLiteral("r.TotUnits"), QStringLiteral("HarvRecsOther"), harvestOther),
            QStringLiteral("AvgHarvPrice = ") + Sum(price, QStringLiteral("HarvRecs"), OwnCrop) + QStringLiteral(" + ")
                + Sum(price, QStringLiteral("HarvRecsOther"), harvestOther),
            QStringLiteral("StrawTotYield = ") + Sum(QStringLiteral("r.TotUnits"), QStringLiteral("HarvRecsOther"), straw),
            QStringLiteral("StrawAvgPrice = ") + Sum(price, QStringLiteral("HarvRecsOther"), straw),
            QStringLiteral("WorkCosts = ") + Sum(WorkCharge("OHeads"), QStringLiteral("MachRecs"), OwnOrWhole),
            QStringLiteral("FuelCosts = ") + Sum(WorkCharge("Fuel"), QStringLiteral("MachRecs"), OwnOrWhole),
            QStringLiteral("LabrCosts = ") + Sum(WorkCharge("Labour"), QStringLiteral("MachRecs"), OwnOrWhole) + QStringLiteral(" + ")
                + Sum(WorkCharge("Labour"), QStringLiteral("ManuRecs"), OwnOrWhole),
            QStringLiteral("ContractCosts = ") + Sum(WorkCharge("Contract"), QStringLiteral("MachRecs"), OwnOrWhole) + QStringLiteral(" + ")
                + Sum(WorkCharge("Contract"), QStringLiteral("ManuRecs"), OwnOrWhole)};
        ExecuteSQL(QStringLiteral("UPDATE ") + FCrops + QStringLiteral(" SET ") + OnCrops(sets.join(QStringLiteral(", "))) + QStringLiteral(" WHERE ")
                       + recalculated,
                   params);
        // The average prices from the incomes, the harvest income, and no null among the numbers.
        const QStringList prices{QStringLiteral("AvgHarvPrice = CASE WHEN TotYield = 0 THEN 0 ELSE AvgHarvPrice / TotYield END"),
                                 QStringLiteral("TotInc = StrawAvgPrice + AvgHarvPrice"),
                                 QStringLiteral("StrawAvgPrice = CASE WHEN StrawTotYield = 0 THEN 0 ELSE StrawAvgPrice / StrawTotYield END"),
                                 QStringLiteral("ClientID = :Client")};
        ExecuteSQL(QStringLiteral("UPDATE ") + FCrops + QStringLiteral(" SET ")
                       + (prices + ZeroedNulls(CropNumbers, {QStringLiteral("AvgHarvPrice"), QStringLiteral("TotInc"), QStringLiteral("StrawAvgPrice")}))
                             .join(QStringLiteral(", "))
                       + QStringLiteral(" WHERE ") + recalculated,
                   params);
    }

    // The perennial crops in season without their crop row: each gets one with the first free crop
    // code of its paddock-season.
    void PerennialRows(const QString& season)
    {
        // The season's perennial crop rows are read once and matched to the crops, where a lookup for
        // each crop would go through all the budget's rows (its only index is the budget's key).
        QString missing = QStringLiteral("SELECT pc.AutoRecID, pc.PdkID, pc.CropID, pc.VarietyID, pc.MapLinkID, pc.Area FROM PerennialCrops AS pc "
                                         "LEFT JOIN (SELECT DISTINCT c.PdkID, c.PerennialID FROM %1 AS c WHERE (c.[Year] = :Season) AND "
                                         "(c.PerennialID IS NOT NULL)%2) AS made ON (made.PdkID = pc.PdkID) AND (made.PerennialID = "
                                         "pc.AutoRecID) WHERE (pc.PdkID IN (SELECT PdkStats.PdkID FROM PdkStats)) AND ((pc.CropYear IS NULL) OR "
                                         "(pc.CropYear <= :Season)) AND ((pc.RetiredYear IS NULL) OR (pc.RetiredYear >= :Season)) AND "
                                         "(made.PerennialID IS NULL) ORDER BY pc.PdkID, pc.AutoRecID")
                              .arg(FCrops, Budget() ? QStringLiteral(" AND (c.BudgetID = :Plan)") : QString());
        const auto crops = OpenQuery(missing, Budget() ? TSQLParams{{"Season", season}, {"Plan", FBudget}} : TSQLParams{{"Season", season}}, ooReRaise);
        for (crops->First(); !crops->Eof(); crops->Next()) {
            QString code;
            MakePerennialCropStatsRec(crops->FieldByName("PdkID")->AsInteger(), crops->FieldByName("AutoRecID")->AsInteger(), season,
                                      crops->FieldByName("CropID")->AsInteger(), crops->FieldByName("VarietyID")->AsInteger(),
                                      crops->FieldByName("MapLinkID")->AsInteger(), crops->FieldByName("Area")->AsFloat(), false, true, code);
        }
    }

    void PaddockSeasons(const QString& season)
    {
        const TSQLParams params = Params(season);
        const QString run = InRun(FTotals, Budget());
        // The records the paddock-seasons total: those of any activity mode but budget, or the
        // budget's own.
        const QString ofPlan = Budget() ? QStringLiteral(" AND (r.PABRID = :Plan)")
                                        : QStringLiteral(" AND (r.PABRID IN (SELECT PABR.PABRID FROM PABR WHERE PABR.PABRType <> 3))");
        // A row for each paddock-season with something to total: records, crop rows, costs carried
        // into it, other costs or income. (Any other would be made, found to hold nothing and removed
        // again.)
        QStringList sources;
        for (const QString& table : CroppingRecordTables())
            sources << QStringLiteral("SELECT r.PdkID FROM %1 AS r WHERE (r.[Year] = :Season)").arg(table) + ofPlan;
        sources << QStringLiteral("SELECT r.PdkID FROM %1 AS r WHERE (r.[Year] = :Season)").arg(FCrops)
                       + (Budget() ? QStringLiteral(" AND (r.BudgetID = :Plan)") : QString());
        if (!Budget())
            sources << QStringLiteral("SELECT r.PdkID FROM YearAllocByRec AS r WHERE (r.[Year] = :Season)");
        sources << QStringLiteral("SELECT r.PdkID FROM OtherCostRecsBrowse AS r WHERE (r.[Year] = :Season) AND (r.PABRID = :Plan)");
        ExecuteSQL(QStringLiteral("INSERT INTO %1 (ClientID, PdkID, [Year]%2) SELECT DISTINCT :Client, PdkStats.PdkID, :Season%3 FROM PdkStats WHERE "
                                  "PdkStats.PdkID IN (")
                           .arg(FTotals, Budget() ? QStringLiteral(", BudgetID") : QString(), Budget() ? QStringLiteral(", :Plan") : QString())
                       + sources.join(QStringLiteral(" UNION ALL "))
                       + QStringLiteral(") AND NOT EXISTS (SELECT f.PdkID FROM %1 AS f WHERE (f.PdkID = PdkStats.PdkID) AND (f.[Year] = :Season)%2)")
                             .arg(FTotals, Budget() ? QStringLiteral(" AND (f.BudgetID = :Plan)") : QString()),
                   params);
        // The carried costs (of the actual totals: a budget's stay as they are), other costs and
        // other income, each paddock's grouped once.
        QStringList others{QStringLiteral("Other1"), QStringLiteral("Other2"), QStringLiteral("Freight"), QStringLiteral("OtherIncome")};
        if (!Budget())
            others << QStringLiteral("CarriedCosts");
        QStringList cleared = ZeroedNulls(SeasonNumbers, others);
        for (const QString& column : others)
            cleared << column + QStringLiteral(" = 0");
        ExecuteSQL(QStringLiteral("UPDATE %1 SET ").arg(FTotals) + cleared.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + run, params);
        if (!Budget())
            ExecuteSQL(QStringLiteral("UPDATE FPYStats INNER JOIN (SELECT a.PdkID, SUM(a.TotCst) AS Carried FROM YearAllocByRec AS a WHERE (a.[Year] = "
                                      ":Season) GROUP BY a.PdkID) AS g ON FPYStats.PdkID = g.PdkID SET FPYStats.CarriedCosts = COALESCE(g.Carried, 0) "
                                      "WHERE ")
                           + run,
                       params);
        ExecuteSQL(QStringLiteral("UPDATE %1 INNER JOIN (SELECT o.PdkID, SUM(CASE WHEN o.OtherCostType = 0 THEN o.TotalAmount ELSE 0 END) AS "
                                  "Costs, SUM(CASE WHEN o.OtherCostType <> 0 THEN o.TotalAmount ELSE 0 END) AS Income FROM OtherCostRecsBrowse AS o "
                                  "WHERE (o.[Year] = :Season) AND (o.PABRID = :Plan) GROUP BY o.PdkID) AS g ON %1.PdkID = g.PdkID SET "
                                  "%1.Other1 = COALESCE(g.Costs, 0), %1.OtherIncome = COALESCE(g.Income, 0) WHERE ")
                           .arg(FTotals)
                       + run,
                   params);
        // Each crop's share of them by its area (a budget's crops carry none).
        const QString share = QStringLiteral("(CASE WHEN g.CropArea = 0 THEN 0 ELSE COALESCE(%1.Area, 0) / g.CropArea END)").arg(FCrops);
        const QString sameBudget = Budget() ? QStringLiteral(" AND (%1.BudgetID = %2.BudgetID)").arg(FCrops, FTotals) : QString();
        ExecuteSQL(QStringLiteral("UPDATE (%1 INNER JOIN %2 ON (%1.PdkID = %2.PdkID) AND (%1.[Year] = %2.[Year])%3) INNER JOIN (SELECT c.PdkID, "
                                  "SUM(COALESCE(c.Area, 0)) AS CropArea FROM %1 AS c WHERE (c.[Year] = :Season)%4 GROUP BY c.PdkID) AS g ON "
                                  "%1.PdkID = g.PdkID SET %1.CarriedCosts = %5, %1.Freight = 0, %1.Other1 = %6 * %2.Other1, %1.Other2 = 0, "
                                  "%1.OtherIncome = %6 * %2.OtherIncome, %1.ClientID = :Client WHERE ")
                           .arg(FCrops, FTotals, sameBudget, Budget() ? QStringLiteral(" AND (c.BudgetID = :Plan)") : QString(),
                                Budget() ? QStringLiteral("0") : share + QStringLiteral(" * FPYStats.CarriedCosts"), share)
                       + InRun(FCrops, Budget()),
                   params);
        // The sums of the records.
        const QString own = QStringLiteral("(r.PdkID = %1.PdkID) AND (r.[Year] = %1.[Year]) AND (r.PABRID = :Plan)").arg(FTotals);
        const auto total = [&](const QString& expression, const char* table) { return Sum(expression, QString::fromLatin1(table), own); };
        const QStringList sets{
            QStringLiteral("Chem = ") + total(QStringLiteral("r.TotCst"), "ChemRecs"),
            QStringLiteral("Fert = ") + total(QStringLiteral("r.TotCst"), "FertRecs"),
            QStringLiteral("Irrigation = ") + total(QStringLiteral("r.TotCst"), "IrriRecs"),
            QStringLiteral("Sundries = ") + total(QStringLiteral("r.TotCst"), "SundRecs"),
            QStringLiteral("Seed = ") + total(QStringLiteral("r.TotCst"), "CropRecs"),
            QStringLiteral("InsCst = 0"),
            QStringLiteral("Machinery = ") + total(QStringLiteral("r.OHeads * r.Area * r.yrpercent * 0.01"), "MachRecs"),
            QStringLiteral("Fuel = ") + total(QStringLiteral("r.Fuel * r.Area * r.yrpercent * 0.01"), "MachRecs"),
            QStringLiteral("Labour = ") + total(QStringLiteral("r.Labour * r.Area * r.yrpercent * 0.01"), "MachRecs") + QStringLiteral(" + ")
                + total(QStringLiteral("r.Labour * r.Area * r.yrpercent * 0.01"), "ManuRecs"),
            QStringLiteral("Contract = ") + total(QStringLiteral("r.Contract * r.Area * r.yrpercent * 0.01"), "MachRecs") + QStringLiteral(" + ")
                + total(QStringLiteral("r.Contract * r.Area * r.yrpercent * 0.01"), "ManuRecs"),
            QStringLiteral("Income = ") + total(QStringLiteral("r.UnitPrice * r.TotUnits"), "HarvRecs") + QStringLiteral(" + ")
                + total(QStringLiteral("r.UnitPrice * r.TotUnits"), "HarvRecsOther"),
            QStringLiteral("ClientID = :Client")};
        ExecuteSQL(QStringLiteral("UPDATE %1 SET ").arg(FTotals) + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + run, params);
        // The crops' insurance, each paddock's summed once (a sum for each paddock-season would go
        // through all the budget's crop rows).
        ExecuteSQL(QStringLiteral("UPDATE %1 INNER JOIN (SELECT c.PdkID, SUM(c.InsCost) AS Insurance FROM %2 AS c WHERE (c.[Year] = :Season)%3 GROUP BY "
                                  "c.PdkID) AS g ON %1.PdkID = g.PdkID SET %1.InsCst = COALESCE(g.Insurance, 0) WHERE ")
                           .arg(FTotals, FCrops, Budget() ? QStringLiteral(" AND (c.BudgetID = :Plan)") : QString())
                       + run,
                   params);
        ExecuteSQL(QStringLiteral("UPDATE %1 SET Total = Seed + Fert + Chem + Fuel + Other1 + Machinery + Contract + Sundries + Labour + InsCst + "
                                  "Irrigation + CarriedCosts WHERE ")
                           .arg(FTotals)
                       + run,
                   params);
        ExecuteSQL(QStringLiteral("UPDATE %1 SET Net = (Income + OtherIncome) - Total WHERE ").arg(FTotals) + run, params);
        // A paddock-season that nothing is recorded for and that holds no amounts and no notes goes.
        QString empty = QStringLiteral("DELETE FROM %1 WHERE ").arg(FTotals) + run
                        + QStringLiteral(" AND ((Total = 0) OR (Total IS NULL)) AND ((Income = 0) OR (Income IS NULL)) AND ((OtherIncome = 0) OR "
                                         "(OtherIncome IS NULL)) AND ((CarriedCosts = 0) OR (CarriedCosts IS NULL)) AND ((Other1 = 0) OR (Other1 IS "
                                         "NULL)) AND (Notes IS NULL)");
        for (const QString& table : CroppingRecordTables())
            empty += QStringLiteral(" AND NOT EXISTS (SELECT r.PdkID FROM %1 AS r WHERE (r.PdkID = %2.PdkID) AND (r.[Year] = %2.[Year])")
                         .arg(table, FTotals)
                     + ofPlan + QLatin1Char(')');
        ExecuteSQL(empty, params);
        StampURIs(season);
    }

    // A row the recalculation writes gets a URI when it has none, as every row posted does.
    void StampURIs(const QString& season)
    {
        const QString noURI = QStringLiteral(" AND ((URI IS NULL) OR (URI = '') OR (URI = '0'))");
        const TSQLParams params{{"Season", season}, {"Plan", FBudget}};
        const QString ofBudget = Budget() ? QStringLiteral(" AND (BudgetID = :Plan)") : QString();
        {
            const auto rows = OpenQuery(QStringLiteral("SELECT PdkID, CropCode FROM %1 WHERE ").arg(FCrops) + InRun(FCrops, Budget()) + noURI, params,
                                        ooReRaise);
            for (rows->First(); !rows->Eof(); rows->Next())
                ExecuteSQL(QStringLiteral("UPDATE %1 SET URI = :URI WHERE (PdkID = :PdkID) AND ([Year] = :Season) AND (CropCode = :Code)").arg(FCrops)
                               + ofBudget,
                           {{"URI", NewURI()},
                            {"PdkID", rows->Fields().Fields(0)->AsInteger()},
                            {"Season", season},
                            {"Code", rows->Fields().Fields(1)->AsString()},
                            {"Plan", FBudget}});
        }
        const auto rows = OpenQuery(QStringLiteral("SELECT PdkID FROM %1 WHERE ").arg(FTotals) + InRun(FTotals, Budget()) + noURI, params, ooReRaise);
        for (rows->First(); !rows->Eof(); rows->Next())
            ExecuteSQL(QStringLiteral("UPDATE %1 SET URI = :URI WHERE (PdkID = :PdkID) AND ([Year] = :Season)").arg(FTotals) + ofBudget,
                       {{"URI", NewURI()}, {"PdkID", rows->Fields().Fields(0)->AsInteger()}, {"Season", season}, {"Plan", FBudget}});
    }

    QStringList FSeasons;
    TTotalsProgress FProgress;
    int FBudget = 0;
    QString FCrops = QStringLiteral("CropStats"), FTotals = QStringLiteral("FPYStats");
    int FDone = 0, FCount = 0;
};

} // namespace

bool RebuildActualTotals(const QStringList& Seasons, const TTotalsProgress& Progress)
{
    TRebuild rebuild(Seasons, Progress);
    return rebuild.Run();
}

bool RebuildBudgetTotals(int BudgetID, const QString& Season, const TTotalsProgress& Progress)
{
    // The crop rows the pass makes are the budget's: the routines that make them follow the view mode.
    const TKeepBudgetViewMode keep;
    SetBudgetViewMode(true, BudgetID);
    TRebuild rebuild(BudgetID, Season, Progress);
    return rebuild.Run();
}
