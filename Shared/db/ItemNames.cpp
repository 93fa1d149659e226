#include "Shared/db/ItemNames.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DBTables.h"

namespace {

struct TItemColumns {
    QString id, name, shortName;
};

TItemColumns ItemColumns(const QString& table)
{
    const QString t = table.toLower();
    if (t == QLatin1String("masternutrients"))
        return {QStringLiteral("NutrientID"), QStringLiteral("Nutrient"), QStringLiteral("shortname")};
    if (t == QLatin1String("targetslist"))
        return {QStringLiteral("ItemID"), QStringLiteral("ItemName"), QStringLiteral("shortname")};
    if (t == QLatin1String("cmonitemsmaster"))
        return {QStringLiteral("ItemID"), QStringLiteral("Item"), QStringLiteral("shortname")};
    if (t == QLatin1String("labrlistunique"))
        return {QStringLiteral("labrid"), QStringLiteral("labrname"), QStringLiteral("labrname")};
    if (t == QLatin1String("harvmonmaster"))
        return {QStringLiteral("harvmonid"), QStringLiteral("Item"), QStringLiteral("shortname")};
    return {QStringLiteral("ID"), QStringLiteral("LongName"), QStringLiteral("shortname")};
}

} // namespace

void GetItemShortName(const QString& longName, const QString& table, TQuery* query, QString& shortName, QString& id)
{
    shortName = QStringLiteral("na");
    if (table.isEmpty()) {
        if (!longName.isEmpty()) {
            shortName = longName;
            id = longName;
        }
        return;
    }
    if (longName.isEmpty())
        return;
    const TItemColumns c = ItemColumns(table);
    const QString sql = QStringLiteral("SELECT %1,%2 AS AID FROM %3 WHERE %4 = :LongName").arg(c.shortName, c.id, table, c.name);
    std::unique_ptr<TkxQuery> own;
    if (query) {
        query->Close();
        query->SetSQLText(sql);
        query->ParamByName(QStringLiteral("LongName"))->SetAsString(longName);
        query->Open();
    } else {
        own = OpenQuery(sql, TSQLParams{{"LongName", longName}}, ooReRaise);
        query = own.get();
    }
    if (!query->Eof()) {
        TField* s = query->Fields().Fields(0);
        shortName = s->IsNull() ? longName.left(6).trimmed() : s->AsString();
        id = query->FieldByName(QStringLiteral("AID"))->AsString();
    }
    if (shortName.isEmpty())
        shortName = QStringLiteral("na");
}
