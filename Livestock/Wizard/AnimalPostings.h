#pragma once

#include "src/Platform/Rtl/DateTime.h"

#include <QString>
#include <vector>

class TMobObj;
struct TMobNumberChange;

// The individual animals of the activities whose own mob page writes them: number changes (the
// stock adjustments of page 159), estimated deaths (page 160) and splits and joins (page 156). Each
// mob page gathers its lines' animals when it is left forwards, the animal selection page marks them,
// and the mob page writes them with its own rows, inside the job's transaction.

// Individual animal records follow the mobs: the feature is on and its restricted mode off.
bool AnimalStepsInUse();

// --- number changes ---------------------------------------------------------------------------------------

// The alteration kinds of an animal (stored in SA_Jobs.AlterType, and as text in its comment); 8 is an
// animal not chosen.
enum TAlterKind { akAdd, akRemove, akDeaths, akReinstDeaths, akRations, akReinstRations, akLosses, akFound, akNone };
// The caption of a kind in the adjustment grid ("Recovered" for an addition in the pastoral-firm mode).
QString AlterKindCaption(int kind);
// The count of a kind in the page's counts (strays have no kind).
int AlterKindCount(const TMobNumberChange& counts, int kind);
// The mob's head that carry no identity at the job's point: its tally less its animals there.
int CountUnidentifiedInMob(const TMobObj* mob);
// The adjustment lines, one per kind with a count, and the candidate animals: the mob's own at the
// job's point (an edited job's animals with their kinds), the animals in no mob, and the dead, killed
// and lost ones for the reinstatements.
void PrepareAdjustmentAnimals(const TMobObj* mob, const TMobNumberChange& counts);
// Writes each chosen animal's job row, status and move by its kind (a death's fate the first cause of
// the line), and, in an edited job, takes back the animals no longer chosen. The fate is the line's
// first cause (0: none).
void PostAdjustmentAnimals(const TMobObj* mob, int fateID);
// One animal's job row of its kind (with the SAID), its status and its move (out of the mob and
// paddock, or from nowhere into them); a death takes the fate, an increase loses any.
void ApplyAlterKind(int animalID, int kind, int mobID, int pdkID, int said, int fateID);

// --- the lines of many mobs at once ------------------------------------------------------------------------

// The adjustment lines and candidates of one line of the many-mobs page for the stock-adjustment
// dialog; the animals the line holds (SADeathsQuickADD) come back with their kinds, those of other lines
// are left out.
void PrepareLineAdjustmentAnimals(int lineNo, int mobID, int pdkID, const QString& pdkName, int unidentified, const TMobNumberChange& counts);
// The line's chosen animals (every kind but none) stored as its rows of SADeathsQuickADD.
void SaveLineAdjustmentAnimals(int lineNo, int mobID, int pdkID);
// No kind holds more animals than its count, and the untagged head cover the decreases no animal was
// chosen for.
bool LineAdjustmentAnimalsValid(int lineNo, int unidentified, const TMobNumberChange& counts);
// Each animal of the line written by its kind under the wizard's current job (SAID -1).
void PostLineAdjustmentAnimals(int lineNo, int fateID);

// --- estimated deaths -------------------------------------------------------------------------------------

struct TEstDeathLine {
    const TMobObj* Mob = nullptr;
    int Deaths = 0;
};
// A mob line per row with deaths, counting the mob's animals at the job's point.
void PrepareEstDeathAnimals(const std::vector<TEstDeathLine>& lines);
// Each chosen animal recorded dead: its job row of kind 2, its move out of its mob and its status.
void PostEstDeathAnimals();

// --- splits and joins -------------------------------------------------------------------------------------

// One destination line of a split or join.
struct TSplitAnimalLine {
    QString MobCode;
    int MobID = -1;
    int DestPdkID = 0;
    int Tally = 0;
};
// The animals of the sources at the job's point, the split source's summary and a mob line per
// destination. In a join every animal goes to the first line; in a split each waits for its line.
void PrepareSplitAnimals(const std::vector<const TMobObj*>& sources, const std::vector<TSplitAnimalLine>& lines);
// Each animal given a destination moves there with its job row of the split.
void PostSplitAnimals();
