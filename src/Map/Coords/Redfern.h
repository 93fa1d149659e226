#pragma once

#include "src/Platform/Rtl/Exceptions.h"

#include <QString>

// Longitude and latitude to easting and northing and back on 6-degree transverse Mercator zones, by
// Redfern's formulae, on the ellipsoid of the coordinate set selected beforehand (one selection for
// the whole library: select, then convert, on one thread). The central meridian of zone z is
// 6z - 183 degrees; eastings carry 500,000 m and northings 10,000,000 m, the central scale is 0.9996.

enum TCoordSet { csNone, csWGS84, csGDA94, csAGD84, csNZGD2000, csNZGD49, csGRS80 };

TAV_DECLARE_EXCEPTION(EGeoMathErr, Exception)

extern double Zone1Longitude;   // -177: central meridian of zone 1
extern int ZoneWidth;           // 6 degrees
extern double ZoneZeroWestEdge; // -186: west edge of the zone numbered 0
extern double ZoneZeroCentre;   // -183: central meridian of the zone numbered 0

// Selects the ellipsoid; csNone leaves none selected; any other value raises "Unsupported CoordSet".
void SetCoordSet(TCoordSet set);
// The selection: the set (csNone when none is defined), its datum and ellipsoid names.
TCoordSet CurrentCoordSet();
QString CoordSetDatumName();
QString CoordSetEllipsoidName();

// In the zone of the longitude (the whole part of (longitude + 186) / 6, not clamped: 180 is zone
// 61), returned. A longitude or latitude outside -360 to 360 gives zeros; no selection raises
// "CoordSet not defined!".
void LongLatToGrid(double longitude, double latitude, double& easting, double& northing, double& zone);
// In the given zone.
void LongLatToGridEx(double longitude, double latitude, double zone, double& easting, double& northing);
void GridToLongLat(double easting, double northing, double zone, double& longitude, double& latitude);
