#pragma once

#include "src/Map/Coords/Geometry.h"
#include "src/Map/Coords/MapCoords.h"
#include "src/Map/Coords/Redfern.h"

#include <QRect>
#include <memory>

class TProjProjection;

// A projection turns the map's geographic points (longitude and latitude in WGS 84 degrees, or paper
// units for printing) into the points of one grid (metres of a zone, or the degrees themselves) and
// maps that grid onto a device rectangle of pixels. A view owns one, calls SetMapWindow with its window
// and drawing rectangle, then draws and hit-tests through MapLPtoDP and MapDPtoLP. The zone fields
// change with every forward conversion of a zone projection, so conversions are not free of side
// effects. The mapping calls never raise: a pixel that cannot be computed is (-32000, -32000), a
// geographic point (1.7e308, 1.7e308).

constexpr int NoDevicePosition = -32000;
constexpr double NoGeographicPosition = 1.7e308;

class TMapProjection {
public:
    virtual ~TMapProjection() = default;
    TMapProjection(const TMapProjection&) = delete;
    TMapProjection& operator=(const TMapProjection&) = delete;

    virtual TMapCoordSystem GetCoordSystem() const = 0;
    virtual void InitParams();
    // Orders, clamps and bounds the window; true only when a limit clamp happened.
    virtual bool ClipWindow(double& west, double& north, double& east, double& south);
    virtual void LLToXY(double lon, double lat, double& x, double& y) = 0;
    virtual void XYtoLL(double x, double y, double& lon, double& lat) = 0;
    virtual void LLToXYRect(const TMapRect& geographic, TMapRect& grid);
    virtual void XYtoLLRect(const TMapRect& grid, TMapRect& geographic);
    virtual void MapLPtoDP(double lon, double lat, int& dx, int& dy);
    virtual void MapDPtoLP(int dx, int dy, double& lon, double& lat);
    virtual void MoveIsotropically(double alon, double alat, double blon, double blat, double& lon, double& lat);
    // Fits the window to the device rectangle and sets the mapping; the window shown comes back.
    virtual void SetMapWindow(TMapCoordSystem cs, double& west, double& north, double& east, double& south, int left, int top,
                              int right, int bottom);

    // The direction point (x, y) constrained to the diagonal through the anchor (ax, ay); device pixels.
    void MakeIsotropic(double ax, double ay, double bx, double by, double& x, double& y);
    void MapLPtoDPRect(const TMapRect& geographic, QRect& device);
    void MapDPtoLPRect(const QRect& device, TMapRect& geographic);
    void ScaleLPtoDP(double dx, double dy, int& px, int& py);

    double SemiMajorAxis = 0;
    double Flattening = 0;
    double Eccentricity = 0;
    double EccSquared = 0;
    double EccFourth = 0;
    double EccSixth = 0;
    double ScaleX = 0;
    double ScaleY = 0;
    double WindowScaleY = 0;
    double MinWidth = 0, MinHeight = 0, MaxWidth = 0, MaxHeight = 0;
    double MinX = 0, MaxX = 0, MaxY = 0, MinY = 0;
    qint32 DevOrgX = 0, DevOrgY = 0;
    qint32 DevWidth = 0, DevHeight = 0;
    double LogCentreX = 0, LogCentreY = 0;
    TMapRect Window;
    double CentralMeridian = 0;
    double Zone = 0;
    double LastZone = 0;
    bool ZoneSplit = false;
    double SecondZone = 0;
    double PreferredZone = 0;

protected:
    TMapProjection() = default;
    // The grid point to the device, without the zone test.
    void GridToDevice(double x, double y, int& dx, int& dy) const;
    // The device pixel to the grid.
    void DeviceToGrid(int dx, int dy, double& x, double& y) const;
    // Steps common to the fitted windows of the grid projections: origin, scales and window from the
    // fitted grid corners.
    void SetMapping(double west, double north, double east, double south, double x1, double y1, double x2, double y2, int left,
                    int top, int right, int bottom);
    // The aspect fit in grid units of the zone and New Zealand projections; false when skipped.
    bool FitGrid(double w, double h, double& x1, double& y1, double& x2, double& y2, int left, int top, int right, int bottom);
};

// Creates a projection of the class and runs its InitParams.
template <class T, class... A>
std::unique_ptr<T> MakeProjection(A&&... args)
{
    auto p = std::unique_ptr<T>(new T(std::forward<A>(args)...));
    p->InitParams();
    return p;
}

// Plain degrees: the view's default and the projection of windows too large for a grid.
class TMapLinear : public TMapProjection {
public:
    TMapCoordSystem GetCoordSystem() const override { return mcWGS84; }
    void InitParams() override;
    void LLToXY(double lon, double lat, double& x, double& y) override;
    void XYtoLL(double x, double y, double& lon, double& lat) override;
};

// Paper units of 0.1 mm, for printing and the previews: the same identity mapping as plain degrees.
class TMapMetric : public TMapLinear {
public:
    TMapCoordSystem GetCoordSystem() const override { return mcLoMetric; }
    void InitParams() override;
    // The device dots per inch of the current window.
    int GetDPI_X() const;
    int GetDPI_Y() const;
};

// A metric box about the window's centre, fitted to the device with the same scale both ways.
class TMapSliding : public TMapProjection {
public:
    TMapCoordSystem GetCoordSystem() const override { return mcWGS84; }
    void InitParams() override;
    bool ClipWindow(double& west, double& north, double& east, double& south) override;
    void LLToXY(double lon, double lat, double& x, double& y) override;
    void XYtoLL(double x, double y, double& lon, double& lat) override;
    void MapLPtoDP(double lon, double lat, int& dx, int& dy) override;
    void MapDPtoLP(int dx, int dy, double& lon, double& lat) override;
    void SetMapWindow(TMapCoordSystem cs, double& west, double& north, double& east, double& south, int left, int top, int right,
                      int bottom) override;
    static int UTMZoneOf(double lon);

    TTransform GeoToMetres;
    TTransform MetresToDevice;
    TMBR GeoBox, MetreBox, DeviceBox;
};

// --- Grid projections -----------------------------------------------------------------------------

// Mercator on the ellipsoid about CentralMeridian.
class TMapMercator : public TMapProjection {
public:
    TMapCoordSystem GetCoordSystem() const override { return mcUTM; }
    void InitParams() override;
    void LLToXY(double lon, double lat, double& x, double& y) override;
    void XYtoLL(double x, double y, double& lon, double& lat) override;
    double Radius = 0;
    double RadiusReciprocal = 0;
};

// Transverse Mercator (scale 0.9996) about CentralMeridian and the equator, no false origin.
class TMapTM : public TMapMercator {
public:
    void InitParams() override;
    void LLToXY(double lon, double lat, double& x, double& y) override;
    void XYtoLL(double x, double y, double& lon, double& lat) override;
    double EPrimeSquared = 0;
    double M1 = 0, M2 = 0, M3 = 0, M4 = 0;
    double J1 = 0, J2 = 0, J3 = 0, J4 = 0;
};

// The zones of MGA 94 (WGS 84 taken as GDA 94): one zone per window, the west edge's or the preferred.
class TMapMGA : public TMapProjection {
public:
    TMapCoordSystem GetCoordSystem() const override { return mcMGA94; }
    void InitParams() override;
    bool ClipWindow(double& west, double& north, double& east, double& south) override;
    void LLToXY(double lon, double lat, double& x, double& y) override;
    void XYtoLL(double x, double y, double& lon, double& lat) override;
    void LLToXYRect(const TMapRect& geographic, TMapRect& grid) override;
    void SetMapWindow(TMapCoordSystem cs, double& west, double& north, double& east, double& south, int left, int top, int right,
                      int bottom) override;

protected:
    // The zone grid of the coordinate set: in SecondZone while the window is split, else the zone of
    // the longitude (kept in LastZone); back in the view zone.
    void ToZoneGrid(TCoordSet set, double lon, double lat, double& x, double& y);
    void FromZoneGrid(TCoordSet set, double x, double y, double& lon, double& lat);
    // Zone choice of MGA (the preferred zone) or of AMG (the west edge's zone when they agree).
    bool ClipZones(double& west, double& north, double& east, double& south, bool amg);
    void FitZoneWindow(double& west, double& north, double& east, double& south, int left, int top, int right, int bottom, bool amg);
};

// UTM zones through the converter.
class TMapUTM : public TMapMGA {
public:
    void InitParams() override;
    void LLToXY(double lon, double lat, double& x, double& y) override;
    void XYtoLL(double x, double y, double& lon, double& lat) override;
};

// AMG 84 on AGD 84, the points shifted from and to WGS 84.
class TMapAMG : public TMapMGA {
public:
    TMapCoordSystem GetCoordSystem() const override { return mcAMG84; }
    bool ClipWindow(double& west, double& north, double& east, double& south) override;
    void LLToXY(double lon, double lat, double& x, double& y) override;
    void XYtoLL(double x, double y, double& lon, double& lat) override;
    void LLToXYRect(const TMapRect& geographic, TMapRect& grid) override { TMapProjection::LLToXYRect(geographic, grid); }
    void SetMapWindow(TMapCoordSystem cs, double& west, double& north, double& east, double& south, int left, int top, int right,
                      int bottom) override;
};

// The New Zealand grids: every point maps (no zone test); a window across 180 degrees is brought back
// to its west side.
class TMapNZProjection : public TMapProjection {
public:
    void MapLPtoDP(double lon, double lat, int& dx, int& dy) override;
    void MapDPtoLP(int dx, int dy, double& lon, double& lat) override;
    void SetMapWindow(TMapCoordSystem cs, double& west, double& north, double& east, double& south, int left, int top, int right,
                      int bottom) override;
    // A window that came back from the grid as west positive, east negative ends at 179.9.
    static void WrapDateLine(double& west, double& east);

protected:
    virtual void WindowToGrid(double lon, double lat, double& x, double& y) { LLToXY(lon, lat, x, y); }
    virtual void WindowFromGrid(double x, double y, double& lon, double& lat) { XYtoLL(x, y, lon, lat); }
};

// The New Zealand Map Grid through the projection library, on NZGD 49.
class TMapNZMG : public TMapNZProjection {
public:
    TMapNZMG();
    ~TMapNZMG() override;
    TMapCoordSystem GetCoordSystem() const override { return mcNZMG; }
    void InitParams() override;
    void LLToXY(double lon, double lat, double& x, double& y) override;
    void XYtoLL(double x, double y, double& lon, double& lat) override;
    std::unique_ptr<TProjProjection> ProjHandle;

protected:
    void WindowToGrid(double lon, double lat, double& x, double& y) override;
    void WindowFromGrid(double x, double y, double& lon, double& lat) override;
};

class TMapNZTM : public TMapNZProjection {
public:
    TMapCoordSystem GetCoordSystem() const override { return mcNZTM; }
    void LLToXY(double lon, double lat, double& x, double& y) override;
    void XYtoLL(double x, double y, double& lon, double& lat) override;
};
