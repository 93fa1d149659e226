#pragma once

// Finding, selecting, counting, clearing and freeing items of every kind of pick list with one call,
// so that forms never test the kind themselves. Most lists carry the record's ID (IntToObj) or an
// owning object with each item:
//
//   kind                              item text                       attached value
//   string list                       the line                        its object
//   multi-select outline              node text (nodes from 1)        node data
//   list box, combo box               the item                        its object
//   combo box with a map list         display text, a tab, the value  the value part, a number
//   string grid (TkxCellGrid)         the cells                       the object of column 0 of a row
//   tree view (TkxTreeView, or any    node text (nodes in tree order  node data (TreeNodeData)
//   tree widget)                      from 0)

#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Rtl/Variant.h"

#include <QString>

class QTreeWidgetItem;
class QWidget;
class TComboBox;
class TControl;
class TListBox;
class TMultiOutline;
class TPopupMenu;
class TwwDBComboBox;

// The object or ID attached to a tree node.
TObject* TreeNodeData(const QTreeWidgetItem* node);
void SetTreeNodeData(QTreeWidgetItem* node, TObject* data);

// The items of a combo box or list box, nullptr for other controls.
TStringList* ListItems(TObject* Control);

// Position of the first item whose attached value is ID: outline node number (from 1), grid row, or
// index from 0; -1 when none. A kind of list not above raises EBadParam; every error is shown
// ("Global.FindID()") and gives -1.
int FindID(TObject* Control, int ID);

// FindListItemEx from row 0 and column 0.
int FindListItem(TObject* List, const QString& Text, bool Partial, bool CaseSensitive);
// The index (string list, combo box) or grid row of the first item at or after StartRow (and in a
// grid, at or after column StartCol of each row) that equals Text, or with Partial contains it (a
// partial match ignores case). MatchPos gets the 1-based position of the match, FoundCol the grid
// column. -1 when none; other kinds of list give -1.
int FindListItemEx(TObject* List, const QString& Text, bool Partial, bool CaseSensitive, int StartRow, int StartCol,
                   int& MatchPos, int& FoundCol);

// Mode 0 selects every item of an outline or multi-select list box, 2 inverts the selection, any
// other mode clears it.
void SetAllSelected(TObject* Control, int Mode);
// The selected items of an outline (of the level, any level when Level <= 0) or list box, with
// OnlyWithObject only those carrying data; 0 for other kinds.
int CountSelected(TObject* Control, int Level, bool OnlyWithObject);

// Frees the objects attached to the items (string list, list box, combo box, outline, every cell of a
// string grid, tree nodes) and clears the references. Errors are shown ("Global.ClearObjects()").
void ClearObjects(TObject* List);
// Empties a list of one of those kinds (freeing the attached objects first when asked, and the list
// itself when asked, clearing the reference). A string grid keeps its rows and row 0; the cells of
// the other rows are emptied. False for no list or another kind, and after an error, which is shown
// ("Global.ClearList()").
bool ClearList(TObject*& List, bool FreeList, bool FreeObjects);
template <class T>
bool ClearList(T*& List, bool FreeList, bool FreeObjects)
{
    TObject* list = List;
    const bool result = ClearList(list, FreeList, FreeObjects);
    if (!list)
        List = nullptr;
    return result;
}

// Adds to Target each item of Source (with its object) whose text Target does not hold yet.
void AddMissingListItems(TStringList* Target, const TStringList* Source);
// Removes from List the first item named by each of the names (names are looked up without regard to
// case), freeing its object first when asked.
void RemoveListItems(TStringList& List, const TStringList& Names, bool CaseSensitive, bool FreeObjects);
// The same with the names as a list of values.
void RemoveListItemsVar(TStringList& List, const Variant& Names, bool CaseSensitive, bool FreeObjects);

// Adds "Text<TAB>ID" to a combo box with a map list, unless an item already shows Text.
void AddComboMapItem(TwwDBComboBox* Combo, int ID, const QString& Text);
// Fills a combo box or list box with the twelve month names of the locale (long or short), each
// carrying its number 1 to 12; a combo box with AsMap gets "name<TAB>number" items as its map.
void FillObjectWithMonthNames(TObject* Control, bool LongNames, bool AsMap);
// The items carry ascending numbers: the index of the item whose number equals the value (truncated),
// else of the last item below it; -1 when the first item is already above it or none is found.
int FindComboIndexByValue(TComboBox* Combo, double Value);

// Part N (from 1) of the selected node's full path, split at the outline's item separator; empty when
// nothing is selected or the path is shorter.
QString GetOutlinePathPart(TMultiOutline* Outline, int N);
// Moves the selection of an outline (level-2 nodes) or string grid (column 0) to the next item that
// begins with Key, wrapping round; other kinds are left alone.
void SelectNextItemByFirstLetter(TObject* Control, QChar Key);
// Pops the menu up just below the control.
void PopupMenuBelow(TPopupMenu* Popup, TControl* Control);

// The pixel width of the widest item (in capitals) plus a vertical scroll bar: list box, combo box
// (display parts of a map list), lookup combo box (walking its list dataset, which ends on its first
// record); 0 for other kinds, empty lists and errors.
int GetLongestItemWidth(TObject* Control);
// Widens the drop-down list of a combo box to its widest item (at least the box's width; 200 when both
// are 0) and shows 20 rows; other controls are left alone.
void FitComboDropDownWidth(QWidget* Control);
// The horizontal scroll width of a list box: its widest item when wider than the box, else 0.
void FitListBoxScrollWidth(TListBox* ListBox);
