#include "Cropping/Entry/CropPanelForm.h"

#include "Cropping/Entry/CropClashForm.h"
#include "Cropping/Entry/PickChemicals.h"
#include "Cropping/Entry/fmCropSeedInfo.h"
#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/CropAreas/CropStatsCosts.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/PadGlobals.h"
#include "Inventory/Inv_Globals.h"
#include "Setup/CropSetupForm.h"
#include "Setup/ListsForm.h"
#include "Setup/Rootstock.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/GlobalLists.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/Common/RecsCvt.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbDirect.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilCopy.h"
#include "src/Controls/kxWizard.h"
#include "src/Db/kxDBTables.h"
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
#include <QScopedValueRollback>

namespace {

// The units of the seed quantities: metric tonnes, and the imperial mass unit of the same place.
constexpr int SeedTonnesUnit = 3;
constexpr int SeedImperialMassUnit = 20;
// Seed weights are entered in grams (ounces) and the required rate is shown in kilograms (pounds).
constexpr int SeedGramsUnit = 1, SeedKilogramsUnit = 2;
constexpr int SeedOuncesUnit = 21, SeedPoundsUnit = 19;

}

double SeedQuantity(int PlantUnits, double Area, double Rate)
{
    const double quantity = Rate * Area;
    if (UnitsCompatible(PlantUnits, SeedTonnesUnit))
        return UnitConvert(PlantUnits, SeedTonnesUnit, quantity);
    if (UnitsCompatible(PlantUnits, SeedImperialMassUnit))
        return UnitConvert(PlantUnits, SeedImperialMassUnit, quantity);
    return quantity;
}

double SowTotalFromRate(double SowRate, double TotalArea)
{
    return SowRate * TotalArea;
}

double SowRateFromTotal(double TotUnits, double TotalArea)
{
    return TotalArea == 0 ? 0 : TotUnits / TotalArea;
}

double CalcSeedRequired(const TSeedRequirement& Seed, bool LocaleMetric)
{
    const TUnitRecord* area = GlobalAreaUnit();
    const double scale = area ? area->Scale : 1;
    const double perSeed = Seed.SeedWeight / (Seed.SeedsPerWeight == 1 ? 1 : 1000);
    const double weight = LocaleMetric ? UnitConvert(SeedGramsUnit, SeedKilogramsUnit, perSeed) : UnitConvert(SeedOuncesUnit, SeedPoundsUnit, perSeed);
    const double germination = Seed.Germination == 0 ? 0 : 100 / Seed.Germination;
    const double loss = Seed.FieldLoss == 100 ? 0 : 100 / (100 - Seed.FieldLoss);
    return Seed.EstablishmentRate * scale * weight * germination * loss;
}

// --- the sowing page ---------------------------------------------------------------------------------------

using namespace ItemPage;

namespace {

const QString PleaseNote = QStringLiteral("Please Note");

QString WizardCaption()
{
    return WizardForm ? WizardForm->Caption() : QStringLiteral("Cropping");
}

// A number typed into a panel edit; blank or not a number reads 0.
double EditValue(const TEdit* edit)
{
    bool ok = false;
    const double value = edit->Text().trimmed().toDouble(&ok);
    return ok ? value : 0.0;
}

// The entry writes actual records (plan link 0) or runs in budget mode.
bool ActualOrBudget()
{
    return PABRState.PABRID == 0 || PABRState.PABRMode == amBudget;
}

TLabel* PanelLabel(TPanel* parent, const char* name, const QString& caption, int x, int y, int w)
{
    auto* label = new TLabel(parent, QString::fromLatin1(name), caption);
    label->SetBounds(x, y + 3, w, 16);
    return label;
}

TEdit* PanelEdit(TPanel* parent, const char* name, int x, int y, int w)
{
    auto* edit = new TEdit(parent, QString::fromLatin1(name));
    edit->SetBounds(x, y, w, 22);
    return edit;
}

} // namespace

bool IsUnderSowingEntry()
{
    if (WizardData.EditingExisting || !WizardData.AreaList || WizardData.AreaList->Count() == 0)
        return false;
    const QString code = WizardData.AreaList->Items(0)->CropCode;
    return code != QLatin1String("#") && code != QLatin1String("@");
}

TCropPanelForm::TCropPanelForm(TComponent* owner)
    : TMultiPanelForm(owner, QStringLiteral("CropPanelForm"))
{
    SetCaption(QStringLiteral("Cropping"));
    DialogTitle->SetCaption(QStringLiteral("Seeding and Planting Details"));
    NewConsumable->SetCaption(QStringLiteral("New/Edit Crops && Varieties..."));
    NewEditSeedDressings1 = new TMenuItem(this, QStringLiteral("NewEditSeedDressings1"), QStringLiteral("New/Edit Seed Dressings..."));
    ToolsMenu->Items()->Insert(1, NewEditSeedDressings1);
    NewEditSeedDressings1->OnClick = [this](TObject*) { NewEditSeedDressings1Click(); };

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

    // The main crop's seed details, in the tips' place.
    pnlSeedDetails = new TPanel(DialogBody, QStringLiteral("pnlSeedDetails"));
    pnlSeedDetails->SetAlign(alTop);
    pnlSeedDetails->SetHeight(104);
    pnlSeedDetails->SetVisible(false);
    lblSeedDetails = PanelLabel(pnlSeedDetails, "lblSeedDetails", QStringLiteral("Seed Details for Main Crop"), 6, 0, 200);
    lblEstRate = PanelLabel(pnlSeedDetails, "lblEstRate", QStringLiteral("Required Establishment:"), 6, 22, 140);
    edtEstRate = PanelEdit(pnlSeedDetails, "edtEstRate", 150, 22, 56);
    lblEstRateUnit = PanelLabel(pnlSeedDetails, "lblEstRateUnit", QString(), 210, 22, 110);
    lblSeedWeight = PanelLabel(pnlSeedDetails, "lblSeedWeight", QStringLiteral("Seed Weight:"), 330, 22, 80);
    edtSeedWeight = PanelEdit(pnlSeedDetails, "edtSeedWeight", 414, 22, 48);
    lblSeedWeightUnit = PanelLabel(pnlSeedDetails, "lblSeedWeightUnit", QString(), 466, 22, 90);
    cbSeedWeightPerXSeeds = new TComboBox(pnlSeedDetails, QStringLiteral("cbSeedWeightPerXSeeds"), csDropDownList);
    cbSeedWeightPerXSeeds->SetBounds(560, 22, 64, 22);
    cbSeedWeightPerXSeeds->Items().Add(QStringLiteral("1"));
    cbSeedWeightPerXSeeds->Items().Add(QStringLiteral("1000"));
    cbSeedWeightPerXSeeds->SetItemIndex(1);
    lblGermination = PanelLabel(pnlSeedDetails, "lblGermination", QStringLiteral("Germination %:"), 6, 50, 140);
    edtGermination = PanelEdit(pnlSeedDetails, "edtGermination", 150, 50, 56);
    lblFieldLoss = PanelLabel(pnlSeedDetails, "lblFieldLoss", QStringLiteral("Field Loss %:"), 214, 50, 84);
    edtFieldLossPerc = PanelEdit(pnlSeedDetails, "edtFieldLossPerc", 300, 50, 48);
    lblRequired = PanelLabel(pnlSeedDetails, "lblRequired", QStringLiteral("Sow Rate:"), 360, 50, 64);
    stKgOrLbsSeedPerAreaRequired = PanelLabel(pnlSeedDetails, "stKgOrLbsSeedPerAreaRequired", QString(), 428, 50, 70);
    stKgOrLbsSeedPerAreaRequired->SetAlignment(taRightJustify);
    lblRequiredUnit = PanelLabel(pnlSeedDetails, "lblRequiredUnit", QString(), 502, 50, 130);
    lblSoilMoisture = PanelLabel(pnlSeedDetails, "lblSoilMoisture", QStringLiteral("Soil Moisture:"), 6, 78, 140);
    edtSoilMoisture = PanelEdit(pnlSeedDetails, "edtSoilMoisture", 150, 78, 56);
    lblSoilMoistureUnit = PanelLabel(pnlSeedDetails, "lblSoilMoistureUnit", QString(), 210, 78, 50);
    chkSeedGraded = new TCheckBox(pnlSeedDetails, QStringLiteral("chkSeedGraded"), QStringLiteral("Seed Graded"));
    chkSeedGraded->SetBounds(300, 78, 110, 20);
    chkInoculated = new TCheckBox(pnlSeedDetails, QStringLiteral("chkInoculated"), QStringLiteral("Innoculation"));
    chkInoculated->SetBounds(430, 78, 110, 20);
    for (TEdit* e : {edtEstRate, edtSeedWeight, edtGermination, edtFieldLossPerc})
        e->OnChange = [this](TObject*) { CalcSeedRequiredShown(); };
    cbSeedWeightPerXSeeds->OnChange = [this](TObject*) { CalcSeedRequiredShown(); };

    cbCropPick = new TwwDBComboBox(pnlGridBack, QStringLiteral("cbCropPick"));
    cbCropPick->SetMapList(true);
    cbCropPick->SetVisible(false);
    cbMethods = new TwwDBComboBox(pnlGridBack, QStringLiteral("cbMethods"));
    cbMethods->SetStyle(csDropDownList);
    cbMethods->SetVisible(false);
    cbMethods->OnDropDown = [this](TObject*) { cbMethodsDropDown(); };
    cbMethods->OnCloseUp = [this](TObject*) { cbMethodsCloseUp(); };
    cbMethods->OnSelect = [this](TObject*) { cbMethodsCloseUp(); };
    BatchDlg = new TBitBtn(Panel4, QStringLiteral("BatchDlg"), QStringLiteral("..."));
    BatchDlg->SetBounds(214, 5, 28, 24);
    BatchDlg->SetHint(QStringLiteral("Batch # and Location"));
    BatchDlg->OnClick = [this](TObject*) { BatchDlgCustomDlg(); };
    cbSeedDressings = new TBitBtn(Panel4, QStringLiteral("cbSeedDressings"), QStringLiteral("..."));
    cbSeedDressings->SetBounds(246, 5, 28, 24);
    cbSeedDressings->SetHint(QStringLiteral("Seed Dressings"));
    cbSeedDressings->SetVisible(false);
    cbSeedDressings->OnClick = [this](TObject*) { cbSeedDressingsCustomDlg(); };
    btnSeedDetail = new TButton(Panel4, QStringLiteral("btnSeedDetail"), QStringLiteral("Seed Details..."));
    btnSeedDetail->SetBounds(280, 5, 100, 24);
    btnSeedDetail->SetVisible(false);
    btnSeedDetail->OnClick = [this](TObject*) { btnSeedDetailClick(); };
    TotCostHa->SetBounds(390, 10, 240, 16);

    qryCropVarieties = new TkxQuery(this);
    qryCropVarieties->SetName(QStringLiteral("qryCropVarieties"));
    qryCropVarieties->SetDatabaseName(TavLocalDBName);
    qryChemList = new TkxQuery(this);
    qryChemList->SetName(QStringLiteral("qryChemList"));
    qryChemList->SetDatabaseName(TavLocalDBName);
    qryChemList->SetSQLText(QStringLiteral("SELECT Consumables.* FROM Consumables WHERE (Consumables.Type = 2) ORDER BY Consumables.Consumable"));

    // The work table and its fields, in the grid's order.
    NewRecs->SetTableName(QStringLiteral("CropRecsWork"));
    auto* variety = AddField<TIntegerField>(NewRecs, this, "VarietyID", "Variety");
    auto* cost = AddField<TFloatField>(NewRecs, this, "Cost", "Seed/Plant~Cost");
    auto* sowRate = AddField<TFloatField>(NewRecs, this, "SowRate", "Sow/Plant~Rate");
    auto* totUnits = AddField<TFloatField>(NewRecs, this, "TotUnits", "Total~Units");
    AddField<TStringField>(NewRecs, this, "BatchNo", "Batch # and~Location")->SetSize(30);
    auto* dressings = AddField<TStringField>(NewRecs, this, "SeedDressings", "Seed~Dressings");
    dressings->SetSize(255);
    auto* sowDepth = AddField<TFloatField>(NewRecs, this, "SowDepth", "Sow Depth");
    auto* rowSpacing = AddField<TFloatField>(NewRecs, this, "RowSpacing", "Row Spacing");
    auto* mainCrop = AddField<TBooleanField>(NewRecs, this, "MainCrop", "Main~Crop");
    mainCrop->SetDisplayValues(QStringLiteral("Yes;No"));
    auto* costHa = AddField<TFloatField>(NewRecs, this, "CostHa", "Cost~ Per Ha");
    costHa->SetFieldKind(fkCalculated);
    costHa->SetReadOnly(true);
    costHa->SetCurrency(true);
    AddField<TIntegerField>(NewRecs, this, "ClientID", "ClientID", false);
    AddField<TIntegerField>(NewRecs, this, "SeedDressingsKey", "SeedDressingsKey", false);
    auto* methodName = AddField<TStringField>(NewRecs, this, "MethodName", "Sowing~Method", false);
    methodName->SetSize(50);
    AddField<TIntegerField>(NewRecs, this, "MethodID", "MethodID", false);
    AddField<TStringField>(NewRecs, this, "Comments", "Comments", false)->SetSize(40);
    for (const char* calc : {"CropName", "Variety"}) {
        auto* f = AddField<TStringField>(NewRecs, this, calc, calc, false);
        f->SetSize(50);
        f->SetFieldKind(fkCalculated);
    }
    for (const char* f : {"CropID", "SeedCostUnit", "PlantUnits", "PlantUnitsPer", "BatchID", "PABRID"})
        AddField<TIntegerField>(NewRecs, this, f, f, false);
    AddField<TStringField>(NewRecs, this, "ExportStatusCode", "ExportStatusCode", false)->SetSize(1);
    AddField<TBooleanField>(NewRecs, this, "Applied", "Applied", false);
    for (const char* f : {"SeedEstablishmentRate", "SeedWeight", "SeedWeightScale", "Germination", "SeedFieldLossPerc", "SoilMoisture"})
        AddField<TFloatField>(NewRecs, this, f, f, false);
    AddField<TBooleanField>(NewRecs, this, "SeedGraded", "SeedGraded", false);
    AddField<TBooleanField>(NewRecs, this, "SeedInoculation", "SeedInoculation", false);
    AddField<TStringField>(NewRecs, this, "URI", "URI", false)->SetSize(32);

    variety->OnChange = [this](TField*) {
        NewRecsVarietyIDChange();
        cbMethodsDropDown();
    };
    // A method picked in the grid's cell brings its ID.
    methodName->OnChange = [this](TField* f) {
        if (FPickingMethod)
            return;
        const int index = cbMethods->Items().IndexOf(f->AsString());
        if (index >= 0)
            NewRecs->FieldByName("MethodID")->SetAsInteger(int(ObjToInt(cbMethods->Items().Objects(index))));
        else
            NewRecs->FieldByName("MethodID")->Clear();
    };
    sowRate->OnChange = [this](TField*) { NewRecsSowRateChange(); };
    totUnits->OnChange = [this](TField*) { NewRecsTotUnitsChange(); };
    cost->OnChange = [this](TField*) {
        if (NewRecs->State() == dsEdit || NewRecs->State() == dsInsert)
            Selections->Invalidate();
    };
    NewRecs->OnCalcFields = [this](TDataSet*) { NewRecsCalcFields(); };
    NewRecs->OnNewRecord = [this](TDataSet*) { NewRecsNewRecord(); };
    NewRecs->BeforePost = [this](TDataSet*) { NewRecsBeforePost(); };
    NewRecs->AfterPost = [this](TDataSet*) { NewRecsAfterPost(); };
    NewRecs->BeforeDelete = [this](TDataSet*) { NewRecsBeforeDelete(); };
    NewRecs->AfterScroll = [this](TDataSet*) { NewRecsAfterScroll(); };
    DBNavigator1->BeforeAction = [this](TObject*, TNavigateBtn b) {
        if (b == nbDelete)
            NewRecsBeforeDelete();
        DBNavigator1BeforeAction(int(b));
    };

    // The displays of the quantities with their units; a null value shows the plain text.
    auto number = [](TField* f) { return FormatFloat(QStringLiteral("#########0.##"), f->AsFloat()); };
    cost->OnGetText = [](TField* f, QString& text, bool display) {
        TDataSet* ds = f->DataSet();
        if (!display || f->IsNull() || ds->IsEmpty()) {
            text = f->IsNull() ? QString() : FormatFloat(QStringLiteral("#########0.##"), f->AsFloat());
            return;
        }
        text = Format(QStringLiteral("%m/%s"), {f->AsFloat(), GetUnitName(ds->FieldByName("SeedCostUnit")->AsInteger(), 0)});
    };
    sowRate->OnGetText = [number](TField* f, QString& text, bool display) {
        TDataSet* ds = f->DataSet();
        text = f->IsNull() ? QString() : number(f);
        if (display && !f->IsNull() && !ds->IsEmpty())
            text += QLatin1Char(' ') + GetUnitName(ds->FieldByName("PlantUnits")->AsInteger(), 0) + QLatin1Char('/')
                    + GetUnitName(ds->FieldByName("PlantUnitsPer")->AsInteger(), 0);
    };
    totUnits->OnGetText = [number](TField* f, QString& text, bool display) {
        TDataSet* ds = f->DataSet();
        text = f->IsNull() ? QString() : number(f);
        if (display && !f->IsNull() && !ds->IsEmpty())
            text += QLatin1Char(' ') + GetUnitName(ds->FieldByName("PlantUnits")->AsInteger(), 0);
    };
    auto lengthText = [number](TField* f, QString& text, bool display) {
        text = f->IsNull() ? QString() : number(f);
        if (display && !f->IsNull())
            text += QLatin1Char(' ') + GetUnitName(MetricFlag() ? 13 : 26, 1);
    };
    sowDepth->OnGetText = lengthText;
    rowSpacing->OnGetText = lengthText;

    Selections->SetDefaultColumns(false);
    for (const char* f : {"VarietyID", "MethodName", "Cost", "SowRate", "TotUnits", "BatchNo", "SeedDressings", "SowDepth", "RowSpacing", "MainCrop", "CostHa"})
        Selections->Columns().Add(QString::fromLatin1(f));
    Selections->Columns()[1]->SetCombo(QStringLiteral("cbMethods"));
    Selections->Columns()[0]->SetCombo(QStringLiteral("cbCropPick"));
    Selections->Columns()[0]->SetMapList(true);
    // The dressings cell shows the summary the dressings dialog writes; it is not typed in.
    Selections->Columns().Find(QStringLiteral("SeedDressings"))->SetReadOnly(true);
    DoCreate();
}

// --- page events ----------------------------------------------------------------------------------------

void TCropPanelForm::kxWizardPanel1Create()
{
    TMultiPanelForm::kxWizardPanel1Create();
    AddCheckedField(QStringLiteral("Cost"), ckAboveZero);
    AddCheckedField(QStringLiteral("SowRate"), ckAboveZero);
    if (ProgramFlags.ViticultureOnlyFlag) {
        DialogTitle->SetCaption(QStringLiteral("%1 Details").arg(QStringLiteral("Planting")));
        TipText->SetHint(QStringLiteral("%1 Information").arg(QStringLiteral("Planting")));
    }
    SavedDialogTitle = DialogTitle->Caption();
    SavedSeedDetailsTitle = lblSeedDetails->Caption();
    ExistingCropsTested = false;
    QString sql = QStringLiteral(
        "SELECT CropNames.CropName & \" : \" & CropVarieties.Variety & IIf(CropVarieties.IsCurrent = 0, \" (Not Current)\", \"\") AS Item, "
        "CropVarieties.Variety, CropVarieties.DefaultRate, CropNames.CropName, CropNames.CropID, CropVarieties.VarietyID, CropVarieties.SeedCost, "
        "CropVarieties.SeedCostUnit, CropVarieties.URI, CropNames.PlantUnits, CropNames.PlantUnitsPer "
        "FROM CropNames INNER JOIN CropVarieties ON CropNames.CropID = CropVarieties.CropID ORDER BY CropNames.CropName, CropVarieties.Variety");
    if (!WizardData.EditingExisting)
        InsertSQLWhere(sql, QStringLiteral("(CropVarieties.IsCurrent IS NOT NULL) AND (CropVarieties.IsCurrent <> 0)"));
    if (ProgramFlags.ViticultureOnlyFlag)
        InsertSQLWhere(sql, QStringLiteral("(CropNames.Viticulture IS NOT NULL) AND (CropNames.Viticulture <> 0)"));
    qryCropVarieties->SetSQLText(sql);
    InsertSQLWhere(sql, QStringLiteral("(CropVarieties.VarietyID = :ID)"));
    FItems.Attach(
        cbCropPick, Selections,
        [this] {
            qryCropVarieties->Close();
            qryCropVarieties->Open();
            FillCropPick();
            qryCropVarieties->Close();
        },
        [this](int VarietyID) {
            const TVarietyRow* variety = VarietyRow(VarietyID);
            return variety ? variety->Item : QString();
        });
    FVarietyRowSQL = sql;
    NewRecs->Open();
    NewRecs->SetFilter(QStringLiteral("ClientID = %1").arg(CurrentClientID()));
    NewRecs->SetFiltered(true);
}

const TCropPanelForm::TVarietyRow* TCropPanelForm::VarietyRow(int VarietyID)
{
    auto it = FVarieties.constFind(VarietyID);
    if (it == FVarieties.cend()) {
        const auto q = OpenQueryOn(TavLocalDBName, FVarietyRowSQL, {{"ID", VarietyID}}, ooReRaise);
        TVarietyRow row;
        if (!q->IsEmpty()) {
            row.Found = true;
            row.Item = q->FieldByName("Item")->AsString();
            row.CropName = q->FieldByName("CropName")->AsString();
            row.Variety = q->FieldByName("Variety")->AsString();
            row.CropID = Int(q.get(), "CropID");
            row.SeedCost = Num(q.get(), "SeedCost");
            row.SeedCostUnit = Int(q.get(), "SeedCostUnit");
            row.PlantUnits = Int(q.get(), "PlantUnits");
            row.PlantUnitsPer = Int(q.get(), "PlantUnitsPer");
        }
        it = FVarieties.insert(VarietyID, row);
    }
    return it->Found ? &it.value() : nullptr;
}

void TCropPanelForm::kxWizardPanel1New()
{
    TMultiPanelForm::kxWizardPanel1New();
    ExecuteWorkSQL(QStringLiteral("DELETE FROM CropRecsWork WHERE (ClientID = :ClientID) OR (ClientID IS NULL)"), {{"ClientID", CurrentClientID()}});
    if (ProgramFlags.TarsenGrainsCompanyFlag)
        ExecuteWorkSQL(QStringLiteral("DELETE FROM SeedRecsWork"));
    ExecuteWorkSQL(QStringLiteral("DELETE FROM CropRecsSeedDressings"));
    NewRecs->Refresh();
    SyncHeldRows();
    if (ProgramFlags.ViticultureOnlyFlag) {
        NewConsumable->SetCaption(QStringLiteral("New/Edit Varieties && Clones..."));
        NewRecs->FieldByName("VarietyID")->SetDisplayLabel(QStringLiteral("Clone"));
        NewRecs->FieldByName("MainCrop")->SetDisplayLabel(QStringLiteral("Main~Variety"));
        NewRecs->FieldByName("Cost")->SetDisplayLabel(QStringLiteral("Plant Cost"));
        NewRecs->FieldByName("SowRate")->SetDisplayLabel(QStringLiteral("Plant Rate"));
        Selections->Invalidate();
    }
    FLoadingPanel = true;
    for (TEdit* e : {edtEstRate, edtSeedWeight, edtGermination, edtFieldLossPerc, edtSoilMoisture})
        e->Clear();
    cbSeedWeightPerXSeeds->SetItemIndex(1);
    chkSeedGraded->SetChecked(false);
    chkInoculated->SetChecked(false);
    stKgOrLbsSeedPerAreaRequired->SetCaption(QString());
    FLoadingPanel = false;
    ExistingCropsTested = false;
    MainCropDefaulted = false;
    OrigMainCropID = OrigMainVarietyID = -1;
    OrigMainCropVariety.clear();
    NewCropsCreated = OldCropRecordsExist = false;
    ClashChoice = ccCheckAreas;
    UseExistingCropStats = SetCropStatsPerennial = false;
    SeedDressingCount = 0;
    SeedDressingCost = 0;
    SeedPanelLoaded = DressingsRescaled = false;
}

bool TCropPanelForm::SeedPanelShown() const
{
    return UseSowingSoilMoisture();
}

void TCropPanelForm::SetSowingTitles()
{
    if (ProgramFlags.ViticultureOnlyFlag) {
        DialogTitle->SetCaption(QStringLiteral("%1 Details").arg(QStringLiteral("Planting")));
        return;
    }
    if (IsUnderSowingEntry()) {
        QString title;
        if (WizardData.AreaList->Count() == 1)
            title = QStringLiteral("Under Sowing or Re-Planting the Main Crop") + QStringLiteral(" (") + FormatAreaCropVariety(WizardData.AreaList->Items(0))
                    + QLatin1Char(')');
        else
            title = QStringLiteral("Under Sowing or Re-Planting Main Crops");
        DialogTitle->SetCaption(title);
        lblSeedDetails->SetCaption(QStringLiteral("Seed Details"));
    } else if (!WizardData.EditingExisting) {
        DialogTitle->SetCaption(SavedDialogTitle);
        lblSeedDetails->SetCaption(SavedSeedDetailsTitle);
    }
}

void TCropPanelForm::kxWizardPanel1Entry()
{
    TMultiPanelForm::kxWizardPanel1Entry();
    if (!WizardData.EditingExisting)
        ExistingCropsTested = false;
    const bool seedPanel = SeedPanelShown();
    pnlSeedDetails->SetVisible(seedPanel);
    NewRecs->FieldByName("SeedDressings")->SetVisible(seedPanel);
    cbSeedDressings->SetVisible(seedPanel);
    // The sowing method is recorded with the Orvane set-up, whose job details show it.
    NewRecs->FieldByName("MethodName")->SetVisible(ProgramFlags.OrvaneCompanyFlag);
    // The varieties as they now stand, and the names of the rows' own.
    FVarieties.clear();
    FItems.ForgetRows();
    FItems.Stale();
    FItems.NameRows(NewRecs, QStringLiteral("VarietyID"));
    Selections->Invalidate();
    SetSowingTitles();
    NewEditSeedDressings1->SetVisible(NewConsumable->Visible() && seedPanel);
    // The tips show exactly when the seed panel does not.
    TipPanel->SetVisible(!seedPanel);
    paSpacer->SetVisible(!seedPanel);
    if (!seedPanel)
        TipText->SetCaption(GetActivityTips(15));
    ShowTips->SetVisible(!seedPanel);
    lblEstRateUnit->SetCaption(QStringLiteral("Seeds / %1").arg(GetUnitName(MetricFlag() ? 10 : 38, 2)));
    lblSeedWeightUnit->SetCaption((GetUnitName(MetricFlag() ? 1 : 21, 2) + QStringLiteral(" per")).toLower());
    lblRequiredUnit->SetCaption(QStringLiteral("%1 Seeds / %2").arg(GetUnitName(MetricFlag() ? 2 : 19, 1), GlobalAreaUnit() ? GlobalAreaUnit()->ShortName : QString()));
    lblSoilMoistureUnit->SetCaption(GetUnitName(MetricFlag() ? 30 : 26, 1));
    if (WizardData.EditingExisting && !WizardData.EditorRowsLoaded)
        LoadSavedSeedDetails();
    if (IsUnderSowingEntry()) {
        CancelIfEditing(NewRecs);
        NewRecs->Close();
        ExecuteWorkSQL(QStringLiteral("UPDATE CropRecsWork SET MainCrop = 0"));
        NewRecs->Open();
    }
    NewRecs->FieldByName("MainCrop")->SetReadOnly(WizardData.EditingExisting || IsUnderSowingEntry());
    const bool protectedRow = WizardData.EditingExisting && !NewRecs->IsEmpty() && NewRecs->FieldByName("MainCrop")->AsBoolean();
    unsigned buttons = (1u << nbInsert) | (1u << nbPost) | (1u << nbCancel);
    if (!protectedRow)
        buttons |= 1u << nbDelete;
    DBNavigator1->SetVisibleButtons(buttons);
    SetupBatchColumn(BatchDlg, NewRecs->FieldByName("BatchNo"), IsBatchNumberMandatory(itaCropSeed, QString()),
                     ProgramOptions.Inventory && ProgramOptions.InvLocationTracking);
    SetCostFieldsVisible();
    if (WizardData.AreaChangedPages & AreaChangeBit) {
        WizardData.AreaChangedPages &= ~AreaChangeBit;
        if (!WizardData.EditingExisting)
            ForEachWorkRow([this] { NewRecsSowRateChange(); });
    }
}

void TCropPanelForm::kxWizardPanel1Activate()
{
    TMultiPanelForm::kxWizardPanel1Activate();
    if (WizardForm)
        WizardForm->SetHelpContext(9921);
    btnSeedDetail->SetVisible(ProgramFlags.TarsenGrainsCompanyFlag && PABRState.PABRMode == amActual && PABRState.ConversionKind == 0);
}

void TCropPanelForm::kxWizardPanel1Exit()
{
    TMultiPanelForm::kxWizardPanel1Exit();
    if (WizardForm && WizardForm->Finished)
        return;
    const bool forwards = !WizardForm || WizardForm->MovingForward;
    if (!forwards && !WizardData.EditingExisting) {
        NewRecs->FieldByName("MainCrop")->SetReadOnly(false);
        return;
    }
    PostIfEditing(NewRecs);
    if (NewRecs->IsEmpty()) {
        ShowInfoMessage(WizardCaption(), PleaseNote, QStringLiteral("Please add at least one Crop Variety on the grid before proceeding."));
        if (Selections->Visible())
            TrySetFocus(Selections);
        Selections->SetSelectedIndex(0);
        Abort();
    }
    CheckBatchRowsOnExit(BatchDlg, itaCropSeed, QString(), true);
    if (!ExistingCropsTested && !TestExistingCrops())
        Abort();
    NewRecs->FieldByName("MainCrop")->SetReadOnly(false);
}

bool TCropPanelForm::kxWizardPanel1Abort()
{
    return NewRecs->Active() && !NewRecs->IsEmpty();
}

// --- rows -------------------------------------------------------------------------------------------------

void TCropPanelForm::FillCropPick()
{
    cbCropPick->Items().Clear();
    if (!qryCropVarieties->Active())
        return;
    for (qryCropVarieties->First(); !qryCropVarieties->Eof(); qryCropVarieties->Next())
        cbCropPick->Items().Add(qryCropVarieties->FieldByName("Item")->AsString() + QLatin1Char('\t')
                                + QString::number(qryCropVarieties->FieldByName("VarietyID")->AsInteger()));
    cbCropPick->ApplyList();
}

void TCropPanelForm::NewRecsNewRecord()
{
    TMultiPanelForm::NewRecsNewRecord();
    if (WizardData.EditingExisting && !WizardData.EditorRowsLoaded)
        return;
    if (UseSowingSoilMoisture())
        NewRecs->FieldByName("SeedDressingsKey")->SetAsInteger(GetNextPrimaryID());
    TField* main = NewRecs->FieldByName("MainCrop");
    if (!WizardData.EditingExisting && !MainCropDefaulted && !main->ReadOnly()) {
        main->SetAsBoolean(true);
        MainCropDefaulted = true;
    } else if (!main->ReadOnly()) {
        main->SetAsBoolean(false);
    }
}

void TCropPanelForm::NewRecsBeforePost()
{
    TField* variety = NewRecs->FieldByName("VarietyID");
    if (variety->IsNull() || variety->AsInteger() <= 0) {
        NewRecs->Cancel();
        Abort();
    }
}

void TCropPanelForm::NewRecsAfterPost()
{
    TMultiPanelForm::NewRecsAfterPost();
    if (FMainCropGuard)
        return;
    TField* main = NewRecs->FieldByName("MainCrop");
    if (WizardData.EditingExisting) {
        // The saved main crop, remembered while the editor loads the rows.
        if (!WizardData.EditorRowsLoaded && main->AsBoolean()) {
            OrigMainCropID = Int(NewRecs, "CropID");
            OrigMainVarietyID = Int(NewRecs, "VarietyID");
            OrigMainCropVariety = NewRecs->FieldByName("CropName")->AsString() + QStringLiteral(" : ") + NewRecs->FieldByName("Variety")->AsString();
        }
        return;
    }
    if (main->ReadOnly() || !main->AsBoolean())
        return;
    // At most one main crop: the row just posted keeps the mark.
    FMainCropGuard = true;
    const auto clear = qScopeGuard([this] { FMainCropGuard = false; });
    const int current = Int(NewRecs, "VarietyID");
    NewRecs->DisableControls();
    const auto enable = qScopeGuard([this] { NewRecs->EnableControls(); });
    for (NewRecs->First(); !NewRecs->Eof(); NewRecs->Next())
        if (Int(NewRecs, "VarietyID") != current && NewRecs->FieldByName("MainCrop")->AsBoolean()) {
            NewRecs->Edit();
            NewRecs->FieldByName("MainCrop")->SetAsBoolean(false);
            NewRecs->Post();
        }
    NewRecs->Locate(QStringLiteral("VarietyID"), current);
}

void TCropPanelForm::NewRecsBeforeDelete()
{
    if (!WizardData.EditingExisting || NewRecs->IsEmpty() || !NewRecs->FieldByName("MainCrop")->AsBoolean())
        return;
    if (WizardData.EditorRowsLoaded)
        ShowInfoMessage(WizardCaption(), PleaseNote,
                        QStringLiteral("You cannot delete an existing Main Crop Seeding / Planting record whilst in edit mode."));
    Abort();
}

double TCropPanelForm::RowSowRateInAreaUnit() const
{
    return SowRateInAreaUnit(Int(NewRecs, "PlantUnitsPer"), Num(NewRecs, "SowRate"));
}

TSowingCosting TCropPanelForm::RowSeed() const
{
    TSowingCosting seed;
    seed.Found = true;
    seed.Cost = Num(NewRecs, "Cost");
    seed.SeedCostUnit = Int(NewRecs, "SeedCostUnit");
    seed.PlantUnits = Int(NewRecs, "PlantUnits");
    seed.PlantUnitsPer = Int(NewRecs, "PlantUnitsPer");
    return seed;
}

double TCropPanelForm::RowCostPerArea() const
{
    return SowingCostPerArea(RowSeed(), Num(NewRecs, "SowRate"));
}

void TCropPanelForm::NewRecsCalcFields()
{
    const TVarietyRow* variety = Int(NewRecs, "VarietyID") > 0 ? VarietyRow(Int(NewRecs, "VarietyID")) : nullptr;
    NewRecs->FieldByName("CropName")->SetAsString(variety ? variety->CropName : QString());
    NewRecs->FieldByName("Variety")->SetAsString(variety ? variety->Variety : QString());
    double value = 0;
    try {
        value = RoundToDecimals(2, RowCostPerArea());
    } catch (const std::exception&) {
        value = 0;
    }
    NewRecs->FieldByName("CostHa")->SetAsFloat(value);
}

void TCropPanelForm::NewRecsVarietyIDChange()
{
    const int varietyID = Int(NewRecs, "VarietyID");
    const TVarietyRow* variety = VarietyRow(varietyID);
    if (!variety) {
        ShowInfoMessage(WizardCaption(), PleaseNote, QStringLiteral("Variety ID #%1 not found in CropVarieties").arg(varietyID));
        return;
    }
    FItems.NameItem(varietyID, variety->Item);
    NewRecs->FieldByName("CropID")->SetAsInteger(variety->CropID);
    NewRecs->FieldByName("Cost")->SetAsFloat(variety->SeedCost);
    NewRecs->FieldByName("SeedCostUnit")->SetAsInteger(variety->SeedCostUnit);
    const int plantUnits = variety->PlantUnits, plantUnitsPer = variety->PlantUnitsPer;
    // The rate, spacing and depth of the variety's last sowing.
    const auto last = OpenQuery(QStringLiteral("SELECT TOP 1 Croprecs.SowRate, Croprecs.RowSpacing, Croprecs.SowDepth FROM Croprecs WHERE VarietyID = :VarietyID "
                                               "ORDER BY TheDate DESC"),
                                {{"VarietyID", varietyID}}, ooReRaise);
    NewRecs->FieldByName("PlantUnits")->SetAsInteger(plantUnits);
    NewRecs->FieldByName("PlantUnitsPer")->SetAsInteger(plantUnitsPer);
    if (!last->IsEmpty()) {
        if (!last->FieldByName("SowRate")->IsNull())
            SetReadOnlyFieldValue(NewRecs->FieldByName("SowRate"), last->FieldByName("SowRate")->AsFloat(), NewRecsDataSouce);
        for (const char* f : {"RowSpacing", "SowDepth"})
            if (!last->FieldByName(f)->IsNull())
                NewRecs->FieldByName(f)->SetAsFloat(last->FieldByName(f)->AsFloat());
    }
}

void TCropPanelForm::NewRecsSowRateChange()
{
    // The editor loads each record's own rate and the job's total seed as they were saved.
    if (FChanging || (WizardData.EditingExisting && !WizardData.EditorRowsLoaded))
        return;
    FChanging = true;
    const auto clear = qScopeGuard([this] { FChanging = false; });
    try {
        NewRecs->FieldByName("TotUnits")->SetAsFloat(SowTotalFromRate(Num(NewRecs, "SowRate"), GetWizardTotalArea()));
    } catch (const std::exception&) {
        NewRecs->FieldByName("TotUnits")->Clear();
    }
    // The seed's batches follow its new total, as they do when the total is typed.
    FollowRowSeedBatches();
    Selections->Invalidate();
}

void TCropPanelForm::NewRecsTotUnitsChange()
{
    if (FChanging || (WizardData.EditingExisting && !WizardData.EditorRowsLoaded))
        return;
    FChanging = true;
    const auto clear = qScopeGuard([this] { FChanging = false; });
    try {
        NewRecs->FieldByName("SowRate")->SetAsFloat(SowRateFromTotal(Num(NewRecs, "TotUnits"), GetWizardTotalArea()));
    } catch (const std::exception&) {
        NewRecs->FieldByName("SowRate")->Clear();
    }
    FollowRowSeedBatches();
    Selections->Invalidate();
}

void TCropPanelForm::FollowRowSeedBatches()
{
    FollowBatchQuantity(Num(NewRecs, "TotUnits"), "VarietyID", Int(NewRecs, "SeedCostUnit"), Int(NewRecs, "PlantUnits"), itaCropSeed);
}

void TCropPanelForm::NewRecsAfterScroll()
{
    if (!WizardData.EditingExisting || WizardData.EditorRowsLoaded)
        SetBatchHint(NewRecs->FieldByName("BatchNo")->AsString(), BatchDlg);
    cbMethodsDropDown();
}

void TCropPanelForm::cbMethodsDropDown()
{
    cbMethods->Items().Clear();
    if (!NewRecs->Active() || (NewRecs->IsEmpty() && NewRecs->State() != dsInsert))
        return;
    QString sql = QStringLiteral("SELECT WorkList.Method, WorkList.MethodID FROM \tVarietySowRates \t\tINNER JOIN WorkList ON VarietySowRates.MethodID = "
                                 "WorkList.MethodID WHERE \t(VarietySowRates.VarietyID = %1) ")
                      .arg(Int(NewRecs, "VarietyID"));
    if (!WizardData.EditingExisting)
        sql += QStringLiteral(" AND (WorkList.IsCurrent <> 0)");
    const auto methods = OpenQuery(sql + QStringLiteral(" ORDER BY WorkList.Method"), ooReRaise);
    for (methods->First(); !methods->Eof(); methods->Next())
        cbMethods->Items().AddObject(methods->FieldByName("Method")->AsString(), IntToObj(methods->FieldByName("MethodID")->AsInteger()));
    cbMethods->ApplyList();
}

void TCropPanelForm::cbMethodsCloseUp()
{
    const int index = cbMethods->ItemIndex();
    if (index < 0 || !NewRecs->Active())
        return;
    const QScopedValueRollback<bool> picking(FPickingMethod, true);
    if (NewRecs->State() != dsEdit && NewRecs->State() != dsInsert)
        NewRecs->Edit();
    NewRecs->FieldByName("MethodName")->SetAsString(cbMethods->Items().Strings(index));
    NewRecs->FieldByName("MethodID")->SetAsInteger(int(ObjToInt(cbMethods->Items().Objects(index))));
}

// --- seed details, dressings and batches ------------------------------------------------------------------

TSeedRequirement TCropPanelForm::PanelSeedRequirement() const
{
    TSeedRequirement seed;
    seed.EstablishmentRate = EditValue(edtEstRate);
    seed.SeedWeight = EditValue(edtSeedWeight);
    seed.SeedsPerWeight = cbSeedWeightPerXSeeds->Text() == QLatin1String("1") ? 1 : 1000;
    seed.Germination = EditValue(edtGermination);
    seed.FieldLoss = EditValue(edtFieldLossPerc);
    return seed;
}

void TCropPanelForm::CalcSeedRequiredShown()
{
    if (FLoadingPanel || (WizardData.EditingExisting && !WizardData.EditorRowsLoaded && SeedPanelLoaded) || !pnlSeedDetails->Visible())
        return;
    stKgOrLbsSeedPerAreaRequired->SetCaption(FormatFloat(QStringLiteral("#########0.##"), CalcSeedRequired(PanelSeedRequirement(), MetricFlag()))
                                             + QLatin1Char(' '));
}

void TCropPanelForm::WriteSeedDetails(TDataSet* target) const
{
    // A crop statistics row keeps only the details it has columns for (the soil moisture).
    auto put = [target](const char* field, const TEdit* edit) {
        TField* f = target->FindField(QString::fromLatin1(field));
        if (!f)
            return;
        if (edit->Text().trimmed().isEmpty())
            f->Clear();
        else
            f->SetAsFloat(EditValue(edit));
    };
    put("SeedEstablishmentRate", edtEstRate);
    put("SeedWeight", edtSeedWeight);
    auto flag = [target](const char* field, bool value) {
        if (TField* f = target->FindField(QString::fromLatin1(field)))
            f->SetAsBoolean(value);
    };
    if (TField* scale = target->FindField(QStringLiteral("SeedWeightScale")))
        scale->SetAsInteger(cbSeedWeightPerXSeeds->Text() == QLatin1String("1") ? 0 : 1);
    put("Germination", edtGermination);
    put("SeedFieldLossPerc", edtFieldLossPerc);
    flag("SeedGraded", chkSeedGraded->Checked());
    flag("SeedInoculation", chkInoculated->Checked());
    put("SoilMoisture", edtSoilMoisture);
}

void TCropPanelForm::SetSeedPanelValue(TEdit* edit, TField* field)
{
    edit->SetText(field->IsNull() ? QString() : FormatFloat(QStringLiteral("0.##"), field->AsFloat()));
}

void TCropPanelForm::LoadSavedSeedDetails()
{
    if (!NewRecs->Active() || NewRecs->IsEmpty())
        return;
    NewRecs->DisableControls();
    const auto enable = qScopeGuard([this] { NewRecs->EnableControls(); });
    const TBookmark mark = NewRecs->GetBookmark();
    for (NewRecs->First(); !NewRecs->Eof(); NewRecs->Next()) {
        if (pnlSeedDetails->Visible() && !SeedPanelLoaded) {
            {
                QScopedValueRollback<bool> quiet(FLoadingPanel, true);
                SetSeedPanelValue(edtEstRate, NewRecs->FieldByName("SeedEstablishmentRate"));
                TField* scale = NewRecs->FieldByName("SeedWeightScale");
                cbSeedWeightPerXSeeds->SetItemIndex(scale->IsNull() || scale->AsInteger() == 1 ? 1 : 0);
                SetSeedPanelValue(edtSeedWeight, NewRecs->FieldByName("SeedWeight"));
                SetSeedPanelValue(edtGermination, NewRecs->FieldByName("Germination"));
                SetSeedPanelValue(edtFieldLossPerc, NewRecs->FieldByName("SeedFieldLossPerc"));
                SetSeedPanelValue(edtSoilMoisture, NewRecs->FieldByName("SoilMoisture"));
                chkSeedGraded->SetChecked(NewRecs->FieldByName("SeedGraded")->AsBoolean());
                chkInoculated->SetChecked(NewRecs->FieldByName("SeedInoculation")->AsBoolean());
            }
            stKgOrLbsSeedPerAreaRequired->SetCaption(FormatFloat(QStringLiteral("#########0.##"), CalcSeedRequired(PanelSeedRequirement(), MetricFlag()))
                                                     + QLatin1Char(' '));
            SeedPanelLoaded = true;
        }
        if (DressingsRescaled)
            continue;
        const int key = Int(NewRecs, "SeedDressingsKey");
        const double quantity = SeedQuantity(Int(NewRecs, "PlantUnits"), WizardData.TotalWorkedArea, RowSowRateInAreaUnit());
        if (quantity > 0.00001) {
            // The saved rates per area unit back to rates per seed quantity, as the picker keeps them.
            ExecuteWorkSQL(QStringLiteral("UPDATE CropRecsSeedDressings SET Rate = Rate * :Factor WHERE JobNo = :JobNo"),
                           {{"Factor", WizardData.TotalWorkedArea / quantity}, {"JobNo", key}});
            int count = 0;
            double cost = 0;
            PickChemApplicationsAndTargets(pcmSeedDressingsQuiet, QStringLiteral("CropRecsSeedDressings"), key, quantity, count, cost, WizardData.TheDate);
        }
        SeedDressingCount = GetIntegerFromSQLAlias(QStringLiteral("SELECT COUNT(*) FROM CropRecsSeedDressings WHERE JobNo = %1").arg(key), 0, TavWorkDBName);
        NewRecs->Edit();
        NewRecs->FieldByName("SeedDressings")->SetAsString(SeedDressingCount > 0 ? QStringLiteral("(%1 Selected)").arg(SeedDressingCount) : QString());
        NewRecs->Post();
    }
    DressingsRescaled = true;
    if (!mark.isEmpty())
        NewRecs->GotoBookmark(mark);
}

void TCropPanelForm::cbSeedDressingsCustomDlg()
{
    if (NewRecs->IsEmpty() && NewRecs->State() == dsBrowse)
        return;
    if (Int(NewRecs, "SeedDressingsKey") <= 0) {
        if (NewRecs->State() == dsBrowse)
            NewRecs->Edit();
        NewRecs->FieldByName("SeedDressingsKey")->SetAsInteger(GetNextPrimaryID());
    }
    const double quantity = SeedQuantity(Int(NewRecs, "PlantUnits"), GetWizardTotalArea(), RowSowRateInAreaUnit());
    int count = 0;
    double cost = 0;
    if (!PickChemApplicationsAndTargets(pcmSeedDressings, QStringLiteral("CropRecsSeedDressings"), Int(NewRecs, "SeedDressingsKey"), quantity, count, cost,
                                        WizardData.TheDate))
        return;
    SeedDressingCount = count;
    SeedDressingCost = cost;
    if (NewRecs->State() == dsBrowse)
        NewRecs->Edit();
    NewRecs->FieldByName("SeedDressings")->SetAsString(count > 0 ? QStringLiteral("(%1 Selected)").arg(count) : QString());
    Selections->Invalidate();
}

void TCropPanelForm::BatchDlgCustomDlg()
{
    PickRowBatch("VarietyID", QStringLiteral("Variety"), Int(NewRecs, "SeedCostUnit"), Int(NewRecs, "PlantUnits"), Num(NewRecs, "TotUnits"),
                 itaCropSeed, BatchDlg);
}

// --- Tools menu and seed details --------------------------------------------------------------------------

void TCropPanelForm::NewConsumableClick()
{
    TMultiPanelForm::NewConsumableClick();
    if (ProgramFlags.ViticultureOnlyFlag) {
        ShowRootstocksAndClones(0);
    } else {
        int crop = NewRecs->IsEmpty() ? -1 : Int(NewRecs, "CropID");
        if (crop <= 0)
            crop = GetCommonCropID(WizardData.AreaList);
        ShowCropSetupForCrop(crop, 1, 9);
    }
    FVarieties.clear();
    FItems.Fill();
    // The rows take the varieties' prices as they now stand.
    ForEachWorkRow([this] {
        if (const TVarietyRow* variety = VarietyRow(Int(NewRecs, "VarietyID"))) {
            NewRecs->FieldByName("Cost")->SetAsFloat(variety->SeedCost);
            NewRecs->FieldByName("SeedCostUnit")->SetAsInteger(variety->SeedCostUnit);
        }
    });
}

void TCropPanelForm::NewEditSeedDressings1Click()
{
    ShowConsumablesList(0, 0, 5);
}

void TCropPanelForm::btnSeedDetailClick()
{
    PostIfEditing(NewRecs);
    if (NewRecs->IsEmpty()) {
        ShowInfoMessage(WizardCaption(), PleaseNote, QStringLiteral("Please select at least one %1 before proceeding.").arg(QStringLiteral("Variety")));
        return;
    }
    if (NewRecs->FieldByName("MainCrop")->AsBoolean() && Int(NewRecs, "CropID") > 0) {
        ShowSeedDetails(Int(NewRecs, "CropID"), Int(NewRecs, "VarietyID"));
        return;
    }
    ShowInfoMessage(WizardCaption(), PleaseNote,
                    QStringLiteral("Seed Details can only be recorded for a Seeding / Planting record marked as a \"Main Crop\"."));
}

// --- the existing-crop test -------------------------------------------------------------------------------

bool TCropPanelForm::TestExistingCrops()
{
    if (!NewRecs->Active() || NewRecs->IsEmpty()) {
        ExistingCropsTested = true;
        return true;
    }
    NewRecs->DisableControls();
    const auto enable = qScopeGuard([this] { NewRecs->EnableControls(); });
    const TBookmark mark = NewRecs->GetBookmark();
    const auto back = qScopeGuard([&] {
        if (!mark.isEmpty() && NewRecs->Active() && NewRecs->State() == dsBrowse)
            NewRecs->GotoBookmark(mark);
    });
    TkxQuery* stats = SharedCropStatsQuery();
    try {
        NewCropsCreated = false;
        OldCropRecordsExist = false;
        ClashChoice = ccCheckAreas;
        const bool conversion = PABRState.ConversionKind != 0;
        const bool toActual = PABRState.ConversionKind == 1 || PABRState.ConversionKind == 3 || PABRState.ConversionKind == 5;
        const bool underSowing = IsUnderSowingEntry();
        for (int a = 0; a < WizardData.AreaList->Count(); ++a) {
            TAreaInfo* area = WizardData.AreaList->Items(a);
            for (NewRecs->First(); !NewRecs->Eof(); NewRecs->Next()) {
                const bool main = NewRecs->FieldByName("MainCrop")->AsBoolean();
                const int crop = Int(NewRecs, "CropID"), variety = Int(NewRecs, "VarietyID");
                if (WizardData.EditingExisting && main && !conversion && (crop != OrigMainCropID || variety != OrigMainVarietyID)) {
                    const bool budget = PABRState.PABRMode == amBudget;
                    const QString where = (budget ? MakePABRIDPdkYearCropWhere(PABRState.PABRID, area->PdkID, WizardData.Year, area->CropCode, true)
                                                  : PdkYearCropWhere(area->PdkID, WizardData.Year, area->CropCode, true))
                                          + QStringLiteral(" AND (CropID = %1) AND (VarietyID = %2) ").arg(OrigMainCropID).arg(OrigMainVarietyID);
                    const Variant count = GetValueFromTableList(TTavAlias::TAV, {QStringLiteral("CMonRecs"), QStringLiteral("HarvRecs"), QStringLiteral("HarvRecsOther")},
                                                                tlSum, QStringLiteral("COUNT(*)"), where, 0, true, true);
                    if (count.toInt() > 0)
                        OldCropRecordsExist = true;
                }
                if ((!WizardData.EditingExisting || conversion) && !underSowing) {
                    // Every row leaves the area on a code of its own until an answer below says otherwise;
                    // an under-sowing stays on the crop it is sown under, so its costs reach that crop.
                    area->OrigCropCode = area->CropCode;
                    area->CropCode = GetFreeCropCode(area->PdkID, WizardData.Year, QStringLiteral("A"));
                }
                if (!main || !((!WizardData.EditingExisting && ActualOrBudget()) || (WizardData.EditingExisting && toActual)))
                    continue;
                const QString savedSQL = stats->Text();
                const auto restore = qScopeGuard([&] {
                    stats->Close();
                    stats->SetSQLText(savedSQL);
                });
                if (!OpenCropStatsForPaddockSeason(area->PdkID, WizardData.Year, false) || stats->IsEmpty()) {
                    NewCropsCreated = true;
                    continue;
                }
                const int existingCrop = stats->FieldByName("CropID")->AsInteger();
                const int existingVariety = stats->FieldByName("VarietyID")->AsInteger();
                const QString existingCode = stats->FieldByName("CropCode")->AsString();
                const int existingPerennial = stats->FieldByName("PerennialID")->IsNull() ? -1 : stats->FieldByName("PerennialID")->AsInteger();
                const int existingArea = int(stats->FieldByName("Area")->AsFloat());
                QString caption;
                {
                    const auto names = OpenQuery(QStringLiteral("SELECT CropNames.CropName, CropVarieties.Variety FROM CropNames LEFT JOIN CropVarieties ON "
                                                                "CropVarieties.VarietyID = :VarietyID WHERE CropNames.CropID = :CropID"),
                                                 {{"VarietyID", existingVariety}, {"CropID", existingCrop}}, ooReRaise);
                    if (!names->IsEmpty())
                        caption = (names->FieldByName("CropName")->AsString() + QLatin1Char(' ') + names->FieldByName("Variety")->AsString()).trimmed();
                }
                QString code = area->CropCode;
                ClashChoice = ShowExistingCropDialog(caption, area->PdkID, existingCrop, crop, existingPerennial, area->WorkedArea, existingArea,
                                                     WizardData.Year, code);
                Repaint();
                UseExistingCropStats = SetCropStatsPerennial = false;
                switch (ClashChoice) {
                case ccAnotherMainCrop: NewCropsCreated = true; break;
                case ccReseeding:
                    NewRecs->Edit();
                    NewRecs->FieldByName("MainCrop")->SetAsBoolean(false);
                    NewRecs->Post();
                    area->CropCode = code;
                    break;
                case ccCheckAreas:
                    if (!WizardData.EditingExisting || conversion)
                        for (int b = 0; b < WizardData.AreaList->Count(); ++b)
                            WizardData.AreaList->Items(b)->CropCode = WizardData.AreaList->Items(b)->OrigCropCode;
                    return false;
                case ccReplaceWithAnnual:
                case ccReplaceWithPerennial:
                    UseExistingCropStats = SetCropStatsPerennial = true;
                    area->CropCode = existingCode;
                    area->PerennialID = ClashChoice == ccReplaceWithAnnual ? -1 : existingPerennial;
                    break;
                default: break;
                }
            }
        }
        ExistingCropsTested = true;
        return true;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ResetBusyCursor();
        ShowError(e, QStringLiteral("TCropPanelForm.TestExistingCrops()"));
        return false;
    }
}
