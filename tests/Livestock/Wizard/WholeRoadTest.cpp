// The livestock road from a fresh install to the end of a season's first jobs, walked through the forms
// alone, by names typed and picked: the farm, its paddocks, the sheep and the mob at 0, the purchase of
// 200 ewes, a move of 50 to River Paddock, a sale of 30 and two deaths. After each job the diary's grid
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

    // "Category Mob Numbers Report..." of the diary's Reports menu: each row of its grid as its cells.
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
        QTabBar* bar = form->pgDetails->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(form->pgDetails->indexOf(tabs->tsWeights)).center());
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
    WalkToThePurchase(QStringLiteral("0"));
    ASSERT_FALSE(HasFatalFailure());
    const QString code = MobCode();

    // The purchase: 200 at $165 a head, $167 with the $400 shared over them.
    EXPECT_EQ(DiaryDay(2026, 3, 2), QStringList{QStringLiteral("Livestock Purchases | Back Flat (Hom) | 200 | $165.00 | $167.00 | $33,400.00")});
    EXPECT_EQ(StockNumbers(), QStringList{QStringLiteral("Sheep | Ewes | %1 | Females | 200").arg(code)});

    // 50 moved on 5 March from Back Flat to River Paddock.
    Job(QStringLiteral("Livestock Movements"), QStringLiteral("05/03/2026"), [&](TForm& wizard, TTestScript&) {
        auto* first = Page<TMoveStockFrm>();
        ASSERT_NE(first, nullptr);
        ClickMob(first, QStringLiteral("Back Flat"));
        ClickEntry(first->moDestPaddocks, QStringLiteral("River Paddock"));
        ASSERT_TRUE(Button(wizard, "Next")->isEnabled());
        GridDriving::Click(Button(wizard, "Next"));
        auto* page = Page<TMoveMobfrm>();
        ASSERT_NE(page, nullptr);
        GridDriving::Activate(page->Grid);
        page->Grid->setFocus();
        page->Grid->FocusCell(TMoveMobfrm::colMoved, 1);
        QWidget* editor = page->Grid->InplaceEditor() ? static_cast<QWidget*>(page->Grid->InplaceEditor()) : page->Grid;
        QTest::keyClicks(editor, QStringLiteral("50"));
        QTest::keyClick(page->Grid->InplaceEditor() ? static_cast<QWidget*>(page->Grid->InplaceEditor()) : page->Grid, Qt::Key_Tab);
    });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(DiaryDay(2026, 3, 5), QStringList{QStringLiteral("Livestock Movements | River Paddock (Hom) | 50 |  |  | ")});
    EXPECT_EQ(StockNumbers(), QStringList{QStringLiteral("Sheep | Ewes | %1 | Females | 200").arg(code)});

    // The whole mob shorn on 10 March, in both paddocks, at $2 a head: the shearing named for the job.
    Job(QStringLiteral("Shearing and Crutching"), QStringLiteral("10/03/2026"), [&](TForm&, TTestScript& script) {
        auto* page = Page<TSelectTreatMobs>();
        ASSERT_NE(page, nullptr);
        ClickMob(page, QStringLiteral("Back Flat"));
        ClickMob(page, QStringLiteral("River Paddock"));
        script.ExpectForm(QStringLiteral("ls_NewShearingForm")).Do([](TForm& f) {
            Type(Find<TEdit>(f, "edName"), QStringLiteral("Autumn 2026"));
        }).Click(QStringLiteral("btOK"));
        GridDriving::Click(page->btNewShearing);
        EXPECT_EQ(page->cbShearing->Text(), QStringLiteral("Autumn 2026"));
        Type(page->edRateHd, QStringLiteral("2"));
    });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(DiaryDay(2026, 3, 10), (QStringList{QStringLiteral("Shearing and Crutching | Back Flat (Hom) | 150 | $2.00 | $2.00 | $300.00"),
                                                 QStringLiteral("Shearing and Crutching | River Paddock (Hom) | 50 | $2.00 | $2.00 | $100.00")}));

    // 30 sold out of Back Flat on 20 March at $120 a head.
    Job(QStringLiteral("Livestock Sales"), QStringLiteral("20/03/2026"), [&](TForm& wizard, TTestScript&) {
        ASSERT_NE(Page<TSelectTreatMobs>(), nullptr);
        ClickMob(Page<TSelectTreatMobs>(), QStringLiteral("Back Flat"));
        GridDriving::Click(Button(wizard, "Next"));
        auto* page = Page<TSalesDetFrm>();
        ASSERT_NE(page, nullptr);
        GridDriving::TypeInCell(page->Selections, 0, QStringLiteral("Tally"), QStringLiteral("30"));
        GridDriving::Key(Qt::Key_Tab);
        GridDriving::TypeInCell(page->Selections, 0, QStringLiteral("CostPerHead"), QStringLiteral("120"));
        GridDriving::Key(Qt::Key_Tab);
        page->NewRecs->CheckBrowseMode();
    });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(DiaryDay(2026, 3, 20), QStringList{QStringLiteral("Livestock Sales | Back Flat (Hom) | 30 |  | $120.00 | $3,600.00")});
    EXPECT_EQ(StockNumbers(), QStringList{QStringLiteral("Sheep | Ewes | %1 | Females | 170").arg(code)});

    // 2 died in Back Flat on 22 March.
    Job(QStringLiteral("Alter Mob Numbers"), QStringLiteral("22/03/2026"), [&](TForm&, TTestScript& script) {
        auto* page = Page<TDeathsQAForm>();
        ASSERT_NE(page, nullptr);
        script.ExpectForm(QStringLiteral("QuickAddMobs")).Do([this](TForm& dialog) {
            ClickMob(&dialog, QStringLiteral("Back Flat"));
            ClickFormButton(dialog, QStringLiteral("btOK"));
        });
        GridDriving::Click(page->btnMobs);
        GridDriving::TypeInCell(page->Selections, 0, QStringLiteral("Tally"), QStringLiteral("2"));
        GridDriving::ClickNavigator(page->DBNavigator1, nbPost);
    });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(DiaryDay(2026, 3, 22), QStringList{QStringLiteral("Alter Mob Numbers | Back Flat (Hom) | 2 |  |  | ")});
    EXPECT_EQ(StockNumbers(), QStringList{QStringLiteral("Sheep | Ewes | %1 | Females | 168").arg(code)});

    // Four ewes of Back Flat tagged, each weighed on 1 and 31 March in the animal records' Weights tab
    // (51.2 kg, then 54.2 kg and up by one for each): 3 kg over 30 days each, 0.10 kg a day.
    ProgramOptions.IndividualAnimalsInUse = true;
    QStringList places;
    AddFourTaggedEwes(places);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(places.value(0), QStringLiteral("Back Flat : %1 [118 Unidentified]").arg(code)) << places.join(QStringLiteral(", ")).toStdString();
    auto* records = dynamic_cast<TMenuItem*>(MainWindow->FindComponent(QStringLiteral("SARecord")));
    ASSERT_NE(records, nullptr);
    records->SetVisible(true);
    records->SetEnabled(true);
    records->trigger();
    TfmIARMain* animals = IARMainForm();
    ASSERT_NE(animals, nullptr);
    animals->ShowListItem(6)->Click();
    QStringList tags;
    for (int r = 0; r < animals->qryAnimals->RecordCount(); ++r)
        tags << animals->grdAnimals->CellText(r, QStringLiteral("VisualID"));
    ASSERT_EQ(tags.size(), 4);
    QStringList weights, gains;
    for (int i = 0; i < tags.size(); ++i) {
        TIARMeasureTabs* tabs = ShowWeights(animals, tags[i]);
        ASSERT_NE(tabs, nullptr);
        for (const auto& [date, kg] : {std::pair{"01/03/2026", 51.2}, std::pair{"31/03/2026", 54.2}}) {
            TTestScript weigh;
            weigh.ExpectForm(QStringLiteral("fmWeight")).Do([date, kg, i](TForm& f) {
                TypeDate(Find<TDateTimePicker>(f, "dtpDate"), QString::fromLatin1(date));
                Type(Find<TEdit>(f, "edtWeight"), QString::number(kg + i, 'f', 1));
                ClickFormButton(f, QStringLiteral("btnOK"));
            });
            GridDriving::Click(tabs->btnAddWeight);
            weigh.Verify();
        }
        for (int r = 1; r < tabs->grdWeights->RowCount(); ++r)
            weights << tags[i] + QLatin1Char(' ') + tabs->grdWeights->Cells(0, r) + QLatin1Char(' ') + tabs->grdWeights->Cells(2, r);
        gains << animals->StatusBar1->Panels()[2]->Text();
    }
    QStringList expectedWeights;
    for (int i = 0; i < tags.size(); ++i)
        for (const auto& [day, kg] : {std::pair{1, 51.2}, std::pair{31, 54.2}})
            expectedWeights << QStringLiteral("%1 %2 %3Kg").arg(tags[i], DateToStr(EncodeDate(2026, 3, day)), QString::number(kg + i, 'f', 1));
    EXPECT_EQ(weights, expectedWeights);
    EXPECT_EQ(gains, QStringList(4, QStringLiteral(" Avg. Daily Gain: 0.10 kg/day")));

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
    const QString d2 = DateToStr(EncodeDate(2026, 3, 2)), d5 = DateToStr(EncodeDate(2026, 3, 5)), d20 = DateToStr(EncodeDate(2026, 3, 20)),
                  d22 = DateToStr(EncodeDate(2026, 3, 22));
    ExpectPrintedWell(capture.Printed[0], {"Date", "Farm", "Paddock", "Purch.", "Deaths", "Sales", "Mob Totals :", code, "Back Flat", "River Paddock", "200", "30", "2", d2, d20, d22},
                      QStringLiteral("numbers"));
    ExpectPrintedWell(capture.Printed[1], {"Livestock Purchases", "Livestock Movements", "Livestock Sales", "Alter Mob Numbers", code, "Back Flat", "River Paddock", d2, d5, d20, d22},
                      QStringLiteral("diary"));
}
