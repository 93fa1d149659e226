#pragma once

#include "src/Map/Coords/MapCoords.h"

#include <QString>
#include <vector>

class TMapPoint;

// A small plane-geometry kit: points, segments, lines in normal form, bounding boxes, rings and point
// lists, and the axis-aligned scale-and-offset transform between two boxes that the sliding projection
// maps with. Points are values: every operation that gives a point gives a new one.

struct TPt {
    double X = 0;
    double Y = 0;
    TPt() = default;
    TPt(double x, double y) : X(x), Y(y) {}
    TPt Clone() const { return *this; }
    // In place, returning this point.
    TPt& Add(const TPt& p);
    TPt& Add(const TMapPoint& point);
    TPt& Divide(int n);
    // "(%f,%f)" with two decimals in the user's decimal separator.
    QString GetStr() const;
};
// Component-wise.
TPt PtMul(const TPt& a, const TPt& b);
TPt PtAdd(const TPt& a, const TPt& b);
TPt PtSub(const TPt& a, const TPt& b);
TPt PtDiv(const TPt& a, const TPt& b);

class TMBR {
public:
    TMBR() = default;
    explicit TMBR(const TPt& p) : MinX(p.X), MinY(p.Y), MaxX(p.X), MaxY(p.Y) {}
    explicit TMBR(const TMapRect& r) : MinX(r.West), MinY(r.South), MaxX(r.East), MaxY(r.North) {}
    // As given, not ordered.
    TMBR(double minX, double minY, double maxX, double maxY) : MinX(minX), MinY(minY), MaxX(maxX), MaxY(maxY) {}
    TMBR(const TPt& centre, double width, double height);
    void Update(const TPt& p);
    double GetWidth() const { return MaxX - MinX; }
    double GetHeight() const { return MaxY - MinY; }
    TPt GetCenter() const { return TPt((MinX + MaxX) / 2, (MinY + MaxY) / 2); }
    bool GetIsPuffy() const { return GetHeight() < GetWidth(); }
    bool GetIsSlim() const { return GetWidth() <= GetHeight(); }
    double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
};

// Direct(p) = (p + Offset) * Scale; Inverse(p) = p / Scale - Offset.
class TTransform {
public:
    TTransform() : Scale(1, 1) {}
    // The centre of from onto the centre of to, its extent onto to's extent.
    TTransform(const TMBR& from, const TMBR& to);
    // A local metric transform about a geographic origin whose X is the latitude and Y the longitude.
    TTransform(const TPt& origin, double scale);
    // The same scale both ways (the larger of the two), centres matched.
    void Fit(const TMBR& from, const TMBR& to);
    // The input's y mirrored about -h/2 before the transform.
    void FlipVertical(double h);
    TPt Direct(const TPt& p) const;
    TPt Inverse(const TPt& p) const;
    TPt Offset;
    TPt Scale;
};

// The point moved by dx and dy in the local metric frame about it.
TPt MoveBy(const TPt& p, double dx, double dy);

class TDash {
public:
    TDash() = default;
    TDash(double x1, double y1, double x2, double y2) : A(x1, y1), B(x2, y2) {}
    TDash(const TPt& p1, const TPt& p2) : A(p1), B(p2) {}
    explicit TDash(const TPt& p) : A(p), B(p) {}
    TDash(double x, double y) : A(x, y), B(x, y) {}
    bool GetIsSingular() const { return A.X == B.X && A.Y == B.Y; }
    // Radians anticlockwise from the x axis, in (-pi, pi]; 0 for a singular dash.
    double GetDir() const;
    double GetDirDeg() const;
    double GetXMin() const;
    double GetXMax() const;
    double GetYMin() const;
    double GetYMax() const;
    QString GetStr() const;
    TPt A;
    TPt B;
};

// The line A*x + B*y + C = 0.
class TLine {
public:
    TLine() = default;
    TLine(double a, double b, double c) : FA(a), FB(b), FC(c) {}
    double GetA() const { return FA; }
    double GetB() const { return FB; }
    double GetC() const { return FC; }
    double GetA0() const { return -FC / FB; }
    double GetA1() const { return -FA / FB; }
    double GetP() const { return -FC; }
    double GetAlpha() const;
    double GetAlphaGrad() const;
    bool GetIsValid() const { return FA != 0 || FB != 0; }
    bool GetIsVertical() const { return FB == 0; }
    bool GetIsHorizontal() const { return FA == 0; }

private:
    double FA = 0, FB = 0, FC = 0;
};

// A growable list of points: room for ten, grown to count + 10 when full.
class TPtArray {
public:
    TPtArray() { FPoints.reserve(10); }
    TPtArray& Add(const TPt& p);
    int GetCount() const { return int(FPoints.size()); }
    const TPt& GetAt(int i) const { return FPoints[size_t(i)]; }
    void SetAt(int i, const TPt& p) { FPoints[size_t(i)] = p; }
    int Capacity() const { return int(FPoints.capacity()); }
    // Ascending by Y, points of equal Y in their former order.
    void SortByY();

protected:
    std::vector<TPt> FPoints;
};

// A closed polygon.
class TRing : public TPtArray {
public:
    TRing& Add(const TPt& p)
    {
        TPtArray::Add(p);
        return *this;
    }
    // From point i to point i + 1; from the last point (any i >= count - 1) back to point 0.
    TDash GetDash(int i) const;
    const TMBR& GetMBR() const { return FMBR; }
    void UpdateMBR();

private:
    TMBR FMBR;
};
