/*
 * Tests the current dataset for known damage and repairs two kinds of it. RunDataIntegrityCheck
 * picks a test by the check's ID, and the tests add their findings through AddResult. The fixes
 * later read table, field, value and client back from a finding, so what a test stores there
 * decides which rows an UPDATE touches. The field register in TavQueriesDBName drives both the
 * search for duplicated configuration IDs and the renumbering of the columns that refer to them.
 * Renumbering a client takes two steps: ExecuteFix_ReNumberClientIDField works inside the caller's
 * transaction, and CompleteClientRenumbering must wait until that transaction is committed.
 */
#include "Exchange/Backup/DataMaintenanceChecks.h"

#include "Exchange/Backup/fmGlobalFileIO.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Rtl/Exceptions.h"

#include <QCoreApplication>

namespace {

// The item owns the new finding; the returned pointer stays valid while more findings are added,
// because the vector holds pointers, and ends when Results is cleared. A finding starts out
// selected and enabled, so a test that finds it cannot be fixed has to switch both flags off
// itself.
TDataIntegrityCheckListItemResult* AddResult(TDataIntegrityCheckListItem& item, int clientID, const QString& table,
                                             const QString& field, quint8 type, const Variant& value, int count)
{
    auto result = std::make_unique<TDataIntegrityCheckListItemResult>();
    result->ClientID = clientID;
    result->TableName = table;
    result->FieldName = field;
    result->FieldType = type;
    result->FieldValue = value;
    result->Count = count;
    item.Results.push_back(std::move(result));
    return item.Results.back().get();
}

// Check 7: the registry's row 2 belongs to the demonstration data unless it was renamed.
void TestClient2(TDataIntegrityCheckListItem& item)
{
    const QString sql = QStringLiteral("SELECT ChildName FROM ClientBudget WHERE ID = 2");
    // The registry is asked first; the dataset's own ClientBudget table is read only when the
    // registry has no row 2. With no row in either there is no finding.
    std::unique_ptr<TkxQuery> q = OpenCBQuery(sql, false, ooReRaise);
    if (q->IsEmpty())
        q = OpenQuery(sql, ooReRaise);
    if (q->IsEmpty())
        return;
    const QString name = q->Fields().Fields(0)->AsString();
    const QString english = QStringLiteral("Demonstration Data");
    const QString translated = QCoreApplication::translate("DataMaintenance", "Demonstration Data");
    // The English and the translated name both count as the demonstration data, in upper or lower
    // case, so the program's language does not decide whether the row is reported.
    if (name.compare(english, Qt::CaseInsensitive) == 0 || name.compare(translated, Qt::CaseInsensitive) == 0)
        return;
    // The fix for this check reads only the client ID of the finding, 2, as the ID to replace; the
    // name and the count serve the results line.
    AddResult(item, 2, QStringLiteral("ClientBudget"), QStringLiteral("ChildName"), dfTextValue, name, 1);
}

// Whether the table's rows carry a client ID that tells their client.
bool FieldHasValue(const QString& table)
{
    std::unique_ptr<TkxQuery> q = OpenQuery(QStringLiteral("SELECT TOP 1 ClientID FROM ") + SQLName(table), ooQuiet);
    // A query that did not open, as for a table without a ClientID column, and an empty table both
    // count as no client. So do a null and -999 in the row that was read.
    if (!q->Active() || q->IsEmpty())
        return false;
    TField* f = q->Fields().Fields(0);
    return !f->IsNull() && f->AsInteger() != -999;
}

// The values of the table's field held by more than one row, with their counts; a condition narrows
// the rows. Rows without a value are no duplicates.
std::unique_ptr<TkxQuery> OpenDuplicates(const QString& table, const QString& field, const QString& condition = QString())
{
    const QString f = SQLName(field);
    // GROUP BY puts all nulls into one group, so without this test three rows with no value would
    // be reported as one value held three times.
    QString where = QStringLiteral(" WHERE (") + f + QStringLiteral(" IS NOT NULL)");
    // The condition is joined in as SQL text, so it must come from the code and not from data. Its
    // brackets keep an OR inside it from bypassing the null test.
    if (!condition.isEmpty())
        where += QStringLiteral(" AND (") + condition + QLatin1Char(')');
    // Rows holding 5, 5 and 8 give one result row, 5 with a count of 2; HAVING drops the 8.
    // Callers read the value by position 0 and the count by its alias, so the order of the columns
    // matters.
    return OpenQuery(QStringLiteral("SELECT ") + f + QStringLiteral(", COUNT(*) AS CountOfDuplicates FROM ") + SQLName(table) + where
                         + QStringLiteral(" GROUP BY ") + f + QStringLiteral(" HAVING COUNT(*) > 1 ORDER BY ") + f,
                     ooReRaise);
}

// Check 1: configuration IDs held by several rows. The fix gives the rows of the client with the
// highest ID a new ID; it separates the rows only when that client holds the value once, so any
// other finding is left to a manual fix.
void TestConfigurationIDs(TDataIntegrityCheckListItem& item)
{
    // Only columns that own their ID are wanted. A column with a foreign key table is left out,
    // since many rows may rightly refer to the same record; ClientID is left out because it
    // repeats over all rows of a client.
    std::unique_ptr<TkxQuery> pairs = OpenQueryOn(
        TavQueriesDBName,
        QStringLiteral("SELECT TableList.TableName, FieldList.FieldName FROM TableList INNER JOIN FieldList ON FieldList.TableName = "
                       "TableList.TableName WHERE (TableList.IsConfigTable <> 0) AND (FieldList.IsID <> 0) AND "
                       "((FieldList.ForeignKeyTable IS NULL) OR (FieldList.ForeignKeyTable = '')) AND "
                       "(FieldList.FieldName <> 'ClientID') AND (FieldList.FieldName <> 'MergeJobNo') "
                       "ORDER BY TableList.TableName, FieldList.FieldName"),
        {}, ooReRaise);
    const QList<QPair<QString, QString>> passedOver = {{QStringLiteral("ConsumablesActiveIngredients"), QStringLiteral("ActiveID")},
                                                       {QStringLiteral("PerennialCrops"), QStringLiteral("MergeJobNo")},
                                                       {QStringLiteral("PerennialRowDetail"), QStringLiteral("RowID")}};
    for (pairs->First(); !pairs->Eof(); pairs->Next()) {
        const QString table = pairs->FieldByName(QStringLiteral("TableName"))->AsString().trimmed();
        const QString field = pairs->FieldByName(QStringLiteral("FieldName"))->AsString().trimmed();
        if (table.isEmpty() || field.isEmpty())
            continue;
        bool skip = false;
        // Table and field must both match a pair, so the other ID columns of these tables are
        // still tested.
        for (const auto& [t, f] : passedOver)
            skip = skip || (table.compare(t, Qt::CaseInsensitive) == 0 && field.compare(f, Qt::CaseInsensitive) == 0);
        if (skip)
            continue;
        // Asked once for the table, before its duplicates are walked: without a usable client ID
        // the findings below keep client -999 and become manual fixes.
        const bool hasClient = FieldHasValue(table);
        std::unique_ptr<TkxQuery> dups = OpenDuplicates(table, field);
        for (dups->First(); !dups->Eof(); dups->Next()) {
            const int value = dups->Fields().Fields(0)->AsInteger();
            const int count = dups->FieldByName(QStringLiteral("CountOfDuplicates"))->AsInteger();
            // Say value 40 is held by two rows of client 3 and one of client 7. MAX gives client 7
            // and clientRows is 1, so the fix can move that row to a new ID. The next scan finds
            // 40 twice for client 3, clientRows is 2, and that finding is manual.
            int client = -999;
            int clientRows = count;
            if (hasClient) {
                const TSQLParams params{{"Value", value}};
                client = GetIntegerFromSQL(QStringLiteral("SELECT MAX(ClientID) FROM ") + SQLName(table) + QStringLiteral(" WHERE ")
                                               + SQLName(field) + QStringLiteral(" = :Value"),
                                           params, -999);
                // The fallback is the full count, which is at least 2, so a missing answer makes
                // the finding manual rather than fixable.
                if (client != -999)
                    clientRows = GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM ") + SQLName(table) + QStringLiteral(" WHERE (")
                                                       + SQLName(field) + QStringLiteral(" = :Value) AND (ClientID = :Client)"),
                                                   TSQLParams{{"Value", value}, {"Client", client}}, count);
            }
            TDataIntegrityCheckListItemResult* r = AddResult(item, client, table, field, dfIntegerValue, value, count);
            // Both flags go off together: the fix passes the finding over, the user cannot tick
            // it, and Line adds the manual fix note.
            if (client == -999 || clientRows != 1)
                r->Selected = r->Enabled = false;
        }
    }
}

// Checks 3 and 5: a value held by several rows of one table, client unknown.
void TestDuplicates(TDataIntegrityCheckListItem& item, const QString& table, const QString& field, const QString& condition = QString())
{
    // The value is kept as the Variant the query returned, because the tested columns hold IDs as
    // well as names. The findings stay selected and enabled; it is the check's own Enabled flag,
    // false for 3 and 5, that keeps the fix away from them.
    std::unique_ptr<TkxQuery> dups = OpenDuplicates(table, field, condition);
    for (dups->First(); !dups->Eof(); dups->Next())
        AddResult(item, -999, table, field, dfTextValue, dups->Fields().Fields(0)->Value(),
                  dups->FieldByName(QStringLiteral("CountOfDuplicates"))->AsInteger());
}

// The item with its texts.
void AddCheck(TDataIntegrityCheckList& list, quint8 id, const QString& title, int severity, bool checked, bool enabled,
              const QString& symptoms, const QString& causes, const QString& resolutions)
{
    auto item = std::make_unique<TDataIntegrityCheckListItem>();
    item->ID = id;
    item->Title = title;
    item->Severity = severity;
    // Checked with Enabled off means that the check takes part in a run and the user cannot untick
    // it, while the fix passes it over. Checks 5, 2 and 3 are built that way.
    item->Checked = checked;
    item->Enabled = enabled;
    item->Symptoms = symptoms;
    item->Causes = causes;
    item->Resolutions = resolutions;
    list.push_back(std::move(item));
}

} // namespace

QString SQLName(const QString& name)
{
    return TfmGlobalFileIO::WorkName(name);
}

QString TDataIntegrityCheckListItemResult::Line() const
{
    QString line = QStringLiteral("Table : \"%1\"  FieldName : \"%2\"  ClientID : %3  Field Value : %4  (Count : %5)")
                       .arg(TableName, FieldName)
                       .arg(ClientID)
                       .arg(VarIsNull(FieldValue) ? QString() : FieldValue.toString())
                       .arg(Count);
    // Both flags must be off for the note. A finding the user merely unticked is still enabled and
    // gets no note.
    if (!Enabled && !Selected)
        line += ManualFixNote;
    return line;
}

QStringList TDataIntegrityCheckListItem::ResultLines() const
{
    QStringList lines;
    for (const auto& r : Results)
        lines << r->Line();
    return lines;
}

void BuildDataIntegrityCheckList(TDataIntegrityCheckList& list)
{
    // Clearing frees the old checks with their findings, so pointers taken from the list earlier
    // end here.
    list.clear();
    // Check 7 has to stay ahead of check 1. The fix walks the list in this order and stops once it
    // has renumbered a client, so record IDs are not renumbered in the same pass.
    AddCheck(list, 7, QStringLiteral("Invalid ClientID value of 2 from installation"), 1, true, true, QStringLiteral("  All Program areas."),
             QStringLiteral("  On Installation, ClientID was being set to 2 which is the hardwired Demonstration Data ClientID."),
             QStringLiteral("  1. Run Fix to automatically Re-Number ClientID value across all tables."));
    AddCheck(list, 1, QStringLiteral("Duplicate ID Fields in Configuration Tables - Single ID field test"), 1, true, true,
             QStringLiteral("  All Program areas. Duplicate records displayed in Diaries and Reports."),
             QStringLiteral("  Merged Backup/Restore, Data Merging, or other external data import routines."),
             QStringLiteral("  1. Check with Developer before proceeding. Not all records may be invalid. Typically Farms and PdkStats "
                            "tables.\n  2. Run Fix to automatically Re-Number ID values across all tables where used."));
    AddCheck(list, 5, QStringLiteral("Duplicate Farms table records"), 1, true, false,
             QStringLiteral("  Cropping Data Entry and Reporting. Program functionality failure."), QStringLiteral("  Merged Backup/Restore."),
             QStringLiteral("  1. Check with Developer before proceeding.\n  2. Manual Fix at present."));
    AddCheck(list, 2, QStringLiteral("Duplicate Formulae table records"), 1, true, false,
             QStringLiteral("  All Program areas. New records cannot be given unique ID numbers (record-ID counter failure)."),
             QStringLiteral("  Merged Backup/Restore, or other external data import routines."),
             QStringLiteral("  1. Check with Developer before proceeding.\n  2. Manual Fix at present."));
    AddCheck(list, 3, QStringLiteral("Duplicate PABR table records"), 1, true, false,
             QStringLiteral("  Croping Data Entry and Reporting. Duplicate records displayed in Diaries and Reports."),
             QStringLiteral("  Merged Backup/Restore, or other external data import routines."),
             QStringLiteral("  1. Check with Developer before proceeding. Only PABRID's <= 0 should be unique.\n  2. Manual Fix at present."));
    AddCheck(list, 4, QStringLiteral("Duplicate Config table records"), 2, false, false,
             QStringLiteral("  All Program areas. Program and User selection Options failure."), QStringLiteral("  Merged Backup/Restore."),
             QStringLiteral("  1. Check with Developer before proceeding.\n  2. Run Fix to automatically remove duplicate records."));
    AddCheck(list, 6, QStringLiteral("Missing Chemical Type, Purchase or Application Units values in Consumables Config table records"), 2,
             false, false, QStringLiteral("  Croping Data Entry and Reporting. Causes ACS and APS reports to fail."),
             QStringLiteral("  External data import routines."),
             QStringLiteral("  1. Check with Developer before proceeding.\n  2. Manual Fix at present."));
}

// The list keeps ownership of the check returned. IDs are not positions: ID 7 stands at index 0.
TDataIntegrityCheckListItem* FindDataIntegrityCheck(const TDataIntegrityCheckList& list, int id)
{
    for (const auto& item : list)
        if (item->ID == id)
            return item.get();
    return nullptr;
}

void RunDataIntegrityCheck(TDataIntegrityCheckListItem& item)
{
    // Clearing first makes a repeated run replace its findings instead of adding to them. A test
    // that raises partway leaves the findings it had added so far.
    item.Results.clear();
    switch (item.ID) {
    case 7:
        TestClient2(item);
        break;
    case 1:
        TestConfigurationIDs(item);
        break;
    case 2: {
        // Formulae should hold a single row, so the test counts rows instead of grouping values.
        // Three rows give one finding with count 3; as no field is to blame, the field reads N/A
        // and the value is only a filler.
        const int rows = GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) AS CountOfDuplicates FROM Formulae"));
        if (rows > 1)
            AddResult(item, -999, QStringLiteral("Formulae"), QStringLiteral("N/A"), dfTextValue, -999, rows);
        break;
    }
    case 3:
        // Only IDs of 0 or below have to be unique in PABR; a positive ID held by several rows is
        // not reported.
        TestDuplicates(item, QStringLiteral("PABR"), QStringLiteral("PABRID"), QStringLiteral("[PABRID] <= 0"));
        break;
    case 5:
        // The ID and the name are tested apart, so a farm entered twice with both the same gives
        // two findings.
        TestDuplicates(item, QStringLiteral("Farms"), QStringLiteral("FarmID"));
        TestDuplicates(item, QStringLiteral("Farms"), QStringLiteral("Farm"));
        break;
    default:
        break;
    }
}

// Findings left to a manual fix are counted as well.
int CountDataIntegrityResults(const TDataIntegrityCheckList& list)
{
    int n = 0;
    for (const auto& item : list)
        n += int(item->Results.size());
    return n;
}

// --- Fixes ----------------------------------------------------------------------------------------------

namespace {

// The renumbering statement of one table and column, its values bound: the rows of the finding's
// client (all rows for client -999) that hold the finding's value get the new ID.
QString GetUpdateSQL(const QString& table, const QString& field, const TDataIntegrityCheckListItemResult& finding, int newID,
                     TSQLParams& params)
{
    // The parameters are replaced as a whole, not added to, so a caller can pass the same list for
    // one column after another without bindings left over from the last statement.
    params = {{"NewID", newID}};
    // The value is bound with the type the test recorded. An unknown type raises, which ends the
    // caller's run before the statement is executed.
    if (finding.FieldType == dfIntegerValue)
        params.emplace_back("Value", Variant(finding.FieldValue.toInt()), ftInteger);
    else if (finding.FieldType == dfTextValue)
        params.emplace_back("Value", finding.FieldValue.toString().isEmpty() ? Variant() : Variant(finding.FieldValue.toString()), ftString);
    else
        throw Exception(QStringLiteral("ExecuteFix_ReNumberSingleIDField.GetUpdateSQL() - Unsupported FieldType"));
    // Names cannot be bound as parameters, so they go through SQLName, while the values are bound.
    // A finding on FarmID in Farms for client 7 sets FarmID to the new ID where it equals the
    // value and ClientID is 7.
    QString sql = QStringLiteral("UPDATE ") + SQLName(table) + QStringLiteral(" SET ") + SQLName(field) + QStringLiteral(" = :NewID ")
                + QStringLiteral("WHERE (") + SQLName(field) + QStringLiteral(" = :Value)");
    // When the finding names a client, the statement needs a ClientID column in the table it
    // updates, and that holds for the referring tables too.
    if (finding.ClientID != -999) {
        sql += QStringLiteral(" AND (ClientID = :ClientID)");
        params.emplace_back("ClientID", finding.ClientID);
    }
    return sql;
}

} // namespace

void ExecuteFix_ReNumberSingleIDField(const TDataIntegrityCheckListItemResult& finding)
{
    // One new ID serves the whole finding. If value 40 of client 7 becomes 912, the columns of
    // client 7 that refer to 40 must become 912 as well, while the references of other clients
    // keep 40.
    const int newID = GetNextPrimaryID();
    TSQLParams params;
    ExecuteSQL(GetUpdateSQL(finding.TableName, finding.FieldName, finding, newID, params), params);
    // The register names the columns whose foreign key is this table and field. With no such
    // column only the finding's own table changes.
    std::unique_ptr<TkxQuery> refs =
        OpenQueryOn(TavQueriesDBName,
                    QStringLiteral("SELECT * FROM FieldList WHERE (ForeignKeyTable = :Table) AND (ForeignKeyField = :Field) ")
                        + QStringLiteral("ORDER BY TableName, FieldName"),
                    TSQLParams{{"Table", finding.TableName}, {"Field", finding.FieldName}}, ooReRaise);
    for (refs->First(); !refs->Eof(); refs->Next()) {
        const QString table = refs->FieldByName(QStringLiteral("TableName"))->AsString();
        const QString field = refs->FieldByName(QStringLiteral("FieldName"))->AsString();
        // The old value and the client come from the finding, only table and column from the
        // register. An error goes to the caller, whose rollback also undoes the columns already
        // changed, so no reference is left pointing at the old ID.
        ExecuteSQL(GetUpdateSQL(table, field, finding, newID, params), params);
    }
}

int NewClientIDForClient2()
{
    const QString registry = ClientBudgetDatabaseName();
    const bool server = EditionFlags.SqlServerEdition;
    // With IDs 2 and 5 in the registry the count is 1 and the lowest ID, if free, is taken. With
    // 2, 5 and 6 the count is 2 and a new ID is drawn. With 2 and 1 the count is 1, but 1 is
    // taken, so outside the server edition a new ID is drawn too.
    if (GetIntegerFromSQLAlias(QStringLiteral("SELECT COUNT(*) FROM ClientBudget WHERE ([ID] <> 2)"), 0, registry) < 2) {
        // The lowest ID, unless a dataset of the registry holds it already.
        const int lowest = server ? 1000 : 1;
        if (GetIntegerFromSQLAlias(QStringLiteral("SELECT COUNT(*) FROM ClientBudget WHERE ([ID] = %1)").arg(lowest), 0, registry) == 0)
            return lowest;
    }
    return server ? GetNextClientIDForData() : GetNextClientID();
}

TClientRenumbering ExecuteFix_ReNumberClientIDField(const TDataIntegrityCheckListItemResult& finding, QStringList& fixClients)
{
    TClientRenumbering r;
    r.OldID = finding.ClientID == -999 ? 2 : finding.ClientID;
    r.NewID = NewClientIDForClient2();
    // Noted here for CompleteClientRenumbering, which switches the program only if the renumbered
    // client was the current one.
    r.WasCurrent = CurrentClientID() == r.OldID;
    const QString context = QStringLiteral("TDataMaintenance.ExecuteFix_ReNumberClientIDField()");
    const TSQLParams params{{"NewID", r.NewID}, {"OldID", r.OldID}};
    // Every table of the dataset holding client IDs, inside the caller's transaction; a failure was
    // shown and ends the run, which rolls everything back.
    if (!SQLOperateOnAll(QStringLiteral("UPDATE"), QStringLiteral("SET [ClientID] = :NewID WHERE (ClientID = :OldID)"), false, true,
                         context, CurrentDatabase(), false, {}, {QStringLiteral("ClientID")}, params))
        Abort();
    // The dataset's own copy of the registry row; a copy the new ID has already takes its place.
    if (GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM ClientBudget WHERE (ID = :NewID)"), params, 0) > 0)
        ExecuteSQL(QStringLiteral("DELETE FROM ClientBudget WHERE (ID = :OldID)"), params);
    else
        ExecuteSQL(QStringLiteral("UPDATE ClientBudget SET [ID] = :NewID WHERE (ID = :OldID)"), params);
    // The list holds IDs as text, each once. The new ID goes in because the client's rows carry it
    // from now on.
    const QString id = QString::number(r.NewID);
    if (!fixClients.contains(id))
        fixClients << id;
    return r;
}

void CompleteClientRenumbering(const TClientRenumbering& renumbering)
{
    const TSQLParams params{{"NewID", renumbering.NewID}, {"OldID", renumbering.OldID}};
    {
        // The inner block ends the registry transaction before the client is switched. Both
        // updates belong to it, so settings and registry row move to the new ID together.
        TDatabase* registry = Session()->OpenDatabase(TavCBDBName);
        TTransactionScope transaction(registry, StartWriteTransaction(registry));
        ExecuteSQLOnDatabase(registry, QStringLiteral("UPDATE Config SET [ClientID] = :NewID WHERE (ClientID = :OldID)"), params);
        ExecuteSQLOnDatabase(registry, QStringLiteral("UPDATE ClientBudget SET [ID] = :NewID WHERE (ID = :OldID)"), params);
        transaction.Commit();
    }
    // The switch comes last, when dataset and registry both know the new ID. An error in the
    // registry updates leaves this method before it, and the program stays on the old client.
    if (renumbering.WasCurrent)
        SetTavClient(renumbering.NewID, TSwitchOptions{soFastSwitch, soBypassMappingDataLoad, soBypassSetMainPanelNil}, {});
}
