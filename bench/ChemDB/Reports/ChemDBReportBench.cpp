// The chemical database's "Registered Products" report over a registration database of 2,000 and of
// 20,000 products (bench/ChemDB/ChemDBBenchData.h): its bands and columns built, the report view
// opened, every row laid out into pages with repeated values left out, and the pages written as a
// PDF. The peer reads the same view through the sqlite3 C API, lays the same six columns out as
// tab-stopped lines of a QTextDocument (a title, the column heads, a line a row) and prints it to a
// QPdfWriter on the same A4 page.

#include "ChemDB/ChemDBReports.h"
#include "bench/BenchSupport.h"
#include "bench/ChemDB/ChemDBBenchData.h"
#include "src/Platform/Report/Export.h"
#include "src/Platform/Report/Prepared.h"
#include "Shared/db/dbUtilDatabases.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <sqlite3.h>

using namespace BenchSupport;

namespace {

int ProjectPages = 0;
int PeerRows = 0;

void ProjectReport(const QString& pdf)
{
    ChemDB::TChemDBReport report(QStringLiteral("Registered Products"), ChemDB::crkRegisteredProducts, nullptr, nullptr, nullptr);
    if (!report.Build() || !report.OpenQuery())
        return;
    report.QR.Prepare();
    const TQRPreparedReport pages = report.QR.TakePrepared();
    ProjectPages = pages.PageCount();
    ExportToPdf(pages, pdf);
}

void PeerReport(const QString& file, const QString& pdf)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    // The report view's statement in the engine's own words.
    sqlite3_prepare_v2(db,
                       "SELECT P.PRODUCT, P.BRAND, CASE WHEN IFNULL(P.WHPWINE, 0) > IFNULL(P.WHPTABLE, 0) THEN P.WHPWINE ELSE P.WHPTABLE END, "
                       "P.SCHEDULE, K.CONSTITUEN, A.ACTION FROM ((ChemDB_PRODUCT AS P LEFT JOIN ChemDB_HAZARD AS H ON (P.SCHEDULE = H.SCHEDULE AND "
                       "P.CompanyCode = H.CompanyCode)) LEFT JOIN ChemDB_CONSTIT AS K ON (P.PRODUCT = K.PRODUCT AND P.NRACODE = K.NRACODE AND "
                       "P.CompanyCode = K.CompanyCode)) LEFT JOIN ChemDB_ACTIVE AS A ON (K.CONSTITUEN = A.CONSTITUEN AND K.CompanyCode = "
                       "A.CompanyCode) WHERE P.REGISTERED <> 0 ORDER BY P.PRODUCT, K.CONSTITUEN",
                       -1, &st, nullptr);
    QTextDocument document;
    QTextOption option;
    QList<QTextOption::Tab> tabs;
    for (const double at : {120.0, 240.0, 300.0, 360.0, 470.0})
        tabs << QTextOption::Tab(at, QTextOption::LeftTab);
    option.setTabs(tabs);
    document.setDefaultTextOption(option);
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("Registered Products Report\nProduct\tBrand\tWHP\tSchedule\tActives\tAction"));
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        QString line;
        for (int c = 0; c < 6; ++c) {
            if (c)
                line += QLatin1Char('\t');
            line += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
        }
        cursor.insertBlock();
        cursor.insertText(line);
        ++rows;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    QPdfWriter writer(pdf);
    writer.setPageSize(QPageSize(QPageSize::A4));
    document.print(&writer);
    PeerRows = rows;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TPairBench bench("The \"Registered Products\" report prepared and written as a PDF, against its rows through sqlite3 printed from a QTextDocument");
    QTemporaryDir dir;
    const QString data = dir.path() + QStringLiteral("/");
    BenchSchemaData::TQuietHandler quiet;
    SetModalHandler(&quiet);
    BenchSchemaData::OpenProgramDatasets(data);
    for (int i = 0; i < 2; ++i) {
        const int products = i == 0 ? 2000 : 20000;
        const QString file = data + QStringLiteral("ChemDB%1.mdb").arg(products);
        BenchSchemaData::BuildChemDB(file);
        ChemDBBenchData::Fill(file, products);
        const QString mine = data + QStringLiteral("project%1.pdf").arg(products), peer = data + QStringLiteral("peer%1.pdf").arg(products);
        bench.Add({QStringLiteral("\"Registered Products\" of %1 products to PDF / its rows through sqlite3 printed from a QTextDocument").arg(products).toStdString(),
                   {[file] {
                        CloseDatabase(QStringLiteral("KWDChemDB"));
                        SetDatabaseAlias(false, QStringLiteral("KWDChemDB"), file);
                    },
                    [mine] { ProjectReport(mine); }},
                   {{}, [file, peer] { PeerReport(file, peer); }},
                   3,
                   "3x or less; 10x data near 10x the time"});
    }
    if (!bench.ParseOptions(argc, argv))
        return 0;
    bench.Run();
    std::printf("last run: project %d pages; peer %d rows\n", ProjectPages, PeerRows);
    SetModalHandler(nullptr);
    FreeGlobalDataModules();
    return 0;
}
