// The stock-number rebuild against the pages' own postings: each kind of event posted through its page
// as a person enters it, every row of the stocked-paddock chain, the attribute records and the mob
// statistics copied, "Rebuild Stock Numbers" from the first event, and every column compared.

#include "Animals/sa_Global.h"
#include "Livestock/Wizard/AgistmentInFrm.h"
#include "Livestock/Wizard/AgistmentSelector.h"
#include "Livestock/Wizard/BirthsFrm.h"
#include "Livestock/Wizard/DeathsFrm.h"
#include "Livestock/Wizard/FrameSelectAnimals.h"
#include "Livestock/Wizard/MoveMobfrm.h"
#include "Livestock/Wizard/MoveStockFrm.h"
#include "Livestock/Wizard/SplitsFrm.h"
#include "Livestock/Wizard/StockRemain.h"
#include "Livestock/Wizard/ls_MobAttribs.h"
#include "Reports/StockingCalcs.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "src/Controls/CellGrid.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/Spin.h"
#include "tests/Livestock/Breed/BreedDriving.h"
#include "tests/Support/FaultInjection.h"

#include <QLineEdit>
#include <QTest>

using namespace GridDriving;

namespace {

constexpr int Weaners = 105;

class RebuildPostings : public BreedPageFixture, public ::testing::WithParamInterface<int> {
public:
    // Ewes 10 in Creek, hoggets 60 in Flat, lambs 10 and one weaner in Hill, bought on 1 March 2024.
    void SetUp() override
    {
        BreedPageFixture::SetUp();
        if (HasFatalFailure())
            return;
        SavedFlags = ProgramFlags;
        ProgramOptions.Pasture = false;
        ProgramOptions.LSEstDeaths = true;
        ProgramOptions.DeathCauses = true;
        ProgramOptions.LSMultiSelectAlterNum = false;
        SetConfigBoolean(clSystem, QStringLiteral("LSMultiSelectAlterNum"), false);
        Exec(QStringLiteral("INSERT INTO LS_MobsList (ClientID, MobID, MobCode, NickName, Sex, YearBorn, CatID, SubCatID, Current, OnAgistment, TransferedIN, "
                            "InternalAgistment) VALUES (1, %1, 'WEA24', 'Weaners', 'F', '2024', 1, 'E', True, False, False, False)")
                 .arg(Weaners));
        Purchase(Ewes, Creek, 10, Day(2024, 3, 1));
        Purchase(Hoggets, Flat, 60, Day(2024, 3, 1));
        Purchase(Lambs, Hill, 10, Day(2024, 3, 1));
        Purchase(Weaners, Hill, 1, Day(2024, 3, 1));
        ValidateLivestockDiary(false, false, false, 0);
        Dialogs.Shown.clear();
    }
    void TearDown() override
    {
        ProgramFlags = SavedFlags;
        delete LSDiaryForm();
        delete MainWindow;
        BreedPageFixture::TearDown();
    }

    // Every column of every row but the row's own identities (URI, GUID), by name, in a fixed order.
    QStringList Table(const QString& table, const QString& order)
    {
        TkxQuery q;
        q.SetDatabaseName(TavLocalDBName);
        q.SetSQLText(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(table, order));
        q.Open();
        QStringList rows;
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList values;
            for (int i = 0; i < q.FieldCount(); ++i) {
                TField* f = q.Fields().Fields(i);
                if (f->FieldName().compare(QLatin1String("URI"), Qt::CaseInsensitive) != 0 && f->FieldName().compare(QLatin1String("GUID"), Qt::CaseInsensitive) != 0)
                    values << f->FieldName() + QLatin1Char('=') + (f->IsNull() ? QStringLiteral("NULL") : f->AsString());
            }
            rows << values.join(QLatin1Char(' '));
        }
        return rows;
    }
    QStringList StockedPaddocks() { return Table(QStringLiteral("LS_StkdPdks"), QStringLiteral("MobID, PdkID, TheDate, TheTime, [Sequence], JobNo, Tally, [Current]")); }
    QStringList AttributeRecords() { return Table(QStringLiteral("LS_Attributes"), QStringLiteral("JobNo, MobID, PdkID, BCDExcept, TheDate")); }
    QStringList MobStatistics() { return Table(QStringLiteral("LS_MobStats"), QStringLiteral("JobNo, MobID, PdkID, ActivityID, DamMobID")); }

    template <class T>
    static T* Page()
    {
        return WizardForm ? dynamic_cast<T*>(WizardForm->CurrentForm.data()) : nullptr;
    }
    static void TypeSpin(QWidget* edit, const QString& text)
    {
        ASSERT_NE(edit, nullptr);
        Activate(edit);
        edit->setFocus();
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(edit))
            spin->selectAll();
        else if (auto* line = qobject_cast<QLineEdit*>(edit))
            line->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    // Types into a cell of the move grid and leaves it with Tab.
    static void TypeInMoveGrid(TkxStringGrid* grid, int col, int row, const QString& text)
    {
        Activate(grid);
        grid->setFocus();
        grid->FocusCell(col, row);
        for (QChar c : text)
            QTest::keyClicks(grid->InplaceEditor() ? static_cast<QWidget*>(grid->InplaceEditor()) : grid, QString(c));
        QTest::keyClick(grid->InplaceEditor() ? static_cast<QWidget*>(grid->InplaceEditor()) : grid, Qt::Key_Tab);
    }
    // Runs the wizard of the script. While a failure is injected (FailureAnswer set) the error trap is
    // answered so and every message recorded in Shown, and the posting's checks of what it posted are
    // left out: false. Otherwise the wizard posts the job: true.
    bool Posted(TTestScript& script)
    {
        if (FailureAnswer == mrNone) {
            const bool posted = RunWizard(script);
            EXPECT_TRUE(posted);
            return posted;
        }
        script.ExpectMessage().Always().Handle([this](TModalRequest& request) {
            Shown << request.Text;
            return request.Caption == QLatin1String("Error Trap...") ? FailureAnswer : request.DefaultResult;
        });
        EXPECT_FALSE(RunWizard(script)) << "a job that met a failure is not posted";
        return false;
    }
    static void Finish(TForm& wizard)
    {
        ASSERT_TRUE(Button(wizard, "Commit")->isEnabled());
        Click(Button(wizard, "Commit"));
    }
    static void Cancel(TForm& wizard)
    {
        if (WizardForm)
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
    }

    // "Livestock Movements" at the wizard's 12:00: 8 of the ewes' 10 go from Creek to Hill; the stock
    // remaining dialog records 2 deaths and leaves none behind.
    void MoveWithDeaths()
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            WizardDriving::StartActivity(wizard, QStringLiteral("Livestock Movements"), QStringLiteral("12/03/2024"));
            auto* first = Page<TMoveStockFrm>();
            ASSERT_NE(first, nullptr);
            WizardDriving::ClickOutlineEntry(first->moMobCodes, QStringLiteral("EWE19"));
            WizardDriving::ClickOutlineEntry(first->moDestPaddocks, QStringLiteral("Hill"));
            Click(Button(wizard, "Next"));
            auto* page = Page<TMoveMobfrm>();
            ASSERT_NE(page, nullptr);
            script.ExpectForm(QStringLiteral("StockRemain")).Do([](TForm& form) {
                auto& dialog = static_cast<TStockRemain&>(form);
                TypeSpin(dialog.edtDeaths, QStringLiteral("2"));
                TypeSpin(dialog.edtLeaving, QStringLiteral("0"));
                TypeSpin(dialog.edtMoving, QStringLiteral("8"));
                Click(dialog.btOK);
            });
            TypeInMoveGrid(page->Grid, TMoveMobfrm::colMoved, 1, QStringLiteral("8"));
            EXPECT_EQ(page->BlockAdjustments(1)->Figures.Deaths, 2);
            Finish(wizard);
            Cancel(wizard);
        });
        if (!Posted(script))
            return;
        EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, Tally FROM LS_StkdPdks WHERE [Current] <> 0 AND MobID = %1").arg(Ewes)),
                  QStringList{QStringLiteral("%1|8").arg(Hill)});
    }
    // The whole mob of hoggets from Flat to Creek and Hill by area, with a new body weight of 52.
    void MoveWithANewWeight()
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            WizardDriving::StartActivity(wizard, QStringLiteral("Livestock Movements"), QStringLiteral("12/03/2024"));
            auto* first = Page<TMoveStockFrm>();
            ASSERT_NE(first, nullptr);
            WizardDriving::ClickOutlineEntry(first->moMobCodes, QStringLiteral("HOG20"));
            WizardDriving::ClickOutlineEntry(first->moDestPaddocks, QStringLiteral("Creek"));
            WizardDriving::ClickOutlineEntry(first->moDestPaddocks, QStringLiteral("Hill"));
            Click(Button(wizard, "Next"));
            auto* page = Page<TMoveMobfrm>();
            ASSERT_NE(page, nullptr);
            TypeInMoveGrid(page->Grid, TMoveMobfrm::colBW, 1, QStringLiteral("52"));
            Finish(wizard);
            Cancel(wizard);
        });
        if (!Posted(script))
            return;
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM LS_StkdPdks WHERE [Current] <> 0 AND MobID = %1 AND BCDExcept = 'B'").arg(Hoggets)), 2);
    }
    // "Alter Mob Numbers": 3 of the ewes die.
    void Deaths()
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            WizardDriving::StartActivity(wizard, QStringLiteral("Alter Mob Numbers"), QStringLiteral("12/03/2024"));
            auto* page = Page<TDeathsFrm>();
            ASSERT_NE(page, nullptr);
            BreedPageFixture::TickMob(page->MO, Ewes);
            TypeSpin(page->edtDeaths, QStringLiteral("3"));
            Finish(wizard);
            Cancel(wizard);
        });
        if (!Posted(script))
            return;
        EXPECT_EQ(Count(QStringLiteral("SELECT Tally FROM LS_StkdPdks WHERE [Current] <> 0 AND MobID = %1").arg(Ewes)), 7);
    }
    // "Split and Join Mobs": 4 of the ewes into the lambs' mob.
    void Split()
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            WizardDriving::StartActivity(wizard, QStringLiteral("Split and Join Mobs"), QStringLiteral("12/03/2024"));
            auto* page = Page<TSplitsForm>();
            ASSERT_NE(page, nullptr);
            BreedPageFixture::TickMob(page->MO, Ewes);
            PickExistingMob(script, page->btnAddLine, QStringLiteral("LAM21"));
            TypeCell(page->grdSplits, TSplitsForm::ColTally, 1, QStringLiteral("4"));
            Finish(wizard);
            Cancel(wizard);
        });
        if (!Posted(script))
            return;
        EXPECT_EQ(Count(QStringLiteral("SELECT Tally FROM LS_StkdPdks WHERE [Current] <> 0 AND MobID = %1 AND PdkID = %2").arg(Lambs).arg(Creek)), 4);
    }
    // "Split and Join Mobs": the ewes and the hoggets joined into the lambs' mob.
    void Join()
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            WizardDriving::StartActivity(wizard, QStringLiteral("Split and Join Mobs"), QStringLiteral("12/03/2024"));
            auto* page = Page<TSplitsForm>();
            ASSERT_NE(page, nullptr);
            BreedPageFixture::TickMob(page->MO, Ewes);
            BreedPageFixture::TickMob(page->MO, Hoggets);
            PickExistingMob(script, page->btnAddLine, QStringLiteral("LAM21"));
            ASSERT_EQ(page->Lines.size(), 1u);
            EXPECT_EQ(page->Lines[0].Tally, 70) << "a join takes the whole sources";
            Finish(wizard);
            Cancel(wizard);
        });
        if (!Posted(script))
            return;
        EXPECT_EQ(Count(QStringLiteral("SELECT SUM(Tally) FROM LS_StkdPdks WHERE [Current] <> 0 AND MobID = %1").arg(Lambs)), 80);
    }
    // "Livestock Births": the ewes and hoggets mothers of 35 weaners, the line's attributes cell
    // weighing 9 of them at 30 kg.
    void BirthsWithAttributes()
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            WizardDriving::StartActivity(wizard, QStringLiteral("Livestock Births"), QStringLiteral("12/03/2024"));
            auto* page = Page<TBirthsFrm>();
            ASSERT_NE(page, nullptr);
            PickCategory(page->cbStock, QStringLiteral("Sheep"));
            BreedPageFixture::TickMob(page->MO, Ewes);
            BreedPageFixture::TickMob(page->MO, Hoggets);
            TypeNumber(page->edtLive, 35);
            PickExistingMob(script, page->btnAddOffspring, QStringLiteral("WEA24"));
            TypeCell(page->grdOffspring, TBirthsFrm::ColNumber, 1, QStringLiteral("35"));
            script.ExpectForm(QStringLiteral("MobAttribsFrm")).Do([&](TForm& f) {
                auto& dialog = dynamic_cast<TMobAttribsFrm&>(f);
                TypeNumber(dialog.edAve, 30);
                TypeNumber(dialog.edWeighed, 9);
                Click(dialog.btOK);
            });
            Activate(page->grdOffspring);
            QTest::mouseDClick(page->grdOffspring->viewport(), Qt::LeftButton, Qt::NoModifier,
                               page->grdOffspring->CellRect(TBirthsFrm::ColAttribs, 1).center());
            EXPECT_EQ(page->grdOffspring->Cells(TBirthsFrm::ColAttribs, 1), QStringLiteral("Entered"));
            Finish(wizard);
            Cancel(wizard);
        });
        if (!Posted(script))
            return;
        EXPECT_GT(Count(QStringLiteral("SELECT COUNT(*) FROM LS_Attributes WHERE MobID = %1 AND BW = 30").arg(Weaners)), 0);
    }
    // "Agistment Event", "Agistment In": 120 head of a new mob at 0.45 a head a week.
    void AgistedIn()
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            WizardDriving::StartActivity(wizard, QStringLiteral("Agistment Event"), QStringLiteral("12/03/2024"));
            Click(FindControl<TRadioButton>(&wizard, QStringLiteral("rbAgistmentIn")));
            Click(Button(wizard, "Next"));
            auto* page = Page<TAgistmentInFrm>();
            ASSERT_NE(page, nullptr);
            Click(page->MobCodeDlg);
            TypeInCell(page->Selections, 0, QStringLiteral("Tally"), QStringLiteral("120"));
            Key(Qt::Key_Tab);
            TypeInCell(page->Selections, 0, QStringLiteral("CostPerHead"), QStringLiteral("0.45"));
            Key(Qt::Key_Tab);
            Finish(wizard);
            Cancel(wizard);
        });
        WizardDriving::AnswerNewEweMob(script, QStringLiteral("AG"));
        if (!Posted(script))
            return;
        EXPECT_EQ(Count(QStringLiteral("SELECT SUM(Tally) FROM LS_StkdPdks WHERE [Current] <> 0 AND PdkID = -1")), 120);
    }
    // The ewes weighed at 45 kg and 1.5 livestock units a head on 5 March ("Mob Attributes"); on 12 March two of
    // their eight tagged animals ticked on the first page of "Livestock Movements" go to Flat.
    void TickedAnimalsMoved()
    {
        for (int id = 1; id <= 8; ++id) {
            ExecuteSQL(QStringLiteral("INSERT INTO SA_AllAnimals (ClientID, AnimalID, VisualID, Sex, Status, MobID, PdkID) VALUES (1, :AnimalID, :VisualID, "
                                      "'F', 0, -99, -99)"),
                       {{"AnimalID", id}, {"VisualID", QStringLiteral("A%1").arg(id, 2, 10, QLatin1Char('0'))}});
            InsertAnimalMove(id, -1, 100 + id, -1, Day(2024, 3, 1), -99, -99, Ewes, Creek);
            InsertAnimalJob(id, -1, 100 + id, Day(2024, 3, 1), -1, -1, QString(), 0, 0, 0);
        }
        ProgramOptions.LsAutoUpdateLU = false;
        {
            TTestScript script;
            script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
                WizardDriving::StartActivity(wizard, QStringLiteral("Mob Attributes"), QStringLiteral("05/03/2024"));
                auto* page = Page<TMobAttribsFrm>();
                ASSERT_NE(page, nullptr);
                WizardDriving::ClickOutlineEntry(page->moPaddocks, QStringLiteral("EWE19"));
                ASSERT_EQ(page->SelectedMobs.Count(), 1);
                TypeNumber(page->edAve, 45);
                TypeNumber(page->edLU, QStringLiteral("1.5"));
                Finish(wizard);
                Cancel(wizard);
            });
            glsWizardData.IsEdit = false;
            TDateTime day = Day(2024, 3, 5);
            EXPECT_TRUE(ShowLivestockWizard(day, 44));
            script.Verify();
        }
        ProgramOptions.IndividualAnimalsInUse = true;
        ProgramOptions.SA_PastoralMode = false;
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            WizardDriving::StartActivity(wizard, QStringLiteral("Livestock Movements"), QStringLiteral("12/03/2024"));
            auto* first = Page<TMoveStockFrm>();
            ASSERT_NE(first, nullptr);
            ASSERT_TRUE(first->pcSelect->UserChangePage(first->tshAnimals));
            Click(first->FrameSelectAnimals1->btnSelectAnimals);
            first->FrameSelectAnimals1->AllCurrent->trigger();
            first->FrameSelectAnimals1->popmShowAnimals->close();
            ASSERT_EQ(first->FrameSelectAnimals1->lstAnimals->Count(), 8);
            first->FrameSelectAnimals1->lstAnimals->ToggleCheck(2);
            first->FrameSelectAnimals1->lstAnimals->ToggleCheck(5);
            WizardDriving::ClickOutlineEntry(first->moDestPaddocks, QStringLiteral("Flat"));
            Click(Button(wizard, "Next"));
            ASSERT_NE(Page<TMoveMobfrm>(), nullptr);
            Finish(wizard);
            Cancel(wizard);
        });
        EXPECT_TRUE(RunWizard(script));
        EXPECT_EQ(Count(QStringLiteral("SELECT Tally FROM LS_StkdPdks WHERE [Current] <> 0 AND MobID = %1 AND PdkID = %2").arg(Ewes).arg(Flat)), 2);
        EXPECT_EQ(Rows(QStringLiteral("SELECT DSE, BodyWgt FROM LS_StkdPdks WHERE [Current] <> 0 AND MobID = %1 ORDER BY PdkID").arg(Ewes)),
                  (QStringList{QStringLiteral("1.5|45"), QStringLiteral("1.5|45")}))
            << "the figures stay on the source row and go with the animals";
    }
    // March's stocking of each paddock, as the stocking reports figure it from the chain's times.
    QStringList MarchStocking()
    {
        QStringList figures;
        for (const int pdk : {Creek, Flat, Hill}) {
            std::vector<TLSPdkMonthInfo> months;
            EXPECT_TRUE(CalcPdkMonthlyStocking(months, pdk, false, {Day(2024, 3, 1)}, {Day(2024, 3, 31) + EndOfDay}, false, 1));
            figures << (months.empty() ? QStringLiteral("none") : QString::number(months[0].Stocking, 'f', 6));
        }
        return figures;
    }

    // Every row of the tables a livestock job writes, as JobTables and the three above give them.
    QStringList Everything() { return JobTables() + StockedPaddocks() + AttributeRecords() + MobStatistics(); }

    TProgramFlags SavedFlags;
    TScafoldForm* MainWindow = nullptr;
    TModalResult FailureAnswer = mrNone;
    QStringList Shown;
};

struct TPosting {
    const char* Name;
    void (RebuildPostings::*Post)();
};

const TPosting Postings[] = {
    {"MoveWithDeathsAtNoon", &RebuildPostings::MoveWithDeaths},
    {"MoveWithANewWeight", &RebuildPostings::MoveWithANewWeight},
    {"Deaths", &RebuildPostings::Deaths},
    {"Split", &RebuildPostings::Split},
    {"Join", &RebuildPostings::Join},
    {"BirthsWithAttributes", &RebuildPostings::BirthsWithAttributes},
    {"AgistedIn", &RebuildPostings::AgistedIn},
    {"TickedAnimalsMoved", &RebuildPostings::TickedAnimalsMoved},
};

} // namespace

// Each kind posted through its page, then "Rebuild Stock Numbers" from the first event: the chain's
// rows, the attribute records and the mob statistics are the same, column by column (a record written
// again for each row without one), and so is March's stocking of every paddock.
TEST_P(RebuildPostings, TheRebuildGivesWhatThePagesPosted)
{
    (this->*(Postings[GetParam()].Post))();
    ASSERT_FALSE(HasFailure()) << "the posting through the page";
    const QStringList chain = StockedPaddocks();
    const QStringList attributes = AttributeRecords();
    const QStringList statistics = MobStatistics();
    // The rebuild writes a record again for every row of the chain without one, and nothing more.
    const QString withoutRecord = QStringLiteral("SELECT DISTINCT s.JobNo, s.MobID, s.PdkID FROM LS_StkdPdks s WHERE NOT EXISTS (SELECT a.JobNo FROM "
                                                 "LS_Attributes a WHERE a.JobNo = s.JobNo AND a.MobID = s.MobID AND a.PdkID = s.PdkID) ORDER BY s.JobNo, "
                                                 "s.MobID, s.PdkID");
    const QStringList missing = Rows(withoutRecord);
    const QStringList march = MarchStocking();
    RebuildStockedPaddocks(0, nullptr, nullptr, 0, nullptr, true, false);
    EXPECT_EQ(StockedPaddocks(), chain);
    EXPECT_EQ(MarchStocking(), march);
    QStringList kept, written;
    for (const QString& record : AttributeRecords()) {
        const auto field = [&record](const char* name) {
            return record.section(QStringLiteral(" %1=").arg(QLatin1String(name)), 1).section(QLatin1Char(' '), 0, 0);
        };
        const QString key = field("JobNo") + QLatin1Char('|') + field("MobID") + QLatin1Char('|') + field("PdkID");
        (missing.contains(key) ? written : kept) << record;
        if (missing.contains(key))
            EXPECT_EQ(field("DSE"), chain.filter(QStringLiteral(" JobNo=%1 ").arg(field("JobNo"))).filter(QStringLiteral(" PdkID=%1 ").arg(field("PdkID")))
                                        .value(0)
                                        .section(QStringLiteral(" DSE="), 1)
                                        .section(QLatin1Char(' '), 0, 0))
                << record.toStdString();
    }
    EXPECT_EQ(kept, attributes) << "every record posted, as posted";
    EXPECT_EQ(written.size(), missing.size());
    EXPECT_EQ(Rows(withoutRecord), QStringList()) << "a record for every row";
    EXPECT_EQ(MobStatistics(), statistics);
}

INSTANTIATE_TEST_SUITE_P(Pages, RebuildPostings, ::testing::Range(0, int(std::size(Postings))),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(Postings[info.param].Name); });

// Each kind posted through its page with an engine error at the first row of each kind of write it
// makes into each table of the job (an insert, an update or a delete of the stocked-paddock chain, the
// attribute records, the mob statistics, the moves, the mob records, the diary's index), answered
// Abort and Ignore in turn: the wizard says the job was not saved, does not post it, and every row of
// every one of those tables is as before. The writes a job makes are found by a first run that fails
// at its first row of the diary's index, counting every kind of write into every table until then.
TEST_P(RebuildPostings, AFailureAtAnyTableTheJobWritesKeepsNothing)
{
    using TestSupport::TWriteKind;
    const TPosting& posting = Postings[GetParam()];
    if (posting.Post == &RebuildPostings::TickedAnimalsMoved)
        GTEST_SKIP() << "its weighing before the move is a job of its own; the moves are the first two kinds";
    const QStringList before = Everything();
    const char* const tables[] = {"LS_StkdPdks", "LS_Attributes", "LS_MobStats", "LS_Moves", "LS_MobRecs", "LA_Diary"};
    const TWriteKind kinds[] = {TWriteKind::Insert, TWriteKind::Update, TWriteKind::Delete};
    const auto name = [](const char* table, TWriteKind kind) {
        return std::string(table) + (kind == TWriteKind::Insert ? " insert" : kind == TWriteKind::Update ? " update" : " delete");
    };
    // One run with a failure: nothing kept, the wizard's words shown. A mob made in the new-mob dialog
    // on the way is the dialog's own (a mob may stand without head until a job brings some); it goes
    // again before the next run, which makes it anew under the same code.
    const int lastMob = Count(QStringLiteral("SELECT MAX(MobID) FROM LS_MobsList"));
    const auto failingRun = [&](const std::string& trace, TModalResult answer) {
        SCOPED_TRACE(trace + (answer == mrAbort ? ", answered Abort" : ", answered Ignore"));
        Shown.clear();
        FailureAnswer = answer;
        (this->*posting.Post)();
        FailureAnswer = mrNone;
        Exec(QStringLiteral("DELETE FROM LS_MobsList WHERE MobID > %1").arg(lastMob));
        EXPECT_EQ(Everything(), before);
        EXPECT_TRUE(Shown.join(QLatin1Char('|')).contains(QStringLiteral("The job was not saved"))) << Shown.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(Shown.join(QLatin1Char('|')).contains(QStringLiteral("posted"), Qt::CaseInsensitive)) << Shown.join(QLatin1Char('\n')).toStdString();
    };
    std::vector<std::pair<std::string, std::unique_ptr<TestSupport::TInjectedFault>>> counters;
    for (const char* table : tables)
        for (const TWriteKind kind : kinds) {
            TestSupport::TWriteFault counting;
            counting.Table = QString::fromLatin1(table);
            counting.Kind = kind;
            counting.Nth = 1000000;
            counters.emplace_back(name(table, kind), std::make_unique<TestSupport::TInjectedFault>(QStringLiteral("TavLocal"), counting));
        }
    std::vector<std::pair<const char*, TWriteKind>> written;
    {
        auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QStringLiteral("LA_Diary"), TWriteKind::Insert, 1);
        failingRun("LA_Diary insert", mrAbort);
        ASSERT_GE(fault->Counted(), 1) << "every job writes the day into the diary's index";
        int i = 0;
        for (const char* table : tables)
            for (const TWriteKind kind : kinds) {
                if (counters[i].second->Counted() > 0 && !(QLatin1String(table) == QLatin1String("LA_Diary") && kind == TWriteKind::Insert))
                    written.emplace_back(table, kind);
                counters[i++].second->Remove();
            }
    }
    ASSERT_FALSE(written.empty()) << "the job writes its rows before the diary's index";
    int trial = 0;
    for (const auto& [table, kind] : written) {
        auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QString::fromLatin1(table), kind, 1);
        failingRun(name(table, kind), trial++ % 2 == 0 ? mrIgnore : mrAbort);
        EXPECT_GE(fault->Counted(), 1) << name(table, kind) << ": the failing row was reached";
    }
    // Without a failure the same entry posts.
    (this->*posting.Post)();
    EXPECT_NE(Everything(), before);
}
