#pragma once

#include "Livestock/Traits/TraitForms.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QString>
#include <memory>
#include <vector>

class TComboBox;
class TDataSet;
class TObject;

// One animal's measured records loaded for display, the definition of one trait, and the pick lists
// of weight types and breeds.

// A trait definition: range bounds held at four decimals (value x 10000, rounded).
struct TTraitObj {
    int TraitID = 0;
    QString LongName; // at most 50 characters
    int TypeIndex = 0;
    QString ListItems;
    bool ApplyRange = false;
    qint64 RangeFrom = 0, RangeTo = 0;
    QString Unit;
    QString CreateType;
    bool ValidateOnImport = false;
};

// One breed share of an animal.
struct TBreedObj {
    int AnimalID = 0;
    int BreedID = 0;
    QString BreedName;
    double Percentage = 0;
};

// One breed index value of an animal: the stored value as text, "NULL" when none.
struct TBreedIndexRecObj {
    int AnimalID = 0;
    int BreedIndexID = 0;
    QString LongName;
    int DecimalPlaces = 0;
    TDateTime LastDate = 0;
    QString IndexValue;
    QString Comment;
};

// A loaded list: each entry's key text (the item's ID as text, or empty) and its object.
template <class T>
struct TRecordEntry {
    QString Key;
    std::unique_ptr<T> Object;
};
template <class T>
using TRecordList = std::vector<TRecordEntry<T>>;

// The animal's weighings by date and job (a null comment read as empty), with the mob weighing's name.
void LoadAnimalWeights(int animalID, TRecordList<TWeightObj>& list);
// The animal's trait records of the create type ("S" single, "M" dated), by date and job, keyed by
// TraitID; an empty value reads -999999. The extra condition (over SA_TraitRecs and SA_TraitList) is the
// caller's own text.
void LoadAnimalTraitRecords(int animalID, TRecordList<TTraitRecObj>& list, const QString& createType, const QString& extraCondition = QString());
// The animal's breeds, largest share first.
void LoadAnimalBreeds(int animalID, TRecordList<TBreedObj>& list);
// The animal's breed values, newest first, keyed by BreedValueID; an empty accuracy reads -99.
void LoadAnimalBreedValues(int animalID, TRecordList<TTraitRecObj>& list);
// The animal's breed index values, keyed by BreedIndexID.
void LoadAnimalBreedIndexes(int animalID, TRecordList<TBreedIndexRecObj>& list);

// The current weight types by name, each with its WeightID; BREEDPLAN and LAMBPLAN types only while the
// program uses them and they are wanted, other types only when wanted.
void FillWeightListCombo(TComboBox* combo, bool breedPlan, bool lambPlan, bool others);
// The breeds by name (BreedID held; mapped pairs for a data-aware combo when asked).
void FillBreedCombo(TObject* combo, bool mapped);
// A trait definition from a row of SA_TraitList.
void LoadTraitFromRow(TTraitObj& trait, TDataSet* row);
// The current trait of that ID into the object; left as it was when there is none.
void LoadTraitDefinition(TTraitObj& trait, int traitID);
