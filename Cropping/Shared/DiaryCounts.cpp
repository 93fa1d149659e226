/*
 * Counts, reads and deletes diary rows with SQL text built per table and values bound as
 * parameters. The job, plan and paddock counts share one helper that runs the same condition over
 * the sixteen job tables and adds up the results. Two globals hold the view mode and its budget,
 * and the crop statistics lookup and delete choose between the actual and the budget table by
 * them. GetCropStatsInteger goes by the type of the plan key it is given instead, so its result
 * does not depend on the view mode.
 */
#include "Cropping/Shared/DiaryCounts.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/db/SQLParams.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"

int PlanBudgetMode = pbmActuals;
int CurrentBudgetID = -999;
int ConversionKind = 0;

// Mode and budget change together, so a budget key does not outlive its mode: (true, 12) gives 3
// and 12, while (false, 12) ignores the key and gives 0 and -999.
void SetBudgetViewMode(bool budget, int budgetID)
{
    PlanBudgetMode = budget ? pbmBudget : pbmActuals;
    CurrentBudgetID = budget ? budgetID : -999;
}

const QStringList& CroppingRecordTables()
{
    static const QStringList tables{QStringLiteral("ChemRecs"),  QStringLiteral("IrriRecs"),     QStringLiteral("FertRecs"),
                                    QStringLiteral("ManuRecs"),  QStringLiteral("HarvRecs"),     QStringLiteral("HarvRecsOther"),
                                    QStringLiteral("CropRecs"),  QStringLiteral("MachRecs"),     QStringLiteral("SundRecs"),
                                    QStringLiteral("CMonRecs"),  QStringLiteral("PastureRecs"),
                                    QStringLiteral("DiseaseAssessmentRecs")};
    return tables;
}

const QStringList& JobCountTables()
{
    static const QStringList tables = CroppingRecordTables()
                                      + QStringList{QStringLiteral("SoilRecs"), QStringLiteral("SapRecs"),
                                                    QStringLiteral("LeafRecs"), QStringLiteral("NutrientRecs")};
    return tables;
}

int CountCroppingRecords(const QString& table, const QString& where, const QString& value)
{
    // The LEFT JOIN keeps records that have no plan row, which an inner join would drop from the
    // count. The table name is filled in before the WHERE text is appended, so a percent sign in
    // that text stays untouched.
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM [%1] LEFT JOIN PABR ON ([%1].PABRID = PABR.PABRID) AND "
                                       "([%1].ClientID = PABR.ClientID) ")
                            .arg(table)
                        + where;
    TSQLParams params;
    // The value is bound only when the text names it; otherwise the argument is ignored.
    if (where.contains(QStringLiteral(":Value")))
        params.emplace_back("Value", value);
    return GetIntegerFromSQL(sql, params, 0);
}

namespace {

// Runs one query per table, so the condition may use only columns that all sixteen tables have,
// and its single parameter must be called :Value.
int CountInJobTables(const QString& condition, const Variant& value)
{
    int total = 0;
    for (const QString& table : JobCountTables())
        total += GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE %2").arg(table, condition),
                                   TSQLParams{{"Value", value}}, 0);
    return total;
}

} // namespace

int CountJobRecords(int jobNo)
{
    return CountInJobTables(QStringLiteral("(JobNo = :Value)"), jobNo);
}

int CountPlanRecords(int planKey)
{
    return CountInJobTables(QStringLiteral("(PABRID = :Value)"), planKey);
}

int CountPaddockRecords(int pdkID, const QString& condition)
{
    QString where = QStringLiteral("(PdkID = :Value)");
    // A blank condition would leave a dangling AND. The text is joined on without brackets, so a
    // condition containing OR has to bring its own.
    if (!condition.trimmed().isEmpty())
        where += QStringLiteral(" AND ") + condition;
    return CountInJobTables(where, pdkID);
}

int GetRecordPABRID(TDataSet* dataSet)
{
    TField* field = dataSet ? dataSet->FindField(QStringLiteral("PABRID")) : nullptr;
    if (!field || field->IsNull())
        return 0;
    return field->AsInteger();
}

int GetPABRType(int planKey)
{
    return GetIntegerFromSQL(QStringLiteral("SELECT PABRType FROM PABR WHERE PABRID = :Key"), TSQLParams{{"Key", planKey}}, 0);
}

bool JobHasNotes(int jobNo)
{
    return GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM JobNotes WHERE JobNo = :Job"), TSQLParams{{"Job", jobNo}}, 0)
           > 0;
}

bool PaddockSeasonHasCrops(int pdkID, const QString& season)
{
    if (PlanBudgetMode == pbmBudget)
        return GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM CropStats_Budget WHERE (BudgetID = :Budget) AND "
                                                "(PdkID = :Pdk) AND ([Year] = :Year)"),
                                 TSQLParams{{"Budget", CurrentBudgetID}, {"Pdk", pdkID}, {"Year", season}}, 0)
               > 0;
    return GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM CropStats WHERE (PdkID = :Pdk) AND ([Year] = :Year)"),
                             TSQLParams{{"Pdk", pdkID}, {"Year", season}}, 0)
           > 0;
}

void DeleteCropStatsRow(int pdkID, const QString& season, const QString& cropCode)
{
    TSQLParams params{{"Pdk", pdkID}, {"Year", season}, {"Crop", cropCode}};
    QString where = QStringLiteral("(PdkID = :Pdk) AND ([Year] = :Year) AND (CropCode = :Crop)");
    // The budget key is bound only in the branch whose WHERE text names it.
    if (PlanBudgetMode == pbmBudget) {
        params.emplace_back("Budget", CurrentBudgetID);
        DeleteRecords(QStringLiteral("CropStats_Budget"), where + QStringLiteral(" AND (BudgetID = :Budget)"), params);
    } else {
        DeleteRecords(QStringLiteral("CropStats"), where, params);
    }
}

int GetCropStatsInteger(const QString& field, int planKey, int pdkID, const QString& season, const QString& cropCode,
                        int defaultValue)
{
    TSQLParams params{{"Pdk", pdkID}, {"Year", season}, {"Crop", cropCode}};
    QString table = QStringLiteral("CropStats");
    QString where = QStringLiteral("(PdkID = :Pdk) AND ([Year] = :Year) AND (CropCode = :Crop)");
    // The type is looked up only for a positive key. A key without a plan row has type 0 and so
    // reads the actual table.
    if (planKey > 0 && GetPABRType(planKey) == 3) {
        table = QStringLiteral("CropStats_Budget");
        where += QStringLiteral(" AND (BudgetID = :Budget)");
        params.emplace_back("Budget", planKey);
    }
    const Variant v = GetValueFromSQL(QStringLiteral("SELECT [%1] FROM %2 WHERE %3").arg(field, table, where), params, Null());
    // A missing row and a null column both arrive as null here and both give the default.
    return VarIsNull(v) ? defaultValue : v.toInt();
}
