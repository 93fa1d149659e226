/*
 * Finds and repairs faulty farm records in the current dataset: duplicate livestock jobs,
 * duplicate cropping records, crop codes without a crop and wrong labour costs. The cropping and
 * labour repairs hand their work to a common frame, which asks first, shows progress, catches
 * errors and then recalculates the paddock-seasons collected while the work ran; the livestock
 * repair has its own frame. Duplicates are worked through group by group, each in its own
 * transaction, so an error undoes the current group and leaves the earlier ones repaired. The
 * recalculation steers the totals code through the shared PABRState, which is put back to actual
 * mode afterwards.
 */
#include "Exchange/Backup/DataMaintenanceRepairs.h"

#include "Exchange/Backup/DataMaintenanceChecks.h"

#include "Shared/CropAreas/CalcTotalsForm.h"
#include "Shared/CropAreas/CroppingRecsQueries.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/Common/LivestockRoutines.h"
#include "Shared/Common/RecsCvt.h"
#include "Shared/Delete/RecDelete.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dBLists.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Vcl/ComCtrls.h"

#include <QScopeGuard>
#include <cmath>

namespace {

const QString Proceed = QStringLiteral("Do you wish to proceed?");

// The default routine is made on the first call and then kept in the static. A reference is
// returned, so that SetPaddockSeasonTotalsRoutine can replace the routine that
// RecalculateAffectedKeys calls.
TPaddockSeasonTotals& PaddockSeasonTotals()
{
    static TPaddockSeasonTotals routine = [](int pdkID, const QString& year) { CalculateTotalsForPaddockSeason(pdkID, year, false); };
    return routine;
}

// The repair's status text and progress bar on the main window, hidden again in every case.
class TRepairProgress {
public:
    explicit TRepairProgress(const QString& text)
    {
        // Without a main window the caption is skipped, but the busy cursor is still pushed, so
        // the destructor's pop has its match.
        if (TScafoldForm* main = ScafoldForm())
            main->ProgressCaption = text;
        PushBusyCursor();
    }
    ~TRepairProgress()
    {
        // The destructor also runs on early returns and exceptions. Hide may have been called
        // before this point, as the repairs do before they show a message.
        Hide();
        PopBusyCursor();
    }
    // The maximum is kept at 1 or more, so an empty result does not give the bar a range of zero.
    void Start(int max) { StatusBarProgress(0, std::max(max, 1)); }
    void Step() { StatusBarProgress(2, 1); }
    void Hide()
    {
        if (TScafoldForm* main = ScafoldForm())
            main->ProgressCaption.clear();
        HideStatusBarProgressIfAny();
    }
};

bool Confirmed(const QString& caption, const QString& message)
{
    // The fixed question is appended to the message directly, so callers end their text with a
    // blank line. Only an explicit Yes goes on; No and Cancel both decline.
    return AskYesNoCancelDefaultNo(caption, QStringLiteral("Confirmation"), message + Proceed, 3, 2) == TavMsgYes;
}

// "Process Complete", with the groups a repair had to leave.
QString CompletionText(const QString& lines, int left)
{
    QString text = QStringLiteral("Process Complete") + lines;
    // The extra sentence appears only when groups were passed over: with left = 2 the text ends
    // with "2 duplicate groups could not be found again...", with 0 it is just the process line
    // and the given text.
    if (left > 0)
        text += QStringLiteral("\n\n%1 duplicate groups could not be found again and were left for a manual fix.").arg(left);
    return text;
}

// The frame of the three cropping repairs: the question, the busy status, the work (false: the work
// ended the repair itself), an error shown with the repair's title, then in every case what follows the
// work, the recalculation of the paddock-seasons it changed and the completion text.
void RunCroppingRepair(const QString& title, const QString& question, const QString& status,
                       const std::function<bool(TRepairProgress& progress, QList<TAffectedKey>& affected)>& work,
                       const std::function<void()>& afterWork, const std::function<QString()>& completion)
{
    if (!Confirmed(title, question))
        return;
    // Created only after the question is answered, so a declined repair never changes the caption
    // or the cursor. It lives to the end of the function, which keeps the busy cursor on during
    // the recalculation.
    TRepairProgress progress(status);
    // Declared outside the try block, so the keys gathered before an error still reach the
    // recalculation. Groups committed before that error have changed the data and their totals
    // must follow.
    QList<TAffectedKey> affected;
    try {
        // A false result leaves at once: no follow-up work, no recalculation and no completion
        // message. Work that returns false must therefore have told the user why, and must not
        // have changed any records.
        if (!work(progress, affected))
            return;
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        // The cursor is reset before the dialog opens, so the user does not answer it under a busy
        // cursor. An abort, in contrast, is swallowed silently and the steps below still run.
        ResetBusyCursor();
        ShowError(e, title);
    }
    // These steps stand outside the try block, so an exception from here on goes to the caller and
    // the completion message is not shown.
    if (afterWork)
        afterWork();
    progress.Hide();
    RecalculateAffectedKeys(affected);
    // The completion text is asked for only now, because it reports counters that the work raised
    // while it ran.
    ShowInfoMessage(title, QStringLiteral("Please Note"), completion(), 5, 2);
}

void AddKey(QList<TAffectedKey>& keys, const TAffectedKey& key)
{
    // Many records of one paddock-season may be changed, but its key is kept once, so its totals
    // are recalculated once. The search is linear and keeps the order in which the keys were first
    // met.
    if (!keys.contains(key))
        keys << key;
}

// A query of the current dataset with its values bound, opened; errors go to the caller.
std::unique_ptr<TkxQuery> Select(const QString& sql, const TSQLParams& params = {}, bool live = false)
{
    // A live query can be edited or deleted through; the default is for reading only. The re-raise
    // option lets a failing query reach the repair's own error handling.
    return OpenQuery(sql, params, ooReRaise | (live ? ooLive : 0));
}

// A statement on the current dataset; the rows it changed.
qint64 Execute(const QString& sql, const TSQLParams& params = {})
{
    // Each statement gets its own query object, so no text or parameters carry over from one
    // statement to the next. The row count lets callers tell whether a delete found anything.
    TkxQuery q;
    q.SetDatabaseName(CurrentDatabaseName());
    q.SetSQLText(sql);
    BindSQLParams(&q, params);
    q.ExecSQL();
    return q.RowsAffected();
}

// The current dataset's transaction for one group: committed by Commit, rolled back otherwise.
class TGroupTransaction {
public:
    // The database is opened before the transaction is started on it. This rests on FDatabase
    // being declared before FScope, since members are initialised in the order of their
    // declaration and not of this list.
    TGroupTransaction() : FDatabase(OpenCurrent()), FScope(FDatabase, StartWriteTransaction(FDatabase)) {}
    void Commit() { FScope.Commit(); }

private:
    static TDatabase* OpenCurrent()
    {
        TDatabase* db = CurrentDatabase();
        db->Open();
        return db;
    }
    TDatabase* FDatabase;
    TTransactionScope FScope;
};

// Walks the groups of a query that is run again after each group, as its own rows change: a group that
// still needs work stays current; one that the work did not change is passed over and counted as left.
// Work returns whether it changed anything; Step follows each group.
int WalkGroups(const QString& sql, TRepairProgress& progress, const std::function<bool(TkxQuery& group)>& work)
{
    int left = 0;
    // The index of the current group, equal to the number of groups passed over so far. Example
    // with groups A, B and C: A is repaired and vanishes, so B is at 0; B is not changed, so
    // position becomes 1; C is at 1 and is repaired; one group remains, 1 >= 1 ends the loop and 1
    // is returned.
    int position = 0;
    bool started = false;
    for (;;) {
        std::unique_ptr<TkxQuery> groups = Select(sql);
        // Only the first run sets the bar's maximum, as later runs return fewer groups. A group
        // that needs several passes takes several steps.
        if (!started) {
            progress.Start(groups->RecordCount());
            started = true;
        }
        if (position >= groups->RecordCount())
            break;
        groups->First();
        groups->MoveBy(position);
        // The work must return true only if it really removed rows of the group. A true without a
        // change would bring the same group back at the same position, and the loop would not end.
        if (!work(*groups)) {
            ++left;
            ++position;
        }
        progress.Step();
    }
    return left;
}

// The condition on a column against a bound value, where two empty values are equal.
QString EqualOrBothNull(const QString& column, const QString& param, const Variant& value, TSQLParams& params)
{
    // In SQL a comparison with NULL is never true, so an empty value needs its own condition and
    // adds no parameter. For VarietyId, an empty value gives "(VarietyId IS NULL)", while 7 gives
    // "(VarietyId = :VarietyId)" and adds 7 to params.
    if (VarIsNull(value))
        return QStringLiteral("(%1 IS NULL)").arg(column);
    params.emplace_back(param, value);
    return QStringLiteral("(%1 = :%2)").arg(column, param);
}

Variant NullAsZero(TField* f)
{
    // Pairs with the IIF(... IS NULL, 0, ...) conditions in the lookups below. Both sides turn an
    // empty number into 0, so a record with an empty area or rate can be found again with an
    // ordinary comparison.
    return f->IsNull() ? Variant(0.0) : Variant(f->AsFloat());
}

} // namespace

TPaddockSeasonTotals SetPaddockSeasonTotalsRoutine(TPaddockSeasonTotals routine)
{
    // The old routine is handed back, so a caller can put it in place again later by passing it to
    // this function.
    TPaddockSeasonTotals old = std::move(PaddockSeasonTotals());
    PaddockSeasonTotals() = std::move(routine);
    return old;
}

void RecalculateAffectedKeys(const QList<TAffectedKey>& keys)
{
    // The guard runs on an exception too. It sets actual mode outright and does not restore what
    // was there before, so a caller that was working in a budget has to set its mode again.
    const auto actual = qScopeGuard([] {
        PABRState.PABRMode = amActual;
        PABRState.PABRID = 0;
        PABRState.ConversionKind = 0;
    });
    for (const TAffectedKey& key : keys) {
        // Only budget keys carry their PABRID into the state; a key of another type is calculated
        // as actual with ID 0. Both fields are set for each key, so a budget does not leak into
        // the actual key that follows it.
        if (key.PABRType == ptBudget) {
            PABRState.PABRMode = amBudget;
            PABRState.PABRID = key.PABRID;
        } else {
            PABRState.PABRMode = amActual;
            PABRState.PABRID = 0;
        }
        PaddockSeasonTotals()(key.PdkID, key.Year);
    }
}

// --- Duplicate livestock records ------------------------------------------------------------------------

void FixP2PLivestockDuplicates()
{
    if (EditionFlags.UseCropOnly)
        return;  // the crop-only and viticulture editions keep no livestock records
    const QString title = QStringLiteral("Fix P2P Livestock Duplicate Records");
    if (!Confirmed(title, title + QStringLiteral("\n\n")))
        return;
    TRepairProgress progress(QStringLiteral("Fixing Duplicate Livestock Records"));
    // Counts the groups in which no stocking row could be deleted; they are reported in the
    // completion text.
    int left = 0;
    try {
        // Two jobs are duplicates when mob, paddock, both dates and tally agree. For jobs 11, 14
        // and 20 the group is met twice: the first pass removes 20, the second 14, and job 11
        // remains because the count is then 1.
        const QString groups = QStringLiteral(
            "SELECT LS_StkdPdks.MobID, LS_StkdPdks.PdkID, LS_StkdPdks.TheDate, LS_StkdPdks.OutDate, LS_StkdPdks.Tally, "
            "Count(LS_StkdPdks.JobNo) AS CountJobNo, Max(LS_StkdPdks.JobNo) AS MaxJobNo FROM LS_StkdPdks GROUP BY LS_StkdPdks.MobID, "
            "LS_StkdPdks.PdkID, LS_StkdPdks.TheDate, LS_StkdPdks.OutDate, LS_StkdPdks.Tally HAVING (Count(LS_StkdPdks.JobNo) > 1)");
        // Each pass removes the newest job of one group, all of its rows of that mob and paddock at once.
        left = WalkGroups(groups, progress, [](TkxQuery& group) {
            const TSQLParams params{{"JobNo", group.FieldByName(QStringLiteral("MaxJobNo"))->Value()},
                                    {"MobID", group.FieldByName(QStringLiteral("MobID"))->Value()},
                                    {"PdkID", group.FieldByName(QStringLiteral("PdkID"))->Value()}};
            const QString where = QStringLiteral("where (Jobno = :JobNo) and (mobid = :MobID) and (pdkid = :PdkID)");
            TGroupTransaction transaction;
            qint64 stocked = 0;
            // The same condition serves these tables, as they share the three column names. The
            // deletes of one pass stand or fall together, so an error cannot leave a job in some
            // of the tables only.
            for (const char* table : {"ls_mobstats", "ls_mobrecs", "ls_splits", "ls_matesires", "ls_stkdpdks"}) {
                const qint64 n = Execute(QStringLiteral("DELETE FROM %1 ").arg(QString::fromLatin1(table)) + where, params);
                // The groups are read from ls_stkdpdks, so only rows deleted there make a group
                // shrink. Counting deletes from the other tables as progress could repeat the same
                // group without end.
                if (qstrcmp(table, "ls_stkdpdks") == 0)
                    stocked = n;
            }
            QString moves = where;
            moves.replace(QStringLiteral("pdkid"), QStringLiteral("FromPdkID"), Qt::CaseInsensitive);
            Execute(QStringLiteral("DELETE FROM ls_moves ") + moves, params);
            transaction.Commit();
            return stocked > 0;
        });
        // The number changes follow again from the counts they are made of (an empty count as 0).
        TGroupTransaction transaction;
        // Nz turns an empty count into 0, since NULL in a subtraction would make the whole result
        // NULL. With RationsSA = 5 and RationsReinst empty, Rations becomes 5 - 0 = 5. The
        // statement has no condition and so rewrites every row of the table.
        Execute(QStringLiteral("UPDATE ls_mobstats SET Rations = Nz(RationsSA, 0) - Nz(RationsReinst, 0), Deaths = Nz(DeathsSA, 0) - "
                               "Nz(DeathsReinst, 0), Losses = Nz(LossesSA, 0) - Nz(Found, 0), Strays = Nz(StraysIn, 0) - Nz(StraysOut, 0), "
                               "Corrections = Nz([Add], 0) - Nz([Remove], 0)"));
        progress.Start(5);
        // The order matters: stocking rows that are not current and have no out date go first, and
        // the other tables are then cleared of jobs that no longer have a stocking row. Run the
        // other way round, the rows of jobs dropped by the first statement would stay behind.
        for (const char* sql : {"DELETE FROM ls_stkdpdks WHERE ([Current] = 0) AND ((OutDate IS NULL) OR (OutDate <= 0))",
                                "DELETE FROM ls_mobstats WHERE (jobno NOT IN (SELECT jobno FROM ls_stkdpdks))",
                                "DELETE FROM ls_moves WHERE (jobno NOT IN (SELECT jobno FROM ls_stkdpdks))",
                                "DELETE FROM ls_splits WHERE (jobno NOT IN (SELECT jobno FROM ls_stkdpdks))"}) {
            Execute(QString::fromLatin1(sql));
            progress.Step();
        }
        transaction.Commit();
        // Runs after the commit, so the diary is validated against the repaired records, and an
        // error in it does not undo the clean-up.
        ValidateLivestockDiary(false, false, false, 0);
    } catch (const EAbort&) {
        // An abort ends the repair without any message. Groups already committed stay repaired.
        return;
    } catch (const std::exception& e) {
        progress.Hide();
        ResetBusyCursor();
        ShowError(e, title);
        return;
    }
    progress.Hide();
    ShowInfoMessage(title, QStringLiteral("Please Note"), CompletionText(QString(), left), 5, 2);
}

// --- Duplicate cropping records ------------------------------------------------------------------------

namespace {

// The sowings recorded more than once, with the first row of each group (the one kept).
const QString DupCropRecsSQL = QStringLiteral(
    "SELECT G.Farm, G.Pdk, G.[Year], G.TheDate, G.Area, G.Variety, G.VarietyId, G.PdkID, G.PABRID, G.SowRate, G.PABRName, "
    "G.PABRType, G.NumRecs, G.FirstAutoRecID, C.JobNo AS FirstJobNo, C.CropCode AS FirstCropCode FROM (SELECT Farms.Farm, PdkStats.Pdk, "
    "CropRecs.[Year], CropRecs.TheDate, CropRecs.Area, CropVarieties.Variety, CropRecs.VarietyID AS VarietyId, CropRecs.PdkID, "
    "CropRecs.PABRID, CropRecs.SowRate, PABR.PABRName, PABR.PABRType, Count(*) AS NumRecs, Min(CropRecs.AutoRecID) AS FirstAutoRecID "
    "FROM (((CropRecs LEFT JOIN PdkStats ON CropRecs.PdkID = PdkStats.PdkID) LEFT JOIN Farms ON PdkStats.FarmID = Farms.FarmID) "
    "LEFT JOIN CropVarieties ON CropRecs.VarietyID = CropVarieties.VarietyID) LEFT JOIN PABR ON CropRecs.PABRID = PABR.PABRID "
    "GROUP BY Farms.Farm, PdkStats.Pdk, CropRecs.[Year], CropRecs.TheDate, CropRecs.Area, CropVarieties.Variety, CropRecs.VarietyID, "
    "CropRecs.PdkID, CropRecs.PABRID, CropRecs.SowRate, PABR.PABRName, PABR.PABRType HAVING Count(*) > 1) AS G "
    "INNER JOIN CropRecs AS C ON G.FirstAutoRecID = C.AutoRecID ORDER BY G.[Year], G.Farm, G.Pdk, G.PdkID, G.TheDate");

// The record tables of the other duplicates: item column, its list table and name column, rate column.
struct TAssocTable {
    // The record table's name, which also goes into the query as the tbl value; FindAssocTable
    // uses it to get from a group back to this entry.
    const char* Table;
    // The record table's column that says what was used, done or harvested. Records are duplicates
    // only if it agrees, and two empty values count as equal.
    const char* Item;
    const char* List;
    // The list table's key that Item is joined to. The list supplies only the readable name; the
    // lookup for deletion works with the ID.
    const char* ListKey;
    const char* ListName;
    // The quantity that must agree as well, with its name in each table. An empty value is looked
    // up as 0.
    const char* Rate;
};
// A table added here is taken up by the duplicates query and by the deletion alike. It needs the
// columns that both name directly: JobNo, AutoRecID, PdkID, PABRID, Year, CropCode, TheDate and
// Area.
constexpr TAssocTable AssocTables[] = {
    {"chemrecs", "ConId", "Consumables", "ConID", "Consumable", "Rate"},
    {"fertrecs", "ConId", "Consumables", "ConID", "Consumable", "Rate"},
    {"machrecs", "MethodId", "WorkList", "MethodId", "Method", "Hours"},
    {"manurecs", "MethodId", "WorkList", "MethodId", "Method", "Hours"},
    {"irrirecs", "PumpID", "PumpList", "PumpID", "Pump", "AppRate"},
    {"sundrecs", "ConId", "Consumables", "ConID", "Consumable", "Quantity"},
    {"harvrecs", "VarietyId", "CropVarieties", "VarietyID", "Variety", "TotUnits"},
    {"harvrecsother", "VarietyId", "CropVarieties", "VarietyID", "Variety", "TotUnits"},
};

const TAssocTable* FindAssocTable(const QString& table)
{
    // The array is short, so a plain search is enough. Case is ignored, and an unknown name gives
    // null, which RemoveDuplicateRecords treats as nothing found.
    for (const TAssocTable& t : AssocTables)
        if (table.compare(QLatin1String(t.Table), Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

QString DupAssocRecsSQL()
{
    QStringList parts;
    for (const TAssocTable& t : AssocTables) {
        const QString tbl = QString::fromLatin1(t.Table);
        const QString item = tbl + QLatin1Char('.') + QString::fromLatin1(t.Item);
        const QString rate = tbl + QLatin1Char('.') + QString::fromLatin1(t.Rate);
        const QString name = QString::fromLatin1(t.List) + QLatin1Char('.') + QString::fromLatin1(t.ListName);
        // For machrecs the placeholders become machrecs.MethodId as the item, WorkList.Method as
        // its name and machrecs.Hours as the rate. The left joins keep records whose paddock,
        // farm, list item or PABR row does not exist. The lowest AutoRecID of a group marks the
        // record to keep.
        parts << QStringLiteral("SELECT '%1' AS tbl, Farms.Farm, PdkStats.Pdk, %1.[Year], %1.CropCode, %1.TheDate, %1.Area, %2 AS Item, "
                                "%3 AS ItemID, Count(*) AS NumRecs, Min(%1.JobNo) AS FirstJobNo, Min(%1.AutoRecID) AS FirstAutoRecID, "
                                "%1.PdkID, %1.PABRID, %4 AS Rate, PABR.PABRType, PABR.PABRName FROM (((%1 LEFT JOIN PdkStats ON "
                                "%1.PdkID = PdkStats.PdkID) LEFT JOIN Farms ON PdkStats.FarmID = Farms.FarmID) LEFT JOIN %5 ON %3 = %5.%6) "
                                "LEFT JOIN PABR ON %1.PABRID = PABR.PABRID GROUP BY Farms.Farm, PdkStats.Pdk, %1.[Year], %1.CropCode, "
                                "%1.TheDate, %1.Area, %2, %3, %1.PdkID, %1.PABRID, %4, PABR.PABRName, PABR.PABRType HAVING Count(*) > 1")
                     .arg(tbl, name, item, rate, QString::fromLatin1(t.List), QString::fromLatin1(t.ListKey));
    }
    // Each part carries its own table name as a constant, so rows of different parts cannot be
    // equal and UNION ALL loses nothing. The sort applies to the joined result, so the groups of a
    // paddock-season stand together.
    return parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY [Year], Farm, Pdk, PdkID, TheDate, CropCode, tbl");
}

// Moves the records made on one duplicate sowing's crop code to the kept sowing's code and deletes
// the duplicate with its child rows; false when the group's other sowings were not found.
bool RemoveDuplicateSowings(TkxQuery& group, const QStringList& cropTables, QList<TAffectedKey>& affected)
{
    const int pdkID = group.FieldByName(QStringLiteral("PdkID"))->AsInteger();
    const QString year = group.FieldByName(QStringLiteral("Year"))->AsString();
    // The crop code is not part of what makes sowings duplicates, so the kept sowing and the
    // others may have different codes. The code of the row with the lowest AutoRecID wins.
    const QString keptCode = group.FieldByName(QStringLiteral("FirstCropCode"))->AsString();
    const int pabrType = group.FieldByName(QStringLiteral("PABRType"))->AsInteger();
    TSQLParams params{{"TheDate", group.FieldByName(QStringLiteral("TheDate"))->Value()},
                      {"PABRID", group.FieldByName(QStringLiteral("PABRID"))->AsInteger()},
                      {"SowRate", NullAsZero(group.FieldByName(QStringLiteral("SowRate")))},
                      {"Area", NullAsZero(group.FieldByName(QStringLiteral("Area")))},
                      {"First", group.FieldByName(QStringLiteral("FirstAutoRecID"))->AsInteger()}};
    // Finds the group's sowings again by the values they were grouped on. The last condition
    // leaves out the kept row; without it the loop below would delete the whole group.
    const QString sql = QStringLiteral("SELECT * FROM CropRecs ") + PdkYearWhere(pdkID, year, true) + QStringLiteral(" AND (TheDate = :TheDate) ")
                      + QStringLiteral(" AND (PABRID = :PABRID) ") + QStringLiteral("AND (IIF(SowRate IS NULL, 0, SowRate) = :SowRate) ")
                      + QStringLiteral("AND (IIF(Area IS NULL, 0, Area) = :Area) AND ")
                      + EqualOrBothNull(QStringLiteral("VarietyId"), QStringLiteral("VarietyId"),
                                        group.FieldByName(QStringLiteral("VarietyId"))->Value(), params)
                      + QStringLiteral(" AND (AutoRecID <> :First)");
    // One transaction covers all duplicates of the group. If one cannot be deleted, the crop code
    // changes and deletions made for the others are rolled back too.
    TGroupTransaction transaction;
    int removed = 0;
    int lastRow = -1;
    for (;;) {
        // The query is opened again for each sowing, because the deletion may take more than the
        // current row. It is live, since the deletion works through this dataset.
        std::unique_ptr<TkxQuery> sowing = Select(sql, params, true);
        if (sowing->IsEmpty())
            break;
        sowing->SetName(QStringLiteral("CropRecs"));  // record deletion finds the table by the name
        const int row = sowing->FieldByName(QStringLiteral("AutoRecID"))->AsInteger();
        // Getting the same row twice running means that the deletion had no effect. Without this
        // check the loop would go on forever; the exception rolls the group back and ends the
        // repair with an error message.
        if (row == lastRow)
            throw Exception(QStringLiteral("Fix P2P Cropping Duplicate Records - the sowing %1 could not be deleted").arg(row));
        lastRow = row;
        const int pabrID = sowing->FieldByName(QStringLiteral("PABRID"))->AsInteger();
        const QString code = sowing->FieldByName(QStringLiteral("CropCode"))->AsString();
        // The key is taken before the deletion, while the row can still be read.
        AddKey(affected, {sowing->FieldByName(QStringLiteral("PdkID"))->AsInteger(), sowing->FieldByName(QStringLiteral("Year"))->AsString(),
                          pabrID, pabrType});
        // Example: the kept sowing has code W1 and the duplicate W2. The records under W2 in the
        // same paddock, year and PABRID are changed to W1 first, so they no longer carry the code
        // of the sowing that is deleted next.
        if (code.compare(keptCode, Qt::CaseInsensitive) != 0) {
            const QString where = MakePABRIDPdkYearCropWhere(pabrID, sowing->FieldByName(QStringLiteral("PdkID"))->AsInteger(),
                                                             sowing->FieldByName(QStringLiteral("Year"))->AsString(), code, true);
            for (const QString& table : cropTables)
                Execute(QStringLiteral("UPDATE %1 SET CropCode = ").arg(table) + Quote(keptCode) + where);
            DeleteJobOrRecord(sowing.get(), doMarkViewsStale);
        } else {
            // The duplicate sows the kept sowing's own crop: only the record and its child rows go, not
            // the crop that the kept sowing holds.
            DeleteRecAndChildRecs(sowing.get(), doMarkViewsStale);
        }
        ++removed;
    }
    transaction.Commit();
    return removed > 0;
}

// Deletes the other records of one group of duplicates; false when none was found again.
bool RemoveDuplicateRecords(TkxQuery& group, QList<TAffectedKey>& affected)
{
    const QString table = group.FieldByName(QStringLiteral("tbl"))->AsString();
    const TAssocTable* t = FindAssocTable(table);
    if (!t)
        return false;
    // These values must be read now, as the conditions for finding the records again are built
    // from the group's row. Unlike sowings, the crop code has to agree here for records to be
    // duplicates.
    const int pdkID = group.FieldByName(QStringLiteral("PdkID"))->AsInteger();
    const QString year = group.FieldByName(QStringLiteral("Year"))->AsString();
    AddKey(affected, {pdkID, year, group.FieldByName(QStringLiteral("PABRID"))->AsInteger(),
                      group.FieldByName(QStringLiteral("PABRType"))->AsInteger()});
    const QString rate = table + QLatin1Char('.') + QString::fromLatin1(t->Rate);
    TSQLParams params{{"TheDate", group.FieldByName(QStringLiteral("TheDate"))->Value()},
                      {"PABRID", group.FieldByName(QStringLiteral("PABRID"))->AsInteger()},
                      {"Rate", NullAsZero(group.FieldByName(QStringLiteral("Rate")))},
                      {"Area", NullAsZero(group.FieldByName(QStringLiteral("Area")))},
                      {"First", group.FieldByName(QStringLiteral("FirstAutoRecID"))->AsInteger()}};
    // The condition is built without the word WHERE, because the count adds it itself and
    // DeleteRecords takes the bare condition. The item's parameter is added to params while this
    // text is put together, so params is complete only after this statement.
    QString where = PdkYearCropWhere(pdkID, year, group.FieldByName(QStringLiteral("CropCode"))->AsString(), false)
                  + QStringLiteral(" AND (TheDate = :TheDate) ") + QStringLiteral(" AND (PABRID = :PABRID) ")
                  + QStringLiteral("AND (IIF(%1 IS NULL, 0, %1) = :Rate) ").arg(rate) + QStringLiteral("AND (IIF(Area IS NULL, 0, Area) = :Area) AND ")
                  + EqualOrBothNull(QString::fromLatin1(t->Item), QStringLiteral("ItemID"), group.FieldByName(QStringLiteral("ItemID"))->Value(),
                                    params)
                  + QStringLiteral(" AND (AutoRecID <> :First)");
    TGroupTransaction transaction;
    // The count decides the result, so that a group which cannot be found again is passed over and
    // reported. Returning here leaves the transaction uncommitted, with nothing changed in it.
    if (GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ") + where, params) == 0)
        return false;
    DeleteRecords(table, where, params);
    transaction.Commit();
    return true;
}

} // namespace

void FixP2PCroppingDuplicates()
{
    const QString title = QStringLiteral("Fix P2P Cropping Duplicate Records");
    int left = 0;
    const auto work = [&](TRepairProgress& progress, QList<TAffectedKey>& affected) {
        {
            // A first look at all groups before anything is changed. The enclosing block closes
            // this query before the repair begins to delete rows.
            std::unique_ptr<TkxQuery> groups = Select(DupCropRecsSQL);
            for (groups->First(); !groups->Eof(); groups->Next())
                if (groups->FieldByName(QStringLiteral("FirstCropCode"))->AsString() == QLatin1String("#")) {
                    progress.Hide();
                    ResetBusyCursor();
                    ShowInfoMessage(title, QStringLiteral("Please Note"),
                                    QStringLiteral("Please fix # cropcodes in ...\n\ncroprecs\nharvrecs\nharvrecsother\ncmonrecs\n\n... and any "
                                                   "other crop related rec tables before proceeding."),
                                    5, 2);
                    return false;
                }
        }
        // Read once and used for each group: the tables in which records are moved from a
        // duplicate sowing's code to the kept one.
        const QStringList cropTables = GetTableNamesForRecsIDs({3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 19, 20, 21, 22});
        // Sowings come first, because merging their crop codes can turn records that differed only
        // in code into duplicates. The second walk, which compares the code, then finds them.
        left += WalkGroups(DupCropRecsSQL, progress,
                           [&](TkxQuery& group) { return RemoveDuplicateSowings(group, cropTables, affected); });
        left += WalkGroups(DupAssocRecsSQL(), progress, [&](TkxQuery& group) { return RemoveDuplicateRecords(group, affected); });
        return true;
    };
    // The dataset's data updates run again before the totals of what changed are rebuilt.
    const auto reopen = [] {
        // Remembered before the switch, because after a failed switch another dataset may be the
        // current one. The message below names both.
        const int dataset = CurrentClientID();
        bool opened = false;
        try {
            TScafoldForm* main = ScafoldForm();
            opened = SwitchToDB(dataset, TSwitchOptions{soQuiet}, TValidateOptions{vdForceDataUpdates, vdBypassDDF},
                                main ? main->pgDDF : nullptr);
        } catch (const EAbort&) {
            // An abort is passed on. As this runs outside the frame's try block, it ends the
            // repair before the recalculation and the completion message.
            throw;
        } catch (const std::exception& e) {
            // Other errors are only logged. opened then stays false, so the user is told by the
            // message below.
            LogDebug(QStringLiteral("DataMaintenanceRepairs.Reopen()"), ErrorMessage(e));
        }
        if (!opened)
            ShowInfoMessage(QStringLiteral("Fix Duplicate Cropping Records"), QStringLiteral("Problem"),
                            QStringLiteral("The dataset (ID %1) could not be opened again after the repair. You are now working in the "
                                           "dataset \"%2\".")
                                .arg(dataset)
                                .arg(GetCurrentClientName()));
    };
    // The completion lambda holds left by reference, so it reports the total of both walks and not
    // the 0 of this moment.
    RunCroppingRepair(title, title + QStringLiteral("\n\n"), QStringLiteral("Fixing Duplicate Cropping Records"), work, reopen,
                      [&] { return CompletionText(QString(), left); });
}

// --- Invalid crop codes ----------------------------------------------------------------------------------

void FixInvalidCropCodes()
{
    const QString title = QStringLiteral("Fix Invalid CropCode assignments");
    int fixed = 0;
    int reset = 0;
    const auto work = [&](TRepairProgress& progress, QList<TAffectedKey>& affected) {
        // The crops that a record can belong to. Crops in CropStats get PABRID 0 and budget crops
        // their BudgetID, so a single lookup serves both kinds. The query stays open for the whole
        // run.
        std::unique_ptr<TkxQuery> crops = Select(QStringLiteral("Select ") + QStringLiteral("0") + QStringLiteral(" as PABRID, ")
                                                 + QStringLiteral("PdkID,Year,CropCode, CropID,VarietyID, Area from CropStats ")
                                                 + QStringLiteral("UNION ALL ")
                                                 + QStringLiteral("Select BudgetID as PABRID, PdkID,Year,CropCode, CropID,VarietyID, Area ")
                                                 + QStringLiteral("from CropStats_Budget"));
        // A record is listed when its code exists neither in CropStats for its paddock and year
        // nor in CropStats_Budget for its own budget. The codes "#" and "@" are left out on
        // purpose. Through the inner join, records without a PABR row are not listed.
        const QString invalidSQL = BuildSQLFromAllCroppingRecs(
            QStringLiteral("SELECT \"%s\" as TableName, %s.PdkID, %s.Year, %s.CropCode, %s.PABRID, PABR.PABRType FROM ((%s "
                           "INNER JOIN PABR ON %s.PABRID = PABR.PABRID) LEFT JOIN CropStats ON "
                           "(%s.CropCode = CropStats.CropCode) AND (%s.Year = CropStats.Year) AND (%s.PdkID = CropStats.PdkID)) LEFT JOIN "
                           "CropStats_Budget ON (%s.CropCode = CropStats_Budget.CropCode) AND (%s.Year = CropStats_Budget.Year) AND "
                           "(%s.PdkID = CropStats_Budget.PdkID) AND (%s.PABRID = CropStats_Budget.BudgetID) WHERE (%s.CropCode <> \"#\") "
                           "And (%s.CropCode <> \"@\") AND (IIf(CropStats.CropCode Is Null,CropStats_Budget.CropCode, CropStats.CropCode) "
                           "Is Null)"),
            QStringLiteral("UNION ALL"), {QStringLiteral("CropRecs")}, crTestTables);
        std::unique_ptr<TkxQuery> invalid = Select(invalidSQL);
        progress.Start(invalid->RecordCount());
        // The list has a row for each record, so a paddock, year and code can come up again. The
        // first row corrects all records with that code; for the later ones the query below finds
        // nothing more and the inner loop is simply skipped.
        for (invalid->First(); !invalid->Eof(); invalid->Next()) {
            const QString table = invalid->FieldByName(QStringLiteral("TableName"))->AsString();
            const int pdkID = invalid->FieldByName(QStringLiteral("PdkID"))->AsInteger();
            const QString year = invalid->FieldByName(QStringLiteral("Year"))->AsString();
            const QString code = invalid->FieldByName(QStringLiteral("CropCode"))->AsString();
            const int pabrID = invalid->FieldByName(QStringLiteral("PABRID"))->AsInteger();
            const int pabrType = invalid->FieldByName(QStringLiteral("PABRType"))->AsInteger();
            const QString lower = table.toLower();
            // Which columns identify the crop depends on what the table records: harvests are
            // matched by crop and variety, the sampling and monitoring tables by paddock and year
            // alone, all others by area. The endings of these strings are tested below, so the
            // order of the columns matters.
            QString keys = QStringLiteral("PABRID;PdkID;Year;Area");
            if (lower == QLatin1String("harvrecs") || lower == QLatin1String("harvrecsother"))
                keys = QStringLiteral("PABRID;PdkID;Year;CropID;VarietyID");
            else if (lower == QLatin1String("soilrecs") || lower == QLatin1String("leafrecs") || lower == QLatin1String("saprecs")
                     || lower == QLatin1String("nutrientrecs") || lower == QLatin1String("cmonrecs"))
                keys = QStringLiteral("PABRID;PdkID;Year");
            TGroupTransaction transaction;
            std::unique_ptr<TkxQuery> recs =
                Select(QStringLiteral("Select * from ") + SQLName(table) + QLatin1Char(' ') + MakePABRIDPdkYearCropWhere(pabrID, pdkID, year, code, true),
                       {}, true);
            for (recs->First(); !recs->Eof(); recs->Next()) {
                TField* area = recs->FindField(QStringLiteral("Area"));
                TField* crop = recs->FindField(QStringLiteral("CropID"));
                TField* variety = recs->FindField(QStringLiteral("VarietyID"));
                // Follows the numbering of the crops query: an actual record looks under 0, a
                // budget record under its own ID. A budget record with PABRID 12 in paddock 5 and
                // area 30 is looked up as 12, 5, its year and 30; an actual one as 0, 5, its year
                // and 30.
                const int link = pabrType == ptBudget ? pabrID : 0;
                QVariantList values{link, recs->FieldByName(QStringLiteral("PdkID"))->AsInteger(), recs->FieldByName(QStringLiteral("Year"))->AsString()};
                // The values must match the columns in keys in number and order: five for
                // harvests, four with the area, three otherwise. The fallback values keep the
                // number right when a table lacks the column.
                if (keys.endsWith(QLatin1String("VarietyID"))) {
                    values << (crop ? crop->AsInteger() : -1) << (variety ? variety->AsInteger() : -1);
                } else if (keys.endsWith(QLatin1String("Area"))) {
                    values << (area ? area->AsFloat() : 0.0);
                }
                QString newCode = QStringLiteral("#");
                crops->First();
                // The first crop that agrees is taken, even if several do, for instance two crops
                // of equal area in one paddock and year. Without a match the record falls back to
                // "#".
                if (crops->Locate(keys, Variant(values), loCaseInsensitive)) {
                    newCode = crops->FieldByName(QStringLiteral("CropCode"))->AsString();
                    ++fixed;
                } else {
                    ++reset;
                }
                // The record is edited only if the code really changes.
                if (newCode != code) {
                    recs->Edit();
                    recs->FieldByName(QStringLiteral("CropCode"))->SetAsString(newCode);
                    recs->Post();
                }
                // Takes the record's own PABRID and not link, as the recalculation chooses between
                // actual and budget by the type.
                AddKey(affected, {pdkID, year, pabrID, pabrType});
            }
            transaction.Commit();
            progress.Step();
        }
        return true;
    };
    RunCroppingRepair(
        title,
        title
            + QStringLiteral("\n\nThis process will attempt to correct records with invalid cropcodes in Cropping Tables. Any records that "
                             "cannot be matched to an existing crop or perennial will be reset back to the Paddock (#).\n\n"),
        QStringLiteral("Fixing CropCodes"), work, {},
        [&] { return QStringLiteral("Process Complete\n\n%1 records were fixed.\n\n%2 records were reset to Paddock.").arg(fixed).arg(reset); });
}

// --- Labour costs ----------------------------------------------------------------------------------------

void FixInvalidLabourCosts()
{
    const QString title = QStringLiteral("Fix Invalid Labour Costs");
    int fixed = 0;
    const auto work = [&](TRepairProgress& progress, QList<TAffectedKey>& affected) {
        TLists* lists = Lists();
        // Thrown inside the work, so the frame shows it as an error under the repair's title.
        if (!lists)
            throw Exception(QStringLiteral("Fix Invalid Labour Costs - the lists data module is not open"));
        TkxQuery* totals = lists->Query(QStringLiteral("FixLabrCosts"));
        // The query belongs to the lists module and may still be open with older rows. Closing it
        // first makes the repair read the present figures; the guard below closes it again on
        // every way out.
        totals->Close();
        OpenDataset(totals, ooReRaise);
        const auto close = qScopeGuard([totals] { totals->Close(); });
        progress.Start(totals->RecordCount());
        for (totals->First(); !totals->Eof(); totals->Next()) {
            // Rows whose total is zero or less are left alone, but they still move the progress
            // bar.
            if (totals->FieldByName(QStringLiteral("TotCst"))->AsFloat() > 0) {
                const QString table = totals->FieldByName(QStringLiteral("TableName"))->AsString();
                const QString field = totals->FieldByName(QStringLiteral("FieldName"))->AsString();
                const QString key = totals->FieldByName(QStringLiteral("KeyFieldName"))->AsString();
                // Stored with two decimals: a cost per hectare of 12.346 is written as 12.35.
                const double cost = RoundToDecimals(2, totals->FieldByName(QStringLiteral("CostPerHa"))->AsFloat());
                // Table and column names come from the query's row and cannot be bound as
                // parameters, so they go through SQLName; the values are bound. The job number
                // together with the key column picks the record to correct.
                Execute(QStringLiteral("UPDATE ") + SQLName(table) + QStringLiteral(" SET ") + SQLName(field)
                            + QStringLiteral(" = :Cost WHERE (JobNo = :JobNo) AND (") + SQLName(key) + QStringLiteral(" = :Key)"),
                        TSQLParams{{"Cost", cost},
                                   {"JobNo", totals->FieldByName(QStringLiteral("JobNo"))->Value()},
                                   {"Key", totals->FieldByName(QStringLiteral("WorkRecsKey"))->Value()}});
                ++fixed;
                const int pdkID = totals->FieldByName(QStringLiteral("PdkID"))->AsInteger();
                const QString year = totals->FieldByName(QStringLiteral("Year"))->AsString();
                // A row without a paddock or year is corrected and counted too, but it has no
                // paddock-season whose totals could be recalculated.
                if (pdkID > 0 && !year.isEmpty())
                    AddKey(affected, {pdkID, year, totals->FieldByName(QStringLiteral("APABRID"))->AsInteger(),
                                      totals->FieldByName(QStringLiteral("APABRType"))->AsInteger()});
            }
            progress.Step();
        }
        // These stored statements run after the loop and thus see the corrected costs. They run
        // even if no row was corrected, and their changes are not counted in fixed.
        for (const QString& name : {QStringLiteral("FixMachRecs"), QStringLiteral("FixManuRecs")}) {
            TkxQuery* q = lists->Query(name);
            if (!q)
                throw Exception(QStringLiteral("Fix Invalid Labour Costs - the statement %1 is missing").arg(name));
            q->ExecSQL();
        }
        return true;
    };
    RunCroppingRepair(title, title + QStringLiteral("\n\nThis process will attempt to correct records labour cost discrepancies. \n\n"),
                      QStringLiteral("Fixing Labour Costs"), work, {},
                      [&] { return QStringLiteral("Process Complete\n\n%1 records were fixed.").arg(fixed); });
}
