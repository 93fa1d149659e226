#include "Cropping/Entry/PadNewSeedLine.h"

#include "Cropping/Entry/fmCropSeedInfo.h"
#include "Shared/CropAreas/CropStatsCosts.h"
#include "Shared/CropAreas/PadWizGlobals.h"
#include "Shared/CropAreas/RecsIDSet.h"
#include "Shared/Common/URI.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/RefreshFlags.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilDatabases.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"

#include <QSet>
#include <cmath>

namespace {

// Columns of the sowing record the new line's copy sets itself, or leaves empty: its key, job, code,
// areas, cost, batch and dressings, and the identities of a record of its own.
const QSet<QString>& NewLineOwnColumns()
{
    static const QSet<QString> own{QStringLiteral("autorecid"), QStringLiteral("jobno"), QStringLiteral("cropcode"), QStringLiteral("area"),
                                   QStringLiteral("workedarea"), QStringLiteral("uri"), QStringLiteral("totcst"), QStringLiteral("batchid"),
                                   QStringLiteral("batchno"), QStringLiteral("seeddressingskey"), QStringLiteral("guid"),
                                   QStringLiteral("remoteguid"), QStringLiteral("serverguid")};
    return own;
}

} // namespace

TNewSeedLineResult CreateNewSeedLine(int AutoRecID, TDateTime Day)
{
    const auto record = OpenQuery(QStringLiteral("SELECT * FROM CropRecs WHERE AutoRecID = :ID"), {{"ID", AutoRecID}}, ooReRaise);
    if (record->IsEmpty())
        throw Exception(QStringLiteral("Unable to locate table record for new line!"));
    const int client = CurrentClientID();
    const int oldJob = record->FieldByName(QStringLiteral("JobNo"))->AsInteger();
    const int pdk = record->FieldByName(QStringLiteral("PdkID"))->AsInteger();
    const QString season = record->FieldByName(QStringLiteral("Year"))->AsString();
    const QString oldCode = record->FieldByName(QStringLiteral("CropCode"))->AsString();
    const int crop = record->FieldByName(QStringLiteral("CropID"))->AsInteger();
    const int variety = record->FieldByName(QStringLiteral("VarietyID"))->AsInteger();
    const double oldArea = record->FieldByName(QStringLiteral("Area"))->AsFloat();

    // The new line's seed row in the work table, from the job's rows of the paddock.
    ExecuteWorkSQL(QStringLiteral("DELETE FROM SeedRecsWork"));
    CopySeedRecs(TavLocalDBName, TavWorkDBName, oldJob, oldJob, 0);
    const bool paddockRows = GetValueFromSQL(QStringLiteral("SELECT COUNT(*) FROM SeedRecsWork WHERE PdkID = :PdkID"), {{"PdkID", pdk}}, 0,
                                             TavWorkDBName)
                                 .toInt()
                             > 0;
    if (paddockRows)
        ExecuteWorkSQL(QStringLiteral("DELETE FROM SeedRecsWork WHERE (PdkID <> :PdkID) OR (PdkID IS NULL)"), {{"PdkID", pdk}});
    const QString line = NextSeedLineNo(pdk, season, crop, variety);
    ExecuteWorkSQL(QStringLiteral("UPDATE SeedRecsWork SET ClientID = :ClientID, [JobNo] = 0, [LineNo] = :LineNo, [Area] = 0.0, [URI] = NULL"),
                   {{"ClientID", client}, {"LineNo", line}});

    const QString newCode = GetFreeCropCode(pdk, season, QStringLiteral("A"));
    double newArea = oldArea;
    if (!ShowSeedDetailsForNewLine(pdk, crop, newArea))
        return nslCancelled;
    const double remaining = oldArea - newArea;
    if (std::fabs(newArea) < 0.000001 || std::fabs(remaining) < 0.000001) {
        ShowInfoMessage(QStringLiteral("Create New Line"), QStringLiteral("Please Note"), QStringLiteral("Area cannot be Zero."));
        return nslRefused;
    }

    TDatabase* db = CurrentDatabase();
    db->Open();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    const int newJob = GetNextPrimaryID();
    ExecuteWorkSQL(QStringLiteral("UPDATE SeedRecsWork SET ClientID = :ClientID, [JobNo] = :JobNo, [LineNo] = :LineNo"),
                   {{"ClientID", client}, {"JobNo", newJob}, {"LineNo", line}});
    // Read through IN on the dataset's own connection, so a rollback takes the copies back.
    ExecuteSQL(QStringLiteral("INSERT INTO SeedRecs SELECT * FROM SeedRecsWork IN ") + Quote(GetAliasPath(TTavAlias::TAVWork)) +
                   QStringLiteral(" WHERE JobNo = :JobNo"),
               {{"JobNo", newJob}});
    ExecuteSQL(QStringLiteral("UPDATE SeedRecs SET Area = :Area WHERE (JobNo = :JobNo)") +
                   (paddockRows ? QStringLiteral(" AND (PdkID = :PdkID)") : QString()),
               paddockRows ? TSQLParams{{"Area", remaining}, {"JobNo", oldJob}, {"PdkID", pdk}} : TSQLParams{{"Area", remaining}, {"JobNo", oldJob}});
    transaction.CheckOpen();

    // The sowing record's copy under the new job and code.
    QStringList columns;
    for (int i = 0; i < record->FieldCount(); ++i) {
        const QString name = record->Fields().Fields(i)->FieldName();
        if (!NewLineOwnColumns().contains(name.toLower()))
            columns << QLatin1Char('[') + name + QLatin1Char(']');
    }
    const QString kept = columns.join(QStringLiteral(", "));
    ExecuteSQL(QStringLiteral("INSERT INTO CropRecs (%1, JobNo, CropCode, Area, WorkedArea, URI, TotCst, BatchID, BatchNo, SeedDressingsKey) "
                              "SELECT %1, :JobNo, :CropCode, :Area, :Area, :URI, TotCst * :Share, NULL, NULL, NULL FROM CropRecs WHERE AutoRecID = :ID")
                   .arg(kept),
               {{"JobNo", newJob}, {"CropCode", newCode}, {"Area", newArea}, {"URI", NewURI()}, {"Share", newArea / oldArea}, {"ID", AutoRecID}});
    ExecuteSQL(QStringLiteral("UPDATE CropRecs SET Area = :Area, TotCst = TotCst * :Share WHERE AutoRecID = :ID"),
               {{"Area", remaining}, {"Share", remaining / oldArea}, {"ID", AutoRecID}});
    transaction.CheckOpen();

    // The new crop area, and the old one keeps what is left of the sowing.
    if (!MakeCropStatsRec(pdk, season, newCode, crop, variety, newArea, -1, false))
        throw Exception(QStringLiteral("Unable to make CropStats record!"));
    ExecuteSQL(QStringLiteral("UPDATE CropStats SET Area = :Area WHERE (PdkID = :PdkID) AND ([Year] = :Year) AND (CropCode = :CropCode)"),
               {{"Area", remaining}, {"PdkID", pdk}, {"Year", season}, {"CropCode", oldCode}});
    MarkDatasetStale(9);
    UpdateTotalsAfterPost(15, pdk, season, Day, oldCode, remaining, TRecsIDSet{9}, false);
    UpdateTotalsAfterPost(15, pdk, season, Day, newCode, newArea, TRecsIDSet{9}, false);
    transaction.Commit();
    ExecuteWorkSQL(QStringLiteral("DELETE FROM SeedRecsWork"));
    return nslCreated;
}
