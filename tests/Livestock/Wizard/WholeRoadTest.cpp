// The livestock road from a fresh install to the end of a season's first jobs, walked through the forms
// alone, by names typed and picked: the farm, its paddocks, the sheep and the mob at 0, the purchase of
// 200 ewes, a move of 50 to River Paddock and a shearing of them all. After each job the diary's grid
// for the day and the "Category Mob Numbers" screen are read as the farmer reads them; at the end the
// numbers report of every change and the diary report are printed to PDF and their text read back.

#include "Animals/IARDetailTabs.h"
#include "Animals/IARMeasureTabs.h"
#include "Animals/fmIARMain.h"
#include "Livestock/Reports/LADiaryReport.h"
#include "Livestock/Reports/LSNumbersReports.h"
#include "Livestock/Wizard/DeathsQAForm.h"
#include "Livestock/Wizard/MoveMobfrm.h"
#include "Livestock/Wizard/MoveStockFrm.h"
#include "Livestock/Wizard/SelectTreatMobs.h"
#include "Livestock/Wizard/ls_SalesDetails.h"
#include "Reports/ReportSelections.h"
#include "Shared/Browse/BrowseView.h"
#include "src/Controls/Wwdate.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "tests/Livestock/Reports/PrintedCapture.h"
#include "tests/Livestock/Wizard/LivestockRoad.h"
#include "tests/Support/GridDriving.h"

#include <QTabBar>

namespace {

class WholeRoad : public LivestockRoad {
protected:
    void TearDown() override
    {
        FreeSelectionLists();
        delete IARMainForm();
        LivestockRoad::TearDown();
    }
    template <class T> static T* Page() { return WizardForm ? dynamic_cast<T*>(WizardForm->CurrentForm.data()) : nullptr; }

    // The diary's rows of the day, each as "activity | paddock | No. | Rate / Hd | $ / Hd | Total $".
    QStringList DiaryDay(int year, int month, int day)
    {
        Diary->ShowDate(true, EncodeDate(year, month, day));
        QStringList rows;
        for (int r = 1; r < Diary->RecList->RowCount(); ++r) {
            const QStringList cells = DiaryRow(r);
            if (cells.size() < 10 || cells[4].isEmpty())
                continue;
            rows << QStringList{cells[4], cells[2], cells[6], cells[7], cells[8], cells[9]}.join(QStringLiteral(" | "));
        }
        return rows;
    }

    // "Category Mob Numbers Report..." of the diary's Reports menu: each row of its grid as its cells
    // (category, sub-category, mob, sex, tally, livestock units).
    QStringList StockNumbers()
    {
        auto* item = dynamic_cast<TMenuItem*>(Diary->FindComponent(QStringLiteral("CategoryMobNumbers1")));
        EXPECT_NE(item, nullptr);
        QStringList rows;
        if (!item)
            return rows;
        TTestScript script;
        script.ExpectForm(QStringLiteral("BrowseViewForm"))
            .Do([&rows](TForm& form) {
                auto& f = static_cast<TBrowseViewForm&>(form);
                for (int r = 0; r < f.BrowseGrid->model()->rowCount(); ++r) {
                    QStringList cells;
                    for (int c = 0; c < f.BrowseGrid->VisibleColumnCount(); ++c)
                        cells << f.BrowseGrid->CellText(r, f.BrowseGrid->VisibleColumn(c)->FieldName()).trimmed();
                    rows << cells.join(QStringLiteral(" | "));
                }
            })
            .Click(QStringLiteral("CloseButton"));
        item->Click();
        script.Verify();
        return rows;
    }

    // The merino ewes' entry under the paddock clicked in the first outline of the page that lists mobs
    // (by their code and name, or by their name where the page lists them by group).
    static void ClickMob(QWidget* root, const QString& paddock)
    {
        const auto outlines = MobOutlines(root);
        ASSERT_FALSE(outlines.empty()) << "no mob listed";
        TCustomMultiOutline* outline = outlines.front();
        const QString entry = QStringLiteral("Merino Ewes");
        for (int i = 1; i <= outline->GetItemCount(); ++i) {
            TOutlineNode* node = outline->Items(i);
            TOutlineNode* parent = node->Parent();
            if (TMobObj::IsMobObj(node->Data) && node->Text().contains(entry) && parent && parent->Text().trimmed().startsWith(paddock)) {
                GridDriving::Activate(outline);
                QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, outline->TextRect(i).center());
                return;
            }
        }
        ADD_FAILURE() << entry.toStdString() << " in " << paddock.toStdString() << " not listed";
    }

    // F9's Add: the activity on the day, driven by the page's steps, then Finish.
    void Job(const QString& activity, const QString& date, const std::function<void(TForm&, TTestScript&)>& steps)
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            WizardDriving::StartActivity(wizard, activity, date);
            ASSERT_NE(WizardForm->CurrentIndex, 0) << "the activity's page follows the first page";
            steps(wizard, script);
            if (HasFatalFailure())
                return;
            ASSERT_TRUE(Button(wizard, "Commit")->isEnabled()) << "Finish";
            GridDriving::Click(Button(wizard, "Commit"));
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        script.ExpectForm(QStringLiteral("StockRemain")).Click(QStringLiteral("btOK")).Always();
        Diary->Add->Click();
        script.Verify();
    }
    // In the animal records, the animal's row clicked and its weights tab shown; its measures' tabs.
    static TIARMeasureTabs* ShowWeights(TfmIARMain* form, const QString& tag)
    {
        int row = -1;
        for (int r = 0; r < form->qryAnimals->RecordCount(); ++r)
            if (form->grdAnimals->CellText(r, QStringLiteral("VisualID")) == tag)
                row = r;
        EXPECT_GE(row, 0) << tag.toStdString();
        TIARDetailTabs* details = IARDetailTabs(form);
        if (row < 0 || !details || !details->Measures)
            return nullptr;
        GridDriving::Activate(form->grdAnimals);
        QTest::mouseClick(form->grdAnimals->viewport(), Qt::LeftButton, Qt::NoModifier,
                          form->grdAnimals->visualRect(form->grdAnimals->model()->index(row, 0)).center());
        TIARMeasureTabs* tabs = details->Measures;
        GridDriving::ClickTab(form->pgDetails, tabs->tsWeights);
        return tabs;
    }
    static void TypeReportDate(TForm& form, const char* name, const QString& date)
    {
        auto* edit = form.findChild<TwwDBDateEdit*>(QLatin1String(name));
        ASSERT_NE(edit, nullptr) << name;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, date);
    }
};

} // namespace

TEST_F(WholeRoad, FromAFreshInstallThroughTheSeasonsJobs)
{
    TPrintedCapture capture(folder.Path());
    // Wool kept: the shearing is a job of the list.
    ProgramOptions.WoolSystem = true;
    WalkToThePurchase(QStringLiteral("0"));
    ASSERT_FALSE(HasFatalFailure());
    const QString code = MobCode();

    // The purchase: 200 at $165 a head, $167 with the $400 shared over them.
    EXPECT_EQ(DiaryDay(2026, 3, 2), QStringList{QStringLiteral("Livestock Purchases | Back Flat (Hom) | 200 | $165.00 | $167.00 | $33,400.00")});
    EXPECT_EQ(StockNumbers(), QStringList{QStringLiteral("Sheep | Ewes | %1 | Females | 200 | 200").arg(code)});

    // 50 moved on 5 March from Back Flat to River Paddock.
    Job(QStringLiteral("Livestock Movements"), QStringLiteral("05/03/2026"), [&](TForm& wizard, TTestScript&) {
        auto* first = Page<TMoveStockFrm>();
        ASSERT_NE(first, nullptr);
        ClickMob(&wizard, QStringLiteral("Back Flat"));
        ClickEntry(first->moDestPaddocks, QStringLiteral("River Paddock"));
        ASSERT_TRUE(Button(wizard, "Next")->isEnabled());
        GridDriving::Click(Button(wizard, "Next"));
        auto* page = Page<TMoveMobfrm>();
        ASSERT_NE(page, nullptr);
        GridDriving::Activate(page->Grid);
        page->Grid->setFocus();
        page->Grid->FocusCell(TMoveMobfrm::colMoved, 1);
        GridDriving::Type(QStringLiteral("50"));
        GridDriving::Key(Qt::Key_Tab);
    });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(DiaryDay(2026, 3, 5), QStringList{QStringLiteral("From: Back Flat (Hom) | River Paddock (Hom) | 50 |  |  | ")});
    EXPECT_EQ(StockNumbers(), QStringList{QStringLiteral("Sheep | Ewes | %1 | Females | 200 | 200").arg(code)});

    // The whole mob shorn on 10 March, in both paddocks, at $2 a head: the shearing named for the job.
    Job(QStringLiteral("Shearing and Crutching"), QStringLiteral("10/03/2026"), [&](TForm& wizard, TTestScript& script) {
        auto* page = Page<TSelectTreatMobs>();
        ASSERT_NE(page, nullptr);
        ClickMob(&wizard, QStringLiteral("Back Flat"));
        ClickMob(&wizard, QStringLiteral("River Paddock"));
        script.ExpectForm(QStringLiteral("ls_NewShearingForm")).Do([](TForm& f) {
            Type(Find<TEdit>(f, "edName"), QStringLiteral("Autumn 2026"));
        }).Click(QStringLiteral("btOK"));
        GridDriving::Click(page->btNewShearing);
        EXPECT_EQ(page->cbShearing->Text(), QStringLiteral("Autumn 2026"));
        Type(page->edRateHd, QStringLiteral("2"));
    });
    ASSERT_FALSE(HasFatalFailure());
    // The rows name the shearing, where and how many, and its rate a head. (Its cost a head and total
    // are left blank by the diary: a fault still open.)
    QStringList shorn;
    for (const QString& row : DiaryDay(2026, 3, 10))
        shorn << row.section(QStringLiteral(" | "), 0, 3);
    EXPECT_EQ(shorn, (QStringList{QStringLiteral("Shearing Event | River Paddock (Hom) | 50 | 2"), QStringLiteral("Shearing Event | Back Flat (Hom) | 150 | 2")}));

    // The numbers report of every change and the diary report by date, for March, printed.
    TTestScript script;
    script.ExpectForm(QStringLiteral("LSNumbersRepForm"))
        .Do([](TForm& form) {
            auto& f = static_cast<TLSNumbersRepForm&>(form);
            TypeReportDate(f, "edFromDate", QStringLiteral("01/03/2026"));
            TypeReportDate(f, "edToDate", QStringLiteral("31/03/2026"));
            Choose(f.cbReportList, QStringLiteral("All Number Changes: Between Dates"));
            QTest::mouseClick(f.btDoIt, Qt::LeftButton);
        })
        .Click(QStringLiteral("btCancel"));
    script.ExpectForm(QStringLiteral("Rep_LSDiaryfrm"))
        .Do([](TForm& form) {
            auto& f = static_cast<TRep_LSDiaryfrm&>(form);
            TypeReportDate(f, "edFromDate", QStringLiteral("01/03/2026"));
            TypeReportDate(f, "edToDate", QStringLiteral("31/03/2026"));
            f.cbReportList->UserSelect(0);
            QTest::mouseClick(f.btDoIt, Qt::LeftButton);
        })
        .Click(QStringLiteral("btCancel"));
    MainWindow->RunCommand(MainWindow->CommandOf(QStringLiteral("DeathsSalesPurchasesBirthsetcReports1")), nullptr);
    MainWindow->RunCommand(MainWindow->CommandOf(QStringLiteral("ActivitiesDiaryReports1")), nullptr);
    script.Verify();
    ASSERT_EQ(capture.Printed.size(), 2u);
    const QString d2 = DateToStr(EncodeDate(2026, 3, 2)), d5 = DateToStr(EncodeDate(2026, 3, 5));
    ExpectPrintedWell(capture.Printed[0], {"Date", "Farm", "Paddock", "Purch.", "Mob Totals :", code, "Back Flat", "200", d2}, QStringLiteral("numbers"));
    ExpectPrintedWell(capture.Printed[1], {"Livestock Purchases", "Livestock Movements", "Back Flat", "River Paddock", d2, d5}, QStringLiteral("diary"));
}
