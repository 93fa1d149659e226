#pragma once

#include "Animals/sa_Objects.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TObject;

// One animal's histories as the records screen shows them (progeny, matings, pregnancy tests,
// movements, feedings, treatments), whether it took part in a job, and the removal of animals with
// every row that refers to them.

// A pregnancy test of an animal, dated by its job.
struct TPregTestObj {
    int AnimalID = 0;
    int JobNo = 0;
    TDateTime TheDate = 0;
    bool Pregnant = false;
    int Embryo = 0;
    QString MatingSeason;
    QString PredictedBirthGroup;
    TDateTime PredictedBirthDate = 0;
};

// One move of an animal with the text of the event that made it.
struct TMovementsObj {
    int ClientID = 0;
    int AnimalID = 0;
    TDateTime TheDate = 0;
    QString FromMob, FromPdk, ToMob, ToPdk;
    QString OtherParty;
    int JobNo = 0;
    int OperationID = 0;
    QString EventText;
};

// A supplementary feeding of an animal.
struct TSuppFeedObj {
    int ClientID = 0;
    int AnimalID = 0;
    QString Consumable, Method;
    TDateTime TheDate = 0;
    double RateHd = 0;
    QString Unit;
    double LabourCost = 0, FeedCost = 0, TotalCost = 0;
    int JobNo = 0;
    int OperationID = 0;
};

// A veterinary or manual task of an animal.
struct TVetManuTaskObj {
    int ClientID = 0;
    int JobNo = 0;
    int AnimalID = 0;
    int OperationID = 0;
    int ActivityID = 0;
    QString Activity, Consumable, Method;
    TDateTime TheDate = 0;
    double RateHd = 0;
    QString Unit;
    double LabourCost = 0, UnitCost = 0, TotalCost = 0;
    TDateTime SafeDate = 0;
};

using TAnimalObjList = std::vector<std::unique_ptr<TAnimalObj>>;
using TPregTestList = std::vector<std::unique_ptr<TPregTestObj>>;
using TMovementsList = std::vector<std::unique_ptr<TMovementsObj>>;
using TSuppFeedList = std::vector<std::unique_ptr<TSuppFeedObj>>;
using TVetManuTaskList = std::vector<std::unique_ptr<TVetManuTaskObj>>;

// Each loader empties its list first; on a database error the error reaches the caller and the list
// holds what was read so far.

// The animals whose sire or dam is the animal, by visual ID; a birth weight that is not above 0 is
// replaced by the weighing of the births weight type (setting SA_WeightBirths).
void LoadProgeny(int animalID, TAnimalObjList& list);
// The matings of the animal: as dam for a female, as sire otherwise (a sire's matings are paired by the
// job alone, so each dam of its jobs gives a row).
void LoadAnimalMatings(int animalID, TMatingsList& list);
void LoadAnimalPregTests(int animalID, TPregTestList& list);
// The moves of the animal by date and job with their event texts; the alter-number rows of removals,
// deaths and rations (and their reinstatements) are left out, and a transfer out of another client
// dataset reads as a transfer in from that dataset.
void LoadAnimalMovements(int animalID, TMovementsList& list);
// The feedings (tasks) of the animal by date and job; the extra condition is joined with AND.
void LoadAnimalSuppFeeds(int animalID, TSuppFeedList& list, const QString& extraCondition = QString());
void LoadAnimalVetTasks(int animalID, TVetManuTaskList& list, const QString& extraCondition = QString());
// The text of a move's event by its activity (and, for an alter-numbers row, its comment as a number).
QString MovementEventText(int activityID, int comment);
// The feed filter: "All" (selected), then the feed consumables in use with their ConID attached.
void FillFeedCombo(TObject* combo);
// The animal's weighing of the births weight type (setting SA_WeightBirths); 0 when there is none.
double BirthsTypeWeight(int animalID);

// Whether the animal has any job row.
bool AnimalHasJobs(int animalID);
// Removes the animal, its tags from the pool and every row of the register that refers to it, in one
// transaction (the caller's when one is open); the animals and matings that name it as a parent lose
// that parent. True when done; a failure is shown, nothing is removed and the answer is false (inside
// a caller's transaction the failure is raised instead, ending the caller's job).
bool RemoveAnimalReferences(int animalID);
// The same for a batch of AnimalIDs (as texts), except that their tags stay in the pool, free. Nothing
// for an empty list. Raises on failure; nothing is then removed.
void RemoveAnimalsReferences(const QStringList& animalIDs);
// Takes the animal out of the job (every register table holding both) and derives its whereabouts again.
void RemoveAnimalFromJob(int animalID, int jobNo);
// The activity of the job's first statistics row; -1 when none.
int GetJobActivityID(int jobNo);
