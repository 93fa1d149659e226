/*
 * Edits rows of a table in a grid that posts as the user goes, and undoes the whole session on
 * Cancel by putting back a copy of the rows. TakeSnapShot reads the rows into memory;
 * RestoreSnapShot deletes what is there now and appends the copy. Both act on the database chosen
 * by SetDBAlias, which must be called first. EditTypeList shows the full order for KX_Type: alias,
 * snapshot, filter and opening, columns, dialog, then post or restore.
 */
#include "Shared/Shell/PickRecs.h"

#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/DataErrors.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>

// --- T_PickRecsForm --------------------------------------------------------------------------------

T_PickRecsForm::T_PickRecsForm(TComponent* owner, const QString& name) : TForm(owner, name)
{
    SetDialogLook(*this, 594, 281);

    tbPickRecs = new TkxTable(this);
    tbPickRecs->SetName(QStringLiteral("tbPickRecs"));
    tbPickRecs->SetDatabaseName(TavWorkDBName);
    tbPickRecs->SetTableName(QStringLiteral("LabrRecsWork"));
    tbPickRecs->SetFilterByID(true);
    tbPickRecs->BeforePost = [this](TDataSet*) { PickRecsBeforePost(); };
    dsPickRecs = new TDataSource(this);
    dsPickRecs->SetName(QStringLiteral("dsPickRecs"));
    dsPickRecs->SetDataSet(tbPickRecs);

    Panel2 = new TkxPanel(this, QStringLiteral("Panel2"));
    Panel2->SetTag(6);
    Panel2->SetBounds(10, 10, 490, 260);
    Panel3 = new TkxPanel(Panel2, QStringLiteral("Panel3"));
    Panel3->SetTag(1);
    Panel3->SetAlign(alTop);
    Panel3->SetHeight(30);
    Panel3->SetBevelOuter(bvNone);
    Panel3->SetCaption(QString());
    pnlGrid = new TPanel(Panel2, QStringLiteral("pnlGrid"));
    pnlGrid->SetBevelOuter(bvLowered);
    pnlGrid->SetBounds(10, 40, 470, 180);
    pnlGrid->SetAnchors(akLeft | akTop | akRight | akBottom);
    TheGrid = new TwwDBGrid(pnlGrid, QStringLiteral("TheGrid"));
    TheGrid->SetAlign(alClient);
    TheGrid->SetDataSource(dsPickRecs);
    TheGrid->SetOptions(dgEditing | dgTitles | dgColumnResize | dgColLines | dgRowLines | dgTabs);
    TheGrid->SetKeyOptions(dgEnterToTab | dgAllowInsert | dgAllowDelete);
    TheGrid->SetTitleLines(2);
    TheGrid->OnKeyDown = [this](TObject*, Word& key, TShiftState shift) { TheGridKeyDown(key, shift); };
    TheGrid->OnColEnter = [this](TObject*) { TheGridColEnter(); };
    // Entering the grid counts as entering a column, so the cursor is also moved off a read-only
    // cell when focus arrives from another control.
    TheGrid->OnEnter = [this](TObject*) { TheGridColEnter(); };
    Label1 = new TLabel(Panel2, QStringLiteral("Label1"), QStringLiteral("Tip: Press F10 to save and exit"));
    Label1->SetBounds(10, 234, 160, 13);
    DBNavigator1 = new TDBNavigator(Panel2, QStringLiteral("DBNavigator1"));
    // Inside the panel's bottom edge (the design's place reaches 3 pixels below it).
    DBNavigator1->SetBounds(341, 232, 148, 25);
    DBNavigator1->SetAnchors(akRight | akBottom);
    Label1->SetAnchors(akLeft | akBottom);
    DBNavigator1->SetDataSource(dsPickRecs);
    // Each button is one bit of the mask. Edit is left out here; EditTypeList adds its bit for one
    // list.
    DBNavigator1->SetVisibleButtons((1u << nbInsert) | (1u << nbDelete) | (1u << nbPost) | (1u << nbCancel));
    // A new row goes after the last one, not before the current one.
    DBNavigator1->BeforeAction = [this](TObject*, TNavigateBtn button) {
        if (button != nbInsert)
            return;
        tbPickRecs->Append();
        // Abort raises a silent exception, which stops the navigator from carrying out its own
        // insert after the Append.
        Abort();
    };

    OK = new TButton(this, QStringLiteral("OK"), QStringLiteral("&OK"));
    OK->SetBounds(512, 10, 75, 25);
    OK->SetModalResult(mrOk);
    btCancel = new TButton(this, QStringLiteral("btCancel"), QStringLiteral("&Cancel"));
    btCancel->SetBounds(512, 42, 75, 25);
    btCancel->SetModalResult(mrCancel);
    btCancel->SetCancel(true);
    Help = new TButton(this, QStringLiteral("Help"), QStringLiteral("&Help"));
    Help->SetBounds(512, 74, 75, 25);
    Help->OnClick = [this](TObject*) { HelpClick(); };

    kxGlobalForm1 = new TkxGlobalForm(this);
    // The grid is the last control of its panel: saving on a key there would take every key from the
    // grid, so the rows are posted by the grid itself and by OK (F10).
    kxGlobalForm1->SetFormOptions(TkxFormOptions{foUseGradientCaption, foUseShadows, foUseDBGridStyle, foUseStringGridStyle,
                                                 foUseOutlineStyle, foUseFormStyle, foUseDialogStyle, foEnterToTab, foF10isOk});
    OnClose = [this](TObject*, TCloseAction&) { FormClose(); };
}

void T_PickRecsForm::SetDBAlias(int kind)
{
    FDBKind = kind;
    // The table is closed before its database changes and stays closed until SetRecordFilter opens
    // it. A kind other than the two known ones raises.
    CloseDataset(tbPickRecs);
    if (kind == PickRecsCurrentDataset)
        tbPickRecs->SetDatabaseName(TavLocalDBName);
    else if (kind == PickRecsWorkDatabase)
        tbPickRecs->SetDatabaseName(TavWorkDBName);
    else
        throw EDatabaseError(QStringLiteral("T_PickRecsForm.SetDBAlias() - Unsupported Alias"));
}

void T_PickRecsForm::SetRecordFilter(const QString& filter)
{
    CloseDataset(tbPickRecs);
    // The filter is set while the table is closed, so the rows are already limited when it opens.
    tbPickRecs->SetFilter(filter);
    tbPickRecs->SetFiltered(true);
    OpenDataset(tbPickRecs);
}

namespace {

// Both texts go into the statement as they stand, so the caller must quote the values in the
// condition, as EditTypeList does with QuotedSQLStr.
QString SnapShotSelection(const QString& tableName, const QString& where)
{
    return QStringLiteral("SELECT * FROM ") + tableName + QStringLiteral(" WHERE ") + where;
}

} // namespace

void T_PickRecsForm::TakeSnapShot(const QString& tableName, const QString& where, int openOptions)
{
    std::unique_ptr<TkxQuery> query;
    if (FDBKind == PickRecsCurrentDataset)
        query = OpenQuery(SnapShotSelection(tableName, where), openOptions);
    else if (FDBKind == PickRecsWorkDatabase)
        query = OpenWorkQueryEx(SnapShotSelection(tableName, where), openOptions);
    else
        throw EDatabaseError(QStringLiteral("Unsupported alias in TakeSnapShot"));
    // Rows of an earlier snapshot go first, so a second call never mixes two selections.
    FSnapShot.clear();
    if (!query->Active())
        return;
    for (query->First(); !query->Eof(); query->Next()) {
        QVariantList row;
        // Values are kept by field position, without names; RestoreSnapShot relies on its own
        // SELECT * giving the fields in the same order.
        for (int i = 0; i < query->FieldCount(); ++i)
            row << query->Fields().Fields(i)->Value();
        FSnapShot.push_back(row);
    }
}

// Needs the table and condition that TakeSnapShot was given. Say the snapshot holds A, B and C,
// and the user deletes B, changes C and adds D: the deletion removes A, C and D, then A, B and C
// are appended with their old values and keys.
void T_PickRecsForm::RestoreSnapShot(const QString& tableName, const QString& where, int openOptions)
{
    const bool current = FDBKind == PickRecsCurrentDataset;
    TDatabase* db = current ? CurrentDatabase() : Session()->OpenDatabase(TavWorkDBName);
    TTransactionScope transaction(db, StartWriteTransaction(db));
    const QString deletion = QStringLiteral("DELETE FROM ") + tableName + QStringLiteral(" WHERE ") + where;
    // The deletion has to come before the appends, since the old rows return with their old keys
    // and would collide with those still present.
    current ? RunSQL(deletion) : RunWorkSQL(deletion);
    // No condition is needed here, as rows are only appended through this query and none are read
    // from it.
    const QString selection = QStringLiteral("SELECT * FROM ") + tableName;
    auto query = current ? OpenQuery(selection, openOptions | ooLive | ooReRaise)
                         : OpenWorkQueryEx(selection, openOptions | ooLive | ooReRaise);
    for (const QVariantList& row : FSnapShot) {
        query->Append();
        try {
            for (int i = 0; i < query->FieldCount() && i < row.size(); ++i) {
                TField* field = query->Fields().Fields(i);
                // Counters take their old values too, so that every key is as it was.
                const bool readOnly = field->ReadOnly();
                field->SetReadOnly(false);
                // The guard puts the read-only state back after each field, even when setting the
                // value raises.
                const auto restore = qScopeGuard([&] { field->SetReadOnly(readOnly); });
                field->SetValue(row[i]);
            }
            query->Post();
        } catch (...) {
            // The half-filled row is dropped and the exception passed on, so Commit below is
            // reached only when every row was posted.
            query->Cancel();
            throw;
        }
    }
    query->Close();
    transaction.Commit();
}

void T_PickRecsForm::HelpClick()
{
    Application->HelpContext(HelpContext());
}

void T_PickRecsForm::TheGridKeyDown(Word& key, TShiftState shift)
{
    // The direction is noted before the column changes, so that TheGridColEnter can go on the same
    // way. Shift+Tab or Left onto a read-only column moves further back; without the flag the
    // cursor would be sent forward again.
    FBackwards = (key == VK_TAB && (shift & ssShift)) || key == VK_LEFT;
    // Ctrl+Delete on an empty table is swallowed, so the grid never tries to delete a row that
    // does not exist. With Shift or Alt also held the key passes through.
    if (key == VK_DELETE && (shift & (ssCtrl | ssShift | ssAlt)) == ssCtrl && tbPickRecs->IsEmpty())
        key = 0;
}

void T_PickRecsForm::TheGridColEnter()
{
    MoveToNextEditableField(TheGrid, nullptr, FBackwards, false);
}

void T_PickRecsForm::FormClose()
{
    // A row still being edited is posted on OK and dropped on any other way of closing. Rows
    // posted earlier are not touched here; undoing them is the job of RestoreSnapShot.
    if (ModalResult() == mrOk)
        PostIfEditing(tbPickRecs);
    else
        CancelIfEditing(tbPickRecs);
}

// --- TKXTypesForm and the typed lists --------------------------------------------------------------

TKXTypesForm::TKXTypesForm(TComponent* owner) : T_PickRecsForm(owner, QStringLiteral("KXTypesForm"))
{
    SetClientWidth(467);
    Panel2->SetWidth(363);
    Panel2->SetAnchors(akLeft | akTop | akRight);
    pnlGrid->SetWidth(341);
    OK->SetLeft(385);
    OK->SetAnchors(akTop | akRight);
    btCancel->SetLeft(385);
    btCancel->SetAnchors(akTop | akRight);
    Help->SetVisible(false);
    DBNavigator1->SetBounds(213, 232, 148, 25);
    DBNavigator1->SetLeft(Panel2->Width() - DBNavigator1->Width() - 2);
    DBNavigator1->SetShowHint(true);
    // Rows are deleted without a question; in EditTypeList, Cancel brings them back from the
    // snapshot.
    DBNavigator1->SetConfirmDelete(false);
    tbPickRecs->SetDatabaseName(TavLocalDBName);
    tbPickRecs->SetTableName(QStringLiteral("KX_Type"));
    // Runs at every opening and hides all fields, DisplayValue included. Columns can therefore be
    // made visible only after the table is open, and opening it again would hide them once more.
    tbPickRecs->AfterOpen = [this](TDataSet* dataSet) {
        for (int i = 0; i < dataSet->FieldCount(); ++i)
            dataSet->Fields().Fields(i)->SetVisible(false);
        if (TField* value = dataSet->FindField("DisplayValue")) {
            value->SetDisplayLabel(QStringLiteral("Display Value"));
            value->SetDisplayWidth(50);
        }
    };
}

void TKXTypesForm::PickRecsBeforePost()
{
    // Only a new row is checked and given its Name and TypeID; an existing row already has both.
    if (tbPickRecs->State() != dsInsert)
        return;
    const QString value = tbPickRecs->FieldByName("DisplayValue")->AsString();
    // Name and DisplayValue are tested together, so two lists may hold the same text but one list
    // may not get it twice.
    if (RecordExists(QStringLiteral("KX_Type"), {QStringLiteral("Name"), QStringLiteral("DisplayValue")}, {ListName, value})) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"),
                        Format(QStringLiteral("%s \"%s\" already exists"), {QStringLiteral("Display Value"), value}), 5, 2);
        // The post may come from OK, so the modal result is cleared to keep the dialog open, and
        // Abort then stops the post without a further message.
        SetModalResult(mrNone);
        Abort();
    }
    // The list name makes the row match the table's filter and the snapshot's condition.
    tbPickRecs->FieldByName("Name")->SetAsString(ListName);
    // The ID is drawn only after the duplicate check, so a refused row uses none up.
    tbPickRecs->FieldByName("TypeID")->SetAsInteger(GetNextPrimaryID());
}

// True after OK, with the changes kept; false after any other close, with the list put back as it
// was.
bool EditTypeList(const QString& ListName, const QString& Caption, const QList<TTypeDisplay*>& Columns, bool ClientFilter)
{
    TKXTypesForm form(nullptr);
    form.SetCaption(Caption);
    form.Panel3->SetCaption(Caption);
    form.ListName = ListName;
    CloseDataset(form.tbPickRecs);
    form.tbPickRecs->SetFilterByID(ClientFilter);
    // One condition serves the snapshot, the grid's filter and the restore, so that Cancel also
    // removes the rows added under this list name.
    const QString condition = QStringLiteral("Name = ") + QuotedSQLStr(ListName);
    form.SetDBAlias(PickRecsCurrentDataset);
    // The copy is taken before the table opens for editing, so it holds no change made in the
    // dialog.
    form.TakeSnapShot(QStringLiteral("KX_Type"), condition, 0);
    form.SetRecordFilter(condition);
    for (const TTypeDisplay* column : Columns) {
        TField* field = form.tbPickRecs->FindField(column->FieldName);
        // A column whose field the table lacks is passed over, and the others are still shown.
        if (!field)
            continue;
        field->SetVisible(true);
        field->SetDisplayLabel(column->DisplayLabel);
        field->SetDisplayWidth(column->DisplayWidth);
        // Kind 2 is drawn as a check box that stores 1 when ticked and 0 when not; a field named
        // Active would give "Active;CheckBox;1;0".
        if (column->DisplayKind == 2)
            form.TheGrid->ControlType().Add(column->FieldName + QStringLiteral(";CheckBox;1;0"));
    }
    form.TheGrid->ApplyControlTypes();
    if (ListName.compare(QLatin1String("LS_DisposalType"), Qt::CaseInsensitive) == 0) {
        // The Edit bit is added to the buttons already shown, and the navigator grows 10 pixels to
        // the left while its right edge stays put.
        form.DBNavigator1->SetVisibleButtons(form.DBNavigator1->VisibleButtons() | (1u << nbEdit));
        // Wider to the left, so that it stays inside its panel.
        form.DBNavigator1->SetBounds(form.DBNavigator1->Left() - 10, form.DBNavigator1->Top(), form.DBNavigator1->Width() + 10,
                                     form.DBNavigator1->Height());
        if (Caption == QLatin1String("Livestock Fate Types"))
            form.tbPickRecs->FieldByName("DisplayValue")->SetDisplayLabel(QStringLiteral("Fate Type"));
    }
    // Visibility, labels and widths were changed after the table opened, so the grid's columns are
    // built again to show them.
    form.TheGrid->Columns().RebuildColumns();
    if (form.ShowModal() != mrOk) {
        // By now FormClose has dropped any row still being edited, so the restore deals with
        // posted rows only.
        form.RestoreSnapShot(QStringLiteral("KX_Type"), condition, 0);
        return false;
    }
    // FormClose posts on OK as well; this takes care of a row that is still in edit.
    PostIfEditing(form.tbPickRecs);
    return true;
}
