#pragma once

#include "Shared/db/KeptStatement.h"

#include <QString>

namespace Cotton {

// The name of a discount and premium kind (0 Grade, 1 Colour, 2 Leaf, 3 Staple, 4 Micron, 5 Strength,
// 6 Other) as the bale fields spell it ("GradeDiscounts", "OtherPremiums").
QString BaleKindName(int kind);

// The totals of a module's bales: lint, gross and net income, the lint-weighted averages of the sum of
// the seven discounts and of the seven premiums (0 when the lint weighs nothing), the bales counted.
struct TCottonBaleSums {
    double Lint = 0, Gross = 0, Net = 0, AvgDiscounts = 0, AvgPremiums = 0;
    int Count = 0;
};
TCottonBaleSums ReadCottonBaleSums(int harvRecsKey);

// The same totals for many modules in a run, through one statement prepared for the reader's life.
class TCottonBaleSumsReader {
public:
    TCottonBaleSumsReader();
    TCottonBaleSums Read(int harvRecsKey);

private:
    TKeptStatement FSums;
};

} // namespace Cotton
