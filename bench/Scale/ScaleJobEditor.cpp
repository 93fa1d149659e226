// The editor of a saved job (the diary's Edit) on two jobs of 500 records each, written as the wizard
// writes such jobs (one record per crop area of the last season, its cost the area's share, the
// areas' totals and the diary's flag brought up to date): one fertiliser, and one machine's work.
//
//   - opened (each job): the editor built on the job, its areas and its work row loaded, up to the
//     moment the form is shown; against the peer's reading of the job's records with their item,
//     paddocks, farms and crop areas into a plain Qt list of areas and table of items. What each side
//     read is printed under the times: the program's statements and rows by the engines' counts, the
//     peer's rows and engine steps, and the job's own records;
//   - saved (the fertiliser): the rate of the fertiliser changed in the editor's work row (which
//     re-costs every record) and Save pressed, up to the closed editor; against the peer's update of
//     the same records and of the same crop and paddock-season totals with grouped statements in one
//     transaction.
//
// The jobs are added when one of their rows is chosen and removed again after the rows (their areas'
// totals then brought up to date without them). Each round of the save starts from the job as it was
// written. Before anything is timed the editor's areas and work row are compared with the peer's
// reading, and the records and totals the editor's save writes with those of the peer's save.

#include "bench/BenchSupport.h"
#include "bench/Scale/ScaleRows.h"

#include "Shared/CropAreas/CroppingRecsQueries.h"
#include "Shared/CropAreas/PadGlobals.h"
#include "Shared/CropAreas/PadWizGlobals.h"
#include "Shared/CropAreas/AreaInfo.h"
#include "Cropping/JobEditor/PadEditRecs.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QTableWidget>

#include <cmath>
#include <cstdio>
#include <memory>
#include <sqlite3.h>

using namespace BenchSupport;
using namespace ScaleRows;

namespace JobEditorRows {

constexpr int JobAreas = 500;
constexpr double JobRate = 2.0, EditedRate = 2.75;
const char* const UriPrefix = "jobedit-";

// A kind of job the editor opens: its table and record kind, its number, where its areas lie among
// the season's crop areas (the newest paddocks first, away from those the other rows use), what the
// records are written with and how the peer reads them.
struct TJobKind {
    const char* Name;       // in the rows' names
    const char* Table;
    int RecsID, ActivityID; // the record kind, and the activity whose totals a post brings up to date
    int JobNumber;
    int AreasFrom;
    const char* Columns;    // the item columns written, after the common ones
    const char* Values;     // their values over the crop area s (%1 the item's key, %2 its cost per area unit)
    const char* ItemColumn; // the work row's item, and its rate: the record's, or the job's sum of them
    const char* RateColumn;
    bool RateSummed;
    const char* ItemJoin;   // the peer's join of the item's name (n.Name)
};

const TJobKind FertiliserJob{"500-record job", "FertRecs", 5, 7, 1500000000, 0, "TotCst, ConID, Rate, Cost, BatchNo, MixID",
                             "ROUND(2.0 * s.Area * %2, 2), %1, 2.0, %2, '', 0", "ConID", "Rate", false,
                             "JOIN (SELECT ConID AS ItemID, Consumable AS Name FROM Consumables) n ON n.ItemID = r.ConID"};
const TJobKind MachineryJob{"machinery job", "MachRecs", 10, 12, 1500000001, JobAreas,
                            "TotCst, MethodID, MachOpID, Hours, OHeads, Fuel, Labour, Contract, WorkCostType, FuelCostType, LabourCostType, "
                            "ContractCostType",
                            "ROUND(%2 * s.Area, 2), %1, 1, s.Area / 10, 12, 6, 4, 0, 'A', 'A', 'A', 'A'", "MethodID", "Hours", true,
                            "JOIN (SELECT MethodId AS ItemID, Method AS Name FROM WorkList) n ON n.ItemID = r.MethodID"};

struct TEditorJob {
    const TJobKind* Kind = nullptr;
    int JobNo = 0;
    QString Season;
    TDateTime Day = 0;
    int ItemID = 0;
    double Cost = 0;
    bool Ready = false;
};

// What the peer shows of the job: a list of its areas and a table of its items (name, key, rate).
struct TPeerEditor {
    QListWidget Areas;
    QTableWidget Items;
    double TotalArea = 0;
    qint64 Rows = 0;
};

void PeerOpen(TPeerDb& db, const TJobKind& kind, int job, TPeerEditor& shown)
{
    shown.Areas.clear();
    shown.Items.clear();
    shown.Items.setColumnCount(5);
    shown.Items.setRowCount(0);
    shown.TotalArea = 0;
    shown.Rows = 0;
    const std::string sql = std::string("SELECT r.PdkID, r.[Year], r.CropCode, r.Area, r.") + kind.ItemColumn + ", r." + kind.RateColumn +
                            ", 0, r.TotCst, n.Name, 0, 0, p.Pdk, f.Farm, COALESCE(s.Area, 0), s.CropID, s.VarietyID FROM " + kind.Table + " r " +
                            kind.ItemJoin +
                            " JOIN PdkStats p ON p.PdkID = r.PdkID JOIN Farms f ON f.FarmID = p.FarmID LEFT JOIN CropStats s ON s.PdkID = r.PdkID AND "
                            "s.[Year] = r.[Year] AND s.CropCode = r.CropCode AND s.ClientID = r.ClientID WHERE r.JobNo = ?1 ORDER BY r.AutoRecID";
    sqlite3_stmt* st = db(sql.c_str());
    sqlite3_bind_int(st, 1, job);
    QHash<int, int> itemRow;
    QSet<QString> areas;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++shown.Rows;
        const QString key = QString::number(sqlite3_column_int(st, 0)) + Text(st, 1) + Text(st, 2);
        if (!areas.contains(key)) {
            areas.insert(key);
            const double area = sqlite3_column_double(st, 3);
            shown.TotalArea += area;
            shown.Areas.addItem(Text(st, 11) + QStringLiteral(" (") + Text(st, 12) + QStringLiteral(") - ") + QString::number(area, 'f', 2));
        }
        const int item = sqlite3_column_int(st, 4);
        auto row = itemRow.find(item);
        if (row == itemRow.end()) {
            row = itemRow.insert(item, shown.Items.rowCount());
            shown.Items.insertRow(*row);
            shown.Items.setItem(*row, 0, new QTableWidgetItem(Text(st, 8)));
            shown.Items.setItem(*row, 1, new QTableWidgetItem(QString::number(item)));
            shown.Items.setItem(*row, 2, new QTableWidgetItem(QStringLiteral("0")));
            shown.Items.setItem(*row, 3, new QTableWidgetItem(QStringLiteral("0")));
        }
        QTableWidgetItem* rate = shown.Items.item(*row, 2);
        const double recordRate = sqlite3_column_double(st, 5);
        rate->setText(QString::number(kind.RateSummed ? rate->text().toDouble() + recordRate : recordRate, 'f', 4));
        QTableWidgetItem* total = shown.Items.item(*row, 3);
        total->setText(QString::number(total->text().toDouble() + sqlite3_column_double(st, 7), 'f', 2));
    }
}

// The new rate on every record, each record's cost its area's share of the item's new total, and the
// crop rows' and paddock-seasons' fertiliser totals, Total and Net, in one transaction.
void PeerSave(sqlite3* db, int job, double rate, double rowTotal, double totalArea)
{
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "UPDATE FertRecs SET Rate = ?1, TotCst = ROUND(?2 * (Area / ?3), 2) WHERE JobNo = ?4", -1, &st, nullptr);
    sqlite3_bind_double(st, 1, rate);
    sqlite3_bind_double(st, 2, rowTotal);
    sqlite3_bind_double(st, 3, totalArea);
    sqlite3_bind_int(st, 4, job);
    sqlite3_step(st);
    sqlite3_finalize(st);
    // The crop rows and paddock-seasons of the job's areas, found through the job's records.
    const char* const totals[] = {
        "UPDATE CropStats SET FertCost = (SELECT COALESCE(SUM(CASE WHEN r.CropCode = '#' AND r.Area <> 0 AND r.Area > CropStats.Area THEN r.TotCst * "
        "CropStats.Area / r.Area ELSE r.TotCst END), 0) FROM FertRecs r WHERE r.PdkID = CropStats.PdkID AND r.[Year] = CropStats.[Year] AND r.CropCode "
        "IN ('#', CropStats.CropCode) AND r.PABRID = 0) WHERE rowid IN (SELECT c.rowid FROM FertRecs j JOIN CropStats c ON c.PdkID = j.PdkID AND "
        "c.[Year] = j.[Year] AND c.CropCode = j.CropCode WHERE j.JobNo = ?1)",
        "UPDATE FPYStats SET Fert = (SELECT COALESCE(SUM(r.TotCst), 0) FROM FertRecs r WHERE r.PdkID = FPYStats.PdkID AND r.[Year] = FPYStats.[Year] AND "
        "r.PABRID = 0) WHERE rowid IN (SELECT f.rowid FROM FertRecs j JOIN FPYStats f ON f.PdkID = j.PdkID AND f.[Year] = j.[Year] WHERE j.JobNo = ?1)",
        "UPDATE FPYStats SET Total = COALESCE(Seed, 0) + Fert + COALESCE(Chem, 0) + COALESCE(Fuel, 0) + COALESCE(Other1, 0) + COALESCE(Machinery, 0) + "
        "COALESCE(Contract, 0) + COALESCE(Sundries, 0) + COALESCE(Labour, 0) + COALESCE(InsCst, 0) + COALESCE(Irrigation, 0) + "
        "COALESCE(CarriedCosts, 0) WHERE rowid IN (SELECT f.rowid FROM FertRecs j JOIN FPYStats f ON f.PdkID = j.PdkID AND f.[Year] = j.[Year] WHERE "
        "j.JobNo = ?1)",
        "UPDATE FPYStats SET Net = COALESCE(Income, 0) + COALESCE(OtherIncome, 0) - Total WHERE rowid IN (SELECT f.rowid FROM FertRecs j JOIN FPYStats f "
        "ON f.PdkID = j.PdkID AND f.[Year] = j.[Year] WHERE j.JobNo = ?1)"};
    for (const char* sql : totals) {
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        sqlite3_bind_int(st, 1, job);
        sqlite3_step(st);
        sqlite3_finalize(st);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

// What a save leaves: the job's records by paddock and the totals of its areas.
QStringList SavedResults(sqlite3* db, int job)
{
    const QString j = QString::number(job);
    return PeerRows(db, QStringLiteral("SELECT PdkID, CropCode, Rate, TotCst FROM FertRecs WHERE JobNo = %1 ORDER BY PdkID, CropCode").arg(j))
           + PeerRows(db, QStringLiteral("SELECT s.PdkID, s.CropCode, s.FertCost FROM CropStats s WHERE EXISTS (SELECT 1 FROM FertRecs r WHERE r.JobNo = %1 AND "
                                      "r.PdkID = s.PdkID AND r.[Year] = s.[Year] AND r.CropCode = s.CropCode) ORDER BY s.PdkID, s.CropCode")
                       .arg(j))
           + PeerRows(db, QStringLiteral("SELECT f.PdkID, f.Fert, f.Total, f.Net FROM FPYStats f WHERE EXISTS (SELECT 1 FROM FertRecs r WHERE r.JobNo = %1 AND "
                                      "r.PdkID = f.PdkID AND r.[Year] = f.[Year]) ORDER BY f.PdkID")
                       .arg(j));
}

// The job written on its areas as the wizard writes it, with its totals as the wizard's posts leave
// them.
void WriteJob(sqlite3* db, TEditorJob& job, const QString& season)
{
    const TJobKind& kind = *job.Kind;
    job.Season = season;
    job.Day = EncodeDate(season.toInt(), 6, 15);
    if (kind.RecsID == 5) {
        const QStringList con = PeerRows(db, QStringLiteral("SELECT ConID, Cost FROM Consumables WHERE Type = 1 ORDER BY ConID LIMIT 1"));
        job.ItemID = con.value(0).section(QLatin1Char('|'), 0, 0).toInt();
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT Cost FROM Consumables WHERE ConID = ?1", -1, &st, nullptr);
        sqlite3_bind_int(st, 1, job.ItemID);
        job.Cost = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_double(st, 0) : 1;
        sqlite3_finalize(st);
    } else {
        job.ItemID = PeerRows(db, QStringLiteral("SELECT MIN(MethodId) FROM WorkList WHERE Manual = 0")).value(0).toInt();
        job.Cost = 22;
    }
    const QString table = QLatin1String(kind.Table);
    const QString uri = QLatin1String(UriPrefix) + QString::number(kind.RecsID) + QLatin1Char('-');
    // A job left by a run that did not end is taken away first.
    PeerExec(db, QStringLiteral("DELETE FROM %1 WHERE JobNo = %2 OR URI LIKE '%3%'").arg(table).arg(kind.JobNumber).arg(uri));
    // A job number of its own (the generated diary's jobs do not take theirs from the counter).
    job.JobNo = kind.JobNumber;
    PeerExec(db, QStringLiteral("BEGIN"));
    PeerExec(db, QStringLiteral("INSERT INTO %1 (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, CropID, VarietyID, Area, PABRID, YrPercent, YearPCID, "
                                "Applied, URI, %2) SELECT 1, %3, %4, '%5', s.PdkID, s.CropCode, s.CropID, s.VarietyID, s.Area, 0, 100, 0, 0, '%6' || "
                                "s.PdkID, %7 FROM (SELECT c.* FROM CropStats c JOIN PdkStats p ON p.PdkID = c.PdkID WHERE c.[Year] = '%5' AND "
                                "p.IsCurrent <> 0 ORDER BY c.PdkID DESC LIMIT %8 OFFSET %9) s")
                     .arg(table, QLatin1String(kind.Columns))
                     .arg(job.JobNo)
                     .arg(double(job.Day))
                     .arg(season, uri, QString::fromLatin1(kind.Values).arg(job.ItemID).arg(job.Cost, 0, 'g', 17))
                     .arg(JobAreas)
                     .arg(kind.AreasFrom));
    PeerExec(db, QStringLiteral("COMMIT"));
    TTotalsAfterPosts totals;
    for (const QString& line : PeerRows(db, QStringLiteral("SELECT PdkID, CropCode FROM %1 WHERE JobNo = %2").arg(table).arg(job.JobNo)))
        totals.Add(kind.ActivityID, line.section(QLatin1Char('|'), 0, 0).toInt(), season, job.Day, line.section(QLatin1Char('|'), 1, 1), kind.RecsID);
    totals.Apply(true);
    std::printf("job editor: job %d of %d %s on the season's crop areas\n", job.JobNo,
                PeerRows(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE JobNo = %2").arg(table).arg(job.JobNo)).value(0).toInt(), kind.Table);
}

// The job taken away again, its areas' totals brought up to date without it.
void RemoveJob(sqlite3* db, const TEditorJob& job)
{
    if (!job.Ready)
        return;
    const TJobKind& kind = *job.Kind;
    const QString table = QLatin1String(kind.Table);
    const QStringList areas = PeerRows(db, QStringLiteral("SELECT PdkID, CropCode FROM %1 WHERE JobNo = %2").arg(table).arg(job.JobNo));
    PeerExec(db, QStringLiteral("DELETE FROM %1 WHERE JobNo = %2").arg(table).arg(job.JobNo));
    TTotalsAfterPosts totals;
    for (const QString& line : areas)
        totals.Add(kind.ActivityID, line.section(QLatin1Char('|'), 0, 0).toInt(), job.Season, job.Day, line.section(QLatin1Char('|'), 1, 1), kind.RecsID);
    totals.Apply(true);
}

void AddJobEditorRows(TRun& run)
{
    sqlite3* db = run.PeerWrite;
    const QString season = run.Season;
    const QString dataset = run.Home.Dataset();

    // The editor opened from the diary's row of a job (the first area's record): Open shows it and
    // takes what it loaded, Save changes the fertiliser's rate and saves.
    enum class TStep { None, Open, Save };
    auto step = std::make_shared<TStep>(TStep::None);
    auto editedKind = std::make_shared<const TJobKind*>(nullptr);
    auto cpuStart = std::make_shared<double>(0);
    auto cpuTaken = std::make_shared<double>(0);
    auto loaded = std::make_shared<QStringList>();
    run.Handler.Answers.push_back([=](TModalRequest& request) -> std::optional<TModalResult> {
        // The inventory's notice that no storage location was chosen: the user goes on.
        if (*step != TStep::None && request.Kind == mkMessage) {
            if (request.Text.contains(QLatin1String("Do you wish to continue?")))
                return mrYes;
            std::printf("job editor message: %s / %s\n", qPrintable(request.Caption), qPrintable(request.Text));
        }
        if (*step == TStep::None || request.Kind != mkForm || request.Name != QLatin1String("PadEditRecsForm"))
            return std::nullopt;
        auto& editor = static_cast<TPadEditRecsForm&>(*request.Form);
        const TJobKind& kind = **editedKind;
        if (*step == TStep::Open) {
            *cpuTaken = ThreadCpuSeconds() - *cpuStart;
            loaded->clear();
            *loaded << QString::number(WizardData.AreaList ? WizardData.AreaList->Count() : 0)
                    << QString::number(WizardData.TotalWorkedArea, 'f', 2);
            for (const TPanelForm& page : editor.Pages)
                if (page.RecsID == kind.RecsID)
                    for (page.NewRecs->First(); !page.NewRecs->Eof(); page.NewRecs->Next())
                        if (page.NewRecs->FieldByName(QLatin1String(kind.ItemColumn))->AsInteger() > 0)
                            *loaded << page.NewRecs->FieldByName(QLatin1String(kind.ItemColumn))->AsString() + QLatin1Char('|')
                                           + QString::number(page.NewRecs->FieldByName(QLatin1String(kind.RateColumn))->AsFloat(), 'f', 4);
            return mrCancel;
        }
        // The user's change: the fertiliser's rate in its row, then Save.
        *cpuStart = ThreadCpuSeconds();
        for (const TPanelForm& page : editor.Pages)
            if (page.RecsID == 5) {
                page.NewRecs->First();
                page.NewRecs->Edit();
                page.NewRecs->FieldByName(QStringLiteral("Rate"))->SetAsFloat(EditedRate);
                page.NewRecs->Post();
            }
        editor.SaveClick();
        return editor.ModalResult();
    });
    auto editJob = [step, editedKind](const TEditorJob& job, TStep what) {
        auto row = std::make_unique<TDiaryGridRowInfo>();
        row->JobNo = job.JobNo;
        row->TheDate = job.Day;
        row->RecsID = job.Kind->RecsID;
        row->Year = job.Season;
        row->Mode = 0;
        row->PABRID = 0;
        row->TableName = QLatin1String(job.Kind->Table);
        *step = what;
        *editedKind = job.Kind;
        ShowPadEdit(row.get(), nullptr);
        *step = TStep::None;
    };

    // The opening of each job.
    for (const TJobKind* kind : {&FertiliserJob, &MachineryJob}) {
        auto job = std::make_shared<TEditorJob>();
        job->Kind = kind;
        auto setUp = [job, db, season] {
            if (!job->Ready) {
                job->Ready = true;
                WriteJob(db, *job, season);
            }
        };
        auto note = std::make_shared<TReadNote>();
        note->OwnRows = JobAreas;
        note->Own = "records of the job";
        auto open = [=] {
            note->CountProject([&] {
                *cpuStart = ThreadCpuSeconds();
                editJob(*job, TStep::Open);
            });
        };
        // The peer reads through a connection of its own, which sees the job as soon as it is written.
        auto peerShown = std::make_shared<TPeerEditor>();
        auto peerDb = std::make_shared<std::unique_ptr<TPeerDb>>();
        auto peerOpen = [job, peerShown, peerDb, dataset, note] {
            if (!*peerDb)
                *peerDb = std::make_unique<TPeerDb>(dataset);
            (*peerDb)->TakeEngineSteps();
            PeerOpen(**peerDb, *job->Kind, job->JobNo, *peerShown);
            note->PeerSteps = (*peerDb)->TakeEngineSteps();
            note->PeerRows = peerShown->Rows;
        };
        const std::string name = std::string("job editor, ") + kind->Name + " opened";
        run.Checks.push_back({name, [=] {
                                  setUp();
                                  open();
                                  peerOpen();
                                  QStringList peerRows;
                                  for (int r = 0; r < peerShown->Items.rowCount(); ++r)
                                      peerRows << peerShown->Items.item(r, 1)->text() + QLatin1Char('|') + peerShown->Items.item(r, 2)->text();
                                  bool same = loaded->size() == 2 + peerRows.size() && loaded->value(0).toInt() == peerShown->Areas.count()
                                              && std::fabs(loaded->value(1).toDouble() - peerShown->TotalArea) < 0.01;
                                  for (int r = 0; same && r < peerRows.size(); ++r)
                                      same = loaded->value(2 + r).section(QLatin1Char('|'), 0, 0) == peerRows[r].section(QLatin1Char('|'), 0, 0)
                                             && std::fabs(loaded->value(2 + r).section(QLatin1Char('|'), 1).toDouble()
                                                          - peerRows[r].section(QLatin1Char('|'), 1).toDouble())
                                                    < 0.01;
                                  std::printf("job editor opened (%s): %s areas, %s ha, rows %s; peer %d areas, %.2f ha, rows %s: %s\n", kind->Table,
                                              qPrintable(loaded->value(0)), qPrintable(loaded->value(1)), qPrintable(loaded->mid(2).join(QLatin1Char(' '))),
                                              peerShown->Areas.count(), peerShown->TotalArea, qPrintable(peerRows.join(QLatin1Char(' '))),
                                              same ? "the same as the peer's" : "DIFFERENT from the peer's");
                                  std::printf("  %s\n", note->Text().c_str());
                              }});
        // The events the rows before have posted, which no event loop ran: a session's loop has run
        // them before the user opens the job (each widget the editor frees searches the queue for its
        // own, and at 10x the rows before leave more of them).
        const auto runPostedEvents = [] {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        TPair pair{name, {runPostedEvents, open, [cpuTaken] { return *cpuTaken; }}, {{}, peerOpen}, 7,
                   "3x; flat from 1x to 10x (growth under 1.5); rows read a small multiple of the job's"};
        pair.Note = [note] { return note->Text(); };
        run.Bench.Add(std::move(pair));
        run.Done.push_back([job, db] { RemoveJob(db, *job); });

        if (kind != &FertiliserJob)
            continue;
        // The fertiliser's save, from the job as written before each round: its records, its areas'
        // crop and paddock-season rows and the day's diary flags.
        auto written = std::make_shared<bool>(false);
        auto keep = [job, db, setUp, written] {
            setUp();
            if (*written)
                return;
            *written = true;
            for (const char* t : {"JobEditRecs", "JobEditCrops", "JobEditSeasons", "JobEditDiary"})
                PeerExec(db, QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(QLatin1String(t)));
            const QString j = QString::number(job->JobNo);
            PeerExec(db, QStringLiteral("CREATE TEMP TABLE JobEditRecs AS SELECT * FROM FertRecs WHERE JobNo = %1").arg(j));
            PeerExec(db, QStringLiteral("CREATE TEMP TABLE JobEditCrops AS SELECT c.* FROM CropStats c WHERE EXISTS (SELECT 1 FROM JobEditRecs r WHERE r.PdkID = "
                                        "c.PdkID AND r.[Year] = c.[Year])"));
            PeerExec(db, QStringLiteral("CREATE TEMP TABLE JobEditSeasons AS SELECT f.* FROM FPYStats f WHERE EXISTS (SELECT 1 FROM JobEditRecs r WHERE r.PdkID = "
                                        "f.PdkID AND r.[Year] = f.[Year])"));
            PeerExec(db, QStringLiteral("CREATE TEMP TABLE JobEditDiary AS SELECT * FROM PA_Diary WHERE CAST(TheDate AS INTEGER) = %1").arg(qint64(job->Day)));
        };
        auto restore = [job, db] {
            const QString j = QString::number(job->JobNo);
            PeerExec(db, QStringLiteral("BEGIN IMMEDIATE"));
            PeerExec(db, QStringLiteral("DELETE FROM FertRecs WHERE JobNo = %1").arg(j));
            PeerExec(db, QStringLiteral("INSERT INTO FertRecs SELECT * FROM temp.JobEditRecs"));
            PeerExec(db, QStringLiteral("DELETE FROM CropStats WHERE EXISTS (SELECT 1 FROM temp.JobEditRecs r WHERE r.PdkID = CropStats.PdkID AND r.[Year] = "
                                        "CropStats.[Year])"));
            PeerExec(db, QStringLiteral("INSERT INTO CropStats SELECT * FROM temp.JobEditCrops"));
            PeerExec(db, QStringLiteral("DELETE FROM FPYStats WHERE EXISTS (SELECT 1 FROM temp.JobEditRecs r WHERE r.PdkID = FPYStats.PdkID AND r.[Year] = "
                                        "FPYStats.[Year])"));
            PeerExec(db, QStringLiteral("INSERT INTO FPYStats SELECT * FROM temp.JobEditSeasons"));
            PeerExec(db, QStringLiteral("DELETE FROM PA_Diary WHERE CAST(TheDate AS INTEGER) = %1").arg(qint64(job->Day)));
            PeerExec(db, QStringLiteral("INSERT INTO PA_Diary SELECT * FROM temp.JobEditDiary"));
            PeerExec(db, QStringLiteral("COMMIT"));
        };
        auto save = [=] {
            editJob(*job, TStep::Save);
            *cpuTaken = ThreadCpuSeconds() - *cpuStart;
        };
        // The editor's row total: the new rate over the job's whole area at the record's cost (the
        // units of application and purchase are the same). The peer saves through a connection of its
        // own, not the one that puts the job back before each round: as the program's connection, it
        // finds its cache of the dataset's pages out of date after that write and reads them again.
        auto peerSaveDb = std::make_shared<std::unique_ptr<TPeerDb>>();
        auto peerSave = [job, peerSaveDb, dataset, peerShown] {
            if (!*peerSaveDb)
                *peerSaveDb = std::make_unique<TPeerDb>(dataset, SQLITE_OPEN_READWRITE);
            PeerSave((*peerSaveDb)->Handle(), job->JobNo, EditedRate, EditedRate * peerShown->TotalArea * job->Cost, peerShown->TotalArea);
        };
        const std::string saveName = "job editor, 500-record job saved";
        run.Checks.push_back({saveName, [=] {
                                  keep();
                                  peerOpen();
                                  restore();
                                  save();
                                  const QStringList project = SavedResults(db, job->JobNo);
                                  restore();
                                  peerSave();
                                  const QStringList peer = SavedResults(db, job->JobNo);
                                  restore();
                                  int differ = 0;
                                  for (int i = 0; i < std::max(project.size(), peer.size()); ++i)
                                      if (project.value(i) != peer.value(i)) {
                                          if (++differ <= 3)
                                              std::printf("  project %s\n  peer    %s\n", qPrintable(project.value(i)), qPrintable(peer.value(i)));
                                      }
                                  std::printf("job editor saved: %lld lines of records and totals, %d differ from the peer's%s\n", qlonglong(project.size()),
                                              differ, differ == 0 ? " (none)" : "");
                              }});
        run.Bench.Add({saveName, {restore, save, [cpuTaken] { return *cpuTaken; }}, {restore, peerSave}, 7, "5x; flat from 1x to 10x (growth under 1.5)"});
    }
}

} // namespace JobEditorRows

static const int jobEditorRowsRegistered = ScaleRows::Register(&JobEditorRows::AddJobEditorRows);
