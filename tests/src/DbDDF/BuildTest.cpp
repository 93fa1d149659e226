// Every database of the shipped schema files built from nothing, then checked against its schema.

#include "tests/src/DbDDF/DDFFixture.h"

#include "src/Platform/Rtl/SysUtils.h"

namespace {

// A table definition in a form that two definitions of the same structure share: fields with their
// letter, text size, required flag and default; indexes with their fields and stored options.
QStringList Canonical(TCustomDDF& ddf, const QString& table, const QString& text)
{
    TDDFTableDefs defs;
    // The processor passed in serves here as the parser; the test hands over the one that
    // extracted the structure for one side and the one that built it for the other.
    ddf.ParseTableDefinition(table, text, defs);
    QStringList out;
    for (int i = 0; i < defs.Fields.Count(); ++i) {
        // The size is compared for text fields alone and is 0 for the rest. An auto-increment
        // field counts as not required whatever its flag says, so a difference there is not
        // reported. Names are lowered, so their case does not matter.
        const TFieldDef& f = *defs.Fields.Items(i);
        out << QStringLiteral("field %1 %2 %3 %4 [%5]")
                   .arg(f.Name.toLower(), DDFTypeLetter(f.DataType))
                   .arg(f.DataType == ftString ? f.Size : 0)
                   .arg(f.DataType == ftAutoInc ? false : f.Required)
                   .arg(AccessDDF::ExpectedDefault(f));
    }
    for (int i = 0; i < defs.Indexes.Count(); ++i) {
        // The fields of an index stay in their order, because (a;b) and (b;a) are different
        // indexes. Its options are reduced to those the database stores, so others cannot cause a
        // mismatch.
        const TIndexDef& x = *defs.Indexes.Items(i);
        out << QStringLiteral("index %1 %2 %3")
                   .arg(x.Name.toLower(), AccessDDF::IndexFields(x.Fields).join(QLatin1Char(';')).toLower())
                   .arg(AccessDDF::StoredOptions(x.Options));
    }
    // After sorting, the order in which fields and indexes were defined no longer counts; a column
    // in another position still compares equal.
    out.sort();
    return out;
}

// A schema file of the data folder and one database in it. Name also serves as the alias the
// database is built under.
struct Database {
    const char* File;
    const char* Name;
};

// A database added to one of the schema files needs an entry here, or the first check of the test
// below fails.
const Database AllDatabases[] = {
    {"dbSchema.xml", "TAVClientsAndBudgets"}, {"dbSchema.xml", "TAVWork"}, {"dbSchema.xml", "TAVQueries"},
    {"dbSchema.xml", "TAV"}, {"dbSchema.xml", "TAV_Interfacing"}, {"ChemDBdbSchema.xml", "ChemDB"}, {"dbMapSchema.xml", "Mapping"},
    {"dbMapSchema.xml", "MappingData"},
};

} // namespace

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class BuildFromNothing : public DDFFixture {};

TEST_F(BuildFromNothing, EveryDatabaseOfEverySchemaFileIsCreatedAsDefined)
{
    // Every database the files hold is in the list above.
    QStringList listed;
    // The key joins file and name, as in dbSchema.xml/TAV, so a database that turns up in a
    // different file than listed is reported too.
    for (const Database& d : AllDatabases)
        listed << QLatin1String(d.File) + QLatin1Char('/') + QLatin1String(d.Name);
    for (const char* file : {"dbSchema.xml", "ChemDBdbSchema.xml", "dbMapSchema.xml"})
        for (const QString& name : LoadSchemaFile(QLatin1String(file))->DatabaseNames())
            EXPECT_TRUE(listed.contains(QLatin1String(file) + QLatin1Char('/') + name)) << file << " holds " << name.toStdString();

    for (const Database& d : AllDatabases) {
        // Names the database in each failure message of this round, since the same checks run for
        // all of them.
        SCOPED_TRACE(std::string(d.File) + " " + d.Name);
        const QString file = TestSupport::SourceFile(QStringLiteral("data/") + QLatin1String(d.File));
        const QString alias = QLatin1String(d.Name);
        NewDatabase(alias);
        // Log and Questions belong to the fixture and would carry over from the previous database;
        // the checks below must see this run alone.
        Log.clear();
        Questions.clear();
        auto ddf = NewProcessor();
        ddf->ApplySchemaFromFile(file, alias, TDDFOptions());
        EXPECT_TRUE(ddf->SchemaApplied);
        EXPECT_FALSE(ddf->ErrorsOccurred);
        EXPECT_EQ(ErrorLines(), QStringList());
        EXPECT_EQ(Questions, QStringList()) << "views that could not be created";
        // The reference points into ddf, which therefore has to live to the end of the round.
        const TDDFDatabaseSchema& schema = *ddf->FindDatabase(alias);
        // The order matters: queries come after the tables they read, and the version date after
        // both, so that a date is not stored ahead of the work it stands for.
        EXPECT_TRUE(LogHasInOrder({QStringLiteral("Applying Schema \"%1\" to Alias \"%1\" at \"%2\"").arg(alias, Session()->AliasPath(alias)),
                                   QStringLiteral("Creating ") + schema.Tables[0]->Name, QStringLiteral("Recreating Queries"),
                                   QStringLiteral("Setting DB Version Date completed."), QStringLiteral("Completed")}));
        // The stored date equals the schema's time stamp, and the second, unforced run below then
        // finds nothing to apply.
        EXPECT_DOUBLE_EQ(StoredVersionDate(alias), schema.TimeStamp);

        // Every table as defined, read back from the database.
        TAccessDDF reader;
        // A second processor reads the structure back under another name, so the comparison is
        // with the database and not with what ddf holds in memory.
        reader.ExtractSchema(alias, QStringLiteral("Extracted"), TDDFOptions(), nullptr);
        const TDDFDatabaseSchema& extracted = *reader.FindDatabase(QStringLiteral("Extracted"));
        // The count catches tables too many; the loop below names those that are missing.
        EXPECT_EQ(extracted.Tables.Count(), schema.Tables.Count());
        for (const auto& table : schema.Tables) {
            const TDDFItem* stored = extracted.Tables.Find(table->Name);
            if (!stored) {
                // Goes on to the next table, so that one run lists all that are missing and the
                // null pointer is not used.
                ADD_FAILURE() << "table not created: " << table->Name.toStdString();
                continue;
            }
            EXPECT_EQ(Canonical(reader, stored->Name, stored->Definition), Canonical(*ddf, table->Name, table->Definition))
                << table->Name.toStdString();
        }

        // Every view exists, reads tables and columns that exist, and gives back the schema's SQL.
        QStringList failed;
        // Failures are gathered and compared as one text, so a single run shows each broken view
        // together with its SQL.
        for (const auto& view : schema.Views) {
            const TDDFItem* stored = extracted.Views.Find(view->Name);
            try {
                // Thrown so that a missing view ends in the same handler, and the same list, as
                // one whose SQL fails.
                if (!stored)
                    throw Exception(QStringLiteral("not created"));
                EXPECT_EQ(stored->Definition, view->Definition);
                // SQLite accepts a view without checking what it reads. Selecting from it resolves
                // its tables and columns, and LIMIT 0 does that without fetching a row.
                Rows(alias, QStringLiteral("SELECT * FROM \"%1\" LIMIT 0").arg(view->Name));
            } catch (...) {
                failed << view->Name + QStringLiteral(": ") + CurrentExceptionMessage() + QStringLiteral("\n    ") + view->Definition;
            }
        }
        EXPECT_EQ(failed.join(QLatin1Char('\n')).toStdString(), "");

        // Up to date: the next start changes nothing, and neither does a forced verify.
        const auto before = Rows(alias, QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name"));
        auto again = NewProcessor();
        again->ApplySchemaFromFile(file, alias, TDDFOptions());
        EXPECT_FALSE(again->SchemaApplied);
        // Cleared after the unforced run, so the lines checked below come from the forced one.
        Log.clear();
        auto forced = NewProcessor();
        forced->ApplySchemaFromFile(file, alias, TDDFOptions{doForceUpdate});
        EXPECT_TRUE(forced->SchemaApplied);
        EXPECT_FALSE(forced->ErrorsOccurred);
        // These three beginnings would mean a changed or new table. "Recreating Queries" starts
        // with none of them, so a forced run may rebuild the views.
        for (const QString& line : Log)
            EXPECT_FALSE(line.startsWith(QLatin1String("Reconfiguring")) || line.startsWith(QLatin1String("Table "))
                         || line.startsWith(QLatin1String("Creating")))
                << line.toStdString();
        // Compares the stored SQL text, so a view dropped and created again with the same text
        // counts as unchanged.
        EXPECT_EQ(Rows(alias, QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name")), before);
    }
}

TEST_F(BuildFromNothing, ColumnsStoreAsTheDataLayerReadsThem)
{
    NewDatabase(QStringLiteral("TAV"));
    auto ddf = NewProcessor();
    ddf->ApplySchemaFromFile(TestSupport::SourceFile(QStringLiteral("data/dbSchema.xml")), QStringLiteral("TAV"), TDDFOptions());
    // Stops here on an error, since the rest needs the tables to exist.
    ASSERT_EQ(ErrorLines(), QStringList());

    TDatabase db;
    db.SetAliasName(QStringLiteral("TAV"));
    // The alias leads to the file, while this second name is the one the query at the end uses to
    // find the connection.
    db.SetDatabaseName(QStringLiteral("TAVColumns"));
    db.Open();
    TDbConnection& engine = *db.Connection();
    struct Case {
        const char* Table;
        const char* Column;
        TFieldType Type;
        int Size;
    };
    // A size of 0 means that the size is not checked for that column.
    for (const Case c : {Case{"Config", "Domain", ftString, 255}, Case{"Config", "Value1", ftMemo, 0},
                         Case{"ZDDFInfo", "VersionDate", ftDateTime, 0}, Case{"ChemRecs", "AutoRecID", ftAutoInc, 0},
                         Case{"ChemRecs", "Applied", ftBoolean, 0}, Case{"ChemRecs", "Rate", ftFloat, 0},
                         Case{"Formulae", "Gsrstart", ftSmallint, 0}, Case{"ChemRecs", "JobNo", ftInteger, 0}}) {
        // Tells a column that is missing from one with the wrong type; without it a missing column
        // would pass unnoticed.
        bool found = false;
        for (const TDbColumnInfo& col : engine.TableColumns(QLatin1String(c.Table)))
            if (col.Name == QLatin1String(c.Column)) {
                found = true;
                EXPECT_EQ(col.FieldType, c.Type) << c.Table << "." << c.Column;
                if (c.Size) {
                    EXPECT_EQ(col.Size, c.Size) << c.Table << "." << c.Column;
                }
            }
        EXPECT_TRUE(found) << c.Table << "." << c.Column;
    }
    // Texts compare without case, the counter numbers rows, client numbers default to 0.
    Exec(QStringLiteral("TAV"), QStringLiteral("INSERT INTO Config (Domain, Value1) VALUES ('SomeKey', 'x')"));
    EXPECT_EQ(Value(QStringLiteral("TAV"), QStringLiteral("SELECT count(*) FROM Config WHERE Domain = 'SOMEKEY'")).toInt(), 1);
    // The INSERT gave no ClientID, so this 0 comes from the column's default.
    EXPECT_EQ(Value(QStringLiteral("TAV"), QStringLiteral("SELECT ClientID FROM Config")).toInt(), 0);
    Exec(QStringLiteral("TAV"), QStringLiteral("INSERT INTO ChemRecs (JobNo) VALUES (7)"));
    EXPECT_EQ(Value(QStringLiteral("TAV"), QStringLiteral("SELECT AutoRecID FROM ChemRecs")).toInt(), 1);
    // A Boolean that a row leaves unset is false, never empty.
    EXPECT_EQ(Rows(QStringLiteral("TAV"), QStringLiteral("SELECT Applied FROM ChemRecs")), (std::vector<QVariantList>{{0}}));
    TQuery query;
    query.SetDatabaseName(QStringLiteral("TAVColumns"));
    // In SQL a NULL matches neither = False nor = True, so a row left empty would drop out of this
    // query; the stored 0 is what makes it appear.
    query.SetSQLText(QStringLiteral("SELECT JobNo FROM ChemRecs WHERE Applied = False"));
    query.Open();
    EXPECT_EQ(query.RecordCount(), 1);
    query.Close();
}

TEST(TableSql, NamesAreQuotedWithTheirDoubleQuotesDoubled)
{
    TAccessDDF ddf;
    TDDFTableDefs defs;
    // A field line is name, type letter, size, required flag and, if wanted, a default. After
    // "Indexes:" come index name, field and options. Here quotes stand inside field names, the
    // index name and the index's field list alike.
    ddf.ParseTableDefinition(QStringLiteral("T"),
                             QStringLiteral("x\"y\"z,A,0,0\nSay \"hi\",S,12,1\nFlag,B,0,0\n\"\"\"\",L,0,0,5\n"
                                            "Indexes:\nkey \"1\",x\"y\"z,P\n"),
                             defs);
    // The counts show that the quotes did not upset the splitting at commas and line ends. They
    // are asserted, because the SQL below is built from these definitions.
    ASSERT_EQ(defs.Fields.Count(), 4);
    ASSERT_EQ(defs.Indexes.Count(), 1);
    // x"y"z becomes "x""y""z": each inner quote is doubled and one pair goes round the whole. The
    // primary index is written inside its column, because SQLite allows AUTOINCREMENT only on an
    // INTEGER PRIMARY KEY column, so the list holds one statement and no CREATE INDEX. Flag gets
    // DEFAULT 0 although its line names no default.
    EXPECT_EQ(AccessDDF::CreateTableSql(QStringLiteral("My \"T\""), defs.Fields, &defs.Indexes),
              (QStringList{QStringLiteral("CREATE TABLE \"My \"\"T\"\"\" (\"x\"\"y\"\"z\" INTEGER CONSTRAINT \"key \"\"1\"\"\" PRIMARY KEY AUTOINCREMENT, "
                                          "\"Say \"\"hi\"\"\" TEXT(12) COLLATE NOCASE NOT NULL, \"Flag\" BIT DEFAULT 0, "
                                          "\"\"\"\"\"\" INTEGER DEFAULT 5)")}));
}
