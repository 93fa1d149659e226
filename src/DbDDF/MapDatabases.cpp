/*
 * Makes the two map databases from the schema file, either as local files or as two schemas of a
 * server database. MakeMissingMapDatabases looks for each file and has BuildMapFile make a missing
 * one under a temporary name, through a temporary session alias, before it is renamed.
 * PrepareServerMapDatabases creates the server schemas, applies the same schema file through two
 * temporary aliases and then fills the point tables if they are empty. Both ways share
 * FillMapReferenceRows, which needs the structure to be there first. Scope guards take the aliases
 * away again, whether the work ends normally or by an exception.
 */
#include "src/DbDDF/MapDatabases.h"

#include "src/Db/DBAlias.h"
#include "src/DbDDF/AccessDDF.h"
#include "src/DbDDF/ServerDDF.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Engine.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Xml/XmlDataFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

namespace {

QString InFolder(const QString& folder, const char* name)
{
    return QDir(folder).filePath(QString::fromLatin1(name));
}

// The point tables' rows into the open database of the alias.
void FillMapReferenceRows(const QString& programFolder, const QString& alias)
{
    const QString rows = InFolder(programFolder, "Mapping.xml");
    // As the program's other databases, one whose static data file is not beside the program is made
    // without its rows.
    if (!QFileInfo::exists(rows))
        return;
    TDatabase* db = Session()->OpenDatabase(alias);
    if (!XMLtoDB(rows, db->DatabaseName(), nullptr, {}, {}, dbBrindell))
        throw Exception(QStringLiteral("The reference rows of the map database were not read from \"%1\"").arg(rows));
}

// Every file of a database (the engine's journal beside it too).
void RemoveFiles(const QString& fileName)
{
    // A file that is not there only makes remove return false, which is ignored, so this can be
    // called whether or not anything was made.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(fileName + QString::fromLatin1(suffix));
}

// Lets go of the connections of the alias alone (the program's other connections stay as they are),
// so that the file can be moved.
void CloseConnectionsOf(const QString& alias)
{
    TSession* session = Session();
    // Counting down keeps the indexes still to be visited valid if closing a database takes it out
    // of the session's list.
    for (int i = session->DatabaseCount() - 1; i >= 0; --i) {
        TDatabase* database = session->Databases(i);
        if (database->DatabaseName().compare(alias, Qt::CaseInsensitive) == 0 || database->AliasName().compare(alias, Qt::CaseInsensitive) == 0)
            session->CloseDatabase(database);
    }
}

void BuildMapFile(const QString& programFolder, const QString& fileName, const QString& databaseName, bool withRows)
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    const QString making = fileName + QStringLiteral(".making");
    // What an interrupted make left under this name goes first, so that the new file starts empty.
    RemoveFiles(making);
    if (!CreateDatabaseFile(making))
        throw Exception(QStringLiteral("Unable to create the database \"%1\"").arg(making));
    const QString alias = QStringLiteral("zMapSetup") + databaseName;
    Session()->AddStandardAlias(alias, making);
    bool made = false;
    // Runs on return and on every exception from here on. The connections are closed before the
    // alias and the files go, and made is read at the moment of leaving, so a failed make takes
    // its half-built file with it.
    const auto cleanUp = qScopeGuard([&] {
        CloseConnectionsOf(alias);
        Session()->DeleteAlias(alias);
        if (!made)
            RemoveFiles(making);
    });
    QStringList log;
    bool failed = false;
    {
        // The inner block ends the schema processor's life before the connections are closed and
        // the file is renamed.
        TAccessDDF ddf;
        ddf.OnLog = [&log](TObject*, const QString& line) { log << line; };
        // Every question is answered with qbIgnore, so the make never waits for a user.
        ddf.OnQuestion = [](const TQuestion&) { return qbIgnore; };
        ddf.ApplySchemaFromFile(InFolder(programFolder, "dbMapSchema.xml"), databaseName, alias, TDDFOptions());
        failed = ddf.ErrorsOccurred || !ddf.SchemaApplied;
    }
    if (failed)
        throw Exception(QStringLiteral("The schema of %1 was not applied whole:\n%2").arg(databaseName, log.join(QLatin1Char('\n'))));
    if (withRows)
        FillMapReferenceRows(programFolder, alias);
    // The file must be free before the rename, as Windows does not move a file that is open.
    // QFile::rename does not overwrite either: if the target has appeared meanwhile, this raises
    // and the guard removes the new file.
    CloseConnectionsOf(alias);
    if (!QFile::rename(making, fileName))
        throw Exception(QStringLiteral("Unable to move \"%1\" into its place \"%2\"").arg(making, fileName));
    made = true;
}

} // namespace

bool MakeMissingMapDatabases(const QString& programFolder, const QString& mapFile, const QString& dataFile)
{
    bool made = false;
    if (!QFileInfo::exists(mapFile)) {
        BuildMapFile(programFolder, mapFile, QStringLiteral("Mapping"), true);
        made = true;
    }
    // An empty dataFile means that no map data database is wanted. If this second make raises, a
    // map file made just before stays in place.
    if (!dataFile.isEmpty() && !QFileInfo::exists(dataFile)) {
        BuildMapFile(programFolder, dataFile, QStringLiteral("MappingData"), false);
        made = true;
    }
    return made;
}

TPgServer ServerMapDatabase(const TPgServer& server)
{
    TPgServer map = server;
    map.Schema = QString::fromLatin1(ServerMapSchema);
    return map;
}

TPgServer ServerMapDataDatabase(const TPgServer& server)
{
    TPgServer data = server;
    data.Schema = QString::fromLatin1(ServerMapDataSchema);
    return data;
}

void PrepareServerMapDatabases(const TPgServer& server, const QString& programFolder, QStringList* log)
{
    TPgServer base = server;
    base.Schema.clear();
    CreateServerSchema(base, QString::fromLatin1(ServerMapSchema));
    CreateServerSchema(base, QString::fromLatin1(ServerMapDataSchema));
    // The schema processor reaches the two databases through aliases of this process alone.
    const TDatabaseAliasMode mode = DatabaseAliasMode();
    const QString mapAlias = QStringLiteral("zMapServerSetup");
    const QString dataAlias = QStringLiteral("zMapDataServerSetup");
    // The mode is changed before the aliases are set and put back after they are cleared, so both
    // steps act on the same set of aliases.
    SetDatabaseAliasMode(dmComponent);
    const auto restore = qScopeGuard([&] {
        Session()->DropConnections();
        SetDatabaseAlias(false, mapAlias, QString());
        SetDatabaseAlias(false, dataAlias, QString());
        SetDatabaseAliasMode(mode);
    });
    SetDatabaseAlias(false, mapAlias, PgDescriptor(ServerMapDatabase(base)));
    SetDatabaseAlias(false, dataAlias, PgDescriptor(ServerMapDataDatabase(base)));
    for (const auto& [database, alias] : {std::pair{QStringLiteral("Mapping"), mapAlias}, std::pair{QStringLiteral("MappingData"), dataAlias}}) {
        TMSSQLDDF ddf;
        QStringList lines;
        ddf.OnLog = [&lines](TObject*, const QString& line) { lines << line; };
        ddf.ApplySchemaFromFile(InFolder(programFolder, "dbMapSchema.xml"), database, alias, TDDFOptions());
        // The lines are handed over before the error check, so the caller has them even when this
        // raises.
        if (log)
            *log << lines;
        if (ddf.ErrorsOccurred)
            throw Exception(QStringLiteral("The structure of %1 could not be made in full on the server:\n%2").arg(database, lines.join(QLatin1Char('\n'))));
    }
    TDatabase* db = Session()->OpenDatabase(mapAlias);
    TDbCursorPtr tables = db->Connection()->OpenQuery(QStringLiteral("SELECT COUNT(*) FROM PointTables"));
    const bool empty = !tables->Next() || tables->Value(0).toInt() == 0;
    // The cursor is let go before the transaction starts on the same connection.
    tables.reset();
    if (empty) {
        // All the rows or none: a later run finds the table empty again and fills it.
        db->StartTransaction();
        try {
            FillMapReferenceRows(programFolder, mapAlias);
            db->Commit();
        } catch (...) {
            db->Rollback();
            throw;
        }
        if (log)
            *log << QStringLiteral("Made the map database's reference rows from %1").arg(programFolder);
    }
}
