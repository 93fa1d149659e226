// The editor's pages: the job's record tables found, one page per record kind with the pages of the
// operation's other activities, in page order; the pages that can wait made when first shown.

#include "Cropping/JobEditor/PadEditRecs.h"

#include "Cropping/Entry/PadWizard.h"
#include "Shared/CropAreas/CroppingRecsQueries.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/PadWizGlobals.h"
#include "Shared/Common/RecsCvt.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/kxWizard.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QScopeGuard>
#include <QScopedValueRollback>

#include <algorithm>
#include <map>
#include <utility>

namespace {

// The key of a monitoring type and of an other-harvest letter among the job's tables.
const std::map<int, QString>& PadEditCMonKeys()
{
    // CMonRecs holds rows of several types in one table, so CreateFormPanels splits it by type and
    // lists each type under its own key: rows of type 1 and 2 give the two entries pestrecs and
    // weedrecs. A type missing here makes it throw.
    static const std::map<int, QString> keys{{0, "cobsrecs"}, {1, "pestrecs"}, {2, "weedrecs"}, {3, "yieldestrecs"}, {4, "contaminantsrecs"}};
    return keys;
}
const std::map<QString, QString>& PadEditHarvKeys()
{
    // The letters are upper case because CreateFormPanels upper-cases HarvType before looking it
    // up.
    static const std::map<QString, QString> keys{{"F", "foddrecs"}, {"S", "strawrecs"}, {"H", "hayrecs"}};
    return keys;
}

// A job table found in the job, with the monitoring type or harvest letter it stands for.
struct TPadEditJobTable {
    // Lower case, and unique within the list CreateFormPanels builds. For a split table it is the
    // key from the maps above, not the name of the database table.
    QString Key;
    // 0 cannot be read as "no type", since it is also the type of cobsrecs. CreateFormPanels
    // therefore passes 255 to DescribePage for kinds that are not monitoring.
    int CMonType = 0;
    QString HarvType;
};

void FirePageEvent(const TNotifyEvent& event, TForm* form)
{
    if (event)
        event(form);
}

} // namespace

// These five kinds are the ones that cmonByActivity in CreateFormPanels maps to; a new monitoring
// kind needs an entry in both places and in PadEditCMonKeys.
bool PadEditIsCMonKind(int RecsID)
{
    return RecsID == 15 || RecsID == 16 || RecsID == 17 || RecsID == 19 || RecsID == 22;
}

bool PadEditIsHarvestKind(int RecsID)
{
    return RecsID >= 11 && RecsID <= 13;
}


// Throws instead of returning null, so MakePage can use the result unchecked.
TDataSet* TPadEditRecsForm::FindNewRecs(TForm* form) const
{
    Q_ASSERT(form);
    auto* ds = dynamic_cast<TDataSet*>(form->FindComponent(QStringLiteral("NewRecs")));
    if (!ds)
        throw Exception(QStringLiteral("PadEditRecsForm.FindNewRecs() - Unable to find NewRecs on Form ") + form->Name());
    return ds;
}

// Sees only pages already made. An activity whose page still waits gives nullptr here;
// PageFormForActivity makes such a page.
TForm* TPadEditRecsForm::FindPanelForm(int ActivityID) const
{
    for (const TPanelForm& p : Pages)
        if (p.ActivityID == ActivityID)
            return p.Form;
    return nullptr;
}

// Fills in only the description. Form stays unset until MakePage, and CreateFormPanels tells a
// waiting page from a made one by that.
TPanelForm TPadEditRecsForm::DescribePage(int RecsID, int ActivityID, int ProcessOrder, int CMonType, const QString& HarvType) const
{
    TPanelForm page;
    page.RecsID = RecsID;
    page.ActivityID = ActivityID;
    page.TableName = GetTableNameForRecsID(RecsID);
    page.HarvType = HarvType;
    page.CMonType = CMonType;
    page.ProcessOrder = ProcessOrder;
    return page;
}

// Turns a description into a live page: form, panel, the two panel events, then the open record
// set. Returns false, with Page unchanged, when the activity has no form. The page is not put into
// Pages here; the caller does that and so decides its position.
bool TPadEditRecsForm::MakePage(TPanelForm& Page)
{
    TForm* form = CreateActivityPage(Page.ActivityID);
    if (!form)
        return false;
    const QString caption = GetCaptionForRecsID(Page.RecsID);
    form->SetCaption((PABRState.ConversionKind != 0 ? QStringLiteral("Convert %1 Details") : QStringLiteral("Edit %1 Details")).arg(caption)
                     + QStringLiteral("..."));
    // Stored before the steps that can throw, so that the handler in PageIndexForSlot still finds
    // the form to delete.
    Page.Form = form;
    Page.Panel = FindWizPanel(form);
    KindsPresent[size_t(Page.RecsID)] = true;
    // Set before the events fire, so their handlers run with this page's activity as the edited
    // one. It is left that way, which is why PageIndexForSlot puts the old value back.
    WizardData.EditActivityID = Page.ActivityID;
    FirePageEvent(Page.Panel->OnCreate, form);
    FirePageEvent(Page.Panel->OnNew, form);
    Page.NewRecs = FindNewRecs(form);
    OpenDataset(Page.NewRecs, ooReRaise);
    Page.NewRecs->Refresh();
    return true;
}

int TPadEditRecsForm::CurrentSlot() const
{
    return CurrentPage >= 0 && CurrentPage < int(Pages.size()) ? Pages[size_t(CurrentPage)].Slot : -1;
}

// Gives the index in Pages of the page with this Slot, making the page first if it waits. Slots
// are fixed once CreateFormPanels ends, but indexes move: with slots 0 and 2 made and 1 waiting,
// slot 2 has index 1; asking for slot 1 inserts it at index 1 and slot 2 moves to 2. An index kept
// from before this call may therefore be stale. Returns -1 for an unknown slot, a failure, or a
// waiting page asked for during a save.
int TPadEditRecsForm::PageIndexForSlot(int Slot)
{
    for (size_t i = 0; i < Pages.size(); ++i)
        if (Pages[i].Slot == Slot)
            return int(i);
    const auto pending = std::find_if(PendingPages.begin(), PendingPages.end(), [Slot](const TPanelForm& p) { return p.Slot == Slot; });
    if (pending == PendingPages.end() || Saving)
        return -1;
    // Copied first because the erase ends the iterator's validity. The page leaves the waiting
    // list before it is made, so a failed one is not tried again: later calls for its slot return
    // -1.
    TPanelForm page = *pending;
    PendingPages.erase(pending);
    // A job not changed so far is not changed by a page made now: what the page loads counts as
    // loaded. A row being typed on the page shown is left to the page's exit and to the save, which
    // post it (and find the job changed then).
    const bool untouched = WizardData.EditorRowsLoaded && !LoadedState.isEmpty() && EditedState(false) == LoadedState;
    const int shownActivity = WizardData.EditActivityID;
    int index = -1;
    try {
        // The page is made and loaded as the job's loading makes and loads it.
        QScopedValueRollback<bool> loading(WizardData.EditorRowsLoaded, false);
        // Runs on success, on the early return and on an exception, in the last case before the
        // handler below is entered.
        const auto back = qScopeGuard([shownActivity] { WizardData.EditActivityID = shownActivity; });
        if (!MakePage(page))
            return -1;
        // Pages is kept in rising Slot order, so the new page goes before the first larger slot,
        // or at the end if there is none.
        const auto at = std::find_if(Pages.begin(), Pages.end(), [Slot](const TPanelForm& p) { return p.Slot > Slot; });
        // Taken before the insert, which invalidates the iterator. From here on an index of 0 or
        // more tells the handler that the form belongs to an entry in Pages.
        index = int(at - Pages.begin());
        Pages.insert(at, page);
        // Keeps CurrentPage on the page being shown: if that was index 1 and the new page goes in
        // at 1, it is now 2. A CurrentPage of -1 stays as it is.
        if (CurrentPage >= index)
            ++CurrentPage;
        // LoadPage runs with the new page as the current one. The rollback returns to the value
        // already moved on above, not to the one from before the insert.
        QScopedValueRollback<int> current(CurrentPage, index);
        bool areasLoaded = true;
        LoadPage(Pages[size_t(index)], areasLoaded);
    } catch (const std::exception& e) {
        ResetBusyCursor();
        ShowError(e, QStringLiteral("PadEditRecsForm.PrepareFormsForEditing()"));
        // By now the rollbacks have run, so CurrentPage again means the shown page, which lies
        // behind index if it was moved. Removing the entry moves it back by one.
        if (index >= 0) {
            delete Pages[size_t(index)].Form;
            Pages.erase(Pages.begin() + index);
            if (CurrentPage > index)
                --CurrentPage;
        } else {
            // The failure came before the insert, so the local copy alone holds the form, if one
            // was made at all.
            delete page.Form;
        }
        return -1;
    }
    // The loading flag is back to true here, as it was for the first comparison, so both states
    // are taken under the same conditions.
    if (untouched)
        LoadedState = EditedState(false);
    return index;
}

// Unlike FindPanelForm this may create the page, and so shift the indexes in Pages. Gives nullptr
// if the activity has no page or its page could not be made.
TForm* TPadEditRecsForm::PageFormForActivity(int ActivityID)
{
    if (TForm* form = FindPanelForm(ActivityID))
        return form;
    for (const TPanelForm& p : PendingPages)
        if (p.ActivityID == ActivityID) {
            // This call erases the entry p refers to, so neither p nor the loop may be used
            // afterwards; the function returns at once.
            const int index = PageIndexForSlot(p.Slot);
            return index < 0 ? nullptr : Pages[size_t(index)].Form;
        }
    return nullptr;
}

// Works in stages: the job's tables, its main kind, the pages for those tables, the pages of the
// operation that the main kind's activity leads to, then order and slots. OperationID stays -1 if
// the main kind got no page or no operation has its activity as primary. An exception is shown to
// the user and gives false; pages already in Pages stay there until DestroyFormPanels.
bool TPadEditRecsForm::CreateFormPanels(int& OperationID)
{
    OperationID = -1;
    try {
        const QString jobNo = QString::number(RowInfo->JobNo);
        // Each record table contributes its own name if it has a row for this job, so the result
        // is a list of table names and not of records.
        const QString sql = BuildSQLFromAllCroppingRecs(
            QStringLiteral("SELECT DISTINCT \"%s\" AS TableName FROM %s WHERE (%s.JobNo = ") + jobNo + QStringLiteral(")"), QStringLiteral("UNION ALL"), {}, 0);
        std::vector<TPadEditJobTable> tables;
        JobTables.clear();
        // The first entry with a key wins and the order found is kept, which matters where the
        // first suitable table is chosen as main kind below.
        auto add = [&tables](const TPadEditJobTable& t) {
            for (const auto& have : tables)
                if (have.Key == t.Key)
                    return;
            tables.push_back(t);
        };
        const auto q = OpenQuery(sql, ooReRaise);
        for (q->First(); !q->Eof(); q->Next()) {
            const QString name = q->FieldByName("TableName")->AsString().toLower();
            // Holds the real table names, such as cmonrecs, while tables holds the split keys,
            // such as weedrecs.
            JobTables.insert(name);
            if (name == QLatin1String("cmonrecs")) {
                const auto types = OpenQuery(QStringLiteral("SELECT Distinct CMonType FROM CMonrecs WHERE JobNo = ") + jobNo, ooReRaise);
                for (types->First(); !types->Eof(); types->Next()) {
                    const int type = types->Fields().Fields(0)->AsInteger();
                    const auto it = PadEditCMonKeys().find(type);
                    if (it == PadEditCMonKeys().end())
                        throw Exception(QStringLiteral("Unsupported CMon Type ") + QString::number(type));
                    add({it->second, type, QString()});
                }
            } else if (name == QLatin1String("harvrecsother")) {
                const auto types = OpenQuery(QStringLiteral("SELECT Distinct HarvType FROM HarvRecsOther WHERE JobNo = ") + jobNo, ooReRaise);
                for (types->First(); !types->Eof(); types->Next()) {
                    const QString letter = types->Fields().Fields(0)->AsString().toUpper();
                    const auto it = PadEditHarvKeys().find(letter);
                    if (it == PadEditHarvKeys().end())
                        throw Exception(QStringLiteral("Unsupported Harvest Other Type ") + letter);
                    add({it->second, 0, letter});
                }
            } else {
                add({name, 0, QString()});
            }
        }

        // The job's main kind.
        auto has = [&tables](const char* key) {
            for (const auto& t : tables)
                if (t.Key == QLatin1String(key))
                    return true;
            return false;
        };
        // The order of the tests is the precedence: a job with both harvrecs and strawrecs gets 7,
        // not 13. The row's own kind stands if no test applies.
        MainRecsID = RowInfo->RecsID;
        if (has("croprecs"))
            MainRecsID = 9;
        else if (has("harvrecs"))
            MainRecsID = 7;
        else if (has("hayrecs"))
            MainRecsID = 12;
        else if (has("strawrecs"))
            MainRecsID = 13;
        else if (has("foddrecs"))
            MainRecsID = 11;
        else if ((RowInfo->RecsID == 6 || RowInfo->RecsID == 10) && tables.size() > 1) {
            // A job listed under kind 6 or 10 takes the first table that is neither machrecs nor
            // manurecs: with machrecs and weedrecs, weedrecs decides. If it has only those two,
            // the row's kind stays.
            for (const auto& t : tables)
                if (t.Key != QLatin1String("machrecs") && t.Key != QLatin1String("manurecs")) {
                    MainRecsID = GetRecsIDForTableName(t.Key);
                    if (MainRecsID == UnknownRecsID)
                        throw Exception(QStringLiteral("PadEditRecs.Unable to select alternate activity!?"));
                    break;
                }
        }

        // The pages of the job's record kinds are made at once; those of the operation's other
        // activities once it is known which of them can wait until they are shown.
        int primary = -1;
        for (const auto& t : tables) {
            const int kind = GetRecsIDForTableName(t.Key);
            if (kind <= UnknownRecsID || GetActivityIDForRecsID(kind) < 0)
                continue;
            // 999 is a provisional order, replaced below if the operation includes this kind.
            TPanelForm page = DescribePage(kind, GetActivityIDForRecsID(kind), 999, PadEditIsCMonKind(kind) ? t.CMonType : 255, t.HarvType);
            if (!MakePage(page))
                continue;
            Pages.push_back(page);
            if (kind == MainRecsID)
                primary = page.ActivityID;
        }
        std::vector<TPanelForm> operationPages;

        if (primary >= 0) {
            const int op = GetIntegerFromSQLDef(QStringLiteral("SELECT OperationID FROM Operations WHERE (PrimaryActivityID = ") + QString::number(primary)
                                                    + QStringLiteral(")"),
                                                -1);
            if (op != -1) {
                OperationID = op;
                const auto acts = OpenQuery(QStringLiteral("SELECT ActivityID, ProcessOrder FROM OperationActivities WHERE (ActivityID <> 0) AND "
                                                           "(Enabled <> 0) AND (OperationID = ")
                                                + QString::number(op) + QStringLiteral(") AND (IsVisible <> 0) ORDER BY ProcessOrder"),
                                            ooReRaise);
                // The five monitoring activities share one table, so the table name cannot tell
                // their kinds apart; the activity does. Activity 20 becomes kind 19 with type 3,
                // the type PadEditCMonKeys calls yieldestrecs. The next map does the same for
                // harvests.
                static const std::map<int, std::pair<int, int>> cmonByActivity{{6, {17, 1}}, {17, {16, 2}}, {18, {15, 0}}, {20, {19, 3}}, {29, {22, 4}}};
                static const std::map<int, std::pair<int, QString>> harvByActivity{{1, {13, "S"}}, {8, {11, "F"}}, {10, {12, "H"}}};
                for (acts->First(); !acts->Eof(); acts->Next()) {
                    const int activity = acts->FieldByName("ActivityID")->AsInteger();
                    const int order = acts->FieldByName("ProcessOrder")->AsInteger();
                    const QString table = GetTableNameForActivityID(activity, true);
                    int kind = GetRecsIDForActivityID(activity, true);
                    int cmonType = 255;
                    QString harvType;
                    if (table.compare(QLatin1String("CMonRecs"), Qt::CaseInsensitive) == 0) {
                        const auto it = cmonByActivity.find(activity);
                        if (it == cmonByActivity.end())
                            throw Exception(QStringLiteral("Unsupported CMon Activity Type ") + QString::number(activity));
                        kind = it->second.first;
                        cmonType = it->second.second;
                    } else if (table.compare(QLatin1String("HarvRecsOther"), Qt::CaseInsensitive) == 0) {
                        const auto it = harvByActivity.find(activity);
                        if (it == harvByActivity.end())
                            throw Exception(QStringLiteral("Unsupported Harvest Activity Type ") + QString::number(activity));
                        kind = it->second.first;
                        harvType = it->second.second;
                    }
                    if (kind <= UnknownRecsID)
                        continue;
                    bool found = false;
                    // A kind gets one page only. If the job already has it, just its order
                    // changes, say from 999 to 2; if two activities lead to the same kind, the
                    // later and so higher order stays.
                    for (std::vector<TPanelForm>* list : {&Pages, &operationPages})
                        for (TPanelForm& p : *list)
                            if (p.RecsID == kind) {
                                p.ProcessOrder = order;
                                found = true;
                            }
                    if (!found)
                        operationPages.push_back(DescribePage(kind, activity, order, cmonType, harvType));
                }
            }
        }
        // A machinery or manual-task page that the job's loading leaves empty waits until it is
        // shown: one whose work rows and labour rows no other page shares (no chemicals, whose
        // sprayer gives the machinery page a row, no other machinery or manual-task page, no row
        // selection).
        const auto costKind = [](const TPanelForm& p) { return p.RecsID == 10 || p.RecsID == 6; };
        int costPageCount = 0;
        bool chemicals = false;
        for (const std::vector<TPanelForm>* list : {&Pages, &operationPages})
            for (const TPanelForm& p : *list) {
                costPageCount += costKind(p) ? 1 : 0;
                chemicals = chemicals || p.RecsID == 3;
            }
        const bool canWait = costPageCount == 1 && !chemicals && !ProgramOptions.RowSelection;
        // Only pages without rows in the job are in this list. A machinery or manual-task page the
        // job has rows for was made above and never waits.
        for (TPanelForm& page : operationPages) {
            if (canWait && costKind(page)) {
                // MakePage would set this, but it has not run for a waiting page, and the ordering
                // below must count the page as present.
                KindsPresent[size_t(page.RecsID)] = true;
                Pages.push_back(page);
            } else if (MakePage(page)) {
                Pages.push_back(page);
            }
        }

        // Machinery and manual tasks go last behind chemicals, fertilisers, irrigation and harvests.
        const bool costPages = KindsPresent[10] || KindsPresent[6];
        bool itemPages = false;
        for (int k : {3, 5, 4, 7, 8, 11, 12, 13})
            itemPages = itemPages || KindsPresent[size_t(k)];
        // Every page, made or waiting (no form yet), in the order they were found.
        std::vector<TPanelForm> all = std::move(Pages);
        if (all.size() > 1 && costPages && itemPages)
            for (TPanelForm& p : all) {
                if (p.RecsID == 10)
                    p.ProcessOrder = 100;
                else if (p.RecsID == 6)
                    p.ProcessOrder = 101;
            }
        // Equal orders are not kept in the order found: 5a, 5b, 1 ends as 1, 5b, 5a. Another sort
        // could thus change the page order.
        for (size_t i = 0; i < all.size(); ++i)
            for (size_t j = i + 1; j < all.size(); ++j)
                if (all[j].ProcessOrder < all[i].ProcessOrder)
                    std::swap(all[i], all[j]);
        Pages.clear();
        PendingPages.clear();
        for (size_t i = 0; i < all.size(); ++i) {
            // Waiting pages are numbered too, leaving gaps in the slots of Pages that
            // PageIndexForSlot fills later. Both lists come out in rising Slot order, which its
            // insert relies on.
            all[i].Slot = int(i);
            (all[i].Form ? Pages : PendingPages).push_back(all[i]);
        }
        return !Pages.empty();
    } catch (const std::exception& e) {
        ResetBusyCursor();
        ShowError(e, QStringLiteral("PadEditRecsForm.CreateFormPanels()"));
        return false;
    }
}

// Whatever is lent to the pages is taken back first, since deleting a form would take along what
// still sits on it.
void TPadEditRecsForm::DestroyFormPanels()
{
    ReturnOperationChooser();
    // The dates panel may sit under a page's title: it comes home before the pages go.
    if (pnlDates && pnlDates->ParentWidget() != this) {
        pnlDates->SetParent(this);
        pnlDates->SetVisible(false);
    }
    for (TPanelForm& p : Pages) {
        try {
            // The OnDestroy handler runs with its own page's activity set, as OnCreate did.
            WizardData.EditActivityID = p.ActivityID;
            if (p.Panel && p.Form)
                p.Panel->SetParent(p.Form);
            if (p.Panel)
                FirePageEvent(p.Panel->OnDestroy, p.Form);
        } catch (const std::exception& e) {
            ShowError(e, QStringLiteral("PadEditRecsForm.DestroyFormPanels()"));
        }
        // Outside the try, so a page whose handler failed is still deleted and the loop goes on to
        // the next.
        delete p.Form;
        p.Form = nullptr;
    }
    Pages.clear();
    // Waiting pages have no form yet, so dropping the entries is enough.
    PendingPages.clear();
}
