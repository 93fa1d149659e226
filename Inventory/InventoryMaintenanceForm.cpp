// The inventory record dialog: its controls, lists and layout. Writing the record is in
// InventoryMaintenancePost.cpp, the chemical products of purchases in InventoryMaintenanceProducts.cpp.

#include "Inventory/InventoryMaintenanceForm.h"

#include "Inventory/Inv_Globals.h"
#include "Inventory/StockOnHand.h"
#include "Inventory/inv_Actives.h"
#include "Setup/CropSetupForm.h"
#include "Setup/ListsForm.h"
#include "Setup/inv_Lists.h"
#include "Setup/inv_ListsForm.h"
#include "Setup/Lists2Form.h"
#include "Shared/Common/InventoryHooks.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/InputForm.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbListsConsumables.h"
#include "Shared/db/dbListsLookups.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/kxDBDate.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <cmath>

namespace {

constexpr int LabelLeft = 8, ControlLeft = 168, RowHeight = 28, ControlWidth = 240;

struct TTypeName {
    int Code;
    const char* Name;
};

} // namespace

QString SeedBatchNumber(const QString& certificationNo, const QString& seedGeneration, int batchWidth)
{
    QString c = certificationNo.trimmed();
    const QString g = seedGeneration.trimmed();
    if (c.isEmpty() && g.isEmpty())
        return QString();
    c = c.left(std::max(0, int(batchWidth - g.length() - 3))).trimmed();
    QString result = c + QStringLiteral(" - ") + g;
    result = result.trimmed();
    if (result.startsWith(QLatin1Char('-')))
        result.remove(0, 1);
    if (result.endsWith(QLatin1Char('-')))
        result.chop(1);
    return result.trimmed();
}

TInventoryMaintenanceForm::TInventoryMaintenanceForm(TComponent* owner) : T_KeyDlgDBwwForm(owner, QStringLiteral("InventoryMaintenanceForm"))
{
    SetCaption(QStringLiteral("Add a Inventory Addition Record..."));
    SetDialogLook(*this, 500, 560);
    SetHelpContext(11406);
    pnlTitle = new TPanel(this, QStringLiteral("pnlTitle"));
    pnlTitle->SetAlign(alTop);
    pnlTitle->SetHeight(30);
    pnlTitle->SetBevelOuter(bvNone);
    lblTitle = new TLabel(pnlTitle, QStringLiteral("lblTitle"));
    lblTitle->SetBounds(LabelLeft, 8, 440, 16);
    paData = new TPanel(this, QStringLiteral("paData"));
    paData->SetAlign(alClient);
    paData->SetBevelOuter(bvNone);

    auto label = [](TPanel* p, const char* name, const QString& caption, int top = 4) {
        auto* l = new TLabel(p, QString::fromLatin1(name), caption);
        l->SetBounds(LabelLeft, top + 3, ControlLeft - LabelLeft - 6, 16);
        return l;
    };
    auto combo = [](TPanel* p, const char* name, int top = 4, int width = ControlWidth) {
        auto* c = new TComboBox(p, QString::fromLatin1(name));
        c->SetStyle(csDropDownList);
        c->SetBounds(ControlLeft, top, width, 21);
        return c;
    };
    auto button = [](TPanel* p, const char* name, const QString& caption, int top = 4, int left = ControlLeft + ControlWidth + 6, int width = 64) {
        auto* b = new TButton(p, QString::fromLatin1(name), caption);
        b->SetBounds(left, top - 1, width, 23);
        return b;
    };
    auto dbEdit = [this](TPanel* p, const char* name, const char* field, int top = 4, int width = ControlWidth, int left = ControlLeft) {
        auto* e = new TDBEdit(p, QString::fromLatin1(name));
        e->SetBounds(left, top, width, 21);
        e->SetDataSource(DataSource);
        e->SetDataField(QString::fromLatin1(field));
        return e;
    };
    auto dateEdit = [this](TPanel* p, const char* name, const char* field, int left, int top = 4) {
        auto* e = new TkxDBDateEdit(p, QString::fromLatin1(name));
        e->SetBounds(left, top, 100, 21);
        e->SetDataSource(DataSource);
        e->SetDataField(QString::fromLatin1(field));
        return e;
    };

    paTopSection = AddPanel("paTopSection", 3 * RowHeight);
    label(paTopSection, "lblInvType", QStringLiteral("Inventory Type"));
    cbInvType = combo(paTopSection, "cbInvType");
    lblItem = label(paTopSection, "lblItem", QStringLiteral("Item"), 4 + RowHeight);
    cbItem = combo(paTopSection, "cbItem", 4 + RowHeight);
    NewItem = button(paTopSection, "NewItem", QStringLiteral("New..."), 4 + RowHeight);
    lblProductName = label(paTopSection, "lblProductName", QStringLiteral("Manufacturers Product Name"), 4 + 2 * RowHeight);
    cbProductName = combo(paTopSection, "cbProductName", 4 + 2 * RowHeight);
    btnChemDB = button(paTopSection, "btnChemDB", QStringLiteral("..."), 4 + 2 * RowHeight, ControlLeft + ControlWidth + 6, 28);
    btnChemDB->SetHint(QStringLiteral("Browse the Chemical Database..."));
    btnChemDB->SetShowHint(true);

    paItemNo = AddPanel("paItemNo", RowHeight);
    label(paItemNo, "lblItemNo", QStringLiteral("Item #"));
    edtItemNo = new TEdit(paItemNo, QStringLiteral("edtItemNo"));
    edtItemNo->SetBounds(ControlLeft, 4, ControlWidth, 21);
    edtItemNo->SetReadOnly(true);

    paBatchNo = AddPanel("paBatchNo", RowHeight);
    lblBatch = label(paBatchNo, "lblBatch", QStringLiteral("Batch Number"));
    edBatch = dbEdit(paBatchNo, "edBatch", "BatchNo", 4, 130);
    btnActives = button(paBatchNo, "btnActives", QStringLiteral("Active Ingredients..."), 4, ControlLeft + 136, 134);

    paVendorDec = AddPanel("paVendorDec", 3 * RowHeight);
    label(paVendorDec, "lblSupplier", QStringLiteral("Supplied By"));
    cbSupplier = combo(paVendorDec, "cbSupplier");
    NewSupplier = button(paVendorDec, "NewSupplier", QStringLiteral("New..."));
    label(paVendorDec, "lblManufacturer", QStringLiteral("Manufactured By"), 4 + RowHeight);
    cbManufacturer = combo(paVendorDec, "cbManufacturer", 4 + RowHeight);
    NewManufacturer = button(paVendorDec, "NewManufacturer", QStringLiteral("New..."), 4 + RowHeight);
    label(paVendorDec, "lblVendorDec", QStringLiteral("Vendor Declaration No"), 4 + 2 * RowHeight);
    eVendorDec = dbEdit(paVendorDec, "eVendorDec", "VendorDeclaration", 4 + 2 * RowHeight);

    paLocation = AddPanel("paLocation", RowHeight);
    label(paLocation, "lblFromLocation", QStringLiteral("From Location"));
    stLocFrom = new TLabel(paLocation, QStringLiteral("stLocFrom"));
    stLocFrom->SetBounds(ControlLeft, 7, ControlWidth, 16);

    paPackages = AddPanel("paPackages", RowHeight);
    label(paPackages, "lblPackages", QStringLiteral("Package Size or Type"));
    cbPackages = combo(paPackages, "cbPackages");
    cbPackages->SetHint(QStringLiteral("Specify \"<none>\" for Purchase Units."));
    cbPackages->SetShowHint(true);
    NewPackBtn = button(paPackages, "NewPackBtn", QStringLiteral("New..."));

    paQty = AddPanel("paQty", RowHeight);
    lblQty = label(paQty, "lblQty", QStringLiteral("Quantity of Packages or Units"));
    Qty = new TEdit(paQty, QStringLiteral("Qty"));
    Qty->SetBounds(ControlLeft, 4, 90, 21);
    lblTotalUnits = new TLabel(paQty, QStringLiteral("lblTotalUnits"));
    lblTotalUnits->SetBounds(ControlLeft + 96, 7, 210, 16);

    paAdjustType = AddPanel("paAdjustType", RowHeight);
    label(paAdjustType, "lblAdjustType", QStringLiteral("Adjustment Type"));
    rbWriteOff = new TRadioButton(paAdjustType, QStringLiteral("rbWriteOff"), QStringLiteral("Write Off"));
    rbWriteOff->SetBounds(ControlLeft, 6, 90, 17);
    rbWriteOff->SetChecked(true);
    rbWriteOn = new TRadioButton(paAdjustType, QStringLiteral("rbWriteOn"), QStringLiteral("Write On"));
    rbWriteOn->SetBounds(ControlLeft + 100, 6, 90, 17);

    paPrice = AddPanel("paPrice", 3 * RowHeight);
    lblCost = label(paPrice, "lblCost", QStringLiteral("Price Per Package"));
    Cost = new TEdit(paPrice, QStringLiteral("Cost"));
    Cost->SetBounds(ControlLeft, 4, 90, 21);
    lblPUCost = label(paPrice, "lblPUCost", QStringLiteral("Price Per Purchase Unit"), 4 + RowHeight);
    stPUCost = new TLabel(paPrice, QStringLiteral("stPUCost"));
    stPUCost->SetBounds(ControlLeft, 7 + RowHeight, 120, 16);
    DerivePrice = new TDBCheckBox(paPrice, QStringLiteral("DerivePrice"), QStringLiteral("Set this price as the Default?"));
    DerivePrice->SetBounds(ControlLeft, 6 + 2 * RowHeight, ControlWidth, 17);
    DerivePrice->SetDataSource(DataSource);
    DerivePrice->SetDataField(QStringLiteral("UseThisCost"));

    paDates = AddPanel("paDates", RowHeight);
    lblDate = label(paDates, "lblDate", QStringLiteral("Date"));
    edTheDate = dateEdit(paDates, "edTheDate", "TheDate", ControlLeft);

    paExpManDates = AddPanel("paExpManDates", 2 * RowHeight);
    label(paExpManDates, "lblExpiry", QStringLiteral("Expiry Date"));
    expiryDate = dateEdit(paExpManDates, "expiryDate", "ExpieryDate", ControlLeft);
    label(paExpManDates, "lblManuDate", QStringLiteral("Manufacture Date"), 4 + RowHeight);
    ManuDate = dateEdit(paExpManDates, "ManuDate", "ManufactureDate", ControlLeft, 4 + RowHeight);
    // A batch's expiry and manufacture dates may be left out.
    expiryDate->DateAllowEmpty = ManuDate->DateAllowEmpty = true;

    paCertAndSeed = AddPanel("paCertAndSeed", 2 * RowHeight);
    label(paCertAndSeed, "lblCertNo", QStringLiteral("Certification Number"));
    edCertNo = dbEdit(paCertAndSeed, "edCertNo", "CertificationNo");
    label(paCertAndSeed, "lblSeedGen", QStringLiteral("Seed Generation #"), 4 + RowHeight);
    edSeedGen = dbEdit(paCertAndSeed, "edSeedGen", "SeedGeneration", 4 + RowHeight, 60);

    paWHP = AddPanel("paWHP", RowHeight);
    label(paWHP, "lblWHP", QStringLiteral("Withholding Period"));
    edWHP = dbEdit(paWHP, "edWHP", "ChemWithHold", 4, 60);
    (new TLabel(paWHP, QStringLiteral("lblWHPDays"), QStringLiteral("Days")))->SetBounds(ControlLeft + 66, 7, 40, 16);

    paREI = AddPanel("paREI", RowHeight);
    label(paREI, "lblREI", QStringLiteral("Re-Entry Interval"));
    edREI = dbEdit(paREI, "edREI", "ChemWithHold", 4, 60);
    (new TLabel(paREI, QStringLiteral("lblREIDays"), QStringLiteral("Days")))->SetBounds(ControlLeft + 66, 7, 40, 16);

    paRecordedBy = AddPanel("paRecordedBy", RowHeight);
    label(paRecordedBy, "lblStaff", QStringLiteral("Recorded By"));
    cbStaff = combo(paRecordedBy, "cbStaff");
    NewStaff = button(paRecordedBy, "NewStaff", QStringLiteral("New..."));

    paLocation2 = AddPanel("paLocation2", RowHeight);
    lblLocation = label(paLocation2, "lblLocation", QStringLiteral("Located at"));
    cbLocations = combo(paLocation2, "cbLocations");
    NewLocation = button(paLocation2, "NewLocation", QStringLiteral("New..."));

    paComment = AddPanel("paComment", RowHeight);
    label(paComment, "lblComment", QStringLiteral("Comment"));
    edComments = dbEdit(paComment, "edComments", "Comment");

    cbInvType->OnChange = [this](TObject*) { TypeChange(); };
    cbItem->OnChange = [this](TObject*) {
        if (!FLoading)
            ItemChange();
    };
    cbPackages->OnChange = [this](TObject*) {
        if (!FLoading)
            PackageChange();
    };
    cbProductName->OnChange = [this](TObject*) {
        if (!FLoading)
            ProductChange();
    };
    Qty->OnChange = [this](TObject*) { PriceOrQuantityChange(); };
    Cost->OnChange = [this](TObject*) { PriceOrQuantityChange(); };
    rbWriteOn->OnClick = [this](TObject*) { PriceOrQuantityChange(); };
    rbWriteOff->OnClick = [this](TObject*) { PriceOrQuantityChange(); };
    auto choose = [this](TComboBox* c, const std::vector<int>* ids, const char* field) {
        c->OnChange = [this, c, ids, field](TObject*) {
            if (FLoading || !tbl || (tbl->State() != dsEdit && tbl->State() != dsInsert))
                return;
            if (QLatin1String(field) == QLatin1String("LocID") && FMode == imTransfer)
                return;
            TField* f = tbl->FieldByName(QString::fromLatin1(field));
            const int i = c->ItemIndex();
            if (i >= 0 && i < int(ids->size()) && (*ids)[i] > 0)
                f->SetAsInteger((*ids)[i]);
            else
                f->Clear();
        };
    };
    choose(cbSupplier, &FSupplierIDs, "SupplierID");
    choose(cbManufacturer, &FManufacturerIDs, "ManufacturerID");
    choose(cbStaff, &FStaffIDs, "LabrID");
    choose(cbLocations, &FLocationIDs, "LocID");
    btnChemDB->OnClick = [this](TObject*) { btnChemDBClick(); };
    btnActives->OnClick = [this](TObject*) { btnActivesClick(); };
    NewItem->OnClick = [this](TObject*) { NewItemClick(); };
    NewPackBtn->OnClick = [this](TObject*) { NewPackBtnClick(); };
    NewSupplier->OnClick = [this](TObject*) { NewContactClick(cbSupplier, FSupplierIDs, ctVendor, false); };
    NewManufacturer->OnClick = [this](TObject*) { NewContactClick(cbManufacturer, FManufacturerIDs, ctManufacturer, true); };
    NewStaff->OnClick = [this](TObject*) { NewStaffClick(); };
    NewLocation->OnClick = [this](TObject*) { NewLocationClick(); };
    btOK->SetModalResult(mrNone);
    btOK->OnClick = [this](TObject*) { btOKClick(); };
    DoCreate();
}

TInventoryMaintenanceForm::~TInventoryMaintenanceForm() = default;

TPanel* TInventoryMaintenanceForm::AddPanel(const char* name, int height)
{
    auto* p = new TPanel(paData, QString::fromLatin1(name));
    p->SetAlign(alTop);
    p->SetHeight(height);
    p->SetBevelOuter(bvNone);
    return p;
}

const TConInfo* TInventoryMaintenanceForm::Item() const
{
    const int i = cbItem->ItemIndex();
    return i >= 0 && i < int(FItems.size()) ? &FItems[i] : nullptr;
}

double TInventoryMaintenanceForm::Multiple() const
{
    const int i = cbPackages->ItemIndex();
    return i >= 0 && i < int(FPackages.size()) && FPackages[i].PackID > 0 ? FPackages[i].Multiples : 1.0;
}

bool TInventoryMaintenanceForm::IsTracked() const
{
    return FBatchOrLocation;
}

// --- lists --------------------------------------------------------------------------------------------

void TInventoryMaintenanceForm::FillCombos()
{
    static const TTypeName types[] = {{2, "Chemical"}, {64, "Crop Seed"}, {1, "Fertiliser"}, {9, "Fertiliser Liquid"},
                                      {32, "Supplementary Feeding"}, {4, "Sundry Item"}, {16, "Veterinary Treatment"}};
    cbInvType->Items().Clear();
    FTypes.clear();
    for (const TTypeName& t : types) {
        if (t.Code == 64 && ProgramFlags.ViticultureOnlyFlag)
            continue;
        if ((t.Code == 16 || t.Code == 32) && !ProgramOptions.LivestockInUse)
            continue;
        cbInvType->Items().Add(QString::fromLatin1(t.Name));
        FTypes.push_back(t.Code);
    }
    cbInvType->SetDropDownCount(int(FTypes.size()));
    FillItems();
    FillStaff();
    FillContacts(cbSupplier, FSupplierIDs, false);
    FillContacts(cbManufacturer, FManufacturerIDs, true);
    FillLocations();
}

void TInventoryMaintenanceForm::FillItems()
{
    FItems.clear();
    cbItem->Items().Clear();
    QString sql;
    if (FType == itaCropSeed) {
        sql = QStringLiteral("SELECT CropNames.CropName & \" : \" & CropVarieties.Variety AS Consumable, CropVarieties.VarietyID AS ConId, "
                             "CropVarieties.SeedCostUnit AS PurchUnits, CropVarieties.SeedCost AS Cost, 64 AS Type, 0 AS SundUnitID, 0 AS "
                             "DefaultPackID, '' AS ChemType, 0 AS ChemWithHold FROM CropVarieties INNER JOIN CropNames ON CropVarieties.CropID = "
                             "CropNames.CropID");
        if (!FEdit)
            sql += QStringLiteral(" WHERE (CropVarieties.IsCurrent <> 0)");
        sql += QStringLiteral(" ORDER BY CropNames.CropName, CropVarieties.Variety");
    } else {
        const QString name = ProgramFlags.HaldenCompanyFlag ? QStringLiteral("Consumables.Consumable+ ' ['+Consumables.ACCode+']' AS Consumable")
                                                             : QStringLiteral("Consumables.Consumable");
        sql = QStringLiteral("SELECT %1, Consumables.ConId, Consumables.PurchUnits, Consumables.Cost, Consumables.Type, Consumables.SundUnitID, "
                             "Consumables.DefaultPackID, Consumables.ChemType, Consumables.ChemWithHold, Consumables.WithHold FROM Consumables WHERE "
                             "(Consumables.Type = :Type)")
                  .arg(name);
        if (!FEdit)
            sql += QStringLiteral(" AND (Consumables.CurrentlyInUse <> 0)");
        sql += QStringLiteral(" ORDER BY Consumables.Consumable");
    }
    const auto q = OpenQuery(sql, {{"Type", FType}}, ooReRaise);
    for (; !q->Eof(); q->Next()) {
        TConInfo c;
        c.Name = q->FieldByName(QStringLiteral("Consumable"))->AsString();
        c.ConID = q->FieldByName(QStringLiteral("ConId"))->AsInteger();
        c.Type = q->FieldByName(QStringLiteral("Type"))->AsInteger();
        c.PurchUnits = c.Type == itaSundry ? q->FieldByName(QStringLiteral("SundUnitID"))->AsInteger() : q->FieldByName(QStringLiteral("PurchUnits"))->AsInteger();
        c.UnitName = QStringLiteral("<none>");
        if (c.PurchUnits > 0) {
            GetUnitInfo(c.PurchUnits); // a unit not in the list stops the filling with the units' error
            c.UnitName = GetUnitName(c.PurchUnits, 0);
        }
        c.Cost = q->FieldByName(QStringLiteral("Cost"))->AsFloat();
        if (c.Type == itaChemical || c.Type == itaVetTreatment)
            c.DefaultPackID = q->FieldByName(QStringLiteral("DefaultPackID"))->AsInteger();
        c.ChemType = q->FieldByName(QStringLiteral("ChemType"))->AsString().left(1);
        // A chemical keeps its withholding period in ChemWithHold, a veterinary treatment in WithHold.
        c.ChemWithHold = q->FieldByName(c.Type == itaVetTreatment ? QStringLiteral("WithHold") : QStringLiteral("ChemWithHold"))->AsFloat();
        cbItem->Items().Add(c.Name);
        FItems.push_back(c);
    }
}

void TInventoryMaintenanceForm::FillStaff()
{
    FStaffIDs.clear();
    cbStaff->Items().Clear();
    QString sql = QStringLiteral("SELECT DISTINCT LabrName, LabrID FROM LabrListBrowse");
    if (!FEdit)
        sql += QStringLiteral(" WHERE (IsCurrent <> 0)");
    sql += QStringLiteral(" ORDER BY LabrName");
    for (const auto q = OpenQuery(sql, ooReRaise); !q->Eof(); q->Next()) {
        cbStaff->Items().Add(q->FieldByName(QStringLiteral("LabrName"))->AsString());
        FStaffIDs.push_back(q->FieldByName(QStringLiteral("LabrID"))->AsInteger());
    }
}

void TInventoryMaintenanceForm::FillContacts(TComboBox* combo, std::vector<int>& ids, bool manufacturers)
{
    ids.clear();
    combo->Items().Clear();
    const QString sql = ContactListSQL(manufacturers ? TContactTypes{ctManufacturer} : TContactTypes{ctVendor}, !FEdit);
    for (const auto q = OpenQuery(sql, ooReRaise); !q->Eof(); q->Next()) {
        combo->Items().Add(q->FieldByName(QStringLiteral("Supplier"))->AsString());
        ids.push_back(q->FieldByName(QStringLiteral("SupplierID"))->AsInteger());
    }
}

void TInventoryMaintenanceForm::FillLocations()
{
    FLocationIDs.clear();
    cbLocations->Items().Clear();
    const int kinds = StorageLocationKinds(FType);
    QStringList terms;
    if (kinds & 2)
        terms << QStringLiteral("((OnFarm = 0) AND (InventoryStore <> 0))");
    if (kinds & 4)
        terms << QStringLiteral("((OnFarm <> 0) AND (InventoryStore <> 0))");
    const QString sql = QStringLiteral("SELECT Destination, HarvDestID FROM HarDsLst WHERE (ClientID = :ClientID) AND (%1) ORDER BY Destination")
                            .arg(terms.join(QStringLiteral(" OR ")));
    for (const auto q = OpenQuery(sql, {{"ClientID", CurrentClientID()}}, ooReRaise); !q->Eof(); q->Next()) {
        const int id = q->FieldByName(QStringLiteral("HarvDestID"))->AsInteger();
        // A transfer goes to another place than it comes from.
        if (FMode == imTransfer && id == FSourceLocID && FSourceLocID > 0 && (ProgramOptions.InvLocationTracking || !EditionFlags.SqlServerEdition))
            continue;
        cbLocations->Items().Add(q->FieldByName(QStringLiteral("Destination"))->AsString());
        FLocationIDs.push_back(id);
    }
}

void TInventoryMaintenanceForm::FillPackagesList()
{
    FPackages.clear();
    cbPackages->Items().Clear();
    FPackages.push_back({-1, QStringLiteral("<none>"), 1});
    cbPackages->Items().Add(QStringLiteral("<none>"));
    const TConInfo* item = Item();
    if (!item || item->PurchUnits <= 0)
        return;
    const auto q = OpenQuery(QStringLiteral("SELECT PackID, PackName, Multiples FROM Packages WHERE (UnitID = :UnitID) AND (HarvestUnit = 0) ORDER BY PackName"),
                             {{"UnitID", item->PurchUnits}}, ooReRaise);
    for (; !q->Eof(); q->Next()) {
        FPackages.push_back({q->FieldByName(QStringLiteral("PackID"))->AsInteger(), q->FieldByName(QStringLiteral("PackName"))->AsString(),
                             q->FieldByName(QStringLiteral("Multiples"))->AsFloat()});
        cbPackages->Items().Add(FPackages.back().Name);
    }
}

// --- choices ------------------------------------------------------------------------------------------

void TInventoryMaintenanceForm::SelectFromSource(TDataSet* source)
{
    auto selectID = [](TComboBox* combo, const std::vector<int>& ids, TField* f) {
        combo->SetItemIndex(-1);
        if (!f || f->IsNull())
            return;
        for (int i = 0; i < int(ids.size()); ++i)
            if (ids[i] == f->AsInteger())
                combo->SetItemIndex(i);
    };
    const int conID = source->FieldByName(QStringLiteral("ConID"))->AsInteger();
    const int varietyID = source->FieldByName(QStringLiteral("VarietyID"))->AsInteger();
    const int key = FType == itaCropSeed ? varietyID : conID;
    for (int i = 0; i < int(FItems.size()); ++i)
        if (FItems[i].ConID == key)
            cbItem->SetItemIndex(i);
    ItemChange();
    FLoading = true;
    if (TField* pack = source->FindField(QStringLiteral("PackID")); pack && !pack->IsNull())
        for (int i = 0; i < int(FPackages.size()); ++i)
            if (FPackages[i].PackID == pack->AsInteger())
                cbPackages->SetItemIndex(i);
    selectID(cbSupplier, FSupplierIDs, source->FindField(QStringLiteral("SupplierID")));
    selectID(cbManufacturer, FManufacturerIDs, source->FindField(QStringLiteral("ManufacturerID")));
    selectID(cbStaff, FStaffIDs, source->FindField(QStringLiteral("LabrID")));
    if (FMode != imTransfer)
        selectID(cbLocations, FLocationIDs, source->FindField(QStringLiteral("LocID")));
    if (TField* code = source->FindField(QStringLiteral("NRACode")); code && !code->AsString().isEmpty()) {
        FillProductCombo(code->AsString());
        cbProductName->SetItemIndex(FindProductID(code->AsString()));
    }
}

void TInventoryMaintenanceForm::ItemChange()
{
    const TConInfo* item = Item();
    if (!item) {
        Layout();
        return;
    }
    const bool editing = tbl && (tbl->State() == dsEdit || tbl->State() == dsInsert);
    if (!FLoading && editing) {
        const bool seed = item->Type == itaCropSeed;
        tbl->FieldByName(seed ? QStringLiteral("VarietyID") : QStringLiteral("ConID"))->SetAsInteger(item->ConID);
        tbl->FieldByName(seed ? QStringLiteral("ConID") : QStringLiteral("VarietyID"))->Clear();
        tbl->FieldByName(QStringLiteral("BatchNo"))->SetAsString(QString());
        tbl->FieldByName(QStringLiteral("NRACode"))->Clear();
        tbl->FieldByName(QStringLiteral("ChemWithHold"))->SetAsFloat(item->ChemWithHold);
    }
    FItemID = item->ConID;
    FPricePerUnit = item->Cost;
    FType = item->Type;
    FBatchMandatory = IsBatchNumberMandatory(FType, item->ChemType);
    FBatchOrLocation = IsBatchOrLocationRequired(FType, item->ChemType);
    // A price is per one unit: "Price Per Litre".
    const QString perUnit = item->PurchUnits > 0 ? GetStandardUnitName(item->PurchUnits, item->UnitName, unLong | unSingular) : item->UnitName;
    lblPUCost->SetCaption(QStringLiteral("Price Per %1").arg(perUnit));
    const bool wasLoading = FLoading;
    FLoading = true;
    FillPackagesList();
    cbPackages->SetItemIndex(0);
    if (item->Type == itaChemical || item->Type == itaVetTreatment)
        for (int i = 0; i < int(FPackages.size()); ++i)
            if (FPackages[i].PackID == item->DefaultPackID && item->DefaultPackID > 0)
                cbPackages->SetItemIndex(i);
    FLoading = wasLoading;
    PackageChange();
    if (ProgramOptions.ChemDBEnabled)
        FillProductCombo(QString());
    FRebuildActives = FRebuildActives || (!FLoading && FEdit && FMode == imPurchase && FType == itaChemical);
    FMaxQuantity = 9999999;
    FStockText.clear();
    if ((FMode == imAdjustment || FMode == imTransfer) && !FBatchOrLocation) {
        const double stock = CalculateStockOnHand(0, FItemID, QString(), Now(), 0);
        FStockText = QStringLiteral("(") + QStringLiteral("Stock On Hand") + QStringLiteral(" : ") + FormatFloat(QStringLiteral("0.00"), RoundToDecimals(2, stock)) +
                    QStringLiteral(")");
        rbWriteOff->SetEnabled(true);
        if (stock > 0) {
            FMaxQuantity = std::min(stock, 9999999.0);
        } else if (ProgramFlags.HaldenCompanyFlag) {
            if (FMode == imAdjustment) {
                rbWriteOn->SetChecked(true);
                rbWriteOff->SetEnabled(false);
            } else {
                FStockText = Format(QStringLiteral("Can't Transfer Negative SOH: %g !"), {RoundToDecimals(2, stock)});
                Qty->SetText(QStringLiteral("0.000"));
            }
        }
        if (FMode == imTransfer && ProgramFlags.HaldenCompanyFlag)
            Qty->SetEnabled(stock > 0);
        lblTotalUnits->SetCaption(FStockText);
    }
    Layout();
}

void TInventoryMaintenanceForm::PackageChange()
{
    if (FMode != imAdjustment && FMode != imTransfer)
        lblTotalUnits->SetCaption(QString());
    const bool wasLoading = FLoading;
    FLoading = true;
    Cost->SetText(FormatFloat(QStringLiteral("0.00"), Multiple() * FPricePerUnit));
    FLoading = wasLoading;
    PriceOrQuantityChange();
}

double TInventoryMaintenanceForm::QuantityValue() const
{
    return SafeStrToFloat(Qty->Text(), 0);
}

void TInventoryMaintenanceForm::PriceOrQuantityChange()
{
    if (FLoading || !Item())
        return;
    // No more can be written off or moved than there is; a write-on has no such limit.
    const double limit = FMode == imAdjustment && rbWriteOn->Checked() ? 9999999.0 : FMaxQuantity;
    if (QuantityValue() > limit) {
        FLoading = true;
        Qty->SetText(FormatFloat(QStringLiteral("0.###"), limit));
        FLoading = false;
    }
    const double multiple = Multiple();
    const double base = std::fabs(QuantityValue()) * multiple;
    const double price = SafeStrToFloat(Cost->Text(), 0);
    FPricePerUnit = multiple == 0 ? 0 : price / multiple;
    stPUCost->SetCaption(Format(QStringLiteral("%m "), {FPricePerUnit}));
    if (tbl && (tbl->State() == dsEdit || tbl->State() == dsInsert)) {
        tbl->FieldByName(QStringLiteral("Cost"))->SetAsFloat(FPricePerUnit);
        const bool off = FMode == imAdjustment ? rbWriteOff->Checked() : FMode == imTransfer;
        tbl->FieldByName(QStringLiteral("Quantity"))->SetAsFloat(off ? -base : base);
    }
    if (FMode != imAdjustment && FMode != imTransfer)
        lblTotalUnits->SetCaption(QStringLiteral("(") + QStringLiteral("Total") + QLatin1Char(' ') + Item()->UnitName + QStringLiteral(" : ") +
                                  FormatFloat(QStringLiteral("#########0.###"), base) + QStringLiteral(")"));
}

void TInventoryMaintenanceForm::ResetForm()
{
    FLoading = true;
    const auto release = qScopeGuard([this] { FLoading = false; });
    cbItem->SetItemIndex(-1);
    FPackages.clear();
    cbPackages->Items().Clear();
    Qty->SetText(QString());
    lblTotalUnits->SetCaption(QString());
    Cost->SetText(QString());
    if (tbl && (tbl->State() == dsEdit || tbl->State() == dsInsert)) {
        for (const char* f : {"ConID", "VarietyID", "PackID", "SeedGeneration"})
            tbl->FieldByName(QString::fromLatin1(f))->Clear();
        tbl->FieldByName(QStringLiteral("BatchNo"))->SetAsString(QString());
        tbl->FieldByName(QStringLiteral("CertificationNo"))->SetAsString(QString());
    }
    FRebuildActives = FEdit && FMode == imPurchase;
}

void TInventoryMaintenanceForm::TypeChange()
{
    if (FLoading)
        return;
    ResetForm();
    const int i = cbInvType->ItemIndex();
    FType = i >= 0 && i < int(FTypes.size()) ? FTypes[i] : itaChemical;
    FillItems();
    FillLocations();
    Layout();
}

void TInventoryMaintenanceForm::Layout()
{
    const TConInfo* item = Item();
    const bool chosen = item != nullptr;
    const bool purchase = FMode == imPurchase, adjustment = FMode == imAdjustment, transfer = FMode == imTransfer;
    const bool seed = FType == itaCropSeed;
    const bool chemDB = ProgramOptions.ChemDBEnabled;
    paAdjustType->SetVisible(adjustment);
    paPackages->SetVisible(purchase);
    paExpManDates->SetVisible(purchase);
    paCertAndSeed->SetVisible(purchase && seed);
    paWHP->SetVisible(purchase && chemDB);
    paREI->SetVisible(purchase && chemDB && ProgramOptions.Horticulture);
    paItemNo->SetVisible(adjustment && ProgramFlags.HaldenCompanyFlag);
    lblBatch->SetCaption(FBatchMandatory || (seed && purchase) ? QStringLiteral("Batch Number") : QStringLiteral("Batch Number (Optional)"));
    edBatch->SetEnabled(purchase);
    QString title = purchase ? QStringLiteral("Inventory Stock Addition Record")
                             : adjustment ? QStringLiteral("Inventory Write-On / Write-Off Record") : QStringLiteral("Inventory Transfer Record");
    lblTitle->SetCaption(title);
    QString pattern = QStringLiteral("Add a %1");
    if (FEdit)
        pattern = adjustment ? QStringLiteral("Edit an %1") : QStringLiteral("Edit a %1");
    else if (adjustment)
        pattern = QStringLiteral("Add an %1");
    SetCaption(pattern.arg(title) + QStringLiteral("..."));
    paLocation->SetVisible(transfer);
    paLocation2->SetVisible(true);
    paVendorDec->SetVisible(purchase);
    paPrice->SetVisible(purchase);
    btnActives->SetVisible(purchase && FType == itaChemical && !EditionFlags.CropDiaryEdition);
    btnActives->SetEnabled(chosen);
    if (adjustment) {
        paBatchNo->SetVisible(FBatchMandatory);
        paBatchNo->SetEnabled(false);
        cbInvType->SetEnabled(false);
        cbProductName->SetEnabled(false);
        cbItem->SetEnabled(!FBatchOrLocation);
        NewItem->SetVisible(false);
        lblQty->SetCaption(QStringLiteral("Quantity to Adjust"));
        lblDate->SetCaption(QStringLiteral("Adjustment Date"));
    } else if (transfer) {
        paBatchNo->SetVisible(true);
        cbInvType->SetEnabled(false);
        lblQty->SetCaption(QStringLiteral("Quantity to Transfer"));
        lblDate->SetCaption(QStringLiteral("Transfer Date"));
        lblLocation->SetCaption(EditionFlags.SqlServerEdition ? QStringLiteral("Destination Storage Location") : QStringLiteral("Relocated to"));
    } else {
        paBatchNo->SetVisible(true);
        lblQty->SetCaption(seed ? QStringLiteral("Quantity") : QStringLiteral("Quantity of Packages or Units"));
        lblDate->SetCaption(QStringLiteral("Purchase Date"));
        lblCost->SetCaption(seed ? QStringLiteral("Purchase Price") : QStringLiteral("Price Per %1").arg(QStringLiteral("Package")));
        Cost->SetEnabled(true);
        lblPUCost->SetEnabled(!seed);
        DerivePrice->SetVisible(true);
    }
    if (!adjustment)
        cbItem->SetEnabled(true);
    cbInvType->SetEnabled(purchase && !FEdit);
    lblItem->SetCaption(FType == itaChemical ? QStringLiteral("On %1 Chemical Name").arg(FarmTerm) : QStringLiteral("Item"));
    NewItem->SetVisible(purchase && IsAdminUser() && (FOptions & 1));
    const bool products = chemDB && (FType == itaChemical || FType == itaVetTreatment);
    lblProductName->SetEnabled(products);
    cbProductName->SetEnabled(products && purchase);
    btnChemDB->SetEnabled(products && purchase);
    cbPackages->SetEnabled(!seed);
    NewPackBtn->SetEnabled(IsAdminUser() && chosen);
    for (TControl* c : std::initializer_list<TControl*>{cbSupplier, cbManufacturer, cbStaff, cbLocations, NewStaff, NewLocation, btOK})
        c->SetEnabled(chosen);
    NewSupplier->SetVisible(IsAdminUser());
    NewManufacturer->SetVisible(IsAdminUser());
    NewSupplier->SetEnabled(chosen);
    NewManufacturer->SetEnabled(chosen);
    // The comment last; the window as tall as the panels shown.
    paComment->SetTop(100000);
    int height = 0;
    for (TPanel* p : {paTopSection, paItemNo, paBatchNo, paVendorDec, paLocation, paPackages, paQty, paAdjustType, paPrice, paDates, paExpManDates,
                      paCertAndSeed, paWHP, paREI, paRecordedBy, paLocation2, paComment})
        if (p->Visible())
            height += p->Height();
    SetClientHeight(pnlTitle->Height() + height + 10 + paKeyButtons->Height() + 10);
}
