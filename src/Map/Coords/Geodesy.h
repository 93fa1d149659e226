#pragma once

// The steps between geodetic and geocentric coordinates that every datum shift of the library
// takes: angles in radians, heights and coordinates in metres, on the ellipsoid of semi-major axis a,
// semi-minor axis b and squared eccentricity e2.

struct TGeocentric {
    double X = 0;
    double Y = 0;
    double Z = 0;
};

TGeocentric GeodeticToGeocentric(double lambda, double phi, double h, double a, double e2);
// Bowring's iteration, until the latitude changes by at most 1e-8 radian; previous is the latitude
// the first change is measured from (NaN: the first estimate less 2e-8, so that one round always
// runs). The longitude lies in -pi to pi.
void GeocentricToGeodetic(const TGeocentric& g, double a, double b, double e2, double previous, double& lambda,
                          double& phi, double& h);
