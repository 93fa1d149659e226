/*
 * Merges one configuration item into another by deleting the merged item's master record and
 * repointing the records that refer to it. MergeItem does this in one transaction per item:
 * MergeKindInfo names the master table, the fieldlist table gives the child fields, and
 * DoChildTableUpdate changes them in turn. When a bulk update hits a key violation, RepairRowByRow
 * takes the rows singly. The transaction is committed only if the child updates, and the copy
 * needed in the viticulture-only mode, succeeded. Failure texts are added to a list that belongs
 * to the caller.
 */
#include "Shared/Shell/MergeItems.h"

#include "Shared/Common/EditOrDelete.h"
#include "Shared/Common/ViticultureHooks.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/SQLParams.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/DataErrors.h"

namespace {

// The merged value bound as the key's type: item IDs are numbers, harvest classes names.
Variant KeyValue(int kind, const QString& value)
{
    // A class named "12" must stay text, so the kind is tested before any conversion. For other
    // kinds "12" becomes the number 12, and text that is not a number is passed on unchanged.
    if (kind == mkHarvestClasses)
        return value;
    bool ok = false;
    const int n = value.toInt(&ok);
    return ok ? Variant(n) : Variant(value);
}

// The condition that restricts a rain-gauge table to complete periods.
QString RainGaugePeriodCondition(const QString& table)
{
    // Rows without the named period fields are left out of the bulk update and keep the old gauge
    // there. Tables not named here get no extra condition.
    const QString t = table.toLower();
    if (t == QLatin1String("daytotal"))
        return QStringLiteral(" AND ([Year] IS NOT NULL) AND ([Month] IS NOT NULL)");
    if (t == QLatin1String("monthtot"))
        return QStringLiteral(" AND ([Year] IS NOT NULL)");
    if (t == QLatin1String("temperatures"))
        return QStringLiteral(" AND ([MonthNumber] IS NOT NULL)");
    if (t == QLatin1String("deciledet"))
        return QStringLiteral(" AND ([Month] IS NOT NULL)");
    return QString();
}

bool IsRainGaugeTable(const QString& table)
{
    static const QStringList tables{QStringLiteral("daytotal"), QStringLiteral("monthtot"), QStringLiteral("temperatures"),
                                    QStringLiteral("deciledet"), QStringLiteral("lngtrmav"), QStringLiteral("decilemast")};
    return tables.contains(table.toLower());
}

// Key violations: repoints the rows one by one, each found by all of its values; a row whose target twin
// already exists is deleted (a crop record takes a new job number instead).
void RepairRowByRow(int kind, const QString& T, const QString& F, const QString& O, const QString& N, int& newJobNo)
{
    // Suppose item 7 is merged into 9 in a table keyed by record and item, with rows (4,7), (5,7)
    // and (4,9). The bulk update fails because (4,9) exists. Here (4,7) is logged and deleted, and
    // (5,7) becomes (5,9).
    const Variant newValue = KeyValue(kind, N);
    const bool cropRecs = T.compare(QLatin1String("croprecs"), Qt::CaseInsensitive) == 0;
    struct TRowMatch { QString Where; TSQLParams Params; };
    // All rows are collected and the query is released before the first change, so the updates
    // cannot disturb the reading.
    std::vector<TRowMatch> rows;
    {
        auto q = OpenQuery(QStringLiteral("SELECT * FROM [%1] WHERE (%2 = :Old)").arg(T, F), TSQLParams{{"Old", KeyValue(kind, O)}});
        for (q->First(); !q->Eof(); q->Next()) {
            TRowMatch m;
            QStringList conditions;
            for (int i = 0; i < q->FieldCount(); ++i) {
                TField* f = q->Fields().Fields(i);
                // Blob fields are left out of the match, so a row is identified by its other
                // fields.
                if (IsBlobType(f->DataType()))
                    continue;
                // In SQL a comparison with NULL is not true, so an empty field needs IS NULL or
                // its row would not be found again. Filled fields get a parameter named after
                // their index, such as P3, which cannot clash with New or Job.
                if (f->IsNull()) {
                    conditions << QStringLiteral("([%1] IS NULL)").arg(f->FieldName());
                } else {
                    const QString p = QStringLiteral("P%1").arg(i);
                    conditions << QStringLiteral("([%1] = :%2)").arg(f->FieldName(), p);
                    m.Params.emplace_back(p, f->Value(), f->DataType());
                }
            }
            m.Where = conditions.join(QStringLiteral(" AND "));
            rows.push_back(m);
        }
    }
    for (TRowMatch& m : rows) {
        // The update works on a copy with New added. The original parameters stay as they are for
        // the log and delete statements, which have no such marker.
        TSQLParams update = m.Params;
        update.emplace_back("New", newValue);
        try {
            ExecuteSQL(QStringLiteral("UPDATE [%1] SET [%2] = :New WHERE ").arg(T, F) + m.Where, update);
            continue;
        } catch (const std::exception& e) {
            // Errors other than a key violation go up to DoChildTableUpdate, which records the
            // failure.
            if (!IsKeyViolationError(e))
                throw;
        }
        if (cropRecs) {
            // One number serves all the colliding crop rows of this call. If DoChildTableUpdate
            // has already drawn a number for this table, the last one it drew is used again.
            if (newJobNo <= 0)
                newJobNo = GetNextPrimaryID();
            update.emplace_back("Job", newJobNo);
            // The log entry comes before the change, because afterwards the row no longer matches
            // the old values in the condition.
            GetEditOrDelete()->LogEditBySQL(T, QStringLiteral("SELECT * FROM [%1] WHERE ").arg(T) + m.Where, m.Params);
            ExecuteSQL(QStringLiteral("UPDATE [%1] SET [%2] = :New, jobno = :Job WHERE ").arg(T, F) + m.Where, update);
        } else {
            GetEditOrDelete()->LogDeleteBySQL(T, QStringLiteral("SELECT * FROM [%1] WHERE ").arg(T) + m.Where, m.Params);
            ExecuteSQL(QStringLiteral("DELETE FROM [%1] WHERE ").arg(T) + m.Where, m.Params);
        }
    }
}

const QStringList& ContactTypeFieldNames()
{
    static const QStringList names{QStringLiteral("Is_Vendor"), QStringLiteral("Is_Client"), QStringLiteral("Is_Manufacturer"),
                                   QStringLiteral("Is_Staff"),  QStringLiteral("Is_Contractor"), QStringLiteral("Is_Agent"),
                                   QStringLiteral("Is_Carrier")};
    return names;
}

} // namespace

// Kinds without a row in the table fall back to consumables. Of the kinds the dialog offers these
// are 8, 9, 10, 11 and 13; a new kind with its own master table needs a row here. Some kinds share
// a master table, as 3 and 16 do, but not the table to copy again, so the lookup goes by kind.
TMergeKind MergeKindInfo(int kind)
{
    struct Row { int no; const char* table; const char* key; const char* recopy; };
    static const Row rows[] = {
        {0, "cropnames", "cropid", ""},
        {1, "cropvarieties", "varietyid", ""},
        {2, "growthstagesmaster", "growthid", "growthstages"},
        {3, "targetslist", "itemid", "pestlist"},
        {4, "cmonitemsmaster", "itemid", "cmonitems"},
        {5, "harvmonmaster", "harvmonid", "harvmonsel"},
        {6, "harvestclasses", "class", "harvestclasses"},
        {7, "masternutrients", "nutrientid", "cropnutrremoved"},
        {12, "ls_activity", "activityid", ""},
        {14, "pumplist", "pumpid", ""},
        {15, "hardslst", "harvdestid", ""},
        {16, "targetslist", "itemid", ""},
        {17, "worklist", "methodid", ""},
        {18, "worklist", "methodid", ""},
        {19, "invsuppliers", "supplierid", ""},
        {20, "ls_harvesttypes", "harvestid", ""},
        {21, "ls_woollist", "woolbrandid", ""},
        {22, "peststages", "peststageid", ""},
        {23, "raingauges", "gaugeid", ""},
        {24, "SA_TraitList", "TraitID", ""},
        {25, "SA_WeightList", "WeightID", ""},
    };
    for (const Row& r : rows)
        if (r.no == kind)
            return TMergeKind{kind, QString::fromLatin1(r.table), QString::fromLatin1(r.key), QString::fromLatin1(r.recopy)};
    return TMergeKind{kind, QStringLiteral("consumables"), QStringLiteral("conid"), QString()};
}

// Flags are only switched on. If the merged contact is a vendor and staff, and the target is a
// client, the target ends up as all three. It reads the merged contact's record, so it has to run
// before that record is deleted.
void MergeContactTypes(const QString& mergedID, const QString& targetID)
{
    auto merged = OpenQuery(QStringLiteral("SELECT * FROM invsuppliers WHERE (supplierid = :ID)"),
                            TSQLParams{{"ID", mergedID.toInt()}});
    if (merged->IsEmpty())
        return;
    for (const QString& flag : ContactTypeFieldNames()) {
        // A flag field that is absent or NULL counts as not set.
        TField* f = merged->FindField(flag);
        if (f && !f->IsNull() && f->AsBoolean())
            ExecuteSQL(QStringLiteral("UPDATE invsuppliers SET %1 = True  WHERE (supplierid = :ID)").arg(flag),
                       TSQLParams{{"ID", targetID.toInt()}});
    }
}

bool DoChildTableUpdate(int kind, const QString& T, const QString& F, const QString& O, const QString& N,
                        const QString& failureText, QStringList& failures)
{
    const Variant oldValue = KeyValue(kind, O);
    const Variant newValue = KeyValue(kind, N);
    const TSQLParams old{{"Old", oldValue}};
    // Stays 0 unless the crop record step below draws a number; RepairRowByRow draws one itself if
    // it finds 0.
    int newJobNo = 0;
    try {
        // The query finds the rows by their old value, so this must come before any of them is
        // repointed.
        GetEditOrDelete()->LogKeyChangeBySQL(T, QStringLiteral("SELECT %1,URI FROM %2 WHERE (%1 = :Old)").arg(F, T), F, N, old);
        // The comparison is case-sensitive; it works because MergeItem passes table and field
        // names in lower case.
        if (T == QLatin1String("croprecs") && F == QLatin1String("varietyid")) {
            // A crop record of the same job, paddock and season already holds the target variety: the
            // merged one takes a new job number first.
            TkxQuery q;
            q.SetDatabaseName(CurrentDatabaseName());
            q.SetSQLText(QStringLiteral("SELECT * FROM [croprecs] WHERE (varietyid = :Old)"));
            BindSQLParams(&q, old);
            q.SetRequestLive(true);
            q.Open();
            // The loop steps forward only when a row has no twin. After a post the query is
            // reopened and read from the start, and the changed row, now under a new job number,
            // no longer has a twin.
            for (q.First(); !q.Eof();) {
                if (RecordExists(QStringLiteral("croprecs"), {QStringLiteral("jobno"), QStringLiteral("pdkid"), QStringLiteral("year"),
                                                               QStringLiteral("varietyid")},
                                 {q.FieldByName(QStringLiteral("jobno"))->Value(), q.FieldByName(QStringLiteral("pdkid"))->Value(),
                                  q.FieldByName(QStringLiteral("year"))->Value(), newValue})) {
                    // If job 12 has varieties 5 and 8 in the same paddock and year, merging 5 into
                    // 8 would give two equal keys. The row of variety 5 takes a new job number
                    // here, and the update below can then set it to 8.
                    newJobNo = GetNextPrimaryID();
                    q.Edit();
                    q.FieldByName(QStringLiteral("jobno"))->SetAsInteger(newJobNo);
                    GetEditOrDelete()->BeforePost(&q, T);
                    q.Post();
                    q.Close();
                    q.Open();
                    q.First();
                } else {
                    q.Next();
                }
            }
        }
        if (T == QLatin1String("harvrecsmon") && F == QLatin1String("harvmonid")) {
            auto rows = OpenQuery(QStringLiteral("SELECT * FROM [harvrecsmon] WHERE (harvmonid = :Old)"), old);
            for (rows->First(); !rows->Eof(); rows->Next()) {
                // Here the target's row gives way, unlike in RepairRowByRow. If harvest record 40
                // has items 3 and 7 and 3 is merged into 7, the row for 7 is deleted and the row
                // for 3 is then repointed, so the merged item's reading remains.
                const TSQLParams twin{{"Key", rows->FieldByName(QStringLiteral("harvrecskey"))->Value()}, {"New", newValue}};
                const QString where = QStringLiteral("(harvrecskey = :Key) AND (harvmonid = :New)");
                GetEditOrDelete()->LogDeleteBySQL(T, QStringLiteral("SELECT * FROM [harvrecsmon] WHERE ") + where, twin);
                ExecuteSQL(QStringLiteral("DELETE FROM [harvrecsmon] WHERE ") + where, twin);
            }
        }
        QString where = QStringLiteral(" WHERE (%1 = :Old)").arg(F);
        if (kind == mkRainGauges && IsRainGaugeTable(T))
            where += RainGaugePeriodCondition(T);
        ExecuteSQL(QStringLiteral("UPDATE %1 SET %2 = :New").arg(T, F) + where, TSQLParams{{"Old", oldValue}, {"New", newValue}});
        return true;
    } catch (const EAbort&) {
        // An abort goes to the caller and is not recorded as a failure of this table.
        throw;
    } catch (const std::exception& e) {
        const QString text = failureText.arg(T, ErrorMessage(e));
        // When the repair succeeds the table counts as merged and the first error does not reach
        // the log; when it fails, the repair's own error is recorded.
        if (IsKeyViolationError(e)) {
            try {
                RepairRowByRow(kind, T, F, O, N, newJobNo);
                return true;
            } catch (const EAbort&) {
                throw;
            } catch (const std::exception& repair) {
                failures << failureText.arg(T, ErrorMessage(repair));
                ShowError(repair, QStringLiteral("DoChildTableUpdate"));
                return false;
            }
        }
        // The text is stored before ShowError, which may leave by an exception when the
        // transaction has ended.
        failures << text;
        ShowError(e, QStringLiteral("DoChildTableUpdate"));
        return false;
    }
}

bool MergeItem(int kind, const QString& O, const QString& N, const QString& listCaption, const QString& itemCaption,
               const QStringList& tableNames, QStringList& failures)
{
    if (O == N)
        return true;
    const TMergeKind info = MergeKindInfo(kind);
    TDatabase* db = CurrentDatabase();
    db->SetKeepConnection(true);
    db->Open();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    // This comes before the delete because it reads the merged contact, and inside the transaction
    // so that a failed merge takes the new flags back as well.
    if (kind == mkContacts)
        MergeContactTypes(O, N);
    DeleteRecords(info.MasterTable, QStringLiteral("(%1 = :Old)").arg(info.KeyField), TSQLParams{{"Old", KeyValue(kind, O)}});
    // Methods that the target activity already has are dropped from the merged one, so repointing
    // cannot double them. With methods 1 and 2 on the merged activity and 2 and 3 on the target,
    // the merged row for 2 goes and the row for 1 is left to move.
    if (kind == mkVetActivities)
        ExecuteSQL(QStringLiteral("DELETE FROM LS_ActMethod WHERE ActivityID = :Old AND (MethodID IN  (SELECT methodID FROM "
                                  "LS_ActMethod WHERE ActivityID = :New))"),
                   TSQLParams{{"Old", O.toInt()}, {"New", N.toInt()}});
    auto children = OpenQueriesDBQuery(QStringLiteral("SELECT DISTINCTROW tablename,fieldname FROM fieldlist WHERE "
                                                      "(lcase(foreignkeytable)=%1) AND (lcase(foreignkeyfield)= %2)")
                                           .arg(Quote(info.MasterTable.toLower()), Quote(info.KeyField.toLower())));
    QList<QPair<QString, QString>> pairs;
    for (children->First(); !children->Eof(); children->Next())
        pairs << qMakePair(children->FieldByName(QStringLiteral("tablename"))->AsString().toLower(),
                           children->FieldByName(QStringLiteral("fieldname"))->AsString().toLower());
    // The text is filled in two stages. List, item and master table go in now; the remaining %4
    // and %5 are renumbered to %1 and %2, which take the child table and the error text when a
    // failure occurs.
    const QString failureText = QStringLiteral("%1 : %2 item in configuration table %3 was unable to be merged into child table %4.\n\nError : %5\n")
                                    .arg(listCaption, itemCaption, info.MasterTable)
                                    .replace(QStringLiteral("%4"), QStringLiteral("%1"))
                                    .replace(QStringLiteral("%5"), QStringLiteral("%2"));
    // One failed table is enough to withhold the commit, but the loop goes on so that the log
    // names every table that failed.
    bool success = true;
    for (const auto& [table, field] : pairs) {
        // The field list can name tables that this dataset does not have.
        if (!tableNames.contains(table, Qt::CaseInsensitive))
            continue;
        // A transaction the engine ended took the item's changes so far with it: the merge stops
        // here rather than go on outside it (the error trap raises it when the user goes on).
        try {
            if (!DoChildTableUpdate(kind, table, field, O, N, failureText, failures))
                success = false;
            transaction.CheckOpen();
        } catch (const ETransactionEnded& e) {
            failures << failureText.arg(table, ErrorMessage(e));
            db->SetKeepConnection(false);
            return false;
        }
    }
    // In the viticulture-only mode the grape varieties take the master crop's merged list again, in
    // the item's transaction: a copy that fails (it says why) takes the merge of the item back with it.
    if (success && EditionFlags.VitOnly && !info.RecopyTable.isEmpty() && VitiConfigurationCopyActs()
        && !VitiUpdateCropConfigurationItems({info.RecopyTable}, 0)) {
        failures << failureText.arg(info.RecopyTable, QStringLiteral("The master crop's items could not be copied to the grape varieties."));
        success = false;
    }
    // Without the commit the item keeps its master record and its child rows, even in tables whose
    // update had succeeded.
    if (success)
        transaction.Commit();
    db->SetKeepConnection(false);
    return success;
}

QString MergeCompletionText(int kind, int failedItems)
{
    QString text;
    if (failedItems == 0)
        text = QStringLiteral("Merge process complete.");
    else
        text = QStringLiteral("Merge process ended with %1 item(s) not merged.\n\nThe items that were not merged keep their "
                              "records; the reasons are listed in the merge log.")
                   .arg(failedItems);
    // The rainfall advice is added whether or not some gauges failed, since others may have been
    // merged.
    if (kind == mkRainGauges)
        text += QStringLiteral("\n\nTo complete the process please validate your Rainfall totals via the Tools menu / "
                               "\"Refresh Rainfall Data\" menu option in the Rainfall Recording screen.");
    return text;
}
