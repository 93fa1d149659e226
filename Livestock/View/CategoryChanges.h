#pragma once

#include <QString>

class TCatObj;

// What the categories maintenance changes in the mobs: a sub-category moved or given a new code
// re-codes its mobs, and a category or sub-category removed takes its mobs with every record of them.

// The code a mob of the row's sex, year born, tag and agistment gets in the category and sub-category
// (an empty sex counts as mixed, an empty year born as mixed ages).
QString RecodedMobCode(const QString& sex, const QString& yearBorn, const QString& tag, bool onAgistment, int catID, const QString& subCatID);

// Whether a current mob of the sub-category would take, once moved, the code of another mob standing in
// its paddock.
bool SubCategoryMoveClashes(int oldCatID, const QString& oldCode, int newCatID, const QString& newCode);

// Re-codes the mobs of the sub-category (old category and code) to the new category and code and
// writes the sub-category row found by the old ones from the object, in one transaction (the caller's
// when open): a failure leaves codes and rows as they were and reaches the caller.
void ChangeSubCategory(int oldCatID, const QString& oldCode, const TCatObj& sub);

// Counts the mobs of the category, or of its sub-category when a code is given.
int CountCategoryMobs(int catID, const QString& subCatID);

// Removes the category (or only its sub-category) with its mobs and every record of them: their chain,
// moves, statistics, records, splits, harvest and mating rows, the notices of their jobs, the chemical
// batches of their records, and the links of individual animals to them; one transaction (the
// caller's when open). A failure leaves everything as it was and reaches the caller.
void DeleteCategoryWithMobs(int catID, const QString& subCatID);
