/*
 * Draws two pasture graph windows from the pasture records: the growth rate with its forecast,
 * carrying capacity, farm average and comparisons, and the accumulated dry matter with the feed on
 * offer and its utilisation. Both share a base that keeps the chosen period and paddock in
 * FStartDate, FEndDate and FPdkID. Control runs one way: a new period refills the paddock list,
 * the list selects its first paddock, and that selection redraws the whole chart from fresh
 * queries. Setup starts this chain, so remembered settings and the budget list have to be loaded
 * before it. A paddock ID of -999 stands for no choice and gives an empty chart.
 */
#include "Reports/PastureGraphs.h"

#include "Reports/HarvestIrriGraphs.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/MeasurementWording.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/db/dBLists.h"
#include "Shared/db/dbListsLivestock.h"
#include "Shared/db/dbListsLookups.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Rtl/RtlMath.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/CheckCombo.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Graphics.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QDate>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <algorithm>

// Style 0 is a July to June season named after the year in which it ends: 2013 gives 1 July 2012
// to 30 June 2013. Other styles give the calendar year, 1 January to 31 December.
void PastureGraphPeriod(int yearStyle, int year, TDateTime& start, TDateTime& end)
{
    // Zero and negative years fall back to 1900, which keeps the dates encoded below within range.
    if (year <= 0)
        year = 1900;
    if (yearStyle == 0) {
        start = EncodeDate(year - 1, 7, 1);
        // A TDateTime counts days, so one day less than the next period's start is the last day of
        // this one, whatever the month's length.
        end = EncodeDate(year, 7, 1) - 1;
    } else {
        start = EncodeDate(year, 1, 1);
        end = EncodeDate(year + 1, 1, 1) - 1;
    }
}

// Each rate is per day and is taken to hold for all the days since the previous record, so the
// records must be in date order. The result has one running total per record at the same index,
// and callers rely on that pairing. Rates of 10 on 1 August and 20 on 11 August give 70 and then
// 70 + 20 * 10 = 270. An empty list gives an empty result.
std::vector<double> CumulativeGrowth(const std::vector<std::pair<TDateTime, double>>& records)
{
    std::vector<double> totals;
    totals.reserve(records.size());
    double total = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        // The first record has no predecessor and counts for a week. The casts drop the time of
        // day, so whole days are counted and a second record on the same day adds nothing.
        const double days = i == 0 ? 7 : int(records[i].first) - int(records[i - 1].first);
        total += records[i].second * days;
        totals.push_back(total);
    }
    return totals;
}

// Moves a date to another year and keeps its month, day and time of day, so that records of
// different years can lie on one date axis.
TDateTime SameDayInYear(TDateTime date, int year)
{
    int y = 0, m = 0, d = 0;
    DecodeDate(date, y, m, d);
    // The day is cut to the month's length before encoding, because 29 February does not exist in
    // most years: 29 February 2012 moved to 2013 becomes 28 February 2013.
    d = std::min(d, DaysInAMonth(year, m));
    // The fraction of a TDateTime is its time of day; EncodeDate yields a whole day, so the
    // fraction is added back.
    return EncodeDate(year, m, d) + (date - int(date));
}

// ---------------------------------------------------------------------------------------------------
// The pasture growth graph windows

namespace {

// This one flag decides several things together: whether "Season" is offered as a year type,
// whether the farm average is a plain mean or weighted by area, and whether a comparison year
// starts in the calendar year before.
bool OrvaneFeatures()
{
    return ProgramFlags.OrvaneCompanyFlag;
}

int MonthOfDate(TDateTime date)
{
    int y = 0, m = 0, d = 0;
    DecodeDate(date, y, m, d);
    return m;
}

// A field that is absent and a field that is null both count as 0. Where a null has to be told
// from a real zero, as in the farm average, the field must be tested directly.
double PastureNumber(TDataSet* d, const QString& field)
{
    TField* f = d->FindField(field);
    return f && !f->IsNull() ? f->AsFloat() : 0;
}

// The text starts and ends with a space so that it can be set between a column list and a WHERE
// clause. The inner join drops pasture records whose paddock is not in PaddockList.
QString PastureJoin()
{
    return QStringLiteral(" FROM PastureRecs INNER JOIN PaddockList ON PastureRecs.PdkID = PaddockList.PdkID ");
}

// One value per month from a table of monthly defaults (0 for a month without a row), to one decimal.
std::array<double, 12> MonthlyDefaults(const QString& table, const QString& field)
{
    // The braces set all twelve values to 0, which is what a month without a row keeps. Index 0 is
    // January, so readers subtract 1 from the month.
    std::array<double, 12> values{};
    auto q = OpenQuery(QStringLiteral("SELECT * FROM %1 ORDER BY THEMonth").arg(table), ooReRaise);
    for (q->First(); !q->Eof(); q->Next()) {
        const int month = q->FieldByName(QStringLiteral("TheMonth"))->AsInteger();
        // A month number outside 1 to 12 would write beyond the array, so such a row is passed
        // over. If a month has several rows, the last one read stands.
        if (month >= 1 && month <= 12)
            values[size_t(month - 1)] = RoundToDecimals(PastureNumber(q.get(), field), 1);
    }
    return values;
}

// The paddock's feed-on-offer statistic (0 when not above 0).
double PaddockFOO(int pdkID, const char* field)
{
    // The field name goes into the SQL as it is and is then used to read the result, so it must be
    // a column of PdkStats.
    auto q = OpenQuery(QStringLiteral("SELECT %1 FROM PdkStats ").arg(QLatin1String(field)) + PdkWhere(pdkID, true), ooReRaise);
    q->First();
    const double value = q->Eof() ? 0 : PastureNumber(q.get(), QString::fromLatin1(field));
    return value > 0 ? value : 0;
}

} // namespace

// The years come newest first, which is why Setup can choose the latest by taking index 0. Blank
// years are left out, and the list can end up empty.
void FillPastureGraphYears(TComboBox* combo)
{
    combo->Items().Clear();
    auto q = OpenQuery(QStringLiteral("SELECT DISTINCT [Year] FROM FPYStats WHERE [Year] IS NOT NULL ORDER BY [Year] DESC"), ooReRaise);
    for (q->First(); !q->Eof(); q->Next()) {
        const QString year = q->Fields().Fields(0)->AsString().trimmed();
        if (!year.isEmpty())
            combo->Items().Add(year);
    }
}

TPastureGraphBase::TPastureGraphBase(TComponent* owner, const QString& name) : TGraphForm(owner, name)
{
    // Wide enough for the year, date span and paddock choices left of the Help and Close buttons.
    SetClientWidth(800);
    // The constructor only builds and connects the controls. Filling the lists and drawing wait
    // for Setup, when the derived window's own controls and series exist too.
    lblYearType = new TLabel(Panel2, QStringLiteral("lblYearType"), QStringLiteral("Year :"));
    lblYearType->SetBounds(8, 10, 40, 15);
    cbYearType = new TComboBox(Panel2, QStringLiteral("cbYearType"));
    cbYearType->SetStyle(csDropDownList);
    cbYearType->SetBounds(50, 6, 110, 21);
    for (const char* s : {"Season", "Calendar Year", "Date Span"})
        cbYearType->Items().Add(QString::fromLatin1(s));
    cbYear = new TComboBox(Panel2, QStringLiteral("cbYear"));
    cbYear->SetStyle(csDropDownList);
    cbYear->SetBounds(166, 6, 70, 21);
    // The button takes the same place as the year list, and PeriodChange shows one of the two at a
    // time.
    btDateSpan = new TButton(Panel2, QStringLiteral("btDateSpan"), QStringLiteral("Select Date Span..."));
    btDateSpan->SetBounds(166, 4, 120, 25);
    btDateSpan->SetVisible(false);
    lblPaddock = new TLabel(Panel2, QStringLiteral("lblPaddock"), QStringLiteral("Paddock / Farm"));
    lblPaddock->SetBounds(296, 10, 90, 15);
    cbPaddock = new TComboBox(Panel2, QStringLiteral("cbPaddock"));
    cbPaddock->SetStyle(csDropDownList);
    cbPaddock->SetBounds(390, 6, 220, 21);
    // A change of year type or year goes through the whole chain of period, paddock list and
    // drawing; a change of paddock enters it at PaddockChange.
    cbYearType->OnChange = [this](TObject*) { PeriodChange(); };
    cbYear->OnChange = [this](TObject*) { PeriodChange(); };
    btDateSpan->OnClick = [this](TObject*) { btDateSpanClick(); };
    cbPaddock->OnChange = [this](TObject*) { PaddockChange(); };
}

// Run this once per window, after the derived constructor: a second call without the company flag
// would delete another entry from the year types.
void TPastureGraphBase::Setup()
{
    // Without the flag "Season" goes, and index 0 becomes "Calendar Year". Because the positions
    // shift, PeriodChange compares the entry's text and not its index.
    if (!OrvaneFeatures())
        cbYearType->Items().Delete(0);
    cbYearType->SetItemIndex(0);
    FillPastureGraphYears(cbYear);
    if (cbYear->Items().Count() > 0)
        cbYear->SetItemIndex(0);
    // Called directly so that the period, the paddock list and the first drawing are in place
    // before the window is shown.
    PeriodChange();
}

// Gives 1900 when no year is listed or the text is not a positive number, so callers always have a
// year that can be encoded.
int TPastureGraphBase::DisplayedYear() const
{
    bool ok = false;
    const int year = cbYear->Text().toInt(&ok);
    return ok && year > 0 ? year : 1900;
}

// Turns the chosen year type and year into FStartDate and FEndDate and passes on to the paddock
// list.
void TPastureGraphBase::PeriodChange()
{
    const QString style = cbYearType->Text();
    const bool span = style == QLatin1String("Date Span");
    btDateSpan->SetVisible(span);
    cbYear->SetVisible(!span);
    // Choosing "Date Span" alone keeps the current dates and the current graph; a new span comes
    // only from the button, whose dialog is handed those dates.
    if (span)
        return;
    PastureGraphPeriod(style == QLatin1String("Season") ? 0 : 1, DisplayedYear(), FStartDate, FEndDate);
    FillPaddocks();
}

void TPastureGraphBase::btDateSpanClick()
{
    // The list and the graph stay as they are unless SelectDateRange returns true.
    if (SelectDateRange(FStartDate, FEndDate))
        FillPaddocks();
}

// The text begins with " and", so it can only follow a condition that is already there. Both end
// dates belong to the period.
QString TPastureGraphBase::PeriodCondition(TDateTime start, TDateTime end)
{
    return QStringLiteral(" and (PastureRecs.TheDate >= ") + DateToSQLStr(false, start) + QStringLiteral(") and (PastureRecs.TheDate <=")
           + DateToSQLStr(false, end) + QStringLiteral(")");
}

// Offers only paddocks that are not in crop this year and have pasture records within the period,
// so a changed period can change the list and with it the selected paddock.
void TPastureGraphBase::FillPaddocks()
{
    {
        // The change handler is set aside while the list is cleared and refilled, so that no
        // half-filled list causes a drawing. It is restored at the end of this block, before
        // PaddockChange is called.
        QScopedValueRollback<TNotifyEvent> quiet(cbPaddock->OnChange, nullptr);
        cbPaddock->Items().Clear();
        auto q = OpenQuery(QStringLiteral("SELECT DISTINCT PaddockList.PdkID, PaddockList.Farm, PaddockList.Pdk") + PastureJoin()
                               + QStringLiteral(" Where (PaddockList.InCropThisYear = 0)") + PeriodCondition(FStartDate, FEndDate)
                               + QStringLiteral(" order by PaddockList.farm, PaddockList.pdk"),
                           ooReRaise);
        // Each entry carries its paddock's ID as its object; PaddockChange reads the ID from there
        // and not from the text.
        for (q->First(); !q->Eof(); q->Next())
            cbPaddock->Items().AddObject(QStringLiteral("%1 : %2").arg(q->FieldByName(QStringLiteral("Pdk"))->AsString(),
                                                                       q->FieldByName(QStringLiteral("Farm"))->AsString()),
                                         IntToObj(q->FieldByName(QStringLiteral("PdkID"))->AsInteger()));
        if (cbPaddock->Items().Count() > 0)
            cbPaddock->SetItemIndex(0);
    }
    // This single call replaces the muted change events. It is also needed when the list is empty,
    // as it then sets the ID to -999 and clears the chart.
    PaddockChange();
}

// Takes the paddock's ID from the selected entry, or -999 when nothing is selected, which
// DrawGraph tests before it reads any data.
void TPastureGraphBase::PaddockChange()
{
    const int at = cbPaddock->ItemIndex();
    FPdkID = at >= 0 ? int(ObjToInt(cbPaddock->Items().Objects(at))) : -999;
    DrawGraph();
}

// Gives an empty text without a selection. The comparison list builds its entries on this text, so
// both show a paddock in the same form.
QString TPastureGraphBase::PaddockText() const
{
    return cbPaddock->ItemIndex() >= 0 ? cbPaddock->Items().Strings(cbPaddock->ItemIndex()) : QString();
}

QString TPastureGraphBase::TitlePeriod() const
{
    return DateToStr(FStartDate) + QStringLiteral(" - ") + DateToStr(FEndDate);
}

// --- Pasture growth rate

TFoodOnOfferGraph::TFoodOnOfferGraph(TComponent* owner) : TPastureGraphBase(owner, QStringLiteral("FoodOnOfferGraph"))
{
    SetCaption(QStringLiteral("Pasture Growth Rate"));
    SetClientWidth(880);
    Panel2->SetHeight(96);
    auto box = [this](const char* name, const char* caption, int left, int top, int width) {
        auto* b = new TCheckBox(Panel2, QString::fromLatin1(name), QString::fromLatin1(caption));
        b->SetBounds(left, top, width, 17);
        return b;
    };
    cbFarmAverage = box("cbFarmAverage", "Show Farm Average graph", 8, 34, 180);
    cbOmitFirstYear = box("cbOmitFirstYear", "Omit \"1st year out of crop\" paddocks", 24, 52, 220);
    cbCalculatedPGR = box("cbCalculatedPGR", "Calculated PGR", 8, 72, 120);
    // The box is disabled, so it cannot be changed in the window, but LoadSettings still sets it
    // from the stored value. That is why DrawGraph tests it like the others.
    cbCalculatedPGR->SetChecked(true);
    cbCalculatedPGR->SetEnabled(false);
    cbValueLabels = box("cbValueLabels", "Display Value Labels", 250, 34, 150);
    cbForecast = box("cbForecast", "Show Forecast PGR", 250, 52, 150);
    cbCarryingCapacity = box("cbCarryingCapacity", "Estimated Carrying Capacity", 250, 72, 180);
    cbUseDefaults = box("cbUseDefaults", "Use Default PGR values when", 440, 34, 180);
    lblUseDefaults = new TLabel(Panel2, QStringLiteral("lblUseDefaults"), QStringLiteral("PGR values are zero?"));
    lblUseDefaults->SetBounds(458, 52, 150, 15);
    lblCompareTo = new TLabel(Panel2, QStringLiteral("lblCompareTo"), QStringLiteral("Compare to"));
    lblCompareTo->SetBounds(440, 74, 60, 15);
    cbCompareTo = new TCheckedComboBox(Panel2, QStringLiteral("cbCompareTo"));
    cbCompareTo->SetBounds(505, 70, 200, 21);

    TChart& chart = Chart();
    chart.LeftAxis.Title = QStringLiteral("Kg Dry Matter/Ha/Day");
    chart.BottomAxis.Title = QStringLiteral("Dates");
    chart.BottomAxis.DateTimeFormat = QStringLiteral("d/MM");
    srPGR = chart.AddSeries<TLineSeries>(QStringLiteral("srPGR"));
    srPGR->SeriesColor = ColorToQColor(clLime);
    srForecast = chart.AddSeries<TLineSeries>(QStringLiteral("srForecast"));
    srFarmAverage = chart.AddSeries<TLineSeries>(QStringLiteral("srFarmAverage"));
    srFarmAverage->Title = QStringLiteral("Farm Average PGR");
    srCapacity = chart.AddSeries<TLineSeries>(QStringLiteral("srCapacity"));
    srCapacity->SeriesColor = ColorToQColor(clFuchsia);
    // The capacity is a number of stock per area and not a growth rate, so it has an axis of its
    // own and takes no part in the limits kept by Track.
    srCapacity->VertAxis = aRightAxis;
    for (TLineSeries* s : {srPGR, srForecast, srFarmAverage, srCapacity}) {
        s->XValuesDateTime = true;
        s->Pointer.Visible = true;
        s->Marks.ValueFormat = QStringLiteral("#,##0.#");
    }
    // The loop variable is captured by value, so each handler passes its own box to CheckBoxClick.
    // The disabled box needs no handler.
    for (TCheckBox* b : {cbFarmAverage, cbOmitFirstYear, cbValueLabels, cbForecast, cbCarryingCapacity, cbUseDefaults})
        b->OnClick = [this, b](TObject*) { CheckBoxClick(b); };
    cbCompareTo->OnChange = [this](TObject*) { DrawGraph(); };
    DoCreate();
}

namespace {

// Pairs the key under which a box's state is stored with the default handed over when it is read.
struct TRememberedBox {
    const char* key;
    bool standard;
};

} // namespace

// Must run before Setup, so that the first drawing already follows the stored choices. The keys
// have to match those written by CheckBoxClick.
void TFoodOnOfferGraph::LoadSettings()
{
    const std::pair<TCheckBox*, TRememberedBox> boxes[] = {
        {cbFarmAverage, {"ShowFarmAvg", true}}, {cbCalculatedPGR, {"ShowPGR", true}}, {cbValueLabels, {"DisplayLB", true}},
        {cbForecast, {"ShowForecast", false}},  {cbCarryingCapacity, {"ShowCC", true}},
    };
    for (const auto& [box, setting] : boxes) {
        // Setting a box would otherwise fire its click handler, which stores the value again and
        // redraws before a period or paddock is chosen.
        QSignalBlocker quiet(box);
        box->SetChecked(GetConfigBoolean(clUser, QString::fromLatin1(setting.key), setting.standard));
    }
    // This box is read after the others because it depends on the farm average: with that off it
    // starts unchecked, and its stored value is left untouched.
    QSignalBlocker quiet(cbOmitFirstYear);
    cbOmitFirstYear->SetChecked(cbFarmAverage->Checked() ? GetConfigBoolean(clUser, QStringLiteral("OmitFirst"), true) : false);
}

// Stores the new state under the user's settings and redraws. The box for default values has no
// key here, so it only redraws and is not remembered.
void TFoodOnOfferGraph::CheckBoxClick(TCheckBox* box)
{
    const char* key = box == cbFarmAverage        ? "ShowFarmAvg"
                      : box == cbOmitFirstYear    ? "OmitFirst"
                      : box == cbValueLabels      ? "DisplayLB"
                      : box == cbForecast         ? "ShowForecast"
                      : box == cbCarryingCapacity ? "ShowCC"
                                                  : nullptr;
    if (key)
        SetConfigBoolean(clUser, QString::fromLatin1(key), box->Checked());
    DrawGraph();
}

// Does the base's ID lookup again and adds what this window needs before drawing: a date axis
// fixed to the period and a fresh list of comparisons. Refilling that list drops the comparisons
// ticked for the previous paddock.
void TFoodOnOfferGraph::PaddockChange()
{
    const int at = cbPaddock->ItemIndex();
    FPdkID = at >= 0 ? int(ObjToInt(cbPaddock->Items().Objects(at))) : -999;
    TChart& chart = Chart();
    // The fixed limits keep the axis on the displayed period even where the records cover only
    // part of it, and undo any widening left by an earlier drawing.
    chart.BottomAxis.Automatic = false;
    chart.BottomAxis.SetMinMax(FStartDate, FEndDate);
    {
        // Clearing and filling the list must not start drawings of their own; the one drawing
        // follows at the end.
        QScopedValueRollback<TNotifyEvent> quiet(cbCompareTo->OnChange, nullptr);
        cbCompareTo->Clear();
        if (FPdkID != -999) {
            const QString text = PaddockText();
            // Three kinds of entry share this list and DrawGraph tells them apart by the ID stored
            // with them: -777 is the long term average, the paddock's own ID marks another year of
            // it, and a different ID marks another paddock.
            cbCompareTo->Items().AddObject(text + QStringLiteral("-") + QStringLiteral("Long Term Average"), IntToObj(-777));
            auto years = OpenQuery(QStringLiteral("SELECT DISTINCT Year([TheDate]) AS TheYear FROM PastureRecs ") + PdkWhere(FPdkID, true)
                                       + QStringLiteral("ORDER BY Year([TheDate]) DESC"),
                                   ooReRaise);
            // The entry has to end with the four-digit year, because DrawGraph reads the year back
            // from its last four characters.
            for (years->First(); !years->Eof(); years->Next())
                cbCompareTo->Items().AddObject(text + QStringLiteral("-") + years->Fields().Fields(0)->AsString(), IntToObj(FPdkID));
            // The chosen paddock is excluded here, since an entry with its ID would be taken for
            // one of the years above.
            auto others = OpenQuery(QStringLiteral("SELECT DISTINCT PaddockList.PdkID, PaddockList.Farm, PaddockList.Pdk") + PastureJoin()
                                        + QStringLiteral(" Where (PaddockList.InCropThisYear = 0)") + PeriodCondition(FStartDate, FEndDate)
                                        + QStringLiteral(" and (PaddockList.PdkID <> ") + QString::number(FPdkID)
                                        + QStringLiteral(") order by PaddockList.farm, PaddockList.pdk"),
                                    ooReRaise);
            for (others->First(); !others->Eof(); others->Next())
                cbCompareTo->Items().AddObject(QStringLiteral("%1 : %2").arg(others->FieldByName(QStringLiteral("Pdk"))->AsString(),
                                                                             others->FieldByName(QStringLiteral("Farm"))->AsString()),
                                               IntToObj(others->FieldByName(QStringLiteral("PdkID"))->AsInteger()));
        }
    }
    DrawGraph();
}

// Widens the left axis limits to take in a plotted value. A new maximum gets 5 of headroom:
// starting from 10, a value of 12 sets the top to 17, a following 15 changes nothing, and 18 moves
// it to 23.
void TFoodOnOfferGraph::Track(double value)
{
    if (value > FMaxY)
        FMaxY = value + 5;
    if (value < FMinY)
        FMinY = value;
}

// Returns one rate per date in date order, as CumulativeGrowth needs. Several records on one date
// are averaged and the result rounded to one decimal. Null rates are left out, so the next
// record's rate covers the longer gap when the growth is accumulated.
std::vector<std::pair<TDateTime, double>> TFoodOnOfferGraph::GrowthRates(int pdkID, TDateTime start, TDateTime end, const char* field) const
{
    // The name is placed in the SQL both as the column and as its alias, so it must be a
    // PastureRecs column, such as "PGR" or "ForecastPGR".
    const QString f = QString::fromLatin1(field);
    auto q = OpenQuery(QStringLiteral("SELECT PaddockList.Farm, PaddockList.Pdk AS Pdk, PastureRecs.TheDate AS TheDate, AVG(PastureRecs.%1) AS %1").arg(f)
                           + PastureJoin() + QStringLiteral("WHERE (PaddockList.InCropThisYear = 0) and (PastureRecs.%1 Is Not Null) and ").arg(f)
                           + PdkWhere(pdkID, false, QStringLiteral("PastureRecs")) + PeriodCondition(start, end)
                           + QStringLiteral(" GROUP BY PaddockList.Farm, PaddockList.Pdk, PastureRecs.TheDate Order By TheDate"),
                       ooReRaise);
    std::vector<std::pair<TDateTime, double>> rates;
    for (q->First(); !q->Eof(); q->Next())
        rates.emplace_back(q->FieldByName(QStringLiteral("TheDate"))->AsDateTime(), RoundToDecimals(PastureNumber(q.get(), f), 1));
    return rates;
}

// Only ever extends the axis, with a week's margin on the side that is exceeded; a range inside
// the present limits changes nothing.
void TFoodOnOfferGraph::WidenBottomAxis(TDateTime start, TDateTime end)
{
    TChartAxis& axis = Chart().BottomAxis;
    if (start < axis.Minimum)
        axis.Minimum = start - 7;
    if (end > axis.Maximum)
        axis.Maximum = end + 7;
}

// Rebuilds the whole chart on each call. The order matters: the window's own series come first and
// collect their dates, the long term average is drawn on those dates, and the left axis is set
// last, when all tracked values are known.
void TFoodOnOfferGraph::DrawGraph()
{
    PushBusyCursor();
    // The guard restores the cursor on every way out, including the early return without a paddock
    // and an exception from a query.
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    TChart& chart = Chart();
    const QString lu = ProgramOptions.DSEName.isEmpty() ? QStringLiteral("LU") : ProgramOptions.DSEName;
    const QString perArea = Format(PerAreaFormat(), {lu});
    chart.Title.Text = QStringList{QStringLiteral("Pasture Growth Rate")};
    srPGR->Title = QStringLiteral("Calculated PGR");
    srForecast->Title = QStringLiteral("Forecast PGR");
    srCapacity->Title = QStringLiteral("Carrying Capacity") + QStringLiteral(" (") + perArea + QLatin1Char(')');
    chart.RightAxis.Title = QStringLiteral("Carrying Capacity") + QLatin1Char(' ') + perArea;
    for (TLineSeries* s : {srPGR, srForecast, srFarmAverage, srCapacity}) {
        s->Clear();
        s->Active = true;
    }
    // The comparison series belong to the previous drawing and their number varies, so they are
    // taken out of the chart and not just emptied. The list of pointers is cleared along with
    // them.
    for (TLineSeries* s : FCompareSeries)
        chart.RemoveSeries(s);
    FCompareSeries.clear();
    if (FPdkID == -999) {
        Chart1->Refresh();
        return;
    }

    // Kept in a member and read once per drawing; both the farm average and the long term average
    // take their monthly values from it.
    FDefaultPGR = MonthlyDefaults(QStringLiteral("PGRDefaults"), QStringLiteral("PGR"));
    const std::array<double, 12> intake = MonthlyDefaults(QStringLiteral("IntakeDefaults"), QStringLiteral("Intake"));
    const double foo = PaddockFOO(FPdkID, "FOOatBreakOfSeason");
    // The limits start afresh at 0 to 10, so values from an earlier paddock do not stretch the
    // axis.
    FMinY = 0;
    FMaxY = 10;
    std::vector<TDateTime> dates;

    // Calculated growth rate and the carrying capacity it supports.
    const auto rates = GrowthRates(FPdkID, FStartDate, FEndDate, "PGR");
    // The totals run parallel to the rates, so grown[i] is the growth up to and including the date
    // of rates[i].
    const std::vector<double> grown = CumulativeGrowth(rates);
    for (size_t i = 0; i < rates.size(); ++i) {
        const auto& [date, pgr] = rates[i];
        if (cbCalculatedPGR->Checked()) {
            srPGR->AddXY(date, pgr);
            Track(pgr);
        }
        if (cbCarryingCapacity->Checked()) {
            const double dailyIntake = intake[size_t(MonthOfDate(date) - 1)];
            // No stock is carried until the accumulated growth has reached the paddock's feed on
            // offer at the break of season; after that the capacity is the daily growth divided by
            // the daily intake. With 300 needed, weekly rates of 20 and 30 give totals of 140 and
            // 350, so with an intake of 12 the capacities are 0 and 30 / 12 = 2.5. A month without
            // an intake gives 0 and avoids a division by zero.
            const double capacity = foo > grown[i] ? 0 : (dailyIntake == 0 ? 0 : pgr / dailyIntake);
            srCapacity->AddXY(date, capacity);
        }
        // Collected whichever boxes are ticked, because the long term average needs dates to be
        // drawn on.
        dates.push_back(date);
    }
    srCapacity->Active = cbCarryingCapacity->Checked();

    // The forecast of a week ahead.
    if (cbForecast->Checked()) {
        // A forecast applies to the week after its record. The records are therefore read a week
        // earlier and drawn 7 days later: one of 24 June appears on 1 July, the first day of a
        // season.
        for (const auto& [date, rate] : GrowthRates(FPdkID, FStartDate - 7, FEndDate - 7, "ForecastPGR")) {
            srForecast->AddXY(date + 7, rate);
            Track(rate);
            dates.push_back(date + 7);
        }
    } else {
        srForecast->Active = false;
    }

    // The farm's average.
    if (cbFarmAverage->Checked()) {
        // With the flag each record counts equally; otherwise it counts by its paddock's DseArea.
        // Rates of 20 on an area of 100 and 10 on 300 give (2000 + 3000) / 400 = 12.5 by area,
        // against a plain mean of 15.
        const QString average = OrvaneFeatures() ? QStringLiteral("Avg(PastureRecs.PGR) AS Avg")
                                                 : QStringLiteral("(Sum(PastureRecs.PGR*PaddockList.DseArea)/Sum(PaddockList.DseArea)) AS Avg");
        QString sql = QStringLiteral("SELECT PaddockList.FarmID, PaddockList.Farm, PastureRecs.TheDate AS TheDate, ") + average + PastureJoin()
                      + QStringLiteral(" WHERE (PaddockList.InCropThisYear = 0) ");
        if (cbOmitFirstYear->Checked())
            sql += QStringLiteral(" AND (PaddockList.InCrop = False) ");
        // The average covers the farm of the chosen paddock and has one row per date, that
        // paddock's own records included.
        sql += PeriodCondition(FStartDate, FEndDate) + QStringLiteral(" and PaddockList.FarmID = ") + QString::number(GetFarmIDForPdkID(FPdkID))
               + QStringLiteral(" GROUP BY PaddockList.FarmID, PaddockList.Farm, PastureRecs.TheDate ") + QStringLiteral(" Order By TheDate");
        auto q = OpenQuery(sql, ooReRaise);
        QString farm;
        for (q->First(); !q->Eof(); q->Next()) {
            farm = q->FieldByName(QStringLiteral("Farm"))->AsString();
            const TDateTime date = q->FieldByName(QStringLiteral("TheDate"))->AsDateTime();
            TField* avg = q->FieldByName(QStringLiteral("Avg"));
            double value = 0;
            // Tested directly because PastureNumber would turn a null into 0. A null average takes
            // the month's default when that box is ticked and is otherwise left out, so the line
            // runs on to the next date.
            if (!avg->IsNull())
                value = RoundToDecimals(avg->AsFloat(), 1);
            else if (cbUseDefaults->Checked())
                value = FDefaultPGR[size_t(MonthOfDate(date) - 1)];
            else
                continue;
            srFarmAverage->AddXY(date, value);
            Track(value);
            dates.push_back(date);
        }
        // The farm's name normally comes from the rows; with none in the period it is looked up,
        // so that the legend still names the farm.
        if (farm.isEmpty()) {
            QString pdk;
            int farmID = 0;
            GetFarmAndPdkForPdkID(FPdkID, pdk, farm, farmID);
        }
        srFarmAverage->Title = farm + QStringLiteral(" Average PGR");
    } else {
        srFarmAverage->Active = false;
    }
    // The same date may come from the rates, the forecast and the average. Sorting has to come
    // first, because std::unique removes only neighbouring duplicates.
    std::sort(dates.begin(), dates.end());
    dates.erase(std::unique(dates.begin(), dates.end()), dates.end());

    // Titles.
    const QString text = PaddockText();
    // A reference into the chart, so the changes below act on the title itself. The list always
    // gets two lines here, which makes the later writes to title[1] valid even when the second
    // stays empty.
    QStringList& title = chart.Title.Text;
    title = QStringList{QStringLiteral("Pasture Growth Rate") + QLatin1Char(' ') + text + QLatin1Char(' ') + TitlePeriod(), QString()};
    const QString fooText = FormatFloat(QStringLiteral("0"), foo);
    if (cbCalculatedPGR->Checked()) {
        if (cbCarryingCapacity->Checked())
            title[1] = QStringLiteral(" and Estimated Carrying Capacity to Maintain FOO at ") + fooText + QStringLiteral(" Kg/Ha");
    } else {
        if (cbCarryingCapacity->Checked())
            title[0] = QStringLiteral("Estimated Carrying Capacity to Maintain FOO at ") + fooText + QStringLiteral(" Kg/Ha ~ ") + text + QLatin1Char(' ')
                       + TitlePeriod();
        if (cbForecast->Checked())
            title[1] = QStringLiteral(" and Forecast PGR");
    }

    // Comparisons.
    if (cbCompareTo->CheckedCount() > 0) {
        // With several paddocks or years on the chart the title no longer names one paddock, so
        // the paddock's name moves to the legend of its own lines.
        title[0] = QStringLiteral("Pasture Growth Rate Within Farm Comparisons") + QLatin1Char(' ') + TitlePeriod();
        srPGR->Title = text;
        srForecast->Title = QStringLiteral("Forecast PGR") + QStringLiteral(" (") + text + QLatin1Char(')');
        for (int i = 0; i < cbCompareTo->Items().Count(); ++i) {
            if (!cbCompareTo->Checked(i))
                continue;
            const QString entry = cbCompareTo->Items().Strings(i);
            const int id = int(ObjToInt(cbCompareTo->Items().Objects(i)));
            auto* s = chart.AddSeries<TLineSeries>();
            FCompareSeries.push_back(s);
            s->Title = entry;
            s->LinePen.Width = 3;
            s->XValuesDateTime = true;
            s->Pointer.Visible = true;
            s->Marks.ValueFormat = QStringLiteral("#,##0.#");
            // The long term average reads no records: each date already plotted gets its month's
            // default rate. If nothing else was plotted, the line is empty.
            if (id == -777) {
                WidenBottomAxis(FStartDate, FEndDate);
                for (TDateTime date : dates)
                    s->AddXY(date, FDefaultPGR[size_t(MonthOfDate(date) - 1)]);
            } else if (id != FPdkID) {
                // Another paddock is drawn over the same period, so its dates need no shifting.
                for (const auto& [date, rate] : GrowthRates(id, FStartDate, FEndDate, "PGR")) {
                    s->AddXY(date, rate);
                    Track(rate);
                }
            } else {
                // The chosen paddock's own ID means another year of it: "North : Home-2011" gives
                // 2011.
                const int year = entry.right(4).toInt();
                int sy = 0, sm = 0, sd = 0, ey = 0, em = 0, ed = 0;
                DecodeDate(FStartDate, sy, sm, sd);
                DecodeDate(FEndDate, ey, em, ed);
                // A season begins in the calendar year before the one it is named after. With the
                // flag, the season 1 July 2012 to 30 June 2013 compared with 2011 reads 1 July
                // 2010 to 30 June 2011.
                const TDateTime start = SameDayInYear(FStartDate, OrvaneFeatures() ? year - 1 : year);
                const TDateTime end = SameDayInYear(FEndDate, year);
                // The other year's rates are drawn on the displayed year's dates, so the axis keeps the
                // displayed period.
                for (const auto& [date, rate] : GrowthRates(FPdkID, start, end, "PGR")) {
                    const int month = MonthOfDate(date);
                    // With the flag, July to December falls in the year before the displayed one.
                    // For 2013 a record of 15 August 2010 is drawn on 15 August 2012, and one of
                    // 15 March 2011 on 15 March 2013.
                    const int shown = DisplayedYear() - (OrvaneFeatures() && month >= 7 ? 1 : 0);
                    s->AddXY(SameDayInYear(date, shown), rate);
                    Track(rate);
                }
            }
        }
    }
    const bool labels = cbValueLabels->Checked();
    for (TLineSeries* s : {srPGR, srForecast, srCapacity, srFarmAverage})
        s->Marks.Visible = labels;
    for (TLineSeries* s : FCompareSeries)
        s->Marks.Visible = labels;
    chart.LeftAxis.Automatic = false;
    // Has to follow the last call of Track, as the comparisons can still raise or lower the
    // limits.
    chart.LeftAxis.SetMinMax(FMinY, FMaxY);
    Chart1->Refresh();
}

// The settings are loaded before Setup, which makes the first drawing. The window is a local
// object and lives until ShowModal returns.
void ShowPastureGrowthRateGraph()
{
    OpenDatabases();
    TFoodOnOfferGraph form;
    form.LoadSettings();
    form.Setup();
    ResetBusyCursor();
    form.ShowModal();
}

// --- Cumulative dry matter and feed on offer

TCummPGRGraph::TCummPGRGraph(TComponent* owner) : TPastureGraphBase(owner, QStringLiteral("CummPGRGraph"))
{
    SetCaption(QStringLiteral("Cummulative PGR Graph"));
    Panel2->SetHeight(96);
    auto box = [this](const char* name, const char* caption, int left, int top, bool checked) {
        auto* b = new TCheckBox(Panel2, QString::fromLatin1(name), QString::fromLatin1(caption));
        b->SetBounds(left, top, 220, 17);
        // The starting states are set before the click handlers are connected, so building the
        // window draws nothing.
        b->SetChecked(checked);
        return b;
    };
    cbShowFOO = box("cbShowFOO", "Show Feed on Offer graph", 8, 34, true);
    cbWatchLimits = box("cbWatchLimits", "Show Feed on Offer watch limits", 24, 52, false);
    cbValueLabels = box("cbValueLabels", "Display Value Labels", 8, 72, true);
    cbHideUtilisation = box("cbHideUtilisation", "Hide Utilisation where Demand is zero", 250, 72, true);
    // The two buttons choose where the feed-on-offer bars come from: the measured records, or the
    // growth left after a budget's demand. The budget list is of use only for the second, so it
    // starts disabled.
    rbFOO = new TRadioButton(Panel2, QStringLiteral("rbFOO"), QStringLiteral("FOO"));
    rbFOO->SetBounds(250, 34, 60, 17);
    rbFOO->setChecked(true);
    rbDemand = new TRadioButton(Panel2, QStringLiteral("rbDemand"), QStringLiteral("Demand Values in"));
    rbDemand->SetBounds(250, 52, 120, 17);
    cbBudget = new TComboBox(Panel2, QStringLiteral("cbBudget"));
    cbBudget->SetStyle(csDropDownList);
    cbBudget->SetBounds(374, 50, 200, 21);
    cbBudget->SetEnabled(false);

    TChart& chart = Chart();
    chart.LeftAxis.Title = QStringLiteral("Kg Dry Matter/Ha");
    chart.RightAxis.Title = QStringLiteral("% Utilisation");
    srFOO = chart.AddSeries<TBarSeries>(QStringLiteral("srFOO"));
    srFOO->Title = QStringLiteral("Feed On Offer (FOO)");
    srFOO->BarWidthPercent = 30;
    srFOO->Marks.Visible = false;
    // Creates one of the line series; clNone means that no colour is set and the series keeps the
    // one it was given by the chart.
    auto line = [&chart](const char* name, const char* title, TColor colour) {
        auto* s = chart.AddSeries<TLineSeries>(QString::fromLatin1(name));
        s->Title = QString::fromLatin1(title);
        if (colour != clNone)
            s->SeriesColor = ColorToQColor(colour);
        return s;
    };
    srTDM = line("srTDM", "Total Dry Matter", clLime);
    srTDM->Pointer.Visible = true;
    srBreak = line("srBreak", "FOO at Break of Season", clFuchsia);
    srHigh = line("srHigh", "FOO High", clAqua);
    srLow = line("srLow", "FOO Low", clNone);
    srResidual = line("srResidual", "FOO Residual", clPurple);
    srUtilisation = chart.AddSeries<TBarSeries>(QStringLiteral("srUtilisation"));
    srUtilisation->Title = QStringLiteral("% Utilisation");
    // Utilisation is a percentage, so it has the right axis and the dry matter in kilograms the
    // left.
    srUtilisation->VertAxis = aRightAxis;
    srUtilisation->Marks.ValueFormat = QStringLiteral("#.##");
    for (TChartSeries* s : std::initializer_list<TChartSeries*>{srFOO, srTDM, srBreak, srHigh, srLow, srResidual, srUtilisation})
        s->XValuesDateTime = true;
    for (TCheckBox* b : {cbWatchLimits, cbValueLabels, cbHideUtilisation})
        b->OnClick = [this](TObject*) { DrawGraph(); };
    // This box has a handler of its own because it also governs the watch limits box.
    cbShowFOO->OnClick = [this](TObject*) { ShowFOOClick(); };
    // Both buttons share this handler. It reads rbDemand for the present state, so it works
    // whichever of them was clicked.
    const auto modeClick = [this](TObject*) {
        cbBudget->SetEnabled(rbDemand->Checked());
        DrawGraph();
    };
    rbFOO->OnClick = modeClick;
    rbDemand->OnClick = modeClick;
    cbBudget->OnChange = [this](TObject*) { DrawGraph(); };
    DoCreate();
}

// Must run before Setup. DrawGraph takes the budget's ID from the object stored with the chosen
// entry.
void TCummPGRGraph::FillBudgets()
{
    FillPBBudgets(cbBudget);
}

// The watch limits are an addition to the feed-on-offer bars: their box is hidden with the bars,
// and it is unticked on each click, so showing the bars again starts without limits.
void TCummPGRGraph::ShowFOOClick()
{
    cbWatchLimits->SetVisible(cbShowFOO->Checked());
    {
        // Unticking the box would otherwise redraw through its handler, before the drawing at the
        // end.
        QScopedValueRollback<TNotifyEvent> quiet(cbWatchLimits->OnClick, nullptr);
        cbWatchLimits->SetChecked(false);
    }
    DrawGraph();
}

// The steps build on each other: the growth totals come first, the budget's bars are worked out
// from them, utilisation reads the finished bars back, and the watch limits span what the first
// two series plotted.
void TCummPGRGraph::DrawGraph()
{
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    TChart& chart = Chart();
    chart.Title.Text = QStringList{QStringLiteral("Total Dry Matter Production and Feed on Offer")};
    for (TChartSeries* s : std::initializer_list<TChartSeries*>{srFOO, srTDM, srBreak, srHigh, srLow, srResidual, srUtilisation}) {
        s->Clear();
        s->Active = true;
    }
    if (FPdkID == -999) {
        Chart1->Refresh();
        return;
    }
    const QString paddock = PdkWhere(FPdkID, false, QStringLiteral("PastureRecs"));
    const QString group = QStringLiteral(" GROUP BY PaddockList.Farm, PaddockList.Pdk, PastureRecs.TheDate Order By TheDate");

    // Total dry matter grown.
    std::vector<std::pair<TDateTime, double>> records;
    {
        // Records on one date are added up here, while the growth rate graph averages them. The
        // query's date order is what CumulativeGrowth relies on.
        auto q = OpenQuery(QStringLiteral("SELECT PaddockList.Farm, PaddockList.Pdk AS Pdk, PastureRecs.TheDate AS TheDate, Sum(PastureRecs.PGR) AS PGR")
                               + PastureJoin() + QStringLiteral("WHERE (PaddockList.InCropThisYear = 0) and ") + paddock
                               + PeriodCondition(FStartDate, FEndDate) + group,
                           ooReRaise);
        for (q->First(); !q->Eof(); q->Next())
            records.emplace_back(q->FieldByName(QStringLiteral("TheDate"))->AsDateTime(), PastureNumber(q.get(), QStringLiteral("PGR")));
    }
    const std::vector<double> totals = CumulativeGrowth(records);
    for (size_t i = 0; i < records.size(); ++i)
        srTDM->AddXY(records[i].first, totals[i]);

    // Feed on offer: measured, or what the budget's demand leaves.
    if (cbShowFOO->Checked()) {
        // Stays 0 when the bars are to come from measured records or no budget is selected; in
        // demand mode 0 means that no bars are drawn.
        const int budget = rbDemand->Checked() && cbBudget->ItemIndex() >= 0 ? int(ObjToInt(cbBudget->Items().Objects(cbBudget->ItemIndex()))) : 0;
        if (!rbDemand->Checked()) {
            // A null measurement counts as 0 in the average: 1000 and a null on one date give 500.
            auto q = OpenQuery(QStringLiteral("SELECT PaddockList.Farm, PaddockList.Pdk, PastureRecs.TheDate AS TheDate, "
                                              "Avg(IIf(PastureRecs.Tdm Is Null, 0, PastureRecs.Tdm)) AS Tdm")
                                   + PastureJoin() + QStringLiteral("WHERE ") + paddock + PeriodCondition(FStartDate, FEndDate) + group,
                               ooReRaise);
            for (q->First(); !q->Eof(); q->Next())
                srFOO->AddXY(q->FieldByName(QStringLiteral("TheDate"))->AsDateTime(), PastureNumber(q.get(), QStringLiteral("Tdm")));
        } else if (budget != 0 && !records.empty()) {
            // Notes which months have a tally, so that a month without a row gets no bar, while a
            // tally of 0 gets a bar of the full growth.
            std::array<bool, 12> hasRow{};
            std::array<double, 12> tally{};
            auto q = OpenQuery(Format(QStringLiteral("SELECT Farm, Pdk, PB_PdkStats.PdkID, Tally, TheDate, Month(TheDate) AS TheMonth  FROM PB_PdkStats INNER JOIN "
                                                     "PaddockList ON PB_PdkStats.PdkID = PaddockList.PdkID  WHERE (TallyType=1) AND (BudgetID = %s)  ORDER BY "
                                                     "Farm, Pdk, TheDate "),
                                      {QString::number(budget)}),
                               ooReRaise);
            for (q->First(); !q->Eof(); q->Next()) {
                const TDateTime date = q->FieldByName(QStringLiteral("TheDate"))->AsDateTime();
                if (q->FieldByName(QStringLiteral("PdkID"))->AsInteger() != FPdkID || date < FStartDate || date > FEndDate)
                    continue;
                const size_t m = size_t(MonthOfDate(date) - 1);
                // The rows of the paddock arrive in date order, so the earliest one of a month
                // within the period supplies that month's tally.
                if (!hasRow[m]) {
                    hasRow[m] = true;
                    tally[m] = PastureNumber(q.get(), QStringLiteral("Tally"));
                }
            }
            const auto bar = [&](size_t i) {
                const TDateTime date = records[i].first;
                int y = 0, m = 0, d = 0;
                DecodeDate(date, y, m, d);
                if (!hasRow[size_t(m - 1)])
                    return;
                // The month's demand is taken from the growth accumulated so far, and the bar
                // stops at 0 when demand is greater. If GetDSEMonth gives 1, a tally of 8 over 30
                // days makes 240, so a total of 900 leaves 660.
                const double demand = GetDSEMonth(m) * tally[size_t(m - 1)] * DaysInAMonth(y, m);
                srFOO->AddXY(date, std::max(0.0, totals[i] - demand));
            };
            // Bars stand at the first record, at the last record before each change of month, and
            // at the final record. Records on 3 July, 17 July, 7 August and 21 August give bars on
            // 3 July, 17 July and 21 August.
            bar(0);
            for (size_t i = 1; i < records.size(); ++i)
                if (MonthOfDate(records[i].first) != MonthOfDate(records[i - 1].first))
                    bar(i - 1);
            if (records.size() > 1)
                bar(records.size() - 1);
        }
    } else {
        srFOO->Active = false;
    }

    // The share of the grown matter used.
    for (size_t i = 0; i < records.size(); ++i) {
        // The bar is looked up by its exact date, which works because bars and records take their
        // dates from the same PastureRecs column. Without a bar the feed on offer counts as 0.
        double foo = 0;
        for (int k = 0; k < srFOO->Count(); ++k)
            if (srFOO->XValue(k) == records[i].first) {
                foo = srFOO->YValue(k);
                break;
            }
        // With the box ticked, dates without feed left, or without a bar, get no utilisation;
        // otherwise they would show 100 percent wherever something has grown.
        if (foo <= 0 && cbHideUtilisation->Checked())
            continue;
        const double total = totals[i];
        // The part of the growth no longer on offer: a total of 1000 with 600 on offer gives 40
        // percent. A total of 0 or less gives 0 and avoids the division; feed on offer above the
        // total gives a negative share.
        srUtilisation->AddXY(records[i].first, total <= 0 ? 0 : RoundToDecimals((total - foo) / total * 100, 2));
    }

    // The feed-on-offer watch limits over the plotted span.
    if (cbWatchLimits->Checked() && (srTDM->Count() > 0 || srFOO->Count() > 0)) {
        TDateTime first = 0, last = 0;
        // Tells whether a point has been seen yet, so that the starting zeros of first and last
        // are never taken for dates.
        bool any = false;
        for (const TChartSeries* s : {static_cast<TChartSeries*>(srTDM), static_cast<TChartSeries*>(srFOO)})
            for (int k = 0; k < s->Count(); ++k) {
                first = any ? std::min(first, s->XValue(k)) : s->XValue(k);
                last = any ? std::max(last, s->XValue(k)) : s->XValue(k);
                any = true;
            }
        auto q = OpenQuery(QStringLiteral("SELECT FOOatBreakOfSeason, FOOHigh, FOOLow, FOOResidual FROM PdkStats ") + PdkWhere(FPdkID, true), ooReRaise);
        q->First();
        // A paddock without a row in PdkStats gets no limit lines; a null limit in an existing row
        // is drawn at 0.
        if (!q->Eof()) {
            // The high and low limits run over the whole span, the break-of-season limit over its
            // first third and the residual over its last. Over 90 days these are the first 30 and
            // the last 30.
            const double third = (last - first) / 3;
            const auto span = [](TLineSeries* s, TDateTime from, TDateTime to, double value) {
                s->AddXY(from, value);
                s->AddXY(to, value);
            };
            span(srHigh, first, last, PastureNumber(q.get(), QStringLiteral("FOOHigh")));
            span(srLow, first, last, PastureNumber(q.get(), QStringLiteral("FOOLow")));
            span(srBreak, first, first + third, PastureNumber(q.get(), QStringLiteral("FOOatBreakOfSeason")));
            span(srResidual, last - third, last, PastureNumber(q.get(), QStringLiteral("FOOResidual")));
        }
    }
    chart.Title.Text = QStringList{QStringLiteral("Total Dry Matter Production and Feed on Offer") + QLatin1Char(' ') + PaddockText() + QLatin1Char(' ')
                                   + TitlePeriod()};
    srTDM->Marks.Visible = cbValueLabels->Checked();
    srUtilisation->Marks.Visible = cbValueLabels->Checked();
    Chart1->Refresh();
}

// The budgets are filled in before Setup draws for the first time, and the databases are opened
// ahead of both because they read from them.
void ShowCumulativePGRGraph()
{
    OpenDatabases();
    TCummPGRGraph form;
    form.FillBudgets();
    form.Setup();
    ResetBusyCursor();
    form.ShowModal();
}
