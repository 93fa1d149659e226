#pragma once

#include "src/Map/Coords/MapCoords.h"

#include <QString>
#include <QtGlobal>

class TMapLayerGroup;
class TMapView;

// The exchange of map layers with drawing programs in the release 12 text form of the drawing
// exchange format: import into a new layer group, one layer per drawing layer, and export of a
// view's visible layers with a minimal header, a line-type table and a layer table.
//
// Numbers are written with "." whatever the user's decimal separator, and read with "." or ",".
// An import is all or nothing: a file that ends inside a group or a section (a truncated file)
// shows "File is corrupted or truncated! - Aborting import" with its line and leaves no layer of it.

// The interactive import: the file dialog "Import AutoCad DXF...", a new layer group named after the
// file with " (DXF)", the file read into it and the view zoomed to it. False when the file dialog
// was cancelled or the file could not be read whole.
bool MapImportDXFFile(TMapView* view);
// Reads the file into the group, adding the layers made to the view's visible layers; false (and
// the layers of this import freed) when the file is truncated. Cancelling the grid question frees
// them too and aborts silently.
bool DoDXFImport(TMapView* view, TMapLayerGroup* group, const QString& fileName);

// The interactive export: the export dialog (file mode, ".dxf"), the output coordinate system, the
// file, and the message "Exported <n> objects to <file>". True when a file was written.
bool MapExportDXFFile(TMapView* view);
// Writes the exportable objects of the view's shown layers (those not read yet read first), each
// converted from its map's own system and zone into the system given (a zoned grid in the zone given,
// else in the zone of the view's map when that is in the grid), to the file (replaced whole only once
// written); the number of entities written. A text's height is its height on the ground in the
// output's units (a size in points as the view shows it). With restrict only the objects inside the
// view's window (or touching it, with partial).
int DoDXFExport(TMapView* view, const QString& fileName, bool restrict, bool partial, TMapCoordSystem system, double zone = 0);

namespace MapDXF {
// The colour of a colour number (red in the low byte); numbers outside 0 to 11 give 192, 192, 192.
quint32 ColorOfNumber(int number);
// The colour number 0 to 12 nearest the colour (the smallest sum of the differences of red, green
// and blue; the lower number on a tie).
int NumberOfColor(quint32 color);
} // namespace MapDXF
