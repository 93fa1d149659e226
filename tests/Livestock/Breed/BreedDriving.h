#pragma once

// Driving the breeding pages as a person does: the fixture with the livestock write right and no
// individual animals, a mob ticked in a page's outline, numbers typed into boxes and grid cells, an
// existing mob picked in the mob dialog.

#include "Animals/sa_Global.h"
#include "Livestock/View/LS_Diary.h"
#include "Livestock/Wizard/LSWizard.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Scafold.h"
#include "src/Controls/RightEdit.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Controls/kxWizard.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Livestock/Entry/LivestockFixture.h"
#include "tests/Livestock/Entry/WizardDriving.h"
#include "tests/Support/FaultInjection.h"
#include "tests/Support/GridDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

class BreedPageFixture : public LivestockFixture {
protected:
    void SetUp() override
    {
        LivestockFixture::SetUp();
        if (HasFatalFailure())
            return;
        SavedRight = LivestockWriteRight;
        LivestockWriteRight = [] { return true; };
        SavedOptions = ProgramOptions;
        ProgramOptions.IndividualAnimalsInUse = false;
    }
    void TearDown() override
    {
        LivestockWriteRight = SavedRight;
        ProgramOptions = SavedOptions;
        LivestockFixture::TearDown();
    }
    static TBitBtn* Button(TForm& wizard, const char* name) { return FindControl<TBitBtn>(&wizard, QString::fromLatin1(name)); }
    // The wizard run from the first page on 12 March 2024 as a new job.
    bool RunWizard(TTestScript& script)
    {
        glsWizardData.IsEdit = false;
        TDateTime day = Day(2024, 3, 12);
        const bool posted = ShowLivestockWizard(day, 24);
        script.Verify();
        return posted;
    }
    // The category picked by its name in the page's combo.
    static void PickCategory(TComboBox* categories, const QString& name)
    {
        const int index = categories->Items().IndexOf(name);
        ASSERT_GE(index, 0) << categories->Items().Text().toStdString();
        categories->UserSelect(index);
    }
    static void TickMob(TMultiOutline* view, int mobID)
    {
        for (int i = 1; i <= view->GetItemCount(); ++i) {
            auto* mob = TMobObj::IsMobObj(view->Items(i)->Data) ? static_cast<TMobObj*>(view->Items(i)->Data) : nullptr;
            if (mob && mob->MobID == mobID) {
                GridDriving::Activate(view);
                QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->TextRect(i).center());
                return;
            }
        }
        ADD_FAILURE() << "mob " << mobID << " is not listed";
    }
    static void TypeNumber(TRightEdit* edit, const QString& text)
    {
        GridDriving::Activate(edit);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    static void TypeNumber(TRightEdit* edit, int value) { TypeNumber(edit, QString::number(value)); }
    // A value typed into a cell of a text grid, Enter to end it.
    static void TypeCell(TkxStringGrid* grid, int col, int row, const QString& text)
    {
        GridDriving::Activate(grid);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->CellRect(col, row).center());
        QTest::keyClick(grid->viewport(), Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    // The button pressed and the mob dialog's answer: the existing mob whose entry shows the code
    // (with btExisting pressed first unless the dialog lists the mobs already).
    static void PickExistingMob(TTestScript& script, QWidget* button, const QString& code, bool pressExisting = true)
    {
        script.ExpectForm(QStringLiteral("NewExistingMobFrm")).Do([code, pressExisting](TForm& f) {
            if (pressExisting)
                QTest::mouseClick(FindControl<TButton>(&f, QStringLiteral("btExisting")), Qt::LeftButton);
            auto* list = FindControl<TListBox>(&f, QStringLiteral("lbMobs"));
            int row = -1;
            for (int i = 0; i < list->Items().Count(); ++i)
                if (list->Items()[i].contains(code))
                    row = i;
            ASSERT_GE(row, 0) << list->Items().Text().toStdString();
            GridDriving::Activate(list);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->ItemRect(row).center());
            ClickFormButton(f, QStringLiteral("btOK"));
        });
        GridDriving::Click(button);
    }
    // The day's job chosen in the diary and its Edit pressed: Next past the first page, the page handled
    // by onPage (which presses Finish or not), then Cancel; the messages expected in between answered.
    static void EditFromDiary(TLS_DiaryForm* diary, int job, const std::function<void(TForm&)>& onPage,
                              const std::vector<std::pair<QString, TModalResult>>& messages = {})
    {
        ASSERT_TRUE(WizardDriving::SelectJobRow(diary, Day(2024, 3, 12), job)) << "job " << job;
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            GridDriving::Click(Button(wizard, "Next"));
            onPage(wizard);
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        for (const auto& [text, answer] : messages)
            script.ExpectMessage(text).Answer(answer);
        ASSERT_TRUE(diary->EditRec->isEnabled());
        diary->EditRec->Click();
        script.Verify();
    }
    // A failure injected at a kind of row of the rewrite of an edited job, and the answer to it.
    struct TEditFault {
        const char* Table;
        TestSupport::TWriteKind Kind;
        int Nth;
        TModalResult Answer;
    };
    // Each fault in turn: the job edited from the diary with `change` (which presses Finish), the error
    // answered, the wizard left on its page and the job's rows as `saved`.
    static void EditWithFaults(TLS_DiaryForm* diary, int job, const std::vector<TEditFault>& faults, const std::function<void(TForm&)>& change,
                               const std::function<QStringList()>& rows, const QStringList& saved)
    {
        for (const TEditFault& f : faults) {
            SCOPED_TRACE(std::string(f.Table) + " row " + std::to_string(f.Nth) + (f.Answer == mrAbort ? " Abort" : " Ignore"));
            auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QString::fromLatin1(f.Table), f.Kind, f.Nth);
            EditFromDiary(
                diary, job,
                [&](TForm& wizard) {
                    TForm* page = WizardForm->CurrentForm.data();
                    change(wizard);
                    EXPECT_EQ(WizardForm->CurrentForm.data(), page) << "the wizard stays on the page";
                },
                {{QStringLiteral("disk full"), f.Answer}, {QStringLiteral("The job was not saved"), mrOk}});
            EXPECT_EQ(rows(), saved);
        }
    }
    // The record kinds under which the diary lists the job's rows on 12 March 2024, and the day's flags
    // of the diary's date index that are set.
    static QList<int> DiaryKinds(TLS_DiaryForm* diary, int job)
    {
        diary->ShowDate(true, Day(2024, 3, 12));
        QList<int> kinds;
        for (int r = 1; r < diary->RecList->RowCount(); ++r) {
            QTest::mouseClick(diary->RecList->viewport(), Qt::LeftButton, Qt::NoModifier,
                              diary->RecList->visualRect(diary->RecList->model()->index(r, 1)).center());
            if (diary->SelectedRow() && diary->SelectedRow()->JobNo == job)
                kinds << diary->SelectedRow()->Kind;
        }
        return kinds;
    }
    static QStringList DayIndexFlags()
    {
        QStringList flags;
        for (const char* flag : {"vetrecs", "matrecs", "prgrecs"})
            if (GetValueFromSQL(QStringLiteral("SELECT COUNT(*) FROM LA_Diary WHERE ([%1] <> 0) AND (TheDate = :TheDate)").arg(QLatin1String(flag)),
                                {{"TheDate", Day(2024, 3, 12), ftDateTime}}, 0)
                    .toInt()
                > 0)
                flags << QString::fromLatin1(flag);
        return flags;
    }
    // Finish pressed on an edited job's page.
    static void FinishEdit(TForm& wizard)
    {
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
        GridDriving::Click(Button(wizard, "Commit"));
    }
    std::function<bool()> SavedRight;
    TProgramOptions SavedOptions;
};

// The roads with individual animals: the "Spring" season of sheep, animals tagged into mobs, the diary
// opened from the main window with individual animals in use.
class AnimalBreedFixture : public BreedPageFixture {
protected:
    void SetUp() override
    {
        BreedPageFixture::SetUp();
        if (HasFatalFailure())
            return;
        Exec(QStringLiteral("INSERT INTO LS_MatingSeasons (ClientID, MatingID, MatingSeason, LivestockTypeID, IsCurrent, [Default]) VALUES (1, 7001, "
                            "'Spring', 1, True, True)"));
    }
    void TearDown() override
    {
        delete LSDiaryForm();
        delete MainWindow;
        BreedPageFixture::TearDown();
    }
    // An animal of the register with its visual ID and sex letter, placed in the mob and paddock on 1 March 2024.
    static void TagAnimal(int id, const QString& visualID, const char* sex, int mob, int pdk)
    {
        ExecuteSQL(QStringLiteral("INSERT INTO SA_AllAnimals (ClientID, AnimalID, VisualID, Sex, Status, MobID, PdkID) VALUES (1, :AnimalID, :VisualID, "
                                  ":Sex, 0, -99, -99)"),
                   {{"AnimalID", id}, {"VisualID", visualID}, {"Sex", QString::fromLatin1(sex)}});
        InsertAnimalMove(id, -1, 100 + id, -1, Day(2024, 3, 1), -99, -99, mob, pdk);
    }
    // The job row of the animal's tagging, through which the show-lists place it in its mob.
    static void TagJob(int id) { InsertAnimalJob(id, -1, 100 + id, Day(2024, 3, 1), -1, -1, QString(), 0, 0, 0); }
    TLS_DiaryForm* OpenDiary()
    {
        TLS_DiaryForm* diary = WizardDriving::OpenLivestockDiary(MainWindow);
        ProgramOptions.IndividualAnimalsInUse = true;
        ProgramOptions.SA_PastoralMode = false;
        Dialogs.Shown.clear();
        return diary;
    }
    template <class T>
    static T* Page()
    {
        return WizardForm ? dynamic_cast<T*>(WizardForm->CurrentForm.data()) : nullptr;
    }
    TScafoldForm* MainWindow = nullptr;
};
