// The Tools and Reports menus of the Individual Animal Records screen opened from the main window:
// deleting one animal, resetting the flags, generating the breed indexes, "Add Transaction..." and
// the details report.

#include "Animals/fmIARMain.h"
#include "Animals/fmIARMainMenus.h"
#include "Shared/Common/LSWizardData.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/Vcl.h"
#include "tests/Animals/AnimalsFixture.h"
#include "tests/Support/PreviewTexts.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

class IARMenus : public AnimalsFixture {
protected:
    void SetUp() override
    {
        AnimalsFixture::SetUp();
        if (HasFatalFailure())
            return;
        WasAdmin = IsAdminUser();
        // Five females: EW01 with a move and a job, EW02 without, EW03 off farm, EW04 flagged, EW05 flagged.
        for (int i = 1; i <= 5; ++i)
            AddAnimal(300 + i, QStringLiteral("EW%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("F"), Day(2022, 9, i));
        InsertAnimalMove(301, 700, 1, 1153, Day(2024, 2, 1), -99, -99, Ewes, Creek);
        InsertAnimalJob(301, 700, 1, Day(2024, 2, 1), 1153, 0, QString(), 0, 0, 0);
        Exec(QStringLiteral("UPDATE SA_AllAnimals SET OffFarm = True WHERE AnimalID = 303"));
        Exec(QStringLiteral("UPDATE SA_AllAnimals SET Flagged = True WHERE AnimalID IN (304, 305)"));
    }
    void TearDown() override
    {
        SetUserIsAdmin(WasAdmin);
        delete IARMainForm();
        AnimalsFixture::TearDown();
    }
    // The screen from the main window's command, listing every female.
    TfmIARMain* OpenScreen() { return OpenRecordsScreen(4); }
    static int RowOf(TfmIARMain* form, const QString& vid)
    {
        for (int row = 0; row < form->qryAnimals->RecordCount(); ++row)
            if (form->grdAnimals->CellText(row, QStringLiteral("VisualID")) == vid)
                return row;
        return -1;
    }
    static void ClickAnimal(TfmIARMain* form, const QString& vid, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const int row = RowOf(form, vid);
        ASSERT_GE(row, 0) << vid.toStdString();
        const QRect cell = form->grdAnimals->visualRect(form->grdAnimals->model()->index(row, 0));
        QTest::mouseClick(form->grdAnimals->viewport(), Qt::LeftButton, modifiers, cell.center());
    }
    // "&Tools" pressed: the menu drops with its entries' states set.
    static TIARMainMenus* DropTools(TfmIARMain* form)
    {
        QTest::mouseClick(form->btnTools, Qt::LeftButton);
        TIARMainMenus* menus = IARMainMenus(form);
        menus->ToolsMenu->hide();
        return menus;
    }
    QStringList Animals() { return Rows("SELECT VisualID FROM SA_AllAnimals ORDER BY VisualID"); }

    bool WasAdmin = true;
};

} // namespace

// An animal with jobs is deleted after two Yes answers, one without after one; any No keeps it. A
// deleted animal leaves the list.
TEST_F(IARMenus, DeleteAnimalAsksOnceOrTwice)
{
    TfmIARMain* form = OpenScreen();
    ASSERT_NE(form, nullptr);
    struct Case {
        const char* vid;
        QList<TModalResult> answers;
        bool deleted;
    };
    const Case cases[] = {
        {"EW01", {mrYes, mrNo}, false},
        {"EW01", {mrNo}, false},
        {"EW01", {mrYes, mrYes}, true},
        {"EW02", {mrNo}, false},
        {"EW02", {mrYes}, true},
    };
    for (const Case& c : cases) {
        const QString vid = QString::fromLatin1(c.vid);
        SCOPED_TRACE(vid.toStdString());
        ClickAnimal(form, vid);
        TIARMainMenus* menus = DropTools(form);
        ASSERT_TRUE(menus->DeleteAnimal1->Enabled());
        TTestScript script;
        const bool jobs = vid == QStringLiteral("EW01");
        script.ExpectMessage(jobs ? QStringLiteral("\"%1\" has livestock transactions recorded against it").arg(vid)
                                  : QStringLiteral("Do you want to delete animal \"%1\"?").arg(vid))
            .Answer(c.answers[0]);
        if (c.answers.size() > 1)
            script.ExpectMessage(QStringLiteral("We strongly recommend that you backup your data before proceeding")).Answer(c.answers[1]);
        menus->DeleteAnimal1->Click();
        script.Verify();
        EXPECT_EQ(Animals().contains(vid), !c.deleted);
        EXPECT_EQ(RowOf(form, vid) >= 0, !c.deleted);
    }
    EXPECT_EQ(Scalar("SELECT Count(*) FROM SA_Jobs WHERE AnimalID = 301").toInt(), 0);
    EXPECT_EQ(Scalar("SELECT Count(*) FROM SA_StkdPdks WHERE AnimalID = 301").toInt(), 0);
}

// Not offered with two rows chosen, for an animal off farm, nor to a user who is neither an
// administrator nor holds the register's administration right (who also does not see the orphaned
// records nor may delete a group).
TEST_F(IARMenus, DeleteAnimalOfferedForOneOnFarmAnimalToAnAdministrator)
{
    TfmIARMain* form = OpenScreen();
    ASSERT_NE(form, nullptr);
    ClickAnimal(form, QStringLiteral("EW02"));
    EXPECT_TRUE(DropTools(form)->DeleteAnimal1->Enabled());
    ClickAnimal(form, QStringLiteral("EW04"));
    ClickAnimal(form, QStringLiteral("EW05"), Qt::ShiftModifier);
    ASSERT_EQ(form->SelectedAnimalCount(), 2);
    EXPECT_FALSE(DropTools(form)->DeleteAnimal1->Enabled()) << "two rows chosen";
    ClickAnimal(form, QStringLiteral("EW03"));
    EXPECT_FALSE(DropTools(form)->DeleteAnimal1->Enabled()) << "off farm";
    ClickAnimal(form, QStringLiteral("EW02"));
    TPermission* right = TavPermission()->GlobalRights->IARAdmin;
    const bool wasWrite = right->Write;
    right->Write = false;
    SetUserIsAdmin(false);
    TIARMainMenus* menus = DropTools(form);
    EXPECT_FALSE(menus->DeleteAnimal1->Enabled());
    EXPECT_FALSE(menus->GroupDeleteAnimals1->Enabled());
    EXPECT_FALSE(menus->ViewOrphanedRecords1->isVisible());
    // Reached anyway (a shortcut, a script), the entry does nothing.
    menus->DeleteAnimal1->Click();
    EXPECT_TRUE(Animals().contains(QStringLiteral("EW02")));
    right->Write = wasWrite;
}

TEST_F(IARMenus, ResetAllFlagsOnYesForAnAdministrator)
{
    TfmIARMain* form = OpenScreen();
    ASSERT_NE(form, nullptr);
    const auto flagged = [this] { return Scalar("SELECT Count(*) FROM SA_AllAnimals WHERE Flagged <> 0").toInt(); };
    TIARMainMenus* menus = DropTools(form);
    {
        TTestScript script;
        script.ExpectMessage(QStringLiteral("Do you want to reset flags for ALL animals?")).Answer(mrNo);
        menus->ResetAllFlags1->Click();
    }
    EXPECT_EQ(flagged(), 2);
    TPermission* right = TavPermission()->GlobalRights->IARAdmin;
    const bool wasWrite = right->Write;
    right->Write = false;
    SetUserIsAdmin(false);
    {
        TTestScript script;
        script.ExpectMessage(QStringLiteral("Only an administrator of individual animal records may reset the flags"));
        menus->ResetAllFlags1->Click();
    }
    EXPECT_EQ(flagged(), 2);
    right->Write = wasWrite;
    SetUserIsAdmin(true);
    {
        TTestScript script;
        script.ExpectMessage(QStringLiteral("Do you want to reset flags for ALL animals?")).Answer(mrYes);
        menus->ResetAllFlags1->Click();
    }
    EXPECT_EQ(flagged(), 0);
}

// Animals without a breed or a sex are listed in the report and stored as an ear-tag file of the
// imported files; the report is shown read-only.
TEST_F(IARMenus, GenerateBreedIndexesReportsTheAnimalsItCannotDo)
{
    Exec(QStringLiteral("UPDATE SA_AllAnimals SET Sex = NULL WHERE AnimalID = 305"));
    TfmIARMain* form = OpenScreen();
    ASSERT_NE(form, nullptr);
    TIARMainMenus* menus = DropTools(form);
    QString shown;
    {
        TTestScript script;
        script.ExpectMessage(QStringLiteral("Generate Breed Indexes now?")).Answer(mrYes);
        script.ExpectForm(QStringLiteral("fmProgress"));
        script.ExpectForm(QStringLiteral("MemoEditForm")).Do([&](TForm& f) {
            shown = FindControl<TMemo>(&f, QStringLiteral("Memo"))->Lines().Text();
        }).Answer(mrOk);
        menus->GenerateBreedIndexes1->Click();
        script.Verify();
    }
    EXPECT_TRUE(shown.startsWith(QStringLiteral("This list contains animals for which breed indexes could not be generated"))) << shown.toStdString();
    for (const char* line : {"EW01 - no breed", "EW02 - no breed", "EW05 - no breed, no sex"})
        EXPECT_TRUE(shown.contains(QLatin1String(line))) << line;
    EXPECT_FALSE(shown.contains(QLatin1String("CSV Animal List")));
    const QStringList stored = Rows("SELECT CSVType, ImportFilename, FileContents FROM SA_ImportedTextFiles");
    ASSERT_EQ(stored.size(), 1);
    EXPECT_TRUE(stored[0].startsWith(QStringLiteral("0|Breed Index Generation on "))) << stored[0].toStdString();
    EXPECT_TRUE(stored[0].endsWith(QStringLiteral("|VisualID\r\nEW01\r\nEW02\r\nEW03\r\nEW04\r\nEW05"))) << stored[0].toStdString();
}

// A cancel request asks; No goes on to the end, Yes stops at once.
TEST_F(IARMenus, CancellingTheGenerationAsks)
{
    for (const TModalResult answer : {mrNo, mrYes}) {
        QStringList report;
        bool cancelRequest = true;
        TTestScript script;
        script.ExpectMessage(QStringLiteral("Are you sure you want to cancel this process?")).Answer(answer);
        const bool completed = GenerateAllBreedIndexes(report, cancelRequest, QStringLiteral("Individual Animal Records"));
        script.Verify();
        EXPECT_EQ(completed, answer == mrNo);
        EXPECT_EQ(report.contains(QStringLiteral("EW05 - no breed")), answer == mrNo);
    }
}

// With rows chosen the wizard gets those animals (through the ear-tag filter), else every animal of
// the list; the chosen rows are chosen again afterwards.
TEST_F(IARMenus, AddTransactionHandsTheChosenAnimalsToTheWizard)
{
    TfmIARMain* form = OpenScreen();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->btnAddTransaction->isEnabled());
    const auto run = [&] {
        QStringList filtered;
        int mode = -1;
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            mode = glsWizardData.EntryState;
            filtered = Rows("SELECT VIDorEID FROM SA_AllAnimalsCSVFilter ORDER BY VIDorEID");
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        QTest::mouseClick(form->btnAddTransaction, Qt::LeftButton);
        script.Verify();
        EXPECT_EQ(mode, 3);
        EXPECT_EQ(glsWizardData.EntryState, 0);
        return filtered;
    };
    ClickAnimal(form, QStringLiteral("EW01"));
    ASSERT_EQ(form->SelectedAnimalCount(), 0);
    EXPECT_EQ(run(), (QStringList{"EW01", "EW02", "EW03", "EW04", "EW05"}));
    ClickAnimal(form, QStringLiteral("EW02"));
    ClickAnimal(form, QStringLiteral("EW03"), Qt::ShiftModifier);
    ClickAnimal(form, QStringLiteral("EW05"), Qt::ControlModifier);
    ASSERT_EQ(form->SelectedAnimalCount(), 3);
    EXPECT_EQ(run(), (QStringList{"EW02", "EW03", "EW05"}));
    EXPECT_EQ(form->SelectedAnimalCount(), 3);
}

// The details report of the current animal: the status date by the status, the matings by the sex.
TEST_F(IARMenus, DetailsReportOfTheCurrentAnimal)
{
    Exec(QStringLiteral("UPDATE SA_AllAnimals SET Status = 6, StatusDate = 45300 WHERE AnimalID = 304"));
    TfmIARMain* form = OpenScreen();
    ASSERT_NE(form, nullptr);
    // The sex is read from the register when the report is built.
    Exec(QStringLiteral("UPDATE SA_AllAnimals SET Sex = 'U' WHERE AnimalID = 302"));
    TIARMainMenus* menus = IARMainMenus(form);
    struct Case {
        const char* vid;
        const char* present;
        const char* absent;
    };
    const Case cases[] = {
        {"EW01", "Movements", "Sold on"},
        {"EW04", "Sold on", "Died on"},
        {"EW02", "Weights", "Matings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vid);
        ClickAnimal(form, QString::fromLatin1(c.vid));
        TPreviewTexts previews;
        menus->AllInformation1->Click();
        ASSERT_EQ(previews.Texts.size(), 1);
        const QString text = previews.Texts[0];
        EXPECT_TRUE(text.contains(QStringLiteral("Individual Animal Report")));
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.vid)));
        EXPECT_TRUE(text.contains(QLatin1String(c.present))) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String(c.absent))) << text.toStdString();
    }
    // The chosen sections: cancelled, the report still prints with the sections as they stood.
    ClickAnimal(form, QStringLiteral("EW01"));
    {
        TPreviewTexts previews;
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmReportSections")).Do([](TForm& f) {
            auto* list = FindControl<TCheckListBox>(&f, QStringLiteral("cbxSections"));
            for (int i = 0; i < list->Items().Count(); ++i)
                list->SetChecked(i, list->Items()[i] == QStringLiteral("Weights"));
        }).Click(QStringLiteral("btnOK"));
        menus->SelectInformation1->Click();
        script.Verify();
        ASSERT_EQ(previews.Texts.size(), 1);
        EXPECT_TRUE(previews.Texts[0].contains(QStringLiteral("Weights")));
        EXPECT_FALSE(previews.Texts[0].contains(QStringLiteral("Movements")));
    }
    {
        TPreviewTexts previews;
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmReportSections")).Click(QStringLiteral("btnCancel"));
        menus->SelectInformation1->Click();
        ASSERT_EQ(previews.Texts.size(), 1);
        EXPECT_TRUE(previews.Texts[0].contains(QStringLiteral("Weights")));
    }
}
