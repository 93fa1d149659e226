// The record dialog of stored harvest and the postings of a movement.

#include "Inventory/SellHarvestForm.h"

#include "Shared/CropAreas/Seasons.h"
#include "Inventory/InventoryMaintenanceForm.h"
#include "Setup/SetupDlg.h"
#include "Setup/frmLSConsum.h"
#include "Setup/inv_ListsForm.h"
#include "Shared/Common/URI.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <cmath>

namespace {

constexpr int SellRowHeight = 26;
constexpr int SellLabelLeft = 10;
constexpr int SellControlLeft = 140;
constexpr int SellControlWidth = 220;

// The inventory purchase a use of produce makes: a feed (ConID) or a seed (VarietyID) at the store.
void AppendPurchase(const THarvestMovement& m, TTransactionScope& transaction, bool seed, double quantity, const QString& batchNo,
                    const QString& certificationNo, int generation)
{
    const auto row = OpenQuery(QStringLiteral("SELECT * FROM Inventory WHERE InventoryID = -999"), ooLive | ooReRaise);
    row->Append();
    row->FieldByName(QStringLiteral("ClientID"))->SetAsInteger(CurrentClientID());
    row->FieldByName(QStringLiteral("InventoryID"))->SetAsInteger(GetNextPrimaryID());
    if (seed)
        row->FieldByName(QStringLiteral("VarietyID"))->SetAsInteger(m.VarietyID);
    else
        row->FieldByName(QStringLiteral("ConID"))->SetAsInteger(m.FeedConID);
    row->FieldByName(QStringLiteral("Cost"))->SetAsFloat(m.Price);
    row->FieldByName(QStringLiteral("Quantity"))->SetAsFloat(quantity);
    row->FieldByName(QStringLiteral("TheDate"))->SetAsDateTime(m.Date);
    row->FieldByName(QStringLiteral("Purchase"))->SetAsBoolean(true);
    row->FieldByName(QStringLiteral("BatchNo"))->SetAsString(batchNo);
    if (seed) {
        row->FieldByName(QStringLiteral("CertificationNo"))->SetAsString(certificationNo);
        row->FieldByName(QStringLiteral("SeedGeneration"))->SetAsInteger(generation);
    }
    row->FieldByName(QStringLiteral("UseThisCost"))->SetAsBoolean(true);
    row->FieldByName(QStringLiteral("LocID"))->SetAsInteger(m.Store);
    row->FieldByName(QStringLiteral("MergeJobNo"))->SetAsInteger(GetNextPrimaryID());
    SetURIField(row.get(), true);
    transaction.CheckOpen();
    row->Post();
}

} // namespace

QString HarvestMovementLetter(int kind)
{
    static const char* const letters[] = {"C", "F", "S", "T", "A", "M"};
    if (kind < 0 || kind > 5)
        throw Exception(QStringLiteral("Unknown FInvHarvRecordType?"));
    return QString::fromLatin1(letters[kind]);
}

int PostHarvestMovement(const THarvestMovement& m)
{
    const QString letter = HarvestMovementLetter(m.Kind);
    // The stored quantity leaves the store; an adjustment or added stock is stored with the sign turned,
    // so that +5 entered raises the balance by 5.
    const double stored = m.Kind == hkAdjustment || m.Kind == hkAdded ? -m.Quantity : m.Quantity;
    const QString season = QString::number(CalculateSeason(m.Date));
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    const int id = GetNextPrimaryID();
    const auto rows = OpenQuery(QStringLiteral("SELECT * FROM HarvInvSales WHERE MergeJobNo = -999"), ooLive | ooReRaise);
    auto append = [&](int jobNo, int store, int previous, int other, double units, const QString& kind) {
        rows->Append();
        rows->FieldByName(QStringLiteral("ClientID"))->SetAsInteger(CurrentClientID());
        rows->FieldByName(QStringLiteral("MergeJobNo"))->SetAsInteger(jobNo);
        rows->FieldByName(QStringLiteral("CropID"))->SetAsInteger(m.CropID);
        rows->FieldByName(QStringLiteral("VarietyID"))->SetAsInteger(m.VarietyID);
        rows->FieldByName(QStringLiteral("Class"))->SetAsString(m.Class);
        rows->FieldByName(QStringLiteral("HarvDestID"))->SetAsInteger(store);
        rows->FieldByName(QStringLiteral("PrevHarvDestID"))->SetAsInteger(previous);
        if (other > 0)
            rows->FieldByName(QStringLiteral("NewHarvDestID"))->SetAsInteger(other);
        rows->FieldByName(QStringLiteral("TotUnits"))->SetAsFloat(units);
        rows->FieldByName(QStringLiteral("UnitPrice"))->SetAsFloat(m.Price);
        rows->FieldByName(QStringLiteral("TheDate"))->SetAsDateTime(DateOf(m.Date));
        rows->FieldByName(QStringLiteral("SoldTo"))->SetAsString(kind);
        rows->FieldByName(QStringLiteral("Comment"))->SetAsString(m.Comment.left(50));
        rows->FieldByName(QStringLiteral("CustomLocation"))->SetAsString(QString());
        rows->FieldByName(QStringLiteral("Year"))->SetAsString(season);
        SetURIField(rows.get(), true);
        transaction.CheckOpen();
        rows->Post();
    };
    append(id, m.Store, m.Store, m.Kind == hkSale || m.Kind == hkTransfer || m.Kind == hkAdded ? m.Other : 0, stored, letter);
    if (m.Kind == hkFeed && m.FeedConID > 0) {
        // The produce fed out enters the consumables inventory as a purchase of the feed at the store.
        AppendPurchase(m, transaction, false, stored, QString(), QString(), 0);
    } else if (m.Kind == hkSeed) {
        ExecuteSQL(QStringLiteral("UPDATE CropVarieties SET SeedCost = :Price WHERE VarietyID = :VarietyID"), {{"Price", m.Price}, {"VarietyID", m.VarietyID}});
        const int seedUnit = GetIntegerFromSQL(QStringLiteral("SELECT SeedCostUnit FROM CropVarieties WHERE VarietyID = :VarietyID"),
                                               {{"VarietyID", m.VarietyID}}, 0);
        const int harvestUnit = GetIntegerFromSQL(QStringLiteral("SELECT HarvestUnit FROM CropNames WHERE CropID = :CropID"), {{"CropID", m.CropID}}, 0);
        const auto generations = OpenQuery(QStringLiteral("SELECT CertificationNo, LastSeedGeneration FROM StoredHarvestSeedGenerations WHERE (CropID = "
                                                          ":CropID) AND (VarietyID = :VarietyID) AND (ClientID = :ClientID)"),
                                           {{"CropID", m.CropID}, {"VarietyID", m.VarietyID}, {"ClientID", CurrentClientID()}}, ooReRaise);
        QString certification, batch;
        int generation = 1;
        if (!generations->IsEmpty()) {
            certification = generations->FieldByName(QStringLiteral("CertificationNo"))->AsString().trimmed();
            const int last = generations->FieldByName(QStringLiteral("LastSeedGeneration"))->AsInteger();
            generation = last > 0 ? last + 1 : 1;
            batch = SeedBatchNumber(certification, QString::number(generation));
        }
        const double quantity = seedUnit > 0 && harvestUnit > 0 && UnitsCompatible(harvestUnit, seedUnit) ? UnitConvert(harvestUnit, seedUnit, stored)
                                                                                                           : stored;
        AppendPurchase(m, transaction, true, quantity, batch, certification, generation);
    } else if (m.Kind == hkTransfer) {
        // The receiving row at the other store.
        append(GetNextPrimaryID(), m.Other, m.Store, 0, -stored, QStringLiteral("L"));
    }
    transaction.Commit();
    return id;
}

TSellHarvestForm::TSellHarvestForm(TComponent* owner, TDataSet* row, int mode) : T_KeyDlgForm(owner, QStringLiteral("SellHarvestForm")), FMode(mode)
{
    SetCaption(QStringLiteral("Sales, Use or Transfer Record..."));
    SetDialogLook(*this, 400, 420);
    SetHelpContext(11420);
    btOK->SetModalResult(mrNone);
    paTitle = new TPanel(this, QStringLiteral("paTitle"), QStringLiteral("Sell, Use or Transfer Harvested Produce"));
    paTitle->SetAlign(alTop);
    paTitle->SetHeight(28);
    auto label = [this](const char* name, const QString& caption) {
        auto* l = new TLabel(this, QString::fromLatin1(name), caption);
        l->SetBounds(SellLabelLeft, 0, SellControlLeft - SellLabelLeft - 6, 16);
        return l;
    };
    auto panel = [this](const char* name, const QString& text) {
        auto* p = new TPanel(this, QString::fromLatin1(name), QLatin1Char(' ') + QString(text).replace(QLatin1Char('&'), QStringLiteral("&&")));
        p->SetBounds(SellControlLeft, 0, SellControlWidth, 21);
        p->SetBevelOuter(bvLowered);
        p->SetAlignment(taLeftJustify);
        return p;
    };
    FCropID = row->FieldByName(QStringLiteral("CropId"))->AsInteger();
    FVarietyID = row->FieldByName(QStringLiteral("VarietyId"))->AsInteger();
    FClass = row->FieldByName(QStringLiteral("Class"))->AsString();
    FStore = row->FieldByName(QStringLiteral("HarvDestID"))->AsInteger();
    const bool vit = ProgramFlags.ViticultureOnlyFlag;
    lblStore = label("lblStore", QStringLiteral("From Storage"));
    paStore = panel("paStore", row->FieldByName(QStringLiteral("Destination"))->AsString());
    lblCrop = label("lblCrop", vit ? QStringLiteral("Variety") : QStringLiteral("Crop"));
    paCrop = panel("paCrop", row->FieldByName(QStringLiteral("CropName"))->AsString());
    lblVariety = label("lblVariety", vit ? QStringLiteral("Clone") : QStringLiteral("Variety"));
    paVariety = panel("paVariety", row->FieldByName(QStringLiteral("Variety"))->AsString());
    lblClass = label("lblClass", QStringLiteral("Class"));
    paClass = panel("paClass", FClass);
    lblDate = label("lblDate", QStringLiteral("Date"));
    edtTheDate = new TDateTimePicker(this, QStringLiteral("edtTheDate"));
    edtTheDate->SetBounds(SellControlLeft, 0, 120, 21);
    edtTheDate->SetDate(Date());
    lblQuantity = label("lblQuantity", QStringLiteral("Quantity"));
    edtQuantity = new TEdit(this, QStringLiteral("edtQuantity"));
    edtQuantity->SetBounds(SellControlLeft, 0, 120, 21);
    edtQuantity->SetText(FormatFloat(QStringLiteral("########0.0###"), std::fabs(row->FieldByName(QStringLiteral("SumOfTotUnits"))->AsFloat())));
    lblPrice = label("lblPrice", QStringLiteral("Price "));
    ePrice = new TEdit(this, QStringLiteral("ePrice"));
    ePrice->SetBounds(SellControlLeft, 0, 120, 21);
    ePrice->SetText(FormatFloat(QStringLiteral("0.00##"), row->FieldByName(QStringLiteral("MaxOfUnitPrice"))->AsFloat()));
    lblComment = label("lblComment", QStringLiteral("Comment"));
    edtComment = new TEdit(this, QStringLiteral("edtComment"));
    edtComment->SetBounds(SellControlLeft, 0, SellControlWidth, 21);
    edtComment->SetMaxLength(50);
    lblInfo = new TLabel(this, QStringLiteral("lblInfo"), QStringLiteral("(Use -ve to adjust down)"));
    lblInfo->SetBounds(SellControlLeft, 0, SellControlWidth, 16);
    lblRecordType = label("lblRecordType", QStringLiteral("Record Type"));
    cbRecordType = new TComboBox(this, QStringLiteral("cbRecordType"));
    cbRecordType->SetBounds(SellControlLeft, 0, SellControlWidth, 21);
    cbRecordType->SetStyle(csDropDownList);
    const char* const types[][2] = {{"Sold Commercially", "C"}, {"On Farm Stock Feed", "F"}, {"On Farm Crop Seed", "S"}, {"Transfer location", "T"}};
    for (const auto& t : types) {
        if (vit && (QLatin1String(t[1]) == QLatin1String("F") || QLatin1String(t[1]) == QLatin1String("S")))
            continue;
        cbRecordType->Items().Add(QString::fromLatin1(t[0]));
        FKinds << QString::fromLatin1(t[1]);
    }
    lblDestination = label("lblDestination", QStringLiteral("Destination"));
    NewDestCombo = new TComboBox(this, QStringLiteral("NewDestCombo"));
    NewDestCombo->SetBounds(SellControlLeft, 0, SellControlWidth - 70, 21);
    NewDestCombo->SetStyle(csDropDownList);
    NewDestBtn = new TButton(this, QStringLiteral("NewDestBtn"), QStringLiteral("New..."));
    NewDestBtn->SetBounds(SellControlLeft + SellControlWidth - 64, 0, 64, 23);
    lblConsumable = label("lblConsumable", QStringLiteral("Consumables Item"));
    ConList = new TComboBox(this, QStringLiteral("ConList"));
    ConList->SetBounds(SellControlLeft, 0, SellControlWidth - 70, 21);
    ConList->SetStyle(csDropDownList);
    NewCon = new TButton(this, QStringLiteral("NewCon"), QStringLiteral("New..."));
    NewCon->SetBounds(SellControlLeft + SellControlWidth - 64, 0, 64, 23);

    if (mode & hmAdjust) {
        SetCaption(QStringLiteral("Adjust Stock Levels"));
        paTitle->SetCaption(QStringLiteral("Adjust Stock Levels"));
        lblQuantity->SetCaption(QStringLiteral("Adjust Quantity by"));
    }
    ePrice->SetEnabled(!(mode & hmAdjust));
    cbRecordType->OnChange = [this](TObject*) { cbRecordTypeChange(); };
    NewDestBtn->OnClick = [this](TObject*) {
        ShowStorageLocations();
        FillDestinations(RecordKind());
    };
    NewCon->OnClick = [this](TObject*) {
        if (EditionFlags.UseCropOnly)
            return;
        AddFeedConsumable();
        FillFeedList();
    };
    btOK->OnClick = [this](TObject*) { btOKClick(); };
    cbRecordTypeChange();
    DoCreate();
}

int TSellHarvestForm::RecordKind() const
{
    if (FMode & hmAdjust)
        return hkAdjustment;
    if (FMode & hmAddStock)
        return hkAdded;
    const int index = cbRecordType->ItemIndex();
    if (index < 0)
        return -1;
    return QStringLiteral("CFST").indexOf(FKinds.value(index));
}

void TSellHarvestForm::LayoutRows(int kind)
{
    const bool chooser = FMode & hmSellUseTransfer && !(FMode & (hmAdjust | hmAddStock));
    const bool destination = kind == hkSale || kind == hkTransfer || kind == hkAdded;
    const bool consumable = kind == hkFeed;
    struct TRow {
        TLabel* Label;
        std::vector<QWidget*> Controls;
        bool Visible;
    };
    const TRow rows[] = {
        {lblStore, {paStore}, true},
        {lblCrop, {paCrop}, true},
        {lblVariety, {paVariety}, true},
        {lblClass, {paClass}, true},
        {lblDate, {edtTheDate}, true},
        {lblQuantity, {edtQuantity}, true},
        {lblPrice, {ePrice}, true},
        {lblComment, {edtComment}, true},
        {nullptr, {lblInfo}, bool(FMode & hmAdjust)},
        {lblRecordType, {cbRecordType}, chooser},
        {lblDestination, {NewDestCombo, NewDestBtn}, destination},
        {lblConsumable, {ConList, NewCon}, consumable},
    };
    int top = paTitle->Height() + 8;
    for (const TRow& r : rows) {
        if (r.Label) {
            r.Label->SetVisible(r.Visible);
            r.Label->SetTop(top + 3);
        }
        for (QWidget* w : r.Controls) {
            dynamic_cast<TControl*>(w)->SetVisible(r.Visible);
            dynamic_cast<TControl*>(w)->SetTop(top);
        }
        if (r.Visible)
            top += SellRowHeight;
    }
    SetClientHeight(top + 8 + paKeyButtons->Height());
}

void TSellHarvestForm::cbRecordTypeChange()
{
    const int kind = RecordKind();
    if (kind == hkSale || kind == hkTransfer || kind == hkAdded)
        FillDestinations(kind);
    else
        NewDestCombo->Items().Clear();
    if (kind == hkFeed)
        FillFeedList();
    const bool open = kind >= 0 && kind != hkSeed;
    for (TControl* c : std::initializer_list<TControl*>{NewDestCombo, NewDestBtn, ConList, NewCon})
        c->SetEnabled(open || FMode != hmSellUseTransfer);
    LayoutRows(kind);
}

void TSellHarvestForm::FillDestinations(int kind)
{
    NewDestCombo->Items().Clear();
    FDestIDs.clear();
    // A sale goes to a buyer (an off-farm destination that is no store); a transfer or added stock to an
    // on-farm store.
    const QString where = kind == hkSale ? QStringLiteral("(OnFarm = 0) AND (InventoryStore = 0)") : QStringLiteral("(OnFarm <> 0) AND (InventoryStore <> 0)");
    const auto q = OpenQuery(QStringLiteral("SELECT Destination, HarvDestID FROM HarDsLst WHERE %1 AND (ClientID = :ClientID) ORDER BY Destination").arg(where),
                             {{"ClientID", CurrentClientID()}}, ooReRaise);
    for (; !q->Eof(); q->Next()) {
        NewDestCombo->Items().Add(q->FieldByName(QStringLiteral("Destination"))->AsString());
        FDestIDs.push_back(q->FieldByName(QStringLiteral("HarvDestID"))->AsInteger());
    }
}

void TSellHarvestForm::FillFeedList()
{
    ConList->Items().Clear();
    FFeedIDs.clear();
    const auto q = OpenQuery(QStringLiteral("SELECT Consumable, ConID FROM Consumables WHERE (Type = 32) AND (CurrentlyInUse <> 0) ORDER BY Consumable"), ooReRaise);
    for (; !q->Eof(); q->Next()) {
        ConList->Items().Add(q->FieldByName(QStringLiteral("Consumable"))->AsString());
        FFeedIDs.push_back(q->FieldByName(QStringLiteral("ConID"))->AsInteger());
    }
}

THarvestMovement TSellHarvestForm::Movement() const
{
    THarvestMovement m;
    m.Kind = RecordKind();
    m.CropID = FCropID;
    m.VarietyID = FVarietyID;
    m.Class = FClass;
    m.Store = FStore;
    const int dest = NewDestCombo->ItemIndex();
    m.Other = dest >= 0 && dest < int(FDestIDs.size()) ? FDestIDs[size_t(dest)] : 0;
    const int feed = ConList->ItemIndex();
    m.FeedConID = feed >= 0 && feed < int(FFeedIDs.size()) ? FFeedIDs[size_t(feed)] : 0;
    m.Quantity = SafeStrToFloat(edtQuantity->Text(), 0);
    m.Price = SafeStrToFloat(ePrice->Text(), 0);
    m.Date = edtTheDate->Date();
    m.Comment = edtComment->Text();
    return m;
}

void TSellHarvestForm::Refuse(const QString& field, QWidget* focus)
{
    RefuseSetupInput(Caption(), QStringLiteral("\"%1\" must have a value").arg(field), dynamic_cast<TControl*>(focus));
}

void TSellHarvestForm::btOKClick()
{
    const THarvestMovement m = Movement();
    if (!(FMode & (hmAdjust | hmAddStock))) {
        if (m.Kind < 0) {
            Refuse(QStringLiteral("Record Type"), cbRecordType);
            return;
        }
        if ((m.Kind == hkSale || m.Kind == hkTransfer) && m.Other <= 0) {
            Refuse(QStringLiteral("Destination"), NewDestCombo);
            return;
        }
        if (m.Kind == hkFeed && m.FeedConID <= 0) {
            Refuse(QStringLiteral("Consumable"), ConList);
            return;
        }
    }
    PushBusyCursor();
    const auto done = qScopeGuard([] { ResetBusyCursor(); });
    try {
        PostHarvestMovement(m);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // Nothing was written: the dialog stays open with what the user typed.
        ResetBusyCursor();
        ShowError(e, QStringLiteral("TSellHarvestForm.OkClick"));
        return;
    }
    SetModalResult(mrOk);
}

bool ShowHarvestInventoryDlg(TDataSet* row, int mode)
{
    PushBusyCursor();
    TSellHarvestForm form(nullptr, row, mode);
    ResetBusyCursor();
    return form.ShowModal() == mrOk;
}
