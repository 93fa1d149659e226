#pragma once

#include <QString>

// Totals over the rows of perennial row sections: how many rows, how many plants (plant spaces) and
// the area they cover.

// Square metres per unit of the global area unit (10000 for the hectare); the hectare's when the
// program has no global area unit.
double AreaUnitSquareMetres();

// Over the rows of the perennial sections that the condition selects (a condition on
// PerennialRowSections or PerennialRowDetail written by the program, never typed by the user): the
// number of rows, the number of plants and the area, plants x row spacing x plant spacing (a plant
// spacing at or below 1e-6 counts as 1) over the square metres of the area unit, rounded to 3
// decimals.
void CalcRowSelectionTotals(const QString& condition, int& plants, int& rows, double& area, double plantSpacing,
                            double rowSpacing);
