#pragma once

// Small outside sources written with the FoxPro table dataset itself: a registration database folder
// (products of groups H, F and X, codes '1A', '5', '0' and blank, three company rows of one brand, a
// residue limit with flags) and a viticulture folder of dBase tables.

#include <QString>

namespace MaintTest {

// The registration database's tables in the folder; extraConstituents more constituent rows of the
// first product (for long runs).
void WriteInfoPestTables(const QString& folder, int extraConstituents = 0);
// The viticulture edition's tables in the folder: "Weedaway" (500 g/L glyphosate), "Duo" (200 g/L
// paraquat+diquat), "Copper Blend" (25% copper), "Sulphur Dust" (5 g/kg sulphur).
void WriteTendroTables(const QString& folder);

} // namespace MaintTest
