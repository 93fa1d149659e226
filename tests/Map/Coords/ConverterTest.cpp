// The coordinate converter against the published grid coordinates and against the projection
// library's own transverse Mercator, UTM and Helmert code on the same points.

#include "src/Map/Coords/CoordConverter.h"
#include "src/Map/Coords/MapCoords.h"
#include "tests/Map/Coords/ProjReference.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

#include <cmath>

TEST(CoordConverter, ZoneAndResultComeFromTheLongitude)
{
    struct Case {
        TMapCoordSystem to;
        double lon, lat;
        double zone;
        bool result;
    };
    const Case cases[] = {
        {mcMGA94, 147.0, -35, 55, true},   // the zone of 144 to 150
        {mcMGA94, 180.0, -17, 60, true},   // the date line stays in the last zone
        {mcMGA94, 180.5, -17, 60, true},
        {mcMGA94, -180.5, -17, 1, false},  // west of the first zone
        {mcAMG84, 100.0, -20, 48, false},  // west of the AMG zones
        {mcAMG84, 170.0, -40, 58, true},   // east of them
        {mcUTM, 147.0, -35, 55, true},
        {mcNZTM, 150.0, -41, 1, true},     // one zone, whatever the longitude
        {mcNZTM, -170.0, -41, 1, true},
    };
    for (const Case& c : cases) {
        double x = -1, y = -1, zone = -1;
        const bool ok = TranslateCoords(mcWGS84, c.lon, c.lat, 0, c.to, x, y, zone);
        EXPECT_EQ(ok, c.result) << CoordSystemAsText(c.to).toStdString() << " at " << c.lon;
        EXPECT_EQ(zone, c.zone) << CoordSystemAsText(c.to).toStdString() << " at " << c.lon;
    }
    // On the central meridian of zone 55 the easting is the false easting, and UTM gives the MGA grid.
    double mx = 0, my = 0, mz = 0, ux = 0, uy = 0, uz = 0;
    TranslateCoords(mcWGS84, 147.0, -35, 0, mcMGA94, mx, my, mz);
    TranslateCoords(mcWGS84, 147.0, -35, 0, mcUTM, ux, uy, uz);
    EXPECT_NEAR(mx, 500000, 1e-6);
    // GRS80 and WGS 84 differ in the flattening alone: a tenth of a millimetre here.
    EXPECT_NEAR(mx, ux, 0.001);
    EXPECT_NEAR(my, uy, 0.001);
    EXPECT_EQ(mz, uz);
}

TEST(CoordConverter, MgaMatchesThePublishedStationsAndTheReference)
{
    struct Station {
        const char* name;
        double lat, lon;
        double zone, easting, northing;
    };
    const Station stations[] = {
        {"Flinders Peak", Dms(-37, 57, 3.7203), Dms(144, 25, 29.5244), 55, 273741.297, 5796489.777},
        {"Buninyong", Dms(-37, 39, 10.1561), Dms(143, 55, 35.3839), 54, 758173.797, 5828674.340},
    };
    for (const Station& s : stations) {
        SCOPED_TRACE(s.name);
        double e = 0, n = 0, zone = 0;
        ConvertCoords(mcGDA94, s.lon, s.lat, 0, mcMGA94, e, n, zone);
        EXPECT_EQ(zone, s.zone);
        EXPECT_NEAR(e, s.easting, 0.001);
        EXPECT_NEAR(n, s.northing, 0.001);
        const TProjReference utm(UtmSouth(int(s.zone), "GRS80"));
        double re = 0, rn = 0;
        utm.Forward(s.lon, s.lat, re, rn);
        EXPECT_NEAR(e, re, 0.001);
        EXPECT_NEAR(n, rn, 0.001);
        // And back to the station.
        double lon = 0, lat = 0, unchanged = 77;
        ConvertCoords(mcMGA94, e, n, zone, mcGDA94, lon, lat, unchanged);
        EXPECT_LT(GroundMetres(s.lon, s.lat, lon, lat), 0.001);
        EXPECT_EQ(unchanged, 77) << "a geographic destination keeps the caller's zone";
    }
}

TEST(CoordConverter, TransverseMercatorAgreesWithTheReferenceAcrossAZone)
{
    // Points across zone 55 from the equator to 45 degrees south, on the three ellipsoids of the
    // grids (GDA 94, AGD 84 and WGS 84 coordinates are not shifted between their own grid and datum).
    struct Grid {
        TMapCoordSystem geo, grid;
        const char* ellipsoid;
    };
    const Grid grids[] = {{mcGDA94, mcMGA94, "GRS80"}, {mcAGD84, mcAMG84, "aust_SA"}, {mcWGS84, mcUTM, "WGS84"}};
    for (const Grid& g : grids) {
        const TProjReference tmerc(TransverseMercator(147, g.ellipsoid));
        for (double lat = -0.5; lat >= -45; lat -= 4.5)
            for (double lon = 144.01; lon < 150; lon += 0.7) {
                double e = 0, n = 0, zone = 0, re = 0, rn = 0;
                ConvertCoords(g.geo, lon, lat, 0, g.grid, e, n, zone);
                tmerc.Forward(lon, lat, re, rn);
                ASSERT_EQ(zone, 55);
                EXPECT_NEAR(e, re, 0.001) << g.ellipsoid << " " << lon << ", " << lat;
                EXPECT_NEAR(n, rn, 0.001) << g.ellipsoid << " " << lon << ", " << lat;
            }
    }
}

TEST(CoordConverter, NewZealandMapGridOfTheProjectionLibrary)
{
    const double lat = -34.444066, lon = 172.739194;
    double e = 0, n = 0, zone = 0;
    ASSERT_TRUE(TranslateCoords(mcNZGD49, lon, lat, 0, mcNZMG, e, n, zone));
    EXPECT_NEAR(e, 2487100.638, 0.05);
    EXPECT_NEAR(n, 6751049.719, 0.05);
    EXPECT_EQ(zone, 1);
    double lon2 = 0, lat2 = 0;
    ASSERT_TRUE(TranslateCoords(mcNZMG, e, n, 1, mcNZGD49, lon2, lat2));
    EXPECT_LT(GroundMetres(lon, lat, lon2, lat2), 0.01);

    // A point the library cannot project is a failure, and the outputs keep their values.
    double x = 11, y = 22, z = 33;
    EXPECT_FALSE(TranslateCoords(mcNZGD49, 173, 95, 0, mcNZMG, x, y, z));
    EXPECT_EQ(x, 11);
    EXPECT_EQ(y, 22);
    EXPECT_EQ(z, 33);
    ConvertCoords(mcNZGD49, 173, 95, 0, mcNZMG, x, y, z); // not reported by the conversion entry either
    EXPECT_EQ(x, 11);

    try {
        TGridNZMG refused(mcNZMG, QStringLiteral("+proj=nosuchgrid +ellps=intl"));
        ADD_FAILURE() << "a refused definition made a grid";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unable to initialise NZMG."));
    }
}

TEST(CoordConverter, DatumShiftsMatchTheSevenAndThreeParameterReference)
{
    // AGD 84 with its seven parameters (coordinate-frame rotations, the row's -117.736), AGD 66 and
    // NZGD 49 with three, each to WGS 84.
    struct Shift {
        TMapCoordSystem from;
        double a, rf;
        double dx, dy, dz, rx, ry, rz, ppm;
        double lon, lat;
    };
    const Shift shifts[] = {
        {mcAGD84, 6378160, 298.25, -117.736, -51.51, 139.061, -0.292, -0.443, -0.277, -0.191, 147.0, -35.0},
        {mcAGD84, 6378160, 298.25, -117.736, -51.51, 139.061, -0.292, -0.443, -0.277, -0.191, 116.0, -31.9},
        {mcAGD66, 6378160, 298.25, -133, -48, 148, 0, 0, 0, 0, 150.5, -24.0},
        {mcNZGD49, 6378388, 297, 54.4, -20.1, 183.1, 0, 0, 0, 0, 174.0, -41.0},
    };
    for (const Shift& s : shifts) {
        SCOPED_TRACE(CoordSystemAsText(s.from).toStdString());
        const TProjReference helmert(
            HelmertShift(s.a, s.rf, 6378137, 298.257223563, s.dx, s.dy, s.dz, s.rx, s.ry, s.rz, s.ppm));
        double rlon = 0, rlat = 0, lon = 0, lat = 0;
        helmert.Forward(s.lon, s.lat, rlon, rlat);
        ASSERT_TRUE(TranslateCoords(s.from, s.lon, s.lat, 0, mcWGS84, lon, lat));
        EXPECT_GT(GroundMetres(s.lon, s.lat, lon, lat), 100) << "the datums lie some 100 to 200 m apart";
        EXPECT_LT(GroundMetres(rlon, rlat, lon, lat), 0.001);
        // Back from WGS 84, within a centimetre: every shift starts from height 0 (the height of the
        // way out is dropped), and the way back applies the same scale rather than its inverse.
        double blon = 0, blat = 0;
        ASSERT_TRUE(TranslateCoords(mcWGS84, lon, lat, 0, s.from, blon, blat));
        EXPECT_LT(GroundMetres(s.lon, s.lat, blon, blat), 0.01);
    }
    // AGD 66 to AGD 84 goes through WGS 84: three parameters out, seven back.
    double lon84 = 0, lat84 = 0, wlon = 0, wlat = 0, rlon = 0, rlat = 0;
    ASSERT_TRUE(TranslateCoords(mcAGD66, 150.5, -24, 0, mcAGD84, lon84, lat84));
    TranslateCoords(mcAGD66, 150.5, -24, 0, mcWGS84, wlon, wlat);
    const TProjReference agd84(
        HelmertShift(6378160, 298.25, 6378137, 298.257223563, -117.736, -51.51, 139.061, -0.292, -0.443, -0.277, -0.191));
    agd84.Inverse(wlon, wlat, rlon, rlat);
    EXPECT_LT(GroundMetres(rlon, rlat, lon84, lat84), 0.01);
    EXPECT_GT(GroundMetres(150.5, -24, lon84, lat84), 1) << "AGD 66 and AGD 84 differ";
}

TEST(CoordConverter, DatumsTakenAsWgs84AreNotShifted)
{
    struct Case {
        TMapCoordSystem from, to;
    };
    for (const Case c : {Case{mcGDA94, mcNZGD2000}, Case{mcWGS84, mcGDA94}, Case{mcNZGD2000, mcWGS84}}) {
        double x = 0, y = 0;
        ASSERT_TRUE(TranslateCoords(c.from, 147.123456789, -35.987654321, 0, c.to, x, y));
        EXPECT_EQ(x, 147.123456789);
        EXPECT_EQ(y, -35.987654321);
    }
    // Between the grids of datums taken as WGS 84 nothing is shifted: MGA to UTM keeps the grid
    // (within the tenth of a millimetre between their ellipsoids).
    double e = 0, n = 0, zone = 0;
    ASSERT_TRUE(TranslateCoords(mcMGA94, 273741.297, 5796489.777, 55, mcUTM, e, n, zone));
    EXPECT_NEAR(e, 273741.297, 0.001);
    EXPECT_NEAR(n, 5796489.777, 0.001);
    EXPECT_EQ(zone, 55);
}

TEST(CoordConverter, GridToGridChoosesOrKeepsTheZone)
{
    // A point of zone 55 near its west edge: given the zone, it stays in it; left to choose, it stays
    // in 55 too (its longitude is in 55). Forced into zone 54 it lies east of that zone's meridian.
    double e55 = 0, n55 = 0, zone = 0;
    ConvertCoords(mcGDA94, 144.2, -36, 0, mcMGA94, e55, n55, zone);
    double e = 0, n = 0, z = 0;
    ASSERT_TRUE(TranslateCoords(mcMGA94, e55, n55, 55, mcAMG84, e, n, z));
    EXPECT_EQ(z, 55);
    double e54 = 0, n54 = 0;
    ASSERT_TRUE(TranslateCoords(mcGDA94, 144.2, -36, 54, mcMGA94, e54, n54));
    EXPECT_GT(e54, 700000);
    double lon = 0, lat = 0;
    TranslateCoords(mcMGA94, e54, n54, 54, mcGDA94, lon, lat);
    EXPECT_LT(GroundMetres(144.2, -36, lon, lat), 0.001);
    // MGA to AMG crosses from GDA 94 to AGD 84: some 200 m on the ground.
    EXPECT_GT(std::hypot(e - e55, n - n55), 100);
}

TEST(CoordConverter, DefaultHemisphereMovesOnlyTheUtmFalseNorthing)
{
    const auto southern = qScopeGuard([] { SetDefaultHemisphere(false); });
    EXPECT_FALSE(GetDefaultHemisphere());
    SetDefaultHemisphere(true);
    EXPECT_TRUE(GetDefaultHemisphere());
    double e = 0, n = 0, zone = 0;
    TranslateCoords(mcWGS84, 147, -35, 0, mcUTM, e, n, zone);
    EXPECT_LT(n, 0);
    TranslateCoords(mcWGS84, 147, -35, 0, mcMGA94, e, n, zone);
    EXPECT_GT(n, 0);
    SetDefaultHemisphere(false);
    TranslateCoords(mcWGS84, 147, -35, 0, mcUTM, e, n, zone);
    EXPECT_GT(n, 6000000);
}

TEST(CoordConverter, GreatCircleLongitudeDifferenceAndNames)
{
    EXPECT_NEAR(GCDistance(147, -35, 147, -36), 111120, 1e-6);
    EXPECT_NEAR(GCDistance(0, 0, 90, 0), 20001600.0 / 2, 1e-6);
    EXPECT_EQ(GCDistance(147.123, -35.456, 147.123, -35.456), 0) << "the same point is no distance";
    struct Sub {
        double a, b, result;
    };
    for (const Sub s : {Sub{-179, 179, 2}, Sub{10, 20, -10}, Sub{179, -179, 358}, Sub{-10, -20, 10}})
        EXPECT_EQ(SubLng(s.a, s.b), s.result) << s.a << " - " << s.b;
    struct Name {
        TMapCoordSystem system;
        const char* name;
    };
    for (const Name n : {Name{mcMGA94, "MGA 94"}, Name{mcAMG84, "AMG 84"}, Name{mcNZTM, "NZTM 2000"},
                         Name{mcAGD66, "AGD 66"}, Name{mcNZGD49, "NZGD 49"}, Name{mcLoMetric, ""}, Name{mcNone, ""}})
        EXPECT_EQ(NameOfCS(n.system), QString::fromLatin1(n.name)) << int(n.system);
}

TEST(CoordConverter, SystemsWithoutAConverterAreRefused)
{
    double x = 5, y = 6, zone = 7;
    EXPECT_FALSE(TranslateCoords(mcLoMetric, 1, 2, 0, mcWGS84, x, y, zone));
    EXPECT_FALSE(TranslateCoords(mcWGS84, 1, 2, 0, mcOneToOne, x, y, zone));
    EXPECT_EQ(x, 5);
    EXPECT_EQ(zone, 7);
}
