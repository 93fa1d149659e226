#include "tests/Shared/Fixture/DatasetFixture.h"

#include "Shared/Common/EditOrDelete.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/DefaultData.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/DBAlias.h"
#include "Shared/db/GlobalModules.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Registry/Registry.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "tests/Shared/Fixture/SchemaDatabases.h"

#include <QCoreApplication>
#include <QDir>

TModalResult TRecordingModalHandler::Execute(TModalRequest& request)
{
    Shown << request.Caption + QStringLiteral(" | ") + request.Text;
    return Answer != mrNone ? Answer : request.DefaultResult;
}

namespace {

// The files of one set of databases, built once per run and copied for every test: what a first start
// of the built program makes of the shipped schema and reference rows (the program's folder is the
// build's, with its schema and static data files; the program-data folder is the fixture's own).
QString TemplateFolder()
{
    static TestSupport::TempFolder templates;
    static bool built = false;
    if (!built) {
        QString bin = qEnvironmentVariable("TAV_BIN_DIR");
        if (bin.isEmpty())
            bin = QCoreApplication::applicationDirPath();
        SetAppPath(bin);
        SetProgramDataPath(templates.Path());
        PrepareDefaultDatabases();
        SetAppPath(QString());
        SetProgramDataPath(QString());
        // A dataset without the reference rows, for the tests that lay out their own.
        SchemaDatabases::Build(templates.File(QStringLiteral("Empty.mdb")), QStringLiteral("TAV"));
        built = true;
    }
    return templates.Path();
}

TDatabase* Connection(TComponent* owner, const QString& component, const QString& alias, const QString& name)
{
    auto* db = new TkxDatabase(owner);
    db->SetName(component);
    db->SetAliasName(alias);
    db->SetDatabaseName(name);
    db->SetLoginPrompt(false);
    return db;
}

} // namespace

void DatasetFixture::SetUp()
{
    // Every test starts from the standard edition with the options at their defaults.
    EditionFlags = TEditionFlags();
    ProgramFlags = TProgramFlags();
    ProgramOptions = TProgramOptions();
    ResetFormatSettings();
    FOldHandler = SetModalHandler(&Dialogs);
    Registry::ResetHives();
    Registry::SetHiveFileName(HKEY_CURRENT_USER, folder.File(QStringLiteral("user.hive")));
    Registry::SetHiveFileName(HKEY_LOCAL_MACHINE, folder.File(QStringLiteral("machine.hive")));
    SetUserPath(folder.Path());
    SetWorkPath(folder.Path());
    SetDatabasePath(folder.Path());

    const QDir templates(TemplateFolder());
    SetProgramDataPath(folder.Path());
    TavFile = folder.File(QStringLiteral("TAV.mdb"));
    WorkFile = folder.File(QStringLiteral("TAVWork.mdb"));
    QueriesFile = folder.File(QStringLiteral("TAVQueries.mdb"));
    CBFile = folder.File(QStringLiteral("ClientsAndBudgets.mdb"));
    ChemDBFile = folder.File(QStringLiteral("ChemDB.mdb"));
    ASSERT_TRUE(QFile::copy(templates.filePath(ShippedDataset ? QStringLiteral("Template/TAV.mdb") : QStringLiteral("Empty.mdb")), TavFile));
    ASSERT_TRUE(QFile::copy(templates.filePath(QStringLiteral("Template/TAVWork.MDB")), WorkFile));
    ASSERT_TRUE(QFile::copy(templates.filePath(QStringLiteral("TAVQueries.MDB")), QueriesFile));
    ASSERT_TRUE(QFile::copy(templates.filePath(QStringLiteral("Template/ClientsAndBudgets.mdb")), CBFile));
    ASSERT_TRUE(QFile::copy(templates.filePath(QStringLiteral("ChemDB.mdb")), ChemDBFile));
    SetDatabaseAlias(false, QStringLiteral("TAV"), TavFile);
    SetDatabaseAlias(false, QStringLiteral("TAVWork"), WorkFile);
    SetDatabaseAlias(true, QStringLiteral("TavQueries"), QueriesFile);
    SetDatabaseAlias(false, QStringLiteral("TAVClientsAndBudgets"), CBFile);
    SetDatabaseAlias(false, QStringLiteral("KWDChemDB"), ChemDBFile);
    // The dataset registry is each test's own (a first start ships only the demonstration dataset's row).
    Exec(QStringLiteral("DELETE FROM ClientBudget"), QStringLiteral("TAVClientsAndBudgets"));
    Session()->DropConnections();

    if (StandInModules) {
        Lists = std::make_unique<TComponent>();
        Lists->SetName(QStringLiteral("Lists"));
        TavDatabase = Connection(Lists.get(), QStringLiteral("TavDatabase"), QStringLiteral("TAV"), QStringLiteral("TavLocal"));
        WorkDatabase = Connection(Lists.get(), QStringLiteral("TavWorkDatabase"), QStringLiteral("TAVWork"), QStringLiteral("TavWorkLocal"));
        Connection(Lists.get(), QStringLiteral("TAVQueries"), QStringLiteral("TavQueries"), QStringLiteral("TAVQueriesLocal"));
        CBModule = std::make_unique<TComponent>();
        CBModule->SetName(QStringLiteral("dbMultiClient"));
        Connection(CBModule.get(), QStringLiteral("ClientsAndBudgets"), QStringLiteral("TAVClientsAndBudgets"), QStringLiteral("TAVCBLocal"));
        SetGlobalDataModule(QStringLiteral("TLists"), Lists.get());
        SetGlobalDataModule(QStringLiteral("TdbMultiClient"), CBModule.get());
        SetCurrentDatasetConnection(TavDatabase);
        SetWorkConnection(WorkDatabase);
    }
    SetCurrentDatabaseName(TavLocalDBName);
    SetCurrentClientID(1);

    // The configuration store in its default table mode, over the indexes the schema gives Config.
    try {
        CloseConfigDatabase(clDataset); // frees what an earlier test left cached
    } catch (...) {
    }
    SetConfigMode(cmTables);
    SetConfigUserName(QString(), true);
    SetConfigDatabase(clPrivate, QStringLiteral("TavLocal"));
    SetConfigDatabase(clDataset, QStringLiteral("TavLocal"));
    SetConfigDatabase(clUser, QStringLiteral("TAVCBLocal"));
    SetConfigDatabase(clSystem, QStringLiteral("TAVCBLocal"));
}

void DatasetFixture::TearDown()
{
    try {
        CloseConfigDatabase(clDataset);
    } catch (...) {
    }
    FreeEditOrDelete();
    FreeFetchQuery();
    ClearRegisteredTableLists();
    FreeGlobalDataModules();
    SetCurrentDatasetConnection(nullptr);
    SetWorkConnection(nullptr);
    SetGlobalDataModule(QStringLiteral("TLists"), nullptr);
    SetGlobalDataModule(QStringLiteral("TdbMultiClient"), nullptr);
    Lists.reset();
    CBModule.reset();
    Session()->DropConnections();
    SetCurrentClientID(0);
    SetUserIsAdmin(false);
    SetModalHandler(FOldHandler);
    Registry::ResetHives();
    Registry::SetHiveFileName(HKEY_CURRENT_USER, QString());
    Registry::SetHiveFileName(HKEY_LOCAL_MACHINE, QString());
    SetUserPath(QString());
    SetWorkPath(QString());
    SetDatabasePath(QString());
    SetProgramDataPath(QString());
}

void DatasetFixture::Exec(const QString& sql, const QString& databaseName)
{
    TkxQuery q;
    q.SetDatabaseName(databaseName);
    q.SetSQLText(sql);
    q.ExecSQL();
}

QVariant DatasetFixture::Scalar(const QString& sql, const QString& databaseName)
{
    TkxQuery q;
    q.SetDatabaseName(databaseName);
    q.SetSQLText(sql);
    q.Open();
    return q.IsEmpty() ? QVariant() : q.Fields().Fields(0)->Value();
}

QStringList DatasetFixture::Rows(const QString& sql, const QString& databaseName)
{
    TkxQuery q;
    q.SetDatabaseName(databaseName);
    q.SetSQLText(sql);
    q.Open();
    QStringList rows;
    for (q.First(); !q.Eof(); q.Next()) {
        QStringList values;
        for (int i = 0; i < q.FieldCount(); ++i)
            values << (q.Fields().Fields(i)->IsNull() ? QStringLiteral("NULL") : q.Fields().Fields(i)->AsString());
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

void DatasetFixture::RegisterTables(const QStringList& tables)
{
    // A table of the test's own (the shipped lists hold every table of the schema already).
    for (const QString& t : tables)
        if (Scalar(QStringLiteral("SELECT COUNT(*) FROM TableList WHERE TableName = '%1'").arg(t), QStringLiteral("TAVQueriesLocal")).toInt() == 0)
            Exec(QStringLiteral("INSERT INTO TableList (TableName) VALUES ('%1')").arg(t), QStringLiteral("TAVQueriesLocal"));
    ClearRegisteredTableLists();
}

void DatasetFixture::RegisterField(const QString& table, const QString& field, bool isKey, bool isID)
{
    Exec(QStringLiteral("DELETE FROM FieldList WHERE TableName = '%1' AND FieldName = '%2'").arg(table, field), QStringLiteral("TAVQueriesLocal"));
    Exec(QStringLiteral("INSERT INTO FieldList (TableName, FieldName, IsKey, IsID) VALUES ('%1', '%2', %3, %4)")
             .arg(table, field, isKey ? QStringLiteral("True") : QStringLiteral("False"),
                  isID ? QStringLiteral("True") : QStringLiteral("False")),
         QStringLiteral("TAVQueriesLocal"));
}
