#include "Viticulture/fmTendroCMonPages.h"

#include "Shared/Shell/Terminology.h"

#include "Rainfall/TendroStation.h"
#include "Rainfall/frmPickTendroLocation.h"
#include "Shared/Common/RecsCvt.h"
#include "Shared/Common/URI.h"
#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/CropAreas/FPYStatsCosts.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/PadGlobals.h"
#include "Shared/CropAreas/PadWizGlobals.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/LiveClientQuery.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilCopy.h"
#include "Viticulture/TendroPestRecmd.h"
#include "Viticulture/TendroRules.h"
#include "Viticulture/TendroWeather.h"
#include "src/Controls/kxWizard.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>

#include <cmath>

namespace {

const char* const WorkTables[] = {"TendroBlackSpot", "TendroBotrytis", "TendroDownyMildew", "TendroLBAM", "TendroPowderyMildew", "TendroMealyBugs"};
const int TemplateJob = -999;

TAreaInfo* FirstArea()
{
    return WizardData.AreaList && WizardData.AreaList->Count() > 0 ? WizardData.AreaList->GetItem(0) : nullptr;
}

void PostPending(TDataSet* ds)
{
    if (ds && ds->Active() && (ds->State() == dsEdit || ds->State() == dsInsert))
        ds->Post();
}

} // namespace

QString TendroWorkTable(int targetID)
{
    if (targetID < 1 || targetID > 6)
        throw Exception(QStringLiteral("Unknown ModelID %1").arg(targetID));
    return QLatin1String(WorkTables[targetID - 1]);
}

int GetTargetItemID(int targetID)
{
    return GetValueFromTableList(TTavAlias::TAV, {QStringLiteral("TargetsList")}, tlMax, QStringLiteral("Max(ItemID)"), QStringLiteral("Where TendroID = :ID"),
                                 Variant(-1), false, false, {{"ID", targetID}})
        .toInt();
}

void CopyLastModelSettings(int targetID, TkxQuery* workQuery)
{
    PushBusyCursor();
    const auto busy = qScopeGuard([] { PopBusyCursor(); });
    try {
        const QString table = TendroWorkTable(targetID);
        workQuery->Close();
        workQuery->ParamByName(QStringLiteral("AJobNo"))->SetAsInteger(TemplateJob);
        workQuery->Open();
        const auto newest = OpenQuery(QStringLiteral("Select * from ") + table + QStringLiteral(" Order By JobNo desc"), ooReRaise);
        if (newest->IsEmpty()) {
            workQuery->Append();
        } else {
            if (workQuery->IsEmpty())
                workQuery->Append();
            else
                workQuery->Edit();
            CopyRecordValues(newest.get(), workQuery, QString());
        }
        workQuery->FieldByName("JobNo")->SetAsInteger(TemplateJob);
        workQuery->FieldByName("URI")->Clear();
        workQuery->Post();
        DeleteRecords(table, QStringLiteral("Jobno <> %1").arg(TemplateJob));
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ResetBusyCursor();
        PushBusyCursor();
        CancelIfEditing(workQuery);
        ShowError(e, QStringLiteral("CopyLastModelSettings()"));
    }
}

void ShowLastModelUpdate(int targetID, TLabel* dateLabel, TLabel* noteLabel)
{
    const TAreaInfo* area = FirstArea();
    const TDateTime last = area ? GetLastModelDate(targetID, area->Pdk, WizardData.Year) : TDateTime(0);
    dateLabel->SetCaption(last > 0 ? FormatDateTime(QStringLiteral("dddd, d mmmm yyyy h:nn am/pm"), last)
                                   : QStringLiteral("** Unavailable for this Paddock/Season **"));
    ApplyTerminologyToControl(dateLabel);
    const TDateTime stationEnd = area && area->GaugeID > 0 ? GetStationModelEndTime(area->GaugeID) : TDateTime(0);
    noteLabel->SetVisible(last < stationEnd);
}

// --- The page ---------------------------------------------------------------------------------------

TTendroCMonPage::TTendroCMonPage(TComponent* owner, const QString& name, int targetID, bool withPlanting)
    : TForm(owner, name), FTargetID(targetID)
{
    SetCaption(GetTargetName(targetID, false));
    SetClientWidth(600);
    SetClientHeight(380);
    kxWizardPanel1 = new TkxWizardPanel(this, QStringLiteral("kxWizardPanel1"));
    kxWizardPanel1->SetAlign(alClient);
    DialogTitle = new TPanel(kxWizardPanel1, QStringLiteral("DialogTitle"));
    DialogTitle->SetAlign(alTop);
    DialogTitle->SetHeight(28);
    DialogTitle->SetCaption(GetTargetName(targetID, false));
    DialogBody = new TPanel(kxWizardPanel1, QStringLiteral("DialogBody"));
    DialogBody->SetAlign(alClient);
    DialogBody->SetBevelOuter(bvNone);
    qryWork = NewLiveClientQuery(this, QStringLiteral("qryWork"), QStringLiteral("Select * from ") + TendroWorkTable(targetID) + QStringLiteral(" Where JobNo = :AJobNo"));
    qryWork->ParamByName(QStringLiteral("AJobNo"))->SetAsInteger(TemplateJob);
    qryWork->OnNewRecord = [this](TDataSet* ds) { qryWorkNewRecord(ds); };
    dsWork = new TDataSource(this);
    dsWork->SetName(QStringLiteral("dsWork"));
    dsWork->SetDataSet(qryWork);
    if (withPlanting) {
        qryPerennials = NewLiveClientQuery(this, QStringLiteral("qryPerennials"), QStringLiteral("Select * from PerennialCrops Where AutoRecID = :APerennialID"));
        qryPerennials->ParamByName(QStringLiteral("APerennialID"))->SetAsInteger(-1);
        dsPerennials = new TDataSource(this);
        dsPerennials->SetName(QStringLiteral("dsPerennials"));
        dsPerennials->SetDataSet(qryPerennials);
    }
    kxWizardPanel1->OnNew = [this](TObject*) { kxWizardPanel1New(); };
    kxWizardPanel1->OnEntry = [this](TObject*) { kxWizardPanel1Entry(); };
    kxWizardPanel1->OnExit = [this](TObject*) { kxWizardPanel1Exit(); };
    kxWizardPanel1->OnPost = [this](TObject*) { kxWizardPanel1Post(); };
    kxWizardPanel1->OnCanFinish = [this](TObject*, bool& can) { kxWizardPanel1CanFinish(can); };
}

TLabel* TTendroCMonPage::AddLabel(const char* name, const QString& caption, int left, int top, int width)
{
    auto* l = new TLabel(DialogBody, QLatin1String(name), caption);
    l->SetBounds(left, top, width, 16);
    return l;
}

TwwDBComboBox* TTendroCMonPage::AddChoice(const char* name, TDataSource* source, const char* field, const QStringList& items, int left, int top, int width)
{
    auto* c = new TwwDBComboBox(DialogBody, QLatin1String(name));
    c->SetStyle(csDropDownList);
    c->SetMapList(true);
    for (int i = 0; i < items.size(); ++i)
        c->Items().Add(items[i] + QLatin1Char('\t') + QString::number(i));
    c->ApplyList();
    c->SetDataSource(source);
    c->SetDataField(QLatin1String(field));
    c->SetBounds(left, top, width, 21);
    return c;
}

TDBEdit* TTendroCMonPage::AddEdit(const char* name, TDataSource* source, const char* field, int left, int top, int width)
{
    auto* e = new TDBEdit(DialogBody, QLatin1String(name));
    e->SetDataSource(source);
    e->SetDataField(QLatin1String(field));
    e->SetBounds(left, top, width, 21);
    return e;
}

TDBCheckBox* TTendroCMonPage::AddCheck(const char* name, TDataSource* source, const char* field, const QString& caption, int left, int top, int width)
{
    auto* c = new TDBCheckBox(DialogBody, QLatin1String(name), caption);
    c->SetDataSource(source);
    c->SetDataField(QLatin1String(field));
    c->SetBounds(left, top, width, 20);
    return c;
}

void TTendroCMonPage::AddModelUpdate(int top)
{
    AddLabel("lblLastUpdatedCaption", QStringLiteral("This model was last updated : "), 16, top, 180);
    lblLastUpdated = AddLabel("lblLastUpdated", QString(), 200, top, 280);
    lblUpdate = AddLabel("lblUpdate", QStringLiteral("(Update before processing)"), 200, top + 20, 200);
    lblUpdate->SetVisible(false);
    btnRunModel = new TButton(DialogBody, QStringLiteral("btnRunModel"), QStringLiteral("&Update Now"));
    btnRunModel->SetBounds(490, top - 4, 90, 25);
}

QString TTendroCMonPage::ChoiceText(const TwwDBComboBox* box)
{
    return box->ItemIndex() < 0 ? QString() : box->DisplayText(box->ItemIndex());
}

int TTendroCMonPage::WorkCode(const char* field) const
{
    const TField* f = qryWork->Active() ? qryWork->FieldByName(QLatin1String(field)) : nullptr;
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

double TTendroCMonPage::WorkNumber(const char* field) const
{
    const TField* f = qryWork->Active() ? qryWork->FieldByName(QLatin1String(field)) : nullptr;
    return f && !f->IsNull() ? f->AsFloat() : 0;
}

void TTendroCMonPage::qryWorkNewRecord(TDataSet* dataSet)
{
    dataSet->FieldByName("JobNo")->SetAsInteger(TemplateJob);
    if (TField* client = dataSet->FindField("ClientID"))
        client->SetAsInteger(CurrentClientID());
    WorkDefaults(dataSet);
}

void TTendroCMonPage::kxWizardPanel1New()
{
    if (qryPerennials)
        qryPerennials->Close();
    CopyLastModelSettings(FTargetID, qryWork);
}

void TTendroCMonPage::RefreshLastUpdate()
{
    if (lblLastUpdated)
        ShowLastModelUpdate(FTargetID, lblLastUpdated, lblUpdate);
}

void TTendroCMonPage::kxWizardPanel1Entry()
{
    RefreshLastUpdate();
    const TAreaInfo* area = FirstArea();
    if (qryPerennials) {
        qryPerennials->Close();
        qryPerennials->ParamByName(QStringLiteral("APerennialID"))->SetAsInteger(area ? area->PerennialID : -1);
        qryPerennials->Open();
        const bool planted = !qryPerennials->IsEmpty();
        for (QWidget* w : PlantingControls())
            w->setEnabled(planted);
    }
    if (!qryWork->Active()) {
        qryWork->ParamByName(QStringLiteral("AJobNo"))->SetAsInteger(TemplateJob);
        qryWork->Open();
    }
    if (qryWork->IsEmpty())
        qryWork->Append();
    else if (qryWork->State() != dsInsert)
        qryWork->Edit();
}

void TTendroCMonPage::kxWizardPanel1Exit()
{
    PostIfEditing(qryPerennials);
    PostIfEditing(qryWork);
}

void TTendroCMonPage::kxWizardPanel1CanFinish(bool& canFinish)
{
    // Asked as the page is being shown: the entry being shown is the current one.
    canFinish = WizardForm && WizardForm->MovingForward && !WizardForm->ActivityList.empty()
                && WizardForm->CurrentActivity == WizardForm->ActivityList.back().get();
}

void TTendroCMonPage::kxWizardPanel1Post()
{
    const TAreaInfo* area = FirstArea();
    std::unique_ptr<TkxQuery> recs;
    try {
        if (!area)
            throw Exception(QStringLiteral("No Area info!?"));
        PostPending(qryPerennials);
        PostPending(qryWork);
        PushBusyCursor();
        const auto busy = qScopeGuard([] { PopBusyCursor(); });
        const int problem = GetTargetItemID(FTargetID);
        // The record of this job, block and problem: another block's record of the same date and
        // problem is never this one.
        recs = OpenQuery(QStringLiteral("SELECT CMonRecs.* FROM CMonRecs WHERE (JobNo = :JobNo) AND (PdkID = :PdkID) AND ([Year] = :Year) AND "
                                        "(CropCode = :CropCode) AND (ProblemID = :ProblemID)"),
                         {{"JobNo", WizardData.JobNo}, {"PdkID", area->PdkID}, {"Year", WizardData.Year, ftString}, {"CropCode", area->CropCode, ftString},
                          {"ProblemID", problem}},
                         ooLive | ooReRaise);
        if (recs->IsEmpty())
            recs->Append();
        else
            recs->Edit();
        WriteAreaToRecord(area, recs.get());
        recs->FieldByName("Year")->SetAsString(WizardData.Year);
        recs->FieldByName("JobNo")->SetAsInteger(WizardData.JobNo);
        recs->FieldByName("TheDate")->SetAsDateTime(std::floor(WizardData.TheDate));
        recs->FieldByName("CmonType")->SetAsInteger(1);
        recs->FieldByName("PestStageID")->SetAsInteger(0);
        recs->FieldByName("GrowthID")->SetAsInteger(area->GrowthID);
        recs->FieldByName("ProblemID")->SetAsInteger(problem);
        recs->FieldByName("Reading")->SetAsFloat(Reading());
        recs->FieldByName("Comment")->SetAsString(Comment());
        SetPABRIDField(recs.get(), -999);
        SetURIField(recs.get(), true);
        recs->Post();
        // The template becomes the job's row.
        if (qryWork->IsEmpty())
            throw Exception(GetTargetName(FTargetID, false) + QStringLiteral(" - no work table record!?"));
        qryWork->Edit();
        qryWork->FieldByName("JobNo")->SetAsInteger(WizardData.JobNo);
        qryWork->Post();
        PestWizardState().JobNo = WizardData.JobNo;
        UpdatePADiary(CurrentClientID(), 6, WizardData.TheDate);
        UpdateFPYCosts(area->PdkID, WizardData.Year, TRecsIDSet{GetRecsIDForActivityID(6, true)}, false);
        if (WizardForm)
            WizardData.NewRecCount = 1;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        if (recs && (recs->State() == dsInsert || recs->State() == dsEdit))
            recs->Cancel();
        CancelIfEditing(qryWork);
        ResetBusyCursor();
        // The job is all or nothing: its transaction rolls back and no recommendation runs.
        ShowError(e, GetTargetName(FTargetID, false) + QStringLiteral(" Wizard Panel Post"));
        Abort();
    }
}

// --- Black spot ---------------------------------------------------------------------------------------

TfmTendroCMonBS::TfmTendroCMonBS(TComponent* owner) : TTendroCMonPage(owner, QStringLiteral("fmTendroCMonBS"), 1, true)
{
    AddLabel("lblBlackSpot", QStringLiteral("How much black spot do you have in your farm?"), 16, 16, 360);
    cbBlackSpot = AddChoice("cbBlackSpot", dsWork, "Incidence", {"None", "Trace", "Heaps", "Don't know"}, 380, 12, 200);
    AddLabel("lblGrowth", QStringLiteral("Growth rate after flowering :"), 16, 50, 360);
    cbGRAfterFlowering = AddChoice("cbGRAfterFlowering", dsPerennials, "GrowthRateAfterFlowering", {"Low", "High"}, 380, 46, 200);
    AddLabel("lblMaxLevel", QStringLiteral("Maximum level in the past 3 years"), 16, 84, 360);
    cbPdkStatsMaxLevel = AddChoice("cbPdkStatsMaxLevel", dsPerennials, "BlackSpotLevel", {"None", "Crop loss", "Trace", "Don't know"}, 380, 80, 200);
    AddLabel("lblCount", QStringLiteral("Count of Black Spot sprays applied before flowering last year?"), 16, 118, 360);
    seBlackSpotCount = AddEdit("seBlackSpotCount", dsPerennials, "BlackSpotCount", 380, 114, 80);
    AddModelUpdate(170);
    btnRunModel->OnClick = [this](TObject*) { btnRunModelClick(); };
    DoCreate();
}

double TfmTendroCMonBS::Reading() const
{
    const int incidence = WorkCode("Incidence");
    return incidence == 1 ? 5 : incidence == 2 ? 10 : 0;
}

QString TfmTendroCMonBS::Comment() const
{
    return ChoiceText(cbBlackSpot);
}

QList<QWidget*> TfmTendroCMonBS::PlantingControls() const
{
    return {cbGRAfterFlowering, cbPdkStatsMaxLevel, seBlackSpotCount};
}

void TfmTendroCMonBS::WorkDefaults(TDataSet* dataSet)
{
    dataSet->FieldByName("Incidence")->SetAsInteger(0);
}

void TfmTendroCMonBS::btnRunModelClick()
{
    const TAreaInfo* area = FirstArea();
    if (!area)
        return;
    ExecuteTendroModel(1, area->GaugeID, area->Pdk, QString(), cbGRAfterFlowering->Text(), area->CropCode, area->PdkID, true, WizardData.Year);
    RefreshLastUpdate();
}

// --- Botrytis ---------------------------------------------------------------------------------------

TfmTendroCMonBot::TfmTendroCMonBot(TComponent* owner) : TTendroCMonPage(owner, QStringLiteral("fmTendroCMonBot"), 2, true)
{
    AddLabel("lblIncidence", QStringLiteral("Botrytis incidence (%) :"), 16, 16, 300);
    edBotIncidence = AddEdit("edBotIncidence", dsWork, "BotrytisIncidence", 380, 12, 80);
    AddLabel("lblBenz", QStringLiteral("Benzimidazole resistance (%) :"), 16, 46, 300);
    edBotBenzRes = AddEdit("edBotBenzRes", dsWork, "BenzimidazoleResistance", 380, 42, 80);
    AddLabel("lblDicarb", QStringLiteral("Dicarboximide resistance (%) :"), 16, 76, 300);
    edBotDicarb = AddEdit("edBotDicarb", dsWork, "DiCarboximideResistance", 380, 72, 80);
    AddLabel("lblWeather", QStringLiteral("Prevailing summer weather :"), 16, 106, 300);
    cbPdkStatsMaxLevel = AddChoice("cbPdkStatsMaxLevel", dsWork, "Weather", {"Dry (Cool or Warm)", "Cool and Wet", "Warm and Wet"}, 380, 102, 200);
    cbxBotrytis = AddCheck("cbxBotrytis", dsPerennials, "BotrytisPresent", QStringLiteral("Was botrytis present or did you notice any effects from it last year?"),
                           16, 140, 560);
    cbBotBerryDamage = AddCheck("cbBotBerryDamage", dsWork, "BerryDamage", QStringLiteral("Did you observe any berry damage in this paddock this season?"), 16,
                                170, 560);
    DoCreate();
}

double TfmTendroCMonBot::Reading() const
{
    return WorkNumber("BotrytisIncidence");
}

QString TfmTendroCMonBot::Comment() const
{
    return QStringLiteral("Incidence %");
}

QList<QWidget*> TfmTendroCMonBot::PlantingControls() const
{
    return {cbxBotrytis};
}

void TfmTendroCMonBot::WorkDefaults(TDataSet* dataSet)
{
    for (const char* f : {"BotrytisIncidence", "DiCarboximideResistance", "BenzimidazoleResistance"})
        dataSet->FieldByName(QLatin1String(f))->SetAsFloat(0);
    dataSet->FieldByName("Weather")->SetAsInteger(0);
    dataSet->FieldByName("BerryDamage")->SetAsBoolean(false);
}

// --- Downy mildew -------------------------------------------------------------------------------------

TfmTendroCMonDMildew::TfmTendroCMonDMildew(TComponent* owner) : TTendroCMonPage(owner, QStringLiteral("fmTendroCMonDMildew"), 3, true)
{
    AddLabel("lblOilSpots", QStringLiteral("After surveying 200-300 vines,  calculate the number of oil-spots per 50 vines :"), 16, 16, 460);
    edDownyOilSpots = AddEdit("edDownyOilSpots", dsWork, "OilSpotsPer50Vines", 490, 12, 80);
    LongRainPredChk = AddCheck("LongRainPredChk", dsWork, "LongRainPeriod", QStringLiteral("Long rain predicted?"), 16, 46, 300);
    WarmWetNightPredChk = AddCheck("WarmWetNightPredChk", dsWork, "WarmNightTemps", QStringLiteral("Warm wet night predicted?"), 16, 72, 300);
    AddLabel("lblGrowth", QStringLiteral("Growth rate after flowering :"), 16, 106, 300);
    cbGRAfterFlowering = AddChoice("cbGRAfterFlowering", dsPerennials, "GrowthRateAfterFlowering", {"Low", "High"}, 380, 102, 200);
    AddModelUpdate(150);
    btnRunModel->OnClick = [this](TObject*) { btnRunModelClick(); };
    DoCreate();
}

double TfmTendroCMonDMildew::Reading() const
{
    return WorkNumber("OilSpotsPer50Vines");
}

QString TfmTendroCMonDMildew::Comment() const
{
    return QStringLiteral("Oil Spots per 50 vines");
}

QList<QWidget*> TfmTendroCMonDMildew::PlantingControls() const
{
    return {cbGRAfterFlowering};
}

void TfmTendroCMonDMildew::WorkDefaults(TDataSet* dataSet)
{
    dataSet->FieldByName("OilSpotsPer50Vines")->SetAsFloat(0);
    dataSet->FieldByName("LongRainPeriod")->SetAsBoolean(false);
    dataSet->FieldByName("WarmNightTemps")->SetAsBoolean(false);
}

static bool UpdateStationLocation(int gaugeID, const TTendroLocation& location)
{
    TDatabase* db = CurrentDatabase();
    try {
        // The station, its paddocks and its monthly temperatures take the location together.
        TTransactionScope transaction(db, StartWriteTransaction(db));
        ExecuteSQL(QStringLiteral("Update RainGauges Set TendroLocationID = :LocationID, Latitude = :Latitude, Longitude = :Longitude Where GaugeID = :GaugeID"),
                   {{"LocationID", location.LocationID}, {"Latitude", location.Latitude, ftFloat}, {"Longitude", location.Longitude, ftFloat}, {"GaugeID", gaugeID}});
        transaction.CheckOpen();
        ExecuteSQL(QStringLiteral("Update PdkStats Set TendroLocationID = :LocationID Where GaugeID = :GaugeID"),
                   {{"LocationID", location.LocationID}, {"GaugeID", gaugeID}});
        transaction.CheckOpen();
        ReplaceStationTemperatures(gaugeID, QStringLiteral("GaugeID"), location.Location);
        transaction.Commit();
        return true;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Downy Mildew Update Now"));
        return false;
    }
}

void TfmTendroCMonDMildew::btnRunModelClick()
{
    const TAreaInfo* area = FirstArea();
    if (!area)
        return;
    TModelLocation& model = ModelLocation();
    TTendroLocation location;
    const bool found = GetRainGaugeLocation(area->GaugeID, location);
    if (!found || location.LocationID <= 0 || location.Latitude == 0 || location.Longitude == 0 || location.TimeZone == 0) {
        const QString caption = WizardData.Operation ? WizardData.Operation->Name : Caption();
        if (AskYesNoDefaultYes(caption, QStringLiteral("Please Note"),
                               QStringLiteral("The Downy Mildew model requires a location to be specified for the Paddock before proceeding.\n\nDo you wish to "
                                              "configure a location now?"))
            != TavMsgYes)
            return;
        int id = location.LocationID;
        QString name = location.Location;
        double latitude = location.Latitude, longitude = location.Longitude, timeZone = location.TimeZone;
        if (!PickTendroLocation(id, name, latitude, longitude, timeZone) || id <= 0)
            return;
        location = {id, name, latitude, longitude, timeZone};
        RefreshActiveForm(false);
        if (!UpdateStationLocation(area->GaugeID, location))
            return;
    }
    model.ID = location.LocationID;
    model.Name = location.Location;
    model.Latitude = location.Latitude;
    model.Longitude = location.Longitude;
    model.TimeZone = location.TimeZone;
    const int irrigation = qryPerennials->Active() && !qryPerennials->IsEmpty() ? qryPerennials->FieldByName("IrrigationType")->AsInteger() : -1;
    static const char* const words[] = {"None", "Dripper", "Flood", "Overhead", "uvsprink"};
    const QString irrigationType = irrigation >= 0 && irrigation <= 4 ? QString::fromLatin1(words[irrigation]).toLower() : QString();
    ExecuteTendroModel(3, area->GaugeID, area->Pdk, irrigationType, cbGRAfterFlowering->Text(), area->CropCode, area->PdkID, true, WizardData.Year);
    RefreshLastUpdate();
}

// --- Powdery mildew -------------------------------------------------------------------------------------

TfmTendroCMonPMildew::TfmTendroCMonPMildew(TComponent* owner) : TTendroCMonPage(owner, QStringLiteral("fmTendroCMonPMildew"), 5, true)
{
    AddLabel("lblIncidence", QStringLiteral("Powdery mildew incidence :"), 16, 16, 340);
    cbPowderyIncidence = AddChoice("cbPowderyIncidence", dsWork, "Incidence", {"None", "Low", "High", "Don't know"}, 380, 12, 200);
    AddLabel("lblGrowth", QStringLiteral("Growth rate after flowering :"), 16, 50, 340);
    cbGRAfterFlowering = AddChoice("cbGRAfterFlowering", dsPerennials, "GrowthRateAfterFlowering", {"Low", "High"}, 380, 46, 200);
    AddLabel("lblDistance", QStringLiteral("Distance from the nearest source :"), 16, 84, 340);
    cbPowderySrcDistance =
        AddChoice("cbPowderySrcDistance", dsWork, "DistanceFromNearestFarm", {"Less than 100m", "100m to 3km", "More than 3km", "Don't know"}, 380, 80, 200);
    AddLabel("lblLastYear", QStringLiteral(" What was the incidence last year?"), 16, 118, 340);
    cbPowderyMildew = AddChoice("cbPowderyMildew", dsPerennials, "PowderyMildewLevel", {"None", "High", "Low", "Don't know"}, 380, 114, 200);
    DoCreate();
}

double TfmTendroCMonPMildew::Reading() const
{
    const int incidence = WorkCode("Incidence");
    return incidence == 1 ? 5 : incidence == 2 ? 10 : 0;
}

QString TfmTendroCMonPMildew::Comment() const
{
    return ChoiceText(cbPowderyIncidence);
}

QList<QWidget*> TfmTendroCMonPMildew::PlantingControls() const
{
    return {cbPowderyMildew};
}

void TfmTendroCMonPMildew::WorkDefaults(TDataSet* dataSet)
{
    dataSet->FieldByName("Incidence")->SetAsInteger(0);
    dataSet->FieldByName("DistanceFromNearestFarm")->SetAsInteger(0);
}

// --- Light brown apple moth -------------------------------------------------------------------------------

TfmTendroCMonLBAM::TfmTendroCMonLBAM(TComponent* owner) : TTendroCMonPage(owner, QStringLiteral("fmTendroCMonLBAM"), 4, false)
{
    AddLabel("lblEggs", QStringLiteral("Egg masses per vine"), 16, 12, 200);
    AddLabel("lblLarvae", QStringLiteral("Caterpillars per vine"), 300, 12, 200);
    const struct {
        TDBEdit** Edit;
        const char* Name;
        const char* Field;
        const char* Caption;
        int Left, Top;
    } edits[] = {{&edLBAM1, "edLBAM1", "GreenEggs", "Green (fresh) :", 16, 40},       {&edLBAM2, "edLBAM2", "ClearEggs", "Clear (hatched) :", 16, 70},
                 {&edLBAM3, "edLBAM3", "YellowEggs", "Yellow (maturing) :", 16, 100}, {&edLBAM4, "edLBAM4", "BlackEggs", "Black (parasitised) :", 16, 130},
                 {&edLBAM5, "edLBAM5", "SmallLarva", "Small :", 300, 40},             {&edLBAM6, "edLBAM6", "MediumLarva", "Medium :", 300, 70},
                 {&edLBAM7, "edLBAM7", "LargeLarva", "Large :", 300, 100}};
    int n = 0;
    for (const auto& e : edits) {
        AddLabel((QByteArrayLiteral("lblLBAM") + QByteArray::number(++n)).constData(), QLatin1String(e.Caption), e.Left, e.Top + 4, 140);
        *e.Edit = AddEdit(e.Name, dsWork, e.Field, e.Left + 150, e.Top, 70);
    }
    AddLabel("lblAvgMoths", QStringLiteral("Average number of moths in each trap :"), 16, 180, 280);
    edAvgMoths = AddEdit("edAvgMoths", dsWork, "MothsTrapped", 300, 176, 70);
    DoCreate();
}

double TfmTendroCMonLBAM::Reading() const
{
    return WorkNumber("MothsTrapped");
}

QString TfmTendroCMonLBAM::Comment() const
{
    return QStringLiteral("Average number of Moths in each trap");
}

void TfmTendroCMonLBAM::WorkDefaults(TDataSet* dataSet)
{
    for (const char* f : {"GreenEggs", "ClearEggs", "YellowEggs", "BlackEggs", "SmallLarva", "MediumLarva", "LargeLarva", "MothsTrapped"})
        dataSet->FieldByName(QLatin1String(f))->SetAsFloat(0);
}

// --- Mealybugs ---------------------------------------------------------------------------------------

TfmTendroCMonMBugs::TfmTendroCMonMBugs(TComponent* owner) : TTendroCMonPage(owner, QStringLiteral("fmTendroCMonMBugs"), 6, false)
{
    AddLabel("lblMB1", QStringLiteral(" What percentage of leaves have mealybugs?"), 16, 16, 340);
    edMB1 = AddEdit("edMB1", dsWork, "LeavesWithMealyBugs", 380, 12, 80);
    AddLabel("lblMB2", QStringLiteral(" What percentage of bunches have berry damage?"), 16, 50, 340);
    edMB2 = AddEdit("edMB2", dsWork, "BunchesDamaged", 380, 46, 80);
    DoCreate();
}

double TfmTendroCMonMBugs::Reading() const
{
    return WorkNumber("LeavesWithMealyBugs");
}

QString TfmTendroCMonMBugs::Comment() const
{
    return QStringLiteral("Mealybugs on leaves %");
}

void TfmTendroCMonMBugs::WorkDefaults(TDataSet* dataSet)
{
    dataSet->FieldByName("LeavesWithMealyBugs")->SetAsFloat(0);
    dataSet->FieldByName("BunchesDamaged")->SetAsFloat(0);
}

TForm* CreateTendroCMonPage(int activityID)
{
    switch (activityID) {
    case 21: return new TfmTendroCMonBS(nullptr);
    case 22: return new TfmTendroCMonBot(nullptr);
    case 23: return new TfmTendroCMonDMildew(nullptr);
    case 24: return new TfmTendroCMonPMildew(nullptr);
    case 25: return new TfmTendroCMonLBAM(nullptr);
    case 26: return new TfmTendroCMonMBugs(nullptr);
    default: return nullptr;
    }
}
