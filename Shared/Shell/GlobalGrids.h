#pragma once

// Routines that forms use around their grids, datasets and menus: row and column editing of string
// grids (import and allocation grids), moving through the editable columns of data grids, choosing a
// data grid's columns from a dataset, posting or cancelling a pending edit with the standard error
// report, copying one record's value into the other records, checking a date edit, copying menu trees
// and moving a panel's controls to make room.

#include "src/Platform/Data/Fields.h"

#include <QString>

class QWidget;
class TControl;
class TDataSet;
class TDBGrid;
class TField;
class TkxCellGrid;
class TLabel;
class TMenuItem;
class TPopupMenu;

// --- String grids: the cells and the object of each cell move together ----------------------------

// Appends an empty row; returns its index (the previous row count).
int AddGridRow(TkxCellGrid* Grid);
// Adds a row at the end, moves the rows from Row on down by one and empties row Row; returns Row.
int InsertGridRow(TkxCellGrid* Grid, int Row);
void SwapGridRows(TkxCellGrid* Grid, int RowA, int RowB);
// Moves the rows after Row up by one and empties the last row; the grid loses a row only while more
// than the fixed rows and one remain. A row between the fixed rows and the last becomes current.
void DeleteGridRow(TkxCellGrid* Grid, int Row);
// Moves the columns after Col left by one and empties the last; a fixed column deleted lowers the
// fixed-column count, and the grid loses a column while it has more than one and more than the fixed.
void DeleteGridColumn(TkxCellGrid* Grid, int Col);

// --- Data grids ------------------------------------------------------------------------------------

// Makes the column after the current one current (nothing past the last).
void GridMoveToNextColumn(TDBGrid* Grid);
// Moves the grid's current column to the next editable, visible column (the previous one when
// Backwards), starting again at the first (last) when the field itself is read-only; without wrapping
// round. Without a field the grid's current one is taken, and nothing happens unless it is read-only
// or Force is set; with a field, unless it is the current one, the current one is read-only or Force
// is set. The grid's column-change handler does not run for the move.
void MoveToNextEditableField(TDBGrid* Grid, TField* Field, bool Backwards, bool Force);
// Whether the grid's current field has that visibility, read-only flag and data type (a double click
// on an editable check-box column toggles it).
bool IsSelectedFieldOfType(TDBGrid* Grid, bool Visible, bool ReadOnly, TFieldType DataType);
// The grid's columns become the dataset's visible fields ("name<TAB>width<TAB>label").
void SelectGridFieldsFromDataSet(TDataSet* DataSet, TDBGrid* Grid);

// --- Datasets --------------------------------------------------------------------------------------

// Posts a pending edit or insert. False for no dataset and when the post failed (the error is shown,
// "Global.PostIfEditing(name)"); true otherwise.
bool PostIfEditing(TDataSet* DataSet);
// Cancels a pending edit or insert; an error is shown ("Global.CancelIfEditing(name)").
void CancelIfEditing(TDataSet* DataSet);
// Copies the current record's value of the field into every record whose value is empty, "0" or "-1",
// or "False" while the value is "True". Nothing for an empty or "0" value, a missing or read-only
// field. The current record stays current.
void CopyFieldValueToAllRecords(TDataSet* DataSet, const QString& FieldName);
// Whether the date edit holds a date (after 30 December 1899); the label shows when it does not.
// Another kind of control raises "Global.DateOK() - component is not TkxDBDateEdit class.".
bool DateOK(QWidget* DateEdit, TLabel* WarningLabel);

// --- Menus and panels ------------------------------------------------------------------------------

// Frees the entries below the item, deepest first, then the item.
void FreeMenuItemTree(TMenuItem* Item);
// Enables or disables the item and every entry below it.
void SetMenuItemEnabledTree(TMenuItem* Item, bool Enabled);
// Replaces the entries below Dest by copies of those below Source, to any depth.
void CopyMenuItems(TMenuItem* Source, TMenuItem* Dest);
void CopyMenuItemsToPopup(TMenuItem* Source, TPopupMenu* Popup);
// Moves down every control on the panel whose top is at least FromTop, and of those the ones whose
// left is at least FromLeft also right.
void ShiftControlsBelow(TControl* Panel, int FromTop, int FromLeft, int Down, int Right);
