/*
 * Gives one set of routines for finding, selecting, counting, filling and clearing the entries of
 * different list controls. Each routine finds out the kind of control by dynamic_cast and then
 * uses that kind's own indexing: outlines count from 1, the other kinds from 0. An entry's object
 * slot holds either a real object or a plain number used as its ID, and the caller has to know
 * which, because ClearObjects and ClearList delete what the slots point to. Width routines measure
 * the texts and pass the result on to the drop-down or scroll width.
 */
#include "Shared/Shell/GlobalLists.h"

#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "src/Controls/CellGrid.h"
#include "src/Controls/kxTreeView.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>
#include <QTreeWidget>
#include <cmath>

namespace {

// Tree nodes keep their attached object as a number in this role.
constexpr int NodeDataRole = Qt::UserRole + 1;

// Reads the object slot as a number rather than as a pointer; nothing is dereferenced.
int AsID(const TObject* object)
{
    return int(ObjToInt(object));
}

// Every node of a tree in tree order (the absolute index of each).
QList<QTreeWidgetItem*> TreeNodes(QTreeWidget* tree)
{
    // A parent comes before its children, and a position in this list is the index FindID returns
    // for a tree. The walk is held in a std::function so that the lambda can call itself.
    QList<QTreeWidgetItem*> nodes;
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        nodes << item;
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i));
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i));
    return nodes;
}

// The value attached to item i of a combo box: with a map list the value part read as a number (-1
// when it is none), else the item's object.
int ComboItemValue(TComboBox* combo, int i)
{
    // In a map list the ID is part of the item's text, not in the object slot. A value that is no
    // number reads as -1, so a search for ID -1 finds such an item.
    if (auto* ww = dynamic_cast<TwwDBComboBox*>(combo); ww && ww->MapList())
        return StrToIntDef(ww->ValueOfDisplay(ww->DisplayText(i)), -1);
    return AsID(combo->Items().Objects(i));
}

// Stops at the first match, so of several entries with equal IDs the lowest index is returned.
template <class F>
int FirstIndex(int count, F matches)
{
    for (int i = 0; i < count; ++i)
        if (matches(i))
            return i;
    return -1;
}

int FindIDIn(TObject* control, int id)
{
    // Outline items are numbered from 1, so a hit is 1 to ItemCount and 0 is never returned for an
    // outline.
    if (auto* outline = dynamic_cast<TCustomMultiOutline*>(control)) {
        for (int i = 1; i <= outline->ItemCount(); ++i)
            if (AsID(outline->Items(i)->Data) == id)
                return i;
        return -1;
    }
    if (auto* combo = dynamic_cast<TComboBox*>(control))
        return FirstIndex(combo->Items().Count(), [&](int i) { return ComboItemValue(combo, i) == id; });
    if (auto* listBox = dynamic_cast<TListBox*>(control))
        return FirstIndex(listBox->Items().Count(), [&](int i) { return AsID(listBox->Items().Objects(i)) == id; });
    if (auto* list = dynamic_cast<TStringList*>(control))
        return FirstIndex(list->Count(), [&](int i) { return AsID(list->Objects(i)) == id; });
    if (auto* tree = dynamic_cast<QTreeWidget*>(control)) {
        const QList<QTreeWidgetItem*> nodes = TreeNodes(tree);
        return FirstIndex(int(nodes.size()), [&](int i) { return AsID(TreeNodeData(nodes[i])) == id; });
    }
    // A grid keeps its IDs in the objects of column 0. The search starts below the fixed rows, but
    // the result is the absolute row number.
    if (auto* grid = dynamic_cast<TkxCellGrid*>(control)) {
        for (int row = grid->FixedRows(); row < grid->RowCount(); ++row)
            if (AsID(grid->Objects(0, row)) == id)
                return row;
        return -1;
    }
    // Reached by a null control as well. FindID turns this into an error message and the result
    // -1.
    throw EBadParam(QStringLiteral("A list of this kind carries no IDs."));
}

// The position is counted from 1: "land" in "Holland" gives 4. A partial search ignores case
// whatever caseSensitive says, and an empty text is found at 1 in any item. On an exact mismatch
// matchPos keeps its old value, which the caller has set to 0.
bool ItemMatches(const QString& item, const QString& text, bool partial, bool caseSensitive, int& matchPos)
{
    if (partial) {
        matchPos = int(item.indexOf(text, 0, Qt::CaseInsensitive)) + 1;
        return matchPos > 0;
    }
    if (item.compare(text, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0) {
        matchPos = 1;
        return true;
    }
    return false;
}

int ScrollBarWidth()
{
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

int WidestText(const QFont& font, const QStringList& texts)
{
    const QFontMetrics metrics(font);
    int widest = 0;
    // Texts are measured in upper case, so for ordinary text the result tends to exceed the width
    // as written. An empty list gives 0.
    for (const QString& t : texts)
        widest = qMax(widest, metrics.horizontalAdvance(t.toUpper()));
    return widest;
}

QStringList ComboDisplayTexts(TComboBox* combo)
{
    QStringList texts;
    auto* ww = dynamic_cast<TwwDBComboBox*>(combo);
    for (int i = 0; i < combo->Items().Count(); ++i)
        texts << (ww && ww->MapList() ? ww->DisplayText(i) : combo->Items().Strings(i));
    return texts;
}

QStringList LookupTexts(TDBLookupComboBox* lookup)
{
    QStringList texts;
    // No texts come back unless the lookup sits on a form, its list dataset is open and ListField
    // names exactly one field; a semicolon means several.
    TDataSet* list = lookup->ListSource() ? lookup->ListSource()->DataSet() : nullptr;
    if (!lookup->ParentForm() || !list || !list->Active() || lookup->ListField().isEmpty()
        || lookup->ListField().contains(QLatin1Char(';')))
        return texts;
    TField* field = list->FieldByName(lookup->ListField());
    // Reading the texts moves the list dataset itself, and it is left on its first record rather
    // than where it was.
    for (list->First(); !list->Eof(); list->Next())
        texts << field->DisplayText();
    list->First();
    return texts;
}

} // namespace

TStringList* ListItems(TObject* Control)
{
    if (auto* combo = dynamic_cast<TComboBox*>(Control))
        return &combo->Items();
    if (auto* listBox = dynamic_cast<TListBox*>(Control))
        return &listBox->Items();
    return nullptr;
}

TObject* TreeNodeData(const QTreeWidgetItem* node)
{
    // The pointer is stored as a 64-bit number and rebuilt here. A node without stored data reads
    // as number 0.
    return node ? IntToObj(std::intptr_t(node->data(0, NodeDataRole).toLongLong())) : nullptr;
}

void SetTreeNodeData(QTreeWidgetItem* node, TObject* data)
{
    node->setData(0, NodeDataRole, qlonglong(ObjToInt(data)));
}

int FindID(TObject* Control, int ID)
{
    try {
        return FindIDIn(Control, ID);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Global.FindID()"));
        return -1;
    }
}

int FindListItem(TObject* List, const QString& Text, bool Partial, bool CaseSensitive)
{
    int matchPos = 0, foundCol = -1;
    return FindListItemEx(List, Text, Partial, CaseSensitive, 0, 0, matchPos, foundCol);
}

int FindListItemEx(TObject* List, const QString& Text, bool Partial, bool CaseSensitive, int StartRow, int StartCol,
                   int& MatchPos, int& FoundCol)
{
    FoundCol = -1;
    MatchPos = 0;
    // A negative start counts as 0. The scan includes the start row, so a caller that wants the
    // next hit passes the last found row plus 1.
    StartRow = qMax(0, StartRow);
    const TStringList* items = nullptr;
    if (auto* list = dynamic_cast<TStringList*>(List))
        items = list;
    else if (auto* combo = dynamic_cast<TComboBox*>(List))
        items = &combo->Items();
    if (items) {
        for (int i = StartRow; i < items->Count(); ++i)
            if (ItemMatches(items->Strings(i), Text, Partial, CaseSensitive, MatchPos))
                return i;
        return -1;
    }
    if (auto* grid = dynamic_cast<TkxCellGrid*>(List)) {
        // StartCol applies to every row, not just the first: with StartCol 2, columns 0 and 1 are
        // never examined. Fixed rows are searched too if StartRow lets them in. MatchPos and
        // FoundCol describe the cell whose row is returned.
        for (int row = StartRow; row < grid->RowCount(); ++row)
            for (int col = qMax(0, StartCol); col < grid->ColCount(); ++col)
                if (ItemMatches(grid->Cells(col, row), Text, Partial, CaseSensitive, MatchPos)) {
                    FoundCol = col;
                    return row;
                }
    }
    return -1;
}

void SetAllSelected(TObject* Control, int Mode)
{
    // Mode 0 selects everything, 2 inverts each entry, and any other value clears the selection.
    auto select = [Mode](bool selected) { return Mode == 0 ? true : Mode == 2 ? !selected : false; };
    if (auto* outline = dynamic_cast<TCustomMultiOutline*>(Control)) {
        for (int i = 1; i <= outline->ItemCount(); ++i)
            outline->Items(i)->SetSelect(select(outline->Items(i)->Select()));
        return;
    }
    auto* listBox = dynamic_cast<TListBox*>(Control);
    if (!listBox || !listBox->MultiSelect())
        return;
    // The first visible line is noted and set again, because selecting items may scroll the list.
    // Updates stay off meanwhile, so the box is not repainted for each item.
    const int top = listBox->TopIndex();
    listBox->setUpdatesEnabled(false);
    for (int i = 0; i < listBox->Count(); ++i)
        listBox->SetSelected(i, select(listBox->Selected(i)));
    listBox->SetTopIndex(top);
    listBox->setUpdatesEnabled(true);
}

int CountSelected(TObject* Control, int Level, bool OnlyWithObject)
{
    int count = 0;
    if (auto* outline = dynamic_cast<TCustomMultiOutline*>(Control)) {
        for (int i = 1; i <= outline->ItemCount(); ++i) {
            TOutlineNode* node = outline->Items(i);
            // A Level of 0 or less accepts nodes of any level. List boxes have no levels and
            // ignore the argument.
            if (node->Select() && (Level <= 0 || node->GetLevel() == Level) && (!OnlyWithObject || node->Data))
                ++count;
        }
    } else if (auto* listBox = dynamic_cast<TListBox*>(Control)) {
        for (int i = 0; i < listBox->Count(); ++i)
            if (listBox->Selected(i) && (!OnlyWithObject || listBox->Items().Objects(i)))
                ++count;
    }
    return count;
}

namespace {

// The slots must hold real objects here, not ID numbers, and no object may be attached twice, or
// it would be deleted twice. The slot is cleared before the delete, so a destructor that looks
// into the list does not meet the dying object.
void FreeStringsObjects(TStringList& items)
{
    for (int i = 0; i < items.Count(); ++i) {
        TObject* object = items.Objects(i);
        items.SetObjects(i, nullptr);
        delete object;
    }
}

void FreeTreeObjects(QTreeWidget* tree)
{
    if (auto* kx = dynamic_cast<TkxTreeView*>(tree))
        kx->UnSelectAllNodes();
    // The nodes are collected into a list before the first object is freed, so the loop does not
    // depend on walking the tree during the deletes.
    for (QTreeWidgetItem* node : TreeNodes(tree)) {
        TObject* object = TreeNodeData(node);
        SetTreeNodeData(node, nullptr);
        delete object;
    }
}

// Frees the attached objects; false when the list is of no kind that carries them.
bool FreeAttachedObjects(TObject* list)
{
    if (auto* strings = dynamic_cast<TStringList*>(list)) {
        FreeStringsObjects(*strings);
    } else if (auto* listBox = dynamic_cast<TListBox*>(list)) {
        FreeStringsObjects(listBox->Items());
    } else if (auto* combo = dynamic_cast<TComboBox*>(list)) {
        FreeStringsObjects(combo->Items());
    } else if (auto* outline = dynamic_cast<TCustomMultiOutline*>(list)) {
        for (int i = 1; i <= outline->ItemCount(); ++i) {
            TObject* object = outline->Items(i)->Data;
            outline->Items(i)->Data = nullptr;
            delete object;
        }
    } else if (auto* grid = dynamic_cast<TkxCellGrid*>(list)) {
        // Covers every cell including row 0, whereas EmptyList leaves row 0 of a grid alone.
        for (int row = 0; row < grid->RowCount(); ++row)
            for (int col = 0; col < grid->ColCount(); ++col) {
                TObject* object = grid->Objects(col, row);
                grid->SetObjects(col, row, nullptr);
                delete object;
            }
    } else if (auto* tree = dynamic_cast<QTreeWidget*>(list)) {
        FreeTreeObjects(tree);
    } else {
        return false;
    }
    return true;
}

// Must name the same kinds as FreeAttachedObjects and EmptyList. ClearList tests this first, so an
// unsupported kind is refused before anything is changed.
bool IsClearableList(TObject* list)
{
    return dynamic_cast<TStringList*>(list) || dynamic_cast<TListBox*>(list) || dynamic_cast<TComboBox*>(list)
           || dynamic_cast<TCustomMultiOutline*>(list) || dynamic_cast<TkxCellGrid*>(list) || dynamic_cast<QTreeWidget*>(list);
}

void EmptyList(TObject* list)
{
    if (auto* strings = dynamic_cast<TStringList*>(list)) {
        strings->Clear();
    } else if (auto* listBox = dynamic_cast<TListBox*>(list)) {
        listBox->Clear();
    } else if (auto* combo = dynamic_cast<TComboBox*>(list)) {
        combo->Clear();
    } else if (auto* outline = dynamic_cast<TCustomMultiOutline*>(list)) {
        outline->Clear();
    } else if (auto* grid = dynamic_cast<TkxCellGrid*>(list)) {
        // The grid keeps its size and the contents of row 0; all later rows are blanked.
        for (int row = 1; row < grid->RowCount(); ++row)
            for (int col = 0; col < grid->ColCount(); ++col) {
                grid->SetCells(col, row, QString());
                grid->SetObjects(col, row, nullptr);
            }
    } else if (auto* tree = dynamic_cast<QTreeWidget*>(list)) {
        if (auto* kx = dynamic_cast<TkxTreeView*>(tree))
            kx->UnSelectAllNodes();
        tree->clear();
    }
}

} // namespace

void ClearObjects(TObject* List)
{
    if (!List)
        return;
    try {
        // The result is not used: a control that carries no objects is passed over without a
        // message.
        FreeAttachedObjects(List);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Global.ClearObjects()"));
    }
}

bool ClearList(TObject*& List, bool FreeList, bool FreeObjects)
{
    if (!List || !IsClearableList(List))
        return false;
    try {
        // Objects go first, because emptying the list drops the only pointers reached from here.
        // ClearObjects reports its own errors and returns, so the list is still emptied after one;
        // an EAbort leaves at once with the list not yet emptied.
        if (FreeObjects)
            ClearObjects(List);
        EmptyList(List);
        if (FreeList) {
            // Deletes the list or control itself and clears the caller's pointer, which is why
            // List is passed by reference.
            delete List;
            List = nullptr;
        }
        return true;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Global.ClearList()"));
        return false;
    }
}

void AddMissingListItems(TStringList* Target, const TStringList* Source)
{
    if (!Target || !Source)
        return;
    // The target is searched again for each text, so one repeated in Source is added once. Both
    // lists then share the object pointer, and only one of them may free it.
    for (int i = 0; i < Source->Count(); ++i)
        if (Target->IndexOf(Source->Strings(i)) < 0)
            Target->AddObject(Source->Strings(i), Source->Objects(i));
}

void RemoveListItems(TStringList& List, const TStringList& Names, bool CaseSensitive, bool FreeObjects)
{
    (void)CaseSensitive; // names are found without regard to case either way
    // Each name removes at most one item, the first match. From A, B, a the single name "a"
    // removes A and leaves B, a; naming it twice removes both.
    for (int n = 0; n < Names.Count(); ++n) {
        int found = -1;
        for (int i = 0; i < List.Count() && found < 0; ++i)
            if (List.Strings(i).compare(Names.Strings(n), Qt::CaseInsensitive) == 0)
                found = i;
        if (found < 0)
            continue;
        if (FreeObjects) {
            TObject* object = List.Objects(found);
            List.SetObjects(found, nullptr);
            delete object;
        }
        List.Delete(found);
    }
}

void RemoveListItemsVar(TStringList& List, const Variant& Names, bool CaseSensitive, bool FreeObjects)
{
    TStringList names;
    for (const QVariant& name : Names.toList())
        names.Add(name.toString());
    RemoveListItems(List, names, CaseSensitive, FreeObjects);
}

void AddComboMapItem(TwwDBComboBox* Combo, int ID, const QString& Text)
{
    // An item is "text<TAB>ID" and just the part before the tab is compared, so a text already
    // present keeps its old ID.
    for (int i = 0; i < Combo->Items().Count(); ++i)
        if (Combo->Items().Strings(i).section(QLatin1Char('\t'), 0, 0) == Text)
            return;
    Combo->Items().Add(Text + QLatin1Char('\t') + QString::number(ID));
}

void FillObjectWithMonthNames(TObject* Control, bool LongNames, bool AsMap)
{
    try {
        const QStringList& names = LongNames ? FormatSettings.LongMonthNames : FormatSettings.ShortMonthNames;
        TStringList* items = ListItems(Control);
        auto* ww = dynamic_cast<TwwDBComboBox*>(Control);
        if (!items)
            return;
        items->BeginUpdate();
        items->Clear();
        if (ww)
            ww->SetMapList(AsMap);
        for (int month = 1; month <= 12; ++month) {
            // A map combo gets "name<TAB>number", other controls the name with the number in the
            // object slot. Either way FindID(Control, 3) finds the third month. The slots hold
            // numbers, so such a list must not be passed to ClearObjects.
            if (ww && AsMap)
                items->Add(names.value(month - 1) + QLatin1Char('\t') + QString::number(month));
            else
                items->AddObject(names.value(month - 1), IntToObj(month));
        }
        items->EndUpdate();
        // Called once the list is complete, after EndUpdate.
        if (ww && AsMap)
            ww->ApplyList();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ResetBusyCursor();
        ShowError(e, QStringLiteral("Global.FillObjectWithMonthNames()"));
    }
}

int FindComboIndexByValue(TComboBox* Combo, double Value)
{
    // The items must be in ascending order of value. With values 2, 4, 7 and Value 5.9, v is 5,
    // the item 7 ends the scan and index 1 is returned, the last one not above v. If the first
    // item is already higher, the result is -1.
    const int v = int(std::trunc(Value));
    for (int i = 0; i < Combo->Items().Count(); ++i) {
        const int item = ComboItemValue(Combo, i);
        if (item == v)
            return i;
        if (item > v)
            return i - 1;
    }
    return -1;
}

QString GetOutlinePathPart(TMultiOutline* Outline, int N)
{
    const int selected = Outline->SelectedItem();
    if (selected <= 0 || N < 1)
        return QString();
    // N counts from 1. For the path "Plant/Hall/Line" with "/" as separator, 2 gives "Hall" and 4
    // an empty string, as does an outline with nothing selected.
    const QStringList parts = Outline->Items(selected)->GetFullPath().split(Outline->ItemSeparator());
    return N <= parts.size() ? parts[N - 1] : QString();
}

void SelectNextItemByFirstLetter(TObject* Control, QChar Key)
{
    auto startsWithKey = [Key](const QString& text) { return text.startsWith(Key, Qt::CaseInsensitive); };
    if (auto* outline = dynamic_cast<TCustomMultiOutline*>(Control)) {
        const int count = outline->ItemCount();
        const int current = outline->SelectedItem();
        if (count == 0)
            return;
        int i = current;
        // The search begins after the current item and wraps from the last to 1. With 5 items and
        // item 3 current it visits 4, 5, 1 and 2, then stops at 3. Nodes of other levels than 2
        // are passed over.
        for (int step = 0; step < count; ++step) {
            i = i >= count ? 1 : i + 1;
            if (i == current)
                return;
            TOutlineNode* node = outline->Items(i);
            if (node->GetLevel() == 2 && startsWithKey(node->Text())) {
                outline->SetSelectedItem(i);
                return;
            }
        }
    } else if (auto* grid = dynamic_cast<TkxCellGrid*>(Control)) {
        const int current = grid->Row();
        const int last = grid->RowCount() - 1;
        if (last < 1)
            return;
        int row = current;
        for (int step = 0; step < last; ++step) {
            // The same round trip over rows 1 to last, comparing column 0. Row 0 is never chosen.
            row = row >= last ? 1 : row + 1;
            if (row == current)
                return;
            if (startsWithKey(grid->Cells(0, row))) {
                grid->SetRow(row);
                return;
            }
        }
    }
}

void PopupMenuBelow(TPopupMenu* Popup, TControl* Control)
{
    if (!Popup || !Control || !Control->Widget())
        return;
    // The point is taken in the control's own coordinates, at its left edge just under the bottom,
    // and converted because the popup wants screen coordinates.
    const QPoint p = Control->ClientToScreen(QPoint(0, Control->Height() + 1));
    Popup->Popup(p.x(), p.y());
}

int GetLongestItemWidth(TObject* Control)
{
    try {
        QStringList texts;
        QFont font;
        // Tested before the plain combo box because a lookup's texts come from its list dataset,
        // not from Items. Measuring one therefore moves that dataset to its first record.
        if (auto* lookup = dynamic_cast<TDBLookupComboBox*>(Control)) {
            texts = LookupTexts(lookup);
            font = lookup->ParentForm() ? lookup->ParentForm()->font() : lookup->font();
        } else if (auto* combo = dynamic_cast<TComboBox*>(Control)) {
            texts = ComboDisplayTexts(combo);
            font = combo->font();
        } else if (auto* listBox = dynamic_cast<TListBox*>(Control)) {
            texts = listBox->Items().ToQStringList();
            font = listBox->font();
        }
        // No texts gives 0 without the scroll bar's width, and so does any error, letting callers
        // treat 0 as nothing to measure.
        if (texts.isEmpty())
            return 0;
        return WidestText(font, texts) + ScrollBarWidth();
    } catch (...) {
        return 0;
    }
}

void FitComboDropDownWidth(QWidget* Control)
{
    auto* combo = dynamic_cast<TComboBox*>(Control);
    if (!combo)
        return;
    // The list is never narrower than the box. If the longest text with scroll bar needs 197 and
    // the box is 150 wide, 197 is set; 200 is used only when both widths are 0 or less.
    int width = qMax(GetLongestItemWidth(combo), combo->Width());
    if (width <= 0)
        width = 200;
    combo->SetDropDownWidth(width);
    combo->SetDropDownCount(20);
}

void FitListBoxScrollWidth(TListBox* ListBox)
{
    const int widest = WidestText(ListBox->font(), ListBox->Items().ToQStringList());
    // In a box 120 wide, a widest text of 150 sets the scroll width to 150, while one of 100 sets
    // it to 0.
    ListBox->SetScrollWidth(widest > ListBox->Width() ? widest : 0);
}
