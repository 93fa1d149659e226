/*
 * Edits string grids cell by cell, steers the current column of data grids, finishes pending
 * dataset edits and rebuilds menu trees. The row and column routines treat a cell's text and
 * object pointer as a pair and never delete the objects, so their ownership stays with the caller.
 * Moves in a data grid swallow errors, whereas PostIfEditing and CancelIfEditing report them
 * through ShowPendingEditError and let EAbort pass. The menu copies first free what lies below the
 * target and then build new items recursively.
 */
#include "Shared/Shell/GlobalGrids.h"

#include "Shared/Shell/ErrorTrap.h"
#include "src/Controls/CellGrid.h"
#include "src/Controls/Wwdate.h"
#include "src/Controls/kxDBDate.h"
#include "src/Platform/Data/DataErrors.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>

// --- String grids ----------------------------------------------------------------------------------

namespace {

// Copies the object pointer, not the object, so both rows refer to the same object until the
// source row is overwritten or emptied.
void CopyGridRow(TkxCellGrid* grid, int from, int to)
{
    for (int col = 0; col < grid->ColCount(); ++col) {
        grid->SetCells(col, to, grid->Cells(col, from));
        grid->SetObjects(col, to, grid->Objects(col, from));
    }
}

void EmptyGridRow(TkxCellGrid* grid, int row)
{
    for (int col = 0; col < grid->ColCount(); ++col) {
        grid->SetCells(col, row, QString());
        grid->SetObjects(col, row, nullptr);
    }
}

void CopyGridColumn(TkxCellGrid* grid, int from, int to)
{
    for (int row = 0; row < grid->RowCount(); ++row) {
        grid->SetCells(to, row, grid->Cells(from, row));
        grid->SetObjects(to, row, grid->Objects(from, row));
    }
}

} // namespace

int AddGridRow(TkxCellGrid* Grid)
{
    const int row = Grid->RowCount();
    Grid->SetRowCount(row + 1);
    // Emptied explicitly, so the new row is blank whatever the grid leaves in a row it has grown.
    EmptyGridRow(Grid, row);
    return row;
}

int InsertGridRow(TkxCellGrid* Grid, int Row)
{
    // AddGridRow returns the new row's index, so last is the row that was last before. The copying
    // runs from the bottom up, because top down would overwrite each row before it had moved. With
    // 4 rows and Row 1, rows 3, 2 and 1 go to 4, 3 and 2. With Row equal to the old row count the
    // loop does nothing.
    const int last = AddGridRow(Grid) - 1;
    for (int row = last; row >= Row; --row)
        CopyGridRow(Grid, row, row + 1);
    EmptyGridRow(Grid, Row);
    return Row;
}

void SwapGridRows(TkxCellGrid* Grid, int RowA, int RowB)
{
    for (int col = 0; col < Grid->ColCount(); ++col) {
        // Text and object of RowA are held back first, as the next two calls overwrite them.
        const QString text = Grid->Cells(col, RowA);
        TObject* object = Grid->Objects(col, RowA);
        Grid->SetCells(col, RowA, Grid->Cells(col, RowB));
        Grid->SetObjects(col, RowA, Grid->Objects(col, RowB));
        Grid->SetCells(col, RowB, text);
        Grid->SetObjects(col, RowB, object);
    }
}

void DeleteGridRow(TkxCellGrid* Grid, int Row)
{
    // Here the copying runs downwards from the gap, each row taking the one after it. With 5 rows,
    // 1 of them fixed, and Row 2, rows 3 and 4 go to 2 and 3, row 4 is emptied and the count falls
    // to 4. The deleted row's object pointers are just overwritten, so a caller that owns the
    // objects must free them beforehand.
    const int last = Grid->RowCount() - 1;
    for (int row = Row; row < last; ++row)
        CopyGridRow(Grid, row + 1, row);
    EmptyGridRow(Grid, last);
    // At least one row stays below the fixed ones: a grid of 2 rows with 1 fixed keeps its emptied
    // row.
    if (Grid->RowCount() > Grid->FixedRows() + 1)
        Grid->SetRowCount(Grid->RowCount() - 1);
    if (Row > Grid->FixedRows() && Row < Grid->RowCount() - 1)
        Grid->SetRow(Row);
}

void DeleteGridColumn(TkxCellGrid* Grid, int Col)
{
    if (Col < 0)
        return;
    const int last = Grid->ColCount() - 1;
    for (int col = Col; col < last; ++col)
        CopyGridColumn(Grid, col + 1, col);
    // After the shift the last column still holds what was moved left, so its texts and pointers
    // are cleared even when the column itself has to stay.
    for (int row = 0; row < Grid->RowCount(); ++row) {
        Grid->SetCells(last, row, QString());
        Grid->SetObjects(last, row, nullptr);
    }
    if (Grid->FixedCols() > 0 && Col <= Grid->FixedCols())
        Grid->SetFixedCols(Grid->FixedCols() - 1);
    // FixedCols is read again because it may just have been lowered. A grid of one column keeps
    // that column, emptied.
    if (Grid->ColCount() > 1 && Grid->ColCount() > Grid->FixedCols())
        Grid->SetColCount(Grid->ColCount() - 1);
}

// --- Data grids ------------------------------------------------------------------------------------

void GridMoveToNextColumn(TDBGrid* Grid)
{
    if (!Grid)
        return;
    try {
        // With 4 visible columns index 2 moves to 3, and index 3 stays since 3 + 1 is not below 4.
        // An error raised by the move ends here unreported.
        if (Grid->SelectedIndex() + 1 < Grid->VisibleColumnCount())
            Grid->SetSelectedIndex(Grid->SelectedIndex() + 1);
    } catch (...) {
    }
}

namespace {

// Column and field each have their own visible and read-only flags, and both must allow editing. A
// column without a field is not editable.
bool FieldEditable(TColumn* column)
{
    TField* field = column->Field();
    return field && column->Visible() && field->Visible() && !column->ReadOnly() && !field->ReadOnly();
}

// No field counts as read-only, which lets MoveToNextEditableField leave a grid without a current
// field. The column is looked up by field name; if the grid has none for it, the field's own flag
// decides.
bool FieldReadOnly(TDBGrid* grid, TField* field)
{
    if (!field)
        return true;
    TColumn* column = grid->Columns().Find(field->FieldName());
    return field->ReadOnly() || (column && column->ReadOnly());
}

} // namespace

void MoveToNextEditableField(TDBGrid* Grid, TField* Field, bool Backwards, bool Force)
{
    if (!Grid)
        return;
    TField* selected = Grid->SelectedField();
    if (!Field) {
        Field = selected;
        if (!Field || !(FieldReadOnly(Grid, Field) || Force))
            return;
    } else if (!(Field == selected || FieldReadOnly(Grid, selected) || Force)) {
        return;
    }
    TDBGridColumns& columns = Grid->Columns();
    const int count = columns.Count();
    if (count == 0)
        return;
    // Index stays 0 when no column shows the field, and the last match wins when several do.
    int index = 0;
    for (int i = 0; i < count; ++i)
        if (columns[i]->Field() == Field)
            index = i;
    const bool readOnly = FieldReadOnly(Grid, Field);
    TColumn* target = nullptr;
    if (!Backwards) {
        // With 5 columns and an editable field in column 2, only 3 and 4 are tried, and nothing
        // moves if neither is editable. If that field is read-only, the scan covers 0 to 4. A
        // field in the last column also starts the scan at 0.
        const int start = (index + 1 >= count || readOnly) ? 0 : index + 1;
        for (int i = start; i < count && !target; ++i)
            if (FieldEditable(columns[i]))
                target = columns[i];
    } else {
        const int start = (index - 1 < 0 || readOnly) ? count - 1 : index - 1;
        for (int i = start; i >= 0 && !target; --i)
            if (FieldEditable(columns[i]))
                target = columns[i];
    }
    if (!target)
        return;
    // The handler is taken off for the move and put back by the guard, also when the move raises
    // an error. That error is swallowed, leaving the caller without a sign that the column did not
    // change.
    const TNotifyEvent colEnter = Grid->OnColEnter;
    Grid->OnColEnter = nullptr;
    const auto restore = qScopeGuard([&] { Grid->OnColEnter = colEnter; });
    try {
        Grid->SetSelectedField(target->Field());
    } catch (...) {
    }
}

bool IsSelectedFieldOfType(TDBGrid* Grid, bool Visible, bool ReadOnly, TFieldType DataType)
{
    TField* field = Grid ? Grid->SelectedField() : nullptr;
    return field && field->Visible() == Visible && FieldReadOnly(Grid, field) == ReadOnly && field->DataType() == DataType;
}

void SelectGridFieldsFromDataSet(TDataSet* DataSet, TDBGrid* Grid)
{
    if (!DataSet || !Grid)
        return;
    // The list is rebuilt between BeginUpdate and EndUpdate and takes effect with ApplySelected.
    // That call is skipped when the dataset has no visible field, leaving Selected empty.
    TStrings& selected = Grid->Selected();
    selected.BeginUpdate();
    selected.Clear();
    for (int i = 0; i < DataSet->FieldCount(); ++i) {
        TField* field = DataSet->Fields().Fields(i);
        if (field->Visible())
            selected.Add(field->FieldName() + QLatin1Char('\t') + QString::number(field->DisplayWidth()) + QLatin1Char('\t')
                         + field->DisplayLabel());
    }
    selected.EndUpdate();
    if (selected.Count() > 0)
        Grid->ApplySelected();
    Grid->viewport()->update();
}

// --- Datasets --------------------------------------------------------------------------------------

namespace {

// Setting search keys counts as editing too, so PostIfEditing and CancelIfEditing also end
// dsSetKey.
bool Editing(TDataSet* dataSet)
{
    const TDataSetState state = dataSet->State();
    return state == dsEdit || state == dsInsert || state == dsSetKey;
}

// Database errors go to the report that also receives the dataset, others to the general one. The
// context names the calling routine, as in "Global.PostIfEditing(Orders)" for a dataset called
// Orders.
void ShowPendingEditError(const std::exception& e, TDataSet* dataSet, const char* routine)
{
    const QString context = QStringLiteral("Global.%1(%2)").arg(QString::fromLatin1(routine), dataSet->Name());
    if (dynamic_cast<const EDatabaseError*>(&e))
        ShowDatasetError(e, dataSet, context);
    else
        ShowError(e, context);
}

} // namespace

bool PostIfEditing(TDataSet* DataSet)
{
    if (!DataSet)
        return false;
    if (!Editing(DataSet))
        return true;
    try {
        DataSet->Post();
        // An abort is caught ahead of the general handler and rethrown, so it reaches the caller
        // without a message.
        return true;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowPendingEditError(e, DataSet, "PostIfEditing");
        return false;
    }
}

void CancelIfEditing(TDataSet* DataSet)
{
    if (!DataSet || !Editing(DataSet))
        return;
    try {
        DataSet->Cancel();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowPendingEditError(e, DataSet, "CancelIfEditing");
    }
}

void CopyFieldValueToAllRecords(TDataSet* DataSet, const QString& FieldName)
{
    TField* field = DataSet ? DataSet->FindField(FieldName) : nullptr;
    if (!field || field->ReadOnly())
        return;
    // A pending edit is ended before the bookmark is taken and the scan starts to move through the
    // records.
    PostIfEditing(DataSet);
    const TBookmark current = DataSet->GetBookmark();
    DataSet->DisableControls();
    // Set directly after DisableControls, so the controls come back on the early return below and
    // when Edit or Post raises an error in the loop.
    const auto resume = qScopeGuard([&] { DataSet->EnableControls(); });
    const QString value = field->AsString();
    if (value.isEmpty() || value == QLatin1String("0"))
        return;
    for (DataSet->First(); !DataSet->Eof(); DataSet->Next()) {
        // With the value "12", records holding "", "0" and "7" end up with "12", "12" and "7".
        // Texts are compared exactly, so "0.00" counts as a value and is kept.
        const QString old = field->AsString();
        if (old.isEmpty() || old == QLatin1String("0") || old == QLatin1String("-1")
            || (old == QLatin1String("False") && value == QLatin1String("True"))) {
            DataSet->Edit();
            field->SetAsString(value);
            DataSet->Post();
        }
    }
    if (DataSet->BookmarkValid(current))
        DataSet->GotoBookmark(current);
}

// A null DateEdit matches neither cast and raises the same exception as a control of another kind.
// The value is a day number with a fraction, so 0.5 passes while 0 and negative values do not.
bool DateOK(QWidget* DateEdit, TLabel* WarningLabel)
{
    double date = 0;
    if (auto* kx = dynamic_cast<TkxDBDateEdit*>(DateEdit))
        date = kx->Value();
    else if (auto* ww = dynamic_cast<TwwDBDateEdit*>(DateEdit))
        date = ww->Value();
    else
        throw Exception(QStringLiteral("Global.DateOK() - component is not TkxDBDateEdit class."));
    const bool ok = date > 0;
    if (WarningLabel)
        WarningLabel->SetVisible(!ok);
    return ok;
}

// --- Menus and panels ------------------------------------------------------------------------------

void FreeMenuItemTree(TMenuItem* Item)
{
    if (!Item)
        return;
    // Entries are taken from the end and detached before the recursive call, so Count falls with
    // each round and the parent holds no pointer to a freed child.
    while (Item->Count() > 0) {
        TMenuItem* child = Item->Items(Item->Count() - 1);
        Item->Remove(child);
        FreeMenuItemTree(child);
    }
    // The item leaves its own parent's list before it is deleted. ClearSubItems depends on this,
    // since its loop ends only when the count reaches 0.
    if (Item->Parent())
        Item->Parent()->Remove(Item);
    delete Item;
}

void SetMenuItemEnabledTree(TMenuItem* Item, bool Enabled)
{
    if (!Item)
        return;
    for (int i = 0; i < Item->Count(); ++i)
        SetMenuItemEnabledTree(Item->Items(i), Enabled);
    Item->SetEnabled(Enabled);
}

namespace {

TMenuItem* CopyOfItem(TMenuItem* source, TComponent* owner, const QString& name)
{
    auto* item = new TMenuItem(owner, name, source->Caption());
    item->OnClick = source->OnClick;
    item->SetVisible(source->Visible());
    item->SetEnabled(source->Enabled());
    item->SetAutoCheck(source->AutoCheck());
    item->SetChecked(source->Checked());
    item->SetBreak(source->Break());
    item->SetShortCut(source->ShortCut());
    item->SetDefault(source->Default());
    item->SetHelpContext(source->HelpContext());
    item->SetTag(source->Tag());
    item->SetHint(source->Hint());
    item->SetBitmap(source->Bitmap());
    item->SetGroupIndex(source->GroupIndex());
    item->SetImageIndex(source->ImageIndex());
    item->SetRadioItem(source->RadioItem());
    // Assigned last, so whatever the action sets on the item stands over the values copied above.
    if (source->Action())
        item->SetAction(source->Action());
    return item;
}

// Copies the entries below source into dest, which is named destName and owned by owner.
void CopySubItems(TMenuItem* source, TMenuItem* dest, const QString& destName, TComponent* owner)
{
    for (int i = 0; i < source->Count(); ++i) {
        TMenuItem* from = source->Items(i);
        // A name is the parent's name plus the position: the third entry below "Pop" becomes
        // "Pop2" and its first sub-entry "Pop20".
        const QString name = destName + QString::number(i);
        TMenuItem* copy = CopyOfItem(from, owner, name);
        dest->Add(copy);
        if (from->Count() > 0)
            CopySubItems(from, copy, name, owner);
    }
}

void ClearSubItems(TMenuItem* item)
{
    while (item->Count() > 0)
        FreeMenuItemTree(item->Items(item->Count() - 1));
}

} // namespace

void CopyMenuItems(TMenuItem* Source, TMenuItem* Dest)
{
    if (!Source || !Dest)
        return;
    // Source must not lie below Dest, because everything there is freed before the copying begins.
    ClearSubItems(Dest);
    CopySubItems(Source, Dest, Dest->Name(), Dest);
}

void CopyMenuItemsToPopup(TMenuItem* Source, TPopupMenu* Popup)
{
    if (!Source || !Popup)
        return;
    ClearSubItems(Popup->Items());
    CopySubItems(Source, Popup->Items(), Popup->Name(), Popup);
}

void ShiftControlsBelow(TControl* Panel, int FromTop, int FromLeft, int Down, int Right)
{
    if (!Panel)
        return;
    for (int i = 0; i < Panel->ControlCount(); ++i) {
        TControl* control = Panel->Controls(i);
        // Each control is tested at its old position and moved once. With FromTop 100, FromLeft
        // 50, Down 20 and Right 10, a control at left 60, top 120 goes to 70, 140; one at left 10,
        // top 120 goes to 10, 140; one at top 90 stays.
        if (control->Top() < FromTop)
            continue;
        control->SetTop(control->Top() + Down);
        if (control->Left() >= FromLeft)
            control->SetLeft(control->Left() + Right);
    }
}
