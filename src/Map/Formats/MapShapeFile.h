#pragma once

#include "src/Map/Coords/MapCoords.h"

#include <QString>
#include <functional>
#include <vector>

class TMapView;
class TMapLayer;
class TMapObject;

// Shapefiles (.shp main file, .shx index, .dbf attribute table): import of each shape record as map
// objects of a layer, with the table's text columns as labels; export of the visible layers of a view,
// one file set per layer and object type (points, lines, polygons, labels) with a two-column table
// (LABEL, CALC_AREA) and a project file "TAVExport.AXL" describing the export for a map server.

enum TMapSHPDataMode { deOpen, deWrite, deRead, deClose };
// Lets a host keep the attribute table itself: on import deRead per object made (its Tag the record
// number); on export deOpen, deWrite per object, deClose. Setting ignore drops the object.
using TMapSHPDataEvent = std::function<void(TMapSHPDataMode mode, TMapObject* object, bool& ignore)>;

// One text column of an imported table: its first byte in a record (the deletion flag is byte 0),
// its width, and whether it becomes labels.
struct TShapeLabelInfo {
    QString Name;
    int Offset = 0;
    int Length = 0;
    bool Selected = false;
};

// The interactive import: files picked, each into a new layer of the group "ESRI"; a file refused
// leaves no layer, and the closing message counts the files taken when not all were.
bool MapImportShapeFile(TMapView* view);
// One file into the layer (the view, when given, shows the label layers). The file set is read and
// checked whole first: a main file or index that does not fit shows "This doesn't appear to be a
// valid .SHP file" with the file, the record and what is wrong; a table whose records are not one
// for each shape, a .prj that names no system the points convert from, and a point that has no place
// in the map (MapImportPlace.h) are refused the same way, and nothing is added: false. The points
// are in the system the .prj names; without one they are longitude and latitude (WGS 84) unless one
// lies outside them, when the user names the grid (the map's own zone proposed; cancelling adds
// nothing, false). A polygon whose edges cross is kept and told of.
bool MapImportShapeFile(TMapView* view, TMapLayer* layer, const QString& fileName, const TMapSHPDataEvent& event = {});
bool MapImportShapeFile(TMapView* view, TMapLayer* layer, TMapLayer* unused, const QString& fileName,
                        const TMapSHPDataEvent& event = {});
bool MapImportShapeFile(TMapLayer* layer, const QString& fileName, const TMapSHPDataEvent& event = {});

// The interactive export: the folder and the view restriction from the export dialog, the output
// system from the system selector.
bool MapExportShapeFile(TMapView* view);
// The export after the dialogs; the number of objects written.
int MapExportShapeFiles(TMapView* view, const QString& folder, bool restrictToView, bool includePartial, TMapCoordSystem output);
// The polygons of the layer at least partly in the view's window, to folder/vrt_<layer>.shp in WGS 84.
bool MapExportShapeFileForVRT(TMapView* view, TMapLayer* layer, const QString& folder);
// The polygons of the layer to the file (extension .shp) in WGS 84; the table is left to the event.
bool MapExportShapeFile(const QString& fileName, TMapLayer* layer, const TMapSHPDataEvent& event);

// The label column dialog: a click on a row selects or clears the column; true on OK.
bool ShowMapFileShapeFieldSelector(const QString& dbfName, std::vector<TShapeLabelInfo>& fields);
