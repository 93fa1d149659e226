/*
 * Builds the vineyard that the irrigation tests run on, and gives them helpers to add paddocks,
 * plantings and soil moisture readings. SetUp fills the tables in dependency order, keeping the
 * paddock keys in members, and the inserts go through Write, which binds the current client. A
 * test then adds readings and passes the returned job number to the recommendation, whose rules
 * leave their conclusion in the file named by ConclusionFile. Paddocks, plantings and readings
 * agree on season 2006 and crop code A, which is how a reading finds its block.
 */
#pragma once

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbUtil.h"
#include "Viticulture/TendroIrriRecmd.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/DateTime.h"
#include "tests/Viticulture/ViticultureFixture.h"

#include <gtest/gtest.h>

// A vineyard block "North" (Shiraz, end use late wine, water-limited) on the station "North" in season
// 2006, a second block "South" of the same season, the viticulture master crop's growth stages with
// their model numbers (Budburst 4, Flowering 17, Veraison 35), and the tests' irrigation rules
// (tests/Viticulture/Rules/irri.clp), whose conclusion follows the block's tension limit.
class IrrigationFixture : public ViticultureFixture {
protected:
    void SetUp() override
    {
        ViticultureFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Sends the runs to the tests' own rules; it has to be in place before a recommendation is
        // asked for.
        RegistryWriteString(HKEY_LOCAL_MACHINE, MachineKey, QStringLiteral("TendroRulesFolder"), QStringLiteral(TAV_TEST_RULES_FOLDER));
        // Must come before the first Write, which binds this value; until here it is 0.
        Client = CurrentClientID();
        Gauge = AddStation(QStringLiteral("North"));
        Farm = AddFarm(QStringLiteral("Home"));
        North = Paddock(QStringLiteral("North"), Gauge);
        // A gauge of 0 is stored as null, so South has no station.
        South = Paddock(QStringLiteral("South"), 0);
        Write(QStringLiteral("INSERT INTO CropNames (ClientID, CropID, CropName) VALUES (:Client, 901, 'Shiraz')"));
        Write(QStringLiteral("INSERT INTO CropVarieties (ClientID, VarietyID, CropID, Variety) VALUES (:Client, 911, 901, 'Clone 1')"));
        // The keys are kept far from the model numbers, so a mix-up of the two shows in a test.
        const struct {
            int ID;
            const char* Stage;
            int Model;
        } stages[] = {{Budburst, "Budburst", 4}, {Flowering, "Flowering", 17}, {Veraison, "Veraison", 35}};
        for (const auto& s : stages) {
            Write(QStringLiteral("INSERT INTO GrowthStagesMaster (ClientID, GrowthID, Stage, TendroGrowthStageID) VALUES (:Client, :ID, :Stage, :Model)"),
                  {{"ID", s.ID}, {"Stage", QLatin1String(s.Stage), ftString}, {"Model", s.Model}});
            // The stages are tied to crop -999 and not to the plantings' own crop 901.
            Write(QStringLiteral("INSERT INTO GrowthStages (ClientID, CropID, GrowthID) VALUES (:Client, -999, :ID)"), {{"ID", s.ID}});
        }
        // The two plantings differ in their last argument alone, so a different result at Veraison
        // comes from the water limit.
        Planting(NorthBlock, North, 60, true);
        Planting(SouthBlock, South, 60, false);
        UpdateFormulaeYearRange(2006);
    }
    // Runs the statement with the current client bound as :Client.
    void Write(const QString& sql, const TSQLParams& params = {})
    {
        // The client is put in first and the caller's parameters after it, so callers leave Client
        // out of their own list.
        TSQLParams all{{"Client", Client}};
        all.insert(all.end(), params.begin(), params.end());
        ExecuteSQL(sql, all);
    }
    int Paddock(const QString& name, int gauge)
    {
        // Paddocks and readings draw on the same counter, so a job number never equals a paddock's
        // key.
        const int id = NextID++;
        Write(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, [Size], AArea, SeedArea, GaugeId, IsCurrent) VALUES (:Client, :ID, :Farm, "
                             ":Pdk, 4, 4, 4, :Gauge, True)"),
              {{"ID", id}, {"Farm", Farm}, {"Pdk", name, ftString}, {"Gauge", gauge > 0 ? Variant(gauge) : Variant(), ftInteger}});
        return id;
    }
    // A planting of the paddock (end use late wine) with its crop area "A" in 2006.
    void Planting(int id, int pdk, double tensionLimit, bool waterLimited)
    {
        Write(QStringLiteral("INSERT INTO PerennialCrops (ClientID, AutoRecID, PdkID, CropID, VarietyID, Area, CropYear, [Current], EndUse, TensionLimit, "
                             "AttrSandyProfile, AttrWaterLimited, AttrFrostControl, GrowthID) VALUES (:Client, :ID, :Pdk, 901, 911, 4, '2000', True, 1, :Limit, "
                             "False, :Limited, True, :Growth)"),
              {{"ID", id}, {"Pdk", pdk}, {"Limit", tensionLimit, ftFloat}, {"Limited", waterLimited, ftBoolean}, {"Growth", Flowering}});
        // The crop area ties the planting to the paddock and season through PerennialID. Its code
        // A must match the one that Reading stores.
        Write(QStringLiteral("INSERT INTO CropStats (ClientID, PdkID, [Year], CropCode, CropID, VarietyID, Area, PerennialID) VALUES (:Client, :Pdk, '2006', "
                             "'A', 901, 911, 4, :ID)"),
              {{"ID", id}, {"Pdk", pdk}});
    }
    // A reading of the block in 2006 at the tension of the depth in use (depth 2 unless given).
    int Reading(int pdk, TDateTime date, double tension, int depthIndex = 1, const QString& season = QStringLiteral("2006"))
    {
        const int job = NextID++;
        // The depth index counts from 0, so the default of 1 fills the second depth. A tension of
        // 40 there is stored as 5, 40, 5, and reading the wrong depth shows up as 5.
        Write(QStringLiteral("INSERT INTO SoilMoistureRecs (ClientID, JobNo, PdkID, CropCode, [Year], TheDate, GrowthID, TensionAtDepth1, TensionAtDepth2, "
                             "TensionAtDepth3, TensionUsedIndex, SurfaceIsDry, AverageShootLength, AppearanceIndex) VALUES (:Client, :Job, :Pdk, 'A', :Season, "
                             ":Date, :Growth, :T1, :T2, :T3, :Used, False, 0, 3)"),
              {{"Job", job},
               {"Pdk", pdk},
               {"Season", season, ftString},
               {"Date", date, ftDateTime},
               {"Growth", Flowering},
               {"T1", depthIndex == 0 ? tension : 5, ftFloat},
               {"T2", depthIndex == 1 ? tension : 5, ftFloat},
               {"T3", depthIndex == 2 ? tension : 5, ftFloat},
               {"Used", depthIndex}});
        return job;
    }
    static TDateTime Dec(int day) { return EncodeDate(2006, 12, day); }
    // Built from the work folder on each call, so it needs the fixture's data folder to be set up.
    QString ConclusionFile() const { return GetTendroWorkFolder() + QStringLiteral("Clips/irrconcl.ini"); }

    static constexpr int Budburst = 7101, Flowering = 7102, Veraison = 7103;
    static constexpr int NorthBlock = 7501, SouthBlock = 7502;
    // The keys are 0 until SetUp fills them.
    int Client = 0, Gauge = 0, Farm = 0, North = 0, South = 0;
};
