#pragma once

#include <QString>
#include <QtGlobal>

class TMap;
class TMapLayer;
class TMapView;

// The import of the graphic objects of an interchange file of a desktop mapping program (".MIF"):
// regions, polylines, lines, points, rectangles, ellipses and texts with their pen, brush and font
// clauses. The attribute file beside it and the header's column and coordinate clauses are not
// read: the coordinates tell their system (longitudes below 180, grid eastings above 150000).
// The file is read as it stands, whatever its line ends.

// The file dialog "Import MapInfo...", a new layer of the group "MapInfo" named after the file (a
// second import of the same name gets " (2)"), the file read into it and the view zoomed to it.
// False when the dialog was cancelled. A file that cannot be read leaves no layer of it.
bool ImportMapInfoFile(TMapView* view);
// Reads the file's objects into the layer, converted into the map's coordinate system. Without a map
// it does nothing. A file without its "Data" line raises "No data found in file".
void DoMapInfoImport(TMap* map, TMapLayer* layer, const QString& fileName);

namespace MapMIF {
// The library's colour (red in the low byte) of a colour number of the file (red in the high byte).
quint32 ColorOfNumber(quint32 number);
} // namespace MapMIF
