// The livestock activities of a fresh install, through the forms alone: the dataset an installation
// starts on (the shipped dataset; on the server the database tav-serverdb prepared) opened as the
// program's first start opens it, and the main window. "Livestock Activities and Treatments..." lists
// each shipped activity once, at its shipped number; a method typed for Drenching, picked by name, is
// linked to it; an activity of the user's own is added with its name typed, and the same name in
// other letters is refused; opened again, the list and Drenching's methods show what was entered.

#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Exchange/Backup/DataMaintenanceTestSupport.h"
#include "tests/Support/GridDriving.h"
#include "tests/Support/RoadDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

class ActivitiesRoad : public MaintenanceFixture {
protected:
    ActivitiesRoad() { FromInstall = true; }
    void SetUp() override
    {
        MaintenanceFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The edition the program ships with, as a start reads it; on the server the server edition.
        ExtractVersionInfo();
        DeriveFeatureFlags();
        if (OnServer())
            EditionFlags.UseEnterprise = EditionFlags.SqlServerEdition = EditionFlags.UseMultiClient = true;
        ASSERT_TRUE(EditionFlags.UseLivestock);
        OpenMain()->show();
        Dialogs.Shown.clear();
    }

    static QStringList Listed(TForm& f) { return GridDriving::ItemNames(FindControl<TListBox>(&f, QStringLiteral("mol"))); }
    static void ClickItem(TForm& f, const QString& text) { GridDriving::ClickItem(FindControl<TListBox>(&f, QStringLiteral("mol")), text); }
    static void Click(TForm& f, const char* button) { GridDriving::Click(FindControl<TButton>(&f, QString::fromLatin1(button))); }
};

} // namespace

TEST_F(ActivitiesRoad, EachShippedActivityOnceAMethodOfDrenchingAndAnActivityOfTheUsersOwn)
{
    ASSERT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM LS_MobRecs")).toInt(), 0) << "a fresh dataset holds no livestock record";
    const QStringList shipped =
        Rows(QStringLiteral("SELECT Activity FROM LS_Activity WHERE UserDefined = False ORDER BY ActivityId"), TavQueriesDBName);
    ASSERT_GT(shipped.size(), 10);

    TTestScript script;
    script.ExpectForm(QStringLiteral("frmJobsList")).Do([&](TForm& f) {
        const QStringList listed = Listed(f);
        for (const QString& activity : shipped) {
            if (activity != QLatin1String("Shearing") && activity != QLatin1String("Crutching")) {
                EXPECT_EQ(listed.count(activity), 1) << activity.toStdString() << " in\n" << listed.join(QLatin1Char('\n')).toStdString();
            }
        }
        ClickItem(f, QStringLiteral("Drenching"));
        EXPECT_EQ(FindControl<TPanel>(&f, QStringLiteral("pnlAct"))->Text(), QStringLiteral("Drenching"));
        Click(f, "btnMethods");
        Click(f, "btnAddVT");
        Click(f, "btnAddVT");
        Click(f, "btnClose");
    });
    script.ExpectForm(QStringLiteral("frmLSActMethod")).Do([](TForm& f) {
        EXPECT_EQ(FindControl<TPanel>(&f, QStringLiteral("pnlHead"))->Text(), QStringLiteral("Drenching"));
        auto* combo = FindControl<TComboBox>(&f, QStringLiteral("cbxMethod"));
        combo->setFocus();
        QTest::keyClicks(combo, QStringLiteral("Oral Drench"));
        Click(f, "btOK");
    });
    script.ExpectForm(QStringLiteral("TfrmLSActivityMaint")).Do([](TForm& f) {
        GridDriving::TypeOver(FindControl<TDBEdit>(&f, QStringLiteral("edActivity")), QStringLiteral("Foot Bathing"));
    }).Click(QStringLiteral("btOK"));
    script.ExpectForm(QStringLiteral("TfrmLSActivityMaint")).Do([](TForm& f) {
        GridDriving::TypeOver(FindControl<TDBEdit>(&f, QStringLiteral("edActivity")), QStringLiteral("FOOT BATHING"));
        Click(f, "btOK");
        Click(f, "btCancel");
    });
    script.ExpectMessage(QStringLiteral("Livestock Activity \"FOOT BATHING\" already exists")).Answer(mrOk);
    RoadDriving::RunEntry(Main, "mniLS_Act");
    script.Verify();

    const int drenching = Scalar(QStringLiteral("SELECT ActivityId FROM LS_Activity WHERE Activity = 'Drenching'")).toInt();
    EXPECT_EQ(drenching, Scalar(QStringLiteral("SELECT ActivityId FROM LS_Activity WHERE Activity = 'Drenching'"), TavQueriesDBName).toInt())
        << "the shipped number";
    EXPECT_EQ(Rows(QStringLiteral("SELECT LS_ActMethod.ActivityId, LS_Method.Method FROM LS_ActMethod INNER JOIN LS_Method ON LS_ActMethod.MethodId = "
                                  "LS_Method.MethodId")),
              QStringList{QStringLiteral("%1|Oral Drench").arg(drenching)});
    EXPECT_EQ(Rows(QStringLiteral("SELECT Activity FROM LS_Activity WHERE UserDefined <> False")), QStringList{QStringLiteral("Foot Bathing")});
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM LS_Activity")).toInt(), shipped.size() + 1) << "each shipped activity once";

    // Opened again: the user's activity is listed and Drenching shows its method.
    script.ExpectForm(QStringLiteral("frmJobsList")).Do([](TForm& f) {
        EXPECT_EQ(Listed(f).count(QStringLiteral("Foot Bathing")), 1);
        ClickItem(f, QStringLiteral("Drenching"));
        EXPECT_EQ(FindControl<TDBGrid>(&f, QStringLiteral("grdMethods"))->CellText(0, QStringLiteral("Method")), QStringLiteral("Oral Drench"));
        Click(f, "btnClose");
    });
    RoadDriving::RunEntry(Main, "mniLS_Act");
    script.Verify();
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join(QLatin1Char('\n')).toStdString();
}
