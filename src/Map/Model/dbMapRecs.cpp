#include "src/Map/Model/dbMapRecs.h"

#include "src/Map/Model/dbMapLists.h"

TMapRecs* MapRecs = nullptr;

namespace {

TkxTable* NewTable(TComponent* owner, const char* name, const char* table)
{
    auto* t = new TkxTable(owner);
    t->SetName(QString::fromLatin1(name));
    t->SetTableName(QString::fromLatin1(table));
    t->SetFilterByID(true);
    return t;
}

TkxQuery* NewQuery(TComponent* owner, const char* name, const QString& sql)
{
    auto* q = new TkxQuery(owner);
    q->SetName(QString::fromLatin1(name));
    q->SetRequestLive(true);
    q->SetFilterByID(true);
    q->SetSQLText(sql);
    return q;
}

} // namespace

TMapRecs::TMapRecs(TComponent* owner)
    : TComponent(owner)
    , Maps(NewTable(this, "Maps", "Maps"))
    , ImageDigitise(NewTable(this, "ImageDigitise", "ImageDigitise"))
    , Images(NewQuery(this, "Images", QStringLiteral("SELECT * FROM Images ORDER BY Description")))
    , DatasetsTable(NewTable(this, "DatasetsTable", "MapDataSets"))
    // The column Group is a reserved word: it is named in brackets, as the snapshots' statement does.
    , DatasetsQuery(NewQuery(this, "DatasetsQuery", QStringLiteral("SELECT * FROM MapDataSets ORDER BY [Group], Area")))
    , SnapshotsTable(NewTable(this, "SnapshotsTable", "MapDataSnapshots"))
    , SnapshotsQuery(NewQuery(this, "SnapshotsQuery",
                              QStringLiteral("SELECT MapDataSnapshots.SnapshotID, MapDataSnapshots.DatasetID, "
                                             "MapDataSnapshots.Description, MapDataSets.[Group], MapDataSets.Area, MapDataSets.Year\n"
                                             "FROM MapDataSets RIGHT JOIN MapDataSnapshots ON MapDataSets.DatasetID = "
                                             "MapDataSnapshots.DatasetID;")))
{
    SetName(QStringLiteral("MapRecs"));
    ImageDigitise->SetIndexFieldNames(QStringLiteral("ImageID"));
    SetDatabases(QString(), QString());
}

void TMapRecs::SetDatabases(const QString& mapDatabase, const QString& dataDatabase)
{
    const QString map = mapDatabase.isEmpty() ? QStringLiteral("MappingLocal") : mapDatabase;
    const QString data = dataDatabase.isEmpty() ? QStringLiteral("MappingDataLocal") : dataDatabase;
    for (TDBDataSet* set : std::initializer_list<TDBDataSet*>{Maps, ImageDigitise, Images})
        PointDataSetAt(set, map);
    for (TDBDataSet* set : std::initializer_list<TDBDataSet*>{DatasetsTable, DatasetsQuery, SnapshotsTable, SnapshotsQuery})
        PointDataSetAt(set, data);
}
