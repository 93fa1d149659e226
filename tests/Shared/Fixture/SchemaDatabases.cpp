#include "tests/Shared/Fixture/SchemaDatabases.h"

#include "src/DbDDF/AccessDDF.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Engine.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "tests/Support/TestSupport.h"

#include <QStringList>

namespace SchemaDatabases {

void Build(const QString& fileName, const QString& databaseName, const QString& schemaFile)
{
    if (!CreateDatabaseFile(fileName))
        throw Exception(QStringLiteral("The database file %1 exists").arg(fileName));
    const QString alias = QStringLiteral("zFixture") + databaseName;
    Session()->AddStandardAlias(alias, fileName);
    QStringList log;
    bool failed = false;
    {
        TAccessDDF ddf;
        ddf.OnLog = [&log](TObject*, const QString& line) { log << line; };
        ddf.OnQuestion = [&log](const TQuestion& q) {
            log << QStringLiteral("Question: ") + q.Text;
            return qbIgnore;
        };
        ddf.ApplySchemaFromFile(TestSupport::SourceFile(schemaFile), databaseName, alias, TDDFOptions());
        failed = ddf.ErrorsOccurred || !ddf.SchemaApplied;
    }
    Session()->DeleteAlias(alias);
    Session()->DropConnections();
    if (failed)
        throw Exception(QStringLiteral("The schema of %1 was not applied whole:\n%2").arg(databaseName, log.join(QLatin1Char('\n'))));
}

} // namespace SchemaDatabases
