/*
 * Charts how often herbicide groups were used on a paddock, with ten series for ten consecutive
 * years and one bar position per group. The selector form collects groups and paddocks and passes
 * a query text to the graph, which opens it once in a fixed sort order and keeps it open. Changing
 * the paddock or start year filters that same query again and walks it from the top. The query
 * must be opened first, then the years filled, because the filter depends on the start year.
 */
#include "Reports/HerbResGraph.h"

#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/GlobalLists.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dBLists.h"
#include "Shared/db/dbBrowse.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>

namespace {

QString HerbText(TDataSet* d, const char* name)
{
    return d->FieldByName(QString::fromLatin1(name))->AsString();
}

// The year is read as text; blank or non-numeric text such as "2015/16" gives 0, which lies
// outside any real ten-year window.
int HerbYear(TDataSet* d)
{
    return d->FieldByName(QStringLiteral("Year"))->AsString().trimmed().toInt();
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Selector

THerbiResRepForm1::THerbiResRepForm1(TComponent* owner) : T_ReportSelector(owner, QStringLiteral("HerbiResRepForm1"))
{
    SetCaption(QStringLiteral("Herbicide Resistance Graph"));
    grpSelect_1->SetText(QStringLiteral("Step &1 : Select Herbicide Groups"));
    grpSelect_2->SetText(QStringLiteral("Step &2 Select Paddocks"));
    for (QWidget* w : {static_cast<QWidget*>(GroupBox1), static_cast<QWidget*>(GrpReportDateType), static_cast<QWidget*>(grpYearSelection),
                       static_cast<QWidget*>(grpDateSelection)})
        w->setVisible(false);
    ReportTitle->SetCaption(QStringLiteral("Herbicide Resistance Graph"));
    TheStory->SetCaption(QStringLiteral(
        "This graph shows selected Herbicide Resistance Group \"Hits\" on your selected  paddocks for a ten year time span. Once you have "
        "displayed the graph, you can select individual paddocks and varying 10 year time spans."));
    DoCreate();
    AreaKind = 1;
    grpYearSelection->setVisible(false);
}

// Starts with the fixed names "A Group" to "Z Group" and appends further names found in either
// group column of the herbicides. A stored "B Group" is skipped as already present, while "K1
// Group" goes after "Z Group". The comparison is case-sensitive, and blank values are dropped.
QStringList THerbiResRepForm1::HerbicideGroups()
{
    QStringList groups;
    for (char c = 'A'; c <= 'Z'; ++c)
        groups << QString(QLatin1Char(c)) + QStringLiteral(" Group");
    for (const char* column : {"ChemGroup", "ChemScndGroup"}) {
        auto q = OpenQuery(QStringLiteral("SELECT DISTINCT %1 FROM Consumables WHERE (Consumables.ChemType = 'H')").arg(QLatin1String(column)), ooReRaise);
        for (q->First(); !q->Eof(); q->Next()) {
            const QString group = q->Fields().Fields(0)->AsString().trimmed();
            if (!group.isEmpty() && !groups.contains(group))
                groups << group;
        }
    }
    return groups;
}

void THerbiResRepForm1::RefreshLists(bool reloadAreas, bool reloadItems)
{
    // The inherited refresh goes first: the item list is then emptied and refilled with herbicide
    // groups, and the season and date boxes are hidden again in case the refresh showed them.
    T_ReportSelector::RefreshLists(reloadAreas, reloadItems);
    AvailableItems->Clear();
    for (const QString& group : HerbicideGroups())
        AvailableItems->Items().Add(group);
    grpYearSelection->setVisible(false);
    grpDateSelection->setVisible(false);
}

void THerbiResRepForm1::btDoItClick()
{
    T_ReportSelector::btDoItClick();
    // The season selection is hidden: the graph's own ten-year window chooses the years.
    YearList->Clear();
    // Has to follow the clearing of the year list, so that no season becomes part of the
    // selections, and has to precede the graph, whose record filter compares rows with those
    // selections.
    GetSelections();
    QString sql = Browse()->Query(QStringLiteral("HerbResGroups"))->Text();
    SetSQLSortOrder(sql, QString(), QString());
    ShowHerbicideResistanceGraph(sql);
}

void ShowHerbicideResistanceSelector()
{
    OpenDatabases();
    THerbiResRepForm1 dlg;
    dlg.btDoIt->SetCaption(QStringLiteral("Generate Graph"));
    ResetBusyCursor();
    dlg.ShowModal();
}

// ---------------------------------------------------------------------------------------------------
// Graph

TgraHerbRes::TgraHerbRes(TComponent* owner) : TGraphForm(owner, QStringLiteral("graHerbRes"))
{
    SetCaption(QStringLiteral("Herbicide Resistance Graphs"));
    Label1 = new TLabel(Panel2, QStringLiteral("Label1"), QStringLiteral("Paddock :"));
    Label1->SetBounds(8, 10, 50, 15);
    cbPaddock = new TComboBox(Panel2, QStringLiteral("cbPaddock"));
    cbPaddock->SetStyle(csDropDownList);
    cbPaddock->SetBounds(62, 6, 260, 21);
    Label2 = new TLabel(Panel2, QStringLiteral("Label2"), QStringLiteral("Start Year :"));
    Label2->SetBounds(336, 10, 60, 15);
    YearStart = new TComboBox(Panel2, QStringLiteral("YearStart"));
    YearStart->SetStyle(csDropDownList);
    YearStart->SetBounds(400, 6, 80, 21);
    TChart& chart = Chart();
    chart.LeftAxis.Title = QStringLiteral("Hits");
    // One series per year of the window. The titles are set in FillSeries, because they change
    // with the start year.
    for (int i = 0; i < 10; ++i) {
        Series[i] = chart.AddSeries<TBarSeries>(QStringLiteral("Series%1").arg(i + 1));
        Series[i]->Marks.Visible = false;
    }
    cbPaddock->OnChange = [this](TObject*) { FillSeries(); };
    YearStart->OnChange = [this](TObject*) { FillSeries(); };
    DoCreate();
}

TgraHerbRes::~TgraHerbRes() = default;

// Keeps the sorted text for FillYears and tells whether the query has any row. The filter is not
// active yet, so true does not promise hits for the chosen paddocks. The sort by farm, paddock,
// group and year is what the counting in FillSeries depends on; Group is bracketed because it is
// an SQL keyword.
bool TgraHerbRes::OpenHits(const QString& sql)
{
    FSQL = sql;
    SetSQLSortOrder(FSQL, QStringLiteral("Farm;Pdk;[Group];[Year]"), QString());
    Qry = OpenQuery(FSQL, ooReRaise);
    Qry->First();
    return !Qry->Eof();
}

// Finds the year range from the first and last row of the same query sorted by year. No filter
// applies to this second query, so the range covers all its records, not just those of the chosen
// paddocks.
void TgraHerbRes::FillYears()
{
    QString sql = FSQL;
    SetSQLSortOrder(sql, QStringLiteral("Year"), QString());
    int first = 0, last = 0;
    {
        auto q = OpenQuery(sql, ooReRaise);
        q->First();
        if (!q->Eof())
            first = HerbYear(q.get());
        q->Last();
        // On an empty result both Bof and Eof are true, and the last year stays 0.
        if (!q->Bof() || !q->Eof())
            last = HerbYear(q.get());
    }
    YearStart->Items().Clear();
    // Lists the newest year first and includes years without records. A first year of 0 leaves the
    // list empty.
    for (int y = last; y >= first && first > 0; --y)
        YearStart->Items().Add(QString::number(y));
    const int count = YearStart->Items().Count();
    // Picks the window that ends with the newest year. For 2005 to 2020 there are 16 entries and
    // index 9 is 2011, giving 2011 to 2020; with 2015 to 2020 there are only 6, so the oldest,
    // index 5, is taken.
    if (count > 0)
        YearStart->SetItemIndex(count <= 10 ? count - 1 : 9);
    FStartYear = YearStart->Text().toInt();
}

void TgraHerbRes::FillPaddocks()
{
    cbPaddock->Items().Clear();
    if (ChosenAreas)
        for (int i = 0; i < ChosenAreas->Count(); ++i)
            cbPaddock->Items().Add(ChosenAreas->Strings(i));
    FitComboDropDownWidth(cbPaddock);
    if (cbPaddock->Items().Count() > 0)
        cbPaddock->SetItemIndex(0);
}

// Accepts a row that matches the selections and lies in the window, both ends included: a start of
// 2011 takes 2011 to 2020. It reads FStartYear at the time of the call, so a new start year counts
// only after the query is filtered again.
bool TgraHerbRes::QryFilterRecord(TDataSet* record) const
{
    if (!RecordMatchesSelections(record, QStringLiteral("Farm;Pdk;Year;Group")))
        return false;
    const int year = HerbYear(record);
    return year >= FStartYear && year <= FStartYear + 9;
}

void TgraHerbRes::FillSeries()
{
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    const QString text = cbPaddock->Text();
    // The entry is split at the first colon: "North: Home" gives paddock "North" and farm "Home".
    // Only the farm is trimmed, so the paddock name must stand directly before the colon to match
    // the records. Without a colon the whole text is the paddock and the farm is empty.
    const int colon = text.indexOf(QLatin1Char(':'));
    const QString pdk = colon < 0 ? text : text.left(colon);
    const QString farm = colon < 0 ? QString() : text.mid(colon + 1).trimmed();
    FStartYear = YearStart->Text().toInt();
    for (int i = 0; i < 10; ++i) {
        Series[i]->Clear();
        Series[i]->Title = QString::number(FStartYear + i);
    }
    if (Qry) {
        // Re-filtering takes the rows of the new window.
        Qry->SetFiltered(false);
        Qry->SetOnFilterRecord([this](TDataSet* d, bool& accept) { accept = QryFilterRecord(d); });
        Qry->SetFiltered(true);
        Qry->First();
        // Eof is tested first, so no field is read past the last row. The rows of one paddock lie
        // together thanks to the sort order, so the walk can stop at the first row that differs.
        auto samePaddock = [&] { return !Qry->Eof() && HerbText(Qry.get(), "Farm") == farm && HerbText(Qry.get(), "Pdk") == pdk; };
        while (!Qry->Eof() && !samePaddock())
            Qry->Next();
        // Each pass handles one group and leaves the cursor on the first row of the next. If the
        // paddock has no rows in the window, the loop is never entered and the series stay empty.
        while (samePaddock()) {
            const QString group = HerbText(Qry.get(), "Group");
            const int firstYear = HerbYear(Qry.get());
            // Each of the ten series gets exactly one point per group, zeros included, which keeps
            // the bars of a group at the same position. With a start of 2011 and rows for 2013,
            // 2013 and 2015, the points are 0, 0, 2, 0, 1 and then five zeros.
            for (int y = FStartYear; y <= FStartYear + 9; ++y) {
                if (y < firstYear) {
                    Series[y - FStartYear]->Add(0, group);
                    continue;
                }
                int count = 0;
                while (samePaddock() && HerbText(Qry.get(), "Group") == group && HerbYear(Qry.get()) == y) {
                    ++count;
                    Qry->Next();
                }
                Series[y - FStartYear]->Add(count, group);
            }
            // Rows of the group outside the window's years were filtered out; move past any left.
            while (samePaddock() && HerbText(Qry.get(), "Group") == group)
                Qry->Next();
        }
    }
    Chart().Title.Text = QStringList{QStringLiteral("Herbicide Group Hits for ") + farm + QStringLiteral(": ") + pdk + QStringLiteral(" for 10 years starting ")
                                     + QString::number(FStartYear)};
    Chart1->Refresh();
}

void ShowHerbicideResistanceGraph(const QString& sql)
{
    PushBusyCursor();
    TgraHerbRes form;
    // Leaves before any list is filled when the query has no rows. The busy cursor is reset first,
    // since the message waits for the user.
    if (!form.OpenHits(sql)) {
        ResetBusyCursor();
        ShowInfoMessage(form.Caption(), QStringLiteral("Please Note"),
                        QStringLiteral("There were no records found using your Graph Options.\n\nPlease adjust your Graph Options and try again."), 5, 2);
        return;
    }
    // Must run before the filter is switched on, as it sets the start year the filter reads; with
    // the initial value the wrong rows could be taken.
    form.FillYears();
    form.Qry->SetOnFilterRecord([&form](TDataSet* d, bool& accept) { accept = form.QryFilterRecord(d); });
    form.Qry->SetFiltered(true);
    form.FillPaddocks();
    form.FillSeries();
    ResetBusyCursor();
    form.ShowModal();
}
