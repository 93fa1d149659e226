#pragma once

#include "Shared/Shell/BaseForms.h"

class TDataSet;
class TDBCheckBox;
class TDBComboBox;
class TDBEdit;
class TLabel;
class TwwDBComboBox;

// Adds a variety to a crop or edits one on a variety table that the caller gives; its OK enforces the
// variety name rules. In the viticulture-only mode a variety is a clone.
class TfrmCropVariety : public T_KeyDlgDBTranForm {
public:
    TfrmCropVariety(TComponent* owner, bool adding, int cropID, int plantUnits);
    QString ClassName() const override { return QStringLiteral("TfrmCropVariety"); }

    TkxPanel* paTitle = nullptr;
    TDBComboBox* cbVariety = nullptr;
    TDBCheckBox* cbxIsCurrent = nullptr;
    TDBEdit* edSeedCost = nullptr;
    TwwDBComboBox* cbSeedCostUnit = nullptr;
    TDBEdit* edCACode = nullptr;

    bool Adding = false;
    int CropID = 0;
    int PlantUnits = 0;
    QString OldName;
    bool NameChanged = false;

private:
    TDataSet* Varieties() const;
    QString Noun() const;
    void FormShow();
    void NameExit();
    bool Validate();
    void btOKClick();
    bool FFirstExit = true;
};

// Opens the dialog on the variety table; true when the variety was posted.
bool AddCropVariety(TDataSet* varieties, int cropID, int plantUnits);
bool EditCropVariety(TDataSet* varieties, int cropID, int plantUnits);
// Deletes the current variety with every row that refers to it, all or nothing; true when deleted.
bool DeleteCropVariety(TDataSet* varieties);
