// Deleting paddock activity records on a seeded client dataset: which child and job rows go with a
// record, what a crop-record delete may touch, and that a failure part way leaves every row in place.

#include "Shared/Delete/RecDelete.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "tests/Shared/Delete/DeleteFixture.h"

#include <gtest/gtest.h>

namespace {

const QStringList Touched{QStringLiteral("ChemRecs"), QStringLiteral("ChemRecsTgt"), QStringLiteral("JobNotes"),
                          QStringLiteral("ProjectJobs"), QStringLiteral("FertRecs")};

class RecDeleteTest : public DeleteFixture {
protected:
    void SetUp() override
    {
        DeleteFixture::SetUp();
        SetCurrentClientID(1);
        RegisterTables(Touched);
        // Job 100: two chemical records on paddocks 5 and 6 sharing the targets of key 50; record 3 of
        // job 101 on paddock 5 in another season, and one record of client 2 on paddock 5.
        const char* chem[] = {"1, 1, 100, '2005', 5, 'W', 0, 50", "1, 2, 100, '2005', 6, 'W', 0, 50",
                              "1, 3, 101, '2006', 5, 'W', 0, 51", "2, 4, 102, '2005', 5, 'W', 0, 52"};
        for (const char* row : chem)
            Exec(QStringLiteral("INSERT INTO ChemRecs (ClientID, AutoRecID, JobNo, [Year], PdkID, CropCode, PABRID, ChemRecsKey) "
                                "VALUES (%1)")
                     .arg(QString::fromLatin1(row)));
        for (int key : {50, 50, 51, 52})
            Exec(QStringLiteral("INSERT INTO ChemRecsTgt (ClientID, ChemRecsKey, TargetID) VALUES (1, %1, 9)").arg(key));
        for (int job : {100, 101}) {
            Exec(QStringLiteral("INSERT INTO JobNotes (ClientID, JobNo, Notes) VALUES (1, %1, 'n')").arg(job));
            Exec(QStringLiteral("INSERT INTO ProjectJobs (ClientID, ProjectJobID, ProjectID, JobNo) VALUES (1, %1, 1, %1)").arg(job));
        }
        Exec(QStringLiteral("INSERT INTO FertRecs (ClientID, JobNo, [Year], PdkID, CropCode, PABRID) VALUES (1, 103, '2005', 5, 'W', 0)"));
    }
    // The chemical record with the ID, as the diary hands it over: a live query named after its table.
    std::unique_ptr<TkxQuery> Record(int id)
    {
        auto q = std::make_unique<TkxQuery>();
        q->SetName(QStringLiteral("ChemRecs"));
        q->SetDatabaseName(TavLocalDBName);
        q->SetSQLText(QStringLiteral("SELECT * FROM ChemRecs WHERE AutoRecID = %1").arg(id));
        q->SetRequestLive(true);
        q->Open();
        return q;
    }
    QString State()
    {
        return QStringList{Rows(QStringLiteral("SELECT AutoRecID FROM ChemRecs ORDER BY AutoRecID")).join(QLatin1Char(',')),
                           Rows(QStringLiteral("SELECT ChemRecsKey FROM ChemRecsTgt ORDER BY ChemRecsKey")).join(QLatin1Char(',')),
                           Rows(QStringLiteral("SELECT JobNo FROM JobNotes ORDER BY JobNo")).join(QLatin1Char(',')),
                           Rows(QStringLiteral("SELECT JobNo FROM ProjectJobs ORDER BY JobNo")).join(QLatin1Char(','))}
            .join(QStringLiteral(" / "));
    }
};

} // namespace

TEST_F(RecDeleteTest, SharedChildrenAndJobRowsGoWithTheLastRecordThatHoldsThem)
{
    struct Case { int id; const char* state; };
    const Case cases[] = {
        // The other record of job 100 still shares the targets, notes and project link.
        {1, "2,3,4 / 50,50,51,52 / 100,101 / 100,101"},
        {2, "3,4 / 51,52 / 101 / 101"},
        {3, "4 / 52 /  / "},
    };
    for (const Case& c : cases) {
        auto record = Record(c.id);
        EXPECT_TRUE(DeleteJobOrRecord(record.get(), doMarkViewsStale)) << c.id;
        EXPECT_EQ(State(), QString::fromLatin1(c.state)) << c.id;
        EXPECT_FALSE(TavDatabase->InTransaction());
    }
}

TEST_F(RecDeleteTest, DeclinedConfirmationDeletesNothing)
{
    const QString before = State();
    Dialogs.Answer = mrNo;
    auto record = Record(3);
    EXPECT_FALSE(DeleteJobOrRecord(record.get(), DefaultDeleteOptions));
    EXPECT_EQ(State(), before);
    ASSERT_FALSE(Dialogs.Shown.isEmpty());
    EXPECT_TRUE(Dialogs.Shown[0].contains(QStringLiteral("Are you sure you want to delete the selected record?")));
}

TEST_F(RecDeleteTest, AFailurePartWayLeavesTheRecordAndItsChildren)
{
    // The targets and the project link go before the notes, which refuse: all of it comes back.
    MakeTableRefuseChanges(QStringLiteral("JobNotes"));
    const QString before = State();
    auto record = Record(3);
    EXPECT_ANY_THROW(DeleteJobOrRecord(record.get(), doMarkViewsStale));
    EXPECT_FALSE(TavDatabase->InTransaction());
    EXPECT_EQ(State(), before);
}

TEST_F(RecDeleteTest, CropRecordsAreDeletedOnlyForTheGivenPaddockSeasonOfTheCurrentClient)
{
    struct Case { int pdk; const char* season; const char* crop; const char* left; bool refused; };
    const Case cases[] = {
        {0, "", "", "1,2,3,4", true},       // no paddock, season or crop: never the whole table
        {5, "2005", "", "2,3,4", false},    // client 2's record on paddock 5 stays
        {5, "", "", "2,4", false},
        {0, "2005", "W", "4", false},
    };
    for (const Case& c : cases) {
        if (c.refused)
            EXPECT_THROW(DeleteCropRecords(QStringLiteral("ChemRecs"), c.pdk, QString::fromLatin1(c.season),
                                           QString::fromLatin1(c.crop), -999, 0),
                         EBadParam);
        else
            DeleteCropRecords(QStringLiteral("ChemRecs"), c.pdk, QString::fromLatin1(c.season), QString::fromLatin1(c.crop), -999, 0);
        EXPECT_EQ(Rows(QStringLiteral("SELECT AutoRecID FROM ChemRecs ORDER BY AutoRecID")).join(QLatin1Char(',')),
                  QString::fromLatin1(c.left))
            << c.pdk << " " << c.season;
    }
    // A table that is not a record table is refused too.
    EXPECT_THROW(DeleteCropRecords(QStringLiteral("ChemRecs; DROP TABLE Farms"), 5, QString(), QString(), -999, 0), EBadParam);
}
