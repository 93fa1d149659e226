#pragma once

#include "Shared/Shell/BaseForms.h"

#include <QMap>
#include <QStringList>

class TCheckBox;
class TComboBox;
class TDataSet;
class TDBCheckBox;
class TDBComboBox;
class TDBEdit;
class TLabel;
class TwwDBComboBox;

// Adds a crop or edits the current crop of a crop table that the caller gives. On a change of
// planting unit it offers to rescale the sowing rates of the crop's records.
class TfrmCropNames : public T_KeyDlgDBTranForm {
public:
    TfrmCropNames(TComponent* owner, bool adding);
    QString ClassName() const override { return QStringLiteral("TfrmCropNames"); }

    TkxPanel* paTitle = nullptr;
    TLabel* lbCropType = nullptr;
    TDBComboBox* cbCropType = nullptr;
    TLabel* lbCropName = nullptr;
    TDBComboBox* cbCropName = nullptr;
    TLabel* lbShortName = nullptr;
    TDBEdit* edShortName = nullptr;
    TLabel* lbPlantUnits = nullptr;
    TwwDBComboBox* cbPlantUnits = nullptr;
    TwwDBComboBox* cbPlantUnitsPer = nullptr;
    TLabel* lbHarvestUnits = nullptr;
    TwwDBComboBox* cbHarvestUnits = nullptr;
    TwwDBComboBox* cbHarvestUnitsPer = nullptr;
    TDBCheckBox* cbxSpecialHarvestUnits = nullptr;
    TDBCheckBox* cbxFodder = nullptr;
    TDBCheckBox* cbxPerennial = nullptr;
    TDBCheckBox* cbxForage = nullptr;
    TLabel* lbCACode = nullptr;
    TDBEdit* edCACode = nullptr;
    // One firm's seed grade factor.
    TLabel* lbSeedGradeFactor = nullptr;
    TDBEdit* edSeedGradeFactor = nullptr;

    bool Adding = false;
    QString OldName, OldType;
    int PreviousPlantUnit = -1;
    bool NameChanged = false;

    // The crop types offered, each with its suggested crop names.
    QMap<QString, QStringList> CropTypes;

    // Lays the type's rules on the dialog: suggested names, unit lists, perennial and fixed units.
    void ApplyCropTypeRules();

private:
    TDataSet* Crops() const;
    void FormShow();
    void LoadCropTypes();
    bool Validate();
    void btOKClick();
    QString Noun() const;
    bool FirstUnitFill = true;
};

// Opens the dialog on the crop table; true when the crop was posted.
bool AddCrop(TDataSet* crops);
bool EditCrop(TDataSet* crops);

// Saves a crop whose planting unit changed and, when asked to, rescales the crop's sowing rates (when
// the units convert) and gives its varieties whose seed cost unit no longer converts the new unit:
// all in one transaction, so that a failure changes no rate, no variety and not the crop. Errors reach
// the caller.
void ApplyPlantingUnitChange(TDataSet* crops, int cropID, int oldUnit, int newUnit, bool rescale);

// Deletes the current crop of the table with every row that refers to it, after the counting
// questions, all or nothing; true when it was deleted.
bool DeleteCrop(TDataSet* crops);

// The delete shared by crops and varieties: asks with the counts, then removes the item's
// configuration and every row carrying its key, in one transaction; true when deleted.
bool DeleteCropOrVariety(TDataSet* table, const QString& noun, const QString& name, const QString& keyField, int id, int configKind,
                         const QString& context);
