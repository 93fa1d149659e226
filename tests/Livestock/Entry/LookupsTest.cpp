// Categories, mobs and saved jobs looked up, the mobs-by-category outline, the farm list and the stock
// on agistment away.

#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Livestock/Entry/LivestockFixture.h"

namespace {

class LivestockLookups : public LivestockFixture {};

QStringList NodeTexts(TCustomMultiOutline& outline)
{
    QStringList texts;
    for (int i = 1; i <= outline.GetItemCount(); ++i)
        texts << outline.Items(i)->Text();
    return texts;
}

} // namespace

// Whether a saved job may be opened: never the paddock totals or tally errors; the kinds the wizard
// edits always, with the right to change them; any other kind only with the livestock write right.
TEST_F(LivestockLookups, WhichSavedJobsMayBeEdited)
{
    EditionFlags.LivestockInUse = true;
    TavPermission()->Livestock->Write = false;
    struct Case {
        const char* dataset;
        bool editable;
        bool canChange;
        int kind;
    };
    for (const Case c : {Case{"VetRecs", true, false, 23}, Case{"MovRecs", true, true, 24}, Case{"PdkRecs", false, false, 39}}) {
        TkxQuery records;
        records.SetName(QString::fromLatin1(c.dataset));
        int kind = 0;
        glsWizardData.CanChange = true;
        EXPECT_EQ(CheckLSJobEditable(&records, kind, false), c.editable) << c.dataset;
        EXPECT_EQ(glsWizardData.CanChange, c.canChange) << c.dataset;
        EXPECT_EQ(kind, c.kind) << c.dataset;
    }
    TavPermission()->Livestock->Write = true;
    TkxQuery treatments;
    treatments.SetName(QStringLiteral("VetRecs"));
    int kind = 0;
    EXPECT_TRUE(CheckLSJobEditable(&treatments, kind, false));
    EXPECT_TRUE(glsWizardData.CanChange);
}

// Opening a number change that a movement wrote warns that its moves will be undone; one of its own
// does not.
TEST_F(LivestockLookups, ANumberChangeOfAMovementWarns)
{
    Purchase(Ewes, Creek, 20, Day(2024, 3, 1));
    Move(Ewes, Creek, Flat, 5, Day(2024, 3, 2));
    const int moveJob = glsWizardData.JobNo;
    for (const auto& [job, warned] : {std::pair{moveJob, true}, std::pair{moveJob + 1000, false}}) {
        Exec(QStringLiteral("INSERT INTO LS_MobStats (ClientID, JobNo, [Sequence], ActivityID, TheDate, MobID, PdkID, [Add]) VALUES (1, %1, %1, 1154, %2, %3, "
                            "%4, 1)")
                 .arg(job)
                 .arg(DateToSQLStr(false, Day(2024, 3, 2)))
                 .arg(Ewes)
                 .arg(Flat));
        auto records = OpenQuery(QStringLiteral("SELECT * FROM LS_MobStats WHERE JobNo = %1").arg(job), ooReRaise);
        records->SetName(QStringLiteral("NumRecs"));
        Dialogs.Shown.clear();
        int kind = 0;
        EXPECT_TRUE(CheckLSJobEditable(records.get(), kind, true));
        EXPECT_EQ(kind, 33);
        EXPECT_EQ(Dialogs.Shown.join('\n').contains(QStringLiteral("originally part of a Mob movement activity")), warned) << job;
        Dialogs.Shown.clear();
        EXPECT_TRUE(CheckLSJobEditable(records.get(), kind, false));
        EXPECT_TRUE(Dialogs.Shown.isEmpty()) << "not asked to warn";
    }
}

// Lookups of categories, sub-categories and mobs, and their answers when nothing is found.
TEST_F(LivestockLookups, CategoryAndMobLookups)
{
    EXPECT_EQ(GetCatIDFromCategory(QStringLiteral(" Sheep ")), 1);
    EXPECT_EQ(GetCatIDFromCategory(QString()), -1);
    EXPECT_EQ(GetCategoryLivestockType(QStringLiteral("Sheep")), 1);
    EXPECT_EQ(GetSubCatIDFromNames(QStringLiteral("Sheep"), QStringLiteral("Ewes")), QStringLiteral("E"));
    EXPECT_EQ(GetSubCatIDFromNames(QStringLiteral("Sheep"), QStringLiteral(" ")), QStringLiteral("@"));
    EXPECT_EQ(GetSubCategoryName(QStringLiteral("Sheep"), QStringLiteral("E")), QStringLiteral("Ewes"));
    EXPECT_EQ(GetSubCatMaxReportYears(1, QStringLiteral("E")), 10) << "outside the pastoral firm";
    EXPECT_TRUE(IsSubCatMale(1, QStringLiteral("E"), QStringLiteral("m")));
    EXPECT_EQ(GetMobNickName(Ewes), QStringLiteral("Mob EWE19"));
    EXPECT_EQ(GetMobListField(Ewes, QStringLiteral("MobCode")), QStringLiteral("EWE19"));
    // A field name that is more than a name is refused rather than run.
    EXPECT_THROW(GetMobListField(Ewes, QStringLiteral("MobCode] FROM LS_MobsList; --")), Exception);
    EXPECT_EQ(GetActivityIDFromName(QStringLiteral("  ")), -999);
    Purchase(Ewes, Creek, 10, Day(2024, 3, 1));
    Purchase(Lambs, Flat, 10, Day(2024, 3, 1));
    Exec(QStringLiteral("INSERT INTO LS_Categories (ClientID, CatID, Category) VALUES (1, 2, 'Cattle')"));
    Exec(QStringLiteral("UPDATE LS_MobsList SET CatID = 2 WHERE MobID = 103"));
    Exec(QStringLiteral("UPDATE LS_StkdPdks SET JobNo = 777"));
    EXPECT_EQ(GetJobCategory(777, QStringLiteral("LS_StkdPdks"), QStringLiteral("MobID")), QString()) << "two categories";
    EXPECT_TRUE(QStringList({"Creek", "Flat"}).contains(GetJobPaddockName(777, QStringLiteral("LS_StkdPdks"), QStringLiteral("PdkID"))));
    EXPECT_EQ(GetJobPaddockName(778, QStringLiteral("LS_StkdPdks"), QStringLiteral("PdkID")), QString()) << "no such job";
}

// The mobs by category, a mob whose sub-category row is gone left out, and the non-current ones
// marked; the farms with the agistment pseudo-farm last.
TEST_F(LivestockLookups, MobOutlineAndFarmList)
{
    Exec(QStringLiteral("UPDATE LS_MobsList SET Current = False WHERE MobID = 102"));
    Exec(QStringLiteral("UPDATE LS_MobsList SET SubCatID = 'Z' WHERE MobID = 103"));
    TCustomMultiOutline outline;
    FillMobCategoryOutline(&outline);
    EXPECT_EQ(NodeTexts(outline), QStringList({"Sheep", "EWE19 : Mob EWE19", "HOG20 : Mob HOG20 <Non-Current>"}));
    EXPECT_EQ(FindMobInOutline(&outline, Hoggets), 3);
    EXPECT_EQ(FindTextInOutline(&outline, QStringLiteral("hog20"), true, false), 3);
    EXPECT_EQ(FindTextInOutline(&outline, QStringLiteral("hog20"), true, true), -1);

    Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1, -10, 'Agisted Livestock')"));
    Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1, 2, 'Zebra Downs')"));
    TComboBox farms(nullptr, QStringLiteral("farms"));
    FillFarmCombo(&farms, true);
    EXPECT_EQ(farms.Items().ToQStringList(), QStringList({"Home", "Zebra Downs", "Agisted Livestock"}));
    FillFarmCombo(&farms, false);
    EXPECT_EQ(farms.Items().ToQStringList(), QStringList({"Home", "Zebra Downs"}));
}

// Management groups in a paddock, now and at a past point; the outline of management groups sums
// the mobs of one group in one paddock.
TEST_F(LivestockLookups, ManagementGroups)
{
    Purchase(Ewes, Creek, 10, Day(2024, 3, 1));
    Purchase(Hoggets, Creek, 15, Day(2024, 3, 1));
    Rename(Ewes, Creek, QStringLiteral("Mob A"), Day(2024, 3, 2));
    Rename(Hoggets, Creek, QStringLiteral("Mob A"), Day(2024, 3, 2));
    Move(Hoggets, Creek, Flat, 5, Day(2024, 3, 4));
    TMobsGroupObj group;
    LoadGroupMobs(Creek, QStringLiteral("Mob A"), &group);
    EXPECT_EQ(group.TotalTally, 20);
    LoadGroupMobsAtTime(-1, Creek, QStringLiteral("Mob A"), Day(2024, 3, 3), &group);
    EXPECT_EQ(group.TotalTally, 25);
    EXPECT_EQ(GetMobGroupInPaddock(Creek, Ewes), QStringLiteral("Mob A"));

    TCustomMultiOutline mobs, groups;
    TMobListFilter f;
    f.Farm = AllFarmsMarker;
    f.Category = QStringLiteral("All");
    f.Date = Date();
    FillMobPaddockList(&mobs, f);
    CreateOutlineFromOutline(&mobs, &groups, 2);
    EXPECT_TRUE(NodeTexts(groups).contains(QStringLiteral("Mob A                [20]"))) << NodeTexts(groups).join('|').toStdString();
}

// The mating seasons offered: the current ones of the livestock type or of every type, and a past one
// kept for the job, each named with its type; the type's default season chosen. The categories offered
// with "All" first, which the pastoral firm offers only to the activities that may take every category.
TEST_F(LivestockLookups, MatingSeasonsAndCategoryChoices)
{
    Exec(QStringLiteral("DELETE FROM LivestockTypes WHERE TypeID IN (1, 2)"));
    Exec(QStringLiteral("INSERT INTO LivestockTypes (ClientID, TypeID, TypeName) VALUES (1, 1, 'Sheep')"));
    Exec(QStringLiteral("INSERT INTO LivestockTypes (ClientID, TypeID, TypeName) VALUES (1, 2, 'Cattle')"));
    for (const auto& [id, season, type, current, isDefault] :
         {std::tuple{1, "Autumn", 1, true, false}, std::tuple{2, "Spring", -1, true, false}, std::tuple{3, "Winter", 2, true, true},
          std::tuple{4, "Old", 1, false, false}, std::tuple{5, "Summer", 1, true, true}})
        Exec(QStringLiteral("INSERT INTO LS_MatingSeasons (ClientID, MatingID, MatingSeason, LivestockTypeID, IsCurrent, [Default]) VALUES (1, %1, '%2', %3, "
                            "%4, %5)")
                 .arg(id)
                 .arg(QString::fromLatin1(season))
                 .arg(type)
                 .arg(current ? QStringLiteral("True") : QStringLiteral("False"))
                 .arg(isDefault ? QStringLiteral("True") : QStringLiteral("False")));
    TComboBox seasons(nullptr, QStringLiteral("seasons"));
    FillMatingSeasonList(&seasons, false, 4, 1, true);
    EXPECT_EQ(seasons.Items().ToQStringList(), QStringList({"Autumn (Sheep)", "Old (Sheep)", "Spring (All)", "Summer (Sheep)"}));
    SetDefaultMatingSeason(&seasons, 1);
    EXPECT_EQ(seasons.Text(), QStringLiteral("Summer (Sheep)"));
    FillMatingSeasonList(&seasons, true, 0, 1, false);
    EXPECT_EQ(seasons.Items().ToQStringList(), QStringList({"Autumn", "Spring", "Summer", "Winter"}));
    EXPECT_THROW(SetDefaultMatingSeason(nullptr, 1), Exception);

    TComboBox categories(nullptr, QStringLiteral("categories"));
    FillCategoryComboWithAll(&categories, true, 0);
    EXPECT_EQ(categories.Items().ToQStringList(), QStringList({"All", "Sheep"}));
    const bool firm = ProgramFlags.KelmCompanyFlag;
    const auto restore = qScopeGuard([firm] { ProgramFlags.KelmCompanyFlag = firm; });
    ProgramFlags.KelmCompanyFlag = true;
    for (const auto& [activity, withAll] : {std::pair{1158, true}, std::pair{1161, false}}) {
        glsWizardData.ActivityID = activity;
        FillCategoryComboWithAll(&categories, true, 0);
        EXPECT_EQ(categories.Items().IndexOf(QStringLiteral("All")) == 0, withAll) << activity;
    }
}
