/*
 * Keeps the shared working list, JobAnimals(), in step with the mob lines in LSMobSelections and
 * writes the chosen animals out. Mob, paddock and line key together link an animal to its line, so
 * the edit, release and sum routines find a line's animals by scanning the list with one shared
 * test. For an edited job, LoadJobAnimals rebuilds those links before anything else relies on
 * them. PostRowAnimals reads the lines afresh and writes just the animals whose link still agrees
 * with a line that has head.
 */
#include "Livestock/Wizard/PurchaseAnimals.h"

#include "Animals/sa_Global.h"
#include "Livestock/Entry/ls_GlobalsRows.h"
#include "Livestock/Wizard/ls_SelectAnimal.h"
#include "Shared/Common/LSWizardData.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Rtl/Exceptions.h"

#include <QHash>
#include <QScopeGuard>
#include <cmath>
#include <vector>

namespace PurchaseAnimals {

namespace {

constexpr int KindPurchases = 26;
constexpr int KindTransfersIn = 32;
constexpr int TransfersInActivity = 1165;
constexpr int TransfersInMode = 16;

// One mob line of the work table with head.
struct TLine {
    int AutoID = 0;
    int MobID = 0;
    int PdkID = 0;
    // The work line's own SAID, passed on to the job row when posting. It is not the SAID of an
    // animal, which in this code holds a line's AutoID.
    int SAID = 0;
    int Tally = 0;
    QString MobCode;
};

// Reads the lines in ascending AutoID order, which decides which of two lines with the same mob
// and paddock comes first in LoadJobAnimals.
std::vector<TLine> WorkLines()
{
    std::vector<TLine> lines;
    const auto q = OpenQueryOn(TavWorkDBName, QStringLiteral("SELECT AutoID, MobID, PdkID, SAID, Tally, MobCode FROM LSMobSelections ORDER BY AutoID"), {},
                               ooReRaise);
    for (q->First(); !q->Eof(); q->Next()) {
        TLine line;
        line.AutoID = LsRows::Integer(q.get(), "AutoID");
        line.MobID = LsRows::Integer(q.get(), "MobID");
        line.PdkID = LsRows::Integer(q.get(), "PdkID");
        line.SAID = LsRows::Integer(q.get(), "SAID");
        line.Tally = LsRows::Integer(q.get(), "Tally");
        line.MobCode = LsRows::Text(q.get(), "MobCode");
        // Rows with no mob are dropped here, but a line with a tally of 0 is kept, so callers that
        // need head must test Tally themselves.
        if (line.MobID > 0)
            lines.push_back(line);
    }
    return lines;
}

// The line an animal is chosen for: its line mark, or the transfer key the animal page gave it.
int LineKeyOf(const TAnimalObj* a)
{
    return a->SAID > 0 ? a->SAID : a->TransferKey;
}

// The key is needed besides mob and paddock because two lines may share both. An animal with InJob
// false matches no line, whatever its other fields hold.
bool OnLine(const TAnimalObj* a, int mobID, int pdkID, int lineKey)
{
    return a->InJob && a->MobID == mobID && a->PdkID == pdkID && LineKeyOf(a) == lineKey;
}

} // namespace

bool InUse()
{
    return ProgramOptions.IndividualAnimalsInUse && !ProgramOptions.SA_PastoralMode;
}

// Count takes in every animal on the line, weighed and priced or not. Weights of 30, 0 and 34 give
// Count 3, Weight 64 and Weighed true, so Weight divided by Count is not the mean of the weighed
// animals.
TLineValues SumSelectedAnimalValues(int mobID, int pdkID, int lineKey)
{
    TLineValues sums;
    for (int i = 0; i < JobAnimals().Count(); ++i) {
        const TAnimalObj* a = JobAnimals().Animal(i);
        if (!OnLine(a, mobID, pdkID, lineKey))
            continue;
        ++sums.Count;
        if (a->Weight > 0) {
            sums.Weight += a->Weight;
            sums.Weighed = true;
        }
        if (a->Price > 0) {
            sums.Price += a->Price;
            sums.Priced = true;
        }
    }
    return sums;
}

// The caller must pass the pair from before the edit, since that is what the animals still carry.
// Without this step they would match neither the edited line nor the check in PostRowAnimals, and
// would not be written.
void MoveRowAnimals(int oldMobID, int oldPdkID, int lineKey, int mobID, int pdkID)
{
    if (oldMobID == mobID && oldPdkID == pdkID)
        return;
    for (int i = 0; i < JobAnimals().Count(); ++i) {
        TAnimalObj* a = JobAnimals().Animal(i);
        if (!OnLine(a, oldMobID, oldPdkID, lineKey))
            continue;
        a->MobID = mobID;
        a->PdkID = pdkID;
    }
}

// Animals stay in the working list and only lose their link, so the index loop remains valid and a
// released animal can be chosen again.
void ReleaseRowAnimals(int mobID, int pdkID, int lineKey)
{
    for (int i = 0; i < JobAnimals().Count(); ++i) {
        TAnimalObj* a = JobAnimals().Animal(i);
        if (!OnLine(a, mobID, pdkID, lineKey))
            continue;
        a->MobID = a->PdkID = SaLocation::None;
        a->SAID = -1;
        a->TransferKey = 0;
        a->InJob = false;
        // An AnimalID of 0 or less marks an animal not yet created; an existing animal keeps its
        // sex.
        if (a->AnimalID <= 0) {
            a->SexText.clear();
            a->SexLetter.clear();
        }
    }
}

// The current line is judged by the arguments and left out of the query, because its stored row
// may still hold the values from before the edit. A tally of 5 with 6 animals chosen fails at
// once; 6 with 6 passes if no other line is short.
bool CheckAnimalTallies(int lineKey, int tally, int iarTally)
{
    if (tally < iarTally)
        return false;
    const auto q = OpenQueryOn(TavWorkDBName, QStringLiteral("SELECT IARTally FROM LSMobSelections WHERE (Tally < IARTally) AND (AutoID <> :AutoID)"),
                               {{"AutoID", lineKey}}, ooReRaise);
    return q->IsEmpty();
}

void LoadJobAnimals()
{
    const TLSWizardData& job = glsWizardData;
    LoadJobAnimalsForEdit(job.JobNo);
    const std::vector<TLine> lines = WorkLines();
    QHash<int, int> counts;
    for (int i = 0; i < JobAnimals().Count(); ++i) {
        TAnimalObj* a = JobAnimals().Animal(i);
        // Links are cleared first, so an animal whose mob and paddock match no line ends up
        // outside the job.
        a->InJob = false;
        a->SAID = -1;
        a->TransferKey = 0;
        // The line the job's move took the animal into (the first of two lines of one mob and paddock).
        for (const TLine& line : lines)
            if (line.MobID == a->MobID && line.PdkID == a->PdkID) {
                a->InJob = true;
                a->SAID = a->TransferKey = line.AutoID;
                ++counts[line.AutoID];
                break;
            }
    }
    for (const TLine& line : lines)
        ExecuteWorkSQL(QStringLiteral("UPDATE LSMobSelections SET IARTally = :IARTally WHERE AutoID = :AutoID"),
                       {{"IARTally", counts.value(line.AutoID)}, {"AutoID", line.AutoID}});
}

void PrepareTransferredAnimals()
{
    PushBusyCursor();
    // The guard restores the cursor on an exception as well as on a normal return.
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    const TLSWizardData& job = glsWizardData;
    SetSelectionMode(TransfersInMode);
    InitMobPdkList();
    const std::vector<TLine> lines = WorkLines();
    for (const TLine& line : lines) {
        if (line.Tally <= 0)
            continue;
        int chosen = 0;
        for (int i = 0; i < JobAnimals().Count(); ++i)
            chosen += OnLine(JobAnimals().Animal(i), line.MobID, line.PdkID, line.AutoID) ? 1 : 0;
        // A line of 10 head with 3 animals chosen is listed with 10, 10, 3 chosen and 7 still to
        // choose, under its AutoID as key.
        TGridObj* row = AddMobPdkListItem(line.MobCode, GetPaddockName(line.PdkID), QString(), QString(), line.MobID, line.PdkID, line.PdkID, 0, line.Tally,
                                          line.Tally, chosen, line.Tally - chosen, line.AutoID, 0);
        row->IndividuallyRecorded = true;
    }
    // The animals chosen through a line's head cell belong to that line on the page too.
    for (int i = 0; i < JobAnimals().Count(); ++i) {
        TAnimalObj* a = JobAnimals().Animal(i);
        if (!a->InJob) {
            a->TransferKey = 0;
            a->MobID = a->PdkID = SaLocation::None;
        } else {
            a->TransferKey = LineKeyOf(a);
        }
    }
    // The candidates: the animals in no mob at the job's point.
    TKeyedAnimalList unplaced;
    LoadMobAnimals(SaLocation::None, SaLocation::None, job.Sequence, 0, 0, 0, false, false, false, AnyStatus, false, &unplaced, job.GetTheDate());
    for (int i = 0; i < unplaced.Count(); ++i) {
        const TAnimalObj* a = unplaced.Animal(i);
        // Animals already in the working list are skipped, so those already chosen keep their link
        // and a repeated call adds no duplicates.
        if (a->AnimalID <= 0 || JobAnimals().Contains(a->AnimalID))
            continue;
        // The candidates belong to the local list, so the working list is given its own copies.
        auto copy = CloneAnimalObj(a);
        copy->InJob = false;
        copy->MobID = copy->PdkID = SaLocation::None;
        copy->TransferKey = 0;
        copy->SAID = -1;
        JobAnimals().Add(std::move(copy));
    }
}

int PostRowAnimals(int recordKind)
{
    if (recordKind != KindPurchases && recordKind != KindTransfersIn)
        return 0;
    const TLSWizardData& job = glsWizardData;
    // Drops the time of day, so all rows written here carry the whole date.
    const TDateTime day = std::floor(job.GetTheDate());
    // An edited job's animals lose their rows of it; those no longer chosen leave their mob again.
    if (job.IsEdit)
        for (int i = 0; i < OriginalJobAnimals().Count(); ++i) {
            const TAnimalObj* original = OriginalJobAnimals().Animal(i);
            const TAnimalObj* now = JobAnimals().Find(original->AnimalID);
            // Done for every original animal, still chosen or not, so that the rows inserted below
            // do not join old ones of the same job.
            DeleteAnimalJobRows(original->AnimalID, job.JobNo, true, false);
            if (!now || !now->InJob || now->MobID <= 0)
                UpdateAnimalStatus(original->AnimalID, SaLocation::None, SaLocation::None, 0, Variant(), QString());
        }
    // Keyed by AutoID to match LineKeyOf, so each animal finds its line by one lookup.
    QHash<int, TLine> lines;
    for (const TLine& line : WorkLines())
        lines.insert(line.AutoID, line);
    const int operation = recordKind == KindTransfersIn ? TransfersInActivity : job.ActivityID;
    int written = 0;
    for (int i = 0; i < JobAnimals().Count(); ++i) {
        TAnimalObj* a = JobAnimals().Animal(i);
        // Only the animals of a line of the job, in that line's mob and paddock, came with it.
        const auto line = lines.constFind(LineKeyOf(a));
        // The line must exist, agree on mob and paddock and have head; an animal failing any test
        // is passed over without an error and is not counted.
        if (!a->InJob || a->MobID <= 0 || line == lines.constEnd() || line->MobID != a->MobID || line->PdkID != a->PdkID || line->Tally <= 0)
            continue;
        if (a->AnimalID <= 0) {
            // A new animal is made in no mob; its move below brings it in.
            auto created = CloneAnimalObj(a);
            created->AnimalID = 0;
            created->MobID = created->PdkID = SaLocation::None;
            QString refusal;
            if (!AddNewAnimal(created.get(), false, day, refusal)) {
                // A refused animal leaves the job in the working list too, and the loop goes on
                // with the others.
                a->InJob = false;
                continue;
            }
            // The new ID must be copied back before the inserts below, which use it, and the list
            // rekeyed because it looks animals up by AnimalID.
            a->AnimalID = created->AnimalID;
            a->VisualID = created->VisualID;
            JobAnimals().Rekey(a);
        }
        const int noticeLine = line->SAID;
        if (recordKind == KindPurchases) {
            InsertAnimalJob(a->AnimalID, job.JobNo, job.Sequence, day, operation, noticeLine, QString(), 0, 0, a->Price);
            // Only a positive weight is saved; 0 means none was entered, as in
            // SumSelectedAnimalValues.
            if (a->Weight > 0)
                SaveJobWeight(a->AnimalID, job.JobNo, day, a->Weight);
        } else {
            InsertAnimalJob(a->AnimalID, job.JobNo, job.Sequence, day, operation, noticeLine, QString(), 0, 0, 0);
        }
        InsertAnimalMove(a->AnimalID, job.JobNo, job.Sequence, operation, day, SaLocation::None, SaLocation::None, a->MobID, a->PdkID);
        SetAnimalCurrent(a->AnimalID, day, a->MobID, a->PdkID);
        ++written;
    }
    return written;
}

} // namespace PurchaseAnimals
