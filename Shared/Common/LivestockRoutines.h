#pragma once

#include "Shared/Common/LSWizardData.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/Variant.h"

#include <QList>
#include <QString>
#include <functional>

class TLabel;
class TProgressBar;
class TStringList;

// The livestock library's routines that the lower libraries call (deletes, list maintenance, data
// maintenance, report dialogs). The livestock library installs them when it is loaded; until then each
// shows the program's "not implemented" notice (the stock-number rebuild and the diary index, called
// after every change, once per run) and does nothing.

// Replays every livestock event from the start date (0 or less: from the first) through the posting
// routines, so that the stocked-paddock chain is derived again. An empty list (not none) means that
// nothing lies after the job: only the diary index is validated when asked. The whole rebuild is one
// transaction (the caller's while one is open): a failure leaves the chain as it was and reaches the
// caller. Without a progress bar the main window's status bar shows the progress.
void RebuildStockedPaddocks(int sequence, const TRebuildMobList* mobPdkList, TProgressBar* progressBar, TDateTime startDate,
                            TLabel* progressLabel, bool validateDiary, bool applyRebuildLock, bool diaryOption = false);

// Rebuilds the livestock diary's date index: every date (date 0 or less), that date alone, or that date
// and every later one. Failures are shown; the index is then as it was.
void ValidateLivestockDiary(bool showProgress, bool fromDateOnward, bool refreshDiary, TDateTime date);

// Rebuilds stock numbers of the business units (names with client IDs as objects; none: all of them)
// with the option bits (1 all units, 2 interactive, 4 write the log, 8 show the log, 16 stop at a unit
// that cannot be opened, 32 no confirmation or completion message) from the date (-1: each unit's
// first pending marker, 0: all transactions); the log file's name when one was written. True when
// every unit was rebuilt.
bool RebuildAllBusinessUnits(int options, TStringList* businessUnits, TProgressBar* progressBar, TDateTime date, TLabel* statusLabel,
                             QString* logFileName = nullptr);

// Stock advice notices: the pastoral firm's notice of a deleted job cancelled; the notices whose field
// ("jobno" or "SANID") holds the value deleted with their child rows (option 1: also while the wizard
// edits a saved job); the notices of the jobs that name an agistment paddock (0: any) deleted. Without
// the library nothing is cancelled or deleted.
void CancelSANForJob(int jobNo);
void DeleteSANViaField(int option, const QString& field, int value);
void DeleteOtherStationSANs(int pdkID);

// Deletes every row of a livestock job (client 0: the current one) in the caller's transaction when one
// is open; a failure is shown and gives false. Without the livestock library: the notice, false.
bool DeleteLSJob(int jobNo, int clientID);

// Rebuilds a shearing's contributing mobs from its shearing records, quietly, in the caller's
// transaction when one is open (an error then reaches the caller). Without the library: the notice
// once per run; nothing changes.
void UpdateContributingMobs(int shearingID);

// Individual animals of the register, as the livestock activity delete calls them. The animals of a
// saved job (its job rows with visual ID and comment); an animal's status set (mob and paddock -9/-9:
// the location stays as it is, else it is derived again from its moves) with the status date (null:
// none); an animal's mob and paddock derived again from its moves. Without the library: the notice once
// per run; no animals, nothing changed.
struct TJobAnimal {
    int AnimalID = 0;
    QString VisualID;
    QString Comment;
};
QList<TJobAnimal> LoadOriginalJobAnimals(int jobNo);
void UpdateAnimalStatus(int animalID, int mobID, int pdkID, const Variant& statusDate, int status);
void RecalcAnimalWhereabouts(int animalID);
struct TAnimalRoutines {
    std::function<QList<TJobAnimal>(int)> LoadOriginalJobAnimals;
    std::function<void(int, int, int, const Variant&, int)> UpdateAnimalStatus;
    std::function<void(int)> RecalcAnimalWhereabouts;
};
void SetAnimalRoutines(TAnimalRoutines routines);

struct TLivestockRoutines {
    std::function<void(int, const TRebuildMobList*, TProgressBar*, TDateTime, TLabel*, bool, bool, bool)> RebuildStockedPaddocks;
    std::function<void(bool, bool, bool, TDateTime)> ValidateLivestockDiary;
    std::function<bool(int, TStringList*, TProgressBar*, TDateTime, TLabel*, QString*)> RebuildAllBusinessUnits;
    std::function<void(int)> CancelSANForJob;
    std::function<void(int, const QString&, int)> DeleteSANViaField;
    std::function<void(int)> DeleteOtherStationSANs;
    std::function<bool(int, int)> DeleteLSJob;
    std::function<void(int)> UpdateContributingMobs;
};
void SetLivestockRoutines(TLivestockRoutines routines);

// The measured items of individual animals, as the shell calls them: the LAMBPLAN traits and weights
// written (forced: again); the set-up screen on a page. Without the library: the notice.
struct TTraitRoutines {
    std::function<void(bool)> CreateLambPlanSet;
    std::function<void(int)> ShowTraitSetup;
};
void SetTraitRoutines(TTraitRoutines routines);
void CreateLambPlanSet(bool force);
void ShowTraitSetupPage(int page);
