#include "Shared/db/dBLists.h"

#include "Shared/Common/EditOrDelete.h"
#include "Shared/Common/URI.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/db/GlobalModules.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DataErrors.h"
#include "src/Platform/Data/Fields.h"

TLists* Lists()
{
    return dynamic_cast<TLists*>(GlobalDataModule(QStringLiteral("TLists")));
}

TLists::TLists(TComponent* owner)
    : TDataModule(owner, QStringLiteral("TLists"))
{
    CreateConnections();
    CreateDataSets();
    DeclareListFields();
    ListsCreate();
}

TLists::~TLists()
{
    if (CurrentDatasetConnection() == TavDatabase)
        SetCurrentDatasetConnection(nullptr);
    if (WorkConnection() == TavWorkDatabase)
        SetWorkConnection(nullptr);
}

void TLists::ListsCreate()
{
    SetCurrentDatasetConnection(TavDatabase);
    SetWorkConnection(TavWorkDatabase);
    FirstInternalMachOp = 0;
    LastInternalMachOp = 12;
}

TkxDatabase* TLists::AddConnection(const QString& name, const QString& alias, const QString& databaseName)
{
    auto* db = new TkxDatabase(this);
    db->SetName(name);
    db->SetAliasName(alias);
    db->SetDatabaseName(databaseName);
    db->SetFilterID(0);
    db->SetFilterIDActive(false);
    db->SetKeepConnection(false);
    db->SetLoginPrompt(false);
    db->SetReadOnly(false);
    db->SetSessionName(QStringLiteral("Default"));
    return db;
}

void TLists::CreateConnections()
{
    TavDatabase = AddConnection(QStringLiteral("TavDatabase"), TavAliasName(TTavAlias::TAV), TavLocalDBName);
    TavWorkDatabase = AddConnection(QStringLiteral("TavWorkDatabase"), TavAliasName(TTavAlias::TAVWork), TavWorkDBName);
    MapDataDatabase = AddConnection(QStringLiteral("MapDataDatabase"), TavAliasName(TTavAlias::MappingData),
                                    QStringLiteral("MappingDataLocal"));
    TAVQueries = AddConnection(QStringLiteral("TAVQueries"), TavAliasName(TTavAlias::TavQueries), TavQueriesDBName);
    MapDatabase = AddConnection(QStringLiteral("MapDatabase"), TavAliasName(TTavAlias::Mapping), QStringLiteral("MappingLocal"));
    for (TkxDatabase* db : {TavDatabase, TavWorkDatabase, MapDataDatabase, TAVQueries})
        db->BeforePost = [this](TDataSet* ds) { DatabaseBeforePost(ds); };
}

void TLists::DatabaseBeforePost(TDataSet* dataSet)
{
    try {
        if (!dynamic_cast<TkxQuery*>(dataSet) && !dynamic_cast<TkxTable*>(dataSet))
            throw EDatabaseError(QStringLiteral("Unsupported Dataset ") + dataSet->ClassName());
        if (!static_cast<TDBDataSet*>(dataSet)->Database())
            throw EDatabaseError(QStringLiteral("Database not assigned ") + dataSet->ClassName());
        if (TField* client = dataSet->FindField("ClientID"))
            client->SetAsInteger(CurrentClientID());
        SetURIField(dataSet, false);
    } catch (const EDatabaseError& e) {
        ShowDatasetError(e, dataSet, QStringLiteral("Lists.DatabaseBeforePost()"));
    }
}

namespace {

// The statements that rebuild the total costs of the machinery and manual-task records.
const char* const FixMachRecsSQL =
    "Update Machrecs Set totcst = iif((yrpercent is null) or (yrpercent <= 0), \n"
    " iif((OHeads is null),0,OHeads * Area * 1) +  iif((Fuel is null),0,Fuel * Area * 1)  + \n"
    " iif((Contract is null),0,Contract * Area * 1) +  iif((Labour is null),0,Labour * Area * 1), \n"
    " iif((OHeads is null),0,OHeads * Area * YRPercent * 0.01) +  iif((Fuel is null),0,Fuel * Area * YRPercent * 0.01) +  \n"
    " iif((Contract is null),0,Contract * Area * YRPercent * 0.01) +  iif((Labour is null),0,Labour * Area * YRPercent * 0.01))";
const char* const FixManuRecsSQL =
    "Update Manurecs Set totcst = iif((yrpercent is null) or (yrpercent <= 0), \n"
    " iif((Contract is null),0,Contract * Area * 1) +  iif((Labour is null),0,Labour * Area * 1), \n"
    " iif((Contract is null),0,Contract * Area * YRPercent * 0.01) +  iif((Labour is null),0,Labour * Area * YRPercent * 0.01))";

// One SELECT of the staff costs per record: the record table, its key field and the staff field.
QString LabrCostsSelect(const QString& table, const QString& field, const QString& keyField)
{
    return QStringLiteral(
               "SELECT '%1' AS TableName, '%2' AS FieldName, '%3' AS KeyFieldName, %1.JobNo, %1.PdkID, %1.[Year], "
               "%1.%3 AS WorkRecsKey, Sum(LabrRecsBrowse.HoursWorked) AS TotHours, Sum(LabrRecsBrowse.TotalCost) AS TotCst, "
               "%1.Area, IIf(%1.Area > 0, Sum(LabrRecsBrowse.TotalCost) / %1.Area, 0) AS CostPerHa, "
               "IIf(%1.PABRID IS NULL, 0, %1.PABRID) AS APABRID, IIf(PABR.PABRType IS NULL, 0, PABR.PABRType) AS APABRType "
               "FROM (LabrRecsBrowse INNER JOIN %1 ON LabrRecsBrowse.WorkRecsKey = %1.%3) LEFT JOIN PABR ON %1.PABRID = PABR.PABRID "
               "GROUP BY %1.JobNo, %1.PdkID, %1.[Year], %1.%3, %1.Area, %1.PABRID, PABR.PABRType")
        .arg(table, field, keyField);
}

QString FixLabrCostsSQL()
{
    return LabrCostsSelect(QStringLiteral("MachRecs"), QStringLiteral("Labour"), QStringLiteral("WorkRecsKey"))
         + QStringLiteral("\nUNION ALL\n")
         + LabrCostsSelect(QStringLiteral("MachRecs"), QStringLiteral("Contract"), QStringLiteral("ContractRecsKey"))
         + QStringLiteral("\nUNION ALL\n")
         + LabrCostsSelect(QStringLiteral("ManuRecs"), QStringLiteral("Labour"), QStringLiteral("WorkRecsKey"))
         + QStringLiteral("\nUNION ALL\n")
         + LabrCostsSelect(QStringLiteral("ManuRecs"), QStringLiteral("Contract"), QStringLiteral("ContractRecsKey"))
         + QStringLiteral("\nUNION ALL\n"
                          "SELECT 'LS_MobRecs' AS TableName, 'Labour' AS FieldName, 'MobRecsKey' AS KeyFieldName, LS_MobRecs.JobNo, "
                          "-999 AS PdkID, '' AS [Year], LS_MobRecs.MobRecsKey AS WorkRecsKey, Sum(LabrRecsBrowse.HoursWorked) AS TotHours, "
                          "Sum(LabrRecsBrowse.TotalCost) AS TotCst, 0 AS Area, Sum(LabrRecsBrowse.TotalCost) AS CostPerHa, 0 AS APABRID, "
                          "0 AS APABRType FROM LabrRecsBrowse INNER JOIN LS_MobRecs ON LabrRecsBrowse.WorkRecsKey = LS_MobRecs.MobRecsKey "
                          "GROUP BY LS_MobRecs.JobNo, LS_MobRecs.MobRecsKey\n"
                          "ORDER BY JobNo, PdkID, [Year], WorkRecsKey");
}

// A mix query of the veterinary or supplementary-feed mixes.
QString LivestockMixSQL(const QString& table)
{
    return QStringLiteral(
               "SELECT %1.ClientID, %1.MixName, %1.ActivityID, %1.ConID, %1.MethodID, %1.RateHD, LS_Method.Method, "
               "LS_Activity.Activity, Consumables.Consumable, Units.Unit, %1.URI\n"
               "FROM (((%1 INNER JOIN LS_Activity ON %1.ActivityID = LS_Activity.ActivityId) LEFT JOIN Consumables ON "
               "%1.ConID = Consumables.ConID) LEFT JOIN LS_Method ON %1.MethodID = LS_Method.MethodId) LEFT JOIN Units ON "
               "Consumables.ApplUnits = Units.UnitID\n"
               "ORDER BY %1.ClientID, %1.MixName")
        .arg(table);
}

// The crop areas of the pick lists, with the sowing line numbers when asked.
QString FillAreasSQL(bool withLineNo)
{
    const QString lineNo = withLineNo ? QStringLiteral(", SeedRecs.LineNo") : QString();
    QString from = QStringLiteral(
        "((((((CropStats INNER JOIN CropNames ON CropStats.CropID = CropNames.CropID) "
        "LEFT JOIN CropVarieties ON CropStats.VarietyID = CropVarieties.VarietyID) "
        "INNER JOIN PdkStats AS PaddockList ON CropStats.PdkID = PaddockList.PdkID) "
        "INNER JOIN Farms ON PaddockList.FarmID = Farms.FarmID) "
        "LEFT JOIN PdkGroups ON (CropStats.CropCode = PdkGroups.CropCode) AND (CropStats.[Year] = PdkGroups.[Year]) AND (CropStats.PdkID = PdkGroups.PdkID)) "
        "LEFT JOIN PerennialCrops ON CropStats.PerennialID = PerennialCrops.AutoRecID) "
        "LEFT JOIN Acquirers ON CropStats.AcquirerID = Acquirers.AcquirerID");
    if (withLineNo)
        from = QStringLiteral("((") + from
             + QStringLiteral(") LEFT JOIN CropRecs ON (CropStats.PdkID = CropRecs.PdkID) AND (CropStats.[Year] = CropRecs.[Year]) "
                              "AND (CropStats.CropCode = CropRecs.CropCode)) LEFT JOIN SeedRecs ON (CropRecs.JobNo = SeedRecs.JobNo) "
                              "AND (CropRecs.PdkID = SeedRecs.PdkID)");
    return QStringLiteral(
               "SELECT CropStats.ClientID, Farms.Farm, PaddockList.FarmID, CropStats.PdkID, PaddockList.GaugeID, PaddockList.Pdk, "
               "PaddockList.IsCode, CropStats.[Year], CropNames.CropName, CropNames.CropType, CropVarieties.Variety, CropStats.CropCode, "
               "PaddockList.Size AS Area, PaddockList.AArea, PaddockList.IrrigatedArea, CropStats.HarvType, "
               "IIf(CropStats.MapID > 0, CropStats.MapID, IIf(PaddockList.ArableMapID > 0, PaddockList.ArableMapID, PaddockList.PdkMapID)) AS MapID, "
               "CropStats.CropID, CropStats.VarietyID, CropStats.Area AS CroppedArea, PdkGroups.GroupName, CropStats.PerennialID, "
               "PerennialCrops.Current, PerennialCrops.GrowthID, PerennialCrops.GrowthIDLastUpdated, CropStats.AcquirerID, "
               "CropStats.ContractNumber, CropStats.IsActive, PaddockList.[Size], Farms.Farmcode, PaddockList.Paddock%1\n"
               "FROM %2")
        .arg(lineNo, from);
}

QString FillPerennialsSQL(bool withFilterAreas)
{
    QString from = QStringLiteral(
        "PerennialCropDetails INNER JOIN CropStatsBrowse ON (PerennialCropDetails.AutoRecID = CropStatsBrowse.PerennialID) "
        "AND (PerennialCropDetails.PdkID = CropStatsBrowse.PdkID)");
    if (withFilterAreas)
        from = QStringLiteral("(") + from
             + QStringLiteral(") INNER JOIN Filter_Areas ON (CropStatsBrowse.PdkID = Filter_Areas.PdkID) AND (CropStatsBrowse.[Year] = "
                              "Filter_Areas.[Year]) AND (CropStatsBrowse.CropCode = Filter_Areas.CropCode)");
    return QStringLiteral(
               "SELECT CropStatsBrowse.ClientID, CropStatsBrowse.Farm, CropStatsBrowse.FarmID, CropStatsBrowse.Pdk, CropStatsBrowse.PdkID, "
               "CropStatsBrowse.[Year], CropStatsBrowse.CropCode, CropStatsBrowse.CropName, CropStatsBrowse.Variety, "
               "CropStatsBrowse.Area AS CroppedArea, CropStatsBrowse.Paddock_ArableArea AS AArea, CropStatsBrowse.CropID, "
               "CropStatsBrowse.VarietyID, CropStatsBrowse.PerennialID, PerennialCropDetails.GrowthID, "
               "PerennialCropDetails.GrowthIDLastUpdated, CropStatsBrowse.AcquirerID, CropStatsBrowse.ContractNumber\n"
               "FROM %1")
        .arg(from);
}

} // namespace

void TLists::CreateDataSets()
{
    // Every table's edits are logged; the tables that filter by client keep to the current client's rows.
    const auto logged = [this](TkxTable* t) {
        AttachEditDeleteLog(t, t->TableName());
        if (t->FilterByID())
            KeepToCurrentClient(t);
        return t;
    };
    const auto query = [this](const QString& name, const QString& sql, bool filterByID) {
        TkxQuery* q = AddQuery(name, sql, filterByID);
        if (filterByID)
            KeepToCurrentClient(q);
        return q;
    };

    logged(AddTable(QStringLiteral("Farms"), QStringLiteral("Farms"), true));
    logged(AddTable(QStringLiteral("WorkList"), QStringLiteral("WorkList"), false, QString(), QStringLiteral("MethodId")));
    logged(AddTable(QStringLiteral("PumpList"), QStringLiteral("PumpList"), true, QString(), QStringLiteral("PumpId")));
    logged(AddTable(QStringLiteral("CropNames"), QStringLiteral("CropNames"), false, QStringLiteral("pk_CropNames")));
    logged(AddTable(QStringLiteral("RainGauges"), QStringLiteral("RainGauges"), true, QString(), QStringLiteral("GaugeId")));
    logged(AddTable(QStringLiteral("FertNutrList"), QStringLiteral("FertNutrList"), false));
    logged(AddTable(QStringLiteral("HarvClasses"), QStringLiteral("HarvestClasses"), false));
    logged(AddTable(QStringLiteral("MasterNutrients"), QStringLiteral("MasterNutrients"), false, QString(), QStringLiteral("Nutrient")));
    logged(AddTable(QStringLiteral("CMonItemsMaster"), QStringLiteral("CMonItemsMaster"), false, QString(), QStringLiteral("ItemID")));
    logged(AddTable(QStringLiteral("HarvMonMaster"), QStringLiteral("HarvMonMaster"), false, QStringLiteral("pk_HarvMonMaster")))
        ->SetAutoCalcFields(false);
    logged(AddTable(QStringLiteral("Units"), QStringLiteral("Units"), false, QString(), QStringLiteral("UnitID")));
    logged(AddTable(QStringLiteral("Consumables"), QStringLiteral("Consumables"), false, QStringLiteral("pk_Consumables")));
    logged(AddTable(QStringLiteral("TargetsList"), QStringLiteral("TargetsList"), false, QStringLiteral("pk_TargetsList")));
    logged(AddTable(QStringLiteral("CropVarieties"), QStringLiteral("CropVarieties"), false, QStringLiteral("pk_CropVarieties")));
    logged(AddTable(QStringLiteral("Activities"), QStringLiteral("Activities"), false));
    logged(AddTable(QStringLiteral("GrowthStages"), QStringLiteral("GrowthStages"), false));
    logged(AddTable(QStringLiteral("HarDsLst"), QStringLiteral("HarDsLst"), true, QStringLiteral("pk_HarDsLst")));
    query(QStringLiteral("CmonItems"),
          QStringLiteral("SELECT CMonItems.*, CMonItemsMaster.Item, CMonItemsMaster.Units\n"
                         "FROM CMonItems INNER JOIN CMonItemsMaster ON CMonItems.ItemId = CMonItemsMaster.ItemID;"),
          false);
    query(QStringLiteral("Config"), QStringLiteral("SELECT * FROM Config"), true);
    query(QStringLiteral("ChemList"), QStringLiteral("Select * from Consumables \nwhere (Type = 2)\norder by Consumable"), false);
    query(QStringLiteral("FertList"), QStringLiteral("Select * from Consumables \nwhere ((Type = 1) or (Type = 9))\norder by Consumable"),
          false);
    AttachEditDeleteLog(query(QStringLiteral("qryFormulae"), QStringLiteral("Select * from Formulae"), false), QStringLiteral("Formulae"));
    query(QStringLiteral("SundList"), QStringLiteral("Select * from Consumables \nwhere (Type = 4) and CurrentlyInUse\norder by Consumable"),
          false);
    logged(AddTable(QStringLiteral("MachOps"), QStringLiteral("MachOps"), false, QString(), QStringLiteral("MachOpID")));
    logged(AddTable(QStringLiteral("LabrList"), QStringLiteral("LabrList"), false, QStringLiteral("pk_LabrList")));
    query(QStringLiteral("PdkGroups"),
          QStringLiteral("SELECT Farms.Farm, PdkStats.Pdk, PdkGroups.*, PdkStats.AArea, PdkStats.SeedArea, PdkStats.SprayArea, "
                         "PdkStats.IsCode, CropStats.CropId, CropStats.VarietyId, CropStats.Area AS CroppedArea, CropNames.CropName, "
                         "CropVarieties.Variety, CropStats.PerennialID, PdkStats.PdkMapID\n"
                         "FROM ((((PdkGroups LEFT JOIN PdkStats ON PdkGroups.PdkID = PdkStats.PdkID) LEFT JOIN Farms ON PdkStats.FarmID = "
                         "Farms.FarmID) LEFT JOIN CropStats ON (PdkGroups.CropCode = CropStats.CropCode) AND (PdkGroups.Year = "
                         "CropStats.Year) AND (PdkGroups.PdkID = CropStats.PdkID)) LEFT JOIN CropNames ON CropStats.CropId = "
                         "CropNames.CropID) LEFT JOIN CropVarieties ON CropStats.VarietyId = CropVarieties.VarietyID\n"
                         "ORDER BY PdkGroups.GroupName, Farms.Farm, PdkStats.Pdk, PdkGroups.Year"),
          true);
    query(QStringLiteral("ChemMixes"),
          QStringLiteral("SELECT ChemMixes.ClientID, ChemMixes.MixName, Consumables.Consumable, ChemMixes.Rate, Units.Unit, "
                         "Consumables.ConID, ChemMixes.ConcentrationFactor, ChemMixes.UnitsPer100Ltrs, ChemMixes.URI\n"
                         "FROM (ChemMixes LEFT JOIN Consumables ON ChemMixes.ConID = Consumables.ConID) LEFT JOIN Units ON "
                         "Consumables.ApplUnits = Units.UnitID\n"
                         "ORDER BY ChemMixes.MixName;"),
          true);
    query(QStringLiteral("FertMixes"),
          QStringLiteral("SELECT FertMixes.ClientID, FertMixes.MixName, Consumables.Consumable, FertMixes.Rate, Units.Unit, "
                         "Consumables.ConID, FertMixes.URI\n"
                         "FROM (FertMixes LEFT JOIN Consumables ON FertMixes.ConID = Consumables.ConID) LEFT JOIN Units ON "
                         "Consumables.ApplUnits = Units.UnitID\n"
                         "ORDER BY FertMixes.MixName;"),
          true);
    query(QStringLiteral("WeedList"), QStringLiteral("SELECT  * FROM TargetsList \nWHERE ItemType=2;"), false);
    query(QStringLiteral("PestList"),
          QStringLiteral("SELECT  PestList.*, TargetsList.ItemID, TargetsList.ItemName, TargetsList.CACode, TargetsList.ShortName\n"
                         "FROM PestList INNER JOIN TargetsList ON PestList.PestID = TargetsList.ItemID\n"
                         "WHERE ItemType<2"),
          false);
    logged(AddTable(QStringLiteral("SoilTest"), QStringLiteral("SoilTest"), false));
    logged(AddTable(QStringLiteral("LeafTest"), QStringLiteral("LeafTest"), false));
    logged(AddTable(QStringLiteral("LS_Activity"), QStringLiteral("LS_Activity"), false));
    query(QStringLiteral("MachMixes"),
          QStringLiteral("SELECT MachMixes.ClientID, MachMixes.MixName, WorkList.Method, MachMixes.MethodID, WorkList.MachOpID, "
                         "MachMixes.Rate,MachMixes.URI\n"
                         "FROM WorkList INNER JOIN MachMixes ON WorkList.MethodId = MachMixes.MethodID ORDER BY MachMixes.MixName"),
          true);
    query(QStringLiteral("VetList"),
          QStringLiteral("Select * from Consumables \nwhere (Type = 16) and (CurrentlyInUse <> 0)\norder by Consumable"), false);
    query(QStringLiteral("SuppFeeds"), QStringLiteral("select * from consumables where type = 32\norder by Consumable"), false);
    query(QStringLiteral("VetMethods"),
          QStringLiteral("SELECT LS_Activity.ActivityId, LS_Method.Method, LS_Method.MethodID,LS_Method.URI\n"
                         "FROM (LS_Activity RIGHT JOIN LS_ActMethod ON LS_Activity.ActivityId = LS_ActMethod.ActivityId) RIGHT JOIN "
                         "LS_Method ON LS_ActMethod.MethodId = LS_Method.MethodId"),
          false);
    query(QStringLiteral("VetActList"), QStringLiteral("Select * from LS_Activity where ActivityID > 1"), false);
    query(QStringLiteral("Locations"), QStringLiteral("select * from HarDsLst where InventoryStore"), false);
    query(QStringLiteral("VetMixes"), LivestockMixSQL(QStringLiteral("LS_VetMixes")), true);
    query(QStringLiteral("SuppFeedMixes"), LivestockMixSQL(QStringLiteral("LS_SuppFeedMixes")), true);
    logged(AddTable(QStringLiteral("SapTest"), QStringLiteral("SapTest"), false));
    logged(AddTable(QStringLiteral("Packages"), QStringLiteral("Packages"), false));
    logged(AddTable(QStringLiteral("WaterTest"), QStringLiteral("WaterTest"), false));
    query(QStringLiteral("FixMachRecs"), QString::fromLatin1(FixMachRecsSQL), true);
    query(QStringLiteral("FixManuRecs"), QString::fromLatin1(FixManuRecsSQL), true);
    query(QStringLiteral("CmonMixes"), QStringLiteral("Select * from CmonMixesQry"), true);
    query(QStringLiteral("CropMixes"),
          QStringLiteral("SELECT CropMixes.ClientID, CropMixes.MixName, CropMixes.Rate, CropMixes.SowDepth, CropMixes.RowSpacing, "
                         "CropNames.CropName, CropVarieties.Variety, Units.Unit, CropVarieties.VarietyID, CropMixes.URI\n"
                         "FROM ((CropMixes LEFT JOIN CropVarieties ON CropMixes.VarietyID = CropVarieties.VarietyID) LEFT JOIN "
                         "CropNames ON CropVarieties.CropID = CropNames.CropID) LEFT JOIN Units ON CropNames.PlantUnits = Units.UnitID\n"
                         "ORDER BY CropMixes.MixName"),
          true);
    query(QStringLiteral("PdkGroupYears"),
          QStringLiteral("SELECT PdkGroups.Year\nFROM PdkGroups\nGROUP BY PdkGroups.Year\nORDER BY Year DESC"), true);
    query(QStringLiteral("qryFillAreas"), FillAreasSQL(false), true);
    query(QStringLiteral("qryFillAreasPacSeed"), FillAreasSQL(true), true);
    query(QStringLiteral("qryFillPerennials"), FillPerennialsSQL(false), true);
    query(QStringLiteral("FixLabrCosts"), FixLabrCostsSQL(), true);
    TkxQuery* suppliers =
        query(QStringLiteral("qySuppliers"),
              QStringLiteral("SELECT * FROM InvSuppliers\n WHERE SupplierID IN\n"
                             "       (SELECT SupplierID FROM ClientInvSupplier WHERE ClientID = :ClientID)"),
              false);
    suppliers->BeforeOpen = [](TDataSet* ds) {
        static_cast<TkxQuery*>(ds)->ParamByName(QStringLiteral("ClientID"))->SetAsInteger(CurrentClientID());
    };
    query(QStringLiteral("QV_TransportMixes"),
          QStringLiteral("SELECT QV_TransportMixes.ClientID, QV_TransportMixes.MixName, QV_TransportMixes.TransportModeID, "
                         "QV_TransportModes.Mode, QV_TransportMixes.CarrierID, InvSuppliers.Supplier, QV_TransportMixes.SourceYardID, "
                         "Source.Yard AS SourceYard, QV_TransportMixes.DestinationYardID, Destination.Yard AS DestinationYard, "
                         "QV_TransportMixes.Decks, QV_TransportMixes.CombinationID, QV_TruckingCombinations.Combination, "
                         "QV_TransportMixes.StationPaysCosts, QV_TransportMixes.URI\n"
                         "FROM ((((QV_TransportMixes LEFT JOIN QV_TransportModes ON QV_TransportMixes.TransportModeID = "
                         "QV_TransportModes.ModeID) LEFT JOIN InvSuppliers ON QV_TransportMixes.CarrierID = InvSuppliers.SupplierID) "
                         "LEFT JOIN QV_Yards AS Source ON QV_TransportMixes.SourceYardID = Source.YardID) LEFT JOIN QV_Yards AS "
                         "Destination ON QV_TransportMixes.DestinationYardID = Destination.YardID) LEFT JOIN QV_TruckingCombinations "
                         "ON QV_TransportMixes.CombinationID = QV_TruckingCombinations.CombinationID\n"
                         "ORDER BY QV_TransportMixes.ClientID, QV_TransportMixes.MixName"),
          true);
    query(QStringLiteral("QV_SANOtherChargesMixes"),
          QStringLiteral("SELECT QV_SANOtherChargesMixes.ClientID, QV_SANOtherChargesMixes.MixName, QV_SANOtherChargesMixes.OtherChargeID, "
                         "QV_OtherCharges.OtherCharges, QV_SANOtherChargesMixes.OCCost, QV_SANOtherChargesMixes.ISCostPerHead, "
                         "QV_SANOtherChargesMixes.OCSupplierID, InvSuppliers.Supplier, QV_SANOtherChargesMixes.StationPaysCosts, "
                         "QV_SANOtherChargesMixes.URI\n"
                         "FROM (QV_SANOtherChargesMixes INNER JOIN QV_OtherCharges ON QV_SANOtherChargesMixes.OtherChargeID = "
                         "QV_OtherCharges.OtherChargesID) LEFT JOIN InvSuppliers ON QV_SANOtherChargesMixes.OCSupplierID = "
                         "InvSuppliers.SupplierID\n"
                         "ORDER BY QV_SANOtherChargesMixes.ClientID, QV_SANOtherChargesMixes.MixName"),
          true);
    query(QStringLiteral("LS_BirthsMixes"),
          QStringLiteral("SELECT ClientID, BirthMixID, MixName, MobID, BreedID, MarketCategoryID, Tally, MinWeight, AvgWeight, MaxWeight "
                         "FROM LS_BirthsMixes ORDER BY ClientID, MixName"),
          true);
    logged(AddTable(QStringLiteral("GrowthStagesMaster"), QStringLiteral("GrowthStagesMaster"), false, QStringLiteral("pk_GrowthStagesMaster")));
    query(QStringLiteral("ValvePdksAreas"),
          QStringLiteral("SELECT Valves.ClientID, Valves.ValveID, Valves.Valve, Valves.PumpID, Valves.EmmiterOutput, Valves.EmmiterType, "
                         "ValvePdks.Emmiters, ValvePdks.PdkID AS PdkId, ValvePdks.Area, PdkStats.FarmID, Farms.Farm, PdkStats.Pdk, "
                         "PdkStats.AArea, PdkStats.SeedArea, PdkStats.IsCurrent\n"
                         "FROM ((Valves INNER JOIN ValvePdks ON (Valves.ClientID = ValvePdks.ClientID) AND (Valves.ValveID = "
                         "ValvePdks.ValveID)) INNER JOIN PdkStats ON ValvePdks.PdkID = PdkStats.PdkID) INNER JOIN Farms ON "
                         "PdkStats.FarmID = Farms.FarmID\n"
                         "WHERE (Valves.PumpID IS NOT NULL) AND (Valves.PumpID > 0) AND (ValvePdks.Emmiters IS NOT NULL) AND "
                         "(ValvePdks.Emmiters > 0)\n"
                         "ORDER BY Valves.Valve, Farms.Farm, PdkStats.Pdk"),
          false);
    query(QStringLiteral("qryFillPerennialsWithFilterAreas"), FillPerennialsSQL(true), true);
}

void TLists::DeclareListFields()
{
    const auto ds = [this](const char* name) { return DataSet(QString::fromLatin1(name)); };
    DeclareFields(ds("Farms"), QStringLiteral("Farm:S20;Vadazaduz:S2;Farmcode:S20;FarmID:I;NearestTown:S50;MapReportView:S80:H;"
                                              "LSLoggedOutToPP:B:H;FarmMapID:I:H;URI:S32:H;ClientID:I:H"));
    DeclareFields(ds("WorkList"),
                  QStringLiteral("ClientID:I:H;Method:S50;Manual:B:H;ACCode:S10:H;CACode:S1:H;ContractCostType:S1:H;FuelCostType:S1:H;"
                                 "LabourCostType:S1:H;WorkCostType:S1:H;TheDate:D:H;WorkCost:F:H;Labour:F:H;Fuel:F:H;Contract:F:H;"
                                 "DefaultHaHr:F:H;ShortName:S3:H;MethodId:I:H;Notes:M:H;MachOpID:I;Purchased:D;Price:C;Useage:F;Life:F;"
                                 "SaleValue:C;Interest:F;Insurance:F;Shelter:F;FuelPrice:C;FuelCons:F;OilGrease:F;Repairs:F;TyresTube:C;"
                                 "Units:S1;IsCurrent:B;SprayerID:S50:H;LastCalibrationDate:D:H;Gear:S10:H;Pressure:F:H;RPM:I:H;Speed:F:H;"
                                 "SprayerTypeID:I:H;TankVolume:I:H;URI:S32:H"));
    ds("WorkList")->FieldByName("Method")->SetDisplayWidth(50);
    QString cropNames = QStringLiteral("CropID:I;CropName:S50;CropType:S15;Perrenial:B;ShortName:S3;KgPerHa:F;PotentialYield:F;CACode:S10;"
                                       "EquivKilograms:F;Notes:M;CropEndMonth:N;PotentialYieldGS:F;");
    for (int month = 1; month <= 12; ++month)
        cropNames += QStringLiteral("PercRain%1:N;").arg(month, 2, 10, QLatin1Char('0'));
    cropNames += QStringLiteral("HarvestUnit:I;HarvestUnitPer:I;PlantUnits:I;PlantUnitsPer:I;LossToRunoff:I;SpecialHarvestUnits:B;"
                                "URI:S32:H;ClientID:I:H;CropStartDate:S5;Viticulture:B;SeedGradeFactor:F;Fodder:B;Forage:B;GUID:S40");
    DeclareFields(ds("CropNames"), cropNames);

    TDataSet* nutrients = ds("MasterNutrients");
    TDataSet* fertNutr = ds("FertNutrList");
    DeclareLookup(fertNutr, QStringLiteral("Nutrient"), ftString, 30, nutrients, QStringLiteral("NutrientID"),
                  QStringLiteral("NutrientID"), QStringLiteral("Nutrient"));
    DeclareFields(fertNutr, QStringLiteral("Percent:F;NutrientID:I:H;ConId:I:H"));
    DeclareLookup(fertNutr, QStringLiteral("ShortName"), ftString, 3, nutrients, QStringLiteral("NutrientID"),
                  QStringLiteral("NutrientID"), QStringLiteral("ShortName"));
    DeclareLookup(fertNutr, QStringLiteral("CACode"), ftString, 10, nutrients, QStringLiteral("NutrientID"),
                  QStringLiteral("NutrientID"), QStringLiteral("CACode"));
    DeclareFields(fertNutr, QStringLiteral("URI:S32:H;ClientID:I:H"));

    DeclareFields(ds("HarvClasses"), QStringLiteral("Class:S10;CropID:I:H;Formulae:S10:H;BasePrice:F:H;ACCode:F:H;CACode:S10:H;"
                                                    "MergeJobNo:I;IsCurrent:B;URI:S32:H;ClientID:I:H"));

    TDataSet* units = ds("Units");
    TDataSet* consumables = ds("Consumables");
    DeclareFields(consumables, QStringLiteral("Type:N:H;TheDate:D:H;FertType:N:H;ACCode:S20:H;CACode:S10:H;Cost:F:H;ChemType:S1:H;"
                                              "ChemGroup:S30:H;ChemScndGroup:S30:H;ChemWithHold:F:H;Notes:M:H"));
    // The consumable columns the veterinary and feed lists share with the consumables table.
    const auto consumableColumns = [&](TDataSet* target, bool keysReadOnly) {
        DeclareFields(target, QStringLiteral("ConID:I:H"));
        DeclareLookup(target, QStringLiteral("PurchasedIn"), ftString, 5, units, QStringLiteral("PurchUnits"), QStringLiteral("UnitID"),
                      QStringLiteral("Unit"), false);
        DeclareLookup(target, QStringLiteral("AppliedIn"), ftString, 5, units, QStringLiteral("ApplUnits"), QStringLiteral("UnitID"),
                      QStringLiteral("Unit"), false);
        DeclareFields(target, QStringLiteral("Consumable:S50;FeedKgPerDay:F;KgsPerSec:F;WithHold:F;ActivityId:I"));
        DeclareLookup(target, QStringLiteral("PurchasedinLong"), ftString, 15, units, QStringLiteral("PurchUnits"),
                      QStringLiteral("UnitID"), QStringLiteral("LongUnit"));
        DeclareFields(target, keysReadOnly ? QStringLiteral("CurrentlyInUse:B;ApplUnits:I:R;PurchUnits:I:R;SundUnitId:I:R;URI:S32:HR")
                                           : QStringLiteral("CurrentlyInUse:B;ApplUnits:I;PurchUnits:I;SundUnitId:I;URI:S32:H;ClientID:I:H"));
    };
    consumableColumns(consumables, false);
    consumableColumns(ds("VetList"), true);
    DeclareFields(ds("VetList"), QStringLiteral("DefaultRate:F:R"));
    consumableColumns(ds("SuppFeeds"), true);

    DeclareFields(ds("TargetsList"),
                  QStringLiteral("ItemID:I;ItemName:S50;ItemType:N;ShortName:S3;CACode:S10;Notes:M;TendroID:N:H;URI:S32:H;ClientID:I:H"));

    TDataSet* varieties = ds("CropVarieties");
    DeclareLookup(varieties, QStringLiteral("Crop"), ftString, 50, ds("CropNames"), QStringLiteral("CropID"), QStringLiteral("CropID"),
                  QStringLiteral("CropName"));
    DeclareFields(varieties, QStringLiteral("CropID:I;VarietyID:I;Variety:S50;ShortName:S3;CACode:S10;ACCode:S10;SeedCost:F;SeedCostUnit:I;"
                                            "stLineStyle:I;stLineWidth:I;stLineColor:I;stFillStyle:I;stFillColor:I;stFillChar:S1;stFontID:I;"
                                            "stFontColor:I;stFontHeight:I;stFontUnits:I;stFontOrientation:I;stFontEscapement:I;stFontStyle:I;"
                                            "IsCurrent:B;DefaultRate:F;URI:S32:H;ClientID:I:H"));

    TDataSet* stagesMaster = ds("GrowthStagesMaster");
    TDataSet* stages = ds("GrowthStages");
    DeclareLookup(stages, QStringLiteral("Stage"), ftString, 50, stagesMaster, QStringLiteral("GrowthID"), QStringLiteral("GrowthID"),
                  QStringLiteral("Stage"));
    DeclareFields(stages, QStringLiteral("GrowthID:I:H;CropID:I:H;DaysFromOrigin:N"));
    DeclareLookup(stages, QStringLiteral("ShortName"), ftString, 3, stagesMaster, QStringLiteral("GrowthID"), QStringLiteral("GrowthID"),
                  QStringLiteral("ShortName"));
    DeclareLookup(stages, QStringLiteral("CACode"), ftString, 10, stagesMaster, QStringLiteral("GrowthID"), QStringLiteral("GrowthID"),
                  QStringLiteral("CACode"));
    DeclareFields(stages, QStringLiteral("URI:S32:H;ClientID:I:H"));

    for (const char* list : {"ChemList", "FertList"}) {
        TDataSet* target = ds(list);
        DeclareFields(target, QStringLiteral("ConID:I;Consumable:S50;Type:N;ACCode:S20;CACode:S10;TheDate:D;Cost:F;Notes:M"));
        DeclareLookup(target, QStringLiteral("PurchasedIn"), ftString, 15, units, QStringLiteral("PurchUnits"), QStringLiteral("UnitID"),
                      QStringLiteral("LongUnit"));
        DeclareLookup(target, QStringLiteral("AppliedIn"), ftString, 15, units, QStringLiteral("ApplUnits"), QStringLiteral("UnitID"),
                      QStringLiteral("LongUnit"));
        DeclareFields(target, QStringLiteral("ShortName:S6;CurrentlyInUse:B:H;ApplUnits:I;PurchUnits:I;URI:S32:H"));
    }
    DeclareFields(ds("ChemList"), QStringLiteral("ChemType:S1;ChemGroup:S30;ChemScndGroup:S30;ChemWithHold:F"));
    DeclareFields(ds("FertList"), QStringLiteral("FertType:N"));

    DeclareFields(ds("MachOps"), QStringLiteral("AccountCode:S50:H;MachOpID:I;Description:S30;UserDefined:B;StyleID:I;URI:S32:H;ClientID:I:H"));
    DeclareFields(ds("LabrList"), QStringLiteral("LabrId:I;LabrName:S25;HourlyRate:F;Staff:B;ACCode:S10;TheDate:D;Notes:M;URI:S32:H;ClientID:I:H"));
    const QString activity = QStringLiteral("Activity:S50;ActivityId:I;CostPerHead:F;TheDate:D;ACCode:S10;Operation:S255;UserDefined:B;");
    DeclareFields(ds("LS_Activity"), activity + QStringLiteral("URI:S32:H;ClientID:I:H"));
    DeclareFields(ds("VetActList"), activity + QStringLiteral("URI:S32:HR"));
    DeclareFields(ds("VetMethods"), QStringLiteral("Method:S50;ActivityId:I;MethodID:I;URI:S32:HR"));
}

void CloseAllListTables()
{
    TLists* lists = Lists();
    if (!lists) {
        LogDebug(QStringLiteral("Lists.CloseAllListTables()"), QStringLiteral("Lists NOT initialised ... exiting"));
        return;
    }
    LogDebug(QStringLiteral("Lists.CloseAllListTables()"), QStringLiteral("Start"));
    lists->CloseDataSets();
    LogDebug(QStringLiteral("Lists.CloseAllListTables()"), QStringLiteral("End"));
}
