#pragma once

#include "src/Platform/Rtl/DateTime.h"

// Seasons: a season is a twelve-month cropping cycle starting in a chosen month, named by the year in
// which it starts or ends.

// The month in which a season starts (1 to 12) and the naming (0: by the year in which it ends, 1: by
// the year in which it starts).
void GetSeasonSettings(int& StartMonth, int& SeasonYear);
// The season of a date; raises "Supplied date is invalid" for a value that is no date.
int CalculateSeason(TDateTime TheDate);
// The first and last day of a season.
void GetSeasonRange(int Season, TDateTime& FirstDay, TDateTime& LastDay);
