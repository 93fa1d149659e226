// The animal filter and the parent search: the conditions of the criteria, the literal match of a typed
// visual ID, the criteria kept for the next time, the filter from the Individual Animal Records screen
// and a sire chosen from the animals found.

#include "Animals/AnimalFilter.h"
#include "Animals/fmIARMain.h"
#include "Animals/sa_SearchAnimal.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/Vcl.h"
#include "tests/Animals/AnimalsFixture.h"
#include "tests/Support/GridDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

using Conditions = QStringList;

// A click on a criterion's box, where a person clicks: on the box itself.
void Tick(TForm& f, const QString& name)
{
    // The lookup is by control name. A failed ASSERT below returns from this helper only, so the
    // calling step would carry on without the tick.
    auto* box = FindControl<TCheckBox>(&f, name);
    ASSERT_NE(box, nullptr);
    GridDriving::Activate(box);
    // The point is seven pixels from the left edge at half height. Without a position QTest clicks
    // the centre of the widget, which can lie past the box and its caption when the control is
    // wide.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(7, box->height() / 2));
    // A click toggles, so a box that was already ticked ends unticked and is reported here.
    EXPECT_TRUE(box->Checked()) << name.toStdString();
}

// The criteria, one ticked at a time (or a few), and what they give.
TEST(AnimalFilterConditions, EachCriterionGivesItsConditionAndName)
{
    // Each case fills a fresh set of criteria through its function and names the exact conditions,
    // in order, and the description expected back.
    struct Case {
        const char* name;
        std::function<void(TAnimalFilterCriteria&)> set;
        Conditions conditions;
        const char* description;
    };
    // The mob condition goes into the criteria as finished SQL and is expected back unchanged, so
    // one string serves as both input and expectation.
    const QString mob = QStringLiteral("(SA_AllAnimalsDetails.MobID in (Select MobId from MobIDFilter where UserID = 1))");
    // Ticking sets only the flag; the value belonging to a criterion is set separately, which lets
    // a case tick one and leave its value empty.
    const auto tick = [](TAnimalFilterCriteria& c, std::initializer_list<int> numbers) {
        for (int n : numbers)
            c.Ticked[n] = true;
    };
    // A ticked criterion without a value gives no condition, yet the paddock is still named in the
    // description while the season is not. The yards give -1 whatever PdkID holds, here 7. Typed
    // wildcards are bracketed, so A_1% becomes A[_]1[%] and only the added star matches freely. A
    // cause of death drops the mob condition though the description keeps Mob; a culling reason
    // keeps it, placed after the fate although the mob was ticked too.
    const std::vector<Case> cases = {
        {"not current", [&](auto& c) { tick(c, {acStatus}); c.StatusIndex = 8; }, {"(SA_AllAnimalsDetails.Status  <> 0)"}, "Status"},
        {"dead", [&](auto& c) { tick(c, {acStatus}); c.StatusIndex = 3; }, {"(SA_AllAnimalsDetails.Status  = 3)"}, "Status"},
        {"visual ID", [&](auto& c) { tick(c, {acVisualID}); c.VisualID = QStringLiteral("AB12"); },
         {"(SA_AllAnimalsDetails.VisualID LIKE 'AB12*')"}, "Visual ID"},
        {"visual ID with wildcards", [&](auto& c) { tick(c, {acVisualID}); c.VisualID = QStringLiteral("A_1%"); },
         {"(SA_AllAnimalsDetails.VisualID LIKE 'A[_]1[%]*')"}, "Visual ID"},
        {"paddock without one chosen", [&](auto& c) { tick(c, {acPaddock}); }, {}, "Pdk"},
        {"the yards", [&](auto& c) { tick(c, {acPaddock}); c.PdkText = QStringLiteral("*Common* : *Yards*"); c.PdkID = 7; },
         {"(SA_AllAnimalsDetails.PdkID = -1)"}, "Pdk"},
        {"mob and a cause of death", [&](auto& c) { tick(c, {acMob, acFate}); c.MobCondition = mob; c.FateID = 101; c.FateIsDeathCause = true; },
         {"(SA_AllAnimalsDetails.FateID = 101)"}, "Mob, Fate ID"},
        {"mob and a culling reason", [&](auto& c) { tick(c, {acMob, acFate}); c.MobCondition = mob; c.FateID = 111; },
         {"(SA_AllAnimalsDetails.FateID = 111)", mob}, "Mob, Fate ID"},
        {"mob and sex", [&](auto& c) { tick(c, {acMob, acSex}); c.MobCondition = mob; c.SexText = QStringLiteral("Male"); },
         {mob, "(SA_AllAnimalsDetails.Sex = 'M')"}, "Mob, Sex"},
        {"the empty season", [&](auto& c) { tick(c, {acSeason}); }, {}, ""},
        {"a nickname with a quote", [&](auto& c) { tick(c, {acNickname}); c.Nickname = QStringLiteral("O'Neil"); },
         {"(SA_AllAnimalsDetails.NickName = 'O''Neil')"}, "Nickname"},
        {"not flagged", [&](auto& c) { tick(c, {acFlagged}); }, {"(SA_AllAnimalsDetails.Flagged = 0)"}, "Flagged"},
        {"transferred in", [&](auto& c) { tick(c, {acParty}); c.PartyChoice = pcTransferredIn; c.PartyIDs = {3, 5}; },
         {"(SA_AllAnimalsDetails.animalid in (select sa_jobs.animalid from sa_jobs inner join ls_mobstats on ls_mobstats.JobNo = sa_jobs.JobNo and "
          "ls_mobstats.activityid = sa_jobs.operationid where ls_mobstats.activityid = 1174 and ls_mobstats.clientid in (3,5) ))"},
         "[Bought,Sold,Transferred]"},
    };
    for (const Case& k : cases) {
        TAnimalFilterCriteria c;
        k.set(c);
        const TAnimalFilterResult r = BuildAnimalFilter(c);
        EXPECT_EQ(r.Conditions, k.conditions) << k.name;
        EXPECT_EQ(r.Description, QString::fromLatin1(k.description)) << k.name;
    }
    // For animals transferred out the chosen parties come back as a comma-separated list in a
    // field of their own, apart from the conditions checked above.
    TAnimalFilterCriteria out;
    out.Ticked[acParty] = true;
    out.PartyChoice = pcTransferredOut;
    out.PartyIDs = {4, 9};
    EXPECT_EQ(BuildAnimalFilter(out).TransferredOutIDs, QStringLiteral("4,9"));
    // With nothing to filter by, the statement has no WHERE at all. Otherwise the condition passed
    // in comes first and the new ones are joined to it with AND.
    EXPECT_EQ(AnimalFilterStatement(QString(), QString(), {}), QStringLiteral("SELECT * FROM SA_AllAnimalsDetails "));
    EXPECT_EQ(AnimalFilterStatement(QString(), QStringLiteral("(A = 1)"), {QStringLiteral("(B = 2)")}),
              QStringLiteral("SELECT * FROM SA_AllAnimalsDetails  WHERE (A = 1) AND (B = 2)"));
}

// The saved parties are cut at whole IDs, never inside one.
TEST(AnimalFilterConditions, SavedPartiesAreCutAtWholeIDs)
{
    // A hundred IDs of four digits make 499 characters with their commas. Sixteen of them take 79
    // characters and a seventeenth would need 84, so four pieces of at most 80 hold 64 IDs at most
    // and the rest are left out.
    QStringList ids;
    for (int i = 1000; i < 1100; ++i)
        ids << QString::number(i);
    const QStringList pieces = SplitAtWholeIDs(ids.join(QLatin1Char(',')), 80, 4);
    ASSERT_EQ(pieces.size(), 4);
    for (const QString& p : pieces) {
        EXPECT_LE(p.size(), 80);
        // A cut inside an ID would leave a fragment such as 10, which is not in the list.
        for (const QString& id : p.split(QLatin1Char(',')))
            EXPECT_TRUE(ids.contains(id)) << id.toStdString();
    }
    // A text that fits gives a single piece; the list is not padded to four.
    EXPECT_EQ(SplitAtWholeIDs(QStringLiteral("1,2"), 80, 4), QStringList{QStringLiteral("1,2")});
}

// Gives the dialog tests a small herd of three males and two females, chosen so that each search
// has a known answer, and a way to run the statement a filter returns.
class AnimalSearch : public AnimalsFixture {
protected:
    void SetUp() override
    {
        AnimalsFixture::SetUp();
        // A failed ASSERT in the base SetUp ends only that function, so the failure has to be
        // asked for before animals are added to a database that may not be ready.
        if (HasFatalFailure())
            return;
        // Read as wildcards, A_1% would match all three males; read literally, it fits only the
        // first.
        AddAnimal(201, QStringLiteral("A_1%"), QStringLiteral("M"));
        AddAnimal(202, QStringLiteral("AB1%x"), QStringLiteral("M"));
        AddAnimal(203, QStringLiteral("AX1Y"), QStringLiteral("M"));
        // The two females carry the statuses 3 and 8, so they are the ones a search for animals
        // not current finds, and their sex keeps them out of a search for sires.
        AddAnimal(204, QStringLiteral("EW204"), QStringLiteral("F"), 0, 0, 0, 3);
        AddAnimal(205, QStringLiteral("EW205"), QStringLiteral("F"), 0, 0, 0, 8);
    }
    void TearDown() override
    {
        // The screen is deleted before the main form, and both before the base teardown. Deleting
        // a null pointer does nothing, and Main is reset so that the next test does not meet a
        // dangling pointer.
        delete IARMainForm();
        delete Main;
        Main = nullptr;
        AnimalsFixture::TearDown();
    }
    QStringList Found(const QString& statement)
    {
        QStringList vids;
        // The order is appended here, so the statement must not bring its own; it makes the result
        // comparable as a list.
        auto q = OpenQuery(statement + QStringLiteral(" ORDER BY VisualID"), ooReRaise);
        for (; !q->Eof(); q->Next())
            vids << q->FieldByName("VisualID")->AsString();
        return vids;
    }
};

// Typed into the dialog, "A_1%" finds only the animal of that visual ID; the criteria are kept and used
// again without the dialog.
TEST_F(AnimalSearch, ATypedVisualIDIsMatchedLiterallyAndKept)
{
    // The steps are scripted before the call that opens the dialog, because that call returns only
    // once the dialog has closed.
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmSearchAnimal")).Do([](TForm& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Filter By"));
        Tick(f, QStringLiteral("cbxCrit11"));
        auto* edit = FindControl<TEdit>(&f, QStringLiteral("edCrit11"));
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("A_1%"));
        GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btSelect")));
    });
    QString statement = QStringLiteral("given"), description;
    ASSERT_TRUE(ShowAnimalFilter(true, statement, description));
    script.Verify();
    EXPECT_EQ(description, QStringLiteral("Visual ID"));
    EXPECT_EQ(Found(statement), QStringList{QStringLiteral("A_1%")});
    // Both texts start empty, so equality with the first call shows they were filled from the kept
    // criteria. This depends on the confirmed search above having run first.
    QString again, againDescription;
    ASSERT_TRUE(ShowAnimalFilter(false, again, againDescription));
    EXPECT_EQ(again, statement);
    EXPECT_EQ(againDescription, description);
}

// Cancel leaves the statement as given and the description empty.
TEST_F(AnimalSearch, CancelLeavesTheStatement)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmSearchAnimal")).Do([](TForm& f) { GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btCancel"))); });
    // Distinct starting texts show the difference: the statement survives a cancel, while the old
    // description is cleared.
    QString statement = QStringLiteral("given"), description = QStringLiteral("old");
    EXPECT_FALSE(ShowAnimalFilter(true, statement, description));
    script.Verify();
    EXPECT_EQ(statement, QStringLiteral("given"));
    EXPECT_EQ(description, QString());
}

// "Filter Animals By..." of the screen lists the animals that are not current, picked in the dialog.
TEST_F(AnimalSearch, TheScreensFilterListsTheAnimalsFound)
{
    OpenMain()->RunCommand(QStringLiteral("SARecordClick"), nullptr);
    TfmIARMain* form = IARMainForm();
    ASSERT_NE(form, nullptr);
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmSearchAnimal")).Do([](TForm& f) {
        Tick(f, QStringLiteral("cbxCrit7"));
        auto* status = FindControl<TComboBox>(&f, QStringLiteral("cbCrit7"));
        // The entry is looked up by its text, so the step does not depend on its position in the
        // list.
        status->UserSelect(status->Items().IndexOf(QStringLiteral("Not Current")));
        GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btSelect")));
    });
    TMenuItem* filter = form->ShowListItem(2);
    ASSERT_NE(filter, nullptr);
    // The item was fetched by position, so its caption is checked before it is clicked.
    EXPECT_EQ(filter->Caption(), QStringLiteral("Filter Animals By..."));
    filter->Click();
    script.Verify();
    // Only the females with statuses 3 and 8 remain.
    EXPECT_EQ(form->AnimalCount(), 2);
    EXPECT_EQ(form->StatusBar1->Panels()[3]->Text(), QStringLiteral(" Filtered by Status"));
}

// The parent search for "m" looks for sires: the males found by visual ID, one chosen.
TEST_F(AnimalSearch, TheParentSearchFindsAndGivesASire)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmSearchAnimal")).Do([](TForm& f) {
        auto* form = dynamic_cast<TfmSearchAnimal*>(&f);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->lbTitle->Text(), QStringLiteral("Search for Sire"));
        // The list is already filled when the dialog opens, with the three males and neither
        // female.
        EXPECT_EQ(form->lbFound->Count(), 3);
        EXPECT_EQ(form->lblFound->Text(), QStringLiteral("Found: 3"));
        // Nothing is selected yet, so this click brings up the message scripted below and the
        // dialog stays open for the steps that follow.
        GridDriving::Click(form->btSelect);
        // The visual ID is criterion 8 in this search, whereas the filter dialog has it as 11.
        Tick(f, QStringLiteral("cbxCrit8"));
        auto* edit = FindControl<TEdit>(&f, QStringLiteral("edCrit8"));
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("AX"));
        GridDriving::Click(form->btSearch);
        // AX is matched as a beginning: AX1Y fits, while A_1% and AB1%x differ at the second
        // character.
        ASSERT_EQ(form->lbFound->Count(), 1);
        form->lbFound->SetItemIndex(0);
        GridDriving::Click(form->btSelect);
    });
    // The message appears while the form's step is still running, but it is scripted after the
    // form because the form opens first.
    script.ExpectMessage(QStringLiteral("You must select one animal from the list")).Answer(mrOk);
    // The starting values belong to no animal, so the ID and visual ID checked at the end must
    // come from the chosen row.
    int id = -1;
    QString vid;
    EXPECT_TRUE(SearchParentAnimal(QStringLiteral("m"), id, vid, -1));
    script.Verify();
    EXPECT_EQ(id, 203);
    EXPECT_EQ(vid, QStringLiteral("AX1Y"));
}

} // namespace
