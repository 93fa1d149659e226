#pragma once

#include "Animals/sa_TraitRecords.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TButton;
class TCheckBox;
class TComboBox;
class TfmIARMain;
class TkxStringGrid;
class TLabel;
class TMenuItem;
class TPopupMenu;
class TTabSheet;

// The register screen's tabs of what was measured on the current animal: its weighings, its single and
// multiple traits, its breed values and its breed index values, each in a grid with adding, editing and
// deleting through the record dialogs, and the switches that hide BREEDPLAN, LAMBPLAN or other types.

// Whether a weighing or trait of a type with these flags shows under the grid's switches.
bool IsMeasureShown(bool typeBreedPlan, bool typeLambPlan, bool showBreedPlan, bool showLambPlan, bool showOthers);
// A weight as the grid shows it: one decimal directly followed by "Kg".
QString WeightCellText(double weight);
// The whole days from the birth date to the weighing; blank when either is 0 or less.
QString AgeDaysCellText(TDateTime birthDate, TDateTime date);
// The Weights tab's status text: " Avg. Daily Gain: 0.11 kg/day", the gain from the first weighing to the
// last (by date, each a pair of date and weight) over the whole days between them; empty when they span
// no whole day.
QString DailyGainStatusText(std::vector<std::pair<TDateTime, double>> weighings);
// A trait record's value by its trait's type: a number to its decimals with its unit ("-" for no
// number), texts and list entries as they are, "Yes"/"No", a date when there is one.
QString TraitValueCellText(const TTraitRecObj& record);
// A breed value's accuracy: whole, or "-" for none (-99 and below).
QString AccuracyCellText(double accuracy);
// A breed index value to its decimals; "NULL" stays.
QString BreedIndexCellText(const TBreedIndexRecObj& record);

// Deletes every weighing of the animal with the weighing's date (the whole day), weight and, for a
// typed one, weight type. Deletes every trait record of the animal with the record's trait, date and
// value (a missing value matches a missing one). Values are bound.
void DeleteAnimalWeight(int animalID, const TWeightObj& weight);
void DeleteAnimalTrait(int animalID, const TTraitRecObj& record);

class TIARMeasureTabs : public QObject {
public:
    explicit TIARMeasureTabs(TfmIARMain* screen);

    // Whether the tab is one of these.
    bool Owns(const TTabSheet* tab) const;
    // The tab is one of these: filled for the current animal (true), else false.
    bool FillTab(TTabSheet* tab);
    // Another animal is current: every tab's records are let go and its grid emptied.
    void RowChanged();
    // "Breeding Values" and "Breeding Indexes" are shown only while some are defined.
    void UpdateBreedingTabs();
    // "F&ilter by Trait": "All" and the current multiple traits, the choice kept when it is still there.
    void FillTraitFilterList();

    // The record of each grid's current row (nullptr on a blank row).
    const TWeightObj* CurrentWeight() const;
    const TTraitRecObj* CurrentTrait(bool multiple) const;
    const TTraitRecObj* CurrentBreedValue() const;
    // The colour a data cell's text is drawn in (title rows and selected rows aside).
    QColor CellColour(TkxStringGrid* grid, int col, int row) const;

    TTabSheet* tsWeights = nullptr;
    TTabSheet* tsTraitsSingle = nullptr;
    TTabSheet* tsTraitsMultiple = nullptr;
    TTabSheet* tsBreedValues = nullptr;
    TTabSheet* tsBreedIndexes = nullptr;
    TkxStringGrid* grdWeights = nullptr;
    TkxStringGrid* grdTraitsSingle = nullptr;
    TkxStringGrid* grdTraitsMultiple = nullptr;
    TkxStringGrid* grdBreedValues = nullptr;
    TkxStringGrid* grdBreedIndexes = nullptr;
    TButton* btnAddWeight = nullptr;
    TButton* btnWeightTools = nullptr;
    TCheckBox* chkShowWeightNames = nullptr;
    TButton* btnAddTraitSingle = nullptr;
    TButton* btnTraitSingleTools = nullptr;
    TButton* btnAddTraitMultiple = nullptr;
    TButton* btnTraitMultipleTools = nullptr;
    TComboBox* cbxTraitFilter = nullptr;
    TButton* btnAddBreedValue = nullptr;
    TButton* btnBreedValueTools = nullptr;
    TButton* btnBreedIndexTools = nullptr;

    TPopupMenu* WeightToolsMenu = nullptr;
    TMenuItem* miEditWeight = nullptr;
    TMenuItem* miDeleteWeight = nullptr;
    TMenuItem* miWeightsList = nullptr;
    TMenuItem* miShowBPWgt = nullptr;
    TMenuItem* miShowLPWgt = nullptr;
    TMenuItem* miShowOthersWgt = nullptr;
    // Index 0 single traits, 1 multiple traits.
    TPopupMenu* TraitToolsMenu[2] = {};
    TMenuItem* miEditTrait[2] = {};
    TMenuItem* miDeleteTrait[2] = {};
    TMenuItem* miTraitsList[2] = {};
    TMenuItem* miShowBP[2] = {};
    TMenuItem* miShowLP[2] = {};
    TMenuItem* miShowOthers[2] = {};
    TPopupMenu* BreedValueToolsMenu = nullptr;
    TMenuItem* miEditBreedValue = nullptr;
    TMenuItem* miDeleteBreedValue = nullptr;
    TPopupMenu* BreedIndexToolsMenu = nullptr;
    TMenuItem* miGenerateBreedIndexes = nullptr;

    TRecordList<TWeightObj> Weights;
    TRecordList<TTraitRecObj> SingleTraits, MultipleTraits, BreedValues;
    TRecordList<TBreedIndexRecObj> BreedIndexes;
    QString TraitFilter;

    // The switches (BREEDPLAN, LAMBPLAN, others) of the weights, single and multiple traits.
    struct TShowFlags {
        bool BreedPlan = true, LambPlan = true, Others = true;
    };
    TShowFlags WeightFlags, TraitFlags[2];

    // A grid's rows as filled: each row's record (its index in the tab's list) and its cells' sort keys;
    // a click on a title sorts by that column, again the other way.
    struct TGridRows {
        TkxStringGrid* Grid = nullptr;
        QList<int> RightAligned;
        struct TRow {
            QStringList Cells;
            QList<double> Keys; // numbers and dates; NaN where the text sorts
            QList<QColor> Colours;
            int Record = -1;
        };
        std::vector<TRow> Rows;
        int SortColumn = -1;
        bool Descending = false;
        void Show();
        void SortBy(int col);
        int RecordAt(int gridRow) const;
    };

private:
    bool HasAnimal() const;
    int AnimalID() const;
    QString AnimalText(const char* field) const;
    bool ReadOnly() const;
    void ReadShowFlags();
    void ShowFlagClick(TMenuItem* item, bool& flag, const QString& key, const std::function<void()>& refill);
    void ApplyReadOnlyRule(TTabSheet* tab);
    TGridRows& RowsOf(TkxStringGrid* grid);
    const TGridRows& RowsOf(TkxStringGrid* grid) const;

    void FillWeights();
    void FillTraits(bool multiple);
    void FillBreedValues();
    void FillBreedIndexes();
    void AddWeightClick();
    void EditWeightClick();
    void DeleteWeightClick();
    void AddTraitClick(bool multiple);
    void EditTraitClick(bool multiple);
    void DeleteTraitClick(bool multiple);
    void AddBreedValueClick();
    void EditBreedValueClick();
    void DeleteBreedValueClick();
    void GenerateBreedIndexesClick();
    bool CanGenerateBreedIndexes() const;
    // A record of another dataset (a transferred-in animal) is refused with the message; true when it may be edited.
    bool OwnRecord(int clientID) const;

    TfmIARMain* Screen;
    TGridRows WeightRows, TraitRows[2], BreedValueRows, BreedIndexRows;
};
