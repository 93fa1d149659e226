/*
 * Checks how an alias name is turned into a database path, first with aliases stored in the
 * registry and then with aliases held in memory. The registry tests set up entries in the user and
 * machine hives and check which one a lookup returns. Later tests follow a path from the alias
 * into a query or a connection's parameters. The alias mode is shared state, so the fixture
 * returns it to registry mode after each test.
 */
#include "tests/src/Db/DbFixture.h"

#include "src/Db/DBAlias.h"
#include "src/Shared/NTRegistry.h"

class DBAliasTest : public DbFixture {
protected:
    void TearDown() override
    {
        SetDatabaseAliasMode(dmRegistry);
        DbFixture::TearDown();
    }

    // A null path creates the key with no Path value at all, while a pointer to an empty string
    // still writes Path. The lookup tests depend on the first state.
    void WriteKey(HKEY root, const QString& alias, const QString* path)
    {
        TNTRegistry reg;
        reg.SetRootKey(root);
        ASSERT_TRUE(reg.OpenKey(AliasRootKey + alias, true));
        if (path)
            reg.WriteString("Path", *path);
    }
};

TEST_F(DBAliasTest, RegistryAliasesPreferTheUserHive)
{
    SetMachineDatabaseAlias("TavLocal", "/machine/TAV.MDB");
    EXPECT_EQ(GetDatabaseAlias("TavLocal"), "/machine/TAV.MDB");
    SetUserDatabaseAlias("TavLocal", "/user/TAV.MDB");
    EXPECT_EQ(GetDatabaseAlias("TavLocal"), "/user/TAV.MDB");
    EXPECT_TRUE(AliasExistsInRegistry("TavLocal"));
    EXPECT_EQ(RovuGetAliasPath("TavLocal", HKEY_LOCAL_MACHINE), "/machine/TAV.MDB");
    try {
        GetDatabaseAlias("Nowhere");
        // Reached only if the lookup returns normally; FAIL then ends the test, so a missing
        // exception cannot pass unnoticed.
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Alias Nowhere not found (registry mode)");
    }
    DeleteDatabaseAlias("Nowhere", false); // completes silently
    // With true only the user entry goes, so the machine path shows again; the later call with
    // false removes that one too.
    DeleteDatabaseAlias("TavLocal", true);
    EXPECT_EQ(GetDatabaseAlias("TavLocal"), "/machine/TAV.MDB");
    DeleteDatabaseAlias("TavLocal", false);
    EXPECT_FALSE(AliasExistsInRegistry("TavLocal"));
}

TEST_F(DBAliasTest, AKeyWithoutPathFallsThroughForGetButNotForRovuGet)
{
    const QString machine = "/machine/W.MDB";
    WriteKey(HKEY_CURRENT_USER, "TavWorkLocal", nullptr);
    WriteKey(HKEY_LOCAL_MACHINE, "TavWorkLocal", &machine);
    // The user key exists but holds no Path, so this lookup goes on to the machine hive. The calls
    // below that name a hive stay in it and give an empty path or false.
    EXPECT_EQ(GetDatabaseAlias("TavWorkLocal"), machine);
    EXPECT_EQ(RovuGetAliasPath("TavWorkLocal", HKEY_CURRENT_USER), "");
    EXPECT_FALSE(RovuAliasExistsInRegistry("TavWorkLocal", HKEY_CURRENT_USER));
    EXPECT_TRUE(RovuAliasExistsInRegistry("TavWorkLocal", HKEY_LOCAL_MACHINE));
    EXPECT_TRUE(SetAccessAliasPath("TavWorkLocal", "/user/W.MDB", HKEY_CURRENT_USER));
    EXPECT_EQ(RovuGetAliasPath("TavWorkLocal", HKEY_CURRENT_USER), "/user/W.MDB");
}

TEST_F(DBAliasTest, AliasNamesOfBothHivesOnceEach)
{
    SetUserDatabaseAlias("MappingLocal", "/u/m");
    // Differs from the user's alias only in case, so the list holds the name once, in the user's
    // spelling: MappingLocal, then ChemDBLocal. The "(Default)" key is left out.
    SetMachineDatabaseAlias("MAPPINGLOCAL", "/m/m");
    SetMachineDatabaseAlias("ChemDBLocal", "/m/c");
    const QString none;
    WriteKey(HKEY_LOCAL_MACHINE, "(Default)", &none);
    TStringList names;
    GetRovuAliases(names);
    EXPECT_EQ(names.CommaText(), "MappingLocal,ChemDBLocal");
    TNTRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(SQLServerAliasRootKey + "TavServer", true));
    TStringList servers;
    GetMSSQLAliases(servers);
    EXPECT_EQ(servers.CommaText(), "TavServer");
}

TEST_F(DBAliasTest, ConnectionsFindTheirFilesThroughAliases)
{
    const QString file = MakeDatabase("Aliased.mdb", "CREATE TABLE T (X INTEGER)");
    SetUserDatabaseAlias("AliasedLocal", file);
    TkxQuery q;
    q.SetDatabaseName("AliasedLocal");
    q.SetSQLText("SELECT count(*) AS N FROM T");
    q.Open();
    // count(*) returns a row even for an empty table, so 0 shows that the aliased file was opened
    // and has table T.
    EXPECT_EQ(q.FieldByName("N")->AsInteger(), 0);
    q.Close();
    kxSession()->DropConnections();
}

TEST_F(DBAliasTest, ComponentModeKeepsAliasesInMemoryAndPointsConnectionsAtThem)
{
    SetDatabaseAliasMode(dmComponent);
    // Choosing component mode must install this handler, because SetAliasName below gets the
    // connection's path through it.
    ASSERT_TRUE(bool(kxSession()->OnDatabaseAliasChange));
    EXPECT_TRUE(SetAccessAliasPath("MemAlias", "/mem/a.mdb", HKEY_CURRENT_USER));
    EXPECT_FALSE(AliasExistsInRegistry("MemAlias")); // the registry is not touched
    EXPECT_EQ(GetDatabaseAlias("MemAlias"), "/mem/a.mdb");
    try {
        GetDatabaseAlias("NeverSet");
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Alias NeverSet not found (component mode)");
    }
    TkxDatabase db;
    db.SetDatabaseName("MemDB");
    db.SetAliasName("MemAlias"); // the handler gives the connection its path
    EXPECT_EQ(db.Params().Values("Path"), "/mem/a.mdb");
    SetDatabaseAlias(false, "MemAlias", "/mem/b.mdb"); // connections of that alias follow
    EXPECT_EQ(db.Params().Values("Path"), "/mem/b.mdb");
    EXPECT_TRUE(GetAliasesDebugText().contains("MemAlias - MemDB - /mem/b.mdb"));
    SetDatabaseAlias(false, "MemAlias", ""); // an empty path removes the alias
    EXPECT_EQ(db.Params().Values("Path"), "");
    // Any object that is not a connection will do here: the update must throw rather than ignore
    // it.
    TStringList notAConnection;
    EXPECT_THROW(UpdateDatabasePath(&notAConnection), Exception);
}
