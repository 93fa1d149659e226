// The Enterprise edition started from a fresh install against the test server: the server database
// made ready as the installer would (tav-serverdb's routine), the program block's start-up reaching
// the main window on business unit 1000, then farms, paddocks, a crop and a consumable entered through
// the program's datasets and a farm deleted with everything that belongs to it, each row read back by a
// connection of its own where it belongs on the server. Runs in this suite's run against the server.

#include "Shared/Delete/unDBDelete.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/MultiClient/ServerDataset.h"
#include "Shared/Shell/RegistryValues.h"
#include "Shared/Shell/CommandLine.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/Initialise.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dBLists.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilDebug.h"
#include "Shared/db/dbUtilDatabases.h"
#include "src/Db/DBAlias.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Registry/Registry.h"
#include "src/Platform/Secrets/Secrets.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Shared/SystemInfo.h"
#include "tests/Support/ServerTestSupport.h"
#include "tests/Support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QProcess>
#include <QScopeGuard>
#include <QTimer>
#include <QThread>
#include <QUuid>
#include <grp.h>
#include <optional>
#include <gtest/gtest.h>
#include <unistd.h>

// Texts in the failure messages as texts.
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Answers every dialog (Yes to the delete's two questions) and keeps "caption | text" of each.
struct TEnterpriseAnswers : TModalHandler {
    TModalResult Execute(TModalRequest& r) override
    {
        if (r.Kind == mkForm && r.Form) {
            Shown << QStringLiteral("form ") + r.Form->Name();
            // The tip of the day is closed as a person closes it.
            if (r.Form->Name() == QLatin1String("ShowTipForm"))
                return mrCancel;
            TModalScript script;
            script.ExpectForm(r.Form->Name()).Always();
            return script.Execute(r);
        }
        Shown << r.Caption + QStringLiteral(" | ") + r.Text;
        if (r.Text.contains(QStringLiteral("associated data")) || r.Text.contains(QStringLiteral("Do you wish to proceed")))
            return mrYes;
        return r.DefaultResult != mrNone ? r.DefaultResult : mrCancel;
    }
    QStringList Shown;
};

// The program's folder of a fresh install of the Enterprise edition: the shipped files with the
// edition file naming the Enterprise edition.
void InstallEnterprise(const QString& app)
{
    const QDir bin(QString::fromLocal8Bit(qgetenv("TAV_BIN_DIR")));
    for (const char* name : {"dbSchema.xml", "dbMapSchema.xml", "ChemDBdbSchema.xml", "TavQueries.xml", "TavClients.xml",
                             "KWDMasterActives.xml", "ChemDB.xml", "Demo.xml", "Mapping.xml"})
        QFile::copy(bin.filePath(QString::fromLatin1(name)), QDir(app).filePath(QString::fromLatin1(name)));
    QFile edition(QDir(app).filePath(QStringLiteral("TAVExe.config")));
    ASSERT_TRUE(edition.open(QIODevice::WriteOnly));
    edition.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Function><Config><UseVeriTrak>1</UseVeriTrak><UseStandard>0</UseStandard>"
                  "<UseEnterprise>1</UseEnterprise><UseLivestock>1</UseLivestock><UseSA>1</UseSA><UseNet>1</UseNet>"
                  "<AccessMode>0</AccessMode></Config></Function>");
}

// The debug log of the run.
QString DebugLog()
{
    QFile f(DebugLogFileName());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class EnterpriseStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestSupport::ServerRun())
            GTEST_SKIP() << "the Enterprise edition starts in this suite's run against the test server";
        Server.emplace();
        ASSERT_TRUE(Server->Valid());
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        FOld = SetModalHandler(&Dialogs);
        // A fresh install: a registry of its own.
        Registry::ResetHives();
        Registry::SetHiveFileName(HKEY_CURRENT_USER, hives.File(QStringLiteral("user.hive")));
        Registry::SetHiveFileName(HKEY_LOCAL_MACHINE, hives.File(QStringLiteral("machine.hive")));
    }
    void TearDown() override
    {
        if (!TestSupport::ServerRun())
            return;
        Main.reset();
        try {
            CloseAllDatabases();
        } catch (...) {
        }
        Session()->DropConnections();
        SetModalHandler(FOld);
        Other.reset();
        Server.reset();
        SetCommandLineParams({});
        SetAppPath(QString());
        if (Application->Terminated()) {
            QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
            QCoreApplication::exec();
        }
        Application->ResetTerminated();
        ResetFormatSettings();
        kxGlobal()->OnExecute = nullptr;
        kxGlobal()->SetOnLoadFormDimensions(nullptr);
        kxGlobal()->SetOnSaveFormDimensions(nullptr);
        // The registry of the install goes, so that later tests start as the standard edition does.
        Registry::ResetHives();
        Registry::SetHiveFileName(HKEY_CURRENT_USER, QString());
        Registry::SetHiveFileName(HKEY_LOCAL_MACHINE, QString());
        EditionFlags = TEditionFlags();
    }

    // The rows of a query on the server as "a|b; c|d".
    QString Rows(const QString& sql) { return ServerRows(sql).join(QStringLiteral("; ")); }
    // Every row of a query on the server, read by a connection of its own (as another program reads).
    QStringList ServerRows(const QString& sql)
    {
        if (!Other)
            Other = TestSupport::OtherConnection(Server->Descriptor());
        QStringList rows;
        TDbCursorPtr c = Other->OpenQuery(sql);
        while (c->Next()) {
            QStringList values;
            for (int i = 0; i < c->ColumnCount(); ++i) {
                const Variant v = c->Value(i);
                values << (v.isNull() ? QStringLiteral("NULL") : v.toString());
            }
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    }

    std::optional<TestSupport::TServerDatabase> Server;
    TestSupport::TempFolder hives;
    TEnterpriseAnswers Dialogs;
    TModalHandler* FOld = nullptr;
    std::unique_ptr<TScafoldForm> Main;
    TDbConnectionPtr Other;
};

} // namespace

TEST_F(EnterpriseStart, AFreshInstallStartsOnTheServerAndKeepsEveryRowWhereItBelongs)
{
    // The installer's part: the server database, its structure, business unit 1000 and the server alias.
    TServerDatasetSetup setup;
    setup.Server = Server->Server();
    setup.SchemaFile = QDir(QString::fromLocal8Bit(qgetenv("TAV_BIN_DIR"))).filePath(QStringLiteral("dbSchema.xml"));
    setup.Owner = GetWindowsUserName();
    setup.BusinessUnitName = QStringLiteral("North Station");
    QStringList log;
    ASSERT_NO_THROW(PrepareServerDataset(setup, &log)) << log.join('\n').toStdString();
    EXPECT_EQ(Rows(QStringLiteral("SELECT id, childtype, childname FROM clientbudget")), QStringLiteral("1000|CLIENT|North Station"));
    // The reference rows a new dataset starts with: units and activities in the dataset, crop growth
    // stages in the clients-and-budgets schema, with the stamps their validation compares.
    for (const char* sql : {"SELECT COUNT(*) FROM units", "SELECT COUNT(*) FROM activities",
                            "SELECT COUNT(*) FROM tavclientsandbudgets.cropgrowthstages",
                            "SELECT COUNT(*) FROM tavclientsandbudgets.config WHERE domain = 'TavCBLocalStaticData'"})
        EXPECT_GT(Rows(QString::fromLatin1(sql)).toInt(), 0) << sql;

    TestSupport::TempFolder app;
    InstallEnterprise(app.Path());
    SetAppPath(app.Path());
    // "/db" names the server database; the administrator's first start ("/admin") sets up the
    // machine's own databases.
    SetCommandLineParams({QStringLiteral("nosplash"), QStringLiteral("/Debug"), QStringLiteral("/admin"), QStringLiteral("/db"), setup.Server.Database});
    Application->SetTitle(QStringLiteral("TAV"));
    ASSERT_TRUE(Init()) << Dialogs.Shown.join('\n').toStdString();
    EXPECT_TRUE(EditionFlags.UseEnterprise);
    EXPECT_TRUE(EditionFlags.SqlServerEdition);
    EXPECT_EQ(CurrentClientID(), 1000);
    EXPECT_EQ(GetCurrentClientName(), QStringLiteral("North Station"));
    EXPECT_TRUE(Dialogs.Shown.filter(QStringLiteral("is unable to start")).isEmpty()) << Dialogs.Shown.join('\n').toStdString();
    EXPECT_TRUE(Dialogs.Shown.filter(QStringLiteral("Error")).isEmpty()) << Dialogs.Shown.join('\n').toStdString() << "\n--- log ---\n"
                                                                         << DebugLog().toStdString();
    // The dataset and the clients-and-budgets database are the server's; the password is never part of an alias.
    const QString dataset = GetDatabaseAlias(QStringLiteral("TAV"));
    EXPECT_TRUE(dataset.startsWith(QStringLiteral("postgresql:"))) << dataset.toStdString();
    EXPECT_TRUE(dataset.contains(QStringLiteral("dbname=") + setup.Server.Database)) << dataset.toStdString();
    EXPECT_FALSE(dataset.contains(QStringLiteral("password"), Qt::CaseInsensitive));
    EXPECT_TRUE(GetDatabaseAlias(QStringLiteral("TAVClientsAndBudgets")).contains(QStringLiteral("schema=tavclientsandbudgets")));
    // The configuration the start-up wrote went to the server dataset, for the business unit.
    EXPECT_EQ(Rows(QStringLiteral("SELECT clientid, value1 FROM config WHERE domain = 'VerEnterprise'")), QStringLiteral("1000|1"))
        << ServerRows(QStringLiteral("SELECT clientid, username, domain, value1 FROM config")).join('\n').toStdString();

    Main = std::make_unique<TScafoldForm>();
    Main->show();
    QCoreApplication::processEvents();

    // A farm, two paddocks, a crop and a consumable through the program's datasets.
    TDataSet* farms = Lists()->DataSet(QStringLiteral("Farms"));
    ASSERT_NE(farms, nullptr);
    farms->Open();
    const int farmID = 11;
    const int otherFarm = 12;
    for (const auto& [id, name] : {std::pair{farmID, "Hillside"}, std::pair{otherFarm, "River Flats"}}) {
        farms->Append();
        farms->FieldByName(QStringLiteral("FarmID"))->SetAsInteger(id);
        farms->FieldByName(QStringLiteral("Farm"))->SetAsString(QString::fromLatin1(name));
        farms->Post();
    }
    TkxTable paddocks;
    paddocks.SetDatabaseName(TavLocalDBName);
    paddocks.SetTableName(QStringLiteral("PdkStats"));
    paddocks.Open();
    int pdk = 500;
    for (const auto& [farm, name] : {std::pair{farmID, "North"}, std::pair{farmID, "South"}, std::pair{otherFarm, "Creek"}}) {
        paddocks.Append();
        paddocks.FieldByName(QStringLiteral("PdkID"))->SetAsInteger(++pdk);
        paddocks.FieldByName(QStringLiteral("FarmID"))->SetAsInteger(farm);
        paddocks.FieldByName(QStringLiteral("Pdk"))->SetAsString(QString::fromLatin1(name));
        paddocks.FieldByName(QStringLiteral("AArea"))->SetAsFloat(40.5);
        paddocks.Post();
    }
    TDataSet* crops = Lists()->DataSet(QStringLiteral("CropNames"));
    ASSERT_NE(crops, nullptr);
    crops->Open();
    crops->Append();
    crops->FieldByName(QStringLiteral("CropID"))->SetAsInteger(7);
    crops->FieldByName(QStringLiteral("CropName"))->SetAsString(QStringLiteral("Wheat"));
    crops->Post();
    TkxTable cropStats;
    cropStats.SetDatabaseName(TavLocalDBName);
    cropStats.SetTableName(QStringLiteral("CropStats"));
    cropStats.Open();
    cropStats.Append();
    cropStats.FieldByName(QStringLiteral("PdkID"))->SetAsInteger(501);
    cropStats.FieldByName(QStringLiteral("CropID"))->SetAsInteger(7);
    cropStats.FieldByName(QStringLiteral("Year"))->SetAsString(QStringLiteral("2024"));
    cropStats.FieldByName(QStringLiteral("CropCode"))->SetAsString(QStringLiteral("W"));
    cropStats.Post();
    TDataSet* consumables = Lists()->DataSet(QStringLiteral("Consumables"));
    ASSERT_NE(consumables, nullptr);
    consumables->Open();
    consumables->Append();
    consumables->FieldByName(QStringLiteral("ConID"))->SetAsInteger(300);
    consumables->FieldByName(QStringLiteral("Consumable"))->SetAsString(QStringLiteral("Urea"));
    consumables->FieldByName(QStringLiteral("Type"))->SetAsInteger(1);
    consumables->Post();

    // Every row carries the business unit and stands in the dataset's own tables on the server (the
    // start-up made the farm of the overheads).
    EXPECT_EQ(Rows(QStringLiteral("SELECT clientid, farmid, farm FROM farms WHERE farmid > 0 ORDER BY farmid")),
              QStringLiteral("1000|11|Hillside; 1000|12|River Flats"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT clientid, pdkid, farmid, pdk FROM pdkstats ORDER BY pdkid")),
              QStringLiteral("1000|501|11|North; 1000|502|11|South; 1000|503|12|Creek"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT clientid, cropid, cropname FROM cropnames")), QStringLiteral("1000|7|Wheat"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT clientid, pdkid, cropid, year, cropcode FROM cropstats")), QStringLiteral("1000|501|7|2024|W"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT clientid, conid, consumable FROM consumables")), QStringLiteral("1000|300|Urea"));
    // Nothing of the dataset landed in the clients-and-budgets schema.
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM tavclientsandbudgets.clientbudget")), QStringLiteral("0"));

    // The farm deleted with everything that names it, over the shipped table and field lists: its
    // paddocks go; the other farm, the crop list, the crop and the consumable stay.
    farms->Locate(QStringLiteral("FarmID"), farmID, {});
    Dialogs.Shown.clear();
    EXPECT_TRUE(DeleteWithAssociatedData(farms, QStringLiteral("Delete Farm"), QStringLiteral("Farm"), QStringLiteral("Hillside"),
                                         QStringLiteral("FarmID"), QString::number(farmID), false, true))
        << Dialogs.Shown.join('\n').toStdString();
    EXPECT_EQ(Dialogs.Shown.size(), 2) << Dialogs.Shown.join('\n').toStdString();
    EXPECT_EQ(Rows(QStringLiteral("SELECT farmid FROM farms WHERE farmid > 0 ORDER BY farmid")), QStringLiteral("12"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT pdkid FROM pdkstats ORDER BY pdkid")), QStringLiteral("503"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT cropname FROM cropnames")), QStringLiteral("Wheat"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT cropcode FROM cropstats")), QStringLiteral("W"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT consumable FROM consumables")), QStringLiteral("Urea"));
    EXPECT_FALSE(Lists()->TavDatabase->InTransaction());
    Main->close();
}

// The server password lives in the secret store only: a role that must give one is refused without it
// and with a wrong one, signs in with the stored one, and tav-serverdb stores the one it reads from its
// standard input where the program finds it; no alias holds it.
TEST_F(EnterpriseStart, TheServerPasswordComesFromTheSecretStore)
{
    const QString password = QStringLiteral("pw-%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    if (!Other)
        Other = TestSupport::OtherConnection(Server->Descriptor());
    // The test cluster asks the members of tav_passwords for their password.
    const QString role = QStringLiteral("tav_pw_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    Other->Execute(QStringLiteral("DO $$BEGIN CREATE ROLE tav_passwords NOLOGIN; EXCEPTION WHEN duplicate_object THEN NULL; END$$"));
    Other->Execute(QStringLiteral("CREATE ROLE %1 LOGIN SUPERUSER PASSWORD '%2' IN ROLE tav_passwords").arg(role, password));
    // The secret file of a user of its own (the one a program without the desktop's keyring uses),
    // whose configuration folder tav-serverdb below shares.
    TestSupport::TempFolder user;
    const QString secrets = user.File(QStringLiteral("TAV/Secrets.json"));
    UseSecretFile(secrets);
    UseSecretStoreForServerPasswords();
    const auto restore = qScopeGuard([this, secrets, role] {
        SetServerPasswordSource({});
        UseSecretFile(QString());
        QFile::remove(secrets);
        Session()->DropConnections();
        // Other suites drop their databases on the same cluster meanwhile: a catalog scan that meets a
        // relation being dropped fails once and is tried again.
        for (int attempt = 1;; ++attempt) {
            try {
                Other->Execute(QStringLiteral("REASSIGN OWNED BY %1 TO CURRENT_USER").arg(role));
                Other->Execute(QStringLiteral("DROP ROLE %1").arg(role));
                break;
            } catch (const std::exception& e) {
                if (attempt == 5) {
                    ADD_FAILURE() << e.what();
                    break;
                }
                QThread::msleep(200);
            }
        }
    });
    TPgServer server = Server->Server();
    server.User = role;
    const auto signIn = [&server]() -> QString {
        TDbConnectParams p;
        p.Database = PgDescriptor(server);
        p.Options << QStringLiteral("Shared=0");
        TDbConnectionPtr c = PostgresEngine().Connect(p);
        TDbStatementPtr user = c->Prepare(QStringLiteral("SELECT current_user"));
        const QString name = user->Step() ? user->Value(0).toString() : QString();
        user->Reset();
        return name;
    };
    EXPECT_THROW(signIn(), EDBEngineError);
    StoreServerPassword(server, QStringLiteral("not the password"));
    try {
        signIn();
        ADD_FAILURE() << "a wrong password signed in";
    } catch (const EDBEngineError& e) {
        EXPECT_FALSE(QString::fromUtf8(e.what()).contains(QStringLiteral("not the password")));
    }
    StoreServerPassword(server, password);
    EXPECT_EQ(signIn(), role);
    EXPECT_FALSE(PgDescriptor(server).contains(password));

    // tav-serverdb reads it from its standard input into the store of the user running it.
    StoreServerPassword(server, QString());
    EXPECT_TRUE(LookupSecret(ServerPasswordKey(server)).isEmpty());
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "TAV_MACHINE_DIR"})
        env.insert(QString::fromLatin1(name), user.Path());
    tool.setProcessEnvironment(env);
    tool.start(QDir(QString::fromLocal8Bit(qgetenv("TAV_BIN_DIR"))).filePath(QStringLiteral("tav-serverdb")),
               {QStringLiteral("--host"), server.Host, QStringLiteral("--port"), QString::number(server.Port), QStringLiteral("--user"),
                server.User, QStringLiteral("--database"), server.Database, QStringLiteral("--user-hive"), QStringLiteral("--password-stdin")});
    ASSERT_TRUE(tool.waitForStarted());
    tool.write((password + QStringLiteral("\n")).toUtf8());
    tool.closeWriteChannel();
    ASSERT_TRUE(tool.waitForFinished(120000));
    const QString output = QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError());
    EXPECT_EQ(tool.exitCode(), 0) << output.toStdString();
    EXPECT_FALSE(output.contains(password));
    EXPECT_EQ(LookupSecret(ServerPasswordKey(server)), password);
    EXPECT_EQ(signIn(), role);
}
