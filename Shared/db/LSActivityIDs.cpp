#include "Shared/db/LSActivityIDs.h"

#include "Shared/db/Formulae.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>

#include <algorithm>

namespace {

// The columns that hold a livestock activity's ID.
struct TActivityColumn {
    const char* Table;
    const char* Column;
};
constexpr TActivityColumn ActivityColumns[] = {{"LS_Activity", "ActivityId"}, {"LS_MobRecs", "ActivityID"},      {"LS_ActMethod", "ActivityId"},
                                               {"Consumables", "ActivityId"}, {"LS_VetMixes", "ActivityID"},     {"LS_SuppFeedMixes", "ActivityID"},
                                               {"SA_VetManuTask", "ActivityID"}};

// Parked IDs lie above every ID the record-ID counter gives a dataset's rows in practice and below the
// range of the counter's negative keys.
constexpr int ParkedOffset = 1000000000;

void MoveActivityID(int from, int to)
{
    for (const TActivityColumn& c : ActivityColumns)
        ExecuteSQL(QStringLiteral("UPDATE %1 SET %2 = :ToID WHERE %2 = :FromID").arg(QLatin1String(c.Table), QLatin1String(c.Column)),
                   {{"ToID", to}, {"FromID", from}});
}

} // namespace

void RenumberSystemLivestockActivities()
{
    if (GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM LS_MobRecs WHERE ActivityID IN (1, 9, 13)"), {}, 0) > 0)
        return;
    QList<QPair<int, QString>> shipped;
    {
        auto q = OpenQueryOn(TavQueriesDBName, QStringLiteral("SELECT ActivityId, Activity FROM LS_Activity WHERE UserDefined = False ORDER BY ActivityId"), {},
                             ooReRaise);
        for (; !q->Eof(); q->Next())
            shipped.append({q->FieldByName("ActivityId")->AsInteger(), q->FieldByName("Activity")->AsString()});
    }
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    // The dataset's rows, read once inside the transaction and kept as the steps below change them:
    // each step asks of these what it would otherwise ask the database a row at a time.
    QMap<int, QString> held;
    {
        auto q = OpenQuery(QStringLiteral("SELECT ActivityId, Activity FROM LS_Activity"), ooReRaise);
        for (; !q->Eof(); q->Next())
            held.insert(q->FieldByName("ActivityId")->AsInteger(), q->FieldByName("Activity")->AsString());
    }
    const auto moveRow = [&](int from, int to) {
        MoveActivityID(from, to);
        const auto it = held.find(from);
        if (it == held.end())
            return;
        const QString name = it.value();
        held.erase(it);
        held.insert(to, name);
    };
    QHash<QString, int> current;
    for (auto it = held.cbegin(); it != held.cend(); ++it)
        current.insert(it.value().trimmed().toUpper(), it.key());
    QList<QPair<int, int>> moves;
    for (const auto& [id, name] : shipped) {
        const auto at = current.constFind(name.toUpper());
        if (at != current.constEnd() && at.value() != id)
            moves.append({at.value(), id});
    }
    // Park the rows that move; give a new key to a row of the dataset's own that holds a shipped
    // number under another name; then put each parked row at its number and add the missing ones.
    for (const auto& [from, to] : moves)
        moveRow(from, from + ParkedOffset);
    for (const auto& [id, name] : shipped) {
        transaction.CheckOpen();
        const QString holder = held.value(id);
        if (!holder.isEmpty() && holder.trimmed().compare(name, Qt::CaseInsensitive) != 0)
            moveRow(id, GetNextPrimaryID());
    }
    for (const auto& [from, to] : moves)
        moveRow(from + ParkedOffset, to);
    for (const auto& [id, name] : shipped) {
        const bool there = held.contains(id) || std::any_of(held.cbegin(), held.cend(), [&](const QString& activity) {
                               return activity.compare(name, Qt::CaseInsensitive) == 0;
                           });
        if (there)
            continue;
        ExecuteSQL(QStringLiteral("INSERT INTO LS_Activity (ClientID, ActivityId, Activity, UserDefined) VALUES (0, :ID, :Name, False)"),
                   {{"ID", id}, {"Name", name, ftString}});
        held.insert(id, name);
    }
    transaction.Commit();
}
