// Datasets on the database server: values of every kind through tables and queries, the server
// dialect's texts, names and settings that come from outside checked before they reach the server.

#include "src/Platform/Data/Data.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "tests/Support/ServerTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Runs the dataset layer against a database on a PostgreSQL server. SetUp points db at that server
// under the name ServerDB and opens it. The tests then work either through tables that find the
// connection by that name or by sending SQL straight through Engine(). TearDown closes db and
// drops the session's connections while the server database still exists. googletest builds a new
// fixture object for each test, so the tests share no members.
class ServerDatasets : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetFormatSettings();
        // A fatal failure here leaves SetUp before db is opened. googletest then skips the test
        // body but still runs TearDown, which therefore also meets a database that was never
        // opened.
        ASSERT_TRUE(server.Valid());
        db.SetDatabaseName(QStringLiteral("ServerDB"));
        // The Path parameter carries the server's descriptor here, where a file database would
        // have its path.
        db.Params().SetValues(QStringLiteral("Path"), server.Descriptor());
        db.Open();
    }
    void TearDown() override
    {
        db.Close();
        Session()->DropConnections();
    }
    // Dereferences the current connection, so it may be called only while db is open.
    TDbConnection& Engine() { return *db.Connection(); }
    // The table comes back closed, so the caller chooses when to open it, after the SQL that
    // creates it has run.
    std::unique_ptr<TTable> Table(const QString& name)
    {
        auto t = std::make_unique<TTable>();
        t->SetDatabaseName(QStringLiteral("ServerDB"));
        t->SetTableName(name);
        return t;
    }
    // Gives the first column of the first row as text. The marker for a missing row keeps an empty
    // result apart from an empty text; errors pass through to the caller.
    QString Value(const QString& text)
    {
        TDbCursorPtr c = Engine().OpenQuery(text);
        return c->Next() ? c->Value(0).toString() : QStringLiteral("(no row)");
    }

    // Declared before db, so it is destroyed after it: members go in reverse order, and db must
    // not outlive the database it points to.
    TestSupport::TServerDatabase server;
    TDatabase db;
};

} // namespace

// One row is written through the dataset and a second by SQL, with the table closed in between, so
// the later checks read what the server stored and not the dataset's own buffer.
TEST_F(ServerDatasets, ValuesOfEveryKindRoundTrip)
{
    Engine().ExecuteText(QStringLiteral("CREATE TABLE Kinds (ID COUNTER, Txt TEXT(40), Memo LONGTEXT, Big BIGINT, Small SMALLINT, "
                                        "Flag BIT, Amount DOUBLE, Money CURRENCY, Stamp DATETIME, Pic LONGBINARY, Code GUID)"));
    auto t = Table(QStringLiteral("Kinds"));
    t->Open();
    // The fields take the types the definitions declare, with the schema's spelling of their names.
    EXPECT_EQ(t->FieldByName("ID")->DataType(), ftAutoInc);
    EXPECT_EQ(t->FieldByName("Txt")->DataType(), ftString);
    EXPECT_EQ(t->FieldByName("Txt")->Size(), 40);
    EXPECT_EQ(t->FieldByName("Memo")->DataType(), ftMemo);
    EXPECT_EQ(t->FieldByName("Big")->DataType(), ftLargeint);
    EXPECT_EQ(t->FieldByName("Flag")->DataType(), ftBoolean);
    EXPECT_EQ(t->FieldByName("Money")->DataType(), ftCurrency);
    EXPECT_EQ(t->FieldByName("Stamp")->DataType(), ftDateTime);
    EXPECT_EQ(t->FieldByName("Pic")->DataType(), ftBlob);
    EXPECT_EQ(t->Fields()[0]->FieldName(), "ID");
    // Quotes, a semicolon, comment marks and a backslash would each change a statement's meaning
    // if the text were pasted into it unescaped; the umlaut needs the encoding kept.
    const QString text = QString::fromUtf8("Äpfel 'und' \"Birnen\"; -- /* x */ \\ n");
    // The length is given because the first byte is zero: without it the array would end there and
    // be empty.
    const QByteArray bytes("\x00\xff\x10\x5c", 4);
    t->Append();
    t->FieldByName("Txt")->SetAsString(text);
    t->FieldByName("Memo")->SetAsString(QString(70000, QLatin1Char('m')));
    // Above 4294967295, so the value survives only if it stays 64 bits wide all the way.
    t->FieldByName("Big")->SetAsLargeInt(6000000000LL);
    t->FieldByName("Small")->SetAsInteger(-7);
    t->FieldByName("Flag")->SetAsBoolean(true);
    t->FieldByName("Amount")->SetAsFloat(0.1);
    t->FieldByName("Money")->SetAsCurrency(12.3456);
    // A quarter of a day is 06:00, which shows that the time part is kept along with the date.
    t->FieldByName("Stamp")->SetAsDateTime(EncodeDate(2024, 3, 7) + 0.25);
    t->FieldByName("Pic")->SetAsBytes(bytes);
    t->Post();
    EXPECT_EQ(t->FieldByName("ID")->AsInteger(), 1); // the counter's value comes back
    t->Close();
    // Names Txt alone, so the other columns show what the server gives for values left out. The
    // counter makes this row ID 2.
    Engine().ExecuteText(QStringLiteral("INSERT INTO Kinds (Txt) VALUES ('')"));
    t->Open();
    ASSERT_TRUE(t->Locate("ID", 1));
    EXPECT_EQ(t->FieldByName("Txt")->AsString(), text);
    EXPECT_EQ(t->FieldByName("Memo")->AsString().size(), 70000);
    EXPECT_EQ(t->FieldByName("Big")->AsLargeInt(), 6000000000LL);
    EXPECT_EQ(t->FieldByName("Small")->AsInteger(), -7);
    EXPECT_TRUE(t->FieldByName("Flag")->AsBoolean());
    EXPECT_EQ(Value(QStringLiteral("SELECT Flag FROM Kinds WHERE ID = 1")), "-1"); // stored as the files store it
    EXPECT_DOUBLE_EQ(t->FieldByName("Amount")->AsFloat(), 0.1);
    EXPECT_DOUBLE_EQ(t->FieldByName("Stamp")->AsDateTime(), EncodeDate(2024, 3, 7) + 0.25);
    EXPECT_EQ(t->FieldByName("Pic")->AsBytes(), bytes);
    ASSERT_TRUE(t->Locate("ID", 2));
    EXPECT_FALSE(t->FieldByName("Txt")->IsNull()); // an empty text is a text, not Null
    EXPECT_TRUE(t->FieldByName("Big")->IsNull());
    EXPECT_FALSE(t->FieldByName("Flag")->AsBoolean()); // a yes/no left out is No
    // Texts are found and compared without case, as in the files.
    EXPECT_TRUE(t->Locate("Txt", QString::fromUtf8("äPFEL 'UND' \"BIRNEN\"; -- /* X */ \\ N"), loCaseInsensitive));
    // The same match in a WHERE clause. The single quotes are doubled inside the literal, and ä
    // finding Ä shows that case folding reaches beyond ASCII.
    EXPECT_EQ(Value(QString::fromUtf8("SELECT ID FROM Kinds WHERE Txt = 'äpfel ''und'' \"birnen\"; -- /* x */ \\ N'")), "1");
}

TEST_F(ServerDatasets, ServerDialectTextsRun)
{
    // The schema plays the part of the second database: the texts below name it as
    // TavClientsAndBudgets, while the connection that fills it uses the lower-case name.
    CreateServerSchema(server.Server(), QStringLiteral("TavClientsAndBudgets"));
    TDbConnectParams cb;
    cb.Database = server.Descriptor(QStringLiteral("tavclientsandbudgets"));
    TDbConnectionPtr registry = PostgresEngine().Connect(cb);
    registry->ExecuteText(QStringLiteral("CREATE TABLE Config (ClientID INTEGER, UserName TEXT(50), Domain TEXT(50), Value1 TEXT(255))"));
    registry->ExecuteText(QStringLiteral("INSERT INTO Config (ClientID, UserName, Domain, Value1) VALUES (0, '', 'Country', '3')"));
    // Has the same name as the registry's table but starts empty and has one more column, so a row
    // found here must have been copied by the first case.
    Engine().ExecuteText(QStringLiteral("CREATE TABLE Config (ClientID INTEGER, UserName TEXT(50), Domain TEXT(50), Value1 TEXT(255), "
                                        "GUID TEXT(40))"));
    Engine().ExecuteText(QStringLiteral("CREATE TABLE Farms (FarmID INTEGER PRIMARY KEY, Farm TEXT(50), ClientID INTEGER)"));
    Engine().ExecuteText(QStringLiteral("INSERT INTO Farms VALUES (1, 'Home', 1000)"));
    // The missing name makes ISNULL take its second argument.
    Engine().ExecuteText(QStringLiteral("INSERT INTO Farms VALUES (2, NULL, 1000)"));
    struct Case {
        const char* What;
        const char* Sql;
        const char* Expected;
    };
    // The order matters. The first case copies the Config row that the UPDATE joins to (1000 -
    // 1000 = ClientID 0), and the ISNULL case needs farm 2 still unnamed, which the UPDATE ends.
    // There 'none' + '/' + 'x' + '3' gives none/x3. In the last case 1 and 1000 join as texts to
    // 11000; added as numbers they would give 1001.
    const Case cases[] = {
        {"db..table of another database of the server, a text literal of the server",
         "INSERT INTO Config (ClientID, UserName, Domain, Value1, GUID) SELECT ClientID, UserName, Domain, Value1, '-99' "
         "FROM TavClientsAndBudgets..Config /*KX*/; SELECT Domain + ':' + Value1 + ':' + GUID FROM Config",
         "Country:3:-99"},
        {"three-part names and TOP", "SELECT TOP 1 Domain FROM [TavClientsAndBudgets].[dbo].[Config] /*KX*/", "Country"},
        {"ISNULL of two, LEN, LEFT and + on texts",
         "SELECT ISNULL(Farm, 'none') + '/' + LEFT(ISNULL(Farm, 'xy'), 1) + CONVERT(varchar(10), LEN(ISNULL(Farm, 'abc'))) FROM Farms "
         "WHERE FarmID = 2",
         "none/x3"},
        {"GETDATE and DATEPART with a word", "SELECT CASE WHEN DATEPART(YEAR, GETDATE()) > 2000 THEN 'now' END", "now"},
        {"UPDATE ... FROM", "UPDATE Farms SET Farm = 'Set' FROM Farms INNER JOIN Config ON Farms.ClientID - 1000 = Config.ClientID "
                            "WHERE Farms.FarmID = 2; SELECT Farm FROM Farms WHERE FarmID = 2",
         "Set"},
        {"CAST and CONVERT", "SELECT CAST(FarmID AS varchar(5)) + CONVERT(varchar(5), ClientID) FROM Farms WHERE FarmID = 1", "11000"},
    };
    for (const Case& c : cases) {
        // Splits at a semicolon followed by a space, so no literal in a case may contain that
        // pair.
        const QStringList parts = QString::fromUtf8(c.Sql).split(QStringLiteral("; "));
        QString got;
        try {
            // Runs all parts but the last, which is the query whose value is compared. A text of
            // one part skips the loop.
            for (int i = 0; i + 1 < parts.size(); ++i)
                Engine().ExecuteText(parts[i]);
            got = Value(parts.last());
        } catch (const std::exception& e) {
            // An error becomes the result, so it fails the comparison under the case's own label
            // and the remaining cases still run.
            got = QStringLiteral("error: ") + QString::fromUtf8(e.what());
        }
        EXPECT_EQ(got.toStdString(), c.Expected) << c.What;
    }
}

TEST_F(ServerDatasets, NamesFromOutsideAreCheckedAndNoPasswordIsKept)
{
    // Database, schema and user names from the command line or the registry are identifiers only.
    for (const char* bad : {"tav; DROP DATABASE x", "tav\"x", "", "1tav", "a b", "tav'--"})
        EXPECT_FALSE(IsServerIdentifier(QString::fromUtf8(bad))) << bad;
    for (const char* good : {"Tav_Data", "tav_t_1", "_x$"})
        EXPECT_TRUE(IsServerIdentifier(QString::fromUtf8(good))) << good;
    EXPECT_THROW(ParsePgDescriptor(QStringLiteral("postgresql: host=/tmp dbname='x; DROP'")), EDatabaseError);
    // The database name is acceptable here, so it is the password entry that gets the descriptor
    // refused.
    EXPECT_THROW(ParsePgDescriptor(QStringLiteral("postgresql: host=/tmp dbname=tav password=secret")), EDatabaseError);
    TPgServer s;
    s.Database = QStringLiteral("x\"; DROP DATABASE tav; --");
    // The double quote would close a quoted identifier and leave the rest to be read as SQL.
    EXPECT_THROW(CreateServerDatabase(s), EDatabaseError);
    // A descriptor holds no password, and a connection to another machine asks for TLS.
    TPgServer remote;
    remote.Host = QStringLiteral("db.example.org");
    remote.Database = QStringLiteral("tav");
    EXPECT_FALSE(PgDescriptor(remote).contains(QLatin1String("password")));
    EXPECT_FALSE(IsLocalServerHost(remote.Host));
    // A host that starts with a slash is the directory of a Unix socket, hence this machine.
    EXPECT_TRUE(IsLocalServerHost(QStringLiteral("/run/postgresql")));
    // The password comes from the one source of passwords, and an error never shows it.
    QString asked;
    SetServerPasswordSource([&](const TPgServer& server) -> std::optional<QString> {
        asked = server.Database;
        return QStringLiteral("not-the-password-xyz");
    });
    // A copy of the working server with only the database name changed, so the failure comes from
    // the missing database.
    TPgServer wrong = server.Server();
    wrong.Database = QStringLiteral("no_such_database_here");
    try {
        TDbConnectParams p;
        p.Database = PgDescriptor(wrong);
        PostgresEngine().Connect(p);
        // Not a fatal failure, so the password source is still reset below.
        ADD_FAILURE() << "a missing server database opened";
    } catch (const EDBEngineError& e) {
        EXPECT_FALSE(QString::fromUtf8(e.what()).contains(QLatin1String("not-the-password-xyz")));
        EXPECT_EQ(e.Kind(), TDbErrorKind::CantOpen);
    }
    // The source holds a reference to the local variable asked and must be removed before the test
    // returns.
    SetServerPasswordSource({});
    // Proves that the source was consulted for this connection; otherwise the check that the error
    // hides the password would pass without meaning anything.
    EXPECT_EQ(asked, "no_such_database_here");
}
