#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class TDataSet;

// The definitions of the animals' measured items (traits, weight types, breed values and breed
// indexes): look-ups between IDs and names and type codes, and the breed index values of an animal
// calculated from its breed values by the index formulas.

QString GetWeightName(int weightID);
QString GetTraitName(int traitID);
// The value type code of a trait ("N", "T", "L", "B", "D"), "N" for a weight type, formula or breed
// index; empty for none.
QString GetItemValueType(int itemID);
// 0 to 4 for N, T, L, B, D (the item's own type when the ID is above 0, else the code in either case);
// 1 for any other.
int TraitTypeIndex(int itemID, const QString& typeCode);
bool IsSingleTrait(int traitID);
QString GetBreedValueName(int breedValueID);
QString GetBreedName(int breedID);
// The fate's name; the ID as text when none.
QString GetFateName(int fateID);
// A fate by its name, else by its disposal code: the FateID as text, with a message for a disposal code
// of several fates and for one of none (then an empty ID).
void FindFateID(const QString& nameOrCode, QString& message, QString& fateID);
bool IsReproductionTrait(const QString& longName, const QString& shortName);
// A number in the pattern "#.##": two decimals at most, no leading zero, no trailing zeros, empty for 0.
QString FormatBreedIndexConstant(double value);

// A breed value definition and its breeds.
class TBVObj {
public:
    TBVObj() = default;
    virtual ~TBVObj() = default;
    // Reads each definition column the row has, then the breeds.
    virtual void LoadFromDataSet(TDataSet* dataSet);
    virtual void LoadBreeds();

    int ID = -1;
    QString LongName, ShortName;
    int DecimalPlaces = 0;
    bool ApplyRange = false;
    double RangeFrom = 0, RangeTo = 0;
    QString Sex, ExportName, Comment;
    bool NotDeletable = false, Current = false, ValidateOnImport = false;
    QStringList Breeds;     // sorted breed names
    QList<int> BreedIDs;    // the breed of each name
};

// A breed index definition: its formula over breed values and constants.
class TBIObj : public TBVObj {
public:
    void LoadFromDataSet(TDataSet* dataSet) override;
    void LoadBreeds() override;
    // The formula as shown: breed value names, "x " for a product, constants.
    void BuildFormulaText();
    // The formula for one animal, with its breed values written in; stops at a breed value the animal
    // lacks or holds as invalid, with the short and long messages.
    void BuildAnimalFormula(int animalID, const QString& visualID, QString& shortMessage, QString& longMessage);

    QString FormulaText;
    QString AnimalFormula;
};

// Recomputes the animal's breed index values of the indexes of its breed and sex (or "B"); an index
// that cannot be built gets a null value with the reason as its comment, and the long reason of the
// last such index is given back.
void CalculateBreedIndexes(int animalID, const QString& visualID, const QString& breedName, const QString& sex, QString& message);
