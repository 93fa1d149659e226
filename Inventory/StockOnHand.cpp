// The stock on hand of consumables from the inventory transactions view.

#include "Inventory/StockOnHand.h"

#include "Inventory/Inv_Globals.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DataSet.h"

#include <QScopeGuard>
#include <QStringList>

QList<int> IntegerList(const QString& text)
{
    QList<int> result;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        if (ok)
            result << n;
    }
    return result;
}

namespace {

const QString View = QStringLiteral("InventoryTransactions");

QString JoinNumbers(const QList<int>& numbers)
{
    QStringList texts;
    for (int n : numbers)
        texts << QString::number(n);
    return texts.join(QStringLiteral(", "));
}

// The condition that keeps a row when its type's batches are not tracked, or when its batch is the
// one given (the rows without a batch when none is given): the effect of the tracked batch-number
// expression with its batch branch made a comparison. Empty when no type is tracked.
QString TrackedBatchCondition(bool batchGiven)
{
    const QString types = GetBatchNoMandatoryConTypes();
    const QString chems = GetBatchNoMandatoryChemTypes();
    if (types.isEmpty() && chems.isEmpty())
        return QString();
    QString tracked;
    if (chems.isEmpty())
        tracked = QStringLiteral("(Nz(%1.Type,0) IN (%2))").arg(View, types);
    else if (types.isEmpty())
        tracked = QStringLiteral("(Nz(%1.ChemType,'') IN (%2))").arg(View, chems);
    else
        tracked = QStringLiteral("((Nz(%1.Type,0) IN (%2)) AND ((Nz(%1.Type,0) <> 2) OR (Nz(%1.ChemType,'') IN (%3))))").arg(View, types, chems);
    const QString batch = batchGiven ? QStringLiteral("(%1.BatchNo = :BatchNo)").arg(View)
                                     : QStringLiteral("((%1.BatchNo = '') OR (%1.BatchNo IS NULL))").arg(View);
    return QStringLiteral("((NOT %1) OR %2)").arg(tracked, batch);
}

QString LocationCondition(int locID)
{
    return locID > 0 ? QStringLiteral("(%1.LocID = :LocID)").arg(View) : QStringLiteral("((%1.LocID IS NULL) OR (%1.LocID <= 0))").arg(View);
}

} // namespace

double CalculateStockOnHand(int options, int itemID, const QString& batchNo, TDateTime asAt, int locID)
{
    if (itemID <= 0)
        return 0;
    const bool posting = options & sohPostingDate;
    const QString dateField = posting ? QStringLiteral("dbPostDate") : QStringLiteral("TheDate");
    QString sql = QStringLiteral("SELECT TableType, QuantityIn, QuantityOut, %1 AS MovementDate FROM %2 WHERE (%2.ClientID = :ClientID) "
                                 "AND (%2.ConID = :ConID) AND (%2.%1 <= :AsAt)")
                      .arg(dateField, View);
    TSQLParams params{{"ClientID", CurrentClientID()}, {"ConID", itemID}, {"AsAt", double(asAt), ftDateTime}};
    if (options & sohByAnyBatch) {
        sql += batchNo.isEmpty() ? QStringLiteral(" AND ((%1.BatchNo = '') OR (%1.BatchNo IS NULL))").arg(View)
                                 : QStringLiteral(" AND (%1.BatchNo = :BatchNo)").arg(View);
        if (!batchNo.isEmpty())
            params.push_back({"BatchNo", batchNo, ftString});
    } else if (options & sohByBatch) {
        const QString condition = TrackedBatchCondition(!batchNo.isEmpty());
        if (!condition.isEmpty()) {
            sql += QStringLiteral(" AND ") + condition;
            if (!batchNo.isEmpty())
                params.push_back({"BatchNo", batchNo, ftString});
        }
    }
    if (options & sohByLocation) {
        sql += QStringLiteral(" AND ") + LocationCondition(locID);
        if (locID > 0)
            params.push_back({"LocID", locID});
    }
    // The inventory records of the item before its consumption, each kind by date.
    sql += QStringLiteral(" ORDER BY %1.TableType DESC, %1.%2, %1.MergeJobNo, %1.QuantityOut").arg(View, dateField);
    const auto q = OpenQuery(sql, params, ooReRaise | ooOneWay);
    const bool interfacing = ConsumableInterfacingMode();
    const TDateTime start = interfacing ? GetInventoryStartDate() : TDateTime(0);
    double in = 0, out = 0;
    TDateTime earliest = asAt + 9999;
    TField* kind = q->FieldByName(QStringLiteral("TableType"));
    TField* qtyIn = q->FieldByName(QStringLiteral("QuantityIn"));
    TField* qtyOut = q->FieldByName(QStringLiteral("QuantityOut"));
    TField* date = q->FieldByName(QStringLiteral("MovementDate"));
    for (; !q->Eof(); q->Next()) {
        const QString k = kind->AsString();
        const TDateTime d = date->AsDateTime();
        if (k == QLatin1String("Z")) {
            in += qtyIn->AsFloat();
            if (d < earliest)
                earliest = d;
        } else if (k == QLatin1String("A")) {
            if (d >= earliest || (interfacing && d >= start))
                out += qtyOut->AsFloat();
        }
    }
    const double result = in - out;
    return (result > -0.0000001 && result < 0.0000001) ? 0.0 : result;
}

void FillStockOnHandTable(int options, const QString& itemIDs, const QString& locIDs, TDateTime asAt)
{
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    ExecuteWorkSQL(QStringLiteral("DELETE FROM InvSOH"));
    const bool byBatch = options & sohByBatch;
    const bool byLocation = options & sohByLocation;
    const QString dateField = (options & sohPostingDate) ? QStringLiteral("dbPostDate") : QStringLiteral("TheDate");
    const QString batchExpr = StockBatchNoExpression(View);
    const bool batchGroups = byBatch && batchExpr != QLatin1String("(NULL)");

    QString sql = QStringLiteral("SELECT %1.ConID, MAX(%1.%2) AS TheDate, MAX(%1.MergeJobNo) AS MergeJobNo, ").arg(View, dateField);
    sql += byLocation ? QStringLiteral("%1.Location, %1.LocID, ").arg(View) : QStringLiteral("NULL AS Location, 0 AS LocID, ");
    sql += byBatch ? batchExpr + QStringLiteral(" AS BatchNo, ") : QStringLiteral("NULL AS BatchNo, ");
    sql += QStringLiteral("%1.Consumable, %1.ItemNo, MAX(%1.Type) AS Type, MAX(%1.ChemType) AS ChemType, MAX(%1.LastCost) AS LastPurchasePrice, "
                          "MAX(%1.PU) AS Unit, MIN(Nz(%1.Finished,0)) AS Finished, MAX(%1.ConsumablesCost) AS ConsumablesCost FROM %1 "
                          "WHERE (%1.ClientID = :ClientID)")
               .arg(View);
    const TDateTime nextDay = DateOf(asAt) + 1;
    TSQLParams params{{"ClientID", CurrentClientID()}, {"NextDay", double(nextDay), ftDateTime}};
    // The inventory records up to the date; in the interfacing mode the uses from its start date too.
    const TDateTime start = ConsumableInterfacingMode() ? GetInventoryStartDate() : TDateTime(0);
    if (ConsumableInterfacingMode() && DateOf(asAt) >= DateOf(start)) {
        sql += QStringLiteral(" AND (((%1.TableType = 'Z') AND (%1.%2 < :NextDay)) OR ((%1.TableType <> 'Z') AND (%1.%2 >= :Start) AND (%1.%2 < :NextDay)))")
                   .arg(View, dateField);
        params.push_back({"Start", double(DateOf(start)), ftDateTime});
    } else {
        sql += QStringLiteral(" AND (%1.TableType = 'Z') AND (%1.%2 < :NextDay)").arg(View, dateField);
    }
    const QList<int> items = IntegerList(itemIDs);
    if (!items.isEmpty())
        sql += QStringLiteral(" AND (%1.ConID IN (%2))").arg(View, JoinNumbers(items));
    if (byLocation && !locIDs.trimmed().isEmpty()) {
        QList<int> locations = IntegerList(locIDs);
        const bool none = locations.removeAll(UnspecifiedLocID) > 0;
        if (none && locations.isEmpty())
            sql += QStringLiteral(" AND (%1.LocID IS NULL)").arg(View);
        else if (none)
            sql += QStringLiteral(" AND ((%1.LocID IN (%2)) OR (%1.LocID IS NULL))").arg(View, JoinNumbers(locations));
        else
            sql += QStringLiteral(" AND (%1.LocID IN (%2))").arg(View, locations.isEmpty() ? QStringLiteral("-999") : JoinNumbers(locations));
    }
    sql += QStringLiteral(" GROUP BY %1.ConID, %1.Consumable, %1.ItemNo").arg(View);
    if (byLocation)
        sql += QStringLiteral(", %1.Location, %1.LocID").arg(View);
    if (batchGroups)
        sql += QStringLiteral(", ") + batchExpr;
    sql += QStringLiteral(" ORDER BY ");
    if (byLocation)
        sql += QStringLiteral("%1.Location, %1.LocID, ").arg(View);
    sql += QStringLiteral("%1.ConID").arg(View);
    if (batchGroups)
        sql += QStringLiteral(", ") + batchExpr;

    const auto groups = OpenQuery(sql, params, ooReRaise);
    const auto soh = OpenWorkQueryEx(QStringLiteral("SELECT * FROM InvSOH"), ooLive | ooReRaise);
    const TRecordValueCopier copier(groups.get(), soh.get(), QString());
    for (groups->First(); !groups->Eof(); groups->Next()) {
        const int loc = groups->FieldByName(QStringLiteral("LocID"))->AsInteger();
        const int stockOptions = (options & (sohByLocation | sohPostingDate)) | (byBatch ? StockBatchOption() : 0);
        const double stock = CalculateStockOnHand(stockOptions,
                                                  groups->FieldByName(QStringLiteral("ConID"))->AsInteger(),
                                                  groups->FieldByName(QStringLiteral("BatchNo"))->AsString(), asAt,
                                                  loc < 1 ? UnspecifiedLocID : loc);
        if ((options & sohOmitZero) && stock == 0.0)
            continue;
        soh->Append();
        copier.Copy();
        soh->FieldByName(QStringLiteral("ClientID"))->SetAsInteger(CurrentClientID());
        soh->FieldByName(QStringLiteral("BusinessUnit"))->SetAsString(QString());
        soh->FieldByName(QStringLiteral("Finished"))->SetAsBoolean(groups->FieldByName(QStringLiteral("Finished"))->AsInteger() != 0);
        soh->FieldByName(QStringLiteral("Cost"))->SetAsFloat(groups->FieldByName(QStringLiteral("ConsumablesCost"))->AsFloat());
        soh->FieldByName(QStringLiteral("SOH"))->SetAsFloat(stock);
        soh->Post();
    }
}
