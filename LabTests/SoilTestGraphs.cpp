// The soil and leaf test graphs: results between dates, yearly averages and one season's comparison.
#include "LabTests/SoilTestGraphs.h"

#include "Reports/ReportSelections.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/db/ItemNames.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <cmath>

namespace {

// Joins the record's Pdk and Farm with the shared separator. The result is compared as whole text
// with the key box and with Areas, so the area strings handed to ShowTestGraph have to be built
// from the same two values, in this order and with this separator; otherwise no row matches them.
QString AreaKey(TDataSet* d)
{
    return d->FieldByName(QStringLiteral("Pdk"))->AsString() + AreaKeySeparator + d->FieldByName(QStringLiteral("Farm"))->AsString();
}

} // namespace

TSoilTestGraphs::TSoilTestGraphs(TComponent* owner) : TGraphForm(owner, QStringLiteral("SoilTestGraphs"))
{
    SetCaption(QStringLiteral("Laboratory Test Graphs"));
    Label1 = new TLabel(Panel2, QStringLiteral("Label1"), QStringLiteral("Paddock :"));
    Label1->SetBounds(8, 10, 60, 15);
    KeyCombo = new TComboBox(Panel2, QStringLiteral("KeyCombo"));
    KeyCombo->SetStyle(csDropDownList);
    KeyCombo->SetBounds(72, 6, 260, 21);
    Zone = new TLabel(Panel2, QStringLiteral("Zone"), QStringLiteral("Zone :"));
    Zone->SetBounds(344, 10, 40, 15);
    Zone->SetVisible(false);
    Zones = new TComboBox(Panel2, QStringLiteral("Zones"));
    Zones->SetStyle(csDropDownList);
    Zones->SetBounds(388, 6, 200, 21);
    Zones->SetVisible(false);
    Chart().BottomAxis.LabelsAngle = 90;
    // Both boxes redraw the whole chart: DrawTestGraph reads their texts afresh, so nothing has to
    // be carried over from the earlier choice.
    KeyCombo->OnChange = [this](TObject*) { DrawTestGraph(); };
    Zones->OnChange = [this](TObject*) { DrawTestGraph(); };
    Qry = std::make_unique<TkxQuery>(this);
    Qry->SetDatabaseName(QStringLiteral("TavLocal"));
    // The filter is consulted only while Filtered is on, which DrawTestGraph switches on just
    // before it opens the query.
    Qry->SetOnFilterRecord([this](TDataSet* d, bool& accept) { accept = QryFilterRecord(d); });
    DoCreate();
}

TSoilTestGraphs::~TSoilTestGraphs() = default;

// Narrows the query's rows to the chosen key, so the SQL may return rows of many areas and
// seasons. It reads the form's Kind, dates and lists at the moment a row is tested, and these must
// be set before the query is opened.
bool TSoilTestGraphs::QryFilterRecord(TDataSet* record) const
{
    const QString key = KeyCombo->Text();
    switch (Kind) {
    case tgkBetweenDates: {
        // Whole days are compared, both ends included: a test at 14:30 on the last day has a date
        // value such as 45000.6, which floors to 45000 and still passes a ToDate of 45000.
        const double day = std::floor(record->FieldByName(QStringLiteral("TheDate"))->AsDateTime());
        return AreaKey(record) == key && day >= std::floor(FromDate) && day <= std::floor(ToDate);
    }
    case tgkOverYears:
        return AreaKey(record) == key && Seasons.contains(record->FieldByName(QStringLiteral("Year"))->AsString());
    default:
        // The comparison turns the roles round: the key box holds the season, and the row's area
        // has to be among the chosen ones.
        return record->FieldByName(QStringLiteral("Year"))->AsString() == key && Areas.contains(AreaKey(record));
    }
}

// Rebuilds the chart from nothing: it opens the filtered query, then walks all its rows once per
// item and adds one series for each item that has an id.
void TSoilTestGraphs::DrawTestGraph()
{
    TChart& chart = Chart();
    chart.FreeAllSeries();
    chart.Title.Line(0).clear();
    // The message is put up before the query is opened and is cleared only once a row has passed
    // the filter, so the early return for an empty result leaves it showing.
    chart.Title.Line(1) = QStringLiteral("*** SORRY... NO DATA IN SELECTED RANGE ***");
    const QString table = Soil ? QStringLiteral("soiltest") : QStringLiteral("leaftest");
    Qry->Close();
    Qry->SetFiltered(true);
    OpenDataset(Qry.get(), ooReRaise);
    // Closes the query and drops the filter on the early return, at the normal end and when an
    // exception leaves the drawing. The field pointers taken below are used only while the query
    // is open.
    const auto close = qScopeGuard([this] {
        Qry->Close();
        Qry->SetFiltered(false);
    });
    Qry->First();
    if (Qry->Eof()) {
        if (Chart1)
            Chart1->Refresh();
        return;
    }
    chart.Title.Line(1).clear();
    QString zone;
    if (ZonesInUse) {
        const QString text = Zones->Text();
        // Only the part after the first " / " goes into the title: "Hill / North" gives " /
        // North". A text without the separator is used whole.
        const int at = text.indexOf(QStringLiteral(" / "));
        zone = QStringLiteral(" / ") + (at >= 0 ? text.mid(at + 3).trimmed() : text.trimmed());
    }
    chart.Title.Line(0) = Title + QStringLiteral(" : ") + KeyCombo->Text() + zone;
    chart.Legend.Visible = true;
    // More than five items move the legend to the right side. A single item needs no legend, since
    // its name goes into the title instead.
    if (Items.size() > 5) {
        chart.Legend.Alignment = laRight;
        chart.Legend.TopPos = 5;
    } else if (Items.size() == 1) {
        chart.Legend.Visible = false;
        chart.Title.Line(0) = Title + QStringLiteral(" : ") + KeyCombo->Text() + QStringLiteral(" : ") + Items.first() + zone;
    }
    // Opened once before the loop and lent to GetItemShortName for every item.
    std::unique_ptr<TkxQuery> lookup = OpenQuery(QStringLiteral("Select -999 from formulae"), ooQuiet);
    for (const QString& item : Items) {
        QString shortName, id;
        GetItemShortName(item, table, lookup.get(), shortName, id);
        // An item without an id has no column to read, so it gets no series at all.
        if (id.isEmpty())
            continue;
        TChartSeries* series = nullptr;
        if (Kind == tgkComparison) {
            auto* bars = chart.AddSeries<TBarSeries>();
            bars->BarPen.Visible = false;
            series = bars;
        } else {
            // Each test (or season) marked: a line of one point draws nothing but its mark.
            auto* line = chart.AddSeries<TLineSeries>();
            line->Pointer.Visible = true;
            series = line;
        }
        series->Title = item;
        series->ShowInLegend = true;
        // The item's id doubles as the name of its result column. If the query lacks that column
        // the pointer is null and each row counts as having no result; the 0.0 in value() is
        // therefore not plotted, because hasResult() is asked first.
        TField* column = Qry->FindField(id);
        const auto value = [column] { return column && !column->IsNull() ? column->AsFloat() : 0.0; };
        const auto hasResult = [column] { return column && !column->IsNull(); };
        // The check for an empty result or the previous item has moved the cursor, so every item
        // starts again from the first row.
        Qry->First();
        if (Kind == tgkBetweenDates) {
            // A test without a result for the item is no point of its line.
            for (; !Qry->Eof(); Qry->Next())
                if (hasResult())
                    series->Add(value(), DateToStr(Qry->FieldByName(QStringLiteral("TheDate"))->AsDateTime()));
            continue;
        }
        // Consecutive rows of one season (or one paddock) make one point: the average of the tests
        // that have a result for the item.
        const QString groupField = Kind == tgkOverYears ? QStringLiteral("Year") : QStringLiteral("Pdk");
        // A new point starts whenever the group text changes, so the query must deliver its rows
        // ordered by that field; a season split into two runs would give two points. Results 10,
        // Null and 20 in one season give 30 / 2 = 15, as the Null row is passed over without being
        // counted.
        while (!Qry->Eof()) {
            const QString group = Qry->FieldByName(groupField)->AsString();
            double sum = 0;
            int count = 0;
            for (; !Qry->Eof() && Qry->FieldByName(groupField)->AsString() == group; Qry->Next())
                if (hasResult()) {
                    sum += value();
                    ++count;
                }
            // A group without any result still adds its label with a null point, which keeps the
            // positions of all series in step and avoids a division by zero.
            if (count > 0)
                series->Add(sum / count, group);
            else
                series->AddNull(group);
        }
    }
    chart.BottomAxis.Title = Kind == tgkOverYears ? QStringLiteral("Years") : (PaddockTerm.isEmpty() ? QStringLiteral("Paddock") : PaddockTerm);
    chart.BottomAxis.LabelsAngle = Kind == tgkComparison ? 90 : 0;
    if (Chart1)
        Chart1->Refresh();
}

bool ClientHasPaddockZones()
{
    return GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM PaddockZones WHERE ClientID = :ClientID"), TSQLParams{{"ClientID", CurrentClientID()}},
                             0)
           > 0;
}

// Fills the form before anything is drawn, because the filter reads these fields. The form lives
// on the stack, and ShowModal holds this function until it is closed.
void ShowTestGraph(int kind, bool soil, const QString& sql, bool zones, TDateTime fromDate, TDateTime toDate, const QStringList& seasons,
                   const QStringList& items, const QStringList& areas, const QString& title)
{
    TSoilTestGraphs form;
    form.Kind = kind;
    form.Soil = soil;
    form.ZonesInUse = zones;
    form.FromDate = fromDate;
    form.ToDate = toDate;
    form.Seasons = seasons;
    form.Items = items;
    form.Areas = areas;
    form.Title = title;
    form.Qry->SetSQLText(sql);
    // The key box must offer what the filter compares it with: seasons for the comparison, areas
    // for the other kinds.
    if (kind == tgkComparison) {
        form.Label1->SetCaption(QStringLiteral("Year :"));
        form.KeyCombo->Items().AddStrings(seasons);
    } else {
        form.KeyCombo->Items().AddStrings(areas);
        form.Zone->SetVisible(zones);
        form.Zones->SetVisible(zones);
        if (zones) {
            std::unique_ptr<TkxQuery> q = OpenQuery(QStringLiteral("SELECT * FROM PaddockZones WHERE ClientID = :ClientID"),
                                                    TSQLParams{{"ClientID", CurrentClientID()}}, ooQuiet);
            // The query may be null or inactive after a quiet open; the zone list then stays empty
            // and the graph is still shown.
            for (q && q->Active() ? q->First() : void(); q && q->Active() && !q->Eof(); q->Next()) {
                TField* name = q->FindField(QStringLiteral("PdkZoneName"));
                TField* pdk = q->FindField(QStringLiteral("Pdk"));
                form.Zones->Items().Add((pdk ? pdk->AsString() : QString()) + QStringLiteral(" / ") + (name ? name->AsString() : QString()));
            }
        }
    }
    // The filter compares rows with the box's text, so a key has to be selected before the first
    // drawing.
    if (form.KeyCombo->Items().Count() > 0)
        form.KeyCombo->SetItemIndex(0);
    form.DrawTestGraph();
    form.ShowModal();
}
