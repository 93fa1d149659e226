// The processor base on its own, with an engine of the test's making: when a schema is applied, how
// table definitions reach the engine, and what a second engine's processor gets from the base.

#include "src/DbDDF/kxDDF.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Shared/NTRegistry.h"
#include "src/Xml/XmlWriter.h"
#include "tests/Support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// An engine that records what it is asked to do.
class TRecordingDDF : public TCustomDDF {
public:
    // The name is a field and not a constant because the base goes by it when it fills in
    // defaults: a recorder renamed to TMSSQLDDF is parsed for as the server engine.
    QString ClassName() const override { return FClassName; }
    void ZapDB(const QString& alias) override { Calls << QStringLiteral("zap ") + alias; }
    // The answer is whatever the test put in Version, which the base weighs against the schema's
    // stamp when it decides whether to apply.
    TDateTime GetDBVersionDate(const QString& alias, const QString& table) override
    {
        Calls << QStringLiteral("version %1 %2").arg(alias, table);
        return Version;
    }
    void CreateTable(const QString& name, const TFieldDefs& fields, const TIndexDefs* indexes, TDDFOptions) override
    {
        // The throw comes before anything is recorded, so a failed table leaves no entry in Calls
        // and LastFields still holds the table created before it.
        if (name == QLatin1String("Broken"))
            throw Exception(QStringLiteral("boom"));
        // An index count of -1 marks a null list, as distinct from 0 for a list that is empty.
        Calls << QStringLiteral("create %1 %2 %3").arg(name).arg(fields.Count()).arg(indexes ? indexes->Count() : -1);
        LastFields.Assign(fields);
        LastIndexes.clear();
        // The pointer is tested before Count() is called, so a null list gives an empty
        // LastIndexes.
        for (int i = 0; indexes && i < indexes->Count(); ++i)
            LastIndexes << QStringLiteral("%1 %2 %3").arg(indexes->Items(i)->Name, indexes->Items(i)->Fields).arg(int(indexes->Items(i)->Options));
    }
    // Verifying leaves LastFields and LastIndexes alone; a test that wants to see the definitions
    // must have the table created.
    void VerifyTable(const QString& name, const TFieldDefs& fields, const TIndexDefs& indexes, TDDFOptions) override
    {
        Calls << QStringLiteral("verify %1 %2 %3").arg(name).arg(fields.Count()).arg(indexes.Count());
    }
    QString GetSchemaID() override { return QStringLiteral("Recording"); }
    // The base's own part runs first, then the call is recorded, then the tables go to
    // ProcessTableDDF, which calls back into CreateTable or VerifyTable. The "apply" entry
    // therefore stands before those of the tables. The database must be in the schema, since the
    // result of FindDatabase is used unchecked.
    void ApplySchema(const QString& database, const QString& alias, TDDFOptions options) override
    {
        TCustomDDF::ApplySchema(database, alias, options);
        Calls << QStringLiteral("apply %1 %2%3").arg(database, alias, options.Contains(doForceUpdate) ? QStringLiteral(" forced") : QString());
        ProcessTableDDF(Existing, alias, FindDatabase(database)->Tables, options);
    }
    void ExtractSchema(const QString&, const QString&, TDDFOptions, TCustomDDF*) override {}

    QString FClassName = QStringLiteral("TRecordingDDF");
    // Zero is older than the stamps used here, so a recorder left as it is has its schema applied
    // without force.
    TDateTime Version = 0;
    // Names of the tables taken to be in the database already; one found here is verified, another
    // is created.
    QStringList Existing;
    // One text per call, in the order of the calls. Tests compare by position, so a new entry
    // anywhere shifts what they expect.
    QStringList Calls;
    TFieldDefs LastFields{nullptr};
    QStringList LastIndexes;
};

// Turns fields into texts so that two definitions can be compared as lists and a mismatch can be
// read in the output. A field without a default ends in a space, which expected texts must keep.
QStringList FieldTexts(const TFieldDefs& fields)
{
    QStringList out;
    for (int i = 0; i < fields.Count(); ++i) {
        const TFieldDef& f = *fields.Items(i);
        out << QStringLiteral("%1 %2 %3 %4 %5").arg(f.Name).arg(int(f.DataType)).arg(f.Size).arg(f.Required).arg(f.DefaultValue);
    }
    return out;
}

// A schema file of the recording engine with the named databases, each stamped on the given day.
QString WriteSchema(TestSupport::TempFolder& folder, const QString& name, const QStringList& databases, TDateTime stamp)
{
    TRecordingDDF writer;
    for (const QString& db : databases) {
        TDDFDatabaseSchema* s = writer.AddDatabase(db);
        s->TimeStamp = stamp;
        // Two fields and one primary index, seen later as "create Farms 2 1".
        s->Tables.Add(QStringLiteral("Farms"), QStringLiteral("FarmID,L,0,0\nFarm,S,20,0\nIndexes:\npk_Farms,FarmID,P"));
        // This name makes the recorder's CreateTable throw. It stands between two good tables so
        // that a test can tell whether processing goes on after a failure.
        s->Tables.Add(QStringLiteral("Broken"), QStringLiteral("ID,L,0,0"));
        // Without an "Indexes:" line the table still reaches the engine with an index list, an
        // empty one, hence "create Paddocks 1 0".
        s->Tables.Add(QStringLiteral("Paddocks"), QStringLiteral("PdkID,L,0,0"));
    }
    const QString file = folder.File(name);
    writer.SaveToFile(file);
    return file;
}

} // namespace

TEST(ProcessorBase, ASchemaIsAppliedWhenItIsNewerThanTheDatabaseOrForced)
{
    TestSupport::TempFolder folder;
    // Whole seconds, as the stamps in schema files are written, so that the value read back can
    // equal this one in the case of equal stamps.
    const TDateTime stamp = EncodeDateTime(2024, 3, 1, 10, 0, 0, 0);
    const QString file = WriteSchema(folder, QStringLiteral("s.xml"), {QStringLiteral("TAV")}, stamp);
    struct Case {
        TDateTime Version;
        TDDFOptions Options;
        bool Applied;
    };
    // The cases sit on both sides of the limit. A database one second older (1/86400 of a day)
    // gets the schema, one with the same stamp does not, and one a day newer gets it when forced.
    for (const Case& c : {Case{EncodeDate(1970, 1, 1), TDDFOptions(), true}, Case{stamp - 1.0 / 86400, TDDFOptions(), true},
                          Case{stamp, TDDFOptions(), false}, Case{stamp + 1, TDDFOptions(), false},
                          Case{stamp + 1, TDDFOptions{doForceUpdate}, true}}) {
        SCOPED_TRACE(DateTimeToStr(c.Version).toStdString());
        // A new recorder for each case, since a loaded schema and its calls would otherwise carry
        // over to the next.
        TRecordingDDF ddf;
        ddf.Version = c.Version;
        QStringList log;
        ddf.OnLog = [&](TObject*, const QString& line) { log << line; };
        // Both events write into the engine's own list, so their place among the engine calls is
        // checked too.
        ddf.OnBeforeDDF = [&](TObject*) { ddf.Calls << QStringLiteral("before"); };
        ddf.OnAfterDDF = [&](TObject*) { ddf.Calls << QStringLiteral("after"); };
        ddf.ApplySchemaFromFile(file, QStringLiteral("TAV"), QStringLiteral("TAVAlias"), c.Options);
        EXPECT_EQ(ddf.SchemaApplied, c.Applied);
        // The version is always read for the log; the whole file only when it is applied.
        EXPECT_EQ(ddf.Calls.value(0), QStringLiteral("version TAVAlias ZDDFInfo"));
        // value(0) gives an empty string when nothing was logged, so a missing line shows as a
        // mismatch and not as a crash.
        EXPECT_EQ(log.value(0), QStringLiteral("DB\"TAVAlias\" .. Schema TimeStamp: %1,  Database TimeStamp: %2")
                                    .arg(DateTimeToStr(stamp), DateTimeToStr(c.Version)));
        // When the schema is not applied only the list of contents has been read, and that does
        // not count as loaded.
        EXPECT_EQ(ddf.SchemaLoaded, c.Applied);
        if (c.Applied) {
            // Entry 0 is the version query, so the three from 1 on are the event, the apply and
            // the first table.
            EXPECT_EQ(ddf.Calls.mid(1, 3), (QStringList{QStringLiteral("before"),
                                                        QStringLiteral("apply TAV TAVAlias") + (c.Options.Contains(doForceUpdate) ? QStringLiteral(" forced") : QString()),
                                                        QStringLiteral("create Farms 2 1")}));
            // Taken from the end because the entry for Paddocks lies between the first table and
            // this event.
            EXPECT_EQ(ddf.Calls.last(), QStringLiteral("after"));
            EXPECT_EQ(log.value(1), QStringLiteral("Applying Schema \"TAV\" to Alias \"TAVAlias\" at \"(Unknown Location)\""));
        } else {
            // The version query stands alone: neither of the two events fires for a schema that is
            // not applied.
            EXPECT_EQ(ddf.Calls.size(), 1);
        }
    }
}

TEST(ProcessorBase, TheListOfDatabasesIsReadOnceUntilCleared)
{
    TestSupport::TempFolder folder;
    const TDateTime stamp = EncodeDate(2024, 3, 1);
    const QString first = WriteSchema(folder, QStringLiteral("a.xml"), {QStringLiteral("TAV"), QStringLiteral("TAVWork")}, stamp);
    const QString second = WriteSchema(folder, QStringLiteral("b.xml"), {QStringLiteral("ChemDB")}, stamp);
    TRecordingDDF ddf;
    // Equal stamps keep the first file from being applied, so just its list of contents is held
    // and not the whole schema.
    ddf.Version = stamp;
    ddf.ApplySchemaFromFile(first, QStringLiteral("TAV"), TDDFOptions());
    EXPECT_FALSE(ddf.SchemaApplied);
    EXPECT_EQ(ddf.SchemaFileName, first);
    // The list read from the first file still answers for a second file.
    try {
        // The names are looked up in the list from a.xml, TAV and TAVWork, while the message names
        // the file that was asked for. ADD_FAILURE does not throw, so reaching it cannot be
        // mistaken for the expected exception.
        ddf.ApplySchemaFromFile(second, QStringLiteral("ChemDB"), TDDFOptions());
        ADD_FAILURE() << "the second file's contents were read";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Database \"ChemDB\" not found in \"%1\"").arg(second));
    }
    ddf.Clear();
    // Clear() has dropped the old list, so ChemDB is found now. Force is needed because the
    // version still equals the stamp.
    ddf.ApplySchemaFromFile(second, QStringLiteral("ChemDB"), TDDFOptions{doForceUpdate});
    EXPECT_TRUE(ddf.SchemaApplied);
    EXPECT_TRUE(ddf.SchemaLoaded);

    // Once a whole file is loaded, further databases come from it without reading again.
    TRecordingDDF loaded;
    loaded.Version = 0;
    loaded.ApplySchemaFromFile(first, QStringLiteral("TAV"), TDDFOptions());
    EXPECT_TRUE(loaded.SchemaApplied);
    // With the file gone, a second read would fail, so the next apply can succeed only from what
    // is in memory.
    QFile::remove(first);
    loaded.Calls.clear();
    loaded.ApplySchemaFromFile(first, QStringLiteral("TAVWork"), TDDFOptions());
    EXPECT_TRUE(loaded.SchemaApplied);
    // The form without an alias uses the database name for both, hence the name twice.
    EXPECT_TRUE(loaded.Calls.contains(QStringLiteral("apply TAVWork TAVWork")));
}

TEST(ProcessorBase, EveryTableIsCreatedOrVerifiedAndAFailingOneDoesNotStopTheOthers)
{
    TestSupport::TempFolder folder;
    const QString file = WriteSchema(folder, QStringLiteral("s.xml"), {QStringLiteral("TAV")}, EncodeDate(2024, 3, 1));
    TRecordingDDF ddf;
    // Upper case on purpose: the schema says Farms, and the table must still be taken as existing
    // and be verified.
    ddf.Existing = {QStringLiteral("FARMS")};
    QStringList log;
    std::vector<std::pair<TDDFProgressMode, int>> progress;
    ddf.OnLog = [&](TObject*, const QString& line) {
        log << line;
        // The line is kept before the throw, so the test can check what was logged and that the
        // exception did not stop the apply.
        throw Exception(QStringLiteral("a log that fails is ignored"));
    };
    ddf.OnProgress = [&](TObject*, TDDFProgressMode mode, int value) {
        progress.emplace_back(mode, value);
        throw Exception(QStringLiteral("so is a progress display"));
    };
    ddf.ApplySchemaFromFile(file, QStringLiteral("TAV"), TDDFOptions());
    EXPECT_TRUE(ddf.SchemaApplied);
    EXPECT_TRUE(ddf.ErrorsOccurred);
    // The two entries skipped are the version query and the apply. Broken has none, and Paddocks
    // after it is still created.
    EXPECT_EQ(ddf.Calls.mid(2), (QStringList{QStringLiteral("verify Farms 2 1"), QStringLiteral("create Paddocks 1 0")}));
    EXPECT_TRUE(log.contains(QStringLiteral("Error processing table \"Broken\" - boom")));
    // The maximum is the number of tables, 3, and positions count from 0. Position 1 belongs to
    // Broken, which is reported although its creation fails.
    EXPECT_EQ(progress, (std::vector<std::pair<TDDFProgressMode, int>>{{dpMax, 3}, {dpPosition, 0}, {dpPosition, 1}, {dpPosition, 2}}));
}

TEST(ProcessorBase, ATableReadFromAFileIsBuiltAsItsDefinitionReads)
{
    // Lines the file's check lets through but that are read the long way or logged when applied.
    const QString text = QStringLiteral("; a comment\n  ID,A,0,0  \n\nName,S,50,1,Unnamed\n\"Quoted, Name\",S,5,0\n"
                                        "name,S,5,0\nFlag,B,0,0,-1\nWhen, D ,0, 1\nIndexes: \npk_T,ID,P\nByName,Name;When,\n"
                                        "TwoItems,Name\nByName,Name,C\n");
    // Run once under the recorder's own name and once as the server engine, because the defaults
    // given to fields depend on the class name.
    for (const bool server : {false, true}) {
        TRecordingDDF expected;
        if (server)
            expected.FClassName = QStringLiteral("TMSSQLDDF");
        QStringList expectedLog;
        expected.OnLog = [&](TObject*, const QString& line) { expectedLog << line; };
        TDDFTableDefs defs;
        // A direct parse supplies the expected result, so the test holds the path through a file
        // to the same reading without listing the fields by hand.
        expected.ParseTableDefinition(QStringLiteral("T"), text, defs);
        // The two lines are the field "name", a duplicate of "Name" but for case, and the second
        // index ByName. TwoItems has too few items and is dropped without a log line.
        ASSERT_EQ(expectedLog.size(), 2);

        TestSupport::TempFolder folder;
        TRecordingDDF writer;
        TDDFDatabaseSchema* s = writer.AddDatabase(QStringLiteral("TAV"));
        s->TimeStamp = EncodeDate(2024, 3, 1);
        s->Tables.Add(QStringLiteral("T"), text);
        const QString file = folder.File(QStringLiteral("t.xml"));
        writer.SaveToFile(file);

        TRecordingDDF ddf;
        if (server)
            ddf.FClassName = QStringLiteral("TMSSQLDDF");
        QStringList log;
        ddf.OnLog = [&](TObject*, const QString& line) {
            // Applying also logs stamps and progress in words, which the direct parse does not, so
            // only the structure errors are kept for comparison.
            if (line.startsWith(QLatin1String("Error in structure file")))
                log << line;
        };
        ddf.ApplySchemaFromFile(file, QStringLiteral("TAV"), TDDFOptions{doForceUpdate});
        EXPECT_EQ(FieldTexts(ddf.LastFields), FieldTexts(defs.Fields)) << server;
        QStringList indexes;
        for (int i = 0; i < defs.Indexes.Count(); ++i)
            indexes << QStringLiteral("%1 %2 %3").arg(defs.Indexes.Items(i)->Name, defs.Indexes.Items(i)->Fields).arg(int(defs.Indexes.Items(i)->Options));
        EXPECT_EQ(ddf.LastIndexes, indexes) << server;
        EXPECT_EQ(log, expectedLog) << server;

        // A definition changed after the file was read, in place or anew, is read as it now stands.
        TDDFList& tables = ddf.FindDatabase(QStringLiteral("TAV"))->Tables;
        tables.Items(0)->Definition.prepend(QStringLiteral("Second,S,5,0\n"));
        // With no existing tables given, T is created again and the recorder's last definitions
        // are replaced.
        ddf.ProcessTableDDF(QStringList(), QStringLiteral("TAV"), tables, TDDFOptions());
        EXPECT_EQ(FieldTexts(ddf.LastFields).front(), QStringLiteral("Second %1 5 0 ").arg(int(ftString)));
        EXPECT_EQ(ddf.LastFields.Count(), defs.Fields.Count() + 1);
        tables.Items(0)->Definition = QStringLiteral("Other,L,0,0\nIndexes:\nByOther,Other,U");
        ddf.ProcessTableDDF(QStringList(), QStringLiteral("TAV"), tables, TDDFOptions());
        EXPECT_EQ(FieldTexts(ddf.LastFields), (QStringList{QStringLiteral("Other %1 0 0 ").arg(int(ftInteger))}));
        EXPECT_EQ(ddf.LastIndexes, (QStringList{QStringLiteral("ByOther Other %1").arg(int(ixUnique))}));
    }
}

TEST(ProcessorBase, AServerEnginesProcessorGetsItsOwnDefaults)
{
    TRecordingDDF ddf;
    ddf.FClassName = QStringLiteral("TMSSQLDDF");
    TDDFTableDefs defs;
    // The two dbPost columns are spelt in different cases and both get their server default, while
    // Other keeps the 5 from its line.
    ddf.ParseTableDefinition(QStringLiteral("T"),
                             QStringLiteral("GUID,S,40,0\ndbPostDate,D,0,0\nDBPOSTUSER,S,128,0\nFlag,B,0,0,-1\nOther,L,0,0,5"), defs);
    QStringList defaults;
    for (int i = 0; i < defs.Fields.Count(); ++i)
        defaults << defs.Fields.Items(i)->DefaultValue;
    EXPECT_EQ(defaults, (QStringList{QStringLiteral("(('{'+CONVERT([varchar](40),newid(),0))+'}')"), QStringLiteral("GetDate()"),
                                     QStringLiteral("SUSER_SNAME()"), QStringLiteral("(0)"), QStringLiteral("5")}));
    // Only the column spelt exactly GUID gets the key text.
    ddf.ParseTableDefinition(QStringLiteral("T"), QStringLiteral("guid,S,40,0"), defs);
    // Item 0 is the new field because a parse starts the definitions afresh, even when they are
    // used again.
    EXPECT_EQ(defs.Fields.Items(0)->DefaultValue, QString());
    // The base makes no SQL of its own.
    EXPECT_THROW(ddf.GetCreateTableSQL(QStringLiteral("T"), defs.Fields, defs.Indexes, TDDFOptions()), Exception);
}

TEST(ProcessorBase, RegistryValuesFallBackToTheDefault)
{
    // The test writes and deletes a key, so without the variable it stops here and leaves the
    // user's registry untouched.
    if (!qEnvironmentVariableIsSet("TAV_MACHINE_DIR"))
        GTEST_SKIP() << "runs under CTest, with a registry of its own";
    const QString key = QStringLiteral("\\Software\\Brindell\\SchemaTest");
    {
        // The block closes this registry object before the value is read back through a separate
        // call.
        TNTRegistry reg;
        ASSERT_TRUE(reg.OpenKey(key, true));
        reg.WriteString(QStringLiteral("Path"), QStringLiteral("/data/x"));
    }
    EXPECT_EQ(TCustomDDF::GetRegistryValue(HKEY_CURRENT_USER, key, QStringLiteral("Path"), QStringLiteral("none")), QStringLiteral("/data/x"));
    EXPECT_EQ(TCustomDDF::GetRegistryValue(HKEY_CURRENT_USER, key, QStringLiteral("Missing"), QStringLiteral("none")), QStringLiteral("none"));
    // The value was written under the current user, so the same key under the local machine has
    // nothing to give and the default is returned.
    EXPECT_EQ(TCustomDDF::GetRegistryValue(HKEY_LOCAL_MACHINE, key, QStringLiteral("Path"), QStringLiteral("none")), QStringLiteral("none"));
    // Removes the key so that a later run starts without it. The checks above are EXPECTs, which
    // let the test go on to this line when they fail.
    TNTRegistry().DeleteKey(key);
}
