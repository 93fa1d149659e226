#pragma once

#include <QString>

// The Individual Animal Report: one animal's particulars and the chosen history sections, previewed.

// What the report prints, and how its sections are filtered and sorted.
struct TSARepPara {
    bool PrintParents = false;
    bool PrintWeights = false;
    bool PrintSingleTraits = false;
    bool PrintMultipleTraits = false;
    bool PrintMatings = false;
    bool PrintPregTests = false;
    bool PrintProgeny = false;
    bool PrintMovements = false;
    bool PrintSuppFeed = false;
    bool PrintVetManuTasks = false;
    bool PrintBreedValues = false;
    bool PrintBreedIndexes = false;
    bool SingleBreedPlan = false;
    bool SingleOthers = false;
    QString SingleOrder;
    bool MultipleBreedPlan = false;
    bool MultipleOthers = false;
    QString MultipleFilter;
    QString MultipleOrder;
    bool MovementsDescending = false;
    QString SuppFeedFilter;
    QString SuppFeedOrder;
    QString VetManuTaskFilter;
    QString VetManuTaskOrder;
};

// The end of a trait section's condition by the BREEDPLAN switches (it closes the condition's open
// parenthesis).
QString TraitSectionFilter(bool breedPlan, bool others);
// The label of the status date by the status ("Sold on" for 6 and 7); empty when the date is not printed.
QString StatusDateLabel(int status);

// Builds the report of the animal, previews it (modal) and frees it. Database errors reach the caller
// after the report is freed; nothing is previewed then.
void ShowAnimalDetailsReport(int animalID, const TSARepPara& para);
