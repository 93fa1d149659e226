/*
 * Draws bar charts of harvest deliveries and irrigation, and supplies the date dialog the harvest
 * chart uses to change its period. The harvest side runs from the period to the list of paddocks
 * with records in it, and from the chosen paddock to the bars. The irrigation side runs from the
 * season to its areas, and from the chosen area to monthly totals; with a budget key set it skips
 * both lists and draws a budget beside the actual records. The Show functions set the form's
 * fields before the first fill, because the fill methods read the period, mode and keys from those
 * fields.
 */
#include "Reports/HarvestIrriGraphs.h"

#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/Shell/MeasurementWording.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dBLists.h"
#include "Shared/db/dbBrowse.h"
#include "Shared/db/dbListsCropAreas.h"
#include "Shared/db/dbListsFill.h"
#include "Shared/db/dbListsLookups.h"
#include "Shared/db/dbListsPaddocks.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/DatePanel.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Graphics.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "src/Shared/Dates.h"

#include <QLocale>
#include <QScopeGuard>
#include <QScopedValueRollback>

// ---------------------------------------------------------------------------------------------------
// Report period

TGPD_ReportInfoP::TGPD_ReportInfoP(TComponent* owner) : T_KeyDlgForm(owner, QStringLiteral("GPD_ReportInfoP"))
{
    SetCaption(QStringLiteral("Date Selection..."));
    SetClientWidth(330);
    SetClientHeight(190);
    paTitle = new TPanel(this, QStringLiteral("paTitle"), QStringLiteral("Choose Report Dates"));
    paTitle->SetAlign(alTop);
    paTitle->SetHeight(30);
    DatePanel1 = new TDatePanel(this, QStringLiteral("DatePanel1"));
    DatePanel1->SetBounds(8, 38, 314, 100);
    DatePanel1->SetDateSelectionCaption(QStringLiteral("Date selection"));
    DatePanel1->SetStartingDateCaption(QStringLiteral("Starting date"));
    DatePanel1->SetEndingDateCaption(QStringLiteral("Ending date"));
    DoCreate();
    FillDateRangePresets(DatePanel1);
}

// OK alone is not enough: when the date panel reports its entry as not valid, the result is false
// as well and the caller's dates stay untouched. Both dates are written together, after the last
// check, so a caller never gets half a period.
bool SelectDateRange(TDateTime& startDate, TDateTime& endDate)
{
    TGPD_ReportInfoP dlg;
    dlg.DatePanel1->SetFromDate(startDate);
    dlg.DatePanel1->SetToDate(endDate);
    if (dlg.ShowModal() != mrOk || !dlg.DatePanel1->Valid())
        return false;
    startDate = dlg.DatePanel1->FromDate();
    endDate = dlg.DatePanel1->ToDate();
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Harvest deliveries

THarvestGraph::THarvestGraph(TComponent* owner) : TGraphForm(owner, QStringLiteral("HarvestGraph"))
{
    SetCaption(QStringLiteral("Harvest Graph"));
    Button1 = new TButton(Panel2, QStringLiteral("Button1"), QStringLiteral("&Report Period..."));
    Button1->SetBounds(8, 6, 110, 25);
    Label1 = new TLabel(Panel2, QStringLiteral("Label1"), QStringLiteral("&Paddock / Farm"));
    Label1->SetBounds(130, 10, 90, 15);
    Paddocks = new TComboBox(Panel2, QStringLiteral("Paddocks"));
    Paddocks->SetStyle(csDropDownList);
    Paddocks->SetBounds(224, 6, 260, 21);
    TChart& chart = Chart();
    chart.Legend.LegendStyle = lsSeries;
    chart.Title.Text = QStringList{QStringLiteral("Harvest Records Graph")};
    Series1 = chart.AddSeries<TBarSeries>(QStringLiteral("Series1"));
    Series1->Title = QStringLiteral("Harvested Quantities");
    Series1->Marks.Visible = false;
    Series1->ColorEachPoint = true;
    Button1->OnClick = [this](TObject*) { Button1Click(); };
    Paddocks->OnChange = [this](TObject*) { PaddocksChange(); };
    DoCreate();
}

// Lists the paddocks that have at least one harvest record in the period, both end dates included.
// The inner join drops paddocks without records and DISTINCT keeps one row for a paddock with
// many.
void THarvestGraph::FillPaddocks()
{
    {
        // The change handler is muted while the list is rebuilt, so no chart is drawn from a
        // half-filled list. The inner block ends before PaddocksChange is called, which puts the
        // handler back first.
        QScopedValueRollback<TNotifyEvent> quiet(Paddocks->OnChange, nullptr);
        Paddocks->Items().Clear();
        const QString sql = QStringLiteral("SELECT DISTINCT PaddockList.PdkId, PaddockList.Farm, PaddockList.Pdk FROM HarvRecs INNER JOIN PaddockList ON "
                                           "HarvRecs.PdkID = PaddockList.PdkID ")
                            + QStringLiteral(" WHERE") + MakePABRIDWhere(0, false, QStringLiteral("HarvRecs")) + QStringLiteral(" AND (HarvRecs.TheDate >= ")
                            + DateToSQLStr(false, FStartDate) + QStringLiteral(") and (HarvRecs.TheDate <=") + DateToSQLStr(false, FEndDate)
                            + QStringLiteral(") ") + QStringLiteral(" order by PaddockList.farm, PaddockList.pdk");
        auto q = OpenQuery(sql, ooReRaise);
        // The paddock's key travels as an integer in the item's object slot, where PaddocksChange
        // reads it back with ObjToInt. The text is for display and puts the paddock before the
        // farm.
        for (q->First(); !q->Eof(); q->Next())
            Paddocks->Items().AddObject(QStringLiteral("%1 : %2").arg(q->FieldByName(QStringLiteral("Pdk"))->AsString(),
                                                                      q->FieldByName(QStringLiteral("Farm"))->AsString()),
                                        IntToObj(q->FieldByName(QStringLiteral("PdkId"))->AsInteger()));
        if (Paddocks->Items().Count() > 0)
            Paddocks->SetItemIndex(0);
    }
    // Called even when no paddock was found, so that bars and title of the previous period do not
    // stay on the chart.
    PaddocksChange();
}

void THarvestGraph::PaddocksChange()
{
    Series1->Clear();
    TChart& chart = Chart();
    chart.Title.Text = QStringList{QStringLiteral("Harvest Records Graph")};
    const int at = Paddocks->ItemIndex();
    // -999 stands for no selection. In that case the query is skipped and the chart keeps its
    // plain title and no bars.
    FPdkID = at >= 0 ? ObjToInt(Paddocks->Items().Objects(at)) : -999;
    if (at >= 0) {
        QString sql = Browse()->Query(QStringLiteral("HarvestDeliveries"))->Text();
        // The sort is passed as empty before the condition goes in, because the ORDER BY further
        // down is simply appended: it has to be the last clause and the only one of its kind.
        SetSQLSortOrder(sql, QString(), QString());
        InsertSQLWhere(sql, MakePABRIDWhere(0, false, QStringLiteral("HarvRecs")) + QStringLiteral(" AND  (HarvRecs.TheDate >= ")
                                + DateToSQLStr(false, FStartDate) + QStringLiteral(") AND (HarvRecs.TheDate <=") + DateToSQLStr(false, FEndDate)
                                + QStringLiteral(") AND ") + PdkWhere(FPdkID, false, QStringLiteral("HarvRecs")));
        sql += QStringLiteral(" ORDER BY HarvRecs.TheDate ");
        auto q = OpenQuery(sql, ooReRaise);
        // Rows are not merged here: two rows with the same date give two bars with the same label,
        // in date order.
        for (q->First(); !q->Eof(); q->Next())
            Series1->Add(q->FieldByName(QStringLiteral("TotUnits"))->AsFloat(), DateToStr(q->FieldByName(QStringLiteral("TheDate"))->AsDateTime()));
        chart.Title.Text = QStringList{QStringLiteral("Harvest Records Graph") + QStringLiteral(" : ") + Paddocks->Items().Strings(at) + QLatin1Char(' ')
                                       + DateToStr(FStartDate) + QStringLiteral(" - ") + DateToStr(FEndDate)};
    }
    Chart1->Refresh();
}

void THarvestGraph::Button1Click()
{
    // The form's own dates are handed over by reference, so they already hold the new period when
    // the list is refilled. The refill selects the first paddock again and does not keep the
    // earlier choice.
    if (SelectDateRange(FStartDate, FEndDate))
        FillPaddocks();
}

void ShowHarvestGraph()
{
    OpenDatabases();
    THarvestGraph form;
    // Both dates must be set before FillPaddocks, since they start at 0 and go straight into its
    // SQL condition.
    form.FStartDate = StartLastQtr(Date());
    form.FEndDate = Date();
    form.FillPaddocks();
    ResetBusyCursor();
    form.ShowModal();
}

// ---------------------------------------------------------------------------------------------------
// Irrigation records

TIrriGraphsForm::TIrriGraphsForm(TComponent* owner) : TGraphForm(owner, QStringLiteral("IrriGraphsForm"))
{
    SetCaption(QStringLiteral("Irrigation Records Graph"));
    Label1 = new TLabel(Panel2, QStringLiteral("Label1"), QStringLiteral("Season :"));
    Label1->SetBounds(8, 10, 50, 15);
    YearList = new TComboBox(Panel2, QStringLiteral("YearList"));
    YearList->SetStyle(csDropDownList);
    YearList->SetBounds(60, 6, 80, 21);
    Label2 = new TLabel(Panel2, QStringLiteral("Label2"), QStringLiteral("Area :"));
    Label2->SetBounds(150, 10, 40, 15);
    cbAreas = new TComboBox(Panel2, QStringLiteral("cbAreas"));
    cbAreas->SetStyle(csDropDownList);
    cbAreas->SetBounds(192, 6, 300, 21);
    TChart& chart = Chart();
    chart.BottomAxis.LabelsAngle = 90;
    chart.BottomAxis.Title.clear();
    chart.PrintMargins = QMarginsF(15, 17, 15, 17);
    // Budget is added before Actual, so it comes first in the chart's series order although its
    // member is called Series2.
    Series2 = chart.AddSeries<TBarSeries>(QStringLiteral("Series2"));
    Series2->Title = QStringLiteral("Budget");
    Series2->SeriesColor = ColorToQColor(8404992);
    Series1 = chart.AddSeries<TBarSeries>(QStringLiteral("Series1"));
    Series1->Title = QStringLiteral("Actual");
    Series1->SeriesColor = Qt::darkGreen;
    for (TBarSeries* s : {Series1, Series2}) {
        s->Depth = 30;
        s->Marks.Visible = false;
    }
    chart.LeftAxis.Title = Format(QStringLiteral("Total Application Rate (%s)"), {RainUnitWithDot()});
    YearList->OnChange = [this](TObject*) { YearListChange(); };
    cbAreas->OnChange = [this](TObject*) { FillGraph(); };
    DoCreate();
}

TIrriGraphsForm::~TIrriGraphsForm()
{
    // The area list's items carry TAreaInfo objects, which are released here. This has to happen
    // in the destructor body, while the combo box still exists.
    FreeAreaInfoObjects(cbAreas);
}

// Gives null when nothing is selected or when the item's object is not a TAreaInfo. The pointer
// refers to the list's own object, so fetch it again after a refill instead of keeping it.
TAreaInfo* TIrriGraphsForm::SelectedArea() const
{
    const int at = cbAreas->ItemIndex();
    return at >= 0 ? dynamic_cast<TAreaInfo*>(cbAreas->Items().Objects(at)) : nullptr;
}

void TIrriGraphsForm::YearListChange()
{
    const QString season = YearList->Text();
    if (season.isEmpty())
        return;
    // The mode decides what an entry means: a cropped area, later filtered by its crop code, or a
    // whole paddock in that season. FillGraph branches on the same flag, so it must not change
    // between filling the list and drawing.
    if (FCropMode)
        FillAreasEx(cbAreas, 0, season, QString(), 0);
    else
        FillPdkYear(cbAreas, season);
    FillGraph();
}

namespace {

// Irrigation applied per calendar month of the records the condition selects: (label, amount) in month
// order; the sum goes to the total.
void IrrigationByMonth(const QString& condition, TBarSeries* series, double& total)
{
    const QString y = Quote(QStringLiteral("yyyy"));
    const QString m = Quote(QStringLiteral("m"));
    // The condition lands directly behind FROM IrriRecs, so it must bring its own WHERE. Grouping
    // by year and month keeps, say, December of two years apart when a season crosses the new
    // year. A month without records returns no row and therefore gets no bar.
    auto q = OpenQuery(QStringLiteral("SELECT DatePart(") + y + QStringLiteral(", TheDate) AS JobYear,") + QStringLiteral("DatePart(") + m
                           + QStringLiteral(", TheDate) AS MonthNum, Sum(AppRate) AS SumAppRate ") + QStringLiteral("FROM IrriRecs ") + condition
                           + QStringLiteral(" GROUP BY DatePart(") + y + QStringLiteral(", TheDate), DatePart(") + m + QStringLiteral(", TheDate) ")
                           + QStringLiteral(" ORDER BY DatePart(") + y + QStringLiteral(", TheDate), DatePart(") + m + QStringLiteral(", TheDate)"),
                       ooReRaise);
    for (q->First(); !q->Eof(); q->Next()) {
        // The bound keeps the index into the twelve month names valid: a 0 becomes 1 and reads the
        // first name instead of the slot before it.
        const int month = qBound(1, q->FieldByName(QStringLiteral("MonthNum"))->AsInteger(), 12);
        const int year = q->FieldByName(QStringLiteral("JobYear"))->AsInteger();
        const double amount = q->FieldByName(QStringLiteral("SumAppRate"))->AsFloat();
        // With English month names, month 3 of 2007 reads name index 2 and takes 2007 % 100 = 7,
        // padded to two digits, which gives "Mar '07".
        series->Add(amount, ProperCase(FormatSettings.ShortMonthNames[month - 1]) + QStringLiteral(" '")
                                + QStringLiteral("%1").arg(year % 100, 2, 10, QLatin1Char('0')));
        // Adds to what the caller passed in and never resets it, so the caller has to start from
        // 0.
        total += amount;
    }
}

// Shows up to three decimals and drops trailing zeros: 12.5 stays "12.5" and 0 gives "0", each
// followed by the rain unit.
QString Amount(double value)
{
    return FormatFloat(QStringLiteral("#########0.###"), value) + QLatin1Char(' ') + RainUnitWithDot();
}

} // namespace

void TIrriGraphsForm::FillGraph()
{
    PushBusyCursor();
    TChart& chart = Chart();
    // A reference to the chart's own title list, so each change below goes straight to the chart.
    QStringList& title = chart.Title.Text;
    double actual = 0, budget = 0;
    // The last title line is written whatever happens while drawing.
    const auto finish = qScopeGuard([&] {
        // The guard captures by reference and runs on leaving the method, so it sees the final
        // sums, or 0 after an early return. With a budget of 150 and an actual of 120 the line
        // reads "Budget 150 / Actual 120", each with its unit; without a budget it holds the
        // actual amount alone.
        const QString t1 = FBudgetKey != 0 ? QStringLiteral("Budget") + QLatin1Char(' ') + Amount(budget) : Amount(actual);
        const QString t2 = FBudgetKey != 0 ? QStringLiteral(" / ") + QStringLiteral("Actual") + QLatin1Char(' ') + Amount(actual) : QString();
        title << Format(QStringLiteral("Total Application Rate for Season : %s %s"), {t1, t2});
        Chart1->Refresh();
        PopBusyCursor();
    });
    Series1->Clear();
    if (Series2)
        Series2->Clear();
    title = QStringList{Caption()};
    TAreaInfo* area = SelectedArea();
    // In budget mode the area list is never filled, so this line is added there too; the clear
    // further down removes it before the real title is built.
    if (!area)
        title << QStringLiteral("** ") + QStringLiteral("No Area Selected") + QStringLiteral("**");
    const QString season = YearList->Text();
    // A budget needs neither list, as it brings its own paddock and season. Past this point the
    // area is not null whenever the budget key is 0, which the two other branches rely on when
    // they read its fields.
    if (FBudgetKey == 0 && (season.isEmpty() || !area))
        return;
    title.clear();
    const QString unit = AreaUnitShort();
    QString condition;
    if (FBudgetKey != 0) {
        QString pdk, farm;
        int farmID = 0;
        GetFarmAndPdkForPdkID(FPdkID, pdk, farm, farmID);
        title << Format(QStringLiteral("Irrigation Records for Budget : %s"), {FBudgetName})
              << QStringLiteral("Area") + QStringLiteral(" : ") + QStringLiteral("%1 : %2").arg(farm, pdk);
        // Each of the three conditions has to open the WHERE clause itself, because another
        // condition is joined to it with AND below.
        condition = PdkYearWhere(FPdkID, FBudgetSeason, true);
    } else if (FCropMode) {
        title << Format(QStringLiteral("%s Irrigation Records for Season : %s"), {QStringLiteral("Crop"), season})
              << QStringLiteral("Area") + QStringLiteral(" : ") + QStringLiteral("%1 : %2").arg(area->Farm, area->Pdk) + QLatin1Char(' ')
                     + GetAreaVarietyName(area).trimmed() + QStringLiteral(" (") + FormatFloat(QStringLiteral("########0.###"), area->CroppedArea) + unit
                     + QLatin1Char(')');
        condition = PdkYearCropWhere(area->PdkID, season, area->CropCode, true);
    } else {
        const QString term = PaddockTerm.isEmpty() ? QStringLiteral("Paddock") : PaddockTerm;
        title << Format(QStringLiteral("%s Irrigation Records for Season : %s"), {term, season})
              << QStringLiteral("Area") + QStringLiteral(" : ") + QStringLiteral("%1 : %2").arg(area->Farm, area->Pdk) + QStringLiteral(" (")
                     + FormatFloat(QStringLiteral("########0.###"), area->AArea) + unit + QLatin1Char(')');
        // A paddock-season area stands for the whole paddock.
        condition = PdkYearCropWhere(area->PdkID, season, QStringLiteral("#"), true);
    }
    // Key 0 selects the actual records, in budget mode too, where they are drawn for comparison.
    // The budget's own records are fetched separately with the budget's key.
    IrrigationByMonth(condition + QStringLiteral(" AND (") + MakePABRIDWhere(0, false) + QStringLiteral(") "), Series1, actual);
    if (FBudgetKey != 0 && Series2)
        IrrigationByMonth(MakePABRIDPdkYearWhere(FBudgetKey, FPdkID, FBudgetSeason, true), Series2, budget);
}

void ShowIrrigationGraph(bool cropMode)
{
    OpenDatabases();
    PushBusyCursor();
    TIrriGraphsForm form;
    form.FCropMode = cropMode;
    form.Chart().Legend.Visible = false;
    // There is no budget to show here, so its series leaves the chart. The null pointer is what
    // FillGraph tests before it clears or fills that series.
    form.Chart().RemoveSeries(form.Series2);
    form.Series2 = nullptr;
    {
        QScopedValueRollback<TNotifyEvent> quiet(form.YearList->OnChange, nullptr);
        FillYears(form.YearList);
    }
    const bool seasons = form.YearList->Items().Count() > 0;
    if (seasons)
        form.YearList->SetItemIndex(0);
    // Needed because the handler was muted while the years were loaded. Without any season it
    // returns at once, and the form is then not shown.
    form.YearListChange();
    ResetBusyCursor();
    if (seasons)
        form.ShowModal();
}

// The key must not be 0: FillGraph takes 0 as "no budget" and would look for a season and an area
// in the hidden, empty lists.
void ShowBudgetIrrigationGraph(int budgetKey, int pdkID)
{
    OpenDatabases();
    PushBusyCursor();
    TIrriGraphsForm form;
    form.FBudgetKey = budgetKey;
    form.FPdkID = pdkID;
    const QString condition = QStringLiteral(" (PABRID = ") + QString::number(budgetKey) + QStringLiteral(") ");
    // A budget that cannot be found gets "Unknown" as name and as season, and that season then
    // goes into the record conditions like any other.
    form.FBudgetName = GetPABRFieldValue(QStringLiteral("PABRName"), condition, QStringLiteral("Unknown")).toString();
    form.FBudgetSeason = GetPABRFieldValue(QStringLiteral("Season"), condition, QStringLiteral("Unknown")).toString();
    for (QWidget* w : {static_cast<QWidget*>(form.Label1), static_cast<QWidget*>(form.YearList), static_cast<QWidget*>(form.Label2),
                       static_cast<QWidget*>(form.cbAreas)})
        w->setVisible(false);
    form.Chart().Legend.Visible = true;
    // Called directly, since YearListChange returns without drawing while the year list is empty.
    form.FillGraph();
    ResetBusyCursor();
    form.ShowModal();
}
