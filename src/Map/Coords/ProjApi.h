#pragma once

#include <QString>

// The projection library, reached for the New Zealand Map Grid only: a projection made from its
// definition, and the point forward (longitude and latitude in radians to metres) and back.
class TProjProjection {
public:
    // An invalid projection when the library refuses the definition.
    explicit TProjProjection(const QString& definition);
    ~TProjProjection();
    TProjProjection(const TProjProjection&) = delete;
    TProjProjection& operator=(const TProjProjection&) = delete;

    bool IsValid() const { return FProjection != nullptr; }
    // False, x and y untouched, when the library cannot project the point (its error value).
    bool Forward(double& x, double& y) const;
    bool Inverse(double& x, double& y) const;

private:
    bool Trans(bool forward, double& x, double& y) const;
    struct pj_ctx* FContext = nullptr;
    struct PJconsts* FProjection = nullptr;
};
