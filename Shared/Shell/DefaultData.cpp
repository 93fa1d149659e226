#include "Shared/Shell/DefaultData.h"

#include "Shared/Shell/Folders.h"
#include "Shared/db/dbUtilDatabases.h"
#include "Shared/db/dbUtilDebug.h"
#include "src/Db/DBAlias.h"
#include "src/DbDDF/AccessDDF.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Engine.h"
#include "src/Platform/Registry/Registry.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Shared/FileUtils.h"

#include <QFile>
#include <QStringList>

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

} // namespace

void PrepareDefaultDatabases()
{
    const QString app = GetAppPath();
    const QString schema = app + QStringLiteral("dbSchema.xml");
    const QString templates = app + QStringLiteral("Template/");
    struct TDefault {
        QString File;
        QString Database;
        QString Schema;
    };
    const QString chemSchema = app + QStringLiteral("ChemDBdbSchema.xml");
    const TDefault files[] = {
        {templates + QStringLiteral("TAV.mdb"), QStringLiteral("TAV"), QString()},
        {templates + QStringLiteral("Budgets/Budget1.mdb"), QStringLiteral("TAV"), QString()},
        {templates + QStringLiteral("ClientsAndBudgets.mdb"), QStringLiteral("TAVClientsAndBudgets"), QString()},
        {templates + QStringLiteral("TAVWork.MDB"), QStringLiteral("TAVWork"), QString()},
        {app + QStringLiteral("TavWork.mdb"), QStringLiteral("TAVWork"), QString()},
        {app + QStringLiteral("TAVQueries.MDB"), QStringLiteral("TAVQueries"), QString()},
        {app + QStringLiteral("ChemDB.mdb"), QStringLiteral("ChemDB"), chemSchema},
    };
    for (const TDefault& d : files) {
        const QString folder = ExtractFilePath(d.File);
        const QString name = d.File.mid(folder.size());
        if (!QFile::exists(FileInFolder(IncludeTrailingPathDelimiter(folder), name)))
            BuildFromSchema(d.Schema.isEmpty() ? schema : d.Schema, d.File, d.Database);
    }
    if (GetAliasPath(TTavAlias::TavQueries).isEmpty())
        SetDatabaseAlias(true, TavAliasName(TTavAlias::TavQueries), FileInFolder(app, QStringLiteral("TAVQueries.MDB")));
}
