#pragma once

#include <QString>

// The wording of a stored harvest's use: "C" "Sold Commercially", "F" "On Farm Stock Feed", "S" "On Farm
// Crop Seed", the code read without regard to letter case; any other code gives an empty text.
QString GetHarvestUseText(const QString& Code);
