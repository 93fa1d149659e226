#pragma once

#include "src/Platform/Rtl/DateTime.h"

#include <QString>

// Fates of individual animals: whether a fate is a cause of death or makes an animal inactive, and the
// "Alter Mob Number" job that takes an animal out of its mob when a death is recorded (or puts it back
// when the death is withdrawn).

// The activity of the number-change jobs a fate writes.
constexpr int AlterMobNumberActivity = 1154;

// Whether the fate is a cause of death (listed when deaths are recorded); false when there is no such
// fate.
bool IsDeathCauseFate(int fateID);
// Whether an animal given the fate stops being current; false when there is no such fate.
bool FateMakesAnimalInactive(int fateID);
// The status of an animal whose fate is the one given: 0 (Current) for none or a fate that leaves it
// current, 3 (Dead) for an inactive cause of death, 8 (Not Current) for another inactive fate.
int StatusOfFate(int fateID);

// One "Alter Mob Number" job of one animal on the fate's date: the mob's statistics row, the animal's
// job row, its cause-of-death row (a death only) and the move out of the mob and paddock (a death) or
// back into it (a reinstatement). Written in one transaction (the caller's when one is open).
void RecordAnimalFateJob(int animalID, int mobID, int pdkID, int fateID, TDateTime fateDate, bool death);
void RecordAnimalFateDeath(int animalID, int mobID, int pdkID, int fateID, TDateTime fateDate);
void RecordAnimalFateReinstatement(int animalID, int mobID, int pdkID, int fateID, TDateTime fateDate);

// What a change of an animal's fate did: its new status and whether a job was written.
struct TFateChangeResult {
    int Status = 0;
    bool JobWritten = false;
};
// Applies a change of fate (-1: none) dated by the text (empty: none): a change across the line between
// alive and dead writes the animal's number-change job where it stood at the end of that day, a change
// from one cause of death to another retargets the death-cause row of its latest job. The status is
// returned, not written. All writes in one transaction (the caller's when one is open).
TFateChangeResult ApplyFateChange(int animalID, int oldFateID, int newFateID, int currentStatus, const QString& fateDateText);
