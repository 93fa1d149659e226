#include "Shared/db/dbLSData.h"

#include "Shared/Common/EditOrDelete.h"
#include "Shared/Shell/Country.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/db/GlobalModules.h"
#include "src/Platform/Data/Fields.h"

#include <QHash>

TLSData* LSData()
{
    return dynamic_cast<TLSData*>(GlobalDataModule(QStringLiteral("TLSData")));
}

namespace {

// The datasets of the module, in its order; tables carry their table name.
struct TLSTableDef {
    const char* Name;
    const char* Table;
    bool FilterByID;
};
const TLSTableDef LSTables[] = {
    {"SubCategories", "LS_SubCats", false}, {"Categories", "LS_Categories", false}, {"MobsList", "LS_MobsList", true},
    {"LADiary", "La_Diary", true},          {"StkdPdks", "LS_StkdPdks", true},      {"Mobrecs", "LS_MobRecs", true},
    {"MobStats", "LS_MobStats", true},      {"Harvest", "LS_Harvest", true},        {"MateSires", "LS_MateSires", true},
    {"SaleClasses", "ls_saleclasses", false}, {"WoolBrands", "LS_WoolList", false}, {"HarvTypes", "LS_HarvestTypes", false},
    {"Moves", "LS_Moves", true},            {"SRSubCategories", "LS_SRSubCats", true},
};
const char* const LSDataOrder[] = {
    "SubCategories", "Categories", "MobsList", "LADiary", "StkdPdks", "Mobrecs", "MobStats", "Bthrecs", "NumRecs", "PdkRecs", "SupRecs",
    "VetRecs", "MatRecs", "HarRecs", "Harvest", "StockedPaddocks", "MobMovements", "ReconReps", "AgeSexCat", "StockingRates",
    "EmptyPaddocks", "MateSires", "SaleClasses", "PrgRecs", "WoolBrands", "BirthReps", "PregReps", "MatingReps1", "AuditTrail",
    "ProdRecs", "HarvTypes", "StockRatesAnyDate", "StkRateReports", "MobWeightsReport", "WeightRangeRep", "ReconReps2", "PurchReps",
    "SalesRpt", "SalesBySaleGroups", "Agtrecs", "PchRecs", "SalRecs", "TrnRecs", "AgtAwayRecs", "AgtReturnRecs", "MatSireRecs",
    "QVStationsandPdks", "SANS", "KelmGrpSalesRecs", "KelmGrpSalesRecsRpt", "KelmGroupSalesBySaleGroups", "KelmAuditTrail",
    "KelmPurchReps", "Moves", "MovRecs", "AlterRecs", "SplitRecs", "GroupNameChangeRecs", "SRSubCategories", "SRReclassRecs",
    "ReconReps3", "LSErrorRecs", "AttRecsFull", "SANSOrvane", "ShearingRecs", "ShippingRecs", "SAN_ORVBrowseQry", "RationsRep",
    "MovRecs_SQLServer", "PchRecs_SQLServer", "SalRecs_SQLServer", "AgtAwayRecs_SQLServer", "AgtReturnRecs_SQLServer",
    "AgtRecs_SQLServer", "SplitRecs_SQLServer", "TrnRecs_SQLServer", "KelmGrpSalesRecs_SQLServer", "KelmGroupSalesBySaleGroups_SQLServer",
    "BthRecs_SQLServer", "KelmAuditTrail_SQLServer", "AttRecs_SQLServer", "WeaningRecs", "KelmBreederDetails", "NumRecs_SQLServer_Kelm",
    "LSErrorRecs_SQLServer", "SalRecs_Kelm_SR_Sale", "KelmGrpSalesRecs_SRSale", "AttRecs", "AttRecs_SQLServerOrig",
    "ShearingRecs_SQLServer", "VetRecs_ORV",
};

const QString StationsAndPdksSQL = QStringLiteral("select * from QV_UniqueStationsandPdks\nwhere farmid=-10");

bool IsServerTwin(const QString& name)
{
    return name.contains(QLatin1String("_SQLServer")) || name.endsWith(QLatin1String("_SR_Sale"))
        || name.endsWith(QLatin1String("_SRSale"));
}

bool IsName(const QString& name, const char* other)
{
    return name.compare(QLatin1String(other), Qt::CaseInsensitive) == 0;
}

// Money columns are shown as currency; weights, rates and stocking rates with their own formats.
void FormatLivestockField(TField* field)
{
    static const QStringList money{"Cost", "TotCost", "MiscCosts", "MiscIncome", "PriceKg", "PricePerHead", "TotVal", "CostPerHead",
                                   "SkinsPerHead", "UnitPrice"};
    static const QStringList threeDecimals{"AvgWeight", "RateHd", "TotalYield"};
    static const QStringList twoDecimals{"Percentage", "Sire Percentage", "Multiples", "Dse", "CsIn", "BodyWgt"};
    const QString& name = field->FieldName();
    if (money.contains(name, Qt::CaseInsensitive)) {
        if (auto* f = dynamic_cast<TFloatField*>(field))
            f->SetCurrency(true);
    } else if (threeDecimals.contains(name, Qt::CaseInsensitive)) {
        field->SetDisplayFormat(QStringLiteral("########.###"));
    } else if (twoDecimals.contains(name, Qt::CaseInsensitive)) {
        field->SetDisplayFormat(QStringLiteral("########.##"));
    } else if (IsName(name, "StkRate")) {
        field->SetDisplayFormat(QStringLiteral("#########.#"));
    }
}

// The notice fields shown in the notice list; the others stay out of sight.
const QStringList SANSVisible{"Station", "SAN No", "SANDisplayType", "Date", "Time", "ConsignedFrom", "ConsignedTo", "DocumentRef"};
const QStringList SANSOrvaneVisible{"FarmName", "ORVSanNo", "Date", "Type", "SANStatusDisplay", "Tally", "RemainingTally",
                                    "ORVDescription", "ReferenceNo", "OtherParty", "Owner", "Company", "PreparedBy"};
const QHash<QString, QString>& NoticeLabels()
{
    static const QHash<QString, QString> labels{
        {"emaildate", "Last Sent~to QNB"},   {"printdate", "Last~Printed"},          {"documentref", "Document~Reference #"},
        {"orvsanno", "SAN~Number"},          {"orvdescription", "Description"},      {"referenceno", "Reference~Number"},
        {"preparedby", "Data Entry User"}};
    return labels;
}

// Fields whose visibility follows the cattle-station setting: shown with it (true) or without it.
struct TCattleField {
    const char* DataSet;
    const char* Field;
    bool ShownWithSetting;
};
const TCattleField CattleFields[] = {
    {"SalesBySaleGroups", "SaleGroupDisplay", true}, {"SalesRpt", "AvgWeight", true},         {"SalesRpt", "DressedorLiveWeight", true},
    {"SalesRpt", "PriceDetails", true},              {"SalesRpt", "Comments", true},          {"PchRecs", "SANid", true},
    {"PchRecs", "Station", true},                    {"PchRecs", "ConsignedFrom", true},      {"PchRecs", "ConsignedTo", true},
    {"PurchReps", "SANid", true},                    {"PurchReps", "Station", true},          {"PurchReps", "ConsignedFrom", true},
    {"PurchReps", "ConsignedTo", true},              {"PurchReps", "AvgWeight", true},        {"PurchReps", "DressedorLiveWeight", true},
    {"PurchReps", "PriceDetails", true},             {"Agtrecs", "AvgWeight", true},          {"Agtrecs", "DressedorLiveWeight", true},
    {"Agtrecs", "PriceDetails", true},               {"AgtAwayRecs", "AvgWeight", true},      {"AgtAwayRecs", "DressedorLiveWeight", true},
    {"AgtAwayRecs", "PriceDetails", true},           {"AgtReturnRecs", "AvgWeight", true},    {"AgtReturnRecs", "DressedorLiveWeight", true},
    {"AgtReturnRecs", "PriceDetails", true},         {"TrnRecs", "AvgWeight", true},          {"TrnRecs", "DressedorLiveWeight", true},
    {"TrnRecs", "PriceDetails", true},               {"SalesBySaleGroups", "DressedorLiveWeight", false},
    {"SalesRpt", "Supplier", false},                 {"PurchReps", "Supplier", false},        {"Agtrecs", "Supplier", false},
    {"TrnRecs", "Supplier", false},
};

} // namespace

TLSData::TLSData(TComponent* owner)
    : TDataModule(owner, QStringLiteral("TLSData"))
{
    FDesignSQL.SetOwnsObjects(true);
    const QList<TLSDataQueryDef> defs = LSDataQueryDefs();
    for (const char* entry : LSDataOrder) {
        const QString name = QString::fromLatin1(entry);
        bool made = false;
        for (const TLSTableDef& t : LSTables)
            if (name == QLatin1String(t.Name)) {
                TkxTable* table = AddTable(name, QString::fromLatin1(t.Table), t.FilterByID);
                DeclareFieldsFromColumns(table);
                AttachEditDeleteLog(table, table->TableName());
                made = true;
            }
        if (made)
            continue;
        if (name == QLatin1String("QVStationsandPdks")) {
            AddQuery(name, StationsAndPdksSQL, true);
            continue;
        }
        if (name == QLatin1String("SANS")) {
            TkxQuery* sans = AddQuery(name,
                                      QStringLiteral("SELECT QV_ALLSANS.* FROM QV_ALLSANS\n"
                                                     "ORDER BY QV_ALLSANS.[DATE] DESC, QV_ALLSANS.Jobno DESC, QV_ALLSANS.[SAN No] DESC"),
                                      true);
            sans->ControlType().Add(QStringLiteral("Cancelled;CheckBox;True;False"));
            DeclareFieldsFromColumns(sans);
            DeclareCalculated(sans, QStringLiteral("SANDisplayType"), ftString, 50);
            DeclareCalculated(sans, QStringLiteral("StatusDisplay"), ftString, 20);
            ChainEvent(sans->BeforeOpen, [this](TDataSet* ds) { SANSBeforeOpen(ds); });
            sans->OnCalcFields = [](TDataSet* ds) { SANSCalcFields(ds); };
            continue;
        }
        for (const TLSDataQueryDef& d : defs) {
            if (d.Name != name)
                continue;
            TkxQuery* q = AddQuery(name, d.ServerDialect ? QString() : d.SQL, d.FilterByID);
            if (d.ServerDialect)
                q->SetSQLTextLater([stem = d.SQL] { return ServerDialectSQL(stem); });
            // The server texts and the crosstab make their fields afresh at every opening.
            if (!IsServerTwin(name) && name != QLatin1String("AgeSexCat"))
                DeclareFieldsFromColumns(q);
            if (!d.Table.isEmpty())
                AttachEditDeleteLog(q, d.Table);
        }
    }

    // What the module's descriptions add to some of its queries.
    TkxQuery* weights = Query(QStringLiteral("WeightRangeRep"));
    weights->ParamByName(QStringLiteral("Lo"))->SetDataType(ftFloat);
    weights->ParamByName(QStringLiteral("Lo"))->SetAsFloat(1500);
    weights->ParamByName(QStringLiteral("Hi"))->SetDataType(ftFloat);
    weights->ParamByName(QStringLiteral("Hi"))->SetAsFloat(0);
    for (const char* sales : {"SalesRpt", "SalesBySaleGroups", "KelmGroupSalesBySaleGroups", "KelmGrpSalesRecsRpt"})
        Query(QString::fromLatin1(sales))->ControlType().Add(QStringLiteral("DressedOrLiveWeight;CheckBox;Yes;No"));
    TkxQuery* orvane = Query(QStringLiteral("SANSOrvane"));
    orvane->ControlType().Add(QStringLiteral("OtherParty;CustomEdit;ebOtherParty;F"));
    for (TkxQuery* q : {orvane, Query(QStringLiteral("SAN_ORVBrowseQry"))}) {
        DeclareCalculated(q, QStringLiteral("SANStatusDisplay"), ftString, 20);
        DeclareCalculated(q, QStringLiteral("SANDisplayType"), ftString, 50);
        // The notice headers of every dataset show the captions of their type and status.
        q->OnCalcFields = [](TDataSet* ds) {
            ds->FieldByName("SANStatusDisplay")->SetAsString(GetSANStatusCaption(ds->FieldByName("Status")->AsString()));
            ds->FieldByName("SANDisplayType")->SetAsString(GetORVSANTypes(ds->FieldByName("SANType")->AsInteger()));
        };
    }
    for (const char* name : {"SalRecs", "KelmGrpSalesRecs"})
        DeclareLookup(DataSet(QString::fromLatin1(name)), QStringLiteral("SalesClass"), ftString, 20, DataSet(QStringLiteral("SaleClasses")),
                      QStringLiteral("SalesClassID"), QStringLiteral("SalesClassID"), QStringLiteral("className"));
    DeclareCalculated(DataSet(QStringLiteral("PdkRecs")), QStringLiteral("Edited"), ftBoolean);
    DataModuleCreate();
}

TLSData::~TLSData() = default;

void TLSData::DataModuleCreate()
{
    for (const char* name : {"PchRecs", "SalRecs", "KelmGrpSalesRecs"})
        AddHealthStatusField(Query(QString::fromLatin1(name)));
    for (TDataSet* ds : DataSets())
        if (auto* q = dynamic_cast<TkxQuery*>(ds))
            AddDesignSQL(FDesignSQL, q);
}

QString TLSData::DesignSQL(const QString& queryName) const
{
    const int i = FDesignSQL.IndexOf(queryName);
    return i < 0 ? QString() : static_cast<const TRecSQL*>(FDesignSQL.Objects(i))->SQL();
}

void TLSData::AddHealthStatusField(TkxQuery* query)
{
    if (query->FindField("HealthStatusEntered")
        || !query->Text().contains(QLatin1String("HealthStatusEntered"), Qt::CaseInsensitive))
        return;
    query->Close();
    TField* f = CreateFieldOfType(ftSmallint, this);
    f->SetName(FieldComponentName(query, QStringLiteral("HealthStatusEntered")));
    f->SetFieldName(QStringLiteral("HealthStatusEntered"));
    f->SetDataSet(query);
}

QString TLSData::GetSANTypeCaption(int sanType)
{
    const bool kelm = ProgramFlags.KelmCompanyFlag;
    switch (sanType & 0xFF) {
    case 0: return QStringLiteral("External Sale");
    case 1: return QStringLiteral("External Purchase");
    case 2: return kelm ? QStringLiteral("Group Transfer In") : QStringLiteral("Transfers In");
    case 3: return kelm ? QStringLiteral("Group Transfer") : QStringLiteral("Transfers Out");
    case 4: return QStringLiteral("Agistments In");
    case 5: return QStringLiteral("Agistments Out");
    case 6: return QStringLiteral("Agistment Returns");
    case 7: return QStringLiteral("Agistments Away");
    case 8: return QStringLiteral("External Stock Movement Wool");
    case 9: return QStringLiteral("External Stock Movement Produce");
    case 10: return QStringLiteral("External Stock Movement Milk");
    case 11:
    case 13: return QStringLiteral("Stock Adjustment");
    case 12: return QStringLiteral("Memo");
    default: return QString();
    }
}

QString TLSData::GetORVSANTypes(int sanType)
{
    switch (sanType & 0xFF) {
    case 0: return QStringLiteral("External Stock Movement Livestock");
    case 1: return QStringLiteral("Stock Purchase");
    case 2:
    case 3: return QStringLiteral("Stock Transfer");
    default: return GetSANTypeCaption(sanType);
    }
}

QString TLSData::GetSANStatusCaption(const QString& status)
{
    const QString s = status.toUpper();
    if (s == QLatin1String("B"))
        return QStringLiteral("Cancelled");
    if (s == QLatin1String("O"))
        return QStringLiteral("Open");
    if (s == QLatin1String("C"))
        return QStringLiteral("Closed");
    if (s == QLatin1String("R"))
        return QStringLiteral("Re-Opened");
    return QString();
}

void TLSData::ResetStationsAndPdksSQL()
{
    Query(QStringLiteral("QVStationsandPdks"))->SetSQLText(QStringLiteral("SELECT * FROM QV_UniqueStationsandPdks WHERE (FarmID = -10) "));
}

void TLSData::ApplyCattleStationSetting(TDataSet* dataSet, TField* field)
{
    const bool on = ProgramFlags.CattleStation || ProgramFlags.KelmCompanyFlag;
    for (const TCattleField& c : CattleFields)
        if (IsName(dataSet->Name(), c.DataSet) && IsName(field->FieldName(), c.Field))
            field->SetVisible(c.ShownWithSetting == on);
    if (IsName(dataSet->Name(), "SalesRpt") && IsName(field->FieldName(), "SaleGroup"))
        field->SetDisplayLabel(on ? QStringLiteral("Sale~Group") : QStringLiteral("Sub~Category"));
}

void TLSData::SetCattleStationFields()
{
    FCattleStationApplied = true;
    for (const char* name : {"SalesBySaleGroups", "SalesRpt", "PchRecs", "PurchReps", "Agtrecs", "AgtAwayRecs", "AgtReturnRecs", "TrnRecs"}) {
        TDataSet* ds = DataSet(QString::fromLatin1(name));
        for (int i = 0; i < ds->Fields().Count(); ++i)
            ApplyCattleStationSetting(ds, ds->Fields().Fields(i));
    }
}

void TLSData::DressField(TDataSet* dataSet, TField* field)
{
    FormatLivestockField(field);
    const QString& ds = dataSet->Name();
    const QString& name = field->FieldName();
    if (FCattleStationApplied)
        ApplyCattleStationSetting(dataSet, field);
    if (ds == QLatin1String("SANS") || ds == QLatin1String("SANSOrvane")) {
        const QStringList& visible = ds == QLatin1String("SANS") ? SANSVisible : SANSOrvaneVisible;
        field->SetVisible(visible.contains(name, Qt::CaseInsensitive));
        if (const auto label = NoticeLabels().constFind(name.toLower()); label != NoticeLabels().constEnd())
            field->SetDisplayLabel(*label);
    }
    if (ds == QLatin1String("SANS")) {
        if (IsName(name, "SAN No"))
            field->OnGetText = [](TField* f, QString& text, bool) { text = f->AsString(); };
        else if (IsName(name, "ConsignedFrom"))
            field->OnGetText = [](TField* f, QString& text, bool) { ConsignedGetText(f, text, true); };
        else if (IsName(name, "ConsignedTo"))
            field->OnGetText = [](TField* f, QString& text, bool) { ConsignedGetText(f, text, false); };
    }
    if (ds == QLatin1String("SANSOrvane")) {
        if (IsName(name, "Date"))
            field->SetDisplayLabel(QStringLiteral("SAN~Date"));
        if (IsName(name, "Tally") || IsName(name, "RemainingTally"))
            field->SetDisplayFormat(QStringLiteral("#,##0.###"));
    }
    if ((ds == QLatin1String("SANSOrvane") || ds == QLatin1String("SAN_ORVBrowseQry")) && IsName(name, "ORVDescription"))
        field->OnGetText = [](TField* f, QString& text, bool) { text = f->AsString(); };
    if (ds == QLatin1String("WoolBrands") && IsName(name, "Descr"))
        field->OnGetText = [](TField* f, QString& text, bool) {
            const QString descr = f->AsString();
            const TCountry* country = CurrentCountry();
            text = country && country->IsCountry(1) ? f->DataSet()->FieldByName("LongName")->AsString() + QStringLiteral(" (") + descr
                                                + QLatin1Char(')')
                                          : descr;
        };
}

void TLSData::SANSBeforeOpen(TDataSet* dataSet)
{
    const QString s = ProgramFlags.LSShortSAN;
    const bool kelm = ProgramFlags.KelmCompanyFlag;
    const auto label = [dataSet](const char* field, const QString& text) {
        if (TField* f = dataSet->FindField(field))
            f->SetDisplayLabel(text);
    };
    label("SAN No", s + QStringLiteral("~Number"));
    label("SANTypeDisplay", s + QStringLiteral("~Type"));
    label("SANDisplayType", s + QStringLiteral("~Type"));
    label("Date", s + QStringLiteral("~Date"));
    label("Time", s + QStringLiteral("~Time"));
    label("ConsignedFrom", kelm ? QStringLiteral("Consigned~From or Herd") : QStringLiteral("Consigned~From"));
    label("ConsignedTo", kelm ? QStringLiteral("Consigned~To or Herd") : QStringLiteral("Consigned~To"));
    if (TField* ref = dataSet->FindField("DocumentRef")) {
        ref->SetVisible(!kelm);
        ref->SetDisplayLabel(QStringLiteral("Reference~Number"));
    }
}

void TLSData::SANSCalcFields(TDataSet* dataSet)
{
    dataSet->FieldByName("SANDisplayType")->SetAsString(GetSANTypeCaption(dataSet->FieldByName("SANType")->AsInteger()));
    dataSet->FieldByName("StatusDisplay")->SetAsString(GetSANStatusCaption(dataSet->FieldByName("Status")->AsString()));
}

void TLSData::ConsignedGetText(TField* sender, QString& text, bool from)
{
    text = sender->AsString();
    if (!ProgramFlags.KelmCompanyFlag)
        return;
    TDataSet* ds = sender->DataSet();
    const auto value = [ds](const char* field) { return ds->FieldByName(field)->AsString(); };
    const auto either = [&value](const char* a, const char* b) { return value(a).isEmpty() ? value(b) : value(a); };
    switch (ds->FieldByName("SANType")->AsInteger() & 0x7F) {
    case 0: text = from ? value("FromHerd") : value("ToSupplier"); break;
    case 1: text = from ? value("FromSupplier") : value("FromHerd"); break;
    case 2: text = from ? value("FromClient") : value("FromHerd"); break;
    case 3: text = from ? value("FromHerd") : value("ToClient"); break;
    case 4: text = from ? either("FromClient", "ToHerd") : value("FromHerd"); break;
    case 5: text = from ? value("FromHerd") : either("ToClient", "ToHerd"); break;
    case 6: text = from ? either("FromClient", "FromHerd") : value("ToHerd"); break;
    case 7: text = from ? value("FromHerd") : either("ToClient", "ToHerd"); break;
    default: break;
    }
}

void CloseLSDataDatasets()
{
    if (TLSData* data = LSData())
        data->CloseDataSets();
}
