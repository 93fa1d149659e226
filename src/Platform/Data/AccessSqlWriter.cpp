// Writes the parsed Access statements out again as SQLite statements.

#include "src/Platform/Data/AccessSqlTree.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace AccessSql {

using namespace Tree;

QStringList TTranslation::Sql() const
{
    QStringList list;
    for (const TStatement& s : Statements)
        list << s.Sql;
    return list;
}

namespace {

// A file name in the one spelling that compares: absolute and clean.
QString FileKey(const QString& fileName)
{
    return QFileInfo(fileName.trimmed()).absoluteFilePath();
}

} // namespace

QString ExternalAlias(const QString& fileName)
{
    const QByteArray digest = QCryptographicHash::hash(FileKey(fileName).toUtf8(), QCryptographicHash::Sha1);
    return QStringLiteral("ext_") + QString::fromLatin1(digest.toHex().left(12));
}

namespace {

enum class Ty { Unknown, Text, Number, Null };

Ty Merge(Ty a, Ty b)
{
    if (a == b)
        return a;
    if (a == Ty::Null)
        return b;
    if (b == Ty::Null)
        return a;
    return Ty::Unknown;
}

// An Access function and what the engine calls it.
struct FuncSpec {
    const char* Access;
    const char* Engine;
    int MinArgs;
    int MaxArgs;
    Ty Result;
    bool ResultFromArg; // the type of the first argument (Min, Max, First, Last)
};

const FuncSpec* FindFunc(const QString& name)
{
    static const FuncSpec specs[] = {
        {"SUM", "SUM", 1, 1, Ty::Number, false},
        {"AVG", "AVG", 1, 1, Ty::Number, false},
        {"COUNT", "COUNT", 1, 1, Ty::Number, false},
        {"MIN", "MIN", 1, 1, Ty::Unknown, true},
        {"MAX", "MAX", 1, 1, Ty::Unknown, true},
        {"FIRST", "AccFirst", 1, 1, Ty::Unknown, true},
        {"LAST", "AccLast", 1, 1, Ty::Unknown, true},
        {"STDEV", "StDev", 1, 1, Ty::Number, false},
        {"STDEVP", "StDevP", 1, 1, Ty::Number, false},
        {"VAR", "Var", 1, 1, Ty::Number, false},
        {"VARP", "VarP", 1, 1, Ty::Number, false},
        {"ABS", "AccAbs", 1, 1, Ty::Number, false},
        {"SGN", "Sgn", 1, 1, Ty::Number, false},
        {"SQR", "Sqr", 1, 1, Ty::Number, false},
        {"EXP", "AccExp", 1, 1, Ty::Number, false},
        {"LOG", "AccLog", 1, 1, Ty::Number, false},
        {"ROUND", "AccRound", 1, 2, Ty::Number, false},
        {"INT", "Int", 1, 1, Ty::Number, false},
        {"FIX", "Fix", 1, 1, Ty::Number, false},
        {"VAL", "Val", 1, 1, Ty::Number, false},
        {"CINT", "CInt", 1, 1, Ty::Number, false},
        {"CLNG", "CLng", 1, 1, Ty::Number, false},
        {"CDBL", "CDbl", 1, 1, Ty::Number, false},
        {"CSNG", "CSng", 1, 1, Ty::Number, false},
        {"CCUR", "CCur", 1, 1, Ty::Number, false},
        {"CDATE", "CDate", 1, 1, Ty::Number, false},
        {"CVDATE", "CDate", 1, 1, Ty::Number, false},
        {"CBOOL", "CBool", 1, 1, Ty::Number, false},
        {"CSTR", "CStr", 1, 1, Ty::Text, false},
        {"STR", "Str", 1, 1, Ty::Text, false},
        {"STRING", "String", 2, 2, Ty::Text, false},
        {"SPACE", "Space", 1, 1, Ty::Text, false},
        {"LEFT", "AccLeft", 2, 2, Ty::Text, false},
        {"RIGHT", "AccRight", 2, 2, Ty::Text, false},
        {"MID", "Mid", 2, 3, Ty::Text, false},
        {"LEN", "Len", 1, 1, Ty::Number, false},
        {"INSTR", "AccInStr", 2, 4, Ty::Number, false},
        {"INSTRREV", "InStrRev", 2, 4, Ty::Number, false},
        {"TRIM", "AccTrim", 1, 1, Ty::Text, false},
        {"LTRIM", "AccLTrim", 1, 1, Ty::Text, false},
        {"RTRIM", "AccRTrim", 1, 1, Ty::Text, false},
        {"UCASE", "UCase", 1, 1, Ty::Text, false},
        {"LCASE", "LCase", 1, 1, Ty::Text, false},
        {"REPLACE", "AccReplace", 3, 6, Ty::Text, false},
        {"CHR", "Chr", 1, 1, Ty::Text, false},
        {"ASC", "Asc", 1, 1, Ty::Number, false},
        {"FORMAT", "AccFormat", 1, 4, Ty::Text, false},
        {"YEAR", "Year", 1, 1, Ty::Number, false},
        {"MONTH", "Month", 1, 1, Ty::Number, false},
        {"DAY", "Day", 1, 1, Ty::Number, false},
        {"HOUR", "Hour", 1, 1, Ty::Number, false},
        {"MINUTE", "Minute", 1, 1, Ty::Number, false},
        {"SECOND", "Second", 1, 1, Ty::Number, false},
        {"WEEKDAY", "Weekday", 1, 2, Ty::Number, false},
        {"MONTHNAME", "MonthName", 1, 2, Ty::Text, false},
        {"DATE", "AccDate", 0, 0, Ty::Number, false},
        {"NOW", "Now", 0, 0, Ty::Number, false},
        {"TIME", "AccTime", 0, 0, Ty::Number, false},
        {"DATESERIAL", "DateSerial", 3, 3, Ty::Number, false},
        {"TIMESERIAL", "TimeSerial", 3, 3, Ty::Number, false},
        {"DATEVALUE", "DateValue", 1, 1, Ty::Number, false},
        {"TIMEVALUE", "TimeValue", 1, 1, Ty::Number, false},
        {"DATEADD", "DateAdd", 3, 3, Ty::Number, false},
        {"DATEDIFF", "DateDiff", 3, 5, Ty::Number, false},
        {"DATEPART", "DatePart", 2, 4, Ty::Number, false},
        {"ISNUMERIC", "IsNumeric", 1, 1, Ty::Number, false},
        {"ISDATE", "IsDate", 1, 1, Ty::Number, false},
    };
    const QString upper = name.toUpper();
    for (const FuncSpec& s : specs)
        if (upper == QLatin1String(s.Access))
            return &s;
    return nullptr;
}

QString Q(const QString& name)
{
    if (!name.contains(QLatin1Char(']')))
        return QLatin1Char('[') + name + QLatin1Char(']');
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

QString QuoteText(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

QString DateNumber(double value)
{
    QString s = QString::number(value, 'g', 17);
    if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')))
        s += QLatin1String(".0");
    return value < 0 ? QLatin1Char('(') + s + QLatin1Char(')') : s;
}

bool IsPredicateKind(ExprKind k)
{
    switch (k) {
    case ExprKind::Compare:
    case ExprKind::Like:
    case ExprKind::Between:
    case ExprKind::InList:
    case ExprKind::InSelect:
    case ExprKind::IsNull:
    case ExprKind::Exists:
    case ExprKind::Not:
    case ExprKind::Logic:
        return true;
    default:
        return false;
    }
}

bool IsPlainColumn(const ExprPtr& e)
{
    if (e->Kind == ExprKind::Paren)
        return IsPlainColumn(e->Args[0]);
    return e->Kind == ExprKind::Column;
}

// An Access LIKE pattern as a SQLite LIKE pattern; false when it needs Access's own matching
// (# for a digit, [...] character lists).
bool SimpleLikePattern(const QString& pattern, QString& result)
{
    result.clear();
    for (const QChar c : pattern) {
        if (c == QLatin1Char('#') || c == QLatin1Char('['))
            return false;
        if (c == QLatin1Char('*'))
            result += QLatin1Char('%');
        else if (c == QLatin1Char('?'))
            result += QLatin1Char('_');
        else
            result += c;
    }
    return true;
}

// Every table of a FROM item that is not inside a subquery.
void CollectTables(const TableRefPtr& ref, std::vector<TableRef*>& tables)
{
    if (ref->RefKind == TableRef::Join) {
        CollectTables(ref->Left, tables);
        CollectTables(ref->Right, tables);
    } else {
        tables.push_back(ref.get());
    }
}

void CollectExternals(const TableRefPtr& ref, QStringList& files)
{
    if (ref->HasExternal)
        files << ref->ExternalFile;
    if (ref->RefKind == TableRef::Join) {
        CollectExternals(ref->Left, files);
        CollectExternals(ref->Right, files);
    }
}

class Writer {
public:
    Writer(TTranslation& out, const TTranslateOptions& options) : Out(out), Options(options) {}

    void Write(const Statement& s)
    {
        switch (s.StmtKind) {
        case Statement::SelectStmt:
            WriteSelectStatement(s);
            break;
        case Statement::Transform:
            WriteTransform(s);
            break;
        case Statement::Insert:
            WriteInsert(s);
            break;
        case Statement::Update:
            WriteUpdate(s);
            break;
        case Statement::Delete:
            WriteDelete(s);
            break;
        default:
            WriteDefinition(s);
            break;
        }
    }

private:
    TTranslation& Out;
    TTranslateOptions Options;
    QHash<QString, QString> ParamSpelling;
    // Set while the ORDER BY of a whole union is written: columns lose their qualifiers, since the
    // union's rows are read from a subquery.
    bool StripQualifiers = false;

    [[noreturn]] void Fail(int pos, const QString& what)
    {
        if (pos > 0)
            throw EAccessSqlError(QStringLiteral("Access SQL: %1 at position %2").arg(what).arg(pos + 1));
        throw EAccessSqlError(QStringLiteral("Access SQL: %1").arg(what));
    }

    void Add(const QString& sql, bool countsRows = true)
    {
        TStatement st;
        st.Sql = sql;
        st.CountsRows = countsRows;
        Out.Statements << st;
    }

    // --- Names and files --------------------------------------------------------------------------

    QString SchemaFor(const QString& file)
    {
        // IN '' and IN naming the connection's own file read the connection's database.
        if (file.trimmed().isEmpty()
            || (!Options.MainDatabaseFile.isEmpty() && FileKey(file) == FileKey(Options.MainDatabaseFile)))
            return QStringLiteral("main");
        const QString alias = ExternalAlias(file);
        for (const TExternalDatabase& e : Out.Externals)
            if (e.Alias == alias)
                return alias;
        Out.Externals << TExternalDatabase{file.trimmed(), alias};
        return alias;
    }

    QString TableName(const QStringList& parts, const QString& schema)
    {
        QStringList quoted;
        for (const QString& p : parts)
            quoted << Q(p);
        if (!schema.isEmpty())
            return schema + QLatin1Char('.') + quoted.last();
        return quoted.join(QLatin1Char('.'));
    }

    // The schema of the tables of a FROM clause: IN 'file' anywhere in it names the database of
    // every table of the clause.
    QString FromSchema(const std::vector<TableRefPtr>& from)
    {
        QStringList files;
        for (const TableRefPtr& r : from)
            CollectExternals(r, files);
        if (files.isEmpty())
            return QString();
        const QString first = FileKey(files.first());
        for (const QString& f : files)
            if (FileKey(f) != first)
                Fail(0, QStringLiteral("tables of two other database files in one FROM clause"));
        return SchemaFor(files.first());
    }

    QString TableRefText(const TableRefPtr& ref, const QString& schema, bool rightOperand = false)
    {
        switch (ref->RefKind) {
        case TableRef::Table: {
            QString t = TableName(ref->Name, schema);
            if (!ref->Alias.isEmpty())
                t += QStringLiteral(" AS ") + Q(ref->Alias);
            else if (!schema.isEmpty())
                t += QStringLiteral(" AS ") + Q(ref->Name.last());
            return t;
        }
        case TableRef::Subquery: {
            QString t = QLatin1Char('(') + SelectText(*ref->Sub) + QLatin1Char(')');
            if (!ref->Alias.isEmpty())
                t += QStringLiteral(" AS ") + Q(ref->Alias);
            return t;
        }
        case TableRef::Join: {
            QString t = TableRefText(ref->Left, schema) + QLatin1Char(' ') + ref->JoinType
                + QStringLiteral(" JOIN ") + TableRefText(ref->Right, schema, true) + QStringLiteral(" ON ")
                + E(ref->On, true);
            return rightOperand ? QLatin1Char('(') + t + QLatin1Char(')') : t;
        }
        }
        return QString();
    }

    QString FromText(const std::vector<TableRefPtr>& from, const QString& schema)
    {
        QStringList parts;
        for (const TableRefPtr& r : from)
            parts << TableRefText(r, schema);
        return parts.join(QStringLiteral(", "));
    }

    // --- Types -----------------------------------------------------------------------------------

    Ty TypeOf(const ExprPtr& e)
    {
        switch (e->Kind) {
        case ExprKind::Number:
        case ExprKind::Date:
        case ExprKind::Boolean:
        case ExprKind::Unary:
            return Ty::Number;
        case ExprKind::String:
            return Ty::Text;
        case ExprKind::Null:
            return Ty::Null;
        case ExprKind::Paren:
            return TypeOf(e->Args[0]);
        case ExprKind::Binary:
            if (e->Text == QLatin1String("&"))
                return Ty::Text;
            if (e->Text == QLatin1String("+")) {
                const Ty a = TypeOf(e->Args[0]), b = TypeOf(e->Args[1]);
                if (a == Ty::Text && b == Ty::Text)
                    return Ty::Text;
                if ((a == Ty::Number || b == Ty::Number) && a != Ty::Text && b != Ty::Text)
                    return Ty::Number;
                return Ty::Unknown;
            }
            return Ty::Number;
        case ExprKind::Func: {
            const QString n = e->Text.toUpper();
            if (n == QLatin1String("IIF") && e->Args.size() == 3)
                return Merge(TypeOf(e->Args[1]), TypeOf(e->Args[2]));
            if (n == QLatin1String("NZ")) {
                if (e->Args.size() == 2)
                    return Merge(TypeOf(e->Args[0]), TypeOf(e->Args[1]));
                return Ty::Unknown;
            }
            if (n == QLatin1String("ISNULL"))
                return Ty::Number;
            if (const FuncSpec* f = FindFunc(e->Text)) {
                if (f->ResultFromArg && !e->Args.empty())
                    return TypeOf(e->Args[0]);
                return f->Result;
            }
            return Ty::Unknown;
        }
        case ExprKind::Case: {
            Ty t = Ty::Null;
            const size_t first = e->HasSubject ? 1 : 0;
            for (size_t i = first + 1; i < e->Args.size(); i += 2)
                t = Merge(t, TypeOf(e->Args[i]));
            if (e->HasElse)
                t = Merge(t, TypeOf(e->Args.back()));
            return t;
        }
        case ExprKind::Subquery:
            if (e->Sub->Parts.size() == 1 && e->Sub->Parts[0].Items.size() == 1)
                return TypeOf(e->Sub->Parts[0].Items[0].Value);
            return Ty::Unknown;
        default:
            if (IsPredicateKind(e->Kind))
                return Ty::Number;
            return Ty::Unknown;
        }
    }

    // Whether a comparison of the two needs COLLATE NOCASE to compare texts as Access does: not when
    // a column takes part (its own collation rules) or either side is a number.
    bool NeedsNoCase(const ExprPtr& a, const ExprPtr& b)
    {
        if (IsPlainColumn(a) || (b && IsPlainColumn(b)))
            return false;
        const Ty ta = TypeOf(a);
        if (ta == Ty::Number || ta == Ty::Null)
            return false;
        if (b) {
            const Ty tb = TypeOf(b);
            if (tb == Ty::Number || tb == Ty::Null)
                return false;
        }
        return true;
    }

    static QString NoCase(const QString& text) { return QLatin1Char('(') + text + QStringLiteral(") COLLATE NOCASE"); }

    // --- Expressions -----------------------------------------------------------------------------

    QString Param(const QString& name)
    {
        const QString key = name.toLower();
        auto it = ParamSpelling.find(key);
        if (it == ParamSpelling.end()) {
            it = ParamSpelling.insert(key, name);
            if (!Out.Params.contains(name, Qt::CaseInsensitive))
                Out.Params << name;
        }
        return QLatin1Char(':') + it.value();
    }

    // A condition: as a value it is -1 or 0 as in Access.
    static QString Pred(const QString& condition, bool predicate)
    {
        return predicate ? condition : QStringLiteral("(-") + condition + QLatin1Char(')');
    }

    QString Args(const ExprPtr& e, int from = 0)
    {
        QStringList a;
        for (size_t i = size_t(from); i < e->Args.size(); ++i)
            a << E(e->Args[i]);
        return a.join(QStringLiteral(", "));
    }

    void FlattenConcat(const ExprPtr& e, std::vector<ExprPtr>& operands)
    {
        if (e->Kind == ExprKind::Binary && e->Text == QLatin1String("&")) {
            FlattenConcat(e->Args[0], operands);
            FlattenConcat(e->Args[1], operands);
        } else {
            operands.push_back(e);
        }
    }

    QString E(const ExprPtr& e, bool predicate = false)
    {
        switch (e->Kind) {
        case ExprKind::Number:
            return e->Text;
        case ExprKind::String:
            return QuoteText(e->Text);
        case ExprKind::Date:
            return DateNumber(e->Value);
        case ExprKind::Null:
            return QStringLiteral("NULL");
        case ExprKind::Boolean:
            return e->Value != 0 ? QStringLiteral("-1") : QStringLiteral("0");
        case ExprKind::Param:
            return Param(e->Text);
        case ExprKind::Column: {
            if (StripQualifiers)
                return Q(e->Parts.last());
            QStringList parts;
            for (const QString& p : e->Parts)
                parts << Q(p);
            return parts.join(QLatin1Char('.'));
        }
        case ExprKind::Star: {
            QStringList parts;
            for (const QString& p : e->Parts)
                parts << Q(p);
            parts << QStringLiteral("*");
            return parts.join(QLatin1Char('.'));
        }
        case ExprKind::Func:
            return Function(e, predicate);
        case ExprKind::Unary:
            return QStringLiteral("(-") + E(e->Args[0]) + QLatin1Char(')');
        case ExprKind::Binary:
            return BinaryText(e);
        case ExprKind::Paren:
            return QLatin1Char('(') + E(e->Args[0], predicate) + QLatin1Char(')');
        case ExprKind::Subquery:
            return QLatin1Char('(') + SelectText(*e->Sub) + QLatin1Char(')');
        case ExprKind::Case: {
            QString t = QStringLiteral("(CASE");
            size_t i = 0;
            if (e->HasSubject)
                t += QLatin1Char(' ') + E(e->Args[i++]);
            const size_t pairsEnd = e->Args.size() - (e->HasElse ? 1 : 0);
            for (; i + 1 < pairsEnd; i += 2)
                t += QStringLiteral(" WHEN ") + E(e->Args[i], !e->HasSubject) + QStringLiteral(" THEN ") + E(e->Args[i + 1]);
            if (e->HasElse)
                t += QStringLiteral(" ELSE ") + E(e->Args.back());
            return t + QStringLiteral(" END)");
        }
        case ExprKind::Compare: {
            // A Yes/No column compared with True: any value other than 0 reads as true.
            for (int side = 0; side < 2; ++side) {
                const ExprPtr& b = e->Args[size_t(side)];
                const ExprPtr& c = e->Args[size_t(1 - side)];
                if (b->Kind == ExprKind::Boolean && b->Value != 0 && IsPlainColumn(c)
                    && (e->Text == QLatin1String("=") || e->Text == QLatin1String("<>")))
                    return Pred(QLatin1Char('(') + E(c) + (e->Text == QLatin1String("=") ? QStringLiteral(" <> 0)") : QStringLiteral(" = 0)")),
                                predicate);
            }
            QString l = E(e->Args[0]);
            if (NeedsNoCase(e->Args[0], e->Args[1]))
                l = NoCase(l);
            return Pred(QLatin1Char('(') + l + QLatin1Char(' ') + e->Text + QLatin1Char(' ') + E(e->Args[1]) + QLatin1Char(')'),
                        predicate);
        }
        case ExprKind::Like: {
            const QString x = E(e->Args[0]);
            const ExprPtr& p = e->Args[1];
            QString simple;
            QString cond;
            if (p->Kind == ExprKind::String && SimpleLikePattern(p->Text, simple))
                cond = QLatin1Char('(') + x + (e->Negated ? QStringLiteral(" NOT LIKE ") : QStringLiteral(" LIKE "))
                    + QuoteText(simple) + QLatin1Char(')');
            else
                cond = QLatin1Char('(') + (e->Negated ? QStringLiteral("NOT ") : QString()) + QStringLiteral("AccLike(")
                    + x + QStringLiteral(", ") + E(p) + QStringLiteral("))");
            return Pred(cond, predicate);
        }
        case ExprKind::Between: {
            QString x = E(e->Args[0]);
            if (NeedsNoCase(e->Args[0], e->Args[1]) && NeedsNoCase(e->Args[0], e->Args[2]))
                x = NoCase(x);
            return Pred(QLatin1Char('(') + x + (e->Negated ? QStringLiteral(" NOT BETWEEN ") : QStringLiteral(" BETWEEN "))
                            + E(e->Args[1]) + QStringLiteral(" AND ") + E(e->Args[2]) + QLatin1Char(')'),
                        predicate);
        }
        case ExprKind::InList: {
            QString x = E(e->Args[0]);
            bool noCase = NeedsNoCase(e->Args[0], nullptr);
            bool allNumbers = true;
            for (size_t i = 1; i < e->Args.size(); ++i)
                if (TypeOf(e->Args[i]) != Ty::Number && TypeOf(e->Args[i]) != Ty::Null)
                    allNumbers = false;
            if (noCase && !allNumbers)
                x = NoCase(x);
            return Pred(QLatin1Char('(') + x + (e->Negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN ("))
                            + Args(e, 1) + QStringLiteral("))"),
                        predicate);
        }
        case ExprKind::InSelect: {
            QString x = E(e->Args[0]);
            if (NeedsNoCase(e->Args[0], nullptr))
                x = NoCase(x);
            return Pred(QLatin1Char('(') + x + (e->Negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN ("))
                            + SelectText(*e->Sub) + QStringLiteral("))"),
                        predicate);
        }
        case ExprKind::IsNull:
            return Pred(QLatin1Char('(') + E(e->Args[0]) + (e->Negated ? QStringLiteral(" IS NOT NULL)") : QStringLiteral(" IS NULL)")),
                        predicate);
        case ExprKind::Exists:
            return Pred(QStringLiteral("(EXISTS (") + SelectText(*e->Sub) + QStringLiteral("))"), predicate);
        case ExprKind::Not:
            return Pred(QStringLiteral("(NOT ") + E(e->Args[0], true) + QLatin1Char(')'), predicate);
        case ExprKind::Logic: {
            const QString a = E(e->Args[0], true), b = E(e->Args[1], true);
            QString cond;
            if (e->Text == QLatin1String("AND") || e->Text == QLatin1String("OR")) {
                cond = QLatin1Char('(') + a + QLatin1Char(' ') + e->Text + QLatin1Char(' ') + b + QLatin1Char(')');
            } else {
                const QString ta = QStringLiteral("(CASE WHEN ") + a + QStringLiteral(" THEN 1 ELSE 0 END)");
                const QString tb = QStringLiteral("(CASE WHEN ") + b + QStringLiteral(" THEN 1 ELSE 0 END)");
                if (e->Text == QLatin1String("XOR"))
                    cond = QLatin1Char('(') + ta + QStringLiteral(" <> ") + tb + QLatin1Char(')');
                else if (e->Text == QLatin1String("EQV"))
                    cond = QLatin1Char('(') + ta + QStringLiteral(" = ") + tb + QLatin1Char(')');
                else
                    cond = QStringLiteral("((NOT ") + a + QStringLiteral(") OR ") + b + QLatin1Char(')');
            }
            return Pred(cond, predicate);
        }
        }
        return QString();
    }

    QString BinaryText(const ExprPtr& e)
    {
        const QString& op = e->Text;
        if (op == QLatin1String("&")) {
            std::vector<ExprPtr> operands;
            FlattenConcat(e, operands);
            QStringList a;
            for (const ExprPtr& o : operands)
                a << E(o);
            return QStringLiteral("AccConcat(") + a.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        const QString l = E(e->Args[0]), r = E(e->Args[1]);
        if (op == QLatin1String("+")) {
            const Ty ta = TypeOf(e->Args[0]), tb = TypeOf(e->Args[1]);
            if (ta == Ty::Text && tb == Ty::Text)
                return QLatin1Char('(') + l + QStringLiteral(" || ") + r + QLatin1Char(')');
            // A number and anything but a text adds: Access reads a text column's value as a number
            // then, as SQLite does.
            if ((ta == Ty::Number || tb == Ty::Number) && ta != Ty::Text && tb != Ty::Text)
                return QLatin1Char('(') + l + QStringLiteral(" + ") + r + QLatin1Char(')');
            if (ta == Ty::Null || tb == Ty::Null)
                return QStringLiteral("NULL");
            return QStringLiteral("AccAdd(") + l + QStringLiteral(", ") + r + QLatin1Char(')');
        }
        if (op == QLatin1String("-") || op == QLatin1String("*"))
            return QLatin1Char('(') + l + QLatin1Char(' ') + op + QLatin1Char(' ') + r + QLatin1Char(')');
        if (op == QLatin1String("/"))
            return QLatin1Char('(') + l + QStringLiteral(" * 1.0 / ") + r + QLatin1Char(')');
        if (op == QLatin1String("\\"))
            return QStringLiteral("AccIntDiv(") + l + QStringLiteral(", ") + r + QLatin1Char(')');
        if (op == QLatin1String("MOD"))
            return QStringLiteral("AccMod(") + l + QStringLiteral(", ") + r + QLatin1Char(')');
        if (op == QLatin1String("^"))
            return QStringLiteral("AccPow(") + l + QStringLiteral(", ") + r + QLatin1Char(')');
        Fail(e->Pos, QStringLiteral("unknown operator %1").arg(op));
    }

    void CheckArgs(const ExprPtr& e, int lo, int hi)
    {
        const int n = int(e->Args.size());
        if (n < lo || n > hi) {
            if (lo == hi)
                Fail(e->Pos, QStringLiteral("%1 takes %2 argument(s), not %3").arg(e->Text).arg(lo).arg(n));
            Fail(e->Pos, QStringLiteral("%1 takes %2 to %3 arguments, not %4").arg(e->Text).arg(lo).arg(hi).arg(n));
        }
    }

    QString Function(const ExprPtr& e, bool predicate)
    {
        const QString name = e->Text.toUpper();
        if (name == QLatin1String("IIF")) {
            CheckArgs(e, 3, 3);
            return QStringLiteral("(CASE WHEN ") + E(e->Args[0], true) + QStringLiteral(" THEN ") + E(e->Args[1])
                + QStringLiteral(" ELSE ") + E(e->Args[2]) + QStringLiteral(" END)");
        }
        if (name == QLatin1String("SWITCH")) {
            if (e->Args.empty() || e->Args.size() % 2 != 0)
                Fail(e->Pos, QStringLiteral("Switch takes pairs of a condition and a value"));
            QString t = QStringLiteral("(CASE");
            for (size_t i = 0; i < e->Args.size(); i += 2)
                t += QStringLiteral(" WHEN ") + E(e->Args[i], true) + QStringLiteral(" THEN ") + E(e->Args[i + 1]);
            return t + QStringLiteral(" END)");
        }
        if (name == QLatin1String("CHOOSE")) {
            if (e->Args.size() < 2)
                Fail(e->Pos, QStringLiteral("Choose takes an index and at least one value"));
            QString t = QStringLiteral("(CASE Fix(") + E(e->Args[0]) + QLatin1Char(')');
            for (size_t i = 1; i < e->Args.size(); ++i)
                t += QStringLiteral(" WHEN %1 THEN ").arg(i) + E(e->Args[i]);
            return t + QStringLiteral(" END)");
        }
        if (name == QLatin1String("ISNULL")) {
            CheckArgs(e, 1, 1);
            return Pred(QLatin1Char('(') + E(e->Args[0]) + QStringLiteral(" IS NULL)"), predicate);
        }
        if (name == QLatin1String("NZ")) {
            CheckArgs(e, 1, 2);
            return QStringLiteral("COALESCE(") + E(e->Args[0]) + QStringLiteral(", ")
                + (e->Args.size() == 2 ? E(e->Args[1]) : QStringLiteral("''")) + QLatin1Char(')');
        }
        const FuncSpec* spec = FindFunc(e->Text);
        if (e->StarArg) {
            if (name != QLatin1String("COUNT"))
                Fail(e->Pos, QStringLiteral("%1(*) is not a function").arg(e->Text));
            return QStringLiteral("COUNT(*)");
        }
        const QString engine = spec ? QString::fromLatin1(spec->Engine) : e->Text;
        if (spec)
            CheckArgs(e, spec->MinArgs, spec->MaxArgs);
        return engine + QLatin1Char('(') + (e->Distinct ? QStringLiteral("DISTINCT ") : QString()) + Args(e)
            + QLatin1Char(')');
    }

    // --- Queries ---------------------------------------------------------------------------------

    // A copy of the expression with the select-list aliases replaced by their expressions
    // (subqueries keep their own scope).
    ExprPtr Substitute(const ExprPtr& e, const QHash<QString, ExprPtr>& aliases)
    {
        if (e->Kind == ExprKind::Column && e->Parts.size() == 1) {
            auto it = aliases.find(e->Parts.first().toLower());
            if (it != aliases.end()) {
                auto p = MakeExpr(ExprKind::Paren, QString(), e->Pos);
                p->Args = {it.value()};
                return p;
            }
            return e;
        }
        if (e->Args.empty())
            return e;
        auto copy = std::make_shared<Expr>(*e);
        for (ExprPtr& a : copy->Args)
            a = Substitute(a, aliases);
        return copy;
    }

    static bool MentionsColumn(const ExprPtr& e, const QString& name)
    {
        if (e->Kind == ExprKind::Column && e->Parts.last().compare(name, Qt::CaseInsensitive) == 0)
            return true;
        for (const ExprPtr& a : e->Args)
            if (MentionsColumn(a, name))
                return true;
        return false;
    }

    struct ResolvedItem {
        ExprPtr Value;
        QString Alias;
    };

    // The select list with aliases used again replaced, unnamed expressions named ExprNNNN and
    // columns of the same name from two tables named with their table.
    std::vector<ResolvedItem> ResolveItems(const SelectCore& core)
    {
        std::vector<ResolvedItem> items;
        QHash<QString, ExprPtr> aliases;
        int exprNumber = 1000;
        QHash<QString, int> nameCount;
        for (const SelectItem& it : core.Items) {
            if (it.Alias.isEmpty() && it.Value->Kind == ExprKind::Column)
                nameCount[it.Value->Parts.last().toLower()]++;
            else if (!it.Alias.isEmpty())
                nameCount[it.Alias.toLower()]++;
        }
        for (const SelectItem& it : core.Items) {
            ResolvedItem r;
            r.Value = aliases.isEmpty() ? it.Value : Substitute(it.Value, aliases);
            r.Alias = it.Alias;
            if (r.Alias.isEmpty()) {
                const ExprPtr& v = it.Value;
                if (v->Kind == ExprKind::Column && r.Value != v) {
                    // A name of an earlier item used as an item of its own keeps that name.
                    r.Alias = v->Parts.last();
                } else if (v->Kind == ExprKind::Column) {
                    if (v->Parts.size() > 1 && nameCount.value(v->Parts.last().toLower()) > 1)
                        r.Alias = v->Parts.join(QLatin1Char('.'));
                } else if (v->Kind != ExprKind::Star && !IsPlainColumn(v)) {
                    r.Alias = QStringLiteral("Expr%1").arg(exprNumber++);
                }
            }
            if (!it.Alias.isEmpty() && !MentionsColumn(it.Value, it.Alias))
                aliases.insert(it.Alias.toLower(), r.Value);
            items.push_back(r);
        }
        return items;
    }

    QString ItemsText(const std::vector<ResolvedItem>& items)
    {
        QStringList list;
        for (const ResolvedItem& r : items) {
            QString t = E(r.Value);
            if (!r.Alias.isEmpty())
                t += QStringLiteral(" AS ") + Q(r.Alias);
            list << t;
        }
        return list.join(QStringLiteral(", "));
    }

    QString GroupTerm(const ExprPtr& e)
    {
        const QString t = E(e);
        if (IsPlainColumn(e) || TypeOf(e) == Ty::Number || TypeOf(e) == Ty::Null)
            return t;
        return NoCase(t);
    }

    QString OrderText(const std::vector<OrderItem>& order, const std::vector<ResolvedItem>* items)
    {
        QStringList terms;
        for (const OrderItem& o : order) {
            QString t = E(o.Value);
            bool noCase = false;
            if (IsPlainColumn(o.Value)) {
                // A name of the select list that stands for a text expression sorts without case.
                if (items && o.Value->Kind == ExprKind::Column && o.Value->Parts.size() == 1) {
                    for (const ResolvedItem& r : *items)
                        if (r.Alias.compare(o.Value->Parts.first(), Qt::CaseInsensitive) == 0 && !IsPlainColumn(r.Value)
                            && TypeOf(r.Value) != Ty::Number)
                            noCase = true;
                }
            } else if (TypeOf(o.Value) != Ty::Number && TypeOf(o.Value) != Ty::Null) {
                noCase = true;
            }
            if (noCase)
                t = NoCase(t);
            if (o.Descending)
                t += QStringLiteral(" DESC");
            terms << t;
        }
        return terms.join(QStringLiteral(", "));
    }

    QString LimitText(const SelectCore& core, const QString& schema)
    {
        if (!core.HasTop)
            return QString();
        if (!core.TopPercent)
            return QStringLiteral(" LIMIT ") + core.Top;
        // TOP n PERCENT: the share of the rows, rounded up.
        return QStringLiteral(" LIMIT (SELECT CAST((COUNT(*) * ") + core.Top
            + QStringLiteral(" + 99.999999) / 100 AS INTEGER) FROM (") + CoreText(core, false, schema) + QStringLiteral("))");
    }

    QString CoreText(const SelectCore& core, bool withOrderAndLimit, QString schema = QStringLiteral("\x01"))
    {
        if (schema == QLatin1String("\x01"))
            schema = FromSchema(core.From);
        const std::vector<ResolvedItem> items = ResolveItems(core);
        QString s = QStringLiteral("SELECT ");
        if (core.Distinct)
            s += QStringLiteral("DISTINCT ");
        s += ItemsText(items);
        if (!core.From.empty())
            s += QStringLiteral(" FROM ") + FromText(core.From, schema);
        if (core.Where)
            s += QStringLiteral(" WHERE ") + E(core.Where, true);
        if (!core.GroupBy.empty()) {
            QStringList g;
            for (const ExprPtr& e : core.GroupBy)
                g << GroupTerm(e);
            s += QStringLiteral(" GROUP BY ") + g.join(QStringLiteral(", "));
        }
        if (core.Having)
            s += QStringLiteral(" HAVING ") + E(core.Having, true);
        if (withOrderAndLimit) {
            if (!core.OrderBy.empty())
                s += QStringLiteral(" ORDER BY ") + OrderText(core.OrderBy, &items);
            s += LimitText(core, schema);
        }
        return s;
    }

    QString SelectText(const Select& q)
    {
        if (q.Parts.size() == 1)
            return CoreText(q.Parts.front(), true);
        QString u;
        for (size_t i = 0; i < q.Parts.size(); ++i) {
            const SelectCore& part = q.Parts[i];
            if (i > 0)
                u += q.UnionAll[i - 1] ? QStringLiteral(" UNION ALL ") : QStringLiteral(" UNION ");
            if (part.HasTop)
                u += QStringLiteral("SELECT * FROM (") + CoreText(part, true) + QLatin1Char(')');
            else
                u += CoreText(part, false);
        }
        if (q.OrderBy.empty())
            return u;
        StripQualifiers = true;
        const QString order = OrderText(q.OrderBy, nullptr);
        StripQualifiers = false;
        return QStringLiteral("SELECT * FROM (") + u + QStringLiteral(") ORDER BY ") + order;
    }

    void WriteSelectStatement(const Statement& s)
    {
        const Select& q = *s.Query;
        bool into = false;
        for (const SelectCore& c : q.Parts)
            into = into || c.HasInto;
        if (!into) {
            Add(SelectText(q), false);
            Out.ReturnsRows = true;
            return;
        }
        const SelectCore& first = q.Parts.front();
        if (!first.HasInto || q.Parts.size() > 1)
            Fail(s.Pos, QStringLiteral("SELECT ... INTO is supported on a single SELECT only"));
        const QString target = TableName(first.IntoTable, first.IntoHasFile ? SchemaFor(first.IntoFile) : QString());
        const QString select = SelectText(q);
        TStatement st;
        st.Kind = TStatementKind::CreateTableAs;
        st.Table = target;
        st.SelectSql = select;
        st.Sql = QStringLiteral("CREATE TABLE ") + target + QStringLiteral(" AS ") + select;
        st.CountsRows = true;
        Out.Statements << st;
        Out.ReturnsRows = false;
    }

    void WriteInsert(const Statement& s)
    {
        QString t = QStringLiteral("INSERT INTO ")
            + TableName(s.Target, s.TargetHasFile ? SchemaFor(s.TargetFile) : QString());
        if (!s.Columns.isEmpty()) {
            QStringList cols;
            for (const QString& c : s.Columns)
                cols << Q(c);
            t += QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        if (s.Query) {
            t += QLatin1Char(' ') + SelectText(*s.Query);
        } else {
            QStringList values;
            for (const ExprPtr& v : s.Values)
                values << E(v);
            t += QStringLiteral(" VALUES (") + values.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        Add(t);
        Out.ReturnsRows = false;
    }

    // The table of a joined UPDATE or DELETE that a qualifier names (its alias or its name).
    TableRef* FindTable(const std::vector<TableRef*>& tables, const QString& qualifier, int pos)
    {
        for (TableRef* t : tables)
            if (!t->Alias.isEmpty() && t->Alias.compare(qualifier, Qt::CaseInsensitive) == 0)
                return t;
        for (TableRef* t : tables)
            if (t->RefKind == TableRef::Table && t->Alias.isEmpty()
                && t->Name.last().compare(qualifier, Qt::CaseInsensitive) == 0)
                return t;
        for (TableRef* t : tables)
            if (t->RefKind == TableRef::Table && t->Name.last().compare(qualifier, Qt::CaseInsensitive) == 0)
                return t;
        Fail(pos, QStringLiteral("%1 is not a table of the statement").arg(qualifier));
    }

    static QString RefName(const TableRef* t) { return Q(t->Alias.isEmpty() ? t->Name.last() : t->Alias); }

    void WriteUpdate(const Statement& s)
    {
        Out.ReturnsRows = false;
        const QString schema = FromSchema(s.From);
        const bool simple = s.From.size() == 1 && s.From.front()->RefKind == TableRef::Table;
        if (simple) {
            const TableRefPtr& ref = s.From.front();
            QString t = QStringLiteral("UPDATE ") + TableName(ref->Name, schema);
            if (!ref->Alias.isEmpty())
                t += QStringLiteral(" AS ") + Q(ref->Alias);
            QStringList sets;
            for (const Assignment& a : s.Sets)
                sets << Q(a.Column.last()) + QStringLiteral(" = ") + E(a.Value);
            t += QStringLiteral(" SET ") + sets.join(QStringLiteral(", "));
            if (s.Where)
                t += QStringLiteral(" WHERE ") + E(s.Where, true);
            Add(t);
            return;
        }
        // Over a join: the new values are computed over the join (as Access does, row by row of the
        // join) and written to the rows of the target table by their rowid.
        std::vector<TableRef*> tables;
        for (const TableRefPtr& r : s.From)
            CollectTables(r, tables);
        std::vector<TableRef*> targets;
        std::vector<int> targetOf;
        for (const Assignment& a : s.Sets) {
            TableRef* t = nullptr;
            if (a.Column.size() > 1)
                t = FindTable(tables, a.Column.at(a.Column.size() - 2), s.Pos);
            else {
                t = tables.front();
                if (t->RefKind != TableRef::Table)
                    Fail(s.Pos, QStringLiteral("the column %1 to set must name its table").arg(a.Column.last()));
            }
            if (t->RefKind != TableRef::Table)
                Fail(s.Pos, QStringLiteral("a subquery cannot be updated"));
            auto it = std::find(targets.begin(), targets.end(), t);
            if (it == targets.end()) {
                targets.push_back(t);
                targetOf.push_back(int(targets.size()) - 1);
            } else {
                targetOf.push_back(int(it - targets.begin()));
            }
        }
        const QString from = FromText(s.From, schema);
        const QString where = s.Where ? QStringLiteral(" WHERE ") + E(s.Where, true) : QString();
        QStringList values;
        for (size_t i = 0; i < s.Sets.size(); ++i)
            values << QLatin1Char('(') + E(s.Sets[i].Value) + QStringLiteral(") AS [AccValue%1]").arg(i + 1);
        if (targets.size() == 1) {
            TableRef* t = targets.front();
            QStringList sets;
            for (size_t i = 0; i < s.Sets.size(); ++i)
                sets << Q(s.Sets[i].Column.last()) + QStringLiteral(" = [AccUpdate].[AccValue%1]").arg(i + 1);
            Add(QStringLiteral("UPDATE ") + TableName(t->Name, schema) + QStringLiteral(" AS [AccTarget] SET ")
                + sets.join(QStringLiteral(", ")) + QStringLiteral(" FROM (SELECT ") + RefName(t)
                + QStringLiteral(".rowid AS [AccRowId1], ") + values.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + from
                + where + QStringLiteral(") AS [AccUpdate] WHERE [AccTarget].rowid = [AccUpdate].[AccRowId1]"));
            return;
        }
        // Several tables: the values of the join are kept first, so that every table is written
        // from the rows as they were before the statement.
        QStringList rowIds;
        for (size_t k = 0; k < targets.size(); ++k)
            rowIds << RefName(targets[k]) + QStringLiteral(".rowid AS [AccRowId%1]").arg(k + 1);
        Add(QStringLiteral("DROP TABLE IF EXISTS temp.[AccUpdate]"), false);
        Add(QStringLiteral("CREATE TEMP TABLE [AccUpdate] AS SELECT ") + rowIds.join(QStringLiteral(", ")) + QStringLiteral(", ")
                + values.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + from + where,
            false);
        for (size_t k = 0; k < targets.size(); ++k) {
            QStringList sets;
            for (size_t i = 0; i < s.Sets.size(); ++i)
                if (targetOf[i] == int(k))
                    sets << Q(s.Sets[i].Column.last()) + QStringLiteral(" = [AccUpdate].[AccValue%1]").arg(i + 1);
            Add(QStringLiteral("UPDATE ") + TableName(targets[k]->Name, schema) + QStringLiteral(" AS [AccTarget] SET ")
                    + sets.join(QStringLiteral(", "))
                    + QStringLiteral(" FROM temp.[AccUpdate] AS [AccUpdate] WHERE [AccTarget].rowid = [AccUpdate].[AccRowId%1]").arg(k + 1),
                k == 0);
        }
        Add(QStringLiteral("DROP TABLE temp.[AccUpdate]"), false);
    }

    void WriteDelete(const Statement& s)
    {
        Out.ReturnsRows = false;
        const QString schema = FromSchema(s.From);
        const QString where = s.Where ? QStringLiteral(" WHERE ") + E(s.Where, true) : QString();
        const bool simple = s.From.size() == 1 && s.From.front()->RefKind == TableRef::Table && s.From.front()->Alias.isEmpty();
        if (simple) {
            Add(QStringLiteral("DELETE FROM ") + TableName(s.From.front()->Name, schema) + where);
            return;
        }
        std::vector<TableRef*> tables;
        for (const TableRefPtr& r : s.From)
            CollectTables(r, tables);
        TableRef* target = s.DeleteTarget.isEmpty() ? tables.front() : FindTable(tables, s.DeleteTarget.last(), s.Pos);
        if (target->RefKind != TableRef::Table)
            Fail(s.Pos, QStringLiteral("rows of a subquery cannot be deleted"));
        Add(QStringLiteral("DELETE FROM ") + TableName(target->Name, schema) + QStringLiteral(" WHERE rowid IN (SELECT ")
            + RefName(target) + QStringLiteral(".rowid FROM ") + FromText(s.From, schema) + where + QLatin1Char(')'));
    }

    // --- Crosstabs -------------------------------------------------------------------------------

    QString PivotHeading(const ExprPtr& e)
    {
        switch (e->Kind) {
        case ExprKind::String:
        case ExprKind::Number:
            return e->Text;
        case ExprKind::Boolean:
            return e->Value != 0 ? QStringLiteral("-1") : QStringLiteral("0");
        case ExprKind::Null:
            return QStringLiteral("<>");
        case ExprKind::Unary:
            if (e->Args[0]->Kind == ExprKind::Number)
                return QLatin1Char('-') + e->Args[0]->Text;
            break;
        default:
            break;
        }
        Fail(e->Pos, QStringLiteral("PIVOT ... IN takes literal values only"));
    }

    void WriteTransform(const Statement& s)
    {
        const SelectCore& core = s.Core;
        for (const SelectItem& it : core.Items)
            if (it.Value->Kind == ExprKind::Star)
                Fail(s.Pos, QStringLiteral("a crosstab cannot select *"));
        const QString schema = FromSchema(core.From);
        const QString from = core.From.empty() ? QString() : QStringLiteral(" FROM ") + FromText(core.From, schema);
        const QString where = core.Where ? QStringLiteral(" WHERE ") + E(core.Where, true) : QString();
        QStringList keys, keyTerms;
        for (size_t i = 0; i < core.GroupBy.size(); ++i) {
            keys << E(core.GroupBy[i]) + QStringLiteral(" AS [AccKey%1]").arg(i + 1);
            keyTerms << GroupTerm(core.GroupBy[i]);
        }
        const std::vector<ResolvedItem> items = ResolveItems(core);
        TCrosstabPlan& plan = Out.Crosstab;
        plan.RowSql = QStringLiteral("SELECT ") + ItemsText(items) + QStringLiteral(", ") + keys.join(QStringLiteral(", ")) + from
            + where + QStringLiteral(" GROUP BY ") + keyTerms.join(QStringLiteral(", ")) + QStringLiteral(" ORDER BY ")
            + (core.OrderBy.empty() ? keyTerms.join(QStringLiteral(", ")) : OrderText(core.OrderBy, &items));
        plan.CellSql = QStringLiteral("SELECT ") + keys.join(QStringLiteral(", ")) + QStringLiteral(", ") + E(s.Pivot)
            + QStringLiteral(" AS [AccPivot], ") + E(s.Cell) + QStringLiteral(" AS [AccCell]") + from + where
            + QStringLiteral(" GROUP BY ") + keyTerms.join(QStringLiteral(", ")) + QStringLiteral(", ") + GroupTerm(s.Pivot)
            + (core.Having ? QStringLiteral(" HAVING ") + E(core.Having, true) : QString());
        plan.EmptyCellSql = QStringLiteral("SELECT ") + E(s.Cell) + from + QStringLiteral(" WHERE 0");
        plan.RowHeadingCount = int(items.size());
        plan.KeyCount = int(core.GroupBy.size());
        plan.FixedHeadings = s.PivotHasIn;
        plan.Headings.clear();
        for (const ExprPtr& v : s.PivotIn)
            plan.Headings << PivotHeading(v);
        Out.IsCrosstab = true;
        Out.ReturnsRows = true;
    }

    // --- Definitions -----------------------------------------------------------------------------

    QString ColumnType(const ColumnDef& c, bool& counter)
    {
        const QString t = c.Type;
        const QString size = c.TypeArgs.isEmpty() ? QString() : QLatin1Char('(') + c.TypeArgs.join(QLatin1Char(',')) + QLatin1Char(')');
        counter = false;
        static const QSet<QString> texts = {"TEXT", "VARCHAR", "CHAR", "NVARCHAR", "NCHAR", "CHARACTER", "STRING",
                                            "ALPHANUMERIC", "VARCHAR2", "NTEXT"};
        static const QSet<QString> memos = {"MEMO", "LONGTEXT", "LONGCHAR", "NOTE"};
        if (texts.contains(t))
            return (t == QLatin1String("NTEXT") ? QStringLiteral("LONGTEXT") : QStringLiteral("TEXT") + size)
                + QStringLiteral(" COLLATE NOCASE");
        if (memos.contains(t))
            return QStringLiteral("LONGTEXT COLLATE NOCASE");
        if (t == QLatin1String("COUNTER") || t == QLatin1String("AUTOINCREMENT") || t == QLatin1String("IDENTITY")) {
            counter = true;
            return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
        }
        if (t == QLatin1String("INTEGER") || t == QLatin1String("INT") || t == QLatin1String("LONG") || t == QLatin1String("INTEGER4"))
            return QStringLiteral("INTEGER");
        if (t == QLatin1String("SMALLINT") || t == QLatin1String("SHORT") || t == QLatin1String("INTEGER2"))
            return QStringLiteral("SMALLINT");
        if (t == QLatin1String("BYTE") || t == QLatin1String("TINYINT") || t == QLatin1String("INTEGER1"))
            return QStringLiteral("TINYINT");
        if (t == QLatin1String("DOUBLE") || t == QLatin1String("FLOAT") || t == QLatin1String("FLOAT8")
            || t == QLatin1String("NUMBER") || t == QLatin1String("DOUBLEPRECISION"))
            return QStringLiteral("DOUBLE");
        if (t == QLatin1String("SINGLE") || t == QLatin1String("REAL") || t == QLatin1String("FLOAT4") || t == QLatin1String("IEEESINGLE"))
            return QStringLiteral("REAL");
        if (t == QLatin1String("CURRENCY") || t == QLatin1String("MONEY"))
            return QStringLiteral("CURRENCY");
        if (t == QLatin1String("DECIMAL") || t == QLatin1String("NUMERIC") || t == QLatin1String("DEC"))
            return QStringLiteral("NUMERIC") + size;
        if (t == QLatin1String("DATETIME") || t == QLatin1String("DATE") || t == QLatin1String("TIME") || t == QLatin1String("TIMESTAMP"))
            return QStringLiteral("DATETIME");
        if (t == QLatin1String("BIT") || t == QLatin1String("YESNO") || t == QLatin1String("LOGICAL")
            || t == QLatin1String("LOGICAL1") || t == QLatin1String("BOOLEAN"))
            return QStringLiteral("BIT");
        if (t == QLatin1String("BINARY") || t == QLatin1String("VARBINARY") || t == QLatin1String("LONGBINARY")
            || t == QLatin1String("IMAGE") || t == QLatin1String("OLEOBJECT") || t == QLatin1String("GENERAL"))
            return QStringLiteral("BLOB");
        if (t == QLatin1String("GUID") || t == QLatin1String("UNIQUEIDENTIFIER"))
            return QStringLiteral("GUID");
        Fail(0, QStringLiteral("unknown column type %1").arg(c.Type));
    }

    QString ColumnDefText(const ColumnDef& c, bool tableHasOtherKey, bool& counter)
    {
        QString t = Q(c.Name) + QLatin1Char(' ') + ColumnType(c, counter);
        if (counter && tableHasOtherKey)
            Fail(0, QStringLiteral("a counter column %1 beside a primary key on other columns is not supported").arg(c.Name));
        if (c.NotNull && !counter)
            t += QStringLiteral(" NOT NULL");
        if (c.PrimaryKey && !counter)
            t += QStringLiteral(" PRIMARY KEY");
        if (c.Unique && !counter)
            t += QStringLiteral(" UNIQUE");
        if (c.HasDefault) {
            const ExprKind k = c.Default->Kind;
            const bool literal = k == ExprKind::Number || k == ExprKind::String || k == ExprKind::Null || k == ExprKind::Boolean
                || k == ExprKind::Date;
            t += QStringLiteral(" DEFAULT ") + (literal ? E(c.Default) : QLatin1Char('(') + E(c.Default) + QLatin1Char(')'));
        }
        return t;
    }

    static QString ColumnsList(const QStringList& cols, const std::vector<bool>* descending = nullptr)
    {
        QStringList list;
        for (int i = 0; i < cols.size(); ++i) {
            QString c = Q(cols[i]);
            if (descending && size_t(i) < descending->size() && (*descending)[size_t(i)])
                c += QStringLiteral(" DESC");
            list << c;
        }
        return QLatin1Char('(') + list.join(QStringLiteral(", ")) + QLatin1Char(')');
    }

    void WriteDefinition(const Statement& s)
    {
        Out.ReturnsRows = false;
        const QString table = s.Target.isEmpty() ? QString() : TableName(s.Target, QString());
        switch (s.StmtKind) {
        case Statement::CreateTable: {
            QStringList defs;
            QString counterColumn;
            for (const ColumnDef& c : s.ColumnDefs) {
                bool counter = false;
                bool otherKey = false;
                for (const QStringList& pk : s.PrimaryKeys)
                    if (!(pk.size() == 1 && pk.first().compare(c.Name, Qt::CaseInsensitive) == 0))
                        otherKey = true;
                defs << ColumnDefText(c, otherKey, counter);
                if (counter)
                    counterColumn = c.Name;
            }
            for (const QStringList& pk : s.PrimaryKeys)
                if (counterColumn.isEmpty())
                    defs << QStringLiteral("PRIMARY KEY ") + ColumnsList(pk);
            for (const QStringList& u : s.UniqueKeys)
                defs << QStringLiteral("UNIQUE ") + ColumnsList(u);
            Add(QStringLiteral("CREATE TABLE ") + table + QStringLiteral(" (") + defs.join(QStringLiteral(", ")) + QLatin1Char(')'));
            return;
        }
        case Statement::CreateIndex:
        case Statement::AlterAddConstraint:
            Add(QStringLiteral("CREATE ") + (s.Unique ? QStringLiteral("UNIQUE ") : QString()) + QStringLiteral("INDEX ")
                + Q(s.Name) + QStringLiteral(" ON ") + table + QLatin1Char(' ') + ColumnsList(s.Columns, &s.IndexDescending));
            return;
        case Statement::DropTable:
            Add(QStringLiteral("DROP TABLE ") + table);
            return;
        case Statement::DropView:
            Add(QStringLiteral("DROP VIEW ") + table);
            return;
        case Statement::DropIndex:
        case Statement::AlterDropConstraint:
            Add(QStringLiteral("DROP INDEX ") + Q(s.Name));
            return;
        case Statement::AlterAddColumn: {
            bool counter = false;
            const QString def = ColumnDefText(s.ColumnDefs.front(), false, counter);
            if (counter)
                Fail(s.Pos, QStringLiteral("a counter column cannot be added to an existing table"));
            Add(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD COLUMN ") + def);
            return;
        }
        case Statement::AlterDropColumn:
            Add(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" DROP COLUMN ") + Q(s.Name));
            return;
        default:
            Fail(s.Pos, QStringLiteral("statement not supported"));
        }
    }
};

// The ":Name" parameters of a text of the server dialect, which is not parsed: literals, quoted
// names and comments are skipped.
QStringList ServerParams(const QString& text)
{
    QStringList names;
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            ++i;
            while (i < n && text.at(i) != close)
                ++i;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && text.at(i + 1) == QLatin1Char('-')) {
            while (i < n && text.at(i) != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && text.at(i + 1) == QLatin1Char('*')) {
            const int end = text.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 1;
            continue;
        }
        if (c == QLatin1Char(':')) {
            if (i + 1 < n && text.at(i + 1) == QLatin1Char(':')) {
                ++i;
                continue;
            }
            int j = i + 1;
            while (j < n && (text.at(j).isLetterOrNumber() || text.at(j) == QLatin1Char('_')))
                ++j;
            if (j > i + 1) {
                const QString name = text.mid(i + 1, j - i - 1);
                if (!names.contains(name, Qt::CaseInsensitive))
                    names << name;
            }
            i = j - 1;
        }
    }
    return names;
}

} // namespace

TTranslation Translate(const QString& accessSql, const TTranslateOptions& options)
{
    TTranslation out;
    if (accessSql.contains(QLatin1String("/*KX*/"), Qt::CaseInsensitive)) {
        out.Passthrough = true;
        TStatement st;
        st.Sql = accessSql;
        out.Statements << st;
        const QString head = accessSql.trimmed().left(6).toUpper();
        out.ReturnsRows = head.startsWith(QLatin1String("SELECT")) || head.startsWith(QLatin1String("WITH"));
        out.Params = ServerParams(accessSql);
        return out;
    }
    const std::vector<Statement> statements = Parse(accessSql);
    if (statements.empty())
        throw EAccessSqlError(QStringLiteral("Access SQL: the text holds no statement"));
    Writer writer(out, options);
    for (const Statement& s : statements) {
        if (s.StmtKind == Statement::Transform && statements.size() > 1)
            throw EAccessSqlError(QStringLiteral("Access SQL: a crosstab must be the only statement of its text"));
        writer.Write(s);
    }
    return out;
}

} // namespace AccessSql
