#pragma once

#include "Shared/Shell/BaseForms.h"

class TButton;
class TComboBox;
class TEdit;
class TkxCellGrid;
class TLabel;
class TPageControl;
class TPanel;
class TRadioButton;
class TTabSheet;

// Make Fertiliser Special Blend: a fertiliser made from its nutrient analysis while entering a
// fertiliser application. True when a blend was saved, with its key in ConID (-1 otherwise).
bool MakeSpecialBlend(int& ConID);

// The two steps of a special blend: the nutrients with their percentages, then the name, units, cost
// and whether the blend joins the fertiliser list. Nothing is written before "&Save".
class TFertBlendWizardForm : public T_KeyForm {
public:
    explicit TFertBlendWizardForm(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TFertBlendWizardForm"); }

    TPageControl* pcSteps = nullptr;
    TTabSheet* tsNutrients = nullptr;
    TTabSheet* tsDetails = nullptr;
    TkxCellGrid* sgAvailable = nullptr;  // the nutrients not in the blend, each carrying its NutrientID
    TkxCellGrid* sgBlend = nullptr;      // "Nutrient" and "%"
    TButton* btAdd = nullptr;
    TButton* btAddAll = nullptr;
    TButton* btRemove = nullptr;
    TButton* btRemoveAll = nullptr;
    TButton* btNP = nullptr;
    TButton* btNPK = nullptr;
    TButton* btNewNutrient = nullptr;
    TRadioButton* rbAddToList = nullptr;
    TRadioButton* rbOnceOff = nullptr;
    TLabel* lbBlendName = nullptr;
    TEdit* edBlendName = nullptr;
    TLabel* lbPurchUnits = nullptr;
    TComboBox* cbPurchUnits = nullptr;
    TLabel* lbApplUnits = nullptr;
    TComboBox* cbApplUnits = nullptr;
    TLabel* lbCost = nullptr;
    TEdit* edCost = nullptr;
    TPanel* paButtons = nullptr;
    TButton* btPrevious = nullptr;
    TButton* btNext = nullptr;
    TButton* btSave = nullptr;
    TButton* btCancel = nullptr;

    // The saved blend's key; -1 until a save succeeded.
    int ConID = -1;

    // Moves the nutrient of the row to the end of the other grid.
    void AddNutrient(int row);
    void RemoveNutrient(int row);
    // Moves the named nutrients (exact names, each only when available), then edits the first "%".
    void AddNamedNutrients(const QStringList& names);
    void btNextClick();
    void btPreviousClick();
    void btSaveClick();
    void btNewNutrientClick();
    void UpdateButtons();
    // The default name: each nutrient's short name ("na" without one) and its "%", joined by ":".
    QString DefaultBlendName() const;

private:
    void FillAvailable();
    void ShowStep(int step);
    void rbClick();
    bool FUnitsLoaded = false;
};
