/*
 * Maintains the paddock budgets, which are the PABR rows of type 3: a dialog adds, edits or saves
 * one under another name, and entry routines at the end open that dialog or delete a budget. The
 * caller constructs the form and calls Load, which puts one row into edit or insert state, and
 * then shows it; the row stays pending until OKClick posts it. In edit mode a changed season
 * carries the budget's records and totals over through MoveBudgetToSeason, while saving as runs
 * DoCopyBudgetRecs. That copy writes the records first and notes their child rows, which are
 * written together afterwards. Either follow-up shares one transaction with the budget row.
 */
#include "Cropping/View/PdkBudgetsMaint.h"

#include "Shared/CropAreas/BudgetMode.h"
#include "Shared/CropAreas/CroppingRecsQueries.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/PadGlobals.h"
#include "Shared/CropAreas/PadWizGlobals.h"
#include "Shared/CropAreas/Seasons.h"
#include "Shared/Common/RecsCvt.h"
#include "Shared/Delete/RecDelete.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/GlobalLists.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/MainWindow.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QApplication>
#include <QHash>
#include <QSet>
#include <QScopeGuard>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <deque>

namespace {

const QString BudgetNoun = QStringLiteral("Paddock Budget");
// This text is both the name Load puts into a budget being saved as another and the value OKClick
// refuses as no name, so both must go on using the same constant.
const QString NewNamePrompt = QStringLiteral("<Please enter a new Budget Name>");
const QString AutoCreatePerennialsKey = QStringLiteral("PdkBudget.AutoCreatePerennials");

// A null dataset counts as not being edited, so callers need no test of their own.
bool PdkBudgetsEditing(TDataSet* data)
{
    return data && (data->State() == dsEdit || data->State() == dsInsert);
}

TDateTime PdkBudgetsEntryDate(TComboBox* combo, int index)
{
    // The combo's entries carry their date as a whole day number in the object slot. An index
    // outside the list, such as -1 for no selection, gives 0.
    return index >= 0 && index < combo->Items().Count() ? double(ObjToInt(combo->Items().Objects(index))) : 0;
}

// Selects the entry carrying the date, else the last entry before the first later one.
void PdkBudgetsSelectDate(TComboBox* combo, TDateTime date)
{
    // The entries hold whole days, so the time of day is dropped before the exact match is tried.
    int index = FindID(combo, int(std::floor(double(date))));
    if (index < 0)
        index = FindComboIndexByValue(combo, std::floor(double(date)));
    combo->SetItemIndex(index);
}

// The sub-keys of a record whose child rows are copied under a new key, in the order they are renewed:
// the record's field, the child tables and the field of the children that holds the key.
struct TPdkBudgetsSubKey {
    // Field is the column in the record, and ChildField the column in the child tables. They
    // differ for ContractRecsKey, whose children hold the key in WorkRecsKey.
    QString Field;
    QStringList Tables;
    QString ChildField;
};
const QList<TPdkBudgetsSubKey>& PdkBudgetsSubKeys()
{
    // SprayID, WorkRecsKey and ContractRecsKey each lead to two child tables, which share one new
    // key per record. The copy keeps pointers to these entries, which stay valid because the list
    // is static and constant.
    static const QList<TPdkBudgetsSubKey> keys{
        {QStringLiteral("BatchID"), {QStringLiteral("ChemRecsBatch")}, QStringLiteral("BatchID")},
        {QStringLiteral("HarvRecsKey"), {QStringLiteral("HarvRecsMon")}, QStringLiteral("HarvRecsKey")},
        {QStringLiteral("ChemRecsKey"), {QStringLiteral("ChemRecsTgt")}, QStringLiteral("ChemRecsKey")},
        {QStringLiteral("SprayID"), {QStringLiteral("ChemRecsSpray"), QStringLiteral("ChemRecsWeather")}, QStringLiteral("SprayID")},
        {QStringLiteral("WorkRecsKey"), {QStringLiteral("LabrRecs"), QStringLiteral("LabrRowRecs")}, QStringLiteral("WorkRecsKey")},
        {QStringLiteral("ContractRecsKey"), {QStringLiteral("LabrRecs"), QStringLiteral("LabrRowRecs")}, QStringLiteral("WorkRecsKey")},
    };
    return keys;
}

// What a copy writes into every row it makes besides the copied values.
struct TPdkBudgetsCopy {
    // NewID, NewSeason and Years are fixed for the whole copy, while ChildJobNo follows the job
    // being copied.
    int NewID = 0;
    QString NewSeason;
    // The new season minus the old one, so 2024 copied to 2026 gives 2 and a copy to an earlier
    // season gives a negative number.
    int Years = 0;
    int ChildJobNo = 0;
};

void PdkBudgetsSetIfPresent(TDataSet* data, const QString& field, const Variant& value)
{
    // Tables differ in their columns, so one without the field is passed over. An empty Variant
    // clears the field.
    if (TField* f = data->FindField(field))
        f->SetValue(value);
}

void PdkBudgetsShiftDate(TDataSet* data, const QString& field, int years)
{
    // A null date stays null, and a shift of zero years leaves the field unwritten.
    TField* f = data->FindField(field);
    if (f && !f->IsNull() && years != 0)
        f->SetAsDateTime(ShiftDateByYears(f->AsDateTime(), years));
}

// The child rows a copy takes along: each wanted copy notes the table, the key field of its rows, the
// old key and the new one. The rows are copied together per table once the records are written, with
// one read of the old keys' rows and one dataset to write to, so that a copy of many jobs does not
// open queries per job.
class TPdkBudgetsChildCopies {
public:
    // Only a reference is kept, so the copy description must outlive this object. Write reads the
    // new budget, season and year shift from it.
    explicit TPdkBudgetsChildCopies(const TPdkBudgetsCopy& copy) : FCopy(copy) {}

    // The job number is passed by value because the copy's current job has moved on by the time
    // Write runs.
    void Add(const QString& table, const QString& keyField, int oldKey, int newKey, int childJobNo)
    {
        // Copies are grouped by table and key field without regard to case. Labour rows linked
        // through WorkRecsKey and through ContractRecsKey therefore land in one group, as both use
        // the same child column.
        TGroup* group = nullptr;
        for (TGroup& g : FGroups)
            if (g.Table.compare(table, Qt::CaseInsensitive) == 0 && g.KeyField.compare(keyField, Qt::CaseInsensitive) == 0)
                group = &g;
        if (!group) {
            FGroups.push_back({table, keyField, {}});
            group = &FGroups.back();
        }
        group->Wanted.push_back({oldKey, newKey, childJobNo});
    }

    // Writes every noted copy: the rows already under a new key are removed first, as each copy
    // replaces what its new key held.
    void Write(TTransactionScope& transaction)
    {
        // For each group the wanted copies are indexed by old key, the new keys are emptied, and
        // then the source rows are read in batches. One source row is written once for each copy
        // that wants its key.
        for (const TGroup& g : FGroups) {
            QList<int> oldKeys, newKeys;
            QMultiHash<int, const TWanted*> byOldKey;
            for (const TWanted& w : g.Wanted) {
                // An old key is listed once even if several copies want it, since a key in two
                // batches would have its rows read and written twice. With copies 40 to 901 and 40
                // to 902, key 40 is read once and each of its rows gives two new ones.
                if (!byOldKey.contains(w.OldKey))
                    oldKeys << w.OldKey;
                // The index points into the group's own entries, so nothing may be added to the
                // group while it is being written.
                byOldKey.insert(w.OldKey, &w);
                newKeys << w.NewKey;
            }
            for (const QString& in : KeyLists(newKeys))
                ExecuteSQL(QStringLiteral("DELETE FROM %1 WHERE (%2 IN (%3))").arg(g.Table, g.KeyField, in));
            std::unique_ptr<TkxQuery> destination;
            TField* key = nullptr;
            TField* job = nullptr;
            TField* budget = nullptr;
            TField* season = nullptr;
            TField* projectJob = nullptr;
            TField* date = nullptr;
            TField* uri = nullptr;
            for (const QString& in : KeyLists(oldKeys)) {
                const auto source = OpenQuery(QStringLiteral("SELECT * FROM %1 WHERE (%2 IN (%3))").arg(g.Table, g.KeyField, in), ooReRaise);
                // The destination is opened at the first batch that has rows, so a table without
                // child rows to copy costs no dataset for writing.
                if (source->IsEmpty())
                    continue;
                if (!destination) {
                    // The key -999 stands for none, so this opens the table's columns for
                    // appending without loading the existing rows.
                    destination = OpenQuery(QStringLiteral("SELECT * FROM %1 WHERE (%2 = -999)").arg(g.Table, g.KeyField), ooLive | ooReRaise);
                    key = destination->FieldByName(g.KeyField);
                    // When the rows are keyed by the job number itself, the key field already
                    // receives the new job. The separate job field is then left unset so that it
                    // is not written twice.
                    if (g.KeyField.compare(QLatin1String("JobNo"), Qt::CaseInsensitive) != 0)
                        job = destination->FindField(QStringLiteral("JobNo"));
                    // These columns are looked up once and may be null pointers, as child tables
                    // need not have them. Each write below tests its own.
                    budget = destination->FindField(QStringLiteral("PABRID"));
                    season = destination->FindField(QStringLiteral("Year"));
                    projectJob = destination->FindField(QStringLiteral("ProjectJobID"));
                    date = destination->FindField(QStringLiteral("TheDate"));
                    uri = destination->FindField(QStringLiteral("URI"));
                }
                // Each read of old keys has fields of its own.
                const TRecordValueCopier copier(source.get(), destination.get(), QStringLiteral("AutoRecID"));
                TField* sourceKey = source->FieldByName(g.KeyField);
                for (source->First(); !source->Eof(); source->Next()) {
                    // Each copy of the old key, in the order they were noted.
                    QList<const TWanted*> copies = byOldKey.values(sourceKey->AsInteger());
                    std::reverse(copies.begin(), copies.end());
                    for (const TWanted* w : copies) {
                        destination->Append();
                        copier.Copy();
                        // The copier has just brought over the source's values, so the new key and
                        // the fields below must be set after it, or they would be overwritten with
                        // the old ones.
                        key->SetAsInteger(w->NewKey);
                        if (job)
                            job->SetAsInteger(w->ChildJobNo);
                        if (budget)
                            budget->SetAsInteger(FCopy.NewID);
                        if (season)
                            season->SetAsString(FCopy.NewSeason);
                        // A project job number identifies a single row here, so each copied row
                        // takes a fresh one from the key counter.
                        if (projectJob)
                            projectJob->SetAsInteger(GetNextPrimaryID());
                        if (date && !date->IsNull() && FCopy.Years != 0)
                            date->SetAsDateTime(ShiftDateByYears(date->AsDateTime(), FCopy.Years));
                        // The copy does not take over the source row's URI.
                        if (uri)
                            uri->Clear();
                        destination->Post();
                        transaction.CheckOpen();
                    }
                }
            }
        }
    }

private:
    // One wanted copy: the rows found under OldKey are written again under NewKey, with ChildJobNo
    // as their job where the table has such a column.
    struct TWanted {
        int OldKey;
        int NewKey;
        int ChildJobNo;
    };
    struct TGroup {
        QString Table;
        QString KeyField;
        std::deque<TWanted> Wanted;
    };
    // The keys as lists for IN, a few hundred a statement.
    static QStringList KeyLists(const QList<int>& keys)
    {
        // For 1200 keys this gives three lists of 500, 500 and 200. No keys give no list, so no
        // statement with an empty IN is ever run. The keys are integers, which is why they can be
        // placed in the text directly.
        QStringList lists;
        for (qsizetype i = 0; i < keys.size(); i += 500) {
            QStringList part;
            for (qsizetype j = i; j < std::min(keys.size(), i + 500); ++j)
                part << QString::number(keys[j]);
            lists << part.join(QLatin1Char(','));
        }
        return lists;
    }
    // The description belongs to DoCopyBudgetRecs, which declares it before this object, so it is
    // destroyed later.
    const TPdkBudgetsCopy& FCopy;
    std::deque<TGroup> FGroups;
};

// Copies the budget's totals rows of the old season under the new key and season.
void PdkBudgetsCopyTotals(const QString& table, int sourceID, const QString& oldSeason, const TPdkBudgetsCopy& copy)
{
    // Rows already held by the new budget are removed first, so that the copied totals replace
    // them instead of standing beside them.
    RunSQL(QStringLiteral("DELETE FROM ") + table + MakeBudgetIDWhere(copy.NewID, true));
    const auto source = OpenQuery(QStringLiteral("SELECT * FROM ") + table + MakeBudgetIDWhere(sourceID, true), ooReRaise);
    const auto destination = OpenQuery(QStringLiteral("SELECT * FROM ") + table + MakeBudgetIDWhere(copy.NewID, true), ooLive | ooReRaise);
    const TRecordValueCopier copier(source.get(), destination.get(), QString());
    for (source->First(); !source->Eof(); source->Next()) {
        // The season is compared here as text, row by row. Totals that the source budget holds for
        // other seasons are not copied.
        if (source->FieldByName(QStringLiteral("Year"))->AsString() != oldSeason)
            continue;
        destination->Append();
        copier.Copy();
        destination->FieldByName(QStringLiteral("BudgetID"))->SetAsInteger(copy.NewID);
        destination->FieldByName(QStringLiteral("Year"))->SetAsString(copy.NewSeason);
        PdkBudgetsSetIfPresent(destination.get(), QStringLiteral("URI"), Variant());
        destination->Post();
    }
}

// Thrown when a copied record could not be posted, after that error was shown.
struct EPdkBudgetsPostShown : EAbort {
    // The empty message is enough because the type itself carries the meaning: DoCopyBudgetRecs
    // catches it ahead of its general handler and rolls back without showing a second error.
    EPdkBudgetsPostShown() : EAbort(QString()) {}
};

} // namespace

// --- Plain rules ----------------------------------------------------------------------------------------

TBudgetDefaults NewBudgetDefaults(TDateTime Today)
{
    TBudgetDefaults d;
    int y = 0, m = 0, day = 0;
    DecodeDate(Today, y, m, day);
    // The default is the season after today's. If today is in May 2024 and its season is 2024, the
    // budget gets season 2025 and starts on 1 May 2024.
    d.Season = CalculateSeason(Today) + 1;
    d.Start = EncodeDate(d.Season - 1, m, 1);
    // The end is worked out from the same month in the season's year, as a monthly period and
    // relative to the start.
    d.End = AlignToBudgetPeriod(true, d.Season, m, 1, d.Start);
    // The name joins the start's month and year to the end's two-digit year. A start in May 2024
    // and an end in 2025 give "May 2024/25" where the date separator is a slash.
    d.Name = FormatDateTime(QStringLiteral("mmmm yyyy"), d.Start) + FormatSettings.DateSeparator + FormatDateTime(QStringLiteral("yy"), d.End);
    return d;
}

QStringList BudgetSeasonList(int Season)
{
    // Eight seasons, newest first: for 2024 the list runs from 2029 down to 2022, with 2024 itself
    // at index 5.
    QStringList seasons;
    for (int s = Season + 5; s >= Season - 2; --s)
        seasons << QString::number(s);
    return seasons;
}

TDateTime ShiftDateByYears(TDateTime Date, int Years)
{
    if (Years == 0)
        return Date;
    int y = 0, m = 0, d = 0;
    DecodeDate(Date, y, m, d);
    // Dates are day numbers with the time of day as the fraction. The fraction is kept aside,
    // since encoding year, month and day gives a whole day, and is added back afterwards.
    const double time = double(Date) - std::floor(double(Date));
    return double(EncodeDate(y + Years, m, d)) + time;
}

// Moves records first, then totals, and then works the new season's totals out again from the
// records. The order matters, because the recalculation must find the moved records under the new
// season. An exception leaves before the commit.
void MoveBudgetToSeason(int BudgetID, const QString& OldSeason, const QString& NewSeason)
{
    TDatabase* db = CurrentDatabase();
    db->Open();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    // The seasons and the budget key are bound by name, and the same set serves the record update
    // and both totals updates.
    const TSQLParams params{{"NewYear", NewSeason}, {"OldYear", OldSeason}, {"BudgetID", BudgetID}};
    if (!SQLOperateOnAll(QStringLiteral("UPDATE"), QStringLiteral("SET [Year] = :NewYear WHERE (PABRID = :BudgetID) and ([Year] = :OldYear)"), false, true,
                         QStringLiteral("PdkBudgetsMaint.OKClick()"), db, false, {}, {QStringLiteral("PABRID"), QStringLiteral("Year")}, params))
        throw EAbort(QString()); // shown already; the transaction rolls back
    const QString where = QStringLiteral(" WHERE (BudgetID = :BudgetID) and ([Year] = :OldYear) ");
    // A totals row moves unless the new season holds one of the same key already: that one stays.
    ExecuteSQL(QStringLiteral("UPDATE CropStats_Budget SET [Year] = :NewYear") + where
                   + QStringLiteral(" AND NOT EXISTS (SELECT * FROM CropStats_Budget AS Kept WHERE (Kept.BudgetID = CropStats_Budget.BudgetID) AND "
                                    "(Kept.PdkID = CropStats_Budget.PdkID) AND (Kept.CropCode = CropStats_Budget.CropCode) AND (Kept.[Year] = :NewYear))"),
               params);
    // Paddock totals are matched by budget and paddock alone, whereas the crop totals above also
    // need the same crop code. If paddock 12 has a row in both 2024 and 2025, a move to 2025
    // leaves the 2024 row where it is, and the delete below removes it.
    ExecuteSQL(QStringLiteral("UPDATE FPYStats_Budget SET [Year] = :NewYear") + where
                   + QStringLiteral(" AND NOT EXISTS (SELECT * FROM FPYStats_Budget AS Kept WHERE (Kept.BudgetID = FPYStats_Budget.BudgetID) AND "
                                    "(Kept.PdkID = FPYStats_Budget.PdkID) AND (Kept.[Year] = :NewYear))"),
               params);
    // Totals rows the update could not move (the new season already had them) are dropped.
    for (const QString& table : {QStringLiteral("CropStats_Budget"), QStringLiteral("FPYStats_Budget")})
        ExecuteSQL(QStringLiteral("DELETE FROM ") + table + where, {{"BudgetID", BudgetID}, {"OldYear", OldSeason}});
    // Both seasons are cleared for this budget, as the move takes records from one and adds them
    // to the other.
    ClearPerennialsBuiltFlags(OldSeason, BudgetID, false);
    ClearPerennialsBuiltFlags(NewSeason, BudgetID, false);
    // The new season's budget totals are taken from its records, the moved ones and any it had.
    {
        // The recalculation is given a paddock and a season but no budget, so the view mode has to
        // name the budget before it is called. The block limits how long that mode object lives.
        const TKeepBudgetViewMode keep;
        SetBudgetViewMode(true, BudgetID);
        const auto paddocks = OpenQuery(QStringLiteral("SELECT DISTINCT PdkID FROM FPYStats_Budget WHERE (BudgetID = :BudgetID) AND ([Year] = :NewYear) "
                                                       "UNION SELECT DISTINCT PdkID FROM CropStats_Budget WHERE (BudgetID = :BudgetID) AND ([Year] = :NewYear)"),
                                        {{"BudgetID", BudgetID}, {"NewYear", NewSeason}}, ooReRaise);
        // Collects the paddocks to recalculate. Those with a totals row come first, already
        // distinct through the UNION.
        QList<int> seen;
        for (paddocks->First(); !paddocks->Eof(); paddocks->Next())
            seen << paddocks->Fields().Fields(0)->AsInteger();
        // A paddock may have records in the new season but no totals row yet, so the record tables
        // are asked too. The test against the list keeps a paddock found in several tables from
        // being recalculated more than once.
        for (const QString& table : CroppingRecordTables()) {
            const auto recs = OpenQuery(QStringLiteral("SELECT DISTINCT PdkID FROM [%1] WHERE (PABRID = :BudgetID) AND ([Year] = :NewYear)").arg(table),
                                        {{"BudgetID", BudgetID}, {"NewYear", NewSeason}}, ooReRaise);
            for (recs->First(); !recs->Eof(); recs->Next())
                if (!seen.contains(recs->Fields().Fields(0)->AsInteger()))
                    seen << recs->Fields().Fields(0)->AsInteger();
        }
        // Keys of zero or below are not recalculated.
        for (const int pdk : std::as_const(seen))
            if (pdk > 0)
                RecalcPaddockSeasonTotals(pdk, NewSeason);
    }
    transaction.Commit();
}

// --- The dialog -----------------------------------------------------------------------------------------

TPdkBudgetsForm::TPdkBudgetsForm(TComponent* owner, TMode mode) : T_KeyForm(owner, QStringLiteral("PdkBudgetsForm")), FMode(mode)
{
    // The constructor builds the controls, opens the query and connects the handlers, but chooses
    // no row. Load must follow before the form is shown, since the season and date lists are
    // filled there.
    SetCaption(QStringLiteral("Budgets"));
    SetDialogLook(*this, 470, 226);
    SetPosition(poOwnerFormCenter);
    pnlTitle = new TkxPanel(this, QStringLiteral("pnlTitle"));
    pnlTitle->SetAlign(alTop);
    pnlTitle->SetHeight(26);
    pnlTitle->SetCaption(QStringLiteral("Paddock Budget Maintenance"));
    pnlMain = new TPanel(this, QStringLiteral("pnlMain"));
    pnlMain->SetBounds(0, 26, 372, 200);
    pnlMain->SetBevelOuter(bvNone);

    lblBudgetName = new TLabel(pnlMain, QStringLiteral("lblBudgetName"), QStringLiteral("Paddock Budget &Name :"));
    lblBudgetName->SetBounds(8, 12, 140, 16);
    edBudgetName = new TDBEdit(pnlMain, QStringLiteral("edBudgetName"));
    edBudgetName->SetBounds(152, 8, 212, 22);
    edBudgetName->SetMaxLength(100);
    lblBudgetName->SetFocusControl(edBudgetName);
    lblSeason = new TLabel(pnlMain, QStringLiteral("lblSeason"), QStringLiteral("&Season :"));
    lblSeason->SetBounds(8, 42, 140, 16);
    cbSeason = new TComboBox(pnlMain, QStringLiteral("cbSeason"));
    cbSeason->SetBounds(152, 38, 80, 22);
    cbSeason->SetMaxLength(4);
    lblSeason->SetFocusControl(cbSeason);
    lblType = new TLabel(pnlMain, QStringLiteral("lblType"), QStringLiteral("Paddock Budget &Type :"));
    lblType->SetBounds(8, 72, 140, 16);
    rbMonthly = new TRadioButton(pnlMain, QStringLiteral("rbMonthly"), QStringLiteral("&Monthly"));
    rbMonthly->SetBounds(152, 70, 90, 20);
    rbWeekly = new TRadioButton(pnlMain, QStringLiteral("rbWeekly"), QStringLiteral("&Weekly"));
    rbWeekly->SetBounds(250, 70, 90, 20);
    lblType->SetFocusControl(rbMonthly);
    lblStartDate = new TLabel(pnlMain, QStringLiteral("lblStartDate"), QStringLiteral("Commencing :"));
    lblStartDate->SetBounds(8, 102, 140, 30);
    lblStartDate->SetWordWrap(true);
    cbStartDate = new TComboBox(pnlMain, QStringLiteral("cbStartDate"));
    cbStartDate->SetStyle(csDropDownList);
    cbStartDate->SetBounds(152, 100, 212, 22);
    cbStartDate->SetDropDownCount(12);
    lblEndDate = new TLabel(pnlMain, QStringLiteral("lblEndDate"), QStringLiteral("Finishing :"));
    lblEndDate->SetBounds(8, 136, 140, 30);
    lblEndDate->SetWordWrap(true);
    cbEndDate = new TComboBox(pnlMain, QStringLiteral("cbEndDate"));
    cbEndDate->SetStyle(csDropDownList);
    cbEndDate->SetBounds(152, 134, 212, 22);
    cbEndDate->SetDropDownCount(12);
    cbxAutoCreatePerennials = new TCheckBox(pnlMain, QStringLiteral("cbxAutoCreatePerennials"), QStringLiteral("Auto-create current Perennial Crops?"));
    cbxAutoCreatePerennials->SetBounds(152, 170, 212, 20);

    OK = new TButton(this, QStringLiteral("OK"), QStringLiteral("&OK"));
    OK->SetBounds(380, 34, 80, 25);
    OK->SetDefault(true);
    Cancel = new TButton(this, QStringLiteral("Cancel"), QStringLiteral("&Cancel"));
    Cancel->SetBounds(380, 66, 80, 25);
    Cancel->SetCancel(true);
    Cancel->SetModalResult(mrCancel);
    Help = new TButton(this, QStringLiteral("Help"), QStringLiteral("&Help"));
    Help->SetBounds(380, 98, 80, 25);
    Help->SetVisible(false);

    // The query spans the budgets of type 3, and Load locates the wanted one in it. It is opened
    // live because the dialog edits and appends through it.
    qryBudgets = OpenQuery(QStringLiteral("Select * from PABR where PABRType = 3"), ooLive | ooReRaise);
    // These two handlers run for each append and post on this query, so a new row has its key and
    // defaults as soon as Append returns, and the chosen dates are written at the last moment
    // before posting.
    qryBudgets->OnNewRecord = [this](TDataSet* data) { qryBudgetsNewRecord(data); };
    qryBudgets->BeforePost = [this](TDataSet* data) { qryBudgetsBeforePost(data); };
    dsBudgets = new TDataSource(this);
    dsBudgets->SetName(QStringLiteral("dsBudgets"));
    dsBudgets->SetDataSet(qryBudgets.get());
    // The name is the one control bound to its field. Season, type and dates are carried over by
    // the change handlers.
    edBudgetName->SetDataSource(dsBudgets);
    edBudgetName->SetDataField(QStringLiteral("PABRName"));

    // A typed character with a code above 128 is swallowed by replacing it with a null character.
    edBudgetName->OnKeyPress = [](TObject*, QChar& key) {
        if (key.unicode() > 128)
            key = QChar();
    };
    // Digits pass, and so do control codes below 32 such as Backspace; other characters are
    // swallowed.
    cbSeason->OnKeyPress = [](TObject*, QChar& key) {
        if (!key.isDigit() && key.unicode() >= 32)
            key = QChar();
    };
    cbSeason->OnChange = [this](TObject*) { cbSeasonChange(); };
    rbMonthly->OnClick = [this](TObject*) { rbMonthlyClick(); };
    // Both buttons share one handler, which reads the state of rbMonthly instead of asking which
    // button was clicked.
    rbWeekly->OnClick = [this](TObject*) { rbMonthlyClick(); };
    cbStartDate->OnChange = [this](TObject*) { cbStartDateChange(); };
    cbEndDate->OnChange = [this](TObject*) { cbEndDateChange(); };
    cbxAutoCreatePerennials->OnClick = [this](TObject*) { cbxAutoCreatePerennialsClick(); };
    OK->OnClick = [this](TObject*) { OKClick(); };
    // Drops the pending insert or edit; the button's modal result then closes the form.
    Cancel->OnClick = [this](TObject*) { CancelIfEditing(qryBudgets.get()); };

    const bool showPerennials = !ProgramOptions.Horticulture;
    cbxAutoCreatePerennials->SetVisible(showPerennials);
    if (showPerennials) {
        cbxAutoCreatePerennials->SetChecked(GetConfigBoolean(clDataset, AutoCreatePerennialsKey, false));
    } else {
        // Without the perennials box its row is not needed, so the panel and the form both give up
        // the same 26 pixels.
        pnlMain->SetHeight(pnlMain->Height() - 26);
        SetClientHeight(ClientHeight() - 26);
    }
    DoCreate();
}

TPdkBudgetsForm::~TPdkBudgetsForm()
{
    if (qryBudgets)
        qryBudgets->Close();
}

bool TPdkBudgetsForm::Editing() const
{
    return PdkBudgetsEditing(qryBudgets.get());
}

void TPdkBudgetsForm::Load(int BudgetID)
{
    // While the flag is set, the season and type handlers return at once, so filling the controls
    // does not write half-loaded values back to the row. The guard also clears it when an
    // exception leaves this method.
    FLoading = true;
    const auto done = qScopeGuard([this] { FLoading = false; });
    TDataSet* data = qryBudgets.get();
    OpenDataset(data, ooReRaise);
    // Adding ignores the key passed in; the other two modes need an existing row and raise an
    // exception if it is not found.
    if (FMode == bmEdit || FMode == bmSaveAs) {
        if (!data->Locate(QStringLiteral("PABRID"), BudgetID))
            throw Exception(QStringLiteral("Budget ID not found! : ") + QString::number(BudgetID));
    }
    if (FMode == bmEdit) {
        SetCaption(QStringLiteral("Edit a %1").arg(BudgetNoun));
        FBudgetID = BudgetID;
        FBudgetType = data->FieldByName(QStringLiteral("BudgetType"))->AsInteger();
        // The season as stored is remembered, because OKClick compares it with the chosen one to
        // decide whether records must move.
        FLoadedSeason = data->FieldByName(QStringLiteral("Season"))->AsString();
        data->Edit();
    } else if (FMode == bmSaveAs) {
        SetCaption(QStringLiteral("Save Budget As"));
        // The source's key is kept apart from FBudgetID, which becomes the new row's key after the
        // append.
        FSourceID = BudgetID;
        pnlTitle->SetCaption(QStringLiteral("Save %1 Budget As").arg(data->FieldByName(QStringLiteral("PABRName"))->AsString()));
        FLoadedSeason = data->FieldByName(QStringLiteral("Season"))->AsString();
        FBudgetType = data->FieldByName(QStringLiteral("BudgetType"))->AsInteger();
        // The source's values must be read before Append, because afterwards the same fields
        // belong to the new row.
        const Variant start = data->FieldByName(QStringLiteral("StartOrRecheckedDate"))->Value();
        const Variant end = data->FieldByName(QStringLiteral("EndDate"))->Value();
        const Variant season = data->FieldByName(QStringLiteral("Season"))->Value();
        data->Append();
        // The key is already there, because the new-record handler assigned it during Append.
        FBudgetID = data->FieldByName(QStringLiteral("PABRID"))->AsInteger();
        data->FieldByName(QStringLiteral("PABRName"))->SetAsString(NewNamePrompt);
        // Append has filled in the defaults for a new budget, and these lines replace them with
        // the source's values.
        data->FieldByName(QStringLiteral("Season"))->SetValue(season);
        data->FieldByName(QStringLiteral("BudgetType"))->SetAsInteger(FBudgetType);
        data->FieldByName(QStringLiteral("StartOrRecheckedDate"))->SetValue(start);
        data->FieldByName(QStringLiteral("EndDate"))->SetValue(end);
    } else {
        SetCaption(QStringLiteral("Add a %1").arg(BudgetNoun));
        // The type has to be set before Append, since the new-record handler writes FBudgetType
        // into the row.
        FBudgetType = 0;
        data->Append();
        FBudgetID = data->FieldByName(QStringLiteral("PABRID"))->AsInteger();
    }
    FillSeasons();
    SelectSeason();
    // The flag is lowered for this one call, so that the selected season is written to the row,
    // and raised again while the type buttons are set.
    FLoading = false;
    cbSeasonChange();
    FLoading = true;
    rbMonthly->SetChecked(FBudgetType == 0);
    rbWeekly->SetChecked(FBudgetType != 0);
    FLoading = false;
    // Run once on purpose after both buttons are set: it aligns the two dates, fills the date
    // lists and selects their entries. It must come before the rows are hidden, because OKClick
    // still checks these lists when saving as.
    rbMonthlyClick();
    if (FMode == bmSaveAs)
        HidePeriodRows();
}

void TPdkBudgetsForm::qryBudgetsNewRecord(TDataSet* DataSet)
{
    const TBudgetDefaults d = NewBudgetDefaults(Date());
    // The key is drawn as soon as the row is appended, so it is known before posting and can serve
    // as the budget's own key in the duplicate name check.
    DataSet->FieldByName(QStringLiteral("PABRID"))->SetAsInteger(GetNextPrimaryID());
    DataSet->FieldByName(QStringLiteral("PABRType"))->SetAsInteger(ptBudget);
    DataSet->FieldByName(QStringLiteral("BudgetType"))->SetAsInteger(FBudgetType);
    DataSet->FieldByName(QStringLiteral("Season"))->SetAsInteger(d.Season);
    DataSet->FieldByName(QStringLiteral("StartOrRecheckedDate"))->SetAsDateTime(d.Start);
    DataSet->FieldByName(QStringLiteral("EndDate"))->SetAsDateTime(d.End);
    DataSet->FieldByName(QStringLiteral("PABRName"))->SetAsString(d.Name);
}

void TPdkBudgetsForm::qryBudgetsBeforePost(TDataSet* DataSet)
{
    // The date is taken from the selected entry; without a selection the field keeps the value it
    // has.
    if (cbStartDate->ItemIndex() >= 0)
        DataSet->FieldByName(QStringLiteral("StartOrRecheckedDate"))->SetAsDateTime(PdkBudgetsEntryDate(cbStartDate, cbStartDate->ItemIndex()));
    if (cbEndDate->ItemIndex() >= 0)
        DataSet->FieldByName(QStringLiteral("EndDate"))->SetAsDateTime(PdkBudgetsEntryDate(cbEndDate, cbEndDate->ItemIndex()));
    DataSet->FieldByName(QStringLiteral("BudgetType"))->SetAsInteger(FBudgetType);
    // The name is stored without surrounding blanks, in the same form in which OKClick has checked
    // it.
    DataSet->FieldByName(QStringLiteral("PABRName"))->SetAsString(DataSet->FieldByName(QStringLiteral("PABRName"))->AsString().trimmed());
}

void TPdkBudgetsForm::FillSeasons()
{
    TField* season = qryBudgets->FieldByName(QStringLiteral("Season"));
    // A row without a usable season gets the current calendar year. This writes to the field, so
    // the row must already be in edit or insert state, as Load sees to.
    if (season->IsNull() || season->AsInteger() <= 0) {
        int y = 0, m = 0, d = 0;
        DecodeDate(Date(), y, m, d);
        season->SetAsInteger(y);
    }
    cbSeason->Items().Clear();
    for (const QString& s : BudgetSeasonList(season->AsInteger()))
        cbSeason->Items().Add(s);
}

void TPdkBudgetsForm::SelectSeason()
{
    // The list was built around this same season, so it is normally found at index 5. The first
    // entry is the fallback when the stored text does not match.
    const int index = cbSeason->Items().IndexOf(qryBudgets->FieldByName(QStringLiteral("Season"))->AsString());
    cbSeason->SetItemIndex(index >= 0 ? index : 0);
}

void TPdkBudgetsForm::cbSeasonChange()
{
    if (FLoading)
        return;
    // Text that is typed but is no entry of the list leaves the field as it was. OKClick refuses
    // such text as well, so the field and the box cannot part unnoticed.
    if (cbSeason->ItemIndex() >= 0 && Editing()) {
        bool ok = false;
        const int season = cbSeason->Text().trimmed().toInt(&ok);
        if (ok)
            qryBudgets->FieldByName(QStringLiteral("Season"))->SetAsInteger(season);
    }
}

void TPdkBudgetsForm::rbMonthlyClick()
{
    // Without a row being edited there are no fields to align, so the lists are left as they are.
    if (FLoading || !Editing())
        return;
    TDataSet* data = qryBudgets.get();
    const bool monthly = rbMonthly->Checked();
    lblStartDate->SetCaption(monthly ? QStringLiteral("Commencing :") : QStringLiteral("Starting on the Week Commencing :"));
    lblEndDate->SetCaption(monthly ? QStringLiteral("Finishing :") : QStringLiteral("Finishing on the Week Commencing :"));
    // Types 2 and 3 are kept whichever button is chosen. Otherwise the type becomes 0 for monthly
    // and 1 for weekly.
    if (FBudgetType != 2 && FBudgetType != 3)
        FBudgetType = monthly ? 0 : 1;
    TField* startField = data->FieldByName(QStringLiteral("StartOrRecheckedDate"));
    TField* endField = data->FieldByName(QStringLiteral("EndDate"));
    // The dates come from the fields and not from the lists, so a change between monthly and
    // weekly carries on from the last dates chosen, moved to the start of their period.
    const TDateTime start = BudgetPeriodStart(monthly, startField->AsDateTime());
    const TDateTime end = BudgetPeriodStart(monthly, endField->AsDateTime());
    startField->SetAsDateTime(start);
    endField->SetAsDateTime(end);
    int y = 0, m = 0, d = 0;
    DecodeDate(start, y, m, d);
    // The lists reach back to the January of the year before the start and run on five years past
    // the end. For a start of 1 May 2024 and an end of 1 April 2025, the dates aligned are 1
    // January 2023 and 1 April 2030.
    FFirstDate = AlignToBudgetPeriod(monthly, y - 1, 1, 1, start);
    DecodeDate(end, y, m, d);
    // The same day five years on; 29 February becomes the 28th in a year without it.
    FLastDate = AlignToBudgetPeriod(monthly, y + 5, m, std::min(d, DaysInAMonth(y + 5, m)), end);
    // Both lists are given the same range, so equal positions mean equal dates. OKClick relies on
    // this when it compares the two positions to find an end before the start.
    FillObjectWithBudgetDates(cbStartDate, monthly, FFirstDate, FLastDate);
    FillObjectWithBudgetDates(cbEndDate, monthly, FFirstDate, FLastDate);
    // The lists have just been filled again, so the selections are set anew from the aligned
    // dates.
    PdkBudgetsSelectDate(cbStartDate, start);
    PdkBudgetsSelectDate(cbEndDate, end);
}

void TPdkBudgetsForm::cbStartDateChange()
{
    // The choice goes into the field at once, because rbMonthlyClick reads the field when the
    // lists have to be rebuilt.
    if (Editing() && cbStartDate->ItemIndex() >= 0)
        qryBudgets->FieldByName(QStringLiteral("StartOrRecheckedDate"))->SetAsDateTime(PdkBudgetsEntryDate(cbStartDate, cbStartDate->ItemIndex()));
}

void TPdkBudgetsForm::cbEndDateChange()
{
    if (Editing() && cbEndDate->ItemIndex() >= 0)
        qryBudgets->FieldByName(QStringLiteral("EndDate"))->SetAsDateTime(PdkBudgetsEntryDate(cbEndDate, cbEndDate->ItemIndex()));
}

void TPdkBudgetsForm::cbxAutoCreatePerennialsClick()
{
    // The setting is saved at the click and does not wait for OK, so cancelling the dialog does
    // not take it back.
    SetConfigBoolean(clDataset, AutoCreatePerennialsKey, cbxAutoCreatePerennials->Checked());
}

void TPdkBudgetsForm::HidePeriodRows()
{
    // Everything from the type row down is hidden, and the panel is cut off just above it.
    const int rowTop = lblType->Top() - 4;
    for (TControl* c : std::initializer_list<TControl*>{lblType, rbMonthly, rbWeekly, lblStartDate, cbStartDate, lblEndDate, cbEndDate,
                                                        cbxAutoCreatePerennials})
        c->SetVisible(false);
    const int shrink = pnlMain->Height() - rowTop;
    pnlMain->SetHeight(rowTop);
    // The form shrinks by as much as the panel but keeps room for two buttons. With a client
    // height of 226 and a panel of 200 cut to 68, the result would be 94; the buttons need 34 + 2
    // * 33 = 100, so 100 is used.
    SetClientHeight(std::max(ClientHeight() - shrink, OK->Top() + 2 * (OK->Height() + 8)));
}

bool TPdkBudgetsForm::Refuse(const QString& message, TControl* focus)
{
    // Shows the reason and moves the focus to the control to be corrected, if it can take it. The
    // result is false in every case.
    ShowInfoMessage(Caption(), QStringLiteral("Please Note"), message);
    if (focus && focus->CanFocus())
        focus->SetFocus();
    return false;
}

void TPdkBudgetsForm::OKClick()
{
    // Clears any earlier result, so that a refused entry or a failed post returns with the dialog
    // still open.
    SetModalResult(mrNone);
    TDataSet* data = qryBudgets.get();
    // Brings the text still in the name box into the field before the field is checked, as the box
    // may not have lost the focus.
    edBudgetName->UpdateRecord();
    const QString name = data->FieldByName(QStringLiteral("PABRName"))->AsString().trimmed();
    if (name.isEmpty() || name.compare(NewNamePrompt, Qt::CaseInsensitive) == 0) {
        Refuse(QStringLiteral("Please specify the %1 before proceeding.").arg(QStringLiteral("Budget Name")), edBudgetName);
        return;
    }
    // Names compare without case, as the database compares them; the value is bound.
    const int holder = GetIntegerFromSQL(QStringLiteral("SELECT PABRID FROM PABR WHERE (PABRName = :Name) AND (PABRType = 3) AND (PABRID <> :Own)"),
                                         {{"Name", name}, {"Own", FBudgetID}}, -999);
    if (holder != -999) {
        Refuse(QStringLiteral("%1 \"%2\" already exists").arg(QStringLiteral("Budget Name"), name) + QStringLiteral("\n\nPlease try again."), edBudgetName);
        return;
    }
    if (cbStartDate->ItemIndex() < 0 || cbEndDate->ItemIndex() < 0) {
        Refuse(QStringLiteral("Please specify a Commencing Date and/or Finishing Date before proceeding."),
               cbStartDate->ItemIndex() < 0 ? cbStartDate : cbEndDate);
        return;
    }
    // The same position for both is allowed and gives a budget of a single period.
    if (cbEndDate->ItemIndex() < cbStartDate->ItemIndex()) {
        Refuse(QStringLiteral("You have specified a Starting Date greater than the Ending Date.") + QStringLiteral("\n\nPlease adjust these settings before proceeding."),
               cbStartDate);
        return;
    }
    bool seasonOk = false;
    const int season = cbSeason->Text().trimmed().toInt(&seasonOk);
    TField* seasonField = data->FieldByName(QStringLiteral("Season"));
    // The season must be an entry of the list as well as a number from 1899 to 3000. The checks
    // stand before any write, so a refusal has nothing to undo.
    if (cbSeason->Text().trimmed().isEmpty() || cbSeason->ItemIndex() < 0 || seasonField->IsNull() || !seasonOk || season < 1899 || season > 3000) {
        Refuse(QStringLiteral("Please specify the %1 before proceeding.").arg(QStringLiteral("Season")), cbSeason);
        return;
    }
    const QString newSeason = cbSeason->Text().trimmed();

    TDatabase* db = CurrentDatabase();
    db->Open();
    // A new budget has no records to move or copy, so posting the row is the whole job. If the
    // post fails, the dialog stays open.
    if (FMode == bmAdd) {
        if (!PostIfEditing(data))
            return;
        SetModalResult(mrOk);
        return;
    }
    // The row and what follows from it (a season move, a copy) are one transaction: a failure leaves
    // neither the row's change nor any moved or copied row.
    TTransactionScope transaction(db, StartWriteTransaction(db));
    if (!PostIfEditing(data))
        return; // shown; the dialog stays open
    if (FMode == bmSaveAs) {
        DisableChildControls(this, true);
        const auto enable = qScopeGuard([this] { DisableChildControls(this, false); });
        // The row has to be posted before this call, because the copy opens it again by its new
        // key to shift its dates.
        if (DoCopyBudgetRecs(FSourceID, FBudgetID, FLoadedSeason, newSeason)) {
            transaction.Commit();
            SetModalResult(mrOk);
        } else {
            // The copy has shown its error and rolled back by now, so the dialog closes as
            // cancelled.
            SetModalResult(mrCancel);
        }
        return;
    }
    if (newSeason.compare(FLoadedSeason, Qt::CaseInsensitive) != 0) {
        try {
            PushBusyCursor();
            const auto busy = qScopeGuard([] { PopBusyCursor(); });
            MoveBudgetToSeason(FBudgetID, FLoadedSeason, newSeason);
        } catch (const EAbort&) {
            // Reached when the move has already shown its error. Returning here passes by the
            // commit, so the posted row does not stay either.
            SetModalResult(mrCancel);
            return;
        } catch (const std::exception& e) {
            ResetBusyCursor();
            ShowError(e, QStringLiteral("PdkBudgetsMaint.OKClick()"));
            SetModalResult(mrCancel);
            return;
        }
    }
    // An edit that leaves the season alone comes straight here with just the row's change.
    transaction.Commit();
    SetModalResult(mrOk);
}

bool TPdkBudgetsForm::DoCopyBudgetRecs(int SourceID, int NewID, const QString& OldSeason, const QString& NewSeason)
{
    PushBusyCursor();
    const auto busy = qScopeGuard([] { ResetBusyCursor(); });
    TDatabase* db = CurrentDatabase();
    db->Open();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    TPdkBudgetsCopy copy;
    copy.NewID = NewID;
    copy.NewSeason = NewSeason;
    // The difference by which dates in records, child rows and the budget itself are moved.
    copy.Years = NewSeason.toInt() - OldSeason.toInt();
    QString table;
    // Declared outside the try block so that the handlers below can still cancel a row that was
    // being filled when the error came.
    std::unique_ptr<TkxQuery> destination;
    try {
        // The budget's records of every table, read first so that the new keys they need (one a job,
        // one a linked set of child rows) are taken from the counter at once, in the order the copy
        // gives them out.
        std::vector<std::pair<QString, std::unique_ptr<TkxQuery>>> sources;
        QSet<int> oldJobs;
        int keysNeeded = 0;
        for (const QString& t : GetTableNamesForRecsIDs({3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19, 20, 21, 22})) {
            table = t;
            // The order by job number keeps a job's records together, which lets the copy notice a
            // new job by comparing with the row before.
            auto source = OpenQuery(QStringLiteral("SELECT * FROM ") + table + MakePABRIDWhere(SourceID, true) + QStringLiteral(" ORDER BY JobNo"), ooReRaise);
            if (source->IsEmpty())
                continue;
            TField* sourceJob = source->FieldByName(QStringLiteral("JobNo"));
            std::vector<TField*> links;
            for (const TPdkBudgetsSubKey& key : PdkBudgetsSubKeys())
                if (TField* link = source->FindField(key.Field))
                    links.push_back(link);
            for (source->First(); !source->Eof(); source->Next()) {
                oldJobs.insert(sourceJob->AsInteger());
                // This test must stay the same as the one in the copy loop, or the number of
                // reserved keys would not match those given out. Records of two jobs with three
                // filled links between them need 2 + 3 = 5 keys.
                for (TField* link : links)
                    if (!link->IsNull() && link->AsInteger() != 0)
                        ++keysNeeded;
            }
            sources.emplace_back(table, std::move(source));
        }
        keysNeeded += int(oldJobs.size());
        int nextKey = keysNeeded > 0 ? ReservePrimaryIDs(keysNeeded) : 0;
        // Hands out the reserved run one by one: five keys from 7001 give 7001 to 7005. Should
        // more be asked for, they are drawn singly from the counter.
        const auto newKey = [&nextKey, &keysNeeded] { return keysNeeded-- > 0 ? nextKey++ : GetNextPrimaryID(); };

        // A job can have records in several tables. The map gives it the same new number in each
        // of them, so the copied records still belong together.
        QHash<int, int> jobs; // old job number -> new one, over every table
        TPdkBudgetsChildCopies children(copy);
        int rows = 0;
        for (auto& [t, source] : sources) {
            table = t;
            destination = OpenQuery(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE Jobno = -999"), ooLive | ooReRaise);
            // The fields are matched once per table: the copied values, then what the copy changes.
            const TRecordValueCopier copier(source.get(), destination.get(), QStringLiteral("AutoRecID"));
            struct TSubKey {
                const TPdkBudgetsSubKey* Key;
                TField* From;
                TField* To;
            };
            std::vector<TSubKey> subKeys;
            // Collects the link fields this table has, each paired with the same field on the side
            // being written.
            for (const TPdkBudgetsSubKey& key : PdkBudgetsSubKeys())
                if (TField* from = source->FindField(key.Field))
                    subKeys.push_back({&key, from, destination->FieldByName(key.Field)});
            TField* sourceJob = source->FieldByName(QStringLiteral("JobNo"));
            TField* job = destination->FieldByName(QStringLiteral("JobNo"));
            TField* exportStatus = destination->FindField(QStringLiteral("ExportStatusCode"));
            TField* budget = destination->FindField(QStringLiteral("PABRID"));
            TField* season = destination->FindField(QStringLiteral("Year"));
            TField* date = destination->FindField(QStringLiteral("TheDate"));
            TField* uri = destination->FindField(QStringLiteral("URI"));
            bool first = true;
            int previousJob = 0;
            for (source->First(); !source->Eof(); source->Next()) {
                const int oldJob = sourceJob->AsInteger();
                const bool newJobHere = first || oldJob != previousJob;
                first = false;
                previousJob = oldJob;
                destination->Append();
                copier.Copy();
                const auto mapped = jobs.constFind(oldJob);
                // A job met before keeps its new number; a key is drawn just for a job not yet in
                // the map.
                const int newJob = mapped != jobs.constEnd() ? mapped.value() : newKey();
                if (newJobHere) {
                    // Set even for a job already met in an earlier table, because the child rows
                    // noted below belong to the job of the current record.
                    copy.ChildJobNo = newJob;
                    if (mapped == jobs.constEnd()) {
                        // Rows keyed by the job are noted once, when the job first appears. Noting
                        // them again for a second table would copy the same notes twice under one
                        // new number.
                        children.Add(QStringLiteral("JobNotes"), QStringLiteral("JobNo"), oldJob, newJob, newJob);
                        if (ProgramFlags.TarsenGrainsCompanyFlag)
                            children.Add(QStringLiteral("SeedRecs"), QStringLiteral("JobNo"), oldJob, newJob, newJob);
                        if (ProgramOptions.RowSelection)
                            children.Add(QStringLiteral("JobRowRecs"), QStringLiteral("JobNo"), oldJob, newJob, newJob);
                        jobs.insert(oldJob, newJob);
                    }
                }
                job->SetAsInteger(newJob);
                for (const TSubKey& key : subKeys) {
                    // A record without the link (null or 0) has no child rows to take along.
                    if (key.From->IsNull() || key.From->AsInteger() == 0)
                        continue;
                    // Each record gets a new key for each link, even when two source records share
                    // one. The copied records then have child rows of their own, and a change to
                    // one does not reach the other or the source budget.
                    const int linkKey = newKey();
                    // Replaces the old link that the copier brought over; the old value is still
                    // read from the source below.
                    key.To->SetAsInteger(linkKey);
                    for (const QString& child : key.Key->Tables)
                        children.Add(child, key.Key->ChildField, key.From->AsInteger(), linkKey, copy.ChildJobNo);
                }
                // The export status, like the URI further down, belongs to the source record and
                // starts out empty in the copy.
                if (exportStatus)
                    exportStatus->Clear();
                if (budget)
                    budget->SetAsInteger(NewID);
                if (season)
                    season->SetAsString(NewSeason);
                if (date && !date->IsNull() && copy.Years != 0)
                    date->SetAsDateTime(ShiftDateByYears(date->AsDateTime(), copy.Years));
                if (uri)
                    uri->Clear();
                try {
                    destination->Post();
                } catch (const EAbort&) {
                    // Passed on as it is, without a message here.
                    throw;
                } catch (const std::exception& e) {
                    ResetBusyCursor();
                    ShowDatasetError(e, destination.get(), QStringLiteral("CopyBudgetRecs() - ") + table);
                    // Thrown from inside the inner handler, so it goes to the handlers of the
                    // outer try block, which undo the copy.
                    throw EPdkBudgetsPostShown();
                }
                transaction.CheckOpen();
                // After each fiftieth record the active form is refreshed, so that a long copy
                // does not leave it unpainted.
                if (++rows % 50 == 0)
                    RefreshActiveForm(true);
            }
            // Both datasets are released before the next table is started, so the rows read in
            // advance are freed as the copy goes on.
            destination.reset();
            source.reset();
        }
        table.clear();
        // The child rows wait until the records of every table have been written and all keys are
        // known.
        children.Write(transaction);
        PdkBudgetsCopyTotals(QStringLiteral("CropStats_Budget"), SourceID, OldSeason, copy);
        PdkBudgetsCopyTotals(QStringLiteral("FPYStats_Budget"), SourceID, OldSeason, copy);
        // The new row still carries the source's start and end, so they are shifted here by the
        // same number of years as the records. With equal seasons the dates stay as they are.
        const auto budget = OpenQuery(QStringLiteral("SELECT * FROM PABR") + MakePABRIDWhere(NewID, true), ooLive | ooReRaise);
        if (!budget->IsEmpty()) {
            budget->Edit();
            PdkBudgetsShiftDate(budget.get(), QStringLiteral("StartOrRecheckedDate"), copy.Years);
            PdkBudgetsShiftDate(budget.get(), QStringLiteral("EndDate"), copy.Years);
            budget->FieldByName(QStringLiteral("Season"))->SetAsInteger(NewSeason.toInt());
            budget->Post();
        }
        ClearPerennialsBuiltFlags(NewSeason, NewID, false);
        transaction.Commit();
        return true;
    } catch (const EPdkBudgetsPostShown&) {
        // The unfinished row is cancelled first, while its dataset is still open, and then the
        // transaction is undone.
        if (destination && PdkBudgetsEditing(destination.get()))
            destination->Cancel();
        // The rollback is made on the database itself, so it also takes back the budget row that
        // OKClick posted before calling the copy.
        if (db->InTransaction())
            db->Rollback();
        return false;
    } catch (const std::exception& e) {
        if (destination && PdkBudgetsEditing(destination.get()))
            destination->Cancel();
        if (db->InTransaction())
            db->Rollback();
        ResetBusyCursor();
        ShowError(e, QStringLiteral("TPdkBudgetsForm.DoCopyBudgetRecs()"));
        return false;
    }
}

// --- Entry routines -------------------------------------------------------------------------------------

bool EditPaddockBudget(int& BudgetID)
{
    // The key -999 asks for a new budget; any other value is the budget to edit.
    TPdkBudgetsForm form(nullptr, BudgetID == -999 ? TPdkBudgetsForm::bmAdd : TPdkBudgetsForm::bmEdit);
    form.Load(BudgetID);
    const bool ok = form.ShowModal() == mrOk;
    // Closing the window by other means than the Cancel button can leave the row pending, so it is
    // dropped here too.
    if (!ok)
        CancelIfEditing(form.qryBudgets.get());
    else if (BudgetID == -999)
        BudgetID = form.BudgetID();
    return ok;
}

// Takes the source budget's key and, after OK, gives back the key of the copy. On any other result
// the caller's key is unchanged.
bool SaveBudgetAs(int& BudgetID)
{
    // Without a source budget there is nothing to copy, and the dialog does not appear.
    if (BudgetID <= -999)
        return false;
    TPdkBudgetsForm form(nullptr, TPdkBudgetsForm::bmSaveAs);
    form.Load(BudgetID);
    if (form.ShowModal() == mrOk) {
        BudgetID = form.BudgetID();
        return true;
    }
    CancelIfEditing(form.qryBudgets.get());
    return false;
}

void ShowDeletingBudgetPanel(bool On)
{
    // The panel this routine added, so that switching off removes it and no panel of the window's own
    // (the docked view's legend).
    static TStatusPanel* added = nullptr;
    auto* window = dynamic_cast<QWidget*>(MainWindow());
    TStatusBar* bar = window ? window->findChild<TStatusBar*>(QStringLiteral("StatusBar1")) : nullptr;
    // The widths below need two panels to work with; with no main window, no status bar or fewer
    // panels the routine does nothing.
    if (!bar || bar->Panels().Count() < 2)
        return;
    int scroll = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (scroll <= 0)
        scroll = 20;
    if (On) {
        // A third panel that is already there stays as it is, and no message panel is added. It is
        // then not noted as added either, so switching off does not remove it.
        if (bar->Panels().Count() < 3) {
            added = bar->Panels().Add();
            added->SetText(QStringLiteral("Deleting Budget..."));
            added->SetWidth(220);
            added->SetAlignment(taCenter);
            added->SetBevel(pbLowered);
            bar->SetHint(added->Text());
        }
        // The second panel takes the width the others leave. With a bar of 1000, panels of 200 and
        // 220 and a scroll bar of 17, that is 1000 - 200 - 220 - 17 - 1 = 562.
        bar->Panels()[1]->SetWidth(bar->ClientWidth() - bar->Panels()[0]->Width() - bar->Panels()[2]->Width() - scroll - 1);
    } else if (added) {
        // The panel is found by its pointer and not by its position, and the first two panels are
        // not looked at.
        for (int i = bar->Panels().Count() - 1; i >= 2; --i)
            if (bar->Panels()[i] == added)
                bar->Panels().Delete(i);
        added = nullptr;
        bar->Panels()[1]->SetWidth(bar->ClientWidth() - bar->Panels()[0]->Width() - scroll);
    }
    bar->update();
    // Lets the bar be painted now, because the deletion that follows keeps the program busy.
    Application->ProcessMessages();
}

bool DeletePaddockBudget(int BudgetID)
{
    const TSQLParams key{{"ID", BudgetID}};
    // Name and season are read before the question is asked: the name is shown in it, and the
    // season is handed to the deletion.
    const QString name = GetPABRFieldValue(QStringLiteral("PABRName"), QStringLiteral("PABRID = :ID"), QStringLiteral("Unknown"), true, key).toString();
    const QString season = GetPABRFieldValue(QStringLiteral("Season"), QStringLiteral("PABRID = :ID"), QString(), true, key).toString();
    const QString message = QStringLiteral("Are you sure you want to delete every item associated with the %1").arg(BudgetNoun + QStringLiteral("..."))
                            + QStringLiteral("\n\n") + QuotedSQLStr(name) + QStringLiteral("\n\n") + QStringLiteral("Please Note: This procedure cannot be undone!");
    // Both No and Cancel end here, before anything has been touched.
    if (AskYesNoCancel(QStringLiteral("Delete a Budget"), QStringLiteral("Confirmation"), message) != TavMsgYes)
        return false;
    PushBusyCursor();
    ShowDeletingBudgetPanel(true);
    // Runs on each way out below, so the message panel and the busy cursor are put back after a
    // success, an abort or an error.
    const auto done = qScopeGuard([] {
        ShowDeletingBudgetPanel(false);
        PopBusyCursor();
    });
    RefreshActiveForm(false);
    try {
        return DeleteFromConfig(ckBudget, BudgetID, season, QString(), BudgetID);
    } catch (const EAbort&) {
        // An abort is reported to the caller as not deleted, without a message here.
        return false;
    } catch (const std::exception& e) {
        ResetBusyCursor();
        ShowError(e, QStringLiteral("PdkBudgetsMaint.DeletePaddockBudget()"));
        return false;
    }
}
