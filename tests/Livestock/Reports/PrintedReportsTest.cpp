// Every livestock report as a farmer prints it from the program's own forms (the main window's report
// selectors, the docked diary's Reports menu and its browser): written to PDF and read back, each shows
// its captions (never column or key names), cuts no text, writes every date as the program writes
// dates, and draws no text over another (the suite's report check); the docked diary stays docked
// while the reports are printed; and the pages' footer and header name the open client dataset.

#include "Livestock/Reports/LADiaryReport.h"
#include "Livestock/Reports/LSNumbersReports.h"
#include "Livestock/Reports/LSReconRep.h"
#include "Livestock/View/LS_Diary.h"
#include "Reports/ReportSelections.h"
#include "Shared/Browse/BrowseView.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/Version.h"
#include "src/Controls/DatePanel.h"
#include "src/Controls/Wwdate.h"
#include "src/Platform/Report/Export.h"
#include "src/Platform/Report/Report.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "src/Shared/SystemInfo.h"
#include "tests/Livestock/Entry/LivestockFixture.h"
#include "tests/Livestock/Entry/WizardDriving.h"
#include "tests/Livestock/Reports/PrintedCapture.h"
#include "tests/Support/ExportReaders.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

namespace {

class PrintedReports : public LivestockFixture {
protected:
    // The dataset as a fresh install ships it: its units name the report's weights.
    PrintedReports() { ShippedDataset = true; }
    void SetUp() override
    {
        LivestockFixture::SetUp();
        if (HasFatalFailure())
            return;
        SavedFlags = ProgramFlags;
        SavedFormats = FormatSettings;
        // An edition with livestock: the options pass reads the livestock unit's name ("LU").
        EditionFlags.UseLivestock = true;
        // The program's dates as an Australian desktop writes them: day and month without leading
        // zeros, a two-digit year, so that a report writing its own way stands out.
        FormatSettings.ShortDateFormat = QStringLiteral("d/M/yy");
        FormatSettings.DateSeparator = QLatin1Char('/');
        // Names as long as a farm's: a station, paddocks of two words, the category's own sex words.
        Exec(QStringLiteral("UPDATE Farms SET Farm = 'Riverside Station' WHERE FarmID = 1"));
        for (const auto& [id, name] : {std::pair{Creek, "River Paddock"}, std::pair{Flat, "Back Flat"}, std::pair{Hill, "Top Hill"}})
            Exec(QStringLiteral("UPDATE PdkStats SET Pdk = '%1' WHERE PdkID = %2").arg(QLatin1String(name)).arg(id));
        Exec(QStringLiteral("UPDATE LS_Categories SET Category = 'Merino Sheep', Males = 'Rams', Females = 'Ewes', Neuter = 'Wethers' WHERE CatID = 1"));
        Exec(QStringLiteral("UPDATE LS_SubCats SET SubCategory = 'Breeding Ewes', ShortName = 'BE' WHERE CatID = 1"));
        // 200 ewes bought into River Paddock on 2 March 2026 at $165 a head with $400 of other costs;
        // 50 of them moved to Back Flat on 5 March; 30 sold on 20 March at 48 kg; 2 died of fly
        // strike on 22 March; 1 lost on 25 March; 20 lambs bought into Top Hill on 24 March and one
        // killed for use on 26 March.
        Purchase(Ewes, Creek, 200, Day(2026, 3, 2));
        Exec(QStringLiteral("UPDATE LS_MobStats SET CostPerHead = 165, MiscCosts = 400, TotVal = 33400, Comments = 'From the Smith clearing sale' "
                            "WHERE JobNo = %1")
                 .arg(glsWizardData.JobNo));
        Move(Ewes, Creek, Flat, 50, Day(2026, 3, 5));
        Sale(Ewes, Creek, 30, Day(2026, 3, 20));
        Exec(QStringLiteral("UPDATE LS_MobStats SET AveWeight = 48, PriceKg = 2.5, TotVal = 3600, CostPerHead = 120 WHERE JobNo = %1").arg(glsWizardData.JobNo));
        Deaths(Ewes, Creek, 2, Day(2026, 3, 22));
        Exec(QStringLiteral("INSERT INTO LS_Fates (ClientID, FateID, Name) VALUES (1, 4, 'Fly strike')"));
        Exec(QStringLiteral("INSERT INTO LS_DeathCauses (ClientID, JobNo, MobID, PdkID, FateID, NumberOfDeaths) VALUES (1, %1, %2, %3, 4, 2)")
                 .arg(glsWizardData.JobNo)
                 .arg(Ewes)
                 .arg(Creek));
        const auto fewer = [this](const char* field, int activity, int mob, int pdk, TDateTime date) {
            NewJob(date);
            MoveTheseIn(0, pdk, mob, date, 0, -1, QString(), 0, 0, 0, 0, QStringLiteral("N"), 0, 0, 0, 0, 0, false, 0);
            JobStats(QLatin1String(field), activity, mob, pdk, 1, date);
        };
        fewer("Losses", 1155, Ewes, Creek, Day(2026, 3, 25));
        Purchase(Lambs, Hill, 20, Day(2026, 3, 24));
        fewer("Rations", 1157, Lambs, Hill, Day(2026, 3, 26));
        ValidateLivestockDiary(false, false, false, 0);
        Dialogs.Shown.clear();
    }
    void TearDown() override
    {
        FreeSelectionLists();
        ReportIsRunning = false;
        delete LSDiaryForm();
        ProgramFlags = SavedFlags;
        FormatSettings = SavedFormats;
        LivestockFixture::TearDown();
    }
    // What every printed report must be.
    static void Check(const TPrinted& p, const QStringList& captions, const QString& what) { ExpectPrintedWell(p, captions, what); }
    static void TypeDate(TForm& form, const char* name, TDateTime date)
    {
        auto* edit = form.findChild<TwwDBDateEdit*>(QLatin1String(name));
        ASSERT_NE(edit, nullptr) << name;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, DateToStr(date));
    }
    TScafoldForm* MainWindow()
    {
        if (!Main) {
            OpenMain();
            Main->resize(1100, 700);
            Main->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(Main));
        }
        return Main;
    }
    // The main window shown with the diary docked from its menu (F9).
    TLS_DiaryForm* DockDiary()
    {
        EXPECT_EQ(Main, nullptr) << "the diary opens with the main window";
        return WizardDriving::OpenLivestockDiary(Main);
    }
    bool DiaryDocked()
    {
        return LSDiaryForm() && Main && Main->DockedPanel() == LSDiaryForm()->ParentPanel && Main->DockedViewKind == dvLivestockDiary;
    }
    // "Deaths, Sales, Purchases etc Reports..." from the main window: every report of the list, each
    // chosen by its caption and generated for March 2026 (full style where asked).
    void RunEveryNumbersReport()
    {
        const QString command = MainWindow()->CommandOf(QStringLiteral("DeathsSalesPurchasesBirthsetcReports1"));
        ASSERT_EQ(command, QStringLiteral("DeathsSalesPurchasesBirthsetcReports1Click"));
        TTestScript script;
        script.ExpectForm(QStringLiteral("LSNumbersRepForm"))
            .Do([&](TForm& form) {
                auto& f = static_cast<TLSNumbersRepForm&>(form);
                TypeDate(f, "edFromDate", Day(2026, 3, 1));
                TypeDate(f, "edToDate", Day(2026, 3, 31));
                for (int i = 0; i < f.cbReportList->Items().Count(); ++i) {
                    f.cbReportList->UserSelect(i);
                    const size_t before = Printed.size();
                    QTest::mouseClick(f.btDoIt, Qt::LeftButton);
                    for (size_t k = before; k < Printed.size(); ++k)
                        NumbersReports[f.cbReportList->Items()[i]] = int(k);
                }
            })
            .Click(QStringLiteral("btCancel"));
        MainWindow()->RunCommand(command, nullptr);
        script.Verify();
    }
    TProgramFlags SavedFlags;
    TFormatSettings SavedFormats;
    // Every report previewed, printed to PDF and read back.
    TPrintedCapture Capture{folder.Path()};
    std::vector<TPrinted>& Printed = Capture.Printed;
    QMap<QString, int> NumbersReports;
};

} // namespace

// Each report of "Deaths, Sales, Purchases etc Reports..." over the month's jobs.
TEST_F(PrintedReports, TheNumbersReportsFromTheMainWindow)
{
    RunEveryNumbersReport();
    struct Case {
        const char* report;
        QStringList captions;
    };
    const Case cases[] = {
        {"All Number Changes: Between Dates",
         {"All Number Changes : Between 1/3/26 and 31/3/26", "Date", "Farm", "Paddock", "Group", "Dam", "Purch.", "Births", "Rations", "Deaths", "Losses",
          "Strays", "Correct.", "Sales", "Agist.", "Transf.", "Comments", "Category :", "Merino Sheep", "Mob Code :", "EWE19", "Mob Totals :",
          "Riverside Station", "River Paddock", "Top Hill", "200", "From the Smith clearing sale", "2/3/26", "26/3/26"}},
        {"Deaths and Causes report: Listed by Mobs",
         {"Livestock Deaths and Causes : Listed by Category Between 1/3/26 and 31/3/26", "Date", "Paddock", "Description", "Farm", "Deaths",
          "Cause (Tally)", "Fly strike (2)", "22/3/26", "River Paddock", "Riverside Station"}},
        {"Deaths and Causes report : Listed by Paddocks",
         {"Livestock Deaths and Causes Between 1/3/26 and 31/3/26", "Date", "Category", "Mob Code", "Description", "Deaths", "Cause", "Fly strike (2)",
          "22/3/26", "River Paddock", "Riverside Station"}},
        {"Sales report : Listed by Mobs",
         {"Livestock Sales : Listed By Category Between 1/3/26 and 31/3/26", "Date", "Paddock", "Mob Code", "Group Description", "Farm", "Sales",
          "Sales Class or Grade", "Average Weight", "Price Per Head", "Condition Score", "Income", "Misc. Costs", "Misc. Income", "20/3/26",
          "River Paddock", "Riverside Station", "3600.0"}},
        {"Sales report : Listed by Paddocks", {"Date", "Mob Code", "Sales", "Income", "Condition Score", "20/3/26", "River Paddock", "Riverside Station"}},
        {"Sales report : Listed by Sales Class", {"Date", "Mob Code", "Sales", "Income", "Condition Score", "20/3/26", "Riverside Station"}},
        {"Purchases report : Listed by Mobs",
         {"Livestock Purchases : Listed By Mobs Between 1/3/26 and 31/3/26", "Date", "Group Description", "Purchases", "Comments",
          "Price Per Head (excl. Misc Costs)", "Misc. Costs", "Total Costs (Including Misc Costs)", "Price Per Head (Including Misc. Costs)",
          "Consigned From", "Total Costs (excl. Misc Costs)", "From the Smith clearing sale", "200", "2/3/26", "24/3/26"}},
        {"Recorded Losses - Between Dates by Mobs", {"Date", "Paddock", "Description", "Losses", "25/3/26", "River Paddock", "Riverside Station"}},
        {"Recorded Losses - Between Dates by Paddocks",
         {"Recorded Losses : Between 1/3/26 and 31/3/26", "Date", "Category", "Mob Code", "Description", "Losses", "25/3/26", "River Paddock",
          "Riverside Station"}},
        {"Losses and Found balances - All Mobs", {"EWE19"}},
    };
    for (const Case& c : cases) {
        const QString report = QLatin1String(c.report);
        ASSERT_TRUE(NumbersReports.contains(report)) << c.report << ": not printed; printed " << NumbersReports.keys().join(", ").toStdString();
        Check(Printed[NumbersReports.value(report)], c.captions, report);
    }
    EXPECT_EQ(NumbersReports.size(), 10) << NumbersReports.keys().join(", ").toStdString();
}

// With notices in the Orvane set-up the list goes on with the transfers and the kill-for-use reports:
// one killed for the cook, one for the dogs.
TEST_F(PrintedReports, TheKillForUseReportsOfTheNoticesMode)
{
    ProgramFlags.CattleStation = true;
    ProgramFlags.OrvaneCompanyFlag = true;
    Exec(QStringLiteral("INSERT INTO InvSuppliers (ClientID, SupplierID, Supplier, SupplierNumber, IsCurrent) VALUES (1, 3001, 'Jack Cook', 'E7', True)"));
    for (const auto& [job, day, purpose, employee] : {std::tuple{7001, 27, "1", 3001}, std::tuple{7002, 28, "2", 0}}) {
        Exec(QStringLiteral("INSERT INTO LS_MobStats (ClientID, JobNo, [Sequence], ActivityID, TheDate, MobID, PdkID, Rations) VALUES (1, %1, %1, 1157, %2, %3, "
                            "%4, 1)")
                 .arg(job)
                 .arg(DateToSQLStr(false, Day(2026, 3, day)))
                 .arg(Ewes)
                 .arg(Creek));
        Exec(QStringLiteral("INSERT INTO LS_RationDetails (ClientID, JobNo, MobID, PdkID, Purpose, EmployeeID, NumberOfDeaths) VALUES (1, %1, %2, %3, '%4', "
                            "%5, 1)")
                 .arg(job)
                 .arg(Ewes)
                 .arg(Creek)
                 .arg(QLatin1String(purpose))
                 .arg(employee));
    }
    RunEveryNumbersReport();
    EXPECT_EQ(NumbersReports.size(), 16) << NumbersReports.keys().join(", ").toStdString();
    for (auto i = NumbersReports.cbegin(); i != NumbersReports.cend(); ++i)
        if (Printed[i.value()].Pages.PageCount() > 0)
            Check(Printed[i.value()], {}, i.key());
    const QString byUnit = QStringLiteral("Killed for Use Report: Grouped by Business Unit");
    const QString byEmployee = QStringLiteral("Killed for Use Report: Grouped by Employee");
    ASSERT_TRUE(NumbersReports.contains(byUnit) && NumbersReports.contains(byEmployee));
    Check(Printed[NumbersReports.value(byUnit)],
          {"Livestock Kill For Use Report : Listed by Business Unit Between 1/3/26 and 31/3/26", "Date", "Mob Code", "Description", "Number", "Purpose",
           "Employee", "Business Unit :", "Jack Cook (E7)", "Dogs", "27/3/26", "28/3/26", "EWE19"},
          byUnit);
    Check(Printed[NumbersReports.value(byEmployee)],
          {"Livestock Kill For Use Report : Listed by Employee Between 1/3/26 and 31/3/26", "Employee:", "Jack Cook (E7)", "Dogs", "27/3/26", "28/3/26"},
          byEmployee);
}

// "Reconciliation Reports..." from the main window, full and summary, on the last day of March: 167
// ewes (River Paddock 117, Back Flat 50) and 19 lambs.
TEST_F(PrintedReports, TheReconciliationReportFromTheMainWindow)
{
    const QString command = MainWindow()->CommandOf(QStringLiteral("ReconciliationReports1"));
    ASSERT_EQ(command, QStringLiteral("ReconciliationReports1Click"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("LS_ReconReps"))
        .Do([&](TForm& form) {
            auto& f = static_cast<TLS_ReconReps&>(form);
            TypeDate(f, "edToDate", Day(2026, 3, 31));
            for (int style = 0; style < 2; ++style) {
                auto* button = f.FullorSummary->findChildren<QRadioButton*>().value(style);
                ASSERT_NE(button, nullptr);
                QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
                QTest::mouseClick(f.btDoIt, Qt::LeftButton);
            }
        })
        .Click(QStringLiteral("btCancel"));
    MainWindow()->RunCommand(command, nullptr);
    script.Verify();
    ASSERT_EQ(Printed.size(), 2u);
    Check(Printed[0], {"Livestock Reconciliation Report as at 31/3/26", "Farm :", "Category:", "Mob Code", "Common Name", "LU Equivalents", "Tallies", "Riverside Station", "Merino Sheep", "Ewes", "EWE19", "River Paddock", "Back Flat", "117", "50", "186"},
          QStringLiteral("full"));
    Check(Printed[1], {"Livestock Reconciliation Report as at 31/3/26", "LU Equivalents", "Tallies", "186"}, QStringLiteral("summary"));
    EXPECT_FALSE(Printed[1].Text.contains(QStringLiteral("Mob Code"))) << "the summary has no mob lines";
}

// "Activities Diary Reports..." from the main window, by date and by paddock with job notes, and
// "Todays Events..." from the docked diary; the diary stays docked through every report command.
TEST_F(PrintedReports, TheDiaryReportsAndTheDockedDiaryStaysDocked)
{
    TLS_DiaryForm* diary = DockDiary();
    ASSERT_NE(diary, nullptr);
    ASSERT_TRUE(DiaryDocked());
    const QString command = MainWindow()->CommandOf(QStringLiteral("ActivitiesDiaryReports1"));
    ASSERT_EQ(command, QStringLiteral("ActivitiesDiaryReports1Click"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("Rep_LSDiaryfrm"))
        .Do([&](TForm& form) {
            auto& f = static_cast<TRep_LSDiaryfrm&>(form);
            TypeDate(f, "edFromDate", Day(2026, 3, 1));
            TypeDate(f, "edToDate", Day(2026, 3, 31));
            QTest::mouseClick(f.cbNotes, Qt::LeftButton, {}, QPoint(6, f.cbNotes->height() / 2));
            for (int report = 0; report < 2; ++report) {
                f.cbReportList->UserSelect(report);
                QTest::mouseClick(f.btDoIt, Qt::LeftButton);
            }
        })
        .Click(QStringLiteral("btCancel"));
    MainWindow()->RunCommand(command, nullptr);
    script.Verify();
    EXPECT_TRUE(DiaryDocked()) << "the diary reports leave the diary docked";
    ASSERT_EQ(Printed.size(), 2u);
    const QStringList columns = {"Operation/Activity", "Rate", "Farm", "Mob", "Number", "Cost", "Total $'s", "Livestock Purchases",
                                 "Livestock Movements", "From: River Paddock (Riv)", "EWE19", "LAM21", "River Paddock", "Back Flat", "Top Hill"};
    Check(Printed[0],
          columns + QStringList{"Livestock Activities Diary Report : Activities Grouped by Date : Between 1/3/26 and 31/3/26", "Paddock", "2/3/26", "5/3/26"},
          QStringLiteral("by date"));
    Check(Printed[1],
          columns + QStringList{"Livestock Activities Diary Report : Activities Grouped by Paddock Between 1/3/26 and 31/3/26", "Date", "2/3/26", "5/3/26",
                                "Riverside Station"},
          QStringLiteral("by paddock"));

    // The day's events from the docked diary's Reports menu.
    const int node = diary->DateList->GetTextItem(QStringLiteral("5-Thu   (mov)"));
    ASSERT_GT(node, 0);
    QTest::mouseClick(diary->DateList->viewport(), Qt::LeftButton, Qt::NoModifier, diary->DateList->TextRect(node).center());
    auto* todays = dynamic_cast<TMenuItem*>(diary->FindComponent(QStringLiteral("TodaysEvents1")));
    ASSERT_NE(todays, nullptr);
    todays->Click();
    ASSERT_EQ(Printed.size(), 3u);
    Check(Printed[2], {"Livestock Activities Diary Report : Activities Grouped by Date : 5/3/26", "5/3/26", "Livestock Movements",
                       "From: River Paddock (Riv)", "Back Flat", "50"},
          QStringLiteral("todays events"));
    EXPECT_TRUE(DiaryDocked());

    // The other report selectors of the main window leave it docked too (closed unused).
    struct Command {
        const char* item;
        const char* form;
    };
    for (const Command c : {Command{"DeathsSalesPurchasesBirthsetcReports1", "LSNumbersRepForm"}, Command{"ReconciliationReports1", "LS_ReconReps"}}) {
        TTestScript unused;
        unused.ExpectForm(QLatin1String(c.form)).Click(QStringLiteral("btCancel"));
        MainWindow()->RunCommand(MainWindow()->CommandOf(QLatin1String(c.item)), nullptr);
        unused.Verify();
        EXPECT_TRUE(DiaryDocked()) << c.item;
    }
}

// "Category Mob Numbers Report..." and "Category Total Numbers Report..." of the docked diary's Reports
// menu: the browser's columns, all of them chosen and previewed, print as captions; the client key is
// no column.
TEST_F(PrintedReports, TheCategoryNumbersOfTheDiaryPrintTheirCaptions)
{
    TLS_DiaryForm* diary = DockDiary();
    ASSERT_NE(diary, nullptr);
    struct Case {
        const char* item;
        const char* caption;
        QStringList titles;
        QStringList printed;
    };
    const Case cases[] = {
        {"CategoryMobNumbers1", "Category Mob Numbers Report...", {"Category", "Sub~Category", "Mob~Code", "Sex", "Tally", "LU~Equivalents"},
         {"Category", "Sub Category", "Mob Code", "Sex", "Tally", "LU Equivalents", "Merino Sheep", "Breeding Ewes", "EWE19", "LAM21", "Females",
          "167", "334", "19", "38"}},
        {"CategoryTotalNumbers1", "Category Total Numbers Report...", {"Category", "Sex", "Tally", "LU~Equivalents"},
         {"Category", "Sex", "Tally", "LU Equivalents", "Merino Sheep", "Females", "186", "372"}},
    };
    for (const Case& c : cases) {
        const QString caption = QLatin1String(c.caption);
        auto* item = dynamic_cast<TMenuItem*>(diary->FindComponent(QLatin1String(c.item)));
        ASSERT_NE(item, nullptr) << c.item;
        EXPECT_EQ(item->Caption(), caption);
        QStringList titles;
        Printed.clear();
        TTestScript script;
        script.ExpectForm(QStringLiteral("BrowseViewForm"))
            .Do([&](TForm& form) {
                auto& f = static_cast<TBrowseViewForm&>(form);
                EXPECT_EQ(f.Caption(), caption);
                for (int i = 0; i < f.BrowseGrid->VisibleColumnCount(); ++i)
                    titles << f.BrowseGrid->VisibleColumn(i)->Title();
                // Printing asks for the columns first, as the browser does.
                script.ExpectMessage(QStringLiteral("You have no columns selected for printing or exporting."));
                QTest::mouseClick(f.PrintPreview, Qt::LeftButton);
                QTest::mouseClick(f.btnSelectAll, Qt::LeftButton);
                QTest::mouseClick(f.PrintPreview, Qt::LeftButton);
            })
            .Click(QStringLiteral("CloseButton"));
        item->Click();
        script.Verify();
        EXPECT_EQ(titles, c.titles) << c.item;
        ASSERT_EQ(Printed.size(), 1u) << c.item;
        Check(Printed[0], QStringList{caption} + c.printed, caption);
        EXPECT_TRUE(DiaryDocked());
    }
}

// With a client dataset open, the pages' footer names it (not the main dataset) and the page header
// too; in the server editions the footer names the user who printed the report.
TEST_F(PrintedReports, TheHeaderNamesTheOpenClientAndTheFooterItsPreparer)
{
    if (OnServer()) {
        const QString command = MainWindow()->CommandOf(QStringLiteral("ActivitiesDiaryReports1"));
        TTestScript script;
        script.ExpectForm(QStringLiteral("Rep_LSDiaryfrm"))
            .Do([](TForm& f) { QTest::mouseClick(static_cast<TRep_LSDiaryfrm&>(f).btDoIt, Qt::LeftButton); })
            .Click(QStringLiteral("btCancel"));
        MainWindow()->RunCommand(command, nullptr);
        ASSERT_EQ(Printed.size(), 1u);
        EXPECT_TRUE(Printed[0].Text.contains(QStringLiteral("Report Prepared By ") + GetWindowsUserName())) << Printed[0].Text.toStdString();
        return;
    }
    EditionFlags.UseMultiClient = true;
    // The main dataset is the consultant's own business, who prepares the clients' reports.
    Exec(QStringLiteral("UPDATE ClientBudget SET ChildName = 'Agri Consulting' WHERE ID = 1"), TavCBDBName);
    TClientInfo info;
    info.Name = QStringLiteral("Riverside Pastoral");
    const int id = CreateNewClient(info);
    QString path;
    CreateNewClientDB(id, path);
    ASSERT_TRUE(SwitchToDB(id, {}, {})) << Dialogs.Shown.join('\n').toStdString();
    ASSERT_EQ(CurrentClientID(), id);
    // The diary report prints even without rows.
    const QString command = MainWindow()->CommandOf(QStringLiteral("ActivitiesDiaryReports1"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("Rep_LSDiaryfrm"))
            .Do([](TForm& f) { QTest::mouseClick(static_cast<TRep_LSDiaryfrm&>(f).btDoIt, Qt::LeftButton); })
            .Click(QStringLiteral("btCancel"));
    MainWindow()->RunCommand(command, nullptr);
    script.Verify();
    ASSERT_EQ(Printed.size(), 1u);
    const QString& text = Printed[0].Text;
    EXPECT_EQ(text.count(QStringLiteral("Riverside Pastoral")), Printed[0].Pages.PageCount()) << "the page header\n" << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Report Prepared By Agri Consulting")), Printed[0].Pages.PageCount()) << "the footer\n" << text.toStdString();
    ASSERT_TRUE(SwitchToDB(1, {}, {}));
}
