// The environment lists' window: its pages, their lists, details and menus, and the rules the tables
// keep when rows are added and posted. What the buttons and lists do is in
// frmEnvironConfigListsActions.cpp.

#include "Rainfall/frmEnvironConfigLists.h"

#include "Rainfall/fmPdkValves.h"
#include "Shared/Common/EditOrDelete.h"
#include "Shared/Common/StationModelHooks.h"
#include "Shared/CropAreas/PadGlobals.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/GlobalLists.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/MeasurementWording.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/LiveClientQuery.h"
#include "Shared/db/dbListsConsumables.h"
#include "Shared/db/dbListsCropAreas.h"
#include "Shared/db/dbListsFill.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/RightEdit.h"
#include "src/Controls/kxDBDate.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/DBSpinEdit.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QLocale>
#include <QScopedValueRollback>
#include <memory>

// --- The rules of a water source's units -------------------------------------------------------------

void DefaultWaterUnits(int shownWaterUnit, int shownReportUnit, bool metric, int& waterUnit, int& reportUnit)
{
    waterUnit = shownWaterUnit > 0 ? shownWaterUnit : metric ? UnitLitre : UnitGallon;
    reportUnit = shownReportUnit > 0 ? shownReportUnit : -999;
}

int ReportUnitFor(int reportUnit, int waterUnit, bool metric)
{
    const int unit = reportUnit > 0 ? reportUnit : waterUnit;
    if (unit > 0 && GetUnitType(unit).compare(QStringLiteral("L"), Qt::CaseInsensitive) == 0)
        return unit;
    return metric ? UnitKilolitre : UnitGallon;
}

bool CostIsPerKilolitre(const QString& costType, int waterUnit, bool emitters, bool valves)
{
    if (costType.trimmed().isEmpty() || costType.trimmed().compare(QStringLiteral("H"), Qt::CaseInsensitive) == 0)
        return false;
    return waterUnit == UnitMillimetre || waterUnit == UnitMillimetre + 1 || emitters || valves;
}

namespace {

constexpr int RowStep = 25;
constexpr int LabelLeft = 8;
constexpr int InputLeft = 140;

int RowTop(int row)
{
    return 8 + row * RowStep;
}

TLabel* RowLabel(QWidget* parent, const char* name, const QString& caption, int row)
{
    auto* l = new TLabel(parent, QLatin1String(name), caption);
    l->SetBounds(LabelLeft, RowTop(row) + 3, InputLeft - LabelLeft - 6, 17);
    return l;
}

template <class T>
T* RowInput(T* control, int row, int width, int left = InputLeft)
{
    control->SetBounds(left, RowTop(row), width, 21);
    return control;
}

TDBEdit* DataEdit(QWidget* parent, const char* name, TDataSource* source, const char* field, int row, int width)
{
    auto* e = new TDBEdit(parent, QLatin1String(name));
    e->SetDataSource(source);
    e->SetDataField(QLatin1String(field));
    return RowInput(e, row, width);
}

TwwDBComboBox* DataCombo(QWidget* parent, const char* name, TDataSource* source, const char* field, int row, int width)
{
    auto* c = new TwwDBComboBox(parent, QLatin1String(name));
    c->SetStyle(csDropDownList);
    c->SetMapList(true);
    c->SetDataSource(source);
    c->SetDataField(QLatin1String(field));
    return RowInput(c, row, width);
}

TkxDBDateEdit* DataDate(QWidget* parent, const char* name, TDataSource* source, const char* field, int row)
{
    auto* d = new TkxDBDateEdit(parent, QLatin1String(name));
    d->SetDataSource(source);
    d->SetDataField(QLatin1String(field));
    return RowInput(d, row, 100);
}

TkxQuery* LiveQuery(TComponent* owner, const char* name, const QString& sql)
{
    return NewLiveClientQuery(owner, QLatin1String(name), sql);
}

} // namespace

// --- Building the window -------------------------------------------------------------------------------

TfrmEnvironConfigLists::TfrmEnvironConfigLists(TComponent* owner, int page, bool allowBackdate)
    : T_KeyForm(owner, QStringLiteral("frmEnvironConfigLists")), AllowBackdate(allowBackdate)
{
    (void)page;
    SetCaption(QStringLiteral("Water Sources"));
    SetHelpContext(15150);
    SetBorderStyle(bsDialog);
    SetBorderIcons(biSystemMenu);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(624);
    SetClientHeight(404);
    BuildFrame();
    BuildWaterPage();
    BuildStationPage();
    BuildValvePage();
    for (int p = epWater; p <= epValves; ++p)
        AttachTableEvents(p);
    AttachChildEvents();
    PageControl->OnChange = [this](TObject*) {
        if (!SettingUp)
            PageChange();
    };
    new TkxGlobalForm(this);
    DoCreate();
}

TfrmEnvironConfigLists::~TfrmEnvironConfigLists()
{
    for (TkxQuery* q : {qryTemps, qryPdks, QryValveBrowse, tblPumps, tblGauges, tblValves})
        if (q && q->Active()) {
            if (q->State() == dsEdit || q->State() == dsInsert)
                q->Cancel();
            q->Close();
        }
}

void TfrmEnvironConfigLists::BuildFrame()
{
    paTools = new TPanel(this, QStringLiteral("paTools"));
    paTools->SetAlign(alTop);
    paTools->SetHeight(34);
    paTools->SetBevelOuter(bvNone);
    paTools->SetTag(8);
    btnClose = new TButton(paTools, QStringLiteral("btnClose"), QStringLiteral("&Close"));
    btnClose->SetBounds(536, 5, 80, 25);
    btnClose->SetAnchors(akRight | akTop);
    btnClose->SetHint(QStringLiteral("Close the form"));
    btnClose->SetModalResult(mrOk);
    btnClose->SetCancel(true);
    btnHelp = new TBitBtn(paTools, QStringLiteral("btnHelp"), QStringLiteral("&Help"));
    btnHelp->SetBounds(450, 5, 80, 25);
    btnHelp->SetAnchors(akRight | akTop);
    btnHelp->SetHelpContext(15150);
    btnHelp->OnClick = [this](TObject*) { Application->HelpContext(HelpContext()); };
    PageControl = new TPageControl(this, QStringLiteral("PageControl"));
    PageControl->SetAlign(alClient);
}

TfrmEnvironConfigLists::TPageContext& TfrmEnvironConfigLists::BuildListPage(int page, const TPageDesign& design)
{
    const QString& tab = design.Tab;
    const QString& listName = design.ListName;
    const QStringList& hints = design.Hints;
    static const char* const sheets[] = {"tsWater", "tsWeatherStations", "tsValves"};
    static const char* const suffixes[] = {"Water", "Stations", "Valves"};
    TPageContext& p = Pages[page];
    const QString suffix = QLatin1String(suffixes[page]);
    p.Sheet = new TTabSheet(PageControl, QLatin1String(sheets[page]), tab);
    QWidget* sheet = p.Sheet;
    const int width = 616, height = 340;
    p.Source = new TDataSource(this);
    p.Source->SetName(QStringLiteral("ds") + suffix);
    p.List = new TMultiOutline(sheet, listName);
    p.List->SetBounds(8, 40, 172, height - 48);
    p.List->SetAnchors(akLeft | akTop | akBottom);
    p.List->SetHint(QStringLiteral("Double Click to Edit Item..."));
    p.List->SetShowHint(true);
    p.Add = new TButton(sheet, QStringLiteral("btnAdd") + suffix, QStringLiteral("&Add..."));
    p.Add->SetBounds(8, 8, 80, 26);
    p.Navigator = new TDBNavigator(sheet, QStringLiteral("nav") + suffix);
    p.Navigator->SetDataSource(p.Source);
    p.Navigator->SetVisibleButtons((1u << nbPost) | (1u << nbCancel));
    p.Navigator->SetBounds(94, 8, 56, 26);
    p.Notes = new TBitBtn(sheet, QStringLiteral("btnNotes") + suffix, QStringLiteral("&Notes"));
    p.Notes->SetBounds(156, 8, 70, 26);
    p.Tools = new TButton(sheet, QStringLiteral("btnTools") + suffix, QStringLiteral("&Tools"));
    p.Tools->SetBounds(232, 8, 70, 26);
    p.Browse = new TButton(sheet, QStringLiteral("btnBrowse") + suffix, QStringLiteral("&Browse"));
    p.Browse->SetBounds(308, 8, 70, 26);
    const QList<TControl*> strip{p.Add, p.Notes, p.Tools, p.Browse};
    for (int i = 0; i < strip.size() && i < hints.size(); ++i) {
        strip[i]->SetHint(hints[i]);
        strip[i]->SetShowHint(true);
    }
    p.Title = new TPanel(sheet, QStringLiteral("paTitle") + suffix);
    p.Title->SetBounds(188, 40, width - 196, 24);
    p.Title->SetAnchors(akLeft | akTop | akRight);
    p.Title->SetTag(1);
    p.Details = new TPanel(sheet, QStringLiteral("paDetails") + suffix);
    p.Details->SetBounds(188, 68, width - 196, height - 76);
    p.Details->SetAnchors(akLeft | akTop | akRight | akBottom);
    p.Details->SetBevelOuter(bvLowered);
    p.Details->SetTag(6);
    p.Menu = new TPopupMenu(this, QStringLiteral("pm") + suffix);
    p.List->SetPopupMenu(p.Menu);
    p.Table = LiveQuery(this, design.TableName, design.SQL);
    p.Source->SetDataSet(p.Table);
    p.NameField = design.NameField;
    p.IDField = design.IDField;
    p.ItemKind = design.ItemKind;

    p.List->OnClick = [this](TObject*) { SelectItem(); };
    p.List->OnChange = [this](TObject*, TOutlineNode*) { SelectItem(); };
    p.List->OnDblClick = [this](TObject*) { RenameClick(); };
    p.Add->OnClick = [this](TObject*) { AddClick(); };
    p.Notes->OnClick = [this](TObject*) { NotesClick(); };
    p.Browse->OnClick = [this](TObject*) { BrowseClick(); };
    p.Tools->OnClick = [this](TObject*) {
        if (Current)
            PopupMenuBelow(Current->Menu, Current->Tools);
    };
    return p;
}

TMenuItem* TfrmEnvironConfigLists::AddMenuItem(TPageContext& p, const QString& name, const QString& caption,
                                               void (TfrmEnvironConfigLists::*action)())
{
    auto* item = new TMenuItem(this, name, caption);
    p.Menu->Items()->Add(item);
    item->OnClick = [this, action](TObject*) { (this->*action)(); };
    return item;
}

void TfrmEnvironConfigLists::BuildWaterPage()
{
    TPageContext& p = BuildListPage(epWater, {QStringLiteral("Water Sources"), QStringLiteral("molWater"), "tblPumps",
                                              QStringLiteral("Select * from PumpList\nOrder By Pump"), QStringLiteral("Pump"), QStringLiteral("PumpID"),
                                              QStringLiteral("Water Source"),
                                              {QStringLiteral("Add a Water Source..."), QStringLiteral("Water Source Notes..."),
                                               QStringLiteral("Tools Menu"), QStringLiteral("Browse Water Sources list...")}});
    molWater = p.List;
    tblPumps = p.Table;
    p.BrowseQuery = QStringLiteral("PumpList");
    TPanel* d = p.Details;
    TDataSource* src = p.Source;
    RowLabel(d, "lbMake", QStringLiteral("&Make"), 0);
    edMake = DataEdit(d, "edMake", src, "Make", 0, 110);
    edMake->SetMaxLength(10);
    p.FirstDetail = edMake;
    RowLabel(d, "lbType", QStringLiteral("T&ype"), 1);
    edType = DataEdit(d, "edType", src, "Type", 1, 110);
    edType->SetMaxLength(10);
    RowLabel(d, "lbDop", QStringLiteral("Purchase &Date"), 2);
    edDop = DataDate(d, "edDop", src, "Dop", 2);
    RowLabel(d, "lbPressure", QStringLiteral("&Pressure"), 3);
    edPressure = DataEdit(d, "edPressure", src, "Pressure", 3, 80);
    RowLabel(d, "lbUnitId", QStringLiteral("&Units of Measure"), 4);
    cbUnitId = DataCombo(d, "cbUnitId", src, "UnitId", 4, 180);
    RowLabel(d, "lbReportUnitID", QStringLiteral("&Report Units"), 5);
    cbReportUnitID = DataCombo(d, "cbReportUnitID", src, "ReportUnitID", 5, 180);
    // Delete clears the report unit: the water unit's own is taken when the water unit next changes.
    cbReportUnitID->SetAllowClearKey(true);
    RowLabel(d, "lbOutput", QStringLiteral("Default &Output"), 6);
    edOutput = DataEdit(d, "edOutput", src, "Output", 6, 80);
    lbOutputUnit = new TLabel(d, QStringLiteral("lbOutputUnit"));
    lbOutputUnit->SetBounds(InputLeft + 88, RowTop(6) + 3, 150, 17);
    RowLabel(d, "lbCost", QStringLiteral("Co&st of Operation"), 7);
    edCost = DataEdit(d, "edCost", src, "Cost", 7, 80);
    auto* costedBy = new TLabel(d, QStringLiteral("lbHo"), QStringLiteral("Costed By"));
    costedBy->SetBounds(InputLeft + 88, RowTop(7) + 3, 62, 17);
    cbHo = DataCombo(d, "cbHo", src, "Ho", 7, 110);
    cbHo->SetLeft(InputLeft + 154);
    cbHo->Items().SetText(QStringLiteral("per Hour\tH\nper Unit\tO"));
    cbHo->ApplyList();
    edCostPerKilolitre = new TRightEdit(d, QStringLiteral("edCostPerKilolitre"));
    edCostPerKilolitre->SetedtType(edtFloat);
    edCostPerKilolitre->SetPrecision(2);
    edCostPerKilolitre->SetNegs(false);
    edCostPerKilolitre->SetSelectAll(true);
    edCostPerKilolitre->EdtTabonEnterKey = true;
    RowInput(edCostPerKilolitre, 7, 80);
    edCostPerKilolitre->SetVisible(false);
    lbCostPerKilolitre = new TLabel(d, QStringLiteral("lbCostPerKilolitre"));
    lbCostPerKilolitre->SetBounds(InputLeft, RowTop(8) + 3, 200, 17);
    lbCostPerKilolitre->SetVisible(false);
    lbEmitterNote = new TLabel(d, QStringLiteral("lbEmitterNote"),
                               QStringLiteral("Please Note : You may also configure Emitter information on a per Paddock basis via the configuration screen "
                                              "for Farms and Paddocks."));
    lbEmitterNote->SetWordWrap(true);
    lbEmitterNote->SetBounds(LabelLeft, RowTop(9), d->Width() - 16, 34);
    lbEmitterNote->SetVisible(false);
    p.Delete = miDeleteWater = AddMenuItem(p, QStringLiteral("miDeleteWater"), QStringLiteral("Delete Water Source"), &TfrmEnvironConfigLists::DeleteClick);
    p.Rename = miRenameWater =
        AddMenuItem(p, QStringLiteral("miRenameWater"), QStringLiteral("Rename Water Source..."), &TfrmEnvironConfigLists::RenameClick);
    miBackdateWater = AddMenuItem(p, QStringLiteral("miBackdateWater"), QStringLiteral("Backdate Costs..."), &TfrmEnvironConfigLists::BackdateClick);

    cbUnitId->OnChange = [this](TObject*) {
        if (SettingUp)
            return;
        UpdateOutputUnitLabel();
        ShowCostPerKilolitreEdit();
        ApplyReportUnit();
    };
    cbHo->OnChange = [this](TObject*) {
        if (!SettingUp)
            ShowCostPerKilolitreEdit();
    };
    edCostPerKilolitre->OnEnter = [this](TObject*) {
        if (SettingUp || !tblPumps->Active() || tblPumps->IsEmpty() || tblPumps->State() != dsBrowse || !IsCostPerKilolitre())
            return;
        tblPumps->Edit();
    };
}

void TfrmEnvironConfigLists::BuildStationPage()
{
    TPageContext& p = BuildListPage(epStations, {QStringLiteral("Weather and Rainfall Stations"), QStringLiteral("molWeatherStations"), "tblGauges",
                                                 QStringLiteral("Select * from RainGauges\nOrder By Gauge"), QStringLiteral("Gauge"),
                                                 QStringLiteral("GaugeID"), QStringLiteral("Weather / Rainfall Station"),
                                                 {QStringLiteral("Add a Weather Station..."), QStringLiteral("Weather Station Notes..."),
                                                  QStringLiteral("Tools Menu"), QStringLiteral("Browse Weather Stations list...")}});
    molWeatherStations = p.List;
    tblGauges = p.Table;
    p.BrowseQuery = QStringLiteral("WeatherStations");
    TPanel* d = p.Details;
    TDataSource* src = p.Source;
    RowLabel(d, "lbStationType", QStringLiteral("Station Type"), 0);
    cbStationType = DataCombo(d, "cbStationType", src, "WeatherStationTypeID", 0, 180);
    p.FirstDetail = cbStationType;
    RowLabel(d, "lbSamplingInterval", QStringLiteral("Sampling Interval"), 1);
    seSamplingInterval = new TwwDBSpinEdit(d, QStringLiteral("seSamplingInterval"));
    seSamplingInterval->SetDataSource(src);
    seSamplingInterval->SetDataField(QStringLiteral("SamplingInterval"));
    seSamplingInterval->SetIncrement(1);
    RowInput(seSamplingInterval, 1, 60);
    auto* minutes = new TLabel(d, QStringLiteral("lbSamplingMinutes"), QStringLiteral("min"));
    minutes->SetBounds(InputLeft + 66, RowTop(1) + 3, 30, 17);
    auto* lbam = RowLabel(d, "lbLBAM", QStringLiteral("LBAM Date"), 2);
    edLBAM = DataDate(d, "edLBAM", src, "LBAM", 2);
    edLBAM->SetHint(QStringLiteral("The LBAM date is the starting date for the beginning of the Light Brown Apple Moth Day degree model for this "
                                   "weather station."));
    auto* avg = RowLabel(d, "lbAvgRain", QStringLiteral("Average Rain"), 3);
    edAvgRain = DataEdit(d, "edAvgRain", src, "AvgRain", 3, 70);
    edAvgRain->SetMaxLength(9);
    edAvgRain->SetHint(QStringLiteral("Average rainfall for the months of September and October combined"));
    lbAvgRainUnit = new TLabel(d, QStringLiteral("lbAvgRainUnit"));
    lbAvgRainUnit->SetBounds(InputLeft + 76, RowTop(3) + 3, 30, 17);
    btnCalculate = new TButton(d, QStringLiteral("btnCalculate"), QStringLiteral("Calculate"));
    btnCalculate->SetBounds(InputLeft + 112, RowTop(3) - 1, 76, 23);
    btnCalculate->SetHint(QStringLiteral("Insert Rainfall values from data in your Rainfall recording system"));
    auto* total = RowLabel(d, "lbTotalRain", QStringLiteral("Total Rain"), 4);
    edTotalRain = DataEdit(d, "edTotalRain", src, "TotalRain", 4, 70);
    edTotalRain->SetMaxLength(9);
    edTotalRain->SetHint(QStringLiteral("The combined rainfall for the months of September and October last year"));
    lbTotalRainUnit = new TLabel(d, QStringLiteral("lbTotalRainUnit"));
    lbTotalRainUnit->SetBounds(InputLeft + 76, RowTop(4) + 3, 30, 17);
    RowLabel(d, "lbLocation", QStringLiteral("Location"), 5);
    edLocation = RowInput(new TEdit(d, QStringLiteral("edLocation")), 5, 180);
    edLocation->SetReadOnly(true);
    btnLocation = new TButton(d, QStringLiteral("btnLocation"), QStringLiteral("..."));
    btnLocation->SetBounds(InputLeft + 184, RowTop(5), 24, 21);
    btnLocation->SetHint(QStringLiteral("Click to select a location and use the recorded temperature values for that location."));
    lbLastModelUpdate = RowLabel(d, "lbLastModelUpdate", QStringLiteral("Last Model Update"), 6);
    txLastModelUpdate = new TLabel(d, QStringLiteral("txLastModelUpdate"));
    txLastModelUpdate->SetBounds(InputLeft, RowTop(6) + 3, 180, 17);
    auto* temps = RowLabel(d, "lbTemps", QStringLiteral("Temperatures"), 7);
    qryTemps = LiveQuery(this, "qryTemps", QStringLiteral("Select * from Temperatures Where GaugeID = :AWSID\nOrder By MonthNumber"));
    const auto field = [this](TField* f, const char* name, bool calculated) {
        f->SetFieldName(QLatin1String(name));
        if (calculated) {
            f->SetFieldKind(fkCalculated);
            f->SetReadOnly(true);
        }
        f->SetDataSet(qryTemps);
        return f;
    };
    field(new TIntegerField(qryTemps), "ClientID", false);
    field(new TIntegerField(qryTemps), "GaugeID", false);
    field(new TSmallintField(qryTemps), "MonthNumber", false);
    field(new TFloatField(qryTemps), "MinReading", false);
    field(new TFloatField(qryTemps), "MaxReading", false);
    field(new TStringField(qryTemps), "URI", false)->SetSize(16);
    field(new TStringField(qryTemps), "Month", true)->SetSize(20);
    qryTemps->OnCalcFields = [](TDataSet* ds) {
        const int month = ds->FieldByName("MonthNumber")->AsInteger();
        ds->FieldByName("Month")->SetAsString(month >= 1 && month <= 12 ? QLocale().monthName(month, QLocale::LongFormat) : QString());
    };
    for (const char* name : {"MinReading", "MaxReading"})
        if (auto* f = dynamic_cast<TFloatField*>(qryTemps->FieldByName(name))) {
            f->SetMinValue(-9999.999);
            f->SetMaxValue(9999.999);
        }
    p.ChildQuery = qryTemps;
    p.ChildParam = QStringLiteral("AWSID");
    p.ChildSource = new TDataSource(this);
    p.ChildSource->SetName(QStringLiteral("dsTemps"));
    p.ChildSource->SetDataSet(qryTemps);
    grdTemps = new TDBGrid(d, QStringLiteral("grdTemps"));
    grdTemps->SetDataSource(p.ChildSource);
    grdTemps->Selected().SetText(QStringLiteral("Month\t12\tMonth\tT\nMinReading\t8\tMin\nMaxReading\t8\tMax"));
    grdTemps->SetKeyOptions(0);
    grdTemps->SetBounds(InputLeft, RowTop(7), 250, d->Height() - RowTop(7) - 8);
    grdTemps->SetAnchors(akLeft | akTop | akBottom);
    grdTemps->SetHint(QStringLiteral("Enter the average daily maximum and minimum temperatures for each month"));
    p.ChildGrid = grdTemps;
    // The labels take the hints of their controls.
    for (auto [label, control] : {std::pair<TLabel*, TControl*>{lbam, edLBAM}, {avg, edAvgRain}, {total, edTotalRain}, {temps, grdTemps}}) {
        label->SetHint(control->Hint());
        label->SetShowHint(true);
        control->SetShowHint(true);
    }
    for (TLabel* unit : {lbAvgRainUnit, lbTotalRainUnit})
        unit->SetCaption(RainUnitWithDot());
    p.Delete = miDeleteStation = AddMenuItem(p, QStringLiteral("miDeleteStation"), QStringLiteral("Delete Weather / Rainfall Station"),
                                             &TfrmEnvironConfigLists::DeleteClick);
    p.Rename = miRenameStation = AddMenuItem(p, QStringLiteral("miRenameStation"), QStringLiteral("Rename Weather / Rainfall Station"),
                                             &TfrmEnvironConfigLists::RenameClick);
    miBringInLoggerFile = AddMenuItem(p, QStringLiteral("miBringInLoggerFile"), QStringLiteral("Bring In a Weather Logger File..."),
                                      &TfrmEnvironConfigLists::BringInLoggerFileClick);
    // The station's viticulture settings belong to the viticulture weather stations.
    btnCalculate->OnClick = [this](TObject*) { CalculateClick(); };
    btnLocation->OnClick = [this](TObject*) { LocationClick(); };
}

void TfrmEnvironConfigLists::BuildValvePage()
{
    TPageContext& p = BuildListPage(epValves, {QStringLiteral("Irrigation Valves"), QStringLiteral("molValves"), "tblValves",
                                               QStringLiteral("Select * from Valves\nOrder By Valve"), QStringLiteral("Valve"), QStringLiteral("ValveID"),
                                               QStringLiteral("Irrigation Valve"),
                                               {QStringLiteral("Add a Valve..."), QStringLiteral("Valve Notes..."), QStringLiteral("Tools Menu"),
                                                QStringLiteral("Browse Water Sources list...")}});
    molValves = p.List;
    tblValves = p.Table;
    TPanel* d = p.Details;
    TDataSource* src = p.Source;
    RowLabel(d, "lbValvePump", QStringLiteral(" Water Source"), 0);
    cbValvePump = DataCombo(d, "cbValvePump", src, "PumpId", 0, 180);
    p.FirstDetail = cbValvePump;
    RowLabel(d, "lbEmmiterOutput", QStringLiteral("Output of Each Emitter"), 1);
    edEmmiterOutput = DataEdit(d, "edEmmiterOutput", src, "EmmiterOutput", 1, 70);
    lbEmmiterOutputUnit = new TLabel(d, QStringLiteral("lbEmmiterOutputUnit"));
    lbEmmiterOutputUnit->SetBounds(InputLeft + 76, RowTop(1) + 3, 150, 17);
    rgEmmiterType = new TRadioGroup(d, QStringLiteral("rgEmmiterType"), QStringLiteral(" &Emitter types "));
    rgEmmiterType->Items().SetText(QStringLiteral("Drippers\nOverhead Sprinklers"));
    rgEmmiterType->SetColumns(2);
    rgEmmiterType->SetBounds(LabelLeft, RowTop(2), 320, 42);
    auto* paddocks = new TLabel(d, QStringLiteral("lbPaddocks"), QStringLiteral("Paddocks irrigated by this valve"));
    paddocks->SetBounds(LabelLeft, RowTop(2) + 48, 250, 17);
    qryPdks = LiveQuery(this, "qryPdks",
                        QStringLiteral("SELECT ValvePdks.ValveID, ValvePdks.ClientID, ValvePdks.PdkID, ValvePdks.Area, ValvePdks.Emmiters, Farms.FarmID, "
                                       "Farms.Farm, PdkStats.Pdk, PdkStats.AArea \n"
                                       "FROM (ValvePdks INNER JOIN PdkStats ON (ValvePdks.PdkId = PdkStats.PdkID) AND (ValvePdks.ClientID = "
                                       "PdkStats.ClientID)) INNER JOIN Farms ON (PdkStats.ClientID = Farms.ClientID) AND (PdkStats.FarmID = "
                                       "Farms.FarmID)\nWHERE ValvePdks.ValveID = :AVID\nORDER BY Farms.Farm, PdkStats.Pdk"));
    p.ChildQuery = qryPdks;
    p.ChildParam = QStringLiteral("AVID");
    p.ChildSource = new TDataSource(this);
    p.ChildSource->SetName(QStringLiteral("dsPdks"));
    p.ChildSource->SetDataSet(qryPdks);
    grdPdks = new TDBGrid(d, QStringLiteral("grdPdks"));
    grdPdks->SetDataSource(p.ChildSource);
    grdPdks->Selected().SetText(QStringLiteral("Farm\t18\tFarm\tT\nPdk\t16\tPaddock\tT\nAArea\t6\tTotal Area\tT\nArea\t6\tArea Serviced\nEmmiters\t6\tEmitters"));
    grdPdks->SetKeyOptions(0);
    const int gridTop = RowTop(2) + 68;
    grdPdks->SetBounds(LabelLeft, gridTop, d->Width() - 16, d->Height() - gridTop - 40);
    grdPdks->SetAnchors(akLeft | akTop | akRight | akBottom);
    p.ChildGrid = grdPdks;
    btnAddRemovePdks = new TButton(d, QStringLiteral("btnAddRemovePdks"), QStringLiteral("&Add/Remove Paddocks..."));
    btnAddRemovePdks->SetBounds(LabelLeft, d->Height() - 33, 170, 25);
    btnAddRemovePdks->SetAnchors(akLeft | akBottom);
    btnAddRemovePdks->SetEnabled(false);
    btnAddRemovePdks->OnClick = [this](TObject*) { AddRemovePaddocksClick(); };
    lbEmmiterOutputUnit->SetCaption(QStringLiteral("%1 / Hour").arg(VolumeUnitLong()));
    p.Delete = miDeleteValve = AddMenuItem(p, QStringLiteral("miDeleteValve"), QStringLiteral("Delete Valve"), &TfrmEnvironConfigLists::DeleteClick);
    p.Rename = miRenameValve = AddMenuItem(p, QStringLiteral("miRenameValve"), QStringLiteral("Rename Valve..."), &TfrmEnvironConfigLists::RenameClick);

    // The emitter type follows the row, and a person's choice writes it.
    auto* syncing = new bool(false);
    QObject::connect(rgEmmiterType, &QObject::destroyed, [syncing] { delete syncing; });
    src->OnDataChange = [this, syncing](TDataSource*, TField* field) {
        if (field && field->FieldName().compare(QStringLiteral("EmmiterType"), Qt::CaseInsensitive) != 0)
            return;
        QScopedValueRollback<bool> guard(*syncing, true);
        const bool rows = tblValves->Active() && !tblValves->IsEmpty();
        rgEmmiterType->SetItemIndex(rows ? tblValves->FieldByName("EmmiterType")->AsInteger() : -1);
    };
    rgEmmiterType->OnClick = [this, syncing](TObject*) {
        if (*syncing || SettingUp || !tblValves->Active() || tblValves->IsEmpty() || rgEmmiterType->ItemIndex() < 0)
            return;
        if (tblValves->FieldByName("EmmiterType")->AsInteger() == rgEmmiterType->ItemIndex() && !tblValves->FieldByName("EmmiterType")->IsNull())
            return;
        if (tblValves->State() == dsBrowse)
            tblValves->Edit();
        tblValves->FieldByName("EmmiterType")->SetAsInteger(rgEmmiterType->ItemIndex());
    };
}

// --- The rules of the tables -------------------------------------------------------------------------

void TfrmEnvironConfigLists::AttachTableEvents(int page)
{
    TPageContext& p = Pages[page];
    static const char* const tables[] = {"PumpList", "RainGauges", "Valves"};
    AttachEditDeleteLog(p.Table, QLatin1String(tables[page]));
    // The current client's rows; in emitter mode the water list holds only the water source of that name.
    p.Table->SetOnFilterRecord([this, page](TDataSet* ds, bool& accept) {
        const TField* client = ds->FindField("ClientID");
        accept = !client || client->IsNull() || client->AsInteger() == CurrentClientID();
        if (accept && page == epWater && EmitterMode())
            accept = ds->FieldByName("Pump")->AsString() == QStringLiteral("Emitters");
    });
    p.Table->SetFiltered(true);
    p.Table->OnNewRecord = [this, page](TDataSet* ds) { TableNewRecord(page, ds); };
    p.Table->BeforePost = [this, page](TDataSet* ds) { TableBeforePost(page, ds); };
    p.Table->AfterPost = [this, page](TDataSet*) {
        if (TkxQuery* child = Pages[page].ChildQuery; child && child->Active())
            PostIfEditing(child);
    };
    p.Table->AfterScroll = [this, page](TDataSet* ds) {
        SetNotesButtonGlyph(Pages[page].Notes, ds, nullptr, nullptr);
    };
    // Neither date may be left blank: an emptied one is today again.
    p.Table->AfterOpen = [page](TDataSet* ds) {
        const char* name = page == epWater ? "Dop" : page == epStations ? "LBAM" : nullptr;
        if (!name)
            return;
        if (TField* date = ds->FindField(QLatin1String(name)))
            date->OnChange = [ds](TField* f) {
                if (f->IsNull() && (ds->State() == dsEdit || ds->State() == dsInsert))
                    f->SetAsDateTime(Date());
            };
    };
}

void TfrmEnvironConfigLists::AttachChildEvents()
{
    for (TkxQuery* child : {qryTemps, qryPdks}) {
        TPageContext& p = child == qryTemps ? Pages[epStations] : Pages[epValves];
        child->OnNewRecord = [this, &p](TDataSet* ds) {
            TField* id = ds->FieldByName(p.IDField);
            if (id->IsNull())
                id->SetAsInteger(SelectedID);
        };
        // The grid moves past the columns it cannot edit, backwards after Shift+Tab or the left arrow;
        // a column that can be edited keeps the selection.
        auto backwards = std::make_shared<bool>(false);
        p.ChildGrid->OnKeyDown = [backwards](TObject*, Word& key, TShiftState shift) {
            *backwards = (key == VK_TAB && (shift & ssShift)) || key == VK_LEFT;
        };
        const auto pastReadOnly = [grid = p.ChildGrid, backwards](TObject*) { MoveToNextEditableField(grid, nullptr, *backwards, false); };
        p.ChildGrid->OnColEnter = pastReadOnly;
        p.ChildGrid->OnEnter = pastReadOnly;
        p.ChildGrid->OnExit = pastReadOnly;
    }
    qryPdks->AfterOpen = [this](TDataSet* ds) {
        for (const char* name : {"Farm", "Pdk", "AArea", "FarmID"})
            if (TField* f = ds->FindField(QLatin1String(name)))
                f->SetReadOnly(true);
        if (TField* area = ds->FindField("Area"))
            area->OnChange = [this, ds](TField*) { PaddockAreaChanged(ds); };
    };
    qryPdks->BeforePost = [this](TDataSet* ds) { PaddockRowBeforePost(ds); };
}

void TfrmEnvironConfigLists::TableNewRecord(int page, TDataSet* data)
{
    if (!Current || Current->Table != data)
        return;
    if (page == epWater) {
        int water = 0, report = 0;
        GetDefaultWaterUnits(water, report);
        data->FieldByName("UnitID")->SetAsInteger(water);
        if (report > 0)
            data->FieldByName("ReportUnitID")->SetAsInteger(report);
        ApplyReportUnit();
        data->FieldByName("Dop")->SetAsDateTime(Date());
        data->FieldByName("Ho")->SetAsString(QStringLiteral("H"));
        data->FieldByName("IsEmitterPump")->SetAsBoolean(false);
    } else if (page == epStations) {
        const int shown = ShownUnit(cbStationType);
        data->FieldByName("WeatherStationTypeID")->SetAsInteger(shown > 0 ? shown : 4);
        data->FieldByName("SamplingInterval")->SetAsInteger(10);
        data->FieldByName("LBAM")->SetAsDateTime(Date());
        data->FieldByName("AvgRain")->SetAsFloat(0);
        data->FieldByName("TotalRain")->SetAsFloat(0);
    } else {
        data->FieldByName("EmmiterType")->SetAsInteger(0);
        data->FieldByName("PumpID")->SetAsInteger(GetIntegerFromSQLDef(QStringLiteral("SELECT MIN(PumpID) FROM PumpList"), 0));
    }
}

void TfrmEnvironConfigLists::TableBeforePost(int page, TDataSet* data)
{
    TField* id = data->FieldByName(Pages[page].IDField);
    if (id->IsNull() || id->AsInteger() <= 0)
        id->SetAsInteger(GetNextPrimaryID());
    if (page == epStations)
        CheckLBAMBeforePost(data);
    if (page == epWater) {
        ApplyReportUnit();
        if (IsCostPerKilolitre())
            data->FieldByName("Cost")->SetAsFloat(edCostPerKilolitre->Value());
    }
}

void TfrmEnvironConfigLists::PaddockRowBeforePost(TDataSet* data)
{
    TField* area = data->FieldByName("Area");
    const double total = data->FieldByName("AArea")->AsFloat();
    if (area->AsFloat() > total) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"), QStringLiteral("The irrigated area can not be greater than the total area!"));
        area->SetAsFloat(total);
        Abort();
    }
    TField* emitters = data->FieldByName("Emmiters");
    if (emitters->IsNull() || emitters->AsInteger() < 0) {
        double a = area->AsFloat();
        emitters->SetAsInteger(CalcValveEmitters(data->FieldByName("ClientID")->AsInteger(), data->FieldByName("PdkID")->AsInteger(), a));
    }
}

void TfrmEnvironConfigLists::PaddockAreaChanged(TDataSet* data)
{
    if (data->State() != dsEdit && data->State() != dsInsert)
        return;
    double area = data->FieldByName("Area")->AsFloat();
    data->FieldByName("Emmiters")->SetAsInteger(CalcValveEmitters(data->FieldByName("ClientID")->AsInteger(), data->FieldByName("PdkID")->AsInteger(), area));
}

// --- Opening -----------------------------------------------------------------------------------------

void TfrmEnvironConfigLists::Prepare(int page)
{
    SettingUp = true;
    Deleted = Renamed = false;
    page = qBound(int(epWater), page, int(epValves));
    if (page == epWater) {
        SetCaption(QStringLiteral("Water Sources"));
        Pages[epStations].Sheet->SetTabVisible(false);
        Pages[epValves].Sheet->SetTabVisible(ProgramOptions.UseValves);
    } else if (page == epStations) {
        SetCaption(QStringLiteral("Weather and Rainfall Stations"));
        Pages[epWater].Sheet->SetTabVisible(false);
        Pages[epValves].Sheet->SetTabVisible(false);
        btnHelp->SetVisible(false);
        btnCalculate->SetVisible(ProgramOptions.Weather);
        // The time the station's weather was last converted for the models: viticulture-only mode.
        lbLastModelUpdate->SetVisible(ProgramOptions.VitOnly);
        txLastModelUpdate->SetVisible(ProgramOptions.VitOnly);
        // The logger files feed the models' conversion, which the Tendro variant runs.
        miBringInLoggerFile->SetVisible(ProgramOptions.VitOnly && !EditionFlags.Maxilune && StationModelHooks::Installed());
        if (!ProgramOptions.VitOnly) {
            // The temperatures take the row of the model update (as the form's font placed it).
            auto* temps = Pages[epStations].Details->findChild<TLabel*>(QStringLiteral("lbTemps"));
            const int shift = temps->Top() - lbLastModelUpdate->Top();
            temps->SetTop(lbLastModelUpdate->Top());
            grdTemps->SetBounds(grdTemps->Left(), grdTemps->Top() - shift, grdTemps->Width(), grdTemps->Height() + shift);
        }
        SetHelpContext(1011);
        btnHelp->SetHelpContext(1011);
    } else {
        SetCaption(QStringLiteral("Irrigation Valve") + QLatin1Char('s'));
        Pages[epStations].Sheet->SetTabVisible(false);
    }
    PageControl->SetActivePage(Pages[page].Sheet);
    PageChange();
    const bool mayDelete = HasRecordRight(4);
    // Every list's delete needs the delete right (valves as the other two).
    for (TMenuItem* item : {miDeleteWater, miDeleteStation, miDeleteValve})
        item->SetVisible(mayDelete);
    miBackdateWater->SetVisible(AllowBackdate);
    lbEmitterNote->SetVisible(Pages[epWater].Sheet->TabVisible() && ProgramOptions.UseEmitter && ProgramOptions.Horticulture && !ProgramOptions.VitOnly);
    // In emitter mode the water sources have no menu.
    molWater->SetPopupMenu(EmitterMode() ? nullptr : Pages[epWater].Menu);
    SettingUp = false;
}

void TfrmEnvironConfigLists::showEvent(QShowEvent* event)
{
    T_KeyForm::showEvent(event);
    if (Current)
        TrySetFocus(Current->List);
}

bool TfrmEnvironConfigLists::CloseQuery()
{
    // A row that could not be stored (refused, or its post failed and was told) keeps the form open
    // with what was typed.
    try {
        PostPageEdits();
    } catch (const EAbort&) {
        return false;
    }
    if (Current) {
        for (TDataSet* ds : {static_cast<TDataSet*>(Current->Table), static_cast<TDataSet*>(Current->ChildQuery)})
            if (ds && ds->Active() && (ds->State() == dsEdit || ds->State() == dsInsert))
                return false;
    }
    return T_KeyForm::CloseQuery();
}

bool TfrmEnvironConfigLists::EmitterMode() const
{
    return ProgramOptions.UseEmitter;
}

int TfrmEnvironConfigLists::ShownUnit(TwwDBComboBox* box) const
{
    bool ok = false;
    const int value = box->Value().toInt(&ok);
    return ok ? value : 0;
}

void TfrmEnvironConfigLists::FillPageBoxes(int page)
{
    if (page == epWater) {
        FillUnitsList(cbUnitId, QStringLiteral("LV"), ulBuiltIn | ulUserDefined | ulMapped | (UnitsLoaded ? ulNoReload : 0));
        UnitsLoaded = true;
        FillUnitsList(cbReportUnitID, QStringLiteral("L"), ulBuiltIn | ulUserDefined | ulMapped | ulNoReload);
    } else if (page == epStations) {
        FillObjectFromSQLMapped(cbStationType, QStringLiteral("SELECT WeatherStationTypes.* FROM WeatherStationTypes ORDER BY WeatherStationType"),
                                QStringLiteral("WeatherStationType"), QStringLiteral("WeatherStationTypeID"), true);
        cbStationType->ApplyList();
    } else {
        FillPumps(cbValvePump);
        cbValvePump->ApplyList();
    }
}

void ShowEnvironConfigLists(int page, bool allowBackdate)
{
    PushBusyCursor();
    bool deleted = false, renamed = false;
    {
        TfrmEnvironConfigLists form(nullptr, page, allowBackdate);
        try {
            form.Prepare(page);
        } catch (...) {
            ResetBusyCursor();
            throw;
        }
        ResetBusyCursor();
        form.ShowModal();
        deleted = form.Deleted;
        renamed = form.Renamed;
    }
    if (deleted)
        ValidatePAD(0, 3, 0);
    if (renamed)
        RefreshMainPanelView();
}
