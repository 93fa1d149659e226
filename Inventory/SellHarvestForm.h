#pragma once

#include "Shared/Shell/BaseForms.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QString>
#include <vector>

class TButton;
class TComboBox;
class TDataSet;
class TEdit;
class TDateTimePicker;
class TLabel;
class TPanel;

// A change of stored harvest: a sale, a use as stock feed or crop seed, a transfer to another store, an
// adjustment or added stock, as a row of HarvInvSales with the postings it makes into the consumables
// inventory.

// Modes of the record dialog (bits): a sale, use or transfer; an adjustment; added stock.
enum THarvestMovementMode : int { hmSellUseTransfer = 1, hmAdjust = 2, hmAddStock = 16 };
// The record kinds: sale (C), stock feed (F), crop seed (S), transfer (T), adjustment (A), added stock (M).
enum THarvestMovementKind : int { hkSale = 0, hkFeed = 1, hkSeed = 2, hkTransfer = 3, hkAdjustment = 4, hkAdded = 5 };

// The letter of a record kind ("C", "F", "S", "T", "A", "M").
QString HarvestMovementLetter(int kind);

// One movement of stored produce as the dialog gives it.
struct THarvestMovement {
    int Kind = hkSale;
    int CropID = 0;
    int VarietyID = 0;
    QString Class;
    int Store = 0;      // the store it concerns (HarvDestID)
    int Other = 0;      // the buyer, the receiving store or the store of added stock (NewHarvDestID)
    double Quantity = 0; // as entered: taken out; an adjustment's sign as typed (-3 lowers by 3)
    double Price = 0;
    TDateTime Date = 0;
    QString Comment;
    int FeedConID = 0; // the stock feed that takes in produce fed out
};

// Writes the movement and its follow-ups in one transaction: for stock feed a purchase of the feed at
// the store; for crop seed the variety's seed price and a seed purchase of the next generation; for a
// transfer the receiving row ("L") at the other store. The season follows the movement's date. A
// failure writes nothing and reaches the caller. Returns the movement's MergeJobNo.
int PostHarvestMovement(const THarvestMovement& movement);

class TSellHarvestForm : public T_KeyDlgForm {
public:
    // The current row of the inventory of harvested produce (store, crop, variety, class, balance,
    // price) and the mode bits.
    TSellHarvestForm(TComponent* owner, TDataSet* row, int mode);
    QString ClassName() const override { return QStringLiteral("TSellHarvestForm"); }

    // The record kind the controls give.
    int RecordKind() const;
    // The movement the controls hold.
    THarvestMovement Movement() const;
    void cbRecordTypeChange();
    void btOKClick();

    TPanel* paTitle = nullptr;
    TLabel* lblStore = nullptr;
    TPanel* paStore = nullptr;
    TLabel* lblCrop = nullptr;
    TPanel* paCrop = nullptr;
    TLabel* lblVariety = nullptr;
    TPanel* paVariety = nullptr;
    TLabel* lblClass = nullptr;
    TPanel* paClass = nullptr;
    TLabel* lblRecordType = nullptr;
    TComboBox* cbRecordType = nullptr;
    TLabel* lblDestination = nullptr;
    TComboBox* NewDestCombo = nullptr;
    TButton* NewDestBtn = nullptr;
    TLabel* lblConsumable = nullptr;
    TComboBox* ConList = nullptr;
    TButton* NewCon = nullptr;
    TLabel* lblDate = nullptr;
    TDateTimePicker* edtTheDate = nullptr;
    TLabel* lblQuantity = nullptr;
    TEdit* edtQuantity = nullptr;
    TLabel* lblPrice = nullptr;
    TEdit* ePrice = nullptr;
    TLabel* lblComment = nullptr;
    TEdit* edtComment = nullptr;
    TLabel* lblInfo = nullptr;

private:
    void FillDestinations(int kind);
    void FillFeedList();
    void Refuse(const QString& field, QWidget* focus);
    void LayoutRows(int bottom);

    int FMode = hmSellUseTransfer;
    int FCropID = 0;
    int FVarietyID = 0;
    QString FClass;
    int FStore = 0;
    std::vector<int> FDestIDs;
    std::vector<int> FFeedIDs;
    // The letters of cbRecordType's entries.
    QStringList FKinds;
};

// Shows the record dialog for the row in the mode, appending a movement; true when it was written.
bool ShowHarvestInventoryDlg(TDataSet* row, int mode);
