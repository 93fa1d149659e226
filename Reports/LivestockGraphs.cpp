/*
 * Draws four livestock graphs in modal forms: one paddock's monthly grazing, a comparison of
 * paddocks over twelve months, a farm's pasture cover, and a category's numbers by sex and birth
 * year. Each Show function opens the databases, builds its form on the stack, fills the choices
 * with redrawing held off and shows it. Afterwards a changed choice leads to DrawGraph, which
 * clears the series, reads the data again and adds the points. The grazing forms share a base that
 * derives a twelve-month window and mutes its handlers through FSettingUp; the others lift
 * handlers or block signals.
 */
#include "Reports/LivestockGraphs.h"

#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/CropAreas/Seasons.h"
#include "Reports/PdkSelector.h"
#include "Reports/ReportSelections.h"
#include "Reports/StockingCalcs.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dBLists.h"
#include "Shared/db/dbListsFill.h"
#include "Shared/db/dbListsLivestock.h"
#include "Shared/db/dbListsPaddocks.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Spin.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSignalBlocker>

namespace {

QString StockText(TDataSet* d, const char* name)
{
    TField* f = d->FindField(QString::fromLatin1(name));
    return f ? f->AsString() : QString();
}

} // namespace

// Fills two parallel lists, oldest month first, so that index i in both means the same month. The
// month must be 1 to 12; June 2023 gives July 2022 to June 2023.
void TwelveMonthWindow(int month, int year, std::vector<TDateTime>& firstDays, std::vector<TDateTime>& lastDays)
{
    firstDays.clear();
    lastDays.clear();
    // The window starts eleven months before the last month.
    int m = month + 1;
    int y = year - 1;
    // December gives month 13, which rolls over to January of the end year itself, so that window
    // is one calendar year.
    if (m > 12) {
        m = 1;
        y = year;
    }
    for (int i = 0; i < 12; ++i) {
        firstDays.push_back(EncodeDate(y, m, 1));
        lastDays.push_back(EncodeDate(y, m, DaysInAMonth(y, m)));
        if (++m > 12) {
            m = 1;
            ++y;
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Grazing graphs

TGrazingGraphBase::TGrazingGraphBase(TComponent* owner, const QString& name) : TGraphForm(owner, name)
{
    Panel2->SetHeight(60);
    lblMonth = new TLabel(Panel2, QStringLiteral("lblMonth"), QStringLiteral("Ending :"));
    lblMonth->SetBounds(8, 10, 44, 15);
    cbMonth = new TComboBox(Panel2, QStringLiteral("cbMonth"));
    cbMonth->SetStyle(csDropDownList);
    cbMonth->SetBounds(54, 6, 100, 21);
    cbYear = new TComboBox(Panel2, QStringLiteral("cbYear"));
    cbYear->SetStyle(csDropDownList);
    cbYear->SetBounds(158, 6, 70, 21);
    cbAdjust = new TCheckBox(Panel2, QStringLiteral("cbAdjust"), QStringLiteral("Adjust for Feeding and Fodder Conservation?"));
    cbAdjust->SetBounds(8, 36, 260, 17);
    cbPerKm = new TCheckBox(Panel2, QStringLiteral("cbPerKm"), QStringLiteral("Use L.U./Km²?"));
    cbPerKm->SetBounds(280, 36, 130, 17);
    cbPerKm->SetVisible(ProgramOptions.ShowinLUPerKm);
    // The handlers call DrawGraph virtually, so the derived form's version runs. They stay quiet
    // while FSettingUp is set; otherwise filling the lists could draw before all choices are in
    // place.
    for (TComboBox* c : {cbMonth, cbYear})
        c->OnChange = [this](TObject*) {
            if (!FSettingUp)
                DrawGraph();
        };
    for (TCheckBox* b : {cbAdjust, cbPerKm})
        b->OnClick = [this](TObject*) {
            if (!FSettingUp)
                DrawGraph();
        };
}

// Callers set FSettingUp first, because choosing items here can fire the change handlers. Months
// sit at index 0 to 11, which Window relies on to get a month number by adding one.
void TGrazingGraphBase::FillMonthsAndYears()
{
    cbMonth->Items().Clear();
    for (const QString& m : FormatSettings.LongMonthNames)
        cbMonth->Items().Add(m);
    cbMonth->SetItemIndex(11);
    FillYears(cbYear);
    if (cbYear->Items().Count() > 0)
        cbYear->SetItemIndex(0);
}

// Guards Window and EndingText, which do not check the choices themselves. A year text that is not
// a number converts to 0 and counts as not chosen.
bool TGrazingGraphBase::WindowChosen() const
{
    return cbMonth->ItemIndex() >= 0 && cbYear->ItemIndex() >= 0 && cbYear->Text().toInt() > 0;
}

void TGrazingGraphBase::Window(std::vector<TDateTime>& firstDays, std::vector<TDateTime>& lastDays) const
{
    TwelveMonthWindow(cbMonth->ItemIndex() + 1, cbYear->Text().toInt(), firstDays, lastDays);
}

QString TGrazingGraphBase::EndingText() const
{
    return FormatSettings.ShortMonthNames.value(cbMonth->ItemIndex()) + QLatin1Char(' ') + cbYear->Text();
}

TLSGraph1Form::TLSGraph1Form(TComponent* owner) : TGrazingGraphBase(owner, QStringLiteral("LSGraph1Form"))
{
    SetCaption(QStringLiteral("Paddock Grazing Days Histories"));
    cbPaddock = new TComboBox(Panel2, QStringLiteral("cbPaddock"));
    cbPaddock->SetStyle(csDropDownList);
    cbPaddock->SetBounds(236, 6, 240, 21);
    cbRainfall = new TCheckBox(Panel2, QStringLiteral("cbRainfall"), QStringLiteral("Show Rainfall?"));
    cbRainfall->SetBounds(420, 36, 110, 17);
    cbRainfall->SetChecked(true);
    TChart& chart = Chart();
    Series1 = chart.AddSeries<TBarSeries>(QStringLiteral("Series1"));
    Series1->Title = QStringLiteral("L.U. Grazing Days/Unit Area");
    Series1->Marks.Visible = false;
    Series2 = chart.AddSeries<TLineSeries>(QStringLiteral("Series2"));
    Series2->Title = QStringLiteral("Monthly Rainfall (mm)");
    Series2->VertAxis = aRightAxis;
    Series2->Pointer.Visible = true;
    chart.RightAxis.Title = QStringLiteral("Rainfall (mm)");
    cbPaddock->OnChange = [this](TObject*) {
        if (!FSettingUp)
            DrawGraph();
    };
    cbRainfall->OnClick = [this](TObject*) {
        if (!FSettingUp)
            DrawGraph();
    };
    DoCreate();
}

// The combo entries carry area objects that the form has to free itself. This happens in the
// derived destructor, before the base form is torn down.
TLSGraph1Form::~TLSGraph1Form()
{
    FreeAreaInfoObjects(cbPaddock);
}

// Takes the window from the base form, the monthly figures from CalcPdkMonthlyStocking and the
// rain from the paddock's gauge. Without a window or paddock it returns before touching the chart,
// so the last picture stays.
void TLSGraph1Form::DrawGraph()
{
    const int at = cbPaddock->ItemIndex();
    if (!WindowChosen() || at < 0)
        return;
    TChart& chart = Chart();
    Series1->Clear();
    Series2->Clear();
    std::vector<TDateTime> firstDays, lastDays;
    Window(firstDays, lastDays);
    // The legend, right axis and line are switched off first and come back on further down, so the
    // exits before that leave a plain bar chart with no trace of an earlier rainfall line.
    chart.Legend.Visible = false;
    chart.RightAxis.Visible = false;
    Series2->Active = false;
    const auto* area = dynamic_cast<const TAreaInfo*>(cbPaddock->Items().Objects(at));
    const int pdkID = area ? area->PdkID : -1;
    chart.Title.Text = QStringList{Format(QStringLiteral("12 Month Grazing History for %s ending %s"), {cbPaddock->Items().Strings(at), EndingText()})};
    std::vector<TLSPdkMonthInfo> months;
    if (!CalcPdkMonthlyStocking(months, pdkID, cbAdjust->Checked(), firstDays, lastDays, cbPerKm->Checked(), 0)) {
        Chart1->Refresh();
        return;
    }
    if (!cbRainfall->Checked()) {
        for (const TLSPdkMonthInfo& m : months)
            Series1->Add(m.Stocking, m.Key);
        Chart1->Refresh();
        return;
    }
    chart.RightAxis.Visible = true;
    chart.Legend.Visible = true;
    Series2->Active = true;
    // The twelve month columns must stay first and in calendar order, because the loop below picks
    // them by position. The query fetches the gauge's rows for all years at once, so one read
    // serves a window over two years.
    auto rain = OpenQuery(QStringLiteral("SELECT Jantot,Febtot,Martot,Aprtot,Maytot,Juntot,Jultot,Augtot,Septot,Octtot,Novtot,Dectot,PaddockList.PdkID, "
                                         "MonthTot.Year FROM PaddockList INNER JOIN MonthTot ON PaddockList.GaugeId = MonthTot.GaugeId WHERE "
                                         "PaddockList.PdkId=")
                              + QString::number(pdkID),
                          ooReRaise);
    // Bars and rain points are added in pairs, so that both series hold the same number of points
    // under the same keys. This counts on months following the order of firstDays and being no
    // longer than it.
    for (size_t i = 0; i < months.size(); ++i) {
        int y = 0, m = 0, d = 0;
        DecodeDate(firstDays[i], y, m, d);
        Series1->Add(months[i].Stocking, months[i].Key);
        // A gauge without a row for the month's year leaves a gap in the rainfall line.
        bool found = false;
        // The search starts again from the first row for each month. With a window ending June
        // 2023, July to December use the 2022 row and January to June the 2023 row.
        for (rain->First(); !rain->Eof(); rain->Next())
            if (rain->FieldByName(QStringLiteral("Year"))->AsString().trimmed() == QString::number(y)) {
                // Position m - 1 is the month's column: March is 3 and reads field 2, Martot. A
                // null total in an existing row is drawn as 0, unlike a missing row.
                TField* f = rain->Fields().Fields(m - 1);
                Series2->Add(f->IsNull() ? 0 : f->AsFloat(), months[i].Key);
                found = true;
                break;
            }
        if (!found)
            Series2->AddNull(months[i].Key);
    }
    Chart1->Refresh();
}

// Muting the handlers lets the three lists be filled without a draw for each choice; one DrawGraph
// call then covers them all before the form is shown. The busy cursor is reset before ShowModal,
// which does not return until the form closes.
void ShowGrazingHistoryGraph()
{
    OpenDatabases();
    TLSGraph1Form form;
    form.FSettingUp = true;
    form.FillMonthsAndYears();
    FillFarmsAndPaddocks(form.cbPaddock, 0);
    if (form.cbPaddock->Items().Count() > 0)
        form.cbPaddock->SetItemIndex(0);
    form.FSettingUp = false;
    form.DrawGraph();
    ResetBusyCursor();
    form.ShowModal();
}

TlsGraphForm2::TlsGraphForm2(TComponent* owner) : TGrazingGraphBase(owner, QStringLiteral("lsGraphForm2"))
{
    SetCaption(QStringLiteral("Paddock Comparison Graph"));
    cbAdjust->SetCaption(QStringLiteral("Adjust for Feeding and Fodder?"));
    btSelectPaddocks = new TButton(Panel2, QStringLiteral("btSelectPaddocks"), QStringLiteral("Select Paddocks..."));
    btSelectPaddocks->SetBounds(240, 4, 120, 25);
    cbOnlyStocked = new TCheckBox(Panel2, QStringLiteral("cbOnlyStocked"), QStringLiteral("Show Only Stocked Paddocks"));
    cbOnlyStocked->SetBounds(420, 36, 180, 17);
    cbOnlyStocked->SetChecked(true);
    Series1 = Chart().AddSeries<TBarSeries>(QStringLiteral("Series1"));
    Series1->Title = QStringLiteral("Grazing Days");
    Series1->ColorEachPoint = true;
    FPaddocks.SetOwnsObjects(true);
    btSelectPaddocks->OnClick = [this](TObject*) { btSelectPaddocksClick(); };
    cbOnlyStocked->OnClick = [this](TObject*) {
        if (!FSettingUp)
            DrawGraph();
    };
    DoCreate();
}

// Destructors must not let an exception out, or the program ends, so a failure while clearing is
// shown to the user instead.
TlsGraphForm2::~TlsGraphForm2()
{
    try {
        FPaddocks.Clear();
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Cleanup of Paddock Comparison Graph objects"));
    }
}

// Cancelling keeps the earlier choice. The chosen list owns its area objects and frees them on
// return, so plain text keys are kept instead of pointers.
void TlsGraphForm2::btSelectPaddocksClick()
{
    QString season = QStringLiteral("9999");
    TStringList chosen;
    chosen.SetOwnsObjects(true);
    if (!SelectPaddocks(season, true, chosen, 0))
        return;
    // The keys must be built just as DrawGraph builds them: paddock North on farm Hill gives
    // NorthHill. Confirming an empty choice leaves FPaddocks empty, which DrawGraph takes as all
    // paddocks.
    FPaddocks.Clear();
    for (int i = 0; i < chosen.Count(); ++i)
        if (auto* a = dynamic_cast<TReportAreaObject*>(chosen.Objects(i)))
            FPaddocks.Add(a->Pdk + a->Farm);
    DrawGraph();
}

// Adds one bar per paddock, the sum of its monthly figures over the window. A paddock is left out
// if it was not chosen, if the calculation returns false, or if its total is not above zero and
// only stocked ones are wanted.
void TlsGraphForm2::DrawGraph()
{
    if (!WindowChosen())
        return;
    PushBusyCursor();
    // The guard takes the busy cursor back on all ways out, including a query that throws.
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    Series1->Clear();
    std::vector<TDateTime> firstDays, lastDays;
    Window(firstDays, lastDays);
    auto rows = OpenQuery(QStringLiteral("SELECT * FROM LSPDKS_REPORTS "), ooReRaise);
    for (rows->First(); !rows->Eof(); rows->Next()) {
        const QString pdk = StockText(rows.get(), "Pdk");
        const QString farm = StockText(rows.get(), "Farm");
        if (FPaddocks.Count() > 0 && FPaddocks.IndexOf(pdk + farm) < 0)
            continue;
        std::vector<TLSPdkMonthInfo> months;
        if (!CalcPdkMonthlyStocking(months, rows->FieldByName(QStringLiteral("PdkID"))->AsInteger(), cbAdjust->Checked(), firstDays, lastDays,
                                    cbPerKm->Checked(), 0))
            continue;
        double total = 0;
        for (const TLSPdkMonthInfo& m : months)
            total += m.Stocking;
        if (total <= 0 && cbOnlyStocked->Checked())
            continue;
        // The label is trimmed and takes three letters of the farm, so North on Hillview shows as
        // North (Hil).
        Series1->Add(total, pdk.trimmed() + QStringLiteral(" (") + farm.left(3) + QLatin1Char(')'));
    }
    const QString term = PaddockTerm.isEmpty() ? QStringLiteral("Paddock") : PaddockTerm;
    const QString which = FPaddocks.Count() > 0 ? QString::number(FPaddocks.Count()) + Format(QStringLiteral(" Select %s "), {term})
                                                : Format(QStringLiteral("All %s "), {term});
    Chart().Title.Line(1) = which + QStringLiteral("12 Month Grazing Histories ending ") + EndingText();
    Chart1->Refresh();
}

// Makes no DrawGraph call of its own; the handlers do that once a choice changes or paddocks are
// picked.
void ShowGrazingComparisonGraph()
{
    OpenDatabases();
    TlsGraphForm2 form;
    form.FSettingUp = true;
    form.FillMonthsAndYears();
    form.Chart().Title.Text = QStringList{GetCurrentClientName() + QStringLiteral(" : ") + QStringLiteral("Paddock Grazing Days Comparison Graph")};
    form.FSettingUp = false;
    ResetBusyCursor();
    form.ShowModal();
}

// ---------------------------------------------------------------------------------------------------
// Feed wedge

TlsFeedWedge::TlsFeedWedge(TComponent* owner) : TGraphForm(owner, QStringLiteral("lsFeedWedge"))
{
    SetCaption(QStringLiteral("Paddock Comparison Graph"));
    Panel2->SetHeight(60);
    cbFarm = new TComboBox(Panel2, QStringLiteral("cbFarm"));
    cbFarm->SetStyle(csDropDownList);
    cbFarm->SetBounds(8, 6, 160, 21);
    dtEndDate = new TDateTimePicker(Panel2, QStringLiteral("dtEndDate"));
    dtEndDate->SetBounds(176, 6, 100, 21);
    seDaysPrior = new TSpinEdit(Panel2, QStringLiteral("seDaysPrior"));
    seDaysPrior->SetBounds(284, 6, 50, 21);
    seDaysPrior->SetMinValue(0);
    seDaysPrior->SetMaxValue(3650);
    cbShowAreas = new TCheckBox(Panel2, QStringLiteral("cbShowAreas"), QStringLiteral("Show Paddock Areas"));
    cbShowAreas->SetBounds(8, 36, 140, 17);
    cbShowAreas->SetChecked(true);
    cbExcludeSown = new TCheckBox(Panel2, QStringLiteral("cbExcludeSown"), QStringLiteral("Exclude paddocks sown in current season"));
    cbExcludeSown->SetBounds(150, 36, 240, 17);
    cbExcludeSown->SetChecked(true);
    lblNote = new TLabel(Panel2, QStringLiteral("lblNote"), QStringLiteral("Paddock Kg DM/Ha averaged if multiple records found in your date range "));
    lblNote->SetBounds(344, 4, 250, 30);
    lblNote->SetWordWrap(true);
    Series1 = Chart().AddSeries<TBarSeries>(QStringLiteral("Series1"));
    Series1->Title = QStringLiteral("Pasture Cover (Kg DM/Ha)");
    Series1->ColorEachPoint = true;
    Series1->Marks.Style = smsLabel;
    Series1->OnGetMarkText = [this](TChartSeries&, int index, QString& text) { text = FAreaMarks.value(index); };
    // The handlers are attached after the defaults are set. They have no setting-up flag, so code
    // that fills these controls must silence them itself, as ShowFeedWedgeGraph does.
    cbFarm->OnChange = [this](TObject*) { DrawGraph(); };
    QObject::connect(dtEndDate, &QDateTimeEdit::dateChanged, dtEndDate, [this] { DrawGraph(); });
    QObject::connect(seDaysPrior, &QSpinBox::valueChanged, seDaysPrior, [this] { DrawGraph(); });
    for (TCheckBox* b : {cbShowAreas, cbExcludeSown})
        b->OnClick = [this](TObject*) { DrawGraph(); };
    DoCreate();
}

// The first draw happens here, since ShowFeedWedgeGraph fills the choices with their handlers
// silenced.
void TlsFeedWedge::FormShow()
{
    TGraphForm::FormShow();
    DrawGraph();
}

// Builds the WHERE clause for DrawGraph and ends in a space so that GROUP BY can follow directly.
// BETWEEN takes in both ends: 10 May with 7 days prior covers 3 to 10 May, eight dates.
QString TlsFeedWedge::FilterSQL() const
{
    const TDateTime end = dtEndDate->Date();
    const int farmID = cbFarm->ItemIndex() >= 0 ? int(ObjToInt(cbFarm->Items().Objects(cbFarm->ItemIndex()))) : 0;
    QString filter = Format(QStringLiteral("WHERE PastureRecs.TheDate BETWEEN %s AND %s AND (PastureRecs.TDM > 0) AND (PaddockList.FarmID = %d) "),
                            {DateToSQLStr(false, end - seDaysPrior->Value()), DateToSQLStr(false, end), farmID});
    // A paddock is dropped when it has a crop record in the season that the end date falls in, not
    // the season of its pasture readings.
    if (cbExcludeSown->Checked())
        filter += QStringLiteral(" AND ")
                  + Format(QStringLiteral("PastureRecs.PdkID NOT IN (SELECT DISTINCT PdkID FROM CropRecs WHERE [Year] = %s) "),
                           {Quote(QString::number(CalculateSeason(end)))});
    return filter;
}

// Averages a paddock's readings within the date range and lets the query sort them. Bars keep the
// query's order, so the descending sort is what gives the graph its wedge shape.
void TlsFeedWedge::DrawGraph()
{
    const TDateTime end = dtEndDate->Date();
    if (cbFarm->Items().Count() == 0 || cbFarm->ItemIndex() < 0 || end < EncodeDate(1960, 1, 1))
        return;
    TChart& chart = Chart();
    chart.Title.Line(1) = Format(QStringLiteral("%s Feed Wedge as at %s (Excluding Newly Planted Pasture)"), {cbFarm->Text(), DateToStr(end)});
    chart.LeftAxis.Title = QStringLiteral("Kg DM/Ha");
    Series1->Clear();
    // Bars and marks are cleared and refilled together; the mark handler finds an area by bar
    // index, so one added without the other would shift the labels.
    FAreaMarks.clear();
    Series1->Marks.Visible = cbShowAreas->Checked();
    auto q = OpenQuery(QStringLiteral("SELECT PaddockList.Farm, (PaddockList.Pdk) AS Pdk, PaddockList.PdkID, (MAX(PaddockList.DSEArea)) AS DSEArea, "
                                      "(AVG(PastureRecs.TDM)) AS TDM FROM PastureRecs LEFT JOIN PaddockList ON PastureRecs.PdkID = PaddockList.PdkID AND "
                                      "PastureRecs.ClientID = PaddockList.ClientID ")
                           + FilterSQL() + QStringLiteral("GROUP BY PaddockList.Farm, PaddockList.Pdk, PaddockList.PdkID ORDER BY AVG(PastureRecs.TDM) DESC"),
                       ooReRaise);
    for (q->First(); !q->Eof(); q->Next()) {
        Series1->Add(q->FieldByName(QStringLiteral("TDM"))->AsFloat(), StockText(q.get(), "Pdk").trimmed());
        TField* area = q->FieldByName(QStringLiteral("DSEArea"));
        FAreaMarks << FormatFloat(QStringLiteral("#.0"), area->IsNull() ? 0 : area->AsFloat());
    }
    Chart1->Refresh();
}

void ShowFeedWedgeGraph()
{
    OpenDatabases();
    TlsFeedWedge form;
    {
        // The rollback and blockers last to the end of this block and then restore the handlers,
        // so farm, date and days are set without drawing. FormShow makes the first draw with all
        // three in place.
        QScopedValueRollback<TNotifyEvent> quiet(form.cbFarm->OnChange, nullptr);
        QSignalBlocker dateQuiet(form.dtEndDate);
        QSignalBlocker daysQuiet(form.seDaysPrior);
        FillObjectFromSQL(form.cbFarm, QStringLiteral("Select Farm, FarmID from Farms order by Farm"), QStringLiteral("Farm"), QStringLiteral("FarmID"));
        if (form.cbFarm->Items().Count() > 0)
            form.cbFarm->SetItemIndex(0);
        form.dtEndDate->SetDate(Date());
        form.seDaysPrior->SetValue(7);
    }
    form.Chart().Title.Text = QStringList{GetCurrentClientName()};
    ResetBusyCursor();
    form.ShowModal();
}

// ---------------------------------------------------------------------------------------------------
// Age and sex

TAgeSex::TAgeSex(TComponent* owner) : TGraphForm(owner, QStringLiteral("AgeSex"))
{
    SetCaption(QStringLiteral("Age Sex Numbers Graph"));
    cbCategory = new TComboBox(Panel2, QStringLiteral("cbCategory"));
    cbCategory->SetStyle(csDropDownList);
    cbCategory->SetBounds(8, 6, 200, 21);
    TChart& chart = Chart();
    for (int i = 0; i < 4; ++i) {
        Series[i] = chart.AddSeries<TBarSeries>(QStringLiteral("Series%1").arg(i + 1));
        Series[i]->MultiBar = mbStacked;
        Series[i]->Marks.Visible = false;
    }
    chart.BottomAxis.Title = ProgramFlags.OrvaneCompanyFlag ? QStringLiteral("Season Born") : QStringLiteral("Year Born");
    chart.LeftAxis.Title = QStringLiteral("Numbers");
    cbCategory->OnChange = [this](TObject*) { DrawGraph(); };
    DoCreate();
}

// Builds a cross table with one row per sex, one column per year born and the summed tally in the
// cells. The first two columns are the category and the sex name, which DrawGraph relies on.
QString TAgeSex::CrosstabSQL(const QString& category)
{
    const QString sexName = QStringLiteral("IIf([Sex]=\"M\",[Males],IIf([Sex]=\"F\",[Females],IIf([Sex]=\"N\",[Neuter],\"Mixed\")))");
    return QStringLiteral("TRANSFORM Sum(ls_stkdpdks.Tally) AS SumOfTally\n")
           + QStringLiteral("SELECT  LS_Categories.Category, ") + sexName + QStringLiteral(" AS SexName\n")
           + QStringLiteral("FROM ((ls_stkdpdks RIGHT JOIN ls_mobslist ON ls_stkdpdks.MobID = ls_mobslist.MobID) INNER JOIN LS_Categories ON "
                            "ls_mobslist.CatID = LS_Categories.CatID) LEFT JOIN LSPaddockList ON ls_stkdpdks.PdkID = LSPaddockList.PDkID  \n")
           + QStringLiteral("WHERE (ls_stkdpdks.Current<>0) AND (ls_stkdpdks.Tally>0) AND (ls_stkdpdks.PdkID<>-99) and (LS_Categories.Category = ")
           + Quote(category) + QStringLiteral(") \n") + QStringLiteral("GROUP BY LS_Categories.Category, ") + sexName
           + QStringLiteral(", ls_stkdpdks.Current\n") + QStringLiteral("PIVOT IIf([YearBorn]=\"MX\",\"Mixed\",[YearBorn])");
}

void TAgeSex::DrawGraph()
{
    for (TBarSeries* s : Series) {
        s->Clear();
        s->Title.clear();
    }
    const QString category = cbCategory->Text();
    auto q = OpenQuery(CrosstabSQL(category), ooReRaise);
    q->First();
    if (!q->Eof()) {
        // These titles stand until a row overwrites them. Rows go to the series in query order, so
        // the first series holds whichever sex comes first, not always males.
        const char* const titles[] = {"Males", "Females", "Neuters", "Mixed"};
        for (int i = 0; i < 4; ++i)
            Series[i]->Title = QString::fromLatin1(titles[i]);
        for (int row = 0; row < 4 && !q->Eof(); ++row, q->Next()) {
            Series[row]->Title = StockText(q.get(), "SexName");
            // Columns 0 and 1 are Category and SexName; from 2 on each is a year born whose field
            // name becomes the bar label. With 2019 and 2020 present, a row adds two bars.
            for (int c = 2; c < q->FieldCount(); ++c) {
                TField* f = q->Fields().Fields(c);
                // An empty cell adds 0 rather than nothing, so the series keep the same columns
                // and stack in step.
                Series[row]->Add(f->IsNull() ? 0 : f->AsFloat(), f->FieldName());
            }
        }
        // The sexes the category has no stock of stay out of the legend.
        for (TBarSeries* s : Series)
            s->ShowInLegend = s->Count() > 0;
    }
    Chart().Title.Text = QStringList{GetCurrentClientName() + QStringLiteral(" : ") + QStringLiteral("Current Age - Sex - Numbers Graph for ") + category};
    Chart1->Refresh();
}

void ShowAgeSexGraph()
{
    OpenDatabases();
    TAgeSex form;
    {
        // The handler is lifted while the categories load, so choosing the first one does not
        // draw; the explicit call after the block draws once.
        QScopedValueRollback<TNotifyEvent> quiet(form.cbCategory->OnChange, nullptr);
        FillCategoryList(form.cbCategory, true, 0);
        if (form.cbCategory->Items().Count() > 0)
            form.cbCategory->SetItemIndex(0);
    }
    form.DrawGraph();
    ResetBusyCursor();
    form.ShowModal();
}
