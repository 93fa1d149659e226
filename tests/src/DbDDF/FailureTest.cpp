// Schemas that fail: a table, a view, a rebuild the user answers, and files that cannot be used.

#include "tests/src/DbDDF/DDFFixture.h"

#include "src/Xml/SAX.h"

#include <QFile>

namespace {

// The database's structure and version date, to see that nothing changed.
QString State(DDFFixture& f)
{
    QStringList lines;
    for (const QVariantList& row : f.Rows(Alias, QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name")))
        lines << row[1].toString() + QLatin1Char(' ') + row[2].toString();
    return lines.join(QLatin1Char('\n')) + QStringLiteral("\nversion ") + QString::number(f.StoredVersionDate(Alias), 'f', 8);
}

} // namespace

class FailingSchema : public DDFFixture {
protected:
    void SetUp() override
    {
        DDFFixture::SetUp();
        NewDatabase(Alias);
        auto ddf = NewProcessor();
        ddf->ApplySchemaFromFile(TestSupport::SourceFile(QStringLiteral("data/dbSchema.xml")), Alias, TDDFOptions());
        ASSERT_EQ(ErrorLines(), QStringList());
        Log.clear();
        OldDate = StoredVersionDate(Alias);
        Source = LoadSchemaFile(QStringLiteral("dbSchema.xml"));
        Schema = Source->FindDatabase(Alias);
        Schema->TimeStamp += 1.0 / 86400;
    }

    TDDFItem& Table(const char* name) { return *Schema->Tables.Find(QLatin1String(name)); }

    QString Save()
    {
        const QString file = Folder.File(QStringLiteral("schema%1.xml").arg(++Saves));
        Source->SaveToFile(file);
        return file;
    }

    // Applies the file with a new processor, as the next start would.
    std::unique_ptr<TAccessDDF> Apply(const QString& file, TDDFOptions options = TDDFOptions())
    {
        Log.clear();
        Questions.clear();
        auto ddf = NewProcessor();
        ddf->ApplySchemaFromFile(file, Alias, options);
        return ddf;
    }

    double OldDate = 0;
    std::unique_ptr<TAccessDDF> Source;
    TDDFDatabaseSchema* Schema = nullptr;
    int Saves = 0;
};

TEST_F(FailingSchema, AFailedRebuildKeepsTheOldDateAndTheNextStartRetries)
{
    // Farms rows without a code; the schema makes the code required, so the copy into the rebuilt
    // table fails. Another table gains a column in the same schema.
    Exec(Alias, QStringLiteral("INSERT INTO Farms (FarmID, Farm, Farmcode) VALUES (1, 'Home', NULL), (2, 'Hill', 'HL')"));
    Table("Farms").Definition = ReplaceLine(Table("Farms").Definition, QStringLiteral("Farmcode,"), QStringLiteral("Farmcode,S,20,1"));
    Table("FertRecs").Definition = InsertLineAfter(Table("FertRecs").Definition, QStringLiteral("MixID,"), QStringLiteral("Notes,M,0,0"));
    const QString file = Save();
    const QString before = State(*this);

    // Abort: the whole application ends silently and nothing is changed.
    Answers = {qbAbort};
    EXPECT_THROW(Apply(file), EAbort);
    ASSERT_EQ(Questions.size(), 1);
    EXPECT_EQ(Questions[0].section(QLatin1Char('\n'), 0, 2),
              QStringLiteral("Error updating database format! | Unable to update the database format .. do you have the database open in "
                             "another application?\n\nTable: Farms, Stage: Copying data to Temporary Table"));
    EXPECT_TRUE(Questions[0].section(QLatin1Char('\n'), 3).startsWith(QLatin1String("Error: ")));
    EXPECT_EQ(State(*this), before);

    // Ignore: the table stays as it was, the rest is applied, the version date is not written.
    Answers = {qbIgnore};
    auto ignored = Apply(file);
    EXPECT_TRUE(ignored->SchemaApplied);
    EXPECT_TRUE(ignored->ErrorsOccurred);
    EXPECT_EQ(Questions.size(), 1);
    EXPECT_EQ(ErrorLines().size(), 1);
    EXPECT_TRUE(ErrorLines().value(0).startsWith(QLatin1String("Verify Table Error \"Farms\" - Stage: Copying data to Temporary Table - ")));
    EXPECT_TRUE(LogHasInOrder({QStringLiteral("New Column: ALTER TABLE [FertRecs] ADD COLUMN [Notes] memo"), QStringLiteral("Completed")}));
    EXPECT_FALSE(Log.contains(QStringLiteral("Setting DB Version Date completed.")));
    EXPECT_DOUBLE_EQ(StoredVersionDate(Alias), OldDate);
    EXPECT_EQ(Rows(Alias, QStringLiteral("SELECT FarmID, Farm, Farmcode FROM Farms ORDER BY FarmID")),
              (std::vector<QVariantList>{{1, QStringLiteral("Home"), QVariant()}, {2, QStringLiteral("Hill"), QStringLiteral("HL")}}));
    EXPECT_EQ(Value(Alias, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name IN ('ZTempTable', '_OldFarms')")).toInt(), 0);

    // The next start applies the schema again. Retry runs the failed stage again, after the data was
    // put right while the question was open.
    Questions.clear();
    Log.clear();
    auto ddf = NewProcessor();
    ddf->OnQuestion = [this](const TQuestion& q) {
        Questions << q.Text;
        Exec(Alias, QStringLiteral("UPDATE Farms SET Farmcode = 'HM' WHERE Farmcode IS NULL"));
        return qbRetry;
    };
    ddf->ApplySchemaFromFile(file, Alias, TDDFOptions());
    EXPECT_TRUE(ddf->SchemaApplied);
    EXPECT_FALSE(ddf->ErrorsOccurred);
    EXPECT_EQ(Questions.size(), 1);
    EXPECT_EQ(Log.count(QStringLiteral("Creating ZTempTable")), 1);
    EXPECT_TRUE(LogHasInOrder({QStringLiteral("Slow Change"), QStringLiteral("Creating ZTempTable"), QStringLiteral("Renaming Farms to _OldFarms"),
                               QStringLiteral("Renaming ZTempTable to Farms"), QStringLiteral("Setting DB Version Date completed.")}));
    EXPECT_GT(StoredVersionDate(Alias), OldDate);
    EXPECT_EQ(Rows(Alias, QStringLiteral("SELECT FarmID, Farmcode FROM Farms ORDER BY FarmID")),
              (std::vector<QVariantList>{{1, QStringLiteral("HM")}, {2, QStringLiteral("HL")}}));
}

TEST_F(FailingSchema, BadTableDefinitionsAreLoggedAndTheOtherTablesStillApplied)
{
    // A new table that cannot be created, a new field, and a new table that is fine.
    Schema->Tables.Add(QStringLiteral("BadCounter"), QStringLiteral("ID,L,0,0\nNo,A,0,0\nIndexes:\npk_BadCounter,ID,P"));
    Table("Farms").Definition = InsertLineAfter(Table("Farms").Definition, QStringLiteral("ServerGUID,"),
                                                QStringLiteral("Good,S,10,0"));
    Schema->Tables.Add(QStringLiteral("NewList"), QStringLiteral("ListID,L,0,0\nName,S,50,0\nIndexes:\npk_NewList,ListID,P\nName,Name,"));
    const QString file = Save();
    auto ddf = Apply(file);
    EXPECT_TRUE(ddf->ErrorsOccurred);
    const QStringList errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(errors[0].startsWith(QLatin1String("Error processing table \"BadCounter\" - Error creating table BadCounter\n\nError: ")));
    // The good parts are there, the version date is the old one.
    EXPECT_TRUE(LogHasInOrder({QStringLiteral("Reconfiguring Table: Farms"), QStringLiteral("Reason:  <New field \"Good\"> ")}));
    EXPECT_EQ(Value(Alias, QStringLiteral("SELECT count(*) FROM pragma_table_info('Farms') WHERE name IN ('Good', 'Odd', 'Short')")).toInt(), 1);
    EXPECT_EQ(Value(Alias, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name IN ('NewList', 'NewList.Name')")).toInt(), 2);
    EXPECT_EQ(Value(Alias, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'BadCounter'")).toInt(), 0);
    EXPECT_DOUBLE_EQ(StoredVersionDate(Alias), OldDate);

    // Mended, the next start applies it.
    Schema->Tables.Find(QStringLiteral("BadCounter"))->Definition = QStringLiteral("ID,L,0,0\nNo,A,0,0\nIndexes:\npk_BadCounter,No,P");
    auto mended = Apply(Save());
    EXPECT_EQ(ErrorLines(), QStringList());
    EXPECT_TRUE(LogHasInOrder({QStringLiteral("Creating BadCounter"), QStringLiteral("Setting DB Version Date completed.")}));
    EXPECT_GT(StoredVersionDate(Alias), OldDate);
}

TEST_F(FailingSchema, AViewThatCannotBeMadeAsksWhetherToGoOn)
{
    TDDFItem* list = Schema->Views.Find(QStringLiteral("PaddockList"));
    ASSERT_TRUE(list);
    const QString good = list->Definition;
    list->Definition = QStringLiteral("SELECT PdkStats.NoSuchColumn FROM PdkStats");
    Schema->Views.Add(QStringLiteral("NewView"), QStringLiteral("SELECT Farms.Farm & \" (\" & Farms.Farmcode & \")\" AS Named FROM Farms"));
    const QString file = Save();
    const QString before = State(*this);

    // No: the application ends silently, nothing is changed.
    Answers = {qbNo};
    EXPECT_THROW(Apply(file), EAbort);
    ASSERT_EQ(Questions.size(), 1);
    EXPECT_TRUE(Questions[0].startsWith(QLatin1String("Confirm | PaddockList\n\nError: ")));
    EXPECT_TRUE(Questions[0].endsWith(QLatin1String("\n\nContinue processing Queries?")));
    EXPECT_EQ(State(*this), before);

    // Yes: the other views are made, the failed one stays as it was with a warning in the log, and the
    // version date is written: the next start does not try again.
    Answers = {qbYes};
    auto ddf = Apply(file);
    EXPECT_FALSE(ddf->ErrorsOccurred);
    EXPECT_EQ(Questions.size(), 1);
    ASSERT_EQ(ErrorLines().size(), 1) << ErrorLines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(ErrorLines()[0].startsWith(QLatin1String("Warning: Error creating query .. PaddockList .. ")));
    EXPECT_GT(StoredVersionDate(Alias), OldDate);
    EXPECT_EQ(Rows(Alias, QStringLiteral("SELECT count(*) FROM PaddockList")).size(), 1u);
    Exec(Alias, QStringLiteral("INSERT INTO Farms (FarmID, Farm, Farmcode) VALUES (1, 'Home', 'HM')"));
    EXPECT_EQ(Value(Alias, QStringLiteral("SELECT Named FROM NewView")).toString(), QStringLiteral("Home (HM)"));
    EXPECT_FALSE(Apply(file)->SchemaApplied);
    EXPECT_EQ(Questions, QStringList());

    // Mended in a later schema, the next start applies it without a question.
    list->Definition = good;
    Schema->TimeStamp += 1.0 / 86400;
    Apply(Save());
    EXPECT_EQ(Questions, QStringList());
    EXPECT_GT(StoredVersionDate(Alias), OldDate);
}

// On a new database, a view in the middle of the schema that reads a missing column is not kept, nor
// is a later view that reads it; each asks in turn, and every other view is made.
TEST_F(FailingSchema, AFailingViewAmongManyIsLeftOutAlone)
{
    const int count = Schema->Views.Count();
    ASSERT_GT(count, 10);
    TDDFList views;
    for (int i = 0; i < count; ++i) {
        if (i == count / 2) {
            views.Add(QStringLiteral("BrokenView"), QStringLiteral("SELECT Farms.Farm, Farms.NoSuchColumn FROM Farms"));
            views.Add(QStringLiteral("ReadsBroken"), QStringLiteral("SELECT BrokenView.Farm FROM BrokenView"));
        }
        views.Add(Schema->Views.Items(i)->Name, Schema->Views.Items(i)->Definition);
    }
    Schema->Views.CopyFrom(views);
    const QString file = Save();
    NewDatabase(QStringLiteral("Fresh"));

    Answers = {qbYes, qbYes};
    Log.clear();
    Questions.clear();
    auto ddf = NewProcessor();
    ddf->ApplySchemaFromFile(file, Alias, QStringLiteral("Fresh"), TDDFOptions());
    EXPECT_TRUE(ddf->SchemaApplied);
    EXPECT_FALSE(ddf->ErrorsOccurred);
    ASSERT_EQ(Questions.size(), 2) << Questions.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(Questions[0].startsWith(QLatin1String("Confirm | BrokenView\n\nError: "))) << Questions[0].toStdString();
    EXPECT_TRUE(Questions[0].contains(QLatin1String("no such column: Farms.NoSuchColumn"))) << Questions[0].toStdString();
    EXPECT_TRUE(Questions[1].startsWith(QLatin1String("Confirm | ReadsBroken\n\nError: "))) << Questions[1].toStdString();
    EXPECT_TRUE(Questions[1].contains(QLatin1String("no such table: main.BrokenView"))) << Questions[1].toStdString();
    ASSERT_EQ(ErrorLines().size(), 2) << ErrorLines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(ErrorLines()[0].startsWith(QLatin1String("Warning: Error creating query .. BrokenView .. ")));
    EXPECT_TRUE(ErrorLines()[1].startsWith(QLatin1String("Warning: Error creating query .. ReadsBroken .. ")));

    // Every other view is there, in the schema's order, and reads its tables.
    QStringList made;
    for (const QVariantList& row : Rows(QStringLiteral("Fresh"), QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view' ORDER BY rowid")))
        made << row[0].toString();
    QStringList expected;
    for (const auto& item : Schema->Views)
        if (item->Name != QLatin1String("BrokenView") && item->Name != QLatin1String("ReadsBroken"))
            expected << item->Name;
    EXPECT_EQ(made, expected);
    for (const QString& view : made)
        EXPECT_NO_THROW(Rows(QStringLiteral("Fresh"), QStringLiteral("SELECT * FROM \"%1\" LIMIT 0").arg(view))) << view.toStdString();
    EXPECT_GT(StoredVersionDate(QStringLiteral("Fresh")), 0);
}

// An index the data does not allow (a unique index over duplicate rows) is a warning: the rest of the
// schema applies, the version date is written, and the next start does not apply the schema again.
TEST_F(FailingSchema, AnIndexThatCannotBeMadeIsAWarningAndTheDateIsWritten)
{
    Exec(Alias, QStringLiteral("INSERT INTO Farms (FarmID, Farm, Farmcode) VALUES (1, 'Home', 'HM'), (2, 'Home', 'HL')"));
    Table("Farms").Definition += QStringLiteral("\nFarmUnique,Farm,U");
    Table("FertRecs").Definition = InsertLineAfter(Table("FertRecs").Definition, QStringLiteral("MixID,"), QStringLiteral("Notes,M,0,0"));
    const QString file = Save();

    auto ddf = Apply(file);
    EXPECT_TRUE(ddf->SchemaApplied);
    EXPECT_FALSE(ddf->ErrorsOccurred);
    ASSERT_EQ(ErrorLines().size(), 1) << ErrorLines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(ErrorLines()[0].startsWith(
        QLatin1String("Warning: Error creating index .. CREATE UNIQUE INDEX [FarmUnique] ON [Farms] ([Farm]) .. ")))
        << ErrorLines()[0].toStdString();
    EXPECT_TRUE(LogHasInOrder({QStringLiteral("New Column: ALTER TABLE [FertRecs] ADD COLUMN [Notes] memo"),
                               QStringLiteral("Setting DB Version Date completed."), QStringLiteral("Completed")}));
    EXPECT_GT(StoredVersionDate(Alias), OldDate);
    EXPECT_EQ(Value(Alias, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name LIKE '%FarmUnique'")).toInt(), 0);
    EXPECT_EQ(Value(Alias, QStringLiteral("SELECT count(*) FROM Farms")).toInt(), 2);

    // The next start finds the database up to date.
    auto again = Apply(file);
    EXPECT_FALSE(again->SchemaApplied);
    EXPECT_EQ(ErrorLines(), QStringList());
    EXPECT_FALSE(Log.contains(QStringLiteral("Verifying Farms")));
}

TEST_F(FailingSchema, AFileThatCannotBeUsedFailsBeforeAnythingChanges)
{
    // A fresh database: every schema would be applied to it.
    NewDatabase(QStringLiteral("Fresh"));
    const QString good = TestSupport::SourceFile(QStringLiteral("data/dbSchema.xml"));
    QFile in(good);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray text = in.readAll();
    auto write = [&](const char* name, const QByteArray& bytes) {
        const QString f = Folder.File(QLatin1String(name));
        QFile out(f);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return f;
    };
    const QString missing = Folder.File(QStringLiteral("missing.xml"));
    const QString malformed = write("malformed.xml", text.left(text.size() / 2));
    const QString otherType = write("other.xml", QByteArray(text).replace("Type=\"MSAccess\"", "Type=\"MSSQL\""));
    struct Case {
        QString File;
        QString Database;
        QString Message; // empty: the parser's own message
    };
    for (const Case& c : {Case{missing, QStringLiteral("TAV"), QStringLiteral("Unable to open Schema file \"%1\" - No such file or directory").arg(missing)},
                          Case{malformed, QStringLiteral("TAV"), QString()},
                          Case{otherType, QStringLiteral("TAV"), QStringLiteral("Schema definition not for this database type")},
                          Case{good, QStringLiteral("Nope"), QStringLiteral("Database \"Nope\" not found in \"%1\"").arg(good)}}) {
        SCOPED_TRACE(c.File.toStdString() + " " + c.Database.toStdString());
        auto ddf = NewProcessor();
        bool before = false;
        ddf->OnBeforeDDF = [&](TObject*) { before = true; };
        try {
            ddf->ApplySchemaFromFile(c.File, c.Database, QStringLiteral("Fresh"), TDDFOptions());
            ADD_FAILURE() << "no failure";
        } catch (const Exception& e) {
            if (c.Message.isEmpty())
                EXPECT_TRUE(dynamic_cast<const ESAXException*>(&e) && !e.Message().isEmpty()) << e.Message().toStdString();
            else
                EXPECT_EQ(e.Message(), c.Message);
        }
        EXPECT_FALSE(before);
        EXPECT_FALSE(ddf->SchemaApplied);
        EXPECT_EQ(Value(QStringLiteral("Fresh"), QStringLiteral("SELECT count(*) FROM sqlite_master")).toInt(), 0);
    }
}

// A field line that cannot be read refuses the whole file, naming the file, the line and the reason,
// before anything changes: skipped, its column would look gone and be dropped with its data.
TEST_F(FailingSchema, AFieldLineThatCannotBeReadRefusesTheFile)
{
    Value(Alias, QStringLiteral("INSERT INTO Farms (FarmID, Farm) VALUES (1, 'Kept')"));
    const QString before = State(*this);
    const QString farmLine = Table("Farms").Definition.split(QLatin1Char('\n')).filter(QStringLiteral("Farm,")).value(0).trimmed();
    ASSERT_FALSE(farmLine.isEmpty());
    struct Case {
        QString line;   // replaces the Farm column's line
        QString reason; // what the error says
    };
    const Case cases[] = {
        {"Farm,X,50,0", "Unknown field type \"X\""},
        {"Farm,SS,50,0", "Illegal field type - must be one character"},
        {"Farm,S,fifty,0", "the size \"fifty\" is not a number"},
        {"Farm,S,99999999999999999999,0", "the size \"99999999999999999999\" is not a number"},
        {"Farm,S,100000,0", "the size 100000 is outside 0 to 255"},
        {"Farm,S,-1,0", "the size -1 is outside 0 to 255"},
        {"Farm,S,50,yes", "the required flag \"yes\" is not a number"},
        {"Farm,S,50", "a field line has 4 or 5 items, this one has 3"},
        {"Farm,S,50,0,x,y", "a field line has 4 or 5 items, this one has 6"},
        {"Farm,S,50,0,x,", "a field line has 4 or 5 items, this one has 6"},
        {"Farm,\"S,x\",50,0", "Illegal field type - must be one character"},
        {" ,S,50,0", "the field has no name"},
        {"Farm,M,65536,0", "the size 65536 is outside 0 to 65535"},
    };
    const QString original = Table("Farms").Definition;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        Table("Farms").Definition = ReplaceLine(original, QStringLiteral("Farm,"), c.line);
        const QString file = Save();
        try {
            Apply(file, TDDFOptions{doForceUpdate});
            ADD_FAILURE() << "applied";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Schema file \"%1\", line ").arg(file))) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QStringLiteral("table \"Farms\": ") + c.reason)) << e.Message().toStdString();
            // The line named is the line of the file.
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
            const int at = e.Message().section(QStringLiteral(", line "), 1).section(QLatin1Char(','), 0, 0).toInt();
            ASSERT_GT(at, 0);
            EXPECT_TRUE(lines.value(at - 1).contains(QString(c.line).replace(QLatin1Char('"'), QStringLiteral("&quot;")))
                        || lines.value(at - 1).contains(c.line)) << lines.value(at - 1).toStdString();
        }
        EXPECT_EQ(State(*this), before);
        EXPECT_EQ(Value(Alias, QStringLiteral("SELECT Farm FROM Farms WHERE FarmID = 1")).toString(), QStringLiteral("Kept"));
    }
}

// Quoted items and blanks around them read as the items themselves: the file is applied.
TEST_F(FailingSchema, AFieldLineWithQuotesAndBlanksIsRead)
{
    const QString original = Table("Farms").Definition;
    for (const char* line : {"\"Farm\",\"S\", 50 , 0", "Farm,S,50,0,\"x,y\"", " Farm , S ,\"50\",\"0\""}) {
        SCOPED_TRACE(line);
        Table("Farms").Definition = ReplaceLine(original, QStringLiteral("Farm,"), QString::fromUtf8(line));
        EXPECT_NO_THROW(Apply(Save(), TDDFOptions{doForceUpdate}));
    }
}

TEST_F(FailingSchema, TheVersionDateOfADatabaseWithoutItsTableIsTheFirstOfJanuary1970)
{
    NewDatabase(QStringLiteral("Empty"));
    auto ddf = NewProcessor();
    EXPECT_DOUBLE_EQ(ddf->GetDBVersionDate(QStringLiteral("Empty"), QStringLiteral("ZDDFInfo")), EncodeDate(1970, 1, 1));
    EXPECT_DOUBLE_EQ(ddf->GetDBVersionDate(QStringLiteral("NoSuchAlias"), QStringLiteral("ZDDFInfo")), EncodeDate(1970, 1, 1));
    EXPECT_DOUBLE_EQ(ddf->GetDBVersionDate(Alias, QStringLiteral("ZDDFInfo")), OldDate);
    EXPECT_DOUBLE_EQ(ddf->DBVersionDate, OldDate);

    // Without its table the version date is written into a new one.
    Exec(Alias, QStringLiteral("DROP TABLE ZDDFInfo"));
    Log.clear();
    Schema->Tables.Find(QStringLiteral("ZDDFInfo"))->Name = QStringLiteral("ZDDFInfoElsewhere");
    auto again = Apply(Save());
    EXPECT_TRUE(LogHasInOrder({QStringLiteral(" ****** Setting DB Version FAILED with error ... "),
                               QStringLiteral("  2nd Attempt : Trying again using a TTable instead of TQuery ...."),
                               QStringLiteral("  ****** 2nd Attempt FAILED with error ... "),
                               QStringLiteral("  3rd Attempt : Version table re-created."), QStringLiteral("  3rd Attempt : DB Version Date set.")}));
    EXPECT_GT(StoredVersionDate(Alias), OldDate);
}

// A new table whose index cannot be made is not left behind, with or without its other indexes; the
// other new tables are made and the version date stays for the next start to try again.
TEST_F(FailingSchema, ANewTableWhoseIndexFailsIsNotLeftBehind)
{
    // The engine's name of the last index is taken by a table that is not the schema's.
    Exec(Alias, QStringLiteral("CREATE TABLE \"NewCounted.Broken\" (x INTEGER)"));
    const QString before = State(*this);
    Schema->Tables.Add(QStringLiteral("NewCounted"), QStringLiteral("NewID,A,0,0\nName,S,20,0\nIndexes:\nPrimaryKey,NewID,PU\n"
                                                                     "ByName,Name,\nBroken,Name;NewID,U"));
    Schema->Tables.Add(QStringLiteral("NewGood"), QStringLiteral("GoodID,L,0,1\nIndexes:\nPrimaryKey,GoodID,PU\n"));
    auto ddf = Apply(Save());
    EXPECT_TRUE(ddf->ErrorsOccurred);
    ASSERT_EQ(ErrorLines().size(), 1) << ErrorLines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(ErrorLines()[0].startsWith(QLatin1String("Error processing table \"NewCounted\" - Error creating table NewCounted")))
        << ErrorLines()[0].toStdString();
    EXPECT_TRUE(Rows(Alias, QStringLiteral("SELECT name FROM sqlite_master WHERE tbl_name = 'NewCounted'")).empty());
    EXPECT_EQ(Rows(Alias, QStringLiteral("SELECT name FROM sqlite_master WHERE tbl_name = 'NewGood'")).size(), 1);
    Exec(Alias, QStringLiteral("DROP TABLE NewGood"));
    EXPECT_EQ(State(*this), before);
}
