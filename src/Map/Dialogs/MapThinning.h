#pragma once

#include <vector>

class TMapView;
class TMapObject;

// Removing excess points from lines and polygons: a point goes where the outline's direction changes
// by less than a tolerance (degrees) at it. The dialog works on copies and shows them until Apply or OK.

struct TThinPoint {
    double X = 0, Y = 0, Z = 0;
};

// A line keeps its first and last points.
void RemoveForLine(std::vector<TThinPoint>& points, double tolerance);
// A ring: the first point is tested against the last; the last point itself is never removed.
void RemoveForPoly(std::vector<TThinPoint>& points, double tolerance);
// The lines of more than 2 and polygons of more than 3 points lying entirely in the view's window,
// on its default map's shown layers.
std::vector<TMapObject*> FetchObjectsFromView(TMapView* view);
bool ScanViewForValidObjects(TMapView* view);
// The dialog on the view's active object, else on every such object of the view; refusals are
// messages. Always true.
bool ShowMapRemoveExcessDlg(TMapView* view);
