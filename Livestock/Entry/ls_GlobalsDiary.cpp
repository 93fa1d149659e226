// The livestock diary's date index LA_Diary: one row per day holding livestock records, one flag per
// kind of record, rebuilt from the record tables.

#include "Livestock/Entry/ls_Globals.h"

#include "Shared/CropAreas/CalcTotalsForm.h"
#include "Livestock/Entry/ls_GlobalsRows.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QScopeGuard>
#include <QSet>

namespace {

// One flag of the index: the table or view whose records set it and the condition they meet.
struct TDiaryIndexPart {
    const char* Flag;
    const char* Source;
    const char* Condition;
};

QList<TDiaryIndexPart> DiaryIndexParts(bool cattleStation)
{
    QList<TDiaryIndexPart> parts = {
        {"harrecs", "ls_HarvestRecords", ""},
        {"matrecs", "ls_MatingRecords", ""},
        {"attrecs", "ls_Attributes", "(Display <> 0)"},
        {"pdkrecs", "ls_MobMoves", "([current]<>0)"},
        {"movrecs", "ls_MobMoves1", "(SplitFromMobID IS NULL) and (display<>0) AND (FromPdkID <> -99 AND ToPdkID <> -99)"},
        {"splitrecs", "ls_splits", "(PdkID <> -99 AND GoneToPdkID <> -99)"},
        {"suprecs", "ls_SupplementaryFeeding", ""},
        // Matings and pregnancy tests are mob records of the activities named "Mating" and "Pregnancy"
        // (older datasets kept pregnancy tests under -2): they are listed as such, never as treatments.
        {"vetrecs", "ls_Treatments",
         "(ActivityID >= 0) AND (ActivityID NOT IN (9,14)) AND ((Activity IS NULL) OR (Activity NOT IN ('Mating','Pregnancy')))"},
        {"prgrecs", "ls_MobRecs",
         "((ActivityID=-2) OR (ActivityID IN (SELECT ActivityId FROM LS_Activity WHERE Activity = 'Pregnancy'))) AND (PdkID <> -99)"},
        {"pchrecs", "ls_MobStats", "purchases>0 AND (PdkID <> -99)"},
        {"salrecs", "ls_MobStats",
         "sales>0 AND ((PdkID <> -99) OR (LS_MobStats.SanID not in (select sanid from ls_mobstats as ms where ms.pdkid <> -99 and ms.sanid is not "
         "null and ms.sanid > 0 and ms.clientid = ls_mobstats.clientid and ms.sanid = ls_mobstats.sanid)))"},
        {"bthrecs", "ls_MobStats", "births<>0 AND (PdkID <> -99)"},
        {"groupnamechangerecs", "ls_stkdpdks", "(bcdexcept='G') AND (PdkID <> -99)"},
    };
    if (cattleStation) {
        parts.append({"kelmgrpsalesrecs", "ls_MobStats", "(transfers > 0) and (Activityid = 1174) "});
        parts.append({"trnrecs", "ls_MobStats", "(transfers > 0) and ((ActivityID <> 1174) or (ActivityID IS NULL)) AND (PdkID <> -99)"});
    } else {
        parts.append({"trnrecs", "ls_MobStats", "transfers<>0 AND (PdkID <> -99)"});
    }
    parts.append({{"agtrecs", "ls_MobStats", "(agistments<>0) and (salegroup<>'E') AND ((ActivityID IS NULL) OR (ActivityID IN (1156,1168))) AND (PdkID <> -99)"},
                  {"agtawayrecs", "ls_MobStats", "(agistments<0) and (salegroup='E') AND (PdkID <> -99)"},
                  {"agtreturnrecs", "ls_MobStats", "(agistments>0) and (salegroup='E') AND (PdkID <> -99)"},
                  {"numrecs", "ls_MobStats",
                   "(([DeathsSA] > 0) OR ([DeathsReinst] > 0) OR ([RationsSA] > 0) OR ([RationsReinst] > 0) OR ([LossesSA] > 0) OR ([Found] > 0) OR "
                   "([StraysIn] > 0) OR ([StraysOut] > 0) OR ([Add] > 0) OR ([Remove] >0)) AND (PdkID <> -99)"},
                  {"srreclassrecs", "LS_SRReclass", ""},
                  {"lserrorrecs", "ls_mobmoves", "(Tally < 0)"},
                  {"shearingrecs", "LS_MobRecs", "ActivityID IN (9, 14) AND (PdkID <> -99)"}});
    return parts;
}

// The cattle-station mode: the option, always on for the pastoral firm.
bool CattleStationMode()
{
    return ProgramFlags.CattleStation || ProgramFlags.KelmCompanyFlag;
}

QString AddDiaryIndexPart(const TDiaryIndexPart& part, bool fromDateOnward, TDateTime date)
{
    const QString source = QString::fromLatin1(part.Source);
    QString sql = QStringLiteral("SELECT %1.ClientID, TheDate, %2 AS ATable FROM %1").arg(source, QuotedSQLStr(QString::fromLatin1(part.Flag)));
    InsertSQLWhere(sql, QString::fromLatin1(part.Condition));
    if (QLatin1String(part.Flag) != QLatin1String("srreclassrecs"))
        InsertSQLWhere(sql, QStringLiteral("MobID <> -99"));
    // The index of the current business unit only: several units may share the dataset.
    InsertSQLWhere(sql, source + QStringLiteral(".ClientID = :ClientID"));
    sql += QStringLiteral(" GROUP BY ") + source + QStringLiteral(".ClientID, TheDate");
    if (date > 0)
        sql += QStringLiteral(" HAVING (TheDate ") + (fromDateOnward ? QStringLiteral(">=") : QStringLiteral("=")) + QStringLiteral(" :TheDate) ");
    return sql;
}

void CloseProgress(bool shown)
{
    if (shown)
        ShowCalcTotalsProgress(QString(), QString(), QString(), QString(), QString(), 0, true);
}

} // namespace

QString LivestockDiaryIndexSQL(bool fromDateOnward, TDateTime date)
{
    QStringList parts;
    for (const TDiaryIndexPart& part : DiaryIndexParts(CattleStationMode()))
        parts << AddDiaryIndexPart(part, fromDateOnward, date) + QLatin1Char('\n');
    return parts.join(QStringLiteral("\rUNION\r")) + QStringLiteral(" ORDER BY TheDate");
}

void ValidateLivestockDiaryIndex(bool showProgress, bool fromDateOnward, bool refreshDiary, TDateTime date)
{
    (void)refreshDiary; // the diary view, when there is one, shows the date again itself
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    const double day = date > 0 ? std::floor(double(date)) : 0;
    const int client = CurrentClientID();
    bool progress = false;
    bool owned = false;
    try {
        TDatabase* db = CurrentDatabase();
        if (!db->Connected())
            db->Open();
        // The rows in range are deleted and written again in one transaction (the caller's when one is
        // open): a failure leaves them as they were.
        owned = StartWriteTransaction(db);
        TTransactionScope transaction(db, owned);
        QString where = QStringLiteral(" WHERE (ClientID = :ClientID)");
        if (day > 0)
            where += fromDateOnward ? QStringLiteral(" AND (TheDate >= :TheDate)") : QStringLiteral(" AND (TheDate = :TheDate)");
        const TSQLParams params{{"ClientID", client}, {"TheDate", day, ftDateTime}};
        ExecuteSQL(QStringLiteral("DELETE FROM LA_Diary") + where, params);

        auto source = OpenQuery(LivestockDiaryIndexSQL(fromDateOnward, day), params, ooReRaise);
        const int count = source->RecordCount();
        progress = showProgress && count > DiaryIndexProgressRows && date == 0;
        if (progress)
            ShowCalcTotalsProgress(QStringLiteral("Validate Activities Diary"), QStringLiteral("Validate data"),
                                   QStringLiteral("Activities for %1").arg(QString()) + QStringLiteral(" :"), QString(), QString(), count, false);
        // Each row sets its flag on the day's row, which the day's first row writes.
        QStringList flags;
        for (const TDiaryIndexPart& part : DiaryIndexParts(CattleStationMode()))
            flags << QString::fromLatin1(part.Flag);
        QSet<double> written;
        int done = 0;
        for (source->First(); !source->Eof(); source->Next()) {
            const double rowDay = std::floor(LsRows::Date(source.get(), "TheDate"));
            const QString flag = LsRows::Text(source.get(), "ATable");
            if (rowDay > 0 && flags.contains(flag)) {
                const TSQLParams row{{"ClientID", client}, {"TheDate", rowDay, ftDateTime}};
                if (written.contains(rowDay)) {
                    ExecuteSQL(QStringLiteral("UPDATE LA_Diary SET [%1] = True WHERE (ClientID = :ClientID) AND (TheDate = :TheDate)").arg(flag), row);
                } else {
                    ExecuteSQL(QStringLiteral("INSERT INTO LA_Diary (ClientID, TheDate, [%1]) VALUES (:ClientID, :TheDate, True)").arg(flag), row);
                    written.insert(rowDay);
                }
            }
            ++done;
            if (progress)
                UpdateCalcTotalsProgress(done, DateToStr(TDateTime(rowDay)), QString(), QString());
        }
        source->Close();
        transaction.Commit();
        CloseProgress(progress);
    } catch (const EAbort&) {
        CloseProgress(progress);
        throw;
    } catch (const std::exception& e) {
        CloseProgress(progress);
        // Inside the caller's transaction the caller decides: it must not commit a half-written index.
        if (!owned)
            throw;
        ResetBusyCursor();
        ShowInfoMessage(QStringLiteral("Validating Livestock Diary..."), QStringLiteral("Problem"),
                        QStringLiteral("Error : Unable to validate Livestock Diary\n\n") + ErrorMessage(e) + QStringLiteral("\n\nProcess Terminated"));
    }
}
