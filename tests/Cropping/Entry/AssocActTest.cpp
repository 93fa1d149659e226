// The associated activities of an operation: which activities may be offered, and the dialog that
// chooses them for the current user.

#include "Cropping/Entry/fmAssocAct.h"
#include "tests/Cropping/Entry/PadWizardFixture.h"

namespace {

TEST(AssociatedActivities, OfferedByThePrimaryActivity)
{
    struct Case {
        int primary, activity;
        bool offered;
    };
    for (const Case c : {Case{18, 20, false}, Case{20, 18, false}, Case{18, 17, true}, Case{20, 6, true}, Case{6, 20, true}, Case{14, 18, true},
                         Case{7, 18, false}, Case{7, 12, true}, Case{15, 3, true}, Case{0, 12, false}, Case{27, 12, false}})
        EXPECT_EQ(ActivityMayBeAssociated(c.primary, c.activity), c.offered) << c.primary << " offers " << c.activity;
}

using AssocActDialog = PadWizardFixture;

TEST_F(AssocActDialog, OKRewritesTheUsersOptionalActivitiesAfterTheEssentialOnes)
{
    Exec(QStringLiteral("INSERT INTO OperationActivities (UserID, OperationID, ProcessOrder, ActivityID, CanFinish, CanDisable, Enabled, IsVisible) "
                        "SELECT 7, OperationID, ProcessOrder, ActivityID, CanFinish, CanDisable, Enabled, IsVisible FROM OperationActivities WHERE "
                        "UserID = 0 AND OperationID = 1148"));
    const QStringList otherUser = Rows(QStringLiteral("SELECT ActivityID, ProcessOrder, IsVisible FROM OperationActivities WHERE UserID = 7 ORDER BY ActivityID"));
    const QStringList essential = Rows(QStringLiteral("SELECT ActivityID, ProcessOrder FROM OperationActivities WHERE UserID = 0 AND OperationID = 1148 AND "
                                                      "(CanFinish = 0 OR CanDisable = 0) ORDER BY ProcessOrder"));
    PadWizard::TOperation op;
    op.OperationID = 1148;
    op.Name = QStringLiteral("Crop Monitoring");
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmAssocActSelect")).Do([](TForm& f) {
        auto* master = FindControl<TListBox>(&f, QStringLiteral("grdMaster"));
        auto* chosen = FindControl<TListBox>(&f, QStringLiteral("grdSelect"));
        QStringList offered;
        for (int i = 0; i < master->Items().Count(); ++i)
            offered << master->Items()[i].trimmed();
        EXPECT_FALSE(offered.contains(QStringLiteral("Yield Estimates"))) << "crop observations never offer yield estimates";
        FindControl<TButton>(&f, QStringLiteral("btnExAll"))->Click();
        for (int i = 0; i < master->Items().Count(); ++i)
            if (master->Items()[i].trimmed() == QLatin1String("Sundries Consumed") || master->Items()[i].trimmed() == QLatin1String("Manual Tasks")) {
                master->SetItemIndex(i);
                FindControl<TButton>(&f, QStringLiteral("btnInclude"))->Click();
                --i;
            }
        ASSERT_EQ(chosen->Items().Count(), 2);
        chosen->SetItemIndex(1);
        FindControl<TButton>(&f, QStringLiteral("btnMoveUp"))->Click();
    }).Click(QStringLiteral("btOK"));
    EXPECT_TRUE(ShowAssocActSelect(&op));
    const int last = essential.isEmpty() ? 0 : essential.last().section(QLatin1Char('|'), 1).toInt();
    const QString first = Rows(QStringLiteral("SELECT ActivityID FROM OperationActivities WHERE UserID = 0 AND OperationID = 1148 AND IsVisible <> 0 AND ProcessOrder = %1").arg(last + 1)).value(0);
    EXPECT_EQ(Rows(QStringLiteral("SELECT ActivityID, ProcessOrder FROM OperationActivities WHERE UserID = 0 AND OperationID = 1148 AND CanFinish <> 0 AND "
                                  "CanDisable <> 0 AND IsVisible <> 0 ORDER BY ProcessOrder")),
              (QStringList{QStringLiteral("%1|%2").arg(first).arg(last + 1), QStringLiteral("%1|%2").arg(first == QLatin1String("9") ? 16 : 9).arg(last + 2)}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT ActivityID, ProcessOrder FROM OperationActivities WHERE UserID = 0 AND OperationID = 1148 AND "
                                  "(CanFinish = 0 OR CanDisable = 0) ORDER BY ProcessOrder")),
              essential);
    EXPECT_EQ(Rows(QStringLiteral("SELECT ActivityID, ProcessOrder, IsVisible FROM OperationActivities WHERE UserID = 7 ORDER BY ActivityID")), otherUser);
}

} // namespace
