// The laboratory tests' road from the dataset a fresh install makes, through the main window and the
// forms alone: a farm with the paddocks North and South (in the server editions the new farm joins the
// user's farm filter, whose business units the reports offer); a soil test of North with its pH and
// phosphorus typed into the result grid, and a second one of North at another site; the results by
// paddock previewed from the main window's report entry, with the average of the two; the second test
// deleted, asked first, which takes its result rows with it.

#include "LabTests/SoilLeafRepForm.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Version.h"
#include "src/Controls/kxDBDate.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "tests/LabTests/LabTestsFixture.h"
#include "tests/Shared/CropAreas/FreshInstallFixture.h"
#include "tests/Support/GridDriving.h"
#include "tests/Support/PreviewTexts.h"
#include "tests/Support/RoadDriving.h"

#include <QTest>

using namespace GridDriving;
using namespace RoadDriving;

namespace {

class LabTestsFreshRoad : public FreshInstallFixture {
protected:
    // A soil test of the paddock today at the site, entered in the entry dialog that Add opens, and
    // the results typed into its rows of the grid.
    void AddSoilTest(TForm& list, const QString& paddock, const QString& site, const QList<std::pair<QString, QString>>& results)
    {
        TTestScript dialog;
        dialog.ExpectForm(QStringLiteral("frmSoilRecsMaint")).Do([&](TForm& f) {
            EXPECT_EQ(f.Caption(), QStringLiteral("Add a Soil Test Record"));
            EXPECT_TRUE(ChooseItem(FindControl<TwwDBComboBox>(&f, "cbxPdkId"), paddock)) << paddock.toStdString();
            Retype(FindControl<TkxDBDateEdit>(&f, "cbxDate"), DateToStr(Date()));
            Retype(FindControl<TComboBox>(&f, "cbxYear"), Season());
            Retype(FindControl<TDBEdit>(&f, "edtSite"), site);
        }).Click(QStringLiteral("btOK"));
        ClickFormButton(list, QStringLiteral("btnAdd"));
        dialog.Verify();
        auto* grid = FindControl<TDBGrid>(&list, QStringLiteral("DBGrid1"));
        ASSERT_NE(grid, nullptr);
        Activate(grid);
        for (const auto& [item, result] : results)
            TypeInCell(grid, RowShowing(grid, QStringLiteral("LongName"), item), QStringLiteral("Result"), result);
        // Leaving the last cell keeps its value.
        ClickCell(grid, RowShowing(grid, QStringLiteral("LongName"), results.first().first), QStringLiteral("Result"));
    }
    static QString Season()
    {
        int year = 0, month = 0, day = 0;
        DecodeDate(Date(), year, month, day);
        return QString::number(year);
    }
};

} // namespace

TEST_F(LabTestsFreshRoad, TwoSoilTestsTheirResultsByPaddockAndADeleteFromAFreshInstall)
{
    ASSERT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SoilRecs")).toInt(), 0) << "a fresh dataset holds no test";
    MakeFarmAndPaddocks(Main, QStringLiteral("Home"), {{QStringLiteral("North"), QStringLiteral("48")}, {QStringLiteral("South"), QStringLiteral("40")}});
    // The server editions' reports offer what the user's farm filter holds: the new farm is in it.
    if (EditionFlags.SqlServerEdition)
        EXPECT_TRUE(Rows(QStringLiteral("SELECT Filter FROM rptFarmFilter WHERE UserID = %1").arg(GetCurrentUserID()))
                        .contains(Scalar(QStringLiteral("SELECT FarmID FROM Farms WHERE Farm = 'Home'")).toString()));
    const QString ph = QStringLiteral("pH (CaCl2)"), phosphorus = QStringLiteral("Phosphorus Colwell");

    {
        TTestScript list;
        list.ExpectForm(QStringLiteral("frmSoilRecs")).Do([&](TForm& f) {
            AddSoilTest(f, QStringLiteral("North"), QStringLiteral("1"), {{ph, QStringLiteral("6.2")}, {phosphorus, QStringLiteral("40")}});
            AddSoilTest(f, QStringLiteral("North"), QStringLiteral("2"), {{ph, QStringLiteral("5.8")}, {phosphorus, QStringLiteral("20")}});
            EXPECT_EQ(OutlineText(FindControl<TMultiOutline>(&f, "mol")), Season() + QStringLiteral("|  North / Home"));
        }).Click(QStringLiteral("btClose"));
        Run("Soil1");
        list.Verify();
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT Pdk, [Year], Site FROM SoilRecs INNER JOIN PdkStats ON SoilRecs.PdkID = PdkStats.PdkID ORDER BY Site")),
              (QStringList{QStringLiteral("North|%1|1").arg(Season()), QStringLiteral("North|%1|2").arg(Season())}));
    const QString results = QStringLiteral(
        "SELECT Site, LongName, Result FROM (SoilRecs INNER JOIN SoilRecsDet ON SoilRecs.JobNo = SoilRecsDet.JobNo) "
        "INNER JOIN SoilTest ON SoilRecsDet.Id = SoilTest.Id WHERE Result IS NOT NULL ORDER BY Site, SoilTest.Id");
    EXPECT_EQ(Rows(results), (QStringList{QStringLiteral("1|pH (CaCl2)|6.2"), QStringLiteral("1|Phosphorus Colwell|40"),
                                          QStringLiteral("2|pH (CaCl2)|5.8"), QStringLiteral("2|Phosphorus Colwell|20")}));

    // "Soil & Leaf Test Results...": the results by paddock, both tests and their averages.
    {
        TPreviewTexts previews;
        TTestScript report;
        report.ExpectForm(QStringLiteral("SoilLeafRepForm")).Do([&](TForm& form) {
            auto& f = static_cast<TSoilLeafRepForm&>(form);
            EXPECT_TRUE(ChooseItem(f.cbReportList, QStringLiteral("Soil Test Results : by Paddocks")));
            EXPECT_TRUE(ClickLine(f.AvailableItems, ph));
            EXPECT_TRUE(ClickLine(f.AvailableItems, phosphorus));
            EXPECT_TRUE(ClickLine(f.YearList, Season()));
            Click(f.btDoIt);
        }).Click(QStringLiteral("btCancel"));
        Run("LabTests2");
        report.Verify();
        ASSERT_EQ(previews.Texts.size(), 1);
        const QString text = previews.Texts.first();
        EXPECT_TRUE(text.contains(QStringLiteral("Soil Test Results Listed by Paddocks ") + Season())) << text.toStdString();
        for (const char* shown : {"North", "6.20", "5.80", "40.00", "20.00", "6.00", "30.00", "Averages"})
            EXPECT_TRUE(text.contains(QLatin1String(shown))) << shown << "\n" << text.toStdString();
        EXPECT_TRUE(previews.Cut.isEmpty()) << previews.Cut.join('\n').toStdString();
    }

    // The second test deleted from its node of the outline, asked first.
    {
        TTestScript list;
        list.ExpectForm(QStringLiteral("frmSoilRecs")).Do([&](TForm& f) {
            auto* mol = FindControl<TMultiOutline>(&f, "mol");
            ASSERT_TRUE(ClickNode(mol, Season() + QChar(0xB2) + QStringLiteral("North / Home")));
            auto* navigator = FindControl<TDBNavigator>(&f, "DBNavigator2");
            ASSERT_NE(navigator, nullptr);
            ClickNavigator(navigator, nbLast);
            ClickFormButton(f, QStringLiteral("btnDelete"));
            EXPECT_EQ(OutlineText(mol), Season() + QStringLiteral("|  North / Home")) << "the first test stays";
        }).Click(QStringLiteral("btClose"));
        list.ExpectMessage(QStringLiteral("Are you sure you wish to Delete this Soil Test record for this Site only?")).Answer(mrYes);
        Run("Soil1");
        list.Verify();
    }
    EXPECT_EQ(Rows(results), (QStringList{QStringLiteral("1|pH (CaCl2)|6.2"), QStringLiteral("1|Phosphorus Colwell|40")}));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SoilRecsDet WHERE JobNo NOT IN (SELECT JobNo FROM SoilRecs)")).toInt(), 0)
        << "the deleted test took its rows";
}
