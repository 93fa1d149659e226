// The register's identity and breeding tabs: breed shares checked, saved whole and worked out from the
// parents; the ID histories; the bloodline and its settings; the cross reference notice.

#include "Animals/BreedComposition.h"
#include "Animals/IARDetailTabs.h"
#include "Animals/fmBloodline.h"
#include "Animals/fmBreeding.h"
#include "Animals/fmIARMain.h"
#include "Animals/SARep_Bloodline.h"
#include "Animals/fmSA_VIDHistory.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/CellGrid.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/Vcl.h"
#include "tests/Animals/AnimalsFixture.h"
#include "tests/Support/FaultInjection.h"
#include "tests/Support/GridDriving.h"
#include "tests/Support/PreviewTexts.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QGraphicsView>
#include <QScopedValueRollback>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class DetailTabs : public AnimalsFixture {
protected:
    DetailTabs() { ShippedDataset = true; }
    void SetUp() override
    {
        AnimalsFixture::SetUp();
        if (HasFatalFailure())
            return;
        for (const auto& [id, name] : {std::pair{901, "Merino"}, std::pair{902, "Dorper"}, std::pair{903, "Poll Dorset"}})
            Exec(QStringLiteral("INSERT INTO QV_Breeds (ClientID, BreedID, Breed) VALUES (1, %1, '%2')").arg(id).arg(QLatin1String(name)));
        // A ram and a ewe, their daughter and her lamb.
        AddAnimal(401, QStringLiteral("RAM401"), QStringLiteral("M"), Day(2018, 1, 1));
        AddAnimal(402, QStringLiteral("EWE402"), QStringLiteral("F"), Day(2019, 1, 1));
        AddAnimal(403, QStringLiteral("EWE403"), QStringLiteral("F"), Day(2021, 1, 1), 401, 402);
        AddAnimal(404, QStringLiteral("LAMB404"), QStringLiteral("M"), 0, 0, 403);
    }
    void TearDown() override
    {
        delete IARMainForm();
        delete Main;
        Main = nullptr;
        AnimalsFixture::TearDown();
    }
    void Shares(int animalID, const QList<QPair<int, double>>& shares)
    {
        Exec(QStringLiteral("DELETE FROM SA_BreedInfo WHERE AnimalID = %1").arg(animalID));
        for (const auto& [breed, share] : shares)
            Exec(QStringLiteral("INSERT INTO SA_BreedInfo (ClientID, AnimalID, BreedID, Percentage) VALUES (1, %1, %2, %3)").arg(animalID).arg(breed).arg(share));
    }
    QStringList SharesOf(int animalID)
    {
        return Rows(QStringLiteral("SELECT BreedID, Percentage FROM SA_BreedInfo WHERE AnimalID = %1 ORDER BY BreedID").arg(animalID));
    }
    // The register's screen from the main window on every animal.
    TfmIARMain* OpenScreen()
    {
        Main = OpenMain();
        Main->resize(1000, 700);
        ProgramOptions.IndividualAnimalsInUse = true;
        Main->RunCommand(QStringLiteral("SARecordClick"), nullptr);
        TfmIARMain* form = IARMainForm();
        if (form)
            form->ShowListItem(4)->Click();
        return form;
    }
    static void Current(TfmIARMain* form, const QString& visualID)
    {
        const int row = GridDriving::ColumnOf(form->grdAnimals, QStringLiteral("VisualID")) >= 0 ? 0 : -1;
        ASSERT_EQ(row, 0);
        for (int r = 0; r < form->AnimalCount(); ++r) {
            GridDriving::ClickCell(form->grdAnimals, r, QStringLiteral("VisualID"));
            if (form->qryAnimals->FieldByName("VisualID")->AsString() == visualID)
                return;
        }
        FAIL() << visualID.toStdString();
    }
    QScopedValueRollback<bool> IAR{ProgramOptions.IndividualAnimalsInUse, true};
};

// The four checks of the shares in their order: the total first (any total from 99 up to but not
// including 101), then a missing breed, a share of 0, a breed given twice.
TEST_F(DetailTabs, SharesAreCheckedInOrder)
{
    struct Case {
        QList<QPair<int, double>> Rows;
        const char* Problem;
    };
    const Case cases[] = {
        {{{901, 33.3}, {902, 33.3}, {903, 33.3}}, ""},
        {{{901, 98.9}}, "Breed Percentages must add up to 100%"},
        {{{901, 101}}, "Breed Percentages must add up to 100%"},
        {{}, "Breed Percentages must add up to 100%"},
        {{{901, 60}, {0, 40}}, "Breed cannot be empty"},
        {{{901, 100}, {902, 0}}, "Percentage must be greater than zero"},
        {{{901, 50}, {901, 50}}, "Cannot specify the same breed more than once for an animal"},
        {{{0, 0}, {901, 99.5}}, "Breed cannot be empty"},
    };
    for (const Case& c : cases) {
        Shares(403, c.Rows);
        LoadBreedWorkTable(403);
        EXPECT_EQ(ValidateBreedComposition(), QString::fromLatin1(c.Problem)) << c.Rows.size() << " rows, " << c.Problem;
    }
}

// The child's shares are the average of its parents': a breed in both at 50 and 100 gives 75, a breed of
// one parent half its share; no parent rows leave none; the lamb's only known parent gives half of each.
TEST_F(DetailTabs, SharesWorkedOutFromTheParents)
{
    Shares(401, {{901, 100}});
    Shares(402, {{901, 50}, {902, 50}});
    Shares(403, {{903, 100}});
    ASSERT_TRUE(CalculateBreedComposition(403, false));
    EXPECT_EQ(SharesOf(403), (QStringList{"901|75", "902|25"}));
    ASSERT_TRUE(CalculateBreedComposition(404, false));
    EXPECT_EQ(SharesOf(404), (QStringList{"901|37.5", "902|12.5"}));
    Shares(401, {});
    Shares(402, {});
    ASSERT_TRUE(CalculateBreedComposition(403, false));
    EXPECT_EQ(SharesOf(403), QStringList());
}

// A failed write while working the shares out leaves the animal's shares as they were: in its own
// transaction the error is shown and answered false; inside a caller's it reaches the caller.
TEST_F(DetailTabs, AFailedCalculationKeepsTheShares)
{
    Shares(401, {{901, 100}});
    Shares(402, {{902, 100}});
    Shares(403, {{903, 100}});
    for (const TModalResult answer : {mrAbort, mrIgnore}) {
        auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QStringLiteral("SA_BreedInfo"), TestSupport::TWriteKind::Insert, 1);
        TTestScript script;
        script.ExpectMessage(QStringLiteral("disk full")).Answer(answer);
        bool done = true;
        try {
            done = CalculateBreedComposition(403, false);
        } catch (const EAbort&) {
            done = false;
        }
        script.Verify();
        EXPECT_FALSE(done) << answer;
        EXPECT_EQ(SharesOf(403), QStringList{"903|100"}) << answer;
    }
    auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QStringLiteral("SA_BreedInfo"), TestSupport::TWriteKind::Insert, 1);
    TDatabase* db = CurrentDatabase();
    db->StartTransaction();
    EXPECT_ANY_THROW(CalculateBreedComposition(403, true));
    db->Rollback();
    EXPECT_EQ(SharesOf(403), QStringList{"903|100"});
}

// From the screen: the breed tab lists the shares largest first; a double click opens the editor, where
// a total of 90 is refused and the dialog stays; a share typed up to 100 and a breed picked in a new
// row are saved on OK and shown.
TEST_F(DetailTabs, SharesEditedFromTheBreedTab)
{
    Shares(403, {{902, 30}, {901, 60}});
    TfmIARMain* form = OpenScreen();
    ASSERT_NE(form, nullptr);
    Current(form, QStringLiteral("EWE403"));
    auto* tabs = form->findChild<TIARDetailTabs*>(QStringLiteral("IARDetailTabs"));
    ASSERT_NE(tabs, nullptr);
    form->pgDetails->UserChangePage(tabs->tsBreedComposition);
    EXPECT_EQ(tabs->grdBreeds->Cells(0, 1) + QLatin1Char('/') + tabs->grdBreeds->Cells(1, 1), QStringLiteral("Merino/60.0%"));
    EXPECT_EQ(tabs->grdBreeds->Cells(0, 2) + QLatin1Char('/') + tabs->grdBreeds->Cells(1, 2), QStringLiteral("Dorper/30.0%"));

    TTestScript script;
    script.ExpectForm(QStringLiteral("ShowTipForm")).Answer(mrCancel).Always();
    script.ExpectForm(QStringLiteral("fmBreeding")).Do([](TForm& f) {
        auto* grid = FindControl<TwwDBGrid>(&f, QStringLiteral("grdBreeds"));
        GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btnOK")));
        GridDriving::TypeInCell(grid, 1, QStringLiteral("Percentage"), QStringLiteral("20"));
        GridDriving::ClickNavigator(FindControl<TDBNavigator>(&f, QStringLiteral("navBreeds")), nbInsert);
        GridDriving::PickInCell(grid, grid->currentIndex().row(), QStringLiteral("BreedID"), QStringLiteral("Poll"), QStringLiteral("Poll Dorset"));
        GridDriving::TypeInCell(grid, grid->currentIndex().row(), QStringLiteral("Percentage"), QStringLiteral("20"));
        GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btnOK")));
    });
    script.ExpectMessage(QStringLiteral("Breed Percentages must add up to 100%")).Answer(mrOk);
    QTest::mouseDClick(tabs->grdBreeds->viewport(), Qt::LeftButton, {}, tabs->grdBreeds->CellRect(0, 1).center());
    script.Verify();
    EXPECT_EQ(SharesOf(403), (QStringList{"901|60", "902|20", "903|20"}));
    EXPECT_EQ(tabs->grdBreeds->Cells(0, 1), QStringLiteral("Merino"));
    EXPECT_EQ(tabs->grdBreeds->Cells(1, 3), QStringLiteral("20.0%"));

    // "Calculate Breed Composition", confirmed, puts the parents' average in their place.
    Shares(401, {{902, 100}});
    Shares(402, {{902, 50}, {901, 50}});
    script.ExpectMessage(QStringLiteral("average of its parents")).Answer(mrYes);
    tabs->miCalculateBreeds->Click();
    script.Verify();
    EXPECT_EQ(SharesOf(403), (QStringList{"901|25", "902|75"}));
    EXPECT_EQ(tabs->grdBreeds->Cells(0, 1) + QLatin1Char('/') + tabs->grdBreeds->Cells(1, 1), QStringLiteral("Dorper/75.0%"));
}

// A save that fails at any of its rows, answered Abort or Ignore, keeps the dialog open and the animal's
// shares as they were; Cancel then leaves.
TEST_F(DetailTabs, AFailedSaveKeepsTheDialogAndTheShares)
{
    Shares(403, {{901, 60}, {902, 40}});
    for (const TModalResult answer : {mrAbort, mrIgnore})
        for (int nth : {1, 2}) {
            const auto kind = nth == 1 ? TestSupport::TWriteKind::Delete : TestSupport::TWriteKind::Insert;
            auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QStringLiteral("SA_BreedInfo"), kind, nth == 1 ? 1 : 2);
            TTestScript script;
            script.ExpectForm(QStringLiteral("fmBreeding")).Do([](TForm& f) {
                GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btnOK")));
                EXPECT_TRUE(f.isVisible());
                GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btnCancel")));
            });
            script.ExpectMessage(QStringLiteral("disk full")).Answer(answer);
            EXPECT_FALSE(EditBreedComposition(403)) << answer << " " << nth;
            script.Verify();
            EXPECT_EQ(SharesOf(403), (QStringList{"901|60", "902|40"})) << answer << " " << nth;
        }
}

// The ID histories from the Other Details tab: two changes of visual ID listed newest first, each with
// the ID it had before; an animal whose electronic ID never changed gets the message and no dialog.
TEST_F(DetailTabs, IDHistoriesFromTheOtherDetailsTab)
{
    Exec("INSERT INTO SA_VID_Transfer (ClientID, AnimalID, TransferDate, OriginalVisualID) VALUES (1, 403, 44000, 'OLD1')");
    Exec("INSERT INTO SA_VID_Transfer (ClientID, AnimalID, TransferDate, OriginalVisualID) VALUES (1, 403, 45000, 'OLD2')");
    Exec("INSERT INTO SA_VID_Transfer (ClientID, AnimalID, TransferDate, OriginalVisualID) VALUES (1, 402, 45500, 'OTHER')");
    TfmIARMain* form = OpenScreen();
    ASSERT_NE(form, nullptr);
    Current(form, QStringLiteral("EWE403"));
    auto* tabs = form->findChild<TIARDetailTabs*>(QStringLiteral("IARDetailTabs"));
    ASSERT_NE(tabs, nullptr);
    form->pgDetails->UserChangePage(tabs->tsOtherDetails);
    EXPECT_TRUE(tabs->btnVIDHistory->Enabled());
    EXPECT_EQ(tabs->lblOffFarm->Caption(), QStringLiteral("No"));
    EXPECT_EQ(FindControl<TDBText>(form, QStringLiteral("txtSireVID"))->Caption(), QStringLiteral("RAM401"));
    TTestScript script;
    script.ExpectForm(QStringLiteral("ShowTipForm")).Answer(mrCancel).Always();
    script.ExpectForm(QStringLiteral("fmSA_VIDHistory")).Do([](TForm& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Visual ID History"));
        EXPECT_EQ(FindControl<TPanel>(&f, QStringLiteral("pnlTitle"))->Caption(), QStringLiteral("EWE403"));
        auto* grid = FindControl<TwwDBGrid>(&f, QStringLiteral("grdHistory"));
        TDataSet* ds = grid->DataSource()->DataSet();
        QStringList ids;
        for (ds->First(); !ds->Eof(); ds->Next())
            ids << ds->FieldByName("OldID")->AsString();
        EXPECT_EQ(ids, (QStringList{"OLD2", "OLD1"}));
        EXPECT_EQ(ds->FieldByName("OldID")->DisplayLabel(), QStringLiteral("Old~Visual ID"));
        GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btnOK")));
    });
    script.ExpectMessage(QStringLiteral("There is no Electronic ID History for this animal.")).Answer(mrOk);
    GridDriving::Click(tabs->btnVIDHistory);
    GridDriving::Click(tabs->btnEIDHistory);
    script.Verify();
}

// An animal without parents: its own box and fourteen " Unknown" boxes; a click on one of them and
// "&Bloodline..." change nothing.
TEST_F(DetailTabs, BloodlineOfAnAnimalWithoutParents)
{
    SetBloodlineItemShown(0, false, true);
    TfmBloodline dlg(nullptr);
    dlg.ShowAnimal(401);
    dlg.show();
    EXPECT_EQ(dlg.BoxText(0), QStringLiteral("RAM401\r\n"));
    EXPECT_EQ(dlg.BoxIcon(0), 2);
    int unknown = 0;
    for (int box = 1; box < TfmBloodline::BoxCount; ++box)
        unknown += dlg.BoxText(box) == QStringLiteral(" Unknown") && dlg.BoxAnimal(box) == 0 ? 1 : 0;
    EXPECT_EQ(unknown, 14);
    QTest::mouseClick(dlg.Chart->viewport(), Qt::LeftButton, {}, dlg.BoxPoint(2));
    EXPECT_EQ(dlg.SelectedBox(), 2);
    GridDriving::Click(dlg.btnBloodline);
    EXPECT_EQ(dlg.Pedigree()->AnimalID, 401);
    EXPECT_FALSE(dlg.btnBack->Enabled());
}

// The lamb's pedigree: the dam's box clicked and "&Bloodline..." shows the dam's own pedigree; "Back"
// returns to the lamb and is disabled again. A stored loop of parents still ends.
TEST_F(DetailTabs, BloodlineSteppingToAnAncestorAndBack)
{
    SetBloodlineItemShown(0, false, true);
    SetBloodlineItemShown(5, false, true);
    TfmBloodline dlg(nullptr);
    dlg.ShowAnimal(404);
    dlg.show();
    EXPECT_EQ(dlg.BoxText(0), QStringLiteral("LAMB404\r\n\r\n"));
    EXPECT_EQ(dlg.BoxText(1), QStringLiteral(" Unknown"));
    EXPECT_EQ(dlg.BoxAnimal(2), 403);
    EXPECT_EQ(dlg.BoxAnimal(5), 401);
    EXPECT_EQ(dlg.BoxAnimal(6), 402);
    EXPECT_EQ(dlg.BoxIcon(5), 0);
    EXPECT_EQ(dlg.BoxIcon(6), 1);
    QTest::mouseClick(dlg.Chart->viewport(), Qt::LeftButton, {}, dlg.BoxPoint(2));
    ASSERT_TRUE(dlg.btnBloodline->Enabled());
    GridDriving::Click(dlg.btnBloodline);
    EXPECT_EQ(dlg.Pedigree()->AnimalID, 403);
    EXPECT_EQ(dlg.BoxIcon(0), 3);
    EXPECT_EQ(dlg.BoxAnimal(1), 401);
    EXPECT_TRUE(dlg.btnBack->Enabled());
    GridDriving::Click(dlg.btnBack);
    EXPECT_EQ(dlg.Pedigree()->AnimalID, 404);
    EXPECT_FALSE(dlg.btnBack->Enabled());

    Exec("UPDATE SA_AllAnimals SET SireAID = 404 WHERE AnimalID = 401");
    dlg.ShowAnimal(404);
    EXPECT_EQ(dlg.BoxAnimal(5), 401);
    EXPECT_EQ(dlg.BoxAnimal(11), 404);
}

// Four tree items are refused with the message and the dialog stays; three are stored with the report's.
TEST_F(DetailTabs, BloodlineSettingsKeepThreeTreeItems)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmBloodlineSettings")).Do([](TForm& f) {
        auto* tree = FindControl<TCheckListBox>(&f, QStringLiteral("clbTree"));
        auto* report = FindControl<TCheckListBox>(&f, QStringLiteral("clbReport"));
        for (int item : {0, 4, 8, 10}) {
            tree->SetItemIndex(item);
            QTest::keyClick(tree, Qt::Key_Space);
        }
        report->SetItemIndex(11);
        QTest::keyClick(report, Qt::Key_Space);
        GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btnOK")));
        EXPECT_TRUE(f.isVisible());
        tree->SetItemIndex(10);
        QTest::keyClick(tree, Qt::Key_Space);
        GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btnOK")));
    });
    script.ExpectMessage(QStringLiteral("Please select a maximum of 3 items on this list")).Answer(mrOk);
    EXPECT_TRUE(ShowBloodlineSettings());
    script.Verify();
    QStringList tree, report;
    for (int item = 0; item < BloodlineItemCount; ++item) {
        if (IsBloodlineItemShown(item, false))
            tree << BloodlineItemCaption(item);
        if (IsBloodlineItemShown(item, true))
            report << BloodlineItemCaption(item);
    }
    EXPECT_EQ(tree, (QStringList{"Visual ID", "Tattoo", "Mob Code"}));
    EXPECT_EQ(report, QStringList{"Comments"});
}

// "Print..." on the lamb's bloodline previews the report: its title, the report's items with their
// captions, the sex, and the pedigree boxes with the tree's items, "Unknown" where no animal is known;
// the birth date and ages of an animal without a birth date are left out of its box.
TEST_F(DetailTabs, BloodlineReportOfThePedigree)
{
    SetBloodlineItemShown(0, false, true);
    SetBloodlineItemShown(5, false, true);
    SetBloodlineItemShown(0, true, true);
    SetBloodlineItemShown(10, true, true);
    Exec("UPDATE SA_AllAnimals SET Tattoo = 'TT9' WHERE AnimalID = 404");
    TfmBloodline dlg(nullptr);
    dlg.ShowAnimal(404);
    dlg.show();
    TPreviewTexts previews;
    GridDriving::Click(dlg.btnPrint);
    ASSERT_EQ(previews.Texts.size(), 1);
    const QString text = previews.Texts[0];
    for (const QString& part : {QStringLiteral("Individual Animal Report - Bloodline"), QStringLiteral("Visual ID"), QStringLiteral("Status"),
                                QStringLiteral("Current"), QStringLiteral("Male"), QStringLiteral("LAMB404"), QStringLiteral("EWE403"),
                                QStringLiteral("RAM401"), QStringLiteral("EWE402"), QStringLiteral("Sire"), QStringLiteral("Dam"),
                                DateToStr(Day(2018, 1, 1)), QStringLiteral("Unknown")})
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("TT9"))) << "the tattoo is not an item of the report";
    // The boxes: the lamb's without its missing birth date, an unknown sire, the grandparents known.
    const TBloodlineNode* root = dlg.Pedigree();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(BloodlineBoxLines(root), QStringList{"LAMB404"});
    EXPECT_EQ(BloodlineBoxLines(nullptr), (QStringList{"", "Unknown"}));
    ASSERT_TRUE(root->Dam && root->Dam->Sire);
    EXPECT_EQ(BloodlineBoxLines(root->Dam->Sire.get()), (QStringList{"RAM401", DateToStr(Day(2018, 1, 1))}));
    // Unknown: the lamb's sire, its two parents and four grandparents, and the four grandparents' parents
    // on the dam's side.
    EXPECT_EQ(text.count(QStringLiteral("Unknown")), 11) << text.toStdString();
}

// "Cross Reference Visual ID & Electronic ID..." from the main window says this release has none.
TEST_F(DetailTabs, CrossReferenceNotice)
{
    Main = OpenMain();
    TTestScript script;
    script.ExpectForm(QStringLiteral("ShowTipForm")).Answer(mrCancel).Always();
    script.ExpectMessage(QStringLiteral("This feature has not yet been implemented in this release of ")).Answer(mrOk);
    Main->RunCommand(QStringLiteral("XRefVIDEIDClick"), nullptr);
    script.Verify();
}

} // namespace
