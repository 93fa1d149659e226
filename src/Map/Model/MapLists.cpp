#include "src/Map/Model/MapStore.h"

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

void FillLayers(TMap* map, TObject* control, int layerID)
{
    if (!map)
        return;
    auto* combo = dynamic_cast<TComboBox*>(control);
    if (!combo)
        throw Exception(QStringLiteral("FillLayers: ") + (control ? QString::fromLatin1(typeid(*control).name()) : QStringLiteral("nil"))
                        + QStringLiteral(" not supported"));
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
