// Mob and category outlines, lookups by name, the pick lists of shearings and mating seasons and the
// checks of the wizard pages' work lines.

#include "Livestock/Entry/ls_Globals.h"

#include "Livestock/Entry/ls_GlobalsRows.h"
#include "Shared/Common/RecsCvt.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalLists.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbLSBrowse.h"
#include "Shared/db/dbLSData.h"
#include "Shared/db/dbListsFill.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <QSet>
#include <set>

using namespace LsRows;

namespace {

// Holds the addresses of the TLivestockListObject instances that exist now: the constructor adds
// one, the destructor takes it out and IsListObject asks for it. The set is a local static, so it
// is built on the first call, whichever list object happens to be created first.
QSet<const TObject*>& LiveListObjects()
{
    static QSet<const TObject*> live;
    return live;
}

// Frees the attached object when it is one of the livestock lists'.
void FreeAttached(TObject*& slot)
{
    // Data slots and string-list objects can also carry other things, such as integers stored as
    // pointers by IntToObj. What neither test recognises is left in its slot and not deleted.
    if (TMobObj::IsMobObj(slot) || TLivestockListObject::IsListObject(slot)) {
        // The slot is emptied before the delete, so whatever runs during destruction finds null
        // there and not a half-destroyed object.
        TObject* object = slot;
        slot = nullptr;
        delete object;
    }
}

// Stands in for a null or empty category name and for a null sub-category name, so the mob still
// appears in the outline.
const QString UnknownPleaseFix = QStringLiteral("<Unknown - Please Fix>");

// Gives null for a null node and for a node whose Data is something else, such as the headings
// made with nullptr below. The static_cast relies on IsMobObj having been asked first.
TMobObj* MobOfNode(TOutlineNode* node)
{
    return node && TMobObj::IsMobObj(node->Data) ? static_cast<TMobObj*>(node->Data) : nullptr;
}

// Runs a search of an outline; a failure is shown with the message and gives -1.
template <class F>
int GuardedSearch(const char* message, F search)
{
    // Handlers are tried in order, so EAbort stands first: an abort goes on to the caller without
    // a message, and the general handler cannot swallow it.
    try {
        return search();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QString::fromLatin1(message));
    }
    // Reached after a failure has been shown. The searches return -1 for no match as well, so
    // callers cannot tell the two cases apart.
    return -1;
}

} // namespace

TLivestockListObject::TLivestockListObject()
{
    // Registration happens in this base constructor, so a derived entry such as TMobListObj is
    // known without doing anything itself.
    LiveListObjects().insert(this);
}

TLivestockListObject::~TLivestockListObject()
{
    // Once the address is gone from the set, a stale pointer to it is no longer taken for a list
    // entry, unless a new list object is later created at the same address.
    LiveListObjects().remove(this);
}

// The pointer is looked up by value and not followed, which is why it may be asked about a slot
// whose content is unknown. Null gives false.
bool TLivestockListObject::IsListObject(const TObject* object)
{
    return object && LiveListObjects().contains(object);
}

// Empties an outline, a control with a string list or a bare string list, and deletes the mob and
// list entries attached to it. A control of another kind is left as it is. The fill routines here
// call it first, so attached entries must belong to one list alone.
void ClearMobList(TObject* control)
{
    if (auto* outline = dynamic_cast<TCustomMultiOutline*>(control)) {
        // Outline nodes count from 1 up to and including GetItemCount, while the string lists
        // below count from 0.
        for (int i = 1; i <= outline->GetItemCount(); ++i)
            FreeAttached(outline->Items(i)->Data);
        outline->Clear();
        return;
    }
    TStringList* items = ListItems(control);
    if (!items)
        items = dynamic_cast<TStringList*>(control);
    if (!items)
        return;
    for (int i = 0; i < items->Count(); ++i) {
        // This is a local copy of the pointer, so FreeAttached clears just the copy. SetObjects
        // then clears the slot in the list itself, and the list holds no dangling pointer until
        // Clear.
        TObject* object = items->Objects(i);
        FreeAttached(object);
        items->SetObjects(i, nullptr);
    }
    items->Clear();
    // This combo needs ApplyList after its items change; FillSubCategoryCombo ends the same way.
    if (auto* ww = dynamic_cast<TwwDBComboBox*>(control))
        ww->ApplyList();
}

// Builds a two-level outline in one pass over the sorted query: a heading for a category, with its
// mobs as children. Nodes carry TMobListObj entries, which FindMobInOutline later reads.
void FillMobCategoryOutline(TCustomMultiOutline* outline)
{
    PushBusyCursor();
    // Scope guards run in reverse order on leaving, so EndUpdate comes before the cursor is
    // restored. Both also run when the query throws, which ooReRaise lets through.
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    outline->BeginUpdate();
    const auto end = qScopeGuard([outline] { outline->EndUpdate(); });
    // The old entries go before the query is opened, so a failing query leaves the outline empty
    // and not showing outdated mobs.
    ClearMobList(outline);
    // The mobs joined to both category tables, so a mob whose category row is gone is left out.
    QString sql = QStringLiteral("SELECT LS_MobsList.ClientID, LS_MobsList.MobID, LS_MobsList.MobCode, LS_MobsList.NickName, LS_MobsList.CatID, "
                                 "LS_MobsList.SubCatID, LS_Categories.Category, LS_SubCats.SubCategory, LS_MobsList.Current FROM (LS_MobsList INNER "
                                 "JOIN LS_Categories ON LS_MobsList.CatID = LS_Categories.CatID) INNER JOIN LS_SubCats ON (LS_MobsList.CatID = "
                                 "LS_SubCats.CatID) AND (LS_MobsList.SubCatID = LS_SubCats.SubCatID)");
    // The condition is inserted while the statement still has no ORDER BY; the sort is appended
    // afterwards.
    InsertSQLWhere(sql, QStringLiteral("ls_mobslist.TransferedIN = False"));
    sql += QStringLiteral(" ORDER BY LS_Categories.Category, ls_mobslist.MobCode");
    auto q = OpenQuery(sql, ooReRaise);
    QString lastCategory;
    bool first = true;
    int root = 0;
    for (q->First(); !q->Eof(); q->Next()) {
        const QString category = IsNull(q.get(), "Category") || Text(q.get(), "Category").isEmpty() ? UnknownPleaseFix : Text(q.get(), "Category");
        // Makes a new object on each call because ClearMobList deletes the Data of each node. One
        // entry shared by a heading and its first mob would be deleted twice.
        auto entry = [&] {
            auto* e = new TMobListObj;
            e->ClientID = Integer(q.get(), "ClientID");
            e->CatID = Integer(q.get(), "CatID");
            e->Category = category;
            // The code and the name both depend on SubCategory being null: then the code becomes X
            // and the name the placeholder, whatever SubCatID holds.
            e->SubCatID = IsNull(q.get(), "SubCategory") ? QStringLiteral("X") : Text(q.get(), "SubCatID");
            e->SubCategory = IsNull(q.get(), "SubCategory") ? UnknownPleaseFix : Text(q.get(), "SubCategory");
            return e;
        };
        // A heading is started when the category differs from the previous row's, ignoring case.
        // Rows with Cows, cows, Steers give two headings. This works because the query sorts by
        // category first; unsorted rows would repeat headings.
        if (first || category.compare(lastCategory, Qt::CaseInsensitive) != 0) {
            first = false;
            lastCategory = category;
            // The heading's entry is filled from the group's first row, so its sub-category is
            // merely that of the first mob. The returned index becomes the parent for the rows
            // that follow.
            root = outline->AddObject(0, category, entry());
        }
        TMobListObj* mob = entry();
        // A missing mob number is stored as -1, so the entry does not pass for a real mob.
        mob->MobID = IsNull(q.get(), "MobID") ? -1 : Integer(q.get(), "MobID");
        mob->MobCode = Text(q.get(), "MobCode");
        mob->Nickname = Text(q.get(), "NickName");
        QString text = mob->MobCode + QStringLiteral(" : ") + mob->Nickname;
        // A mob that is no longer current stays in the list and is marked, for example "A12 : Late
        // calvers <Non-Current>".
        if (!Flag(q.get(), "Current"))
            text += QStringLiteral(" <Non-Current>");
        outline->AddChildObject(root, text, mob);
    }
}

// Returns the 1-based index of the first node whose entry has this mob number, or -1. It expects
// an outline filled with TMobListObj entries; nodes holding TMobObj are matched by the other
// searches.
int FindMobInOutline(TCustomMultiOutline* outline, int mobID)
{
    return GuardedSearch("Error Locating Mob in Multioutline ... Process Terminated.", [&] {
        // IsListObject must come before dynamic_cast, because the cast reads the object and the
        // Data slot may hold something that is not a list entry.
        for (int i = 1; i <= outline->GetItemCount(); ++i)
            if (TObject* data = outline->Items(i)->Data; TLivestockListObject::IsListObject(data))
                if (auto* entry = dynamic_cast<TMobListObj*>(data); entry && entry->MobID == mobID)
                    return i;
        return -1;
    });
}

// Finds the first mob node with this paddock number and this group, ignoring case in the group
// name. CreateOutlineFromOutline uses it to see whether a pair already has its entry in the
// target.
int FindGroupPdkInOutline(TCustomMultiOutline* outline, const QString& group, int pdkID)
{
    return GuardedSearch("Error Locating Group / Pdk in Multioutline ... Process Terminated.", [&] {
        for (int i = 1; i <= outline->GetItemCount(); ++i)
            if (TMobObj* mob = MobOfNode(outline->Items(i)); mob && mob->PdkID == pdkID && mob->Group.compare(group, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    });
}

// Compares the visible node text, headings included, either as a whole or as a contained part. The
// lowest index wins when several nodes fit.
int FindTextInOutline(TCustomMultiOutline* outline, const QString& text, bool partial, bool caseSensitive)
{
    return GuardedSearch("Error Locating text in Multioutline ... Process Terminated.", [&] {
        const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
        for (int i = 1; i <= outline->GetItemCount(); ++i) {
            const QString node = outline->Items(i)->Text();
            if (partial ? node.contains(text, cs) : node.compare(text, cs) == 0)
                return i;
        }
        return -1;
    });
}

// Regroups the mobs of the source under new headings: mode 0 by mob code with paddocks beneath,
// mode 1 by paddock with mobs beneath, mode 2 by paddock with management groups beneath. Another
// mode leaves the target cleared. The new nodes get copies, so each outline can free its own
// entries.
void CreateOutlineFromOutline(TCustomMultiOutline* source, TCustomMultiOutline* target, int mode)
{
    try {
        ClearMobList(target);
        // Searches the top-level nodes for a heading and gives its index. Node numbers start at 1,
        // so 0 can mean that none was found and the caller must add the heading.
        auto rootWith = [target](const QString& text, bool contains) {
            for (int i = 1; i <= target->GetItemCount(); ++i) {
                TOutlineNode* node = target->Items(i);
                if (node->GetLevel() != 1)
                    continue;
                if (contains ? node->Text().contains(text, Qt::CaseInsensitive) : node->Text().compare(text, Qt::CaseInsensitive) == 0)
                    return i;
            }
            return 0;
        };
        for (int i = 1; i <= source->GetItemCount(); ++i) {
            // Headings of the source carry no mob object and drop out here; the target gets its
            // own headings.
            TMobObj* mob = MobOfNode(source->Items(i));
            if (!mob)
                continue;
            const QString group = mob->Group.left(20).trimmed();
            if (mode == 0) {
                int parent = rootWith(mob->MobCode, true);
                if (!parent)
                    parent = target->AddObject(0, mob->MobCode, nullptr);
                const QString pdk = mob->Pdk;
                // Centres the paddock name in 20 characters, with the odd blank on the right.
                // "Creek" has 5 letters, so pad is 15 and it gets 7 blanks before and 8 after. A
                // name longer than 20 gives pad 0 and is kept whole.
                const int pad = std::max(0, 20 - int(pdk.size()));
                const QString padded = QString(pad / 2, QLatin1Char(' ')) + pdk + QString(pad - pad / 2, QLatin1Char(' '));
                target->AddChildObject(parent, padded + QStringLiteral(" - ") + group + QStringLiteral(" [%1]").arg(mob->Tally), CopyMobObj(mob));
            } else if (mode == 1) {
                int parent = rootWith(mob->Pdk, false);
                if (!parent)
                    parent = target->AddObject(0, mob->Pdk, nullptr);
                target->AddChildObject(parent, mob->MobCode + QStringLiteral(" - ") + group + QStringLiteral(" [%1]").arg(mob->Tally), CopyMobObj(mob));
            } else if (mode == 2) {
                // One entry per management group and paddock with the group's summed tally.
                if (FindGroupPdkInOutline(target, mob->Group, mob->PdkID) > 0)
                    continue;
                // The sum runs over the whole source, the current mob included. Mobs of 40, 25 and
                // 10 head in one group and paddock give one entry of 75; when the outer loop
                // reaches the other two, the search above finds that entry and skips them.
                int sum = 0;
                for (int j = 1; j <= source->GetItemCount(); ++j)
                    if (TMobObj* other = MobOfNode(source->Items(j)); other && other->Group == mob->Group && other->PdkID == mob->PdkID)
                        sum += other->Tally;
                // The first mob of the group serves as the pattern for the group entry; the fields
                // that describe a single mob are overwritten next.
                TMobObj* copy = CopyMobObj(mob);
                // A group entry is no single mob, so its code is emptied and its number set to -1.
                // Otherwise it would pass for the first member.
                copy->MobCode.clear();
                copy->MobID = -1;
                // ActionTally follows the sum as well, so the entry starts with the whole group
                // selected for the action and not just the first mob's head count.
                copy->Tally = copy->ActionTally = sum;
                // The group stands for its member mobs, which the pages after it list one by one.
                for (int j = 1; j <= source->GetItemCount(); ++j)
                    if (TMobObj* other = MobOfNode(source->Items(j)); other && other->Group == mob->Group && other->PdkID == mob->PdkID)
                        copy->SubMobs.emplace_back(CopyMobObj(other));
                int parent = rootWith(mob->Pdk, false);
                if (!parent)
                    parent = target->AddObject(0, mob->Pdk, nullptr);
                // The name was cut to 20 characters above and is filled up to 20 here, so the
                // tallies start at the same position.
                target->AddChildObject(parent, group.leftJustified(20, QLatin1Char(' ')) + QStringLiteral(" [%1]").arg(sum), copy);
            }
        }
        // Expanding waits until the nodes are all added, so headings and children are open
        // together.
        target->FullExpand();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // The cursor is reset before the message, since the failure may have left it busy. The
        // target keeps the nodes added so far.
        ResetBusyCursor();
        ShowInfoMessage(QStringLiteral("Livestock..."), QStringLiteral("Problem"),
                        QStringLiteral("Error : ") + ErrorMessage(e) + QStringLiteral("\n\n... in function: \"Create Outline from Outline\""), 1, 2);
    }
}

// Replaces the list box content with the mobs of the outline, in outline order, and carries the
// selection over. The items get copies of the mob objects, so clearing one control does not free
// the entries of the other.
void CopyOutlineMobsToListBox(TCustomMultiOutline* outline, TListBox* listBox)
{
    ClearMobList(listBox);
    for (int i = 1; i <= outline->GetItemCount(); ++i) {
        TOutlineNode* node = outline->Items(i);
        TMobObj* mob = MobOfNode(node);
        if (!mob)
            continue;
        // The index comes from AddObject and not from a counter, because skipped headings make the
        // two numberings differ and a sorted list may put the item elsewhere.
        const int index = listBox->Items().AddObject(mob->Pdk + QStringLiteral(" : ") + mob->MobCode + QStringLiteral(" - ") + mob->Group.left(20).trimmed() +
                                                         QStringLiteral(" [%1]").arg(mob->Tally),
                                                     CopyMobObj(mob));
        if (node->Select())
            listBox->SetSelected(index, true);
    }
}

// --- lookups ---------------------------------------------------------------------------------------------

void GetPaddockAndFarmName(int pdkID, QString& farm, QString& pdk)
{
    // Paddock number -1 means the yards, which are answered without a query. The farm is not
    // touched here, so the caller's value stays.
    if (pdkID == -1) {
        pdk = QStringLiteral("Yards");
        return;
    }
    // For an unknown number the paddock comes back empty while the farm keeps what the caller
    // passed in. Callers should set the farm beforehand if they read it.
    pdk.clear();
    auto q = OpenQuery(QStringLiteral("SELECT Pdk, Farm FROM lsPaddockList WHERE PdkID = :PdkID"), {{"PdkID", pdkID}}, ooReRaise);
    if (q->IsEmpty())
        return;
    pdk = Text(q.get(), "Pdk").trimmed();
    farm = Text(q.get(), "Farm").trimmed();
}

int GetActivityIDFromName(const QString& name)
{
    // A blank name skips the query and gives -999, the same answer as a name that is not in the
    // table.
    if (name.trimmed().isEmpty())
        return -999;
    const Variant v = GetValueFromSQL(QStringLiteral("SELECT ActivityID FROM ls_Activity WHERE Activity = :Activity"), {{"Activity", name.trimmed()}},
                                      Variant());
    return VarIsNull(v) ? -999 : v.toInt();
}

int GetFateIDFromName(const QString& name)
{
    // The name is compared as given, without trimming, and an unknown one gives -1, not the -999
    // used for activities.
    const Variant v = GetValueFromSQL(QStringLiteral("SELECT FateID FROM LS_Fates WHERE [Name] = :Name"), {{"Name", name}}, Variant());
    return VarIsNull(v) ? -1 : v.toInt();
}

TDateTime GetAnimalTransferInDate(int animalID)
{
    // MAX over no rows yields a null, so an animal without such a job for the current client gives
    // 0, which callers must read as no date.
    const Variant v = GetValueFromSQL(QStringLiteral(" SELECT MAX(SA_Jobs.TheDate)  FROM  sa_jobs  WHERE operationid = 1184  AND clientid = :ClientID  AND "
                                                     "AnimalID = :AnimalID"),
                                      {{"ClientID", CurrentClientID()}, {"AnimalID", animalID}}, Variant());
    return VarIsNull(v) ? 0 : v.toDouble();
}

QString GetJobNationalLivestockNumber(int jobNo)
{
    // TOP 1 without a sort takes whichever filled row the database gives first. That suffices
    // while the rows of a job share one number; an empty string means none is recorded.
    const Variant v = GetValueFromSQL(QStringLiteral("SELECT TOP 1 NationalLivestockNumber FROM LS_MobStats WHERE (JobNo = :JobNo) AND "
                                                     "(NationalLivestockNumber IS NOT NULL)"),
                                      {{"JobNo", jobNo}}, Variant());
    return VarIsNull(v) ? QString() : v.toString();
}

QString GetSupplierNationalLivestockNumber(int supplierID)
{
    // An unknown supplier and a supplier without a number both give an empty string.
    const Variant v = GetValueFromSQL(QStringLiteral("SELECT NationalLivestockNumber FROM InvSuppliers WHERE (SupplierID = :SupplierID)"),
                                      {{"SupplierID", supplierID}}, Variant());
    return VarIsNull(v) ? QString() : v.toString();
}

int GetJobDamTally(int jobNo)
{
    // The same dams can stand on several rows of a job, so the highest tally per dam mob and
    // paddock is taken and those are added. Two rows of 50 for one mob and paddock and one row of
    // 20 for another mob give 70, not 120.
    auto q = OpenQuery(QStringLiteral("SELECT MAX(DamTally) AS DamTally FROM LS_MobStats WHERE (JobNo = :JobNo) GROUP BY DamMobID, PdkID"), {{"JobNo", jobNo}},
                       ooReRaise);
    int sum = 0;
    for (q->First(); !q->Eof(); q->Next())
        sum += Integer(q.get(), "DamTally");
    return sum;
}

int CountOffFarmAnimals(int sex)
{
    // Sex 1 counts males and 2 females; another value adds no condition and counts the off-farm
    // animals of either sex.
    QString sql = QStringLiteral("SELECT COUNT(AnimalID) FROM SA_AllAnimals WHERE (OffFarm <> 0)");
    if (sex == 1)
        sql += QStringLiteral(" AND (Sex = 'M')");
    else if (sex == 2)
        sql += QStringLiteral(" AND (Sex = 'F')");
    return GetIntegerFromSQL(sql, {}, 0);
}

// Finds the per-animal job tables by looking at the database itself: a name beginning with "sa",
// in either case, and both a JobNo and an AnimalID column. The names come back in lower case.
QStringList GetAnimalJobTables()
{
    QStringList tables;
    TStringList names;
    CurrentDatabase()->GetTableNames(names, false);
    for (int i = 0; i < names.Count(); ++i) {
        if (!names[i].startsWith(QStringLiteral("sa"), Qt::CaseInsensitive))
            continue;
        // The try is inside the loop so that a table that cannot be opened is left out and the
        // scan goes on. One row is enough, as just the column names matter, and ooQuiet goes with
        // the probing.
        try {
            auto q = OpenQuery(QStringLiteral("SELECT TOP 1 * FROM ") + names[i], ooReRaise | ooQuiet);
            if (q->Active() && q->FindField(QStringLiteral("JobNo")) && q->FindField(QStringLiteral("AnimalID")))
                tables << names[i].toLower();
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception&) {
        }
    }
    return tables;
}

// --- pick lists ---------------------------------------------------------------------------------------------

void FillShearingList(TObject* control)
{
    // The names are shown and the ShearingID is kept behind them; the latest start date comes
    // first.
    FillObjectFromSQLMapped(control, QStringLiteral("SELECT [Name], ShearingID FROM LS_Shearings ORDER BY StartDate DESC"), QStringLiteral("Name"),
                            QStringLiteral("ShearingID"), true);
}

// Lists the current mating seasons plus keepMatingID, so that a record pointing to a season that
// is no longer current can still show it.
void FillMatingSeasonList(TObject* box, bool allTypes, int keepMatingID, int livestockTypeID, bool withTypeName)
{
    // With type names the text becomes, for example, "Spring (All)" for a season of type -1. The
    // LEFT JOIN added below keeps such a season even when LivestockTypes has no row for its type.
    QString sql = withTypeName ? QStringLiteral("SELECT m.MatingID, m.MatingSeason+' ('+IIF(m.LivestockTypeID = -1 , \"All\" , l.TypeName)+')' as "
                                                "MatingSeason ")
                               : QStringLiteral("SELECT m.MatingID, m.MatingSeason ");
    sql += QStringLiteral("FROM LS_MatingSeasons as m ");
    if (withTypeName)
        sql += QStringLiteral("LEFT JOIN LivestockTypes AS l ON l.TypeID = m.LivestockTypeID ");
    sql += QStringLiteral("WHERE ((m.IsCurrent <> 0) OR (m.MatingID = %1)) ").arg(keepMatingID);
    // Type -1 on a season means it suits all types. The condition is joined with AND, so the kept
    // season must pass it too. A negative livestockTypeID or allTypes leaves it out.
    if (livestockTypeID >= 0 && !allTypes)
        sql += QStringLiteral("AND ((m.LivestockTypeID = -1) OR (m.LivestockTypeID = %1)) ").arg(livestockTypeID);
    sql += QStringLiteral("ORDER BY m.MatingSeason ");
    if (withTypeName)
        sql += QStringLiteral(", IIF( m.LivestockTypeID = -1 , \"(All)\" , l.TypeName )");
    FillObjectFromSQLMapped(box, sql, QStringLiteral("MatingSeason"), QStringLiteral("MatingID"), true);
}

// Selects the default season of exactly this livestock type in a combo that has already been
// filled. If the default is not in the list, the selection stays as it was.
void SetDefaultMatingSeason(TObject* control, int livestockTypeID)
{
    const int matingID = GetIntegerFromSQL(QStringLiteral("SELECT MatingID FROM LS_MatingSeasons WHERE [Default] = True AND LivestockTypeID = :TypeID "),
                                           {{"TypeID", livestockTypeID}}, 0);
    if (auto* ww = dynamic_cast<TwwDBComboBox*>(control)) {
        for (int i = 0; i < ww->Items().Count(); ++i) {
            // A mapped list keeps the id as the stored value of the display text, so it is
            // translated first; an unmapped one keeps the id as an integer in the item's object
            // slot.
            const bool match = ww->MapList() ? ww->ValueOfDisplay(ww->DisplayText(i)).toInt() == matingID
                                             : int(ObjToInt(ww->Items().Objects(i))) == matingID;
            if (match) {
                ww->SetItemIndex(i);
                return;
            }
        }
        return;
    }
    if (auto* combo = dynamic_cast<TComboBox*>(control)) {
        for (int i = 0; i < combo->Items().Count(); ++i)
            if (int(ObjToInt(combo->Items().Objects(i))) == matingID) {
                combo->SetItemIndex(i);
                return;
            }
        return;
    }
    // Null and unsupported controls both end here, and the text says which of the two it was.
    throw Exception(QStringLiteral("ls_Globals.SetDefaultMatingSeason() - ") + (control ? QStringLiteral("control") : QStringLiteral("nil")) +
                    QStringLiteral(" has not been defined."));
}

// --- work lines -------------------------------------------------------------------------------------------------

int GetNextAutoIdFromStringList(const TStringList* list)
{
    // A missing list raises an error here, since a made-up number could clash with existing lines;
    // FindAutoIdInStringList just answers -1 for it.
    if (!list)
        throw Exception(QStringLiteral("Unknown or Undefined StringList in function: GetNextAutoIdFromStringList"));
    // On these work lines BodyWgt carries the line's running number, not a weight. Lines numbered
    // 3, 7 and 5 give 8; gaps are not reused, and an empty list gives 1.
    int largest = 0;
    for (int i = 0; i < list->Count(); ++i)
        if (TMobObj::IsMobObj(list->Objects(i)))
            largest = std::max(largest, int(static_cast<const TMobObj*>(list->Objects(i))->BodyWgt));
    return std::max(1, largest + 1);
}

int FindAutoIdInStringList(const TStringList* list, int autoID)
{
    // Gives the 0-based position of the line whose BodyWgt, cut to a whole number, equals autoID.
    // A null list and an unknown number both give -1.
    if (!list)
        return -1;
    try {
        for (int i = 0; i < list->Count(); ++i)
            if (TMobObj::IsMobObj(list->Objects(i)) && int(static_cast<const TMobObj*>(list->Objects(i))->BodyWgt) == autoID)
                return i;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Problems finding item in list"));
    }
    return -1;
}

// True means the wizard page may be left. It walks the work lines and stops at the first one that
// fails, checking just the destination of kind 37 and the average weight of the listed kinds;
// other fields pass.
bool TestFieldValuesEntered(int recordKind, TDataSet* table, const QString& fieldName, bool showMessage)
{
    if (!table)
        return false;
    // A closed table is opened for the check and stays open afterwards.
    if (!table->Active())
        table->Open();
    // The tilde in a caption marks a line break in a column title, so "Estimated~Weight" reads
    // "Estimated Weight" in the message. With showMessage off, the result alone tells of the
    // failure.
    auto message = [&](const QString& caption) {
        if (showMessage)
            ShowInfoMessage(glsWizardData.ActivityName, QStringLiteral("Please Note"),
                            QStringLiteral("Please check all your entries are assigned an...\n\n\"%1\"\n\n...value before continuing.")
                                .arg(QString(caption).replace(QLatin1Char('~'), QLatin1Char(' '))));
    };
    // The position is taken before the scan moves it, and the guard returns to it on each way out,
    // failures included. The user is therefore not moved to the faulty line.
    const TBookmark mark = table->GetBookmark();
    TDataSet* stations = nullptr;
    const auto restore = qScopeGuard([&] {
        table->GotoBookmark(mark);
        if (stations)
            stations->Close();
    });
    table->First();
    // No lines means nothing to complain about. This comes before the field lookup, so an empty
    // table passes even when the field does not exist, while a filled one without it fails.
    if (table->IsEmpty())
        return true;
    TField* field = table->FindField(fieldName);
    if (!field)
        return false;
    // The list of stations is opened for kind 37 alone. For the others the pointer stays null,
    // which switches off the destination check in the loop.
    if (recordKind == 37 && LSData()) {
        stations = LSData()->Query(QStringLiteral("QVStationsandPdks"));
        // The shared query is closed before its text is replaced and reopened after, and the guard
        // above closes it again at the end.
        stations->Close();
        static_cast<TkxQuery*>(stations)->SetSQLText(QStringLiteral("SELECT * FROM QV_UniqueStationsandPdks WHERE (FarmID = -10) "));
        stations->Open();
    }
    static const std::set<int> notices = {25, 26, 28, 32, 36, 37, 38};
    for (; !table->Eof(); table->Next()) {
        // The destination must be found among the listed stations; an entered number that is not
        // in the list fails just like a missing one.
        if (stations && fieldName.compare(QStringLiteral("SupplierID"), Qt::CaseInsensitive) == 0 &&
            !stations->Locate(QStringLiteral("stationID"), field->Value(), {})) {
            message(QStringLiteral("Destination~Paddock"));
            return false;
        }
        // A hidden weight column is not demanded, since the user could not fill it in. The negated
        // comparison rejects zero and negative weights alike.
        if (ProgramFlags.KelmCompanyFlag && notices.count(recordKind) && fieldName.compare(QStringLiteral("AvgWeight"), Qt::CaseInsensitive) == 0 &&
            field->Visible() && !(Number(table, "AvgWeight") > 0)) {
            // The wording follows the column title: kinds 26, 32 and 36 speak of the average mob
            // weight, the remaining 25, 28, 37 and 38 of an estimated weight.
            message(recordKind == 26 || recordKind == 32 || recordKind == 36 ? QStringLiteral("Avg. Mob~Weight (kg)") : QStringLiteral("Estimated~Weight"));
            return false;
        }
    }
    return true;
}

// True when the wizard is on an activity of this very record kind and the kind is in the set
// below. Without one of the two program flags it is false, as it is for kind 1.
bool IsCurrentSANActivity(int recordKind)
{
    if (!(ProgramFlags.CattleStation || ProgramFlags.KelmCompanyFlag) || recordKind == 1)
        return false;
    // Kind 28 joins the set just under the company flag, so the set is built on each call and is
    // not static.
    std::set<int> kinds = {25, 26, 32, 36, 37, 38};
    if (ProgramFlags.KelmCompanyFlag)
        kinds.insert(28);
    return kinds.count(recordKind) > 0 && GetRecsIDForActivityID(glsWizardData.ActivityID, true) == recordKind;
}

bool IsEstimatedDeathsRecord(TDataSet* dataSet)
{
    // Looks at the current row. The column is searched for first, so a data set without
    // ActivityID, or a null one, gives false and no error.
    return dataSet && dataSet->FindField(QStringLiteral("ActivityID")) && Integer(dataSet, "ActivityID") == 1175;
}

bool IsActivity1185Record(TDataSet* dataSet)
{
    return dataSet && dataSet->FindField(QStringLiteral("ActivityID")) && Integer(dataSet, "ActivityID") == 1185;
}
