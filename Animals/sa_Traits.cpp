// Look-ups of the measured items' definitions and the calculation of breed index values.

#include "Animals/sa_Traits.h"

#include "Animals/MathParser.h"
#include "Animals/sa_Rows.h"
#include "Livestock/Entry/ls_Globals.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/sa_DataMod.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <cmath>

using namespace SaRows;

namespace {

// Runs a look-up whose single parameter must be called :ID and returns the value as text. No row
// gives the empty Variant passed as default, which turns into empty text, so callers can't tell a
// missing row from an empty name.
QString FirstText(const QString& sql, int id)
{
    return VarToStr(GetValueFromSQL(sql, {{"ID", id}}, Variant()));
}

} // namespace

QString GetWeightName(int weightID)
{
    // Zero or less stands for no particular weight type and gets a general caption without a
    // query. A positive ID that isn't in the table gives empty text instead.
    if (weightID <= 0)
        return QStringLiteral("Weight");
    return FirstText(QStringLiteral("SELECT WeightName FROM SA_WeightList WHERE (WeightID=:ID)"), weightID);
}

QString GetTraitName(int traitID)
{
    return traitID <= 0 ? QString() : FirstText(QStringLiteral("SELECT TraitLongName FROM SA_TraitList WHERE (TraitID = :ID)"), traitID);
}

QString GetItemValueType(int itemID)
{
    if (itemID <= 0)
        return QString();
    // The same ID is tried in four tables because a measured item can come from any of them. A
    // trait carries its own type code; weights, formulas and breed indexes have no type column to
    // read here and count as "N". An ID found nowhere gives empty text, which TraitTypeIndex turns
    // into 1.
    return FirstText(QStringLiteral("SELECT TraitType FROM SA_TraitList WHERE (TraitID = :ID) UNION ALL SELECT 'N' FROM SA_WeightList WHERE (WeightID = :ID) "
                                    "UNION ALL SELECT 'N' FROM SA_Formula WHERE (FormulaID = :ID) UNION ALL SELECT 'N' FROM SA_BreedIndexes WHERE "
                                    "(BreedIndexID = :ID)"),
                     itemID);
}

// A positive item ID wins over the code passed in and costs a query; callers that already hold the
// code pass 0.
int TraitTypeIndex(int itemID, const QString& typeCode)
{
    const QString code = (itemID > 0 ? GetItemValueType(itemID) : typeCode).toUpper();
    // The position in this list is the number returned, so the order must stay as it is and a new
    // code belongs at the end. "N" gives 0 and "d" gives 4 after upper-casing; an unknown or empty
    // code gives 1, the same as "T".
    static const QStringList codes = {QStringLiteral("N"), QStringLiteral("T"), QStringLiteral("L"), QStringLiteral("B"), QStringLiteral("D")};
    const int at = codes.indexOf(code);
    return at < 0 ? 1 : at;
}

bool IsSingleTrait(int traitID)
{
    return traitID > 0
        && FirstText(QStringLiteral("SELECT CreateType FROM SA_TraitList WHERE (TraitID = :ID)"), traitID).compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
}

QString GetBreedValueName(int breedValueID)
{
    return FirstText(QStringLiteral("SELECT LongName FROM SA_BreedValues WHERE (BreedValueID=:ID)"), breedValueID);
}

QString GetBreedName(int breedID)
{
    // Only -1 means no breed here; 0 is looked up like any other ID.
    return breedID == -1 ? QString() : FirstText(QStringLiteral("SELECT Breed FROM QV_Breeds WHERE (BreedID=:ID)"), breedID);
}

QString GetFateName(int fateID)
{
    auto q = OpenQuery(QStringLiteral("select [name] from ls_fates where fateid = :ID"), {{"ID", fateID}}, ooReRaise);
    // An unknown fate shows its number as text, so the reader still sees which ID was stored.
    return q->Eof() ? QString::number(fateID) : TextOf(q.get(), "name");
}

void FindFateID(const QString& nameOrCode, QString& message, QString& fateID)
{
    message.clear();
    fateID.clear();
    // The text is tried as a name first, and the disposal code is searched only when that gives a
    // negative ID, so a name wins over an equal code.
    int id = GetFateIDFromName(nameOrCode);
    if (id < 0) {
        auto q = OpenQuery(QStringLiteral("SELECT FateID FROM ls_Fates WHERE DisposalCode = :Code"), {{"Code", nameOrCode}}, ooReRaise);
        if (!q->Eof()) {
            id = q->FieldByName("FateID")->AsInteger();
            q->Next();
            // A second row means the code is not unique. The first row's ID is still returned
            // along with the message, so a message alone doesn't mean failure: callers have to
            // look at fateID, which is empty only when nothing was found.
            if (!q->Eof())
                message = QStringLiteral("Duplicate Disposal Code \"%1\" was found.").arg(nameOrCode);
        }
    }
    if (id < 0) {
        message = QStringLiteral("Fate Name or Disposal Code \"%1\" not found.").arg(nameOrCode);
        return;
    }
    fateID = QString::number(id);
}

bool IsReproductionTrait(const QString& longName, const QString& shortName)
{
    static const QList<QPair<QString, QString>> pairs = {{QStringLiteral("NB (Number Born)"), QStringLiteral("NB")},
                                                         {QStringLiteral("NR (Number Reared)"), QStringLiteral("NR")},
                                                         {QStringLiteral("NW (Number Weaned)"), QStringLiteral("NW")},
                                                         {QStringLiteral("PDTE (Parturition Date)"), QStringLiteral("PDTE")},
                                                         {QStringLiteral("PD (Pregnancy Diagnosis)"), QStringLiteral("PD")}};
    // Both names must match within the same pair, ignoring case. "nb (number born)" with "nb" is
    // accepted; the same long name with "NR" is not.
    for (const auto& p : pairs)
        if (longName.compare(p.first, Qt::CaseInsensitive) == 0 && shortName.compare(p.second, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Gives at most two decimals without trailing zeros: 1.50 becomes 1.5 and 2.346 becomes 2.35. The
// text goes into the formula that is calculated as well as the one displayed, so changing the
// pattern changes index values.
QString FormatBreedIndexConstant(double value)
{
    return FormatFloat(QStringLiteral("#.##"), value);
}

// --- breed value and breed index definitions ---------------------------------------------------------------

void TBVObj::LoadFromDataSet(TDataSet* dataSet)
{
    // A column missing from the data set leaves the member as it was, so a partial row can update
    // an object. Width 0 means the text isn't shortened.
    const auto text = [dataSet](const char* column, QString& target, int width) {
        if (TField* f = dataSet->FindField(column))
            target = width > 0 ? f->AsString().left(width) : f->AsString();
    };
    // A null flag reads as false, whereas a missing column keeps the current value.
    const auto flag = [dataSet](const char* column, bool& target) {
        if (TField* f = dataSet->FindField(column))
            target = !f->IsNull() && f->AsBoolean();
    };
    if (TField* f = dataSet->FindField("BreedValueID"))
        ID = f->AsInteger();
    text("LongName", LongName, 50);
    text("ShortName", ShortName, 8);
    if (TField* f = dataSet->FindField("DecimalPlaces"))
        DecimalPlaces = f->AsInteger();
    flag("ApplyRange", ApplyRange);
    if (TField* f = dataSet->FindField("RangeFrom"))
        RangeFrom = f->AsFloat();
    if (TField* f = dataSet->FindField("RangeTo"))
        RangeTo = f->AsFloat();
    text("Sex", Sex, 1);
    text("ExportName", ExportName, 50);
    text("Comment", Comment, 0);
    flag("IsNotDeletable", NotDeletable);
    flag("IsCurrent", Current);
    flag("ValidateOnImport", ValidateOnImport);
    // Has to come after ID is read, since the breeds are looked up by it.
    LoadBreeds();
}

namespace {

// Fills the two lists in step: entry i of the names belongs to entry i of the IDs. An ID of -1
// leaves both empty without a query.
void ReadBreeds(const QString& sql, int id, QStringList& names, QList<int>& ids)
{
    names.clear();
    ids.clear();
    if (id == -1)
        return;
    auto q = OpenQuery(sql, {{"ID", id}}, ooReRaise);
    for (q->First(); !q->Eof(); q->Next()) {
        names << TextOf(q.get(), "Breed");
        ids << IntOr(q.get(), "BreedID", 0);
    }
}

// The elements of a breed index in their order, with the breed values' names.
std::unique_ptr<TkxQuery> OpenIndexElements(int breedIndexID)
{
    // LEFT JOIN because only breed value elements have a BreedValueID to match; operators,
    // brackets and constants would be lost with an INNER JOIN. The sort order is the formula
    // itself, read left to right. Order is a reserved word in SQL, hence the brackets around it.
    return OpenQuery(QStringLiteral("SELECT SA_BreedIndexesValues.*, SA_BreedValues.LongName AS Name FROM SA_BreedIndexesValues LEFT JOIN SA_BreedValues ON "
                                    "SA_BreedValues.BreedValueID = SA_BreedIndexesValues.BreedValueID WHERE (SA_BreedIndexesValues.BreedIndexID = :ID) "
                                    "ORDER BY [Order]"),
                     {{"ID", breedIndexID}}, ooReRaise);
}

} // namespace

void TBVObj::LoadBreeds()
{
    ReadBreeds(QStringLiteral("SELECT QV_Breeds.Breed, SA_BreedValuesBreeds.BreedID FROM SA_BreedValuesBreeds INNER JOIN QV_Breeds ON QV_Breeds.BreedID = "
                              "SA_BreedValuesBreeds.BreedID WHERE (SA_BreedValuesBreeds.BreedValueID = :ID) ORDER BY QV_Breeds.Breed"),
               ID, Breeds, BreedIDs);
}

void TBIObj::LoadFromDataSet(TDataSet* dataSet)
{
    // Set before the base class reads the rest, because its last step looks up breeds by ID.
    if (TField* f = dataSet->FindField("BreedIndexID"))
        ID = f->AsInteger();
    const int id = ID;
    TBVObj::LoadFromDataSet(dataSet);
    if (!dataSet->FindField("BreedValueID"))
        ID = id;
    BuildFormulaText();
}

void TBIObj::LoadBreeds()
{
    ReadBreeds(QStringLiteral("SELECT QV_Breeds.Breed, SA_BreedIndexesBreeds.BreedID FROM SA_BreedIndexesBreeds INNER JOIN QV_Breeds ON QV_Breeds.BreedID = "
                              "SA_BreedIndexesBreeds.BreedID WHERE (SA_BreedIndexesBreeds.BreedIndexID = :ID) ORDER BY QV_Breeds.Breed"),
               ID, Breeds, BreedIDs);
}

// Writes the formula for reading, with names in place of values. Elements of types 5, 7 (named
// Milk), 1, 8 (2.5), 6, 4, 8 (3) give "( Milk + 2.5 ) x 3 ". Each piece brings its own trailing
// space, and an element of another type adds nothing.
void TBIObj::BuildFormulaText()
{
    FormulaText.clear();
    if (ID == -1)
        return;
    static const char* const symbols[] = {"+ ", "- ", "/ ", "x ", "( ", ") "};
    auto q = OpenIndexElements(ID);
    for (q->First(); !q->Eof(); q->Next()) {
        const int type = IntOr(q.get(), "ElementType", 0);
        if (type >= 1 && type <= 6)
            FormulaText += QString::fromLatin1(symbols[type - 1]);
        else if (type == 7)
            FormulaText += TextOf(q.get(), "Name") + QLatin1Char(' ');
        else if (type == 8)
            FormulaText += FormatBreedIndexConstant(q->FieldByName("Value")->AsFloat()) + QLatin1Char(' ');
    }
}

// Builds the same formula with this animal's rates, as text for the parser. An empty shortMessage
// means success. On failure it returns at the offending element and leaves AnimalFormula holding
// the part before it, so callers must check the message before using the formula.
void TBIObj::BuildAnimalFormula(int animalID, const QString& visualID, QString& shortMessage, QString& longMessage)
{
    shortMessage.clear();
    AnimalFormula.clear();
    if (ID == -1)
        return;
    // Types 1 to 6 index this table at type - 1, in the same order as in BuildFormulaText.
    // Multiplication is "*" here because the text is calculated, not displayed.
    static const char* const symbols[] = {"+ ", "- ", "/ ", "* ", "( ", ") "};
    auto q = OpenIndexElements(ID);
    for (q->First(); !q->Eof(); q->Next()) {
        const int type = IntOr(q.get(), "ElementType", 0);
        QString text;
        if (type >= 1 && type <= 6)
            text = QString::fromLatin1(symbols[type - 1]);
        else if (type == 8)
            text = FormatBreedIndexConstant(q->FieldByName("Value")->AsFloat()) + QLatin1Char(' ');
        else if (type == 7) {
            const int breedValueID = IntOr(q.get(), "BreedValueID", 0);
            const QString name = TextOf(q.get(), "Name");
            const TSQLParams key = {{"AnimalID", animalID}, {"BreedValueID", breedValueID}};
            const auto fail = [&](const char* why) {
                shortMessage = QStringLiteral("Unable to generate BI: Breed Value [%1] is %2").arg(name, QString::fromLatin1(why));
                longMessage = shortMessage + QStringLiteral(" for Animal with VID [%1]").arg(visualID);
            };
            // Counted separately so that a missing record and an invalid one get different
            // messages; it also ensures there is a row for the next query to read.
            if (GetIntegerFromSQL(QStringLiteral("SELECT COUNT(AnimalID) FROM SA_BreedValueRecs WHERE AnimalID = :AnimalID and BreedValueID = :BreedValueID"),
                                  key, 0)
                <= 0) {
                fail("missing");
                return;
            }
            auto rec = OpenQuery(QStringLiteral("SELECT IsValidBreedValue, Rate FROM SA_BreedValueRecs WHERE AnimalID = :AnimalID and BreedValueID = "
                                                ":BreedValueID"),
                                 key, ooReRaise);
            if (!FlagOf(rec.get(), "IsValidBreedValue")) {
                fail("invalid");
                return;
            }
            // A valid record with an empty rate enters the calculation as 0 and doesn't stop it.
            const double rate = rec->FieldByName("Rate")->IsNull() ? 0 : rec->FieldByName("Rate")->AsFloat();
            // Up to 15 significant digits keep rounding out of the result, and QString::number
            // writes a decimal point whatever the regional settings. With a rate of 12.5 the
            // example above becomes "( 12.5 + 2.5 ) * 3 ", which works out to 45.
            text = QString::number(rate, 'g', 15) + QLatin1Char(' ');
        }
        AnimalFormula += text;
    }
}

void CalculateBreedIndexes(int animalID, const QString& visualID, const QString& breedName, const QString& sex, QString& message)
{
    message.clear();
    // All of the animal's index rows go first, so an index that no longer applies to its breed or
    // sex disappears. If none applies, the animal ends up with no rows.
    ExecuteSQL(QStringLiteral("DELETE FROM SA_BreedIndexesRecs WHERE AnimalID = :AnimalID"), {{"AnimalID", animalID}});
    // The matching IDs are collected first, and the inner block closes the query before the loop
    // below starts writing.
    QList<int> indexes;
    {
        auto q = OpenQuery(QStringLiteral("SELECT SA_BreedIndexesBreeds.BreedIndexID, QV_Breeds.Breed, SA_BreedIndexes.Sex FROM (SA_BreedIndexesBreeds INNER "
                                          "JOIN SA_BreedIndexes ON SA_BreedIndexes.BreedIndexID = SA_BreedIndexesBreeds.BreedIndexID) INNER JOIN QV_Breeds ON "
                                          "QV_Breeds.BreedID = SA_BreedIndexesBreeds.BreedID"),
                           ooReRaise);
        for (q->First(); !q->Eof(); q->Next()) {
            const QString indexSex = TextOf(q.get(), "Sex");
            // Breed and sex are compared as exact text, including case. For sex "F", an index
            // marked "F" or "B" is taken and one marked "M" is not. A row without an ID is noted
            // as -1 and skipped later.
            if (TextOf(q.get(), "Breed") == breedName && (indexSex == sex || indexSex == QLatin1String("B")))
                indexes << IntOr(q.get(), "BreedIndexID", -1);
        }
    }
    TBIObj index;
    TMathParser parser;
    for (int id : indexes) {
        if (id < 0)
            continue;
        // One object serves all indexes: setting the ID is enough, because BuildAnimalFormula
        // reads the elements from the database and clears the formula itself.
        index.ID = id;
        // Declared inside the loop so that one index's failure isn't carried over to the next;
        // BuildAnimalFormula clears only the short message.
        QString shortMessage, longMessage;
        index.BuildAnimalFormula(animalID, visualID, shortMessage, longMessage);
        // With several failures the caller receives the last one; the reason for each is kept in
        // its own row's Comment.
        if (!longMessage.isEmpty())
            message = longMessage;
        // Stays empty when the formula couldn't be built or the index has no elements, and is then
        // stored as null instead of a misleading 0.
        Variant value;
        if (shortMessage.isEmpty() && !index.AnimalFormula.isEmpty()) {
            parser.ParseString = index.AnimalFormula;
            parser.Parse();
            value = Variant(double(parser.ParseValue));
        }
        // A row is written for failed indexes too, so the display can show the index with its
        // reason. The field types are stated because an empty value or comment carries no type of
        // its own. The date is cut to the whole day.
        ExecuteSQL(QStringLiteral("INSERT INTO SA_BreedIndexesRecs (ClientID, AnimalID, BreedIndexID, LastDate, IndexValue, Comment) VALUES (:ClientID, "
                                  ":AnimalID, :BreedIndexID, :LastDate, :IndexValue, :Comment)"),
                   {{"ClientID", CurrentClientID()},
                    {"AnimalID", animalID},
                    {"BreedIndexID", id},
                    {"LastDate", std::floor(Date()), ftDateTime},
                    {"IndexValue", value, ftFloat},
                    {"Comment", NullOrText(shortMessage), ftString}});
    }
}
