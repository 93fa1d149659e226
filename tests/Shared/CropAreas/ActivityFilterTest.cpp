// The activity filter: activities switched off in the settings and those a view hides, their record
// kinds, and their loading from and saving to the Activities table.

#include "Shared/CropAreas/ActivityFilter.h"
#include "tests/Shared/CropAreas/CroppingFixture.h"

#include <gtest/gtest.h>

namespace {

class ActivityFilter : public CroppingFixture {
protected:
    void SetUp() override
    {
        CroppingFixture::SetUp();
        // A failed assertion in the base SetUp returns from that function only, so it has to be
        // asked for here before the database is used.
        if (HasFatalFailure())
            return;
        // Chemicals, fertilisers and manual tasks; 120 is no paddock activity.
        for (const auto& [id, disabled] : {std::pair{3, 0}, std::pair{7, 1}, std::pair{9, 0}, std::pair{120, 1}})
            Exec(QStringLiteral("INSERT INTO Activities (ClientID, ActivityID, Activity, Disabled) VALUES (1, %1, 'A%1', %2)").arg(id).arg(disabled));
    }
    // Gives one "id=flag" text per row, so a test can compare the whole table and see which way a
    // flag was written.
    QStringList Disabled() { return Rows(QStringLiteral("SELECT ActivityID & '=' & Disabled FROM Activities ORDER BY ActivityID")); }
};

} // namespace

TEST_F(ActivityFilter, SwitchedOffActivitiesAreHiddenAndTheirKindsWithThem)
{
    SetActivityEnabled(3, false);
    EXPECT_FALSE(IsActivityEnabled(3));
    EXPECT_FALSE(IsActivityShown(3));
    // The list holds record kinds, not activities. Here both numbers are 3, but activity 7 below
    // appears as kind 5.
    EXPECT_EQ(HiddenRecsIDs().Kinds(), QList<int>{3});
    EXPECT_FALSE(IsActivityFilterActive()) << "the settings hide it, not the local filter";

    // A local hide leaves the setting alone: activity 7 is still enabled, yet its kind joins the
    // hidden ones.
    SetActivityShown(7, false);
    EXPECT_TRUE(IsActivityEnabled(7));
    EXPECT_TRUE(IsActivityFilterActive());
    EXPECT_EQ(HiddenRecsIDs().Kinds(), (QList<int>{3, 5}));

    SetActivityShown(7, true);
    SetActivityEnabled(3, true);
    EXPECT_TRUE(HiddenRecsIDs().IsEmpty());
    EXPECT_FALSE(IsActivityFilterActive());
}

TEST_F(ActivityFilter, SavingStoresLocalHidesAndLoadingReadsEveryPaddockActivity)
{
    LoadActivityFilter();
    EXPECT_FALSE(IsActivityEnabled(7));
    EXPECT_EQ(HiddenRecsIDs().Kinds(), QList<int>{5});
    EXPECT_TRUE(IsActivityEnabled(120)) << "only activities below 100 take part";

    SetActivityShown(9, false);
    SetActivityEnabled(7, true);
    SaveActivityFilter();
    // Activity 9 was hidden locally and is written as -1. Activity 120 keeps the 1 it was inserted
    // with, so saving did not touch its row.
    EXPECT_EQ(Disabled(), (QStringList{"3=0", "7=0", "9=-1", "120=1"})) << "a local hide is stored as switched off";

    // Changes the row behind the filter's back, so the next load has to bring activity 9 back.
    Exec(QStringLiteral("UPDATE Activities SET Disabled = 0 WHERE ActivityID = 9"));
    SetActivityShown(3, false);
    SetActivityShown(50, false);
    LoadActivityFilter();
    EXPECT_TRUE(IsActivityShown(3)) << "the table's flag replaces the local hide";
    EXPECT_TRUE(IsActivityShown(9));
    EXPECT_FALSE(IsActivityShown(50)) << "an activity the table lacks stays hidden";
    EXPECT_TRUE(IsActivityEnabled(50));
}

TEST_F(ActivityFilter, AnActivityWithoutARecordKindHidesKindOneAfterSayingSo)
{
    // 99 is below 100 and so takes part in the filter, but it has no record type. The lookup falls
    // back to 1 and shows its error box, because it is not asked quietly.
    SetActivityEnabled(99, false);
    EXPECT_EQ(HiddenRecsIDs().Kinds(), QList<int>{1});
    ASSERT_EQ(Dialogs.Shown.size(), 1);
    EXPECT_TRUE(Dialogs.Shown[0].contains(QStringLiteral("Unknown RecsID for ActivityID 99")));
}
