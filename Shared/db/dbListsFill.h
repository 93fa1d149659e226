#pragma once

// The pick lists' common machinery: FillObject copies one column of a dataset into a control of any
// kind with each record's key attached, the small item classes attached to entries, and the clearing
// that frees attached area objects. Every filler of the lists unit builds on it.
//
//   kind                              texts                              attached value
//   outline (TCustomMultiOutline)     top-level nodes (children by       node data
//                                     the grouping fillers), from 1
//   list box (TListBox and kin)       Items                              the item's object
//   data-aware combo (TwwDBComboBox)  Items, or "display<TAB>value"      the item's object (unmapped)
//                                     pairs with MapList
//   checked combo (TCheckedComboBox)  Items                              the item's object
//   combo box (TComboBox)             Items                              the item's object
//   string list                       the strings                        the string's object
//   string grid (TkxCellGrid)         column 0 from row 1                the cell's object
//   tree view (TkxTreeView)           nodes                              the node's data
//   area list (TAreaList)             none                               its area objects
//   menu item                         a sub-item per entry               the sub-item's Tag
//
// The attached value is the record key itself (IntToObj) unless a filler says it attaches an object.
// Entries that stand for all or none carry the key -999. Whoever clears a control frees the objects
// attached to it (ClearList with its free flag, ClearComboItems, FreeAreaInfoObjects).

#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/Object.h"

#include <QString>

class QTreeWidgetItem;
class TDataSet;
class TCustomMultiOutline;
class TwwDBComboBox;

TAV_DECLARE_EXCEPTION(EAssertionFailed, Exception)

// Options of FillObject (bits of one byte).
enum TFillObjectOption : int {
    foMapped = 1,              // data-aware combo: "display<TAB>value" pairs (only with an ID field)
    foTranslateOperations = 2, // texts of the built-in machinery operations 0 to 12 are the program's own
    foMarkItems = 4,           // each text ends with the non-breaking space that marks terminology
    foWrapIDs = 8,             // list box: a TIntegerIDValue holds the ID instead of the bare ID
};

// The key that stands for all or none.
constexpr int AllOrNoneID = -999;
// The previous group's text before the first row of a grouped fill.
inline const QString NoGroupYet = QStringLiteral("$$$");

// An ID kept in an object, so that the entries can be freed with their objects.
class TIntegerIDValue : public TObject {
public:
    explicit TIntegerIDValue(int id);
    ~TIntegerIDValue() override;
    int ID;
    // The number alive (for leak checks).
    static int LiveCount();
};

// One package of a unit in the package pick lists (PackID -1 stands for no package).
class TUnitPackageItem : public TObject {
public:
    QString PackName;
    int PackID = -1;
    int UnitID = 0;
    double Multiples = 1.0; // units of the base unit in one package
};

// One work method of the work-method outlines.
class TWorkListItem : public TObject {
public:
    TWorkListItem(int methodID, bool isCurrent, const QString& method);
    int MethodID;
    QString Method;
    bool IsCurrent;
};

// Fills the control from the dataset (closed and opened again first): one entry per record with the
// name field's text and, when an ID field is named, the record's key. A control of no supported kind
// raises EBadParam "Lists.FillObject() - Unknown Control!?" before any record is read; errors of the
// dataset reach the caller.
void FillObject(TObject* control, TDataSet* dataSet, const QString& nameField, const QString& idField, int options = 0);
void FillObjectMapped(TObject* control, TDataSet* dataSet, const QString& nameField, const QString& idField, bool mapped,
                      int options = 0);
// The same from an SQL text of the current dataset, run on the shared fetch query (released in every
// case).
void FillObjectFromSQL(TObject* control, const QString& sql, const QString& nameField, const QString& idField,
                       int options = 0);
void FillObjectFromSQLMapped(TObject* control, const QString& sql, const QString& nameField, const QString& idField,
                             bool mapped, int options = 0);
// Refills an outline with one field of every record of a table, keeping the selection by text (else
// the first node).
void FillOutlineFromTable(TCustomMultiOutline* outline, TDataSet* table, const QString& fieldName);

// Frees the area objects attached to the entries of a list box, outline, tree view, string grid or
// combo box (other attached values stay), or empties an area list.
void FreeAreaInfoObjects(TObject* control);
// Empties a data-aware combo, freeing the attached objects when asked; false when it was not cleared.
bool ClearComboItems(TwwDBComboBox* combo, bool freeObjects);

// --- For the fillers -----------------------------------------------------------------------------

// The kind of a control, tested in the order of the table above.
enum class TListKind { None, Outline, ListBox, DBCombo, CheckedCombo, Combo, StringList, Grid, Tree, AreaList, MenuItem };
TListKind ListKind(TObject* control);
bool IsComboKind(TListKind kind);

// "Lists." + the routine's name + "()".
QString ListsContext(const char* routine);
// Runs the fill; an exception of the Exception family is shown with the context and the fill ends.
template <class F>
void GuardedFill(const char* routine, F fill);

// A new group starts whenever the group column's text differs from the one before (from NoGroupYet).
class TGroupBreak {
public:
    bool IsNew(const QString& text)
    {
        if (text == FLast)
            return false;
        FLast = text;
        return true;
    }

private:
    QString FLast = NoGroupYet;
};

// Puts an entry keyed AllOrNoneID before the others (combo boxes and TListBox are made unsorted first);
// a mapped data-aware combo gets "text<TAB>-999".
void InsertLeadingItem(TObject* control, const QString& text);
// Appends a node (top-level for parent 0, else a child of the parent, which must be the last node or
// an ancestor of it) and returns its index, also while the outline is updating.
int AppendOutlineNode(TCustomMultiOutline* outline, int parent, const QString& text, TObject* data);
// The text with every "&" doubled, so that a caption or grid cell shows it as one.
QString DoubledAmpersands(QString text);
// Image, selected and state index of a tree node.
void SetNodeImageIndex(QTreeWidgetItem* node, int index);
int NodeImageIndex(const QTreeWidgetItem* node);

void ShowListsError(const std::exception& error, const char* routine);

template <class F>
void GuardedFill(const char* routine, F fill)
{
    try {
        fill();
    } catch (const Exception& e) {
        ShowListsError(e, routine);
    }
}
