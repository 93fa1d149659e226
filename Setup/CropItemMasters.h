#pragma once

#include "Shared/Shell/BaseForms.h"

class QWidget;
class TDataSet;
class TDBCheckBox;
class TDBComboBox;
class TDBEdit;
class TLabel;
class TwwDBComboBox;

// The record dialogs of the crop item master lists: growth stages, monitoring items, target items,
// nutrients and harvest monitoring items. One family with one layout and the same checks: the name
// must have a value and be unique in its list without regard to case (a change of case alone passes);
// a new row takes its key from the record-ID counter.
struct TCropItemMasterKind {
    const char* FormName;
    const char* PanelTitle;
    const char* Table;
    const char* KeyField;
    const char* NameField;
    const char* NameLabel;
    const char* KindWord;
    const char* AddContext;
    int NameLimit;
    int HelpContext;
    bool GrowthStage;
};

class TfrmCropItemMaster : public T_KeyDlgDBTranForm {
public:
    TfrmCropItemMaster(TComponent* owner, const TCropItemMasterKind& kind, bool adding);
    QString ClassName() const override { return QStringLiteral("TfrmCropItemMaster"); }

    TkxPanel* paTitle = nullptr;
    // The name: a combo box of suggestions for growth stages, an edit box for the others.
    TDBEdit* edName = nullptr;
    TDBComboBox* cbName = nullptr;
    TDBEdit* edShortName = nullptr;
    TDBEdit* edCACode = nullptr;
    // Growth stages in the viticulture-only mode.
    TDBEdit* edTendroID = nullptr;
    // Target items: the type of a crop pest or disease, and (one firm) the contaminant flag.
    TwwDBComboBox* cbItemType = nullptr;
    TDBCheckBox* cbxContaminant = nullptr;
    bool Adding = false;
    QString OldName;
    bool Edited = false;
    // Target items: 0 crop pests and diseases, 1 weeds and pasture species; -1 for the other lists.
    int TargetKind = -1;
    int OldItemType = -1;
    // The caption of the refusal messages; the dialog's own caption when empty.
    QString MessageCaption;

    // Lays the target dialog out for its kind.
    void SetTargetKind(int kind);
    // The growth stage names suggested: the crop types' stage names not yet in the master list, with
    // the current name.
    QStringList StageSuggestions() const;

private:
    TDataSet* Table() const;
    QString NameText() const;
    TControl* NameControl() const;
    // Fills an empty short name from the name (in add mode, or also when editing).
    void NameExit(bool alsoEditing = false);
    // The name checks; false (after the message) when the name is refused.
    bool Validate();
    void btOKClick();
    TCropItemMasterKind FKind;
};

bool AddGrowthStage(TDataSet* table);
bool EditGrowthStage(TDataSet* table);
bool AddMonitoringItem(TDataSet* table);
bool EditMonitoringItem(TDataSet* table);
// Kind 0 crop pests and diseases, 1 weeds and pasture species.
bool AddTargetItem(TDataSet* table, int kind);
bool EditTargetItem(TDataSet* table);
bool AddMasterNutrient(TDataSet* table);
bool EditMasterNutrient(TDataSet* table);
bool AddHarvestMonitoringItem(TDataSet* table);
bool EditHarvestMonitoringItem(TDataSet* table);
// Deletes the target item the table stands on with every row whose ItemId holds its key, after the
// questions; true when deleted.
bool DeleteTargetItem(TDataSet* table);
