// The category numbers report of the reconciliation reports: the tallies and livestock units of the
// stock standing on the report date, summed by mob, sex, category and farm, with or without the mob
// lines, and the report selector's areas.

#include "Livestock/Reports/LSReconRep.h"
#include "Reports/ReportSelections.h"
#include "Shared/Shell/Scafold.h"
#include "src/Controls/Wwdate.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "src/Platform/Report/Report.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "tests/Livestock/Entry/LivestockFixture.h"
#include "tests/Livestock/Reports/ReportPages.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QMap>
#include <QRadioButton>
#include <QTest>

namespace {

class CategoryNumbers : public LivestockFixture {
protected:
    void SetUp() override
    {
        LivestockFixture::SetUp();
        if (HasFatalFailure())
            return;
        Exec(QStringLiteral("UPDATE LS_Categories SET Males = 'Rams', Females = 'Ewes', Neuter = 'Wethers' WHERE CatID = 1"));
        // Ewes: 100 into Creek on 1 March 2024, 30 of them to Flat on 10 March; lambs: 20 into Hill on
        // 31 May, 5 of them to Flat the same day. Sheep are rated 2 livestock units a head.
        Purchase(Ewes, Creek, 100, Day(2024, 3, 1));
        Move(Ewes, Creek, Flat, 30, Day(2024, 3, 10));
        Purchase(Lambs, Hill, 20, Day(2024, 5, 31));
        Move(Lambs, Hill, Flat, 5, Day(2024, 5, 31));
        ValidateLivestockDiary(false, false, false, 0);
        Old = RegisterPreviewClass([this](const TQRPreviewRequest& r) { Pages.push_back(*r.Pages); });
    }
    void TearDown() override
    {
        RegisterPreviewClass(Old);
        FreeSelectionLists();
        LivestockFixture::TearDown();
    }
    // The printed texts of the report's elements by name, in page order.
    QMap<QString, QStringList> Printed(bool mobLines, TDateTime date)
    {
        Pages.clear();
        RunCategoryNumbersReport(CategoryNumbersSQL(), mobLines, date);
        EXPECT_EQ(Pages.size(), 1u);
        if (Pages.empty())
            return {};
        EXPECT_EQ(PageLayoutFaults(Pages[0]), QStringList());
        return PrintedByName(Pages[0]);
    }
    TQRPreviewer Old;
    std::vector<TQRPreparedReport> Pages;
};

} // namespace

TEST_F(CategoryNumbers, TheStockOnTheReportDateSummedByMobSexCategoryAndFarm)
{
    struct Case {
        const char* name;
        TDateTime date;
        QStringList mobs;      // mob code per mob footer
        QStringList mobTallies;
        QStringList mobUnits;
        QString total;
        QString units;
    };
    const Case cases[] = {
        // The ewes' first row ended on 10 March: only the rows from their move count.
        {"the day of the ewes' move", Day(2024, 3, 10), {"EWE19"}, {"100"}, {"200"}, "100", "200"},
        {"before the lambs came", Day(2024, 4, 1), {"EWE19"}, {"100"}, {"200"}, "100", "200"},
        // The last day of the diary: the current rows, the lambs with them.
        {"the diary's last day", Day(2024, 5, 31), {"EWE19", "LAM21"}, {"100", "20"}, {"200", "40"}, "120", "240"},
    };
    for (const Case& c : cases) {
        const auto printed = Printed(true, c.date);
        EXPECT_EQ(printed.value(QStringLiteral("QRTitle")), QStringList{QStringLiteral("Livestock Reconciliation Report as at ") + DateToStr(c.date)})
            << c.name;
        EXPECT_EQ(printed.value(QStringLiteral("dbMobTotalCode")), c.mobs) << c.name;
        EXPECT_EQ(printed.value(QStringLiteral("exMobTallies")), c.mobTallies) << c.name;
        EXPECT_EQ(printed.value(QStringLiteral("exMobUnits")), c.mobUnits) << c.name;
        for (const char* level : {"exSex", "exCategory", "exFarm", "exReport"}) {
            EXPECT_EQ(printed.value(QLatin1String(level) + QStringLiteral("Tallies")), QStringList{c.total}) << c.name << ' ' << level;
            EXPECT_EQ(printed.value(QLatin1String(level) + QStringLiteral("Units")), QStringList{c.units}) << c.name << ' ' << level;
        }
        EXPECT_EQ(printed.value(QStringLiteral("dbSexName")), QStringList{QStringLiteral("Ewes")}) << c.name;
        EXPECT_EQ(printed.value(QStringLiteral("dbFarm")), QStringList{QStringLiteral("Home")}) << c.name;
        EXPECT_EQ(printed.value(QStringLiteral("lblMobCode")), QStringList{QStringLiteral("Mob Code")}) << c.name;
    }
    // One line per paddock of each mob on the last day: Creek 70 and Flat 30, Hill 15 and Flat 5.
    const auto lines = Printed(true, Day(2024, 5, 31));
    QStringList paddocks;
    for (int i = 0; i < lines.value(QStringLiteral("dbPdk")).size(); ++i)
        paddocks << lines.value(QStringLiteral("dbPdk"))[i] + QLatin1Char('=') + lines.value(QStringLiteral("dbSumOfTally")).value(i);
    EXPECT_EQ(paddocks, (QStringList{"Creek=70", "Flat=30", "Flat=5", "Hill=15"}));
}

TEST_F(CategoryNumbers, TotalsOnlyAndTheChosenAreas)
{
    const auto totals = Printed(false, Day(2024, 5, 31));
    EXPECT_TRUE(totals.value(QStringLiteral("dbPdk")).isEmpty()) << "no mob lines";
    EXPECT_TRUE(totals.value(QStringLiteral("lblMobCode")).isEmpty());
    EXPECT_TRUE(totals.value(QStringLiteral("lblCommonName")).isEmpty());
    EXPECT_EQ(totals.value(QStringLiteral("exReportTallies")), QStringList{QStringLiteral("120")});

    // Only Flat chosen: 30 ewes and 5 lambs.
    CreateSelectionLists();
    auto* flat = new TReportAreaObject;
    flat->Farm = QStringLiteral("Home");
    flat->Pdk = QStringLiteral("Flat");
    flat->PdkID = Flat;
    flat->ClientID = 1;
    ChosenAreas->AddObject(QStringLiteral("Flat") + AreaKeySeparator + QStringLiteral("Home"), flat);
    AllAreasChosen = false;
    const auto chosen = Printed(true, Day(2024, 5, 31));
    EXPECT_EQ(chosen.value(QStringLiteral("exMobTallies")), (QStringList{"30", "5"}));
    EXPECT_EQ(chosen.value(QStringLiteral("exReportTallies")), QStringList{QStringLiteral("35")});
    EXPECT_EQ(chosen.value(QStringLiteral("exReportUnits")), QStringList{QStringLiteral("70")});
}

// "Reconciliation Reports..." from the main window: the selector offers the category numbers listing;
// the end date typed is the report's date and the summary style prints the totals alone.
TEST_F(CategoryNumbers, FromTheMainWindowsReconciliationReports)
{
    TScafoldForm main;
    main.SetProgramOptions(true);
    const QString command = main.CommandOf(QStringLiteral("ReconciliationReports1"));
    ASSERT_EQ(command, QStringLiteral("ReconciliationReports1Click"));
    Pages.clear();
    TTestScript script;
    script.ExpectForm(QStringLiteral("LS_ReconReps"))
        .Do([&](TForm& form) {
            auto& f = static_cast<TLS_ReconReps&>(form);
            EXPECT_EQ(f.Caption(), QStringLiteral("Livestock Reconciliation Reports"));
            ASSERT_EQ(f.cbReportList->Items().Count(), 1);
            EXPECT_EQ(f.cbReportList->Items()[0], QStringLiteral("Category Numbers Listing : Grouped by Farm"));
            auto* to = f.findChild<TwwDBDateEdit*>(QStringLiteral("edToDate"));
            ASSERT_NE(to, nullptr);
            to->setFocus();
            to->selectAll();
            QTest::keyClicks(to, QStringLiteral("1/04/2024"));
            auto* summary = f.FullorSummary->findChildren<QRadioButton*>().value(1);
            ASSERT_NE(summary, nullptr);
            QTest::mouseClick(summary, Qt::LeftButton, {}, QPoint(6, summary->height() / 2));
            EXPECT_EQ(f.FullorSummary->ItemIndex(), 1);
            QTest::mouseClick(f.btDoIt, Qt::LeftButton);
        })
        .Click(QStringLiteral("btCancel"));
    main.RunCommand(command, nullptr);
    script.Verify();
    ASSERT_EQ(Pages.size(), 1u);
    EXPECT_EQ(PageLayoutFaults(Pages[0]), QStringList());
    const auto printed = PrintedByName(Pages[0]);
    EXPECT_EQ(printed.value(QStringLiteral("QRTitle")), QStringList{QStringLiteral("Livestock Reconciliation Report as at ") + DateToStr(Day(2024, 4, 1))});
    EXPECT_TRUE(printed.value(QStringLiteral("dbPdk")).isEmpty()) << "the summary style";
    EXPECT_EQ(printed.value(QStringLiteral("exReportTallies")), QStringList{QStringLiteral("100")});
}
