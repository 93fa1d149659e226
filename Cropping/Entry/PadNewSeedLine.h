#pragma once

#include "src/Platform/Rtl/DateTime.h"

// The diary's Create New Line: a main-crop sowing of a seed crop split into a second seed line with a
// job and crop code of its own.
enum TNewSeedLineResult {
    nslCancelled, // the seed details were cancelled: nothing changed
    nslRefused,   // a part of the split would have no area: nothing changed, the user was told
    nslCreated,   // the line was made
};

// Splits the sowing record (its AutoRecID in CropRecs) on the day: the job's seed rows of the paddock
// become the new line's in the work table (next line number, no job, no area), a free crop code of the
// paddock-season (asking for "A") is taken and the seed details dialog asks the new line's area (below
// the record's). Then, in one transaction, the new job's seed rows, the remaining area on the old seed
// rows, a copy of the sowing record under the new job and code with the new area and its share of the
// cost, the old record's remaining area and cost, the new crop area and both crops' totals and the
// diary flag of the day: a failure changes nothing and is raised.
TNewSeedLineResult CreateNewSeedLine(int AutoRecID, TDateTime Day);
