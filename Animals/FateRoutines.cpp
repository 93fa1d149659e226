/*
 * Reads what a fate means from its flags in LS_Fates and records deaths and reinstatements as
 * jobs. ApplyFateChange compares the old and new fate, finds the mob and paddock concerned and
 * hands them to RecordAnimalFateJob, which writes all rows under one job number. It then returns
 * the status for the caller to store. A death is written as a move to mob 0 and paddock 0, and
 * LocationBeforeDeath later searches for exactly that move, so the two must change together.
 */
#include "Animals/FateRoutines.h"

#include "Animals/sa_Global.h"
#include "Livestock/Entry/ls_Globals.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Rtl/SysUtils.h"

namespace {

// A location the animal really stands at: neither unknown (-99), gone (-9) nor empty (0).
bool IsRealLocation(int id)
{
    return id != -9 && id != -99 && id != 0;
}

// The column name becomes part of the SQL text because a name cannot be a parameter, so pass fixed
// names only. A negative ID means no fate and is answered without a query.
bool FateFlag(const char* column, int fateID)
{
    if (fateID < 0)
        return false;
    return GetIntegerFromSQL(QStringLiteral("SELECT %1 FROM LS_Fates WHERE FateID = :FateID").arg(QLatin1String(column)), {{"FateID", fateID}}, 0)
           != 0;
}

// The mob and paddock the animal's latest recorded death took it from; left as they are without one.
void LocationBeforeDeath(int animalID, int& mobID, int& pdkID)
{
    // These conditions mirror what RecordAnimalFateJob writes for a death: alter type 2 and a move
    // to 0 and 0. The descending DateSequence puts the latest such move first.
    auto move = OpenQuery(QStringLiteral("SELECT Top 1 m.FromMobID, m.FromPdkID FROM SA_StkdPdks AS m INNER JOIN SA_Jobs AS j ON (j.JobNo = m.JobNo AND "
                                         "j.AnimalID = m.AnimalID) WHERE m.AnimalID = :AnimalID AND m.OperationID = :Activity AND j.AlterType = 2 "
                                         "AND m.ToMobID = 0 AND m.ToPdkID = 0 ORDER BY m.DateSequence DESC"),
                          {{"AnimalID", animalID}, {"Activity", AlterMobNumberActivity}}, ooReRaise);
    if (move->Eof())
        return;
    mobID = move->FieldByName("FromMobID")->AsInteger();
    pdkID = move->FieldByName("FromPdkID")->AsInteger();
}

} // namespace

bool IsDeathCauseFate(int fateID)
{
    return FateFlag("InPickList", fateID);
}

bool FateMakesAnimalInactive(int fateID)
{
    return FateFlag("MakesAnimalInactive", fateID);
}

int StatusOfFate(int fateID)
{
    // The inactive flag is tested first, so a cause of death that does not make the animal
    // inactive gives 0, not 3.
    if (fateID < 0 || !FateMakesAnimalInactive(fateID))
        return 0;
    return IsDeathCauseFate(fateID) ? 3 : 8;
}

void RecordAnimalFateJob(int animalID, int mobID, int pdkID, int fateID, TDateTime fateDate, bool death)
{
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    // The job number ties together the statistics, job, cause and move rows; later lookups join on
    // it.
    const int jobNo = GetNextPrimaryID();
    const int sequence = GetNextPrimaryID();
    TLSMobStatistics counts;
    if (death) {
        counts.Deaths = 1;
        counts.DeathsSA = 1;
    } else {
        // A reinstatement has a counter of its own and is not booked as a negative death.
        counts.DeathsReinst = 1;
    }
    UpdateMobStatistics(jobNo, sequence, AlterMobNumberActivity, fateDate, mobID, pdkID, counts, CurrentClientID());
    const int alterType = death ? 2 : 3;
    InsertAnimalJob(animalID, jobNo, sequence, fateDate, AlterMobNumberActivity, -1, QString::number(alterType), alterType, 0, 0);
    // The mob and paddock stored here equal the From side of the move below. ApplyFateChange
    // relies on that match when it later replaces the cause.
    if (death)
        ExecuteSQL(QStringLiteral("INSERT INTO LS_DeathCauses (ClientID, JobNo, MobID, PdkID, FateID, NumberOfDeaths) "
                                  "VALUES (:ClientID, :JobNo, :MobID, :PdkID, :FateID, 1)"),
                   {{"ClientID", CurrentClientID()}, {"JobNo", jobNo}, {"MobID", mobID}, {"PdkID", pdkID}, {"FateID", fateID}});
    if (death)
        InsertAnimalMove(animalID, jobNo, sequence, AlterMobNumberActivity, fateDate, mobID, pdkID, 0, 0);
    else
        InsertAnimalMove(animalID, jobNo, sequence, AlterMobNumberActivity, fateDate, 0, 0, mobID, pdkID);
    transaction.Commit();
}

void RecordAnimalFateDeath(int animalID, int mobID, int pdkID, int fateID, TDateTime fateDate)
{
    RecordAnimalFateJob(animalID, mobID, pdkID, fateID, fateDate, true);
}

void RecordAnimalFateReinstatement(int animalID, int mobID, int pdkID, int fateID, TDateTime fateDate)
{
    RecordAnimalFateJob(animalID, mobID, pdkID, fateID, fateDate, false);
}

TFateChangeResult ApplyFateChange(int animalID, int oldFateID, int newFateID, int currentStatus, const QString& fateDateText)
{
    Q_UNUSED(currentStatus);
    TFateChangeResult result;
    const bool oldDeath = oldFateID >= 0 && IsDeathCauseFate(oldFateID);
    const bool newDeath = newFateID >= 0 && IsDeathCauseFate(newFateID);
    TDateTime date = 0;
    // Text that cannot be read as a date is treated like an empty one.
    const bool dated = !fateDateText.trimmed().isEmpty() && TryStrToDate(fateDateText.trimmed(), date);
    bool consider = false;
    // With a date, a job is considered when exactly one of the two fates is a cause of death.
    // Without one, only clearing a cause of death (new fate -1) counts; replacing it by a harmless
    // fate writes no job.
    if (dated)
        consider = (oldFateID == -1 && newFateID >= 0 && newDeath) || (oldFateID >= 0 && newFateID >= 0 && !oldDeath && newDeath)
                   || (oldDeath && !newDeath);
    else
        consider = newFateID == -1 && oldFateID >= 0 && oldDeath;

    TDatabase* db = CurrentDatabase();
    // Opened before any job is recorded, so that the scope inside RecordAnimalFateJob joins this
    // transaction and everything commits together.
    TTransactionScope transaction(db, StartWriteTransaction(db));
    if (consider) {
        if (!dated)
            date = Now();
        int mobID = 0, pdkID = 0;
        TDateTime moveDate = 0;
        GetAnimalLocationAtID(animalID, SeqEndOfDay, date, mobID, pdkID, moveDate);
        // A dead animal stands nowhere: it goes back to the mob and paddock its death took it from.
        if (!newDeath && oldDeath && !(IsRealLocation(mobID) && IsRealLocation(pdkID)))
            LocationBeforeDeath(animalID, mobID, pdkID);
        // Without a real mob and paddock no job is written and JobWritten stays false, but the
        // status is still returned.
        if (IsRealLocation(mobID) && IsRealLocation(pdkID)) {
            // Exactly one of the two flags is true here. A reinstatement passes the old fate, the
            // cause being withdrawn.
            if (newDeath)
                RecordAnimalFateDeath(animalID, mobID, pdkID, newFateID, date);
            else if (oldDeath)
                RecordAnimalFateReinstatement(animalID, mobID, pdkID, oldFateID, date);
            result.JobWritten = true;
        }
    }
    // This case needs no date and never meets the block above, because two causes of death leave
    // consider false.
    if (oldDeath && newDeath) {
        // The death-cause row of the animal's latest job takes the new fate; that row carries the mob
        // and paddock the animal left, which are the From side of the job's move.
        auto job = OpenQuery(QStringLiteral("SELECT Top 1 JobNo FROM SA_Jobs WHERE AnimalID = :AnimalID ORDER BY JobNo DESC"), {{"AnimalID", animalID}},
                             ooReRaise);
        if (!job->Eof()) {
            const int jobNo = job->FieldByName("JobNo")->AsInteger();
            // The reading query is released before the update runs; the job number was copied out
            // first because the field goes with it.
            job.reset();
            // The EXISTS test limits the update to the row for the mob and paddock this animal
            // left. If the latest job is not a death, nothing matches and nothing changes.
            ExecuteSQL(QStringLiteral("UPDATE LS_DeathCauses SET FateID = :FateID WHERE JobNo = :JobNo AND EXISTS (SELECT 1 FROM SA_StkdPdks AS m "
                                      "WHERE m.JobNo = LS_DeathCauses.JobNo AND m.AnimalID = :AnimalID AND m.FromMobID = LS_DeathCauses.MobID "
                                      "AND m.FromPdkID = LS_DeathCauses.PdkID)"),
                       {{"FateID", newFateID}, {"JobNo", jobNo}, {"AnimalID", animalID}});
        }
    }
    transaction.Commit();
    result.Status = StatusOfFate(newFateID);
    return result;
}
