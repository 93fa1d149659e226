// The server editions' dataset made ready for a first start.

#include "Shared/MultiClient/ServerDataset.h"

#include "Shared/Shell/DefaultData.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilDatabases.h"
#include "src/Db/DBAlias.h"
#include "src/Db/kxDBTables.h"
#include "src/DbDDF/ServerDDF.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Secrets/Secrets.h"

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
    // The interface database of the consumable-interfacing mode, which the dataset's texts name
    // TAV_Interfacing..table.
    CreateServerSchema(server, ServerInterfacingSchema);
    TPgServer interfacing = server;
    interfacing.Schema = ServerInterfacingSchema;

    // The schema processor reaches the two databases through aliases of this process alone.
    const TDatabaseAliasMode mode = DatabaseAliasMode();
    const QString dataset = QStringLiteral("TAVServerSetup");
    const QString clients = QStringLiteral("TAVClientsAndBudgetsServerSetup");
    const QString interfaces = QStringLiteral("TAVInterfacingServerSetup");
    SetDatabaseAliasMode(dmComponent);
    const auto restore = qScopeGuard([&] {
        Session()->DropConnections();
        SetDatabaseAlias(false, dataset, QString());
        SetDatabaseAlias(false, clients, QString());
        SetDatabaseAlias(false, interfaces, QString());
        SetDatabaseAliasMode(mode);
    });
    SetDatabaseAlias(false, dataset, PgDescriptor(server));
    SetDatabaseAlias(false, clients, PgDescriptor(registry));
    SetDatabaseAlias(false, interfaces, PgDescriptor(interfacing));
    ApplyServerSchema(setup, QStringLiteral("TAVClientsAndBudgets"), clients, log);
    ApplyServerSchema(setup, QStringLiteral("TAV"), dataset, log);
    ApplyServerSchema(setup, QStringLiteral("TAV_Interfacing"), interfaces, log);

    TkxDatabase db;
    db.SetDatabaseName(QStringLiteral("TAVServerSetupDB"));
    db.SetAliasName(dataset);
    db.SetLoginPrompt(false);
    UpdateDatabasePath(&db);
    db.Open();
    TDbConnection& connection = *db.Connection();
    // A dataset without its reference rows takes them from the static data files beside the schema
    // file, as a new dataset of the standard edition takes them from its template.
    if (GetIntegerFromSQLAlias(QStringLiteral("SELECT COUNT(*) FROM Units"), 0, db.DatabaseName()) == 0) {
        const QString folder = ExtractFilePath(setup.SchemaFile);
        FillDatasetReferenceRows(folder + QStringLiteral("TavQueries.xml"), db.DatabaseName());
        TkxDatabase cb;
        cb.SetDatabaseName(QStringLiteral("TAVClientsAndBudgetsServerSetupDB"));
        cb.SetAliasName(clients);
        cb.SetLoginPrompt(false);
        UpdateDatabasePath(&cb);
        cb.Open();
        FillClientsReferenceRows(folder, cb.DatabaseName());
        cb.Close();
        if (log)
            *log << QStringLiteral("Made the reference rows from %1").arg(folder);
    }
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

QString ServerPasswordKey(const TPgServer& server)
{
    const QString host = server.Host.isEmpty() ? QStringLiteral("localhost") : server.Host;
    const QString user = server.User.isEmpty() ? QStringLiteral("default") : server.User;
    return QStringLiteral("TAVServerPassword %1@%2:%3").arg(user, host, QString::number(server.Port));
}

void UseSecretStoreForServerPasswords()
{
    SetServerPasswordSource([](const TPgServer& server) -> std::optional<QString> {
        const QString password = LookupSecret(ServerPasswordKey(server));
        if (password.isEmpty())
            return std::nullopt;
        return password;
    });
}

void StoreServerPassword(const TPgServer& server, const QString& password)
{
    StoreSecret(ServerPasswordKey(server), password, QStringLiteral("TAV database server password"));
}
