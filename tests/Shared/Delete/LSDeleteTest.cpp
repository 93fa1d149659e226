// Deleting livestock activities on a seeded treatment job of four mobs: the whole job or one mob's
// record with its labour and batch rows, the questions asked, and that a failure part way leaves every
// row as it was.

#include "Shared/Delete/RecDelete.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "tests/Shared/Delete/DeleteFixture.h"

#include <gtest/gtest.h>

namespace {

// Answers the questions whose text holds a given part, the others with their default; keeps them all.
class TAnswers : public TModalHandler {
public:
    TModalResult Execute(TModalRequest& request) override
    {
        Shown << request.Text;
        for (const auto& [part, answer] : Rules)
            if (request.Text.contains(part))
                return answer;
        return request.DefaultResult;
    }
    QList<QPair<QString, TModalResult>> Rules;
    QStringList Shown;
};

class LSDeleteTest : public DeleteFixture {
protected:
    void SetUp() override
    {
        DeleteFixture::SetUp();
        SetCurrentClientID(1);
        for (int mob = 1; mob <= 4; ++mob) {
            Exec(QStringLiteral("INSERT INTO LS_MobRecs (ClientID, JobNo, TheDate, MobID, PdkID, ActivityID, MobRecsKey, BatchID) "
                                "VALUES (1, 300, 38000, %1, 5, 101, %1, 7%1)")
                     .arg(mob));
            Exec(QStringLiteral("INSERT INTO LS_MobStats (ClientID, JobNo, TheDate, MobID, PdkID) VALUES (1, 300, 38000, %1, 5)").arg(mob));
            Exec(QStringLiteral("INSERT INTO LS_Attributes (ClientID, JobNo, MobID, PdkID) VALUES (1, 300, %1, 5)").arg(mob));
            Exec(QStringLiteral("INSERT INTO LabrRecs (ClientID, WorkRecsKey, LabrID) VALUES (1, %1, 1)").arg(mob));
            Exec(QStringLiteral("INSERT INTO ChemRecsBatch (ClientID, BatchID, BatchNo) VALUES (1, 7%1, 'B')").arg(mob));
        }
        Exec(QStringLiteral("INSERT INTO JobNotes (ClientID, JobNo, Notes) VALUES (1, 300, 'n')"));
        Exec(QStringLiteral("INSERT INTO LS_StockNumbers (ClientID, JobNo) VALUES (1, 300)"));
        FOld = SetModalHandler(&Answers);
    }
    void TearDown() override
    {
        SetModalHandler(FOld);
        DeleteFixture::TearDown();
    }
    std::unique_ptr<TkxQuery> Treatment(int mob)
    {
        auto q = std::make_unique<TkxQuery>();
        q->SetName(QStringLiteral("VetRecs"));
        q->SetDatabaseName(TavLocalDBName);
        q->SetSQLText(QStringLiteral("SELECT * FROM LS_MobRecs WHERE JobNo = 300 AND MobID = %1").arg(mob));
        q->Open();
        return q;
    }
    QString State()
    {
        QStringList parts;
        for (const char* sql : {"SELECT MobID FROM LS_MobRecs ORDER BY MobID", "SELECT MobID FROM LS_MobStats ORDER BY MobID",
                                "SELECT MobID FROM LS_Attributes ORDER BY MobID", "SELECT WorkRecsKey FROM LabrRecs ORDER BY 1",
                                "SELECT BatchID FROM ChemRecsBatch ORDER BY 1", "SELECT JobNo FROM JobNotes",
                                "SELECT JobNo FROM LS_StockNumbers"})
            parts << Rows(QString::fromLatin1(sql)).join(QLatin1Char(','));
        return parts.join(QStringLiteral(" / "));
    }
    TAnswers Answers;

private:
    TModalHandler* FOld = nullptr;
};

} // namespace

TEST_F(LSDeleteTest, TheWholeJobOrOneMobsRecordGoesAsTheUserAnswers)
{
    struct Case { TModalResult job, plain, notes; bool result; const char* state; };
    const Case cases[] = {
        // The whole job: every mob record with its labour and batches; statistics and stock numbers stay.
        {mrYes, mrYes, mrYes, true, " / 1,2,3,4 / 1,2,3,4 /  /  /  / 300"},
        {mrYes, mrYes, mrNo, true, " / 1,2,3,4 / 1,2,3,4 /  /  / 300 / 300"},
        // One mob's record: its own rows, labour and batch go; the other three mobs' stay.
        {mrNo, mrYes, mrNo, true, "1,3,4 / 1,3,4 / 1,3,4 / 1,3,4 / 71,73,74 / 300 / "},
        {mrNo, mrNo, mrNo, false, "1,2,3,4 / 1,2,3,4 / 1,2,3,4 / 1,2,3,4 / 71,72,73,74 / 300 / 300"},
        {mrCancel, mrYes, mrYes, false, "1,2,3,4 / 1,2,3,4 / 1,2,3,4 / 1,2,3,4 / 71,72,73,74 / 300 / 300"},
    };
    for (const Case& c : cases) {
        TavDatabase->StartTransaction();  // rolled back for the next case
        Answers.Rules = {{QStringLiteral("Do you wish to delete the entire Job?"), c.job},
                         {QStringLiteral("Are you sure you want to delete the selected record?"), c.plain},
                         {QStringLiteral("associated Job Notes"), c.notes}};
        Answers.Shown.clear();
        auto record = Treatment(2);
        EXPECT_EQ(LSDeleteJobOrRecord(record.get()), c.result) << c.state;
        EXPECT_EQ(State(), QString::fromLatin1(c.state));
        EXPECT_TRUE(Answers.Shown.join(QLatin1Char('|')).contains(QStringLiteral("This record is part of a Job of 4 record(s).")));
        TavDatabase->Rollback();
    }
}

TEST_F(LSDeleteTest, ARecordWithoutAJobIsRefusedAndAFailurePartWayChangesNothing)
{
    Exec(QStringLiteral("UPDATE LS_MobRecs SET JobNo = 0 WHERE MobID = 4"));
    const QString before = State();
    auto orphan = std::make_unique<TkxQuery>();
    orphan->SetName(QStringLiteral("VetRecs"));
    orphan->SetDatabaseName(TavLocalDBName);
    orphan->SetSQLText(QStringLiteral("SELECT * FROM LS_MobRecs WHERE MobID = 4"));
    orphan->Open();
    EXPECT_ANY_THROW(LSDeleteJobOrRecord(orphan.get()));
    EXPECT_EQ(State(), before);

    // The job's mob records, labour and batches go before its stock numbers, which refuse.
    MakeTableRefuseChanges(QStringLiteral("LS_StockNumbers"));
    Answers.Rules = {{QStringLiteral("Do you wish to delete the entire Job?"), mrNo},
                     {QStringLiteral("Are you sure"), mrYes}, {QStringLiteral("Job Notes"), mrYes}};
    auto record = Treatment(2);
    EXPECT_ANY_THROW(LSDeleteJobOrRecord(record.get()));
    EXPECT_FALSE(TavDatabase->InTransaction());
    EXPECT_EQ(State(), before);
}
