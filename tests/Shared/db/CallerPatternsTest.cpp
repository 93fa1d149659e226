// The ways the program's areas use the query helpers, each run against datasets built from the schema
// file: quoted texts in every place a caller puts them (IN clauses naming another database file, LIKE
// patterns, function arguments, crop codes), conditions added to the data modules' query texts, record
// IDs taken while a record is being appended inside a job's transaction, and the shared fetch query
// used to append rows.

#include "Shared/Common/URI.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/DBAlias.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "tests/Shared/Fixture/DatasetFixture.h"

#include <QDir>
#include "src/Platform/Data/DatabaseFiles.h"

#include <gtest/gtest.h>

namespace {

class CallerPatternsTest : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        for (const char* row : {"1, 1, 'Hill''s Block', 'H'", "1, 2, 'The \"Top\"', 'T'", "1, 3, 'River', 'R'"})
            Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm, Farmcode) VALUES (%1)").arg(QString::fromUtf8(row)));
    }

    // A copy of a database file (open here, its last commits maybe still in its log) in a folder whose
    // name holds an apostrophe, as a user's folder may.
    QString CopyToAwkwardFolder(const QString& file)
    {
        const QString dir = folder.File(QStringLiteral("O'Brien's data"));
        EXPECT_TRUE(QDir().mkpath(dir));
        const QString copy = dir + QStringLiteral("/") + QFileInfo(file).fileName();
        EXPECT_NO_THROW(CopyDatabaseInto(file, copy));
        return copy;
    }
};

} // namespace

TEST_F(CallerPatternsTest, AnotherDatabaseFileNamedByItsQuotedPath)
{
    // The stored-query database's template rows copied into the dataset through "IN" + the quoted path.
    Exec(QStringLiteral("DELETE FROM LeafTest"), TavQueriesDBName); // the test's own template rows
    Exec(QStringLiteral("INSERT INTO LeafTest (ClientID, [Id], LongName, ShortName) VALUES (0, 1, 'Nitrogen', 'N')"),
         TavQueriesDBName);
    Exec(QStringLiteral("INSERT INTO LeafTest (ClientID, [Id], LongName, ShortName) VALUES (0, 2, 'Grower''s mix', 'GM')"),
         TavQueriesDBName);
    Session()->DropConnections();
    const QString queries = CopyToAwkwardFolder(QueriesFile);
    Exec(QStringLiteral("INSERT INTO LeafTest (ClientID, [Id], LongName, ShortName) VALUES (0, 1, 'Nitrogen', 'N')"));

    ExecuteSQL(QStringLiteral("INSERT INTO LeafTest (ClientID, [Id], LongName, ShortName) SELECT 0, [Id], LongName, ShortName FROM "
                              "LeafTest IN ")
               + Quote(queries) + QStringLiteral(" WHERE ([Id] NOT IN (SELECT [Id] FROM LeafTest)) ")
               + QStringLiteral("AND (LongName NOT IN (SELECT LongName FROM LeafTest)) "));
    EXPECT_EQ(Rows(QStringLiteral("SELECT [Id], LongName FROM LeafTest ORDER BY [Id]")),
              (QStringList{QStringLiteral("1|Nitrogen"), QStringLiteral("2|Grower's mix")}));

    if (OnServer())
        GTEST_SKIP() << "writing the work database's rows into the dataset file through IN is of the file editions";
    // The work database's rows written into the dataset file: "INSERT INTO table IN" + the quoted path.
    const QString dataset = CopyToAwkwardFolder(TavFile);
    Exec(QStringLiteral("INSERT INTO ChemRecsSprayWork (ClientID, SprayID, WaterRate) VALUES (1, -1, 80)"), TavWorkDBName);
    const QString uri = NewURI();
    RunWorkSQL(QStringLiteral("INSERT INTO ChemRecsSpray (ClientID, SprayID, WaterRate, URI) IN ") + Quote(dataset)
               + QStringLiteral(" SELECT 1,") + QString::number(77) + QStringLiteral(", WaterRate, ") + Quote(uri)
               + QStringLiteral(" FROM ChemRecsSprayWork"));
    TavDatabase->Close();
    SetDatabaseAlias(false, QStringLiteral("TAV"), dataset);
    EXPECT_EQ(Rows(QStringLiteral("SELECT SprayID, WaterRate, URI FROM ChemRecsSpray")), QStringList{QStringLiteral("77|80|") + uri});
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join(QLatin1Char('\n')).toStdString();
}

TEST_F(CallerPatternsTest, QuotedTextsInPatternsArgumentsAndConditions)
{
    // A search of the notes: "*" + text + "*" quoted as a LIKE pattern, added to the entry's text.
    struct Case {
        const char* search;
        int found;
    };
    for (const Case c : {Case{"Hill's", 1}, Case{"\"Top\"", 1}, Case{"i", 2}, Case{"'s \"", 0}}) {
        QString sql = QStringLiteral("SELECT FarmID FROM Farms ORDER BY FarmID");
        InsertSQLWhere(sql, QStringLiteral("Farm LIKE ") + Quote(QStringLiteral("*") + QString::fromUtf8(c.search) + QStringLiteral("*")));
        auto q = OpenQuery(sql, ooReRaise);
        EXPECT_EQ(q->RecordCount(), c.found) << c.search << ": " << sql.toStdString();
    }

    // Function arguments and single characters quoted as texts.
    Exec(QStringLiteral("INSERT INTO IrriRecs (ClientID, JobNo, TheDate, [Year], PdkID, CropCode, AppRate) VALUES "
                        "(1, 1, #3/5/2012#, '2012', 10, '#', 2.5)"));
    EXPECT_EQ(GetIntegerFromSQL(QStringLiteral("SELECT DatePart(") + Quote(QStringLiteral("yyyy")) + QStringLiteral(", TheDate) FROM IrriRecs")),
              2012);
    EXPECT_EQ(GetIntegerFromSQL(QStringLiteral("SELECT DatePart(") + Quote(QStringLiteral("m")) + QStringLiteral(", TheDate) FROM IrriRecs")), 3);
    EXPECT_EQ(GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM IrriRecs WHERE (PdkID = 10) AND ([Year] = ") + Quote(QStringLiteral("2012"))
                                + QStringLiteral(") AND (CropCode = ") + Quote(QStringLiteral("#")) + QStringLiteral(")")),
              1);
    // Texts that look like the dialect's own literals stay texts.
    for (const char* text : {"#3/5/2012#", "a & b", "50% [x]", "Yes", "True", "it's \"#1\""}) {
        ExecuteSQL(QStringLiteral("UPDATE Farms SET Farmcode = ") + Quote(QString::fromUtf8(text)) + QStringLiteral(" WHERE FarmID = 3"));
        EXPECT_EQ(GetStringFromSQL(QStringLiteral("SELECT Farmcode FROM Farms WHERE FarmID = 3"), QString()).toStdString(), text);
        EXPECT_EQ(GetIntegerFromSQL(QStringLiteral("SELECT FarmID FROM Farms WHERE Farmcode") + EqualsTextOrIsNull(QString::fromUtf8(text))), 3)
            << text;
    }
    // A dataset's filter on a quoted name.
    auto farms = OpenQuery(QStringLiteral("SELECT * FROM Farms"), ooReRaise);
    for (const char* name : {"Hill's Block", "The \"Top\""}) {
        farms->SetFilter(QStringLiteral("Farm = ") + Quote(QString::fromUtf8(name)));
        farms->SetFiltered(true);
        EXPECT_EQ(farms->RecordCount(), 1) << name;
        EXPECT_EQ(farms->FieldByName("Farm")->AsString().toStdString(), name);
    }
    farms->SetFiltered(false);

    // Lists of quoted letters.
    QStringList letters;
    for (const QChar c : QStringLiteral("H'T"))
        letters << Quote(QString(c));
    EXPECT_EQ(GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM Farms WHERE Farmcode IN (") + letters.join(QLatin1Char(','))
                                + QStringLiteral(")")),
              2);
}

TEST_F(CallerPatternsTest, ConditionsAddedToADataModulesQuery)
{
    Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, IsCurrent) VALUES (1, 10, 1, 'North', True)"));
    Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, IsCurrent) VALUES (1, 11, -20, 'Overheads', True)"));
    Exec(QStringLiteral("INSERT INTO FPYStats (ClientID, PdkID, [Year]) VALUES (1, 10, '2012')"));
    Exec(QStringLiteral("INSERT INTO FPYStats (ClientID, PdkID, [Year]) VALUES (1, 11, '2012')"));
    Exec(QStringLiteral("INSERT INTO FPYStats (ClientID, PdkID, [Year]) VALUES (1, 10, '2011')"));
    // The records module keeps its text as lines, ending with ";".
    QString sql = QStringLiteral(
        "SELECT FPYStats.*, PaddockListAll.Farm, PaddockListAll.Pdk, PaddockListAll.FarmID\r\n"
        "FROM FPYStats INNER JOIN PaddockListAll ON (FPYStats.ClientID = PaddockListAll.ClientID)\r\n"
        "\tAND (FPYStats.PdkID = PaddockListAll.PdkID)\r\n"
        "ORDER BY PaddockListAll.Farm, PaddockListAll.Pdk;");
    InsertSQLWhere(sql, QStringLiteral("FPYStats.Year = ") + Quote(QStringLiteral("2012")));
    InsertSQLWhere(sql, QStringLiteral("PaddockListAll.FarmID <> -20"));
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join(QLatin1Char('\n')).toStdString();
    auto q = OpenQuery(sql, ooReRaise);
    EXPECT_EQ(q->RecordCount(), 1) << sql.toStdString();
    EXPECT_EQ(q->FieldByName("Pdk")->AsString(), QStringLiteral("North"));

    // A text written with tabs between its words has its clauses found too.
    QString tabbed = QStringLiteral("SELECT *\tFROM Farms\tWHERE FarmID > 1\tORDER BY FarmID");
    InsertSQLWhere(tabbed, QStringLiteral("Farmcode = ") + Quote(QStringLiteral("T")));
    EXPECT_EQ(OpenQuery(tabbed, ooReRaise)->RecordCount(), 1) << tabbed.toStdString();
    DeleteSQLWhere(tabbed);
    EXPECT_EQ(OpenQuery(tabbed, ooReRaise)->RecordCount(), 3) << tabbed.toStdString();
}

TEST_F(CallerPatternsTest, IdsOfRecordsAppendedInsideAJobsTransaction)
{
    auto farms = OpenQuery(QStringLiteral("SELECT * FROM Farms ORDER BY FarmID"), ooLive | ooReRaise);
    const bool own = StartWriteTransaction(TavDatabase);
    ASSERT_TRUE(own);
    int first = 0;
    for (const char* name : {"East", "West"}) {
        farms->Append();
        const int id = GetNextPrimaryID();
        if (!first)
            first = id;
        farms->FieldByName("FarmID")->SetAsInteger(id);
        farms->FieldByName("Farm")->SetAsString(QString::fromUtf8(name));
        farms->Post();
    }
    EXPECT_TRUE(TavDatabase->InTransaction()) << "the counter takes part in the job's transaction";
    TavDatabase->Commit();
    EXPECT_EQ(Rows(QStringLiteral("SELECT FarmID, Farm FROM Farms WHERE FarmID >= 1000 ORDER BY FarmID")),
              (QStringList{QStringLiteral("%1|East").arg(first), QStringLiteral("%1|West").arg(first + 1)}));

    // A job that fails hands its IDs back with its records; the next job gets them again.
    StartWriteTransaction(TavDatabase);
    farms->Append();
    const int lost = GetNextPrimaryID();
    farms->FieldByName("FarmID")->SetAsInteger(lost);
    farms->Post();
    TavDatabase->Rollback();
    EXPECT_EQ(GetNextPrimaryID(), lost);
    EXPECT_EQ(GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM Farms WHERE FarmID = :ID"), {{"ID", lost}}), 0);
}

TEST_F(CallerPatternsTest, OneValueOfATableThroughAnAlias)
{
    // Whether a dataset was logged out: Value1 of its "LoggedOut" row, read through the dataset's alias.
    Exec(QStringLiteral("INSERT INTO Config (ClientID, Domain, Value1) VALUES (1, 'LoggedOut', 'T')"));
    Variant result;
    EXPECT_EQ(GetValueFromDB(QStringLiteral("TAV"), QStringLiteral("Config"), QString(), result, 0, 0,
                             QStringLiteral("Domain = ") + Quote(QStringLiteral("LoggedOut")), QStringLiteral("Value1"))
                  .toString(),
              QStringLiteral("T"));
    EXPECT_EQ(result.toString(), QStringLiteral("T"));
    EXPECT_EQ(GetValueFromDB(QStringLiteral("TAV"), QStringLiteral("Config"), QString(), result, 0, 0, QStringLiteral("Domain = :D"),
                             QStringLiteral("Value1"), {{"D", QStringLiteral("Missing")}})
                  .toInt(),
              0);
    EXPECT_EQ(result.toInt(), 0);
    EXPECT_EQ(GetValueFromDB(QString(), QStringLiteral("Formulae"), QString(), result, 0, 0, QString(), QStringLiteral("PrimaryID")).toInt(),
              Scalar(QStringLiteral("SELECT PrimaryID FROM Formulae")).toInt());
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join(QLatin1Char('\n')).toStdString();
}

TEST_F(CallerPatternsTest, TheSharedFetchQueryAppendsRowsWhenLive)
{
    TkxQuery* q = FetchSQL(QStringLiteral("SELECT * FROM Farms WHERE FarmID = -1"), true);
    ASSERT_TRUE(q->Active());
    q->Append();
    q->FieldByName("FarmID")->SetAsInteger(-10);
    q->FieldByName("Farm")->SetAsString(QStringLiteral("Agisted Livestock"));
    q->Post();
    ClearSQL();
    EXPECT_EQ(GetStringFromSQL(QStringLiteral("SELECT Farm FROM Farms WHERE FarmID = -10"), QString()), QStringLiteral("Agisted Livestock"));
    EXPECT_EQ(GetIntegerFieldValue(QStringLiteral("Count(*)"), QStringLiteral("Farms"), QStringLiteral("Farm = ") + Quote(QStringLiteral("Hill's Block"))),
              1);
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join(QLatin1Char('\n')).toStdString();
}
