#include "AnimalExchange/AnimalExportWriter.h"

#include "Animals/sa_Global.h"
#include "Animals/sa_Traits.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/db/KeptStatement.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Encoding.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <algorithm>
#include <set>

// --- placing values ------------------------------------------------------------------------------------

QString PlaceFixedWidth(const QString& line, const QString& value, int start, int end)
{
    (void)start;
    const int width = end - start + 1;
    QString v = value;
    if (width >= 0 && v.size() > width)
        v.truncate(width);
    else if (width > 0)
        v = v.leftJustified(width, QLatin1Char(' '));
    const int blanks = end - int(line.size()) - int(v.size());
    return blanks > 0 ? line + QString(blanks, QLatin1Char(' ')) + v : line + v;
}

QString DelimitedValue(const QString& value, bool quote, const QString& quoteChar)
{
    const QString q = quoteChar.isEmpty() ? QStringLiteral("\"") : quoteChar.left(1);
    const bool needed = value.contains(QLatin1Char(',')) || value.contains(q) || value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n'));
    if (!quote && !needed)
        return value;
    QString inner = value;
    inner.replace(q, q + q);
    return q + inner + q;
}

QString ElectronicIDWithSpace(const QString& id)
{
    if (id.size() <= 3)
        return id.trimmed();
    return (id.left(3) + QLatin1Char(' ') + id.mid(3)).trimmed();
}

bool IsBlankExportLine(const QString& line, const QString& quoteChar)
{
    QString rest = line;
    rest.remove(QLatin1Char(','));
    if (!quoteChar.isEmpty())
        rest.remove(quoteChar.left(1));
    return rest.isEmpty();
}

QString ExportHeadingLine(const std::vector<TExportColumn>& columns)
{
    QStringList titles;
    for (const TExportColumn& c : columns)
        titles << c.Title;
    return titles.join(QLatin1Char(','));
}

// --- checks --------------------------------------------------------------------------------------------

QSet<QString> AnimalViewColumns()
{
    QSet<QString> names;
    auto q = OpenQuery(QStringLiteral("SELECT * FROM SA_AllAnimalsDetails WHERE (AnimalID = -1)"), ooReRaise);
    for (int i = 0; i < q->FieldCount(); ++i)
        names.insert(q->Fields()[i]->FieldName().toUpper());
    return names;
}

QString CheckExportAnimalColumns(const std::vector<TExportColumn>& columns, const QSet<QString>& viewColumns)
{
    for (const TExportColumn& c : columns)
        if (c.TypeID == ectAnimal && !viewColumns.contains(c.TableFieldName.trimmed().toUpper()))
            return QStringLiteral("The animal field \"%1\" is not a column of the animal list: please choose it again.").arg(c.Field);
    return QString();
}

QString CheckExportFile(const QString& fileName)
{
    if (fileName.trimmed().isEmpty())
        return QStringLiteral("Please select an export file");
    const QFileInfo info(fileName);
    const QString folder = info.absolutePath();
    QDir().mkpath(folder);
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("This directory could not be found: ") + folder;
    if (info.exists() && !info.isFile())
        return QStringLiteral("Cannot overwrite this file: ") + fileName;
    return QString();
}

namespace {

bool IsMeasureColumn(int type)
{
    return type == ectTrait || type == ectTraitDate || type == ectWeight || type == ectWeightDate || type == ectBreedValue || type == ectBreedValueDate;
}

QString ColumnName(const TExportColumn& c)
{
    const QString title = c.Title.trimmed().isEmpty() ? c.Field : c.Title;
    return c.Field.isEmpty() || c.Field == title ? QStringLiteral("\"%1\"").arg(title) : QStringLiteral("\"%1\" (%2)").arg(title, c.Field);
}

} // namespace

QString CheckExportMeasureColumns(const std::vector<TExportColumn>& columns, bool everyWeight)
{
    for (const TExportColumn& c : columns) {
        if (!IsMeasureColumn(c.TypeID) || c.FieldID > 0)
            continue;
        const bool weight = c.TypeID == ectWeight || c.TypeID == ectWeightDate;
        if (weight && everyWeight && c.FieldID == 0)
            continue;
        const QString item = weight ? QStringLiteral("weight type") : (c.TypeID == ectTrait || c.TypeID == ectTraitDate) ? QStringLiteral("trait")
                                                                                                                           : QStringLiteral("breed value");
        return QStringLiteral("The column %1 names no %2 of this dataset, so nothing can be written in it.\n\nPick a %2 in its Field, or take the column "
                              "out.")
            .arg(ColumnName(c), item);
    }
    return QString();
}

QString EmptyExportColumnsText(const std::vector<TExportColumn>& columns, const std::vector<bool>& filled)
{
    QStringList empty;
    for (size_t i = 0; i < columns.size(); ++i) {
        const int type = columns[i].TypeID;
        if ((type == ectTrait || type == ectWeight || type == ectBreedValue) && i < filled.size() && !filled[i])
            empty << ColumnName(columns[i]);
    }
    if (empty.isEmpty())
        return QString();
    return QStringLiteral("No animal exported had a value for %1: the column is empty in every line.").arg(empty.join(QStringLiteral(", ")));
}

// --- the run -------------------------------------------------------------------------------------------

void WriteAnimalFilter(const QList<int>& animalIDs, int userID, const std::function<void()>& step)
{
    ExecuteSQL(QStringLiteral("DELETE FROM RptFilter1 WHERE (UserID = :UserID)"), {{"UserID", userID}});
    TKeptStatement insert(QStringLiteral("INSERT INTO RptFilter1 (ClientID, UserID, Filter) VALUES (:ClientID, :UserID, :Filter)"));
    const int client = CurrentClientID();
    for (int id : animalIDs) {
        insert.Run({{"ClientID", client}, {"UserID", userID}, {"Filter", id}});
        insert.Done();
        if (step)
            step();
    }
}

void PrepareExportFilters(const std::vector<TExportColumn>& columns, int userID)
{
    for (const char* table : {"rptFilter2", "rptFilter3", "rptFilter4"})
        ExecuteSQL(QStringLiteral("DELETE FROM %1 WHERE UserID = :UserID").arg(QLatin1String(table)), {{"UserID", userID}});
    std::set<int> traits, breedValues, weights;
    const int client = CurrentClientID();
    for (const TExportColumn& c : columns) {
        if ((c.TypeID == ectTrait || c.TypeID == ectTraitDate) && traits.insert(c.FieldID).second)
            ExecuteSQL(QStringLiteral("INSERT INTO rptFilter2 (ClientID, UserID, FilterID) VALUES (:ClientID, :UserID, :ID)"),
                       {{"ClientID", client}, {"UserID", userID}, {"ID", c.FieldID}});
        else if ((c.TypeID == ectWeight || c.TypeID == ectWeightDate) && weights.insert(c.FieldID).second)
            ExecuteSQL(QStringLiteral("INSERT INTO rptFilter4 (ClientID, UserID, Filter) VALUES (:ClientID, :UserID, :ID)"),
                       {{"ClientID", client}, {"UserID", userID}, {"ID", c.FieldID}});
        else if ((c.TypeID == ectBreedValue || c.TypeID == ectBreedValueDate) && breedValues.insert(c.FieldID).second)
            ExecuteSQL(QStringLiteral("INSERT INTO rptFilter3 (ClientID, UserID, FilterID) VALUES (:ClientID, :UserID, :ID)"),
                       {{"ClientID", client}, {"UserID", userID}, {"ID", c.FieldID}});
    }
}

namespace {

QString FieldText(const TField* f)
{
    return f && !f->IsNull() ? f->AsString() : QString();
}

// A record's value and date, as written.
struct TMeasure {
    QString Value, Date;
};
// One weighing of an animal.
struct TWeighing {
    int WeightID = 0;
    QString Value, Date;
};

class TExportReader {
public:
    TExportReader(const std::vector<TExportColumn>& columns, const TExportSetup& setup, int userID) : C(columns), S(setup), User(userID) {}

    // A herd's weighings and records fall on few days: each day's text is formatted once.
    QString DateText(const TField* f)
    {
        if (!f || f->IsNull())
            return QString();
        const TDateTime day = f->AsDateTime();
        const auto known = DateTexts.constFind(day);
        if (known != DateTexts.constEnd())
            return *known;
        const QString text = S.DateFormat.isEmpty() ? DateToStr(day) : FormatDateTime(S.DateFormat, day);
        DateTexts.insert(day, text);
        return text;
    }
    QString Number(const TField* f, int decimals) const { return !f || f->IsNull() ? QString() : FormatFloat(DecimalFormatMask(decimals), f->AsFloat()); }

    void ReadAnimals()
    {
        QStringList fields;
        for (const TExportColumn& c : C)
            if (c.TypeID == ectAnimal && !fields.contains(c.TableFieldName, Qt::CaseInsensitive))
                fields << c.TableFieldName;
        AnimalFields = fields;
        QString list;
        for (const QString& f : fields)
            list += QStringLiteral(", SA_AllAnimalsDetails.[") + f + QLatin1Char(']');
        auto q = OpenQuery(QStringLiteral("SELECT SA_AllAnimalsDetails.AnimalID%1 FROM SA_AllAnimalsDetails INNER JOIN RptFilter1 ON "
                                          "SA_AllAnimalsDetails.AnimalID = RptFilter1.Filter WHERE (RptFilter1.UserID = :UserID) ORDER BY "
                                          "SA_AllAnimalsDetails.AnimalID")
                               .arg(list),
                           {{"UserID", User}}, ooReRaise);
        for (; !q->Eof(); q->Next()) {
            QStringList values;
            for (int i = 0; i < fields.size(); ++i)
                values << AnimalValue(fields[i], q->Fields()[i + 1]);
            Animals.insert(q->Fields()[0]->AsInteger(), values);
        }
    }

    QString AnimalValue(const QString& name, const TField* f)
    {
        if (!f || f->IsNull())
            return QString();
        const QString upper = name.toUpper();
        if (upper == QLatin1String("BREEDID")) {
            const int id = f->AsInteger();
            if (!Breeds.contains(id))
                Breeds.insert(id, id == -1 ? QString()
                                           : GetStringFromSQL(QStringLiteral("SELECT Breed FROM QV_Breeds WHERE (BreedID=%1)").arg(id), QString()));
            return Breeds.value(id);
        }
        if (upper == QLatin1String("FATEID")) {
            const int id = f->AsInteger();
            if (!Fates.contains(id))
                Fates.insert(id, GetFateName(id));
            return Fates.value(id);
        }
        switch (f->DataType()) {
        case ftBoolean: return f->AsBoolean() ? S.YesText : S.NoText;
        case ftDate:
        case ftDateTime: return DateText(f);
        default: break;
        }
        QString text = f->AsString();
        if (S.EIDSpace && upper == QLatin1String("ELECTRONICID"))
            text = ElectronicIDWithSpace(text);
        return text;
    }

    void ReadTraits()
    {
        auto q = OpenQuery(QStringLiteral("SELECT SA_TraitRecs.*, SA_TraitList.TraitType, SA_TraitList.DecimalPlaces FROM (((SA_TraitRecs INNER JOIN "
                                          "SA_TraitList ON SA_TraitRecs.TraitID = SA_TraitList.TraitID) INNER JOIN RptFilter1 ON SA_TraitRecs.AnimalID = "
                                          "RptFilter1.Filter) INNER JOIN RptFilter2 ON SA_TraitRecs.TraitID = RptFilter2.FilterID) WHERE (rptFilter1.UserID = "
                                          ":UserID) AND (rptFilter2.UserID = :UserID) ORDER BY SA_TraitRecs.AnimalID, SA_TraitRecs.TraitID, SA_TraitRecs.TheDate "
                                          "DESC"),
                           {{"UserID", User}}, ooReRaise);
        TField* animal = q->FieldByName("AnimalID");
        TField* trait = q->FieldByName("TraitID");
        for (; !q->Eof(); q->Next()) {
            const QPair<int, int> key(animal->AsInteger(), trait->AsInteger());
            if (Traits.contains(key))
                continue;
            TMeasure m;
            switch (TraitTypeIndex(0, FieldText(q->FieldByName("TraitType")))) {
            case 0: m.Value = Number(q->FieldByName("Rate"), q->FieldByName("DecimalPlaces")->AsInteger()); break;
            case 3: {
                const TField* b = q->FieldByName("Boolean");
                m.Value = b->IsNull() ? QString() : (b->AsBoolean() ? S.YesText : S.NoText);
                break;
            }
            case 4: m.Value = DateText(q->FieldByName("Date")); break;
            default: m.Value = FieldText(q->FieldByName("TextValue")); break;
            }
            m.Date = DateText(q->FieldByName("TheDate"));
            Traits.insert(key, m);
        }
    }

    void ReadBreedValues()
    {
        auto q = OpenQuery(QStringLiteral("SELECT SA_BreedValueRecs.*, SA_BreedValues.DecimalPlaces FROM (((SA_BreedValues INNER JOIN SA_BreedValueRecs ON "
                                          "SA_BreedValues.BreedValueID = SA_BreedValueRecs.BreedValueID) INNER JOIN RptFilter1 ON SA_BreedValueRecs.AnimalID = "
                                          "RptFilter1.Filter) INNER JOIN RptFilter3 ON SA_BreedValueRecs.BreedValueID = RptFilter3.FilterID) WHERE "
                                          "(rptFilter1.UserID = :UserID) AND (rptFilter3.UserID = :UserID) ORDER BY SA_BreedValueRecs.AnimalID, "
                                          "SA_BreedValueRecs.BreedValueID, SA_BreedValueRecs.TheDate DESC"),
                           {{"UserID", User}}, ooReRaise);
        TField* animal = q->FieldByName("AnimalID");
        TField* item = q->FieldByName("BreedValueID");
        for (; !q->Eof(); q->Next()) {
            const QPair<int, int> key(animal->AsInteger(), item->AsInteger());
            if (!BreedValues.contains(key))
                BreedValues.insert(key, {Number(q->FieldByName("Rate"), q->FieldByName("DecimalPlaces")->AsInteger()), DateText(q->FieldByName("TheDate"))});
        }
    }

    // The weighings of every picked animal: of the layout's weight types, or of every type (WeightID 0).
    QHash<int, std::vector<TWeighing>>& Weighings(bool everyType)
    {
        QHash<int, std::vector<TWeighing>>& into = everyType ? AllWeighings : TypeWeighings;
        bool& read = everyType ? AllRead : TypeRead;
        if (read)
            return into;
        read = true;
        const QString sql = everyType
                                ? QStringLiteral("SELECT SA_WeightRecs.*, SA_WeightList.DecimalPlaces FROM ((SA_WeightList INNER JOIN SA_WeightRecs ON "
                                                 "SA_WeightList.WeightID = SA_WeightRecs.WeightID) INNER JOIN RptFilter1 ON SA_WeightRecs.AnimalID = "
                                                 "RptFilter1.Filter) WHERE (rptFilter1.UserID = :UserID) ORDER BY SA_WeightRecs.AnimalID, "
                                                 "SA_WeightRecs.WeightID, SA_WeightRecs.TheDate DESC")
                                : QStringLiteral("SELECT SA_WeightRecs.*, SA_WeightList.DecimalPlaces FROM (((SA_WeightList INNER JOIN SA_WeightRecs ON "
                                                 "SA_WeightList.WeightID = SA_WeightRecs.WeightID) INNER JOIN RptFilter1 ON SA_WeightRecs.AnimalID = "
                                                 "RptFilter1.Filter) INNER JOIN RptFilter4 ON SA_WeightRecs.WeightID = RptFilter4.Filter) WHERE "
                                                 "(rptFilter1.UserID = :UserID) AND (rptFilter4.UserID = :UserID) ORDER BY SA_WeightRecs.AnimalID, "
                                                 "SA_WeightRecs.WeightID, SA_WeightRecs.TheDate DESC");
        auto q = OpenQuery(sql, {{"UserID", User}}, ooReRaise);
        TField* animal = q->FieldByName("AnimalID");
        TField* weight = q->FieldByName("WeightID");
        TField* value = q->FieldByName("Weight");
        TField* places = q->FieldByName("DecimalPlaces");
        TField* date = q->FieldByName("TheDate");
        for (; !q->Eof(); q->Next())
            into[animal->AsInteger()].push_back({weight->AsInteger(), Number(value, places->AsInteger()), DateText(date)});
        return into;
    }

    // The animal's list for the weight type: from its first weighing of that type (every weighing for 0)
    // on to the animal's last.
    std::vector<const TWeighing*> WeightList(int animalID, int weightID)
    {
        std::vector<const TWeighing*> list;
        const auto& all = Weighings(weightID <= 0);
        const auto it = all.constFind(animalID);
        if (it == all.constEnd())
            return list;
        bool started = weightID <= 0;
        for (const TWeighing& w : *it) {
            started = started || w.WeightID == weightID;
            if (started)
                list.push_back(&w);
        }
        return list;
    }

    void AnimalLines(int animalID, QStringList& lines, int& count)
    {
        const QStringList noValues;
        const auto found = Animals.constFind(animalID);
        const QStringList& values = found == Animals.constEnd() ? noValues : *found;
        std::vector<const TWeighing*> weights, dates;
        bool weightsFetched = false, datesFetched = false, hasWeightRow = false;
        for (const TExportColumn& c : C)
            hasWeightRow = hasWeightRow || c.TypeID == ectWeight;
        size_t lineCount = 1;
        size_t weightAt = 0, dateAt = 0;
        for (size_t line = 0; line < lineCount; ++line) {
            QString text;
            bool first = true;
            for (const TExportColumn& c : C) {
                QString value;
                switch (c.TypeID) {
                case ectAnimal: {
                    const int at = AnimalFields.indexOf(c.TableFieldName, 0);
                    int index = at;
                    if (index < 0)
                        for (int i = 0; i < AnimalFields.size() && index < 0; ++i)
                            if (AnimalFields[i].compare(c.TableFieldName, Qt::CaseInsensitive) == 0)
                                index = i;
                    value = index >= 0 && index < values.size() ? values[index] : QString();
                    break;
                }
                case ectTrait:
                case ectTraitDate: {
                    const auto m = Traits.constFind(qMakePair(animalID, c.FieldID));
                    if (m != Traits.constEnd())
                        value = c.TypeID == ectTrait ? m->Value : m->Date;
                    break;
                }
                case ectBreedValue:
                case ectBreedValueDate: {
                    const auto m = BreedValues.constFind(qMakePair(animalID, c.FieldID));
                    if (m != BreedValues.constEnd())
                        value = c.TypeID == ectBreedValue ? m->Value : m->Date;
                    break;
                }
                case ectWeight:
                    if (!weightsFetched) {
                        weights = WeightList(animalID, c.FieldID);
                        weightsFetched = true;
                        lineCount = std::max<size_t>(1, weights.size());
                    }
                    if (weightAt < weights.size())
                        value = weights[weightAt++]->Value;
                    break;
                case ectWeightDate:
                    if (!datesFetched) {
                        dates = WeightList(animalID, c.FieldID);
                        datesFetched = true;
                    }
                    if (dateAt < dates.size())
                        value = dates[dateAt++]->Date;
                    break;
                case ectConstant: value = c.Field; break;
                default: break;
                }
                if (!value.isEmpty() && Filled)
                    (*Filled)[size_t(&c - C.data())] = true;
                if (value.isEmpty() && !c.DefaultValue.isEmpty())
                    value = c.DefaultValue;
                if (S.Kind == 1)
                    text = PlaceFixedWidth(text, value, c.Start, c.End);
                else {
                    if (!first)
                        text += QLatin1Char(',');
                    text += DelimitedValue(value, c.Quote, S.QuoteChar);
                }
                first = false;
            }
            // A layout of dates alone gives the animal one line.
            if (!hasWeightRow)
                lineCount = 1;
            if (IsBlankExportLine(text, S.Kind == 1 ? QString() : S.QuoteChar))
                continue;
            lines << text;
            ++count;
        }
    }

    const std::vector<TExportColumn>& C;
    const TExportSetup& S;
    std::vector<bool>* Filled = nullptr;
    int User;
    QStringList AnimalFields;
    QHash<int, QStringList> Animals;
    QHash<QPair<int, int>, TMeasure> Traits, BreedValues;
    QHash<int, std::vector<TWeighing>> TypeWeighings, AllWeighings;
    QHash<TDateTime, QString> DateTexts;
    bool TypeRead = false, AllRead = false;
    QHash<int, QString> Breeds, Fates;
};

} // namespace

QStringList BuildAnimalExportLines(const std::vector<TExportColumn>& columns, const TExportSetup& setup, const QList<int>& animalIDs, int userID,
                                   int& count, const std::function<void()>& step, std::vector<bool>* filled)
{
    count = 0;
    TExportReader reader(columns, setup, userID);
    if (filled) {
        filled->assign(columns.size(), false);
        reader.Filled = filled;
    }
    bool traits = false, breedValues = false;
    for (const TExportColumn& c : columns) {
        traits = traits || c.TypeID == ectTrait || c.TypeID == ectTraitDate;
        breedValues = breedValues || c.TypeID == ectBreedValue || c.TypeID == ectBreedValueDate;
    }
    reader.ReadAnimals();
    if (traits)
        reader.ReadTraits();
    if (breedValues)
        reader.ReadBreedValues();
    QStringList lines;
    if (setup.Kind == 0 && setup.Headings)
        lines << ExportHeadingLine(columns);
    for (int id : animalIDs) {
        reader.AnimalLines(id, lines, count);
        if (step)
            step();
    }
    return lines;
}

void SaveExportLines(const QString& fileName, const QStringList& lines)
{
    // The text is converted whole: one conversion for the file, not one a line.
    QString text;
    qsizetype size = 0;
    for (const QString& line : lines)
        size += line.size() + 2;
    text.reserve(size);
    for (const QString& line : lines) {
        text += line;
        text += QLatin1String("\r\n");
    }
    // Plain ASCII is the same bytes in the single-byte code page: only other text goes through the
    // conversion.
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    const QByteArray bytes = ascii ? text.toLatin1() : EncodeText(text, QStringLiteral("Windows-1252"));
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Exception(QStringLiteral("Cannot overwrite this file: ") + fileName);
}
