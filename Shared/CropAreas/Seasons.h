#pragma once

#include "src/Db/ConfigFiler.h"
#include "src/Platform/Rtl/DateTime.h"

class TComboBox;

// Seasons: every cropping record, crop row and paddock-season row carries a season, a four-digit year
// held as text in its Year column. A season is a twelve-month cropping cycle that starts in a chosen
// month and is named by the year in which it starts or in which it ends.

// Where the season settings live: system-wide under the Halden or the Brenmoor firm switch, else with
// the dataset. Program Settings writes them there and the seasons read them from there.
TConfigLocation SeasonSettingsLocation();
// The month in which a season starts (CropCycleMonth, 1 to 12; 1, or 7 under the Halden switch, when
// not set) and its naming (SeasonYear: 0 by the year in which it ends, 1 by the year in which it
// starts; 1 when not set).
void GetSeasonSettings(int& StartMonth, int& SeasonYear);
// The season of a date. Seasons starting in January to April are named by the calendar year. Raises
// "Supplied date is invalid" for a value that is no date; a failure to read the settings is shown and
// gives the current year.
int CalculateSeason(TDateTime TheDate);
// The first and last day of a season (the range follows the start month even below May). A failure is
// shown and leaves the outputs as they were.
void GetSeasonRange(int Season, TDateTime& FirstDay, TDateTime& LastDay);
// Fills the combo box with the years of one kind of records, newest first, and widens its drop-down
// list to the longest: 0 paddock-seasons, 1 crop rows, 2 paddock diary days, 3 paddock diary days in
// July-to-June years, 4 pasture records, 5 livestock diary days, 6 livestock diary days in July-to-June
// years.
void FillYearsComboBox(int Kind, TComboBox* ComboBox);
void FillPaddockSeasonYears(TComboBox* ComboBox);
