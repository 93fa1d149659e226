/*
 * Ties individual animals to the mob lines of an agistment job, both when stock goes away and when
 * it returns. AgistLines reads the work table into from/to pairs, and LineOf matches an animal or
 * grid row to its line by mob and source paddock. SetAwayStations and PrepareReturnedAnimals use
 * those pairs to prepare the selection lists, and PostChosenAnimals uses them again to write
 * moves, job rows and status. The working lists and glsWizardData are shared global state, so
 * preparation has to come before posting. The small page helpers look up and change entries in the
 * wizard's activity list.
 */
#include "Livestock/Wizard/AgistmentAnimals.h"

#include "Animals/sa_Global.h"
#include "Livestock/Entry/ls_Globals.h"
#include "Livestock/Entry/ls_GlobalsRows.h"
#include "Livestock/Wizard/ls_SelectAnimal.h"
#include "Shared/Common/LSWizardData.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/Global.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/kxWizard.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Rtl/Exceptions.h"

#include <QScopeGuard>
#include <QSet>
#include <cmath>

namespace AgistmentAnimals {

namespace {

// The status of an animal away at an agistment station.
constexpr int AgistedAwayStatus = 1;

// One work line of the job: the mob and paddock it leaves, the mob it becomes and where it goes.
struct TAgistLine {
    int MobID = 0;
    int FromPdkID = 0;
    int ToMobID = 0;
    int ToPdkID = 0;
    int Tally = 0;
    // May be 0, in which case PrepareReturnedAnimals counts with Tally instead.
    int CurrentTally = 0;
    QString MobCode;
};

// The job's work lines with head: agistment away leaves its paddock for the station (SupplierID) as
// the new mob; a return leaves the station for the line's paddock as the arriving mob.
std::vector<TAgistLine> AgistLines(bool returns)
{
    std::vector<TAgistLine> lines;
    // The order matters to LineOf, which returns the first match: of two lines with the same mob
    // and source paddock, the one with the lower AutoID wins.
    const auto q = OpenQueryOn(TavWorkDBName, QStringLiteral("SELECT * FROM LSMobSelections ORDER BY AutoID"), {}, ooReRaise);
    for (q->First(); !q->Eof(); q->Next()) {
        TAgistLine line;
        line.MobID = LsRows::Integer(q.get(), "MobID");
        line.Tally = LsRows::Integer(q.get(), "Tally");
        if (line.MobID <= 0 || line.Tally <= 0)
            continue;
        const int paddock = LsRows::Integer(q.get(), "PdkID");
        // The station is used as a positive ID whatever its stored sign, so -42 and 42 both give
        // 42.
        const int station = std::abs(LsRows::Integer(q.get(), "SupplierID"));
        const int newMob = LsRows::Integer(q.get(), "NewMobID");
        // With paddock 12 and station 30, going away runs from 12 to 30 and a return from 30 to
        // 12.
        line.FromPdkID = returns ? station : paddock;
        line.ToPdkID = returns ? paddock : station;
        // Without a new mob the animals keep the mob they are in.
        line.ToMobID = newMob > 0 ? newMob : line.MobID;
        line.CurrentTally = LsRows::Integer(q.get(), "CurrentMobTally");
        line.MobCode = LsRows::Text(q.get(), "MobCode");
        lines.push_back(line);
    }
    return lines;
}

// Matches on both IDs because lines may share a mob and differ only in the paddock it leaves. The
// pointer refers into the vector, so it must not outlive it.
const TAgistLine* LineOf(const std::vector<TAgistLine>& lines, int mobID, int pdkID)
{
    for (const TAgistLine& line : lines)
        if (line.MobID == mobID && line.FromPdkID == pdkID)
            return &line;
    return nullptr;
}

// An edited job's animals leave it first; those no longer chosen go back to how they stood before the
// job: agisted away ones current where they were, returned ones away at their station.
void UndoOriginalAnimals(int mode, TDateTime day)
{
    const TLSWizardData& job = glsWizardData;
    for (int i = 0; i < OriginalJobAnimals().Count(); ++i) {
        const int animalID = OriginalJobAnimals().Animal(i)->AnimalID;
        if (animalID <= 0)
            continue;
        // The job's rows go before the location is looked up, so the lookup tells where the animal
        // stood without this job.
        DeleteAnimalJobRows(animalID, job.JobNo, true, true);
        // Animals still chosen need no status restored here, since PostChosenAnimals writes their
        // new one afterwards.
        const TAnimalObj* now = JobAnimals().Find(animalID);
        if (now && now->InJob)
            continue;
        int mobID = 0, pdkID = 0;
        TDateTime moved = 0;
        GetAnimalLocationAtID(animalID, job.Sequence, day, mobID, pdkID, moved);
        if (mode == AwayMode)
            SetAnimalCurrent(animalID, day, mobID, pdkID);
        else
            SetAnimalAgistedAway(animalID, day, mobID, pdkID);
    }
}

} // namespace

bool AnimalPageFollows(int page)
{
    if (!WizardForm)
        return false;
    for (const auto& entry : WizardForm->ActivityList)
        if (entry->ActivityID == page)
            return true;
    return false;
}

bool AnimalPageSkipped(int page)
{
    if (WizardForm)
        for (const auto& entry : WizardForm->ActivityList)
            if (entry->ActivityID == page)
                return entry->Skip;
    // A page that is not in the list counts as not skipped.
    return false;
}

void SetAnimalPageSkipped(int page, bool skipped)
{
    if (WizardForm)
        for (auto& entry : WizardForm->ActivityList)
            if (entry->ActivityID == page)
                entry->Skip = skipped;
}

bool AnimalPageShown(int page)
{
    if (WizardForm)
        for (const auto& entry : WizardForm->ActivityList)
            if (entry->ActivityID == page)
                return entry->Form != nullptr;
    return false;
}

void SetAwayStations()
{
    if (!MobPdkList())
        return;
    const std::vector<TAgistLine> lines = AgistLines(false);
    // Rows with no matching work line keep the destination they had.
    for (const auto& row : *MobPdkList())
        if (const TAgistLine* line = LineOf(lines, row->MobID, row->PdkID)) {
            row->DestPdkID = line->ToPdkID;
            row->PdkName2 = GetPaddockName(line->ToPdkID);
        }
}

void PrepareReturnedAnimals()
{
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    // The choice already made stays: the animal page left backwards, or an edited job's animals.
    const bool chosenBefore = JobAnimals().Count() > 0;
    // The marked IDs are copied out first, because FreeAnimalSelectionLists discards the animal
    // objects that hold the marks.
    QSet<int> chosen;
    for (int i = 0; i < JobAnimals().Count(); ++i)
        if (JobAnimals().Animal(i)->InJob)
            chosen.insert(JobAnimals().Animal(i)->AnimalID);
    FreeAnimalSelectionLists();
    InitMobPdkList();
    const TLSWizardData& job = glsWizardData;
    const TDateTime date = job.GetTheDate();
    if (job.IsEdit)
        LoadOriginalJobAnimals(job.JobNo, &OriginalJobAnimals());
    const std::vector<TAgistLine> lines = AgistLines(true);
    // The animals at each station are those agisted away there.
    for (const TAgistLine& line : lines) {
        // An edited job loads its animals by job number, while a new one takes those with the
        // agisted away status at the station.
        const int found = job.IsEdit ? LoadMobAnimalsForJob(job.JobNo, job.Sequence, line.MobID, date, line.FromPdkID, &JobAnimals())
                                     : LoadMobAnimals(line.MobID, line.FromPdkID, job.Sequence, 0, 0, 0, false, false, false, AgistedAwayStatus, false,
                                                      &JobAnimals(), date);
        // Head not covered by an animal record: a current tally of 50 with 42 animals found leaves
        // 8. If more animals are found than head counted, the result stays at 0.
        const int unidentified = std::max(0, (line.CurrentTally > 0 ? line.CurrentTally : line.Tally) - found);
        TGridObj* row = AddMobPdkListItem(line.MobCode, GetPaddockName(line.FromPdkID), QString(), GetPaddockName(line.ToPdkID), line.MobID, line.FromPdkID,
                                          line.ToPdkID, 0, line.Tally, unidentified, 0, line.Tally, 0, 0);
        row->IndividuallyRecorded = true;
    }
    for (int i = 0; i < JobAnimals().Count(); ++i) {
        TAnimalObj* a = JobAnimals().Animal(i);
        // An earlier choice wins even if it marked no animal; the edited job's own animals are
        // marked only when the working list was empty on entry.
        a->InJob = chosenBefore ? chosen.contains(a->AnimalID) : job.IsEdit && OriginalJobAnimals().Contains(a->AnimalID);
        if (const TAgistLine* line = LineOf(lines, a->MobID, a->PdkID)) {
            a->ToMobID = line->ToMobID;
            a->ToPdkID = line->ToPdkID;
        }
    }
}

int PostChosenAnimals(int mode)
{
    if (mode != AwayMode && mode != ReturnMode)
        throw Exception(QStringLiteral("Unknown Livestock Activity for the animals of agistment (%1)").arg(mode));
    const TLSWizardData& job = glsWizardData;
    const TDateTime day = std::floor(job.GetTheDate());
    // The undo must come before the writing loop, or it would delete the rows just written for
    // animals that stay in the job.
    if (job.IsEdit)
        UndoOriginalAnimals(mode, day);
    const std::vector<TAgistLine> lines = AgistLines(mode == ReturnMode);
    int written = 0;
    for (int i = 0; i < JobAnimals().Count(); ++i) {
        const TAnimalObj* a = JobAnimals().Animal(i);
        if (!a->InJob || a->AnimalID <= 0)
            continue;
        // The line the animal leaves with gives where it goes, as the job's mob rows were written.
        const TAgistLine* line = LineOf(lines, a->MobID, a->PdkID);
        // An animal without a line has no destination, so posting stops here with an exception
        // instead of leaving that animal out.
        if (!line)
            throw Exception(QStringLiteral("Animal \"%1\" belongs to no line of the job").arg(a->VisualID));
        InsertAnimalMove(a->AnimalID, job.JobNo, job.Sequence, job.ActivityID, day, a->MobID, a->PdkID, line->ToMobID, line->ToPdkID);
        InsertAnimalJob(a->AnimalID, job.JobNo, job.Sequence, day, job.ActivityID, -1, QString(), 0, 0, 0);
        if (mode == AwayMode)
            SetAnimalAgistedAway(a->AnimalID, day, line->ToMobID, line->ToPdkID);
        else
            SetAnimalCurrent(a->AnimalID, day, line->ToMobID, line->ToPdkID);
        ++written;
    }
    return written;
}

} // namespace AgistmentAnimals
