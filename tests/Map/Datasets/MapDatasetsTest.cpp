// The map databases follow the program's current dataset: the main dataset's map in the data folder,
// a client dataset's own map file beside its dataset (made when missing), and the map library's manager
// and records module with them, through the program's own switches of dataset.

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ClientCommands.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/DBAlias.h"
#include "src/DbDDF/MapDatabases.h"
#include "src/Platform/Data/PgEngine.h"
#include "src/Map/Model/MapStore.h"
#include "src/Map/Model/dbMapRecs.h"
#include "src/Map/Model/dbMapUtil.h"
#include "src/Platform/Vcl/Forms.h"
#include "tests/Shared/Fixture/DatasetFixture.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The map library's manager let go of its databases and the program's flags put back after each test.
class MapDatasetsFixture : public DatasetFixture {
protected:
    MapDatasetsFixture() { StandInModules = false; }
    void TearDown() override
    {
        if (MapManager) {
            MapManager->DatasetChanged(0);
            MapManager->SetDatabaseName(QString());
            MapManager->SetDataDatabaseName(QString());
        }
        DatasetFixture::TearDown();
        Application->ResetTerminated();
        EditionFlags = TEditionFlags();
        ProgramFlags = TProgramFlags();
    }
};

class MapDatasetsTest : public MapDatasetsFixture {
protected:
    MapDatasetsTest() { FromInstall = true; }
    void SetUp() override
    {
        MapDatasetsFixture::SetUp();
        if (OnServer())
            GTEST_SKIP() << "the file editions' map files; the server editions keep the map databases as schemas of the one server database";
        EditionFlags.UseMultiClient = true;
        ProgramFlags = TProgramFlags();
        SetUserIsAdmin(true);
        GetMultiClient();
    }
    int NewClient(const QString& name)
    {
        TClientInfo info;
        info.Name = name;
        const int id = CreateNewClient(info);
        QString path;
        CreateNewClientDB(id, path);
        return id;
    }
    // A map of one paddock saved through the library's manager.
    int SaveMap(const QString& name)
    {
        auto* map = new TMap(MapManager);
        map->Description = name;
        TMapLayer* layer = map->CreateLayer(map->CreateLayerGroup(QStringLiteral("Paddocks")), name + QStringLiteral(" boundaries"));
        auto* paddock = new TMapObject(layer, otPolygon);
        for (const auto& [x, y] : {std::pair{147.0, -35.0}, {147.01, -35.0}, {147.01, -35.01}, {147.0, -35.01}})
            new TMapPoint(paddock, x, y, 0);
        map->SaveToFile();
        return map->GetID();
    }
    // The maps the records module lists, opened again.
    QStringList RecordedMaps()
    {
        MapRecs->Maps->Close();
        MapRecs->Maps->Open();
        QStringList names;
        for (MapRecs->Maps->First(); !MapRecs->Maps->Eof(); MapRecs->Maps->Next())
            names << MapRecs->Maps->FieldByName(QStringLiteral("Description"))->AsString();
        MapRecs->Maps->Close();
        return names;
    }
    int PointTables() { return MapSQLScalar(QStringLiteral("SELECT COUNT(*) FROM PointTables"), -1, MapNoClient, QStringLiteral("MappingLocal")); }
};

// The main dataset's map is the data folder's; a client's is its own MAPn.MDB beside CLIENTn.MDB, made
// with the point tables at the first switch; each switch lets go of the maps of the dataset left
// (saving a change first) and the records module lists the maps of the dataset opened. The budget
// dataset shares the main dataset's map, and a deleted client's map file goes with it.
TEST_F(MapDatasetsTest, TheMapDatabaseFollowsTheDataset)
{
    ASSERT_TRUE(SwitchToDB(1, {}, {}));
    const QString mainMap = folder.File(QStringLiteral("Mapping.mdb"));
    EXPECT_EQ(GetDatabaseAlias(QStringLiteral("Mapping")), mainMap);
    EXPECT_EQ(GetDatabaseAlias(QStringLiteral("MappingData")), folder.File(QStringLiteral("MappingData.mdb")));
    ASSERT_TRUE(QFile::exists(mainMap));
    MapManager->SetDatabaseName(QStringLiteral("MappingLocal"));
    MapManager->SetDataDatabaseName(QStringLiteral("MappingDataLocal"));
    EXPECT_EQ(PointTables(), 7);
    const int home = SaveMap(QStringLiteral("Home"));
    EXPECT_EQ(RecordedMaps(), QStringList{QStringLiteral("Home")});

    const int creek = NewClient(QStringLiteral("Creek Farm"));
    ASSERT_TRUE(SwitchToDB(creek, {}, {})) << Dialogs.Shown.join(QLatin1Char('\n')).toStdString();
    const QString creekMap = folder.File(QStringLiteral("Clients/MAP1.MDB"));
    EXPECT_EQ(GetDatabaseAlias(QStringLiteral("Mapping")), creekMap);
    EXPECT_EQ(GetDatabaseAlias(QStringLiteral("MappingData")), folder.File(QStringLiteral("MappingData.mdb")));
    ASSERT_TRUE(QFile::exists(creekMap));
    EXPECT_EQ(MapManager->Maps.Count(), 0) << "the main dataset's map is let go";
    EXPECT_EQ(MapManager->GetClientID(), creek);
    EXPECT_EQ(PointTables(), 7);
    EXPECT_TRUE(RecordedMaps().isEmpty());
    const int creekID = SaveMap(QStringLiteral("Creek"));
    EXPECT_EQ(RecordedMaps(), QStringList{QStringLiteral("Creek")});
    // A change not yet saved when the dataset is left is saved to the dataset's own map.
    TMap* open = MapManager->FindMapID(creekID);
    ASSERT_NE(open, nullptr);
    TMapLayer* creekLayer = open->LayerGroups.GetLayerGroup(0)->Layers.GetLayer(0);
    auto* dam = new TMapObject(creekLayer, otPolygon);
    for (const auto& [x, y] : {std::pair{147.1, -35.1}, {147.11, -35.1}, {147.11, -35.11}})
        new TMapPoint(dam, x, y, 0);
    ASSERT_TRUE(MapManager->GetModified());

    // The main window's command back to the main dataset.
    SwitchToMainDatasetCommand();
    EXPECT_EQ(CurrentClientID(), 1);
    EXPECT_EQ(GetDatabaseAlias(QStringLiteral("Mapping")), mainMap);
    EXPECT_EQ(MapManager->GetClientID(), 1);
    EXPECT_EQ(MapManager->Maps.Count(), 0);
    EXPECT_EQ(RecordedMaps(), QStringList{QStringLiteral("Home")});
    // Each dataset's map database numbers its own maps: the key is the main dataset's map here.
    TMap* homeRead = MapManager->LoadMapID(home);
    ASSERT_NE(homeRead, nullptr);
    EXPECT_EQ(homeRead->Description, QStringLiteral("Home"));

    ASSERT_TRUE(SwitchToDB(creek, {}, {}));
    TMap* again = MapManager->LoadMapID(creekID);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Description, QStringLiteral("Creek"));
    TMapLayer* read = again->LayerGroups.GetLayerGroup(0)->Layers.GetLayer(0);
    read->ForceLoad();
    EXPECT_EQ(read->Objects.Count(), 2) << "the paddock and the dam saved when the dataset was left";

    ASSERT_TRUE(SwitchToDB(1, {}, {}));
    EXPECT_TRUE(DeleteClientDataset(creek));
    EXPECT_FALSE(QFile::exists(creekMap));
    EXPECT_TRUE(QFile::exists(mainMap));
    const int next = NewClient(QStringLiteral("Ridge Farm"));
    ASSERT_TRUE(SwitchToDB(next, {}, {}));
    EXPECT_EQ(GetDatabaseAlias(QStringLiteral("Mapping")), creekMap) << "the number is free again";
    EXPECT_TRUE(RecordedMaps().isEmpty()) << "a new client starts with no maps of the one deleted";
}

// What the name of a dataset's file gives: the main and budget datasets share the data folder's
// map, a client has its own beside it, a name of its own shares the data folder's; in the multi-user
// client mode both databases are in the dataset's folder.
TEST_F(MapDatasetsTest, MapFilesOfADatasetFile)
{
    struct Case {
        const char* dataset;
        bool multiUser;
        const char* map;
        const char* data;
    };
    const Case cases[] = {
        {"TAV.mdb", false, "Mapping.mdb", "MappingData.mdb"},
        {"Budgets/Budget1.mdb", false, "Mapping.mdb", "MappingData.mdb"},
        {"Clients/CLIENT12.MDB", false, "Clients/MAP12.MDB", "MappingData.mdb"},
        {"Clients/client3.mdb", false, "Clients/MAP3.mdb", "MappingData.mdb"},
        {"Clients/Restored.mdb", false, "Mapping.mdb", "MappingData.mdb"},
        {"Creek Farm/TAV.MDB", true, "Creek Farm/Mapping.mdb", "Creek Farm/MappingData.mdb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataset);
        SetMultiClientMultiUser(c.multiUser);
        const TMapDatabaseFiles files = MapDatabaseFilesOf(folder.File(QString::fromLatin1(c.dataset)));
        EXPECT_EQ(files.Map, folder.File(QString::fromLatin1(c.map)));
        EXPECT_EQ(files.Data, folder.File(QString::fromLatin1(c.data)));
    }
    SetMultiClientMultiUser(false);
}

// The server editions keep the map database and the map data database as schemas of the one server
// database, whichever business unit is open: a switch of unit leaves the aliases where the start
// points them and the library's manager takes the unit, saving a change of the unit left first.
class MapServerDatasetsTest : public MapDatasetsFixture {
protected:
    MapServerDatasetsTest() { FromInstall = true; }
    void SetUp() override
    {
        MapDatasetsFixture::SetUp();
        if (!OnServer())
            GTEST_SKIP() << "the server editions' business units";
        ProgramFlags = TProgramFlags();
        SetUserIsAdmin(true);
        // The aliases as the server editions' start sets them.
        TPgServer server = ParsePgDescriptor(GetDatabaseAlias(QStringLiteral("TAV")));
        server.Schema.clear();
        SetDatabaseAlias(false, QStringLiteral("Mapping"), PgDescriptor(ServerMapDatabase(server)));
        SetDatabaseAlias(false, QStringLiteral("MappingData"), PgDescriptor(ServerMapDataDatabase(server)));
    }
};

TEST_F(MapServerDatasetsTest, TheManagerFollowsTheBusinessUnit)
{
    const int start = StartClientID();
    ASSERT_TRUE(SwitchToClient(start, {}, {})) << Dialogs.Shown.join(QLatin1Char('\n')).toStdString();
    const QString mapAlias = GetDatabaseAlias(QStringLiteral("Mapping"));
    MapManager->SetDatabaseName(QStringLiteral("MappingLocal"));
    MapManager->SetDataDatabaseName(QStringLiteral("MappingDataLocal"));
    EXPECT_EQ(MapManager->GetClientID(), start);
    EXPECT_EQ(MapSQLScalar(QStringLiteral("SELECT COUNT(*) FROM PointTables"), -1, MapNoClient, QStringLiteral("MappingLocal")), 7);
    auto* map = new TMap(MapManager);
    map->Description = QStringLiteral("Home");
    TMapLayer* layer = map->CreateLayer(map->CreateLayerGroup(QStringLiteral("Paddocks")), QStringLiteral("Boundaries"));
    auto* paddock = new TMapObject(layer, otPolygon);
    for (const auto& [x, y] : {std::pair{147.0, -35.0}, {147.01, -35.0}, {147.01, -35.01}})
        new TMapPoint(paddock, x, y, 0);
    const int home = map->GetID();
    ASSERT_TRUE(MapManager->GetModified());

    const int other = GetNextClientID();
    Exec(QStringLiteral("INSERT INTO ClientBudget (ID, ParentMDB, ChildMDB, ChildType, ChildName) VALUES (%1, 'TAV.MDB', 'TAV.MDB', 'CLIENT', 'Creek Farm')")
             .arg(other),
         QStringLiteral("TAV"));
    ASSERT_TRUE(SwitchToClient(other, {}, {})) << Dialogs.Shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(CurrentClientID(), other);
    EXPECT_EQ(GetDatabaseAlias(QStringLiteral("Mapping")), mapAlias);
    EXPECT_EQ(MapManager->GetClientID(), other);
    EXPECT_EQ(MapManager->Maps.Count(), 0);
    EXPECT_EQ(MapSQLScalar(QStringLiteral("SELECT COUNT(*) FROM Objects"), -1, MapNoClient, QStringLiteral("MappingLocal")), 1)
        << "the change of the unit left was saved";
    TMap* read = MapManager->LoadMapID(home);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Description, QStringLiteral("Home"));
    ASSERT_TRUE(SwitchToClient(start, {}, {}));
    EXPECT_EQ(MapManager->GetClientID(), start);
}

} // namespace
