#pragma once

#include <QString>

// An animal's breed composition: the breeds it descends from with their shares in percent, edited on a
// copy in the work database and written back whole, or worked out from its parents' compositions.

// Fills the work copy (the work database's SA_BreedInfo) with the animal's shares, largest first. The
// rows are read on the current dataset's connection and written to the work database, so the copy is
// built the same way whichever engine holds the dataset. Errors reach the caller.
void LoadBreedWorkTable(int animalID);
// The first failed check of the work copy, as the message the dialog shows; empty when the shares can be
// saved: the shares add up to 100 (any total from 99 up to but not including 101), every row has a breed
// and a share above 0, and no breed is given twice.
QString ValidateBreedComposition();
// Replaces the animal's shares by the rows of the work copy, in the copy's order, in one transaction:
// on an error nothing of the animal's composition has changed and the error reaches the caller.
void SaveBreedComposition(int animalID);
// Replaces the animal's shares by the average of its parents' shares (a breed of one parent only gets
// half that parent's share). With inTransaction false the work runs in a transaction of its own; an
// error is shown ("Calculate Breeding"), rolled back and answered false. With inTransaction true it runs
// inside the caller's open transaction and an error reaches the caller, so that the caller's job ends
// rather than committing an animal whose shares were deleted and not written again.
bool CalculateBreedComposition(int animalID, bool inTransaction);
// The same inside the caller's open transaction, an error reaching the caller (the name the imports
// call it by).
void CalcBreedFromParents(int animalID);
// The BreedID, as text, of the breed of that name (without case); empty when none or for an empty name.
QString FindBreedIDByName(const QString& breedName);
