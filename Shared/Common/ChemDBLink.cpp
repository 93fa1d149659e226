/*
 * Turns sets of company codes, industry types and chemical types into SQL conditions, and carries
 * the filter settings and the last chosen item between the program and the browser. The filter
 * functions pass their set and a list of column values to one helper, whose text is then inserted
 * into a query's SQL. The browser is a replaceable routine that must be installed before it can
 * open. After it closes, the source left in the shared globals can be stored in the configuration,
 * where the defaults read it back.
 */
#include "Shared/Common/ChemDBLink.h"

#include "Shared/Common/ChemDBGlobal.h"
#include "Shared/Shell/NotImplemented.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Rtl/Exceptions.h"

#include <QStringList>

QString gDatabaseName = QStringLiteral("ChemDBLocal");
TChemDBOperatingModes gChemDBOperatingModes;
bool gSharedData = true;
bool gStandAlone = false;
TChemDBCompanyCodes gCompanyCodes;
TChemDBIndustryTypes gIndustryTypes;
TChemDBChemTypes gChemTypes;
TChemDBTargetType gTargetType = cdttAny;
bool gPageChanging = false;
QString gAppPath, gProgramPath, gChemDbPath, gNRACodeLookup;
QString gLastProduct, gLastNRACode, gLastChemTypeCode, gLastActive, gLastGroup, gLastPest;

namespace {

// The chemical type letters in the order of their elements, from element 1 (element 0 is Any).
const char ChemTypeLetters[] = "DRHIFWAOSNTGZVE";
// Runs parallel to ChemTypeLetters: entry i describes letter i, so H at index 2 gives Herbicide. A
// new type needs its letter, description and enum element at matching positions.
const char* const ChemTypeDescriptions[] = {"Defoliant",     "Regulator", "Herbicide", "Insecticide", "Fungicide",
                                            "Wetting Agent", "Adjuvant",  "Spraying Oil", "Seed Dressing", "Nutrient",
                                            "Attractant",    "Organic",   "Fertiliser", "Veterinary Treatment", "Rodenticide"};

// Bit n of the set selects value n - 1, because bit 0 stands for Any and has no value. The company
// set 6 (bits 1 and 2) gives two terms, Tendro and InfoPest, joined by OR. Bits above the last
// value are ignored.
QString Condition(int set, const QString& prefix, const QString& field, const QStringList& values)
{
    // An empty text means no restriction, so an empty set filters nothing out, just like Any.
    if (set == 0 || (set & 1))
        return QString();
    const QString qualified = (prefix.isEmpty() ? QString() : prefix + QLatin1Char('.')) + field;
    QStringList terms;
    for (int bit = 1; bit <= values.size(); ++bit)
        if (set & (1 << bit))
            terms << QStringLiteral("(%1 = %2)").arg(qualified, ChemDB::Quote(values.at(bit - 1)));
    // The outer brackets keep the OR terms together when the condition is joined to others with
    // AND.
    return terms.isEmpty() ? QString() : QLatin1Char('(') + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

QStringList ChemTypeLetterList()
{
    QStringList letters;
    for (int i = 0; ChemTypeLetters[i]; ++i)
        letters << QString(QLatin1Char(ChemTypeLetters[i]));
    return letters;
}

void AddCondition(TQuery* query, const QString& condition)
{
    if (!query || condition.isEmpty())
        return;
    QString sql = query->Text();
    ChemDB::InsertSQLWhere(sql, QLatin1Char('(') + condition + QLatin1Char(')'));
    query->SetSQLText(sql);
}

// As a local static the routine is constructed at the first call, so it can be installed during
// another file's static initialisation, whatever the order.
TShowChemDBDlgRoutine& BrowserRoutine()
{
    static TShowChemDBDlgRoutine routine;
    return routine;
}

} // namespace

QString ChemDB_GetLastSelectedProductName()
{
    return gLastProduct;
}

QString ChemDB_GetLastSelectedChemTypeCode()
{
    return gLastChemTypeCode;
}

QString ChemDB_GetLastSelectedNRACode()
{
    return gLastNRACode;
}

QString ChemDB_GetLastSelectedActiveName()
{
    return gLastActive;
}

QString ChemDB_GetLastSelectedGroupName()
{
    return gLastGroup;
}

QString ChemDB_GetLastSelectedPestName()
{
    return gLastPest;
}

void ChemDB_SetLastSelectedProductName(const QString& name)
{
    gLastProduct = name;
}

void ChemDB_SetLastSelectedChemTypeCode(const QString& letter)
{
    gLastChemTypeCode = letter;
}

void ChemDB_SetLastSelectedNRACode(const QString& code)
{
    gLastNRACode = code;
}

void ChemDB_SetLastSelectedActiveName(const QString& name)
{
    gLastActive = name;
}

TChemDBCompanyCode ChemDB_GetLastSelectedCompanyCode()
{
    // A set holding both sources, 6, gives Tendro because bit 1 is below bit 2; a set with bit 0
    // gives cdccAny.
    return gCompanyCodes.Lowest(cdccAny);
}

QString ChemDB_GetCompanyCodeNameForCompanyCode(TChemDBCompanyCode code)
{
    switch (code) {
    case cdccTendro:
        return QStringLiteral("Tendro");
    case cdccInfoPest:
        return QStringLiteral("InfoPest");
    default:
        return QString();
    }
}

TChemDBCompanyCode ChemDB_GetCompanyCodeForCompanyName(const QString& name)
{
    // cdccAny is left out because its name is empty, so an empty name raises instead of matching
    // it.
    for (TChemDBCompanyCode code : {cdccTendro, cdccInfoPest})
        if (name.compare(ChemDB_GetCompanyCodeNameForCompanyCode(code), Qt::CaseInsensitive) == 0)
            return code;
    throw Exception(QStringLiteral("ChemDBGlobal.ChemDB_GetCompanyCodeForCompanyName() - Unknown Company Code for Company Code Name \"%1\"").arg(name));
}

QString GetChemDBTargetNameForTargetType(TChemDBTargetType target)
{
    switch (target) {
    case cdttBlackSpot:
        return QStringLiteral("Black Spot");
    case cdttBotrytis:
        return QStringLiteral("Botrytis");
    case cdttDownyMildew:
        return QStringLiteral("Downy Mildew");
    case cdttPowderyMildew:
        return QStringLiteral("Powdery Mildew");
    case cdttLBAM:
        return QStringLiteral("Lightbrown Apple Moth");
    case cdttMealybug:
        return QStringLiteral("Mealybugs");
    default:
        return QString();
    }
}

QString ChemDB::GetConsumableTypeDescriptionForChemType(const QString& letter)
{
    const QString upper = letter.trimmed().toUpper();
    // The size test in the loop condition skips the search unless one character is left after
    // trimming, so at(0) is not reached on an empty text.
    for (int i = 0; upper.size() == 1 && ChemTypeLetters[i]; ++i)
        if (upper.at(0) == QLatin1Char(ChemTypeLetters[i]))
            return QString::fromLatin1(ChemTypeDescriptions[i]);
    return QStringLiteral("Other");
}

QString ChemTypeLetterForChemType(TChemDBChemType type)
{
    // Elements count from 1 and letters from 0, so cdctAny becomes -1 and gives an empty text. The
    // upper bound takes one off sizeof to leave out the terminating zero.
    const int i = int(type) - 1;
    return i >= 0 && i < int(sizeof ChemTypeLetters) - 1 ? QString(QLatin1Char(ChemTypeLetters[i])) : QString();
}

TChemDBChemTypes GetChemDBChemicalTypesForConsumableTypes(const QString& letters)
{
    const QString upper = letters.toUpper();
    int set = 0;
    for (int i = 0; ChemTypeLetters[i]; ++i)
        if (upper.contains(QLatin1Char(ChemTypeLetters[i])))
            set |= 1 << (i + 1);
    return set ? set : ChemDB::ctAny;
}

QString GetCompanyCodesSQLWhere(TChemDBCompanyCodes companyCodes, const QString& prefix)
{
    return Condition(companyCodes, prefix, QStringLiteral("CompanyCode"), {QStringLiteral("Tendro"), QStringLiteral("InfoPest")});
}

QString GetIndustryTypesSQLWhere(TChemDBIndustryTypes industryTypes, const QString& prefix)
{
    return Condition(industryTypes, prefix, QStringLiteral("INDUSTRYTYPE"), {QStringLiteral("V"), QStringLiteral("B")});
}

QString GetConsumableTypesSQLWhere(TChemDBChemTypes chemTypes, const QString& prefix)
{
    return Condition(chemTypes, prefix, QStringLiteral("CHEMTYPE"), ChemTypeLetterList());
}

void ChemDB_SetSQLWhereClause(TQuery* query, TChemDBCompanyCodes companyCodes, TChemDBIndustryTypes industryTypes, const QString& tableName,
                              TChemDBChemTypes chemTypes)
{
    if (!query)
        return;
    QStringList conditions;
    for (const QString& c : {GetCompanyCodesSQLWhere(companyCodes, tableName), GetIndustryTypesSQLWhere(industryTypes, tableName),
                             GetConsumableTypesSQLWhere(chemTypes, tableName)})
        if (!c.isEmpty())
            conditions << c;
    if (conditions.isEmpty())
        return;
    QString sql = query->Text();
    ChemDB::InsertSQLWhere(sql, conditions.join(QStringLiteral(" and ")));
    query->SetSQLText(sql);
}

void SetCompanyCodesWhereForDataset(TChemDBCompanyCodes companyCodes, TQuery* query, const QString& prefix)
{
    AddCondition(query, GetCompanyCodesSQLWhere(companyCodes, prefix));
}

void SetIndustryTypeWhereForDataset(TChemDBIndustryTypes industryTypes, TQuery* query, const QString& prefix)
{
    AddCondition(query, GetIndustryTypesSQLWhere(industryTypes, prefix));
}

void SetChemTypeWhereForDataset(TChemDBChemTypes chemTypes, TQuery* query, const QString& prefix)
{
    AddCondition(query, GetConsumableTypesSQLWhere(chemTypes, prefix));
}

void SetShowChemDBDlgRoutine(TShowChemDBDlgRoutine routine)
{
    // Installing an empty routine puts ShowChemDBDlg back to showing the notice.
    BrowserRoutine() = std::move(routine);
}

int ShowChemDBDlg(TChemDBOperatingModes modes, const QString& caption, TChemDBCompanyCodes companyCodes, TChemDBIndustryTypes industryTypes,
                  TChemDBChemTypes chemTypes, int targetType, const QString& product, const QString& active, const QString& registrationCode)
{
    if (!BrowserRoutine()) {
        ShowNotImplemented();
        return cdrtCanceled;
    }
    // A number outside 0 to 6 becomes cdttAny, so the cast cannot yield a value outside the enum.
    const TChemDBTargetType target = targetType >= cdttAny && targetType <= cdttMealybug ? TChemDBTargetType(targetType) : cdttAny;
    return BrowserRoutine()(modes, caption, companyCodes, industryTypes, chemTypes, target, product, active, registrationCode);
}

TChemDBSettings& ChemDBSettings()
{
    static TChemDBSettings settings;
    return settings;
}

void SetChemDBDefaults(bool viticultureOnly)
{
    // In viticulture-only mode a stored 1 gives 2 | 2 = 2, Tendro alone, and a stored 2 gives 4 |
    // 2 = 6, both sources. OperatingModes is left as it was.
    TChemDBSettings& s = ChemDBSettings();
    // The stored data source is kept as its element (1 Tendro, 2 InfoPest).
    s.CompanyCodes = viticultureOnly ? (1 << GetConfigInteger(clPrivate, QStringLiteral("ChemDB_CompanyCode"), 1)) | ChemDB::ccTendro
                                     : ChemDB::ccInfoPest;
    s.IndustryTypes = ChemDB::itAny;
    s.ChemTypes = ChemDB::ctAny;
}

void RefreshChemDBCompanyCode(bool viticultureOnly)
{
    TChemDBSettings& s = ChemDBSettings();
    const TChemDBCompanyCode code = ChemDB_GetLastSelectedCompanyCode();
    // cdccAny, from an empty set or one holding Any, is not stored, so the earlier stored source
    // stays.
    if (code == cdccTendro || code == cdccInfoPest) {
        SetConfigInteger(clPrivate, QStringLiteral("ChemDB_CompanyCode"), int(code));
        s.CompanyCodes = TChemDBCompanyCodes::Of(code);
    }
    // This changes only the selection in memory, not the stored source. InfoPest browsed in
    // viticulture-only mode gives 4 | 2 = 6; outside that mode the selection is InfoPest whatever
    // was browsed.
    if (viticultureOnly)
        s.CompanyCodes |= ChemDB::ccTendro;
    else
        s.CompanyCodes = ChemDB::ccInfoPest;
}
