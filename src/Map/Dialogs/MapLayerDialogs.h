#pragma once

#include "src/Map/Model/MapStore.h"

#include <QString>

// The small dialogs of the layer manager: a new layer, a new name, moving or merging a layer onto
// another, and the view widths between which a layer is drawn.

// A new layer of the map in the group chosen (the given one first; a new group when a new name is
// typed); true when one was made.
bool CreateNewLayerDialog(TMap* map, TMapLayerGroup* group, TMapLayer*& layer);
// A new name; true on OK (never an empty one).
bool ShowRenameDlg(QString& name);
// Moving the dragged layer above the target (choice 0) or merging it into the target (1); -1 and
// false when cancelled.
bool ShowLayerMoveDlg(TMapLayer* dragged, TMapLayer* target, int& choice);
// The layer's view-size limits (and those of its group's layers when asked).
void ShowMapLayerViewRestrict(TMapLayer* layer);
