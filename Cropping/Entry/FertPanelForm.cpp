#include "Cropping/Entry/FertPanelForm.h"

#include "Cropping/Entry/FertBlendWizard.h"
#include "Cropping/Entry/FertNutrBlends.h"
#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/PadGlobals.h"
#include "Shared/CropAreas/RecordPricing.h"
#include "Inventory/Inv_Globals.h"
#include "Setup/ListsForm.h"
#include "Setup/frmFertilizers.h"
#include "Shared/Common/RecsCvt.h"
#include "Shared/Common/URI.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/CompanySettings.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/GlobalLists.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbDirect.h"
#include "Shared/db/dbListsConsumables.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/kxWizard.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>

using namespace ItemPage;

namespace {

} // namespace

TFertPanelForm::TFertPanelForm(TComponent* owner)
    : TMultiPanelForm(owner, QStringLiteral("FertPanelForm"))
{
    DialogTitle->SetCaption(QStringLiteral("Fertiliser Applications"));
    NewConsumable->SetCaption(QStringLiteral("New Fertiliser..."));
    SaveAsMix1->SetCaption(QStringLiteral("Save entered fertilisers as a Mix..."));
    SpecialBlends = new TMenuItem(this, QStringLiteral("SpecialBlends"), QStringLiteral("New Special Blend..."));
    BrowseSpecialBlends = new TMenuItem(this, QStringLiteral("BrowseSpecialBlends"), QStringLiteral("Browse Special Blends..."));
    BrowseFertilisers1 = new TMenuItem(this, QStringLiteral("BrowseFertilisers1"), QStringLiteral("Browse Fertilisers..."));
    ToolsMenu->Items()->Insert(1, SpecialBlends);
    ToolsMenu->Items()->Insert(2, BrowseSpecialBlends);
    ToolsMenu->Items()->Insert(3, BrowseFertilisers1);
    SpecialBlends->OnClick = [this](TObject*) { SpecialBlendsClick(); };
    BrowseSpecialBlends->OnClick = [this](TObject*) { BrowseSpecialBlendsClick(); };
    BrowseFertilisers1->OnClick = [this](TObject*) { BrowseFertilisers1Click(); };

    TipPanel = new TPanel(DialogBody, QStringLiteral("TipPanel"));
    TipPanel->SetAlign(alTop);
    TipPanel->SetHeight(40);
    TipText = new TLabel(TipPanel, QStringLiteral("TipText"));
    TipText->SetAlign(alClient);
    TipText->SetWordWrap(true);
    paSpacer = new TPanel(DialogBody, QStringLiteral("paSpacer"));
    paSpacer->SetAlign(alTop);
    paSpacer->SetHeight(4);
    paSpacer->SetBevelOuter(bvNone);

    KeyCombo = new TwwDBComboBox(pnlGridBack, QStringLiteral("KeyCombo"));
    KeyCombo->SetMapList(true);
    KeyCombo->SetVisible(false);
    BatchDlg = new TBitBtn(Panel4, QStringLiteral("BatchDlg"), QStringLiteral("..."));
    BatchDlg->SetBounds(214, 5, 28, 24);
    BatchDlg->OnClick = [this](TObject*) { BatchDlgCustomDlg(); };
    // The total cost keeps to the right of the batch button.
    TotCostHa->SetBounds(248, 10, 372, 16);

    qryFertList = new TkxQuery(this);
    qryFertList->SetName(QStringLiteral("qryFertList"));
    qryFertList->SetDatabaseName(TavLocalDBName);
    qryFertList->SetRequestLive(true);
    qryFertList->SetSQLText(QStringLiteral("SELECT Consumables.* FROM Consumables \nWHERE (Consumables.Type IN (1,9))\nORDER BY Consumables.Consumable"));
    qryMixList = new TkxQuery(this);
    qryMixList->SetName(QStringLiteral("qryMixList"));
    qryMixList->SetDatabaseName(TavLocalDBName);
    qryMixList->SetSQLText(QStringLiteral("Select * from FertiliserMixes\norder by MixID"));
    qryNewConsumable = new TkxQuery(this);
    qryNewConsumable->SetName(QStringLiteral("qryNewConsumable"));
    qryNewConsumable->SetDatabaseName(TavLocalDBName);
    qryNewConsumable->SetRequestLive(true);

    // The work table and its fields, in the grid's order.
    NewRecs->SetTableName(QStringLiteral("FertRecsWork"));
    auto* conID = AddField<TIntegerField>(NewRecs, this, "ConID", "Fertiliser");
    conID->SetRequired(true);
    auto* rate = AddField<TFloatField>(NewRecs, this, "Rate", "Units~per Ha");
    rate->SetDisplayFormat(QStringLiteral("########.###"));
    auto* totUnits = AddField<TFloatField>(NewRecs, this, "TotUnits", "Total~Units");
    totUnits->SetDisplayFormat(QStringLiteral("########.###"));
    AddField<TStringField>(NewRecs, this, "BatchNo", "Batch # and~Location")->SetSize(30);
    auto* cost = AddField<TCurrencyField>(NewRecs, this, "Cost", "Cost~ per Unit");
    auto* totCst = AddField<TCurrencyField>(NewRecs, this, "TotCst", "Total~Cost");
    auto* costHa = AddField<TCurrencyField>(NewRecs, this, "CostHa", "Cost~per Ha");
    costHa->SetFieldKind(fkCalculated);
    costHa->SetReadOnly(true);
    AddField<TIntegerField>(NewRecs, this, "ClientID", "ClientID", false);
    AddField<TIntegerField>(NewRecs, this, "ApplUnits", "ApplUnits", false);
    AddField<TIntegerField>(NewRecs, this, "PurchUnits", "PurchUnits", false);
    AddField<TIntegerField>(NewRecs, this, "BatchID", "BatchID", false);
    AddField<TIntegerField>(NewRecs, this, "PABRID", "PABRID", false);
    AddField<TStringField>(NewRecs, this, "ExportStatusCode", "ExportStatusCode", false)->SetSize(1);
    AddField<TIntegerField>(NewRecs, this, "MixID", "MixID", false);
    AddField<TBooleanField>(NewRecs, this, "Applied", "Applied", false);
    AddField<TStringField>(NewRecs, this, "URI", "URI", false)->SetSize(32);

    conID->OnChange = [this](TField*) { NewRecsConIDChange(); };
    rate->OnChange = [this](TField*) { NewRecsRateChange(); };
    totUnits->OnChange = [this](TField*) { NewRecsTotUnitsChange(); };
    cost->OnChange = [this](TField*) { NewRecsCostChange(); };
    totCst->OnChange = [this](TField*) { NewRecsTotCstChange(); };
    NewRecs->OnCalcFields = [this](TDataSet*) { NewRecsCalcFields(); };
    NewRecs->BeforePost = [this](TDataSet*) { NewRecsBeforePost(); };
    NewRecs->AfterScroll = [this](TDataSet*) { NewRecsAfterScroll(); };
    auto unitText = [](TField* f, QString& text, bool display, int unitField) {
        (void)unitField;
        if (!display) {
            text = f->IsNull() ? QString() : FormatFloat(QStringLiteral("#########0.###"), f->AsFloat());
            return;
        }
        TDataSet* ds = f->DataSet();
        if (f->FieldName() == QLatin1String("Cost"))
            text = Format(QStringLiteral("%m/%s"), {f->AsFloat(), GetUnitName(ds->FieldByName("PurchUnits")->AsInteger(), 1)});
        else
            text = FormatFloat(QStringLiteral("#########0.###"), f->AsFloat()) + QLatin1Char(' ')
                   + GetUnitName(ds->FieldByName(f->FieldName() == QLatin1String("Rate") ? "ApplUnits" : "PurchUnits")->AsInteger(), 1);
    };
    rate->OnGetText = [unitText](TField* f, QString& t, bool d) { unitText(f, t, d, 0); };
    totUnits->OnGetText = [unitText](TField* f, QString& t, bool d) { unitText(f, t, d, 1); };
    cost->OnGetText = [unitText](TField* f, QString& t, bool d) { unitText(f, t, d, 1); };

    Selections->SetDefaultColumns(false);
    for (const char* f : {"ConID", "Rate", "TotUnits", "BatchNo", "Cost", "TotCst", "CostHa"})
        Selections->Columns().Add(QString::fromLatin1(f));
    Selections->Columns()[0]->SetCombo(QStringLiteral("KeyCombo"));
    Selections->Columns()[0]->SetMapList(true);
    DoCreate();
}

bool TFertPanelForm::BatchesRequired() const
{
    return IsBatchOrLocationRequired(itaFertiliser, QString());
}

void TFertPanelForm::kxWizardPanel1Create()
{
    TMultiPanelForm::kxWizardPanel1Create();
    AddCheckedField(QStringLiteral("Cost"), ckAboveZero);
    AddCheckedField(QStringLiteral("Rate"), ckAboveZero);
    AddCheckedField(QStringLiteral("TotUnits"), ckAboveZero);
    NewRecs->Open();
    NewRecs->SetFilter(QStringLiteral("ClientID = %1").arg(CurrentClientID()));
    NewRecs->SetFiltered(true);
    FItems.Attach(
        KeyCombo, Selections, [this] { FillFertilisers(KeyCombo, WizardData.EditingExisting ? 0 : 1); },
        TPageItemList::NameBySQL(QStringLiteral("SELECT Consumable FROM Consumables WHERE (Consumables.Type IN (1,9)) AND (Consumables.ConID = :ID)"),
                                 TavLocalDBName));
}

void TFertPanelForm::kxWizardPanel1New()
{
    TMultiPanelForm::kxWizardPanel1New();
    // A new entry starts without the rows of the last one (they all belong to this client).
    ExecuteWorkSQL(QStringLiteral("DELETE FROM FertRecsWork WHERE (ClientID = :ClientID) OR (ClientID IS NULL)"), {{"ClientID", CurrentClientID()}});
    FItems.ForgetRows();
    NewRecs->Refresh();
    SyncHeldRows();
    const bool server = EditionFlags.UseEnterprise || EditionFlags.UseMTE;
    NewConsumable->SetVisible(!server);
    SpecialBlends->SetVisible(!server);
}

void TFertPanelForm::kxWizardPanel1Entry()
{
    TMultiPanelForm::kxWizardPanel1Entry();
    if (!WizardData.EditingExisting && (WizardData.AreaChangedPages & AreaChangeBit)) {
        WizardData.AreaChangedPages &= ~AreaChangeBit;
        ForEachWorkRow([this] { NewRecsRateChange(); });
    }
    SumAppliedTonnes();
    SetupBatchColumn(BatchDlg, NewRecs->FieldByName("BatchNo"), IsBatchNumberMandatory(itaFertiliser, QString()),
                     ProgramOptions.Inventory && ProgramOptions.InvLocationTracking);
    SetCostFieldsVisible();
}

void TFertPanelForm::kxWizardPanel1Activate()
{
    TMultiPanelForm::kxWizardPanel1Activate();
    if (WizardForm)
        WizardForm->SetHelpContext(9851);
}

void TFertPanelForm::kxWizardPanel1Exit()
{
    TMultiPanelForm::kxWizardPanel1Exit();
    SumAppliedTonnes();
    const bool fertilising = WizardData.Operation && WizardData.Operation->OperationID == 1145;
    if (fertilising && (!WizardData.EditingExisting || WizardData.EditorRowsLoaded) && (MachineryInWizard || ManualInWizard))
        WizardData.CostingUnitID = 3;
    // Batches are checked only when the page is left forwards.
    CheckBatchRowsOnExit(BatchDlg, itaFertiliser);
}

bool TFertPanelForm::kxWizardPanel1Abort()
{
    return NewRecs->Active() && !NewRecs->IsEmpty();
}

// --- row arithmetic -----------------------------------------------------------------------------------

void TFertPanelForm::CostStep()
{
    try {
        NewRecs->FieldByName("TotCst")->SetAsFloat(Num(NewRecs, "TotUnits") * Num(NewRecs, "Cost"));
    } catch (const std::exception&) {
        NewRecs->FieldByName("TotCst")->SetAsFloat(0);
    }
}

void TFertPanelForm::NewRecsConIDChange()
{
    if (FChanging)
        return;
    NewRecs->FieldByName("MixID")->SetAsInteger(0);
    const int conID = NewRecs->FieldByName("ConID")->AsInteger();
    const TItemDefaults item = ItemDefaults(conID);
    if (!item.Found)
        return;
    FItems.NameItem(conID, item.Name);
    NewRecs->FieldByName("ApplUnits")->Clear();
    NewRecs->FieldByName("PurchUnits")->Clear();
    NewRecs->FieldByName("ApplUnits")->SetAsInteger(item.ApplUnits);
    NewRecs->FieldByName("PurchUnits")->SetAsInteger(item.PurchUnits);
    NewRecs->FieldByName("Cost")->SetAsFloat(item.Cost);
    NewRecs->FieldByName("Rate")->SetAsFloat(RoundToDecimals(3, item.DefaultRate));
}

TFertPanelForm::TItemDefaults TFertPanelForm::ItemDefaults(int ConID)
{
    // While the job editor loads a job every record sets its fertiliser on a row: each fertiliser is
    // read once for the load. Otherwise the list as it stands now.
    const bool loading = WizardData.EditingExisting && !WizardData.EditorRowsLoaded;
    if (!loading)
        FLoadedItems.clear();
    else if (const auto known = FLoadedItems.constFind(ConID); known != FLoadedItems.cend())
        return known.value();
    // The fertiliser's own row of the list, read by its key.
    const auto row = OpenQueryOn(TavLocalDBName,
                                 QStringLiteral("SELECT ApplUnits, PurchUnits, Cost, DefaultRate, Consumable FROM Consumables WHERE (Consumables.Type IN (1,9)) AND "
                                                "(Consumables.ConID = :ConID)"),
                                 {{"ConID", ConID}}, ooReRaise);
    TItemDefaults item;
    if (!row->IsEmpty()) {
        item.Found = true;
        item.ApplUnits = Int(row.get(), "ApplUnits");
        item.PurchUnits = Int(row.get(), "PurchUnits");
        item.Cost = Num(row.get(), "Cost");
        item.DefaultRate = Num(row.get(), "DefaultRate");
        item.Name = row->FieldByName("Consumable")->AsString();
    }
    if (loading)
        FLoadedItems.insert(ConID, item);
    return item;
}

void TFertPanelForm::NewRecsRateChange()
{
    if (FChanging)
        return;
    FChanging = true;
    const auto clear = qScopeGuard([this] { FChanging = false; });
    try {
        NewRecs->FieldByName("TotUnits")->SetAsFloat(AppliedUnits(Int(NewRecs, "ApplUnits"), Int(NewRecs, "PurchUnits"), Num(NewRecs, "Rate"), GetWizardTotalArea()));
    } catch (const std::exception&) {
        NewRecs->FieldByName("TotUnits")->SetAsFloat(0);
    }
    CostStep();
    FollowBatchQuantity(Num(NewRecs, "TotUnits"), "ConID", Int(NewRecs, "PurchUnits"), Int(NewRecs, "PurchUnits"), itaFertiliser);
    Selections->Invalidate();
}

void TFertPanelForm::NewRecsTotUnitsChange()
{
    const bool fertilising = WizardData.Operation && WizardData.Operation->OperationID == 1145;
    if (fertilising && (!WizardData.EditingExisting || WizardData.EditorRowsLoaded)) {
        if (MachineryInWizard)
            WizardData.MachineryQuantityStale = true;
        if (ManualInWizard)
            WizardData.ManualQuantityStale = true;
    }
    if (FChanging)
        return;
    FChanging = true;
    const auto clear = qScopeGuard([this] { FChanging = false; });
    try {
        const double total = WizardData.TotalWorkedArea;
        NewRecs->FieldByName("Rate")->SetAsFloat(
            total == 0 ? 0.0 : UnitConvert(Int(NewRecs, "PurchUnits"), Int(NewRecs, "ApplUnits"), Num(NewRecs, "TotUnits")) / total);
    } catch (const std::exception&) {
        NewRecs->FieldByName("Rate")->SetAsFloat(0);
    }
    FollowBatchQuantity(Num(NewRecs, "TotUnits"), "ConID", Int(NewRecs, "PurchUnits"), Int(NewRecs, "PurchUnits"), itaFertiliser);
    CostStep();
    Selections->Invalidate();
}

void TFertPanelForm::NewRecsCostChange()
{
    if (FChanging)
        return;
    FChanging = true;
    const auto clear = qScopeGuard([this] { FChanging = false; });
    CostStep();
}

void TFertPanelForm::NewRecsTotCstChange()
{
    if (FChanging)
        return;
    FChanging = true;
    const auto clear = qScopeGuard([this] { FChanging = false; });
    const double units = Num(NewRecs, "TotUnits");
    NewRecs->FieldByName("Cost")->SetAsFloat(units == 0 ? 0.0 : Num(NewRecs, "TotCst") / units);
}

void TFertPanelForm::NewRecsCalcFields()
{
    double value = 0;
    try {
        const int appl = Int(NewRecs, "ApplUnits");
        const int purch = Int(NewRecs, "PurchUnits");
        if (WizardData.TotalWorkedArea != 0 && appl != 0 && purch != 0)
            value = Num(NewRecs, "Cost") * UnitConvert(appl, purch, Num(NewRecs, "Rate"));
    } catch (const std::exception&) {
        value = 0;
    }
    NewRecs->FieldByName("CostHa")->SetAsFloat(value);
}

void TFertPanelForm::NewRecsBeforePost()
{
    TField* con = NewRecs->FieldByName("ConID");
    if (con->IsNull() || con->AsInteger() <= 0) {
        NewRecs->Cancel();
        Abort();
    }
}

void TFertPanelForm::NewRecsAfterScroll()
{
    if (!WizardData.EditingExisting || WizardData.EditorRowsLoaded)
        SetBatchHint(NewRecs->FieldByName("BatchNo")->AsString(), BatchDlg);
}

// --- batches ----------------------------------------------------------------------------------------------

void TFertPanelForm::BatchDlgCustomDlg()
{
    PickRowBatch("ConID", QStringLiteral("Fertiliser"), Int(NewRecs, "PurchUnits"), Int(NewRecs, "PurchUnits"), Num(NewRecs, "TotUnits"),
                 itaFertiliser, BatchDlg);
}

// --- Tools menu -------------------------------------------------------------------------------------------

void TFertPanelForm::NewConsumableClick()
{
    TMultiPanelForm::NewConsumableClick();
    qryNewConsumable->Close();
    const auto close = qScopeGuard([this] { qryNewConsumable->Close(); });
    qryNewConsumable->SetSQLText(QStringLiteral("SELECT Consumables.*, Consumables.Cost AS Cost_ClientPrice FROM Consumables WHERE "
                                                "(Consumables.[Type] IN (1,9)) ORDER BY Consumables.Consumable"));
    qryNewConsumable->Open();
    if (AddFertiliser(qryNewConsumable))
        AddFertiliserRow(qryNewConsumable->FieldByName("ConID")->AsInteger());
}

void TFertPanelForm::SpecialBlendsClick()
{
    PostIfEditing(NewRecs);
    int conID = 0;
    if (MakeSpecialBlend(conID) && conID > 0)
        AddFertiliserRow(conID);
}

void TFertPanelForm::BrowseSpecialBlendsClick()
{
    int conID = 0;
    QString text;
    if (PickNutrientBlend(conID, text) && conID > 0)
        AddFertiliserRow(conID);
}

void TFertPanelForm::BrowseFertilisers1Click()
{
    ShowConsumablesList(2, 0, 5);
    FItems.Fill();
}

void TFertPanelForm::AddFertiliserRow(int ConID)
{
    FItems.Fill();
    qryFertList->Close();
    qryFertList->Open();
    const auto close = qScopeGuard([this] { qryFertList->Close(); });
    if (!qryFertList->Locate(QStringLiteral("ConID"), ConID))
        return;
    QString text = qryFertList->FieldByName("Consumable")->AsString();
    if (text.contains(QStringLiteral("Special Blend"))) {
        int shown = 0;
        for (int i = 0; i < KeyCombo->Items().Count(); ++i)
            if (KeyCombo->DisplayText(i).contains(QStringLiteral("Special Blend")))
                ++shown;
        text = QStringLiteral("Special Blend");
        if (shown > 0)
            text += QStringLiteral("#") + QString::number(shown);
    }
    if (KeyCombo->ValueOfDisplay(text).isEmpty())
        AddComboMapItem(KeyCombo, ConID, text);
    if (Selections->Visible())
        TrySetFocus(Selections);
    NewRecs->Append();
    NewRecs->FieldByName("ConID")->SetAsInteger(ConID);
    Selections->SetSelectedIndex(1);
    if (qryFertList->FieldByName("FertType")->AsInteger() == 2) {
        qryFertList->Edit();
        qryFertList->FieldByName("CurrentlyInUse")->SetAsBoolean(false);
        qryFertList->Post();
    }
}

void TFertPanelForm::SumAppliedTonnes()
{
    if (!NewRecs->Active() || NewRecs->State() != dsBrowse)
        return;
    double tonnes = 0;
    const TBookmark mark = NewRecs->GetBookmark();
    NewRecs->DisableControls();
    const auto enable = qScopeGuard([this] { NewRecs->EnableControls(); });
    for (NewRecs->First(); !NewRecs->Eof(); NewRecs->Next()) {
        const int unit = Int(NewRecs, "PurchUnits");
        if (GetUnitType(unit) == QLatin1String("M"))
            tonnes += Num(NewRecs, "TotUnits") * GetUnitScale(unit) / GetUnitScale(3);
    }
    if (!mark.isEmpty())
        NewRecs->GotoBookmark(mark);
    WizardData.AppliedQuantity = tonnes;
}

// --- posting ----------------------------------------------------------------------------------------------

void TFertPanelForm::kxWizardPanel1Post()
{
    // The records are appended through a query of the table that holds no rows (opening the table
    // itself read every fertiliser record of the dataset).
    std::unique_ptr<TkxQuery> appendQuery;
    TDataSet* recs = nullptr;
    NewRecs->DisableControls();
    const auto enable = qScopeGuard([this] { NewRecs->EnableControls(); });
    try {
        appendQuery = OpenDirectRows(QStringLiteral("FertRecs"));
        recs = appendQuery.get();
        const bool required = BatchesRequired();
        const double thisSeason = CostAllocation[0];
        // The keys of the carried-cost rows and batches, for every item row of every area, taken
        // from the counter at once.
        const bool allocates = TakesYearAllocID(CostAllocation);
        int itemRows = 0;
        for (NewRecs->First(); !NewRecs->Eof(); NewRecs->Next())
            if (Int(NewRecs, "ConID") > 0)
                ++itemRows;
        TPrimaryIDBlock keys(WizardData.AreaList->Count() * itemRows * (int(allocates) + int(required)));
        for (int a = 0; a < WizardData.AreaList->Count(); ++a) {
            TAreaInfo* area = WizardData.AreaList->Items(a);
            const double share = GetAreaShareFactor(area->WorkedArea, WizardData.TotalWorkedArea);
            for (NewRecs->First(); !NewRecs->Eof(); NewRecs->Next()) {
                if (Int(NewRecs, "ConID") <= 0)
                    continue;
                const int yearPCID = allocates ? keys.Next() : 0;
                const int batchKey = required ? keys.Next() : -999;
                struct TPart {
                    int ConID;
                    double Rate, Cost, TotCst;
                };
                std::vector<TPart> parts;
                const double rowCost = Num(NewRecs, "TotCst") * share * thisSeason / 100.0;
                if (ProgramFlags.OrvaneCompanyFlag && Int(NewRecs, "MixID") > 0) {
                    const auto mix = OpenQuery(QStringLiteral("SELECT ConID, Consumable, Percentage, ApplUnits FROM FertiliserMixesConstituentsBrowse "
                                                              "WHERE MixID = :MixID ORDER BY Consumable"),
                                               {{"MixID", Int(NewRecs, "MixID")}}, ooReRaise);
                    for (mix->First(); !mix->Eof(); mix->Next()) {
                        const double pc = Num(mix.get(), "Percentage") / 100.0;
                        parts.push_back({Int(mix.get(), "ConID"), UnitConvert(Int(NewRecs, "ApplUnits"), Int(mix.get(), "ApplUnits"), Num(NewRecs, "Rate")) * pc,
                                         Num(NewRecs, "Cost") * pc, RoundToDecimals(2, rowCost * pc)});
                    }
                } else {
                    parts.push_back({Int(NewRecs, "ConID"), Num(NewRecs, "Rate"), Num(NewRecs, "Cost"), RoundToDecimals(2, rowCost)});
                }
                const QString batchText = NewRecs->FieldByName("BatchNo")->AsString();
                const bool batchGiven = BatchTextGiven(batchText);
                for (const TPart& part : parts) {
                    recs->Append();
                    WriteAreaToRecord(area, recs);
                    recs->FieldByName("Year")->SetAsString(WizardData.Year);
                    recs->FieldByName("JobNo")->SetAsInteger(WizardData.JobNo);
                    recs->FieldByName("TheDate")->SetAsDateTime(WizardData.TheDate);
                    recs->FieldByName("ConID")->SetAsInteger(part.ConID);
                    recs->FieldByName("Rate")->SetAsFloat(part.Rate);
                    recs->FieldByName("Cost")->SetAsFloat(part.Cost);
                    recs->FieldByName("TotCst")->SetAsFloat(part.TotCst);
                    recs->FieldByName("YrPercent")->SetAsFloat(thisSeason);
                    recs->FieldByName("YearPCID")->SetAsInteger(yearPCID);
                    recs->FieldByName("BatchNo")->SetAsString(batchText);
                    recs->FieldByName("MixID")->SetAsInteger(Int(NewRecs, "MixID"));
                    WriteRecordBatch(recs, batchText, Int(NewRecs, "BatchID"), required, batchKey);
                    SetURIField(recs, true);
                    SetPABRIDField(recs, -999);
                    recs->FieldByName("Applied")->SetAsBoolean(NewRecs->FieldByName("Applied")->AsBoolean());
                    recs->Post();
                    SaveYearAllocPercents(CostAllocation, yearPCID, recs->FieldByName("TotCst")->AsFloat(), QStringLiteral("F"));
                }
                if (required && CopyBatchRowsToRecord(batchGiven, area->PdkID, area->CropCode))
                    InsertBatchRecs(Int(NewRecs, "BatchID"), batchKey);
            }
            ItemPage::NextJobForUnlinkedArea();
            UpdateTotalsAfterPost(7, area->PdkID, WizardData.Year, WizardData.TheDate, area->CropCode, area->WorkedArea, TRecsIDSet{5}, false);
        }
    } catch (const std::exception& e) {
        ResetBusyCursor();
        if (recs && (recs->State() == dsInsert || recs->State() == dsEdit))
            recs->Cancel();
        // The user's Abort in an error trap below ends the whole job: the job's transaction rolls back.
        if (dynamic_cast<const EAbort*>(&e))
            throw;
        ShowDatasetError(e, recs, QStringLiteral("FertPanelPost"));
    }
}
