#pragma once

#include "Shared/Common/ImportEventLog.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TDataSet;
class TProgressBar;

// The in-memory records of the individual-animal register that carry animals between the register, the
// livestock activity pages, the imports and the screens.
//
// Reserved values of an animal's MobID and PdkID (and of the From and To sides of its moves): -99 not in
// a mob or paddock; -9 dead, killed for rations or lost; -999 a new animal not yet placed (in memory
// only); 0 the empty side of a move; paddock -1 the yards.
namespace SaLocation {
constexpr int None = -99;
constexpr int Dead = -9;
constexpr int NewAnimal = -999;
constexpr int Yards = -1;
} // namespace SaLocation

// One mating of an animal: the sire's when the animal is the dam, the dam's when it is the sire.
struct TMatingsObj {
    int JobNo = 0;
    int SireAID = 0;
    QString SireVisualID;
    int DamAID = 0;
    QString DamVisualID;
    TDateTime TheDate = 0;
    QString MatingType;
    int NumNonSA = 0;
    TDateTime OutDate = 0;
    QString MatingSeason;
};
using TMatingsList = std::vector<std::unique_ptr<TMatingsObj>>;

// The index of the first mating whose sire or dam is the animal; -1 when none.
int FindMatingIndexByAnimal(const TMatingsList& matings, int animalID);
// A female's matings cut to the sires of the job: a mating stays when its sire is one of them, or when
// it is the unidentified sire's (-1) and the job still has that sire; every other goes. The count of
// matings taken out.
int PruneMatingsToSires(TMatingsList& matings, const std::vector<int>& sireIDs, bool unidentifiedSire);

// The in-memory record of one animal. Texts with a width are cut to it when filled.
class TAnimalObj {
public:
    TAnimalObj();
    // The cleared values: no animal (-1), not placed (-99), no parents, current, matings emptied.
    void Clear();
    // Clears, then fills each field whose column the row has; raises EDatabaseError "AnimalID not found
    // in dataset" for a row without an AnimalID column.
    void LoadFromDataset(TDataSet* dataSet);

    TDateTime BirthDate = 0;
    int AnimalID = 0;
    QString ElectronicID, VisualID, OtherID, NLISID;
    QString Nickname;
    QString Tattoo;
    int SireAID = 0, DamAID = 0;
    TMatingsList Matings;
    double Age = 0;
    int AgeDays = 0;
    int MobID = 0;
    QString MobCode, Pdk;
    int PdkID = 0;
    QString SexLetter;
    bool InJob = false;
    QString JobComment;
    QString SireNickname, DamNickname;
    int SAID = 0;
    QString SaleGroup;
    int SalesClassID = 0;
    double Weight = 0;
    double Price = 0;
    bool DressedorLiveWeight = false;
    int ToPdkID = 0, ToMobID = 0;
    int Status = 0;
    int FromMobID = 0, FromPdkID = 0;
    QString StatusText;
    TDateTime StatusDate = 0;
    int AlterType = 0;
    int StatusAlterType = 0;
    QString SireVID, SireEID, SireTattoo, DamVID, DamEID, DamTattoo;
    QString Comments;
    bool OffFarm = false;
    int QryNum = 0;
    QString VIDTag;
    int VIDYear = 0, VIDNumber = 0;
    QString FlockCode;
    int FateID = 0;
    QString FateName;
    int MatingGroup = 0, YearBorn = 0;
    QString IntroductionCode;
    TDateTime IntroductionDate = 0;
    int BirthRank = 0, WeanRank = 0;
    QString RearType;
    bool BLUP = false;
    int BirthSILFlockID = 0, CurrentSILFlockID = 0, Set = 0;
    QString LICID;
    int BreedID = 0;
    bool Flagged = false;
    QString EyePigment1, EyePigment2;
    TDateTime FateDate = 0;
    QString BredBy;
    QString SocietyName;
    QString BreedSocietyID;
    QString CalvingEaseScore;
    QString BreedCode;
    QString BornBy;
    double ParentalProbability = 0;
    QString MatchStatus;
    QString BreederCode;
    QString HerdCode;
    QString FlaggedComment;
    QString ShortComment;
    int RecipientDamAID = 0;
    QString RecipientDamVID;
    QString Draft;
    TDateTime AssignedDate = 0, DetachedDate = 0;
    int CatID = 0;
    QString SubCatID;
    QString Group;
    int Tally = 0;
    int JobNo = 0;
    bool WeightGiven = false, PriceGiven = false;
    int Gestation = 0, JobCount = 0;
    TDateTime MatingDate = 0;
    QString SexText;
    // The transfer line an animal transferred in belongs to (0: none).
    int TransferKey = 0;
    // A sire's mating type code and the unidentified females that mate with him.
    QString SireMatingType = QStringLiteral("N");
    int UnidentifiedFemales = 0;
};

// Copies every field of the source into the target but FateName and the matings; the birth date as its
// whole day, the sex through its text.
void AssignAnimalObj(TAnimalObj* target, const TAnimalObj* source);
std::unique_ptr<TAnimalObj> CloneAnimalObj(const TAnimalObj* source);
// A one-letter text becomes its name (an unknown letter: empty); a longer text is stored as it stands.
void SetAnimalSexText(TAnimalObj* animal, const QString& text);
// SexLetter, or the letter of SexText when SexLetter is empty.
QString GetAnimalSexLetter(const TAnimalObj* animal);
QString AnimalIDText(const TAnimalObj* animal);
TDateTime AnimalBirthDay(const TAnimalObj* animal);
// The Sex column's letter into SexLetter and SexText, and the status text of the status, as every
// loader fills an animal from a row.
void SetAnimalSexAndStatus(TAnimalObj* animal, const QString& sexLetter, int status);

// Fills the animal from the current client's register row whose key matches: kind 0 the visual ID, 1
// the electronic ID, 2 the AnimalID (AnimalID, the electronic, visual, other and NLIS IDs, nickname,
// tattoo and sex). False, the animal untouched, when the register has no such animal.
bool LoadAnimalByID(int keyKind, const QString& value, TAnimalObj* animal);

// The owning list of animals, indexed by visual ID, electronic ID and AnimalID.
class TAnimalList {
public:
    explicit TAnimalList(bool lookUpAnimalIDs);
    ~TAnimalList();

    // Appends the animal; with LookUpAnimalIDs an animal without an AnimalID that has a visual ID first
    // takes the register's AnimalID of that visual ID (0 when none). The animal is kept even when the
    // look-up raised; the error then reaches the caller.
    int Add(std::unique_ptr<TAnimalObj> animal);
    // Records the animal at the position in the indexes, removing the previous animal's values that
    // changed; a value already indexed keeps its first position.
    void UpdateIndexes(int position, const TAnimalObj* animal, const TAnimalObj* previous);
    TAnimalObj* GetAnimal(int position) const;
    int Count() const { return int(Items.size()); }
    void Delete(int position);
    void DeleteAll();
    // Positions by identity; -1 when not indexed.
    int IndexOfVID(const QString& visualID) const;
    int IndexOfEID(const QString& electronicID) const;
    int IndexOfAnimalID(int animalID) const;

    // Places every animal where its latest move before the point put it (sequence not above 0: the
    // whole day); "N/A" and "* Individuals" where it is in no paddock or mob; an animal without an
    // AnimalID is a new animal.
    void LocateAnimals(int sequence, TProgressBar* progressBar, TDateTime date);
    // Sets every animal's mob and paddock at the sequence and date, one progress step an animal; an
    // animal the register does not have (AnimalID 0 or less) stays unplaced (-99), as does one in no
    // mob or paddock: "* Individuals" and "N/A".
    void FindWhereabouts(int sequence, TProgressBar* progressBar, TDateTime date);
    // Creates every animal without an AnimalID; refusals go to Rejected. The number created.
    int CreateMissingAnimals(bool openingMove, TDateTime date);
    // The animals' weights of the day, replacing earlier ones of that day, under the job; animals whose
    // creation was refused are passed over.
    void PostWeights(int jobNo, bool createMissing, bool openingMove, TProgressBar* progressBar, TDateTime date);

    QStringList Rejected;
    const bool LookUpAnimalIDs;

private:
    std::vector<std::unique_ptr<TAnimalObj>> Items;
    QMap<QString, int> VIDIndex, EIDIndex, IDIndex;
};

// An animal list keyed by the AnimalID as text, owning its animals (the activity's working animals,
// the animals an edited job held, the dams of a births activity).
class TKeyedAnimalList {
public:
    int Count() const { return int(Keys.size()); }
    bool Contains(int animalID) const { return Index.contains(animalID); }
    // Adds the animal under its AnimalID; an animal already listed is neither replaced nor added again
    // (false; the new one is freed). New animals (AnimalID 0 or less) are all added.
    bool Add(std::unique_ptr<TAnimalObj> animal);
    TAnimalObj* Animal(int index) const { return Animals[size_t(index)].get(); }
    TAnimalObj* Find(int animalID) const;
    QString Key(int index) const { return Keys[index]; }
    // Takes the animal out of the list and frees it; false when it is not listed.
    bool Remove(int animalID);
    // Lists the animal of the list under its AnimalID again (a new animal once created).
    void Rekey(const TAnimalObj* animal);
    void Clear();

private:
    QStringList Keys;
    std::vector<std::unique_ptr<TAnimalObj>> Animals;
    void Reindex();
    QMap<int, int> Index; // the first position of each AnimalID
};

// One tag of the visual-ID pool.
struct TVIDListObj {
    QString VisualID;
    bool Assigned = false;
    bool Picked = false;
    QString ElectronicID;
    QString NLISID;
    QString VIDTag;
    int VIDYear = 0;
    int VIDNumber = 0;
};
void AssignVIDListObj(TVIDListObj* target, const TVIDListObj* source);
// The tag's visual ID, with ", " and its electronic ID when it has one.
QString VIDDisplayText(const TVIDListObj* tag);

// One column mapping of an import file.
struct TCSVObj {
    TCSVObj(const QString& dataType, const QString& fieldName, int column) : DataType(dataType), FieldName(fieldName), Column(column) {}
    QString DataType;
    QString FieldName;
    int Column = 0;
};

// The per-mob state of a weighing-file import: running weight figures, the weighing date, the column
// map (slot 1 visual ID, 2 electronic ID, 3 AnimalID, 4 weight, 5 weighing date, 6 spare; -1 not
// mapped), the animals read, the import's event log (a weighing import's, kept with its job) and the
// import options.
class TCSVMobAttribObj {
public:
    TCSVMobAttribObj();
    void Clear();
    void ClearColumns();
    void ResetTotals();
    void SetColumn(int slot, int column);
    int GetColumn(int slot) const;
    // The file's name, here and as the event log's import name.
    void SetFileName(const QString& name);
    // Adds the row's weight (above 0) to the figures; the weighing date is taken from the first row
    // whose date column reads as a date, else it is the default date.
    void AddRow(const QStringList& row, TDateTime defaultDate);
    // Only when a file name is set: the animals' weights of the day under the job (creating the
    // missing animals and their opening moves as the options say), then the import recorded with the
    // job: its log saved and stored beside the file's text.
    void PostWeights(int jobNo, TProgressBar* progressBar, TDateTime date);

    double Total = 0, Minimum = 0, Maximum = 0;
    TDateTime WeighDate = 0;
    int Count = 0;
    QString FileName;
    TAnimalList Animals{false};
    TImportEventLog EventLog;
    bool CreateMissing = false;
    bool OpeningMove = false;
    unsigned char Option3 = 0;

private:
    int Columns[6] = {-1, -1, -1, -1, -1, -1};
};

// One mob line of a livestock activity page (the activity's mob-paddock list).
struct TGridObj {
    QString FarmName;
    QString MobCode;
    int MobID = 0;
    QString PdkName;
    int PdkID = 0;
    QString Description;
    QString MobType;
    int DestPdkID = 0;
    int Value1 = 0;
    QString PdkName2;
    int Value2 = 0;
    int Number = 0;
    int AvailableUnidentified = 0;
    int IdentifiedCount = 0;
    int Identified = 0;
    int Unidentified = 0;
    int TransferKey = 0;
    unsigned char AdjustmentType = 0;
    unsigned char RemovalKind = 0;
    QString Caption;
    bool IndividuallyRecorded = false;
    TDateTime LastMoveDate = 0;
    int AssignValue = 0;
};

// The ancestry rule of every parent assignment: the animal may take the candidate as a parent only when
// it is not an ancestor of the candidate (reason 1), is not the candidate itself (2) and is born after
// it (3; the given birth date, else the stored one). Reason 0 when all hold.
bool CheckParentage(int animalID, int candidateID, TDateTime birthDate, int& reason);
// Whether the animal is an ancestor of the candidate, through the sires' lines first. A stored loop of
// parents ends the walk.
bool IsAncestorOf(int animalID, int candidateID);
// Whether the animal (its given birth day, else the stored one) is born strictly after the candidate.
bool IsBornAfter(int animalID, int candidateID, TDateTime birthDate);
