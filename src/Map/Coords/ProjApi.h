#pragma once

#include "src/Map/Coords/MapCoords.h"

#include <QByteArray>
#include <QString>
#include <memory>

// The projection library: the New Zealand Map Grid, and the coordinate systems that a file names in
// a well-known text (a shapefile's .prj).
struct TWktSystem;
TWktSystem ReadWktSystem(const QByteArray& text);

class TProjProjection {
public:
    // A projection made from its definition; an invalid projection when the library refuses it.
    explicit TProjProjection(const QString& definition);
    ~TProjProjection();
    TProjProjection(const TProjProjection&) = delete;
    TProjProjection& operator=(const TProjProjection&) = delete;

    bool IsValid() const { return FProjection != nullptr; }
    // False, x and y untouched, when the library cannot project the point (its error value).
    bool Forward(double& x, double& y) const;
    bool Inverse(double& x, double& y) const;

private:
    friend TWktSystem ReadWktSystem(const QByteArray& text);
    TProjProjection(struct pj_ctx* context, struct PJconsts* projection);
    bool Trans(bool forward, double& x, double& y) const;
    struct pj_ctx* FContext = nullptr;
    struct PJconsts* FProjection = nullptr;
};

// The coordinate system of a well-known text, in the form of either family of writers. A text that
// names one of the library's systems (a geographic system of its datums, or a zone of its grids)
// gives that system and zone, so that its points convert as every other point of the library does;
// any other system the projection library knows gives its transformation into WGS 84 longitude and
// latitude: Forward takes a point as the file holds it (east first, in the file's units) and gives
// degrees.
struct TWktSystem {
    QString Name;
    TMapCoordSystem System = mcNone;
    double Zone = 0;
    std::shared_ptr<const TProjProjection> ToWGS84;
};

// Raises ECoordsError, naming what is wrong, for a text that describes no system, or a system that
// cannot be brought to longitude and latitude.
TWktSystem ReadWktSystem(const QByteArray& text);
