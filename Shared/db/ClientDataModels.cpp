// The client data steps of the viticulture models: the model tables, station types and growth stages
// from the shipped templates, and the models' nutrient and pest numbers on a dataset's own items.

#include "Shared/db/ClientData.h"

#include "Shared/Common/ViticultureHooks.h"
#include "Shared/db/DataSteps.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilDebug.h"
#include "src/Db/kxDBTables.h"

namespace {

int TemplateRowCount(const QString& updateName)
{
    return GetValueFromSQL(QStringLiteral("SELECT COUNT(*) FROM Updates WHERE UpdateName = :Name"), {{"Name", updateName}}, 0,
                           TavQueriesDBName)
        .toInt();
}

// Replaces a model table of the clients-and-budgets database by its template rows; a template
// without rows leaves the table as it is.
void ReplaceModelTable(const QString& table, const QString& columns, const QString& templateName, const QString& from)
{
    if (TemplateRowCount(templateName) <= 0) {
        LogDebugMsg(QStringLiteral("No template rows for ") + table + QStringLiteral(" - the rows in place are kept"));
        return;
    }
    ExecuteCBSQL(QStringLiteral("DELETE FROM ") + table);
    ExecuteCBSQL(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM Updates IN %4 WHERE UpdateName = \"%5\"")
                     .arg(table, columns, from, QueriesDatabaseInSQL(), templateName));
}

// Edits and posts every row the query gives unchanged, so that the database layer stamps the client
// and the URI.
void RepostRows(const QString& sql)
{
    std::unique_ptr<TkxQuery> q = OpenQuery(sql, ooLive | ooReRaise);
    for (q->First(); !q->Eof(); q->Next()) {
        q->Edit();
        q->Post();
    }
}

struct TModelPest {
    int TendroID;
    QStringList Patterns;
    const char* Name;
    const char* Short;
};

// The models' pests: their numbers, the name patterns ("*" any run of characters) by which a
// dataset's own item is recognised, and the item added when none is.
const std::vector<TModelPest>& ModelPests()
{
    static const std::vector<TModelPest> pests{
        {1, {"BlackSpot*", "Black Spot*", "BSpot*", "Blk Spot*"}, "Black Spot", "BS"},
        {2, {"Botrytis*"}, "Botrytis", "Bot"},
        {3, {"DownyMildew*", "Downy Mildew*", "DMildew*", "Dwny Mildew*"}, "Downy Mildew", "DM"},
        {4,
         {"Light Brown Apple Moth*", "Lightbrown Apple Moth*", "Lightbrown Apple Mot*", "Lght Brwn Apple Moth*", "Lt Brown Apple Moth*",
          "Lghtbrown Apple Moth*", "LB Apple Moth*", "L B Apple Moth*", "LBAM*"},
         "Lt Brown Apple Moth",
         "LAM"},
        {5, {"PowderyMildew*", "Powdery Mildew*", "PMildew*", "Pwdry Mildew*"}, "Powdery Mildew", "PM"},
        {6, {"MealyBug*", "Mealy Bug*", "MBug*", "Mly Bug*"}, "Mealybugs", "MB"},
    };
    return pests;
}

// The condition that the field matches one of the patterns, each bound as a value.
QString ModelPatternsCondition(const QString& field, const QStringList& patterns, TSQLParams& params)
{
    QStringList conditions;
    for (const QString& pattern : patterns) {
        const QString name = QStringLiteral("Pattern%1").arg(params.size());
        conditions << field + QStringLiteral(" LIKE :") + name;
        params.push_back({name, pattern, ftString});
    }
    return conditions.join(QStringLiteral(" OR "));
}

} // namespace

bool VitiMasterLists1()
{
    // The copy at the end acts only for an administrator in the viticulture-only mode; without it the
    // step waits for a run where it does.
    if (!VitiConfigurationCopyActs())
        return false;
    ReplaceModelTable(QStringLiteral("TendroExplanations"), QStringLiteral("ExpType, Scenario, Descr"), QStringLiteral("TendroExplanations1"),
                      QStringLiteral("Data1, Data2, Other1"));
    ReplaceModelTable(QStringLiteral("TendroNutrRecmdOutComes"), QStringLiteral("NutrientID, Nutrient, RangeType, OutCome, LowerValue, UpperValue"),
                      QStringLiteral("TendroNutrRecmdOutComes1"), QStringLiteral("Data1, Data2, Data3, Data4, Data5, Data6"));
    ReplaceModelTable(QStringLiteral("TendroNutrRecmd"), QStringLiteral("NutrientID, NutrientName, RecCode, Recommendation"),
                      QStringLiteral("TendroNutrRecmd1"), QStringLiteral("Data1, Data2, Data3, Other1"));
    ReplaceModelTable(QStringLiteral("TendroVarieties"), QStringLiteral("Variety, PMSUSCEPT, BSSUSCEPT, BTSUSCEPT"), QStringLiteral("TendroVarieties"),
                      QStringLiteral("Data1, Data2, Data3, Data4"));
    ReplaceModelTable(QStringLiteral("TendroDefaultTemps"), QStringLiteral("Location, MonthNumber, AvgMax, AvgMin"), QStringLiteral("TendroDefaultTemps"),
                      QStringLiteral("Data1, Data2, Data3, Data4"));
    ReplaceModelTable(QStringLiteral("TendroLocations"), QStringLiteral("Location, State, AvgRain, Latitude, Longitude, TimeZone, LocationID"),
                      QStringLiteral("TendroLocations"), QStringLiteral("Data1, Data2, Data3, Data4, Data5, Data6, Data7"));

    // The dataset's own rows change together: a failure, or a copy that fails, leaves them as they were.
    TTransactionScope transaction(CurrentDatabase(), StartWriteTransaction(CurrentDatabase()));
    // Weather station types the dataset lacks.
    ExecuteSQL(QStringLiteral("INSERT INTO WeatherStationTypes (ClientID, WeatherStationType, WeatherStationTypeID, URI) SELECT 0, Data1, Data2, "
                              "NULL FROM Updates IN %1 WHERE (UpdateName = \"WeatherStationTypes1\") AND (Data1 NOT IN (SELECT "
                              "WeatherStationType FROM WeatherStationTypes))")
                   .arg(QueriesDatabaseInSQL()));
    RepostRows(QStringLiteral("SELECT * FROM WeatherStationTypes"));

    // The model's growth stages, each matched to (or added as) a master stage of the dataset.
    ReplaceModelTable(QStringLiteral("TendroGrowthStages"), QStringLiteral("GrowthStageID, GrowthStage, ShortName"), QStringLiteral("TendroGrowthStages"),
                      QStringLiteral("Data1, Data2, Data3"));
    std::unique_ptr<TkxQuery> model = OpenCBQuery(QStringLiteral("SELECT * FROM TendroGrowthStages"), false, ooReRaise);
    std::unique_ptr<TkxQuery> master = OpenQuery(QStringLiteral("SELECT * FROM GrowthStagesMaster"), ooLive | ooReRaise);
    for (model->First(); !model->Eof(); model->Next()) {
        const QString stage = model->FieldByName("GrowthStage")->AsString().trimmed().left(50).trimmed();
        if (master->Locate(QStringLiteral("Stage"), stage, loCaseInsensitive)) {
            master->Edit();
        } else {
            master->Append();
            master->FieldByName("GrowthID")->SetAsInteger(GetNextPrimaryID());
            master->FieldByName("Stage")->SetAsString(stage);
            master->FieldByName("ShortName")->SetAsString(model->FieldByName("ShortName")->AsString().trimmed().left(3).trimmed());
            master->FieldByName("InCrop")->SetAsBoolean(false);
        }
        master->FieldByName("TendroGrowthStageID")->SetAsInteger(model->FieldByName("GrowthStageID")->AsInteger());
        master->Post();
    }
    // The viticulture master crop (-999) gets every model stage it lacks (a stage a grape variety holds
    // already counts as lacking: the copy replaces the varieties' stages by the master's), and the
    // grape varieties its stages. The step runs at the opening, before the dataset is marked promoted,
    // so the copy is forced.
    ExecuteSQL(QStringLiteral("INSERT INTO GrowthStages (ClientID, CropID, GrowthID, DaysFromOrigin, URI) SELECT 0, -999, GrowthID, 0, NULL FROM "
                              "GrowthStagesMaster WHERE (TendroGrowthStageID > 0) AND (GrowthID NOT IN (SELECT GrowthID FROM GrowthStages "
                              "WHERE CropID = -999))"));
    RepostRows(QStringLiteral("SELECT * FROM GrowthStages WHERE URI IS NULL"));
    if (!VitiUpdateCropConfigurationItems({QStringLiteral("GrowthStages")}, vcForceUnpromoted))
        return false;
    transaction.Commit();
    return true;
}

bool AssignModelID(const QString& table, const QString& condition, const TSQLParams& params, int id, const QString& idField,
                   const QString& orderField)
{
    std::unique_ptr<TkxQuery> q = OpenQuery(QStringLiteral("SELECT [%1].* FROM [%1] WHERE %2 ORDER BY %3 DESC").arg(table, condition, orderField),
                                            params, ooLive | ooReRaise);
    if (q->IsEmpty())
        return false;
    // The rows before the one that already holds the number give it up; without such a row the first
    // row takes it.
    for (q->First(); !q->Eof(); q->Next()) {
        if (!q->FieldByName(idField)->IsNull() && q->FieldByName(idField)->AsInteger() == id)
            return true;
        q->Edit();
        q->FieldByName(idField)->Clear();
        q->Post();
    }
    q->First();
    q->Edit();
    q->FieldByName(idField)->SetAsInteger(id);
    q->Post();
    return true;
}

void MapModelNutrientsAndPests()
{
    struct TNutrient { const char* Pattern; int ID; };
    for (const TNutrient n : {TNutrient{"Boron ppm", 192}, {"Calcium (*", 193}, {"Chlorine (*", 194}, {"Copper ppm", 195}, {"Germination(*", 196},
                              {"Iron ppm", 197}, {"Magnesium (*", 198}, {"Manganese ppm", 199}, {"Molybdenum ppm", 200}, {"Nitrate ppm", 201},
                              {"Nitrogen (*", 202}, {"Phosphorus (*", 203}, {"Phosphorus ppm", 204}, {"Potassium (*", 205}, {"Potassium ppm", 206},
                              {"Sodium (*", 207}, {"Purity", 208}, {"Sulphur (*", 209}, {"Zinc ppm", 210}}) {
        TSQLParams params;
        const QString condition = ModelPatternsCondition(QStringLiteral("LongName"), {QString::fromLatin1(n.Pattern)}, params);
        AssignModelID(QStringLiteral("LeafTest"), condition, params, n.ID, QStringLiteral("TendroNutrientID"), QStringLiteral("LongName"));
    }

    for (const TModelPest& p : ModelPests()) {
        TSQLParams params;
        const QString condition = ModelPatternsCondition(QStringLiteral("ItemName"), p.Patterns, params);
        if (AssignModelID(QStringLiteral("TargetsList"), condition, params, p.TendroID, QStringLiteral("TendroID"), QStringLiteral("ItemName")))
            continue;
        const int item = GetNextPrimaryID();
        std::unique_ptr<TkxQuery> q = OpenQuery(QStringLiteral("SELECT * FROM TargetsList"), ooLive | ooReRaise);
        q->Append();
        q->FieldByName("ItemID")->SetAsInteger(item);
        q->FieldByName("ItemName")->SetAsString(QString::fromLatin1(p.Name));
        q->FieldByName("ItemType")->SetAsInteger(1);
        q->FieldByName("ShortName")->SetAsString(QString::fromLatin1(p.Short));
        q->FieldByName("TendroID")->SetAsInteger(p.TendroID);
        q->Post();
        // The viticulture master crop's pest list holds the new pest once.
        if (GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM PestList WHERE (CropID = -999) AND (PestID = :Pest)"), {{"Pest", item}}, 0) == 0)
            ExecuteSQL(QStringLiteral("INSERT INTO PestList (ClientID, CropID, PestID) VALUES (0, -999, :Pest)"), {{"Pest", item}});
    }
}

bool VitiMapTendroIDs1()
{
    // The copy at the end acts only for an administrator in the viticulture-only mode; without it the
    // step waits for a run where it does.
    if (!VitiConfigurationCopyActs())
        return false;
    TTransactionScope transaction(CurrentDatabase(), StartWriteTransaction(CurrentDatabase()));
    MapModelNutrientsAndPests();
    // The grape varieties take the master crop's pests; the step runs at the opening, before the
    // dataset is marked promoted, so the copy is forced.
    if (!VitiUpdateCropConfigurationItems({QStringLiteral("PestList")}, vcForceUnpromoted))
        return false;
    transaction.Commit();
    return true;
}
