// Saved livestock jobs as a whole: the delete of every row of a job (with the attribute records of the
// jobs linked to it), all or nothing in its own transaction and in a caller's, and the copy check of
// whether a job's mobs still stand where it found them.

#include "Livestock/Entry/ls_Globals.h"
#include "Shared/Common/LivestockRoutines.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "tests/Livestock/Entry/LivestockFixture.h"
#include "tests/Support/FaultInjection.h"

#include <gtest/gtest.h>

namespace {

class LivestockJobs : public LivestockFixture {
protected:
    // A purchase of ewes into Creek (job Bought), a move of 40 of them to Flat (job Moved) with an
    // attribute record and detail, and a weighing (job Weighed) linked to the move.
    void PostJobs()
    {
        Purchase(Ewes, Creek, 100, Day(2024, 3, 1));
        Bought = glsWizardData.JobNo;
        Move(Ewes, Creek, Flat, 40, Day(2024, 3, 5));
        Moved = glsWizardData.JobNo;
        Exec(QStringLiteral("INSERT INTO LS_Attributes (ClientID, AttributeID, JobNo, [Sequence], MobID, PdkID, TheDate, LinkTo_JobNo) VALUES "
                            "(1, 9001, %1, 1, %2, %3, %4, 0)")
                 .arg(Moved)
                 .arg(Ewes)
                 .arg(Flat)
                 .arg(DateToSQLStr(false, Day(2024, 3, 5))));
        Exec(QStringLiteral("INSERT INTO LS_Attributes (ClientID, AttributeID, JobNo, [Sequence], MobID, PdkID, TheDate, LinkTo_JobNo) VALUES "
                            "(1, 9002, %1, 1, %2, %3, %4, %5)")
                 .arg(Weighed)
                 .arg(Ewes)
                 .arg(Flat)
                 .arg(DateToSQLStr(false, Day(2024, 3, 5)))
                 .arg(Moved));
        for (int attribute : {9001, 9002})
            Exec(QStringLiteral("INSERT INTO LS_AttributesDetail (ClientID, AttributeID, Tally) VALUES (1, %1, 40)").arg(attribute));
        Exec(QStringLiteral("INSERT INTO LS_StkdPdksAttributes (ClientID, JobNo, MobID, AttributeID) VALUES (1, %1, %2, 9002)").arg(Weighed).arg(Ewes));
        Exec(QStringLiteral("INSERT INTO LS_MobRecs (ClientID, JobNo, [Sequence], TheDate, MobID, PdkID) VALUES (1, %1, 1, %2, %3, %4)")
                 .arg(Moved)
                 .arg(DateToSQLStr(false, Day(2024, 3, 5)))
                 .arg(Ewes)
                 .arg(Flat));
        // The same job number in another business unit of the dataset.
        Exec(QStringLiteral("INSERT INTO LS_MobRecs (ClientID, JobNo, [Sequence], TheDate, MobID, PdkID) VALUES (2, %1, 1, %2, %3, %4)")
                 .arg(Moved)
                 .arg(DateToSQLStr(false, Day(2024, 3, 5)))
                 .arg(Ewes)
                 .arg(Flat));
    }

    // Every row of the tables a job delete writes.
    QStringList JobRows()
    {
        QStringList rows;
        for (const char* table : {"LS_StkdPdks", "LS_Moves", "LS_MobStats", "LS_Attributes", "LS_MobRecs", "LS_StkdPdksAttributes"})
            for (const QString& row : Rows(QStringLiteral("SELECT ClientID, JobNo FROM %1 ORDER BY ClientID, JobNo").arg(QLatin1String(table))))
                rows << QLatin1String(table) + QLatin1Char(':') + row;
        for (const QString& row : Rows(QStringLiteral("SELECT ClientID, AttributeID FROM LS_AttributesDetail ORDER BY AttributeID")))
            rows << QStringLiteral("LS_AttributesDetail:") + row;
        return rows;
    }

    int Bought = 0, Moved = 0;
    static constexpr int Weighed = 5000;
};

TEST_F(LivestockJobs, DeletingAJobTakesItsRowsAndItsLinkedAttributesAndNothingElse)
{
    PostJobs();
    ASSERT_TRUE(DeleteLSJob(Moved, 0));

    for (const char* table : {"LS_StkdPdks", "LS_Moves", "LS_Attributes", "LS_MobRecs"})
        EXPECT_EQ(0, Count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ClientID = 1 AND JobNo = %2").arg(QLatin1String(table)).arg(Moved))) << table;
    // The purchase stays whole; the linked weighing loses its attribute records and details.
    EXPECT_EQ(1, Count(QStringLiteral("SELECT COUNT(*) FROM LS_StkdPdks WHERE JobNo = %1").arg(Bought)));
    EXPECT_EQ(1, Count(QStringLiteral("SELECT COUNT(*) FROM LS_MobStats WHERE JobNo = %1").arg(Bought)));
    EXPECT_EQ(0, Count(QStringLiteral("SELECT COUNT(*) FROM LS_Attributes WHERE JobNo = %1").arg(Weighed)));
    EXPECT_EQ(0, Count(QStringLiteral("SELECT COUNT(*) FROM LS_StkdPdksAttributes")));
    EXPECT_EQ(0, Count(QStringLiteral("SELECT COUNT(*) FROM LS_AttributesDetail")));
    // The other business unit's row of the same job number stays.
    EXPECT_EQ(1, Count(QStringLiteral("SELECT COUNT(*) FROM LS_MobRecs WHERE ClientID = 2")));
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join(QLatin1Char('\n')).toStdString();
}

// A failure at any of the job's tables leaves every row of the job, alone or in the caller's
// transaction, whether the error trap is answered Ignore or Abort.
TEST_F(LivestockJobs, AFailureAtAnyTableLeavesTheWholeJob)
{
    struct Case {
        const char* Table;
        bool InCallersTransaction;
        TModalResult Answer;
    };
    const Case cases[] = {
        {"LS_Moves", false, mrIgnore},      {"LS_StkdPdks", true, mrIgnore},         {"LS_AttributesDetail", false, mrAbort},
        {"LS_MobRecs", true, mrAbort},      {"LS_Attributes", false, mrIgnore},      {"LS_StkdPdksAttributes", true, mrIgnore},
    };
    PostJobs();
    const QStringList before = JobRows();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Table);
        Dialogs.Shown.clear();
        Dialogs.ErrorTrapAnswer = c.Answer;
        auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QLatin1String(c.Table), TestSupport::TWriteKind::Delete, 1);
        bool deleted = false;
        bool aborted = false;
        try {
            if (c.InCallersTransaction) {
                TDatabase* db = CurrentDatabase();
                TTransactionScope transaction(db, StartWriteTransaction(db));
                deleted = DeleteLSJob(Moved, 0);
                if (deleted)
                    transaction.Commit();
            } else {
                deleted = DeleteLSJob(Moved, 0);
            }
        } catch (const EAbort&) {
            aborted = true;
        }
        EXPECT_EQ(c.Answer == mrAbort, aborted);
        EXPECT_FALSE(deleted);
        EXPECT_EQ(before, JobRows());
        EXPECT_FALSE(Dialogs.Shown.filter(QStringLiteral("DeleteLSJob")).isEmpty()) << Dialogs.Shown.join(QLatin1Char('\n')).toStdString();
    }
    Dialogs.ErrorTrapAnswer = mrIgnore;
    EXPECT_TRUE(DeleteLSJob(Moved, 0));
    EXPECT_NE(before, JobRows());
}

TEST_F(LivestockJobs, TheCopyCheckFindsEveryMobOfTheJobStandingAtTheDates)
{
    PostJobs();
    struct Case {
        const char* Name;
        int Job;
        TDateTime From, To;
        bool Expected;
        bool Message;
    };
    auto check = [&](const Case& c) {
        SCOPED_TRACE(c.Name);
        Dialogs.Shown.clear();
        EXPECT_EQ(c.Expected, AreJobMobsCurrentAtDate(c.Job, c.From, c.To, true));
        EXPECT_EQ(c.Message, !Dialogs.Shown.filter(QStringLiteral("Copy Livestock Activity")).isEmpty());
    };
    check({"a job without mob records", Bought, Day(2024, 3, 6), Day(2024, 3, 8), false, false});
    // Flat's current row began on the 5th: before the range, or inside it.
    check({"the ewes stand in Flat", Moved, Day(2024, 3, 6), Day(2024, 3, 8), true, false});
    check({"the ewes came into Flat within the range", Moved, Day(2024, 3, 1), Day(2024, 3, 8), true, false});
    check({"the ewes came into Flat after the range", Moved, Day(2024, 3, 1), Day(2024, 3, 4), false, true});
    Sale(Ewes, Flat, 40, Day(2024, 3, 10));
    check({"the ewes were sold from Flat", Moved, Day(2024, 3, 12), Day(2024, 3, 14), false, true});
    Dialogs.Shown.clear();
    AreJobMobsCurrentAtDate(Moved, Day(2024, 3, 12), Day(2024, 3, 14), true);
    ASSERT_EQ(1, Dialogs.Shown.size());
    EXPECT_TRUE(Dialogs.Shown.first().contains(QStringLiteral("Thursday 14th March 2024"))) << Dialogs.Shown.first().toStdString();
}

} // namespace
