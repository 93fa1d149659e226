// Every test of a suite starts on the datasets as they ship, whatever the test before it wrote: on the
// file engine each test gets new copies of the files, on the server the suite's database is brought
// back to the template's rows after each test, what a test made of the structure is dropped again, and
// a database whose own structure a test changed is replaced by a new copy.

#include "src/Platform/Data/Engine.h"
#include "src/Platform/Data/DataErrors.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/Support/ServerTestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class FixtureReset : public DatasetFixture {
protected:
    FixtureReset() { ShippedDataset = true; }

    // What the next test of the suite starts on: this test's end and the next one's start.
    void StartTheNextTest()
    {
        TearDown();
        ASSERT_FALSE(HasFailure());
        for (const QString& file : QDir(folder.Path()).entryList(QDir::Files))
            QFile::remove(folder.File(file));
        SetUp();
    }
    // Statements of the dataset's own engine on a connection of its own (another program's).
    void ExecOwn(const QStringList& pgSql, const QStringList& sqliteSql)
    {
        if (OnServer()) {
            TDbConnectionPtr c = TestSupport::OtherConnection(Server->Descriptor());
            for (const QString& sql : pgSql)
                c->Execute(sql);
            return;
        }
        TDbConnectParams p;
        p.Database = TavFile;
        TDbConnectionPtr c = SqliteEngine().Connect(p);
        for (const QString& sql : sqliteSql)
            c->Execute(sql);
    }
    // Whether a statement fails.
    bool Fails(const QString& sql)
    {
        try {
            Exec(sql);
        } catch (const Exception&) {
            return true;
        }
        return false;
    }
    QStringList Activities() { return Rows(QStringLiteral("SELECT * FROM Activities ORDER BY ActivityID")); }
    QStringList Farms() { return Rows(QStringLiteral("SELECT FarmID, Farm FROM Farms ORDER BY FarmID")); }
};

} // namespace

// Rows written, changed and deleted, a table and a trigger made: the next test finds none of them.
TEST_F(FixtureReset, TheNextTestFindsTheShippedRowsAndNothingATestMade)
{
    const QStringList activities = Activities();
    ASSERT_GT(activities.size(), 2);
    ASSERT_TRUE(Farms().isEmpty());
    const QString firstActivity = activities.first().section(QLatin1Char('|'), 0, 0);
    const QString lastActivity = activities.last().section(QLatin1Char('|'), 0, 0);

    Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (%1, 7, 'Left Behind')").arg(StartClientID()));
    Exec(QStringLiteral("UPDATE Activities SET Activity = 'Changed' WHERE ActivityID = %1").arg(firstActivity));
    Exec(QStringLiteral("DELETE FROM Activities WHERE ActivityID = %1").arg(lastActivity));
    Exec(QStringLiteral("CREATE TABLE KxOwnRows (ID INTEGER, Name TEXT)"));
    Exec(QStringLiteral("INSERT INTO KxOwnRows (ID, Name) VALUES (1, 'own')"));
    ExecOwn({QStringLiteral("CREATE FUNCTION kx_refuse() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RAISE EXCEPTION 'refused'; END$$"),
             QStringLiteral("CREATE TRIGGER kx_refuse BEFORE INSERT ON farms FOR EACH ROW EXECUTE FUNCTION kx_refuse()")},
            {QStringLiteral("CREATE TRIGGER kx_refuse BEFORE INSERT ON Farms BEGIN SELECT RAISE(ABORT, 'refused'); END")});
    Session()->DropConnections();
    ASSERT_TRUE(Fails(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (%1, 8, 'Refused')").arg(StartClientID())));
    ASSERT_NE(Activities(), activities);

    StartTheNextTest();
    EXPECT_TRUE(Farms().isEmpty()) << Farms().join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(Activities().join(QLatin1Char('\n')).toStdString(), activities.join(QLatin1Char('\n')).toStdString());
    EXPECT_TRUE(Fails(QStringLiteral("SELECT ID FROM KxOwnRows")));
    EXPECT_FALSE(Fails(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (%1, 8, 'Taken')").arg(StartClientID())));
    EXPECT_EQ(Farms().join(QLatin1Char(',')).toStdString(), "8|Taken");
}

// A change of the dataset's own structure: the next test finds the table or function as it ships
// (on the server a new copy of the database).
TEST_F(FixtureReset, AChangedStructureIsNotKeptForTheNextTest)
{
    struct Case {
        const char* change;   // of the dataset's dialect, or on the server the server's own SQL
        bool serverOnly;
        const char* probe;    // a statement the change makes fail or work
        bool worksAsShipped;
    };
    const Case cases[] = {
        {"ALTER TABLE Farms ADD COLUMN KxExtra INTEGER", false, "SELECT KxExtra FROM Farms", false},
        // The body of a function the tables' triggers run, rewritten in place (its name and number kept).
        {"CREATE OR REPLACE FUNCTION tav_access.acc_notify_change() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RAISE EXCEPTION 'rewritten'; END$$",
         true, "INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (%1, 9, 'Notified')", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        if (c.serverOnly && !OnServer())
            continue;
        const QString probe = QString::fromLatin1(c.probe).replace(QStringLiteral("%1"), QString::number(StartClientID()));
        ASSERT_EQ(Fails(probe), !c.worksAsShipped) << "before the change";
        Exec(QStringLiteral("DELETE FROM Farms"));
        if (c.serverOnly)
            ExecOwn({QString::fromLatin1(c.change)}, {});
        else
            Exec(QString::fromLatin1(c.change));
        Session()->DropConnections();
        EXPECT_EQ(Fails(probe), c.worksAsShipped) << "after the change";
        StartTheNextTest();
        EXPECT_EQ(Fails(probe), !c.worksAsShipped) << "in the next test";
        Exec(QStringLiteral("DELETE FROM Farms"));
    }
}

// The server's templates are named by the program folder's libraries, programs and data files: what a
// run writes into the folder (an import's error list) leaves the name as it was, so the suites after it
// copy the template the suites before them made; a library or data file built anew changes it.
TEST(ServerTemplateName, FollowsTheProgramsFilesNotWhatARunWritesBesideThem)
{
    TestSupport::TempFolder bin;
    const auto write = [&bin](const char* name, const QByteArray& bytes, bool executable) {
        QFile f(bin.File(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        if (executable)
            f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    };
    write("libTavCore.so", "library", true);
    write("tav-serverdb", "program", true);
    write("TavQueries.xml", "<rows/>", false);
    const QString built = ServerTemplateStamp(bin.Path());
    ASSERT_EQ(built.size(), 16);

    struct Case {
        const char* file;
        const char* bytes;
        bool executable;
        bool changesTheName;
    };
    const Case cases[] = {
        {"CRC Tendro Chemical Database Import Errors.txt", "Product : \"Duo\"", false, false},
        {"TAVExe.config", "[Settings]", false, false},
        {"test_Cropping_Entry", "a suite built anew", true, false},
        {"bench_Scale", "a bench built anew", true, false},
        {"libTavCore.so", "library built anew", true, true},
        {"TavQueries.xml", "<rows><row/></rows>", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString before = ServerTemplateStamp(bin.Path());
        write(c.file, c.bytes, c.executable);
        EXPECT_EQ(ServerTemplateStamp(bin.Path()) != before, c.changesTheName);
    }
}
