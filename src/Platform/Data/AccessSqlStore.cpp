// AccStore: a value that INSERT or UPDATE puts into a column, stored as Access stores it. A text put
// into a date, number or yes/no column is converted as the column's type asks, so that it reads back
// as a value of that type; other values, and texts for other columns, go in as they are.

#include "src/Platform/Data/AccessSqlFunctionArgs.h"
#include "src/Platform/Data/SqliteEngine.h"

#include <QHash>

#include <sqlite3.h>

namespace AccessSql::Functions {

namespace {

using namespace Values;

struct StoreColumn {
    enum Kind { AsIs, Date, Whole, Money, Number, YesNo } K = AsIs;
    QString Name;
    // The range of a whole-number column.
    double Low = 0;
    double High = 0;
};

StoreColumn ColumnOfType(const QString& name, const QString& declType)
{
    StoreColumn c;
    c.Name = name;
    switch (FieldTypeOfDeclType(declType)) {
    case ftDate:
    case ftTime:
    case ftDateTime:
        c.K = StoreColumn::Date;
        break;
    case ftBoolean:
        c.K = StoreColumn::YesNo;
        break;
    case ftSmallint:
        c.K = StoreColumn::Whole;
        c.Low = -32768;
        c.High = 32767;
        break;
    case ftInteger:
    case ftAutoInc:
        c.K = StoreColumn::Whole;
        c.Low = -2147483648.0;
        c.High = 2147483647.0;
        break;
    case ftLargeint:
        c.K = StoreColumn::Whole;
        c.Low = -9.2e18;
        c.High = 9.2e18;
        break;
    case ftCurrency:
        c.K = StoreColumn::Money;
        break;
    case ftFloat:
        c.K = StoreColumn::Number;
        break;
    default:
        break;
    }
    return c;
}

QByteArray TextOf(sqlite3_value* v)
{
    return QByteArray(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

// The column that the arguments name (by name, or by its position in the table), looked up once for
// each statement that stores into it.
StoreColumn ResolveColumn(sqlite3_context* c, sqlite3_value** argv)
{
    if (const auto* known = static_cast<const StoreColumn*>(sqlite3_get_auxdata(c, 3)))
        return *known;
    sqlite3* db = sqlite3_context_db_handle(c);
    const bool hasSchema = sqlite3_value_type(argv[1]) != SQLITE_NULL;
    const QByteArray schema = hasSchema ? TextOf(argv[1]) : QByteArray();
    const QByteArray table = TextOf(argv[2]);
    QByteArray column;
    if (sqlite3_value_type(argv[3]) == SQLITE_INTEGER) {
        const QByteArray sql = hasSchema ? QByteArrayLiteral("SELECT name FROM pragma_table_info(?1, ?2) LIMIT 1 OFFSET ?3")
                                         : QByteArrayLiteral("SELECT name FROM pragma_table_info(?1) LIMIT 1 OFFSET ?3");
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, table.constData(), int(table.size()), SQLITE_TRANSIENT);
            if (hasSchema)
                sqlite3_bind_text(st, 2, schema.constData(), int(schema.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(st, 3, sqlite3_value_int64(argv[3]));
            if (sqlite3_step(st) == SQLITE_ROW)
                column = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        }
        sqlite3_finalize(st);
    } else {
        column = TextOf(argv[3]);
    }
    const char* declType = nullptr;
    StoreColumn found;
    if (!column.isEmpty()
        && sqlite3_table_column_metadata(db, hasSchema ? schema.constData() : nullptr, table.constData(), column.constData(),
                                         &declType, nullptr, nullptr, nullptr, nullptr)
            == SQLITE_OK
        && declType) {
        // A declared type reads the same every time: its kind is worked out once for the thread.
        thread_local QHash<QByteArray, StoreColumn> kinds;
        const QByteArray type(declType);
        auto kind = kinds.constFind(type);
        if (kind == kinds.cend())
            kind = kinds.insert(type, ColumnOfType(QString(), QString::fromUtf8(type)));
        found = *kind;
        found.Name = QString::fromUtf8(column);
    }
    // The engine may free what it keeps at once, so only a copy is used from here on.
    sqlite3_set_auxdata(c, 3, new StoreColumn(found), [](void* p) { delete static_cast<StoreColumn*>(p); });
    return found;
}

void Mismatch(sqlite3_context* c, const QString& text, const StoreColumn& column, const char* kind)
{
    const QString shown = text.size() > 60 ? text.left(60) + QStringLiteral("...") : text;
    const QByteArray m = QStringLiteral("Data type mismatch: \"%1\" is not %2 for the column %3")
                             .arg(shown, QLatin1String(kind), column.Name)
                             .toUtf8();
    sqlite3_result_error(c, m.constData(), int(m.size()));
}

void FnStore(sqlite3_context* c, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT)
        return sqlite3_result_value(c, argv[0]);
    const StoreColumn column = ResolveColumn(c, argv);
    if (column.K == StoreColumn::AsIs)
        return sqlite3_result_value(c, argv[0]);
    const QString text = QString::fromUtf8(TextOf(argv[0]));
    // A blank entry is no value; a yes/no column holds No then, as it never holds Null.
    if (text.trimmed().isEmpty())
        return column.K == StoreColumn::YesNo ? sqlite3_result_int64(c, 0) : sqlite3_result_null(c);
    double x = 0;
    switch (column.K) {
    case StoreColumn::Date:
        if (!TextToDate(text, x))
            return Mismatch(c, text, column, "a date");
        return sqlite3_result_double(c, x);
    case StoreColumn::YesNo: {
        bool b = false;
        if (!TextToBool(text, b))
            return Mismatch(c, text, column, "a yes/no value");
        return ResultBool(c, b);
    }
    case StoreColumn::Whole: {
        if (!TextToNumber(text, x))
            return Mismatch(c, text, column, "a number");
        const double r = RoundHalfEven(x, 0);
        if (r < column.Low || r > column.High) {
            const QByteArray m = QStringLiteral("Overflow: %1 does not fit the column %2").arg(text.trimmed(), column.Name).toUtf8();
            return sqlite3_result_error(c, m.constData(), int(m.size()));
        }
        return sqlite3_result_int64(c, qint64(r));
    }
    case StoreColumn::Money:
        if (!TextToNumber(text, x))
            return Mismatch(c, text, column, "a number");
        return sqlite3_result_double(c, RoundHalfEven(x, 4));
    case StoreColumn::Number:
        if (!TextToNumber(text, x))
            return Mismatch(c, text, column, "a number");
        return sqlite3_result_double(c, x);
    case StoreColumn::AsIs:
        break;
    }
    sqlite3_result_value(c, argv[0]);
}

} // namespace

void RegisterStoreFunction(sqlite3* db)
{
    // Not deterministic: the same arguments convert as the column's type is at the time.
    sqlite3_create_function_v2(db, "AccStore", 4, SQLITE_UTF8, nullptr, FnStore, nullptr, nullptr, nullptr);
}

} // namespace AccessSql::Functions
