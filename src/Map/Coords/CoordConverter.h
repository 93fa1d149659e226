#pragma once

#include "src/Map/Coords/MapCoords.h"

#include <QString>
#include <memory>
#include <vector>

class TProjProjection;

// The coordinate converter: fixed tables of ellipsoids, geographic systems (datums with their shift
// to WGS 84) and grid systems (transverse Mercator zone families and the New Zealand Map Grid), one
// converter object for every real coordinate system (all but mcNone, mcLoMetric and mcOneToOne),
// built on first use, and TranslateCoords between any two real systems.

struct TSpheroidData {
    const char* Name;
    const char* ShortName;
    double SemiMajor;
    double SemiMinor; // computed from the flattening
    double InvFlattening;
};

struct TGeoSystemData {
    const char* Name;
    const char* Spheroid; // a TSpheroidData ShortName
    TMapCoordSystem Id;
    bool SameAsWGS84; // used as WGS 84 without a shift
    double DX, DY, DZ; // metres
    double RX, RY, RZ; // arc-seconds
    double ScalePPM;
};

struct TGridSystemData {
    const char* Name;
    const char* GeoSystem; // a TGeoSystemData Name
    TMapCoordSystem Id;
    int FirstZone;
    int ZoneCount;
    double OriginLatitude;
    double CentralMeridian; // of a system of one zone
    double MeridianOffset;  // from a zone's west edge to its central meridian
    double FirstWestEdge;
    double ZoneWidth;
    double ScaleFactor;
    double FalseEasting;
    double FalseNorthing;
};

extern const std::vector<TSpheroidData> SpheroidTable;
extern const std::vector<TGeoSystemData> GeoSystemTable;
extern const std::vector<TGridSystemData> GridSystemTable;

// One geodetic point: radians and metres, set and read in degrees.
class TPt3 {
public:
    void SetDegrees(double longitude, double latitude, double height = 0);
    double LongitudeDegrees() const;
    double LatitudeDegrees() const;
    double Lambda = 0;
    double Phi = 0;
    double H = 0;
};

// One geographic system and its shift to and from WGS 84 (the hub).
class TGeoSystem {
public:
    explicit TGeoSystem(TMapCoordSystem id);
    const TGeoSystemData& Data() const { return FData; }
    void ToWGS84(TPt3& point) const;
    void FromWGS84(TPt3& point) const;
    double A() const { return FA; }
    double B() const { return FB; }
    double E2() const { return FE2; }

private:
    TGeoSystemData FData;
    double FA = 0, FB = 0, FInvF = 0;
    double FScale = 1;
    double FRX = 0, FRY = 0, FRZ = 0; // radians
    double FE2 = 0;
};

struct TGridZone {
    int Zone;
    double CentralMeridian;
    double WestEdge;
    double EastEdge;
};

// One grid system: the ellipsoidal transverse Mercator series and its zone table.
class TGridSystem {
public:
    explicit TGridSystem(TMapCoordSystem id);
    virtual ~TGridSystem();
    const TGridSystemData& Data() const { return FData; }
    const TGeoSystem& GeoSystem() const { return *FGeoSystem; }
    const std::vector<TGridZone>& Zones() const { return FZones; }
    // Longitude and latitude (degrees) to easting and northing. With useGivenZone the zone's entry,
    // brought into the table (false when it had to be); otherwise the entry of the longitude (false
    // when west of the first zone). zone receives the zone used.
    virtual bool GeoToGrid(double longitude, double latitude, double& zone, bool useGivenZone, double& easting,
                           double& northing) const;
    // Easting and northing in the zone to longitude and latitude; false when the zone was not in the
    // table. A footpoint that does not settle raises "Latitude failed to converge".
    virtual bool GridToGeo(double easting, double northing, int zone, double& longitude, double& latitude) const;
    // The false northing, which the default hemisphere changes for UTM.
    void SetFalseNorthing(double falseNorthing) { FData.FalseNorthing = falseNorthing; }

protected:
    TGridSystemData FData;

private:
    const TGridZone& ZoneEntry(int index) const;
    double MeridianDistance(double phi) const;
    std::unique_ptr<TGeoSystem> FGeoSystem;
    std::vector<TGridZone> FZones;
    double FA = 0, FEs = 0, FE0 = 0, FE1 = 0, FE2 = 0, FE3 = 0, FMl0 = 0, FEsp = 0;
};

// The New Zealand Map Grid through the projection library.
class TGridNZMG : public TGridSystem {
public:
    // The library's definition of the grid; one it refuses raises "Unable to initialise NZMG.".
    static const QString Definition;
    explicit TGridNZMG(TMapCoordSystem id, const QString& definition = Definition);
    ~TGridNZMG() override;
    bool GeoToGrid(double longitude, double latitude, double& zone, bool useGivenZone, double& easting,
                   double& northing) const override;
    bool GridToGeo(double easting, double northing, int zone, double& longitude, double& latitude) const override;

private:
    std::unique_ptr<TProjProjection> FProjection;
};

// Converts a point between two real systems; the destination zone is chosen from the longitude and
// returned in zone2 (a geographic destination leaves zone2 alone). False after a failure caught inside
// (the outputs then hold what was written before it), when the longitude had to be put into a grid's
// first zone, or for a system without a converter.
bool TranslateCoords(TMapCoordSystem source, double x, double y, double zone, TMapCoordSystem destination, double& x2,
                     double& y2, double& zone2);
// The same in the given zone.
bool TranslateCoords(TMapCoordSystem source, double x, double y, double zone, TMapCoordSystem destination, double& x2,
                     double& y2);
// The grid object of a grid system and the geographic object of a geographic one (nullptr for the
// others).
const TGridSystem* GridSystemOf(TMapCoordSystem system);
const TGeoSystem* GeoSystemOf(TMapCoordSystem system);

// Metres along the great circle, on a sphere of 20,001,600 m from pole to pole.
double GCDistance(double longitude1, double latitude1, double longitude2, double latitude2);
// a - b across the date line: a + 360 - b when a is west and b east.
double SubLng(double a, double b);
// The name of the system's grid or geographic row ("MGA 94"); empty for the systems without one.
QString NameOfCS(TMapCoordSystem system);
// True: northern (UTM false northing 0); false: southern (10,000,000), as it starts.
void SetDefaultHemisphere(bool northern);
bool GetDefaultHemisphere();
