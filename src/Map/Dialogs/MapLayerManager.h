#pragma once

#include "src/Map/Model/MapStore.h"

class TMapView;

// The layer manager: the groups and layers of a map shown in a view, to pick the active layer,
// create, rename, delete and reorder groups and layers, show or hide them, lock them for editing,
// move a layer into another group or merge it into another layer and, for a map administrator, set
// a layer's view-size limits, lock a group's layers and clear another user's edit lock.

enum TChooseLayerFlag : quint8 { clNotUsed };
using TChooseLayerFlags = TSet<TChooseLayerFlag>;

// Whether the last run of the layer manager changed anything.
extern bool LayersModified;

// The layer manager over the view's maps with the map given (else the view's first) and the layer
// given selected first; on OK the chosen layer and true, the view's visible layers taken back from
// the layers' flags. Opened with Shift held it also shows who holds each layer's edit lock.
// Changes to groups and layers are made in the model at once (Cancel keeps them).
bool ChooseLayer(TMapView* view, TMap* map, TChooseLayerFlags flags, TMapLayer*& layer);
