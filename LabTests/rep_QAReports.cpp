/*
 * Lets the user pick a quality-assurance report, a date range and items, then runs it. A table
 * keyed by report code drives the work: it supplies the list entry, the step caption, the source,
 * the sort order and the field that chosen items are matched against. The form stores the code
 * with each list entry, and changing the entry refills the items and shows or hides the dates. On
 * the run button the code, dates and chosen names go to RunQAReport, which builds the SQL and
 * picks either a dedicated preview or the standard report.
 */
#include "LabTests/rep_QAReports.h"

#include "Reports/ReportSelections.h"
#include "Reports/StandardReports.h"
#include "Reports/StdListingForm.h"
#include "Setup/inv_Lists.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/db/SQLParams.h"
#include "Shared/db/dbListsConsumables.h"
#include "Shared/db/dbUtil.h"
#include "LabTests/qrep_MachRepairSchedule.h"
#include "LabTests/qrep_QAListings.h"
#include "src/Controls/DatePanel.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <QScopedValueRollback>

namespace {

// Codes must be unique, since the lookup takes the first match. The tens matter as well: 30 to 39
// run without dates, and 50 to 59 and 70 to 79 have their own date conditions, so a new code
// inherits the treatment of its range. An empty sort field, as for 70, leaves the ORDER BY out.
const TQAReport Reports[] = {
    {10, QStringLiteral("Document Register : For Selected Document Type"), QStringLiteral("Step &2 : Document Type Selection"),
     QStringLiteral("DocReg"), QStringLiteral("DocType, DocName, Code, TheDate"), QStringLiteral("DocType")},
    {20, QStringLiteral("Corrective Action : For Selected Signatory"), QStringLiteral("Step &2 : Staff Selection"),
     QStringLiteral("CorrectiveActionBrowse"), QStringLiteral("LabrName, TheDate"), QStringLiteral("LabrName")},
    {30, QStringLiteral("Approved Vendor : For Selected Service/Product"), QStringLiteral("Step &2 : Service/Product Selection"),
     QStringLiteral("ApprovedSuppBrowse"), QStringLiteral("ServiceProd, Supplier"), QStringLiteral("ServiceProd")},
    {31, QStringLiteral("Approved Vendor : Vendor"), QStringLiteral("Step &2 : Vendor Selection"), QStringLiteral("ApprovedSuppBrowse"),
     QStringLiteral("Supplier, ServiceProd"), QStringLiteral("Supplier")},
    {40, QStringLiteral("Training : For Selected Trainee(s)"), QStringLiteral("Step &2 : Trainee Selection"), QStringLiteral("TrainingBrowse"),
     QStringLiteral("Trainee, TheDate, Supplier, SignedBy"), QStringLiteral("Trainee")},
    {41, QStringLiteral("Training : For Selected Conductor(s)"), QStringLiteral("Step &2 : Conductor Selection"), QStringLiteral("TrainingBrowse"),
     QStringLiteral("Supplier, TheDate, Trainee, SignedBy"), QStringLiteral("Supplier")},
    {42, QStringLiteral("Training : For Selected Signatory"), QStringLiteral("Step &2 : Signatory Selection"), QStringLiteral("TrainingBrowse"),
     QStringLiteral("SignedBy, TheDate, Supplier, Trainee"), QStringLiteral("SignedBy")},
    {50, QStringLiteral("Grain Storage Treatments : Ordered by Storage Silo"), QStringLiteral("Step &2 : Storage Silo Selection"),
     QStringLiteral("InvChemRecsBrowse"), QStringLiteral("Year, HarvDestID, TheDate, ConID, ItemName"), QStringLiteral("destination")},
    {60, QStringLiteral("Sealed Maintenance : For Selected Storage Silo"), QStringLiteral("Step &2 : Storage Silo Selection"),
     QStringLiteral("MaintenanceBrowse"), QStringLiteral("Destination, TheDate, LabrName"), QStringLiteral("Destination")},
    {61, QStringLiteral("Sealed Maintenance : For Selected Signatory"), QStringLiteral("Step &2 : Signatory Selection"),
     QStringLiteral("MaintenanceBrowse"), QStringLiteral("LabrName, TheDate, Destination"), QStringLiteral("LabrName")},
    {70, QStringLiteral("Unsealed Maintenance : For Selected Storage"), QStringLiteral("Step &2 : Storage Silo Selection"),
     QStringLiteral("UnsealedStorageBrowse"), QString(), QStringLiteral("Destination")},
    {80, QStringLiteral("Machinery QA Maintenance : For Selected Machine"), QStringLiteral("Step &2 : Machinery Selection"),
     QStringLiteral("MachineryQABrowse"), QStringLiteral("Machine, TheDate"), QStringLiteral("machinename")},
    {81, QStringLiteral("Machinery Maintenance Schedule: Listed by Machine"), QStringLiteral("Step &2 : Machinery Selection"),
     QStringLiteral("MachineryQALastAction"), QStringLiteral("Machine"), QStringLiteral("machine")},
    {90, QStringLiteral("Water Source Monitoring : For Selected Water Source"), QStringLiteral("Step &2 : Water Source Selection"),
     QStringLiteral("PumpMonBrowse"), QStringLiteral("[Water Source]"), QStringLiteral("water source")},
};

// Gives the lookup something to refer to when a code is unknown; its texts are empty.
const TQAReport NoReport;

} // namespace

// The reference points to static data and stays valid for the whole run. An unknown code,
// including the 0 that means no entry is selected, gives NoReport rather than an error.
const TQAReport& QAReportOf(int code)
{
    for (const TQAReport& r : Reports)
        if (r.Code == code)
            return r;
    return NoReport;
}

// Group -1 asks for the general set: 10, 20, 30, 31, 40, 41, 42, 60, 61, 70 and 80, plus 81 when
// the scheduling option is on. Codes 50 and 90 are given only for their own groups, 4 and 8, and
// 50 not at all under the horticulture option. The result can therefore be empty, as it is for an
// unknown group.
QList<int> QAReportCodes(int group)
{
    QList<int> codes;
    const bool all = group == -1;
    if (all || group == 0)
        codes << 10;
    if (all || group == 1)
        codes << 20;
    if (all || group == 2)
        codes << 30 << 31;
    if (all || group == 3)
        codes << 40 << 41 << 42;
    if (group == 4 && !ProgramOptions.Horticulture)
        codes << 50;
    if (all || group == 5)
        codes << 60 << 61;
    if (all || group == 6)
        codes << 70;
    if (all || group == 7) {
        codes << 80;
        if (ProgramOptions.MachMaintenaceAndScheduling)
            codes << 81;
    }
    if (group == 8)
        codes << 90;
    return codes;
}

// Starts from the bare SELECT, lets InsertSQLWhere add the client and then the date condition, and
// appends the ORDER BY last, where SQL requires it. Code 31, for example, reads ApprovedSuppBrowse
// for the current client, has no date condition and is sorted by Supplier, ServiceProd.
QString QAReportSQL(int code, double fromDate, double toDate)
{
    const TQAReport& r = QAReportOf(code);
    QString sql = QStringLiteral("SELECT * FROM [") + r.Source + QLatin1Char(']');
    // Another business unit's records are never reported.
    InsertSQLWhere(sql, QStringLiteral("[") + r.Source + QStringLiteral("].ClientID = ") + QString::number(CurrentClientID()));
    const QString from = DateToSQLStr(false, fromDate);
    const QString to = DateToSQLStr(false, toDate);
    // Both ends of the range are included. The branches differ in how the date column is written:
    // code 90 reads a column named date, which needs brackets because it is also a function name
    // in Access SQL. Codes 30 to 39 and 81 match no branch and stay undated.
    if (code >= 50 && code <= 59)
        InsertSQLWhere(sql, QStringLiteral("TheDate >= ") + from + QStringLiteral(" AND TheDate <=") + to);
    else if (code >= 70 && code <= 79)
        InsertSQLWhere(sql, QStringLiteral("UnsealedStorageBrowse.thedate >= ") + from + QStringLiteral(" AND UnsealedStorageBrowse.thedate <=") + to);
    else if (code == 90)
        InsertSQLWhere(sql, r.Source + QStringLiteral(".[date] >= ") + from + QStringLiteral(" AND ") + r.Source + QStringLiteral(".[date] <=") + to);
    else if (code != 81 && !(code >= 30 && code <= 39))
        InsertSQLWhere(sql, r.Source + QStringLiteral(".thedate >= ") + from + QStringLiteral(" AND ") + r.Source + QStringLiteral(".thedate <=") + to);
    if (!r.SortFields.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + r.SortFields;
    return sql;
}

// The codes without a suffix are those QAReportSQL leaves undated, so that a title does not
// announce a period that was not applied. The form hides its date group by the same test, and all
// these places must change together.
QString QAReportTitleSuffix(int code, double fromDate, double toDate)
{
    if ((code >= 30 && code <= 39) || code == 81)
        return QString();
    return QStringLiteral(" ") + Format(QStringLiteral("Between %s and %s"), {DateToStr(fromDate), DateToStr(toDate)});
}

void RunQAStandardReport(int code, double fromDate, double toDate, const QStringList& chosen, const QString& titleSuffix)
{
    const TQAReport& r = QAReportOf(code);
    // The record filter admits the chosen items; with none chosen every row is reported.
    std::unique_ptr<TStringList> own;
    // ChosenItems is shared with the report's record filter. When no list is in place, one is lent
    // for this call; a list already there is reused, and its contents are replaced.
    if (!chosen.isEmpty() && !ChosenItems) {
        own = std::make_unique<TStringList>();
        ChosenItems = own.get();
    }
    if (!chosen.isEmpty()) {
        ChosenItems->Clear();
        for (const QString& item : chosen)
            ChosenItems->Add(item);
    }
    // Clears the shared pointer only if this call set it. Being declared after the owner, the
    // guard runs first, so ChosenItems does not point to a deleted list, even when the report
    // throws.
    const auto release = qScopeGuard([&own] {
        if (own)
            ChosenItems = nullptr;
    });
    // The report is found by name, for example "qrep_SkarnQARep31" for code 31. With nothing
    // chosen, both the filter field and the filter flag are left out, and ChosenItems has not been
    // touched.
    RunStandardReport(QStringLiteral("qrep_SkarnQARep") + QString::number(code), chosen.isEmpty() ? QString() : r.FilterField,
                      QAReportSQL(code, fromDate, toDate), titleSuffix, true, chosen.isEmpty() ? 0 : srfFieldValue);
}

// Codes with a listing of their own get the finished SQL; the others go to the standard report,
// which builds the same SQL again from the code and dates. The suffix is trimmed because
// QAReportTitleSuffix starts it with a space. Code 81 is undated and takes no suffix.
void RunQAReport(int code, double fromDate, double toDate, const QStringList& chosen)
{
    const QString sql = QAReportSQL(code, fromDate, toDate);
    const QString suffix = QAReportTitleSuffix(code, fromDate, toDate).trimmed();
    switch (code) {
    case 50: PreviewGrainStorageReport(sql, chosen, suffix); break;
    case 70: PreviewUnsealedStorageReport(sql, chosen, suffix); break;
    case 80: PreviewMachineryQAReport(sql, chosen, suffix); break;
    case 81: PreviewMachineryMaintenanceSchedule(sql, chosen); break;
    case 90: PreviewWaterSourceReport(sql, chosen, suffix); break;
    default: RunQAStandardReport(code, fromDate, toDate, chosen, suffix); break;
    }
}

TREPQAReports::TREPQAReports(TComponent* owner) : T_ReportSelector(owner, QStringLiteral("REPQAReports"))
{
    SetCaption(QStringLiteral("Quality Assurance Reports"));
    // The selector's own items and no area step; always a date range and full detail.
    AreaKind = 4;
    // The range's boxes under each other, within the date group.
    DatePanel1->SetBounds(4, 17, 170, 180);
    cbReportList->OnChange = [this](TObject*) { ReportChange(); };
    // The inherited handler is copied before OnShow is replaced, and the new one calls the copy;
    // calling OnShow itself would recurse. It runs first so that the settings below have the last
    // word over whatever it shows or selects.
    const TNotifyEvent baseShow = OnShow;
    OnShow = [this, baseShow](TObject* sender) {
        if (baseShow)
            baseShow(sender);
        grpSelect_2->SetVisible(false);
        pcPaddocks->SetVisible(false);
        GrpReportDateType->SetItemIndex(1);
        GrpReportDateType->SetVisible(false);
        grpYearSelection->SetVisible(false);
        FullorSummary->SetItemIndex(0);
        FullorSummary->SetVisible(false);
        chkClientGrouping->SetVisible(false);
        const int code = ChosenCode();
        // Repeats the test in ReportChange, because the inherited handler has run since then.
        grpDateSelection->SetVisible(!(code >= 30 && code <= 39) && code != 81);
    };
    DoCreate();
}

// Returns 0 when no entry is selected. No report uses that code, so btDoItClick can take it as
// nothing to run.
int TREPQAReports::ChosenCode() const
{
    const int index = cbReportList->ItemIndex();
    return index < 0 ? 0 : ObjToInt(cbReportList->Items().Objects(index));
}

// Each entry carries its report code as its object, so ChosenCode does not depend on the entry's
// position or wording. No entry is selected here; the caller does that.
void TREPQAReports::FillReportList(int group)
{
    Group = group;
    // The flag is raised while the list is rebuilt, and the rollback restores its former value on
    // every way out, including an exception.
    QScopedValueRollback<bool> building(SelectorIsBuilding, true);
    cbReportList->Items().Clear();
    for (int code : QAReportCodes(group))
        cbReportList->Items().AddObject(QAReportOf(code).Entry, IntToObj(code));
}

// Offers the values that the report's filter field is compared with, so the source of the names
// has to fit the FilterField in the table. The list is emptied first, which also drops the earlier
// selection, and an unknown code leaves it empty.
void TREPQAReports::FillItems(int code)
{
    AvailableItems->Clear();
    // Takes the first column of a query, which must have a ClientID parameter. Blank names are
    // skipped, but the others are added untrimmed, so that they still equal the stored text when
    // the report filters by them.
    const auto names = [this](const QString& sql) {
        const auto q = OpenQuery(sql, {{"ClientID", CurrentClientID()}}, ooReRaise);
        for (q->First(); !q->Eof(); q->Next())
            if (!q->Fields().Fields(0)->AsString().trimmed().isEmpty())
                AvailableItems->Items().Add(q->Fields().Fields(0)->AsString());
    };
    switch (code) {
    case 10:
        // The document types are a fixed list, not read from a table; a document of another type
        // is reported only when nothing is chosen.
        for (const char* type : {"Records", "System", "Work Procedures"})
            AvailableItems->Items().Add(QString::fromLatin1(type));
        break;
    case 20:
    case 40:
    case 42:
    case 61: FillLabourList(AvailableItems, 0); break;
    case 30: names(QStringLiteral("SELECT ServiceProd FROM ServiceProdList WHERE ClientID = :ClientID ORDER BY ServiceProd")); break;
    case 31:
    case 41: FillContactList(AvailableItems, TContactTypes{ctVendor}, false); break;
    case 50:
    case 70: FillHarvestDestinations(true, true); break;
    case 60: names(QStringLiteral("SELECT Destination FROM HarDsLst WHERE ClientID = :ClientID ORDER BY Destination")); break;
    case 80:
    case 81: names(QStringLiteral("SELECT [Method] FROM WorkList WHERE (Manual = 0) AND (ClientID = :ClientID) ORDER BY [Method]")); break;
    case 90: FillPumps(); break;
    default: break;
    }
}

// Brings the form in line with the selected entry: dates, step caption, description and items,
// then the inherited reaction to the change. With no entry selected, the step caption and the
// items end up empty.
void TREPQAReports::ReportChange()
{
    const int code = ChosenCode();
    const TQAReport& r = QAReportOf(code);
    FullorSummary->SetEnabled(true);
    grpDateSelection->SetVisible(!(code >= 30 && code <= 39) && code != 81);
    grpSelect_1->SetText(r.StepCaption);
    TheStory->SetCaption(code == 50 ? Format(QStringLiteral("This report lists Chemical Treatments applied to Targets in Grain Storage Silos. The "
                                                            "report groups records by %s."),
                                             {QStringLiteral("Storage Silo")})
                                    : QStringLiteral("Quality Assurance Records Report"));
    FillItems(code);
    cbReportListChange();
}

// Names come in list order. An empty result means no restriction, so running a report with nothing
// selected prints every item.
QStringList TREPQAReports::ChosenItemNames() const
{
    QStringList names;
    for (int i = 0; i < AvailableItems->Count(); ++i)
        if (AvailableItems->Selected(i))
            names << AvailableItems->Items()[i];
    return names;
}

// The inherited click runs first, even when no report is selected. Grouping by business unit is
// switched off before the selections are collected. The dates are passed for every code; the
// undated reports ignore them.
void TREPQAReports::btDoItClick()
{
    T_ReportSelector::btDoItClick();
    const int code = ChosenCode();
    if (code == 0)
        return;
    TCursorGuard busy;
    GroupByBusinessUnit = false;
    GetSelections();
    RunQAReport(code, DatePanel1->FromDate(), DatePanel1->ToDate(), ChosenItemNames());
}

// The list has to be filled before an entry can be selected, and ReportChange is called directly
// so that the items and captions are ready when the form opens. A group without reports, such as 4
// under the horticulture option, still opens the form, with an empty list and nothing to run.
void ShowQAReports(int group)
{
    RefreshActiveForm(false);
    TREPQAReports form;
    form.FillReportList(group);
    form.AvailableAreas->Clear();
    if (form.cbReportList->Items().Count() > 0) {
        form.cbReportList->SetItemIndex(0);
        form.ReportChange();
    }
    form.ShowModal();
}
