// The saved-job editor reads the rows of the job it edits, not the record tables it writes: opened
// from the diary and saved unchanged, every kind of job reads as many rows once thousands of other
// jobs' records lie in every record table as it read without them (and on the embedded engine, the
// engine's own steps do not grow with them either, as they would for a scan).

#include "tests/Cropping/JobEditor/JobCases.h"

#include "Shared/Common/RecsCvt.h"
#include "src/Platform/Data/ReadCounts.h"

#include <algorithm>

using namespace JobCases;

namespace {

// The other jobs' records in each record table: twice this many doublings of one row.
constexpr int Doublings = 11;
constexpr int OtherRecords = 1 << Doublings;

// The engine's steps a job's opening and save still take for each other record, where a statement
// has no index to read by: the sowing page's last sowing of the chosen variety (CropRecs has no index
// of its variety) and the chemical page's last spray's settings (the newest of every spray record,
// by URI, which ChemRecs does not index). Every other kind takes none.
double KnownStepsPerOtherRecord(const TJobCase& c)
{
    const std::string name = c.Name;
    if (name == "sowing" || name == "sowing with its machine")
        return 5;
    if (name == "chemical")
        return 13;
    return 0;
}

class JobReads : public JobCasesFixture, public ::testing::WithParamInterface<size_t> {
protected:
    // Thousands of other jobs' records in every record table of the diary: a job each, on the third
    // paddock in the season before the job's, where no keyed read of the job reaches them.
    void AddOtherJobs()
    {
        QStringList tables;
        for (int recsID = 1; recsID <= MaxRecsID; ++recsID) {
            QString table;
            try {
                table = GetTableNameForRecsID(recsID);
            } catch (const std::exception&) {
                continue;
            }
            if (table.isEmpty() || tables.contains(table, Qt::CaseInsensitive))
                continue;
            // Only the tables of the dataset that hold jobs on paddocks (not those of another kind of
            // record, nor those of another edition's dataset).
            TkxQuery columns;
            columns.SetDatabaseName(QStringLiteral("TavLocal"));
            columns.SetSQLText(QStringLiteral("SELECT * FROM %1 WHERE (1 = 0)").arg(table));
            try {
                columns.Open();
            } catch (const std::exception&) {
                continue;
            }
            bool all = true;
            for (const char* column : {"JobNo", "TheDate", "Year", "PdkID", "CropCode"})
                all = all && columns.FindField(QString::fromLatin1(column));
            if (all)
                tables << table;
        }
        ASSERT_TRUE(tables.contains(QStringLiteral("MachRecs"), Qt::CaseInsensitive));
        for (const QString& table : tables) {
            Exec(QStringLiteral("INSERT INTO %1 (ClientID, JobNo, TheDate, [Year], PdkID, CropCode) VALUES (1, 900000, #6/1/2004#, '2004', 33, 'A')").arg(table));
            for (int d = 0; d < Doublings; ++d)
                Exec(QStringLiteral("INSERT INTO %1 (ClientID, JobNo, TheDate, [Year], PdkID, CropCode) SELECT ClientID, JobNo + %2, TheDate, [Year], "
                                    "PdkID, CropCode FROM %1 WHERE JobNo >= 900000")
                         .arg(table)
                         .arg(1 << d));
            ASSERT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE JobNo >= 900000").arg(table)).toInt(), OtherRecords) << table.toStdString();
        }
    }

    // What the job's opening from the diary and its unchanged save read.
    TDbReadCounts OpenAndSave(const TJobCase& c)
    {
        const TDbReadCounts before = DbReadCounts();
        EditFromTheDiary(c.RecsID, [&](TPadEditRecsForm& editor) {
            EXPECT_NE(PageOf(editor, c.RecsID), nullptr) << c.Name << ": the page of the job's records";
            Click(editor.Save);
        });
        return DbReadCounts() - before;
    }
};

} // namespace

TEST_P(JobReads, OnlyTheJobsRows)
{
    const TJobCase& c = Cases[GetParam()];
    ASSERT_NE(OpenDiary(), nullptr);
    Prepare(c, {31, 32});
    EnterJob(c, {31, 32});
    ASSERT_GT(Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + GetTableNameForRecsID(c.RecsID)).toInt(), 0) << c.Name << ": the wizard saved the job";
    // Once for what a first opening reads and keeps, then counted.
    OpenAndSave(c);
    const TDbReadCounts alone = OpenAndSave(c);
    ASSERT_GT(alone.Rows, 0) << c.Name << ": the opening read the job";

    AddOtherJobs();
    OpenAndSave(c);
    const TDbReadCounts beside = OpenAndSave(c);
    // The same reading, give or take a few rows of lists brought up to date after the tables changed.
    EXPECT_LE(beside.Rows, alone.Rows + 20) << c.Name << ": rows read beside " << OtherRecords << " other records of every kind, against " << alone.Rows
                                           << " alone";
    if (!OnServer()) {
        EXPECT_LT(beside.EngineSteps - alone.EngineSteps, (KnownStepsPerOtherRecord(c) + 0.5) * OtherRecords)
            << c.Name << ": the engine's steps grew by " << beside.EngineSteps - alone.EngineSteps << " for " << OtherRecords
            << " other records of every kind (a scan of a record table)";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, JobReads, ::testing::Range(size_t(0), std::size(Cases)), [](const ::testing::TestParamInfo<size_t>& info) {
    std::string name = Cases[info.param].Name;
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    return name;
});
