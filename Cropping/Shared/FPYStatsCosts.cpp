/*
 * Recomputes the stored totals of a paddock-season from its records and builds related cost and
 * income figures. UpdateFPYCosts makes sure the totals row exists, lets UpdateOtherProRateCosts
 * write the carried and other amounts to it and to the crop rows, then reads the row again and
 * fills in the columns of the requested kinds before deriving Total and Net. Whether the actual or
 * the budget tables are used follows from UseBudgetTables() and the current plan in PABRState, so
 * neither may change during a run. The period net and the unassigned-records query read the
 * records directly and store nothing.
 */
#include "Cropping/Shared/FPYStatsCosts.h"

#include "Cropping/Shared/BudgetMode.h"
#include "Cropping/Shared/CroppingRecsQueries.h"
#include "Cropping/Shared/PABR.h"
#include "Shared/Common/RecsCvt.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/DataErrors.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"

namespace {

// The first column of the first row as a number; 0 for no row or a null.
double SumOf(const QString& sql, const TSQLParams& params)
{
    // A SUM over no rows still returns one row holding null, so the null test is what catches the
    // usual empty case; the end-of-data test must come first for queries that return no row.
    const auto q = OpenQuery(sql, params, ooReRaise);
    return q->Eof() || q->Fields().Fields(0)->IsNull() ? 0.0 : q->Fields().Fields(0)->AsFloat();
}

// The paddock-season condition and the plan-link condition of the totals, with their values bound.
const QString SeasonWhere = QStringLiteral(" WHERE (PdkID = :PdkID) AND ([Year] = :Year) ");
// Goes with the record tables, where :PlanLink is 0 for actual records. The totals tables are
// narrowed by :BudgetID instead.
const QString PlanLinkWhere = QStringLiteral(" (PABRID = :PlanLink) ");

// One list serves the queries of both table sets. PlanLink and BudgetID are equal while the budget
// tables apply; otherwise PlanLink is 0 and BudgetID still carries the current plan key.
TSQLParams SeasonParams(int PdkID, const QString& Year)
{
    return {{"PdkID", PdkID}, {"Year", Year}, {"PlanLink", TotalsPlanLink()}, {"BudgetID", PABRState.PABRID}};
}

} // namespace

int TotalsPlanLink()
{
    return UseBudgetTables() ? PABRState.PABRID : 0;
}

// The same key that the queries here bind as :PlanLink, as ready condition text.
QString TotalsPABRWhere()
{
    return MakePABRIDWhere(TotalsPlanLink(), false);
}

// Only the columns of the given kinds are summed anew; the others keep their stored values and
// still enter Total and Net. A caller that changed a record must therefore pass its kind, or the
// totals stay as they were.
void UpdateFPYCosts(int PdkID, const QString& Year, const TRecsIDSet& Kinds, bool Silent)
{
    // Declared outside the try so that the handlers can still reach the query and cancel a pending
    // edit.
    std::unique_ptr<TkxQuery> q;
    try {
        const bool budget = UseBudgetTables();
        const TSQLParams params = SeasonParams(PdkID, Year);
        const QString sql = budget ? QStringLiteral("SELECT FPYStats_Budget.* FROM FPYStats_Budget  WHERE (BudgetID = :BudgetID) and (PdkID = "
                                                    ":PdkID) and ([Year] = :Year) ")
                                   : QStringLiteral("SELECT FPYStats.* FROM FPYStats ") + SeasonWhere;
        q = OpenQuery(sql, params, ooLive | ooReRaise);
        if (q->IsEmpty()) {
            // The key columns are posted at once, because the UPDATE statements run further down
            // change an existing row but never create one.
            q->Append();
            q->FieldByName("PdkID")->SetAsInteger(PdkID);
            q->FieldByName("Year")->SetAsString(Year);
            if (budget)
                q->FieldByName("BudgetID")->SetAsInteger(PABRState.PABRID);
            try {
                q->Post();
            } catch (const std::exception& e) {
                if (!IsKeyViolation(e))
                    throw;
                // Another writer made the row meanwhile: it is read back.
                q->Cancel();
                q->Close();
                q->Open();
                if (q->IsEmpty())
                    throw EDatabaseError(QStringLiteral("Append caused duplicate and relocate failed!?"));
            }
        }
        // This writes to the same row through SQL statements of its own. The query is closed and
        // opened again afterwards so that the edit starts from the new carried costs, other costs
        // and other income; without that, Total and Net would be derived from the old ones.
        UpdateOtherProRateCosts(PdkID, Year);
        q->Close();
        q->Open();
        if (q->IsEmpty())
            return;
        q->Edit();
        // Columns of kinds that were not asked for may still be null in a new row; they are stored
        // as 0 so that the row holds plain numbers throughout.
        for (int i = 0; i < q->Fields().Count(); ++i) {
            TField* f = q->Fields().Fields(i);
            if (IsFloatType(f->DataType()) && f->IsNull())
                f->SetAsFloat(0);
        }
        const QString recordWhere = SeasonWhere + QStringLiteral(" AND ") + PlanLinkWhere;
        // SumOf gives 0 when no record is left, so deleting the last record of a kind clears its
        // column instead of leaving the old sum.
        const auto single = [&](const char* field, const QString& table) {
            q->FieldByName(field)->SetAsFloat(SumOf(QStringLiteral("SELECT SUM(TotCst) AS Total FROM ") + table + recordWhere, params));
        };
        if (Kinds.Contains(3))
            single("Chem", QStringLiteral("ChemRecs"));
        if (Kinds.Contains(5))
            single("Fert", QStringLiteral("FertRecs"));
        if (Kinds.Contains(4))
            single("Irrigation", QStringLiteral("IrriRecs"));
        if (Kinds.Contains(14))
            single("Sundries", QStringLiteral("SundRecs"));
        // The crop kind fills two columns: seed from the crop records and insurance from the crop
        // statistics rows.
        if (Kinds.Contains(9)) {
            single("Seed", QStringLiteral("CropRecs"));
            // The insurance of the crops, entered on the crop rows; no plan link there.
            const QString insurance = budget ? QStringLiteral("SELECT SUM(InsCost) AS Total FROM cropstats_budget ") + SeasonWhere
                                                   + QStringLiteral(" AND  (BudgetID = :BudgetID) ")
                                             : QStringLiteral("SELECT SUM(InsCost) AS Total FROM CropStats ") + SeasonWhere;
            q->FieldByName("InsCst")->SetAsFloat(SumOf(insurance, params));
        }
        // Machinery and manure records share the Labour and Contract columns, so a change to
        // either kind sums both tables again. With labour of 30 in MachRecs and 20 in ManuRecs the
        // column gets 50; summing just the changed table would lose the other part.
        if (Kinds.Contains(10) || Kinds.Contains(6)) {
            const auto value = [](TDataSet* ds, const char* name) {
                return ds->Eof() || ds->FieldByName(name)->IsNull() ? 0.0 : ds->FieldByName(name)->AsFloat();
            };
            // Each rate is multiplied by the area and by the percentage charged to the year: a
            // labour rate of 12 on an area of 50 at 40 percent adds 12 * 50 * 40 * 0.01 = 240.
            const auto mach = OpenQuery(QStringLiteral("SELECT SUM(Fuel * Area * yrpercent * 0.01) AS TotFuel, SUM(OHeads * Area * yrpercent * "
                                                       "0.01)  AS TotMachinery, SUM(Labour * Area * yrpercent * 0.01) AS TotLabour,  "
                                                       "SUM(Contract * Area * yrpercent * 0.01) AS TotContract FROM MachRecs ")
                                            + recordWhere,
                                        params, ooReRaise);
            double labour = value(mach.get(), "TotLabour");
            double contract = value(mach.get(), "TotContract");
            q->FieldByName("Machinery")->SetAsFloat(value(mach.get(), "TotMachinery"));
            q->FieldByName("Fuel")->SetAsFloat(value(mach.get(), "TotFuel"));
            const auto manu = OpenQuery(QStringLiteral("SELECT SUM(Labour * Area * yrpercent * 0.01) AS TotLabour, SUM(Contract * Area * "
                                                       "yrpercent * 0.01) AS TotContract FROM ManuRecs ")
                                            + recordWhere,
                                        params, ooReRaise);
            labour += value(manu.get(), "TotLabour");
            contract += value(manu.get(), "TotContract");
            q->FieldByName("Labour")->SetAsFloat(labour);
            q->FieldByName("Contract")->SetAsFloat(contract);
        }
        if (Kinds.Contains(7) || Kinds.Contains(8) || Kinds.Contains(11) || Kinds.Contains(12) || Kinds.Contains(13)) {
            // UNION ALL keeps equal rows, which a plain UNION would merge: two loads of 10 units
            // at 200 must give an income of 4000, not 2000.
            const auto harvest = OpenQuery(QStringLiteral("SELECT TotUnits,UnitPrice FROM HarvRecs ") + recordWhere + QStringLiteral(" UNION ALL ")
                                               + QStringLiteral("SELECT TotUnits,UnitPrice FROM HarvRecsOther ") + recordWhere,
                                           params, ooReRaise);
            double income = 0;
            for (harvest->First(); !harvest->Eof(); harvest->Next())
                income += harvest->FieldByName("UnitPrice")->AsFloat() * harvest->FieldByName("TotUnits")->AsFloat();
            q->FieldByName("Income")->SetAsFloat(income);
        }
        // Reads the row being edited, so it returns the values just set as well as the stored ones
        // of kinds left alone. The sums below must come after every column has been filled.
        const auto f = [&q](const char* name) { return q->FieldByName(name)->AsFloat(); };
        const double total = f("Seed") + f("Fert") + f("Chem") + f("Fuel") + f("Other1") + f("Machinery") + f("Contract") + f("Sundries")
                             + f("Labour") + f("InsCst") + f("Irrigation") + f("CarriedCosts");
        q->FieldByName("Total")->SetAsFloat(total);
        // With an income of 1000, other income of 50 and a total of 700, Net becomes 350.
        q->FieldByName("Net")->SetAsFloat(f("Income") + f("OtherIncome") - total);
        q->Post();
    } catch (const EAbort&) {
        // An abort is passed on without a message, after the half-filled edit has been dropped.
        CancelIfEditing(q.get());
        throw;
    } catch (const std::exception& e) {
        // Other errors end here: the edit is cancelled and the caller learns of the failure only
        // through the dialog, or not at all when Silent is set.
        CancelIfEditing(q.get());
        if (!Silent)
            ShowDatasetError(e, q.get(), QStringLiteral("UpdateFPYCosts()"));
    }
}

// Needs the paddock-season row to exist, since it is changed by UPDATE statements only.
// UpdateFPYCosts calls it after creating the row; a direct caller does not get Total and Net
// refreshed.
void UpdateOtherProRateCosts(int PdkID, const QString& Year)
{
    try {
        const bool budget = UseBudgetTables();
        const TSQLParams params = SeasonParams(PdkID, Year);
        // These stay 0 unless a query below sets them. In budget mode the carried costs are not
        // read, so the crops get a carried share of 0.
        double carried = 0, costs = 0, income = 0;
        if (!InBudgetMode()) {
            const auto allocated = OpenQuery(QStringLiteral("SELECT YearAllocByPdkYear.* FROM YearAllocByPdkYear ") + SeasonWhere, params, ooReRaise);
            if (!allocated->Eof())
                carried = allocated->FieldByName("totcst")->AsFloat();
            // The extra values go into a copy, so the shared list stays fit for the queries that
            // follow.
            TSQLParams update = params;
            update.emplace_back("Carried", carried);
            ExecuteSQL(QStringLiteral("UPDATE fpystats SET CarriedCosts = :Carried ") + SeasonWhere, update);
        }
        {
            // OtherCostType splits the amounts: false counts as cost, true as income. An aggregate
            // without GROUP BY returns a row even when nothing matches, so the update below also
            // runs after the last such record was deleted.
            const auto other = OpenQuery(QStringLiteral("SELECT SUM(IIF(OtherCostType = false, TotalAmount, 0)) AS TotalCosts, "
                                                        "SUM(IIF(othercosttype <> 0, TotalAmount, 0)) AS TotalIncome FROM OtherCostRecsBrowse ")
                                             + SeasonWhere + QStringLiteral(" AND ") + PlanLinkWhere,
                                         params, ooReRaise);
            if (!other->Eof()) {
                costs = other->FieldByName("TotalCosts")->AsFloat();
                income = other->FieldByName("TotalIncome")->AsFloat();
                QString sql = QStringLiteral("UPDATE %1 SET other1 = :Costs,other2 = 0, freight = 0, otherincome = :Income ")
                                  .arg(budget ? QStringLiteral("fpystats_budget") : QStringLiteral("fpystats"))
                              + SeasonWhere;
                // Without this the update would reach the rows of every budget for the
                // paddock-season.
                if (budget)
                    sql += QStringLiteral(" AND  (BudgetID = :BudgetID) ");
                TSQLParams update = params;
                update.emplace_back("Costs", costs);
                update.emplace_back("Income", income);
                ExecuteSQL(sql, update);
            }
        }
        // Each crop's share of the paddock-season's carried costs, other costs and other income.
        const QString cropTable = budget ? QStringLiteral("cropstats_budget") : QStringLiteral("CropStats");
        const QString cropWhere = SeasonWhere + (budget ? QStringLiteral(" and  (BudgetID = :BudgetID) ") : QString());
        // Null areas count as 0, so one crop without an area does not upset the divisor.
        const double cropArea =
            SumOf(QStringLiteral("SELECT SUM(IIF(IsNull(Area), 0, Area)) AS caArea FROM ") + cropTable + cropWhere, params);
        const auto crops = OpenQuery(QStringLiteral("SELECT %1.* FROM %1 ").arg(cropTable) + cropWhere, params, ooLive | ooReRaise);
        for (crops->First(); !crops->Eof(); crops->Next()) {
            // Crops of 30 and 70 share costs of 500 as 150 and 350. When no crop has an area the
            // shares are 0, which also avoids a division by zero.
            const double share = cropArea == 0 ? 0.0 : crops->FieldByName("Area")->AsFloat() / cropArea;
            crops->Edit();
            crops->FieldByName("carriedcosts")->SetAsFloat(share * carried);
            crops->FieldByName("freight")->SetAsFloat(0);
            crops->FieldByName("other1")->SetAsFloat(share * costs);
            crops->FieldByName("other2")->SetAsFloat(0);
            crops->FieldByName("OtherIncome")->SetAsFloat(share * income);
            crops->Post();
        }
    } catch (const EDatabaseError& e) {
        // The busy cursor is reset before the dialog opens. The error is not raised again, so
        // UpdateFPYCosts carries on with the row as it then stands; exceptions of other types do
        // reach its handlers.
        ResetBusyCursor();
        ShowError(e, QStringLiteral("UpdateOtherProRateCosts"));
    }
}

double GetPaddockNetForPeriod(int PdkID, double& Costs, double& Income, TDateTime FromDate, TDateTime ToDate)
{
    // The caller's variables are overwritten, not added to, so totals over several paddocks must
    // be summed outside.
    Costs = 0;
    Income = 0;
    double result = 0;
    const QStringList harvestTables{GetTableNameForRecsID(7), GetTableNameForRecsID(8)};
    for (const QString& table : GetTableNamesForRecsIDs(TRecsIDSet::Range(3, 14).Kinds())) {
        // Both ends of the period are included.
        const QString condition = MakePABRIDPdkWhere(0, PdkID, true, table) + QStringLiteral(" AND (TheDate >=") + DateToSQLStr(false, FromDate)
                                  + QStringLiteral(") AND (TheDate <= ") + DateToSQLStr(false, ToDate) + QStringLiteral(")");
        Variant value;
        // The table decides the sign: a harvest of 900 with input costs of 400 and 100 gives
        // Income 900, Costs 500 and a result of 400.
        if (harvestTables.contains(table, Qt::CaseInsensitive)) {
            GetValueFromCroppingRecs(table, 0, QStringLiteral("SUM(UnitPrice * TotUnits)"), condition, 0, 0, value);
            Income += value.toDouble();
            result += value.toDouble();
        } else {
            GetValueFromCroppingRecs(table, 0, QStringLiteral("SUM(TotCst)"), condition, 0, 0, value);
            Costs += value.toDouble();
            result -= value.toDouble();
        }
    }
    return result;
}

// Tables are joined with UNION ALL and grouped one by one, so a paddock can appear in several
// rows, and whoever uses the query has to add them up.
void BuildFPYCostsAndIncome_LookupSQL_UnAssignedRecs(const QString& Year, int PABRID, QString& SQL)
{
    SQL.clear();
    try {
        const QString condition = QStringLiteral(" WHERE (%s.[Year] = ") + Quote(Year) + QStringLiteral(") AND (%s.PABRID = ") + QString::number(PABRID)
                                  + QStringLiteral(") AND (%s.CropCode IN (") + Quote(QStringLiteral("@")) + QLatin1Char(',') + Quote(QStringLiteral("#"))
                                  + QStringLiteral(")) ");
        for (int kind = 3; kind <= 14; ++kind) {
            const bool harvest = kind == 7 || kind == 8 || (kind >= 11 && kind <= 13);
            // Both forms return the same four columns, with a constant 0.0 for the side that does
            // not apply, because the parts of a UNION must match.
            QString part = harvest ? QStringLiteral("SELECT DISTINCT %s.ClientID, %s.PdkID, 0.0 AS TotExp, SUM(%s.UnitPrice * %s.TotUnits) AS TotInc "
                                                    "FROM %s")
                                   : QStringLiteral("SELECT DISTINCT %s.ClientID, %s.PdkID, SUM(%s.TotCst) AS TotExp, 0.0 AS TotInc FROM %s");
            part += condition + QStringLiteral(" GROUP BY %s.ClientID, %s.PdkID ");
            // Done once the part is complete, so that the placeholders in the condition and the
            // grouping get the table name too.
            part.replace(QStringLiteral("%s"), GetTableNameForRecsID(kind));
            if (!SQL.isEmpty())
                SQL += QStringLiteral(" UNION ALL ");
            SQL += part;
        }
        // Added once after the last part, since it orders the combined result.
        SQL += QStringLiteral(" ORDER BY ClientID, PdkID ");
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("FPYStatsCosts.BuildFPYCostsAndIncome_LookupSQL_UnAssignedRecs()"));
    }
}
