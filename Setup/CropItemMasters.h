#pragma once

#include "Shared/Shell/BaseForms.h"

class TDataSet;
class TDBEdit;
class TLabel;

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
    TDBEdit* edName = nullptr;
    TDBEdit* edShortName = nullptr;
    TDBEdit* edCACode = nullptr;
    bool Adding = false;
    QString OldName;
    bool Edited = false;

private:
    TDataSet* Table() const;
    void NameExit();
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
