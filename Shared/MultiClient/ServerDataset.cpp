// The server editions' dataset made ready for a first start.

#include "Shared/MultiClient/ServerDataset.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/DefaultData.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/GlobalModules.h"
#include "src/DbDDF/MapDatabases.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilDatabases.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/DBAlias.h"
#include "src/Db/kxDBTables.h"
#include "src/DbDDF/ServerDDF.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Secrets/Secrets.h"
#include "src/Platform/Vcl/Dialogs.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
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

// What the data steps would show a person: kept for the log, each answered as its default button does
// (a step's error report is not made), every form closed unseen.
struct TStepMessages : TModalHandler {
    TModalResult Execute(TModalRequest& request) override
    {
        if (request.Kind == mkForm)
            return mrCancel;
        Shown << request.Caption + QStringLiteral(": ") + request.Text;
        return request.DefaultResult != mrNone ? request.DefaultResult : mrNo;
    }
    QStringList Shown;
};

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
    // The map database and the map data database of the map schema file beside the schema file, with
    // the point tables' reference rows.
    PrepareServerMapDatabases(server, ExtractFilePath(setup.SchemaFile), log);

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

void RunServerDatasetDataSteps(const TServerDatasetSetup& setup, QStringList* log)
{
    TPgServer server = setup.Server;
    server.Schema.clear();
    CheckServerIdentifier(server.Database, QStringLiteral("database"));
    TPgServer registry = server;
    registry.Schema = ServerRegistrySchema;

    // The program's own databases, made as a first start makes them, in a folder of this run.
    QTemporaryDir own;
    if (!own.isValid())
        throw Exception(QStringLiteral("No temporary folder for the program's own databases: %1").arg(own.errorString()));
    SetAppPath(ExtractFilePath(setup.SchemaFile));
    for (const auto set : {SetProgramDataPath, SetWorkPath, SetDatabasePath, SetUserPath})
        set(own.path());
    ExtractVersionInfo();
    // The server's dataset is the server editions' whatever the edition file beside the tool says.
    EditionFlags.SqlServerEdition = true;
    SetDatabaseAliasMode(dmComponent);
    PrepareDefaultDatabases();
    const QString folder = GetProgramDataPath();
    const QString work = folder + QStringLiteral("TAVWork.MDB");
    if (!QFile::copy(folder + QStringLiteral("Template/TAVWork.MDB"), work))
        throw Exception(QStringLiteral("The work database could not be made in %1").arg(folder));
    SetDatabaseAlias(false, TavAliasName(TTavAlias::TAV), PgDescriptor(server));
    SetDatabaseAlias(false, TavAliasName(TTavAlias::TAVClientsAndBudgets), PgDescriptor(registry));
    SetDatabaseAlias(false, TavAliasName(TTavAlias::TAVWork), work);
    SetDatabaseAlias(false, QStringLiteral("KWDChemDB"), folder + QStringLiteral("ChemDB.mdb"));

    // The configuration store as a server edition's start sets it, for the administrator who prepares
    // the dataset.
    SetUserIsAdmin(true);
    SetConfigMode(cmTables);
    SetConfigUserName(QString(), true);
    for (const TConfigLocation location : {clPrivate, clUser, clDataset, clSystem})
        SetConfigDatabase(location, TavLocalDBName);
    SetCurrentDatabaseName(TavLocalDBName);

    TStepMessages messages;
    TModalHandler* previous = SetModalHandler(&messages);
    const auto after = qScopeGuard([&] {
        SetModalHandler(previous);
        try {
            CloseAllDatabases();
        } catch (const std::exception&) {
        }
        FreeGlobalDataModules();
        Session()->DropConnections();
        if (log)
            *log << messages.Shown;
    });
    QList<int> units;
    {
        TkxDatabase db;
        db.SetDatabaseName(QStringLiteral("TAVServerStepsDB"));
        db.SetAliasName(TavAliasName(TTavAlias::TAV));
        db.SetLoginPrompt(false);
        db.Open();
        TDbCursorPtr rows = db.Connection()->OpenQuery(QStringLiteral("SELECT ID FROM ClientBudget WHERE ChildType = 'CLIENT' ORDER BY ID"));
        while (rows->Next())
            units << rows->Value(0).toInt();
        rows.reset();
        db.Close();
    }
    // Each business unit as the administrator's switch to it opens it: the schema is the one just
    // applied, the system and client data steps run, the user's own rows wait for each user's start.
    for (const int unit : units) {
        const int shownBefore = int(messages.Shown.size());
        if (!SetTavClient(unit, TSwitchOptions{soBypassInitUserData, soBypassSetMainPanelNil, soBypassSetMainFormCaption}, TValidateOptions{vdBypassDDF})
            || messages.Shown.size() != shownBefore)
            throw Exception(QStringLiteral("The data steps of the business unit %1 did not run whole:\n%2")
                                .arg(unit)
                                .arg(messages.Shown.mid(shownBefore).join(QLatin1Char('\n'))));
        if (log)
            *log << QStringLiteral("Ran the data steps of the business unit %1").arg(unit);
    }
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
