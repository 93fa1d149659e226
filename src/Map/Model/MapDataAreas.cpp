/*
 * Resolves group and area names to keys and back by querying the data database at the time of the
 * call, with no cache shared between calls. AreaGroups reads the joined rows into memory, and
 * FindArea picks the first match from them. The combo box routines share one text format:
 * FillMapDataAreaGroups writes it, GetMapDataAreaGroup splits it and SetMapDataAreaGroupIndex
 * rebuilds it to find an item, so the three must change together. TMapGroupArea keeps the keys it
 * has found, and TMapGroupAreas owns such items.
 */
#include "src/Map/Model/MapDataAreas.h"

#include "src/Db/kxDBTables.h"
#include "src/Map/Model/dbMapUtil.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <vector>

namespace {

TMapManager* Of(TMapManager* manager)
{
    return manager ? manager : MapManager;
}

// A key that is NULL in the table arrives here as 0, which stays distinct from the -1 that the
// look-ups return for no match.
struct TAreaRow {
    QString Group;
    QString Area;
    int GroupID = 0;
    int AreaID = 0;
};

bool Same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

int IntOf(TField* field)
{
    return field->IsNull() ? 0 : field->AsInteger();
}

// The rows of the manager's areas joined to their groups, in group and area order.
std::vector<TAreaRow> AreaGroups(TMapManager* manager, bool onlyJoined = true)
{
    TMapManager* m = Of(manager);
    m->NeedDataDatabase();
    // DataAreaGroupsSQL or DataAreasSQL is chosen here, but both must return the columns Group,
    // Area, GroupID and AreaID, since the loop reads them by name.
    std::unique_ptr<TkxQuery> q(MapCreateQuery(onlyJoined ? m->DataAreaGroupsSQL : m->DataAreasSQL, MapNoClient, m->DataDatabaseName()));
    std::vector<TAreaRow> rows;
    for (; !q->Eof(); q->Next())
        rows.push_back({q->FieldByName("Group")->AsString(), q->FieldByName("Area")->AsString(), IntOf(q->FieldByName("GroupID")),
                        IntOf(q->FieldByName("AreaID"))});
    return rows;
}

// The result points into rows, so the caller must keep the vector alive while using it. When
// several rows match, the query's order decides which one is returned.
const TAreaRow* FindArea(const std::vector<TAreaRow>& rows, const std::function<bool(const TAreaRow&)>& match)
{
    for (const TAreaRow& row : rows)
        if (match(row))
            return &row;
    return nullptr;
}

// With the captions "Farm" and "Paddock" this reads "No Farm / Paddock assigned".
QString NotAssignedText(TMapManager* m)
{
    return QStringLiteral("No ") + m->GroupCaption + QStringLiteral(" / ") + m->AreaCaption + QStringLiteral(" assigned");
}

// Gives the first column of the first row. No row gives an empty text, so callers cannot tell a
// missing row from an empty name.
QString FirstText(TMapManager* m, const QString& sql, const TParams& params)
{
    std::unique_ptr<TkxQuery> q(MapCreateQuery(sql, MapNoClient, m->DataDatabaseName(), &params));
    return q->Eof() ? QString() : q->Fields().Fields(0)->AsString();
}

} // namespace

int MapGetGroupID(const QString& group, TMapManager* manager)
{
    TMapManager* m = Of(manager);
    // The unassigned caption is compared exactly, case included, and answered before the database
    // is opened.
    if (group == m->GroupUnassignedText)
        return -1;
    m->NeedDataDatabase();
    // The groups are read through and compared in memory with Same, which keeps the match free of
    // case whatever the database's own text comparison does.
    std::unique_ptr<TkxQuery> q(MapCreateQuery(m->DataGroupsSQL, MapNoClient, m->DataDatabaseName()));
    for (; !q->Eof(); q->Next())
        if (Same(q->FieldByName("Group")->AsString(), group))
            return IntOf(q->FieldByName("GroupID"));
    return -1;
}

int MapGetGroupIDFromArea(const QString& area, TMapManager* manager)
{
    const auto rows = AreaGroups(manager);
    const TAreaRow* row = FindArea(rows, [&](const TAreaRow& r) { return Same(r.Area, area); });
    return row ? row->GroupID : -1;
}

int MapGetAreaID(int groupID, const QString& area, TMapManager* manager)
{
    const auto rows = AreaGroups(manager);
    const TAreaRow* row = nullptr;
    // The not-assigned marker first looks for an area whose group name is empty. If there is none,
    // the plain look-up below runs with the marker itself as the GroupID.
    if (groupID == MapNotAssignedItem)
        row = FindArea(rows, [&](const TAreaRow& r) { return r.Group.isEmpty() && Same(r.Area, area); });
    if (!row)
        row = FindArea(rows, [&](const TAreaRow& r) { return r.GroupID == groupID && Same(r.Area, area); });
    return row ? row->AreaID : -1;
}

int MapGetAreaID(const QString& group, const QString& area, TMapManager* manager)
{
    TMapManager* m = Of(manager);
    const auto rows = AreaGroups(m);
    const TAreaRow* row = nullptr;
    // As in the overload by GroupID, the unassigned caption first means an area with an empty
    // group name; failing that, the caption is tried as an ordinary group name.
    if (group == m->GroupUnassignedText)
        row = FindArea(rows, [&](const TAreaRow& r) { return r.Group.isEmpty() && Same(r.Area, area); });
    if (!row)
        row = FindArea(rows, [&](const TAreaRow& r) { return Same(r.Group, group) && Same(r.Area, area); });
    return row ? row->AreaID : -1;
}

int MapGetAreaID(const QString& area, TMapManager* manager)
{
    const auto rows = AreaGroups(manager, false);
    const TAreaRow* row = FindArea(rows, [&](const TAreaRow& r) { return Same(r.Area, area); });
    return row ? row->GroupID : -1;
}

// When no row has the key, group and area are left as the caller passed them and the result is
// false.
bool MapGetGroupArea(int areaID, QString& group, QString& area, TMapManager* manager)
{
    const auto rows = AreaGroups(manager);
    const TAreaRow* row = FindArea(rows, [&](const TAreaRow& r) { return r.AreaID == areaID; });
    if (!row)
        return false;
    group = row->Group;
    area = row->Area;
    return true;
}

QString MapGetGroupArea(int areaID, TMapManager* manager)
{
    QString group, area;
    return MapGetGroupArea(areaID, group, area, manager) ? group + QStringLiteral(" / ") + area : QString();
}

QString MapGetGroup(int groupID, TMapManager* manager)
{
    TMapManager* m = Of(manager);
    m->NeedDataDatabase();
    return FirstText(m, QStringLiteral("SELECT [Group] FROM DataGroups WHERE GroupID=:GroupID"), MapParams({{"GroupID", groupID}}));
}

QString MapGetArea(int groupID, int areaID, TMapManager* manager)
{
    TMapManager* m = Of(manager);
    m->NeedDataDatabase();
    // Both keys must match, so an AreaID filed under another group gives an empty text.
    return FirstText(m, QStringLiteral("SELECT Area FROM DataAreas WHERE AreaID=:AreaID AND GroupID=:GroupID"),
                     MapParams({{"AreaID", areaID}, {"GroupID", groupID}}));
}

QString MapGetGroupArea(int groupID, int areaID, TMapManager* manager)
{
    TMapManager* m = Of(manager);
    const QString area = MapGetArea(groupID, areaID, m);
    // The group is queried only once the area is known, because a missing area already settles the
    // answer.
    const QString group = area.isEmpty() ? QString() : MapGetGroup(groupID, m);
    if (area.isEmpty() || group.isEmpty())
        return NotAssignedText(m);
    return area + QStringLiteral(" / ") + group;
}

QString MapGetGroupArea(const QString& group, const QString& area, TMapManager* manager)
{
    if (group.isEmpty() || area.isEmpty())
        return NotAssignedText(Of(manager));
    return group + QStringLiteral(" / ") + area;
}

void FillMapDataGroupsDefault(TObject* control, const QString&, bool withNotAssigned, TMapManager* manager)
{
    TMapManager* m = Of(manager);
    try {
        // A control that is not a combo box is left alone without an error, unlike in
        // FillMapDataAreaGroups.
        auto* combo = dynamic_cast<TComboBox*>(control);
        if (!combo)
            return;
        m->NeedDataDatabase();
        std::unique_ptr<TkxQuery> q(MapCreateQuery(m->DataGroupsSQL, MapNoClient, m->DataDatabaseName()));
        TStrings& items = combo->Items();
        items.BeginUpdate();
        items.Clear();
        for (; !q->Eof(); q->Next())
            items.AddObject(q->FieldByName("Group")->AsString(), IntToObj(IntOf(q->FieldByName("GroupID"))));
        // Inserted at 0 after the groups are in, so the item selected below is this one when it
        // was asked for.
        if (withNotAssigned)
            items.InsertObject(0, QStringLiteral("(Not assigned to a ") + m->GroupCaption + QLatin1Char(')'), IntToObj(MapNotAssignedItem));
        items.EndUpdate();
        if (items.Count() > 0)
            combo->SetItemIndex(0);
    } catch (const EAbort&) {
        // EAbort is passed on to the caller, while other exceptions go to the manager's
        // HandleException. Its handler must stand before the one for Exception, which would
        // otherwise take it.
        throw;
    } catch (const Exception& e) {
        m->HandleException(e, QStringLiteral("Fill Map Data Groups"));
    }
}

void FillMapDataGroups(TObject* control, bool withNotAssigned, TMapManager* manager)
{
    FillMapDataGroupsDefault(control, QString(), withNotAssigned, manager);
}

void FillMapDataAreaGroups(TObject* component, bool withNotAssigned, const std::function<void(TObject*)>& onClick, TMapManager* manager)
{
    TMapManager* m = Of(manager);
    try {
        if (auto* combo = dynamic_cast<TComboBox*>(component)) {
            // The rows are read before the list is touched, so a failing query leaves the old
            // items in place.
            const auto rows = AreaGroups(m);
            // The selected text is saved before Clear removes it. It is looked for again after the
            // refill, and the first item is the fallback.
            const QString remembered = combo->ItemIndex() >= 0 ? combo->Items()[combo->ItemIndex()] : QString();
            TStrings& items = combo->Items();
            items.BeginUpdate();
            items.Clear();
            for (const TAreaRow& row : rows)
                items.AddObject(row.Area + QStringLiteral(" / ") + row.Group, IntToObj(row.Area.size()));
            if (withNotAssigned)
                items.InsertObject(0, QStringLiteral("(Not assigned to a ") + m->GroupCaption + QStringLiteral(" / ") + m->AreaCaption + QLatin1Char(')'),
                                   IntToObj(MapNotAssignedItem));
            items.EndUpdate();
            const int again = items.IndexOf(remembered);
            if (again >= 0)
                combo->SetItemIndex(again);
            else if (items.Count() > 0)
                combo->SetItemIndex(0);
        } else if (auto* menu = dynamic_cast<TMenuItem*>(component)) {
            const auto rows = AreaGroups(m);
            menu->Clear();
            TMenuItem* groupItem = nullptr;
            QString current;
            for (const TAreaRow& row : rows) {
                // The sub-items rely on rows of one group standing together: the order Home, Hill,
                // Home would give two Home entries. The test for a null groupItem matters when the
                // first row's group name is empty, since it then equals the initial current.
                if (!groupItem || row.Group != current) {
                    current = row.Group;
                    groupItem = new TMenuItem(menu->Owner(), QString(), row.Group);
                    groupItem->SetTag(row.GroupID);
                    menu->Add(groupItem);
                }
                auto* item = new TMenuItem(menu->Owner(), QString(), row.Area);
                item->SetTag(row.AreaID);
                if (onClick)
                    item->OnClick = onClick;
                groupItem->Add(item);
            }
        } else
            throw Exception(QStringLiteral("Internal Error"));
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& e) {
        m->HandleException(e, QStringLiteral("Fill Map Data Area Groups"));
    }
}

void GetMapDataAreaGroup(TObject* control, QString& group, QString& area)
{
    group.clear();
    area.clear();
    auto* combo = dynamic_cast<TComboBox*>(control);
    if (!combo || combo->ItemIndex() < 0)
        return;
    const QString text = combo->Items()[combo->ItemIndex()];
    const int n = int(ObjToInt(combo->Items().Objects(combo->ItemIndex())));
    // The not-assigned item carries MapNotAssignedItem, a negative number, instead of a length, so
    // both names stay empty.
    if (n < 0)
        return;
    // The stored length splits the text even when a name itself contains " / ". For "North / Home"
    // the length is 5: left(5) gives "North", and mid(8) skips the three separator characters and
    // gives "Home".
    area = text.left(n);
    group = text.mid(n + 3, 999);
}

void GetMapDataAreaGroup(TObject* control, int& groupID, int& areaID, TMapManager* manager)
{
    auto* combo = dynamic_cast<TComboBox*>(control);
    // The not-assigned item is caught here because the text overload returns empty names for it,
    // which would then be looked up as if they were real names.
    if (combo && combo->ItemIndex() >= 0 && ObjToInt(combo->Items().Objects(combo->ItemIndex())) == MapNotAssignedItem) {
        groupID = areaID = -1;
        return;
    }
    QString group, area;
    GetMapDataAreaGroup(control, group, area);
    groupID = MapGetGroupID(group, manager);
    areaID = MapGetAreaID(groupID, area, manager);
}

void SetMapDataAreaGroupIndex(TObject* control, int groupID, int areaID, TMapManager* manager)
{
    // Must have the same form as the items made by FillMapDataAreaGroups, area first. A pair that
    // is not listed selects the first item instead.
    const QString text = MapGetArea(groupID, areaID, manager) + QStringLiteral(" / ") + MapGetGroup(groupID, manager);
    auto* combo = dynamic_cast<TComboBox*>(control);
    if (!combo)
        throw Exception(QStringLiteral("Invalid Control"));
    const int index = combo->Items().IndexOf(text);
    if (index >= 0)
        combo->SetItemIndex(index);
    else if (combo->Items().Count() > 0)
        combo->SetItemIndex(0);
}

// A null manager is stored as it is and resolved at each look-up, so the item then follows
// whatever MapManager is at that moment.
TMapGroupArea::TMapGroupArea(const QString& group, const QString& area, TMapManager* manager)
    : Group(group), Area(area), FManager(manager)
{
}

// An unknown key still gives an item, with empty names and an AreaID of 0. GroupID is not filled
// in here; GetGroupID finds it from the name when first asked.
std::unique_ptr<TMapGroupArea> TMapGroupArea::CreateFromAreaID(int areaID, TMapManager* manager)
{
    auto item = std::make_unique<TMapGroupArea>(QString(), QString(), manager);
    item->AreaID = MapGetGroupArea(areaID, item->Group, item->Area, manager) ? areaID : 0;
    return item;
}

bool TMapGroupArea::Equals(const QString& group, const QString& area) const
{
    return Same(Group, group) && Same(Area, area);
}

// A key of 0 or below counts as not yet known. A found key is kept, even if Group or Area is
// changed later, while a failed look-up is tried again on the next call.
int TMapGroupArea::GetAreaID()
{
    if (AreaID <= 0)
        AreaID = MapGetAreaID(Group, Area, FManager);
    return AreaID;
}

int TMapGroupArea::GetGroupID()
{
    if (GroupID <= 0)
        GroupID = MapGetGroupID(Group, FManager);
    return GroupID;
}

TMapGroupAreas::~TMapGroupAreas()
{
    Clear();
}

// With dupAccept the search is skipped and a new item is added each time. The list owns the item
// returned, whether new or already there, so the caller must not delete it.
TMapGroupArea* TMapGroupAreas::AddGroupArea(const QString& group, const QString& area)
{
    if (Duplicates != dupAccept) {
        const int existing = IndexOf(group, area);
        if (existing >= 0) {
            if (Duplicates == dupError)
                throw Exception(QStringLiteral("Attemp to add duplicate Group/Area to list!"));
            return At(existing);
        }
    }
    auto* item = new TMapGroupArea(group, area, FManager);
    Add(item);
    return item;
}

// Replaces the whole list, so pointers to earlier items become invalid. The keys are copied from
// the rows, which spares the items a query for each positive key, and Duplicates is not consulted.
void TMapGroupAreas::Fill()
{
    Clear();
    for (const TAreaRow& row : AreaGroups(FManager)) {
        auto* item = new TMapGroupArea(row.Group, row.Area, FManager);
        item->GroupID = row.GroupID;
        item->AreaID = row.AreaID;
        Add(item);
    }
}

int TMapGroupAreas::IndexOf(const QString& group, const QString& area) const
{
    for (int i = 0; i < Count(); ++i)
        if (At(i)->Equals(group, area))
            return i;
    return -1;
}

// Frees the items before the base list drops its pointers; after TMapList::Clear they could no
// longer be reached.
void TMapGroupAreas::Clear()
{
    for (int i = 0; i < Count(); ++i)
        delete At(i);
    TMapList::Clear();
}

void CorrectDataAreasAndGroups(TMapManager* manager)
{
    TMapManager* m = Of(manager);
    m->NeedDataDatabase();
    const QString database = m->DataDatabaseName();
    // The repair is one job: every row mended, or none.
    TMapTransaction transaction(database);
    {
        // Groups are mended before areas, because the areas below copy their GroupID from this
        // table. In the other order, an area of a group without a key would read NULL and be given
        // 0.
        std::unique_ptr<TkxQuery> groups(
            MapCreateQuery(QStringLiteral("SELECT * FROM DataGroups WHERE GroupID IS NULL"), TkxMapSQLOptions{spMapRequestLive}, database));
        for (; !groups->Eof(); groups->Next()) {
            groups->Edit();
            groups->FieldByName("GroupID")->SetAsInteger(m->GetNextID(QStringLiteral("GroupID")));
            groups->Post();
        }
    }
    std::unique_ptr<TkxQuery> areas(MapCreateQuery(QStringLiteral("SELECT * FROM DataAreas WHERE AreaID IS NULL or GroupID IS NULL"),
                                                   TkxMapSQLOptions{spMapRequestLive}, database));
    for (; !areas->Eof(); areas->Next()) {
        if (areas->FieldByName("GroupID")->IsNull()) {
            // The stored name is bound: a farm may be called anything, quotes included.
            const TParams params = MapParams({{"Grp", areas->FieldByName("Group")->AsString()}});
            std::unique_ptr<TkxQuery> group(
                MapCreateQuery(QStringLiteral("SELECT GroupID FROM DataGroups WHERE DataGroups.[Group]=:Grp"), MapNoClient, database, &params));
            // No matching group and a group with a NULL key both give 0. A stored 0 is no longer
            // NULL, so a later run does not select the area for its GroupID again.
            const int groupID = group->Eof() ? 0 : IntOf(group->Fields().Fields(0));
            group.reset();
            areas->Edit();
            areas->FieldByName("GroupID")->SetAsInteger(groupID);
            areas->Post();
        }
        // Tested separately from GroupID, since a row may lack either key or both; a row lacking
        // both is edited and posted twice.
        if (areas->FieldByName("AreaID")->IsNull()) {
            areas->Edit();
            areas->FieldByName("AreaID")->SetAsInteger(m->GetNextID(QStringLiteral("AreaID")));
            areas->Post();
        }
    }
    // Closes the live query on DataAreas before the transaction is committed.
    areas.reset();
    transaction.Commit();
}
