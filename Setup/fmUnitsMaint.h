#pragma once

#include "Shared/Shell/BaseForms.h"

class TComboBox;
class TDBEdit;
class TDataSet;
class TLabel;
class TPanel;

// The units of measure the user adds beside the units that come with a dataset: one row of Units in
// a dialog of its long and short names, its kind and how many base units of the kind it equals.
class TfrmUnitsMaint : public T_KeyDlgDBTranForm {
public:
    explicit TfrmUnitsMaint(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfrmUnitsMaint"); }

    TPanel* paTitle = nullptr;
    TDBEdit* edLongUnit = nullptr;
    TDBEdit* edUnit = nullptr;
    TComboBox* cbType = nullptr;
    TDBEdit* edScale = nullptr;
    TLabel* lbScaleUnit = nullptr;

    // Opens the dialog on the unit row the dataset is editing or inserting.
    TModalResult ShowOn(TDataSet* units, const QString& caption);
    // The kind's letter of the chosen item ("O" when none).
    QString ChosenType() const;

private:
    void FormShow();
    void TypeChange();
    void btOKClick();
    bool Validate();
    void Refuse(const QString& message, TControl* focus);
    TDataSet* Units() const;
    QString FOldLongName;
};

// Type letters of the kinds in the order the dialog lists them.
inline const char* const UnitTypeLetters = "ADLMO";

// What every post of a unit row settles: a scale that is empty or rounds below 1 becomes 1, and the
// metric and imperial flags follow the current measurement system.
void PrepareUnitForPost(TDataSet* unit);

// Adds a unit; its UnitID, or -1 when cancelled or failed.
int AddUnit();
// Edits a unit; true when a change was saved.
bool EditUnit(int UnitID);
// Deletes a unit that no package uses; true when deleted. Inside a caller's transaction nothing is
// committed here.
bool DelUnit(int UnitID);
