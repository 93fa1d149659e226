#include "Cropping/Entry/SundPanel.h"

#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/PadGlobals.h"
#include "Inventory/Inv_Globals.h"
#include "Setup/ListsForm.h"
#include "Shared/Common/RecsCvt.h"
#include "Shared/Common/URI.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbDirect.h"
#include "Shared/db/dbListsConsumables.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/kxWizard.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>

using namespace ItemPage;

TSundPanelForm::TSundPanelForm(TComponent* owner)
    : TMultiPanelForm(owner, QStringLiteral("SundPanelForm"))
{
    DialogTitle->SetCaption(QStringLiteral("Sundry Items Consumed"));
    NewConsumable->SetCaption(QStringLiteral("New Sundry Item..."));
    for (TMenuItem* hidden : {NewConsumable, ChooseMix, SaveAsMix1, BrowseRenameDeleteMixes1, AllocateCosts1})
        hidden->SetVisible(false);
    BrowseSundryItems = new TMenuItem(this, QStringLiteral("BrowseSundryItems"), QStringLiteral("New/Edit Sundry Items..."));
    ToolsMenu->Items()->Insert(0, BrowseSundryItems);
    BrowseSundryItems->OnClick = [this](TObject*) { BrowseSundryItemsClick(); };

    SundryItem = new TwwDBComboBox(pnlGridBack, QStringLiteral("SundryItem"));
    SundryItem->SetMapList(true);
    SundryItem->SetSorted(true);
    SundryItem->SetVisible(false);
    BatchDlg = new TBitBtn(Panel4, QStringLiteral("BatchDlg"), QStringLiteral("..."));
    BatchDlg->SetBounds(214, 5, 28, 24);
    BatchDlg->SetHint(QStringLiteral("Batch # and Location"));
    BatchDlg->OnClick = [this](TObject*) { BatchDlgCustomDlg(); };
    ShowsTotalCost = false;
    TotCostHa->SetVisible(false);
    lbProRata = new TLabel(Panel4, QStringLiteral("lbProRata"), QStringLiteral("Note: Costs allocated pro-rata for multiple areas"));
    lbProRata->SetBounds(250, 10, 380, 16);

    Consumables = new TkxTable(this);
    Consumables->SetName(QStringLiteral("Consumables"));
    Consumables->SetDatabaseName(TavLocalDBName);
    Consumables->SetTableName(QStringLiteral("Consumables"));

    // The work table and its fields, in the grid's order.
    NewRecs->SetTableName(QStringLiteral("SundRecsWork"));
    auto* conID = AddField<TIntegerField>(NewRecs, this, "ConID", "Sundry Item");
    conID->SetRequired(true);
    conID->SetDisplayWidth(26);
    auto* quantity = AddField<TFloatField>(NewRecs, this, "Quantity", "Quantity ");
    quantity->SetDisplayFormat(QStringLiteral("########.###"));
    quantity->SetDisplayWidth(11);
    auto* batchNo = AddField<TStringField>(NewRecs, this, "BatchNo", "Batch # and~Location");
    batchNo->SetSize(30);
    batchNo->SetDisplayWidth(11);
    auto* cost = AddField<TFloatField>(NewRecs, this, "Cost", "Unit Cost");
    cost->SetDisplayWidth(12);
    auto* totCst = AddField<TCurrencyField>(NewRecs, this, "TotCst", "Total~Cost");
    totCst->SetDisplayWidth(11);
    auto* costHa = AddField<TCurrencyField>(NewRecs, this, "CostHa", "Cost~Per Ha");
    costHa->SetFieldKind(fkCalculated);
    costHa->SetReadOnly(true);
    costHa->SetDisplayWidth(10);
    for (const char* hidden : {"ClientID", "BatchID", "PABRID"})
        AddField<TIntegerField>(NewRecs, this, hidden, hidden, false);
    AddField<TStringField>(NewRecs, this, "ExportStatusCode", "ExportStatusCode", false)->SetSize(1);
    AddField<TBooleanField>(NewRecs, this, "Applied", "Applied", false);
    AddField<TStringField>(NewRecs, this, "URI", "URI", false)->SetSize(32);

    conID->OnChange = [this](TField*) { NewRecsConIdChange(); };
    quantity->OnChange = [this](TField*) { UnitOrCostChange(); };
    cost->OnChange = [this](TField*) { UnitOrCostChange(); };
    totCst->OnChange = [this](TField*) { TotCstChange(); };
    NewRecs->OnCalcFields = [this](TDataSet*) { NewRecsCalcFields(); };
    NewRecs->BeforePost = [this](TDataSet*) { NewRecsBeforePost(); };
    NewRecs->AfterScroll = [this](TDataSet*) { NewRecsAfterScroll(); };
    // Quantity in the item's unit, the unit cost per that unit.
    auto unitText = [this](TField* f, QString& text, bool display) {
        if (f->IsNull()) {
            text.clear();
            return;
        }
        if (!display || !NewRecs->Active() || NewRecs->IsEmpty() || !LocateItem(Int(NewRecs, "ConID"))) {
            text = FormatFloat(QStringLiteral("#########0.###"), f->AsFloat());
            return;
        }
        const QString unit = GetUnitName(Int(Consumables, "SundUnitId"), 1);
        if (f->FieldName() == QLatin1String("Cost"))
            text = Format(QStringLiteral("%m/%s"), {f->AsFloat(), unit});
        else
            text = FormatFloat(QStringLiteral("#########0.###"), f->AsFloat()) + QLatin1Char(' ') + unit;
    };
    quantity->OnGetText = unitText;
    cost->OnGetText = unitText;

    Selections->SetDefaultColumns(false);
    for (const char* f : {"ConID", "Quantity", "BatchNo", "Cost", "TotCst", "CostHa"})
        Selections->Columns().Add(QString::fromLatin1(f));
    Selections->Columns()[0]->SetCombo(QStringLiteral("SundryItem"));
    Selections->Columns()[0]->SetMapList(true);
    Selections->OnCalcCellColors = [this](TObject*, TField* f, bool h, TColor& c, TFont& font) { SundCalcCellColors(f, h, c, font); };
    DoCreate();
}

bool TSundPanelForm::LoadingEditedJob() const
{
    return WizardData.EditingExisting && !WizardData.EditorRowsLoaded;
}

bool TSundPanelForm::LocateItem(int ConID)
{
    return Consumables->Active() && ConID > 0 && Consumables->Locate(QStringLiteral("ConID"), ConID);
}

// --- page events --------------------------------------------------------------------------------------

void TSundPanelForm::kxWizardPanel1Create()
{
    TMultiPanelForm::kxWizardPanel1Create();
    for (const char* checked : {"Quantity", "Cost", "TotCst"})
        AddCheckedField(QString::fromLatin1(checked), ckAboveZero);
    NewRecs->Open();
    NewRecs->SetFilter(QStringLiteral("ClientID = %1").arg(CurrentClientID()));
    NewRecs->SetFiltered(true);
    Consumables->Open();
    FItems.Attach(
        SundryItem, Selections, [this] { FillSundries(SundryItem, WizardData.EditingExisting ? 0 : 1); },
        TPageItemList::NameBySQL(QStringLiteral("SELECT Consumable FROM Consumables WHERE ConID = :ID"), TavLocalDBName));
}

void TSundPanelForm::kxWizardPanel1New()
{
    TMultiPanelForm::kxWizardPanel1New();
    ExecuteWorkSQL(QStringLiteral("DELETE FROM SundRecsWork WHERE (ClientID = :ClientID) OR (ClientID IS NULL)"), {{"ClientID", CurrentClientID()}});
    NewRecs->Refresh();
    SyncHeldRows();
    BrowseSundryItems->SetVisible(!(TavPermission()->Cropping && TavPermission()->Cropping->ReadOnly()));
}

void TSundPanelForm::kxWizardPanel1Entry()
{
    TMultiPanelForm::kxWizardPanel1Entry();
    FItems.Stale();
    FItems.NameRows(NewRecs, QStringLiteral("ConID"));
    Consumables->Close();
    Consumables->Open();
    if (!WizardData.EditingExisting && (WizardData.AreaChangedPages & AreaChangeBit)) {
        WizardData.AreaChangedPages &= ~AreaChangeBit;
        ForEachWorkRow([this] { UnitOrCostChange(); });
    }
    SetupBatchColumn(BatchDlg, NewRecs->FieldByName("BatchNo"), IsBatchNumberMandatory(itaSundry, QString()),
                     ProgramOptions.Inventory && ProgramOptions.InvLocationTracking);
    SetCostFieldsVisible();
}

void TSundPanelForm::kxWizardPanel1Activate()
{
    TMultiPanelForm::kxWizardPanel1Activate();
    if (WizardForm)
        WizardForm->SetHelpContext(9941);
}

void TSundPanelForm::kxWizardPanel1Exit()
{
    TMultiPanelForm::kxWizardPanel1Exit();
    CheckBatchRowsOnExit(BatchDlg, itaSundry);
}

bool TSundPanelForm::kxWizardPanel1Abort()
{
    return NewRecs->Active() && !NewRecs->IsEmpty();
}

// --- the work rows ------------------------------------------------------------------------------------

void TSundPanelForm::NewRecsConIdChange()
{
    if (LoadingEditedJob())
        return;
    Consumables->Close();
    Consumables->Open();
    if (LocateItem(Int(NewRecs, "ConID"))) {
        FItems.NameItem(Int(NewRecs, "ConID"), Consumables->FieldByName("Consumable")->AsString());
        NewRecs->FieldByName("Cost")->SetAsFloat(Num(Consumables, "Cost"));
    }
}

void TSundPanelForm::UnitOrCostChange()
{
    if (FChanging || LoadingEditedJob())
        return;
    FChanging = true;
    const auto clear = qScopeGuard([this] { FChanging = false; });
    try {
        NewRecs->FieldByName("TotCst")->SetAsFloat(Num(NewRecs, "Cost") * Num(NewRecs, "Quantity"));
        const int unit = Int(NewRecs, "ConID") > 0 && LocateItem(Int(NewRecs, "ConID")) ? Int(Consumables, "SundUnitId") : 0;
        FollowBatchQuantity(Num(NewRecs, "Quantity"), "ConID", unit, unit, itaSundry);
    } catch (const std::exception&) {
        NewRecs->FieldByName("TotCst")->SetAsFloat(0);
    }
    Selections->Invalidate();
}

void TSundPanelForm::TotCstChange()
{
    if (FChanging || LoadingEditedJob())
        return;
    FChanging = true;
    const auto clear = qScopeGuard([this] { FChanging = false; });
    try {
        const double quantity = Num(NewRecs, "Quantity");
        NewRecs->FieldByName("Cost")->SetAsFloat(quantity == 0 ? 0.0 : Num(NewRecs, "TotCst") / quantity);
    } catch (const std::exception&) {
        NewRecs->FieldByName("Cost")->SetAsFloat(0);
    }
    Selections->Invalidate();
}

void TSundPanelForm::NewRecsCalcFields()
{
    const double area = GetWizardTotalArea();
    NewRecs->FieldByName("CostHa")->SetAsFloat(area == 0 ? 0.0 : Num(NewRecs, "TotCst") / area);
}

void TSundPanelForm::NewRecsBeforePost()
{
    TField* item = NewRecs->FieldByName("ConID");
    if (item->IsNull() || item->AsInteger() <= 0) {
        NewRecs->Cancel();
        Abort();
    }
}

void TSundPanelForm::NewRecsAfterScroll()
{
    SetBatchHint(NewRecs->FieldByName("BatchNo")->AsString(), BatchDlg);
}

void TSundPanelForm::SundCalcCellColors(TField* field, bool highlight, TColor& color, TFont& font)
{
    SelectionsCalcCellColors(field, highlight, color, font);
    if (!field || field->FieldName().compare(QStringLiteral("BatchNo"), Qt::CaseInsensitive) != 0 || !field->Visible() || field->ReadOnly())
        return;
    if (!IsBatchOrLocationRequired(itaSundry, QString()))
        return;
    if (kxGlobal()) {
        color = kxGlobal()->DBGrid.Required.Color;
        font.Color = kxGlobal()->DBGrid.Required.Font.Color;
    } else {
        color = clYellow;
    }
}

// --- batches and the item list ------------------------------------------------------------------------

void TSundPanelForm::BatchDlgCustomDlg()
{
    const int unit = Int(NewRecs, "ConID") > 0 && LocateItem(Int(NewRecs, "ConID")) ? Int(Consumables, "SundUnitId") : 0;
    PickRowBatch("ConID", QStringLiteral("Sundry Item"), unit, unit, Num(NewRecs, "Quantity"), itaSundry, BatchDlg);
}

void TSundPanelForm::BrowseSundryItemsClick()
{
    PostIfEditing(NewRecs);
    ShowConsumablesList(4, 0, 5);
    FItems.Fill();
}

// --- posting ----------------------------------------------------------------------------------------------

void TSundPanelForm::kxWizardPanel1Post()
{
    // The records are appended through a query of the table that holds no rows (opening the table
    // itself read every record of the kind in the dataset).
    std::unique_ptr<TkxQuery> appendQuery;
    TDataSet* recs = nullptr;
    NewRecs->DisableControls();
    const auto enable = qScopeGuard([this] { NewRecs->EnableControls(); });
    try {
        appendQuery = OpenDirectRows(QStringLiteral("SundRecs"));
        recs = appendQuery.get();
        const bool required = IsBatchOrLocationRequired(itaSundry, QString());
        for (int a = 0; a < WizardData.AreaList->Count(); ++a) {
            TAreaInfo* area = WizardData.AreaList->Items(a);
            // The job's quantity and cost are shared out by worked area; the unit cost stays whole.
            const double share = GetAreaShareFactor(area->WorkedArea, WizardData.TotalWorkedArea);
            for (NewRecs->First(); !NewRecs->Eof(); NewRecs->Next()) {
                if (Int(NewRecs, "ConID") <= 0)
                    continue;
                const int batchKey = required ? GetNextPrimaryID() : -999;
                const QString batchText = NewRecs->FieldByName("BatchNo")->AsString();
                recs->Append();
                WriteAreaToRecord(area, recs);
                recs->FieldByName("Year")->SetAsString(WizardData.Year);
                recs->FieldByName("JobNo")->SetAsInteger(WizardData.JobNo);
                recs->FieldByName("TheDate")->SetAsDateTime(WizardData.TheDate);
                recs->FieldByName("ConID")->SetAsInteger(Int(NewRecs, "ConID"));
                recs->FieldByName("Cost")->SetAsFloat(Num(NewRecs, "Cost"));
                recs->FieldByName("Quantity")->SetAsFloat(Num(NewRecs, "Quantity") * share);
                recs->FieldByName("TotCst")->SetAsFloat(Num(NewRecs, "TotCst") * share);
                recs->FieldByName("BatchNo")->SetAsString(batchText);
                WriteRecordBatch(recs, batchText, Int(NewRecs, "BatchID"), required, batchKey);
                recs->FieldByName("Applied")->SetAsBoolean(NewRecs->FieldByName("Applied")->AsBoolean());
                SetURIField(recs, true);
                SetPABRIDField(recs, -999);
                recs->Post();
                if (required && CopyBatchRowsToRecord(BatchTextGiven(batchText), area->PdkID, area->CropCode))
                    InsertBatchRecs(Int(NewRecs, "BatchID"), batchKey);
            }
            NextJobForUnlinkedArea();
            UpdateTotalsAfterPost(16, area->PdkID, WizardData.Year, WizardData.TheDate, area->CropCode, area->WorkedArea, TRecsIDSet{14}, false);
        }
    } catch (const std::exception& e) {
        ResetBusyCursor();
        if (recs && (recs->State() == dsInsert || recs->State() == dsEdit))
            recs->Cancel();
        // The user's Abort in an error trap below ends the whole job: the job's transaction rolls back.
        if (dynamic_cast<const EAbort*>(&e))
            throw;
        ShowDatasetError(e, recs, QStringLiteral("Sundry Panel Post"));
    }
}
