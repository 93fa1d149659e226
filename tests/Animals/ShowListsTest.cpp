// The show-lists: each kind of a source entry into a list control, the animals where their latest move
// before a job's point left them (into the user's show table), the filter's animals, and the entries
// that give nothing.

#include "Animals/sa_ShowLists.h"
#include "Animals/sa_SearchAnimal.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "src/Platform/Vcl/Vcl.h"
#include "tests/Animals/AnimalsFixture.h"
#include "tests/Support/GridDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

class ShowLists : public AnimalsFixture {
protected:
    void SetUp() override
    {
        AnimalsFixture::SetUp();
        if (HasFatalFailure())
            return;
        // A01 (F) into the ewes on Creek, moved to Flat on 1 March; A02 (M) into the rams on Hill; A03 (F)
        // into the ewes, sold on 1 February; A04 (F) imported, no jobs; A05 (M) dead; A06 (F) into the
        // ewes in the yards.
        AddAnimal(1, QStringLiteral("A01"));
        AddAnimal(2, QStringLiteral("A02"), QStringLiteral("M"));
        AddAnimal(3, QStringLiteral("A03"));
        AddAnimal(4, QStringLiteral("A04"));
        AddAnimal(5, QStringLiteral("A05"), QStringLiteral("M"), 0, 0, 0, 3);
        AddAnimal(6, QStringLiteral("A06"));
        const auto arrive = [this](int id, int mob, int pdk) {
            InsertAnimalMove(id, -1, 10 + id, -1, Day(2024, 1, 1), SaLocation::None, SaLocation::None, mob, pdk);
            InsertAnimalJob(id, -1, 10 + id, Day(2024, 1, 1), -1, -1, QString(), 0, 0, 0);
        };
        arrive(1, Ewes, Creek);
        arrive(2, Rams, Hill);
        arrive(3, Ewes, Creek);
        arrive(6, Ewes, -1);
        InsertAnimalJob(1, 50, 1, Day(2024, 3, 1), 1153, 0, QString(), 0, 0, 0);
        InsertAnimalMove(1, 50, 1, 1153, Day(2024, 3, 1), Ewes, Creek, Ewes, Flat);
        InsertAnimalJob(3, 60, 1, Day(2024, 2, 1), 1160, 0, QString(), 0, 250, 0);
        InsertAnimalMove(3, 60, 1, 1160, Day(2024, 2, 1), Ewes, Creek, 0, 0);
        ExecuteSQL(QStringLiteral("UPDATE SA_AllAnimals SET Status = 6 WHERE AnimalID = 3"));
        ExecuteSQL(QStringLiteral("UPDATE SA_AllAnimals SET MobID = -9, PdkID = -9 WHERE AnimalID = 5"));
        ExecuteSQL(QStringLiteral("UPDATE SA_AllAnimals SET JustImported = 1 WHERE AnimalID = 4"));
        StopAnimalListFill() = false;
    }

    QStringList Texts(const TListBox& list)
    {
        QStringList texts;
        for (int i = 0; i < list.Count(); ++i)
            texts << list.Items().Strings(i);
        return texts;
    }
    // The show table's animals with their location: "A01 12/11".
    QStringList Located()
    {
        QStringList rows;
        auto q = OpenQuery(QStringLiteral("SELECT VisualID, ToMobID, ToPdkID, OperationID FROM %1 ORDER BY VisualID").arg(ShowAnimalsTableName()), ooReRaise);
        for (q->First(); !q->Eof(); q->Next())
            rows << QStringLiteral("%1 %2/%3 %4")
                        .arg(q->FieldByName(QStringLiteral("VisualID"))->AsString())
                        .arg(q->FieldByName(QStringLiteral("ToMobID"))->AsInteger())
                        .arg(q->FieldByName(QStringLiteral("ToPdkID"))->AsInteger())
                        .arg(q->FieldByName(QStringLiteral("OperationID"))->AsInteger());
        return rows;
    }
};

// Each source entry's animals, by the entry's Tag, in visual ID order.
TEST_F(ShowLists, EachKindListsItsAnimals)
{
    struct Case {
        int Tag;
        QStringList Expected;
    };
    const Case cases[] = {
        {0, {"A01", "A02", "A06"}},            // in a mob and paddock (the yards too)
        {1, {"A04"}},                          // current, in none
        {3, {"A02", "A05"}},                   // males
        {4, {"A01", "A03", "A04", "A06"}},     // females
        {6, {"A01", "A02", "A04", "A06"}},     // current
        {9, {"A05"}},                          // status 3
        {12, {"A03"}},                         // status 6
        {14, {"A04"}},                         // just imported
        {18, {"A03", "A05"}},                  // not current
    };
    TPopupMenu menu(nullptr, QStringLiteral("popmShow"));
    TListBox list(nullptr, QStringLiteral("lstAnimals"));
    std::vector<std::unique_ptr<TAnimalObj>> animals;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Tag);
        auto* item = new TMenuItem(&menu, QString(), QStringLiteral("Entry"));
        item->SetTag(c.Tag);
        TShowListRequest request;
        request.Source = item;
        request.List = &list;
        request.Animals = &animals;
        ASSERT_TRUE(LoadShowAnimalsList(request));
        EXPECT_EQ(Texts(list), c.Expected);
        ASSERT_EQ(animals.size(), size_t(c.Expected.size()));
        for (size_t i = 0; i < animals.size(); ++i)
            EXPECT_EQ(animals[i]->VisualID, c.Expected[int(i)]) << "entry and object in step";
        EXPECT_TRUE(item->Checked());
    }
}

// An entry whose Tag names no kind, and none, leave the list as it was unless a condition is given.
TEST_F(ShowLists, AnEntryOfNoKindGivesNothingWithoutACondition)
{
    TPopupMenu menu(nullptr, QStringLiteral("popmShow"));
    auto* odd = new TMenuItem(&menu, QString(), QStringLiteral("Odd"));
    odd->SetTag(77);
    TListBox list(nullptr, QStringLiteral("lstAnimals"));
    list.Items().Add(QStringLiteral("kept"));
    TShowListRequest request;
    request.Source = odd;
    request.List = &list;
    EXPECT_FALSE(LoadShowAnimalsList(request));
    request.Source = nullptr;
    EXPECT_FALSE(LoadShowAnimalsList(request));
    EXPECT_EQ(Texts(list), QStringList{QStringLiteral("kept")});
    request.ExtraCondition = QStringLiteral("(a.Sex = 'M')");
    ASSERT_TRUE(LoadShowAnimalsList(request));
    EXPECT_EQ(Texts(list), (QStringList{"A02", "A05"}));
}

// Into the show table at a job's point: each animal where its latest move before the point left it, by
// what; an animal without jobs unplaced; the move on the point's own date after its Sequence not yet.
TEST_F(ShowLists, TheShowTableHoldsEachAnimalAtThePoint)
{
    TPopupMenu menu(nullptr, QStringLiteral("popmShow"));
    auto* current = new TMenuItem(&menu, QString(), QStringLiteral("All Current"));
    current->SetTag(6);
    auto* females = new TMenuItem(&menu, QString(), QStringLiteral("All Females"));
    females->SetTag(4);
    struct Case {
        TMenuItem* Source;
        TDateTime Date;
        int Sequence;
        QStringList Expected;
    };
    const Case cases[] = {
        {current, Day(2024, 2, 15), 0, {"A01 12/11 -1", "A02 15/13 -1", "A04 -99/-99 0", "A06 12/-1 -1"}},
        {current, Day(2024, 3, 1), 1, {"A01 12/11 -1", "A02 15/13 -1", "A04 -99/-99 0", "A06 12/-1 -1"}},
        {current, Day(2024, 3, 1), 2, {"A01 12/12 1153", "A02 15/13 -1", "A04 -99/-99 0", "A06 12/-1 -1"}},
        {females, Day(2024, 2, 15), 0, {"A01 12/11 -1", "A03 0/0 1160", "A04 -99/-99 0", "A06 12/-1 -1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Sequence);
        TShowListRequest request;
        request.Source = c.Source;
        request.IntoTable = true;
        request.Date = c.Date;
        request.Sequence = c.Sequence;
        ASSERT_TRUE(LoadShowAnimalsList(request));
        EXPECT_EQ(Located(), c.Expected);
    }
}

// Only the unplaced animals (show option 2): those in a mob or paddock, the yards too, are left out; one
// at 0/0 is unassigned, as the unassigned entry reads it.
TEST_F(ShowLists, UnplacedOnlyLeavesOutEveryPlacedAnimal)
{
    TPopupMenu menu(nullptr, QStringLiteral("popmShow"));
    auto* current = new TMenuItem(&menu, QString(), QStringLiteral("All Current"));
    current->SetTag(6);
    TListBox list(nullptr, QStringLiteral("lstAnimals"));
    TShowListRequest request;
    request.Source = current;
    request.List = &list;
    request.ShowOptions = 2;
    request.Date = Day(2024, 2, 15);
    ASSERT_TRUE(LoadShowAnimalsList(request));
    EXPECT_EQ(Texts(list), QStringList{}) << "the located statement reads animals with jobs only";
    request.ShowOptions = 3;
    ASSERT_TRUE(LoadShowAnimalsList(request));
    EXPECT_EQ(Texts(list), (QStringList{"A01", "A02", "A06"}));
    request.Date = 0;
    request.ShowOptions = 2;
    ASSERT_TRUE(LoadShowAnimalsList(request));
    EXPECT_EQ(Texts(list), QStringList{QStringLiteral("A04")}) << "A04 stands at 0/0 with no moves; A03, sold, at 0/0 is not current";
}

// The filter's entry asks the register's filter; its animals at the point. Cancelled, the list stays.
TEST_F(ShowLists, TheFilterEntryListsTheAnimalsFound)
{
    TPopupMenu menu(nullptr, QStringLiteral("popmShow"));
    auto* filter = new TMenuItem(&menu, QString(), QStringLiteral("Filter Animals By..."));
    filter->SetTag(2);
    TListBox list(nullptr, QStringLiteral("lstAnimals"));
    list.Items().Add(QStringLiteral("kept"));
    TShowListRequest request;
    request.Source = filter;
    request.List = &list;
    request.Date = Day(2024, 3, 2);
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmSearchAnimal")).Do([](TForm& f) {
            GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btCancel")));
        });
        EXPECT_FALSE(LoadShowAnimalsList(request));
        script.Verify();
        EXPECT_EQ(Texts(list), QStringList{QStringLiteral("kept")});
    }
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmSearchAnimal")).Do([](TForm& f) {
        auto* box = FindControl<TCheckBox>(&f, QStringLiteral("cbxCrit11"));
        GridDriving::Activate(box);
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(7, box->height() / 2));
        auto* edit = FindControl<TEdit>(&f, QStringLiteral("edCrit11"));
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("A01"));
        GridDriving::Click(FindControl<TButton>(&f, QStringLiteral("btSelect")));
    });
    ASSERT_TRUE(LoadShowAnimalsList(request));
    script.Verify();
    EXPECT_EQ(Texts(list), QStringList{QStringLiteral("A01")});
    ASSERT_FALSE(request.Animals);
    // Again without the dialog, into the table: the kept criteria, A01 on Flat after its move.
    request.ReuseFilter = true;
    request.IntoTable = true;
    ASSERT_TRUE(LoadShowAnimalsList(request));
    EXPECT_EQ(Located(), QStringList{QStringLiteral("A01 12/12 1153")});
}

// On the server the animals of a mob and paddock come from the server's own procedure: its list and its
// count (one row, the count first) agree with the register's reading of the latest moves.
TEST_F(ShowLists, TheServersProcedureGivesTheAnimalsOfAMob)
{
    if (!EditionFlags.SqlServerEdition)
        GTEST_SKIP() << "a procedure of the server editions";
    const auto call = [](int mob, int pdk, bool countOnly, int status) {
        return OpenQuery(QStringLiteral("EXEC dbo.GetAnimalsInMobPdk :ClientID, :MobID, :PdkID, :TheDate, -1, :Status, 0, 0, 0, :CountOnly, 1, 0"),
                         {{"ClientID", CurrentClientID()},
                          {"MobID", mob},
                          {"PdkID", pdk},
                          {"TheDate", double(Day(2024, 3, 2)), ftFloat},
                          {"Status", status},
                          {"CountOnly", countOnly ? 1 : 0}},
                         ooReRaise);
    };
    auto flat = call(Ewes, Flat, false, -1);
    ASSERT_FALSE(flat->Eof());
    EXPECT_EQ(flat->FieldByName(QStringLiteral("VisualID"))->AsString(), QStringLiteral("A01"));
    EXPECT_EQ(flat->FieldByName(QStringLiteral("FromPdkID"))->AsInteger(), Creek);
    flat->Next();
    EXPECT_TRUE(flat->Eof());
    EXPECT_EQ(call(Ewes, Flat, true, -1)->Fields().Fields(0)->AsInteger(), 1);
    EXPECT_EQ(call(Ewes, Creek, true, -1)->Fields().Fields(0)->AsInteger(), 0) << "A01's latest move took it to Flat";
    EXPECT_EQ(call(Ewes, -1, true, -1)->Fields().Fields(0)->AsInteger(), 1) << "A06 in the yards";
    EXPECT_EQ(call(Ewes, -1, true, 6)->Fields().Fields(0)->AsInteger(), 0) << "A06 is current";
    EXPECT_EQ(call(-99, -99, true, -1)->Fields().Fields(0)->AsInteger(), 4) << "no job above 0: all but A01 and A03";
}

} // namespace
