// Pick lists of mobs where they stand, management groups, farms, stocking rates and mob codes.

#include "Livestock/Entry/ls_Globals.h"

#include "Livestock/Entry/ls_GlobalsRows.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/FarmFilter.h"
#include "Shared/Shell/GlobalLists.h"
#include "Shared/Shell/MeasurementWording.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/db/dbLSBrowse.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <algorithm>
#include <vector>

using namespace LsRows;

namespace {

// Both ls_StockedPaddocks and ls_CurrentStkdPdks are read with this one list, so a column added
// here must exist in both views. TMobObj::LoadFromDataset and the entry texts take their values
// from these columns.
const QString PickListColumns = QStringLiteral(
    "ClientID, [Current], Pdk, PdkId, TheDate, TheTime, BodyWgt, CsIn, DSE, OutDate, OutTime, MobCode, MobId, ComeFromPdkID, Tally, [Group], "
    "IncludeInPickLists, CatID, [Sequence], ZEZDescription, ZEZItemCode, LivestockType, LinkToAccounts, OnAgistment, TransferedIn, "
    "InternalAgistment, LinkTo_ClientID, LinkTo_MobID, LinkTo_PdkID, Sex, IsABreeder, YearBorn, SubCatID, SubCategory, SubCatShortName, "
    "NoAttributeTracking");

// The resource text that stands for every category.
const QString AllText = QStringLiteral("All");

// ListItems is asked first, for a control that holds its items inside; a bare TStringList passed
// as the control is handled by the second test.
void AddToControl(TObject* control, const QString& text, TObject* object)
{
    if (TStringList* items = ListItems(control))
        items->AddObject(text, object);
    else if (auto* list = dynamic_cast<TStringList*>(control))
        list->AddObject(text, object);
}

QString OneDecimal(double value)
{
    return Format(QStringLiteral("%.1f"), {value}).trimmed();
}

// The user's word for a farm.
QString FarmWord()
{
    return FarmTerm.trimmed().isEmpty() ? QStringLiteral("Farm") : FarmTerm.trimmed();
}

} // namespace

// Builds the bracketed figure that ends a list entry. Mode 4 is not handled here and gives an
// empty text, because FillMobPaddockList writes that mode itself for a combo box. With mode 5, a
// tally of 120, a DSE of 96.04 and no unit name set, the result is " [120]  (LU 96.0)".
QString MobEntrySuffix(int displayMode, int tally, double dse, double cs, double bodyWgt)
{
    const QString word = LivestockUnitName.trimmed().isEmpty() ? QStringLiteral("LU") : LivestockUnitName.trimmed();
    switch (displayMode) {
    case 0: return QStringLiteral(" [") + QString::number(tally) + QLatin1Char(']');
    case 1: return QStringLiteral(" [") + OneDecimal(dse) + QLatin1Char(']');
    case 2: return QStringLiteral(" [") + OneDecimal(cs) + QLatin1Char(']');
    case 3: return QStringLiteral(" [") + OneDecimal(bodyWgt) + QLatin1Char(']');
    case 5: return QStringLiteral(" [") + QString::number(tally) + QStringLiteral("]  (") + word + QLatin1Char(' ') + OneDecimal(dse) + QLatin1Char(')');
    default: return QString();
    }
}

// FillMobPaddockList compares the chosen farm with this text to recognise the agistment farm, and
// FillAgistedAwayMobs passes the same text in, so the cut to 20 characters falls alike on both
// sides. A missing or blank farm row gives the fixed name, which fits in 20.
QString AgistmentFarmName()
{
    QString name = GetStringFromSQL(QStringLiteral("SELECT Farm FROM Farms WHERE FarmID = -10"), QString()).trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Agisted Livestock");
    return name.left(20);
}

// Builds one SELECT from the filter, drops the rows that SQL does not test (sex and, for a past
// date, whether the mob stood there then) and adds the rest to whichever control it was given. A
// null control means count the matching rows. The result is -1 when the query finds nothing.
// Errors other than EAbort are shown in a message and not passed on, so the caller still gets the
// count reached so far.
int FillMobPaddockList(TObject* control, const TMobListFilter& f)
{
    int count = -1;
    auto* listBox = dynamic_cast<TListBox*>(control);
    auto* outline = dynamic_cast<TCustomMultiOutline*>(control);
    auto* dbCombo = dynamic_cast<TwwDBComboBox*>(control);
    try {
        // IsBeforeLastStockEvent sets this date as well as answering; the in-force test on each
        // row needs it later.
        TDateTime lastDate = 0;
        const double day = std::floor(double(f.Date));
        const bool history = IsBeforeLastStockEvent(f.Sequence, lastDate, day);
        // At a past point the mobs that stood there may since have moved, so their rows are no
        // longer current. They must all be fetched, and listed() then picks out those in force.
        const bool allRows = f.AllRows || history;
        if (control)
            ClearMobList(control);
        // The view name is put into the text with arg() because a table name cannot be a query
        // parameter. The mating subquery below repeats it to tie its rows to the outer ones.
        const QString view = history ? QStringLiteral("ls_StockedPaddocks") : QStringLiteral("ls_CurrentStkdPdks");
        QString sql = QStringLiteral("SELECT ") + PickListColumns + QStringLiteral(" FROM %1 ").arg(view);
        TSQLParams params{{"ClientID", CurrentClientID()}};
        // Each branch opens the WHERE clause, so every later condition can simply start with AND.
        // A named farm also brings in paddock -1, the yards shared by all farms.
        if (f.Farm.compare(AllFarmsMarker, Qt::CaseInsensitive) == 0 || f.OffFarmOnly) {
            sql += QStringLiteral(" WHERE (MobCode IS NOT NULL) ");
        } else if (f.Farm.compare(AgistmentFarmName(), Qt::CaseInsensitive) == 0) {
            sql += QStringLiteral(" WHERE (FarmID = -10) ");
        } else {
            sql += QStringLiteral(" WHERE ((Farm=:Farm) OR (PdkID = -1)) AND (MobCode IS NOT NULL) ");
            params.push_back({"Farm", f.Farm});
        }
        // The mobs of the current business unit only: several units may share the dataset.
        sql += QStringLiteral(" AND (ClientID = :ClientID)");
        // Without this, rows that have ended and rows with no head left are fetched too.
        if (!allRows)
            sql += QStringLiteral(" AND ([Current] <> 0) AND (Tally > 0)");
        if (f.Category != AllText) {
            sql += QStringLiteral(" AND (Category=:Category)");
            params.push_back({"Category", f.Category});
        }
        // EXISTS tests for a mating record without joining to it, so a mob with several matching
        // LS_MobStats rows still yields one row for each place it stands.
        if (f.DamMatingID != 0) {
            sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM LS_MobStats              WHERE %1.ClientID = LS_MobStats.ClientID AND                    "
                                  "%1.MobID = LS_MobStats.DamMobID AND                    LS_MobStats.MatingID = :MatingID) ")
                       .arg(view);
            params.push_back({"MatingID", f.DamMatingID});
        }
        if (f.OnAgistmentOnly)
            sql += QStringLiteral(" AND (OnAgistment<>False)");
        // Internal agistment counts as agisted, so it is let back in unless it is excluded as
        // well. With both switches on, just the rows not on agistment remain; with the internal
        // switch alone, stock on outside agistment stays in the list.
        if (f.ExcludeAgisted)
            sql += QStringLiteral(" AND ((OnAgistment=False)") + (f.ExcludeInternalAgistment ? QString() : QStringLiteral(" OR (InternalAgistment = TRUE)"))
                   + QStringLiteral(")");
        else if (f.ExcludeInternalAgistment)
            sql += QStringLiteral(" AND (InternalAgistment=False)");
        // Types 0 and 5 are treated as one group, so asking for either returns both. The value -1
        // means no condition on type.
        if (f.LivestockType == 0 || f.LivestockType == 5)
            sql += QStringLiteral(" AND ((LivestockType=0) OR (LivestockType=5))");
        else if (f.LivestockType != -1) {
            sql += QStringLiteral(" AND (LivestockType=:LivestockType)");
            params.push_back({"LivestockType", f.LivestockType});
        }
        // IncludeInPickLists is not tested for a past point, so a mob now kept out of the pick
        // lists still appears where it stood then.
        if (!history)
            sql += QStringLiteral(" AND (IncludeInPickLists <> 0)");
        // Paddock -99 holds the off-farm stock. One of the two conditions is always added, so
        // on-farm and off-farm rows do not mix in one list.
        sql += f.OffFarmOnly ? QStringLiteral(" AND (PdkID = -99)") : QStringLiteral(" AND (PdkID <> -99)");
        // A missing link counts as not linked, hence the NULL test for 2. Values other than 1 and
        // 2 add no condition.
        if (f.AccountsLink == 2)
            sql += QStringLiteral(" AND (LinkToAccounts = 0 OR LinkToAccounts IS NULL)");
        else if (f.AccountsLink == 1)
            sql += QStringLiteral(" AND (LinkToAccounts <> 0) ");
        if (f.BreedersOnly)
            sql += QStringLiteral(" AND (IsABreeder <> 0) ");
        // The outline starts a new paddock node whenever the paddock name changes from one row to
        // the next, so it relies on the Farm, Pdk order to keep a paddock's mobs together. Ordered
        // by mob, the same paddock could get several nodes.
        sql += f.MobFirst ? QStringLiteral(" ORDER BY MobCode, Farm, Pdk") : QStringLiteral(" ORDER BY Farm, Pdk, MobCode");

        auto q = OpenQuery(sql, params, ooReRaise);
        // A row is listed when it stands at the point and its sex passes the filter.
        const auto listed = [&] {
            // This reads the row the query stands on, so listed() has to be called inside the
            // loop, after First or Next.
            if (history && !IsRowInForceAt(Flag(q.get(), "Current"), Integer(q.get(), "MobID"), Integer(q.get(), "PdkID"), Date(q.get(), "TheDate"),
                                           Date(q.get(), "OutDate"), day, lastDate, f.Sequence, Integer(q.get(), "Sequence")))
                return false;
            return MobSexMatches(f.SexType, Text(q.get(), "Sex"));
        };
        // This returns before any TMobObj is created. It uses the same listed() test as the
        // filling loop, so sex and date are judged alike in both uses.
        if (!control) {
            // Only counting (the sire mobs a page may offer): the mobs that would be listed.
            int found = 0;
            for (q->First(); !q->Eof(); q->Next())
                found += listed() ? 1 : 0;
            // Zero becomes -1, to agree with the empty result of the filling path.
            return found > 0 ? found : -1;
        }
        // This is the number of rows the query returned, taken before listed() is applied. The
        // off-farm entry added further down is not part of it.
        if (!q->IsEmpty())
            count = q->RecordCount();
        if (listBox)
            listBox->Items().BeginUpdate();
        // The guard ends the update on every way out, including an EAbort that passes through, so
        // the list box is not left with painting held back.
        const auto endUpdate = qScopeGuard([listBox] {
            if (listBox)
                listBox->Items().EndUpdate();
        });
        // Node 0 is the top level of the outline. While this stays 0, mobs are added there and not
        // under a paddock.
        int paddockNode = 0;
        QString lastPaddock;
        bool firstPaddock = true;
        for (q->First(); !q->Eof(); q->Next()) {
            if (!listed())
                continue;
            // A new object is made for each listed row and attached to its entry, so code that
            // takes an entry away must also deal with its object, as FillAgistedAwayMobs does.
            auto* mob = new TMobObj;
            TMobObj::LoadFromDataset(mob, q.get(), f.Date, f.Time);
            const QString group = Text(q.get(), "Group").left(20).trimmed();
            const QString suffix = MobEntrySuffix(f.DisplayMode, Integer(q.get(), "Tally"), Number(q.get(), "DSE"), Number(q.get(), "CsIn"),
                                                  Number(q.get(), "BodyWgt"));
            const QString pdk = Text(q.get(), "Pdk").trimmed();
            const QString code = Text(q.get(), "MobCode").trimmed();
            if (outline) {
                if (firstPaddock || pdk != lastPaddock) {
                    firstPaddock = false;
                    lastPaddock = pdk;
                    // Mobs with a blank paddock name go to the top level, since no heading is made
                    // for them. For rows in Creek, Creek and Hill, two headings are added.
                    paddockNode = pdk.isEmpty() ? 0 : outline->AddObject(0, pdk, nullptr);
                }
                const QString text = code + QStringLiteral(" - ") + group + suffix;
                if (paddockNode > 0)
                    outline->AddChildObject(paddockNode, text, mob);
                else
                    outline->AddObject(0, text, mob);
            } else if (dbCombo) {
                // Combo entries leave out the group and the usual suffix. Code M12 with 80 head in
                // Creek reads "M12 : Creek [80]" when MobFirst is set and the mode is 4, and just
                // "M12" with neither.
                QString text = code;
                if (f.MobFirst)
                    text += QStringLiteral(" : ") + pdk;
                if (f.DisplayMode == 4)
                    text += QStringLiteral(" [") + QString::number(Integer(q.get(), "Tally")) + QLatin1Char(']');
                AddToControl(control, text, mob);
            } else {
                // In a list box the same mob in group Ewes reads "Creek : M12 - Ewes [80]" in mode
                // 0.
                AddToControl(control, pdk + QStringLiteral(" : ") + code + QStringLiteral(" - ") + group + suffix, mob);
            }
        }
        // One extra entry stands for all off-farm animals together. It is added after the loop, so
        // it comes last whatever the sort order.
        if (f.OffFarmAnimalsEntry && listBox) {
            const int animals = CountOffFarmAnimals(1);
            if (animals > 0) {
                QString word = FarmWord().toLower();
                // FarmWord falls back to "Farm" when the term is blank, so there is a first
                // character to raise. A term of FARM gives "Off Farm Animals".
                word[0] = word[0].toUpper();
                auto* mob = new TMobObj;
                mob->MobCode = QStringLiteral("N/A");
                mob->Group = Format(QStringLiteral("Off %s Animals"), {word});
                mob->Pdk = mob->Group;
                // The number -99 marks an entry with no real mob or paddock behind it; code that
                // looks up a mob by MobID must check OffFarm or this value first.
                mob->MobID = mob->PdkID = -99;
                mob->Tally = mob->ActionTally = animals;
                mob->OffFarm = true;
                listBox->Items().AddObject(mob->Group + QStringLiteral(" [%1]").arg(animals), mob);
            }
        }
        if (outline)
            outline->FullExpand();
        if (dbCombo)
            dbCombo->ApplyList();
    } catch (const EAbort&) {
        // EAbort is passed on so that a cancelled operation stops the caller too. This handler has
        // to stay ahead of the general one, which would turn the abort into an error message.
        throw;
    } catch (const std::exception& e) {
        ShowInfoMessage(QStringLiteral("Livestock..."), QStringLiteral("Problem"),
                        QStringLiteral("Error : ") + ErrorMessage(e) + QStringLiteral("\n\n... in function : \"Fill Mob/Paddock List\""), 1, 2);
    }
    return count;
}

namespace {

// The filters every preset names: the farm, the category, the point and the entries' display.
TMobListFilter PresetFilter(const QString& farm, const QString& category, bool allRows, TDateTime date, TDateTime time, int sequence,
                            int displayMode)
{
    // Fields not set here keep the defaults of TMobListFilter, so a preset needs to name just the
    // ones in which it differs.
    TMobListFilter f;
    f.Farm = farm;
    f.Category = category;
    f.AllRows = allRows;
    f.Date = date;
    f.Time = time;
    f.Sequence = sequence;
    f.DisplayMode = displayMode;
    return f;
}

} // namespace

// SexType is left at its default, which makes this the preset for mobs whatever their sex. It is
// also the one preset here that passes on a time of day.
int FillMobPaddockListAnySex(TObject* control, const QString& farm, const QString& category, bool allRows, TDateTime date, TDateTime time,
                             int sequence, int displayMode, bool excludeAgisted, bool excludeInternalAgistment, bool offFarmOnly)
{
    TMobListFilter f = PresetFilter(farm, category, allRows, date, time, sequence, displayMode);
    f.ExcludeAgisted = excludeAgisted;
    f.ExcludeInternalAgistment = excludeInternalAgistment;
    f.OffFarmOnly = offFarmOnly;
    return FillMobPaddockList(control, f);
}

int FillFemaleMobPaddockList(TObject* control, const QString& farm, const QString& category, bool allRows, TDateTime date, int sequence,
                             int displayMode, bool excludeAgisted, bool excludeInternalAgistment, int damMatingID)
{
    TMobListFilter f = PresetFilter(farm, category, allRows, date, 0, sequence, displayMode);
    // Sex is numbered as in FillMobCodeList, where 2 selects "F" and 1 selects "M".
    f.SexType = 2;
    f.ExcludeAgisted = excludeAgisted;
    f.ExcludeInternalAgistment = excludeInternalAgistment;
    f.DamMatingID = damMatingID;
    return FillMobPaddockList(control, f);
}

int FillBreederMobPaddockList(TObject* control, const QString& farm, const QString& category, bool allRows, TDateTime date, int sequence,
                              int displayMode, bool excludeAgisted, bool breedersOnly)
{
    TMobListFilter f = PresetFilter(farm, category, allRows, date, 0, sequence, displayMode);
    f.SexType = 2;
    // The one argument drives both switches, so when it is true internally agisted mobs are left
    // out along with the rest.
    f.ExcludeAgisted = f.ExcludeInternalAgistment = excludeAgisted;
    f.BreedersOnly = breedersOnly;
    return FillMobPaddockList(control, f);
}

// With excludeInternalAgistment set, the two conditions together leave stock on agistment with
// outside parties.
int FillAgistedMobPaddockList(TObject* control, const QString& farm, const QString& category, bool allRows, TDateTime date, int sequence,
                              int displayMode, bool excludeInternalAgistment)
{
    TMobListFilter f = PresetFilter(farm, category, allRows, date, 0, sequence, displayMode);
    f.OnAgistmentOnly = true;
    f.ExcludeInternalAgistment = excludeInternalAgistment;
    return FillMobPaddockList(control, f);
}

namespace {

// The category serves just to find the livestock type. The list itself covers every category and
// farm, so a sire of the same type is offered even when its own category differs from the one
// passed in.
TMobListFilter SireFilter(const QString& category, int sequence, TDateTime date, int displayMode)
{
    TMobListFilter f = PresetFilter(AllFarmsMarker, AllText, false, date, 0, sequence, displayMode);
    f.SexType = 1;
    f.LivestockType = GetCategoryLivestockType(category);
    return f;
}

} // namespace

int FillSireMobList(TListBox* listBox, const QString& category, int sequence, TDateTime date, int displayMode)
{
    TMobListFilter f = SireFilter(category, sequence, date, displayMode);
    f.OffFarmAnimalsEntry = true;
    return FillMobPaddockList(listBox, f);
}

// Sharing SireFilter with FillSireMobList keeps the two in step. The result is -1, not 0, when
// there is no sire mob, and the off-farm entry is not counted. The display mode has no effect,
// since no texts are built.
int CountSireMobs(const QString& category, int sequence, TDateTime date)
{
    return FillMobPaddockList(nullptr, SireFilter(category, sequence, date, 0));
}

// An empty category stands for all of them. The count returned is the one from the fill, taken
// before the yards are removed.
int FillAgistedAwayMobs(TCustomMultiOutline* outline, int sequence, bool allRows, TDateTime date, const QString& category, int displayMode)
{
    const int count = FillMobPaddockListAnySex(outline, AgistmentFarmName(), category.isEmpty() ? AllText : category, allRows, date, 0, sequence,
                                               displayMode, false, false, false);
    try {
        // The yards belong to every farm: they are taken out of the list of stock away on agistment.
        bool removed = true;
        // Deleting a node renumbers those after it and takes its children along, so the scan
        // starts again from the first node after each removal and ends with a pass that removes
        // nothing.
        while (removed) {
            removed = false;
            for (int i = 1; i <= outline->GetItemCount() && !removed; ++i) {
                TOutlineNode* node = outline->Items(i);
                auto* mob = TMobObj::IsMobObj(node->Data) ? static_cast<TMobObj*>(node->Data) : nullptr;
                if ((node->GetLevel() == 1 && node->Text().compare(QStringLiteral("*Yards*"), Qt::CaseInsensitive) == 0) || (mob && mob->PdkID == -1)) {
                    // A node's descendants follow it directly in the numbering, so the loop stops
                    // at the first one outside the branch. The mob objects are freed before the
                    // nodes go, while the nodes can still lead to them.
                    for (int c = i; c <= outline->GetItemCount() && (c == i || outline->Items(c)->HasAsParent(node)); ++c)
                        if (TMobObj::IsMobObj(outline->Items(c)->Data))
                            delete outline->Items(c)->Data;
                    outline->Delete(i);
                    removed = true;
                }
            }
        }
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Remove \"*Yards*\" from Agisted Away Mobs List."));
    }
    return count;
}

// --- management groups -----------------------------------------------------------------------------------

void LoadGroupMobs(int pdkID, const QString& group, TMobsGroupObj* groupObj)
{
    // With no object to fill there is nothing to do. Otherwise the old members and total are
    // cleared first, so the same object can be loaded again without adding up twice.
    if (!groupObj)
        return;
    groupObj->Members.Clear();
    groupObj->TotalTally = 0;
    auto q = OpenQuery(QStringLiteral("SELECT Tally, MobID FROM ls_StkdPdks WHERE [Current] <> 0 AND [Group] = :Group AND [PdkID] = :PdkID"),
                       {{"Group", group}, {"PdkID", pdkID}}, ooReRaise);
    for (q->First(); !q->Eof(); q->Next()) {
        const int tally = Integer(q.get(), "Tally");
        // Each member is one text with a tab between mob and head: mob 41 with 120 head is stored
        // as "41", a tab and "120". Code that splits these texts depends on that order.
        groupObj->Members.Add(QString::number(Integer(q.get(), "MobID")) + QLatin1Char('\t') + QString::number(tally));
        groupObj->TotalTally += tally;
    }
}

// Does the work of LoadGroupMobs for a given moment. The query does not ask for current rows,
// because a mob that has since left may have been there at that date; IsStockedOnDate decides for
// each row.
void LoadGroupMobsAtTime(int sequence, int pdkID, const QString& group, TDateTime date, TMobsGroupObj* groupObj)
{
    if (!groupObj)
        return;
    groupObj->Members.Clear();
    groupObj->TotalTally = 0;
    TDateTime lastDate = 0;
    // Called for the date it puts in lastDate; its answer is not needed here.
    IsBeforeLastStockEvent(sequence, lastDate, date);
    auto q = OpenQuery(QStringLiteral("SELECT MobID, Tally, TheDate, OutDate, TheTime, OutTime, [Current], [Group], [Sequence] FROM ls_StkdPdks WHERE "
                                      "[Group] = :Group AND [PdkID] = :PdkID ORDER BY PdkID, [Group], TheDate"),
                       {{"Group", group}, {"PdkID", pdkID}}, ooReRaise);
    for (q->First(); !q->Eof(); q->Next()) {
        // Date and time are held in separate columns and added into one TDateTime, where the
        // fraction is the part of the day: day 45000 and a time of 0.5 give 45000.5, which is
        // noon.
        const TDateTime in = Date(q.get(), "TheDate") + TimeOfDay(Date(q.get(), "TheTime"));
        const TDateTime out = WholeDay(Date(q.get(), "OutDate")) + TimeOfDay(Date(q.get(), "OutTime"));
        if (!IsStockedOnDate(Flag(q.get(), "Current"), in, out, date, lastDate))
            continue;
        const int tally = Integer(q.get(), "Tally");
        groupObj->Members.Add(QString::number(Integer(q.get(), "MobID")) + QLatin1Char('\t') + QString::number(tally));
        groupObj->TotalTally += tally;
    }
}

// A mob may have stood in the paddock more than once. The newest stay sorts first and the query
// opens on it, so its group is returned; a mob with no stay there gives an empty text.
QString GetMobGroupInPaddock(int pdkID, int mobID)
{
    auto q = OpenQuery(QStringLiteral("SELECT [Group] FROM ls_StkdPdks WHERE (PdkID = :PdkID) AND (Mobid = :MobID) ORDER BY TheDate Desc"),
                       {{"PdkID", pdkID}, {"MobID", mobID}}, ooReRaise);
    return q->IsEmpty() ? QString() : Text(q.get(), "Group").trimmed();
}

// --- farms, stocking rates and mob codes ----------------------------------------------------------

void ChooseFarmOfPaddock(TComboBox* farms, TComboBox* categories, int pdkID)
{
    QString farm, pdk;
    GetPaddockAndFarmName(pdkID, farm, pdk);
    // If the farm is not in the combo, for instance because the farm filter left it out, the
    // present choice stays.
    if (const int index = farms->Items().IndexOf(farm); index >= 0)
        farms->SetItemIndex(index);
    if (const int all = categories->Items().IndexOf(QStringLiteral("All")); all >= 0)
        categories->SetItemIndex(all);
}

void FillFarmCombo(TComboBox* combo, bool includeAgistmentFarm)
{
    combo->Items().Clear();
    auto q = OpenQuery(QStringLiteral("SELECT DISTINCT Farm, FarmID FROM Farms WHERE ") +
                           (includeAgistmentFarm ? QStringLiteral("((FarmID > -1) OR (FarmID = -10))") : QStringLiteral("(FarmID > -1)")) +
                           QStringLiteral(" ORDER BY Farm"),
                       ooReRaise);
    QString agistment;
    bool hasAgistment = false;
    for (q->First(); !q->Eof(); q->Next()) {
        const QString farm = Text(q.get(), "Farm");
        const int id = Integer(q.get(), "FarmID");
        if (!FarmPassesFilter(farm))
            continue;
        // The agistment farm is held back and added after the loop, so it comes last and not in
        // its alphabetical place. It must pass the farm filter like the others.
        if (id == -10) {
            agistment = farm;
            hasAgistment = true;
            continue;
        }
        // The farm's number itself is carried in the object slot through IntToObj, so there is no
        // object to free here, unlike in the mob lists.
        combo->Items().AddObject(farm, IntToObj(id));
    }
    if (hasAgistment)
        combo->Items().AddObject(agistment, IntToObj(-10));
    FitComboDropDownWidth(combo);
}

void FillStockingRateOutline(TCustomMultiOutline* outline, const QString& farm, bool includeNotCurrent)
{
    outline->BeginUpdate();
    const auto end = qScopeGuard([outline] { outline->EndUpdate(); });
    ClearMobList(outline);
    // The caller's text must match this marker, which is built from the user's word for a farm.
    // With that word blank it reads "--All Farm--".
    const bool allFarms = farm.compare(QStringLiteral("--") + Format(QStringLiteral("All %s"), {FarmWord()}) + QStringLiteral("--"), Qt::CaseInsensitive) == 0;
    QString sql = QStringLiteral("SELECT LS_StockingRates.Farm AS PdkGroupingItem, LS_StockingRates.Pdk, LS_StockingRates.StkRate, LS_StockingRates.PdkID, "
                                 "LS_StockingRates.DSEArea FROM LS_StockingRates WHERE (LS_StockingRates.FarmID <> -10) ");
    TSQLParams params;
    if (!includeNotCurrent)
        sql += QStringLiteral("AND (LS_StockingRates.[Current] <> 0) ");
    if (!allFarms) {
        // The yards, paddock -1, are shown with any chosen farm. The rows are grouped by their own
        // Farm value, so the yards can come under a separate heading.
        sql += QStringLiteral(" AND ((LS_StockingRates.Farm = :Farm) OR (LS_StockingRates.PdkID = -1)) ");
        params.push_back({"Farm", farm});
    }
    sql += QStringLiteral("ORDER BY LS_StockingRates.Farm, Pdk");
    auto q = OpenQuery(sql, params, ooReRaise);
    const QString word = LivestockUnitName.trimmed().isEmpty() ? QStringLiteral("LU") : LivestockUnitName.trimmed();
    QString lastFarm;
    bool first = true;
    int farmNode = 0;
    for (q->First(); !q->Eof(); q->Next()) {
        const QString grouping = Text(q.get(), "PdkGroupingItem");
        // The flag makes a heading for the first row even when its farm name is blank, which would
        // otherwise equal the empty lastFarm and leave farmNode at 0. Grouping relies on the sort
        // by Farm.
        if (first || grouping != lastFarm) {
            first = false;
            lastFarm = grouping;
            farmNode = outline->AddObject(0, grouping, nullptr);
        }
        const QString pdk = Text(q.get(), "Pdk");
        const double rate = Number(q.get(), "StkRate");
        QString text = pdk + QLatin1Char(' ');
        // The rate is shown when it is above zero and the paddock has a name; a rate of 12.34
        // appears as 12.3.
        if (!pdk.isEmpty() && rate > 0)
            text = pdk + QStringLiteral("            [") + OneDecimal(rate) + QLatin1Char(' ') + Format(PerAreaFormat(), {word}) + QStringLiteral(" ]");
        auto* data = new TStockingRatePdk;
        data->PdkID = Integer(q.get(), "PdkID");
        const double area = Number(q.get(), "DSEArea");
        // A zero or negative area is stored as 1, so each entry carries a positive area that can
        // be divided by.
        data->DSEArea = area > 0 ? area : 1;
        outline->AddChildObject(farmNode, text, data);
    }
    outline->FullExpand();
}

void FillMobsOnAgistmentList(TListBox* listBox, const QString& category, bool includeNotCurrent)
{
    listBox->Items().BeginUpdate();
    const auto end = qScopeGuard([listBox] { listBox->Items().EndUpdate(); });
    ClearMobList(listBox);
    QString sql = LSBrowse() ? LSBrowse()->Query(QStringLiteral("LS_MobsListFull"))->Text() : QString();
    // The stored query keeps its own conditions here and these are added to them, whereas
    // FillMobCodeList clears them first.
    InsertSQLWhere(sql, QStringLiteral("(LS_MobsList.OnAgistment <> 0) "));
    if (!includeNotCurrent)
        InsertSQLWhere(sql, QStringLiteral("(ls_mobslist.[Current] <> 0) "));
    TSQLParams params;
    if (category != AllText) {
        InsertSQLWhere(sql, QStringLiteral(" (ls_categories.Category = :Category)"));
        params.push_back({"Category", category});
    }
    SetSQLSortOrder(sql, QStringLiteral("ls_mobslist.MobCode"), QStringLiteral("A"));
    auto q = OpenQuery(sql, params, ooReRaise);
    for (q->First(); !q->Eof(); q->Next()) {
        // Just the number, code and name are filled in; the object's Tally is not set, although
        // the head count is shown in the entry's text.
        auto* mob = new TMobObj;
        mob->MobID = Integer(q.get(), "MobID");
        mob->MobCode = Text(q.get(), "MobCode").trimmed();
        mob->Group = Text(q.get(), "NickName").trimmed();
        listBox->Items().AddObject(Format(QStringLiteral("%s : %s"), {mob->MobCode, mob->Group}) + QStringLiteral(" [") +
                                       QString::number(Integer(q.get(), "Tally")) + QLatin1Char(']'),
                                   mob);
    }
}

void FillMobCodeList(TListBox* listBox, const QString& category, bool includeNotCurrent, bool useAgistmentList, int sexType, int accountsLink,
                     bool excludeAgisted, bool stockReturn1, bool stockReturn2)
{
    // The agistment list takes just the category and the current switch, so the sex, accounts and
    // stock return arguments have no effect on this path. It opens its own update, hence the
    // return before the one below.
    if (useAgistmentList) {
        FillMobsOnAgistmentList(listBox, category, includeNotCurrent);
        return;
    }
    listBox->Items().BeginUpdate();
    const auto end = qScopeGuard([listBox] { listBox->Items().EndUpdate(); });
    ClearMobList(listBox);
    const QString name = stockReturn1 || stockReturn2 ? QStringLiteral("LS_MobsListFullStockReturn") : QStringLiteral("LS_MobsListFull");
    QString sql = LSBrowse() ? LSBrowse()->Query(name)->Text() : QString();
    // The conditions stored with the query are dropped, so the arguments alone decide which mobs
    // are listed. This has to come before the first InsertSQLWhere, or it would remove the new
    // conditions as well.
    DeleteSQLWhere(sql);
    TSQLParams params;
    if (!includeNotCurrent)
        InsertSQLWhere(sql, QStringLiteral(" (ls_mobslist.[Current]<>0) "));
    if (category != AllText) {
        InsertSQLWhere(sql, QStringLiteral("(ls_categories.Category =:Category)"));
        params.push_back({"Category", category});
    }
    if (accountsLink == 2)
        InsertSQLWhere(sql, QStringLiteral(" (LS_Categories.LinkToAccounts = 0 OR LS_Categories.LinkToAccounts IS NULL) "));
    else if (accountsLink == 1)
        InsertSQLWhere(sql, QStringLiteral(" LS_Categories.LinkToAccounts <> 0 "));
    if (sexType >= 1 && sexType <= 3) {
        InsertSQLWhere(sql, QStringLiteral("LS_MobsList.Sex = :Sex"));
        // The number picks a letter by position: 2 takes index 1 of "MFN", which is F. The range
        // test above keeps the index inside the text; other values mean no condition on sex.
        params.push_back({"Sex", QString(QLatin1Char("MFN"[sexType - 1]))});
    }
    if (excludeAgisted)
        InsertSQLWhere(sql, QStringLiteral("ls_mobslist.OnAgistment = False"));
    // One sort letter is given for each column, so a third column would need a third A.
    SetSQLSortOrder(sql, QStringLiteral("LS_Categories.Category;ls_mobslist.MobCode"), QStringLiteral("AA"));
    auto q = OpenQuery(sql, params, ooReRaise);
    // A mob standing in several paddocks (the query gives a row for each) is one entry: its head in all
    // of them, and the paddocks where it has head, by name.
    struct TEntry {
        TMobObj* Mob;
        int Tally;
        QStringList Paddocks;
    };
    // Entries keep the order in which their mobs first turn up, so the sort by category and code
    // carries over to the list box.
    std::vector<TEntry> entries;
    for (q->First(); !q->Eof(); q->Next()) {
        const int mobID = Integer(q.get(), "MobID");
        const int tally = Integer(q.get(), "Tally");
        const QString pdk = Text(q.get(), "Pdk").trimmed();
        auto same = std::find_if(entries.begin(), entries.end(), [mobID](const TEntry& e) { return e.Mob->MobID == mobID; });
        if (same == entries.end()) {
            auto* mob = new TMobObj;
            // The loader runs first and the assignments after it replace what it set, so Group
            // ends up holding the mob's NickName.
            TMobObj::LoadFromDataset(mob, q.get(), GetTodayDate(), 0);
            mob->ClientID = Integer(q.get(), "ClientID");
            mob->MobID = mobID;
            mob->MobCode = Text(q.get(), "MobCode").trimmed();
            mob->Group = Text(q.get(), "NickName").trimmed();
            entries.push_back({mob, 0, {}});
            // Adding to the vector may move its contents, which makes the earlier iterator
            // invalid, so it is taken again before use.
            same = entries.end() - 1;
        }
        same->Tally += tally;
        // A paddock where the mob has no head is not named. With 50 head in Hill, 30 in Creek and
        // 0 in Flat, the entry ends "[80]  Creek, Hill".
        if (tally != 0 && !pdk.isEmpty() && !same->Paddocks.contains(pdk))
            same->Paddocks << pdk;
    }
    for (TEntry& e : entries) {
        // The loaded tally came from the mob's first row alone, so it is replaced by the total
        // once all rows are read.
        e.Mob->Tally = e.Tally;
        e.Paddocks.sort(Qt::CaseInsensitive);
        QString text = e.Mob->MobCode + QStringLiteral(" : ") + e.Mob->Group;
        if (!ProgramFlags.KelmCompanyFlag)
            text += QStringLiteral("  [") + QString::number(e.Tally) + QLatin1Char(']');
        if (!e.Paddocks.isEmpty())
            text += QStringLiteral("  ") + e.Paddocks.join(QStringLiteral(", "));
        listBox->Items().AddObject(text, e.Mob);
    }
    // The width depends on the longest text, so this comes after the last entry is added.
    FitListBoxScrollWidth(listBox);
}
