// The server editions' dataset made ready for a first start.

#include "Shared/MultiClient/ServerDataset.h"

#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilDatabases.h"
#include "src/Db/DBAlias.h"
#include "src/DbDDF/ServerDDF.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QScopeGuard>
#include <QUuid>

namespace {

// Applies one database of the schema file; a table that failed fails the set-up.
void ApplyServerSchema(const TServerDatasetSetup& setup, const QString& database, const QString& alias, QStringList* log)
{
    TMSSQLDDF ddf;
    QStringList lines;
    ddf.OnLog = [&lines](TObject*, const QString& line) { lines << line; };
    ddf.ApplySchemaFromFile(setup.SchemaFile, database, alias, TDDFOptions());
    if (log)
        *log << lines;
    if (ddf.ErrorsOccurred)
        throw Exception(QStringLiteral("The structure of %1 could not be made in full on the server:\n%2").arg(database, lines.join(QLatin1Char('\n'))));
}

} // namespace

void PrepareServerDataset(const TServerDatasetSetup& setup, QStringList* log)
{
    TPgServer server = setup.Server;
    server.Schema.clear();
    CheckServerIdentifier(server.Database, QStringLiteral("database"));
    if (!server.User.isEmpty())
        CheckServerIdentifier(server.User, QStringLiteral("user"));
    if (CreateServerDatabase(server) && log)
        *log << QStringLiteral("Created the server database %1").arg(server.Database);
    CreateServerSchema(server, ServerRegistrySchema);
    TPgServer registry = server;
    registry.Schema = ServerRegistrySchema;

    // The schema processor reaches the two databases through aliases of this process alone.
    const TDatabaseAliasMode mode = DatabaseAliasMode();
    const QString dataset = QStringLiteral("TAVServerSetup");
    const QString clients = QStringLiteral("TAVClientsAndBudgetsServerSetup");
    SetDatabaseAliasMode(dmComponent);
    const auto restore = qScopeGuard([&] {
        Session()->DropConnections();
        SetDatabaseAlias(false, dataset, QString());
        SetDatabaseAlias(false, clients, QString());
        SetDatabaseAliasMode(mode);
    });
    SetDatabaseAlias(false, dataset, PgDescriptor(server));
    SetDatabaseAlias(false, clients, PgDescriptor(registry));
    ApplyServerSchema(setup, QStringLiteral("TAVClientsAndBudgets"), clients, log);
    ApplyServerSchema(setup, QStringLiteral("TAV"), dataset, log);

    TDatabase db;
    db.SetDatabaseName(QStringLiteral("TAVServerSetupDB"));
    db.SetAliasName(dataset);
    UpdateDatabasePath(&db);
    db.Open();
    TDbConnection& connection = *db.Connection();
    TDbCursorPtr units = connection.OpenQuery(QStringLiteral("SELECT COUNT(*) FROM ClientBudget WHERE ChildType = 'CLIENT'"));
    const bool fresh = !units->Next() || units->Value(0).toInt() == 0;
    units.reset();
    if (fresh) {
        connection.BeginTransaction();
        try {
            const QString guid = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
            connection.ExecuteText(QStringLiteral("INSERT INTO ClientBudget (ID, ChildType, ChildName, GUID, UserName, IsActive) "
                                                  "VALUES (1000, 'CLIENT', :Name, '%1', :Owner, -1)")
                                       .arg(guid),
                                   [&](const QString& name, Variant& v, TFieldType& type) {
                                       v = name.compare(QStringLiteral("Name"), Qt::CaseInsensitive) == 0 ? setup.BusinessUnitName : setup.Owner;
                                       type = ftString;
                                       return true;
                                   });
            connection.ExecuteText(QStringLiteral("INSERT INTO UserClients (UserID, ClientID) VALUES (0, 1000)"));
            connection.Commit();
        } catch (...) {
            connection.Rollback();
            throw;
        }
        if (log)
            *log << QStringLiteral("Made the business unit %1 (1000)").arg(setup.BusinessUnitName);
    }
    db.Close();
    WriteServerAlias(setup.MachineAlias, TavAliasName(TTavAlias::TAV), server);
    if (log)
        *log << QStringLiteral("The server alias %1 names the database %2").arg(TavAliasName(TTavAlias::TAV), server.Database);
}
