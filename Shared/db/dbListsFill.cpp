/*
 * Loads pick lists from datasets and looks after the values attached to their entries. FillObject
 * reopens the dataset, has ListKind sort the control into a kind, empties the control and adds one
 * entry per record; the SQL variants fetch on the shared query and hand over to it.
 * InsertLeadingItem belongs after a fill, since a fill clears the control, and reads the MapList
 * mode left on a data-aware combo. An attached value can be a bare key cast to a pointer, so
 * FreeAreaInfoObjects deletes just what proves to be an area object.
 */
#include "Shared/db/dbListsFill.h"

#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalLists.h"
#include "Shared/db/dbListsLookups.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/CellGrid.h"
#include "src/Controls/kxTreeView.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/CheckCombo.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <QTreeWidget>

namespace {

int& IntegerIDValues()
{
    static int live = 0;
    return live;
}

constexpr int NodeImageRole = Qt::UserRole + 2;
const QChar NonBreakingSpace(0xA0);

// Adds one entry to a control of a plain item kind.
void AddEntry(TListKind kind, TObject* control, const QString& text, TObject* value)
{
    switch (kind) {
    case TListKind::Outline: static_cast<TCustomMultiOutline*>(control)->AddObject(0, text, value); break;
    case TListKind::StringList: static_cast<TStringList*>(control)->AddObject(text, value); break;
    default: ListItems(control)->AddObject(text, value); break;
    }
}

} // namespace

TIntegerIDValue::TIntegerIDValue(int id)
    : ID(id)
{
    ++IntegerIDValues();
}

TIntegerIDValue::~TIntegerIDValue()
{
    // The count falls only on deletion, so entries cleared without freeing their objects show up
    // in LiveCount.
    --IntegerIDValues();
}

int TIntegerIDValue::LiveCount()
{
    return IntegerIDValues();
}

TWorkListItem::TWorkListItem(int methodID, bool isCurrent, const QString& method)
    : MethodID(methodID)
    , Method(method)
    , IsCurrent(isCurrent)
{
}

// The first matching test decides, so moving a test can change the kind of a derived class and
// with it the way FillObject writes to it. None is the answer for a null control too.
TListKind ListKind(TObject* control)
{
    if (!control)
        return TListKind::None;
    if (dynamic_cast<TCustomMultiOutline*>(control))
        return TListKind::Outline;
    if (dynamic_cast<TListBox*>(control))
        return TListKind::ListBox;
    if (dynamic_cast<TwwDBComboBox*>(control))
        return TListKind::DBCombo;
    if (dynamic_cast<TCheckedComboBox*>(control))
        return TListKind::CheckedCombo;
    if (dynamic_cast<TComboBox*>(control))
        return TListKind::Combo;
    if (dynamic_cast<TStringList*>(control))
        return TListKind::StringList;
    if (dynamic_cast<TkxCellGrid*>(control))
        return TListKind::Grid;
    if (dynamic_cast<TkxTreeView*>(control))
        return TListKind::Tree;
    if (dynamic_cast<TAreaList*>(control))
        return TListKind::AreaList;
    if (dynamic_cast<TMenuItem*>(control))
        return TListKind::MenuItem;
    return TListKind::None;
}

bool IsComboKind(TListKind kind)
{
    return kind == TListKind::DBCombo || kind == TListKind::CheckedCombo || kind == TListKind::Combo;
}

QString ListsContext(const char* routine)
{
    return QStringLiteral("Lists.") + QLatin1String(routine) + QStringLiteral("()");
}

void ShowListsError(const std::exception& error, const char* routine)
{
    ShowError(error, ListsContext(routine));
}

void FillObject(TObject* control, TDataSet* dataSet, const QString& nameField, const QString& idField, int options)
{
    // Reopening puts the cursor on the first record, which the loop below relies on as it does not
    // call First. The control is checked later, so a rejected one still leaves the dataset open.
    CloseDataset(dataSet);
    OpenDataset(dataSet);
    const TListKind kind = ListKind(control);
    const bool hasID = !idField.isEmpty();
    // A mapped entry takes its second half from the ID field, so without that field the combo has
    // to get plain entries.
    if (!hasID)
        options &= ~foMapped;
    bool mapped = false;
    switch (kind) {
    case TListKind::Outline: static_cast<TCustomMultiOutline*>(control)->Clear(); break;
    case TListKind::ListBox: static_cast<TListBox*>(control)->Items().Clear(); break;
    case TListKind::Combo: static_cast<TComboBox*>(control)->Items().Clear(); break;
    case TListKind::StringList: static_cast<TStringList*>(control)->Clear(); break;
    case TListKind::CheckedCombo: static_cast<TCheckedComboBox*>(control)->Clear(); break;
    case TListKind::DBCombo: {
        auto* combo = static_cast<TwwDBComboBox*>(control);
        combo->Items().Clear();
        // The mode is set either way, because a combo mapped by an earlier fill would otherwise go
        // on reading its items as pairs.
        mapped = options & foMapped;
        combo->SetMapList(mapped);
        break;
    }
    case TListKind::Grid: {
        auto* grid = static_cast<TkxCellGrid*>(control);
        // The last argument keeps ClearList from freeing attached objects; a caller that attached
        // some must free them before refilling.
        ClearList(grid, false, false);
        // Three records give four rows: row 0 is left to the grid and the entries take rows 1 to
        // 3.
        grid->SetRowCount(dataSet->RecordCount() + 1);
        break;
    }
    default: throw EBadParam(QStringLiteral("Lists.FillObject() - Unknown Control!?"));
    }
    const TField* name = dataSet->FieldByName(nameField);
    const TField* id = hasID ? dataSet->FieldByName(idField) : nullptr;
    // A list shown in a control takes its entries once, when the last is added, rather than after each.
    TStringList* items = kind == TListKind::Grid || kind == TListKind::Outline || kind == TListKind::StringList ? nullptr : ListItems(control);
    if (items)
        items->BeginUpdate();
    // An error in the middle of the loop would otherwise leave the control locked in its update.
    auto endUpdate = qScopeGuard([items] {
        if (items)
            items->EndUpdate();
    });
    int row = 1;
    for (; !dataSet->Eof(); dataSet->Next()) {
        QString text = name->AsString();
        int key = AllOrNoneID;
        // A data-aware combo reads the ID as text, so an ID that is no number becomes -999.
        if (id)
            key = kind == TListKind::DBCombo ? StrToIntDef(id->AsString(), AllOrNoneID) : id->AsInteger();
        if ((options & foTranslateOperations) && (id || kind == TListKind::DBCombo))
            text = GetInternalMachOpCaption(key, text);
        if (options & foMarkItems)
            text += NonBreakingSpace;
        if (kind == TListKind::Grid) {
            auto* grid = static_cast<TkxCellGrid*>(control);
            grid->SetCells(0, row, text);
            grid->SetObjects(0, row, id ? IntToObj(key) : nullptr);
            ++row;
        } else if (mapped) {
            // The key travels in the text: Oats with ID 12 becomes Oats, a tab and 12, and nothing
            // is attached.
            ListItems(control)->Add(text + QLatin1Char('\t') + id->AsString());
        } else if (id || kind == TListKind::DBCombo) {
            // Wrapped IDs are objects that must be freed when the list box is cleared; bare keys
            // need no freeing. A data-aware combo without an ID field comes here too and attaches
            // -999, where other kinds attach null.
            TObject* value = kind == TListKind::ListBox && (options & foWrapIDs) ? new TIntegerIDValue(key) : IntToObj(key);
            AddEntry(kind, control, text, value);
        } else {
            AddEntry(kind, control, text, nullptr);
        }
    }
    // Ending the update here, not at scope exit, lets the width fitting and ApplyList work on the
    // finished list. The dismissed guard cannot end it a second time.
    endUpdate.dismiss();
    if (items)
        items->EndUpdate();
    if (auto* listBox = dynamic_cast<TListBox*>(control); listBox && listBox->ClassName() == QLatin1String("TListBox"))
        FitListBoxScrollWidth(listBox);
    if (mapped)
        static_cast<TwwDBComboBox*>(control)->ApplyList();
    try {
        if (auto* widget = dynamic_cast<QWidget*>(control))
            FitComboDropDownWidth(widget);
    } catch (...) {
        // A drop-down that cannot be widened stays as it is.
    }
}

void FillObjectMapped(TObject* control, TDataSet* dataSet, const QString& nameField, const QString& idField, bool mapped,
                      int options)
{
    FillObject(control, dataSet, nameField, idField, mapped ? options | foMapped : options);
}

void FillObjectFromSQL(TObject* control, const QString& sql, const QString& nameField, const QString& idField, int options)
{
    // Set up before the fetch, so that the shared query is released even when the SQL fails.
    const auto release = qScopeGuard([] { ClearSQL(); });
    TkxQuery* query = FetchSQL(sql);
    FillObject(control, query, nameField, idField, options);
}

void FillObjectFromSQLMapped(TObject* control, const QString& sql, const QString& nameField, const QString& idField,
                             bool mapped, int options)
{
    FillObjectFromSQL(control, sql, nameField, idField, mapped ? options | foMapped : options);
}

void FillOutlineFromTable(TCustomMultiOutline* outline, TDataSet* table, const QString& fieldName)
{
    outline->BeginUpdate();
    const auto end = qScopeGuard([outline] {
        if (outline->Updating())
            outline->EndUpdate();
    });
    // The text is remembered and not the index, because the refill can put the same record at
    // another position.
    QString selected;
    if (outline->ItemCount() > 0 && outline->SelectedItem() > 0)
        selected = outline->Items(outline->SelectedItem())->Text();
    outline->Clear();
    if (!table->Active())
        table->Open();
    table->Refresh();
    table->First();
    const TField* field = table->FieldByName(fieldName);
    for (; !table->Eof(); table->Next())
        outline->Add(0, field->AsString());
    const int found = selected.isEmpty() ? 0 : outline->GetTextItem(selected);
    // Node 1 is taken when nothing was selected or the old text is gone; an empty outline gets no
    // selection.
    if (found > 0)
        outline->SetSelectedItem(found);
    else if (outline->ItemCount() > 0)
        outline->SetSelectedItem(1);
}

namespace {

// Frees the slot's object when it is an area object.
template <class Get, class Set>
void FreeAreaSlot(Get get, Set set)
{
    TObject* object = get();
    // A slot may hold a bare key such as 12 in place of an address, so nothing is deleted before
    // IsAreaInfo accepts it. Emptying the slot first keeps the control from holding a pointer to a
    // freed object.
    if (TAreaInfo::IsAreaInfo(object)) {
        set(nullptr);
        delete object;
    }
}

void FreeAreaItems(TStrings& items)
{
    for (int i = 0; i < items.Count(); ++i)
        FreeAreaSlot([&] { return items.Objects(i); }, [&](TObject* o) { items.SetObjects(i, o); });
}

} // namespace

void FreeAreaInfoObjects(TObject* control)
{
    if (!control)
        return;
    if (auto* listBox = dynamic_cast<TListBox*>(control))
        FreeAreaItems(listBox->Items());
    if (auto* outline = dynamic_cast<TCustomMultiOutline*>(control))
        for (int i = 1; i <= outline->ItemCount(); ++i) {
            TOutlineNode* node = outline->Items(i);
            FreeAreaSlot([&] { return node->Data; }, [&](TObject* o) { node->Data = o; });
        }
    if (auto* tree = dynamic_cast<TkxTreeView*>(control))
        for (QTreeWidgetItem* node : tree->AllNodes())
            FreeAreaSlot([&] { return TreeNodeData(node); }, [&](TObject* o) { SetTreeNodeData(node, o); });
    if (auto* grid = dynamic_cast<TkxCellGrid*>(control))
        for (int row = grid->FixedRows(); row < grid->RowCount(); ++row)
            for (int col = grid->FixedCols(); col < grid->ColCount(); ++col)
                FreeAreaSlot([&] { return grid->Objects(col, row); }, [&](TObject* o) { grid->SetObjects(col, row, o); });
    if (auto* combo = dynamic_cast<TComboBox*>(control))
        FreeAreaItems(combo->Items());
    if (auto* areas = dynamic_cast<TAreaList*>(control))
        FreeAreaListItems(areas);
}

bool ClearComboItems(TwwDBComboBox* combo, bool freeObjects)
{
    return ClearList(combo, false, freeObjects);
}

void InsertLeadingItem(TObject* control, const QString& text)
{
    if (auto* ww = dynamic_cast<TwwDBComboBox*>(control)) {
        ww->SetSorted(false);
        // The entry must take the form of those already there. The number in the mapped text has
        // to agree with AllOrNoneID, and ApplyList must follow the insert to take over the changed
        // pairs.
        if (ww->MapList())
            ww->Items().Insert(0, text + QStringLiteral("\t-999"));
        else
            ww->Items().InsertObject(0, text, IntToObj(AllOrNoneID));
        if (ww->MapList())
            ww->ApplyList();
        return;
    }
    if (auto* combo = dynamic_cast<TComboBox*>(control)) {
        combo->SetSorted(false);
        combo->Items().InsertObject(0, text, IntToObj(AllOrNoneID));
        return;
    }
    if (auto* listBox = dynamic_cast<TListBox*>(control)) {
        if (listBox->ClassName() == QLatin1String("TListBox"))
            listBox->SetSorted(false);
        listBox->Items().InsertObject(0, text, IntToObj(AllOrNoneID));
        return;
    }
    if (auto* outline = dynamic_cast<TCustomMultiOutline*>(control)) {
        // Outline nodes count from 1, and an empty outline has no node 1 to insert before.
        if (outline->ItemCount() > 0)
            outline->InsertObject(1, text, IntToObj(AllOrNoneID));
        else
            outline->AddObject(0, text, IntToObj(AllOrNoneID));
        return;
    }
    if (auto* list = dynamic_cast<TStringList*>(control))
        list->InsertObject(0, text, IntToObj(AllOrNoneID));
}

int AppendOutlineNode(TCustomMultiOutline* outline, int parent, const QString& text, TObject* data)
{
    const int before = outline->ItemCount();
    outline->AddChildObject(parent, text, data);
    // Under the rule on the parent the new node is the last one, so its index equals the new
    // count: five nodes before give 6. A result of 0 means that nothing was added.
    return outline->ItemCount() > before ? outline->ItemCount() : 0;
}

QString DoubledAmpersands(QString text)
{
    // A text without one is given back as it is, without a copy.
    if (!text.contains(QLatin1Char('&')))
        return text;
    // R&D becomes R&&D; a second call would double the pair again, so use it once per text.
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void SetNodeImageIndex(QTreeWidgetItem* node, int index)
{
    node->setData(0, NodeImageRole, index);
}

int NodeImageIndex(const QTreeWidgetItem* node)
{
    // A node whose index was never set gives 0, the same as one set to 0.
    return node->data(0, NodeImageRole).toInt();
}
