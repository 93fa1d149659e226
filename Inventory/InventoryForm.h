#pragma once

#include "Shared/Shell/BaseForms.h"

#include <QString>
#include <memory>

class TButton;
class TCheckBox;
class TkxQuery;
class TLabel;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TShape;
class TwwDBGrid;

// "Inventory of Consumables": the register of every inventory record of the current client, newest
// first, with the buttons that add stock, adjust it, edit or delete a record and transfer stock between
// storage locations (each through the record dialog), the reports, the stock take, the sort orders and
// the browser.

// The sort orders of the list, by the tags of the "Sort By" menu: the ORDER BY columns.
QString InventorySortOrder(int tag);
// The list's SQL for the two check boxes and the sort tag (today's date given for the age condition).
QString InventoryListSQL(bool hideConsumed, bool hideOld, int sortTag, TDateTime today);
// Deletes an inventory record of the current client with what belongs to it: the other row of a
// transfer (same MergeJobNo), a purchase's active ingredients; every row noted in the edit/delete log;
// all in one transaction (a failure deletes nothing and reaches the caller).
void DeleteInventoryRecord(int inventoryID);

class TInventoryForm : public T_KeyForm {
public:
    explicit TInventoryForm(TComponent* owner = nullptr, int options = 0);
    ~TInventoryForm() override;
    QString ClassName() const override { return QStringLiteral("TInventoryForm"); }

    TPanel* paHeading = nullptr;
    TCheckBox* cbxShowStatus = nullptr;
    TCheckBox* cbxHideOld = nullptr;
    TShape* shpFinished = nullptr;
    TLabel* lblFinished = nullptr;
    TShape* shpRejected = nullptr;
    TLabel* lblRejected = nullptr;
    TwwDBGrid* grdInventory = nullptr;
    TPanel* paButtons = nullptr;
    TButton* btnAdd = nullptr;
    TButton* AdjustBtn = nullptr;
    TButton* btnEdit = nullptr;
    TButton* btnDelete = nullptr;
    TButton* btnTransfer = nullptr;
    TButton* btnReports = nullptr;
    TButton* btnTools = nullptr;
    TButton* btnViewBy = nullptr;
    TButton* btBrowse = nullptr;
    TButton* btHelpNew = nullptr;
    TButton* btCancel2 = nullptr;
    TPopupMenu* ReportsMenu = nullptr;
    TMenuItem* StockOnHand1 = nullptr;
    TMenuItem* StockOnHandByBatch1 = nullptr;
    TMenuItem* TransactionsReport1 = nullptr;
    TPopupMenu* ToolsMenu = nullptr;
    TMenuItem* StockTake1 = nullptr;
    TPopupMenu* ViewByMenu = nullptr;
    std::unique_ptr<TkxQuery> Inventory;

    // Builds the list query again (the check boxes, the sort) and reopens it.
    void BuildQuery();
    // The enabled state of the buttons for the list and its current row.
    void SetButtons();
    // The five record buttons' action by tag: 0 add stock, 1 adjust, 2 delete, 3 edit, 4 transfer.
    void RecordAction(int tag);
    // The checked sort item's tag, -1 when none.
    int SortTag() const;

private:
    void FormActivate();
    void FormClose();
    void ReadOptions();
    void SetupColumns(const QString& order);
    void SortClick(TMenuItem* item);
    void PopupBelow(TPopupMenu* menu, TButton* button);

    int FOptions = 0;
    bool FActivated = false;
    bool FReadOnly = false;
};

// Opens the form modally; the option word is handed to every dialog it opens (bit 0: "New..." for
// items to administrators).
void ShowInventoryOfConsumablesForm(int options);
