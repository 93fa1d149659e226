// Whether the animal page of an activity has anything left to choose: every chosen mob's animals in the
// job make up its number, counted where they stand or where a return takes them.

#include "Animals/sa_Global.h"
#include "Animals/sa_Objects.h"
#include "Shared/Common/LSWizardData.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

struct TPlace {
    int MobID, PdkID;
};

class IndividualCounts : public ::testing::Test {
protected:
    void TearDown() override
    {
        ClearWizardMobLists();
        JobAnimals().Clear();
    }
    // A chosen mob in its paddock with the head the job takes of it.
    static TMobObj* ChooseMob(TPlace place, int head)
    {
        auto* mob = new TMobObj;
        mob->MobID = place.MobID;
        mob->PdkID = place.PdkID;
        mob->ActionTally = head;
        mob->Tally = 100;
        glsWizardData.MobList.AddObject(QStringLiteral("%1 %2").arg(place.MobID).arg(place.PdkID), mob);
        return mob;
    }
    // A working animal where it stands, bound for a place (a return's), chosen for the job or not.
    static void Animal(int animalID, TPlace at, bool inJob, TPlace bound = {0, 0})
    {
        auto a = std::make_unique<TAnimalObj>();
        a->AnimalID = animalID;
        a->MobID = at.MobID;
        a->PdkID = at.PdkID;
        a->ToMobID = bound.MobID;
        a->ToPdkID = bound.PdkID;
        a->InJob = inJob;
        JobAnimals().Add(std::move(a));
    }
};

constexpr TPlace EwesCreek{12, 11}, EwesFlat{12, 12}, RamsHill{15, 13}, EwesStation{12, 40};

} // namespace

TEST_F(IndividualCounts, NoMobsLeaveNothingToChoose)
{
    EXPECT_TRUE(WizardIndividualCountsMatch());
    EXPECT_FALSE(WizardHasIndividualMobs());
}

// Three ewes chosen of Creek's three head match; one of them not in the job, or one more head, does not.
TEST_F(IndividualCounts, ChosenAnimalsAgainstTheHeadOfEachMob)
{
    struct Case {
        const char* name;
        int head;
        bool thirdInJob;
        bool match;
    };
    for (const Case c : {Case{"all three chosen", 3, true, true}, Case{"one left out", 3, false, false}, Case{"a head more than animals", 4, true, false}}) {
        ClearWizardMobLists();
        JobAnimals().Clear();
        ChooseMob(EwesCreek, c.head);
        Animal(1, EwesCreek, true);
        Animal(2, EwesCreek, true);
        Animal(3, EwesCreek, c.thirdInJob);
        EXPECT_TRUE(WizardHasIndividualMobs()) << c.name;
        EXPECT_EQ(WizardIndividualCountsMatch(), c.match) << c.name;
    }
}

// One mob in two paddocks is two lines: each counts its own paddock's animals.
TEST_F(IndividualCounts, EachPaddockOfAMobCountsApart)
{
    ChooseMob(EwesCreek, 2);
    TMobObj* flat = ChooseMob(EwesFlat, 1);
    Animal(1, EwesCreek, true);
    Animal(2, EwesCreek, true);
    Animal(3, EwesFlat, true);
    EXPECT_TRUE(WizardIndividualCountsMatch());
    EXPECT_EQ(CountMobJobAnimals(*flat), 1);
    flat->ActionTally = 0;
    Animal(4, EwesCreek, true);
    EXPECT_FALSE(WizardIndividualCountsMatch()) << "Creek has three chosen for two head";
}

// A return's line names the paddock the mob comes back to; its animals stand at the station, bound for it.
TEST_F(IndividualCounts, ReturningAnimalsCountForTheirDestination)
{
    TMobObj* line = ChooseMob(EwesFlat, 2);
    Animal(1, EwesStation, true, EwesFlat);
    Animal(2, EwesStation, true, EwesFlat);
    Animal(3, EwesStation, false, EwesFlat);
    EXPECT_EQ(CountMobJobAnimals(*line), 2);
    EXPECT_TRUE(WizardIndividualCountsMatch());
}

// A management group stands for its member mobs.
TEST_F(IndividualCounts, AGroupCountsTheAnimalsOfItsMembers)
{
    TMobObj* group = ChooseMob({-999, -999}, 2);
    for (const TPlace member : {EwesCreek, RamsHill}) {
        auto sub = std::make_unique<TMobObj>();
        sub->MobID = member.MobID;
        sub->PdkID = member.PdkID;
        group->SubMobs.push_back(std::move(sub));
    }
    Animal(1, EwesCreek, true);
    Animal(2, RamsHill, true);
    Animal(3, EwesFlat, true);
    EXPECT_EQ(CountMobJobAnimals(*group), 2);
    EXPECT_TRUE(WizardIndividualCountsMatch());
}
