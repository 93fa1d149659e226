#pragma once

#include "src/Platform/Rtl/DateTime.h"

#include <QString>
#include <vector>

class TMobObj;

// The individual animals of a move: gathered per mob line when the move grid is left, marked on the
// animal selection page (or at once when every mob moves whole by area), and written with the move.

// Individual animal records follow the mobs: the feature is on and its restricted mode off.
bool MoveAnimalsInUse();

// One line of the move grid: a mob, a destination and the head the line takes there.
struct TMoveAllocation {
    TMobObj* Mob = nullptr;
    int DestPdkID = 0;
    QString DestName;
    int Allocation = 0;
};

// Starts the activity's mob lines and working animals afresh from the move's lines: each mob's
// animals at the job's point (an edited job's own ones marked chosen), and its unidentified head in
// the unidentified index. Not editing, when every mob moves whole and the head is spread by area,
// the animals are given their destinations at once (AutoAssignAnimals).
void PrepareAnimalLists(const std::vector<TMoveAllocation>& lines, bool automatic);
// Whether each chosen mob's lines take its whole tally.
bool AllMobsMovedWhole();
// For each line, in order, the first animals of the line's mob and paddock not yet given a destination
// go to the line's destination until the line's head is reached.
void AutoAssignAnimals();
// Writes each chosen animal's move and job row of the move job (an edited job's animals taken out of it
// first, their whereabouts derived again); the caller's transaction holds them. Animals chosen on the
// first page all take its one destination.
void PostMoveAnimals(int jobNo, int sequence, TDateTime date, int animalsDestination);
