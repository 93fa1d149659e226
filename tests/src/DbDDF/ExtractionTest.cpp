// Extraction of a database's structure, emptying a database, the events of an application and the
// aliases the program keeps in the registry.

#include "tests/src/DbDDF/DDFFixture.h"

#include "src/Db/DBAlias.h"

namespace {

// A processor that writes each table's statements as the generated SQL.
class TStatementsDDF : public TAccessDDF {
public:
    QString GetCreateTableSQL(const QString& table, const TFieldDefs& fields, const TIndexDefs& indexes, TDDFOptions) override
    {
        // Passing the indexes adds their statements to the table's own. The terminator after the
        // last statement lets the texts of several tables be strung together and split again:
        // statements A and B give "A;\nB;\n".
        return CreateTableStatements(table, fields, &indexes).join(QStringLiteral(";\n")) + QStringLiteral(";\n");
    }
};

// One line per object of the database, as "type name sql". Sorting by name makes two databases
// comparable whatever order their objects were made in, and the leading type lets callers filter
// by kind. SQLite makes sqlite_sequence itself for AUTOINCREMENT columns, so it is left out.
QStringList Structure(DDFFixture& f, const QString& alias)
{
    QStringList out;
    for (const QVariantList& row : f.Rows(alias, QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE name <> 'sqlite_sequence' ORDER BY name")))
        out << row[0].toString() + QLatin1Char(' ') + row[1].toString() + QLatin1Char(' ') + row[2].toString();
    return out;
}

} // namespace

class Extraction : public DDFFixture {};

TEST_F(Extraction, AnExtractedSchemaBuildsTheSameDatabase)
{
    const QString schemaFile = TestSupport::SourceFile(QStringLiteral("data/dbSchema.xml"));
    NewDatabase(QStringLiteral("Original"));
    NewProcessor()->ApplySchemaFromFile(schemaFile, QStringLiteral("TAV"), QStringLiteral("Original"), TDDFOptions());
    // Fatal, because a partly built original would make the comparisons below meaningless.
    ASSERT_EQ(ErrorLines(), QStringList());

    Log.clear();
    auto extractor = NewProcessor();
    std::vector<std::pair<TDDFProgressMode, int>> progress;
    extractor->OnProgress = [&](TObject*, TDDFProgressMode mode, int value) { progress.emplace_back(mode, value); };
    extractor->ExtractSchema(QStringLiteral("Original"), QStringLiteral("TAV"), TDDFOptions(), nullptr);
    // The reference points into the extractor, which therefore has to stay alive while it is used.
    // The extracted schema is filed under the name TAV, and the later applications ask the saved
    // file for that name.
    const TDDFDatabaseSchema& extracted = *extractor->FindDatabase(QStringLiteral("TAV"));
    EXPECT_TRUE(LogHasInOrder({QStringLiteral("Extracting Table Schema from Original"), QStringLiteral("  Table AUDIT_SA_AllAnimals"),
                               QStringLiteral("Extracting Query Schema from Original")}));
    ASSERT_FALSE(progress.empty());
    // The first event announces the maximum, the number of tables, before any position is reported
    // against it.
    EXPECT_EQ(progress.front(), std::make_pair(dpMax, extracted.Tables.Count()));

    // Saved and applied to a new database, it gives the same tables, indexes and views.
    const QString file = Folder.File(QStringLiteral("extracted.xml"));
    extractor->SaveToFile(file);
    NewDatabase(QStringLiteral("Copy"));
    Log.clear();
    auto ddf = NewProcessor();
    ddf->ApplySchemaFromFile(file, QStringLiteral("TAV"), QStringLiteral("Copy"), TDDFOptions());
    EXPECT_EQ(ErrorLines(), QStringList());
    // Questions is not cleared in this test, so this also covers the building of the original and
    // the extraction.
    EXPECT_EQ(Questions, QStringList());
    // Views come in the order they were made, each after the views it reads.
    const QStringList original = Structure(*this, QStringLiteral("Original"));
    const QStringList copy = Structure(*this, QStringLiteral("Copy"));
    EXPECT_EQ(copy.filter(QRegularExpression(QStringLiteral("^(table|index) "))),
              original.filter(QRegularExpression(QStringLiteral("^(table|index) "))));
    EXPECT_EQ(copy.filter(QRegularExpression(QStringLiteral("^view "))), original.filter(QRegularExpression(QStringLiteral("^view "))));

    // The original verified against the extracted schema has nothing to change.
    Log.clear();
    // A schema that is no newer than the stored version date can be skipped, and the checks below
    // would then pass with nothing compared. The forced update makes the tables really be
    // verified.
    NewProcessor()->ApplySchemaFromFile(file, QStringLiteral("TAV"), QStringLiteral("Original"), TDDFOptions{doForceUpdate});
    for (const QString& line : Log)
        EXPECT_FALSE(line.startsWith(QLatin1String("Reconfiguring")) || line.startsWith(QLatin1String("Table "))) << line.toStdString();
    // The log could miss a change, so the stored structure is compared with the one taken before
    // this run.
    EXPECT_EQ(Structure(*this, QStringLiteral("Original")), original);
}

TEST_F(Extraction, GeneratedSQLGoesToTheTargetProcessor)
{
    NewDatabase(QStringLiteral("Queries"));
    NewProcessor()->ApplySchemaFromFile(TestSupport::SourceFile(QStringLiteral("data/dbSchema.xml")), QStringLiteral("TAVQueries"),
                                        QStringLiteral("Queries"), TDDFOptions());
    ASSERT_EQ(ErrorLines(), QStringList());
    TAccessDDF ddf;
    // Generating SQL needs a target processor to word it; without one the extraction throws.
    EXPECT_THROW(ddf.ExtractSchema(QStringLiteral("Queries"), QStringLiteral("X"), TDDFOptions{doGenerateSQL}, nullptr), Exception);
    TStatementsDDF target;
    ddf.ExtractSchema(QStringLiteral("Queries"), QStringLiteral("X"), TDDFOptions{doGenerateSQL}, &target);
    EXPECT_EQ(ddf.SQLTarget, &target);
    EXPECT_EQ(target.GeneratedSQL, ddf.GeneratedSQL);
    // In this mode the tables go into the SQL text and not into the schema, though the database
    // entry X itself is made.
    EXPECT_EQ(ddf.FindDatabase(QStringLiteral("X"))->Tables.Count(), 0);
    // The statements build the same tables in an empty database.
    NewDatabase(QStringLiteral("FromSql"));
    // The text ends with a separator, so the split leaves an empty last piece, which
    // SkipEmptyParts drops. The pieces run in the order they were written, as an index needs its
    // table to exist.
    for (const QString& statement : target.GeneratedSQL.split(QStringLiteral(";\n"), Qt::SkipEmptyParts))
        Exec(QStringLiteral("FromSql"), statement);
    // Views are filtered from the source because the generated text holds just tables and their
    // indexes. The other side is not filtered, so a view made there would fail the check.
    const QStringList queries = Structure(*this, QStringLiteral("Queries")).filter(QRegularExpression(QStringLiteral("^(table|index) ")));
    EXPECT_EQ(Structure(*this, QStringLiteral("FromSql")), queries);
    // The base writes no SQL of its own.
    TDDFTableDefs defs;
    // This is why the test needs a subclass as its target: TAccessDDF throws even for empty
    // definitions.
    EXPECT_THROW(ddf.GetCreateTableSQL(QStringLiteral("T"), defs.Fields, defs.Indexes, TDDFOptions()), Exception);
}

TEST_F(Extraction, ZapDBDropsEveryTable)
{
    NewDatabase(QStringLiteral("Queries"));
    auto ddf = NewProcessor();
    ddf->ApplySchemaFromFile(TestSupport::SourceFile(QStringLiteral("data/dbSchema.xml")), QStringLiteral("TAVQueries"),
                             QStringLiteral("Queries"), TDDFOptions());
    // Shows that there was something to drop; without it, the zero below would also hold for a
    // database that was never filled.
    EXPECT_GT(Value(QStringLiteral("Queries"), QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'")).toInt(), 10);
    ddf->ZapDB(QStringLiteral("Queries"));
    EXPECT_EQ(Log.last(), QStringLiteral("Database Zapped!"));
    // SQLite does not allow sqlite_sequence to be dropped, so it may remain after the zap.
    EXPECT_EQ(Value(QStringLiteral("Queries"), QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name <> 'sqlite_sequence'")).toInt(), 0);
}

TEST_F(Extraction, TheHooksRunAroundTheApplicationAndAnAbortInThemStopsIt)
{
    NewDatabase(QStringLiteral("Queries"));
    const QString file = TestSupport::SourceFile(QStringLiteral("data/dbSchema.xml"));
    auto ddf = NewProcessor();
    QStringList order;
    ddf->OnBeforeDDF = [&](TObject* sender) {
        order << QStringLiteral("before");
        EXPECT_EQ(sender, ddf.get());
        // The hook of the program stops the application when its own steps failed.
        Abort();
    };
    ddf->OnAfterDDF = [&](TObject*) { order << QStringLiteral("after"); };
    // Abort throws EAbort, which passes through ApplySchemaFromFile to the caller instead of
    // becoming a question or a log line.
    EXPECT_THROW(ddf->ApplySchemaFromFile(file, QStringLiteral("TAVQueries"), QStringLiteral("Queries"), TDDFOptions()), EAbort);
    EXPECT_FALSE(ddf->SchemaApplied);
    EXPECT_EQ(order, QStringList{QStringLiteral("before")});
    // Not even the version table exists, so the hook ran before the first change to the database.
    EXPECT_EQ(Value(QStringLiteral("Queries"), QStringLiteral("SELECT count(*) FROM sqlite_master")).toInt(), 0);

    // The same processor is used again, which shows that an aborted application leaves it fit for
    // another. The count inside the hook checks the moment it runs, ahead of any table.
    ddf->OnBeforeDDF = [&](TObject*) {
        order << QStringLiteral("before");
        EXPECT_EQ(Value(QStringLiteral("Queries"), QStringLiteral("SELECT count(*) FROM sqlite_master")).toInt(), 0);
    };
    ddf->ApplySchemaFromFile(file, QStringLiteral("TAVQueries"), QStringLiteral("Queries"), TDDFOptions());
    EXPECT_TRUE(ddf->SchemaApplied);
    // The list spans both runs: "before" from the aborted one, then "before" and "after". The
    // outer parentheses keep the macro from splitting the braces at their commas.
    EXPECT_EQ(order, (QStringList{QStringLiteral("before"), QStringLiteral("before"), QStringLiteral("after")}));
}

TEST_F(Extraction, AnAliasOfTheRegistryIsFoundAsTheProgramKeepsIt)
{
    if (!qEnvironmentVariableIsSet("TAV_MACHINE_DIR"))
        GTEST_SKIP() << "runs under CTest, with a registry of its own";
    const QString file = Folder.File(QStringLiteral("registered.mdb"));
    CreateDatabaseFile(file);
    // The alias is not added to the session here, unlike in NewDatabase, so the processor has to
    // find it where SetUserDatabaseAlias stored it.
    SetUserDatabaseAlias(QStringLiteral("SchemaTestAlias"), file);
    auto ddf = NewProcessor();
    ddf->ApplySchemaFromFile(TestSupport::SourceFile(QStringLiteral("dbMapSchema.xml").prepend(QStringLiteral("data/"))),
                             QStringLiteral("Mapping"), QStringLiteral("SchemaTestAlias"), TDDFOptions());
    // TearDown deletes just the aliases that NewDatabase recorded, so this one is removed by hand.
    DeleteDatabaseAlias(QStringLiteral("SchemaTestAlias"), true);
    EXPECT_TRUE(ddf->SchemaApplied);
    // The path in the line proves that the alias led to this file.
    EXPECT_TRUE(Log.contains(QStringLiteral("Applying Schema \"Mapping\" to Alias \"SchemaTestAlias\" at \"%1\"").arg(file)));
    EXPECT_EQ(ErrorLines(), QStringList());
}

// A view keeps its query's own SQL in a comment of its CREATE text: backslashes and comment ends in the
// query are escaped so that the comment ends where it should, and extraction gives the query back.
TEST(ViewText, TheQuerysOwnSqlComesBackWhateverItHolds)
{
    // Two rules apply: a backslash is doubled, and a comment end gets a backslash between its star
    // and slash. A query that already holds star, backslash, slash comes out with two backslashes,
    // so it cannot be confused with an escaped comment end, which has one. A comment start needs
    // no escape, as SQL comments do not nest in SQLite.
    const struct {
        const char* Query;
        const char* Comment; // as the CREATE text holds it
    } cases[] = {
        {"SELECT a FROM t", "SELECT a FROM t"},
        {"SELECT 'a\\b' FROM t", "SELECT 'a\\\\b' FROM t"},
        {"SELECT a FROM t /* note */", "SELECT a FROM t /* note *\\/"},
        {"SELECT '**/' FROM t", "SELECT '**\\/' FROM t"},
        {"SELECT '\\*/' FROM t", "SELECT '\\\\*\\/' FROM t"},
        {"SELECT '*\\/' FROM t", "SELECT '*\\\\/' FROM t"},
        {"*/*/\\", "*\\/*\\/\\\\"},
        {"SELECT a FROM t WHERE b = '\\'", "SELECT a FROM t WHERE b = '\\\\'"},
    };
    for (const auto& c : cases) {
        const QString query = QString::fromUtf8(c.Query);
        // The statement to run, SELECT 1, differs from the query, so the text read back below can
        // come from nowhere but the comment.
        const QString create = AccessDDF::ViewCreateSql(QStringLiteral("V"), QStringLiteral("SELECT 1"), query);
        EXPECT_EQ(create, QStringLiteral("CREATE VIEW \"V\" AS /*query:") + QString::fromUtf8(c.Comment) + QStringLiteral("*/ SELECT 1"))
            << c.Query;
        EXPECT_EQ(AccessDDF::ViewOriginalSql(create), query) << c.Query;
    }
}
