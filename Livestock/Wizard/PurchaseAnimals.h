#pragma once

#include <QString>

// The individual animals arriving with the mob lines of purchases and transfers in (the purchases page,
// with individual animals in use). Each animal chosen for a line is tied to it in the working list by
// the line's mob, paddock and key (the line's AutoID, kept as the animal's line mark and transfer key),
// follows the line when it is edited and is let go when the line is deleted. Transfers in may also pick
// the animals of each line on the animal page (page 158), whose lines these routines prepare. Finish
// writes the chosen animals after the mob rows, inside the job's transaction: new animals created,
// each animal's job row (a purchase's with its price and weight), its move in from nowhere and its
// status current there.
namespace PurchaseAnimals {

// Individual animal records are in use (and not their restricted mode).
bool InUse();

// The animals of one line: the sums of their weights and prices and whether any had one.
struct TLineValues {
    int Count = 0;
    double Weight = 0;
    double Price = 0;
    bool Weighed = false;
    bool Priced = false;
};
TLineValues SumSelectedAnimalValues(int mobID, int pdkID, int lineKey);

// After a line was edited: its chosen animals take its new mob and paddock.
void MoveRowAnimals(int oldMobID, int oldPdkID, int lineKey, int mobID, int pdkID);
// Before a line is deleted: its animals are let go (no mob, no paddock, no line, no sex for a new one).
void ReleaseRowAnimals(int mobID, int pdkID, int lineKey);
// No line of the work table has fewer head than animals chosen for it (the current line by the values
// given, the others as stored).
bool CheckAnimalTallies(int lineKey, int tally, int iarTally);

// An edited job: its animals loaded into the working list, each chosen for the line whose mob and
// paddock it was written to, and each line's IARTally made its number of animals.
void LoadJobAnimals();

// The lines of the animal page of transfers in (mode 16): one per work line with head, keyed by its
// AutoID, with the animals chosen for it; the animals in no mob at the job's point as candidates.
void PrepareTransferredAnimals();

// Writes the chosen animals of the job (record kind 26 purchases, 32 transfers in); an edited job's
// animals lose their rows of it first and, when no longer chosen, go back to no mob and no paddock.
// Animals whose visual ID is refused are not created and get no rows. The number written. Raises on
// any failure.
int PostRowAnimals(int recordKind);

} // namespace PurchaseAnimals
