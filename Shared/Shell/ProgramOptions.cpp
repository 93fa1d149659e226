#include "Shared/Shell/ProgramOptions.h"

#include "Shared/CropAreas/ActivityFilter.h"
#include "Shared/CropAreas/PadGlobalsLookups.h"
#include "Shared/Shell/Country.h"
#include "Shared/Shell/FarmFilter.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/SQLParams.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/UserData.h"
#include "Shared/db/dbUtil.h"
#include "Shared/Shell/UnitsList.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Vcl/Forms.h"

bool ShowPdkNumbers = false;
bool ProjectCodeModeFlag = false;

namespace {
QString& AreaUnitShortName()
{
    static QString name;
    return name;
}
} // namespace

bool GeneralOverheads()
{
    return GetConfigBoolean(clSystem, QStringLiteral("GeneralOverheads"), false);
}

QString GeneralOverheadsCaption()
{
    return GetConfigString(clSystem, QStringLiteral("GeneralOverheadsDefaultName"), QStringLiteral("General Overheads"));
}

bool WoolSystem()
{
    return GetConfigBoolean(clDataset, QStringLiteral("WoolSystem"), true);
}

bool MetricFlag()
{
    return IsMetric();
}

int LSSANStart()
{
    return GetConfigInteger(clSystem, QStringLiteral("LSSANStart"), 1);
}

QString AreaUnitShort()
{
    if (const TUnitRecord* area = GlobalAreaUnit())
        return area->ShortSingular;
    return AreaUnitShortName();
}

void SetAreaUnitShort(const QString& shortName)
{
    AreaUnitShortName() = shortName;
}

TProgramOptions ProgramOptions;

namespace {

bool StoredOption(TConfigLocation location, const char* key, bool defaultValue)
{
    return GetConfigBoolean(location, QString::fromLatin1(key), defaultValue);
}

void StoreOption(TConfigLocation location, const char* key, bool value)
{
    // A session that may not write (a reporter, a read-only session) uses the settled value and stores
    // nothing: the next session that may write stores it.
    if (!SessionMayWrite())
        return;
    SetConfigBoolean(location, QString::fromLatin1(key), value);
}

bool ProgramFile(const TOptionsContext& context, const char* name)
{
    return context.ProgramFileExists && context.ProgramFileExists(QString::fromLatin1(name));
}

} // namespace

std::function<void()> ViticultureModeEvaluation;

void SetClientSpecificFeatureFlags(const TOptionsContext& context)
{
    if (ViticultureModeEvaluation)
        ViticultureModeEvaluation();
    const TEditionFlags& e = EditionFlags;
    TProgramOptions& o = ProgramOptions;
    o.VitOnly = ProgramFlags.ViticultureOnlyFlag;
    if (o.VitOnly) {
        o.VitOnlyMasterCrop = GetConfigString(clSystem, QStringLiteral("VitOnlyMasterCrop"), QStringLiteral("Grapes"));
        SetConfigString(clSystem, QStringLiteral("VitOnlyMasterCrop"), o.VitOnlyMasterCrop);
    }
    const bool cropSide = !e.UseCropOnly && !o.VitOnly && !e.UseViticulture;

    const TConfigLocation livestockAt = e.UseEnterprise ? clDataset : clSystem;
    o.LivestockInUse = e.UseLivestock && cropSide ? StoredOption(livestockAt, "Livestock", e.UseLivestock) : false;
    StoreOption(livestockAt, "Livestock", o.LivestockInUse);

    TConfigLocation animalsAt = clDataset;
    if (!e.SqlServerEdition) {
        StoreOption(clSystem, "UseIAR", e.UseSA);
        animalsAt = clSystem;
    }
    o.IndividualAnimalsInUse = e.UseSA && cropSide ? StoredOption(animalsAt, "UseIAR", e.UseSA) : false;
    StoreOption(animalsAt, "UseIAR", o.IndividualAnimalsInUse);

    if (e.SqlServerEdition)
        o.UsePrecisionMaps = e.UseMapping ? StoredOption(clDataset, "UsePDP", false) : false;
    else
        o.UsePrecisionMaps = e.UsePrecisionMaps;

    const bool horticultureEdition = o.VitOnly || e.UseViticulture || e.UsePeakfield;
    if (e.UseEnterprise) {
        o.Horticulture = horticultureEdition || StoredOption(clDataset, "UseHorticulture", false);
        StoreOption(clDataset, "UseHorticulture", o.Horticulture);
    } else {
        StoreOption(clSystem, "UseHorticulture", horticultureEdition);
        o.Horticulture = horticultureEdition ? StoredOption(clSystem, "UseHorticulture", true) : false;
        StoreOption(clSystem, "UseHorticulture", o.Horticulture);
    }
    // The program-wide flag the pages and reports read is the option settled here, the edition checked.
    ProgramFlags.HorticultureFlag = o.Horticulture;

    const TConfigLocation greenbookAt = e.SqlServerEdition ? clDataset : clSystem;
    o.UseGreenbook = ProgramFlags.FAModeFlag && context.Country == 3 ? StoredOption(greenbookAt, "UseGreenbook", false) : false;
    StoreOption(greenbookAt, "UseGreenbook", o.UseGreenbook);
}

void SettleProgramOptionValues(const TOptionsContext& context)
{
    const TEditionFlags& e = EditionFlags;
    const TProgramFlags& f = ProgramFlags;
    TProgramOptions& o = ProgramOptions;
    const bool diary = e.CropDiaryEdition;

    o.CapitalProjectsInUse = e.SqlServerEdition;
    o.UseCapitalPaddocks = e.UseCapitalPaddocks && o.CapitalProjectsInUse;
    o.WorkLedgerOutAvailable = !diary && (f.PlexaCompanyFlag || o.CapitalProjectsInUse || ProgramFile(context, "WorkLedgerOut.exe"));
    o.BackupOnExit = StoredOption(clUserOrSystem, "BackupOnExit", true);

    o.Crops = StoredOption(clSystem, "Crops", true) && !o.VitOnly;
    o.Perennial = StoredOption(clDataset, "Perennial", true) && !diary;
    o.CroppingInUse = o.Crops || o.Perennial;

    o.Fertilisers = StoredOption(clSystem, "Fertilisers", true);
    o.Chemicals = StoredOption(clSystem, "Chemicals", true);
    const bool chemicalChecks = !diary && o.Chemicals;
    o.ChemicalsBAndC = chemicalChecks && StoredOption(clSystem, "ChemicalsBAndC", !o.Horticulture);
    o.ChemicalsTargetsRequiredForActuals = chemicalChecks && StoredOption(clSystem, "ChemicalsTargetsRequiredForActuals", false);
    o.ChemicalsGrowthStageRequiredForActuals =
        chemicalChecks && StoredOption(clSystem, "ChemicalsGrowthStageRequiredForActuals", o.VitOnly);
    o.EnforceChemicalQACheckingForActuals = chemicalChecks && StoredOption(clSystem, "EnforceChemicalQACheckingForActuals", false);
    o.Irrigation = StoredOption(clDataset, "Irrigation", true) && !diary;
    o.UseEmitter = o.Irrigation && StoredOption(clDataset, "UseEmitter", false) && !diary;
    o.UseValves = o.Irrigation && StoredOption(clDataset, "UseValves", false) && !diary;
    o.Sundries = StoredOption(clDataset, "Sundries", true) && !diary;
    o.SoilTests = StoredOption(clDataset, "SoilTests", true);
    o.LeafTests = StoredOption(clDataset, "LeafTests", true);
    o.SoilLeafZone = StoredOption(clDataset, "SoilLeafZone", true) && !diary;
    o.IndicatorPaddocks = StoredOption(clSystem, "IndicatorPaddocks", true) && !diary;
    o.WaterTests = StoredOption(clDataset, "WaterTests", !diary);
    o.WaterSources = StoredOption(clDataset, "WaterSources", true) && !diary;
    o.Manual = StoredOption(clSystem, "Manual", true) && !diary;
    o.Machinery = StoredOption(clSystem, "Machinery", true);
    o.MachMaintenaceAndScheduling = StoredOption(clSystem, "MachMaintenaceAndScheduling", false);
    o.Staff = StoredOption(clSystem, "Staff", true) && !diary;
    o.GPD = StoredOption(clDataset, "GPD", true) && !diary;
    o.Rainfall = StoredOption(clDataset, "Rainfall", !o.VitOnly);
    o.Weather = StoredOption(clDataset, "Weather", true);
    o.DailyWeather = StoredOption(clDataset, "DailyWeather", o.VitOnly);
    o.Inventory = StoredOption(clSystem, "Inventory", true) && !diary;
    o.InvLocationTracking = o.Inventory && StoredOption(clSystem, "InvLocationTracking", true);
    o.SoilMoisture = StoredOption(clDataset, "SoilMoisture", true);
    o.SeasonViewR = StoredOption(clUserOrSystem, "SeasonViewR", true);
    o.ReportPaperSize = GetConfigString(clSystem, QStringLiteral("ReportPaperSize"), QStringLiteral("A4"));
    o.RowSelection = !diary && o.Horticulture && o.Perennial ? StoredOption(clSystem, "RowSelection", true) : false;

    if (!e.UseCropOnly) {
        o.Pasture = o.LivestockInUse && StoredOption(clSystem, "Pasture", o.LivestockInUse) && !o.VitOnly;
        // A horticulture user's first pass stores the horticulture defaults once.
        if (o.Horticulture && GetPrivateConfigBoolean(QStringLiteral("ZeltoDefaults1"), true)) {
            o.Pasture = false;
            StoreOption(clSystem, "Pasture", false);
            for (const char* key : {"Fodder", "Hay", "Straw"})
                StoreOption(clDataset, key, false);
            StoreOption(clDataset, "WUE", true);
            StoreOption(clDataset, "SoilMoisture", true);
            SetPrivateConfigBoolean(QStringLiteral("ZeltoDefaults1"), false);
        }
        o.WUE = StoredOption(clDataset, "WUE", true) && !o.VitOnly;
        o.Pests = StoredOption(clDataset, "Pests", true);
        o.PestsGrowthStages = StoredOption(clDataset, "PestsGrowthStages", true) && !diary;
        o.PdkZones = StoredOption(clDataset, "PdkZones", f.BrenmoorCompanyFlag) && !diary;
        o.Cmon = StoredOption(clDataset, "Cmon", true);
        o.Sap = StoredOption(clDataset, "Sap", true);
        o.NutrientRemoval = StoredOption(clDataset, "NutrientRemoval", true) && !diary;
        o.Weeds = StoredOption(clDataset, "Weeds", true);
        o.HarvInv = StoredOption(clDataset, "HarvInv", true) && !diary;
        o.Fodder = StoredOption(clDataset, "Fodder", true) && !diary && !o.VitOnly;
        o.Hay = StoredOption(clDataset, "Hay", true) && !o.VitOnly;
        o.Straw = StoredOption(clDataset, "Straw", true) && !diary && !o.VitOnly;
        o.SoilMoisture = StoredOption(clDataset, "SoilMoisture", true);
    } else {
        // The crop-only editions never settle these: they stay off for the whole run.
        o.Pasture = o.WUE = o.Pests = o.PestsGrowthStages = o.PdkZones = o.Cmon = o.Sap = o.NutrientRemoval = false;
        o.Weeds = o.HarvInv = o.Fodder = o.Hay = o.Straw = false;
    }

    o.AreaSelectionMode = 0;
    o.PaddockCostsAllocationMode = 1;
    o.PdkYearViewListMode = 0;
    SetConfigInteger(clSystem, QStringLiteral("AreaSelectionMode"), o.AreaSelectionMode);
    SetConfigInteger(clSystem, QStringLiteral("PaddockCostsAllocationMode"), o.PaddockCostsAllocationMode);
    SetConfigInteger(clSystem, QStringLiteral("PdkYearViewListMode"), o.PdkYearViewListMode);
    o.GeneralOverheads = StoredOption(clSystem, "GeneralOverheads", false);
    o.GeneralOverheadsDefaultName =
        GetConfigString(clSystem, QStringLiteral("GeneralOverheadsDefaultName"), QStringLiteral("General Overheads"));
    // The general-overheads farm joins the farms the filter lets through.
    if (o.GeneralOverheads)
        RefreshFarmFilter();
    o.ReportLogo = StoredOption(clSystem, "ReportLogo", false);
    o.ShowPdkRexCosts = StoredOption(clSystem, "ShowPdkRexCosts", false);
    o.ChemDBEnabled = !o.UseGreenbook && !diary;

    o.Auditing = e.UseEnterprise && StoredOption(clSystem, "Auditing", false);
    o.LocalMachines = e.SqlServerEdition && StoredOption(clSystem, "LocalMachines", true);
    o.LocalManTasks = e.SqlServerEdition && StoredOption(clSystem, "LocalManTasks", true);

    if (o.LivestockInUse) {
        o.LSAgistAway = StoredOption(clSystem, "LSAgistAway", true);
        o.LSAgistIn = StoredOption(clSystem, "LSAgistIn", true);
        o.DSEName = GetConfigString(clSystem, QStringLiteral("DSEName"), QStringLiteral("LU"));
        // The captions' word for a livestock unit ("Livestock Unit", "DSE", "L.U.").
        LivestockUnitName = o.DSEName;
        o.ShowinHaPerDSE = StoredOption(clDataset, "ShowinHaPerDSE", false);
        o.LivestockUnit = GetConfigInteger(clSystem, QStringLiteral("LivestockUnit"), 45);
        o.LsAutoUpdateLU = StoredOption(clSystem, "LsAutoUpdateLU", false);
        o.LSBreeding = StoredOption(clDataset, "LSBreeding", true);
        o.LSBW = StoredOption(clSystem, "LSBW", true);
        o.LSCS = StoredOption(clSystem, "LSCS", true);
        o.LSEstDeaths = StoredOption(clSystem, "LSEstDeaths", false) && !f.KelmCompanyFlag;
        o.LSHarvest = StoredOption(clDataset, "LSHarvest", true);
        o.ShowinLUPerKm = StoredOption(clSystem, "ShowinLUPerKm", false);
        o.TallyCorrection = StoredOption(clSystem, "TallyCorrection", false);
        o.LSTransfers = StoredOption(clSystem, "LSTransfers", true);
        o.LSTransfersIn = StoredOption(clSystem, "LSTransfersIn", true);
        o.SA_PastoralMode = StoredOption(clSystem, "SA_PastoralMode", false);
        o.LSMultiSelectAlterNum = StoredOption(clSystem, "LSMultiSelectAlterNum", true);
    }
    o.WoolSystem = o.LivestockInUse && StoredOption(clDataset, "WoolSystem", true);
    o.DeathCauses = o.LivestockInUse && StoredOption(clDataset, "DeathCauses", true);
    o.SA_BreedPlan = o.IndividualAnimalsInUse && StoredOption(clDataset, "SA_BreedPlan", false);
    o.SA_LambPlan = o.IndividualAnimalsInUse && StoredOption(clDataset, "SA_LambPlan", false);
    if (o.IndividualAnimalsInUse) {
        o.SA_ShowNickname = StoredOption(clDataset, "SA_ShowNickname", true);
        o.SA_ShowOtherID = StoredOption(clDataset, "SA_ShowOtherID", false);
        o.SA_ShowTattoo = StoredOption(clDataset, "SA_ShowTattoo", false);
        o.SA_ShowEID = StoredOption(clDataset, "SA_ShowEID", false);
        o.SA_ShowSex = StoredOption(clDataset, "SA_ShowSex", false);
    }
    o.LoginLogout = e.UseDataMerging && StoredOption(clSystem, "LoginLogout", false);
    StoreOption(clSystem, "LoginLogout", o.LoginLogout);
    o.LoginLogoutType = GetConfigInteger(clSystem, QStringLiteral("LoginLogoutType"), 0);
    o.UseEmail = e.UseDataMerging && StoredOption(clSystem, "UseEmail", false);
    if (context.MultiUserMode) {
        o.BackupOnExit = false;
        StoreOption(clUserOrSystem, "BackupOnExit", false);
    }
    o.RetainPlans = StoredOption(clSystem, "RetainPlans", false);
    o.PerennialCropWord = QStringLiteral("Perennial Crop");
    if (o.Horticulture)
        o.PerennialCropWord = QStringLiteral("%1 Layout")
                                  .arg(o.VitOnly ? context.PaddockTermCapitalised : QStringLiteral("Tree/Vine Crop"));
}

namespace {

// The activity enabled or disabled in the diary's activity filter and its Disabled flag in the dataset.
void SetActivityDisabled(int activityID, bool enabled)
{
    SetActivityEnabled(activityID, enabled);
    ExecuteSQL(QStringLiteral("UPDATE Activities SET Disabled = :Disabled WHERE ActivityID = :ActivityID"),
               {{"Disabled", enabled ? 0 : 1}, {"ActivityID", activityID}});
}

void SetOperationDisabled(int operationID, bool enabled)
{
    ExecuteSQL(QStringLiteral("UPDATE Operations SET Disabled = :Disabled WHERE OperationID = :OperationID"),
               {{"Disabled", enabled ? 0 : 1}, {"OperationID", operationID}});
}

} // namespace

void SetOperationsAndActivities()
{
    if (!IsAdminUser())
        return;
    const TProgramOptions& o = ProgramOptions;
    try {
        // One commit for the lot, which is written on every start.
        TDatabase* db = CurrentDatabase();
        TTransactionScope transaction(db, StartWriteTransaction(db));
        const QString seeding = o.Horticulture ? QStringLiteral("Planting") : QStringLiteral("Seeding and Planting");
        ExecuteSQL(QStringLiteral("UPDATE Activities SET Activity = :Caption WHERE ActivityID = 15"), {{"Caption", seeding}});
        ExecuteSQL(QStringLiteral("UPDATE Operations SET Operation = :Caption WHERE PrimaryActivityID = 15"),
                   {{"Caption", seeding}});
        ExecuteSQL(QStringLiteral("UPDATE Config SET Value3 = :Caption WHERE ([Domain] = 'PaddockYear') AND (Value4 = 'CropRecs')"),
                   {{"Caption", seeding}});
        const bool promoted = o.VitOnly && VitiGetConfigFlag(QStringLiteral("VitOnlyPromoted"), -1);
        SetOperationDisabled(1177, promoted);
        SetActivityDisabled(20, promoted);
        const std::tuple<int, int, bool> produce[] = {{1140, 10, o.Hay}, {1141, 1, o.Straw}, {1142, 8, o.Fodder}};
        for (const auto& [operation, activity, on] : produce) {
            SetOperationDisabled(operation, on);
            SetActivityDisabled(activity, on);
        }
        for (int activity = 20; activity <= 26; ++activity)
            SetActivityDisabled(activity, o.VitOnly);
        SetOperationDisabled(1177, o.VitOnly);
        SetOperationDisabled(1179, o.VitOnly);
        SetPastureMonitoringVisibility(o.Pasture);
        SetActivityEnabled(27, o.Pasture);
        SaveActivityFilter();
        if (!ProgramFlags.TarsenGrainsCompanyFlag)
            SetActivityDisabled(29, false);
        SetActivityDisabled(28, false);
        ExecuteSQL(QStringLiteral("UPDATE Activities SET UsesCroppedAreas = :Uses WHERE ActivityID = 15"),
                   {{"Uses", o.AreaSelectionMode == 1 ? 1 : 0}});
        transaction.Commit();
    } catch (const std::exception& e) {
        ShowInfoMessage(Application->Title(), QStringLiteral("Error"),
                        QStringLiteral("TScafoldForm.SetOperationsAndActivities()\n\n") + QString::fromUtf8(e.what()), 1, 2);
    }
}
