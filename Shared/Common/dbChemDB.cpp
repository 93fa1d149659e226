#include "Shared/Common/dbChemDB.h"

#include "Shared/Common/ChemDBGlobal.h"
#include "Shared/db/dbUtilDatabases.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Forms.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <memory>
#include <QStringList>

namespace {

TdmChemDB* Module = nullptr;

// The joins every products query shares: a product with its company, hazard, unit and the company's state.
const char ProductJoins[] =
    " FROM (((ChemDB_PRODUCT LEFT JOIN ChemDB_COMPANY ON (ChemDB_PRODUCT.BRAND = ChemDB_COMPANY.BRAND) AND "
    "(ChemDB_PRODUCT.CompanyCode = ChemDB_COMPANY.CompanyCode)) LEFT JOIN ChemDB_HAZARD ON (ChemDB_PRODUCT.SCHEDULE = ChemDB_HAZARD.SCHEDULE) "
    "AND (ChemDB_PRODUCT.CompanyCode = ChemDB_HAZARD.CompanyCode)) LEFT JOIN ChemDB_Units ON ChemDB_PRODUCT.UNITID = ChemDB_Units.UnitID) "
    "LEFT JOIN ChemDB_STATE ON ChemDB_COMPANY.STATE = ChemDB_STATE.STATE WHERE (ChemDB_PRODUCT.REGISTERED <> 0)";

// A registry row's product: on the registration code too, except for the viticulture tables.
QString RegistryProductJoin(bool tendro)
{
    return tendro ? QStringLiteral("(ChemDB_REGISTRY.CompanyCode = ChemDB_PRODUCT.CompanyCode) AND (ChemDB_REGISTRY.PRODUCT = ChemDB_PRODUCT.PRODUCT)")
                  : QStringLiteral("(ChemDB_REGISTRY.NRACODE = ChemDB_PRODUCT.NRACODE) AND (ChemDB_REGISTRY.PRODUCT = ChemDB_PRODUCT.PRODUCT) AND "
                                   "(ChemDB_REGISTRY.CompanyCode = ChemDB_PRODUCT.CompanyCode)");
}

QString TargetJoins(bool tendro)
{
    return QStringLiteral(" FROM ((ChemDB_REGISTRY LEFT JOIN ChemDB_STATE ON ChemDB_REGISTRY.STATE = ChemDB_STATE.STATE) INNER JOIN ChemDB_PRODUCT ON ")
           + RegistryProductJoin(tendro) + QStringLiteral(") LEFT JOIN ChemDB_Units ON ChemDB_PRODUCT.UNITID = ChemDB_Units.UnitID");
}

// Replaces the first occurrence (any case) of a text.
void ReplaceFirst(QString& text, const QString& from, const QString& to)
{
    const int at = text.indexOf(from, 0, Qt::CaseInsensitive);
    if (at >= 0)
        text.replace(at, from.size(), to);
}

// Runs while the browser rewrites a query: the busy cursor shown and the query's controls held.
class TRewriting {
public:
    explicit TRewriting(TDataSet* q) : FQuery(q)
    {
        ChemDB::PushCursorWait();
        FQuery->DisableControls();
    }
    ~TRewriting()
    {
        FQuery->EnableControls();
        ChemDB::PopCursorWait();
    }

private:
    TDataSet* FQuery;
};

void ShowModuleError(const QString& routine, const std::exception& e)
{
    ChemDB::ForceDefaultCursor();
    ChemDB::ShowChemDBMessage(Application->Title(), QStringLiteral("Please Note"), routine + QStringLiteral("\n\n") + QString::fromUtf8(e.what()),
                              ChemDB::pmError, ChemDB::pmCenter);
}

QString TextOf(TField* value)
{
    return value && !value->IsNull() ? value->AsString() : QString();
}

} // namespace

TdmChemDB::TdmChemDB() : TDataModule(nullptr, QStringLiteral("TdmChemDB"))
{
    const QString path = GetAliasPath(TTavAlias::KWDChemDB);
    if (path.isEmpty() || !QFileInfo::exists(path))
        throw Exception(QStringLiteral("The Chemical Database \"%1\" cannot be found").arg(path));
    if (!Session()->FindDatabase(gDatabaseName)) {
        db = new TkxDatabase(this);
        db->SetName(QStringLiteral("db"));
        db->SetAliasName(TavAliasName(TTavAlias::KWDChemDB));
        db->SetDatabaseName(gDatabaseName);
        db->SetLoginPrompt(false);
        db->SetKeepConnection(false);
        db->SetReadOnly(false);
    }
    qryProducts = NewQuery(QStringLiteral("qryProducts"), QStringLiteral("Select * from ChemDB_RegisteredProducts order by Product"));
    qryGroups = NewQuery(QStringLiteral("qryGroups"), QStringLiteral("Select * from ChemDB_Groups order by GroupName"));
    qryActives = NewQuery(QStringLiteral("qryActives"), QStringLiteral("SELECT * FROM ChemDB_ACTIVE ORDER BY CONSTITUEN"));
    qryProductActives = NewQuery(QStringLiteral("qryProductActives"), QString());
    qryActiveProducts = NewQuery(QStringLiteral("qryActiveProducts"),
                                 QStringLiteral("Select DISTINCT PRODUCT, COMPANYCODE from ChemDB_ProductActives order by Product"));
    qryRegistrations = NewQuery(QStringLiteral("qryRegistrations"), QString());
    qryTargets = NewQuery(QStringLiteral("qryTargets"), QStringLiteral("Select Distinct PESTNAME, CompanyCode from ChemDB_Pest order by PESTNAME"));
    qryTargetProducts = NewQuery(QStringLiteral("qryTargetProducts"), QString());
    qryCountries = NewQuery(QStringLiteral("qryCountries"), QStringLiteral("Select * from ChemDB_Countries order by COUNTRY"));
    qryCountryActiveResidues =
        NewQuery(QStringLiteral("qryCountryActiveResidues"), QStringLiteral("Select * from ChemDB_CountryActiveResidues order by CONSTITUEN"));
    qryMRLHosts = NewQuery(QStringLiteral("qryMRLHosts"), QStringLiteral("Select * from ChemDB_ConstituentHostMRL"));
    qryVersion = NewQuery(QStringLiteral("qryVersion"), QStringLiteral("Select * from VERSION"));
    qryUnits = NewQuery(QStringLiteral("qryUnits"), QStringLiteral("Select * from ChemDB_Units"));
    qryTextSearch = NewQuery(QStringLiteral("qryTextSearch"), QString());
    qryProductsFill = NewQuery(QStringLiteral("qryProductsFill"), QStringLiteral("SELECT DISTINCT ChemDB_PRODUCT.Product") + QLatin1String(ProductJoins)
                                                                      + QStringLiteral(" ORDER BY ChemDB_PRODUCT.Product"));

    dsProducts = NewSource(QStringLiteral("dsProducts"), qryProducts);
    dsGroups = NewSource(QStringLiteral("dsGroups"), qryGroups);
    dsActives = NewSource(QStringLiteral("dsActives"), qryActives);
    dsProductActives = NewSource(QStringLiteral("dsProductActives"), qryProductActives);
    dsActiveProducts = NewSource(QStringLiteral("dsActiveProducts"), qryActiveProducts);
    dsRegistrations = NewSource(QStringLiteral("dsRegistrations"), qryRegistrations);
    dsTargets = NewSource(QStringLiteral("dsTargets"), qryTargets);
    dsTargetProducts = NewSource(QStringLiteral("dsTargetProducts"), qryTargetProducts);
    dsCountries = NewSource(QStringLiteral("dsCountries"), qryCountries);
    dsCountryActiveResidues = NewSource(QStringLiteral("dsCountryActiveResidues"), qryCountryActiveResidues);
    dsMRLHosts = NewSource(QStringLiteral("dsMRLHosts"), qryMRLHosts);
    ds = NewSource(QStringLiteral("ds"), nullptr);

    qryProducts->AfterScroll = [this](TDataSet* d) {
        if (gPageChanging)
            return;
        GetLastSelection(d);
        SetProductActivesSQL(gLastProduct, gLastNRACode);
        SetProductRegistrationsSQL(gLastProduct, gLastNRACode);
    };
    qryRegistrations->AfterScroll = [this](TDataSet* d) {
        GetLastSelection(d);
        RegistrationsScrolled();
    };
    for (TkxQuery* q : {qryActives, qryProductActives, qryActiveProducts, qryTargetProducts})
        q->AfterScroll = [this](TDataSet* d) { GetLastSelection(d); };
    for (TkxQuery* q : {qryProducts, qryActives, qryProductActives, qryRegistrations, qryTargetProducts, qryCountryActiveResidues})
        q->AfterOpen = [this](TDataSet* d) { SetDisplayTexts(d); };
}

TdmChemDB::~TdmChemDB()
{
    for (TDataSet* d : DataSets())
        d->AfterScroll = nullptr;
}

TkxQuery* TdmChemDB::NewQuery(const QString& name, const QString& sql)
{
    auto* q = new TkxQuery(this);
    q->SetName(name);
    q->SetDatabaseName(gDatabaseName);
    q->SetRequestLive(true);
    q->SetSQLText(sql);
    return q;
}

TDataSource* TdmChemDB::NewSource(const QString& name, TDataSet* dataSet)
{
    auto* source = new TDataSource(this);
    source->SetName(name);
    source->SetDataSet(dataSet);
    return source;
}

QString TdmChemDB::qryProductsStatic()
{
    return QStringLiteral("SELECT ChemDB_PRODUCT.*, ChemDB_COMPANY.COMP_NAME, ChemDB_HAZARD.LEVEL, ChemDB_Units.LongUnit, ChemDB_Units.Unit, "
                          "ChemDB_Units.Type, ChemDB_Units.Scale, ChemDB_Units.IsImperial, ChemDB_COMPANY.ADDRESS, ChemDB_COMPANY.CITY, "
                          "ChemDB_COMPANY.CODE, ChemDB_STATE.STATE_NAME, ChemDB_COMPANY.CONTACT, ChemDB_COMPANY.PHONE, ChemDB_COMPANY.NOTES, "
                          "ChemDB_COMPANY.FAX, ChemDB_COMPANY.FreeCall, ChemDB_COMPANY.Mobile, ChemDB_COMPANY.Email, ChemDB_COMPANY.WebSite, "
                          "ChemDB_HAZARD.Notes AS HazardNotes")
           + QLatin1String(ProductJoins) + QStringLiteral(" ORDER BY ChemDB_PRODUCT.Product");
}

QString TdmChemDB::qryProductsFillStatic()
{
    return QStringLiteral("SELECT DISTINCT ChemDB_PRODUCT.Product, 1 AS ID") + QLatin1String(ProductJoins) + QStringLiteral(" ORDER BY ChemDB_PRODUCT.Product");
}

QString TdmChemDB::qryProductActivesStaticSQL(bool tendro)
{
    const QString productJoin = tendro ? QStringLiteral("(ChemDB_CONSTIT.CompanyCode = ChemDB_PRODUCT.CompanyCode) AND (ChemDB_CONSTIT.PRODUCT = ChemDB_PRODUCT.PRODUCT)")
                                       : QStringLiteral("(ChemDB_CONSTIT.CompanyCode = ChemDB_PRODUCT.CompanyCode) AND (ChemDB_CONSTIT.PRODUCT = ChemDB_PRODUCT.PRODUCT) "
                                                        "AND (ChemDB_CONSTIT.NRACODE = ChemDB_PRODUCT.NRACODE)");
    const QString columns = QStringLiteral(
        "ChemDB_ACTIVE.CompanyCode, ChemDB_CONSTIT.PRODUCT, ChemDB_CONSTIT.NRACODE, ChemDB_ACTIVE.CONSTITUEN, ChemDB_ACTIVE.GROUPNAME, "
        "ChemDB_ACTIVE.ACTION, ChemDB_ACTIVE.LD50, ChemDB_ACTIVE.PRECAUTION, %1ChemDB_ACTIVE.TOXICTOBEE, ChemDB_ACTIVE.PROTECTANT, "
        "ChemDB_ACTIVE.ERADICANT, ChemDB_ACTIVE.DATEADDED, %2ChemDB_PRODUCT.INDUSTRYTYPE, ChemDB_PRODUCT.CHEMTYPE, %3ChemDB_CONSTIT.Sequence, "
        "ChemDB_CONSTIT.Amount");
    return QStringLiteral("SELECT ")
           + columns.arg(QStringLiteral("MAX(ChemDB_ACTIVE.INFO) AS INFO, "),
                         QStringLiteral("MIN(ChemDB_WINEWHP.WINERY) AS WINERY, MIN(ChemDB_WINEWHP.WHPTEXT) AS WHPTEXT, "),
                         QStringLiteral("ChemDB_Units.Unit AS DenominatorUnit, ChemDB_Units_1.Unit AS NumeratorUnit, "))
           + QStringLiteral(" FROM ((((ChemDB_CONSTIT INNER JOIN ChemDB_ACTIVE ON (ChemDB_CONSTIT.CompanyCode = ChemDB_ACTIVE.CompanyCode) AND "
                            "(ChemDB_CONSTIT.CONSTITUEN = ChemDB_ACTIVE.CONSTITUEN)) LEFT JOIN ChemDB_WINEWHP ON (ChemDB_ACTIVE.CompanyCode = "
                            "ChemDB_WINEWHP.CompanyCode) AND (ChemDB_ACTIVE.CONSTITUEN = ChemDB_WINEWHP.CONSTITUEN)) INNER JOIN ChemDB_PRODUCT ON ")
           + productJoin
           + QStringLiteral(") LEFT JOIN ChemDB_Units ON ChemDB_CONSTIT.DenominatorUnitID = ChemDB_Units.UnitID) LEFT JOIN ChemDB_Units AS "
                            "ChemDB_Units_1 ON ChemDB_CONSTIT.NumeratorUnitID = ChemDB_Units_1.UnitID WHERE (ChemDB_PRODUCT.REGISTERED <> 0) GROUP BY ")
           + columns.arg(QString(), QString(), QStringLiteral("ChemDB_Units.Unit, ChemDB_Units_1.Unit, "))
           + QStringLiteral(", ChemDB_PRODUCT.REGISTERED");
}

QString TdmChemDB::qryRegistrationsStaticSQL(bool tendro)
{
    return QStringLiteral("SELECT ChemDB_REGISTRY.*, ChemDB_PRODUCT.CHEMTYPE, ChemDB_Units.Unit, ChemDB_STATE.STATE_NAME, ChemDB_PRODUCT.INDUSTRYTYPE "
                          "FROM ((ChemDB_REGISTRY INNER JOIN ChemDB_PRODUCT ON ")
           + RegistryProductJoin(tendro)
           + QStringLiteral(") LEFT JOIN ChemDB_Units ON ChemDB_PRODUCT.UNITID = ChemDB_Units.UnitID) LEFT JOIN ChemDB_STATE ON "
                            "ChemDB_REGISTRY.STATE = ChemDB_STATE.STATE WHERE (ChemDB_PRODUCT.REGISTERED <> 0)");
}

QString TdmChemDB::qryTargetProductsStaticSQL(bool tendro)
{
    return QStringLiteral("SELECT ChemDB_REGISTRY.PESTNAME, ChemDB_REGISTRY.PRODUCT, ChemDB_REGISTRY.NRACODE, ChemDB_STATE.STATE_NAME, "
                          "ChemDB_Units.Unit, ChemDB_REGISTRY.LOW_MIX, ChemDB_REGISTRY.HI_MIX, ChemDB_REGISTRY.LOW_APP, ChemDB_REGISTRY.HI_APP, "
                          "ChemDB_REGISTRY.APP_NOTE, ChemDB_PRODUCT.CHEMTYPE, ChemDB_PRODUCT.INDUSTRYTYPE, ChemDB_REGISTRY.CompanyCode")
           + TargetJoins(tendro);
}

QString TdmChemDB::qryTargetProductsStaticSQL2(bool tendro)
{
    return (tendro ? QStringLiteral("SELECT ChemDB_REGISTRY.PRODUCT") : QStringLiteral("SELECT DISTINCT ChemDB_REGISTRY.PRODUCT")) + TargetJoins(tendro);
}

bool TdmChemDB::TendroData()
{
    return gCompanyCodes.Contains(cdccTendro);
}

void TdmChemDB::SetProductActivesSQL(const QString& product, const QString& nraCode)
{
    TRewriting rewriting(qryProductActives);
    ChemDB::CloseTb(qryProductActives);
    if (product.isEmpty())
        return;
    const bool tendro = TendroData();
    QString sql = qryProductActivesStaticSQL(tendro);
    sql.replace(QStringLiteral("MAX(ChemDB_ACTIVE.INFO)"), QStringLiteral("FIRST(IIF(ChemDB_ACTIVE.INFO IS NULL, '', ChemDB_ACTIVE.INFO))"),
                Qt::CaseInsensitive);
    ChemDB::InsertSQLWhere(sql, QStringLiteral("(ChemDB_CONSTIT.Product = :Product)"));
    if (!tendro)
        ChemDB::InsertSQLWhere(sql, QStringLiteral("(ChemDB_CONSTIT.NRACode = :NRACode)"));
    sql += QStringLiteral(" ORDER BY ChemDB_Active.CONSTITUEN");
    qryProductActives->SetSQLText(sql);
    SetCompanyCodesWhereForDataset(gCompanyCodes, qryProductActives, QStringLiteral("ChemDB_CONSTIT"));
    qryProductActives->ParamByName(QStringLiteral("Product"))->SetAsString(product);
    if (!tendro)
        qryProductActives->ParamByName(QStringLiteral("NRACode"))->SetAsString(nraCode);
    ChemDB::OpenTb(qryProductActives);
}

void TdmChemDB::SetProductRegistrationsSQL(const QString& product, const QString& nraCode)
{
    TRewriting rewriting(qryRegistrations);
    ChemDB::CloseTb(qryRegistrations);
    if (product.isEmpty())
        return;
    const bool tendro = TendroData();
    QString sql = qryRegistrationsStaticSQL(tendro);
    ChemDB::InsertSQLWhere(sql, QStringLiteral("ChemDB_REGISTRY.Product = :Product1"));
    if (!tendro) {
        ChemDB::InsertSQLWhere(sql, QStringLiteral("ChemDB_REGISTRY.NRACODE = :NRACode1"));
        ChemDB::InsertSQLWhere(sql, QStringLiteral("ChemDB_PRODUCT.NRACODE = :NRACode2"));
    }
    ChemDB::InsertSQLWhere(sql, QStringLiteral("ChemDB_PRODUCT.Product = :Product2"));
    sql += QStringLiteral(" ORDER BY ChemDB_REGISTRY.PESTNAME, ChemDB_STATE.STATE");
    qryRegistrations->SetSQLText(sql);
    SetCompanyCodesWhereForDataset(gCompanyCodes, qryRegistrations, QStringLiteral("ChemDB_Product"));
    SetIndustryTypeWhereForDataset(gIndustryTypes, qryRegistrations, QStringLiteral("ChemDB_Product"));
    SetChemTypeWhereForDataset(gChemTypes, qryRegistrations, QStringLiteral("ChemDB_Product"));
    for (const char* name : {"Product1", "Product2"})
        qryRegistrations->ParamByName(QLatin1String(name))->SetAsString(product);
    if (!tendro)
        for (const char* name : {"NRACode1", "NRACode2"})
            qryRegistrations->ParamByName(QLatin1String(name))->SetAsString(nraCode);
    if (RegistrationsShown && RegistrationsShown())
        ChemDB::OpenTb(qryRegistrations);
}

void TdmChemDB::SetTargetProductsSQL(const QString& pest, const QString& secondaryPest, const QString& stateName)
{
    TRewriting rewriting(qryTargetProducts);
    ChemDB::CloseTb(qryTargetProducts);
    if (pest.isEmpty())
        return;
    const bool tendro = TendroData();
    QString sql = qryTargetProductsStaticSQL(tendro);
    const QString inner = qryTargetProductsStaticSQL2(tendro);
    QStringList names;
    if (secondaryPest.isEmpty()) {
        sql += QStringLiteral(" WHERE (ChemDB_REGISTRY.PESTNAME = :Pest) ");
        names << QStringLiteral("Pest");
        if (!stateName.isEmpty()) {
            sql += QStringLiteral(" AND (ChemDB_STATE.STATE_NAME = :State1) ");
            names << QStringLiteral("State1");
        }
    } else if (!stateName.isEmpty()) {
        // The second target's registrations, of the products also registered against the first.
        sql += QStringLiteral(" WHERE ((ChemDB_REGISTRY.PESTNAME = :SecondaryPest) AND (ChemDB_STATE.State_Name = :State1)) AND  "
                              "(ChemDB_REGISTRY.PRODUCT IN    (")
               + inner + QStringLiteral("    WHERE (ChemDB_REGISTRY.PESTNAME = :Pest) AND (ChemDB_STATE.State_Name = :State2))  ) ");
        names << QStringLiteral("SecondaryPest") << QStringLiteral("State1") << QStringLiteral("Pest") << QStringLiteral("State2");
    } else {
        sql += QStringLiteral(" WHERE (ChemDB_REGISTRY.PESTNAME = :SecondaryPest) AND  (ChemDB_REGISTRY.PRODUCT IN    (") + inner
               + QStringLiteral("    WHERE (ChemDB_REGISTRY.PESTNAME = :Pest) )  ) ");
        names << QStringLiteral("SecondaryPest") << QStringLiteral("Pest");
    }
    if (!tendro) {
        for (const char* column : {"NRACODE", "LOW_MIX", "HI_MIX", "LOW_APP", "HI_APP", "APP_NOTE"})
            ReplaceFirst(sql, QStringLiteral("ChemDB_REGISTRY.%1,").arg(QLatin1String(column)),
                         QStringLiteral("FIRST(ChemDB_REGISTRY.%1) AS %1,").arg(QLatin1String(column)));
        sql += QStringLiteral(" GROUP BY ChemDB_REGISTRY.PESTNAME, ChemDB_REGISTRY.PRODUCT,ChemDB_STATE.STATE_NAME, ChemDB_Units.Unit, "
                              "ChemDB_PRODUCT.CHEMTYPE, ChemDB_PRODUCT.INDUSTRYTYPE, ChemDB_REGISTRY.CompanyCode ");
    }
    sql += QStringLiteral(" ORDER BY ChemDB_REGISTRY.Product, ChemDB_STATE.STATE_NAME ");
    qryTargetProducts->SetSQLText(sql);
    SetCompanyCodesWhereForDataset(gCompanyCodes, qryTargetProducts, QStringLiteral("ChemDB_REGISTRY"));
    SetIndustryTypeWhereForDataset(gIndustryTypes, qryTargetProducts, QStringLiteral("ChemDB_PRODUCT"));
    SetChemTypeWhereForDataset(gChemTypes, qryTargetProducts, QStringLiteral("ChemDB_PRODUCT"));
    for (const QString& name : names) {
        const QString value = name == QLatin1String("Pest") ? pest : name == QLatin1String("SecondaryPest") ? secondaryPest : stateName;
        qryTargetProducts->ParamByName(name)->SetAsString(value);
    }
    ChemDB::OpenTb(qryTargetProducts);
}

QString TdmChemDB::GetFirstProductForNRACode(const QString& nraCode)
{
    if (nraCode.isEmpty())
        return QString();
    TkxQuery q;
    q.SetDatabaseName(gDatabaseName);
    q.SetSQLText(QStringLiteral("SELECT MAX(PRODUCT) AS FirstProduct FROM ChemDB_RegisteredProducts WHERE (NRACode = :NRACode)"));
    q.ParamByName(QStringLiteral("NRACode"))->SetAsString(nraCode);
    if (!ChemDB::OpenTb(&q))
        return QString();
    return TextOf(q.FieldByName("FirstProduct"));
}

void TdmChemDB::GetLastSelection(TDataSet* dataSet)
{
    if (gPageChanging || !dataSet || !dataSet->Active() || dataSet->IsEmpty())
        return;
    const std::pair<const char*, QString*> fields[] = {{"CONSTITUEN", &gLastActive}, {"GROUPNAME", &gLastGroup},
                                                       {"PRODUCT", &gLastProduct},   {"NRACODE", &gLastNRACode},
                                                       {"CHEMTYPE", &gLastChemTypeCode}, {"PESTNAME", &gLastPest}};
    for (const auto& [name, target] : fields)
        if (TField* f = dataSet->FindField(QLatin1String(name)))
            *target = TextOf(f);
}

void TdmChemDB::RegistrationsScrolled()
{
    if (!ShowRateCaptions)
        return;
    const auto unitOf = [](TDataSet* d) {
        TField* f = d->Active() ? d->FindField(QStringLiteral("Unit")) : nullptr;
        return f ? TextOf(f).trimmed() : QString();
    };
    ShowRateCaptions(!unitOf(qryRegistrations).isEmpty() || !unitOf(qryTargetProducts).isEmpty());
}

void TdmChemDB::SetDisplayTexts(TDataSet* dataSet)
{
    const QString name = dataSet->Name();
    for (int i = 0; i < dataSet->FieldCount(); ++i) {
        TField* f = dataSet->Fields()[i];
        const QString field = f->FieldName();
        if (ChemDBDisplayText(name, field, nullptr).isNull())
            continue;
        f->OnGetText = [this, name, field](TField* sender, QString& text, bool) {
            text = ChemDBDisplayText(name, field, sender);
            if (name == QLatin1String("qryProducts") && field.compare(QLatin1String("LEVEL"), Qt::CaseInsensitive) == 0 && StyleHazardCaption)
                StyleHazardCaption(TextOf(qryProducts->FindField(QStringLiteral("SCHEDULE"))), TextOf(qryProducts->FindField(QStringLiteral("HazardNotes"))));
        };
    }
}

QString ChemDBDisplayText(const QString& dataSet, const QString& field, TField* value)
{
    const auto in = [&](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (field.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    const QString text = TextOf(value);
    const bool empty = text.trimmed().isEmpty();
    // A null result: the field keeps its own text.
    enum { None, Blank, Type, ValueBlank, Days, LD50, Amount, MRL, Note, Schedule } kind = None;
    if (dataSet == QLatin1String("qryProducts")) {
        if (in({"COMP_NAME", "BRAND", "LEVEL", "ADDRESS", "CITY", "STATE_NAME", "CONTACT", "PHONE", "FAX", "FreeCall", "Mobile", "Email",
                "WebSite", "CompanyCode"}))
            kind = Blank;
        else if (in({"CHEMTYPE"}))
            kind = Type;
        else if (in({"CHEMGROUP1", "LongUnit"}))
            kind = ValueBlank;
        else if (in({"WHPWINE", "WHPTABLE"}))
            kind = Days;
        else if (in({"SCHEDULE"}))
            kind = Schedule;
    } else if (dataSet == QLatin1String("qryActives")) {
        kind = in({"GROUPNAME", "ACTION"}) ? Blank : in({"LD50"}) ? ValueBlank : None;
    } else if (dataSet == QLatin1String("qryProductActives")) {
        kind = in({"CONSTITUEN", "GROUPNAME", "ACTION"}) ? Blank : in({"LD50"}) ? LD50 : in({"Amount"}) ? Amount : None;
    } else if (dataSet == QLatin1String("qryCountryActiveResidues")) {
        kind = in({"GROUPNAME"}) ? Blank : in({"MRL"}) ? MRL : None;
    } else if (dataSet == QLatin1String("qryRegistrations") || dataSet == QLatin1String("qryTargetProducts")) {
        kind = in({"LOW_MIX", "HI_MIX", "LOW_APP", "HI_APP"}) ? ValueBlank
               : (dataSet == QLatin1String("qryTargetProducts") && in({"APP_NOTE"})) ? Note
                                                                                      : None;
    }
    if (kind == None)
        return QString();
    const QString shown = [&]() -> QString {
        switch (kind) {
        case Blank:
            return QLatin1Char(' ') + text;
        case Type:
            return empty ? QStringLiteral("") : QLatin1Char(' ') + ChemDB::GetConsumableTypeDescriptionForChemType(text);
        case ValueBlank:
            return empty ? QStringLiteral("") : text + QLatin1Char(' ');
        case Days:
            return empty ? QStringLiteral("") : text + QStringLiteral(" day(s) ");
        case LD50:
            return text + QStringLiteral(" mg/kg ");
        case Amount: {
            TDataSet* d = value ? value->DataSet() : nullptr;
            const QString num = d && d->FindField(QStringLiteral("NumeratorUnit")) ? TextOf(d->FindField(QStringLiteral("NumeratorUnit"))) : QString();
            const QString den = d && d->FindField(QStringLiteral("DenominatorUnit")) ? TextOf(d->FindField(QStringLiteral("DenominatorUnit"))) : QString();
            return (text + QLatin1Char(' ') + num + QLatin1Char('/') + den).trimmed();
        }
        case MRL:
            return (value && !value->IsNull() ? QString::asprintf("%.2f ", value->AsFloat()) : QStringLiteral("0.00 ")) + QStringLiteral("mg/kg ");
        case Note:
            return text.trimmed();
        case Schedule:
            return (empty || text.trimmed() == QLatin1String("0")) ? QStringLiteral("") : text;
        default:
            return QStringLiteral("");
        }
    }();
    return shown.isNull() ? QStringLiteral("") : shown;
}

void TdmChemDB::UpdateVersionTable(TChemDBCompanyCode code, double versionDate)
{
    try {
        ChemDB::CloseTb(qryVersion);
        if (!ChemDB::OpenTb(qryVersion))
            return;
        const QString name = ChemDB_GetCompanyCodeNameForCompanyCode(code);
        if (qryVersion->IsEmpty()) {
            qryVersion->Append();
        } else if (qryVersion->FindField(QStringLiteral("CompanyCode"))) {
            if (qryVersion->Locate(QStringLiteral("CompanyCode"), name, loCaseInsensitive))
                qryVersion->Edit();
            else
                qryVersion->Append();
        } else {
            qryVersion->First();
            qryVersion->Edit();
        }
        qryVersion->FieldByName("VersionDate")->SetAsFloat(versionDate);
        SetCompanyCodeField(qryVersion, name);
        qryVersion->Post();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ChemDB::CancelIfEditing(qryVersion);
        ShowModuleError(QStringLiteral("dbChemDB.UpdateVersionTable()"), e);
    }
}

void TdmChemDB::ClearVersionTable(TChemDBCompanyCode code)
{
    try {
        ChemDB::CloseTb(qryVersion);
        TkxQuery q;
        q.SetDatabaseName(gDatabaseName);
        q.SetSQLText(QStringLiteral("DELETE FROM Version WHERE (Version.CompanyCode = :CompanyCode)"));
        q.ParamByName(QStringLiteral("CompanyCode"))->SetAsString(ChemDB_GetCompanyCodeNameForCompanyCode(code));
        q.ExecSQL();
        ChemDB::OpenTb(qryVersion);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowModuleError(QStringLiteral("dbChemDB.ClearVersionTable()"), e);
    }
}

void TdmChemDB::ClearDDFInfoTable()
{
    try {
        TkxQuery q;
        q.SetDatabaseName(gDatabaseName);
        q.SetSQLText(QStringLiteral("DELETE FROM ZDDFInfo"));
        q.ExecSQL();
    } catch (const std::exception&) {
    }
}

TdmChemDB* dmChemDB()
{
    return Module;
}

TComponent* CreateChemDBDataModule()
{
    if (Module)
        return Module;
    try {
        Module = new TdmChemDB;
    } catch (const std::exception& e) {
        ChemDB::ForceDefaultCursor();
        ChemDB::ShowChemDBMessage(Application->Title(), QStringLiteral("Error"),
                                  QStringLiteral("Unable to create Chemical Database Data module...\n\n") + QString::fromUtf8(e.what()), ChemDB::pmError,
                                  ChemDB::pmCenter);
        return nullptr;
    }
    return Module;
}

void DestroyChemDBDataModule()
{
    delete Module;
    Module = nullptr;
}

TComponent* ChemDBDataModule()
{
    return Module;
}

// --- List fillers -----------------------------------------------------------------------------------

QString FillSQL(const QString& routine)
{
    struct TFiller {
        const char* Routine;
        const char* SQL;
        const char* CompanyPrefix;
        const char* IndustryPrefix;
    };
    static const TFiller fillers[] = {
        {"FillPests", "SELECT PESTNAME, 1 AS ID FROM ChemDB_PEST GROUP BY PESTNAME ORDER BY PESTNAME", "ChemDB_PEST", ""},
        {"FillStates", "Select STATE_NAME,1 as ID from ChemDB_STATE GROUP BY STATE_NAME ORDER BY STATE_NAME", "", ""},
        {"FillCountries", "SELECT COUNTRY, 1 AS ID FROM ChemDB_Countries GROUP BY COUNTRY ORDER BY COUNTRY", "ChemDB_Countries", ""},
        {"FillRegisteredProducts", "", "ChemDB_Product", "ChemDB_Product"},
        {"FillUnRegisteredProducts", "SELECT PRODUCT, 1 AS ID FROM ChemDB_UnRegisteredProducts GROUP BY PRODUCT ORDER BY PRODUCT",
         "ChemDB_UnRegisteredProducts", "ChemDB_UnRegisteredProducts"},
        {"FillGroups", "SELECT GROUPNAME, 1 AS ID FROM ChemDB_Groups GROUP BY GROUPNAME ORDER BY GROUPNAME", "ChemDB_Groups", ""},
        {"FillActives", "SELECT CONSTITUEN, 1 AS ID FROM ChemDB_ACTIVE GROUP BY CONSTITUEN ORDER BY CONSTITUEN", "ChemDB_ACTIVE", ""},
        {"FillHazardLevels",
         "SELECT SCHEDULE, IIf(SCHEDULE Is Not Null, LEVEL & ' [' & SCHEDULE & ']', '<None>') AS AHAZARDLEVEL, 1 AS ID FROM "
         "CHEMDB_REGISTEREDPRODUCTS GROUP BY SCHEDULE, IIf(SCHEDULE Is Not Null, LEVEL & ' [' & SCHEDULE & ']', '<None>') ORDER BY SCHEDULE, "
         "IIf(SCHEDULE Is Not Null, LEVEL & ' [' & SCHEDULE & ']', '<None>')",
         "ChemDB_RegisteredProducts", "ChemDB_RegisteredProducts"},
        {"FillBrands", "SELECT BRAND, 1 AS ID FROM ChemDB_RegisteredProducts GROUP BY BRAND ORDER BY BRAND", "ChemDB_RegisteredProducts",
         "ChemDB_RegisteredProducts"},
        {"FillGroupModes", "SELECT DESCRIPT, 1 AS ID FROM ChemDB_MODEDESC GROUP BY DESCRIPT ORDER BY DESCRIPT", "ChemDB_MODEDESC", ""},
        {"FillUnits", "SELECT Unit, UnitID FROM ChemDB_Units GROUP BY Unit, UnitID ORDER BY Unit", "", ""},
    };
    for (const TFiller& f : fillers) {
        if (routine != QLatin1String(f.Routine))
            continue;
        QString sql = *f.SQL ? QString::fromLatin1(f.SQL) : TdmChemDB::qryProductsFillStatic();
        if (*f.CompanyPrefix) {
            const QString c = GetCompanyCodesSQLWhere(gCompanyCodes, QLatin1String(f.CompanyPrefix));
            if (!c.isEmpty())
                ChemDB::InsertSQLWhere(sql, QLatin1Char('(') + c + QLatin1Char(')'));
        }
        if (*f.IndustryPrefix) {
            const QString c = GetIndustryTypesSQLWhere(gIndustryTypes, QLatin1String(f.IndustryPrefix));
            if (!c.isEmpty())
                ChemDB::InsertSQLWhere(sql, QLatin1Char('(') + c + QLatin1Char(')'));
        }
        return sql;
    }
    return QString();
}

namespace {

void Fill(QObject* target, const char* routine, const char* textField, const char* idField, bool mapped = false)
{
    try {
        ChemDB::FillObject(target, FillSQL(QLatin1String(routine)), QLatin1String(textField), QLatin1String(idField), mapped);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ChemDB::ForceDefaultCursor();
        ChemDB::ShowChemDBError(QStringLiteral("dbChemDB.%1()\n\n%2").arg(QLatin1String(routine), QString::fromUtf8(e.what())));
    }
}

} // namespace

void FillPests(QObject* target)
{
    Fill(target, "FillPests", "PESTNAME", "ID");
}

void FillStates(QObject* target)
{
    Fill(target, "FillStates", "STATE_NAME", "ID");
}

void FillCountries(QObject* target)
{
    Fill(target, "FillCountries", "COUNTRY", "ID");
}

void FillRegisteredProducts(QObject* target)
{
    Fill(target, "FillRegisteredProducts", "PRODUCT", "ID");
}

void FillUnRegisteredProducts(QObject* target)
{
    Fill(target, "FillUnRegisteredProducts", "PRODUCT", "ID");
}

void FillGroups(QObject* target)
{
    Fill(target, "FillGroups", "GROUPNAME", "ID");
}

void FillActives(QObject* target)
{
    Fill(target, "FillActives", "CONSTITUEN", "ID");
}

void FillHazardLevels(QObject* target)
{
    Fill(target, "FillHazardLevels", "AHAZARDLEVEL", "ID");
}

void FillBrands(QObject* target)
{
    Fill(target, "FillBrands", "BRAND", "ID");
}

void FillGroupModes(QObject* target)
{
    Fill(target, "FillGroupModes", "DESCRIPT", "ID");
}

void FillUnits(QObject* target)
{
    Fill(target, "FillUnits", "Unit", "UnitID", true);
}

QString WhereCC(const QString& companyCodeName, const QString& tablePrefix)
{
    const QString prefix = tablePrefix.trimmed().isEmpty() ? QString() : tablePrefix.trimmed() + QLatin1Char('.');
    return QStringLiteral(" WHERE (") + prefix + QStringLiteral("CompanyCode = ") + ChemDB::Quote(companyCodeName) + QStringLiteral(") ");
}

void SetCompanyCodeField(TDataSet* dataSet, const QString& companyCodeName)
{
    if (!dataSet || !dataSet->FindField(QStringLiteral("CompanyCode")))
        return;
    if (dataSet->State() == dsEdit || dataSet->State() == dsInsert || dataSet->State() == dsSetKey)
        dataSet->FieldByName("CompanyCode")->SetAsString(companyCodeName);
}

QString GetFieldListForTableAsCSV(const QString& tableName)
{
    // A table's name only: anything else is not spliced into the statement.
    const QString name = tableName.trimmed();
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plainName.match(name).hasMatch())
        return QString();
    std::unique_ptr<TkxQuery> q(ChemDB::CreateQuery(QStringLiteral("SELECT TOP 1 * FROM [%1]").arg(name)));
    QStringList names;
    for (int i = 0; q->Active() && i < q->FieldCount(); ++i)
        names << QLatin1Char('[') + q->Fields()[i]->FieldName() + QLatin1Char(']');
    return names.join(QStringLiteral(" , "));
}
