#pragma once

#include "Shared/Shell/BaseForms.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TButton;
class TCheckBox;
class TComboBox;
class TDataSet;
class TDBCheckBox;
class TDBEdit;
class TEdit;
class TkxDBDateEdit;
class TkxQuery;
class TLabel;
class TPanel;
class TRadioButton;

// The inventory record dialog: one movement of stock of a consumable or crop seed in the table
// Inventory — a stock addition (purchase), a write-on or write-off adjustment, or a transfer between
// storage locations — or the edit of a purchase or adjustment. Everything OK writes (the record, a
// transfer's destination row, the item's default price, the rename of a purchase's batch in its uses)
// is written in one transaction; a failure leaves the dialog open with nothing written.

// An item of the item list: a consumable, or for crop seed a variety.
struct TConInfo {
    int Type = 0;
    int ConID = 0;
    int PurchUnits = 0;
    QString UnitName;
    double Cost = 0;
    int DefaultPackID = 0;
    QString ChemType;
    double ChemWithHold = 0;
    QString Name;
};

// A registered product of the chemical database in the product list.
struct TProductInfo {
    QString Brand;
    QString Product;
    QString NRACode;
};

// The batch number proposed for a crop-seed purchase from its certification number and seed
// generation: "C - G" (the certification number cut to leave room for the generation within the
// batch number's width), either alone, empty when both are empty.
QString SeedBatchNumber(const QString& certificationNo, const QString& seedGeneration, int batchWidth = 30);
// The uses' table of an inventory type (FertRecs, ChemRecs, SundRecs, LS_MobRecs, CropRecs); another
// type raises.
QString UsageTableOfType(int type);
// Renames a purchase's batch in the uses of its item and client (the records, their batch rows and the
// item's adjustments and transfers). The caller holds the transaction.
void UpdateUsageRecordsOnBatchNumberChange(int type, int itemID, const QString& oldBatch, const QString& newBatch);
// Whether any use, batch row or adjustment of the item and client carries the batch number.
bool BatchNumberInUse(int type, int itemID, const QString& batch);

class TInventoryMaintenanceForm : public T_KeyDlgDBwwForm {
public:
    enum TMode { imPurchase, imAdjustment, imTransfer };
    explicit TInventoryMaintenanceForm(TComponent* owner = nullptr);
    ~TInventoryMaintenanceForm() override;
    QString ClassName() const override { return QStringLiteral("TInventoryMaintenanceForm"); }

    // Prepares the record for the mode (a source row for adjustments, transfers and edits) and shows the
    // dialog; true when the record was written.
    bool Run(TMode mode, bool edit, int type, TDataSet* source, int options);

    // The panels and controls, by the names the dialog's description gives them.
    TPanel* pnlTitle = nullptr;
    TLabel* lblTitle = nullptr;
    TPanel* paData = nullptr;
    TPanel* paTopSection = nullptr;
    TComboBox* cbInvType = nullptr;
    TLabel* lblItem = nullptr;
    TComboBox* cbItem = nullptr;
    TButton* NewItem = nullptr;
    TLabel* lblProductName = nullptr;
    TComboBox* cbProductName = nullptr;
    TButton* btnChemDB = nullptr;
    TPanel* paItemNo = nullptr;
    TEdit* edtItemNo = nullptr;
    TPanel* paBatchNo = nullptr;
    TLabel* lblBatch = nullptr;
    TDBEdit* edBatch = nullptr;
    TButton* btnActives = nullptr;
    TPanel* paVendorDec = nullptr;
    TComboBox* cbSupplier = nullptr;
    TButton* NewSupplier = nullptr;
    TComboBox* cbManufacturer = nullptr;
    TButton* NewManufacturer = nullptr;
    TDBEdit* eVendorDec = nullptr;
    TPanel* paLocation = nullptr;
    TLabel* stLocFrom = nullptr;
    TPanel* paPackages = nullptr;
    TComboBox* cbPackages = nullptr;
    TButton* NewPackBtn = nullptr;
    TPanel* paQty = nullptr;
    TLabel* lblQty = nullptr;
    TEdit* Qty = nullptr;
    TLabel* lblTotalUnits = nullptr;
    TPanel* paAdjustType = nullptr;
    TRadioButton* rbWriteOff = nullptr;
    TRadioButton* rbWriteOn = nullptr;
    TPanel* paPrice = nullptr;
    TLabel* lblCost = nullptr;
    TEdit* Cost = nullptr;
    TLabel* lblPUCost = nullptr;
    TLabel* stPUCost = nullptr;
    TDBCheckBox* DerivePrice = nullptr;
    TPanel* paDates = nullptr;
    TLabel* lblDate = nullptr;
    TkxDBDateEdit* edTheDate = nullptr;
    TPanel* paExpManDates = nullptr;
    TkxDBDateEdit* expiryDate = nullptr;
    TkxDBDateEdit* ManuDate = nullptr;
    TPanel* paCertAndSeed = nullptr;
    TDBEdit* edCertNo = nullptr;
    TDBEdit* edSeedGen = nullptr;
    TPanel* paWHP = nullptr;
    TDBEdit* edWHP = nullptr;
    TPanel* paREI = nullptr;
    TDBEdit* edREI = nullptr;
    TPanel* paRecordedBy = nullptr;
    TComboBox* cbStaff = nullptr;
    TButton* NewStaff = nullptr;
    TPanel* paLocation2 = nullptr;
    TLabel* lblLocation = nullptr;
    TComboBox* cbLocations = nullptr;
    TButton* NewLocation = nullptr;
    TPanel* paComment = nullptr;
    TDBEdit* edComments = nullptr;

    // The record being written.
    TkxQuery* Record() const { return tbl.get(); }
    const std::vector<TConInfo>& Items() const { return FItems; }
    const std::vector<TProductInfo>& Products() const { return FProducts; }
    // Refills the product list (19.106): the registered products whose constituents match the item's
    // actives, with the registration code given (all products when that finds none).
    void FillProductCombo(const QString& nraCode);
    // The first product with exactly the registration code, -1 when none.
    int FindProductID(const QString& nraCode) const;

private:
    TPanel* AddPanel(const char* name, int height);
    void FillCombos();
    void FillItems();
    void FillLocations();
    void FillContacts(TComboBox* combo, std::vector<int>& ids, bool manufacturers);
    void FillStaff();
    void FillPackagesList();
    void SelectFromSource(TDataSet* source);
    void ItemChange();
    void PackageChange();
    void PriceOrQuantityChange();
    void TypeChange();
    void ResetForm();
    void Layout();
    void ProductChange();
    void btnChemDBClick();
    void btnActivesClick();
    void NewItemClick();
    void NewPackBtnClick();
    void NewContactClick(TComboBox* combo, std::vector<int>& ids, int kind, bool manufacturers);
    void NewStaffClick();
    void NewLocationClick();
    void btOKClick();
    bool WriteRecord(bool renameBatch, const QString& oldBatch);
    int ManufacturerID();
    const TConInfo* Item() const;
    double Multiple() const;
    double QuantityValue() const;
    bool IsTracked() const;

    std::unique_ptr<TkxQuery> tbl;
    TMode FMode = imPurchase;
    bool FEdit = false;
    bool FLoading = false;
    int FType = 2;
    int FOptions = 0;
    int FSourceLocID = 0;
    int FItemID = 0;
    double FPricePerUnit = 0;
    QString FOldBatch;
    QString FStockText;
    int FDestination = 0;
    // The stock an adjustment or transfer of an item without batch or location choice may take.
    double FMaxQuantity = 9999999;
    // An edited chemical purchase whose item or product changed gets its actives anew on OK.
    bool FRebuildActives = false;
    bool FBatchMandatory = false, FBatchOrLocation = false;
    std::vector<int> FTypes;
    std::vector<TConInfo> FItems;
    std::vector<int> FLocationIDs, FSupplierIDs, FManufacturerIDs, FStaffIDs;
    struct TPackage {
        int PackID = -1;
        QString Name;
        double Multiples = 1;
    };
    std::vector<TPackage> FPackages;
    std::vector<TProductInfo> FProducts;
};

// The four entry routines of the list form: each takes the type to start with, the list positioned on
// the source row (none for a purchase) and the list's option word (bit 0: "New..." for items to
// administrators); true when the record was written.
bool AddPurchase(int type, int options);
bool AddAdjustment(TDataSet* list, int type, int options);
bool EditPurchaseOrAdjustment(TDataSet* list, int type, int options);
bool AddTransfer(TDataSet* list, int type, int options);
