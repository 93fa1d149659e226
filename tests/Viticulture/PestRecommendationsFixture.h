#pragma once

#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/CropAreas/PadWizGlobals.h"
#include "Viticulture/TendroPestRecmd.h"
#include "Viticulture/TendroRules.h"
#include "Viticulture/fmTendroCMonRecmd.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Viticulture/ViticultureDriving.h"
#include "tests/Viticulture/ViticultureFixture.h"

#include <gtest/gtest.h>

// A vineyard block "North" (Shiraz, end use late wine, under-vine sprinklers) on the station "North",
// the six targets numbered for the models, the tests' pest rules (tests/Viticulture/Rules/tendro5.clp)
// and the wizard's state of one job on 12 March 2024 with a work row of every target.
class PestRecommendationsFixture : public ViticultureFixture {
protected:
    void SetUp() override
    {
        ViticultureFixture::SetUp();
        if (HasFatalFailure())
            return;
        RegistryWriteString(HKEY_LOCAL_MACHINE, MachineKey, QStringLiteral("TendroRulesFolder"), QStringLiteral(TAV_TEST_RULES_FOLDER));
        Gauge = AddStation(QStringLiteral("North"));
        Farm = AddFarm(QStringLiteral("Home"));
        Block = AddPaddock(Farm, QStringLiteral("North"), 4, 0, Gauge);
        Exec(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName) VALUES (1, 901, 'Shiraz')"));
        Exec(QStringLiteral("INSERT INTO CropVarieties (ClientID, VarietyID, CropID, Variety) VALUES (1, 911, 901, 'Clone 1')"));
        // The vines at flowering, a stage the models know (a run without a stage is refused).
        Exec(QStringLiteral("INSERT INTO GrowthStagesMaster (ClientID, GrowthID, Stage, TendroGrowthStageID) VALUES (1, 601, 'Flowering', 6)"));
        Exec(QStringLiteral("INSERT INTO GrowthStages (ClientID, CropID, GrowthID) VALUES (1, -999, 601)"));
        AddPlanting(501, Block);
        Exec(QStringLiteral("UPDATE TargetsList SET TendroID = NULL"));
        const char* names[] = {"Black Spot", "Botrytis", "Downy Mildew", "Light Brown Apple Moth", "Powdery Mildew", "Mealybugs"};
        for (int t = 1; t <= 6; ++t)
            ExecuteSQL(QStringLiteral("INSERT INTO TargetsList (ClientID, ItemID, ItemName, ItemType, TendroID) VALUES (1, :ID, :Name, 1, :T)"),
                       {{"ID", 8000 + t}, {"Name", QStringLiteral("Model ") + QLatin1String(names[t - 1]), ftString}, {"T", t}});
        // The varieties and explanations of the test's own, in place of those that ship.
        ExecuteSQLAlias(QStringLiteral("DELETE FROM TendroVarieties"), TavCBDBName);
        ExecuteSQLAlias(QStringLiteral("DELETE FROM TendroExplanations"), TavCBDBName);
        ExecuteSQLAlias(QStringLiteral("INSERT INTO TendroVarieties (Variety, BSSUSCEPT, PMSUSCEPT) VALUES ('Shiraz', 'L', 'H')"), TavCBDBName);
        ExecuteSQLAlias(QStringLiteral("INSERT INTO TendroExplanations (ExpType, Scenario, Descr) VALUES ('bt', 'BT_WET_BUNCHES', 'Wet bunches spread it.')"),
                        TavCBDBName);
        WizardData.TheDate = EncodeDate(2024, 3, 12);
        WizardData.Year = QStringLiteral("2024");
        WizardData.AreaList = new TAreaList;
        auto* area = new TAreaInfo;
        area->Farm = QStringLiteral("Home");
        area->FarmID = Farm;
        area->Pdk = QStringLiteral("North");
        area->PdkID = Block;
        area->Year = QStringLiteral("2024");
        area->CropCode = QStringLiteral("A");
        area->CropID = 901;
        area->VarietyID = 911;
        area->PerennialID = 501;
        area->GaugeID = Gauge;
        area->GrowthID = 601;
        area->WorkedArea = 4;
        WizardData.AreaList->Add(area);
        PestWizardState() = TPestWizardState{{1, 2, 3, 4, 5, 6}, 77};
    }
    void TearDown() override
    {
        if (WizardData.AreaList) {
            FreeAreaListItems(WizardData.AreaList);
            delete WizardData.AreaList;
            WizardData.AreaList = nullptr;
        }
        PestWizardState() = TPestWizardState{};
        ViticultureFixture::TearDown();
    }
    void AddPlanting(int id, int pdk)
    {
        ExecuteSQL(QStringLiteral("INSERT INTO PerennialCrops (ClientID, AutoRecID, PdkID, CropID, VarietyID, Area, CropYear, [Current], EndUse, IrrigationType, "
                                  "GrowthRateAfterFlowering, BlackSpotLevel, BlackSpotCount, Canopy, Aspect, PowderyMildewLevel, BotrytisPresent, GrowthID) VALUES "
                                  "(1, :ID, :Pdk, 901, 911, 4, '2020', True, 1, 4, 0, 2, 3, 1, 0, 1, True, 601)"),
                   {{"ID", id}, {"Pdk", pdk}});
        ExecuteSQL(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, CropID, VarietyID, Area, PerennialID) VALUES (1, :Pdk, '2024', 'A', "
                                  "901, 911, 4, :ID)"),
                   {{"ID", id}, {"Pdk", pdk}});
    }
    // A work row of every target under the job.
    void AddWorkRows(int job)
    {
        const char* rows[] = {"INSERT INTO TendroBlackSpot (ClientID, JobNo, Incidence) VALUES (1, %1, 1)",
                              "INSERT INTO TendroBotrytis (ClientID, JobNo, BotrytisIncidence, DiCarboximideResistance, BenzimidazoleResistance, Weather, "
                              "BerryDamage) VALUES (1, %1, 12.5, 0, 0, 2, True)",
                              "INSERT INTO TendroDownyMildew (ClientID, JobNo, OilSpotsPer50Vines, LongRainPeriod, WarmNightTemps) VALUES (1, %1, 4, True, False)",
                              "INSERT INTO TendroLBAM (ClientID, JobNo, GreenEggs, ClearEggs, YellowEggs, BlackEggs, SmallLarva, MediumLarva, LargeLarva, "
                              "MothsTrapped) VALUES (1, %1, 0, 0, 0, 0, 0, 2, 0, 6)",
                              "INSERT INTO TendroPowderyMildew (ClientID, JobNo, Incidence, DistanceFromNearestFarm) VALUES (1, %1, 2, 1)",
                              "INSERT INTO TendroMealyBugs (ClientID, JobNo, LeavesWithMealyBugs, BunchesDamaged) VALUES (1, %1, 15, 3)"};
        for (const char* sql : rows)
            Exec(QString::fromLatin1(sql).arg(job));
    }
    // The station converted up to the date (the conversion's own key).
    void ConvertStation(const QString& endTime)
    {
        TMemIniFile convert(GetStationConvertFile(Gauge));
        convert.WriteString(QStringLiteral("Tendro"), QStringLiteral("EndTime"), endTime);
        convert.UpdateFile();
    }
    static QStringList FileLines(const QString& name) { return ViticultureDriving::RecommendationFile(name); }
    // What the results form showed: the status of each target and whether its chemical database
    // button was enabled, "<target>=<status>:<back colour>"; and the facts the engine held then.
    struct TShown {
        QStringList Statuses;
        QStringList Facts;
    };
    static TShown ReadResults(TForm& f)
    {
        auto& form = dynamic_cast<TfmTendroRecmd&>(f);
        TShown shown;
        for (int t = 1; t <= 6; ++t)
            shown.Statuses << form.Status(t)->Caption();
        ReadAllFacts(shown.Facts);
        return shown;
    }
    int Gauge = 0, Farm = 0, Block = 0;
};
