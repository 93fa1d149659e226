// Quarantined animals in red: the list of the Individual Animal Records screen through "Highlight
// Quarantined Animals" of its Tools menu, the treatments of the history tab through "Highlight Treatments
// Causing Quarantine", both kept for the user's next session; and the colours of the history grids.

#include "Animals/fmIARMain.h"
#include "Animals/fmIARMainHistory.h"
#include "Animals/fmIARMainMenus.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Db/ConfigFiler.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Vcl/Vcl.h"
#include "tests/Animals/AnimalsFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"
#include "tests/Support/GridDriving.h"

#include <QImage>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Pixels of a drawn area whose colour is plainly red (the text of a red cell).
int RedPixels(const QImage& image, const QRect& area)
{
    int red = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 150 && c.green() < 90 && c.blue() < 90)
                ++red;
        }
    return red;
}

class Quarantine : public AnimalsFixture {
protected:
    void SetUp() override
    {
        AnimalsFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Q1 was in quarantine long ago, Q2 is until today, Q3 never was.
        AddAnimal(501, QStringLiteral("Q1"), QStringLiteral("F"), Day(2020, 1, 1));
        AddAnimal(502, QStringLiteral("Q2"), QStringLiteral("F"), Day(2020, 1, 1));
        AddAnimal(503, QStringLiteral("Q3"), QStringLiteral("F"), Day(2020, 1, 1));
        const TDateTime today = Date();
        struct Task {
            int job, animal;
            TDateTime done, safe;
            const char* activity;
        };
        for (const Task t : {Task{901, 501, Day(2021, 5, 1), Day(2021, 5, 20), "Drench"}, Task{902, 502, today - 20, today, "Vaccinate"},
                             Task{903, 502, today - 30, today - 1, "Jet"}, Task{904, 502, today - 40, 0, "Weigh"}})
            ExecuteSQL(QStringLiteral("INSERT INTO SA_VetManuTask (ClientID, JobNo, AnimalID, OperationID, ActivityID, Activity, TheDate, RateHd, Unit, "
                                      "LabourCost, UnitCost, TotalCost, SafeDate) VALUES (1, :JobNo, :AnimalID, 1158, 7, :Activity, :TheDate, 10, 'ml', 1, "
                                      "0.25, 2, :SafeDate)"),
                       {{"JobNo", t.job},
                        {"AnimalID", t.animal},
                        {"Activity", QString::fromLatin1(t.activity)},
                        {"TheDate", t.done, ftDateTime},
                        {"SafeDate", t.safe > 0 ? Variant(t.safe) : Variant(), ftDateTime}});
    }
    void TearDown() override
    {
        delete IARMainForm();
        AnimalsFixture::TearDown();
    }
    // The screen listing every current animal.
    TfmIARMain* OpenScreen() { return OpenRecordsScreen(6); }
    // The visual IDs of the list whose row is drawn with red text.
    static QStringList RedAnimals(TfmIARMain* form)
    {
        TwwDBGrid* grid = form->grdAnimals;
        const QImage drawn = grid->viewport()->grab().toImage();
        QStringList red;
        for (int row = 0; row < form->qryAnimals->RecordCount(); ++row) {
            QRect line = grid->visualRect(grid->model()->index(row, 0));
            line.setRight(grid->viewport()->width() - 1);
            if (RedPixels(drawn, line) > 4)
                red << grid->CellText(row, QStringLiteral("VisualID"));
        }
        red.sort();
        return red;
    }
    // "&Tools", then "Highlight Quarantined Animals".
    static void ToggleHighlight(TfmIARMain* form)
    {
        QTest::mouseClick(form->btnTools, Qt::LeftButton);
        TIARMainMenus* menus = IARMainMenus(form);
        menus->ToolsMenu->hide();
        ASSERT_TRUE(menus->HighlightQuarantined1->Enabled());
        menus->HighlightQuarantined1->Click();
    }
    static void ShowTasksOf(TfmIARMain* form, const char* vid)
    {
        int row = -1;
        for (int r = 0; r < form->qryAnimals->RecordCount(); ++r)
            if (form->grdAnimals->CellText(r, QStringLiteral("VisualID")) == QLatin1String(vid))
                row = r;
        ASSERT_GE(row, 0) << vid;
        QTest::mouseClick(form->grdAnimals->viewport(), Qt::LeftButton, Qt::NoModifier,
                          form->grdAnimals->visualRect(form->grdAnimals->model()->index(row, 0)).center());
        TIARHistoryTabs* tabs = IARHistoryTabs(form);
        GridDriving::ClickTab(form->pgDetails, tabs->tsVetTasks);
        ASSERT_EQ(form->pgDetails->currentWidget(), tabs->tsVetTasks);
    }
    static int TaskRow(TIARHistoryTabs* tabs, const char* activity)
    {
        for (int r = 1; r < tabs->grdVetTasks->RowCount(); ++r)
            if (tabs->grdVetTasks->Cells(0, r) == QLatin1String(activity))
                return r;
        ADD_FAILURE() << "no task " << activity;
        return 1;
    }
};

} // namespace

// Off at first; on, every animal with a safe date is red, a past one too; off again, none. The choice
// is stored when the screen goes and read when it is made again.
TEST_F(Quarantine, TheToolsEntryColoursAnimalsWithASafeDate)
{
    SetConfigBoolean(clUser, QStringLiteral("SA_Quarantined1"), false);
    TfmIARMain* form = OpenScreen();
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->qryAnimals->RecordCount(), 3);
    TIARMainMenus* menus = IARMainMenus(form);
    EXPECT_FALSE(menus->HighlightQuarantined1->Checked());
    EXPECT_EQ(RedAnimals(form), QStringList());
    ToggleHighlight(form);
    EXPECT_TRUE(menus->HighlightQuarantined1->Checked());
    EXPECT_EQ(RedAnimals(form), (QStringList{"Q1", "Q2"}));
    ToggleHighlight(form);
    EXPECT_EQ(RedAnimals(form), QStringList());
    ToggleHighlight(form);
    EXPECT_FALSE(GetConfigBoolean(clUser, QStringLiteral("SA_Quarantined1"), false)) << "written when the screen goes";

    delete form;
    delete Main;
    Main = nullptr;
    EXPECT_TRUE(GetConfigBoolean(clUser, QStringLiteral("SA_Quarantined1"), false));
    form = OpenScreen();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(IARMainMenus(form)->HighlightQuarantined1->Checked());
    EXPECT_EQ(RedAnimals(form), (QStringList{"Q1", "Q2"}));
}

TEST(QuarantineDates, AnyStoredSafeDateCounts)
{
    EXPECT_FALSE(HasSafeDate(Variant()));
    EXPECT_FALSE(HasSafeDate(Variant(0.0)));
    EXPECT_TRUE(HasSafeDate(Variant(1.0))) << "a date long past";
    EXPECT_TRUE(HasSafeDate(Variant(QDateTime(QDate(2024, 3, 1), QTime(0, 0)))));
    EXPECT_TRUE(HasSafeDate(Variant(QStringLiteral("45000"))));
}

// With "Highlight Treatments Causing Quarantine" ticked, the task whose safe date is today is red in
// every cell, selected or not; yesterday's and one without a safe date are not. Unticked, none is.
TEST_F(Quarantine, TreatmentsCausingQuarantineAreRed)
{
    SetConfigBoolean(clUser, QStringLiteral("SA_Quarantined2"), false);
    TfmIARMain* form = OpenScreen();
    ASSERT_NE(form, nullptr);
    TIARHistoryTabs* tabs = IARHistoryTabs(form);
    ShowTasksOf(form, "Q2");
    ASSERT_EQ(tabs->VetTasks.size(), 3u);
    TkxStringGrid* grid = tabs->grdVetTasks;
    const int today = TaskRow(tabs, "Vaccinate"), yesterday = TaskRow(tabs, "Jet"), none = TaskRow(tabs, "Weigh");
    // The current row is another one, so that the rows are drawn unchosen.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->CellRect(0, none).center());
    ASSERT_EQ(grid->Row(), none);
    const auto redText = [&](int row) {
        const QImage drawn = grid->viewport()->grab().toImage();
        // The activity's cell: its text is black unless the row is red.
        return RedPixels(drawn, grid->CellRect(0, row)) > 4;
    };
    EXPECT_FALSE(redText(today));
    EXPECT_NE(tabs->CellLook(grid, 0, today).Text, clRed);

    QTest::mouseClick(tabs->chkHighlightQuarantine, Qt::LeftButton);
    ASSERT_TRUE(tabs->chkHighlightQuarantine->Checked());
    EXPECT_TRUE(redText(today));
    EXPECT_FALSE(redText(yesterday));
    for (int col = 0; col < grid->ColCount(); ++col)
        EXPECT_EQ(tabs->CellLook(grid, col, today).Text, clRed) << "column " << col;
    EXPECT_NE(tabs->CellLook(grid, 0, yesterday).Text, clRed);
    EXPECT_NE(tabs->CellLook(grid, 0, none).Text, clRed);
    // Chosen, it stays red on the highlight; another chosen row is white on it.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->CellRect(0, today).center());
    EXPECT_EQ(tabs->CellLook(grid, 0, today).Fill, clHighlight);
    EXPECT_EQ(tabs->CellLook(grid, 0, today).Text, clRed);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->CellRect(0, yesterday).center());
    EXPECT_EQ(tabs->CellLook(grid, 0, yesterday).Text, clHighlightText);
    EXPECT_EQ(tabs->CellLook(grid, 0, today).Fill, clWindow);

    QTest::mouseClick(tabs->chkHighlightQuarantine, Qt::LeftButton);
    EXPECT_FALSE(redText(today));
    QTest::mouseClick(tabs->chkHighlightQuarantine, Qt::LeftButton);
    delete form;
    delete Main;
    Main = nullptr;
    EXPECT_TRUE(GetConfigBoolean(clUser, QStringLiteral("SA_Quarantined2"), false));
    form = OpenScreen();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(IARHistoryTabs(form)->chkHighlightQuarantine->Checked());
}

// The colours of the history grids by column: the matings' type and season, the movements' other party
// and empty cells, the feedings' and tasks' rates and costs; chosen rows white on the highlight but in
// the totals.
TEST(HistoryColours, CellsByGridAndColumn)
{
    const TColor readOnly = kxGlobalAssigned() ? kxGlobal()->DBGrid.ReadOnly.Color : clBtnFace;
    struct Case {
        THistoryGrid grid;
        int col;
        const char* text;
        bool selected;
        TColor fill, textColour;
        TAlignment alignment;
    };
    const Case cases[] = {
        {hgDamMatings, 2, "Natural", false, clWindow, clBlue, taLeftJustify},
        {hgDamMatings, 3, "2024", false, clWindow, clRed, taLeftJustify},
        {hgDamMatings, 1, "", false, readOnly, clWindowText, taLeftJustify},
        {hgDamMatings, 1, "RAM1", false, clWindow, clWindowText, taLeftJustify},
        {hgSireMatings, 2, "Natural", false, clWindow, clWindowText, taRightJustify},
        {hgSireMatings, 3, "1/03/2024", false, clWindow, clBlue, taLeftJustify},
        {hgSireMatings, 1, "", false, readOnly, clWindowText, taLeftJustify},
        {hgMovements, 5, "", false, clWindow, clBlue, taLeftJustify},
        {hgMovements, 2, "", false, readOnly, clWindowText, taLeftJustify},
        {hgMovements, 2, "Creek", false, clWindow, clWindowText, taLeftJustify},
        {hgSuppFeed, 3, "0.50kg", false, clWindow, clBlue, taRightJustify},
        {hgSuppFeed, 6, "$3.50", false, clWindow, clRed, taRightJustify},
        {hgSuppFeed, 2, "1/03/2024", false, clWindow, clWindowText, taLeftJustify},
        {hgVetTasks, 4, "10.00ml", false, clWindow, clBlue, taRightJustify},
        {hgVetTasks, 7, "$2.00", false, clWindow, clRed, taRightJustify},
        {hgVetTasks, 8, "", false, clWindow, clWindowText, taLeftJustify},
        {hgVetTasks, 7, "$2.00", true, clHighlight, clHighlightText, taRightJustify},
        {hgTotals, 1, "$1.00", true, clWindow, clWindowText, taLeftJustify},
    };
    for (const Case& c : cases) {
        const THistoryCellLook look = HistoryCellLook(c.grid, c.col, QString::fromLatin1(c.text), true, c.selected, false);
        EXPECT_EQ(look.Fill, c.fill) << int(c.grid) << " column " << c.col;
        EXPECT_EQ(look.Text, c.textColour) << int(c.grid) << " column " << c.col;
        EXPECT_EQ(look.Alignment, c.alignment) << int(c.grid) << " column " << c.col;
    }
    // A blank row of an empty list has no colours of its own.
    EXPECT_EQ(HistoryCellLook(hgMovements, 2, QString(), false, false, false).Fill, clWindow);
    EXPECT_EQ(HistoryCellLook(hgDamMatings, 3, QString(), false, false, false).Text, clWindowText);
}
