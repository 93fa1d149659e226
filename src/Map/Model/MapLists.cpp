#include "src/Map/Model/MapStore.h"
#include "src/Controls/CellGrid.h"
#include "src/Controls/kxTreeView.h"

#include "src/Platform/Rtl/Dialogs.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <algorithm>
#include <typeinfo>

TMapList::~TMapList() = default;

void TMapList::BeforeChange()
{
    if (OnBeforeChange)
        OnBeforeChange();
}

void TMapList::Changed()
{
    if (OnChange)
        OnChange();
}

void TMapList::Error()
{
    throw Exception(QStringLiteral("IndexError in TMapList"));
}

void TMapList::Grow()
{
    const int delta = FCapacity > 64 ? 128 : FCapacity > 32 ? 64 : 32;
    SetCapacity(FCapacity + delta);
}

void TMapList::Expand()
{
    if (FCount == FCapacity)
        Grow();
}

void TMapList::SetCapacity(int capacity)
{
    if (capacity < FCount || capacity > MaxListSize)
        Error();
    if (capacity != FCapacity) {
        FItems.resize(size_t(capacity), nullptr);
        FCapacity = capacity;
    }
}

void TMapList::SetCount(int count)
{
    if (count < 0 || count > MaxListSize)
        Error();
    if (count > FCapacity)
        SetCapacity(count);
    for (int i = FCount; i < count; ++i)
        FItems[size_t(i)] = nullptr;
    FCount = count;
    Changed();
}

int TMapList::Add(void* item)
{
    if (OnGetAddIndex) {
        int index = FCount;
        OnGetAddIndex(this, index);
        if (index != FCount) {
            Insert(index, item);
            return index;
        }
    }
    BeforeChange();
    if (FCount == FCapacity)
        Grow();
    FItems[size_t(FCount)] = item;
    ++FCount;
    Changed();
    return FCount - 1;
}

void TMapList::Insert(int index, void* item)
{
    BeforeChange();
    if (index < 0 || index > FCount)
        Error();
    if (FCount == FCapacity)
        Grow();
    std::move_backward(FItems.begin() + index, FItems.begin() + FCount, FItems.begin() + FCount + 1);
    FItems[size_t(index)] = item;
    ++FCount;
    Changed();
}

void TMapList::DeleteItem(int index)
{
    if (index < 0 || index >= FCount)
        Error();
    std::move(FItems.begin() + index + 1, FItems.begin() + FCount, FItems.begin() + index);
    --FCount;
    FItems[size_t(FCount)] = nullptr;
}

void TMapList::Delete(int index)
{
    try {
        BeforeChange();
        DeleteItem(index);
        Changed();
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& e) {
        // A refused lock stops the change before anything moved: it reaches the caller.
        if (dynamic_cast<const EMapLockError*>(&e) || dynamic_cast<const EMapReadOnly*>(&e))
            throw;
        ShowMessage(QStringLiteral("Error in MapList.Delete - ") + e.Message());
    }
}

int TMapList::Remove(void* item)
{
    BeforeChange();
    const int index = IndexOf(item);
    if (index >= 0)
        Delete(index);
    return index;
}

void TMapList::Clear()
{
    BeforeChange();
    SetCount(0);
    FItems.clear();
    FItems.shrink_to_fit();
    FCapacity = 0;
    Changed();
}

void TMapList::Exchange(int index1, int index2)
{
    BeforeChange();
    if (index1 < 0 || index1 >= FCount || index2 < 0 || index2 >= FCount)
        Error();
    std::swap(FItems[size_t(index1)], FItems[size_t(index2)]);
    Changed();
}

void TMapList::Move(int from, int to)
{
    BeforeChange();
    if (from != to) {
        if (to < 0 || to >= FCount || from < 0 || from >= FCount)
            Error();
        void* item = FItems[size_t(from)];
        DeleteItem(from);
        std::move_backward(FItems.begin() + to, FItems.begin() + FCount, FItems.begin() + FCount + 1);
        FItems[size_t(to)] = item;
        ++FCount;
    }
    Changed();
}

void TMapList::Put(int index, void* item)
{
    BeforeChange();
    if (index < 0 || index >= FCount)
        Error();
    FItems[size_t(index)] = item;
    Changed();
}

void* TMapList::First() const
{
    return FCount > 0 ? FItems[0] : nullptr;
}

void* TMapList::Last() const
{
    return FCount > 0 ? FItems[size_t(FCount - 1)] : nullptr;
}

int TMapList::IndexOf(const void* item) const
{
    for (int i = 0; i < FCount; ++i)
        if (FItems[size_t(i)] == item)
            return i;
    return -1;
}

void TMapList::Pack()
{
    for (int i = FCount - 1; i >= 0; --i)
        if (!FItems[size_t(i)])
            Delete(i);
}

int TMapPoints::IndexOfCoord(const TMapPoint* point) const
{
    for (int i = 0; i < Count(); ++i)
        if (GetPoint(i)->IsSameCoord(point))
            return i;
    return -1;
}

TMapReportObject::TMapReportObject()
{
    InitStyle(Style);
}

void TMapReportObject::Assign(const TMapReportObject& other)
{
    ID = other.ID;
    Text = other.Text;
    Value = other.Value;
    MapObject = other.MapObject;
    Flag = other.Flag;
    Style = other.Style;
}

namespace {

QString ClassNameOf(TObject* control)
{
    if (!control)
        return QStringLiteral("nil");
    if (auto* component = dynamic_cast<TComponent*>(control))
        return component->ClassName();
    return QString::fromLatin1(typeid(*control).name());
}

// A row per group and then per layer of it, the last group and layer first; the chosen layer's row
// becomes the current one.
void FillLayerGrid(TMap* map, TkxCellGrid* grid, int layerID)
{
    grid->SetFixedRows(0);
    grid->SetFixedCols(0);
    grid->SetColCount(1);
    grid->SetDefaultColWidth(500);
    grid->SetRowCount(1);
    grid->SetShowScrollBars(true);
    grid->SetCells(0, 0, QString());
    grid->SetObjects(0, 0, nullptr);
    int row = -1;
    int current = -1;
    const auto addRow = [&](const QString& text, TObject* object) {
        ++row;
        if (row >= grid->RowCount())
            grid->SetRowCount(row + 1);
        grid->SetCells(0, row, text);
        grid->SetObjects(0, row, object);
    };
    for (int g = map->LayerGroups.Count() - 1; g >= 0; --g) {
        TMapLayerGroup* group = map->LayerGroups.GetLayerGroup(g);
        if (group->Flags().Contains(gfManualLoading) || group->Flags().Contains(gfHidden))
            continue;
        addRow(group->Description(), reinterpret_cast<TObject*>(group));
        for (int l = group->Layers.Count() - 1; l >= 0; --l) {
            TMapLayer* layer = group->Layers.GetLayer(l);
            addRow(layer->Description(), reinterpret_cast<TObject*>(layer));
            if (layer->GetID() == layerID)
                current = row;
        }
    }
    if (current >= 0)
        grid->SetRow(current);
    grid->viewport()->update();
}

// A node per group (picture 3) holding its layers, the last first; a layer's state picture is 1 when
// it is visible, else 2.
void FillLayerTree(TMap* map, TkxTreeView* tree, int layerID)
{
    tree->clear();
    QTreeWidgetItem* chosen = nullptr;
    tree->setUpdatesEnabled(false);
    struct TEnd {
        TkxTreeView* Tree;
        ~TEnd() { Tree->setUpdatesEnabled(true); }
    } end{tree};
    const auto pictures = [](QTreeWidgetItem* node, int image, int selected, int state) {
        node->setData(0, LayerNodeImageRole, image);
        node->setData(0, LayerNodeSelectedImageRole, selected);
        node->setData(0, LayerNodeStateRole, state);
    };
    for (int g = map->LayerGroups.Count() - 1; g >= 0; --g) {
        TMapLayerGroup* group = map->LayerGroups.GetLayerGroup(g);
        if (group->Flags().Contains(gfManualLoading))
            continue;
        auto* node = new QTreeWidgetItem(tree, QStringList{group->Description()});
        pictures(node, 3, 3, -1);
        for (int l = group->Layers.Count() - 1; l >= 0; --l) {
            TMapLayer* layer = group->Layers.GetLayer(l);
            auto* child = new QTreeWidgetItem(node, QStringList{layer->Description()});
            child->setData(0, LayerNodeDataRole, QVariant::fromValue(quintptr(layer)));
            pictures(child, -1, 0, layer->GetVisible() ? 1 : 2);
            if (layer->GetID() == layerID)
                chosen = child;
        }
    }
    tree->expandAll();
    if (chosen)
        tree->setCurrentItem(chosen);
}

} // namespace

void FillLayers(TMap* map, TObject* control, int layerID)
{
    if (!map)
        return;
    if (auto* grid = dynamic_cast<TkxCellGrid*>(control)) {
        FillLayerGrid(map, grid, layerID);
        return;
    }
    if (auto* tree = dynamic_cast<TkxTreeView*>(control)) {
        FillLayerTree(map, tree, layerID);
        return;
    }
    auto* combo = dynamic_cast<TComboBox*>(control);
    if (!combo)
        throw Exception(QStringLiteral("FillLayers: ") + ClassNameOf(control) + QStringLiteral(" not supported"));
    combo->Items().Clear();
    QString selected;
    std::vector<std::pair<QString, TMapLayer*>> items;
    for (int g = 0; g < map->LayerGroups.Count(); ++g) {
        TMapLayerGroup* group = map->LayerGroups.GetLayerGroup(g);
        if (group->Flags().Contains(gfManualLoading))
            continue;
        for (int l = 0; l < group->Layers.Count(); ++l) {
            TMapLayer* layer = group->Layers.GetLayer(l);
            items.emplace_back(layer->Description(), layer);
            if (layer->GetID() == layerID)
                selected = layer->Description();
        }
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return a.first.compare(b.first, Qt::CaseInsensitive) < 0; });
    for (const auto& [text, layer] : items)
        combo->Items().AddObject(text, reinterpret_cast<TObject*>(layer));
    combo->SetItemIndex(selected.isEmpty() ? -1 : combo->Items().IndexOf(selected));
}

void FillLayers2(TMap* map, TObject* control, TMapLayer* layer)
{
    FillLayers(map, control, layer ? layer->GetID() : -1);
}
