#pragma once

#include "Shared/Shell/BaseForms.h"

#include <QString>
#include <QStringList>
#include <memory>

class TButton;
class TDataSet;
class TkxQuery;
class TLabel;
class TwwDBComboBox;
class TwwDBGrid;

// The active ingredients stored with each inventory purchase of a chemical (InvActiveIngredients): the
// dialog that edits them, and the routines that copy them from the consumable's defaults or from a
// chemical-database product and delete them.

// Copies the consumable's default actives to the inventory record when it has none (both keys above 0).
void InsertDefaultActivesForConsumable(int inventoryID, int conID);
// Copies the constituents of the chemical-database product with the registration code to the record
// when it has none: each constituent named exactly as an active of the master list, the others skipped.
void InsertDefaultActivesForConsumableFromChemDBProduct(int inventoryID, const QString& nraCode);
// Replaces the record's actives: the product's constituents when a registration code is given, else
// the consumable's defaults; all in one transaction (the caller's when one is open). Errors reach the
// caller, which rolls back.
void ReplaceInventoryActives(int inventoryID, int conID, const QString& nraCode);
// Deletes the actives of the record (a key above 0).
void DeleteInvActiveRecsForInvID(int inventoryID);
// (The consumables list's DeleteInvActiveRecsForConID and AddActiveToLocalMasterList are in
// Setup/ListsSetup.h.)
// The consumable's active names, each quoted, joined with ", ": those of its inventory records of the
// current client, else its defaults; empty when it has none.
QString GetActivesListText(int conID);
// The same names unquoted.
QStringList GetActivesList(int conID);

// The dialog "Active Ingredients for Inventory Consumable...".
class TinvActives : public T_KeyDlgForm {
public:
    explicit TinvActives(TComponent* owner = nullptr);
    ~TinvActives() override;
    QString ClassName() const override { return QStringLiteral("TinvActives"); }

    // Opens the record's actives (filling them from the consumable's defaults when it has none).
    void Prepare(TDataSet* record);
    // The inventory key the rows were written under (a new one when the record had none).
    int InventoryID() const { return FInventoryID; }

    TLabel* lblTitle = nullptr;
    TwwDBGrid* grdActives = nullptr;
    TwwDBComboBox* cbActives = nullptr;
    TwwDBComboBox* cbUnits = nullptr;
    TwwDBComboBox* cbPerUnits = nullptr;
    TButton* btnAdd = nullptr;
    TButton* btnDelete = nullptr;
    TButton* btnView = nullptr;
    std::unique_ptr<TkxQuery> qryActives;

private:
    void OpenActives();
    void BeforePost();
    void AfterPost();
    void btnViewClick();

    int FInventoryID = 0;
    QString FNRACode;
};

// Edits the actives of the inventory record (a dataset on its current row); true on OK, when a record
// being edited or inserted without a key takes the key its actives were written under.
bool EditInventoryActives(TDataSet* record);
