// A season's deliveries from the grain receiver: a farm of 40 paddocks of wheat, loads spread over 60
// days, one load in four split over two paddocks (60 and 40), two grades, one site and two tests a
// load. The project side loads the file as the import form does (the rewrite, the parse, the four
// lists and their master items), matches every area by name and runs the import in its one
// transaction (the site, grade and tests added to their lists, one harvest record per load and
// paddock with its notes and tests, the crops' and paddock-seasons' totals and the diary flags, the
// matches saved); the peer, the floor of the same reading and writing, reads the file with
// QXmlStreamReader and inserts the harvest records and their tests through the sqlite3 C API in one
// transaction. The same pair at ten times the loads gives each side's growth.

#include "Exchange/Backup/fmGlobalFileIO.h"
#include "Exchange/Harvest/Import_CBH_HarvestData.h"
#include "bench/BenchSchemaData.h"
#include "bench/BenchSupport.h"
#include "Shared/db/GlobalModules.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/StdCtrls.h"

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

// Builds a small farm and two delivery files in a temporary folder, then lets two writers fill the
// same harvest tables from the same file. FillFarm and MakeFile agree on paddock names, which is
// how both sides find the paddock a load belongs to. Both sides write into one dataset, so Reset
// must empty the tables before a run for Written to count that run alone. The main function first
// runs each side once on the small file and stops with exit code 1 unless both wrote the expected
// number of records; only then does it start the timing.
constexpr int Paddocks = 40;

// Seeds the dataset file over its own connection, in one transaction. The paddocks get the IDs 200
// to 239 and the names 'Paddock 200' to 'Paddock 239'. MakeFile writes these same names, and Floor
// repeats the crop 300, the variety 301, the season 2025 and the area 50 as literals, so a change
// here has to be made there too.
void FillFarm(const QString& file)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    Exec(db, QStringLiteral("BEGIN"));
    Exec(db, QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1, 100, 'Home')"));
    Exec(db, QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName) VALUES (1, 300, 'Wheat')"));
    Exec(db, QStringLiteral("INSERT INTO CropVarieties (ClientID, VarietyID, CropID, Variety) VALUES (1, 301, 300, 'V1')"));
    for (int p = 0; p < Paddocks; ++p) {
        Exec(db, QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, [Size], AArea, IsCurrent) VALUES (1, %1, 100, 'Paddock %1', 50, 50, -1)")
                     .arg(200 + p));
        Exec(db, QStringLiteral("INSERT INTO FPYStats (ClientID, PdkID, [Year]) VALUES (1, %1, '2025')").arg(200 + p));
        Exec(db, QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, CropID, VarietyID, Area, IsActive) VALUES (1, %1, '2025', 'A', 300, "
                                "301, 50, -1)")
                     .arg(200 + p));
    }
    // Adds a row only when the table is empty, so a dataset that already comes with one keeps it
    // unchanged.
    Exec(db, QStringLiteral("INSERT INTO Formulae (ClientID, PrimaryID) SELECT 1, 1000 WHERE NOT EXISTS (SELECT * FROM Formulae)"));
    Exec(db, QStringLiteral("COMMIT"));
    sqlite3_close(db);
}

// Writes the deliveries file and returns its path. Every value is derived from the load's index,
// so the same count gives the same file on each run. The count is part of the file name, which
// keeps the small and the large file apart in one folder.
QString MakeFile(const QString& dir, int loads)
{
    const QString name = dir + QStringLiteral("deliveries%1.xml").arg(loads);
    QFile f(name);
    f.open(QIODevice::WriteOnly);
    QByteArray t = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Message><Header><Type>LoadNet Download</Type><Season>2025</Season>"
                   "<Deliverer>2799008</Deliverer><DelivererName>Home Farming</DelivererName></Header>\n"
                   "<Grower><Deliverer>2799008</Deliverer><DelivererName>Home Farming</DelivererName>\n";
    for (int i = 0; i < loads; ++i) {
        // Loads 0, 4, 8 and so on are split: load 0 gives 60 percent to Paddock 200 and 40 percent
        // to Paddock 201. Load 1 gives all 100 percent to Paddock 201.
        QString paddocks = QStringLiteral("<Paddock>Paddock %1</Paddock><PaddockPercentage>%2</PaddockPercentage>").arg(200 + i % Paddocks).arg(i % 4 ? 100 : 60);
        if (i % 4 == 0)
            paddocks += QStringLiteral("<Paddock>Paddock %1</Paddock><PaddockPercentage>40</PaddockPercentage>").arg(200 + (i + 1) % Paddocks);
        // The cycles have different lengths, so paddock, grade, price, date and test values
        // combine in many ways. The tare dates run from 01/11/2025 to 30/12/2025, the tonnes from
        // 25 to 34, the moisture from 10.0 to 12.9 and the protein from 9.0 to 12.9.
        t += QStringLiteral("<Load><LoadNumber>%1</LoadNumber><Commodity>Wheat</Commodity><VARIETY><Variety>V1</Variety><VarietyPercentage>100"
                            "</VarietyPercentage></VARIETY><PADDOCK>%2</PADDOCK><Property>Home</Property><Site>Kwinana</Site><TruckID>TK%3</TruckID>"
                            "<LoadGrade>%4</LoadGrade><Price>%5</Price><TareDate>%6</TareDate><NettTonnes>%7</NettTonnes><SplitTonnes>0</SplitTonnes>"
                            "<TESTS><Test><TestName>Moisture</TestName><TestResult>%8</TestResult></Test><Test><TestName>Protein</TestName>"
                            "<TestResult>%9</TestResult></Test></TESTS></Load>\n")
                 .arg(500000 + i)
                 .arg(paddocks)
                 .arg(i % 7)
                 .arg(i % 3 ? QStringLiteral("APW1") : QStringLiteral("H2"))
                 .arg(280 + i % 20)
                 .arg(QDate(2025, 11, 1).addDays(i % 60).toString(QStringLiteral("dd/MM/yyyy")))
                 .arg(25 + i % 10)
                 .arg(10 + double(i % 30) / 10)
                 .arg(9 + double(i % 40) / 10)
                 .toUtf8();
    }
    t += "</Grower>\n</Message>\n";
    f.write(t);
    // The QFile goes out of scope here and is flushed and closed by its destructor, so the file is
    // complete when the caller gets its name.
    return name;
}

// Brings the dataset back to its state before an import, leaving the farm, its paddocks and its
// crops in place. Without it the records of one run would be added to those of the next, and the
// counts in main would no longer hold.
void Reset()
{
    for (const char* table : {"HarvRecs", "HarvRecsMon", "JobNotes", "ImportInfo", "HarvestClasses", "HarDsLst", "HarvMonSel", "PA_Diary"})
        ExecuteSQL(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    // Only the two tests named in the generated files are removed; the other rows of this table
    // stay.
    ExecuteSQL(QStringLiteral("DELETE FROM HarvMonMaster WHERE Item IN ('Moisture', 'Protein')"));
}

// The import as the form runs it, the areas matched by their paddock's name.
bool Import(const QString& file)
{
    TfmImportCBHHarvestData form;
    form.od->SetFileName(file);
    bool cancel = false;
    // Loading comes first because it fills the lists that are matched below. A cancelled load ends
    // the import before anything is matched or posted.
    form.ProcessingFunc_LoadFile(cancel);
    if (cancel)
        return false;
    // Each source entry is compared with every master entry on the value stored under 2. The inner
    // loop does not stop at a match, so the last equal master wins, and an entry with no equal
    // master keeps the index it had.
    TMapListItem* crops = form.MapLists->FindMapListItem(QStringLiteral("CropVarPdk"));
    for (TMapValueEntry& item : crops->SourceValues)
        for (size_t m = 0; m < crops->MasterValues.size(); ++m)
            if (crops->MasterValues[m].Values->MapValues.value(2) == item.Values->MapValues.value(2))
                item.Values->MappedToIndex = int(m);
    form.StartImportLog();
    form.ProcessingFunc_ImportFile(cancel);
    return !cancel;
}

// The floor: the file read with QXmlStreamReader; each load's paddock shares and tests inserted.
void Floor(const QString& main, const QString& file)
{
    sqlite3* db = nullptr;
    sqlite3_open(main.toUtf8().constData(), &db);
    // The program holds the same dataset open, so this second connection may meet a lock. It then
    // waits up to five seconds instead of failing at once, and the timeout has to be set before
    // the BEGIN IMMEDIATE, which asks for the write lock straight away.
    sqlite3_busy_timeout(db, 5000);
    Exec(db, QStringLiteral("BEGIN IMMEDIATE"));
    // Paddock names to IDs, read once so that no query is needed per load. A name that is not
    // found would give 0, the default of QHash::value.
    QHash<QString, int> paddocks;
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT Pdk, PdkID FROM PdkStats", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            paddocks.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))), sqlite3_column_int(st, 1));
        sqlite3_finalize(st);
    }
    sqlite3_stmt* record = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO HarvRecs (ClientID, JobNo, TheDate, Year, PdkID, CropCode, CropID, VarietyID, Area, Receipt, UnitPrice, TotUnits, "
                       "PABRID, HarvRecsKey) VALUES (1, ?, ?, '2025', ?, 'A', 300, 301, 50, ?, ?, ?, 0, ?)",
                       -1, &record, nullptr);
    sqlite3_stmt* test = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO HarvRecsMon (ClientID, HarvRecsKey, HarvMonID, MonItemValue) VALUES (1, ?, ?, ?)", -1, &test, nullptr);
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    QXmlStreamReader xml(&f);
    QHash<QString, QString> load;
    QList<std::pair<QString, int>> shares;
    QList<std::pair<QString, double>> tests;
    // Numbering starts again at 100001 on every call, and the number serves as both job number and
    // record key. The earlier run's records must therefore be gone, or the same keys would be
    // written twice.
    int key = 100000;
    QString name;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            name = xml.name().toString();
            if (name == QLatin1String("Load")) {
                load.clear();
                shares.clear();
                tests.clear();
            } else if (name == QLatin1String("Paddock") || name == QLatin1String("PaddockPercentage") || name == QLatin1String("TestName")
                       || name == QLatin1String("TestResult") || name == QLatin1String("LoadNumber") || name == QLatin1String("Price")
                       || name == QLatin1String("NettTonnes") || name == QLatin1String("TareDate")) {
                // Reads the text and moves past the closing tag, so the end branch below never
                // sees these elements. The name comparison is case-sensitive, which matters here:
                // the wrapper element PADDOCK has child elements, and readElementText would raise
                // an error on it.
                const QString text = xml.readElementText();
                if (name == QLatin1String("Paddock"))
                    shares.append({text, 100});
                else if (name == QLatin1String("PaddockPercentage"))
                    shares.last().second = text.toInt();
                else if (name == QLatin1String("TestName"))
                    tests.append({text, 0});
                else if (name == QLatin1String("TestResult"))
                    tests.last().second = text.toDouble();
                else
                    load.insert(name, text);
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("Load")) {
            // The load is written at its closing tag, when all its paddocks, percentages and tests
            // have been collected. The percentage and the test result were stored into the last
            // list entry, which relies on the file giving the paddock before its percentage and
            // the test name before its result.
            const QByteArray receipt = load.value(QStringLiteral("LoadNumber")).toUtf8();
            // Dates are stored as days since 30 December 1899, so 01/11/2025 becomes 45962.
            const double day = QDate(1899, 12, 30).daysTo(QDate::fromString(load.value(QStringLiteral("TareDate")), QStringLiteral("dd/MM/yyyy")));
            for (const auto& [paddock, percent] : shares) {
                ++key;
                sqlite3_bind_int(record, 1, key);
                sqlite3_bind_double(record, 2, day);
                sqlite3_bind_int(record, 3, paddocks.value(paddock));
                sqlite3_bind_text(record, 4, receipt.constData(), int(receipt.size()), SQLITE_TRANSIENT);
                sqlite3_bind_double(record, 5, load.value(QStringLiteral("Price")).toDouble());
                // The load's tonnes are shared by percentage: load 0 has 25 tonnes, so its two
                // records get 15 and 10.
                sqlite3_bind_double(record, 6, load.value(QStringLiteral("NettTonnes")).toDouble() * percent / 100);
                sqlite3_bind_int(record, 7, key);
                sqlite3_step(record);
                // A statement that has been stepped must be reset before new values can be bound
                // to it.
                sqlite3_reset(record);
                // The tests are numbered 1 and 2 in file order for each record, and a split load
                // repeats them under both of its keys.
                int item = 0;
                for (const auto& [testName, value] : tests) {
                    sqlite3_bind_int(test, 1, key);
                    sqlite3_bind_int(test, 2, ++item);
                    sqlite3_bind_double(test, 3, value);
                    sqlite3_step(test);
                    sqlite3_reset(test);
                }
            }
        }
    }
    // Statements are finalized before the close, since sqlite3_close refuses a connection that
    // still has open ones.
    sqlite3_finalize(record);
    sqlite3_finalize(test);
    Exec(db, QStringLiteral("COMMIT"));
    sqlite3_close(db);
}

int Written()
{
    return GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM HarvRecs"));
}

} // namespace

int main(int argc, char** argv)
{
    // Must be set before the QApplication is constructed, which is when Qt picks its platform
    // plugin. The forms then need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The count can be changed with --loads=N. Anything below 8, including text that atoi reads as
    // 0, becomes 8.
    int loads = 500;
    for (int i = 1; i < argc; ++i)
        if (qstrncmp(argv[i], "--loads=", 8) == 0)
            loads = std::max(8, std::atoi(argv[i] + 8));
    TPairBench bench("An import of " + std::to_string(loads) + " harvest deliveries (and ten times that) against reading the file with "
                     "QXmlStreamReader and inserting its records through sqlite3");
    QTemporaryDir dir;
    const QString data = dir.path() + QStringLiteral("/");
    TQuietHandler quiet;
    SetModalHandler(&quiet);
    const QString main = OpenProgramDatasets(data, &FillFarm);
    CreateGlobalFileIO();
    const QString small = MakeFile(data, loads);
    const QString large = MakeFile(data, loads * 10);
    bool done = true;
    // Import stands to the left of && so that it still runs after an earlier failure; one failed
    // import leaves the flag false for good. The path is captured by value because the parameter
    // is gone when the returned function is called.
    const auto project = [&done](const QString& file) { return [&done, file] { done = Import(file) && done; }; };
    const auto peer = [&main](const QString& file) { return [&main, file] { Floor(main, file); }; };
    bench.Add({"imported / read and inserted", {&Reset, project(small)}, {&Reset, peer(small)}, 3, "within 5 times", double(loads)});
    bench.Add({"imported, ten times the loads / read and inserted", {&Reset, project(large)}, {&Reset, peer(large)}, 2, "", double(loads * 10)});
    if (!bench.ParseOptions(argc, argv))
        return 0;

    // One record per load plus one more for every fourth load, rounded up because load 0 is
    // already split. 500 loads give 500 + 125 = 625 records, and 9 loads give 9 + 3 = 12.
    const int records = loads + (loads + 3) / 4;
    Reset();
    // The memory measurement is also the checking run: the records counted on the next line are
    // the ones it wrote.
    const double projectPeak = PeakResidentMb(project(small));
    const int projectRows = Written();
    Reset();
    const double peerPeak = PeakResidentMb(peer(small));
    const int peerRows = Written();
    if (!done || projectRows != records || peerRows != records) {
        std::fprintf(stderr, "the sides differ: expected %d records, project %d, peer %d\n", records, projectRows, peerRows);
        return 1;
    }
    std::printf("harvest records written by each side: %d; peak resident growth: project %.1f MB, peer %.1f MB\n", records, projectPeak, peerPeak);
    bench.Run();
    FreeGlobalFileIO();
    FreeGlobalDataModules();
    // The handler is a local object, so it is unregistered before it goes out of scope, but only
    // after the global modules have been freed.
    SetModalHandler(nullptr);
    // The flag also covers the imports made during the timing, so a failure there still gives exit
    // code 1.
    return done ? 0 : 1;
}
