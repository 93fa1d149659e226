#pragma once

#include "AnimalExchange/ImportMatching.h"
#include "AnimalExchange/ImportRecords.h"
#include "Shared/Common/ImportEventLog.h"
#include "Shared/db/SQLParams.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/Variant.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TLabel;
class TProgressBar;
class TTransactionScope;
class TVisualIDBooking;

// Applying an animal file (a delimited, fixed-width or Tru-Test file) once its records are matched: the
// matched animals are updated, the others added as new animals, the duplicates applied again, the
// parents the file names found, breed compositions written and the weighings turned into mob attribute
// records, every problem written to the import's event log.
//
// The whole run is one transaction, and each record one savepoint inside it: a record that fails is
// logged and leaves nothing of itself, the others go on; a failure outside the records (a closing pass,
// the commit) or the user's abort at a question takes the whole run back, and the log says "Import
// Aborted".

// --- values of a file -----------------------------------------------------------------------------------------------

// "Y", "YES", "TRUE", "1", "T" true; "N", "NO", "FALSE", "0", "F" false (any case); any other text is not
// recognised and leaves the value.
bool ParseYesNoWord(const QString& text, bool& value);
// A trait value of its type: 0 numeric (a number), 1 text, 2 list and 4 date (any text), 3 yes/no (a
// yes/no word); any other type is invalid.
bool IsValidTraitValue(const QString& text, int valueType);
// A value written straight into an animal field of the type: integers need a whole number, Booleans a
// yes/no word, floats and currency a number; any other field takes every text.
bool IsValidFieldValue(const QString& text, TFieldType fieldType);
// The sex code of a word of the file ("M", "MALE", "BULL"; "F", "FEMALE", "HEIFER", "SPAYED"; "U",
// "UNKNOWN"; "N", "NEUTER", "S", "STEER"; any case); empty for any other word.
QString SexCodeOfWord(const QString& word);
// The trait type index of a type letter: 0 N, 1 T, 2 L, 3 B, 4 D; -1 for any other.
int TraitTypeOfLetter(const QString& letter);

// Breed compositions an import may write.
enum TBreedCompositionChoice { bcNone, bcCalculated, bcPrimaryBreed, bcManual };

// What the matching form hands to the run.
struct TAnimalFileImport {
    int ImportType = itCSVFile;
    // The options of the form.
    bool UpdateVIDs = true;
    bool UpdateData = true;
    bool CreateNew = true;
    TBreedCompositionChoice BreedComposition = bcNone;
    bool CreateMobAttribs = false;
    bool ImportDupTraitWeight = false;
    TDateTime ImportDate = 0;
    // The records are matched on computer or electronic ID (the panel that says so is shown), and how
    // many of them were found so.
    bool ImportOnEID = false;
    int KeyMatchCount = 0;
    bool GridEnabled = true;
    bool ListEnabled = true;

    // The matched rows (existing visual ID, incoming text as shown, record), the keys still unmatched,
    // every incoming record in file order and the records set aside as duplicates of a key.
    std::vector<TMatchRow> Matched;
    int GridRowCount = 0;
    QStringList Unmatched;
    std::vector<TImportRecord*> Incoming;
    std::vector<TIncomingItem> Duplicates;
    // The columns and the key columns; a column renamed by the run keeps its new field name.
    TImportColumns Columns;
    TImportKeyColumns Keys;
    // The remembered matches: deleted when the visual IDs are updated, else these saved.
    bool RememberMatches = true;
};

// How the run reports its progress; either may be left empty.
struct TImportProgress {
    std::function<void(int maximum, const QString& text)> Start;
    std::function<void()> Step;
    TProgressBar* Bar = nullptr;
    TLabel* Label = nullptr;
};

// The outcome of a run.
struct TAnimalFileResult {
    int Updated = 0;
    int Added = 0;
    int MissingData = 0;
    // The user stopped before anything was written ("No Visual ID" answered No): nothing logged.
    bool Cancelled = false;
    // The user aborted at a question: everything taken back, the log says so.
    bool Aborted = false;
    // A failure outside the records took the run back; its message.
    QString Failure;
};

// The apply step of one run.
class TAnimalFileApply {
public:
    TAnimalFileApply(TAnimalFileImport& import, TImportEventLog& log, TImportProgress progress = {});
    ~TAnimalFileApply();
    TAnimalFileApply(const TAnimalFileApply&) = delete;
    TAnimalFileApply& operator=(const TAnimalFileApply&) = delete;

    // The whole run; the log ends with its completion (or abort) block.
    TAnimalFileResult ApplyAnimalFile();

    // --- the steps, public for the tests -----------------------------------------------------------------
    bool HasVisualIDSource() const { return FImport.Keys.VisualID >= 0; }
    // Whether the record's animal is on file, found by its computer or electronic ID (no visual ID).
    bool FindsAnimal(const TImportRecord& record);
    QString GetRowVisualID(const TImportRecord& record) const;
    // The date of the record's date column of the kind for the field, else the import date (with a
    // warning when the column's text is no date).
    TDateTime GetColumnDate(const QString& vid, const QString& dateKind, TImportRecord& record, const QString& fieldName);

    // One animal of the register being written: its stored values, and those the record sets.
    struct TAnimalRow;
    // The kept statements of the run's look-ups.
    struct TApplyStatements;
    // One record's work: a savepoint, and the run's lists as they stood before it.
    class TRecordWork;

    // A weighing the run saved, for the mob attribute records: whole kilograms.
    struct TWeighedAnimal {
        int AnimalID = 0;
        QString VisualID;
        double Weight = 0;
        TDateTime Date = 0;
    };
    const std::vector<TWeighedAnimal>& Weighed() const { return FWeighed; }

private:
    struct TParentRow {
        int AnimalID = 0;
        QString VisualID, SireVID, DamVID, SireEID, DamEID;
    };
    struct TTraitDefinition {
        int TraitID = 0;
        QString LongName;
        QString TypeLetter;
        bool Single = true;
        bool Validate = false;
        double RangeFrom = 0, RangeTo = 0;
    };
    struct TWeightTypeDefinition {
        int WeightID = 0;
        int DecimalPlaces = 0;
    };
    struct TBreedValueDefinition {
        int BreedValueID = 0;
        bool Validate = false;
        double RangeFrom = 0, RangeTo = 0;
    };

    void StartProgress(int maximum, const QString& text);
    void StepProgress();
    void Log(const QString& keyValue, const QString& text, int kind);

    void LoadDefinitions();
    std::unique_ptr<TAnimalRow> FindExistingAnimal(const TImportRecord& record, const QString& visualID, bool report, int lookupMode);
    std::unique_ptr<TAnimalRow> LoadAnimal(const QString& where, const TSQLParams& params);
    void PostAnimal(TAnimalRow& row);

    // Refuses the record (EImportFileRefused, naming its line and field) when a value it stores lies
    // outside what its column holds: a weight below 0 or a number that is not finite (a trait's rounded
    // to its four decimals too), a whole number or text too large for its column.
    void CheckRecordValues(const TImportRecord& record) const;
    void UpdateImportedAnimal(const QString& existingVID, const QString& incomingKey, TImportRecord& record, bool duplicatePass);
    void AddImportedAnimal(TImportRecord& record);
    void SaveAnimalColumns(TAnimalRow& row, const QString& vid, TImportRecord& record, TDateTime& birthDate, bool update);
    QString SexFromWord(const QString& recordKind, const QString& fieldName, const QString& value);
    void AddParentRow(int animalID, const QString& vid, const QString& parent, bool isVID, bool isSire);
    void MatchImportedParents();
    void GenerateBreedComposition();
    void CreateMobAttributesFromWeights();
    bool DeleteBreedInfo(int animalID);
    void SetVIDListElectronicID(const QString& eid, const QString& vid);

    bool SaveTraitColumns(int animalID, const QString& vid, TImportRecord& record);
    bool SaveWeightColumns(int animalID, const QString& vid, TImportRecord& record, TDateTime birthDate);
    // The weight type a weight goes under when its column names none and none fits the animal's age:
    // the dataset's weight type named "Weight", made by the run when there is none (before any record).
    void PrepareDefaultWeightType();
    // After the records: the default type shows as many decimals as the weights stored under it, the
    // log says which weighings went under it, and a type the run made and no weighing took goes again.
    void FinishDefaultWeightType();
    bool SaveBreedValueColumns(int animalID, const QString& vid, TImportRecord& record);

    TAnimalFileImport& FImport;
    TImportEventLog& FLog;
    TImportProgress FProgress;
    TAnimalFileResult FResult;
    bool FEIDAsVID = false;
    bool FHasParentalProbability = false;
    bool FHasMatchStatus = false;
    QStringList FAnimalIDs;
    std::vector<TParentRow> FParents;
    std::vector<TWeighedAnimal> FWeighed;
    std::unique_ptr<TApplyStatements> FStatements;
    TTransactionScope* FTransaction = nullptr;
    // The animal table's columns by upper-cased name: the stored name and type.
    QHash<QString, std::pair<QString, TFieldType>> FAnimalColumns;
    // The most characters each text column of the animal table holds, by upper-cased name.
    QHash<QString, int> FAnimalTextSizes;
    // The statements that write an animal's row, by the columns a record sets.
    struct TPostColumn {
        QString Upper, Param;
        TFieldType Type = ftUnknown;
    };
    struct TPostStatement {
        QString Sql;
        std::vector<TPostColumn> Columns;
    };
    QHash<QString, TPostStatement> FPostStatements;
    QHash<QString, TTraitDefinition> FTraits;
    QHash<QString, TBreedValueDefinition> FBreedValues;
    // The weight types by case-folded name.
    QHash<QString, TWeightTypeDefinition> FWeightTypes;
    TWeightTypeDefinition FDefaultWeight;
    bool FDefaultWeightMade = false;
    // The most decimals of the weights the run stored under the default type.
    int FDefaultWeightDecimals = 0;
    int FDefaultWeightUsed = 0;
    bool FBreedApplyToAll = false;
    // The tag pool's bookings of the run, and the keys reserved for the animals it adds.
    std::unique_ptr<TVisualIDBooking> FBooking;
    int FNextReservedID = 0;
    int FReservedLeft = 0;
    std::vector<std::pair<int, QString>> FAllBreeds;
};
