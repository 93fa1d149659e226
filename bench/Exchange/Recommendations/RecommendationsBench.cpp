// The posting of a consultant's recommendation file: 1,000 recommendation rows (100 recommendations
// of eight chemical rows and two machinery rows) on a farm's forty paddocks, each paddock's wheat
// mapped onto the farmer's own, and ten times that. The project side is the Import's posting
// (TImportDataset::PostMappedRecommendations, one transaction: per recommendation and area its
// number, job and PABR row, one spray row and the chemical and machinery records with every value
// bound, the paddock-season's totals and the diary flags of the day); the file is loaded and mapped
// before the timing. The peer inserts the same records (and the spray and PABR rows) with prepared
// statements of the sqlite3 C API in one transaction, as a plain program would.

#include "Exchange/Import/fmImportDataset.h"
#include "Exchange/RecommendationFile.h"
#include "bench/BenchSchemaData.h"
#include "bench/BenchSupport.h"
#include "Shared/db/GlobalModules.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Platform/Data/MemTable.h"
#include "src/Platform/Files/ZipArchive.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>

using namespace BenchSupport;
using BenchSchemaData::Exec;
using BenchSchemaData::OpenProgramDatasets;
using BenchSchemaData::TQuietHandler;

namespace {

// Generates zipped recommendation files for a seeded farm and posts them in two ways into the same
// dataset. The names in MakeFile must match the rows of FillFarm, because the import form maps
// areas by them, while PlainPost skips the file and repeats the seeded IDs as literals. Each form
// is loaded and mapped once and then posted again on every run. Nothing is deleted between runs,
// so the check in main compares counts before and after one posting, and the peer's keys continue
// from call to call. The timing starts only after that check has passed.
constexpr int Paddocks = 40;

// Seeds paddocks 1 to 40, each with wheat in season 2025, products 600 to 607 and the work method
// 301. The caller owns the connection and closes it. PlainPost uses the same crop code, area,
// product IDs and method ID, so the two have to change together.
void FillFarm(sqlite3* db)
{
    Exec(db, QStringLiteral("BEGIN"));
    Exec(db, QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1, 1, 'Home')"));
    Exec(db, QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName) VALUES (1, 41, 'Wheat')"));
    Exec(db, QStringLiteral("INSERT INTO CropVarieties (ClientID, VarietyID, CropID, Variety) VALUES (1, 51, 41, 'V1')"));
    for (int p = 1; p <= Paddocks; ++p) {
        Exec(db, QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, [Size], AArea, IsCurrent) VALUES (1, %1, 1, 'Paddock %1', 50, 50, -1)").arg(p));
        Exec(db, QStringLiteral("INSERT INTO FPYStats (ClientID, PdkID, [Year]) VALUES (1, %1, '2025')").arg(p));
        Exec(db, QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, CropID, VarietyID, Area, IsActive) VALUES (1, %1, '2025', 'A', 41, 51, 50, -1)").arg(p));
    }
    for (int c = 0; c < 8; ++c)
        Exec(db, QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, Cost, CurrentlyInUse) VALUES (1, %1, 'Product %1', 2, 12, -1)").arg(600 + c));
    Exec(db, QStringLiteral("INSERT INTO WorkList (ClientID, MethodId, Method, IsCurrent) VALUES (1, 301, 'Boom spray', -1)"));
    Exec(db, QStringLiteral("COMMIT"));
}

// A recommendation file of the rows: each recommendation on one paddock's wheat.
QString MakeFile(const QString& folder, int rows)
{
    const QString xml = folder + QStringLiteral("KWD bench %1.xml").arg(rows);
    QFile f(xml);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QByteArray out = "<?xml version=\"1.0\"?>\r\n<root>\r\n  <SourceVersion>7.2.9</SourceVersion>\r\n  <tables>\r\n    <Recommendation Data>\r\n";
    for (int i = 0; i < rows; ++i) {
        // Ten consecutive rows form one recommendation, numbered from 1: rows 0 to 9 belong to 1,
        // rows 10 to 19 to 2. PlainPost uses the same division.
        const int rec = i / 10 + 1;
        // The last two rows of each ten are machinery, the first eight chemicals.
        const bool machinery = i % 10 >= 8;
        // Appends one element. The value is written without escaping, so it must not contain
        // markup characters; none of the values below does.
        const auto field = [&](const char* name, const QString& value) { out += "        <" + QByteArray(name) + ">" + value.toUtf8() + "</" + name + ">\r\n"; };
        out += "      <record>\r\n";
        field("RecNum", QString::number(rec));
        field("TheDate", QStringLiteral("03/03/2025 00:00:00"));
        field("Farm", QStringLiteral("Home"));
        // The paddock follows from the recommendation number: 1 goes to Paddock 2, 39 to Paddock
        // 40 and 40 back to Paddock 1. With more than 40 recommendations a paddock gets several.
        field("Pdk", QStringLiteral("Paddock %1").arg(1 + rec % Paddocks));
        field("Crop", QStringLiteral("Wheat"));
        field("Variety", QStringLiteral("V1"));
        field("JobArea", QStringLiteral("50"));
        field("Label1", machinery ? QStringLiteral("Machinery Operation") : QStringLiteral("Chemical Application"));
        // Eight chemical rows in a run cover all eight products once, though not always from the
        // same start: rows 0 to 7 begin with Product 600, rows 10 to 17 with Product 602.
        field("Item", machinery ? QStringLiteral("Boom spray") : QStringLiteral("Product %1").arg(600 + i % 8));
        field("Rate", machinery ? QStringLiteral("0.4") : QStringLiteral("1.25"));
        field("StartOrRecheckedDate", QString());
        field("TableName", machinery ? QStringLiteral("MachRecs") : QStringLiteral("ChemRecs"));
        field("EndDate", QStringLiteral("05/03/2025 00:00:00"));
        field("Year", QStringLiteral("2025"));
        field("PcWater", QStringLiteral("0"));
        field("Applied", QStringLiteral("False"));
        field("CropCode", QStringLiteral("A"));
        field("WaterRate", QStringLiteral("50"));
        // Only the first row of a recommendation carries the note; the others have an empty
        // element.
        field("Notes", i % 10 == 0 ? QStringLiteral("Spray before rain") : QString());
        out += "      </record>\r\n";
    }
    out += "    </Recommendation Data>\r\n  </tables>\r\n</root>\r\n";
    f.write(out);
    // Closing flushes the buffered text to disk, so the archive below takes in the whole file.
    f.close();
    const QString archive = folder + QStringLiteral("Bench %1.ZIP").arg(rows);
    TZipWriter writer(archive, true);
    // Stored under its bare file name, without the temporary folder's path.
    writer.AddFile(xml, QFileInfo(xml).fileName());
    writer.Commit();
    return archive;
}

// The peer: the same rows through prepared statements, one transaction.
void PlainPost(const QString& dbFile, int rows, int& nextKey)
{
    // Uses its own connection to the dataset file, so opening, preparing, committing and closing
    // are all part of the peer's timed work.
    sqlite3* db = nullptr;
    sqlite3_open(dbFile.toUtf8().constData(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* chem = nullptr;
    sqlite3_stmt* mach = nullptr;
    sqlite3_stmt* spray = nullptr;
    sqlite3_stmt* pabr = nullptr;
    // The fixed values match those in the generated file: 45719 is 03/03/2025 counted in days from
    // 30 December 1899, and 45721 in the PABR statement below is the end date 05/03/2025.
    sqlite3_prepare_v2(db, "INSERT INTO ChemRecs (ClientID, JobNo, PdkID, [Year], CropCode, Area, TheDate, Applied, URI, PABRID, ConID, Rate, PcWater, SprayID) "
                           "VALUES (1, ?, ?, '2025', 'A', 50, 45719, 0, ?, ?, ?, 1.25, 0, ?)", -1, &chem, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO MachRecs (ClientID, JobNo, PdkID, [Year], CropCode, Area, TheDate, Applied, URI, PABRID, MethodID, MachOpID, Hours) "
                           "VALUES (1, ?, ?, '2025', 'A', 50, 45719, 0, ?, ?, 301, 0, 0.4)", -1, &mach, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO ChemRecsSpray (ClientID, SprayID, WaterRate, URI) VALUES (1, ?, 50, ?)", -1, &spray, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO PABR (ClientID, PABRID, PABRName, PABRType, EndDate, RecNum, HasRecheckDate, BudgetType, Season, URI) "
                           "VALUES (1, ?, ?, 1, 45721, ?, 0, 0, 2025, ?)", -1, &pabr, nullptr);
    // These are set on the first row of a recommendation and kept for the nine rows after it,
    // which is what ties the records to one job, one PABR row and one spray row.
    int job = 0, pabrID = 0, sprayID = 0;
    for (int i = 0; i < rows; ++i) {
        const int rec = i / 10 + 1;
        const int pdk = 1 + rec % Paddocks;
        // Unique per row, because the key goes up at least once in every pass. On a first row the
        // text is made before the three keys are taken, and the PABR row, the spray row and the
        // chemical record share it.
        const QByteArray uri = QByteArrayLiteral("{peer-") + QByteArray::number(nextKey) + "}";
        if (i % 10 == 0) {
            // A recommendation uses up 13 keys, three here and one for each of its ten rows, so
            // 1,000 rows move the counter on by 1,300.
            job = ++nextKey;
            pabrID = ++nextKey;
            sprayID = ++nextKey;
            const QByteArray name = "1 - " + QByteArray::number(rec);
            sqlite3_bind_int(pabr, 1, pabrID);
            sqlite3_bind_text(pabr, 2, name.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(pabr, 3, rec);
            sqlite3_bind_text(pabr, 4, uri.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(pabr);
            sqlite3_reset(pabr);
            sqlite3_bind_int(spray, 1, sprayID);
            sqlite3_bind_text(spray, 2, uri.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(spray);
            sqlite3_reset(spray);
        }
        ++nextKey;
        sqlite3_stmt* s = i % 10 >= 8 ? mach : chem;
        // Both statements have job, paddock, URI and PABR ID as their first four parameters, in
        // this order, so one set of binds serves either. A change to one column list must keep
        // that order.
        sqlite3_bind_int(s, 1, job);
        sqlite3_bind_int(s, 2, pdk);
        sqlite3_bind_text(s, 3, uri.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(s, 4, pabrID);
        // Only the chemical statement has a fifth and a sixth parameter, for the product and the
        // spray row.
        if (s == chem) {
            sqlite3_bind_int(s, 5, 600 + i % 8);
            sqlite3_bind_int(s, 6, sprayID);
        }
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    // All four are finalized before the close, because sqlite3_close does not close a connection
    // with open statements.
    for (sqlite3_stmt* s : {chem, mach, spray, pabr})
        sqlite3_finalize(s);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A count given with --rows=N is rounded down to whole recommendations and is at least 10:
    // 1234 becomes 1230, and 5 becomes 10. The expected number of areas further down relies on
    // this.
    int rows = 1000;
    for (int i = 1; i < argc; ++i)
        if (qstrncmp(argv[i], "--rows=", 7) == 0)
            rows = std::max(10, std::atoi(argv[i] + 7) / 10 * 10);
    TPairBench bench("A recommendation file of " + std::to_string(rows)
                     + " rows (and ten times that) posted into the diary against the same rows inserted through the sqlite3 C API");
    QTemporaryDir dir;
    const QString data = dir.path() + QStringLiteral("/");
    TQuietHandler quiet;
    SetModalHandler(&quiet);
    // Filled in by the callback below, since the peer needs the path to open the dataset by
    // itself.
    QString datasetFile;
    OpenProgramDatasets(data, [&](const QString& file) {
        datasetFile = file;
        sqlite3* db = nullptr;
        sqlite3_open(file.toUtf8().constData(), &db);
        FillFarm(db);
        sqlite3_close(db);
    });
    // The forms loaded and mapped before the timing, one per size.
    const auto loaded = [&](int n) {
        auto form = std::make_unique<TImportDataset>();
        // The mode and the option are set before the file is loaded, and the areas can be mapped
        // only once its rows are there. The form is returned to the caller, who keeps it for all
        // later postings.
        form->ImportMode = imRecommendations;
        form->cbxRecmdExcludePrior->SetChecked(false);
        form->Activated = true;
        form->LoadDataFile(MakeFile(data, n));
        form->AutoMapAreas();
        return form;
    };
    auto small = loaded(rows);
    auto large = loaded(rows * 10);
    // Row 0 of the grid is skipped, and an area counts as mapped when its cell in column 1 is not
    // empty.
    int mapped = 0;
    for (int r = 1; r < small->grdRecmdDestAreas->RowCount(); ++r)
        mapped += small->grdRecmdDestAreas->Cells(1, r).isEmpty() ? 0 : 1;
    const auto project = [](TImportDataset* form) {
        return [form] {
            TDatabase* db = CurrentDatabase();
            // The commit is inside the returned function, so its cost is timed here just as it is
            // in PlainPost.
            TTransactionScope transaction(db, StartWriteTransaction(db));
            form->PostMappedRecommendations();
            transaction.Commit();
        };
    };
    // Shared by all peer runs through a reference. Starting over for each run would repeat the
    // keys of records that are still in the tables.
    int nextKey = 50000000;
    // The row count is captured by value because the parameter ends with the outer call; the path
    // and the key counter are locals of main and outlive the function.
    const auto peer = [&](int n) { return [&, n] { PlainPost(datasetFile, n, nextKey); }; };
    bench.Add({"recommendation posting / sqlite3 C API", {nullptr, project(small.get())}, {nullptr, peer(rows)}, 3, "4 or less", double(rows)});
    bench.Add({"recommendation posting, ten times the rows / sqlite3 C API", {nullptr, project(large.get())}, {nullptr, peer(rows * 10)}, 1, "", double(rows * 10)});
    if (!bench.ParseOptions(argc, argv))
        return 0;
    const auto count = [](const char* table) { return GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table), {}, 0); };
    // The tables may already hold records, so the check uses the difference. Chemical and
    // machinery rows are added together because each file row becomes one record in one of the
    // two.
    const int before = count("ChemRecs") + count("MachRecs");
    project(small.get())();
    const int posted = count("ChemRecs") + count("MachRecs") - before;
    // One area per recommendation until the paddocks repeat: 200 rows give 20 areas, 1,000 rows
    // give 100 recommendations but only 40 areas.
    const int areas = std::min(Paddocks, rows / 10);
    if (mapped != areas || posted != rows) {
        std::fprintf(stderr, "the posting is not whole: %d areas mapped of %d, %d records of %d\n", mapped, areas, posted, rows);
        return 1;
    }
    const double projectPeak = PeakResidentMb(project(small.get()));
    const double peerPeak = PeakResidentMb(peer(rows));
    std::printf("areas mapped: %d; records posted by one run: %d; peak resident growth: project %.1f MB, peer %.1f MB\n", mapped, posted, projectPeak,
                peerPeak);
    bench.Run();
    // The timed functions hold plain pointers to these forms, so they are released only after the
    // run, and before the global data modules are freed.
    small.reset();
    large.reset();
    FreeGlobalDataModules();
    SetModalHandler(nullptr);
    return 0;
}
