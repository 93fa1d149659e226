/*
 * Turns geodetic positions into earth-centred X, Y, Z in closed form and back by iteration,
 * holding no state between calls. A caller can thus alter the coordinates in between and finish on
 * another ellipsoid.
 */
#include "src/Map/Coords/Geodesy.h"

#include <cmath>

TGeocentric GeodeticToGeocentric(double lambda, double phi, double h, double a, double e2)
{
    const double sinPhi = std::sin(phi);
    const double n = a / std::sqrt(1 - e2 * sinPhi * sinPhi);
    TGeocentric g;
    g.X = (n + h) * std::cos(phi) * std::cos(lambda);
    g.Y = (n + h) * std::cos(phi) * std::sin(lambda);
    g.Z = (n * (1 - e2) + h) * sinPhi;
    return g;
}

void GeocentricToGeodetic(const TGeocentric& g, double a, double b, double e2, double previous, double& lambda,
                          double& phi, double& h)
{
    const double p = std::sqrt(g.X * g.X + g.Y * g.Y);
    double t = g.Z / p;
    phi = std::atan(t);
    double last = std::isnan(previous) ? phi - 2e-8 : previous;
    // Bowring's iteration settles in two or three rounds; the bound only guards against input that
    // is no point at all.
    for (int round = 0; round < 50 && std::fabs(phi - last) > 1e-8; ++round) {
        last = phi;
        // sinBeta and cosBeta belong to the reduced latitude, whose tangent is t * b / a. This
        // holds because 1 - e2 equals (b / a) squared, so b and e2 must describe the same
        // ellipsoid.
        const double o = std::sqrt(t * t * (1 - e2) + 1);
        const double sinBeta = t * (b / a) / o;
        const double cosBeta = 1 / o;
        t = (g.Z + e2 / (1 - e2) * b * sinBeta * sinBeta * sinBeta) / (p - e2 * a * cosBeta * cosBeta * cosBeta);
        phi = std::atan(t);
    }
    const double sinPhi = std::sin(phi);
    h = p / std::cos(phi) - a / std::sqrt(1 - e2 * sinPhi * sinPhi);
    // Dividing by the larger coordinate keeps the quotient within 1. For X = -2, Y = -1 the
    // arctangent 0.464 becomes 3.605 and then -2.678, the south-western quadrant.
    if (std::fabs(g.X) > std::fabs(g.Y)) {
        lambda = std::atan(g.Y / g.X);
        if (g.X < 0)
            lambda += M_PI;
        if (lambda > M_PI)
            lambda -= 2 * M_PI;
    } else {
        lambda = M_PI / 2 - std::atan(g.X / g.Y);
        if (g.Y < 0)
            lambda -= M_PI;
    }
}
