// The client data steps of the viticulture models and of the later repairs, on a dataset as a new one
// ships: which are in the run, what each does to its rows, and the units the unit steps write.

#include "Shared/Common/RainfallHooks.h"
#include "Shared/CropAreas/Seasons.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Country.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/ClientData.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/Support/FaultInjection.h"

#include <QScopeGuard>
#include <map>
#include <gtest/gtest.h>

namespace {

class ClientStepsTest : public DatasetFixture {
protected:
    ClientStepsTest() { ShippedDataset = true; }
    void SetUp() override
    {
        DatasetFixture::SetUp();
        SetUserIsAdmin(true);
        SetConfigUserName(QStringLiteral("ann"), true);
    }
    void TearDown() override
    {
        EditionFlags = TEditionFlags();
        ProgramFlags = TProgramFlags();
        DatasetFixture::TearDown();
    }
};

} // namespace

// Steps whose work ends in a routine of an area not built yet, or of a library not loaded (the set-up
// library's copy to the grape varieties), are not in the run (their done-flags stay unset, so they run
// once it is there); the others are.
TEST_F(ClientStepsTest, StepsWaitingForAreasNotBuiltStayOutOfTheRun)
{
    Exec(QStringLiteral("INSERT INTO Config (ClientID, Domain, Value1) VALUES (-2, 'VitOnly', '1')"));
    EditionFlags.UseEnterprise = true; // an Enterprise dataset is viticulture-only by its own flag
    SetConfigBoolean(clDataset, QStringLiteral("Weather"), true);
    SetConfigBoolean(clDataset, QStringLiteral("Rainfall"), true);
    const QStringList names = ClientDataStepNames({});
    // The daily weather step waits for the rainfall library, which this suite does not load.
    for (const char* waiting : {"VitiMasterLists1", "VitiMapTendroIDs1", "UpdateDailyWeatherRecords1"})
        EXPECT_FALSE(names.contains(QString::fromLatin1(waiting))) << waiting;
    for (const char* built : {"VitiRecs1", "UpdatePerennials1", "FixCropRecsSeedDetails1", "PastureRecsToPA_Diary1", "RemoveFodderCrops1"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(built))) << built;
    EXPECT_FALSE(ClientDataStepNames(TValidateOptions{vdForceDataUpdates}).contains(QStringLiteral("UpdatePerennials1")))
        << "never forced";
    InitialiseClientData({});
    EXPECT_TRUE(GetConfigBoolean(clAllClients, QStringLiteral("UpdatePerennials1"), false));
    EXPECT_FALSE(GetConfigBoolean(clAllClients, QStringLiteral("VitiMapTendroIDs1"), false));
    EXPECT_TRUE(GetConfigBoolean(clAllClients, QStringLiteral("RemoveFodderCrops1"), false)) << "its re-totals are built";
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join(QLatin1Char('\n')).toStdString();
}

// Once the rainfall library has installed its routines, the daily weather step is in the run (with the
// dataset's weather and rainfall on) and syncs the current client's day rows, its done-flag then set.
TEST_F(ClientStepsTest, TheDailyWeatherStepRunsOnceTheRainfallLibraryIsThere)
{
    QList<int> synced;
    SetRainfallHooks({{}, {}, [&synced](int clientID) { synced << clientID; }});
    const auto uninstall = qScopeGuard([] { SetRainfallHooks({}); });
    SetConfigBoolean(clDataset, QStringLiteral("Weather"), true);
    SetConfigBoolean(clDataset, QStringLiteral("Rainfall"), false);
    EXPECT_FALSE(ClientDataStepNames({}).contains(QStringLiteral("UpdateDailyWeatherRecords1"))) << "only with rainfall recorded";
    SetConfigBoolean(clDataset, QStringLiteral("Rainfall"), true);
    ASSERT_TRUE(ClientDataStepNames({}).contains(QStringLiteral("UpdateDailyWeatherRecords1")));
    InitialiseClientData({});
    EXPECT_EQ(synced, QList<int>{CurrentClientID()});
    EXPECT_TRUE(GetConfigBoolean(clAllClients, QStringLiteral("UpdateDailyWeatherRecords1"), false));
    InitialiseClientData({});
    EXPECT_EQ(synced.size(), 1) << "run once";
}

// The plantings the paddock wizard made before it marked them current become current once; a retired
// one and one marked not current stay as they were.
TEST_F(ClientStepsTest, ThePlantingsTheWizardLeftUnmarkedBecomeCurrentOnce)
{
    struct Row {
        int id;
        const char* current; // NULL, True or False
        const char* retired;
        const char* after;
    };
    const Row rows[] = {{601, "NULL", "NULL", "True"}, {602, "NULL", "'2019'", "NULL"}, {603, "False", "NULL", "False"}, {604, "True", "NULL", "True"}};
    for (const Row& r : rows)
        Exec(QStringLiteral("INSERT INTO PerennialCrops (ClientID, AutoRecID, PdkID, CropYear, RetiredYear, [Current]) VALUES (1, %1, 7, '2015', %2, %3)")
                 .arg(r.id)
                 .arg(QLatin1String(r.retired), QLatin1String(r.current)));
    ASSERT_TRUE(ClientDataStepNames({}).contains(QStringLiteral("PerennialCropsCurrent1")));
    InitialiseClientData({});
    QStringList expected;
    for (const Row& r : rows)
        expected << QStringLiteral("%1|%2").arg(r.id).arg(QLatin1String(r.after));
    EXPECT_EQ(Rows(QStringLiteral("SELECT AutoRecID, [Current] FROM PerennialCrops ORDER BY AutoRecID")), expected);
    EXPECT_TRUE(GetConfigBoolean(clAllClients, QStringLiteral("PerennialCropsCurrent1"), false));
    Exec(QStringLiteral("UPDATE PerennialCrops SET [Current] = NULL WHERE AutoRecID = 601"));
    InitialiseClientData({});
    EXPECT_EQ(Rows(QStringLiteral("SELECT [Current] FROM PerennialCrops WHERE AutoRecID = 601")), QStringList{QStringLiteral("NULL")}) << "run once";
}

TEST_F(ClientStepsTest, AModelNumberGoesToOneRowOfTheCondition)
{
    struct Case {
        const char* pattern;
        int holder;      // the row holding the number before, 0 for none
        bool matched;
        const char* ids; // Id:TendroNutrientID of the rows of Phosphorus, by Id
    };
    const Case cases[] = {
        // No row holds it: the first in descending name order ("Phosphorus ppm") takes it.
        {"Phosphorus*", 0, true, "102:NULL,116:203"},
        // A later row holds it already: the rows before it lose theirs, the holder keeps it.
        {"Phosphorus*", 102, true, "102:203,116:NULL"},
        // The first row holds it: nothing changes.
        {"Phosphorus*", 116, true, "102:NULL,116:203"},
        {"Selenium*", 0, false, "102:NULL,116:NULL"},
    };
    for (const Case& c : cases) {
        Exec(QStringLiteral("UPDATE LeafTest SET TendroNutrientID = NULL"));
        if (c.holder)
            Exec(QStringLiteral("UPDATE LeafTest SET TendroNutrientID = 203 WHERE [Id] = %1").arg(c.holder));
        EXPECT_EQ(AssignModelID(QStringLiteral("LeafTest"), QStringLiteral("LongName LIKE :Pattern"), {{"Pattern", QString::fromLatin1(c.pattern)}}, 203,
                                QStringLiteral("TendroNutrientID"), QStringLiteral("LongName")),
                  c.matched)
            << c.pattern << " " << c.holder;
        EXPECT_EQ(Rows(QStringLiteral("SELECT [Id] & ':' & IIf(TendroNutrientID IS NULL, 'NULL', TendroNutrientID) FROM LeafTest WHERE [Id] IN (102, "
                                      "116) ORDER BY [Id]"))
                      .join(QLatin1Char(',')),
                  QString::fromLatin1(c.ids))
            << c.pattern << " " << c.holder;
    }
}

TEST_F(ClientStepsTest, TheModelsNumbersReachTheShippedLeafTestsAndTheirPests)
{
    Exec(QStringLiteral("INSERT INTO TargetsList (ClientID, ItemID, ItemName, ItemType, ShortName) VALUES (1, 5000, 'Botrytis Bunch Rot', 1, 'BBR')"));
    MapModelNutrientsAndPests();
    // Every nutrient of the models has its leaf test item.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM LeafTest WHERE TendroNutrientID BETWEEN 192 AND 210")).toInt(), 19);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT TendroNutrientID FROM LeafTest WHERE LongName = 'Nitrogen (%)'")).toInt(), 202);
    // The dataset's own botrytis is the model's pest 2; the other five are added with the master crop.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT TendroID FROM TargetsList WHERE ItemID = 5000")).toInt(), 2);
    EXPECT_EQ(Rows(QStringLiteral("SELECT TendroID & ':' & ItemName & ':' & ShortName FROM TargetsList WHERE ItemID <> 5000 ORDER BY TendroID")),
              QStringList({"1:Black Spot:BS", "3:Downy Mildew:DM", "4:Lt Brown Apple Moth:LAM", "5:Powdery Mildew:PM", "6:Mealybugs:MB"}));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PestList WHERE CropID = -999")).toInt(), 5);
    // Run again, nothing is added twice.
    MapModelNutrientsAndPests();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM TargetsList")).toInt(), 6);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PestList WHERE CropID = -999")).toInt(), 5);
}

TEST_F(ClientStepsTest, PerennialKeysStayAndOrphanRowSectionsGoWithHorticulture)
{
    Exec(QStringLiteral("INSERT INTO PerennialCrops (ClientID, AutoRecID, PdkID, CropID, VarietyID) VALUES (1, 700, 5, 1, 2)"));
    for (int perennial : {700, 701}) {
        Exec(QStringLiteral("INSERT INTO PerennialRowSections (ClientID, PerennialID, SectionID) VALUES (1, %1, %1)").arg(perennial));
        Exec(QStringLiteral("INSERT INTO PerennialRowDetail (ClientID, PerennialID, SectionID, RowID) VALUES (1, %1, %1, 1)").arg(perennial));
    }
    Exec(QStringLiteral("INSERT INTO PerennialRowDetail (ClientID, PerennialID, SectionID, RowID) VALUES (1, 700, 999, 2)"));
    UpdatePerennials1();
    EXPECT_EQ(Rows(QStringLiteral("SELECT AutoRecID FROM PerennialCrops")), QStringList{QStringLiteral("700")});
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM PerennialRowDetail")).toInt(), 3) << "without horticulture nothing goes";
    ProgramFlags.HorticultureFlag = true;
    UpdatePerennials1();
    EXPECT_EQ(Rows(QStringLiteral("SELECT PerennialID & ':' & SectionID FROM PerennialRowSections")), QStringList{QStringLiteral("700:700")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT PerennialID & ':' & SectionID FROM PerennialRowDetail")), QStringList{QStringLiteral("700:700")});
    EXPECT_FALSE(TavDatabase->InTransaction());
}

TEST_F(ClientStepsTest, SeedDetailsComeFromTheCropTotalsOfOldDatasets)
{
    Exec(QStringLiteral("INSERT INTO CropRecs (ClientID, JobNo, PdkID, [Year], CropCode, PABRID, MainCrop) VALUES (1, 10, 5, '2004', 'W', 0, True)"));
    Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode) VALUES (1, 5, '2004', 'W')"));
    // The current structure keeps no seed details in the totals: nothing to copy, no failure.
    FixCropRecsSeedDetails1();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT IIf(SeedWeight IS NULL, 'NULL', SeedWeight) FROM CropRecs")).toString(), QStringLiteral("NULL"));
    // An older dataset kept them there.
    for (const char* column : {"SeedEstablishmentRate DOUBLE", "SeedWeight DOUBLE", "SeedWeightScale INTEGER", "Germination DOUBLE",
                               "SeedFieldLossPerc DOUBLE", "SeedGraded BIT", "SeedInoculation BIT"})
        Exec(QStringLiteral("ALTER TABLE CropStats ADD %1").arg(QString::fromLatin1(column)));
    Exec(QStringLiteral("UPDATE CropStats SET SeedEstablishmentRate = 150.5, SeedWeight = 38.7, Germination = 95, SeedFieldLossPerc = 10, "
                        "SeedGraded = True, SeedInoculation = False, SoilMoisture = 21.5"));
    TavDatabase->Close(); // the dataset opened again, as after a schema upgrade
    FixCropRecsSeedDetails1();
    EXPECT_EQ(Rows(QStringLiteral("SELECT SeedEstablishmentRate, SeedWeight, SeedWeightScale, Germination, SeedFieldLossPerc, SeedGraded, "
                                  "SeedInoculation, SoilMoisture FROM CropRecs")),
              QStringList{QStringLiteral("150.5|38|1|95|10|True|False|21.5")});
}

// An older dataset that kept seed details in the budget's crop totals alone: the budget's sowing takes
// them, the actual sowing (whose totals hold none) keeps its own.
TEST_F(ClientStepsTest, SeedDetailsComeFromTheBudgetTotalsWhenOnlyTheyHoldThem)
{
    Exec(QStringLiteral("INSERT INTO PABR (ClientID, PABRID, PABRName, PABRType) VALUES (1, 40, 'Budget', 3)"));
    Exec(QStringLiteral("INSERT INTO CropRecs (ClientID, JobNo, PdkID, [Year], CropCode, PABRID, MainCrop, SeedWeight) VALUES (1, 10, 5, '2004', 'W', 0, "
                        "True, 12)"));
    Exec(QStringLiteral("INSERT INTO CropRecs (ClientID, JobNo, PdkID, [Year], CropCode, PABRID, MainCrop) VALUES (1, 11, 5, '2004', 'W', 40, True)"));
    Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode) VALUES (1, 5, '2004', 'W')"));
    for (const char* column : {"SeedEstablishmentRate DOUBLE", "SeedWeight DOUBLE", "SeedWeightScale INTEGER", "Germination DOUBLE",
                               "SeedFieldLossPerc DOUBLE", "SeedGraded BIT", "SeedInoculation BIT"})
        Exec(QStringLiteral("ALTER TABLE CropStats_Budget ADD %1").arg(QString::fromLatin1(column)));
    Exec(QStringLiteral("INSERT INTO CropStats_Budget (ClientID, PdkID, [Year], CropCode, BudgetID, SeedEstablishmentRate, SeedWeight, Germination, "
                        "SeedFieldLossPerc, SeedGraded, SeedInoculation, SoilMoisture) VALUES (1, 5, '2004', 'W', 40, 80.25, 41.2, 90, 5, False, True, "
                        "17.5)"));
    TavDatabase->Close();
    FixCropRecsSeedDetails1();
    EXPECT_EQ(Rows(QStringLiteral("SELECT JobNo, SeedEstablishmentRate, SeedWeight, SeedWeightScale, Germination, SeedInoculation, SoilMoisture "
                                  "FROM CropRecs ORDER BY JobNo")),
              QStringList({QStringLiteral("10|NULL|12|NULL|NULL|False|NULL"), QStringLiteral("11|80.25|41|1|90|True|17.5")}));
}

// An older dataset with seed details in both totals tables: each sowing's job and season (its other
// rows too) take the details of the crop totals of the job's sowing that has them, actual or budget by
// the sowing's plan; sowings of other plans, of other seasons and without totals keep their own. These
// are the values the step wrote when it visited every sowing one by one.
TEST_F(ClientStepsTest, SeedDetailsReachEachSowingsJobAndSeasonFromItsOwnTotals)
{
    Exec(QStringLiteral("INSERT INTO PABR (ClientID, PABRID, PABRName, PABRType) VALUES (1, 40, 'Budget', 3)"));
    Exec(QStringLiteral("INSERT INTO PABR (ClientID, PABRID, PABRName, PABRType) VALUES (1, 50, 'Advice', 1)"));
    for (const char* table : {"CropStats", "CropStats_Budget"})
        for (const char* column : {"SeedEstablishmentRate DOUBLE", "SeedWeight DOUBLE", "SeedWeightScale INTEGER", "Germination DOUBLE",
                                   "SeedFieldLossPerc DOUBLE", "SeedGraded BIT", "SeedInoculation BIT"})
            Exec(QStringLiteral("ALTER TABLE %1 ADD %2").arg(QString::fromLatin1(table), QString::fromLatin1(column)));
    struct Sowing { int job; int pdk; const char* year; const char* crop; int plan; bool main; };
    for (const Sowing s : {Sowing{10, 5, "2004", "W", 0, true},   // its totals: A
                           Sowing{10, 6, "2004", "W", 0, true},   // no totals: takes A by its job
                           Sowing{10, 5, "2004", "W", 0, false},  // a second sowing of the job: A
                           Sowing{10, 7, "2005", "W", 0, true},   // the job in another season: its own
                           Sowing{11, 5, "2004", "W", 40, true},  // the budget's sowing: the budget's totals B
                           Sowing{12, 9, "2004", "B", 50, true},  // a recommendation: its own, though totals exist
                           Sowing{13, 8, "2004", "O", 77, true},  // a plan key without its row counts as actual: C
                           Sowing{14, 4, "2004", "W", 0, true}})  // no totals anywhere: its own
        Exec(QStringLiteral("INSERT INTO CropRecs (ClientID, JobNo, PdkID, [Year], CropCode, PABRID, MainCrop, SeedWeight, SoilMoisture) VALUES (1, "
                            "%1, %2, '%3', '%4', %5, %6, 3, 4)")
                 .arg(s.job)
                 .arg(s.pdk)
                 .arg(QString::fromLatin1(s.year), QString::fromLatin1(s.crop))
                 .arg(s.plan)
                 .arg(s.main ? QStringLiteral("True") : QStringLiteral("False")));
    const QString totals = QStringLiteral(
        "INSERT INTO %1 (ClientID, PdkID, [Year], CropCode%2, SeedEstablishmentRate, SeedWeight, SeedWeightScale, Germination, SeedFieldLossPerc, "
        "SeedGraded, SeedInoculation, SoilMoisture) VALUES (1, %3, '2004', '%4'%5, %6)");
    Exec(totals.arg(QStringLiteral("CropStats"), QString(), QStringLiteral("5"), QStringLiteral("W"), QString(),
                    QStringLiteral("150.5, 38.7, 2, 95.9, 10.2, True, False, 21.5")));
    Exec(totals.arg(QStringLiteral("CropStats_Budget"), QStringLiteral(", BudgetID"), QStringLiteral("5"), QStringLiteral("W"), QStringLiteral(", 40"),
                    QStringLiteral("80.25, 41.2, NULL, NULL, 5, False, True, NULL")));
    Exec(totals.arg(QStringLiteral("CropStats"), QString(), QStringLiteral("9"), QStringLiteral("B"), QString(),
                    QStringLiteral("1, 2, 3, 4, 5, True, True, 6")));
    Exec(totals.arg(QStringLiteral("CropStats"), QString(), QStringLiteral("8"), QStringLiteral("O"), QString(),
                    QStringLiteral("NULL, -2.5, NULL, 0, NULL, NULL, NULL, 7.25")));
    TavDatabase->Close();
    FixCropRecsSeedDetails1();
    EXPECT_EQ(Rows(QStringLiteral("SELECT JobNo, PdkID, [Year], MainCrop, SeedEstablishmentRate, SeedWeight, SeedWeightScale, Germination, "
                                  "SeedFieldLossPerc, SeedGraded, SeedInoculation, SoilMoisture FROM CropRecs ORDER BY JobNo, [Year], PdkID, AutoRecID"))
                  .join(QLatin1Char('\n'))
                  .toStdString(),
              QStringList({QStringLiteral("10|5|2004|True|150.5|38|2|95|10|True|False|21.5"),
                           QStringLiteral("10|5|2004|False|150.5|38|2|95|10|True|False|21.5"),
                           QStringLiteral("10|6|2004|True|150.5|38|2|95|10|True|False|21.5"),
                           QStringLiteral("10|7|2005|True|NULL|3|NULL|NULL|NULL|False|False|4"),
                           QStringLiteral("11|5|2004|True|80.25|41|1|0|5|False|True|0"),
                           QStringLiteral("12|9|2004|True|NULL|3|NULL|NULL|NULL|False|False|4"),
                           QStringLiteral("13|8|2004|True|0|-2|1|0|0|False|False|7.25"),
                           QStringLiteral("14|4|2004|True|NULL|3|NULL|NULL|NULL|False|False|4")})
                  .join(QLatin1Char('\n'))
                  .toStdString());
    EXPECT_FALSE(TavDatabase->InTransaction());
}

// The steps of a dataset opened again after an upgrade write only the rows that need it, with the
// values the whole-table statements wrote: rows of another client number (or of none, or a table
// whose every row holds another) take the dataset's, crop
// rows not active become active, and the row lengths of a planting with rows follow its plants per
// metre (a planting without rows has nothing to measure).
TEST_F(ClientStepsTest, AnUpgradesStepsStampActivateAndMeasureTheRowsThatNeedIt)
{
    Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, IsActive) VALUES (7, 5, '2004', 'W', False)"));
    Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, IsActive) VALUES (1, 5, '2004', 'O', True)"));
    Exec(QStringLiteral("INSERT INTO CropStats_Budget (ClientID, PdkID, [Year], CropCode, BudgetID) VALUES (1, 5, '2004', 'W', 40)"));
    Exec(QStringLiteral("UPDATE CropStats_Budget SET IsActive = NULL, ClientID = 7"));
    Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (NULL, 900, 'Unstamped')"));
    Exec(QStringLiteral("INSERT INTO PerennialCrops (ClientID, AutoRecID, PdkID, CropID, VarietyID, PlantsPerMetre) VALUES (1, 700, 5, 1, 2, 2.5)"));
    Exec(QStringLiteral("INSERT INTO PerennialCrops (ClientID, AutoRecID, PdkID, CropID, VarietyID, PlantsPerMetre) VALUES (1, 701, 6, 1, 2, 4)"));
    Exec(QStringLiteral("INSERT INTO PerennialRowSections (ClientID, PerennialID, SectionID, VineFirstRow, VineLastRow) VALUES (1, 700, 1, 10, 12)"));
    Exec(QStringLiteral("INSERT INTO PerennialRowDetail (ClientID, PerennialID, SectionID, RowID, VineSpace) VALUES (1, 700, 1, 1, 8)"));
    for (const char* step : {"UpdateClientID2", "AddNewCropStatsIsActiveField", "UpdatePerennialRowLengths1"})
        Exec(QStringLiteral("DELETE FROM Config WHERE [Domain] = '%1'").arg(QString::fromLatin1(step)));
    InitialiseClientData({});
    EXPECT_EQ(Rows(QStringLiteral("SELECT CropCode, IsActive FROM CropStats ORDER BY CropCode")), QStringList({"O|True", "W|True"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT CropCode, IsActive FROM CropStats_Budget")), QStringList{QStringLiteral("W|True")});
    if (!OnServer()) { // the server edition keeps each client's rows apart and stamps none
        for (const char* table : {"CropStats", "CropStats_Budget", "Farms", "PerennialCrops"})
            EXPECT_EQ(Rows(QStringLiteral("SELECT DISTINCT ClientID FROM %1").arg(QString::fromLatin1(table))),
                      QStringList{QString::number(CurrentClientID())})
                << table;
    }
    EXPECT_EQ(Rows(QStringLiteral("SELECT LengthFirstRow & ':' & LengthLastRow FROM PerennialRowSections")), QStringList{QStringLiteral("25:30")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT RowLength FROM PerennialRowDetail")), QStringList{QStringLiteral("20")});
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join(QLatin1Char('\n')).toStdString();
}

// The units' processing factors of the template are written together: a failure at the second unit
// keeps every unit as it was, and a run without one gives each listed unit its factor.
TEST_F(ClientStepsTest, TheUnitsFactorsAreWrittenTogetherOrNotAtAll)
{
    InitialiseClientData({});
    std::map<int, double> factors;
    for (const QString& row : Rows(QStringLiteral("SELECT Data1, Data3 FROM Updates WHERE UpdateName = 'PexUnitFactor1'"), TavQueriesDBName))
        factors[row.section(QLatin1Char('|'), 0, 0).toInt()] = row.section(QLatin1Char('|'), 1, 1).toDouble();
    QStringList units;
    for (const auto& [unit, factor] : factors)
        units << QString::number(unit);
    const QString listed = QStringLiteral("SELECT COUNT(*) FROM Units WHERE UnitID IN (%1)").arg(units.join(QLatin1Char(',')));
    const int written = Scalar(listed).toInt();
    ASSERT_GE(written, 2) << "the template lists factors of the dataset's units";
    const auto again = [&] {
        Exec(QStringLiteral("UPDATE Units SET PexFactor = NULL"));
        Exec(QStringLiteral("DELETE FROM Config WHERE [Domain] = 'PEXFactors1'"));
    };
    const QString factored = QStringLiteral("SELECT COUNT(*) FROM Units WHERE PexFactor IS NOT NULL");

    again();
    Dialogs.Answer = mrYes; // the list of errors is asked for
    {
        const auto fault = TestSupport::FailNthWrite(QStringLiteral("TavLocal"), QStringLiteral("Units"), TestSupport::TWriteKind::Update, 2);
        EXPECT_THROW(InitialiseClientData({}), EAbort) << "the failed step is reported";
    }
    EXPECT_TRUE(Dialogs.Shown.join(QLatin1Char('\n')).contains(QStringLiteral("PEXFactors1"))) << Dialogs.Shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Scalar(factored).toInt(), 0) << "no unit kept a factor of the failed run";
    EXPECT_FALSE(TavDatabase->InTransaction());

    again();
    Dialogs.Answer = mrNone;
    Dialogs.Shown.clear();
    InitialiseClientData({});
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Scalar(factored).toInt(), written);
    for (const QString& row : Rows(QStringLiteral("SELECT UnitID, PexFactor FROM Units WHERE PexFactor IS NOT NULL"))) {
        const int unit = row.section(QLatin1Char('|'), 0, 0).toInt();
        EXPECT_DOUBLE_EQ(row.section(QLatin1Char('|'), 1, 1).toDouble(), factors[unit]) << "unit " << unit;
    }
}

TEST_F(ClientStepsTest, FodderOfACropNeverSownMovesToTheWholePaddock)
{
    struct Row { int job; const char* crop; };
    for (const Row r : {Row{1, "O"}, Row{2, "W"}, Row{3, "V"}})
        Exec(QStringLiteral("INSERT INTO HarvRecsOther (ClientID, JobNo, PdkID, [Year], CropCode, PABRID, TheDate, Area, HarvType) VALUES (1, %1, 5, "
                            "'2005', '%2', 0, #6/1/2005#, 4, 'F')")
                 .arg(r.job)
                 .arg(QString::fromLatin1(r.crop)));
    for (const char* crop : {"O", "W", "V"})
        Exec(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, PerennialID) VALUES (1, 5, '2005', '%1', %2)")
                 .arg(QString::fromLatin1(crop))
                 .arg(QLatin1String(crop) == QLatin1String("V") ? 700 : 0));
    Exec(QStringLiteral("INSERT INTO CropRecs (ClientID, JobNo, PdkID, [Year], CropCode, PABRID, MainCrop) VALUES (1, 20, 5, '2005', 'W', 0, True)"));
    Exec(QStringLiteral("INSERT INTO ChemRecs (ClientID, JobNo, PdkID, [Year], CropCode, PABRID) VALUES (1, 30, 5, '2005', 'O', 0)"));
    RemoveFodderCrops1();
    // Oats were never sown: their fodder, totals and spray go to the whole paddock; sown wheat and the
    // perennial vines keep theirs.
    EXPECT_EQ(Rows(QStringLiteral("SELECT JobNo & CropCode FROM HarvRecsOther ORDER BY JobNo")), QStringList({"1#", "2W", "3V"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT CropCode FROM CropStats ORDER BY CropCode")), QStringList({"V", "W"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT CropCode FROM ChemRecs")), QStringList{QStringLiteral("#")});
}

TEST_F(ClientStepsTest, PastureRecordsGetTheirSeasonAndAnActualPlanKey)
{
    Exec(QStringLiteral("INSERT INTO PastureRecs (ClientID, JobNo, TheDate, PdkID) VALUES (1, 4, #8/15/2005#, 5)"));
    Exec(QStringLiteral("INSERT INTO PastureRecs (ClientID, JobNo, TheDate, PdkID, [Year], PABRID) VALUES (1, 5, #8/15/2005#, 5, '1999', 7)"));
    PastureRecsToPA_Diary1();
    EXPECT_EQ(Rows(QStringLiteral("SELECT JobNo & ':' & [Year] & ':' & PABRID FROM PastureRecs ORDER BY JobNo")),
              QStringList({QStringLiteral("4:%1:0").arg(CalculateSeason(EncodeDate(2005, 8, 15))), QStringLiteral("5:1999:7")}));
}

// The unit steps write the shipped units' values: the square inch is a 144th of a square foot, the UK
// fluid ounce 28.4130625 mL in the US pints of its family.
TEST_F(ClientStepsTest, TheUnitStepsKeepTheFamiliesSizes)
{
    InitialiseClientData({});
    RefreshUnitsList();
    EXPECT_NEAR(UnitConvert(38, 40, 1), 144, 1e-9);
    EXPECT_NEAR(UnitConvert(39, 38, 1), 9, 1e-9);
    EXPECT_NEAR(UnitConvert(24, 36, 1) * 0.0284130625, 3.785411784, 1e-9) << "a US gallon in UK fluid ounces, as litres";
    EXPECT_NEAR(UnitConvert(25, 38, 1), 43560, 1e-9);
    EXPECT_NEAR(UnitConvert(20, 19, 1), 2000, 1e-9);
}

// The area unit of each country converts to square metres by the shipped factors: the hectare, the
// acre (43560 square feet) and the feddan.
TEST_F(ClientStepsTest, TheAreaUnitOfEachCountryKnowsItsSquareMetres)
{
    RefreshUnitsList();
    struct Case { int country; int unit; double squareMetres; };
    for (const Case c : {Case{0, 11, 10000}, Case{3, 25, 4046.8564224}, Case{12, 41, 4200.83}}) {
        SetCurrentCountry(TCountry::Create(c.country));
        ASSERT_TRUE(CreateGlobalAreaUnitObject()) << c.country; // as the start-up makes it once the country is set
        const TUnitRecord* area = GlobalAreaUnit();
        ASSERT_NE(area, nullptr) << c.country;
        EXPECT_EQ(area->UnitID, c.unit) << c.country;
        EXPECT_NEAR(area->ConvertToScale, c.squareMetres, 1e-9) << c.country;
    }
    SetCurrentCountry(nullptr);
}
