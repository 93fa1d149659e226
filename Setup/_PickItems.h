#pragma once

#include <QString>
#include <QStringList>
#include <QTableView>

#include "src/Platform/Vcl/Forms.h"

#include <functional>

class TButton;
class TDataSet;
class TkxCellGrid;
class TkxPanel;
class TLabel;

// What a selection list works on: the master list, the keys of the chosen table, the columns shown,
// and the member's clean-up when items leave the selection.
struct TPickItemsKind {
    QString Caption{}, Title{};
    int HelpContext = 0;
    QString MasterTable{}, MasterKey{}, MasterName{}, MasterWhere{};
    QString ChosenTable{}, OwnerKey{}, ItemKey{};
    bool ShortNameColumn = true;
    bool TypeColumn = false;        // pests: the item type as text
    bool ProtectFixedItems = false; // monitoring items: keys below 1 stay chosen in the viticulture-only mode
    // Runs after rows of the item key (0: every item) left the crop's selection.
    std::function<void(int ownerKey, int itemKey)> CleanUp{};
    // The record dialogs of the master list, run on the window's own master table.
    std::function<bool(TDataSet*)> AddItem{}, EditItem{};
};

// The selection list of crop items: the master items not yet chosen on the left, the owner's chosen
// items on the right, with include and exclude buttons between them. Every command writes at once to
// the chosen table; the window reports whether the selection changed.
class TfrmPickItems : public TForm {
public:
    TfrmPickItems(TComponent* owner, const TPickItemsKind& kind, TDataSet* chosen, int ownerKey, const QString& ownerName);
    QString ClassName() const override { return QStringLiteral("TfrmPickItems"); }

    TkxPanel* pnlHead = nullptr;
    TkxCellGrid* grdMaster = nullptr;
    TkxCellGrid* grdSelect = nullptr;
    TkxPanel* pnlIncExc = nullptr;
    TButton* btnInclude = nullptr;
    TButton* btnIncAll = nullptr;
    TButton* btnExclude = nullptr;
    TButton* btnExAll = nullptr;
    TButton* btnClose = nullptr;
    TButton* btnAdd = nullptr;
    TButton* btnEdit = nullptr;
    TButton* btnEditChosen = nullptr;
    bool Changed = false;

    void RefreshLists();
    void Include();
    void IncludeAll();
    void Exclude();
    void ExcludeAll();
    void AddMasterItem();
    void EditMasterItem(TkxCellGrid* grid, bool chosen);

private:
    void RestoreRow(TkxCellGrid* grid, int row);
    void UpdateButtons();
    int MasterKeyOf(const QString& name);
    void AppendChosen(int itemKey);
    bool Removable(int row) const;
    TPickItemsKind FKind;
    TDataSet* FChosen;
    int FOwnerKey;
    QList<int> FChosenKeys;   // the item key of each chosen grid row
};

// The five selection lists; each returns whether the selection changed.
bool PickCropGrowthStages(TDataSet* chosen, int cropID);
bool PickCropMonitoringItems(TDataSet* chosen, int cropID);
bool PickCropTargetItems(TDataSet* chosen, int cropID, int kind = 0);
bool PickNutrients(TDataSet* chosen, int ownerKey);
bool PickCropHarvestMonitoringItems(TDataSet* chosen, int cropID);
