// One animal's measured records for display, a trait's definition and the weight and breed pick lists.

#include "Animals/sa_TraitRecords.h"

#include "Animals/sa_Traits.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/db/dbListsFill.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <cmath>

namespace {

// A column that the query lacks and a column that is NULL read the same: FindField gives null for
// the first, IsNull catches the second, and both come back as empty text. The four readers below
// follow the same pattern with their own fallback, so one loader can read rows from statements
// with different column sets without raising an error.
QString RecText(TDataSet* q, const char* field)
{
    TField* f = q->FindField(QString::fromLatin1(field));
    return f && !f->IsNull() ? f->AsString() : QString();
}

int RecInt(TDataSet* q, const char* field, int fallback = 0)
{
    TField* f = q->FindField(QString::fromLatin1(field));
    return f && !f->IsNull() ? f->AsInteger() : fallback;
}

// No default fallback here: the caller has to choose what an empty number reads as. The loaders
// pass 0 for weights, -999999 for a trait's Rate and -99 for an accuracy.
double RecFloat(TDataSet* q, const char* field, double fallback)
{
    TField* f = q->FindField(QString::fromLatin1(field));
    return f && !f->IsNull() ? f->AsFloat() : fallback;
}

// Validity flags are read with a fallback of true, so a record whose flag was never filled in
// counts as valid; the other flags fall back to false.
bool RecBool(TDataSet* q, const char* field, bool fallback)
{
    TField* f = q->FindField(QString::fromLatin1(field));
    return f && !f->IsNull() ? f->AsBoolean() : fallback;
}

// An empty date reads as 0, the same value the record structs use for no date.
TDateTime RecDate(TDataSet* q, const char* field)
{
    TField* f = q->FindField(QString::fromLatin1(field));
    return f && !f->IsNull() ? f->AsDateTime() : TDateTime(0);
}

// Appends an entry and hands back a bare pointer for filling it in. The list keeps ownership. The
// object lives on the heap, so the pointer stays good while the vector grows and moves its
// entries, but it dies when the list is cleared.
template <class T>
T* AddRecord(TRecordList<T>& list, const QString& key)
{
    list.push_back({key, std::make_unique<T>()});
    return list.back().Object.get();
}

} // namespace

void LoadAnimalWeights(int animalID, TRecordList<TWeightObj>& list)
{
    // Cleared before the query is opened, so an animal without weighings, or a query that fails,
    // leaves an empty list and not the previous animal's records. The other loaders start the same
    // way.
    list.clear();
    // The LEFT JOINs keep a weighing whose weight type or job has no matching row; its names then
    // read as empty. DISTINCT folds the identical rows that arise when several LS_Attributes rows
    // share one job and lead to the same weight name.
    auto q = OpenQuery(QStringLiteral("SELECT DISTINCT w.ClientID, w.AnimalID, w.TheDate, w.Weight, w.WeightID, w.JobNo, w.IsValidWeight, "
                                      "IIF(w.Comment IS NULL, '', w.Comment) AS WeightComment, l.WeightName, l.IsBreedPlan, l.IsLambPlan, "
                                      "l.DecimalPlaces, l.ApplyRange, n.WeightName AS MobWeightName "
                                      "FROM ((SA_WeightRecs AS w LEFT JOIN SA_WeightList AS l ON w.WeightID = l.WeightID) "
                                      "LEFT JOIN LS_Attributes AS att ON w.JobNo = att.JobNo) "
                                      "LEFT JOIN LS_WeightNames AS n ON att.WeightNameID = n.WeightNameID "
                                      "WHERE (w.AnimalID = :AnimalID) ORDER BY w.TheDate, w.JobNo"),
                       {{"AnimalID", animalID}}, ooReRaise);
    for (q->First(); !q->Eof(); q->Next()) {
        TWeightObj* w = AddRecord(list, QString());
        w->ClientID = RecInt(q.get(), "ClientID");
        w->AnimalID = RecInt(q.get(), "AnimalID");
        w->TheDate = RecDate(q.get(), "TheDate");
        w->Weight = RecFloat(q.get(), "Weight", 0);
        w->WeightID = RecInt(q.get(), "WeightID");
        w->WeightName = RecText(q.get(), "WeightName");
        w->Comment = RecText(q.get(), "WeightComment");
        w->BreedPlan = RecBool(q.get(), "IsBreedPlan", false);
        w->LambPlan = RecBool(q.get(), "IsLambPlan", false);
        w->DecimalPlaces = RecInt(q.get(), "DecimalPlaces");
        w->Valid = RecBool(q.get(), "IsValidWeight", true);
        w->ApplyRange = RecBool(q.get(), "ApplyRange", false);
        w->MobWeightName = RecText(q.get(), "MobWeightName");
    }
}

void LoadAnimalTraitRecords(int animalID, TRecordList<TTraitRecObj>& list, const QString& createType, const QString& extraCondition)
{
    list.clear();
    // The INNER JOIN drops records whose trait has no definition. The result holds two dates from
    // SA_TraitRecs: TheDate is when the record was made, Date is the value of the trait itself.
    QString sql = QStringLiteral("SELECT SA_TraitRecs.*, SA_TraitList.TraitLongName, SA_TraitList.TraitShortName, SA_TraitList.TraitType, "
                                 "SA_TraitList.Unit, SA_TraitList.IsBreedPlan, SA_TraitList.IsLambPlan, SA_TraitList.DecimalPlaces FROM SA_TraitRecs "
                                 "INNER JOIN SA_TraitList ON SA_TraitRecs.TraitID = SA_TraitList.TraitID WHERE (SA_TraitList.CreateType = :CreateType) "
                                 "AND (SA_TraitRecs.AnimalID = :AnimalID) ");
    // A blank condition is skipped, as it would leave an empty pair of brackets in the statement.
    // The brackets matter for a condition containing OR: without them "x OR y" would let y bring
    // in records of other animals and other create types.
    if (!extraCondition.trimmed().isEmpty())
        sql += QStringLiteral(" AND (") + extraCondition + QStringLiteral(")");
    sql += QStringLiteral(" ORDER BY SA_TraitRecs.TheDate, SA_TraitRecs.JobNo ");
    auto q = OpenQuery(sql, {{"CreateType", createType}, {"AnimalID", animalID}}, ooReRaise);
    for (q->First(); !q->Eof(); q->Next()) {
        const int traitID = RecInt(q.get(), "TraitID");
        TTraitRecObj* t = AddRecord(list, QString::number(traitID));
        t->ClientID = RecInt(q.get(), "ClientID");
        t->ItemID = traitID;
        t->ItemName = RecText(q.get(), "TraitLongName");
        t->ShortName = RecText(q.get(), "TraitShortName");
        // Item ID 0 makes TraitTypeIndex translate the code already in the row, which saves a
        // query per record. Code "L" gives 2; an empty code gives 1.
        t->TypeIndex = TraitTypeIndex(0, RecText(q.get(), "TraitType"));
        t->Date = RecDate(q.get(), "TheDate");
        // An empty Rate gets a marker value because 0 is a possible measurement; code that shows
        // or adds up Number has to test for -999999 first.
        t->Number = RecFloat(q.get(), "Rate", -999999);
        t->Text = RecText(q.get(), "TextValue").left(30);
        t->YesNo = RecBool(q.get(), "Boolean", false);
        t->DateValue = RecDate(q.get(), "Date");
        t->Unit = RecText(q.get(), "Unit");
        t->Comment = RecText(q.get(), "Comment");
        t->BreedPlan = RecBool(q.get(), "IsBreedPlan", false);
        t->LambPlan = RecBool(q.get(), "IsLambPlan", false);
        t->DecimalPlaces = RecInt(q.get(), "DecimalPlaces");
        t->Valid = RecBool(q.get(), "IsValidTrait", true);
        t->Present = true;
    }
}

void LoadAnimalBreeds(int animalID, TRecordList<TBreedObj>& list)
{
    list.clear();
    // LEFT JOIN, so a share whose BreedID is not in QV_Breeds still appears, with an empty name,
    // and the percentages stay complete.
    auto q = OpenQuery(QStringLiteral("SELECT i.AnimalID, i.BreedID, i.Percentage, b.Breed FROM sa_BreedInfo AS i LEFT JOIN QV_Breeds AS b ON i.BreedID = "
                                      "b.BreedID WHERE (i.AnimalID = :AnimalID) ORDER BY i.Percentage DESC"),
                       {{"AnimalID", animalID}}, ooReRaise);
    for (q->First(); !q->Eof(); q->Next()) {
        TBreedObj* b = AddRecord(list, QString());
        b->AnimalID = RecInt(q.get(), "AnimalID");
        b->BreedID = RecInt(q.get(), "BreedID");
        b->BreedName = RecText(q.get(), "Breed");
        b->Percentage = RecFloat(q.get(), "Percentage", 0);
    }
}

void LoadAnimalBreedValues(int animalID, TRecordList<TTraitRecObj>& list)
{
    list.clear();
    // The breed is joined with LEFT JOIN because a breed value may be recorded without one, while
    // a record whose breed value has no definition is left out by the INNER JOIN.
    auto q = OpenQuery(QStringLiteral("SELECT r.BreedValueID, r.TheDate, r.Rate, r.Comment, r.Accuracy, r.IsValidBreedValue, v.LongName, v.ShortName, "
                                      "v.DecimalPlaces, v.ApplyRange, b.Breed FROM (SA_BreedValueRecs AS r INNER JOIN SA_BreedValues AS v ON "
                                      "r.BreedValueID = v.BreedValueID) LEFT JOIN QV_Breeds AS b ON r.BreedID = b.BreedID WHERE (r.AnimalID = :AnimalID) "
                                      "ORDER BY r.TheDate DESC"),
                       {{"AnimalID", animalID}}, ooReRaise);
    for (q->First(); !q->Eof(); q->Next()) {
        const int id = RecInt(q.get(), "BreedValueID");
        TTraitRecObj* t = AddRecord(list, QString::number(id));
        t->ItemID = id;
        t->ItemName = RecText(q.get(), "LongName");
        t->ShortName = RecText(q.get(), "ShortName");
        t->Date = RecDate(q.get(), "TheDate");
        // An empty Rate reads 0 here, unlike the trait records, where it reads -999999.
        t->Number = RecFloat(q.get(), "Rate", 0);
        t->Comment = RecText(q.get(), "Comment");
        t->DecimalPlaces = RecInt(q.get(), "DecimalPlaces");
        t->Valid = RecBool(q.get(), "IsValidBreedValue", true);
        t->BreedName = RecText(q.get(), "Breed");
        t->Accuracy = RecFloat(q.get(), "Accuracy", -99);
        t->ApplyRange = RecBool(q.get(), "ApplyRange", false);
        t->Present = true;
    }
}

void LoadAnimalBreedIndexes(int animalID, TRecordList<TBreedIndexRecObj>& list)
{
    list.clear();
    // The statement has no ORDER BY, so the order of the entries is up to the database and callers
    // should find an index by its key.
    auto q = OpenQuery(QStringLiteral("SELECT r.AnimalID, r.BreedIndexID, r.LastDate, r.IndexValue, r.Comment, i.LongName, i.DecimalPlaces FROM "
                                      "SA_BreedIndexesRecs AS r INNER JOIN SA_BreedIndexes AS i ON r.BreedIndexID = i.BreedIndexID WHERE (r.AnimalID = "
                                      ":AnimalID)"),
                       {{"AnimalID", animalID}}, ooReRaise);
    for (q->First(); !q->Eof(); q->Next()) {
        const int id = RecInt(q.get(), "BreedIndexID");
        TBreedIndexRecObj* b = AddRecord(list, QString::number(id));
        b->AnimalID = RecInt(q.get(), "AnimalID");
        b->BreedIndexID = id;
        b->LongName = RecText(q.get(), "LongName");
        b->DecimalPlaces = RecInt(q.get(), "DecimalPlaces");
        b->LastDate = RecDate(q.get(), "LastDate");
        // The value is kept as text so that an index without a result can be told from one of 0.
        // CalculateBreedIndexes stores such rows with a null value and the reason in Comment.
        TField* value = q->FieldByName(QStringLiteral("IndexValue"));
        b->IndexValue = value->IsNull() ? QStringLiteral("NULL") : value->AsString();
        b->Comment = RecText(q.get(), "Comment");
    }
}

void FillWeightListCombo(TComboBox* combo, bool breedPlan, bool lambPlan, bool others)
{
    combo->Clear();
    // Each condition removes types, and they add up. With BREEDPLAN off in the program, LAMBPLAN
    // on, both asked for and others false, the first and third apply: IsBreedPlan must be 0 and
    // one of the two flags set, which leaves the LAMBPLAN types. A type flagged for both is hidden
    // as soon as either is excluded. If all three are unwanted, the conditions contradict each
    // other and the combo stays empty.
    QString condition;
    if (!ProgramOptions.SA_BreedPlan || !breedPlan)
        condition += QStringLiteral(" AND (IsBreedPlan = 0)");
    if (!ProgramOptions.SA_LambPlan || !lambPlan)
        condition += QStringLiteral(" AND (IsLambPlan = 0)");
    if (!others)
        condition += QStringLiteral(" AND ((IsBreedPlan <> 0) OR (IsLambPlan <> 0))");
    FillObjectFromSQL(combo, QStringLiteral("SELECT WeightName, WeightID FROM SA_WeightList WHERE (IsCurrent <> 0) %1 ORDER BY WeightName").arg(condition),
                      QStringLiteral("WeightName"), QStringLiteral("WeightID"));
}

void FillBreedCombo(TObject* combo, bool mapped)
{
    FillObjectFromSQLMapped(combo, QStringLiteral("SELECT BreedID, Breed FROM QV_Breeds ORDER BY Breed"), QStringLiteral("Breed"),
                            QStringLiteral("BreedID"), mapped);
}

// Every member is overwritten: a column missing from the row resets its member to the fallback, so
// nothing of an earlier trait survives in a reused object.
void LoadTraitFromRow(TTraitObj& trait, TDataSet* row)
{
    trait.TraitID = RecInt(row, "TraitID");
    trait.LongName = RecText(row, "TraitLongName").left(50);
    trait.TypeIndex = TraitTypeIndex(0, RecText(row, "TraitType"));
    trait.ListItems = RecText(row, "ListItem");
    trait.ApplyRange = RecBool(row, "ApplyRange", false);
    // Rounded to the nearest whole number instead of cut off, because a product of doubles can
    // land just below the intended integer. A bound of 12.34567 becomes 123457, and -1.5 becomes
    // -15000. Values compared with these bounds need the same scaling.
    trait.RangeFrom = qint64(std::llround(RecFloat(row, "RangeFrom", 0) * 10000));
    trait.RangeTo = qint64(std::llround(RecFloat(row, "RangeTo", 0) * 10000));
    trait.Unit = RecText(row, "Unit");
    trait.CreateType = RecText(row, "CreateType");
    trait.ValidateOnImport = RecBool(row, "ValidateOnImport", false);
}

void LoadTraitDefinition(TTraitObj& trait, int traitID)
{
    // A trait that is no longer current counts as not found. A caller that reuses the object can
    // tell by comparing TraitID with the ID it asked for.
    auto q = OpenQuery(QStringLiteral("SELECT * FROM SA_TraitList WHERE (IsCurrent <> 0) AND (TraitID = :TraitID)"), {{"TraitID", traitID}}, ooReRaise);
    if (!q->Eof())
        LoadTraitFromRow(trait, q.get());
}
