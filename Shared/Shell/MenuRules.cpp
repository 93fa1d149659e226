#include "Shared/Shell/MenuRules.h"

namespace {

const char* const MainWindowTexts[] = {
    "Livestock Produce Items",
    "Livestock Produce Items and Breeds Lists",
    "Livestock Transport, Yards and Other Charges",
    "Print any %s (%s)",
    "Livestock Consignees and Consignors",
    "Crop Inspection Report",
    "Compact Data",
    "Compacting Database",
    "This facility will reduce the size of your database by eliminating the space occupied by deleted data. This may "
    "improve the performance.",
    "Repair Database",
    "This facility will attempt to repair an invalid database.",
    "Laboratory test results",
    "Laboratory test reports",
    "Language Selection",
    "To adjust the language %s will use, please select the \"Customise your %s program\" menu option from under the "
    "Configuration menu.",
    "View and Print any %s",
    "Customise your %s program",
    "Unknown Help Context ID : %s in Help File : %s",
    "About %s",
    "Drugs Withholding period Report",
    "Chemicals Withholding period Report",
    "Chemicals && Drugs Withholding period Report",
    "Viticulture Crops, Rootstock and Varieties Lists",
    "Viticulture Rootstock and Clones Lists",
    "Do you wish to run the Dataset Fixes and Updates utility?",
    "Applying Dataset Fixes and Updates",
    "&Millcourts Reports",
    "&Stock Reconciliation Reports",
    "Weather Station and Rainfall Records (F11)",
    "Weather Station and Rainfall Reports and Graphs",
    "|Access the Weather Station and Rainfall reports and graphs",
    "Crop Monitoring and Associated Lists",
    "Select a Business Unit",
    "Add a Business Unit",
    "Business Unit Reports",
    "Harvested Produce Destinations",
    "Livestock Negative Stock Numbers",
    "%s Layouts && Areas Report",
    "Laboratory and Harvest Tests Results",
    "Laboratory and Harvest Tests Results Setup",
    "Rainfall Records (F11)",
    "Rainfall Reports and Graphs",
    "|Access the Rainfall reports and graphs",
};

// "%s" filled in order, as the program's format routine fills them.
QString Fill(QString text, std::initializer_list<QString> values)
{
    for (const QString& v : values) {
        const int at = text.indexOf(QStringLiteral("%s"));
        if (at < 0)
            break;
        text.replace(at, 2, v);
    }
    return text;
}

const QString Dots = QStringLiteral("...");

// Visible and enabled together.
void Show(TMenuTarget& m, const QString& name, bool visible)
{
    m.SetVisible(name, visible);
}

void ShownDisabled(TMenuTarget& m, const QString& name)
{
    m.SetVisible(name, true);
    m.SetEnabled(name, false);
}

} // namespace

QString MainWindowText(int index)
{
    if (index < 0 || index >= int(std::size(MainWindowTexts)))
        return QString();
    return QString::fromUtf8(MainWindowTexts[index]);
}

void HideNLISMenuItems(TMenuTarget& m)
{
    for (const char* n : {"NlisReconciliationsMenuOption", "NlisUnAccountedForMenuOption",
                          "NlisCommunicationsSetupMenuOption", "ConnectToNlisDatabase", "NlisDirectQuery"}) {
        m.SetVisible(n, false);
        m.SetEnabled(n, false);
    }
    m.SetVisible("NLISReconciliationSeparator", false);
}

void HidePocketIARMenuItem(TMenuTarget& m)
{
    m.SetVisible("PocketIARFile1", false);
}

void ApplyCreationMenuDefaults(TMenuTarget& m)
{
    m.SetVisible("PrecisionMenu", false);
    m.SetVisible("TimeSheetWizard1", false);
    HideNLISMenuItems(m);
    HidePocketIARMenuItem(m);
    m.SetEnabled("DisplayFarmMap1", false);
    m.SetEnabled("MapReportsMenu", false);
    m.SetVisible("FarmMap", false);
    m.SetVisible("CompactMapDb", false);
}

void SetStaffHoursMenuItems(bool staffHours, TMenuTarget& m)
{
    m.SetVisible("StaffRecords1", staffHours);
    m.SetEnabled("StaffRecords1", staffHours);
}

void SAMenuItems(bool show, TMenuTarget& m)
{
    m.SetVisible("SAReports", show);
    m.SetVisible("SAReports1", m.Visible("SAReports"));
    for (const char* n : {"SATraitTaskFormula", "SingleAnimal", "SADLGainRepSel1"})
        m.SetVisible(n, show);
}

namespace {

// The cotton entries without copying the Utilities menu to its drop-down (the options pass copies it
// once, at its end).
void ShowCottonMenuItems(const TMenuContext& c, TMenuTarget& m)
{
    const bool cotton = c.Edition.UseEnterprise && c.Options.VitOnly ? false : c.CottonCropsPresent;
    m.SetVisible("CottonRecords1", cotton);
    m.SetEnabled("CottonRecords1", cotton);
    const bool v = m.Visible("CottonRecords1");
    m.SetVisible("CottonGinningReports1", v);
    m.SetEnabled("CottonGinningReports1", v);
    const bool import = v && !c.Edition.CropDiaryEdition;
    m.SetVisible("ImportCottonGinningResults1", import);
    m.SetEnabled("ImportCottonGinningResults1", import);
    m.SetVisible("CottonModulesandGinningResults1", m.Visible("ImportCottonGinningResults1"));
    m.SetEnabled("CottonModulesandGinningResults1", m.Enabled("ImportCottonGinningResults1"));
}

// The data merging entries, likewise without the copy.
void ShowDataMergeMenuItems(const TMenuContext& c, TMenuTarget& m)
{
    const TProgramOptions& o = c.Options;
    const bool master = o.LoginLogout && (o.LoginLogoutType == 0 || o.LoginLogoutType == 2);
    const bool remote = o.LoginLogout && (o.LoginLogoutType == 1 || o.LoginLogoutType == 2);
    m.SetVisible("DataMergingforMaster1", master);
    m.SetEnabledTree("DataMergingforMaster1", master);
    m.SetVisible("DataMergingforRemote1", remote);
    m.SetEnabledTree("DataMergingforRemote1", remote);
    if (m.Visible("MultiClient1")) {
        for (const char* n : {"LogOutaClientsData1", "LogInClientData1"}) {
            m.SetVisible(n, m.Visible("DataMergingforMaster1"));
            m.SetEnabled(n, m.Visible(n));
        }
    }
    if (c.Edition.BureauClient) {
        m.SetVisible("DataMergingforMaster1", false);
        m.SetEnabledTree("DataMergingforMaster1", false);
        m.SetVisible("DataMergingforRemote1", o.LoginLogout);
        m.SetEnabledTree("DataMergingforRemote1", o.LoginLogout);
    } else {
        const bool masterShown = m.Visible("DataMergingforMaster1");
        m.SetVisible("ResetLoggedOutStatus1", masterShown && c.LivestockLoggedOut);
        m.SetEnabled("ResetLoggedOutStatus1", m.Visible("ResetLoggedOutStatus1"));
        m.SetVisible("ResetLSLoggedOutStatus1", masterShown && c.LivestockLoggedOut && !c.LivestockEditAllowed);
        m.SetEnabled("ResetLSLoggedOutStatus1", m.Visible("ResetLSLoggedOutStatus1"));
    }
    const bool remoteShown = m.Visible("DataMergingforRemote1");
    m.SetVisible("ResetRecordEdits", remoteShown && !c.RecordEditsDeletes);
    m.SetEnabled("ResetRecordEdits", m.Visible("ResetRecordEdits"));
    m.SetVisible("RefreshOverwriteDatafromMasterDataset1", remoteShown);
    m.SetEnabled("RefreshOverwriteDatafromMasterDataset1", remoteShown);
    m.SetEnabled("CreateUpdatefileforMasterDataset1", remoteShown && c.RecordEditsDeletes);
}

} // namespace

void SetCottonMenuItems(const TMenuContext& c, TMenuTarget& m)
{
    ShowCottonMenuItems(c, m);
    m.RebuildUtilitiesDropDown();
}

void SetDataMergeMenuItems(const TMenuContext& c, TMenuTarget& m)
{
    ShowDataMergeMenuItems(c, m);
    m.RebuildUtilitiesDropDown();
}

void ApplyMenuRules(const TMenuContext& c, TMenuTarget& m)
{
    const TEditionFlags& e = c.Edition;
    const TProgramFlags& f = c.Firm;
    const TProgramOptions& o = c.Options;
    const bool diary = e.CropDiaryEdition;
    const bool sql = e.SqlServerEdition;
    const bool kelm = f.KelmCompanyFlag;

    // Tool bar first: several menu items follow its buttons.
    for (const char* n : {"PaddockActivitiesDiary", "PaddockSeasonSummary", "Calculator"})
        Show(m, n, true);
    Show(m, "LivestockActivitiesDiary", o.LivestockInUse);
    const bool tests = (o.Sap && o.CroppingInUse) || o.LeafTests || o.SoilTests || (o.WaterSources && o.WaterTests) ||
                       (o.NutrientRemoval && o.CroppingInUse);
    Show(m, "TestResults", tests);
    if (sql)
        m.SetEnabled("TestResults", c.Write("Tests"));
    Show(m, "Rainfall", o.Weather);
    m.SetHint("Rainfall", MainWindowText(o.VitOnly ? 28 : 40));
    Show(m, "btnGAP", c.Country == 3 || (o.Horticulture && !o.VitOnly));
    Show(m, "btnTendro", o.VitOnly);
    Show(m, "btnMachineryEvents", o.MachMaintenaceAndScheduling);
    Show(m, "SANListButton", !diary && o.LivestockInUse && f.CattleStation);
    m.SetHint("SANListButton", QStringLiteral("%1 List").arg(f.LSLongSAN));
    Show(m, "GPD", o.GPD);
    m.SetEnabled("GPD", !diary && (!sql || c.Write("GPDiary")));
    m.SetEnabled("ViewAnyDatabaseFile", !diary);
    Show(m, "FarmMap", e.UseMapping);
    const QString leafCaption = (o.VitOnly ? QStringLiteral("Petiole Tests") : QStringLiteral("Leaf Tests")) + Dots;
    Show(m, "LeafTests1", o.LeafTests);
    m.SetCaption("LeafTests1", leafCaption);
    Show(m, "SoilTests1", o.SoilTests);
    Show(m, "SapTests1", o.Sap);
    Show(m, "NutrientTests1", o.NutrientRemoval);
    Show(m, "WaterTests1", o.WaterSources && o.WaterTests);
    Show(m, "Phenology3", o.VitOnly);
    Show(m, "PestandDiseaseModelling1", o.VitOnly && !e.Maxilune);
    Show(m, "WeatherStationDataMaintenance1", o.VitOnly && !e.Maxilune);
    Show(m, "VineGrowthandIrrigationScheduling1", o.VitOnly && c.Country == 0);
    Show(m, "BudCounts1", false);
    m.SetCaption("PetioleTestandNutritionRecommendations1", m.Caption("LeafTests1"));

    // Data Entry.
    Show(m, "PaddockActivitiesDiary1", true);
    Show(m, "PaddockYearRecords1", true);
    Show(m, "PaddockBudgetView1", true);
    m.SetEnabled("PaddockBudgetView1", !diary);
    Show(m, "PaddockBudgetView2", m.Visible("PaddockBudgetView1"));
    m.SetEnabled("PaddockBudgetView2", !diary);
    ShowCottonMenuItems(c, m);
    if (!diary) {
        SetStaffHoursMenuItems(c.StaffHours, m);
    } else {
        m.SetVisible("StaffRecords1", false);
        m.SetEnabled("StaffRecords1", false);
    }
    Show(m, "TimeSheetQuickAdd1", !diary && o.Horticulture && c.Write("Cropping"));
    Show(m, "CropPhenology1", o.VitOnly);
    Show(m, "CropSeasonEstimates1", o.VitOnly);
    Show(m, "TendroRecommendations1", false);
    Show(m, "TendroIrriSched1", false);
    Show(m, "WeatherStationRecords1", o.Weather && o.VitOnly);
    Show(m, "N1", true);
    Show(m, "LivestockActivitiesDiary1", o.LivestockInUse);
    Show(m, "N2", o.LivestockInUse);
    Show(m, "Woolrecords1", o.LivestockInUse && o.WoolSystem);
    Show(m, "WoolSystem", m.Visible("Woolrecords1"));
    Show(m, "LabTests", m.Visible("TestResults"));
    if (sql)
        m.SetEnabled("LabTests", c.Write("Tests"));
    Show(m, "Leaf1", o.LeafTests);
    m.SetCaption("Leaf1", m.Caption("LeafTests1"));
    Show(m, "Sap1", o.Sap);
    Show(m, "Soil1", o.SoilTests);
    if (diary) {
        ShownDisabled(m, "Water1");
        ShownDisabled(m, "Nutrient1");
    } else {
        Show(m, "Water1", o.WaterSources && o.WaterTests);
        Show(m, "Nutrient1", o.NutrientRemoval);
    }
    Show(m, "Pasture1", o.Pasture);
    m.SetEnabled("Pasture1", !diary && (!sql || c.Write("Pasture")));
    Show(m, "PastureBudget1", o.Pasture);
    m.SetEnabled("PastureBudget1", o.Pasture && !diary);
    Show(m, "MonthlyLiveWeightUpdate1", kelm);
    Show(m, "N3", o.Weather);
    Show(m, "Rainfall1", o.Weather && !o.VitOnly);
    for (const char* n : {"mniInv", "InventoryofConsumablesStockTake1"}) {
        if (diary)
            ShownDisabled(m, n);
        else
            Show(m, n, o.Inventory);
        if (sql)
            m.SetEnabled(n, c.Write("Cropping") || c.Write("Livestock"));
    }
    Show(m, "HarvInvMenu", o.HarvInv);
    if (diary)
        m.SetEnabled("HarvInvMenu", false);
    if (sql)
        m.SetEnabled("HarvInvMenu", c.Write("Cropping"));
    Show(m, "QARecords", true);
    m.SetEnabled("QARecords", !diary && (!sql || c.Write("Cropping")));
    Show(m, "SprayerCalibrationRecords1", !diary && !f.BrenmoorCompanyFlag && o.Horticulture);
    Show(m, "CropSeasonProduceAcquirerAssignments1", false);
    // The quality-assurance registers.
    Show(m, "SkarnQAReports1", true);
    for (const char* n : {"StoredGrain1", "GrainStorageRecord1", "Maintenancerecord1", "UnsealedStorage1"})
        Show(m, n, !o.Horticulture);

    // Reports.
    Show(m, "Favourites1", true);
    for (const char* n : {"CropYearreports1", "CropRep1", "CropRep3", "CropRep4"})
        Show(m, n, o.CroppingInUse);
    Show(m, "CropRep2", o.CroppingInUse && !o.VitOnly);
    for (const char* n : {"ChemReps1", "Chemreps0", "Chemreps2", "ChemicalBatchNumberUsageReport1"})
        Show(m, n, o.Chemicals);
    Show(m, "CmonRep", o.Cmon || o.Weeds || o.Pests);
    Show(m, "FertReps1", o.Fertilisers);
    Show(m, "FertReps2", o.Fertilisers);
    Show(m, "NARep1", o.Fertilisers);
    m.SetEnabled("NARep1", !diary);
    for (const char* n : {"IrrigationReports2", "IrrigationReports3"}) {
        if (diary)
            ShownDisabled(m, n);
        else
            Show(m, n, o.Irrigation);
    }
    Show(m, "MachReps1", o.Machinery);
    Show(m, "Machreps2", o.Machinery);
    Show(m, "ManuReps1", o.Manual);
    Show(m, "ManuReps2", o.Manual);
    Show(m, "SundReps1", o.Sundries);
    Show(m, "SundReps2", o.Sundries);
    Show(m, "PerennialReps", o.Perennial);
    if (o.Horticulture)
        m.SetCaption("PerennialReps", Fill(MainWindowText(37), {o.VitOnly ? c.PaddockTermCapitalised
                                                                          : QStringLiteral("Tree/Vine Crop")}) + Dots);
    Show(m, "Phenology1", o.VitOnly);
    Show(m, "Phenology2", o.VitOnly);
    const bool labReports = (o.Sap && o.CroppingInUse) || o.LeafTests || o.SoilTests || (o.NutrientRemoval && o.CroppingInUse);
    Show(m, "LabTests1", labReports);
    Show(m, "LabTests2", labReports);
    Show(m, "WUEReps", o.WUE);
    Show(m, "Pasture2", o.Pasture);
    Show(m, "PaddockYearreports1", true);
    Show(m, "N19", true);
    m.SetEnabled("ManagementGroupReports1", !diary);
    m.SetEnabled("MapReportsMenu", e.UseMapping);
    Show(m, "StaffRep", o.Staff);
    m.SetEnabled("StaffRep", !diary);
    Show(m, "InventoryReports1", o.Inventory || (o.HarvInv && o.CroppingInUse));
    if (diary)
        m.SetEnabled("InventoryReports1", false);
    for (const char* n : {"ConsumablesStockOnHandReport1", "ConsumablesStockonhandByBatchNumber1",
                          "ConsumablesInventoryTransactionReport1"})
        Show(m, n, o.Inventory);
    Show(m, "ConsumablesInventoryStockTakeReport1", false);
    for (const char* n : {"HarvestInventoryRecordsReport1", "HarvestInventoryTransactionsReport1"}) {
        if (diary)
            ShownDisabled(m, n);
        else
            Show(m, n, o.HarvInv);
    }
    if (diary)
        ShownDisabled(m, "Pump2");
    else
        Show(m, "Pump2", o.WaterTests);
    for (const char* n : {"LivestockReports1", "LS_Separator", "CombinedRep1"})
        Show(m, n, o.LivestockInUse);
    Show(m, "AgistedMobsReports1", o.LivestockInUse && (o.LSAgistAway || o.LSTransfers || o.LSAgistIn));
    Show(m, "LivestockProductionMilkEggsetcReports1", o.LivestockInUse && o.LSHarvest);
    Show(m, "MatingandOffspringPercentagesReports1", o.LivestockInUse && o.LSBreeding);
    Show(m, "StockReturnReport1", kelm && !sql);
    m.SetEnabled("StockReturnReport1", m.Visible("StockReturnReport1"));
    Show(m, "MobWoolReports1", m.Visible("Woolrecords1"));
    if (c.Full)
        Show(m, "KelmReports", kelm && o.LivestockInUse);
    Show(m, "LossesandFoundsSummaries1", kelm);
    Show(m, "MonthlyLiveweightUpdate2", kelm);
    if (c.Full) {
        Show(m, "ShowSAN", f.CattleStation && o.LivestockInUse);
        m.SetCaption("ShowSAN", Fill(MainWindowText(3), {f.LSLongSAN, f.LSShortSAN}) + Dots);
        m.SetHint("ShowSAN", Fill(MainWindowText(15), {f.LSShortSAN}) + Dots);
    }
    SAMenuItems(o.LivestockInUse && o.IndividualAnimalsInUse, m);
    Show(m, "N5", o.Weather);
    if (c.Full && e.UseCropOnly)
        Show(m, "N5", false);
    Show(m, "Rainfall2", o.Weather);
    m.SetCaption("Rainfall2", MainWindowText(o.VitOnly ? 29 : 41));
    m.SetHint("Rainfall2", MainWindowText(o.VitOnly ? 30 : 42));
    Show(m, "Daily1", o.DailyWeather);
    Show(m, "Daily2", o.DailyWeather);
    Show(m, "QAReports", true);
    m.SetEnabled("QAReports", !diary);
    Show(m, "BarleyQAReport1", f.KetterNorlanCompanyFlag);
    Show(m, "FoodCropQA", o.CroppingInUse);
    Show(m, "DetailWithhold", o.CroppingInUse);
    Show(m, "PesticidesApplicationRecordSheet1", true);
    Show(m, "Withhold", o.CroppingInUse || o.LivestockInUse);
    m.SetCaption("Withhold", MainWindowText(o.LivestockInUse ? 21 : 20) + Dots);
    Show(m, "SprayDiaryReport1", o.VitOnly);
    Show(m, "WaterSourcemonitoringReport1", o.VitOnly);
    Show(m, "MobsQA", o.LivestockInUse);
    Show(m, "LivestockBatchNumbersUseageReport1", o.LivestockInUse);
    Show(m, "SprayerCalibrationReport1", m.Visible("SprayerCalibrationRecords1"));
    Show(m, "MultiClientProReports1", e.UseMultiClient);
    if (sql && m.Visible("MultiClientProReports1"))
        m.SetCaption("MultiClientProReports1", MainWindowText(34));
    if (m.Visible("MultiClientProReports1")) {
        Show(m, "MCP_Report", true);
        m.SetCaption("MCP_Report", MainWindowText(5) + Dots);
    }
    Show(m, "CropRotationReports1", e.UseMultiClient && o.CroppingInUse && !o.VitOnly);
    if (sql)
        m.SetEnabled("DCF", c.Write("Cropping") || c.Write("Livestock"));

    // Utilities.
    if (!sql)
        m.SetEnabled("Utilities1", c.IsAdminUser);
    Show(m, "GPD1", o.GPD);
    m.SetEnabled("GPD1", !diary && (!sql || c.Write("GPDiary")));
    Show(m, "Viewanydatabasefile1", true);
    m.SetEnabled("Viewanydatabasefile1", !diary);
    Show(m, "Farmfilter1", true);
    m.SetEnabled("DisplayFarmMap1", e.UseMapping);
    Show(m, "Machinerylist1", o.Machinery && !(sql && !c.Write("Cropping")));
    m.SetEnabled("Machinerylist1", c.IsAdminUser);
    Show(m, "ChemicalDatabase1", o.ChemDBEnabled);
    Show(m, "ChemicalDatabase2", m.Visible("ChemicalDatabase1") && o.VitOnly);
    Show(m, "WeatherStationModel1", false);
    Show(m, "miSwardLookout", c.SwardLookoutAvailable);
    Show(m, "AxInterfacing1", kelm);
    ShownDisabled(m, "mniPocketTAV2Utilities1");
    if (c.MultiUserMode) {
        m.SetCaption("BackUpandRestoreDataFiles1", QStringLiteral("Transfer Data"));
        Show(m, "BackupData", c.IsAdminUser);
        Show(m, "RestoreData", c.IsAdminUser);
    }
    Show(m, "ExportConfigurationLists2", !diary);
    Show(m, "ImportConfigurationLists1", c.ImportListsRight || c.MultiUserMode);
    Show(m, "ImportRecommendations1", !diary);
    Show(m, "ExportRecommendations1", !diary && e.UseMultiClient);
    for (const char* n : {"ExportCropQAData1", "ImportQAData1", "ExchangeAccountingData1"})
        Show(m, n, false);
    Show(m, "N22", true);
    Show(m, "ImportHarvestDeliveries1", o.CroppingInUse);
    Show(m, "ImportExternalData", m.Visible("ImportHarvestDeliveries1") || m.Visible("ImportCottonGinningResults1"));
    m.SetEnabled("ImportExternalData", !diary);
    Show(m, "CompactMapDb", e.UseMapping);
    Show(m, "PromoteViticultureData1", o.VitOnly && !c.VitOnlyPromoted);
    Show(m, "UpdateLivestockActivitiesCosts1", o.LivestockInUse);
    Show(m, "N34", o.LivestockInUse);
    Show(m, "UpdatePaddockandCropFinancials1", true);
    if (sql) {
        m.SetVisible("DemoSwitch", false);
        m.SetEnabled("DemoSwitch", false);
    } else {
        Show(m, "DemoSwitch", !c.MultiUserMode);
    }

    // Configuration.
    if (!sql)
        m.SetEnabled("Configuration1", c.IsAdminUser);
    Show(m, "Regions1", false);
    m.SetVisible("SelectReportingRegionsorFarms1", false);
    m.SetEnabled("SelectReportingRegionsorFarms1", false);
    Show(m, "GeneralOverheads1", o.GeneralOverheads && c.IsAdminUser);
    Show(m, "Crops1", o.CroppingInUse);
    m.SetCaption("Crops1", (o.VitOnly ? MainWindowText(31) : QStringLiteral("Crop Types and Associated Lists && Settings")) + Dots);
    Show(m, "RootstockVarietiesandClonesLists1", o.VitOnly);
    m.SetCaption("RootstockVarietiesandClonesLists1", MainWindowText(o.VitOnly ? 22 : 23) + Dots);
    Show(m, "Chemicals1", o.Chemicals || o.Fertilisers || o.Sundries || o.LivestockInUse);
    if (diary)
        ShownDisabled(m, "Pump1");
    else
        Show(m, "Pump1", o.WaterSources);
    Show(m, "mniSLWTestsSetup", m.Visible("TestResults"));
    Show(m, "mniStorageLocations", o.Inventory || o.CroppingInUse);
    if (diary || !o.Inventory)
        m.SetCaption("mniStorageLocations", MainWindowText(35) + Dots);
    Show(m, "WeedsList", (o.Weeds && o.CroppingInUse) || o.Pasture);
    m.SetCaption("WeedsList",
                 (o.VitOnly ? QStringLiteral("Weeds List") : QStringLiteral("Weeds and Pasture Species List")) + Dots);
    Show(m, "PestsGrowthStages1", o.Pests && o.PestsGrowthStages && o.CroppingInUse);
    Show(m, "Rainfall3", o.Weather && !o.VitOnly);
    Show(m, "WeatherStationsList1", o.Weather && o.VitOnly);
    Show(m, "WorkingMethods1", o.Staff || o.Manual || o.Machinery);
    if (c.Full) {
        Show(m, "Projects1", o.WorkLedgerOutAvailable);
        Show(m, "mniPaymentTypes1", false);
    }
    Show(m, "mniLS_CatMobs", o.LivestockInUse);
    Show(m, "mniLS_Act", o.LivestockInUse);
    Show(m, "LSProduce", o.LivestockInUse);
    if (c.Full) {
        if (kelm)
            m.SetCaption("LSProduce", QStringLiteral("Livestock Breeds and Market Category Lists..."));
        else
            m.SetCaption("LSProduce", MainWindowText(f.CattleStation || o.IndividualAnimalsInUse ? 1 : 0) + Dots);
    }
    Show(m, "LivestockServices1", o.LivestockInUse && f.CattleStation);
    if (c.Full && kelm)
        m.SetCaption("LivestockServices1", MainWindowText(2) + Dots);
    Show(m, "LSS1", false);
    Show(m, "LivestockFatesList1",
         o.LivestockInUse && o.DeathCauses && (c.IsAdminUser || c.Write("IARAdmin") || c.Write("ConfigAdmin")));
    if (m.Visible("LivestockFatesList1"))
        m.SetCaption("LivestockFatesList1", o.IndividualAnimalsInUse
                                                ? QStringLiteral("Livestock Fates and Disposal Codes List...")
                                                : QStringLiteral("Livestock Fates List..."));
    Show(m, "MatingSeasonNames1", o.LivestockInUse && (c.IsAdminUser || c.Write("ConfigAdmin")) && !kelm);
    Show(m, "EartagColoursforYears1", e.UseEnterprise && c.IsAdminUser && kelm);
    Show(m, "PaddockMonthlyADGTable1", false);
    if (o.IndividualAnimalsInUse)
        Show(m, "N35", true);
    Show(m, "EmailConnectionSettings1", !diary);
    Show(m, "BureauServiceEmailAddress1", o.LoginLogout && o.UseEmail);
    Show(m, "UnitsofMeasureandPackageSizes1", c.IsAdminUser);
    m.SetEnabled("UnitsofMeasureandPackageSizes1", !diary);
    const QString customise = Fill(MainWindowText(16), {c.ApplicationTitle}) + Dots;
    m.SetCaption("Customise", customise);
    m.SetHint("Customise", customise);
    Show(m, "Customise", !c.IsReadOnlySession);
    if (c.Full)
        m.SetEnabled("Customise", m.Visible("Customise"));

    // Precision Maps, MultiClient, Individual Animals, Help and QNB.
    Show(m, "PrecisionMenu", o.UsePrecisionMaps);
    if (sql)
        m.SetEnabled("PrecisionMenu", c.Write("Mapping"));
    Show(m, "MultiClient1", e.UseMultiClient && (c.HasMultipleClients || c.CanCreateClients));
    if (sql) {
        m.SetCaption("MultiClient1", QStringLiteral("Business Units"));
        m.SetCaption("Selectaclient1", MainWindowText(32));
        m.SetCaption("mniAddClient", MainWindowText(33));
    }
    Show(m, "mniAddClient", e.UseMultiClient && c.CanCreateClients);
    m.SetVisible("UserMaintenance1", false);
    m.SetEnabled("UserMaintenance1", false);
    Show(m, "N30", e.UseMultiClient);
    Show(m, "GlobalReminders1", e.UseEnterprise && (c.IsAdminUser || c.Write("IslandManager") ||
                                                    c.Write("OperationsManager") || c.Write("RegionalAdmin")));
    Show(m, "ReturnToMainDataset1", e.UseMultiClient && !c.MultiUserMode);
    Show(m, "ImportConfigurationListsforaClient1", c.ImportListsRight || c.MultiUserMode);
    if (c.Full)
        Show(m, "miGrowerRep", f.KetterNorlanCompanyFlag);
    for (const char* n : {"EnterpriseStockTakeStatus1", "HarvestDataInterface1", "EndofMonthOverheadsReconciliationReport1",
                          "RebuildStockNumbersforAllBusinessUnits1", "UseDiaryDateasSystemDate1"})
        Show(m, n, false);
    Show(m, "ImportRecommendations2", !diary && e.UseMultiClient);
    Show(m, "ExportRecommendations2", m.Visible("ExportRecommendations1"));
    Show(m, "AuditTrailSystemSettings1", e.UseEnterprise && c.IsAdminUser && o.Auditing);
    Show(m, "LivestockDataLockingRegister1", c.Write("LivestockEOMLocking") && kelm);
    Show(m, "miDeathPercentages", e.UseEnterprise && c.IsAdminUser && kelm);
    if (sql)
        Show(m, "SetStockClassWeightCaps1", kelm && c.IsAdminUser);
    Show(m, "WeightShrinkageReport1", c.IsAdminUser && kelm);
    Show(m, "KgsOfBeef", c.IsAdminUser && kelm);
    const bool interfacing = e.UseConsumableInterfacing && c.IsAdminUser;
    Show(m, "InterfacingReports1", interfacing);
    m.SetEnabled("InterfacingReports1", interfacing);
    for (const char* n : {"InventoryInterfaceSuccesses1", "InventoryInterfaceYettoProcess1", "InventoryInterfaceErrors1",
                          "InventoryDataModificationsAudit1", "ErrorLogManagement1", "InventoryConsumptionEvents1",
                          "InventoryAdjustmentEvents1", "InventoryTransferEvents"})
        Show(m, n, interfacing);
    for (const char* n : {"BlockInterfaceSuccesses1", "BlockInterfaceFailures1", "BlockInterfaceErrors1",
                          "EOMCostsInterfaceSuccesses1", "EOMCostsInterfaceYettoProcess1", "EOMCostsInterfaceErrors1",
                          "HarvestInterfaceSuccesses1", "HarvestInterfaceYettoProcess1", "HarvestInterfaceErrors1"})
        Show(m, n, false);
    m.SetVisible("PregnancyTests1", true);
    m.SetEnabled("PregnancyTests1", true);
    m.SetEnabled("LambPlan1", o.SA_LambPlan);
    m.SetEnabled("LambPlanFiles1", o.SA_LambPlan);
    const bool nz = o.SA_BreedPlan && c.Country == 1;
    Show(m, "SILExport1", nz);
    Show(m, "menuExportNZBreedSocietyWeightsImmature", nz);
    for (const char* n : {"menuNZBreedSocietyImport", "menuNZBreedSocietyExport"}) {
        if (!o.SA_BreedPlan)
            continue;
        if (c.Country == 0) {
            m.SetCaption(n, QStringLiteral("BreedPlan Australia"));
            Show(m, n, true);
        } else if (c.Country == 1) {
            m.SetCaption(n, QStringLiteral("NZ Breed Society"));
            Show(m, n, true);
        } else {
            Show(m, n, false);
        }
    }
    if (o.IndividualAnimalsInUse)
        Show(m, "BreedValues1", c.HasBreedValues);
    Show(m, "RemoteSupport1", c.RemoteSupportAvailable);
    const QString about = Fill(MainWindowText(18), {c.ApplicationTitle}) + Dots;
    m.SetCaption("About1", about);
    m.SetHint("About1", about);
    if (c.Full)
        Show(m, "QNB1", kelm);

    ShowDataMergeMenuItems(c, m);
    for (const char* n : {"CheckEmailforBureauServiceUpdates1", "SendUpdatetoBureauService1", "CheckEmailforRemoteUpdates1",
                          "SendUpdatetoRemote1"})
        Show(m, n, false);
    m.RebuildUtilitiesDropDown();
    m.RebuildHelpDropDown();
}

void ApplyFinalMenuRules(const TMenuContext& c, TMenuTarget& m)
{
    const bool sql = c.Edition.SqlServerEdition;
    if (!m.Visible("DemoSwitch"))
        m.ClearShortCut("DemoSwitch");
    if (sql) {
        if (!c.Write("Cropping") || !c.Write("Livestock"))
            Show(m, "LogInClientData1", false);
        if (!c.Write("Cropping"))
            Show(m, "Machinerylist1", false);
        if (!c.Write("Livestock"))
            for (const char* n : {"Import1", "Configuration2", "SANewAnimals", "AssignIdentity1", "SAImport"})
                Show(m, n, false);
    }
    ShownDisabled(m, "mniPocketTAV2Utilities1");
    m.SetEnabled("Machinerylist1", c.IsAdminUser);
    if (!sql) {
        m.SetEnabled("Utilities1", c.IsAdminUser);
        m.SetEnabled("Configuration1", c.IsAdminUser);
    } else if (!c.MayWrite) {
        // The maintenance tools and the set-up lists write: a reporter of the server editions meets them
        // greyed as in the file editions.
        m.SetEnabled("Utilities1", false);
        m.SetEnabled("Configuration1", false);
    }
}
