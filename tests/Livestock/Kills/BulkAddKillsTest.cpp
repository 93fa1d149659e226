// The bulk add of five animals from the main window, killed at its rows in a child process: afterwards
// the register holds none of them or all five, with every other table as before or as after.

#include "Animals/fmBulkAdd.h"
#include "Shared/Shell/Scafold.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "tests/Livestock/Kills/KillTarget.h"
#include "tests/Support/GridDriving.h"

#include <QTest>

namespace {

class BulkAddKills : public KillFixture {
protected:
    // Five free tags and two traits of the bulk add.
    void SetUp() override
    {
        KillFixture::SetUp();
        if (HasFatalFailure())
            return;
        for (int i = 1; i <= 5; ++i)
            Exec(QStringLiteral("INSERT INTO SA_VIDList (ClientID, VisualID, Assigned, AssignedTo) VALUES (1, 'T%1', 0, 0)").arg(i));
        Exec(QStringLiteral("INSERT INTO SA_TraitList (ClientID, TraitID, TraitLongName, TraitType, IsCurrent, IsInBulkAdd) VALUES (1, 61, 'Fleece', 'N', "
                            "True, True)"));
        Exec(QStringLiteral("INSERT INTO SA_TraitList (ClientID, TraitID, TraitLongName, TraitType, IsCurrent, IsInBulkAdd) VALUES (1, 62, 'Remark', 'T', "
                            "True, True)"));
    }
    // "New Animals..." from the main window: every free tag chosen, females, into the ewes in Creek, Apply.
    void AddFiveEwes()
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmBulkAdd")).Do([](TForm& f) {
            auto* form = dynamic_cast<TfmBulkAdd*>(&f);
            ASSERT_NE(form, nullptr);
            ASSERT_EQ(form->lbAvailable->Count(), 5);
            GridDriving::Click(form->btnAddAll);
            form->cbSex->UserSelect(form->cbSex->Items().IndexOf(QStringLiteral("Female")));
            GridDriving::Click(form->btnMobPdk);
            GridDriving::Click(form->btnApply);
            EXPECT_EQ(form->lbChosen->Count(), 0);
            GridDriving::Click(form->btnClose);
        });
        script.ExpectForm(QStringLiteral("fmPickList")).Do([](TForm& f) {
            auto* list = FindControl<TListBox>(&f, QStringLiteral("lbPick"));
            int row = -1;
            for (int i = 0; i < list->Items().Count(); ++i)
                if (list->Items()[i].startsWith(QStringLiteral("Creek : EWE19")))
                    row = i;
            ASSERT_GE(row, 0) << list->Items().Text().toStdString();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->ItemRect(row).center());
            GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btOK")));
        });
        Main = OpenMain();
        Main->RunCommand(QStringLiteral("SANewAnimalsClick"), nullptr);
        script.Verify();
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SA_AllAnimals WHERE MobID = %1 AND PdkID = %2").arg(Ewes).arg(Creek)), 5);
    }
};

} // namespace

// The bulk add killed at its kill points (every row in the full round): no animal or all five.
TEST_F(BulkAddKills, FiveAnimalsKilledAtAnyRowAreAllAddedOrNone)
{
    OpenTheWindowsOnce();
    TestSupport::TKillHarness harness(KillTarget());
    const TestSupport::TKillRound round = harness.Run(QStringLiteral("BulkAddOfFive"), [&] { AddFiveEwes(); });
    KillRounds().push_back(round);
    EXPECT_GT(round.Writes, 0);
    EXPECT_EQ(round.Failures, 0) << round.Reports.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SA_AllAnimals")), 0) << "the dataset as before the round";
}
