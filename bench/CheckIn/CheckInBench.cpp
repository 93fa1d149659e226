// A check-in of a remote copy's update file: a farm of 40 paddocks over two farms whose consultant
// recorded a season's diary at the remote site, half sprays, a quarter fertiliser and a quarter harvest
// records, all keys above the log-out's counter. The project side runs the whole check-in (the header
// checks, the list pass, the edit/delete scan, the data records with their keys shifted above the
// master's counter, the counter raised, the paddock-season totals and the diary flags of every paddock,
// season and date touched), in its one transaction; the peer, the floor of the same reading and
// writing, reads the file with QXmlStreamReader and inserts its rows with the keys shifted in one
// transaction through the sqlite3 C API. The same pair at ten times the records gives each side's growth.

#include "Exchange/TableObject.h"
#include "Exchange/XMLClientDataLogin.h"
#include "bench/BenchSchemaData.h"
#include "bench/BenchSupport.h"
#include "Shared/db/GlobalModules.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilDatabases.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Vcl/Dialogs.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <sqlite3.h>

using namespace BenchSupport;
using BenchSchemaData::Exec;
using BenchSchemaData::OpenProgramDatasets;
using BenchSchemaData::TQuietHandler;

namespace {

// Indexed by record number modulo 4, so the doubled ChemRecs entry is what gives sprays half the
// records. Record 6 gives 6 % 4 = 2, a FertRecs row.
const char* const Tables[] = {"ChemRecs", "ChemRecs", "FertRecs", "HarvRecs"};

// Seeds the project side's database through a connection of its own. The IDs are a contract with
// MakeFile: paddocks 200 to 239, crop 300 and client 1 are what its records refer to, so a change
// here has to be made there too.
void FillFarm(const QString& file)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    Exec(db, QStringLiteral("BEGIN"));
    for (int farm = 0; farm < 2; ++farm)
        Exec(db, QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1, %1, 'Farm %1')").arg(100 + farm));
    // Paddocks alternate between the two farms: p = 3 becomes paddock 203 on farm 101.
    for (int p = 0; p < 40; ++p)
        Exec(db, QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, IsCurrent) VALUES (1, %1, %2, 'Paddock %1', -1)")
                     .arg(200 + p)
                     .arg(100 + p % 2));
    Exec(db, QStringLiteral("INSERT INTO CropNames (CropID, CropName) VALUES (300, 'Wheat')"));
    // Reset sets the key counter with an UPDATE, which needs a row to act on; one is added only if
    // the table is empty.
    Exec(db, QStringLiteral("INSERT INTO Formulae (ClientID) SELECT 1 WHERE NOT EXISTS (SELECT * FROM Formulae)"));
    // The log-out that the update file answers: exportedid 1 and LastPrimaryID 5000 match the
    // exportedid and primaryid in MakeFile's header.
    Exec(db, QStringLiteral("INSERT INTO BackupLog (ClientID, exportedid, LoggedIn, LastPrimaryID) VALUES (1, 1, 0, 5000)"));
    Exec(db, QStringLiteral("COMMIT"));
    sqlite3_close(db);
}

// The update file of the records, keys from 5001 (above the log-out's 5000).
QString MakeFile(const QString& dir, int records)
{
    // The record count is part of the name, so the small and the large file can share a directory.
    // The directory has to end in a slash.
    const QString name = dir + QStringLiteral("update%1.xml").arg(records);
    QFile f(name);
    f.open(QIODevice::WriteOnly);
    QByteArray t = "<?xml version=\"1.0\"?>\r\n<root>\r\n  <databaseid>1</databaseid>\r\n  <clientid>1</clientid>\r\n  <primaryid>5000</primaryid>\r\n"
                   "  <exportedid>1</exportedid>\r\n  <lsedit>0</lsedit>\r\n  <isvitonly>0</isvitonly>\r\n  <isvitpromoted>0</isvitpromoted>\r\n"
                   "  <remotekeeplsedit>0</remotekeeplsedit>\r\n  <contactdetails>\r\n    <record>\r\n      <childname>Main</childname>\r\n"
                   "    </record>\r\n  </contactdetails>\r\n  <tables>\r\n";
    // Rows are grouped by table, so each pass walks all the records and keeps those whose slot in
    // Tables names this table. A key depends on i alone and is therefore unique across the three
    // tables.
    for (const char* table : {"ChemRecs", "FertRecs", "HarvRecs"}) {
        t += QByteArray("    <") + table + ">\r\n";
        for (int i = 0; i < records; ++i) {
            if (qstrcmp(Tables[i % 4], table) != 0)
                continue;
            // The span of 240 days ends on 26 October 2006 (i = 239), so the fixed Year of 2006
            // agrees with each date.
            const QDate day = QDate(2006, 3, 1).addDays(i % 240);
            // The URI repeats the unshifted key behind "R-". That prefix is how Reset and Written
            // tell checked-in rows from others, whatever key a row ends up with.
            t += QStringLiteral("      <record>\r\n        <ClientID>1</ClientID>\r\n        <JobNo>%1</JobNo>\r\n        <TheDate>%2</TheDate>\r\n"
                                "        <Year>2006</Year>\r\n        <PdkID>%3</PdkID>\r\n        <CropID>300</CropID>\r\n        <Area>%4</Area>\r\n"
                                "        <TotCst>%5</TotCst>\r\n        <URI>R-%1</URI>\r\n      </record>\r\n")
                     .arg(5001 + i)
                     .arg(day.toString(QStringLiteral("dd/MM/yyyy")))
                     .arg(200 + i % 40)
                     .arg(10 + i % 30)
                     .arg(double(i % 997) / 10)
                     .toUtf8();
        }
        t += QByteArray("    </") + table + ">\r\n";
    }
    t += "  </tables>\r\n</root>\r\n";
    f.write(t);
    return name;
}

// Puts back the state both sides start from: no checked-in rows, the counter at 5200 and the
// log-out open again. Without it a second run would meet the rows of the first, and the peer would
// insert the same keys twice.
void Reset()
{
    for (const char* table : {"ChemRecs", "FertRecs", "HarvRecs"})
        ExecuteSQL(QStringLiteral("DELETE FROM %1 WHERE URI LIKE 'R-%'").arg(QLatin1String(table)));
    // The counter stands 200 above the log-out's 5000, which is the shift Floor applies as its
    // offset.
    ExecuteSQL(QStringLiteral("UPDATE Formulae SET PrimaryID = 5200"));
    ExecuteSQL(QStringLiteral("UPDATE BackupLog SET LoggedIn = 0"));
}

// Runs one check-in with a login object made for this call. It counts as a success only if it is
// both done and free of errors; otherwise the message goes to stderr and the caller gets false.
bool CheckIn(const QString& file, const TStringList& catalogue)
{
    Exchange::XMLClientDataLogin login(1, false, QStringLiteral("Log In Client Data"));
    const Exchange::TCheckInResult result = login.RunCheckIn(file, catalogue);
    if (!result.Done || result.ErrorsOccurred)
        std::fprintf(stderr, "the check-in failed: %s\n", qPrintable(result.Message));
    return result.Done && !result.ErrorsOccurred;
}

// The floor: the file read with QXmlStreamReader, each record inserted with its keys shifted.
void Floor(const QString& main, const QString& file)
{
    sqlite3* db = nullptr;
    sqlite3_open(main.toUtf8().constData(), &db);
    // If another connection holds the file, wait up to five seconds for it. BEGIN IMMEDIATE takes
    // the write lock at once, so that wait falls here and not in the middle of the inserts.
    sqlite3_busy_timeout(db, 5000);
    Exec(db, QStringLiteral("BEGIN IMMEDIATE"));
    // One prepared statement per table, reused for each of its records. The keys also serve below
    // as the test of whether an element belongs to a diary table.
    QHash<QString, sqlite3_stmt*> inserts;
    for (const char* table : {"ChemRecs", "FertRecs", "HarvRecs"}) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, QStringLiteral("INSERT INTO %1 (ClientID, JobNo, TheDate, Year, PdkID, CropID, Area, TotCst, URI) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                                   .arg(QLatin1String(table)).toUtf8().constData(), -1, &st, nullptr);
        inserts.insert(QLatin1String(table), st);
    }
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    QXmlStreamReader xml(&f);
    QString table;
    QHash<QString, QString> record;
    // Depth counts open elements: root 1, tables 2, a table's name 3, record 4, a field 5.
    int depth = 0;
    // The first key, 5001, becomes 5201, just above the counter that Reset leaves.
    const int offset = 200;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            // The record under contactdetails also sits at depth 3 and sets table to "record". No
            // statement has that name, so its childname, closing at depth 4, inserts nothing.
            if (depth == 3)
                table = xml.name().toString();
            else if (depth == 5)
                record.insert(xml.name().toString(), xml.readElementText()), --depth;
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == 4 && inserts.contains(table)) {
                sqlite3_stmt* st = inserts.value(table);
                sqlite3_bind_int(st, 1, 1);
                sqlite3_bind_int(st, 2, record.value("JobNo").toInt() + offset);
                // Dates are stored as days since 30 December 1899: 01/03/2006 becomes 38777. The
                // format has to match the one MakeFile writes.
                sqlite3_bind_double(st, 3, QDate(1899, 12, 30).daysTo(QDate::fromString(record.value("TheDate"), QStringLiteral("dd/MM/yyyy"))));
                const QByteArray year = record.value("Year").toUtf8(), uri = record.value("URI").toUtf8();
                // SQLITE_TRANSIENT makes SQLite take its own copy, as the binding stays on the
                // statement after these local byte arrays are gone.
                sqlite3_bind_text(st, 4, year.constData(), int(year.size()), SQLITE_TRANSIENT);
                sqlite3_bind_int(st, 5, record.value("PdkID").toInt());
                sqlite3_bind_int(st, 6, record.value("CropID").toInt());
                sqlite3_bind_double(st, 7, record.value("Area").toDouble());
                sqlite3_bind_double(st, 8, record.value("TotCst").toDouble());
                sqlite3_bind_text(st, 9, uri.constData(), int(uri.size()), SQLITE_TRANSIENT);
                sqlite3_step(st);
                // A reset keeps the old bindings, which does no harm because all nine are bound
                // again for the next record.
                sqlite3_reset(st);
                // Emptied so that a field absent from the next record cannot take this one's
                // value.
                record.clear();
            }
            --depth;
        }
    }
    // Iterating a QHash gives its values, here the statements. They have to be finalized first,
    // since sqlite3_close refuses to close a connection that still has some.
    for (sqlite3_stmt* st : inserts)
        sqlite3_finalize(st);
    Exec(db, QStringLiteral("UPDATE Formulae SET PrimaryID = (SELECT MAX(JobNo) + 1 FROM ChemRecs)"));
    Exec(db, QStringLiteral("COMMIT"));
    sqlite3_close(db);
}

// Counts the rows of either side by their URI prefix, so the shifted keys need not be known.
int Written()
{
    return GetIntegerFromSQL(QStringLiteral("SELECT (SELECT COUNT(*) FROM ChemRecs WHERE URI LIKE 'R-%') + (SELECT COUNT(*) FROM FertRecs WHERE URI LIKE 'R-%') "
                                            "+ (SELECT COUNT(*) FROM HarvRecs WHERE URI LIKE 'R-%')"));
}

} // namespace

int main(int argc, char** argv)
{
    // The platform plugin is chosen when QApplication is constructed, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int records = 5000;
    // Text that is not a number reads as 0 and is raised to 40, at which each paddock still gets
    // one record.
    for (int i = 1; i < argc; ++i)
        if (qstrncmp(argv[i], "--records=", 10) == 0)
            records = std::max(40, std::atoi(argv[i] + 10));
    TPairBench bench("A check-in of " + std::to_string(records) + " diary records (and ten times that) against reading the file with QXmlStreamReader "
                     "and inserting its rows through sqlite3");
    QTemporaryDir dir;
    const QString data = dir.path() + QStringLiteral("/");
    TQuietHandler quiet;
    SetModalHandler(&quiet);
    const QString main = OpenProgramDatasets(data, &FillFarm);
    // The registers a first start ships: the diary tables counted as data, job numbers as record IDs.
    for (const char* table : {"ChemRecs", "FertRecs", "HarvRecs", "PdkStats", "Farms", "CropNames"})
        ExecuteSQLAlias(QStringLiteral("INSERT INTO TableList (TableName, IsBackup) VALUES ('%1', -1)").arg(QLatin1String(table)), TavQueriesDBName);
    for (const char* table : {"ChemRecs", "FertRecs", "HarvRecs"})
        ExecuteSQLAlias(QStringLiteral("INSERT INTO FieldList (TableName, FieldName, IsID, IsKey) VALUES ('%1', 'JobNo', -1, 0)").arg(QLatin1String(table)),
                        TavQueriesDBName);
    ClearRegisteredTableLists();
    const QString small = MakeFile(data, records);
    const QString large = MakeFile(data, records * 10);
    // Built once and shared by the check-ins, so its cost stays outside the measured runs.
    auto catalogue = Exchange::BuildListCatalogue(Exchange::TListOptions{true, true, true, true, true, true});
    bool done = true;
    // CheckIn stands before the && so that it runs even after an earlier failure, while done, once
    // false, stays false. The file name is copied into the inner lambda because the parameter is
    // gone by the time that is called.
    const auto project = [&](const QString& file) { return [&, file] { done = CheckIn(file, *catalogue) && done; }; };
    const auto peer = [&main](const QString& file) { return [&main, file] { Floor(main, file); }; };
    // Both sides are given Reset ahead of their run, so they start from the same rows and counter.
    bench.Add({"checked in / read and inserted", {&Reset, project(small)}, {&Reset, peer(small)}, 3, "within 5 times", double(records)});
    bench.Add({"checked in, ten times the records / read and inserted", {&Reset, project(large)}, {&Reset, peer(large)}, 2, "", double(records * 10)});
    if (!bench.ParseOptions(argc, argv))
        return 0;

    // One run of each side before the timing gives the memory figures and proves that both write
    // the expected number of rows. If they differ, the program stops, as the times would not
    // compare equal work.
    Reset();
    const double projectPeak = PeakResidentMb(project(small));
    const int projectRows = Written();
    Reset();
    const double peerPeak = PeakResidentMb(peer(small));
    const int peerRows = Written();
    if (!done || projectRows != records || peerRows != records) {
        std::fprintf(stderr, "the sides differ: expected %d rows, project %d, peer %d\n", records, projectRows, peerRows);
        return 1;
    }
    std::printf("rows written by each side: %d; peak resident growth: project %.1f MB, peer %.1f MB\n", records, projectPeak, peerPeak);
    bench.Run();
    FreeGlobalDataModules();
    SetModalHandler(nullptr);
    // The timed runs also update done, so a check-in that fails during them still gives exit code
    // 1.
    return done ? 0 : 1;
}
