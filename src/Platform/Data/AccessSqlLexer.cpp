// Tokeniser of Access SQL texts: literals, comments, bracketed names, parameters and date literals are
// recognised once here, so that the parser and the writer never look at raw text again.

#include "src/Platform/Data/AccessSqlTree.h"

#include "src/Platform/Rtl/DateTime.h"

#include <QRegularExpression>
#include <QSet>

namespace AccessSql::Tree {

bool Token::IsWord(const char* word) const
{
    return Kind == TokKind::Word && Text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool Token::IsSymbol(const char* symbol) const
{
    return Kind == TokKind::Symbol && Text == QLatin1String(symbol);
}

bool IsReservedWord(const QString& word)
{
    static const QSet<QString> words = {
        "SELECT", "FROM",   "WHERE",  "GROUP",   "ORDER",  "BY",     "HAVING", "UNION",  "ALL",
        "AS",     "ON",     "JOIN",   "INNER",   "LEFT",   "RIGHT",  "OUTER",  "FULL",   "SET",
        "INTO",   "VALUES", "INSERT", "UPDATE",  "DELETE", "AND",    "OR",     "NOT",    "XOR",
        "EQV",    "IMP",    "MOD",    "LIKE",    "BETWEEN", "IN",    "IS",     "NULL",   "EXISTS",
        "DISTINCT", "DISTINCTROW", "TOP", "PERCENT", "TRANSFORM", "PIVOT", "ASC", "DESC", "TRUE",
        "FALSE",  "CREATE", "DROP",   "ALTER",   "TABLE",  "INDEX",  "CONSTRAINT", "PRIMARY", "KEY",
        "PARAMETERS", "CASE", "WHEN", "THEN", "ELSE", "END",
    };
    return words.contains(word.toUpper());
}

void FailAt(const QString& text, int pos, const QString& what)
{
    const QString near = text.mid(pos, 30).simplified();
    throw EAccessSqlError(QStringLiteral("Access SQL: %1 at position %2%3")
                              .arg(what)
                              .arg(pos + 1)
                              .arg(near.isEmpty() ? QString() : QStringLiteral(" near \"%1\"").arg(near)));
}

namespace {

bool IsWordStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Year of a literal written with two digits, as Access reads it: 00 to 29 this century, 30 to 99 the
// last.
int FullYear(int year, int digits)
{
    if (digits > 2)
        return year;
    return year < 30 ? 2000 + year : 1900 + year;
}

int MonthOfName(const QString& name)
{
    static const char* names[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                  "jul", "aug", "sep", "oct", "nov", "dec"};
    const QString n = name.left(3).toLower();
    if (name.size() < 3)
        return 0;
    for (int i = 0; i < 12; ++i)
        if (n == QLatin1String(names[i]))
            return i + 1;
    return 0;
}

bool ParseTimePart(const QString& text, double& value)
{
    static const QRegularExpression re(
        QStringLiteral("^(\\d{1,2})[:.](\\d{1,2})(?:[:.](\\d{1,2}))?\\s*(am|pm|a|p)?$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression hourOnly(QStringLiteral("^(\\d{1,2})\\s*(am|pm|a|p)$"),
                                             QRegularExpression::CaseInsensitiveOption);
    int h = 0, n = 0, s = 0;
    QString ampm;
    auto m = re.match(text);
    if (m.hasMatch()) {
        h = m.captured(1).toInt();
        n = m.captured(2).toInt();
        s = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
        ampm = m.captured(4).toLower();
    } else {
        auto m2 = hourOnly.match(text);
        if (!m2.hasMatch())
            return false;
        h = m2.captured(1).toInt();
        ampm = m2.captured(2).toLower();
    }
    if (!ampm.isEmpty()) {
        if (h < 1 || h > 12)
            return false;
        if (ampm.startsWith(QLatin1Char('p')))
            h = h == 12 ? 12 : h + 12;
        else if (h == 12)
            h = 0;
    }
    TDateTime t = 0;
    if (!TryEncodeTime(h, n, s, 0, t))
        return false;
    value = t;
    return true;
}

bool ParseDatePart(const QString& text, int& y, int& m, int& d)
{
    // m/d/yyyy, m-d-yyyy, m/d/yy, m/d (this year); yyyy-m-d, yyyy/m/d; d-mmm-yyyy, mmm d yyyy
    static const QRegularExpression numeric(QStringLiteral("^(\\d{1,4})[/\\-.](\\d{1,2})(?:[/\\-.](\\d{1,4}))?$"));
    static const QRegularExpression named1(QStringLiteral("^(\\d{1,2})[\\s\\-/]+([A-Za-z]{3,})[\\s\\-/,]+(\\d{2,4})$"));
    static const QRegularExpression named2(QStringLiteral("^([A-Za-z]{3,})[\\s\\-/]+(\\d{1,2})[\\s,\\-/]+(\\d{2,4})$"));
    auto mm = numeric.match(text);
    if (mm.hasMatch()) {
        const QString a = mm.captured(1), b = mm.captured(2), c = mm.captured(3);
        if (a.size() > 2) { // year first
            if (c.isEmpty())
                return false;
            y = a.toInt();
            m = b.toInt();
            d = c.toInt();
        } else {
            m = a.toInt();
            d = b.toInt();
            if (c.isEmpty()) {
                int cy, cm, cd;
                DecodeDate(::Date(), cy, cm, cd);
                y = cy;
            } else {
                y = FullYear(c.toInt(), int(c.size()));
            }
        }
        return true;
    }
    auto n1 = named1.match(text);
    if (n1.hasMatch()) {
        d = n1.captured(1).toInt();
        m = MonthOfName(n1.captured(2));
        y = FullYear(n1.captured(3).toInt(), int(n1.captured(3).size()));
        return m > 0;
    }
    auto n2 = named2.match(text);
    if (n2.hasMatch()) {
        m = MonthOfName(n2.captured(1));
        d = n2.captured(2).toInt();
        y = FullYear(n2.captured(3).toInt(), int(n2.captured(3).size()));
        return m > 0;
    }
    return false;
}

} // namespace

bool ParseDateLiteral(const QString& literal, double& value)
{
    const QString text = literal.simplified();
    if (text.isEmpty())
        return false;
    // A date, a time, or a date, a blank and a time.
    double timeValue = 0;
    if (ParseTimePart(text, timeValue)) {
        value = timeValue;
        return true;
    }
    // A date, or a date, a blank and a time: the time is the shortest tail that reads as one.
    QString datePart = text;
    for (int i = int(text.size()) - 1; i > 0; --i) {
        if (text.at(i) == QLatin1Char(' ') && ParseTimePart(text.mid(i + 1), timeValue)) {
            datePart = text.left(i).trimmed();
            break;
        }
    }
    int y = 0, m = 0, d = 0;
    if (!ParseDatePart(datePart, y, m, d))
        return false;
    TDateTime date = 0;
    if (!TryEncodeDate(y, m, d, date))
        return false;
    value = date >= 0 ? date + timeValue : date - timeValue;
    return true;
}

std::vector<Token> Tokenize(const QString& text)
{
    std::vector<Token> tokens;
    const int n = int(text.size());
    int i = 0;
    auto push = [&](TokKind kind, const QString& t, int pos, double v = 0) {
        Token tok;
        tok.Kind = kind;
        tok.Text = t;
        tok.Pos = pos;
        tok.Value = v;
        tokens.push_back(tok);
    };
    while (i < n) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        const int start = i;
        // Comments: -- to the end of the line, /* ... */
        if (c == QLatin1Char('-') && i + 1 < n && text.at(i + 1) == QLatin1Char('-')) {
            while (i < n && text.at(i) != QLatin1Char('\n') && text.at(i) != QLatin1Char('\r'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && text.at(i + 1) == QLatin1Char('*')) {
            const int end = text.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0)
                FailAt(text, start, QStringLiteral("comment without its closing */"));
            i = end + 2;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString value;
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar ch = text.at(i);
                if (ch == c) {
                    if (i + 1 < n && text.at(i + 1) == c) {
                        value += c;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                value += ch;
                ++i;
            }
            if (!closed)
                FailAt(text, start, QStringLiteral("text literal without its closing quote"));
            push(TokKind::String, value, start);
            continue;
        }
        if (c == QLatin1Char('[')) {
            const int end = text.indexOf(QLatin1Char(']'), i + 1);
            if (end < 0)
                FailAt(text, start, QStringLiteral("name without its closing bracket"));
            push(TokKind::Bracket, text.mid(i + 1, end - i - 1), start);
            i = end + 1;
            continue;
        }
        if (c == QLatin1Char('#')) {
            const int end = text.indexOf(QLatin1Char('#'), i + 1);
            if (end < 0)
                FailAt(text, start, QStringLiteral("date literal without its closing #"));
            double v = 0;
            if (!ParseDateLiteral(text.mid(i + 1, end - i - 1), v))
                FailAt(text, start, QStringLiteral("date literal that is not a date"));
            push(TokKind::Date, text.mid(i, end - i + 1), start, v);
            i = end + 1;
            continue;
        }
        if (c == QLatin1Char(':') && i + 1 < n && IsWordChar(text.at(i + 1))) {
            int j = i + 1;
            while (j < n && IsWordChar(text.at(j)))
                ++j;
            push(TokKind::Param, text.mid(i + 1, j - i - 1), start);
            i = j;
            continue;
        }
        const bool afterName = !tokens.empty()
            && (tokens.back().Kind == TokKind::Word || tokens.back().Kind == TokKind::Bracket
                || tokens.back().IsSymbol(")"));
        if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && text.at(i + 1).isDigit() && !afterName)) {
            int j = i;
            while (j < n && text.at(j).isDigit())
                ++j;
            if (j < n && text.at(j) == QLatin1Char('.')) {
                ++j;
                while (j < n && text.at(j).isDigit())
                    ++j;
            }
            if (j < n && (text.at(j) == QLatin1Char('e') || text.at(j) == QLatin1Char('E'))) {
                int k = j + 1;
                if (k < n && (text.at(k) == QLatin1Char('+') || text.at(k) == QLatin1Char('-')))
                    ++k;
                if (k < n && text.at(k).isDigit()) {
                    while (k < n && text.at(k).isDigit())
                        ++k;
                    j = k;
                }
            }
            if (j < n && IsWordStart(text.at(j))) {
                // A name that starts with digits (Access allows them in brackets only, but
                // table names such as 2ndCrop occur bare in old texts).
                while (j < n && IsWordChar(text.at(j)))
                    ++j;
                push(TokKind::Word, text.mid(i, j - i), start);
                i = j;
                continue;
            }
            push(TokKind::Number, text.mid(i, j - i), start);
            i = j;
            continue;
        }
        if (IsWordStart(c)) {
            int j = i;
            while (j < n && IsWordChar(text.at(j)))
                ++j;
            push(TokKind::Word, text.mid(i, j - i), start);
            i = j;
            continue;
        }
        static const char* twoChar[] = {"<=", ">=", "<>", "!="};
        bool matched = false;
        for (const char* op : twoChar) {
            if (text.mid(i, 2) == QLatin1String(op)) {
                push(TokKind::Symbol, QString::fromLatin1(op), start);
                i += 2;
                matched = true;
                break;
            }
        }
        if (matched)
            continue;
        if (QStringLiteral("=<>+-*/\\^&(),.;!").contains(c)) {
            push(TokKind::Symbol, QString(c), start);
            ++i;
            continue;
        }
        FailAt(text, start, QStringLiteral("unexpected character '%1'").arg(c));
    }
    Token end;
    end.Kind = TokKind::End;
    end.Pos = n;
    tokens.push_back(end);
    return tokens;
}

} // namespace AccessSql::Tree
