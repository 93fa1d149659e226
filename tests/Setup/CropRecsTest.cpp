// Crop records: the name rules, the cotton rule, the crop list without the master crop, growth
// stages added to a crop by name and the short names taken from a name.

#include "Setup/CropRecs.h"
#include "Shared/MultiClient/MultiClient.h"
#include "tests/Shared/Fixture/DatasetFixture.h"

#include <gtest/gtest.h>

namespace {

class CropRecs : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        SetCurrentClientID(1);
        Exec("INSERT INTO CropNames (CropID, CropName, CropType) VALUES (1, 'Wheat', 'Cereal')");
        Exec("INSERT INTO CropNames (CropID, CropName, CropType) VALUES (2, 'Barley', 'Cereal')");
        Exec("INSERT INTO CropVarieties (VarietyID, CropID, Variety) VALUES (10, 1, 'Hindmarsh')");
        Exec("INSERT INTO HarvestClasses (CropId, Class) VALUES (1, 'Prime')");
    }
};

} // namespace

TEST_F(CropRecs, NameRules)
{
    struct Case {
        const char* what;
        bool taken;
        bool expected;
    };
    const Case cases[] = {
        {"adding WHEAT while Wheat exists", CropNameTaken("WHEAT", -1), true},
        {"adding ' wheat ' with blanks", CropNameTaken(" wheat ", -1), true},
        {"renaming Wheat to WHEAT (case only)", CropNameTaken("WHEAT", 1), false},
        {"renaming Barley to Wheat", CropNameTaken("Wheat", 2), true},
        {"adding Oats", CropNameTaken("Oats", -1), false},
        {"variety Hindmarsh again in Wheat", VarietyNameTakenInCrop(1, "HINDMARSH", ""), true},
        {"variety renamed Hindmarsh to HINDMARSH", VarietyNameTakenInCrop(1, "HINDMARSH", "Hindmarsh"), false},
        {"class PRIME again in Wheat", HarvestClassTaken(1, "PRIME", ""), true},
        {"class Prime renamed prime", HarvestClassTaken(1, "prime", "Prime"), false},
        {"class Prime in Barley", HarvestClassTaken(2, "Prime", ""), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.taken, c.expected) << c.what;
    // A variety of another crop: Barley may not take Wheat's Hindmarsh; Wheat itself is not "another".
    EXPECT_EQ(OtherCropWithVariety(2, " hindmarsh "), QStringLiteral("Wheat"));
    EXPECT_EQ(OtherCropWithVariety(1, "Hindmarsh"), QString());
}

TEST_F(CropRecs, NameCharactersAndCapitals)
{
    for (const char* bad : {"A\"B", "A;B", "A.B", "A/B", "A:B", "A*B", "A?B", "A\\B", "A|B", "A<B", "A>B"})
        EXPECT_FALSE(IsCropNameAllowed(QString::fromLatin1(bad))) << bad;
    EXPECT_FALSE(IsCropNameAllowed(QString::fromUtf8("Ch\u00e2teau")));
    EXPECT_TRUE(IsCropNameAllowed("Durum Wheat (2) - late"));
    EXPECT_EQ(CapitaliseWords("durum wheat  mAIN"), QStringLiteral("Durum Wheat  MAIN"));
}

TEST_F(CropRecs, CropListLeavesOutTheMasterCropOutsideTheViticultureOnlyMode)
{
    Exec("INSERT INTO CropNames (CropID, CropName, CropType) VALUES (-999, 'Grapes', 'Vine')");
    EXPECT_EQ(Rows(CropListSQL(false)).size(), 2);
    const QStringList master = Rows("SELECT CropID FROM (" + CropListSQL(true) + ")");
    EXPECT_EQ(master, QStringList{"-999"});
}

TEST_F(CropRecs, CottonCropsGetTheirCottonClassOnce)
{
    Exec("INSERT INTO CropNames (CropID, CropName, CropType) VALUES (3, 'Cotton Dry', 'Cotton')");
    Exec("INSERT INTO CropNames (CropID, CropName, CropType) VALUES (4, 'Cotton Irr', 'Cotton')");
    Exec("INSERT INTO HarvestClasses (CropId, Class) VALUES (4, 'cotton')");
    EXPECT_EQ(ApplyCottonRule(), 1);
    EXPECT_EQ(Rows("SELECT CropId, Class FROM HarvestClasses WHERE Class = 'COTTON' ORDER BY CropId"),
              (QStringList{"3|COTTON", "4|cotton"}));
    EXPECT_EQ(ApplyCottonRule(), 0);
}

TEST_F(CropRecs, GrowthStagesAddedByName)
{
    Exec("INSERT INTO GrowthStagesMaster (GrowthId, Stage, ShortName) VALUES (500, 'Tillering', 'TIL')");
    Exec("INSERT INTO GrowthStages (CropID, GrowthID) VALUES (1, 500)");
    struct Case {
        const char* what;
        QStringList names;
        int count;
        int newMasters;
    };
    const Case cases[] = {
        {"a name twice and in two cases", {"Flowering", " FLOWERING ", "flowering"}, 1, 1},
        {"already selected for the crop", {"tillering"}, 0, 0},
        {"no names", {}, 0, 0},
        {"two new names", {"Boot", "Heading"}, 2, 2},
    };
    int masters = Scalar("SELECT Count(*) FROM GrowthStagesMaster").toInt();
    for (const Case& c : cases) {
        EXPECT_EQ(AddGrowthStagesToCrop(1, c.names), c.count) << c.what;
        const int now = Scalar("SELECT Count(*) FROM GrowthStagesMaster").toInt();
        EXPECT_EQ(now - masters, c.newMasters) << c.what;
        masters = now;
    }
    EXPECT_EQ(Rows("SELECT Stage, ShortName, CACode FROM GrowthStagesMaster WHERE Stage = 'Flowering'"),
              QStringList{"Flowering|NULL|NULL"});
    EXPECT_EQ(Scalar("SELECT Count(*) FROM GrowthStages WHERE CropID = 1 AND DaysFromOrigin = 0").toInt(), 3);
    // Another crop takes the existing master stage.
    EXPECT_EQ(AddGrowthStagesToCrop(2, {"flowering"}), 1);
    EXPECT_EQ(Scalar("SELECT Count(*) FROM GrowthStagesMaster WHERE Stage = 'Flowering'").toInt(), 1);
}

TEST_F(CropRecs, ShortNamesFromTheName)
{
    EXPECT_EQ(DefaultShortName("E.L. 23", true), QStringLiteral("EL"));
    EXPECT_EQ(DefaultShortName("E.L. 23", false), QStringLiteral("E.L"));
    EXPECT_EQ(DefaultShortName("Ab", true), QStringLiteral("Ab"));
    EXPECT_EQ(DefaultShortName("A:/ B", true), QStringLiteral("A"));
}
