/*
 * Creates two SQLite files with seed rows and runs Access texts against them, giving each result
 * as a short string that a case can compare. The constructor writes and closes the second file,
 * then keeps one connection to the main file open until the destructor. Run translates a text,
 * attaches the files it names and takes one of three paths: crosstab, change count or rows, with
 * Render writing the cells. Changes and attachments stay on that connection, so a later call sees
 * them. Setup errors are recorded as test failures, while Run throws.
 */
#include "tests/src/Platform/DataDialect/DialectFixture.h"

#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/FormatSettings.h"

#include <cmath>
#include <sqlite3.h>

using namespace AccessSql;

namespace {

// The schema of the tables the cases read, as the system creates its tables.
const char* const MainSchema = R"SQL(
CREATE TABLE PaddockList (PdkID INTEGER PRIMARY KEY, FarmID INTEGER, Farm TEXT(50) COLLATE NOCASE,
  Pdk TEXT(50) COLLATE NOCASE, AArea DOUBLE, IsCurrent BIT);
INSERT INTO PaddockList VALUES (1, 1, 'Farm A', 'North', 12.5, -1), (2, 1, 'Farm A', 'South', 8, -1),
  (3, 2, 'Hill''s Block', 'East', 20, 0), (4, 2, 'Hill''s Block', 'barn', 5, -1);

CREATE TABLE CropNames (CropID INTEGER PRIMARY KEY, CropName TEXT(50) COLLATE NOCASE, Viticulture BIT);
INSERT INTO CropNames VALUES (1, 'Wheat', 0), (2, 'Barley', 0), (3, 'Shiraz', -1), (4, 'Canola', 0);

CREATE TABLE CropVarieties (VarietyID INTEGER PRIMARY KEY, CropID INTEGER, Variety TEXT(50) COLLATE NOCASE);
INSERT INTO CropVarieties VALUES (10, 1, 'Mace'), (11, 1, 'Scout'), (20, 2, 'Baudin'), (30, 3, 'Clone 1'),
  (40, 4, 'ATR Bonito');

CREATE TABLE CropStats (AutoRecID INTEGER PRIMARY KEY AUTOINCREMENT, PdkID INTEGER, [Year] TEXT(4) COLLATE NOCASE,
  CropCode TEXT(2) COLLATE NOCASE, CropId INTEGER, VarietyId INTEGER, Area DOUBLE, TotYield DOUBLE,
  HarvType TEXT(1) COLLATE NOCASE, PerennialID INTEGER, PABRID INTEGER DEFAULT 0);
INSERT INTO CropStats (PdkID, [Year], CropCode, CropId, VarietyId, Area, TotYield, HarvType, PerennialID) VALUES
  (1, '2019', 'A', 1, 10, 12.5, 40, 'G', NULL),
  (1, '2020', 'A', 2, 20, 12.5, 0, 'H', NULL),
  (1, '2021', 'A', 4, 40, 6, 9, 'G', NULL),
  (2, '2020', 'A', 1, 11, 2, 3.25, 'G', NULL),
  (2, '2020', 'B', 4, 40, 6, 0, 'G', NULL),
  (4, '2019', 'A', 2, 20, 5, 10, 'G', 7);

CREATE TABLE CropRecs (JobNo INTEGER PRIMARY KEY, PdkID INTEGER, [Year] TEXT(4) COLLATE NOCASE,
  CropCode TEXT(2) COLLATE NOCASE, PABRID INTEGER);
INSERT INTO CropRecs VALUES (1, 1, '2019', 'A', 0), (2, 1, '2020', 'A', 0), (3, 2, '2020', 'A', 0), (4, 2, '2020', 'B', 5);

CREATE TABLE fpystats ([Year] TEXT(4) COLLATE NOCASE);
INSERT INTO fpystats VALUES ('2015'), ('2009'), (NULL), ('2012');

CREATE TABLE sa_Jobs (JobNo INTEGER PRIMARY KEY, OperationID INTEGER, Comment TEXT(50) COLLATE NOCASE,
  SalePrice DOUBLE, AlterType INTEGER);
INSERT INTO sa_Jobs VALUES (1, 1160, '12.5', NULL, NULL), (2, 1160, 'n/a', NULL, NULL), (3, 1160, NULL, NULL, NULL),
  (4, 1161, '7', NULL, NULL), (5, 1154, '3', NULL, NULL);

CREATE TABLE IrriRecs (JobNo INTEGER, PdkID INTEGER, TheDate DATETIME, AppRate DOUBLE);
INSERT INTO IrriRecs VALUES (1, 1, 41338.0, 10), (2, 1, 41353.25, 5), (3, 1, 41366.0, 7), (4, 1, 41654.0, 3),
  (5, 2, 41338.0, 100);
CREATE INDEX Plain ON IrriRecs (PdkID);

CREATE TABLE ls_vetwithhold (ID INTEGER PRIMARY KEY, TheDate DATETIME, Withhold INTEGER, ESI INTEGER);

CREATE TABLE sa_StkdPdks (AnimalID INTEGER, JobNo INTEGER, TheDate DATETIME, [Sequence] INTEGER,
  DateSequence DOUBLE, ToMobID INTEGER, ToPdkID INTEGER);
INSERT INTO sa_StkdPdks VALUES (1, 10, 41338.75, 5, NULL, 7, 2), (2, 11, 41353.0, 12, NULL, NULL, NULL);

CREATE TABLE sa_AllAnimals (AnimalID INTEGER PRIMARY KEY, Status INTEGER, MobID INTEGER, PdkID INTEGER,
  RecalcWhereabouts BIT);
INSERT INTO sa_AllAnimals VALUES (1, 0, 1, 1, 0), (2, 0, 1, 1, 0), (3, 3, 1, 1, 0), (4, 0, 1, 1, 0);

CREATE TABLE LS_Attributes (ID INTEGER PRIMARY KEY, PdkID INTEGER, MobID INTEGER, JobNo INTEGER, X DOUBLE, Y DOUBLE);
INSERT INTO LS_Attributes VALUES (1, 1, 1, 100, 0, 0), (2, 2, 1, 100, 0, 0), (3, 1, 2, 101, 0, 0);
CREATE TABLE LS_StkdPdks (PdkID INTEGER, MobID INTEGER, JobNo INTEGER, X DOUBLE, Y DOUBLE);
INSERT INTO LS_StkdPdks VALUES (1, 1, 100, 1.5, 2.5), (1, 2, 101, 3, 4);

CREATE TABLE ChemRecs (JobNo INTEGER PRIMARY KEY, PdkID INTEGER, TheDate DATETIME, BatchID INTEGER, Cost DOUBLE,
  SprayID INTEGER);
INSERT INTO ChemRecs VALUES (7, 1, 41338.0, 70, 10, NULL), (8, 2, 41353.0, 80, 20, NULL);
CREATE TABLE ChemRecsBatch (BatchID INTEGER PRIMARY KEY, Quantity DOUBLE);
INSERT INTO ChemRecsBatch VALUES (70, 40), (80, 60);
CREATE TABLE ChemRecsSpray (SprayID INTEGER PRIMARY KEY, ClientID INTEGER, WaterRate DOUBLE, uri TEXT COLLATE NOCASE);

CREATE TABLE LS_MobRecs (ClientID INTEGER, JobNo INTEGER, ActivityID INTEGER);
INSERT INTO LS_MobRecs VALUES (1, 5, 1201), (1, 5, 1202), (1, 6, NULL);
CREATE TABLE LS_Splits (ClientID INTEGER, JobNo INTEGER);
INSERT INTO LS_Splits VALUES (1, 6);
CREATE TABLE LS_Moves (ClientID INTEGER, JobNo INTEGER);
INSERT INTO LS_Moves VALUES (1, 6), (1, 9);

CREATE TABLE Herbicides (Name TEXT COLLATE NOCASE, CA_CODE TEXT COLLATE NOCASE, Group1 TEXT COLLATE NOCASE);
INSERT INTO Herbicides VALUES ('Glyphosate', 'M', 'G1'), ('Glyphosate', 'N', 'G2'), ('Paraquat', 'L', NULL);

CREATE TABLE BudgetedMonthlyConsumablesSpreadSheet (Type TEXT COLLATE NOCASE, Item TEXT COLLATE NOCASE,
  Unit TEXT COLLATE NOCASE, [Year] TEXT COLLATE NOCASE, MonthNumber INTEGER, Quantity DOUBLE, TotCst DOUBLE);
INSERT INTO BudgetedMonthlyConsumablesSpreadSheet VALUES ('Chem', 'Roundup', 'L', '2013', 3, 10, 50),
  ('Chem', 'Roundup', 'L', '2013', 11, 5, 25), ('Fert', 'Urea', 'kg', '2013', 3, 100, 80);

CREATE TABLE BudgetedMonthlyIESpreadSheet (ReportOrder INTEGER, RecsID INTEGER, Item TEXT COLLATE NOCASE,
  [Year] TEXT COLLATE NOCASE, MonthNumber INTEGER, TotCst DOUBLE);
INSERT INTO BudgetedMonthlyIESpreadSheet VALUES (1, 3, 'Chemicals', '2013', 3, 50), (1, 3, 'Chemicals', '2013', 11, 25),
  (2, 5, 'Fertiliser', '2014', 1, 80), (1, 3, 'Chemicals', '2013', 3, 5);

CREATE TABLE SA_BrowseUnion (VisualID TEXT COLLATE NOCASE, Type TEXT COLLATE NOCASE, TraitID INTEGER,
  TheDate DATETIME, TraitValue TEXT COLLATE NOCASE);
INSERT INTO SA_BrowseUnion VALUES ('A1', 'W', 0, 41338.0, '350'), ('A1', 'W', 0, 41353.0, '362'),
  ('A1', 'T', 12, NULL, 'Polled'), ('B2', 'W', 0, 41338.0, '340');

CREATE TABLE LS_Fates (FateID INTEGER PRIMARY KEY, disposalcode INTEGER, Name TEXT COLLATE NOCASE, DisposalType INTEGER);
INSERT INTO LS_Fates VALUES (1, 5, 'Sold', 1), (2, 120, 'Died', 2);

CREATE TABLE Notes (ID INTEGER PRIMARY KEY AUTOINCREMENT, Txt TEXT COLLATE NOCASE);

CREATE TABLE PdkYearCrops_Budget (BudgetID INTEGER, CropName TEXT COLLATE NOCASE, Area DOUBLE);
INSERT INTO PdkYearCrops_Budget VALUES (1, 'Wheat', 10), (1, 'Wheat', 5), (1, 'Barley', 4), (2, 'Wheat', 99);

CREATE TABLE LS_Shearings (ShearingID INTEGER PRIMARY KEY, Name TEXT COLLATE NOCASE, StartDate DATETIME,
  ShearYear TEXT COLLATE NOCASE);
INSERT INTO LS_Shearings VALUES (1, NULL, 41338.0, '2013'), (2, 'Autumn', 41366.0, '2013');

CREATE TABLE LeafTest ([Id] INTEGER, ClientID INTEGER, LongName TEXT COLLATE NOCASE, ShortName TEXT COLLATE NOCASE);
INSERT INTO LeafTest VALUES (1, 0, 'Nitrogen', 'N');
)SQL";

// LeafTest shares Id 1 with the main file and adds 2 and 3, so copying the missing rows moves two.
// ChemRecsSpray starts empty in both files, so a row count shows which file a write reached.
const char* const OtherSchema = R"SQL(
CREATE TABLE LeafTest ([Id] INTEGER, ClientID INTEGER, LongName TEXT COLLATE NOCASE, ShortName TEXT COLLATE NOCASE);
INSERT INTO LeafTest VALUES (1, 9, 'Nitrogen', 'N'), (2, 9, 'Phosphorus', 'P'), (3, 9, 'Potassium', 'K');
CREATE TABLE SA_BreedInfo (AnimalID INTEGER, BreedID INTEGER, Percentage DOUBLE, BreedName TEXT COLLATE NOCASE);
INSERT INTO SA_BreedInfo VALUES (5, 1, 25, 'Merino'), (5, 2, 75, 'Dorper'), (6, 1, 100, 'Merino');
CREATE TABLE ChemRecsSpray (SprayID INTEGER PRIMARY KEY, ClientID INTEGER, WaterRate DOUBLE, uri TEXT COLLATE NOCASE);
)SQL";

// SQLite stops at the first failing statement and keeps the effect of those before it. ADD_FAILURE
// does not throw, so the caller goes on after the failure is recorded.
void ExecOn(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        ADD_FAILURE() << "setup failed: " << (error ? error : "?");
        sqlite3_free(error);
    }
}

} // namespace

DialectDatabase::DialectDatabase()
{
    ResetFormatSettings();
    FMainFile = FFolder.File(QStringLiteral("TAV.mdb"));
    // The apostrophe makes a path that cannot be pasted unescaped into a single-quoted literal.
    FOtherFile = FFolder.File(QStringLiteral("Other's.mdb"));
    sqlite3* other = nullptr;
    sqlite3_open(FOtherFile.toUtf8().constData(), &other);
    ExecOn(other, OtherSchema);
    sqlite3_close(other);

    sqlite3_open(FMainFile.toUtf8().constData(), &FDb);
    // SQLite keeps functions per connection, so this serves FDb alone; another connection to the
    // same file needs its own registration.
    RegisterAccessFunctions(FDb);
    ExecOn(FDb, MainSchema);
    // Withholding periods around today: one within its withholding, one past both, one within its ESI.
    const double today = ::Date();
    // One arg call fills both uses of %2. Row 1 began 10 days ago, so 20 of its 30 days remain;
    // row 2 began 40 days ago, past its 30 and 5 days; row 3, of the same day, is past its 7 days
    // but has 20 of its 60 left. One fixed decimal gives REAL literals, like the dates in the
    // schema.
    Exec(QStringLiteral("INSERT INTO ls_vetwithhold VALUES (1, %1, 30, 0), (2, %2, 30, 5), (3, %2, 7, 60)")
             .arg(today - 10, 0, 'f', 1)
             .arg(today - 40, 0, 'f', 1));
}

DialectDatabase::~DialectDatabase()
{
    // FFolder still exists here, because members are destroyed after the destructor body. The
    // attached files close with the connection.
    sqlite3_close(FDb);
}

void DialectDatabase::Exec(const QString& sql)
{
    ExecOn(FDb, sql.toUtf8().constData());
}

QString DialectDatabase::Render(const QVariant& value)
{
    // Checked first, because toString turns a null value into an empty string, and NULL would then
    // look like an empty text.
    if (!value.isValid() || value.isNull())
        return QStringLiteral("NULL");
    if (value.typeId() == QMetaType::Double) {
        const double d = value.toDouble();
        // 40.0 becomes 40, while 3.25 goes on to the next format. The limit keeps the cast within
        // qint64 and turns away infinity, which equals its own floor.
        if (d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        // Fifteen digits drop the noise of binary fractions: 0.1 + 0.2 prints as 0.3.
        return QString::number(d, 'g', 15);
    }
    return value.toString();
}

QString DialectDatabase::Run(const QString& accessSql, const QVariantMap& params)
{
    QString text = accessSql;
    // The path goes in bare, so the text brings its own quotes; in single quotes the apostrophe in
    // the file name would end the literal early.
    text.replace(QLatin1String("%OTHER%"), FOtherFile);
    TTranslateOptions options;
    options.MainDatabaseFile = FMainFile;
    options.Connection = FDb;
    const TTranslation t = Translate(text, options);
    for (const TExternalDatabase& e : t.Externals) {
        // SQLite refuses a second ATTACH under a name already in use, so aliases from earlier
        // calls are skipped.
        if (FAttached.contains(e.Alias))
            continue;
        sqlite3_stmt* st = nullptr;
        // ATTACH takes the file name as an expression, so it can be bound and its apostrophe needs
        // no escaping.
        const QByteArray sql = QStringLiteral("ATTACH ?1 AS %1").arg(e.Alias).toUtf8();
        sqlite3_prepare_v2(FDb, sql.constData(), -1, &st, nullptr);
        BindValue(st, 1, e.FileName);
        const int rc = sqlite3_step(st);
        // Finalized before the check, so the throw leaves no statement behind; the connection
        // still holds the error message.
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            throw EAccessSqlError(QStringLiteral("attach failed: ") + QString::fromUtf8(sqlite3_errmsg(FDb)));
        FAttached << e.Alias;
    }
    // The translation reports a parameter in the spelling of its first use, which may differ in
    // case from the key passed in. If two keys differ only in case, the first in map order wins; a
    // name without a key yields an invalid QVariant.
    const TParamValues values = [&params](const QString& name) {
        for (auto it = params.begin(); it != params.end(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                return it.value();
        return QVariant();
    };
    // No rows give an empty string, whereas a single NULL cell gives NULL, so the two stay
    // distinct.
    auto renderRows = [](const QList<QVariantList>& rows) {
        QStringList lines;
        for (const QVariantList& r : rows) {
            QStringList cells;
            for (const QVariant& v : r)
                cells << Render(v);
            lines << cells.join(QLatin1Char('|'));
        }
        return lines.join(QStringLiteral("; "));
    };
    // Handled first because a crosstab translates to no statements, and Statements.last() below
    // needs one.
    if (t.IsCrosstab) {
        const TCrosstabResult r = RunCrosstab(FDb, t.Crosstab, values);
        return QLatin1Char('[') + r.Columns.join(QLatin1Char('|')) + QStringLiteral("] ") + renderRows(r.Rows);
    }
    if (!t.ReturnsRows)
        return QStringLiteral("changed %1").arg(ExecuteStatements(FDb, t, values));
    // A text such as an UPDATE followed by a SELECT holds two statements yet returns rows. This
    // call comes before the last statement is prepared, and the rows are read from that one.
    ExecuteStatements(FDb, t, values, true);
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = t.Statements.last().Sql.toUtf8();
    // A failed prepare leaves st null, so there is nothing to finalize before the throw.
    if (sqlite3_prepare_v2(FDb, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
        throw ESqliteFailure(QString::fromUtf8(sqlite3_errmsg(FDb)) + QStringLiteral(" [") + t.Statements.last().Sql + QLatin1Char(']'),
                             sqlite3_extended_errcode(FDb));
    BindParameters(st, values);
    QList<QVariantList> rows;
    int rc = 0;
    // The loop ends on SQLITE_DONE or on an error, so rc is needed afterwards to tell a complete
    // result from a broken one.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        QVariantList r;
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            r << ColumnValue(st, i);
        rows << r;
    }
    // Read before finalizing and thrown after it, so the statement is released either way; rows
    // gathered before an error are dropped.
    const QString error = rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(FDb));
    sqlite3_finalize(st);
    if (!error.isEmpty())
        throw ESqliteFailure(error + QStringLiteral(" [") + t.Statements.last().Sql + QLatin1Char(']'), rc);
    return renderRows(rows);
}

// Preparing is enough to know the names, so the statement is not stepped and no data changes.
// Files of IN are not attached here and a crosstab has no statement, so the text has to be a plain
// query on the main file.
QStringList DialectDatabase::ColumnNames(const QString& accessSql)
{
    TTranslateOptions options;
    options.Connection = FDb;
    const TTranslation t = Translate(accessSql, options);
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = t.Statements.last().Sql.toUtf8();
    if (sqlite3_prepare_v2(FDb, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(FDb) << " [" << sql.constData() << "]";
        return {};
    }
    QStringList names;
    for (int i = 0; i < sqlite3_column_count(st); ++i)
        names << QString::fromUtf8(sqlite3_column_name(st, i));
    sqlite3_finalize(st);
    return names;
}
