/*
 * Moves a map between memory and its database tables, in both directions. Loading is staged: the
 * map's load reads the header, groups and layers, a layer's load reads its object rows without
 * their points, and an object's load reads the points. Saving walks the same tree downward, with a
 * TSaveScope at each level that joins the one already open. Rows whose group, layer or object is
 * gone from memory are deleted along the way. Object and point rows go through statements kept in
 * static caches. PointsUnread, LoadIncomplete and SaveSkipped tell later steps which rows and
 * marks a load or save has left alone.
 */
#include "src/Map/Coords/MapGlobal.h"
#include "src/Map/Images/MapImage.h"
#include "src/Map/Print/MapFurniture.h"
#include "src/Map/Model/MapStore.h"
#include "src/Map/Model/dbMapUtil.h"
#include "src/Platform/Data/Engine.h"
#include "src/Platform/Rtl/Dialogs.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Shared/DebugOutput.h"

#include <QHash>
#include <QSet>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>

// Loading and saving the model in the map database. A save is one transaction on the map database
// whichever level it starts at: the outermost level starts it and commits it, and the marks of what
// was written (objects, layers, groups) are cleared only once the commit stood; a failure anywhere
// rolls every row back and leaves every mark as it was.

namespace {


// Lets the save methods nest: the first scope opened owns the transaction, and scopes opened while
// it lives are empty shells that hand their callbacks to it. That is why a layer can be saved
// alone or as part of its map with the same code. Callbacks run when the outermost scope commits
// or ends, long after the nested method has returned, so they must capture local data by value,
// and the objects they point to must still exist then.
class TSaveScope {
public:
    // A scope that finds Current set stays without a transaction, and the missing FTransaction is
    // what marks it as nested in the other methods.
    explicit TSaveScope(TMapManager* manager)
    {
        if (Current)
            return;
        Current = this;
        FTransaction = std::make_unique<TMapTransaction>(manager->DatabaseName());
    }
    // Current still pointing here means Commit was not reached or threw, so the undo actions run.
    // After a successful commit Current is already null and nothing is undone. A nested scope has
    // no FTransaction and does nothing, which leaves the decision to the outermost one even while
    // an exception passes through.
    ~TSaveScope()
    {
        if (FTransaction && Current == this) {
            Current = nullptr;
            for (const auto& action : FUndo)
                action();
        }
    }
    // A copy would leave two scopes believing they own the same callbacks and the same place in
    // Current.
    TSaveScope(const TSaveScope&) = delete;
    TSaveScope& operator=(const TSaveScope&) = delete;

    // Runs once the outermost level's commit stood.
    void AfterCommit(std::function<void()> action) { (FTransaction ? this : Current)->FActions.push_back(std::move(action)); }
    // Runs when the outermost level ends without its commit.
    void AfterRollback(std::function<void()> action) { (FTransaction ? this : Current)->FUndo.push_back(std::move(action)); }
    // In a nested scope this does nothing, so a level that finished well can still be rolled back
    // by a later failure above it.
    void Commit()
    {
        if (!FTransaction)
            return;
        FTransaction->Commit();
        // Current is cleared only after the database commit returned. If that commit throws,
        // Current still points here and the destructor runs the undo actions instead of these.
        Current = nullptr;
        for (const auto& action : FActions)
            action();
    }

private:
    // Set from the start of the outermost scope until its commit or its end. Nested scopes reach
    // the callback lists through it.
    static inline TSaveScope* Current = nullptr;
    // Only the outermost level holds the transaction.
    std::unique_ptr<TMapTransaction> FTransaction;
    // Run in the order they were queued, so the callbacks of inner levels come before one that an
    // outer level queues after calling them.
    std::vector<std::function<void()>> FActions;
    std::vector<std::function<void()>> FUndo;
};

// The handler is optional; without one a progress report costs only this test.
void Progress(TMapManager* manager, TMap* map, TProgressState state, int value)
{
    if (manager->OnProgress)
        manager->OnProgress(map, state, value, QString());
}

// Zero or less stands for no date and is stored as NULL. DateOf turns NULL back into 0, so an
// unset date survives a save and a load.
void SetDate(TField* field, TDateTime value)
{
    if (value > 0)
        field->SetAsDateTime(value);
    else
        field->Clear();
}

double DateOf(TField* field)
{
    return field->IsNull() ? 0 : field->AsDateTime();
}

// NULL reads as 0, the value the callers here use for an integer that was not given.
int StoredInt(TField* field)
{
    return field->IsNull() ? 0 : field->AsInteger();
}

// The columns of a point row after its coordinates: the text, or the dataset and the values of a
// value table.
QString PointExtraColumns(bool text, int values)
{
    // The order of these names is a contract: the reader takes the text or the dataset from column
    // 4 and the values from column 5 on, and the writer fills its parameters in the same order.
    // With text the result is ", [Text]"; with two values it is ", DatasetID, Value0, Value1".
    QString columns;
    if (text)
        columns += QStringLiteral(", [Text]");
    if (values > 0) {
        columns += QStringLiteral(", DatasetID");
        for (int k = 0; k < values; ++k)
            columns += QStringLiteral(", Value") + QString::number(k);
    }
    return columns;
}

// One statement writing a number of point rows of a table at once (a SELECT per row joined by
// UNION ALL, which both engines take), prepared once per table and row count, with its
// parameters found once: the object's key, then per row the PointID, X, Y and Z, the text or the
// dataset and its values.
struct TPointRowsStatement {
    // A power of two, because the writer halves it until it fits the points left. Row counts are
    // therefore 64, 32, 16, 8, 4, 2 or 1, which keeps the cache to seven statements per table.
    static constexpr int MaxRows = 64;
    // Null until the statement is completely built; Of uses it to tell a finished entry from a new
    // or half-built one.
    TkxQuery* Query = nullptr;
    TParam* ObjectID = nullptr;
    // Flat list, row after row, PerRow entries each.
    std::vector<TParam*> Params;
    int PerRow = 0;
    // With three values PerRow is 4 + 1 + 3 = 8, so row 2 begins at Params[16], its PointID.
    TParam* const* Row(int r) const { return Params.data() + size_t(r) * size_t(PerRow); }

    // Returns the cached statement for a database, table and row count, building it on first use.
    // The text flag and the number of values are not part of the cache key, so callers must pass
    // the same ones for a given table each time. The returned reference stays good while other
    // entries are added, since an unordered_map does not move its elements.
    static TPointRowsStatement& Of(const QString& db, const QString& table, bool text, int values, int rows)
    {
        static std::unordered_map<QString, TPointRowsStatement> statements;
        TPointRowsStatement& statement = statements[db + QLatin1Char('\n') + table + QLatin1Char('\n') + QString::number(rows)];
        if (statement.Query)
            return statement;
        const QString columns = QStringLiteral("ClientID, PointID, ObjectID, X, Y, Z") + PointExtraColumns(text, values);
        QString sql = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns + QStringLiteral(") ");
        for (int r = 0; r < rows; ++r) {
            const QString n = QString::number(r);
            if (r > 0)
                sql += QStringLiteral(" UNION ALL ");
            // ClientID is written as 0 directly, and ObjectID is one named parameter shared by all
            // rows, while the others carry the row number. Row 1 of a plain table gives "SELECT 0,
            // :P1, :ObjectID, :X1, :Y1, :Z1". The underscore in the value names keeps row 1, value
            // 12 apart from row 11, value 2.
            sql += QStringLiteral("SELECT 0, :P%1, :ObjectID, :X%1, :Y%1, :Z%1").arg(n);
            if (text)
                sql += QStringLiteral(", :T") + n;
            if (values > 0) {
                sql += QStringLiteral(", :D") + n;
                for (int k = 0; k < values; ++k)
                    sql += QStringLiteral(", :V%1_%2").arg(n).arg(k);
            }
        }
        TkxQuery& query = MapStatement(db, sql);
        // An earlier attempt that threw while looking up parameters may have left some behind, as
        // Query was still null; they would shift every Row offset.
        statement.Params.clear();
        statement.ObjectID = query.ParamByName(QStringLiteral("ObjectID"));
        statement.PerRow = 4 + (text ? 1 : 0) + (values > 0 ? 1 + values : 0);
        // The parameters are collected in exactly the order the writer indexes them: 0 to 3 for
        // PointID, X, Y and Z, 4 for the text or the dataset, 5 and up for the values.
        for (int r = 0; r < rows; ++r) {
            const QString n = QString::number(r);
            for (const char* name : {"P", "X", "Y", "Z"})
                statement.Params.push_back(query.ParamByName(QLatin1String(name) + n));
            if (text)
                statement.Params.push_back(query.ParamByName(QStringLiteral("T") + n));
            if (values > 0) {
                statement.Params.push_back(query.ParamByName(QStringLiteral("D") + n));
                for (int k = 0; k < values; ++k)
                    statement.Params.push_back(query.ParamByName(QStringLiteral("V%1_%2").arg(n).arg(k)));
            }
        }
        // Set last, so an exception above leaves the entry unfinished and the next call builds it
        // again.
        statement.Query = &query;
        return statement;
    }
};

// The point rows of an object in order: PointID, X, Y, Z, then the text, or the dataset and the
// values of a value table.
TDbCursorPtr PointRowsCursor(const QString& database, const QString& table, bool text, int values, int objectID)
{
    // The texts are cached by table, value count and text flag, so the same SELECT is not put
    // together again for each object. The order by PointID matters to the loader, which checks the
    // first row's number and attaches a break to the point after it.
    static QHash<QString, QString> texts;
    QString& sql = texts[table + QLatin1Char('\n') + QString::number(values) + (text ? QStringLiteral("T") : QString())];
    if (sql.isEmpty()) {
        sql = QStringLiteral("SELECT PointID, X, Y, Z") + PointExtraColumns(text, values) + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ObjectID=:ObjectID ORDER BY PointID");
    }
    TDbConnection* connection = kxSession()->OpenDatabase(MapDatabaseOf(database))->Connection();
    // Answers the engine's request for a parameter value. The statement has one parameter, so the
    // name is not checked. The key is captured by value and does not depend on this function's
    // locals.
    return connection->OpenQuery(sql, [objectID](const QString&, Variant& value, TFieldType& type) {
        value = objectID;
        type = ftInteger;
        return true;
    });
}

} // namespace

// --- Loading ------------------------------------------------------------------------------------

void TMap::LoadFromFile(int mapID)
{
    TCursorWaitScope cursor;
    const QString db = FManager->DatabaseName();
    try {
        const TParams params = MapParams({{"ID", mapID}});
        std::unique_ptr<TkxQuery> maps(MapCreateQuery(QStringLiteral("SELECT * FROM Maps WHERE MapID=:ID"), MapNoClient, db, &params));
        if (maps->Eof()) {
            Progress(FManager, this, psFinished, 0);
            return;
        }
        SetID(maps->FieldByName("MapID")->AsInteger());
        Description = maps->FieldByName("Description")->AsString();
        CreatedOn = DateOf(maps->FieldByName("CreatedOn"));
        Author = maps->FieldByName("Author")->AsString();
        MapType = TMapType(StoredInt(maps->FieldByName("MapType")));
        SetCoordSystemText(maps->FieldByName("CoordSystem")->AsString());
        Zone = StoredInt(maps->FieldByName("Zone"));
        // Cleared first, so loading over a map that was restricted before does not keep the old
        // limits in force when the stored row has none.
        FFlags.Exclude(mfRestricted);
        if (maps->FieldByName("Restricted")->AsBoolean()) {
            RestrictEast = maps->FieldByName("RestrictEast")->AsFloat();
            RestrictWest = maps->FieldByName("RestrictWest")->AsFloat();
            RestrictNorth = maps->FieldByName("RestrictNorth")->AsFloat();
            RestrictSouth = maps->FieldByName("RestrictSouth")->AsFloat();
            FFlags.Include(mfRestricted);
        }
        // Each query is closed before the next one is opened; the groups are likewise read to the
        // end before any layer query starts.
        maps.reset();
        const TParams mapParams = MapParams({{"ID", GetID()}});
        std::unique_ptr<TkxQuery> groups(
            MapCreateQuery(QStringLiteral("SELECT * FROM LayerGroups WHERE MapID=:ID ORDER BY LayerGroupID"), MapNoClient, db, &mapParams));
        // Remembers each group with its stored lock. The lock is not put among the group's flags
        // until its layers have been created in it.
        std::vector<std::pair<TMapLayerGroup*, bool>> read;
        for (; !groups->Eof(); groups->Next()) {
            auto* group = new TMapLayerGroup(this);
            group->SetID(groups->FieldByName("LayerGroupID")->AsInteger());
            group->SetDescription(groups->FieldByName("Description")->AsString());
            TMapLayerGroupFlags flags;
            if (groups->FieldByName("Fixed")->AsBoolean())
                flags.Include(gfFixed);
            if (groups->FieldByName("HasData")->AsBoolean())
                flags.Include(gfHasData);
            if (groups->FieldByName("ManualLoading")->AsBoolean())
                flags.Include(gfManualLoading);
            group->SetFlagsDirect(flags);
            LoadBoundRect(group->Bounds, groups.get());
            read.emplace_back(group, groups->FieldByName("LayersLocked")->AsBoolean());
        }
        groups.reset();
        for (auto& [group, locked] : read) {
            const TParams groupParams = MapParams({{"ID", group->GetID()}});
            std::unique_ptr<TkxQuery> layers(
                MapCreateQuery(QStringLiteral("SELECT * FROM Layers WHERE LayerGroupID=:ID ORDER BY LayerID"), MapNoClient, db, &groupParams));
            for (; !layers->Eof(); layers->Next()) {
                auto* layer = new TMapLayer(group);
                layer->Loading = true;
                layer->SetID(layers->FieldByName("LayerID")->AsInteger());
                layer->SetDescription(layers->FieldByName("Description")->AsString());
                layer->FMinViewSize = layers->FieldByName("MinViewSize")->AsFloat();
                layer->FMaxViewSize = layers->FieldByName("MaxViewSize")->AsFloat();
                layer->Revision = StoredInt(layers->FieldByName("Revision"));
                layer->FRestrictedObjectType = StoredInt(layers->FieldByName("RestrictedObjectType"));
                LoadBoundRect(layer->Bounds, layers.get());
                TMapLayerFlags flags;
                const std::pair<const char*, TMapLayerFlag> columns[] = {{"Fixed", lfFixed},           {"Editable", lfEditable},
                                                                         {"HasData", lfHasData},       {"Visible", lfVisible},
                                                                         {"TrackChanges", lfTrackChanges}, {"DataEntry", lfDataEntry},
                                                                         {"ManualLoading", lfManualLoading}};
                for (const auto& [column, flag] : columns)
                    if (layers->FieldByName(column)->AsBoolean())
                        flags.Include(flag);
                // A layer whose stored rectangle is not valid counts as in memory at once, without
                // its object rows being read here.
                if (!MapRectValid(layer->Bounds))
                    flags.Include(lfInMemory);
                // The stored Editable value is overruled in memory when the map is read-only. The
                // row itself is not touched, as a read-only map is not saved.
                if (FReadOnly)
                    flags.Exclude(lfEditable);
                layer->SetFlagsDirect(flags);
                layer->Loading = false;
            }
            if (locked)
                group->SetFlagsDirect(group->Flags() + gfLayersLocked);
        }
    } catch (const EAbort&) {
        Progress(FManager, this, psFinished, 0);
        throw;
    } catch (const Exception& e) {
        SendDebug(QStringLiteral("Unable to completely load map: ") + e.Message());
        Progress(FManager, this, psFinished, 0);
        throw Exception(QStringLiteral("Unable to completely load map.  Using partial data...\r\rError: ") + e.Message());
    }
    // Filling the map through its setters is not an edit by the user, so the mark is cleared once
    // everything is in. A failed load does not get here.
    FModified = false;
    Progress(FManager, this, psFinished, 0);
}

// Reads the rows of the layer's objects, with their style and bounds, but leaves the points to
// TMapObject::LoadFromFile. A database error is shown to the user and not thrown on; an abort is
// thrown on. Both ways put Loading and the manager's fast-add setting back.
void TMapLayer::LoadFromFile()
{
    if (!FMap)
        return;
    TMapManager* manager = Manager();
    TCursorWaitScope cursor;
    // The former setting is kept and put back at the end, so a caller that had already switched
    // fast adding on does not lose it.
    const bool fastAdd = manager->FastAdd();
    manager->SetFastAddNoUpdate(true);
    Loading = true;
    const QString db = manager->DatabaseName();
    // Names the column or stage being read; the error message shows it as the error code. It has
    // to be raised before the action it describes, and type and pointTable are declared out here
    // so the handler can show them too.
    int step = 2;
    int type = 0;
    int pointTable = 0;
    bool complete = false;
    try {
        const TParams params = MapParams({{"ID", GetID()}});
        // The count is an extra query, made only when somebody is listening to progress.
        if (manager->OnProgress)
            Progress(manager, nullptr, psStart,
                     MapSQLScalar(QStringLiteral("SELECT Count(*) FROM Objects WHERE LayerID=:ID"), 0, MapNoClient, db, &params));
        std::unique_ptr<TkxQuery> rows(
            MapCreateQuery(QStringLiteral("SELECT * FROM Objects WHERE LayerID=:ID ORDER BY ObjectID"), MapNoClient, db, &params));
        int read = 0;
        // Each column is found on the first row (a missing one raises at its step) and kept.
        enum { fType, fPointTable, fObjectID, fTag, fCreate, fExpiry, fUser, fExtra, fCount };
        TField* found[fCount] = {};
        // Looks a column up by name once and returns the kept pointer for later rows. Because the
        // lookup happens at first use, a missing column fails under the step number of that
        // column.
        const auto field = [&](int which, const char* name) { return found[which] ? found[which] : (found[which] = rows->FieldByName(name)); };
        std::optional<TStyleFields> styleFields;
        std::optional<TBoundFields> boundFields;
        for (; !rows->Eof(); rows->Next()) {
            step = 3;
            type = StoredInt(field(fType, "ObjectType"));
            step = 4;
            // With a restriction of 0 all types are taken. Otherwise rows of another type are
            // passed over before an object is made, and they do not count in the progress either.
            if (FRestrictedObjectType != 0 && FRestrictedObjectType != type)
                continue;
            // An object of the class registered for its type (a plain one without a prototype).
            auto object = std::unique_ptr<TMapObject>(GetMapObjectClass(type)->NewOfClass(this, type));
            step = 5;
            object->PointTableID = pointTable = StoredInt(field(fPointTable, "PointTableID"));
            step = 6;
            object->ObjectID = field(fObjectID, "ObjectID")->AsInteger();
            step = 7;
            // A logo does not get its content from point rows; TMapObject::LoadFromFile returns at
            // once for an object with this set.
            object->ContentSupplied = type == otLogo;
            step = 8;
            object->Tag = StoredInt(field(fTag, "Tag"));
            step = 9;
            object->CreateDate = DateOf(field(fCreate, "CreateDate"));
            step = 10;
            object->ExpiryDate = DateOf(field(fExpiry, "ExpiryDate"));
            step = 11;
            object->UserID = StoredInt(field(fUser, "UserID"));
            step = 12;
            TField* extra = field(fExtra, "ExtraID");
            // For these types a NULL ExtraID is stored as 0. For the others a NULL leaves ExtraID
            // at what the object's construction gave it.
            static const std::set<int> alwaysExtra{3, 5, 6, 8, 9, 10, 14, 15};
            if (alwaysExtra.count(type) || !extra->IsNull())
                object->ExtraID = StoredInt(extra);
            step = 19;
            if (type == otMapSection)
                AttachSectionView(object.get());
            TMapObjectStyle style;
            // Found on the first object and used for all following rows; a layer without objects
            // never looks the style columns up.
            if (!styleFields)
                styleFields.emplace(rows.get());
            LoadStyle(style, *styleFields, manager);
            object->SetStyleDirect(style);
            step = 20;
            if (!boundFields)
                boundFields.emplace(rows.get());
            LoadBoundRect(object->Bounds, *boundFields);
            step = 21;
            // Only the row has been read so far. If ofInMemory stayed set, the object's own load
            // would return at once and its points would never be read; if ofModified stayed set,
            // the object would be taken as edited.
            object->SetFlagsDirect(object->Flags() - ofModified - ofInMemory);
            step = 22;
            // Until here an exception deletes the half-read object. It was created with this layer
            // as its parent, so giving up the pointer leaves it alive there. Labels and notes need
            // a text, which only point tables 2 and 3 have; one that names another table is
            // deleted again.
            TMapObject* kept = object.release();
            if ((type == otLabel || type == otNote) && kept->PointTableID != 2 && kept->PointTableID != 3)
                delete kept;
            if (++read % 101 == 0)
                Progress(manager, nullptr, psProgressing, read);
        }
        complete = true;
    } catch (const EAbort&) {
        Loading = false;
        manager->SetFastAddNoUpdate(fastAdd);
        throw;
    } catch (const Exception& e) {
        ShowMessage(QStringLiteral("Mapping Data Base is Damaged. ErrorCode=%1\r\rLayer: %2\r\rObject Type: %3\r\rPoint Table: %4\r\rSystem "
                                   "Message: %5\r\rIt is recommended to restore mapping database from backup.")
                        .arg(step)
                        .arg(FDescription, ObjectTypeToStr(type))
                        .arg(pointTable)
                        .arg(e.Message()));
    }
    Loading = false;
    manager->SetFastAddNoUpdate(fastAdd);
    // The marks are set only after a complete read. lfInMemory lets a save delete stored objects
    // that are not in the list, so setting it after a partial read would lose rows.
    if (complete) {
        FFlags.Include(lfInMemory);
        FFlags.Exclude(lfModified);
        UpdateBounds();
    } else
        // What was read stays to be seen, but the layer is not taken as loaded: no save removes the
        // rows it never read.
        LoadIncomplete = true;
}

// Reads the points of one object, once. An object already in memory, one whose content is supplied
// otherwise, or one without a layer and map is left alone. If reading throws, ofInMemory is not
// set, so the object does not pass for loaded.
void TMapObject::LoadFromFile()
{
    if (FFlags.Contains(ofInMemory) || ContentSupplied || !FLayer || !GetMap())
        return;
    if (FObjectType == otImage)
        AttachedImage = CreateMapImage(ExtraID, FManager);
    Progress(FManager, nullptr, psProgressing, ++FManager->SaveProgressCounter);
    const TMapPointTable& table = FManager->FindTableID(PointTableID);
    TCursorWaitScope cursor;
    const bool fastAdd = FManager->FastAdd();
    FManager->SetFastAddNoUpdate(true);
    // Puts the fast-add setting back on every way out, including the exception for an unknown
    // point table.
    struct TRestore {
        TMapManager* M;
        bool Fast;
        ~TRestore() { M->SetFastAddNoUpdate(Fast); }
    } restore{FManager, fastAdd};
    // The points are read straight from the engine's cursor: the connection keeps the statement
    // prepared (and its translation) by its text, so an object's read is a bound key and its rows.
    const int values = PointTableID >= 4 && PointTableID <= 7 ? PointTableFieldCount(PointTableID) : 0;
    const bool text = PointTableID == 2 || PointTableID == 3;
    TDbCursorPtr rows = PointRowsCursor(FManager->DatabaseName(), table.TableName, text, values, GetID());
    bool haveRow = rows->Next();
    PointsUnread = false;
    // Stored points are numbered from 0. A first row with another number means the object is not
    // read: it is marked PointsUnread and gets no points. That mark later keeps the layer's save
    // from deleting it as empty, and its own save from replacing its point rows. With no rows at
    // all the mark stays false and the object counts as empty.
    if (haveRow && rows->Value(0, ftInteger).toInt() != 0)
        PointsUnread = true;
    else {
        bool pendingBreak = false;
        for (; haveRow; haveRow = rows->Next()) {
            const double x = rows->Value(1, ftFloat).toDouble();
            // A row whose X lies from 999 up to but not including 1000 is a break marker and no
            // point; it flags the next point instead. Rows with X 10, 11, 999, 20 give three
            // points, the third with pfBreak. Several markers in a row act as one, and a marker
            // after the last point has no effect.
            if (std::trunc(x) == 999) {
                pendingBreak = true;
                continue;
            }
            const double y = rows->Value(2, ftFloat).toDouble(), z = rows->Value(3, ftFloat).toDouble();
            TMapPoint* point = nullptr;
            switch (PointTableID) {
            case 1:
                point = new TMapPoint(this, x, y, z);
                break;
            case 2:
            case 3:
                point = new TMapPointText(this, x, y, z, rows->Value(4, ftString).toString());
                break;
            case 4:
            case 5:
            case 6:
            case 7: {
                auto* var = new TMapPointVar(this, x, y, z, rows->Value(4, ftInteger).toInt());
                for (int i = 0; i < values; ++i) {
                    // A NULL value stays an empty QVariant instead of becoming 0, and the save
                    // writes it back as NULL.
                    const Variant v = rows->Value(5 + i, ftFloat);
                    var->Values[i] = VarIsNull(v) ? QVariant() : QVariant(v.toDouble());
                }
                point = var;
                break;
            }
            // Reached for the first real point, since an object without rows never enters the loop
            // and break rows are skipped before the switch.
            default:
                throw EMapError(QStringLiteral("MapObject #%1 Load failure - unknown PointTable #%2 for Point #%3")
                                    .arg(ObjectID)
                                    .arg(PointTableID)
                                    .arg(rows->Value(0, ftInteger).toInt()));
            }
            if (pendingBreak) {
                point->SetFlags(point->Flags() + pfBreak);
                pendingBreak = false;
            }
        }
    }
    FFlags.Include(ofInMemory);
    FFlags.Exclude(ofModified);
    // The rectangle read from the object's row is trusted when valid; it is worked out from the
    // points only when it is not.
    if (MapRectValid(Bounds) == false)
        UpdateBounds();
}

// --- Saving -------------------------------------------------------------------------------------

void TMap::SaveToFile()
{
    if (FReadOnly || FFlags.Contains(mfSystemWork))
        return;
    TCursorWaitScope cursor;
    // An empty description is filled in before anything is written, so the name is both stored and
    // kept in memory, even if the save then fails.
    if (Description.isEmpty())
        Description = QStringLiteral("Untitled @ ") + SQLFloat(FManager->GetNow());
    Stage(QStringLiteral("Map pre-save"));
    if (FManager->OnProgress) {
        // The total is one step per group, layer and object: 2 groups with 3 layers and 10 objects
        // make 15. Layers and objects that need no saving do not move the counter, so it can end
        // below the total; the final psFinished closes the progress either way.
        int count = LayerGroups.Count();
        for (int g = 0; g < LayerGroups.Count(); ++g) {
            count += LayerGroups.GetLayerGroup(g)->Layers.Count();
            for (int l = 0; l < LayerGroups.GetLayerGroup(g)->Layers.Count(); ++l)
                count += LayerGroups.GetLayerGroup(g)->Layers.GetLayer(l)->Objects.Count();
        }
        FManager->SaveProgressCounter = 0;
        Progress(FManager, this, psStart, count);
    }
    try {
        // The scope lives inside the try block, so it has already ended, with its undo actions
        // run, before a handler shows its message. No transaction is held open while the user
        // reads it.
        TSaveScope scope(FManager);
        SaveRows();
        scope.AfterCommit([this] {
            for (int g = 0; g < LayerGroups.Count(); ++g) {
                TMapLayerGroup* group = LayerGroups.GetLayerGroup(g);
                for (int l = 0; l < group->Layers.Count(); ++l) {
                    TMapLayer* layer = group->Layers.GetLayer(l);
                    // A layer left unwritten keeps its marks and its objects' marks.
                    if (layer->SaveSkipped || layer->Flags().Contains(lfSystemWork))
                        continue;
                    // The opposite of the test by which TMapLayer::SaveToFile stops after the
                    // layer's own row. The two have to stay in step, or objects that were not
                    // written would lose their modified mark.
                    const bool objectsWritten = (layer->Flags().Contains(lfInMemory) || layer->Flags().Contains(lfManualLoading))
                                                && !layer->LoadIncomplete;
                    if (objectsWritten)
                        for (int o = 0; o < layer->Objects.Count(); ++o) {
                            TMapObject* object = layer->Objects.GetObject(o);
                            object->SetFlagsDirect(object->Flags() - ofModified);
                        }
                    layer->SetFlags(layer->Flags() - lfModified);
                }
            }
            FModified = false;
        });
        scope.Commit();
    } catch (const EAbort&) {
        Progress(FManager, this, psFinished, 0);
        throw;
    } catch (const Exception& e) {
        // Keeps the map marked as changed, so that the edits still count as unsaved.
        FModified = true;
        ShowMessage(QStringLiteral("Error during save at stage \"") + FStage + QStringLiteral("\"\r\r") + e.Message());
    }
    Progress(FManager, this, psFinished, 0);
}

// Writes the header, lets each group save itself, then deletes stored groups that are no longer in
// memory. It opens no scope of its own and relies on the one from SaveToFile.
void TMap::SaveRows()
{
    const QString db = FManager->DatabaseName();
    Stage(QStringLiteral("Saving Map Header"));
    {
        const TParams params = MapParams({{"ID", GetID()}});
        std::unique_ptr<TkxQuery> row(MapCreateQuery(QStringLiteral("SELECT * FROM Maps WHERE MapID=:ID"), MapLive, db, &params));
        if (row->Eof()) {
            row->Append();
            row->FieldByName("MapID")->SetAsInteger(GetID());
        } else
            row->Edit();
        row->FieldByName("Description")->SetAsString(Description);
        row->FieldByName("Author")->SetAsString(Author);
        SetDate(row->FieldByName("CreatedOn"), CreatedOn);
        SetDate(row->FieldByName("LastEdit"), FManager->GetNow());
        row->FieldByName("MapType")->SetAsInteger(MapType);
        row->FieldByName("CoordSystem")->SetAsString(GetCoordSystemText());
        row->FieldByName("Zone")->SetAsInteger(Zone);
        const bool restricted = FFlags.Contains(mfRestricted);
        row->FieldByName("Restricted")->SetAsBoolean(restricted);
        // Without a restriction the four limits in the row keep their former values. They do no
        // harm, because the load reads them only when Restricted is true.
        if (restricted) {
            row->FieldByName("RestrictEast")->SetAsFloat(RestrictEast);
            row->FieldByName("RestrictWest")->SetAsFloat(RestrictWest);
            row->FieldByName("RestrictNorth")->SetAsFloat(RestrictNorth);
            row->FieldByName("RestrictSouth")->SetAsFloat(RestrictSouth);
        }
        row->Post();
    }
    for (int g = 0; g < LayerGroups.Count(); ++g)
        LayerGroups.GetLayerGroup(g)->SaveToFile();
    Stage(QStringLiteral("Flushing deleted layer groups"));
    // The keys are collected first and the deleting starts once the query is closed, so rows are
    // not removed from under an open cursor.
    std::vector<int> gone;
    {
        const TParams params = MapParams({{"ID", GetID()}});
        std::unique_ptr<TkxQuery> rows(MapCreateQuery(QStringLiteral("SELECT LayerGroupID FROM LayerGroups WHERE MapID=:ID"), MapNoClient, db, &params));
        for (; !rows->Eof(); rows->Next())
            if (!FindLayerGroupID(rows->Fields().Fields(0)->AsInteger()))
                gone.push_back(rows->Fields().Fields(0)->AsInteger());
    }
    for (int id : gone)
        DeleteLayerGroupFromFile(id);
}

// Writes the group's row, then its layers, then the group's bounds, and removes layers that are
// gone. The row comes first so that it exists before layer rows refer to it. Errors are thrown on
// with the group's name in front, around any text a layer has already added.
void TMapLayerGroup::SaveToFile()
{
    if (!FMap || FMap->ReadOnly() || FFlags.Contains(gfSystemWork))
        return;
    TMapManager* manager = FMap->Manager();
    const QString db = manager->DatabaseName();
    TCursorWaitScope cursor;
    FMap->Stage(QStringLiteral("Saving layer group ") + FDescription);
    try {
        TSaveScope scope(manager);
        const TParams params = MapParams({{"ID", GetID()}});
        const QString sql = QStringLiteral("SELECT * FROM LayerGroups WHERE LayerGroupID = :ID");
        std::unique_ptr<TkxQuery> row(MapCreateQuery(sql, MapLive, db, &params));
        if (row->Eof()) {
            row->Append();
            row->FieldByName("LayerGroupID")->SetAsInteger(GetID());
        } else
            row->Edit();
        row->FieldByName("MapID")->SetAsInteger(FMap->GetID());
        row->FieldByName("Description")->SetAsString(FDescription);
        row->FieldByName("Fixed")->SetAsBoolean(FFlags.Contains(gfFixed));
        row->FieldByName("HasData")->SetAsBoolean(FFlags.Contains(gfHasData));
        row->FieldByName("LayersLocked")->SetAsBoolean(FFlags.Contains(gfLayersLocked));
        row->FieldByName("ManualLoading")->SetAsBoolean(FFlags.Contains(gfManualLoading));
        row->Post();
        Progress(manager, FMap, psProgressing, ++manager->SaveProgressCounter);
        // The live query is closed before the layers open theirs and is opened again afterwards
        // for the bounds.
        row.reset();
        for (int l = 0; l < Layers.Count(); ++l)
            Layers.GetLayer(l)->SaveToFile();
        row.reset(MapCreateQuery(sql, MapLive, db, &params));
        // The row was posted a moment ago in this transaction, so not finding it is treated as an
        // error rather than as a reason to add it again.
        if (row->Eof())
            throw Exception(QStringLiteral("TMapLayerGroup.SaveToFile - Query corrupted in Transaction!?"));
        row->Edit();
        // The bounds are read only after the layers were saved, so a change made to them on the
        // way is stored too. An invalid rectangle is cleared in the copy, and the group's own
        // Bounds stays as it is.
        TMapRect bounds = Bounds;
        if (!MapRectValid(bounds))
            ClearBoundRect(bounds);
        SaveBoundRect(bounds, row.get());
        row->Post();
        row.reset();
        FMap->Stage(QStringLiteral("Flushing deleted layers"));
        std::vector<int> gone;
        {
            const TParams mapParams = MapParams({{"ID", FMap->GetID()}});
            // Compares all layers of the map, not only this group's, and looks each up in the
            // whole map. A layer that was moved to another group is therefore found and kept.
            std::unique_ptr<TkxQuery> rows(MapCreateQuery(QStringLiteral("SELECT LayerID FROM Layers WHERE MapID=:ID"), MapNoClient, db, &mapParams));
            for (; !rows->Eof(); rows->Next())
                if (!FMap->FindLayerID(rows->Fields().Fields(0)->AsInteger()))
                    gone.push_back(rows->Fields().Fields(0)->AsInteger());
        }
        for (int id : gone)
            FMap->DeleteLayerFromFile(id);
        scope.AfterCommit([this] { FFlags.Exclude(gfModified); });
        scope.Commit();
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& e) {
        throw Exception(QStringLiteral("Unable to save Layer Group \"") + FDescription + QStringLiteral("\"\r\r") + e.Message());
    }
}

// Writes the layer's row and, when its objects are at hand, the changed objects, and deletes rows
// of empty or missing ones. An unmodified layer returns before any query. Errors are thrown on
// with the layer's name added.
void TMapLayer::SaveToFile()
{
    // Reset before any early return, so a refusal from an earlier save does not linger.
    // TMap::SaveToFile reads it after the commit to decide whether the layer's marks may be
    // cleared.
    SaveSkipped = false;
    if (!FMap || FMap->ReadOnly() || FFlags.Contains(lfSystemWork) || !FFlags.Contains(lfModified))
        return;
    TMapManager* manager = Manager();
    const QString db = manager->DatabaseName();
    TCursorWaitScope cursor;
    FMap->Stage(QStringLiteral("Saving layer ") + FDescription);
    // Without the lock the layer is skipped with a message, not an exception, so the rest of the
    // map is still saved.
    if (!IsLockedByMe()) {
        ShowMessage(QStringLiteral("The Layer \"%1\" appears to be locked by another user whilst attempt to save modifications to the layer.  "
                                   "\r\nChanges to this layer will not be saved")
                        .arg(FDescription));
        SaveSkipped = true;
        return;
    }
    try {
        TSaveScope scope(manager);
        const TParams params = MapParams({{"ID", GetID()}});
        {
            std::unique_ptr<TkxQuery> row(MapCreateQuery(QStringLiteral("SELECT * FROM Layers WHERE LayerID=:ID"), MapLive, db, &params));
            if (row->Eof()) {
                row->Append();
                row->FieldByName("LayerID")->SetAsInteger(GetID());
            } else
                row->Edit();
            row->FieldByName("MapID")->SetAsInteger(FMap->GetID());
            row->FieldByName("LayerGroupID")->SetAsInteger(FGroup->GetID());
            row->FieldByName("Description")->SetAsString(FDescription);
            row->FieldByName("Visible")->SetAsBoolean(FFlags.Contains(lfVisible));
            row->FieldByName("Editable")->SetAsBoolean(FFlags.Contains(lfEditable));
            row->FieldByName("Fixed")->SetAsBoolean(FFlags.Contains(lfFixed));
            row->FieldByName("HasData")->SetAsBoolean(FFlags.Contains(lfHasData));
            row->FieldByName("ManualLoading")->SetAsBoolean(FFlags.Contains(lfManualLoading));
            row->FieldByName("TrackChanges")->SetAsBoolean(FFlags.Contains(lfTrackChanges));
            row->FieldByName("DataEntry")->SetAsBoolean(FFlags.Contains(lfDataEntry));
            row->FieldByName("MinViewSize")->SetAsFloat(FMinViewSize);
            row->FieldByName("MaxViewSize")->SetAsFloat(FMaxViewSize);
            // With Revision 7 in memory the row gets 8, and memory follows to 8 after the commit.
            // If the save is rolled back memory still holds 7, and the next try writes 8 again
            // instead of 9.
            row->FieldByName("Revision")->SetAsInteger(Revision + 1);
            row->FieldByName("RestrictedObjectType")->SetAsInteger(FRestrictedObjectType);
            SetDate(row->FieldByName("LastEdit"), manager->GetNow());
            row->Post();
        }
        // The revision in memory follows the stored one only once the save stands.
        scope.AfterCommit([this] { ++Revision; });
        Progress(manager, FMap, psProgressing, ++manager->SaveProgressCounter);
        // When the objects were never loaded, or only in part, just the layer's row is saved; what
        // is in the list says nothing about the stored objects. The commit is needed on this way
        // out too, as a layer saved on its own would otherwise have its row rolled back.
        if ((!FFlags.Contains(lfManualLoading) && !FFlags.Contains(lfInMemory)) || LoadIncomplete) {
            scope.Commit();
            return;
        }
        FMap->Stage(QStringLiteral("Saving Objects for Layer ") + FDescription);
        // The keys of the objects written for the first time are taken at once, in the order they
        // are written. A save that does not stand rolls the counter back, so the objects give their
        // keys back too: kept, they would be handed out again to other objects.
        std::vector<TMapObject*> keyless;
        // Picks the objects that the loop further down will either remove or write, so that none
        // of them has to fetch a key singly there. The two loops test the same conditions and must
        // be changed together. Objects marked ofNotSaved that have points get no key.
        for (int o = 0; o < Objects.Count(); ++o) {
            TMapObject* object = Objects.GetObject(o);
            if (!object->Flags().Contains(ofInMemory) || object->ObjectID != 0)
                continue;
            if ((object->PointCount() == 0 && !object->PointsUnread)
                || (object->Flags().Contains(ofModified) && !object->Flags().Contains(ofNotSaved)))
                keyless.push_back(object);
        }
        if (!keyless.empty()) {
            // Returns the first key of a block: for three objects and a result of 41 they get 41,
            // 42 and 43. The counter is touched once, however many objects are new.
            int key = manager->GetNextIDs(QStringLiteral("ObjectID"), int(keyless.size()));
            for (TMapObject* object : keyless) {
                object->SetID(key++);
                // Tells the object's save that no row can exist under this key, which spares an
                // UPDATE and a DELETE that would find nothing.
                object->FFreshKey = true;
            }
            // The list is copied into the callback, because the local one is gone when an outer
            // scope ends later.
            scope.AfterRollback([keyless] {
                for (TMapObject* object : keyless)
                    object->SetID(0);
            });
        }
        std::vector<int> remove;
        bool saved = false;
        for (int o = 0; o < Objects.Count(); ++o) {
            TMapObject* object = Objects.GetObject(o);
            if (!object->Flags().Contains(ofInMemory))
                continue;
            // An object in memory without points is deleted from the database rather than saved.
            // PointsUnread is the exception: there the missing points mean they were not read, not
            // that the object is empty.
            if (object->PointCount() == 0 && !object->PointsUnread)
                remove.push_back(object->GetID());
            else if (object->Flags().Contains(ofModified) && object->Flags().Contains(ofNotSaved))
                scope.AfterCommit([object] { object->SetFlagsDirect(object->Flags() - ofModified); });
            else if (object->Flags().Contains(ofModified)) {
                object->SaveToFile();
                saved = true;
            }
        }
        // Bounds are written after the objects, whose saves bring their own rectangles up to date,
        // and only if at least one was saved.
        if (saved) {
            std::unique_ptr<TkxQuery> row(MapCreateQuery(QStringLiteral("SELECT * FROM Layers WHERE LayerID = :ID"), MapLive, db, &params));
            if (!row->Eof()) {
                row->Edit();
                SaveBoundRect(Bounds, row.get());
                row->Post();
            }
        }
        FMap->Stage(QStringLiteral("Flushing deleted objects for Layer ") + FDescription);
        // Only for a layer completely in memory does a stored object missing from the list mean it
        // was deleted. A manually loaded layer without lfInMemory may hold just some of its
        // objects, so nothing is removed on that ground. Emptied objects are still in the list,
        // hence in present, and do not get into remove a second time.
        if (FFlags.Contains(lfInMemory) && FFlags.Contains(lfModified)) {
            QSet<int> present;
            present.reserve(Objects.Count());
            for (int o = 0; o < Objects.Count(); ++o)
                present.insert(Objects.GetObject(o)->GetID());
            std::unique_ptr<TkxQuery> rows(MapCreateQuery(QStringLiteral("SELECT ObjectID FROM Objects WHERE LayerID = :ID"), MapNoClient, db, &params));
            for (; !rows->Eof(); rows->Next()) {
                const int id = rows->Fields().Fields(0)->AsInteger();
                if (!present.contains(id))
                    remove.push_back(id);
            }
        }
        // Runs after the block above has closed its query.
        for (int id : remove)
            FMap->DeleteObjectFromFile(id);
        // Queued after the objects' callbacks, and run only if the outermost commit stands; until
        // then a repeated save still finds the layer modified and writes it again.
        scope.AfterCommit([this] { SetFlags(FFlags - lfModified); });
        scope.Commit();
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& e) {
        throw Exception(QStringLiteral("Save of Layer ") + FDescription + QStringLiteral(" failed.\r") + e.Message());
    }
}

// Writes the object's row and replaces its points. Inside a layer's save it joins that
// transaction; called alone it makes its own. A read-only map or an unmodified object is left
// quietly, while a modified one without a layer raises an exception.
void TMapObject::SaveToFile()
{
    TMap* map = GetMap();
    if (map && map->ReadOnly())
        return;
    // The layer's key is taken here as before; the trace lines are only made when the trace is on
    // (a save of many objects would otherwise build two texts for each).
    const int layerID = FLayer ? FLayer->GetID() : 0;
    if (DebugWanted())
        SendDebug(QStringLiteral("MapObjectSave: Layer: %1, Object %2").arg(layerID).arg(ObjectID));
    if (!FFlags.Contains(ofModified)) {
        if (DebugWanted())
            SendDebug(QStringLiteral("  Not Modified"));
        return;
    }
    // Such an object is never written, so its mark can go at once, without waiting for a commit.
    if (FFlags.Contains(ofNotSaved)) {
        FFlags.Exclude(ofModified);
        return;
    }
    if (!FLayer)
        throw Exception(QStringLiteral("Attempt to save object which isn't in a Layer"));
    const QString db = FManager->DatabaseName();
    TSaveScope scope(FManager);
    const int objectID = GetID(); // an object saved on its own takes its key here
    if (DebugWanted())
        SendDebug(QStringLiteral("  Layer: %1, Object %2").arg(FLayer->GetID()).arg(objectID));
    const TParams params = MapParams({{"ID", objectID}});
    {
        // The row by its key: changed when it is stored, else added.
        static const char* const columns[] = {"ExtraID",         "LayerID",      "ObjectType",   "PointTableID",    "Tag",
                                              "CreateDate",      "ExpiryDate",   "UserID",       "stLineColor",     "stLineWidth",
                                              "stLineStyle",     "stFillColor",  "stFillStyle",  "stFillChar",      "stFontColor",
                                              "stFontID",        "stFontStyle",  "stFontHeight", "stFontEscapement", "stFontOrientation",
                                              "stFontUnits",     "North",        "South",        "East",            "West"};
        // Both texts are built once from the column list, with parameters named like their
        // columns: "UPDATE Objects SET ExtraID=:ExtraID, LayerID=:LayerID, ..." and the matching
        // INSERT. A new column needs an entry in the list and one at the same place in values.
        static QString update, insert;
        if (update.isEmpty()) {
            QStringList sets, names, marks;
            for (const char* column : columns) {
                sets << QStringLiteral("%1=:%1").arg(QLatin1String(column));
                names << QLatin1String(column);
                marks << QLatin1Char(':') + QLatin1String(column);
            }
            update = QStringLiteral("UPDATE Objects SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ObjectID=:ObjectID");
            insert = QStringLiteral("INSERT INTO Objects (ObjectID, ") + names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (:ObjectID, ")
                     + marks.join(QStringLiteral(", ")) + QStringLiteral(")");
        }
        UpdateBounds();
        // Corrections go into a copy, so the rectangle made fit for storing does not replace the
        // one in memory.
        TMapRect bounds = Bounds;
        MakeBoundRectSound(bounds);
        const QVariant null;
        // Must follow the column list one for one, as values are bound by position. Unset dates
        // and a UserID of 0 or less go in as NULL, and a fill character of 0 as a space. The font
        // style is a sum of 1 for italic, 2 for underline and 4 for bold, so italic and bold
        // together give 5.
        const QVariantList values = {ExtraID,
                                     FLayer->GetID(),
                                     FObjectType,
                                     PointTableID,
                                     Tag,
                                     CreateDate > 0 ? QVariant(CreateDate) : null,
                                     ExpiryDate > 0 ? QVariant(ExpiryDate) : null,
                                     UserID > 0 ? QVariant(UserID) : null,
                                     qint64(FStyle.LineColor),
                                     int(FStyle.LineWidth),
                                     int(FStyle.LineStyle),
                                     qint64(FStyle.FillColor),
                                     int(FStyle.FillStyle),
                                     QString(QLatin1Char(FStyle.FillChar ? FStyle.FillChar : ' ')),
                                     qint64(FStyle.FontColor),
                                     FStyle.FontID,
                                     (FStyle.FontStyle.Contains(fsMapItalic) ? 1 : 0) + (FStyle.FontStyle.Contains(fsMapUnderline) ? 2 : 0)
                                         + (FStyle.FontStyle.Contains(fsMapBold) ? 4 : 0),
                                     FStyle.FontHeight,
                                     FStyle.FontEscapement,
                                     FStyle.FontOrientation,
                                     int(FStyle.FontUnits),
                                     bounds.North,
                                     bounds.South,
                                     bounds.East,
                                     bounds.West};
        // Binds all values to one of the two statements, runs it and returns the number of rows
        // touched. An UPDATE that returns 0 is the sign that the object has no row yet and the
        // INSERT must follow.
        const auto run = [&](TkxQuery& statement) {
            // The statements live on, and so do their parameters: found once, the key first.
            static std::unordered_map<const TkxQuery*, std::vector<TParam*>> found;
            std::vector<TParam*>& named = found[&statement];
            if (named.empty()) {
                // Collected in a local list and moved in only when complete. If a lookup throws,
                // the cached entry stays empty and is built again next time.
                std::vector<TParam*> list{statement.ParamByName(QStringLiteral("ObjectID"))};
                for (const char* column : columns)
                    list.push_back(statement.ParamByName(QLatin1String(column)));
                named = std::move(list);
            }
            named[0]->SetAsInteger(ObjectID);
            // Parameter 0 is the key, so values[i] belongs to named[i + 1]. Each one is set or
            // cleared on every run, since the statement still holds the values of the object
            // before.
            for (int i = 0; i < values.size(); ++i) {
                TParam* p = named[size_t(i) + 1];
                if (values[i].isNull())
                    p->Clear();
                else
                    p->SetValue(values[i]);
            }
            statement.ExecSQL();
            return statement.RowsAffected();
        };
        // The two statements of each database, found once (not by their long texts per object).
        struct TRowStatements {
            TkxQuery* Update = nullptr;
            TkxQuery* Insert = nullptr;
        };
        static QHash<QString, TRowStatements> byDatabase;
        TRowStatements& statements = byDatabase[db];
        if (!statements.Update)
            statements = {&MapStatement(db, update), &MapStatement(db, insert)};
        // A key just taken from the counter has no rows yet: its row is added and no points removed.
        if (FFreshKey || run(*statements.Update) == 0)
            run(*statements.Insert);
    }
    Progress(FManager, map, psProgressing, ++FManager->SaveProgressCounter);
    if (map)
        map->Stage(QStringLiteral("Saving object points"));
    // The flag holds for one save only. It is read and cleared here, after the row went in, so
    // that the next save updates the row and deletes the old points first.
    const bool freshKey = std::exchange(FFreshKey, false);
    // Points that were not read must not be replaced by the empty list in memory, so their stored
    // rows are left untouched.
    if (!PointsUnread) {
        const QString table = GetTableIDName(PointTableID);
        if (!freshKey)
            MapExecSQL(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ObjectID=:ID"), MapNoClient, db, &params);
        const bool text = PointTableID == 2 || PointTableID == 3;
        const int values = PointTableID >= 4 && PointTableID <= 7 ? PointTableFieldCount(PointTableID) : 0;
        // The row of a break between parts, its statement found only for an object that has one.
        const auto writeBreak = [&](int pointID) {
            // X and Y of 999 are the marker the loader recognises. The row takes a PointID of its
            // own, which keeps its place between the points on either side.
            TkxQuery& breakRow = MapStatement(db, QStringLiteral("INSERT INTO ") + table
                                                   + QStringLiteral(" (ClientID, PointID, ObjectID, X, Y, Z) VALUES (0, :PointID, :ObjectID, 999, 999, 0)"));
            breakRow.ParamByName(QStringLiteral("PointID"))->SetAsInteger(pointID);
            breakRow.ParamByName(QStringLiteral("ObjectID"))->SetAsInteger(ObjectID);
            breakRow.ExecSQL();
        };
        // A run of points between breaks goes in as few statements as its count has bits.
        const auto writeRun = [&](int first, int last, int pointID) {
            // Takes the largest power of two that fits, up to 64, until the run is used up: 100
            // points go in as 64, 32 and 4, and 200 as three times 64 and then 8. Both ends are
            // inclusive, so a last below first writes nothing.
            while (first <= last) {
                int rows = TPointRowsStatement::MaxRows;
                while (rows > last - first + 1)
                    rows /= 2;
                TPointRowsStatement& statement = TPointRowsStatement::Of(db, table, text, values, rows);
                statement.ObjectID->SetAsInteger(ObjectID);
                for (int r = 0; r < rows; ++r) {
                    const TMapPoint* point = Points.GetPoint(first + r);
                    TParam* const* row = statement.Row(r);
                    // PointIDs go up by one within the statement, and the run's base moves on by
                    // the rows written after each.
                    row[0]->SetAsInteger(pointID + r);
                    row[1]->SetAsFloat(point->GetX());
                    row[2]->SetAsFloat(point->GetY());
                    row[3]->SetAsFloat(point->GetZ());
                    // Text and values share slot 4 without clashing, because no point table has
                    // both.
                    if (text) {
                        const auto* t = dynamic_cast<const TMapPointText*>(point);
                        row[4]->SetAsString(t ? t->Text() : QString());
                    }
                    if (values > 0) {
                        // A point of another class in a value table gets dataset 0 and NULL values
                        // instead of stopping the save.
                        const auto* v = dynamic_cast<const TMapPointVar*>(point);
                        row[4]->SetAsInteger(v ? v->DatasetID : 0);
                        for (int k = 0; k < values; ++k) {
                            TParam* p = row[5 + k];
                            // Missing, invalid and null values are cleared explicitly; otherwise
                            // the value from the statement's previous use would be written.
                            if (v && k < v->Values.size() && v->Values[k].isValid() && !v->Values[k].isNull())
                                p->SetAsFloat(v->Values[k].toDouble());
                            else
                                p->Clear();
                        }
                    }
                }
                statement.Query->ExecSQL();
                first += rows;
                pointID += rows;
            }
        };
        int pointID = 0;
        int runStart = 0;
        // Runs one past the last point, so the final run is written by the same code. With 5
        // points and pfBreak on index 3, the first run gets PointIDs 0 to 2, the break row 3, and
        // the second run 4 and 5. A pfBreak on the first point is ignored, so numbering starts
        // with a real point at 0, as the loader expects. With no points nothing is written.
        for (int i = 0; i <= Points.Count(); ++i) {
            if (i < Points.Count() && (i == 0 || !Points.GetPoint(i)->Flags().Contains(pfBreak)))
                continue;
            writeRun(runStart, i - 1, pointID);
            pointID += i - runStart;
            if (i < Points.Count())
                writeBreak(pointID++);
            runStart = i;
        }
    }
    // The section's own data is saved before the commit, so it stands or falls together with the
    // object's row and points.
    if (FObjectType == otMapSection) {
        if (map)
            map->Stage(QStringLiteral("Saving Map Sections"));
        SaveSectionView(this);
    }
    // Cleared only after the outermost commit; a rollback leaves the object modified, so the next
    // save writes it again.
    scope.AfterCommit([this] { FFlags.Exclude(ofModified); });
    scope.Commit();
}
