// The writer of the translation: names, types, expressions and queries written in SQLite's dialect,
// and the entry point Translate.

#include "src/Platform/Data/AccessSqlWriter.h"
#include "src/Platform/Data/AccessSqlPgWriter.h"
#include "src/Platform/Data/ParseDepth.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <utility>

namespace AccessSql {

using namespace Writing;

// Translates Access SQL into statements for the target engine. Translate parses a text into nodes
// and hands each statement to a writer, PgWriter for Postgres and Writer for SQLite, unless a
// marker lets the text pass unparsed. In Writer a query runs from SelectText through CoreTextIn to
// CoreBody, whose expressions go through AppendE; TypeOf decides where case is ignored and how +
// is written. The Append methods extend a text in place, and their namesakes return a new one.
// Writing also records parameters and files in Out, so its order matters. OwnTexts must run last,
// as results may still view the source text.
QStringList TTranslation::Sql() const
{
    QStringList list;
    for (const TStatement& s : Statements)
        list << s.Sql;
    return list;
}

// Builds the schema name of another database file from the first 12 hex digits of a hash of its
// absolute path. The same file gets the same alias in each translation, whether its path was given
// relative or absolute, and the result holds just letters, digits and an underscore, so
// AppendTableName can write it unquoted.
QString ExternalAlias(const QString& fileName)
{
    const QByteArray digest = QCryptographicHash::hash(FileKey(fileName).toUtf8(), QCryptographicHash::Sha1);
    return QStringLiteral("ext_") + QString::fromLatin1(digest.toHex().left(12));
}

QString ExternalTableName(const QString& alias, const QString& table)
{
    return alias + QLatin1Char('_') + table.toLower();
}

namespace Writing {

// Makes two spellings of a path comparable: outer spaces go and a relative path is completed from
// the current directory. The letter case stays as given, symbolic links are not followed, and the
// file need not exist.
QString FileKey(const QString& fileName)
{
    return QFileInfo(fileName.trimmed()).absoluteFilePath();
}

// The type of a value that comes from one of two branches. Null gives way to the other side, so a
// number or Null is still a number; a number or a text is Unknown, which the callers treat as
// possibly a text.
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

namespace {

char16_t AsciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

// name.toUpper() == upper, for an upper-case ASCII word, without an upper-cased copy of a plain
// ASCII name.
bool NameIs(const QString& name, const char* upper)
{
    const QChar* d = name.constData();
    const qsizetype n = name.size();
    qsizetype i = 0;
    for (; i < n; ++i) {
        const char16_t c = d[i].unicode();
        // Upper-casing can turn a letter outside ASCII into a plain one: the long s, U+017F,
        // becomes S. Such a name therefore has to be compared in full and cannot be rejected here.
        if (c >= 0x80)
            return name.toUpper() == QLatin1String(upper);
        // A letter outside ASCII further on only ever makes the upper-case text longer.
        if (!upper[i] || (c >= u'a' && c <= u'z' ? char16_t(c - 32) : c) != char16_t(uchar(upper[i])))
            return false;
    }
    return upper[i] == 0;
}

// out += text, written in place without a call while out has room of its own for it.
inline void AppendChars(QString& out, QLatin1String text)
{
    QString::DataPointer& d = out.data_ptr();
    const qsizetype n = text.size();
    // Writing in place is allowed when no other string shares the buffer and it has room;
    // otherwise += makes a copy or a larger buffer.
    if (!d.needsDetach() && d.freeSpaceAtEnd() >= n) {
        char16_t* p = d.data() + d.size;
        const char* from = text.data();
        for (qsizetype i = 0; i < n; ++i)
            p[i] = char16_t(uchar(from[i]));
        d.size += n;
        // QString keeps a zero unit after its last character, which the new characters have just
        // overwritten.
        p[n] = 0;
        return;
    }
    out += text;
}

// out += c, as AppendChars for one character.
inline void AppendChar(QString& out, QLatin1Char c)
{
    QString::DataPointer& d = out.data_ptr();
    if (!d.needsDetach() && d.freeSpaceAtEnd() > 0) {
        char16_t* p = d.data();
        p[d.size] = char16_t(uchar(c.toLatin1()));
        ++d.size;
        p[d.size] = 0;
        return;
    }
    out += c;
}

// The characters a piece of text written on its own gets at first: most conditions and joined tables fit.
constexpr qsizetype TextRoom = 128;

// Four UTF-16 units taken together, and the bits that are set in them only by units outside ASCII.
constexpr quint64 BlockHighBits = 0xFF80FF80FF80FF80ull;
// Copies the bytes instead of casting the pointer, so d may have any alignment for a 64-bit read.
// The caller must make sure that four units are there.
quint64 Block(const char16_t* d)
{
    quint64 block;
    std::memcpy(&block, d, sizeof block);
    return block;
}

// A block of ASCII units with the letters lower-cased.
quint64 LowerBlock(quint64 block)
{
    constexpr quint64 lanes = 0x0001000100010001ull;
    // Per unit: 0x80 set from 'A' up, and from past 'Z' up; 0x20 added to the letters between.
    const quint64 fromA = block + lanes * (0x80 - u'A');
    const quint64 pastZ = block + lanes * (0x80 - u'Z' - 1);
    // For 'A' (0x41) the sums are 0x80 and 0x66, so the bit 0x80 survives and, shifted right by
    // two, adds 0x20: 'a'. For '[' (0x5B) they are 0x9A and 0x80, and the second cancels the
    // first. No sum carries into the next unit as long as the units are ASCII, which the callers
    // check before.
    return block | ((fromA & ~pastZ) & lanes * 0x80) >> 2;
}

// The hash of a name's UTF-16 units, taken four at a time. With lower, the name is plain ASCII and
// its letters are hashed lower-cased, as the lowered text of the name would be (false in ascii
// when it is not plain ASCII).
size_t UnitsHash(QStringView text, size_t seed, bool lower, bool& ascii)
{
    ascii = true;
    const qsizetype n = text.size();
    // The length goes into the start value, as the last block is filled up with zeros and would
    // not show where the name ends.
    quint64 h = quint64(seed) ^ quint64(n);
    const char16_t* d = text.utf16();
    for (qsizetype i = 0; i < n; i += 4) {
        quint64 block = 0;
        if (n - i >= 4) {
            block = Block(d + i);
        } else {
            // The last one to three units.
            block = d[i];
            if (n - i > 1)
                block |= quint64(d[i + 1]) << 16;
            if (n - i > 2)
                block |= quint64(d[i + 2]) << 32;
        }
        if (lower) {
            if (block & BlockHighBits) {
                ascii = false;
                return 0;
            }
            block = LowerBlock(block);
        }
        h = (h ^ block) * 0x9E3779B97F4A7C15ull;
        // A multiplication carries differences upwards; the shift brings the high bits back down,
        // so that the next block meets a mixed value.
        h ^= h >> 29;
    }
    return size_t(h);
}

// "Expr" and the number in decimal digits: the name of an unnamed item of a select list.
QString ExprName(int number)
{
    if (number < 0)
        return QStringLiteral("Expr%1").arg(number);
    char16_t digits[12];
    // Digits are taken from the low end and copied back in reverse: 1000 is stored as 0, 0, 0, 1
    // and gives Expr1000. An int that is not negative has at most ten digits, so twelve places are
    // enough. Doing it once even for 0 yields one digit.
    int n = 0;
    do {
        digits[n++] = char16_t(u'0' + number % 10);
        number /= 10;
    } while (number > 0);
    QString name(4 + n, Qt::Uninitialized);
    char16_t* p = reinterpret_cast<char16_t*>(name.data());
    // The array of the literal includes its closing zero unit, which the test keeps out of the
    // name.
    for (const char16_t c : u"Expr")
        if (c != 0)
            *p++ = c;
    while (n > 0)
        *p++ = digits[--n];
    return name;
}

} // namespace

// Finds an Access function by name without regard to case. An entry gives the Access name, the
// engine's name, the least and most arguments, the result type, and whether the first argument's
// type is used instead. A name that is not found gives null, and AppendFunction then writes it
// unchanged. Functions that become a CASE or COALESCE, such as IIf and Nz, are handled there and
// do not stand in the table.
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
    // The functions of each first letter: a name that starts with a letter of ASCII can only be one
    // of those (any other character of ASCII none); one that starts outside ASCII may be any.
    static const std::array<std::vector<const FuncSpec*>, 26> byLetter = [] {
        // Runs once, at the first call. The Access name of an entry must start with a capital
        // ASCII letter, because that letter is the index; the stored pointers stay valid as specs
        // is static too.
        std::array<std::vector<const FuncSpec*>, 26> all;
        for (const FuncSpec& s : specs)
            all[size_t(s.Access[0] - 'A')].push_back(&s);
        return all;
    }();
    // An empty name yields 0, which is no letter, and so ends in null without reading a character.
    const char16_t first = name.isEmpty() ? 0 : name.front().unicode();
    if (first < 0x80) {
        const char16_t letter = first >= u'a' && first <= u'z' ? char16_t(first - 32) : first;
        if (letter < u'A' || letter > u'Z')
            return nullptr;
        for (const FuncSpec* s : byLetter[size_t(letter - u'A')])
            if (NameIs(name, s->Access))
                return s;
        return nullptr;
    }
    // A first letter outside ASCII may upper-case to a plain one, so the index by letter cannot be
    // used and the whole table is compared.
    for (const FuncSpec& s : specs)
        if (NameIs(name, s.Access))
            return &s;
    return nullptr;
}

// Lower-cases a name for use as a key. A text without capitals is returned as it is, sharing its
// buffer, which saves the copy in the common case. A character outside ASCII anywhere hands the
// whole text to toLower, which may also change its length.
QString LowerKey(const QString& text)
{
    const QChar* d = text.constData();
    const qsizetype n = text.size();
    qsizetype firstUpper = -1;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = d[i].unicode();
        if (c >= 0x80)
            return text.toLower();
        if (firstUpper < 0 && c >= u'A' && c <= u'Z')
            firstUpper = i;
    }
    if (firstUpper < 0)
        return text;
    QString lower = text;
    QChar* p = lower.data();
    for (qsizetype i = firstUpper; i < n; ++i) {
        const char16_t c = p[i].unicode();
        if (c >= u'A' && c <= u'Z')
            p[i] = QChar(char16_t(c + 32));
    }
    return lower;
}


// Compares names without regard to case, and has to agree with qHash below: names that are equal
// here must hash alike, or a table would miss them. The Kelvin sign U+212A lowers to a plain k, so
// a name holding it can equal one in plain ASCII; that is why both functions fall back to the
// lowered text.
bool operator==(TNameKey a, TNameKey b)
{
    // Plain ASCII names compare in one pass; a letter outside ASCII anywhere in either name
    // compares the lowered texts, as one of them may lower to more or fewer characters.
    auto lowered = [&] { return a.Name.toString().toLower() == b.Name.toString().toLower(); };
    const qsizetype na = a.Name.size(), nb = b.Name.size();
    const qsizetype n = std::min(na, nb);
    const QChar* da = a.Name.data();
    const QChar* db = b.Name.data();
    qsizetype i = 0;
    // Four units at a time while both are plain ASCII there.
    for (; i + 4 <= n; i += 4) {
        const quint64 ba = Block(a.Name.utf16() + i), bb = Block(b.Name.utf16() + i);
        // The index stays at the start of this block, and the loop below finds the unit outside
        // ASCII or a difference that comes before it.
        if ((ba | bb) & BlockHighBits)
            break;
        if (LowerBlock(ba) != LowerBlock(bb))
            return false;
    }
    for (; i < n; ++i) {
        const char16_t ca = da[i].unicode(), cb = db[i].unicode();
        if (ca >= 0x80 || cb >= 0x80)
            return lowered();
        // Both names are plain ASCII as far as here and differ here, however their rest lowers.
        if (AsciiLower(ca) != AsciiLower(cb))
            return false;
    }
    if (na == nb)
        return true;
    // The shorter name is used up and all its units matched. If the rest of the longer one is
    // plain ASCII the names differ; a letter outside ASCII in it calls for the full comparison of
    // lowered texts.
    const QChar* rest = na > nb ? da : db;
    for (qsizetype i = n; i < std::max(na, nb); ++i)
        if (rest[i].unicode() >= 0x80)
            return lowered();
    return false;
}

size_t qHash(TNameKey key, size_t seed)
{
    // Equal to the hash of the lowered text, which names that compare equal share.
    bool ascii = true;
    const size_t h = UnitsHash(key.Name, seed, true, ascii);
    if (ascii)
        return h;
    // The first pass gave up at a letter outside ASCII, so its result is not used. The lowered
    // copy is hashed as it stands and then agrees with the hash of a plain ASCII name that it
    // equals.
    return UnitsHash(key.Name.toString().toLower(), seed, false, ascii);
}

void AppendQuoted(QString& out, const QString& name)
{
    // Written in place, with at most one growth of out; a name that holds "]" is quoted otherwise.
    const qsizetype at = out.size(), n = name.size();
    QString::DataPointer& room = out.data_ptr();
    // Growing to the full size and going back leaves the buffer with the needed room and unshared,
    // while the length is again what it was. room refers to the string's own data pointer, so it
    // sees the new buffer.
    if (room.needsDetach() || room.freeSpaceAtEnd() < n + 2) {
        out.resize(at + n + 2);
        out.resize(at);
    }
    char16_t* p = room.data() + at;
    const char16_t* d = reinterpret_cast<const char16_t*>(name.constData());
    p[0] = u'[';
    // Four characters at a time: a block holds "]" when one of its units is zero once "]" is taken out.
    constexpr quint64 lanes = 0x0001000100010001ull;
    qsizetype i = 0;
    for (; i + 4 <= n; i += 4) {
        // The XOR turns a "]" into a zero unit, and subtracting 1 from a zero unit sets its top
        // bit, which the mask then picks out. A borrow may also mark a unit above a real hit; that
        // does no harm, as a hit just ends this loop and the next one looks at single units.
        const quint64 x = Block(d + i) ^ lanes * u']';
        if (((x - lanes) & ~x & lanes * 0x8000) != 0)
            break;
        std::memcpy(p + 1 + i, d + i, sizeof x);
    }
    for (; i < n; ++i) {
        // The length of out has not been raised yet, so the characters written so far lie beyond
        // its end and += writes over them.
        if (d[i] == u']') {
            out += Q(name);
            return;
        }
        p[i + 1] = d[i];
    }
    p[n + 1] = u']';
    p[n + 2] = 0;
    room.size += n + 2;
}

// Puts a name in brackets, or in double quotes when it holds "]", for which the bracket form has
// no escape. Double quotes inside are then doubled: a]b"c becomes "a]b""c".
QString Q(const QString& name)
{
    if (!name.contains(QLatin1Char(']'))) {
        QString quoted;
        quoted.reserve(name.size() + 2);
        quoted += QLatin1Char('[');
        quoted += name;
        quoted += QLatin1Char(']');
        return quoted;
    }
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

QString QuoteText(const QString& text)
{
    QString quoted;
    AppendQuotedText(quoted, text);
    return quoted;
}

// Appends a text literal with its single quotes doubled. For O'Brien the loop copies O' and adds a
// second quote, then the rest follows: 'O''Brien'. Empty text gives two quotes.
void AppendQuotedText(QString& out, const QString& text)
{
    AppendChar(out, QLatin1Char('\''));
    qsizetype from = 0;
    for (qsizetype quote = text.indexOf(QLatin1Char('\'')); quote >= 0; quote = text.indexOf(QLatin1Char('\''), from)) {
        out += QStringView(text).mid(from, quote + 1 - from);
        AppendChar(out, QLatin1Char('\''));
        from = quote + 1;
    }
    out += QStringView(text).mid(from);
    AppendChar(out, QLatin1Char('\''));
}

// Seventeen significant digits bring a double back unchanged. A whole number gets .0 so that
// SQLite reads it as a real and not as an integer: 45000 gives 45000.0. A negative value is put in
// parentheses, which keeps the sign with its number: (-1.5).
QString DateNumber(double value)
{
    QString s = QString::number(value, 'g', 17);
    if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')))
        s += QLatin1String(".0");
    return value < 0 ? QLatin1Char('(') + s + QLatin1Char(')') : s;
}

// The kinds that are written as conditions. TypeOf gives them the type Number, because a condition
// used as a value is written as one.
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

// True for a column, also inside any number of parentheses. Callers then leave the collation to
// the column's own declaration instead of adding one.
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
    // Smith* becomes Smith% and A?c becomes A_c. When the result is false, this string holds just
    // the part converted so far and must not be used.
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
        tables.push_back(ref);
    }
}

// Looks a qualifier up in three rounds: by alias, then by the name of a table without an alias,
// then by the name of a table that has one. With FROM Orders AS A, A AS B the qualifier A thus
// means Orders. Within a round the first match wins, and null means that none was found.
TableRef* FindSource(const std::vector<TableRef*>& tables, const QString& qualifier)
{
    for (TableRef* t : tables)
        if (!t->Alias.isEmpty() && SameTextNoCase(t->Alias, qualifier))
            return t;
    for (TableRef* t : tables)
        if (t->RefKind == TableRef::Table && t->Alias.isEmpty()
            && SameTextNoCase(t->Name.last(), qualifier))
            return t;
    for (TableRef* t : tables)
        if (t->RefKind == TableRef::Table && SameTextNoCase(t->Name.last(), qualifier))
            return t;
    return nullptr;
}

bool IsAggregateCall(const ExprPtr& e)
{
    if (e->Kind != ExprKind::Func)
        return false;
    for (const char* aggregate : {"SUM", "AVG", "COUNT", "MIN", "MAX", "FIRST", "LAST", "STDEV", "STDEVP", "VAR", "VARP"})
        if (NameIs(e->Text, aggregate))
            return true;
    return false;
}

// Searches the arguments but not the select of a subquery, which is held in Sub: an aggregate in
// there belongs to the subquery and does not make the outer expression one.
bool HasAggregate(const ExprPtr& e)
{
    if (IsAggregateCall(e))
        return true;
    for (const ExprPtr& a : e->Args)
        if (HasAggregate(a))
            return true;
    return false;
}

// Adds an entry for each table that names a file, repeats included; FromSchema compares the
// entries afterwards. A join is followed into both sides, subqueries are not, as they settle their
// own FROM.
void CollectExternals(const TableRefPtr& ref, QStringList& files)
{
    if (ref->HasExternal)
        files << ref->ExternalFile;
    if (ref->RefKind == TableRef::Join) {
        CollectExternals(ref->Left, files);
        CollectExternals(ref->Right, files);
    }
}

void Writer::Write(const Statement& s)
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

// Always throws, so no code after a call runs. Positions count from 0 in the nodes and from 1 in
// the message: 11 is reported as position 12. A position of 0 also stands for one that is not
// known, and the message then leaves it out.
void Writer::Fail(int pos, const QString& what)
{
    if (pos > 0)
        throw EAccessSqlError(QStringLiteral("Access SQL: %1 at position %2").arg(what).arg(pos + 1));
    throw EAccessSqlError(QStringLiteral("Access SQL: %1").arg(what));
}

void Writer::Add(const QString& sql, bool countsRows)
{
    TStatement st;
    st.Sql = sql;
    st.CountsRows = countsRows;
    Out.Statements << st;
}

// Gives the schema for a file named in an IN clause. A file other than the connection's own is
// entered in Out.Externals at its first use; later uses find it by its alias, so a file named by
// several tables is listed once, with the spelling that came first.
QString Writer::SchemaFor(const QString& file)
{
    // IN '' and IN naming the connection's own file read the connection's database.
    if (file.trimmed().isEmpty()
        || (!Options.MainDatabaseFile.isEmpty() && FileKey(file) == FileKey(Options.MainDatabaseFile)))
        return QStringLiteral("main");
    const QString alias = ExternalAlias(file);
    for (const TExternalDatabase& e : Out.Externals)
        if (e.Alias == alias)
            return alias;
    Out.Externals << TExternalDatabase{file.trimmed(), alias, {}};
    return alias;
}

QString Writer::TableName(const QStringList& parts, const QString& schema)
{
    QString t;
    AppendTableName(t, parts, schema);
    return t;
}

// With a schema the name's own qualifiers are dropped: the parts a and b with the schema main give
// main.b. Without one the parts are joined as they are, a.b. The schema is written without quotes,
// so it has to be a plain word such as main or an alias from ExternalAlias.
void Writer::AppendTableName(QString& out, const QStringList& parts, const QString& schema)
{
    if (!schema.isEmpty()) {
        out += schema;
        AppendChar(out, QLatin1Char('.'));
        AppendName(out, parts.last());
        return;
    }
    bool first = true;
    for (const QString& p : parts) {
        if (!first)
            AppendChar(out, QLatin1Char('.'));
        first = false;
        AppendName(out, p);
    }
}

namespace {

// The name as an SQLite identifier in double quotes, for the text of a pragma.
void AppendPragmaName(QByteArray& out, const QString& name)
{
    out += '"';
    out += name.toUtf8().replace('"', QByteArrayLiteral("\"\""));
    out += '"';
}

} // namespace

std::optional<QStringList> Writer::TableColumns(const QString& schema, const QString& table)
{
    if (!Options.Connection)
        return std::nullopt;
    // Set before the lookup, so it also holds when the lookup finds nothing: that outcome depends
    // on the schema as well.
    Out.ReadsSchema = true;
    // The pragma itself rather than its table-valued form, which runs it inside a statement of its own.
    QByteArray sql = QByteArrayLiteral("PRAGMA ");
    if (!schema.isEmpty()) {
        AppendPragmaName(sql, schema);
        sql += '.';
    }
    sql += "table_info(";
    AppendPragmaName(sql, table);
    sql += ')';
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(Options.Connection, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return std::nullopt;
    }
    QStringList names;
    names.reserve(32);
    while (sqlite3_step(st) == SQLITE_ROW) // cid, name, type, notnull, dflt_value, pk
        names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)), sqlite3_column_bytes(st, 1));
    sqlite3_finalize(st);
    if (names.isEmpty())
        return std::nullopt;
    return names;
}

bool Writer::HasRowId(const QString& schema, const QString& table)
{
    if (!Options.Connection)
        return false;
    Out.ReadsSchema = true;
    const QByteArray t = table.toUtf8(), sch = schema.toUtf8();
    // Answers only for a table that keeps its rows by row number (not a view).
    return sqlite3_table_column_metadata(Options.Connection, schema.isEmpty() ? nullptr : sch.constData(), t.constData(),
                                         "rowid", nullptr, nullptr, nullptr, nullptr, nullptr)
        == SQLITE_OK;
}

// A qualifier written on the table itself, the part before the last, goes before the schema of the
// FROM clause.
QString Writer::SchemaOf(const TableRef* ref, const QString& fromSchema)
{
    if (ref->Name.size() > 1)
        return ref->Name.at(ref->Name.size() - 2);
    return fromSchema;
}

// The name that can qualify the source's columns. It is empty for a subquery without an alias;
// ExpandStars and RecordGroupTerms then give up, as they could not name its columns.
QString Writer::SourceName(const TableRef* ref)
{
    if (!ref->Alias.isEmpty())
        return ref->Alias;
    return ref->RefKind == TableRef::Table ? ref->Name.last() : QString();
}

// The column names that a source offers. For a subquery they come from its first SELECT, since the
// first part of a union names the columns. A star in that list, or a join as the source, gives no
// value, which means not known.
std::optional<QStringList> Writer::SourceColumns(const TableRef* ref, const QString& fromSchema)
{
    if (ref->RefKind == TableRef::Table)
        return TableColumns(SchemaOf(ref, fromSchema), ref->Name.last());
    if (ref->RefKind != TableRef::Subquery || ref->Sub->Parts.empty())
        return std::nullopt;
    QStringList names;
    for (const ResolvedItem& r : ResolveItems(ref->Sub->Parts.front())) {
        if (r.Value->Kind == ExprKind::Star)
            return std::nullopt;
        names << ItemName(r);
    }
    return names;
}

// Finds the one schema used for the tables of a FROM clause. It is empty when no table names a
// file, and names are then written without a schema. Files are compared by absolute path, so two
// spellings of one file pass, while two different files fail.
QString Writer::FromSchema(const std::vector<TableRefPtr>& from)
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

QString Writer::TableRefText(const TableRefPtr& ref, const QString& schema, bool rightOperand)
{
    QString text;
    text.reserve(TextRoom);
    AppendTableRef(text, ref, schema, rightOperand);
    return text;
}

// Appends a table, subquery or join. rightOperand puts a join in parentheses, as in A LEFT JOIN (B
// INNER JOIN C ON ...) ON ...; a join on the left needs none, because SQL reads joins from left to
// right.
void Writer::AppendTableRef(QString& out, const TableRefPtr& ref, const QString& schema, bool rightOperand)
{
    switch (ref->RefKind) {
    case TableRef::Table:
        AppendTableName(out, ref->Name, schema);
        if (!ref->Alias.isEmpty()) {
            AppendChars(out, QLatin1String(" AS "));
            AppendName(out, ref->Alias);
        } else if (!schema.isEmpty()) {
            // The alias repeats the bare name, so that columns qualified with it, such as
            // Orders.Id, keep finding the table under its schema.
            AppendChars(out, QLatin1String(" AS "));
            AppendName(out, ref->Name.last());
        }
        return;
    case TableRef::Subquery:
        AppendChar(out, QLatin1Char('('));
        out += SelectText(*ref->Sub);
        AppendChar(out, QLatin1Char(')'));
        if (!ref->Alias.isEmpty()) {
            AppendChars(out, QLatin1String(" AS "));
            AppendName(out, ref->Alias);
        } else {
            // The counter is raised for each unnamed subquery, so the names passed on are
            // AccDerived1, AccDerived2 and so on, without repeats.
            out += DerivedAlias(QByteArray("AccDerived").append(QByteArray::number(++UnnamedDerived)).constData());
        }
        return;
    case TableRef::Join: {
        // The condition and the right operand are written before the left operand: parameters and
        // files are numbered in that order.
        const QString on = E(ref->On, true);
        const QString right = TableRefText(ref->Right, schema, true);
        if (rightOperand)
            AppendChar(out, QLatin1Char('('));
        AppendTableRef(out, ref->Left, schema);
        AppendChar(out, QLatin1Char(' '));
        out += ref->JoinType;
        AppendChars(out, QLatin1String(" JOIN "));
        out += right;
        AppendChars(out, QLatin1String(" ON "));
        out += on;
        if (rightOperand)
            AppendChar(out, QLatin1Char(')'));
        return;
    }
    }
}

QString Writer::FromText(const std::vector<TableRefPtr>& from, const QString& schema)
{
    QString text;
    AppendFrom(text, from, schema);
    return text;
}

void Writer::AppendFrom(QString& out, const std::vector<TableRefPtr>& from, const QString& schema)
{
    for (size_t i = 0; i < from.size(); ++i) {
        if (i > 0)
            AppendChars(out, QLatin1String(", "));
        AppendTableRef(out, from[i], schema);
    }
}

// Judges the type of an expression from its form, without asking the schema, so columns and
// parameters are Unknown. Dates and conditions count as numbers, since they are written as such.
// Unknown means that the value may be a text, and callers then choose the form that also works for
// texts.
Ty Writer::TypeOf(const ExprPtr& e)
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
            // Two texts give a text; a number with a number, a column or Null gives a number. A
            // text with a number, or two columns, stays Unknown. AppendBinary makes the same
            // distinctions when it picks the operator, and the two have to stay in step.
            const Ty a = TypeOf(e->Args[0]), b = TypeOf(e->Args[1]);
            if (a == Ty::Text && b == Ty::Text)
                return Ty::Text;
            if ((a == Ty::Number || b == Ty::Number) && a != Ty::Text && b != Ty::Text)
                return Ty::Number;
            return Ty::Unknown;
        }
        return Ty::Number;
    case ExprKind::Func: {
        // The number of arguments is tested because the type may be asked for before CheckArgs has
        // seen the call: AppendBinary looks at the types of its operands before it writes them.
        if (NameIs(e->Text, "IIF") && e->Args.size() == 3)
            return Merge(TypeOf(e->Args[1]), TypeOf(e->Args[2]));
        if (NameIs(e->Text, "NZ")) {
            if (e->Args.size() == 2)
                return Merge(TypeOf(e->Args[0]), TypeOf(e->Args[1]));
            return Ty::Unknown;
        }
        if (NameIs(e->Text, "ISNULL"))
            return Ty::Number;
        if (const FuncSpec* f = FindFunc(e->Text)) {
            if (f->ResultFromArg && !e->Args.empty())
                return TypeOf(e->Args[0]);
            return f->Result;
        }
        return Ty::Unknown;
    }
    case ExprKind::Case: {
        // Args holds the subject if there is one, then pairs of WHEN and THEN, then the ELSE.
        // Without a subject the results stand at 1, 3, 5, with one at 2, 4, 6; an ELSE never falls
        // on such a place. Starting from Null lets the first result set the type.
        Ty t = Ty::Null;
        const size_t first = e->HasSubject ? 1 : 0;
        for (size_t i = first + 1; i < size_t(e->Args.size()); i += 2)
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

// Tells whether a comparison has to be given NOCASE. A plain column on either side brings its own
// collation, and with a number or Null on either side there is no text comparison. What remains,
// such as Left(a, 1) = 'x', would otherwise tell upper from lower case. b may be null, as for IN,
// and then a alone decides.
bool Writer::NeedsNoCase(const ExprPtr& a, const ExprPtr& b)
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

QString Writer::NoCase(const QString& text)
{
    return QLatin1Char('(') + text + QStringLiteral(") COLLATE NOCASE");
}

// SQLite tells parameter names apart by case and Access does not, so the first spelling is used
// throughout: :custId followed by :CustID writes :custId twice and lists one parameter. The
// returned reference points into the table of spellings and should be used before the next call
// adds to it.
const QString& Writer::Param(const QString& name)
{
    const QString key = LowerKey(name);
    auto it = ParamSpelling.find(key);
    if (it == ParamSpelling.end()) {
        it = ParamSpelling.insert(key, name);
        if (!Out.Params.contains(name, Qt::CaseInsensitive))
            Out.Params << name;
    }
    return it.value();
}

// Access's True is -1 while a SQLite condition yields 1, so a condition used as a value is
// negated. Where a condition is expected it is left as it is, and a Null result stays Null either
// way.
QString Writer::Pred(const QString& condition, bool predicate)
{
    return predicate ? condition : PredicateValueOpen() + condition + PredicateValueClose();
}

QString Writer::Args(const ExprPtr& e, int from)
{
    QString text;
    AppendArgs(text, e, from);
    return text;
}

void Writer::AppendArgs(QString& out, const ExprPtr& e, int from)
{
    for (size_t i = size_t(from); i < size_t(e->Args.size()); ++i) {
        if (i > size_t(from))
            AppendChars(out, QLatin1String(", "));
        AppendE(out, e->Args[i]);
    }
}

// Collects the operands of a & b & c, a tree of two nested nodes, into one list, so that AccConcat
// is called once with three arguments. Parentheses are nodes of their own and end the search, so
// their content becomes a single operand.
void Writer::FlattenConcat(const ExprPtr& e, std::vector<ExprPtr>& operands)
{
    if (e->Kind == ExprKind::Binary && e->Text == QLatin1String("&")) {
        FlattenConcat(e->Args[0], operands);
        FlattenConcat(e->Args[1], operands);
    } else {
        operands.push_back(e);
    }
}

// Returns the text but also has effects: the parameters and files that the expression uses are
// entered in Out. The order of calls therefore sets their order, and a call whose text is dropped
// still counts.
QString Writer::E(const ExprPtr& e, bool predicate)
{
    // Room for most expressions at once, rather than growing for each name.
    QString text;
    text.reserve(TextRoom);
    AppendE(text, e, predicate);
    return text;
}

// Appends the expression for SQLite. predicate is true where a condition is expected, as in WHERE,
// ON or after NOT; elsewhere conditions are turned into values. The flag passes through
// parentheses and into AND and OR, but not to the operands of a comparison, which are values.
void Writer::AppendE(QString& out, const ExprPtr& e, bool predicate)
{
    // A condition used as a value is written "(-condition)".
    const auto openPred = [&] {
        if (!predicate)
            AppendChars(out, PredicateValueOpen());
    };
    const auto closePred = [&] {
        if (!predicate)
            AppendChars(out, PredicateValueClose());
    };
    switch (e->Kind) {
    case ExprKind::Number:
        out += e->Text;
        return;
    case ExprKind::String:
        AppendQuotedText(out, e->Text);
        return;
    case ExprKind::Null:
        AppendChars(out, QLatin1String("NULL"));
        return;
    case ExprKind::Boolean:
        out += e->Value != 0 ? QLatin1String("-1") : QLatin1String("0");
        return;
    case ExprKind::Param:
        AppendChar(out, QLatin1Char(':'));
        out += Param(e->Text);
        return;
    case ExprKind::Column: {
        // Set by SelectText for the ORDER BY of a union. Its terms name columns of the finished
        // union, where the tables inside can no longer be referred to.
        if (StripQualifiers) {
            AppendName(out, e->Parts.last());
            return;
        }
        bool first = true;
        for (const QString& p : e->Parts) {
            if (!first)
                AppendChar(out, QLatin1Char('.'));
            first = false;
            AppendName(out, p);
        }
        return;
    }
    case ExprKind::Func:
        AppendFunction(out, e, predicate);
        return;
    case ExprKind::Binary:
        AppendBinary(out, e);
        return;
    case ExprKind::Star:
        for (const QString& p : e->Parts) {
            AppendName(out, p);
            AppendChar(out, QLatin1Char('.'));
        }
        AppendChar(out, QLatin1Char('*'));
        return;
    case ExprKind::Unary:
        // The parentheses keep two minus signs from meeting: a minus before -5 gives (-(-5)),
        // while -- would start a comment.
        AppendChars(out, QLatin1String("(-"));
        AppendE(out, e->Args[0]);
        AppendChar(out, QLatin1Char(')'));
        return;
    case ExprKind::Paren:
        AppendChar(out, QLatin1Char('('));
        AppendE(out, e->Args[0], predicate);
        AppendChar(out, QLatin1Char(')'));
        return;
    case ExprKind::Compare: {
        // A Yes/No column compared with True: any value other than 0 reads as true.
        for (int side = 0; side < 2; ++side) {
            // Both sides are tried, so True = Done is handled like Done = True. The results are
            // (Done <> 0) for = and (Done = 0) for <>. False needs no such case, because it is
            // written as 0 and compares correctly as it stands.
            const ExprPtr& b = e->Args[size_t(side)];
            const ExprPtr& c = e->Args[size_t(1 - side)];
            if (b->Kind == ExprKind::Boolean && b->Value != 0 && IsPlainColumn(c)
                && (e->Text == QLatin1String("=") || e->Text == QLatin1String("<>"))) {
                openPred();
                AppendChar(out, QLatin1Char('('));
                AppendE(out, c);
                out += e->Text == QLatin1String("=") ? QLatin1String(" <> 0)") : QLatin1String(" = 0)");
                closePred();
                return;
            }
        }
        openPred();
        AppendChar(out, QLatin1Char('('));
        // Adding the collation to the left operand is enough: SQLite applies an explicit COLLATE
        // of the left side to the whole comparison.
        if (NeedsNoCase(e->Args[0], e->Args[1])) {
            out += NoCase(E(e->Args[0]));
        } else {
            AppendE(out, e->Args[0]);
        }
        AppendChar(out, QLatin1Char(' '));
        out += e->Text;
        AppendChar(out, QLatin1Char(' '));
        AppendE(out, e->Args[1]);
        AppendChar(out, QLatin1Char(')'));
        closePred();
        return;
    }
    case ExprKind::IsNull:
        openPred();
        AppendChar(out, QLatin1Char('('));
        AppendE(out, e->Args[0]);
        out += e->Negated ? QLatin1String(" IS NOT NULL)") : QLatin1String(" IS NULL)");
        closePred();
        return;
    case ExprKind::Not:
        openPred();
        AppendChars(out, QLatin1String("(NOT "));
        AppendE(out, e->Args[0], true);
        AppendChar(out, QLatin1Char(')'));
        closePred();
        return;
    case ExprKind::Logic:
        if (e->Text == QLatin1String("AND") || e->Text == QLatin1String("OR")) {
            // A chain of one operator is written as one list: nested parentheses would soon be
            // deeper than the engine reads.
            std::vector<const ExprPtr*> operands;
            // a AND b AND c is a tree that leans to the left, so the walk meets c first, then b,
            // then a, and the list is written backwards. A different operator or a pair of
            // parentheses ends the chain and becomes an operand of its own. The walk is a loop, so
            // a long chain does not add to the call depth.
            for (const Expr* x = e;; x = x->Args[0]) {
                operands.push_back(&x->Args[1]);
                if (x->Args[0]->Kind != ExprKind::Logic || x->Args[0]->Text != e->Text) {
                    operands.push_back(&x->Args[0]);
                    break;
                }
            }
            openPred();
            AppendChar(out, QLatin1Char('('));
            for (auto it = operands.rbegin(); it != operands.rend(); ++it) {
                if (it != operands.rbegin()) {
                    AppendChar(out, QLatin1Char(' '));
                    out += e->Text;
                    AppendChar(out, QLatin1Char(' '));
                }
                AppendE(out, **it, true);
            }
            AppendChar(out, QLatin1Char(')'));
            closePred();
            return;
        }
        break;
    default:
        break;
    }
    out += ComposedE(e, predicate);
}

// The kinds whose text is put together from the texts of their parts.
QString Writer::ComposedE(const ExprPtr& e, bool predicate)
{
    switch (e->Kind) {
    case ExprKind::Date:
        return DateNumber(e->Value);
    case ExprKind::Subquery:
        return QLatin1Char('(') + ValueSubqueryText(*e->Sub) + QLatin1Char(')');
    case ExprKind::Case: {
        QString t = QStringLiteral("(CASE");
        size_t i = 0;
        if (e->HasSubject)
            t += QLatin1Char(' ') + E(e->Args[i++]);
        // An ELSE is the last argument and is kept out of the pairs, which would otherwise take it
        // for a condition.
        const size_t pairsEnd = e->Args.size() - (e->HasElse ? 1 : 0);
        // Without a subject the WHEN parts are conditions; with one they are values to be compared
        // with it, so a condition among them has to be written as a value.
        for (; i + 1 < pairsEnd; i += 2)
            t += QStringLiteral(" WHEN ") + E(e->Args[i], !e->HasSubject) + QStringLiteral(" THEN ") + E(e->Args[i + 1]);
        if (e->HasElse)
            t += QStringLiteral(" ELSE ") + E(e->Args.back());
        return t + QStringLiteral(" END)");
    }
    case ExprKind::Like: {
        const QString x = E(e->Args[0]);
        const ExprPtr& p = e->Args[1];
        QString simple;
        QString cond;
        // A literal pattern that SQLite can match itself becomes a LIKE. Others, including
        // patterns from a column or a parameter that are not known yet, go to AccLike with
        // Access's wildcards unchanged.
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
        // One left operand serves both bounds, so it gets NOCASE just when both comparisons call
        // for it: Left(a, 1) BETWEEN 'b' AND 'd' does, with a number as one bound it does not.
        if (NeedsNoCase(e->Args[0], e->Args[1]) && NeedsNoCase(e->Args[0], e->Args[2]))
            x = NoCase(x);
        return Pred(QLatin1Char('(') + x + (e->Negated ? QStringLiteral(" NOT BETWEEN ") : QStringLiteral(" BETWEEN "))
                        + E(e->Args[1]) + QStringLiteral(" AND ") + E(e->Args[2]) + QLatin1Char(')'),
                    predicate);
    }
    case ExprKind::InList: {
        QString x = E(e->Args[0]);
        bool noCase = NeedsNoCase(e->Args[0], nullptr);
        // For IN, SQLite takes the collation from the left operand. A list of numbers and Nulls
        // needs none, so x stays as it is; one value that may be a text is enough to add it.
        bool allNumbers = true;
        for (size_t i = 1; i < size_t(e->Args.size()); ++i)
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
                        + ValueSubqueryText(*e->Sub) + QStringLiteral("))"),
                    predicate);
    }
    case ExprKind::Exists:
        return Pred(QStringLiteral("(EXISTS (") + ValueSubqueryText(*e->Sub) + QStringLiteral("))"), predicate);
    case ExprKind::Logic: {
        const QString a = E(e->Args[0], true), b = E(e->Args[1], true);
        // Conditions are reduced to 1 and 0 before they are compared. Otherwise two true
        // conditions with the values 5 and 1 would count as different in XOR. A Null condition
        // takes the ELSE branch and counts as 0.
        const QString ta = QStringLiteral("(CASE WHEN ") + a + QStringLiteral(" THEN 1 ELSE 0 END)");
        const QString tb = QStringLiteral("(CASE WHEN ") + b + QStringLiteral(" THEN 1 ELSE 0 END)");
        QString cond;
        if (e->Text == QLatin1String("XOR"))
            cond = QLatin1Char('(') + ta + QStringLiteral(" <> ") + tb + QLatin1Char(')');
        else if (e->Text == QLatin1String("EQV"))
            cond = QLatin1Char('(') + ta + QStringLiteral(" = ") + tb + QLatin1Char(')');
        else
            cond = QStringLiteral("((NOT ") + a + QStringLiteral(") OR ") + b + QLatin1Char(')');
        return Pred(cond, predicate);
    }
    default:
        return QString();
    }
}

void Writer::AppendBinary(QString& out, const ExprPtr& e)
{
    const QString& op = e->Text;
    if (op == QLatin1String("&")) {
        std::vector<ExprPtr> operands;
        FlattenConcat(e, operands);
        AppendChars(out, QLatin1String("AccConcat("));
        for (size_t i = 0; i < operands.size(); ++i) {
            if (i > 0)
                AppendChars(out, QLatin1String(", "));
            AppendE(out, operands[i]);
        }
        AppendChar(out, QLatin1Char(')'));
        return;
    }
    // The operator's text around the operands' texts; both operands are written (their parameters
    // numbered) before the operator is looked at.
    const char* before = nullptr;
    const char* between = nullptr;
    if (op == QLatin1String("+")) {
        // 'a' + 'b' gives ('a' || 'b') and Price + 1 gives an ordinary sum. 'a' + Price, or the
        // sum of two columns, cannot be settled from the text, so AccAdd receives both values when
        // the statement runs.
        const Ty ta = TypeOf(e->Args[0]), tb = TypeOf(e->Args[1]);
        if (ta == Ty::Text && tb == Ty::Text) {
            before = "(";
            between = " || ";
        } else if ((ta == Ty::Number || tb == Ty::Number) && ta != Ty::Text && tb != Ty::Text) {
            // A number and anything but a text adds: Access reads a text column's value as a
            // number then, as SQLite does.
            before = "(";
            between = " + ";
        } else if (ta != Ty::Null && tb != Ty::Null) {
            before = "AccAdd(";
            between = ", ";
        }
    } else if (op == QLatin1String("-")) {
        before = "(";
        between = " - ";
    } else if (op == QLatin1String("*")) {
        before = "(";
        between = " * ";
    } else if (op == QLatin1String("/")) {
        before = "(";
        // SQLite divides two integers as integers, so the left side is made a real first: 7 / 2
        // becomes (7 * 1.0 / 2) and gives 3.5 instead of 3.
        between = " * 1.0 / ";
    } else if (op == QLatin1String("\\")) {
        before = "AccIntDiv(";
        between = ", ";
    } else if (op == QLatin1String("MOD")) {
        before = "AccMod(";
        between = ", ";
    } else if (op == QLatin1String("^")) {
        before = "AccPow(";
        between = ", ";
    }
    // No form is chosen for an unknown operator, nor for a + between Null and a text, a column or
    // another Null. The latter is Null whatever the other side holds, but both sides are still
    // written once and dropped, which records their parameters and lets faulty parts fail.
    if (!before) {
        E(e->Args[0]);
        E(e->Args[1]);
        if (op == QLatin1String("+"))
            AppendChars(out, QLatin1String("NULL"));
        else
            Fail(e->Pos, QStringLiteral("unknown operator %1").arg(op));
        return;
    }
    out += QLatin1String(before);
    AppendE(out, e->Args[0]);
    out += QLatin1String(between);
    AppendE(out, e->Args[1]);
    AppendChar(out, QLatin1Char(')'));
}

void Writer::CheckArgs(const ExprPtr& e, int lo, int hi)
{
    const int n = int(e->Args.size());
    if (n < lo || n > hi) {
        if (lo == hi)
            Fail(e->Pos, QStringLiteral("%1 takes %2 argument(s), not %3").arg(e->Text).arg(lo).arg(n));
        Fail(e->Pos, QStringLiteral("%1 takes %2 to %3 arguments, not %4").arg(e->Text).arg(lo).arg(hi).arg(n));
    }
}

// Functions that choose among values become a CASE or COALESCE, and the others become calls under
// the engine's name. The number of arguments is checked for functions in FindFunc's table; a name
// that is not there is written unchanged and left to the engine, which has to know it.
void Writer::AppendFunction(QString& out, const ExprPtr& e, bool predicate)
{
    if (NameIs(e->Text, "IIF")) {
        CheckArgs(e, 3, 3);
        out += QStringLiteral("(CASE WHEN ") + E(e->Args[0], true) + QStringLiteral(" THEN ") + E(e->Args[1])
            + QStringLiteral(" ELSE ") + E(e->Args[2]) + QStringLiteral(" END)");
        return;
    }
    if (NameIs(e->Text, "SWITCH")) {
        if (e->Args.empty() || e->Args.size() % 2 != 0)
            Fail(e->Pos, QStringLiteral("Switch takes pairs of a condition and a value"));
        // Switch(a, 1, b, 2) gives (CASE WHEN a THEN 1 WHEN b THEN 2 END). The first condition
        // that holds wins, and without one the result is Null, as there is no ELSE.
        QString t = QStringLiteral("(CASE");
        for (size_t i = 0; i < size_t(e->Args.size()); i += 2)
            t += QStringLiteral(" WHEN ") + E(e->Args[i], true) + QStringLiteral(" THEN ") + E(e->Args[i + 1]);
        out += t + QStringLiteral(" END)");
        return;
    }
    if (NameIs(e->Text, "CHOOSE")) {
        if (e->Args.size() < 2)
            Fail(e->Pos, QStringLiteral("Choose takes an index and at least one value"));
        // Fix cuts the index to a whole number: Choose(2.7, 'a', 'b') compares 2 with 1 and 2 and
        // gives 'b'. An index outside the list matches no WHEN and gives Null.
        QString t = QStringLiteral("(CASE Fix(") + E(e->Args[0]) + QLatin1Char(')');
        for (size_t i = 1; i < size_t(e->Args.size()); ++i)
            t += QStringLiteral(" WHEN %1 THEN ").arg(i) + E(e->Args[i]);
        out += t + QStringLiteral(" END)");
        return;
    }
    if (NameIs(e->Text, "ISNULL")) {
        CheckArgs(e, 1, 1);
        out += Pred(QLatin1Char('(') + E(e->Args[0]) + QStringLiteral(" IS NULL)"), predicate);
        return;
    }
    if (NameIs(e->Text, "NZ")) {
        CheckArgs(e, 1, 2);
        out += QStringLiteral("COALESCE(") + E(e->Args[0]) + QStringLiteral(", ")
            + (e->Args.size() == 2 ? E(e->Args[1]) : QStringLiteral("''")) + QLatin1Char(')');
        return;
    }
    const FuncSpec* spec = FindFunc(e->Text);
    // Handled before the number of arguments is checked, as the star is held in a flag of its own.
    if (e->StarArg) {
        if (!NameIs(e->Text, "COUNT"))
            Fail(e->Pos, QStringLiteral("%1(*) is not a function").arg(e->Text));
        AppendChars(out, QLatin1String("COUNT(*)"));
        return;
    }
    if (spec) {
        CheckArgs(e, spec->MinArgs, spec->MaxArgs);
        out += QLatin1String(spec->Engine);
    } else {
        out += e->Text;
    }
    AppendChar(out, QLatin1Char('('));
    if (e->Distinct)
        AppendChars(out, QLatin1String("DISTINCT "));
    AppendArgs(out, e);
    AppendChar(out, QLatin1Char(')'));
}

// Replaces names of earlier items by their expressions, since SQLite does not let one item of a
// select list use the alias of another. After Price * Qty AS Total, the item Total * 2 becomes
// (Price * Qty) * 2; the added parentheses keep the operators apart. A qualified name means a
// column and is left alone.
ExprPtr Writer::Substitute(const ExprPtr& e, const TNameTable<ExprPtr>& aliases)
{
    if (e->Kind == ExprKind::Column && e->Parts.size() == 1) {
        if (const ExprPtr* value = aliases.Find(TNameKey{e->Parts.first()})) {
            auto p = Nodes.NewExpr(ExprKind::Paren, QString(), e->Pos);
            // The expression is shared between the places that use it and not copied, so memory
            // stays small while the written text can grow fast. WithinBounds guards against that.
            p->Args = {*value};
            return p;
        }
        return e;
    }
    if (e->Args.empty())
        return e;
    auto copy = Nodes.CopyExpr(*e);
    for (ExprPtr& a : copy->Args)
        a = Substitute(a, aliases);
    return copy;
}

// Checks the depth and the number of nodes as they would be written, counting a shared node at
// each use. budget is passed by reference, so siblings draw on the same amount. Items that each
// add the previous one to itself double in size; thirty of them stand for over a billion nodes,
// and the walk stops as soon as the budget is spent.
bool Writer::WithinBounds(const ExprPtr& e, int depth, int& budget)
{
    if (depth > TParseDepth::MaxDepth || --budget < 0)
        return false;
    for (const ExprPtr& a : e->Args)
        if (!WithinBounds(a, depth + 1, budget))
            return false;
    return true;
}

// Looks at the last part of a column's name, so Orders.Price counts as a mention of Price too.
bool Writer::MentionsColumn(const ExprPtr& e, const QString& name)
{
    if (e->Kind == ExprKind::Column && SameTextNoCase(e->Parts.last(), name))
        return true;
    for (const ExprPtr& a : e->Args)
        if (MentionsColumn(a, name))
            return true;
    return false;
}

// Gives each item of the select list its final expression and output name. Aliases of earlier
// items are written out in later ones, and unnamed expressions are numbered from Expr1000 as
// Access does. An empty alias in the result means that the engine's own name for the item will do.
// Items stay in order, one for one with core.Items.
std::vector<Writer::ResolvedItem> Writer::ResolveItems(const SelectCore& core)
{
    std::vector<ResolvedItem> items;
    // Keyed by the aliases of core's items.
    TNameTable<ExprPtr> aliases;
    int exprNumber = 1000;
    // How many items go by each name, counted when a qualified column first asks.
    TNameTable<int> nameCount;
    bool counted = false;
    auto countOf = [&](const QString& name) {
        if (!counted) {
            counted = true;
            nameCount.reserve(qsizetype(core.Items.size()));
            for (const SelectItem& it : core.Items) {
                // An item with an alias counts under that alias and not under its column's name,
                // which no longer shows in the result.
                if (it.Alias.isEmpty() && it.Value->Kind == ExprKind::Column)
                    nameCount[TNameKey{it.Value->Parts.last()}]++;
                else if (!it.Alias.isEmpty())
                    nameCount[TNameKey{it.Alias}]++;
            }
        }
        return nameCount.value(TNameKey{name});
    };
    items.reserve(core.Items.size());
    for (const SelectItem& it : core.Items) {
        ResolvedItem r;
        r.Value = aliases.isEmpty() ? it.Value : Substitute(it.Value, aliases);
        // Substitute copies a node with arguments even when it replaces nothing in it, so a
        // different pointer means that a replacement is possible, not certain. Checking then costs
        // a walk but cannot wrongly refuse an item of normal size.
        if (r.Value != it.Value) {
            // Aliases used again inside one another make an item as deep and as large as all they
            // stand for: bounded as a text's own expressions are.
            int budget = MaxItemSize;
            if (!WithinBounds(r.Value, 0, budget))
                Fail(it.Value->Pos, QStringLiteral("the expression of %1 is too large with the aliases it uses written out")
                                        .arg(it.Alias.isEmpty() ? QStringLiteral("an item") : it.Alias));
        }
        r.Alias = it.Alias;
        if (r.Alias.isEmpty()) {
            const ExprPtr& v = it.Value;
            if (v->Kind == ExprKind::Column && r.Value != v) {
                // A name of an earlier item used as an item of its own keeps that name.
                r.Alias = v->Parts.last();
            } else if (v->Kind == ExprKind::Column) {
                // SELECT A.Id, B.Id would give two columns named Id, so they are named A.Id and
                // B.Id. A column whose name occurs once keeps it.
                if (v->Parts.size() > 1 && countOf(v->Parts.last()) > 1)
                    r.Alias = v->Parts.join(QLatin1Char('.'));
            } else if (v->Kind != ExprKind::Star && !IsPlainColumn(v)) {
                r.Alias = ExprName(exprNumber++);
            }
        }
        // An alias that its own expression mentions is not offered to later items: in Nz(Price, 0)
        // AS Price, Price * 2 the second Price still means the column.
        if (!it.Alias.isEmpty() && !MentionsColumn(it.Value, it.Alias))
            aliases.insert(TNameKey{it.Alias}, r.Value);
        items.push_back(std::move(r));
    }
    return items;
}

// Replaces stars by single columns when the sources of a join share a column name, so that both
// come out under qualified names such as Orders.Id and Customers.Id. If the columns or the name of
// a source are not known, the method returns early; items is assigned in the last line, so it is
// then unchanged.
void Writer::ExpandStars(const SelectCore& core, const QString& schema, std::vector<ResolvedItem>& items)
{
    if ((!Options.Connection && !Options.Describe)
        || std::none_of(items.begin(), items.end(), [](const ResolvedItem& r) { return r.Value->Kind == ExprKind::Star; }))
        return;
    std::vector<TableRef*> sources;
    for (const TableRefPtr& r : core.From)
        CollectTables(r, sources);
    if (sources.size() < 2)
        return;
    // One output column while names are being counted. A column that comes from a star is
    // described by Qualifier and Name, and any other keeps its Item.
    struct Column {
        ResolvedItem Item;
        bool FromStar = false;
        QString Qualifier;
        QString Name;
        // How many columns go by the name.
        int Count = 0;
    };
    std::vector<Column> columns;
    for (const ResolvedItem& r : items) {
        if (r.Value->Kind != ExprKind::Star) {
            Column c;
            c.Item = r;
            c.Name = ItemName(r);
            columns.push_back(std::move(c));
            continue;
        }
        std::vector<TableRef*> starSources = sources;
        // T.* stands for the columns of that one source, a bare star for those of all sources in
        // the order of the FROM clause.
        if (!r.Value->Parts.isEmpty()) {
            TableRef* t = FindSource(sources, r.Value->Parts.last());
            if (!t)
                return;
            starSources = {t};
        }
        for (TableRef* t : starSources) {
            const std::optional<QStringList> names = SourceColumns(t, schema);
            const QString qualifier = SourceName(t);
            if (!names || qualifier.isEmpty())
                return;
            columns.reserve(columns.size() + size_t(names->size()));
            for (const QString& n : *names) {
                Column c;
                c.FromStar = true;
                c.Qualifier = qualifier;
                c.Name = n;
                columns.push_back(std::move(c));
            }
        }
    }
    {
        // Keyed by the names held in columns.
        TNameTable<int> nameCount;
        nameCount.reserve(qsizetype(columns.size()));
        // Items written out by hand are counted as well, so in SELECT *, A.Id the Id that the star
        // brings also counts as repeated.
        for (const Column& c : columns)
            nameCount[TNameKey{c.Name}]++;
        for (Column& c : columns)
            c.Count = nameCount.value(TNameKey{c.Name});
    }
    // Without a repeated name among the star's columns the stars are left to SQLite.
    if (std::none_of(columns.begin(), columns.end(), [&](const Column& c) { return c.FromStar && c.Count > 1; }))
        return;
    std::vector<ResolvedItem> expanded;
    for (const Column& c : columns) {
        if (!c.FromStar) {
            expanded.push_back(c.Item);
            continue;
        }
        ResolvedItem r;
        r.Value = Nodes.NewExpr(ExprKind::Column);
        r.Value->Parts = Nodes.NewParts({c.Qualifier, c.Name});
        if (c.Count > 1)
            r.Alias = c.Qualifier + QLatin1Char('.') + c.Name;
        expanded.push_back(r);
    }
    items = std::move(expanded);
}

QString Writer::ItemName(const ResolvedItem& item)
{
    if (!item.Alias.isEmpty())
        return item.Alias;
    ExprPtr v = item.Value;
    while (v->Kind == ExprKind::Paren)
        v = v->Args[0];
    return v->Kind == ExprKind::Column ? v->Parts.last() : QString();
}

// Wraps a value in AccStore when it may be a text. text is what will be written and need not come
// from value, which serves just to judge the type. The column is given by name, as in AccStore(:p,
// 'main', 'Orders', 'Name'), or by its position from 0 when the statement has no column list. A
// position beyond the list has no column, and the text stays as it is.
QString Writer::StoreText(const ExprPtr& value, const QString& text, const StoreTarget& target, int position)
{
    // Numbers, dates, Booleans and Null go in as they are; anything that may be a text is converted
    // by the column's type.
    const Ty type = TypeOf(value);
    if (type == Ty::Number || type == Ty::Null)
        return text;
    const QString column = position < target.Columns.size() ? QuoteText(target.Columns.at(position))
                                                            : target.Columns.isEmpty() ? QString::number(position)
                                                                                       : QString();
    if (column.isEmpty())
        return text;
    return QStringLiteral("AccStore(") + text + QStringLiteral(", ")
        + (target.Schema.isEmpty() ? QStringLiteral("NULL") : QuoteText(target.Schema)) + QStringLiteral(", ")
        + QuoteText(target.Table) + QStringLiteral(", ") + column + QLatin1Char(')');
}

QString Writer::ItemsText(const std::vector<ResolvedItem>& items, const StoreTarget* store)
{
    QString text;
    AppendItems(text, items, store);
    return text;
}

void Writer::AppendItems(QString& out, const std::vector<ResolvedItem>& items, const StoreTarget* store)
{
    for (size_t i = 0; i < items.size(); ++i) {
        const ResolvedItem& r = items[i];
        if (i > 0)
            AppendChars(out, QLatin1String(", "));
        // After a * the columns that the items go to are no longer known.
        if (r.Value->Kind == ExprKind::Star)
            store = nullptr;
        if (store)
            out += StoreText(r.Value, E(r.Value), *store, int(i));
        else
            AppendE(out, r.Value);
        if (!r.Alias.isEmpty()) {
            AppendChars(out, QLatin1String(" AS "));
            AppendName(out, r.Alias);
        }
    }
}

// A text expression is grouped without regard to case, so Left(Name, 1) puts 'a' and 'A' in one
// group. A plain column needs nothing, as its declared collation applies to GROUP BY too.
QString Writer::GroupTerm(const ExprPtr& e)
{
    const QString t = E(e);
    if (IsPlainColumn(e) || !IsTextValue(e))
        return t;
    return NoCase(t);
}

// Unknown counts as a text. That is harmless for numbers, since a collation affects the comparison
// of texts alone.
bool Writer::IsTextValue(const ExprPtr& e)
{
    const Ty t = TypeOf(e);
    return t != Ty::Number && t != Ty::Null;
}

// Supports DISTINCTROW, which gives one row per combination of records of the tables that the
// select list reads. With customers joined to orders and just C.Name selected, grouping by the row
// id of C lists a customer with three orders once, yet two customers of the same name both appear.
// An empty result means that no grouping is needed, or that the tables read could not be
// determined.
QStringList Writer::RecordGroupTerms(const SelectCore& core, const QString& schema, const std::vector<ResolvedItem>& items)
{
    if (!core.DistinctRow || core.Distinct || !core.GroupBy.empty() || core.Having)
        return {};
    std::vector<TableRef*> sources;
    for (const TableRefPtr& r : core.From)
        CollectTables(r, sources);
    if (sources.size() < 2)
        return {};
    // The tables whose fields the select list reads.
    QSet<TableRef*> selected;
    QHash<TableRef*, QStringList> columnsOf;
    auto columnsOfSource = [&](TableRef* t) -> const QStringList* {
        // Each source is looked up once and remembered. An empty list stands for columns that are
        // not known and is returned as null. The pointer leads into the table and is used before
        // the next lookup can add to it.
        if (!columnsOf.contains(t)) {
            const std::optional<QStringList> names = SourceColumns(t, schema);
            columnsOf.insert(t, names ? *names : QStringList());
        }
        const QStringList& names = columnsOf[t];
        return names.isEmpty() ? nullptr : &names;
    };
    bool known = true;
    std::function<void(const ExprPtr&)> collect = [&](const ExprPtr& e) {
        if (e->Kind == ExprKind::Star) {
            if (e->Parts.isEmpty()) {
                for (TableRef* t : sources)
                    selected.insert(t);
            } else if (TableRef* t = FindSource(sources, e->Parts.last())) {
                selected.insert(t);
            } else {
                known = false;
            }
            return;
        }
        if (e->Kind == ExprKind::Column) {
            if (e->Parts.size() > 1) {
                if (TableRef* t = FindSource(sources, e->Parts.at(e->Parts.size() - 2)))
                    selected.insert(t);
                else
                    known = false;
                return;
            }
            // An unqualified column belongs to the first source that is known to have it. If no
            // source does, the set of tables read is uncertain and no grouping is made.
            TableRef* holder = nullptr;
            for (TableRef* t : sources) {
                const QStringList* names = columnsOfSource(t);
                if (names && names->contains(e->Parts.last(), Qt::CaseInsensitive)) {
                    holder = t;
                    break;
                }
            }
            if (holder)
                selected.insert(holder);
            else
                known = false;
            return;
        }
        for (const ExprPtr& a : e->Args)
            collect(a);
    };
    for (const ResolvedItem& r : items) {
        if (HasAggregate(r.Value))
            return {};
        collect(r.Value);
    }
    // When the list reads all tables, each joined row is already a combination of its own, and
    // grouping by row ids would change nothing.
    if (!known || selected.size() == int(sources.size()))
        return {};
    QStringList terms;
    for (TableRef* t : sources) {
        if (!selected.contains(t))
            continue;
        const QString name = SourceName(t);
        if (name.isEmpty())
            return {};
        if (t->RefKind == TableRef::Table && HasRowId(SchemaOf(t, schema), t->Name.last())) {
            terms << RowIdOf(name);
            continue;
        }
        // A view or a subquery: its records are told apart by their values.
        const QStringList* names = columnsOfSource(t);
        if (!names)
            return {};
        for (const QString& c : *names)
            terms << Name(name) + QLatin1Char('.') + Name(c);
    }
    return terms;
}

// Writes the ORDER BY terms, with NOCASE on those that may be text expressions. items is the
// select list whose aliases a term may name; it is null for a union, where a plain column is then
// written without looking behind its name.
QString Writer::OrderText(const std::vector<OrderItem>& order, const std::vector<ResolvedItem>* items)
{
    QStringList terms;
    for (const OrderItem& o : order) {
        QString t = E(o.Value);
        bool noCase = false;
        if (IsPlainColumn(o.Value)) {
            // A name of the select list that stands for a text expression sorts without case.
            if (items && o.Value->Kind == ExprKind::Column && o.Value->Parts.size() == 1) {
                for (const ResolvedItem& r : *items)
                    if (SameTextNoCase(r.Alias, o.Value->Parts.first()) && !IsPlainColumn(r.Value) && IsTextValue(r.Value))
                        noCase = true;
            }
        } else if (IsTextValue(o.Value)) {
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

// Gives the expression behind an ORDER BY term, so that LimitText can select it as a column: an
// alias yields its item's expression, and the number 2 yields the second item's. A number outside
// the list stays a constant. Null is returned when the number falls on a star, which is no single
// value.
ExprPtr Writer::OrderKey(const ExprPtr& term, const std::vector<ResolvedItem>& items)
{
    if (term->Kind == ExprKind::Column && term->Parts.size() == 1) {
        for (const ResolvedItem& r : items)
            if (SameTextNoCase(r.Alias, term->Parts.first()))
                return r.Value;
        return term;
    }
    if (term->Kind == ExprKind::Number) {
        bool whole = false;
        const int n = term->Text.toInt(&whole);
        if (whole && n >= 1 && size_t(n) <= items.size())
            return items[size_t(n - 1)].Value->Kind == ExprKind::Star ? nullptr : items[size_t(n - 1)].Value;
    }
    return term;
}

// Writes the LIMIT for TOP. With ORDER BY it counts the rows ranked within n, so ties come along:
// TOP 2 over the scores 9, 8, 8, 7 gives the ranks 1, 2, 2, 4, three rows are ranked 2 or better,
// and the limit is 3.
QString Writer::LimitText(const SelectCore& core, const QString& schema, const std::vector<ResolvedItem>& items)
{
    if (!core.HasTop)
        return QString();
    // The rows tied with the last of the TOP n on every ORDER BY term come too, as in Access: as many
    // rows as rank within n.
    QStringList keys, window;
    // Inside a subquery used as a value, in IN or in EXISTS, keys stays empty and the limit is the
    // plain number or share without ties.
    if (ValueSubqueries == 0) {
        for (size_t i = 0; i < core.OrderBy.size(); ++i) {
            const ExprPtr key = OrderKey(core.OrderBy[i].Value, items);
            if (!key) {
                // A term that falls on a star cannot be selected as a key. Ranking by the
                // remaining terms would count wrong ties, so the ranking is given up as a whole.
                keys.clear();
                break;
            }
            keys << GroupTerm(key) + QStringLiteral(" AS ") + Name(QStringLiteral("AccKey%1").arg(i + 1));
            window << Name(QStringLiteral("AccKey%1").arg(i + 1)) + (core.OrderBy[i].Descending ? QStringLiteral(" DESC") : QString());
        }
    }
    if (keys.isEmpty()) {
        if (!core.TopPercent)
            return QStringLiteral(" LIMIT ") + core.Top;
        // TOP n PERCENT: the share of the rows, rounded up.
        return QStringLiteral(" LIMIT (SELECT CAST((COUNT(*) * ") + core.Top + QStringLiteral(" + 99.999999) / 100 AS INTEGER) FROM (")
            + CoreBody(core, schema, items) + QLatin1Char(')') + DerivedAlias("AccCounted") + QLatin1Char(')');
    }
    // Three queries are nested: the body with its sort keys as extra columns, the rank over those
    // keys, and the count of rows within the limit. The body is written a second time for this,
    // and Param makes sure that its parameters keep their names and are not listed again.
    const QString ranked = QStringLiteral("SELECT RANK() OVER (ORDER BY ") + window.join(QStringLiteral(", "))
        + QStringLiteral(") AS ") + Name(QStringLiteral("AccRank")) + (core.TopPercent ? QStringLiteral(", COUNT(*) OVER () AS ") + Name(QStringLiteral("AccRows")) : QString())
        + QStringLiteral(" FROM (") + CoreBody(core, schema, items, keys.join(QStringLiteral(", "))) + QLatin1Char(')')
        + DerivedAlias("AccKeyed");
    const QString last = core.TopPercent
        ? QStringLiteral("CAST((") + Name(QStringLiteral("AccRows")) + QStringLiteral(" * ") + core.Top + QStringLiteral(" + 99.999999) / 100 AS INTEGER)")
        : core.Top;
    return QStringLiteral(" LIMIT (SELECT COUNT(*) FROM (") + ranked + QLatin1Char(')') + DerivedAlias("AccRanked") + QStringLiteral(" WHERE ") + Name(QStringLiteral("AccRank")) + QStringLiteral(" <= ") + last
        + QLatin1Char(')');
}

// Writes a SELECT from its items to HAVING. ORDER BY and LIMIT are left to CoreTextIn, because
// LimitText needs the same body again inside its counting query, there with extra holding the sort
// keys as further columns. store is given for the select list of an INSERT and is null otherwise.
QString Writer::CoreBody(const SelectCore& core, const QString& schema, const std::vector<ResolvedItem>& items,
                         const QString& extra, const StoreTarget* store)
{
    QString s;
    // Room for the text of the whole query, with its names quoted, in one allocation.
    s.reserve(std::max<qsizetype>(256, TextSize + TextSize / 2));
    s += QLatin1String("SELECT ");
    if (core.Distinct)
        s += QLatin1String("DISTINCT ");
    const SelectCore* outer = std::exchange(CurrentCore, &core);
    AppendItems(s, items, store);
    CurrentCore = outer;
    if (!extra.isEmpty()) {
        s += QLatin1String(", ");
        s += extra;
    }
    if (!core.From.empty()) {
        s += QLatin1String(" FROM ");
        AppendFrom(s, core.From, schema);
    }
    if (core.Where) {
        s += QLatin1String(" WHERE ");
        AppendE(s, core.Where, true);
    }
    QStringList g;
    for (const ExprPtr& e : core.GroupBy)
        g << GroupTerm(e);
    // RecordGroupTerms answers for a DISTINCTROW query without a GROUP BY or HAVING of its own, so
    // written and added group terms never mix.
    if (g.isEmpty())
        g = RecordGroupTerms(core, schema, items);
    if (!g.isEmpty()) {
        s += QLatin1String(" GROUP BY ");
        s += g.join(QLatin1String(", "));
    }
    if (core.Having) {
        s += QLatin1String(" HAVING ");
        AppendE(s, core.Having, true);
    }
    return s;
}

QString Writer::CoreText(const SelectCore& core, bool withOrderAndLimit)
{
    return CoreTextIn(core, withOrderAndLimit, FromSchema(core.From));
}

// Writes one SELECT within its own scope. The items are resolved once, stars included, and then
// shared by the body, ORDER BY and LIMIT, so that the three agree on aliases and positions.
QString Writer::CoreTextIn(const SelectCore& core, bool withOrderAndLimit, const QString& schema)
{
    // The values of an INSERT ... SELECT are this select list's, not those of its subqueries.
    const StoreTarget* store = std::exchange(Store, nullptr);
    EnterScope(core.From, schema);
    const auto leave = qScopeGuard([this] { LeaveScope(); });
    std::vector<ResolvedItem> items = ResolveItems(core);
    ExpandStars(core, schema, items);
    QString s = CoreBody(core, schema, items, QString(), store);
    if (withOrderAndLimit) {
        if (!core.OrderBy.empty())
            s += QStringLiteral(" ORDER BY ") + OrderText(core.OrderBy, &items);
        s += LimitText(core, schema, items);
    }
    return s;
}

// Writes a query or a union. Store is taken away first and set again before each part, since
// CoreTextIn clears it: the parts of a union all feed the same columns of an INSERT.
QString Writer::SelectText(const Select& q)
{
    const StoreTarget* store = std::exchange(Store, nullptr);
    if (q.Parts.size() == 1) {
        Store = store;
        return CoreText(q.Parts.front(), true);
    }
    QString u;
    for (size_t i = 0; i < q.Parts.size(); ++i) {
        const SelectCore& part = q.Parts[i];
        if (i > 0)
            u += q.UnionAll[i - 1] ? QStringLiteral(" UNION ALL ") : QStringLiteral(" UNION ");
        Store = store;
        // SQLite allows a LIMIT after the last part of a union and not within it, so a part with a
        // TOP becomes a subquery of its own.
        if (part.HasTop)
            u += QStringLiteral("SELECT * FROM (") + CoreText(part, true) + QLatin1Char(')') + DerivedAlias("AccPart");
        else
            u += CoreText(part, false);
    }
    if (q.OrderBy.empty())
        return u;
    // The union is wrapped in a subquery so that its ORDER BY may hold expressions and collations,
    // which SQLite does not take freely after a union. Qualifiers are dropped because the tables
    // lie inside that subquery, out of reach.
    StripQualifiers = true;
    const QString order = OrderText(q.OrderBy, nullptr);
    StripQualifiers = false;
    return QStringLiteral("SELECT * FROM (") + u + QLatin1Char(')') + DerivedAlias("AccUnion") + QStringLiteral(" ORDER BY ") + order;
}

QString Writer::ValueSubqueryText(const Select& q)
{
    ++ValueSubqueries;
    // The destructor lowers the count after the result is built and also when SelectText throws,
    // so nested subqueries keep it right.
    struct Leave {
        int& Depth;
        ~Leave() { --Depth; }
    } leave{ValueSubqueries};
    return SelectText(q);
}

} // namespace Writing


namespace {

// The ":Name" parameters of a text of the server dialect, which is not parsed: literals, quoted
// names and comments are skipped.
QStringList ServerParams(const QString& text)
{
    QStringList names;
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        // A doubled quote needs no test here: 'it''s' is read as two literals side by side, and
        // both are skipped. An unclosed literal runs to the end of the text.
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
            // end + 1 is the slash that closes the comment, and the loop's own step moves past it.
            // An unclosed comment ends the scan.
            i = end < 0 ? n : end + 1;
            continue;
        }
        if (c == QLatin1Char(':')) {
            // Two colons in a row, as in a::int, do not start a parameter, so both are passed
            // over.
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
            // Stops on the last character of the name because the loop adds one. For a lone colon
            // j is i + 1, so i stays where it is.
            i = j - 1;
        }
    }
    return names;
}

// Whether the text carries the server-dialect marker comment /*KX*/ outside its literals and
// bracketed names: a marker inside a quoted value is the value's own text, not the marker.
bool HasServerMarker(const QString& text)
{
    // Most texts hold no comment at all: a slash is looked for first, which is quick.
    const QStringView view(text);
    qsizetype slash = view.indexOf(QLatin1Char('/'));
    // Steps from slash to slash until one is followed by a star. A division alone does not lead to
    // the full scan below.
    while (slash >= 0 && !(slash + 1 < view.size() && view[slash + 1] == QLatin1Char('*')))
        slash = view.indexOf(QLatin1Char('/'), slash + 1);
    if (slash < 0)
        return false;
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            for (++i; i < n; ++i) {
                if (text[i] == c) {
                    if (i + 1 < n && text[i + 1] == c)
                        ++i; // a doubled quote stays inside the literal
                    else
                        break;
                }
            }
        } else if (c == QLatin1Char('[')) {
            while (i < n && text[i] != QLatin1Char(']'))
                ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && text[i + 1] == QLatin1Char('-')) {
            while (i < n && text[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && text[i + 1] == QLatin1Char('*')) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0)
                return false;
            if (QStringView(text).mid(i + 2, end - i - 2).trimmed().compare(QLatin1String("KX"), Qt::CaseInsensitive) == 0)
                return true;
            i = int(end) + 1;
        }
    }
    return false;
}

// The texts of the translation that still view the Access text (names and literals taken over as
// they were read) made copies of their own, so that the translation outlives the text.
void OwnTexts(TTranslation& out, const QString& accessSql)
{
    // A string that views the source has its data within the address range of accessSql, while one
    // with memory of its own lies outside and is left alone. The new QString copies the
    // characters, so it stays valid after the source is gone.
    const auto begin = reinterpret_cast<quintptr>(accessSql.constData());
    const auto end = reinterpret_cast<quintptr>(accessSql.constData() + accessSql.size());
    auto own = [&](QString& s) {
        const auto at = reinterpret_cast<quintptr>(s.constData());
        if (at >= begin && at < end)
            s = QString(s.constData(), s.size());
    };
    auto ownAll = [&](QStringList& list) {
        for (QString& s : list)
            own(s);
    };
    for (TStatement& st : out.Statements) {
        own(st.Sql);
        own(st.Table);
        own(st.SelectSql);
        own(st.Index);
        ownAll(st.Columns);
    }
    for (TExternalDatabase& e : out.Externals) {
        own(e.FileName);
        own(e.Alias);
    }
    own(out.Crosstab.RowSql);
    own(out.Crosstab.CellSql);
    own(out.Crosstab.EmptyCellSql);
    ownAll(out.Crosstab.Headings);
    ownAll(out.Params);
    ownAll(out.ColumnNames);
}

} // namespace

// Translates one text that may hold several statements. Errors are thrown as EAccessSqlError, so a
// returned translation is complete.
TTranslation Translate(const QString& accessSql, const TTranslateOptions& options)
{
    TTranslation out;
    const bool server = options.Engine == TTargetEngine::Postgres;
    // A marked text is already in the server dialect and is not parsed. Its SQL is passed on
    // unchanged, and just its parameters and whether it returns rows are read from it.
    if (!server && HasServerMarker(accessSql)) {
        out.Passthrough = true;
        TStatement st;
        st.Sql = accessSql;
        out.Statements << st;
        const QString head = accessSql.trimmed().left(6).toUpper();
        out.ReturnsRows = head.startsWith(QLatin1String("SELECT")) || head.startsWith(QLatin1String("WITH"));
        out.Params = ServerParams(accessSql);
        return out;
    }
    // Declared before the statements and the writers, because these point to its nodes and the
    // writers add new ones to it, for example in Substitute and EmptyCell. It has to outlive them.
    TNodes nodes;
    const std::vector<Statement> statements = Parse(accessSql, nodes);
    if (statements.empty())
        throw EAccessSqlError(QStringLiteral("Access SQL: the text holds no statement"));
    // The translation has room for one crosstab plan, whose queries do not stand among the
    // statements, so a second statement could not be placed before or after it.
    for (const Statement& s : statements)
        if (s.StmtKind == Statement::Transform && statements.size() > 1)
            throw EAccessSqlError(QStringLiteral("Access SQL: a crosstab must be the only statement of its text"));
    if (server) {
        // The server engine's writer reads the server dialect's texts as well.
        PgWriter writer(out, options, nodes, accessSql.size());
        for (const Statement& s : statements)
            writer.WriteStatement(s);
    } else {
        Writer writer(out, options, nodes, accessSql.size());
        for (const Statement& s : statements)
            writer.Write(s);
    }
    // Must come after the writers have finished, as they are what puts views of the source text
    // into out.
    OwnTexts(out, accessSql);
    return out;
}

} // namespace AccessSql
