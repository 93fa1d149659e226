// The batch numbers and storage locations picker of a use of a consumable.

#include "Inventory/PickBatchNosForm.h"

#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/PadWizGlobals.h"
#include "Inventory/Inv_Globals.h"
#include "Inventory/StockOnHand.h"
#include "Shared/Common/URI.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/Shell/Version.h"
#include "src/Db/ConfigFiler.h"
#include "Shared/db/dbListsLookups.h"
#include "Shared/db/dbUtil.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <cmath>

namespace {

const QString Separator = QStringLiteral(" / ");
const QString QuantityMask = QStringLiteral("#########0.###");

QString Cut(const QString& text, int length)
{
    return text.length() > length ? text.left(length) + QStringLiteral("...") : text;
}

bool Differs(double a, double b)
{
    return std::fabs(a - b) > 1e-6;
}

bool IsUnspecifiedBatchText(const QString& batch)
{
    return batch.trimmed().isEmpty() || batch.trimmed().compare(UnspecifiedText, Qt::CaseInsensitive) == 0;
}

// A part's quantity in the stock's unit; as it is where the units do not convert.
double InStockUnit(int useUnit, int stockUnit, double quantity)
{
    try {
        return UnitConvert(useUnit, stockUnit, quantity);
    } catch (const std::exception&) {
        return quantity;
    }
}

} // namespace

TBatchTracking BatchTrackingFor(int itemID, int area)
{
    TBatchTracking t;
    t.Type = area;
    QString letter;
    if (area == itaChemical)
        GetConsumableAndChemicalTypeCodesForConID(itemID, t.Type, letter);
    t.Required = IsBatchOrLocationRequired(t.Type, letter);
    t.BatchMandatory = t.Required && IsBatchNumberMandatory(t.Type, letter);
    t.LocationTracked = t.Required && ProgramOptions.InvLocationTracking;
    return t;
}

int BatchStockOptions(const TBatchTracking& tracking)
{
    int options = 0;
    if (tracking.Required) {
        if (tracking.BatchMandatory)
            options |= sohByBatch;
        if (tracking.LocationTracked)
            options |= sohByLocation;
        if (tracking.BatchesAtLocations())
            options |= sohByAnyBatch;
    }
    if (ProgramFlags.HaldenCompanyFlag && GetConfigBoolean(clUserOrSystem, QStringLiteral("InvRepConSOHUsePostingDate"), true))
        options |= sohPostingDate;
    return options;
}

TDateTime BatchStockMoment(TDateTime date)
{
    return WizardData.EditingExisting ? date : DateOf(date) + 0.999999;
}

double SavedJobUse(int options, int itemID, const QString& batch, int locID)
{
    if (!WizardData.EditingExisting || WizardData.JobNo <= 0)
        return 0;
    QString own = QStringLiteral("(ClientID = :ClientID) AND (ConID = :ConID) AND (TableType = 'A') AND (MergeJobNo = :JobNo)");
    TSQLParams params{{"ClientID", CurrentClientID()}, {"ConID", itemID}, {"JobNo", WizardData.JobNo}};
    if (options & (sohByBatch | sohByAnyBatch)) {
        own += batch.isEmpty() ? QStringLiteral(" AND ((BatchNo IS NULL) OR (BatchNo = ''))") : QStringLiteral(" AND (BatchNo = :BatchNo)");
        if (!batch.isEmpty())
            params.push_back({"BatchNo", batch, ftString});
    }
    if (options & sohByLocation) {
        own += locID > 0 ? QStringLiteral(" AND (LocID = :LocID)") : QStringLiteral(" AND ((LocID IS NULL) OR (LocID <= 0))");
        if (locID > 0)
            params.push_back({"LocID", locID});
    }
    const auto saved = OpenQuery(QStringLiteral("SELECT SUM(QuantityOut) AS Q FROM InventoryTransactions WHERE ") + own, params, ooReRaise);
    return saved->Eof() ? 0 : saved->FieldByName(QStringLiteral("Q"))->AsFloat();
}

QStringList BatchStockShortfalls(int batchID, int itemID, int stockUnit, int useUnit, int area, TDateTime date)
{
    QStringList shortfalls;
    if (batchID <= 0 || itemID <= 0 || EditionFlags.CropDiaryEdition || !ProgramOptions.Inventory)
        return shortfalls;
    const TBatchTracking tracking = BatchTrackingFor(itemID, area);
    if (!tracking.Required || !(tracking.BatchMandatory || tracking.LocationTracked))
        return shortfalls;
    const bool batchCompared = tracking.BatchMandatory || tracking.BatchesAtLocations();
    const QString stockUnitName = GetUnitName(stockUnit, 0);
    const auto parts = OpenWorkQueryEx(QStringLiteral("SELECT BatchNo, LocID, Quantity FROM ChemRecsBatchWork WHERE BatchID = %1").arg(batchID), ooReRaise);
    for (; !parts->Eof(); parts->Next()) {
        QString batch = parts->FieldByName(QStringLiteral("BatchNo"))->AsString().trimmed();
        if (batch.compare(UnspecifiedText, Qt::CaseInsensitive) == 0)
            batch.clear();
        const int loc = tracking.LocationTracked ? parts->FieldByName(QStringLiteral("LocID"))->AsInteger() : UnspecifiedLocID;
        // Only a part of a batch and location the inventory holds has a stock to draw past.
        if ((tracking.BatchMandatory && batch.isEmpty()) || (tracking.LocationTracked && loc < 1))
            continue;
        QString where = QStringLiteral("(ClientID = :ClientID) AND ((ConID = :ConID) OR (VarietyID = :VarietyID)) AND (TheDate < :NextDay)");
        TSQLParams params{{"ClientID", CurrentClientID()}, {"ConID", itemID}, {"VarietyID", itemID}, {"NextDay", double(DateOf(date) + 1), ftDateTime}};
        if (batchCompared) {
            where += batch.isEmpty() ? QStringLiteral(" AND ((BatchNo IS NULL) OR (BatchNo = ''))") : QStringLiteral(" AND (UCase(BatchNo) = :BatchNo)");
            if (!batch.isEmpty())
                params.push_back({"BatchNo", batch.toUpper(), ftString});
        }
        if (tracking.LocationTracked) {
            where += QStringLiteral(" AND (LocID = :LocID)");
            params.push_back({"LocID", loc});
        }
        if (GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM InventoryRecords WHERE ") + where, params, 0) == 0)
            continue;
        // The stock the picker shows for the part: this job's own use as saved is not taken off, the
        // part now takes its place.
        const int options = BatchStockOptions(tracking);
        const double stock = CalculateStockOnHand(options, itemID, batch, BatchStockMoment(date), loc) + SavedJobUse(options, itemID, batch, loc);
        const double used = InStockUnit(useUnit, stockUnit, parts->FieldByName(QStringLiteral("Quantity"))->AsFloat());
        if (!NewStockLevelShort(stock, stock - used))
            continue;
        QString part = batch.isEmpty() ? UnspecifiedText : batch;
        if (tracking.LocationTracked)
            part += Separator + GetLocationName(0, loc, UnspecifiedText);
        const auto amount = [&stockUnitName](double v) { return FormatFloat(QStringLiteral("#,##0.###"), v) + QLatin1Char(' ') + stockUnitName; };
        shortfalls << QStringLiteral("%1: Stock On Hand %2, New Stock Level %3").arg(part, amount(stock), amount(stock - used));
    }
    return shortfalls;
}

bool IsUnknownStock(double stock)
{
    return std::fabs(stock - UnknownStock) < 1e-7;
}

bool NewStockLevelShort(double stock, double newLevel)
{
    return !IsUnknownStock(stock) && newLevel < -1e-7;
}

QString BatchSummaryText(const QString& batch, const QString& location, bool batchMandatory, bool locationTracked)
{
    const QString b = batch.isEmpty() ? UnspecifiedText : batch;
    const QString l = location.isEmpty() ? UnspecifiedText : location;
    if (batchMandatory && !locationTracked)
        return b;
    if (!batchMandatory && locationTracked && IsUnspecifiedBatchText(b))
        return Cut(l, 27);
    return Cut(b, 11) + Separator + Cut(l, 10);
}

TPickBatchNosForm::TPickBatchNosForm(TComponent* owner) : T_PickRecsForm(owner, QStringLiteral("PickBatchNosForm"))
{
    SetCaption(QStringLiteral("Pick Batch Numbers and Locations"));
    SetHelpContext(11420);
    // Room for the columns of a batch and location and their stock, and a row of totals under them.
    const int wider = 230, taller = 50;
    SetClientWidth(ClientWidth() + wider);
    SetClientHeight(ClientHeight() + taller);
    Panel2->SetWidth(Panel2->Width() + wider);
    for (TButton* b : {OK, btCancel, Help})
        b->SetLeft(b->Left() + wider);
    lblQuantity = new TLabel(this, QStringLiteral("lblQuantity"));
    lblQuantity->SetBounds(10, 278, 260, 16);
    auto* lblTotals = new TLabel(this, QStringLiteral("lblTotals"), QStringLiteral("Allocated :"));
    lblTotals->SetBounds(300, 278, 70, 16);
    lblTotalQuantity = new TLabel(this, QStringLiteral("lblTotalQuantity"));
    lblTotalQuantity->SetBounds(380, 278, 180, 16);
    lblTotalPercent = new TLabel(this, QStringLiteral("lblTotalPercent"));
    lblTotalPercent->SetBounds(570, 278, 140, 16);
    cbxToday = new TCheckBox(this, QStringLiteral("cbxToday"));
    cbxToday->SetBounds(10, 302, 420, 17);
    cbxToday->SetVisible(false);
    cbxToday->OnClick = [this](TObject*) { TodayClick(); };

    TheGrid->SetTitleLines(2);
    TheGrid->OnCalcCellColors = [this](TObject*, TField* field, bool, TColor&, TFont& font) {
        if (!field || field->FieldName().compare(QLatin1String("NewSOH"), Qt::CaseInsensitive) != 0)
            return;
        const int row = TheGrid->PaintingRow() >= 0 ? TheGrid->PaintingRow() : tbPickRecs->ActiveRow();
        const double stock = tbPickRecs->RowValue(row, tbPickRecs->FieldByName(QStringLiteral("SOH"))).toDouble();
        const double level = tbPickRecs->RowValue(row, field).toDouble();
        if (NewStockLevelShort(stock, level))
            font.Color = clRed;
    };
    OK->SetModalResult(mrNone);
    OK->OnClick = [this](TObject*) { OKClick(); };
    tbPickRecs->SetTableName(QStringLiteral("ChemRecsBatchWork"));
    tbPickRecs->OnNewRecord = [this](TDataSet*) { NewRecord(); };
    tbPickRecs->AfterPost = [this](TDataSet*) { ShowTotals(); };
    tbPickRecs->AfterDelete = [this](TDataSet*) { ShowTotals(); };
}

QString TPickBatchNosForm::Condition() const
{
    return QStringLiteral("BatchID = %1").arg(FBatchID);
}

QString TPickBatchNosForm::DisplayText(const QString& batch, const QString& location) const
{
    if (FBatchMandatory && !FLocationTracked)
        return batch;
    if (BatchesAtLocations() && IsUnspecifiedBatchText(batch))
        return location;
    return batch + Separator + location;
}

bool TPickBatchNosForm::EditingExistingJob() const
{
    return WizardData.EditingExisting;
}

void TPickBatchNosForm::Prepare(int batchID, int itemID, int stockUnit, int useUnit, double total, int area, TDateTime date)
{
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    FBatchID = batchID;
    FItemID = itemID;
    FStockUnit = stockUnit;
    FUseUnit = useUnit;
    FTotal = total;
    FDate = date;
    FType = area;
    FUseUnitName = GetUnitName(useUnit, 0);
    FStockUnitName = GetUnitName(stockUnit, 0);
    FTracking = BatchTrackingFor(itemID, area);
    FType = FTracking.Type;
    FRequired = FTracking.Required;
    FBatchMandatory = FTracking.BatchMandatory;
    FLocationTracked = FTracking.LocationTracked;

    QString title = QStringLiteral("Batch Numbers and Locations"), column = QStringLiteral("Batch Number and Location");
    SetCaption(QStringLiteral("Pick Batch Numbers and Locations"));
    if (FBatchMandatory && !FLocationTracked) {
        SetCaption(QStringLiteral("Pick Batch Numbers"));
        title = QStringLiteral("Batch Numbers");
        column = QStringLiteral("Batch Number");
    } else if (!FBatchMandatory && FLocationTracked) {
        SetCaption(QStringLiteral("Pick Locations"));
        title = QStringLiteral("Locations");
        column = QStringLiteral("Location");
    }
    Panel3->SetCaption(title);
    FSeedLayout = ProgramFlags.TarsenGrainsCompanyFlag && FType == itaCropSeed;
    if (Date() > DateOf(date)) {
        cbxToday->SetCaption(QStringLiteral("Display stock on hand as at Today") + QStringLiteral(" : ") + DateToStr(Date()));
        cbxToday->SetVisible(true);
    }
    lblQuantity->SetCaption(QStringLiteral("Total Quantity : ") + FormatFloat(QuantityMask, total) + QLatin1Char(' ') + FUseUnitName);
    FFreeText = ProgramFlags.TarsenGrainsCompanyFlag || (!FBatchMandatory && !FLocationTracked);

    // The undo of the use's rows, then the placeholders of none on those rows alone.
    SetDBAlias(PickRecsWorkDatabase);
    TakeSnapShot(QStringLiteral("ChemRecsBatchWork"), Condition(), 0);
    ExecuteWorkSQL(QStringLiteral("UPDATE ChemRecsBatchWork SET BatchNo = :Text WHERE (BatchID = :BatchID) AND (BatchNo IS NULL)"),
                   {{"Text", UnspecifiedText}, {"BatchID", batchID}});
    ExecuteWorkSQL(QStringLiteral("UPDATE ChemRecsBatchWork SET LocID = -2 WHERE (BatchID = :BatchID) AND (LocID IS NULL)"), {{"BatchID", batchID}});

    SetLookupSQL();
    FGuard = true;
    SetRecordFilter(Condition());
    FGuard = false;
    auto field = [this](const char* name) { return tbPickRecs->FieldByName(QString::fromLatin1(name)); };
    for (int i = 0; i < tbPickRecs->FieldCount(); ++i)
        tbPickRecs->Fields().Fields(i)->SetVisible(false);
    auto withUnit = [](const QString& unit) {
        return [unit](TField* f, QString& text, bool) {
            if (f->IsNull()) {
                text.clear();
                return;
            }
            if (IsUnknownStock(f->AsFloat()) || (f->FieldName().compare(QLatin1String("NewSOH"), Qt::CaseInsensitive) == 0 &&
                                                 IsUnknownStock(f->DataSet()->FieldByName(QStringLiteral("SOH"))->AsFloat()))) {
                text = QStringLiteral("N/A");
                return;
            }
            text = FormatFloat(QuantityMask, f->AsFloat()) + QLatin1Char(' ') + unit;
        };
    };
    field("SOH")->OnGetText = withUnit(FStockUnitName);
    field("NewSOH")->OnGetText = withUnit(FStockUnitName);
    field("Quantity")->OnGetText = [this](TField* f, QString& text, bool displayText) {
        text = f->IsNull() ? QString() : FormatFloat(QuantityMask, f->AsFloat()) + (displayText ? QLatin1Char(' ') + FUseUnitName : QString());
    };
    field("BatchPC")->OnGetText = [](TField* f, QString& text, bool) { text = f->IsNull() ? QString() : FormatFloat(QStringLiteral("###.##"), f->AsFloat()); };
    field("BatchNoAndLocationDisplay")->OnChange = [this](TField*) { PickChanged(); };
    field("Quantity")->OnChange = [this](TField*) { QuantityChanged(); };
    field("BatchPC")->OnChange = [this](TField*) { PercentChanged(); };

    // The columns: the pick, its stock, the quantity, the percentage and the level left.
    TStrings& selected = TheGrid->Selected();
    selected.BeginUpdate();
    selected.Clear();
    const int pickWidth = FSeedLayout ? 58 - 28 : 58;
    selected.Add(QStringLiteral("BatchNoAndLocationDisplay\t%1\t%2").arg(pickWidth).arg(column));
    selected.Add(QStringLiteral("SOH\t10\tStock On~Hand\tT"));
    selected.Add(QStringLiteral("Quantity\t19\tQuantity"));
    if (FSeedLayout) {
        selected.Add(QStringLiteral("NewSOH\t10\tNew Stock~Level\tT"));
        selected.Add(QStringLiteral("SeedCount\t12\tSeed Count~(Seeds/Kg)"));
        selected.Add(QStringLiteral("Germination\t10\tGermination~%"));
        selected.Add(QStringLiteral("VarietyCode\t8\tVariety~Code"));
        selected.Add(QStringLiteral("ReleaseStatus\t8\tRelease~Status"));
    } else {
        selected.Add(QStringLiteral("BatchPC\t12\tQuantity~%"));
        selected.Add(QStringLiteral("NewSOH\t10\tNew Stock~Level\tT"));
    }
    selected.EndUpdate();
    TheGrid->ApplySelected();
    if (TColumn* status = TheGrid->Columns().Find(QStringLiteral("ReleaseStatus"))) {
        status->SetCombo();
        status->PickList().Clear();
        for (const char* s : {"P1", "P2", "P3"})
            status->PickList().Add(QString::fromLatin1(s));
    }
    FillPickList();

    UpdateAllBatchNoAndLocationDisplay();
    ShowTotals();
    if (ProgramFlags.BrenmoorCompanyFlag && !EditingExistingJob() && tbPickRecs->IsEmpty()) {
        tbPickRecs->Append();
    }
    SetActiveControl(TheGrid);
}

void TPickBatchNosForm::SetLookupSQL()
{
    FEntries.clear();
    try {
        const QString replacement = UnspecifiedText;
        // Where only locations are tracked, the batches the purchases named at each location.
        const QString batchExpr = BatchesAtLocations()
                                      ? QStringLiteral("IIF((InventoryRecords.BatchNo IS NULL) OR (InventoryRecords.BatchNo = ''), '%1', InventoryRecords.BatchNo)")
                                            .arg(replacement)
                                      : BuildTrackedBatchNoExpression(QStringLiteral("InventoryRecords"), false, replacement);
        const QString locationIIf = QStringLiteral("IIF((InventoryRecords.Destination IS NULL) OR (InventoryRecords.Destination = \"\"), '%1', "
                                                   "InventoryRecords.Destination)")
                                        .arg(replacement);
        QString sql = QStringLiteral("SELECT DISTINCT ") + batchExpr + QStringLiteral(" AS BatchNo ");
        if (FLocationTracked)
            sql += QStringLiteral(", ") + locationIIf +
                   QStringLiteral(" AS Location, IIF((InventoryRecords.LocID IS NULL) OR (InventoryRecords.LocID <= 0), -2, InventoryRecords.LocID) AS LocID ");
        else
            sql += QStringLiteral(", '%1' AS Location, -2 AS LocID ").arg(replacement);
        if (FBatchMandatory)
            sql += QStringLiteral(", InventoryRecords.ExpieryDate, InventoryRecords.ManufactureDate ");
        else
            sql += QStringLiteral(", Date() AS ExpieryDate, Date() AS ManufactureDate ");
        // The client's own records of the item up to the end of the activity day, not expired by it.
        sql += QStringLiteral("FROM InventoryRecords WHERE (InventoryRecords.ClientID = :ClientID) AND ((InventoryRecords.ConID = :ConID) OR "
                              "(InventoryRecords.VarietyID = :VarietyID)) AND (InventoryRecords.TheDate < :NextDay) AND "
                              "((InventoryRecords.ExpieryDate IS NULL) OR (InventoryRecords.ExpieryDate >= :Day))");
        if (!EditingExistingJob())
            sql += QStringLiteral(" AND (Nz(InventoryRecords.Finished,0) = 0) ");
        if (FBatchMandatory) {
            sql += QStringLiteral(" ORDER BY ") + batchExpr;
            if (FLocationTracked)
                sql += QStringLiteral(", ") + locationIIf;
            sql += QStringLiteral(", InventoryRecords.ExpieryDate, InventoryRecords.ManufactureDate");
        } else if (FLocationTracked) {
            sql += QStringLiteral(" ORDER BY ") + locationIIf + QStringLiteral(", ") + batchExpr;
        }
        const auto q = OpenQuery(sql,
                                 {{"ClientID", CurrentClientID()},
                                  {"ConID", FItemID},
                                  {"VarietyID", FItemID},
                                  {"NextDay", double(DateOf(FDate) + 1), ftDateTime},
                                  {"Day", double(DateOf(FDate)), ftDateTime}},
                                 ooReRaise);
        for (; !q->Eof(); q->Next()) {
            TBatchEntry e;
            e.BatchNo = q->FieldByName(QStringLiteral("BatchNo"))->AsString();
            if (e.BatchNo.isEmpty())
                e.BatchNo = UnspecifiedText;
            e.Location = q->FieldByName(QStringLiteral("Location"))->AsString();
            if (e.Location.isEmpty())
                e.Location = UnspecifiedText;
            e.LocID = q->FieldByName(QStringLiteral("LocID"))->AsInteger();
            e.ExpiryDate = q->FieldByName(QStringLiteral("ExpieryDate"))->AsDateTime();
            e.ManufactureDate = q->FieldByName(QStringLiteral("ManufactureDate"))->AsDateTime();
            e.Display = DisplayText(e.BatchNo, e.Location);
            FEntries.push_back(e);
        }
        CalcEntryStock();
    } catch (const std::exception& e) {
        ResetBusyCursor();
        ShowError(e, QStringLiteral("TPickBatchNosForm.SetLookupSQL()"));
    }
}

void TPickBatchNosForm::CalcEntryStock()
{
    const TDateTime moment = cbxToday->Visible() && cbxToday->Checked() ? Now() : BatchStockMoment(FDate);
    const int options = BatchStockOptions(FTracking);
    for (TBatchEntry& e : FEntries) {
        const QString batch = e.BatchNo == UnspecifiedText ? QString() : e.BatchNo;
        const int loc = e.LocID < 1 ? UnspecifiedLocID : e.LocID;
        e.SOH = CalculateStockOnHand(options, FItemID, batch, moment, loc) + SavedJobUse(options, FItemID, batch, loc);
    }
}

void TPickBatchNosForm::FillPickList()
{
    TColumn* pick = TheGrid->Columns().Find(QStringLiteral("BatchNoAndLocationDisplay"));
    if (!pick)
        return;
    if (FFreeText) {
        pick->SetMapList(false);
        return;
    }
    // Each entry shows its stock and dates beside the text it stores.
    pick->SetCombo();
    pick->SetMapList(true);
    TStrings& list = pick->PickList();
    list.Clear();
    for (const TBatchEntry& e : FEntries) {
        QString shown = e.Display + QStringLiteral("   (") + FormatFloat(QuantityMask, e.SOH) + QLatin1Char(' ') + FStockUnitName + QLatin1Char(')');
        if (FBatchMandatory && e.ExpiryDate > 0)
            shown += QStringLiteral("  Expiry ") + FormatDateTime(QStringLiteral("ddd. d mmm yyyy"), e.ExpiryDate);
        list.Add(shown + QLatin1Char('\t') + e.Display);
    }
    TheGrid->viewport()->update();
}

const TBatchEntry* TPickBatchNosForm::LocateLookupRecord(const QString& batch, int locID) const
{
    for (const TBatchEntry& e : FEntries) {
        const bool batchMatch = e.BatchNo.compare(batch, Qt::CaseInsensitive) == 0
                                || (BatchesAtLocations() && IsUnspecifiedBatchText(e.BatchNo) && IsUnspecifiedBatchText(batch));
        const bool locMatch = e.LocID == locID;
        if (FLocationTracked ? (batchMatch && locMatch) : FBatchMandatory ? batchMatch : false)
            return &e;
    }
    return nullptr;
}

const TBatchEntry* TPickBatchNosForm::FindEntry(const QString& batch, int locID) const
{
    try {
        if (const TBatchEntry* e = LocateLookupRecord(batch, locID))
            return e;
        // An entry without a batch number is listed as none.
        if (FBatchMandatory && batch == UnspecifiedText)
            return LocateLookupRecord(QString(), locID);
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("TPickBatchNosForm.LocateLookupRecord()"));
    }
    return nullptr;
}

void TPickBatchNosForm::UpdateAllBatchNoAndLocationDisplay()
{
    FGuard = true;
    const auto release = qScopeGuard([this] { FGuard = false; });
    try {
        tbPickRecs->DisableControls();
        const auto enable = qScopeGuard([this] { tbPickRecs->EnableControls(); });
        for (tbPickRecs->First(); !tbPickRecs->Eof(); tbPickRecs->Next()) {
            tbPickRecs->Edit();
            QString batch = tbPickRecs->FieldByName(QStringLiteral("BatchNo"))->AsString();
            if (batch.trimmed().isEmpty())
                batch = UnspecifiedText;
            int loc = tbPickRecs->FieldByName(QStringLiteral("LocID"))->AsInteger();
            QString location = UnspecifiedText;
            if (loc < 1 || !FLocationTracked)
                loc = UnspecifiedLocID;
            else
                location = GetLocationName(0, loc, UnspecifiedText);
            const TBatchEntry* e = FindEntry(batch, loc);
            tbPickRecs->FieldByName(QStringLiteral("BatchNo"))->SetAsString(e ? e->BatchNo : batch);
            tbPickRecs->FieldByName(QStringLiteral("LocID"))->SetAsInteger(e ? e->LocID : loc);
            tbPickRecs->FieldByName(QStringLiteral("BatchNoAndLocationDisplay"))->SetAsString(e ? e->Display : DisplayText(batch, location));
            tbPickRecs->FieldByName(QStringLiteral("SOH"))->SetAsFloat(e ? e->SOH : UnknownStock);
            ComputeNewLevel();
            tbPickRecs->Post();
        }
        tbPickRecs->First();
    } catch (const std::exception& e) {
        CancelIfEditing(tbPickRecs);
        ShowError(e, QStringLiteral("TPickBatchNosForm.UpdateAllBatchNoAndLocationDisplay()"));
    }
}

void TPickBatchNosForm::PickChanged()
{
    if (FGuard)
        return;
    FGuard = true;
    const auto release = qScopeGuard([this] { FGuard = false; });
    const QString typed = tbPickRecs->FieldByName(QStringLiteral("BatchNoAndLocationDisplay"))->AsString().trimmed();
    const TBatchEntry* entry = nullptr;
    for (const TBatchEntry& e : FEntries)
        if (e.Display.compare(typed, Qt::CaseInsensitive) == 0) {
            entry = &e;
            break;
        }
    QString batch;
    int loc = UnspecifiedLocID;
    QString location = UnspecifiedText;
    if (entry) {
        batch = entry->BatchNo;
        loc = entry->LocID;
        location = entry->Location;
    } else {
        // Typed text that is no entry: the batch before the first separator, no location.
        const int at = typed.indexOf(Separator);
        batch = at >= 0 ? typed.left(at).trimmed() : typed;
    }
    // A pick from the list names no batch where batches are not offered; typed text stays as typed.
    if (!FFreeText && (batch.compare(UnspecifiedText, Qt::CaseInsensitive) == 0 || !(FBatchMandatory || BatchesAtLocations())))
        batch = UnspecifiedText;
    if (batch.isEmpty())
        batch = UnspecifiedText;
    if (loc < 1 || !FLocationTracked) {
        loc = UnspecifiedLocID;
        location = UnspecifiedText;
    }
    tbPickRecs->FieldByName(QStringLiteral("BatchNo"))->SetAsString(batch);
    tbPickRecs->FieldByName(QStringLiteral("LocID"))->SetAsInteger(loc);
    tbPickRecs->FieldByName(QStringLiteral("BatchNoAndLocationDisplay"))->SetAsString(entry ? entry->Display : DisplayText(batch, location));
    tbPickRecs->FieldByName(QStringLiteral("SOH"))->SetAsFloat(entry ? entry->SOH : UnknownStock);
    ComputeNewLevel();
}

void TPickBatchNosForm::ComputeNewLevel()
{
    const double stock = tbPickRecs->FieldByName(QStringLiteral("SOH"))->AsFloat();
    tbPickRecs->FieldByName(QStringLiteral("NewSOH"))->SetAsFloat(stock - InStockUnit(FUseUnit, FStockUnit, tbPickRecs->FieldByName(QStringLiteral("Quantity"))->AsFloat()));
}

void TPickBatchNosForm::QuantityChanged()
{
    if (FGuard)
        return;
    FGuard = true;
    const auto release = qScopeGuard([this] { FGuard = false; });
    const double quantity = tbPickRecs->FieldByName(QStringLiteral("Quantity"))->AsFloat();
    tbPickRecs->FieldByName(QStringLiteral("BatchPC"))->SetAsFloat(FTotal == 0 ? 0.0 : quantity / FTotal * 100.0);
    ComputeNewLevel();
}

void TPickBatchNosForm::PercentChanged()
{
    if (FGuard)
        return;
    FGuard = true;
    const auto release = qScopeGuard([this] { FGuard = false; });
    const double percent = tbPickRecs->FieldByName(QStringLiteral("BatchPC"))->AsFloat();
    tbPickRecs->FieldByName(QStringLiteral("Quantity"))->SetAsFloat(percent / 100.0 * FTotal);
    ComputeNewLevel();
}

void TPickBatchNosForm::NewRecord()
{
    FGuard = true;
    const auto release = qScopeGuard([this] { FGuard = false; });
    // The part of the use not yet given to the other rows.
    double quantity = 0, percent = 0;
    const auto q = OpenWorkQueryEx(QStringLiteral("SELECT SUM(Quantity) AS Q, SUM(BatchPC) AS P FROM ChemRecsBatchWork WHERE BatchID = %1").arg(FBatchID),
                                   ooReRaise);
    if (!q->Eof()) {
        quantity = q->FieldByName(QStringLiteral("Q"))->AsFloat();
        percent = q->FieldByName(QStringLiteral("P"))->AsFloat();
    }
    tbPickRecs->FieldByName(QStringLiteral("ClientID"))->SetAsInteger(CurrentClientID());
    tbPickRecs->FieldByName(QStringLiteral("BatchID"))->SetAsInteger(FBatchID);
    tbPickRecs->FieldByName(QStringLiteral("BatchNo"))->SetAsString(UnspecifiedText);
    tbPickRecs->FieldByName(QStringLiteral("LocID"))->SetAsInteger(UnspecifiedLocID);
    tbPickRecs->FieldByName(QStringLiteral("BatchNoAndLocationDisplay"))->SetAsString(DisplayText(UnspecifiedText, UnspecifiedText));
    tbPickRecs->FieldByName(QStringLiteral("Quantity"))->SetAsFloat(std::max(0.0, FTotal - quantity));
    tbPickRecs->FieldByName(QStringLiteral("BatchPC"))->SetAsFloat(std::max(0.0, 100.0 - percent));
    const TBatchEntry* e = FindEntry(UnspecifiedText, UnspecifiedLocID);
    tbPickRecs->FieldByName(QStringLiteral("SOH"))->SetAsFloat(e ? e->SOH : UnknownStock);
    tbPickRecs->FieldByName(QStringLiteral("URI"))->SetAsString(NewURI());
    ComputeNewLevel();
}

void TPickBatchNosForm::PickRecsBeforePost()
{
    if (FGuard)
        return;
    FGuard = true;
    const auto release = qScopeGuard([this] { FGuard = false; });
    if (FSeedLayout) {
        const QString code = tbPickRecs->FieldByName(QStringLiteral("VarietyCode"))->AsString();
        if (!code.isEmpty() && !MatchesCodePattern(code, QStringLiteral("AA99"))) {
            ShowInfoMessage(Caption(), QStringLiteral("Please Note"),
                            QStringLiteral("Invalid Variety Code format.") + QStringLiteral("\n\n") +
                                Format(QStringLiteral("Format should be %s"), {QStringLiteral("'AA99'")}));
            TheGrid->SetSelectedField(tbPickRecs->FieldByName(QStringLiteral("VarietyCode")));
            Abort();
        }
    }
    TField* batchField = tbPickRecs->FieldByName(QStringLiteral("BatchNo"));
    TField* locField = tbPickRecs->FieldByName(QStringLiteral("LocID"));
    if (batchField->AsString().trimmed().isEmpty() || !(FBatchMandatory || BatchesAtLocations()))
        batchField->SetAsString(UnspecifiedText);
    if (locField->AsInteger() < 1 || !FLocationTracked)
        locField->SetAsInteger(UnspecifiedLocID);
    if (!IsActualRecordMode() || ProgramFlags.TarsenGrainsCompanyFlag || !(FBatchMandatory || FLocationTracked))
        return;
    const QString batch = batchField->AsString();
    const int loc = locField->AsInteger();
    const TBatchEntry* e = LocateLookupRecord(batch, loc);
    const bool batchGiven = batch != UnspecifiedText;
    const bool locGiven = loc > 0;
    bool ok = false;
    QString message;
    if (FBatchMandatory && FLocationTracked) {
        ok = e && batchGiven && locGiven;
        message = QStringLiteral("Your TAV is currently configured to require batch numbers and storage locations when purchasing and consuming "
                                 "inventory. \nIf you continue without selecting a batch number and storage location your data will be "
                                 "incomplete and your Stock on Hand reports will be unreliable. \n\nDo you wish to continue?");
    } else if (FLocationTracked) {
        ok = e && locGiven;
        message = QStringLiteral("Your TAV is currently configured to require storage locations when purchasing and consuming inventory. \nIf you "
                                 "continue without selecting a storage location your data will be incomplete and your Stock on Hand reports "
                                 "will be unreliable. \n\nDo you wish to continue?");
    } else {
        ok = e && batchGiven;
        message = QStringLiteral("Your TAV is currently configured to require batch numbers when purchasing and consuming inventory. \nIf you "
                                 "continue without selecting a batch number your data will be incomplete and your Stock on Hand reports will "
                                 "be unreliable. \n\nDo you wish to continue?");
    }
    if (!ok && AskYesNo(Caption(), QStringLiteral("Please Note"), message) != TavMsgYes)
        Abort();
}

void TPickBatchNosForm::ShowTotals()
{
    const auto q = OpenWorkQueryEx(QStringLiteral("SELECT SUM(Quantity) AS Q, SUM(BatchPC) AS P FROM ChemRecsBatchWork WHERE BatchID = %1").arg(FBatchID),
                                   ooReRaise);
    FSumQuantity = q->Eof() ? 0 : q->FieldByName(QStringLiteral("Q"))->AsFloat();
    FSumPercent = q->Eof() ? 0 : q->FieldByName(QStringLiteral("P"))->AsFloat();
    lblTotalQuantity->SetCaption(FormatFloat(QuantityMask, FSumQuantity) + QLatin1Char(' ') + FUseUnitName + QLatin1Char(' '));
    lblTotalPercent->SetCaption(FormatFloat(QStringLiteral("#########0.##"), FSumPercent) + QStringLiteral("% "));
    TFont qty = lblTotalQuantity->Font();
    qty.Color = Differs(FSumQuantity, FTotal) ? clRed : clWindowText;
    lblTotalQuantity->SetFont(qty);
    TFont pc = lblTotalPercent->Font();
    pc.Color = Differs(FSumPercent, 100.0) ? clRed : clWindowText;
    lblTotalPercent->SetFont(pc);
}

void TPickBatchNosForm::TodayClick()
{
    CalcEntryStock();
    FillPickList();
    UpdateAllBatchNoAndLocationDisplay();
}

void TPickBatchNosForm::OKClick()
{
    if (!PostIfEditing(tbPickRecs))
        return;
    ShowTotals();
    if (ProgramFlags.TarsenGrainsCompanyFlag || !ProgramOptions.Inventory || tbPickRecs->IsEmpty()) {
        SetModalResult(mrOk);
        return;
    }
    QString message;
    if (Differs(FSumQuantity, FTotal))
        message = Format(QStringLiteral("The Total Quantity specified for this Item does not equal %.3f %s"), {FTotal, FUseUnitName});
    else if (Differs(FSumPercent, 100.0))
        message = QStringLiteral("The Total percentage specified for this Item does not equal 100%");
    if (message.isEmpty()) {
        SetModalResult(mrOk);
        return;
    }
    message += QStringLiteral("\n\n") +
               QStringLiteral("If you wish to proceed then please note that some reports (eg. \"Inventory Stock on Hand by Batch Number\") will not be "
                              "able to calculate the correct quantities used for this Item.") +
               QStringLiteral("\n\n") + QStringLiteral("Do you wish to continue?");
    if (AskYesNoCancel(Caption(), QStringLiteral("Please Note"), message) == TavMsgYes)
        SetModalResult(mrOk);
}

QString TPickBatchNosForm::FinishSummary()
{
    tbPickRecs->Close();
    ExecuteWorkSQL(QStringLiteral("UPDATE ChemRecsBatchWork SET BatchNo = NULL WHERE (BatchID = :BatchID) AND (BatchNo = :Text)"),
                   {{"BatchID", FBatchID}, {"Text", UnspecifiedText}});
    ExecuteWorkSQL(QStringLiteral("UPDATE ChemRecsBatchWork SET LocID = NULL WHERE (BatchID = :BatchID) AND (LocID <= 0)"), {{"BatchID", FBatchID}});
    const auto q = OpenWorkQueryEx(QStringLiteral("SELECT BatchNo, LocID FROM ChemRecsBatchWork WHERE BatchID = %1").arg(FBatchID), ooReRaise);
    int rows = 0;
    QString batch, location;
    for (; !q->Eof(); q->Next()) {
        ++rows;
        batch = q->FieldByName(QStringLiteral("BatchNo"))->AsString();
        const int loc = q->FieldByName(QStringLiteral("LocID"))->AsInteger();
        location = loc > 0 ? GetLocationName(0, loc, QString()) : QString();
    }
    if (rows == 0)
        return QString();
    if (rows > 1)
        return QStringLiteral("(Multiple)");
    return BatchSummaryText(batch, location, FBatchMandatory, FLocationTracked);
}

void TPickBatchNosForm::Restore()
{
    RestoreSnapShot(QStringLiteral("ChemRecsBatchWork"), Condition(), 0);
}

bool PickBatchNumbersAndLocations(int batchID, int itemID, int stockUnit, int useUnit, double quantity, int area, TDateTime date,
                                  QString& summary)
{
    TPickBatchNosForm form;
    form.Prepare(batchID, itemID, stockUnit, useUnit, quantity, area, date);
    if (form.ShowModal() != mrOk) {
        CancelIfEditing(form.tbPickRecs);
        form.tbPickRecs->Close();
        form.Restore();
        return false;
    }
    summary = form.FinishSummary();
    return true;
}
