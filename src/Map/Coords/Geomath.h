#pragma once

// Two fixed datum shifts that work in place on a longitude, a latitude (decimal degrees) and a height
// (metres): AGD 84 to and from WGS 84 with seven parameters, NZGD 49 to and from WGS 84 with three.
// The AMG and New Zealand Map Grid projections of the map view and the georeferencing of background
// images use them; the converter (CoordConverter.h) has datum parameters of its own. Also the
// Australian Map Grid on the Australian National Spheroid (AmgLat) with its forced zone.

void agd84_wgs84(double& longitude, double& latitude, double& height);
void wgs84_agd84(double& longitude, double& latitude, double& height);
// True: AGD 84 to WGS 84; false: WGS 84 to AGD 84. (The reverse is the shift with every parameter
// negated, not its exact inverse.)
void wgs84agd84(double& longitude, double& latitude, double& height, bool toWGS84);
void nzgd49_wgs84(double& longitude, double& latitude, double& height);
void wgs84_nzgd49(double& longitude, double& latitude, double& height);
// False: NZGD 49 to WGS 84; true: WGS 84 to NZGD 49 (the opposite sense of wgs84agd84's flag).
void nzgd49wgs84(double& longitude, double& latitude, double& height, bool toNZGD49);

// Forces the AMG zone of AmgLat (0 releases it).
void SetZone(int zone);
// The zone of the last AmgLat conversion.
int GetZone();

// The AMG helper, by mode:
//   4: a, b, c are the WGS 84 longitude, latitude and height; they become the AMG easting, northing
//      and the AGD 84 height, in the forced zone or else the zone of the longitude.
//   5: a, b are an easting and northing; a becomes the upper bound and b the footpoint latitude
//      (radians) of the northing's meridian distance.
//   3: the search of mode 5, a and b left as the easting and northing less the false values.
// Other modes do nothing. The search brackets latitudes from 0 to -0.98 radian; a northing outside
// has no footpoint, and after 64 halvings the search is refused with ECoordsError.
void AmgLat(double& a, double& b, double& c, int unused1, int unused2, int mode);
