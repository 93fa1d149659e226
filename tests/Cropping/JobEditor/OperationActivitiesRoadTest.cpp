// The activities a new user's operations offer, from the dataset a fresh install makes, through the
// forms alone: the farm Home with the paddock North made in its list, the paddock diary's Add, the
// operation Crop Monitoring picked by name in the wizard, which offers the pages the first start gave
// the user, and its "Config..." dialog: every optional activity taken out, Manual Tasks clicked in the
// offered list and included, OK. The wizard's list of pages then offers Crop Monitoring and Manual
// Tasks alone; the user's rows of the operation say so, and each of the user's rows keeps a URI of
// its own, which the first start gave it.

#include "Cropping/Entry/PadView.h"
#include "Cropping/Entry/PadWizard.h"
#include "Shared/Shell/UserCaps.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/CropAreas/FreshInstallFixture.h"
#include "tests/Support/GridDriving.h"
#include "tests/Support/RoadDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

class OperationActivitiesRoad : public FreshInstallFixture {
protected:
    void SetUp() override
    {
        WizardData = TWizardData();
        FreshInstallFixture::SetUp();
    }
    void TearDown() override
    {
        delete PadViewForm();
        FreshInstallFixture::TearDown();
        WizardData = TWizardData();
    }
};

} // namespace

TEST_F(OperationActivitiesRoad, AnOperationsActivitiesChosenInItsDialogAreOfferedByTheWizard)
{
    RoadDriving::MakeFarmAndPaddocks(Main, QStringLiteral("Home"), {{QStringLiteral("North"), QStringLiteral("48")}});
    Run("PaddockActivitiesDiary1");
    TPadViewForm* diary = PadViewForm();
    ASSERT_NE(diary, nullptr) << "the main window opens the paddock diary";
    const int user = GetCurrentUserID();
    const int operation = Scalar(QStringLiteral("SELECT OperationID FROM Operations WHERE Operation = 'Crop Monitoring'")).toInt();
    ASSERT_GT(operation, 0);
    const int manualTasks = Scalar(QStringLiteral("SELECT ActivityID FROM Activities WHERE Activity = 'Manual Tasks'")).toInt();
    ASSERT_GT(manualTasks, 0);

    QStringList pagesBefore, pagesAfter;
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        GridDriving::ClickItem(FindControl<TListBox>(&wizard, QStringLiteral("lbOperations")), QStringLiteral("Crop Monitoring"));
        auto* pages = FindControl<TCheckListBox>(&wizard, QStringLiteral("ActivitiesList"));
        pagesBefore = GridDriving::ItemNames(pages);
        TTestScript dialog;
        dialog.ExpectForm(QStringLiteral("fmAssocActSelect")).Do([](TForm& f) {
            auto* offered = FindControl<TListBox>(&f, QStringLiteral("grdMaster"));
            auto* chosen = FindControl<TListBox>(&f, QStringLiteral("grdSelect"));
            GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btnExAll")));
            EXPECT_EQ(GridDriving::ItemNames(chosen).join(QString()), QString()) << "every optional activity taken out";
            GridDriving::ClickItem(offered, QStringLiteral("Manual Tasks"));
            GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btnInclude")));
            EXPECT_EQ(GridDriving::ItemNames(chosen), QStringList{QStringLiteral("Manual Tasks")});
        }).Click(QStringLiteral("btOK"));
        GridDriving::Click(FindControl<TButton>(&wizard, QStringLiteral("btnAssocActSelect")));
        dialog.Verify();
        pagesAfter = GridDriving::ItemNames(pages);
        GridDriving::Click(FindControl<TButton>(&wizard, QStringLiteral("Cancel")));
    });
    script.ExpectMessage(QString()).Answer(mrYes).Always();
    GridDriving::Click(diary->Add);
    script.Verify();

    EXPECT_EQ(pagesBefore, (QStringList{QStringLiteral("Crop Monitoring"), QStringLiteral("Disease and Pest Counts"), QStringLiteral("Weed Counts"),
                                        QStringLiteral("Manual Tasks")}))
        << "the pages a new user's first start gives the operation";
    EXPECT_EQ(pagesAfter, (QStringList{QStringLiteral("Crop Monitoring"), QStringLiteral("Manual Tasks")}));
    const QString mine = QStringLiteral(" FROM OperationActivities WHERE UserID = %1").arg(user);
    EXPECT_EQ(Rows(QStringLiteral("SELECT ActivityID") + mine + QStringLiteral(" AND OperationID = %1 AND CanFinish <> 0 AND CanDisable <> 0 AND IsVisible <> 0")
                       .arg(operation)),
              QStringList{QString::number(manualTasks)});
    const int rows = Scalar(QStringLiteral("SELECT COUNT(*)") + mine).toInt();
    EXPECT_GT(rows, 20) << "the first start gave the user the operations' activities";
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT URI") + mine + QStringLiteral(" AND URI IS NOT NULL) AS U")).toInt(), rows)
        << "each of the user's rows has a URI of its own";
}
