#include "Shared/Shell/DefaultData.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Folders.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilDatabases.h"
#include "Shared/db/dbUtilDebug.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/DBAlias.h"
#include "src/Db/kxDBTables.h"
#include "src/DbDDF/AccessDDF.h"
#include "src/DbDDF/MapDatabases.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Engine.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Shared/FileUtils.h"
#include "src/Xml/XmlDataFile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <memory>
#include <optional>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <tuple>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Builds the file from the schema's database of that name.
void BuildFromSchema(const QString& schemaFile, const QString& fileName, const QString& databaseName)
{
    LogDebugMsg(QStringLiteral("Creating \"%1\" from the schema").arg(fileName));
    ForceDirectories(ExtractFilePath(fileName));
    if (!CreateDatabaseFile(fileName))
        throw Exception(QStringLiteral("Unable to create the database \"%1\"").arg(fileName));
    const QString alias = QStringLiteral("zDefault") + databaseName;
    Session()->AddStandardAlias(alias, fileName);
    QStringList log;
    bool failed = false;
    try {
        TAccessDDF ddf;
        ddf.OnLog = [&log](TObject*, const QString& line) { log << line; };
        ddf.OnQuestion = [](const TQuestion&) { return qbIgnore; };
        ddf.ApplySchemaFromFile(schemaFile, databaseName, alias, TDDFOptions());
        failed = ddf.ErrorsOccurred || !ddf.SchemaApplied;
    } catch (...) {
        Session()->DeleteAlias(alias);
        Session()->DropConnections();
        QFile::remove(fileName);
        throw;
    }
    Session()->DeleteAlias(alias);
    Session()->DropConnections();
    if (failed) {
        QFile::remove(fileName);
        throw Exception(QStringLiteral("The schema of %1 could not be applied:\n%2").arg(databaseName, log.join(QLatin1Char('\n'))));
    }
}

// A connection to a database file that the start-up fills, under a database name of its own.
class TFileConnection {
public:
    TFileConnection(const QString& fileName, const QString& name) : FAlias(QStringLiteral("zDefault") + name)
    {
        Session()->AddStandardAlias(FAlias, fileName);
        FDatabase = std::make_unique<TkxDatabase>();
        FDatabase->SetDatabaseName(name);
        FDatabase->SetAliasName(FAlias);
        FDatabase->SetLoginPrompt(false);
        FDatabase->Open();
    }
    ~TFileConnection()
    {
        FDatabase->Close();
        FDatabase.reset();
        Session()->DeleteAlias(FAlias);
        Session()->DropConnections();
    }
    TFileConnection(const TFileConnection&) = delete;
    TFileConnection& operator=(const TFileConnection&) = delete;
    QString Name() const { return FDatabase->DatabaseName(); }

private:
    QString FAlias;
    std::unique_ptr<TkxDatabase> FDatabase;
};

// Imports the rows of a static data file (the tables given, or all of the database's) into a
// database being built; a file that is missing or cannot be read whole fails the start-up.
void ImportRows(const QString& fileName, const QString& databaseName, const QStringList& tables)
{
    if (!QFile::exists(fileName))
        return; // a copy of the program without its reference rows builds its databases empty
    TStringList list;
    list.AddStrings(tables);
    if (!XMLtoDB(fileName, databaseName, tables.isEmpty() ? nullptr : &list, {}, {}, dbBrindell))
        throw Exception(QStringLiteral("Unable to read the rows of \"%1\":\n%2").arg(fileName, XMLLastImportFailures().join(QLatin1Char('\n'))));
}

// Writes the file's contents (or a folder's entries) to the disk before it returns.
void SyncToDisk(const QString& path, bool folder = false)
{
    const int fd = ::open(QFile::encodeName(path).constData(), (folder ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC);
    const bool done = fd >= 0 && (folder ? ::fsync(fd) : ::fdatasync(fd)) == 0;
    const int code = errno;
    if (fd >= 0)
        ::close(fd);
    if (!done && !folder)
        throw Exception(QStringLiteral("Unable to write \"%1\" to the disk: %2").arg(path, QString::fromLocal8Bit(std::strerror(code))));
}

// A database file with the engine's files beside it, removed (what a start that ended mid-way left).
void RemoveDatabaseFiles(const QString& fileName)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(fileName + QString::fromLatin1(suffix));
}

// Puts a finished file in its place in one step: the file is on the disk first, so that a place never
// holds half a database that a later start would take as made.
void MoveIntoPlace(const QString& made, const QString& fileName)
{
    SyncToDisk(made);
    if (std::rename(QFile::encodeName(made).constData(), QFile::encodeName(fileName).constData()) != 0) {
        const int code = errno;
        RemoveDatabaseFiles(made);
        throw Exception(QStringLiteral("Unable to create the database \"%1\": %2").arg(fileName, QString::fromLocal8Bit(std::strerror(code))));
    }
    SyncToDisk(ExtractFilePath(fileName), true);
}

// The private name a database is made under before it is moved into its place.
QString MakingName(const QString& fileName)
{
    return ExtractFilePath(fileName) + QStringLiteral(".kxmaking-") + ExtractFileName(fileName);
}

// A copy of a made database, put in its place whole.
void CopyIntoPlace(const QString& source, const QString& fileName)
{
    const QString making = MakingName(fileName);
    RemoveDatabaseFiles(making);
    SafeFileCopy(source, making, TSafeCopyOptions{});
    MoveIntoPlace(making, fileName);
}

// A program database built from the schema and filled from its static data file (with the import
// stamp an administrator's validation compares), under a private name, then moved into place.
void BuildProgramDatabase(const QString& fileName, const QString& databaseName, const QString& schema,
                          const QList<QPair<QString, QString>>& staticFiles)
{
    const QString making = MakingName(fileName);
    RemoveDatabaseFiles(making);
    BuildFromSchema(schema, making, databaseName);
    try {
        {
            TFileConnection db(making, QStringLiteral("zFill") + databaseName);
            for (const auto& [file, keyPrefix] : staticFiles)
                if (QFile::exists(file))
                    ImportStaticDataFile(file, db.Name(), keyPrefix);
        }
        MoveIntoPlace(making, fileName);
    } catch (...) {
        RemoveDatabaseFiles(making);
        throw;
    }
}

// A program database of the user, when it is missing: a copy of the one the program ships made from
// the same files where there is one, else built.
void EnsureProgramDatabase(const QString& fileName, const QString& databaseName, const QString& schema,
                           const QList<QPair<QString, QString>>& staticFiles, const QString& shipped)
{
    if (QFile::exists(FileInFolder(ExtractFilePath(fileName), ExtractFileName(fileName))))
        return;
    if (!shipped.isEmpty())
        CopyIntoPlace(shipped, fileName);
    else
        BuildProgramDatabase(fileName, databaseName, schema, staticFiles);
}

// The way the templates are made: a program that makes them otherwise makes them again.
constexpr char TemplatesMaking[] = "templates 3";

// The templates, by their places in the template folder.
const std::initializer_list<const char*> TemplateFiles = {"TAV.mdb", "Budgets/Budget1.mdb", "ClientsAndBudgets.mdb", "TAVWork.MDB",
                                                          "Mapping.mdb", "MappingData.mdb"};

// The shipped files the templates are made from, and those the program's own databases are made
// from besides.
const std::initializer_list<const char*> TemplateSources = {"dbSchema.xml", "TavQueries.xml", "TavClients.xml", "KWDMasterActives.xml",
                                                            "Demo.xml",     "dbMapSchema.xml", "Mapping.xml"};
const std::initializer_list<const char*> AllSources = {"dbSchema.xml",    "TavQueries.xml", "TavClients.xml",     "KWDMasterActives.xml",
                                                       "Demo.xml",        "dbMapSchema.xml", "Mapping.xml",       "ChemDBdbSchema.xml",
                                                       "ChemDB.xml"};

// What the templates are made from: the shipped schema and rows, as one digest.
QString ShippedDigest(const QString& app, std::initializer_list<const char*> names = TemplateSources)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayView(TemplatesMaking));
    for (const char* name : names) {
        QFile f(app + QString::fromLatin1(name));
        hash.addData(QByteArrayView(name));
        if (f.open(QIODevice::ReadOnly))
            hash.addData(&f);
    }
    return QString::fromLatin1(hash.result().toHex());
}

// The shipped files' sizes and times of change: while they are those the stamp was written with, the
// files are those it was written from, and the digest need not be computed again.
QString ShippedFilesKey(const QString& app, std::initializer_list<const char*> names = TemplateSources)
{
    QStringList parts{QString::fromLatin1(TemplatesMaking)};
    for (const char* name : names) {
        const QFileInfo info(app + QString::fromLatin1(name));
        parts << QString::fromLatin1(name) + QLatin1Char(':')
                     + (info.exists() ? QString::number(info.size()) + QLatin1Char(':') + QString::number(info.lastModified().toMSecsSinceEpoch())
                                      : QStringLiteral("-"));
    }
    return parts.join(QLatin1Char(' '));
}

void BuildDatasetTemplate(const QString& fileName, const QString& schema, const QString& rows, const QString& ownRows = QString())
{
    BuildFromSchema(schema, fileName, QStringLiteral("TAV"));
    TFileConnection db(fileName, QStringLiteral("zFillTAV"));
    FillDatasetReferenceRows(rows, db.Name(), ownRows);
}

void BuildTemplates(const QString& app, const QString& templates)
{
    const QString schema = app + QStringLiteral("dbSchema.xml");
    QDir(templates).removeRecursively();
    ForceDirectories(templates + QStringLiteral("Budgets"));
    BuildDatasetTemplate(templates + QStringLiteral("TAV.mdb"), schema, app + QStringLiteral("TavQueries.xml"));
    // The budget dataset is the demonstration dataset: the reference rows and the demonstration farm.
    BuildDatasetTemplate(templates + QStringLiteral("Budgets/Budget1.mdb"), schema, app + QStringLiteral("TavQueries.xml"),
                         app + QStringLiteral("Demo.xml"));
    const QString cb = templates + QStringLiteral("ClientsAndBudgets.mdb");
    BuildFromSchema(schema, cb, QStringLiteral("TAVClientsAndBudgets"));
    {
        TFileConnection db(cb, QStringLiteral("zFillCB"));
        // The registry names the demonstration dataset, so that the menu command opens it.
        if (QFile::exists(app + QStringLiteral("Demo.xml")))
            ExecuteSQLAlias(QStringLiteral("INSERT INTO ClientBudget (ID, ParentMDB, ChildMDB, ChildType, ChildName) VALUES (2, 'TAV.MDB', "
                                           "'Budget1.mdb', 'BUDGET', 'Demonstration Data')"),
                            db.Name(), {});
        FillClientsReferenceRows(app, db.Name());
    }
    BuildFromSchema(schema, templates + QStringLiteral("TAVWork.MDB"), QStringLiteral("TAVWork"));
    // The map database (with the point tables' rows) and the map data database a dataset starts with.
    MakeMissingMapDatabases(app, templates + QStringLiteral("Mapping.mdb"), templates + QStringLiteral("MappingData.mdb"));
    // The stamp that marks them made comes after them: they are on the disk before it.
    for (const char* name : TemplateFiles)
        SyncToDisk(templates + QString::fromLatin1(name));
}

// The templates as copies of those the program ships.
void CopyTemplates(const QString& from, const QString& templates)
{
    QDir(templates).removeRecursively();
    ForceDirectories(templates + QStringLiteral("Budgets"));
    for (const char* name : TemplateFiles)
        CopyIntoPlace(from + QString::fromLatin1(name), templates + QString::fromLatin1(name));
}

// The databases a build put beside the program (ShippedDatabasesFolder) and the digest of the files
// the templates among them were made from.
struct TShipped {
    QString Folder; // empty where there are none made from the shipped files as they are
    QString TemplatesDigest;
};

// The stamp of the made databases holds the templates' digest, the digest of all the files they were
// made from and those files' key: while the key stands, the files are those they were made from.
TShipped ShippedDatabases(const QString& app)
{
    const QString folder = app + QString::fromLatin1(ShippedDatabasesFolder);
    QFile stamp(folder + QStringLiteral("Shipped.stamp"));
    if (!stamp.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromLatin1(stamp.readAll()).split(QLatin1Char('\n'));
    if (lines.size() < 3 || (lines[2] != ShippedFilesKey(app, AllSources) && lines[1] != ShippedDigest(app, AllSources)))
        return {};
    for (const char* name : TemplateFiles)
        if (!QFileInfo::exists(folder + QStringLiteral("Template/") + QString::fromLatin1(name)))
            return {};
    for (const char* name : {"TAVQueries.MDB", "ChemDB.mdb"})
        if (!QFileInfo::exists(folder + QString::fromLatin1(name)))
            return {};
    return {folder, lines[0]};
}

void WriteTextFile(const QString& file, const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !f.flush())
        throw Exception(QStringLiteral("Unable to write \"%1\": %2").arg(file, f.errorString()));
    f.close();
    SyncToDisk(file);
}

} // namespace

void MakeShippedDatabases(const QString& app, const QString& folder)
{
    QDir(folder).removeRecursively();
    ForceDirectories(folder);
    BuildProgramDatabase(folder + QStringLiteral("TAVQueries.MDB"), QStringLiteral("TAVQueries"), app + QStringLiteral("dbSchema.xml"),
                         {{app + QStringLiteral("TavQueries.xml"), TavQueriesDBName}});
    BuildProgramDatabase(folder + QStringLiteral("ChemDB.mdb"), QStringLiteral("ChemDB"), app + QStringLiteral("ChemDBdbSchema.xml"),
                         {{app + QStringLiteral("ChemDB.xml"), QStringLiteral("ChemDBLocal")}});
    BuildTemplates(app, folder + QStringLiteral("Template/"));
    WriteTextFile(folder + QStringLiteral("Shipped.stamp"), ShippedDigest(app) + QLatin1Char('\n') + ShippedDigest(app, AllSources)
                                                                  + QLatin1Char('\n') + ShippedFilesKey(app, AllSources));
}

void FillDatasetReferenceRows(const QString& rows, const QString& databaseName, const QString& ownRows)
{
    ImportRows(rows, databaseName, TemplateDatasetTables());
    if (!ownRows.isEmpty())
        ImportRows(ownRows, databaseName, {});
    // Rows of the firms' own set-ups are added by the system data step when they apply.
    ExecuteSQLAlias(QStringLiteral("DELETE FROM Activities WHERE ActivityID IN (28, 29)"), databaseName, {});
    ExecuteSQLAlias(QStringLiteral("DELETE FROM Operations WHERE OperationID IN (1188, 1189)"), databaseName, {});
    // A dataset made from the template starts with its totals complete (no records, or the
    // demonstration farm's totals as shipped): the start-up offers the full recalculation only to
    // datasets that need it, such as one brought over from an earlier version.
    ExecuteSQLAlias(QStringLiteral("INSERT INTO Config (ClientID, Domain, Value1) VALUES (:ClientID, 'RefreshAllData', '0')"), databaseName,
                    {{"ClientID", SharedConfigClientID}});
}

void FillClientsReferenceRows(const QString& folder, const QString& databaseName)
{
    // The same stamps the validation of the clients-and-budgets database keeps.
    for (const auto& [file, keyPrefix] : {QPair<QString, QString>(folder + QStringLiteral("TavClients.xml"), TavCBDBName),
                                          QPair<QString, QString>(folder + QStringLiteral("KWDMasterActives.xml"), QStringLiteral("KWDMasterActives"))})
        if (QFile::exists(file))
            ImportStaticDataFile(file, databaseName, keyPrefix);
}

QStringList TemplateDatasetTables()
{
    return {QStringLiteral("Units"),         QStringLiteral("Activities"),       QStringLiteral("Operations"),
            QStringLiteral("MachOps"),       QStringLiteral("LS_Activity"),      QStringLiteral("LS_EventTypes"),
            QStringLiteral("CottonMicronaire"), QStringLiteral("HarvMonMaster"), QStringLiteral("MasterNutrients"),
            QStringLiteral("LeafTest"),      QStringLiteral("SoilTest"),         QStringLiteral("WaterTest"),
            // The disposal types and fates an animal's fate is chosen from.
            QStringLiteral("KX_Type"),       QStringLiteral("LS_Fates")};
}

void PrepareDefaultDatabases()
{
    const QString app = GetAppPath();
    const QString own = GetProgramDataPath();
    // What the build made beside the program is looked at only when something is to be made.
    std::optional<TShipped> made;
    const auto shipped = [&](const QString& name) {
        if (!made)
            made = ShippedDatabases(app);
        return made->Folder.isEmpty() ? QString() : made->Folder + name;
    };
    for (const auto& [name, database, schema, rows, keyPrefix] :
         {std::tuple{QStringLiteral("TAVQueries.MDB"), QStringLiteral("TAVQueries"), QStringLiteral("dbSchema.xml"), QStringLiteral("TavQueries.xml"),
                     TavQueriesDBName},
          std::tuple{QStringLiteral("ChemDB.mdb"), QStringLiteral("ChemDB"), QStringLiteral("ChemDBdbSchema.xml"), QStringLiteral("ChemDB.xml"),
                     QStringLiteral("ChemDBLocal")}}) {
        const QString fileName = own + name;
        if (!QFile::exists(FileInFolder(own, name)))
            EnsureProgramDatabase(fileName, database, app + schema, {{app + rows, keyPrefix}}, shipped(name));
    }

    const QString templates = own + QStringLiteral("Template/");
    const QString stampFile = templates + QStringLiteral("Template.stamp");
    // The stamp holds the digest of the files the templates were made from; the key file that digest
    // again with the files' key, so that while both stand the digest is not computed again.
    const QString keyFile = templates + QStringLiteral("Template.key");
    const QString filesKey = ShippedFilesKey(app);
    const auto readLines = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).split(QLatin1Char('\n')) : QStringList();
    };
    const QString stampDigest = readLines(stampFile).join(QLatin1Char('\n')).trimmed();
    const QStringList key = readLines(keyFile);
    QString digest;
    bool current = !stampDigest.isEmpty() && key.size() == 2 && key[0] == stampDigest && key[1] == filesKey;
    const bool keyCurrent = current;
    if (!current && !stampDigest.isEmpty()) {
        digest = ShippedDigest(app);
        current = stampDigest == digest;
    }
    for (const char* name : TemplateFiles)
        current = current && QFile::exists(templates + QString::fromLatin1(name));
    const auto write = WriteTextFile;
    if (!current) {
        try {
            QFile::remove(stampFile); // no stamp while the templates are being made
            const QString from = shipped(QStringLiteral("Template/"));
            if (!from.isEmpty()) {
                CopyTemplates(from, templates);
                digest = made->TemplatesDigest;
            } else {
                BuildTemplates(app, templates);
            }
            if (digest.isEmpty())
                digest = ShippedDigest(app);
            write(stampFile, digest);
            write(keyFile, digest + QLatin1Char('\n') + filesKey);
        } catch (...) {
            QFile::remove(stampFile); // made again at the next start
            throw;
        }
    } else if (!keyCurrent) {
        // The same files under other times (a program copied again), or a stamp without its key.
        write(keyFile, digest + QLatin1Char('\n') + filesKey);
    }
    SetDatabaseAlias(true, TavAliasName(TTavAlias::TavQueries), FileInFolder(own, QStringLiteral("TAVQueries.MDB")));
}
