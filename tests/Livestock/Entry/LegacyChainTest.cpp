// A dataset of an older version opened in the livestock diary (F9): the chain rows without a mob and the
// closed rows a job left beside its own current row go at the first opening of each user, once; a
// user without the livestock write right leaves them to another; many jobs show the progress window;
// a failure removes nothing and leaves the repair to the next opening.

#include "Livestock/View/LS_Diary.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/Scafold.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Livestock/Entry/LivestockFixture.h"
#include "tests/Support/FaultInjection.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QTest>

namespace {

const QString RepairedOption = QStringLiteral("FixLegacyStkdPdks1");

class LegacyChain : public LivestockFixture {
protected:
    void SetUp() override
    {
        LivestockFixture::SetUp();
        if (HasFatalFailure())
            return;
        SavedRight = LivestockWriteRight;
        SavedUser = ConfigUserName();
        SavedAdmin = ConfigUserIsAdmin();
    }
    void TearDown() override
    {
        LivestockWriteRight = SavedRight;
        SetConfigUserName(SavedUser, SavedAdmin);
        delete LSDiaryForm();
        delete MainWindow;
        LivestockFixture::TearDown();
    }
    // The ewes bought into Creek on 1 March, 30 of them moved to Flat on 10 March and on to Hill on 15
    // March: the first move's row in Flat is closed beside its current row in Creek, and stays.
    void SoundChain()
    {
        Purchase(Ewes, Creek, 100, Day(2024, 3, 1));
        Move(Ewes, Creek, Flat, 30, Day(2024, 3, 10));
        Move(Ewes, Flat, Hill, 30, Day(2024, 3, 15));
        ValidateLivestockDiary(false, false, false, 0);
        FirstMove = Count(QStringLiteral("SELECT JobNo FROM LS_StkdPdks WHERE (MobID = %1) AND (PdkID = %2) AND ([Current] <> 0)").arg(Ewes).arg(Creek));
        ASSERT_GT(FirstMove, 0);
        ASSERT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_StkdPdks WHERE (JobNo = %1) AND (PdkID = %2) AND ([Current] = 0)").arg(FirstMove).arg(Flat)),
                  1);
    }
    void AddChainRow(const QString& job, const QString& mob, int pdk, int tally, bool current)
    {
        Exec(QStringLiteral("INSERT INTO LS_StkdPdks (ClientID, JobNo, [Sequence], TheDate, TheTime, MobID, PdkID, Tally, [Current]) VALUES (1, %1, 1, "
                            "'2024-03-10', 0.5, %2, %3, %4, %5)")
                 .arg(job, mob)
                 .arg(pdk)
                 .arg(tally)
                 .arg(current ? QStringLiteral("True") : QStringLiteral("False")));
    }
    // A closed row of the first move beside its current row of the ewes in Creek.
    void AddClosedBeside() { AddChainRow(QString::number(FirstMove), QString::number(Ewes), Creek, 100, false); }
    int Legacy()
    {
        return Count(QStringLiteral("SELECT COUNT(*) FROM LS_StkdPdks WHERE (MobID IS NULL) OR ((JobNo = %1) AND (PdkID = %2) AND ([Current] = 0))")
                         .arg(FirstMove)
                         .arg(Creek));
    }
    // The main window, opened once (its tip of the day answered before a test's script begins).
    void ShowMain()
    {
        if (!MainWindow) {
            MainWindow = new TScafoldForm;
            MainWindow->SetProgramOptions(true);
            MainWindow->resize(1100, 700);
            MainWindow->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(MainWindow));
        }
    }
    // F9 in the main window, then the diary's Close.
    void PressF9()
    {
        ShowMain();
        auto* f9 = dynamic_cast<TMenuItem*>(MainWindow->FindComponent(QStringLiteral("LivestockActivitiesDiary1")));
        ASSERT_NE(f9, nullptr);
        f9->SetEnabled(true);
        f9->trigger();
        ASSERT_NE(LSDiaryForm(), nullptr);
        LSDiaryForm()->CloseUp->Click();
    }
    void BecomeUser(const QString& name) { SetConfigUserName(name, SavedAdmin); }
    bool Repaired() { return GetPrivateConfigBoolean(RepairedOption, false); }

    int FirstMove = 0;
    std::function<bool()> SavedRight;
    QString SavedUser;
    bool SavedAdmin = false;
    TScafoldForm* MainWindow = nullptr;
};

} // namespace

TEST_F(LegacyChain, TheFirstOpeningOfEachUserRepairsOnceAndKeepsTheSoundChain)
{
    SoundChain();
    const QStringList sound = Chain();
    AddChainRow(QStringLiteral("9999"), QStringLiteral("NULL"), Creek, 5, true);
    AddClosedBeside();
    ASSERT_EQ(Legacy(), 2);
    ASSERT_FALSE(Repaired());

    PressF9();
    EXPECT_EQ(Legacy(), 0) << "the row without a mob and the closed row beside the job's current row go";
    EXPECT_EQ(Chain(), sound) << "the first move's closed row in Flat is history, not a leftover";
    EXPECT_TRUE(Repaired());

    // Repaired once: the same user's next opening leaves a later leftover alone.
    AddClosedBeside();
    PressF9();
    EXPECT_EQ(Legacy(), 1);

    // A user without the livestock write right removes nothing and stores nothing, not even the option.
    BecomeUser(QStringLiteral("reader"));
    LivestockWriteRight = [] { return false; };
    EXPECT_FALSE(Repaired());
    PressF9();
    EXPECT_EQ(Legacy(), 1);
    EXPECT_FALSE(Repaired());

    // Another user's first opening repairs, and the sound chain stays whole.
    BecomeUser(QStringLiteral("second"));
    LivestockWriteRight = SavedRight;
    EXPECT_FALSE(Repaired());
    PressF9();
    EXPECT_EQ(Legacy(), 0);
    EXPECT_EQ(Chain(), sound);
    EXPECT_TRUE(Repaired());
}

TEST_F(LegacyChain, ManyJobsShowTheProgressWindow)
{
    // 25 jobs of an older version, each with a current row of the ewes in Creek and a closed copy.
    for (int job = 5001; job <= 5025; ++job) {
        AddChainRow(QString::number(job), QString::number(Ewes), Creek, 4, true);
        AddChainRow(QString::number(job), QString::number(Ewes), Creek, 4, false);
    }
    ShowMain();
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmProgress")).WithCaption(QStringLiteral("Updating Records"));
        PressF9();
        script.Verify();
    }
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_StkdPdks WHERE [Current] = 0")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_StkdPdks WHERE [Current] <> 0")), 25);
    EXPECT_TRUE(Repaired());
}

// An engine error at the third row removed: the rows removed before it come back, the error is shown,
// and the next opening repairs.
TEST_F(LegacyChain, AFailureRemovesNothingAndLeavesTheRepairToTheNextOpening)
{
    SoundChain();
    AddChainRow(QStringLiteral("9999"), QStringLiteral("NULL"), Creek, 5, true);
    AddClosedBeside();
    // The purchase's closed row stands beside a current row of its own job in Hill after a copy.
    const int purchase = Count(QStringLiteral("SELECT MIN(JobNo) FROM LS_StkdPdks"));
    AddChainRow(QString::number(purchase), QString::number(Ewes), Hill, 100, true);
    AddChainRow(QString::number(purchase), QString::number(Ewes), Hill, 100, false);
    const QStringList before = Chain();
    ShowMain();
    {
        auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QStringLiteral("LS_StkdPdks"), TestSupport::TWriteKind::Delete, 3);
        TTestScript script;
        script.ExpectMessage(QStringLiteral("disk full")).Answer(mrIgnore);
        PressF9();
        script.Verify();
        EXPECT_GE(fault->Counted(), 3);
    }
    EXPECT_EQ(Chain(), before);
    EXPECT_FALSE(Repaired());

    PressF9();
    EXPECT_EQ(Legacy(), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_StkdPdks WHERE (JobNo = %1) AND (PdkID = %2)").arg(purchase).arg(Hill)), 1);
    EXPECT_TRUE(Repaired());
}
