/*
 * Puts together the job details document as a composite of separate reports, one per section.
 * ShowJobDetailsReport sets the job number, has AddJobReports fill the report list and then
 * previews it. AddJobReports asks the record tables which of them hold records of the job and adds
 * sections just for those, between a fixed start (the areas) and a fixed end (labour, notes,
 * rows). The order of adding is the order on paper.
 */
#include "Cropping/Reports/ViewActivitiesDiaryJob.h"

#include "Cropping/Reports/JobReports.h"
#include "Shared/CropAreas/CroppingRecsQueries.h"
#include "Reports/StdListingForm.h"
#include "Shared/Common/RecsCvt.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/Fields.h"

#include <QScopeGuard>
#include <cmath>
#include <memory>

TfmViewActivitiesDiaryJob::TfmViewActivitiesDiaryJob(TComponent* owner) : T_StdCompositeReport(owner, QStringLiteral("fmViewActivitiesDiaryJob"))
{
    // The sections of a job are short: each follows the last one down the page.
    QRCompositeReport1.RunOn = true;
}

// JobNo must be set before the call. Sections are appended without clearing the list first, so a
// second call on the same form would print them twice.
void TfmViewActivitiesDiaryJob::AddJobReports()
{
    PushBusyCursor();
    // The queries below raise on failure; the guard gives the cursor back on that way out too.
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    // A null report is dropped here, so a Create function that returns null simply leaves its
    // section out.
    auto add = [this](TQuickRep* report) {
        if (report)
            Reports().append(report);
    };
    add(CreateJobAreasReport(JobNo));

    // The statement is a pattern in which %s stands for a table name. Every table holding records
    // of the job gives one row with its own name, and UNION ALL joins these rows into one result.
    // The job number is an integer put in as digits, so it needs no quoting.
    const QString tables = BuildSQLFromAllCroppingRecs(
        QStringLiteral("SELECT DISTINCT \"%s\" AS TableName FROM %s WHERE (%s.JobNo = ") + QString::number(JobNo) + QStringLiteral(") "),
        QStringLiteral("UNION ALL"), {}, 0);
    const auto q = OpenQuery(tables, ooReRaise);
    for (q->First(); !q->Eof(); q->Next()) {
        const QString table = q->FieldByName(QStringLiteral("TableName"))->AsString();
        // Two tables hold several kinds of record and give one section per kind found in the job.
        // They are matched by name without regard to case, before the numbered tables are looked
        // up. Kinds outside 0 to 2 get no section.
        if (table.compare(QLatin1String("CMonRecs"), Qt::CaseInsensitive) == 0) {
            const auto kinds = OpenQuery(QStringLiteral("SELECT Distinct CMonType FROM CMonrecs WHERE JobNo = ") + QString::number(JobNo), ooReRaise);
            for (kinds->First(); !kinds->Eof(); kinds->Next()) {
                const int kind = kinds->Fields().Fields(0)->AsInteger();
                if (kind >= 0 && kind <= 2)
                    add(CreateJobCMonReport(JobNo, kind));
            }
        } else if (table.compare(QLatin1String("HarvRecsOther"), Qt::CaseInsensitive) == 0) {
            const auto kinds = OpenQuery(QStringLiteral("SELECT Distinct HarvType FROM HarvRecsOther WHERE JobNo = ") + QString::number(JobNo), ooReRaise);
            for (kinds->First(); !kinds->Eof(); kinds->Next()) {
                const QString kind = kinds->Fields().Fields(0)->AsString();
                if (kind == QLatin1String("F") || kind == QLatin1String("H") || kind == QLatin1String("S"))
                    add(CreateJobProductionReport(JobNo, kind));
            }
        } else {
            // The other tables are told apart by their record number. Number 3 gives two sections,
            // the chemicals and the spray conditions; a number not listed adds nothing.
            switch (GetRecsIDForTableName(table, true)) {
            case 3:
                add(CreateJobChemicalsReport(JobNo));
                add(CreateJobSprayConditionsReport(JobNo));
                break;
            case 4:
                add(CreateJobIrrigationReport(JobNo));
                break;
            case 5:
                add(CreateJobFertilizersReport(JobNo));
                break;
            case 6:
                add(CreateJobManualTasksReport(JobNo));
                break;
            case 7:
                add(CreateJobHarvestsReport(JobNo));
                break;
            case 9:
                add(CreateJobCropsReport(JobNo));
                break;
            case 10:
                add(CreateJobMachinesReport(JobNo));
                break;
            case 14:
                add(CreateJobSundriesReport(JobNo));
                break;
            case 20:
                add(CreateJobPastureMonitoringReport(JobNo));
                break;
            default:
                break;
            }
        }
    }
    // These sections have no test of their own here: they are asked for whatever tables the job
    // uses, the labour one twice with its flag off and then on.
    add(CreateJobLabourReport(JobNo, false));
    add(CreateJobLabourReport(JobNo, true));
    add(CreateJobNotesReport(JobNo));
    add(CreateJobRowDetailsReport(JobNo));

    if (ProgramFlags.BrenmoorCompanyFlag) {
        // Stamps the job number on the page header of every section whose owner is a
        // T_StdListingForm; other reports have no such band to reach and are passed over. This has
        // to wait until all sections are in the list.
        for (TQuickRep* report : Reports()) {
            auto* listing = dynamic_cast<T_StdListingForm*>(report->Owner);
            if (!listing)
                continue;
            TQRBand* header = listing->PageHeaderBand;
            TQRLabel* label = header->AddLabel(QStringLiteral("lblJobNumber"), QString(), 0, 2);
            label->SetCaption(QStringLiteral("Job Number") + QStringLiteral(" : ") + QString::number(JobNo));
            // The caption is set before this, as the label's width enters the sum. A header 701
            // wide and a label 80 wide give 350 - 40 = 310.
            label->Left = std::trunc(header->Width() / 2) - std::trunc(label->Width / 2);
        }
    }
}

void ShowJobDetailsReport(int jobNo)
{
    if (jobNo < 1)
        return;
    auto composite = std::make_unique<TfmViewActivitiesDiaryJob>(nullptr);
    composite->JobNo = jobNo;
    {
        // The block ends before the preview, so the busy cursor covers the building of the
        // sections but not the time the user spends reading. AddJobReports pushes and pops once
        // more inside it, which nests.
        PushBusyCursor();
        const auto pop = qScopeGuard([] { PopBusyCursor(); });
        composite->AddJobReports();
    }
    composite->QRCompositeReport1.ReportTitle = QStringLiteral("Job Details");
    composite->Preview();
}
