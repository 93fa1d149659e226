#include "src/Map/Coords/Geometry.h"

#include "src/Map/Coords/CoordConverter.h"
#include "src/Map/Model/MapStore.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {

QString Fixed2(double value)
{
    return QLocale().toString(value, 'f', 2);
}

} // namespace

TPt& TPt::Add(const TPt& p)
{
    X += p.X;
    Y += p.Y;
    return *this;
}

TPt& TPt::Add(const TMapPoint& point)
{
    X += point.GetX();
    Y += point.GetY();
    return *this;
}

TPt& TPt::Divide(int n)
{
    X /= n;
    Y /= n;
    return *this;
}

QString TPt::GetStr() const
{
    return QStringLiteral("(%1,%2)").arg(Fixed2(X), Fixed2(Y));
}

TPt PtMul(const TPt& a, const TPt& b)
{
    return TPt(a.X * b.X, a.Y * b.Y);
}
TPt PtAdd(const TPt& a, const TPt& b)
{
    return TPt(a.X + b.X, a.Y + b.Y);
}
TPt PtSub(const TPt& a, const TPt& b)
{
    return TPt(a.X - b.X, a.Y - b.Y);
}
TPt PtDiv(const TPt& a, const TPt& b)
{
    return TPt(a.X / b.X, a.Y / b.Y);
}

TMBR::TMBR(const TPt& centre, double width, double height)
    : MinX(centre.X - width / 2), MinY(centre.Y - height / 2), MaxX(centre.X + width / 2), MaxY(centre.Y + height / 2)
{
}

void TMBR::Update(const TPt& p)
{
    MinX = std::min(MinX, p.X);
    MinY = std::min(MinY, p.Y);
    MaxX = std::max(MaxX, p.X);
    MaxY = std::max(MaxY, p.Y);
}

TTransform::TTransform(const TMBR& from, const TMBR& to)
{
    Scale = TPt(to.GetWidth() / from.GetWidth(), to.GetHeight() / from.GetHeight());
    Offset = PtSub(PtDiv(to.GetCenter(), Scale), from.GetCenter());
}

TTransform::TTransform(const TPt& origin, double scale)
{
    Scale.X = 1000 * GCDistance(origin.Y, origin.X, origin.Y, origin.X + 0.001) / scale;
    Scale.Y = 1000 * GCDistance(origin.Y, origin.X, origin.Y + 0.001, origin.X) / scale;
    Offset = TPt(-origin.X, -origin.Y);
}

void TTransform::Fit(const TMBR& from, const TMBR& to)
{
    const double s = std::max(to.GetWidth() / from.GetWidth(), to.GetHeight() / from.GetHeight());
    Scale = TPt(s, s);
    Offset = PtSub(PtDiv(to.GetCenter(), Scale), from.GetCenter());
}

void TTransform::FlipVertical(double h)
{
    Scale.Y = -Scale.Y;
    Offset.Y = h - Offset.Y;
}

TPt TTransform::Direct(const TPt& p) const
{
    return PtMul(PtAdd(p, Offset), Scale);
}

TPt TTransform::Inverse(const TPt& p) const
{
    return PtSub(PtDiv(p, Scale), Offset);
}

TPt MoveBy(const TPt& p, double dx, double dy)
{
    const TTransform t(p, 1);
    TPt q = t.Direct(p);
    q.X += dx;
    q.Y += dy;
    return t.Inverse(q);
}

double TDash::GetDir() const
{
    if (GetIsSingular())
        return 0;
    return std::atan2(B.Y - A.Y, B.X - A.X);
}

double TDash::GetDirDeg() const
{
    return GetDir() * 180 / M_PI;
}

double TDash::GetXMin() const
{
    return std::min(A.X, B.X);
}
double TDash::GetXMax() const
{
    return std::max(A.X, B.X);
}
double TDash::GetYMin() const
{
    return std::min(A.Y, B.Y);
}
double TDash::GetYMax() const
{
    return std::max(A.Y, B.Y);
}

QString TDash::GetStr() const
{
    return A.GetStr() + QStringLiteral("->") + B.GetStr() + QLatin1Char(' ') + Fixed2(GetDirDeg());
}

double TLine::GetAlpha() const
{
    return std::acos(FA) - M_PI / 2;
}

double TLine::GetAlphaGrad() const
{
    return GetAlpha() * 180 / M_PI;
}

TPtArray& TPtArray::Add(const TPt& p)
{
    if (FPoints.size() == FPoints.capacity())
        FPoints.reserve(FPoints.size() + 10);
    FPoints.push_back(p);
    return *this;
}

void TPtArray::SortByY()
{
    if (FPoints.size() < 2)
        return;
    bool exchanged = true;
    while (exchanged) {
        exchanged = false;
        for (size_t i = 0; i + 1 < FPoints.size(); ++i)
            if (FPoints[i].Y > FPoints[i + 1].Y) {
                std::swap(FPoints[i], FPoints[i + 1]);
                exchanged = true;
            }
    }
}

TDash TRing::GetDash(int i) const
{
    const int n = GetCount();
    if (i >= n - 1)
        return TDash(GetAt(n - 1), GetAt(0));
    return TDash(GetAt(i), GetAt(i + 1));
}

void TRing::UpdateMBR()
{
    if (FPoints.empty())
        return;
    FMBR = TMBR(FPoints.front());
    for (const TPt& p : FPoints)
        FMBR.Update(p);
}
