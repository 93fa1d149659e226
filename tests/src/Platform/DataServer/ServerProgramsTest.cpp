// Several programs on one server dataset, each a child process with connections of its own (forked
// before this process connects): a post over a record another program changed, eight writers and
// four readers at once, and a writer killed in the middle of its transaction.

#include "src/Platform/Data/Data.h"
#include "src/Platform/Data/DatabaseFiles.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "tests/Support/OtherProgram.h"
#include "tests/Support/ServerTestSupport.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using TestSupport::OtherProgram;

namespace {

// The values of the first row of a text of the system's dialect, joined by spaces.
QString Row(const QString& descriptor, const QString& text)
{
    TDbConnectionPtr c = TestSupport::OtherConnection(descriptor);
    TDbCursorPtr rows = c->OpenQuery(text);
    if (!rows->Next())
        return QStringLiteral("(no row)");
    QStringList values;
    for (int i = 0; i < rows->ColumnCount(); ++i)
        values << rows->Value(i).toString();
    return values.join(QLatin1Char(' '));
}

std::unique_ptr<TDatabase> OpenDatabase(const QString& name, const QString& descriptor)
{
    auto db = std::make_unique<TDatabase>();
    db->SetDatabaseName(name);
    db->Params().SetValues(QStringLiteral("Path"), descriptor);
    db->Open();
    return db;
}

class ServerPrograms : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetFormatSettings();
        ASSERT_TRUE(server.Valid());
    }
    void TearDown() override { Session()->DropConnections(); }
    void Run(const QString& text) { TestSupport::OtherConnection(server.Descriptor())->ExecuteText(text); }

    TestSupport::TServerDatabase server;
};

} // namespace

// A record read by two programs, changed and posted by the other first: this program's post fails
// with the dataset layer's error and keeps its edit; read again, the same edit goes through.
TEST_F(ServerPrograms, APostOverARecordTheOtherChangedFailsAndKeepsTheEdit)
{
    const QString descriptor = server.Descriptor();
    Run("CREATE TABLE Paddocks (PdkID INTEGER PRIMARY KEY, Pdk TEXT(20), Area DOUBLE, Irrigated BIT)");
    Run("INSERT INTO Paddocks VALUES (1, 'North', 10.5, True)");
    Run("INSERT INTO Paddocks VALUES (2, 'South', 20, False)");
    OtherProgram other([&](OtherProgram& me) {
        me.WaitForWord(); // both have read the paddocks
        auto db = OpenDatabase("Other", descriptor);
        TTable t;
        t.SetDatabaseName("Other");
        t.SetTableName("Paddocks");
        t.Open();
        t.Edit();
        t.FieldByName("Area")->SetAsFloat(11);
        t.Post();
        me.Ready();
        return 0;
    });
    auto db = OpenDatabase("Mine", descriptor);
    TTable t;
    t.SetDatabaseName("Mine");
    t.SetTableName("Paddocks");
    t.Open();
    ASSERT_EQ(t.UpdateMode(), upWhereAll);
    other.Resume();
    other.WaitUntilReady();
    t.Edit();
    t.FieldByName("Pdk")->SetAsString("North side");
    try {
        t.Post();
        ADD_FAILURE() << "posted over the other program's change";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains("Record changed by another user")) << e.Message().toStdString();
    }
    EXPECT_EQ(t.State(), dsEdit);
    EXPECT_EQ(t.FieldByName("Pdk")->AsString(), "North side"); // the edit is kept
    EXPECT_EQ(Row(descriptor, "SELECT Pdk, Area FROM Paddocks WHERE PdkID = 1"), "North 11");
    t.Cancel();
    t.Refresh();
    t.Edit();
    t.FieldByName("Pdk")->SetAsString("North side");
    t.Post();
    EXPECT_EQ(Row(descriptor, "SELECT Pdk, Area FROM Paddocks WHERE PdkID = 1"), "North side 11");
    EXPECT_EQ(other.Finish(), 0);
}

// Eight writers, each adding rows in transactions of its own through a table of the dataset layer,
// and four readers at once: every program finishes, no row a writer saw committed is missing, and no
// reader ever sees fewer rows than it saw before.
TEST_F(ServerPrograms, EightWritersAndFourReadersLoseNoAcknowledgedRow)
{
    const QString descriptor = server.Descriptor();
    Run("CREATE TABLE Readings (ID COUNTER, Writer INTEGER, Step INTEGER, Txt TEXT(100))");
    Run("CREATE TABLE Acknowledged (Writer INTEGER, Step INTEGER)");
    constexpr int Writers = 8, Readers = 4, Steps = 30;
    // Exit codes: 0 done, 1 a reader saw rows disappear, 2 any failure.
    const auto guarded = [](const std::function<int()>& work) {
        try {
            return work();
        } catch (const Exception& e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
            return 2;
        }
    };
    std::vector<std::unique_ptr<OtherProgram>> programs;
    for (int w = 0; w < Writers; ++w)
        programs.push_back(std::make_unique<OtherProgram>([&, w](OtherProgram& me) {
            me.WaitForWord();
            return guarded([&] {
                auto db = OpenDatabase(QStringLiteral("Writer%1").arg(w), descriptor);
                TTable t;
                t.SetDatabaseName(db->DatabaseName());
                t.SetTableName("Readings");
                t.Open();
                for (int s = 0; s < Steps; ++s) {
                    db->StartTransaction();
                    t.Append();
                    t.FieldByName("Writer")->SetAsInteger(w);
                    t.FieldByName("Step")->SetAsInteger(s);
                    t.FieldByName("Txt")->SetAsString(QString(100, QChar(u'a' + w)));
                    t.Post();
                    db->Commit();
                    // Acknowledged: the commit returned. Noted apart, after the fact.
                    db->Connection()->ExecuteText(QStringLiteral("INSERT INTO Acknowledged (Writer, Step) VALUES (%1, %2)").arg(w).arg(s));
                }
                return 0;
            });
        }));
    for (int r = 0; r < Readers; ++r)
        programs.push_back(std::make_unique<OtherProgram>([&](OtherProgram& me) {
            me.WaitForWord();
            return guarded([&] {
                TDbConnectionPtr c = TestSupport::OtherConnection(descriptor);
                qint64 seen = 0;
                for (int s = 0; s < Steps * 2; ++s) {
                    TDbCursorPtr rows = c->OpenQuery("SELECT COUNT(*), MAX(Step) FROM Readings");
                    rows->Next();
                    const qint64 n = rows->Value(0).toLongLong();
                    if (n < seen)
                        return 1;
                    seen = n;
                }
                return 0;
            });
        }));
    for (auto& p : programs)
        p->Resume();
    for (auto& p : programs)
        EXPECT_EQ(p->Finish(), 0);
    EXPECT_EQ(Row(descriptor, "SELECT COUNT(*) FROM Acknowledged"), QString::number(Writers * Steps));
    EXPECT_EQ(Row(descriptor, "SELECT COUNT(*) FROM Acknowledged AS a WHERE NOT EXISTS (SELECT * FROM Readings AS r WHERE r.Writer = a.Writer "
                              "AND r.Step = a.Step)"),
              "0");
    EXPECT_EQ(Row(descriptor, "SELECT COUNT(*), COUNT(DISTINCT ID) FROM Readings"), QStringLiteral("%1 %1").arg(Writers * Steps));
}

// A writer killed between the statements of its transaction: none of them is left behind, and the
// dataset's write lock it held is free at once for the next writer.
TEST_F(ServerPrograms, AWriterKilledMidTransactionLeavesNothingHalfDone)
{
    const QString descriptor = server.Descriptor();
    Run("CREATE TABLE Mobs (MobID INTEGER PRIMARY KEY, Head INTEGER)");
    Run("CREATE TABLE Moves (MoveID COUNTER, MobID INTEGER, Head INTEGER)");
    Run("INSERT INTO Mobs VALUES (1, 100)");
    OtherProgram writer([&](OtherProgram& me) {
        auto db = OpenDatabase("Writer", descriptor);
        db->StartTransaction();
        // Half of a move: the mob's head count taken down, its move rows written...
        db->Connection()->ExecuteText("UPDATE Mobs SET Head = Head - 40 WHERE MobID = 1");
        for (int i = 0; i < 20; ++i)
            db->Connection()->ExecuteText("INSERT INTO Moves (MobID, Head) VALUES (1, 2)");
        me.Ready();
        me.WaitForWord(); // ...and killed here, before the commit
        db->Commit();
        return 0;
    });
    writer.WaitUntilReady();
    writer.Kill();
    EXPECT_EQ(Row(descriptor, "SELECT Head FROM Mobs WHERE MobID = 1"), "100");
    EXPECT_EQ(Row(descriptor, "SELECT COUNT(*) FROM Moves"), "0");
    // The next writer takes the dataset's lock without waiting for the dead one.
    auto db = OpenDatabase("Next", descriptor);
    QElapsedTimer clock;
    clock.start();
    db->StartTransaction();
    db->Connection()->ExecuteText("UPDATE Mobs SET Head = Head - 40 WHERE MobID = 1");
    db->Commit();
    EXPECT_LT(clock.elapsed(), DatabaseLockWait());
    EXPECT_EQ(Row(descriptor, "SELECT Head FROM Mobs WHERE MobID = 1"), "60");
}
