// Every complete SQL text of the program's sources, collected by the build, is accepted by one of the
// databases that the schema files build from nothing: a table or column that the schema lacks, or a
// construct that the dialect translation cannot handle, fails here with the text and its place.

#include "tests/tools/sqlcheck/SqlCheck.h"

#include "src/Platform/Rtl/SysUtils.h"
#include "tests/Support/TestSupport.h"

#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <sqlite3.h>

class SqlCheck : public ::testing::Test {
public:
    static void SetUpTestSuite()
    {
        Folder = std::make_unique<TestSupport::TempFolder>();
        Databases = std::make_unique<TSchemaDatabases>(Folder->Path());
        BuildProblems = Databases->Build();
        std::cout << "[ timing   ] " << Databases->Databases().size() << " databases built from their schema files in "
                  << Databases->BuildMilliseconds() << " ms" << std::endl;
    }
    static void TearDownTestSuite()
    {
        Databases.reset();
        Folder.reset();
    }

    static std::unique_ptr<TestSupport::TempFolder> Folder;
    static std::unique_ptr<TSchemaDatabases> Databases;
    static QStringList BuildProblems;
};

std::unique_ptr<TestSupport::TempFolder> SqlCheck::Folder;
std::unique_ptr<TSchemaDatabases> SqlCheck::Databases;
QStringList SqlCheck::BuildProblems;

namespace {

int CountRows(sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        return -1;
    const int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
    sqlite3_finalize(st);
    return n;
}

} // namespace

TEST_F(SqlCheck, EveryDatabaseBuildsFromNothing)
{
    EXPECT_EQ(BuildProblems.join(QLatin1Char('\n')).toStdString(), "");
    for (const TBuiltDatabase& db : Databases->Databases()) {
        ASSERT_NE(db.Db, nullptr) << db.DatabaseName.toStdString();
        EXPECT_GT(CountRows(db.Db, "SELECT count(*) FROM sqlite_master WHERE type = 'table'"), 1) << db.DatabaseName.toStdString();
        EXPECT_EQ(CountRows(db.Db, "SELECT count(*) FROM ZDDFInfo"), 1) << db.DatabaseName.toStdString() << " has no version date";
    }
}

// The check itself: it accepts what a database holds, on the database that holds it, and refuses
// what none holds with SQLite's message.
TEST_F(SqlCheck, AcceptsOnlyWhatADatabaseHolds)
{
    struct Case {
        const char* Sql;
        const char* AcceptedBy; // empty: refused
        const char* Message;    // part of the message of a refused text
    };
    const Case cases[] = {
        {"SELECT Domain, Value1 FROM Config WHERE ClientID = :ClientID", "TAV", ""},
        {"SELECT UserName, UserID FROM CurrentUsers WHERE (PPUser = 0) OR (PPUser IS NULL) ORDER BY UserName", "TAVClientsAndBudgets", ""},
        {"SELECT Count(*) FROM ZDDFInfo WHERE VersionDate > #1/2/2003#", "TAV", ""},
        {"SELECT NoSuchColumn FROM Config", "", "no such column: NoSuchColumn"},
        {"SELECT * FROM NoSuchTable", "", "no such table"},
        {"DELETE FROM Config WHERE NoSuchColumn = 1", "", "no such column: NoSuchColumn"},
        {"SELECT NoSuchFunction(Domain) FROM Config", "", "no such function"},
        {"SELECT Domain FROM Config WHERE (", "", "translation"},
        // A file named by IN is attached: the table of another database is read where it lies.
        {"INSERT INTO Config (Domain) SELECT TableName FROM TableList IN 'TAVQueries.mdb'", "TAV", ""},
        {"INSERT INTO Config (Domain) SELECT NoSuchColumn FROM TableList IN 'TAVQueries.mdb'", "", "no such column"},
        {"SELECT * FROM Config IN 'NotOurs.mdb'", "", "none of the program's databases"},
        {"INSERT INTO Config (Domain) SELECT Rate FROM ChemRecsWork IN 'TAVWork.mdb'", "TAV", ""},
        // A file stays attached for its own text only: the work table is not found through it again.
        {"SELECT Rate FROM ChemRecsWork", "TAVWork", ""},
        // Statements that read what an earlier one of the same text made.
        {"UPDATE Config INNER JOIN ChemRecs ON Config.ClientID = ChemRecs.ClientID SET Config.Value1 = 'x'", "TAV", ""},
        {"TRANSFORM Count(Domain) SELECT ClientID FROM Config GROUP BY ClientID PIVOT Value1", "TAV", ""},
        {"TRANSFORM Count(Domain) SELECT ClientID FROM Config GROUP BY ClientID PIVOT NoSuchColumn", "", "no such column"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Sql);
        const TCheckResult r = Databases->Check(QString::fromUtf8(c.Sql));
        if (*c.AcceptedBy) {
            EXPECT_TRUE(r.Accepted) << r.Messages.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(r.AcceptedBy.toStdString(), c.AcceptedBy);
        } else {
            EXPECT_FALSE(r.Accepted) << "accepted by " << r.AcceptedBy.toStdString();
            EXPECT_TRUE(r.Message.contains(QLatin1String(c.Message))) << r.Message.toStdString();
        }
    }
    // Nothing a check ran stays behind.
    for (const TBuiltDatabase& db : Databases->Databases())
        EXPECT_EQ(CountRows(db.Db, "SELECT count(*) FROM sqlite_temp_master"), 0) << db.DatabaseName.toStdString();
}

TEST_F(SqlCheck, EveryCollectedTextIsAcceptedByADatabase)
{
    QList<TSqlText> texts;
    try {
        texts = ReadSqlTexts(SqlTextsFile());
    } catch (...) {
        FAIL() << CurrentExceptionMessage().toStdString();
    }
    // The sources hold SQL texts, so an empty list means the collection went wrong.
    ASSERT_FALSE(texts.isEmpty()) << "no SQL text collected into " << SqlTextsFile().toStdString();
    QStringList failures;
    for (const TSqlText& t : texts) {
        const TCheckResult r = Databases->Check(t.Sql);
        if (!r.Accepted)
            failures << QStringLiteral("%1:%2\n    %3\n    SQLite: %4").arg(t.File).arg(t.Line).arg(t.Sql, r.Message);
    }
    std::cout << "[ checked  ] " << texts.size() << " SQL texts of " << SqlTextsFile().toStdString() << std::endl;
    EXPECT_TRUE(failures.isEmpty()) << failures.size() << " texts that no database accepts:\n"
                                    << failures.join(QLatin1Char('\n')).toStdString();
}
