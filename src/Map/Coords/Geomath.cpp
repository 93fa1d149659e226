/*
 * Shifts points between WGS 84 and two older datums, and projects WGS 84 positions to a transverse
 * Mercator grid. The datum functions all end in Shift, which goes through geocentric coordinates,
 * and they overwrite their arguments. AmgLat either shifts and projects a position or searches for
 * the footpoint latitude of a northing. The zone passes through file-level state: SetZone takes
 * effect on later projections, and GetZone reports the zone of the latest one.
 */
#include "src/Map/Coords/Geomath.h"

#include "src/Map/Coords/Geodesy.h"
#include "src/Map/Coords/MapCoords.h"

#include <cmath>
#include <limits>

namespace {

struct TEllipsoid {
    double A;
    double InvF;
    double B() const { return A * (1 - 1 / InvF); }
    double E2() const { return 1 - (B() / A) * (B() / A); }
};

constexpr TEllipsoid WGS84Ellipsoid{6378137.0, 298.257223563};
constexpr TEllipsoid ANSEllipsoid{6378160.0, 298.25};
constexpr TEllipsoid InternationalEllipsoid{6378388.0, 297.0};

// Offsets are in metres. S is a fraction, so 9.83e-8 means 0.0983 parts per million.
struct TShift {
    double DX, DY, DZ;
    double RX, RY, RZ; // radians
    double S;          // scale less one
};

// AGD 84 to WGS 84; the way back negates every parameter.
constexpr TShift AGD84ToWGS84{-116.00, -50.47, 141.69, -1.1151e-6, -1.8908e-6, -1.6678e-6, 9.83e-8};
constexpr TShift NZGD49ToWGS84{54.4, -20.1, 183.1, 0, 0, 0, 0};

constexpr double DegreesPerRadian = 57.29577951308232;

// This is the inverse to first order: the neglected products of rotation, scale and offset leave a
// round trip with the AGD 84 values less than a millimetre out.
TShift Negated(const TShift& s)
{
    return {-s.DX, -s.DY, -s.DZ, -s.RX, -s.RY, -s.RZ, -s.S};
}

// The point as geocentric coordinates on one ellipsoid, shifted (scale on the diagonal only, the
// rotations as given), and geodetic again on the other.
void Shift(double& longitude, double& latitude, double& height, const TEllipsoid& from, const TEllipsoid& to,
           const TShift& s)
{
    // All three inputs are consumed here, before any is overwritten; height is both the input and,
    // further down, the output.
    const TGeocentric g =
        GeodeticToGeocentric(longitude / DegreesPerRadian, latitude / DegreesPerRadian, height, from.A, from.E2());
    TGeocentric r;
    r.X = (1 + s.S) * g.X + s.RZ * g.Y - s.RY * g.Z + s.DX;
    r.Y = -s.RZ * g.X + (1 + s.S) * g.Y + s.RX * g.Z + s.DY;
    r.Z = s.RY * g.X - s.RX * g.Y + (1 + s.S) * g.Z + s.DZ;
    double lambda = 0, phi = 0;
    GeocentricToGeodetic(r, to.A, to.B(), to.E2(), std::numeric_limits<double>::quiet_NaN(), lambda, phi, height);
    latitude = phi * DegreesPerRadian;
    longitude = lambda * DegreesPerRadian;
}

// The Australian National Spheroid as AmgLat knows it.
constexpr double AmgA = 6378160.0;
constexpr double AmgE2Prime = 0.00673966079;
// The polar radius of curvature, A squared over the semi-minor axis, which equals AmgA * sqrt(1 +
// AmgE2Prime). These constants depend on each other and must change together.
constexpr double AmgPolarRadius = 6399617.225;
constexpr double AmgA0 = 0.9983242579665365;
constexpr double AmgA2 = 0.002514667840916112;
constexpr double AmgA4 = 2.639174276319317e-6;
constexpr double AmgA6 = 3.4182935286314553e-9;
constexpr double AmgK0 = 0.9996;
constexpr double AmgFalseEasting = 500000.0;
constexpr double AmgFalseNorthing = 10000000.0;

// Zero means that the zone follows from the longitude.
int ForcedZone = 0;
int LastZone = 0;

// Metres along the meridian from the equator for phi in radians, before the grid scale. The series
// is odd in phi, so southern latitudes give negative distances.
double AmgMeridianDistance(double phi)
{
    return AmgA * (AmgA0 * phi - AmgA2 * std::sin(2 * phi) + AmgA4 * std::sin(4 * phi) - AmgA6 * std::sin(6 * phi));
}

// The footpoint latitude of the northing by halving the interval 0 to -0.98 radian; upper receives
// the upper bound, the result is the last middle.
double AmgFootpoint(double northing, double& upper)
{
    // Removing the grid scale makes the target comparable with the true meridian distance. The
    // bound of -0.98 lies about 6,225,270 m south, so full northings from roughly 3,777,000 to
    // 10,000,000 can be found.
    const double target = northing / AmgK0;
    upper = 0;
    double lower = -0.98;
    for (int halving = 0; halving < 64; ++halving) {
        const double middle = (upper + lower) / 2;
        const double m = AmgMeridianDistance(middle);
        // Half a millimetre on the meridian is reached after some 34 halvings at most, so running
        // through all 64 means that the target is out of range or not a number.
        if (std::fabs(m - target) <= 0.0005)
            return middle;
        // The distance grows northwards over the whole interval, so a middle with too large a
        // distance becomes the new northern bound.
        if (m > target)
            upper = middle;
        else
            lower = middle;
    }
    throw ECoordsError(QStringLiteral("AmgLat: no footpoint latitude for the northing %1 (the search covers 0 to "
                                      "56 degrees south)")
                           .arg(northing + AmgFalseNorthing, 0, 'f', 3));
}

void AmgFromWGS84(double& a, double& b, double& c)
{
    // The shift must come first, because the series below uses the Australian ellipsoid. It also
    // leaves c as the height on that datum.
    wgs84_agd84(a, b, c);
    const double longitude = a;
    // Longitude 151.2 gives 25 + 31 = zone 56, whose central meridian is 6 * 56 - 183 = 153, so
    // omega is -1.8 degrees in radians. A forced zone replaces this choice and may put the point
    // outside the zone's six degrees.
    const int zone = ForcedZone != 0 ? ForcedZone : int(std::trunc(longitude / 6)) + 31;
    LastZone = zone;
    const double omega = (longitude - (6 * zone - 183)) / DegreesPerRadian;
    const double phi = b / DegreesPerRadian;
    const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
    const double v = std::sqrt(1 + AmgE2Prime * cosPhi * cosPhi);
    // nu and rho are the radii of curvature across and along the meridian; their ratio psi equals
    // v squared.
    const double nu = AmgPolarRadius / v;
    const double rho = AmgPolarRadius / (v * v * v);
    const double psi = nu / rho;
    const double t = std::tan(phi);
    const double m = AmgMeridianDistance(phi);
    const double t2 = t * t, t4 = t2 * t2, t6 = t4 * t2;
    const double psi2 = psi * psi, psi3 = psi2 * psi, psi4 = psi3 * psi;
    const double w1 = omega * cosPhi;
    const double w2 = w1 * w1, w3 = w2 * w1, w4 = w3 * w1, w5 = w4 * w1, w6 = w5 * w1, w7 = w6 * w1, w8 = w7 * w1;
    // Redfearn's series: the easting has odd powers of the longitude difference and so changes
    // sign across the central meridian, while the northing has even powers and is symmetric about
    // it.
    const double e = nu * w1 + nu * w3 / 6 * (psi - t2)
                     + nu * w5 / 120 * (4 * psi3 * (1 - 6 * t2) + psi2 * (1 + 8 * t2) - psi * 2 * t2 + t4)
                     + nu * w7 / 5040 * (61 - 479 * t2 + 179 * t4 - t6);
    const double n = m + nu * sinPhi * omega * omega * cosPhi / 2 + nu * t * w4 / 24 * (4 * psi2 + psi - t2)
                     + nu * t * w6 / 720
                           * (8 * psi4 * (11 - 24 * t2) - 28 * psi3 * (1 - 6 * t2) + psi2 * (1 - 32 * t2) - psi * 2 * t2 + t4)
                     + nu * t * w8 / 40320 * (1385 - 3111 * t2 + 543 * t4 - t6);
    a = AmgK0 * e + AmgFalseEasting;
    b = AmgK0 * n + AmgFalseNorthing;
}

} // namespace

void wgs84agd84(double& longitude, double& latitude, double& height, bool toWGS84)
{
    if (toWGS84)
        Shift(longitude, latitude, height, ANSEllipsoid, WGS84Ellipsoid, AGD84ToWGS84);
    else
        Shift(longitude, latitude, height, WGS84Ellipsoid, ANSEllipsoid, Negated(AGD84ToWGS84));
}

void agd84_wgs84(double& longitude, double& latitude, double& height)
{
    wgs84agd84(longitude, latitude, height, true);
}

void wgs84_agd84(double& longitude, double& latitude, double& height)
{
    wgs84agd84(longitude, latitude, height, false);
}

// The flag runs opposite to that of wgs84agd84: true leads away from WGS 84 here, towards it
// there.
void nzgd49wgs84(double& longitude, double& latitude, double& height, bool toNZGD49)
{
    if (toNZGD49)
        Shift(longitude, latitude, height, WGS84Ellipsoid, InternationalEllipsoid, Negated(NZGD49ToWGS84));
    else
        Shift(longitude, latitude, height, InternationalEllipsoid, WGS84Ellipsoid, NZGD49ToWGS84);
}

void nzgd49_wgs84(double& longitude, double& latitude, double& height)
{
    nzgd49wgs84(longitude, latitude, height, false);
}

void wgs84_nzgd49(double& longitude, double& latitude, double& height)
{
    nzgd49wgs84(longitude, latitude, height, true);
}

void SetZone(int zone)
{
    ForcedZone = zone;
}

// Holds the forced zone as well as a derived one, and 0 until the first projection.
int GetZone()
{
    return LastZone;
}

// Mode 4 takes longitude and latitude in degrees with a height, and returns easting and northing
// in a and b. Modes 3 and 5 take easting and northing and leave c alone; other modes change
// nothing.
void AmgLat(double& a, double& b, double& c, int, int, int mode)
{
    switch (mode) {
    case 4:
        AmgFromWGS84(a, b, c);
        break;
    case 5:
    case 3: {
        // A refused search leaves a and b as they were.
        const double easting = a - AmgFalseEasting;
        const double northing = b - AmgFalseNorthing;
        double upper = 0;
        const double footpoint = AmgFootpoint(northing, upper);
        // Mode 5 returns the search's final upper bound and the footpoint, both in radians. Mode 3
        // returns the coordinates without their false origin, yet still runs the search, so a
        // northing out of range throws there too.
        a = mode == 5 ? upper : easting;
        b = mode == 5 ? footpoint : northing;
        break;
    }
    default:
        break;
    }
}
