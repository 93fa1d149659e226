// The field mapper: its lists, definitions and items, the texts matches are stored and compared by,
// the master IDs of a record, and the record condition with its values bound.

#include "Exchange/Harvest/ImportMultiListFieldMapper.h"

#include "Shared/Shell/Global.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QCoreApplication>

namespace MapperLocal {

// Ignores case and is used for field names, list names and whole comma-joined value texts, so
// "Austin,TX" and "AUSTIN,tx" count as the same entry.
bool NamesMatch(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Never returns, so callers can use the pointer they tested right after the call without an else
// branch.
[[noreturn]] void MapperNotDefined(const QString& context, const char* name)
{
    throw Exception(context + QStringLiteral(" - %1 not defined").arg(QLatin1String(name)));
}

// Values joined by the mapper's rule: each taken value, followed by a comma unless it is the last value.
QString JoinTakenValues(const QStringList& values, const std::function<bool(int)>& taken)
{
    QString text;
    for (int i = 0; i < values.size(); ++i) {
        if (!taken(i))
            continue;
        text += values[i];
        // The comma depends on the position in the full list, not on what is taken later: from A,
        // B, C with only A and B taken the result is "A,B,". Texts are compared and split on the
        // strength of this rule, so changing it here means changing the other builders too.
        if (i < values.size() - 1)
            text += QLatin1Char(',');
    }
    return text;
}

QStringList SplitFields(const QString& text)
{
    TStringList list;
    if (!text.isEmpty())
        ParseStringEx(text, &list, false, false);
    return list.ToQStringList();
}

} // namespace MapperLocal

using namespace MapperLocal;

// --- values ---------------------------------------------------------------------------------------

QString TMapValues::GetMapValuesAsCSV(const TMapDefItems* defs, bool keyValuesOnly) const
{
    // The count is checked only when definitions are given, because the filter below reads the
    // definition at each value's index.
    if (defs && int(defs->size()) != MapValues.size())
        throw Exception(QStringLiteral("TMapValues.GetMapValuesAsCSV() - ADefItemsList.Count <> MapValues.Count"));
    // Without definitions there is nothing to tell key fields by, so keyValuesOnly has no effect
    // and all values are joined.
    return JoinTakenValues(MapValues, [&](int i) { return !defs || !keyValuesOnly || (*defs)[size_t(i)]->IsKeyField; });
}

QString TMapValues::GetMasterIDValuesAsCSV(const TMapDefItems* masterDefs) const
{
    const QString context = QStringLiteral("TMapValues.GetMasterIDValuesAsCSV()");
    if (!masterDefs)
        MapperNotDefined(context, "AMasterDefItemsList");
    if (int(masterDefs->size()) != MasterIDValues.size())
        throw Exception(context + QStringLiteral(" - AMasterDefItemsList.Count <> MasterIDValues.Count"));
    // Picks by the same test as GetMapDefItemsAsCSV with withIDOnly set, so the ID names and the
    // ID values of one master list line up by position.
    return JoinTakenValues(MasterIDValues, [&](int i) { return !(*masterDefs)[size_t(i)]->MasterIDFieldName.isEmpty(); });
}

QString TMapValues::GetSourceMapValuesWithMasterIDsAsCSV(const TMapDefItems* sourceDefs, const TMapDefItems* masterDefs) const
{
    const QString context = QStringLiteral("TMapValues.GetSourceMapValuesWithMasterIDsAsCSV()");
    if (!sourceDefs)
        MapperNotDefined(context, "ASourceDefItemsList");
    if (!masterDefs)
        MapperNotDefined(context, "AMasterDefItemsList");
    if (int(sourceDefs->size()) != MapValues.size())
        throw Exception(context + QStringLiteral(" - ASourceDefItemsList.Count <> MapValues.Count"));
    return JoinTakenValues(MapValues, [&](int i) {
        // Goes from the source definition through its index to the master definition, and keeps
        // the source value only if that master field has an ID field. A negative index means no
        // master field is linked, and the value is left out.
        const int master = (*sourceDefs)[size_t(i)]->MasterFieldNameIndex;
        if (master < 0)
            return false;
        if (master >= int(masterDefs->size()))
            throw Exception(context + QStringLiteral(" - MasterFieldNameIndex > AMasterDefItemsList.Count"));
        return !(*masterDefs)[size_t(master)]->MasterIDFieldName.isEmpty();
    });
}

// --- one list -------------------------------------------------------------------------------------

TMapDefItem* TMapListItem::AddMapDefItem(TMapDefItems* defs, const QString& fieldName, int masterFieldNameIndex, const QString& masterIDFieldName,
                                         bool isQuoted, bool isDisplayed, bool isKeyField, const QString& formatStr)
{
    const QString context = QStringLiteral("TMapListItem.AddMapDefItem()");
    if (!defs)
        MapperNotDefined(context, "ADefItemsList");
    if (fieldName.isEmpty())
        MapperNotDefined(context, "AFieldName");
    auto def = std::make_unique<TMapDefItem>();
    def->FieldName = fieldName;
    def->MasterFieldNameIndex = masterFieldNameIndex;
    def->MasterIDFieldName = masterIDFieldName;
    def->IsQuoted = isQuoted;
    def->IsDisplayed = isDisplayed;
    def->IsKeyField = isKeyField;
    def->FormatStr = formatStr;
    // The list takes ownership. The returned pointer is only borrowed, but it survives further
    // additions because the list holds pointers, not the items themselves.
    defs->push_back(std::move(def));
    return defs->back().get();
}

// The first match wins. The position is set on both outcomes, to -1 when nothing is found, so
// callers can test either result.
TMapDefItem* TMapListItem::FindMapDefItemInList(const TMapDefItems& defs, const QString& fieldName, int& position)
{
    for (size_t i = 0; i < defs.size(); ++i)
        if (NamesMatch(defs[i]->FieldName, fieldName)) {
            position = int(i);
            return defs[i].get();
        }
    position = -1;
    return nullptr;
}

QString TMapListItem::GetMapDefItemsAsCSV(const TMapDefItems* defs, TMapDefSelector selector, bool keyFieldsOnly, bool displayedOnly, bool withIDOnly)
{
    if (!defs)
        MapperNotDefined(QStringLiteral("TMapListItem.GetMapDefItemsAsCSV()"), "ADefItemsList");
    QString text;
    for (size_t i = 0; i < defs->size(); ++i) {
        TMapDefItem& def = *(*defs)[i];
        // The filters add up: a definition must pass each one that is switched on.
        if ((keyFieldsOnly && !def.IsKeyField) || (displayedOnly && !def.IsDisplayed) || (withIDOnly && def.MasterIDFieldName.isEmpty()))
            continue;
        switch (selector) {
        case TMapDefSelector::FieldName:
            text += def.FieldName;
            break;
        case TMapDefSelector::MasterIDFieldName:
            text += def.MasterIDFieldName;
            break;
        case TMapDefSelector::FormatStr:
            // An empty format is filled in and stored in the definition, so this call changes the
            // shared items even though the list pointer is const. The default carries a trailing
            // space except at the last position, which sets displayed parts apart.
            if (def.FormatStr.isEmpty())
                def.FormatStr = i + 1 < defs->size() ? QStringLiteral("%s ") : QStringLiteral("%s");
            text += def.FormatStr;
            break;
        }
        if (!text.isEmpty() && i + 1 < defs->size())
            text += QLatin1Char(',');
    }
    return text;
}

// Rebuilds the joined text of each entry and compares it as a whole, so the searched text must
// follow the same comma rule. Entries without values are skipped, the first match wins, and the
// returned object still belongs to the list.
TMapValues* TMapListItem::FindMapValuesFromCSVString(const TMapValueList& list, const QString& text, bool keyValuesOnly, const TMapDefItems* defs,
                                                     int& position)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].Values && NamesMatch(list[i].Values->GetMapValuesAsCSV(defs, keyValuesOnly), text)) {
            position = int(i);
            return list[i].Values.get();
        }
    position = -1;
    return nullptr;
}

void TMapListItem::ClearMappedToIndexValues(TMapValueList& list)
{
    // -1 marks an entry as unmapped. Other values are positions in MasterValues, so a mapping
    // holds only while that list keeps its order.
    for (TMapValueEntry& entry : list)
        if (entry.Values)
            entry.Values->MappedToIndex = -1;
}

void TMapListItem::ConvertStringListObjectToMapValuesObject(std::vector<QStringList> groups, TMapValueList& list, TMapDefItems& sourceDefs)
{
    list.clear();
    for (QStringList& group : groups) {
        // A group must have one value per source definition, since both are read by the same index
        // below; other groups are dropped.
        if (group.size() != int(sourceDefs.size()))
            continue;
        auto values = std::make_unique<TMapValues>();
        QString display;
        for (int i = 0; i < group.size(); ++i) {
            TMapDefItem& def = *sourceDefs[size_t(i)];
            values->MapValues << group[i];
            if (def.FormatStr.isEmpty())
                def.FormatStr = i + 1 < group.size() ? QStringLiteral("%s ") : QStringLiteral("%s");
            // Only displayed fields enter the text, and an empty value shows as a word. With the
            // default formats, "Smith" and an empty second value give "Smith Unknown".
            if (def.IsDisplayed)
                display += QString(def.FormatStr).replace(QLatin1String("%s"), group[i].isEmpty() ? QStringLiteral("Unknown") : group[i]);
        }
        // Removes the space a default format leaves behind when the last field is not displayed.
        display = display.trimmed();
        // Starting as known drops groups with no display text. After that, duplicates are judged
        // by the display text alone, so the first group with a given text is the one kept.
        bool known = display.isEmpty();
        for (const TMapValueEntry& entry : list)
            known = known || NamesMatch(entry.Text, display);
        if (!known)
            list.push_back({display, std::move(values)});
    }
}

bool TMapListItem::GetMappedIDValuesForList(TDataSet* source, bool keep, QStringList& mapped, QStringList& ids, const QStringList& fieldNames) const
{
    // With keep set, results of several lists can be gathered in the same two output lists.
    if (!keep) {
        mapped.clear();
        ids.clear();
    }
    if (fieldNames.isEmpty() || !source)
        return false;
    QString key;
    for (size_t i = 0; i < SourceDefItems.size(); ++i) {
        const TField* field = source->FindField(SourceDefItems[i]->FieldName);
        if (!field)
            continue;
        key += field->AsString();
        // Places commas by position as GetMapValuesAsCSV does, so the record's key can equal a
        // stored entry: City and State give "Austin,TX".
        if (i + 1 < SourceDefItems.size())
            key += QLatin1Char(',');
    }
    int position = -1;
    const TMapValues* item = FindMapValuesFromCSVString(SourceValues, key, false, nullptr, position);
    if (!item || item->MappedToIndex < 0 || item->MappedToIndex >= int(MasterValues.size()))
        return false;
    // The master position is reported as soon as a mapping exists, even if none of the requested
    // ID fields is found afterwards.
    mapped << QString::number(item->MappedToIndex);
    const QStringList names = SplitFields(GetMapDefItemsAsCSV(&MasterDefItems, TMapDefSelector::MasterIDFieldName, false, false, true));
    const QStringList values = SplitFields(MasterValues[size_t(item->MappedToIndex)].Values->GetMasterIDValuesAsCSV(&MasterDefItems));
    if (names.size() != values.size())
        throw Exception(QStringLiteral("GetMappedIDValues() - fail"));
    bool any = false;
    // The IDs come out in the order of the requested names, not of the definitions, and a name
    // without a match adds nothing.
    for (const QString& name : fieldNames)
        for (int i = 0; i < names.size(); ++i)
            if (NamesMatch(names[i], name)) {
                ids << values[i];
                any = true;
            }
    // With keep set, IDs left from an earlier call also make the result true.
    return any || !ids.isEmpty();
}

QString TMapListItem::GetMasterFieldValue(int masterPosition, const QString& fieldName) const
{
    int position = -1;
    if (!FindMapDefItemInList(MasterDefItems, fieldName, position) || masterPosition < 0 || masterPosition >= int(MasterValues.size()))
        return {};
    // Values are stored in the order of the definitions, so the position of the definition is also
    // the index of its value.
    const QStringList& values = MasterValues[size_t(masterPosition)].Values->MapValues;
    return position < values.size() ? values[position] : QString();
}

QString TMapListItem::BuildRecordSqlText(const QString& tableName, const QStringList& fields, const QStringList& values, TSQLParams& params,
                                         const QStringList& textFields) const
{
    if (fields.size() != values.size())
        throw Exception(QStringLiteral("TMapListItem.BuildRecordSqlText() - AFieldsList.Count <> AValuesList.Count"));
    params.clear();
    QStringList terms;
    for (int i = 0; i < fields.size(); ++i) {
        int position = -1;
        const TMapDefItem* def = FindMapDefItemInList(MasterDefItems, fields[i], position);
        // A field is bound as text if its master definition is quoted or the caller lists it in
        // textFields; otherwise its value must be a number.
        bool text = (def && def->IsQuoted);
        for (const QString& f : textFields)
            text = text || NamesMatch(f, fields[i]);
        // Parameters are named by position, so a field name that repeats or contains spaces still
        // gets a valid, distinct name.
        const QString name = QStringLiteral("K%1").arg(i);
        if (text) {
            params.emplace_back(name, Variant(values[i]), ftString);
        } else {
            bool ok = false;
            // An empty value does not convert and therefore raises the exception below.
            const double number = values[i].trimmed().toDouble(&ok);
            if (!ok)
                throw Exception(QStringLiteral("TMapListItem.BuildRecordSqlText() - %1 is not a number: %2").arg(fields[i], values[i]));
            // Whole numbers are bound as integers even when written with decimals: "12.0" becomes
            // 12, while "12.5" stays a float.
            if (number == double(qint64(number)))
                params.emplace_back(name, Variant(qint64(number)), ftInteger);
            else
                params.emplace_back(name, Variant(number), ftFloat);
        }
        terms << QStringLiteral("(%1 = :%2)").arg(fields[i], name);
    }
    // Without fields there is no condition, and an empty text is returned instead of a query over
    // the whole table. Callers must be ready for it.
    if (terms.isEmpty())
        return {};
    return QStringLiteral("SELECT * FROM [%1] WHERE ").arg(tableName) + terms.join(QStringLiteral(" AND "));
}

void TMapListItem::SetMappedToIndexForItem(const QString& importText, const QString& masterText)
{
    int importPosition = -1, masterPosition = -1;
    // Both texts are the full comma-joined values, not the display texts.
    TMapValues* item = FindMapValuesFromCSVString(SourceValues, importText, false, nullptr, importPosition);
    FindMapValuesFromCSVString(MasterValues, masterText, false, nullptr, masterPosition);
    // If either side is not found, an earlier mapping stays as it was. Several source entries may
    // point to the same master position.
    if (item && masterPosition >= 0)
        item->MappedToIndex = masterPosition;
}

QString TMapListItem::SourceKeyFields() const
{
    return GetMapDefItemsAsCSV(&SourceDefItems, TMapDefSelector::FieldName, true, false, false);
}

// --- the lists of an import -----------------------------------------------------------------------

TMapListItem* TMapListItems::AddMapListItem(const QString& listName, const QString& sourceCaption, const QString& masterCaption,
                                            const QString& masterTableName, const QString& masterWhere, bool isRequired, bool isSorted)
{
    auto list = std::make_unique<TMapListItem>();
    list->ListName = listName;
    list->SourceCaption = sourceCaption;
    list->MasterCaption = masterCaption;
    list->MasterTableName = masterTableName;
    list->MasterWhere = masterWhere;
    list->IsRequired = isRequired;
    list->IsSorted = isSorted;
    // Names are not checked for duplicates; FindMapListItem returns the list added first. The
    // container owns the list, and the caller gets a borrowed pointer.
    MapLists.push_back(std::move(list));
    return MapLists.back().get();
}

TMapListItem* TMapListItems::FindMapListItem(const QString& listName) const
{
    for (const auto& list : MapLists) {
        // Pending events run in the middle of the search, so their handlers must not add or remove
        // lists while this loop walks over them.
        QCoreApplication::processEvents();
        if (NamesMatch(list->ListName, listName))
            return list.get();
    }
    return nullptr;
}
