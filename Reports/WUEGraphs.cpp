/*
 * Works out how well crops used their water and shows it as a bar graph by cropped area, a line
 * graph over the seasons and a ranked report. All three read the WUEQry text, decide for each row
 * which water counts, and pass that amount to CropWaterOf for yield, potential and efficiency. The
 * graphs put the figures straight into chart series, while the report stores them in the work
 * table WaterUseEfficiency and prints from there. One selector form serves the season graph and
 * the report; it gathers the choices first, because their row filters test rows with
 * RecordMatchesSelections.
 */
#include "Reports/WUEGraphs.h"

#include "Reports/ReportSelections.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/MeasurementWording.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/db/CropWaterUse.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dBLists.h"
#include "Shared/db/dbBrowse.h"
#include "Shared/db/dbListsLookups.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/RtlMath.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Graphics.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <QScopedValueRollback>

namespace {

// The names are alternative spellings of one field, such as "TotalCosts" and "Total Costs". The
// first that exists decides: if it is null the result is 0 and later names are not tried.
double WueNumber(TDataSet* d, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (TField* f = d->FindField(QString::fromLatin1(name)))
            return f->IsNull() ? 0 : f->AsFloat();
    return 0;
}

QString WueText(TDataSet* d, const char* name)
{
    TField* f = d->FindField(QString::fromLatin1(name));
    return f ? f->AsString() : QString();
}

// "$ / ha / mm": money per area per unit of rain.
QString MoneyPerWater()
{
    return Format(RainWUEFormat(), {FormatSettings.CurrencyString}).trimmed();
}

// The crops' water-use query: per crop-season of the actual records with a harvest.
QString WaterUseSQL()
{
    // Callers add to the end of this text: one an AND with a Max() condition, another an ORDER BY.
    // So it has to end inside a HAVING condition and must not bring an order of its own.
    return Browse()->Query(QStringLiteral("WUEQry"))->Text();
}

// The factor is set for every crop, cotton or not; callers apply it only when the result is true.
// It turns cotton's potential yield per volume of water into the yield unit that CropWaterOf works
// in.
bool CottonFactor(TDataSet* row, double& factor)
{
    const bool metric = MetricFlag();
    factor = WaterVolumeFactor() * SafeDivide(GetUnitScale(metric ? 9 : 37), GetUnitScale(metric ? 2 : 19));
    return IsCottonCropName(WueText(row, "CropType"));
}

} // namespace

// Only cotton's figures use this factor. Their water is multiplied by it before it divides the
// yield, so in metric 500 of water counts as 5.
double WaterVolumeFactor()
{
    return MetricFlag() ? 0.01 : 271.54285468;
}

// The caller chooses the water, so the same row gives different results with and without
// irrigation. Every comparison of crops rests on the yield being in one unit, 2 in metric and 19
// otherwise.
TCropWater CropWaterOf(TDataSet* row, double water)
{
    TCropWater w;
    const int yieldUnit = MetricFlag() ? 2 : 19;
    w.Area = WueNumber(row, {"Area"});
    w.Water = water;
    const int harvestUnit = int(WueNumber(row, {"HarvestUnit"}));
    // A harvest unit that cannot be converted gives a yield of 0, and with it a yield per area of
    // 0, rather than a figure in the wrong unit.
    w.Yield = UnitsCompatible(harvestUnit, yieldUnit) ? UnitConvert(harvestUnit, yieldUnit, WueNumber(row, {"TotYield"})) : 0;
    w.YieldPerArea = SafeDivide(w.Yield, w.Area);
    double factor = 1;
    const bool cotton = CottonFactor(row, factor);
    // PotentialYieldGS is a yield per unit of water: 15 with 250 of water gives a potential of
    // 3750 per area. Cotton's result is also multiplied by the factor.
    w.PotentialPerArea = WueNumber(row, {"PotentialYieldGS"}) * water * (cotton ? factor : 1);
    // A yield of 300000 on an area of 100 is 3000 per area, and with 250 of water the efficiency
    // is 12. For cotton, 2000 per area and 500 of metric water give 2000 / 5 = 400.
    w.WUE = cotton ? SafeDivide(w.YieldPerArea, water * WaterVolumeFactor()) : SafeDivide(w.YieldPerArea, water);
    return w;
}

// ---------------------------------------------------------------------------------------------------
// Water-use comparison graph

TWUEGraphForm::TWUEGraphForm(TComponent* owner) : TAreaComparisonGraph(owner, QStringLiteral("WUEGraphForm"))
{
    SetCaption(QStringLiteral("Water Use Efficiency Graph"));
    PdksList->SetCaption(QStringLiteral("Select Paddocks"));
    Irrigation = new TCheckBox(Panel2, QStringLiteral("Irrigation"), QStringLiteral("Include Applied Irrigation Water?"));
    Irrigation->SetBounds(256, 16, 220, 17);
    TChart& chart = Chart();
    chart.Legend.Visible = false;
    chart.BottomAxis.LabelsAngle = 90;
    chart.BottomAxis.Title = QStringLiteral("Cropped Areas");
    Series1 = chart.AddSeries<TBarSeries>(QStringLiteral("Series1"));
    Series1->SeriesColor = ColorToQColor(8404992);
    Series1->ColorEachPoint = true;
    Series1->Marks.Visible = false;
    // The tick changes the water of every bar, so the click runs the query and fills the series
    // again. The guard takes the busy cursor back even when the query raises an error.
    Irrigation->OnClick = [this](TObject*) {
        PushBusyCursor();
        const auto pop = qScopeGuard([] { PopBusyCursor(); });
        GrabFPYData();
    };
    DoCreate();
}

QString TWUEGraphForm::PdksListCaption(const QString& season) const
{
    return Format(QStringLiteral("Select %s Areas"), {season});
}

QString TWUEGraphForm::AxisTitle() const
{
    // The cases must stay in step with the switch in FillSeries, otherwise the axis would name
    // another quantity than the bars show. Mode 4 of ShowWUEGraph is the default case in both.
    switch (FMode) {
    case 1: return Format(QStringLiteral("%s Available Water "), {MoneyPerWater()});
    case 2: return QStringLiteral("Percentage of Potential Yield ");
    // The placeholder of the wording is filled with empty text, and trimmed() removes the blank
    // that can leave at either end.
    case 3: return Format(QStringLiteral("Water Use Efficiency (%s Water)"), {Format(YieldWUEFormat(), {QString()}).trimmed()});
    default: return Format(QStringLiteral("Effective Available Water (%s)"), {RainUnitWithDot()});
    }
}

void TWUEGraphForm::GrabFPYData()
{
    const QString season = YearList->Text();
    const QString chosen = BuildKeys();
    TChart& chart = Chart();
    const QString axis = AxisTitle();
    chart.LeftAxis.Title = axis;
    QString line = axis + QLatin1Char(' ') + chosen + QStringLiteral("  ") + season;
    if (Irrigation->Checked())
        line += QStringLiteral("  (") + QStringLiteral("Incl. Applied Irrigation Water") + QLatin1Char(')');
    // The title is replaced by a new list and not added to, so a second call does not pile up
    // lines. The note of mode 1 then goes below as a line of its own.
    chart.Title.Text = QStringList{line};
    if (FMode == 1)
        chart.Title.Text << QStringLiteral("(Please Note : Crop Insurance,Other Costs and Other Income values are not included in Net figure.)");
    // Only the crop areas with a harvest of the season count.
    auto qry = OpenQuery(WaterUseSQL() + QStringLiteral(" AND (CropStats.[Year] = ") + Quote(season) + QStringLiteral(") AND ((Max(Harvrecs.TheDate)) IS NOT Null)"),
                         ooReRaise);
    // Without area keys the filter stays off and all areas of the season with a harvest are drawn.
    if (!FAreaKeys.isEmpty()) {
        qry->SetOnFilterRecord([this](TDataSet* d, bool& accept) { accept = QryFilterRecord(d); });
        qry->SetFiltered(true);
    }
    FillSeries(qry.get());
}

void TWUEGraphForm::FillSeries(TDataSet* rows)
{
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    // The series is emptied first because the form refills it on each change of the choices; old
    // bars would otherwise stay beside the new ones.
    Series1->Clear();
    for (rows->First(); !rows->Eof(); rows->Next()) {
        double water = GetCropAvailableRainfall(rows);
        if (Irrigation->Checked())
            water += GetCropIrrigationApplied(rows);
        const TCropWater w = CropWaterOf(rows, water);
        double value = 0;
        switch (FMode) {
        // Net income per area, then per unit of water: income 60000 less costs 35000 on an area of
        // 100 is 250, and with 250 of water the bar is 1.
        case 1: value = SafeDivide(SafeDivide(WueNumber(rows, {"Income"}) - WueNumber(rows, {"TotalCosts", "Total Costs"}), w.Area), water); break;
        // 3000 per area against a potential of 3750 gives 80 percent. Income and costs play no
        // part here, and neither does the separate efficiency rule for cotton.
        case 2: value = SafeDivide(w.YieldPerArea, w.PotentialPerArea) * 100; break;
        case 3: value = w.WUE; break;
        default: value = water; break;
        }
        // The point's label reads paddock:crop/variety, which tells apart two crops grown on one
        // paddock in the season.
        Series1->Add(value, WueText(rows, "Pdk") + QLatin1Char(':') + WueText(rows, "CropName") + QLatin1Char('/') + WueText(rows, "Variety"));
    }
    Chart1->Refresh();
}

void ShowWUEGraph(int mode)
{
    OpenDatabases();
    TWUEGraphForm form;
    form.FMode = mode;
    static const char* const captions[] = {"Cropped Areas - Net $/mm. of Available Water Comparison Graph",
                                           "Cropped Areas - Percentage of Potential Yield Comparison Graph",
                                           "Cropped Areas - Water Use Efficiency Comparison Graph",
                                           "Cropped Areas - Effective Rainfall Comparison Graph"};
    // Mode 3 takes the third caption. The bound keeps the index inside the four captions whatever
    // mode is passed.
    form.SetCaption(QString::fromLatin1(captions[qBound(1, mode, 4) - 1]));
    {
        // The handler is taken off while the list is filled and its first year chosen, so the
        // half-filled list sets off no loading. It is back at the end of the block, and
        // YearListChange is then called once by hand. FMode is already set by then, as the axis
        // title and the bars depend on it.
        QScopedValueRollback<TNotifyEvent> quiet(form.YearList->OnChange, nullptr);
        FillYears(form.YearList);
        if (form.YearList->Items().Count() > 0)
            form.YearList->SetItemIndex(0);
    }
    form.YearListChange();
    ResetBusyCursor();
    form.ShowModal();
}

// ---------------------------------------------------------------------------------------------------
// Efficiency against yield over the seasons

TWUEvsYield::TWUEvsYield(TComponent* owner) : TGraphForm(owner, QStringLiteral("WUEvsYield"))
{
    SetCaption(QStringLiteral("Crop Water Use Efficiency vs Yield Graph"));
    TChart& chart = Chart();
    chart.Title.Text = QStringList{QStringLiteral("Water Use Efficiency ( Kg/Ha/mm) vs Actual and Potential Yield")};
    chart.BottomAxis.Title = QStringLiteral("Years");
    chart.LeftAxis.Title = QStringLiteral("Kg / Ha / mm. Available Water");
    chart.RightAxis.Title = QStringLiteral("Yield/Ha");
    Series1 = chart.AddSeries<TLineSeries>(QStringLiteral("Series1"));
    Series1->Title = QStringLiteral("Kg/Ha/Available Water ");
    Series2 = chart.AddSeries<TLineSeries>(QStringLiteral("Series2"));
    Series2->Title = QStringLiteral("Yield in Harvest Units/Ha");
    // Both yield lines use the right axis. On a shared axis a potential of 3750 per area would
    // press an efficiency of 12 flat against the bottom.
    Series2->VertAxis = aRightAxis;
    Series3 = chart.AddSeries<TLineSeries>(QStringLiteral("Series3"));
    Series3->Title = QStringLiteral("Potential Yield /Ha");
    Series3->SeriesColor = Qt::blue;
    Series3->VertAxis = aRightAxis;
    for (TLineSeries* s : {Series1, Series2, Series3}) {
        s->Pointer.Visible = true;
        s->Pointer.Style = psRectangle;
    }
    DoCreate();
}

// Sums the crops of each season and adds one point per season to the lines. FIncludeIrrigation and
// FShowPotential are read here, so they must be set before the call.
void TWUEvsYield::FillGraph()
{
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    for (TLineSeries* s : {Series1, Series2, Series3})
        s->Clear();
    // Without the potential the third series gets no points, and its title is cleared as well. The
    // title is not put back later, so the flag is meant to be settled once for a form.
    if (!FShowPotential)
        Series3->Title.clear();
    // The order by year is what the grouping below rests on: unsorted rows would split one season
    // into several points.
    auto rows = OpenQuery(WaterUseSQL() + QStringLiteral(" ORDER BY [CropStats].[Year]"), ooReRaise);
    rows->SetOnFilterRecord([](TDataSet* d, bool& accept) { accept = RecordMatchesSelections(d, QStringLiteral("Variety;CropName;Year")); });
    rows->SetFiltered(true);
    rows->First();
    // The outer loop does not advance the rows itself. The inner loop takes at least the row whose
    // year was just read, so each pass moves on and the loop ends.
    while (!rows->Eof()) {
        const QString season = WueText(rows.get(), "Year");
        double area = 0, yield = 0, waterArea = 0, harvested = 0, potential = 0;
        while (!rows->Eof() && WueText(rows.get(), "Year").compare(season, Qt::CaseInsensitive) == 0) {
            double water = GetCropAvailableRainfall(rows.get());
            if (FIncludeIrrigation)
                water += GetCropIrrigationApplied(rows.get());
            const TCropWater w = CropWaterOf(rows.get(), water);
            area += w.Area;
            yield += w.Yield;
            // Water is weighted by area, so a small wet paddock does not count as much as a large
            // dry one: 100 at 200 mm and 300 at 280 mm give (20000 + 84000) / 400 = 260 mm.
            waterArea += water * w.Area;
            // TotYield is summed as recorded, in harvest units, for the second line; w.Yield is
            // the converted figure behind the efficiency.
            harvested += WueNumber(rows.get(), {"TotYield"});
            potential += w.PotentialPerArea * w.Area;
            rows->Next();
        }
        // The season's efficiency comes from the totals and is not the mean of the crops' own: a
        // yield of 1040000 on an area of 400 is 2600, and over 260 mm gives 10.
        Series1->Add(SafeDivide(SafeDivide(yield, area), SafeDivide(waterArea, area)), season);
        Series2->Add(SafeDivide(harvested, area), season);
        if (FShowPotential)
            Series3->Add(SafeDivide(potential, area), season);
    }
    Chart1->Refresh();
}

void ShowWUEvsYieldGraph(bool includeIrrigation, bool showPotential)
{
    TWUEvsYield form;
    form.FIncludeIrrigation = includeIrrigation;
    form.FShowPotential = showPotential;
    form.FillGraph();
    ResetBusyCursor();
    form.ShowModal();
}

// ---------------------------------------------------------------------------------------------------
// Selector

TREP_WUEvsYieldForm::TREP_WUEvsYieldForm(TComponent* owner, bool reportMode) : T_ReportSelector(owner, QStringLiteral("REP_WUEvsYieldForm"))
{
    // The mode is kept because the button and the destructor choose by it which check boxes to
    // read.
    FReportMode = reportMode;
    SetCaption(QStringLiteral("Crop Water Use Efficiency vs Yield"));
    // The position in this list is the ranking number: 0 by efficiency, 1 by percentage of
    // potential, 2 by money. ReportListChange and the titles and orders of RunWUEvsYieldReport
    // count the same way, so a new entry or a changed order has to be carried through all of them.
    for (const char* r : {"Crop Water Use Efficiency - Ranked by WUE", "Crop Water Use Efficiency - % of Potential Yield",
                          "Crop Water Use Efficiency - Ranked by $ /Ha /mm."})
        cbReportList->Items().Add(QString::fromLatin1(r));
    const QString caption = QStringLiteral("Include irrigation water in calculations ?");
    Irrigation = new TCheckBox(grpYearSelection->ParentWidget(), QStringLiteral("Irrigation"), caption);
    Irrigation->SetBounds(498, 110, 268, 17);
    cbIncludeRain = new TCheckBox(grpYearSelection->ParentWidget(), QStringLiteral("cbIncludeRain"), QStringLiteral("Include rainfall in calculations ?"));
    cbIncludeRain->SetBounds(498, 130, 268, 17);
    cbIncludeSoilMoisture = new TCheckBox(grpYearSelection->ParentWidget(), QStringLiteral("cbIncludeSoilMoisture"),
                                          QStringLiteral("Include stored soil moisture in calculations ?"));
    cbIncludeSoilMoisture->SetBounds(498, 150, 268, 17);
    // This box lies exactly over Irrigation. Each mode hides one of the two, so the user sees a
    // single box in that place.
    Irrigation2 = new TCheckBox(grpYearSelection->ParentWidget(), QStringLiteral("Irrigation2"), caption);
    Irrigation2->SetBounds(498, 110, 268, 17);
    grpSelect_2->SetText(QStringLiteral("Crop Selection"));
    cbReportList->OnChange = [this](TObject*) { ReportListChange(); };
    DoCreate();
    AreaKind = 0;
    // The casts give the three group boxes one common type, which the braced list needs.
    for (QWidget* w : {static_cast<QWidget*>(grpYearSelection), static_cast<QWidget*>(grpDateSelection), static_cast<QWidget*>(GrpReportDateType)})
        w->setVisible(false);
    if (reportMode) {
        Irrigation2->SetVisible(false);
        Irrigation->SetChecked(GetConfigBoolean(clUser, QStringLiteral("Rep_WUEvYield_IncludeIrri"), false));
        cbIncludeRain->SetChecked(GetConfigBoolean(clUser, QStringLiteral("Rep_WUEvYield_IncludeRain"), false));
        cbIncludeSoilMoisture->SetChecked(GetConfigBoolean(clUser, QStringLiteral("Rep_WUEvYield_IncludeSoilMoisture"), false));
        // Called by hand so that the description matches the list from the start, before the user
        // changes anything.
        ReportListChange();
    } else {
        GroupBox1->setVisible(false);
        btDoIt->SetCaption(QStringLiteral("Generate Graph"));
        // The graph shares this setting with the report's irrigation box, so a choice made in one
        // selector shows up in the other.
        Irrigation2->SetChecked(GetConfigBoolean(clUser, QStringLiteral("Rep_WUEvYield_IncludeIrri"), false));
        for (TCheckBox* b : {Irrigation, cbIncludeRain, cbIncludeSoilMoisture})
            b->SetVisible(false);
        TheStory->SetCaption(QStringLiteral("This graph shows crop yields and water use efficiency calculations over years for selected crops"));
    }
}

TREP_WUEvsYieldForm::~TREP_WUEvsYieldForm()
{
    // The boxes are remembered for the user when the selector closes.
    if (FReportMode) {
        // A destructor's body runs before the base classes are destroyed, so the check boxes can
        // still be read here. The choices are saved however the dialog was closed, not only after
        // a run.
        SetConfigBoolean(clUser, QStringLiteral("Rep_WUEvYield_IncludeIrri"), Irrigation->Checked());
        SetConfigBoolean(clUser, QStringLiteral("Rep_WUEvYield_IncludeRain"), cbIncludeRain->Checked());
        SetConfigBoolean(clUser, QStringLiteral("Rep_WUEvYield_IncludeSoilMoisture"), cbIncludeSoilMoisture->Checked());
    } else {
        // Only irrigation is written in graph mode. The rain and soil moisture boxes were hidden
        // and never loaded from the settings, so writing them would overwrite the user's report
        // choices.
        SetConfigBoolean(clUser, QStringLiteral("Rep_WUEvYield_IncludeIrri"), Irrigation2->Checked());
    }
}

void TREP_WUEvsYieldForm::ReportListChange()
{
    switch (cbReportList->ItemIndex()) {
    case 0:
        TheStory->SetCaption(QStringLiteral("This report lists crop yields and potential yields and water use efficiency calculations and ranks the "
                                            "listing by the Water Use Efficiency calculation"));
        break;
    case 1:
        TheStory->SetCaption(QStringLiteral("This report lists crop yields and potential yields and water use efficiency calculations and ranks the "
                                            "listing by the % of Potential Yield calculation"));
        break;
    case 2:
        TheStory->SetCaption(Format(QStringLiteral("This report lists crop yields and potential yields and water use efficiency calculations and ranks "
                                                   "the listing by %s of Water"),
                                    {MoneyPerWater()}));
        break;
    default: break;
    }
    // This method took over the list's OnChange in the constructor, so the selector's own handling
    // of a change has to be called from here. It also runs when no entry is chosen and the
    // description stays as it was.
    cbReportListChange();
}

void TREP_WUEvsYieldForm::btDoItClick()
{
    T_ReportSelector::btDoItClick();
    PushBusyCursor();
    const auto reset = qScopeGuard([] { ResetBusyCursor(); });
    // The year group is hidden on this selector. The list is emptied before GetSelections so that
    // it offers no year, and GetSelections in turn comes before the run, whose row filter tests
    // variety, crop and year.
    YearList->Clear();
    GetSelections();
    // With nothing chosen in the list ItemIndex is -1, which becomes 0, the ranking by efficiency.
    if (FReportMode)
        RunWUEvsYieldReport(Irrigation->Checked(), cbIncludeRain->Checked(), cbIncludeSoilMoisture->Checked(), qMax(0, cbReportList->ItemIndex()));
    else
        ShowWUEvsYieldGraph(Irrigation2->Checked(), true);
}

void ShowWUEvsYieldGraphSelector()
{
    OpenDatabases();
    PushBusyCursor();
    std::unique_ptr<TREP_WUEvsYieldForm> dlg;
    {
        // The flag is true only while the constructor runs and returns to its former value even if
        // that throws. The dialog pointer is declared outside the block, so the form outlives it
        // and is shown with the flag restored and the cursor reset.
        QScopedValueRollback<bool> building(SelectorIsBuilding, true);
        const auto reset = qScopeGuard([] { ResetBusyCursor(); });
        dlg = std::make_unique<TREP_WUEvsYieldForm>(nullptr, false);
    }
    dlg->ShowModal();
}

void ShowWUEvsYieldReports()
{
    OpenDatabases();
    TREP_WUEvsYieldForm dlg(nullptr, true);
    ResetBusyCursor();
    dlg.ShowModal();
}

// ---------------------------------------------------------------------------------------------------
// Report

TWueVSYieldRepForm::TWueVSYieldRepForm(TComponent* owner) : T_StdListingForm(owner, QStringLiteral("WueVSYieldRepForm"))
{
    SetCaption(QStringLiteral("Water Use Efficiency vs Yield Report"));
    QRTitle->SetCaption(Caption());
    QR.ReportTitle = Caption();
    QR.Page.Orientation = poLandscape;
    // The report reads the work database, where RunWUEvsYieldReport fills the table before it
    // opens this query.
    Qry->SetDatabaseName(TavWorkDBName);
    // The fields named here are columns of WaterUseEfficiency, so a renamed column has to change
    // in both places. Entries marked as expressions are calculated while printing: Yield divides
    // TotYield by Area and so shows harvest units per area, not the converted yield.
    struct Column { const char* name; const char* caption; const char* field; double left; bool expression; const char* mask; };
    const Column columns[] = {
        {"Crop", "Crop", "CropName", 4, false, nullptr},
        {"Variety", "Variety", "Variety", 100, false, nullptr},
        {"Farm", "Farm", "Farm", 196, false, nullptr},
        {"Paddock", "Paddock", "Pdk", 292, false, nullptr},
        {"Year", "Year", "Year", 388, false, nullptr},
        {"Yield", "Yield", "Qry.TotYield / Qry.Area", 430, true, "#########.##"},
        {"WUE", "Kg/Ha/mm.", "WUE", 500, false, nullptr},
        {"PotentialYield", "Potential  Yld", "PotentialYield", 570, false, nullptr},
        {"PCofPY", "% of Potential Yld", "PCOfPY", 650, false, nullptr},
        {"DollarsPerMM", "$/Ha /mm.", "DollarsPermm", 760, false, nullptr}, // past "% of Potential Yld"
        {"AvailableWater", "Available Water mm.", "AvailableWater", 840, false, nullptr},
    };
    for (const Column& c : columns) {
        TQRLabel* label = ColHead->AddLabel(QStringLiteral("lbl") + QString::fromLatin1(c.name), QString::fromLatin1(c.caption), c.left);
        // This label is kept because its caption is replaced at run time by the wording with the
        // user's currency.
        if (QLatin1String(c.name) == QLatin1String("DollarsPerMM"))
            lblDollarsPerMM = label;
        if (c.expression) {
            TQRExpr* e = Details->AddExpr(QStringLiteral("ex") + QString::fromLatin1(c.name), QString::fromLatin1(c.field), c.left);
            e->Mask = QString::fromLatin1(c.mask);
        } else {
            Details->AddDBText(QStringLiteral("db") + QString::fromLatin1(c.name), QString::fromLatin1(c.field), c.left);
        }
    }
    // The listing has no totals or inner groups, so these bands are switched off and also set to
    // no height.
    for (TQRBand* b : std::initializer_list<TQRBand*>{PdkGroup, QRGroup2, PdkFooter, Footer, Summary, ProjectHeader, ProjectFooter}) {
        b->Enabled = false;
        b->Height = 0;
    }
    DoCreate();
}

void RunWUEvsYieldReport(bool includeIrrigation, bool includeRain, bool includeSoilMoisture, int ranking)
{
    PushBusyCursor();
    TWueVSYieldRepForm form;
    const QString money = MoneyPerWater();
    form.lblDollarsPerMM->SetCaption(money);
    QString title = form.QRTitle->Caption;
    // The title says which water was counted. With irrigation, rain and ranking 1 it ends in
    // "Including [Irrigation Water] [Rainfall] Ranked by Percentage of Potential Yield".
    if (includeIrrigation || includeRain || includeSoilMoisture)
        title += QLatin1Char(' ') + QStringLiteral("Including");
    if (includeIrrigation)
        title += QStringLiteral(" [") + QStringLiteral("Irrigation Water") + QLatin1Char(']');
    if (includeRain)
        title += QStringLiteral(" [") + QStringLiteral("Rainfall") + QLatin1Char(']');
    if (includeSoilMoisture)
        title += QStringLiteral(" [") + QStringLiteral("Stored Soil Moisture") + QLatin1Char(']');
    switch (ranking) {
    case 1: title += QLatin1Char(' ') + QStringLiteral("Ranked by Percentage of Potential Yield"); break;
    case 2: title += QLatin1Char(' ') + Format(QStringLiteral("Ranked by %s Water"), {money}); break;
    default: title += QLatin1Char(' ') + QStringLiteral("Ranked by Water Use Efficiency"); break;
    }
    form.QRTitle->SetCaption(title);
    form.QR.ReportTitle = title;

    auto rows = OpenQuery(WaterUseSQL(), ooReRaise);
    rows->SetOnFilterRecord([](TDataSet* d, bool& accept) { accept = RecordMatchesSelections(d, QStringLiteral("Variety;CropName;Year")); });
    rows->SetFiltered(true);
    try {
        // The work table keeps its rows between runs. Without this step the previous report's
        // crops would be printed among the new ones.
        ExecuteSQLAlias(QStringLiteral("DELETE FROM WaterUseEfficiency"), TavWorkDBName);
        const double k = WaterVolumeFactor();
        for (rows->First(); !rows->Eof(); rows->Next()) {
            const double available = GetCropAvailableRainfall(rows.get());
            const double soil = WueNumber(rows.get(), {"SoilMoisture"});
            // The available rainfall already contains the stored soil moisture, so it is taken out
            // here to let each be chosen by itself. With 300 available, 60 of it soil, and 100 of
            // irrigation, ticking irrigation and rain gives 100 + 240 = 340.
            const double rain = available - soil;
            const double irrigation = GetCropIrrigationApplied(rows.get());
            const double water = (includeIrrigation ? irrigation : 0) + (includeRain ? rain : 0) + (includeSoilMoisture ? soil : 0);
            const TCropWater w = CropWaterOf(rows.get(), water);
            // A crop without water or without a potential yield has no ratio to rank and is left
            // out. With none of the three boxes ticked the water is 0 for every crop and the
            // report has no rows.
            if (water == 0 || w.PotentialPerArea == 0)
                continue;
            double factor = 1;
            const bool cotton = CottonFactor(rows.get(), factor);
            const double net = SafeDivide(WueNumber(rows.get(), {"Income"}) - WueNumber(rows.get(), {"TotalCosts", "Total Costs"}), w.Area);
            // The same rule as for WUE in CropWaterOf; the two have to be changed together or the
            // report and the bar graph will disagree.
            const double wue = cotton ? SafeDivide(w.YieldPerArea, water * k) : SafeDivide(w.YieldPerArea, water);
            // The ratios are worked out from the unrounded water and rounded only for storing: a
            // net of 250 over 340 mm is stored as 0.74. Passing the values as parameters lets a
            // farm or paddock name contain a quote.
            ExecuteSQLAlias(QStringLiteral("INSERT INTO WaterUseEfficiency (ClientID, Farm, Pdk, [Year], CropName, Variety, Area, Net, PotentialYield, "
                                           "YieldInKgs, AvailableWater, TotYield, DollarsPerMM, WUE, PCofPY) VALUES (:ClientID, :Farm, :Pdk, :Year, "
                                           ":CropName, :Variety, :Area, :Net, :PotentialYield, :YieldInKgs, :AvailableWater, :TotYield, :DollarsPerMM, "
                                           ":WUE, :PCofPY)"),
                            TavWorkDBName,
                            TSQLParams{{"ClientID", int(WueNumber(rows.get(), {"ClientID"}))},
                                       {"Farm", WueText(rows.get(), "Farm")},
                                       {"Pdk", WueText(rows.get(), "Pdk")},
                                       {"Year", WueText(rows.get(), "Year")},
                                       {"CropName", WueText(rows.get(), "CropName")},
                                       {"Variety", WueText(rows.get(), "Variety")},
                                       {"Area", w.Area},
                                       {"Net", net},
                                       {"PotentialYield", RoundToDecimals(w.PotentialPerArea, 2)},
                                       {"YieldInKgs", w.Yield},
                                       {"AvailableWater", RoundToDecimals(water, 0)},
                                       {"TotYield", WueNumber(rows.get(), {"TotYield"})},
                                       {"DollarsPerMM", RoundToDecimals(SafeDivide(net, water), 2)},
                                       {"WUE", RoundToDecimals(wue, 2)},
                                       {"PCofPY", RoundToDecimals(SafeDivide(w.YieldPerArea, w.PotentialPerArea) * 100, 2)}});
        }
    } catch (const EDatabaseError& e) {
        // The cursor is reset before the message appears. After a database error nothing is
        // printed, and rows already inserted stay until the next run deletes them.
        ResetBusyCursor();
        ShowDatasetError(e, rows.get(), QStringLiteral("WUEvsYldRep() - Populating Temp report table"));
        return;
    }
    // The ranking picks its order by position. It compares the rounded figures, so 12.304 and
    // 12.301 are equal at 12.30 and the crop name and the fields after it decide.
    static const char* const orders[] = {" ORDER BY WUE DESC", " ORDER BY PCOfPY DESC", " ORDER BY DollarsPermm DESC"};
    form.Qry->SetSQLText(QStringLiteral("SELECT WaterUseEfficiency.* FROM WaterUseEfficiency") + QString::fromLatin1(orders[qBound(0, ranking, 2)])
                         + QStringLiteral(",CropName,Variety,Year,Farm,Pdk"));
    OpenDataset(form.Qry);
    ResetBusyCursor();
    // Declared after the form, so it runs before the form is destroyed and closes the query when
    // the preview returns or throws.
    const auto done = qScopeGuard([&form] { form.Qry->Close(); });
    form.QR.Preview();
}
