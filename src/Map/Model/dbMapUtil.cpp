#include "src/Map/Model/dbMapUtil.h"

#include "src/Map/Coords/MapGlobal.h"
#include "src/Map/Model/MapStore.h"
#include "src/Platform/Data/DataErrors.h"
#include "src/Platform/Rtl/Dialogs.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QHash>
#include <QLocale>
#include <cmath>
#include <functional>
#include <memory>

namespace {

std::unique_ptr<TkxQuery>& SharedQuery(int which)
{
    static std::unique_ptr<TkxQuery> queries[2];
    return queries[which];
}

// Prepares a query for the database: given that name when it differs.
void PrepareQuery(TkxQuery* query, const QString& database)
{
    if (query->DatabaseName() != database) {
        query->Close();
        query->SetDatabaseName(database);
    }
}

// Runs the statement on the query by its first word: SELECT opens, the writes execute.
void RunOnQuery(TkxQuery* query, const QString& sql, TkxMapSQLOptions options, const TParams* params)
{
    query->SetFilterByID(false);
    query->SetFiltered(false);
    query->SetRequestLive(options.Contains(spMapRequestLive));
    query->SetSQLText(sql);
    if (params)
        for (int i = 0; i < params->Count(); ++i)
            if (TParam* own = query->Params().FindParam(params->Items(i)->Name()))
                own->SetValue(params->Items(i)->Value());
    const QString head = sql.left(6).toUpper();
    if (head == QLatin1String("SELECT"))
        query->Open();
    else if (head == QLatin1String("INSERT") || head == QLatin1String("DELETE") || head == QLatin1String("DROP T")
             || head == QLatin1String("DROP I") || head == QLatin1String("UPDATE"))
        query->ExecSQL();
    else
        throw EDatabaseError(QStringLiteral("Unidentified SQL?\r\r") + sql);
}

// The work under the wait cursor, popped on every path; a failure goes to the manager's
// database-error handler under the function's name (shown, then a silent abort).
void WithWaitCursor(const std::function<void()>& work, TDataSet* dataSet, const QString& functionName)
{
    PushCursorWait();
    try {
        work();
    } catch (const EAbort&) {
        PopCursorWait();
        throw;
    } catch (const Exception& e) {
        PopCursorWait();
        if (MapManager)
            MapManager->HandleDBException(e, dataSet, functionName);
        throw;
    }
    PopCursorWait();
}

TkxQuery* FetchOn(int which, const QString& sql, TkxMapSQLOptions options, const QString& database, const TParams* params)
{
    auto& query = SharedQuery(which);
    if (!query)
        query = std::make_unique<TkxQuery>();
    PrepareQuery(query.get(), MapDatabaseOf(database));
    if (query->Active()) {
        ShowMessage(QStringLiteral("Warning: FetchSQL() found that the last use didn't call ClearSQL"));
        query->Close();
        query->UnPrepare();
    }
    WithWaitCursor([&] { RunOnQuery(query.get(), sql, options, params); }, query.get(), QStringLiteral("FetchSQL"));
    return query.get();
}

void ClearOn(int which)
{
    if (auto& query = SharedQuery(which)) {
        query->Close();
        query->UnPrepare();
    }
}

} // namespace

QString MapDatabaseOf(const QString& database)
{
    return database.isEmpty() ? gMapDatabaseName : database;
}

TkxQuery* MapFetchSQL(const QString& sql, TkxMapSQLOptions options, const QString& database, const TParams* params)
{
    return FetchOn(0, sql, options, database, params);
}

void MapClearSQL()
{
    ClearOn(0);
}

TkxQuery* MapDataFetchSQL(const QString& sql, TkxMapSQLOptions options, const QString& database)
{
    return FetchOn(1, sql, options, database, nullptr);
}

void MapDataClearSQL()
{
    ClearOn(1);
}

TkxQuery* MapCreateQuery(const QString& sql, TkxMapSQLOptions options, const QString& database, const TParams* params)
{
    auto query = std::make_unique<TkxQuery>();
    query->SetDatabaseName(MapDatabaseOf(database));
    RunOnQuery(query.get(), sql, options, params);
    return query.release();
}

void MapExecSQL(const QString& sql, TkxMapSQLOptions options, const QString& database, const TParams* params)
{
    TkxQuery query;
    query.SetDatabaseName(MapDatabaseOf(database));
    PushCursorWait();
    struct TPop {
        ~TPop() { PopCursorWait(); }
    } pop;
    (void)options;
    query.SetFilterByID(false);
    query.SetSQLText(sql);
    if (params)
        for (int i = 0; i < params->Count(); ++i)
            if (TParam* own = query.Params().FindParam(params->Items(i)->Name()))
                own->SetValue(params->Items(i)->Value());
    query.ExecSQL();
}

void MapDataExecSQL(const QString& sql, TkxMapSQLOptions options, const QString& dataDatabase)
{
    const QString database = dataDatabase.isEmpty() && MapManager ? MapManager->DataDatabaseName() : dataDatabase;
    MapExecSQL(sql, options, database);
}

void MapSQLExec(const QString& sql, TkxMapSQLOptions options, const QString& database, const TParams* params)
{
    MapExecSQL(sql, options, database, params);
}

bool MapSQLExecNoError(const QString& sql, TkxMapSQLOptions options, const QString& database, const TParams* params)
{
    try {
        MapExecSQL(sql, options, database, params);
        return true;
    } catch (const EAbort&) {
        throw;
    } catch (const Exception&) {
        return false;
    }
}

void MapSQLDelete(const QString& table, const QString& condition, TkxMapSQLOptions options, const QString& database)
{
    MapSQLExec(condition.isEmpty() ? QStringLiteral("DELETE FROM ") + table
                                   : QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + condition,
               options, database);
}

namespace {

QVariant ScalarOf(const QString& sql, const QString& database, const TParams* params, bool& found, bool& boolean)
{
    std::unique_ptr<TkxQuery> query(MapCreateQuery(sql, {}, database, params));
    found = false;
    boolean = false;
    if (query->FieldCount() > 0 && !query->Eof()) {
        TField* field = query->Fields().Fields(0);
        if (!field->IsNull()) {
            found = true;
            boolean = field->DataType() == ftBoolean;
            return boolean ? QVariant(field->AsBoolean()) : field->Value();
        }
    }
    return QVariant();
}

} // namespace

int MapSQLScalar(const QString& sql, int def, TkxMapSQLOptions, const QString& database, const TParams* params)
{
    bool found = false, boolean = false;
    const QVariant v = ScalarOf(sql, database, params, found, boolean);
    if (!found)
        return def;
    if (boolean)
        return v.toBool() ? -1 : 0;
    return int(std::llround(v.toDouble()));
}

double MapSQLScalarFloat(const QString& sql, double def, TkxMapSQLOptions, const QString& database)
{
    bool found = false, boolean = false;
    const QVariant v = ScalarOf(sql, database, nullptr, found, boolean);
    return found ? v.toDouble() : def;
}

int MapDataSQLScalar(const QString& sql, int def, TkxMapSQLOptions options, const QString& dataDatabase)
{
    const QString database = dataDatabase.isEmpty() && MapManager ? MapManager->DataDatabaseName() : dataDatabase;
    return MapSQLScalar(sql, def, options, database);
}

QString MapDataSQLScalarText(const QString& sql, const QString& def, TkxMapSQLOptions, const QString& dataDatabase)
{
    const QString database = dataDatabase.isEmpty() && MapManager ? MapManager->DataDatabaseName() : dataDatabase;
    bool found = false, boolean = false;
    const QVariant v = ScalarOf(sql, database, nullptr, found, boolean);
    return found ? v.toString() : def;
}

void OpenTb(TDataSet* dataSet, TkxMapSQLOptions)
{
    if (!dataSet || dataSet->Active())
        return;
    dataSet->SetFilterOptions(0);
    WithWaitCursor([&] { dataSet->Open(); }, dataSet, QStringLiteral("Open Dataset"));
}

void CloseTb(TDataSet* dataSet)
{
    if (!dataSet)
        return;
    try {
        dataSet->Close();
        if (auto* query = dynamic_cast<TQuery*>(dataSet))
            query->UnPrepare();
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& e) {
        ForceDefaultCursor();
        if (MapManager)
            MapManager->HandleDBException(e, dataSet, QStringLiteral("Close Table"));
        throw;
    }
}

QString GetAliasPath(const QString& alias)
{
    if (!kxSession()->IsAlias(alias))
        return QString();
    return kxSession()->AliasPath(alias);
}

QString IdentifyDataset(TDataSet* dataSet)
{
    QString text = QStringLiteral("(dataset unidentifiable)");
    try {
        if (!dataSet)
            return text;
        const QString owner = dataSet->Owner() ? QStringLiteral(" Owner: ") + dataSet->Owner()->Name() : QStringLiteral(" (No owner)");
        if (auto* query = dynamic_cast<TkxQuery*>(dataSet))
            text = QStringLiteral("TkxQuery \"") + query->Name() + QStringLiteral("\"") + owner + QStringLiteral("\r\r") + query->Text();
        else if (auto* table = dynamic_cast<TkxTable*>(dataSet))
            text = QStringLiteral("TkxTable \"") + table->Name() + QStringLiteral("\"") + owner + QStringLiteral(" TableName \"")
                   + table->TableName() + QStringLiteral("\"");
    } catch (const Exception&) {
    }
    return text;
}

QString Quote(const QString& text)
{
    const bool apostrophe = text.contains(QLatin1Char('\''));
    if (apostrophe && text.contains(QLatin1Char('"')))
        throw EMapError(QStringLiteral("The text ") + text + QStringLiteral(" holds both quote characters and cannot be quoted"));
    if (!apostrophe)
        return QLatin1Char('\'') + text + QLatin1Char('\'');
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString FilterQuote(const QString& text)
{
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

QString SQLDate(TDateTime date)
{
    int y = 0, m = 0, d = 0;
    DecodeDate(date, y, m, d);
    return QStringLiteral("#%1/%2/%3#").arg(m).arg(d).arg(y);
}

QString SQLDateAndTime(TDateTime date)
{
    int y = 0, m = 0, d = 0;
    DecodeDate(date, y, m, d);
    return QStringLiteral("#%1/%2/%3 ").arg(m).arg(d).arg(y) + FormatDateTime(QStringLiteral("hh.nn.ss ampm"), date)
           + QLatin1Char('#');
}

QString SQLFloat(double value)
{
    return QLocale::c().toString(value, 'g', 15);
}

double SQLFloat(const QString& text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return value;
}

QString SQLFormatFloat(const QString& format, double value)
{
    TAusLocale aus;
    return FormatFloat(format, value);
}

void CopyMatchingFields(TDataSet* source, TDataSet* target)
{
    for (int i = 0; i < source->FieldCount(); ++i) {
        TField* from = source->Fields().Fields(i);
        TField* to = target->FindField(from->FieldName());
        if (!to || to->FieldKind() != fkData || to->FieldName().toLower() == QLatin1String("autorecid"))
            continue;
        to->SetAsVariant(from->Value());
    }
}

namespace {

void WriteField(TField* field, const QString& text)
{
    TDataSet* ds = field->DataSet();
    const TDataSetState state = ds->State();
    const bool own = state != dsEdit && state != dsInsert && state != dsSetKey;
    if (own)
        ds->Edit();
    field->SetAsString(text);
    if (own)
        ds->Post();
}

} // namespace

void SetHexValue(TField* field, int value)
{
    WriteField(field, QStringLiteral("%1").arg(uint(value), field->Size(), 16, QLatin1Char('0')).toUpper());
}

void SetHexValue2(TField* field, int value)
{
    WriteField(field, QString::number(value));
}

void SetStringValue(TField* field, const QString& value)
{
    WriteField(field, field->Size() > 0 ? value.left(field->Size()) : value);
}

TkxQuery& MapStatement(const QString& database, const QString& sql)
{
    static QHash<QString, std::shared_ptr<TkxQuery>> statements;
    auto& query = statements[database + QLatin1Char('\n') + sql];
    if (!query) {
        query = std::make_shared<TkxQuery>();
        query->SetDatabaseName(database);
        query->SetFilterByID(false);
        query->SetSQLText(sql);
    }
    return *query;
}

TMapTransaction::TMapTransaction(const QString& database)
    : FDatabase(kxSession()->OpenDatabase(MapDatabaseOf(database))), FStarted(FDatabase->StartTransactionIfNone())
{
}

TMapTransaction::~TMapTransaction()
{
    if (FStarted && !FDone) {
        try {
            FDatabase->Rollback();
        } catch (const Exception&) {
            // The engine ended the transaction itself: nothing of it stands.
        }
    }
}

void TMapTransaction::Commit()
{
    if (FStarted && !FDone)
        FDatabase->Commit();
    FDone = true;
}

TParams MapParams(std::initializer_list<std::pair<const char*, QVariant>> values)
{
    TParams params;
    for (const auto& [name, value] : values)
        params.CreateParam(ftUnknown, QString::fromLatin1(name))->SetValue(value);
    return params;
}
