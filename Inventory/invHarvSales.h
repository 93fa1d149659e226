#pragma once

#include "Shared/Shell/BaseForms.h"

#include <QString>
#include <memory>

class TButton;
class TDataSet;
class TkxQuery;
class TPanel;
class TwwDBGrid;

// The movements of stored harvest of one crop and variety (any store, any class), newest first, with
// the deletion of one of them: a transfer goes with its receiving row.

// The name of a movement kind in the list: "Transfer", "On Farm Use", "Adjusted", "Added", "Empty Silo"
// or "Sale".
QString HarvestMovementKindName(const QString& soldTo);
// Deletes the movement; a transfer ("T") together with its receiving row, found first: the same client,
// crop, variety, class, date and time, the stores swapped, the quantity negated, kind "L", the nearest
// number above the transfer's. Without a receiving row nothing is deleted and "Unable to locate
// Destination Transfer Record!?" is raised; both rows go in one transaction.
void DeleteHarvestMovement(int mergeJobNo);

class TinvHarvSales : public T_KeyForm {
public:
    TinvHarvSales(TComponent* owner, TDataSet* row);
    ~TinvHarvSales() override;
    QString ClassName() const override { return QStringLiteral("TinvHarvSales"); }

    // Asks and deletes the current movement; true when it was deleted.
    bool btnDeleteClick();
    bool Deleted() const { return FDeleted; }

    TPanel* paTitle = nullptr;
    TwwDBGrid* grd = nullptr;
    TPanel* paButtons = nullptr;
    TButton* btnDelete = nullptr;
    TButton* btnClose = nullptr;
    std::unique_ptr<TkxQuery> qryHarvestIventoryRecords;

private:
    void Reopen();
    void RefreshTitle();

    int FCropID = 0;
    int FVarietyID = 0;
    QString FCropName;
    QString FVariety;
    bool FDeleted = false;
};

// Shows the movements of the row's crop and variety; true when it was closed after at least one was
// deleted.
bool ShowDeleteHarvestInventoryRecords(TDataSet* row);
