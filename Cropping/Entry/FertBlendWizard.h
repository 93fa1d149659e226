#pragma once

// Make Fertiliser Special Blend: a fertiliser made from its nutrient analysis while entering a
// fertiliser application. True when a blend was saved, with its key in ConID (-1 otherwise).
bool MakeSpecialBlend(int& ConID);
