// "Group Edit Details" from the animal screen, driven through its grid and editors: parents refused by
// ancestry, rank rules, fates replayed once from the earliest date, and a bad cell saving nothing.

#include "Animals/fmGroupEdit.h"
#include "Animals/fmIARMain.h"
#include "Animals/sa_Objects.h"
#include "Animals/sa_SearchAnimal.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/kxDateDlg.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/Vcl.h"
#include "tests/Animals/AnimalsFixture.h"
#include "tests/Animals/FormDriving.h"
#include "tests/Support/GridDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The Son row names OldRam as its parent, and the lambs' ids ascend, so a query ordered by
// AnimalID returns Lamb1 before Lamb2.
constexpr int OldRam = 6001, Son = 6002, Lamb1 = 6003, Lamb2 = 6004, Ewe = 6005;

// Fixture for driving the group edit end to end. SetUp stores five animals standing in one mob and
// puts a recorder in place of the replay hook; a test then opens the form, in most cases through
// Run, works its controls and compares the grid, the tables and Replays with what it expects. Both
// application windows belong to the fixture and have to be deleted before they are opened again.
class GroupEdit : public AnimalsFixture {
protected:
    // Set in the constructor so that it is already true when AnimalsFixture::SetUp runs.
    GroupEdit() { ShippedDataset = true; }
    void SetUp() override
    {
        AnimalsFixture::SetUp();
        // A fatal assertion leaves only the function it stands in, so a failed base SetUp has to
        // be checked for here before any animal is added.
        if (HasFatalFailure())
            return;
        AddAnimal(OldRam, QStringLiteral("OLD"), QStringLiteral("M"), Day(2015, 1, 1));
        // The last argument makes OLD the parent of SON. The ancestry test rests on it: SON as the
        // sire of OLD would close a loop.
        AddAnimal(Son, QStringLiteral("SON"), QStringLiteral("M"), Day(2019, 1, 1), OldRam);
        AddAnimal(Lamb1, QStringLiteral("LAMB1"), QStringLiteral("F"), Day(2023, 8, 1));
        AddAnimal(Lamb2, QStringLiteral("LAMB2"), QStringLiteral("F"), Day(2023, 8, 1));
        AddAnimal(Ewe, QStringLiteral("EWE"), QStringLiteral("F"), Day(2020, 8, 1));
        // Both ranks are 2 for LAMB1 alone, so a typed birth rank of 1 falls below its wean rank.
        // LAMB2 and EWE get no ranks, and the tests count on reading NULL there.
        Exec(QStringLiteral("UPDATE SA_AllAnimals SET WeanRank = 2, BirthRank = 2 WHERE AnimalID = %1").arg(Lamb1));
        for (const int id : {OldRam, Son, Lamb1, Lamb2, Ewe})
            InsertAnimalMove(id, -1, 0, 0, Day(2024, 1, 1), 0, 0, Ewes, Flat);
        // The hook is kept before it is replaced. The recorder captures this, so it must not stay
        // installed after the fixture is gone.
        Saved = GroupEditReplay();
        GroupEditReplay() = [this](TDateTime from) { Replays << from; };
    }
    void TearDown() override
    {
        // Put back first, so that nothing done while the windows are deleted can reach the
        // recorder.
        GroupEditReplay() = Saved;
        // The screen goes before the main form, the same order the looping tests use between
        // passes. Those tests leave Main null, and deleting a null pointer does nothing.
        delete IARMainForm();
        delete Main;
        Main = nullptr;
        AnimalsFixture::TearDown();
    }
    // The screen's whole list handed to the group edit, whose form the action drives; what it returns.
    bool Run(TTestScript& script, const std::function<void(TfmGroupEdit*)>& action)
    {
        // Run opens the main form itself and overwrites Main, so a test calling it more than once
        // must delete both windows in between. It returns what ShowGroupEdit reports, or false
        // when the screen did not open.
        Main = OpenMain();
        Main->SetProgramOptions(true);
        Main->RunCommand(QStringLiteral("SARecordClick"), nullptr);
        TfmIARMain* screen = IARMainForm();
        EXPECT_NE(screen, nullptr);
        // The ASSERT macros return without a value and cannot be used in a function returning
        // bool, so the null screen is reported by EXPECT and then left by hand.
        if (!screen)
            return false;
        screen->ShowListItem(6)->Click();
        // The details offered: the animal columns shown, with the captions set for them.
        for (const auto& [field, caption] : {std::pair{"SireVID", "Sire"}, std::pair{"BirthRank", "Birth Rank"}, std::pair{"WeanRank", "Wean Rank"},
                                             std::pair{"FateName", "Fate"}, std::pair{"NickName", "Nickname"}})
            SetConfigStringMultiple(clSystem, QStringLiteral("LT_") + QLatin1String(field), QLatin1String(caption), QStringLiteral("True"), QString(), QString(),
                                    QString());
        // Collecting comes before AnimalSelection is read below. No row has been picked here, and
        // the result is handed on to tell the form whether it was given the whole list.
        const bool whole = screen->CollectSelectedAnimals(0);
        // Queued before ShowGroupEdit because that call returns only once the form has closed; the
        // action runs inside it. Captures by reference hold for the same reason, as Run is still
        // on the stack.
        script.ExpectForm(QStringLiteral("fmGroupEdit")).Do([&](TForm& f) {
            auto* form = dynamic_cast<TfmGroupEdit*>(&f);
            ASSERT_NE(form, nullptr);
            EXPECT_TRUE(form->rbMainAll->Checked());
            action(form);
        });
        const bool saved = ShowGroupEdit(screen->AnimalSelection(), whole);
        script.Verify();
        return saved;
    }
    // Picks a detail by its caption, so the caption must have been set in the LT_ configuration
    // before the form opened. Success shows in the header of column 1. A failed ASSERT leaves only
    // this helper, and the caller's steps go on.
    static void ChooseDetail(TfmGroupEdit* form, const QString& caption)
    {
        const int index = form->cbDetail->Items().IndexOf(caption);
        ASSERT_GE(index, 0) << caption.toStdString() << " in " << form->cbDetail->Items().Text().toStdString();
        form->cbDetail->UserSelect(index);
        ASSERT_EQ(form->grdAnimals->Cells(1, 0), caption);
    }
    // The grid row of a visual ID.
    static int RowOf(TfmGroupEdit* form, const QString& vid)
    {
        // Row 0 holds the headers, so the search starts at 1. An unknown visual ID records a
        // failure and yields row 1, which lets the caller carry on with a usable index.
        for (int r = 1; r < form->grdAnimals->RowCount(); ++r)
            if (form->grdAnimals->Cells(0, r) == vid)
                return r;
        ADD_FAILURE() << "no row " << vid.toStdString();
        return 1;
    }
    // Clicks the middle of the cell through the viewport, which is where a Qt scroll area takes
    // its mouse events. In these tests a click in column 0 chooses the row, while columns 1 and 2
    // are clicked to edit a value.
    static void ClickCell(TfmGroupEdit* form, int col, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(form->grdAnimals->viewport(), Qt::LeftButton, modifiers, form->grdAnimals->CellRect(col, row).center());
    }
    // Types into a cell and leaves it for the next row, as a person does.
    static void TypeCell(TfmGroupEdit* form, int row, const QString& text)
    {
        GridDriving::Activate(form->grdAnimals);
        ClickCell(form, 1, row);
        QTest::keyClicks(form->grdAnimals, text);
        // The Down key goes to the in-place editor if one is open and otherwise to the grid. The
        // cast gives both branches of the conditional a common type. Moving off the cell is what
        // makes the form read the typed text.
        QTest::keyClick(form->grdAnimals->InplaceEditor() ? static_cast<QWidget*>(form->grdAnimals->InplaceEditor()) : form->grdAnimals, Qt::Key_Down);
    }
    // Reads one column as text. A database null comes back as the word NULL, while a missing
    // animal gives an empty string, so the two can be told apart.
    QString Stored(int animalID, const char* column)
    {
        return Rows(QStringLiteral("SELECT %1 FROM SA_AllAnimals WHERE AnimalID = %2").arg(QLatin1String(column)).arg(animalID)).value(0);
    }
    // The replay hook found at SetUp, owned here until TearDown puts it back.
    std::function<void(TDateTime)> Saved;
    // The start date of each replay asked for, in call order; its length is therefore the number
    // of replays.
    QList<TDateTime> Replays;
};

// A sire chosen above the grid and copied into the chosen row: refused for an animal that is the sire's
// ancestor, accepted for a lamb born after it.
TEST_F(GroupEdit, ParentsFollowTheAncestryRule)
{
    // Refused decides the message expected, whether the cell stays empty, what Run returns and
    // which stored value is compared. StoredSire counts only for the accepted case; a refused one
    // is compared with the value read beforehand.
    struct TParentCase {
        const char* Target;
        int TargetID;
        bool Refused;
        QString StoredSire;
    };
    // SON is offered as sire both times. OLD is SON's own parent, so it is refused; LAMB1, born in
    // 2023 against SON's 2019, is accepted and ends with SireAID 6002.
    for (const TParentCase& c : {TParentCase{"OLD", OldRam, true, QStringLiteral("NULL")}, TParentCase{"LAMB1", Lamb1, false, QString::number(Son)}}) {
        const QString before = Stored(c.TargetID, "SireAID");
        TTestScript script;
        // Queued ahead of fmGroupEdit, although it opens from inside that form when btnParent is
        // clicked.
        script.ExpectForm(QStringLiteral("fmSearchAnimal")).Do([](TForm& f) {
            auto* search = dynamic_cast<TfmSearchAnimal*>(&f);
            // Matches on the start of the entry, since the list text may go on after the visual
            // ID. With several matches the last one would win.
            for (int i = 0; i < search->lbFound->Count(); ++i)
                if (search->lbFound->Items()[i].startsWith(QLatin1String("SON")))
                    search->lbFound->SetItemIndex(i);
            GridDriving::Click(search->btSelect);
        });
        if (c.Refused)
            script.ExpectMessage(QStringLiteral("The parent selected was not valid to one or more of the selected animal(s).")).Answer(mrOk);
        const bool saved = Run(script, [&](TfmGroupEdit* form) {
            ChooseDetail(form, QStringLiteral("Sire"));
            FormDriving::Click(*form, QStringLiteral("btnParent"));
            ClickCell(form, 0, RowOf(form, QLatin1String(c.Target)));
            EXPECT_EQ(form->StatusBar1->Panels()[1]->Text(), QStringLiteral(" Number Selected: 1"));
            FormDriving::Click(*form, QStringLiteral("btnUpdateGrid"));
            // An accepted sire fills the cell and a refused one leaves it empty, so emptiness has
            // to equal Refused.
            EXPECT_EQ(form->grdAnimals->Cells(1, RowOf(form, QLatin1String(c.Target))).isEmpty(), c.Refused) << c.Target;
            // Save is clicked in the refused case too, and Run must still return false because no
            // change was left to write.
            FormDriving::Click(*form, QStringLiteral("btnSave"));
            FormDriving::Click(*form, QStringLiteral("btnClose"));
        });
        EXPECT_EQ(saved, !c.Refused) << c.Target;
        EXPECT_EQ(Stored(c.TargetID, "SireAID"), c.Refused ? before : c.StoredSire) << c.Target;
        // Each pass needs fresh windows, as the next Run opens the main form again and overwrites
        // the pointer.
        delete IARMainForm();
        delete Main;
        Main = nullptr;
    }
}

// Birth rank 1 typed for a lamb weaned second is refused and the cell goes back; an empty rank is
// stored as null.
TEST_F(GroupEdit, BirthRankBelowWeanRankIsRefused)
{
    TTestScript script;
    // The first number is the rank typed, the second is the wean rank of 2 given to LAMB1 in
    // SetUp.
    script.ExpectMessage(QStringLiteral("Birth Rank [1] must be greater than or equal to Wean Rank [2]")).Answer(mrOk);
    Run(script, [](TfmGroupEdit* form) {
        ChooseDetail(form, QStringLiteral("Birth Rank"));
        const int lamb = RowOf(form, QStringLiteral("LAMB1"));
        EXPECT_EQ(form->grdAnimals->Cells(1, lamb), QStringLiteral("2"));
        TypeCell(form, lamb, QStringLiteral("1"));
        EXPECT_EQ(form->grdAnimals->Cells(1, lamb), QStringLiteral("2"));
        // LAMB2 has no wean rank to fall below, so 3 is taken. It also shows that the refusal
        // before it does not block later edits from being saved.
        TypeCell(form, RowOf(form, QStringLiteral("LAMB2")), QStringLiteral("3"));
        FormDriving::Click(*form, QStringLiteral("btnSave"));
        FormDriving::Click(*form, QStringLiteral("btnClose"));
    });
    EXPECT_EQ(Stored(Lamb1, "BirthRank"), QStringLiteral("2"));
    EXPECT_EQ(Stored(Lamb2, "BirthRank"), QStringLiteral("3"));
}

// A letter typed into a rank cell stops the save: the row typed before it is not written either.
TEST_F(GroupEdit, ALetterInARankCellSavesNothing)
{
    TTestScript script;
    script.ExpectMessage(QStringLiteral("is not a valid integer value")).Answer(mrIgnore);
    const bool saved = Run(script, [](TfmGroupEdit* form) {
        ChooseDetail(form, QStringLiteral("Wean Rank"));
        // A valid value goes in first, so that a save writing row by row would leave a 1 behind
        // for EWE.
        TypeCell(form, RowOf(form, QStringLiteral("EWE")), QStringLiteral("1"));
        TypeCell(form, RowOf(form, QStringLiteral("LAMB2")), QStringLiteral("x"));
        FormDriving::Click(*form, QStringLiteral("btnSave"));
        // After the failed save the button is disabled. No question about saving is queued in the
        // script, so Close is expected to end the form without one.
        EXPECT_FALSE(form->btnSave->Enabled());
        FormDriving::Click(*form, QStringLiteral("btnClose"));
    });
    EXPECT_FALSE(saved);
    EXPECT_EQ(Stored(Ewe, "WeanRank"), QStringLiteral("NULL"));
    EXPECT_EQ(Stored(Lamb2, "WeanRank"), QStringLiteral("NULL"));
}

// Deaths dated 3 March and 1 March on two animals replay the stocked paddocks once, from 1 March, after
// the form closes; closing without saving replays nothing.
TEST_F(GroupEdit, FatesReplayOnceFromTheEarliestDate)
{
    // The drop-down lists fates by name while the table stores the id, so the name is looked up
    // from 101 rather than written out here.
    const QString disease = Rows(QStringLiteral("SELECT Name FROM LS_Fates WHERE FateID = 101")).value(0);
    ASSERT_FALSE(disease.isEmpty());
    // The unsaved pass has to come first. Both passes share one dataset, and the count of 0 after
    // it would fail once the saving pass had stored its two fates.
    for (const bool save : {false, true}) {
        Replays.clear();
        TTestScript script;
        if (!save)
            script.ExpectMessage(QStringLiteral("Save Current Changes?")).Answer(mrNo);
        Run(script, [&](TfmGroupEdit* form) {
            ChooseDetail(form, QStringLiteral("Fate"));
            form->cbValue->UserSelect(form->cbValue->Items().IndexOf(disease));
            for (const auto& [vid, day] : {std::pair{"LAMB1", 3}, std::pair{"LAMB2", 1}}) {
                // The date is set before each Update Grid, and a plain click replaces the earlier
                // choice of row, so each lamb gets its own date. The later date is entered first,
                // which means that replaying from the first one entered would give 3 March and
                // fail.
                form->dtpValue2->SetDate(Day(2024, 3, day));
                ClickCell(form, 0, RowOf(form, QLatin1String(vid)));
                FormDriving::Click(*form, QStringLiteral("btnUpdateGrid"));
            }
            EXPECT_EQ(form->grdAnimals->Cells(2, RowOf(form, QStringLiteral("LAMB2"))), DateToStr(Day(2024, 3, 1)));
            if (save)
                FormDriving::Click(*form, QStringLiteral("btnSave"));
            FormDriving::Click(*form, QStringLiteral("btnClose"));
        });
        if (save) {
            // Two deaths, one entry: the earlier of 3 March and 1 March. The list is read after
            // Run has returned, when the form is closed.
            EXPECT_EQ(Replays, QList<TDateTime>{Day(2024, 3, 1)});
            // Saving a fate also changes Status, which reads 3 for both lambs.
            EXPECT_EQ(Rows(QStringLiteral("SELECT AnimalID, FateID, Status FROM SA_AllAnimals WHERE FateID = 101 ORDER BY AnimalID")),
                      (QStringList{QStringLiteral("%1|101|3").arg(Lamb1), QStringLiteral("%1|101|3").arg(Lamb2)}));
        } else {
            EXPECT_TRUE(Replays.isEmpty());
            EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SA_AllAnimals WHERE FateID = 101")).toInt(), 0);
        }
        delete IARMainForm();
        delete Main;
        Main = nullptr;
    }
}

} // namespace

namespace {

// A sex chosen from the cell's drop-down takes the animal out of its mob as the single edit does; Clear
// Grid Values empties the fate of an animal dead of a cause (which Update Grid leaves alone).
TEST_F(GroupEdit, SexChangeLeavesTheMobAndClearingTakesEvenAProtectedFate)
{
    // Run sets captions for five details only, and Sex is not among them, so it has to be offered
    // before Run is called.
    SetConfigStringMultiple(clSystem, QStringLiteral("LT_Sex"), QStringLiteral("Sex"), QStringLiteral("True"), QString(), QString(), QString());
    // The death is written straight to the table so that the form meets it as an existing fate,
    // not as one of its own unsaved edits.
    Exec(QStringLiteral("UPDATE SA_AllAnimals SET FateID = 101, FateDate = %1 WHERE AnimalID = %2").arg(Day(2024, 2, 1)).arg(Son));
    TTestScript script;
    Run(script, [](TfmGroupEdit* form) {
        ChooseDetail(form, QStringLiteral("Sex"));
        const int ewe = RowOf(form, QStringLiteral("EWE"));
        // An unedited cell shows the stored code F, whereas a choice from the list shows its text,
        // Male, until it is saved as M.
        EXPECT_EQ(form->grdAnimals->Cells(1, ewe), QStringLiteral("F"));
        // Clearing is not offered for the sex, while the same button is used for the fate further
        // down.
        EXPECT_FALSE(form->btnClearGrid->Enabled());
        // The cell's drop-down: typed into, the entry taken with Enter.
        GridDriving::Activate(form->grdAnimals);
        ClickCell(form, 1, ewe);
        GridDriving::Type(QStringLiteral("Male"));
        GridDriving::Key(Qt::Key_Return);
        // Clicking another row leaves the cell, so the check below reads the value the grid kept
        // and not text still in an editor.
        ClickCell(form, 1, RowOf(form, QStringLiteral("OLD")));
        EXPECT_EQ(form->grdAnimals->Cells(1, ewe), QStringLiteral("Male"));
        FormDriving::Click(*form, QStringLiteral("btnSave"));

        ChooseDetail(form, QStringLiteral("Fate"));
        const int son = RowOf(form, QStringLiteral("SON"));
        ClickCell(form, 0, son);
        // The first entry of the list is chosen and sent through Update Grid. The row must keep
        // both its fate and its date of 1 February.
        form->cbValue->UserSelect(0);
        FormDriving::Click(*form, QStringLiteral("btnUpdateGrid"));
        EXPECT_FALSE(form->grdAnimals->Cells(1, son).isEmpty()) << "a death is kept by Update Grid";
        EXPECT_EQ(form->grdAnimals->Cells(2, son), DateToStr(Day(2024, 2, 1)));
        // The chosen row has not changed since the click on SON, so the same animal now loses both
        // fate and date.
        FormDriving::Click(*form, QStringLiteral("btnClearGrid"));
        EXPECT_TRUE(form->grdAnimals->Cells(1, son).isEmpty());
        EXPECT_TRUE(form->grdAnimals->Cells(2, son).isEmpty());
        FormDriving::Click(*form, QStringLiteral("btnSave"));
        FormDriving::Click(*form, QStringLiteral("btnClose"));
    });
    EXPECT_EQ(Stored(Ewe, "Sex"), QStringLiteral("M"));
    // The save adds a move from Ewes on Flat to -99 for both mob and paddock, and the animal's
    // whereabouts follow it to -99/-99.
    EXPECT_EQ(Rows(QStringLiteral("SELECT FromMobID, FromPdkID, ToMobID, ToPdkID FROM SA_StkdPdks WHERE AnimalID = %1 AND JobNo = -2").arg(Ewe)),
              (QStringList{QStringLiteral("%1|%2|-99|-99").arg(Ewes).arg(Flat)}));
    EXPECT_EQ(Whereabouts(Ewe), QStringLiteral("-99/-99"));
    EXPECT_EQ(Stored(Son, "FateID"), QStringLiteral("NULL"));
}

} // namespace

namespace {

// Three rows chosen on the screen: the grid shows every animal until "IAR Main Selected" limits it to
// the three; Update Grid with an empty nickname changes nothing, Clear Grid Values empties the chosen
// rows' nicknames.
TEST_F(GroupEdit, ChosenRowsAndNicknames)
{
    Exec(QStringLiteral("UPDATE SA_AllAnimals SET NickName = 'Nick' WHERE AnimalID IN (%1, %2)").arg(Lamb1).arg(Lamb2));
    // The opening steps of Run are repeated here because rows must be picked on the screen between
    // opening it and collecting the animals.
    Main = OpenMain();
    Main->SetProgramOptions(true);
    Main->RunCommand(QStringLiteral("SARecordClick"), nullptr);
    TfmIARMain* screen = IARMainForm();
    ASSERT_NE(screen, nullptr);
    screen->ShowListItem(6)->Click();
    SetConfigStringMultiple(clSystem, QStringLiteral("LT_NickName"), QStringLiteral("Nickname"), QStringLiteral("True"), QString(), QString(), QString());
    // Turns a row number into a click on its first column by way of the view's model index. The
    // modifier decides whether the click starts a choice or extends it.
    const auto clickRow = [screen](int row, Qt::KeyboardModifiers modifiers) {
        const QRect cell = screen->grdAnimals->visualRect(screen->grdAnimals->model()->index(row, 0));
        QTest::mouseClick(screen->grdAnimals->viewport(), Qt::LeftButton, modifiers, cell.center());
    };
    clickRow(0, Qt::NoModifier);
    // Shift extends the choice from row 0 to row 2, which makes rows 0, 1 and 2: the three animals
    // asserted below. Collecting returns false for such a partial choice.
    clickRow(2, Qt::ShiftModifier);
    ASSERT_FALSE(screen->CollectSelectedAnimals(0));
    ASSERT_EQ(screen->AnimalSelection().size(), 3u);
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmGroupEdit")).Do([](TForm& f) {
        auto* form = dynamic_cast<TfmGroupEdit*>(&f);
        ChooseDetail(form, QStringLiteral("Nickname"));
        EXPECT_TRUE(form->rbMainSelected->Enabled());
        EXPECT_EQ(form->StatusBar1->Panels()[0]->Text(), QStringLiteral(" Number of Animals: 5"));
        QTest::mouseClick(form->rbMainSelected, Qt::LeftButton);
        EXPECT_EQ(form->StatusBar1->Panels()[0]->Text(), QStringLiteral(" Number of Animals: 3"));
        // Back to all five animals, so that both lambs are in the grid whichever three rows were
        // picked on the screen.
        QTest::mouseClick(form->rbMainAll, Qt::LeftButton);
        ClickCell(form, 0, RowOf(form, QStringLiteral("LAMB1")));
        // Control adds LAMB2 to the choice of LAMB1, hence the 2 in the status bar.
        ClickCell(form, 0, RowOf(form, QStringLiteral("LAMB2")), Qt::ControlModifier);
        EXPECT_EQ(form->StatusBar1->Panels()[1]->Text(), QStringLiteral(" Number Selected: 2"));
        // Nothing has been typed into the box above the grid, so this copies an empty value; the
        // save button staying disabled shows that no change was recorded.
        FormDriving::Click(*form, QStringLiteral("btnUpdateGrid"));
        EXPECT_FALSE(form->btnSave->Enabled()) << "an empty nickname changes nothing";
        FormDriving::Click(*form, QStringLiteral("btnClearGrid"));
        EXPECT_TRUE(form->grdAnimals->Cells(1, RowOf(form, QStringLiteral("LAMB1"))).isEmpty());
        FormDriving::Click(*form, QStringLiteral("btnSave"));
        FormDriving::Click(*form, QStringLiteral("btnClose"));
    });
    EXPECT_TRUE(ShowGroupEdit(screen->AnimalSelection(), false));
    script.Verify();
    // Only the two lambs had a nickname. A count of 0 also shows that a cleared one is stored as
    // null, since an empty string would still be counted.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SA_AllAnimals WHERE NickName IS NOT NULL")).toInt(), 0);
}

} // namespace

namespace {

// A nickname typed as a person types it, each key to the control that has the focus: "Nick2" in the
// box above the grid copied to LAMB2's chosen row by Update Grid, "Nick1" typed into LAMB1's own cell;
// both are stored whole.
TEST_F(GroupEdit, ATypedNicknameIsStoredWhole)
{
    TTestScript script;
    const bool saved = Run(script, [&](TfmGroupEdit* form) {
        ChooseDetail(form, QStringLiteral("Nickname"));
        // The focus is looked up again for every character, because the first key may open an
        // in-place editor that takes the focus; sending the whole text to one widget could then
        // lose or misplace the rest.
        const auto type = [](const QString& text) {
            for (const QChar c : text) {
                QWidget* focus = QApplication::focusWidget();
                ASSERT_NE(focus, nullptr);
                QTest::keyClicks(focus, QString(c));
            }
        };
        // The row is chosen before the box is used; the choice has to survive the move of focus
        // for Update Grid to fill LAMB2.
        ClickCell(form, 0, RowOf(form, QStringLiteral("LAMB2")));
        GridDriving::Activate(form->edtValue);
        QTest::mouseClick(form->edtValue, Qt::LeftButton);
        type(QStringLiteral("Nick2"));
        EXPECT_EQ(form->edtValue->Text(), QStringLiteral("Nick2"));
        FormDriving::Click(*form, QStringLiteral("btnUpdateGrid"));
        EXPECT_EQ(form->grdAnimals->Cells(1, RowOf(form, QStringLiteral("LAMB2"))), QStringLiteral("Nick2"));
        GridDriving::Activate(form->grdAnimals);
        ClickCell(form, 1, RowOf(form, QStringLiteral("LAMB1")));
        type(QStringLiteral("Nick1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        EXPECT_EQ(form->grdAnimals->Cells(1, RowOf(form, QStringLiteral("LAMB1"))), QStringLiteral("Nick1"));
        FormDriving::Click(*form, QStringLiteral("btnSave"));
        FormDriving::Click(*form, QStringLiteral("btnClose"));
    });
    EXPECT_TRUE(saved);
    EXPECT_EQ(Stored(Lamb1, "NickName"), QStringLiteral("Nick1"));
    EXPECT_EQ(Stored(Lamb2, "NickName"), QStringLiteral("Nick2"));
    // EWE was never chosen or typed into, so a value here would mean that an edit had spread to
    // other rows.
    EXPECT_EQ(Stored(Ewe, "NickName"), QStringLiteral("NULL"));
}

// A choice from a cell's drop-down is stored as its code.
TEST_F(GroupEdit, DropDownChoicesAreStoredAsTheirCodes)
{
    // Field builds the LT_ configuration key and Caption the entry in the detail list. Chosen is
    // the text typed into the drop-down, and Stored the code then expected in Column: Hand becomes
    // H, for example.
    struct TChoiceCase {
        const char* Field;
        const char* Caption;
        const char* Chosen;
        const char* Column;
        const char* Stored;
    };
    for (const TChoiceCase c : {TChoiceCase{"RearType", "Rear Type", "Hand", "RearType", "H"},
                                TChoiceCase{"BornBy", "Born By", "AI Sired (AI)", "BornBy", "AI"},
                                TChoiceCase{"Sex", "Sex", "Neuter", "Sex", "N"}}) {
        SetConfigStringMultiple(clSystem, QStringLiteral("LT_") + QLatin1String(c.Field), QLatin1String(c.Caption), QStringLiteral("True"), QString(), QString(),
                                QString());
        TTestScript script;
        Run(script, [&](TfmGroupEdit* form) {
            ChooseDetail(form, QLatin1String(c.Caption));
            const int lamb = RowOf(form, QStringLiteral("LAMB2"));
            GridDriving::Activate(form->grdAnimals);
            ClickCell(form, 1, lamb);
            GridDriving::Type(QLatin1String(c.Chosen));
            GridDriving::Key(Qt::Key_Return);
            ClickCell(form, 1, RowOf(form, QStringLiteral("OLD")));
            // Before the save the cell still shows the full text of the choice; the code is
            // checked in the table afterwards.
            EXPECT_EQ(form->grdAnimals->Cells(1, lamb), QLatin1String(c.Chosen)) << c.Field;
            FormDriving::Click(*form, QStringLiteral("btnSave"));
            FormDriving::Click(*form, QStringLiteral("btnClose"));
        });
        EXPECT_EQ(Stored(Lamb2, c.Column), QLatin1String(c.Stored)) << c.Field;
        delete IARMainForm();
        delete Main;
        Main = nullptr;
    }
}

} // namespace

namespace {

// Dates typed into the date cells are read in the user's date format and shown in the short date
// format: a two-digit year, a day and month of this year, letters not taken; a date that is none is
// refused and the cell keeps its date; F4 picks one from the calendar. Save stores what the cells show.
TEST_F(GroupEdit, TypedDatesAreReadInTheUsersFormat)
{
    SetConfigStringMultiple(clSystem, QStringLiteral("LT_BirthDate"), QStringLiteral("Birth Date"), QStringLiteral("True"), QString(), QString(), QString());
    // Taken from the clock because a date typed without a year falls in the current one, so the
    // expected value moves with it.
    const int year = QDate::currentDate().year();
    struct TDateCase {
        const char* Vid;
        int AnimalID;
        const char* Typed; // nullptr: F4 and the calendar
        TDateTime Stored;
    };
    // Day comes before month: 5/6 is 5 June and 3/2/21 is 3 February 2021. Dropping the letters
    // from 1x2/1y0/2014 leaves 12/10/2014, so 12 October. There is no 31 February, so SON keeps
    // the 1 January 2019 from SetUp.
    const TDateCase cases[] = {
        {"EWE", Ewe, "5/6", Day(year, 6, 5)},
        {"LAMB1", Lamb1, nullptr, Day(2022, 7, 14)},
        {"LAMB2", Lamb2, "3/2/21", Day(2021, 2, 3)},
        {"OLD", OldRam, "1x2/1y0/2014", Day(2014, 10, 12)},
        {"SON", Son, "31/2/2021", Day(2019, 1, 1)},
    };
    TTestScript script;
    // Only LAMB1 has no typed text and so opens the calendar, which must start at its birth date
    // of 1 August 2023.
    script.ExpectForm(QStringLiteral("kxCalender")).Do([](TForm& f) {
        auto* calendar = dynamic_cast<TkxCalender*>(&f);
        ASSERT_NE(calendar, nullptr);
        EXPECT_EQ(calendar->ShownDate(), Day(2023, 8, 1)) << "the calendar opens on the cell's date";
        calendar->SetDate(Day(2022, 7, 14));
        calendar->OK->Click();
    });
    script.ExpectMessage(QStringLiteral("\"31/2/2021\" is not a valid date")).Answer(mrOk);
    const bool saved = Run(script, [&](TfmGroupEdit* form) {
        ChooseDetail(form, QStringLiteral("Birth Date"));
        GridDriving::Activate(form->grdAnimals);
        for (const TDateCase& c : cases) {
            ClickCell(form, 1, RowOf(form, QLatin1String(c.Vid)));
            if (c.Typed) {
                GridDriving::Type(QLatin1String(c.Typed));
                GridDriving::Key(Qt::Key_Return);
            } else
                GridDriving::Key(Qt::Key_F4);
        }
        // Leaving the last cell reads it.
        ClickCell(form, 1, RowOf(form, QStringLiteral("EWE")));
        // Compared in a second loop, once every cell has been left, so that a later edit
        // disturbing an earlier row would show.
        for (const TDateCase& c : cases)
            EXPECT_EQ(form->grdAnimals->Cells(1, RowOf(form, QLatin1String(c.Vid))), DateToStr(c.Stored)) << c.Vid;
        FormDriving::Click(*form, QStringLiteral("btnSave"));
        FormDriving::Click(*form, QStringLiteral("btnClose"));
    });
    EXPECT_TRUE(saved);
    // The stored date is a number of days, so it is compared as a double with the same date
    // converted.
    for (const TDateCase& c : cases)
        EXPECT_EQ(Scalar(QStringLiteral("SELECT BirthDate FROM SA_AllAnimals WHERE AnimalID = %1").arg(c.AnimalID)).toDouble(), double(c.Stored)) << c.Vid;
}

// A fate's date typed over the one Update Grid put in is the date stored and the one the stocked
// paddocks are replayed from.
TEST_F(GroupEdit, ATypedFateDateIsStoredAndReplayedFrom)
{
    const QString disease = Rows(QStringLiteral("SELECT Name FROM LS_Fates WHERE FateID = 101")).value(0);
    ASSERT_FALSE(disease.isEmpty());
    TTestScript script;
    Run(script, [&](TfmGroupEdit* form) {
        ChooseDetail(form, QStringLiteral("Fate"));
        form->cbValue->UserSelect(form->cbValue->Items().IndexOf(disease));
        // The date Update Grid will put in. It is later than the one typed afterwards, so the two
        // cannot be confused in the checks.
        form->dtpValue2->SetDate(Day(2024, 3, 10));
        const int lamb = RowOf(form, QStringLiteral("LAMB2"));
        ClickCell(form, 0, lamb);
        FormDriving::Click(*form, QStringLiteral("btnUpdateGrid"));
        EXPECT_EQ(form->grdAnimals->Cells(2, lamb), DateToStr(Day(2024, 3, 10)));
        GridDriving::Activate(form->grdAnimals);
        // Column 2 holds the fate's date beside the fate itself in column 1.
        ClickCell(form, 2, lamb);
        // Read day first this is 2 March 2024; read month first it would be 3 February and fail
        // the checks below.
        GridDriving::Type(QStringLiteral("2/3/24"));
        GridDriving::Key(Qt::Key_Return);
        FormDriving::Click(*form, QStringLiteral("btnSave"));
        EXPECT_EQ(form->grdAnimals->Cells(2, lamb), DateToStr(Day(2024, 3, 2)));
        FormDriving::Click(*form, QStringLiteral("btnClose"));
    });
    // A single replay, from the typed 2 March; the 10 March it replaced must leave no trace.
    EXPECT_EQ(Replays, QList<TDateTime>{Day(2024, 3, 2)});
    EXPECT_EQ(Scalar(QStringLiteral("SELECT FateDate FROM SA_AllAnimals WHERE AnimalID = %1").arg(Lamb2)).toDouble(), double(Day(2024, 3, 2)));
}

} // namespace
