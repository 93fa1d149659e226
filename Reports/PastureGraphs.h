#pragma once

#include "src/Platform/Rtl/DateTime.h"

#include <utility>
#include <vector>

// The calculations of the pasture growth graphs: the period of a year style, the cumulative dry
// matter grown, and the place of a record of another year on the displayed year.

// The period of a year: season (style 0: 1 July of the year before to 30 June) or calendar year
// (style 1: 1 January to 31 December); a year that is no number counts as 1900.
void PastureGraphPeriod(int yearStyle, int year, TDateTime& start, TDateTime& end);
// The dry matter grown up to each record (date, growth rate per day, in date order): the first
// record gives seven days of its rate, each later one adds its rate for the days since the one before.
std::vector<double> CumulativeGrowth(const std::vector<std::pair<TDateTime, double>>& records);
// The same month and day in another year; 29 February in a year without it falls on 28 February.
TDateTime SameDayInYear(TDateTime date, int year);
