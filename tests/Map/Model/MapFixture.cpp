#include "tests/Map/Model/MapFixture.h"

#include "src/Db/DBAlias.h"
#include "src/Db/kxDBTables.h"
#include "src/DbDDF/ServerDDF.h"
#include "src/Map/Model/dbMapUtil.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/PgEngine.h"
#include "src/Platform/Rtl/Dialogs.h"
#include "src/Xml/XmlDataFile.h"
#include "tests/Shared/Fixture/SchemaDatabases.h"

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

// The reference rows of the map database, from the static data file the program ships.
void FillReferenceRows(const QString& alias)
{
    TDatabase* db = Session()->OpenDatabase(alias);
    ASSERT_TRUE(XMLtoDB(BinFolder() + QStringLiteral("/Mapping.xml"), db->DatabaseName(), nullptr, {}, {}, dbBrindell))
        << "the static data file Mapping.xml was not read";
}

// The map databases built once for the run, copied for every test.
struct TBuilt {
    std::unique_ptr<TestSupport::TempFolder> Folder;
    std::unique_ptr<TestSupport::TServerDatabase> Server;
};

TBuilt& Built()
{
    static TBuilt built;
    if (built.Folder || built.Server)
        return built;
    const QString schema = QStringLiteral("data/dbMapSchema.xml");
    if (TestSupport::ServerRun()) {
        built.Server = std::make_unique<TestSupport::TServerDatabase>();
        if (!built.Server->Valid())
            return built;
        CreateServerSchema(built.Server->Server(), QStringLiteral("mappingdata"));
        const TDatabaseAliasMode mode = DatabaseAliasMode();
        SetDatabaseAliasMode(dmComponent);
        SetDatabaseAlias(false, QStringLiteral("zMapTemplate"), built.Server->Descriptor());
        SetDatabaseAlias(false, QStringLiteral("zMapDataTemplate"), built.Server->Descriptor(QStringLiteral("mappingdata")));
        for (const auto& [database, alias] : {std::pair{"Mapping", "zMapTemplate"}, std::pair{"MappingData", "zMapDataTemplate"}}) {
            TMSSQLDDF ddf;
            QStringList log;
            ddf.OnLog = [&log](TObject*, const QString& line) { log << line; };
            ddf.ApplySchemaFromFile(TestSupport::SourceFile(schema), QString::fromLatin1(database), QString::fromLatin1(alias), TDDFOptions());
            EXPECT_FALSE(ddf.ErrorsOccurred) << log.join('\n').toStdString();
        }
        FillReferenceRows(QStringLiteral("zMapTemplate"));
        Session()->DropConnections();
        SetDatabaseAlias(false, QStringLiteral("zMapTemplate"), QString());
        SetDatabaseAlias(false, QStringLiteral("zMapDataTemplate"), QString());
        SetDatabaseAliasMode(mode);
    } else {
        built.Folder = std::make_unique<TestSupport::TempFolder>();
        const QString file = built.Folder->File(QStringLiteral("Mapping.mdb"));
        SchemaDatabases::Build(file, QStringLiteral("Mapping"), schema);
        SchemaDatabases::Build(built.Folder->File(QStringLiteral("MappingData.mdb")), QStringLiteral("MappingData"), schema);
        Session()->AddStandardAlias(QStringLiteral("zMapTemplate"), file);
        FillReferenceRows(QStringLiteral("zMapTemplate"));
        Session()->DeleteAlias(QStringLiteral("zMapTemplate"));
        Session()->DropConnections();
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
        pathA = pathB = FServer->Descriptor();
        data = FServer->Descriptor(QStringLiteral("mappingdata"));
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
