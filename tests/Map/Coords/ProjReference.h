#pragma once

#include <QString>

#include <geodesic.h>
#include <proj.h>

#include <cmath>
#include <stdexcept>

// The projection library as the tests' reference: a transformation from a definition, taking and
// giving degrees where the definition converts them itself.
class TProjReference {
public:
    explicit TProjReference(const QString& definition)
    {
        FContext = proj_context_create();
        FProjection = proj_create(FContext, definition.toUtf8().constData());
        if (!FProjection)
            throw std::runtime_error("the reference definition is refused: " + definition.toStdString());
    }
    ~TProjReference()
    {
        proj_destroy(FProjection);
        proj_context_destroy(FContext);
    }
    TProjReference(const TProjReference&) = delete;
    TProjReference& operator=(const TProjReference&) = delete;

    void Forward(double x, double y, double& x2, double& y2, double z = 0, double* z2 = nullptr) const
    {
        Trans(PJ_FWD, x, y, z, x2, y2, z2);
    }
    void Inverse(double x, double y, double& x2, double& y2) const { Trans(PJ_INV, x, y, 0, x2, y2, nullptr); }

private:
    void Trans(PJ_DIRECTION direction, double x, double y, double z, double& x2, double& y2, double* z2) const
    {
        const PJ_COORD c = proj_trans(FProjection, direction, proj_coord(x, y, z, 0));
        x2 = c.xyz.x;
        y2 = c.xyz.y;
        if (z2)
            *z2 = c.xyz.z;
    }
    PJ_CONTEXT* FContext = nullptr;
    PJ* FProjection = nullptr;
};

// Longitude and latitude in degrees to a UTM zone of the southern hemisphere on an ellipsoid.
inline QString UtmSouth(int zone, const char* ellipsoid)
{
    return QStringLiteral("+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad +step +proj=utm +zone=%1 "
                          "+south +ellps=%2")
        .arg(zone)
        .arg(QLatin1String(ellipsoid));
}

// A transverse Mercator zone with the grids' constants, central meridian in degrees.
inline QString TransverseMercator(double centralMeridian, const char* ellipsoid)
{
    return QStringLiteral("+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad +step +proj=tmerc +lon_0=%1 "
                          "+k=0.9996 +x_0=500000 +y_0=10000000 +ellps=%2")
        .arg(centralMeridian)
        .arg(QLatin1String(ellipsoid));
}

// A seven-parameter shift between two ellipsoids (a and 1/f), degrees in and out, the rotations in
// arc-seconds in the coordinate-frame convention, the scale in parts per million.
inline QString HelmertShift(double a1, double rf1, double a2, double rf2, double dx, double dy, double dz, double rx,
                            double ry, double rz, double ppm)
{
    return QStringLiteral("+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad +step +proj=cart +a=%1 +rf=%2 "
                          "+step +proj=helmert +x=%5 +y=%6 +z=%7 +rx=%8 +ry=%9 +rz=%10 +s=%11 "
                          "+convention=coordinate_frame +step +inv +proj=cart +a=%3 +rf=%4 "
                          "+step +proj=unitconvert +xy_in=rad +xy_out=deg")
        .arg(a1, 0, 'g', 17)
        .arg(rf1, 0, 'g', 17)
        .arg(a2, 0, 'g', 17)
        .arg(rf2, 0, 'g', 17)
        .arg(dx, 0, 'g', 17)
        .arg(dy, 0, 'g', 17)
        .arg(dz, 0, 'g', 17)
        .arg(rx, 0, 'g', 17)
        .arg(ry, 0, 'g', 17)
        .arg(rz, 0, 'g', 17)
        .arg(ppm, 0, 'g', 17);
}

// The geodesic distance on GRS80 by the library's own (Karney's) solution.
inline double ReferenceGeodesic(double lon1, double lat1, double lon2, double lat2)
{
    geod_geodesic g;
    geod_init(&g, 6378137.0, 1 / 298.257222101);
    double s12 = 0;
    geod_inverse(&g, lat1, lon1, lat2, lon2, &s12, nullptr, nullptr);
    return s12;
}

// Metres on the ground between two nearby geographic points.
inline double GroundMetres(double lon1, double lat1, double lon2, double lat2)
{
    const double north = (lat2 - lat1) * 111320.0;
    const double east = (lon2 - lon1) * 111320.0 * std::cos(lat1 * M_PI / 180);
    return std::hypot(north, east);
}

// Degrees from degrees, minutes and seconds, the sign that of the degrees.
inline double Dms(double d, double m, double s)
{
    const double v = std::fabs(d) + m / 60 + s / 3600;
    return d < 0 ? -v : v;
}
