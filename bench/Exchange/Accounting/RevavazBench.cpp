// The accounting exchange's Data Recovery: every inventory purchase of a farm that buys through one
// supplier account (5,000 purchases, then 50,000) written again as the PEX file, with the ID file of
// its items and accounts, in one transaction with the files put in place after the commit. The peer
// reads the same purchases through the sqlite3 C API and writes the same record lines through a
// QTextStream into a QFile. Each side's file is counted before the timing.

#include "Exchange/RevavazExchange.h"
#include "bench/BenchSchemaData.h"
#include "bench/BenchSupport.h"
#include "Shared/db/GlobalModules.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Vcl/Dialogs.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <sqlite3.h>

using namespace BenchSupport;
using BenchSchemaData::Exec;
using BenchSchemaData::OpenProgramDatasets;
using BenchSchemaData::TQuietHandler;

namespace {

// Twenty consumables, one supplier, and the purchases from the first key on.
void FillPurchases(sqlite3* db, int first, int count)
{
    Exec(db, QStringLiteral("BEGIN"));
    if (first == 1) {
        for (int c = 0; c < 20; ++c)
            Exec(db, QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, PurchUnits, ApplUnits, CurrentlyInUse) VALUES (1, %1, 'Product %1', 2, 6, 6, -1)")
                         .arg(100 + c));
        Exec(db, QStringLiteral("INSERT INTO InvSuppliers (ClientID, SupplierID, Supplier, Is_Vendor, IsCurrent) VALUES (1, 90, 'Farm Supplies', -1, -1)"));
    }
    for (int i = first; i < first + count; ++i)
        Exec(db, QStringLiteral("INSERT INTO Inventory (ClientID, InventoryID, ConID, TheDate, Quantity, Cost, Purchase, SupplierID, URI, Comment, ExportStatusCode) "
                                "VALUES (1, %1, %2, %3, %4, %5, -1, 90, '%6', 'Order %1', 'X')")
                     .arg(1000 + i)
                     .arg(100 + i % 20)
                     .arg(double(EncodeDate(2024, 1, 1)) + i % 700)
                     .arg(10 + i % 90)
                     .arg(2.5 + (i % 13) * 0.5)
                     .arg(45000.0 + i / 100000.0, 0, 'f', 10));
    Exec(db, QStringLiteral("COMMIT"));
}

QString Escaped(const char* text)
{
    return QString::fromUtf8(text ? text : "").toHtmlEscaped().replace(QLatin1Char('\''), QStringLiteral("&apos;"));
}

// The plain writer: the same purchases' 17 attributes, a line each, through the sqlite3 C API.
void PlainWrite(const QString& database, const QString& file)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT i.ExportStatusCode, i.TheDate, i.TransGroup, i.ConID, i.SupplierID, i.Quantity, i.Quantity * i.Cost, u.Unit, i.Comment, i.URI, "
                       "i.Reason FROM (Inventory i LEFT JOIN Consumables c ON i.ConID = c.ConID) LEFT JOIN Units u ON c.PurchUnits = u.UnitID "
                       "WHERE i.Purchase <> 0 AND i.SupplierID > 0 ORDER BY i.TheDate",
                       -1, &st, nullptr);
    QFile f(file);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QTextStream out(&f);
    out << "<?xml version=\"1.0\" standalone=\"yes\" ?>\r\n<PEXFILE Version=\"1.0\" Compatibility=\"1.0\">\r\n<TAV>\r\n";
    int n = 0;
    const auto text = [st](int c) { return Escaped(reinterpret_cast<const char*>(sqlite3_column_text(st, c))); };
    while (sqlite3_step(st) == SQLITE_ROW) {
        const QDate day = QDate(1899, 12, 30).addDays(qint64(sqlite3_column_double(st, 1)));
        out << "<RECORD  BatchID=\"1\" BatchDate=\"202501010000\" Number=\"" << ++n << "\" Status=\"O\" Type=\"P\" Date=\"" << day.toString(QStringLiteral("yyyyMMdd"))
            << "\" TransGroup=\"" << text(2) << "\" ItemID=\"" << text(3) << "\" PEXAccountID=\"" << text(4) << "\" PEXQty=\"" << text(5) << "\" Amount=\""
            << text(6) << "\" UnitGroup=\"\" Factor=\"1\" UnitName=\"" << text(7) << "\" Comment=\"" << text(8) << "\" URI=\"" << text(9)
            << "\" ReasonFailed=\"" << text(10) << "\" />\r\n";
    }
    out << "</TAV>\r\n</PEXFILE>\r\n";
    sqlite3_finalize(st);
    sqlite3_close(db);
}

int Records(const QString& file)
{
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return int(f.readAll().count("<RECORD"));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int rows = 5000;
    for (int i = 1; i < argc; ++i)
        if (qstrncmp(argv[i], "--rows=", 7) == 0)
            rows = std::max(10, std::atoi(argv[i] + 7));
    TPairBench bench("Data Recovery of " + std::to_string(rows) + " inventory purchases (and ten times that) against a QTextStream writer of the same records");
    QTemporaryDir dir;
    const QString data = dir.path() + QStringLiteral("/");
    TQuietHandler quiet;
    SetModalHandler(&quiet);
    const QString main = OpenProgramDatasets(data, [&](const QString& file) {
        sqlite3* db = nullptr;
        sqlite3_open(file.toUtf8().constData(), &db);
        FillPurchases(db, 1, rows);
        sqlite3_close(db);
    });
    const QString projectFile = data + QStringLiteral("project.PEX"), peerFile = data + QStringLiteral("peer.PEX");
    bool done = true;
    const auto project = [&] {
        Exchange::TRevavazExchange exchange;
        exchange.PexFileName = projectFile;
        exchange.IDFileName = data + QStringLiteral("project.ID");
        exchange.DataRecovery = true;
        done = exchange.Run() && done;
    };
    const auto peer = [&] { PlainWrite(main, peerFile); };
    // The larger farm: the other purchases added once, before the second pair's first round.
    bool grown = false;
    const auto grow = [&] {
        if (grown)
            return;
        grown = true;
        sqlite3* db = nullptr;
        sqlite3_open(main.toUtf8().constData(), &db);
        FillPurchases(db, rows + 1, rows * 9);
        sqlite3_close(db);
    };
    bench.Add({"Data Recovery / QTextStream", {nullptr, project}, {nullptr, peer}, 5, "3 or less", double(rows)});
    bench.Add({"Data Recovery, ten times the purchases / QTextStream", {grow, project}, {grow, peer}, 3, "", double(rows * 10)});
    if (!bench.ParseOptions(argc, argv))
        return 0;

    const double projectPeak = PeakResidentMb(project);
    const double peerPeak = PeakResidentMb(peer);
    if (!done || Records(projectFile) != rows || Records(peerFile) != rows) {
        std::fprintf(stderr, "the files differ: expected %d records, project %d, peer %d\n", rows, Records(projectFile), Records(peerFile));
        return 1;
    }
    std::printf("records written by each side: %d; peak resident growth: project %.1f MB, peer %.1f MB\n", rows, projectPeak, peerPeak);
    bench.Run();
    FreeGlobalDataModules();
    SetModalHandler(nullptr);
    return done ? 0 : 1;
}
