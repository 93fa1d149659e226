// Redfern's transverse Mercator formulae and the fixed datum shifts with the AMG helper, against the
// published values and the projection library on the same points.

#include "src/Map/Coords/Geomath.h"
#include "src/Map/Coords/MapCoords.h"
#include "src/Map/Coords/Redfern.h"
#include "tests/Map/Coords/ProjReference.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Redfern, GridOfTheLongitudeAndLatitude)
{
    struct Case {
        TCoordSet set;
        double lon, lat;
        double zone;     // expected
        double easting;  // expected, or -1 to leave unchecked
        double northing; // expected, or -1
    };
    const Case cases[] = {
        {csGRS80, 147, -35, 55, 500000, -1},  // on the central meridian
        {csGRS80, -180, -35, 1, -1, -1},
        {csGRS80, 180, -35, 61, -1, -1},       // not clamped
        {csWGS84, 147, 0, 55, 500000, 10000000}, // the origin of the zone's grid
        {csNZGD2000, 174.5, -41, 60, -1, -1},
    };
    for (const Case& c : cases) {
        SetCoordSet(c.set);
        double e = 0, n = 0, zone = 0;
        LongLatToGrid(c.lon, c.lat, e, n, zone);
        EXPECT_EQ(zone, c.zone) << c.lon;
        if (c.easting >= 0) {
            EXPECT_NEAR(e, c.easting, 1e-6) << c.lon;
        }
        if (c.northing >= 0) {
            EXPECT_NEAR(n, c.northing, 1e-6) << c.lon;
        }
    }
    // Zone 55 on GRS80, three degrees east of its meridian.
    SetCoordSet(csGRS80);
    double e = 0, n = 0;
    LongLatToGridEx(150, -35, 55, e, n);
    EXPECT_NEAR(e, 773798.096, 0.0005);
    EXPECT_NEAR(n, 6122843.308, 0.0005);
    double lon = 0, lat = 0;
    GridToLongLat(e, n, 55, lon, lat);
    EXPECT_LT(GroundMetres(150, -35, lon, lat), 0.001);
    // The origin of the grid reads back as the equator on the meridian.
    GridToLongLat(500000, 10000000, 55, lon, lat);
    EXPECT_NEAR(lon, 147, 1e-12);
    EXPECT_NEAR(lat, 0, 1e-12);
}

TEST(Redfern, AgreesWithTheReferenceAndComesBackWithinAMillimetre)
{
    struct Set {
        TCoordSet set;
        const char* ellipsoid;
    };
    for (const Set s : {Set{csGRS80, "GRS80"}, Set{csAGD84, "aust_SA"}, Set{csNZGD49, "intl"}, Set{csWGS84, "WGS84"}}) {
        SetCoordSet(s.set);
        const TProjReference tmerc(TransverseMercator(147, s.ellipsoid));
        for (double lat = 0; lat >= -60; lat -= 5)
            for (double lon = 144.0; lon <= 150.0; lon += 0.75) {
                double e = 0, n = 0, zone = 0, re = 0, rn = 0;
                LongLatToGridEx(lon, lat, 55, e, n);
                tmerc.Forward(lon, lat, re, rn);
                EXPECT_NEAR(e, re, 0.001) << s.ellipsoid << " " << lon << ", " << lat;
                EXPECT_NEAR(n, rn, 0.001) << s.ellipsoid << " " << lon << ", " << lat;
                double lon2 = 0, lat2 = 0;
                LongLatToGrid(lon, lat, e, n, zone);
                GridToLongLat(e, n, zone, lon2, lat2);
                EXPECT_LT(GroundMetres(lon, lat, lon2, lat2), 0.001) << s.ellipsoid << " " << lon << ", " << lat;
            }
    }
}

TEST(Redfern, SelectionsAndRefusals)
{
    SetCoordSet(csGRS80);
    double e = 5, n = 6;
    LongLatToGridEx(147, 400, 55, e, n);
    EXPECT_EQ(e, 0);
    EXPECT_EQ(n, 0);
    double zone = 9;
    LongLatToGrid(-361, -35, e, n, zone);
    EXPECT_EQ(zone, 0);

    SetCoordSet(csNone);
    EXPECT_EQ(CurrentCoordSet(), csNone);
    try {
        LongLatToGridEx(147, -35, 55, e, n);
        ADD_FAILURE() << "converted without an ellipsoid";
    } catch (const EGeoMathErr& x) {
        EXPECT_EQ(x.Message(), QStringLiteral("CoordSet not defined!"));
    }
    EXPECT_THROW(GridToLongLat(500000, 6000000, 55, e, n), EGeoMathErr);
    try {
        SetCoordSet(TCoordSet(42));
        ADD_FAILURE() << "an unknown set was selected";
    } catch (const EGeoMathErr& x) {
        EXPECT_EQ(x.Message(), QStringLiteral("Unsupported CoordSet"));
    }
    EXPECT_EQ(CurrentCoordSet(), csNone);

    // The coordinate systems choose their sets; grids are refused.
    struct Choice {
        TMapCoordSystem system;
        TCoordSet set;
        const char* ellipsoid;
    };
    for (const Choice c : {Choice{mcNZGD2000, csNZGD2000, "GRS80"}, Choice{mcAGD66, csAGD84, "ANS"},
                           Choice{mcAGD84, csAGD84, "ANS"}, Choice{mcNZGD49, csNZGD49, "NZGD"},
                           Choice{mcWGS84, csWGS84, "WGS84"}, Choice{mcGDA94, csGDA94, "GRS80"}}) {
        SetCoordSystem(c.system);
        EXPECT_EQ(CurrentCoordSet(), c.set) << int(c.system);
        EXPECT_EQ(CoordSetEllipsoidName(), QString::fromLatin1(c.ellipsoid)) << int(c.system);
    }
    try {
        SetCoordSystem(mcMGA94);
        ADD_FAILURE() << "a grid chose an ellipsoid";
    } catch (const ECoordsError& x) {
        EXPECT_EQ(x.Message(), QStringLiteral("SetCoordSystem: MGA94 is not ellipsoid"));
    }
    SetCoordSystem(mcNone);
    EXPECT_EQ(CurrentCoordSet(), csNone);
}

TEST(Geomath, FixedShiftsAgainstTheReference)
{
    // AGD 84 at 147, -35 moves some 114 m east and 170 m north to WGS 84; the way back (every
    // parameter negated) returns within a millimetre.
    double lon = 147, lat = -35, h = 0;
    agd84_wgs84(lon, lat, h);
    const double east = (lon - 147) * 111320.0 * std::cos(35 * M_PI / 180);
    const double north = (lat + 35) * 111320.0;
    EXPECT_NEAR(east, 114, 3);
    EXPECT_NEAR(north, 170, 3);
    const TProjReference reference(HelmertShift(6378160, 298.25, 6378137, 298.257223563, -116.00, -50.47, 141.69,
                                                -0.23, -0.39, -0.344, 0.0983));
    double rlon = 0, rlat = 0;
    reference.Forward(147, -35, rlon, rlat);
    EXPECT_LT(GroundMetres(rlon, rlat, lon, lat), 0.001);
    wgs84_agd84(lon, lat, h);
    EXPECT_LT(GroundMetres(147, -35, lon, lat), 0.001);
    EXPECT_NEAR(h, 0, 0.001);

    // The flag of the combined routine: true is AGD 84 to WGS 84.
    double l2 = 147, p2 = -35, h2 = 0;
    wgs84agd84(l2, p2, h2, true);
    EXPECT_LT(GroundMetres(rlon, rlat, l2, p2), 0.001);
    wgs84agd84(l2, p2, h2, false);
    EXPECT_LT(GroundMetres(147, -35, l2, p2), 0.001);

    // NZGD 49 at 174, -41: about 192 m north and 14 m east, 49 m up.
    double nlon = 174, nlat = -41, nh = 0;
    nzgd49_wgs84(nlon, nlat, nh);
    EXPECT_NEAR((nlat + 41) * 111320.0, 192, 3);
    EXPECT_NEAR((nlon - 174) * 111320.0 * std::cos(41 * M_PI / 180), 14, 3);
    EXPECT_NEAR(nh, 49, 2);
    const TProjReference nz(HelmertShift(6378388, 297, 6378137, 298.257223563, 54.4, -20.1, 183.1, 0, 0, 0, 0));
    double nzlon = 0, nzlat = 0, nzh = 0;
    nz.Forward(174, -41, nzlon, nzlat, 0, &nzh);
    EXPECT_LT(GroundMetres(nzlon, nzlat, nlon, nlat), 0.001);
    EXPECT_NEAR(nzh, nh, 0.001);
    // The NZGD 49 flag runs the other way: true is WGS 84 to NZGD 49.
    nzgd49wgs84(nlon, nlat, nh, true);
    EXPECT_LT(GroundMetres(174, -41, nlon, nlat), 0.001);
    double wlon = nzlon, wlat = nzlat, wh = nzh;
    wgs84_nzgd49(wlon, wlat, wh);
    EXPECT_LT(GroundMetres(174, -41, wlon, wlat), 0.001);
}

TEST(Geomath, AustralianMapGridHelper)
{
    SetZone(0);
    // On the equator at 147 (after the shift to AGD 84) the point lies in zone 55 near its meridian.
    double a = 147, b = 0, c = 0;
    AmgLat(a, b, c, 0, 0, 4);
    EXPECT_EQ(GetZone(), 55);
    EXPECT_NEAR(a, 500000, 200);
    EXPECT_NEAR(b, 10000000, 200);
    // A point inland matches the AMG of the shifted point by the reference's transverse Mercator.
    double lon = 146.5, lat = -35.25, h = 0;
    double ea = lon, nb = lat, hc = h;
    AmgLat(ea, nb, hc, 0, 0, 4);
    wgs84_agd84(lon, lat, h);
    const TProjReference amg(TransverseMercator(147, "aust_SA"));
    double re = 0, rn = 0;
    amg.Forward(lon, lat, re, rn);
    EXPECT_NEAR(ea, re, 0.01);
    EXPECT_NEAR(nb, rn, 0.01);
    EXPECT_NEAR(hc, h, 1e-9) << "the height is the AGD 84 height";

    // A forced zone holds for every point until released.
    SetZone(54);
    double fa = 147, fb = -35, fc = 0;
    AmgLat(fa, fb, fc, 0, 0, 4);
    EXPECT_EQ(GetZone(), 54);
    EXPECT_GT(fa, 750000);
    SetZone(0);

    // The footpoint of a northing: b becomes the latitude (radians) whose meridian distance is the
    // northing's. Near the central meridian that is the latitude of the point itself.
    double me = 147, mn = -35, mh = 0;
    AmgLat(me, mn, mh, 0, 0, 4);
    double alon = 147, alat = -35, ah = 0;
    wgs84_agd84(alon, alat, ah);
    double fe = me, fn = mn, unused = 0;
    AmgLat(fe, fn, unused, 0, 0, 5);
    EXPECT_NEAR(fn, alat * M_PI / 180, 1e-9);
    EXPECT_GE(fe, fn) << "the upper bound lies above the footpoint";
    // Mode 3 runs the same search and leaves the easting and northing less the false values.
    double ge = 600000, gn = 6100000;
    AmgLat(ge, gn, unused, 0, 0, 3);
    EXPECT_EQ(ge, 100000);
    EXPECT_EQ(gn, -3900000);

    // North of the equator the search has no answer: it is refused after its halvings, the
    // arguments as they were.
    double ne = 500000, nn = 10500000;
    try {
        AmgLat(ne, nn, unused, 0, 0, 5);
        ADD_FAILURE() << "a northern footpoint was found";
    } catch (const ECoordsError& x) {
        EXPECT_TRUE(x.Message().contains(QStringLiteral("footpoint"))) << x.Message().toStdString();
    }
    EXPECT_EQ(ne, 500000);
    EXPECT_EQ(nn, 10500000);
    double xe = 1, xn = 2, xc = 3;
    AmgLat(xe, xn, xc, 0, 0, 7); // other modes do nothing
    EXPECT_EQ(xe, 1);
    EXPECT_EQ(xn, 2);
}
