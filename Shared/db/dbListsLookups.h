#pragma once

// Lookups of the lists data module's unit that other areas ask: whether the dataset grows cotton.

// Whether any crop of the dataset is of the crop type "Cotton" (the program's cotton flag).
bool HasCottonCrops();
