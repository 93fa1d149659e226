// The traits and weights browser's table: the records of the chosen animals and items, one row per
// animal and one column per item and record date.

#include "Animals/TraitBrowseBuild.h"

#include "Animals/sa_FormUtils.h"
#include "Animals/sa_Traits.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Fields.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <cmath>
#include <map>

namespace {

// An empty list gives an empty text, and "IN ()" is not valid SQL, so callers check for an empty
// list first or pass a chunk, which is never empty.
QString JoinIntList(const QList<int>& ids)
{
    QStringList texts;
    for (int id : ids)
        texts << QString::number(id);
    return texts.join(QLatin1Char(','));
}

// Floating values go through FloatToStr so that BuildTraitBrowseTable can turn them back with
// StrToFloat. A null becomes an empty text, which ends up as null again in the finished table.
QString BrowseValueText(TField* f)
{
    if (f->IsNull())
        return QString();
    if (f->DataType() == ftFloat || f->DataType() == ftCurrency || f->DataType() == ftBCD)
        return FloatToStr(f->AsFloat());
    return f->AsString();
}

// One record query of a chunk: its rows into the union under the item letter.
void AddBrowseRecords(const QString& sql, const QString& type, const TSQLParams& params)
{
    // Whatever table a query reads, it must deliver VisualID, AnimalID, TraitID, TheDate and
    // TraitValue under these names; that is why FillBrowseUnion renames columns with AS.
    auto q = OpenQuery(sql, params, ooReRaise);
    for (q->First(); !q->Eof(); q->Next()) {
        TField* date = q->FieldByName(QStringLiteral("TheDate"));
        ExecuteWorkSQL(QStringLiteral("INSERT INTO SA_BrowseUnion (VisualID, AnimalID, Type, TraitID, TheDate, TraitValue) VALUES (:VisualID, :AnimalID, "
                                      ":Type, :TraitID, :TheDate, :TraitValue)"),
                       {{"VisualID", q->FieldByName(QStringLiteral("VisualID"))->AsString()},
                        {"AnimalID", q->FieldByName(QStringLiteral("AnimalID"))->AsInteger()},
                        {"Type", type},
                        {"TraitID", q->FieldByName(QStringLiteral("TraitID"))->AsInteger()},
                        {"TheDate", date->IsNull() ? Variant() : Variant(date->AsDateTime()), ftDateTime},
                        {"TraitValue", BrowseValueText(q->FieldByName(QStringLiteral("TraitValue"))), ftString}});
    }
}

// The heading of a record: item letter, ID and the date year first, so that the headings of one item
// sort in date order as text.
QString HeadingKey(const QString& type, int id, TDateTime date)
{
    // A weight of 5 March 2024 has TraitID -1 and gives "W-1~20240305".
    return type + QString::number(id) + QLatin1Char('~') + FormatDateTime(QStringLiteral("yyyymmdd"), date);
}

// Only the part after "~" is rearranged: "W-1~20240305" becomes "W-1~05/03/2024". Sorting must
// therefore be done on the key, before this conversion.
QString ColumnNameOfKey(const QString& key)
{
    const int at = key.indexOf(QLatin1Char('~'));
    const QString date = key.mid(at + 1);
    return key.left(at + 1) + date.right(2) + QLatin1Char('/') + date.mid(4, 2) + QLatin1Char('/') + date.left(4);
}

// An empty Key marks a row that brings its animal into the table but no column.
struct TUnionRow {
    int AnimalID;
    QString VisualID, Key, Value;
};

// PlanBrowseColumns and BuildTraitBrowseTable both read the union through this, so it must not
// change between the two calls; otherwise values could have headings for which no column was
// planned.
QList<TUnionRow> ReadUnion()
{
    QList<TUnionRow> rows;
    auto q = OpenWorkQuery(QStringLiteral("SELECT AnimalID, VisualID, Type, TraitID, TheDate, TraitValue FROM SA_BrowseUnion"));
    for (q->First(); !q->Eof(); q->Next()) {
        TUnionRow r;
        r.AnimalID = q->FieldByName(QStringLiteral("AnimalID"))->AsInteger();
        r.VisualID = q->FieldByName(QStringLiteral("VisualID"))->AsString();
        const QString type = q->FieldByName(QStringLiteral("Type"))->AsString();
        const int id = q->FieldByName(QStringLiteral("TraitID"))->AsInteger();
        TField* date = q->FieldByName(QStringLiteral("TheDate"));
        // Records without a date, and the plain rows of animals, give no column.
        if (!date->IsNull() && !(id == 0 && type.compare(QLatin1String("W"), Qt::CaseInsensitive) != 0))
            r.Key = HeadingKey(type, id, date->AsDateTime());
        r.Value = q->FieldByName(QStringLiteral("TraitValue"))->AsString();
        rows << r;
    }
    return rows;
}

// The detail values of the animals: AnimalID -> field -> text.
QHash<int, QHash<QString, QString>> ReadDetails(const QList<int>& animalIDs, const QStringList& fields)
{
    QHash<int, QHash<QString, QString>> details;
    // Without fields the select list would end in a comma, and there is nothing to look up anyway.
    if (fields.isEmpty())
        return details;
    QStringList columns;
    for (const QString& f : fields)
        columns << BracketedName(f);
    for (const QList<int>& chunk : BrowseAnimalChunks(animalIDs)) {
        auto q = OpenQuery(QStringLiteral("SELECT AnimalID, %1 FROM SA_AllAnimalsDetails WHERE AnimalID IN (%2)").arg(columns.join(QStringLiteral(", ")), JoinIntList(chunk)),
                           ooReRaise);
        for (q->First(); !q->Eof(); q->Next()) {
            QHash<QString, QString>& values = details[q->FieldByName(QStringLiteral("AnimalID"))->AsInteger()];
            // Field names are stored in lower case; lookups must lower theirs too, as both callers
            // do.
            for (const QString& f : fields)
                values.insert(f.toLower(), BrowseValueText(q->FieldByName(f)));
        }
    }
    return details;
}

} // namespace

// Splits the IDs so that no IN list grows with the size of the selection. No animals means no
// chunks, and so no queries.
QList<QList<int>> BrowseAnimalChunks(const QList<int>& animalIDs)
{
    QList<QList<int>> chunks;
    QList<int> current;
    for (int p = 0; p < animalIDs.size(); ++p) {
        current << animalIDs[p];
        // The test comes after the append and skips p = 0, so the first chunk takes 201 IDs and
        // later ones up to 200: 450 animals give 201, 200 and 49.
        if (p > 0 && p % 200 == 0) {
            chunks << current;
            current.clear();
        }
    }
    if (!current.isEmpty())
        chunks << current;
    return chunks;
}

void FillBrowseUnion(const TTraitBrowseChoice& c)
{
    TDatabase* work = Session()->OpenDatabase(TavWorkDBName);
    TTransactionScope transaction(work, StartWriteTransaction(work));
    // The union holds one choice at a time. Emptying it and filling it again belong to the same
    // transaction.
    ExecuteWorkSQL(QStringLiteral("DELETE FROM SA_BrowseUnion"));
    const QString head = QStringLiteral("SELECT SA_AllAnimalsDetails.VisualID, SA_AllAnimalsDetails.AnimalID");
    TSQLParams range;
    // The start is cut back to midnight so that records from any time of the first day count. The
    // end is compared as given, time part included.
    if (c.UseDateRange)
        range = {{"FromDate", std::floor(c.From), ftDateTime}, {"ToDate", c.To, ftDateTime}};
    for (const QList<int>& chunk : BrowseAnimalChunks(c.AnimalIDs)) {
        const QString animals = QStringLiteral("(SA_AllAnimalsDetails.AnimalID IN (%1))").arg(JoinIntList(chunk));
        // These plain rows, with TraitID 0 and no date, keep animals without any matching record
        // in the table. ReadUnion leaves their key empty, so they add no column.
        if (c.IncludeAll)
            AddBrowseRecords(head + QStringLiteral(", 0 AS TraitID, NULL AS TheDate, NULL AS TraitValue FROM SA_AllAnimalsDetails WHERE ") + animals,
                             QStringLiteral("T"), {});
        // Numeric traits are read from Rate, the others from TextValue. Single traits pass dated
        // as false and so ignore the date range.
        const auto traits = [&](const QList<int>& ids, bool numeric, bool dated) {
            if (ids.isEmpty())
                return;
            QString sql = head + QStringLiteral(", SA_TraitRecs.TraitID, SA_TraitRecs.TheDate, SA_TraitRecs.%1 AS TraitValue FROM SA_AllAnimalsDetails INNER "
                                                "JOIN SA_TraitRecs ON SA_AllAnimalsDetails.AnimalID = SA_TraitRecs.AnimalID WHERE (SA_TraitRecs.TraitID IN "
                                                "(%2)) AND %3")
                                     .arg(numeric ? QStringLiteral("Rate") : QStringLiteral("TextValue"), JoinIntList(ids), animals);
            // The condition is the same as the one that picks the parameters below; the two must
            // change together, or the SQL and its parameters no longer match.
            if (dated && c.UseDateRange)
                sql += QStringLiteral(" AND ((SA_TraitRecs.TheDate >= :FromDate) AND (SA_TraitRecs.TheDate <= :ToDate))");
            AddBrowseRecords(sql + QStringLiteral(" ORDER BY SA_TraitRecs.TheDate"), QStringLiteral("T"), dated && c.UseDateRange ? range : TSQLParams{});
        };
        traits(c.MultipleNonNumericTraits, false, true);
        traits(c.MultipleNumericTraits, true, true);
        traits(c.SingleNonNumericTraits, false, false);
        traits(c.SingleNumericTraits, true, false);
        // Weights have no trait ID, so -1 stands in for it, and the letter W makes their columns
        // floating ones in PlanBrowseColumns.
        if (c.Weights) {
            QString sql = head + QStringLiteral(", -1 AS TraitID, SA_WeightRecs.TheDate, SA_WeightRecs.Weight AS TraitValue FROM SA_AllAnimalsDetails INNER "
                                                "JOIN SA_WeightRecs ON SA_AllAnimalsDetails.AnimalID = SA_WeightRecs.AnimalID WHERE ") +
                          animals;
            if (c.UseDateRange)
                sql += QStringLiteral(" AND ((SA_WeightRecs.TheDate >= :FromDate) AND (SA_WeightRecs.TheDate <= :ToDate))");
            // Missing and zero weights are no weighings here; they would otherwise create date
            // columns with nothing useful in them.
            sql += QStringLiteral(" AND ((SA_WeightRecs.Weight IS NOT NULL) AND (SA_WeightRecs.Weight <> 0)) ORDER BY SA_WeightRecs.TheDate");
            AddBrowseRecords(sql, QStringLiteral("W"), c.UseDateRange ? range : TSQLParams{});
        }
        // Breed values, like the breed indexes below, are taken from all dates even when a range
        // is set, hence the empty parameters.
        if (!c.BreedValues.isEmpty())
            AddBrowseRecords(head + QStringLiteral(", SA_BreedValueRecs.BreedValueID AS TraitID, SA_BreedValueRecs.TheDate, SA_BreedValueRecs.Rate AS "
                                                   "TraitValue FROM SA_AllAnimalsDetails INNER JOIN SA_BreedValueRecs ON SA_AllAnimalsDetails.AnimalID = "
                                                   "SA_BreedValueRecs.AnimalID WHERE (SA_BreedValueRecs.BreedValueID IN (%1)) AND %2")
                                        .arg(JoinIntList(c.BreedValues), animals),
                             QStringLiteral("B"), {});
        // LastDate is renamed to TheDate, so an index gets its column by the date of its record.
        if (!c.BreedIndexes.isEmpty())
            AddBrowseRecords(head + QStringLiteral(", SA_BreedIndexesRecs.BreedIndexID AS TraitID, SA_BreedIndexesRecs.LastDate AS TheDate, "
                                                   "SA_BreedIndexesRecs.IndexValue AS TraitValue FROM SA_AllAnimalsDetails INNER JOIN SA_BreedIndexesRecs ON "
                                                   "SA_AllAnimalsDetails.AnimalID = SA_BreedIndexesRecs.AnimalID WHERE (SA_BreedIndexesRecs.BreedIndexID IN "
                                                   "(%1)) AND %2")
                                        .arg(JoinIntList(c.BreedIndexes), animals),
                             QStringLiteral("I"), {});
    }
    // A single trait has one column, dated at the end of the range (its trait rows only).
    for (int id : c.SingleNonNumericTraits + c.SingleNumericTraits)
        ExecuteWorkSQL(QStringLiteral("UPDATE SA_BrowseUnion SET TheDate = :TheDate WHERE (TraitID = :TraitID) AND (Type = 'T')"),
                       {{"TheDate", std::floor(c.To), ftDateTime}, {"TraitID", id}});
    // After the updates above, even a single trait's record that had no date carries one, so it
    // gets a heading. They use the end date whether or not a range is set.
    transaction.Commit();
}

// The order is fixed: visual ID first, then the detail fields as chosen, then the items by heading
// key. BuildTraitBrowseTable relies on the visual ID being column 0.
QList<TBrowseColumn> PlanBrowseColumns(const TTraitBrowseChoice& c)
{
    const QList<TUnionRow> rows = ReadUnion();
    QList<TBrowseColumn> columns{{QStringLiteral("VisualID"), false, 20}};
    QList<int> animals;
    // An animal usually has many rows in the union; keeping its ID once stops the detail queries
    // from asking for it repeatedly.
    for (const TUnionRow& r : rows)
        if (!animals.contains(r.AnimalID))
            animals << r.AnimalID;
    const auto details = ReadDetails(animals, c.DetailFields);
    for (const QString& field : c.DetailFields) {
        // A detail field whose name starts with "w" in either case becomes a floating column, and
        // its text later goes through StrToFloat, so such a field has to be numeric. Other fields
        // get a text column at least 7 wide, widened to the longest value found.
        TBrowseColumn col{field, field.startsWith(QLatin1Char('w'), Qt::CaseInsensitive), 7};
        for (const auto& values : details)
            col.Size = std::max(col.Size, int(values.value(field.toLower()).size()));
        columns << col;
    }
    // The map's order is the column order: by item letter, then by ID as text, then by date. IDs
    // do not sort as numbers: "T10~" comes before "T9~". The columns of one item still stay
    // together, oldest date first.
    std::map<QString, int> longest; // heading key -> longest value
    for (const TUnionRow& r : rows)
        if (!r.Key.isEmpty())
            longest[r.Key] = std::max(longest[r.Key], int(r.Value.size()));
    for (const auto& [key, length] : longest) {
        TBrowseColumn col{ColumnNameOfKey(key), key.startsWith(QLatin1Char('W'), Qt::CaseInsensitive), 7};
        if (!col.Float) {
            // The ID lies between the letter and "~": in "T12~20240305" the mark is at 3, so two
            // characters are taken from position 1, giving 12.
            const int id = key.mid(1, key.indexOf(QLatin1Char('~')) - 1).toInt();
            // Numeric items get a fixed 10 characters, others their longest value but no less than
            // 7. They remain text columns in both cases; only weights are stored as DOUBLE.
            col.Size = std::max(7, GetItemValueType(id) == QLatin1String("N") ? 10 : length);
        }
        columns << col;
    }
    return columns;
}

// The union has to be filled before the columns are planned, and the columns planned before the
// table is created, since they define it. The returned list matches the table's columns in order.
QList<TBrowseColumn> BuildTraitBrowseTable(const TTraitBrowseChoice& c)
{
    FillBrowseUnion(c);
    const QList<TBrowseColumn> columns = PlanBrowseColumns(c);
    const QList<TUnionRow> rows = ReadUnion();
    // One row per animal, by visual ID; the first value met of each heading.
    QMap<QString, int> animalOfVID;
    QHash<int, QHash<QString, QString>> values;
    for (const TUnionRow& r : rows) {
        animalOfVID.insert(r.VisualID, r.AnimalID);
        // Two records of one item on the same day share a heading, so only the first one read
        // fills the cell.
        if (!r.Key.isEmpty() && !values[r.AnimalID].contains(ColumnNameOfKey(r.Key)))
            values[r.AnimalID].insert(ColumnNameOfKey(r.Key), r.Value);
    }
    const auto details = ReadDetails(animalOfVID.values(), c.DetailFields);

    TDatabase* work = Session()->OpenDatabase(TavWorkDBName);
    TTransactionScope transaction(work, StartWriteTransaction(work));
    // The name is reused by each build, so the previous table has to go first. On a first build
    // there is none to drop, which must not end the work.
    ExecuteWorkSQLQuiet(QStringLiteral("DROP TABLE SA_Temptbl1"));
    QStringList defs, names, binds;
    for (int i = 0; i < columns.size(); ++i) {
        const TBrowseColumn& col = columns[i];
        // Headings such as "T12~05/03/2024" contain characters that a plain column name may not
        // have, so they need the brackets.
        defs << BracketedName(col.Name) + (col.Float ? QStringLiteral(" DOUBLE") : QStringLiteral(" TEXT(%1)").arg(col.Size));
        names << BracketedName(col.Name);
        // Parameters are named by position, :C0, :C1 and so on, because the headings themselves
        // could not serve as parameter names.
        binds << QStringLiteral(":C%1").arg(i);
    }
    ExecuteWorkSQL(QStringLiteral("CREATE TABLE SA_Temptbl1 (%1)").arg(defs.join(QStringLiteral(", "))));
    const QString insert = QStringLiteral("INSERT INTO SA_Temptbl1 (%1) VALUES (%2)").arg(names.join(QStringLiteral(", ")), binds.join(QStringLiteral(", ")));
    // The map runs in visual ID order, so the rows are inserted sorted.
    for (auto it = animalOfVID.cbegin(); it != animalOfVID.cend(); ++it) {
        TSQLParams row;
        for (int i = 0; i < columns.size(); ++i) {
            const TBrowseColumn& col = columns[i];
            QString text;
            // Column 0 is known by its position, a detail field by its name; whatever remains is
            // an item heading. An animal without a value there gets an empty text from the default
            // lookup.
            if (i == 0)
                text = it.key();
            else if (c.DetailFields.contains(col.Name))
                text = details.value(it.value()).value(col.Name.toLower());
            else
                text = values.value(it.value()).value(col.Name);
            const QString name = QStringLiteral("C%1").arg(i);
            // An empty text is stored as null, since StrToFloat cannot convert it. Text is cut to
            // the column's size, so a visual ID keeps at most 20 characters and an over-long value
            // does not make the insert fail.
            if (col.Float)
                row.emplace_back(name, text.isEmpty() ? Variant() : Variant(StrToFloat(text)), ftFloat);
            else
                row.emplace_back(name, text.isEmpty() ? Variant() : Variant(text.left(col.Size)), ftString);
        }
        ExecuteWorkSQL(insert, row);
    }
    // Dropping, creating and filling the table are committed together, before the caller learns
    // the columns.
    transaction.Commit();
    return columns;
}
