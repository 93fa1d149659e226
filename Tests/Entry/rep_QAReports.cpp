#include "Tests/Entry/rep_QAReports.h"

#include "Shared/Shell/ProgramOptions.h"
#include "Reports/StandardReports.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Rtl/SysUtils.h"

namespace {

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

const TQAReport NoReport;

} // namespace

const TQAReport& QAReportOf(int code)
{
    for (const TQAReport& r : Reports)
        if (r.Code == code)
            return r;
    return NoReport;
}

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

QString QAReportSQL(int code, double fromDate, double toDate)
{
    const TQAReport& r = QAReportOf(code);
    QString sql = QStringLiteral("SELECT * FROM [") + r.Source + QLatin1Char(']');
    const QString from = DateToSQLStr(false, fromDate);
    const QString to = DateToSQLStr(false, toDate);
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

void RunQAStandardReport(int code, double fromDate, double toDate)
{
    const TQAReport& r = QAReportOf(code);
    RunStandardReport(QStringLiteral("qrep_SkarnQARep") + QString::number(code), r.FilterField, QAReportSQL(code, fromDate, toDate), QString(), true, 0);
}
