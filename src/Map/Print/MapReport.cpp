/*
 * Keeps, for each map view, the list of map objects a report covers and the layers brought into
 * view for it. ReportOnObjectIDs drives a report: it ends the one that is on, loads the objects,
 * fills the list and turns reporting on. While reporting is on, GetReportedObject finds an
 * object's entry; turning it off makes objects visible again and empties the list. The state is
 * found by the view's address, so EndReporting must run before the view is destroyed.
 */
#include "src/Map/Print/MapReport.h"

#include "src/Map/Coords/MapGlobal.h"
#include "src/Map/Print/MapFurniture.h"

#include <unordered_map>

namespace {

struct TReportState {
    std::vector<TMapReportObject> Entries;
    // The reported map object's ID of each entry, kept apart so that no freed object is read.
    std::vector<int> EntryObjectIDs;
    std::vector<TMapLayer*> Layers;
};

std::unordered_map<const TMapView*, TReportState>& States()
{
    // References to a mapped value survive insertions for other views, so callers may hold one
    // across further lookups. Only the erase in EndReporting ends them.
    static std::unordered_map<const TMapView*, TReportState> states;
    return states;
}

bool Reportable(const TMapObject* object)
{
    const int type = object->ObjectType();
    return type == otPolygon || type == otCircle || type == otRectangle;
}

bool Listed(const TMapView& view, const TMapLayer* layer)
{
    return view.VisibleLayerIndexOf(layer) >= 0;
}

void ShowAllObjects(TMapLayer* layer, bool visible)
{
    for (int i = 0; i < layer->Objects.Count(); ++i) {
        TMapObject* object = layer->Objects.GetObject(i);
        object->SetFlagsDirect(visible ? object->Flags() + ofVisible : object->Flags() - ofVisible);
    }
}

} // namespace

const std::vector<TMapReportObject>& ReportObjects(const TMapView& view)
{
    return States()[&view].Entries;
}

const std::vector<TMapLayer*>& ReportLayers(const TMapView& view)
{
    return States()[&view].Layers;
}

// Compares addresses and never reads through them, so a stale pointer does no harm here. Uses find
// so that a mere lookup creates no state for the view.
int ReportMapObjectIndexOf(const TMapView& view, const TMapObject* object)
{
    const auto it = States().find(&view);
    if (it == States().end())
        return -1;
    for (size_t i = 0; i < it->second.Entries.size(); ++i)
        if (it->second.Entries[i].MapObject == object)
            return int(i);
    return -1;
}

int AddReportObject(TMapView& view, const TMapReportObject& entry)
{
    const int existing = ReportMapObjectIndexOf(view, entry.MapObject);
    if (existing >= 0)
        return existing;
    TReportState& state = States()[&view];
    TMapReportObject copy;
    copy.Assign(entry);
    state.Entries.push_back(copy);
    // Both vectors must grow and shrink together, since an index found in one is used in the
    // other.
    state.EntryObjectIDs.push_back(entry.MapObject ? entry.MapObject->ObjectID : entry.ID);
    return int(state.Entries.size()) - 1;
}

void ClearReportObjects(TMapView& view)
{
    TReportState& state = States()[&view];
    state.Entries.clear();
    state.EntryObjectIDs.clear();
    // Runs before Layers is emptied, as this list is the only record of which layers the report
    // brought in.
    for (TMapLayer* layer : state.Layers)
        if (Listed(view, layer))
            view.AddVisibleLayer(layer, false);
    state.Layers.clear();
}

// The list is emptied first, so entries must not point to the vector ReportObjects returns for
// this view. Null just clears.
void SetReportObjects(TMapView& view, const std::vector<TMapReportObject>* entries)
{
    ClearReportObjects(view);
    if (entries)
        for (const TMapReportObject& entry : *entries)
            AddReportObject(view, entry);
}

bool RemoveReportObject(TMapView& view, const TMapObject* object)
{
    TReportState& state = States()[&view];
    bool found = false;
    // Runs backwards so that an erase shifts only entries already checked: removing A from A, B, A
    // erases index 2, then 0.
    for (size_t i = state.Entries.size(); i-- > 0;)
        if (state.Entries[i].MapObject == object) {
            state.Entries.erase(state.Entries.begin() + std::ptrdiff_t(i));
            state.EntryObjectIDs.erase(state.EntryObjectIDs.begin() + std::ptrdiff_t(i));
            found = true;
        }
    return found;
}

// Matches by object ID, so an object loaded again at another address is still found. The result
// points into the vector and is good only until entries are added or removed.
const TMapReportObject* GetReportedObject(const TMapView& view, const TMapObject* object)
{
    if (!view.Reporting || !object || !Reportable(object))
        return nullptr;
    const auto it = States().find(&view);
    if (it == States().end())
        return nullptr;
    for (size_t i = 0; i < it->second.EntryObjectIDs.size(); ++i)
        if (it->second.EntryObjectIDs[i] == object->ObjectID)
            return &it->second.Entries[i];
    return nullptr;
}

void SetReporting(TMapView& view, bool on)
{
    // Switching off a view that is not reporting therefore leaves its entries and layers as they
    // are.
    if (view.Reporting == on)
        return;
    if (!on) {
        TCursorWaitScope wait;
        // Individual visibility is not remembered: objects hidden before the report come back
        // visible too.
        for (int i = 0; i < view.VisibleLayerCount(); ++i)
            ShowAllObjects(view.GetVisibleLayer(i).Layer, true);
        // The report's layers that the view no longer lists may be gone with their map.
        for (TMapLayer* layer : States()[&view].Layers)
            if (Listed(view, layer))
                ShowAllObjects(layer, true);
        ClearReportObjects(view);
    }
    view.Reporting = on;
    view.InvalidateMap();
}

void ReportOnObjectIDs(TMapView& view, const std::vector<TMapReportObject>& entries, bool zoomToObjects)
{
    TCursorWaitScope wait;
    SetReporting(view, false);
    ClearLegends(view);
    TMapManager* manager = view.Manager();
    TReportState& state = States()[&view];
    TMapRect bounds;
    ClearBoundRect(bounds);
    int taken = 0;
    for (const TMapReportObject& source : entries) {
        TMapObject* object = manager->ForceLoadObjectID(source.ID);
        if (!object || !Reportable(object) || !object->Layer())
            continue;
        TMapLayer* layer = object->Layer();
        // Objects are hidden only once per layer, and only on layers not yet visible. With five
        // objects of which two are reported, the first hides all five and shows itself; the second
        // finds the layer listed and just shows itself.
        if (std::find(state.Layers.begin(), state.Layers.end(), layer) == state.Layers.end() && !view.LayerVisible(layer)) {
            state.Layers.push_back(layer);
            if (layer->Flags().Contains(lfManualLoading))
                view.DelVisibleLayer(layer);
            view.AddVisibleLayer(layer, true);
            ShowAllObjects(layer, false);
        }
        object->SetFlagsDirect(object->Flags() + ofVisible);
        TMapReportObject entry;
        entry.Assign(source);
        entry.MapObject = object;
        UnionBoundRect(bounds, object->Bounds);
        AddReportObject(view, entry);
        ++taken;
    }
    // With no object taken, bounds is still the cleared rectangle, so the window stays where it
    // was.
    if (zoomToObjects && taken > 0 && MapRectValid(bounds)) {
        view.SetMapWindow(bounds.West, bounds.North, bounds.East, bounds.South);
        view.Zoom(10);
    }
    SetReporting(view, true);
}

void EndReporting(TMapView& view)
{
    try {
        SetReporting(view, false);
    } catch (const Exception&) {
        // The view goes all the same.
    }
    // Erased even when switching off threw; otherwise a new view at the same address would inherit
    // these entries.
    States().erase(&view);
}
