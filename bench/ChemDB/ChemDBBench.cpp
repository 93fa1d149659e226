// The chemical product browser over a registration database of 2,000 and of 20,000 products, shaped
// as one is: one to three brands a product, one to three actives, each brand's company, three to six
// registered uses over 200 pests and the states. Opened as the consumable dialog opens it (its
// Products page filled, the first product's details shown), "glyph" typed into its search box, and
// left. The peer runs the same statements through the sqlite3 C API into text lists: the product
// list, the products query, the first product's rows, actives and uses, the search and the found
// product's rows, actives and uses.

#include "ChemDB/ChemDBMain.h"
#include "bench/ChemDB/ChemDBBenchData.h"
#include "bench/BenchSchemaData.h"
#include "bench/BenchSupport.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStringList>
#include <QTemporaryDir>
#include <sqlite3.h>

using namespace BenchSupport;
using BenchSchemaData::Exec;
using ChemDBBenchData::Fill;

namespace {

// The browser opened, "glyph" typed and released in its search box, and left.
class TBrowserHandler : public TModalHandler {
public:
    // Stands in for the user. A request that is not a form gets its default answer; a form is run
    // modally with a callback that searches, if it is the browser, and then cancels it, so no
    // dialog is left waiting for input.
    TModalResult Execute(TModalRequest& request) override
    {
        if (request.Kind != mkForm || !request.Form)
            return request.DefaultResult;
        TForm& form = *request.Form;
        return form.ExecuteModal([&form] {
            if (auto* b = dynamic_cast<TChemDBMainForm*>(&form)) {
                TEdit* search = b->Pages[TChemDBMainForm::pgProducts].Search;
                // The text is set whole, then a single key release is sent in place of the last
                // letter typed. sendEvent delivers it before returning, so the title is read after
                // the key's handlers have run.
                search->SetText(QStringLiteral("glyph"));
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_H, Qt::NoModifier, QStringLiteral("h"));
                QApplication::sendEvent(search, &release);
                Found = b->Pages[TChemDBMainForm::pgProducts].Title->Caption();
            }
            form.SetModalResult(mrCancel);
            form.CheckModalResult();
        });
    }
    // Static, so main can read it by the class name. Each browser run overwrites it, and what gets
    // printed is the last run's title.
    static inline QString Found;
};

// Runs one statement to its end and returns each row as its columns joined with "|". A null bound
// means the statement has no parameter, while an empty string that is not null is still bound. A
// NULL column becomes an empty text, and a statement that cannot be prepared gives an empty list.
QStringList Rows(sqlite3* db, const char* sql, const QString& bound = QString())
{
    QStringList rows;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    const QByteArray value = bound.toUtf8();
    if (!bound.isNull())
        sqlite3_bind_text(st, 1, value.constData(), value.size(), SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList row;
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
        rows << row.join(QLatin1Char('|'));
    }
    sqlite3_finalize(st);
    return rows;
}

// Ends inside the WHERE clause so that callers can append " AND ..." and an ORDER BY. The left
// joins keep a product that has no matching hazard, unit or state. The state is looked up through
// the company, so that join has to come after the company's. A product gives one row per brand,
// which is why the product lists select DISTINCT.
const char ProductJoins[] =
    " FROM (((ChemDB_PRODUCT P LEFT JOIN ChemDB_COMPANY C ON P.BRAND = C.BRAND AND P.CompanyCode = C.CompanyCode) LEFT JOIN ChemDB_HAZARD H ON "
    "P.SCHEDULE = H.SCHEDULE AND P.CompanyCode = H.CompanyCode) LEFT JOIN ChemDB_Units U ON P.UNITID = U.UnitID) LEFT JOIN ChemDB_STATE S ON "
    "C.STATE = S.STATE WHERE P.REGISTERED <> 0 AND P.CompanyCode = 'InfoPest'";

// The peer's statements: a product's rows with their joins, its actives and its uses.
int ProductDetails(sqlite3* db, const QString& product)
{
    const QByteArray rows = QByteArray("SELECT P.*, C.COMP_NAME, H.LEVEL, U.LongUnit, U.Unit, S.STATE_NAME, C.ADDRESS, C.CITY") + ProductJoins
                            + " AND P.PRODUCT = ? ORDER BY P.PRODUCT";
    int n = Rows(db, rows.constData(), product).size();
    // Joining the product table repeats each active once per brand, and the GROUP BY folds the
    // copies: nine joined rows become three for a product of three brands and three actives.
    n += Rows(db,
              "SELECT A.CompanyCode, K.PRODUCT, K.NRACODE, A.CONSTITUEN, A.GROUPNAME, A.ACTION, K.Amount, U.Unit, U1.Unit FROM (((ChemDB_CONSTIT K "
              "INNER JOIN ChemDB_ACTIVE A ON K.CompanyCode = A.CompanyCode AND K.CONSTITUEN = A.CONSTITUEN) INNER JOIN ChemDB_PRODUCT P ON "
              "K.CompanyCode = P.CompanyCode AND K.PRODUCT = P.PRODUCT AND K.NRACODE = P.NRACODE) LEFT JOIN ChemDB_Units U ON K.DenominatorUnitID = "
              "U.UnitID) LEFT JOIN ChemDB_Units U1 ON K.NumeratorUnitID = U1.UnitID WHERE P.REGISTERED <> 0 AND K.PRODUCT = ? AND K.CompanyCode = "
              "'InfoPest' GROUP BY A.CompanyCode, K.PRODUCT, K.NRACODE, A.CONSTITUEN, A.GROUPNAME, A.ACTION, K.Amount, U.Unit, U1.Unit ORDER BY "
              "A.CONSTITUEN",
              product)
             .size();
    // Nothing is grouped here, so each use comes back once per brand of the product.
    n += Rows(db,
              "SELECT R.*, P.CHEMTYPE, U.Unit, S.STATE_NAME FROM ((ChemDB_REGISTRY R INNER JOIN ChemDB_PRODUCT P ON R.NRACODE = P.NRACODE AND "
              "R.PRODUCT = P.PRODUCT AND R.CompanyCode = P.CompanyCode) LEFT JOIN ChemDB_Units U ON P.UNITID = U.UnitID) LEFT JOIN ChemDB_STATE S ON "
              "R.STATE = S.STATE WHERE P.REGISTERED <> 0 AND R.PRODUCT = ? AND P.CompanyCode = 'InfoPest' ORDER BY R.PESTNAME, S.STATE",
              product)
             .size();
    return n;
}

// Follows the browser's path in order: product list, all product rows, first product's details,
// search, found product's details. The result is the number of rows read, except that the search's
// own matches are not counted.
int PeerBrowse(const QString& file)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const QStringList list = Rows(db, (QByteArray("SELECT DISTINCT P.PRODUCT") + ProductJoins + " ORDER BY P.PRODUCT").constData());
    int n = list.size();
    n += Rows(db, (QByteArray("SELECT P.*, C.COMP_NAME, H.LEVEL, U.LongUnit, U.Unit, S.STATE_NAME, C.ADDRESS, C.CITY") + ProductJoins
                   + " ORDER BY P.PRODUCT")
                      .constData())
             .size();
    // An empty list has no first element, so the details are skipped, here and after the search.
    if (!list.isEmpty())
        n += ProductDetails(db, list.first());
    // SQLite's LIKE ignores the case of ASCII letters, so "glyph%" finds "Glyphosate 00000 Spray",
    // the first match in Fill's data.
    const QStringList found = Rows(db, (QByteArray("SELECT DISTINCT P.PRODUCT") + ProductJoins + " AND P.PRODUCT LIKE ? ORDER BY P.PRODUCT").constData(),
                                   QStringLiteral("glyph%"));
    if (!found.isEmpty())
        n += ProductDetails(db, found.first());
    sqlite3_close(db);
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TPairBench bench("The chemical product browser opened on a registration database and searched, against its statements through sqlite3");
    QTemporaryDir dir;
    const QString data = dir.path() + QStringLiteral("/");
    BenchSchemaData::TQuietHandler quiet;
    SetModalHandler(&quiet);
    BenchSchemaData::OpenProgramDatasets(data);
    // Declared outside the loop because the lambdas below hold references to it and to peerRows,
    // and they are not called until bench.Run.
    TBrowserHandler browser;
    QString files[2];
    int peerRows = 0;
    for (int i = 0; i < 2; ++i) {
        const int products = i == 0 ? 2000 : 20000;
        // Whatever the extension suggests, this is an SQLite database: Fill and the peer both open
        // it through sqlite3.
        files[i] = data + QStringLiteral("ChemDB%1.mdb").arg(products);
        // The tables have to exist before Fill, which only inserts.
        BenchSchemaData::BuildChemDB(files[i]);
        Fill(files[i], products);
        // A local of this pass, copied into the lambdas so that each pair keeps its own file after
        // the loop has moved on.
        const QString file = files[i];
        // Both sizes are opened through the one alias KWDChemDB, so the project side's first
        // function points it at this pair's file. The peer needs no such step, as it opens the
        // file by path.
        bench.Add({QStringLiteral("browser on %1 products, opened and searched / its statements through sqlite3").arg(products).toStdString(),
                   {[file] { SetDatabaseAlias(false, QStringLiteral("KWDChemDB"), file); },
                    [&browser] {
                        // Replaces the quiet handler, so the modal browser opened next is driven
                        // and closed by TBrowserHandler.
                        SetModalHandler(&browser);
                        ShowChemDBDlg(ChemDB::omSelectItem, QStringLiteral("Chemical Database"), ChemDB::ccInfoPest, ChemDB::itAny, ChemDB::ctAny, 0,
                                      QString(), QString(), QString());
                    }},
                   {{}, [file, &peerRows] { peerRows = PeerBrowse(file); }},
                   5,
                   "3x or less; 10x data near 10x the time"});
    }
    if (!bench.ParseOptions(argc, argv))
        return 0;
    bench.Run();
    // Both values come from the last runs made, so they show that the search found something and
    // that the peer read rows.
    std::printf("product found by the search: %s; peer rows read: %d\n", qPrintable(TBrowserHandler::Found), peerRows);
    // The handlers are locals of main, so the global pointer is cleared before they go.
    SetModalHandler(nullptr);
    FreeGlobalDataModules();
    return 0;
}
