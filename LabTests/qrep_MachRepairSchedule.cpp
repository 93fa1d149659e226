/*
 * Works out when machines are due for service and previews that as a landscape report.
 * PreviewMachineryMaintenanceSchedule strips the shared listing form to a plain table and opens
 * the given SQL on it. As each detail line prints, it hands the row's interval settings to
 * MachineScheduleOf, which looks up the last service and returns the texts for the cells. The
 * result is never stored, so each preview reflects the records at that moment.
 */
#include "LabTests/qrep_MachRepairSchedule.h"

#include "Inventory/InvReportParts.h"
#include "Reports/StdListingForm.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/db/SQLParams.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QScopeGuard>
#include <QStringList>
#include <cmath>

namespace {

// Largest value of a column among the machine's records with Action 3. The column name is put into
// the SQL text because a name cannot be bound as a parameter, so pass only fixed names. Zero is
// the fallback.
double LastServiceValue(const QString& expression, int methodID)
{
    return GetValueFromSQL(QStringLiteral("SELECT MAX(%1) FROM MachineryQARecs WHERE MethodID = :MethodID AND [Action] = 3").arg(expression),
                           {{"MethodID", methodID}}, Variant(0))
        .toDouble();
}

} // namespace

// Runs its own queries: two for hours, one for odometer or days. An unknown interval type returns
// three empty texts.
TMachineSchedule MachineScheduleOf(int methodID, int intervalType, int interval, double odometer, TDateTime now)
{
    TMachineSchedule s;
    switch (intervalType) {
    case 0: {
        // Fractions of the last reading are dropped before the interval is added. With a last
        // service at 1200.7 and an interval of 250, the texts are "1200Hrs" and "1450Hrs".
        const qint64 last = qint64(std::trunc(LastServiceValue(QStringLiteral("Hours"), methodID)));
        const double total = GetValueFromSQL(QStringLiteral("SELECT SUM(Hours) FROM MachRecs WHERE (MethodID = :MethodID) AND (PABRID = 0)"),
                                             {{"MethodID", methodID}}, Variant(0))
                                 .toDouble();
        s.LastService = QString::number(last) + QStringLiteral("Hrs");
        s.NextServiceDue = QString::number(last + interval) + QStringLiteral("Hrs");
        s.Total = FormatFloat(QStringLiteral("0"), total) + QStringLiteral(" Hrs");
        // The mark appears only once the total has passed the due figure: with 1450 due, a total
        // of 1450 is unmarked and 1451 is marked.
        if (last + interval < total)
            s.NextServiceDue += QStringLiteral(" !");
        break;
    }
    case 1: {
        const qint64 last = qint64(std::trunc(LastServiceValue(QStringLiteral("OdometerStart"), methodID)));
        s.LastService = QString::number(last);
        s.NextServiceDue = QString::number(last + interval);
        s.Total = FormatFloat(QStringLiteral("0"), odometer);
        if (last + interval < odometer)
            s.NextServiceDue += QStringLiteral(" !");
        break;
    }
    case 2: {
        const double last = LastServiceValue(QStringLiteral("TheDate"), methodID);
        // Zero here means no service date, and printing it would show a date in 1899. The columns
        // stay empty instead.
        if (last <= 0)
            break;
        // Dates count in days, so the interval can be added directly. The time of day is cut off
        // first: a service at 45000.6 with an interval of 90 falls due at 45090.
        const TDateTime due = std::trunc(last) + interval;
        s.LastService = DateToStr(last);
        s.NextServiceDue = DateToStr(due);
        if (now > due)
            s.NextServiceDue += QStringLiteral(" !");
        break;
    }
    default:
        break;
    }
    return s;
}

void PreviewMachineryMaintenanceSchedule(const QString& sql, const QStringList& chosen)
{
    PushBusyCursor();
    T_StdListingForm form(nullptr, QStringLiteral("qrep_MachRepairSchedule"));
    // Declared after the form, so it runs before the form is destroyed. It restores the cursor and
    // closes the query even when opening the data throws.
    const auto done = qScopeGuard([&form] {
        ResetBusyCursor();
        form.Qry->Close();
    });
    form.SetCaption(QStringLiteral("Machinery Maintenance Schedule: Listed by Machine"));
    const QString title = form.Caption() + QStringLiteral(" as at ") + DateToStr(Date());
    form.QRTitle->SetCaption(title);
    form.QR.ReportTitle = title;
    form.QR.Page.Orientation = poLandscape;
    form.Qry->SetDatabaseName(QStringLiteral("TavLocal"));
    form.Qry->SetRequestLive(false);
    // The listing form's groups and spare bands are not used here. Their height is set to zero as
    // well, so they leave no gaps on the page.
    form.QRGroup2->Expression = QString();
    form.QRGroup2->Enabled = false;
    form.QRGroup2->Height = 0;
    form.PdkGroup->Expression = QString();
    form.PdkGroup->Enabled = false;
    form.PdkGroup->Height = 0;
    for (TQRBand* b : {static_cast<TQRBand*>(form.ProjectHeader), form.ProjectFooter, form.PdkFooter, form.Footer}) {
        b->Enabled = false;
        b->Height = 0;
    }
    // The three arrays go together by index, and the handler below fills the cells in the same
    // order. A new column needs an entry in each array, a larger count and a caption there.
    const char* headings[] = {"Machine", "Registration", "Asset ID", "Last Odometer Entry or Total Hours", "Last Service", "Next Service Due"};
    const double lefts[] = {10, 210, 330, 430, 650, 800};
    const double widths[] = {196, 116, 96, 216, 146, 200};
    TQRLabel* cells[6];
    for (int i = 0; i < 6; ++i) {
        AddColumnHeading(form.ColHead, QStringLiteral("lblHead%1").arg(i).toLatin1().constData(), QString::fromLatin1(headings[i]), lefts[i]);
        cells[i] = AddColumnCell(form.Details, QStringLiteral("qrCell%1").arg(i).toLatin1().constData(), lefts[i], widths[i]);
    }
    form.Details->Height = 18;
    TkxQuery* q = form.Qry;
    // Runs for each row as it prints, with the query standing on that row. A missing interval type
    // is passed as -1 because it would otherwise read as 0 and be taken for hours. The cell
    // pointers are copied into the handler; the labels belong to the form.
    form.Details->BeforePrint = [q, cells](TQRBand*, bool&) {
        const TMachineSchedule s = MachineScheduleOf(q->FieldByName(QStringLiteral("MethodID"))->AsInteger(),
                                                     q->FieldByName(QStringLiteral("ServiceIntervalType"))->IsNull()
                                                         ? -1
                                                         : q->FieldByName(QStringLiteral("ServiceIntervalType"))->AsInteger(),
                                                     q->FieldByName(QStringLiteral("ServiceInterval"))->AsInteger(),
                                                     q->FieldByName(QStringLiteral("Odometer"))->AsFloat(), Now());
        cells[0]->SetCaption(q->FieldByName(QStringLiteral("Machine"))->AsString());
        cells[1]->SetCaption(q->FieldByName(QStringLiteral("Registration"))->AsString());
        cells[2]->SetCaption(q->FieldByName(QStringLiteral("Asset ID"))->AsString());
        cells[3]->SetCaption(s.Total);
        cells[4]->SetCaption(s.LastService);
        cells[5]->SetCaption(s.NextServiceDue);
    };
    form.PageFooter->AddLabel(QStringLiteral("lblPleaseNote"),
                              QStringLiteral("Please Note: Only Machines that have had prior maintenance recorded will be listed here"), 10);
    form.DisableBusinessUnitGrouping();
    form.Qry->SetSQLText(sql);
    // With nothing chosen no filter is set and each row prints. Otherwise machine names are
    // compared without regard to letter case.
    if (!chosen.isEmpty()) {
        form.Qry->SetOnFilterRecord([chosen](TDataSet* ds, bool& accept) {
            accept = chosen.contains(ds->FieldByName(QStringLiteral("machine"))->AsString(), Qt::CaseInsensitive);
        });
        form.Qry->SetFiltered(true);
    }
    OpenDataset(form.Qry, ooReRaise);
    // The wait is over once the data is open, so the normal cursor returns before the preview is
    // shown. The guard's later reset covers the failing path.
    ResetBusyCursor();
    form.QR.Preview();
}
