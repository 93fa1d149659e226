// The Livestock Activities Diary from the main window (F9): the days of a year by month with their
// kinds, the day's rows, the commands a read-only user and the stock-number lock leave, deleting a
// job from the Tools menu, the mob filter, and Repeat / Copy all or nothing.

#include "Livestock/View/LS_Diary.h"
#include "Shared/CropAreas/JobNotes.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/MemoEdit.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/db/dbLSData.h"
#include "src/Controls/CellGrid.h"
#include "src/Db/ConfigFiler.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Livestock/Entry/LivestockFixture.h"
#include "tests/Support/FaultInjection.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

namespace {

class DiaryView : public LivestockFixture {
protected:
    void SetUp() override
    {
        LivestockFixture::SetUp();
        if (HasFatalFailure())
            return;
        SavedRight = LivestockWriteRight;
        // The ewes bought on 1 March 2024 and 30 of them moved to Flat on 10 March; the lambs bought
        // on 31 May and moved on 31 May.
        Purchase(Ewes, Creek, 100, Day(2024, 3, 1));
        Move(Ewes, Creek, Flat, 30, Day(2024, 3, 10));
        Purchase(Lambs, Hill, 20, Day(2024, 5, 31));
        Move(Lambs, Hill, Flat, 5, Day(2024, 5, 31));
        ValidateLivestockDiary(false, false, false, 0);
        Dialogs.Shown.clear();
    }
    void TearDown() override
    {
        LivestockWriteRight = SavedRight;
        delete LSDiaryForm();
        delete MainWindow;
        LivestockFixture::TearDown();
    }
    // F9 in the main window: the diary docked.
    TLS_DiaryForm* OpenFromMainWindow()
    {
        MainWindow = new TScafoldForm;
        MainWindow->SetProgramOptions(true);
        MainWindow->resize(1100, 700);
        MainWindow->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(MainWindow));
        auto* f9 = dynamic_cast<TMenuItem*>(MainWindow->FindComponent(QStringLiteral("LivestockActivitiesDiary1")));
        EXPECT_NE(f9, nullptr);
        if (!f9)
            return nullptr;
        EXPECT_EQ(f9->ShortCut(), TextToShortCut(QStringLiteral("F9")));
        f9->SetEnabled(true);
        f9->trigger();
        return LSDiaryForm();
    }
    static QStringList Nodes(TCustomMultiOutline* outline)
    {
        QStringList nodes;
        for (int i = 1; i <= outline->ItemCount(); ++i)
            nodes << outline->Items(i)->Text();
        return nodes;
    }
    static void ClickNode(TCustomMultiOutline* outline, const QString& text)
    {
        const int index = outline->GetTextItem(text);
        ASSERT_GT(index, 0) << text.toStdString();
        QTest::mouseClick(outline->viewport(), Qt::LeftButton, Qt::NoModifier, outline->TextRect(index).center());
    }
    // The mob, paddock, item and number cells of each row.
    static QStringList GridRows(const TkxCellGrid* grid)
    {
        QStringList rows;
        for (int r = 1; r < grid->RowCount(); ++r) {
            if (grid->Cells(1, r).isEmpty() && grid->Cells(3, r).isEmpty())
                continue;
            rows << QStringList{grid->Cells(1, r), grid->Cells(3, r), grid->Cells(5, r).trimmed(), grid->Cells(7, r)}.join('|');
        }
        return rows;
    }
    static void ClickRow(TkxCellGrid* grid, int row)
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(grid->model()->index(row, 1)).center());
    }
    std::function<bool()> SavedRight;
    TScafoldForm* MainWindow = nullptr;
};

} // namespace

TEST_F(DiaryView, F9DocksTheDiaryWithTheDaysOfTheYearAndTheDaysRows)
{
    TLS_DiaryForm* diary = OpenFromMainWindow();
    ASSERT_NE(diary, nullptr);
    EXPECT_EQ(MainWindow->DockedPanel(), diary->ParentPanel) << "the diary takes the main window's centre panel";
    EXPECT_EQ(MainWindow->DockedViewKind, dvLivestockDiary);
    EXPECT_FALSE(diary->LS_MessagesTimer->Enabled());
    EXPECT_EQ(diary->YearList->Text(), QStringLiteral("2024"));
    EXPECT_EQ(Nodes(diary->DateList), (QStringList{"May", "31-Fri   (mov,pch)", "March", "10-Sun   (mov)", "1-Fri   (pch)"}));

    ClickNode(diary->DateList, QStringLiteral("1-Fri   (pch)"));
    EXPECT_TRUE(diary->pnlTitle->Caption().endsWith(QStringLiteral(" - Fri. 1 Mar 2024"))) << diary->pnlTitle->Caption().toStdString();
    EXPECT_EQ(GridRows(diary->RecList), QStringList{QStringLiteral("EWE19|Creek (Hom)|Livestock Purchases|100")}) << "the activity column names the purchase";
    EXPECT_EQ(diary->RecList->ColCount(), 11);
    // The livestock module's record query is left unfiltered for its other readers.
    TDataSet* purchases = LSData()->DataSet(QStringLiteral("PchRecs"));
    EXPECT_FALSE(purchases->Filtered());
    EXPECT_FALSE(bool(purchases->OnFilterRecord()));

    // One job's rows together: the lambs' purchase and their move on the same day.
    ClickNode(diary->DateList, QStringLiteral("31-Fri   (mov,pch)"));
    const QStringList rows = GridRows(diary->RecList);
    ASSERT_EQ(rows.size(), 2) << rows.join('\n').toStdString();
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("LAM21|Hill"))) << rows.join('\n').toStdString();
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("LAM21|Flat"))) << rows.join('\n').toStdString();

    // Costs off: two columns fewer.
    diary->ShowCosts1->Click();
    EXPECT_EQ(diary->RecList->ColCount(), 9);
    diary->ShowCosts1->Click();

    diary->CloseUp->Click();
    EXPECT_EQ(MainWindow->DockedPanel(), nullptr);
    // Only the main window's tip of the day was shown.
    const QStringList shown = Dialogs.Shown.filter(QRegularExpression(QStringLiteral("^(?!Tip\\.\\.\\.)")));
    EXPECT_TRUE(shown.isEmpty()) << shown.join('\n').toStdString();
}

// The grid's headings stand over an empty diary too; on the first opening the columns take their
// shares of the grid, and the widths a user gives them come back when the diary opens again.
TEST_F(DiaryView, HeadingsOverAnEmptyDiaryAndTheColumnWidthsKeptFromOneOpeningToTheNext)
{
    ExecuteSQL(QStringLiteral("DELETE FROM LA_Diary"));
    TLS_DiaryForm* diary = OpenFromMainWindow();
    ASSERT_NE(diary, nullptr);
    EXPECT_EQ(diary->YearList->Items().Count(), 0);
    EXPECT_EQ(diary->RecList->ColCount(), 11);
    EXPECT_EQ(diary->RecList->Cells(1, 0), QStringLiteral("Mob "));
    EXPECT_EQ(diary->RecList->Cells(3, 0), QStringLiteral("Paddock (Farm)"));
    EXPECT_EQ(diary->RecList->Cells(7, 0), QStringLiteral("No."));
    const int width = diary->RecList->width();
    EXPECT_EQ(diary->RecList->ColWidths(1), width * 22 / 100);
    EXPECT_EQ(diary->RecList->ColWidths(3), width * 23 / 100);
    EXPECT_EQ(diary->RecList->ColWidths(0), std::max(16, width * 2 / 100));
    EXPECT_EQ(diary->RecList->ColWidths(4), 0);
    EXPECT_EQ(diary->RecList->ColWidths(6), 0);
    EXPECT_EQ(diary->DatesPanel->Width(), 135);

    diary->RecList->SetColWidths(1, 300);
    diary->DatesPanel->SetWidth(180);
    diary->CloseUp->Click();
    EXPECT_EQ(MainWindow->DockedPanel(), nullptr);
    delete LSDiaryForm();

    auto* f9 = dynamic_cast<TMenuItem*>(MainWindow->FindComponent(QStringLiteral("LivestockActivitiesDiary1")));
    ASSERT_NE(f9, nullptr);
    f9->trigger();
    diary = LSDiaryForm();
    ASSERT_NE(diary, nullptr);
    EXPECT_EQ(diary->RecList->ColWidths(1), 300);
    EXPECT_EQ(diary->DatesPanel->Width(), 180);
    EXPECT_EQ(diary->RecList->ColWidths(4), 0);
}

// The rows of number changes name what changed, as the number-change page's alteration list names it:
// one job of deaths, rations, strays in and a tally adjustment of the ewes in Flat on 20 March.
TEST_F(DiaryView, NumberChangesNameTheirChange)
{
    NewJob(Day(2024, 3, 20));
    for (const auto& [column, count] : {std::pair{"DeathsSA", 2}, std::pair{"RationsSA", 1}, std::pair{"StraysIn", 3}, std::pair{"[Add]", 4}})
        JobStats(QString::fromLatin1(column), 1154, Ewes, Flat, count, Day(2024, 3, 20));
    ValidateLivestockDiary(false, false, false, 0);
    TLS_DiaryForm* diary = OpenFromMainWindow();
    ASSERT_NE(diary, nullptr);
    ClickNode(diary->DateList, QStringLiteral("20-Wed   (num)"));
    QStringList rows = GridRows(diary->RecList);
    rows.sort();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("EWE19|Flat (Hom)|Add (Tally Update)|4"), QStringLiteral("EWE19|Flat (Hom)|Deaths|2"),
                                 QStringLiteral("EWE19|Flat (Hom)|Rations|1"), QStringLiteral("EWE19|Flat (Hom)|Strays In|3")}));
}

// A read-only user: Add off, Edit reads "&View", Delete off. Under a lock of 1 June a move of 31 May
// can be neither deleted nor have a job inserted before it, and shows "&View".
// "Job Notes..." of the Tools menu on the lambs' move of 31 May: a note typed in the notes editor is
// kept under the move's job, the row shows the notes picture and stays selected; without the write
// right the editor shows the notes read-only and keeps them as they were.
TEST_F(DiaryView, JobNotesOfTheSelectedRowAreKeptUnderItsJob)
{
    TLS_DiaryForm* diary = OpenFromMainWindow();
    ASSERT_NE(diary, nullptr);
    const auto chooseTheMove = [&] {
        ClickNode(diary->DateList, QStringLiteral("31-Fri   (mov,pch)"));
        ASSERT_GE(diary->Rows.size(), 2);
        ClickRow(diary->RecList, 2);
        ASSERT_NE(diary->SelectedRow(), nullptr);
        ASSERT_EQ(diary->SelectedRow()->Kind, 24);
    };
    chooseTheMove();
    const int job = diary->SelectedRow()->JobNo;
    EXPECT_LT(diary->SelectedRow()->Icon, 100);
    diary->UpdateToolsMenu();
    ASSERT_TRUE(diary->JobNotes1->isEnabled());
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("MemoEditForm"))
            .Do([](TForm& f) {
                TMemo* memo = dynamic_cast<TMemoEditForm&>(f).Memo;
                EXPECT_FALSE(memo->isReadOnly());
                memo->setFocus();
                QTest::keyClicks(memo, QStringLiteral("Lambs moved after marking"));
            })
            .Click(QStringLiteral("btOK"));
        diary->JobNotes1->Click();
        script.Verify();
    }
    EXPECT_EQ(GetJobNotesText(job).trimmed(), QStringLiteral("Lambs moved after marking"));
    EXPECT_EQ(diary->RecList->Row(), 2) << "the same row selected after";
    ASSERT_NE(diary->SelectedRow(), nullptr);
    EXPECT_EQ(diary->SelectedRow()->JobNo, job);
    EXPECT_GT(diary->SelectedRow()->Icon, 100) << "the row shows the notes picture";

    LivestockWriteRight = [] { return false; };
    ShowLivestockActivitiesDiary(true, Day(2024, 5, 31));
    chooseTheMove();
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("MemoEditForm"))
            .Do([](TForm& f) {
                auto& editor = dynamic_cast<TMemoEditForm&>(f);
                EXPECT_TRUE(editor.Memo->isReadOnly());
                EXPECT_TRUE(editor.stOnlyView->isVisible());
                EXPECT_TRUE(editor.Memo->toPlainText().contains(QStringLiteral("Lambs moved after marking")));
                editor.Memo->setFocus();
                QTest::keyClicks(editor.Memo, QStringLiteral(" and weaned"));
            })
            .Click(QStringLiteral("btOK"));
        diary->JobNotes1->Click();
        script.Verify();
    }
    EXPECT_EQ(GetJobNotesText(job).trimmed(), QStringLiteral("Lambs moved after marking"));
}

TEST_F(DiaryView, ReadOnlyUsersAndTheLockLeaveNoChangingCommand)
{
    struct Case {
        const char* Name;
        bool Write;
        bool Lock;
        bool Add, Delete, InsertBefore;
        const char* Edit;
    };
    const Case cases[] = {
        {"a writer", true, false, true, true, true, "Edit"},
        {"a read-only user", false, false, false, false, false, "&View"},
        {"a writer under the lock", true, true, true, false, false, "&View"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        LivestockWriteRight = [w = c.Write] { return w; };
        SetConfigBoolean(clAllClients, QStringLiteral("TAV6DB"), c.Lock);
        SetConfigDateTime(clAllClients, QStringLiteral("MinLSRebuildDate"), Day(2024, 6, 1));
        if (!MainWindow)
            OpenFromMainWindow();
        else
            ShowLivestockActivitiesDiary(true, Day(2024, 5, 31));
        TLS_DiaryForm* diary = LSDiaryForm();
        ASSERT_NE(diary, nullptr);
        EXPECT_EQ(diary->Add->isEnabled(), c.Add);
        ClickNode(diary->DateList, QStringLiteral("31-Fri   (mov,pch)"));
        ASSERT_GE(diary->Rows.size(), 2);
        ClickRow(diary->RecList, 2);
        ASSERT_NE(diary->SelectedRow(), nullptr);
        EXPECT_EQ(diary->SelectedRow()->Kind, 24);
        EXPECT_EQ(diary->EditRec->Caption(), QLatin1String(c.Edit));
        diary->UpdateToolsMenu();
        EXPECT_EQ(diary->Delete1->isEnabled(), c.Delete);
        EXPECT_EQ(diary->InsertBefore1->isEnabled(), c.InsertBefore);
        EXPECT_FALSE(diary->CopyJob1->isEnabled()) << "a move is not copied";
        // Delete by its key does nothing where the menu item is off.
        const QStringList chain = Chain();
        diary->Delete1->Click();
        if (!c.Delete)
            EXPECT_EQ(Chain(), chain);
        else
            EXPECT_FALSE(Dialogs.Shown.isEmpty()) << "the delete asks first";
        Dialogs.Shown.clear();
    }
}

// Delete... from the Tools menu, answered Yes: the move's job goes whole and its day leaves the outline.
TEST_F(DiaryView, DeletingAJobFromTheToolsMenuTakesItsDayAway)
{
    LivestockWriteRight = [] { return true; };
    TLS_DiaryForm* diary = OpenFromMainWindow();
    ASSERT_NE(diary, nullptr);
    ClickNode(diary->DateList, QStringLiteral("10-Sun   (mov)"));
    ASSERT_FALSE(diary->Rows.isEmpty());
    ClickRow(diary->RecList, 1);
    const int job = diary->SelectedRow()->JobNo;
    Dialogs.Answer = mrYes;
    diary->Delete1->Click();
    Dialogs.Answer = mrNone;
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_Moves WHERE JobNo = %1").arg(job)), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_StkdPdks WHERE JobNo = %1").arg(job)), 0);
    EXPECT_EQ(Nodes(diary->DateList), (QStringList{"May", "31-Fri   (mov,pch)", "March", "1-Fri   (pch)"}));
    // The ewes stand whole in Creek again after the rebuild.
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, Tally FROM LS_StkdPdks WHERE MobID = %1 AND [Current] <> 0").arg(Ewes)),
              QStringList{QStringLiteral("%1|100").arg(Creek)});
}

// Deleting the move of 10 March, or a sale of 5 lambs on 3 June, with a failure at a row of the delete
// or of the stock history replayed without the job (the mob's row it closed opened again, the diary's
// index), answered Abort or Ignore: every table is as before. Without a failure the ewes stand whole in
// Creek again and the lambs sold come back to Flat.
TEST_F(DiaryView, AFailureAnywhereInADeleteKeepsTheJobAndTheStockWhereTheyWere)
{
    LivestockWriteRight = [] { return true; };
    Sale(Lambs, Flat, 5, Day(2024, 6, 3));
    ValidateLivestockDiary(false, false, false, 0);
    TLS_DiaryForm* diary = OpenFromMainWindow();
    ASSERT_NE(diary, nullptr);
    struct Case {
        const char* Table;
        TestSupport::TWriteKind Kind;
        int Nth;
        TModalResult Answer;
    };
    using TestSupport::TWriteKind;
    // The day's node of the diary clicked (by the day's start, "10-Sun") and its first row chosen.
    const auto chooseJob = [&](const QString& day) {
        for (int i = 1; i <= diary->DateList->ItemCount(); ++i)
            if (diary->DateList->Items(i)->Text().startsWith(day + QStringLiteral(" "))) {
                ClickNode(diary->DateList, diary->DateList->Items(i)->Text());
                break;
            }
        ASSERT_FALSE(diary->Rows.isEmpty()) << day.toStdString();
        ClickRow(diary->RecList, 1);
    };
    // The confirmations answered Yes, the error trap as asked.
    struct TYes : TModalHandler {
        TModalHandler* Next = nullptr;
        TModalResult Execute(TModalRequest& request) override
        {
            const TModalResult answer = Next->Execute(request);
            return request.Caption.startsWith(QStringLiteral("Delete Livestock Activity")) ? mrYes : answer;
        }
    } yes;
    yes.Next = &Dialogs;
    // Both deletes take the job's rows, open again the rows it closed and clear its day of the diary's
    // index; the move's replays the ewes' rows after it and writes the later days' index again.
    const std::vector<Case> common{Case{"LS_StkdPdks", TWriteKind::Delete, 1, mrAbort}, Case{"LS_StkdPdks", TWriteKind::Delete, 1, mrIgnore},
                                   Case{"LS_StkdPdks", TWriteKind::Update, 1, mrAbort}, Case{"LS_StkdPdks", TWriteKind::Update, 1, mrIgnore},
                                   Case{"LA_Diary", TWriteKind::Delete, 1, mrAbort}};
    std::vector<Case> move = common, sale = common;
    for (const Case& c : {Case{"LS_Moves", TWriteKind::Delete, 1, mrIgnore}, Case{"LS_StkdPdks", TWriteKind::Insert, 1, mrIgnore},
                          Case{"LA_Diary", TWriteKind::Insert, 1, mrAbort}, Case{"LA_Diary", TWriteKind::Insert, 1, mrIgnore}})
        move.push_back(c);
    sale.push_back(Case{"LS_MobStats", TWriteKind::Delete, 1, mrAbort});
    for (const auto& [day, cases] : {std::pair{QStringLiteral("10-Sun"), move}, std::pair{QStringLiteral("3-Mon"), sale}}) {
        const QStringList before = JobTables();
        for (const Case& c : cases) {
            SCOPED_TRACE(day.toStdString() + ": " + std::string(c.Table) + " row " + std::to_string(c.Nth) + " kind " + std::to_string(int(c.Kind))
                         + (c.Answer == mrAbort ? " Abort" : " Ignore"));
            chooseJob(day);
            auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QString::fromLatin1(c.Table), c.Kind, c.Nth);
            Dialogs.Shown.clear();
            Dialogs.Answer = mrNone;
            Dialogs.ErrorTrapAnswer = c.Answer;
            TModalHandler* old = SetModalHandler(&yes);
            try {
                diary->Delete1->Click();
            } catch (const std::exception&) {
                // the error reaches the event loop's handler in the program
            }
            SetModalHandler(old);
            EXPECT_GE(fault->Counted(), c.Nth) << "the failing row was reached";
            fault->Remove();
            EXPECT_EQ(JobTables(), before) << Dialogs.Shown.join('\n').toStdString();
        }
        Dialogs.ErrorTrapAnswer = mrIgnore;
        chooseJob(day);
        Dialogs.Answer = mrYes;
        diary->Delete1->Click();
        Dialogs.Answer = mrNone;
        EXPECT_NE(JobTables(), before);
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT MobID, PdkID, Tally FROM LS_StkdPdks WHERE [Current] <> 0 ORDER BY MobID, PdkID")),
              (QStringList{QStringLiteral("%1|%2|100").arg(Ewes).arg(Creek), QStringLiteral("%1|%2|5").arg(Lambs).arg(Flat),
                           QStringLiteral("%1|%2|15").arg(Lambs).arg(Hill)}));
}

// "Filter by Mob Codes..." with the lambs: only their day; "Clear All Filters" brings every day back.
TEST_F(DiaryView, TheMobFilterShowsOnlyTheDaysOfTheChosenMobs)
{
    TLS_DiaryForm* diary = OpenFromMainWindow();
    ASSERT_NE(diary, nullptr);
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("MemoEditForm1")).Do([](TForm& f) {
            auto& chooser = static_cast<TMemoEditForm1&>(f);
            const int lambs = chooser.MobOutline->GetTextItem(QStringLiteral("LAM21 : Mob LAM21"));
            ASSERT_GT(lambs, 0);
            QTest::mouseClick(chooser.MobOutline->viewport(), Qt::LeftButton, Qt::NoModifier, chooser.MobOutline->TextRect(lambs).center());
            ClickFormButton(f, QStringLiteral("btOK"));
        });
        diary->FilterByMobCodes1->Click();
    }
    EXPECT_EQ(diary->MobFilter, QStringList{QString::number(Lambs)});
    EXPECT_EQ(Nodes(diary->DateList), (QStringList{"May", "31-Fri   (mov,pch)"}));
    EXPECT_TRUE(diary->btnFilter->Font().Style & fsBold);
    diary->ClearAllFilters1->Click();
    EXPECT_EQ(Nodes(diary->DateList).size(), 5);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MobIDFilter")), 0);
}

// A treatment repeated over three days makes three jobs in one go; a failure on the second day's row
// leaves no copy at all.
TEST_F(DiaryView, RepeatCopyWritesEveryDayOrNone)
{
    Exec(QStringLiteral("INSERT INTO LS_MobRecs (ClientID, JobNo, [Sequence], TheDate, MobID, PdkID, ActivityID, MobRecsKey, Tally) VALUES "
                        "(1, 7700, 7701, %1, %2, %3, 3, 7702, 70)")
             .arg(DateToSQLStr(false, Day(2024, 3, 12)))
             .arg(Ewes)
             .arg(Creek));
    Exec(QStringLiteral("INSERT INTO LabrRecs (ClientID, WorkRecsKey, LabrID, HoursWorked, TotalCost) VALUES (1, 7702, 1, 2, 50)"));
    const QString copies = QStringLiteral("SELECT COUNT(*) FROM LS_MobRecs WHERE JobNo <> 7700");
    {
        auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QStringLiteral("LS_MobRecs"), TestSupport::TWriteKind::Insert, 2);
        EXPECT_ANY_THROW(CopyLivestockJob(7700, Day(2024, 3, 13), Day(2024, 3, 15)));
    }
    EXPECT_EQ(Count(copies), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LabrRecs")), 1);
    ASSERT_TRUE(CopyLivestockJob(7700, Day(2024, 3, 13), Day(2024, 3, 15)));
    EXPECT_EQ(Count(copies), 3);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(DISTINCT JobNo) FROM LS_MobRecs WHERE JobNo <> 7700")), 3);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(DISTINCT MobRecsKey) FROM LS_MobRecs")), 4);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LabrRecs WHERE HoursWorked = 2")), 4);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_MobRecs WHERE TheDate = %1").arg(DateToSQLStr(false, Day(2024, 3, 14)))), 1);
}

// "Alter Mob Descriptions...": a description typed on one row is saved on moving to the next; the next
// row's, left with Cancel, is not.
TEST_F(DiaryView, MobDescriptionsAreSavedRowByRowAndCancelDropsTheRowBeingEdited)
{
    LivestockWriteRight = [] { return true; };
    TLS_DiaryForm* diary = OpenFromMainWindow();
    ASSERT_NE(diary, nullptr);
    TTestScript script;
    script.ExpectForm(QStringLiteral("AlterDecriptions")).Do([](TForm& f) {
        auto* grid = FindControl<TkxCellGrid>(&f, QStringLiteral("Grid"));
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->RowCount(), 5) << "the four current rows";
        EXPECT_EQ(grid->Cells(2, 1), QStringLiteral("EWE19"));
        const auto click = [grid](int col, int row) {
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->CellRect(col, row).center());
        };
        click(2, 1);
        QTest::keyClicks(grid, QStringLiteral("x"));
        EXPECT_EQ(grid->Cells(2, 1), QStringLiteral("EWE19")) << "the mob code takes no typing";
        // A typed key opens the cell's editor, which takes the rest.
        const auto type = [grid](const QString& text) {
            QTest::keyClicks(grid, text.left(1));
            ASSERT_NE(grid->InplaceEditor(), nullptr);
            QTest::keyClicks(grid->InplaceEditor(), text.mid(1));
        };
        click(3, 1);
        type(QStringLiteral("Old ewes"));
        click(3, 2);
        EXPECT_EQ(grid->Cells(3, 1), QStringLiteral("Old ewes"));
        type(QStringLiteral("Young"));
        ClickFormButton(f, QStringLiteral("btCancel"));
    });
    diary->AlterMobDescriptions1->Click();
    script.Verify();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_StkdPdks WHERE [Current] <> 0 AND [Group] LIKE '%Old ewes'")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_StkdPdks WHERE [Group] LIKE '%Young%'")), 0);
}
