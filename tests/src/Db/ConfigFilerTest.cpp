#include "tests/src/Db/DbFixture.h"

#include "src/Db/ConfigFiler.h"
#include "src/Platform/Data/ReadCounts.h"
#include "src/Shared/NTRegistry.h"
#include "tests/Support/ServerTestSupport.h"

#include <QDir>
#include <optional>

namespace {

const char* ConfigSql =
    "CREATE TABLE Config (ClientID INTEGER, UserName TEXT(255) COLLATE NOCASE, Domain TEXT(255) COLLATE NOCASE,"
    " Value1 LONGTEXT, Value2 LONGTEXT, Value3 LONGTEXT, Value4 LONGTEXT, Value5 LONGTEXT, GUID TEXT(40));"
    "CREATE INDEX UserNameDomain ON Config (UserName, Domain);"
    "CREATE INDEX Domain ON Config (Domain);";

// The same table on the server (the system's dialect), with a column that keeps the order in which
// rows were added, as the embedded engine's row numbers do.
const char* const ServerConfigSql[] = {
    "CREATE TABLE Config (ClientID INTEGER, UserName TEXT(255), Domain TEXT(255), Value1 LONGTEXT, Value2 LONGTEXT, Value3 LONGTEXT,"
    " Value4 LONGTEXT, Value5 LONGTEXT, GUID TEXT(40), Added COUNTER)",
    "CREATE INDEX UserNameDomain ON Config (UserName, Domain)",
    "CREATE INDEX Domain ON Config (Domain)"};

// A connection of its own to a database file, or to a server database named by its descriptor.
TDbConnectionPtr OwnConnection(const QString& database)
{
    TDbConnectParams p;
    p.Database = database;
    if (IsPgDescriptor(database)) {
        p.Options << QStringLiteral("Shared=0");
        return PostgresEngine().Connect(p);
    }
    return SqliteEngine().Connect(p);
}

} // namespace

// The current dataset (locations 1, 3 and 6) and the clients-and-budgets database (2 and 4), in both
// modes of the store.
class ConfigFilerTest : public DbFixture, public ::testing::WithParamInterface<TConfigMode> {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        if (TestSupport::ServerRun()) {
            // The suite's run against the test server: both databases are server databases.
            for (auto* server : {&serverDataset, &serverClients}) {
                server->emplace();
                ASSERT_TRUE((*server)->Valid());
                TDbConnectionPtr c = OwnConnection((*server)->Descriptor());
                for (const char* sql : ServerConfigSql)
                    c->ExecuteText(QString::fromUtf8(sql));
            }
            dataset = serverDataset->Descriptor();
            clients = serverClients->Descriptor();
        } else {
            dataset = MakeDatabase("TAV.mdb", ConfigSql);
            clients = MakeDatabase("ClientsAndBudgets.mdb", ConfigSql);
        }
        tav = Connect("TavLocal", dataset);
        tav->SetFilterIDActive(true);
        tav->SetFilterIDFieldName("ClientID");
        tav->SetFilterID(12);
        cb = Connect("TAVCBLocal", clients);
        SetConfigMode(GetParam());
        SetConfigUserName(QString(), false);
        SetConfigDatabase(clPrivate, "TavLocal");
        SetConfigDatabase(clUser, "TAVCBLocal");
        SetConfigDatabase(clDataset, "TavLocal");
        SetConfigDatabase(clSystem, "TAVCBLocal");
    }

    void TearDown() override
    {
        try {
            CloseConfigDatabase(clUser);
        } catch (...) {
        }
        try {
            CloseConfigDatabase(clDataset);
        } catch (...) {
        }
        tav.reset();
        cb.reset();
        Session()->DropConnections();
        serverDataset.reset();
        serverClients.reset();
        SetConfigUserName(QString(), false);
        SetConfigMode(cmTables);
        DbFixture::TearDown();
    }

    // Rows of Config in a file as "user/domain/value1/client".
    QStringList Rows(const QString& file)
    {
        const bool server = IsPgDescriptor(file);
        const TDbConnectionPtr connection = OwnConnection(file);
        TDbStatementPtr st = connection->Prepare(
            server ? QStringLiteral("SELECT coalesce(UserName,'-') || '/' || Domain || '/' || coalesce(Value1,'-') || '/' || coalesce(ClientID::text,'-')"
                                    " FROM Config ORDER BY added")
                   : QStringLiteral("SELECT coalesce(UserName,'-') || '/' || Domain || '/' || coalesce(Value1,'-') || '/' || coalesce(ClientID,'-')"
                                    " FROM Config ORDER BY rowid"));
        QStringList out;
        while (st->Step())
            out << st->Value(0).toString();
        st->Reset();
        return out;
    }

    QString dataset, clients;
    std::optional<TestSupport::TServerDatabase> serverDataset, serverClients;
    std::unique_ptr<TkxDatabase> tav, cb;
};

INSTANTIATE_TEST_SUITE_P(BothModes, ConfigFilerTest, ::testing::Values(cmTables, cmQueries),
                         [](const auto& info) { return info.param == cmTables ? std::string("Tables") : std::string("Queries"); });

TEST_P(ConfigFilerTest, TypedValuesRoundTrip)
{
    EXPECT_TRUE(SetConfigString(clUser, "Colour", "Blue"));
    EXPECT_EQ(GetConfigString(clUser, "Colour", "x"), "Blue");
    EXPECT_EQ(GetConfigString("Colour", "x"), "Blue"); // location 2 by default
    EXPECT_TRUE(SetConfigInteger(clUser, "Count", 42));
    EXPECT_EQ(GetConfigInteger(clUser, "Count", 0), 42);
    EXPECT_TRUE(SetConfigBoolean(clUser, "Flag", true));
    EXPECT_EQ(GetConfigString(clUser, "Flag", ""), "1");
    EXPECT_TRUE(GetConfigBoolean(clUser, "Flag", false));
    EXPECT_TRUE(SetConfigFloat(clUser, "Rate", 1.25));
    EXPECT_DOUBLE_EQ(GetConfigFloat(clUser, "Rate", 0), 1.25);
    EXPECT_TRUE(SetConfigDateTime(clUser, "When", 38426.5));
    EXPECT_DOUBLE_EQ(GetConfigDateTime(clUser, "When", 0), 38426.5);
    // An empty text is stored as Null and reads as the default.
    EXPECT_TRUE(SetConfigString(clUser, "Colour", ""));
    EXPECT_EQ(GetConfigString(clUser, "Colour", "dflt"), "dflt");
    EXPECT_EQ(GetConfigString(clUser, "Missing", "dflt"), "dflt");
    EXPECT_TRUE(SetPrivateConfigString("Mine", "p"));
    EXPECT_EQ(GetPrivateConfigString("Mine", ""), "p");
    EXPECT_EQ(Rows(dataset), QStringList({"-/Mine/p/12"})); // private rows carry the client number
    // Keys and values are kept as text, whatever characters they hold.
    const QString odd = QStringLiteral("O'Neil's grid; -- *");
    EXPECT_TRUE(SetConfigString(clUser, odd, odd));
    EXPECT_EQ(GetConfigString(clUser, odd, ""), odd);
    EXPECT_EQ(GetConfigString(clUser, "O'Neil's grid; -- x", "none"), "none");
    ClearConfigDomain(clUser, odd);
    EXPECT_EQ(GetConfigString(clUser, odd, "gone"), "gone");
}

TEST_P(ConfigFilerTest, BooleansAndNumbersFromStoredTexts)
{
    struct Case {
        const char* stored;
        bool boolean;
        int integer;
    };
    for (const Case c : {Case{"2", true, 2}, Case{"-1", true, -1}, Case{"0", false, 0}, Case{"yes", true, 7},
                         Case{"", true, 7}}) {
        SetConfigString(clUser, "Stored", c.stored);
        EXPECT_EQ(GetConfigBoolean(clUser, "Stored", true), c.boolean) << c.stored;
        EXPECT_EQ(GetConfigInteger(clUser, "Stored", 7), c.integer) << c.stored;
    }
    SetConfigString(clUser, "Stored", "yes");
    EXPECT_FALSE(GetConfigBoolean(clUser, "Stored", false)); // not a number: the default
    SetConfigString(clUser, "Stored", "abc");
    EXPECT_EQ(GetConfigFloat(clUser, "Stored", 3.5), 3.5);
}

TEST_P(ConfigFilerTest, PathsMustNameAnExistingFolder)
{
    const QString dir = folder.File("Reports");
    QDir().mkpath(dir);
    SetConfigString(clUser, "ReportPath", dir);
    EXPECT_EQ(GetConfigPathString(clUser, "ReportPath", "/dflt"), dir);
    QDir(dir).removeRecursively();
    EXPECT_EQ(GetConfigPathString(clUser, "ReportPath", "/dflt"), "/dflt");
}

TEST_P(ConfigFilerTest, OnlyAnAdministratorWritesSystemSettingsAndTheSetterSaysSo)
{
    SetConfigUserName("fred", false);
    EXPECT_FALSE(SetConfigString(clSystem, "Sys", "fred's"));
    EXPECT_EQ(GetConfigString(clSystem, "Sys", "none"), "none");
    EXPECT_TRUE(Rows(clients).isEmpty());
    // Location 5 writes location 2 for a non-administrator.
    EXPECT_TRUE(SetConfigString(clUserOrSystem, "Both", "user value"));
    EXPECT_EQ(Rows(clients), QStringList({"fred/Both/user value/-"}));

    SetConfigUserName("admin", true);
    EXPECT_TRUE(SetConfigString(clSystem, "Sys", "system"));
    EXPECT_TRUE(SetConfigString(clUserOrSystem, "Both", "system value")); // location 4 for an administrator
    EXPECT_EQ(GetConfigString(clUserOrSystem, "Both", ""), "system value"); // ignores location 2

    SetConfigUserName("fred", false);
    EXPECT_EQ(GetConfigString(clUserOrSystem, "Both", ""), "user value");
    EXPECT_EQ(GetConfigString(clUserOrSystem, "Sys", ""), "system"); // falls back to location 4
    // A row of fred's with an empty value hides location 4.
    EXPECT_TRUE(SetConfigString(clUser, "Sys", ""));
    EXPECT_EQ(GetConfigString(clUserOrSystem, "Sys", "dflt"), "dflt");
    // Clearing location 4 is open to everyone.
    ClearConfigDomain(clSystem, "Both");
    SetConfigUserName("admin", true);
    EXPECT_EQ(GetConfigString(clSystem, "Both", "gone"), "gone");
}

TEST_P(ConfigFilerTest, PerUserRowsAndSharedRowsWithoutAUserName)
{
    // Without a user name, locations 1 and 3 share rows, and so do 2 and 4.
    SetConfigUserName(QString(), true);
    SetConfigString(clPrivate, "K", "one");
    EXPECT_EQ(GetConfigString(clDataset, "K", ""), "one");
    SetConfigString(clSystem, "S", "two");
    EXPECT_EQ(GetConfigString(clUser, "S", ""), "two");
    // With a user name each user has a row of his own.
    CloseConfigDatabase(clUser);
    SetConfigUserName("ann", false);
    SetConfigString(clUser, "S", "ann's");
    CloseConfigDatabase(clUser);
    SetConfigUserName("bob", false);
    EXPECT_EQ(GetConfigString(clUser, "S", "none"), "none");
    SetConfigString(clUser, "S", "bob's");
    EXPECT_EQ(Rows(clients), QStringList({"-/S/two/-", "ann/S/ann's/-", "bob/S/bob's/-"}));
}

TEST_P(ConfigFilerTest, LocationsSharingADatabaseSeeEachOthersWritesAndOtherProgramsChanges)
{
    SetConfigUserName(QString(), true);
    // Location 3 reads (its dataset is cached) before location 1 writes the same row.
    EXPECT_EQ(GetConfigString(clDataset, "K", "none"), "none");
    SetConfigString(clPrivate, "K", "one");
    EXPECT_EQ(GetConfigString(clDataset, "K", "none"), "one");
    SetConfigString(clDataset, "K", "two");
    EXPECT_EQ(GetConfigString(clPrivate, "K", "none"), "two");
    EXPECT_EQ(Rows(dataset), QStringList({"-/K/two/12"})); // one row, never a second one
    // A change made by another connection to the file is read too.
    OwnConnection(dataset)->ExecuteText("UPDATE Config SET Value1 = 'three'");
    EXPECT_EQ(GetConfigString(clPrivate, "K", "none"), "three");
    EXPECT_EQ(GetConfigString(clDataset, "K", "none"), "three");
}

// Locations over one connection take in each other's writes instead of reading the table again: reads
// through either give what the other wrote or deleted, and the table is not read again for it; a
// rolled back transaction that held such writes brings every location back to the rows as stored.
TEST_P(ConfigFilerTest, ALocationTakesInTheWritesOfAnotherOverTheSameConnection)
{
    if (GetParam() != cmTables)
        GTEST_SKIP() << "the query form reads the key's row at every call";
    SetConfigUserName(QString(), true);
    for (int i = 0; i < 40; ++i)
        OwnConnection(dataset)->ExecuteText(QStringLiteral("INSERT INTO Config (ClientID, Domain, Value1) VALUES (12, 'Row%1', 'x')").arg(i));
    EXPECT_EQ(GetConfigString(clPrivate, "Row1", "none"), "x");
    EXPECT_EQ(GetConfigString(clDataset, "Row2", "none"), "x");
    const TDbReadCounts start = DbReadCounts();
    int writes = 0;
    for (int i = 0; i < 4; ++i) {
        const TConfigLocation from = i % 2 ? clPrivate : clDataset, to = i % 2 ? clDataset : clPrivate;
        SCOPED_TRACE(i);
        EXPECT_TRUE(SetConfigString(from, "K", QString::number(i)));
        EXPECT_TRUE(SetConfigString(from, QStringLiteral("New%1").arg(i), "n"));
        writes += 2;
        EXPECT_EQ(GetConfigString(to, "K", "none"), QString::number(i));
        EXPECT_EQ(GetConfigString(to, QStringLiteral("New%1").arg(i), "none"), "n");
    }
    // The writes and their checks hand back a few rows each; one reading of the table hands back all
    // 40 rows and more.
    EXPECT_LT((DbReadCounts() - start).Rows, 40) << "a location read the table again after " << writes << " writes";
    // A key cleared through one location (which reads its own table again after each row it deletes).
    ClearConfigDomain(clPrivate, "New0");
    EXPECT_EQ(GetConfigString(clDataset, "New0", "none"), "none");
    EXPECT_EQ(GetConfigString(clDataset, "New1", "none"), "n");

    tav->StartTransaction();
    SetConfigString(clPrivate, "K", "rolled back");
    SetConfigString(clPrivate, "Gone", "rolled back");
    EXPECT_EQ(GetConfigString(clDataset, "K", "none"), "rolled back");
    tav->Rollback();
    for (const TConfigLocation location : {clPrivate, clDataset}) {
        EXPECT_EQ(GetConfigString(location, "K", "none"), "3") << location;
        EXPECT_EQ(GetConfigString(location, "Gone", "none"), "none") << location;
    }
    EXPECT_EQ(Rows(dataset).filter(QStringLiteral("/K/")), QStringList({"-/K/3/12"}));
}

// Reads between writes through the same location give what was written: a new key, a key written again
// in another case, an emptied value, rows that share a key, a key outside plain ASCII, and a user's row
// beside the shared one.
TEST_P(ConfigFilerTest, ReadsBetweenWritesGiveWhatWasWritten)
{
    OwnConnection(clients)->ExecuteText("INSERT INTO Config (UserName, Domain, Value1) VALUES (NULL, 'Twice', 'first')");
    OwnConnection(clients)->ExecuteText("INSERT INTO Config (UserName, Domain, Value1) VALUES ('', 'TWICE', 'second')");
    struct Case {
        const char* key;
        const char* value; // "" empties the value
        const char* readAs;
    };
    const Case cases[] = {{"Colour", "red", "Colour"},     {"COLOUR", "blue", "colour"}, {"Colour", "", "Colour"},
                          {"Colour", "green", "COLOUR"},   {"Twice", "third", "twice"},  {"Twice", "fourth", "TWICE"},
                          {"Caf\u00e9", "latte", "Caf\u00e9"}, {"Caf\u00e9", "mocha", "Caf\u00e9"}, {"Other", "x", "Other"}};
    for (const bool perUser : {false, true}) {
        SetConfigUserName(perUser ? QStringLiteral("ann") : QString(), true);
        for (const TConfigLocation location : {clUser, clSystem, clPrivate, clDataset}) {
            SCOPED_TRACE(QStringLiteral("location %1, user %2").arg(int(location)).arg(perUser).toStdString());
            EXPECT_EQ(GetConfigString(location, "Nothing", "none"), "none"); // the location's rows are read
            for (const Case& c : cases) {
                SCOPED_TRACE(QString::fromUtf8(c.key).toStdString() + " " + c.value);
                EXPECT_TRUE(SetConfigString(location, QString::fromUtf8(c.key), QString::fromUtf8(c.value)));
                const QString read = GetConfigString(location, QString::fromUtf8(c.readAs), "none");
                EXPECT_EQ(read, *c.value ? QString::fromUtf8(c.value) : QStringLiteral("none"));
            }
        }
    }
}

// A read after any change sees the change, however it was made: through the setters, through the
// row a caller opened and posted, by deleting the key, through another connection or program, and
// after the cached datasets were closed; keys compare without case, each user's row stays his own.
TEST_P(ConfigFilerTest, AReadNeverServesAValueThatChangedSinceTheLastRead)
{
    SetConfigUserName("ann", false);
    EXPECT_EQ(GetConfigString(clUser, "Colour", "none"), "none");
    EXPECT_EQ(GetConfigString(clPrivate, "Colour", "none"), "none");
    SetConfigString(clUser, "Colour", "red");
    EXPECT_EQ(GetConfigString(clUser, "Colour", "none"), "red");
    EXPECT_EQ(GetConfigString(clUser, "COLOUR", "none"), "red");
    EXPECT_EQ(GetConfigString(clUser, "cOlOuR", "none"), "red");
    EXPECT_EQ(GetConfigString(clSystem, "Colour", "none"), "none") << "ann's row is not the shared one";
    SetConfigString(clUser, "Colour", "blue");
    EXPECT_EQ(GetConfigString(clUser, "Colour", "none"), "blue");

    // Posted through the row a caller opened.
    TDBDataSet* row = OpenConfig(clUser, "Colour");
    row->Edit();
    row->FieldByName("Value1")->SetAsString("green");
    row->Post();
    EXPECT_EQ(GetConfigString(clUser, "Colour", "none"), "green");

    // Another connection, as another program would.
    OwnConnection(clients)->ExecuteText("UPDATE Config SET Value1 = 'grey' WHERE Domain = 'Colour'");
    EXPECT_EQ(GetConfigString(clUser, "Colour", "none"), "grey");
    OwnConnection(clients)->ExecuteText("INSERT INTO Config (UserName, Domain, Value1) VALUES ('ann', 'Size', '7')");
    EXPECT_EQ(GetConfigInteger(clUser, "Size", 0), 7);
    OwnConnection(clients)->ExecuteText("DELETE FROM Config WHERE Domain = 'Size'");
    EXPECT_EQ(GetConfigInteger(clUser, "Size", 0), 0);

    // Another location on the same database, and a statement of this program's own connection.
    SetConfigUserName("ann", true);
    SetConfigString(clSystem, "Colour", "shared");
    EXPECT_EQ(GetConfigString(clUser, "Colour", "none"), "grey");
    EXPECT_EQ(GetConfigString(clSystem, "Colour", "none"), "shared");
    TkxQuery q;
    q.SetDatabaseName("TAVCBLocal");
    q.SetSQLText("UPDATE Config SET Value1 = 'black' WHERE UserName = 'ann'");
    q.ExecSQL();
    EXPECT_EQ(GetConfigString(clUser, "Colour", "none"), "black");

    // Deleted, then the cached datasets closed and the key written again by another connection.
    ClearConfigDomain(clUser, "Colour");
    EXPECT_EQ(GetConfigString(clUser, "Colour", "none"), "none");
    EXPECT_EQ(GetConfigString(clSystem, "Colour", "none"), "shared");
    CloseConfigDatabase(clUser);
    OwnConnection(clients)->ExecuteText("INSERT INTO Config (UserName, Domain, Value1) VALUES ('ann', 'Colour', 'white')");
    EXPECT_EQ(GetConfigString(clUser, "Colour", "none"), "white");
    SetConfigUserName("bob", false);
    EXPECT_EQ(GetConfigString(clUser, "Colour", "none"), "none") << "bob has no row of his own";
    EXPECT_EQ(GetConfigString(clUserOrSystem, "Colour", "none"), "shared");
}

TEST_P(ConfigFilerTest, AUsersOwnRowIsNeverTheSystemValue)
{
    SetConfigUserName("fred", false);
    EXPECT_EQ(GetConfigString(clSystem, "Path", "none"), "none"); // location 4 is cached from here on
    SetConfigString(clUser, "Path", "fred's");
    SetConfigUserName("admin", true);
    EXPECT_EQ(GetConfigString(clSystem, "Path", "none"), "none");
    EXPECT_EQ(GetConfigString(clUserOrSystem, "Path", "none"), "none");
    SetConfigString(clSystem, "Path", "system");
    EXPECT_EQ(Rows(clients), QStringList({"fred/Path/fred's/-", "-/Path/system/-"}));
    ClearConfigDomain(clSystem, "Path");
    EXPECT_EQ(Rows(clients), QStringList({"fred/Path/fred's/-"}));
}

TEST_P(ConfigFilerTest, AllClientsRowsCarryTheSharedClientNumber)
{
    EXPECT_TRUE(SetConfigString(clAllClients, "Shared", "for all"));
    EXPECT_TRUE(SetConfigString(clDataset, "Own", "for 12"));
    EXPECT_EQ(Rows(dataset), QStringList({"-/Shared/for all/-2", "-/Own/for 12/12"}));
    EXPECT_EQ(GetConfigString(clAllClients, "Shared", ""), "for all");
    EXPECT_EQ(tav->FilterID(), 12); // put back after the read
    EXPECT_THROW(OpenConfig(clAllClients, "Shared"), EConfigLocationNotSupported);
    EXPECT_THROW(ClearConfigDomain(clUserOrSystem, "Shared"), EConfigLocationNotSupported);
}

TEST_P(ConfigFilerTest, MultipleValues)
{
    EXPECT_TRUE(SetConfigStringMultiple(clUser, "Grid", "v1", "v2", "v3", "v4", "v5"));
    QString a, b, c, d;
    EXPECT_EQ(GetConfigStringMultiple(clUser, "Grid", "", a, b, c, d), "v1");
    EXPECT_EQ(QStringList({a, b, c, d}), QStringList({"v2", "v3", "v4", "v5"}));
    // A row stored under the key in another letter case gives its value but no extra texts.
    EXPECT_EQ(GetConfigStringMultiple(clUser, "GRID", "", a, b, c, d), "v1");
    EXPECT_EQ(QStringList({a, b, c, d}), QStringList({"", "", "", ""}));
    EXPECT_TRUE(SetConfigBooleanMultiple(clUser, "Opt", true, "x", "", "", ""));
    EXPECT_TRUE(GetConfigBooleanMultiple(clUser, "Opt", false, a, b, c, d));
    EXPECT_EQ(a, "x");
    EXPECT_THROW(SetConfigStringMultiple(clUserOrSystem, "Grid", "1", "", "", "", ""), EConfigLocationNotSupported);
    // The Boolean form stores its value first, then refuses the location.
    SetConfigUserName(QString(), false);
    EXPECT_THROW(SetConfigBooleanMultiple(clUserOrSystem, "Opt2", true, "", "", "", ""), EConfigLocationNotSupported);
    EXPECT_EQ(GetConfigString(clUser, "Opt2", ""), "1");
    EXPECT_FALSE(SetConfigStringMultiple(clSystem, "Grid", "1", "", "", "", "")); // not an administrator
}

TEST_P(ConfigFilerTest, ClearingKeysAndFailures)
{
    SetConfigUserName(QString(), true);
    for (const char* k : {"A", "B", "C"})
        SetConfigString(clSystem, k, "v");
    for (const char* k : {"A", "B", "C"})
        ClearConfigDomain(clSystem, k);
    EXPECT_TRUE(Rows(clients).isEmpty());
    try {
        GetConfigString(clUser, "", "");
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "No domain supplied for ConfigFiler");
    }
    SetConfigDatabase(clPrivate, "");
    CloseConfigDatabase(clUser);
    try {
        GetPrivateConfigString("X", "");
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "ConfigFiler: DatabaseName not set");
    }
    EXPECT_FALSE(GetPrivateConfigBoolean("X", false)); // the Boolean getter turns failures into its default
    SetConfigDatabase(clPrivate, "TavLocal");
    // A database that cannot be reached is reported with the store's own text.
    SetConfigDatabase(clUser, "NoSuchAlias");
    try {
        GetConfigString(clUser, "X", "");
        FAIL();
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith("ConfigFiler.LocalOpenConfig() : Unable to access configuration information - "))
            << e.Message().toStdString();
    }
}

TEST_P(ConfigFilerTest, CachedDatasetsLiveUntilCloseConfigDatabase)
{
    SetConfigString(clUser, "K", "v");
    TDBDataSet* first = GetConfigQuery(clUser);
    CloseConfig(clUser);
    GetConfigString(clUser, "K", "");
    EXPECT_EQ(GetConfigQuery(clUser), first);
    CloseConfigDatabase(clUser);
    EXPECT_FALSE(cb->Connected()); // the location's connection was closed
    EXPECT_EQ(GetConfigString(clUser, "K", ""), "v"); // and is opened again on the current name
}

TEST_F(DbFixture, ConfigValuesInTheRegistry)
{
    SetConfigUserName(QString(), true);
    SetConfigDatabase(clPrivate, "\\HKCU\\Software\\Test\\Private");
    SetConfigDatabase(clSystem, "\\HKLM\\Software\\Test\\System");
    EXPECT_TRUE(SetConfigString(clPrivate, "P", "private"));
    EXPECT_TRUE(SetConfigString(clSystem, "S", "system"));
    EXPECT_EQ(GetConfigString(clPrivate, "P", ""), "private");
    EXPECT_EQ(GetConfigString(clSystem, "S", ""), "system");
    EXPECT_EQ(GetConfigString(clUser, "S", ""), "system"); // every other location reads location 4's key
    TNTRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey("\\Software\\Test\\Private", false));
    EXPECT_EQ(reg.ReadString("P"), "private");
    // The last name given decides: a plain name puts every location back in table form.
    SetConfigDatabase(clUser, "Plain");
    EXPECT_THROW(GetConfigString(clSystem, "S", ""), Exception);
    SetConfigUserName(QString(), false);
    EXPECT_THROW(CloseConfigDatabase(clUser), Exception); // no connection of that name
}
