// A Pocket PC import (the device's SyncData.xml copied, emptied tables filled in one transaction)
// against the code an engineer would otherwise write: QXmlStreamReader reading the same file and one
// prepared sqlite3 insert per record in one transaction. 10,000 and 100,000 rows of paddock records.

#include "bench/BenchSupport.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Data.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Sync/SyncUtils.h"
#include "src/Xml/XmlDataFile.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <sqlite3.h>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace BenchSupport;

namespace {

const char* CreateSql = "CREATE TABLE Records (RowID INTEGER PRIMARY KEY, PaddockID INTEGER, Job TEXT(40),"
                        " Note TEXT(60), Rate DOUBLE, Area DOUBLE)";

void NewFile(const QString& f, int rows)
{
    QFile::remove(f);
    sqlite3* db = nullptr;
    sqlite3_open(f.toUtf8().constData(), &db);
    sqlite3_exec(db, CreateSql, nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Records VALUES (?,?,?,?,?,?)", -1, &st, nullptr);
    for (int i = 0; i < rows; ++i) {
        const std::string job = i % 3 == 0 ? "Spray" : i % 3 == 1 ? "Sow" : "Fertilise";
        const std::string note = i % 10 == 0 ? "Gate & trough <" + std::to_string(i) + ">" : "Paddock " + std::to_string(i % 400);
        sqlite3_bind_int(st, 1, i + 1);
        sqlite3_bind_int(st, 2, i % 400);
        sqlite3_bind_text(st, 3, job.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 4, note.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 5, (i % 50) * 0.5);
        sqlite3_bind_double(st, 6, 1.0 + i % 90);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The peer: the file read with QXmlStreamReader, the table emptied and filled by one prepared insert
// per record in one transaction.
void PeerImport(const QString& xmlFile, const QString& dbFile)
{
    QFile file(xmlFile);
    file.open(QIODevice::ReadOnly);
    QXmlStreamReader xml(&file);
    sqlite3* db = nullptr;
    sqlite3_open(dbFile.toUtf8().constData(), &db);
    sqlite3_exec(db, "BEGIN; DELETE FROM Records", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Records (RowID, PaddockID, Job, Note, Rate, Area) VALUES (?,?,?,?,?,?)", -1, &st, nullptr);
    static const QLatin1String names[] = {QLatin1String("RowID"), QLatin1String("PaddockID"), QLatin1String("Job"),
                                          QLatin1String("Note"), QLatin1String("Rate"), QLatin1String("Area")};
    bool inRecord = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == QLatin1String("record")) {
                inRecord = true;
                sqlite3_clear_bindings(st);
            } else if (inRecord) {
                int c = 0;
                while (c < 6 && xml.name() != names[c])
                    ++c;
                const QByteArray text = xml.readElementText().toUtf8();
                if (c < 6)
                    sqlite3_bind_text(st, c + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("record")) {
            inRecord = false;
            sqlite3_step(st);
            sqlite3_reset(st);
        }
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The exchange runs inside its progress window, shown and left to close itself.
    TModalScript windows([](const QString& m) { std::fprintf(stderr, "%s\n", qPrintable(m)); });
    windows.ExpectForm(QStringLiteral("kxProgressForm")).Always();
    TPairBench bench("A Pocket PC import against QXmlStreamReader and the sqlite3 C API");
    QTemporaryDir dir;
    const QString device = dir.filePath(QStringLiteral("device"));
    QDir().mkpath(device);
    const QString projectDb = dir.filePath(QStringLiteral("project.db"));
    const QString peerDb = dir.filePath(QStringLiteral("peer.db"));
    const QString deviceFile = device + QStringLiteral("/SyncData.xml");
    std::unique_ptr<TkxDatabase> layer;
    TSyncUtility sync;
    sync.DatabaseName = QStringLiteral("Bench");
    sync.Hardware = shPocketPC;
    sync.SetRemoteDataPath(device);
    sync.TablesToImport.Add(QStringLiteral("Records"));
    sync.OnAllFilesRecieved = [](TSyncUtility*, bool& proceed) { proceed = false; };
    int currentRows = 0;
    // The device's file of a size, written from a database of that size; both sides import it.
    const auto prepare = [&](int rows) {
        if (currentRows == rows)
            return;
        layer.reset();
        NewFile(projectDb, rows);
        NewFile(peerDb, rows);
        layer = std::make_unique<TkxDatabase>();
        layer->SetDatabaseName(QStringLiteral("Bench"));
        layer->Params().SetValues(QStringLiteral("Path"), projectDb);
        layer->Open();
        TStringList tables(QStringList{QStringLiteral("Records")});
        DBtoXML(QStringLiteral("Bench"), deviceFile, &tables, {}, {}, dbBorland);
        currentRows = rows;
    };
    for (const int rows : {10000, 100000}) {
        const std::string size = rows == 10000 ? "10k" : "100k";
        bench.Add({"Pocket PC import " + size + " rows / QXmlStreamReader and a prepared insert",
                   {[&, rows] { prepare(rows); }, [&] {
                       sync.Execute(exImport);
                       // A failed import is logged and shown, not raised: a bench of one would say nothing.
                       if (sync.Log().Text().contains(QStringLiteral("Failed: "))) {
                           std::fprintf(stderr, "%s\n", qPrintable(sync.Log().Text()));
                           std::exit(1);
                       }
                       sync.Log().Clear();
                   }},
                   {[&, rows] { prepare(rows); }, [&] { PeerImport(deviceFile, peerDb); }},
                   rows == 10000 ? 7 : 3, "2", double(rows)});
    }
    if (!bench.ParseOptions(argc, argv))
        return 0;
    bench.Run();
    layer.reset();
    return 0;
}
