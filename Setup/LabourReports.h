#pragma once

#include "Reports/ReportSelector.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QString>
#include <QStringList>

class QListWidget;
class TCheckBox;
class TComboBox;

class TListBox;

// "Staff & Contractor Reports": who did what (the view WhoDidWhat: each labour row of the machinery
// and manual-task records with its staff member or contractor, activity, paddock, date, hours and
// cost), listed by staff, by activity, by paddock, or by staff then activity and activity then staff.

// One report of the list: its entry, its stored definitions (plain and with projects), its order and
// the fields its record filter reads.
struct TLabourReport {
    const char* Entry;
    const char* Key;
    const char* ProjectKey;
    const char* Order;
    const char* FilterFields;
    bool ByStaff;
};
extern const TLabourReport LabourReportList[5];

// The report's SQL: with projects (every job, those without a project as "  Non-Project Work", only
// the chosen projects when any are) or plain; a date range or the chosen seasons (none: every season);
// never a labour row without a staff member; ordered as the report groups.
QString LabourReportSQL(int report, bool withProjects, const QList<int>& projectIDs, bool dateRange, TDateTime fromDate,
                        TDateTime toDate, const QStringList& seasons, bool allSeasons);
// The season text of the heading: the chosen season (or "9999"), and with a date range " Between "
// and both dates in the short date format.
QString LabourReportSeasonText(const QString& season, bool dateRange, TDateTime fromDate, TDateTime toDate);

class TLabourReports : public T_ReportSelector {
public:
    explicit TLabourReports(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TLabourReports"); }

    TTabSheet* tbsProjects = nullptr;
    TComboBox* cbFirstYear = nullptr;
    TComboBox* cbLastYear = nullptr;
    TListBox* lstProjects = nullptr;
    TButton* btnProjectsAll = nullptr;
    TButton* btnProjectsNone = nullptr;
    TButton* btnProjectsInvert = nullptr;
    TCheckBox* cbSalaryStaff = nullptr;
    TCheckBox* cbWagesStaff = nullptr;
    TCheckBox* cbContractors = nullptr;

    bool StaffLoaded = false;
    bool ActivitiesLoaded = false;

    void RefreshLists(bool reloadAreas, bool reloadItems) override;
    void FillAreas(bool includeOverheads, int pdkID) override;
    void btDoItClick() override;
    void ReportChange();
    void LoadProjectYears();
    void FillProjects();
};

bool ShowStaffReports();
