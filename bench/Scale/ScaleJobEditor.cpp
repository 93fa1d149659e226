// The editor of a saved job (the diary's Edit) on a job of 500 records: one fertiliser applied to 500
// crop areas of the last season, written as the wizard writes such a job (one record per area, its
// cost the area's share, the areas' totals and the diary's flag brought up to date).
//
//   - opened: the editor built on the job, its areas and its one work row loaded, up to the moment the
//     form is shown; against the peer's reading of the job's records with their product, paddocks,
//     farms and crop areas into a plain Qt list of areas and table of products;
//   - saved: the rate of the fertiliser changed in the editor's work row (which re-costs every record)
//     and Save pressed, up to the closed editor; against the peer's update of the same records and of
//     the same crop and paddock-season totals with grouped statements in one transaction.
//
// The job is added when one of the two rows is chosen and removed again after the rows (its areas'
// totals then brought up to date without it). Each round of the save starts from the job as it was
// written. Before anything is timed the editor's areas and work row are compared with the peer's
// reading, and the records and totals the editor's save writes with those of the peer's save.

#include "bench/BenchSupport.h"
#include "bench/Scale/ScaleRows.h"

#include "Cropping/Shared/CroppingRecsQueries.h"
#include "Cropping/Shared/PadGlobals.h"
#include "Cropping/Shared/PadWizGlobals.h"
#include "Cropping/Shared/AreaInfo.h"
#include "GPDiary/Entry/PadEditRecs.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"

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
constexpr int JobNumber = 1500000000;

struct TEditorJob {
    int JobNo = 0;
    QString Season;
    TDateTime Day = 0;
    int ConID = 0;
    double Cost = 0;
    bool Ready = false;
};

// What the peer shows of the job: a list of its areas and a table of its products.
struct TPeerEditor {
    QListWidget Areas;
    QTableWidget Items;
    double TotalArea = 0;
};

void PeerOpen(TPeerDb& db, int job, TPeerEditor& shown)
{
    shown.Areas.clear();
    shown.Items.clear();
    shown.Items.setColumnCount(5);
    shown.Items.setRowCount(0);
    shown.TotalArea = 0;
    sqlite3_stmt* st = db("SELECT r.PdkID, r.[Year], r.CropCode, r.Area, r.ConID, r.Rate, r.Cost, r.TotCst, c.Consumable, c.ApplUnits, c.PurchUnits, p.Pdk, "
                          "f.Farm, COALESCE(s.Area, 0), s.CropID, s.VarietyID FROM FertRecs r JOIN Consumables c ON c.ConID = r.ConID JOIN PdkStats p ON "
                          "p.PdkID = r.PdkID JOIN Farms f ON f.FarmID = p.FarmID LEFT JOIN CropStats s ON s.PdkID = r.PdkID AND s.[Year] = r.[Year] AND "
                          "s.CropCode = r.CropCode AND s.ClientID = r.ClientID WHERE r.JobNo = ?1 ORDER BY r.AutoRecID");
    sqlite3_bind_int(st, 1, job);
    QHash<int, int> itemRow;
    QSet<QString> areas;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const QString key = QString::number(sqlite3_column_int(st, 0)) + Text(st, 1) + Text(st, 2);
        if (!areas.contains(key)) {
            areas.insert(key);
            const double area = sqlite3_column_double(st, 3);
            shown.TotalArea += area;
            shown.Areas.addItem(Text(st, 11) + QStringLiteral(" (") + Text(st, 12) + QStringLiteral(") - ") + QString::number(area, 'f', 2));
        }
        const int con = sqlite3_column_int(st, 4);
        auto row = itemRow.find(con);
        if (row == itemRow.end()) {
            row = itemRow.insert(con, shown.Items.rowCount());
            shown.Items.insertRow(*row);
            shown.Items.setItem(*row, 0, new QTableWidgetItem(Text(st, 8)));
            shown.Items.setItem(*row, 1, new QTableWidgetItem(QString::number(sqlite3_column_double(st, 5))));
            shown.Items.setItem(*row, 2, new QTableWidgetItem(QString::number(sqlite3_column_double(st, 6))));
            shown.Items.setItem(*row, 3, new QTableWidgetItem(QStringLiteral("0")));
        }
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

void AddJobEditorRows(TRun& run)
{
    auto job = std::make_shared<TEditorJob>();
    sqlite3* db = run.PeerWrite;
    const QString season = run.Season;

    // The job's areas: the last 500 crop areas of the season (away from the paddocks the other rows
    // use), as the wizard writes a fertiliser on them, and its totals as the wizard leaves them.
    auto setUp = [job, db, season] {
        if (job->Ready)
            return;
        job->Ready = true;
        job->Season = season;
        job->Day = EncodeDate(season.toInt(), 6, 15);
        {
            const QStringList con = PeerRows(db, QStringLiteral("SELECT ConID, Cost FROM Consumables WHERE Type = 1 ORDER BY ConID LIMIT 1"));
            job->ConID = con.value(0).section(QLatin1Char('|'), 0, 0).toInt();
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, "SELECT Cost FROM Consumables WHERE ConID = ?1", -1, &st, nullptr);
            sqlite3_bind_int(st, 1, job->ConID);
            job->Cost = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_double(st, 0) : 1;
            sqlite3_finalize(st);
        }
        // A job left by a run that did not end is taken away first.
        PeerExec(db, QStringLiteral("DELETE FROM FertRecs WHERE JobNo = %1 OR URI LIKE '%2%'").arg(JobNumber).arg(QLatin1String(UriPrefix)));
        // A job number of its own (the generated diary's jobs do not take theirs from the counter).
        job->JobNo = JobNumber;
        PeerExec(db, QStringLiteral("BEGIN"));
        PeerExec(db, QStringLiteral("INSERT INTO FertRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, CropID, VarietyID, Area, PABRID, TotCst, YrPercent, "
                                "YearPCID, Applied, URI, ConID, Rate, Cost, BatchNo, MixID) SELECT 1, %1, %2, '%3', s.PdkID, s.CropCode, s.CropID, "
                                "s.VarietyID, s.Area, 0, ROUND(%4 * s.Area * %5, 2), 100, 0, 0, '%6' || s.PdkID, %7, %4, %5, '', 0 FROM (SELECT c.* FROM "
                                "CropStats c JOIN PdkStats p ON p.PdkID = c.PdkID WHERE c.[Year] = '%3' AND p.IsCurrent <> 0 ORDER BY c.PdkID DESC LIMIT %8) s")
                     .arg(job->JobNo)
                     .arg(double(job->Day))
                     .arg(season)
                     .arg(JobRate)
                     .arg(job->Cost, 0, 'g', 17)
                     .arg(QLatin1String(UriPrefix))
                     .arg(job->ConID)
                     .arg(JobAreas));
        PeerExec(db, QStringLiteral("COMMIT"));
        // The totals the wizard's posts leave.
        TTotalsAfterPosts totals;
        for (const QString& line : PeerRows(db, QStringLiteral("SELECT PdkID, CropCode FROM FertRecs WHERE JobNo = %1").arg(job->JobNo)))
            totals.Add(7, line.section(QLatin1Char('|'), 0, 0).toInt(), season, job->Day, line.section(QLatin1Char('|'), 1, 1), 5);
        totals.Apply(true);
        // The job as written, to start each save from.
        for (const char* t : {"JobEditRecs", "JobEditCrops", "JobEditSeasons", "JobEditDiary"})
            PeerExec(db, QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(QLatin1String(t)));
        const QString j = QString::number(job->JobNo);
        PeerExec(db, QStringLiteral("CREATE TEMP TABLE JobEditRecs AS SELECT * FROM FertRecs WHERE JobNo = %1").arg(j));
        PeerExec(db, QStringLiteral("CREATE TEMP TABLE JobEditCrops AS SELECT c.* FROM CropStats c WHERE EXISTS (SELECT 1 FROM JobEditRecs r WHERE r.PdkID = "
                                "c.PdkID AND r.[Year] = c.[Year])"));
        PeerExec(db, QStringLiteral("CREATE TEMP TABLE JobEditSeasons AS SELECT f.* FROM FPYStats f WHERE EXISTS (SELECT 1 FROM JobEditRecs r WHERE r.PdkID = "
                                "f.PdkID AND r.[Year] = f.[Year])"));
        PeerExec(db, QStringLiteral("CREATE TEMP TABLE JobEditDiary AS SELECT * FROM PA_Diary WHERE CAST(TheDate AS INTEGER) = %1").arg(qint64(job->Day)));
        std::printf("job editor: job %d of %d fertiliser records on the season's last crop areas\n", job->JobNo,
                    PeerRows(db, QStringLiteral("SELECT COUNT(*) FROM FertRecs WHERE JobNo = %1").arg(j)).value(0).toInt());
    };
    // Back to the job as written: its records, its areas' crop and paddock-season rows and the day's
    // diary flags.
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

    // The editor opened from the diary's row of the job (the first area's record).
    enum class TStep { None, Open, Save };
    auto step = std::make_shared<TStep>(TStep::None);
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
        if (*step == TStep::Open) {
            *cpuTaken = ThreadCpuSeconds() - *cpuStart;
            loaded->clear();
            *loaded << QString::number(WizardData.AreaList ? WizardData.AreaList->Count() : 0)
                    << QString::number(WizardData.TotalWorkedArea, 'f', 2);
            for (const TPanelForm& page : editor.Pages)
                if (page.RecsID == 5)
                    for (page.NewRecs->First(); !page.NewRecs->Eof(); page.NewRecs->Next())
                        *loaded << page.NewRecs->FieldByName(QStringLiteral("ConID"))->AsString() + QLatin1Char('|')
                                       + QString::number(page.NewRecs->FieldByName(QStringLiteral("Rate"))->AsFloat());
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
    auto editJob = [job, step](TStep what) {
        auto row = std::make_unique<TDiaryGridRowInfo>();
        row->JobNo = job->JobNo;
        row->TheDate = job->Day;
        row->RecsID = 5;
        row->Year = job->Season;
        row->Mode = 0;
        row->PABRID = 0;
        row->TableName = QStringLiteral("FertRecs");
        *step = what;
        ShowPadEdit(row.get(), nullptr);
        *step = TStep::None;
    };
    auto open = [=] {
        *cpuStart = ThreadCpuSeconds();
        editJob(TStep::Open);
    };
    auto save = [=] {
        editJob(TStep::Save);
        *cpuTaken = ThreadCpuSeconds() - *cpuStart;
    };
    auto peerShown = std::make_shared<TPeerEditor>();
    // The peer reads through a connection of its own, which sees the job as soon as it is written.
    auto peerDb = std::make_shared<std::unique_ptr<TPeerDb>>();
    const QString dataset = run.Home.Dataset();
    auto peerOpen = [job, peerShown, peerDb, dataset] {
        if (!*peerDb)
            *peerDb = std::make_unique<TPeerDb>(dataset);
        PeerOpen(**peerDb, job->JobNo, *peerShown);
    };
    // The editor's row total: the new rate over the job's whole area at the record's cost (the units
    // of application and purchase are the same). The peer saves through a connection of its own, not
    // the one that puts the job back before each round: as the program's connection, it finds its
    // cache of the dataset's pages out of date after that write and reads them again.
    auto peerSaveDb = std::make_shared<std::unique_ptr<TPeerDb>>();
    auto peerSave = [job, peerSaveDb, dataset, peerShown] {
        if (!*peerSaveDb)
            *peerSaveDb = std::make_unique<TPeerDb>(dataset, SQLITE_OPEN_READWRITE);
        PeerSave((*peerSaveDb)->Handle(), job->JobNo, EditedRate, EditedRate * peerShown->TotalArea * job->Cost, peerShown->TotalArea);
    };

    const std::string openName = "job editor, 500-record job opened", saveName = "job editor, 500-record job saved";
    run.Checks.push_back({openName, [=] {
                              setUp();
                              open();
                              peerOpen();
                              const bool same = loaded->size() == 3 && loaded->value(0).toInt() == peerShown->Areas.count()
                                                && std::fabs(loaded->value(1).toDouble() - peerShown->TotalArea) < 0.01 && peerShown->Items.rowCount() == 1
                                                && loaded->value(2) == QStringLiteral("%1|%2").arg(job->ConID).arg(JobRate);
                              std::printf("job editor opened: %s areas, %s ha, row %s; peer %d areas, %.2f ha, %d item rows: %s\n", qPrintable(loaded->value(0)),
                                          qPrintable(loaded->value(1)), qPrintable(loaded->value(2)), peerShown->Areas.count(), peerShown->TotalArea,
                                          peerShown->Items.rowCount(), same ? "the same as the peer's" : "DIFFERENT from the peer's");
                          }});
    run.Checks.push_back({saveName, [=] {
                              setUp();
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
    run.Bench.Add({openName, {{}, open, [cpuTaken] { return *cpuTaken; }}, {{}, peerOpen}, 7, "5x; flat from 1x to 10x (growth under 1.5)"});
    run.Bench.Add({saveName, {restore, save, [cpuTaken] { return *cpuTaken; }}, {restore, peerSave}, 7, "5x; flat from 1x to 10x (growth under 1.5)"});
    // The job goes again, its areas' totals brought up to date without it.
    run.Done.push_back([job, db] {
        if (!job->Ready)
            return;
        const QStringList areas = PeerRows(db, QStringLiteral("SELECT PdkID, CropCode FROM FertRecs WHERE JobNo = %1").arg(job->JobNo));
        PeerExec(db, QStringLiteral("DELETE FROM FertRecs WHERE JobNo = %1").arg(job->JobNo));
        TTotalsAfterPosts totals;
        for (const QString& line : areas)
            totals.Add(7, line.section(QLatin1Char('|'), 0, 0).toInt(), job->Season, job->Day, line.section(QLatin1Char('|'), 1, 1), 5);
        totals.Apply(true);
    });
}

} // namespace JobEditorRows

static const int jobEditorRowsRegistered = ScaleRows::Register(&JobEditorRows::AddJobEditorRows);
