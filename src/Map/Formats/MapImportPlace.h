#pragma once

#include "src/Map/Coords/MapCoords.h"

#include <QString>
#include <memory>
#include <vector>

class TMap;
class TMapView;
class TProjProjection;
struct TWktSystem;

// Where the points of an imported file land in a map. Each point is first checked as a place on
// Earth in the file's system (a longitude of -180.1 to 180.1 and a latitude of -90.1 to 90.1, as
// ValidateCoords has them; a grid point whose longitude and latitude are those), and in a map of one
// grid zone it must lie within that zone or the zones beside it: a point further away would be
// stored as eastings and northings thousands of kilometres from its place. Then it is converted into
// the map's system, in the map's zone. A map of no place on Earth (paper, plain units) takes the
// numbers as they stand.
class TMapImportPlacer {
public:
    // Points of the system (and zone, for a zoned grid); a zone that is not one of the grid's raises
    // ECoordsError.
    TMapImportPlacer(const TMap& map, TMapCoordSystem source, double zone);
    // Points of the system a file's well-known text names (ReadWktSystem).
    TMapImportPlacer(const TMap& map, const TWktSystem& system);

    // The point in the map's system; ECoordsError, its text a clause that names the point and what
    // is wrong with it, when it has no place there.
    TLogPoint Place(double x, double y) const;
    // False when the file is in the map's own system and zone: its points are stored as they stand,
    // and CheckExtent answers for all of them.
    bool Converts() const { return FConverts; }
    // Checks the corners of the points' extent (when nothing is converted).
    void CheckExtent(const TMapRect& extent) const;
    // The file's system in words ("MGA94 zone 55", "AGD66").
    QString SourceText() const;

private:
    void CheckOnEarth(double x, double y, double& longitude, double& latitude) const;
    void CheckInZone(double longitude, double latitude) const;

    const TMap& FMap;
    TMapCoordSystem FSource = mcWGS84;
    double FZone = 0;
    QString FSourceName;
    std::shared_ptr<const TProjProjection> FToWGS84;
    bool FOnEarth = true;
    bool FConverts = true;
    // The map's zone and the longitudes that it and the zones beside it cover.
    bool FZoned = false;
    double FCentralMeridian = 0;
    double FReach = 0;
};

// The zone a question about a file's grid proposes: the map's own for a map of one grid zone, else
// the view's.
double ProposedZone(const TMap* map, const TMapView* view);

// The note of an import's polygons whose edges cross (their areas are not those of what they
// outline), named by where they stand in the file ("of record" 3, "at lines" 12, 40; the first ten
// named).
QString CrossingPolygonsNote(const QString& file, const QString& one, const QString& many, const std::vector<int>& at);
