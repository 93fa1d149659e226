// The pasture covers dialog at a move and from the main window, and mob attributes: the head weighed
// shared over mobs, the attributes dialog of a work line and the attributes page posted from the
// wizard.

#include "Livestock/Entry/fmRebuildStockNumbers.h"
#include "Livestock/View/LS_Diary.h"
#include "Livestock/Wizard/LSWizard.h"
#include "Reports/StockingCalcs.h"
#include "Livestock/Wizard/MoveStockFrm.h"
#include "Livestock/Wizard/PastureCovers.h"
#include "Livestock/Wizard/ls_MobAttribs.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Scafold.h"
#include "src/Controls/RightEdit.h"
#include "src/Controls/kxDBDate.h"
#include "src/Controls/kxWizard.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Livestock/Entry/LivestockFixture.h"
#include "tests/Livestock/Entry/WizardDriving.h"
#include "tests/Support/FaultInjection.h"
#include "tests/Support/GridDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QScopeGuard>
#include <QTest>

using namespace GridDriving;

namespace {

// Drives the pasture covers dialog, the mob attributes dialog and wizard page, and the diary's
// edit and rebuild with real clicks and keystrokes, then reads the tables back with SQL. Each
// fixture test starts from 10 Ewes in Creek and 10 Hoggets in Flat, bought on 1 March 2024, and
// figures such as 20 head in all follow from that. A script holds the steps for the forms and
// messages to come, so it is filled before the call that opens the first form, and Verify comes
// after that call. The write right and the program flag are globals, saved in SetUp and put back
// in TearDown.
class CoversAndAttributes : public LivestockFixture {
protected:
    void SetUp() override
    {
        LivestockFixture::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so its outcome has
        // to be asked for before the purchases build on it.
        if (HasFatalFailure())
            return;
        SavedRight = LivestockWriteRight;
        // The right to write is a replaceable function; granting it here keeps the tests
        // independent of the rights of whoever runs them.
        LivestockWriteRight = [] { return true; };
        SavedOrvane = ProgramFlags.OrvaneCompanyFlag;
        Purchase(Ewes, Creek, 10, Day(2024, 3, 1));
        Purchase(Hoggets, Flat, 10, Day(2024, 3, 1));
        // Drops whatever the two purchases showed, so that the list starts empty for the test
        // itself.
        Dialogs.Shown.clear();
    }
    void TearDown() override
    {
        LivestockWriteRight = SavedRight;
        ProgramFlags.OrvaneCompanyFlag = SavedOrvane;
        // The window goes before the base fixture is taken down. In tests that open no main window
        // the pointer is still null, and deleting null does nothing.
        delete MainWindow;
        LivestockFixture::TearDown();
    }
    // Builds the list of destination paddocks, one TPdkID for each id. The caller owns the list,
    // and the list owns its objects, so deleting the list frees them too.
    static TStringList* Destinations(const QList<int>& ids)
    {
        auto* list = new TStringList;
        list->SetOwnsObjects(true);
        for (int id : ids) {
            auto* pdk = new TPdkID;
            pdk->PdkID = id;
            pdk->Area = 10;
            list->AddObject(QString::number(id), pdk);
        }
        return list;
    }
    // Replaces the text of an edit as a user would: the old text is selected and deleted first,
    // since typing alone could add to it, and the keystrokes run the edit's own change handling,
    // on which the state of Commit depends.
    static void TypeInto(TRightEdit* edit, const QString& text)
    {
        Activate(edit);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    // "Mob Attributes" on 12 March 2024 from the wizard: both mobs chosen, 45 kg typed, Finish.
    void WeighBothMobs()
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& wizard) {
            WizardDriving::StartActivity(wizard, QStringLiteral("Mob Attributes"), QStringLiteral("12/03/2024"));
            // The page is reached through the global WizardForm. Both a missing wizard and another
            // page give null here, and the assertion then ends this step before the pointer is
            // used.
            auto* page = WizardForm ? dynamic_cast<TMobAttribsFrm*>(WizardForm->CurrentForm.data()) : nullptr;
            ASSERT_NE(page, nullptr);
            // Outline items count from 1. Nodes with children are skipped as they group others;
            // the leaves are the mobs, and two leaves clicked give the two selected mobs expected
            // below.
            for (int i = 1; i <= page->moPaddocks->ItemCount(); ++i)
                if (!page->moPaddocks->Items(i)->HasChildren()) {
                    TOutlineNode* node = page->moPaddocks->Items(i);
                    // The mouse event goes to the viewport, so the node is turned into its row and
                    // the row into a rectangle whose centre is clicked.
                    QTest::mouseClick(page->moPaddocks->viewport(), Qt::LeftButton, Qt::NoModifier,
                                      page->moPaddocks->RowRect(page->moPaddocks->GetRowOfNode(node)).center());
                }
            EXPECT_EQ(page->SelectedMobs.Count(), 2);
            EXPECT_FALSE(FindControl<TBitBtn>(&wizard, QStringLiteral("Commit"))->isEnabled()) << "no value yet";
            TypeInto(page->edAve, QStringLiteral("45"));
            ASSERT_TRUE(FindControl<TBitBtn>(&wizard, QStringLiteral("Commit"))->isEnabled());
            Click(FindControl<TBitBtn>(&wizard, QStringLiteral("Commit")));
            // Finish leaves the wizard open, so Cancel is what closes it. The call below still
            // returns true, because the job has been posted by then.
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
        glsWizardData.IsEdit = false;
        TDateTime day = Day(2024, 3, 12);
        EXPECT_TRUE(ShowLivestockWizard(day, 44));
        script.Verify();
    }
    int Covers(int moveJob) { return Count(QStringLiteral("SELECT COUNT(*) FROM PastureRecs WHERE MoveJobNo = %1").arg(moveJob)); }
    std::function<bool()> SavedRight;
    bool SavedOrvane = false;
    // Stays null unless a test opens a main window; TearDown deletes it.
    TScafoldForm* MainWindow = nullptr;
};

} // namespace

// Two source paddocks beside three destinations give three lines, the third with an in paddock only;
// a percentage of 150 keeps the area at the paddock's own; saving the move's covers again replaces
// those saved before.
TEST_F(CoversAndAttributes, CoversAtAMoveLineUpOutAndInPaddocks)
{
    // Needs no reset at the end of the test: TearDown puts the flag back even when an assertion
    // stops the test early.
    ProgramFlags.OrvaneCompanyFlag = true;
    // Adds two paddocks to Creek, Flat and Hill, so that there can be more destinations than
    // sources. Each has an area of 10, the figure at which the percentage below is capped.
    for (const auto& [id, name] : {std::pair{14, "Lake"}, std::pair{15, "Ridge"}})
        Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, [Size], AArea, DseArea, IsCurrent) VALUES (1, %1, 1, '%2', 10, 10, 10, True)")
                 .arg(id)
                 .arg(QString::fromLatin1(name)));
    // One list serves both passes, so it stays owned here and the dialog is lent the bare pointer.
    std::unique_ptr<TStringList> destinations(Destinations({Hill, 14, 15}));
    // Both passes save under the same move number, -77. The second must leave Creek at 1700 with
    // no row of 1500 beside it.
    for (const QString& tdm : {QStringLiteral("1500"), QStringLiteral("1700")}) {
        SCOPED_TRACE(tdm.toStdString());
        TTestScript script;
        script.ExpectForm(QStringLiteral("PastureCoversForm")).Do([&](TForm& f) {
            auto& covers = dynamic_cast<TPastureCoversForm&>(f);
            EXPECT_FALSE(covers.deDate->isVisible()) << "the move's date";
            QStringList lines;
            for (covers.tbPastureRecs->First(); !covers.tbPastureRecs->Eof(); covers.tbPastureRecs->Next())
                lines << covers.tbPastureRecs->FieldByName(QStringLiteral("PaddockName"))->AsString() + QLatin1Char('>')
                             + covers.tbPastureRecs->FieldByName(QStringLiteral("ToPaddockName"))->AsString();
            EXPECT_EQ(lines, (QStringList{QStringLiteral("Home Creek>Home Hill"), QStringLiteral("Home Flat>Home Lake"), QStringLiteral(">Home Ridge")}));
            TypeInCell(covers.grd, 0, QStringLiteral("Tdm"), tdm);
            // Tab leaves the cell, which ends the edit and puts the typed value into the record.
            Key(Qt::Key_Tab);
            TypeInCell(covers.grd, 2, QStringLiteral("ToAreaPercentage"), QStringLiteral("150"));
            Key(Qt::Key_Tab);
            // Stands the dataset on the third line before its area is read. 150 percent of 10
            // would be 15, and the cap brings it back to 10.
            covers.tbPastureRecs->Last();
            EXPECT_DOUBLE_EQ(covers.tbPastureRecs->FieldByName(QStringLiteral("ToArea"))->AsFloat(), 10) << "capped at the paddock's area";
            TypeInCell(covers.grd, 2, QStringLiteral("ToTdm"), QStringLiteral("2200"));
            Key(Qt::Key_Tab);
            Click(covers.btOK);
        });
        script.ExpectMessage(QStringLiteral("Do you wish to continue?")).Answer(mrYes);
        ShowPastureCovers({QString::number(Creek), QString::number(Flat)}, destinations.get(), -77, Day(2024, 3, 12));
        script.Verify();
        // Five paddocks are on the lines but two were given a cover: Creek as an out paddock on
        // the first line and Ridge, 15, as the in paddock on the third. The others get no record,
        // and exactly two rows after the second pass show that the first pass's rows were
        // replaced.
        EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, Tdm, Area FROM PastureRecs WHERE MoveJobNo = -77 ORDER BY PdkID")),
                  (QStringList{QStringLiteral("%1|%2|10").arg(Creek).arg(tdm), QStringLiteral("15|2200|10")}));
    }
}

// "Pasture Covers..." in the main window: every paddock on the date of the dialog; a cover for Creek
// becomes a paddock record of no move.
TEST_F(CoversAndAttributes, CoversFromTheMainWindowAreRecordsOfNoMove)
{
    MainWindow = new TScafoldForm;
    MainWindow->SetProgramOptions(true);
    MainWindow->show();
    auto* item = dynamic_cast<TMenuItem*>(MainWindow->FindComponent(QStringLiteral("Pasture1")));
    ASSERT_NE(item, nullptr);
    TTestScript script;
    script.ExpectForm(QStringLiteral("PastureCoversForm")).Do([&](TForm& f) {
        auto& covers = dynamic_cast<TPastureCoversForm&>(f);
        // With the box unticked the list holds all three paddocks, Creek, Flat and Hill, and Creek
        // is the first row, where the cover is typed.
        covers.cbxIndicatorPdks->SetChecked(false);
        EXPECT_EQ(covers.tbPastureRecs->RecordCount(), 3);
        TypeInCell(covers.grd, 0, QStringLiteral("Tdm"), QStringLiteral("1800"));
        Key(Qt::Key_Tab);
        Click(covers.btOK);
    });
    script.ExpectMessage(QStringLiteral("Do you wish to continue?")).Answer(mrYes);
    // A disabled action ignores trigger(), so the item is enabled by hand to make the test
    // independent of what enables it in the program.
    item->SetEnabled(true);
    item->trigger();
    script.Verify();
    // One row for three lines shown: paddocks without a cover are not written. A move number of 0
    // marks the record as belonging to no move.
    EXPECT_EQ(Rows(QStringLiteral("SELECT PdkID, Tdm, MoveJobNo, CropCode FROM PastureRecs")), QStringList{QStringLiteral("%1|1800|0|#").arg(Creek)});
}

// The head weighed shared over mobs by their tallies, whole head, never past the number weighed.
TEST(MobAttributesShares, TheHeadWeighedAreSharedByTally)
{
    struct Case {
        std::vector<int> Tallies;
        int Weighed;
        std::vector<int> Shares;
    };
    // For tallies 3, 3, 3 and 5 weighed the exact share is 1.67 each, and the whole shares 1, 2, 2
    // still add up to 5. For 1, 1, 2 and 2 weighed the exact shares are 0.5, 0.5 and 1; one half
    // goes up and the other down, so the sum stays 2. Tallies of 10 and 30 divide 8 evenly into 2
    // and 6. Where all tallies are 0 there is nothing to share by, and each mob gets the full 4.
    for (const Case& c : {Case{{3, 3, 3}, 5, {1, 2, 2}}, Case{{1, 1, 2}, 2, {1, 0, 1}}, Case{{10, 30}, 8, {2, 6}}, Case{{0, 0}, 4, {4, 4}},
                          Case{{5}, 5, {5}}}) {
        EXPECT_EQ(DistributeNumberWeighed(c.Tallies, c.Weighed), c.Shares) << c.Weighed;
    }
}

// The dialog on line 3 for two mobs of 10: OK with none weighed is refused; 5 weighed at 400 kg saves
// the line with the livestock units of the weight.
TEST_F(CoversAndAttributes, TheAttributesDialogRefusesNoneWeighed)
{
    // The query at the end reads the whole work table and expects one record, so lines left from
    // before have to go first.
    ExecuteWorkSQL(QStringLiteral("DELETE FROM LSAttributes"));
    // The mobs are built by hand and stay owned by the test; the dialog gets bare pointers, so
    // both objects must outlive the call.
    auto ewes = std::make_unique<TMobObj>();
    ewes->MobID = Ewes;
    ewes->PdkID = Creek;
    ewes->MobCode = QStringLiteral("EWE19");
    ewes->Pdk = QStringLiteral("Creek");
    ewes->Tally = 10;
    auto hoggets = std::make_unique<TMobObj>();
    hoggets->MobID = Hoggets;
    hoggets->PdkID = Flat;
    hoggets->MobCode = QStringLiteral("HOG20");
    hoggets->Pdk = QStringLiteral("Flat");
    hoggets->Tally = 10;
    TTestScript script;
    script.ExpectForm(QStringLiteral("MobAttribsFrm")).Do([&](TForm& f) {
        auto& page = dynamic_cast<TMobAttribsFrm&>(f);
        // The 10 head of each mob added up. This total is also the upper limit named in the
        // message for a wrong number weighed.
        EXPECT_EQ(page.TotalHead, 20);
        TypeInto(page.edAve, QStringLiteral("400"));
        Click(page.btOK);
        // A refused OK leaves the modal result at mrNone, so the form stays open and the same step
        // can go on to type the 5.
        EXPECT_EQ(page.ModalResult(), mrNone) << "none weighed";
        TypeInto(page.edWeighed, QStringLiteral("5"));
        Click(page.btOK);
    });
    script.ExpectMessage(QStringLiteral("Number Weighed must be between 1 and 20"));
    EXPECT_TRUE(ShowMobAttributesDialog({ewes.get(), hoggets.get()}, 3, Day(2024, 3, 12)));
    script.Verify();
    const auto line = OpenQueryOn(TavWorkDBName, QStringLiteral("SELECT [LineNo], MobID, AveWeight, Tally, DSE FROM LSAttributes"), {}, ooReRaise);
    // Two mobs give one line, which carries the first mob's id and the 5 head weighed, not a tally
    // of 10. The check is fatal because the fields below need a record to read.
    ASSERT_EQ(line->RecordCount(), 1);
    EXPECT_EQ(line->FieldByName(QStringLiteral("LineNo"))->AsInteger(), 3);
    EXPECT_EQ(line->FieldByName(QStringLiteral("MobID"))->AsInteger(), Ewes);
    EXPECT_EQ(line->FieldByName(QStringLiteral("Tally"))->AsInteger(), 5);
    EXPECT_DOUBLE_EQ(line->FieldByName(QStringLiteral("AveWeight"))->AsFloat(), 400);
    EXPECT_GT(line->FieldByName(QStringLiteral("DSE"))->AsFloat(), 0) << "from the weight, the box being ticked";
}

// "Mob Attributes" from the wizard: both mobs chosen, 45 kg and none weighed: each mob's attribute
// record weighs its own tally and its chain row carries the weight from the date.
TEST_F(CoversAndAttributes, TheAttributesPageWritesEachMobsRecord)
{
    WeighBothMobs();
    EXPECT_EQ(Rows(QStringLiteral("SELECT MobID, PdkID, BW, TallyWeighed FROM LS_Attributes WHERE BCDExcept = 'B' ORDER BY MobID")),
              (QStringList{QStringLiteral("%1|%2|45|10").arg(Ewes).arg(Creek), QStringLiteral("%1|%2|45|10").arg(Hoggets).arg(Flat)}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT MobID, BodyWgt, Tally FROM LS_StkdPdks WHERE [Current] <> 0 ORDER BY MobID")),
              (QStringList{QStringLiteral("%1|45|10").arg(Ewes), QStringLiteral("%1|45|10").arg(Hoggets)}));
}

// Weighing both mobs with the livestock units left empty and the automatic units off: each attribute
// record carries the 2 units the mob's row holds, not 1; "Rebuild Stock Numbers..." from the diary's
// Tools menu then leaves the chain, the units and March's stocking of both paddocks as they were.
TEST_F(CoversAndAttributes, AWeighingWithoutUnitsKeepsThemThroughARebuild)
{
    const bool savedAuto = ProgramOptions.LsAutoUpdateLU;
    // TearDown does not restore this option, so a scope guard does, also when an assertion returns
    // early. It holds its own copy of the old value.
    const auto restore = qScopeGuard([savedAuto] { ProgramOptions.LsAutoUpdateLU = savedAuto; });
    // Must be off before the weighing, or the units left empty could be worked out from the 45 kg
    // instead of taken from the mob's row.
    ProgramOptions.LsAutoUpdateLU = false;
    WeighBothMobs();
    EXPECT_EQ(Rows(QStringLiteral("SELECT MobID, DSE, BW FROM LS_Attributes WHERE BCDExcept = 'B' ORDER BY MobID")),
              (QStringList{QStringLiteral("%1|2|45").arg(Ewes), QStringLiteral("%1|2|45").arg(Hoggets)}));
    // Gives March's stocking of Creek and Flat as text with six decimals, so that figures from
    // before and after the rebuild compare without noise in the last digits. A paddock without a
    // month yields "none" rather than a read past the end.
    const auto stocking = [this] {
        QStringList figures;
        for (const int pdk : {Creek, Flat}) {
            std::vector<TLSPdkMonthInfo> months;
            EXPECT_TRUE(CalcPdkMonthlyStocking(months, pdk, false, {Day(2024, 3, 1)}, {Day(2024, 3, 31) + EndOfDay}, false, 1));
            figures << (months.empty() ? QStringLiteral("none") : QString::number(months[0].Stocking, 'f', 6));
        }
        return figures;
    };
    // Taken after the weighing and before the rebuild: the rebuild has to reproduce the chain with
    // the weighing in it.
    const QStringList chain = Chain();
    const QStringList march = stocking();
    EXPECT_EQ(Rows(QStringLiteral("SELECT DISTINCT DSE FROM LS_StkdPdks")), QStringList{QStringLiteral("2")});

    TLS_DiaryForm* diary = WizardDriving::OpenLivestockDiary(MainWindow);
    ASSERT_NE(diary, nullptr);
    // Switched off again directly before the rebuild, whatever opening the main window and the
    // diary did to the options.
    ProgramOptions.LsAutoUpdateLU = false;
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmRebuildStockNumbers")).Do([](TForm& f) {
        auto& dialog = static_cast<TfmRebuildStockNumbers&>(f);
        dialog.rbAll->click();
        ClickFormButton(f, QStringLiteral("btnImport"));
    });
    diary->RebuildStockNumbers1->trigger();
    script.Verify();
    // The diary is deleted here, ahead of the main window, which goes in TearDown.
    delete LSDiaryForm();
    EXPECT_EQ(Chain(), chain);
    EXPECT_EQ(stocking(), march);
    EXPECT_EQ(Rows(QStringLiteral("SELECT DISTINCT DSE FROM LS_StkdPdks")), QStringList{QStringLiteral("2")});
}

// The diary's Edit of a mob attributes job: its mobs chosen again with its figures; Finish without a
// change keeps the saved records; a new weight with a failure injected at the second mob's record,
// answered Abort or Ignore, leaves the job and the chain as they were; without it the records and the
// chain carry the new weight.
TEST_F(CoversAndAttributes, EditingAnAttributesJobKeepsItWholeOrRewritesIt)
{
    WeighBothMobs();
    const QString all = QStringLiteral("SELECT JobNo, MobID, PdkID, BW, TallyWeighed, URI FROM LS_Attributes WHERE BCDExcept = 'B' ORDER BY MobID");
    const QStringList saved = Rows(all);
    ASSERT_EQ(saved.size(), 2);
    // Fields of a row are joined by a bar, and the job number comes first. Both records belong to
    // this one job.
    const int job = saved[0].section(QLatin1Char('|'), 0, 0).toInt();
    const QStringList chain = Chain(true);
    auto edit = [&](TTestScript& script, const QString& weight) {
        // The step runs later, when the wizard opens. By then the string passed as weight may be
        // gone, as the callers pass temporaries, so it is captured by value.
        script.ExpectForm(QStringLiteral("WizardForm")).Do([&, weight](TForm& wizard) {
            Click(FindControl<TBitBtn>(&wizard, QStringLiteral("Next")));
            auto* page = WizardForm ? dynamic_cast<TMobAttribsFrm*>(WizardForm->CurrentForm.data()) : nullptr;
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->SelectedMobs.Count(), 2) << "the job's mobs chosen again";
            EXPECT_DOUBLE_EQ(page->edAve->Value(), 45);
            // No number was typed at the first weighing; the page shows the sum of the two saved
            // records, 10 and 10.
            EXPECT_EQ(page->edWeighed->ValueasInt(), 20);
            if (!weight.isEmpty())
                TypeInto(page->edAve, weight);
            ASSERT_TRUE(FindControl<TBitBtn>(&wizard, QStringLiteral("Commit"))->isEnabled());
            Click(FindControl<TBitBtn>(&wizard, QStringLiteral("Commit")));
            FindControl<TButton>(&wizard, QStringLiteral("Cancel"))->Click();
        });
    };
    // Opens the job's records and hands them over standing on the first. Though that is one mob's
    // record, the wizard takes up the whole job with both mobs.
    auto editJob = [&] {
        TkxQuery record;
        record.SetName(QStringLiteral("AttRecs"));
        record.SetDatabaseName(TavLocalDBName);
        record.SetSQLText(QStringLiteral("SELECT * FROM LS_Attributes WHERE JobNo = %1").arg(job));
        record.Open();
        TDateTime day = Day(2024, 3, 12);
        return EditLivestockRecord(&record, day);
    };
    {
        TTestScript script;
        edit(script, QString());
        editJob();
        script.Verify();
    }
    EXPECT_EQ(Rows(all), saved) << "nothing rewritten";
    for (const TModalResult answer : {mrAbort, mrIgnore}) {
        SCOPED_TRACE(answer == mrAbort ? "Abort" : "Ignore");
        // The first mob's insert succeeds and the second fails, so the job is half written at that
        // moment. Unchanged rows afterwards therefore prove that the first write was taken back.
        // The fault is local to the pass, and the last edit below runs without it.
        auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QStringLiteral("LS_Attributes"), TestSupport::TWriteKind::Insert, 2);
        TTestScript script;
        edit(script, QStringLiteral("50"));
        script.ExpectMessage(QStringLiteral("disk full")).Answer(answer);
        script.ExpectMessage(QStringLiteral("The job was not saved"));
        EXPECT_FALSE(editJob());
        script.Verify();
        EXPECT_EQ(Rows(all), saved);
        EXPECT_EQ(Chain(true), chain);
    }
    {
        TTestScript script;
        edit(script, QStringLiteral("50"));
        EXPECT_TRUE(editJob());
        script.Verify();
    }
    // The rewritten records keep the job number they had. URI is left out here, while the
    // comparisons above include it.
    EXPECT_EQ(Rows(QStringLiteral("SELECT JobNo, MobID, BW, TallyWeighed FROM LS_Attributes WHERE BCDExcept = 'B' ORDER BY MobID")),
              (QStringList{QStringLiteral("%1|%2|50|10").arg(job).arg(Ewes), QStringLiteral("%1|%2|50|10").arg(job).arg(Hoggets)}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT MobID, BodyWgt, Tally FROM LS_StkdPdks WHERE [Current] <> 0 ORDER BY MobID")),
              (QStringList{QStringLiteral("%1|50|10").arg(Ewes), QStringLiteral("%1|50|10").arg(Hoggets)}));
}
