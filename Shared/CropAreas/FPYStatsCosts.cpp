#include "Shared/CropAreas/FPYStatsCosts.h"

#include "Shared/CropAreas/BudgetMode.h"
#include "Shared/CropAreas/CroppingRecsQueries.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/Common/RecsCvt.h"
#include "Shared/Common/URI.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/db/SQLParams.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/DataErrors.h"
#include "src/Platform/Data/Engine.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"

#include <QMap>
#include <QScopeGuard>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace {

TDbConnection& TotalsConnection()
{
    TDatabase* db = CurrentDatabase();
    if (!db->Connected())
        db->Open();
    return *db->Connection();
}

TDbParamLookup ParamsLookup(const TSQLParams& params)
{
    // A long list (the paddocks of a run) is looked up through a table of its names.
    std::shared_ptr<QHash<QString, const TSQLParam*>> byName;
    if (params.size() > 16) {
        byName = std::make_shared<QHash<QString, const TSQLParam*>>();
        for (const TSQLParam& p : params) {
            const QString key = p.Name.toLower();
            if (!byName->contains(key))
                byName->insert(key, &p);
        }
    }
    return [&params, byName](const QString& name, Variant& value, TFieldType& type) {
        const TSQLParam* found = nullptr;
        if (byName) {
            found = byName->value(name.toLower());
        } else {
            // The names as the text spells them first; then without regard to case.
            for (const TSQLParam& p : params)
                if (p.Name.size() == name.size() && p.Name == name) {
                    found = &p;
                    break;
                }
            for (size_t i = 0; !found && i < params.size(); ++i)
                if (params[i].Name.compare(name, Qt::CaseInsensitive) == 0)
                    found = &params[i];
        }
        if (!found)
            return false;
        value = found->Value;
        type = found->Type;
        return true;
    };
}

// Whether a post of the dataset's rows stamps each row's client and URI (the lists module's hook on
// the dataset's connection): the totals' own statements stamp them as such a post would.
bool PostsStampRows()
{
    const auto* db = dynamic_cast<const TkxDatabase*>(CurrentDatabase());
    return db && db->BeforePost;
}

bool IsMissingURI(const Variant& uri)
{
    return VarIsNull(uri) || uri.toString().isEmpty() || uri.toString() == QLatin1String("0");
}

// The paddock-season condition and the plan-link condition of the totals, with their values bound.
const QString SeasonWhere = QStringLiteral(" WHERE (PdkID = :PdkID) AND ([Year] = :Year) ");
const QString PlanLinkWhere = QStringLiteral(" (PABRID = :PlanLink) ");

TSQLParams SeasonParams(int PdkID, const QString& Year)
{
    return {{"PdkID", PdkID}, {"Year", Year}, {"PlanLink", TotalsPlanLink()}, {"BudgetID", PABRState.PABRID}};
}

TTotalsRecordsCache* OpenRecordsCache = nullptr;

// The record tables the totals of a kind read, as bits.
enum TTotalsTables : unsigned {
    ttCrop = 1u << 0,
    ttFert = 1u << 1,
    ttChem = 1u << 2,
    ttIrri = 1u << 3,
    ttSund = 1u << 4,
    ttHarvests = 1u << 5,   // HarvRecs and HarvRecsOther
    ttWork = 1u << 6,       // MachRecs and ManuRecs
    ttAll = (1u << 7) - 1
};

unsigned TablesOfKinds(const TRecsIDSet& Kinds)
{
    unsigned tables = 0;
    if (Kinds.Contains(9))
        tables |= ttCrop;
    if (Kinds.Contains(5))
        tables |= ttFert;
    if (Kinds.Contains(3))
        tables |= ttChem;
    if (Kinds.Contains(4))
        tables |= ttIrri;
    if (Kinds.Contains(14))
        tables |= ttSund;
    if (Kinds.Contains(7) || Kinds.Contains(8) || Kinds.Contains(11) || Kinds.Contains(12) || Kinds.Contains(13))
        tables |= ttHarvests;
    if (Kinds.Contains(10) || Kinds.Contains(6))
        tables |= ttWork;
    return tables;
}

// What the other costs wrote into the paddock-season's row (when it was there): the carried costs
// into the actual row outside budget mode, the other costs and income when summed.
struct TOtherCostValues {
    bool CarriedWritten = false;
    double Carried = 0;
    bool SumsWritten = false;
    double Costs = 0, Income = 0;
};

// UpdateOtherProRateCosts, answering what it wrote into the paddock-season's row. With RowToFollow
// the values that go into the paddock-season's own row (the table the totals write) are only
// answered: the caller writes them with the rest of the row.
TOtherCostValues WriteOtherProRateCosts(int PdkID, const QString& Year, bool RowToFollow = false);

// The paddock-season's sums of the cached records, as the grouped queries give them: each value
// added in the records' order.
double SumTotCst(const std::vector<TTotalsRecord>& rows)
{
    double sum = 0;
    for (const TTotalsRecord& r : rows)
        sum += r.TotCst;
    return sum;
}

} // namespace

QString PaddockSeasonKey(int PdkID, const QString& Year)
{
    // A run asks for the key of one paddock-season several times in a row: the last one is kept.
    static thread_local int lastPdk = 0;
    static thread_local QString lastYear, lastKey;
    if (!lastKey.isEmpty() && PdkID == lastPdk && Year == lastYear)
        return lastKey;
    lastKey = QString::number(PdkID) + QLatin1Char('|') + Year.toUpper();
    lastPdk = PdkID;
    lastYear = Year;
    return lastKey;
}

qint64 ExecTotalsSQL(const QString& SQL, const TSQLParams& Params)
{
    return TotalsConnection().ExecuteText(SQL, ParamsLookup(Params));
}

TDbCursorPtr OpenTotalsSQL(const QString& SQL, const TSQLParams& Params)
{
    return TotalsConnection().OpenQuery(SQL, ParamsLookup(Params));
}

double TotalsSum(const QString& SQL, const TSQLParams& Params)
{
    const TDbCursorPtr c = OpenTotalsSQL(SQL, Params);
    return c->Next() ? TotalsNumberAt(*c, 0) : 0.0;
}

double TotalsNumberAt(const TDbCursor& Cursor, int Column)
{
    const Variant v = Cursor.Value(Column, ftFloat);
    return VarIsNull(v) ? 0.0 : v.toDouble();
}

struct TTotalsRow::TShape {
    QString Table;
    QStringList Names;
    std::vector<bool> Numbers;
    // Positions by the column's name in lower case.
    std::unordered_map<std::string, int> Index;
    // The UPDATE's text by its condition and the columns it sets (a byte per column: written or
    // not, then the stamps' names).
    QHash<QString, QString> UpdateTexts;
};

std::vector<TTotalsRow> TTotalsRow::Read(const QString& Table, const QString& Where, const TSQLParams& Params)
{
    return ReadShaped(Table, Where, Params, nullptr);
}

TTotalsRow TTotalsRow::Blank(const QString& Table)
{
    TTotalsRow row;
    ReadShaped(Table, QStringLiteral(" WHERE 1 = 0"), {}, &row);
    const size_t n = row.FShape->Numbers.size();
    row.FValues.assign(n, Variant());
    row.FChanged.assign(n, true);
    for (size_t i = 0; i < n; ++i)
        if (row.FShape->Numbers[i])
            row.FValues[i] = 0.0;
    return row;
}

std::vector<TTotalsRow> TTotalsRow::ReadShaped(const QString& Table, const QString& Where, const TSQLParams& Params, TTotalsRow* Shape)
{
    std::vector<TTotalsRow> rows;
    const TDbCursorPtr c = OpenTotalsSQL(QStringLiteral("SELECT * FROM ") + Table + Where, Params);
    auto shape = std::make_shared<TShape>();
    shape->Table = Table;
    std::vector<TFieldType> types;
    for (int i = 0; i < c->ColumnCount(); ++i) {
        const TDbColumnInfo column = c->Column(i);
        shape->Names << column.Name;
        shape->Numbers.push_back(IsFloatType(column.FieldType));
        shape->Index.emplace(column.Name.toLower().toStdString(), i);
        types.push_back(column.FieldType);
    }
    TTotalsRow blank;
    blank.FShape = shape;
    blank.FChanged.assign(types.size(), false);
    while (c->Next()) {
        TTotalsRow row = blank;
        row.FValues.resize(types.size());
        for (size_t i = 0; i < types.size(); ++i) {
            row.FValues[i] = c->Value(int(i), types[i]);
            // A null number is written back as 0.
            if (shape->Numbers[i] && VarIsNull(row.FValues[i])) {
                row.FValues[i] = 0.0;
                row.FChanged[i] = true;
            }
        }
        rows.push_back(std::move(row));
    }
    if (Shape)
        *Shape = std::move(blank);
    return rows;
}

int TTotalsRow::IndexOf(const char* Column) const
{
    // Column names are ASCII: compared without regard to case as the engine compares them.
    std::string key(Column);
    for (char& ch : key)
        if (ch >= 'A' && ch <= 'Z')
            ch = char(ch - 'A' + 'a');
    const auto it = FShape->Index.find(key);
    return it == FShape->Index.end() ? -1 : it->second;
}

QString TTotalsRow::Text(const char* Column) const
{
    const int i = IndexOf(Column);
    return i < 0 ? QString() : VarToStr(FValues[size_t(i)]);
}

bool TTotalsRow::HeldZero(const char* Column) const
{
    const int i = IndexOf(Column);
    return i >= 0 && FShape->Numbers[size_t(i)] && !FChanged[size_t(i)] && FValues[size_t(i)].toDouble() == 0;
}

double TTotalsRow::Number(const char* Column) const
{
    const int i = IndexOf(Column);
    if (i < 0)
        throw EDatabaseError(QStringLiteral("%1: Field '%2' not found").arg(FShape->Table, QLatin1String(Column)));
    return FValues[size_t(i)].toDouble();
}

void TTotalsRow::SetNumber(const char* Column, double Value)
{
    const int i = IndexOf(Column);
    if (i < 0)
        throw EDatabaseError(QStringLiteral("%1: Field '%2' not found").arg(FShape->Table, QLatin1String(Column)));
    if (!(FValues[size_t(i)].toDouble() == Value))
        FChanged[size_t(i)] = true;
    FValues[size_t(i)] = Value;
}

void TTotalsRow::Stamp(TSQLParams& Values, QStringList& Columns, bool Inserted) const
{
    if (!PostsStampRows())
        return;
    if (IndexOf("ClientID") >= 0) {
        Columns << QStringLiteral("ClientID");
        Values.emplace_back("StampClientID", CurrentClientID());
    }
    const int uri = IndexOf("URI");
    if (uri >= 0 && (Inserted || IsMissingURI(FValues[size_t(uri)]))) {
        Columns << QStringLiteral("URI");
        Values.emplace_back("StampURI", NewURI());
    }
}

void TTotalsRow::Update(const QString& Where, const TSQLParams& Params) const
{
    TSQLParams values = Params;
    QStringList stamped;
    Stamp(values, stamped, false);
    // The number columns that changed (or were null) since the read, and the stamps.
    const std::vector<bool>& numbers = FShape->Numbers;
    QString key;
    key.reserve(qsizetype(FValues.size()) + Where.size() + 32);
    bool any = !stamped.isEmpty();
    for (size_t i = 0; i < FValues.size(); ++i) {
        const bool written = numbers[i] && FChanged[i];
        any = any || written;
        key += QLatin1Char(written ? '1' : '0');
    }
    if (!any)
        return;
    for (const QString& column : stamped)
        key += QLatin1Char('|') + column;
    key += QLatin1Char('|') + Where;
    auto it = FShape->UpdateTexts.constFind(key);
    if (it == FShape->UpdateTexts.constEnd()) {
        QStringList sets;
        for (size_t i = 0; i < FValues.size(); ++i)
            if (numbers[i] && FChanged[i])
                sets << QStringLiteral("[%1] = :N%2").arg(FShape->Names.at(qsizetype(i))).arg(i);
        for (const QString& column : stamped)
            sets << QStringLiteral("[%1] = :Stamp%1").arg(column);
        it = FShape->UpdateTexts.insert(key, QStringLiteral("UPDATE ") + FShape->Table + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) + Where);
    }
    ExecRowSQL(it.value(), values);
}

void TTotalsRow::Insert(const TSQLParams& Keys) const
{
    TSQLParams values = Keys;
    QStringList columns, marks;
    for (const TSQLParam& key : Keys) {
        columns << QLatin1Char('[') + key.Name + QLatin1Char(']');
        marks << QLatin1Char(':') + key.Name;
    }
    for (int i = 0; i < FShape->Names.size(); ++i)
        if (FShape->Numbers[size_t(i)]) {
            const QString name = QLatin1Char('N') + QString::number(i);
            columns << QLatin1Char('[') + FShape->Names.at(i) + QLatin1Char(']');
            marks << QLatin1Char(':') + name;
        }
    QStringList stamped;
    Stamp(values, stamped, true);
    for (const QString& column : stamped) {
        columns << QLatin1Char('[') + column + QLatin1Char(']');
        marks << QStringLiteral(":Stamp") + column;
    }
    ExecRowSQL(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(FShape->Table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))), values);
}

void TTotalsRow::ExecRowSQL(const QString& SQL, const TSQLParams& Values) const
{
    // The row's numbers are bound by their position (":N<column>"), the rest by name.
    const TDbParamLookup byName = ParamsLookup(Values);
    TotalsConnection().ExecuteText(SQL, [&](const QString& name, Variant& value, TFieldType& type) {
        if (name.size() > 1 && name.at(0) == QLatin1Char('N') && name.at(1).isDigit()) {
            bool ok = false;
            const int i = QStringView(name).mid(1).toInt(&ok);
            if (ok && i >= 0 && size_t(i) < FValues.size() && FShape->Numbers[size_t(i)]) {
                value = FValues[size_t(i)];
                type = ftFloat;
                return true;
            }
        }
        return byName(name, value, type);
    });
}

void TTotalsRecordsCache::LoadRecords(const QString& Year, const QList<int>& Paddocks)
{
    TDatabase* db = CurrentDatabase();
    if (!db->Connected())
        db->Open();
    TDbConnection* connection = db->Connection();
    // The season and paddocks bound, as ?2 and the numbers after it.
    QString scope;
    if (!Year.isEmpty()) {
        scope = QStringLiteral(" AND Year = ?2");
        if (!Paddocks.isEmpty()) {
            QStringList marks;
            for (int i = 0; i < Paddocks.size(); ++i)
                marks << QStringLiteral("?%1").arg(i + 3);
            scope += QStringLiteral(" AND PdkID IN (%1)").arg(marks.join(QLatin1Char(',')));
        }
    }
    // The order of the paddock-season queries, which read through the paddock, season and crop code
    // index: by crop code (the column's own comparison), then as stored (the engine's row identity).
    const auto load = [&](unsigned tables, const char* table, const char* columns, std::vector<TTotalsRecord> TSeasonRecords::*list,
                          const std::function<void(TDbStatement&, TTotalsRecord&)>& read) {
        if (!(FTables & tables))
            return;
        TDbStatementPtr st = connection->Prepare(QStringLiteral("SELECT PdkID, Year, CropCode, Area%1 FROM %2 WHERE PABRID = ?1%3 "
                                                                "ORDER BY PdkID, Year, CropCode, %4")
                                                     .arg(QString::fromLatin1(columns), QString::fromLatin1(table), scope, connection->RowIdentity()));
        st->BindInt64(0, FPlanLink);
        if (!Year.isEmpty()) {
            st->BindText(1, Year);
            for (int i = 0; i < Paddocks.size(); ++i)
                st->BindInt64(i + 2, Paddocks.at(i));
        }
        const auto reset = qScopeGuard([&st] { st->Reset(); });
        QString key;
        std::vector<TTotalsRecord>* rows = nullptr;
        int lastPdk = 0;
        QString lastYear;
        while (st->Step()) {
            const int pdk = st->Value(0, ftInteger).toInt();
            const QString year = st->IsNull(1) ? QString() : st->Value(1, ftString).toString();
            if (!rows || pdk != lastPdk || year.compare(lastYear, Qt::CaseInsensitive) != 0) {
                rows = &(FSeasons[PaddockSeasonKey(pdk, year)].*list);
                lastPdk = pdk;
                lastYear = year;
            }
            TTotalsRecord r;
            r.CodeNull = st->IsNull(2);
            r.CropCode = r.CodeNull ? QString() : st->Value(2, ftString).toString();
            r.Area = st->IsNull(3) ? 0.0 : st->Value(3, ftFloat).toDouble();
            read(*st, r);
            rows->push_back(std::move(r));
        }
    };
    const auto number = [](TDbStatement& st, int column) { return st.IsNull(column) ? 0.0 : st.Value(column, ftFloat).toDouble(); };
    const auto cost = [&](TDbStatement& st, TTotalsRecord& r) { r.TotCst = number(st, 4); };
    load(ttCrop, "CropRecs", ", TotCst, MainCrop", &TSeasonRecords::Crop, [&](TDbStatement& st, TTotalsRecord& r) {
        r.TotCst = number(st, 4);
        r.MainCrop = !st.IsNull(5) && st.Value(5, ftBoolean).toBool();
    });
    load(ttFert, "FertRecs", ", TotCst", &TSeasonRecords::Fert, cost);
    load(ttChem, "ChemRecs", ", TotCst", &TSeasonRecords::Chem, cost);
    load(ttIrri, "IrriRecs", ", TotCst", &TSeasonRecords::Irri, cost);
    load(ttSund, "SundRecs", ", TotCst", &TSeasonRecords::Sund, cost);
    load(ttHarvests, "HarvRecs", ", TotUnits, UnitPrice", &TSeasonRecords::Harv, [&](TDbStatement& st, TTotalsRecord& r) {
        r.TotUnits = number(st, 4);
        r.UnitPrice = number(st, 5);
    });
    load(ttHarvests, "HarvRecsOther", ", TotUnits, UnitPrice, HarvType", &TSeasonRecords::HarvOther, [&](TDbStatement& st, TTotalsRecord& r) {
        r.TotUnits = number(st, 4);
        r.UnitPrice = number(st, 5);
        r.HarvType = st.IsNull(6) ? QString() : st.Value(6, ftString).toString();
    });
    load(ttWork, "MachRecs", ", OHeads, Fuel, Labour, Contract, YrPercent", &TSeasonRecords::Mach, [&](TDbStatement& st, TTotalsRecord& r) {
        r.OHeads = number(st, 4);
        r.Fuel = number(st, 5);
        r.Labour = number(st, 6);
        r.Contract = number(st, 7);
        r.YrPercent = number(st, 8);
    });
    load(ttWork, "ManuRecs", ", Labour, Contract, YrPercent", &TSeasonRecords::Manu, [&](TDbStatement& st, TTotalsRecord& r) {
        r.Labour = number(st, 4);
        r.Contract = number(st, 5);
        r.YrPercent = number(st, 6);
    });
}

TTotalsRecordsCache::TTotalsRecordsCache(int PlanLink) : FPlanLink(PlanLink), FTables(ttAll), FPrevious(OpenRecordsCache)
{
    LoadRecords(QString(), {});
    const auto seasons = [](const QString& sql, const TSQLParams& params, QSet<QString>& keys) {
        const auto q = OpenQuery(sql, params, ooReRaise);
        for (q->First(); !q->Eof(); q->Next())
            if (!q->Fields().Fields(0)->IsNull() && !q->Fields().Fields(1)->IsNull())
                keys.insert(PaddockSeasonKey(q->Fields().Fields(0)->AsInteger(), q->Fields().Fields(1)->AsString()));
    };
    seasons(QStringLiteral("SELECT DISTINCT PdkID, [Year] FROM YearAllocByPdkYear"), {}, FCarried);
    seasons(QStringLiteral("SELECT DISTINCT PdkID, [Year] FROM OtherCostRecsBrowse WHERE ") + PlanLinkWhere, {{"PlanLink", FPlanLink}}, FOther);
    OpenRecordsCache = this;
}

namespace {

using TCarryingTable = std::pair<const char*, const char*>; // the record table and its letter in the allocations

// The record tables whose records may carry costs into later seasons and hold any record with an
// allocation key (the key's own index answers each in one step): a table without one adds nothing to
// any paddock-season's carried costs.
std::vector<TCarryingTable> CarryingTables()
{
    std::vector<TCarryingTable> tables;
    for (const TCarryingTable& t : {TCarryingTable{"FertRecs", "F"}, TCarryingTable{"ChemRecs", "C"}, TCarryingTable{"MachRecs", "W"},
                                    TCarryingTable{"ManuRecs", "M"}, TCarryingTable{"CropRecs", "S"}}) {
        const TDbCursorPtr c = OpenTotalsSQL(QStringLiteral("SELECT MIN(YearPCID) FROM %1").arg(QLatin1String(t.first)), {});
        if (c->Next() && !VarIsNull(c->Value(0, ftInteger)))
            tables.push_back(t);
    }
    return tables;
}

// The allocations carried into the paddock-seasons of some paddocks (" IN (...))" of bound values)
// and a season (:Year): the rows the allocations view gives for them (paddock, season, client and
// the allocated cost), each of the tables read by its paddocks and joined to the allocations by their
// key before the view's union, so that either engine reads only the records of those paddocks (and
// of them, from the paddock and key index, only those with an allocation key).
QString CarriedAllocationsSQL(const QString& PaddocksIn, const std::vector<TCarryingTable>& Tables)
{
    QStringList parts;
    for (const auto& [table, letter] : Tables)
        parts << QStringLiteral("SELECT r.PdkID, a.[Year], r.ClientID, a.TotCst FROM %1 AS r INNER JOIN YearAlloc AS a ON (a.YearPCID = r.YearPCID) AND (a.SrcTable = '%2') "
                                "WHERE (a.[Year] = :Year) AND (r.YearPCID IS NOT NULL) AND (r.PdkID")
                         .arg(QLatin1String(table), QLatin1String(letter))
                     + PaddocksIn;
    return parts.join(QStringLiteral(" UNION ALL "));
}

} // namespace

TTotalsRecordsCache::TTotalsRecordsCache(int PlanLink, const QList<QPair<int, QString>>& PaddockSeasons, const TRecsIDSet& Kinds)
    : FPlanLink(PlanLink), FTables(TablesOfKinds(Kinds)), FScoped(true), FSeasonRowsTable(UseBudgetTables() ? QStringLiteral("FPYStats_Budget") : QStringLiteral("FPYStats")),
      FPrevious(OpenRecordsCache)
{
    // One read per table and season, over that season's paddocks.
    QMap<QString, QList<int>> bySeason;
    for (const auto& [pdk, year] : PaddockSeasons) {
        if (FScope.contains(PaddockSeasonKey(pdk, year)))
            continue;
        FScope.insert(PaddockSeasonKey(pdk, year));
        bySeason[year].append(pdk);
    }
    // A paddock-season's records all come from one read (in the order its own queries give them).
    constexpr qsizetype Chunk = 400;
    const std::vector<TCarryingTable> carrying = CarryingTables();
    for (auto it = bySeason.cbegin(); it != bySeason.cend(); ++it) {
        for (qsizetype from = 0; from < it.value().size(); from += Chunk) {
            const QList<int> paddocks = it.value().mid(from, Chunk);
            LoadRecords(it.key(), paddocks);
            // Which of them have costs carried into the season, read as the paddock-season's own
            // sum reads the allocations (its season bound as text), and which have other costs or
            // income of the plan link.
            TSQLParams scope{{"Year", it.key()}, {"PlanLink", FPlanLink}};
            QStringList marks;
            for (qsizetype i = 0; i < paddocks.size(); ++i) {
                const QByteArray name = "P" + QByteArray::number(i);
                marks << QLatin1Char(':') + QString::fromLatin1(name);
                scope.emplace_back(name.constData(), paddocks.at(i));
            }
            const QString paddocksIn = QStringLiteral(" IN (%1))").arg(marks.join(QLatin1Char(',')));
            const auto note = [&](const QString& sql, QSet<QString>& keys) {
                const TDbCursorPtr c = OpenTotalsSQL(sql, scope);
                while (c->Next()) {
                    const Variant pdk = c->Value(0, ftInteger), year = c->Value(1, ftString);
                    if (!VarIsNull(pdk) && !VarIsNull(year))
                        keys.insert(PaddockSeasonKey(pdk.toInt(), year.toString()));
                }
            };
            // The carried sum of each paddock-season as its own statement sums it by client: known
            // when its allocations are of one client (the paddock's), else left to that statement.
            if (!carrying.empty()) {
                QHash<QString, QString> clients;
                QSet<QString> mixed;
                const TDbCursorPtr c = OpenTotalsSQL(CarriedAllocationsSQL(paddocksIn, carrying), scope);
                while (c->Next()) {
                    const Variant pdk = c->Value(0, ftInteger), year = c->Value(1, ftString);
                    if (VarIsNull(pdk) || VarIsNull(year))
                        continue;
                    const QString key = PaddockSeasonKey(pdk.toInt(), year.toString());
                    FCarried.insert(key);
                    const Variant client = c->Value(2, ftInteger), cost = c->Value(3, ftFloat);
                    const QString clientKey = VarIsNull(client) ? QStringLiteral("null") : QString::number(client.toLongLong());
                    const auto seen = clients.constFind(key);
                    if (seen == clients.constEnd())
                        clients.insert(key, clientKey);
                    else if (seen.value() != clientKey)
                        mixed.insert(key);
                    // A null cost adds nothing, as the sum leaves it out.
                    double& sum = FCarriedSums[key];
                    if (!VarIsNull(cost))
                        sum += cost.toDouble();
                }
                for (const QString& key : mixed)
                    FCarriedSums.remove(key);
            }
            // Their rows of the totals table, each written once later on.
            QString where = QStringLiteral(" WHERE ([Year] = :Year) AND (PdkID") + paddocksIn;
            if (UseBudgetTables()) {
                where += QStringLiteral(" AND (BudgetID = :BudgetID)");
                scope.emplace_back("BudgetID", PABRState.PABRID);
            }
            for (TTotalsRow& row : TTotalsRow::Read(FSeasonRowsTable, where, scope)) {
                const QString key = PaddockSeasonKey(int(row.Number("PdkID")), row.Text("Year"));
                if (!FSeasonRows.contains(key))
                    FSeasonRows.insert(key, std::move(row));
            }
            note(QStringLiteral("SELECT DISTINCT o.PdkID, o.[Year] FROM OtherCostRecs AS o INNER JOIN OtherCostItems AS i ON o.OtherCostID = i.OtherCostID "
                                "WHERE (o.[Year] = :Year) AND (o.PABRID = :PlanLink) AND (o.PdkID")
                     + paddocksIn,
                 FOther);
        }
    }
    FSeasonRowsLeft = FScope;
    OpenRecordsCache = this;
}

bool TTotalsRecordsCache::TakeSeasonRow(int PdkID, const QString& Year, const QString& Table, std::optional<TTotalsRow>& Row)
{
    TTotalsRecordsCache* cache = OpenRecordsCache;
    const QString key = PaddockSeasonKey(PdkID, Year);
    if (!cache || cache->FSeasonRowsTable.compare(Table, Qt::CaseInsensitive) != 0 || !cache->FSeasonRowsLeft.remove(key))
        return false;
    Row.reset();
    if (const auto it = cache->FSeasonRows.find(key); it != cache->FSeasonRows.end()) {
        Row = std::move(it.value());
        cache->FSeasonRows.erase(it);
    }
    return true;
}

void TTotalsRecordsCache::NoteCropSharesZero(int PdkID, const QString& Year, bool Zero)
{
    TTotalsRecordsCache* cache = OpenRecordsCache;
    const QString key = PaddockSeasonKey(PdkID, Year);
    if (!cache || !cache->FScoped || !cache->FScope.contains(key))
        return;
    if (Zero)
        cache->FCropSharesZero.insert(key);
    else
        cache->FCropSharesZero.remove(key);
}

bool TTotalsRecordsCache::TakeCropSharesZero(int PdkID, const QString& Year)
{
    return OpenRecordsCache && OpenRecordsCache->FCropSharesZero.remove(PaddockSeasonKey(PdkID, Year));
}

bool TTotalsRecordsCache::IsOpen()
{
    return OpenRecordsCache != nullptr;
}

bool TTotalsRecordsCache::KnowsNoCarriedCosts(int PdkID, const QString& Year)
{
    const QString key = PaddockSeasonKey(PdkID, Year);
    return OpenRecordsCache && (!OpenRecordsCache->FScoped || OpenRecordsCache->FScope.contains(key)) && !OpenRecordsCache->FCarried.contains(key);
}

bool TTotalsRecordsCache::KnowsCarriedSum(int PdkID, const QString& Year, double& Sum)
{
    const TTotalsRecordsCache* cache = OpenRecordsCache;
    if (!cache || !cache->FScoped)
        return false;
    const QString key = PaddockSeasonKey(PdkID, Year);
    if (!cache->FScope.contains(key))
        return false;
    if (!cache->FCarried.contains(key)) {
        Sum = 0;
        return true;
    }
    const auto it = cache->FCarriedSums.constFind(key);
    if (it == cache->FCarriedSums.constEnd())
        return false;
    Sum = it.value();
    return true;
}

bool TTotalsRecordsCache::KnowsNoOtherCosts(int PdkID, const QString& Year, int PlanLink)
{
    const QString key = PaddockSeasonKey(PdkID, Year);
    return OpenRecordsCache && (!OpenRecordsCache->FScoped || OpenRecordsCache->FScope.contains(key)) && OpenRecordsCache->FPlanLink == PlanLink
           && !OpenRecordsCache->FOther.contains(key);
}

TTotalsRecordsCache::~TTotalsRecordsCache()
{
    OpenRecordsCache = FPrevious;
}

const TSeasonRecords* TTotalsRecordsCache::Find(int PdkID, const QString& Year, int PlanLink, const TRecsIDSet& Kinds)
{
    const TTotalsRecordsCache* cache = OpenRecordsCache;
    if (!cache || cache->FPlanLink != PlanLink)
        return nullptr;
    const unsigned wanted = TablesOfKinds(Kinds);
    if ((cache->FTables & wanted) != wanted)
        return nullptr;
    static const TSeasonRecords none;
    const QString key = PaddockSeasonKey(PdkID, Year);
    if (cache->FScoped && !cache->FScope.contains(key))
        return nullptr;
    const auto it = cache->FSeasons.constFind(key);
    return it == cache->FSeasons.constEnd() ? &none : &it.value();
}

int TotalsPlanLink()
{
    return UseBudgetTables() ? PABRState.PABRID : 0;
}

QString TotalsPABRWhere()
{
    return MakePABRIDWhere(TotalsPlanLink(), false);
}

namespace {

void UpdateFPYCostsOf(int PdkID, const QString& Year, const TRecsIDSet& Kinds, bool Silent, bool MayRelocate)
{
    try {
        const bool budget = UseBudgetTables();
        const TSQLParams params = SeasonParams(PdkID, Year);
        const QString table = budget ? QStringLiteral("FPYStats_Budget") : QStringLiteral("FPYStats");
        const QString rowWhere = budget ? QStringLiteral(" WHERE (BudgetID = :BudgetID) and (PdkID = :PdkID) and ([Year] = :Year) ") : SeasonWhere;
        // The other costs first: they write into the row when it is there, and a new row takes the
        // values they wrote. The row is then read once, and written once.
        const TOtherCostValues other = WriteOtherProRateCosts(PdkID, Year, true);
        // The row as the run read it, unless this is the second try after another writer made it.
        std::optional<TTotalsRow> found;
        if (!MayRelocate || !TTotalsRecordsCache::TakeSeasonRow(PdkID, Year, table, found)) {
            std::vector<TTotalsRow> rows = TTotalsRow::Read(table, rowWhere, params);
            if (!rows.empty())
                found = std::move(rows.front());
        }
        const bool appended = !found;
        TTotalsRow row = appended ? TTotalsRow::Blank(table) : std::move(*found);
        // What the other costs left to this post; the carried costs go into the actual table's row only.
        if (other.CarriedWritten && !budget)
            row.SetNumber("CarriedCosts", other.Carried);
        if (other.SumsWritten) {
            row.SetNumber("other1", other.Costs);
            row.SetNumber("other2", 0);
            row.SetNumber("freight", 0);
            row.SetNumber("otherincome", other.Income);
        }
        const QString recordWhere = SeasonWhere + QStringLiteral(" AND ") + PlanLinkWhere;
        // The records from the run's cache when one is open, summed in the order the queries sum them.
        const TSeasonRecords* cached = TTotalsRecordsCache::Find(PdkID, Year, TotalsPlanLink(), Kinds);
        const auto single = [&](const char* field, const QString& table, std::vector<TTotalsRecord> TSeasonRecords::*rows) {
            row.SetNumber(field, cached ? SumTotCst(cached->*rows)
                                        : TotalsSum(QStringLiteral("SELECT SUM(TotCst) AS Total FROM ") + table + recordWhere, params));
        };
        if (Kinds.Contains(3))
            single("Chem", QStringLiteral("ChemRecs"), &TSeasonRecords::Chem);
        if (Kinds.Contains(5))
            single("Fert", QStringLiteral("FertRecs"), &TSeasonRecords::Fert);
        if (Kinds.Contains(4))
            single("Irrigation", QStringLiteral("IrriRecs"), &TSeasonRecords::Irri);
        if (Kinds.Contains(14))
            single("Sundries", QStringLiteral("SundRecs"), &TSeasonRecords::Sund);
        if (Kinds.Contains(9)) {
            single("Seed", QStringLiteral("CropRecs"), &TSeasonRecords::Crop);
            // The insurance of the crops, entered on the crop rows; no plan link there.
            const QString insurance = budget ? QStringLiteral("SELECT SUM(InsCost) AS Total FROM cropstats_budget ") + SeasonWhere
                                                   + QStringLiteral(" AND  (BudgetID = :BudgetID) ")
                                             : QStringLiteral("SELECT SUM(InsCost) AS Total FROM CropStats ") + SeasonWhere;
            row.SetNumber("InsCst", TotalsSum(insurance, params));
        }
        if (Kinds.Contains(10) || Kinds.Contains(6)) {
            double labour = 0, contract = 0, machinery = 0, fuel = 0, manuLabour = 0, manuContract = 0;
            if (cached) {
                // A null among the factors makes the product 0, which adds nothing, as the query's
                // sum leaves the row out.
                for (const TTotalsRecord& r : cached->Mach) {
                    fuel += r.Fuel * r.Area * r.YrPercent * 0.01;
                    machinery += r.OHeads * r.Area * r.YrPercent * 0.01;
                    labour += r.Labour * r.Area * r.YrPercent * 0.01;
                    contract += r.Contract * r.Area * r.YrPercent * 0.01;
                }
                for (const TTotalsRecord& r : cached->Manu) {
                    manuLabour += r.Labour * r.Area * r.YrPercent * 0.01;
                    manuContract += r.Contract * r.Area * r.YrPercent * 0.01;
                }
            } else {
                const TDbCursorPtr mach = OpenTotalsSQL(QStringLiteral("SELECT SUM(Fuel * Area * yrpercent * 0.01) AS TotFuel, SUM(OHeads * Area * yrpercent * "
                                                                       "0.01)  AS TotMachinery, SUM(Labour * Area * yrpercent * 0.01) AS TotLabour,  "
                                                                       "SUM(Contract * Area * yrpercent * 0.01) AS TotContract FROM MachRecs ")
                                                            + recordWhere,
                                                        params);
                if (mach->Next()) {
                    fuel = TotalsNumberAt(*mach, 0);
                    machinery = TotalsNumberAt(*mach, 1);
                    labour = TotalsNumberAt(*mach, 2);
                    contract = TotalsNumberAt(*mach, 3);
                }
                const TDbCursorPtr manu = OpenTotalsSQL(QStringLiteral("SELECT SUM(Labour * Area * yrpercent * 0.01) AS TotLabour, SUM(Contract * Area * "
                                                                       "yrpercent * 0.01) AS TotContract FROM ManuRecs ")
                                                            + recordWhere,
                                                        params);
                if (manu->Next()) {
                    manuLabour = TotalsNumberAt(*manu, 0);
                    manuContract = TotalsNumberAt(*manu, 1);
                }
            }
            row.SetNumber("Machinery", machinery);
            row.SetNumber("Fuel", fuel);
            row.SetNumber("Labour", labour + manuLabour);
            row.SetNumber("Contract", contract + manuContract);
        }
        if (Kinds.Contains(7) || Kinds.Contains(8) || Kinds.Contains(11) || Kinds.Contains(12) || Kinds.Contains(13)) {
            // The main harvests and the other harvests are summed apart and then added, as the rebuild
            // over all paddock-seasons adds them.
            double income = 0, otherIncome = 0;
            if (cached) {
                for (const TTotalsRecord& r : cached->Harv)
                    income += r.UnitPrice * r.TotUnits;
                for (const TTotalsRecord& r : cached->HarvOther)
                    otherIncome += r.UnitPrice * r.TotUnits;
            } else {
                const TDbCursorPtr harvest = OpenTotalsSQL(QStringLiteral("SELECT TotUnits,UnitPrice, 1 AS MainHarvest FROM HarvRecs ") + recordWhere
                                                               + QStringLiteral(" UNION ALL ")
                                                               + QStringLiteral("SELECT TotUnits,UnitPrice, 0 AS MainHarvest FROM HarvRecsOther ") + recordWhere,
                                                           params);
                while (harvest->Next()) {
                    const Variant units = harvest->Value(0, ftFloat), price = harvest->Value(1, ftFloat);
                    const double value = (VarIsNull(price) ? 0.0 : price.toDouble()) * (VarIsNull(units) ? 0.0 : units.toDouble());
                    (harvest->Value(2, ftInteger).toInt() != 0 ? income : otherIncome) += value;
                }
            }
            income += otherIncome;
            row.SetNumber("Income", income);
        }
        const auto f = [&row](const char* name) { return row.Number(name); };
        const double total = f("Seed") + f("Fert") + f("Chem") + f("Fuel") + f("Other1") + f("Machinery") + f("Contract") + f("Sundries")
                             + f("Labour") + f("InsCst") + f("Irrigation") + f("CarriedCosts");
        row.SetNumber("Total", total);
        row.SetNumber("Net", f("Income") + f("OtherIncome") - total);
        if (!appended) {
            row.Update(rowWhere, params);
            return;
        }
        TSQLParams keys{{"PdkID", PdkID}, {"Year", Year}};
        if (budget)
            keys.emplace_back("BudgetID", PABRState.PABRID);
        try {
            row.Insert(keys);
        } catch (const std::exception& e) {
            if (!IsKeyViolation(e))
                throw;
            // Another writer made the row meanwhile: that row is brought up to date instead.
            if (!MayRelocate)
                throw EDatabaseError(QStringLiteral("Append caused duplicate and relocate failed!?"));
            UpdateFPYCostsOf(PdkID, Year, Kinds, Silent, false);
        }
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        if (!Silent)
            ShowDatasetError(e, nullptr, QStringLiteral("UpdateFPYCosts()"));
    }
}

} // namespace

void UpdateFPYCosts(int PdkID, const QString& Year, const TRecsIDSet& Kinds, bool Silent)
{
    UpdateFPYCostsOf(PdkID, Year, Kinds, Silent, true);
}

namespace {

TOtherCostValues WriteOtherProRateCosts(int PdkID, const QString& Year, bool RowToFollow)
{
    TOtherCostValues written;
    try {
        const bool budget = UseBudgetTables();
        const TSQLParams params = SeasonParams(PdkID, Year);
        double carried = 0, costs = 0, income = 0;
        if (!InBudgetMode()) {
            if (!TTotalsRecordsCache::KnowsNoCarriedCosts(PdkID, Year) && !TTotalsRecordsCache::KnowsCarriedSum(PdkID, Year, carried)) {
                // The allocations of this paddock and season alone, summed as the grouped view sums
                // them: the view's grouping over every allocation of the dataset would come first.
                carried = TotalsSum(QStringLiteral("SELECT SUM(TotCst) AS totcst FROM YearAllocByRec ") + SeasonWhere + QStringLiteral(" GROUP BY ClientID "),
                                    params);
            }
            // The actual row: the totals write it themselves unless they write the budget's.
            if (!RowToFollow || budget) {
                TSQLParams update = params;
                update.emplace_back("Carried", carried);
                ExecTotalsSQL(QStringLiteral("UPDATE fpystats SET CarriedCosts = :Carried ") + SeasonWhere, update);
            }
            written.CarriedWritten = true;
            written.Carried = carried;
        }
        {
            // The sums of the query are null, that is 0, when the run knows of no records.
            bool sums = true;
            if (!TTotalsRecordsCache::KnowsNoOtherCosts(PdkID, Year, TotalsPlanLink())) {
                const TDbCursorPtr other = OpenTotalsSQL(QStringLiteral("SELECT SUM(IIF(OtherCostType = false, TotalAmount, 0)) AS TotalCosts, "
                                                                        "SUM(IIF(othercosttype <> 0, TotalAmount, 0)) AS TotalIncome FROM OtherCostRecsBrowse ")
                                                             + SeasonWhere + QStringLiteral(" AND ") + PlanLinkWhere,
                                                         params);
                sums = other->Next();
                if (sums) {
                    const Variant c = other->Value(0, ftFloat), i = other->Value(1, ftFloat);
                    costs = VarIsNull(c) ? 0.0 : c.toDouble();
                    income = VarIsNull(i) ? 0.0 : i.toDouble();
                }
            }
            if (sums && RowToFollow) {
                written.SumsWritten = true;
                written.Costs = costs;
                written.Income = income;
            } else if (sums) {
                QString sql = QStringLiteral("UPDATE %1 SET other1 = :Costs,other2 = 0, freight = 0, otherincome = :Income ")
                                  .arg(budget ? QStringLiteral("fpystats_budget") : QStringLiteral("fpystats"))
                              + SeasonWhere;
                if (budget)
                    sql += QStringLiteral(" AND  (BudgetID = :BudgetID) ");
                TSQLParams update = params;
                update.emplace_back("Costs", costs);
                update.emplace_back("Income", income);
                ExecTotalsSQL(sql, update);
                written.SumsWritten = true;
                written.Costs = costs;
                written.Income = income;
            }
        }
        // Each crop's share of the paddock-season's carried costs, other costs and other income.
        const QString cropTable = budget ? QStringLiteral("cropstats_budget") : QStringLiteral("CropStats");
        const QString cropWhere = SeasonWhere + (budget ? QStringLiteral(" and  (BudgetID = :BudgetID) ") : QString());
        // Nothing to share: every crop row's shares are 0, whatever its area (rows already at 0 are
        // left as they are; the run may know them all to be).
        if (carried == 0 && costs == 0 && income == 0) {
            if (TTotalsRecordsCache::TakeCropSharesZero(PdkID, Year))
                return written;
            ExecTotalsSQL(QStringLiteral("UPDATE %1 SET carriedcosts = 0, freight = 0, other1 = 0, other2 = 0, OtherIncome = 0 ").arg(cropTable) + cropWhere
                              + QStringLiteral(" AND ((carriedcosts IS NULL) OR (carriedcosts <> 0) OR (freight IS NULL) OR (freight <> 0) OR (other1 IS NULL) OR "
                                               "(other1 <> 0) OR (other2 IS NULL) OR (other2 <> 0) OR (OtherIncome IS NULL) OR (OtherIncome <> 0))"),
                          params);
            return written;
        }
        // The crop rows' number and area first: without crop rows there is nothing to share.
        int cropRows = 0;
        double cropArea = 0;
        {
            const TDbCursorPtr sums =
                OpenTotalsSQL(QStringLiteral("SELECT COUNT(*) AS CropRows, SUM(IIF(IsNull(Area), 0, Area)) AS caArea FROM ") + cropTable + cropWhere, params);
            if (sums->Next()) {
                cropRows = sums->Value(0, ftInteger).toInt();
                const Variant area = sums->Value(1, ftFloat);
                cropArea = VarIsNull(area) ? 0.0 : area.toDouble();
            }
        }
        if (cropRows == 0)
            return written;
        // Every crop row's share in one statement, each value worked as area / crop area x amount.
        TSQLParams shares = params;
        shares.emplace_back("AreaC", cropArea);
        shares.emplace_back("AreaO", cropArea);
        shares.emplace_back("AreaI", cropArea);
        shares.emplace_back("Carried", carried);
        shares.emplace_back("Costs", costs);
        shares.emplace_back("Income", income);
        const QString share = QStringLiteral("IIF(:Area%1 = 0, 0.0, IIF(IsNull(Area), 0.0, Area) / :Area%1)");
        ExecTotalsSQL(QStringLiteral("UPDATE %1 SET carriedcosts = %2 * :Carried, freight = 0, other1 = %3 * :Costs, other2 = 0, OtherIncome = %4 * :Income ")
                           .arg(cropTable, share.arg(QLatin1Char('C')), share.arg(QLatin1Char('O')), share.arg(QLatin1Char('I')))
                       + cropWhere,
                   shares);
    } catch (const EDatabaseError& e) {
        ResetBusyCursor();
        ShowError(e, QStringLiteral("UpdateOtherProRateCosts"));
    }
    return written;
}

} // namespace

void UpdateOtherProRateCosts(int PdkID, const QString& Year)
{
    WriteOtherProRateCosts(PdkID, Year);
}

double GetPaddockNetForPeriod(int PdkID, double& Costs, double& Income, TDateTime FromDate, TDateTime ToDate)
{
    Costs = 0;
    Income = 0;
    double result = 0;
    const QStringList harvestTables{GetTableNameForRecsID(7), GetTableNameForRecsID(8)};
    for (const QString& table : GetTableNamesForRecsIDs(TRecsIDSet::Range(3, 14).Kinds())) {
        const QString condition = MakePABRIDPdkWhere(0, PdkID, true, table) + QStringLiteral(" AND (TheDate >=") + DateToSQLStr(false, FromDate)
                                  + QStringLiteral(") AND (TheDate <= ") + DateToSQLStr(false, ToDate) + QStringLiteral(")");
        Variant value;
        if (harvestTables.contains(table, Qt::CaseInsensitive)) {
            GetValueFromCroppingRecs(table, 0, QStringLiteral("SUM(UnitPrice * TotUnits)"), condition, 0, 0, value);
            Income += value.toDouble();
            result += value.toDouble();
        } else {
            GetValueFromCroppingRecs(table, 0, QStringLiteral("SUM(TotCst)"), condition, 0, 0, value);
            Costs += value.toDouble();
            result -= value.toDouble();
        }
    }
    return result;
}

void BuildFPYCostsAndIncome_LookupSQL_UnAssignedRecs(const QString& Year, int PABRID, QString& SQL)
{
    SQL.clear();
    try {
        const QString condition = QStringLiteral(" WHERE (%s.[Year] = ") + Quote(Year) + QStringLiteral(") AND (%s.PABRID = ") + QString::number(PABRID)
                                  + QStringLiteral(") AND (%s.CropCode IN (") + Quote(QStringLiteral("@")) + QLatin1Char(',') + Quote(QStringLiteral("#"))
                                  + QStringLiteral(")) ");
        for (int kind = 3; kind <= 14; ++kind) {
            const bool harvest = kind == 7 || kind == 8 || (kind >= 11 && kind <= 13);
            QString part = harvest ? QStringLiteral("SELECT DISTINCT %s.ClientID, %s.PdkID, 0.0 AS TotExp, SUM(%s.UnitPrice * %s.TotUnits) AS TotInc "
                                                    "FROM %s")
                                   : QStringLiteral("SELECT DISTINCT %s.ClientID, %s.PdkID, SUM(%s.TotCst) AS TotExp, 0.0 AS TotInc FROM %s");
            part += condition + QStringLiteral(" GROUP BY %s.ClientID, %s.PdkID ");
            part.replace(QStringLiteral("%s"), GetTableNameForRecsID(kind));
            if (!SQL.isEmpty())
                SQL += QStringLiteral(" UNION ALL ");
            SQL += part;
        }
        SQL += QStringLiteral(" ORDER BY ClientID, PdkID ");
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("FPYStatsCosts.BuildFPYCostsAndIncome_LookupSQL_UnAssignedRecs()"));
    }
}
