// The bulk add from the main window: five free tags, a numeric trait left at 0 and a text trait left
// empty, into the ewes on the flat; and a failed animal left out whole.

#include "Animals/fmBulkAdd.h"
#include "Shared/Common/LSWizardData.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/Vcl.h"
#include "tests/Animals/AnimalsFixture.h"
#include "tests/Animals/FormDriving.h"
#include "tests/Support/FaultInjection.h"
#include "tests/Support/GridDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QScopedValueRollback>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Runs the bulk add form through scripted sessions, and calls AddBulkAnimals directly, then
// compares the rows left in the database. Setup seeds free tags, traits and a counted mob; the
// tests use these as the form's starting choices. A form's steps are queued on a TTestScript
// before the form is opened, because they run while it is showing, and Verify follows once it has
// closed. One test goes through the main window, while the others open the form or call the add
// without it.
class BulkAdd : public AnimalsFixture {
protected:
    void SetUp() override
    {
        AnimalsFixture::SetUp();
        // A fatal failure in the base setup returns from that function alone, so without this
        // check the inserts below would still run on a half-built fixture.
        if (HasFatalFailure())
            return;
        // Assigned 0 and AssignedTo 0 make a tag free, so T1 to T5 are what the form lists as
        // available.
        for (int i = 1; i <= 5; ++i)
            Exec(QStringLiteral("INSERT INTO SA_VIDList (ClientID, VisualID, Assigned, AssignedTo) VALUES (1, 'T%1', 0, 0)").arg(i));
        // Being both current and in the bulk add gives this trait and the next a row in the form,
        // hence the two traits the tests start from.
        Exec(QStringLiteral("INSERT INTO SA_TraitList (ClientID, TraitID, TraitLongName, TraitType, IsCurrent, IsInBulkAdd) VALUES (1, 61, 'Fleece', 'N', "
                            "True, True)"));
        Exec(QStringLiteral("INSERT INTO SA_TraitList (ClientID, TraitID, TraitLongName, TraitType, IsCurrent, IsInBulkAdd) VALUES (1, 62, 'Remark', 'T', "
                            "True, True)"));
        // The tally of 10 is what the pick list later shows as "[10 Unidentified]" beside the flat
        // and its mob.
        Exec(QStringLiteral("INSERT INTO LS_StkdPdks (ClientID, JobNo, Sequence, TheDate, MobID, PdkID, Tally, [Current]) VALUES (1, 900, 1, %1, %2, %3, 10, "
                            "True)")
                 .arg(Day(2024, 1, 1))
                 .arg(Ewes)
                 .arg(Flat));
    }
    void TearDown() override
    {
        // The window goes before the base fixture is torn down. Tests that never open it leave the
        // pointer null, which delete accepts.
        delete Main;
        Main = nullptr;
        AnimalsFixture::TearDown();
    }
};

TEST_F(BulkAdd, FiveTagsBecomeFiveAnimalsInTheMob)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmBulkAdd")).Do([](TForm& f) {
        auto* form = dynamic_cast<TfmBulkAdd*>(&f);
        // An ASSERT inside a script step leaves that lambda, not the whole test, so it guards the
        // uses of form below it.
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->lbAvailable->Count(), 5);
        EXPECT_EQ(form->Traits.size(), 2);
        GridDriving::Click(form->btnAddAll);
        EXPECT_EQ(form->lblSelected->Text(), QStringLiteral("Number Selected : <b>5</b>"));
        // The plain advance of the text also counts the characters of the markup, so a label that
        // renders the bold is narrower than that.
        EXPECT_LT(form->lblSelected->sizeHint().width(), form->lblSelected->fontMetrics().horizontalAdvance(form->lblSelected->Text()))
            << "the count shows in bold, not its tags";
        form->cbSex->UserSelect(form->cbSex->Items().IndexOf(QStringLiteral("Female")));
        // This click opens the pick list, so the fmPickList step queued below runs inside it, and
        // the edit is filled by the time the click returns.
        GridDriving::Click(form->btnMobPdk);
        EXPECT_EQ(form->edtMobPdk->Text(), QStringLiteral("Flat : EWE05A"));
        GridDriving::Click(form->btnApply);
        // Applying empties the chosen list, so the same tags cannot be applied a second time from
        // it.
        EXPECT_EQ(form->lbChosen->Count(), 0);
        GridDriving::Click(form->btnClose);
    });
    script.ExpectForm(QStringLiteral("fmPickList")).Do([](TForm& f) {
        auto* list = FindControl<TListBox>(&f, QStringLiteral("lbPick"));
        ASSERT_EQ(list->Items().Text(), QStringLiteral("Flat : EWE05A [10 Unidentified]\n"));
        // The click goes to the viewport because item rectangles are given in its coordinates, not
        // in those of the surrounding list widget.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->ItemRect(0).center());
        GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btOK")));
    });
    Main = OpenMain();
    // The form opens inside this command, which returns after the step has clicked Close; the rows
    // can be read from then on.
    Main->RunCommand(QStringLiteral("SANewAnimalsClick"), nullptr);
    script.Verify();
    // Rows joins the columns of a record with "|". Both the mob and the paddock have ID 12 here,
    // so the repeated number is not one column read twice.
    EXPECT_EQ(Rows(QStringLiteral("SELECT VisualID, Sex, Status, MobID, PdkID FROM SA_AllAnimals ORDER BY VisualID")),
              (QStringList{"T1|F|0|12|12", "T2|F|0|12|12", "T3|F|0|12|12", "T4|F|0|12|12", "T5|F|0|12|12"}));
    // A numeric trait left at 0 is still recorded, giving five rows for trait 61, while the empty
    // text trait 62 leaves none.
    EXPECT_EQ(Rows(QStringLiteral("SELECT TraitID, Rate FROM SA_TraitRecs")), (QStringList{"61|0", "61|0", "61|0", "61|0", "61|0"}));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SA_StkdPdks WHERE JobNo = -1 AND ToMobID = 12 AND ToPdkID = 12")).toInt(), 5);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SA_Jobs WHERE JobNo = -1")).toInt(), 5);
    // A booked tag needs both the flag and the ID of its animal; checking the flag alone would
    // miss a tag booked to nobody.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SA_VIDList WHERE Assigned <> 0 AND AssignedTo > 0")).toInt(), 5);
}

// A failure at any row of any of five animals (its record, a trait row, its creation move or job, its
// tag booked) adds none of them and reports the animal it met; every tag stays free. Without a failure
// the five are added.
TEST_F(BulkAdd, AFailureAtAnyAnimalAddsNone)
{
    TVIDCandidates tags;
    for (int i = 1; i <= 5; ++i) {
        TVIDListObj t;
        t.VisualID = QStringLiteral("T%1").arg(i);
        tags.push_back(t);
    }
    TBulkDetails d;
    d.TraitDate = Day(2024, 5, 1);
    d.MobID = Ewes;
    d.PdkID = Flat;
    const QList<TBulkTraitValue> traits{TBulkTraitValue{61, 0, 2.5, {}, false, 0}};
    using TestSupport::TWriteKind;
    // Nth counts writes of one kind to one table. With a single trait, an animal writes one row to
    // a table, so the third SA_TraitRecs insert belongs to T3, the tag expected in the message.
    struct Case {
        const char* Table;
        TWriteKind Kind;
        int Nth;
        const char* Tag;
    };
    // Gathers the rows of the five tables a bulk add writes to, so one comparison shows a leftover
    // in any of them. Before the add it holds just the five tags, as "T1|0|0" and so on.
    const auto state = [this] {
        return Rows(QStringLiteral("SELECT VisualID FROM SA_AllAnimals ORDER BY VisualID")) + Rows(QStringLiteral("SELECT AnimalID FROM SA_TraitRecs"))
               + Rows(QStringLiteral("SELECT AnimalID FROM SA_StkdPdks")) + Rows(QStringLiteral("SELECT AnimalID FROM SA_Jobs"))
               + Rows(QStringLiteral("SELECT VisualID, Assigned, AssignedTo FROM SA_VIDList ORDER BY VisualID"));
    };
    const QStringList before = state();
    for (const Case c : {Case{"SA_AllAnimals", TWriteKind::Insert, 1, "T1"}, Case{"SA_AllAnimals", TWriteKind::Insert, 5, "T5"},
                         Case{"SA_TraitRecs", TWriteKind::Insert, 3, "T3"}, Case{"SA_StkdPdks", TWriteKind::Insert, 2, "T2"},
                         Case{"SA_Jobs", TWriteKind::Insert, 4, "T4"}, Case{"SA_VIDList", TWriteKind::Update, 5, "T5"}}) {
        SCOPED_TRACE(std::string(c.Table) + " row " + std::to_string(c.Nth));
        auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QString::fromLatin1(c.Table), c.Kind, c.Nth);
        QStringList failures;
        const QList<int> added = AddBulkAnimals(tags, d, traits, failures);
        // Shows that the failing write was really reached; otherwise an empty result could have
        // come from some other cause. It must be read before the reset, which empties the pointer.
        EXPECT_GE(fault->Counted(), c.Nth);
        fault.reset();
        EXPECT_TRUE(added.isEmpty());
        // Has to be fatal, since first() may not be called on an empty list.
        ASSERT_EQ(failures.size(), 1);
        EXPECT_TRUE(failures.first().startsWith(QString::fromLatin1(c.Tag) + QStringLiteral(": "))) << failures.first().toStdString();
        EXPECT_EQ(state(), before);
    }
    QStringList failures;
    // The same tags, details and traits now succeed, so the failures above came from the injected
    // fault and left nothing that blocks a retry.
    EXPECT_EQ(AddBulkAnimals(tags, d, traits, failures).size(), 5);
    EXPECT_TRUE(failures.isEmpty());
    EXPECT_EQ(Rows(QStringLiteral("SELECT VisualID FROM SA_AllAnimals ORDER BY VisualID")), (QStringList{"T1", "T2", "T3", "T4", "T5"}));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SA_VIDList WHERE Assigned <> 0")).toInt(), 5);
}

} // namespace

namespace {

// The traits of a bulk add are chosen for the whole dataset: "&Remove Trait" and "&Insert Trait" store the
// choice at once; after "Traits List..." a trait no longer current loses its row and a list row takes its
// trait's new entries, keeping the one shown when it is still offered.
TEST_F(BulkAdd, TraitRowsChosenForTheDataset)
{
    // A list trait holds its entries in ListItem, each ended by a comma. It is current but not in
    // the bulk add, so it has no row at first and is offered for insertion.
    Exec(QStringLiteral("INSERT INTO SA_TraitList (ClientID, TraitID, TraitLongName, TraitType, ListItem, IsCurrent, IsInBulkAdd) VALUES (1, 63, 'Colour', "
                        "'L', 'Red,Black,', True, False)"));
    // Reads the stored choice rather than the form, so it shows whether a menu click was saved at
    // once, before the form closes.
    const auto chosen = [this] { return Rows(QStringLiteral("SELECT TraitID FROM SA_TraitList WHERE IsInBulkAdd <> 0 ORDER BY TraitID")); };
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmBulkAdd")).Do([&](TForm& f) {
        auto* form = dynamic_cast<TfmBulkAdd*>(&f);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->Traits.size(), 2);
        // The button fills the choice menu, and clicking an item then makes the change, so the two
        // clicks must come in this order.
        GridDriving::Click(form->btnRemoveTrait);
        form->TraitChoiceMenu->Items()->Find(QStringLiteral("Remark"))->Click();
        EXPECT_EQ(chosen(), QStringList{"61"});
        ASSERT_EQ(form->Traits.size(), 1);
        GridDriving::Click(form->btnInsertTrait);
        // The two offered are Remark, removed just above, and Colour, which was never in.
        EXPECT_EQ(form->TraitChoiceMenu->Items()->Count(), 2);
        form->TraitChoiceMenu->Items()->Find(QStringLiteral("Colour"))->Click();
        EXPECT_EQ(chosen(), (QStringList{"61", "63"}));
        // The input control of a trait is named "comp" followed by the trait's ID.
        auto* colour = FindControl<TComboBox>(form, QStringLiteral("comp63"));
        ASSERT_NE(colour, nullptr);
        colour->UserSelect(colour->Items().IndexOf(QStringLiteral("Black")));
        // Opens the set-up form, whose step below edits the traits before this click returns.
        // Fleece then loses its row, leaving Colour alone.
        GridDriving::Click(form->btnTraitsList);
        EXPECT_EQ(form->Traits.size(), 1);
        // The pointer fetched earlier is used again: the box is refilled in place, and Black stays
        // selected because it is in the new entries too.
        EXPECT_EQ(colour->Items().Text(), QStringLiteral("Black\nWhite\n"));
        EXPECT_EQ(colour->Text(), QStringLiteral("Black"));
        EXPECT_TRUE(form->dtTraitDate->isVisible());
        GridDriving::Click(form->btnRemoveTrait);
        form->TraitChoiceMenu->Items()->Find(QStringLiteral("Colour"))->Click();
        // With the last row gone there is nothing to remove and no trait to date, so the button is
        // disabled and the date hidden.
        EXPECT_FALSE(form->btnRemoveTrait->Enabled());
        EXPECT_FALSE(form->dtTraitDate->isVisible());
        GridDriving::Click(form->btnClose);
    });
    // What the trait set-up changed: the fleece trait no longer current, the colours changed.
    script.ExpectForm(QStringLiteral("fmSetup")).Do([this](TForm& f) {
        Exec(QStringLiteral("UPDATE SA_TraitList SET IsCurrent = False WHERE TraitID = 61"));
        Exec(QStringLiteral("UPDATE SA_TraitList SET ListItem = 'Black,White,' WHERE TraitID = 63"));
        GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btnClose")));
    });
    ShowBulkAddAnimals(false);
    script.Verify();
    // Trait 61 stays chosen although its row disappeared: no longer being current hides a trait
    // without clearing its stored choice.
    EXPECT_EQ(chosen(), QStringList{"61"});
}

} // namespace

namespace {

// Opened from the livestock wizard, the birth date cannot be later than the activity's date; in a births
// activity it is that date and cannot be changed. The animals added carry the date shown.
TEST_F(BulkAdd, BirthDateBoundByTheWizardsActivity)
{
    const TDateTime activity = Day(2024, 3, 5);
    // The wizard data is global, so the rollbacks restore it at the end of the test, even after a
    // failed assertion, and later tests do not inherit the activity.
    QScopedValueRollback<TDateTime> date(glsWizardData.TheDate, activity);
    QScopedValueRollback<int> activityID(glsWizardData.ActivityID, 0);
    // Fixed means that the date and its label are disabled. Each case has its own tag, since the
    // first run books T1.
    struct Case {
        int Activity;
        const char* Tag;
        bool Fixed;
    };
    for (const Case c : {Case{1162, "T1", true}, Case{1153, "T2", false}}) {
        SCOPED_TRACE(c.Activity);
        glsWizardData.ActivityID = c.Activity;
        // Kept outside the step because the form is gone when the stored date is compared.
        TDateTime shown = 0;
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmBulkAdd")).Do([&](TForm& f) {
            auto* form = dynamic_cast<TfmBulkAdd*>(&f);
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(double(form->dtBirthDate->Date()), double(activity));
            EXPECT_EQ(form->dtBirthDate->isEnabled(), !c.Fixed);
            EXPECT_EQ(form->lblBirthDate->isEnabled(), !c.Fixed);
            EXPECT_EQ(form->edtMobPdk->Text(), QStringLiteral("Unavailable in wizard"));
            if (!c.Fixed) {
                // A later day cannot be chosen; an earlier one can.
                form->dtBirthDate->setFocus();
                // Up and Down change the section in use, so the day must be selected first. Up
                // would give 6 March and is held at the 5th; Down gives the 4th.
                form->dtBirthDate->setCurrentSection(QDateTimeEdit::DaySection);
                QTest::keyClick(form->dtBirthDate, Qt::Key_Up);
                EXPECT_EQ(double(form->dtBirthDate->Date()), double(activity));
                QTest::keyClick(form->dtBirthDate, Qt::Key_Down);
                EXPECT_EQ(double(form->dtBirthDate->Date()), double(activity) - 1);
            }
            // Must be taken before Clear, which puts the activity's date back: for T2 it is 4
            // March, not the 5th.
            shown = form->dtBirthDate->Date();
            FormDriving::ClickItem(f, QStringLiteral("lbAvailable"), QString::fromLatin1(c.Tag));
            GridDriving::Click(form->btnAdd);
            GridDriving::Click(form->btnApply);
            // Clearing the details gives the activity's date again.
            GridDriving::Click(form->btnClear);
            EXPECT_EQ(double(form->dtBirthDate->Date()), double(activity));
            GridDriving::Click(form->btnClose);
        });
        EXPECT_TRUE(ShowBulkAddAnimals(true));
        script.Verify();
        EXPECT_EQ(Scalar(QStringLiteral("SELECT BirthDate FROM SA_AllAnimals WHERE VisualID = '%1'").arg(QString::fromLatin1(c.Tag))).toDouble(),
                  double(shown));
    }
}

} // namespace
