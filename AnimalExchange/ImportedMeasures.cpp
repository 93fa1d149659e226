// The measurement columns of an incoming record: its traits, weights and breed values saved for its
// animal with their dates, checked against their definitions, blanks marked as missing data and the
// weighings kept for the mob attribute records.

#include "AnimalExchange/ApplyAnimalFile.h"

#include "AnimalExchange/ApplyAnimalRow.h"
#include "Animals/sa_Global.h"
#include "Shared/Common/URI.h"
#include "Shared/db/Formulae.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Global.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/RtlMath.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <algorithm>
#include <cmath>

namespace {

double DayOf(TDateTime date)
{
    return std::floor(double(date));
}

QString Quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

TDateTime TAnimalFileApply::GetColumnDate(const QString& vid, const QString& dateKind, TImportRecord& record, const QString& fieldName)
{
    const int count = std::min<int>(int(FImport.Columns.size()), int(record.Fields.size()));
    for (int i = 0; i < count; ++i) {
        const TImportColumn& column = FImport.Columns[size_t(i)];
        if (column.DataType != dateKind || column.FieldName.compare(fieldName, Qt::CaseInsensitive) != 0)
            continue;
        QString text = record.Fields.at(i);
        if (text.size() == 7) {
            text.prepend(QLatin1Char('0'));
            record.Fields[i] = text;
        }
        TDateTime date = 0;
        if (TryStrToDate(text.trimmed(), date))
            return date;
        const QString normalised = NormaliseDateText(text.trimmed(), ftDate, false);
        if (!normalised.isEmpty() && TryStrToDate(normalised, date))
            return date;
        Log(vid, QStringLiteral("%1 is not a valid date for %2, default (%3) used").arg(Quoted(text), Quoted(fieldName), DateToStr(FImport.ImportDate)),
            TImportEventLog::ekWarning);
        return FImport.ImportDate;
    }
    return FImport.ImportDate;
}

bool TAnimalFileApply::SaveTraitColumns(int animalID, const QString& vid, TImportRecord& record)
{
    bool missing = false;
    const int count = std::min<int>(int(FImport.Columns.size()), int(record.Fields.size()));
    for (int i = 0; i < count; ++i) {
        const TImportColumn& column = FImport.Columns[size_t(i)];
        if (column.DataType != QLatin1String("Trait"))
            continue;
        const auto found = FTraits.constFind(column.FieldName.toCaseFolded());
        if (found == FTraits.constEnd())
            continue;
        const TTraitDefinition& trait = *found;
        const int type = TraitTypeOfLetter(trait.TypeLetter);
        if (type < 0)
            break; // a trait of no known type ends the record's traits
        const QString text = record.Fields.at(i);
        if (!IsValidTraitValue(text, type)) {
            Log(vid, QStringLiteral("%1 is not a valid value for %2 field %3").arg(Quoted(text), column.DataType, Quoted(column.FieldName)),
                TImportEventLog::ekWarning);
            if (text.trimmed().isEmpty())
                missing = true;
            continue;
        }
        try {
            const TDateTime date = GetColumnDate(vid, QStringLiteral("Trait Date"), record, column.FieldName);
            // The value in its column, and the column it is compared in.
            QString valueColumn;
            Variant value;
            TFieldType valueType = ftUnknown;
            bool valid = true;
            switch (type) {
            case 0: {
                const double number = RoundToDecimals(StrToFloat(text.trimmed()), 4);
                valueColumn = QStringLiteral("Rate");
                value = number;
                valueType = ftFloat;
                if (trait.Validate && (number < trait.RangeFrom || number > trait.RangeTo)) {
                    valid = false;
                    Log(vid, QStringLiteral("Invalid trait [%1] value [%2] not in range %3 to %4")
                                 .arg(trait.LongName, text, FloatToStr(trait.RangeFrom), FloatToStr(trait.RangeTo)),
                        TImportEventLog::ekWarning);
                }
                break;
            }
            case 1:
            case 2:
                valueColumn = QStringLiteral("TextValue");
                value = text;
                valueType = ftString;
                break;
            case 3: {
                bool yes = false;
                ParseYesNoWord(text, yes);
                valueColumn = QStringLiteral("[Boolean]");
                value = yes;
                valueType = ftBoolean;
                break;
            }
            default: {
                const QString normalised = NormaliseDateText(text.trimmed(), ftDate, false);
                valueColumn = QStringLiteral("[Date]");
                value = double(StrToDate(normalised.isEmpty() ? text.trimmed() : normalised));
                valueType = ftDateTime;
                break;
            }
            }
            QString where = QStringLiteral("(AnimalID = :AnimalID) AND (TraitID = :TraitID)");
            TSQLParams key{{"AnimalID", animalID}, {"TraitID", trait.TraitID}};
            if (!trait.Single) {
                where += QStringLiteral(" AND (TheDate = :TheDate)");
                key.push_back({"TheDate", DayOf(date), ftDateTime});
                if (FImport.ImportDupTraitWeight) {
                    where += QStringLiteral(" AND (%1 = :Value)").arg(valueColumn);
                    key.push_back({"Value", value, valueType});
                }
            }
            const bool exists = FStatements->Integer(QStringLiteral("SELECT COUNT(*) FROM SA_TraitRecs WHERE ") + where, key) > 0;
            if (exists && !trait.Single && FImport.ImportDupTraitWeight)
                continue; // the same value on that date is recorded already
            if (exists) {
                TSQLParams params = key;
                params.push_back({"IsValid", valid, ftBoolean});
                params.push_back({"NewValue", value, valueType});
                FStatements->Exec(QStringLiteral("UPDATE SA_TraitRecs SET IsValidTrait = :IsValid, %1 = :NewValue WHERE ").arg(valueColumn) + where, params);
            } else
                FStatements->Exec(QStringLiteral("INSERT INTO SA_TraitRecs (ClientID, AnimalID, TraitID, TheDate, IsValidTrait, %1) VALUES (:ClientID, :AnimalID, "
                                          ":TraitID, :TheDate, :IsValid, :NewValue)")
                               .arg(valueColumn),
                           {{"ClientID", CurrentClientID()},
                            {"AnimalID", animalID},
                            {"TraitID", trait.TraitID},
                            {"TheDate", DayOf(date), ftDateTime},
                            {"IsValid", valid, ftBoolean},
                            {"NewValue", value, valueType}});
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            Log(QString::number(animalID), QStringLiteral("An error occured while saving trait informaiton;") + ErrorMessage(e), TImportEventLog::ekError);
        }
    }
    return missing;
}

namespace {

const QString DefaultWeightTypeName = QStringLiteral("Weight");

// The decimals a weight's text carries (at most four, the most a weight type shows).
int WeightTextDecimals(const QString& text)
{
    const QString t = text.trimmed();
    const int point = std::max(t.lastIndexOf(QLatin1Char('.')), t.lastIndexOf(QLatin1Char(',')));
    if (point < 0)
        return 0;
    int digits = 0;
    for (int i = point + 1; i < t.size() && t.at(i).isDigit(); ++i)
        ++digits;
    return std::min(digits, 4);
}

} // namespace

void TAnimalFileApply::PrepareDefaultWeightType()
{
    FDefaultWeight = TWeightTypeDefinition();
    FDefaultWeightMade = false;
    FDefaultWeightDecimals = 0;
    FDefaultWeightUsed = 0;
    const bool weights = std::any_of(FImport.Columns.begin(), FImport.Columns.end(),
                                     [](const TImportColumn& c) { return c.DataType == QLatin1String("Weight"); });
    if (!weights)
        return;
    const auto found = FWeightTypes.constFind(DefaultWeightTypeName.toCaseFolded());
    if (found != FWeightTypes.constEnd()) {
        FDefaultWeight = *found;
        return;
    }
    FDefaultWeight.WeightID = GetNextPrimaryID();
    FDefaultWeight.DecimalPlaces = 0;
    FStatements->Exec(QStringLiteral("INSERT INTO SA_WeightList (ClientID, WeightID, WeightName, WeightShortName, IsCurrent, AllowMultiple, IsBreedPlan, "
                                     "IsLambPlan, ApplyRange, ValidateOnImport, DecimalPlaces, URI) VALUES (:ClientID, :WeightID, :WeightName, "
                                     ":ShortName, -1, -1, 0, 0, 0, 0, 0, :URI)"),
                      {{"ClientID", CurrentClientID()},
                       {"WeightID", FDefaultWeight.WeightID},
                       {"WeightName", DefaultWeightTypeName},
                       {"ShortName", DefaultWeightTypeName},
                       {"URI", NewURI()}});
    FDefaultWeightMade = true;
}

void TAnimalFileApply::FinishDefaultWeightType()
{
    if (FDefaultWeight.WeightID <= 0)
        return;
    const TSQLParams key{{"WeightID", FDefaultWeight.WeightID}};
    const int stored = FStatements->Integer(QStringLiteral("SELECT COUNT(*) FROM SA_WeightRecs WHERE (WeightID = :WeightID)"), key);
    if (stored == 0) {
        if (FDefaultWeightMade)
            FStatements->Exec(QStringLiteral("DELETE FROM SA_WeightList WHERE (WeightID = :WeightID)"), key);
        return;
    }
    if (FDefaultWeightDecimals > FDefaultWeight.DecimalPlaces)
        FStatements->Exec(QStringLiteral("UPDATE SA_WeightList SET DecimalPlaces = :Places WHERE (WeightID = :WeightID)"),
                          {{"Places", FDefaultWeightDecimals}, {"WeightID", FDefaultWeight.WeightID}});
    if (FDefaultWeightUsed > 0)
        FLog.AddEvent(QString(), QString(), true,
                      QStringLiteral("Weights whose column names no weight type and that fit no weight type by the animal's age are stored under the "
                                     "weight type \"%1\"%2")
                          .arg(DefaultWeightTypeName, FDefaultWeightMade ? QStringLiteral(", made by this import") : QString()),
                      TImportEventLog::ekInformation);
}

bool TAnimalFileApply::SaveWeightColumns(int animalID, const QString& vid, TImportRecord& record, TDateTime birthDate)
{
    bool missing = false;
    const int count = std::min<int>(int(FImport.Columns.size()), int(record.Fields.size()));
    for (int i = 0; i < count; ++i) {
        const TImportColumn& column = FImport.Columns[size_t(i)];
        if (column.DataType != QLatin1String("Weight"))
            continue;
        const QString text = record.Fields.at(i);
        double weight = 0;
        if (!TryStrToFloat(text.trimmed(), weight)) {
            if (text.trimmed().isEmpty())
                missing = true;
            else
                Log(vid, QStringLiteral("%1 is not a valid Weight value").arg(Quoted(text)), TImportEventLog::ekWarning);
            continue;
        }
        const TDateTime date = GetColumnDate(vid, QStringLiteral("Weight Date"), record, column.FieldName);
        QString where = QStringLiteral("(AnimalID = :AnimalID) AND (TheDate = :TheDate)");
        TSQLParams key{{"AnimalID", animalID}, {"TheDate", DayOf(date), ftDateTime}};
        if (FImport.ImportDupTraitWeight) {
            where += QStringLiteral(" AND (Weight = :OldWeight)");
            key.push_back({"OldWeight", weight, ftFloat});
        }
        // The weight type the column names, else the one of the animal's age, else the default.
        const auto named = FWeightTypes.constFind(column.FieldName.trimmed().toCaseFolded());
        int weightID = named != FWeightTypes.constEnd() ? named->WeightID : FindAgeWeightID(animalID, vid, -1, birthDate, date, QString());
        const bool byDefault = weightID < 0 && FDefaultWeight.WeightID > 0;
        if (byDefault) {
            weightID = FDefaultWeight.WeightID;
            ++FDefaultWeightUsed;
            FDefaultWeightDecimals = std::max(FDefaultWeightDecimals, WeightTextDecimals(text));
        }
        const bool exists = FStatements->Integer(QStringLiteral("SELECT COUNT(*) FROM SA_WeightRecs WHERE ") + where, key) > 0;
        if (exists) {
            TSQLParams params = key;
            params.push_back({"Weight", weight, ftFloat});
            QString sets = QStringLiteral("IsValidWeight = -1, Weight = :Weight");
            // A weighing already of a type keeps it unless the column or the age names one.
            if (byDefault) {
                sets += QStringLiteral(", WeightID = IIF(WeightID IS NULL, :WeightID, WeightID)");
                params.push_back({"WeightID", weightID});
            } else if (weightID >= 0) {
                sets += QStringLiteral(", WeightID = :WeightID");
                params.push_back({"WeightID", weightID});
            }
            FStatements->Exec(QStringLiteral("UPDATE SA_WeightRecs SET ") + sets + QStringLiteral(" WHERE ") + where, params);
        } else
            FStatements->Exec(QStringLiteral("INSERT INTO SA_WeightRecs (ClientID, AnimalID, TheDate, WeightID, IsValidWeight, Weight) VALUES (:ClientID, :AnimalID, "
                                      ":TheDate, :WeightID, -1, :Weight)"),
                       {{"ClientID", CurrentClientID()},
                        {"AnimalID", animalID},
                        {"TheDate", DayOf(date), ftDateTime},
                        {"WeightID", weightID >= 0 ? Variant(weightID) : Variant(), ftInteger},
                        {"Weight", weight, ftFloat}});
        FWeighed.push_back({animalID, vid.left(20), std::round(weight), TDateTime(DayOf(date))});
    }
    return missing;
}

bool TAnimalFileApply::SaveBreedValueColumns(int animalID, const QString& vid, TImportRecord& record)
{
    (void)vid;
    bool missing = false;
    const int count = std::min<int>(int(FImport.Columns.size()), int(record.Fields.size()));
    for (int i = 0; i < count; ++i) {
        const TImportColumn& column = FImport.Columns[size_t(i)];
        if (column.DataType != QLatin1String("Breed Value"))
            continue;
        const QString text = record.Fields.at(i);
        const auto found = FBreedValues.constFind(column.FieldName.toCaseFolded());
        double rate = 0;
        if (found == FBreedValues.constEnd() || !TryStrToFloat(text.trimmed(), rate)) {
            if (text.trimmed().isEmpty())
                missing = true;
            continue;
        }
        const TDateTime date = GetColumnDate(vid, QStringLiteral("Breed Value Date"), record, column.FieldName);
        const bool valid = !(found->Validate && (rate < found->RangeFrom || rate > found->RangeTo));
        const TSQLParams key{{"AnimalID", animalID}, {"BreedValueID", found->BreedValueID}};
        const QString where = QStringLiteral("(AnimalID = :AnimalID) AND (BreedValueID = :BreedValueID)");
        if (FStatements->Integer(QStringLiteral("SELECT COUNT(*) FROM SA_BreedValueRecs WHERE ") + where, key) > 0) {
            TSQLParams params = key;
            params.push_back({"IsValid", valid, ftBoolean});
            params.push_back({"Rate", rate, ftFloat});
            FStatements->Exec(QStringLiteral("UPDATE SA_BreedValueRecs SET IsValidBreedValue = :IsValid, Rate = :Rate WHERE ") + where, params);
        } else
            FStatements->Exec(QStringLiteral("INSERT INTO SA_BreedValueRecs (ClientID, AnimalID, BreedValueID, TheDate, IsValidBreedValue, Rate) VALUES (:ClientID, "
                                      ":AnimalID, :BreedValueID, :TheDate, :IsValid, :Rate)"),
                       {{"ClientID", CurrentClientID()},
                        {"AnimalID", animalID},
                        {"BreedValueID", found->BreedValueID},
                        {"TheDate", DayOf(date), ftDateTime},
                        {"IsValid", valid, ftBoolean},
                        {"Rate", rate, ftFloat}});
    }
    return missing;
}
