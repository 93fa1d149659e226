/*
 * Converts between longitude and latitude, a projection's own grid and device pixels, for a family
 * of map projections. InitParams has to run first to set the ellipsoid and limits; SetMapWindow
 * then fits the requested window to the device shape and stores the grid centre, the device origin
 * and the grid units per pixel. After that a point goes through LLToXY or XYtoLL plus one linear
 * step, except in TMapSliding, which chains two box transforms instead. The zone grids also share
 * Zone, SecondZone, ZoneSplit and LastZone, so the order of conversions matters there. Failures
 * travel as exceptions up to the window and pixel methods, which mostly turn them into a zero
 * scale or a marker position.
 */
#include "src/Map/Coords/MapProjection.h"

#include "src/Map/Coords/CoordConverter.h"
#include "src/Map/Coords/Geomath.h"
#include "src/Map/Coords/ProjApi.h"
#include "src/Map/Coords/Redfern.h"

#include <QScopeGuard>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// Radians per degree: multiply to go to radians, divide to come back.
constexpr double Deg = M_PI / 180.0;

// A step of the mapping that cannot be computed.
[[noreturn]] void Fail(const char* what)
{
    throw ECoordsError(QString::fromLatin1(what));
}

// Zero counts as positive, so a zero difference still yields a usable direction.
double SignOf(double v)
{
    return v >= 0 ? 1 : -1;
}

// Halves to even, as the device positions are rounded; a value beyond the integers fails.
int RoundPixel(double v)
{
    // The test comes before the cast because converting a non-finite or too large double to int is
    // undefined behaviour in C++.
    if (!std::isfinite(v) || v > double(std::numeric_limits<int>::max()) || v < double(std::numeric_limits<int>::min()))
        Fail("pixel out of range");
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return int(std::nearbyint(v));
}

// Turns the false result of TranslateCoords into an exception, so that callers can chain
// conversions without checking each one.
void Translate(TMapCoordSystem from, double x, double y, double zone, TMapCoordSystem to, double& x2, double& y2)
{
    if (!TranslateCoords(from, x, y, zone, to, x2, y2))
        Fail("conversion failed");
}

} // namespace

// --- Base ---------------------------------------------------------------------------------------

void TMapProjection::InitParams()
{
    MinX = -180;
    MaxX = 180;
    MaxY = 90;
    MinY = -90;
    MinWidth = MinHeight = 0.00005;
    MaxWidth = 180;
    MaxHeight = 90;
    // The WGS84 ellipsoid. The eccentricity terms below derive from the flattening: 2f - f * f is
    // about 0.00669438. Subclasses build their series from these values, so they call this method
    // first.
    SemiMajorAxis = 6378137.0;
    Flattening = 1 / 298.257223563;
    EccSquared = 2 * Flattening - Flattening * Flattening;
    Eccentricity = std::sqrt(EccSquared);
    EccFourth = EccSquared * EccSquared;
    EccSixth = EccSquared * EccFourth;
}

// Limits the window in grid units, so the Min and Max fields must be in the units LLToXY returns.
// The corners are put in order first, and the arguments are not written until the limits have been
// applied.
bool TMapProjection::ClipWindow(double& west, double& north, double& east, double& south)
{
    double x1, y1, x2, y2;
    LLToXY(west, north, x1, y1);
    LLToXY(east, south, x2, y2);
    if (y2 > y1)
        std::swap(y1, y2);
    if (x2 < x1)
        std::swap(x1, x2);
    // Reports only that an edge passed a limit. A window that is merely resized about its centre
    // still returns false.
    bool clamped = false;
    const auto clamp = [&] {
        if (x1 < MinX) {
            x1 = MinX;
            clamped = true;
        }
        if (x2 > MaxX) {
            x2 = MaxX;
            clamped = true;
        }
        if (y1 > MaxY) {
            y1 = MaxY;
            clamped = true;
        }
        if (y2 < MinY) {
            y2 = MinY;
            clamped = true;
        }
    };
    // Keeps the centre and moves both edges, then clamps again because a moved edge may now lie
    // beyond a limit.
    const auto widthTo = [&](double width) {
        const double c = (x1 + x2) / 2;
        x1 = c - width / 2;
        x2 = c + width / 2;
        clamp();
    };
    const auto heightTo = [&](double height) {
        const double c = (y1 + y2) / 2;
        y1 = c + height / 2;
        y2 = c - height / 2;
        clamp();
    };
    clamp();
    if (std::abs(x2 - x1) < MinWidth)
        widthTo(MinWidth);
    if (std::abs(y1 - y2) < MinHeight)
        heightTo(MinHeight);
    // With TMapLinear a window from -180 to 180 is 360 wide against a MaxWidth of 180, so it
    // becomes -90 to 90.
    if (std::abs(x2 - x1) > MaxWidth)
        widthTo(MaxWidth);
    if (std::abs(y1 - y2) > MaxHeight)
        heightTo(MaxHeight);
    XYtoLL(x1, y1, west, north);
    XYtoLL(x2, y2, east, south);
    return clamped;
}

// Converts just the north-west and south-east corners. On a grid whose lines curve against the
// meridians, the result is not the bounding box of the area.
void TMapProjection::LLToXYRect(const TMapRect& geographic, TMapRect& grid)
{
    LLToXY(geographic.West, geographic.North, grid.West, grid.North);
    LLToXY(geographic.East, geographic.South, grid.East, grid.South);
}

void TMapProjection::XYtoLLRect(const TMapRect& grid, TMapRect& geographic)
{
    XYtoLL(grid.West, grid.North, geographic.West, geographic.North);
    XYtoLL(grid.East, grid.South, geographic.East, geographic.South);
}

// Grid y grows northwards and device y downwards, hence the subtraction for dy. With a centre of
// 0, a scale of 2 and an origin of 100, grid (50, 50) lands on pixel (125, 75). The scales must
// not be zero, which the callers check.
void TMapProjection::GridToDevice(double x, double y, int& dx, int& dy) const
{
    dx = RoundPixel((x - LogCentreX) / ScaleX) + DevOrgX;
    dy = DevOrgY - RoundPixel((y - LogCentreY) / ScaleY);
}

// The inverse of GridToDevice. Nothing is divided here, so with a zero scale each pixel yields the
// grid centre.
void TMapProjection::DeviceToGrid(int dx, int dy, double& x, double& y) const
{
    x = (dx - DevOrgX) * ScaleX + LogCentreX;
    y = LogCentreY - (dy - DevOrgY) * ScaleY;
}

void TMapProjection::MapLPtoDP(double lon, double lat, int& dx, int& dy)
{
    try {
        if (ScaleX == 0 || ScaleY == 0)
            Fail("no mapping");
        double x, y;
        LLToXY(lon, lat, x, y);
        // LLToXY has just left the point's zone in LastZone. A coordinate from a foreign zone
        // would look valid but land in the wrong place, so it is refused. Projections that leave
        // LastZone alone pass, because the base SetMapWindow copies it to Zone.
        if (LastZone != Zone && LastZone != SecondZone)
            Fail("another zone");
        GridToDevice(x, y, dx, dy);
    } catch (...) {
        // Both outputs get the marker even if just one axis failed, so testing either is enough.
        dx = dy = NoDevicePosition;
    }
}

void TMapProjection::MapDPtoLP(int dx, int dy, double& lon, double& lat)
{
    try {
        double x, y;
        DeviceToGrid(dx, dy, x, y);
        XYtoLL(x, y, lon, lat);
    } catch (...) {
        lon = lat = NoGeographicPosition;
    }
}

// The corners are mapped separately, so one can hold NoDevicePosition while the other is valid.
// QRect returns the given corner from right() and bottom(), which MapDPtoLPRect relies on to get
// back to the same pixels.
void TMapProjection::MapLPtoDPRect(const TMapRect& geographic, QRect& device)
{
    int l, t, r, b;
    MapLPtoDP(geographic.West, geographic.North, l, t);
    MapLPtoDP(geographic.East, geographic.South, r, b);
    device = QRect(QPoint(l, t), QPoint(r, b));
}

void TMapProjection::MapDPtoLPRect(const QRect& device, TMapRect& geographic)
{
    MapDPtoLP(device.left(), device.top(), geographic.West, geographic.North);
    MapDPtoLP(device.right(), device.bottom(), geographic.East, geographic.South);
}

// Takes lengths in grid units, not positions: no origin is applied and the sign is dropped.
void TMapProjection::ScaleLPtoDP(double dx, double dy, int& px, int& py)
{
    try {
        if (ScaleX == 0 || ScaleY == 0)
            Fail("no mapping");
        px = RoundPixel(std::abs(dx / ScaleX));
        py = RoundPixel(std::abs(dy / ScaleY));
    } catch (...) {
        px = py = NoDevicePosition;
    }
}

// Pulls the point x, y, given in pixels, onto a diagonal starting at a and heading towards the
// quadrant of b. The work is done in grid units, so the steps are equal on the ground grid rather
// than on screen; the result comes back as whole pixels.
void TMapProjection::MakeIsotropic(double ax, double ay, double bx, double by, double& x, double& y)
{
    const auto toGrid = [this](double px, double py) {
        double lon, lat;
        MapDPtoLP(int(std::trunc(px)), int(std::trunc(py)), lon, lat);
        TPt g;
        LLToXY(lon, lat, g.X, g.Y);
        return g;
    };
    try {
        const TPt a = toGrid(ax, ay), b = toGrid(bx, by);
        TPt p = toGrid(x, y);
        // Coinciding a and b give no direction, so the point collapses onto a.
        if (std::hypot(b.X - a.X, b.Y - a.Y) <= 0)
            p = a;
        else {
            // The diagonal's step is pi/4 of the distance, as the editor has always drawn it.
            const double t = std::hypot(p.X - a.X, p.Y - a.Y) * 0.7853981633974483;
            // With a at (0, 0), b at (10, -5) and p at (60, 80), the distance is 100 and t is
            // 78.54, giving (78.54, -78.54). Only the signs of b matter, not its distance.
            p = TPt(a.X + t * SignOf(b.X - a.X), a.Y + t * SignOf(b.Y - a.Y));
        }
        double lon, lat;
        XYtoLL(p.X, p.Y, lon, lat);
        int dx, dy;
        MapLPtoDP(lon, lat, dx, dy);
        x = dx;
        y = dy;
    } catch (...) {
        x = y = NoDevicePosition;
    }
}

// Keeps the point's grid distance from a but moves it onto the line through a and b. The ratios
// over d split that distance between the axes; for d of zero the point becomes a. Exceptions from
// the conversions reach the caller here, unlike in MakeIsotropic.
void TMapProjection::MoveIsotropically(double alon, double alat, double blon, double blat, double& lon, double& lat)
{
    TPt a, b, p;
    LLToXY(alon, alat, a.X, a.Y);
    LLToXY(blon, blat, b.X, b.Y);
    LLToXY(lon, lat, p.X, p.Y);
    const double d = std::hypot(b.X - a.X, b.Y - a.Y);
    if (d <= 0)
        p = a;
    else {
        const double dp = std::hypot(p.X - a.X, p.Y - a.Y);
        p = TPt(a.X + dp * std::abs(b.X - a.X) / d * SignOf(a.Y - b.Y), a.Y + dp * std::abs(b.Y - a.Y) / d * SignOf(a.X - b.X));
    }
    XYtoLL(p.X, p.Y, lon, lat);
}

// Stores a mapping whose grid corners the caller has already computed, so nothing is projected and
// Zone is left as it is. An empty device rectangle throws before any field changes.
void TMapProjection::SetMapping(double west, double north, double east, double south, double x1, double y1, double x2,
                                double y2, int left, int top, int right, int bottom)
{
    if (right == left || bottom == top)
        Fail("empty device rectangle");
    CentralMeridian = (west + east) / 2;
    // Halves are cut off: a rectangle from 10 to 15 has its origin at 12.
    DevOrgX = qint32(std::trunc(left + std::abs(right - left) / 2.0));
    DevOrgY = qint32(std::trunc(top + std::abs(bottom - top) / 2.0));
    WindowScaleY = (north - south) / (bottom - top);
    LogCentreX = x1 + (x2 - x1) / 2;
    LogCentreY = y1 + (y2 - y1) / 2;
    // Grid units per pixel, kept positive; the direction of the axes is handled in GridToDevice
    // and DeviceToGrid.
    ScaleX = std::abs(x2 - x1) / std::abs(right - left);
    ScaleY = std::abs(y1 - y2) / std::abs(bottom - top);
    Window = MapRect(west, north, east, south);
}

void TMapProjection::SetMapWindow(TMapCoordSystem, double& west, double& north, double& east, double& south, int left, int top,
                                  int right, int bottom)
{
    // Fits the window in degrees. A failure here is swallowed and the mapping below is still
    // attempted with the values reached so far.
    try {
        ClipWindow(west, north, east, south);
        const double w = east - west, h = north - south;
        if (h != 0) {
            DevWidth = right - left;
            DevHeight = bottom - top;
            if (DevHeight != 0) {
                // The window is widened or heightened, not cut. A window of 10 by 10 degrees on a
                // device of 200 by 100 has ratio 1 against 2, so its width becomes 10 / 100 * 200
                // = 20 about the same centre.
                if (std::abs(w / h) < std::abs(double(DevWidth) / DevHeight)) {
                    const double wide = h / DevHeight * DevWidth, c = (west + east) / 2;
                    west = c - wide / 2;
                    east = c + wide / 2;
                } else {
                    const double high = w / DevWidth * DevHeight, c = (north + south) / 2;
                    north = c + high / 2;
                    south = c - high / 2;
                }
            }
        }
    } catch (...) {
    }
    try {
        if (right == left || bottom == top)
            Fail("empty device rectangle");
        // Must be set before the conversions below, since the Mercator projections measure x from
        // this meridian.
        CentralMeridian = (west + east) / 2;
        DevOrgX = qint32(std::trunc(left + std::abs(right - left) / 2.0));
        DevOrgY = qint32(std::trunc(top + std::abs(bottom - top) / 2.0));
        WindowScaleY = (north - south) / (bottom - top);
        double cx, cy;
        LLToXY((west + east) / 2, (north + south) / 2, cx, cy);
        // The zone is taken from the window's centre, and has to be read now because the corner
        // conversions may overwrite LastZone.
        Zone = LastZone;
        double x1, y1, x2, y2;
        LLToXY(west, north, x1, y1);
        LLToXY(east, south, x2, y2);
        LogCentreX = x1 + (x2 - x1) / 2;
        LogCentreY = y1 + (y2 - y1) / 2;
        ScaleX = std::abs(x2 - x1) / std::abs(right - left);
        ScaleY = std::abs(y1 - y2) / std::abs(bottom - top);
        Window = MapRect(west, north, east, south);
    } catch (...) {
        // A zero scale marks the absence of a mapping; MapLPtoDP and ScaleLPtoDP test for it
        // before dividing.
        ScaleX = ScaleY = 0;
    }
}

// Pads the grid corners evenly on the shorter axis until w by h has the device's shape. For 200 by
// 100 on 100 by 100 pixels, s is 2 and pad is (100 - 50) / 2 * 2 = 50, so 50 is added north and
// south. w and h may be measured otherwise than from the corners. Returns false, with the corners
// untouched, if any size is zero.
bool TMapProjection::FitGrid(double w, double h, double& x1, double& y1, double& x2, double& y2, int left, int top, int right,
                             int bottom)
{
    DevWidth = right - left;
    DevHeight = bottom - top;
    if (DevHeight == 0 || DevWidth == 0 || h == 0 || w == 0)
        return false;
    if (std::abs(w / h) > std::abs(double(DevWidth) / DevHeight)) {
        const double s = w / DevWidth, pad = (DevHeight - h / s) / 2 * s;
        y1 += pad;
        y2 -= pad;
    } else {
        const double s = h / DevHeight, pad = (DevWidth - w / s) / 2 * s;
        x1 -= pad;
        x2 += pad;
    }
    return true;
}

// --- Identity mappings ----------------------------------------------------------------------------

void TMapLinear::InitParams()
{
    TMapProjection::InitParams();
    // Degrees serve directly as grid units here, so 180 admits the full height from pole to pole.
    MaxHeight = 180;
}

void TMapLinear::LLToXY(double lon, double lat, double& x, double& y)
{
    x = lon;
    y = lat;
}

void TMapLinear::XYtoLL(double x, double y, double& lon, double& lat)
{
    lon = x;
    lat = y;
}

void TMapMetric::InitParams()
{
    TMapProjection::InitParams();
    MinX = -1000000;
    MaxX = 1000000;
    MaxY = 1000000;
    MinY = -1000000;
    MinWidth = MinHeight = 2;
    MaxWidth = MaxHeight = 1000000;
}

int TMapMetric::GetDPI_X() const
{
    // Dividing by 100 and 2.54 takes window units as hundredths of a centimetre and yields inches:
    // 2540 units are 10 inches, so 1005 pixels give 100.5, cut to 100.
    return int(std::trunc(DevWidth / std::abs((Window.East - Window.West) / 100 / 2.54)));
}

int TMapMetric::GetDPI_Y() const
{
    return int(std::trunc(DevHeight / std::abs((Window.North - Window.South) / 100 / 2.54)));
}

// --- Sliding --------------------------------------------------------------------------------------

void TMapSliding::InitParams()
{
    TMapProjection::InitParams();
    MaxHeight = 180;
}

// Zones are 6 degrees wide, counted from 180 west, and a border belongs to the zone east of it:
// 150 gives 330 / 6 + 1 = 56. Longitudes from -180 up to but excluding 180 give 1 to 60.
int TMapSliding::UTMZoneOf(double lon)
{
    return int(std::floor((lon + 180) / 6)) + 1;
}

// Leaves the window as it is and reports no clamping.
bool TMapSliding::ClipWindow(double&, double&, double&, double&)
{
    return false;
}

// A plain box-to-box transform, not a UTM conversion; UTM only supplied the size of the metre box
// in SetMapWindow.
void TMapSliding::LLToXY(double lon, double lat, double& x, double& y)
{
    const TPt p = GeoToMetres.Direct(TPt(lon, lat));
    x = p.X;
    y = p.Y;
}

void TMapSliding::XYtoLL(double x, double y, double& lon, double& lat)
{
    const TPt p = GeoToMetres.Inverse(TPt(x, y));
    lon = p.X;
    lat = p.Y;
}

void TMapSliding::MapLPtoDP(double lon, double lat, int& dx, int& dy)
{
    try {
        // Goes through the two transforms, so ScaleX, ScaleY and the device origin play no part in
        // positions here.
        const TPt p = MetresToDevice.Direct(GeoToMetres.Direct(TPt(lon, lat)));
        dx = RoundPixel(p.X);
        dy = RoundPixel(p.Y);
    } catch (...) {
        dx = dy = NoDevicePosition;
    }
}

void TMapSliding::MapDPtoLP(int dx, int dy, double& lon, double& lat)
{
    const TPt p = GeoToMetres.Inverse(MetresToDevice.Inverse(TPt(dx, dy)));
    lon = p.X;
    lat = p.Y;
}

void TMapSliding::SetMapWindow(TMapCoordSystem, double& west, double& north, double& east, double& south, int left, int top,
                               int right, int bottom)
{
    try {
        if (right == left || bottom == top)
            Fail("empty device rectangle");
        GeoBox = TMBR(west, south, east, north);
        DeviceBox = TMBR(left, top, right, bottom);
        const double midLon = (west + east) / 2, midLat = (north + south) / 2;
        // One zone is used for all four edge points, taken from the centre, because eastings from
        // different zones cannot be subtracted.
        const int z = UTMZoneOf(GeoBox.GetCenter().X);
        double eastE, eastN, westE, westN, northE, northN, southE, southN;
        Translate(mcWGS84, east, midLat, z, mcUTM, eastE, eastN);
        Translate(mcWGS84, west, midLat, z, mcUTM, westE, westN);
        Translate(mcWGS84, midLon, north, z, mcUTM, northE, northN);
        Translate(mcWGS84, midLon, south, z, mcUTM, southE, southN);
        // The width is measured along the middle latitude and the height along the middle
        // longitude, which sets the metre box to the ground size near the centre.
        const double w = std::abs(eastE - westE), h = std::abs(northN - southN);
        MetreBox = TMBR(TPt(0, 0), w, h);
        GeoToMetres = TTransform(GeoBox, MetreBox);
        MetresToDevice.Fit(MetreBox, DeviceBox);
        // Device rows count downwards while latitude grows upwards, so the fitted transform is
        // flipped.
        MetresToDevice.FlipVertical(0);
        CentralMeridian = midLon;
        // The larger metres-per-pixel value is the one at which the whole window fits on both
        // axes.
        ScaleX = ScaleY = std::max(w / std::abs(right - left), h / std::abs(bottom - top));
        DevOrgX = qint32(std::trunc(left + std::abs(right - left) / 2.0));
        DevOrgY = qint32(std::trunc(top + std::abs(bottom - top) / 2.0));
        // The centre is held in degrees here, and this class's own pixel mappings do not read it.
        LogCentreX = midLon;
        LogCentreY = midLat;
    } catch (...) {
        ScaleX = ScaleY = 0;
    }
}

// --- Mercator and transverse Mercator ---------------------------------------------------------------

void TMapMercator::InitParams()
{
    // Radius is copied from SemiMajorAxis, so the base values must be in place first. The meridian
    // of 120 only holds until SetMapWindow puts the window's middle there.
    TMapProjection::InitParams();
    CentralMeridian = 120;
    Radius = SemiMajorAxis;
    RadiusReciprocal = 1 / Radius;
}

void TMapMercator::LLToXY(double lon, double lat, double& x, double& y)
{
    const double cm = CentralMeridian, a = Radius, e = Eccentricity;
    // Brings the longitude within 180 degrees of the meridian, so a window over the date line
    // stays in one piece: with a meridian of 170, -175 becomes 185 and lies 15 degrees east.
    while (lon - cm < -180)
        lon += 360;
    while (lon - cm > 180)
        lon -= 360;
    x = (lon - cm) * a * Deg;
    if (std::abs(lat) >= 90) {
        y = 1e100;
        return;
    }
    const double phi = lat * Deg, es = e * std::sin(phi);
    // The spherical Mercator formula times a correction for the ellipsoid, which vanishes when the
    // eccentricity is zero.
    y = a * std::log(std::tan(M_PI / 4 + phi / 2) * std::pow((1 - es) / (1 + es), e / 2));
    // A result that is not finite becomes the grid origin instead of an exception.
    if (!std::isfinite(x) || !std::isfinite(y))
        x = y = 0;
}

void TMapMercator::XYtoLL(double x, double y, double& lon, double& lat)
{
    const double a = Radius, e = Eccentricity;
    lon = x / a / Deg + CentralMeridian;
    const double t = std::exp(-y / a);
    // The ellipsoidal latitude has no closed form, so it starts from the spherical one and is
    // refined by feeding each result back in. It stops when a round changes it by at most 1e-7
    // degrees, about a centimetre on the ground, or after 100 rounds.
    double lat0 = 90 - 2 * std::atan(t) / Deg, lat1 = lat0;
    for (int i = 0; i < 100; ++i) {
        const double es = e * std::sin(lat0 * Deg);
        lat1 = 90 - 2 * std::atan(t * std::pow((1 - es) / (1 + es), e / 2)) / Deg;
        if (std::abs(std::abs(lat1) - std::abs(lat0)) <= 1e-7)
            break;
        lat0 = lat1;
    }
    lat = lat1;
    if (!std::isfinite(lon) || !std::isfinite(lat))
        lon = lat = 0;
}

namespace {
// The scale on the central meridian, as in UTM.
constexpr double TMk0 = 0.9996;
}

void TMapTM::InitParams()
{
    // The series factors depend only on the eccentricity, so they are computed once here, after
    // the ellipsoid is set. The M values give the meridian arc length in LLToXY, the J values undo
    // it in XYtoLL.
    TMapMercator::InitParams();
    const double e2 = EccSquared, e4 = EccFourth, e6 = EccSixth;
    EPrimeSquared = e2 / (1 - e2);
    const double e1 = (1 - std::sqrt(1 - e2)) / (1 + std::sqrt(1 - e2));
    M1 = 1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256;
    M2 = 3 * e2 / 8 + 3 * e4 / 32 + 45 * e6 / 1024;
    M3 = 15 * e4 / 256 + 45 * e6 / 1024;
    M4 = 35 * e6 / 3072;
    J1 = 3 * e1 / 2 - 27 * std::pow(e1, 3) / 32;
    J2 = 21 * e1 * e1 / 16 - 55 * std::pow(e1, 4) / 32;
    J3 = 151 * std::pow(e1, 3) / 96;
    J4 = 1097 * std::pow(e1, 4) / 512;
}

void TMapTM::LLToXY(double lon, double lat, double& x, double& y)
{
    const double a = Radius, e2 = EccSquared, ep2 = EPrimeSquared;
    // Takes the shorter way round: longitude 170 with a meridian of -175 differs by 345, which
    // becomes -15.
    double dl = lon - CentralMeridian;
    if (std::abs(dl) > 360)
        dl -= 360 * SignOf(dl);
    if (std::abs(dl) > 180)
        dl = -SignOf(dl) * (360 - std::abs(dl));
    const double phi = lat * Deg;
    // Distance along the meridian from the equator to this latitude.
    const double m = a * (M1 * phi - M2 * std::sin(2 * phi) + M3 * std::sin(4 * phi) - M4 * std::sin(6 * phi));
    // The tangent has no usable value at a pole, and the meridians meet there, so x is zero.
    if (std::abs(phi) == M_PI / 2) {
        x = 0;
        y = TMk0 * m;
        return;
    }
    const double s = std::sin(phi), c = std::cos(phi);
    const double n = a / std::sqrt(1 - e2 * s * s), t = std::tan(phi) * std::tan(phi), cc = ep2 * c * c, aa = dl * Deg * c;
    // Power series in aa, the longitude difference scaled by the cosine of latitude, so accuracy
    // falls away from the meridian. No false easting or northing is added: x is negative west of
    // the meridian and y negative south of the equator.
    x = TMk0 * n * (aa + (1 - t + cc) * std::pow(aa, 3) / 6 + (5 - 18 * t + t * t + 72 * cc - 58 * ep2) * std::pow(aa, 5) / 120);
    y = TMk0 * (m + n * std::tan(phi) *
                        (aa * aa / 2 + (5 - t + 9 * cc + 4 * cc * cc) * std::pow(aa, 4) / 24 +
                         (61 - 58 * t + t * t + 600 * cc - 330 * ep2) * std::pow(aa, 6) / 720));
}

void TMapTM::XYtoLL(double x, double y, double& lon, double& lat)
{
    const double a = Radius, e2 = EccSquared, ep2 = EPrimeSquared;
    const double mu = (y / TMk0) / (a * M1);
    // The latitude on the central meridian whose arc length matches y. The series below correct it
    // for the distance d from that meridian, which must be the one used in LLToXY.
    const double p1 = mu + J1 * std::sin(2 * mu) + J2 * std::sin(4 * mu) + J3 * std::sin(6 * mu) + J4 * std::sin(8 * mu);
    const double s = std::sin(p1), c = std::cos(p1);
    const double c1 = ep2 * c * c, t1 = std::tan(p1) * std::tan(p1), n1 = a / std::sqrt(1 - e2 * s * s);
    const double r1 = a * (1 - e2) / std::pow(1 - e2 * s * s, 1.5), d = x / (n1 * TMk0);
    lon = CentralMeridian +
          (d - (1 + 2 * t1 + c1) * std::pow(d, 3) / 6 + (5 - 2 * c1 + 28 * t1 - 3 * c1 * c1 + 8 * ep2 + 24 * t1 * t1) * std::pow(d, 5) / 120) /
              c / Deg;
    lat = (p1 - (n1 * std::tan(p1) / r1) *
                    (d * d / 2 - (5 + 3 * t1 + 10 * c1 - 4 * c1 * c1 - 9 * ep2) * std::pow(d, 4) / 24 +
                     (61 + 90 * t1 + 298 * c1 + 45 * t1 * t1 - 252 * ep2 - 3 * c1 * c1) * std::pow(d, 6) / 720)) /
          Deg;
}

// --- Zone projections -----------------------------------------------------------------------------

void TMapMGA::InitParams()
{
    TMapProjection::InitParams();
    MinX = 150000;
    MaxX = 850000;
    MaxY = 20000000;
    MinY = 0;
    MinWidth = MinHeight = 0.01;
    MaxWidth = MaxHeight = 10000000000.0;
}

// Converts in SecondZone while ZoneSplit is set, otherwise in the point's natural zone. Either way
// LastZone tells the caller which zone the coordinates belong to. SetCoordSet comes first because
// the grid calls depend on the set selected there.
void TMapMGA::ToZoneGrid(TCoordSet set, double lon, double lat, double& x, double& y)
{
    SetCoordSet(set);
    if (ZoneSplit) {
        LongLatToGridEx(lon, lat, SecondZone, x, y);
        LastZone = SecondZone;
    } else
        LongLatToGrid(lon, lat, x, y, LastZone);
}

// A grid coordinate carries no zone of its own, so it is read in Zone, which must already be that
// of the window.
void TMapMGA::FromZoneGrid(TCoordSet set, double x, double y, double& lon, double& lat)
{
    SetCoordSet(set);
    GridToLongLat(x, y, Zone, lon, lat);
}

void TMapMGA::LLToXY(double lon, double lat, double& x, double& y)
{
    ToZoneGrid(csWGS84, lon, lat, x, y);
}

void TMapMGA::XYtoLL(double x, double y, double& lon, double& lat)
{
    FromZoneGrid(csWGS84, x, y, lon, lat);
}

void TMapMGA::LLToXYRect(const TMapRect& geographic, TMapRect& grid)
{
    // Every corner in the view zone; the split state as it was afterwards, on every path.
    const auto restore = qScopeGuard([this, split = ZoneSplit, second = SecondZone] {
        ZoneSplit = split;
        SecondZone = second;
    });
    // Setting the split state forces LLToXY into one zone. Without it, a rectangle over a zone
    // border would get eastings from two different grids.
    ZoneSplit = true;
    SecondZone = Zone;
    TMapProjection::LLToXYRect(geographic, grid);
}

// Chooses the zone for a window and leaves Zone, SecondZone and ZoneSplit set for later
// conversions. It enforces a minimum size but no outer limits, and so returns false whenever it
// does not throw.
bool TMapMGA::ClipZones(double& west, double& north, double& east, double& south, bool amg)
{
    if (north < south)
        std::swap(north, south);
    if (east < west)
        std::swap(east, west);
    // Cleared first so that the two conversions report the natural zones of the corners.
    ZoneSplit = false;
    double xw, yw, xe, ye;
    LLToXY(west, north, xw, yw);
    const double zw = LastZone;
    LLToXY(east, south, xe, ye);
    const double ze = LastZone;
    if (zw > ze)
        throw Exception(QStringLiteral("RightZone>LeftZone"));
    // TMapAMG passes amg as true and so skips this branch, as does a PreferredZone of zero or
    // less.
    if (!amg && PreferredZone > 0 && PreferredZone + 1 == zw && xw < 400000) {
        // The west edge lies just inside the next zone: the window stays in the preferred one, both
        // corners converted there.
        ZoneSplit = true;
        SecondZone = PreferredZone;
        LLToXY(west, north, xw, yw);
        LLToXY(east, south, xe, ye);
        Zone = SecondZone;
    } else if (zw != ze) {
        // The western zone wins: for a window from zone 55 to 56, the east corner is converted
        // again in 55, so both eastings share one origin and can be compared.
        ZoneSplit = true;
        SecondZone = zw;
        LLToXY(east, south, xe, ye);
        Zone = SecondZone;
    } else
        Zone = zw;
    if (xe < xw + MinWidth)
        xe = xw + MinWidth;
    if (yw < ye + MinHeight)
        yw = ye + MinHeight;
    // Zone must be final by now, because XYtoLL reads the corners in it.
    XYtoLL(xw, yw, west, north);
    XYtoLL(xe, ye, east, south);
    return false;
}

bool TMapMGA::ClipWindow(double& west, double& north, double& east, double& south)
{
    return ClipZones(west, north, east, south, false);
}

void TMapMGA::FitZoneWindow(double& west, double& north, double& east, double& south, int left, int top, int right, int bottom,
                            bool amg)
{
    try {
        ZoneSplit = false;
        // Clipping works on copies: the call is made for the zone state it leaves behind, and the
        // requested window itself stays unclipped.
        double cw = west, cn = north, ce = east, cs = south;
        ClipWindow(cw, cn, ce, cs);
        double w = 0, h = 0;
        if (ZoneSplit) {
            const double midLat = (north + south) / 2, midLon = (west + east) / 2;
            // Across a zone border the size is measured as distances through the middle of the
            // window; within one zone the grid differences serve.
            w = LogPtDistance(mcWGS84, LogPoint(west, midLat), LogPoint(east, midLat));
            h = LogPtDistance(mcWGS84, LogPoint(midLon, north), LogPoint(midLon, south));
        }
        double x1, y1, x2, y2;
        LLToXY(west, north, x1, y1);
        LLToXY(east, south, x2, y2);
        if (!ZoneSplit) {
            w = x2 - x1;
            h = y1 - y2;
        }
        try {
            if (!amg && (h < MinWidth || w < MinWidth))
                h = MinWidth;
            if (!amg || h != 0)
                FitGrid(w, h, x1, y1, x2, y2, left, top, right, bottom);
        } catch (...) {
        }
        XYtoLL(x1, y1, west, north);
        XYtoLL(x2, y2, east, south);
        SetMapping(west, north, east, south, x1, y1, x2, y2, left, top, right, bottom);
        if (amg) {
            double x, y;
            // AMG takes the zone at the centre of the fitted window, which may differ from that of
            // its west edge. With a split window the conversion still reports SecondZone.
            LLToXY((west + east) / 2, (north + south) / 2, x, y);
            Zone = LastZone;
        }
    } catch (...) {
        // Also reached when ClipZones throws over the order of the zones, leaving the projection
        // without a mapping.
        ScaleX = ScaleY = 0;
    }
}

void TMapMGA::SetMapWindow(TMapCoordSystem, double& west, double& north, double& east, double& south, int left, int top, int right,
                           int bottom)
{
    FitZoneWindow(west, north, east, south, left, top, right, bottom, false);
}

void TMapUTM::InitParams()
{
    TMapMGA::InitParams();
    MinX = -180;
    MaxX = 180;
    MaxY = 90;
    MinY = -90;
    MinWidth = MinHeight = 0.00005;
}

void TMapUTM::LLToXY(double lon, double lat, double& x, double& y)
{
    // With a split window the zone is imposed; otherwise the call below settles it and LastZone
    // records it.
    if (ZoneSplit) {
        Translate(mcWGS84, lon, lat, SecondZone, mcUTM, x, y);
        LastZone = SecondZone;
        return;
    }
    double zone = 1;
    if (!TranslateCoords(mcWGS84, lon, lat, 1, mcUTM, x, y, zone))
        Fail("conversion failed");
    LastZone = zone;
}

void TMapUTM::XYtoLL(double x, double y, double& lon, double& lat)
{
    Translate(mcUTM, x, y, Zone, mcWGS84, lon, lat);
}

bool TMapAMG::ClipWindow(double& west, double& north, double& east, double& south)
{
    return ClipZones(west, north, east, south, true);
}

void TMapAMG::LLToXY(double lon, double lat, double& x, double& y)
{
    double h = 1;
    // The datum shift has to precede the grid conversion, and XYtoLL undoes the two in reverse
    // order. It changes the local copies of lon and lat in place; the height is needed only for
    // the call and is dropped.
    wgs84_agd84(lon, lat, h);
    ToZoneGrid(csAGD84, lon, lat, x, y);
}

void TMapAMG::XYtoLL(double x, double y, double& lon, double& lat)
{
    FromZoneGrid(csAGD84, x, y, lon, lat);
    double h = 1;
    agd84_wgs84(lon, lat, h);
}

void TMapAMG::SetMapWindow(TMapCoordSystem, double& west, double& north, double& east, double& south, int left, int top, int right,
                           int bottom)
{
    FitZoneWindow(west, north, east, south, left, top, right, bottom, true);
}

// --- New Zealand ----------------------------------------------------------------------------------

void TMapNZProjection::MapLPtoDP(double lon, double lat, int& dx, int& dy)
{
    // Like the base mapping but without the zone test, as these grids have no zones.
    try {
        if (ScaleX == 0 || ScaleY == 0)
            Fail("no mapping");
        double x, y;
        LLToXY(lon, lat, x, y);
        GridToDevice(x, y, dx, dy);
    } catch (...) {
        dx = dy = NoDevicePosition;
    }
}

void TMapNZProjection::MapDPtoLP(int dx, int dy, double& lon, double& lat)
{
    TMapProjection::MapDPtoLP(dx, dy, lon, lat);
}

// Slides a window that crosses the date line west until its east edge is at 179.9, so that west
// stays below east: 170 to -175 becomes 165.1 to 179.9.
void TMapNZProjection::WrapDateLine(double& west, double& east)
{
    if (east < 0 && west > 0) {
        west = west - 179.9 - east;
        east = 179.9;
    }
}

void TMapNZProjection::SetMapWindow(TMapCoordSystem, double& west, double& north, double& east, double& south, int left, int top,
                                    int right, int bottom)
{
    try {
        double x1, y1, x2, y2;
        // The window is fitted in grid units, so its shape matches the device in metres rather
        // than in degrees.
        WindowToGrid(west, north, x1, y1);
        WindowToGrid(east, south, x2, y2);
        double w = x2 - x1, h = y1 - y2;
        try {
            if (h < MinWidth || w < MinWidth)
                h = MinWidth;
            FitGrid(w, h, x1, y1, x2, y2, left, top, right, bottom);
        } catch (...) {
        }
        WindowFromGrid(x1, y1, west, north);
        WindowFromGrid(x2, y2, east, south);
        // Affects only the geographic window and the values derived from it; the scales and the
        // grid centre come from x1 to y2, which stay as fitted.
        WrapDateLine(west, east);
        SetMapping(west, north, east, south, x1, y1, x2, y2, left, top, right, bottom);
    } catch (...) {
        ScaleX = ScaleY = 0;
    }
}

TMapNZMG::TMapNZMG() = default;
// Defaulted here because destroying ProjHandle needs TProjProjection to be a complete type.
TMapNZMG::~TMapNZMG() = default;

void TMapNZMG::InitParams()
{
    TMapProjection::InitParams();
    MinX = 1500000;
    MaxX = 3100000;
    MaxY = 10000000;
    MinY = 2000000;
    MinWidth = MinHeight = 0.1;
    MaxWidth = MaxHeight = 10000000000.0;
    // The handle is created once and survives later calls. An invalid one is dropped before
    // throwing, so the next call tries again.
    if (!ProjHandle) {
        ProjHandle = std::make_unique<TProjProjection>(TGridNZMG::Definition);
        if (!ProjHandle->IsValid()) {
            ProjHandle.reset();
            throw Exception(QStringLiteral("Unable to initialise NZMG."));
        }
    }
}

void TMapNZMG::LLToXY(double lon, double lat, double& x, double& y)
{
    double h = 0;
    wgs84_nzgd49(lon, lat, h);
    // The library works in radians and in place: x and y go in as longitude and latitude and come
    // out as grid coordinates. The shift to NZGD49 must come before it.
    x = lon * Deg;
    y = lat * Deg;
    // A point the library cannot put on the grid is a failed conversion, never a coordinate.
    if (!ProjHandle || !ProjHandle->Forward(x, y))
        Fail("NZMG: the point cannot be projected");
}

void TMapNZMG::XYtoLL(double x, double y, double& lon, double& lat)
{
    // x and y are copies, so converting them in place leaves the caller's values alone.
    if (!ProjHandle || !ProjHandle->Inverse(x, y))
        Fail("NZMG: the point cannot be projected");
    lon = x / Deg;
    lat = y / Deg;
    double h = 0;
    nzgd49_wgs84(lon, lat, h);
}

// Window corners go through the shared conversion, while single points use the projection handle
// in LLToXY.
void TMapNZMG::WindowToGrid(double lon, double lat, double& x, double& y)
{
    Translate(mcWGS84, lon, lat, 1, mcNZMG, x, y);
}

void TMapNZMG::WindowFromGrid(double x, double y, double& lon, double& lat)
{
    Translate(mcNZMG, x, y, 1, mcWGS84, lon, lat);
}

// Both directions rely on the shared conversion, so there is no handle to set up, and a failed
// conversion throws.
void TMapNZTM::LLToXY(double lon, double lat, double& x, double& y)
{
    Translate(mcWGS84, lon, lat, 1, mcNZTM, x, y);
}

void TMapNZTM::XYtoLL(double x, double y, double& lon, double& lat)
{
    Translate(mcNZTM, x, y, 1, mcWGS84, lon, lat);
}
