// A backup and a restore of a farm business's records: the main dataset holds the records (half
// sprays, a quarter fertiliser and a quarter harvest records over 40 paddocks of two farms), a client
// dataset ten times as many. The project side runs what the user waits for after the command: the
// backup run with its progress window (every table the table list marks read in one snapshot, written
// as XML, zipped with the catalogue under a work name, verified and renamed over the archive), and the
// restore run with its progress window (the catalogue read, the member taken out and read whole, a
// dataset file of the current schema built and filled, one transaction a table, and renamed over the
// dataset). The peers do the same work on the plain libraries: the backup copies the dataset with
// sqlite3's online backup, deflates its bytes into an archive with libzip and, as the project verifies
// its archive by the form's default, takes the member out again and counts its rows; the restore takes
// the same member out of the project's archive with libzip, reads it with QXmlStreamReader and inserts
// its rows into an empty file of the same schema through the sqlite3 C API in one transaction. The
// restored records of both sides are compared row for row before anything is timed.

#include "Exchange/Backup/fmGlobalFileIO.h"
#include "Exchange/Backup/pt_BackupData.h"
#include "Exchange/Backup/pt_Globals.h"
#include "Exchange/Backup/pt_RestoreProgress.h"
#include "bench/BenchSchemaData.h"
#include "bench/BenchSupport.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/GlobalModules.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Files/ZipArchive.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/Forms.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <sqlite3.h>
#include <zip.h>

using namespace BenchSupport;
using BenchSchemaData::Exec;

namespace {

const char* const RecordTables[] = {"ChemRecs", "FertRecs", "HarvRecs"};
// The rows the bench fills, compared between the sides after a restore (the farm "General Overheads"
// that every dataset is given is made again in a restored file).
const char* const FilledTables[] = {"Farms WHERE FarmID > 0", "PdkStats", "CropNames", "ChemRecs", "FertRecs", "HarvRecs"};

// The farm and its records under the dataset's client: keys from 5001, dates over 240 days of a season.
void FillRecords(const QString& file, int records, int clientID)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    Exec(db, QStringLiteral("BEGIN"));
    for (int farm = 0; farm < 2; ++farm)
        Exec(db, QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (%2, %1, 'Farm %1')").arg(100 + farm).arg(clientID));
    for (int p = 0; p < 40; ++p)
        Exec(db, QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, IsCurrent) VALUES (%3, %1, %2, 'Paddock %1', -1)")
                     .arg(200 + p)
                     .arg(100 + p % 2)
                     .arg(clientID));
    Exec(db, QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName) VALUES (%1, 300, 'Wheat')").arg(clientID));
    sqlite3_stmt* inserts[3] = {};
    for (int t = 0; t < 3; ++t)
        sqlite3_prepare_v2(db,
                           QStringLiteral("INSERT INTO %1 (ClientID, JobNo, TheDate, Year, PdkID, CropID, Area, TotCst, URI) VALUES (%2, ?, ?, '2006', ?, 300, ?, ?, ?)")
                               .arg(QLatin1String(RecordTables[t]))
                               .arg(clientID)
                               .toUtf8()
                               .constData(),
                           -1, &inserts[t], nullptr);
    const QDate base(1899, 12, 30);
    for (int i = 0; i < records; ++i) {
        sqlite3_stmt* st = inserts[i % 4 == 0 || i % 4 == 1 ? 0 : i % 4 - 1];
        sqlite3_bind_int(st, 1, 5001 + i);
        sqlite3_bind_double(st, 2, double(base.daysTo(QDate(2006, 3, 1).addDays(i % 240))));
        sqlite3_bind_int(st, 3, 200 + i % 40);
        sqlite3_bind_double(st, 4, 10 + i % 30);
        sqlite3_bind_double(st, 5, double(i % 997) / 10);
        const QByteArray uri = "R-" + QByteArray::number(i);
        sqlite3_bind_text(st, 6, uri.constData(), int(uri.size()), SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    for (sqlite3_stmt* st : inserts)
        sqlite3_finalize(st);
    Exec(db, QStringLiteral("COMMIT"));
    sqlite3_close(db);
}

QStringList TablesOf(const QString& file)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name", -1, &st, nullptr);
    QStringList names;
    while (sqlite3_step(st) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return names;
}

// Each filled table of the file as its name, its number of rows and a digest of its rows (every value
// with its storage class), rows in key order.
QStringList Digest(const QString& file)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    QStringList lines;
    for (const char* table : FilledTables) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, QStringLiteral("SELECT * FROM %1 ORDER BY 2, 1").arg(QLatin1String(table)).toUtf8().constData(), -1, &st, nullptr);
        QCryptographicHash hash(QCryptographicHash::Md5);
        int rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const int type = sqlite3_column_type(st, c);
                hash.addData(QByteArray::number(type));
                if (type == SQLITE_FLOAT)
                    hash.addData(QByteArray::number(sqlite3_column_double(st, c), 'g', 15));
                else if (type != SQLITE_NULL)
                    hash.addData(QByteArrayView(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c)));
                hash.addData("|");
            }
        }
        sqlite3_finalize(st);
        lines << QStringLiteral("%1|%2|%3").arg(QLatin1String(table)).arg(rows).arg(QString::fromLatin1(hash.result().toHex()));
    }
    sqlite3_close(db);
    return lines;
}

// The progress windows run as shown; every message is answered with its default button.
class TRunHandler : public TModalHandler {
public:
    TModalResult Execute(TModalRequest& request) override
    {
        if (request.Kind == mkForm && request.Form)
            return request.Form->ExecuteModal();
        if (request.Kind == mkMessage && request.DlgType == mtError)
            std::fprintf(stderr, "error: %s\n", qPrintable(request.Text));
        return request.DefaultResult;
    }
};

// --- the project ---------------------------------------------------------------------------------

bool ProjectBackup(int id, const QString& name, const QString& archive)
{
    TClientObj dataset(name, id, id == 1 ? 1 : 2);
    bool spanned = false;
    int code = -1;
    return RunBackup({&dataset}, archive, false, true, QStringLiteral("Backup"), spanned, code) && code == 0;
}

// The archive's catalogue read as the restore form reads it after the archive is chosen.
void ReadCatalogueOf(const QString& archive, const QString& work)
{
    TZipReader reader(archive);
    const QString catalogue = work + QStringLiteral("Backup.inf");
    QFile::remove(catalogue);
    if (!reader.Extract(0, catalogue))
        std::exit(1);
    int fileVersion = 0;
    double backupVersion = 0;
    ReadBackupCatalog(catalogue, fileVersion, backupVersion);
}

int Drawn = 0;

bool ProjectRestore(const QString& archive, const QString& name)
{
    TStringList list;
    for (int block = 1; block < 10; ++block)
        if (GetCatalogValue(QStringLiteral("ChildName"), block) == name)
            list.AddObject(name, IntToObj(block));
    CreateGlobalFileIO();
    const bool done = RunRestore(archive, &list, true, false, false, false, false, true);
    FreeGlobalFileIO();
    Drawn = LastRestoreWindowRefreshes();
    return done;
}

// --- the peers -----------------------------------------------------------------------------------

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "the peer failed: %s\n", what);
        std::exit(1);
    }
}

// The rows of every table of the file, by table.
QHash<QString, qint64> RowCounts(const QString& file)
{
    QHash<QString, qint64> counts;
    sqlite3* db = nullptr;
    Check(sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK, "open to count");
    for (const QString& table : TablesOf(file)) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(table).toUtf8().constData(), -1, &st, nullptr);
        Check(st && sqlite3_step(st) == SQLITE_ROW, "count");
        counts.insert(table, sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return counts;
}

// The dataset copied by sqlite3's online backup, its tables' rows counted, the copy deflated into the
// archive; then, as the project's backup verifies by the form's default, the archive read back (its
// member taken out to a file, the checksum checked) and the rows of the file taken out counted
// against those of the copy.
void PeerBackup(const QString& dataset, const QString& snapshot, const QString& archive)
{
    QFile::remove(snapshot);
    QFile::remove(archive);
    sqlite3* from = nullptr;
    sqlite3* to = nullptr;
    Check(sqlite3_open_v2(dataset.toUtf8().constData(), &from, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK, "open");
    Check(sqlite3_open(snapshot.toUtf8().constData(), &to) == SQLITE_OK, "open the copy");
    sqlite3_backup* copy = sqlite3_backup_init(to, "main", from, "main");
    Check(copy && sqlite3_backup_step(copy, -1) == SQLITE_DONE, "copy");
    sqlite3_backup_finish(copy);
    sqlite3_close(to);
    sqlite3_close(from);
    const QHash<QString, qint64> expected = RowCounts(snapshot);
    int error = 0;
    zip_t* zip = zip_open(archive.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    Check(zip, "archive");
    zip_source_t* source = zip_source_file(zip, snapshot.toUtf8().constData(), 0, -1);
    const zip_int64_t index = zip_file_add(zip, "dataset.db", source, ZIP_FL_OVERWRITE);
    Check(index >= 0, "add");
    zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 0);
    Check(zip_close(zip) == 0, "deflate");
    QFile::remove(snapshot);

    const QString extracted = snapshot + QStringLiteral(".verify");
    zip = zip_open(archive.toUtf8().constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    Check(zip, "open the archive to verify it");
    zip_file_t* in = zip_fopen_index(zip, 0, 0);
    Check(in, "find the member");
    {
        QFile out(extracted);
        Check(out.open(QIODevice::WriteOnly | QIODevice::Truncate), "write the member");
        QByteArray buffer(1 << 16, Qt::Uninitialized);
        zip_int64_t n = 0;
        while ((n = zip_fread(in, buffer.data(), zip_uint64_t(buffer.size()))) > 0)
            Check(out.write(buffer.constData(), n) == n, "write the member");
        Check(n == 0, "inflate and check the member");
    }
    zip_fclose(in);
    zip_close(zip);
    Check(RowCounts(extracted) == expected, "the rows of the archive");
    QFile::remove(extracted);
}

enum TKind { kText, kInteger, kReal, kDate };

TKind KindOf(const QString& declared)
{
    const QString t = declared.toUpper();
    if (t.contains(QLatin1String("DATE")) || t.contains(QLatin1String("TIME")))
        return kDate;
    if (t.contains(QLatin1String("INT")) || t.contains(QLatin1String("BOOL")) || t.contains(QLatin1String("BIT")))
        return kInteger;
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB")) || t.contains(QLatin1String("CURR"))
        || t.contains(QLatin1String("NUM")) || t.contains(QLatin1String("DEC")))
        return kReal;
    return kText;
}

// A date of the member ("yyyy-MM-dd", with a time or without) as the days since 30/12/1899.
double DaysOf(const QString& text)
{
    static const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
    QDateTime at = QDateTime::fromString(text, Qt::ISODate);
    if (!at.isValid())
        at = QDateTime(QDate::fromString(text, Qt::ISODate), QTime(0, 0));
    return double(base.msecsTo(at)) / 86400000.0;
}

// The member taken out of the archive, read, and its rows inserted into an empty file of the schema in
// one transaction.
void PeerRestore(const QString& archive, const QString& member, const QString& xml, const QString& empty, const QString& target)
{
    int error = 0;
    zip_t* zip = zip_open(archive.toUtf8().constData(), ZIP_RDONLY, &error);
    Check(zip, "open the archive");
    zip_file_t* in = zip_fopen(zip, member.toUtf8().constData(), ZIP_FL_NOCASE);
    Check(in, "find the member");
    {
        QFile out(xml);
        Check(out.open(QIODevice::WriteOnly | QIODevice::Truncate), "write the member");
        QByteArray buffer(1 << 16, Qt::Uninitialized);
        zip_int64_t n = 0;
        while ((n = zip_fread(in, buffer.data(), zip_uint64_t(buffer.size()))) > 0)
            out.write(buffer.constData(), n);
        Check(n == 0, "inflate");
    }
    zip_fclose(in);
    zip_close(zip);

    QFile::remove(target);
    Check(QFile::copy(empty, target), "copy the empty file");
    sqlite3* db = nullptr;
    Check(sqlite3_open(target.toUtf8().constData(), &db) == SQLITE_OK, "open the file");
    Exec(db, QStringLiteral("BEGIN"));
    QFile f(xml);
    Check(f.open(QIODevice::ReadOnly), "read the member");
    QXmlStreamReader reader(&f);
    QString table;
    QHash<QString, TKind> kinds;
    QStringList names;
    QStringList values;
    QHash<QString, sqlite3_stmt*> inserts;
    int depth = 0;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 3) {
                table = reader.name().toString();
                kinds.clear();
                sqlite3_stmt* info = nullptr;
                sqlite3_prepare_v2(db, QStringLiteral("PRAGMA table_info([%1])").arg(table).toUtf8().constData(), -1, &info, nullptr);
                while (sqlite3_step(info) == SQLITE_ROW)
                    kinds.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info, 1))).toLower(),
                                 KindOf(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info, 2)))));
                sqlite3_finalize(info);
            } else if (depth == 5) {
                names << reader.name().toString();
                values << reader.readElementText();
                --depth;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == 4 && !kinds.isEmpty()) {
                const QString key = table + QLatin1Char(':') + names.join(QLatin1Char(','));
                sqlite3_stmt* st = inserts.value(key);
                if (!st) {
                    QStringList marks(names.size(), QStringLiteral("?"));
                    Check(sqlite3_prepare_v2(db,
                                             QStringLiteral("INSERT INTO [%1] ([%2]) VALUES (%3)")
                                                 .arg(table, names.join(QStringLiteral("], [")), marks.join(QStringLiteral(", ")))
                                                 .toUtf8()
                                                 .constData(),
                                             -1, &st, nullptr)
                              == SQLITE_OK,
                          "prepare");
                    inserts.insert(key, st);
                }
                for (int i = 0; i < names.size(); ++i) {
                    const QString& v = values[i];
                    if (v.isEmpty()) {
                        sqlite3_bind_null(st, i + 1);
                        continue;
                    }
                    switch (kinds.value(names[i].toLower(), kText)) {
                    case kInteger:
                        sqlite3_bind_int64(st, i + 1, v == QLatin1String("True") ? -1 : v == QLatin1String("False") ? 0 : v.toLongLong());
                        break;
                    case kReal: sqlite3_bind_double(st, i + 1, v.toDouble()); break;
                    case kDate: sqlite3_bind_double(st, i + 1, DaysOf(v)); break;
                    case kText: {
                        const QByteArray u = v.toUtf8();
                        sqlite3_bind_text(st, i + 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
                        break;
                    }
                    }
                }
                Check(sqlite3_step(st) == SQLITE_DONE, qPrintable(QStringLiteral("insert into ") + table));
                sqlite3_reset(st);
                names.clear();
                values.clear();
            }
            --depth;
        }
    }
    Check(!reader.hasError(), "read");
    for (sqlite3_stmt* st : inserts)
        sqlite3_finalize(st);
    Exec(db, QStringLiteral("COMMIT"));
    sqlite3_close(db);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int records = 200000;
    for (int i = 1; i < argc; ++i)
        if (qstrncmp(argv[i], "--records=", 10) == 0)
            records = std::max(40, std::atoi(argv[i] + 10));
    const int large = records * 10;
    TPairBench bench("A backup and a restore of " + std::to_string(records) + " records (and ten times that) against sqlite3's online backup "
                     "deflated by libzip, and the member read with QXmlStreamReader and inserted through sqlite3");
    QTemporaryDir dir;
    const QString data = dir.path() + QStringLiteral("/");
    TRunHandler handler;
    SetModalHandler(&handler);
    // A consultant's edition: client datasets beside the main one, each restored over its own file.
    EditionFlags.UseMultiClient = true;
    const QString main = BenchSchemaData::OpenProgramDatasets(data, [records](const QString& file) { FillRecords(file, records, 1); });
    // The client dataset of ten times the records, a file of the same schema.
    const QString empty = data + QStringLiteral("empty.mdb");
    BenchSchemaData::Build(empty, QStringLiteral("TAV"));
    QDir().mkpath(data + QStringLiteral("Clients"));
    const QString client = data + QStringLiteral("Clients/CLIENT1.MDB");
    QFile::copy(empty, client);
    FillRecords(client, large, 3);
    {
        sqlite3* db = nullptr;
        sqlite3_open(client.toUtf8().constData(), &db);
        Exec(db, QStringLiteral("INSERT INTO Formulae (ClientID) SELECT 3 WHERE NOT EXISTS (SELECT * FROM Formulae)"));
        Exec(db, QStringLiteral("UPDATE Formulae SET GUID = '{GUID-3}', SundID = 103"));
        sqlite3_close(db);
    }
    ExecuteSQLAlias(QStringLiteral("INSERT INTO ClientBudget (ID, ParentMDB, ChildMDB, ChildType, ChildName, GUID) VALUES "
                                   "(3, 'TAV.MDB', 'CLIENT1.MDB', 'CLIENT', 'Large', '{GUID-3}')"),
                    TavCBDBName);
    // Every table of the dataset marked for backups, as the shipped table list marks the data tables.
    for (const QString& table : TablesOf(main))
        ExecuteSQLAlias(QStringLiteral("INSERT INTO TableList (TableName, IsBackup) VALUES ('%1', -1)").arg(table), TavQueriesDBName);
    ClearRegisteredTableLists();

    const QString backups = data + QStringLiteral("Backups/");
    QDir().mkpath(backups);
    const QString smallArchive = backups + QStringLiteral("small.zip"), largeArchive = backups + QStringLiteral("large.zip");
    const QString peerArchive = backups + QStringLiteral("peer.zip"), snapshot = data + QStringLiteral("snapshot.db");
    const QString peerXml = data + QStringLiteral("peer.xml"), peerTarget = data + QStringLiteral("peer.mdb");
    const QString smallMember = BackupMemberName(main), largeMember = BackupMemberName(client);

    bool done = true;
    const auto project = [&](int id, const char* name, const QString& archive) {
        return [&, id, name, archive] {
            QFile::remove(archive);
            done = ProjectBackup(id, QLatin1String(name), archive) && done;
        };
    };
    const auto peer = [&](const QString& dataset) { return [&, dataset] { PeerBackup(dataset, snapshot, peerArchive); }; };
    const auto restore = [&](const QString& archive, const char* name) {
        return TSide{[&, archive] { ReadCatalogueOf(archive, data); }, [&, archive, name] { done = ProjectRestore(archive, QLatin1String(name)) && done; }};
    };
    const auto read = [&](const QString& archive, const QString& member) {
        return [&, archive, member] { PeerRestore(archive, member, peerXml, empty, peerTarget); };
    };
    const auto drawn = [] { return "the restore window drawn " + std::to_string(Drawn) + " times in its last round"; };
    bench.Add({"backed up / copied and deflated", {{}, project(1, "Main", smallArchive)}, {{}, peer(main)}, 3, "within 3 times", double(records)});
    bench.Add({"backed up, ten times the records / copied and deflated", {{}, project(3, "Large", largeArchive)}, {{}, peer(client)}, 2, "within 3 times",
               double(large)});
    bench.Add({"restored / read and inserted", restore(smallArchive, "Main"), {{}, read(smallArchive, smallMember)}, 3, "within 3 times", double(records),
               nullptr, false, drawn});
    bench.Add({"restored, ten times the records / read and inserted", restore(largeArchive, "Large"), {{}, read(largeArchive, largeMember)}, 2,
               "within 3 times", double(large), nullptr, false, drawn});
    if (!bench.ParseOptions(argc, argv))
        return 0;

    // The archives the restores read, and both sides' results compared: the restored records of each
    // dataset equal those the peer inserted, and those the dataset held before the backup.
    struct TCase {
        int Id;
        const char* Name;
        QString Dataset, Archive, Member;
    };
    for (const TCase& c : {TCase{1, "Main", main, smallArchive, smallMember}, TCase{3, "Large", client, largeArchive, largeMember}}) {
        const QStringList before = Digest(c.Dataset);
        double projectPeak = 0, peerPeak = 0, restorePeak = 0, readPeak = 0;
        projectPeak = PeakResidentMb(project(c.Id, c.Name, c.Archive));
        peerPeak = PeakResidentMb(peer(c.Dataset));
        ReadCatalogueOf(c.Archive, data);
        restorePeak = PeakResidentMb([&] { done = ProjectRestore(c.Archive, QLatin1String(c.Name)) && done; });
        readPeak = PeakResidentMb(read(c.Archive, c.Member));
        const QStringList restored = Digest(c.Dataset), inserted = Digest(peerTarget);
        if (!done || restored != before || inserted != before) {
            std::fprintf(stderr, "the sides differ for %s:\nbefore   %s\nrestored %s\ninserted %s\n", c.Name, qPrintable(before.join(QLatin1Char(' '))),
                         qPrintable(restored.join(QLatin1Char(' '))), qPrintable(inserted.join(QLatin1Char(' '))));
            std::fprintf(stderr, "kept in %s\n", qPrintable(data));
            dir.setAutoRemove(false);
            return 1;
        }
        std::printf("%s: %s; restore window drawn %d times; peak resident growth: backup %.1f MB, peer %.1f MB; restore %.1f MB, peer %.1f MB\n", c.Name,
                    qPrintable(before.join(QLatin1Char(' '))), Drawn, projectPeak, peerPeak, restorePeak, readPeak);
    }
    std::fflush(stdout);
    bench.Run();
    FreeGlobalDataModules();
    SetModalHandler(nullptr);
    return done ? 0 : 1;
}
