// The livestock numbers reports: the report list of each mode, the selector opened from the main
// window and driven as a person does (report, dates, Generate Report), the sales, deaths and purchase
// listings' rows and totals, and the losses balance run at once.

#include "Livestock/Reports/LSNumbersReports.h"
#include "Livestock/View/LS_Diary.h"
#include "Reports/ReportSelections.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/Scafold.h"
#include "src/Controls/DatePanel.h"
#include "src/Platform/Report/Report.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Controls/Wwdate.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Livestock/Entry/LivestockFixture.h"
#include "tests/Livestock/Reports/ReportPages.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QMap>
#include <QTest>

namespace {

// Runs the livestock numbers reports on a seeded stock history and checks what they print, element
// by element. A previewer registered in SetUp copies each finished report into Pages, and Printed
// turns the single captured report into a map from element name to printed texts. Reports are
// started through the main window and its selector, from the diary, or by calling a listing
// function directly. Pages only grows, so a test that runs a second report has to clear it first.
// ProgramFlags and the previewer are shared by the whole program; SetUp saves them and TearDown
// puts them back.
class NumbersReport : public LivestockFixture {
protected:
    void SetUp() override
    {
        LivestockFixture::SetUp();
        if (HasFatalFailure())
            return;
        Saved = ProgramFlags;
        // 100 ewes into Creek on 1 March 2024; 10 sold on 1 April at 40 kg for $1000 and 30 on 2 April
        // at 50 kg for $3000; 3 died of fly strike on 15 April; 2 lost on 20 April.
        Purchase(Ewes, Creek, 100, Day(2024, 3, 1));
        // Purchase leaves its job number in glsWizardData.JobNo, which ties these costs to the
        // rows just written. The update has to come before the next helper starts another job.
        Exec(QStringLiteral("UPDATE LS_MobStats SET TotVal = 2500, MiscCosts = 100, CostPerHead = 25 WHERE JobNo = %1").arg(glsWizardData.JobNo));
        // Both sales come to 100 a head (1000 / 10 and 3000 / 30), but their weights and tallies
        // differ, so a weighted average weight can be told from a plain one.
        for (const auto& [day, tally, weight, value] : {std::tuple{1, 10, 40, 1000}, std::tuple{2, 30, 50, 3000}}) {
            Sale(Ewes, Creek, tally, Day(2024, 4, day));
            Exec(QStringLiteral("UPDATE LS_MobStats SET AveWeight = %1, TotVal = %2, CostPerHead = 100 WHERE JobNo = %3")
                     .arg(weight)
                     .arg(value)
                     .arg(glsWizardData.JobNo));
        }
        Deaths(Ewes, Creek, 3, Day(2024, 4, 15));
        Exec(QStringLiteral("INSERT INTO LS_Fates (ClientID, FateID, Name) VALUES (1, 4, 'Fly strike')"));
        Exec(QStringLiteral("INSERT INTO LS_DeathCauses (ClientID, JobNo, MobID, PdkID, FateID, NumberOfDeaths) VALUES (1, %1, %2, %3, 4, 3)")
                 .arg(glsWizardData.JobNo)
                 .arg(Ewes)
                 .arg(Creek));
        // The losses get a job of their own, apart from the deaths, and no row in LS_DeathCauses.
        NewJob(Day(2024, 4, 20));
        JobStats(QStringLiteral("Losses"), 1155, Ewes, Creek, 2, Day(2024, 4, 20));
        // The prepared report is copied, so the tests can read its pages after the report call has
        // returned.
        Old = RegisterPreviewClass([this](const TQRPreviewRequest& r) { Pages.push_back(*r.Pages); });
    }
    void TearDown() override
    {
        RegisterPreviewClass(Old);
        ProgramFlags = Saved;
        FreeSelectionLists();
        ReportIsRunning = false;
        // Main stays null in tests that open no main window, and deleting null does nothing. The
        // window goes before the base fixture is torn down.
        delete Main;
        LivestockFixture::TearDown();
    }
    // "Deaths, Sales, Purchases etc Reports..." from the main window: the report chosen by its caption,
    // the dates typed, Generate Report, Cancel.
    void RunFromMainWindow(const QString& report, const QString& from, const QString& to)
    {
        // Main is overwritten without a look at its old value, so a test that calls this twice
        // must delete the first window in between.
        Main = new TScafoldForm;
        Main->SetProgramOptions(true);
        const QString command = Main->CommandOf(QStringLiteral("DeathsSalesPurchasesBirthsetcReports1"));
        ASSERT_EQ(command, QStringLiteral("DeathsSalesPurchasesBirthsetcReports1Click"));
        TTestScript script;
        // The steps are laid down before RunCommand opens the selector, because the form is driven
        // while that call is still running.
        script.ExpectForm(QStringLiteral("LSNumbersRepForm"))
            .Do([&](TForm& form) {
                auto& f = static_cast<TLSNumbersRepForm&>(form);
                EXPECT_EQ(f.Caption(), QStringLiteral("Livestock Numbers Reports"));
                // Stays -1 when no caption matches, and the ASSERT below then ends the step. It
                // leaves only this lambda, so the btCancel click that follows is still part of the
                // script.
                int index = -1;
                for (int i = 0; i < f.cbReportList->Items().Count(); ++i)
                    if (f.cbReportList->Items()[i] == report)
                        index = i;
                ASSERT_GE(index, 0) << report.toStdString();
                f.cbReportList->UserSelect(index);
                // The description beside the list has to follow the choice just made.
                EXPECT_EQ(f.TheStory->Caption(), LSNumbersReportDescription(f.ChosenReport()));
                // The old text is selected before typing so that the keys replace it rather than
                // add to it.
                for (const auto& [name, text] : {std::pair{"edFromDate", from}, std::pair{"edToDate", to}}) {
                    auto* edit = f.findChild<TwwDBDateEdit*>(QLatin1String(name));
                    ASSERT_NE(edit, nullptr) << name;
                    edit->setFocus();
                    edit->selectAll();
                    QTest::keyClicks(edit, text);
                }
                // The panel's dates are turned back into text and compared with what was typed, so
                // callers must write dates just as DateToStr does: "1/03/2024", not "01/03/2024".
                EXPECT_EQ(DateToStr(f.DatePanel1->FromDate()), from);
                EXPECT_EQ(DateToStr(f.DatePanel1->ToDate()), to);
                QTest::mouseClick(f.btDoIt, Qt::LeftButton);
            })
            .Click(QStringLiteral("btCancel"));
        Main->RunCommand(command, nullptr);
    }
    // The printed texts of the elements by name, in page order.
    QMap<QString, QStringList> Printed()
    {
        // Exactly one report is expected since Pages was last cleared. With none, the check fails
        // and an empty map is returned, so the caller's comparisons fail without reading a page
        // that isn't there.
        EXPECT_EQ(Pages.size(), 1u);
        if (Pages.empty())
            return {};
        EXPECT_EQ(PageLayoutFaults(Pages[0]), QStringList());
        return PrintedByName(Pages[0]);
    }
    TProgramFlags Saved;
    // The previewer that was registered before SetUp, kept so that TearDown can hand it back.
    TQRPreviewer Old;
    std::vector<TQRPreparedReport> Pages;
    // Owned by the fixture: TearDown deletes it, so a test that deletes it earlier must set it to
    // null.
    TScafoldForm* Main = nullptr;
};

// Number and caption are joined into one string, such as "9 Losses and Found balances - All Mobs",
// so a single lookup proves that the caption belongs to that report number.
QStringList Captions(const QList<TLSNumbersReportItem>& items)
{
    QStringList captions;
    for (const TLSNumbersReportItem& i : items)
        captions << QString::number(i.Report) + QLatin1Char(' ') + i.Caption;
    return captions;
}

} // namespace

TEST(NumbersReportList, TheReportsOfEachMode)
{
    // This test has no fixture to restore the flags, so it does so itself. It uses only EXPECT
    // checks, which carry on after a failure, so the restoring line is still reached.
    const TProgramFlags saved = ProgramFlags;
    struct Case {
        const char* name;
        bool cattle, firm, orvane;
        // The size of the whole list; shown and absent only sample its captions.
        int count;
        QStringList shown;
        QStringList absent;
    };
    const Case cases[] = {
        {"without notices", false, false, false, 10, {"9 Losses and Found balances - All Mobs", "3 Sales report : Listed by Mobs"}, {}},
        {"notices outside the Orvane set-up", true, false, false, 14,
         {"10 Internal Transfers Out report : Listed by Mobs", "13 Internal Transfers In repport : Listed by Mobs"}, {}},
        {"notices in the Orvane set-up", true, false, true, 16, {"15 Killed for Use Report: Grouped by Employee"}, {}},
        {"pastoral firm", false, true, false, 14,
         {"3 External Sales report : Listed by Mobs", "6 External Purchases report : Listed by Mobs", "10 Group Transfers Out report : Listed by Mobs",
          "13 Group Transfers In repport : Listed by Mobs"},
         {"3 Sales report : Listed by Mobs"}},
    };
    // All three flags are set on every pass, so no case inherits a mode from the one before.
    for (const Case& c : cases) {
        ProgramFlags.CattleStation = c.cattle;
        ProgramFlags.KelmCompanyFlag = c.firm;
        ProgramFlags.OrvaneCompanyFlag = c.orvane;
        const QStringList captions = Captions(LSNumbersReportItems());
        EXPECT_EQ(captions.size(), c.count) << c.name;
        for (const QString& s : c.shown)
            EXPECT_TRUE(captions.contains(s)) << c.name << ": " << s.toStdString();
        for (const QString& s : c.absent)
            EXPECT_FALSE(captions.contains(s)) << c.name << ": " << s.toStdString();
    }
    ProgramFlags = saved;
    EXPECT_TRUE(LSNumbersReportDescription(13).isEmpty());
    EXPECT_EQ(LSNumbersReportDescription(9), QStringLiteral("This report lists the balances of all losses and found livestock, for all mobs, for all time."));
}

// The sales of a category: 10 head at 40 kg and 30 at 50 kg make 40 head at 47.5 kg on average.
TEST_F(NumbersReport, SalesByMobFromTheMainWindow)
{
    // The range also takes in the purchase of 1 March and the deaths and losses of April, yet only
    // the two sales may appear as rows.
    RunFromMainWindow(QStringLiteral("Sales report : Listed by Mobs"), QStringLiteral("1/03/2024"), QStringLiteral("30/04/2024"));
    const auto printed = Printed();
    EXPECT_EQ(printed.value(QStringLiteral("QRTitle")),
              QStringList{QStringLiteral("Livestock Sales : Listed By Category  Between 1/03/2024 and 30/04/2024")});
    EXPECT_EQ(printed.value(QStringLiteral("dbSales")), (QStringList{"10", "30"}));
    EXPECT_EQ(printed.value(QStringLiteral("SummarySales")), QStringList{QStringLiteral("40")});
    // The average is weighted by head: (10 x 40 + 30 x 50) / 40 = 1900 / 40 = 47.5, where a plain
    // mean of the two weights would give 45.
    EXPECT_EQ(printed.value(QStringLiteral("SummaryWeight")), QStringList{QStringLiteral("47.5")});
    EXPECT_EQ(printed.value(QStringLiteral("SummaryIncome")), QStringList{QStringLiteral("4000.0")});
    // Total income over total head: 4000 / 40.
    EXPECT_EQ(printed.value(QStringLiteral("SummaryPriceHead")), QStringList{QStringLiteral("100.0")});
    // The category group's footer carries the same figures.
    EXPECT_EQ(printed.value(QStringLiteral("ProjectFooterSales")), QStringList{QStringLiteral("40")});
    EXPECT_EQ(printed.value(QStringLiteral("ProjectHeaderValue")), QStringList{QStringLiteral("Sheep")});
}

// The same sales by paddock and by sales class: the groups change, the figures do not.
TEST_F(NumbersReport, SalesByPaddockAndByClassKeepTheFigures)
{
    Exec(QStringLiteral("INSERT INTO LS_SaleClasses (ClientID, SalesClassID, className) VALUES (1, 3, 'Prime')"));
    // The condition on Sales keeps the class and group off the purchase, death and loss rows.
    Exec(QStringLiteral("UPDATE LS_MobStats SET SalesClassID = 3, SaleGroup = 'A' WHERE Sales > 0"));
    struct Case {
        const char* name;
        void (*show)(const QString&, const QString&, bool);
        const char* outerGroup;
        // The element for the column that the listing groups by, which should then not be printed
        // in each row.
        const char* hidden;
    };
    const Case cases[] = {{"by paddock", &ShowSalesListingByPaddock, "Sheep", "dbPdk"}, {"by class", &ShowSalesListingByClass, "Prime", "dbclassName"}};
    for (const Case& c : cases) {
        Pages.clear();
        // The listing is called without the selector, so the date text for its heading is passed
        // in ready made.
        c.show(QStringLiteral("Between 1/03/2024 and 30/04/2024"), LSSalesSQL(false), false);
        ASSERT_EQ(Pages.size(), 1u) << c.name;
        EXPECT_EQ(PageLayoutFaults(Pages[0]), QStringList()) << c.name;
        const auto printed = PrintedByName(Pages[0]);
        EXPECT_EQ(printed.value(QStringLiteral("ProjectHeaderValue")), QStringList{QLatin1String(c.outerGroup)}) << c.name;
        EXPECT_EQ(printed.value(QStringLiteral("SummarySales")), QStringList{QStringLiteral("40")}) << c.name;
        EXPECT_EQ(printed.value(QStringLiteral("SummaryWeight")), QStringList{QStringLiteral("47.5")}) << c.name;
        EXPECT_EQ(printed.value(QStringLiteral("PdkFooterSales")), QStringList{QStringLiteral("40")}) << c.name;
        // QMap::value returns an empty list for a name that isn't in the map, so this holds when
        // the element printed nothing at all.
        EXPECT_TRUE(printed.value(QLatin1String(c.hidden)).isEmpty()) << c.name << ": the grouped column is left out";
    }
}

// The deaths of April with their cause, and the purchase of March with its costs per head.
TEST_F(NumbersReport, DeathsWithTheirCausesAndPurchasesWithTheirCosts)
{
    RunFromMainWindow(QStringLiteral("Deaths and Causes report: Listed by Mobs"), QStringLiteral("1/04/2024"), QStringLiteral("30/04/2024"));
    auto printed = Printed();
    // The 2 head lost on 20 April fall within the dates but aren't counted as deaths.
    EXPECT_EQ(printed.value(QStringLiteral("dbDeaths")), QStringList{QStringLiteral("3")});
    // Built from the fate's name and the number of deaths recorded against it for that job.
    EXPECT_EQ(printed.value(QStringLiteral("lblCauses")), QStringList{QStringLiteral("Fly strike (3)")});
    EXPECT_EQ(printed.value(QStringLiteral("SummaryDeaths")), QStringList{QStringLiteral("3")});
    // The second run creates its own main window, so the first is deleted here. Setting Main to
    // null keeps TearDown from deleting it again if the test ends in between.
    delete Main;
    Main = nullptr;
    Pages.clear();

    // 100 bought for $2500 with $100 of it other costs: $24.00 a head before them, $25.00 with them.
    RunFromMainWindow(QStringLiteral("Purchases report : Listed by Mobs"), QStringLiteral("1/03/2024"), QStringLiteral("31/03/2024"));
    printed = Printed();
    EXPECT_EQ(printed.value(QStringLiteral("dbTally")), QStringList{QStringLiteral("100")});
    EXPECT_EQ(printed.value(QStringLiteral("exPriceExcl")), QStringList{QStringLiteral("24.00")});
    EXPECT_EQ(printed.value(QStringLiteral("exPriceIncl")), QStringList{QStringLiteral("25.00")});
    // The total without other costs: 2500 - 100 = 2400, or 24.00 for each of the 100 head.
    EXPECT_EQ(printed.value(QStringLiteral("SummaryTotalExcl")), QStringList{QStringLiteral("2400.00")});
    EXPECT_TRUE(printed.value(QStringLiteral("lblSanId")).isEmpty()) << "no notice column without notices";
}

// "Mob Losses Report  (for all time)..." of the diary in pastoral-firm mode: report 9 at once, without
// the selector and without dates, each mob's lifetime losses.
TEST_F(NumbersReport, TheLossesBalanceRunsAtOnceFromTheDiary)
{
    NewJob(Day(2024, 5, 1));
    // A negative tally in the losses column stands for stock found again: the 2 lost in SetUp and
    // this -1 leave a balance of 1.
    JobStats(QStringLiteral("Losses"), 1155, Ewes, Creek, -1, Day(2024, 5, 1));
    ValidateLivestockDiary(false, false, false, 0);
    // The mode is switched on before the main window and the diary are created, and the diary's
    // menu item is expected to be visible in it.
    ProgramFlags.KelmCompanyFlag = true;
    Main = new TScafoldForm;
    Main->SetProgramOptions(true);
    Main->resize(1100, 700);
    Main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Main));
    auto* f9 = dynamic_cast<TMenuItem*>(Main->FindComponent(QStringLiteral("LivestockActivitiesDiary1")));
    ASSERT_NE(f9, nullptr);
    // Enabled by hand so that trigger() gets through whatever state the window's set-up left the
    // item in.
    f9->SetEnabled(true);
    f9->trigger();
    ASSERT_NE(LSDiaryForm(), nullptr);
    auto* losses1 = dynamic_cast<TMenuItem*>(LSDiaryForm()->FindComponent(QStringLiteral("MobLossesReport1")));
    ASSERT_NE(losses1, nullptr);
    EXPECT_TRUE(losses1->isVisible());
    // No script is prepared for a selector here, because the click is expected to produce the
    // report directly.
    losses1->Click();
    // The diary is closed before the checks, so a failed ASSERT can't leave it open.
    delete LSDiaryForm();
    ASSERT_EQ(Pages.size(), 1u);
    const QString text = Pages[0].PageText(0);
    EXPECT_TRUE(text.contains(QStringLiteral("Losses and Found Balances - All Mobs"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("EWE19"))) << text.toStdString();
    // The balance is looked for by its text, not by element name; the names found are collected
    // and at least one is required.
    QStringList losses;
    for (const TQRItem& item : Pages[0].Page(0).Items)
        if (item.Text.trimmed() == QLatin1String("1"))
            losses << item.Name;
    EXPECT_GE(losses.size(), 1) << "2 lost and 1 found: a balance of 1\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("LAM21"))) << "no losses, no line";
    EXPECT_EQ(PageLayoutFaults(Pages[0]), QStringList());
}

// The kill-for-use listings (notices in the Orvane set-up): 3 killed for the cook and 3 for the dogs in
// April, 1 of the cook's reinstated, make 5. By employee, from the main window, each employee's rows
// with their total; by business unit as a summary, the totals alone.
TEST_F(NumbersReport, KillsForUseLessReinstatementsByEmployeeAndByBusinessUnit)
{
    // These two flags together give the list of 16 reports, the one that holds the kill-for-use
    // report by employee.
    ProgramFlags.CattleStation = true;
    ProgramFlags.OrvaneCompanyFlag = true;
    Exec(QStringLiteral("INSERT INTO InvSuppliers (ClientID, SupplierID, Supplier, SupplierNumber, IsCurrent) VALUES (1, 3001, 'Jack Cook', 'E7', True)"));
    // Count is positive for kills and reinstatements alike; Table tells which of the two a row is.
    struct Kill {
        int Job, DayOfApril;
        const char* Table;
        const char* Purpose;
        int Employee, Count;
    };
    // The second kill has no employee (0), so its group is headed by the purpose, "Dogs", instead
    // of a name and number.
    for (const Kill k : {Kill{7001, 5, "LS_RationDetails", "1", 3001, 3}, Kill{7002, 6, "LS_RationDetails", "2", 0, 3},
                         Kill{7003, 7, "LS_ReinstRationDetails", "1", 3001, 1}}) {
        // Job fills both JobNo and Sequence. Rations carries the sign, 3 for a kill and -1 for the
        // reinstatement.
        Exec(QStringLiteral("INSERT INTO LS_MobStats (ClientID, JobNo, [Sequence], ActivityID, TheDate, MobID, PdkID, Rations) VALUES (1, %1, %1, 1157, %2, %3, %4, %5)")
                 .arg(k.Job)
                 .arg(DateToSQLStr(false, Day(2024, 4, k.DayOfApril)))
                 .arg(Ewes)
                 .arg(Creek)
                 .arg(QString(k.Table) == QLatin1String("LS_RationDetails") ? k.Count : -k.Count));
        // The detail row keeps a positive number even for the reinstatement, so the -1 expected in
        // the report can't come from this column unchanged.
        Exec(QStringLiteral("INSERT INTO %1 (ClientID, JobNo, MobID, PdkID, Purpose, EmployeeID, NumberOfDeaths) VALUES (1, %2, %3, %4, '%5', %6, %7)")
                 .arg(QLatin1String(k.Table))
                 .arg(k.Job)
                 .arg(Ewes)
                 .arg(Creek)
                 .arg(QLatin1String(k.Purpose))
                 .arg(k.Employee)
                 .arg(k.Count));
    }
    RunFromMainWindow(QStringLiteral("Killed for Use Report: Grouped by Employee"), QStringLiteral("1/04/2024"), QStringLiteral("30/04/2024"));
    auto printed = Printed();
    EXPECT_EQ(printed.value(QStringLiteral("QRTitle")),
              QStringList{QStringLiteral("Livestock Kill For Use Report :  Listed by Employee  Between 1/04/2024 and 30/04/2024")});
    EXPECT_EQ(printed.value(QStringLiteral("ProjectHeaderValue")), (QStringList{QStringLiteral("Jack Cook (E7)"), QStringLiteral("Dogs")}));
    EXPECT_EQ(printed.value(QStringLiteral("dbNumberOfDeaths")), (QStringList{QStringLiteral("3"), QStringLiteral("-1"), QStringLiteral("3")}));
    // The employee's group nets 3 - 1 = 2 and the dogs' group has 3, which gives the summary of 5.
    EXPECT_EQ(printed.value(QStringLiteral("ProjectFooterNumberOfDeaths")), (QStringList{QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(printed.value(QStringLiteral("SummaryNumberOfDeaths")), QStringList{QStringLiteral("5")});
    EXPECT_TRUE(printed.value(QStringLiteral("dbPurpose")).isEmpty()) << "by employee the purpose and employee columns are left out";

    Pages.clear();
    // Called directly, so the dates are given twice: as text for the heading and as values for the
    // query.
    ShowKillForUseListing(QStringLiteral(" Between 1/04/2024 and 30/04/2024"),
                          LSKillForUseSQL(Day(2024, 4, 1), Day(2024, 4, 30), false), false, false);
    printed = Printed();
    EXPECT_TRUE(printed.value(QStringLiteral("dbNumberOfDeaths")).isEmpty()) << "a summary prints no rows";
    // Both purposes fall into one business unit here, so a single footer carries 3 - 1 + 3 = 5,
    // the same as the summary.
    EXPECT_EQ(printed.value(QStringLiteral("ProjectFooterNumberOfDeaths")), QStringList{QStringLiteral("5")});
    EXPECT_EQ(printed.value(QStringLiteral("SummaryNumberOfDeaths")), QStringList{QStringLiteral("5")});
}
