// Saving a budget as a new budget: a 2008 budget of 20,000 records in 4,000 jobs (fertiliser,
// chemical and machinery records of each job, and the job's notes) copied whole into a new 2010
// budget by the Budgets dialog's copy, against the floor of the same work: an INSERT ... SELECT per
// table through the sqlite3 C API, writing the same rows (new job numbers, the new budget's key and
// season, dates two years on) in one transaction. The same pair at a tenth of the data gives the
// growth of each side at ten times the data.

#include "bench/BenchSchemaData.h"
#include "bench/BenchSupport.h"
#include "Shared/CropAreas/PABR.h"
#include "Cropping/View/PdkBudgetsMaint.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/GlobalModules.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/DBAlias.h"
#include "src/DbDDF/AccessDDF.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Engine.h"
#include "src/Platform/Registry/Registry.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Vcl/Dialogs.h"

#include <QApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <sqlite3.h>

using namespace BenchSupport;

namespace {

constexpr int RecordsPerJob = 5;
constexpr int CopyID = 8000; // the budget each side writes, removed before each round
const char* const RecordTables[] = {"FertRecs", "ChemRecs", "MachRecs"};

using BenchSchemaData::OpenProgramDatasets;
using BenchSchemaData::TQuietHandler;

using BenchSchemaData::Exec;

// The source budget (key source, season 2008) with jobs of five records each, spread over the three
// record tables so that one job has rows in several of them, and one note per job. Job numbers start
// at firstJob and stay below the primary key counter, as the program's own do.
void Fill(sqlite3* db, int source, int jobs, int firstJob)
{
    Exec(db, QStringLiteral("INSERT INTO PABR (ClientID, PABRID, PABRName, PABRType, StartOrRecheckedDate, EndDate, RecNum, BudgetType, Season) "
                            "VALUES (1, %1, 'Budget %1', 3, %2, %3, 0, 0, 2008)")
                 .arg(source)
                 .arg(double(EncodeDate(2008, 3, 1)))
                 .arg(double(EncodeDate(2009, 2, 1))));
    const double first = double(EncodeDate(2008, 3, 3));
    for (int j = 0; j < jobs; ++j) {
        const int job = firstJob + j;
        Exec(db, QStringLiteral("INSERT INTO JobNotes (ClientID, JobNo, Notes) VALUES (1, %1, 'Job %1 notes')").arg(job));
        for (int r = 0; r < RecordsPerJob; ++r) {
            const QString table = QString::fromLatin1(RecordTables[(j + r) % 3]);
            const bool mach = table == QLatin1String("MachRecs");
            Exec(db, QStringLiteral("INSERT INTO %1 (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, Area, PABRID, TotCst%2) "
                                    "VALUES (1, %3, %4, '2008', %5, 'A', 50, %6, %7%8)")
                         .arg(table, mach ? QStringLiteral(", Hours, Labour, Fuel, OHeads") : QStringLiteral(", ConID, Rate"))
                         .arg(job)
                         .arg(first + (j * 7) % 330)
                         .arg(100 + (j * RecordsPerJob + r) % 300)
                         .arg(source)
                         .arg(20 + r)
                         .arg(mach ? QStringLiteral(", 4, 10, 5, 20") : QStringLiteral(", 501, 80")));
        }
    }
}

// The farm, its paddocks and a product, then the two budgets: the large one and one of a tenth.
void FillAll(const QString& file, int jobs)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    Exec(db, QStringLiteral("BEGIN"));
    Exec(db, QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1, 1, 'Home')"));
    Exec(db, QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, Cost, PurchUnits, ApplUnits) VALUES (1, 501, 'Urea', 1, 100, 3, 2)"));
    for (int p = 0; p < 300; ++p)
        Exec(db, QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, [Size], AArea, IsCurrent) VALUES (1, %1, 1, 'Paddock %2', 100, 100, -1)")
                     .arg(100 + p)
                     .arg(p, 3, 10, QLatin1Char('0')));
    Fill(db, 9001, jobs, 1000);
    Fill(db, 9002, jobs / 10, 1000 + jobs);
    Exec(db, QStringLiteral("INSERT INTO Formulae (ClientID) SELECT 1 WHERE NOT EXISTS (SELECT * FROM Formulae)"));
    Exec(db, QStringLiteral("UPDATE Formulae SET PrimaryID = %1").arg(1000 + jobs + jobs / 10 + 100));
    Exec(db, QStringLiteral("COMMIT"));
    sqlite3_close(db);
}

// The copy removed before a round: the new budget's row, records, totals and its jobs' notes.
void RemoveCopy()
{
    ExecuteSQL(QStringLiteral("DELETE FROM JobNotes WHERE JobNo IN (SELECT JobNo FROM FertRecs WHERE PABRID = %1 UNION SELECT JobNo FROM ChemRecs WHERE "
                              "PABRID = %1 UNION SELECT JobNo FROM MachRecs WHERE PABRID = %1)")
                   .arg(CopyID));
    for (const char* table : RecordTables)
        ExecuteSQL(QStringLiteral("DELETE FROM %1 WHERE PABRID = %2").arg(QString::fromLatin1(table)).arg(CopyID));
    ExecuteSQL(QStringLiteral("DELETE FROM PABR WHERE PABRID = %1").arg(CopyID));
}

// The new budget's row, as the dialog posts it before the copy.
void AddCopyRow()
{
    RemoveCopy();
    InsertPABRRecord(1, CopyID, QStringLiteral("Copy"), ptBudget, EncodeDate(2008, 3, 1), EncodeDate(2009, 2, 1), 0, 0, QStringLiteral("2008"), true);
}

// The columns of a table but its own counter.
QStringList CopiedColumns(sqlite3* db, const char* table)
{
    QStringList columns;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, QStringLiteral("PRAGMA table_info(%1)").arg(QString::fromLatin1(table)).toUtf8().constData(), -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        if (name.compare(QLatin1String("AutoRecID"), Qt::CaseInsensitive) != 0)
            columns << name;
    }
    sqlite3_finalize(st);
    return columns;
}

// The floor: each table's rows written by one INSERT ... SELECT, a job's new number its old one
// moved past the counter, the key, season and dates of the new budget, and the jobs' notes.
int InsertSelect(const QString& file, int source, int jobOffset)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    sqlite3_busy_timeout(db, 5000);
    Exec(db, QStringLiteral("BEGIN IMMEDIATE"));
    const QString jobs = QStringLiteral("SELECT JobNo FROM FertRecs WHERE PABRID = %1 UNION SELECT JobNo FROM ChemRecs WHERE PABRID = %1 UNION "
                                        "SELECT JobNo FROM MachRecs WHERE PABRID = %1")
                             .arg(source);
    int rows = 0;
    for (const char* table : RecordTables) {
        const QStringList columns = CopiedColumns(db, table);
        QStringList values;
        for (const QString& c : columns) {
            const QString lower = c.toLower();
            if (lower == QLatin1String("jobno"))
                values << QStringLiteral("JobNo + %1").arg(jobOffset);
            else if (lower == QLatin1String("pabrid"))
                values << QString::number(CopyID);
            else if (lower == QLatin1String("year"))
                values << QStringLiteral("'2010'");
            else if (lower == QLatin1String("thedate"))
                values << QStringLiteral("julianday(date(TheDate + 2415018.5, '+2 years')) - 2415018.5 + (TheDate - floor(TheDate))");
            else if (lower == QLatin1String("uri") || lower == QLatin1String("exportstatuscode"))
                values << QStringLiteral("NULL");
            else
                values << QLatin1Char('[') + c + QLatin1Char(']');
        }
        QStringList quoted;
        for (const QString& c : columns)
            quoted << QLatin1Char('[') + c + QLatin1Char(']');
        Exec(db, QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE PABRID = %4")
                     .arg(QString::fromLatin1(table), quoted.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")))
                     .arg(source));
        rows += sqlite3_changes(db);
    }
    const QStringList noteColumns = CopiedColumns(db, "JobNotes");
    QStringList noteValues;
    for (const QString& c : noteColumns)
        noteValues << (c.compare(QLatin1String("JobNo"), Qt::CaseInsensitive) == 0 ? QStringLiteral("JobNo + %1").arg(jobOffset)
                       : c.compare(QLatin1String("URI"), Qt::CaseInsensitive) == 0 ? QStringLiteral("NULL")
                                                                                   : QLatin1Char('[') + c + QLatin1Char(']'));
    QStringList quotedNotes;
    for (const QString& c : noteColumns)
        quotedNotes << QLatin1Char('[') + c + QLatin1Char(']');
    Exec(db, QStringLiteral("INSERT INTO JobNotes (%1) SELECT %2 FROM JobNotes WHERE JobNo IN (%3)")
                 .arg(quotedNotes.join(QStringLiteral(", ")), noteValues.join(QStringLiteral(", ")), jobs));
    rows += sqlite3_changes(db);
    Exec(db, QStringLiteral("UPDATE PABR SET Season = 2010, StartOrRecheckedDate = StartOrRecheckedDate + 730, EndDate = EndDate + 730 WHERE PABRID = %1")
                 .arg(CopyID));
    Exec(db, QStringLiteral("COMMIT"));
    sqlite3_close(db);
    return rows;
}

// What a copy holds: its records and its jobs' notes.
int CopiedRows()
{
    return GetIntegerFromSQL(QStringLiteral("SELECT (SELECT COUNT(*) FROM FertRecs WHERE PABRID = %1) + (SELECT COUNT(*) FROM ChemRecs WHERE PABRID = %1) + "
                                            "(SELECT COUNT(*) FROM MachRecs WHERE PABRID = %1) + (SELECT COUNT(*) FROM JobNotes WHERE JobNo IN "
                                            "(SELECT JobNo FROM FertRecs WHERE PABRID = %1 UNION SELECT JobNo FROM ChemRecs WHERE PABRID = %1 UNION "
                                            "SELECT JobNo FROM MachRecs WHERE PABRID = %1))")
                                 .arg(CopyID));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int jobs = 4000;
    for (int i = 1; i < argc; ++i)
        if (qstrncmp(argv[i], "--jobs=", 7) == 0)
            jobs = std::max(10, std::atoi(argv[i] + 7));
    TPairBench bench("A budget saved as a new budget (" + std::to_string(jobs * RecordsPerJob) + " records in " + std::to_string(jobs) +
                     " jobs, and a tenth of it) against INSERT ... SELECT of the same rows");
    QTemporaryDir dir;
    const QString data = dir.path() + QStringLiteral("/");
    TQuietHandler quiet;
    SetModalHandler(&quiet);
    const QString main = OpenProgramDatasets(data, [&](const QString& file) { FillAll(file, jobs); });

    TPdkBudgetsForm form(nullptr, TPdkBudgetsForm::bmSaveAs);
    bool copied = true;
    const auto copyBudget = [&form, &copied](int source) {
        return [&form, &copied, source] { copied = form.DoCopyBudgetRecs(source, CopyID, QStringLiteral("2008"), QStringLiteral("2010")) && copied; };
    };
    // The floor's new job numbers lie past every number the program has given.
    const auto insertSelect = [&main](int source) {
        return [&main, source] { InsertSelect(main, source, GetIntegerFromSQL(QStringLiteral("SELECT PrimaryID FROM Formulae"))); };
    };
    const int records = jobs * RecordsPerJob;
    bench.Add({"save as, a tenth / INSERT ... SELECT", {AddCopyRow, copyBudget(9002)}, {AddCopyRow, insertSelect(9002)}, 5, "", double(records / 10)});
    bench.Add({"save as / INSERT ... SELECT", {AddCopyRow, copyBudget(9001)}, {AddCopyRow, insertSelect(9001)}, 3, "within 3 times", double(records)});
    if (!bench.ParseOptions(argc, argv))
        return 0;

    // Each side once before the timing: what it writes, checked alike, and its peak memory.
    const int expected = records + jobs;
    AddCopyRow();
    const double projectPeak = PeakResidentMb(copyBudget(9001));
    const int projectRows = CopiedRows();
    AddCopyRow();
    const double peerPeak = PeakResidentMb(insertSelect(9001));
    const int peerRows = CopiedRows();
    if (!copied || projectRows != expected || peerRows != expected) {
        std::fprintf(stderr, "the copies differ: expected %d rows, project %d, peer %d\n", expected, projectRows, peerRows);
        return 1;
    }
    std::printf("rows written by each side: %d; peak resident growth: project %.1f MB, peer %.1f MB\n", expected, projectPeak, peerPeak);
    bench.Run();
    if (!copied)
        std::fprintf(stderr, "a timed copy failed\n");
    FreeGlobalDataModules();
    SetModalHandler(nullptr);
    return copied ? 0 : 1;
}
