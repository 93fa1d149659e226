// The printed livestock diary: the rows the filler copies into the work table for a day or a period
// (kinds, mobs and farms as the diary filters them), "Todays Events..." from the diary's Reports menu,
// the paddock grouping with the report selector's areas, and the fill as one transaction.

#include "Shared/CropAreas/JobNotes.h"
#include "Livestock/Reports/LADiaryReport.h"
#include "Livestock/View/LS_Diary.h"
#include "Reports/ReportSelections.h"
#include "Shared/Common/RecsCvt.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/db/dbUtil.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Report/Report.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Controls/Wwdate.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Livestock/Entry/LivestockFixture.h"
#include "tests/Livestock/Reports/ReportPages.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QTest>

namespace {

class DiaryReport : public LivestockFixture {
protected:
    void SetUp() override
    {
        LivestockFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The ewes bought on 1 March 2024 and 30 of them moved to Flat on 10 March; the lambs bought on
        // 31 May (the job with notes) and 5 of them moved to Flat the same day.
        Purchase(Ewes, Creek, 100, Day(2024, 3, 1));
        Move(Ewes, Creek, Flat, 30, Day(2024, 3, 10));
        Purchase(Lambs, Hill, 20, Day(2024, 5, 31));
        LambsJob = glsWizardData.JobNo;
        TStringList notes;
        notes.Add(QStringLiteral("Lambs from the Smith clearing sale"));
        SaveJobNotesLines(LambsJob, &notes, 1);
        Move(Lambs, Hill, Flat, 5, Day(2024, 5, 31));
        ValidateLivestockDiary(false, false, false, 0);
        Old = RegisterPreviewClass([this](const TQRPreviewRequest& r) {
            Pages.push_back(*r.Pages);
        });
        Dialogs.Shown.clear();
    }
    void TearDown() override
    {
        RegisterPreviewClass(Old);
        FreeSelectionLists();
        delete LSDiaryForm();
        delete MainWindow;
        LivestockFixture::TearDown();
    }
    // The work table's rows: date, activity, mob, farm, paddock, number, item, notes.
    QStringList ReportRows()
    {
        return Rows(QStringLiteral("SELECT TheDate, Activity, Mob, Farm, Pdk, [Number], Item, Notes FROM LaDiaryReport ORDER BY TheDate, JobNo, Pdk"),
                    QStringLiteral("TavWorkLocal"));
    }
    static QString Date(int y, int m, int d) { return DateToStr(EncodeDate(y, m, d)); }
    TQRPreviewer Old;
    std::vector<TQRPreparedReport> Pages;
    TScafoldForm* MainWindow = nullptr;
    int LambsJob = 0;
};

} // namespace

// The filler: a day's flagged kinds, a period with hidden kinds, the mob filter; each row as the diary
// shows it, with its job's notes.
TEST_F(DiaryReport, TheFillerCopiesTheRowsTheDiaryWouldShow)
{
    const QString movements = QStringLiteral("Livestock Movements");
    const QString purchases = GetCaptionForRecsID(26);
    ASSERT_FALSE(purchases.isEmpty());
    const QString lambNotes = QStringLiteral("Lambs from the Smith clearing sale");
    struct Case {
        const char* name;
        TLADiaryReportFilter filter;
        QStringList rows;
    };
    TLADiaryReportFilter day;
    day.OnlyFlaggedKinds = true;
    day.Date = day.FromDate = day.ToDate = Day(2024, 5, 31);
    TLADiaryReportFilter period;
    period.Date = Day(2024, 5, 31);
    period.FromDate = Day(2024, 3, 1);
    period.ToDate = Day(2024, 5, 31);
    period.HiddenKinds = {GetRecsIDForTableName(QStringLiteral("MovRecs"), true)};
    TLADiaryReportFilter lambs = period;
    lambs.HiddenKinds.clear();
    lambs.MobIDs = {QString::number(Lambs)};
    const QString may31 = Date(2024, 5, 31);
    const QString mar1 = Date(2024, 3, 1);
    const Case cases[] = {
        {"the day's kinds", day,
         {QStringList{may31, movements, "LAM21", "Home", "Flat", "5", "From: Hill (Hom)", "NULL"}.join('|'),
          QStringList{may31, purchases, "LAM21", "Home", "Hill", "20", " ", lambNotes}.join('|')}},
        {"the period without movements", period,
         {QStringList{mar1, purchases, "EWE19", "Home", "Creek", "100", " ", "NULL"}.join('|'),
          QStringList{may31, purchases, "LAM21", "Home", "Hill", "20", " ", lambNotes}.join('|')}},
        {"the lambs only", lambs,
         {QStringList{may31, movements, "LAM21", "Home", "Flat", "5", "From: Hill (Hom)", "NULL"}.join('|'),
          QStringList{may31, purchases, "LAM21", "Home", "Hill", "20", " ", lambNotes}.join('|')}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FillLADiaryReport(c.filter), c.rows.size()) << c.name;
        QStringList rows = ReportRows();
        QStringList expected = c.rows;
        std::sort(rows.begin(), rows.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(rows, expected) << c.name;
    }
    // A day without an index row leaves the table as it was.
    TLADiaryReportFilter empty = day;
    empty.Date = Day(2024, 4, 1);
    EXPECT_EQ(FillLADiaryReport(empty), -1);
    EXPECT_EQ(ReportRows().size(), 2);
}

// "Todays Events..." from the Reports menu of the diary docked from the main window: the day's rows
// grouped by date, the job's notes once after its first row, every text apart on a page that fits.
TEST_F(DiaryReport, TodaysEventsFromTheDiaryPrintsTheDayWithItsNotesOnce)
{
    MainWindow = new TScafoldForm;
    MainWindow->SetProgramOptions(true);
    MainWindow->resize(1100, 700);
    MainWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(MainWindow));
    auto* f9 = dynamic_cast<TMenuItem*>(MainWindow->FindComponent(QStringLiteral("LivestockActivitiesDiary1")));
    ASSERT_NE(f9, nullptr);
    f9->SetEnabled(true);
    f9->trigger();
    TLS_DiaryForm* diary = LSDiaryForm();
    ASSERT_NE(diary, nullptr);
    auto* todays = dynamic_cast<TMenuItem*>(diary->FindComponent(QStringLiteral("TodaysEvents1")));
    ASSERT_NE(todays, nullptr);
    EXPECT_EQ(todays->Caption(), QStringLiteral("Todays Events..."));

    // Without a day chosen: the note, no report.
    diary->DateList->SetSelectedItem(0);
    todays->Click();
    EXPECT_TRUE(Pages.empty());

    const int node = diary->DateList->GetTextItem(QStringLiteral("31-Fri   (mov,pch)"));
    ASSERT_GT(node, 0);
    QTest::mouseClick(diary->DateList->viewport(), Qt::LeftButton, Qt::NoModifier, diary->DateList->TextRect(node).center());
    todays->Click();
    ASSERT_EQ(Pages.size(), 1u);
    ASSERT_EQ(Pages[0].PageCount(), 1);
    const QString text = Pages[0].PageText(0);
    EXPECT_TRUE(text.contains(QStringLiteral("Livestock Activities Diary Report : Activities Grouped by  Date : ") + DateToStr(Day(2024, 5, 31))))
        << text.toStdString();
    for (const char* shown : {"Operation/Activity", "Livestock Movements", "From: Hill (Hom)", "LAM21", "Hill", "Flat", "20", "5"})
        EXPECT_TRUE(text.contains(QLatin1String(shown))) << shown << "\n" << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Lambs from the Smith clearing sale")), 1) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("EWE19"))) << "another day's rows";
    EXPECT_EQ(PageLayoutFaults(Pages[0]), QStringList());
    // The diary's grid is shown again.
    EXPECT_GT(diary->Rows.size(), 0);

    // A row that cannot be written: the error shown, answered Abort or Ignore, and nothing previewed;
    // the day's report table stays as the last fill left it.
    const QStringList before = ReportRows();
    for (const TModalResult answer : {mrAbort, mrIgnore})
        for (int nth = 1; nth <= 2; ++nth) {
            Pages.clear();
            Dialogs.Shown.clear();
            Dialogs.ErrorTrapAnswer = answer;
            auto fault = TestSupport::FailNthWrite(QStringLiteral("TavWorkLocal"), QStringLiteral("LaDiaryReport"), TestSupport::TWriteKind::Insert, nth);
            if (answer == mrAbort)
                EXPECT_THROW(todays->Click(), EAbort) << "Abort ends the command silently";
            else
                todays->Click();
            EXPECT_TRUE(Pages.empty()) << answer << " row " << nth;
            EXPECT_EQ(ReportRows(), before) << answer << " row " << nth;
            EXPECT_TRUE(Dialogs.Shown.join('\n').contains(QStringLiteral("disk full"))) << Dialogs.Shown.join('\n').toStdString();
        }
}

// Grouped by paddock with the report selector's areas: a row of a chosen paddock passes, and so does
// a movement whose item names the chosen paddock; the rows of other paddocks do not.
TEST_F(DiaryReport, GroupedByPaddockKeepsTheChosenAreasAndMovesFromThem)
{
    TLADiaryReportFilter period;
    period.Date = Day(2024, 5, 31);
    period.FromDate = Day(2024, 3, 1);
    period.ToDate = Day(2024, 5, 31);
    ASSERT_EQ(FillLADiaryReport(period), 4);
    CreateSelectionLists();
    auto* area = new TReportAreaObject;
    area->Farm = QStringLiteral("Home");
    area->Pdk = QStringLiteral("Creek");
    area->FarmID = 1;
    area->PdkID = Creek;
    area->ClientID = 1;
    ChosenAreas->AddObject(QStringLiteral("Creek") + AreaKeySeparator + QStringLiteral("Home"), area);
    AllAreasChosen = false;
    ShowLADiaryReportByPaddock(QStringLiteral("1/03/2024 to 31/05/2024"), false, false);
    ASSERT_EQ(Pages.size(), 1u);
    const QString text = Pages[0].PageText(0);
    EXPECT_TRUE(text.contains(QStringLiteral("Activities Grouped by  Paddock 1/03/2024 to 31/05/2024"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("EWE19"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("From: Creek (Hom)"))) << "the ewes' move into Flat names Creek\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("LAM21"))) << "the lambs never stood in Creek\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Lambs from the Smith"))) << "notes only when asked";
    EXPECT_EQ(PageLayoutFaults(Pages[0]), QStringList());
}

// The table is filled in one transaction: a failing row leaves the earlier report as it was.
TEST_F(DiaryReport, AFailedFillLeavesTheEarlierReport)
{
    TLADiaryReportFilter day;
    day.OnlyFlaggedKinds = true;
    day.Date = day.FromDate = day.ToDate = Day(2024, 3, 1);
    ASSERT_EQ(FillLADiaryReport(day), 1);
    const QStringList before = ReportRows();
    TLADiaryReportFilter period;
    period.Date = Day(2024, 5, 31);
    period.FromDate = Day(2024, 3, 1);
    period.ToDate = Day(2024, 5, 31);
    for (int nth = 1; nth <= 4; ++nth) {
        auto fault = TestSupport::FailNthWrite(QStringLiteral("TavWorkLocal"), QStringLiteral("LaDiaryReport"), TestSupport::TWriteKind::Insert, nth);
        EXPECT_ANY_THROW(FillLADiaryReport(period)) << "row " << nth;
        EXPECT_EQ(ReportRows(), before) << "row " << nth;
    }
}

// "Activities Diary Reports..." from the main window: the period typed, movements unticked in the list
// of activities, grouped by paddock with notes: the report lists the purchases of the period only,
// the lambs' notes once.
TEST_F(DiaryReport, TheDiaryReportsSelectorFromTheMainWindow)
{
    MainWindow = new TScafoldForm;
    MainWindow->SetProgramOptions(true);
    const QString command = MainWindow->CommandOf(QStringLiteral("ActivitiesDiaryReports1"));
    ASSERT_EQ(command, QStringLiteral("ActivitiesDiaryReports1Click"));
    const QString movements = QStringLiteral("Livestock Movements");
    TTestScript script;
    script.ExpectForm(QStringLiteral("Rep_LSDiaryfrm"))
        .Do([&](TForm& form) {
            auto& f = static_cast<TRep_LSDiaryfrm&>(form);
            EXPECT_EQ(f.Caption(), QStringLiteral("Livestock Activities Diary Reports"));
            f.cbReportList->UserSelect(1);
            for (const auto& [name, text] : {std::pair{"edFromDate", Date(2024, 3, 1)}, std::pair{"edToDate", Date(2024, 5, 31)}}) {
                auto* edit = f.findChild<TwwDBDateEdit*>(QLatin1String(name));
                ASSERT_NE(edit, nullptr) << name;
                edit->setFocus();
                edit->selectAll();
                QTest::keyClicks(edit, text);
            }
            const int row = f.lbKinds->Items().IndexOf(movements);
            ASSERT_GE(row, 0) << f.lbKinds->Items().Text().toStdString();
            f.lbKinds->SetTopIndex(row);
            const QRect box = f.lbKinds->ItemRect(row);
            QTest::mouseClick(f.lbKinds->viewport(), Qt::LeftButton, {}, QPoint(box.left() + 8, box.center().y()));
            EXPECT_FALSE(f.lbKinds->Checked(row)) << "movements unticked";
            QTest::mouseClick(f.cbNotes, Qt::LeftButton, {}, QPoint(6, f.cbNotes->height() / 2));
            QTest::mouseClick(f.btDoIt, Qt::LeftButton);
        })
        .Click(QStringLiteral("btCancel"));
    MainWindow->RunCommand(command, nullptr);
    script.Verify();
    ASSERT_EQ(Pages.size(), 1u);
    EXPECT_EQ(PageLayoutFaults(Pages[0]), QStringList());
    const QString text = Pages[0].PageText(0);
    EXPECT_FALSE(text.contains(movements)) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Lambs from the Smith clearing sale")), 1) << text.toStdString();
    QStringList activities;
    for (const QString& row : ReportRows())
        activities << row.section(QLatin1Char('|'), 1, 2);
    EXPECT_EQ(activities, (QStringList{GetCaptionForRecsID(26) + QStringLiteral("|EWE19"), GetCaptionForRecsID(26) + QStringLiteral("|LAM21")}));
}
