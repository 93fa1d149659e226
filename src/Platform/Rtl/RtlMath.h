#pragma once

#include <QtGlobal>
#include <cstdint>

// Extended precision as the run time's Extended type.
using Extended = long double;

// Nearest integer, halves to the even neighbour (the run time's Round). Round, Trunc, Ceil and Floor
// raise EInvalidOp "Invalid floating point operation" for a value that no 64-bit integer holds.
qint64 Round(double value);
// Rounds to the given number of decimals, halves away from zero; works on the value's shortest
// decimal form so that 2.675 rounds to 2.68.
double RoundToDecimals(double value, int decimals);
// Rounds to a power of ten (digit -2 gives two decimals), halves to even (the run time's RoundTo).
double RoundTo(double value, int digit);
// As RoundTo with halves away from zero (the run time's SimpleRoundTo).
double SimpleRoundTo(double value, int digit = -2);
qint64 Trunc(double value);
double Int(double value);
double Frac(double value);
qint64 Ceil(double value);
qint64 Floor(double value);
double Power(double base, double exponent);
double IntPower(double base, int exponent);
// The run time's random generator: the same sequence for the same seed, as some data depends on it.
extern quint32 RandSeed;
void Randomize();
// 0 <= result < range; 0 when range is 0 or less
int Random(int range);
// 0 <= result < 1
double RandomFloat();
bool SameValue(double a, double b, double epsilon = 0);
bool IsZero(double value, double epsilon = 0);
