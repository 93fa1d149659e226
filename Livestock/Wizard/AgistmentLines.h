#pragma once

#include "src/Platform/Rtl/DateTime.h"

class TDataSet;
class TwwDBComboBox;

// The agistment lines of the mob selection page (work table LSMobSelections): agistment out (kind 28:
// agisted-in stock leaving, with the income per head per week and the days since it arrived) and
// agistment away (kind 37: the farm's own stock sent to an agistment station, with the expenses per
// head). The page's line layout calls these for its agistment kinds.
namespace AgistmentLines {

constexpr int KindAgistmentOut = 28;
constexpr int KindAgistmentAway = 37;

bool IsAgistmentLineKind(int kind);

// The destinations of agistment away: the paddocks of the agistment farm agisted to no other business
// unit (only the current ones for a new job), by name.
void FillStations(TwwDBComboBox* combo, bool editing);

// The destinations of agistment between business units of one organisation: the paddocks of the
// agistment farm that stand for another unit, and each other unit that has no such paddock yet (its
// entry's value the unit's ID negated), by name; for a new job only current paddocks and active units.
void FillUnitStations(TwwDBComboBox* combo, bool editing);

// The paddock of the agistment farm that stands for the business unit, made when the unit has none
// (named by its first 20 characters, agisted to it; with the agistment farm when that is missing, all
// in one transaction). -1 when it could not be made (the error shown) or when the name is taken by a
// paddock that stands for no unit or another one (the user told).
int StationForUnit(int unitID);

// The line's total: agistment out earns its income per head per week over the days since arrival,
// agistment away costs its expenses per head.
double LineTotal(int kind, int tally, double costPerHead, int totalDays);

// The arrival of the line's agisted-in mob, picked in the arrivals dialog, gives the line its income per
// head per week (kept as the original income too) and its days since arrival; false when none was picked.
bool PickArrival(TDataSet* line, TDateTime activityDate);

// A saved agistment out opened again: each work line's days since the latest arrival of its mob on or
// before the job's day and its income per head per week, from the line's saved total less its share of
// the income for all mobs. Answers that income for all mobs.
double RestoreOutLines(int jobNo, TDateTime jobDate);

// Writes the job's rows of one line inside the wizard's job transaction: its LS_MobStats row (and, for a
// mob agisted away as a new mob, the new mob's row at the station) with its share of the page's
// miscellaneous costs, the notice's herds on the first line, and the head moved out of the line's
// paddock (to the station as the new mob). Raises on any failure.
void PostLine(int kind, TDataSet* line, double miscShare, int sanID, bool firstLine);

} // namespace AgistmentLines
