// The viticulture-only mode: the mode test per edition, the dataset flags, the master crop, the fixed
// monitoring items and the copy of the master crop's configuration to every grape variety.

#include "Setup/CropRecs.h"
#include "Setup/ViticultureOnly.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "tests/Shared/Fixture/DatasetFixture.h"

#include <gtest/gtest.h>

namespace {

// Runs the viticulture mode functions against a fixture dataset: the tests set the global edition
// and program flags, seed rows through SQL, call the functions and read the tables back. The
// master crop is the CropNames row with CropID -999, and the grape varieties that receive its
// configuration are the rows with Viticulture set. Mode, edition, administrator state and master
// crop name are globals shared with the code under test, so they are set before a test and the
// flags are put back after it.
class ViticultureOnly : public DatasetFixture {
protected:
    // The base fixture comes first because the rest builds on its dataset. The master crop name is
    // set here for each test, since VitiEnsureMasterCrop can change it to KWD_Grapes and TearDown
    // does not put it back.
    void SetUp() override
    {
        DatasetFixture::SetUp();
        SetCurrentClientID(1);
        ProgramFlags.ViticultureOnlyFlag = true;
        SetUserIsAdmin(true);
        SetVitiMasterCropName("Grapes");
    }
    // Assigning default-constructed flag objects drops whichever fields a test changed, so a new
    // flag needs no extra line here.
    void TearDown() override
    {
        SetUserIsAdmin(false);
        EditionFlags = TEditionFlags();
        ProgramFlags = TProgramFlags();
        DatasetFixture::TearDown();
    }
    // The name goes into a quoted SQL literal as it stands, so it must not contain an apostrophe.
    void AddGrape(int id, const char* name)
    {
        Exec(QStringLiteral("INSERT INTO CropNames (CropID, CropName, CropType, Viticulture) VALUES (%1, '%2', 'Vine', True)").arg(id).arg(QString::fromLatin1(name)));
    }
};

} // namespace

TEST_F(ViticultureOnly, ModePerEdition)
{
    struct Case {
        const char* what;
        bool cropDiary, enterprise, vitOnlyEdition, datasetFlag;
        int client;
        bool expected;
    };
    // The values are positional: crop diary, enterprise, viticulture edition, dataset flag,
    // client, expected result. The second and third rows differ only in the client: dataset 1 is
    // in the mode without the flag, dataset 2 is not.
    const Case cases[] = {
        {"crop diary, even with the flag", true, false, true, true, 1, false},
        {"viticulture edition, dataset 1", false, false, true, false, 1, true},
        {"viticulture edition, dataset 2 without the flag", false, false, true, false, 2, false},
        {"viticulture edition, dataset 2 with the flag", false, false, true, true, 2, true},
        {"enterprise with the edition flag", false, true, true, false, 2, true},
        {"enterprise with the dataset flag", false, true, false, true, 2, true},
        {"enterprise without either", false, true, false, false, 2, false},
        {"another edition with the flag", false, false, false, true, 1, false},
    };
    for (const Case& c : cases) {
        EditionFlags.CropDiaryEdition = c.cropDiary;
        EditionFlags.UseEnterprise = c.enterprise;
        EditionFlags.VitOnly = c.vitOnlyEdition;
        SetCurrentClientID(c.client);
        // The flag is written for false as well as true, because the cases share one dataset and
        // the row of the case before is still there. The call passes client -1, yet the row is
        // stored under ClientID -2; after eight writes there is still one row, holding the last
        // case's 1.
        ASSERT_TRUE(VitiSetConfigFlag("VitOnly", c.datasetFlag, -1)) << c.what;
        EXPECT_EQ(IsViticultureOnly(c.client), c.expected) << c.what;
    }
    // The flag is one row of every client.
    EXPECT_EQ(Rows("SELECT ClientID, UserName, Value1 FROM Config WHERE Domain = 'VitOnly'").join(";"), QStringLiteral("-2|NULL|1"));
}

TEST_F(ViticultureOnly, UnreadableOrMissingFlagIsNotSet)
{
    EXPECT_FALSE(VitiGetConfigFlag("VitOnlyPromoted", -1));
    // The row is inserted under ClientID -2, which is where a read for client -1 finds it. The
    // text 'yes' counts as not set, while '2' further down counts as set, so the value need not be
    // exactly 1.
    Exec("INSERT INTO Config (ClientID, Domain, Value1) VALUES (-2, 'VitOnlyPromoted', 'yes')");
    EXPECT_FALSE(VitiGetConfigFlag("VitOnlyPromoted", -1));
    Exec("UPDATE Config SET Value1 = '2' WHERE Domain = 'VitOnlyPromoted'");
    EXPECT_TRUE(VitiGetConfigFlag("VitOnlyPromoted", -1));
}

TEST_F(ViticultureOnly, MasterCropNameAndRow)
{
    // The lower-case name still collides with the master crop's "Grapes", so the comparison
    // ignores case and the master crop takes the KWD_ prefix.
    AddGrape(5, "grapes");
    VitiEnsureMasterCrop();
    EXPECT_EQ(VitiMasterCropName(), QStringLiteral("KWD_Grapes"));
    EXPECT_EQ(Rows("SELECT CropName, CropType, ShortName, PlantUnits, Viticulture FROM CropNames WHERE CropID = -999"),
              QStringList{"KWD_Grapes|Vine|GRP|18|True"});
    // Once no variety is named Grapes the name goes back, and the row is refreshed, not doubled.
    Exec("UPDATE CropNames SET CropName = 'Shiraz' WHERE CropID = 5");
    VitiEnsureMasterCrop();
    EXPECT_EQ(Rows("SELECT CropName FROM CropNames WHERE CropID = -999"), QStringList{"Grapes"});
    // Outside the mode nothing happens.
    Exec("DELETE FROM CropNames WHERE CropID = -999");
    // The row was deleted while the mode was still on, so a count of 0 afterwards shows that the
    // call inserted nothing.
    ProgramFlags.ViticultureOnlyFlag = false;
    VitiEnsureMasterCrop();
    EXPECT_EQ(Scalar("SELECT Count(*) FROM CropNames WHERE CropID = -999").toInt(), 0);
}

TEST_F(ViticultureOnly, FixedItemsTakeOverAnEarlierItemAndItsRecords)
{
    RegisterTables({"CMonItemsMaster", "CMonItems", "CMonRecs", "TargetsList", "PdkYearRecDet"});
    // Item 57 has neither the name nor the short name of fixed item -100, but it is still taken
    // over: its ID becomes -100 in the crop's item list and in the records.
    Exec("INSERT INTO CMonItemsMaster (ItemID, Item, ShortName) VALUES (57, 'Bunch Count per Vine', 'BCV')");
    Exec("INSERT INTO CMonItems (CropID, ItemID) VALUES (5, 57)");
    Exec("INSERT INTO CMonRecs (JobNo, ProblemID) VALUES (1, 57)");
    Exec("INSERT INTO PdkYearRecDet (PdkID, ConID) VALUES (3, 57)");
    // ConID 58 is the control: it belongs to no item taken over and must come through unchanged.
    Exec("INSERT INTO PdkYearRecDet (PdkID, ConID) VALUES (4, 58)");
    ASSERT_TRUE(VitiAddHardwiredCMonItems());
    EXPECT_EQ(Rows("SELECT ItemID, Item, ShortName FROM CMonItemsMaster ORDER BY ItemID DESC"),
              (QStringList{"-100|Bunch Number per Vine|BNV", "-101|Bunch Weight|BWE", "-102|Target Bud Number|TBN", "-103|Actual Bud Number|ABN"}));
    // The master crop receives all four fixed items, while crop 5 keeps just the one it had, under
    // its new ID.
    EXPECT_EQ(Rows("SELECT CropID, ItemID FROM CMonItems ORDER BY CropID, ItemID DESC"),
              (QStringList{"-999|-100", "-999|-101", "-999|-102", "-999|-103", "5|-100"}));
    EXPECT_EQ(Rows("SELECT ProblemID FROM CMonRecs"), QStringList{"-100"});
    EXPECT_EQ(Rows("SELECT ConID FROM PdkYearRecDet ORDER BY PdkID"), (QStringList{"-100", "58"}));
    // A second run changes nothing.
    ASSERT_TRUE(VitiAddHardwiredCMonItems());
    EXPECT_EQ(Scalar("SELECT Count(*) FROM CMonItemsMaster").toInt(), 4);
}

TEST_F(ViticultureOnly, ConfigurationCopiedOnlyWhenPromotedAndByAnAdministrator)
{
    AddGrape(5, "Shiraz");
    AddGrape(6, "Merlot");
    // Wheat has no Viticulture value, so neither kind of copy may touch it; its columns are still
    // NULL at the end.
    Exec("INSERT INTO CropNames (CropID, CropName, CropType) VALUES (7, 'Wheat', 'Cereal')");
    Exec("INSERT INTO CropNames (CropID, CropName, CropType, Viticulture, CropEndMonth, PercRain03) VALUES (-999, 'Grapes', 'Vine', True, 4, 55)");
    Exec("INSERT INTO GrowthStages (CropID, GrowthID, DaysFromOrigin) VALUES (-999, 11, 3)");
    // The master crop does not hold stage 99, so this row tells whether a copy ran: it stays while
    // nothing is copied and disappears once the variety's rows are replaced.
    Exec("INSERT INTO GrowthStages (CropID, GrowthID, DaysFromOrigin) VALUES (5, 99, 0)");
    Exec("INSERT INTO HarvestClasses (CropId, Class) VALUES (-999, 'Premium')");

    // Not promoted: nothing copied unless forced.
    EXPECT_TRUE(VitiUpdateCropConfigurationItems());
    EXPECT_EQ(Rows("SELECT CropID, GrowthID FROM GrowthStages WHERE CropID > 0"), QStringList{"5|99"});
    // A non-administrator never copies nor promotes.
    SetUserIsAdmin(false);
    VitiAutoPromoteCurrentDataset();
    EXPECT_FALSE(VitiGetConfigFlag("VitOnlyPromoted", -1));
    // The second argument, 1, forces the copy without promotion, but it does not get past the
    // administrator check. That refusal returns false, whereas the unpromoted call above returned
    // true although it copied nothing.
    EXPECT_FALSE(VitiUpdateCropConfigurationItems({}, 1));
    SetUserIsAdmin(true);
    VitiAutoPromoteCurrentDataset();
    ASSERT_TRUE(VitiGetConfigFlag("VitOnlyPromoted", -1));

    ASSERT_TRUE(VitiUpdateCropConfigurationItems());
    // Crop 5 goes from stage 99 to stage 11 with its 3 days, and crop 6, which had no stages,
    // gains the same row.
    EXPECT_EQ(Rows("SELECT CropID, GrowthID, DaysFromOrigin, URI FROM GrowthStages WHERE CropID > 0 ORDER BY CropID"),
              (QStringList{"5|11|3|NULL", "6|11|3|NULL"}));
    EXPECT_EQ(Rows("SELECT CropId, Class FROM HarvestClasses WHERE CropId > 0 ORDER BY CropId"), (QStringList{"5|Premium", "6|Premium"}));
    // The season columns live in the CropNames row itself and are copied by this separate call.
    ASSERT_TRUE(VitiUpdateGrowingSeasonDataForVitiVariety());
    EXPECT_EQ(Rows("SELECT CropID, CropEndMonth, PercRain03 FROM CropNames WHERE CropID > 0 ORDER BY CropID"),
              (QStringList{"5|4|55", "6|4|55", "7|NULL|NULL"}));
}

// The copy to every grape variety is one transaction: a table that fails part-way leaves every
// variety's rows of every table as they were, and the error is reported.
TEST_F(ViticultureOnly, AFailedCopyChangesNoVariety)
{
    AddGrape(5, "Shiraz");
    AddGrape(6, "Merlot");
    Exec("INSERT INTO CropNames (CropID, CropName, CropType, Viticulture) VALUES (-999, 'Grapes', 'Vine', True)");
    Exec("INSERT INTO GrowthStages (CropID, GrowthID, DaysFromOrigin) VALUES (-999, 11, 3)");
    Exec("INSERT INTO GrowthStages (CropID, GrowthID, DaysFromOrigin) VALUES (5, 99, 0)");
    Exec("INSERT INTO HarvestClasses (CropId, Class) VALUES (-999, 'Premium')");
    // Crop 6 has a class of its own, so a replacement that was not rolled back would show up in
    // this table too.
    Exec("INSERT INTO HarvestClasses (CropId, Class) VALUES (6, 'Own')");
    // The dataset is not promoted here, so the 1 is needed for the copy to start at all. The
    // unknown table is listed after two tables whose variety rows a copy would replace.
    EXPECT_FALSE(VitiUpdateCropConfigurationItems({"GrowthStages", "HarvestClasses", "NoSuchTable"}, 1));
    // This must be an ASSERT because the next line reads the first element.
    ASSERT_EQ(Dialogs.Shown.size(), 1);
    EXPECT_TRUE(Dialogs.Shown[0].contains("ViticultureOnly.VitiUpdateCropConfigurationItems()")) << Dialogs.Shown[0].toStdString();
    EXPECT_EQ(Rows("SELECT CropID, GrowthID FROM GrowthStages WHERE CropID > 0 ORDER BY CropID"), QStringList{"5|99"});
    EXPECT_EQ(Rows("SELECT CropId, Class FROM HarvestClasses WHERE CropId > 0 ORDER BY CropId"), QStringList{"6|Own"});
}

// The options pass settles the mode through the hook the set-up library registers: dataset 1 of the
// viticulture edition opened by an administrator gets its master crop, fixed items and promotion.
TEST_F(ViticultureOnly, OptionsPassSettlesTheModeOfTheDataset)
{
    // SetUp turned the mode on; it is cleared here so that the true value checked below can only
    // come from the hook.
    ProgramFlags.ViticultureOnlyFlag = false;
    EditionFlags.VitOnly = true;
    // Stops the test before an empty hook could be called.
    ASSERT_TRUE(bool(ViticultureModeEvaluation));
    ViticultureModeEvaluation();
    EXPECT_TRUE(ProgramFlags.ViticultureOnlyFlag);
    EXPECT_TRUE(VitiGetConfigFlag("VitOnly", -1));
    EXPECT_TRUE(VitiGetConfigFlag("VitOnlyPromoted", -1));
    EXPECT_EQ(Rows("SELECT CropName FROM CropNames WHERE CropID = -999"), QStringList{"Grapes"});
    EXPECT_EQ(Scalar("SELECT Count(*) FROM CMonItems WHERE CropID = -999").toInt(), 4);

    // Another edition: the mode is off and nothing more is made.
    EditionFlags.VitOnly = false;
    // The dataset still carries the VitOnly flag from the first pass. The second pass clears that
    // stored flag as well as the one in memory.
    ViticultureModeEvaluation();
    EXPECT_FALSE(ProgramFlags.ViticultureOnlyFlag);
    EXPECT_FALSE(VitiGetConfigFlag("VitOnly", -1));
}
