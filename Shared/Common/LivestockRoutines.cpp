/*
 * Passes calls for livestock, animal and trait work on to routines that are installed at run time.
 * Three separate tables of std::function hold them, each empty until its setter is called, so
 * installing one table leaves the other two as they were. Every public call tests its own entry
 * first, then either forwards its arguments unchanged or shows a notice and returns without doing
 * the work.
 */
#include "Shared/Common/LivestockRoutines.h"

#include "Shared/Shell/NotImplemented.h"

namespace {

// The table is built at the first call, so a setter run during another file's static
// initialisation still finds it constructed. It is returned by reference because the setter
// assigns to it.
TLivestockRoutines& Routines()
{
    static TLivestockRoutines routines;
    return routines;
}

// The notice of a routine called after every change of livestock data: once per run.
void NoticeOnce(bool& shown)
{
    // The flag is raised before the notice is shown, so a call that arrives while the notice is
    // open does not show a second one.
    if (!shown) {
        shown = true;
        ShowNotImplemented();
    }
}

TAnimalRoutines& AnimalRoutines()
{
    static TAnimalRoutines routines;
    return routines;
}

} // namespace

void SetAnimalRoutines(TAnimalRoutines routines)
{
    // The complete table is replaced: an entry left empty in the new one falls back to the notice,
    // even if it was installed before.
    AnimalRoutines() = std::move(routines);
}

QList<TJobAnimal> LoadOriginalJobAnimals(int jobNo)
{
    // Calling an empty std::function throws std::bad_function_call, so the entry is tested first.
    if (!AnimalRoutines().LoadOriginalJobAnimals) {
        // The flag belongs to this function alone, so a notice already shown for another routine
        // does not silence this one.
        static bool shown = false;
        NoticeOnce(shown);
        return {};
    }
    return AnimalRoutines().LoadOriginalJobAnimals(jobNo);
}

void UpdateAnimalStatus(int animalID, int mobID, int pdkID, const Variant& statusDate, int status)
{
    if (!AnimalRoutines().UpdateAnimalStatus) {
        static bool shown = false;
        NoticeOnce(shown);
        return;
    }
    AnimalRoutines().UpdateAnimalStatus(animalID, mobID, pdkID, statusDate, status);
}

void RecalcAnimalWhereabouts(int animalID)
{
    if (!AnimalRoutines().RecalcAnimalWhereabouts) {
        static bool shown = false;
        NoticeOnce(shown);
        return;
    }
    AnimalRoutines().RecalcAnimalWhereabouts(animalID);
}

void SetLivestockRoutines(TLivestockRoutines routines)
{
    Routines() = std::move(routines);
}

void RebuildStockedPaddocks(int sequence, const TRebuildMobList* mobPdkList, TProgressBar* progressBar, TDateTime startDate,
                            TLabel* progressLabel, bool validateDiary, bool applyRebuildLock, bool diaryOption)
{
    if (!Routines().RebuildStockedPaddocks) {
        static bool shown = false;
        NoticeOnce(shown);
        return;
    }
    // A std::function carries no default arguments, so diaryOption has to be passed on explicitly.
    Routines().RebuildStockedPaddocks(sequence, mobPdkList, progressBar, startDate, progressLabel, validateDiary, applyRebuildLock, diaryOption);
}

void ValidateLivestockDiary(bool showProgress, bool fromDateOnward, bool refreshDiary, TDateTime date)
{
    if (!Routines().ValidateLivestockDiary) {
        static bool shown = false;
        NoticeOnce(shown);
        return;
    }
    Routines().ValidateLivestockDiary(showProgress, fromDateOnward, refreshDiary, date);
}

bool RebuildAllBusinessUnits(int options, TStringList* businessUnits, TProgressBar* progressBar, TDateTime date, TLabel* statusLabel,
                             QString* logFileName)
{
    if (!Routines().RebuildAllBusinessUnits) {
        // This notice has no once-per-run flag and comes up at each call.
        ShowNotImplemented();
        return false;
    }
    return Routines().RebuildAllBusinessUnits(options, businessUnits, progressBar, date, statusLabel, logFileName);
}

void CancelSANForJob(int jobNo)
{
    if (!Routines().CancelSANForJob) {
        static bool shown = false;
        NoticeOnce(shown);
        return;
    }
    Routines().CancelSANForJob(jobNo);
}

void DeleteSANViaField(int option, const QString& field, int value)
{
    if (!Routines().DeleteSANViaField) {
        static bool shown = false;
        NoticeOnce(shown);
        return;
    }
    Routines().DeleteSANViaField(option, field, value);
}

void DeleteOtherStationSANs(int pdkID)
{
    if (!Routines().DeleteOtherStationSANs) {
        static bool shown = false;
        NoticeOnce(shown);
        return;
    }
    Routines().DeleteOtherStationSANs(pdkID);
}

bool DeleteLSJob(int jobNo, int clientID)
{
    if (!Routines().DeleteLSJob) {
        ShowNotImplemented();
        // False tells the caller that the job's rows are still there.
        return false;
    }
    return Routines().DeleteLSJob(jobNo, clientID);
}

void UpdateContributingMobs(int shearingID)
{
    if (!Routines().UpdateContributingMobs) {
        static bool shown = false;
        NoticeOnce(shown);
        return;
    }
    Routines().UpdateContributingMobs(shearingID);
}

namespace {

TTraitRoutines& TraitRoutines()
{
    static TTraitRoutines routines;
    return routines;
}

} // namespace

void SetTraitRoutines(TTraitRoutines routines)
{
    TraitRoutines() = std::move(routines);
}

void CreateLambPlanSet(bool force)
{
    if (!TraitRoutines().CreateLambPlanSet) {
        ShowNotImplemented();
        return;
    }
    TraitRoutines().CreateLambPlanSet(force);
}

void ShowTraitSetupPage(int page)
{
    if (!TraitRoutines().ShowTraitSetup) {
        ShowNotImplemented();
        return;
    }
    TraitRoutines().ShowTraitSetup(page);
}
