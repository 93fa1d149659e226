// The two work queues of the diary: records moved to another crop of their paddock-season (the excess
// area split off into a whole-paddock copy), and re-totals queued by an upgrade step.

#include "Shared/CropAreas/PadGlobalsCopy.h"

#include "Shared/CropAreas/CropStatsCosts.h"
#include "Shared/CropAreas/PadGlobals.h"
#include "Shared/CropAreas/PadWizGlobals.h"
#include "Shared/Common/RecsCvt.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/RefreshFlags.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbDirect.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"

#include <QHash>
#include <QScopeGuard>

#include <memory>

// --- Crop-code reassignment ---------------------------------------------------------------------------

TCropCodeReAssignmentObjList::~TCropCodeReAssignmentObjList()
{
    Clear();
}

// The list owns its entries: they are deleted here, and pointers to them held elsewhere become
// invalid.
void TCropCodeReAssignmentObjList::Clear()
{
    qDeleteAll(FItems);
    FItems.clear();
}

int TCropCodeReAssignmentObjList::SelectedCount() const
{
    int n = 0;
    for (const TCropCodeReAssignmentObj* item : FItems)
        n += item->Selected ? 1 : 0;
    return n;
}

// Flips the band whenever the job differs from the entry before, starting with true. Jobs 7, 7, 9,
// 7 give true, true, false, true, so entries of one job share a band only while they are adjacent;
// run it again after reordering. The index test makes the first entry flip even if its job number
// is 0.
void TCropCodeReAssignmentObjList::SetBands()
{
    bool band = false;
    int lastJob = 0;
    for (int i = 0; i < FItems.size(); ++i) {
        if (i == 0 || FItems[i]->JobNo != lastJob)
            band = !band;
        lastJob = FItems[i]->JobNo;
        FItems[i]->Band = band;
    }
}

namespace {

// Accepts a null bar and skips assignments that would not change the position.
void SetProgress(TProgressBar* bar, int position)
{
    if (bar && bar->Position() != position)
        bar->SetPosition(position);
}

} // namespace

// Applies the selected entries one by one, each in its own transaction. A failure ends the run
// with false, but entries committed before it remain changed. An empty list or no selection counts
// as success.
bool TCropCodeReAssignmentObjList::ProcessList()
{
    bool result = true;
    PushBusyCursor();
    SetProgress(ProgressBar, 0);
    // Set up before the first return so that every way out, including the early one, restores the
    // cursor and resets the bar.
    const auto done = qScopeGuard([this] {
        PopBusyCursor();
        SetProgress(ProgressBar, 0);
    });
    if (FItems.isEmpty() || SelectedCount() == 0)
        return true;
    QHash<int, int> newJobs; // old job -> the job its split-off copies share
    try {
        for (int i = 0; i < FItems.size(); ++i) {
            // Skipped entries count towards progress too: three entries give 33, 66 and 100.
            SetProgress(ProgressBar, int((i + 1) * 100.0 / FItems.size()));
            TCropCodeReAssignmentObj* e = FItems[i];
            if (!e->Selected)
                continue;
            // Each entry is one transaction: its copy and its own change stand or fall together.
            TDatabase* db = CurrentDatabase();
            db->Open();
            TTransactionScope transaction(db, StartWriteTransaction(db));
            bool copied = false;
            if (e->Split) {
                // The new number is drawn once per old job and reused, so split entries of jobs
                // 12, 12 and 15 use two new numbers and the copies from job 12 stay together.
                if (!newJobs.contains(e->JobNo))
                    newJobs.insert(e->JobNo, GetNextPrimaryID());
                // Source and destination agree in client, budget, year, paddock and date; the copy
                // differs in crop code, job number, area and amounts. The amounts are the Split
                // values, while the New values go to the original record further down.
                TCopyActivityRecordsObj request;
                request.Options = carExplicitRecords | carCarried;
                request.SrcClientID = request.DstClientID = e->ClientID;
                request.SrcPABRID = request.DstPABRID = e->PABRID;
                request.SrcYear = request.DstYear = e->Year;
                request.SrcPdkID = request.DstPdkID = e->PdkID;
                request.SrcCropCode = e->OldCropCode;
                request.SrcDate = e->TheDate;
                request.SrcJobNo = e->JobNo;
                request.SrcAutoRecID = e->AutoRecID;
                request.DstCropCode = QStringLiteral("#");
                request.DstDate = e->TheDate;
                request.NewJobNo = newJobs.value(e->JobNo);
                request.NewArea = e->SplitArea;
                request.NewTotCst = e->SplitTotCst;
                request.NewQuantity = e->SplitQuantity;
                request.NewInventoryAmount = e->SplitInventoryAmount;
                // The list holds the address of the local request, so both must live until the
                // call returns.
                const TCopyActivityRecordsList requests{&request};
                const int count = CopyActivityRecords(request, &requests);
                // Three outcomes are told apart: 0 is a failure, a positive count means copies
                // were made, and a negative one lets the entry go on with copied left false.
                if (count == 0) {
                    // The copy failed and said why: nothing of this entry stays.
                    result = false;
                    // Leaves the loop before Commit, so later entries are not tried either.
                    break;
                }
                copied = count > 0;
            }
            TDataSet* view = e->Dataset;
            if (view && !view->Active())
                view->Open();
            // Stays null when the bookmark is not valid or the key finds no row; the edit and the
            // totals update are then skipped.
            TDataSet* ds = nullptr;
            std::unique_ptr<TkxQuery> record;
            if (view && view->BookmarkValid(e->Bookmark)) {
                // The record is written through its own table, read by its key: the view's crop and
                // variety columns come from the crop list.
                view->GotoBookmark(e->Bookmark);
                record = OpenDirectRows(GetTableNameForRecsID(e->RecsID), QStringLiteral("(AutoRecID = :ID) AND (ClientID = :Client)"),
                                        {{"ID", view->FieldByName(QStringLiteral("AutoRecID"))->AsInteger()}, {"Client", CurrentClientID()}});
                if (!record->IsEmpty())
                    ds = record.get();
            }
            if (ds) {
                ds->Edit();
                // Fields the table lacks are passed over, so the same assignments serve record
                // kinds with different columns.
                auto set = [ds](const char* field, const Variant& v) {
                    if (TField* f = ds->FindField(QString::fromLatin1(field)))
                        f->SetValue(v);
                };
                set("CropCode", e->NewCropCode);
                // For both ids -999 means no new value, and the record keeps the one it has.
                if (e->NewCropID != -999)
                    set("CropID", e->NewCropID);
                if (e->NewVarietyID != -999)
                    set("VarietyID", e->NewVarietyID);
                // A split whose copy found nothing to copy keeps its area and amounts.
                if (e->Split && copied) {
                    set("Area", e->NewArea);
                    set("TotCst", e->NewTotCst);
                    if (e->RecsID == 14)
                        set("Quantity", e->NewQuantity);
                    set("AmountToDeductFromInventory", e->NewInventoryAmount);
                }
                ds->Post();
                // The area that moves to the new crop. With an old area of 10 and a new area of 6,
                // a copied split passes 10 for the old crop and 6 for the new; without a copy both
                // calls pass 10.
                const double newArea = e->Split && copied ? e->NewArea : e->OldArea;
                // Both crops are updated, the one losing the record and the one gaining it, after
                // the post and before the commit, so record and totals are stored together.
                UpdateCropStatsCosts(e->PdkID, e->Year, e->OldCropCode, e->OldArea, TRecsIDSet{e->RecsID}, false);
                UpdateCropStatsCosts(e->PdkID, e->Year, e->NewCropCode, newArea, TRecsIDSet{e->RecsID}, false);
            }
            transaction.Commit();
        }
        // Also reached after the break above, since earlier entries may already be committed.
        MarkAllDatasetsStale();
    } catch (const std::exception& err) {
        // The reset drops the busy cursor before the error is shown; the push after it gives the
        // scope guard's pop its counterpart.
        ResetBusyCursor();
        PushBusyCursor();
        result = false;
        ShowError(err, QStringLiteral("TCropCodeReAssignmentObjList.ProcessList"));
    }
    return result;
}

// --- Re-total queue -----------------------------------------------------------------------------------

TCostsAndDiaryValidateObjList::~TCostsAndDiaryValidateObjList()
{
    qDeleteAll(FItems);
}

// Only queues the values; nothing is calculated until ProcessList runs. The list owns the new item
// and frees it in its destructor.
void TCostsAndDiaryValidateObjList::Add(int ClientID, int ActivityID, const TRecsIDSet& Kinds, double Area, const QString& CropCode,
                                        const QString& Year, int PdkID, TDateTime TheDate)
{
    auto* item = new TCostsAndDiaryValidateObj;
    item->ClientID = ClientID;
    item->ActivityID = ActivityID;
    item->Kinds = Kinds;
    item->Area = Area;
    item->CropCode = CropCode;
    item->Year = Year;
    item->PdkID = PdkID;
    item->TheDate = TheDate;
    FItems.append(item);
}

// Works through the queue in order, changing client whenever an item belongs to another one. Items
// queued client by client therefore need the fewest switches. Processing does not remove items, so
// a second call would handle them again.
void TCostsAndDiaryValidateObjList::ProcessList(int SwitchOptions, int SwitchParameter, TProgressBar* Progress)
{
    if (FItems.isEmpty())
        return;
    TSwitchOptions switchOptions;
    // Bit n of the mask selects the option with ordinal n, so 5 selects ordinals 0 and 2. Bits
    // beyond the last option are ignored. The validate options below are unpacked in the same way.
    for (int bit = 0; bit <= int(soBypassSetMainPanelNil); ++bit)
        if (SwitchOptions & (1 << bit))
            switchOptions.Include(TSwitchOption(bit));
    TValidateOptions validateOptions;
    for (int bit = 0; bit <= int(vdBypassPostDDFRoutines); ++bit)
        if (SwitchParameter & (1 << bit))
            validateOptions.Include(TValidateOption(bit));
    PushBusyCursor();
    const int startClient = CurrentClientID();
    bool switched = false;
    // Returns to the starting client even when an item throws, and only then releases the busy
    // cursor. No switch is made if that client is already current.
    const auto back = qScopeGuard([&] {
        if (switched && CurrentClientID() != startClient)
            SwitchToClient(startClient, switchOptions, validateOptions, Progress);
        PopBusyCursor();
    });
    for (TCostsAndDiaryValidateObj* item : FItems) {
        if (item->ClientID != CurrentClientID()) {
            // Set before the attempt, so that a switch that fails halfway is also undone by the
            // guard.
            switched = true;
            if (!SwitchToClient(item->ClientID, switchOptions, validateOptions, Progress))
                throw Exception(QStringLiteral("PadGlobals.TCostsAndDiaryValidateObjList.ProcessList() failed switching to ClientID : ")
                                + QString::number(item->ClientID));
        }
        // Must follow the switch, as the validation below takes the current client. Totals are
        // updated first, then the diary is validated with the same item's date.
        UpdateTotalsAfterPost(item->ActivityID, item->PdkID, item->Year, item->TheDate, item->CropCode, item->Area, item->Kinds, true);
        ValidatePAD(CurrentClientID(), 2, item->TheDate);
    }
}

TUserMRUInfo UserMRUInfo;

// Replaces the whole list. Each entry is a field name, a number and a heading separated by tabs.
// The flag decides whether crop name or variety leads; the leading column gets 20 and the second
// 15, with Area last in both cases.
void SetCropCodeLookupColumns(TStringList& Selected)
{
    Selected.Clear();
    if (ProgramFlags.ViticultureOnlyFlag) {
        Selected.Add(QStringLiteral("CropName\t20\tCrop Name"));
        Selected.Add(QStringLiteral("Variety\t15\tVariety"));
    } else {
        Selected.Add(QStringLiteral("Variety\t20\tVariety"));
        Selected.Add(QStringLiteral("CropName\t15\tCrop Name"));
    }
    Selected.Add(QStringLiteral("Area\t10\tArea"));
}
