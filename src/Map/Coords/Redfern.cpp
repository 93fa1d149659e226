#include "src/Map/Coords/Redfern.h"


#include <cmath>

double Zone1Longitude = -177.0;
int ZoneWidth = 6;
double ZoneZeroWestEdge = -186.0;
double ZoneZeroCentre = -183.0;

namespace {

constexpr double RedfernFalseEasting = 500000.0;
constexpr double RedfernFalseNorthing = 10000000.0;
constexpr double RedfernK0 = 0.9996;

struct TCoordSetSelection {
    TCoordSet Set = csNone;
    bool Defined = false;
    QString DatumName;
    QString EllipsoidName;
    double A = 0;
    double InvF = 0;
    double F = 0;
    double B = 0;
    double E2 = 0;
    double E = 0;
    double E4 = 0;
    double E6 = 0;
};

TCoordSetSelection Selection;

void CheckDefined()
{
    if (!Selection.Defined)
        throw EGeoMathErr(QStringLiteral("CoordSet not defined!"));
}

double Radians(double degrees)
{
    return degrees * M_PI / 180.0;
}

double Degrees(double radians)
{
    return radians * 180.0 / M_PI;
}

} // namespace

void SetCoordSet(TCoordSet set)
{
    // The projections select their set before every point: a set already selected stays as it is.
    if (Selection.Defined && Selection.Set == set)
        return;
    Selection.Defined = false;
    Selection.Set = csNone;
    struct TRow {
        const char* Datum;
        const char* Ellipsoid;
        double A;
        double InvF;
    };
    TRow row{};
    switch (set) {
    case csNone: return;
    case csWGS84: row = {"WGS84", "WGS84", 6378137.0, 298.257223563}; break;
    case csGDA94: row = {"GDA94", "GRS80", 6378137.0, 298.257222101}; break;
    case csAGD84: row = {"AGD84", "ANS", 6378160.0, 298.25}; break;
    case csNZGD2000: row = {"NZGD2000", "GRS80", 6378137.0, 298.257222101}; break;
    case csNZGD49: row = {"NZGD49", "NZGD", 6378388.0, 297.0}; break;
    case csGRS80: row = {"GRS80", "GRS80", 6378137.0, 298.257222101}; break;
    default: throw EGeoMathErr(QStringLiteral("Unsupported CoordSet"));
    }
    Selection.DatumName = QString::fromLatin1(row.Datum);
    Selection.EllipsoidName = QString::fromLatin1(row.Ellipsoid);
    Selection.A = row.A;
    Selection.InvF = row.InvF;
    Selection.F = 1.0 / row.InvF;
    Selection.B = row.A * (1.0 - Selection.F);
    Selection.E2 = 2 * Selection.F - Selection.F * Selection.F;
    Selection.E = std::sqrt(Selection.E2);
    Selection.E4 = Selection.E2 * Selection.E2;
    Selection.E6 = Selection.E4 * Selection.E2;
    Selection.Set = set;
    Selection.Defined = true;
}

TCoordSet CurrentCoordSet()
{
    return Selection.Defined ? Selection.Set : csNone;
}

QString CoordSetDatumName()
{
    return Selection.Defined ? Selection.DatumName : QString();
}

QString CoordSetEllipsoidName()
{
    return Selection.Defined ? Selection.EllipsoidName : QString();
}

void LongLatToGridEx(double longitude, double latitude, double zone, double& easting, double& northing)
{
    if (longitude < -360 || longitude > 360 || latitude < -360 || latitude > 360) {
        easting = 0;
        northing = 0;
        return;
    }
    CheckDefined();
    const TCoordSetSelection& s = Selection;
    const double omega = Radians(longitude - (ZoneWidth * zone + ZoneZeroCentre));
    const double phi = Radians(latitude);
    const double a0 = 1 - s.E2 / 4 - 3 * s.E4 / 64 - 5 * s.E6 / 256;
    const double a2 = 3.0 / 8.0 * (s.E2 + s.E4 / 4 + 15 * s.E6 / 128);
    const double a4 = 15.0 / 256.0 * (s.E4 + 3 * s.E6 / 4);
    const double a6 = 35 * s.E6 / 3072;
    const double m = s.A * (a0 * phi - a2 * std::sin(2 * phi) + a4 * std::sin(4 * phi) - a6 * std::sin(6 * phi));
    const double sinPhi = std::sin(phi), cosPhi = std::cos(phi);
    const double w = 1 - s.E2 * sinPhi * sinPhi;
    const double rho = s.A * (1 - s.E2) / std::pow(w, 1.5);
    const double nu = s.A / std::sqrt(w);
    const double psi = nu / rho;
    const double t = std::tan(phi);
    const double t2 = t * t, t4 = t2 * t2, t6 = t4 * t2;
    const double psi2 = psi * psi, psi3 = psi2 * psi, psi4 = psi3 * psi;
    const double w1 = omega * cosPhi;
    const double w2 = w1 * w1, w3 = w2 * w1, w4 = w3 * w1, w5 = w4 * w1, w6 = w5 * w1, w7 = w6 * w1, w8 = w7 * w1;

    const double e1 = nu * w1;
    const double e2 = nu * w3 / 6 * (psi - t2);
    const double e3 = nu * w5 / 120 * (4 * psi3 * (1 - 6 * t2) + psi2 * (1 + 8 * t2) - psi * 2 * t2 + t4);
    const double e4 = nu * w7 / 5040 * (61 - 479 * t2 + 179 * t4 - t6);
    const double eastingOffset = e1 + e2 + e3 + e4;

    const double n1 = nu * sinPhi * omega * omega * cosPhi / 2;
    const double n2 = nu * t * w4 / 24 * (4 * psi2 + psi - t2);
    const double n3 = nu * t * w6 / 720
                      * (8 * psi4 * (11 - 24 * t2) - 28 * psi3 * (1 - 6 * t2) + psi2 * (1 - 32 * t2) - psi * 2 * t2 + t4);
    const double n4 = nu * t * w8 / 40320 * (1385 - 3111 * t2 + 543 * t4 - t6);
    const double northingOffset = m + n1 + n2 + n3 + n4;

    easting = RedfernK0 * eastingOffset + RedfernFalseEasting;
    northing = RedfernK0 * northingOffset + RedfernFalseNorthing;
}

void LongLatToGrid(double longitude, double latitude, double& easting, double& northing, double& zone)
{
    if (longitude < -360 || longitude > 360 || latitude < -360 || latitude > 360) {
        easting = 0;
        northing = 0;
        zone = 0;
        return;
    }
    CheckDefined();
    const double z = std::trunc((longitude - ZoneZeroWestEdge) / ZoneWidth);
    LongLatToGridEx(longitude, latitude, z, easting, northing);
    zone = z;
}

void GridToLongLat(double easting, double northing, double zone, double& longitude, double& latitude)
{
    CheckDefined();
    const TCoordSetSelection& s = Selection;
    const double nPrime = (northing - RedfernFalseNorthing) / RedfernK0;
    const double ePrime = easting - RedfernFalseEasting;
    // The footpoint latitude from the series in the third flattening.
    const double n = s.F / (2 - s.F);
    const double n2 = n * n, n3 = n2 * n, n4 = n3 * n;
    const double g = s.A * (1 - n) * (1 - n2) * (1 + 9 * n2 / 4 + 225 * n4 / 64) * M_PI / 180;
    const double sigma = nPrime * M_PI / (180 * g);
    const double phi1 = sigma + (3 * n / 2 - 27 * n3 / 32) * std::sin(2 * sigma)
                        + (21 * n2 / 16 - 55 * n4 / 32) * std::sin(4 * sigma) + (151 * n3 / 96) * std::sin(6 * sigma)
                        + (1097 * n4 / 512) * std::sin(8 * sigma);
    const double sinPhi = std::sin(phi1);
    const double w = 1 - s.E2 * sinPhi * sinPhi;
    const double rho = s.A * (1 - s.E2) / std::pow(w, 1.5);
    const double nu = s.A / std::sqrt(w);
    const double psi = nu / rho;
    const double psi2 = psi * psi, psi3 = psi2 * psi, psi4 = psi3 * psi;
    const double t = std::tan(phi1);
    const double t2 = t * t, t4 = t2 * t2, t6 = t4 * t2;
    const double x = ePrime / (RedfernK0 * nu);
    const double x3 = x * x * x, x5 = x3 * x * x, x7 = x5 * x * x;
    const double secPhi = 1 / std::cos(phi1);
    const double k = t / (RedfernK0 * rho);

    const double lat1 = k * x * ePrime / 2;
    const double lat2 = k * ePrime * x3 / 24 * (-4 * psi2 + 9 * psi * (1 - t2) + 12 * t2);
    const double lat3 = k * ePrime * x5 / 720
                        * (8 * psi4 * (11 - 24 * t2) - 12 * psi3 * (21 - 71 * t2) + 15 * psi2 * (15 - 98 * t2 + 15 * t4)
                           + 180 * psi * (5 * t2 - 3 * t4) + 360 * t4);
    const double lat4 = k * ePrime * x7 / 40320 * (1385 + 3633 * t2 + 4095 * t4 + 1575 * t6);
    const double phi = phi1 - lat1 + lat2 - lat3 + lat4;

    const double lon1 = x * secPhi;
    const double lon2 = x3 / 6 * secPhi * (psi + 2 * t2);
    const double lon3 = x5 / 120 * secPhi * (-4 * psi3 * (1 - 6 * t2) + psi2 * (9 - 68 * t2) + 72 * psi * t2 + 24 * t4);
    const double lon4 = x7 / 5040 * secPhi * (61 + 662 * t2 + 1320 * t4 + 720 * t6);
    const double omega = lon1 - lon2 + lon3 - lon4;

    const double centralMeridian = ZoneWidth * zone + Zone1Longitude - ZoneWidth;
    longitude = centralMeridian + Degrees(omega);
    latitude = Degrees(phi);
}
