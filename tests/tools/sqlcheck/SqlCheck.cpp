/*
 * Builds a set of SQLite files from the schema files and finds out whether a given SQL text
 * translates and compiles on one of them. Build must come before any check, because it makes the
 * files and opens the connections that the checks use. Check goes through the databases in table
 * order, and CheckOn brackets CheckAttached so that files attached for a text are detached again.
 * CheckAttached translates, has Attach bring in external files and hands the resulting statements
 * to Compile. Along this path a refusal travels as a message string, and an empty string means
 * success.
 */
#include "tests/tools/sqlcheck/SqlCheck.h"

#include "src/DbDDF/AccessDDF.h"
#include "src/Platform/Data/AccessSql.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Engine.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "tests/Support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <sqlite3.h>

namespace {

struct TDatabaseOfSchema {
    const char* SchemaFile;
    const char* DatabaseName;
    const char* Alias;
    const char* FileName;
};

// Every database of the shipped schema files, under the aliases and file names the program gives them.
const TDatabaseOfSchema SchemaDatabases[] = {
    {"dbSchema.xml", "TAV", "TAV", "TAV.mdb"},
    {"dbSchema.xml", "TAVClientsAndBudgets", "TAVClientsAndBudgets", "ClientsAndBudgets.mdb"},
    {"dbSchema.xml", "TAVWork", "TAVWork", "TAVWork.mdb"},
    {"dbSchema.xml", "TAVQueries", "TavQueries", "TAVQueries.mdb"},
    {"ChemDBdbSchema.xml", "ChemDB", "KWDChemDB", "ChemDB.mdb"},
    {"dbMapSchema.xml", "Mapping", "Mapping", "Mapping.mdb"},
    {"dbMapSchema.xml", "MappingData", "MappingData", "MappingData.mdb"},
};

// SQLite keeps only the state of the latest call on a connection, so this has to be called right
// after the failure, before another call on the same connection replaces the text.
QString SqliteMessage(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// Compiles one statement of the engine's SQL; an empty text when it compiles. With run, a statement
// that makes or drops a table is also run, so that the statements after it find what it made.
QString Compile(sqlite3* db, const QString& sql, bool run)
{
    // Named rather than temporary because tail points into this buffer after the prepare and is
    // read further down.
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    // A failed prepare leaves st null, so returning here leaks nothing.
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &st, &tail) != SQLITE_OK)
        return SqliteMessage(db);
    QString message;
    // SQLite compiles only the first statement and points tail at the rest. "SELECT 1; SELECT 2"
    // leaves " SELECT 2" and is refused, while blanks or a line end after the semicolon are
    // trimmed away and pass.
    if (tail && QByteArray(tail).trimmed().size() > 0)
        message = QStringLiteral("more than one statement in: ") + sql;
    else if (run && st) {
        // The first word decides: "CREATE TEMP TABLE t ..." gives CREATE and is stepped, whereas
        // an INSERT or UPDATE is compiled only, even when run is set.
        const QString head = sql.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
        if (head == QLatin1String("CREATE") || head == QLatin1String("DROP")) {
            const int rc = sqlite3_step(st);
            if (rc != SQLITE_DONE && rc != SQLITE_ROW)
                message = SqliteMessage(db);
        }
    }
    sqlite3_finalize(st);
    return message;
}

bool Exec(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Depends on SQLite's wording. It searches inside the message because Check has already appended
// the database name to it.
bool IsMissingTable(const QString& message)
{
    return message.contains(QLatin1String("no such table"));
}

} // namespace

QList<TSqlText> ReadSqlTexts(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("the list of SQL texts cannot be read: ") + fileName);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    // Valid JSON is not enough: a single object at the top level is refused like a syntax error.
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        throw Exception(QStringLiteral("the list of SQL texts is not a JSON list: ") + fileName);
    QList<TSqlText> texts;
    for (const QJsonValue& v : doc.array()) {
        const QJsonObject o = v.toObject();
        // Also catches entries that are not objects, since toObject then yields an empty object
        // without the key. One bad entry rejects the whole list instead of silently shortening it.
        if (!o.value(QLatin1String("sql")).isString())
            throw Exception(QStringLiteral("an entry without its text in ") + fileName);
        // Only the text is required; a missing file or line becomes an empty name or 0.
        texts.append({o.value(QLatin1String("file")).toString(), o.value(QLatin1String("line")).toInt(),
                      o.value(QLatin1String("sql")).toString()});
    }
    return texts;
}

QString SqlTextsFile()
{
    // An unset variable and one set to nothing both come back empty, so either falls back to the
    // path compiled in through the macro.
    const QString fromEnv = qEnvironmentVariable("TAV_SQL_TEXTS");
    return fromEnv.isEmpty() ? QStringLiteral(TAV_SQL_TEXTS) : fromEnv;
}

// Only fills in the records. No file is created and each Db stays null until Build, so a check
// made earlier answers that the database was not built.
TSchemaDatabases::TSchemaDatabases(const QString& folder)
    : FFolder(folder)
{
    for (const TDatabaseOfSchema& d : SchemaDatabases) {
        TBuiltDatabase db;
        db.SchemaFile = QLatin1String(d.SchemaFile);
        db.DatabaseName = QLatin1String(d.DatabaseName);
        db.Alias = QLatin1String(d.Alias);
        db.FileName = QLatin1String(d.FileName);
        db.Path = QDir(folder).filePath(db.FileName);
        FDatabases.push_back(db);
    }
}

// The alias is tested first because Build may never have run. The folder belongs to the caller and
// should outlive this object, whose connections hold files in it open.
TSchemaDatabases::~TSchemaDatabases()
{
    for (TBuiltDatabase& db : FDatabases) {
        if (db.Db)
            sqlite3_close_v2(db.Db);
        if (Session()->IsAlias(db.Alias))
            Session()->DeleteAlias(db.Alias);
    }
    Session()->DropConnections();
}

// Matches the name in the schema file, not the alias or file name, and ignores case. Gives null
// for an unknown name; the pointer is good only while this object lives.
const TBuiltDatabase* TSchemaDatabases::Find(const QString& databaseName) const
{
    for (const TBuiltDatabase& db : FDatabases)
        if (db.DatabaseName.compare(databaseName, Qt::CaseInsensitive) == 0)
            return &db;
    return nullptr;
}

QStringList TSchemaDatabases::Build()
{
    // Works in two passes: the schema processor builds all files through Session, then, once those
    // connections are dropped, each file is opened directly. A failure is noted and the loop moves
    // on, so one call reports the problems of all databases.
    QStringList problems;
    QElapsedTimer timer;
    timer.start();
    for (TBuiltDatabase& db : FDatabases) {
        CreateDatabaseFile(db.Path);
        Session()->AddStandardAlias(db.Alias, db.Path);
        TAccessDDF ddf;
        // Failures are recognised by the wording of the log lines, so a new kind of error line has
        // to be added here to be noticed; lines that match nothing are dropped.
        ddf.OnLog = [&](TObject*, const QString& line) {
            if (line.startsWith(QLatin1String("Error")) || line.startsWith(QLatin1String(" Error"))
                || line.startsWith(QLatin1String("Verify Table Error")) || line.startsWith(QLatin1String("Warning:"))
                || line.startsWith(QLatin1String("Non fatal error")) || line.contains(QLatin1String("FAILED")))
                problems << db.DatabaseName + QStringLiteral(": ") + line;
        };
        // Answers for an absent user so that the build can go on, but records the question, which
        // makes it count as a problem.
        ddf.OnQuestion = [&](const TQuestion& q) {
            problems << db.DatabaseName + QStringLiteral(" asked: ") + q.Caption + QStringLiteral(" | ") + q.Text;
            return qbIgnore;
        };
        try {
            ddf.ApplySchemaFromFile(TestSupport::SourceFile(QStringLiteral("data/") + db.SchemaFile), db.DatabaseName,
                                    db.Alias, TDDFOptions());
            if (!ddf.SchemaApplied)
                problems << db.DatabaseName + QStringLiteral(": the schema was not applied");
            if (ddf.ErrorsOccurred)
                problems << db.DatabaseName + QStringLiteral(": errors occurred");
        } catch (...) {
            problems << db.DatabaseName + QStringLiteral(": ") + CurrentExceptionMessage();
        }
    }
    Session()->DropConnections();
    FBuildMs = timer.elapsed();

    for (TBuiltDatabase& db : FDatabases) {
        // Opened without SQLITE_OPEN_CREATE, so a file that was not built is an error rather than
        // a new empty database. SQLite normally hands out a handle even on failure: it supplies
        // the message, must be closed, and is then nulled so that checks and the destructor pass
        // over it.
        if (sqlite3_open_v2(db.Path.toUtf8().constData(), &db.Db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            problems << db.DatabaseName + QStringLiteral(": cannot be opened: ") + SqliteMessage(db.Db);
            sqlite3_close_v2(db.Db);
            db.Db = nullptr;
            continue;
        }
        // Functions are registered per connection; without this, texts using the dialect's
        // functions would fail to compile here.
        AccessSql::RegisterAccessFunctions(db.Db);
    }
    return problems;
}

QString TSchemaDatabases::Attach(TBuiltDatabase& db, const QString& fileName, const QString& alias)
{
    // Success, not an error: a text may name the same alias more than once, and a second ATTACH
    // under it would fail.
    if (db.Attached.contains(alias, Qt::CaseInsensitive))
        return QString();
    // The program's database files are named by their file names (with or without a folder).
    const QString wanted = QFileInfo(QString(fileName).replace(QLatin1Char('\\'), QLatin1Char('/'))).completeBaseName();
    // Folder, extension and case are ignored: 'C:\Data\tavwork.mdb' becomes "tavwork" and matches
    // TAVWork.mdb, and the file attached is the one built in our folder.
    const TBuiltDatabase* other = nullptr;
    for (const TBuiltDatabase& d : FDatabases)
        if (QFileInfo(d.FileName).completeBaseName().compare(wanted, Qt::CaseInsensitive) == 0)
            other = &d;
    if (!other)
        return QStringLiteral("IN names a file that is none of the program's databases: ") + fileName;
    // The path is bound as a parameter, so quotes or blanks in it need no escaping; the alias is
    // part of the statement text and is quoted as an identifier.
    const QByteArray sql = QStringLiteral("ATTACH ?1 AS \"%1\"").arg(alias).toUtf8();
    sqlite3_stmt* st = nullptr;
    QString message;
    if (sqlite3_prepare_v2(db.Db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
        return SqliteMessage(db.Db);
    const QByteArray path = other->Path.toUtf8();
    sqlite3_bind_text(st, 1, path.constData(), int(path.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st) != SQLITE_DONE)
        message = SqliteMessage(db.Db);
    sqlite3_finalize(st);
    // Recorded only after a successful ATTACH, because TDetach later detaches exactly the names in
    // this list.
    if (message.isEmpty())
        db.Attached << alias;
    return message;
}

QString TSchemaDatabases::CheckOn(TBuiltDatabase& db, const QString& sql)
{
    // The engine finds a table named without its schema in any attached file, so a file stays
    // attached for one text only: otherwise it would answer for tables that a later text lacks.
    struct TDetach {
        TBuiltDatabase& Db;
        ~TDetach()
        {
            // Runs on every way out of CheckOn, after CheckAttached has ended its transaction,
            // including when only some of the files could be attached.
            for (const QString& alias : Db.Attached)
                Exec(Db.Db, QStringLiteral("DETACH \"%1\"").arg(alias).toUtf8().constData());
            Db.Attached.clear();
        }
    } detach{db};
    return CheckAttached(db, sql);
}

QString TSchemaDatabases::CheckAttached(TBuiltDatabase& db, const QString& sql)
{
    if (!db.Db)
        return QStringLiteral("the database was not built");
    AccessSql::TTranslation tr;
    try {
        AccessSql::TTranslateOptions options;
        options.MainDatabaseFile = db.Path;
        // As the engine translates: the connection tells the tables' columns.
        options.Connection = db.Db;
        tr = AccessSql::Translate(sql, options);
    } catch (...) {
        // Check looks for this prefix, colon included, to stop trying further databases. Keep the
        // two in step.
        return QStringLiteral("translation: ") + CurrentExceptionMessage();
    }
    // Must precede compiling, which resolves table names against the files attached at that
    // moment.
    for (const AccessSql::TExternalDatabase& ext : tr.Externals) {
        const QString message = Attach(db, ext.FileName, ext.Alias);
        if (!message.isEmpty())
            return message;
    }
    if (tr.IsCrosstab) {
        // A crosstab comes as three queries instead of a statement list. All are compiled and none
        // run, so an unknown PIVOT column shows up as a compile error in one of them.
        for (const QString& part : {tr.Crosstab.RowSql, tr.Crosstab.CellSql, tr.Crosstab.EmptyCellSql}) {
            const QString message = Compile(db.Db, part, false);
            if (!message.isEmpty())
                return message;
        }
        return QString();
    }
    if (tr.Statements.isEmpty())
        return QStringLiteral("translation gave no statement");
    // A statement may read what an earlier one of the same text makes (the work table of a joined
    // update, the table of SELECT ... INTO): those are run on the empty database and rolled back.
    const bool several = tr.Statements.size() > 1;
    if (several && !Exec(db.Db, "BEGIN"))
        return SqliteMessage(db.Db);
    QString message;
    // All but the last statement may be run: of three, the first two are compiled with run set and
    // the third only compiled. A single statement is therefore never run and needs no transaction.
    // The loop ends at the first refusal.
    for (qsizetype i = 0; i < tr.Statements.size() && message.isEmpty(); ++i)
        message = Compile(db.Db, tr.Statements[i].Sql, i + 1 < tr.Statements.size());
    // Also undoes the work after a refusal; the message was copied out earlier, so this call
    // cannot overwrite it.
    if (several)
        Exec(db.Db, "ROLLBACK");
    return message;
}

// The first database in table order that accepts wins, so a text on a table that several hold,
// such as ZDDFInfo, is credited to TAV. Acceptance discards the refusals gathered before it.
TCheckResult TSchemaDatabases::Check(const QString& sql)
{
    TCheckResult result;
    for (TBuiltDatabase& db : FDatabases) {
        const QString message = CheckOn(db, sql);
        if (message.isEmpty()) {
            result.Accepted = true;
            result.AcceptedBy = db.DatabaseName;
            result.Messages.clear();
            result.Message.clear();
            return result;
        }
        result.Messages << message + QStringLiteral(" (") + db.DatabaseName + QLatin1Char(')');
        // The translation does not depend on the database: no other will take the text either.
        if (message.startsWith(QLatin1String("translation:")))
            break;
    }
    // The databases that hold the tables say what they lack; when none holds them, each says which
    // table it misses.
    QStringList telling;
    // For a wrong column in Config, a database with that table says "no such column" and one
    // without it "no such table"; only the former is kept in Message, while Messages retains both.
    for (const QString& m : result.Messages)
        if (!IsMissingTable(m))
            telling << m;
    result.Message = (telling.isEmpty() ? result.Messages : telling).join(QStringLiteral("; "));
    return result;
}
