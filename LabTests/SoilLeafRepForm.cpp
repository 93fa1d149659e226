// The report selector of the laboratory tests: soil, leaf, sap, water, salt, virus and bud dissection
// results and the soil and leaf graphs.
#include "LabTests/SoilLeafRepForm.h"

#include "Reports/ReportSelections.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/db/dBLists.h"
#include "Shared/db/dbBrowse.h"
#include "Shared/db/dbListsCrops.h"
#include "Shared/db/dbUtil.h"
#include "LabTests/SoilTestGraphs.h"
#include "LabTests/TestRecsData.h"
#include "LabTests/TestReports.h"
#include "src/Controls/DatePanel.h"
#include "src/Controls/kxTreeView.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTreeWidgetItem>

namespace {

// The position in these lists picks the story, the item kind and the query further down. In both
// lists 0 and 1 are results and 2 and 3 details, but 4 is the combined soil and leaf report here
// and the sap results in the crop list.
const QStringList ByPaddockReports{"Soil Test Results : by Paddocks", "Leaf Test Results : by Paddocks", "Soil Test Details : by Paddocks",
                                   "Leaf Test Details : by Paddocks", "Soil and Leaf/Tissue Test Details : by Paddocks"};
const QStringList ByCropReports{"Soil Test Results : Grouped by Crops", "Leaf Test Results : Grouped by Crops",
                                "Soil Test Details : Grouped by Crops", "Leaf Test Details : Grouped by Crops",
                                "Sap Test Results : Grouped by Crops",  "Sap Test Details : Grouped by Crops"};
// ReportChange compares the text "Leaf Results Between Dates", and the positions pick story, sort
// order and title, so wording and order are both fixed by other code.
const QStringList GraphList{"Average Soil Results Over Years", "Soil Results Comparisons (1 Yr)", "Leaf Results Between Dates",
                            "Average Leaf Test Results Over Years", "Leaf Results Comparisons (1 Yr)"};

// Indexed by report. The first five take the area word twice, the sixth takes none; for entry 4 by
// crop ReportChange uses a text of its own.
const char* const ReportStories[6] = {
    "This report lists soil test results for the selected %s. The report groups records by %s and seasons.",
    "This report lists soil test results for the selected %s. The report groups records by %s and seasons.",
    "This report lists soil test details (with comments and notes) for the selected %s. The report groups records by %s and seasons.",
    "This report lists soil test details (with comments and notes) for the selected %s. The report groups records by %s and seasons.",
    "This report lists soil and leaf/tissue test details for the selected %s. The report groups records by %s and seasons.",
    "This report lists sap test details (with comments and notes) for the selected crops. The report groups records by crops, varieties and "
    "seasons."};
// Indexed like GraphList, with one place each for the area word.
const char* const GraphStories[5] = {"This graph shows soil test results for the selected %s. over selected seasons.",
                                     "This graph shows soil test results for the selected %s. plotted against each other a single year.",
                                     "This graph shows leaf test details for the selected %s. for a selected period.",
                                     "This graph shows leaf test results for the selected %s. over the selected seasons.",
                                     "This graph compares leaf test results for the selected %s. for the selected seasons."};

} // namespace

// Builds the controls for all the test kinds and leaves the special ones hidden; the Show
// functions below reveal what their report needs.
TSoilLeafRepForm::TSoilLeafRepForm(TComponent* owner) : T_ReportSelector(owner, QStringLiteral("SoilLeafRepForm"))
{
    SetCaption(QStringLiteral("Soil and Leaf Tests Reports"));
    lblNoPickList = new TLabel(GroupBox1, QStringLiteral("lblNoPickList"), QString());
    lblNoPickList->SetBounds(8, 24, 300, 16);
    lblNoPickList->SetVisible(false);
    lbVirusTypes = new TListBox(GroupBox1, QStringLiteral("lbVirusTypes"));
    lbVirusTypes->SetMultiSelect(true);
    lbVirusTypes->SetBounds(8, 16, 300, 40);
    lbVirusTypes->SetVisible(false);
    chkGroupByZone = new TCheckBox(GroupBox1, QStringLiteral("chkGroupByZone"), QStringLiteral("Group By Soil Type Zone"));
    chkGroupByZone->SetBounds(316, 14, 170, 17);
    chkGroupByZone->SetVisible(false);
    chkGroupByMG = new TCheckBox(GroupBox1, QStringLiteral("chkGroupByMG"), QStringLiteral("Group By Management Group"));
    chkGroupByMG->SetBounds(316, 34, 170, 17);
    chkGroupByMG->SetVisible(false);
    lblAllItems = new TLabel(grpSelect_1, QStringLiteral("lblAllItems"), QStringLiteral("All Items Included"));
    lblAllItems->SetBounds(8, 24, 200, 16);
    lblAllItems->SetVisible(false);
    TheStory->SetBounds(4, 26, 260, 78);
    // The water reports open on the date range: the date panel stacks its boxes to fit the group.
    DatePanel1->SetBounds(4, 17, 170, 180);
    chkListIndicator = new TCheckBox(TheStory->parentWidget(), QStringLiteral("chkListIndicator"),
                                     QStringLiteral("List Paddocks within an Indicator Paddock Group"));
    chkListIndicator->SetBounds(4, 108, 260, 17);
    chkListIndicator->SetVisible(false);
    GraphsBtn = new TButton(pnlTop, QStringLiteral("GraphsBtn"), QStringLiteral("&Generate Graph"));
    GraphsBtn->SetBounds(385, 6, 110, 25);
    GraphsBtn->SetVisible(false);
    // Stays disabled until RunSelector has finished the set-up in graph mode.
    GraphsBtn->SetEnabled(false);
    GraphsBtn->OnClick = [this](TObject*) { GraphsBtnClick(); };
    cbReportList->OnChange = [this](TObject*) { ReportChange(); };
    // The base form's handler is kept and called first, so its own reaction to the date type isn't
    // lost when this one takes its place.
    const TNotifyEvent baseDateType = GrpReportDateType->OnClick;
    GrpReportDateType->OnClick = [this, baseDateType](TObject* sender) {
        if (baseDateType)
            baseDateType(sender);
        DateTypeClick();
    };
    // Chained in the same way: the base handler may change the indicator box, so its state is read
    // afterwards.
    const TNotifyEvent baseCurrent = CurrentPdk->OnClick;
    CurrentPdk->OnClick = [this, baseCurrent](TObject* sender) {
        if (baseCurrent)
            baseCurrent(sender);
        chkListIndicator->SetEnabled(cbIndicatorPdks->Checked());
    };
    cbIndicatorPdks->OnClick = [this](TObject*) { chkListIndicator->SetEnabled(cbIndicatorPdks->Checked()); };
    // ReportChange is handed over instead of called here, because Mode and the report list are set
    // only after construction, and while SelectorIsBuilding is set ReportChange returns at once.
    ChooseFirstReportWhenShown([this] { ReportChange(); });
    DoCreate();
    cbIndicatorPdks->SetVisible(ProgramOptions.IndicatorPaddocks);
}

// The options go to the filling only. FLoadedKind keeps the bare kind, so ReportChange can compare
// it with the kind it wants.
void TSoilLeafRepForm::FillItems(int kind, int options)
{
    AvailableItems->Clear();
    FillTestItems(AvailableItems, kind | options);
    FLoadedKind = kind;
}

void TSoilLeafRepForm::RefreshLists(bool reloadAreas, bool reloadItems)
{
    // The base class goes first; the item list is then filled anew with the items of this
    // selector's mode.
    T_ReportSelector::RefreshLists(reloadAreas, reloadItems);
    if (!reloadItems)
        return;
    if (Mode & slmWater) {
        FillWaterSources();
        FillItems(16, 0x100);
        return;
    }
    // 3 is soil (2) and leaf (1) together, so the combined report offers the items of both.
    if (Mode & slmCombined)
        FillItems(3, 0x100);
    else if (ItemKind == 32)
        FillItems(32, 0x400);
    else
        FillItems(ItemKind, 0x100);
}

void TSoilLeafRepForm::FillCustomAreas()
{
    FillWaterSources();
}

// Fills the plain list and the tree with the same sources, so either can show them.
void TSoilLeafRepForm::FillWaterSources()
{
    // Keeps the change handlers quiet while the lists are rebuilt; the previous value comes back
    // on every way out, an exception included.
    QScopedValueRollback<bool> building(SelectorIsBuilding, true);
    // The list goes before the objects: its entries hold plain pointers to what FSourceObjects
    // owns.
    AvailableAreas->Clear();
    tvAvailableAreas->clear();
    FSourceObjects.clear();
    auto* root = new QTreeWidgetItem(tvAvailableAreas, QStringList{QStringLiteral("Water Source")});
    root->setData(0, Qt::UserRole + 1, 6);
    std::unique_ptr<TkxQuery> q = OpenQuery(QStringLiteral("SELECT DISTINCT PumpList.Pump, PumpList.PumpID FROM PumpList WHERE PumpList.ClientID = "
                                                           ":ClientID ORDER BY PumpList.Pump"),
                                            TSQLParams{{"ClientID", CurrentClientID()}}, ooReRaise);
    for (q->First(); !q->Eof(); q->Next()) {
        const QString pump = q->FieldByName(QStringLiteral("Pump"))->AsString();
        const int id = q->FieldByName(QStringLiteral("PumpID"))->AsInteger();
        // FSourceObjects owns the object and the list borrows its address. Each object is
        // allocated by itself, so the address stays good while the container grows.
        FSourceObjects.push_back(std::make_unique<TIntegerObj>(CurrentClientID(), id, 0));
        AvailableAreas->Items().AddObject(pump, FSourceObjects.back().get());
        auto* node = new QTreeWidgetItem(root, QStringList{pump});
        // The tree keeps a node type in UserRole + 1 and the source's id in UserRole; the root
        // above has a type but no id.
        node->setData(0, Qt::UserRole + 1, 2);
        node->setData(0, Qt::UserRole, id);
    }
    root->setExpanded(true);
}

// Depends on the soil bit in Mode, which ReportChange sets for the chosen report, so it has to be
// asked again after each change of report.
bool TSoilLeafRepForm::CanGroupByZone() const
{
    return ProgramFlags.OrvaneCompanyFlag && SoilLeafZonesShown() && (Mode & slmSoilItems) && !(Mode & slmGraphs);
}

bool TSoilLeafRepForm::CanGroupByManagementGroup() const
{
    // Management groups are kept per season and apply to the first two reports only, so a date
    // range, a details report or a graph rules them out.
    if (!ProgramFlags.OrvaneCompanyFlag || !IsSeasonMode() || cbReportList->ItemIndex() > 1 || (Mode & slmGraphs))
        return false;
    // Asks the database year by year and stops at the first listed year with a group. All listed
    // years count, not just the selected ones.
    for (int i = 0; i < YearList->Count(); ++i)
        if (GetIntegerFromSQL(QStringLiteral("SELECT Count(*) FROM PdkGroups WHERE [Year] = :Year"), TSQLParams{{"Year", YearList->Items()[i]}}, 0) > 0)
            return true;
    return false;
}

// Switching between seasons and a date range changes the answer, so the box is shown or hidden
// with it.
void TSoilLeafRepForm::DateTypeClick()
{
    chkGroupByMG->SetVisible(CanGroupByManagementGroup());
}

// Brings story, title, item list and optional boxes into line with the chosen report. It also
// maintains ItemKind and the bits of Mode that btDoItClick reads later.
void TSoilLeafRepForm::ReportChange()
{
    // Filling the lists changes their selection too; those changes must not start a reload halfway
    // through the set-up.
    if (SelectorIsBuilding)
        return;
    // No selection (-1) is treated as the first entry, which keeps the table lookups in range.
    const int index = std::max(0, cbReportList->ItemIndex());
    const QString entry = cbReportList->Text();
    if (Mode & slmGraphs) {
        // Only this graph works on a date range; the others go by season, and the matching box is
        // the one shown.
        GrpReportDateType->SetItemIndex(entry == QLatin1String("Leaf Results Between Dates") ? 1 : 0);
        grpDateSelection->SetVisible(GrpReportDateType->ItemIndex() == 1);
        grpYearSelection->SetVisible(GrpReportDateType->ItemIndex() == 0);
    }
    // These modes have no report list to choose from, so the window's caption serves as story and
    // title.
    if (Mode & (slmVirus | slmBud)) {
        TheStory->SetCaption(Caption());
        ReportTitle->SetCaption(Caption());
    } else if (Mode & slmSalt) {
        TheStory->SetCaption(index == 0 ? QStringLiteral("This report lists salt test results for the selected paddocks. The report groups records by "
                                                         "paddocks.")
                                        : QStringLiteral("This report lists  salt test results (with comments and notes) for the selected "
                                                         "paddocks. The report groups records by paddocks."));
    } else if (Mode & slmWater) {
        TheStory->SetCaption(index == 0 ? QStringLiteral("This report lists water test results for the selected water sources. The report groups "
                                                         "records by water sources.")
                                        : QStringLiteral("This report lists water test results (with comments and notes) for the selected water "
                                                         "sources. The report groups records by water sources."));
    } else {
        // The word put into the stories: "crop" for area kind 0, otherwise the user's own plural
        // for paddocks, or "paddocks" when none is set.
        const QString term = AreaKind == 0 ? QStringLiteral("crop") : PaddockTermPluralLower.isEmpty() ? QStringLiteral("paddocks")
                                                                                                        : PaddockTermPluralLower;
        // Cleared on every change and set again below only for entry 4 by paddock; left standing,
        // it would send the next report down the combined path.
        Mode &= ~slmCombined;
        const bool graphs = Mode & slmGraphs;
        QString story;
        // Kinds here are 1 for leaf, 2 for soil and 4 for sap.
        int kind = 2;
        if (graphs) {
            story = Format(QString::fromLatin1(GraphStories[std::min(index, 4)]), {term});
            // The first two graphs are about soil, the other three about leaf.
            kind = index <= 1 ? 2 : 1;
        } else {
            story = Format(QString::fromLatin1(ReportStories[std::min(index, 5)]), {term, term});
            kind = (index == 1 || index == 3) ? 1 : 2;
            if (index == 4 && ByCrop) {
                story = QStringLiteral("This report lists sap test results for the selected crops. The report groups records by crops, varieties and "
                                       "seasons.");
                kind = 4;
            } else if (index == 4) {
                // The kind stays 2 here; the mode bit makes RefreshLists load soil and leaf items
                // together.
                Mode |= slmCombined;
            }
            if (index == 5)
                kind = 4;
        }
        TheStory->SetCaption(story);
        // Soil and leaf items are loaded again only when the kind changes; the combined and sap lists
        // always are.
        const bool changed = kind != ItemKind || (Mode & slmCombined) || kind == 4 || FLoadedKind != kind;
        // Must be set before RefreshLists, which reads it. From soil results to soil details the
        // kind stays 2 and the items are kept; coming back from the combined report FLoadedKind is
        // 3, so they are loaded again although ItemKind is 2 as before.
        ItemKind = kind;
        if (kind == 2)
            Mode |= slmSoilItems;
        else
            Mode &= ~slmSoilItems;
        // Only the items are reloaded; the areas keep the user's choice.
        if (changed && !SelectorIsBuilding)
            RefreshLists(false, true);
        // Asked after the soil bit is up to date, since the zone grouping depends on it.
        chkGroupByZone->SetVisible(CanGroupByZone());
        chkGroupByMG->SetVisible(CanGroupByManagementGroup());
    }
    cbReportListChange();
}

// Gives the items either straight from the list box or from ChosenItems, which may be null and
// then yields an empty list.
QStringList TSoilLeafRepForm::ChosenItemList(bool listOrder) const
{
    QStringList items;
    if (listOrder) {
        // In list order no selection means all items: with A, B and C listed, selecting nothing
        // gives all three, and selecting C and A gives A, C.
        const bool none = AvailableItems->SelCount() == 0;
        for (int i = 0; i < AvailableItems->Count(); ++i)
            if (none || AvailableItems->Selected(i))
                items << AvailableItems->Items()[i];
        return items;
    }
    for (int i = 0; ChosenItems && i < ChosenItems->Count(); ++i)
        items << ChosenItems->Strings(i);
    return items;
}

// Fetches a named query and prepares a copy of its text; callers add their own conditions and sort
// order to the result.
QString TSoilLeafRepForm::QueryText(const QString& name) const
{
    TkxQuery* q = Browse()->Query(name);
    // A wrong name stops the report with a message naming the query.
    if (!q)
        throw Exception(QStringLiteral("Query ") + name + QStringLiteral(" not found"));
    QString sql = q->Text();
    // The stored sort order is taken off first, so a caller can set or append its own without
    // ending up with two.
    SetSQLSortOrder(sql, QString(), QString());
    // A server dataset holds several clients: every query keeps to the current one (each part of a union).
    InsertSQLWhere(sql, (sql.contains(QStringLiteral("PaddockList"), Qt::CaseInsensitive) ? QStringLiteral("PaddockList") : QStringLiteral("WaterRecs"))
                            + QStringLiteral(".ClientID = ") + QString::number(CurrentClientID()));
    return sql;
}

// Lets the base class do its part, collects dates, season condition and items once, and then
// leaves through the branch of the current mode. Soil, leaf and sap come last.
void TSoilLeafRepForm::btDoItClick()
{
    // A second click while a report is running is ignored.
    if (ReportIsRunning)
        return;
    T_ReportSelector::btDoItClick();
    // Graphs are drawn by GraphsBtnClick.
    if (Mode & slmGraphs)
        return;
    PushBusyCursor();
    // Resets the cursor on each of the returns below and also when a report throws.
    const auto done = qScopeGuard([] { ResetBusyCursor(); });
    const bool range = IsDateRangeMode();
    const TDateTime from = DatePanel1->FromDate(), to = DatePanel1->ToDate();
    const bool full = FullorSummary->ItemIndex() == 0;
    const bool bud = Mode & slmBud;
    // The water sources are a plain list: its choice is the one taken.
    const QString season = (Mode & slmWater) ? GetSelectionsFrom(AvailableAreas, AvailableItems, YearList, range) : GetSelections();
    // Read after the selections have been taken, because ChosenItems is part of them. Bud
    // dissection reads the list box directly.
    const QStringList items = ChosenItemList(bud);
    const QString plural = PaddockTermPlural.isEmpty() ? QStringLiteral("Paddocks") : PaddockTermPlural;
    const QString listedBy = QStringLiteral(" Listed by %s");

    if (Mode & slmVirus) {
        QString sql = QueryText(QStringLiteral("VirusRecs"));
        // The ids sit in the list entries as objects. Selecting types 3 and 7 adds
        // "VirusRecs.VirusTestTypeID IN (3,7)"; selecting none adds no condition, so all types are
        // reported.
        QStringList ids;
        for (int i = 0; i < lbVirusTypes->Count(); ++i)
            if (lbVirusTypes->Selected(i))
                ids << QString::number(ObjToInt(lbVirusTypes->Items().Objects(i)));
        if (!ids.isEmpty())
            InsertSQLWhere(sql, QStringLiteral("VirusRecs.VirusTestTypeID IN (") + ids.join(QLatin1Char(',')) + QLatin1Char(')'));
        SetSQLSortOrder(sql, QStringLiteral("Farm;Pdk;VirusRecs.TheDate"), QString());
        // The end date is passed before the start date in these report calls, unlike in
        // ShowTestGraph further down.
        ShowTestResultsReport(trtVirus, sql, season, false, false, false, to, from, range, items, full, QStringLiteral("Virus Test Results"));
        return;
    }
    if (bud) {
        QString sql = QueryText(QStringLiteral("BudRecsReport"));
        SetSQLSortOrder(sql, QStringLiteral("Farm;Pdk;BudRecs.TheDate;Site"), QString());
        ShowTestResultsReport(trtBud, sql, season, false, false, false, to, from, range, items, full, QStringLiteral("Bud Dissection Results"));
        return;
    }
    const int index = std::max(0, cbReportList->ItemIndex());
    if (Mode & slmSalt) {
        const QString title = QStringLiteral("Salt Test Results") + Format(listedBy, {plural});
        // Entry 0 is the basic report and anything else the detailed one, which has a query of its
        // own and sorts the items of a test by UserPick.
        if (index == 0) {
            QString sql = QueryText(QStringLiteral("SaltRecs"));
            SetSQLSortOrder(sql, QStringLiteral("Farm;Pdk;SaltRecs.TheDate"), QString());
            ShowTestResultsReport(trtSalt, sql, season, false, false, false, to, from, range, items, full, title);
        } else {
            QString sql = QueryText(QStringLiteral("SaltRecsLong"));
            SetSQLSortOrder(sql, QStringLiteral("Farm;Pdk;SaltRecs.TheDate;SaltRecsDet.UserPick"), QString());
            ShowTestDetailsReport(QStringLiteral("saltrecs"), sql, season, false, to, from, range, full, title);
        }
        return;
    }
    // Works like the salt report, but sorted by pump, as water tests belong to a source and not to
    // a paddock.
    if (Mode & slmWater) {
        const QString title = QStringLiteral("Water Test Results");
        if (index == 0) {
            QString sql = QueryText(QStringLiteral("WaterTests"));
            SetSQLSortOrder(sql, QStringLiteral("Pump;WaterRecs.TheDate"), QString());
            ShowTestResultsReport(trtWater, sql, season, false, false, false, to, from, range, items, full, title);
        } else {
            QString sql = QueryText(QStringLiteral("WaterRecsLong"));
            SetSQLSortOrder(sql, QStringLiteral("Pump;WaterRecs.TheDate;WaterTest.UserPick"), QString());
            ShowTestDetailsReport(QStringLiteral("waterrecs"), sql, season, false, to, from, range, full, title);
        }
        return;
    }

    // Soil, leaf and sap.
    static const struct {
        // One row per entry of the report list. Rows 4 and 5 serve the crop list only, since entry
        // 4 by paddock is the combined report and leaves before its row is used. Records is the
        // table name put into the sort orders.
        const char* Query;
        const char* Title;
        int Type;
        const char* Records;
    } reports[] = {{"SoilRecsShort", "Soil Test Results", trtSoil, "SoilRecs"}, {"LeafrecsShort", "Leaf Test Results", trtLeaf, "LeafRecs"},
                   {"SoilrecsLong", "Soil Test Results", trtSoil, "SoilRecs"},  {"LeafRecsLong", "Leaf Test Results", trtLeaf, "LeafRecs"},
                   {"SapRecsShort", "Sap Test Results", trtSap, "SapRecs"},     {"SapRecsLong", "Sap Test Results", trtSap, "SapRecs"}};
    const auto& rep = reports[std::min(index, 5)];
    const QString records = QString::fromLatin1(rep.Records);
    QString title = QString::fromLatin1(rep.Title);
    // All three must hold: a tick left in a hidden or disabled box doesn't count.
    const bool indicators = chkListIndicator->isVisible() && chkListIndicator->isEnabled() && chkListIndicator->Checked();
    // Two queries work together: the first gives the groups, the second the rows within them. Both
    // start with the same sort columns, so that groups and rows come in step.
    if (Mode & slmCombined) {
        // The union's rows in the report's order on every engine (the query text's own order is taken
        // off with the client's condition put in).
        ShowSoilLeafCombinedReport(QStringLiteral("soilrecs"),
                                   QueryText(QStringLiteral("SoilAndLeafGrouping")) + QStringLiteral(" ORDER BY Farm, Pdk, [Year], TheDate, Zone"),
                                   QueryText(QStringLiteral("SoilAndLeafData"))
                                       + QStringLiteral(" ORDER BY Farm, Pdk, [Year], TheDate, Zone, Site, TableName, UserPick"),
                                   indicators, to, from, range, full,
                                   QStringLiteral("Soil and Leaf/Tissue Test Results") + Format(listedBy, {plural}), season);
        return;
    }
    QString sql = QueryText(QString::fromLatin1(rep.Query));
    // Entries 0, 1 and 4 are result tables; by now 4 can only be the sap results by crop.
    const bool results = index <= 1 || index == 4;
    if (results && !ByCrop) {
        // Visibility is checked as well, so a tick made for another report has no effect once the
        // box is hidden.
        const bool groups = chkGroupByMG->isVisible() && chkGroupByMG->Checked();
        // For soil this gives "Farm;Pdk;SoilRecs.Year;SoilRecs.TheDate", with GroupName in front
        // when grouping, since the groups must come together before the farms.
        SetSQLSortOrder(sql, (groups ? QStringLiteral("GroupName;") : QString()) + QStringLiteral("Farm;Pdk;%1.Year;%1.TheDate").arg(records),
                        QString());
        title += Format(listedBy, {groups ? QStringLiteral("Management Groups") : plural});
        ShowTestResultsReport(rep.Type, sql, season, groups, chkGroupByZone->isVisible() && chkGroupByZone->Checked(), indicators, to, from, range,
                              items, full, title);
    } else if (results) {
        SetSQLSortOrder(sql, QStringLiteral("CropName;Variety;%1.Year;%1.TheDate").arg(records), QString());
        ShowTestResultsByCropReport(rep.Type, sql, season, to, from, range, items, full, title + QStringLiteral(" Listed by Crops"));
    } else if (!ByCrop) {
        // The detail table is named after the records table: LeafRecs gives LeafRecsDet.UserPick,
        // which puts the items of a test in their set order.
        SetSQLSortOrder(sql, QStringLiteral("Farm;Pdk;%1.TheDate;%1Det.UserPick").arg(records), QString());
        ShowTestDetailsReport(records.toLower(), sql, season, indicators, to, from, range, full, title + Format(listedBy, {plural}));
    } else {
        SetSQLSortOrder(sql, QStringLiteral("CropName;Variety;%1.TheDate;%1Det.UserPick").arg(records), QString());
        ShowTestDetailsByCropReport(rep.Type, sql, season, to, from, range, items, full, title + QStringLiteral(" Listed by Crops"));
    }
}

// Works out query, sort order, title and graph kind from the position in GraphList and hands
// everything to ShowTestGraph.
void TSoilLeafRepForm::GraphsBtnClick()
{
    if (!(Mode & slmGraphs))
        return;
    const int index = std::max(0, cbReportList->ItemIndex());
    // A client with paddock zones gets the zone variants of the queries, and the graph is told so
    // too.
    const bool zones = ClientHasPaddockZones();
    const bool soil = index <= 1;
    const QString records = soil ? QStringLiteral("SoilRecs") : QStringLiteral("LeafRecs");
    QString sql = QueryText(soil ? (zones ? QStringLiteral("SoilRecsShort_Zones") : QStringLiteral("SoilRecsShort"))
                                 : (zones ? QStringLiteral("LeafRecsShort_Zones") : QStringLiteral("LeafrecsShort")));
    // Called for its effect: it brings ChosenSeasons, ChosenItems and ChosenAreas up to date for
    // the loops below. The returned condition isn't needed, because the lists themselves are
    // passed on.
    GetSelections();
    // Averages over years need each year's rows together, so the year leads the sort; the other
    // graphs keep each paddock together.
    const bool overYears = index == 0 || index == 3;
    SetSQLSortOrder(sql,
                    overYears ? QStringLiteral("%1.Year;Farm;Pdk;%1.TheDate").arg(records) : QStringLiteral("Farm;Pdk;%1.Year;%1.TheDate").arg(records),
                    QString());
    const QString term = PaddockTerm.isEmpty() ? QStringLiteral("Paddock") : PaddockTerm;
    // In step with GraphList. A null entry marks a title that starts with the user's word for a
    // paddock, for example "Paddock Soil Test Results Comparison (1 Yr)".
    static const char* const titles[] = {"Average Soil Test Results Over Years", nullptr, "Leaf Test Results Between Dates",
                                         "Average Leaf Test Results Over Years", nullptr};
    QString title = titles[index] ? QString::fromLatin1(titles[index])
                                  : term + (soil ? QStringLiteral(" Soil Test Results Comparison (1 Yr)") : QStringLiteral(" Leaf Test Results Comparison (1 Yr)"));
    // Entry 2 becomes 0 (between dates), entries 0 and 3 become 1 (over years), and 1 and 4 become
    // 2 (comparison).
    const int kind = index == 2 ? 0 : overYears ? 1 : 2;
    QStringList seasons, items, areas;
    for (int i = 0; ChosenSeasons && i < ChosenSeasons->Count(); ++i)
        seasons << ChosenSeasons->Strings(i);
    for (int i = 0; ChosenItems && i < ChosenItems->Count(); ++i)
        items << ChosenItems->Strings(i);
    for (int i = 0; ChosenAreas && i < ChosenAreas->Count(); ++i)
        areas << ChosenAreas->Strings(i);
    ShowTestGraph(kind, soil, sql, zones, DatePanel1->FromDate(), DatePanel1->ToDate(), seasons, items, areas, title);
}

namespace {

// Creates the selector, lets the entry set it up with its events suppressed, and shows it; an error
// while setting up is shown and leaves no report-running flag behind.
void RunSelector(const QString& where, const std::function<void(TSoilLeafRepForm&)>& setUp)
{
    // Declared outside the try block, because the form has to outlive it to be shown.
    std::unique_ptr<TSoilLeafRepForm> form;
    try {
        PushBusyCursor();
        // The databases are opened before the form is made, as set-up functions such as the virus
        // one run queries.
        OpenDatabases();
        form = std::make_unique<TSoilLeafRepForm>();
        {
            // SetMode changes the report list, which would otherwise run ReportChange on a
            // half-prepared form.
            QScopedValueRollback<bool> building(SelectorIsBuilding, true);
            setUp(*form);
        }
        form->GraphsBtn->SetEnabled(form->Mode & slmGraphs);
        // The busy cursor must be gone before the modal window opens and waits for the user.
        ResetBusyCursor();
    } catch (const EAbort&) {
        // An abort clears the same state as an error but is passed on without a message.
        ReportIsRunning = false;
        ResetBusyCursor();
        throw;
    } catch (const std::exception& e) {
        ReportIsRunning = false;
        ResetBusyCursor();
        ShowError(e, where);
        return;
    }
    form->ShowModal();
}

// The mode of an entry point: its bits, items, areas, caption and report list (none: the list stays as
// it is).
void SetMode(TSoilLeafRepForm& f, int mode, int itemKind, int areaKind, const QString& caption, const QStringList& reports)
{
    // Replaces all mode bits; ReportChange later switches single bits on top of these.
    f.Mode = mode;
    f.ItemKind = itemKind;
    f.AreaKind = areaKind;
    f.SetCaption(caption);
    if (reports.isEmpty())
        return;
    // The selection is set to the first entry, since cleared items leave none.
    f.cbReportList->Items().Clear();
    f.cbReportList->Items().AddStrings(reports);
    f.cbReportList->SetItemIndex(0);
}

void HideIndicatorOptions(TSoilLeafRepForm& f)
{
    // Undoes the visibility the constructor gave the indicator box, for reports that have no use
    // for it.
    f.cbIndicatorPdks->SetVisible(false);
    f.chkListIndicator->SetVisible(false);
}

void FixDateType(TSoilLeafRepForm& f, int type)
{
    // Type 0 means seasons and 1 a date range. The choice is locked, and only the box that belongs
    // to it stays visible.
    f.GrpReportDateType->SetItemIndex(type);
    f.GrpReportDateType->SetEnabled(false);
    f.grpYearSelection->SetVisible(type == 0);
    f.grpDateSelection->SetVisible(type == 1);
}

} // namespace

void ShowSoilLeafTestReports(int byCrop)
{
    RunSelector(QStringLiteral("ShowSoilLeafTestReports"), [byCrop](TSoilLeafRepForm& f) {
        // Set before SetMode, whose arguments depend on it.
        f.ByCrop = byCrop != 0;
        SetMode(f, slmSoilItems, 2, f.ByCrop ? 0 : 1,
                f.ByCrop ? QStringLiteral("Soil, Sap, and Leaf Tests Reports") : QStringLiteral("Soil and Leaf Tests Reports"),
                f.ByCrop ? ByCropReports : ByPaddockReports);
        f.grpSelect_2->SetText(f.ByCrop ? QStringLiteral("Step &3 : Crop Selection ") : QStringLiteral("Step &3 : Paddock Selection "));
        // The form isn't shown yet, so isVisible would be false for every control; isVisibleTo
        // tells whether the box will appear once the form does.
        f.chkListIndicator->SetVisible(f.cbIndicatorPdks->isVisibleTo(&f));
        f.chkListIndicator->SetChecked(false);
        f.chkListIndicator->SetEnabled(f.cbIndicatorPdks->Checked());
        f.CurrentPdk->SetVisible(!f.ByCrop);
    });
}

void ShowWaterTestReports()
{
    RunSelector(QStringLiteral("ShowWaterTestReports"), [](TSoilLeafRepForm& f) {
        SetMode(f, slmWater, 16, 4, QStringLiteral("Water Test Reports"),
                {QStringLiteral("Water Test Results : Basic"), QStringLiteral("Water Test Results : Details")});
        f.grpSelect_2->SetText(QStringLiteral("Step &3 : Source Selection "));
        f.CurrentPdk->SetVisible(false);
        HideIndicatorOptions(f);
        // The plain list is made the source of the choice and its switch is hidden, matching
        // btDoItClick, which reads AvailableAreas directly in water mode.
        f.ListOrMO->SetChecked(true);
        f.ListOrMO->SetVisible(false);
        // The list is the choice: nothing copies the (empty) tree's choice over it.
        f.AvailableAreas->OnClick = nullptr;
        f.NoteBook1->SetPageIndex(1);
        FixDateType(f, 1);
    });
}

void ShowSaltTestReports()
{
    RunSelector(QStringLiteral("ShowSaltTestReports"), [](TSoilLeafRepForm& f) {
        SetMode(f, slmSalt, 128, 1, QStringLiteral("Salt Test Results"),
                {QStringLiteral("Salt Test Results : Basic"), QStringLiteral("Salt Test Results : Details")});
        // Salt tests offer no choice of items: the list and its three buttons give way to the "All
        // Items Included" label.
        for (QWidget* w : {static_cast<QWidget*>(f.AvailableItems), static_cast<QWidget*>(f.SelectAll), static_cast<QWidget*>(f.DeSelectAll),
                           static_cast<QWidget*>(f.Invert)})
            w->setVisible(false);
        f.lblAllItems->SetVisible(true);
        HideIndicatorOptions(f);
        f.CurrentPdk->SetVisible(true);
    });
}

void ShowVirusTestReports()
{
    RunSelector(QStringLiteral("ShowVirusTestReports"), [](TSoilLeafRepForm& f) {
        // With no report list passed, the hidden combo box keeps its entries; virus mode never
        // looks at the chosen one.
        SetMode(f, slmVirus, 64, 1, QStringLiteral("Virus Test Results"), {});
        f.GroupBox1->SetText(QStringLiteral("Step &1 : Select Virus Test Type "));
        f.cbReportList->SetVisible(false);
        f.lbVirusTypes->SetVisible(true);
        f.lbVirusTypes->Clear();
        std::unique_ptr<TkxQuery> q = OpenQuery(QStringLiteral("SELECT VirusTestType, VirusTestTypeID FROM VirusTestTypes WHERE ClientID = :ClientID "
                                                               "ORDER BY VirusTestType"),
                                                TSQLParams{{"ClientID", CurrentClientID()}}, ooReRaise);
        // The type's id goes along as the entry's object, and btDoItClick turns it back into a
        // number for its condition.
        for (q->First(); !q->Eof(); q->Next())
            f.lbVirusTypes->Items().AddObject(q->FieldByName(QStringLiteral("VirusTestType"))->AsString(),
                                              IntToObj(q->FieldByName(QStringLiteral("VirusTestTypeID"))->AsInteger()));
        HideIndicatorOptions(f);
        f.CurrentPdk->SetVisible(true);
    });
}

void ShowBudDissectionReports()
{
    RunSelector(QStringLiteral("ShowBudDissectionReports"), [](TSoilLeafRepForm& f) {
        SetMode(f, slmBud, 32, 1, QStringLiteral("Bud Dissection Results"), {});
        f.cbReportList->SetVisible(false);
        // Bud dissection has a single report, so a label with its name stands where the list would
        // be.
        f.lblNoPickList->SetCaption(f.Caption());
        f.lblNoPickList->SetVisible(true);
        HideIndicatorOptions(f);
        // This report is always chosen by season.
        FixDateType(f, 0);
        f.CurrentPdk->SetVisible(true);
    });
}

void ShowSoilLeafTestGraphs()
{
    RunSelector(QStringLiteral("ShowSoilLeafTestGraphs"), [](TSoilLeafRepForm& f) {
        // Starts with the soil bit and kind 2 because the first graph in the list is a soil graph.
        SetMode(f, slmGraphs | slmSoilItems, 2, 1, QStringLiteral("Soil & Leaf Test Graphs"), GraphList);
        f.GroupBox1->SetText(QStringLiteral("Step &1 : Select Graph "));
        f.GrpReportDateType->SetText(QStringLiteral("Step &4 : Graph Date Selection "));
        f.FullorSummary->SetEnabled(false);
        // The graph button takes the exact place of the report button, so only one of the two can
        // be clicked.
        f.btDoIt->SetVisible(false);
        f.GraphsBtn->SetVisible(true);
        f.GraphsBtn->SetBounds(f.btDoIt->Left(), f.btDoIt->Top(), f.btDoIt->Width(), f.btDoIt->Height());
        HideIndicatorOptions(f);
    });
}
