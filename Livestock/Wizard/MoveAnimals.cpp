/*
 * Builds the working animal lists for a move and later writes the chosen animals' rows.
 * PrepareAnimalLists fills the shared MobPdkList, JobAnimals, OriginalJobAnimals and
 * UnidentifiedIndex from the grid's lines, and the later steps read those same lists. A chosen
 * animal carries InJob and a ToPdkID, set by AutoAssignAnimals or on the selection page before
 * PostMoveAnimals runs. PrepareAnimalLists must therefore come first, and posting an edited job
 * needs the original animals it loaded.
 */
#include "Livestock/Wizard/MoveAnimals.h"

#include "Animals/sa_Global.h"
#include "Livestock/Wizard/ls_SelectAnimal.h"
#include "Shared/Common/LSWizardData.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ProgramOptions.h"

#include <QScopeGuard>
#include <cmath>

bool MoveAnimalsInUse()
{
    return ProgramOptions.IndividualAnimalsInUse && !ProgramOptions.SA_PastoralMode;
}

void PrepareAnimalLists(const std::vector<TMoveAllocation>& lines, bool automatic)
{
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    const TLSWizardData& job = glsWizardData;
    const TDateTime date = job.GetTheDate();
    InitMobPdkList();
    JobAnimals().Clear();
    UnidentifiedIndex().clear();
    if (job.IsEdit) {
        OriginalJobAnimals().Clear();
        LoadOriginalJobAnimals(job.JobNo, &OriginalJobAnimals());
    }
    // The lines first: an edited job's animals keep only destinations that are lines of the move.
    std::vector<TGridObj*> rows;
    for (const TMoveAllocation& line : lines) {
        const TMobObj* mob = line.Mob;
        if (!mob)
            continue;
        TGridObj* row = AddMobPdkListItem(mob->MobCode, mob->Pdk, QString(), line.DestName, mob->MobID, mob->PdkID, line.DestPdkID, 0, line.Allocation, 0, 0,
                                          line.Allocation, 0, 0);
        row->IndividuallyRecorded = true;
        rows.push_back(row);
    }
    for (const TMoveAllocation& line : lines) {
        const TMobObj* mob = line.Mob;
        if (!mob)
            continue;
        // The key makes a mob's animals load once, however many destinations it has. With a tally
        // of 50 and 42 animals found, the index holds 8.
        const QString key = UnidentifiedKey(mob->MobID, mob->PdkID);
        if (!UnidentifiedIndex().contains(key)) {
            const int found = job.IsEdit ? LoadMobAnimalsForJob(job.JobNo, job.Sequence, mob->MobID, date, mob->PdkID, &JobAnimals())
                                         : LoadMobAnimals(mob->MobID, mob->PdkID, job.Sequence, 0, 0, 0, false, false, false, 0, false, &JobAnimals(), date);
            UnidentifiedIndex().insert(key, mob->Tally - found);
        }
    }
    // Done after the loads, when the index is complete. More animals found than the tally gives a
    // negative entry, which becomes 0 here.
    for (TGridObj* row : rows)
        row->AvailableUnidentified = std::max(0, UnidentifiedIndex().value(UnidentifiedKey(row->MobID, row->PdkID)));
    for (int i = 0; i < JobAnimals().Count(); ++i) {
        TAnimalObj* a = JobAnimals().Animal(i);
        // InJob is settled before AutoAssignAnimals runs, because that passes over animals already
        // marked.
        a->InJob = job.IsEdit && OriginalJobAnimals().Contains(a->AnimalID);
        if (!a->InJob)
            a->ToPdkID = 0;
        a->ToMobID = a->MobID;
    }
    if (!job.IsEdit && automatic && AllMobsMovedWhole())
        AutoAssignAnimals();
}

bool AllMobsMovedWhole()
{
    if (!MobPdkList())
        return false;
    for (int k = 0; k < glsWizardData.MobList.Count(); ++k) {
        const auto* mob = dynamic_cast<TMobObj*>(glsWizardData.MobList.Objects(k));
        if (!mob)
            continue;
        int sum = 0;
        for (const auto& row : *MobPdkList())
            if (row->MobID == mob->MobID && row->PdkID == mob->PdkID)
                sum += row->Number;
        // With a tally of 100, rows of 60 and 40 count as whole; 60 and 30 do not.
        if (sum != mob->Tally)
            return false;
    }
    return true;
}

void AutoAssignAnimals()
{
    if (!MobPdkList())
        return;
    for (const auto& row : *MobPdkList()) {
        int given = 0;
        // Rows of one mob share its animals through InJob: rows of 60 and 40 over 90 animals send
        // the first 60 to one destination and the remaining 30 to the other.
        for (int i = 0; i < JobAnimals().Count() && given < row->Number; ++i) {
            TAnimalObj* a = JobAnimals().Animal(i);
            if (a->InJob || a->MobID != row->MobID || a->PdkID != row->PdkID)
                continue;
            a->InJob = true;
            a->ToPdkID = row->DestPdkID;
            ++given;
        }
    }
}

void PostMoveAnimals(int jobNo, int sequence, TDateTime date, int animalsDestination)
{
    const TDateTime day = std::floor(date);
    // Animals chosen on the first page all go to its one destination.
    if (glsWizardData.SelectByIAR)
        for (int i = 0; i < JobAnimals().Count(); ++i)
            JobAnimals().Animal(i)->ToPdkID = animalsDestination;
    if (glsWizardData.IsEdit)
        for (int i = 0; i < OriginalJobAnimals().Count(); ++i) {
            // An original animal's old rows go even when it stays in the job, since the loop below
            // writes them afresh. The last argument is true for one gone from the list or no
            // longer chosen.
            const int animalID = OriginalJobAnimals().Animal(i)->AnimalID;
            const TAnimalObj* now = JobAnimals().Find(animalID);
            DeleteAnimalJobRows(animalID, jobNo, true, !now || !now->InJob);
        }
    for (int i = 0; i < JobAnimals().Count(); ++i) {
        const TAnimalObj* a = JobAnimals().Animal(i);
        if (!a->InJob || a->AnimalID <= 0 || a->ToPdkID == 0)
            continue;
        // The mob is the same on both sides; the paddock is what changes.
        InsertAnimalMove(a->AnimalID, jobNo, sequence, 1153, day, a->MobID, a->PdkID, a->MobID, a->ToPdkID);
        InsertAnimalJob(a->AnimalID, jobNo, sequence, day, 1153, a->SAID, QString::number(a->Price), 0, 0, 0);
    }
}
