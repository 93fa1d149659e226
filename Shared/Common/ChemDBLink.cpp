#include "Shared/Common/ChemDBLink.h"

#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/DataModule.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilDatabases.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Forms.h"

#include <QFileInfo>
#include <QStringList>

namespace {

// The data module: the connection to the chemical database, unless the program's registry module
// already holds one of that name.
class TdmChemDB : public TDataModule {
public:
    TdmChemDB() : TDataModule(nullptr, QStringLiteral("TdmChemDB"))
    {
        const QString path = GetAliasPath(TTavAlias::KWDChemDB);
        if (path.isEmpty() || !QFileInfo::exists(path))
            throw Exception(QStringLiteral("The Chemical Database \"%1\" cannot be found").arg(path));
        if (Session()->FindDatabase(ChemDB::DatabaseName))
            return;
        auto* db = new TkxDatabase(this);
        db->SetName(QStringLiteral("db"));
        db->SetAliasName(TavAliasName(TTavAlias::KWDChemDB));
        db->SetDatabaseName(ChemDB::DatabaseName);
        db->SetLoginPrompt(false);
        db->SetKeepConnection(false);
        db->SetReadOnly(false);
    }
};

TdmChemDB* dmChemDB = nullptr;

struct TLastSelected {
    QString Product, NRACode, ChemTypeCode;
    int CompanyCodes = 0;
};
TLastSelected& LastSelected()
{
    static TLastSelected last;
    return last;
}

// The chemical type letters in the order of their bits, from bit 1 (bit 0 is Any).
const char ChemTypeLetters[] = "DRHIFWAOSNTGZVE";

QString Condition(int set, const QString& prefix, const QString& field, const QStringList& values)
{
    if (set == 0 || (set & 1))
        return QString();
    const QString qualified = prefix.isEmpty() ? field : prefix + QLatin1Char('.') + field;
    QStringList terms;
    for (int bit = 1; bit <= values.size(); ++bit)
        if (set & (1 << bit))
            terms << QStringLiteral("(%1 = %2)").arg(qualified, Quote(values.at(bit - 1)));
    return terms.isEmpty() ? QString() : QLatin1Char('(') + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

} // namespace

TComponent* CreateChemDBDataModule()
{
    if (dmChemDB)
        return dmChemDB;
    try {
        dmChemDB = new TdmChemDB;
    } catch (const std::exception& e) {
        ResetBusyCursor();
        ShowInfoMessage(Application->Title(), QStringLiteral("Error"),
                        QStringLiteral("Unable to create Chemical Database Data module...\n\n%1").arg(QString::fromUtf8(e.what())), 1, 2);
        return nullptr;
    }
    return dmChemDB;
}

void DestroyChemDBDataModule()
{
    delete dmChemDB;
    dmChemDB = nullptr;
}

TComponent* ChemDBDataModule()
{
    return dmChemDB;
}

int GetChemDBChemicalTypesForConsumableTypes(const QString& letters)
{
    const QString upper = letters.toUpper();
    int set = 0;
    for (int i = 0; ChemTypeLetters[i]; ++i)
        if (upper.contains(QLatin1Char(ChemTypeLetters[i])))
            set |= 1 << (i + 1);
    return set ? set : ChemDB::ctAny;
}

QString GetCompanyCodesSQLWhere(int companyCodes, const QString& prefix)
{
    return Condition(companyCodes, prefix, QStringLiteral("CompanyCode"), {QStringLiteral("Tendro"), QStringLiteral("InfoPest")});
}

QString GetIndustryTypesSQLWhere(int industryTypes, const QString& prefix)
{
    return Condition(industryTypes, prefix, QStringLiteral("INDUSTRYTYPE"), {QStringLiteral("V"), QStringLiteral("B")});
}

QString GetConsumableTypesSQLWhere(int chemTypes, const QString& prefix)
{
    QStringList letters;
    for (int i = 0; ChemTypeLetters[i]; ++i)
        letters << QString(QLatin1Char(ChemTypeLetters[i]));
    return Condition(chemTypes, prefix, QStringLiteral("CHEMTYPE"), letters);
}

void ChemDB_SetSQLWhereClause(TQuery* query, int companyCodes, int industryTypes, const QString& tableName, int chemTypes)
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
    InsertSQLWhere(sql, conditions.join(QStringLiteral(" and ")));
    query->SetSQLText(sql);
}

QString ChemDB_GetLastSelectedProductName()
{
    return LastSelected().Product;
}

QString ChemDB_GetLastSelectedChemTypeCode()
{
    return LastSelected().ChemTypeCode;
}

QString ChemDB_GetLastSelectedNRACode()
{
    return LastSelected().NRACode;
}

void ChemDB_SetLastSelectedProductName(const QString& name)
{
    LastSelected().Product = name;
}

void ChemDB_SetLastSelectedChemTypeCode(const QString& letter)
{
    LastSelected().ChemTypeCode = letter;
}

void ChemDB_SetLastSelectedNRACode(const QString& code)
{
    LastSelected().NRACode = code;
}

int ChemDB_GetLastSelectedCompanyCode()
{
    const int codes = LastSelected().CompanyCodes;
    for (int code : {ChemDB::ccTendro, ChemDB::ccInfoPest})
        if (codes & code)
            return code;
    return ChemDB::ccAny;
}

void ChemDB_SetLastCompanyCodes(int companyCodes)
{
    LastSelected().CompanyCodes = companyCodes;
}

TChemDBSettings& ChemDBSettings()
{
    static TChemDBSettings settings;
    return settings;
}

void SetChemDBDefaults(bool viticultureOnly)
{
    TChemDBSettings& s = ChemDBSettings();
    // The stored data source is kept as its element number (1 Tendro, 2 InfoPest).
    s.CompanyCodes = viticultureOnly ? (1 << GetConfigInteger(clPrivate, QStringLiteral("ChemDB_CompanyCode"), 1)) | ChemDB::ccTendro
                                     : ChemDB::ccInfoPest;
    s.IndustryTypes = ChemDB::itAny;
    s.ChemTypes = ChemDB::ctAny;
}

void RefreshChemDBCompanyCode(bool viticultureOnly)
{
    TChemDBSettings& s = ChemDBSettings();
    const int code = ChemDB_GetLastSelectedCompanyCode();
    if (code == ChemDB::ccTendro || code == ChemDB::ccInfoPest) {
        SetConfigInteger(clPrivate, QStringLiteral("ChemDB_CompanyCode"), code == ChemDB::ccTendro ? 1 : 2);
        s.CompanyCodes = code;
    }
    if (viticultureOnly)
        s.CompanyCodes |= ChemDB::ccTendro;
    else
        s.CompanyCodes = ChemDB::ccInfoPest;
}
