#pragma once

#include "src/Platform/Rtl/DateTime.h"

#include <QString>

// Shearings (LS_Shearings) and their contributing mobs (LS_WoolRecs): the shearing and crutching
// records of the livestock diary (LS_MobRecs of activities 9 and 14) tied to the shearing whose start
// date is the latest on or before theirs, and the mobs rebuilt from them. Values are bound; every
// routine works on the current business unit's rows.

// The livestock diary's activities of the wool system.
constexpr int ShearingActivityID = 9;
constexpr int CrutchingActivityID = 14;

// The shearing with the latest start date on or before the date; -1 when there is none.
int FindShearingForDate(TDateTime date);
// Ties every shearing or crutching record without a shearing (the whole of its job) to the shearing
// of its date; a record dated before the first shearing stays without one.
void AssignShearingRecords();
// Rebuilds the shearing's contributing mobs from its shearing and crutching records: one row per mob,
// paddock and date, its tally the sum over the jobs of each job's largest tally. A mob left without
// records loses its rows and its bale rows. One transaction, the caller's when one is open: then an
// error reaches the caller; otherwise it is shown and gives false. False when the shearing has no
// records (unless quiet, with the message that says how to update later).
bool UpdateContributingMobs(int shearingID, bool quiet);

// Whether another shearing (not the one of the ID; 0 or less: any) has this name, without regard to case.
bool ShearingNameTaken(const QString& name, int shearingID);
// Adds a shearing starting on the date; its new ID.
int AddShearing(const QString& name, TDateTime startDate);
// Renames the shearing and moves its start date (its year and month as added are kept).
void UpdateShearing(int shearingID, const QString& name, TDateTime startDate);

// "Delete a shearing": after the user's confirmation every row of the dataset that names the shearing
// (its contributing mobs, bales, lots, sales, summary and the diary's shearing records) goes in one
// transaction; then the livestock diary's date index is rebuilt. True when deleted.
bool DeleteShearing(int shearingID);
