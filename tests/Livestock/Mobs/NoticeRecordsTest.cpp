// Stock advice notices of livestock jobs: their numbers, the job's notice made once, adjustments of
// agisted stock without one, deletes that take the child rows and the job's links in one transaction,
// the re-use of a cancelled number, the agistment paddocks, and the category test with any name.

#include "Shared/Common/LivestockRoutines.h"
#include "Shared/Shell/ProgramFlags.h"
#include "src/Db/ConfigFiler.h"
#include "tests/Livestock/Entry/LivestockFixture.h"
#include "tests/Support/FaultInjection.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

namespace {

class NoticeRecords : public LivestockFixture {
protected:
    void SetUp() override
    {
        LivestockFixture::SetUp();
        if (HasFatalFailure())
            return;
        ProgramFlags.CattleStation = true;
    }
    void TearDown() override
    {
        ProgramFlags.CattleStation = false;
        ProgramFlags.KelmCompanyFlag = false;
        LivestockFixture::TearDown();
    }
    // A job of the mob with its statistics row naming the consignee.
    void Job(int jobNo, int mob, int supplierID = 77)
    {
        Exec(QStringLiteral("INSERT INTO LS_MobStats (ClientID, JobNo, [Sequence], ActivityID, TheDate, MobID, PdkID, SupplierID, Sales) VALUES (1, %1, 1, 1161, "
                            "%2, %3, %4, %5, 10)")
                 .arg(jobNo)
                 .arg(DateToSQLStr(false, Day(2024, 5, 1)))
                 .arg(mob)
                 .arg(Creek)
                 .arg(supplierID));
    }
    void ChildRows(int sanID)
    {
        Exec(QStringLiteral("INSERT INTO QV_Transport (ClientID, SANID, TransportModeID) VALUES (1, %1, 1)").arg(sanID));
        Exec(QStringLiteral("INSERT INTO QV_Transport (ClientID, SANID, TransportModeID) VALUES (1, %1, 2)").arg(sanID));
        Exec(QStringLiteral("INSERT INTO QV_SANOtherCharges (ClientID, SANID, OCCost) VALUES (1, %1, 12.5)").arg(sanID));
    }
    int Notice(int jobNo, int type = 0)
    {
        int display = 0;
        return AssignSANToJob(jobNo, type, QStringLiteral("LS_MobStats"), Day(2024, 5, 1), display);
    }
    QStringList Notices() { return Rows(QStringLiteral("SELECT SANID, JobNo, SANType, Status, DisplaySANID FROM QV_SAN ORDER BY SANID")); }
    QStringList Links() { return Rows(QStringLiteral("SELECT JobNo, SANID, SupplierID FROM LS_MobStats ORDER BY JobNo, MobID")); }
    QStringList Children()
    {
        return Rows(QStringLiteral("SELECT SANID, TransportModeID FROM QV_Transport ORDER BY SANID, TransportModeID")) +
               Rows(QStringLiteral("SELECT SANID, OCCost FROM QV_SANOtherCharges ORDER BY SANID"));
    }
};

} // namespace

// Numbers start at the first notice number and never come again, also after a notice is deleted; a
// job keeps its one notice, and the number is stamped on its statistics.
TEST_F(NoticeRecords, NumbersFromTheFirstNumberNeverReused)
{
    SetConfigInteger(clSystem, QStringLiteral("LSSANStart"), 500);
    for (int job : {5000, 5001, 5002})
        Job(job, Ewes);
    EXPECT_EQ(Notice(5000), 500);
    EXPECT_EQ(Notice(5001), 501);
    EXPECT_EQ(Notice(5000), 500) << "the job's notice again";
    DeleteSANViaField(1, QStringLiteral("SANID"), 500);
    EXPECT_EQ(Notice(5002), 502);
    EXPECT_EQ(Notices(), (QStringList{QStringLiteral("501|5001|0|O|501"), QStringLiteral("502|5002|0|O|502")}));
    EXPECT_EQ(Links(), (QStringList{QStringLiteral("5000|0|0"), QStringLiteral("5001|501|77"), QStringLiteral("5002|502|77")}));
}

// A notice already made (42, shown as 40) is handed back without a second row; a stock adjustment of
// an agisted mob, or of a category not linked to the accounts, gets none, while a sale of it does.
TEST_F(NoticeRecords, ExistingNoticesAndAdjustmentsWithoutOne)
{
    Job(6000, Ewes);
    Exec(QStringLiteral("INSERT INTO QV_SAN (ClientID, SANID, DisplaySANID, SANType, JobNo, Status) VALUES (1, 42, 40, 0, 6000, 'O')"));
    int display = 0;
    EXPECT_EQ(AssignSANToJob(6000, 0, QStringLiteral("LS_MobStats"), Day(2024, 5, 1), display), 42);
    EXPECT_EQ(display, 40);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM QV_SAN")), 1);
    EXPECT_EQ(Links(), QStringList{QStringLiteral("6000|42|77")});

    Exec(QStringLiteral("UPDATE LS_Categories SET LinkToAccounts = True"));
    Exec(QStringLiteral("UPDATE LS_MobsList SET OnAgistment = True WHERE MobID = %1").arg(Hoggets));
    Job(6001, Hoggets);
    Job(6002, Lambs);
    EXPECT_EQ(Notice(6001, 11), 0) << "agisted stock";
    EXPECT_GT(Notice(6002, 11), 0) << "stock of a category linked to the accounts";
    Exec(QStringLiteral("UPDATE LS_Categories SET LinkToAccounts = False"));
    Job(6003, Lambs);
    EXPECT_EQ(Notice(6003, 11), 0) << "a category not linked to the accounts";
    EXPECT_GT(Notice(6001, 0), 0) << "a sale of agisted stock has its notice";
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM QV_SAN WHERE JobNo IN (6001, 6002, 6003)")), 2);
}

// The delete by job clears the consignee on every row of the job, takes the child rows, and is left
// alone while the wizard edits a saved job unless forced.
TEST_F(NoticeRecords, DeleteByJobTakesChildRowsAndLinks)
{
    Job(5000, Ewes);
    Job(5000, Hoggets, 88);
    Job(5001, Lambs);
    const int san = Notice(5000);
    const int other = Notice(5001);
    ChildRows(san);
    ChildRows(other);
    glsWizardData.IsEdit = true;
    DeleteSANViaField(0, QStringLiteral("jobno"), 5000);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM QV_SAN")), 2) << "not forced while a saved job is edited";
    DeleteSANViaField(1, QStringLiteral("jobno"), 5000);
    glsWizardData.IsEdit = false;
    EXPECT_EQ(Notices(), QStringList{QString::number(other) + "|5001|0|O|" + QString::number(other)});
    EXPECT_EQ(Links(), (QStringList{QStringLiteral("5000|0|0"), QStringLiteral("5000|0|0"), QString("5001|%1|77").arg(other)}));
    EXPECT_EQ(Children(), (QStringList{QString("%1|1").arg(other), QString("%1|2").arg(other), QString("%1|12.5").arg(other)}));
}

// A failure at any row of the delete (a child row, the job's links, the notice) leaves the notice, its
// rows and links as they were.
TEST_F(NoticeRecords, AFailedDeleteChangesNothing)
{
    Job(5000, Ewes);
    Job(5000, Hoggets);
    const int san = Notice(5000);
    ChildRows(san);
    const QStringList notices = Notices(), links = Links(), children = Children();
    struct Case {
        const char* Table;
        TestSupport::TWriteKind Kind;
        int Nth;
    } cases[] = {{"QV_SANOtherCharges", TestSupport::TWriteKind::Delete, 1},
                 {"QV_Transport", TestSupport::TWriteKind::Delete, 2},
                 {"LS_MobStats", TestSupport::TWriteKind::Update, 2},
                 {"QV_SAN", TestSupport::TWriteKind::Delete, 1}};
    for (const Case& c : cases)
        for (TModalResult answer : {mrIgnore, mrAbort}) {
            auto fault =
                TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QString::fromLatin1(c.Table), c.Kind, c.Nth, QStringLiteral("injected failure"));
            TTestScript script;
            script.ExpectMessage(QStringLiteral("injected failure")).Answer(answer);
            if (answer == mrAbort)
                EXPECT_THROW(DeleteSANViaField(1, QStringLiteral("jobno"), 5000), EAbort) << c.Table;
            else
                DeleteSANViaField(1, QStringLiteral("jobno"), 5000);
            script.Verify();
            EXPECT_EQ(Notices(), notices) << c.Table;
            EXPECT_EQ(Links(), links) << c.Table;
            EXPECT_EQ(Children(), children) << c.Table;
        }
}

// The pastoral firm re-uses cancelled number 17 for a job whose working notice is 23: the job carries
// 17, which is uncancelled, unsent and the job's, and 23 goes with its rows.
TEST_F(NoticeRecords, ACancelledNumberReused)
{
    ProgramFlags.KelmCompanyFlag = true;
    Job(4000, Ewes);
    Job(4001, Hoggets);
    int display = 0;
    AssignSANToJob(4000, 0, QStringLiteral("LS_MobStats"), Day(2024, 5, 1), display, QString(), 17);
    CancelSANForJob(4000);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Status, Cancelled FROM QV_SAN WHERE SANID = 17")), QStringList{QStringLiteral("B|True")});
    AssignSANToJob(4001, 0, QStringLiteral("LS_MobStats"), Day(2024, 5, 1), display, QString(), 23);
    ChildRows(23);
    glsWizardData.SANID = 17;
    ApplyReusedSAN(4001);
    glsWizardData.SANID = -1;
    EXPECT_EQ(Rows(QStringLiteral("SELECT SANID, JobNo, Cancelled, EmailDate FROM QV_SAN ORDER BY SANID")), QStringList{QStringLiteral("17|4001|False|NULL")});
    EXPECT_EQ(Links(), (QStringList{QStringLiteral("4000|17|77"), QStringLiteral("4001|17|77")}));
    EXPECT_TRUE(Children().isEmpty());
}

// An agistment paddock of a name made once; its notices go with it. The category test binds the
// name, any quote in it, and takes "all" for every category.
TEST_F(NoticeRecords, AgistmentPaddocksAndTheCategoryTest)
{
    ASSERT_TRUE(MakeAgistmentFarm());
    int pdk = 0, again = 0;
    ASSERT_TRUE(MakeAgistmentPdkUsingKelmStation(QStringLiteral("O'Brien's"), pdk, false, -1));
    TTestScript script;
    script.ExpectMessage(QStringLiteral("Agistment Paddock already exists.")).Answer(mrOk);
    ASSERT_TRUE(MakeAgistmentPdkUsingKelmStation(QStringLiteral("O'Brien's"), again, true, -1));
    script.Verify();
    EXPECT_EQ(again, pdk);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PdkStats WHERE FarmID = -10")), 1);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Farm FROM Farms WHERE FarmID = -10")), QStringList{QStringLiteral("Agisted Livestock")});

    Job(7000, Ewes, pdk);
    Job(7001, Hoggets);
    Notice(7000);
    Notice(7001);
    DeleteOtherStationSANs(pdk);
    EXPECT_EQ(Rows(QStringLiteral("SELECT JobNo FROM QV_SAN")), QStringList{QStringLiteral("7001")});

    Exec(QStringLiteral("INSERT INTO LS_Categories (ClientID, CatID, Category, LinkToAccounts) VALUES (1, 9, 'O''Brien \"Herd\"', True)"));
    EXPECT_TRUE(IsCategoryLinkedToAccounts(QStringLiteral("O'Brien \"Herd\"")));
    EXPECT_FALSE(IsCategoryLinkedToAccounts(QStringLiteral("Sheep")));
    EXPECT_FALSE(IsCategoryLinkedToAccounts(QStringLiteral("x' OR 1=1 OR 'x")));
    EXPECT_TRUE(IsCategoryLinkedToAccounts(QStringLiteral("all")));
    int type = 0;
    EXPECT_FALSE(DoesSANExistForJobNo(-5, type));
    EXPECT_TRUE(DoesSANExistForJobNo(7001, type));
    EXPECT_EQ(type, 0);
}
