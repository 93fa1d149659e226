// The first open of a dataset that an older version left: its client data steps all run, as when
// the program opens it after an upgrade. The dataset is a copy of the scale's own with the steps'
// done-flags removed and its crop totals (actual and budget) holding seed details, as the older
// structure kept them; the program opens the copy and runs its data steps (`InitialiseClientData`),
// against a peer that makes the same repairs on another copy with grouped UPDATE statements of the
// sqlite3 C API in one transaction. The sowings' seed details and the rows' client numbers of both
// copies are compared before anything is timed.
//
// The program's side switches to its copy before the steps and back to the scale's dataset after
// them, outside the processor time it reports (the steps' own, on this thread).
//
// Options: --first-open-steps prints each step's own time (each run again alone on the repaired
// copy), to find the steps that cost.

#include "bench/Scale/ScaleRows.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/CompanySettings.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/ClientData.h"
#include "Shared/db/dBLists.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilDatabases.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <chrono>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

using namespace ScaleRows;
using BenchSupport::ThreadCpuSeconds;

// The seed details an older structure kept in the crop totals.
const char* const SeedColumns[] = {"SeedEstablishmentRate DOUBLE", "SeedWeight DOUBLE", "SeedWeightScale SMALLINT", "Germination DOUBLE",
                                   "SeedFieldLossPerc DOUBLE", "SeedGraded BIT DEFAULT 0", "SeedInoculation BIT DEFAULT 0"};

bool Exec(sqlite3* db, const QString& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "first open: %s: %s\n", qPrintable(sql.left(200)), error ? error : "");
        sqlite3_free(error);
        return false;
    }
    return true;
}

long long Integer(sqlite3* db, const QString& sql)
{
    sqlite3_stmt* st = nullptr;
    long long value = -1;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        value = sqlite3_column_int64(st, 0);
    else
        std::fprintf(stderr, "first open: %s: %s\n", qPrintable(sql.left(200)), sqlite3_errmsg(db));
    sqlite3_finalize(st);
    return value;
}

// A fresh copy, on the disk before the timed work starts (so that neither side's writes wait for the
// copy's own).
bool CopyFile(const QString& from, const QString& to)
{
    for (const QString& f : {to, to + QStringLiteral("-wal"), to + QStringLiteral("-shm"), to + QStringLiteral("-journal")})
        QFile::remove(f);
    if (!QFile::copy(from, to))
        return false;
    QFile copy(to);
    if (copy.open(QIODevice::ReadWrite))
        ::fsync(copy.handle());
    return true;
}

// The peer's repairs: the client number of every row, every crop row active, the seed details of each
// job and season from the crop totals of its last sowing that has them (actual or budget by the
// sowing's plan), and the steps' done-flags, in one transaction.
void PeerRepairs(const QString& file, const QStringList& steps)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(db, 5000);
    Exec(db, QStringLiteral("BEGIN"));
    // The client number of every table that has one, where it is not the dataset's.
    {
        QStringList tables;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT m.name FROM sqlite_master m WHERE m.type = 'table' AND EXISTS (SELECT 1 FROM pragma_table_info(m.name) c WHERE "
                               "c.name = 'ClientID' COLLATE NOCASE)",
                           -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            tables << Text(st, 0);
        sqlite3_finalize(st);
        for (const QString& t : tables)
            Exec(db, QStringLiteral("UPDATE \"%1\" SET ClientID = 1 WHERE ClientID IS NOT 1").arg(t));
    }
    // Every crop row active.
    for (const char* table : {"CropStats", "CropStats_Budget"})
        Exec(db, QStringLiteral("UPDATE %1 SET IsActive = -1 WHERE IsActive IS NULL OR IsActive = 0").arg(QString::fromLatin1(table)));
    Exec(db, QStringLiteral("DROP TABLE IF EXISTS temp.PeerLastSowing"));
    Exec(db, QStringLiteral("CREATE TEMP TABLE PeerLastSowing AS SELECT MAX(q.AutoRecID) AS AutoRecID FROM CropRecs q LEFT JOIN PABR p ON "
                            "p.PABRID = q.PABRID WHERE q.MainCrop <> 0 AND ((IFNULL(p.PABRType, 0) = 0 AND EXISTS (SELECT 1 FROM CropStats t WHERE "
                            "t.ClientID = q.ClientID AND t.PdkID = q.PdkID AND t.[Year] = q.[Year] AND t.CropCode = q.CropCode)) OR (p.PABRType = 3 "
                            "AND EXISTS (SELECT 1 FROM CropStats_Budget t WHERE t.ClientID = q.ClientID AND t.PdkID = q.PdkID AND t.[Year] = q.[Year] "
                            "AND t.CropCode = q.CropCode AND t.BudgetID = q.PABRID))) GROUP BY q.ClientID, q.JobNo, q.[Year]"));
    for (const char* table : {"CropStats", "CropStats_Budget"}) {
        const bool budget = QLatin1String(table) == QLatin1String("CropStats_Budget");
        Exec(db, QStringLiteral("UPDATE CropRecs SET SeedEstablishmentRate = g.Rate, SeedWeight = g.Weight, SeedWeightScale = g.Scale, Germination = "
                                "g.Germ, SeedFieldLossPerc = g.Loss, SeedGraded = g.Graded, SeedInoculation = g.Inoc, SoilMoisture = g.Moisture FROM "
                                "(SELECT s.ClientID, s.JobNo, s.[Year], IFNULL(t.SeedEstablishmentRate, 0) AS Rate, IFNULL(CAST(t.SeedWeight AS INTEGER), 0) "
                                "AS Weight, IFNULL(CAST(t.SeedWeightScale AS INTEGER), 1) AS Scale, IFNULL(CAST(t.Germination AS INTEGER), 0) AS Germ, "
                                "IFNULL(CAST(t.SeedFieldLossPerc AS INTEGER), 0) AS Loss, CASE WHEN t.SeedGraded <> 0 THEN 1 ELSE 0 END AS Graded, CASE "
                                "WHEN t.SeedInoculation <> 0 THEN 1 ELSE 0 END AS Inoc, IFNULL(t.SoilMoisture, 0) AS Moisture FROM PeerLastSowing l JOIN "
                                "CropRecs s ON s.AutoRecID = l.AutoRecID LEFT JOIN PABR p ON p.PABRID = s.PABRID JOIN %1 t ON t.ClientID = s.ClientID AND "
                                "t.PdkID = s.PdkID AND t.[Year] = s.[Year] AND t.CropCode = s.CropCode%2 WHERE IFNULL(p.PABRType, 0) = %3) g WHERE "
                                "CropRecs.ClientID = g.ClientID AND CropRecs.JobNo = g.JobNo AND CropRecs.[Year] = g.[Year]")
                     .arg(QString::fromLatin1(table), budget ? QStringLiteral(" AND t.BudgetID = s.PABRID") : QString(),
                          budget ? QStringLiteral("3") : QStringLiteral("0")));
    }
    Exec(db, QStringLiteral("DROP TABLE temp.PeerLastSowing"));
    for (const QString& step : steps)
        Exec(db, QStringLiteral("INSERT INTO Config (ClientID, [Domain], Value1) VALUES (1, '%1', '1')").arg(step));
    Exec(db, QStringLiteral("COMMIT"));
    sqlite3_close(db);
}

// Points the program at a dataset file, as a switch of dataset does, without its checks and steps.
void OpenDataset(const QString& file)
{
    CloseDatabase(TavAliasName(TTavAlias::TAV));
    SetTavDBPath(TTavAlias::TAV, file);
    SetCurrentClientID(1);
    OpenDatabases();
    SetCompanySettings(0);
}

struct TFirstOpen {
    QString Original, Older, Project, Peer;
    QStringList Steps;
    double Cpu = 0, Clock = 0;
    bool Ready = false;
};

void AddFirstOpenRows(TRun& run)
{
    auto s = std::make_shared<TFirstOpen>();
    s->Original = run.Home.Dataset();
    const QDir out(run.OutFolder);
    s->Older = out.filePath(QStringLiteral("older.mdb"));
    s->Project = out.filePath(QStringLiteral("project-open.mdb"));
    s->Peer = out.filePath(QStringLiteral("peer-open.mdb"));
    const int scale = run.Scale;
    // The dataset as an older version left it: made once, when a row of this unit is first asked for.
    auto ready = [s] {
        if (s->Ready)
            return;
        s->Ready = true;
        if (!IsAdminUser())
            SetUserIsAdmin(true); // the data steps are an administrator's
        s->Steps = ClientDataStepNames({});
        QFile::remove(s->Older);
        sqlite3* db = nullptr;
        sqlite3_open_v2(s->Original.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_busy_timeout(db, 5000);
        const bool copied = Exec(db, QStringLiteral("VACUUM INTO '%1'").arg(s->Older));
        sqlite3_close(db);
        if (!copied)
            std::exit(3);
        sqlite3_open_v2(s->Older.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        Exec(db, QStringLiteral("BEGIN"));
        for (const char* table : {"CropStats", "CropStats_Budget"}) {
            for (const char* column : SeedColumns)
                Exec(db, QStringLiteral("ALTER TABLE %1 ADD %2").arg(QString::fromLatin1(table), QString::fromLatin1(column)));
            Exec(db, QStringLiteral("UPDATE %1 SET SeedEstablishmentRate = 50 + PdkID % 100, SeedWeight = 30 + (PdkID % 17) * 0.75, SeedWeightScale = "
                                    "CASE WHEN PdkID % 5 = 0 THEN NULL ELSE 1 + PdkID % 3 END, Germination = 80 + (PdkID % 20) * 0.9, SeedFieldLossPerc = "
                                    "PdkID % 12 + 0.5, SeedGraded = PdkID % 2, SeedInoculation = (PdkID / 2) % 2, SoilMoisture = 10 + PdkID % 30")
                         .arg(QString::fromLatin1(table)));
        }
        QStringList quoted;
        for (const QString& step : s->Steps)
            quoted << QLatin1Char('\'') + step + QLatin1Char('\'');
        Exec(db, QStringLiteral("DELETE FROM Config WHERE [Domain] IN (%1)").arg(quoted.join(QLatin1Char(','))));
        Exec(db, QStringLiteral("COMMIT"));
        std::printf("first open: an older dataset of %lld sowings, %lld crop totals and %lld budget crop totals with seed details, %lld data steps "
                    "not run\n",
                    Integer(db, QStringLiteral("SELECT COUNT(*) FROM CropRecs WHERE MainCrop <> 0")), Integer(db, QStringLiteral("SELECT COUNT(*) FROM CropStats")),
                    Integer(db, QStringLiteral("SELECT COUNT(*) FROM CropStats_Budget")), qlonglong(s->Steps.size()));
        sqlite3_close(db);
    };
    auto prepare = [s, ready] {
        ready();
        CopyFile(s->Older, s->Project);
    };
    auto open = [s] {
        // The switch names the dataset in the user's settings: the scale's own is named again
        // whatever happens, so that a failed step leaves the home as it was.
        const auto back = qScopeGuard([s] { OpenDataset(s->Original); });
        OpenDataset(s->Project);
        const double cpu = ThreadCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        InitialiseClientData({});
        s->Clock = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        s->Cpu = ThreadCpuSeconds() - cpu;
    };
    auto peerPrepare = [s, ready] {
        ready();
        CopyFile(s->Older, s->Peer);
    };
    auto peerOpen = [s] { PeerRepairs(s->Peer, s->Steps); };
    const std::string name = "first open of an older dataset, its data steps";
    // After the last round the copies go (made again if the row runs again), and what is still to be
    // written to the disk is written: at 10x each round writes about a gigabyte, which the system would
    // otherwise go on writing out while the rows after this one are timed.
    auto removeCopies = [s] {
        for (const QString& file : {s->Older, s->Project, s->Peer})
            for (const QString& f : {file, file + QStringLiteral("-wal"), file + QStringLiteral("-shm"), file + QStringLiteral("-journal")})
                QFile::remove(f);
        s->Ready = false;
        ::sync();
    };
    // The row runs after every other: its copies push the dataset's pages out of the file caches.
    run.Bench.Add({name, {prepare, open, [s] { return s->Cpu; }}, {peerPrepare, peerOpen}, 3, "within 10 s at 10x", 0, removeCopies, true});
    run.Checks.push_back({"first open", [s, prepare, open, peerPrepare, peerOpen, removeCopies, scale, &run] {
                              prepare();
                              open();
                              std::printf("first open at %dx: the data steps took %.2f s (processor %.2f s)\n", scale, s->Clock, s->Cpu);
                              peerPrepare();
                              peerOpen();
                              sqlite3* db = nullptr;
                              sqlite3_open_v2(s->Project.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
                              Exec(db, QStringLiteral("ATTACH '%1' AS peer").arg(s->Peer));
                              Exec(db, QStringLiteral("ATTACH '%1' AS older").arg(s->Older));
                              const QString details = QStringLiteral(
                                  "SELECT AutoRecID, ClientID, JobNo, [Year], SeedEstablishmentRate, SeedWeight, SeedWeightScale, Germination, "
                                  "SeedFieldLossPerc, SeedGraded <> 0, SeedInoculation <> 0, SoilMoisture FROM %1.CropRecs");
                              const long long differ =
                                  Integer(db, QStringLiteral("SELECT COUNT(*) FROM (%1 EXCEPT %2)").arg(details.arg(QStringLiteral("main")), details.arg(QStringLiteral("peer"))))
                                  + Integer(db, QStringLiteral("SELECT COUNT(*) FROM (%1 EXCEPT %2)").arg(details.arg(QStringLiteral("peer")), details.arg(QStringLiteral("main"))));
                              const long long changed =
                                  Integer(db, QStringLiteral("SELECT COUNT(*) FROM (%1 EXCEPT %2)").arg(details.arg(QStringLiteral("main")), details.arg(QStringLiteral("older"))));
                              const long long flags = Integer(db, QStringLiteral("SELECT COUNT(*) FROM Config WHERE Value1 <> '0' AND [Domain] IN (SELECT [Domain] FROM "
                                                                                 "peer.Config)"));
                              std::printf("first open: %lld sowing rows differ from the peer's (%lld rows given seed details; %lld done-flags)\n", differ,
                                          changed, flags);
                              sqlite3_close(db);
                              if (Flag(run.Argc, run.Argv, "--first-open-steps")) {
                                  const auto back = qScopeGuard([s] { OpenDataset(s->Original); });
                                  OpenDataset(s->Project);
                                  for (const QString& step : s->Steps) {
                                      ExecuteSQL(QStringLiteral("DELETE FROM Config WHERE [Domain] = :Step"), {{"Step", step}});
                                      const auto start = std::chrono::steady_clock::now();
                                      InitialiseClientData({});
                                      const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                                      std::printf("  %-44s %9.1f ms\n", qPrintable(step), took * 1000);
                                  }
                              }
                              removeCopies();
                          }});
    // Peak memory: each side in a child of its own, from copies made first.
    run.Memory.push_back({"first open", "the first open's data steps", "none (the peer's noted)", open, peerOpen, [prepare, peerPrepare] {
                              prepare();
                              peerPrepare();
                          }});
}

const int firstOpenRowsRegistered = Register(&AddFirstOpenRows);

} // namespace
