// The import of the registration database's FoxPro tables into the chemical database, shaped as the
// registration database is: 2,000 products of groups H, F and I, each with several constituents, up
// to 20,000 and 200,000 constituent rows with their unit texts, and the products' registered uses.
// The project runs the whole import (the temporary tables loaded through the FoxPro dataset, the views
// run into the targets, the units of each constituent set, one transaction). The peer reads the same
// constituent table with the dBase unit and writes it through the sqlite3 C API in one transaction
// into the temporary table and then into the constituents with one INSERT ... SELECT.

#include "ChemDB/ChemDBImports.h"
#include "ChemDB/FoxDSet.h"
#include "Shared/Common/ChemDBLink.h"
#include "bench/BenchSchemaData.h"
#include "bench/BenchSupport.h"
#include "src/Platform/Data/Dbf.h"

#include <QApplication>
#include <QTemporaryDir>
#include <sqlite3.h>

using namespace BenchSupport;
using BenchSchemaData::Exec;

namespace {

// Writes six dBase source tables for each of two sizes into a temporary folder, prepares a target
// database for each size, and times two ways of loading them. The main function builds both sizes
// first and registers the timed work as lambdas, which run later in bench.Run. Both sides of a
// size write the same database file: the project reaches it through the KWDChemDB alias and its
// data module, the peer opens it by path. Each side's setup drops the data module before its work
// starts.
const char* const Actives[] = {"Glyphosate", "Paraquat", "Copper", "Sulfur", "Mancozeb", "Atrazine", "Simazine", "Diquat", "Chlorpyrifos", "Captan"};
const char* const Units[] = {"g/L", "mL/L", "g/kg", "g/L", "g"};
const char* const Groups[] = {"H", "F", "IK", "I", "SG"};

// The row callback returns its values in the order of the field definitions, because they are
// matched by position alone. A column added to a definition needs a value at the same place in its
// callback.
void Table(const QString& file, const std::vector<TFoxFieldDef>& fields, int rows, const std::function<QVariantList(int)>& row)
{
    TFoxDSet t;
    t.SetTableName(file);
    t.SetTableType(TTypeDBF::Fox2x);
    t.FieldDefs = fields;
    t.CreateTable();
    t.Open();
    for (int i = 0; i < rows; ++i) {
        const QVariantList values = row(i);
        t.Append();
        for (int f = 0; f < int(fields.size()); ++f)
            t.SetValue(fields[size_t(f)].Name, values[f]);
        t.Post();
    }
}

// Shorthand for a character column with no decimals. The dBase format allows ten characters for a
// field name, which is why names such as CONSTITUEN and ACTIVE_UNI stop short.
TFoxFieldDef C(const char* name, int size)
{
    return {QLatin1String(name), 'C', size, 0};
}

// The folder must end in a slash, since table names are appended directly. Only CONSTIT grows with
// the count given: 20,000 rows make 10 constituents a product and 200,000 make 100, while the
// other five tables keep their size.
void WriteSource(const QString& folder, int constituents)
{
    const int products = 2000;
    Table(folder + QStringLiteral("PRODUCT"), {C("PROD_CODE", 6), C("PRODUCT", 40), C("NRACODE", 10), C("BRAND", 20), C("PRODUCT_GR", 4), C("CHEMGROUP", 40)},
          products, [](int p) {
              // For p = 1234 this gives code 1235, "Mancozeb 01234 Spray", NRACODE 51234, "Brand
              // 34", group SG and "Group O chemical". CONSTIT and REGISTRY repeat the code, name
              // and NRACODE expressions, so a change here must be made there too.
              return QVariantList{QString::number(p + 1), QStringLiteral("%1 %2 Spray").arg(QLatin1String(Actives[p % 10])).arg(p, 5, 10, QLatin1Char('0')),
                                  QString::number(50000 + p), QStringLiteral("Brand %1").arg(p % 300), QLatin1String(Groups[p % 5]),
                                  QStringLiteral("Group %1 chemical").arg(QLatin1Char(char('A' + p % 20)))};
          });
    Table(folder + QStringLiteral("CONSTIT"),
          {C("PROD_CODE", 6), C("PRODUCT", 40), C("NRACODE", 10), C("CONSTITUEN", 40), {QStringLiteral("SEQUENCE"), 'N', 4, 0},
           {QStringLiteral("AMOUNT"), 'N', 8, 2}, C("ACTIVE_UNI", 10)},
          constituents, [products](int i) {
              const int p = i % products;
              // Row 4321 belongs to p = 321: code 322, constituent "Paraquat 2", sequence 3,
              // amount 421, unit mL/L. A product's rows lie 2,000 apart, and as 10, 400 and 5 all
              // divide 2,000, they share active name, amount and unit and differ only in the
              // number suffix and sequence.
              return QVariantList{QString::number(p + 1), QStringLiteral("%1 %2 Spray").arg(QLatin1String(Actives[p % 10])).arg(p, 5, 10, QLatin1Char('0')),
                                  QString::number(50000 + p), QStringLiteral("%1 %2").arg(QLatin1String(Actives[i % 10])).arg(i / products), i / products + 1,
                                  double(100 + i % 400), QLatin1String(Units[i % 5])};
          });
    Table(folder + QStringLiteral("REGISTRY"), {C("PROD_CODE", 6), C("NRACODE", 10), C("PRODUCT", 40), C("PESTNAME", 40), C("STATE", 3)}, products * 3,
          [products](int i) {
              const int p = i % products;
              // Since 200 divides 2,000, the three rows of a product are identical: i = 5, 2005
              // and 4005 all give product code 6 with "Pest 5".
              return QVariantList{QString::number(p + 1), QString::number(50000 + p),
                                  QStringLiteral("%1 %2 Spray").arg(QLatin1String(Actives[p % 10])).arg(p, 5, 10, QLatin1Char('0')),
                                  QStringLiteral("Pest %1").arg(i % 200), QStringLiteral("NSW")};
          });
    // The row count is the length of Actives, which is indexed directly here and in RESLEVEL; a
    // larger count would read past the array.
    Table(folder + QStringLiteral("ACTIVE"), {C("CONSTITUEN", 40), C("GROUPNAME", 20)}, 10,
          [](int i) { return QVariantList{QLatin1String(Actives[i]), QStringLiteral("G%1").arg(i)}; });
    // The 300 brands match the p % 300 used in PRODUCT, so each product's brand has a dealer row.
    Table(folder + QStringLiteral("DEALER"), {C("BRAND", 20), C("NAME", 35)}, 300,
          [](int i) { return QVariantList{QStringLiteral("Brand %1").arg(i), QStringLiteral("Company %1").arg(i)}; });
    Table(folder + QStringLiteral("RESLEVEL"), {C("CONSTITUEN", 40), C("COMMODITY", 30), C("NRA_MRL", 10)}, 10,
          [](int i) { return QVariantList{QLatin1String(Actives[i]), QStringLiteral("Grapes"), QStringLiteral("0.5T")}; });
}

// The reference rows the import reads: the units and the map of the registration database's tables.
void FillReference(const QString& file)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    Exec(db, QStringLiteral("BEGIN"));
    for (const char* unit : {"1, 'mL'", "2, 'L'", "3, 'g'", "4, 'kg'"})
        Exec(db, QStringLiteral("INSERT INTO ChemDB_Units (UnitID, Unit) VALUES (%1)").arg(QLatin1String(unit)));
    // Each pair is target table, then source table. REGISTRY feeds two targets, and the position
    // in this list becomes ProcessOrder, from 1 to 7.
    const char* const map[][2] = {{"ChemDB_PRODUCT", "PRODUCT"},   {"ChemDB_CONSTIT", "CONSTIT"}, {"ChemDB_ACTIVE", "ACTIVE"},  {"ChemDB_REGISTRY", "REGISTRY"},
                                  {"ChemDB_PEST", "REGISTRY"},     {"ChemDB_COMPANY", "DEALER"},  {"ChemDB_RESLEVEL", "RESLEVEL"}};
    int order = 1;
    for (const auto& m : map)
        Exec(db, QStringLiteral("INSERT INTO TableImportMap (CompanyCode, ChemDBTableName, CompanyTableName, Enabled, ProcessOrder) "
                                "VALUES ('InfoPest', '%1', '%2', 1, %3)")
                     .arg(QLatin1String(m[0]), QLatin1String(m[1]))
                     .arg(order++));
    Exec(db, QStringLiteral("COMMIT"));
    sqlite3_close(db);
}

// The peer: the constituent table read with the dBase unit into the temporary table, and from it into
// the constituents, in one transaction.
int PeerImport(const QString& folder, const QString& file)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    Exec(db, QStringLiteral("BEGIN"));
    // Emptying both tables first lets the peer be run repeatedly on one file without piling up
    // rows; the deletes count as part of its timed work.
    Exec(db, QStringLiteral("DELETE FROM Temp_CONSTIT"));
    Exec(db, QStringLiteral("DELETE FROM ChemDB_CONSTIT WHERE CompanyCode = 'InfoPest'"));
    auto dbf = TDbfFile::Open(folder + QStringLiteral("CONSTIT.dbf"), true, QStringLiteral("CP437"));
    sqlite3_stmt* st = nullptr;
    // The columns stand in the field order of the CONSTIT file, because field f is bound to
    // placeholder f + 1. Reordering the fields in WriteSource means reordering them here.
    sqlite3_prepare_v2(db,
                       "INSERT INTO Temp_CONSTIT (PROD_CODE, PRODUCT, NRACODE, CONSTITUEN, SEQUENCE, AMOUNT, ACTIVE_UNI) VALUES (?, ?, ?, ?, ?, ?, ?)", -1,
                       &st, nullptr);
    int rows = 0;
    for (int r = 0; r < dbf->RecordCount(); ++r) {
        dbf->ReadRecord(r);
        // dBase only marks a deleted record and leaves it in the file, so it has to be skipped by
        // hand.
        if (dbf->Deleted())
            continue;
        for (int f = 0; f < dbf->FieldCount(); ++f) {
            const QVariant v = dbf->Value(f);
            if (v.isNull())
                sqlite3_bind_null(st, f + 1);
            else if (v.typeId() == QMetaType::QString) {
                // Character fields are padded with blanks to their width, hence the trim. The byte
                // array dies at the end of this block, so SQLITE_TRANSIENT makes sqlite3 take its
                // own copy before the step.
                const QByteArray text = v.toString().trimmed().toUtf8();
                sqlite3_bind_text(st, f + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            } else
                sqlite3_bind_double(st, f + 1, v.toDouble());
        }
        sqlite3_step(st);
        // A reset keeps the old bindings, which does no harm because every placeholder is bound
        // again for the next row.
        sqlite3_reset(st);
        ++rows;
    }
    sqlite3_finalize(st);
    // PROD_CODE and ACTIVE_UNI stay behind in the temporary table. The company code written here
    // is the one the DELETE above selects by.
    Exec(db, QStringLiteral("INSERT INTO ChemDB_CONSTIT (PRODUCT, NRACODE, CONSTITUEN, SEQUENCE, AMOUNT, CompanyCode) SELECT PRODUCT, NRACODE, CONSTITUEN, "
                            "SEQUENCE, AMOUNT, 'InfoPest' FROM Temp_CONSTIT"));
    Exec(db, QStringLiteral("COMMIT"));
    sqlite3_close(db);
    return rows;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt reads the platform choice when the application object is constructed, so this must come
    // first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TPairBench bench("The registration database's FoxPro tables imported, against the constituent table read with the dBase unit into sqlite3");
    QTemporaryDir dir;
    const QString data = dir.path() + QStringLiteral("/");
    BenchSchemaData::TQuietHandler quiet;
    SetModalHandler(&quiet);
    BenchSchemaData::OpenProgramDatasets(data);
    int peerRows = 0;
    bool imported = true;
    for (int i = 0; i < 2; ++i) {
        const int rows = i == 0 ? 20000 : 200000;
        const QString folder = data + QStringLiteral("source%1/").arg(rows);
        QDir().mkpath(folder);
        WriteSource(folder, rows);
        const QString file = data + QStringLiteral("ChemDB%1.mdb").arg(rows);
        // The tables must exist before the reference rows go in. Despite its .mdb ending, the file
        // is an SQLite database.
        BenchSchemaData::BuildChemDB(file);
        FillReference(file);
        bench.Add({QStringLiteral("import with %1 constituents / the constituent table through sqlite3").arg(rows).toStdString(),
                   {[file] {
                        // Both sizes share one alias, so the module is dropped before the alias is
                        // pointed at this size's file.
                        DestroyChemDBDataModule();
                        SetDatabaseAlias(false, QStringLiteral("KWDChemDB"), file);
                    },
                    [folder, &imported] {
                        ChemDB::TImportRun run;
                        run.SourceFolder = folder;
                        // The import stands left of && so that it still runs after an earlier
                        // failure; the other way round, later rounds would time nothing.
                        imported = ChemDB::DoImportData_InfoPest(run) && imported;
                    }},
                   {[] { DestroyChemDBDataModule(); }, [folder, file, &peerRows] { peerRows = PeerImport(folder, file); }},
                   3,
                   "3x or less; 10x rows near 10x the time",
                   double(rows)});
    }
    if (!bench.ParseOptions(argc, argv))
        return 0;
    bench.Run();
    // The flag covers all import rounds that ran, while the row count is that of the last peer
    // round alone.
    std::printf("imports ended well: %s; peer rows read: %d\n", imported ? "yes" : "no", peerRows);
    DestroyChemDBDataModule();
    // The handler is a local of main, so the pointer to it is cleared before it goes out of scope.
    SetModalHandler(nullptr);
    FreeGlobalDataModules();
    return 0;
}
