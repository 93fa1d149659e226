#include "src/Map/Coords/MapCoords.h"

#include "src/Map/Coords/CoordConverter.h"
#include "src/Map/Coords/Redfern.h"
#include "src/Platform/Rtl/Dialogs.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <algorithm>
#include <cmath>

const TMapCoordSystems GridSystems{mcLoMetric, mcAMG84, mcMGA94, mcNZMG, mcUTM, mcNZTM};
const TMapCoordSystems EllipsoidSystems{mcWGS84, mcGDA94, mcAGD66, mcAGD84, mcNZGD49, mcNZGD2000};
const TMapCoordSystems CommonCoordSystems{mcWGS84, mcGDA94, mcMGA94, mcNZMG, mcUTM, mcNZGD49};
const TMapCoordSystems NonGeographicSystem{mcNone, mcLoMetric, mcOneToOne};
TMapCoordSystem DefaultCoordSystem = mcNone;

namespace {

const char* const CoordSystemNames[MapCoordSystemCount] = {"<None>", "LOMETRIC", "AMG84", "WGS84", "GDA94",
                                                           "AGD66", "AGD84", "OneToOne", "MGA94", "NZMG",
                                                           "UTM", "NZGD49", "NZGD2000", "NZTM2000"};

} // namespace

TLogPoint LogPoint(double x, double y)
{
    return {x, y};
}

TMapRect MapRect(double west, double north, double east, double south)
{
    return {west, north, east, south};
}

TMapLine MapLine(double x1, double y1, double x2, double y2)
{
    return {x1, y1, x2, y2};
}

QString CoordSystemAsText(TMapCoordSystem system)
{
    if (int(system) >= MapCoordSystemCount)
        throw ECoordsError(QStringLiteral("Unknown coordinate system #%1").arg(int(system)));
    return QString::fromLatin1(CoordSystemNames[system]);
}

TMapCoordSystem TextAsCoordSystem(const QString& text)
{
    const QString name = Trim(text).toUpper();
    for (int i = 1; i < MapCoordSystemCount; ++i)
        if (name.compare(QLatin1String(CoordSystemNames[i]), Qt::CaseInsensitive) == 0)
            return TMapCoordSystem(i);
    throw ECoordsError(QStringLiteral("Unknown coordinate system \"%1\"").arg(name));
}

bool CoordSystemHasZone(TMapCoordSystem system)
{
    return system == mcAMG84 || system == mcMGA94 || system == mcUTM;
}

void ValidateCoords(TMapCoordSystem system, double x, double y, double)
{
    if (GridSystems.Contains(system))
        return;
    if (!EllipsoidSystems.Contains(system))
        throw ECoordsError(QStringLiteral("No coordinate system specified!"));
    if (x < -180.1 || x > 180.1)
        throw ECoordsError(QStringLiteral("Invalidate Longitude (west/east) of ")
                           + DegreesToText(x, cdDegreesMinutesSeconds)
                           + QStringLiteral(" - valid range is -180 (west) to +180 (east)"));
    if (y < -90.1 || y > 90.1)
        throw ECoordsError(QStringLiteral("Invalidate Latitude (north/south) of ")
                           + DegreesToText(y, cdDegreesMinutesSeconds)
                           + QStringLiteral(" - valid range is -90 (south) to +90 (north)"));
}

void ValidateBoundRectCoords(TMapCoordSystem system, const TMapRect& rect, double zone)
{
    ValidateCoords(system, rect.West, rect.North, zone);
    ValidateCoords(system, rect.East, rect.South, zone);
    if (rect.East < rect.West)
        throw ECoordsError(QStringLiteral("East less than West!"));
    if (rect.North < rect.South)
        throw ECoordsError(QStringLiteral("North less than South!"));
}

void ConvertCoords(TMapCoordSystem source, double x, double y, double zone, TMapCoordSystem destination, double& x2,
                   double& y2, double& zone2)
{
    if (!NonGeographicSystem.Contains(source) && !NonGeographicSystem.Contains(destination)) {
        // A failure inside the converter is not reported: the outputs hold what it wrote.
        TranslateCoords(source, x, y, zone, destination, x2, y2, zone2);
        return;
    }
    if (source == destination) {
        x2 = x;
        y2 = y;
        zone2 = zone;
        return;
    }
    if (source == mcNone || destination == mcNone) {
        x2 = 0;
        y2 = 0;
        zone2 = 0;
        return;
    }
    if (source == mcLoMetric)
        throw ECoordsError(QStringLiteral("Metric coords not convertable!"));
    if (source == mcOneToOne)
        throw ECoordsError(QStringLiteral("mcOneToOne coords not convertable!"));
    // A real system to paper or plain units.
    if (destination == mcOneToOne && EllipsoidSystems.Contains(source)) {
        ShowMessage(QStringLiteral("Note: Ellipsoid transformations from ") + CoordSystemAsText(source)
                    + QStringLiteral(" to ") + CoordSystemAsText(destination)
                    + QStringLiteral(" not currently supported\r\rThis may result in a 0-150 metre offset from the "
                                     "intended location"));
        return;
    }
    if (destination == mcOneToOne && source == mcNZMG)
        return; // neither converted nor reported; the outputs keep their values
    ShowMessage(QStringLiteral("Grid transformations not available ... (") + CoordSystemAsText(source)
                + QStringLiteral(" to ") + CoordSystemAsText(destination) + QStringLiteral(")"));
    Abort();
}

namespace {

bool IsRealSystem(TMapCoordSystem system)
{
    return int(system) < MapCoordSystemCount && !NonGeographicSystem.Contains(system);
}

// The zone of a rectangle's west edge, within the zones of a zoned destination grid.
double RectZone(TMapCoordSystem source, double west, TMapCoordSystem destination)
{
    double zone = source == mcNZGD49 || source == mcNZGD2000 ? 1 : std::floor((west + 180) / 6) + 1;
    if (CoordSystemHasZone(destination))
        if (const TGridSystem* grid = GridSystemOf(destination)) {
            const double first = grid->Data().FirstZone;
            zone = std::clamp(zone, first, first + grid->Data().ZoneCount - 1);
        }
    return zone;
}

} // namespace

void ConvertMapRectCoords(TMapCoordSystem source, const TMapRect& rect, double zone, TMapCoordSystem destination,
                          TMapRect& rect2, double& zone2)
{
    if (EllipsoidSystems.Contains(source) && IsRealSystem(destination)) {
        const double rectZone = RectZone(source, rect.West, destination);
        zone2 = rectZone;
        TranslateCoords(source, rect.West, rect.North, rectZone, destination, rect2.West, rect2.North);
        TranslateCoords(source, rect.East, rect.South, rectZone, destination, rect2.East, rect2.South);
        return;
    }
    ConvertCoords(source, rect.West, rect.North, zone, destination, rect2.West, rect2.North, zone2);
    ConvertCoords(source, rect.East, rect.South, zone, destination, rect2.East, rect2.South, zone2);
}

void FillObjWithCoordSystems(TObject* control, const TMapCoordSystems& systems)
{
    auto* combo = dynamic_cast<TComboBox*>(control);
    if (!combo)
        return;
    combo->Items().Clear();
    int chosen = -1;
    for (int i = 0; i < MapCoordSystemCount; ++i) {
        const auto system = TMapCoordSystem(i);
        if (!systems.Contains(system))
            continue;
        const int index = combo->Items().AddObject(CoordSystemAsText(system), IntToObj(i));
        if (system == DefaultCoordSystem)
            chosen = index;
    }
    combo->SetItemIndex(chosen >= 0 ? chosen : (combo->Items().Count() > 0 ? 0 : -1));
}

void SetCoordSystem(TMapCoordSystem system)
{
    switch (system) {
    case mcNone: SetCoordSet(csNone); return;
    case mcWGS84: SetCoordSet(csWGS84); return;
    case mcGDA94: SetCoordSet(csGDA94); return;
    case mcAGD66:
    case mcAGD84: SetCoordSet(csAGD84); return;
    case mcNZGD49: SetCoordSet(csNZGD49); return;
    case mcNZGD2000: SetCoordSet(csNZGD2000); return;
    default:
        throw ECoordsError(QStringLiteral("SetCoordSystem: ") + CoordSystemAsText(system) + QStringLiteral(" is not ellipsoid"));
    }
}
