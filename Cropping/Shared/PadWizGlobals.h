#pragma once

#include "Cropping/Shared/RecsIDSet.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QString>

// Services of the paddock activity wizard that every road posting cropping records uses.

// The 42 crop codes of a paddock-season, in the order they are handed out.
extern const QString CropCodeAlphabet;
// A free crop code of the paddock-season (its crop rows; the current budget's while the budget totals
// apply): the wanted letter in upper case when it is free, else the first free code. "#" and "@" use
// up none. Raises "You have reached the maximum number of allowed Crop Codes! (42)" when none is free.
QString GetFreeCropCode(int PdkID, const QString& Year, const QString& WantedLetter);

// After every record of one area was posted: the crop totals of the crop code (errors shown), the
// paddock-season totals (errors shown unless Silent) and the diary flag of the activity on the date.
void UpdateTotalsAfterPost(int ActivityID, int PdkID, const QString& Year, TDateTime TheDate, const QString& CropCode, double WorkedArea,
                           const TRecsIDSet& Kinds, bool Silent);
