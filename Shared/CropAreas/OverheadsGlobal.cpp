/*
 * Builds the SQL conditions that let overhead centres, the paddock rows of farm -20, into a
 * client's list or keep them out, and works out what part of their cost an area carries. The
 * option GeneralOverheads is read at each call, so a condition built earlier does not follow a
 * later change of it. The area functions sum PdkStats; the cost functions sum the season or budget
 * statistics and take the total area as an argument. Errors in the cost functions are shown and
 * become 0, while those of the area functions reach the caller.
 */
#include "Shared/CropAreas/OverheadsGlobal.h"

#include "Shared/CropAreas/PABR.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/RtlMath.h"

namespace {

// Zero and negative IDs both stand for the current client.
int ClientOrCurrent(int clientID)
{
    return clientID > 0 ? clientID : CurrentClientID();
}

QString ClientCondition(const QString& table, int client)
{
    return QStringLiteral(" (%1.ClientID = %2) ").arg(table).arg(client);
}

// The client's rows but its overhead centres: centres carry the client's ID, and while general
// overheads are not recorded they stay out of every list.
QString ClientConditionWithoutCentres(const QString& table, int client)
{
    return QStringLiteral(" ((%1.ClientID = %2) AND (%1.FarmID <> -20)) ").arg(table).arg(client);
}

// The first value of a sum (0 when there is none) rounded to the power of ten, halves to even.
double RoundedSum(const QString& sql, const TSQLParams& params, int digit)
{
    // SUM over no rows gives Null, which becomes 0.0 before the rounding. The digit is a power of
    // ten, so -4 keeps four decimals and -6 keeps six.
    return RoundTo(VarToVar(GetValueFromSQL(sql, params, Null()), 0.0).toDouble(), digit);
}

} // namespace

QString MakeClientWhereWithOverheads(int ClientID, const QString& Table)
{
    const int client = ClientOrCurrent(ClientID);
    // With the option on, the farm -20 branch tests no client, so centres of other clients come in
    // as well.
    if (GeneralOverheads())
        return QStringLiteral(" ((%1.ClientID = %2) OR (%1.FarmID = -20)) ").arg(Table).arg(client);
    return ClientConditionWithoutCentres(Table, client);
}

QString MakeClientWhereWithOverheadsFor2Tables(int ClientID, const QString& Table1, const QString& Table2)
{
    const int client = ClientOrCurrent(ClientID);
    // Here a centre is tied to the client through Table2, unlike in the one-table condition. The
    // first arg call fills %1 and %2 together, and the second puts the client into both places of
    // %3.
    if (GeneralOverheads())
        return QStringLiteral(" ((%1.ClientID = %3) OR ((%2.ClientID = %3) AND (%1.FarmID = -20))) ").arg(Table1, Table2).arg(client);
    return ClientConditionWithoutCentres(Table1, client);
}

QString MakeClientWhereWithSharedCentres(int ClientID, const QString& Table)
{
    const int client = ClientOrCurrent(ClientID);
    if (!GeneralOverheads())
        return ClientConditionWithoutCentres(Table, client);
    const QString own = ClientCondition(Table, client);
    // Both tests are needed because in SQL a comparison with Null is never true, so the equality
    // alone would miss centres whose code is Null.
    const QString centres =
        QStringLiteral(" ((%1.FarmID = -20) AND ((%1.ACCode IS NULL) OR (%1.ACCode = %2))) ").arg(Table, QuotedSQLStr(QString()));
    return QStringLiteral(" (") + own + QStringLiteral(" OR ") + centres + QStringLiteral(" )");
}

QString MakeOverheadCentresSQL(bool WithoutCode, bool WithCode, bool WithProjects)
{
    const QString empty = QuotedSQLStr(QString());
    QString sql;
    if (WithoutCode)
        sql = QStringLiteral("SELECT PaddockList.ClientID, PaddockList.Pdk, PaddockList.PdkID, PaddockList.AArea, PaddockList.ACCode, "
                             "PaddockList.SpreadMethod FROM PaddockList WHERE (PaddockList.FarmID = -20) AND ((PaddockList.ACCode IS "
                             "NULL) OR (PaddockList.ACCode = %1))")
                  .arg(empty);
    if (!sql.isEmpty() && WithCode)
        sql += QStringLiteral(" UNION ALL ");
    if (WithCode) {
        sql += QStringLiteral("SELECT PaddockList.ClientID, PaddockList.Pdk, PaddockList.PdkID, PaddockList.AArea, PaddockList.ACCode, "
                              "PaddockList.SpreadMethod FROM PaddockList WHERE (PaddockList.FarmID = -20) AND (PaddockList.ACCode IS NOT "
                              "NULL) AND (PaddockList.ACCode <> %1) ")
                   .arg(empty);
        // The pseudo centre gives the same six columns in the same order as the SELECTs above,
        // because UNION matches them by position. WithProjects has no effect without WithCode.
        if (WithProjects)
            sql += QStringLiteral("UNION ALL SELECT 0 AS ClientID, %1 AS Pdk, -777 AS PdkID, 0.0 AS AArea, %1 AS ACCode, 0 AS SpreadMethod "
                                  "FROM Formulae ")
                       .arg(QuotedSQLStr(QStringLiteral("PROJECTS")));
    }
    // One ORDER BY at the end sorts the whole union. At least one of WithoutCode and WithCode must
    // be set for a complete statement.
    return sql + QStringLiteral(" ORDER BY Pdk ");
}

double GetTotalPaddockArea(int FarmID, const QString& AreaField, const QString& Condition)
{
    // No client is named here, so narrowing the sum to one client is up to Condition.
    QString sql = QStringLiteral("SELECT SUM(") + AreaField
                  + QStringLiteral(") FROM PdkStats WHERE (PdkStats.FarmID <> -20) AND (PdkStats.IsCurrent = True)");
    TSQLParams params;
    if (FarmID != 0) {
        InsertSQLWhere(sql, QStringLiteral("FarmID = :FarmID"));
        params.emplace_back("FarmID", FarmID);
    }
    InsertSQLWhere(sql, Condition);
    return RoundedSum(sql, params, -6);
}

double GetOverheadCentresArea(bool WithoutCode, bool WithCode, const QString& Condition, const QString& AreaField)
{
    QString sql = QStringLiteral("SELECT SUM(") + AreaField
                  + QStringLiteral(") FROM PdkStats WHERE (PdkStats.FarmID = -20) AND (PdkStats.IsCurrent = True)");
    const QString empty = QuotedSQLStr(QString());
    // Only a single flag needs a test: with both set, the two tests together would let every
    // centre through anyway.
    if (WithoutCode && !WithCode)
        InsertSQLWhere(sql, QStringLiteral("((PdkStats.ACCode IS NULL) OR (PdkStats.ACCode = %1))").arg(empty));
    else if (WithCode && !WithoutCode)
        InsertSQLWhere(sql, QStringLiteral("((PdkStats.ACCode IS NOT NULL) AND (PdkStats.ACCode <> %1))").arg(empty));
    InsertSQLWhere(sql, Condition);
    return RoundedSum(sql, {}, -6);
}

double GetOnFarmOverheadsTotalValue(int BudgetID, const QString& Year, int CentrePdkID, const QString& Condition)
{
    try {
        QString sql = QStringLiteral("SELECT SUM(Total) FROM FPYStatsBrowse WHERE (FPYStatsBrowse.FarmID = -20) ");
        TSQLParams params;
        if (CentrePdkID > 0) {
            sql += QStringLiteral(" AND (FPYStatsBrowse.PdkID = :CentrePdkID)");
            params.emplace_back("CentrePdkID", CentrePdkID);
        }
        // A budget above 0 wins over Year, which is then not looked at. Without a budget, a blank
        // Year leaves the sum running over all seasons.
        if (BudgetID <= 0) {
            if (!Year.trimmed().isEmpty()) {
                InsertSQLWhere(sql, QStringLiteral("[Year] = :Year"));
                params.emplace_back("Year", Year);
            }
        } else {
            InsertSQLWhere(sql, QStringLiteral("BudgetID = :BudgetID"));
            params.emplace_back("BudgetID", BudgetID);
            // The rename must follow the centre condition, which names the season table too. It
            // runs before Condition is added, so with a budget the caller's Condition has to name
            // FPYStats_BudgetBrowse itself.
            sql.replace(QStringLiteral("FPYStatsBrowse"), QStringLiteral("FPYStats_BudgetBrowse"));
        }
        InsertSQLWhere(sql, Condition);
        return RoundedSum(sql, params, -4);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("OverheadsGlobal.GetOnFarmOverheadsTotalValue()"));
        return 0;
    }
}

double GetOnFarmProRateredOverheadsForArea(int BudgetID, const QString& Year, double Area, double TotalArea, int CentrePdkID)
{
    try {
        // The empty condition takes in all rows of the season or budget. If reading the total
        // fails, that error has already been shown there and the share comes out as 0.
        return CalculateProRateredOverheadTotalForArea(GetOnFarmOverheadsTotalValue(BudgetID, Year, CentrePdkID, QString()), Area,
                                                       TotalArea);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("OverheadsGlobal.GetOnFarmProRateredOverheadsForArea()"));
        return 0;
    }
}

double CalculateProRateredOverheadTotalForArea(double OverheadTotal, double Area, double TotalArea)
{
    try {
        if (TotalArea == 0)
            return 0;
        // A total of 1000 for an area of 25 out of 300 gives 1000 x 25 / 300 = 83.3333.
        return RoundTo(OverheadTotal * Area / TotalArea, -4);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("OverheadsGlobal.CalculateProRateredOverheadTotalForArea()"));
        return 0;
    }
}
