// The dataset layer against the raw sqlite3 C API doing the same work: 100,000 records appended and
// posted through a TkxTable in one transaction, read back through a TkxQuery field by field, and
// found by a Locate on a filtered table. Each pair runs in the same process; the ratios are printed
// at the end, with the rows per second of writing the table to an XML data file and reading it back.

#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Data.h"
#include "src/Xml/XmlDataFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <algorithm>
#include <map>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

constexpr int Rows = 100000;

const char* CreateSql = "CREATE TABLE Recs (RecID INTEGER PRIMARY KEY AUTOINCREMENT, Code TEXT(10) COLLATE NOCASE,"
                        " Year TEXT(4) COLLATE NOCASE, PdkID INTEGER, Amount DOUBLE, TheDate DATETIME)";

struct RowData {
    std::vector<QString> codes;
    std::vector<QString> years;
};

const RowData& Data()
{
    static RowData d = [] {
        RowData r;
        for (int i = 0; i < Rows; ++i) {
            r.codes.push_back(QStringLiteral("C%1").arg(i % 97));
            r.years.push_back(QString::number(2000 + i % 25));
        }
        return r;
    }();
    return d;
}

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The processor time of this thread, in seconds: what the work itself costs, whatever else runs.
double CpuNow()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Times one piece of work by the clock and by processor time.
struct TStopwatch {
    std::chrono::steady_clock::time_point Start = std::chrono::steady_clock::now();
    double CpuStart = CpuNow();
};

// The times of every run of each piece of work; medians are compared, so that a run slowed by
// something else on the machine weighs on neither side.
std::map<std::string, std::vector<double>>& Times()
{
    static std::map<std::string, std::vector<double>> t;
    return t;
}

std::map<std::string, std::vector<double>>& CpuTimes()
{
    static std::map<std::string, std::vector<double>> t;
    return t;
}

void Record(benchmark::State& state, const char* name, const TStopwatch& watch)
{
    const double cpu = CpuNow() - watch.CpuStart;
    const double seconds = Since(watch.Start);
    state.SetIterationTime(seconds);
    Times()[name].push_back(seconds);
    CpuTimes()[name].push_back(cpu);
}

QString NewFile(QTemporaryDir& dir, const char* name)
{
    const QString f = dir.filePath(QString::fromLatin1(name));
    QFile::remove(f);
    sqlite3* db = nullptr;
    sqlite3_open(f.toUtf8().constData(), &db);
    sqlite3_exec(db, CreateSql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return f;
}

void FillRaw(const QString& file)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Recs (Code, Year, PdkID, Amount, TheDate) VALUES (?,?,?,?,?)", -1, &st, nullptr);
    const RowData& d = Data();
    for (int i = 0; i < Rows; ++i) {
        sqlite3_bind_text16(st, 1, d.codes[size_t(i)].utf16(), int(d.codes[size_t(i)].size() * 2), SQLITE_TRANSIENT);
        sqlite3_bind_text16(st, 2, d.years[size_t(i)].utf16(), int(d.years[size_t(i)].size() * 2), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 3, i % 500);
        sqlite3_bind_double(st, 4, i * 0.5);
        sqlite3_bind_double(st, 5, 40000.0 + i % 3000);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

std::unique_ptr<TkxDatabase> OpenLayer(const QString& file)
{
    auto db = std::make_unique<TkxDatabase>();
    db->SetDatabaseName(QStringLiteral("Bench"));
    db->Params().SetValues(QStringLiteral("Path"), file);
    db->Open();
    return db;
}

void BM_Insert_Raw(benchmark::State& state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        const QString file = NewFile(dir, "raw.db");
        const TStopwatch watch;
        FillRaw(file);
        Record(state, "insert raw", watch);
    }
}

void BM_Insert_Layer(benchmark::State& state)
{
    QTemporaryDir dir;
    const RowData& d = Data();
    for (auto _ : state) {
        const QString file = NewFile(dir, "layer.db");
        const TStopwatch watch;
        {
            auto db = OpenLayer(file);
            TkxTable t;
            t.SetDatabaseName(QStringLiteral("Bench"));
            t.SetTableName(QStringLiteral("Recs"));
            t.Open();
            db->StartTransaction();
            for (int i = 0; i < Rows; ++i) {
                t.Append();
                t.FieldByName("Code")->SetAsString(d.codes[size_t(i)]);
                t.FieldByName("Year")->SetAsString(d.years[size_t(i)]);
                t.FieldByName("PdkID")->SetAsInteger(i % 500);
                t.FieldByName("Amount")->SetAsFloat(i * 0.5);
                t.FieldByName("TheDate")->SetAsDateTime(40000.0 + i % 3000);
                t.Post();
            }
            db->Commit();
        }
        Record(state, "insert layer", watch);
    }
}

double g_sink = 0;

void BM_Read_Raw(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = NewFile(dir, "read.db");
    FillRaw(file);
    for (auto _ : state) {
        const TStopwatch watch;
        sqlite3* db = nullptr;
        sqlite3_open(file.toUtf8().constData(), &db);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT RecID, Code, Year, PdkID, Amount, TheDate FROM Recs", -1, &st, nullptr);
        double sum = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            const int id = sqlite3_column_int(st, 0);
            const QString code = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)), sqlite3_column_bytes(st, 1));
            const QString year = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)), sqlite3_column_bytes(st, 2));
            const int pdk = sqlite3_column_int(st, 3);
            const double amount = sqlite3_column_double(st, 4);
            const double date = sqlite3_column_double(st, 5);
            sum += id + code.size() + year.size() + pdk + amount + date;
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        g_sink += sum;
        Record(state, "read raw", watch);
    }
}

void BM_Read_Layer(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = NewFile(dir, "read.db");
    FillRaw(file);
    for (auto _ : state) {
        const TStopwatch watch;
        {
            auto db = OpenLayer(file);
            TkxQuery q;
            q.SetDatabaseName(QStringLiteral("Bench"));
            q.SetSQLText(QStringLiteral("SELECT RecID, Code, Year, PdkID, Amount, TheDate FROM Recs"));
            q.Open();
            double sum = 0;
            while (!q.Eof()) {
                sum += q.FieldByName("RecID")->AsInteger() + q.FieldByName("Code")->AsString().size()
                       + q.FieldByName("Year")->AsString().size() + q.FieldByName("PdkID")->AsInteger()
                       + q.FieldByName("Amount")->AsFloat() + q.FieldByName("TheDate")->AsDateTime();
                q.Next();
            }
            g_sink += sum;
        }
        Record(state, "read layer", watch);
    }
}

// The last record of year 2013 with paddock 487, found among all records.
void BM_Locate_Raw(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = NewFile(dir, "locate.db");
    FillRaw(file);
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    for (auto _ : state) {
        const TStopwatch watch;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT RecID FROM Recs WHERE Year = ?1 AND PdkID = ?2 LIMIT 1", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, "2013", -1, SQLITE_STATIC);
        sqlite3_bind_int(st, 2, 487);
        if (sqlite3_step(st) == SQLITE_ROW)
            g_sink += sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        Record(state, "locate raw", watch);
    }
    sqlite3_close(db);
}

void BM_Locate_Layer(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = NewFile(dir, "locate.db");
    FillRaw(file);
    auto db = OpenLayer(file);
    TkxTable t;
    t.SetDatabaseName(QStringLiteral("Bench"));
    t.SetTableName(QStringLiteral("Recs"));
    t.Open();
    for (auto _ : state) {
        const TStopwatch watch;
        t.SetFilter(QStringLiteral("Year = '2013'"));
        t.SetFiltered(true);
        if (t.Locate(QStringLiteral("PdkID"), 487))
            g_sink += t.FieldByName("RecID")->AsInteger();
        Record(state, "locate layer", watch);
        t.SetFiltered(false);
    }
}

// The whole table written to an XML data file, and the file read back into the table.
void BM_Xml_Export(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = NewFile(dir, "xml.db");
    FillRaw(file);
    auto db = OpenLayer(file);
    const QString xml = dir.filePath(QStringLiteral("recs.xml"));
    for (auto _ : state) {
        const TStopwatch watch;
        DBtoXML(QStringLiteral("Bench"), xml, nullptr, {}, {}, dbBrindell);
        Record(state, "xml export", watch);
    }
}

void BM_Xml_Import(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = NewFile(dir, "xml.db");
    FillRaw(file);
    auto db = OpenLayer(file);
    const QString xml = dir.filePath(QStringLiteral("recs.xml"));
    DBtoXML(QStringLiteral("Bench"), xml, nullptr, {}, {}, dbBrindell);
    for (auto _ : state) {
        const TStopwatch watch;
        XMLtoDB(xml, QStringLiteral("Bench"), nullptr, {}, {}, dbBrindell);
        Record(state, "xml import", watch);
    }
}

} // namespace

BENCHMARK(BM_Insert_Raw)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_Insert_Layer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_Read_Raw)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_Read_Layer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_Locate_Raw)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Locate_Layer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Xml_Export)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Xml_Import)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    auto median = [](std::map<std::string, std::vector<double>>& times, const std::string& name) {
        std::vector<double> t = times[name];
        if (t.empty())
            return 0.0;
        std::sort(t.begin(), t.end());
        return t.size() % 2 ? t[t.size() / 2] : (t[t.size() / 2 - 1] + t[t.size() / 2]) / 2;
    };
    std::printf("\nLayer against the raw sqlite3 API, medians of the runs (goal: at most 1.5),\n"
                "by the clock and by processor time (the work alone, not the disk or other programs):\n");
    for (const char* what : {"insert", "read", "locate"}) {
        const std::string rawName = std::string(what) + " raw", layerName = std::string(what) + " layer";
        const double raw = median(Times(), rawName), layer = median(Times(), layerName);
        const double rawCpu = median(CpuTimes(), rawName), layerCpu = median(CpuTimes(), layerName);
        if (raw > 0 && layer > 0)
            std::printf("  %-8s clock: raw %8.2f ms  layer %8.2f ms  ratio %.2f   processor: raw %8.2f ms  layer "
                        "%8.2f ms  ratio %.2f\n",
                        what, raw * 1000, layer * 1000, layer / raw, rawCpu * 1000, layerCpu * 1000,
                        rawCpu > 0 ? layerCpu / rawCpu : 0.0);
    }
    for (const char* what : {"xml export", "xml import"}) {
        const double t = median(Times(), what);
        if (t > 0)
            std::printf("  %-10s %8.0f rows per second\n", what, Rows / t);
    }
    return 0;
}
