#pragma once

#include "src/Map/View/MapView.h"

#include <optional>

// The small dialogs through which a host and the view pick a map, name a map, open, name and delete
// saved views, set the view's display options and choose one of several loaded maps. Each takes the
// map manager whose database it lists (the library's by default).

// The map to open: from the map database, or with legacy from the back-up folders of the old
// program (under the folder configured as "MA_LegacyFolder"); none when cancelled or when there is
// none ("No maps have been defined.").
std::optional<TMapFileInfo> MapOpenDialog(bool legacy, TMapManager* manager = nullptr);
// The folders of old back-up files: one entry per folder whose "<folder>.001" starts with a
// "back up file" line, its second line the description.
std::vector<TMapFileInfo> LegacyMapList(const QString& root);
// A name to save the map under; an existing map's name asks before overwriting. True on OK.
bool MapSaveAsDialog(QString& name, TMapManager* manager = nullptr);
// A saved view of the type to open (views may be deleted here); true with its ID when one was chosen.
bool MapViewOpenDlg(int& viewID, TMapViewType type, TMapManager* manager = nullptr);
// A name to save a view under: existingID is the view of that name to replace, -1 for a new name.
bool MapViewSaveAsDlg(QString& name, int& existingID, TMapViewType type, TMapManager* manager = nullptr);
// The view's grid, snapping, background and drawing options and the default region; true on OK.
bool ShowMapViewOptionsDlg(TMapView* view);
// One of the manager's loaded maps; nullptr on Cancel or without a manager.
TMap* ShowMapPickDialog(TMapManager* manager = nullptr);
// One of several overlapping objects ("Choose Object"): nullptr on Cancel, and at once for none.
TMapObject* UserPickObject(const std::vector<TMapObject*>& objects);
