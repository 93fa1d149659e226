#pragma once

#include <QString>

// Nutrient Blends: the special blends with their nutrients, to pick one. True when a blend was chosen,
// with its key in ConID and the text shown for it (the blend's name after a blank) in chosenText.
bool PickNutrientBlend(int& ConID, QString& chosenText);
