#include "src/DbDDF/AccessDDFCatalog.h"

#include "src/DbDDF/kxDDF.h"
#include "src/Platform/Data/SqliteEngine.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>

namespace AccessDDF {

namespace {

// A declared default as the engine reports it, as a plain text.
QString PlainDefault(QString dv, bool& has)
{
    dv = dv.trimmed();
    while (dv.size() >= 2 && dv.startsWith(QLatin1Char('(')) && dv.endsWith(QLatin1Char(')')))
        dv = dv.mid(1, dv.size() - 2).trimmed();
    // Tested while quotes are still in place: DEFAULT NULL counts as no default, whereas the
    // quoted text 'NULL' falls through and stays a real default.
    if (dv.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) {
        has = false;
        return QString();
    }
    // An empty literal '' is a default with an empty text, so callers tell "no default" by this
    // flag and not by the text.
    has = true;
    // Undoes what Literal does: 'it''s' becomes it's.
    if (dv.size() >= 2 && dv.startsWith(QLatin1Char('\'')) && dv.endsWith(QLatin1Char('\'')))
        return dv.mid(1, dv.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
    return dv;
}

// The name of the primary-key constraint in a CREATE TABLE text, empty when it has none.
QString PrimaryKeyName(const QString& sql)
{
    // SQLite accepts a name in double quotes, brackets, backquotes or bare, and each form has its
    // own capture group.
    static const QRegularExpression re(
        QStringLiteral(R"re(CONSTRAINT\s+(?:"((?:[^"]|"")*)"|\[([^\]]*)\]|`([^`]*)`|(\w+))\s+PRIMARY\s+KEY)re"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(sql);
    if (!m.hasMatch())
        return QString();
    // The start position tells which group took part in the match, even if it captured an empty
    // name. Only the double-quoted form needs its doubled quotes undone.
    for (int i = 1; i <= 4; ++i)
        if (m.capturedStart(i) >= 0)
            return i == 1 ? m.captured(i).replace(QLatin1String("\"\""), QLatin1String("\"")) : m.captured(i);
    return QString();
}

// The name in lower case as QString::toLower gives it; plain ASCII without capitals is the name
// itself, other ASCII is lowered without the Unicode tables.
QString LowerName(const QString& name)
{
    const char16_t* const from = reinterpret_cast<const char16_t*>(name.constData());
    const qsizetype n = name.size();
    bool capitals = false;
    for (qsizetype i = 0; i < n; ++i) {
        // One character outside ASCII hands the whole name to toLower, so a key is the same
        // whichever path made it.
        if (from[i] >= 0x80)
            return name.toLower();
        // The subtraction wraps in 16 bits: 'C' gives 2 and counts as a capital, while 'a' gives
        // 32 and '5' a value far above 26, so one comparison checks both ends of the range.
        capitals |= char16_t(from[i] - u'A') < 26;
    }
    if (!capitals)
        return name;
    QString lower(n, Qt::Uninitialized);
    char16_t* to = reinterpret_cast<char16_t*>(lower.data());
    for (qsizetype i = 0; i < n; ++i)
        to[i] = char16_t(from[i] - u'A') < 26 ? char16_t(from[i] | 0x20) : from[i];
    return lower;
}

// Decides by the name alone, in any case. ExpectedDefault uses it to give such columns the default
// 0, whatever their type, counters excepted.
bool IsClientOrUserNumber(const QString& name)
{
    // Most names fail on their length or first letter.
    const qsizetype n = name.size();
    if ((n != 8 && n != 6) || (name.front().unicode() | 0x20) != (n == 8 ? u'c' : u'u'))
        return false;
    return SameTextNoCase(name, n == 8 ? QLatin1String("ClientID") : QLatin1String("UserID"));
}

// Calls f with each field of an index line as IndexFields gives them (";"-separated, apostrophes
// removed, blanks around them trimmed, empty ones left out).
template <class F>
void ForEachIndexField(QStringView fields, F&& f)
{
    // The lines are short: looked through in place.
    const char16_t* const d = fields.utf16();
    const qsizetype n = fields.size();
    qsizetype from = 0;
    // Position n is still visited, as the empty part after a final ";" or of an empty line; the
    // emptiness test below drops it.
    while (from <= n) {
        qsizetype to = from;
        bool apostrophe = false;
        for (; to < n && d[to] != u';'; ++to)
            apostrophe |= d[to] == u'\'';
        QStringView part(d + from, to - from);
        from = to + 1;
        // Declared outside the branch because part becomes a view into it and has to stay valid
        // until f returns.
        QString unquoted;
        if (apostrophe) {
            unquoted = part.toString().remove(QLatin1Char('\''));
            part = unquoted;
        }
        // Runs after the apostrophes are gone, so blanks inside them are trimmed too. For " 'Name'
        // ; ;City" f gets Name and City.
        if (!part.isEmpty() && (part.front().isSpace() || part.back().isSpace()))
            part = part.trimmed();
        if (!part.isEmpty())
            f(part);
    }
}

bool IsNumericType(TFieldType type)
{
    // Everything that is not text counts, dates and GUIDs included. That does no harm to a date
    // default: ExpectedDefault writes a value bare only when it also parses as a number, and
    // quotes the rest.
    return type != ftString && type != ftMemo && type != ftFixedChar && type != ftWideString && type != ftFmtMemo;
}

} // namespace

// Quotes an identifier for the engine. An embedded double quote is doubled, so a"b is written
// "a""b".
QString Q(const QString& name)
{
    QString quoted;
    quoted.reserve(name.size() + 2);
    quoted += QLatin1Char('"');
    if (name.contains(QLatin1Char('"')))
        quoted += QString(name).replace(QLatin1Char('"'), QLatin1String("\"\""));
    else
        quoted += name;
    quoted += QLatin1Char('"');
    return quoted;
}

// Makes an SQL string literal; apostrophes are doubled so that the text cannot end the literal
// early.
QString Literal(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// --- Catalogue --------------------------------------------------------------------------------------

const TColumnInfo* TTableInfo::FindColumn(const QString& name) const
{
    for (const TColumnInfo& c : Columns)
        if (c.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// Compares the definition's name of the index, without the table prefix, and gives -1 when there
// is none.
int TTableInfo::IndexOf(const QString& indexName) const
{
    for (size_t i = 0; i < Indexes.size(); ++i)
        if (Indexes[i].Name.compare(indexName, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// Has to run before the other methods that query the database, since it stores the connection they
// use. That connection must stay open as long as the catalogue is asked about tables.
void TCatalog::Read(TDbConnection& connection)
{
    FConnection = &connection;
    FTables.clear();
    FViews.clear();
    FStale.clear();
    ReadTables(QString());
    FViewOrder.clear();
    // Row order in sqlite_master stands for the order of creation. Keeping it lets views be made
    // again with those they read from coming first.
    TDbStatementPtr views = connection.Prepare(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'view' ORDER BY rowid"));
    while (views->Step()) {
        const QString name = views->Value(0, ftString).toString();
        FViews.insert(LowerName(name), {name, views->Value(1, ftString).toString()});
        FViewOrder << LowerName(name);
    }
    views->Reset();
}

// Only marks the table; nothing is read until FindTable asks. The set may grow to RereadAllAfter +
// 1 names, which is the size that makes FindTable read everything again.
void TCatalog::Invalidate(const QString& table)
{
    // Past the count at which every table is read again the names no longer matter.
    if (FStale.size() <= RereadAllAfter)
        FStale.insert(LowerName(table));
}

// Reads one table, or all of them when the name is empty. Columns and indexes are appended to the
// entries, so the caller must have removed the old entries first or they would appear twice.
void TCatalog::ReadTables(const QString& onlyTable)
{
    TDbConnection& connection = *FConnection;
    // In LIKE an underscore matches any character, hence the escape: only names that really begin
    // with "sqlite_", the engine's internal tables, are left out.
    const QString filter = onlyTable.isEmpty() ? QStringLiteral("m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\'")
                                               : QStringLiteral("m.name = ?1 COLLATE NOCASE");
    // The tables with their CREATE texts, then every column of every table in one statement.
    TDbStatementPtr tables = connection.Prepare(
        QStringLiteral("SELECT m.name, m.sql FROM sqlite_master AS m WHERE m.type = 'table' AND %1").arg(filter));
    if (!onlyTable.isEmpty())
        tables->BindText(0, onlyTable);
    bool found = false;
    while (tables->Step()) {
        const QString table = tables->Value(0, ftString).toString();
        TTableInfo& t = FTables[LowerName(table)];
        t.Name = table;
        t.Sql = tables->Value(1, ftString).toString();
        found = true;
    }
    tables->Reset();
    // No table (a new database): no columns or indexes to ask for.
    if (!found)
        return;
    TDbStatementPtr cols = connection.Prepare(
        QStringLiteral("SELECT m.name, p.name, p.type, p.\"notnull\", p.dflt_value, p.pk "
                       "FROM sqlite_master AS m JOIN pragma_table_info(m.name) AS p "
                       "WHERE m.type = 'table' AND %1 ORDER BY m.name, p.cid")
            .arg(filter));
    if (!onlyTable.isEmpty())
        cols->BindText(0, onlyTable);
    std::map<QString, std::vector<std::pair<int, QString>>> keys; // table (lower) -> (pk order, column)
    // Few declared types recur: each is read once.
    QHash<QString, std::pair<TFieldType, int>> types;
    QString current;
    TTableInfo* t = nullptr;
    while (cols->Step()) {
        const QString table = cols->Value(0, ftString).toString();
        // Rows arrive grouped by table, so the entry is looked up only when the name changes.
        if (!t || table != current) {
            current = table;
            t = &FTables[LowerName(table)];
        }
        TColumnInfo c;
        c.Name = cols->Value(1, ftString).toString();
        c.DeclType = cols->Value(2, ftString).toString();
        auto type = types.find(c.DeclType);
        if (type == types.end()) {
            int size = 0;
            const TFieldType ft = FieldTypeOfDeclType(c.DeclType, &size);
            // A size is kept for sized text only; other types get 0, so that sizes compare equal
            // whatever number their declaration holds.
            type = types.insert(c.DeclType, {ft, ft == ftString ? size : 0});
        }
        c.Type = type->first;
        c.Size = type->second;
        c.Required = cols->Value(3, ftInteger).toInt() != 0;
        if (!cols->IsNull(4))
            c.Default = PlainDefault(cols->Value(4, ftString).toString(), c.HasDefault);
        // The engine gives a column's place within the key, counted from 1, and 0 for a column
        // outside it.
        const int pk = cols->Value(5, ftInteger).toInt();
        if (pk > 0)
            keys[LowerName(table)].emplace_back(pk, c.Name);
        t->Columns.push_back(c);
    }
    cols->Reset();

    // The counter is the table's only key column, an INTEGER of a table that counts its keys.
    for (auto& [lower, t] : FTables) {
        if (!onlyTable.isEmpty() && lower != LowerName(onlyTable))
            continue;
        auto& k = keys[lower];
        // Columns came in table order, but the key has its own. For columns A, B with PRIMARY KEY
        // (B, A) the pairs (2, A), (1, B) sort to B, A.
        std::sort(k.begin(), k.end());
        if (k.size() == 1 && t.Sql.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive)) {
            for (TColumnInfo& c : t.Columns)
                if (c.Name == k.front().second && c.DeclType.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0) {
                    // The declared type alone would read as a plain integer. Marked as a counter
                    // and not required, the column matches a counter field, for which ColumnSql
                    // writes neither NOT NULL nor a default.
                    c.Type = ftAutoInc;
                    c.Required = false;
                    t.Counter = c.Name;
                }
        }
        // Set only now, because the letter depends on the type and the loop above may have turned
        // an integer into a counter.
        for (TColumnInfo& c : t.Columns)
            c.Letter = DDFTypeLetter(c.Type);
    }

    // Every index with its columns in one statement.
    TDbStatementPtr idx = connection.Prepare(
        QStringLiteral("SELECT m.name, il.name, il.\"unique\", il.origin, ii.name, ii.\"desc\" "
                       "FROM sqlite_master AS m JOIN pragma_index_list(m.name) AS il "
                       "JOIN pragma_index_xinfo(il.name) AS ii "
                       "WHERE m.type = 'table' AND ii.key = 1 AND %1 ORDER BY m.name, il.name, ii.seqno")
            .arg(filter));
    if (!onlyTable.isEmpty())
        idx->BindText(0, onlyTable);
    while (idx->Step()) {
        TTableInfo& t = FTables[LowerName(idx->Value(0, ftString).toString())];
        const QString physical = idx->Value(1, ftString).toString();
        const bool primary = idx->Value(3, ftString).toString() == QLatin1String("pk");
        // The rows are sorted by table, index and position, so a new physical name starts a new
        // index and the following rows add their fields to it.
        if (t.Indexes.empty() || t.Indexes.back().Physical != physical) {
            TIndexInfo i;
            i.Physical = physical;
            i.PrimaryKey = primary;
            if (primary) {
                i.Options = ixPrimary | ixUnique;
            } else {
                // Undoes PhysicalIndexName: "Orders.ByDate" on table Orders becomes ByDate. An
                // index made under another naming keeps its full name.
                const QString prefix = t.Name + QLatin1Char('.');
                i.Name = physical.startsWith(prefix, Qt::CaseInsensitive) ? physical.mid(prefix.size()) : physical;
                i.Options = idx->Value(2, ftInteger).toInt() != 0 ? ixUnique : 0;
            }
            t.Indexes.push_back(i);
        }
        TIndexInfo& i = t.Indexes.back();
        // The order can differ per column in the engine, but a definition has one flag per index:
        // a single descending column marks the whole index.
        i.Fields << idx->Value(4, ftString).toString();
        if (idx->Value(5, ftInteger).toInt() != 0)
            i.Options |= ixDescending;
    }
    idx->Reset();

    // A key kept as the table's row number has no index of its own: it is described from its columns.
    for (auto& [lower, t] : FTables) {
        if (!onlyTable.isEmpty() && lower != LowerName(onlyTable))
            continue;
        const auto& k = keys[lower];
        auto pkIt = std::find_if(t.Indexes.begin(), t.Indexes.end(), [](const TIndexInfo& i) { return i.PrimaryKey; });
        // SQLite makes no index for an INTEGER PRIMARY KEY, since the column is the row number
        // itself.
        if (pkIt == t.Indexes.end() && !k.empty()) {
            TIndexInfo i;
            i.PrimaryKey = true;
            i.Options = ixPrimary | ixUnique;
            for (const auto& p : k)
                i.Fields << p.second;
            t.Indexes.insert(t.Indexes.begin(), i);
            // The insertion invalidated the iterator, so it is set again before it is used below.
            pkIt = t.Indexes.begin();
        }
        if (pkIt != t.Indexes.end()) {
            pkIt->Name = PrimaryKeyName(t.Sql);
            // A key without a constraint name is either the implicit key of a counter, which the
            // definition never listed, or a key that is given its field list as a name, such as
            // "A;B".
            if (pkIt->Name.isEmpty()) {
                if (!t.Counter.isEmpty() && pkIt->Fields.size() == 1) {
                    // The counter's own key: not an index of the definition.
                    t.ImplicitCounterKey = true;
                    t.Indexes.erase(pkIt);
                } else {
                    pkIt->Name = pkIt->Fields.join(QLatin1Char(';'));
                }
            }
        }
    }
}

// The pointer leads into the cache and is null for an unknown table. It holds only until that
// table, or the whole catalogue, is read again, so don't keep it across a structural change.
const TTableInfo* TCatalog::FindTable(const QString& name)
{
    const QString lower = LowerName(name);
    if (FStale.size() > RereadAllAfter) {
        RereadAll();
    } else if (FStale.remove(lower)) {
        FTables.erase(lower);
        ReadTables(name);
    }
    auto it = FTables.find(lower);
    return it == FTables.end() ? nullptr : &it->second;
}

void TCatalog::RereadAll()
{
    // Many changed tables (a database being built) are read again in one pass.
    FStale.clear();
    FTables.clear();
    ReadTables(QString());
}

// Gives the whole CREATE VIEW text, or an empty string when no such view is known.
QString TCatalog::ViewSql(const QString& name) const
{
    auto it = FViews.constFind(LowerName(name));
    return it == FViews.cend() ? QString() : it.value().second;
}

// Updates the cache only, not the database. The view moves to the end of the order, as it would in
// the database when dropped and created again.
void TCatalog::SetViewSql(const QString& name, const QString& sql)
{
    const QString lower = LowerName(name);
    FViewOrder.removeAll(lower);
    FViewOrder << lower;
    FViews.insert(lower, {name, sql});
}

bool TCatalog::IsView(const QString& name) const
{
    return FViews.contains(LowerName(name));
}

// Both the map and the order list must lose the name, otherwise ViewNames would return an empty
// entry for it.
void TCatalog::RemoveView(const QString& name)
{
    FViews.remove(LowerName(name));
    FViewOrder.removeAll(LowerName(name));
}

QStringList TCatalog::ViewNames() const
{
    QStringList names;
    for (const QString& lower : FViewOrder)
        names << FViews.value(lower).first;
    return names;
}

QStringList TCatalog::TableNames()
{
    QStringList names;
    // The cache may be used only while nothing is marked: a marked table may have been dropped,
    // renamed or newly made. The marks stay, so FindTable still reads the columns later.
    if (FStale.isEmpty()) {
        for (const auto& [lower, t] : FTables)
            names << t.Name;
    } else {
        // Tables were made or changed: their names are read, their columns only when asked for.
        TDbStatementPtr st = FConnection->Prepare(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
        while (st->Step())
            names << st->Value(0, ftString).toString();
        st->Reset();
    }
    names.sort(Qt::CaseInsensitive);
    return names;
}

// --- Definitions to SQL -----------------------------------------------------------------------------

QString ExpectedDefault(const TFieldDef& field, QString* sqlValue)
{
    // The engine supplies a counter's value, so a default in the definition is ignored.
    if (field.DataType == ftAutoInc)
        return QString();
    if (field.DefaultValue.isEmpty() && !IsClientOrUserNumber(field.Name) && field.DataType != ftBoolean)
        return QString(); // most columns: no default
    if (field.DefaultValue.isEmpty()) {
        // A client or user number, or a Boolean: 0 (as below, without making texts).
        const QString zero = QStringLiteral("0");
        if (sqlValue)
            *sqlValue = IsNumericType(field.DataType) ? zero : QStringLiteral("'0'");
        return zero;
    }
    // The definition holds some text here, but it may consist of blanks, which trim to nothing.
    QString text = field.DefaultValue.trimmed();
    // Client and user numbers start at 0; so does a Boolean, which the system never leaves empty
    // (a row that sets no value reads false, also to "= False" in SQL).
    if (text.isEmpty() && (IsClientOrUserNumber(field.Name) || field.DataType == ftBoolean))
        text = QStringLiteral("0");
    if (text.isEmpty())
        return QString();
    if (IsNumericType(field.DataType)) {
        // True is stored as -1, the system's value for it, and False as 0; the words themselves
        // would not parse as numbers and would end up as quoted text.
        if (field.DataType == ftBoolean && text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            text = QStringLiteral("-1");
        else if (field.DataType == ftBoolean && text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            text = QStringLiteral("0");
        bool number = text == QLatin1String("0");
        // A value that is no number, such as a date, falls through to the quoted literal below.
        if (!number)
            text.toDouble(&number);
        if (number) {
            if (sqlValue)
                *sqlValue = text;
            return text;
        }
    }
    if (sqlValue)
        *sqlValue = Literal(text);
    return text;
}

// Keeps only the flags that the catalogue can read back, and adds unique to a primary index as
// ReadTables does. Without this an unchanged index would look different from its definition.
TIndexOptions StoredOptions(TIndexOptions options)
{
    TIndexOptions o = options & (ixPrimary | ixUnique | ixDescending);
    if (o & ixPrimary)
        o |= ixUnique;
    return o;
}

QStringList IndexFields(const QString& fields)
{
    QStringList list;
    ForEachIndexField(fields, [&](QStringView field) { list << field.toString(); });
    return list;
}

// Index names share one namespace across an SQLite database. The table prefix lets two tables each
// have an index ByDate.
QString PhysicalIndexName(const QString& table, const QString& index)
{
    return table + QLatin1Char('.') + index;
}

// Gives the first index flagged primary, or null. The result belongs to the list and must not
// outlive it.
const TIndexDef* PrimaryIndex(const TIndexDefs& indexes)
{
    for (int i = 0; i < indexes.Count(); ++i)
        if (indexes.Items(i)->Options & ixPrimary)
            return indexes.Items(i);
    return nullptr;
}

namespace {

// A literal as a view of its characters (its length known when compiled).
template <size_t N>
constexpr QStringView Lit(const char16_t (&text)[N])
{
    // The array's last element is the terminating zero, which is not part of the text.
    return QStringView(text, qsizetype(N - 1));
}

// Writes the engine's SQL of a definition into text already made long enough (the bounds below),
// character by character.
class TSqlWriter {
public:
    // The writer knows no end of its buffer. Whoever creates it must have made room for everything
    // written, with each quoted name at twice its length and 2.
    explicit TSqlWriter(char16_t* at) : W(at) {}
    void Char(char16_t c) { *W++ = c; }
    void Text(QStringView text)
    {
        std::memcpy(W, text.utf16(), size_t(text.size()) * sizeof(char16_t));
        W += text.size();
    }
    // A part of a quoted name: its double quotes doubled (at most twice its length).
    void QuotedPart(QStringView name)
    {
        const char16_t* from = name.utf16();
        const char16_t* const end = from + name.size();
        for (const char16_t* p = from; p != end; ++p) {
            if (*p != u'"')
                continue;
            // The run copied here includes the quote itself; the next line writes its double, and
            // the search goes on behind it.
            Text(QStringView(from, p + 1));
            *W++ = u'"';
            from = p + 1;
        }
        Text(QStringView(from, end));
    }
    // A quoted name (at most twice its length and 2).
    void Quoted(QStringView name)
    {
        *W++ = u'"';
        QuotedPart(name);
        *W++ = u'"';
    }
    void Number(int value)
    {
        // The longest int, -2147483648, takes 11 characters. to_chars writes no terminating zero,
        // so the end pointer bounds the copy.
        char digits[16];
        const char* const end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        for (const char* d = digits; d != end; ++d)
            *W++ = char16_t(*d);
    }
    char16_t* W;
};

// Text long enough for what is written after its first used characters; Done trims it to what was written.
class TSqlBuffer {
public:
    // Until Done is called the text has unwritten characters at its end, and the writer points
    // straight into its storage. The text must not be changed by other means in between, as that
    // could move the storage.
    TSqlBuffer(QString& text, qsizetype room) : FText(text), FUsed(text.size())
    {
        // Reserved first, so that the text is made no longer than asked.
        FText.reserve(FUsed + room);
        FText.resize(FUsed + room);
        Writer.W = reinterpret_cast<char16_t*>(FText.data()) + FUsed;
    }
    void Done() { FText.truncate(Writer.W - reinterpret_cast<const char16_t*>(FText.constData())); }
    TSqlWriter Writer{nullptr};

private:
    QString& FText;
    qsizetype FUsed;
};

// A quoted name appended: its double quotes doubled.
void AppendQuoted(QString& out, QStringView name)
{
    TSqlBuffer buffer(out, 2 * name.size() + 2);
    buffer.Writer.Quoted(name);
    buffer.Done();
}

// The most characters WriteColumnSql writes for the field.
qsizetype ColumnSqlRoom(const TFieldDef& field, const QString& keyName)
{
    // The quoted names, the longest type with " NOT NULL" (42), a counter's key clauses (46) and the
    // default as a literal.
    return 2 * (field.Name.size() + keyName.size() + field.DefaultValue.size()) + 104;
}

// Must never write more than ColumnSqlRoom allows: a longer type or a new clause here needs a
// larger constant there.
void WriteColumnSql(TSqlWriter& sql, const TFieldDef& field, const QString& keyName, bool implicitKey)
{
    QStringView type;
    switch (field.DataType) {
    case ftString:
    case ftFixedChar:
    // Leaves type null, which marks sized text; its length is written further down.
    case ftWideString: break;
    case ftGuid: type = Lit(u"TEXT(40) COLLATE NOCASE"); break;
    case ftMemo:
    case ftFmtMemo: type = Lit(u"LONGTEXT COLLATE NOCASE"); break;
    case ftSmallint:
    case ftWord: type = Lit(u"SMALLINT"); break;
    case ftInteger: type = Lit(u"INTEGER"); break;
    case ftBoolean: type = Lit(u"BIT"); break;
    case ftFloat:
    case ftCurrency:
    case ftBCD: type = Lit(u"DOUBLE"); break;
    case ftTime: type = Lit(u"TIME"); break;
    case ftDate:
    case ftDateTime: type = Lit(u"DATETIME"); break;
    case ftAutoInc:
        // A counter is finished here: its key clause is part of the column, and NOT NULL or a
        // default would be lost on it. The name of the key is written only if the definition names
        // one, so that the catalogue can read it back.
        sql.Quoted(field.Name);
        if (implicitKey) {
            sql.Text(Lit(u" INTEGER PRIMARY KEY AUTOINCREMENT"));
            return;
        }
        sql.Text(Lit(u" INTEGER CONSTRAINT "));
        sql.Quoted(keyName);
        sql.Text(Lit(u" PRIMARY KEY AUTOINCREMENT"));
        return;
    default: throw Exception(QStringLiteral("Unknown data type %1").arg(int(field.DataType)));
    }
    sql.Quoted(field.Name);
    sql.Char(u' ');
    if (type.isNull()) {
        sql.Text(Lit(u"TEXT("));
        // A definition without a size gets 255.
        sql.Number(field.Size > 0 ? field.Size : 255);
        sql.Text(Lit(u") COLLATE NOCASE"));
    } else {
        sql.Text(type);
    }
    if (field.Required)
        sql.Text(Lit(u" NOT NULL"));
    // Most columns have no default (as ExpectedDefault finds without making a text).
    if (field.DefaultValue.isEmpty() && field.DataType != ftBoolean && !IsClientOrUserNumber(field.Name))
        return;
    QString value;
    if (!ExpectedDefault(field, &value).isEmpty()) {
        sql.Text(Lit(u" DEFAULT "));
        sql.Text(value);
    }
}

} // namespace

QString ColumnSql(const TFieldDef& field, const QString& keyName, bool implicitKey)
{
    QString sql;
    TSqlBuffer buffer(sql, ColumnSqlRoom(field, keyName));
    WriteColumnSql(buffer.Writer, field, keyName, implicitKey);
    buffer.Done();
    return sql;
}

// The first statement creates the table with its primary key inside; one statement per other index
// follows and must run after it. indexes may be null for a table alone.
QStringList CreateTableSql(const QString& table, const TFieldDefs& fields, const TIndexDefs* indexes)
{
    const TIndexDef* primary = indexes ? PrimaryIndex(*indexes) : nullptr;
    QString counter;
    for (int i = 0; i < fields.Count(); ++i)
        if (fields.Items(i)->DataType == ftAutoInc) {
            // SQLite counts only on the single INTEGER PRIMARY KEY of a table, so a second counter
            // cannot be expressed.
            if (!counter.isEmpty())
                throw Exception(QStringLiteral("A table holds one counter field (%1, %2)").arg(counter, fields.Items(i)->Name));
            counter = fields.Items(i)->Name;
        }
    // The counter is the key when the key is that one field, ascending.
    bool counterKey = false;
    if (primary) {
        int keyCount = 0;
        bool keyIsCounter = false;
        ForEachIndexField(primary->Fields, [&](QStringView field) {
            ++keyCount;
            keyIsCounter = field.compare(counter, Qt::CaseInsensitive) == 0;
        });
        // With counter ID the key "ID" qualifies, but "ID;Line" has two fields and does not. A
        // descending key is excluded because AUTOINCREMENT does not work with it.
        counterKey = !counter.isEmpty() && keyCount == 1 && keyIsCounter && !(primary->Options & ixDescending);
    }
    // Writing both would give the table two primary keys, which the engine rejects. A counter
    // without any primary index is allowed and becomes an implicit key.
    if (!counter.isEmpty() && primary && !counterKey)
        throw Exception(QStringLiteral("The counter field %1 must be the table's primary key").arg(counter));
    const QString keyName = counterKey ? primary->Name : QString();
    // The 18 covers CREATE TABLE with its blank (13), the two quotes, " (" and ")". The 2 added
    // per field below is for ", ".
    qsizetype room = 2 * table.size() + 18;
    for (int i = 0; i < fields.Count(); ++i)
        room += ColumnSqlRoom(*fields.Items(i), keyName) + 2;
    // The 30 covers the constraint's fixed words and quotes. Each field needs up to 9 characters
    // beside its name, and a line of n characters has at most n + 1 fields. "A;B" gets 9 * 3 + 9 =
    // 36, while "A" DESC, "B" DESC takes 18.
    if (primary && !counterKey)
        room += 2 * primary->Name.size() + 30 + 9 * primary->Fields.size() + 9;
    QString create;
    TSqlBuffer buffer(create, room);
    TSqlWriter& sql = buffer.Writer;
    sql.Text(Lit(u"CREATE TABLE "));
    sql.Quoted(table);
    sql.Text(Lit(u" ("));
    for (int i = 0; i < fields.Count(); ++i) {
        if (i > 0)
            sql.Text(Lit(u", "));
        // The last argument is true only for a counter without a primary index, since a counter
        // beside another key was refused above.
        WriteColumnSql(sql, *fields.Items(i), keyName, !counterKey);
    }
    if (primary && !counterKey) {
        if (fields.Count() > 0)
            sql.Text(Lit(u", "));
        sql.Text(Lit(u"CONSTRAINT "));
        sql.Quoted(primary->Name);
        sql.Text(Lit(u" PRIMARY KEY ("));
        bool first = true;
        ForEachIndexField(primary->Fields, [&](QStringView field) {
            if (!first)
                sql.Text(Lit(u", "));
            first = false;
            sql.Quoted(field);
            if (primary->Options & ixDescending)
                sql.Text(Lit(u" DESC"));
        });
        sql.Char(u')');
    }
    sql.Char(u')');
    buffer.Done();
    QStringList statements;
    statements.reserve(1 + (indexes ? indexes->Count() : 0));
    statements << create;
    if (indexes)
        for (int i = 0; i < indexes->Count(); ++i)
            if (!(indexes->Items(i)->Options & ixPrimary))
                statements << CreateIndexSql(table, *indexes->Items(i));
    return statements;
}

// Gives, for example, CREATE INDEX "Orders.ByDate" ON "Orders" ("Day"). A primary index passed in
// becomes a plain unique one.
QString CreateIndexSql(const QString& table, const TIndexDef& index)
{
    QString text;
    // The table's name is written twice and each time may double in length through its quotes,
    // hence the factor 4.
    TSqlBuffer buffer(text, 4 * table.size() + 2 * index.Name.size() + 9 * index.Fields.size() + 40);
    TSqlWriter& sql = buffer.Writer;
    if (index.Options & (ixUnique | ixPrimary))
        sql.Text(Lit(u"CREATE UNIQUE INDEX \""));
    else
        sql.Text(Lit(u"CREATE INDEX \""));
    // The engine's name of the index (PhysicalIndexName), quoted.
    sql.QuotedPart(table);
    sql.Char(u'.');
    sql.QuotedPart(index.Name);
    sql.Text(Lit(u"\" ON "));
    sql.Quoted(table);
    sql.Text(Lit(u" ("));
    bool first = true;
    ForEachIndexField(index.Fields, [&](QStringView field) {
        if (!first)
            sql.Text(Lit(u", "));
        first = false;
        sql.Quoted(field);
        if (index.Options & ixDescending)
            sql.Text(Lit(u" DESC"));
    });
    sql.Char(u')');
    buffer.Done();
    return text;
}

// Writes the column in the system's own dialect, with bracketed names. It knows fewer types than
// ColumnSql and throws for the others, and it leaves defaults out.
QString AccessColumnText(const TFieldDef& field)
{
    QString type;
    switch (field.DataType) {
    case ftString:
    case ftFixedChar:
    case ftWideString: type = QStringLiteral("text(%1)").arg(field.Size); break;
    case ftSmallint: type = QStringLiteral("short"); break;
    case ftInteger: type = QStringLiteral("long"); break;
    case ftBoolean: type = QStringLiteral("yesno"); break;
    case ftFloat: type = QStringLiteral("double"); break;
    case ftTime:
    case ftDateTime: type = QStringLiteral("datetime"); break;
    case ftAutoInc: type = QStringLiteral("counter"); break;
    case ftMemo: type = QStringLiteral("memo"); break;
    case ftGuid: type = QStringLiteral("text(40)"); break;
    default: throw Exception(QStringLiteral("Unknown data type %1").arg(int(field.DataType)));
    }
    QString text = QLatin1Char('[') + field.Name + QStringLiteral("] ") + type;
    // A counter is never empty, so the clause is not written for it.
    if (field.Required && field.DataType != ftAutoInc)
        text += QStringLiteral(" NOT NULL");
    return text;
}

QString AccessCreateIndexText(const QString& table, const TIndexDef& index)
{
    QString fields = index.Fields;
    // The outer brackets are added below, so only the separators are replaced here: Name;City
    // becomes Name],[City and finally ([Name],[City]).
    fields.replace(QLatin1Char(';'), QLatin1String("],["));
    fields.remove(QLatin1Char('\''));
    QString text = QStringLiteral("CREATE ") + ((index.Options & ixUnique) ? QStringLiteral("UNIQUE ") : QString())
        + QStringLiteral("INDEX [") + index.Name + QStringLiteral("] ON [") + table + QStringLiteral("] ([") + fields
        + QStringLiteral("])");
    if (index.Options & ixPrimary)
        text += QStringLiteral(" WITH PRIMARY");
    return text;
}

// --- Transactions ---------------------------------------------------------------------------------

void TStatementCache::Run(TDbConnection& connection, const QString& sql)
{
    // A prepared statement belongs to the connection that prepared it, so a change of connection
    // drops them all.
    if (&connection != FConnection) {
        FStatements.clear();
        FConnection = &connection;
    }
    // The lookup leaves an empty pointer for a new text. If Prepare throws, that pointer stays
    // empty and the next call prepares again.
    TDbStatementPtr& st = FStatements[sql];
    if (!st)
        st = connection.Prepare(sql);
    st->Step();
    // Resetting ends the statement's execution, so that the cached copy can run again.
    st->Reset();
}

// Forgetting the connection as well makes the next Run start afresh, even on the same one.
void TStatementCache::Clear()
{
    FStatements.clear();
    FConnection = nullptr;
}

TSavepoint::TSavepoint(TDbConnection& connection, const char* name, TStatementCache* cache)
    : FConnection(connection)
    , FName(QLatin1String(name))
    , FCache(cache)
{
    if (FCache)
        FCache->Run(FConnection, QStringLiteral("SAVEPOINT ") + FName);
    else
        FConnection.Execute(QStringLiteral("SAVEPOINT ") + FName);
    // Reached only when the statement succeeded; if it throws, the object never exists and its
    // destructor does not run.
    FOpen = true;
}

// Leaving the scope without Release undoes the work, for instance when an exception passes
// through. An error is swallowed because a destructor that throws during that would end the
// program.
TSavepoint::~TSavepoint()
{
    try {
        Rollback();
    } catch (...) {
    }
}

void TSavepoint::Release()
{
    if (!FOpen)
        return;
    // Marked closed first, so that a later Release, Rollback or destructor call does nothing.
    FOpen = false;
    if (FCache)
        FCache->Run(FConnection, QStringLiteral("RELEASE ") + FName);
    else
        FConnection.Execute(QStringLiteral("RELEASE ") + FName);
}

void TSavepoint::Rollback()
{
    if (!FOpen)
        return;
    FOpen = false;
    // A failure that ended the whole transaction leaves no savepoint to go back to.
    if (!FConnection.InTransaction())
        return;
    FConnection.Execute(QStringLiteral("ROLLBACK TO ") + FName);
    // ROLLBACK TO undoes the changes but keeps the savepoint on the engine's stack; RELEASE takes
    // it off.
    FConnection.Execute(QStringLiteral("RELEASE ") + FName);
}

// In legacy mode ALTER TABLE RENAME leaves references in views as they are, so a table can be
// swapped for a rebuilt one while views go on naming the original.
TLegacyAlter::TLegacyAlter(TDbConnection& connection)
    : FConnection(connection)
{
    TDbStatementPtr st = FConnection.Prepare(QStringLiteral("PRAGMA legacy_alter_table"));
    // Remembering the former state allows nesting: an inner guard finds the mode on and leaves it
    // on, and the outer one switches it off.
    FWas = st->Step() && st->Value(0, ftInteger).toInt() != 0;
    st->Reset();
    if (!FWas)
        FConnection.Execute(QStringLiteral("PRAGMA legacy_alter_table = ON"));
}

TLegacyAlter::~TLegacyAlter()
{
    try {
        if (!FWas)
            FConnection.Execute(QStringLiteral("PRAGMA legacy_alter_table = OFF"));
    } catch (...) {
    }
}

// --- Views ------------------------------------------------------------------------------------------

namespace {

// Written by ViewCreateSql and searched for by ViewOriginalSql. Databases hold views with this
// mark, so a changed text would no longer be found in them.
const QString OriginalMark = QStringLiteral("/*query:");

} // namespace

// Stores the original SQL in a comment in front of the translated SELECT, because SQLite keeps the
// CREATE text as given. ViewOriginalSql gets it back from there.
QString ViewCreateSql(const QString& name, const QString& engineSelect, const QString& originalSql)
{
    QString sql;
    sql.reserve(32 + name.size() + originalSql.size() + engineSelect.size());
    sql += QLatin1String("CREATE VIEW ");
    AppendQuoted(sql, name);
    sql += QLatin1String(" AS ");
    sql += OriginalMark;
    // Backslashes doubled and "*/" written "*\/", so that the comment ends where it should.
    const QChar* d = originalSql.constData();
    // Where the next "*/" from place from on starts, -1 when there is none.
    const auto commentEnd = [&](qsizetype from) {
        // Searching from the second character on means that the one before a found slash is never
        // ahead of from.
        qsizetype at = originalSql.indexOf(QLatin1Char('/'), from + 1);
        while (at >= 0 && d[at - 1] != QLatin1Char('*'))
            at = originalSql.indexOf(QLatin1Char('/'), at + 1);
        return at < 0 ? at : at - 1;
    };
    qsizetype plain = 0;
    qsizetype slash = originalSql.indexOf(QLatin1Char('\\'));
    qsizetype end = commentEnd(0);
    while (slash >= 0 || end >= 0) {
        if (slash >= 0 && (end < 0 || slash < end)) {
            sql.append(d + plain, slash - plain);
            sql += QLatin1String("\\\\");
            plain = slash + 1;
            slash = originalSql.indexOf(QLatin1Char('\\'), plain);
        } else {
            sql.append(d + plain, end - plain);
            sql += QLatin1String("*\\/");
            plain = end + 2;
            end = commentEnd(plain);
        }
    }
    sql.append(d + plain, originalSql.size() - plain);
    sql += QLatin1String("*/ ");
    sql += engineSelect;
    return sql;
}

QString ViewOriginalSql(const QString& createSql)
{
    const qsizetype start = createSql.indexOf(OriginalMark);
    // A view made without the mark has no original to restore; its own SELECT, with the CREATE
    // VIEW head cut off, is returned instead.
    if (start < 0) {
        static const QRegularExpression head(QStringLiteral(R"(^\s*CREATE\s+(?:TEMP\w*\s+)?VIEW\s+.*?\s+AS\s+)"),
                                             QRegularExpression::CaseInsensitiveOption
                                                 | QRegularExpression::DotMatchesEverythingOption);
        QString sql = createSql;
        return sql.remove(head).trimmed();
    }
    const qsizetype from = start + OriginalMark.size();
    const qsizetype end = createSql.indexOf(QLatin1String("*/"), from);
    QString text = createSql.mid(from, end < 0 ? -1 : end - from);
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\\') && i + 1 < text.size()) {
            out += text.at(++i);
            continue;
        }
        out += text.at(i);
    }
    return out;
}

} // namespace AccessDDF
