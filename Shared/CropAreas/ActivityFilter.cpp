/*
 * Holds the run's activity filter in one function-local static and answers queries from it.
 * Loading replays the table's flags through the same setter that other callers use, and saving
 * writes the hidden list back. Both setters rebuild the set of record kinds at once, so reading it
 * is a plain lookup.
 */
#include "Shared/CropAreas/ActivityFilter.h"

#include "Shared/Common/RecsCvt.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"

#include <QScopeGuard>

namespace {

struct TActivityLists {
    QList<int> Disabled;
    QList<int> Hidden;
    TRecsIDSet Kinds;
};

TActivityLists& Lists()
{
    static TActivityLists lists;
    return lists;
}

void RebuildKinds()
{
    TActivityLists& l = Lists();
    l.Kinds.Clear();
    // Each activity once: an activity without a record kind says so once.
    QList<int> ids = l.Hidden;
    // Disabled IDs are merged in as well, because showing an activity takes it out of the hidden
    // list only.
    for (int id : l.Disabled)
        if (!ids.contains(id))
            ids.append(id);
    for (int id : ids) {
        // A kind above MaxKind does not fit the set and is left out.
        const int kind = GetRecsIDForActivityID(id);
        if (kind <= TRecsIDSet::MaxKind)
            l.Kinds.Include(kind);
    }
}

// Adding twice leaves one entry, so a list never gathers duplicates through here.
void Put(QList<int>& list, int id, bool in)
{
    if (in) {
        if (!list.contains(id))
            list.append(id);
    } else {
        list.removeAll(id);
    }
}

} // namespace

void LoadActivityFilter()
{
    TkxQuery* q = FetchSQL(QStringLiteral("SELECT * FROM Activities WHERE ActivityID<100"));
    const auto clear = qScopeGuard([] { ClearSQL(); });
    // Cleared before the Active test, so a query that did not open leaves nothing disabled, while
    // earlier hides stay.
    ClearActivityFilter();
    if (!q->Active())
        return;
    for (q->First(); !q->Eof(); q->Next()) {
        const int id = q->FieldByName("ActivityID")->AsInteger();
        if (id != 0)
            SetActivityEnabled(id, !q->FieldByName("Disabled")->AsBoolean());
    }
}

void SaveActivityFilter()
{
    TkxQuery* q = FetchSQL(QStringLiteral("SELECT * FROM [Activities] WHERE [ActivityID] < 100"), true);
    const auto clear = qScopeGuard([] { ClearSQL(); });
    if (!q->Active())
        return;
    for (q->First(); !q->Eof(); q->Next()) {
        const int id = q->FieldByName("ActivityID")->AsInteger();
        if (id == 0)
            continue;
        q->Edit();
        q->FieldByName("Disabled")->SetAsBoolean(!IsActivityShown(id));
        q->Post();
    }
}

void ClearActivityFilter()
{
    Lists().Disabled.clear();
    Lists().Kinds.Clear();
}

void SetActivityEnabled(int ActivityID, bool Enabled)
{
    Put(Lists().Disabled, ActivityID, !Enabled);
    Put(Lists().Hidden, ActivityID, !Enabled);
    RebuildKinds();
}

void SetActivityShown(int ActivityID, bool Shown)
{
    Put(Lists().Hidden, ActivityID, !Shown);
    RebuildKinds();
}

bool IsActivityEnabled(int ActivityID)
{
    return !Lists().Disabled.contains(ActivityID);
}

bool IsActivityShown(int ActivityID)
{
    return !Lists().Hidden.contains(ActivityID);
}

bool IsActivityFilterActive()
{
    // With 3 and 7 hidden and only 3 disabled, 7 makes this true.
    for (int id : Lists().Hidden)
        if (!Lists().Disabled.contains(id))
            return true;
    return false;
}

const TRecsIDSet& HiddenRecsIDs()
{
    // The reference is to the live set, so its contents change with the next setter call.
    return Lists().Kinds;
}

void RefreshActiveActivities()
{
    LoadActivityFilter();
}

void FreeActivityFilter()
{
    Lists() = TActivityLists();
}
