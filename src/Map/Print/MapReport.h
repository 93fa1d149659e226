#pragma once

#include "src/Map/View/MapView.h"

#include <vector>

// The report mode of a view: the host names map objects (polygons, circles and rectangles) to
// highlight, each with its own style; the view shows their layers with only the reported objects
// visible, draws them (also from layers that keep their history) and zooms to them. Leaving report
// mode shows every object of those layers again.

// Ends any report, then reports the entries' objects in order; with zoomToObjects the window
// becomes their bounds widened by 10 %. Report mode is on afterwards.
void ReportOnObjectIDs(TMapView& view, const std::vector<TMapReportObject>& entries, bool zoomToObjects);
// Nothing when unchanged; turning off shows every object of the listed and reported layers again.
void SetReporting(TMapView& view, bool on);
// The index of the entry for the same map object, else a copy appended and its index.
int AddReportObject(TMapView& view, const TMapReportObject& entry);
// The entries replaced by copies (nullptr: only cleared).
void SetReportObjects(TMapView& view, const std::vector<TMapReportObject>* entries);
// The entries go; the layers shown for the report stay listed but hidden.
void ClearReportObjects(TMapView& view);
// True when there was an entry for the object (all of them go).
bool RemoveReportObject(TMapView& view, const TMapObject* object);
int ReportMapObjectIndexOf(const TMapView& view, const TMapObject* object);
// The entry of a reported polygon, circle or rectangle; nullptr outside report mode.
const TMapReportObject* GetReportedObject(const TMapView& view, const TMapObject* object);
const std::vector<TMapReportObject>& ReportObjects(const TMapView& view);
const std::vector<TMapLayer*>& ReportLayers(const TMapView& view);
// The view's report state dropped as the view goes (its layers shown again where still listed).
void EndReporting(TMapView& view);
