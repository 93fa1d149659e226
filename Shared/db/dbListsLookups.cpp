#include "Shared/db/dbListsLookups.h"

#include "Shared/Shell/FarmFilter.h"
#include "Shared/Shell/NotImplemented.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/db/dBLists.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/Fields.h"

bool HasCottonCrops()
{
    return GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM CropNames WHERE (CropType LIKE ") + QuoteText(QStringLiteral("Cotton"))
                             + QStringLiteral(")"))
           > 0;
}

namespace {

// The ID, name and short-name columns of a master-list table.
struct TItemColumns {
    QString ID, Name, Short;
};

TItemColumns ItemColumns(const QString& table)
{
    const QString t = table.toLower();
    if (t == QLatin1String("masternutrients"))
        return {QStringLiteral("NutrientID"), QStringLiteral("Nutrient"), QStringLiteral("ShortName")};
    if (t == QLatin1String("targetslist"))
        return {QStringLiteral("ItemID"), QStringLiteral("ItemName"), QStringLiteral("ShortName")};
    if (t == QLatin1String("cmonitemsmaster"))
        return {QStringLiteral("ItemID"), QStringLiteral("Item"), QStringLiteral("ShortName")};
    if (t == QLatin1String("labrlistunique"))
        return {QStringLiteral("labrid"), QStringLiteral("labrname"), QStringLiteral("labrname")};
    if (t == QLatin1String("harvmonmaster"))
        return {QStringLiteral("harvmonid"), QStringLiteral("Item"), QStringLiteral("ShortName")};
    return {QStringLiteral("ID"), QStringLiteral("LongName"), QStringLiteral("ShortName")};
}

// A value's text, or when null the first six characters of the other value, trimmed.
QString ValueOr(const TField* value, const TField* other)
{
    return value->IsNull() ? other->AsString().left(6).trimmed() : value->AsString();
}

} // namespace

void GetItemNameForID(bool shortName, const QString& idText, const QString& tableName, QString& result, TkxQuery* query)
{
    result = QStringLiteral("na");
    if (tableName.isEmpty() || idText.isEmpty())
        return;
    const TItemColumns c = ItemColumns(tableName);
    // The ID goes in as a parameter: it comes from column names and other outside texts.
    const QString sql = QStringLiteral("SELECT %1,%2 AS AItem FROM %3 WHERE %4 = :ID").arg(c.Short, c.Name, tableName, c.ID);
    std::unique_ptr<TkxQuery> own;
    TkxQuery* q = query;
    if (q) {
        q->Close();
        q->SetSQLText(sql);
        q->ParamByName(QStringLiteral("ID"))->SetAsString(idText);
        q->Open();
    } else {
        own = OpenQuery(sql, {{"ID", idText}}, ooReRaise);
        q = own.get();
    }
    if (!q->IsEmpty()) {
        const TField* shortField = q->Fields().Fields(0);
        const TField* item = q->FieldByName("AItem");
        result = shortName ? ValueOr(shortField, item) : ValueOr(item, shortField);
    }
    if (result.isEmpty())
        result = QStringLiteral("na");
}

QString GetCostTypeCaption(const QString& letter)
{
    if (letter.trimmed().isEmpty())
        return QStringLiteral("Unknown");
    switch (letter.at(0).toLatin1()) {
    case 'A': {
        QString text = QStringLiteral("Unknown");
        PerAreaUnitText(text);
        return text;
    }
    case 'H': return QStringLiteral("per Harvest Unit");
    case 'I':
        if (!ProgramFlags.HorticultureFlag)
            return QStringLiteral("per Item (Piece Work)");
        return ProgramFlags.ViticultureOnlyFlag ? QStringLiteral("per Vine") : QStringLiteral("per Plant");
    case 'M': return PerAppliedWeightText();
    case 'O': return QStringLiteral("per Item (Piece Work)");
    case 'T': return QStringLiteral("per Hour");
    case 'V': return PerAppliedVolumeText();
    default: return QStringLiteral("Unknown");
    }
}

QString GetConsumableTypeDescriptionForChemType(const QString& letter)
{
    const QString code = letter.trimmed().toUpper();
    if (code.size() != 1)
        return QStringLiteral("Other");
    switch (code.at(0).toLatin1()) {
    case 'D': return QStringLiteral("Defoliant");
    case 'R': return QStringLiteral("Regulator");
    case 'H': return QStringLiteral("Herbicide");
    case 'I': return QStringLiteral("Insecticide");
    case 'F': return QStringLiteral("Fungicide");
    case 'W': return QStringLiteral("Wetting Agent");
    case 'A': return QStringLiteral("Adjuvant");
    case 'O': return QStringLiteral("Spraying Oil");
    case 'S': return QStringLiteral("Seed Dressing");
    case 'N': return QStringLiteral("Nutrient");
    case 'T': return QStringLiteral("Attractant");
    case 'G': return QStringLiteral("Organic");
    case 'Z': return QStringLiteral("Fertiliser");
    case 'E': return QStringLiteral("Rodenticide");
    default: return QStringLiteral("Other");
    }
}

QString GetInternalMachOpCaption(int machOpID, const QString& storedDescription)
{
    static const char* const captions[] = {"Any Operation", "Ploughing", "Baling / Fodder Production", "Scarifying", "Cultivating",
                                           "Fertiliser Application", "Chaining / Harrowing", "Seeding / Planting",
                                           "Chemical Application", "Harvesting", "Deep Ripping", "Swathing", "Rolling"};
    const TLists* lists = Lists();
    const int first = lists ? lists->FirstInternalMachOp : 0;
    const int last = lists ? lists->LastInternalMachOp : 12;
    if (machOpID < first || machOpID > last || machOpID < 0 || machOpID > 12)
        return storedDescription;
    return QString::fromLatin1(captions[machOpID]);
}


bool IsCottonCropName(const QString& cropName)
{
    return CottonCropsPresent() && cropName.contains(QStringLiteral("cotton"), Qt::CaseInsensitive);
}
