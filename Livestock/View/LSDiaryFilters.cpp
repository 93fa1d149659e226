/*
 * Keeps the diary's filters and edits mob notes. The activity filter lives in a TLSKindSet that
 * lists the kinds to hide, not those to show, and kinds whose livestock option is off are always
 * added to it. The mob and date filters live in tables with rows per user: RunChooser writes the
 * chosen mobs to MobIDFilter, and FillDateFilter reads that table to collect the days on which
 * those mobs have records, so the mobs must be written first. TMemoEditForm1 serves as both mob
 * chooser and notes editor, and RunChooser or RunNotes reshapes it after construction.
 */
#include "Livestock/View/LSDiaryFilters.h"

#include "Livestock/Entry/ls_Globals.h"
#include "Livestock/Entry/ls_GlobalsRows.h"
#include "Shared/Common/RecsCvt.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Graphics.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>

namespace {

// The kinds each livestock option hides while it is off.
struct TOptionKinds {
    // A pointer to the member rather than its value, so the static list below reads the option's
    // present setting each time it is used.
    bool TProgramOptions::*Option;
    QList<int> Kinds;
};
const QList<TOptionKinds>& OptionKinds()
{
    static const QList<TOptionKinds> list = {
        {&TProgramOptions::LSTransfers, {32, 38}}, {&TProgramOptions::LSAgistAway, {36, 37}}, {&TProgramOptions::LSAgistIn, {28}},
        {&TProgramOptions::LSBreeding, {27, 29, 30, 48}}, {&TProgramOptions::LSHarvest, {31}},
    };
    return list;
}

bool InCattleStationMode()
{
    // Either flag is enough; the captions further down then choose their wording by
    // KelmCompanyFlag.
    return ProgramFlags.CattleStation || ProgramFlags.KelmCompanyFlag;
}

// A name a caller passes into SQL text must be a plain name.
bool IsPlainName(const QString& name)
{
    // Table and column names cannot be bound as parameters, so they are tested before being pasted
    // into a statement. "LS_Moves" passes, while "LS Moves", "2Moves" and an empty name fail.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

bool TableHasField(const QString& table, const QString& field)
{
    // Asks the current database itself, since a field list kept elsewhere may name tables without
    // the wanted column.
    TStringList fields;
    CurrentDatabase()->GetFieldNames(table, fields);
    for (int i = 0; i < fields.Count(); ++i)
        if (fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

const QString NonCurrentMark = QStringLiteral(" <Non-Current>");

} // namespace

void AddOptionHiddenKinds(TLSKindSet& kinds, bool clearFirst)
{
    // With clearFirst the result is just the kinds hidden by options; without it they are added to
    // what the set already holds. With breeding off, for example, 27, 29, 30 and 48 go in.
    // Switching an option on never takes a kind out of a set filled earlier.
    if (clearFirst)
        kinds.clear();
    for (const TOptionKinds& o : OptionKinds())
        if (!(ProgramOptions.*o.Option))
            for (int kind : o.Kinds)
                kinds.insert(kind);
}

bool IsActivityFilterActive(const TLSKindSet& kinds)
{
    // Kinds hidden by an option do not count as a filter of the user's. With breeding off and
    // harvest on, {27} gives false, while {27, 31} leaves 31 and gives true.
    TLSKindSet optionHidden;
    AddOptionHiddenKinds(optionHidden, true);
    return !(kinds - optionHidden).isEmpty();
}

QList<QPair<int, QString>> ActivityFilterKinds()
{
    TLSKindSet optionHidden;
    AddOptionHiddenKinds(optionHidden, true);
    QList<QPair<int, QString>> list;
    // Only the column names are wanted: the kinds on offer are derived from the fields of LA_Diary
    // and no row is read.
    auto probe = OpenQuery(QStringLiteral("SELECT * FROM LA_Diary WHERE ClientID = -1"), ooReRaise);
    for (int i = 0; i < probe->Fields().Count(); ++i) {
        const QString field = probe->Fields().Fields(i)->FieldName();
        if (!field.endsWith(QLatin1String("recs"), Qt::CaseInsensitive))
            continue;
        const int kind = GetRecsIDForTableName(field, true);
        // Kinds 39 and 42 are never offered, nor are those hidden by an option. Kind 48 needs the
        // company flag as well as the breeding option.
        if (kind == 39 || kind == 42 || kind == UnknownRecsID || optionHidden.contains(kind) || (kind == 48 && !ProgramFlags.OrvaneCompanyFlag))
            continue;
        QString caption = GetCaptionForRecsID(kind);
        // Kind 32 is offered outside cattle station mode too, under its usual caption, whereas 38
        // is dropped there. When both mode flags are set the "Group" wording wins.
        if (kind == 32 && InCattleStationMode())
            caption = ProgramFlags.KelmCompanyFlag ? QStringLiteral("Group Transfers In") : QStringLiteral("Stock Transfers In");
        if (kind == 38) {
            if (!InCattleStationMode())
                continue;
            caption = ProgramFlags.KelmCompanyFlag ? QStringLiteral("Group Transfers") : QStringLiteral("Stock Transfers Out");
        }
        list.append({kind, caption});
    }
    // Sorted by the caption the user reads, not by kind number or column order.
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.second.compare(b.second, Qt::CaseInsensitive) < 0; });
    return list;
}

bool ShowActivityFilterDialog(TLSKindSet& kinds)
{
    const QList<QPair<int, QString>> offered = ActivityFilterKinds();
    T_KeyForm dialog(nullptr, QStringLiteral("LSActivityFilter"));
    dialog.SetCaption(QStringLiteral("Diary Activity Filter"));
    dialog.SetHelpContext(3218);
    SetDialogLook(dialog, 280, 380);
    dialog.SetPosition(poOwnerFormCenter);
    auto* list = new TCheckListBox(&dialog, QStringLiteral("lbActivities"));
    list->SetBounds(8, 8, 264, 326);
    // A tick means shown while the set holds what is hidden, so the sense is turned round here and
    // again when the list is read back. The kind number travels as the item's object, which frees
    // the reading from caption and position.
    for (const auto& [kind, caption] : offered) {
        list->Items().AddObject(caption, IntToObj(kind));
        list->SetChecked(list->Items().Count() - 1, !kinds.contains(kind));
    }
    auto* all = new TButton(&dialog, QStringLiteral("btAll"), QStringLiteral("All"));
    all->SetBounds(8, 346, 60, 25);
    all->OnClick = [list](TObject*) { list->CheckAll(cbChecked); };
    auto* none = new TButton(&dialog, QStringLiteral("btNone"), QStringLiteral("None"));
    none->SetBounds(72, 346, 60, 25);
    none->OnClick = [list](TObject*) { list->CheckAll(cbUnchecked); };
    auto* ok = new TButton(&dialog, QStringLiteral("btOK"), QStringLiteral("OK"));
    ok->SetBounds(140, 346, 64, 25);
    ok->SetModalResult(mrOk);
    ok->SetDefault(true);
    auto* cancel = new TButton(&dialog, QStringLiteral("btCancel"), QStringLiteral("Cancel"));
    cancel->SetBounds(208, 346, 64, 25);
    cancel->SetModalResult(mrCancel);
    cancel->SetCancel(true);
    dialog.DoCreate();
    if (dialog.ShowModal() != mrOk)
        return false;
    // The caller's set is left alone until OK. It is then rebuilt from the list: with 27, 31 and
    // 33 offered and only 31 unticked, it becomes {31} plus the option kinds.
    kinds.clear();
    for (int i = 0; i < list->Items().Count(); ++i)
        if (!list->Checked(i))
            kinds.insert(int(ObjToInt(list->Items().Objects(i))));
    // Kinds hidden by options were not in the list and were lost in the clear above, so they are
    // put back.
    AddOptionHiddenKinds(kinds, false);
    return true;
}

// --- the per-user filter tables -------------------------------------------------------------------------

void EmptyDateFilter()
{
    try {
        // Only the current user's rows go, so the filters of other users stay as they are.
        ExecuteSQL(QStringLiteral("DELETE FROM DateFilter WHERE UserID = :UserID"), {{"UserID", GetCurrentUserID()}});
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception&) {
        // An empty filter table is what is wanted; a table left as it was shows the user fewer days.
    }
}

// Drops the current user's mob choice. An ordinary error is swallowed and leaves the former rows
// in place, while an abort goes on to the caller.
void EmptyMobIDFilter()
{
    try {
        ExecuteSQL(QStringLiteral("DELETE FROM MobIDFilter WHERE UserID = :UserID"), {{"UserID", GetCurrentUserID()}});
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception&) {
    }
}

void WriteMobIDFilter(const QStringList& mobIDs)
{
    try {
        const int user = GetCurrentUserID();
        TDatabase* db = CurrentDatabase();
        if (!db->Connected())
            db->Open();
        // Old rows out and new rows in as one transaction, so a failure halfway does not leave a
        // partial choice. An empty list leaves the user with no rows at all.
        TTransactionScope transaction(db, StartWriteTransaction(db));
        ExecuteSQL(QStringLiteral("DELETE FROM MobIDFilter WHERE UserID = :UserID"), {{"UserID", user}});
        for (const QString& mob : mobIDs)
            ExecuteSQL(QStringLiteral("INSERT INTO MobIDFilter (ClientID, UserID, MobID) VALUES (:ClientID, :UserID, :MobID)"),
                       {{"ClientID", CurrentClientID()}, {"UserID", user}, {"MobID", mob}});
        transaction.Commit();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // The error is shown here and goes no further, so the caller carries on as it would after
        // a success.
        ShowError(e, QStringLiteral("TMemoEditForm1.PopulateMobIDFilterTable"));
    }
}

// Collects the distinct days in the range on which a mob in MobIDFilter has a record. With no rows
// for the user in that table, the result is an empty date filter.
void FillDateFilter(TDateTime fromDate, TDateTime toDate)
{
    try {
        TDatabase* db = CurrentDatabase();
        if (!db->Connected())
            db->Open();
        TTransactionScope transaction(db, StartWriteTransaction(db));
        const int user = GetCurrentUserID();
        ExecuteSQL(QStringLiteral("DELETE FROM DateFilter WHERE UserID = :UserID"), {{"UserID", user}});
        // The field list, held in its own database, tells which columns refer to a mob, so the
        // tables to search are not named in code.
        auto columns = OpenQueryOn(TavQueriesDBName,
                                   QStringLiteral("SELECT TableName, FieldName FROM FieldList WHERE (ForeignKeyTable = :Table) AND (ForeignKeyField = :Field)"),
                                   {{"Table", QStringLiteral("LS_MobsList")}, {"Field", QStringLiteral("MobID")}}, ooReRaise);
        for (columns->First(); !columns->Eof(); columns->Next()) {
            const QString table = LsRows::Text(columns.get(), "TableName");
            const QString field = LsRows::Text(columns.get(), "FieldName");
            // Skips names unfit for SQL text and tables without TheDate, on which the insert below
            // would fail.
            if (!IsPlainName(table) || !IsPlainName(field) || !TableHasField(table, QStringLiteral("TheDate")))
                continue;
            // CStr is there because the mob numbers are written to MobIDFilter as text. GROUP BY
            // keeps a day once within a table, and NOT IN keeps out days already added from an
            // earlier table. Both bounds lose their time part, so 45000.75 is passed as 45000.
            ExecuteSQL(QStringLiteral("INSERT INTO DateFilter (TheDate, UserID) SELECT TheDate, :UserID AS UserID FROM %1 WHERE ((TheDate >= :FromDate) "
                                      "AND (TheDate <= :ToDate)) AND (CStr(%2) IN (SELECT MobID FROM MobIDFilter WHERE (UserID = :UserID))) "
                                      "AND (TheDate NOT IN (SELECT TheDate FROM DateFilter WHERE (UserID = :UserID))) GROUP BY TheDate")
                           .arg(table, field),
                       {{"UserID", user}, {"FromDate", std::floor(double(fromDate)), ftDateTime}, {"ToDate", std::floor(double(toDate)), ftDateTime}});
        }
        transaction.Commit();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("PopulateDateFilterTable"));
    }
}

void SaveMobNotes(int mobID, const QString& notes)
{
    // Empty notes are stored as null, and the memo type is given so that the parameter has a type
    // even then.
    ExecuteSQL(QStringLiteral("UPDATE LS_MobsList SET Notes = :Notes WHERE (MobID = :MobID)"),
               {{"Notes", notes.isEmpty() ? Variant() : Variant(notes), ftMemo}, {"MobID", mobID}});
}

QString LoadMobNotes(int mobID)
{
    // Null notes come back as an empty string, the counterpart of what SaveMobNotes stores.
    return GetValueFromSQL(QStringLiteral("SELECT Notes FROM LS_MobsList WHERE MobID = :MobID"), {{"MobID", mobID}}, Variant()).toString();
}

// --- the mob chooser and the notes editor ------------------------------------------------------------

TMemoEditForm1::TMemoEditForm1(TComponent* owner) : T_KeyForm(owner, QStringLiteral("MemoEditForm1"))
{
    SetCaption(QStringLiteral("Livestock Mobs Notes"));
    SetDialogLook(*this, 640, 420);
    SetPosition(poOwnerFormCenter);
    paTitle = new TPanel(this, QStringLiteral("paTitle"), QStringLiteral("Livestock Mobs Notes"));
    paTitle->SetBounds(8, 8, 624, 26);
    paTitle->SetColor(clYellow);
    lblViewMode = new TLabel(this, QStringLiteral("lblViewMode"), QStringLiteral(" View Mode Only "));
    lblViewMode->SetBounds(500, 40, 130, 16);
    lblViewMode->SetVisible(false);
    MobOutline = new TMultiOutline(this, QStringLiteral("MobOutline"));
    MobOutline->SetBounds(8, 60, 260, 316);
    Notes = new TMemo(this, QStringLiteral("Notes"));
    Notes->SetBounds(276, 60, 356, 316);
    cbRedundant = new TCheckBox(this, QStringLiteral("cbRedundant"), QStringLiteral("Show Redundant Mobs"));
    cbRedundant->SetBounds(8, 386, 150, 20);
    cbRedundant->SetVisible(false);
    btAll = new TButton(this, QStringLiteral("btAll"), QStringLiteral("&All"));
    btAll->SetVisible(false);
    btNone = new TButton(this, QStringLiteral("btNone"), QStringLiteral("&None"));
    btNone->SetVisible(false);
    btHelp = new TButton(this, QStringLiteral("btHelp"), QStringLiteral("&Help"));
    btHelp->SetVisible(false);
    btOK = new TButton(this, QStringLiteral("btOK"), QStringLiteral("OK"));
    btOK->SetModalResult(mrOk);
    btOK->SetDefault(true);
    btCancel = new TButton(this, QStringLiteral("btCancel"), QStringLiteral("Cancel"));
    btCancel->SetModalResult(mrCancel);
    btCancel->SetVisible(false);
    // Lays the buttons from right to left in steps of 72, each 68 wide: Cancel at 560, OK at 488,
    // Help at 416, None at 344 and All at 272. Hidden buttons keep their places.
    int x = 632;
    for (TButton* b : {btCancel, btOK, btHelp, btNone, btAll}) {
        x -= 72;
        b->SetBounds(x, 386, 68, 25);
    }
    // Leaving the memo saves at once, which covers a move to the outline before another mob is
    // loaded.
    Notes->OnExit = [this](TObject*) { SaveLoadedNotes(); };
    DoCreate();
}

TMemoEditForm1::~TMemoEditForm1()
{
    // The objects behind the mob nodes are made with new in FillChooser, so the list is cleared
    // here while the outline still exists.
    ClearMobList(MobOutline);
}

void TMemoEditForm1::FillChooser(const QStringList& ticked)
{
    MobOutline->BeginUpdate();
    ClearMobList(MobOutline);
    // A hidden box counts as unticked.
    const bool nonCurrent = cbRedundant->isVisible() && cbRedundant->Checked();
    QString sql = QStringLiteral("SELECT LS_MobsList.MobID, LS_MobsList.MobCode, LS_MobsList.NickName, LS_Categories.Category, LS_MobsList.CatID, "
                                 "LS_MobsList.SubCatID, LS_MobsList.[Current] FROM LS_MobsList LEFT JOIN LS_Categories ON LS_MobsList.CatID = "
                                 "LS_Categories.CatID WHERE (LS_MobsList.ClientID = :ClientID) AND (LS_MobsList.TransferedIN = False)");
    if (FExcludeAgisted)
        sql += QStringLiteral(" AND (LS_MobsList.OnAgistment = False)");
    sql += QStringLiteral(" ORDER BY LS_Categories.Category, LS_MobsList.MobCode");
    auto mobs = OpenQuery(sql, {{"ClientID", CurrentClientID()}}, ooReRaise);
    QString category;
    int categoryNode = 0;
    int first = 0;
    for (mobs->First(); !mobs->Eof(); mobs->Next()) {
        const QString rowCategory = LsRows::Text(mobs.get(), "Category").trimmed();
        const bool current = LsRows::Flag(mobs.get(), "Current");
        // The skip comes before the category node is made, so a category with nothing to list gets
        // no heading.
        if (rowCategory.isEmpty() || (!current && !nonCurrent))
            continue;
        // The rows arrive sorted by category, so a changed name is enough to start a new heading;
        // zero marks that there is none yet.
        if (categoryNode == 0 || rowCategory != category) {
            category = rowCategory;
            categoryNode = MobOutline->Add(0, category);
        }
        auto* mob = new TMobListObj;
        // A null mob number becomes -1.
        mob->MobID = LsRows::IsNull(mobs.get(), "MobID") ? -1 : LsRows::Integer(mobs.get(), "MobID");
        mob->MobCode = LsRows::Text(mobs.get(), "MobCode");
        mob->Category = rowCategory;
        mob->CatID = LsRows::Integer(mobs.get(), "CatID");
        mob->SubCatID = LsRows::Text(mobs.get(), "SubCatID");
        QString text = mob->MobCode + QStringLiteral(" : ") + LsRows::Text(mobs.get(), "NickName").trimmed();
        if (!current)
            text += NonCurrentMark;
        const int node = MobOutline->AddChildObject(categoryNode, text, mob);
        // The ticks are compared as text because the caller's list holds strings: mob 15 matches
        // "15". The first match is remembered so that the outline can be placed on it after
        // filling.
        if (ticked.contains(QString::number(mob->MobID))) {
            MobOutline->Items(node)->SetSelect(true);
            if (first == 0)
                first = node;
        }
    }
    MobOutline->FullExpand();
    MobOutline->EndUpdate();
    if (first > 0)
        MobOutline->SetSelectedItem(first);
}

bool TMemoEditForm1::RunChooser(QStringList& mobIDs, bool showRedundantOption, bool excludeAgisted)
{
    FExcludeAgisted = excludeAgisted;
    SetCaption(QStringLiteral("Select Mob Codes to Filter Diary"));
    paTitle->SetCaption(QStringLiteral("Select Mob Codes"));
    SetHelpContext(3218);
    SetDialogLook(*this, 350, 420);
    paTitle->SetBounds(8, 8, 334, 26);
    Notes->SetVisible(false);
    MobOutline->SetBounds(8, 40, 334, 312);
    MobOutline->SetMultiSelect(true);
    btNone->SetVisible(true);
    btHelp->SetVisible(true);
    btCancel->SetVisible(true);
    btAll->SetVisible(showRedundantOption);
    cbRedundant->SetVisible(showRedundantOption);
    cbRedundant->SetBounds(8, 386, 150, 20);
    // The chooser is narrower, so the buttons are laid out again: Cancel at 270 and OK at 198,
    // then 56 apart Help at 142, None at 86 and All at 30.
    int x = 342;
    for (TButton* b : {btCancel, btOK}) {
        x -= 72;
        b->SetBounds(x, 386, 68, 25);
    }
    for (TButton* b : {btHelp, btNone, btAll}) {
        x -= 56;
        b->SetBounds(x, 386, 52, 25);
    }
    cbRedundant->SetBounds(8, 360, 150, 20);
    // Without the option Escape does not close the chooser.
    btCancel->SetCancel(showRedundantOption);
    bool cleared = false;
    btAll->OnClick = [this](TObject*) {
        for (int i = 1; i <= MobOutline->ItemCount(); ++i)
            MobOutline->Items(i)->SetSelect(true);
    };
    // None does more than untick: it also closes the chooser as accepted, which removes the mob
    // filter. The handler holds a reference to a local, which works because ShowModal runs within
    // this call.
    btNone->OnClick = [this, &cleared](TObject*) {
        for (int i = 1; i <= MobOutline->ItemCount(); ++i)
            MobOutline->Items(i)->SetSelect(false);
        cleared = true;
        SetModalResult(mrOk);
    };
    // Captures a copy of the list as it was passed in, so a refill ticks the opening choice again
    // and not the ticks made since.
    cbRedundant->OnClick = [this, mobIDs](TObject*) { FillChooser(mobIDs); };
    FillChooser(mobIDs);
    // Cancelling returns before the caller's list or the filter table is touched.
    if (ShowModal() != mrOk)
        return false;
    mobIDs.clear();
    if (!cleared)
        for (int i = 1; i <= MobOutline->ItemCount(); ++i) {
            TOutlineNode* node = MobOutline->Items(i);
            // All also selects the category headings, so only second-level nodes count. The object
            // test comes before the cast to TMobListObj.
            if (node->GetLevel() == 2 && node->Select() && TLivestockListObject::IsListObject(node->Data))
                mobIDs << QString::number(static_cast<TMobListObj*>(node->Data)->MobID);
        }
    // Also runs for an empty choice, which clears the user's rows; the function then still returns
    // true.
    WriteMobIDFilter(mobIDs);
    return true;
}

void TMemoEditForm1::SaveLoadedNotes()
{
    // Zero means no mob is loaded. Without this test the text of an empty or read-only memo could
    // be written to a mob.
    if (FReadOnly || FLoadedMob == 0 || !Notes->isEnabled())
        return;
    try {
        SaveMobNotes(FLoadedMob, Notes->Text());
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("TMemoEditForm1.SaveNotes"));
    }
}

void TMemoEditForm1::NodeChanged()
{
    // Saves first, while the memo text and FLoadedMob still belong together; loading the next mob
    // before this would lose the edit.
    SaveLoadedNotes();
    // Stays zero when a category heading or nothing is selected, and the memo is then emptied and
    // disabled, so there is nothing to save.
    FLoadedMob = 0;
    const int index = MobOutline->GetSelectedItem();
    TOutlineNode* node = index > 0 ? MobOutline->Items(index) : nullptr;
    if (node && node->GetLevel() == 2 && TLivestockListObject::IsListObject(node->Data)) {
        FLoadedMob = static_cast<TMobListObj*>(node->Data)->MobID;
        Notes->SetText(LoadMobNotes(FLoadedMob));
        Notes->SetEnabled(true);
    } else {
        Notes->SetText(QString());
        Notes->SetEnabled(false);
    }
}

void TMemoEditForm1::RunNotes(bool readOnly)
{
    FReadOnly = readOnly;
    Notes->SetText(QString());
    Notes->SetReadOnly(readOnly);
    lblViewMode->SetVisible(readOnly);
    cbRedundant->SetVisible(true);
    cbRedundant->SetChecked(true);
    cbRedundant->SetVisible(false);
    FillChooser({});
    // Connected after the fill, so building the outline does not load notes. A click can lead here
    // twice for one mob, which merely saves and reloads the same text.
    MobOutline->OnChange = [this](TObject*, TOutlineNode*) { NodeChanged(); };
    MobOutline->OnClick = [this](TObject*) { NodeChanged(); };
    // Node 1 is the first category and node 2 its first mob, since a heading is made only when a
    // mob follows. With no mobs there are no nodes, and the call below leaves the memo disabled.
    if (MobOutline->ItemCount() >= 2) {
        MobOutline->Items(1)->Expand();
        MobOutline->SetSelectedItem(2);
    }
    NodeChanged();
    ShowModal();
    // Catches text typed just before closing. The modal result is not looked at, so the notes are
    // saved whichever way the form is closed.
    SaveLoadedNotes();
}

bool SelectMobCodes(QStringList& mobIDs, bool showRedundantOption, bool excludeAgisted)
{
    // The form lives only for this call; the choice goes back through mobIDs and the user's
    // MobIDFilter rows.
    TMemoEditForm1 form(nullptr);
    return form.RunChooser(mobIDs, showRedundantOption, excludeAgisted);
}

void ShowMobNotes(bool readOnly)
{
    TMemoEditForm1 form(nullptr);
    form.RunNotes(readOnly);
}
