// The budgeted monthly income and expenditure spreadsheet of a budget of 50,000 records over a year
// from 1 July 2024 (every record kind of the spreadsheet, on 300 paddocks), in a dataset made from
// the shipped schema that also holds as many actual records over the same months: the spreadsheet
// of the budget, and of the budget against the actuals, each from the work table's rows to its
// prepared pages. The peer runs the spreadsheet's grouped queries alone with the sqlite3 C API (each
// kind's sums by year and month, the actuals' within the budget's months too), read through.
//
//   bench_BudgetSpreadsheet [--scale=10]    ten times the records (500,000 of each)

#include "bench/BenchSchemaData.h"
#include "bench/BenchSupport.h"
#include "Cropping/Reports/BudgetedMonthlyIESpreadSheetForm.h"
#include "Shared/Common/RecsCvt.h"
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
#include "src/Platform/Report/Prepared.h"
#include "src/Platform/Report/Report.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Vcl/Dialogs.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstring>
#include <sqlite3.h>

using namespace BenchSupport;

namespace {

constexpr int Paddocks = 300;
constexpr int BudgetID = 700;

using BenchSchemaData::OpenProgramDatasets;
using BenchSchemaData::TQuietHandler;

void Exec(sqlite3* db, const QByteArray& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql.constData(), error ? error : "?");
        std::exit(1);
    }
}

// A kind of the spreadsheet with its table and, for the other harvests, its harvest type.
struct TKind {
    int RecsID;
    QString Table;
    QString HarvType;
    bool Income;
};

std::vector<TKind> Kinds()
{
    std::vector<TKind> kinds;
    for (int recsID : IESpreadsheetKinds())
        kinds.push_back({recsID, GetTableNameForRecsID(recsID), recsID >= 11 && recsID <= 13 ? QString(QLatin1Char("FHS"[recsID - 11])) : QString(),
                         IESpreadsheetIsIncome(recsID)});
    return kinds;
}

// The budget and, on the same days, the actual records: each record one kind in turn, on one
// paddock, on a day of the budget's year.
void Fill(const QString& file, int records, TDateTime start, TDateTime end)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    Exec(db, "BEGIN");
    Exec(db, "INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1, 1, 'Home')");
    Exec(db, QStringLiteral("INSERT INTO PABR (ClientID, PABRID, PABRName, PABRType, StartOrRecheckedDate, EndDate, Season) VALUES (1, %1, 'Budget', 3, "
                            "%2, %3, 2025)")
                 .arg(BudgetID)
                 .arg(double(start), 0, 'f', 0)
                 .arg(double(end), 0, 'f', 0)
                 .toUtf8());
    for (int p = 0; p < Paddocks; ++p)
        Exec(db, QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, [Size], AArea, IsCurrent) VALUES (1, %1, 1, 'Paddock %2', 100, 100, -1)")
                     .arg(100 + p)
                     .arg(p, 4, 10, QLatin1Char('0'))
                     .toUtf8());
    const std::vector<TKind> kinds = Kinds();
    std::vector<sqlite3_stmt*> inserts;
    for (const TKind& k : kinds) {
        sqlite3_stmt* st = nullptr;
        // The harvest type and the income columns where the kind has them.
        QString columns = QStringLiteral("ClientID, JobNo, PdkID, [Year], CropCode, Area, PABRID, TheDate, TotCst, YrPercent");
        QString values = QStringLiteral("1, ?1, ?2, '2025', 'A', 100, ?3, ?4, ?5, 100");
        if (k.Income) {
            columns += QStringLiteral(", UnitPrice, TotUnits");
            values += QStringLiteral(", 150, ?6");
        }
        if (!k.HarvType.isEmpty()) {
            columns += QStringLiteral(", HarvType");
            values += QStringLiteral(", '") + k.HarvType + QLatin1Char('\'');
        }
        const QByteArray insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(k.Table, columns, values).toUtf8();
        if (sqlite3_prepare_v2(db, insert.constData(), -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s: %s\n", insert.constData(), sqlite3_errmsg(db));
            std::exit(1);
        }
        inserts.push_back(st);
    }
    const int days = int(end - start) + 1;
    for (int i = 0; i < 2 * records; ++i) {
        const bool budget = i < records;
        const int n = budget ? i : i - records;
        sqlite3_stmt* st = inserts[size_t(n % int(kinds.size()))];
        sqlite3_bind_int(st, 1, i + 1);
        sqlite3_bind_int(st, 2, 100 + n % Paddocks);
        sqlite3_bind_int(st, 3, budget ? BudgetID : 0);
        sqlite3_bind_double(st, 4, double(start) + (n * 7) % days);
        sqlite3_bind_double(st, 5, 10 + n % 90);
        sqlite3_bind_double(st, 6, 1 + n % 20);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    for (sqlite3_stmt* st : inserts)
        sqlite3_finalize(st);
    Exec(db, "COMMIT");
    sqlite3_close(db);
}

// The peer: each kind's budget sums by year and month and, against the actuals, the actual records'
// sums within the budget's months, read through.
class TPeer {
public:
    TPeer(const QString& file, TDateTime start, TDateTime lastDay) : FStart(start), FLastDay(lastDay)
    {
        sqlite3_open_v2(file.toUtf8().constData(), &FDb, SQLITE_OPEN_READONLY, nullptr);
        for (const TKind& k : Kinds()) {
            const QString value = k.Income ? QStringLiteral("SUM(UnitPrice * TotUnits)") : QStringLiteral("-SUM(TotCst)");
            const QString harv = k.HarvType.isEmpty() ? QString() : QStringLiteral(" AND HarvType = '") + k.HarvType + QLatin1Char('\'');
            const QString group = QStringLiteral(" GROUP BY strftime('%Y', TheDate + 2415018.5), strftime('%m', TheDate + 2415018.5)");
            const QString select = QStringLiteral("SELECT strftime('%Y', TheDate + 2415018.5), strftime('%m', TheDate + 2415018.5), ") + value +
                                   QStringLiteral(" FROM ") + k.Table + QStringLiteral(" WHERE PABRID = ?") + harv;
            FBudget.push_back(Prepare(select + group));
            FActual.push_back(Prepare(select + QStringLiteral(" AND TheDate BETWEEN ? AND ?") + group));
        }
    }
    ~TPeer()
    {
        for (sqlite3_stmt* st : FBudget)
            sqlite3_finalize(st);
        for (sqlite3_stmt* st : FActual)
            sqlite3_finalize(st);
        sqlite3_close(FDb);
    }
    // The rows of the spreadsheet's sums: the budget's, and the actuals' too when asked.
    int Sums(bool againstActuals)
    {
        int rows = 0;
        for (size_t i = 0; i < FBudget.size(); ++i) {
            if (againstActuals) {
                sqlite3_bind_int(FActual[i], 1, 0);
                sqlite3_bind_double(FActual[i], 2, double(FStart));
                sqlite3_bind_double(FActual[i], 3, double(FLastDay));
                rows += ReadThrough(FActual[i]);
            }
            sqlite3_bind_int(FBudget[i], 1, BudgetID);
            rows += ReadThrough(FBudget[i]);
        }
        return rows;
    }
    double Total = 0;

private:
    sqlite3_stmt* Prepare(const QString& sql)
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(FDb, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(sql), sqlite3_errmsg(FDb));
            std::exit(1);
        }
        return st;
    }
    int ReadThrough(sqlite3_stmt* st)
    {
        int rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            Total += sqlite3_column_double(st, 2) + sqlite3_column_int(st, 0) + sqlite3_column_int(st, 1);
            ++rows;
        }
        sqlite3_reset(st);
        return rows;
    }
    sqlite3* FDb = nullptr;
    TDateTime FStart, FLastDay;
    std::vector<sqlite3_stmt*> FBudget, FActual;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int scale = 1;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--scale=", 8) == 0)
            scale = std::max(1, std::atoi(argv[i] + 8));
    const int records = 50000 * scale;
    const std::string title = "The budgeted monthly income and expenditure spreadsheet of a " + std::to_string(records) +
                              "-record budget against its grouped queries alone";
    TPairBench bench(title.c_str());
    QTemporaryDir dir;
    const QString data = dir.path() + QStringLiteral("/");
    TQuietHandler quiet;
    SetModalHandler(&quiet);
    const TDateTime start = EncodeDate(2024, 7, 1);
    const TDateTime end = EncodeDate(2025, 6, 30);
    const QString main = OpenProgramDatasets(data);
    // The records are added to the opened dataset, as a user enters them: opening a dataset runs its
    // upgrade steps over the rows it holds, which is not what is timed.
    Fill(main, records, start, end);

    // The previewer keeps the number of pages and of characters on them.
    int pages = 0;
    qsizetype characters = 0;
    const TQRPreviewer old = RegisterPreviewClass([&pages, &characters](const TQRPreviewRequest& r) {
        pages = r.Pages->PageCount();
        characters = 0;
        for (int i = 0; i < pages; ++i)
            characters += r.Pages->PageText(i).size();
    });
    TPeer peer(main, start, EncodeDate(2025, 6, 30));
    int sums = 0;
    bench.Add({"the budget's spreadsheet / its grouped queries",
               {{}, [] { ShowBudgetedMonthlyIESpreadsheet(BudgetID, false); }},
               {{}, [&] { sums = peer.Sums(false); }},
               5,
               "1.5x; 10x data within 11x the time (note: under 1 s)"});
    int pagesAgainst = 0, sumsAgainst = 0;
    bench.Add({"the budget against actuals / their grouped queries",
               {{}, [&] {
                    ShowBudgetedMonthlyIESpreadsheet(BudgetID, true);
                    pagesAgainst = pages;
                }},
               {{}, [&] { sumsAgainst = peer.Sums(true); }},
               5,
               "1.5x; 10x data within 11x the time (note: under 1 s)"});
    if (!bench.ParseOptions(argc, argv))
        return 0;
    if (bench.Memory()) {
        // Each side in a child of its own, before anything is timed: the budget against actuals.
        const TMemory ours = MeasureMemory([] { ShowBudgetedMonthlyIESpreadsheet(BudgetID, true); });
        const TMemory floor = MeasureMemory([&peer] { peer.Sums(true); });
        std::printf("peak resident growth of the budget against actuals: project %lld KB, peer %lld KB\n", ours.Peak / 1024, floor.Peak / 1024);
    }
    bench.Run();
    std::printf("records: %d budget and %d actual; pages: %d (last), %d against actuals; sums read by the peer: %d, %d against actuals; "
                "characters on the last pages: %lld\n",
                records, records, pages, pagesAgainst, sums, sumsAgainst, (long long)characters);
    RegisterPreviewClass(old);
    FreeGlobalDataModules();
    SetModalHandler(nullptr);
    return 0;
}
