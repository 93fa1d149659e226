// The one-time repair of the stocked-paddock chain of a dataset written by an older version.

#include "Livestock/Entry/ls_Globals.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/Progress.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Vcl/Forms.h"

#include <vector>

namespace {

const QString RepairedOption = QStringLiteral("FixLegacyStkdPdks1");

struct TCurrentPair {
    int JobNo = 0;
    int MobID = 0;
    int PdkID = 0;
    QString MobCode;
};

// Each job's current rows of the business unit, one per mob and paddock.
std::vector<TCurrentPair> CurrentPairs()
{
    std::vector<TCurrentPair> pairs;
    const auto q = OpenQuery(QStringLiteral("SELECT S.JobNo, S.MobID, S.PdkID, M.MobCode FROM LS_StkdPdks S LEFT JOIN LS_MobsList M ON (M.MobID = S.MobID) "
                                            "WHERE (S.ClientID = :ClientID) AND (S.[Current] <> 0) AND (S.JobNo IS NOT NULL) AND (S.MobID IS NOT NULL) AND "
                                            "(S.PdkID IS NOT NULL) GROUP BY S.JobNo, S.MobID, S.PdkID, M.MobCode ORDER BY S.JobNo, S.MobID, S.PdkID"),
                             {{"ClientID", CurrentClientID()}}, ooReRaise);
    for (q->First(); !q->Eof(); q->Next())
        pairs.push_back({q->FieldByName(QStringLiteral("JobNo"))->AsInteger(), q->FieldByName(QStringLiteral("MobID"))->AsInteger(),
                         q->FieldByName(QStringLiteral("PdkID"))->AsInteger(), q->FieldByName(QStringLiteral("MobCode"))->AsString().trimmed()});
    return pairs;
}

void RemoveLegacyRows(const std::vector<TCurrentPair>& pairs, bool showProgress, bool& cancelled)
{
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    ExecuteSQL(QStringLiteral("DELETE FROM LS_StkdPdks WHERE (ClientID = :ClientID) AND ((MobID IS NULL) OR (PdkID IS NULL) OR (JobNo IS NULL))"),
               {{"ClientID", CurrentClientID()}});
    int step = 0;
    for (const TCurrentPair& pair : pairs) {
        if (showProgress)
            ReportProgress(++step, QStringLiteral("Mob Code: ") + pair.MobCode, cancelled);
        transaction.CheckOpen();
        // Only the job's closed rows in the paddock of its current row: a job that moved part of a mob
        // keeps its closed row in the paddock the rest later left.
        ExecuteSQL(QStringLiteral("DELETE FROM LS_StkdPdks WHERE (ClientID = :ClientID) AND (JobNo = :JobNo) AND (MobID = :MobID) AND (PdkID = :PdkID) "
                                  "AND ([Current] = :Closed)"),
                   {{"ClientID", CurrentClientID()}, {"JobNo", pair.JobNo}, {"MobID", pair.MobID}, {"PdkID", pair.PdkID}, {"Closed", false}});
    }
    transaction.Commit();
}

} // namespace

bool FixLegacyStkdPdks()
{
    if (GetPrivateConfigBoolean(RepairedOption, false))
        return true;
    // A user who may not write livestock leaves the repair to one who may, and writes nothing, not even
    // the option (a reporter's opening leaves the dataset as it was).
    if (!MayWriteLivestock())
        return true;
    bool done = false;
    {
        TCursorGuard busy;
        try {
            const std::vector<TCurrentPair> pairs = CurrentPairs();
            if (int(pairs.size()) > LegacyRepairProgressRows) {
                done = RunWithProgress([&](bool& cancelled) { RemoveLegacyRows(pairs, true, cancelled); }, QStringLiteral("Updating Records ..."),
                                       QStringLiteral("Removing unused Stocked %1 records").arg(PaddockTermPlural), QStringLiteral("Mob Code:"), false);
            } else {
                bool cancelled = false;
                RemoveLegacyRows(pairs, false, cancelled);
                done = true;
            }
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            ShowError(e, QStringLiteral("ls_Globals.FixLegacyStkdPdks()"));
            return false;
        }
    }
    return done && SetPrivateConfigBoolean(RepairedOption, true);
}
