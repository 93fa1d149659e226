/*
 * Builds and runs the SQL shared by the eight kinds of laboratory test. TestTables maps a kind to
 * its table and column names, which are put into the statement text, while job, client, item and
 * date values are bound as parameters. Writing and deleting of detail rows run inside a
 * transaction scope that must be committed at the end; the lookups and the notes are single
 * statements. The last functions supply the crop queries and find a record's crop in an opened
 * variety dataset.
 */
#include "LabTests/TestRecsData.h"

#include "Shared/Common/URI.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DataErrors.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Variant.h"

#include <QScopeGuard>

namespace {

// Derives the names from the kind's word: "Soil" gives SoilRecs, SoilRecsDet and SoilTest, with Id
// and LongName as item columns. Nutrient keeps the pattern for its records but takes its items
// from MasterNutrients, keyed by NutrientID.
TTestTables Tables(const char* kind, const char* itemKey = "Id", const char* itemName = "LongName", const char* items = nullptr)
{
    const QString k = QString::fromLatin1(kind);
    return TTestTables{k + QStringLiteral("Recs"), k + QStringLiteral("RecsDet"),
                       items ? QString::fromLatin1(items) : k + QStringLiteral("Test"), QString::fromLatin1(itemKey),
                       QString::fromLatin1(itemName)};
}

} // namespace

const TTestTables& TestTables(TTestKind kind)
{
    // Indexed by the enum's value, so the entries must stand in the order of TTestKind; a kind
    // added to one has to be added at the same place in the other. The array is static, so the
    // returned reference stays valid.
    static const TTestTables tables[] = {
        Tables("Soil"),  Tables("Leaf"),  Tables("Sap"),  Tables("Water"), Tables("Nutrient", "NutrientID", "Nutrient", "MasterNutrients"),
        Tables("Virus"), Tables("Salt"), Tables("Bud"),
    };
    return tables[static_cast<int>(kind)];
}

int WriteTestRecDetails(TTestKind kind, int jobNo, const QString& itemColumns, const TItemLeftOut& leftOut)
{
    // A record without a positive number yet cannot own detail rows, so nothing is opened or
    // written.
    if (jobNo <= 0)
        return 0;
    const TTestTables& t = TestTables(kind);
    PushBusyCursor();
    // Restores the cursor however the function is left, also when a statement throws.
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    // The leading comma is added only when there are extra columns; an empty text would otherwise
    // leave a dangling comma in the SELECT.
    const QString extra = itemColumns.isEmpty() ? QString() : QStringLiteral(", ") + itemColumns;
    // The key column is renamed to ItemID so that the loop reads one name for both Id and
    // NutrientID. The item name settles the order of items with equal pick numbers.
    const auto items = OpenQuery(
        QStringLiteral("SELECT %1 AS ItemID, UserPick%2 FROM %3 WHERE (UserPick > 0) ORDER BY UserPick, %4").arg(t.ItemKey, extra, t.Items, t.ItemName),
        ooReRaise);
    const QString exists = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE (JobNo = :JobNo) AND (Id = :ID)").arg(t.Detail);
    int written = 0;
    for (; !items->Eof(); items->Next()) {
        transaction.CheckOpen();
        const int id = items->FieldByName("ItemID")->AsInteger();
        const int pick = items->FieldByName("UserPick")->AsInteger();
        const TSQLParams key{{"JobNo", jobNo}, {"ID", id}};
        // The rule is optional, and calling an empty std::function throws, so it is tested first.
        // A left-out item loses its row and is not counted.
        if (leftOut && leftOut(items.get())) {
            ExecuteSQL(QStringLiteral("DELETE FROM %1 WHERE (JobNo = :JobNo) AND (Id = :ID)").arg(t.Detail), key);
            continue;
        }
        // An update touches only UserPick, so a result already entered survives a second run; only
        // a missing row is inserted, with a Null result and a new URI.
        if (GetIntegerFromSQL(exists, key, 0) > 0)
            ExecuteSQL(QStringLiteral("UPDATE %1 SET UserPick = :UserPick WHERE (JobNo = :JobNo) AND (Id = :ID)").arg(t.Detail),
                       {{"UserPick", pick}, {"JobNo", jobNo}, {"ID", id}});
        else
            ExecuteSQL(QStringLiteral("INSERT INTO %1 (ClientID, JobNo, Id, UserPick, Result, URI) VALUES (:ClientID, :JobNo, :ID, :UserPick, NULL, :URI)")
                           .arg(t.Detail),
                       {{"ClientID", CurrentClientID()}, {"JobNo", jobNo}, {"ID", id}, {"UserPick", pick}, {"URI", NewURI()}});
        // Counts updated and inserted rows alike: five picked items with one left out and three
        // already present give 4.
        ++written;
    }
    // Reached only when every item went through; an exception skips it, and the scope then ends
    // without a commit.
    transaction.Commit();
    return written;
}

int GenerateTestRecDetails(TTestKind kind, int jobNo, const QString& context, const QString& itemColumns, const TItemLeftOut& leftOut)
{
    // EAbort is caught ahead of the general handler and passed on, so that a cancelled run is not
    // shown as an error. An answer of 0 can also mean that no item was picked.
    try {
        return WriteTestRecDetails(kind, jobNo, itemColumns, leftOut);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, context);
        return 0;
    }
}

void DeleteTestRecords(TTestKind kind, const QList<int>& jobNos)
{
    const TTestTables& t = TestTables(kind);
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    for (int jobNo : jobNos) {
        transaction.CheckOpen();
        const TSQLParams job{{"JobNo", jobNo}};
        // Detail rows go before their header, so no detail row is left pointing at a deleted
        // record at any step.
        ExecuteSQL(QStringLiteral("DELETE FROM %1 WHERE JobNo = :JobNo").arg(t.Detail), job);
        ExecuteSQL(QStringLiteral("DELETE FROM %1 WHERE JobNo = :JobNo").arg(t.Header), job);
    }
    transaction.Commit();
}

QList<int> TestRecordsOfPaddockSeason(TTestKind kind, int pdkID, const QString& season)
{
    // JobNo comes last in the order so that records of the same date and site keep a fixed
    // sequence. Year is bracketed because it is also the name of an SQL function.
    const auto q = OpenQuery(QStringLiteral("SELECT JobNo FROM %1 WHERE (ClientID = :ClientID) AND (PdkID = :PdkID) AND ([Year] = :Year) "
                                            "ORDER BY TheDate, Site, JobNo")
                                 .arg(TestTables(kind).Header),
                             {{"ClientID", CurrentClientID()}, {"PdkID", pdkID}, {"Year", season}}, ooReRaise);
    QList<int> jobs;
    for (; !q->Eof(); q->Next())
        jobs << q->Fields().Fields(0)->AsInteger();
    return jobs;
}

void SaveTestRecNotes(TTestKind kind, int jobNo, const QString& notes)
{
    const QString table = TestTables(kind).Header;
    if (notes.isEmpty())
        ExecuteSQL(QStringLiteral("UPDATE %1 SET Notes = NULL WHERE JobNo = :JobNo").arg(table), {{"JobNo", jobNo}});
    else
        ExecuteSQL(QStringLiteral("UPDATE %1 SET Notes = :Notes WHERE JobNo = :JobNo").arg(table), {{"Notes", notes}, {"JobNo", jobNo}});
}

bool TestRecordTaken(TTestKind kind, int jobNo, int pdkID, TDateTime date, const QString& site)
{
    // The record's own number is excluded, so saving it unchanged does not clash with itself. The
    // date is compared for equality including its time of day: the same paddock and site at
    // another hour is not taken. The value is bound explicitly as a date-time, since a plain
    // double would not carry that type.
    return GetIntegerFromSQL(QStringLiteral("SELECT Count(*) AS Cnt FROM %1 WHERE (JobNo <> :JobNo) AND (ClientID = :ClientID) AND (PdkID = :PdkID) "
                                            "AND (TheDate = :TheDate) AND (Site = :Site)")
                                 .arg(TestTables(kind).Header),
                             {{"JobNo", jobNo},
                              {"ClientID", CurrentClientID()},
                              {"PdkID", pdkID},
                              {"TheDate", double(date), ftDateTime},
                              {"Site", site}},
                             0) > 0;
}

int CountMissingTestItems(TTestKind kind, int jobNo)
{
    const TTestTables& t = TestTables(kind);
    // With items 1, 2 and 3 picked and rows for 1 and 3 on the record, the count is 1. Rows of
    // items no longer picked have no effect.
    return GetIntegerFromSQL(QStringLiteral("SELECT COUNT(%1) AS ItemCount FROM %2 WHERE (UserPick > 0) AND (%1 NOT IN (SELECT Id FROM %3 WHERE "
                                            "(ClientID = :ClientID) AND (JobNo = :JobNo)))")
                                 .arg(t.ItemKey, t.Items, t.Detail),
                             {{"ClientID", CurrentClientID()}, {"JobNo", jobNo}}, 0);
}

void ShowTestRecordError(const std::exception& error, TDataSet* dataSet, const QString& context)
{
    // The cast is made on the pointer, so another kind of exception gives null and takes the plain
    // message instead of throwing.
    if (dynamic_cast<const EDatabaseError*>(&error))
        ShowDatasetError(error, dataSet, context);
    else
        ShowError(error, context);
}

bool SoilLeafZonesShown()
{
    return ProgramOptions.SoilLeafZone && !EditionFlags.UseCropOnly;
}

QString CropCodesSQL(bool withGrowthStage)
{
    // The suffix exists only in the shown column: both queries sort by the stored variety name, so
    // "Oats (Hay)" is ordered as "Oats".
    const QString variety = QStringLiteral("IIf(CropStats.HarvType = \"H\", CropVarieties.Variety & \" (Hay)\", CropVarieties.Variety) AS Variety");
    if (!withGrowthStage)
        return QStringLiteral("SELECT CropNames.CropName, %1, CropStats.Area, CropStats.CropCode FROM (CropStats INNER JOIN CropVarieties ON "
                              "CropStats.VarietyID = CropVarieties.VarietyID) INNER JOIN CropNames ON CropStats.CropID = CropNames.CropID "
                              "WHERE (CropStats.PdkID = :pPdkId) AND (CropStats.[Year] = :pYear) ORDER BY CropNames.CropName, CropVarieties.Variety, "
                              "CropStats.CropCode")
            .arg(variety);
    // The left join keeps crop areas without a perennial planting, whose growth columns are then
    // Null. The inner join to PdkStats requires a paddock row.
    return QStringLiteral("SELECT CropNames.CropName, %1, CropStats.Area, CropStats.CropCode, PdkStats.GaugeID, PerennialCrops.GrowthID, "
                          "PerennialCrops.GrowthIDLastUpdated FROM (((CropStats INNER JOIN CropVarieties ON CropStats.VarietyID = CropVarieties.VarietyID) "
                          "INNER JOIN CropNames ON CropStats.CropID = CropNames.CropID) INNER JOIN PdkStats ON CropStats.PdkID = PdkStats.PdkID) "
                          "LEFT JOIN PerennialCrops ON (CropStats.VarietyID = PerennialCrops.VarietyID) AND (CropStats.CropID = PerennialCrops.CropID) "
                          "AND (CropStats.PerennialID = PerennialCrops.AutoRecID) WHERE (CropStats.PdkID = :pPdkId) AND (CropStats.[Year] = :pYear) "
                          "ORDER BY CropNames.CropName, CropVarieties.Variety, CropStats.CropCode")
        .arg(variety);
}

// Covers every paddock and season of the client, so one opened dataset can serve RecordCropText
// for a whole list of records. ClientID has to be bound before opening.
QString VarietySQL()
{
    return QStringLiteral("SELECT CropStats.PdkID, CropStats.[Year], CropStats.CropCode, CropVarieties.Variety, CropNames.CropName, CropVarieties.URI "
                          "FROM (CropStats INNER JOIN CropVarieties ON CropStats.VarietyID = CropVarieties.VarietyID) INNER JOIN CropNames ON "
                          "CropStats.CropID = CropNames.CropID WHERE CropStats.ClientID = :ClientID");
}

QString RecordCropText(TDataSet* varieties, int pdkID, const QString& season, const QString& cropCode)
{
    if (!varieties || !varieties->Active())
        return QString();
    // Locate moves the dataset's cursor to the matching row, which the reads below depend on.
    // Without locate options, the three key values must match in full.
    if (!varieties->Locate(QStringLiteral("PdkID;Year;CropCode"), VarArrayOf({pdkID, season, cropCode}), TLocateOptions()))
        return QString();
    // An empty variety gives an empty text in both modes, even where the crop's name would have
    // been shown.
    if (varieties->FieldByName("Variety")->AsString().isEmpty())
        return QString();
    return ProgramFlags.ViticultureOnlyFlag ? varieties->FieldByName("CropName")->AsString() : varieties->FieldByName("Variety")->AsString();
}
