/*
 * Checks, deletes and reads crop statistics rows, choosing between CropStats and CropStats_Budget.
 * The check and the delete follow the current budget mode and take the budget from PABRState,
 * while GetCropStatsInteger goes by the plan key it is given, whatever the mode.
 */
#include "Cropping/Shared/CropStatsRows.h"

#include "Cropping/Shared/BudgetMode.h"
#include "Cropping/Shared/PABR.h"
#include "Shared/db/SQLParams.h"
#include "Shared/db/dbUtil.h"

bool PaddockSeasonHasCrops(int pdkID, const QString& season)
{
    if (InBudgetMode())
        return GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM CropStats_Budget WHERE (BudgetID = :Budget) AND "
                                                "(PdkID = :Pdk) AND ([Year] = :Year)"),
                                 TSQLParams{{"Budget", PABRState.PABRID}, {"Pdk", pdkID}, {"Year", season}}, 0)
               > 0;
    return GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM CropStats WHERE (PdkID = :Pdk) AND ([Year] = :Year)"),
                             TSQLParams{{"Pdk", pdkID}, {"Year", season}}, 0)
           > 0;
}

void DeleteCropStatsRow(int pdkID, const QString& season, const QString& cropCode)
{
    TSQLParams params{{"Pdk", pdkID}, {"Year", season}, {"Crop", cropCode}};
    const QString where = QStringLiteral("(PdkID = :Pdk) AND ([Year] = :Year) AND (CropCode = :Crop)");
    if (InBudgetMode()) {
        // The budget table needs the budget in its condition, or the same paddock, season and crop
        // code would be deleted from every budget.
        params.emplace_back("Budget", PABRState.PABRID);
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
    // A key of 0 or below, or one of a plan that is not a budget, reads the actual rows.
    if (planKey > 0 && GetPABRType(planKey) == ptBudget) {
        table = QStringLiteral("CropStats_Budget");
        where += QStringLiteral(" AND (BudgetID = :Budget)");
        params.emplace_back("Budget", planKey);
    }
    // Null is the fallback, so a missing row and an empty field both end in defaultValue, while a
    // stored 0 is returned as 0.
    const Variant v = GetValueFromSQL(QStringLiteral("SELECT [%1] FROM %2 WHERE %3").arg(field, table, where), params, Null());
    return VarIsNull(v) ? defaultValue : v.toInt();
}
