#include "Shared/db/SqlScan.h"

#include "src/Platform/Rtl/SysUtils.h"

#include <vector>

namespace SqlScan {

namespace {

bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// For every character of the text: whether it stands outside literals, bracketed names and
// parentheses. The delimiters themselves count as inside.
std::vector<bool> TopLevelMask(const QString& s)
{
    std::vector<bool> mask(size_t(s.size()), false);
    QChar quote;
    bool bracket = false;
    int depth = 0;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (!quote.isNull()) {
            if (c == quote) {
                if (i + 1 < s.size() && s.at(i + 1) == quote)
                    ++i;
                else
                    quote = QChar();
            }
            continue;
        }
        if (bracket) {
            if (c == QLatin1Char(']'))
                bracket = false;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            continue;
        }
        if (c == QLatin1Char('[')) {
            bracket = true;
            continue;
        }
        if (c == QLatin1Char('(')) {
            ++depth;
            continue;
        }
        if (c == QLatin1Char(')')) {
            depth = qMax(0, depth - 1);
            continue;
        }
        mask[size_t(i)] = depth == 0;
    }
    return mask;
}

// For every character: whether it stands outside literals and bracketed names (parentheses do not
// matter).
std::vector<bool> OutsideLiteralsMask(const QString& s)
{
    std::vector<bool> mask(size_t(s.size()), true);
    QChar quote;
    bool bracket = false;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (!quote.isNull()) {
            mask[size_t(i)] = false;
            if (c == quote) {
                if (i + 1 < s.size() && s.at(i + 1) == quote)
                    mask[size_t(++i)] = false;
                else
                    quote = QChar();
            }
            continue;
        }
        if (bracket) {
            mask[size_t(i)] = false;
            if (c == QLatin1Char(']'))
                bracket = false;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            mask[size_t(i)] = false;
        } else if (c == QLatin1Char('[')) {
            bracket = true;
            mask[size_t(i)] = false;
        }
    }
    return mask;
}

int FindInMask(const QString& sql, const std::vector<bool>& mask, const QString& text, int from, bool wholeWord)
{
    int pos = qMax(0, from);
    while (pos <= sql.size() - text.size()) {
        const int at = sql.indexOf(text, pos, Qt::CaseInsensitive);
        if (at < 0)
            return -1;
        bool top = true;
        for (int i = at; i < at + text.size() && top; ++i)
            top = mask[size_t(i)];
        if (top && wholeWord) {
            if (at > 0 && IsWordChar(sql.at(at - 1)))
                top = false;
            if (at + text.size() < sql.size() && IsWordChar(sql.at(at + text.size())))
                top = false;
        }
        if (top)
            return at;
        pos = at + 1;
    }
    return -1;
}

int FindTopLevelWord(const QString& sql, const QString& word, int from = 0)
{
    return FindInMask(sql, TopLevelMask(sql), word, from, true);
}

} // namespace

int FindTopLevel(const QString& sql, const QString& text, int from)
{
    return FindInMask(sql, TopLevelMask(sql), text, from, false);
}

QString Normalise(const QString& sql)
{
    const std::vector<bool> outside = OutsideLiteralsMask(sql);
    QString out;
    out.reserve(sql.size());
    bool lastBlank = false;
    for (int i = 0; i < sql.size(); ++i) {
        QChar c = sql.at(i);
        if (!outside[size_t(i)]) {
            out += c;
            lastBlank = false;
            continue;
        }
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t') || c == QLatin1Char(';'))
            c = QLatin1Char(' ');
        if (c == QLatin1Char(' ')) {
            if (lastBlank)
                continue;
            lastBlank = true;
        } else {
            lastBlank = false;
        }
        out += c;
    }
    return Trim(out);
}

QStringList UnionParts(const QString& sql)
{
    QStringList parts;
    const std::vector<bool> mask = TopLevelMask(sql);
    const QString word = QStringLiteral(" UNION ");
    int start = 0;
    for (;;) {
        const int hit = FindInMask(sql, mask, word, start + word.size(), false);
        if (hit < 0)
            break;
        parts << sql.mid(start, hit - start);
        start = hit;
    }
    parts << sql.mid(start);
    return parts;
}

QString CutOrderBy(const QString& sql, QString& orderBy)
{
    orderBy.clear();
    const int at = FindTopLevelWord(sql, QStringLiteral("ORDER BY"));
    if (at < 0)
        return sql;
    if (FindTopLevelWord(sql, QStringLiteral("UNION")) < 0) {
        orderBy = sql.mid(at);
        return sql.left(at);
    }
    const QStringList parts = UnionParts(sql);
    QString result;
    for (int i = 0; i < parts.size(); ++i) {
        QString part = parts.at(i);
        QString join;
        if (i > 0) {
            part = Trim(part);
            const bool all = part.size() >= 9 && part.left(9).compare(QStringLiteral("UNION ALL"), Qt::CaseInsensitive) == 0
                             && (part.size() == 9 || !IsWordChar(part.at(9)));
            join = all ? QStringLiteral(" UNION ALL ") : QStringLiteral(" UNION ");
            part = Trim(part.mid(all ? 9 : 5));
        }
        QString partOrder;
        part = CutOrderBy(part, partOrder);
        if (!partOrder.isEmpty())
            orderBy = partOrder;
        result += join + part;
    }
    return result;
}

} // namespace SqlScan
