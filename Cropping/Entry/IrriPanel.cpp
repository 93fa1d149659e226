#include "Cropping/Entry/IrriPanel.h"

#include "Rainfall/frmEnvironConfigLists.h"
#include "Setup/PdkStats.h"
#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/PadGlobals.h"
#include "Shared/Common/URI.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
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
#include "Shared/db/SQLParams.h"
#include "Shared/db/dBLists.h"
#include "Shared/db/dbDirect.h"
#include "Shared/db/dbListsCropAreas.h"
#include "Shared/db/dbListsFill.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilCopy.h"
#include "src/Controls/kxWizard.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"

#include <QScopeGuard>
#include <map>
#include <set>

using namespace ItemPage;

namespace {

double Divide(double a, double b)
{
    return b != 0 ? a / b : 0;
}

int AreaUnitID()
{
    const TUnitRecord* unit = GlobalAreaUnit();
    return unit ? unit->UnitID : IrriCalc::unHectare;
}

// The water of one unit in another of the same kind; unchanged between units that do not convert.
double ConvertWater(int From, int To, double Value)
{
    if (From < 1 || To < 1 || From == To || GetUnitType(From) != GetUnitType(To))
        return Value;
    return UnitConvert(From, To, Value);
}

// The unit emitter outputs are kept in: litres, or US gallons under imperial units.
int EmitterBaseUnit(bool metric)
{
    return metric ? IrriCalc::unLitre : IrriCalc::unUSGallon;
}

} // namespace

TIrriPanelForm::TIrriPanelForm(TComponent* owner)
    : TMultiPanelForm(owner, QStringLiteral("IrriPanelForm"))
{
    FMode = CurrentMode();
    DialogTitle->SetCaption(QStringLiteral("Irrigation"));
    NewConsumable->SetCaption(QStringLiteral("New/Edit Water Sources..."));
    ChooseMix->SetCaption(QStringLiteral("Insert pre-saved Irrigation Group"));
    SaveAsMix1->SetCaption(QStringLiteral("Save as new Irrigation Group..."));
    BrowseRenameDeleteMixes1->SetCaption(QStringLiteral("Browse/Rename/Delete Groups..."));
    for (TMenuItem* groupItem : {ChooseMix, SaveAsMix1, BrowseRenameDeleteMixes1})
        groupItem->SetVisible(false);
    NewEditPaddocks1 = new TMenuItem(this, QStringLiteral("NewEditPaddocks1"), QStringLiteral("New/Edit Paddocks..."));
    ToolsMenu->Items()->Insert(1, NewEditPaddocks1);
    NewEditPaddocks1->SetVisible(FMode == imEmitter);
    NewEditPaddocks1->OnClick = [this](TObject*) { NewEditPaddocks1Click(); };
    ClearAll->OnClick = [this](TObject*) { IrriClearAllClick(); };

    KeyCombo = new TwwDBComboBox(pnlGridBack, QStringLiteral("KeyCombo"));
    KeyCombo->SetMapList(true);
    KeyCombo->SetVisible(false);

    PumpList = new TkxQuery(this);
    PumpList->SetName(QStringLiteral("PumpList"));
    PumpList->SetDatabaseName(TavLocalDBName);

    // The work table and its fields, in the grid's order.
    NewRecs->SetTableName(QStringLiteral("IrriRecsWork"));
    const QString perHour = QStringLiteral("#########.####");
    const QString water = QStringLiteral("############.####");
    auto* pump = AddField<TIntegerField>(NewRecs, this, "PumpID", "Pump");
    pump->SetRequired(true);
    pump->SetDisplayWidth(16);
    auto* hours = AddField<TFloatField>(NewRecs, this, "Hours", "Hours ");
    hours->SetDisplayFormat(QStringLiteral("#########.###"));
    hours->SetDisplayWidth(7);
    auto* ratePerHour = AddField<TFloatField>(NewRecs, this, "AppRatePerHour", "Application Rate~ (mm.) Per Hour");
    ratePerHour->SetDisplayFormat(perHour);
    ratePerHour->SetPrecision(2);
    ratePerHour->SetDisplayWidth(13);
    auto* emitterOutput = AddField<TFloatField>(NewRecs, this, "EmitterOutput", "Total Output~Per Hour~Per Emitter", false);
    emitterOutput->SetFieldKind(fkCalculated);
    emitterOutput->SetDisplayWidth(12);
    auto* emitterTotOp = AddField<TFloatField>(NewRecs, this, "EmitterTotOp", "Total~Output~Per Emitter", false);
    emitterTotOp->SetFieldKind(fkCalculated);
    emitterTotOp->SetDisplayWidth(12);
    auto* output = AddField<TFloatField>(NewRecs, this, "Output", "Total Output~Per Hour");
    output->SetDisplayFormat(water);
    output->SetDisplayWidth(12);
    auto* totOp = AddField<TFloatField>(NewRecs, this, "TotOp", "Total~Output");
    totOp->SetDisplayFormat(water);
    totOp->SetDisplayWidth(12);
    auto* appRate = AddField<TFloatField>(NewRecs, this, "AppRate", "Total mm.~Applied");
    appRate->SetDisplayFormat(perHour);
    appRate->SetDisplayWidth(10);
    auto* totCst = AddField<TCurrencyField>(NewRecs, this, "TotCst", "Total~Cost");
    totCst->SetDisplayWidth(11);
    auto* costHa = AddField<TCurrencyField>(NewRecs, this, "CostHa", "Cost~Per Ha");
    costHa->SetFieldKind(fkCalculated);
    costHa->SetReadOnly(true);
    costHa->SetDisplayWidth(11);
    auto* valve = AddField<TIntegerField>(NewRecs, this, "ValveID", "Valve", false);
    valve->SetDisplayWidth(35);
    auto* ho = AddField<TStringField>(NewRecs, this, "Ho", "Ho", false);
    ho->SetSize(1);
    ho->SetFieldKind(fkLookup);
    ho->SetLookupDataSet(PumpList);
    ho->SetKeyFields(QStringLiteral("PumpID"));
    ho->SetLookupKeyFields(QStringLiteral("PumpID"));
    ho->SetLookupResultField(QStringLiteral("Ho"));
    for (const char* hidden : {"UnitID", "PABRID", "TotalValveEmmiters", "ClientID"})
        AddField<TIntegerField>(NewRecs, this, hidden, hidden, false);
    AddField<TFloatField>(NewRecs, this, "TotalValveArea", "TotalValveArea", false);
    AddField<TBooleanField>(NewRecs, this, "Applied", "Applied", false);
    AddField<TStringField>(NewRecs, this, "URI", "URI", false)->SetSize(32);

    pump->OnChange = [this](TField*) { NewRecsPumpIDChange(); };
    hours->OnChange = [this](TField*) { NewRecsHoursChange(); };
    output->OnChange = [this](TField*) { NewRecsOutputChange(); };
    totOp->OnChange = [this](TField*) { NewRecsTotOpChange(); };
    appRate->OnChange = [this](TField*) { NewRecsAppRateChange(); };
    ratePerHour->OnChange = [this](TField*) { NewRecsAppRatePerHourChange(); };
    totCst->OnChange = [this](TField*) { NewRecsTotCstChange(); };
    NewRecs->OnNewRecord = [this](TDataSet*) { NewRecsNewRecord(); };
    NewRecs->BeforePost = [this](TDataSet*) { NewRecsBeforePost(); };
    NewRecs->OnCalcFields = [this](TDataSet*) { NewRecsCalcFields(); };

    // What the cells show: water with its unit, depths in mm or points, costs with the pump's cost type.
    const auto number = [](double value) { return FormatFloat(QStringLiteral("#########0.####"), value); };
    output->OnGetText = [this, number](TField* f, QString& text, bool) {
        if (f->IsNull()) {
            text.clear();
            return;
        }
        double value = f->AsFloat();
        int unit = Int(NewRecs, "UnitID");
        if (FMode == imValve) {
            value = IrriCalc::ValveRowToPosted(value, Metric());
            unit = IrriCalc::ValvePostedUnit(Metric());
        }
        text = Format(QStringLiteral("%s / Hr"), {number(value) + QLatin1Char(' ') + (unit > 0 ? GetUnitName(unit, 1) : QString())});
    };
    // A valve's total in the unit its output an hour shows in and its records are posted in, never
    // megalitres beside litres an hour.
    totOp->OnGetText = [this, number](TField* f, QString& text, bool) {
        double value = f->AsFloat();
        int unit = Int(NewRecs, "UnitID");
        if (FMode == imValve) {
            value = IrriCalc::ValveRowToPosted(value, Metric());
            unit = IrriCalc::ValvePostedUnit(Metric());
        }
        text = f->IsNull() ? QString() : number(value) + QLatin1Char(' ') + (unit > 0 ? GetUnitName(unit, 1) : QString());
    };
    // A valve's total typed as shown, in litres (its unit's name after it or not), kept in the row's unit.
    totOp->OnSetText = [this](TField* f, const QString& text) {
        double posted = 0;
        if (FMode != imValve || !TryStrToFloat(text.trimmed().section(QLatin1Char(' '), 0, 0), posted)) {
            f->SetAsString(text);
            return;
        }
        f->SetAsFloat(posted / IrriCalc::ValveRowToPosted(1, Metric()));
    };
    const auto depthText = [this, number](TField* f, QString& text, bool) {
        if (FMode == imEmitter && SeveralAreas())
            text = QStringLiteral("Various");
        else
            text = f->IsNull() ? QString() : number(f->AsFloat()) + (Metric() ? QStringLiteral(" mm.") : QStringLiteral(" Pts."));
    };
    appRate->OnGetText = depthText;
    ratePerHour->OnGetText = depthText;
    const auto perEmitterText = [this](TField* f, QString& text, bool) {
        if (FMode == imEmitter && SeveralAreas()) {
            text = QStringLiteral("Various");
            return;
        }
        const int unit = Int(NewRecs, "UnitID");
        text = f->AsString() + QLatin1Char(' ') + (unit > 0 ? GetUnitName(unit, 1) : QString());
    };
    emitterOutput->OnGetText = perEmitterText;
    emitterTotOp->OnGetText = perEmitterText;
    totCst->OnGetText = [this](TField* f, QString& text, bool displayText) {
        text = f->IsNull() ? QString() : Format(QStringLiteral("%m"), {f->AsFloat()});
        const QString costType = NewRecs->FieldByName("Ho")->AsString();
        if (displayText && !text.isEmpty() && !costType.isEmpty())
            text += QStringLiteral(" (") + costType + QLatin1Char(')');
    };

    Selections->SetTitleLines(FMode == imEmitter ? 3 : 2);
    ShowColumns();
    DoCreate();
}

TIrriPanelForm::TMode TIrriPanelForm::CurrentMode()
{
    if (WizardData.RecordByValves)
        return imValve;
    if (ProgramOptions.Irrigation && ProgramOptions.UseEmitter && !EditionFlags.CropDiaryEdition)
        return imEmitter;
    return imPump;
}

bool TIrriPanelForm::LoadingEditedJob() const
{
    return WizardData.EditingExisting && !WizardData.EditorRowsLoaded;
}

bool TIrriPanelForm::SeveralAreas() const
{
    const bool alone = WizardData.EditingExisting && !WizardData.ApplyChangesToAll;
    return !alone && WizardData.AreaList && WizardData.AreaList->Count() > 1;
}

bool TIrriPanelForm::Metric() const
{
    return MetricFlag();
}

void TIrriPanelForm::Set(const char* field, double value)
{
    SetReadOnlyFieldValue(NewRecs->FieldByName(QString::fromLatin1(field)), value, NewRecsDataSouce);
}

// --- page events --------------------------------------------------------------------------------------

void TIrriPanelForm::kxWizardPanel1Create()
{
    TMultiPanelForm::kxWizardPanel1Create();
    if (FMode != imValve) {
        AddCheckedField(QStringLiteral("Hours"), ckAboveZero);
        if (FMode != imEmitter)
            AddCheckedField(QStringLiteral("AppRate"), ckAboveZero);
    }
    AddCheckedField(QStringLiteral("TotCst"), ckAboveZero);
    ExecuteWorkSQL(QStringLiteral("DELETE FROM IrriRecsWork"));
    NewRecs->Open();
    NewRecs->SetFilter(QStringLiteral("ClientID = %1").arg(CurrentClientID()));
    NewRecs->SetFiltered(true);
    if (FMode == imValve)
        FillValves(KeyCombo, CurrentClientID());
    FilterPumps(WizardData.EditingExisting ? QString() : FMode == imEmitter ? QStringLiteral("=") : QStringLiteral("<>"));
}

// The client's pumps, all of them, only the "Emitters" pump ("=") or all but it ("<>").
void TIrriPanelForm::FilterPumps(const QString& filter)
{
    PumpList->Close();
    QString sql = QStringLiteral("SELECT * FROM PumpList WHERE (ClientID = :ClientID)");
    if (!filter.isEmpty())
        sql += QStringLiteral(" AND (Pump %1 :Emitters)").arg(filter);
    PumpList->SetSQLText(sql + QStringLiteral(" ORDER BY Pump"));
    TSQLParams params{{"ClientID", CurrentClientID()}};
    if (!filter.isEmpty())
        params.emplace_back("Emitters", QString::fromLatin1(EmittersPump));
    BindSQLParams(PumpList, params);
    PumpList->Open();
    FillPumpCombo();
}

void TIrriPanelForm::FillPumpCombo()
{
    if (FMode == imValve)
        return;
    KeyCombo->Items().Clear();
    const TBookmark mark = PumpList->GetBookmark();
    for (PumpList->First(); !PumpList->Eof(); PumpList->Next())
        AddComboMapItem(KeyCombo, Int(PumpList, "PumpID"), PumpList->FieldByName("Pump")->AsString());
    if (!mark.isEmpty())
        PumpList->GotoBookmark(mark);
}

bool TIrriPanelForm::LocatePump(int PumpID)
{
    return PumpList->Active() && PumpID > 0 && PumpList->Locate(QStringLiteral("PumpID"), PumpID);
}

int TIrriPanelForm::EmittersPumpID()
{
    return GetIntegerFromSQL(QStringLiteral("SELECT PumpID FROM PumpList WHERE (ClientID = :ClientID) AND (Pump = :Pump)"),
                             {{"ClientID", CurrentClientID()}, {"Pump", QString::fromLatin1(EmittersPump)}}, 0);
}

void TIrriPanelForm::kxWizardPanel1New()
{
    if (FMode == imEmitter)
        SetEmitterColumnsWritable(true);
    TMultiPanelForm::kxWizardPanel1New();
    NewRecs->Close();
    ExecuteWorkSQL(QStringLiteral("DELETE FROM IrriRecsWork"));
    NewRecs->Open();
    SyncHeldRows();
    FValveWarningShown = false;
    if (FMode == imValve)
        return;
    if (FMode == imEmitter) {
        if (!WizardData.EditingExisting) {
            if (const int emitters = EmittersPumpID(); emitters > 0) {
                NewRecs->Append();
                NewRecs->FieldByName("PumpID")->SetAsInteger(emitters);
                NewRecs->Post();
            }
        }
        SetupEmitterColumns();
    }
}

void TIrriPanelForm::kxWizardPanel1Entry()
{
    TMultiPanelForm::kxWizardPanel1Entry();
    NewRecs->Refresh();
    if ((WizardData.AreaChangedPages & AreaChangeBit) && !LoadingEditedJob()) {
        if (FMode == imEmitter) {
            ForEachRow([this] {
                ApplyPump(false, true);
                NewRecsHoursChange();
            });
        } else {
            ForEachRow([this] { NewRecsTotOpChange(); });
        }
    }
    WizardData.AreaChangedPages &= ~AreaChangeBit;
    SetCostFieldsVisible();
    if (FMode == imValve) {
        FillValves(KeyCombo, CurrentClientID());
        SetupValveColumns();
        PrepareWorkTableRecordsForSelectedValves();
        // The valves' outputs and areas may have changed with the areas: the hours give the water again.
        ForEachRow([this] { NewRecsHoursChange(); });
    } else if (WizardData.EditingExisting) {
        FilterPumps(QString());
        const int emitters = EmittersPumpID();
        const bool jobUsesEmitters = emitters > 0 && NewRecs->Locate(QStringLiteral("PumpID"), emitters);
        if (FMode == imEmitter) {
            if (jobUsesEmitters)
                FilterPumps(QStringLiteral("="));
            SetupEmitterColumns();
        } else if (jobUsesEmitters) {
            SetupEmitterColumns();
        } else {
            FilterPumps(QStringLiteral("<>"));
        }
    } else if (FMode == imEmitter) {
        SetupEmitterColumns();
    }
    ShowColumns();
    NewRecs->First();
}

void TIrriPanelForm::kxWizardPanel1Activate()
{
    TMultiPanelForm::kxWizardPanel1Activate();
    if (WizardForm)
        WizardForm->SetHelpContext(9891);
}

bool TIrriPanelForm::kxWizardPanel1Abort()
{
    return NewRecs->Active() && !NewRecs->IsEmpty();
}

// --- columns ------------------------------------------------------------------------------------------

void TIrriPanelForm::SetEmitterColumnsWritable(bool writable)
{
    for (const char* f : {"PumpID", "AppRatePerHour", "Output", "TotOp", "AppRate"})
        NewRecs->FieldByName(QString::fromLatin1(f))->SetReadOnly(!writable);
}

void TIrriPanelForm::AreasRescaled()
{
    if (FMode != imEmitter)
        return;
    SetupEmitterColumns();
    if (!NewRecs->Active() || NewRecs->IsEmpty())
        return;
    ApplyPump(false, true);
    if (NewRecs->State() == dsBrowse)
        NewRecs->Edit();
    NewRecsHoursChange();
}

void TIrriPanelForm::SetupEmitterColumns()
{
    const bool locked = !LoadingEditedJob();
    for (const char* f : {"PumpID", "TotOp", "AppRatePerHour", "EmitterOutput", "EmitterTotOp", "AppRate"})
        NewRecs->FieldByName(QString::fromLatin1(f))->SetReadOnly(locked);
    NewRecs->FieldByName("AppRate")->SetDisplayLabel(QStringLiteral("Total mm.~Applied~(Ave)"));
    DBNavigator1->SetEnabled(false);
    Selections->SetKeyOptions(Selections->KeyOptions() & ~(dgAllowInsert | dgAllowDelete));
    Selections->SetTitleLines(3);
    ShowColumns();
}

void TIrriPanelForm::SetupValveColumns()
{
    for (const char* f : {"AppRatePerHour", "Output", "TotOp", "AppRate", "TotCst", "CostHa"})
        NewRecs->FieldByName(QString::fromLatin1(f))->SetDisplayWidth(15);
    for (const char* f : {"ValveID", "PumpID", "AppRatePerHour", "Output", "AppRate"})
        NewRecs->FieldByName(QString::fromLatin1(f))->SetReadOnly(true);
    DBNavigator1->SetVisibleButtons((1u << nbPost) | (1u << nbCancel));
    Selections->SetKeyOptions(Selections->KeyOptions() & ~(dgAllowInsert | dgAllowDelete));
    ClearAll->SetVisible(false);
    ShowColumns();
}

// The grid's columns by mode: the pump (or valve) first, then the mode's own order.
void TIrriPanelForm::ShowColumns()
{
    QStringList fields;
    switch (FMode) {
    case imValve: fields = {"ValveID", "Hours", "AppRatePerHour", "Output", "TotOp", "AppRate", "TotCst", "CostHa"}; break;
    case imEmitter:
        fields = {"PumpID", "Hours"};
        if (SeveralAreas())
            fields << QStringLiteral("TotOp");
        fields << QStringLiteral("AppRatePerHour") << QStringLiteral("EmitterOutput") << QStringLiteral("EmitterTotOp") << QStringLiteral("AppRate")
               << QStringLiteral("TotCst") << QStringLiteral("CostHa");
        break;
    case imPump: fields = {"PumpID", "Hours", "AppRatePerHour", "Output", "TotOp", "AppRate", "TotCst", "CostHa"}; break;
    }
    const bool costs = PABRState.PABRMode != amRecommendation || ProgramOptions.ShowPdkRexCosts || PABRState.ConversionKind != 0;
    TStrings& selected = Selections->Selected();
    selected.BeginUpdate();
    selected.Clear();
    for (const QString& name : fields) {
        TField* f = NewRecs->FieldByName(name);
        if (!costs && (name == QLatin1String("TotCst") || name == QLatin1String("CostHa")))
            continue;
        selected.Add(name + QLatin1Char('\t') + QString::number(f->DisplayWidth()) + QLatin1Char('\t') + f->DisplayLabel()
                     + (f->ReadOnly() ? QStringLiteral("\tT") : QString()));
    }
    selected.EndUpdate();
    Selections->ControlType().Clear();
    Selections->ControlType().Add(QString::fromLatin1(FMode == imValve ? "ValveID" : "PumpID") + QStringLiteral(";CustomEdit;KeyCombo"));
    Selections->ApplySelected();
    const bool centred = FMode == imEmitter && SeveralAreas();
    for (const char* f : {"AppRatePerHour", "AppRate", "EmitterOutput", "EmitterTotOp"})
        if (TColumn* c = Selections->Columns().Find(QString::fromLatin1(f)))
            c->SetAlignment(centred ? taCenter : taRightJustify);
}

// --- the work rows ------------------------------------------------------------------------------------

void TIrriPanelForm::ForEachRow(const std::function<void()>& procedure)
{
    const bool reset = FResetHours;
    FResetHours = false;
    const auto restore = qScopeGuard([this, reset] { FResetHours = reset; });
    ForEachWorkRow(procedure);
}

void TIrriPanelForm::NewRecsNewRecord()
{
    TMultiPanelForm::NewRecsNewRecord();
    // A pump's row outside valves carries valve 0, so that the key refuses the same pump twice.
    if (FMode != imValve && !LoadingEditedJob())
        NewRecs->FieldByName("ValveID")->SetAsInteger(0);
}

void TIrriPanelForm::NewRecsBeforePost()
{
    TField* pump = NewRecs->FieldByName("PumpID");
    if (pump->IsNull() || pump->AsInteger() <= 0) {
        NewRecs->Cancel();
        Abort();
    }
}

std::vector<IrriCalc::TEmitterSource> TIrriPanelForm::EmitterSources(const TAreaInfo* Area)
{
    std::vector<IrriCalc::TEmitterSource> sources;
    std::unique_ptr<TkxQuery> q;
    if (ProgramFlags.ViticultureOnlyFlag) {
        QString sql = QStringLiteral("SELECT AutoRecID, EmitterOutput, TotalEmmitters, CropYear, RetiredYear FROM PerennialCrops WHERE (PdkID = :PdkID)");
        TSQLParams params{{"PdkID", Area->PdkID}};
        if (Area->CropCode != QLatin1String("#")) {
            sql += QStringLiteral(" AND (AutoRecID = :Perennial)");
            params.emplace_back("Perennial", Area->PerennialID);
        }
        q = OpenQuery(sql, params, ooReRaise);
        for (; !q->Eof(); q->Next()) {
            if (Area->CropCode == QLatin1String("#")) {
                // A whole paddock: the perennial crops current in the season.
                const QString season = Area->Year.isEmpty() ? WizardData.Year : Area->Year;
                const QString established = q->FieldByName("CropYear")->AsString();
                const QString retired = q->FieldByName("RetiredYear")->AsString();
                if ((!established.isEmpty() && established > season) || (!retired.isEmpty() && retired < season))
                    continue;
            }
            sources.push_back({q->FieldByName("EmitterOutput")->AsFloat(), q->FieldByName("TotalEmmitters")->AsInteger()});
        }
    } else {
        q = OpenQuery(QStringLiteral("SELECT EmitterOutput, TotalEmmitters FROM PdkStats WHERE (PdkID = :PdkID)"), {{"PdkID", Area->PdkID}}, ooReRaise);
        for (; !q->Eof(); q->Next())
            sources.push_back({q->FieldByName("EmitterOutput")->AsFloat(), q->FieldByName("TotalEmmitters")->AsInteger()});
    }
    return sources;
}

IrriCalc::TEmitterTotals TIrriPanelForm::SumEmitterOutput(const TAreaInfo* Area, double Hours, int RowUnitID)
{
    std::vector<IrriCalc::TEmitterSource> sources;
    if (Area) {
        sources = EmitterSources(Area);
    } else if (WizardData.AreaList) {
        for (int i = 0; i < WizardData.AreaList->Count(); ++i) {
            const auto more = EmitterSources(WizardData.AreaList->Items(i));
            sources.insert(sources.end(), more.begin(), more.end());
        }
    }
    IrriCalc::TEmitterTotals totals = IrriCalc::SumEmitters(sources, FPumpOutput, Hours);
    totals.Water = ConvertWater(EmitterBaseUnit(Metric()), RowUnitID, totals.Water);
    return totals;
}

void TIrriPanelForm::ApplyPump(bool ResetHours, bool SetOutput)
{
    if (FMode == imValve || LoadingEditedJob() || !LocatePump(Int(NewRecs, "PumpID")))
        return;
    FPumpOutput = Num(PumpList, "Output");
    if (FMode == imEmitter)
        NewRecs->FieldByName("PumpID")->SetReadOnly(false);
    const auto relock = qScopeGuard([this] {
        if (FMode == imEmitter && !LoadingEditedJob())
            NewRecs->FieldByName("PumpID")->SetReadOnly(true);
    });
    if (NewRecs->State() == dsBrowse)
        NewRecs->Edit();
    const int pumpUnit = Int(PumpList, "UnitID");
    Set("UnitID", pumpUnit);
    if (IrriCalc::IsRatePump(pumpUnit)) {
        const IrriCalc::TRateRow rate = IrriCalc::RatePumpRow(FPumpOutput, Metric());
        Set("UnitID", rate.UnitID);
        if (ResetHours)
            Set("Hours", 1);
        Set("AppRatePerHour", rate.AppRatePerHour);
        return;
    }
    FTotalEmitters = 0;
    if (!SetOutput)
        return;
    // Emitters of the one area chosen (or of the edited record changed alone) give the output.
    const bool alone = WizardData.EditingExisting && !WizardData.ApplyChangesToAll;
    const bool oneArea = alone || (WizardData.AreaList && WizardData.AreaList->Count() == 1);
    if (FMode == imEmitter || (ProgramOptions.UseValves && oneArea)) {
        if (!oneArea)
            return;
        TAreaInfo* area = nullptr;
        if (WizardData.AreaList && WizardData.AreaList->Count() > 0) {
            area = WizardData.AreaList->Items(0);
            if (alone)
                for (int i = 0; i < WizardData.AreaList->Count(); ++i)
                    if (WizardData.AreaList->Items(i)->PdkID == WizardData.EditedPdkID
                        && WizardData.AreaList->Items(i)->CropCode == WizardData.EditedCropCode)
                        area = WizardData.AreaList->Items(i);
        }
        if (!area) {
            NewRecs->FieldByName("PumpID")->SetReadOnly(true);
            return;
        }
        const auto sources = EmitterSources(area);
        double emitterOutput = 0;
        if (sources.size() == 1) {
            emitterOutput = sources.front().EmitterOutput;
            FTotalEmitters = sources.front().Emitters;
        }
        // A pump on an area without emitters (valves in use, this job by pump) puts out its own output:
        // no emitters would make the water and the depth 0 though the pump ran.
        const bool noEmitters = FMode != imEmitter && FTotalEmitters <= 0;
        if (!noEmitters) {
            if (emitterOutput > 0)
                Set("Output", ConvertWater(EmitterBaseUnit(Metric()), Int(NewRecs, "UnitID"), emitterOutput * FTotalEmitters));
            else
                Set("Output", FPumpOutput * FTotalEmitters);
            if (ResetHours)
                Set("Hours", 0);
            return;
        }
    }
    Set("Output", FPumpOutput);
    if (ResetHours)
        Set("Hours", 1);
}

void TIrriPanelForm::NewRecsPumpIDChange()
{
    if (FGuard)
        return;
    FGuard = true;
    const auto release = qScopeGuard([this] { FGuard = false; });
    ApplyPump(FResetHours, true);
    FGuard = false;
    NewRecsHoursChange();
}

void TIrriPanelForm::NewRecsHoursChange()
{
    if (FGuard || LoadingEditedJob())
        return;
    FGuard = true;
    const auto release = qScopeGuard([this] { FGuard = false; });
    const double hours = Num(NewRecs, "Hours");
    if (FMode != imValve && LocatePump(Int(NewRecs, "PumpID")) && IrriCalc::IsRatePump(Int(PumpList, "UnitID"))) {
        // A rate pump lays its depth an hour: the hours give the depth, the depth the water.
        const double depth = Num(NewRecs, "AppRatePerHour") * hours;
        Set("AppRate", depth);
        Set("TotOp", AppRateToOutput(depth));
        Set("Output", Divide(Num(NewRecs, "TotOp"), hours));
    } else if (FMode == imEmitter && SeveralAreas()) {
        const IrriCalc::TEmitterTotals all = SumEmitterOutput(nullptr, hours, Int(NewRecs, "UnitID"));
        FTotalEmitters = all.Emitters;
        Set("Output", Divide(all.Water, hours));
        Set("TotOp", all.Water);
    } else {
        Set("TotOp", Num(NewRecs, "Output") * hours);
    }
    RecalcRow();
}

void TIrriPanelForm::NewRecsOutputChange()
{
    if (FGuard || LoadingEditedJob())
        return;
    FGuard = true;
    const auto release = qScopeGuard([this] { FGuard = false; });
    Set("TotOp", Num(NewRecs, "Output") * Num(NewRecs, "Hours"));
    RecalcRow();
}

void TIrriPanelForm::NewRecsTotOpChange()
{
    if (FGuard || LoadingEditedJob())
        return;
    FGuard = true;
    const auto release = qScopeGuard([this] { FGuard = false; });
    const double hours = Num(NewRecs, "Hours");
    const double totOp = Num(NewRecs, "TotOp");
    if (FMode == imValve) {
        Set("Hours", Divide(totOp, Num(NewRecs, "Output")));
    } else if (LocatePump(Int(NewRecs, "PumpID")) && IrriCalc::IsRatePump(Int(PumpList, "UnitID"))) {
        Set("TotOp", AppRateToOutput(Num(NewRecs, "AppRate")));
        Set("Output", Divide(Num(NewRecs, "TotOp"), hours));
    } else if (LocatePump(Int(NewRecs, "PumpID")) && PumpList->FieldByName("Output")->IsNull()) {
        Set("Output", Divide(totOp, hours));
    } else if (!(FMode == imEmitter && SeveralAreas())) {
        Set("Hours", Divide(totOp, Num(NewRecs, "Output")));
    }
    RecalcRow();
}

void TIrriPanelForm::NewRecsAppRateChange()
{
    if (FGuard || LoadingEditedJob())
        return;
    FGuard = true;
    const auto release = qScopeGuard([this] { FGuard = false; });
    Set("TotOp", AppRateToOutput(Num(NewRecs, "AppRate")));
    const double hours = Num(NewRecs, "Hours");
    if (hours > 0) {
        Set("AppRatePerHour", Num(NewRecs, "AppRate") / hours);
        Set("Output", Num(NewRecs, "TotOp") / hours);
    }
    RecalcRow();
}

void TIrriPanelForm::NewRecsAppRatePerHourChange()
{
    if (FGuard || LoadingEditedJob())
        return;
    const double hours = Num(NewRecs, "Hours");
    if (hours <= 0)
        return;
    FGuard = true;
    const auto release = qScopeGuard([this] { FGuard = false; });
    Set("AppRate", Num(NewRecs, "AppRatePerHour") * hours);
    Set("TotOp", AppRateToOutput(Num(NewRecs, "AppRate")));
    Set("Output", Num(NewRecs, "TotOp") / hours);
    RecalcRow();
}

void TIrriPanelForm::NewRecsTotCstChange()
{
    if (NewRecs->State() == dsEdit || NewRecs->State() == dsInsert)
        NewRecsCalcFields();
    UpdateTotalCostPerArea();
}

double TIrriPanelForm::OutputToAppRate(double Area, double Water)
{
    return IrriCalc::OutputToAppRate(Int(NewRecs, "PumpID"), Int(NewRecs, "UnitID"), Area, AreaUnitID(), Water, Metric());
}

double TIrriPanelForm::AppRateToOutput(double AppRate)
{
    return IrriCalc::AppRateToOutput(Int(NewRecs, "PumpID"), Int(NewRecs, "UnitID"), GetWizardTotalArea(), AreaUnitID(), AppRate, Metric());
}

// The pump's cost for the water of the row (in the row's unit): per hour, or per unit of water where a
// cost per kilolitre of a valve or of the emitters takes the water in kilolitres first.
double TIrriPanelForm::RowPumpCost(double Water)
{
    if (!LocatePump(Int(NewRecs, "PumpID")))
        return 0;
    return PriceIrrigation(PumpCostingOf(PumpList), Water, Num(NewRecs, "Hours"), Int(NewRecs, "UnitID"), Metric(), FMode == imValve);
}

void TIrriPanelForm::RecalcRow()
{
    if (LoadingEditedJob())
        return;
    if (FMode == imValve) {
        Set("AppRate", OutputToAppRate(Num(NewRecs, "TotalValveArea"), Num(NewRecs, "TotOp")));
        Set("AppRatePerHour", Divide(Num(NewRecs, "AppRate"), Num(NewRecs, "Hours")));
        Set("TotCst", RowPumpCost(Num(NewRecs, "TotOp")));
    } else {
        Set("TotCst", RowPumpCost(Num(NewRecs, "TotOp")));
        Set("AppRate", OutputToAppRate(GetWizardTotalArea(), Num(NewRecs, "TotOp")));
        if (!(LocatePump(Int(NewRecs, "PumpID")) && IrriCalc::IsRatePump(Int(PumpList, "UnitID"))))
            Set("AppRatePerHour", Divide(Num(NewRecs, "AppRate"), Num(NewRecs, "Hours")));
    }
    NewRecsCalcFields();
    Selections->Invalidate();
}

void TIrriPanelForm::NewRecsCalcFields()
{
    const double area = FMode == imValve ? Num(NewRecs, "TotalValveArea") : GetWizardTotalArea();
    NewRecs->FieldByName("CostHa")->SetAsFloat(area > 0 ? RoundTo2Decimals(Num(NewRecs, "TotCst") / area) : 0);
    if (FMode == imEmitter) {
        NewRecs->FieldByName("EmitterOutput")->SetAsFloat(Divide(Num(NewRecs, "Output"), FTotalEmitters));
        NewRecs->FieldByName("EmitterTotOp")->SetAsFloat(Divide(Num(NewRecs, "TotOp"), FTotalEmitters));
    }
}

// --- valves -------------------------------------------------------------------------------------------

void TIrriPanelForm::PrepareWorkTableRecordsForSelectedValves()
{
    try {
        NewRecs->Close();
        const auto reopen = qScopeGuard([this] {
            NewRecs->Open();
            SyncHeldRows();
        });
        TAreaList* areas = WizardData.AreaList;
        std::set<int> chosen;
        for (int i = 0; areas && i < areas->Count(); ++i)
            if (areas->Items(i)->ValveID > 0)
                chosen.insert(areas->Items(i)->ValveID);
        QStringList ids;
        for (int id : chosen)
            ids << QString::number(id);
        ExecuteWorkSQL(QStringLiteral("DELETE FROM IrriRecsWork WHERE (ValveID IS NULL) OR (ValveID NOT IN (%1))").arg(ids.isEmpty() ? QStringLiteral("0") : ids.join(',')));

        // The valves with their paddocks as the master lists hold them now.
        struct TValvePdk {
            QString Valve;
            int PumpID = 0;
            double EmitterOutput = 0;
            int Emitters = 0;
        };
        std::map<int, TValvePdk> valves;
        std::map<std::pair<int, int>, TValvePdk> valvePdks;
        QString sql = ::Lists()->Query(QStringLiteral("ValvePdksAreas"))->Text();
        InsertSQLWhere(sql, QStringLiteral("Valves.ClientID = :ClientID"));
        const auto q = OpenQuery(sql, {{"ClientID", CurrentClientID()}}, ooReRaise);
        for (; !q->Eof(); q->Next()) {
            TValvePdk row{q->FieldByName("Valve")->AsString(), Int(q.get(), "PumpID"), Num(q.get(), "EmmiterOutput"), Int(q.get(), "Emmiters")};
            valves.emplace(Int(q.get(), "ValveID"), row);
            valvePdks[{Int(q.get(), "ValveID"), Int(q.get(), "PdkId")}] = row;
        }
        bool valveMissing = false, paddockMissing = false;
        const bool metric = Metric();
        for (int id : chosen) {
            const auto valve = valves.find(id);
            if (valve == valves.end()) {
                valveMissing = true;
                continue;
            }
            int emitters = 0;
            double area = 0;
            for (int i = 0; i < areas->Count(); ++i) {
                TAreaInfo* a = areas->Items(i);
                if (a->ValveID != id)
                    continue;
                const auto pdk = valvePdks.find({id, a->PdkID});
                if (pdk == valvePdks.end()) {
                    // No longer under the valve: it takes no part of the valve's water.
                    a->Emitters = 0;
                    paddockMissing = true;
                    continue;
                }
                a->Valve = pdk->second.Valve;
                a->Emitters = pdk->second.Emitters;
                emitters += a->Emitters;
                area += a->WorkedArea;
            }
            const double output = IrriCalc::ValveOutputToRow(emitters, valve->second.EmitterOutput, metric);
            const int unit = metric ? IrriCalc::unMegalitre : IrriCalc::unUSGallon;
            const auto orNull = [](int v) { return v > 0 ? QVariant(v) : QVariant(); };
            const TSQLParams params{{"Output", output},           {"PumpID", orNull(valve->second.PumpID)}, {"UnitID", orNull(unit)},
                                    {"Emitters", orNull(emitters)}, {"Area", area},                         {"ValveID", id},
                                    {"ClientID", CurrentClientID()}};
            if (GetValueFromSQL(QStringLiteral("SELECT COUNT(*) FROM IrriRecsWork WHERE ValveID = :ValveID"), {{"ValveID", id}}, 0, TavWorkDBName).toInt() > 0)
                ExecuteWorkSQL(QStringLiteral("UPDATE IrriRecsWork SET OutPut = :Output, PumpID = :PumpID, UnitID = :UnitID, TotalValveEmmiters = :Emitters, "
                                              "TotalValveArea = :Area WHERE (ValveID = :ValveID)"),
                               params);
            else
                ExecuteWorkSQL(QStringLiteral("INSERT INTO IrriRecsWork (ClientID, ValveID, PumpID, UnitID, Output, TotalValveEmmiters, TotalValveArea) "
                                              "VALUES (:ClientID, :ValveID, :PumpID, :UnitID, :Output, :Emitters, :Area)"),
                               params);
        }
        if (!FValveWarningShown && (valveMissing || paddockMissing)) {
            FValveWarningShown = true;
            const QString first = valveMissing
                                      ? QStringLiteral("TAV has found that one or more Valves, previously recorded for this activity, no longer exist.")
                                      : QStringLiteral("TAV has found that one or more Paddocks, previously recorded for this activity, are no longer "
                                                       "assigned to the Valve recorded.");
            ShowInfoMessage(Caption(), QStringLiteral("Please Note"),
                            first + QStringLiteral("\n\nPlease check all selected Areas, Rates and Totals for this activity before saving changes."));
        }
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("TIrriPanelForm.PrepareWorkTableRecordsForSelectedValves()"));
    }
}

// --- Tools menu -------------------------------------------------------------------------------------------

void TIrriPanelForm::NewConsumableClick()
{
    TMultiPanelForm::NewConsumableClick();
    if (FMode == imValve) {
        ShowEnvironConfigLists(epValves, false);
        FillValves(KeyCombo, CurrentClientID());
        PrepareWorkTableRecordsForSelectedValves();
        ForEachRow([this] { NewRecsTotOpChange(); });
    } else {
        ShowEnvironConfigLists(epWater, false);
        FilterPumps(WizardData.EditingExisting ? QString() : FMode == imEmitter ? QStringLiteral("=") : QStringLiteral("<>"));
        ForEachRow([this] {
            NewRecsPumpIDChange();
            NewRecsHoursChange();
        });
    }
    kxGlobalForm1->UpdateViaControl(DialogBody);
}

void TIrriPanelForm::NewEditPaddocks1Click()
{
    PostIfEditing(NewRecs);
    ShowFarmsAndPaddocks(-1);
    SetupEmitterColumns();
    FilterPumps(WizardData.EditingExisting ? QString() : QStringLiteral("="));
    ForEachRow([this] {
        NewRecsPumpIDChange();
        NewRecsHoursChange();
    });
}

void TIrriPanelForm::IrriClearAllClick()
{
    if (FMode == imValve) {
        ClearAllClick();
        return;
    }
    if (FMode == imEmitter)
        SetEmitterColumnsWritable(true);
    ClearAllClick();
    if (FMode == imEmitter) {
        if (const int emitters = EmittersPumpID(); emitters > 0) {
            NewRecs->Append();
            NewRecs->FieldByName("PumpID")->SetAsInteger(emitters);
            NewRecs->Post();
        }
        SetupEmitterColumns();
        Selections->SetSelectedField(NewRecs->FieldByName("PumpID"));
    }
}

// --- posting ----------------------------------------------------------------------------------------------

void TIrriPanelForm::kxWizardPanel1Post()
{
    // The records are appended through a query of the table that holds no rows (opening the table
    // itself read every record of the kind in the dataset).
    std::unique_ptr<TkxQuery> appendQuery;
    TDataSet* recs = nullptr;
    NewRecs->DisableControls();
    const auto enable = qScopeGuard([this] { NewRecs->EnableControls(); });
    try {
        appendQuery = OpenDirectRows(QStringLiteral("IrriRecs"));
        recs = appendQuery.get();
        PostIfEditing(NewRecs);
        const bool alone = WizardData.EditingExisting && !WizardData.ApplyChangesToAll;
        const bool byEmitters = FMode == imEmitter && SeveralAreas();
        const bool metric = Metric();
        const int count = WizardData.AreaList ? WizardData.AreaList->Count() : 0;
        for (int a = 0; a < count; ++a) {
            TAreaInfo* area = WizardData.AreaList->Items(a);
            if (FMode == imValve && area->ValveID < 1)
                continue;
            const double share = alone ? 1.0 : IrriCalc::AreaShare(area->WorkedArea, WizardData.TotalWorkedArea, count);
            for (NewRecs->First(); !NewRecs->Eof(); NewRecs->Next()) {
                if (Int(NewRecs, "PumpID") <= 0)
                    continue;
                if (FMode == imValve && Int(NewRecs, "ValveID") != area->ValveID)
                    continue;
                const double hours = Num(NewRecs, "Hours");
                const int unit = Int(NewRecs, "UnitID");
                recs->Append();
                WriteAreaToRecord(area, recs);
                double rowShare = share;
                if (FMode == imValve) {
                    rowShare = alone ? 1.0 : IrriCalc::ValveShare(area->Emitters, Int(NewRecs, "TotalValveEmmiters"));
                    recs->FieldByName("ValveID")->SetAsInteger(area->ValveID);
                }
                recs->FieldByName("Year")->SetAsString(WizardData.Year);
                recs->FieldByName("JobNo")->SetAsInteger(WizardData.JobNo);
                recs->FieldByName("TheDate")->SetAsDateTime(WizardData.TheDate);
                recs->FieldByName("PumpID")->SetAsInteger(Int(NewRecs, "PumpID"));
                recs->FieldByName("Hours")->SetAsFloat(hours);
                recs->FieldByName("UnitID")->SetAsInteger(unit);
                recs->FieldByName("AppRatePerHour")->SetAsFloat(Num(NewRecs, "AppRatePerHour"));
                double output = Num(NewRecs, "Output");
                double totOp = Num(NewRecs, "TotOp") * rowShare;
                double totCst = Num(NewRecs, "TotCst") * rowShare;
                double appRate = Num(NewRecs, "AppRate");
                if (byEmitters) {
                    // Each area's own emitters give its water; the cost follows the water.
                    const IrriCalc::TEmitterTotals all = SumEmitterOutput(nullptr, hours, unit);
                    const IrriCalc::TEmitterTotals mine = SumEmitterOutput(area, hours, unit);
                    output = Divide(mine.Water, hours);
                    totOp = mine.Water;
                    appRate = OutputToAppRate(area->WorkedArea, mine.Water);
                    const double rowCost = Num(NewRecs, "TotCst");
                    totCst = rowCost > 0 ? rowCost
                                               * IrriCalc::EmitterCostFactor(mine.Water, all.Water, mine.Emitters, all.Emitters, RowPumpCost(mine.Water),
                                                                             RowPumpCost(all.Water), share)
                                         : 0;
                }
                if (FMode == imValve) {
                    output = IrriCalc::ValveRowToPosted(output, metric);
                    totOp = IrriCalc::ValveRowToPosted(totOp, metric);
                    recs->FieldByName("UnitID")->SetAsInteger(IrriCalc::ValvePostedUnit(metric));
                }
                recs->FieldByName("Output")->SetAsFloat(output);
                recs->FieldByName("TotOp")->SetAsFloat(totOp);
                recs->FieldByName("AppRate")->SetAsFloat(appRate);
                recs->FieldByName("TotCst")->SetAsFloat(totCst);
                recs->FieldByName("Applied")->SetAsBoolean(NewRecs->FieldByName("Applied")->AsBoolean());
                SetURIField(recs, true);
                SetPABRIDField(recs, -999);
                recs->Post();
            }
            ItemPage::NextJobForUnlinkedArea();
            UpdateTotalsAfterPost(11, area->PdkID, WizardData.Year, WizardData.TheDate, area->CropCode, area->WorkedArea, TRecsIDSet{4}, false);
        }
    } catch (const std::exception& e) {
        ResetBusyCursor();
        if (recs && (recs->State() == dsInsert || recs->State() == dsEdit))
            recs->Cancel();
        // The user's Abort in an error trap below ends the whole job: the job's transaction rolls back.
        if (dynamic_cast<const EAbort*>(&e))
            throw;
        ShowDatasetError(e, recs, QStringLiteral("IrriPanel.Post"));
    }
}
