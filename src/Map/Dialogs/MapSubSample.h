#pragma once

class TMapView;

// "Sub Sample": keeps a percentage (50 to 100) of the points of the view's active object (a polygon
// or a line) or, without one, of the point objects of the active layer. Every Apply thins again and
// tells how many points went; the dialog stays open until Close. Without an active layer, or with
// one that cannot be edited, it refuses. Answers false, as it has no OK.
bool ShowSubSampleDlg(TMapView* view);
