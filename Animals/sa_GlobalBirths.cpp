// Posting the animals of a births activity.

#include "Animals/sa_Global.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"

#include <QScopeGuard>
#include <cmath>

namespace {

// Parent IDs of zero or below mean no known parent and are stored as NULL.
Variant IDOrNull(int id)
{
    return id > 0 ? Variant(id) : Variant();
}

// Every dam of the activity among the working animals, as a dam of the births (role 999).
void MergeBirthDams()
{
    // A dam is matched by AnimalID first and by visual ID second, so one listed under another ID
    // is updated and not added twice. An empty visual ID is never compared, or all animals without
    // one would match each other. A dam that is not found goes in as a clone, which keeps the two
    // lists from sharing one object.
    for (int i = 0; i < BirthDams().Count(); ++i) {
        TAnimalObj* dam = BirthDams().Animal(i);
        dam->SAID = 999;
        TAnimalObj* found = JobAnimals().Find(dam->AnimalID);
        for (int j = 0; !found && j < JobAnimals().Count(); ++j)
            if (!dam->VisualID.isEmpty() && JobAnimals().Animal(j)->VisualID == dam->VisualID)
                found = JobAnimals().Animal(j);
        if (found) {
            AssignAnimalObj(found, dam);
            found->SAID = 999;
        } else
            JobAnimals().Add(CloneAnimalObj(dam));
    }
}

} // namespace

// With byMobs the dams are merged into the working animals and the role is not checked; without
// it, new calves are registered first and only animals with a role above 0 are written. Everything
// runs in one write transaction, and Commit is reached only after the last animal.
void SaveBirthAnimals(int pdkID, bool byMobs)
{
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    const TLSWizardData& job = glsWizardData;
    // The time is dropped so that the comparison with the floored original date below is between
    // whole days.
    const TDateTime date = std::floor(job.GetTheDate());
    if (byMobs)
        MergeBirthDams();
    // An edit clears all dam rows of the job first; the loop below inserts again those still in
    // the job, so a dam that stays does not end up with two rows.
    if (job.IsEdit)
        ExecuteSQL(QStringLiteral("DELETE FROM SA_Jobs WHERE (JobNo = :JobNo) AND (SAID = 999)"), {{"JobNo", job.JobNo}});
    if (!byMobs)
        for (int i = 0; i < JobAnimals().Count(); ++i) {
            TAnimalObj* calf = JobAnimals().Animal(i);
            // An AnimalID of -1 marks a calf not yet in the register. Once it has been added it is
            // rekeyed in the list, because later look-ups go by ID. A calf that could not be added
            // leaves the job, so the writing branch below skips it.
            if (calf->AnimalID != -1 || !calf->InJob)
                continue;
            QString message;
            if (AddNewAnimal(calf, false, AnimalBirthDay(calf), message))
                JobAnimals().Rekey(calf);
            else
                calf->InJob = false;
        }
    for (int i = 0; i < JobAnimals().Count(); ++i) {
        transaction.CheckOpen();
        TAnimalObj* animal = JobAnimals().Animal(i);
        if (animal->InJob && (byMobs || animal->SAID > 0)) {
            // Dams, role 999, get only the job row further down; the register update, performance
            // start, weight and move are for the other animals.
            if (animal->SAID != 999) {
                ExecuteSQL(QStringLiteral("UPDATE SA_AllAnimals SET SireAID = :SireAID, DamAID = :DamAID, BirthDate = :BirthDate, Nickname = :Nickname, "
                                          "Tattoo = :Tattoo, OtherID = :OtherID, MobID = :MobID, PdkID = :PdkID, Status = 0, StatusDate = :StatusDate, "
                                          "BirthWeight = :BirthWeight WHERE (AnimalID = :AnimalID)"),
                           {{"SireAID", IDOrNull(animal->SireAID), ftInteger},
                            {"DamAID", IDOrNull(animal->DamAID), ftInteger},
                            {"BirthDate", AnimalBirthDay(animal), ftDateTime},
                            {"Nickname", TextOrNull(animal->Nickname), ftString},
                            {"Tattoo", TextOrNull(animal->Tattoo), ftString},
                            {"OtherID", TextOrNull(animal->OtherID), ftString},
                            {"MobID", animal->MobID},
                            {"PdkID", pdkID},
                            {"StatusDate", date, ftDateTime},
                            {"BirthWeight", animal->Weight, ftFloat},
                            {"AnimalID", animal->AnimalID}});
                DeletePerformanceStart(animal->AnimalID, date);
                // When an edit moves the births from the 3rd to the 5th, the start is cleared for
                // both days before the one for the 5th is inserted.
                if (job.IsEdit && std::floor(job.OriginalDate) != date)
                    DeletePerformanceStart(animal->AnimalID, job.OriginalDate);
                ExecuteSQL(QStringLiteral("INSERT INTO SA_PerformanceInfo (ClientID,AnimalID,StartDate,PerformanceGroup) VALUES (:ClientID,:AnimalID,:StartDate,1)"),
                           {{"ClientID", CurrentClientID()}, {"AnimalID", animal->AnimalID}, {"StartDate", date, ftDateTime}});
                // The animal's earlier rows for this job go before its weight, move and job rows
                // are written anew, so this must stay ahead of those three calls.
                if (job.IsEdit && OriginalJobAnimals().Contains(animal->AnimalID))
                    DeleteAnimalJobRows(animal->AnimalID, job.JobNo, true, false);
                // The weighing is dated on the animal's birth day, not on the activity's date. A
                // weight of 0 makes no weighing, though the update above still stores it as
                // BirthWeight.
                if (animal->Weight > 0)
                    SaveJobWeight(animal->AnimalID, job.JobNo, AnimalBirthDay(animal), animal->Weight);
                InsertAnimalMove(animal->AnimalID, job.JobNo, job.Sequence, job.ActivityID, date, 0, 0, animal->MobID, pdkID);
            }
            InsertAnimalJob(animal->AnimalID, job.JobNo, job.Sequence, date, job.ActivityID, animal->SAID, QString(), 0, 0, 0);
        } else if (!animal->InJob && job.IsEdit && OriginalJobAnimals().Contains(animal->AnimalID)) {
            ExecuteSQL(QStringLiteral("UPDATE SA_AllAnimals SET SireAID = NULL, DamAID = NULL WHERE (AnimalID = :AnimalID)"), {{"AnimalID", animal->AnimalID}});
            UpdateAnimalStatus(animal->AnimalID, SaLocation::None, SaLocation::None, 0, Variant(), QString());
            DeleteAnimalJobRows(animal->AnimalID, job.JobNo, true, true);
        }
    }
    transaction.Commit();
}
