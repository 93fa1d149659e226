#pragma once

#include <QString>

class TMenuItem;

// What the animal exports ask of the register: the IDs of measured items by their names, the display
// options as menu ticks, and the animal filter as a statement.

// The TraitID, WeightID or BreedValueID of the item of that name, as text; empty when there is none.
QString GetTraitIDByName(const QString& longName);
QString GetWeightIDByName(const QString& name);
QString GetBreedValueIDByName(const QString& longName);

// Ticks each entry from its display option (nickname, other ID, tattoo, sex, electronic ID); an entry
// that is none is passed over.
void LoadIDDisplayChecks(TMenuItem* nickname, TMenuItem* otherID, TMenuItem* tattoo, TMenuItem* sex, TMenuItem* electronicID);

// The animal filter: with ask the dialog, else the criteria stored last. On acceptance true with a
// statement over SA_AllAnimalsDetails ("SELECT * FROM SA_AllAnimalsDetails" and the criteria's WHERE)
// and a text naming the criteria; false when cancelled.
bool ShowSearchAnimal(bool ask, QString& statement, QString& description);
