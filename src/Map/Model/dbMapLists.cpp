#include "src/Map/Model/dbMapLists.h"
#include "src/Map/Model/dbMapRecs.h"

#include "src/Global/MultiOutline.h"
#include "src/Map/Coords/MapGlobal.h"
#include "src/Map/Model/MapStore.h"
#include "src/Platform/Data/DataErrors.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <memory>

namespace {

QString DataDatabaseOf(const QString& dataDatabase)
{
    return dataDatabase.isEmpty() && MapManager ? MapManager->DataDatabaseName() : dataDatabase;
}

TStrings* ItemsOf(TObject* control)
{
    if (auto* list = dynamic_cast<TListBox*>(control))
        return &list->Items();
    if (auto* combo = dynamic_cast<TComboBox*>(control))
        return &combo->Items();
    return nullptr;
}

void Select(TObject* control, int index)
{
    if (auto* list = dynamic_cast<TListBox*>(control))
        list->SetItemIndex(index);
    else if (auto* combo = dynamic_cast<TComboBox*>(control))
        combo->SetItemIndex(index);
}

[[noreturn]] void BadParameter()
{
    throw EMapError(QString());
}

} // namespace

QString MapSnapShotTypeAsText(TMapSnapshotType type)
{
    switch (type) {
    case stCircles:
        return QStringLiteral("Circles");
    case stPath:
        return QStringLiteral("Path");
    case stImage:
        return QStringLiteral("Image");
    case stPostings:
        return QStringLiteral("Postings");
    }
    throw EMapError(QStringLiteral("Unknown Snapshot type ") + QString::number(int(type)));
}

void MapPaletteDelete(int paletteID, const QString& database)
{
    const TParams params = MapParams({{"ID", paletteID}});
    MapSQLExec(QStringLiteral("DELETE FROM MapPalettes WHERE PaletteID=:ID"), {}, database, &params);
}

TMapLists* MapLists = nullptr;

void PointDataSetAt(TDBDataSet* dataSet, const QString& databaseName)
{
    if (dataSet->DatabaseName() == databaseName)
        return;
    CloseTb(dataSet);
    dataSet->SetDatabaseName(databaseName);
}

TMapLists::TMapLists(TComponent* owner)
    : TComponent(owner)
    , DataGroups(new TkxQuery(this))
    , DataAreas(new TkxQuery(this))
    , DataAreaGroups(new TkxQuery(this))
    , MapDataRanges(new TkxQuery(this))
    , VRTApplicant(new TkxTable(this))
    , VRTColorRates(new TkxTable(this))
{
    SetName(QStringLiteral("MapLists"));
    const auto query = [](TkxQuery* q, const char* name, const QString& sql) {
        q->SetName(QString::fromLatin1(name));
        q->SetRequestLive(true);
        q->SetFilterByID(true);
        if (!sql.isEmpty())
            q->SetSQLText(sql);
    };
    query(DataGroups, "DataGroups", QStringLiteral("SELECT * FROM DataGroups"));
    query(DataAreas, "DataAreas", QStringLiteral("SELECT * FROM DataAreas"));
    query(DataAreaGroups, "DataAreaGroups", QString());
    query(MapDataRanges, "MapDataRanges", QStringLiteral("SELECT * FROM MapDataRanges\nWHERE MapDataRanges.RangeID=:ARangeID"));
    MapDataRanges->ParamByName(QStringLiteral("ARangeID"))->SetDataType(ftString);
    // The data statements are the manager's, read again before each open.
    const auto fromManager = [](TkxQuery* q, QString TMapManager::*sql) {
        q->BeforeOpen = [q, sql](TDataSet*) {
            if (MapManager)
                q->SetSQLText(MapManager->*sql);
        };
    };
    fromManager(DataGroups, &TMapManager::DataGroupsSQL);
    fromManager(DataAreas, &TMapManager::DataAreasSQL);
    fromManager(DataAreaGroups, &TMapManager::DataAreaGroupsSQL);
    for (auto [table, name] : {std::pair{VRTApplicant, "VRTApplicant"}, std::pair{VRTColorRates, "VRTColorRates"}}) {
        table->SetName(QString::fromLatin1(name));
        table->SetTableName(QString::fromLatin1(name));
        table->SetFilterByID(true);
    }
    VRTColorRates->SetIndexName(QStringLiteral("ProjectIDConIDColorID"));
    SetDatabases(QString(), QString());
}

void TMapLists::SetDatabases(const QString& mapDatabase, const QString& dataDatabase)
{
    const QString map = mapDatabase.isEmpty() ? QStringLiteral("MappingLocal") : mapDatabase;
    const QString data = dataDatabase.isEmpty() ? QStringLiteral("MappingDataLocal") : dataDatabase;
    for (TDBDataSet* set : std::initializer_list<TDBDataSet*>{DataGroups, DataAreas, DataAreaGroups})
        PointDataSetAt(set, data);
    for (TDBDataSet* set : std::initializer_list<TDBDataSet*>{MapDataRanges, VRTApplicant, VRTColorRates})
        PointDataSetAt(set, map);
}

void TMapLists::MapDatabaseBeforePost(TDataSet* dataSet)
{
    ::MapDatabaseBeforePost(dataSet);
}

void MapDatabaseBeforePost(TDataSet* dataSet)
{
    try {
        bool filterByID = false;
        if (auto* query = dynamic_cast<TkxQuery*>(dataSet))
            filterByID = query->FilterByID();
        else if (auto* table = dynamic_cast<TkxTable*>(dataSet))
            filterByID = table->FilterByID();
        else
            throw EDatabaseError(QStringLiteral("Unsupported Dataset ") + (dataSet ? QString::fromLatin1(typeid(*dataSet).name()) : QString()));
        TkxDatabase* database = KxDatabaseOf(dataSet);
        if (!database)
            throw EDatabaseError(QStringLiteral("Database not assigned ") + QString::fromLatin1(typeid(*dataSet).name()));
        if (filterByID && database->FilterIDActive())
            if (TField* field = dataSet->FindField(database->FilterIDFieldName()))
                field->SetAsInteger(database->FilterID());
    } catch (const EDatabaseError& e) {
        throw Exception(QStringLiteral("MapLists.DatabaseBeforePost() - ") + e.Message());
    }
}

void FillObject(TObject* control, TDataSet* dataSet, const QString& textField, const QString& idField)
{
    CloseTb(dataSet);
    OpenTb(dataSet);
    TStrings* items = ItemsOf(control);
    if (!items)
        BadParameter();
    items->Clear();
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next()) {
        const QString text = dataSet->FieldByName(textField)->AsString();
        if (idField.isEmpty())
            items->Add(text);
        else
            items->AddObject(text, IntToObj(dataSet->FieldByName(idField)->AsInteger()));
    }
}

void FillMapPalette(TObject* control, int selectedID, const QString& database)
{
    std::unique_ptr<TkxQuery> query(
        MapCreateQuery(QStringLiteral("SELECT * FROM MapPalettes WHERE Hidden=0 ORDER BY Description"), {}, database));
    FillObject(control, query.get(), QStringLiteral("Description"), QStringLiteral("PaletteID"));
    TStrings* items = ItemsOf(control);
    if (dynamic_cast<TComboBox*>(control)) {
        const std::pair<const char*, int> builtIn[] = {{"Black-Purple-Blue-Green-Yellow-Red", -5},
                                                       {"Red-Yellow-Green-Blue", -6},
                                                       {"Blue-Green-Yellow-Red", -2},
                                                       {"White to Black", -3},
                                                       {"Black to White", -4}};
        for (int i = 4; i >= 0; --i)
            items->InsertObject(0, QString::fromLatin1(builtIn[i].first), IntToObj(builtIn[i].second));
    }
    int chosen = items->Count() > 0 ? 0 : -1;
    for (int i = 0; i < items->Count(); ++i)
        if (ObjToInt(items->Objects(i)) == selectedID) {
            chosen = i;
            break;
        }
    Select(control, chosen);
}

void FillMapViewList(TObject* control, TMapViewType viewType, const QString& database)
{
    FillMapViewListDefault(control, viewType, -1, database);
}

void FillMapViewListDefault(TObject* control, TMapViewType viewType, int defaultID, const QString& database)
{
    PushCursorWait();
    struct TPop {
        ~TPop() { PopCursorWait(); }
    } pop;
    const TParams params = MapParams({{"ViewType", int(viewType)}});
    std::unique_ptr<TkxQuery> query(
        MapCreateQuery(QStringLiteral("SELECT * FROM Views WHERE ViewType=:ViewType ORDER BY Description"), {}, database, &params));
    auto* check = dynamic_cast<TCheckListBox*>(control);
    TStrings* items = ItemsOf(control);
    if (!items)
        throw EMapError(QStringLiteral("Unsupported control in FillMapViews"));
    items->Clear();
    int chosen = -1;
    for (; !query->Eof(); query->Next()) {
        const QString description = query->FieldByName("Description")->AsString();
        if (description.startsWith(QLatin1String("@@@Z")))
            continue;
        const int id = query->FieldByName("ViewID")->AsInteger();
        const int index = items->AddObject(description, IntToObj(id));
        if (check)
            check->SetChecked(index, query->FieldByName("Sync")->AsBoolean());
        else if (chosen < 0 && id == defaultID)
            chosen = index;
    }
    if (!check)
        Select(control, chosen);
}

namespace {

// The rows of one group and year: the records module's query filtered to them when the data
// database is the library manager's (the module follows it), else a query of the group and year on
// the database named (another manager's).
void FillDataSetsOf(TObject* control, bool snapshots, const QString& group, const QString& year, const QString& dataDatabase)
{
    const QString idField = snapshots ? QStringLiteral("SnapshotID") : QStringLiteral("DatasetID");
    const QString database = DataDatabaseOf(dataDatabase);
    TkxQuery* module = nullptr;
    if (MapRecs && MapManager && database.compare(MapManager->DataDatabaseName(), Qt::CaseInsensitive) == 0)
        module = snapshots ? MapRecs->SnapshotsQuery : MapRecs->DatasetsQuery;
    std::unique_ptr<TkxQuery> own;
    TDataSet* rows = module;
    const auto unfilter = qScopeGuard([module] {
        if (module) {
            module->SetFiltered(false);
            module->SetFilter(QString());
        }
    });
    try {
        if (module) {
            module->Close();
            module->SetFilter(QStringLiteral("[Group]=") + FilterQuote(group) + QStringLiteral(" AND [Year]=") + FilterQuote(year));
            module->SetFiltered(true);
            OpenTb(module);
        }
        if (group.isEmpty() || year.isEmpty())
            return;
        if (!module) {
            const QString sql = snapshots ? QStringLiteral("SELECT MapDataSnapshots.SnapshotID, MapDataSnapshots.DatasetID, MapDataSnapshots.Description, "
                                                           "MapDataSets.Area FROM MapDataSets RIGHT JOIN MapDataSnapshots ON MapDataSets.DatasetID = "
                                                           "MapDataSnapshots.DatasetID WHERE MapDataSets.[Group]=:Grp AND MapDataSets.Year=:Yr "
                                                           "ORDER BY MapDataSets.Area")
                                          : QStringLiteral("SELECT * FROM MapDataSets WHERE [Group]=:Grp AND Year=:Yr ORDER BY Area");
            const TParams params = MapParams({{"Grp", group}, {"Yr", year}});
            own.reset(MapCreateQuery(sql, {}, database, &params));
            rows = own.get();
        }
        rows->First();
        if (auto* outline = dynamic_cast<TCustomMultiOutline*>(control)) {
            outline->Clear();
            QString area = QStringLiteral("$$$");
            int node = 0;
            for (; !rows->Eof(); rows->Next()) {
                if (rows->FieldByName("Area")->AsString() != area) {
                    area = rows->FieldByName("Area")->AsString();
                    node = outline->Add(0, area);
                }
                QString text = rows->FieldByName("Description")->AsString();
                if (TField* path = rows->FindField("FilePath"))
                    if (!QFileInfo::exists(path->AsString()))
                        text += QStringLiteral("    (Datafile missing)");
                outline->AddChildObject(node, text, IntToObj(rows->FieldByName(idField)->AsInteger()));
            }
            if (outline->ItemCount() < 20)
                outline->FullExpand();
        } else if (auto* combo = dynamic_cast<TComboBox*>(control)) {
            combo->Items().Clear();
            for (; !rows->Eof(); rows->Next())
                combo->Items().AddObject(rows->FieldByName("Description")->AsString(), IntToObj(rows->FieldByName(idField)->AsInteger()));
        } else
            BadParameter();
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& e) {
        if (MapManager)
            MapManager->HandleException(e, QStringLiteral("Fill Map Datasets"));
        throw;
    }
}

} // namespace

void FillMapDatasets(TObject* control, const QString& group, const QString& year, const QString& dataDatabase)
{
    FillDataSetsOf(control, false, group, year, dataDatabase);
}

void FillMapSnapshots(TObject* control, const QString& group, const QString& year, const QString& dataDatabase)
{
    FillDataSetsOf(control, true, group, year, dataDatabase);
}

void MapFillOutline(TCustomMultiOutline* outline, int initialNode, const QString& sql, const QString& parentField,
                    const QString& parentIDField, const QString& childField, const QString& childIDField, const QString& database)
{
    TkxQuery* rows = MapFetchSQL(sql, {}, database);
    struct TClear {
        ~TClear() { MapClearSQL(); }
    } clear;
    FillOutline(outline, initialNode, rows, parentField, parentIDField, childField, childIDField);
}

void FillOutline(TCustomMultiOutline* outline, int initialNode, TDataSet* dataSet, const QString& parentField,
                 const QString& parentIDField, const QString& childField, const QString& childIDField)
{
    QString parent = QStringLiteral("$$$");
    int node = initialNode;
    for (; !dataSet->Eof(); dataSet->Next()) {
        const QString text = dataSet->FieldByName(parentField)->AsString();
        if (text != parent) {
            parent = text;
            node = parentIDField.isEmpty() ? outline->Add(0, text)
                                           : outline->AddObject(0, text, IntToObj(dataSet->FieldByName(parentIDField)->AsInteger()));
        }
        const QString child = dataSet->FieldByName(childField)->AsString();
        if (childIDField.isEmpty())
            outline->AddChild(node, child);
        else
            outline->AddChildObject(node, child, IntToObj(dataSet->FieldByName(childIDField)->AsInteger()));
    }
}

void CorrectMapDataSets(const QString& dataDatabase)
{
    const QString database = DataDatabaseOf(dataDatabase);
    // The repair is one job: every data set mended, or none.
    TMapTransaction transaction(database);
    std::unique_ptr<TkxQuery> sets(MapCreateQuery(QStringLiteral("SELECT * FROM MapDataSets WHERE AreaID IS NULL or GroupID IS NULL"),
                                                  TkxMapSQLOptions{spMapRequestLive}, database));
    for (; !sets->Eof(); sets->Next()) {
        const TParams params = MapParams({{"Grp", sets->FieldByName("Group")->AsString()}, {"Area", sets->FieldByName("Area")->AsString()}});
        // The areas are rows of the map data database, where the data sets are.
        std::unique_ptr<TkxQuery> area(MapCreateQuery(
            QStringLiteral("SELECT GroupID, AreaID FROM DataAreas WHERE DataAreas.[Group]=:Grp AND Area=:Area"), {}, database, &params));
        const int groupID = area->Eof() ? -1 : area->FieldByName("GroupID")->AsInteger();
        const int areaID = area->Eof() ? -1 : area->FieldByName("AreaID")->AsInteger();
        area.reset();
        sets->Edit();
        sets->FieldByName("GroupID")->SetAsInteger(groupID);
        sets->FieldByName("AreaID")->SetAsInteger(areaID);
        sets->Post();
    }
    sets.reset();
    transaction.Commit();
}
