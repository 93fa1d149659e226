// Purchases and transfers in with individual animals in use: each line's animals chosen in the animal
// picker through the line's head cell (animals in no mob, or free tags of the tag pool as new animals),
// the transfers' animal page (one row per line, the animals in no mob offered), and Finish writing each
// animal's job row, move in and status with the mob rows as one job, or nothing at all.

#include "Animals/sa_Global.h"
#include "Livestock/View/LS_Diary.h"
#include "Livestock/Wizard/FrameSelectAnimals.h"
#include "Livestock/Wizard/LSWizard.h"
#include "Livestock/Wizard/PurchaseFrm.h"
#include "Livestock/Wizard/fmSelectAnimalsIAR.h"
#include "Livestock/Wizard/ls_SelectAnimal.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Scafold.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Controls/kxWizard.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Livestock/Entry/AnimalPageDriving.h"
#include "tests/Livestock/Entry/LivestockFixture.h"
#include "tests/Livestock/Entry/WizardDriving.h"
#include "tests/Support/FaultInjection.h"
#include "tests/Support/GridDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QTest>

using namespace AnimalPageDriving;
using namespace GridDriving;

namespace {

class PurchaseAnimalsRoad : public LivestockFixture {
protected:
    void SetUp() override
    {
        LivestockFixture::SetUp();
        if (HasFatalFailure())
            return;
        SavedRight = LivestockWriteRight;
        LivestockWriteRight = [] { return true; };
        SavedOptions = ProgramOptions;
        SavedFlags = ProgramFlags;
        Purchase(Ewes, Creek, 100, Day(2024, 3, 1));
        // Three tagged ewes in no mob (A01 to A03), one in the ewes' mob (E01), and three free tags.
        int id = 9000;
        for (const char* vid : {"A01", "A02", "A03", "E01"})
            ExecuteSQL(QStringLiteral("INSERT INTO SA_AllAnimals (ClientID, AnimalID, VisualID, Sex, Status, MobID, PdkID, OffFarm) VALUES (1, :AnimalID, "
                                      ":VisualID, 'F', 0, -99, -99, :OffFarm)"),
                       {{"AnimalID", ++id}, {"VisualID", QString::fromLatin1(vid)}, {"OffFarm", false}});
        InsertAnimalMove(id, -1, 104, -1, Day(2024, 3, 1), -99, -99, Ewes, Creek);
        for (const char* tag : {"T001", "T002", "T003"}) {
            QString message;
            ASSERT_TRUE(AllocateVisualID(QString::fromLatin1(tag), QString(), 0, vbFreeTag, message)) << message.toStdString();
        }
        ValidateLivestockDiary(false, false, false, 0);
        UseOptions();
        Dialogs.Shown.clear();
    }
    static void UseOptions()
    {
        ProgramOptions.IndividualAnimalsInUse = true;
        ProgramOptions.SA_PastoralMode = false;
        ProgramOptions.LSTransfersIn = true;
        ProgramFlags.CattleStation = false;
        ProgramFlags.KelmCompanyFlag = false;
    }
    void TearDown() override
    {
        LivestockWriteRight = SavedRight;
        ProgramOptions = SavedOptions;
        ProgramFlags = SavedFlags;
        delete LSDiaryForm();
        delete MainWindow;
        LivestockFixture::TearDown();
    }
    static TBitBtn* Button(TForm& wizard, const char* name) { return FindControl<TBitBtn>(&wizard, QString::fromLatin1(name)); }
    template <class T>
    static T* Page()
    {
        return WizardForm ? dynamic_cast<T*>(WizardForm->CurrentForm.data()) : nullptr;
    }
    // The purchases page's first line: a new ewe mob tagged as given (the script answers the mob
    // dialog), the head and the paddock Flat.
    static void EnterLine(const QString& tally)
    {
        TPurchaseFrm* page = Page<TPurchaseFrm>();
        ASSERT_NE(page, nullptr);
        Click(page->MobCodeDlg);
        TypeInCell(page->Selections, 0, QStringLiteral("Tally"), tally);
        Key(Qt::Key_Tab);
        PickInCell(page->Selections, 0, QStringLiteral("PdkID"), QStringLiteral("Fla"), QStringLiteral("Flat : Home"));
        Key(Qt::Key_Tab);
    }
    // The space bar on the line's head opens the picker.
    static void OpenPicker()
    {
        TPurchaseFrm* page = Page<TPurchaseFrm>();
        ASSERT_NE(page, nullptr);
        ClickCell(page->Selections, 0, QStringLiteral("Tally"));
        Key(Qt::Key_Space);
    }
    // The picker's answer: "&Show Animals", the source entry of the tag clicked (after checking which
    // entries the menu offers), the animals named chosen, OK.
    static void Pick(TTestScript& script, int sourceTag, const QStringList& offered, const QStringList& chosen, const QString& hidden = QString())
    {
        script.ExpectForm(QStringLiteral("fmSelectAnimalsIAR")).Do([=](TForm& f) {
            auto& picker = dynamic_cast<TfmSelectAnimalsIAR&>(f);
            Click(picker.FrameSelectAnimals1->btnSelectAnimals);
            TMenuItem* source = picker.FrameSelectAnimals1->SourceItem(sourceTag);
            ASSERT_NE(source, nullptr);
            EXPECT_TRUE(source->Visible());
            if (!hidden.isEmpty()) {
                for (int i = 0; i < picker.FrameSelectAnimals1->popmShowAnimals->Items()->Count(); ++i)
                    if (TMenuItem* item = picker.FrameSelectAnimals1->popmShowAnimals->Items()->Items(i); item->Caption() == hidden) {
                        EXPECT_FALSE(item->Visible()) << hidden.toStdString();
                    }
            }
            source->Click();
            picker.FrameSelectAnimals1->popmShowAnimals->hide();
            QStringList listed;
            for (int i = 0; i < picker.lstAnimals->Count(); ++i)
                listed << picker.lstAnimals->Items()[i].section(QLatin1Char(','), 0, 0).trimmed();
            EXPECT_EQ(listed, offered);
            Activate(picker.lstAnimals);
            for (int i = 0; i < picker.lstAnimals->Count(); ++i)
                if (chosen.contains(listed[i]))
                    QTest::mouseClick(picker.lstAnimals->viewport(), Qt::LeftButton, Qt::ControlModifier, picker.lstAnimals->ItemRect(i).center());
            ASSERT_EQ(picker.lstAnimals->SelCount(), chosen.size());
            Click(picker.btnOK);
        });
    }
    static int LineInt(const char* field) { return Page<TPurchaseFrm>()->NewRecs->FieldByName(QString::fromLatin1(field))->AsInteger(); }
    // Each tagged animal: where it stands and its status.
    QStringList Animals() { return Rows(QStringLiteral("SELECT VisualID, MobID, PdkID, Status, Sex FROM SA_AllAnimals ORDER BY VisualID")); }
    // Each animal job of the activity with its move.
    QStringList AnimalRows(int activity)
    {
        return Rows(QStringLiteral("SELECT a.VisualID, j.JobNo, m.FromMobID, m.FromPdkID, m.ToMobID, m.ToPdkID FROM (SA_Jobs AS j INNER JOIN SA_AllAnimals "
                                   "AS a ON a.AnimalID = j.AnimalID) INNER JOIN SA_StkdPdks AS m ON (m.AnimalID = j.AnimalID) AND (m.JobNo = j.JobNo) "
                                   "WHERE j.OperationID = %1 ORDER BY a.VisualID")
                        .arg(activity));
    }
    int NewMob() { return Count(QStringLiteral("SELECT MAX(MobID) FROM LS_MobsList")); }
    int Job(int activity) { return Count(QStringLiteral("SELECT MAX(JobNo) FROM LS_MobStats WHERE ActivityID = %1").arg(activity)); }
    // The transfer's page: a line of 12 of a new ewe mob into Flat with A03 from the picker, then the
    // animal page.
    static TfmSelectAnimal* ToTransferAnimals(TForm& wizard)
    {
        WizardDriving::StartActivity(wizard, QStringLiteral("Stock Transfers In"), QStringLiteral("12/03/2024"));
        EnterLine(QStringLiteral("12"));
        OpenPicker();
        EXPECT_EQ(LineInt("IARTally"), 1);
        EXPECT_EQ(LineInt("Tally"), 12) << "more head than animals keeps the head";
        EXPECT_TRUE(Button(wizard, "Commit")->isEnabled()) << "a transfer may finish with the animals of its lines";
        EXPECT_TRUE(Button(wizard, "Next")->isEnabled()) << "or go on to its animal page";
        Click(Button(wizard, "Next"));
        return Page<TfmSelectAnimal>();
    }
    static void TransferScript(TTestScript& script, const QString& tag = QStringLiteral("TRF"))
    {
        WizardDriving::AnswerNewEweMob(script, tag);
        Pick(script, 1, {QStringLiteral("A01"), QStringLiteral("A02"), QStringLiteral("A03")}, {QStringLiteral("A03")});
    }

    std::function<bool()> SavedRight;
    TProgramOptions SavedOptions;
    TProgramFlags SavedFlags;
    TScafoldForm* MainWindow = nullptr;
};

} // namespace

// F9, Add, "Stock Transfers In": a line of 12 of a new ewe mob into Flat takes A03 through the picker
// (the ewes in no mob offered, not E01 of the ewes' mob); the animal page shows the line with A03 chosen
// and A01, A02 offered; A01 added. Finish writes the transfer's mob row and, for A01 and A03, a job row of
// the transfer and a move from nowhere into the new mob in Flat, where they are current; A02 stays out.
TEST_F(PurchaseAnimalsRoad, ATransferInBringsTheAnimalsOfItsLine)
{
    TLS_DiaryForm* diary = WizardDriving::OpenLivestockDiary(MainWindow);
    ASSERT_NE(diary, nullptr);
    UseOptions();
    Dialogs.Shown.clear();
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        TfmSelectAnimal* page = ToTransferAnimals(wizard);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->pnlTitle->Caption(), QStringLiteral("Select Animals Transfered In"));
        ASSERT_TRUE(page->grdAdjustment->isVisible());
        const QString code = page->grdAdjustment->Cells(0, 1);
        EXPECT_TRUE(code.startsWith(QLatin1Char('F'))) << code.toStdString();
        EXPECT_EQ(GridCounts(page->grdAdjustment, 1), QStringList{code + QStringLiteral(" 12/1/11")});
        QStringList right;
        for (int i = 0; i < page->lbxRight->Count(); ++i)
            right << page->lbxRight->Items()[i].section(QLatin1Char(','), 0, 0);
        EXPECT_EQ(right, QStringList{QStringLiteral("A03")});
        PickAnimals(page, page->grdAdjustment, code, {QStringLiteral("A01")});
        EXPECT_EQ(GridCounts(page->grdAdjustment, 1), QStringList{code + QStringLiteral(" 12/2/10")});
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
        Click(Button(wizard, "Commit"));
        EXPECT_EQ(WizardForm->CurrentIndex, 0) << "the job saved";
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    TransferScript(script);
    diary->Add->Click();
    script.Verify();
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join('\n').toStdString();
    const int mob = NewMob();
    const int job = Job(1165);
    ASSERT_GT(job, 0);
    EXPECT_EQ(Rows(QStringLiteral("SELECT MobID, PdkID, Transfers FROM LS_MobStats WHERE ActivityID = 1165")),
              QStringList{QStringLiteral("%1|%2|12").arg(mob).arg(Flat)});
    EXPECT_EQ(AnimalRows(1165), (QStringList{QStringLiteral("A01|%1|-99|-99|%2|%3").arg(job).arg(mob).arg(Flat),
                                             QStringLiteral("A03|%1|-99|-99|%2|%3").arg(job).arg(mob).arg(Flat)}));
    EXPECT_EQ(Animals(), (QStringList{QStringLiteral("A01|%1|%2|0|F").arg(mob).arg(Flat), QStringLiteral("A02|-99|-99|0|F"),
                                      QStringLiteral("A03|%1|%2|0|F").arg(mob).arg(Flat), QStringLiteral("E01|%1|%2|0|F").arg(Ewes).arg(Creek)}));
}

// A purchase line needs its mob before its animals ("Please select a mob before choosing animals.").
// Then a line of 2 new ewes takes the three free tags of the tag pool (the new-animal source, where the
// register's assigned animals are not offered): its head rises to 3, and typed back to 2 keeps Finish
// off. The line moved to Hill, Finish creates the three animals in the new mob in Hill, each with its job
// row of the purchase and its move in, and their tags assigned.
TEST_F(PurchaseAnimalsRoad, APurchaseMakesNewAnimalsOfFreeTags)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        WizardDriving::StartActivity(wizard, QStringLiteral("Livestock Purchases"), QStringLiteral("12/03/2024"));
        TPurchaseFrm* page = Page<TPurchaseFrm>();
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(page->btnAnimals->isVisible());
        Click(page->btnAnimals);
        EnterLine(QStringLiteral("2"));
        Click(page->btnAnimals);
        EXPECT_EQ(LineInt("IARTally"), 3);
        EXPECT_EQ(LineInt("Tally"), 3) << "three animals on a line of two raise its head";
        EXPECT_EQ(page->TotalHead(), 3);
        EXPECT_FALSE(Button(wizard, "Next")->isEnabled()) << "purchases have no animal page";
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
        // Fewer head than animals cannot finish.
        TypeInCell(page->Selections, 0, QStringLiteral("Tally"), QStringLiteral("2"));
        Key(Qt::Key_Tab);
        EXPECT_FALSE(Button(wizard, "Commit")->isEnabled()) << "two head on a line of three animals";
        TypeInCell(page->Selections, 0, QStringLiteral("Tally"), QStringLiteral("3"));
        Key(Qt::Key_Tab);
        // The line's animals follow it to Hill.
        PickInCell(page->Selections, 0, QStringLiteral("PdkID"), QStringLiteral("Hil"), QStringLiteral("Hill : Home"));
        Key(Qt::Key_Tab);
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
        Click(Button(wizard, "Commit"));
        EXPECT_EQ(WizardForm->CurrentIndex, 0) << "the job saved";
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    script.ExpectMessage(QStringLiteral("Please select a mob before choosing animals."));
    WizardDriving::AnswerNewEweMob(script, QStringLiteral("BUY"));
    Pick(script, 99, {QStringLiteral("T001"), QStringLiteral("T002"), QStringLiteral("T003")},
         {QStringLiteral("T001"), QStringLiteral("T002"), QStringLiteral("T003")}, QStringLiteral("All Animals Assigned or \"Off Farm\""));
    glsWizardData.IsEdit = false;
    TDateTime day = Day(2024, 3, 12);
    EXPECT_TRUE(ShowLivestockWizard(day, 24));
    script.Verify();
    const int mob = NewMob();
    const int job = Job(1161);
    EXPECT_EQ(Rows(QStringLiteral("SELECT MobID, PdkID, Purchases FROM LS_MobStats WHERE ActivityID = 1161 AND JobNo = %1").arg(job)),
              QStringList{QStringLiteral("%1|%2|3").arg(mob).arg(Hill)});
    QStringList rows;
    for (const char* tag : {"T001", "T002", "T003"})
        rows << QStringLiteral("%1|%2|-99|-99|%3|%4").arg(QString::fromLatin1(tag)).arg(job).arg(mob).arg(Hill);
    EXPECT_EQ(AnimalRows(1161), rows);
    EXPECT_EQ(Rows(QStringLiteral("SELECT VisualID, MobID, PdkID, Status, Sex FROM SA_AllAnimals WHERE VisualID LIKE 'T%' ORDER BY VisualID")),
              (QStringList{QStringLiteral("T001|%1|%2|0|F").arg(mob).arg(Hill), QStringLiteral("T002|%1|%2|0|F").arg(mob).arg(Hill),
                           QStringLiteral("T003|%1|%2|0|F").arg(mob).arg(Hill)}));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SA_VIDList v INNER JOIN SA_AllAnimals a ON a.AnimalID = v.AssignedTo WHERE (v.Assigned = TRUE) AND "
                                   "a.VisualID = v.VisualID")),
              3);
}

// A failure at an animal's job row or move, answered Abort or Ignore, keeps nothing of the transfer (its
// mob row, the chain, the animals' rows) and every animal where it was; the wizard stays on its page.
TEST_F(PurchaseAnimalsRoad, AFailureAtAnAnimalsRowLeavesNothingOfTheTransfer)
{
    const QStringList chainBefore = Chain();
    const QStringList animalsBefore = Animals();
    struct Case {
        const char* Table;
        int Nth;
        TModalResult Answer;
    };
    int run = 0;
    for (const Case c : {Case{"SA_Jobs", 2, mrAbort}, Case{"SA_Jobs", 1, mrIgnore}, Case{"SA_StkdPdks", 1, mrAbort}, Case{"SA_StkdPdks", 2, mrIgnore}}) {
        SCOPED_TRACE(std::string(c.Table) + " row " + std::to_string(c.Nth) + (c.Answer == mrAbort ? " Abort" : " Ignore"));
        auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QString::fromLatin1(c.Table), TestSupport::TWriteKind::Insert, c.Nth);
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            TfmSelectAnimal* page = ToTransferAnimals(wizard);
            ASSERT_NE(page, nullptr);
            PickAnimals(page, page->grdAdjustment, page->grdAdjustment->Cells(0, 1), {QStringLiteral("A01")});
            Click(Button(wizard, "Commit"));
            EXPECT_EQ(Page<TfmSelectAnimal>(), page) << "the wizard stays on the page";
            EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_MobStats WHERE ActivityID = 1165")), 0);
            EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SA_StkdPdks WHERE JobNo > 0")), 0);
            EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SA_Jobs WHERE JobNo > 0")), 0);
            EXPECT_EQ(Chain(), chainBefore);
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        TransferScript(script, QStringLiteral("TR%1").arg(++run));
        script.ExpectMessage(QStringLiteral("disk full")).Answer(c.Answer);
        script.ExpectMessage(QStringLiteral("The job was not saved"));
        glsWizardData.IsEdit = false;
        TDateTime day = Day(2024, 3, 12);
        EXPECT_FALSE(ShowLivestockWizard(day, 24));
        script.Verify();
        EXPECT_GE(fault->Counted(), c.Nth);
    }
    EXPECT_EQ(Animals(), animalsBefore);
}

// The transfer with A01 and A03 edited from the diary: its line holds its two animals (IARTally 2), the
// animal page shows them chosen; A01 taken out. Finish leaves A01 in no mob with no row of the job and
// A03 in the new mob with its rows; the mob row stays.
TEST_F(PurchaseAnimalsRoad, EditingATransferTakesAnAnimalOut)
{
    TLS_DiaryForm* diary = WizardDriving::OpenLivestockDiary(MainWindow);
    ASSERT_NE(diary, nullptr);
    UseOptions();
    Dialogs.Shown.clear();
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            TfmSelectAnimal* page = ToTransferAnimals(wizard);
            ASSERT_NE(page, nullptr);
            PickAnimals(page, page->grdAdjustment, page->grdAdjustment->Cells(0, 1), {QStringLiteral("A01")});
            Click(Button(wizard, "Commit"));
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        TransferScript(script);
        diary->Add->Click();
        script.Verify();
    }
    const int mob = NewMob();
    const int job = Job(1165);
    ASSERT_GT(job, 0);
    ASSERT_TRUE(WizardDriving::SelectJobRow(diary, Day(2024, 3, 12), job));
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        Click(Button(wizard, "Next"));
        ASSERT_NE(Page<TPurchaseFrm>(), nullptr);
        EXPECT_EQ(LineInt("IARTally"), 2) << "the line's animals";
        ASSERT_TRUE(Button(wizard, "Next")->isEnabled());
        Click(Button(wizard, "Next"));
        TfmSelectAnimal* page = Page<TfmSelectAnimal>();
        ASSERT_NE(page, nullptr);
        const QString code = page->grdAdjustment->Cells(0, 1);
        EXPECT_EQ(GridCounts(page->grdAdjustment, 1), QStringList{code + QStringLiteral(" 12/2/10")});
        UnpickAnimal(page, QStringLiteral("A01"));
        EXPECT_EQ(GridCounts(page->grdAdjustment, 1), QStringList{code + QStringLiteral(" 12/1/11")});
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
        Click(Button(wizard, "Commit"));
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    ASSERT_TRUE(diary->EditRec->isEnabled());
    diary->EditRec->Click();
    script.Verify();
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join('\n').toStdString();
    EXPECT_EQ(Rows(QStringLiteral("SELECT JobNo, MobID, PdkID, Transfers FROM LS_MobStats WHERE ActivityID = 1165")),
              QStringList{QStringLiteral("%1|%2|%3|12").arg(job).arg(mob).arg(Flat)});
    EXPECT_EQ(AnimalRows(1165), QStringList{QStringLiteral("A03|%1|-99|-99|%2|%3").arg(job).arg(mob).arg(Flat)});
    EXPECT_EQ(Animals(), (QStringList{QStringLiteral("A01|-99|-99|0|F"), QStringLiteral("A02|-99|-99|0|F"), QStringLiteral("A03|%1|%2|0|F").arg(mob).arg(Flat),
                                      QStringLiteral("E01|%1|%2|0|F").arg(Ewes).arg(Creek)}));
}

// A purchase line given T001 and T002, then deleted with the navigator, lets its animals go:
// the next line's picker offers the three free tags unchosen, and Finish creates only the T003 it takes.
TEST_F(PurchaseAnimalsRoad, ADeletedLineLetsItsAnimalsGo)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
        WizardDriving::StartActivity(wizard, QStringLiteral("Livestock Purchases"), QStringLiteral("12/03/2024"));
        TPurchaseFrm* page = Page<TPurchaseFrm>();
        ASSERT_NE(page, nullptr);
        EnterLine(QStringLiteral("2"));
        OpenPicker();
        EXPECT_EQ(LineInt("IARTally"), 2);
        ClickNavigator(page->DBNavigator1, nbDelete);
        EXPECT_EQ(page->NewRecs->RecordCount(), 0);
        EnterLine(QStringLiteral("1"));
        OpenPicker();
        EXPECT_EQ(LineInt("IARTally"), 1);
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
        Click(Button(wizard, "Commit"));
        EXPECT_EQ(WizardForm->CurrentIndex, 0) << "the job saved";
        FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    });
    WizardDriving::AnswerNewEweMob(script, QStringLiteral("BU1"));
    Pick(script, 99, {QStringLiteral("T001"), QStringLiteral("T002"), QStringLiteral("T003")}, {QStringLiteral("T001"), QStringLiteral("T002")});
    WizardDriving::AnswerNewEweMob(script, QStringLiteral("BU2"));
    Pick(script, 99, {QStringLiteral("T001"), QStringLiteral("T002"), QStringLiteral("T003")}, {QStringLiteral("T003")});
    glsWizardData.IsEdit = false;
    TDateTime day = Day(2024, 3, 12);
    EXPECT_TRUE(ShowLivestockWizard(day, 24));
    script.Verify();
    EXPECT_EQ(Rows(QStringLiteral("SELECT VisualID, MobID, PdkID FROM SA_AllAnimals WHERE VisualID LIKE 'T%' ORDER BY VisualID")),
              QStringList{QStringLiteral("T003|%1|%2").arg(NewMob()).arg(Flat)});
}
