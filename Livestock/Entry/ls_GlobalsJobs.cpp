// Saved livestock jobs as a whole: deleting every row of a job, and whether a job's mobs still stand
// where it found them (the diary's copy check).

#include "Livestock/Entry/ls_Globals.h"

#include "Livestock/Entry/ls_GlobalsRows.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Rtl/SysUtils.h"

namespace {

// The job tables whose rows carry the job number and the business unit, in the order they go.
const char* const JobRowTables[] = {"LS_StkdPdks", "LS_Moves", "LS_MobStats", "LS_Splits", "LS_StockNumbers", "LS_SRReclass"};
const char* const JobRecordTables[] = {"LS_Attributes", "LS_MateSires", "LS_MobRecs", "LS_InternalAgistments"};

void DeleteJobRowsOf(const char* table, const TSQLParams& params)
{
    ExecuteSQL(QStringLiteral("DELETE FROM %1 WHERE JobNo = :Job AND ClientID = :Client").arg(QLatin1String(table)), params);
}

// The day's ordinal suffix ("st", "nd", "rd", "th").
QString DayOrdinalSuffix(int day)
{
    if (day % 100 >= 11 && day % 100 <= 13)
        return QStringLiteral("th");
    switch (day % 10) {
    case 1: return QStringLiteral("st");
    case 2: return QStringLiteral("nd");
    case 3: return QStringLiteral("rd");
    default: return QStringLiteral("th");
    }
}

} // namespace

void DeleteLSJobRows(int jobNo, int clientID)
{
    const TSQLParams params{{"Job", jobNo}, {"Client", clientID > 0 ? clientID : CurrentClientID()}};
    for (const char* table : JobRowTables)
        DeleteJobRowsOf(table, params);
    ExecuteSQL(QStringLiteral("DELETE FROM LS_StkdPdksAttributes WHERE JobNo = :Job AND ClientID = :Client"), params);
    // The attribute records of the jobs linked to this one go with it.
    ExecuteSQL(QStringLiteral("DELETE FROM LS_StkdPdksAttributes WHERE ClientID = :Client AND JobNo IN (SELECT DISTINCT JobNo FROM "
                              "LS_Attributes WHERE LinkTo_JobNo = :Job AND ClientID = :Client AND LinkTo_JobNo <> 0 AND LinkTo_JobNo IS NOT NULL)"),
               params);
    for (const char* link : {"JobNo", "LinkTo_JobNo"})
        ExecuteSQL(QStringLiteral("DELETE FROM LS_AttributesDetail WHERE EXISTS (SELECT 1 FROM LS_Attributes WHERE LS_Attributes.ClientID = "
                                  "LS_AttributesDetail.ClientID AND LS_Attributes.AttributeID = LS_AttributesDetail.AttributeID AND "
                                  "LS_Attributes.%1 = :Job AND LS_Attributes.ClientID = :Client)")
                       .arg(QLatin1String(link)),
                   params);
    ExecuteSQL(QStringLiteral("DELETE FROM LS_Attributes WHERE LinkTo_JobNo = :Job AND ClientID = :Client"), params);
    for (const char* table : JobRecordTables)
        DeleteJobRowsOf(table, params);
}

bool DeleteLivestockJob(int jobNo, int clientID)
{
    TDatabase* db = CurrentDatabase();
    bool owned = false;
    try {
        if (!db->Connected())
            db->Open();
        // Every table of the job in one transaction: the caller's when it has one open, so that its own
        // rows and these go or stay together.
        owned = StartWriteTransaction(db);
        TTransactionScope transaction(db, owned);
        DeleteLSJobRows(jobNo, clientID);
        transaction.Commit();
        return true;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // The scope has rolled back a transaction of its own; inside the caller's, the caller's answer
        // to false (or the error trap's Abort) takes the job back.
        ShowError(e, QStringLiteral("ls_Globals.DeleteLSJob()"));
        return false;
    }
}

bool IsMobCurrentAtDate(int mobID, int pdkID, TDateTime fromDate, TDateTime toDate)
{
    const TSQLParams params{{"Client", CurrentClientID()}, {"Mob", mobID}, {"Pdk", pdkID}, {"FromDate", std::floor(double(fromDate)), ftDateTime},
                            {"ToDate", std::floor(double(toDate)), ftDateTime}};
    auto query = OpenQuery(QStringLiteral("SELECT MobID, PdkID, TheDate FROM ls_CurrentStkdPdks WHERE (ClientID = :Client) AND (MobID = :Mob) AND (PdkID = :Pdk) AND "
                                          "( (TheDate < :FromDate) OR ( (TheDate >= :FromDate) AND (TheDate <= :ToDate) ) )"),
                           params, ooReRaise);
    return !query->Eof();
}

bool AreJobMobsCurrentAtDate(int jobNo, TDateTime fromDate, TDateTime toDate, bool showMessage)
{
    auto pairs = OpenQuery(QStringLiteral("SELECT MobID, PdkID FROM ls_mobrecs WHERE JobNo = :Job AND ClientID = :Client"),
                           TSQLParams{{"Job", jobNo}, {"Client", CurrentClientID()}}, ooReRaise);
    if (pairs->Eof())
        return false;
    for (pairs->First(); !pairs->Eof(); pairs->Next()) {
        if (IsMobCurrentAtDate(LsRows::Integer(pairs.get(), "MobID"), LsRows::Integer(pairs.get(), "PdkID"), fromDate, toDate))
            continue;
        if (showMessage) {
            int year = 0, month = 0, day = 0;
            DecodeDate(toDate, year, month, day);
            const QString when = FormatDateTime(QStringLiteral("dddd d"), toDate) + DayOrdinalSuffix(day)
                                 + FormatDateTime(QStringLiteral(" mmmm yyyy"), toDate);
            ShowInfoMessage(QStringLiteral("Copy Livestock Activity"), QStringLiteral("Please Note"),
                            QStringLiteral("Some or all of the mobs for this job are not available/current as at this date... \n\n%1").arg(when)
                                + QStringLiteral("\n\n") + QStringLiteral("Please specify another %1 before proceeding.").arg(QStringLiteral("Date")));
        }
        return false;
    }
    return true;
}
