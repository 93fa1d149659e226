/*
 * Sets up the tables and queries of the variable-rate projects, all in the module's constructor
 * through two small helpers. Tables are filtered by ID; queries carry their own SQL, ask for a
 * live result and are not filtered. Each dataset gets its database alias here but stays closed, so
 * the user of the module opens it, after setting the parameters of the queries that have them.
 */
#include "src/Map/Formats/MapVRTData.h"

#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"

TVRTDataModule* VRTDataModule = nullptr;

namespace {

TkxTable* Table(TVRTDataModule* owner, const char* name, const char* table, const QString& database)
{
    auto* t = new TkxTable(owner);
    t->SetName(QString::fromLatin1(name));
    t->SetTableName(QString::fromLatin1(table));
    t->SetDatabaseName(database);
    t->SetFilterByID(true);
    return t;
}

TkxQuery* Query(TVRTDataModule* owner, const char* name, const QString& sql, const QString& database)
{
    auto* q = new TkxQuery(owner);
    q->SetName(QString::fromLatin1(name));
    q->SetDatabaseName(database);
    q->SetFilterByID(false);
    q->SetRequestLive(true);
    q->SetSQLText(sql);
    return q;
}

// The three kinds of product of the farm database, with their short names or without.
QString ProductsSQL(bool shortNames)
{
    // The column goes into all three SELECTs or into none, because a UNION needs the same number
    // of columns in each.
    const QString shortName = shortNames ? QStringLiteral(", ShortName") : QString();
    // ConID alone does not identify a row: consumables and varieties come from separate tables, so
    // consumable 7 and variety 7 can both appear, and ConType tells them apart.
    return QStringLiteral("Select ConID, Consumable as ConsumableName, 1 as ConType") + shortName
           + QStringLiteral(" from Consumables where [Type] = 2 and CurrentlyInUse<>0 UNION Select VarietyID AS ConID, Variety AS "
                            "ConsumableName, 2 as ConType")
           + shortName + QStringLiteral(" from CropVarieties where IsCurrent<>0 UNION Select ConID, Consumable as ConsumableName, 3 as ConType")
           + shortName + QStringLiteral(" from Consumables where [CurrentlyInUse]<>0 AND [Type] in (1,9)");
}

} // namespace

TVRTDataModule::TVRTDataModule(TComponent* owner, const QString& mapDatabase, const QString& farmDatabase) : TComponent(owner)
{
    SetName(QStringLiteral("VRTDataModule"));
    Projects = Table(this, "Projects", "VRTProjects", mapDatabase);
    Projects->OnNewRecord = [](TDataSet* dataSet) {
        dataSet->FieldByName("RateListID")->SetAsInteger(1);
        dataSet->FieldByName("FallbackRate")->SetAsFloat(0);
    };
    Projects->AfterOpen = [](TDataSet* dataSet) {
        // FindField gives nullptr for a name it does not find, so the field is tested before it is
        // hidden.
        if (TField* client = dataSet->FindField(QStringLiteral("ClientID")))
            client->SetVisible(false);
    };
    Consumables = Table(this, "Consumables", "Consumables", mapDatabase);
    Consumables->ControlType().Add(QStringLiteral("RateID;CustomEdit;cbRates"));
    TAVConsumables = Query(this, "TAVConsumables", ProductsSQL(false), farmDatabase);
    Images = Table(this, "Images", "Images", mapDatabase);
    AllTAVConsumables = Query(this, "AllTAVConsumables", ProductsSQL(true), farmDatabase);
    // TotalAmount / TotalArea is the area-weighted mean rate: 100 over an area of 2 and 50 over 6
    // give 500 / 8 = 62.5. Without rows for the bin both sums are NULL.
    ColorRateSummaryQuery = Query(this, "ColorRateSummaryQuery",
                                  QStringLiteral("SELECT SUM(ActualRate * PolyArea) AS TotalAmount, SUM(PolyArea) AS TotalArea FROM VRTColorRatesTemp WHERE "
                                                 "BinNum = :BinNum"),
                                  mapDatabase);
    qyRateValueList = Query(this, "qyRateValueList", QStringLiteral("SELECT * FROM VRCRateValue WHERE RateListID = :ARateListID ORDER BY RateID"),
                            mapDatabase);
}
