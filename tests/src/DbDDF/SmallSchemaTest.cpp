// A small schema of the test's own, for the cases the shipped schema does not show.

#include "tests/src/DbDDF/DDFFixture.h"

// Writes small schemas to XML files and applies them to the database "Small", one on top of the
// other. A test calls Apply() with the old structure, puts rows in, calls it again with the new
// one, then checks the log and the stored rows. In a definition a field line is name, type letter,
// size, required flag and an optional default; after "Indexes:" a line is name, fields and
// options, with P for the primary key. Thus "Qty,L,0,1" becomes "[Qty] long NOT NULL".
class SmallSchema : public DDFFixture {
protected:
    void SetUp() override
    {
        DDFFixture::SetUp();
        NewDatabase(QStringLiteral("Small"));
    }

    // Applies a schema of one database "Small" with the tables given as name and definition.
    std::unique_ptr<TAccessDDF> Apply(const std::vector<std::pair<QString, QString>>& tables, TDDFOptions options = TDDFOptions{doForceUpdate},
                                      const std::vector<std::pair<QString, QString>>& views = {})
    {
        // The writer serves to make the file and is not the processor that applies it, so the
        // definitions pass through saving and loading as a shipped schema would.
        TAccessDDF writer;
        TDDFDatabaseSchema* schema = writer.AddDatabase(QStringLiteral("Small"));
        // Added to each schema, so that a test names just the tables it is about.
        schema->Tables.Add(QStringLiteral("ZDDFInfo"), QStringLiteral("VersionDate,D,0,0"));
        for (const auto& [name, text] : tables)
            schema->Tables.Add(name, text);
        // The views keep the order given, so one that reads another can be listed after it.
        for (const auto& [name, text] : views)
            schema->Views.Add(name, text);
        // The number goes up with each call, small1.xml then small2.xml, so a later schema does
        // not overwrite an earlier one.
        const QString file = Folder.File(QStringLiteral("small%1.xml").arg(++Saves));
        writer.SaveToFile(file);
        // Log then holds the lines of the latest application alone; what a test expects of an
        // earlier one must be checked before the next call.
        Log.clear();
        auto ddf = NewProcessor();
        // The schemas get no time stamp of their own here, so the default option doForceUpdate has
        // them applied whatever version date the database holds.
        ddf->ApplySchemaFromFile(file, QStringLiteral("Small"), options);
        // The processor is handed over for tests that ask it for ErrorsOccurred; where the result
        // is ignored it is destroyed straight away.
        return ddf;
    }

    int Saves = 0;
};

TEST_F(SmallSchema, DroppingAFieldDropsEveryIndexWhoseFieldsNameIt)
{
    // The names are chosen to overlap: "PaddockID" contains "ID". Dropping ID therefore takes the
    // index PaddockID along, although that index is on a column that stays, and it has to be made
    // again.
    const QString before = QStringLiteral("PdkKey,L,0,0\nID,L,0,0\nPaddockID,L,0,0\nName,S,20,0\nIndexes:\n"
                                          "pk_Paddocks,PdkKey,P\nID,ID,\nPaddockID,PaddockID,\nName,Name,");
    Apply({{QStringLiteral("Paddocks"), before}});
    ASSERT_EQ(ErrorLines(), QStringList());
    Exec(QStringLiteral("Small"), QStringLiteral("INSERT INTO Paddocks (PdkKey, ID, PaddockID, Name) VALUES (1, 10, 100, 'North')"));

    QString after = before;
    // The first pattern reaches into the next line so that it meets the field ID and not the tail
    // of "PaddockID,L,0,0". The second takes out the index line "ID,ID," and cannot match inside
    // "PaddockID,PaddockID,".
    after.replace(QStringLiteral("ID,L,0,0\nPaddockID"), QStringLiteral("PaddockID")).replace(QStringLiteral("ID,ID,\n"), QString());
    auto ddf = Apply({{QStringLiteral("Paddocks"), after}});
    EXPECT_EQ(ErrorLines(), QStringList());
    EXPECT_TRUE(LogHasInOrder({QStringLiteral("Reconfiguring Table: Paddocks"), QStringLiteral("Reason:  <Dropped field \"ID\"> "),
                               QStringLiteral("New Column: DROP INDEX [PaddockID] ON [Paddocks]"),
                               QStringLiteral("New Column: DROP INDEX [ID] ON [Paddocks]"),
                               QStringLiteral("New Column: ALTER TABLE [Paddocks] DROP COLUMN [ID]"),
                               QStringLiteral("Table Paddocks  Number of indexes has changed")}));
    // "Slow Change" is the line logged when a table is rebuilt; without it the column was dropped
    // in place.
    EXPECT_FALSE(Log.contains(QStringLiteral("Slow Change")));
    // Indexes are stored under the table's name and their own, joined by a dot. PaddockID is back,
    // ID is gone, and the primary key on PdkKey has no entry.
    EXPECT_EQ(Rows(QStringLiteral("Small"), QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' ORDER BY name")),
              (std::vector<QVariantList>{{QStringLiteral("Paddocks.Name")}, {QStringLiteral("Paddocks.PaddockID")}}));
    EXPECT_EQ(Rows(QStringLiteral("Small"), QStringLiteral("SELECT PdkKey, PaddockID, Name FROM Paddocks")),
              (std::vector<QVariantList>{{1, 100, QStringLiteral("North")}}));
}

TEST_F(SmallSchema, WhatIsNotAChange)
{
    // Stored is applied first and makes the table; Defined is applied over it and must be taken as
    // the same structure.
    struct Case {
        const char* Stored;
        const char* Defined;
    };
    // A memo of another size, a counter, an index whose options differ only in the case option,
    // field names in another case, the client number's default.
    for (const Case& c : {Case{"ID,A,0,0\nNotes,M,0,0\nIndexes:\npk,ID,P", "ID,A,0,0\nNotes,M,200,0\nIndexes:\npk,ID,PC"},
                          Case{"ID,L,0,0\nName,S,20,0\nIndexes:\nName,Name,", "id,L,0,0\nNAME,S,20,0\nIndexes:\nname,name,C"},
                          Case{"ClientID,L,0,0\nName,S,20,0", "ClientID,L,0,0,0\nName,S,20,0"},
                          Case{"ID,A,0,0\nName,S,20,0", "ID,A,0,1\nName,S,20,0"}}) {
        SCOPED_TRACE(c.Defined);
        // Without this a case would start from the table of the case before it.
        Exec(QStringLiteral("Small"), QStringLiteral("DROP TABLE IF EXISTS T"));
        Apply({{QStringLiteral("T"), QLatin1String(c.Stored)}});
        ASSERT_EQ(ErrorLines(), QStringList());
        Apply({{QStringLiteral("T"), QLatin1String(c.Defined)}});
        // Shows that the table was really compared; with an empty log the loop below would pass
        // without proving anything.
        EXPECT_TRUE(LogHasInOrder({QStringLiteral("Verifying T")}));
        // A change of columns is logged as "Reconfiguring", a change of indexes as a line starting
        // with "Table ".
        for (const QString& line : Log)
            EXPECT_FALSE(line.startsWith(QLatin1String("Reconfiguring")) || line.startsWith(QLatin1String("Table "))) << line.toStdString();
    }
}

TEST_F(SmallSchema, ANewCounterRebuildsTheTableAndNumbersItsRows)
{
    // The first structure has no key at all, so the numbers can come from nowhere but the rebuild.
    Apply({{QStringLiteral("T"), QStringLiteral("Name,S,20,0")}});
    Exec(QStringLiteral("Small"), QStringLiteral("INSERT INTO T (Name) VALUES ('a'), ('b')"));
    Apply({{QStringLiteral("T"), QStringLiteral("RecID,A,0,0\nName,S,20,0\nIndexes:\npk_T,RecID,P")}});
    EXPECT_EQ(ErrorLines(), QStringList());
    // Both reasons stand in one line, the field before the index, and the text ends in a space.
    EXPECT_TRUE(LogHasInOrder({QStringLiteral("Reason:  <New field \"RecID\"> <Index \"pk_T\" Primary key changed> "), QStringLiteral("Slow Change")}));
    EXPECT_EQ(Rows(QStringLiteral("Small"), QStringLiteral("SELECT RecID, Name FROM T ORDER BY RecID")),
              (std::vector<QVariantList>{{1, QStringLiteral("a")}, {2, QStringLiteral("b")}}));
}

TEST_F(SmallSchema, ARequiredColumnWithoutADefaultIsAddedToATableThatHoldsRows)
{
    // The three new columns are a number, a text and a boolean, all required and without a
    // default, so the fill value of each type is seen.
    const QString before = QStringLiteral("ID,A,0,0\nName,S,20,0\nIndexes:\npk_T,ID,P");
    const QString after = QStringLiteral("ID,A,0,0\nName,S,20,0\nQty,L,0,1\nCode,S,10,1\nSeen,B,0,1\nIndexes:\npk_T,ID,P");
    // An empty table takes the columns in place; one with rows is rebuilt, its rows keeping their
    // values and getting an empty value of each new column's type.
    Apply({{QStringLiteral("Empty"), before}, {QStringLiteral("T"), before}});
    // The numbers 4 and 9 would show a renumbering, and the NULL name must not turn into empty
    // text.
    Exec(QStringLiteral("Small"), QStringLiteral("INSERT INTO T (ID, Name) VALUES (4, 'a'), (9, NULL)"));
    auto ddf = Apply({{QStringLiteral("Empty"), after}, {QStringLiteral("T"), after}});
    EXPECT_FALSE(ddf->ErrorsOccurred);
    EXPECT_EQ(ErrorLines(), QStringList());
    // SQLite does not add a NOT NULL column without a default to a table that holds rows, hence
    // ALTER TABLE for Empty and a rebuild for T.
    EXPECT_TRUE(LogHasInOrder({QStringLiteral("Reconfiguring Table: Empty"), QStringLiteral("New Column: ALTER TABLE [Empty] ADD COLUMN [Qty] long NOT NULL"),
                               QStringLiteral("Reconfiguring Table: T"), QStringLiteral("Reason:  <New field \"Qty\"> <New field \"Code\"> <New field \"Seen\"> "),
                               QStringLiteral("Slow Change"), QStringLiteral("Setting DB Version Date completed.")}));
    EXPECT_EQ(Rows(QStringLiteral("Small"), QStringLiteral("SELECT ID, Name, Qty, Code, Seen FROM T ORDER BY ID")),
              (std::vector<QVariantList>{{4, QStringLiteral("a"), 0, QString(), 0}, {9, QVariant(), 0, QString(), 0}}));
    // No rows are expected, but the query would fail if the column had not been added.
    EXPECT_EQ(Rows(QStringLiteral("Small"), QStringLiteral("SELECT Seen FROM Empty")), std::vector<QVariantList>());
    // The three are Qty, Code and Seen. The column name is quoted because NOTNULL is an operator
    // in SQLite.
    EXPECT_EQ(Value(QStringLiteral("Small"), QStringLiteral("SELECT count(*) FROM pragma_table_info('T') WHERE \"notnull\" = 1")).toInt(), 3);
    // A row without the required values is still refused.
    EXPECT_THROW(Exec(QStringLiteral("Small"), QStringLiteral("INSERT INTO T (Name) VALUES ('b')")), Exception);

    // Nothing is left to change.
    Apply({{QStringLiteral("Empty"), after}, {QStringLiteral("T"), after}});
    EXPECT_EQ(ErrorLines(), QStringList());
    for (const QString& line : Log)
        EXPECT_FALSE(line.startsWith(QLatin1String("Reconfiguring"))) << line.toStdString();
}

TEST_F(SmallSchema, ViewsAreSetAsideWhileAColumnIsDroppedAndMadeAgainAfterwards)
{
    const QString before = QStringLiteral("ID,L,0,1\nName,S,20,0\nOld,S,20,0\nIndexes:\npk_T,ID,P");
    const QString after = QStringLiteral("ID,L,0,1\nName,S,20,0\nIndexes:\npk_T,ID,P");
    // Both reads the column that will be dropped, and OnNames reads another view. SQLite refuses
    // to drop a column that a view uses, so the views have to be out of the way first.
    Apply({{QStringLiteral("T"), before}}, TDDFOptions{doForceUpdate},
          {{QStringLiteral("Both"), QStringLiteral("SELECT ID, Name, Old FROM T")}, {QStringLiteral("Names"), QStringLiteral("SELECT Name FROM T")},
           {QStringLiteral("OnNames"), QStringLiteral("SELECT Name FROM Names")}});
    ASSERT_EQ(ErrorLines(), QStringList());
    Exec(QStringLiteral("Small"), QStringLiteral("INSERT INTO T (ID, Name, Old) VALUES (1, 'a', 'x')"));
    // A view the database holds of its own, which the schema does not name.
    Exec(QStringLiteral("Small"), QStringLiteral("CREATE VIEW Own AS SELECT ID FROM T"));

    auto ddf = Apply({{QStringLiteral("T"), after}}, TDDFOptions{doForceUpdate},
                     {{QStringLiteral("Both"), QStringLiteral("SELECT ID, Name FROM T")}, {QStringLiteral("Names"), QStringLiteral("SELECT Name FROM T")},
                      {QStringLiteral("OnNames"), QStringLiteral("SELECT Name FROM Names")}});
    EXPECT_FALSE(ddf->ErrorsOccurred);
    EXPECT_EQ(ErrorLines(), QStringList());
    EXPECT_EQ(Questions, QStringList());
    // The order matters: the column goes first, then the views are made again, and the version
    // date is set last.
    EXPECT_TRUE(LogHasInOrder({QStringLiteral("New Column: ALTER TABLE [T] DROP COLUMN [Old]"), QStringLiteral("Recreating Queries"),
                               QStringLiteral("Setting DB Version Date completed.")}));
    // Reading a view runs its query, so these checks would fail for one that was missing or still
    // named Old.
    EXPECT_EQ(Rows(QStringLiteral("Small"), QStringLiteral("SELECT ID, Name FROM Both")), (std::vector<QVariantList>{{1, QStringLiteral("a")}}));
    EXPECT_EQ(Value(QStringLiteral("Small"), QStringLiteral("SELECT Name FROM OnNames")).toString(), QStringLiteral("a"));
    EXPECT_EQ(Value(QStringLiteral("Small"), QStringLiteral("SELECT ID FROM Own")).toInt(), 1);
    // Both, Names, OnNames and Own: none is lost and none is left over.
    EXPECT_EQ(Value(QStringLiteral("Small"), QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'view'")).toInt(), 4);
}

TEST_F(SmallSchema, ABooleanAddedToATableWithRowsIsFalseInThem)
{
    Apply({{QStringLiteral("T"), QStringLiteral("ID,L,0,0\nName,S,20,0")}});
    Exec(QStringLiteral("Small"), QStringLiteral("INSERT INTO T (ID, Name) VALUES (1, 'a'), (2, 'b')"));
    // Done has no default and Keep has -1. Neither is required, so both can be added in place even
    // though the table holds rows.
    Apply({{QStringLiteral("T"), QStringLiteral("ID,L,0,0\nName,S,20,0\nDone,B,0,0\nKeep,B,0,0,-1")}});
    EXPECT_EQ(ErrorLines(), QStringList());
    EXPECT_TRUE(LogHasInOrder({QStringLiteral("New Column: ALTER TABLE [T] ADD COLUMN [Done] yesno"),
                               QStringLiteral("New Column: ALTER TABLE [T] ADD COLUMN [Keep] yesno")}));
    Exec(QStringLiteral("Small"), QStringLiteral("INSERT INTO T (ID) VALUES (3)"));
    // Row 3 was inserted after the change and named neither column, yet it reads like the older
    // rows: 0 and -1, with no NULL.
    EXPECT_EQ(Rows(QStringLiteral("Small"), QStringLiteral("SELECT ID, Done, Keep FROM T ORDER BY ID")),
              (std::vector<QVariantList>{{1, 0, -1}, {2, 0, -1}, {3, 0, -1}}));
}
