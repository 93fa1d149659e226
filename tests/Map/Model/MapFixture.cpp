#include "tests/Map/Model/MapFixture.h"

#include "src/Db/DBAlias.h"
#include "src/Db/kxDBTables.h"
#include "src/DbDDF/MapDatabases.h"
#include "src/Map/Model/dbMapUtil.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/PgEngine.h"
#include "src/Platform/Rtl/Dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

// The program's folder of the build, with its schema and static data files.
QString BinFolder()
{
    QString bin = qEnvironmentVariable("TAV_BIN_DIR");
    if (bin.isEmpty())
        bin = QCoreApplication::applicationDirPath();
    return bin;
}

int Counter = 0;

// The map databases built once for the run, copied for every test.
struct TBuilt {
    std::unique_ptr<TestSupport::TempFolder> Folder;
    std::unique_ptr<TestSupport::TServerDatabase> Server;
};

// What a new user's program makes from the files the build put beside it: the two files on the
// embedded engine, the two schemas of the server database on the server.
TBuilt& Built()
{
    static TBuilt built;
    if (built.Folder || built.Server)
        return built;
    if (TestSupport::ServerRun()) {
        built.Server = std::make_unique<TestSupport::TServerDatabase>();
        if (!built.Server->Valid())
            return built;
        QStringList log;
        try {
            PrepareServerMapDatabases(built.Server->Server(), BinFolder(), &log);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
            built.Server.reset();
        }
    } else {
        built.Folder = std::make_unique<TestSupport::TempFolder>();
        try {
            EXPECT_TRUE(MakeMissingMapDatabases(BinFolder(), built.Folder->File(QStringLiteral("Mapping.mdb")),
                                                built.Folder->File(QStringLiteral("MappingData.mdb"))));
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
            built.Folder.reset();
        }
    }
    return built;
}

} // namespace

void MapFixture::SetUp()
{
    SetShowMessageHandler([this](const QString& text) { Messages << text; });
    ++Counter;
    AliasA = QStringLiteral("zMapA%1").arg(Counter);
    AliasB = QStringLiteral("zMapB%1").arg(Counter);
    TBuilt& built = Built();
    QString pathA, pathB, data;
    QStringList secondParams;
    FTemp = std::make_unique<TestSupport::TempFolder>();
    if (TestSupport::ServerRun()) {
        ASSERT_TRUE(built.Server && built.Server->Valid());
        FServer = std::make_unique<TestSupport::TServerDatabase>(built.Server->Server().Database);
        ASSERT_TRUE(FServer->Valid());
        pathA = pathB = FServer->Descriptor(QString::fromLatin1(ServerMapSchema));
        data = FServer->Descriptor(QString::fromLatin1(ServerMapDataSchema));
        secondParams << QStringLiteral("Shared=0");
    } else {
        ASSERT_TRUE(built.Folder);
        pathA = FTemp->File(QStringLiteral("Mapping.mdb"));
        data = FTemp->File(QStringLiteral("MappingData.mdb"));
        ASSERT_TRUE(QFile::copy(built.Folder->File(QStringLiteral("Mapping.mdb")), pathA));
        ASSERT_TRUE(QFile::copy(built.Folder->File(QStringLiteral("MappingData.mdb")), data));
        // A second path to the same file: a connection of its own, as another program has.
        ASSERT_TRUE(QDir(FTemp->Path()).mkdir(QStringLiteral("other")));
        pathB = FTemp->File(QStringLiteral("other/Mapping.mdb"));
        ASSERT_TRUE(QFile::link(pathA, pathB));
    }
    Session()->AddStandardAlias(AliasA, pathA);
    Session()->AddStandardAlias(AliasB + QStringLiteral("Path"), pathB);
    Session()->AddStandardAlias(AliasA + QStringLiteral("Data"), data);
    FSecond = new TkxDatabase();
    FSecond->SetAliasName(AliasB + QStringLiteral("Path"));
    FSecond->SetDatabaseName(AliasB);
    FSecond->SetLoginPrompt(false);
    for (const QString& p : secondParams)
        FSecond->Params().Add(p);
    FSecond->Open();
}

void MapFixture::TearDown()
{
    MapClearSQL();
    MapDataClearSQL();
    delete FSecond;
    FSecond = nullptr;
    Session()->DeleteAlias(AliasA);
    Session()->DeleteAlias(AliasB + QStringLiteral("Path"));
    Session()->DeleteAlias(AliasA + QStringLiteral("Data"));
    Session()->DropConnections();
    FServer.reset();
    FTemp.reset();
    SetShowMessageHandler({});
}

std::unique_ptr<TMapManager> MapFixture::NewManager(int userID, bool second)
{
    auto manager = std::make_unique<TMapManager>();
    manager->SetDatabaseName(second ? AliasB : AliasA);
    manager->SetDataDatabaseName(AliasA + QStringLiteral("Data"));
    manager->CurrentUserID = userID;
    return manager;
}

int MapFixture::Scalar(const QString& sql) const
{
    return MapSQLScalar(sql, -1, {}, AliasA);
}

QString MapFixture::RowCounts() const
{
    QStringList parts;
    for (const char* table : {"Maps", "LayerGroups", "Layers", "Objects", "Points3d", "Points3dText", "Points3dVar10x10", "Checkpoints"})
        parts << QStringLiteral("%1 %2").arg(QLatin1String(table)).arg(Scalar(QStringLiteral("SELECT Count(*) FROM ") + QLatin1String(table)));
    return parts.join(QStringLiteral(", "));
}
