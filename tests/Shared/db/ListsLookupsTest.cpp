// Lookups by ID and name, type codes, captions and sequence numbers on a seeded dataset.

#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/db/dbListsLookups.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/DateTime.h"
#include "tests/Shared/db/ListsFixture.h"

namespace {

using ListsLookupsTest = ListsFixture;

} // namespace

TEST_F(ListsLookupsTest, NamesAndKeysOfCropsFarmsPaddocksAndGauges)
{
    // Three outcomes have to stay apart: the name, a placeholder that shows the ID when there is
    // no such row, and an empty text for -1, which stands for no crop.
    EXPECT_EQ(GetCropName(5), QStringLiteral("Wheat"));
    EXPECT_EQ(GetCropName(12), QStringLiteral("(Crop 12 missing)"));
    EXPECT_EQ(GetCropName(-1), QString());
    EXPECT_EQ(GetCropVariety(50), QStringLiteral("Spitfire"));
    EXPECT_EQ(GetCropVariety(99), QStringLiteral("(Variety 99 missing)"));
    EXPECT_EQ(GetCropVariety(-1), QString());
    EXPECT_EQ(GetCropIDForName(QStringLiteral("Barley"), true), 6);
    // With false as the second argument the case of the name does not matter. An unknown name
    // gives -1.
    EXPECT_EQ(GetCropIDForName(QStringLiteral("BARLEY"), false), 6);
    EXPECT_EQ(GetCropIDForName(QStringLiteral("Oats"), false), -1);
    int crop = 0, variety = 0;
    EXPECT_TRUE(GetCropAndVarietyForArea(100, QStringLiteral("2024"), QStringLiteral("A"), crop, variety));
    EXPECT_EQ(crop, 5);
    EXPECT_EQ(variety, 50);
    // A miss does not leave the outputs alone: crop still holds 5 from the call before and has to
    // become -1.
    EXPECT_FALSE(GetCropAndVarietyForArea(100, QStringLiteral("2023"), QStringLiteral("A"), crop, variety));
    EXPECT_EQ(crop, -1);

    // For paddocks -1 is a real place, the yards, and not the sign for "none" that it is for crops
    // and varieties.
    EXPECT_EQ(GetPdkName(-1), QStringLiteral("Yards"));
    EXPECT_EQ(GetPdkName(102), QStringLiteral("Flat & Dry"));
    EXPECT_EQ(GetPdkName(400), QString()) << "another client's paddock";
    EXPECT_EQ(GetPdkIDForName(11, QStringLiteral("Flat & Dry")), 102);
    // The quote must be taken as part of the name. Pasted into the SQL as it is, the OR would
    // match rows and give a paddock's ID instead of -1.
    EXPECT_EQ(GetPdkIDForName(11, QStringLiteral("Creek' OR '1'='1")), -1);
    EXPECT_EQ(GetFarmIDForName(QStringLiteral("Ridge")), 11);
    EXPECT_EQ(GetFarmIDForName(QStringLiteral("Nowhere")), -1);
    EXPECT_EQ(GetFarmName(10), QStringLiteral("Home"));
    EXPECT_EQ(GetFarmIDForPdkID(100), 10);
    // A paddock that is not found gives -999 here, unlike the -1 of the lookups by name, so
    // callers cannot test both in the same way.
    EXPECT_EQ(GetFarmIDForPdkID(999), -999);
    // The outputs are filled beforehand to show that a miss leaves all three as they were. The
    // call for paddock 100 then overwrites them.
    QString pdk = QStringLiteral("kept"), farm = QStringLiteral("kept");
    int farmID = 7;
    GetFarmAndPdkForPdkID(999, pdk, farm, farmID);
    EXPECT_EQ(pdk + farm + QString::number(farmID), QStringLiteral("keptkept7"));
    GetFarmAndPdkForPdkID(100, pdk, farm, farmID);
    EXPECT_EQ(pdk + QLatin1Char('/') + farm + QLatin1Char('/') + QString::number(farmID), QStringLiteral("Creek/Home/10"));

    Exec(QStringLiteral("INSERT INTO RainGauges (ClientID, GaugeID, Gauge) VALUES (1, 3, 'House Tank')"));
    EXPECT_EQ(GetGaugeName(3), QStringLiteral("House Tank"));
    // The gauge is found although its stored name is written 'House Tank'.
    EXPECT_EQ(GetGaugeIDForName(QStringLiteral("house tank")), 3);
    EXPECT_EQ(GetGaugeIDForName(QStringLiteral("Shed")), -1);
    Exec(QStringLiteral("INSERT INTO HarDsLst (ClientID, HarvDestID, Destination) VALUES (1, 4, 'Silo')"));
    // Client 0 finds the row of client 1, the current one. Client 2 has no such destination, so
    // the fallback text passed in comes back.
    EXPECT_EQ(GetHarvestDestinationName(0, 4, QStringLiteral("none")), QStringLiteral("Silo"));
    EXPECT_EQ(GetHarvestDestinationName(2, 4, QStringLiteral("none")), QStringLiteral("none"));
    EXPECT_EQ(ErrorsShown(), "");
}

TEST_F(ListsLookupsTest, ConsumablesAndWorkMethods)
{
    // The blanks around H are there to show that the code comes back trimmed.
    Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, ChemType) VALUES (1, 1, 'Glyphosate', 2, ' H ')"));
    Exec(QStringLiteral("INSERT INTO Consumables (ClientID, ConID, Consumable, Type, ChemType) VALUES (1, 2, 'Urea', 1, 'X')"));
    EXPECT_EQ(GetConsumableNameForConID(1), QStringLiteral("Glyphosate"));
    EXPECT_EQ(GetConsumableNameForConID(9), QString());
    int type = 0;
    QString chemType = QStringLiteral("kept");
    // Urea has to be looked up before the glyphosate: its type 1 leaves chemType untouched in
    // spite of the stored 'X', which could not be seen once "H" had been written.
    GetConsumableAndChemicalTypeCodesForConID(2, type, chemType);
    EXPECT_EQ(type, 1);
    EXPECT_EQ(chemType, QStringLiteral("kept"));
    GetConsumableAndChemicalTypeCodesForConID(1, type, chemType);
    EXPECT_EQ(chemType, QStringLiteral("H"));
    // An ID without a row sets the type to -999, so the value of the previous call does not
    // linger.
    GetConsumableAndChemicalTypeCodesForConID(9, type, chemType);
    EXPECT_EQ(type, -999);

    Exec(QStringLiteral("INSERT INTO WorkList (ClientID, MethodID, Method, ContractCostType, Contract, LabourCostType, Labour) VALUES "
                        "(1, 1, 'Header', 'H', 40, 'T', 25)"));
    // This method has blank cost types and no rates, so that a row which exists but holds no cost
    // can be compared with a row that is missing.
    Exec(QStringLiteral("INSERT INTO WorkList (ClientID, MethodID, Method, ContractCostType, LabourCostType) VALUES (1, 2, 'Idle', ' ', ' ')"));
    struct Case {
        int method;
        bool contract;
        bool found;
        const char* letter;
        double rate;
    };
    // The contract flag picks the pair of columns: method 1 gives H and 40 with it, T and 25
    // without it. Method 2 with its blank type and the missing method 9 end alike, with false,
    // letter "A" and rate 0. The rate starts at -1, so a 0 must have been written by the call.
    for (const Case& c : {Case{1, true, true, "H", 40}, Case{1, false, true, "T", 25}, Case{2, true, false, "A", 0}, Case{9, false, false, "A", 0}}) {
        QString letter;
        double rate = -1;
        EXPECT_EQ(GetWorkMethodCostRate(c.method, c.contract, letter, rate), c.found) << c.method;
        EXPECT_EQ(letter, QLatin1String(c.letter)) << c.method;
        EXPECT_EQ(rate, c.rate) << c.method;
    }
}

TEST_F(ListsLookupsTest, CaptionsOfTypeCodes)
{
    EXPECT_EQ(GetConsumableTypeName(64), QStringLiteral("Crop Seed"));
    // A number without a caption gives a marked text instead of an empty one.
    EXPECT_EQ(GetConsumableTypeName(8), QStringLiteral("*Unknown*"));
    // The letter is matched whatever its case. Unknown and empty codes both fall back to "Other".
    EXPECT_EQ(GetConsumableTypeDescriptionForChemType(QStringLiteral("h")), QStringLiteral("Herbicide"));
    EXPECT_EQ(GetConsumableTypeDescriptionForChemType(QStringLiteral("X")), QStringLiteral("Other"));
    EXPECT_EQ(GetConsumableTypeDescriptionForChemType(QString()), QStringLiteral("Other"));
    // Operation 12 has a caption of its own that takes the place of the stored text; 13 has none,
    // so the stored text comes back.
    EXPECT_EQ(GetInternalMachOpCaption(12, QStringLiteral("stored")), QStringLiteral("Rolling"));
    EXPECT_EQ(GetInternalMachOpCaption(13, QStringLiteral("stored")), QStringLiteral("stored"));
    // The caption depends on these global flags, so they must be set before the call; TearDown
    // clears them again.
    ProgramFlags.HorticultureFlag = true;
    ProgramFlags.ViticultureOnlyFlag = true;
    EXPECT_EQ(GetCostTypeCaption(QStringLiteral("I")), QStringLiteral("per Vine"));
    EXPECT_EQ(GetCostTypeCaption(QStringLiteral("  ")), QStringLiteral("Unknown"));
}

TEST_F(ListsLookupsTest, NoticeNumbersContinueFromTheCounterOrTheNotices)
{
    EXPECT_EQ(GetNextSANID(), LSSANStart());
    // No notice is saved between the two calls, so the number moves on through the stored counter
    // and not through the notices.
    EXPECT_EQ(GetNextSANID(), LSSANStart() + 1);
    // With the counter removed, the number has to come from the notices: 250 is there, so 251
    // follows.
    Exec(QStringLiteral("DELETE FROM Config WHERE Domain = 'id.san'"));
    Exec(QStringLiteral("INSERT INTO QV_SAN (ClientID, SANID) VALUES (1, 250)"));
    EXPECT_EQ(GetNextSANID(), 251);
}

TEST_F(ListsLookupsTest, SiteNumbersCountTheTestsOfThePaddockOnTheDate)
{
    const TDateTime day = EncodeDate(2024, 5, 1);
    // Without a test for that paddock and date the numbering begins at 1.
    EXPECT_EQ(GetNextSiteNumber(QStringLiteral("SoilRecs"), 100, day), 1);
    Exec(QStringLiteral("INSERT INTO SoilRecs (ClientID, JobNo, PdkID, TheDate, Site) VALUES (1, 1, 100, #5/1/2024#, 3)"));
    // The test on the next day has site 7 and must not count. The result of 4 is the day's site 3
    // plus one; ignoring the date would give 8, and counting the day's rows would give 2.
    Exec(QStringLiteral("INSERT INTO SoilRecs (ClientID, JobNo, PdkID, TheDate, Site) VALUES (1, 2, 100, #5/2/2024#, 7)"));
    EXPECT_EQ(GetNextSiteNumber(QStringLiteral("SoilRecs"), 100, day), 4);
    // The table name is an argument of its own, so text that is more than a table's name has to
    // end in an exception.
    EXPECT_THROW(GetNextSiteNumber(QStringLiteral("SoilRecs; DROP TABLE Farms"), 100, day), Exception);
}

TEST_F(ListsLookupsTest, ShortNamesFallBackToTheLongName)
{
    Exec(QStringLiteral("INSERT INTO MasterNutrients (NutrientID, Nutrient, ShortName) VALUES (1, 'Nitrogen total', NULL)"));
    Exec(QStringLiteral("INSERT INTO MasterNutrients (NutrientID, Nutrient, ShortName) VALUES (2, 'Phosphorus', 'P')"));
    QString shortName, id;
    GetItemShortName(QStringLiteral("Nitrogen total"), QStringLiteral("MasterNutrients"), nullptr, shortName, id);
    // The short name is NULL, so the first six letters of the long name are used: "Nitrogen total"
    // becomes "Nitrog".
    EXPECT_EQ(shortName + QLatin1Char('/') + id, QStringLiteral("Nitrog/1"));
    // The table's name is accepted in lower case as well.
    GetItemShortName(QStringLiteral("Phosphorus"), QStringLiteral("masternutrients"), nullptr, shortName, id);
    EXPECT_EQ(shortName + QLatin1Char('/') + id, QStringLiteral("P/2"));
    // A name that is not in the table gives "na" and not a shortened form of it.
    GetItemShortName(QStringLiteral("Unknown"), QStringLiteral("MasterNutrients"), nullptr, shortName, id);
    EXPECT_EQ(shortName, QStringLiteral("na"));
    // Without a table there is nothing to look up, and the text itself serves as both short name
    // and ID.
    GetItemShortName(QStringLiteral("Free text"), QString(), nullptr, shortName, id);
    EXPECT_EQ(shortName + QLatin1Char('/') + id, QStringLiteral("Free text/Free text"));
}

TEST_F(ListsLookupsTest, DisplayTextsOfSowingRecords)
{
    // The unit in the expected texts comes from this global, so it has to be set before the texts
    // are built.
    SetAreaUnitShort(QStringLiteral("ha"));
    struct Case {
        const char* select;
        const char* expected;
    };
    // Each select builds a record from constants, leaving out fields on purpose, so the formatter
    // must cope with those that are missing. In the second case the code '#' is not shown, the
    // cropped area of 0 gives way to Area (20) and a PerennialID adds "[P]". In the third the
    // empty CropName gives way to Crop, H reads "(Hay)", and with no area the code stands alone.
    for (const Case& c : {Case{"'Wheat' AS CropName, 'Spitfire' AS Variety, 'A' AS CropCode, 12.5 AS CroppedArea", "Wheat Spitfire (A - 12.5 ha)"},
                          Case{"'Wheat' AS CropName, 'Spitfire' AS CropVariety, '#' AS CropCode, 0 AS CroppedArea, 20 AS Area, 3 AS PerennialID",
                               "Wheat Spitfire (20 ha) [P]"},
                          Case{"'' AS CropName, '' AS Variety, 'Oats' AS Crop, 'H' AS HarvType, 'B' AS CropCode", "Oats (Hay) (B)"}}) {
        const auto q = OpenQuery(QStringLiteral("SELECT ") + QLatin1String(c.select), ooReRaise);
        EXPECT_EQ(GetFormattedDisplay_SeedingPlantingItem(q.get()), QLatin1String(c.expected)) << c.select;
    }
    const auto q = OpenQuery(QStringLiteral("SELECT 2 AS A, 5 AS B, 0 AS Z, NULL AS N"), ooReRaise);
    // The two calls that must not write come first, since "kept" would be gone after a range was
    // written. An upper end of 0 or NULL counts as no range.
    QString range = QStringLiteral("kept");
    FormatFieldRange(q->FieldByName("A"), q->FieldByName("Z"), range);
    EXPECT_EQ(range, QStringLiteral("kept"));
    FormatFieldRange(q->FieldByName("A"), q->FieldByName("N"), range);
    EXPECT_EQ(range, QStringLiteral("kept"));
    FormatFieldRange(q->FieldByName("A"), q->FieldByName("B"), range);
    EXPECT_EQ(range, QStringLiteral("2 - 5"));
    EXPECT_EQ(EmptyTextForID(-1), QString());
}

TEST_F(ListsLookupsTest, MonthlyIntakesAndTheCompanyNumber)
{
    Exec(QStringLiteral("INSERT INTO IntakeDefaults (ClientID, TheMonth, Intake) VALUES (1, 3, 8.5)"));
    EXPECT_EQ(GetDSEMonth(3), 8.5);
    // A month without a stored default counts as 0.
    EXPECT_EQ(GetDSEMonth(4), 0.0);
    // The row with ID 1 is deleted first so that the insert cannot meet an existing one. Both
    // statements go to TAVCBLocal, the database named by the second argument.
    Exec(QStringLiteral("DELETE FROM ClientBudget WHERE ID = 1"), QStringLiteral("TAVCBLocal"));
    Exec(QStringLiteral("INSERT INTO ClientBudget (ID, CompanyName) VALUES (1, '42')"), QStringLiteral("TAVCBLocal"));
    // The number is read from the text in CompanyName, so '42' gives 42.
    EXPECT_EQ(GetCompanyID(), 42);
    ProgramFlags.KelmCompanyFlag = true;
    // The flag outranks the stored value: the row still says 42.
    EXPECT_EQ(GetCompanyID(), 1);
}
