// A client dataset built from the shipped schema, filled, then upgraded by an edited schema.

#include "tests/src/DbDDF/DDFFixture.h"

namespace {

// Rows of a table ordered as stored, each as "column=value" texts for the columns named.
QStringList Snapshot(DDFFixture& f, const QString& table, const QStringList& columns)
{
    // Quoted so that a column name cannot be read as an SQL keyword.
    QStringList quoted;
    for (const QString& c : columns)
        quoted << QLatin1Char('"') + c + QLatin1Char('"');
    QStringList out;
    // A rebuild that stored the rows in another order would show as a difference, since the lists
    // are compared position by position.
    for (const QVariantList& row : f.Rows(Alias, QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY rowid").arg(quoted.join(QLatin1Char(',')), table))) {
        QStringList values;
        // The query selects the columns in the order of the list, so one index serves both. NULL
        // is written out to keep it apart from empty text: "FarmID=5 Farm=Hill Farmcode=NULL
        // UserPick=0".
        for (qsizetype i = 0; i < row.size(); ++i)
            values << columns[i] + QLatin1Char('=') + (row[i].isNull() ? QStringLiteral("NULL") : row[i].toString());
        out << values.join(QLatin1Char(' '));
    }
    return out;
}

} // namespace

// Builds a dataset from the shipped schema before each test, then applies edited copies of that
// schema to it. The first test edits through EditedSchema(), which moves the time stamp on, and
// applies the result without force. The second keeps one loaded schema, adds change after change
// to it, and forces each application because its time stamp stays the same. Both compare the rows
// with those from before and read the log for the way a table was changed.
class Upgrade : public DDFFixture {
protected:
    void SetUp() override
    {
        DDFFixture::SetUp();
        NewDatabase(Alias);
        SchemaFile = TestSupport::SourceFile(QStringLiteral("data/dbSchema.xml"));
        auto ddf = NewProcessor();
        ddf->ApplySchemaFromFile(SchemaFile, Alias, TDDFOptions());
        // A fatal failure here keeps the test body from running on a dataset that is not complete.
        ASSERT_EQ(ErrorLines(), QStringList());
        // The lines of the first build would otherwise mix with those of the upgrade the tests
        // look at.
        Log.clear();
    }

    // The shipped schema with its dataset's definitions edited, saved under a later time stamp.
    QString EditedSchema(const std::function<void(TDDFDatabaseSchema&)>& edit, double laterBy = 1.0 / 86400)
    {
        // Loaded anew on each call, so the edits of one call do not carry over to the next, and
        // the shipped file is not written to.
        auto ddf = LoadSchemaFile(QStringLiteral("dbSchema.xml"));
        TDDFDatabaseSchema& schema = *ddf->FindDatabase(Alias);
        edit(schema);
        // The stamp counts in days, so 1.0 / 86400 is one second. Without the step the schema
        // would be as old as the dataset, and an application without force would be held back.
        schema.TimeStamp += laterBy;
        const QString file = Folder.File(QStringLiteral("edited%1.xml").arg(++Edits));
        ddf->SaveToFile(file);
        return file;
    }

    // The reference leads into the schema itself: a new Definition set through it is what
    // SaveToFile writes.
    static TDDFItem& Table(TDDFDatabaseSchema& schema, const char* name)
    {
        TDDFItem* item = schema.Tables.Find(QLatin1String(name));
        EXPECT_TRUE(item) << name;
        return *item;
    }

    QString SchemaFile;
    // Numbers the edited files, in EditedSchema() and in the test that saves its own, so the names
    // do not collide.
    int Edits = 0;
};

TEST_F(Upgrade, AddedChangedAndDroppedColumnsAndChangedIndexesKeepEveryRowAndValue)
{
    // Rows with a gap in their counter numbers; the highest number was deleted.
    Exec(Alias, QStringLiteral("INSERT INTO ChemRecs (AutoRecID, JobNo, TheDate, Year, PdkID, CropCode, Applied, Rate, Target, BatchNo) VALUES "
                               "(1, 100, 45000.5, '2023', 7, 'W', -1, 1.25, 'Annual ryegrass and wild radish', 'B-1'),"
                               "(2, 101, 45001, '2023', 8, 'B', 0, 0.5, NULL, 'B-2'),"
                               "(7, 102, NULL, '2024', NULL, NULL, -1, NULL, 'Aphids', NULL),"
                               "(9, 103, 45002, '2024', 9, 'C', 0, 2, 'x', 'y')"));
    // The highest number left is 7, while the counter has already given 9. The insert after the
    // upgrade must therefore get 10 and not 8.
    Exec(Alias, QStringLiteral("DELETE FROM ChemRecs WHERE AutoRecID = 9"));
    Exec(Alias, QStringLiteral("INSERT INTO FertRecs (AutoRecID, JobNo, PdkID, Year, CropCode, Rate, BatchNo) VALUES "
                               "(3, 200, 11, '2022', 'W', 100, 'F-1'), (4, 201, NULL, '2023', 'O', 50.25, NULL)"));
    Exec(Alias, QStringLiteral("INSERT INTO PlannedJobs (JobNo, PlanNo, PABRName, Season, ConvertedToJobNo) VALUES "
                               "(40, 1, 'Spring spray', '2024', 102), (41, 2, NULL, '2025', NULL)"));
    Exec(Alias, QStringLiteral("INSERT INTO Farms (FarmID, Farm, Farmcode, UserPick, ClientID) VALUES (1, 'Home', 'HM', -1, 3), (5, 'Hill', NULL, 0, NULL)"));

    // The lists name columns that exist both before and after the upgrade, so the same query can
    // be run on either side of it.
    const QStringList chemKept{QStringLiteral("AutoRecID"), QStringLiteral("JobNo"), QStringLiteral("TheDate"), QStringLiteral("Year"), QStringLiteral("PdkID"),
                               QStringLiteral("CropCode"), QStringLiteral("Applied"), QStringLiteral("Rate"), QStringLiteral("Target"),
                               QStringLiteral("BatchNo")};
    const QStringList fertKept{QStringLiteral("AutoRecID"), QStringLiteral("JobNo"), QStringLiteral("PdkID"), QStringLiteral("Year"), QStringLiteral("CropCode"),
                               QStringLiteral("Rate"), QStringLiteral("BatchNo")};
    const QStringList farmKept{QStringLiteral("FarmID"), QStringLiteral("Farm"), QStringLiteral("Farmcode"), QStringLiteral("UserPick")};
    const QStringList chemBefore = Snapshot(*this, QStringLiteral("ChemRecs"), chemKept);
    const QStringList fertBefore = Snapshot(*this, QStringLiteral("FertRecs"), fertKept);
    // ConvertedToJobNo is left out because the upgrade drops it.
    const QStringList plannedKept{QStringLiteral("JobNo"), QStringLiteral("PlanNo"), QStringLiteral("PABRName"), QStringLiteral("Season")};
    const QStringList plannedBefore = Snapshot(*this, QStringLiteral("PlannedJobs"), plannedKept);
    const QStringList farmBefore = Snapshot(*this, QStringLiteral("Farms"), farmKept);
    const double oldDate = StoredVersionDate(Alias);

    const QString edited = EditedSchema([](TDDFDatabaseSchema& s) {
        // ChemRecs: a longer text (rebuilt), a new column and a changed index.
        TDDFItem& chem = Table(s, "ChemRecs");
        // A text longer than its former size cannot be had by adding a column, so this one edit
        // sends the whole table through a rebuild, and the new Notes column goes with it.
        chem.Definition = ReplaceLine(chem.Definition, QStringLiteral("Target,"), QStringLiteral("Target,S,60,0"));
        chem.Definition = InsertLineAfter(chem.Definition, QStringLiteral("MixID,"), QStringLiteral("Notes,M,0,0"));
        // The second JobNo in the search text picks the index line; the field line of that name
        // has a type letter in this place.
        chem.Definition = ReplaceLine(chem.Definition, QStringLiteral("JobNo,JobNo"), QStringLiteral("JobNo,JobNo;TheDate,"));
        // FertRecs: a new column added in place.
        TDDFItem& fert = Table(s, "FertRecs");
        fert.Definition = InsertLineAfter(fert.Definition, QStringLiteral("MixID,"), QStringLiteral("Notes,M,0,0"));
        // PlannedJobs: a column dropped in place with the index that names it, another index added.
        TDDFItem& planned = Table(s, "PlannedJobs");
        // The field and the index share a name, so what follows the comma tells them apart: "L"
        // for the field, the name again for the index. An empty replacement takes the field out.
        planned.Definition = ReplaceLine(planned.Definition, QStringLiteral("ConvertedToJobNo,L"), QString());
        planned.Definition = ReplaceLine(planned.Definition, QStringLiteral("ConvertedToJobNo,ConvertedToJobNo"), QStringLiteral("Season,Season;PlanNo,C"));
        // Farms: a required column with a default, and an index on other fields.
        TDDFItem& farms = Table(s, "Farms");
        // Required, but with a default, so it can be added in place although Farms holds rows; the
        // rows then take "North".
        farms.Definition = InsertLineAfter(farms.Definition, QStringLiteral("ServerGUID,"), QStringLiteral("Region,S,20,1,North"));
        // The index keeps its name and changes its second field, which is logged as changed fields
        // and not as a change in the number of indexes.
        farms.Definition = ReplaceLine(farms.Definition, QStringLiteral("Farm,Farm;ClientID,"), QStringLiteral("Farm,Farm;Farmcode,C"));
    });
    auto ddf = NewProcessor();
    // Applied without force, so the later time stamp alone has to let it through.
    ddf->ApplySchemaFromFile(edited, Alias, TDDFOptions());
    ASSERT_TRUE(ddf->SchemaApplied);
    EXPECT_EQ(ErrorLines(), QStringList());
    EXPECT_FALSE(ddf->ErrorsOccurred);

    // The log is checked in three separate groups, so nothing is said here about the order of the
    // groups among themselves.
    EXPECT_TRUE(LogHasInOrder({
        QStringLiteral("Verifying Farms"),
        QStringLiteral("Reconfiguring Table: Farms"),
        QStringLiteral("Reason:  <New field \"Region\"> "),
        QStringLiteral("New Column: ALTER TABLE [Farms] ADD COLUMN [Region] text(20) NOT NULL"),
        QStringLiteral("Table Farms  <Index \"Farm\" Fields changed> "),
    }));
    // The rebuild in steps: a new table is made as ZTempTable, the old one is moved aside, and the
    // new one takes its name. The index line comes after the renames, so the indexes are settled
    // on the new table. FertRecs, with just a new column, goes without all this.
    EXPECT_TRUE(LogHasInOrder({
        QStringLiteral("Verifying ChemRecs"),
        QStringLiteral("Reconfiguring Table: ChemRecs"),
        QStringLiteral("Reason:  <New field \"Notes\"> <Field \"Target\" Size changed> "),
        QStringLiteral("Slow Change"),
        QStringLiteral("Creating ZTempTable"),
        QStringLiteral("Renaming ChemRecs to _OldChemRecs"),
        QStringLiteral("Renaming ZTempTable to ChemRecs"),
        QStringLiteral("Table ChemRecs  Number of indexes has changed"),
        QStringLiteral("Verifying FertRecs"),
        QStringLiteral("Reconfiguring Table: FertRecs"),
        QStringLiteral("Reason:  <New field \"Notes\"> "),
        QStringLiteral("New Column: ALTER TABLE [FertRecs] ADD COLUMN [Notes] memo"),
        QStringLiteral("Verifying CropRecs"),
    }));
    // One index was exchanged for another, so the schema lists as many as before. The number still
    // differs at the comparison, because the old index was dropped together with its column.
    EXPECT_TRUE(LogHasInOrder({
        QStringLiteral("Verifying PlannedJobs"),
        QStringLiteral("Reconfiguring Table: PlannedJobs"),
        QStringLiteral("Reason:  <Dropped field \"ConvertedToJobNo\"> "),
        QStringLiteral("New Column: DROP INDEX [ConvertedToJobNo] ON [PlannedJobs]"),
        QStringLiteral("New Column: ALTER TABLE [PlannedJobs] DROP COLUMN [ConvertedToJobNo]"),
        QStringLiteral("Table PlannedJobs  Number of indexes has changed"),
        QStringLiteral("Recreating Queries"),
        QStringLiteral("Setting DB Version Date completed."),
        QStringLiteral("Completed"),
    }));

    // Every row and value is still there, counter numbers included.
    EXPECT_EQ(Snapshot(*this, QStringLiteral("ChemRecs"), chemKept), chemBefore);
    EXPECT_EQ(Snapshot(*this, QStringLiteral("FertRecs"), fertKept), fertBefore);
    EXPECT_EQ(Snapshot(*this, QStringLiteral("Farms"), farmKept), farmBefore);
    EXPECT_EQ(Snapshot(*this, QStringLiteral("PlannedJobs"), plannedKept), plannedBefore);
    // Both farms were there before the column, so the value comes from its default.
    EXPECT_EQ(Rows(Alias, QStringLiteral("SELECT Region FROM Farms")), (std::vector<QVariantList>{{QStringLiteral("North")}, {QStringLiteral("North")}}));
    // The counter goes on after the highest number ever given, not after the highest left.
    Exec(Alias, QStringLiteral("INSERT INTO ChemRecs (JobNo) VALUES (104)"));
    EXPECT_EQ(Value(Alias, QStringLiteral("SELECT AutoRecID FROM ChemRecs WHERE JobNo = 104")).toInt(), 10);
    // No trace of the rebuild is left.
    EXPECT_EQ(Value(Alias, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name IN ('ZTempTable', '_OldChemRecs')")).toInt(), 0);

    // The structure is the edited one, and the edited schema now finds nothing to change.
    TAccessDDF reader;
    // Reads the structure back from the database, under a name of its own, so the checks below do
    // not look at the edited file.
    reader.ExtractSchema(Alias, QStringLiteral("X"), TDDFOptions(), nullptr);
    const QString chem = reader.FindDatabase(QStringLiteral("X"))->Tables.Find(QStringLiteral("ChemRecs"))->Definition;
    EXPECT_TRUE(chem.contains(QLatin1String("Target,S,60,0")));
    EXPECT_TRUE(chem.contains(QLatin1String("Notes,M,0,0")));
    const QString planned = reader.FindDatabase(QStringLiteral("X"))->Tables.Find(QStringLiteral("PlannedJobs"))->Definition;
    EXPECT_FALSE(planned.contains(QLatin1String("ConvertedToJobNo")));
    EXPECT_TRUE(planned.contains(QLatin1String("Season,Season;PlanNo,C")));
    // The edited line had no C at its end, yet the index is read back with one. The comparison has
    // to overlook this option, or the same schema would find a change each time.
    EXPECT_TRUE(chem.contains(QLatin1String("JobNo,JobNo;TheDate,C")));
    EXPECT_TRUE(chem.contains(QLatin1String("pk_ChemRecs,AutoRecID,PC")));
    EXPECT_GT(StoredVersionDate(Alias), oldDate);
    Log.clear();
    auto again = NewProcessor();
    // Forced, because the version date would otherwise hold the same schema back and the loop
    // below would have nothing to look at.
    again->ApplySchemaFromFile(edited, Alias, TDDFOptions{doForceUpdate});
    for (const QString& line : Log)
        EXPECT_FALSE(line.startsWith(QLatin1String("Reconfiguring")) || line.startsWith(QLatin1String("Table "))) << line.toStdString();
    EXPECT_EQ(ErrorLines(), QStringList());
}

TEST_F(Upgrade, ChangedTypesRequiredFlagsDefaultsAndKeysRebuildTheTable)
{
    // The values are chosen to survive all four changes: the towns are digits and can become
    // numbers, and both codes are filled so that the column can become required.
    Exec(Alias, QStringLiteral("INSERT INTO Farms (FarmID, Farm, Farmcode, NearestTown) VALUES (1, 'Home', 'HM', '12'), (2, 'Hill', 'HL', '40')"));
    // Line is the beginning of the definition line to replace, and Reason the text the log must
    // then give, with its closing space.
    struct Case {
        const char* Line;
        const char* Replacement;
        const char* Reason;
    };
    // One change after the other, each applied on top of the last.
    auto source = LoadSchemaFile(QStringLiteral("dbSchema.xml"));
    // A reference into `source`, so each replacement stays in place for the cases after it.
    TDDFItem& farms = Table(*source->FindDatabase(Alias), "Farms");
    for (const Case c : {Case{"NearestTown,", "NearestTown,L,0,0", "<Field \"NearestTown\" Datatype changed> "},
                         Case{"Farmcode,", "Farmcode,S,20,1", "<Field \"Farmcode\" Required changed> "},
                         Case{"UserPick,", "UserPick,B,0,0,-1", "<Field \"UserPick\" Default changed> "},
                         Case{"pk_Farms,", "pk_Farms,FarmID;Farm,P", "<Index \"pk_Farms\" Primary key changed> "}}) {
        SCOPED_TRACE(c.Replacement);
        Log.clear();
        farms.Definition = ReplaceLine(farms.Definition, QLatin1String(c.Line), QLatin1String(c.Replacement));
        const QString edited = Folder.File(QStringLiteral("edited%1.xml").arg(++Edits));
        source->SaveToFile(edited);
        auto ddf = NewProcessor();
        // The time stamp is not moved on between the cases, so each application has to be forced.
        ddf->ApplySchemaFromFile(edited, Alias, TDDFOptions{doForceUpdate});
        EXPECT_EQ(ErrorLines(), QStringList());
        EXPECT_TRUE(LogHasInOrder({QStringLiteral("Reconfiguring Table: Farms"), QStringLiteral("Reason:  ") + QLatin1String(c.Reason),
                                   QStringLiteral("Slow Change"), QStringLiteral("Renaming ZTempTable to Farms")}));
        // Checked after each rebuild. NearestTown is not among these columns because its type
        // changes; it is looked at once all the cases are through.
        EXPECT_EQ(Rows(Alias, QStringLiteral("SELECT FarmID, Farm, Farmcode FROM Farms ORDER BY FarmID")),
                  (std::vector<QVariantList>{{1, QStringLiteral("Home"), QStringLiteral("HM")}, {2, QStringLiteral("Hill"), QStringLiteral("HL")}}));
    }
    // The text that became a number is a number now; the new default fills new rows.
    EXPECT_EQ(Value(Alias, QStringLiteral("SELECT typeof(NearestTown) FROM Farms WHERE FarmID = 1")).toString(), QStringLiteral("integer"));
    // Gives the two key fields and the code that is now required, and leaves UserPick to its
    // default.
    Exec(Alias, QStringLiteral("INSERT INTO Farms (FarmID, Farm, Farmcode) VALUES (3, 'Flat', 'FL')"));
    EXPECT_EQ(Value(Alias, QStringLiteral("SELECT UserPick FROM Farms WHERE FarmID = 3")).toInt(), -1);
    // Farmcode is missing, and it has no default to stand in, so the row must be refused.
    EXPECT_THROW(Exec(Alias, QStringLiteral("INSERT INTO Farms (FarmID, Farm) VALUES (4, 'No code')")), Exception);
}
