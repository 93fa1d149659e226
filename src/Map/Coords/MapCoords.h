#pragma once

#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Rtl/Set.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QtGlobal>
#include <span>
#include <vector>

// Coordinate systems and the small value types in which the map library passes points and
// rectangles; the one entry through which a point or a rectangle is converted from one system and
// zone to another (the arithmetic is the converter's, CoordConverter.h); the texts in which
// coordinates, distances and areas are shown; distances, bearings, rotations and the rectangle,
// segment and polygon tests.
//
// Geographic systems carry X as the longitude and Y as the latitude in decimal degrees, east and
// north positive; grid systems the easting and northing in metres in a zone, the zone a double holding
// a whole number (0: none given); mcLoMetric is tenths of a millimetre on paper; mcOneToOne the
// caller's own unit. Angles of rotation are radians anticlockwise; bearings degrees anticlockwise
// from north (due east is 270).

// The ordinals travel in list items; the names (CoordSystemAsText) are stored in the map database.
enum TMapCoordSystem : quint8 {
    mcNone,
    mcLoMetric,
    mcAMG84,
    mcWGS84,
    mcGDA94,
    mcAGD66,
    mcAGD84,
    mcOneToOne,
    mcMGA94,
    mcNZMG,
    mcUTM,
    mcNZGD49,
    mcNZGD2000,
    mcNZTM,
};
constexpr int MapCoordSystemCount = int(mcNZTM) + 1;
using TMapCoordSystems = TSet<TMapCoordSystem>;

// Metric X/Y: eastings and northings, or paper units.
extern const TMapCoordSystems GridSystems;
// Longitude and latitude on an ellipsoid.
extern const TMapCoordSystems EllipsoidSystems;
// The systems the map exchange-file export offers.
extern const TMapCoordSystems CommonCoordSystems;
// Not tied to the earth.
extern const TMapCoordSystems NonGeographicSystem;
// The system new maps and images get and lists preselect; the map model sets mcWGS84 when it starts.
extern TMapCoordSystem DefaultCoordSystem;

// How angles are written.
enum TMapCoordDisplay { cdDegreesMinutesSeconds, cdDecimalDegrees, cdDegreesDecimalMinutes };

struct TLogPoint {
    double X = 0;
    double Y = 0;
};
// Bounds; valid when West <= East and South <= North.
struct TMapRect {
    double West = 0;
    double North = 0;
    double East = 0;
    double South = 0;
};
struct TMapLine {
    double X1 = 0;
    double Y1 = 0;
    double X2 = 0;
    double Y2 = 0;
};
// A logged position with its label; Value is not read by the coordinate routines.
struct TGPSLogPoint {
    double X = 0;
    double Y = 0;
    qint32 Value = 0;
    QString Name;
};

TLogPoint LogPoint(double x, double y);
TMapRect MapRect(double west, double north, double east, double south);
TMapLine MapLine(double x1, double y1, double x2, double y2);

// Every refused coordinate.
TAV_DECLARE_EXCEPTION(ECoordsError, Exception)

// --- Systems and conversion ---------------------------------------------------------------------

// The stored name ("MGA94"); a value outside the enumeration raises "Unknown coordinate system #<n>".
QString CoordSystemAsText(TMapCoordSystem system);
// The system of a stored name, trimmed and without regard to case; "<None>" and unknown names raise
// "Unknown coordinate system "<NAME>"" with the trimmed upper-cased text.
TMapCoordSystem TextAsCoordSystem(const QString& text);
// True for the grids of several zones: mcAMG84, mcMGA94, mcUTM.
bool CoordSystemHasZone(TMapCoordSystem system);
// Raises ECoordsError for a point of no system or beyond the longitudes -180.1 to 180.1 and the
// latitudes -90.1 to 90.1 of a geographic system; grid points pass as they are. The zone is not used.
void ValidateCoords(TMapCoordSystem system, double x, double y, double zone);
// Both corners, then "East less than West!" and "North less than South!".
void ValidateBoundRectCoords(TMapCoordSystem system, const TMapRect& rect, double zone);
// Converts one point; the destination zone is chosen by the converter (from the longitude) and
// returned in zone2. Between real systems a failure inside the converter is not reported (the
// outputs hold what it wrote); a geographic destination leaves zone2 as it was. Between a real system
// and mcNone the outputs are 0; paper and plain sources are refused ("Metric coords not convertable!",
// "mcOneToOne coords not convertable!"); a real system to paper or a grid to plain units shows "Grid
// transformations not available ..." and aborts silently; a geographic system to plain units shows
// the ellipsoid note and leaves the outputs; mcNZMG to plain units does nothing.
void ConvertCoords(TMapCoordSystem source, double x, double y, double zone, TMapCoordSystem destination, double& x2,
                   double& y2, double& zone2);
// Converts the corners (West, North) and (East, South), which are not re-ordered. A geographic
// source forces the zone of the west edge (zone 1 for the New Zealand systems), brought within the
// zones of a zoned destination grid, on both corners; otherwise each corner goes through
// ConvertCoords and zone2 ends as the zone of the south-east corner.
void ConvertMapRectCoords(TMapCoordSystem source, const TMapRect& rect, double zone, TMapCoordSystem destination,
                          TMapRect& rect2, double& zone2);
// A combo box gets the names of the set's systems in their order, each with its ordinal as the
// item's object; the default system is chosen, or the first item when the set lacks it. Any other
// object is left alone.
void FillObjWithCoordSystems(TObject* control, const TMapCoordSystems& systems);
// Selects the ellipsoid of a geographic system for the grid formulae (Redfern.h); any other system
// raises ECoordsError "SetCoordSystem: <name> is not ellipsoid".
void SetCoordSystem(TMapCoordSystem system);

// --- Texts ----------------------------------------------------------------------------------------

// A negative angle is written with one minus sign before the degrees ("-35° 30'").
QString DegreesToText(double angle, TMapCoordDisplay display);
// The magnitude with a hemisphere letter: E/W for a longitude, N/S for a latitude.
QString DegreesToText2(double angle, bool isLongitude, TMapCoordDisplay display);
// |D| + |M|/60 + |S|/3600, negative when D is; a text that is no number raises ECoordsError.
double TextToDegrees(const QString& degrees, const QString& minutes, const QString& seconds);
// The point converted into the display system and written for display.
void GetCoordinateText(double x, double y, double zone, TMapCoordSystem source, TMapCoordSystem displaySystem,
                       QString& xText, QString& yText, TMapCoordDisplay display);
QString LogPtToText(TMapCoordSystem system, const TLogPoint& point, TMapCoordDisplay display);
QString GPSLogPtToText(TMapCoordSystem system, const TGPSLogPoint& point);
QString MapRectToText(const TMapRect& rect, TMapCoordSystem source, TMapCoordSystem displaySystem);
// A device rectangle's left, top, right and bottom: "(l,t)-(r,b)".
QString RectToText(const QRect& rect);
QString BestTextArea(double squareMetres);
QString BestTextDistance(double metres);
// One of the sixteen compass points ("NNW"), anticlockwise as the bearings run.
QString DegToCompass(double degrees);

// --- Measures -------------------------------------------------------------------------------------

// A distance in metres in the units of the system's maps (degrees of latitude for a geographic
// system, paper units for mcLoMetric, metres otherwise).
double ConvertMetresToLats(double metres, TMapCoordSystem system);
double Distance(double x1, double y1, double x2, double y2);
double PtDistance(const QPoint& p1, const QPoint& p2);
// |dX| + |dY|.
double ApproxDistance(double x1, double y1, double x2, double y2);
double ApproxPtDistance(const QPoint& p1, const QPoint& p2);
// Metres between two points of the system (its units outside the geographic systems); 1.7e308 when
// the distance cannot be computed.
double LogPtDistance(TMapCoordSystem system, const TLogPoint& p1, const TLogPoint& p2);
double LogPtMaxLatitudeDistance(TMapCoordSystem system, const TMapRect& rect);
double LogPtAvgLatitudeDistance(TMapCoordSystem system, const TMapRect& rect);
void MapRectDimensions(const TMapRect& rect, TMapCoordSystem system, double& width, double& height);
double MapRectDistance(const TMapRect& a, const TMapRect& b);
double LogPtBearing(TLogPoint p1, TLogPoint p2);
double LogPtBearing2(const TLogPoint* p1, const TLogPoint* p2);
// |p2 p3| / |p2 p1|, 0 when p1 is p2.
double Angle(const QPoint& p1, const QPoint& p2, const QPoint& p3);
// The distance from p1 to p2 by the geodesic on GRS80 (the inverse solution on the ellipsoid);
// false when it cannot be computed (the iteration does not settle, nearly antipodal points).
bool GeodesicDistance(double lon1, double lat1, double lon2, double lat2, double& metres);

// --- Rotations and rectangles ---------------------------------------------------------------------

void PtRotate(double cx, double cy, double x, double y, double angle, double& x2, double& y2);
void PtRotateInt(int cx, int cy, int x, int y, double angle, int& x2, int& y2);
void LogPtRotate(TLogPoint& point, const TLogPoint& centre, double angle);
void MapRectRotate(double cx, double cy, double angle, TMapRect& rect);
// The bounds of the four corners of the device rectangle rotated about the centre.
QRect RectRotateInt(int cx, int cy, const QRect& rect, double angle);
void MapRectOffset(TMapRect& rect, double dx, double dy);
void InflateMapRect(TMapRect& rect, double dx, double dy);
TLogPoint MapRectMiddle(const TMapRect& rect);
QPoint RectMiddle(const QRect& rect);
void FixupRect(QRect& rect);
// The centroid of a device polygon of at least three points (false for fewer).
bool DevPointsCentre(const std::vector<QPoint>& points, QPoint& centre);

// --- Tests ----------------------------------------------------------------------------------------

// Strictly inside: a point on an edge is outside.
bool IsLogPtInRect(const TLogPoint& point, const TMapRect& rect);
bool IsPLogPtInRect(const TLogPoint* point, const TMapRect& rect);
// a lies strictly inside b.
bool IsRectInside(const TMapRect& a, const TMapRect& b);
// Rectangles that only touch intersect.
bool DoMapRectIntersect(const TMapRect& a, const TMapRect& b);
bool DoLinesIntersect(const TMapLine& line1, const TMapLine& line2);

// The points of a polygon as the polygon tests read them: as stored, and each in a grid system and
// zone (the map point's grid form). The map model's point lists answer it; TLogPointPoly holds points
// of one system and zone.
class TPolyPoints {
public:
    virtual ~TPolyPoints() = default;
    virtual int Count() const = 0;
    virtual TLogPoint Point(int index) const = 0;
    // The point in a grid system: a grid point as stored with its own zone; a geographic point on the
    // transverse Mercator grid of the given zone (0 or more, zoneOut not written), or, for a negative
    // zone, converted into the target with the zone the converter chooses.
    virtual void XYAsGrid(int index, double& x, double& y, double& zoneOut, TMapCoordSystem target, double zone) const = 0;
};

class TLogPointPoly : public TPolyPoints {
public:
    TLogPointPoly(TMapCoordSystem system, double zone, std::vector<TLogPoint> points);
    int Count() const override { return int(FPoints.size()); }
    TLogPoint Point(int index) const override { return FPoints[size_t(index)]; }
    void XYAsGrid(int index, double& x, double& y, double& zoneOut, TMapCoordSystem target, double zone) const override;

private:
    TMapCoordSystem FSystem;
    double FZone;
    std::vector<TLogPoint> FPoints;
};

// Even-odd ray casting. When the systems differ the point is converted into the polygon system, which
// must be a grid (else "Illegal coord system in IsPointInPoly"), and the vertices are taken in it.
bool IsPointInPoly(const TPolyPoints& points, double x, double y, TMapCoordSystem pointSystem,
                   TMapCoordSystem polygonSystem);
// Clockwise as seen with north (Y) up. When the systems differ the test runs in system b, which must
// be a grid, in the zone of the first point.
bool IsPolyClockwise(const TPolyPoints& points, TMapCoordSystem a, TMapCoordSystem b);
// True when two edges of the polygon's rings (each closed back to its first point) cross one another
// where neither ends: a ring that crosses itself (a bow tie) or another ring. Edges that only touch
// (at a shared corner, or a corner on an edge) and edges along one line do not count, nor does a
// crossing through a corner the crossing edges share (a ring pinched there). The edges are
// sorted into cells of a grid over the rings' extent, so a polygon of many short edges is checked in
// time near its number of edges.
bool PolygonCrossesItself(std::span<const std::vector<TLogPoint>> rings);
