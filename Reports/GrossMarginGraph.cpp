/*
 * Compares the areas of one season as bar graphs, either by gross margin or by income, costs and
 * yield per harvest unit. TAreaComparisonGraph holds the season list and the chosen areas, and
 * each change there calls GrabFPYData, which the two graph forms supply. That method turns the
 * chosen areas into keys, opens the season's totals, filters the records by those keys and refills
 * the series. BuildKeys has to run before the filter is decided, since an empty key list means all
 * areas. The Show functions at the end open the databases before they create a form.
 */
#include "Reports/GrossMarginGraph.h"

#include "Reports/PdkSelector.h"
#include "Reports/PdkYearGraph.h"
#include "Reports/ReportSelections.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dBLists.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <QScopedValueRollback>

namespace {

const QColor Teal(0, 128, 128);

// A division that gives 0 when either side is 0.
double Ratio(double a, double b)
{
    // An area without yield or size thus gets a bar of height 0 instead of an infinite value that
    // would ruin the axis scale.
    return a == 0 || b == 0 ? 0 : a / b;
}

// Builds a label such as "North:Wheat/Spear" from the paddock, crop and variety. The crop may be
// stored under either of two field names. A missing field leaves its part empty, but the colon and
// slash stay.
QString AreaLabel(TDataSet* r)
{
    auto text = [r](const char* a, const char* b) {
        TField* f = r->FindField(QString::fromLatin1(a));
        if (!f)
            f = r->FindField(QString::fromLatin1(b));
        return f ? f->AsString() : QString();
    };
    return ProperCase(text("Pdk", "Pdk") + QLatin1Char(':') + text("Crop", "CropName") + QLatin1Char('/') + text("Variety", "Variety"));
}

// The first field that exists decides, even if its value is empty; later names are tried only when
// a field is absent from the data set.
QString FieldText(TDataSet* r, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (TField* f = r->FindField(QString::fromLatin1(n)))
            return f->AsString();
    return QString();
}

} // namespace

TAreaComparisonGraph::TAreaComparisonGraph(TComponent* owner, const QString& name) : TGraphForm(owner, name)
{
    YearList = new TComboBox(Panel2, QStringLiteral("YearList"));
    // This style allows picking from the list only, so the season text that goes into the queries
    // is always one of its items.
    YearList->SetStyle(csDropDownList);
    YearList->SetHint(QStringLiteral("Select Season"));
    YearList->SetBounds(8, 14, 80, 21);
    PdksList = new TButton(Panel2, QStringLiteral("PdksList"), QStringLiteral("Select Paddocks"));
    PdksList->SetBounds(96, 12, 150, 25);
    // The list owns the area objects, so the Clear calls below also delete them; no pointer to one
    // may be kept across a change of season or selection.
    FAreas.SetOwnsObjects(true);
    YearList->OnChange = [this](TObject*) { YearListChange(); };
    PdksList->OnClick = [this](TObject*) { PdksListClick(); };
}

void TAreaComparisonGraph::YearListChange()
{
    // The chosen areas belong to the old season, so a new season starts again with all areas.
    FAreas.Clear();
    PdksList->SetCaption(PdksListCaption(YearList->Text()));
    GrabFPYData();
}

void TAreaComparisonGraph::PdksListClick()
{
    FAreas.Clear();
    FAreaKeys.clear();
    // A local copy is handed over, so whatever the selection does with it cannot change the season
    // list.
    QString season = YearList->Text();
    // If this leaves FAreas empty, the graph falls back to all areas of the season.
    SelectPaddocks(season, FPaddockMode, FAreas, 0);
    GrabFPYData();
}

// An empty key list accepts every record. Otherwise the record's key must equal one made by
// GraphAreaKey, so both key functions have to be called with the same paddock mode.
bool TAreaComparisonGraph::QryFilterRecord(TDataSet* record) const
{
    return FAreaKeys.isEmpty() || FAreaKeys.contains(GraphRecordKey(record, FPaddockMode));
}

// Does two jobs: it refreshes FAreaKeys from the chosen areas and returns the wording for the
// chart title, for example "3 Selected Areas".
QString TAreaComparisonGraph::BuildKeys()
{
    FAreaKeys.clear();
    for (int i = 0; i < FAreas.Count(); ++i)
        if (auto* a = dynamic_cast<TReportAreaObject*>(FAreas.Objects(i)))
            FAreaKeys << GraphAreaKey(a, FPaddockMode);
    return FAreas.Count() > 0 ? QString::number(FAreas.Count()) + QStringLiteral(" Selected Areas") : QStringLiteral("ALL AREAS for the year : ");
}

TGrossMarginGraphForm::TGrossMarginGraphForm(TComponent* owner) : TAreaComparisonGraph(owner, QStringLiteral("GrossMarginGraphForm"))
{
    SetCaption(QStringLiteral("Gross Margin Comparisons Graph"));
    TChart& chart = Chart();
    chart.BottomAxis.LabelsAngle = 90;
    chart.LeftAxis.AxisValuesFormat = QStringLiteral("$###,###,###");
    chart.LeftAxis.Title = QStringLiteral("Gross Margin : $/Ha");
    Series1 = chart.AddSeries<TBarSeries>(QStringLiteral("Series1"));
    Series1->SeriesColor = Teal;
    // With a single series a legend would add nothing to the axis title.
    Series1->ShowInLegend = false;
    Series1->Marks.Visible = false;
    DoCreate();
}

QString TGrossMarginGraphForm::PdksListCaption(const QString& season) const
{
    return QStringLiteral("Select %1 Areas").arg(season);
}

// Replaces the axis title from the constructor with one that uses the currency and area unit in
// force when the form is shown, for example "Gross Margins : $ / Ha".
void TGrossMarginGraphForm::FormShow()
{
    TGraphForm::FormShow();
    const QString area = AreaUnitShort().isEmpty() ? QStringLiteral("Ha") : AreaUnitShort();
    Chart().LeftAxis.Title = QStringLiteral("Gross Margins : %1 / %2").arg(FormatSettings.CurrencyString, area);
}

void TGrossMarginGraphForm::GrabFPYData()
{
    const QString season = YearList->Text();
    // A paddock can carry several crops in a season, so the crop query also sorts by crop code to
    // keep its bars in a steady order.
    const QString sql = FPaddockMode ? PaddockTotalsSQL + QStringLiteral(" Where [Year] = ") + Quote(season) + QStringLiteral(" ORDER by Farm, Pdk, [Year]")
                                     : CropTotalsSQL + QStringLiteral(" Where [Year] = ") + Quote(season)
                                           + QStringLiteral(" ORDER by Farm, Pdk, [Year], CropCode");
    const QString chosen = BuildKeys();
    Chart().Title.Text = QStringList{QStringLiteral("Gross Margins for %1").arg(chosen + QStringLiteral("  ") + season)};
    auto qry = OpenQuery(sql, ooReRaise);
    // The filter is attached only when areas were chosen. It captures this form, which is fine
    // because the query is released at the end of this method.
    if (!FAreaKeys.isEmpty()) {
        qry->SetOnFilterRecord([this](TDataSet* d, bool& accept) { accept = QryFilterRecord(d); });
        qry->SetFiltered(true);
    }
    FillFPYSeries(qry.get());
}

void TGrossMarginGraphForm::FillFPYSeries(TDataSet* totals)
{
    Series1->Clear();
    for (totals->First(); !totals->Eof(); totals->Next()) {
        // Paddock totals already hold the net amount per hectare, so it is plotted as it stands.
        if (FPaddockMode)
            Series1->Add(GraphFieldValue(totals, {"NetPerHa (Arable)", "NetPerHa"}), totals->FieldByName(QStringLiteral("Pdk"))->AsString());
        else {
            // Crop totals need the sum worked out: income 50,000 plus other income 2,000 less
            // costs 30,000 is 22,000, which over an area of 100 gives a bar of 220.
            const double net = GraphFieldValue(totals, {"Income", "TotInc"}) + GraphFieldValue(totals, {"OtherIncome"})
                               - GraphFieldValue(totals, {"TotalCosts"});
            Series1->Add(Ratio(net, GraphFieldValue(totals, {"Area"})), AreaLabel(totals));
        }
    }
    Chart1->Refresh();
}

TCropCostsGraphs::TCropCostsGraphs(TComponent* owner) : TAreaComparisonGraph(owner, QStringLiteral("CropCostsGraphs"))
{
    SetCaption(QStringLiteral("Costs and Income vs Yield Comparisons Graph"));
    TChart& chart = Chart();
    chart.BottomAxis.LabelsAngle = 315;
    chart.LeftAxis.AxisValuesFormat = QStringLiteral("$###,###,###");
    chart.LeftAxis.Title = QStringLiteral("Dollars Per Harvest Unit");
    chart.RightAxis.Title = QStringLiteral("Yield Per Unit Area");
    Series1 = chart.AddSeries<TBarSeries>(QStringLiteral("Series1"));
    Series1->Title = QStringLiteral("Income/Harvest Unit");
    Series1->SeriesColor = Teal;
    Series2 = chart.AddSeries<TBarSeries>(QStringLiteral("Series2"));
    Series2->Title = QStringLiteral("Costs/Harvest Unit");
    Series3 = chart.AddSeries<TBarSeries>(QStringLiteral("Series3"));
    Series3->Title = QStringLiteral("Harvest Units/Unit Area");
    Series3->SeriesColor = Qt::white;
    // Yield per area has a different scale from the money values, so it gets the right axis to
    // itself.
    Series3->VertAxis = aRightAxis;
    for (TBarSeries* s : {Series1, Series2, Series3})
        s->Marks.Visible = false;
    DoCreate();
}

QString TCropCostsGraphs::PdksListCaption(const QString& season) const
{
    return QStringLiteral("Select ") + season + QStringLiteral(" Areas");
}

void TCropCostsGraphs::GrabFPYData()
{
    const QString season = YearList->Text();
    const QString sql = CropTotalsSQL + QStringLiteral(" Where (CropstatsBrowse.Year = ") + Quote(season)
                        + QStringLiteral(") ORDER by Farm, Pdk, CropstatsBrowse.Year, CropstatsBrowse.CropCode");
    // Called before the filter test below, which would otherwise see the keys of the previous
    // selection.
    const QString chosen = BuildKeys();
    Chart().Title.Text = QStringList{QStringLiteral("Crop Costs and Income vs Yields for ") + chosen + QStringLiteral("  ") + season};
    auto qry = OpenQuery(sql, ooReRaise);
    if (!FAreaKeys.isEmpty()) {
        qry->SetOnFilterRecord([this](TDataSet* d, bool& accept) { accept = QryFilterRecord(d); });
        qry->SetFiltered(true);
    }
    FillSeries(qry.get());
}

void TCropCostsGraphs::FillSeries(TDataSet* totals)
{
    for (TBarSeries* s : {Series1, Series2, Series3})
        s->Clear();
    QString unit, unitPer;
    // Stays true while each record has the same harvest units as the first one, ignoring case;
    // only then can the titles name the unit.
    bool common = true;
    bool first = true;
    for (totals->First(); !totals->Eof(); totals->Next()) {
        const QString u = FieldText(totals, {"HarvestUnit", "HarvestUnitShort"});
        const QString up = FieldText(totals, {"HarvestUnitPer", "HarvestUnitPerShort"});
        if (first) {
            unit = u;
            unitPer = up;
            first = false;
        } else if (u.compare(unit, Qt::CaseInsensitive) != 0 || up.compare(unitPer, Qt::CaseInsensitive) != 0)
            common = false;
        const double income = GraphFieldValue(totals, {"Income", "TotInc"}) + GraphFieldValue(totals, {"OtherIncome"});
        const double costs = GraphFieldValue(totals, {"TotalCosts"});
        const double yield = GraphFieldValue(totals, {"TotYield"});
        const QString label = AreaLabel(totals);
        // With income 60,000, costs 40,000, a yield of 200 and an area of 50, the three bars are
        // 100 net, 200 costs and a yield of 4.
        Series1->Add(Ratio(income - costs, yield), label);
        Series2->Add(Ratio(costs, yield), label);
        Series3->Add(Ratio(yield, GraphFieldValue(totals, {"Area"})), label);
    }
    // The second test keeps an empty result, which has no unit to name, on the general titles.
    if (common && !first) {
        // Drops the last letter to get the singular, so "Tonnes" gives "Costs Per Tonne", while
        // the yield title keeps the plural.
        const QString u = unit.left(unit.size() - 1);
        Series1->Title = QStringLiteral("Net Income Per ") + u;
        Series2->Title = QStringLiteral("Costs Per ") + u;
        Series3->Title = unit + QStringLiteral(" Per ") + unitPer;
        Chart().LeftAxis.Title = FormatSettings.CurrencyString + QStringLiteral(" Per ") + u;
        Chart().RightAxis.Title = unit + QStringLiteral(" Per ") + unitPer;
    } else {
        Series1->Title = QStringLiteral("Income Per Harvest Unit");
        Series2->Title = QStringLiteral("Costs Per  Harvest Unit");
        Series3->Title = QStringLiteral("Harvest Unit Per Unit Area");
    }
    Chart1->Refresh();
}

namespace {

void ShowGrossMargin(bool paddockMode)
{
    OpenDatabases();
    TGrossMarginGraphForm form;
    PrepareSeasonGraph(form, paddockMode, QStringLiteral("Cropped Areas - Season Net Income Comparison Graph"));
    // Puts the normal pointer back before the modal form takes over, so the user does not work
    // under a busy cursor.
    Screen->SetCursor(crDefault);
    form.ShowModal();
}

} // namespace

void ShowCropGrossMarginGraph()
{
    ShowGrossMargin(false);
}

void ShowPaddockGrossMarginGraph()
{
    ShowGrossMargin(true);
}

void ShowCropCostsGraph()
{
    OpenDatabases();
    TCropCostsGraphs form;
    {
        // The inner block ends before ShowModal, so the cursor is reset once the data is loaded,
        // and also if loading throws.
        PushBusyCursor();
        const auto reset = qScopeGuard([] { ResetBusyCursor(); });
        form.SetCaption(QStringLiteral("Cropped Areas - Season Costs and Income per Yield Graphs"));
        FillYears(form.YearList);
        // With no seasons in the list nothing is loaded and the form opens with an empty graph.
        if (form.YearList->Items().Count() > 0) {
            // The change handler is silenced while the first season is set, so the data is loaded
            // once, by the direct call below. It is restored when this block ends, before the user
            // can touch the list.
            QScopedValueRollback<TNotifyEvent> quiet(form.YearList->OnChange, nullptr);
            form.YearList->SetItemIndex(0);
            form.YearListChange();
        }
    }
    form.ShowModal();
}
