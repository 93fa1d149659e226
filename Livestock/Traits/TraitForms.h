#pragma once

#include <QString>
#include <QStringList>

// The dialogs and the set-up screen of the measured items of individual animals. Each routine
// creates its form, shows it modally and frees it.

// One value: entry type 0 text, 1 whole number, 2 decimal (two places). On OK the value is the text
// entered and the answer true; otherwise the value is left as it was.
bool ShowInputValue(const QString& caption, const QString& title, const QString& prompt, bool allowNegatives, QString& value, int entryType);
// The three parts of a visual ID in the format's order; on OK the composed ID and the parts.
bool EditVisualIDParts(const QString& caption, const QString& title, const QString& prompt, const QString& prefix, int year, int number,
                       QString& visualID, QString& newPrefix, int& newYear, int& newNumber);

// The Trait Item dialog: a new trait, or the trait of that ID. On OK the saved long name.
bool AddTraitItem(QString& longName);
bool EditTraitItem(int traitID, QString& longName);
// The Weight Item dialog: a new weight type, or the one of that ID. On OK the saved name.
bool AddWeightItem(QString& name);
bool EditWeightItem(int weightID, QString& name);
// The Task dialog; on OK the saved name.
bool AddTask(QString& name);
bool EditTask(int taskID, QString& name);
// The breed value and breed index dialogs; the saved ID (-1 when cancelled).
bool AddBreedValue(int& id);
bool EditBreedValue(int id);
bool AddBreedIndex(int& id);
bool EditBreedIndex(int id);
// The traits and weight types the current client uses; the excluded trait names are not offered.
bool SelectClientTraits(const QStringList& excluded);

// One recorded value of an animal as the record dialogs take it: a trait's (ItemID the TraitID) or a
// breed value's (ItemID the BreedValueID, with its breed and accuracy, -1 for none).
struct TTraitRecObj {
    int ClientID = 0;
    int ItemID = -1;
    QString ItemName;
    int TypeIndex = 0;
    double Date = 0;
    double Number = 0;
    QString Text;
    bool YesNo = false;
    double DateValue = 0;
    QString Comment;
    bool Present = false;
    QString BreedName;
    double Accuracy = -1;
    // As the animal record loaders fill them.
    QString ShortName, Unit;
    bool BreedPlan = false, LambPlan = false;
    int DecimalPlaces = 0;
    bool Valid = true;
    bool ApplyRange = false;
};
// One weight row of an animal.
struct TWeightObj {
    int ClientID = 0;
    int AnimalID = 0;
    double TheDate = 0;
    double Weight = 0;
    QString WeightName;
    int WeightID = 0; // -1: a weight of a livestock job, without a type
    QString Comment;
    // As the animal record loaders fill them: the type's flags, and the name of the mob weighing whose
    // job the weight belongs to.
    bool BreedPlan = false, LambPlan = false;
    int DecimalPlaces = 0;
    bool Valid = true;
    bool ApplyRange = false;
    QString MobWeightName;
};

// The Trait Record dialog: a trait value of the animal ("Single" or "Multiple" traits offered).
bool AddTraitRecord(int animalID, const QString& visualID, const QString& createType);
bool EditTraitRecord(int animalID, TTraitRecObj& record, const QString& createType, const QString& visualID);
// The Weight dialog: a plain weight of the animal, or the row given.
bool AddWeightRecord(int animalID, const QString& visualID);
bool EditWeightRecord(int animalID, const QString& visualID, const TWeightObj& weight);
// The Breed Value record dialog.
bool AddBreedValueRecord(int animalID, const QString& visualID);
bool EditBreedValueRecord(int animalID, const QString& visualID, const TTraitRecObj& record);
// The group entry of a task's values for the animals the Individual Animal Records screen lists
// (edit: only the values the animals already have); true when values were written.
bool ShowGroupTraitEntry(bool edit);

// The set-up screen on a page: 0 traits, 1 tasks, 2 weights, 3 breed values, 4 breed indexes, 5 lifetime
// traits.
void ShowTraitSetup(int page);
