/*
 * Runs the staff and contractor reports: the user picks one of five layouts, the staff or
 * activities, the areas, a period and perhaps capital projects, and the choices become one SQL
 * statement over WhoDidWhat. Choosing a report goes through ReportChange to RefreshLists, which
 * fills the shared AvailableItems list with staff or activities; StaffLoaded and ActivitiesLoaded
 * record which of the two it holds. btDoItClick gathers the selections, has LabourReportSQL
 * compose the statement and passes it to RunStandardReport. With capital projects in use,
 * LoadProjectYears has to run before the form is shown, as ShowStaffReports does.
 */
#include "Setup/LabourReports.h"

#include "Reports/ReportSelections.h"
#include "Reports/StandardReports.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbListsConsumables.h"
#include "Shared/db/dbListsLivestock.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/DatePanel.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopedValueRollback>

// The row number is the item index in cbReportList and also the index into Descriptions, so both
// tables must keep the same order. ReportChange also relies on row 2 being the paddock listing.
// The last value tells whether the selection list offers staff (true) or activities (false).
const TLabourReport LabourReportList[5] = {
    {"Who Did What : Listed by Staff/Contractors", "qrep_WhoDidWhat1", "qrep_WhoDidWhatProject1",
     "LabrName;[WhoDidWhat].[TheDate];Activity;Farm;Pdk", "Farm;Pdk;Year;LabrName", true},
    {"Who Did What : Listed by Activities", "qrep_WhoDidWhat2", "qrep_WhoDidWhatProject2",
     "Activity;[WhoDidWhat].[TheDate];LabrName;Farm;Pdk", "Farm;Pdk;Year;Activity", false},
    {"Who Did What : Listed by Paddocks", "qrep_WhoDidWhat3", "qrep_WhoDidWhatProject3",
     "Farm;Pdk;[WhoDidWhat].[TheDate];LabrName;Activity", "Farm;Pdk;Year;LabrName", true},
    {"Who Did What : Listed by Staff then by Activity", "qrep_WhoDidWhat4", "qrep_WhoDidWhatProject4",
     "LabrName;Activity;[WhoDidWhat].[TheDate];Farm;Pdk", "Farm;Pdk;Year;LabrName", true},
    {"Who Did What : Listed by Activity then by Staff", "qrep_WhoDidWhat5", "qrep_WhoDidWhatProject5",
     "Activity;LabrName;[WhoDidWhat].[TheDate];Farm;Pdk", "Farm;Pdk;Year;Activity", false},
};

namespace {

// Each %s takes the plural word for paddocks. The third text has two of them, the others one, and
// ReportChange passes its arguments to match.
const char* const Descriptions[5] = {
    "This report lists selected activities on selected %s and show the labour involved. The report groups records by staff or contractor names.",
    "This report lists selected activities on selected %s and show the labour involved. The report groups records by activity.",
    "This report lists selected activities on selected %s and show the labour involved. The report groups records by %s.",
    "This report lists selected activities on selected %s and show the labour involved. The report groups records by staff or contractor names "
    "then by Activity.",
    "This report lists selected activities on selected %s and show the labour involved. The report groups records by activity then by staff or "
    "contractor.",
};

QString PlainBase()
{
    return QStringLiteral("SELECT WhoDidWhat.* FROM WhoDidWhat");
}

// The LEFT JOINs keep work whose job belongs to no project; such rows get the text "Non-Project
// Work" in the Project column. A project named Dam with code D1 shows as "Dam - D1". Jobs are
// matched on ClientID and JobNo together.
QString ProjectsBase()
{
    return QStringLiteral("SELECT WhoDidWhat.ClientID, WhoDidWhat.PdkID, WhoDidWhat.FarmID,"
                          "WhoDidWhat.Activity, WhoDidWhat.Farm, WhoDidWhat.Pdk, WhoDidWhat.TheDate, WhoDidWhat.LabrID, WhoDidWhat.LabrName, "
                          "WhoDidWhat.LabrCat, WhoDidWhat.HoursWorked, WhoDidWhat.TotalCost, WhoDidWhat.Year, WhoDidWhat.Item, "
                          "WhoDidWhat.ItemDesc, ProjectName, IIF(ProjectName IS NULL,'  Non-Project Work',[ProjectName]+' - '+[Code]) AS Project \n"
                          "FROM WhoDidWhat LEFT JOIN (ProjectJobs LEFT JOIN Projects ON ProjectJobs.ProjectID = Projects.ProjectID) ON "
                          "(WhoDidWhat.ClientID = ProjectJobs.ClientID) AND (WhoDidWhat.JobNo = ProjectJobs.JobNo)");
}

} // namespace

// Builds the statement in steps: the base query, then the conditions, then the sort order. It
// reads no form state, so the same arguments give the same choice of report, period and projects.
QString LabourReportSQL(int report, bool withProjects, const QList<int>& projectIDs, bool dateRange, TDateTime fromDate, TDateTime toDate,
                        const QStringList& seasons, bool allSeasons)
{
    QString sql;
    if (withProjects) {
        sql = ProjectsBase();
        // With IDs 3 and 7 the condition is "Projects.ProjectID IN (3,7)", which also drops work
        // without a project, since a NULL ID matches no list. With nothing chosen the condition is
        // left out and non-project work stays in.
        if (!projectIDs.isEmpty()) {
            QStringList ids;
            for (int id : projectIDs)
                ids << QString::number(id);
            InsertSQLWhere(sql, QStringLiteral("Projects.ProjectID IN (") + ids.join(QLatin1Char(',')) + QLatin1Char(')'));
        }
    } else {
        sql = PlainBase();
        SetSQLSortOrder(sql, QString(), QString());
    }
    // A date range takes precedence: the seasons are then ignored. Both end dates are included.
    if (dateRange) {
        InsertSQLWhere(sql, QStringLiteral("[WhoDidWhat].[TheDate] >= ") + DateToSQLStr(false, fromDate) +
                                QStringLiteral(" AND [WhoDidWhat].[TheDate] <= ") + DateToSQLStr(false, toDate));
    } else if (!allSeasons && !seasons.isEmpty()) {
        // This branch needs at least one season, because an empty "IN ()" is not valid SQL; an
        // empty list therefore means no limit by year.
        QStringList quoted;
        for (const QString& s : seasons)
            quoted << Quote(s);
        InsertSQLWhere(sql, QStringLiteral("[WhoDidWhat].[Year] IN (") + quoted.join(QLatin1Char(',')) + QLatin1Char(')'));
    }
    // Applies to both base queries: work with no labour ID, or with one of zero or below, never
    // reaches these reports.
    InsertSQLWhere(sql, QStringLiteral("([WhoDidWhat].[LabrID] IS NOT NULL) AND ([WhoDidWhat].[LabrID] > 0)"));
    QString order = QString::fromLatin1(LabourReportList[report].Order);
    // The project becomes the outermost sort level. Row 0 then sorts by
    // "[ProjectName];LabrName;[WhoDidWhat].[TheDate];Activity;Farm;Pdk".
    if (withProjects)
        order.prepend(QStringLiteral("[ProjectName];"));
    SetSQLSortOrder(sql, order, QString());
    return sql;
}

// Season "2024" with a range gives "2024 Between ... and ...", and "9999" with a range gives the
// "Between" part alone. Without a range the season text comes back unchanged, "9999" included.
QString LabourReportSeasonText(const QString& season, bool dateRange, TDateTime fromDate, TDateTime toDate)
{
    if (!dateRange)
        return season;
    // Several seasons ("9999") are not named in the heading; the range is.
    const QString between = Format(QStringLiteral("Between %s and %s"), {DateToStr(fromDate), DateToStr(toDate)});
    return season == QLatin1String("9999") ? between : season + QLatin1Char(' ') + between;
}

// Adds the project page and the staff checkboxes to the controls of T_ReportSelector, then
// connects the handlers. The project page and the checkboxes start hidden; FillAreas shows the
// page and ReportChange the checkboxes when the settings call for them.
TLabourReports::TLabourReports(TComponent* owner) : T_ReportSelector(owner, QStringLiteral("LabourReports"))
{
    SetCaption(QStringLiteral("Staff & Contractor Reports"));
    for (const TLabourReport& r : LabourReportList)
        cbReportList->Items().Add(QString::fromLatin1(r.Entry));
    grpSelect_1->SetText(QStringLiteral("Step &2 Select Staff/Contractor(s)"));
    grpSelect_2->SetText(QStringLiteral("Step &3 Select Paddock"));
    // The capital projects: a page of the projects whose years fall in a range.
    tbsProjects = new TTabSheet(pcPaddocks, QStringLiteral("tbsProjects"), QStringLiteral("Projects"));
    auto* limit = new TLabel(tbsProjects, QStringLiteral("lblProjectYears"), QStringLiteral("Limit to projects between: "));
    limit->SetBounds(4, 8, 140, 16);
    cbFirstYear = new TComboBox(tbsProjects, QStringLiteral("cbFirstYear"));
    cbFirstYear->SetStyle(csDropDownList);
    cbFirstYear->SetBounds(148, 4, 70, 21);
    cbFirstYear->SetHint(QStringLiteral("Select Season"));
    (new TLabel(tbsProjects, QStringLiteral("lblAnd"), QStringLiteral("and")))->SetBounds(224, 8, 24, 16);
    cbLastYear = new TComboBox(tbsProjects, QStringLiteral("cbLastYear"));
    cbLastYear->SetStyle(csDropDownList);
    cbLastYear->SetBounds(252, 4, 70, 21);
    cbLastYear->SetHint(QStringLiteral("Select Season"));
    lstProjects = new TListBox(tbsProjects, QStringLiteral("lstProjects"));
    lstProjects->SetMultiSelect(true);
    lstProjects->SetBounds(4, 32, 380, 220);
    btnProjectsAll = new TButton(tbsProjects, QStringLiteral("btnProjectsAll"), QStringLiteral("Select All"));
    btnProjectsAll->SetBounds(392, 32, 86, 23);
    btnProjectsAll->SetTag(12);
    btnProjectsNone = new TButton(tbsProjects, QStringLiteral("btnProjectsNone"), QStringLiteral("De-Select All"));
    btnProjectsNone->SetBounds(392, 59, 86, 23);
    btnProjectsNone->SetTag(13);
    btnProjectsInvert = new TButton(tbsProjects, QStringLiteral("btnProjectsInvert"), QStringLiteral("Invert Selections"));
    btnProjectsInvert->SetBounds(392, 86, 86, 23);
    btnProjectsInvert->SetTag(14);
    // One handler serves the three buttons and tells them apart by tag: 12 selects every project,
    // 13 clears them and 14 inverts each one. Updates are switched off during the loop so that the
    // list is not repainted for every item.
    for (TButton* b : {btnProjectsAll, btnProjectsNone, btnProjectsInvert})
        b->OnClick = [this, b](TObject*) {
            lstProjects->setUpdatesEnabled(false);
            for (int i = 0; i < lstProjects->Count(); ++i)
                lstProjects->SetSelected(i, b->Tag() == 12 ? true : b->Tag() == 13 ? false : !lstProjects->Selected(i));
            lstProjects->setUpdatesEnabled(true);
        };
    tbsProjects->SetTabVisible(false);
    for (TComboBox* box : {cbFirstYear, cbLastYear})
        box->OnChange = [this](TObject*) { FillProjects(); };
    // The Halden set-up's kinds of staff above the staff list: a click loads the staff again.
    cbSalaryStaff = new TCheckBox(grpSelect_1, QStringLiteral("cbSalaryStaff"), QStringLiteral("Salary Staff"));
    cbWagesStaff = new TCheckBox(grpSelect_1, QStringLiteral("cbWagesStaff"), QStringLiteral("Wages Staff"));
    cbContractors = new TCheckBox(grpSelect_1, QStringLiteral("cbContractors"), QStringLiteral("Contractors"));
    int left = 4;
    // The boxes sit side by side at 4, 119 and 234. They are ticked before OnClick is assigned, so
    // this first tick cannot start a load of the staff list.
    for (TCheckBox* c : {cbSalaryStaff, cbWagesStaff, cbContractors}) {
        c->SetBounds(left, 15, 110, 17);
        left += 115;
        c->SetChecked(true);
        c->SetVisible(false);
        c->OnClick = [this](TObject*) {
            if (SelectorIsBuilding)
                return;
            // Without clearing the flag RefreshLists would take the list as already loaded and
            // leave it as it is.
            StaffLoaded = false;
            RefreshLists(false, true);
        };
    }
    cbReportList->OnChange = [this](TObject*) { ReportChange(); };
    // The area selection is synchronised on leaving a page and again after arriving on the next.
    // Both handlers skip this while the project page is in use, since the tabs then hold paddocks
    // and projects.
    pcPaddocks->OnChanging = [this](TObject*, bool&) {
        if (!SelectorIsBuilding && !tbsProjects->TabVisible())
            SyncAreaSelection(false);
    };
    pcPaddocks->OnChange = [this](TObject*) {
        if (!tbsProjects->TabVisible())
            SyncAreaSelection(true);
    };
    // The handler already in OnShow is kept and called first; replacing it outright would lose the
    // base form's own work on showing. Selecting report 0 and calling ReportChange afterwards
    // makes the captions, list and description agree from the start.
    const TNotifyEvent baseShow = OnShow;
    OnShow = [this, baseShow](TObject* sender) {
        if (baseShow)
            baseShow(sender);
        cbReportList->SetItemIndex(0);
        ReportChange();
    };
    DoCreate();
    AreaKind = ProgramOptions.LivestockInUse ? 3 : 1;
}

// Without capital projects the layout stays as T_ReportSelector leaves it. With them, the paddock
// group moves onto the first page of pcPaddocks, the management groups page gives way to the
// project page, and the paddock page is made active.
void TLabourReports::FillAreas(bool includeOverheads, int pdkID)
{
    T_ReportSelector::FillAreas(includeOverheads, pdkID);
    if (!ProgramOptions.CapitalProjectsInUse)
        return;
    pcPaddocks->SetVisible(true);
    grpSelect_2->SetParent(tbsPaddocks);
    grpSelect_2->SetBounds(0, 0, tbsPaddocks->Width(), tbsPaddocks->Height());
    tbsManagementGroups->SetTabVisible(false);
    lblIndicator->SetVisible(false);
    tbsProjects->SetTabVisible(true);
    pcPaddocks->SetActivePage(tbsPaddocks);
}

// Staff and activities share AvailableItems, so loading one kind marks the other as not loaded.
// Going from report 0 to report 3 keeps the staff list, as both are by staff; going from 0 to 1
// replaces it with activities, and going back loads the staff again.
void TLabourReports::RefreshLists(bool reloadAreas, bool reloadItems)
{
    T_ReportSelector::RefreshLists(reloadAreas, reloadItems);
    if (!reloadItems)
        return;
    // ItemIndex is -1 when nothing is selected; max turns that into report 0 so that the table is
    // never read before its start.
    const int report = std::max(0, cbReportList->ItemIndex());
    if (LabourReportList[report].ByStaff) {
        if (!StaffLoaded) {
            AvailableItems->Clear();
            FillLabourList(AvailableItems, 0);
        }
        StaffLoaded = true;
        ActivitiesLoaded = false;
    } else {
        if (!ActivitiesLoaded) {
            AvailableItems->Clear();
            // Machine records show the work method when it is marked manual and the machine
            // operation's description otherwise; manual records always show the method. UNION also
            // removes names that occur in both halves.
            QString sql = QStringLiteral("SELECT DISTINCT IIF([WorkList].[Manual] <> 0, [WorkList].[Method], [MachOps].[Description]) AS Activity "
                                         "FROM MachRecs LEFT JOIN WorkList ON MachRecs.MethodID = WorkList.MethodID LEFT JOIN MachOps ON "
                                         "MachRecs.MachOpID = MachOps.MachOpID UNION SELECT DISTINCT [WorkList].[Method] AS Activity FROM ManuRecs "
                                         "LEFT JOIN WorkList ON ManuRecs.MethodID = WorkList.MethodID");
            if (ProgramOptions.LivestockInUse)
                sql += QStringLiteral(" UNION ") + QStringLiteral("SELECT ACTIVITY FROM LS_ACTIVITY WHERE ACTIVITYID >= 1");
            std::unique_ptr<TkxQuery> q = OpenQuery(sql, ooReRaise);
            // The LEFT JOINs can yield rows with no activity name, and these are not offered.
            for (; !q->Eof(); q->Next())
                if (!q->Fields().Fields(0)->AsString().isEmpty())
                    AvailableItems->Items().Add(q->Fields().Fields(0)->AsString());
        }
        ActivitiesLoaded = true;
        StaffLoaded = false;
    }
}

// Brings everything that depends on the chosen report into line: the step 2 caption, the staff
// checkboxes, the selection list and the description.
void TLabourReports::ReportChange()
{
    const int report = std::max(0, cbReportList->ItemIndex());
    const bool byStaff = LabourReportList[report].ByStaff;
    grpSelect_1->SetText(byStaff ? QStringLiteral("Step &2 Select Staff/Contractor(s)") : QStringLiteral("Step &2 Select Activity"));
    const bool halden = ProgramFlags.HaldenCompanyFlag && byStaff;
    for (TCheckBox* c : {cbSalaryStaff, cbWagesStaff, cbContractors})
        c->SetVisible(halden);
    RefreshLists(false, true);
    // Falls back to "paddocks" when no local term is set, so the description never has a gap.
    const QString word = PaddockTermPluralLower.isEmpty() ? QStringLiteral("paddocks") : PaddockTermPluralLower;
    TheStory->SetCaption(report == 2 ? Format(QString::fromLatin1(Descriptions[report]), {word, word})
                                     : Format(QString::fromLatin1(Descriptions[report]), {word}));
    cbReportListChange();
}

// Sets the limits of both year boxes from the client's projects and then fills the project list.
// The current year stands in for whichever date is missing.
void TLabourReports::LoadProjectYears()
{
    int first = 0, month = 0, day = 0;
    DecodeDate(Date(), first, month, day);
    int last = first;
    std::unique_ptr<TkxQuery> q = OpenQuery(QStringLiteral("SELECT MIN(StartDate), MAX(EndDate) FROM ProjectClientPdks WHERE ClientID = :ClientID"),
                                            TSQLParams{{"ClientID", CurrentClientID()}}, ooQuiet);
    // MIN and MAX return one row even when the client has no projects, with NULL in both columns,
    // so each field is tested on its own.
    if (q && q->Active() && !q->Eof()) {
        int y = 0;
        if (!q->Fields().Fields(0)->IsNull()) {
            DecodeDate(q->Fields().Fields(0)->AsDateTime(), y, month, day);
            first = y;
        }
        if (!q->Fields().Fields(1)->IsNull()) {
            DecodeDate(q->Fields().Fields(1)->AsDateTime(), y, month, day);
            last = y;
        }
    }
    // Needed when one date is missing: a first start in 2030 with no end date would leave last at
    // the current year, and the loop below would add no years at all.
    if (last < first)
        last = first;
    // Marks the form as being built while the boxes are filled; the previous value returns when
    // the method ends, even through an exception.
    QScopedValueRollback<bool> building(SelectorIsBuilding, true);
    for (TComboBox* box : {cbFirstYear, cbLastYear}) {
        box->Items().Clear();
        // Years run from newest to oldest: projects from 2019 to 2022 give 2022, 2021, 2020, 2019.
        // Item 0 is thus the latest year in both boxes, and the first range covers that year
        // alone.
        for (int y = last; y >= first; --y)
            box->Items().Add(QString::number(y));
        box->SetItemIndex(0);
    }
    FillProjects();
}

void TLabourReports::FillProjects()
{
    if (!ProgramOptions.CapitalProjectsInUse)
        return;
    // The boxes may be set in either order: 2023 and 2020 are passed on as 2020 to 2023. The years
    // limit the list only in the SQL Server edition, as the query for a file dataset has no year
    // condition.
    const int first = cbFirstYear->Text().toInt(), last = cbLastYear->Text().toInt();
    lstProjects->Clear();
    if (EditionFlags.SqlServerEdition) {
        FillUserClientProjects(lstProjects, std::min(first, last), std::max(first, last), 0);
        return;
    }
    // A file dataset holds one business unit: its projects.
    std::unique_ptr<TkxQuery> q = OpenQuery(QStringLiteral("SELECT ProjectID, ProjectName & ' [' & Code & ']' AS Project FROM Projects "
                                                           "ORDER BY ProjectName, Code"),
                                            ooReRaise);
    // The ID travels as the item's object, from which btDoItClick reads it back. The shown text
    // has the form "Dam [D1]".
    for (; !q->Eof(); q->Next())
        lstProjects->Items().AddObject(q->FieldByName(QStringLiteral("Project"))->AsString(),
                                       IntToObj(q->FieldByName(QStringLiteral("ProjectID"))->AsInteger()));
}

// Collects the choices on the form and runs the report. The base class's click handling comes
// first, before any selection is read.
void TLabourReports::btDoItClick()
{
    T_ReportSelector::btDoItClick();
    TCursorGuard busy;
    const int report = std::max(0, cbReportList->ItemIndex());
    const bool projects = ProgramOptions.CapitalProjectsInUse;
    QList<int> projectIDs;
    // Without capital projects the loop does not run and the list stays empty.
    for (int i = 0; projects && i < lstProjects->Count(); ++i)
        if (lstProjects->Selected(i))
            projectIDs << ObjToInt(lstProjects->Items().Objects(i));
    const QString season = GetSelections();
    QStringList seasons;
    // ChosenSeasons may be null, which the loop condition allows for. The empty list that results
    // is passed on as all seasons.
    for (int i = 0; ChosenSeasons && i < ChosenSeasons->Count(); ++i)
        seasons << ChosenSeasons->Strings(i);
    const bool range = IsDateRangeMode();
    const TDateTime from = DatePanel1->FromDate(), to = DatePanel1->ToDate();
    const QString sql = LabourReportSQL(report, projects, projectIDs, range, from, to, seasons, AllSeasonsChosen || seasons.isEmpty());
    const TLabourReport& r = LabourReportList[report];
    // The layout key follows the same setting as the SQL: with capital projects in use the project
    // layout runs even when no project is ticked, because the statement then carries the project
    // columns.
    RunStandardReport(QString::fromLatin1(projects ? r.ProjectKey : r.Key), QString::fromLatin1(r.FilterFields), sql,
                      LabourReportSeasonText(season, range, from, to), FullorSummary->ItemIndex() == 0, 1);
}

// The result is true however the dialog was closed, so it does not tell whether a report was run.
bool ShowStaffReports()
{
    TLabourReports form;
    if (ProgramOptions.CapitalProjectsInUse)
        form.LoadProjectYears();
    form.ShowModal();
    return true;
}
