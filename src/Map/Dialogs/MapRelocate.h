#pragma once

class TMapView;

// Moving and turning every object inside the view's active rectangle: live, and undone by Cancel.
// True when closed with OK.
bool ShowMapRelocateDlg(TMapView* view);
// The question whether to move the map data to the WGS84-based grid; true for "Relocate... ".
bool ShowMapMoveLayersDlg();
