// The dataset layer against the raw sqlite3 C API and plain C++ doing the same work: 100,000 records
// appended and posted through a TkxTable in one transaction, read back through a TkxQuery field by
// field, found by a Locate on a filtered table, and 1,000,000 rows opened and walked; with the memory
// a row takes held by a dataset against a std::vector of structs. The pairs run in turn and their
// medians are compared.

#include "bench/BenchSupport.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Data.h"

#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <map>
#include <sqlite3.h>
#include <string>
#include <vector>

using namespace BenchSupport;

namespace {

// Writes the same generated rows through the dataset layer and through the plain sqlite3 API, then
// times reads and searches on both sides. Data supplies the texts, FillRaw and InsertLayer store
// them, and the Walk functions read them back into one sum. The test files are created on first
// need and shared by both halves of a pair, so neither side gets different data. Memory is
// measured before bench.Run, and the long-lived table of the Locate pair is closed after it. The
// values looked up are worked out from the fill formulas, so a change to those formulas must reach
// the searches too.
constexpr int Rows = 100000;
constexpr int ManyRows = 1000000;

// RecID is the only key and there is no other index, so a search by Year, PdkID or Amount has to
// scan rows.
const char* CreateSql = "CREATE TABLE Recs (RecID INTEGER PRIMARY KEY AUTOINCREMENT, Code TEXT(10) COLLATE NOCASE,"
                        " Year TEXT(4) COLLATE NOCASE, PdkID INTEGER, Amount DOUBLE, TheDate DATETIME)";

struct RowData {
    std::vector<QString> codes;
    std::vector<QString> years;
};

// Built once, on the first call, and kept until the program ends. Having the strings ready keeps
// their formatting out of the insert loops. Row 13 has code "C13" and year "2013"; the codes
// repeat after 97 rows and the years after 25.
const RowData& Data()
{
    static RowData d = [] {
        RowData r;
        for (int i = 0; i < ManyRows; ++i) {
            r.codes.push_back(QStringLiteral("C%1").arg(i % 97));
            r.years.push_back(QString::number(2000 + i % 25));
        }
        return r;
    }();
    return d;
}

// Gives back the path of a file holding an empty Recs table, with no connection left open on it.
QString NewFile(QTemporaryDir& dir, const char* name)
{
    const QString f = dir.filePath(QString::fromLatin1(name));
    // A repeated run uses the same name. With the old file still there CREATE TABLE would fail and
    // the new rows would be added to the old ones.
    QFile::remove(f);
    sqlite3* db = nullptr;
    sqlite3_open(f.toUtf8().constData(), &db);
    sqlite3_exec(db, CreateSql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return f;
}

// rows must not exceed ManyRows, the length of the vectors in Data. Into an empty table row i gets
// RecID i + 1, because SQLite numbers from 1.
void FillRaw(const QString& file, int rows = Rows)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Recs (Code, Year, PdkID, Amount, TheDate) VALUES (?,?,?,?,?)", -1, &st, nullptr);
    const RowData& d = Data();
    for (int i = 0; i < rows; ++i) {
        // The length is given in bytes and a UTF-16 unit has two, so "C12" is passed as 6.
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

// The datasets find this connection by the name "Bench". The caller holds the returned pointer and
// has to keep it for as long as a dataset uses it.
std::unique_ptr<TkxDatabase> OpenLayer(const QString& file)
{
    auto db = std::make_unique<TkxDatabase>();
    db->SetDatabaseName(QStringLiteral("Bench"));
    db->Params().SetValues(QStringLiteral("Path"), file);
    db->Open();
    return db;
}

// The results of the timed work are added here and read at the end of main, so the compiler cannot
// drop the reads as unused.
double g_sink = 0;

// The peer's record: what a C++ engineer would hold the rows in.
struct TRow {
    int id;
    std::string code;
    std::string year;
    int pdk;
    double amount;
    double date;
};

// The text belongs to SQLite and is gone after the next step, hence the copy. The column must not
// be NULL, which holds for Code and Year because FillRaw binds them in each row.
std::string ColumnText(sqlite3_stmt* st, int column)
{
    return std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, column)), size_t(sqlite3_column_bytes(st, column)));
}

// The table read into a vector of structs by the sqlite3 C API.
std::vector<TRow> ReadRows(const QString& file)
{
    std::vector<TRow> rows;
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT RecID, Code, Year, PdkID, Amount, TheDate FROM Recs", -1, &st, nullptr);
    // The order of the selected columns is the order of the fields in TRow, which the braces fill
    // by position.
    while (sqlite3_step(st) == SQLITE_ROW)
        rows.push_back({sqlite3_column_int(st, 0), ColumnText(st, 1), ColumnText(st, 2), sqlite3_column_int(st, 3),
                        sqlite3_column_double(st, 4), sqlite3_column_double(st, 5)});
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

// Every row read field by field through the sqlite3 C API, texts as QStrings as the layer gives them.
void WalkRaw(const QString& file)
{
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
        // Each value goes into the sum, so no column read can be left out as unused. WalkLayer
        // adds up the same six.
        sum += id + code.size() + year.size() + pdk + amount + date;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    g_sink += sum;
}

// The same through a TkxQuery; uniDirectional asks for a query that keeps no rows behind it.
void WalkLayer(const QString& file, bool uniDirectional = false)
{
    auto db = OpenLayer(file);
    TkxQuery q;
    q.SetDatabaseName(QStringLiteral("Bench"));
    // The mode is chosen before Open, so it is in force from the first row.
    q.SetUniDirectional(uniDirectional);
    q.SetSQLText(QStringLiteral("SELECT RecID, Code, Year, PdkID, Amount, TheDate FROM Recs"));
    q.Open();
    double sum = 0;
    while (!q.Eof()) {
        sum += q.FieldByName("RecID")->AsInteger() + q.FieldByName("Code")->AsString().size()
               + q.FieldByName("Year")->AsString().size() + q.FieldByName("PdkID")->AsInteger()
               + q.FieldByName("Amount")->AsFloat() + q.FieldByName("TheDate")->AsDateTime();
        q.Next();
    }
    // Called with the query still open at its end, so the rows it keeps are counted as held. Once
    // the function returns they are gone.
    MarkHeld();
    g_sink += sum;
}

// Stores the same values by the same formulas as FillRaw, leaving RecID to the database, so the
// two insert runs end with equal tables. db is declared before t, so the table is destroyed first.
void InsertLayer(const QString& file)
{
    const RowData& d = Data();
    auto db = OpenLayer(file);
    TkxTable t;
    t.SetDatabaseName(QStringLiteral("Bench"));
    t.SetTableName(QStringLiteral("Recs"));
    t.Open();
    // All the posts share one transaction, as the inserts in FillRaw do. Otherwise the two sides
    // would differ by 100,000 commits and not by the cost of the layer.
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

} // namespace

int main(int argc, char** argv)
{
    TPairBench bench("The dataset layer against the sqlite3 C API and a std::vector of structs");
    QTemporaryDir dir;
    QString insertRaw, insertLayer;
    // The first function of each side makes a new empty file and the second fills it, so each run
    // inserts into an empty table.
    bench.Add({"insert 100k rows / sqlite3 prepared insert",
               {[&] { insertLayer = NewFile(dir, "layer.db"); }, [&] { InsertLayer(insertLayer); }},
               {[&] { insertRaw = NewFile(dir, "raw.db"); }, [&] { FillRaw(insertRaw); }}, 7, "1.5"});

    // One file of 100,000 rows for the reads and the searches, one of 1,000,000 for the walk.
    QString file, many;
    // The path doubles as the mark that the file exists. Whichever side comes first creates it,
    // and later calls return at once.
    const auto files = [&] {
        if (file.isEmpty()) {
            file = NewFile(dir, "read.db");
            FillRaw(file);
        }
    };
    const auto manyFile = [&] {
        if (many.isEmpty()) {
            many = NewFile(dir, "many.db");
            FillRaw(many, ManyRows);
        }
    };
    bench.Add({"open and read 100k rows / sqlite3 step", {files, [&] { WalkLayer(file); }}, {files, [&] { WalkRaw(file); }},
               9, "1.5"});
    bench.Add({"open and walk 1M rows / sqlite3 step", {manyFile, [&] { WalkLayer(many); }},
               {manyFile, [&] { WalkRaw(many); }}, 5, "1.2"});

    // The last record of year 2013 with paddock 488 (row 99,988), among the 4,000 of that year.
    const Variant keys = VarArrayOf({488, 49994.0});
    // The table and its connection live outside the lambdas because they stay open from run to
    // run. The connection is declared first, so it outlives the table.
    std::unique_ptr<TkxDatabase> locateDb;
    std::unique_ptr<TkxTable> table;
    std::vector<TRow> rows;
    const auto openTable = [&] {
        files();
        if (!table) {
            locateDb = OpenLayer(file);
            table = std::make_unique<TkxTable>();
            table->SetDatabaseName(QStringLiteral("Bench"));
            table->SetTableName(QStringLiteral("Recs"));
            table->Open();
        }
        // Taking the filter off and going back to the first record gives each run the same start;
        // the work then has a filter to switch on again.
        table->SetFiltered(false);
        table->First();
    };
    bench.Add({"filtered Locate, 100k rows / vector scan",
               {openTable,
                [&] {
                    table->SetFilter(QStringLiteral("Year = '2013'"));
                    table->SetFiltered(true);
                    // Paddock 488 comes back every 500 rows, 200 times in the file, and always in
                    // 2013, because 488 % 25 = 13. Year and paddock alone are not enough, and the
                    // amount picks the record: 99,988 * 0.5 = 49994.0, which is exact in a double.
                    if (!table->Locate(QStringLiteral("PdkID;Amount"), keys))
                        std::fprintf(stderr, "Locate did not find the record\n");
                    g_sink += table->FieldByName("RecID")->AsInteger();
                }},
               {[&] {
                    // The file must exist before it is read. The rows are loaded once and kept, so
                    // the peer's work is the scan alone.
                    files();
                    if (rows.empty())
                        rows = ReadRows(file);
                },
                [&] {
                    // The visible rows of the filter, then the first of them with the keys.
                    std::vector<const TRow*> visible;
                    // Collecting the visible rows first gives the peer the same two stages as the
                    // table: a filter over all rows, then a search among those that pass.
                    for (const TRow& r : rows)
                        if (r.year == "2013")
                            visible.push_back(&r);
                    for (const TRow* r : visible)
                        if (r->pdk == 488 && r->amount == 49994.0) {
                            g_sink += r->id;
                            break;
                        }
                }},
               15, "2"});
    bench.Add({"open, filter and Locate / sqlite3 query",
               {files,
                [&] {
                    auto db = OpenLayer(file);
                    TkxTable t;
                    t.SetDatabaseName(QStringLiteral("Bench"));
                    t.SetTableName(QStringLiteral("Recs"));
                    // Here the filter is in place before Open, whereas the pair above switches it
                    // on over a table that is already open.
                    t.SetFilter(QStringLiteral("Year = '2013'"));
                    t.SetFiltered(true);
                    t.Open();
                    if (t.Locate(QStringLiteral("PdkID;Amount"), keys))
                        g_sink += t.FieldByName("RecID")->AsInteger();
                }},
               {files,
                [&] {
                    sqlite3* db = nullptr;
                    sqlite3_open(file.toUtf8().constData(), &db);
                    sqlite3_stmt* st = nullptr;
                    // The filter and both keys go into one WHERE clause, and LIMIT 1 stops at the
                    // first match, as Locate does with one record.
                    sqlite3_prepare_v2(db, "SELECT RecID FROM Recs WHERE Year = ?1 AND PdkID = ?2 AND Amount = ?3 LIMIT 1",
                                       -1, &st, nullptr);
                    // SQLITE_STATIC spares a copy; a string literal lives as long as the program.
                    sqlite3_bind_text(st, 1, "2013", -1, SQLITE_STATIC);
                    sqlite3_bind_int(st, 2, 488);
                    sqlite3_bind_double(st, 3, 49994.0);
                    if (sqlite3_step(st) == SQLITE_ROW)
                        g_sink += sqlite3_column_int(st, 0);
                    sqlite3_finalize(st);
                    sqlite3_close(db);
                }},
               15, ""});
    if (!bench.ParseOptions(argc, argv))
        return 0;
    if (bench.Memory() && bench.Selected("memory")) {
        // Creating the file here also builds the strings of Data, so neither is counted in the
        // first figure.
        manyFile();
        // What the rows take while held, measured before anything is timed.
        std::printf("memory of 1,000,000 rows held: growth of the heap in use when all are read, and of the resident set at its peak\n");
        struct Figure {
            const char* name;
            std::function<void()> work;
        };
        const Figure figures[] = {
            {"std::vector of structs", [&] {
                 // The mark is set while the vector is alive, since it is freed as soon as the
                 // function returns.
                 const std::vector<TRow> rows = ReadRows(many);
                 MarkHeld();
                 g_sink += double(rows.size());
             }},
            {"TkxQuery opened and walked", [&] { WalkLayer(many); }},
            {"TkxQuery, unidirectional", [&] { WalkLayer(many, true); }},
        };
        // The vector must stay first in figures: the first result measured becomes the base of the
        // ratios.
        TMemory peer;
        for (const Figure& f : figures) {
            const TMemory m = MeasureMemory(f.work);
            // A negative Held stands for "no base yet".
            if (peer.Held < 0)
                peer = m;
            // 120,000,000 bytes held print as 120.0 B per row, and against a base of 100,000,000
            // the ratio is 1.20. A base of zero or less prints 0.00 and is not divided by.
            std::printf("  %-28s held %7.1f B per row (ratio project/peer %.2f), peak RSS %7.1f B per row (ratio %.2f)\n",
                        f.name, double(m.Held) / ManyRows, peer.Held > 0 ? double(m.Held) / double(peer.Held) : 0.0,
                        double(m.Peak) / ManyRows, peer.Peak > 0 ? double(m.Peak) / double(peer.Peak) : 0.0);
        }
        std::printf("  (goal: a dataset 1.2 times the vector; a unidirectional query keeps one row)\n");
    }
    // Puts the memory figures out before the long timed part begins.
    std::fflush(stdout);
    bench.Run();
    // The table goes before the connection it works on.
    table.reset();
    locateDb.reset();
    // The exit code depends on the sum, which gives the timed reads a visible use.
    return g_sink == 42 ? 1 : 0;
}
