/*
 * Builds the list of tables that one import or export job works through. The fixed sets below are
 * literal rows; AddSet hands them on to AddTableObject, which turns each into an owned entry of
 * the list. BuildListCatalogue puts the chosen sets together and then takes out the excluded
 * tables. Several sets name the same table with different fields, so the order in which sets are
 * added decides which row a job gets.
 */
#include "Exchange/TableObject.h"

#include "Shared/Shell/Global.h"
#include "Shared/Shell/GlobalLists.h"
#include "Shared/Shell/Version.h"

#include <initializer_list>

namespace Exchange {

namespace {

// One row of a set: table, name field, key field, livestock list.
struct TSetRow {
    const char* Table;
    // An empty string here or in KeyField means that the row gives no such field; the entry then
    // holds an empty QString.
    const char* NameField;
    const char* KeyField;
    bool Livestock;
};

// Passing the rows through AddTableObject means that a table already brought in by an earlier set
// is skipped, so sets may overlap freely.
void AddSet(TStringList& catalogue, std::initializer_list<TSetRow> rows)
{
    for (const TSetRow& row : rows)
        AddTableObject(catalogue, QString::fromLatin1(row.Table), QString::fromLatin1(row.NameField),
                       QString::fromLatin1(row.KeyField), row.Livestock);
}

// Short names for the Livestock column, so that the rows below stay readable as tables. They set
// the flag of the single row, not of the set it stands in.
constexpr bool L = true;
constexpr bool N = false;

} // namespace

std::unique_ptr<TStringList> NewTableCatalogue()
{
    auto catalogue = std::make_unique<TStringList>();
    // IndexOf in CatalogueEntry relies on this setting to find a table whatever the case of the
    // name asked for.
    catalogue->SetCaseSensitive(false);
    // The list deletes its entries with itself, so a pointer from CatalogueEntry must not be
    // deleted by its user or kept longer than the catalogue.
    catalogue->SetOwnsObjects(true);
    return catalogue;
}

// The cast is unchecked: it holds because AddTableObject stores a TTableObject with each name.
// Code that adds items to a catalogue by another way must store the same type.
TTableObject* CatalogueEntry(const TStringList& catalogue, const QString& tableName)
{
    const int index = catalogue.IndexOf(tableName);
    return index < 0 ? nullptr : static_cast<TTableObject*>(catalogue.Objects(index));
}

// Example: after the general lists, "Units" is matched by LongUnit. When the livestock set then
// offers "Units" with the field Unit, the call returns without a change and LongUnit stays.
void AddTableObject(TStringList& catalogue, const QString& tableName, const QString& nameField, const QString& keyField,
                    bool livestockList)
{
    // The comparison ignores case by itself, so duplicates are caught even in a list that was not
    // made by NewTableCatalogue.
    for (int i = 0; i < catalogue.Count(); ++i)
        if (catalogue.Strings(i).compare(tableName, Qt::CaseInsensitive) == 0)
            return;
    // The entry is created after the duplicate check, so an early return leaves nothing to free.
    // AddObject hands it to the list, which frees it if the list owns its objects.
    auto* entry = new TTableObject;
    entry->TableName = tableName;
    entry->NameField = nameField;
    entry->KeyField = keyField;
    entry->LivestockList = livestockList;
    catalogue.AddObject(tableName, entry);
}

void AddNumericTagTables(TStringList& catalogue)
{
    AddSet(catalogue, {{"NumericTags", "NumericTag", "", N}});
}

void AddGeneralListTables(TStringList& catalogue)
{
    // Units are matched by LongUnit here and in the recommendation set, but by Unit in the
    // livestock and crop sets. Whichever set is added first settles it for the job.
    AddSet(catalogue, {{"Units", "LongUnit", "UnitID", N},
                       {"Packages", "", "", N},
                       {"MasterNutrients", "Nutrient", "NutrientID", N}});
    // The set is split in two around this table so that it keeps its place between MasterNutrients
    // and GrowthStagesMaster. The edition flag governs this row alone: AddLivestockListTables adds
    // the same table without asking.
    if (EditionFlags.UseLivestock)
        AddSet(catalogue, {{"LS_Activity", "Activity", "ActivityID", L}});
    AddSet(catalogue, {{"GrowthStagesMaster", "Stage", "GrowthID", N},
                       {"Consumables", "", "", N},
                       {"ConsumablesActiveIngredients", "", "ConID", N},
                       {"FertNutrList", "", "", N}});
}

void AddLivestockListTables(TStringList& catalogue)
{
    // Farms, paddocks, units, suppliers, labour and harvest destinations are not flagged as
    // livestock lists although they stand in this set, because the crop set uses the same tables.
    AddSet(catalogue, {{"Farms", "Farm", "FarmID", N},
                       {"PdkStats", "Pdk", "PdkID", N},
                       {"Units", "Unit", "UnitID", N},
                       {"LS_Categories", "", "CatID", L},
                       {"LS_SubCats", "", "SubCatID", L},
                       {"LS_MobsList", "", "MobID", L},
                       {"LS_Activity", "Activity", "ActivityID", L},
                       {"LS_HarvestTypes", "Item", "HarvestID", L},
                       {"LS_Method", "Method", "MethodID", L},
                       {"LS_ActMethod", "", "", L},
                       {"LS_SaleClasses", "ClassName", "SaleClassID", L},
                       {"LS_WoolList", "Descr", "WoolBrandID", L},
                       {"InvSuppliers", "Supplier", "SupplierID", N},
                       {"QV_Breeds", "Breed", "BreedID", L},
                       {"QV_OtherCharges", "OtherCharges", "OtherChargesID", L},
                       {"QV_Stations", "Station", "StationID", L},
                       {"QV_TransportModes", "Mode", "ModeID", L},
                       {"QV_Yards", "Yard", "YardID", L},
                       {"LS_SRSubCats", "", "SRSubCatID", L},
                       {"LS_StockNumbers", "", "", L},
                       {"LS_SRDefaultEstDeaths", "", "", L},
                       {"LabrList", "LabrName", "LabrID", N},
                       {"HarDsLst", "Destination", "HarvDestID", N}});
}

void AddCropListTables(TStringList& catalogue)
{
    // Where the livestock set came first, the tables common to both, such as Farms or LabrList,
    // are skipped here and keep their earlier place. Temperatures has one field, WeatherStationID,
    // as both name and key.
    AddSet(catalogue, {{"Farms", "Farm", "FarmID", N},
                       {"PdkStats", "Pdk", "PdkID", N},
                       {"Units", "Unit", "UnitID", N},
                       {"CropNames", "CropName", "CropID", N},
                       {"CropVarieties", "", "VarietyID", N},
                       {"PerennialCrops", "", "", N},
                       {"PerennialRowSections", "", "", N},
                       {"PerennialRowDetail", "", "", N},
                       {"CMonItemsMaster", "Item", "ItemID", N},
                       {"GrowthStagesMaster", "Stage", "GrowthID", N},
                       {"HarvestClasses", "", "", N},
                       {"HarvMonMaster", "Item", "HarvMonID", N},
                       {"MasterNutrients", "Nutrient", "NutrientID", N},
                       {"SoilList", "Soil", "SoilID", N},
                       {"TargetsList", "ItemName", "ItemID", N},
                       {"PestList", "", "", N},
                       {"MachOps", "Description", "MachOpID", N},
                       {"WorkList", "Method", "MethodID", N},
                       {"CropLTGSGuide", "", "", N},
                       {"CropMIGSGuide", "", "", N},
                       {"CropSTGSGuide", "", "", N},
                       {"CropNutrRemoved", "", "", N},
                       {"HarvMonSel", "", "", N},
                       {"PumpList", "Pump", "PumpID", N},
                       {"CMonItems", "", "", N},
                       {"GrowthStages", "", "", N},
                       {"PestStages", "PestStage", "PestStageID", N},
                       {"Vit_RootStocks", "Rootstock", "RootstockID", N},
                       {"Vit_Clones", "", "", N},
                       {"InvSuppliers", "Supplier", "SupplierID", N},
                       {"Projects", "ProjectName", "ProjectID", N},
                       {"RecommendationNotesTemplates", "TemplateName", "TemplateID", N},
                       {"OtherCostItems", "OtherCostName", "OtherCostID", N},
                       {"WeatherStationTypes", "WeatherStationType", "WeatherStationTypeID", N},
                       {"Temperatures", "WeatherStationID", "WeatherStationID", N},
                       {"SprayNozzles", "Nozzle", "NozzleID", N},
                       {"LabrList", "LabrName", "LabrID", N},
                       {"HarDsLst", "Destination", "HarvDestID", N}});
}

// No option of TListOptions selects this set and BuildListCatalogue does not add it; a job that
// needs it calls this on its own catalogue.
void AddRecommendationListTables(TStringList& catalogue)
{
    AddSet(catalogue, {{"Units", "LongUnit", "UnitID", N},
                       {"Packages", "", "", N},
                       {"CMonItemsMaster", "Item", "ItemID", N},
                       {"GrowthStagesMaster", "Stage", "GrowthID", N},
                       {"MasterNutrients", "Nutrient", "NutrientID", N},
                       {"HarvestClasses", "", "", N},
                       {"HarvMonMaster", "Item", "HarvMonID", N},
                       {"TargetsList", "ItemName", "ItemID", N},
                       {"MachOps", "Description", "MachOpID", N},
                       {"PestStages", "PestStage", "PestStageID", N},
                       {"Consumables", "", "", N},
                       {"ConsumablesActiveIngredients", "", "ConID", N},
                       {"WorkList", "Method", "MethodID", N},
                       {"CropNames", "CropName", "CropID", N},
                       {"CropVarieties", "", "VarietyID", N},
                       {"GrowthStages", "", "", N},
                       {"CMonItems", "", "", N},
                       {"FertNutrList", "", "", N},
                       {"HarvMonSel", "", "", N},
                       {"PestList", "", "", N},
                       {"LabrList", "LabrName", "LabrID", N},
                       {"HarDsLst", "Destination", "HarvDestID", N}});
}

void AddLabTestTables(TStringList& catalogue)
{
    AddSet(catalogue, {{"WaterTest", "LongName", "ID", N},
                       {"LeafTest", "LongName", "ID", N},
                       {"SoilTest", "LongName", "ID", N},
                       {"SapTest", "LongName", "ID", N}});
}

// With no option set the result is an empty catalogue, not nullptr. The general lists come before
// livestock and crops, so with All or Consumables set Units is matched by LongUnit; with Livestock
// or Crops alone it is matched by Unit.
std::unique_ptr<TStringList> BuildListCatalogue(const TListOptions& options)
{
    auto catalogue = NewTableCatalogue();
    if (options.All || options.NumericTags)
        AddNumericTagTables(*catalogue);
    if (options.All || options.Consumables)
        AddGeneralListTables(*catalogue);
    if (options.All || options.Livestock)
        AddLivestockListTables(*catalogue);
    if (options.All || options.Crops)
        AddCropListTables(*catalogue);
    if (options.All || options.LabTests)
        AddLabTestTables(*catalogue);
    // Exclusion comes last so that it reaches a table whichever set brought it in. A null result
    // means there is nothing to take out.
    const Variant excluded = GetTableListNames(QStringLiteral("IsImportExportConfigListsExcl <> 0"));
    if (!excluded.isNull())
        RemoveListItemsVar(*catalogue, excluded, false, true);
    return catalogue;
}

} // namespace Exchange
