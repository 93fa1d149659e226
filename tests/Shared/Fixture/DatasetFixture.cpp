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
#include "src/DbDDF/ServerDDF.h"
#include "tests/Shared/Fixture/SchemaDatabases.h"
#include "tests/Support/ServerTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QScopeGuard>

TModalResult TRecordingModalHandler::Execute(TModalRequest& request)
{
    Shown << request.Caption + QStringLiteral(" | ") + request.Text;
    if (Answer != mrNone)
        return Answer;
    if (request.Caption == QLatin1String("Error Trap..."))
        return ErrorTrapAnswer;
    return request.DefaultResult;
}

namespace {

// The program's folder of the build, with its schema and static data files.
QString BinFolder()
{
    QString bin = qEnvironmentVariable("TAV_BIN_DIR");
    if (bin.isEmpty())
        bin = QCoreApplication::applicationDirPath();
    return bin;
}

// The files of one set of databases, built once per run and copied for every test: what a first start
// of the built program makes of the shipped schema and reference rows (the program's folder is the
// build's; the program-data folder is the fixture's own).
QString TemplateFolder()
{
    static TestSupport::TempFolder templates;
    static bool built = false;
    if (!built) {
        SetAppPath(BinFolder());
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

TDatabase* Connection(TComponent* owner, const QString& component, const QString& alias, const QString& name);

// The suite's run against the test server: the client dataset and the clients-and-budgets database
// are a server database made from the schema file once per run (the dataset in its public schema, the
// clients and budgets in the schema tavclientsandbudgets), copied for every test. The clients and
// budgets hold their shipped rows; the dataset holds the reference rows a new dataset starts with when
// the template is the shipped one, else nothing.
class TServerTemplate {
public:
    explicit TServerTemplate(bool shipped) : FShipped(shipped) {}
    ~TServerTemplate()
    {
        if (FDatabase)
            FDatabase.reset();
    }
    QString Name()
    {
        if (!FDatabase) {
            FDatabase = std::make_unique<TestSupport::TServerDatabase>();
            if (!FDatabase->Valid())
                return QString();
            CreateServerSchema(FDatabase->Server(), QStringLiteral("tavclientsandbudgets"));
            CreateServerSchema(FDatabase->Server(), QStringLiteral("tav_interfacing"));
            const TDatabaseAliasMode mode = DatabaseAliasMode();
            SetDatabaseAliasMode(dmComponent);
            SetDatabaseAlias(false, QStringLiteral("TAVServerTemplate"), FDatabase->Descriptor());
            SetDatabaseAlias(false, QStringLiteral("TAVCBServerTemplate"), FDatabase->Descriptor(QStringLiteral("tavclientsandbudgets")));
            SetDatabaseAlias(false, QStringLiteral("TAVIFServerTemplate"), FDatabase->Descriptor(QStringLiteral("tav_interfacing")));
            const QString file = TestSupport::SourceFile(QStringLiteral("data/dbSchema.xml"));
            for (const auto& [database, alias] : {std::pair{"TAV", "TAVServerTemplate"}, std::pair{"TAVClientsAndBudgets", "TAVCBServerTemplate"},
                                                  std::pair{"TAV_Interfacing", "TAVIFServerTemplate"}}) {
                TMSSQLDDF ddf;
                QStringList log;
                ddf.OnLog = [&log](TObject*, const QString& line) { log << line; };
                ddf.ApplySchemaFromFile(file, QString::fromLatin1(database), QString::fromLatin1(alias), TDDFOptions());
                EXPECT_FALSE(ddf.ErrorsOccurred) << log.join('\n').toStdString();
            }
            {
                const QString bin = BinFolder() + QLatin1Char('/');
                TDatabase* dataset = Connection(nullptr, QString(), QStringLiteral("TAVServerTemplate"), QStringLiteral("zServerTemplateTAV"));
                TDatabase* clients = Connection(nullptr, QString(), QStringLiteral("TAVCBServerTemplate"), QStringLiteral("zServerTemplateCB"));
                const auto free = qScopeGuard([&] {
                    delete dataset;
                    delete clients;
                });
                dataset->Open();
                clients->Open();
                FillClientsReferenceRows(bin, clients->DatabaseName());
                if (FShipped)
                    FillDatasetReferenceRows(bin + QStringLiteral("TavQueries.xml"), dataset->DatabaseName());
                dataset->Close();
                clients->Close();
            }
            Session()->DropConnections();
            SetDatabaseAlias(false, QStringLiteral("TAVServerTemplate"), QString());
            SetDatabaseAlias(false, QStringLiteral("TAVCBServerTemplate"), QString());
            SetDatabaseAlias(false, QStringLiteral("TAVIFServerTemplate"), QString());
            SetDatabaseAliasMode(mode);
        }
        return FDatabase->Valid() ? FDatabase->Server().Database : QString();
    }

private:
    bool FShipped;
    std::unique_ptr<TestSupport::TServerDatabase> FDatabase;
};

TServerTemplate& ServerTemplate(bool shipped)
{
    static TServerTemplate empty(false);
    static TServerTemplate withRows(true);
    return shipped ? withRows : empty;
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

DatasetFixture::DatasetFixture() = default;

DatasetFixture::~DatasetFixture() = default;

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
    if (TestSupport::ServerRun()) {
        const QString copyOf = ServerTemplate(ShippedDataset).Name();
        ASSERT_FALSE(copyOf.isEmpty());
        Server = std::make_unique<TestSupport::TServerDatabase>(copyOf);
        ASSERT_TRUE(Server->Valid());
        SetDatabaseAlias(false, QStringLiteral("TAV"), Server->Descriptor());
        SetDatabaseAlias(false, QStringLiteral("TAVClientsAndBudgets"), Server->Descriptor(QStringLiteral("tavclientsandbudgets")));
    }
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
    Server.reset();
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
