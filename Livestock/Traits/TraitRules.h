#pragma once

#include "src/Platform/Rtl/DateTime.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The rules behind the definitions of what is measured on individual animals (traits, weight types,
// tasks, breed values and indexes) and behind the records taken against them: list items, ranges and
// the marks of the records, the cascading deletes, the saves of a task, a breed value or index and of
// the client's marks, the writing of trait, weight and breed value records singly and by group, the
// grammar of an index formula and the LAMBPLAN set. Each multi-row write is one transaction; the forms
// call these and only ask the questions.

// ---- Texts of import files ----

int CountZeroChars(const QString& text);
// A date of an import file: eight digits (day, month, year; or year, month, day when yearFirst), or
// "dd/mm/yyyy"; otherwise the default (null, or today).
QVariant ParseImportDate(const QString& text, bool nullDefault, bool yearFirst);
// The fields of a comma-separated line; double quotes group commas and are dropped.
QStringList SplitCSVLine(const QString& line);
// The items of a list trait's stored text ("Red,Blue,"): a last item without its comma counts too.
QStringList SplitListItems(const QString& listItem);
// The stored text of list items: sorted, trimmed, each followed by ",".
QString JoinListItems(QStringList items);

// ---- Index formulas ----

enum TFormulaElementType { feNone = 0, fePlus, feMinus, feDivide, feMultiply, feOpen, feClose, feBreedValue, feConstant };

struct TFormulaElement {
    int Type = feNone;
    int BreedValueID = -1;
    QString Text; // "+ ", a breed value's name and a blank, a constant and a blank; " " for the placeholder
};

// The grammar errors of a formula whose last element is the placeholder; empty when it is valid.
QStringList FormulaErrors(const QList<TFormulaElement>& elements);
// "1) message\r\n2) ..." of the errors.
QString NumberedErrors(const QStringList& errors);

// ---- Definitions ----

// Whether the user may maintain breed values and indexes, merge items and change out-of-range values.
bool HasIARAdminWrite();

// Range bounds are compared at four decimals.
bool InRange(double value, double from, double to);

// Changes the text value old to new in the records of every trait. Texts are bound, never spliced.
void RenameListItemRecords(const QString& oldText, const QString& newText);
// Deletes the records of every trait whose text value is the item.
void DeleteListItemRecords(const QString& item);

// Records of a numeric trait that a new range would mark invalid (outside) and valid (inside), of
// those not marked so now.
struct TRemarkCounts {
    int ToInvalid = 0, ToValid = 0;
};
TRemarkCounts CountTraitRemarks(int traitID, double from, double to);
// Marks the trait's records by the range: outside 0, inside -1 (one transaction).
void RemarkTraitRecords(int traitID, double from, double to);
// The trait's records marked invalid (0) and valid (-1).
TRemarkCounts CountTraitMarks(int traitID);
void ClearTraitMarks(int traitID);
// The same for the records of a breed value.
TRemarkCounts CountBreedValueRemarks(int breedValueID, double from, double to);
void RemarkBreedValueRecords(int breedValueID, double from, double to);
TRemarkCounts CountBreedValueMarks(int breedValueID);
void ClearBreedValueMarks(int breedValueID);

// The current client's mark of use of a trait or weight type; other clients' marks stay.
bool IsTraitUsedInClient(int itemID);
void SetTraitUsedInClient(int itemID, bool used);
// Rewrites the current client's marks to exactly these items (one transaction).
void SaveClientTraits(const QList<int>& itemIDs);

int GetTraitIDByNameInt(const QString& longName);
int GetWeightIDByNameInt(const QString& name);

// A trait with its records, its task rows (the tasks' other rows renumbered from 1, an emptied task
// deleted) and the formulas with one of its trait elements; one transaction.
void DeleteTraitItem(int traitID);
// A weight type with its records; one transaction.
void DeleteWeightItem(int weightID);
// A task with its item rows; one transaction.
void DeleteTaskItem(int taskID);
// A breed value with its breeds and its animals' records; one transaction.
void DeleteBreedValue(int breedValueID);
// A breed index with its breeds, formula and animals' index values; one transaction.
void DeleteBreedIndex(int breedIndexID);
// The long names of the breed indexes whose formulas use the breed value.
QStringList GetBreedIndexesUsingValue(int breedValueID);

// One item of a task: a trait (isWeight false) or a weight type, by name.
struct TTaskItem {
    QString Name;
    bool IsWeight = false;
};
// Writes the task under taskID (a new ID when -1) with its items in order; an item whose name names
// nothing is skipped and leaves its number unused. One transaction; the task's ID.
int SaveTask(int taskID, const QString& name, const QString& comment, const QList<TTaskItem>& items);

// A breed value or breed index definition as its dialog saves it.
struct TBreedDefinition {
    int ID = -1;
    QString LongName, ShortName;
    int DecimalPlaces = 1;
    bool ApplyRange = false;
    double RangeFrom = 0, RangeTo = 0;
    QString Sex = QStringLiteral("M"); // "M", "F" or "B"
    QString ExportName, Comment;
    bool IsCurrent = true, IsNotDeletable = true, ValidateOnImport = false;
    QList<int> BreedIDs;
};
// Writes the breed value and its breeds; its ID. One transaction.
int SaveBreedValue(const TBreedDefinition& definition);
// Writes the breed index, its breeds and its formula (the placeholder left out); its ID. One transaction.
int SaveBreedIndex(const TBreedDefinition& definition, const QList<TFormulaElement>& elements);
// The breed value names of the formula that do not apply to every one of the breeds, and those that
// do not suit the index's sex.
QStringList BreedValuesNotForBreeds(const QList<TFormulaElement>& elements, const QList<int>& breedIDs);
QStringList BreedValuesNotForSex(const QList<TFormulaElement>& elements, const QString& sex);

// ---- Records ----

// A trait or weight definition as record entry uses it.
struct TTraitDef {
    int ID = -1;
    QString Name;
    int TypeIndex = 0; // 0 N, 1 T, 2 L, 3 B, 4 D
    QString ListItem;
    bool ApplyRange = false;
    double RangeFrom = 0, RangeTo = 0;
    QString Unit;
    QString CreateType = QStringLiteral("S");
    bool IsWeight = false;
    int DecimalPlaces = 0;
};
TTraitDef LoadTraitDef(int traitID);
TTraitDef LoadWeightDef(int weightID);

// One value of one item for one animal.
struct TTraitValue {
    TDateTime Date = 0;
    double Number = 0;
    QString Text;
    bool YesNo = false;
    TDateTime DateValue = 0; // 0: none
    QString Comment;
};

// The first date a new record of the animal may have (its latest transfer in), 0 when there is none.
TDateTime FirstRecordDate(int animalID);
// Writes one trait value under the keys: a single trait's one row of the animal (whatever its date), a
// multiple trait's row of the animal and date; edited when there, else added; marked valid.
void WriteTraitRecord(int animalID, const TTraitDef& trait, const TTraitValue& value);
// A multiple trait's value moved from one date to another: the row of the old date replaced.
void MoveTraitRecord(int animalID, const TTraitDef& trait, TDateTime oldDate, const TTraitValue& value);
bool HasTraitRecordOn(int animalID, int traitID, TDateTime date);
// The weight the animal has on the date, other than in the row being edited; -1 when none.
double WeightOnDate(int animalID, TDateTime date, int exceptWeightID = -2, TDateTime exceptDate = -1);
// A plain weight (type 0) added: the weights the animal has on the date, which the caller agreed to
// overwrite, are replaced. One transaction.
void AddWeightRecord(int animalID, TDateTime date, double weight, const QString& comment);
// An edited weight row keeps its type and job; only a different row on the new date is replaced.
void EditWeightRecord(int animalID, int weightID, TDateTime oldDate, TDateTime newDate, double weight, const QString& comment);
// A breed value record: the animal's records of the breed value replaced by this one. One transaction.
void SaveBreedValueRecord(int animalID, int breedValueID, TDateTime date, double rate, double accuracy, int breedID, const QString& comment);

// The group entry: the values of the grid's rows for the selected animals.
struct TGroupRow {
    TTraitDef Item;
    QString DateText, ValueText, Comment;
};
struct TGroupAnimal {
    int AnimalID = 0;
    QList<int> Present; // the items whose value this animal takes (Group Edit: the ones it has)
};
// Checks every non-empty value cell first (a number where the item is numeric, inside its range) and
// gives the first refusal; empty when all pass.
QString CheckGroupRows(const QList<TGroupRow>& rows);
// Writes the rows for the animals in one transaction; the number of rows written.
int ApplyGroupRows(const QList<TGroupRow>& rows, const QList<TGroupAnimal>& animals);
// The item's value of the animal on the date (a single item: at any date); false when it has none.
bool FindRecordedValue(int animalID, const TTraitDef& item, TDateTime date, TTraitValue& value);

// ---- The LAMBPLAN set ----

// Writes the LAMBPLAN traits and weights once per dataset while the LAMBPLAN switch is on (forced:
// again), each recorded in the user's settings as LP_Trait_n / LP_Weight_n.
void CreateLambPlanDefinitions(bool force);

// The names of the abattoir carcase record's fields, sorted.
QStringList GetCarcaseFieldNames();
