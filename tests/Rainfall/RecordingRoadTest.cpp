// The road of a farmer who keeps rain day by day, from the dataset a fresh install makes, through the
// main window and the forms alone: "Rainfall Recording System...", a new daily station-year for a
// station made from the dialog's "New...", two falls of March typed into their day boxes and the row
// left, then the month's and the year's totals, the bars and the outline read back.

#include "Rainfall/frmRainfall.h"
#include "Shared/Shell/Scafold.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "tests/Rainfall/ListsDriving.h"
#include "tests/Rainfall/RainfallFixture.h"
#include "tests/Shared/CropAreas/FreshInstallFixture.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace ListsDriving;

namespace {

class RecordingRoad : public RainfallFixture {
protected:
    RecordingRoad() { FromInstall = true; }
    void SetUp() override
    {
        RainfallFixture::SetUp();
        if (HasFatalFailure())
            return;
        Main = ShowMainWindow();
    }
    void TearDown() override
    {
        delete Main;
        Main = nullptr;
        RainfallFixture::TearDown();
    }
    static void TypeInto(QWidget* w, const QString& text)
    {
        ASSERT_NE(w, nullptr);
        GridDriving::Activate(w);
        w->setFocus();
        if (auto* line = dynamic_cast<QLineEdit*>(w))
            line->selectAll();
        QTest::keyClicks(w, text);
    }
    TScafoldForm* Main = nullptr;
};

} // namespace

TEST_F(RecordingRoad, ADailyYearFromAFreshInstallThroughTheMainWindow)
{
    ASSERT_EQ(Count(QStringLiteral("RainGauges")) + Count(QStringLiteral("MonthTot")) + Count(QStringLiteral("DayTotal")), 0) << "a fresh dataset";
    auto* entry = dynamic_cast<TMenuItem*>(Main->FindComponent(QStringLiteral("Rainfall1")));
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->Visible() && entry->Enabled()) << "the main window offers the screen";
    QStringList outline;
    QString scale, marchTotal, marchWets;
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmRainfall")).Do([&](TForm& f) {
        auto& screen = dynamic_cast<TfrmRainfall&>(f);
        EXPECT_EQ(f.Caption(), QStringLiteral("Rainfall Recording System"));
        EXPECT_EQ(screen.molGaugeYear->GetItemCount(), 0);
        Press(f, "btAdd");
        ChooseMenu(f, "miAddDaily");
        ASSERT_EQ(screen.SelectedYear, QStringLiteral("2024")) << "the screen moved to the new year";
        // March by its bar's initial, then the two falls typed and the row left for the next month.
        GridDriving::Click(FindControl<TLabel>(&f, QStringLiteral("lbBar3")));
        ASSERT_EQ(screen.lbMonthName->Text(), QStringLiteral("March"));
        EXPECT_TRUE(screen.DayBoxes[30]->isVisible()) << "March has 31 days";
        TypeInto(FindControl<TDBEdit>(&f, QStringLiteral("Day3")), QStringLiteral("12.5"));
        TypeInto(FindControl<TDBEdit>(&f, QStringLiteral("Day20")), QStringLiteral("7.5"));
        GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btNextMonth")));
        EXPECT_EQ(screen.lbMonthName->Text(), QStringLiteral("April"));
        EXPECT_FALSE(screen.DayBoxes[30]->isVisible()) << "April has 30 days";
        GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btPriorMonth")));
        marchTotal = screen.txMonthTotal->Text();
        marchWets = screen.txWets->Text();
        scale = screen.lbScaleTop->Text();
        outline = Names(screen.molGaugeYear);
        Press(f, "btClose");
    });
    script.ExpectForm(QStringLiteral("frmGaugeYearMaint")).Do([](TForm& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Add Daily Totals"));
        Press(f, "btNew");
        auto* edit = FindControl<TEdit>(&f, QStringLiteral("edYear"));
        TypeInto(edit, QStringLiteral("2024"));
        Press(f, "btOK");
    });
    script.ExpectForm(QStringLiteral("frmRainGaugeMaint")).Do([](TForm& f) {
        TypeInto(FindControl<TDBEdit>(&f, QStringLiteral("edStation")), QStringLiteral("home"));
        Press(f, "btOK");
    });
    entry->trigger();
    script.Verify();

    const int home = Scalar(QStringLiteral("SELECT GaugeID FROM RainGauges WHERE Gauge = 'Home'")).toInt();
    ASSERT_GT(home, 0) << "the station typed in the dialog";
    EXPECT_EQ(Count(QStringLiteral("MonthTot")), 1);
    EXPECT_EQ(Rows(QStringLiteral("SELECT [Month] FROM DayTotal WHERE GaugeID = %1 AND [Year] = '2024' ORDER BY [Month]").arg(home)).size(), 12);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(DISTINCT MergeJobNo) FROM (SELECT MergeJobNo FROM MonthTot UNION ALL SELECT MergeJobNo FROM DayTotal) AS j")).toInt(),
              13)
        << "every row its own job number";
    EXPECT_EQ(Rows(QStringLiteral("SELECT Day3, Day20, Wets, MonthTot FROM DayTotal WHERE [Month] = 3")), QStringList{QStringLiteral("12.5|7.5|2|20")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT MarTot, MarWet, Rain, Gsr FROM MonthTot WHERE GaugeID = %1 AND [Year] = '2024'").arg(home)),
              QStringList{QStringLiteral("20|2|20|20")})
        << "a new dataset's season runs from January to December";
    EXPECT_EQ(marchTotal, QStringLiteral("20"));
    EXPECT_EQ(marchWets, QStringLiteral("2"));
    EXPECT_EQ(scale, QStringLiteral("100")) << "the bars on a 100 mm scale";
    EXPECT_EQ(outline, (QStringList{QStringLiteral("Home"), QStringLiteral("2024")}));
}
