#include "Cropping/Entry/ChemPanel.h"

#include "Cropping/Entry/PickTargetsForm.h"
#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/PadGlobals.h"
#include "Inventory/Inv_Globals.h"
#include "Setup/ListsForm.h"
#include "Setup/frmChemicals.h"
#include "Shared/Common/RecsCvt.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/GlobalLists.h"
#include "Shared/Shell/MeasurementWording.h"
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
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Graphics.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <cmath>

namespace {

double ChemNum(TDataSet* ds, const char* field)
{
    TField* f = ds->FindField(QString::fromLatin1(field));
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

int ChemInt(TDataSet* ds, const char* field)
{
    TField* f = ds->FindField(QString::fromLatin1(field));
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

void SetChemValue(TDataSet* ds, const char* field, double value)
{
    ds->FieldByName(QString::fromLatin1(field))->SetAsFloat(value);
}

const QString TargetTypes = QStringLiteral("FIHTG");

bool CropDiaryEdition()
{
    return ProgramFlags.CropOnlyEditionFlag || EditionFlags.UseCropOnly;
}

} // namespace

// --- rules ----------------------------------------------------------------------------------------------

bool ChemTypeTakesTargets(const QString& ChemType)
{
    const QString t = ChemType.trimmed().toUpper();
    return t.size() == 1 && TargetTypes.contains(t);
}

double SprayTotalWater(double WaterRate, double Area, bool BandAndConfigOn, double BandPc, double ConfigPc)
{
    return WaterRate * Area * SprayBandFactor(BandAndConfigOn, BandPc, ConfigPc);
}

TDateTime NewWeatherStart(TDateTime JobDate, TDateTime LatestStart, TDateTime LatestStop)
{
    if (double(LatestStop) > 0)
        return double(LatestStop) + 1.0 / 24.0;
    if (double(LatestStart) > 0)
        return double(LatestStart) + 7.5 / 24.0;
    return std::floor(double(JobDate)) + 6.5 / 24.0;
}

TDateTime WeatherStopFor(TDateTime JobDate, TDateTime Start, TDateTime Stop)
{
    const double dayEnd = std::floor(double(JobDate)) + 16.5 / 24.0;
    if (double(Start) <= 0)
        return dayEnd;
    if (double(Stop) <= 0)
        return double(Start) + 4.5 / 24.0;
    if (double(Start) <= double(Stop))
        return dayEnd;
    return double(Start) + 4.5 / 24.0;
}

QString WindDirAfterKey(const QString& Text, QChar Key, bool& Accepted)
{
    Accepted = false;
    if (Key.isDigit()) {
        bool ok = false;
        const int n = (Text + Key).toInt(&ok);
        if (ok && n >= 0 && n <= 360) {
            Accepted = true;
            return Text + Key;
        }
        return QStringLiteral("360");
    }
    if (Key.isLetter()) {
        Accepted = true;
        return Text + Key;
    }
    return Text;
}

double TotalSprayHoursOfWeatherRows()
{
    const auto rows = OpenWorkQuery(QStringLiteral("SELECT StopTime, StartTime FROM ChemRecsWeatherWork"));
    double days = 0;
    for (rows->First(); !rows->Eof(); rows->Next())
        days += ChemNum(rows.get(), "StopTime") - ChemNum(rows.get(), "StartTime");
    return 24.0 * days;
}

// --- the page ---------------------------------------------------------------------------------------------

TChemPanelForm::TChemPanelForm(TComponent* owner)
    : TMultiPanelForm(owner, QStringLiteral("ChemPanelForm"))
{
    DialogTitle->SetCaption(QStringLiteral("Chemical Applications"));
    NewConsumable->SetCaption(QStringLiteral("New Chemical..."));
    ChooseMix->SetCaption(QStringLiteral("Insert a pre-saved Mix"));
    SaveAsMix1->SetCaption(QStringLiteral("Save entered Chemicals as a Mix"));
    BrowseChemicals = new TMenuItem(this, QStringLiteral("BrowseChemicals"), QStringLiteral("Browse Chemicals..."));
    NewGrowthStage1 = new TMenuItem(this, QStringLiteral("NewGrowthStage1"), QStringLiteral("Edit Growth Stages..."));
    BrowseSprayers1 = new TMenuItem(this, QStringLiteral("BrowseSprayers1"), QStringLiteral("Browse Sprayers..."));
    ToolsMenu->Items()->Insert(1, BrowseChemicals);
    ToolsMenu->Items()->Insert(2, NewGrowthStage1);
    ToolsMenu->Items()->Insert(3, BrowseSprayers1);
    BrowseChemicals->OnClick = [this](TObject*) { BrowseChemicalsClick(); };
    NewGrowthStage1->OnClick = [this](TObject*) { NewGrowthStage1Click(); };
    BrowseSprayers1->OnClick = [this](TObject*) { BrowseSprayers1Click(); };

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
    TargetDlg = new TBitBtn(Panel4, QStringLiteral("TargetDlg"), QStringLiteral("Targets..."));
    TargetDlg->SetBounds(214, 5, 70, 24);
    TargetDlg->OnClick = [this](TObject*) { TargetDlgCustomDlg(); };
    BatchDlg = new TBitBtn(Panel4, QStringLiteral("BatchDlg"), QStringLiteral("..."));
    BatchDlg->SetBounds(288, 5, 28, 24);
    BatchDlg->OnClick = [this](TObject*) { BatchDlgCustomDlg(); };
    btGreenbook = new TButton(Panel4, QStringLiteral("btGreenbook"), QStringLiteral("Greenbook"));
    btGreenbook->SetBounds(320, 5, 80, 24);
    btGreenbook->SetVisible(false);
    btGreenbook->SetEnabled(false);
    TotCostHa->SetBounds(404, 10, 216, 16);

    qryChemList = new TkxQuery(this);
    qryChemList->SetName(QStringLiteral("qryChemList"));
    qryChemList->SetDatabaseName(TavLocalDBName);
    qryChemList->SetRequestLive(true);
    qryChemList->SetSQLText(QStringLiteral("SELECT Consumables.* FROM Consumables \nWHERE (Consumables.Type = 2)\nORDER BY Consumables.Consumable"));
    qryMixList = new TkxQuery(this);
    qryMixList->SetName(QStringLiteral("qryMixList"));
    qryMixList->SetDatabaseName(TavLocalDBName);
    qryMixList->SetSQLText(QStringLiteral("SELECT * \nFROM ChemicalMixes\nORDER BY MixID"));
    qryNewConsumable = new TkxQuery(this);
    qryNewConsumable->SetName(QStringLiteral("qryNewConsumable"));
    qryNewConsumable->SetDatabaseName(TavLocalDBName);
    qryNewConsumable->SetRequestLive(true);
    qrySprayerCalibration = new TkxQuery(this);
    qrySprayerCalibration->SetName(QStringLiteral("qrySprayerCalibration"));
    qrySprayerCalibration->SetDatabaseName(TavLocalDBName);
    // The sprayer's calibrations, the latest first, with the sprayer's own figures and the nozzle's.
    qrySprayerCalibration->SetSQLText(QStringLiteral(
        "SELECT MachineryQARecs.JobNo, MachineryQARecs.TheDate, MachineryQARecs.VehicleID, MachineryQARecs.NozzleID, MachineryQARecs.Speed, "
        "MachineryQARecs.Pressure, MachineryQARecs.StripWidth, MachineryQARecs.TotalOutput, WorkList.MethodID, WorkList.SprayerID, "
        "WorkList.LastCalibrationDate, WorkList.SprayerTypeID, WorkList.TankVolume, SprayNozzles.WaterRate AS SprayNozzleWaterRate, "
        "SprayNozzles.GroundSpeed AS SprayNozzleGroundSpeed, SprayNozzles.Pressure AS SprayNozzlePressure "
        "FROM (WorkList INNER JOIN MachineryQARecs ON WorkList.MethodID = MachineryQARecs.MethodID) "
        "LEFT JOIN SprayNozzles ON MachineryQARecs.NozzleID = SprayNozzles.NozzleID "
        "WHERE WorkList.MethodID = :AMethodID AND MachineryQARecs.[Action] = 1 "
        "ORDER BY MachineryQARecs.TheDate DESC"));

    // The work table and its fields, in the grid's order.
    NewRecs->SetTableName(QStringLiteral("ChemRecsWork"));
    auto* conID = ItemPage::AddField<TIntegerField>(NewRecs, this, "ConID", "Chemical");
    conID->SetRequired(true);
    auto* rate = ItemPage::AddField<TFloatField>(NewRecs, this, "Rate", "Units~per Ha");
    rate->SetDisplayFormat(QStringLiteral("########.###"));
    auto* pcWater = ItemPage::AddField<TFloatField>(NewRecs, this, "PcWater", "Units~/100L");
    auto* conc = ItemPage::AddField<TFloatField>(NewRecs, this, "ConcentrationFactor", "Conc.~Factor");
    conc->SetDisplayFormat(QStringLiteral("0.0"));
    auto* totUnits = ItemPage::AddField<TFloatField>(NewRecs, this, "TotUnits", "Total~Units");
    auto* deduct = ItemPage::AddField<TFloatField>(NewRecs, this, "AmountToDeductFromInventory", "Total deducted~from Inventory");
    ItemPage::AddField<TStringField>(NewRecs, this, "Target", "Targets")->SetSize(30);
    ItemPage::AddField<TStringField>(NewRecs, this, "BatchNo", "Batch # and~Location")->SetSize(30);
    auto* cost = ItemPage::AddField<TCurrencyField>(NewRecs, this, "Cost", "Cost~per Unit");
    auto* costHa = ItemPage::AddField<TCurrencyField>(NewRecs, this, "CostHa", "Costs~per Ha");
    costHa->SetFieldKind(fkCalculated);
    costHa->SetReadOnly(true);
    auto* totCst = ItemPage::AddField<TCurrencyField>(NewRecs, this, "TotCst", "Total~Cost", false);
    ItemPage::AddField<TIntegerField>(NewRecs, this, "ApplUnits", "ApplUnits", false);
    ItemPage::AddField<TIntegerField>(NewRecs, this, "PurchUnits", "PurchUnits", false);
    ItemPage::AddField<TStringField>(NewRecs, this, "ChemType", "ChemType", false)->SetSize(1);
    ItemPage::AddField<TIntegerField>(NewRecs, this, "ChemRecsKey", "ChemRecsKey", false);
    ItemPage::AddField<TIntegerField>(NewRecs, this, "BatchID", "BatchID", false);
    ItemPage::AddField<TIntegerField>(NewRecs, this, "DefaultRateType", "DefaultRateType", false);
    ItemPage::AddField<TBooleanField>(NewRecs, this, "SeasonTotalOk", "SeasonTotalOk", false);
    ItemPage::AddField<TIntegerField>(NewRecs, this, "PABRID", "PABRID", false);
    ItemPage::AddField<TStringField>(NewRecs, this, "ExportStatusCode", "ExportStatusCode", false)->SetSize(1);
    ItemPage::AddField<TIntegerField>(NewRecs, this, "SeedDressingsKey", "SeedDressingsKey", false);
    ItemPage::AddField<TBooleanField>(NewRecs, this, "Applied", "Applied", false);
    ItemPage::AddField<TStringField>(NewRecs, this, "URI", "URI", false)->SetSize(32);
    ItemPage::AddField<TIntegerField>(NewRecs, this, "ClientID", "ClientID", false);
    ItemPage::AddField<TIntegerField>(NewRecs, this, "MixID", "MixID", false);
    ItemPage::AddField<TIntegerField>(NewRecs, this, "GreenbookID", "GreenbookID", false);
    ItemPage::AddField<TFloatField>(NewRecs, this, "MaximumRate", "MaximumRate", false);
    ItemPage::AddField<TFloatField>(NewRecs, this, "MaximumUnitsForSeason", "MaximumUnitsForSeason", false);

    conID->OnChange = [this](TField*) { NewRecsConIDChange(); };
    rate->OnChange = [this](TField*) { NewRecsRateChange(); };
    totUnits->OnChange = [this](TField*) { NewRecsTotUnitsChange(); };
    pcWater->OnChange = [this](TField*) { NewRecsPcWaterChange(); };
    conc->OnChange = [this](TField*) { NewRecsConcentrationFactorChange(); };
    deduct->OnChange = [this](TField*) { NewRecsAmountToDeductFromInventoryChange(); };
    cost->OnChange = [this](TField*) { NewRecsCostChange(); };
    totCst->OnChange = [this](TField*) { Selections->Invalidate(); };
    NewRecs->OnCalcFields = [this](TDataSet*) { NewRecsCalcFields(); };
    NewRecs->OnNewRecord = [this](TDataSet*) { NewRecsNewRecord(); };
    NewRecs->BeforePost = [this](TDataSet*) { NewRecsBeforePost(); };
    NewRecs->AfterScroll = [this](TDataSet*) { NewRecsAfterScroll(); };

    // The quantities with their units, the cost per purchase unit.
    auto withUnit = [](const char* unitField) {
        return [unitField](TField* f, QString& text, bool display) {
            if (f->IsNull() || f->DataSet()->IsEmpty()) {
                text.clear();
                return;
            }
            text = FormatFloat(QStringLiteral("#########0.###"), f->AsFloat());
            if (display)
                text += QLatin1Char(' ') + GetUnitName(f->DataSet()->FieldByName(QString::fromLatin1(unitField))->AsInteger(), 1);
        };
    };
    rate->OnGetText = withUnit("ApplUnits");
    totUnits->OnGetText = withUnit("PurchUnits");
    deduct->OnGetText = withUnit("PurchUnits");
    pcWater->OnGetText = [](TField* f, QString& text, bool display) {
        if (f->IsNull() || f->DataSet()->IsEmpty()) {
            text.clear();
            return;
        }
        text = FormatFloat(QStringLiteral("0.00"), f->AsFloat());
        if (display)
            text += GetUnitName(f->DataSet()->FieldByName("ApplUnits")->AsInteger(), 1);
    };
    cost->OnGetText = [](TField* f, QString& text, bool display) {
        if (f->IsNull() || f->DataSet()->IsEmpty()) {
            text.clear();
            return;
        }
        text = display ? Format(QStringLiteral("%m/%s"), {f->AsFloat(), GetUnitName(f->DataSet()->FieldByName("PurchUnits")->AsInteger(), 1)})
                       : FormatFloat(QStringLiteral("0.00##"), f->AsFloat());
    };

    Selections->SetDefaultColumns(false);
    for (const char* f : {"ConID", "Rate", "PcWater", "ConcentrationFactor", "TotUnits", "AmountToDeductFromInventory", "Target", "BatchNo", "Cost",
                          "CostHa"})
        Selections->Columns().Add(QString::fromLatin1(f));
    Selections->Columns()[0]->SetCombo(QStringLiteral("KeyCombo"));
    Selections->Columns()[0]->SetMapList(true);
    Selections->OnColEnter = [this](TObject*) {
        SelectionsColEnter();
        TField* field = Selections->SelectedField();
        if (field && field->FieldName() == QLatin1String("Target") && Selections->Enabled()) {
            ShowTargetButtonForRow();
            if (!ChemTypeTakesTargets(NewRecs->FieldByName("ChemType")->AsString()))
                GridMoveToNextColumn(Selections);
        }
        SetupBatchColumn(BatchDlg, NewRecs->FieldByName("BatchNo"), IsBatchNumberMandatory(itaChemical, NewRecs->FieldByName("ChemType")->AsString()),
                         ProgramOptions.Inventory && ProgramOptions.InvLocationTracking);
    };
    // The batch cell stands out where batches or locations must be named; the target cell shows
    // whether the chemical takes targets and whether actual records require them.
    Selections->OnCalcCellColors = [this](TObject*, TField* field, bool highlight, TColor& color, TFont& font) {
        SelectionsCalcCellColors(field, highlight, color, font);
        if (!field || !Deriving())
            return;
        const QString type = NewRecs->FieldByName("ChemType")->AsString();
        if (field->FieldName() == QLatin1String("BatchNo") && IsBatchOrLocationRequired(itaChemical, type)) {
            color = clHighlight;
            font.Color = clHighlightText;
        } else if (field->FieldName() == QLatin1String("Target")) {
            if (!ChemTypeTakesTargets(type))
                color = clBtnFace;
            else
                color = FActual && ProgramOptions.ChemicalsTargetsRequiredForActuals ? clYellow : clWindow;
        }
    };
    BuildCentralMixControls();
    BuildSprayControls();
    DoCreate();
}

bool TChemPanelForm::ConcentrationShown() const
{
    return NewRecs->FieldByName("ConcentrationFactor")->Visible();
}

bool TChemPanelForm::DeductionShown() const
{
    return NewRecs->FieldByName("AmountToDeductFromInventory")->Visible();
}

bool TChemPanelForm::Deriving() const
{
    return !WizardData.EditingExisting || WizardData.EditorRowsLoaded;
}

double TChemPanelForm::SprayValue(const char* Field) const
{
    return ChemRecsSprayWork->Active() && !ChemRecsSprayWork->IsEmpty() ? ChemNum(ChemRecsSprayWork, Field) : 0.0;
}

double TChemPanelForm::BandFactor() const
{
    return SprayBandFactor(ProgramOptions.ChemicalsBAndC, SprayValue("BandPc"), SprayValue("ConfigPc"));
}

void TChemPanelForm::kxWizardPanel1Create()
{
    TMultiPanelForm::kxWizardPanel1Create();
    const bool hort = ProgramOptions.Horticulture;
    btGreenbook->SetVisible(ProgramOptions.UseGreenbook);
    btGreenbook->SetEnabled(false);
    paCentralMixes->SetVisible(GetConfigBoolean(clSystem, QStringLiteral("CentralChemMixes"), false));
    AddCheckedField(QStringLiteral("Cost"), ckAboveZero);
    AddCheckedField(QStringLiteral("TotUnits"), ckAboveZero);
    AddCheckedField(hort ? QStringLiteral("PcWater") : QStringLiteral("Rate"), ckAboveZero);
    TField* conc = NewRecs->FieldByName("ConcentrationFactor");
    if (hort) {
        // Rates per 100 units of water come first in horticulture.
        Selections->Columns().Clear();
        for (const char* f : {"ConID", "PcWater", "ConcentrationFactor", "Rate", "TotUnits", "AmountToDeductFromInventory", "Target", "BatchNo", "Cost",
                              "CostHa"})
            Selections->Columns().Add(QString::fromLatin1(f));
        Selections->Columns()[0]->SetCombo(QStringLiteral("KeyCombo"));
        Selections->Columns()[0]->SetMapList(true);
    } else {
        conc->SetVisible(false);
    }
    NewRecs->FieldByName("PcWater")->SetDisplayLabel(Format(QStringLiteral("Units~/100%s"), {VolumeUnitShort()}));
    NewRecs->FieldByName("Rate")->SetDisplayLabel(QStringLiteral("Units~per") + QLatin1Char(' ') + AreaUnitShort());
    NewRecs->FieldByName("CostHa")->SetDisplayLabel(QStringLiteral("Costs~per") + QLatin1Char(' ') + AreaUnitShort());
    NewRecs->Open();
    NewRecs->SetFilter(QStringLiteral("ClientID = %1").arg(CurrentClientID()));
    NewRecs->SetFiltered(true);
    SelectGridFieldsFromDataSet(NewRecs, Selections);
    // A job's rows may name a chemical no longer in use: its name is read by its key whatever its kind.
    FItems.Attach(
        KeyCombo, Selections, [this] { FillChemicalsByChemType(KeyCombo, QString(), WizardData.EditingExisting ? 0 : 1, FExcludedTypes); },
        TPageItemList::NameBySQL(QStringLiteral("SELECT Consumable FROM Consumables WHERE ConID = :ID"), TavLocalDBName));
}

void TChemPanelForm::kxWizardPanel1New()
{
    TMultiPanelForm::kxWizardPanel1New();
    for (const char* table : {"ChemRecsWork", "ChemRecsSprayWork", "ChemRecsTgtWork", "ChemRecsWeatherWork"})
        RunWorkSQL(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
    NewRecs->Refresh();
    SyncHeldRows();
    ChemRecsSprayWork->Close();
    tbWeather->Close();
    const bool server = EditionFlags.UseEnterprise || EditionFlags.UseMTE;
    NewConsumable->SetVisible(!server);
    NewGrowthStage1->SetVisible(!server);
    // The sprayer list: outside the crop diary and with machinery in the same job.
    if (Deriving()) {
        const bool shown = !CropDiaryEdition() && MachineryInWizard;
        cbMethod->SetVisible(shown);
        lblSprayer->SetVisible(shown);
        btnLastSprayerCalibrationDetails->SetVisible(shown);
        BrowseSprayers1->SetVisible(shown);
        if (shown) {
            cbMethod->SetItemIndex(-1);
            cbMethod->SetText(QString());
        }
    }
    FWeatherChanged = false;
    // A new job starts without a mix.
    SelectCentralMix(0);
}

void TChemPanelForm::kxWizardPanel1Entry()
{
    TMultiPanelForm::kxWizardPanel1Entry();
    FExcludedTypes = UseSowingSoilMoisture() ? QStringLiteral("S") : QString();
    // The chemicals offered follow the kinds excluded now; the rows' own are named.
    FItems.Stale();
    FItems.NameRows(NewRecs, QStringLiteral("ConID"));
    FillCentralMixes();
    if (WizardData.EditingExisting && WizardData.ChemMixID > 0 && SelectedCentralMix() == 0)
        SelectCentralMix(WizardData.ChemMixID);
    FActual = PABRState.PABRMode == amActual || PABRState.PABRMode == amVerifiable
              || (PABRState.ConversionKind == 1 || PABRState.ConversionKind == 3 || PABRState.ConversionKind == 5 || PABRState.ConversionKind == 7);
    const bool areaChanged = !WizardData.EditingExisting && (WizardData.AreaChangedPages & AreaChangeBit);
    SetupSpray();
    if (WizardData.EditingExisting || areaChanged) {
        WizardData.AreaChangedPages &= ~AreaChangeBit;
        if (areaChanged && ChemRecsSprayWork->Active() && !ChemRecsSprayWork->IsEmpty()) {
            ChemRecsSprayWork->Edit();
            RecalcTotalWater();
            ChemRecsSprayWork->Post();
        }
        ForEachWorkRow([this] { NewRecsRateChange(); });
    }
    NewRecs->FieldByName("AmountToDeductFromInventory")->SetVisible(ProgramOptions.Inventory && FActual);
    SetCostFieldsVisible();
    SelectGridFieldsFromDataSet(NewRecs, Selections);
    SetupBatchColumn(BatchDlg, NewRecs->FieldByName("BatchNo"), IsBatchNumberMandatory(itaChemical, NewRecs->FieldByName("ChemType")->AsString()),
                     ProgramOptions.Inventory && ProgramOptions.InvLocationTracking);
}

void TChemPanelForm::kxWizardPanel1Activate()
{
    TMultiPanelForm::kxWizardPanel1Activate();
    if (WizardForm)
        WizardForm->SetHelpContext(9831);
    for (QWidget* w : std::initializer_list<QWidget*>{cbMethod, edWaterRate, edTankVolume, edTotalWater})
        if (w->isVisibleTo(this) && w->isEnabled()) {
            w->setFocus();
            break;
        }
}

bool TChemPanelForm::kxWizardPanel1Abort()
{
    return NewRecs->Active() && !NewRecs->IsEmpty();
}

bool TChemPanelForm::TargetsComplete()
{
    if (CropDiaryEdition())
        return true;
    if (NewRecs->State() == dsEdit || NewRecs->State() == dsInsert) {
        if (ChemInt(NewRecs, "ConID") <= 0)
            return true;
    }
    QStringList letters;
    for (QChar c : TargetTypes)
        letters << Quote(QString(c));
    if (letters.isEmpty())
        throw Exception(QStringLiteral("Unable to retrieve Chem Types Target test string"));
    const auto missing = OpenWorkQuery(
        QStringLiteral("SELECT ChemRecsWork.ConID, ChemRecsTgtWork.TargetID FROM ChemRecsWork LEFT JOIN ChemRecsTgtWork ON ChemRecsWork.ChemRecsKey = "
                       "ChemRecsTgtWork.ChemRecsKey WHERE (ChemRecsWork.ChemType IN (")
        + letters.join(QLatin1Char(',')) + QStringLiteral(")) AND ((ChemRecsTgtWork.ChemRecsKey IS NULL) OR (ChemRecsTgtWork.ChemRecsKey <= 0))"));
    return missing->Eof();
}

void TChemPanelForm::kxWizardPanel1Exit()
{
    TMultiPanelForm::kxWizardPanel1Exit();
    if (!PostIfEditing(ChemRecsSprayWork) || !PostIfEditing(tbWeather))
        Abort();
    const bool forwards = !WizardForm || WizardForm->MovingForward;
    // Batches and locations, row by row, when the page is left forwards.
    if (BatchDlg->Visible() && forwards && !NewRecs->IsEmpty()) {
        const TBookmark mark = NewRecs->GetBookmark();
        for (NewRecs->First(); !NewRecs->Eof(); NewRecs->Next()) {
            // Only the chemicals whose stock the inventory keeps are asked for.
            if (!IsItemHeldInInventory(itaChemical, NewRecs->FieldByName("ConID")->AsInteger()))
                continue;
            int options = itAskBatch | itCheckLocation | itAskLocation | itActualOnly;
            if (IsBatchNumberMandatory(itaChemical, NewRecs->FieldByName("ChemType")->AsString()))
                options |= itCheckBatch;
            const QString batch = NewRecs->FieldByName("BatchNo")->AsString().trimmed();
            bool go = false;
            if (!ValidateInvTrackingRules(DialogTitle->Caption(), options, batch, batch, go)) {
                if (!go)
                    Abort();
                break;
            }
        }
        if (!mark.isEmpty())
            NewRecs->GotoBookmark(mark);
    }
    HandSprayValuesToWizard();
    // The chosen mix goes with the spray values (the first page starts them afresh).
    if (paCentralMixes->Visible() && SelectedCentralMix() > 0)
        WizardData.ChemMixID = SelectedCentralMix();
    if (!CropDiaryEdition() && forwards) {
        if (ProgramOptions.ChemicalsTargetsRequiredForActuals && FActual && !TargetsComplete()) {
            ShowInfoMessage(GetCaptionForActivityID(3), QStringLiteral("Please Note"),
                            QStringLiteral("Please specify Target details for all relevant Chemicals before proceeding."));
            Abort();
        }
        if (ProgramOptions.ChemicalsGrowthStageRequiredForActuals && FActual && SprayValue("GrowthID") <= 0) {
            ShowInfoMessage(GetCaptionForActivityID(3), QStringLiteral("Please Note"),
                            Format(QStringLiteral("Please specify the %s before proceeding."), {QStringLiteral("Growth Stage")}));
            Abort();
        }
    }
    OfferHoursToOtherPages(forwards);
}

void TChemPanelForm::kxWizardPanel1Post()
{
    PostChemRecsData(NewRecs, CostAllocation, 0, nullptr, pcoSpray | pcoWeather | pcoBatches | pcoTargets);
}

// --- row arithmetic -------------------------------------------------------------------------------------

void TChemPanelForm::NewRecsRateChange()
{
    if (FChanging)
        return;
    FChanging = true;
    const auto clear = qScopeGuard([this] { FChanging = false; });
    const double area = GetWizardTotalArea();
    try {
        SetChemValue(NewRecs, "TotUnits", AppliedUnits(ChemInt(NewRecs, "ApplUnits"), ChemInt(NewRecs, "PurchUnits"), ChemNum(NewRecs, "Rate"), area, BandFactor()));
    } catch (const std::exception&) {
        SetChemValue(NewRecs, "TotUnits", 0);
    }
    const double water = SprayValue("WaterRate");
    double pc = water == 0 ? 0.0 : ChemNum(NewRecs, "Rate") * 100.0 / water;
    if (ConcentrationShown()) {
        const double factor = ChemNum(NewRecs, "ConcentrationFactor");
        pc = factor == 0 ? 0.0 : pc / factor;
    }
    SetChemValue(NewRecs, "PcWater", pc);
    NewRecs->FieldByName("SeasonTotalOk")->SetAsBoolean(true);
    if (Deriving() && std::fabs(ChemNum(NewRecs, "AmountToDeductFromInventory") - ChemNum(NewRecs, "TotUnits")) > 0.000001)
        SetChemValue(NewRecs, "AmountToDeductFromInventory", ChemNum(NewRecs, "TotUnits"));
    SetChemValue(NewRecs, "TotCst", ChemNum(NewRecs, "TotUnits") * ChemNum(NewRecs, "Cost"));
    // The batches follow what is taken from the stock: the amount deducted where it is shown, else
    // the total units.
    FollowRowChemicalBatches();
    Selections->Invalidate();
}

void TChemPanelForm::NewRecsTotUnitsChange()
{
    if (FChanging)
        return;
    {
        FChanging = true;
        const auto clear = qScopeGuard([this] { FChanging = false; });
        const double area = GetWizardTotalArea();
        try {
            double rate = area == 0 ? 0.0 : UnitConvert(ChemInt(NewRecs, "PurchUnits"), ChemInt(NewRecs, "ApplUnits"), ChemNum(NewRecs, "TotUnits")) / area;
            rate /= BandFactor();
            SetChemValue(NewRecs, "Rate", rate);
        } catch (const std::exception&) {
            SetChemValue(NewRecs, "Rate", 0);
        }
        FollowRowChemicalBatches();
        NewRecs->FieldByName("SeasonTotalOk")->SetAsBoolean(true);
    }
    NewRecsRateChange();
}

void TChemPanelForm::NewRecsPcWaterChange()
{
    if (FChanging || !Deriving())
        return;
    {
        FChanging = true;
        const auto clear = qScopeGuard([this] { FChanging = false; });
        const double water = SprayValue("WaterRate");
        if (water > 0.000001) {
            double rate = ChemNum(NewRecs, "PcWater") / 100.0 * water;
            if (ConcentrationShown())
                rate *= ChemNum(NewRecs, "ConcentrationFactor");
            SetChemValue(NewRecs, "Rate", rate);
        }
    }
    NewRecsRateChange();
}

void TChemPanelForm::NewRecsConcentrationFactorChange()
{
    if (FChanging || !ConcentrationShown() || !Deriving())
        return;
    {
        FChanging = true;
        const auto clear = qScopeGuard([this] { FChanging = false; });
        if (ChemNum(NewRecs, "ConcentrationFactor") <= 0 && NewRecs->State() == dsEdit)
            SetChemValue(NewRecs, "ConcentrationFactor", 1);
        SetChemValue(NewRecs, "Rate", ChemNum(NewRecs, "ConcentrationFactor") * ChemNum(NewRecs, "PcWater") * SprayValue("WaterRate") / 100.0);
    }
    NewRecsRateChange();
}

void TChemPanelForm::NewRecsAmountToDeductFromInventoryChange()
{
    if (FChanging || !DeductionShown())
        return;
    FollowRowChemicalBatches();
}

void TChemPanelForm::FollowRowChemicalBatches()
{
    const double quantity = DeductionShown() ? ChemNum(NewRecs, "AmountToDeductFromInventory") : ChemNum(NewRecs, "TotUnits");
    FollowBatchQuantity(quantity, "ConID", ChemInt(NewRecs, "PurchUnits"), ChemInt(NewRecs, "PurchUnits"), itaChemical);
}

void TChemPanelForm::NewRecsCostChange()
{
    if (FChanging)
        return;
    FChanging = true;
    const auto clear = qScopeGuard([this] { FChanging = false; });
    try {
        SetChemValue(NewRecs, "TotCst", ChemNum(NewRecs, "TotUnits") * ChemNum(NewRecs, "Cost"));
    } catch (const std::exception&) {
        SetChemValue(NewRecs, "TotCst", 0);
    }
    Selections->Invalidate();
}

void TChemPanelForm::NewRecsCalcFields()
{
    double value = 0;
    try {
        const int appl = ChemInt(NewRecs, "ApplUnits");
        const int purch = ChemInt(NewRecs, "PurchUnits");
        if (WizardData.TotalWorkedArea != 0 && appl != 0 && purch != 0)
            value = ChemNum(NewRecs, "Cost") * UnitConvert(appl, purch, ChemNum(NewRecs, "Rate")) * BandFactor();
    } catch (const std::exception&) {
        value = 0;
    }
    NewRecs->FieldByName("CostHa")->SetAsFloat(value);
}

void TChemPanelForm::RecomputeRowByEntryMode()
{
    if (ChemInt(NewRecs, "DefaultRateType") == 1)
        NewRecsPcWaterChange();
    else
        NewRecsRateChange();
}

void TChemPanelForm::NewRecsNewRecord()
{
    TMultiPanelForm::NewRecsNewRecord();
    if (!Deriving())
        return;
    FChanging = true;
    const auto clear = qScopeGuard([this] { FChanging = false; });
    NewRecs->FieldByName("ChemRecsKey")->SetAsInteger(GetNextPrimaryID());
    NewRecs->FieldByName("BatchID")->SetAsInteger(GetNextPrimaryID());
    NewRecs->FieldByName("SeasonTotalOk")->SetAsBoolean(true);
}

void TChemPanelForm::NewRecsBeforePost()
{
    if (ChemInt(NewRecs, "ConID") <= 0) {
        NewRecs->Cancel();
        Abort();
    }
}

void TChemPanelForm::ShowTargetButtonForRow()
{
    TargetDlg->SetVisible(ChemInt(NewRecs, "ConID") > 0 && ChemTypeTakesTargets(NewRecs->FieldByName("ChemType")->AsString()));
}

void TChemPanelForm::NewRecsAfterScroll()
{
    if (!Deriving())
        return;
    ShowTargetButtonForRow();
    SetBatchHint(NewRecs->FieldByName("BatchNo")->AsString(), BatchDlg);
    if (btGreenbook->Visible())
        btGreenbook->SetEnabled(ChemInt(NewRecs, "GreenbookID") > 0);
    SetupBatchColumn(BatchDlg, NewRecs->FieldByName("BatchNo"), IsBatchNumberMandatory(itaChemical, NewRecs->FieldByName("ChemType")->AsString()),
                     ProgramOptions.Inventory && ProgramOptions.InvLocationTracking);
}

// --- choosing a chemical ----------------------------------------------------------------------------------

void TChemPanelForm::NewRecsConIDChange()
{
    if (FChanging || (NewRecs->State() != dsEdit && NewRecs->State() != dsInsert))
        return;
    TargetDlg->SetVisible(true);
    const auto invalidate = qScopeGuard([this] { Selections->Invalidate(); });
    // The chemical's own row of the list, read by its key (a job's load sets an item on every row).
    const auto item = OpenQueryOn(TavLocalDBName,
                                  QStringLiteral("SELECT Consumables.* FROM Consumables WHERE (Consumables.Type = 2) AND (Consumables.ConID = :ConID)"),
                                  {{"ConID", ChemInt(NewRecs, "ConID")}}, ooReRaise);
    if (item->IsEmpty())
        return;
    FItems.NameItem(ChemInt(NewRecs, "ConID"), item->FieldByName("Consumable")->AsString());
    const QString type = item->FieldByName("ChemType")->AsString();
    {
        FChanging = true;
        const auto clear = qScopeGuard([this] { FChanging = false; });
        NewRecs->FieldByName("DefaultRateType")->SetAsInteger(ChemInt(item.get(), "DefaultRateType"));
        NewRecs->FieldByName("ChemType")->SetAsString(type);
        NewRecs->FieldByName("ApplUnits")->SetAsInteger(ChemInt(item.get(), "ApplUnits"));
        NewRecs->FieldByName("PurchUnits")->SetAsInteger(ChemInt(item.get(), "PurchUnits"));
        SetChemValue(NewRecs, "ConcentrationFactor", 1);
        if (Deriving())
            SetChemValue(NewRecs, "Cost", ChemNum(item.get(), "Cost"));
    }
    if (Deriving()) {
        const double rate = RoundToDecimals(3, ChemNum(item.get(), "DefaultRate"));
        if (ChemInt(item.get(), "DefaultRateType") != 0)
            SetChemValue(NewRecs, "PcWater", rate);
        else
            SetChemValue(NewRecs, "Rate", rate);
    }
    TField* target = NewRecs->FieldByName("Target");
    target->SetReadOnly(false);
    if (ChemTypeTakesTargets(type)) {
        target->SetAsString(QStringLiteral("(space)"));
    } else {
        target->SetAsString(QStringLiteral("N/A"));
        TargetDlg->SetVisible(false);
        if (ChemInt(NewRecs, "ChemRecsKey") != 0)
            ExecuteWorkSQL(QStringLiteral("DELETE FROM ChemRecsTgtWork WHERE ChemRecsKey = :Key"), {{"Key", ChemInt(NewRecs, "ChemRecsKey")}});
    }
    SetupBatchColumn(BatchDlg, NewRecs->FieldByName("BatchNo"), IsBatchNumberMandatory(itaChemical, type),
                     ProgramOptions.Inventory && ProgramOptions.InvLocationTracking);
}

// --- targets and batches ----------------------------------------------------------------------------------

void TChemPanelForm::TargetDlgCustomDlg()
{
    const QString type = NewRecs->FieldByName("ChemType")->AsString();
    if (!ChemTypeTakesTargets(type))
        return;
    if (ChemInt(NewRecs, "ChemRecsKey") <= 0) {
        if (NewRecs->State() == dsBrowse)
            NewRecs->Edit();
        NewRecs->FieldByName("ChemRecsKey")->SetAsInteger(GetNextPrimaryID());
    }
    qryChemList->Close();
    const auto close = qScopeGuard([this] { qryChemList->Close(); });
    qryChemList->Open();
    if (!qryChemList->Locate(QStringLiteral("ConID"), ChemInt(NewRecs, "ConID"))) {
        ShowInfoMessage(GetCaptionForActivityID(GetCurrentActivityID()), QStringLiteral("Please Note"),
                        Format(QStringLiteral("Please specify the %s before proceeding."), {QStringLiteral("Chemical")}));
        return;
    }
    const int crop = WizardData.AreaList ? GetCommonCropID(WizardData.AreaList) : -1;
    QString summary;
    if (PickChemTargets(ChemInt(NewRecs, "ChemRecsKey"), type, crop, summary)) {
        if (NewRecs->State() == dsBrowse)
            NewRecs->Edit();
        NewRecs->FieldByName("Target")->SetAsString(summary);
    }
}

void TChemPanelForm::BatchDlgCustomDlg()
{
    const double quantity = DeductionShown() ? ChemNum(NewRecs, "AmountToDeductFromInventory") : ChemNum(NewRecs, "TotUnits");
    PickRowBatch("ConID", QStringLiteral("Chemical"), ChemInt(NewRecs, "PurchUnits"), ChemInt(NewRecs, "PurchUnits"), quantity, itaChemical,
                 BatchDlg);
}

// --- Tools menu -------------------------------------------------------------------------------------------

void TChemPanelForm::BrowseChemicalsClick()
{
    ShowConsumablesList(0, 0, 5);
    FItems.Fill();
}

void TChemPanelForm::NewConsumableClick()
{
    TMultiPanelForm::NewConsumableClick();
    qryNewConsumable->Close();
    const auto close = qScopeGuard([this] { qryNewConsumable->Close(); });
    qryNewConsumable->SetSQLText(QStringLiteral("SELECT Consumables.*, Consumables.Cost AS Cost_ClientPrice FROM Consumables WHERE "
                                                "(Consumables.Type = 2) ORDER BY Consumables.Consumable"));
    qryNewConsumable->Open();
    qryNewConsumable->OnNewRecord = [](TDataSet* ds) {
        ds->FieldByName("Type")->SetAsInteger(2);
        ds->FieldByName("DefaultRateType")->SetAsInteger(EditionFlags.VitOnly ? 1 : 0);
        ds->FieldByName("IsContaminant")->SetAsBoolean(false);
    };
    if (AddChemical(qryNewConsumable)) {
        const int id = qryNewConsumable->FieldByName("ConID")->AsInteger();
        AddItemRow(KeyCombo, qryNewConsumable, id, QStringLiteral("ConID"), QStringLiteral("Consumable"));
    }
}
