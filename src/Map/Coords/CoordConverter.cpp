/*
 * Converts points between geographic and projected map systems. A conversion undoes the source
 * projection with GridToGeo, moves the point by way of WGS 84 when the two geographic systems
 * differ, and projects it with GeoToGrid. The systems are built from the tables here, whose rows
 * refer to each other by name, and are held in one converter that callers share. Longitudes and
 * latitudes pass in degrees at the outer functions, while TPt3 and the formulas work in radians.
 * The hemisphere setting alters the shared converter, so it bears on later UTM conversions
 * wherever they are asked for.
 */
#include "src/Map/Coords/CoordConverter.h"

#include "src/Map/Coords/Geodesy.h"
#include "src/Map/Coords/ProjApi.h"

#include <algorithm>
#include <array>
#include <cmath>

// GeoSystemTable refers to these rows by their second text, compared exactly. The semi-minor axis
// is a * (1 - 1 / inverse flattening), so an edit to either value must be made in both places of
// the row.
const std::vector<TSpheroidData> SpheroidTable = {
    {"WGS 84", "WGS84", 6378137.0, 6378137.0 * (1 - 1 / 298.257223563), 298.257223563},
    {"Australian National Spheroid", "ANS", 6378160.0, 6378160.0 * (1 - 1 / 298.25), 298.25},
    {"GRS 1980", "GRS80", 6378137.0, 6378137.0 * (1 - 1 / 298.257222101), 298.257222101},
    {"International 1924", "Int24", 6378388.0, 6378388.0 * (1 - 1 / 297.0), 297.0},
};

// The AGD 84 row keeps its DX of -117.736 as the maps made with it were converted.
const std::vector<TGeoSystemData> GeoSystemTable = {
    {"WGS 84", "WGS84", mcWGS84, true, 0, 0, 0, 0, 0, 0, 0},
    {"GDA 94", "GRS80", mcGDA94, true, 0, 0, 0, 0, 0, 0, 0},
    {"AGD 66", "ANS", mcAGD66, false, -133, -48, 148, 0, 0, 0, 0},
    {"AGD 84", "ANS", mcAGD84, false, -117.736, -51.51, 139.061, -0.292, -0.443, -0.277, -0.191},
    {"NZGD 49", "Int24", mcNZGD49, false, 54.4, -20.1, 183.1, 0, 0, 0, 0},
    {"NZGD 2000", "GRS80", mcNZGD2000, true, 0, 0, 0, 0, 0, 0, 0},
};

// The second text names a row of GeoSystemTable. Zones are counted from the first west edge: AMG
// 84 zone 55 has index 55 - 48 = 7, so its west edge is 102 + 7 * 6 = 144 and its central meridian
// 144 + 3 = 147.
const std::vector<TGridSystemData> GridSystemTable = {
    {"AMG 84", "AGD 84", mcAMG84, 48, 11, 0, 0, 3, 102, 6, 0.9996, 500000, 10000000},
    {"MGA 94", "GDA 94", mcMGA94, 1, 60, 0, 0, 3, -180, 6, 0.9996, 500000, 10000000},
    {"NZMG", "NZGD 49", mcNZMG, 1, 1, -41, 173, 0, 150, 30, 1, 2510000, 6023150},
    {"NZTM 2000", "NZGD 2000", mcNZTM, 1, 1, 0, 173, 0, 150, 30, 0.9996, 1600000, 10000000},
    {"UTM", "WGS 84", mcUTM, 1, 60, 0, 0, 3, -180, 6, 0.9996, 500000, 10000000},
};

namespace {

constexpr double RadiansPerDegree = M_PI / 180.0;
// 180 degrees are 180 * 3600 = 648000 seconds of arc.
constexpr double RadiansPerArcSecond = M_PI / 648000.0;

// Raises when no row matches, so a mistyped spheroid stops the system from being built; the row
// serves only the message.
const TSpheroidData& SpheroidByShortName(const char* shortName, const TGeoSystemData& row)
{
    for (const TSpheroidData& s : SpheroidTable)
        if (qstrcmp(s.ShortName, shortName) == 0)
            return s;
    throw Exception(QStringLiteral("Spheroid \"%1\" is not found. %2 geographic system is defined incorrectly.")
                        .arg(QLatin1String(shortName), QLatin1String(row.Name)));
}

// Relies on WGS 84 being the first row of SpheroidTable; a row put before it would change every
// datum shift.
const TSpheroidData& HubSpheroid()
{
    return SpheroidTable.front();
}

// Brings an angle into -pi to pi by at most five turns.
double AdjustLongitude(double lambda)
{
    // A point at 179 degrees seen from a central meridian of -177 differs by 356 degrees, which
    // one turn brings to -4. The count also ends the loop for an infinite angle, which no
    // subtraction makes smaller.
    for (int i = 0; i < 5 && std::fabs(lambda) > M_PI; ++i)
        lambda -= lambda > 0 ? 2 * M_PI : -2 * M_PI;
    return lambda;
}

} // namespace

// --- TPt3 -----------------------------------------------------------------------------------------

void TPt3::SetDegrees(double longitude, double latitude, double height)
{
    Lambda = longitude * RadiansPerDegree;
    Phi = latitude * RadiansPerDegree;
    H = height;
}

double TPt3::LongitudeDegrees() const
{
    return Lambda / RadiansPerDegree;
}

double TPt3::LatitudeDegrees() const
{
    return Phi / RadiansPerDegree;
}

// --- TGeoSystem -----------------------------------------------------------------------------------

TGeoSystem::TGeoSystem(TMapCoordSystem id)
{
    const TGeoSystemData* row = nullptr;
    // The search does not stop at a match, so the last of two rows with one Id would win.
    for (const TGeoSystemData& r : GeoSystemTable)
        if (r.Id == id)
            row = &r;
    if (!row)
        throw Exception(QStringLiteral("The definition of the geographic system Id = \"%1 is not found.").arg(int(id)));
    FData = *row;
    const TSpheroidData& spheroid = SpheroidByShortName(row->Spheroid, *row);
    FA = spheroid.SemiMajor;
    FB = spheroid.SemiMinor;
    FInvF = spheroid.InvFlattening;
    // The table holds parts per million and seconds of arc: a scale of -0.191 becomes 0.999999809,
    // and a rotation of -0.292 about -1.42e-6 radians.
    FScale = 1 + FData.ScalePPM / 1e6;
    FRX = FData.RX * RadiansPerArcSecond;
    FRY = FData.RY * RadiansPerArcSecond;
    FRZ = FData.RZ * RadiansPerArcSecond;
    FE2 = (FA * FA - FB * FB) / (FA * FA);
}

void TGeoSystem::ToWGS84(TPt3& point) const
{
    // GDA 94 and NZGD 2000 are marked as equal to WGS 84, so their points pass unchanged, without
    // the rounding of a trip through geocentric coordinates.
    if (FData.SameAsWGS84)
        return;
    // The shift is made on earth-centred X, Y, Z: the angles are taken apart on this system's
    // spheroid and put together again on the WGS 84 one.
    const TGeocentric g = GeodeticToGeocentric(point.Lambda, point.Phi, point.H, FA, FE2);
    TGeocentric r;
    if (FRX != 0 || FRY != 0 || FRZ != 0) {
        // Coordinate-frame rotation with the scale on the whole.
        r.X = FScale * (g.X + FRZ * g.Y - FRY * g.Z) + FData.DX;
        r.Y = FScale * (-FRZ * g.X + g.Y + FRX * g.Z) + FData.DY;
        r.Z = FScale * (FRY * g.X - FRX * g.Y + g.Z) + FData.DZ;
    } else {
        // The scale plays no part in this branch. The rows without rotation have a scale of 0, and
        // a new row with a scale but no rotation would have it ignored.
        r = {g.X + FData.DX, g.Y + FData.DY, g.Z + FData.DZ};
    }
    const TSpheroidData& hub = HubSpheroid();
    const double e2 = (hub.SemiMajor * hub.SemiMajor - hub.SemiMinor * hub.SemiMinor) / (hub.SemiMajor * hub.SemiMajor);
    GeocentricToGeodetic(r, hub.SemiMajor, hub.SemiMinor, e2, 0, point.Lambda, point.Phi, point.H);
}

void TGeoSystem::FromWGS84(TPt3& point) const
{
    if (FData.SameAsWGS84)
        return;
    const TSpheroidData& hub = HubSpheroid();
    const double hubE2 =
        (hub.SemiMajor * hub.SemiMajor - hub.SemiMinor * hub.SemiMinor) / (hub.SemiMajor * hub.SemiMajor);
    // Here the spheroids change places: the incoming angles belong to WGS 84 and the outgoing ones
    // to this system.
    const TGeocentric g = GeodeticToGeocentric(point.Lambda, point.Phi, point.H, hub.SemiMajor, hubE2);
    TGeocentric r;
    if (FRX != 0 || FRY != 0 || FRZ != 0) {
        r.X = FScale * (g.X - FRZ * g.Y + FRY * g.Z) - FData.DX;
        r.Y = FScale * (FRZ * g.X + g.Y - FRX * g.Z) - FData.DY;
        r.Z = FScale * (-FRY * g.X + FRX * g.Y + g.Z) - FData.DZ;
    } else {
        r = {g.X - FData.DX, g.Y - FData.DY, g.Z - FData.DZ};
    }
    GeocentricToGeodetic(r, FA, FB, FE2, 0, point.Lambda, point.Phi, point.H);
}

// --- TGridSystem ----------------------------------------------------------------------------------

TGridSystem::TGridSystem(TMapCoordSystem id)
{
    const TGridSystemData* row = nullptr;
    for (const TGridSystemData& r : GridSystemTable)
        if (r.Id == id)
            row = &r;
    if (!row)
        throw Exception(QStringLiteral("The definition of projected system Id = \"%1 is not found.").arg(int(id)));
    FData = *row;
    const TGeoSystemData* geo = nullptr;
    for (const TGeoSystemData& g : GeoSystemTable)
        if (qstrcmp(g.Name, row->GeoSystem) == 0)
            geo = &g;
    if (!geo)
        throw Exception(QStringLiteral("Geograpic system \"%1\" is not found. %2 projected system is defined incorrectly.")
                            .arg(QLatin1String(row->GeoSystem), QLatin1String(row->Name)));
    // Each grid owns its own TGeoSystem, so two grids on one datum hold different objects; compare
    // them by Id, not by address.
    FGeoSystem = std::make_unique<TGeoSystem>(geo->Id);
    FA = FGeoSystem->A();
    const double b = FGeoSystem->B();
    FEs = 1 - (b / FA) * (b / FA);
    // Coefficients of the series for the distance along a meridian. They depend only on the
    // spheroid, so they are worked out once; MeridianDistance and the iteration in GridToGeo must
    // use the same set.
    FE0 = 1 - FEs / 4 * (1 + FEs / 16 * (3 + 1.25 * FEs));
    FE1 = 0.375 * FEs * (1 + 0.25 * FEs * (1 + 0.46875 * FEs));
    FE2 = 0.05859375 * FEs * FEs * (1 + 0.75 * FEs);
    FE3 = FEs * FEs * FEs * 35 / 3072;
    // Must follow FA and the four coefficients, which MeridianDistance reads.
    FMl0 = MeridianDistance(FData.OriginLatitude * RadiansPerDegree);
    FEsp = FEs / (1 - FEs);
    // A single zone takes its meridian from the row itself: for NZTM 2000 that is 173, which is
    // not the middle of its edges 150 and 180.
    if (FData.ZoneCount == 1) {
        FZones.push_back({1, FData.CentralMeridian, FData.FirstWestEdge, FData.FirstWestEdge + FData.ZoneWidth});
    } else {
        for (int i = 0; i < FData.ZoneCount; ++i) {
            const double west = FData.FirstWestEdge + i * FData.ZoneWidth;
            FZones.push_back({FData.FirstZone + i, west + FData.MeridianOffset, west, west + FData.ZoneWidth});
        }
    }
}

TGridSystem::~TGridSystem() = default;

// Distance from the equator to latitude phi (radians) along the meridian, in the unit of FA,
// negative to the south and before the grid's scale factor.
double TGridSystem::MeridianDistance(double phi) const
{
    return FA * (FE0 * phi - FE1 * std::sin(2 * phi) + FE2 * std::sin(4 * phi) - FE3 * std::sin(6 * phi));
}

// The index is not checked, so callers must first bring it within the zone table, as both
// conversions do.
const TGridZone& TGridSystem::ZoneEntry(int index) const
{
    return FZones[size_t(index)];
}

// The transverse Mercator projection as a series around the zone's central meridian. A zone
// outside the table gives false, yet the point is still projected in the nearest zone and zone is
// set to that one.
bool TGridSystem::GeoToGrid(double longitude, double latitude, double& zone, bool useGivenZone, double& easting,
                            double& northing) const
{
    bool result = true;
    int index = 0;
    if (FZones.size() > 1) {
        const int last = int(FZones.size()) - 1;
        // For MGA 94, longitude 151.2 gives floor((151.2 + 180) / 6) = 55, which is zone 56.
        // Rounding down rather than towards zero matters west of the first edge: longitude 101 in
        // AMG 84 gives -1 and is reported, not taken for zone 48.
        if (useGivenZone)
            index = int(std::trunc(zone)) - FData.FirstZone;
        else
            index = int(std::floor((longitude - FZones.front().WestEdge) / FData.ZoneWidth));
        if (index < 0) {
            index = 0;
            result = false;
        } else if (index > last) {
            index = last;
            // A longitude east of the last zone stays in it; a given zone beyond the table is no zone.
            if (useGivenZone)
                result = false;
        }
    }
    const TGridZone& entry = ZoneEntry(index);
    const double centralMeridian = FZones.size() > 1 ? entry.CentralMeridian : FData.CentralMeridian;

    const double deltaLon = AdjustLongitude((longitude - centralMeridian) * RadiansPerDegree);
    const double phi = latitude * RadiansPerDegree;
    const double sinPhi = std::sin(phi), cosPhi = std::cos(phi);
    const double al = cosPhi * deltaLon;
    const double als = al * al;
    const double c = FEsp * cosPhi * cosPhi;
    const double tq = std::tan(phi);
    const double t = tq * tq;
    const double n = FA / std::sqrt(1 - FEs * sinPhi * sinPhi);
    const double ml = MeridianDistance(phi);
    const double k0 = FData.ScaleFactor;
    // On the central meridian al is 0 and the easting is exactly the false easting.
    easting = k0 * n * al * (1 + als / 6 * (1 - t + c + als / 20 * (5 - 18 * t + t * t + 72 * c - 58 * FEsp)))
              + FData.FalseEasting;
    // Subtracting FMl0 counts the northing from the origin latitude; a point there on the central
    // meridian gets exactly the false northing.
    northing = k0 * (ml - FMl0
                     + n * tq
                           * (als * (0.5 + als / 24 * (5 - t + 9 * c + 4 * c * c + als / 30 * (61 - 58 * t + t * t + 600 * c - 330 * FEsp)))))
               + FData.FalseNorthing;
    zone = entry.Zone;
    return result;
}

bool TGridSystem::GridToGeo(double easting, double northing, int zone, double& longitude, double& latitude) const
{
    bool result = true;
    // Systems with one zone have FirstZone 1, so callers must pass zone 1 for them; 0 gives index
    // -1 and a result of false.
    int index = zone - FData.FirstZone;
    const int last = int(FZones.size()) - 1;
    if (index < 0 || index > last) {
        index = index < 0 ? 0 : last;
        result = false;
    }
    const TGridZone& entry = ZoneEntry(index);
    const double centralMeridian = FZones.size() > 1 ? entry.CentralMeridian : FData.CentralMeridian;
    const double k0 = FData.ScaleFactor;
    const double x = easting - FData.FalseEasting;
    const double y = northing - FData.FalseNorthing;
    // With the false northing, the scale and the origin taken off, this is the meridian distance
    // in units of FA, a first guess at the latitude.
    const double con = (FMl0 + y / k0) / FA;
    double phi = con;
    // Solves for the latitude whose meridian distance equals con by feeding each result back in. A
    // step of 1e-10 radians is under a millimetre on the ground; if the seventh step is still
    // larger, the point is refused.
    for (int i = 0;; ++i) {
        const double delta = (con + FE1 * std::sin(2 * phi) - FE2 * std::sin(4 * phi) + FE3 * std::sin(6 * phi)) / FE0 - phi;
        phi += delta;
        if (std::fabs(delta) <= 1e-10)
            break;
        if (i >= 6)
            throw Exception(QStringLiteral("Latitude failed to converge"));
    }
    // At a pole the longitude has no meaning and the division by cosPhi below would break down, so
    // the central meridian is returned.
    if (std::fabs(phi) >= M_PI / 2) {
        latitude = y < 0 ? -90.0 : 90.0;
        longitude = centralMeridian;
        return result;
    }
    const double sinPhi = std::sin(phi), cosPhi = std::cos(phi);
    const double tanPhi = std::tan(phi);
    const double c = FEsp * cosPhi * cosPhi;
    const double cs = c * c;
    const double t = tanPhi * tanPhi;
    const double ts = t * t;
    const double w = 1 - FEs * sinPhi * sinPhi;
    const double n = FA / std::sqrt(w);
    const double r = n * (1 - FEs) / w;
    // The offset from the central meridian as a fraction of the curvature radius n; the
    // corrections below are series in its square.
    const double d = x / (n * k0);
    const double ds = d * d;
    const double lat = phi
                       - (n * tanPhi * ds / r)
                             * (0.5 - ds / 24 * (5 + 3 * t + 10 * c - 4 * cs - 9 * FEsp
                                                 - ds / 30 * (61 + 90 * t + 298 * c + 45 * ts - 252 * FEsp - 3 * cs)));
    // The sum can cross 180 degrees: 4 degrees east of meridian 177 must come out as -179, not
    // 181.
    const double lon = AdjustLongitude(
        centralMeridian * RadiansPerDegree
        + (d * (1 - ds / 6 * (1 + 2 * t + c - ds / 20 * (5 - 2 * c + 28 * t - 3 * cs + 8 * FEsp + 24 * ts))) / cosPhi));
    latitude = lat / RadiansPerDegree;
    longitude = lon / RadiansPerDegree;
    return result;
}

// --- TGridNZMG ------------------------------------------------------------------------------------

const QString TGridNZMG::Definition = QStringLiteral("+proj=nzmg +ellps=intl +lon_0=173 +lat_0=-41");

// The base class still supplies the table row and the geographic system, which the datum step
// needs; only the projection itself is left to the library.
TGridNZMG::TGridNZMG(TMapCoordSystem id, const QString& definition)
    : TGridSystem(id), FProjection(std::make_unique<TProjProjection>(definition))
{
    if (!FProjection->IsValid())
        throw Exception(QStringLiteral("Unable to initialise NZMG."));
}

TGridNZMG::~TGridNZMG() = default;

// The request for a given zone is ignored, as the grid has one zone, and zone is set to 1. The
// library call works in place: x and y go in as radians and come out as easting and northing.
bool TGridNZMG::GeoToGrid(double longitude, double latitude, double& zone, bool, double& easting, double& northing) const
{
    double x = longitude * RadiansPerDegree;
    double y = latitude * RadiansPerDegree;
    if (!FProjection->Forward(x, y))
        throw Exception(QStringLiteral("NZMG: the point cannot be projected"));
    easting = x;
    northing = y;
    zone = 1;
    return true;
}

bool TGridNZMG::GridToGeo(double easting, double northing, int, double& longitude, double& latitude) const
{
    double x = easting;
    double y = northing;
    // Callers that reach this grid through GridSystemOf get the exception; Translate turns it into
    // false.
    if (!FProjection->Inverse(x, y))
        throw Exception(QStringLiteral("NZMG: the grid point has no longitude and latitude"));
    longitude = x / RadiansPerDegree;
    latitude = y / RadiansPerDegree;
    return true;
}

// --- The converter --------------------------------------------------------------------------------

namespace {

// Kept outside the converter, so that a hemisphere set before the converter exists is applied when
// it is built.
bool DefaultNorthern = false;

// Both arrays are indexed by the system's number. A system fills a slot in one of them at most,
// and the other stays null, so a slot must be chosen by the kind of system before it is used.
struct TConverter {
    std::array<std::unique_ptr<TGeoSystem>, MapCoordSystemCount> Geo;
    std::array<std::unique_ptr<TGridSystem>, MapCoordSystemCount> Grid;
    std::unique_ptr<TGeoSystem> Hub;

    TConverter()
    {
        for (int i = 0; i < MapCoordSystemCount; ++i) {
            const auto system = TMapCoordSystem(i);
            if (EllipsoidSystems.Contains(system))
                Geo[size_t(i)] = std::make_unique<TGeoSystem>(system);
            else if (NonGeographicSystem.Contains(system))
                continue;
            else if (system == mcNZMG)
                Grid[size_t(i)] = std::make_unique<TGridNZMG>(system);
            else
                Grid[size_t(i)] = std::make_unique<TGridSystem>(system);
        }
        Hub = std::make_unique<TGeoSystem>(mcWGS84);
        ApplyHemisphere();
    }

    void ApplyHemisphere()
    {
        // Only UTM follows the setting; AMG 84 and MGA 94 keep the false northing of their rows.
        Grid[mcUTM]->SetFalseNorthing(DefaultNorthern ? 0 : 10000000);
    }
};

// Built on first use; a failure (a missing row, the projection library refusing the New Zealand Map
// Grid) reaches the caller of that first conversion, and the next one tries again.
TConverter& Converter()
{
    static TConverter converter;
    return converter;
}

bool IsReal(TMapCoordSystem system)
{
    return int(system) < MapCoordSystemCount && !NonGeographicSystem.Contains(system);
}

// A null zone2 means that a destination grid must use the given zone; otherwise the zone is chosen
// by longitude and returned. For a different, geographic destination zone2 is left unwritten.
bool Translate(TMapCoordSystem source, double x, double y, double zone, TMapCoordSystem destination, double& x2,
               double& y2, double* zone2)
{
    // Comes before the check below, so equal systems succeed even when they have no geographic
    // meaning.
    if (source == destination) {
        x2 = x;
        y2 = y;
        if (zone2)
            *zone2 = zone;
        return true;
    }
    if (!IsReal(source) || !IsReal(destination))
        return false;
    // Stands outside the try block, so a failure to build the converter reaches the caller instead
    // of becoming false.
    TConverter& c = Converter();
    const bool chooseZone = zone2 != nullptr;
    try {
        const bool sourceGrid = GridSystems.Contains(source);
        const bool destinationGeographic = EllipsoidSystems.Contains(destination);
        const double sourceZone = std::trunc(zone);
        TPt3 point;
        if (sourceGrid) {
            const TGridSystem& grid = *c.Grid[source];
            double longitude = 0, latitude = 0;
            grid.GridToGeo(x, y, int(sourceZone), longitude, latitude);
            point.SetDegrees(longitude, latitude);
            const TGeoSystem& to = destinationGeographic ? *c.Geo[destination] : c.Grid[destination]->GeoSystem();
            // AMG 84 to AGD 84 shares one datum, so undoing the projection is enough and no shift
            // is made.
            if (grid.GeoSystem().Data().Id != to.Data().Id) {
                grid.GeoSystem().ToWGS84(point);
                to.FromWGS84(point);
            }
            if (destinationGeographic) {
                x2 = point.LongitudeDegrees();
                y2 = point.LatitudeDegrees();
                return true;
            }
        } else {
            const TGeoSystem& from = *c.Geo[source];
            point.SetDegrees(x, y);
            if (destinationGeographic) {
                const TGeoSystem& to = *c.Geo[destination];
                if (!(from.Data().SameAsWGS84 && to.Data().SameAsWGS84)) {
                    from.ToWGS84(point);
                    to.FromWGS84(point);
                }
                x2 = point.LongitudeDegrees();
                y2 = point.LatitudeDegrees();
                return true;
            }
            const TGeoSystem& to = c.Grid[destination]->GeoSystem();
            if (from.Data().Id != to.Data().Id) {
                from.ToWGS84(point);
                to.FromWGS84(point);
            }
        }
        // The source zone doubles as the wanted destination zone; GeoToGrid reads it only when no
        // zone is to be chosen, and overwrites it with the zone used.
        double outZone = sourceZone;
        const bool ok = c.Grid[destination]->GeoToGrid(point.LongitudeDegrees(), point.LatitudeDegrees(), outZone,
                                                        !chooseZone, x2, y2);
        if (zone2)
            *zone2 = outZone;
        // False can come with coordinates filled in, when the zone had to be moved to the nearest
        // one in the table.
        return ok;
    } catch (...) {
        return false;
    }
}

} // namespace

bool TranslateCoords(TMapCoordSystem source, double x, double y, double zone, TMapCoordSystem destination, double& x2,
                     double& y2, double& zone2)
{
    return Translate(source, x, y, zone, destination, x2, y2, &zone2);
}

bool TranslateCoords(TMapCoordSystem source, double x, double y, double zone, TMapCoordSystem destination, double& x2,
                     double& y2)
{
    return Translate(source, x, y, zone, destination, x2, y2, nullptr);
}

const TGridSystem* GridSystemOf(TMapCoordSystem system)
{
    // Null for a geographic system too, as its grid slot is empty. The converter owns the object,
    // which callers must not delete.
    return IsReal(system) ? Converter().Grid[system].get() : nullptr;
}

const TGeoSystem* GeoSystemOf(TMapCoordSystem system)
{
    return IsReal(system) ? Converter().Geo[system].get() : nullptr;
}

double GCDistance(double longitude1, double latitude1, double longitude2, double latitude2)
{
    const double phi1 = latitude1 * RadiansPerDegree, phi2 = latitude2 * RadiansPerDegree;
    const double deltaLambda = (longitude2 - longitude1) * RadiansPerDegree;
    // Rounding can carry the cosine of a tiny angle past 1.
    const double cosine = std::clamp(std::sin(phi1) * std::sin(phi2) + std::cos(phi1) * std::cos(phi2) * std::cos(deltaLambda),
                                     -1.0, 1.0);
    // Half a circle counts 20001600, so one degree of arc gives 20001600 / 180 = 111120. The earth
    // is taken as a sphere and the datum plays no part.
    return std::acos(cosine) * 20001600.0 / M_PI;
}

double SubLng(double a, double b)
{
    // A negative a with a positive b is taken to lie across the 180 degree meridian: -179 and 179
    // give -179 + 360 - 179 = 2.
    if (a < 0 && b > 0)
        return a + 360 - b;
    return a - b;
}

QString NameOfCS(TMapCoordSystem system)
{
    // Reads the tables directly, so asking for a name does not build the converter; a system
    // without a row gives an empty string.
    if (GridSystems.Contains(system)) {
        for (const TGridSystemData& r : GridSystemTable)
            if (r.Id == system)
                return QString::fromLatin1(r.Name);
        return QString();
    }
    for (const TGeoSystemData& r : GeoSystemTable)
        if (r.Id == system)
            return QString::fromLatin1(r.Name);
    return QString();
}

void SetDefaultHemisphere(bool northern)
{
    // Must be set first, because ApplyHemisphere reads it, as does the converter's constructor if
    // this call is the first to need it.
    DefaultNorthern = northern;
    Converter().ApplyHemisphere();
}

bool GetDefaultHemisphere()
{
    return DefaultNorthern;
}
