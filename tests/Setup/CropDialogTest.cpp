// The crop dialog: a new crop takes the growth stages of its type; the crop type rules; a change of
// planting unit rescales the sowing rates and moves incompatible seed cost units, together with the
// crop, or not at all.

#include "Setup/frmCropNames.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A person's choice of the unit in a unit box.
void ChooseUnit(TForm& f, const QString& unitID)
{
    // The box stores unit IDs but lists display texts, so the ID is turned into its text and that
    // into an index. Choosing by index through UserSelect acts as a person's choice.
    auto* box = FindControl<TwwDBComboBox>(&f, "cbPlantUnits");
    box->UserSelect(box->findText(box->DisplayOfValue(unitID)));
}

// Sets up a small farm for the crop dialog: units, growth stages, two crops, two varieties of
// Wheat and a sowing rate for each crop. A test first scripts what the user does in the dialog and
// answers to its messages, then calls AddCrop or EditCrop, which runs that script, and last reads
// the tables back. Oats shares Wheat's units and serves as the crop that must stay untouched.
class CropDialog : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        SetCurrentClientID(1);
        // Metric units: hectares, kilograms, tonnes, grams, plants and bales.
        for (const char* row : {"1, 'ha', 'Hectares', 'A', 1", "2, 'kg', 'Kilograms', 'M', 1", "3, 't', 'Tonnes', 'M', 1000",
                                "5, 'g', 'Grams', 'M', 0.001", "18, 'Plants', 'Plants', 'O', 1", "40, 'L', 'Litres', 'V', 1"})
            Exec(QStringLiteral("INSERT INTO Units (UnitID, Unit, LongUnit, Type, Scale, IsMetric, IsImperial, UserDefined) VALUES (%1, True, False, False)")
                     .arg(QString::fromLatin1(row)));
        // The units list is held in memory, so it is read again once the rows above are in;
        // TearDown frees it.
        RefreshUnitsList();
        SetAreaUnitShort("ha");
        // The growth stages go into the TAVCBLocal database, not the one holding the crops. The
        // blanks around Flowering test the trimming, and the Vine stage must not reach a Cereal
        // crop.
        Exec("INSERT INTO CropGrowthStages (CropType_Description, Crop_GS_Description) VALUES ('Cereal', 'Tillering')", "TAVCBLocal");
        Exec("INSERT INTO CropGrowthStages (CropType_Description, Crop_GS_Description) VALUES ('Cereal', ' Flowering ')", "TAVCBLocal");
        Exec("INSERT INTO CropGrowthStages (CropType_Description, Crop_GS_Description) VALUES ('Vine', 'Budburst')", "TAVCBLocal");
        Exec("INSERT INTO CropNames (CropID, CropName, CropType, PlantUnits, HarvestUnit) VALUES (1, 'Wheat', 'Cereal', 2, 3)");
        Exec("INSERT INTO CropNames (CropID, CropName, CropType, PlantUnits, HarvestUnit) VALUES (2, 'Oats', 'Cereal', 2, 3)");
        // Mace is costed per tonne and Scout per litre: on a change to grams the first unit still
        // converts and the second does not.
        Exec("INSERT INTO CropVarieties (VarietyID, CropID, Variety, SeedCostUnit) VALUES (10, 1, 'Mace', 3)");
        Exec("INSERT INTO CropVarieties (VarietyID, CropID, Variety, SeedCostUnit) VALUES (11, 1, 'Scout', 40)");
        Exec("INSERT INTO CropRecs (JobNo, CropID, sowrate) VALUES (1, 1, 80)");
        Exec("INSERT INTO CropRecs (JobNo, CropID, sowrate) VALUES (2, 2, 60)");
        // The dialog edits through this live query. It is sorted by name, so it opens on Oats, and
        // a test that edits Wheat must locate it first.
        Crops = OpenQuery("SELECT * FROM CropNames ORDER BY CropName", ooLive | ooReRaise);
    }
    void TearDown() override
    {
        // Closes the query before the base TearDown; as a member it would otherwise live until the
        // fixture object itself is destroyed.
        Crops.reset();
        FreeUnitsList();
        DatasetFixture::TearDown();
    }
    // Opens Wheat, chooses the planting unit and answers the question.
    bool ChangePlantingUnit(const char* unitID, TModalResult answer, TTestScript& script)
    {
        Crops->Locate("CropID", 1);
        script.ExpectForm("frmCropNames").Do([unitID](TForm& f) {
            ChooseUnit(f, QString::fromLatin1(unitID));
        }).Click("btOK");
        // The text stops before the name of the new unit, so the same expectation fits whatever
        // unit is chosen. Form and message are both scripted before EditCrop, which returns only
        // when the dialog is done.
        script.ExpectMessage("The Planting Units for this Crop has changed from Kilograms to").Answer(answer);
        return EditCrop(Crops.get());
    }
    std::unique_ptr<TkxQuery> Crops;
};

} // namespace

TEST_F(CropDialog, NewCropTakesTheGrowthStagesOfItsType)
{
    TTestScript script;
    script.ExpectForm("frmCropNames").Do([](TForm& f) {
        auto* type = FindControl<TDBComboBox>(&f, "cbCropType");
        type->SetText("Cereal");
        SimulateTyping(FindControl<TDBComboBox>(&f, "cbCropName"), "Barley");
    }).Click("btOK");
    ASSERT_TRUE(AddCrop(Crops.get()));
    const int id = Scalar("SELECT CropID FROM CropNames WHERE CropName = 'Barley'").toInt();
    // IDs 1 and 2 are taken by Wheat and Oats, so a new crop must come out above them.
    EXPECT_GT(id, 2);
    // Only type and name were entered; the kilograms, tonnes, one per area unit and no viticulture
    // are what the dialog fills in for a Cereal.
    EXPECT_EQ(Rows(QStringLiteral("SELECT CropType, PlantUnits, HarvestUnit, PlantUnitsPer, Viticulture FROM CropNames WHERE CropID = %1").arg(id)),
              QStringList{"Cereal|2|3|1|False"});
    // The crop's rows hold stage IDs, so the names come from the master table. Flowering must
    // arrive without its blanks, and Budburst not at all.
    EXPECT_EQ(Rows(QStringLiteral("SELECT M.Stage FROM GrowthStages G INNER JOIN GrowthStagesMaster M ON G.GrowthID = M.GrowthId "
                                  "WHERE G.CropID = %1 ORDER BY M.Stage").arg(id)),
              (QStringList{"Flowering", "Tillering"}));
}

TEST_F(CropDialog, DuplicateNamesAreRefused)
{
    TTestScript script;
    script.ExpectForm("frmCropNames").Do([](TForm& f) {
        FindControl<TDBComboBox>(&f, "cbCropType")->SetText("Cereal");
        // Typed in capitals to show that the check against the existing "Wheat" ignores case.
        SimulateTyping(FindControl<TDBComboBox>(&f, "cbCropName"), "WHEAT");
        // This OK is refused with the message and the dialog stays open, which is why the script
        // still has a Cancel to click.
        ClickFormButton(f, "btOK");
    }).Click("btCancel");
    script.ExpectMessage("Crop Name \"WHEAT\" already exists").Answer(mrOk);
    EXPECT_FALSE(AddCrop(Crops.get()));
    EXPECT_EQ(Scalar("SELECT Count(*) FROM CropNames").toInt(), 2);
}

TEST_F(CropDialog, TypeRulesSetUnitsAndPerennial)
{
    TTestScript script;
    script.ExpectForm("frmCropNames").Do([](TForm& f) {
        auto* type = FindControl<TDBComboBox>(&f, "cbCropType");
        auto* perennial = FindControl<TDBCheckBox>(&f, "cbxPerennial");
        auto* plant = FindControl<TwwDBComboBox>(&f, "cbPlantUnits");
        // Chosen as a user would, so that the rules of the type run. Vine ticks perennial, sets
        // the planting unit to plants (18) and locks it.
        type->UserSelect(type->Items().IndexOf("Vine"));
        EXPECT_TRUE(perennial->Checked());
        EXPECT_EQ(plant->Value(), QStringLiteral("18"));
        EXPECT_FALSE(plant->Enabled());
        // Going on from Vine shows that the rules also undo: perennial is cleared and the unit
        // leaves plants for kilograms. The harvest unit becomes kilograms too, where a Cereal has
        // tonnes.
        type->UserSelect(type->Items().IndexOf("Cotton"));
        EXPECT_FALSE(perennial->Checked());
        EXPECT_EQ(plant->Value(), QStringLiteral("2"));
        EXPECT_EQ(FindControl<TwwDBComboBox>(&f, "cbHarvestUnits")->Value(), QStringLiteral("2"));
    }).Click("btCancel");
    EXPECT_FALSE(AddCrop(Crops.get()));
}

// The shipped crop suggestions stand under the dialog's own types, so a crop picked from them gets its
// type's rules: a grapevine is perennial and counted in plants, cotton takes the cotton units.
TEST_F(CropDialog, ShippedSuggestionsStandUnderTheTypesWhoseRulesTheyNeed)
{
    // Repeats the types the dialog offers, so a type added there has to be added here as well.
    const QStringList types{"Cane", "Cereal", "Cotton", "Legume", "Oil Seed", "Pasture", "Tree", "Vegetable", "Vine", "Other"};
    const QStringList shipped = Rows(QStringLiteral("SELECT DISTINCT CropType FROM CropsAndVarieties WHERE CropType IS NOT NULL"), TavCBDBName);
    // With no rows the loop below would pass without having checked anything.
    ASSERT_FALSE(shipped.isEmpty());
    for (const QString& type : shipped)
        EXPECT_TRUE(types.contains(type)) << type.toStdString() << " is not a type the crop dialog suggests";

    // Saved is compared with Perrenial and PlantUnits, joined by a bar: "True|18" is a perennial
    // crop planted in plants.
    const struct {
        const char* Type;
        const char* Crop;
        const char* Saved;  // Perrenial, PlantUnits, HarvestUnit
    } picks[] = {{"Vine", "Grapevines", "True|18"}, {"Cotton", "Cotton", "False|2"}};
    for (const auto& pick : picks) {
        TTestScript script;
        script.ExpectForm("frmCropNames").Do([&](TForm& f) {
            auto* type = FindControl<TDBComboBox>(&f, "cbCropType");
            // The type is chosen before the name, since the names offered are those suggested for
            // the type.
            type->UserSelect(type->Items().IndexOf(QString::fromLatin1(pick.Type)));
            auto* name = FindControl<TDBComboBox>(&f, "cbCropName");
            const int suggested = name->Items().IndexOf(QString::fromLatin1(pick.Crop));
            // IndexOf gives a negative number for a name not on the list. A failed assertion here
            // leaves only the lambda, not the whole test.
            ASSERT_GE(suggested, 0) << pick.Crop << " among the suggestions of " << pick.Type;
            name->UserSelect(suggested);
        }).Click("btOK");
        ASSERT_TRUE(AddCrop(Crops.get())) << pick.Crop;
        EXPECT_EQ(Rows(QStringLiteral("SELECT Perrenial, PlantUnits FROM CropNames WHERE CropName = '%1'").arg(QString::fromLatin1(pick.Crop))),
                  QStringList{QString::fromLatin1(pick.Saved)})
            << pick.Crop;
    }
}

TEST_F(CropDialog, PlantingUnitChangeAnsweredYesRescalesAndMovesSeedCostUnits)
{
    TTestScript script;
    ASSERT_TRUE(ChangePlantingUnit("5", mrYes, script));
    // 80 kg at scale 1 over grams at scale 0.001 makes 80000. The 60 belongs to Oats, which keeps
    // its unit and so its rate.
    EXPECT_EQ(Rows("SELECT CropID, sowrate FROM CropRecs ORDER BY JobNo"), (QStringList{"1|80000", "2|60"}));
    // Tonnes still converts into grams; litres do not and take the new unit.
    EXPECT_EQ(Rows("SELECT VarietyID, SeedCostUnit FROM CropVarieties ORDER BY VarietyID"), (QStringList{"10|3", "11|5"}));
    EXPECT_EQ(Scalar("SELECT PlantUnits FROM CropNames WHERE CropID = 1").toInt(), 5);
}

TEST_F(CropDialog, PlantingUnitOfAnotherKindRescalesNothingButMovesUnits)
{
    TTestScript script;
    Crops->Locate("CropID", 1);
    // Scripted here and not through the helper, so that the message can be checked up to the name
    // of the new unit.
    script.ExpectForm("frmCropNames").Do([](TForm& f) { ChooseUnit(f, "18"); }).Click("btOK");
    script.ExpectMessage("has changed from Kilograms to Plants").Answer(mrYes);
    ASSERT_TRUE(EditCrop(Crops.get()));
    // Kilograms are a mass and plants are not, so there is no factor and 80 stays 80 despite the
    // Yes. Neither tonnes nor litres convert into plants, so both varieties take unit 18.
    EXPECT_EQ(Rows("SELECT sowrate FROM CropRecs ORDER BY JobNo"), (QStringList{"80", "60"}));
    EXPECT_EQ(Rows("SELECT SeedCostUnit FROM CropVarieties ORDER BY VarietyID"), (QStringList{"18", "18"}));
}

TEST_F(CropDialog, DecliningKeepsTheRatesWithTheNewUnit)
{
    TTestScript script;
    // No declines only the conversion: the dialog still saves, and the crop is in grams while the
    // rate stays 80 and the varieties keep tonnes and litres.
    ASSERT_TRUE(ChangePlantingUnit("5", mrNo, script));
    EXPECT_EQ(Rows("SELECT sowrate FROM CropRecs ORDER BY JobNo"), (QStringList{"80", "60"}));
    EXPECT_EQ(Rows("SELECT SeedCostUnit FROM CropVarieties ORDER BY VarietyID"), (QStringList{"3", "40"}));
    EXPECT_EQ(Scalar("SELECT PlantUnits FROM CropNames WHERE CropID = 1").toInt(), 5);
}

TEST_F(CropDialog, AFailureInTheRescaleChangesNoRate)
{
    // Makes the saving of the crop itself fail, after the user has agreed to the rescale.
    Crops->BeforePost = [](TDataSet*) { throw Exception(QStringLiteral("disk full")); };
    TTestScript script;
    // Always keeps this answer in force however often the message comes up. It is scripted before
    // the helper adds the dialog and the question.
    script.ExpectMessage("disk full").Answer(mrOk).Always();
    EXPECT_FALSE(ChangePlantingUnit("5", mrYes, script));
    // Rates, seed cost units and the crop's own unit must all read as before: a rate of 80000
    // beside a crop still in kilograms would be wrong by a thousand.
    EXPECT_EQ(Rows("SELECT sowrate FROM CropRecs ORDER BY JobNo"), (QStringList{"80", "60"}));
    EXPECT_EQ(Rows("SELECT SeedCostUnit FROM CropVarieties ORDER BY VarietyID"), (QStringList{"3", "40"}));
    EXPECT_EQ(Scalar("SELECT PlantUnits FROM CropNames WHERE CropID = 1").toInt(), 2);
}

// Controls hidden by the settings close up: the ones below move up and the dialog shrinks by their
// rows; one firm edits the seed grade factor.
TEST_F(CropDialog, HiddenControlsCloseUp)
{
    struct Case {
        bool fodder, codes, firm;
    };
    QList<int> heights;
    QList<int> okTops;
    // The first step hides the fodder controls alone, the second the code and the factor together,
    // so each drop in height belongs to known rows.
    for (const Case& c : {Case{true, true, true}, Case{false, true, true}, Case{false, false, false}}) {
        // These settings are global and have to be in place before EditCrop opens the dialog.
        ProgramOptions.Fodder = c.fodder;
        ShowCACode = c.codes;
        ProgramFlags.TarsenGrainsCompanyFlag = c.firm;
        TTestScript script;
        script.ExpectForm("frmCropNames").Do([&](TForm& f) {
            // isVisibleTo asks whether the control would show if the form did, so the answer does
            // not depend on the form being on screen.
            EXPECT_EQ(FindControl<TDBCheckBox>(&f, "cbxForage")->isVisibleTo(&f), c.fodder);
            EXPECT_EQ(FindControl<TDBEdit>(&f, "edCACode")->isVisibleTo(&f), c.codes);
            EXPECT_EQ(FindControl<TLabel>(&f, "lbCACode")->isVisibleTo(&f), c.codes);
            auto* factor = FindControl<TDBEdit>(&f, "edSeedGradeFactor");
            EXPECT_EQ(factor->isVisibleTo(&f), c.firm);
            heights << f.ClientHeight();
            if (c.firm) {
                // Nothing overlaps the seed grade factor once the rows above have closed up.
                EXPECT_GT(factor->y(), FindControl<TDBCheckBox>(&f, "cbxPerennial")->y());
                factor->SetText("0.9");
            }
        }).Click("btOK");
        // The query may stand on Oats, and the factor checked at the end is Wheat's.
        Crops->Locate("CropID", 1);
        EXPECT_TRUE(EditCrop(Crops.get()));
    }
    // Puts the global settings back to their defaults, so that later dialogs open with the usual
    // controls.
    ProgramOptions = TProgramOptions();
    ShowCACode = false;
    ProgramFlags.TarsenGrainsCompanyFlag = false;
    // Stops here if a dialog did not run, as the lines below index all three heights.
    ASSERT_EQ(heights.size(), 3);
    EXPECT_GT(heights[0], heights[1]);   // the fodder and forage boxes went
    EXPECT_GT(heights[1], heights[2]);   // and then the code and factor rows
    // The factor was entered in the first two rounds; the third, with its box hidden, must not
    // have cleared it.
    EXPECT_EQ(Scalar("SELECT SeedGradeFactor FROM CropNames WHERE CropID = 1").toDouble(), 0.9);
}
