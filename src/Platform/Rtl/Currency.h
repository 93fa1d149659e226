#pragma once

#include <QString>
#include <QtGlobal>
#include <cmath>

// Money as the run time keeps it: a fixed-point value with four decimals, exact in sums.
class Currency {
public:
    constexpr Currency() = default;
    Currency(double value) : FValue(qint64(std::nearbyint(value * 10000.0))) {}
    static constexpr Currency FromRaw(qint64 raw)
    {
        Currency c;
        c.FValue = raw;
        return c;
    }
    double ToDouble() const { return double(FValue) / 10000.0; }
    operator double() const { return ToDouble(); }
    qint64 Raw() const { return FValue; }

    Currency operator+(Currency o) const { return FromRaw(FValue + o.FValue); }
    Currency operator-(Currency o) const { return FromRaw(FValue - o.FValue); }
    Currency operator-() const { return FromRaw(-FValue); }
    Currency& operator+=(Currency o)
    {
        FValue += o.FValue;
        return *this;
    }
    Currency& operator-=(Currency o)
    {
        FValue -= o.FValue;
        return *this;
    }
    bool operator==(Currency o) const { return FValue == o.FValue; }
    bool operator<(Currency o) const { return FValue < o.FValue; }

private:
    qint64 FValue = 0;
};
