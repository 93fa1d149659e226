#pragma once

#include "Shared/Shell/BaseForms.h"

#include <QList>
#include <QString>
#include <memory>

class TButton;
class TCheckBox;
class TCheckedComboBox;
class TkxQuery;
class TLabel;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TwwDBGrid;

// The inventory of harvested produce: the balance of each crop, variety and class in each store, and
// the way to sell, use, transfer, adjust or add stock and to delete movements.
class TSilosForm : public T_KeyForm {
public:
    explicit TSilosForm(TComponent* owner = nullptr);
    ~TSilosForm() override;
    QString ClassName() const override { return QStringLiteral("TSilosForm"); }

    // Rebuilds the list for the ticked stores, the boxes and the sort choice.
    void RebuildList();
    // The record buttons by their tags: 1 sale, use or transfer; 2 adjustment; 3 delete; 4 added stock.
    void btnAddClick(int tag);
    // The list's SQL (without the twelve-month filter, which is a record filter).
    QString ListSQL() const;
    void WriteSettings();

    TPanel* paTitle = nullptr;
    TwwDBGrid* InvGrid = nullptr;
    TPanel* paButtons = nullptr;
    TLabel* lblLocations = nullptr;
    TCheckedComboBox* cbLocations = nullptr;
    TButton* btnFilter = nullptr;
    TCheckBox* cbxHideZeroQuantityItems = nullptr;
    TCheckBox* cbxHideOldRecords = nullptr;
    TButton* btnSellTransferUseStock = nullptr;
    TButton* btnAdjustStock = nullptr;
    TButton* btnDeleteHarvInvRecords = nullptr;
    TButton* btnAddStock = nullptr;
    TButton* btnReports = nullptr;
    TButton* Tools = nullptr;
    TButton* btnViewBy = nullptr;
    TButton* btBrowse = nullptr;
    TButton* btHelp = nullptr;
    TButton* btCancel2 = nullptr;
    TPopupMenu* ReportsMenu = nullptr;
    TPopupMenu* ToolsMenu = nullptr;
    TPopupMenu* ViewByMenu = nullptr;
    std::unique_ptr<TkxQuery> Silos;

private:
    void SetButtons();
    int SortTag() const;
    void SetSort(int tag);
    void StockOnHandReport();

    QList<int> FStoreIDs;
    bool FSettingUp = false;
};

// Shows the inventory of harvested produce modally (the main window's "Inventory of Harvested
// Produce...").
void ShowStoredHarvest();
