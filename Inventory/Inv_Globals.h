#pragma once

#include "src/Platform/Rtl/DateTime.h"

#include <QString>

class TDataSet;

// The inventory rules that every part of the program applies when stock of a consumable is bought,
// adjusted, moved or used: whether the batch numbers (and storage locations) of the stock a record
// consumes must be named, the names of the transaction kinds, the SQL expression of a tracked batch
// number, where stock on hand starts to be counted, and the rows passed to the interface database
// in the consumable-interfacing mode.

// Consumable areas the tracking tests take: the consumable type of the item used.
enum TInvTrackingArea : int {
    itaFertiliser = 1,
    itaChemical = 2,
    itaSundry = 4,
    itaLiquidFertiliser = 9,
    itaVetTreatment = 16,
    itaSuppFeed = 32,
    itaCropSeed = 64,
};

// The text that stands for no batch number and no storage location in lists and pickers, and the
// location key that goes with it.
inline const QString UnspecifiedText = QStringLiteral("Un-specified");
constexpr int UnspecifiedLocID = -2;

// Whether batch numbers are mandatory for a use of a consumable of the area (for chemicals, of the
// chemical type letter): false in the crop-diary edition and while batch tracking is off.
bool IsBatchNumberMandatory(int area, const QString& chemType);
// Whether the user must be offered the batch and location choice at all: the batch numbers are
// mandatory, or storage locations are tracked. False in the crop-diary edition.
bool IsBatchOrLocationRequired(int area, const QString& chemType);

// Whether stock of the item is kept in the inventory: the inventory is in use (not the crop-diary
// edition) and the current client's inventory holds a record of the item (a consumable's ConID, or
// for crop seed, area 64, a variety's VarietyID). A use is asked for its batch and storage location
// only when its item is held.
bool IsItemHeldInInventory(int area, int itemID);

// The display name of a transaction kind letter (trimmed, any case) with the record's purchase
// flag: an empty letter is "Purchase" or "Adjustment" by the flag, "A" an adjustment only without
// the flag, "P" a purchase only with it; an unknown letter, and those two the other way, give "".
QString GetTransactionTypeName(const QString& code, bool purchase);
// Whether a record is a transfer: the TransactionType of the dataset's current row (an empty
// dataset is none), or the code when there is no dataset; the first letter "T" in any case. Neither
// a dataset nor a code, or a dataset without the field, raises.
bool IsIventoryTransferRecord(TDataSet* dataSet, const QString& typeCode);

// The consumable type codes whose batch numbers are mandatory ("1, 9, 4, 16, 32, 64, 2" at most, in
// that order), and the mandatory chemical type letters each in single quotes ("'A', 'H'"); both
// empty in the crop-diary edition.
QString GetBatchNoMandatoryConTypes();
QString GetBatchNoMandatoryChemTypes();
// The SQL expression that gives a row's BatchNo of the table only where batch numbers are tracked for
// its type (else NULL, or the replacement text quoted when one is given), in parentheses, with
// " AS BatchNo " after it when asked.
QString BuildTrackedBatchNoExpression(const QString& table, bool withAlias, const QString& replacement = QString());
// The same expression for the lists of mandatory type codes and chemical type letters given.
QString TrackedBatchNoExpression(const QString& table, const QString& conTypes, const QString& chemTypes, bool withAlias,
                                 const QString& replacement);

// Whether a use names the batch it draws whatever its type's tracking: storage locations are
// tracked, so a use picks a batch the purchases named at its location (the batch picker).
bool UsesNameTheirBatches();
// The batch number a stock on hand by batch counts a row under: with UsesNameTheirBatches the
// table's BatchNo as the purchase or use named it, else the tracked one (above); in parentheses.
QString StockBatchNoExpression(const QString& table);
// The options of CalculateStockOnHand (StockOnHand.h) that tell batches apart: by every type's
// batches where UsesNameTheirBatches, else by the tracked ones.
int StockBatchOption();

// Whether the consumable-interfacing mode is on (the edition's switch or the Halden set-up).
bool ConsumableInterfacingMode();
// The date from which the interfacing mode counts consumption: 31 October 2009 under the Halden
// set-up, else the current client's first purchase (0 without one).
TDateTime GetInventoryStartDate();

// The interface database of the server editions (TAV_Interfacing). A new interfaced transaction of
// the message type, its number one above the largest (1 for the first); one consumption line of it
// (the business unit is the client dataset's customer number; empty texts are stored as null);
// the release that marks the transaction ready ('N'). Errors reach the caller; the file-based
// editions have no interface database and raise.
int InsertConsumptionTrigger(const QString& messageType);
void InsertConsumptionInterfaceRow(int transactionID, int clientID, const QString& consumableCode, TDateTime activityDate,
                                   double quantity, const QString& batchNo, const QString& messageType,
                                   const QString& toBusinessUnit, const QString& projectCode);
void ReleaseConsumptionTrigger(int transactionID);
