// Saved layouts of the traits and weights browser and of the individual-animal data export.

#include "Shared/Common/BrowseLayouts.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/Vcl.h"

#include <QHash>
#include <QScopeGuard>

// Compares names by the database's own rules, so whether case matters is decided there and not
// here.
bool BrowseLayoutNameExists(const QString& name)
{
    auto q = OpenQuery(QStringLiteral("SELECT Layout FROM SA_BrowseLayout WHERE (Layout = :Layout)"), {{"Layout", name}}, ooReRaise);
    return !q->Eof();
}

bool BrowseLayoutExists(int layoutID)
{
    auto q = OpenQuery(QStringLiteral("SELECT Layout FROM SA_BrowseLayout WHERE (LayoutID = :LayoutID)"), {{"LayoutID", layoutID}}, ooReRaise);
    return !q->Eof();
}

int BrowseLayoutIDOfName(const QString& name)
{
    // If several layouts share the name, the sort makes the lowest ID the answer, so repeated
    // calls agree.
    auto q = OpenQuery(QStringLiteral("SELECT LayoutID FROM SA_BrowseLayout WHERE (Layout = :Layout) ORDER BY LayoutID"), {{"Layout", name}}, ooReRaise);
    return q->Eof() ? 0 : q->FieldByName(QStringLiteral("LayoutID"))->AsInteger();
}

// Starts no transaction of its own. SaveBrowseLayoutItems calls it inside one, so the name and the
// entries are committed together; a direct caller that needs the same must open a scope itself.
void SaveBrowseLayout(int layoutID, const QString& name)
{
    if (BrowseLayoutExists(layoutID))
        ExecuteSQL(QStringLiteral("UPDATE SA_BrowseLayout SET Layout = :Layout WHERE (LayoutID = :LayoutID)"), {{"Layout", name}, {"LayoutID", layoutID}});
    else
        ExecuteSQL(QStringLiteral("INSERT INTO SA_BrowseLayout (ClientID, LayoutID, Layout) VALUES (:ClientID, :LayoutID, :Layout)"),
                   {{"ClientID", CurrentClientID()}, {"LayoutID", layoutID}, {"Layout", name}});
}

bool DeleteBrowseLayout(int layoutID)
{
    // No and Cancel both end here, before a transaction is started or a row touched.
    if (AskYesNoCancel(QStringLiteral("Layout"), QStringLiteral("Delete Layout"), QStringLiteral("Do you want to delete this layout?")) != TavMsgYes)
        return false;
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    // Both tables hold rows under the same LayoutID, so they are emptied for it between the start
    // of the transaction and its Commit. Otherwise entries could outlive their layout.
    for (const char* table : {"SA_BrowseLayout", "SA_BrowseLayoutTraits"})
        ExecuteSQL(QStringLiteral("DELETE FROM %1 WHERE (LayoutID = :LayoutID)").arg(QLatin1String(table)), {{"LayoutID", layoutID}});
    transaction.Commit();
    return true;
}

void FillBrowseLayoutMenu(TMenuItem* item)
{
    // The menu is rebuilt from the table on each call; without clearing it first, a second call
    // would list every layout twice.
    item->Clear();
    auto q = OpenQuery(QStringLiteral("SELECT LayoutID, Layout FROM SA_BrowseLayout ORDER BY Layout"), ooReRaise);
    for (q->First(); !q->Eof(); q->Next()) {
        // "&" in a name is shown as it stands, not as an accelerator.
        auto* entry = new TMenuItem(item, QString(), q->FieldByName(QStringLiteral("Layout"))->AsString().replace(QLatin1Char('&'), QStringLiteral("&&")));
        // The tag identifies the layout when the entry is chosen. The caption can't serve for
        // that, as its "&" signs have been doubled.
        entry->SetTag(q->FieldByName(QStringLiteral("LayoutID"))->AsInteger());
        item->Add(entry);
    }
    item->SetEnabled(item->Count() > 0);
}

void SaveBrowseLayoutItems(int layoutID, const QString& name, const QList<int>& itemIDs)
{
    PushBusyCursor();
    // The guard pops the busy cursor on every way out, including an exception from one of the
    // statements below, so pushes and pops stay paired.
    const auto reset = qScopeGuard([] { PopBusyCursor(); });
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    SaveBrowseLayout(layoutID, name);
    // The old entries' orders, by item ID or, for entries without one, by name.
    struct TOldEntry {
        int TraitID;
        QString TraitName;
        int Order;
    };
    // The orders must be read before the DELETE below, which removes the only stored copy of them.
    QList<TOldEntry> old;
    {
        auto q = OpenQuery(QStringLiteral("SELECT * FROM SA_BrowseLayoutTraits WHERE (LayoutID = :LayoutID)"), {{"LayoutID", layoutID}}, ooReRaise);
        for (q->First(); !q->Eof(); q->Next())
            old << TOldEntry{q->FieldByName(QStringLiteral("TraitID"))->AsInteger(), q->FieldByName(QStringLiteral("TraitName"))->AsString(),
                             q->FieldByName(QStringLiteral("TraitOrder"))->AsInteger()};
    }
    ExecuteSQL(QStringLiteral("DELETE FROM SA_BrowseLayoutTraits WHERE (LayoutID = :LayoutID)"), {{"LayoutID", layoutID}});
    // Writes one row per list element and doesn't look for duplicates itself. TraitName is bound
    // as an empty Variant, so its type is given explicitly as ftString.
    for (int id : itemIDs)
        ExecuteSQL(QStringLiteral("INSERT INTO SA_BrowseLayoutTraits (ClientID, LayoutID, TraitID, TraitName, TraitOrder) VALUES (:ClientID, :LayoutID, "
                                  ":TraitID, :TraitName, 0)"),
                   {{"ClientID", CurrentClientID()}, {"LayoutID", layoutID}, {"TraitID", id}, {"TraitName", Variant(), ftString}});
    // Puts known orders back on the rows just written. With old entries 5 (order 2) and 7 (order
    // 1) and new items 7 and 9, the update for 5 matches no row, 7 gets its 1 back and 9 stays at
    // 0, so loading returns 9, then 7.
    for (const TOldEntry& e : old) {
        if (e.TraitID >= 1)
            ExecuteSQL(QStringLiteral("UPDATE SA_BrowseLayoutTraits SET TraitOrder = :TraitOrder WHERE (LayoutID = :LayoutID) AND (TraitID = :TraitID)"),
                       {{"TraitOrder", e.Order}, {"LayoutID", layoutID}, {"TraitID", e.TraitID}});
        else
            ExecuteSQL(QStringLiteral("UPDATE SA_BrowseLayoutTraits SET TraitOrder = :TraitOrder WHERE (LayoutID = :LayoutID) AND (TraitName = :TraitName)"),
                       {{"TraitOrder", e.Order}, {"LayoutID", layoutID}, {"TraitName", e.TraitName}});
    }
    // Everything since the scope was opened, the name included, becomes permanent here. An
    // exception earlier leaves the function without reaching this call.
    transaction.Commit();
}

QList<int> LoadBrowseLayoutItems(int layoutID)
{
    QList<int> ids;
    // The sort decides the order of the returned list. Items new at the last save have order 0 and
    // so come before those with a positive order.
    auto q = OpenQuery(QStringLiteral("SELECT * FROM SA_BrowseLayoutTraits WHERE (LayoutID = :LayoutID) ORDER BY TraitOrder"), {{"LayoutID", layoutID}},
                       ooReRaise);
    for (q->First(); !q->Eof(); q->Next())
        if (const int id = q->FieldByName(QStringLiteral("TraitID"))->AsInteger(); id != 0)
            ids << id;
    return ids;
}
