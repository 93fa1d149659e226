#include "src/Platform/Rtl/RtlMath.h"
#include "src/Platform/Rtl/Exceptions.h"

#include <QDateTime>
#include <charconv>
#include <cmath>

namespace {

// A whole number that fits 64 bits; anything else is the run time's invalid operation.
qint64 ToInt64(double whole)
{
    if (!(whole >= -9223372036854775808.0 && whole < 9223372036854775808.0))
        throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
    return qint64(whole);
}

// The value written with 15 significant digits ("%.15g") and read back: the shortest decimal a
// person entered, without the binary tail of a product.
double To15Digits(double value)
{
    char buf[64];
    const auto written = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    double back = value;
    std::from_chars(buf, written.ptr, back);
    return back;
}

} // namespace

qint64 Round(double value)
{
    return ToInt64(std::nearbyint(value)); // default rounding mode: halves to even
}

double RoundToDecimals(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    // Work on 15 significant digits so that a value entered as 2.675 rounds as written.
    const double scale = std::pow(10.0, decimals);
    double s = To15Digits(To15Digits(value) * scale);
    s = s < 0 ? -std::floor(-s + 0.5) : std::floor(s + 0.5);
    return s / scale;
}

double RoundTo(double value, int digit)
{
    const double factor = std::pow(10.0, digit);
    return std::nearbyint(value / factor) * factor;
}

double SimpleRoundTo(double value, int digit)
{
    return RoundToDecimals(value, -digit);
}

qint64 Trunc(double value) { return ToInt64(std::trunc(value)); }
double Int(double value) { return std::trunc(value); }
double Frac(double value) { return value - std::trunc(value); }
qint64 Ceil(double value) { return ToInt64(std::ceil(value)); }
qint64 Floor(double value) { return ToInt64(std::floor(value)); }
double Power(double base, double exponent) { return std::pow(base, exponent); }

double IntPower(double base, int exponent)
{
    return std::pow(base, double(exponent));
}

quint32 RandSeed = 0;

void Randomize()
{
    RandSeed = quint32(QDateTime::currentMSecsSinceEpoch());
}

int Random(int range)
{
    RandSeed = RandSeed * 134775813u + 1u;
    if (range <= 0)
        return 0;
    return int((quint64(RandSeed) * quint64(quint32(range))) >> 32);
}

double RandomFloat()
{
    RandSeed = RandSeed * 134775813u + 1u;
    return double(RandSeed) / 4294967296.0;
}

bool SameValue(double a, double b, double epsilon)
{
    if (epsilon == 0)
        epsilon = std::max(std::min(std::fabs(a), std::fabs(b)) * 1e-12, 1e-12);
    return std::fabs(a - b) <= epsilon;
}

bool IsZero(double value, double epsilon)
{
    return std::fabs(value) <= (epsilon == 0 ? 1e-12 : epsilon);
}
