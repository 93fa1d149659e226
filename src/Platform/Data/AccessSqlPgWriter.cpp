// The writer of the server engine: parsed statements written out as PostgreSQL, with the values'
// types made to meet where Access converts them, and the server dialect's own words.

#include "src/Platform/Data/AccessSqlPgWriter.h"
#include "src/Platform/Data/PgEngine.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QScopeGuard>

#include <algorithm>
#include <cstring>

namespace AccessSql::Writing {

namespace {

// Compares a parsed name with a Latin-1 literal whatever its case, so SUM, Sum and sum are one
// function.
bool Is(const QString& name, const char* upper)
{
    return name.compare(QLatin1String(upper), Qt::CaseInsensitive) == 0;
}

// An Access function as the server writes it: the server function and what each argument is
// ('n' a number, 't' a text, 'v' any value as it is, 'p' any value of a function taking any type, so
// that a literal or a parameter is given its type, 'i' a date interval; the last kind repeats).
struct PgFunc {
    const char* Access;
    const char* Server;
    const char* Args;
};

// Searches the table below in order and gives a pointer to a static entry, which the caller can
// keep without owning it, or null for a name that is not listed.
const PgFunc* FindPgFunc(const QString& name)
{
    // An entry takes effect only when FindFunc knows the same name, because AppendFunction asks
    // for both. Args must hold at least one letter: the last one is looked up as length minus one.
    // A function without arguments, such as DATE, still carries a letter, which its empty argument
    // loop never reads.
    static const PgFunc funcs[] = {
        {"SUM", "sum", "n"},
        {"AVG", "avg", "n"},
        {"COUNT", "count", "v"},
        {"MIN", "min", "v"},
        {"MAX", "max", "v"},
        {"FIRST", "acc_first", "p"},
        {"LAST", "acc_last", "p"},
        {"STDEV", "stddev_samp", "n"},
        {"STDEVP", "stddev_pop", "n"},
        {"VAR", "var_samp", "n"},
        {"VARP", "var_pop", "n"},
        {"ABS", "abs", "n"},
        {"SGN", "sign", "n"},
        {"SQR", "acc_sqr", "n"},
        {"EXP", "exp", "n"},
        {"LOG", "acc_log", "n"},
        {"ROUND", "acc_round", "n"},
        {"INT", "floor", "n"},
        {"FIX", "trunc", "n"},
        {"VAL", "acc_val", "t"},
        {"CINT", "acc_cint", "n"},
        {"CLNG", "acc_clng", "n"},
        {"CDBL", "acc_cdbl", "n"},
        {"CSNG", "acc_csng", "n"},
        {"CCUR", "acc_ccur", "n"},
        {"CDATE", "acc_cdate", "v"},
        {"CVDATE", "acc_cdate", "v"},
        {"CBOOL", "acc_cbool", "v"},
        {"CSTR", "acc_cstr", "v"},
        {"STR", "acc_str", "n"},
        {"STRING", "acc_string", "nv"},
        {"SPACE", "acc_space", "n"},
        {"LEFT", "acc_left", "tn"},
        {"RIGHT", "acc_right", "tn"},
        {"MID", "acc_mid", "tn"},
        {"LEN", "acc_len", "t"},
        {"INSTRREV", "acc_instrrev", "ttn"},
        {"TRIM", "acc_trim", "t"},
        {"LTRIM", "acc_ltrim", "t"},
        {"RTRIM", "acc_rtrim", "t"},
        {"UCASE", "upper", "t"},
        {"LCASE", "lower", "t"},
        {"REPLACE", "acc_replace", "tttn"},
        {"CHR", "acc_chr", "n"},
        {"ASC", "acc_asc", "t"},
        {"FORMAT", "acc_format", "vtn"},
        {"YEAR", "acc_year", "v"},
        {"MONTH", "acc_month", "v"},
        {"DAY", "acc_day", "v"},
        {"HOUR", "acc_hour", "v"},
        {"MINUTE", "acc_minute", "v"},
        {"SECOND", "acc_second", "v"},
        {"WEEKDAY", "acc_weekday", "vn"},
        {"MONTHNAME", "acc_monthname", "n"},
        {"DATE", "acc_date", "v"},
        {"NOW", "acc_now", "v"},
        {"TIME", "acc_time", "v"},
        {"DATESERIAL", "acc_dateserial", "n"},
        {"TIMESERIAL", "acc_timeserial", "n"},
        {"DATEVALUE", "acc_datevalue", "v"},
        {"TIMEVALUE", "acc_timevalue", "v"},
        {"DATEADD", "acc_dateadd", "inv"},
        {"DATEDIFF", "acc_datediff", "ivvn"},
        {"DATEPART", "acc_datepart", "ivn"},
        {"ISNUMERIC", "acc_isnumeric", "v"},
        {"ISDATE", "acc_isdate", "v"},
    };
    for (const PgFunc& f : funcs)
        if (Is(name, f.Access))
            return &f;
    return nullptr;
}

} // namespace

// --- names ---------------------------------------------------------------------------------------

void PgWriter::AppendName(QString& out, const QString& name)
{
    out += PgQuoteName(name);
}

QString PgWriter::DerivedAlias(const char* name)
{
    // The text begins with a blank, so it can follow a closing bracket directly.
    return QStringLiteral(" AS ") + Name(QLatin1String(name));
}

QString PgWriter::RowIdOf(const QString& qualifier)
{
    // ctid is the place of a row in its table. It changes when the row is updated, so it serves to
    // tell rows apart within one statement and must not be kept as a lasting key.
    return qualifier.isEmpty() ? QStringLiteral("ctid") : Name(qualifier) + QStringLiteral(".ctid");
}

QString PgWriter::SchemaFor(const QString& file)
{
    if (file.trimmed().isEmpty())
        return QString();
    // The server reads a table of a database file from a temporary copy that the connection makes
    // before it runs the statements.
    return Writer::SchemaFor(file);
}

// Turns the database or owner part of a name into a server schema; an empty result means the name
// is written without one. With ServerDatabase set to Sales, Sales..Orders and dbo.Orders both
// become plain Orders, while Archive..Orders keeps the schema Archive.
QString PgWriter::ServerSchema(const QString& database) const
{
    if (database.isEmpty() || Is(database, "dbo")
        || (!Options.ServerDatabase.isEmpty() && database.compare(Options.ServerDatabase, Qt::CaseInsensitive) == 0))
        return QString();
    return database;
}

// Writes a table name either as the temporary copy of a table of a database file or as a table of
// the server. parts must not be empty. A schema that matches no alias in Out.Externals falls
// through to the server form.
void PgWriter::AppendTableName(QString& out, const QStringList& parts, const QString& schema)
{
    if (!schema.isEmpty()) {
        for (TExternalDatabase& e : Out.Externals) {
            if (e.Alias != schema)
                continue;
            // Writing the name also records the table with its file, which is how the list of
            // tables to copy is filled. Orders and ORDERS count as one entry, under the spelling
            // met first.
            bool listed = false;
            for (const QString& t : e.Tables)
                listed = listed || t.compare(parts.last(), Qt::CaseInsensitive) == 0;
            if (!listed)
                e.Tables << parts.last();
            // pg_temp is the session's own temporary schema, so the qualified name cannot resolve
            // to an ordinary table of the server.
            out += QStringLiteral("pg_temp.");
            AppendName(out, ExternalTableName(e.Alias, parts.last()));
            return;
        }
    }
    // table, owner.table, db..table, db.owner.table
    const QString server = parts.size() >= 2 ? ServerSchema(parts.first()) : QString();
    // The owner in the middle of db.owner.table is dropped, since only the first and last parts
    // are read. In a two-part name the first part is taken as the schema, unless ServerSchema
    // empties it.
    if (!server.isEmpty()) {
        AppendName(out, server);
        out += QLatin1Char('.');
    }
    AppendName(out, parts.last());
}

// Gives the columns of a table and whether it is a view, asking Options.Describe the first time
// and the cache afterwards. The result refers into the cache, and the callers here finish with it
// before they ask for another shape.
const PgWriter::TableShape& PgWriter::Shape(const QString& schema, const QString& table)
{
    // The key is in lower case, so spellings that differ only in case share one entry.
    const QString key = schema.toLower() + QLatin1Char('.') + table.toLower();
    auto it = FShapes.find(key);
    if (it != FShapes.end())
        return it.value();
    // A table that could not be described is cached too, so a failed lookup is not repeated for
    // every column that mentions it.
    TableShape shape;
    if (Options.Describe)
        shape.Known = Options.Describe(schema, table, shape.Columns, shape.View);
    // The flag marks the written text as depending on the schema. Once set it stays set, even when
    // the table turned out to be unknown.
    Out.ReadsSchema = Out.ReadsSchema || Options.Describe != nullptr;
    return FShapes.insert(key, shape).value();
}

// An unknown table gives nullopt, which differs from a known table with an empty column list. The
// schema passes through ServerSchema first, so dbo.Orders and Orders share one cached shape.
std::optional<QStringList> PgWriter::TableColumns(const QString& schema, const QString& table)
{
    const TableShape& shape = Shape(ServerSchema(schema), table);
    if (!shape.Known)
        return std::nullopt;
    QStringList names;
    for (const TColumnShape& c : shape.Columns)
        names << c.Name;
    return names;
}

bool PgWriter::HasRowId(const QString& schema, const QString& table)
{
    // A view has no ctid, and an unknown table might be a view, so both answer false.
    const TableShape& shape = Shape(ServerSchema(schema), table);
    return shape.Known && !shape.View;
}

// --- scopes and the types of columns ---------------------------------------------------------------

void PgWriter::EnterScope(const std::vector<TableRefPtr>& from, const QString& schema)
{
    // Pushes the tables of one FROM clause as the innermost scope, where FindColumn looks first.
    // Each call needs one LeaveScope; callers tie it to a scope guard so that an early return or
    // an exception cannot leave the scope behind.
    Scope scope;
    QStringList files;
    for (const TableRefPtr& r : from) {
        CollectTables(r, scope.Sources);
        // Files named anywhere in the clause are gathered, but the first one serves all its
        // tables. Names with an owner or database part are left out of this and still read from
        // the server.
        CollectExternals(r, files);
    }
    // IN 'file' of a FROM clause reads all its tables from the file.
    if (!files.isEmpty())
        for (TableRef* t : scope.Sources)
            if (t->RefKind == TableRef::Table && t->Name.size() == 1)
                FFileOf.insert(t, files.first().trimmed());
    scope.Schema = schema;
    FScopes.push_back(std::move(scope));
}

void PgWriter::LeaveScope()
{
    // An extra call on an empty stack does nothing.
    if (!FScopes.empty())
        FScopes.pop_back();
}

QString PgWriter::SchemaOfSource(const TableRef* t) const
{
    // Gives the schema under which Shape caches a source. A table of a file gets the file name
    // behind the prefix "file:", which keeps it apart from a server schema. The same string is
    // handed to Options.Describe, so that callback has to understand the prefix.
    if (t->Name.size() > 1)
        return ServerSchema(t->Name.first());
    const QString file = FFileOf.value(t);
    return file.isEmpty() ? QString() : QStringLiteral("file:") + file;
}

const TColumnShapes& PgWriter::SubqueryShape(TableRef* source)
{
    // Works out the columns a subquery in FROM gives, with their names and kinds, and caches them
    // by the source's address. This lets an outer column such as q.Total be typed through any
    // depth of nested subqueries.
    auto it = FSubqueryShapes.find(source);
    if (it != FSubqueryShapes.end())
        return it.value();
    TColumnShapes columns;
    if (source->Sub && !source->Sub->Parts.empty()) {
        // The first part of a UNION names the result's columns, so the later parts are not read
        // here.
        const SelectCore& core = source->Sub->Parts.front();
        // The subquery's tables go on top of the outer scopes while its items are typed; otherwise
        // its column names would be looked up among the tables around it.
        EnterScope(core.From, QString());
        const auto leave = qScopeGuard([this] { LeaveScope(); });
        for (const ResolvedItem& r : ResolveItems(core)) {
            // A star adds the columns of each source in FROM order; t.* skips the sources that do
            // not answer to t.
            if (r.Value->Kind == ExprKind::Star) {
                for (TableRef* t : FScopes.back().Sources) {
                    if (!r.Value->Parts.isEmpty() && FindSource({t}, r.Value->Parts.last()) == nullptr)
                        continue;
                    if (t->RefKind == TableRef::Table) {
                        const TableShape& shape = Shape(SchemaOfSource(t), t->Name.last());
                        columns << shape.Columns;
                    } else if (t->RefKind == TableRef::Subquery) {
                        columns << SubqueryShape(t);
                    }
                }
                continue;
            }
            TColumnShape c;
            c.Name = ItemName(r);
            const Ty t = TypeOf(r.Value);
            // A column that is a bare Null counts as a number here, because whatever is not text
            // starts out as Number.
            c.Shape = t == Ty::Text ? TColumnShape::Text : TColumnShape::Number;
            // Binary doubles as the mark for an unknown kind, and TypeOf turns it back into
            // Ty::Unknown. When the item is itself a column that can be found, its real shape and
            // declared type are carried over under the item's own name.
            if (t == Ty::Unknown) {
                c.Shape = TColumnShape::Binary; // of no known kind
                if (const TColumnShape* known = r.Value->Kind == ExprKind::Column ? FindColumn(r.Value) : nullptr)
                    c = TColumnShape{ItemName(r), known->Shape, known->DeclType};
            }
            columns << c;
        }
    }
    // The entry is inserted only at the end, by key and not through the iterator from the start,
    // since nested subqueries may have added entries of their own in the meantime.
    return FSubqueryShapes.insert(source, columns).value();
}

// Finds a column by name, whatever its case, in one source. The pointer leads into a cached shape;
// it is null when the source has no such column or is neither a table nor a subquery.
const TColumnShape* PgWriter::ColumnOfSource(TableRef* source, const QString& schema, const QString& name)
{
    (void)schema;
    const TColumnShapes* columns = nullptr;
    if (source->RefKind == TableRef::Table) {
        const TableShape& shape
            = Shape(SchemaOfSource(source), source->Name.last());
        columns = &shape.Columns;
    } else if (source->RefKind == TableRef::Subquery) {
        columns = &SubqueryShape(source);
    }
    if (!columns)
        return nullptr;
    for (const TColumnShape& c : *columns)
        if (c.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

const TColumnShape* PgWriter::FindColumn(const ExprPtr& column)
{
    // The qualifier is the last part but one, so in dbo.Orders.ID the column is ID and the
    // qualifier Orders. The owner plays no part in the lookup.
    const QString& name = column->Parts.last();
    const QString qualifier = column->Parts.size() > 1 ? column->Parts.at(column->Parts.size() - 2) : QString();
    // Scopes are searched from the innermost outwards, as SQL resolves names in a correlated
    // subquery: its own tables hide those of the statement around it.
    for (auto scope = FScopes.rbegin(); scope != FScopes.rend(); ++scope) {
        if (!qualifier.isEmpty()) {
            // A matching qualifier ends the search even when the table lacks the column, because
            // an outer table of the same alias is hidden by the inner one.
            if (TableRef* t = FindSource(scope->Sources, qualifier))
                return ColumnOfSource(t, scope->Schema, name);
            continue;
        }
        // Without a qualifier, the first source in FROM order that has the column decides its
        // type.
        for (TableRef* t : scope->Sources)
            if (const TColumnShape* c = ColumnOfSource(t, scope->Schema, name))
                return c;
    }
    return nullptr;
}

// Tells whether an expression gives a text, a number or Null, or is of unknown type. The casts
// written by Unified, Num, AppendE and AppendBinary follow from this answer, so a function whose
// type changes here is also converted differently wherever it is used.
Ty PgWriter::TypeOf(const ExprPtr& e)
{
    switch (e->Kind) {
    case ExprKind::Column: {
        const TColumnShape* c = FindColumn(e);
        // Binary covers real binary columns as well as subquery columns of no known kind; neither
        // should get a text or number conversion.
        if (!c || c->Shape == TColumnShape::Binary)
            return Ty::Unknown;
        return c->Shape == TColumnShape::Text ? Ty::Text : Ty::Number;
    }
    case ExprKind::Param:
        return Ty::Unknown;
    case ExprKind::Subquery: {
        // Only a subquery with one part and one selected item can be typed as a single value.
        if (e->Sub->Parts.size() != 1 || e->Sub->Parts[0].Items.size() != 1)
            return Ty::Unknown;
        const SelectCore& core = e->Sub->Parts[0];
        EnterScope(core.From, QString());
        const auto leave = qScopeGuard([this] { LeaveScope(); });
        // The type is worked out before the guard leaves the scope, so the item's columns are
        // still found among the subquery's tables.
        return TypeOf(core.Items[0].Value);
    }
    case ExprKind::Func: {
        const QString& n = e->Text;
        // With two arguments this is the server dialect's replacement for Null, typed by its
        // values. With one it is the Access test for Null and is left to the base class.
        if (Is(n, "ISNULL") && e->Args.size() == 2)
            return Unify({e->Args[0], e->Args[1]});
        if (Is(n, "COALESCE"))
            return Unify(std::vector<ExprPtr>(e->Args.begin(), e->Args.end()));
        // GETDATE is a number because dates are held as numbers throughout: ColumnType stores them
        // as double precision and a date literal is written as float8.
        if (Is(n, "GETDATE") || Is(n, "CHARINDEX") || Is(n, "FLOOR") || Is(n, "CEILING"))
            return Ty::Number;
        if (Is(n, "SUBSTRING") || Is(n, "UPPER") || Is(n, "LOWER") || Is(n, "NEWID") || Is(n, "SUSER_SNAME")
            || Is(n, "SUSER_NAME") || Is(n, "USER_NAME") || Is(n, "SYSTEM_USER"))
            return Ty::Text;
        // The first argument carries the type name in its Text and the second the value. A cast to
        // a date counts as a number too.
        if ((Is(n, "CAST") || Is(n, "CONVERT")) && !e->Args.isEmpty())
            return CastType(e->Args[0]->Text) == QLatin1String("text") ? Ty::Text : Ty::Number;
        if (Is(n, "IIF") && e->Args.size() == 3)
            return Unify({e->Args[1], e->Args[2]});
        if (Is(n, "NZ") && e->Args.size() == 2)
            return Unify({e->Args[0], e->Args[1]});
        return Writer::TypeOf(e);
    }
    case ExprKind::Case: {
        std::vector<ExprPtr> values;
        // Args holds the subject if there is one, then pairs of condition and value, then the ELSE
        // value if there is one. With a subject, two pairs and an ELSE there are six entries:
        // first is 1 and pairsEnd is 5, so the loop picks entries 2 and 4, the two values.
        const size_t first = e->HasSubject ? 1 : 0;
        const size_t pairsEnd = e->Args.size() - (e->HasElse ? 1 : 0);
        for (size_t i = first + 1; i < pairsEnd; i += 2)
            values.push_back(e->Args[i]);
        if (e->HasElse)
            values.push_back(e->Args.back());
        return Unify(values);
    }
    default:
        return Writer::TypeOf(e);
    }
}

bool PgWriter::IsTextValue(const ExprPtr& e)
{
    return TypeOf(e) == Ty::Text;
}

Ty PgWriter::Unify(const std::vector<ExprPtr>& values)
{
    // Finds the one type several values can share: text wins over number, and number over unknown.
    // 'a' beside 5 gives Text, 5 beside a parameter gives Number, and Null is the answer only when
    // the list is empty or holds nothing but Nulls.
    bool text = false, number = false, unknown = false;
    for (const ExprPtr& v : values) {
        switch (TypeOf(v)) {
        case Ty::Text: text = true; break;
        case Ty::Number: number = true; break;
        case Ty::Unknown: unknown = true; break;
        case Ty::Null: break;
        }
    }
    if (text)
        return Ty::Text;
    if (number)
        return Ty::Number;
    return unknown ? Ty::Unknown : Ty::Null;
}

QString PgWriter::Unified(const ExprPtr& e, Ty t)
{
    // Writes a value so that it fits the type t, which callers take from Unify. A text paired with
    // Number does not arise that way, since one text among the values makes the shared type Text.
    const Ty own = TypeOf(e);
    // Anything not known to be text is cast, including parameters and columns of unknown type. A
    // bare Null is left alone, as it takes its type from the texts beside it.
    if (t == Ty::Text && own != Ty::Text && own != Ty::Null)
        return QLatin1Char('(') + E(e) + QStringLiteral(")::text");
    // A parameter has no type of its own in the statement text, so the cast settles it instead of
    // leaving the server to infer one.
    if (t == Ty::Number && e->Kind == ExprKind::Param)
        return QStringLiteral("CAST(") + E(e) + QStringLiteral(" AS double precision)");
    // A Null beside numbers is a number (the server would take it for a text under DISTINCT).
    if (t == Ty::Number && own == Ty::Null)
        return QStringLiteral("CAST(") + E(e) + QStringLiteral(" AS double precision)");
    return E(e);
}

QString PgWriter::NoCase(const QString& text)
{
    // citext compares without case. The inner brackets matter because :: binds tighter than other
    // operators: a || b::citext would convert b alone. Both sides of a comparison should pass
    // through here, since citext beside plain text can fall back to a comparison that heeds case.
    return QStringLiteral("((") + text + QStringLiteral(")::citext)");
}

QString PgWriter::Num(const ExprPtr& e)
{
    // Writes an operand for arithmetic. A text goes through acc_num and a parameter is cast; a
    // column of unknown type is written as it stands, leaving the server to accept or refuse it.
    switch (TypeOf(e)) {
    case Ty::Text:
        return QStringLiteral("acc_num(") + E(e) + QLatin1Char(')');
    case Ty::Unknown:
        if (e->Kind == ExprKind::Param)
            return QStringLiteral("CAST(") + E(e) + QStringLiteral(" AS double precision)");
        return E(e);
    default:
        return E(e);
    }
}

QString PgWriter::Txt(const ExprPtr& e)
{
    // A literal needs no cast, as the server takes a quoted literal for text where text is wanted.
    // Everything else is cast, even a text column, which turns citext into the plain text that the
    // acc_ functions are given.
    if (e->Kind == ExprKind::String)
        return E(e);
    return QLatin1Char('(') + E(e) + QStringLiteral(")::text");
}

// --- expressions -----------------------------------------------------------------------------------

void PgWriter::AppendE(QString& out, const ExprPtr& e, bool predicate)
{
    // These kinds already give a condition. A bracketed expression counts as one as well, so that
    // the decision falls on what stands inside the brackets.
    const bool condition = IsPredicateKind(e->Kind) || e->Kind == ExprKind::Paren
        || (e->Kind == ExprKind::Func && Is(e->Text, "ISNULL") && e->Args.size() == 1);
    if (predicate && !condition) {
        // A value used as a condition: true when it is not 0 (Null is neither).
        out += QLatin1Char('(');
        // WHERE [Active] on a number column becomes ("Active" <> 0). A Null stays Null in that
        // comparison, so neither the condition nor its negation picks the row. A text is turned
        // into a number by acc_cbool first.
        if (TypeOf(e) == Ty::Text)
            out += QStringLiteral("acc_cbool(") + E(e) + QLatin1Char(')');
        else
            out += Num(e);
        out += QStringLiteral(" <> 0)");
        return;
    }
    switch (e->Kind) {
    case ExprKind::Date:
        // Without the cast the server would read a bare number as integer or numeric, and a date
        // would then not have the same type as the double precision columns it meets.
        out += DateNumber(e->Value) + QStringLiteral("::float8");
        return;
    case ExprKind::Unary:
        // The brackets also keep nested minus signs apart: -(-5) comes out as (-(-5)), whereas two
        // minus signs in a row would start a comment in the statement.
        out += QStringLiteral("(-") + Num(e->Args[0]) + QLatin1Char(')');
        return;
    case ExprKind::Compare: {
        const ExprPtr& a = e->Args[0];
        const ExprPtr& b = e->Args[1];
        const bool equality = e->Text == QLatin1String("=") || e->Text == QLatin1String("<>");
        // Both orders are tried, so True = [Done] is handled like [Done] = True. Only equality and
        // inequality are rewritten; other operators keep the plain comparison.
        for (int side = 0; side < 2 && equality; ++side) {
            const ExprPtr& lit = e->Args[size_t(side)];
            const ExprPtr& c = e->Args[size_t(1 - side)];
            // A Yes/No column compared with True: any value other than 0 reads as true.
            if (lit->Kind == ExprKind::Boolean && lit->Value != 0 && IsPlainColumn(c)) {
                // [Done] = True becomes ("Done" <> 0) and [Done] <> True becomes ("Done" = 0).
                // Access writes True as -1 while other programs often store 1, and a comparison
                // with one fixed number would miss the other. False needs no such care and takes
                // the ordinary way below.
                out += Pred(QLatin1Char('(') + E(c) + (e->Text == QLatin1String("=") ? QStringLiteral(" <> 0)") : QStringLiteral(" = 0)")),
                            predicate);
                return;
            }
        }
        const Ty ta = TypeOf(a), tb = TypeOf(b);
        QString left, right;
        // One text side makes the whole comparison a text one. For a text column Code, [Code] = 5
        // becomes (("Code")::citext) = (((5)::text)::citext). A parameter or Null goes to citext
        // directly.
        if (ta == Ty::Text || tb == Ty::Text) {
            // Texts compare without case; a number beside a text compares as its text.
            left = NoCase(ta == Ty::Text || ta == Ty::Null || a->Kind == ExprKind::Param ? E(a) : QLatin1Char('(') + E(a) + QStringLiteral(")::text"));
            right = NoCase(tb == Ty::Text || tb == Ty::Null || b->Kind == ExprKind::Param ? E(b) : QLatin1Char('(') + E(b) + QStringLiteral(")::text"));
        } else if (ta == Ty::Number && b->Kind == ExprKind::Param) {
            // A parameter beside a number is cast, so the server cannot give it some other type
            // from its surroundings.
            left = E(a);
            right = QStringLiteral("CAST(") + E(b) + QStringLiteral(" AS double precision)");
        } else if (tb == Ty::Number && a->Kind == ExprKind::Param) {
            left = QStringLiteral("CAST(") + E(a) + QStringLiteral(" AS double precision)");
            right = E(b);
        } else {
            // Two numbers, or sides of which too little is known, are left for the server to
            // match.
            left = E(a);
            right = E(b);
        }
        out += Pred(QLatin1Char('(') + left + QLatin1Char(' ') + e->Text + QLatin1Char(' ') + right + QLatin1Char(')'), predicate);
        return;
    }
    default:
        Writer::AppendE(out, e, predicate);
        return;
    }
}

QString PgWriter::ComposedE(const ExprPtr& e, bool predicate)
{
    switch (e->Kind) {
    case ExprKind::Date:
        return DateNumber(e->Value) + QStringLiteral("::float8");
    case ExprKind::Case: {
        // All THEN values and the ELSE are written in one type, since the server must find a
        // common type for the branches and would refuse a text beside a number.
        const Ty t = TypeOf(e);
        QString text = QStringLiteral("(CASE");
        size_t i = 0;
        bool textSubject = false;
        // A text subject and its WHEN values are both turned into citext, so that CASE matches
        // without case as = does. Stepping i past the subject makes the loop begin at the first
        // WHEN.
        if (e->HasSubject) {
            textSubject = TypeOf(e->Args[0]) == Ty::Text;
            text += QLatin1Char(' ') + (textSubject ? NoCase(E(e->Args[i])) : E(e->Args[i]));
            ++i;
        }
        const size_t pairsEnd = e->Args.size() - (e->HasElse ? 1 : 0);
        for (; i + 1 < pairsEnd; i += 2) {
            // Without a subject each WHEN is a condition in its own right and is written as a
            // predicate, so a bare value there gets its test against 0.
            const QString when = e->HasSubject ? (textSubject ? NoCase(Txt(e->Args[i])) : E(e->Args[i])) : E(e->Args[i], true);
            text += QStringLiteral(" WHEN ") + when + QStringLiteral(" THEN ") + Unified(e->Args[i + 1], t);
        }
        if (e->HasElse)
            text += QStringLiteral(" ELSE ") + Unified(e->Args.back(), t);
        return text + QStringLiteral(" END)");
    }
    case ExprKind::Like: {
        // A constant pattern that SimpleLikePattern can translate becomes the server's own LIKE on
        // citext. ESCAPE '' switches the escape character off, so a backslash in the pattern
        // stands for itself. Patterns that cannot be translated, or are known only when the
        // statement runs, go to acc_like.
        const ExprPtr& p = e->Args[1];
        QString simple;
        QString cond;
        if (p->Kind == ExprKind::String && SimpleLikePattern(p->Text, simple))
            cond = QLatin1Char('(') + NoCase(Txt(e->Args[0])) + (e->Negated ? QStringLiteral(" NOT LIKE ") : QStringLiteral(" LIKE "))
                + QuoteText(simple) + QStringLiteral("::citext ESCAPE '')");
        else
            cond = QLatin1Char('(') + (e->Negated ? QStringLiteral("NOT ") : QString()) + QStringLiteral("acc_like(") + Txt(e->Args[0])
                + QStringLiteral(", ") + Txt(p) + QStringLiteral("))");
        return Pred(cond, predicate);
    }
    case ExprKind::Between: {
        // The three operands are treated alike: one text among them makes all of them text
        // compared without case, otherwise all are taken as numbers. Mixing the two would leave
        // the server without a matching operator.
        const bool text = TypeOf(e->Args[0]) == Ty::Text || TypeOf(e->Args[1]) == Ty::Text || TypeOf(e->Args[2]) == Ty::Text;
        auto part = [&](const ExprPtr& x) { return text ? NoCase(Txt(x)) : Num(x); };
        const QString x = part(e->Args[0]);
        return Pred(QLatin1Char('(') + x + (e->Negated ? QStringLiteral(" NOT BETWEEN ") : QStringLiteral(" BETWEEN "))
                        + part(e->Args[1]) + QStringLiteral(" AND ") + part(e->Args[2]) + QLatin1Char(')'),
                    predicate);
    }
    case ExprKind::InList: {
        // The list is compared as text when the tested value is text, or when an item is text and
        // the tested value is not known to be a number. [ID] IN ('1', '2') on a number column
        // therefore keeps its quoted items, which the server reads as numbers.
        bool text = TypeOf(e->Args[0]) == Ty::Text;
        for (size_t i = 1; i < size_t(e->Args.size()) && !text; ++i)
            text = TypeOf(e->Args[i]) == Ty::Text && TypeOf(e->Args[0]) != Ty::Number;
        const QString x = text ? NoCase(Txt(e->Args[0])) : E(e->Args[0]);
        QStringList items;
        for (size_t i = 1; i < size_t(e->Args.size()); ++i)
            items << (text ? NoCase(Txt(e->Args[i])) : E(e->Args[i]));
        return Pred(QLatin1Char('(') + x + (e->Negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN ("))
                        + items.join(QStringLiteral(", ")) + QStringLiteral("))"),
                    predicate);
    }
    case ExprKind::InSelect: {
        const QString x = TypeOf(e->Args[0]) == Ty::Text ? NoCase(E(e->Args[0])) : E(e->Args[0]);
        return Pred(QLatin1Char('(') + x + (e->Negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN ("))
                        + ValueSubqueryText(*e->Sub) + QStringLiteral("))"),
                    predicate);
    }
    default:
        return Writer::ComposedE(e, predicate);
    }
}

void PgWriter::AppendBinary(QString& out, const ExprPtr& e)
{
    const QString& op = e->Text;
    if (op == QLatin1String("&")) {
        // A chain such as a & b & c is flattened into one acc_concat call with three arguments
        // instead of nested calls.
        std::vector<ExprPtr> operands;
        FlattenConcat(e, operands);
        out += QStringLiteral("acc_concat(");
        for (size_t i = 0; i < operands.size(); ++i) {
            if (i > 0)
                out += QStringLiteral(", ");
            // Numbers go through acc_cstr and not a plain cast, so that they are spelled by the
            // same rule as CStr: 'No. ' & [ID] becomes acc_concat('No. ', acc_cstr("ID")).
            out += TypeOf(operands[i]) == Ty::Number ? QStringLiteral("acc_cstr(") + E(operands[i]) + QLatin1Char(')') : Txt(operands[i]);
        }
        out += QLatin1Char(')');
        return;
    }
    const ExprPtr& a = e->Args[0];
    const ExprPtr& b = e->Args[1];
    if (op == QLatin1String("+")) {
        const Ty ta = TypeOf(a), tb = TypeOf(b);
        // Adding a literal Null gives Null whatever the other side is. Both operands are still
        // written and their text dropped, so that what writing them records, such as a table of a
        // file noted by AppendTableName, is not lost.
        if (ta == Ty::Null || tb == Ty::Null) {
            E(a);
            E(b);
            out += QStringLiteral("NULL");
            return;
        }
        // Text plus a known number is an addition: '5' + 1 falls through to acc_num('5') + 1. Two
        // texts are joined with ||, which gives Null when either side is Null.
        if ((ta == Ty::Text && tb != Ty::Number) || (tb == Ty::Text && ta != Ty::Number)) {
            // Texts (and a text beside a parameter) are joined.
            out += QStringLiteral("(") + Txt(a) + QStringLiteral(" || ") + Txt(b) + QLatin1Char(')');
            return;
        }
        out += QLatin1Char('(') + Num(a) + QStringLiteral(" + ") + Num(b) + QLatin1Char(')');
        return;
    }
    if (op == QLatin1String("-") || op == QLatin1String("*")) {
        out += QLatin1Char('(') + Num(a) + QLatin1Char(' ') + op + QLatin1Char(' ') + Num(b) + QLatin1Char(')');
        return;
    }
    // The casts keep the fraction: 7 / 2 gives 3.5, where the server would divide two integers to
    // 3. NULLIF turns a zero divisor into Null before the server can raise an error.
    if (op == QLatin1String("/")) {
        // A division by zero gives Null, as on the embedded engine.
        out += QStringLiteral("(CAST(") + Num(a) + QStringLiteral(" AS double precision) / NULLIF(CAST(") + Num(b)
            + QStringLiteral(" AS double precision), 0))");
        return;
    }
    // The operator word is compared exactly, so MOD has to arrive in capitals. Anything not
    // handled by now ends in Fail.
    const char* function = op == QLatin1String("\\") ? "acc_intdiv" : op == QLatin1String("MOD") ? "acc_mod" : op == QLatin1String("^") ? "acc_pow" : nullptr;
    if (!function)
        Fail(e->Pos, QStringLiteral("unknown operator %1").arg(op));
    out += QLatin1String(function) + QLatin1Char('(') + Num(a) + QStringLiteral(", ") + Num(b) + QLatin1Char(')');
}

QString PgWriter::DatePartWord(const ExprPtr& e)
{
    // In DATEADD(month, 1, d) the parser sees month as a column of one part. This recognises such
    // a word and gives the interval code Access uses; an empty result means the expression is not
    // such a word.
    if (e->Kind != ExprKind::Column || e->Parts.size() != 1)
        return QString();
    // Minutes are n, because m already stands for months: mi and minute give n, mm and month give
    // m.
    static const std::pair<const char*, const char*> words[] = {
        {"year", "yyyy"}, {"yy", "yyyy"}, {"yyyy", "yyyy"}, {"quarter", "q"}, {"qq", "q"}, {"q", "q"},
        {"month", "m"},   {"mm", "m"},    {"m", "m"},       {"dayofyear", "y"}, {"dy", "y"}, {"y", "y"},
        {"day", "d"},     {"dd", "d"},    {"d", "d"},       {"week", "ww"},   {"wk", "ww"}, {"ww", "ww"},
        {"weekday", "w"}, {"dw", "w"},    {"w", "w"},       {"hour", "h"},    {"hh", "h"},  {"minute", "n"},
        {"mi", "n"},      {"n", "n"},     {"second", "s"},  {"ss", "s"},      {"s", "s"},
    };
    for (const auto& [word, interval] : words)
        if (e->Parts.first().compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return QLatin1String(interval);
    return QString();
}

QString PgWriter::IntervalArg(const ExprPtr& e)
{
    // A bare column name that matches an interval word is taken as the word, even if a table has a
    // column of that name. Other expressions, such as the literal 'yyyy', are passed on as text.
    const QString word = DatePartWord(e);
    return word.isEmpty() ? Txt(e) : QuoteText(word);
}

QString PgWriter::CastType(const QString& type)
{
    // The length in brackets is cut off, so varchar(20) is looked up as VARCHAR. The result is
    // partly a marker: "date" is not written as a server type but tells AppendFunction to call
    // acc_cdate, and TypeOf to report a number.
    const QString t = type.section(QLatin1Char('('), 0, 0).trimmed().toUpper();
    if (t.contains(QLatin1String("CHAR")) || t == QLatin1String("TEXT") || t == QLatin1String("NTEXT") || t == QLatin1String("SYSNAME")
        || t == QLatin1String("UNIQUEIDENTIFIER"))
        return QStringLiteral("text");
    if (t == QLatin1String("INT") || t == QLatin1String("INTEGER") || t == QLatin1String("SMALLINT") || t == QLatin1String("TINYINT")
        || t == QLatin1String("BIGINT") || t == QLatin1String("BIT"))
        return QStringLiteral("bigint");
    // Matching on part of the name takes in DATETIME, SMALLDATETIME and TIMESTAMP. Types not
    // recognised at all, DECIMAL and MONEY among them, become double precision below.
    if (t.contains(QLatin1String("DATE")) || t.contains(QLatin1String("TIME")))
        return QStringLiteral("date");
    return QStringLiteral("double precision");
}

void PgWriter::AppendFunction(QString& out, const ExprPtr& e, bool predicate)
{
    // Writes a call in stages: functions that need a form of their own come first, then those in
    // the table of FindPgFunc, and what remains is called by name on the server. A special form
    // must therefore stand before the table lookup.
    const QString& n = e->Text;
    const int argc = int(e->Args.size());
    auto all = [&] { return std::vector<ExprPtr>(e->Args.begin(), e->Args.end()); };
    if (Is(n, "IIF")) {
        CheckArgs(e, 3, 3);
        // Both outcomes take one type, so IIf(x, 'none', 5) writes the 5 as text.
        const Ty t = Unify({e->Args[1], e->Args[2]});
        out += QStringLiteral("(CASE WHEN ") + E(e->Args[0], true) + QStringLiteral(" THEN ") + Unified(e->Args[1], t)
            + QStringLiteral(" ELSE ") + Unified(e->Args[2], t) + QStringLiteral(" END)");
        return;
    }
    if (Is(n, "SWITCH")) {
        // The arguments are pairs, so an odd number cannot be split. There is no ELSE: when no
        // condition holds, the result is Null.
        if (argc == 0 || argc % 2 != 0)
            Fail(e->Pos, QStringLiteral("Switch takes pairs of a condition and a value"));
        std::vector<ExprPtr> values;
        for (int i = 1; i < argc; i += 2)
            values.push_back(e->Args[size_t(i)]);
        const Ty t = Unify(values);
        QString text = QStringLiteral("(CASE");
        for (int i = 0; i < argc; i += 2)
            text += QStringLiteral(" WHEN ") + E(e->Args[size_t(i)], true) + QStringLiteral(" THEN ") + Unified(e->Args[size_t(i + 1)], t);
        out += text + QStringLiteral(" END)");
        return;
    }
    if (Is(n, "CHOOSE")) {
        if (argc < 2)
            Fail(e->Pos, QStringLiteral("Choose takes an index and at least one value"));
        const Ty t = Unify(std::vector<ExprPtr>(e->Args.begin() + 1, e->Args.end()));
        // The index is truncated, not rounded: Choose(2.7, 'a', 'b') compares 2 and gives 'b'. An
        // index of 0, one beyond the values or Null matches no WHEN and gives Null.
        QString text = QStringLiteral("(CASE trunc(") + Num(e->Args[0]) + QLatin1Char(')');
        for (int i = 1; i < argc; ++i)
            text += QStringLiteral(" WHEN %1 THEN ").arg(i) + Unified(e->Args[size_t(i)], t);
        out += text + QStringLiteral(" END)");
        return;
    }
    // The form with one argument has to be caught before the branch below, which treats the same
    // name as a replacement for Null.
    if (Is(n, "ISNULL") && argc == 1) {
        out += Pred(QLatin1Char('(') + E(e->Args[0]) + QStringLiteral(" IS NULL)"), predicate);
        return;
    }
    if (Is(n, "NZ") || Is(n, "ISNULL") || Is(n, "COALESCE")) {
        if (Is(n, "NZ"))
            CheckArgs(e, 1, 2);
        else if (argc < 2)
            Fail(e->Pos, QStringLiteral("%1 takes at least two arguments").arg(n));
        QStringList args;
        if (argc == 1) {
            // Nz without a default: 0 beside a number, an empty text otherwise.
            const bool number = TypeOf(e->Args[0]) == Ty::Number;
            args << E(e->Args[0]) << (number ? QStringLiteral("0") : QStringLiteral("''"));
        } else {
            // COALESCE needs arguments of one common type, so the value and its defaults are
            // unified first.
            const Ty t = Unify(all());
            for (const ExprPtr& a : e->Args)
                args << Unified(a, t);
        }
        out += QStringLiteral("COALESCE(") + args.join(QStringLiteral(", ")) + QLatin1Char(')');
        return;
    }
    if (Is(n, "CAST") || Is(n, "CONVERT")) {
        // Args[0] holds the target type and Args[1] the value. For whole numbers trunc comes
        // before the cast, because the server's cast alone rounds: 2.7 becomes 2 and not 3.
        const QString type = CastType(e->Args[0]->Text);
        const ExprPtr& value = e->Args[1];
        if (type == QLatin1String("text"))
            out += TypeOf(value) == Ty::Number ? QStringLiteral("acc_cstr(") + E(value) + QLatin1Char(')') : Txt(value);
        else if (type == QLatin1String("date"))
            out += QStringLiteral("acc_cdate(") + E(value) + QLatin1Char(')');
        else if (type == QLatin1String("bigint"))
            out += QStringLiteral("CAST(trunc(") + Num(value) + QStringLiteral(") AS bigint)");
        else
            out += QStringLiteral("CAST(") + Num(value) + QStringLiteral(" AS double precision)");
        return;
    }
    if (Is(n, "GETDATE") || Is(n, "CURRENT_TIMESTAMP")) {
        out += QStringLiteral("acc_now()");
        return;
    }
    if (Is(n, "SUSER_SNAME") || Is(n, "SUSER_NAME") || Is(n, "USER_NAME") || Is(n, "SYSTEM_USER")) {
        // current_user has the server's internal type for names; the cast makes it the text that
        // TypeOf promises.
        out += QStringLiteral("(current_user)::text");
        return;
    }
    if (Is(n, "NEWID")) {
        // The server returns a uuid, which is cast because NEWID counts as text in TypeOf and is
        // stored in text columns.
        out += QStringLiteral("(gen_random_uuid())::text");
        return;
    }
    if (Is(n, "SUBSTRING")) {
        CheckArgs(e, 3, 3);
        out += QStringLiteral("acc_mid(") + Txt(e->Args[0]) + QStringLiteral(", ") + Num(e->Args[1]) + QStringLiteral(", ")
            + Num(e->Args[2]) + QLatin1Char(')');
        return;
    }
    if (Is(n, "CHARINDEX")) {
        CheckArgs(e, 2, 3);
        // CHARINDEX names the sought text first and acc_instr takes it third, so the arguments
        // change places: CHARINDEX('b', 'abc') becomes acc_instr(1, 'abc', 'b', 1).
        out += QStringLiteral("acc_instr(") + (argc > 2 ? Num(e->Args[2]) : QStringLiteral("1")) + QStringLiteral(", ")
            + Txt(e->Args[1]) + QStringLiteral(", ") + Txt(e->Args[0]) + QStringLiteral(", 1)");
        return;
    }
    if (Is(n, "UPPER") || Is(n, "LOWER")) {
        CheckArgs(e, 1, 1);
        // The name can go out unquoted, since the test above lets only two fixed words through.
        out += n.toLower() + QLatin1Char('(') + Txt(e->Args[0]) + QLatin1Char(')');
        return;
    }
    if (Is(n, "FLOOR") || Is(n, "CEILING")) {
        CheckArgs(e, 1, 1);
        out += (Is(n, "FLOOR") ? QStringLiteral("floor(") : QStringLiteral("ceil(")) + Num(e->Args[0]) + QLatin1Char(')');
        return;
    }
    if (Is(n, "INSTR")) {
        // InStr([start, ]text, sought[, compare]).
        CheckArgs(e, 2, 4);
        // With three or four arguments the first is the start, so a compare argument can be given
        // only together with a start. InStr(3, 'abcabc', 'b') becomes acc_instr(3, 'abcabc', 'b',
        // 1).
        const int first = argc >= 3 ? 1 : 0;
        out += QStringLiteral("acc_instr(") + (first ? Num(e->Args[0]) : QStringLiteral("1")) + QStringLiteral(", ")
            + Txt(e->Args[size_t(first)]) + QStringLiteral(", ") + Txt(e->Args[size_t(first + 1)]) + QStringLiteral(", ")
            + (argc == 4 ? Num(e->Args[3]) : QStringLiteral("1")) + QLatin1Char(')');
        return;
    }
    // This stands before the table lookup, because the star is a flag on the call and not an
    // argument that could be counted or converted.
    if (e->StarArg) {
        if (!Is(n, "COUNT"))
            Fail(e->Pos, QStringLiteral("%1(*) is not a function").arg(n));
        out += QStringLiteral("COUNT(*)");
        return;
    }
    // The specification supplies the allowed number of arguments, the table the server name and
    // the conversions. If either is missing, the call is treated as one to a function of the
    // server database.
    const FuncSpec* spec = FindFunc(n);
    const PgFunc* pg = FindPgFunc(n);
    if (spec && pg) {
        CheckArgs(e, spec->MinArgs, spec->MaxArgs);
        out += QLatin1String(pg->Server) + QLatin1Char('(');
        if (e->Distinct)
            out += QStringLiteral("DISTINCT ");
        const size_t kinds = std::strlen(pg->Args);
        for (int i = 0; i < argc; ++i) {
            if (i > 0)
                out += QStringLiteral(", ");
            // Mid has the kinds "tn": for its third argument i is 2, and the smaller of 2 and 1
            // picks the second letter again, so start and length are both numbers.
            const char kind = pg->Args[std::min(size_t(i), kinds - 1)];
            const ExprPtr& a = e->Args[size_t(i)];
            // Kind p casts bare literals, Nulls and parameters only, since a server function that
            // accepts any type cannot work out which one is meant from an untyped argument.
            // Columns and other expressions bring their own type.
            if (kind == 'n')
                out += Num(a);
            else if (kind == 't')
                out += Txt(a);
            else if (kind == 'i')
                out += IntervalArg(a);
            else if (kind == 'p' && (a->Kind == ExprKind::String || a->Kind == ExprKind::Null || a->Kind == ExprKind::Param))
                out += QStringLiteral("CAST(") + E(a) + QStringLiteral(" AS text)");
            else
                out += E(a);
        }
        out += QLatin1Char(')');
        return;
    }
    // A function of the server database (the owner of owner.function left out).
    const QString name = n.contains(QLatin1Char('.')) ? n.section(QLatin1Char('.'), -1) : n;
    AppendName(out, name);
    out += QLatin1Char('(');
    if (e->Distinct)
        out += QStringLiteral("DISTINCT ");
    AppendArgs(out, e);
    out += QLatin1Char(')');
}

// Wraps a value bound for a table column when it may need converting. value is the parsed
// expression, consulted for its type; text is its written form, returned unchanged unless a
// conversion is needed; position is its place among the stored values, from 0.
QString PgWriter::StoreText(const ExprPtr& value, const QString& text, const StoreTarget& target, int position)
{
    // Texts, and parameters that may hold one, go through acc_store; numbers go in as they are.
    if (TypeOf(value) != Ty::Text && value->Kind != ExprKind::Param)
        return text;
    const TableShape& shape = Shape(ServerSchema(target.Schema), target.Table);
    const TColumnShape* column = nullptr;
    // With a column list, the name at this position is looked up in the table. Without one, the
    // values follow the table's own order, so position 2 is its third column.
    if (position < target.Columns.size()) {
        for (const TColumnShape& c : shape.Columns)
            if (c.Name.compare(target.Columns.at(position), Qt::CaseInsensitive) == 0)
                column = &c;
    } else if (target.Columns.isEmpty() && position < shape.Columns.size()) {
        column = &shape.Columns.at(position);
    }
    // A column that cannot be found gets the plain text, as does one that is not a number; the
    // server then applies its own rules.
    if (!column || column->Shape != TColumnShape::Number)
        return text;
    // A text into a number, date or yes/no column is converted as the column's type asks.
    return QStringLiteral("acc_store(") + text + QStringLiteral(", ") + QuoteText(column->DeclType) + QStringLiteral(", ")
        + QuoteText(column->Name) + QLatin1Char(')');
}

// --- select lists and their order ----------------------------------------------------------------------

QString PgWriter::GroupTerm(const ExprPtr& e)
{
    // The server takes a grouped expression only as the select list writes it: texts of expressions
    // group as they are (text columns group without case by their type).
    return E(e);
}

std::vector<Ty> PgWriter::ItemTypes(const SelectCore& core)
{
    // Gives one type for each column a select returns, in order. SelectText lines the lists of the
    // UNION parts up by position, so a star must add as many entries as it adds columns.
    std::vector<Ty> types;
    EnterScope(core.From, QString());
    const auto leave = qScopeGuard([this] { LeaveScope(); });
    std::vector<ResolvedItem> items = ResolveItems(core);
    ExpandStars(core, QString(), items);
    for (const ResolvedItem& r : items) {
        if (r.Value->Kind != ExprKind::Star) {
            types.push_back(TypeOf(r.Value));
            continue;
        }
        // A star can remain after ExpandStars; its columns are then counted source by source, just
        // as SubqueryShape does.
        for (TableRef* t : FScopes.back().Sources) {
            if (!r.Value->Parts.isEmpty() && FindSource({t}, r.Value->Parts.last()) == nullptr)
                continue;
            const TColumnShapes* columns = nullptr;
            if (t->RefKind == TableRef::Table)
                columns = &Shape(SchemaOfSource(t), t->Name.last()).Columns;
            else if (t->RefKind == TableRef::Subquery)
                columns = &SubqueryShape(t);
            if (columns)
                for (const TColumnShape& c : *columns)
                    types.push_back(c.Shape == TColumnShape::Text ? Ty::Text : c.Shape == TColumnShape::Number ? Ty::Number : Ty::Unknown);
        }
    }
    return types;
}

QString PgWriter::SelectText(const Select& q)
{
    if (q.Parts.size() < 2)
        return Writer::SelectText(q);
    // The parts of a UNION give each column one type: a text where any part gives a text.
    std::vector<Ty> unified;
    for (const SelectCore& part : q.Parts) {
        const std::vector<Ty> types = ItemTypes(part);
        // New positions start as Null, the weakest type, so whatever the part gives takes over.
        if (unified.size() < types.size())
            unified.resize(types.size(), Ty::Null);
        // The precedence is that of Unify, applied position by position: a column that is Null in
        // the first part, a number in the second and a text in the third ends as Text.
        for (size_t i = 0; i < types.size(); ++i) {
            if (unified[i] == Ty::Text || types[i] == Ty::Text)
                unified[i] = Ty::Text;
            else if (unified[i] == Ty::Number || types[i] == Ty::Number)
                unified[i] = Ty::Number;
            else if (types[i] == Ty::Unknown)
                unified[i] = Ty::Unknown;
        }
    }
    std::vector<const SelectCore*> parts;
    for (const SelectCore& part : q.Parts)
        parts.push_back(&part);
    // The members are saved and put back because a part may contain a subquery that is itself a
    // UNION and comes through here again. The stored pointers lead into q.Parts, which outlives
    // the call.
    const auto savedParts = std::exchange(FUnionParts, parts);
    const auto savedTypes = std::exchange(FUnionTypes, unified);
    const auto restore = qScopeGuard([&] {
        FUnionParts = savedParts;
        FUnionTypes = savedTypes;
    });
    return Writer::SelectText(q);
}

void PgWriter::AppendItems(QString& out, const std::vector<ResolvedItem>& items, const StoreTarget* store)
{
    // A part is recognised by its address, so a plain subquery inside a part is not mistaken for
    // one. With a star among the items their index no longer equals the column position, so such a
    // list is written without these casts.
    const bool unionPart = CurrentCore && !store && std::find(FUnionParts.begin(), FUnionParts.end(), CurrentCore) != FUnionParts.end()
        && std::none_of(items.begin(), items.end(), [](const ResolvedItem& r) { return r.Value->Kind == ExprKind::Star; });
    if (unionPart) {
        // A part of a UNION: each column of the type the parts together give it.
        for (size_t i = 0; i < items.size(); ++i) {
            const ResolvedItem& r = items[i];
            if (i > 0)
                out += QStringLiteral(", ");
            // Positions without a settled type, or Null in all parts, are written as they are.
            const Ty t = i < FUnionTypes.size() ? FUnionTypes[i] : Ty::Unknown;
            out += t == Ty::Text || t == Ty::Number ? Unified(r.Value, t) : E(r.Value);
            if (!r.Alias.isEmpty()) {
                out += QStringLiteral(" AS ");
                AppendName(out, r.Alias);
            }
        }
        return;
    }
    if (!CurrentCore || !CurrentCore->Distinct || store)
        return Writer::AppendItems(out, items, store);
    // DISTINCT compares texts without case, and its ORDER BY names the items as they are written.
    for (size_t i = 0; i < items.size(); ++i) {
        const ResolvedItem& r = items[i];
        if (i > 0)
            out += QStringLiteral(", ");
        // Computed texts are wrapped so that 'ABC' and 'abc' fall together. A plain column is left
        // alone, as ColumnType already makes text columns citext.
        if (r.Value->Kind != ExprKind::Star && !IsPlainColumn(r.Value) && TypeOf(r.Value) == Ty::Text)
            out += NoCase(E(r.Value));
        else
            AppendE(out, r.Value);
        if (!r.Alias.isEmpty()) {
            out += QStringLiteral(" AS ");
            AppendName(out, r.Alias);
        }
    }
}

ExprPtr PgWriter::SortKey(const ExprPtr& term, const std::vector<ResolvedItem>* items)
{
    // Finds the expression to sort by. A single name that is a real column in scope stands for
    // that column; otherwise OrderKey may find the selected item it names, and the term itself is
    // used if it does not. Writing the item's expression out is needed because the server accepts
    // an alias in ORDER BY only on its own, not inside a cast.
    if (!items)
        return term;
    if (term->Kind == ExprKind::Column && term->Parts.size() == 1 && FindColumn(term))
        return term;
    const ExprPtr key = OrderKey(term, *items);
    return key ? key : term;
}

QString PgWriter::OrderText(const std::vector<OrderItem>& order, const std::vector<ResolvedItem>* items)
{
    QStringList terms;
    for (const OrderItem& o : order) {
        const ExprPtr key = SortKey(o.Value, items);
        // A computed text is wrapped exactly as AppendItems wraps it. Under DISTINCT the server
        // requires each sort expression to appear in the select list, so the two have to change
        // together.
        QString t = !IsPlainColumn(key) && TypeOf(key) == Ty::Text ? NoCase(E(key)) : E(key);
        // Nulls first going up, last going down, as the files sort them.
        t += o.Descending ? QStringLiteral(" DESC NULLS LAST") : QStringLiteral(" NULLS FIRST");
        terms << t;
    }
    return terms.join(QStringLiteral(", "));
}

QString PgWriter::CoreTextIn(const SelectCore& core, bool withOrderAndLimit, const QString& schema)
{
    // Only DISTINCTROW needs the form built here; other selects are written by the base class.
    if (!core.DistinctRow)
        return Writer::CoreTextIn(core, withOrderAndLimit, schema);
    EnterScope(core.From, schema);
    auto leave = qScopeGuard([this] { LeaveScope(); });
    std::vector<ResolvedItem> items = ResolveItems(core);
    ExpandStars(core, schema, items);
    const QStringList terms = RecordGroupTerms(core, schema, items);
    const bool star = std::any_of(items.begin(), items.end(), [](const ResolvedItem& r) { return r.Value->Kind == ExprKind::Star; });
    // Without terms to tell the records apart, or with a star that could not be expanded, the base
    // class writes the select. The scope is left first and the guard dismissed, so that it is
    // popped exactly once.
    if (terms.isEmpty() || star) {
        leave.dismiss();
        LeaveScope();
        return Writer::CoreTextIn(core, withOrderAndLimit, schema);
    }
    // One row per record of the tables whose fields are selected: the first row of each, numbered over
    // the records' identities.
    QStringList inner, outer, keys, order;
    // Inside, the items get names of their own, so that two items with the same name cannot clash;
    // the outer select gives them their result names. An item without a name is numbered from its
    // place: the second becomes Expr1001.
    for (size_t i = 0; i < items.size(); ++i) {
        const QString item = Name(QStringLiteral("AccItem%1").arg(i + 1));
        inner << E(items[i].Value) + QStringLiteral(" AS ") + item;
        outer << item + QStringLiteral(" AS ") + Name(ItemName(items[i]).isEmpty() ? QStringLiteral("Expr%1").arg(1000 + i) : ItemName(items[i]));
    }
    // The outer select sees only what the inner one returns, so each sort key is computed inside
    // as AccKey1, AccKey2 and so on, and the outer ORDER BY refers to those names.
    if (withOrderAndLimit) {
        for (size_t i = 0; i < core.OrderBy.size(); ++i) {
            const ExprPtr key = SortKey(core.OrderBy[i].Value, &items);
            const QString name = Name(QStringLiteral("AccKey%1").arg(i + 1));
            keys << (!IsPlainColumn(key) && TypeOf(key) == Ty::Text ? NoCase(E(key)) : E(key)) + QStringLiteral(" AS ") + name;
            order << name + (core.OrderBy[i].Descending ? QStringLiteral(" DESC NULLS LAST") : QStringLiteral(" NULLS FIRST"));
        }
    }
    // The rows are numbered from 1 within each record. The window has no order of its own, so
    // which of a record's joined rows gets number 1 is up to the server.
    QString s = QStringLiteral("SELECT ") + inner.join(QStringLiteral(", ")) + (keys.isEmpty() ? QString() : QStringLiteral(", ") + keys.join(QStringLiteral(", ")))
        + QStringLiteral(", row_number() OVER (PARTITION BY ") + terms.join(QStringLiteral(", ")) + QStringLiteral(") AS ")
        + Name(QStringLiteral("AccRow"));
    if (!core.From.empty()) {
        s += QStringLiteral(" FROM ");
        AppendFrom(s, core.From, schema);
    }
    // The condition belongs to the inner select: rows that fail it must be gone before the
    // numbering, or a record could lose its row number 1 to it.
    if (core.Where) {
        s += QStringLiteral(" WHERE ");
        AppendE(s, core.Where, true);
    }
    QString text = QStringLiteral("SELECT ") + outer.join(QStringLiteral(", ")) + QStringLiteral(" FROM (") + s + QStringLiteral(") AS ")
        + Name(QStringLiteral("AccRows")) + QStringLiteral(" WHERE ") + Name(QStringLiteral("AccRow")) + QStringLiteral(" = 1");
    if (!order.isEmpty())
        text += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    // The limit stands on the outer select, so TOP 5 counts five records and not five joined rows.
    if (withOrderAndLimit && core.HasTop && !core.TopPercent)
        text += QStringLiteral(" LIMIT ") + core.Top;
    return text;
}

// --- statements --------------------------------------------------------------------------------------

void PgWriter::NoteColumnNames(const SelectCore& core)
{
    // Records the names of the result's columns in Out.ColumnNames, in the order the select
    // returns them. The scope is entered anew here, since the one used to write the statement may
    // already have been left.
    QStringList names;
    EnterScope(core.From, QString());
    const auto leave = qScopeGuard([this] { LeaveScope(); });
    std::vector<ResolvedItem> items = ResolveItems(core);
    ExpandStars(core, QString(), items);
    for (const ResolvedItem& r : items) {
        if (r.Value->Kind == ExprKind::Star) {
            for (TableRef* t : FScopes.back().Sources) {
                if (!r.Value->Parts.isEmpty() && FindSource({t}, r.Value->Parts.last()) == nullptr)
                    continue;
                const TColumnShapes* columns = nullptr;
                if (t->RefKind == TableRef::Table)
                    columns = &Shape(SchemaOfSource(t), t->Name.last()).Columns;
                else if (t->RefKind == TableRef::Subquery)
                    columns = &SubqueryShape(t);
                if (columns)
                    for (const TColumnShape& c : *columns)
                        names << c.Name;
            }
            continue;
        }
        QString name = ItemName(r);
        // A column selected without an alias takes the spelling of the table's definition, so a
        // query for orderid reports OrderID if the table has it so. An alias keeps the spelling of
        // the query.
        if (r.Alias.isEmpty() && r.Value->Kind == ExprKind::Column)
            if (const TColumnShape* c = FindColumn(r.Value))
                name = c->Name;
        names << name;
    }
    Out.ColumnNames = names;
}

void PgWriter::WriteSelectStatement(const Statement& s)
{
    // The statement is written first; the names then come from the first part of a UNION, which
    // names the result.
    Writer::WriteSelectStatement(s);
    if (!s.Query->Parts.empty())
        NoteColumnNames(s.Query->Parts.front());
}

void PgWriter::WriteStatement(const Statement& s)
{
    // EXEC dbo.GetOrders 5 becomes a SELECT * FROM the function GetOrders with 5 as its argument.
    // Only the last part of the name is used, so the owner drops out.
    if (s.StmtKind == Statement::Exec) {
        // A procedure of the server database is one of its functions; the rows of one that returns a
        // table are the procedure's result.
        QStringList args;
        for (const ExprPtr& v : s.Values)
            args << E(v);
        QString name;
        AppendName(name, s.Target.last());
        Add(QStringLiteral("SELECT * FROM ") + name + QLatin1Char('(') + args.join(QStringLiteral(", ")) + QLatin1Char(')'));
        Out.ReturnsRows = true;
        return;
    }
    Write(s);
    if (s.StmtKind == Statement::Transform) {
        // The row headings of a crosstab are named as its select list names them.
        const SelectCore& core = s.Core;
        NoteColumnNames(core);
    }
}

QString PgWriter::ColumnType(const ColumnDef& c, bool& counter)
{
    // The type name is compared exactly and so must arrive in capitals and without its length.
    // counter is cleared first, so the caller can rely on it whichever type is returned.
    const QString t = c.Type;
    counter = false;
    static const QSet<QString> texts = {"TEXT",   "VARCHAR", "CHAR",         "NVARCHAR", "NCHAR",    "CHARACTER", "STRING",
                                        "ALPHANUMERIC", "VARCHAR2", "NTEXT", "MEMO", "LONGTEXT", "LONGCHAR", "NOTE",
                                        "GUID", "UNIQUEIDENTIFIER"};
    // GUIDs are kept as text too, which makes them compare without case.
    if (texts.contains(t))
        return QStringLiteral("citext");
    // BY DEFAULT lets an INSERT give its own value for the counter; an identity defined as ALWAYS
    // would refuse it.
    if (t == QLatin1String("COUNTER") || t == QLatin1String("AUTOINCREMENT") || t == QLatin1String("IDENTITY")) {
        counter = true;
        return QStringLiteral("integer GENERATED BY DEFAULT AS IDENTITY");
    }
    if (t == QLatin1String("INTEGER") || t == QLatin1String("INT") || t == QLatin1String("LONG") || t == QLatin1String("INTEGER4"))
        return QStringLiteral("integer");
    // The server has no one-byte integer, so Byte uses the next size up. Yes/No columns hold 0 and
    // -1, which a server boolean could not take as numbers.
    if (t == QLatin1String("SMALLINT") || t == QLatin1String("SHORT") || t == QLatin1String("INTEGER2") || t == QLatin1String("BYTE")
        || t == QLatin1String("TINYINT") || t == QLatin1String("INTEGER1") || t == QLatin1String("BIT") || t == QLatin1String("YESNO")
        || t == QLatin1String("LOGICAL") || t == QLatin1String("LOGICAL1") || t == QLatin1String("BOOLEAN"))
        return QStringLiteral("smallint");
    if (t == QLatin1String("BIGINT"))
        return QStringLiteral("bigint");
    if (t == QLatin1String("BINARY") || t == QLatin1String("VARBINARY") || t == QLatin1String("LONGBINARY") || t == QLatin1String("IMAGE")
        || t == QLatin1String("OLEOBJECT") || t == QLatin1String("GENERAL"))
        return QStringLiteral("bytea");
    // Dates share the floating type with the other numbers, which is why date literals are written
    // as float8 and date functions count as Ty::Number.
    static const QSet<QString> numbers = {"DOUBLE", "FLOAT", "FLOAT8", "NUMBER", "DOUBLEPRECISION", "SINGLE", "REAL", "FLOAT4",
                                          "IEEESINGLE", "CURRENCY", "MONEY", "DECIMAL", "NUMERIC", "DEC", "DATETIME", "DATE",
                                          "TIME", "TIMESTAMP"};
    if (numbers.contains(t))
        return QStringLiteral("double precision");
    // Nothing is returned after this call, so Fail must not come back.
    Fail(0, QStringLiteral("unknown column type %1").arg(c.Type));
}

QString PgWriter::ColumnDefText(const ColumnDef& c, bool tableHasOtherKey, bool& counter)
{
    QString t = Name(c.Name) + QLatin1Char(' ') + ColumnType(c, counter);
    // A counter is made the primary key below and a table can have only one, so a key on other
    // columns is refused here with a clear message rather than by the server.
    if (counter && tableHasOtherKey)
        Fail(0, QStringLiteral("a counter column %1 beside a primary key on other columns is not supported").arg(c.Name));
    // The remaining clauses are skipped: a primary key already implies NOT NULL and UNIQUE, and
    // the server does not allow a DEFAULT on an identity column.
    if (counter)
        return t + QStringLiteral(" PRIMARY KEY");
    if (c.NotNull)
        t += QStringLiteral(" NOT NULL");
    if (c.PrimaryKey)
        t += QStringLiteral(" PRIMARY KEY");
    if (c.Unique)
        t += QStringLiteral(" UNIQUE");
    const bool yesNo = c.Type == QLatin1String("BIT") || c.Type == QLatin1String("YESNO") || c.Type == QLatin1String("LOGICAL")
        || c.Type == QLatin1String("LOGICAL1") || c.Type == QLatin1String("BOOLEAN");
    // An explicit default wins. Otherwise a Yes/No column gets 0, so that a row inserted without a
    // value reads as No and not as Null.
    if (c.HasDefault)
        t += QStringLiteral(" DEFAULT (") + E(c.Default) + QLatin1Char(')');
    else if (yesNo)
        t += QStringLiteral(" DEFAULT 0");
    return t;
}

void PgWriter::AddTableComments(const QString& table, const std::vector<ColumnDef>& columns)
{
    // Keeps each column's name and declared type, parted by a tab, in the server's comment on it.
    // DECIMAL(10,2) and DATETIME both end up as double precision, so the column type alone no
    // longer tells them apart.
    for (const ColumnDef& c : columns) {
        QString decl = c.Type;
        if (!c.TypeArgs.isEmpty())
            decl += QLatin1Char('(') + c.TypeArgs.join(QLatin1Char(',')) + QLatin1Char(')');
        Add(QStringLiteral("COMMENT ON COLUMN ") + table + QLatin1Char('.') + Name(c.Name) + QStringLiteral(" IS ")
                + QuoteText(c.Name + QLatin1Char('\t') + decl),
            false);
    }
}

void PgWriter::WriteDefinition(const Statement& s)
{
    // The base class writes the definition itself first; the comments and triggers added below
    // need the table or column to exist.
    Writer::WriteDefinition(s);
    if (s.StmtKind == Statement::CreateTable) {
        QString table;
        AppendTableName(table, s.Target, QString());
        Add(QStringLiteral("COMMENT ON TABLE ") + table + QStringLiteral(" IS ") + QuoteText(s.Target.last()), false);
        AddTableComments(table, s.ColumnDefs);
        Add(PgChangeTrigger(table), false);
        // A key of one whole-number column numbers rows inserted without one, as the embedded engine does.
        QStringList keys;
        // A key can be declared on the column or as a constraint of the table, so both are
        // gathered before they are counted.
        for (const ColumnDef& c : s.ColumnDefs)
            if (c.PrimaryKey)
                keys << c.Name;
        for (const QStringList& k : s.PrimaryKeys)
            keys << k;
        // Counter columns get a trigger of their own here and are not among the types of the key
        // trigger below, so no column receives both.
        for (const ColumnDef& c : s.ColumnDefs)
            if (c.Type == QLatin1String("COUNTER") || c.Type == QLatin1String("AUTOINCREMENT") || c.Type == QLatin1String("IDENTITY"))
                Add(PgCounterTrigger(table, c.Name), false);
        // A key over several columns, such as (OrderID, LineNo), gives two entries and no trigger,
        // since there is no single column to number.
        if (keys.size() == 1) {
            for (const ColumnDef& c : s.ColumnDefs) {
                // A table constraint may spell the column differently from its definition, so the
                // names are compared without case.
                if (c.Name.compare(keys.front(), Qt::CaseInsensitive) != 0)
                    continue;
                static const QSet<QString> whole = {"INTEGER", "INT", "LONG", "INTEGER4", "SMALLINT", "SHORT", "INTEGER2", "BIGINT"};
                if (whole.contains(c.Type))
                    Add(PgKeyTrigger(table, c.Name), false);
            }
        }
    } else if (s.StmtKind == Statement::AlterAddColumn) {
        // An added column needs its declared type recorded as well; the table's own comment and
        // triggers belong to its creation.
        QString table;
        AppendTableName(table, s.Target, QString());
        AddTableComments(table, s.ColumnDefs);
    }
}

} // namespace AccessSql::Writing
