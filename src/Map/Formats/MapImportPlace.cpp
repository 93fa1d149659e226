#include "src/Map/Formats/MapImportPlace.h"

#include "src/Map/Coords/CoordConverter.h"
#include "src/Map/Coords/ProjApi.h"
#include "src/Map/Model/MapStore.h"
#include "src/Map/Model/MapUtils.h"
#include "src/Map/View/MapView.h"

#include <QStringList>
#include <cmath>

namespace {

QString CoordNumber(double v)
{
    return QString::number(v, 'g', 12);
}

QString PointText(double x, double y)
{
    return CoordNumber(x) + QStringLiteral(", ") + CoordNumber(y);
}

QString PlaceText(double longitude, double latitude)
{
    return DegreesToText2(longitude, true, cdDegreesMinutesSeconds) + QStringLiteral(", ")
           + DegreesToText2(latitude, false, cdDegreesMinutesSeconds);
}

bool OnEarthSystem(TMapCoordSystem system)
{
    return !NonGeographicSystem.Contains(system);
}

// The zone's row of a zoned grid; nullptr when the grid has no such zone.
const TGridZone* ZoneOf(TMapCoordSystem system, double zone)
{
    const TGridSystem* grid = GridSystemOf(system);
    if (!grid)
        return nullptr;
    for (const TGridZone& z : grid->Zones())
        if (z.Zone == int(zone))
            return &z;
    return nullptr;
}

} // namespace

TMapImportPlacer::TMapImportPlacer(const TMap& map, TMapCoordSystem source, double zone) : FMap(map), FSource(source), FZone(zone)
{
    FOnEarth = OnEarthSystem(map.CoordSystem);
    if (FOnEarth && CoordSystemHasZone(source) && !ZoneOf(source, zone))
        throw ECoordsError(QStringLiteral("zone %1 is not a zone of %2").arg(CoordNumber(zone), CoordSystemAsText(source)));
    if (FOnEarth && CoordSystemHasZone(map.CoordSystem) && map.Zone > 0)
        if (const TGridZone* own = ZoneOf(map.CoordSystem, map.Zone)) {
            FZoned = true;
            FCentralMeridian = own->CentralMeridian;
            FReach = 1.5 * (own->EastEdge - own->WestEdge);
        }
    const bool sameZone = !CoordSystemHasZone(source) || !FZoned || int(zone) == map.Zone;
    FConverts = FOnEarth && !(source == map.CoordSystem && sameZone);
}

TMapImportPlacer::TMapImportPlacer(const TMap& map, const TWktSystem& system)
    : TMapImportPlacer(map, system.ToWGS84 ? mcWGS84 : system.System, system.ToWGS84 ? 0 : system.Zone)
{
    FSourceName = system.Name;
    FToWGS84 = system.ToWGS84;
    if (FToWGS84)
        FConverts = FOnEarth;
}

QString TMapImportPlacer::SourceText() const
{
    if (!FSourceName.isEmpty())
        return QLatin1Char('"') + FSourceName + QLatin1Char('"');
    if (CoordSystemHasZone(FSource))
        return CoordSystemAsText(FSource) + QStringLiteral(" zone ") + CoordNumber(FZone);
    return CoordSystemAsText(FSource);
}

void TMapImportPlacer::CheckOnEarth(double x, double y, double& longitude, double& latitude) const
{
    if (!std::isfinite(x) || !std::isfinite(y))
        throw ECoordsError(QStringLiteral("the point %1 is not a number").arg(PointText(x, y)));
    longitude = x, latitude = y;
    bool converted = true;
    if (FToWGS84) {
        converted = FToWGS84->Forward(longitude, latitude);
    } else if (GridSystems.Contains(FSource)) {
        converted = TranslateCoords(FSource, x, y, FZone, mcWGS84, longitude, latitude);
    } else {
        try {
            ValidateCoords(FSource, x, y, FZone);
        } catch (const ECoordsError& e) {
            throw ECoordsError(QStringLiteral("the point %1 is no place on Earth in %2: %3").arg(PointText(x, y), SourceText(), e.Message()));
        }
        return;
    }
    if (!converted || !std::isfinite(longitude) || !std::isfinite(latitude) || longitude < -180.1 || longitude > 180.1 || latitude < -90.1
        || latitude > 90.1)
        throw ECoordsError(QStringLiteral("the point %1 is no place on Earth in %2").arg(PointText(x, y), SourceText()));
}

void TMapImportPlacer::CheckInZone(double longitude, double latitude) const
{
    // A datum's shift of a few hundred metres does not matter here: the longitude is taken as it is.
    if (!FZoned)
        return;
    const double away = std::remainder(longitude - FCentralMeridian, 360.0);
    if (std::fabs(away) > FReach)
        throw ECoordsError(QStringLiteral("the point at %1 lies outside zone %2 of the map and the zones beside it (%3 to %4): it would be "
                                          "stored thousands of kilometres from its place")
                               .arg(PlaceText(longitude, latitude))
                               .arg(FMap.Zone)
                               .arg(DegreesToText2(std::remainder(FCentralMeridian - FReach, 360.0), true, cdDecimalDegrees),
                                    DegreesToText2(std::remainder(FCentralMeridian + FReach, 360.0), true, cdDecimalDegrees)));
}

TLogPoint TMapImportPlacer::Place(double x, double y) const
{
    if (!FOnEarth)
        return {x, y};
    double longitude = 0, latitude = 0;
    CheckOnEarth(x, y, longitude, latitude);
    CheckInZone(longitude, latitude);
    if (!FConverts)
        return {x, y};
    TLogPoint p;
    if (FToWGS84)
        ConvertIntoMapSystem(FMap, mcWGS84, longitude, latitude, 0, p.X, p.Y);
    else if (GridSystems.Contains(FSource) && FZoned)
        // Already in longitude and latitude: into the map's zone from there.
        ConvertIntoMapSystem(FMap, mcWGS84, longitude, latitude, 0, p.X, p.Y);
    else
        ConvertIntoMapSystem(FMap, FSource, x, y, FZone, p.X, p.Y);
    if (!std::isfinite(p.X) || !std::isfinite(p.Y))
        throw ECoordsError(QStringLiteral("the point %1 of %2 cannot be converted into the map's %3").arg(PointText(x, y), SourceText(),
                                                                                                       CoordSystemAsText(FMap.CoordSystem)));
    return p;
}

void TMapImportPlacer::CheckExtent(const TMapRect& extent) const
{
    if (!FOnEarth)
        return;
    for (const auto& [x, y] : {std::pair{extent.West, extent.South}, std::pair{extent.West, extent.North}, std::pair{extent.East, extent.South},
                               std::pair{extent.East, extent.North}}) {
        double longitude = 0, latitude = 0;
        CheckOnEarth(x, y, longitude, latitude);
        CheckInZone(longitude, latitude);
    }
}

double ProposedZone(const TMap* map, const TMapView* view)
{
    if (map && CoordSystemHasZone(map->CoordSystem) && map->Zone > 0)
        return map->Zone;
    return view ? view->GetViewZone() : 50;
}

QString CrossingPolygonsNote(const QString& file, const QString& one, const QString& many, const std::vector<int>& at)
{
    QStringList named;
    for (size_t i = 0; i < at.size() && i < 10; ++i)
        named << QString::number(at[i]);
    QString list = named.join(QStringLiteral(", "));
    if (at.size() > 10)
        list += QStringLiteral(" and %1 more").arg(at.size() - 10);
    return at.size() == 1
               ? QStringLiteral("Please note: the polygon %1 %2 of %3 crosses itself, so its area is not the area it outlines. "
                                "Check its edges on the map.")
                     .arg(one, list, file)
               : QStringLiteral("Please note: the polygons %1 %2 of %3 cross themselves, so their areas are not the areas they "
                                "outline. Check their edges on the map.")
                     .arg(many, list, file);
}
