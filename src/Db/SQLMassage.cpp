/*
 * Rewrites SQL by scanning characters and words. Several scans keep a flag that flips at each
 * single quote; a doubled quote inside a literal flips it twice and so leaves it right. For column
 * aliases, AliasesReplace finds an " AS " in the select list, has FindExpression fetch the
 * expression before it and the alias after it, and has ReplaceAlias put the expression in the
 * alias's place elsewhere. QString counts from 0, so 1-based positions are shifted by one on their
 * way into mid.
 */
#include "src/Db/SQLMassage.h"

#include "src/Platform/Rtl/SysUtils.h"
#include "src/Shared/FastSearch.h"

namespace {

bool IsWordChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_';
}

// 1-based access.
inline QChar At(const QString& s, int pos)
{
    return s[pos - 1];
}

bool IsKeyword(const QString& word)
{
    static const char* keywords[] = {"SELECT", "INSERT", "UPDATE", "DELETE", "ALTER", "FROM", "WHERE",
                                     "GROUP",  "ORDER",  "BY",     "AS",     "HAVING", "PARAMETERS"};
    for (const char* k : keywords)
        if (word.compare(QLatin1String(k), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The word next to a blank: after it (forwards) or before it (backwards).
QString NeighbourWord(const QString& s, int blank, TSQLExpressionSearchDir dir)
{
    const int n = int(s.size());
    if (dir == seForward) {
        int i = blank + 1;
        while (i <= n && At(s, i) == QLatin1Char(' '))
            ++i;
        const int start = i;
        while (i <= n && IsWordChar(At(s, i)))
            ++i;
        return s.mid(start - 1, i - start);
    }
    int i = blank - 1;
    while (i >= 1 && At(s, i) == QLatin1Char(' '))
        --i;
    const int end = i;
    while (i >= 1 && IsWordChar(At(s, i)))
        --i;
    // i now stands one before the word, which as a 0-based index is the word's first character.
    // For the blank at 7 in "a FROM t", end is 6, i stops at 2 and mid(2, 4) gives FROM.
    return s.mid(i, end - i);
}

QString StripLeading(QString text, const char* word)
{
    const QLatin1String w(word);
    if (text.startsWith(w, Qt::CaseInsensitive))
        text.remove(0, int(w.size()));
    return text;
}

// The expression finder: from start (inclusive) walks in the direction until a "," or a blank next
// to a keyword, outside literals and brackets; stop receives the position where it stopped.
QString FindExpression(const QString& s, int start, TSQLExpressionSearchDir dir, int* stop = nullptr)
{
    const int n = int(s.size());
    const int step = dir == seForward ? 1 : -1;
    bool literal = false;
    int paren = 0, bracket = 0;
    int i = start;
    for (;; i += step) {
        if (i < 1 || i > n)
            throw Exception(QStringLiteral("Unable to find expression in SQL!?"));
        const QChar c = At(s, i);
        if (c == QLatin1Char('\'')) {
            literal = !literal;
            continue;
        }
        if (literal)
            continue;
        // Opening and closing swap roles when walking back, so the depth rises on entering a
        // bracket from either side. A comma inside f(a, b) is thus not taken for the end of the
        // expression.
        const bool open = dir == seForward ? c == QLatin1Char('(') : c == QLatin1Char(')');
        const bool close = dir == seForward ? c == QLatin1Char(')') : c == QLatin1Char('(');
        const bool openB = dir == seForward ? c == QLatin1Char('[') : c == QLatin1Char(']');
        const bool closeB = dir == seForward ? c == QLatin1Char(']') : c == QLatin1Char('[');
        if (open)
            ++paren;
        else if (close)
            --paren;
        else if (openB)
            ++bracket;
        else if (closeB)
            --bracket;
        if (paren != 0 || bracket != 0)
            continue;
        if (c == QLatin1Char(','))
            break;
        if (c == QLatin1Char(' ') && IsKeyword(NeighbourWord(s, i, dir)))
            break;
    }
    if (stop)
        *stop = i;
    const int from = dir == seForward ? start : i + 1;
    const int to = dir == seForward ? i - 1 : start;
    QString text = Trim(s.mid(from - 1, to - from + 1));
    // DISTINCT is no stop word, so the walk back from a in "SELECT DISTINCT a AS c" collects
    // "DISTINCT a", and the word is cut off here. It goes last so that it is also found behind a
    // leading SELECT.
    text = StripLeading(text, "SELECT ");
    text = StripLeading(text, "UPDATE ");
    text = StripLeading(text, "DISTINCT ");
    return text;
}

// Every whole, unqualified occurrence of the alias (also written in brackets) replaced by the
// expression.
QString ReplaceAlias(const QString& text, const QString& alias, const QString& expression)
{
    QString name = alias;
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        name = name.mid(1, name.size() - 2);
    // An empty name would match without moving i forward, and the loop would not end.
    if (name.isEmpty())
        return text;
    QString out;
    const int n = int(text.size());
    int i = 0;
    bool literal = false;
    while (i < n) {
        const QChar c = text[i];
        if (c == QLatin1Char('\'')) {
            literal = !literal;
            out += c;
            ++i;
            continue;
        }
        if (!literal) {
            // A bracketed occurrence, replaced with its brackets.
            if (c == QLatin1Char('[') && text.mid(i + 1, name.size()).compare(name, Qt::CaseInsensitive) == 0
                && i + 1 + name.size() < n && text[i + 1 + name.size()] == QLatin1Char(']')
                && !(i > 0 && text[i - 1] == QLatin1Char('.'))) {
                out += expression;
                i += int(name.size()) + 2;
                continue;
            }
            // Both neighbours are tested so that longer and qualified names survive: with alias T
            // and expression a, "x.T, [T], T2" becomes "x.T, a, T2".
            if (text.mid(i, name.size()).compare(name, Qt::CaseInsensitive) == 0
                && !(i > 0 && (IsWordChar(text[i - 1]) || text[i - 1] == QLatin1Char('.')))
                && !(i + name.size() < n && IsWordChar(text[i + name.size()]))) {
                out += expression;
                i += int(name.size());
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

} // namespace

QString NormaliseSQL(const QString& sql)
{
    QString s = sql;
    bool literal = false;
    // Breaks become blanks first, because the next loop then merges the runs they leave: a
    // semicolon, CR, LF and blank between two words turn into four blanks, then one. Tabs stay as
    // they are.
    for (QChar& c : s) {
        if (c == QLatin1Char('\''))
            literal = !literal;
        else if (!literal && (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char(';')))
            c = QLatin1Char(' ');
    }
    QString out;
    out.reserve(s.size());
    literal = false;
    QChar previous;
    for (const QChar c : s) {
        if (c == QLatin1Char('\''))
            literal = !literal;
        if (c == QLatin1Char(' ') && !literal && previous == QLatin1Char(' ')) {
            previous = c;
            continue;
        }
        out += c;
        previous = c;
    }
    return Trim(out);
}

void ExtractSQLClauses(const QString& sql, TStrings& list)
{
    list.Clear();
    const QString union_ = QStringLiteral(" UNION ");
    int partStart = 1;
    for (;;) {
        // partStart is the blank before UNION, so adding 7 steps over " UNION " and avoids finding
        // the same one again: "SELECT a UNION SELECT b" splits at 9 and the next search starts at
        // 16. A UNION beside a line break is not matched until NormaliseSQL has run.
        const int hit = SmartPos(union_, sql, false, partStart + 7);
        if (hit <= 0)
            break;
        list.Add(sql.mid(partStart - 1, hit - partStart));
        partStart = hit;
    }
    if (list.Count() == 0)
        list.Add(sql);
    else
        list.Add(sql.mid(partStart - 1, 9999));
}

QString RemoveOrderByFromQry(const QString& sql, QString& orderBy)
{
    orderBy.clear();
    const int pos = GetWordMatchPos(QStringLiteral("ORDER BY"), sql, 1, false);
    if (pos <= 0)
        return sql;
    if (GetWordMatchPos(QStringLiteral("UNION"), sql, 1, false) <= 0) {
        orderBy = sql.mid(pos - 1, 9999);
        return sql.left(pos - 1);
    }
    const bool unionAll = GetWordMatchPos(QStringLiteral("UNION ALL"), sql, 1, false) > 0;
    TStringList parts;
    ExtractSQLClauses(sql, parts);
    QStringList cleaned;
    for (int i = 0; i < parts.Count(); ++i) {
        QString part = parts.Strings(i);
        if (i > 0) {
            // Parts after the first still begin with their UNION, which is taken off here because
            // join puts it back; 5 and 9 are the lengths of UNION and UNION ALL.
            const int u = GetWordMatchPos(QStringLiteral("UNION"), part, 1, false);
            if (u > 0)
                part.remove(u - 1, unionAll ? 9 : 5);
            part = Trim(part);
        }
        QString partOrder;
        part = RemoveOrderByFromQry(part, partOrder);
        if (!partOrder.isEmpty())
            orderBy = partOrder;
        cleaned << part;
    }
    return cleaned.join(unionAll ? QStringLiteral(" UNION ALL ") : QStringLiteral(" UNION "));
}

QString GetSQLWordAt(const QString& sql, int position, bool)
{
    const int n = int(sql.size());
    // Walks back over word characters to the start of the word or to a "[". In "t.Name" position 4
    // leads back to the dot, so start is 3 and the answer is Name; in "[Id]" position 3 reaches
    // the bracket and the answer keeps both brackets.
    int i = position - 1;
    int bracket = 0;
    while (i >= 1 && i <= n) {
        const QChar c = At(sql, i);
        if (c == QLatin1Char('[')) {
            bracket = i;
            break;
        }
        if (!IsWordChar(c))
            break;
        --i;
    }
    if (bracket > 0) {
        const int close = sql.indexOf(QLatin1Char(']'), std::max(position, 1) - 1);
        if (close < 0)
            throw Exception(QStringLiteral("Closing bracket \"]\" not found in GetSQLWordAt()"));
        return sql.mid(bracket - 1, close + 1 - (bracket - 1));
    }
    const int start = i + 1;
    int j = std::max(position, 1);
    while (j <= n && IsWordChar(At(sql, j)))
        ++j;
    return sql.mid(start - 1, j - start);
}

QString RemoveSQLAliases(const QString& sql, bool removeDbo)
{
    if (sql.contains(QLatin1String("CASE "), Qt::CaseInsensitive))
        return sql;
    QString s = sql;
    // Each pass gets rid of the first dot left, and the loop ends when none remains. A "dbo." that
    // is to stay therefore becomes "<DBO>", which has no dot: "SELECT t.a FROM dbo.t" goes through
    // "SELECT a FROM <DBO>t" and ends as "SELECT a FROM dbo.t".
    for (;;) {
        const int dot = s.indexOf(QLatin1Char('.')) + 1;
        if (dot <= 0)
            break;
        const QString ident = GetSQLWordAt(s, dot - 1);
        if (removeDbo || ident.compare(QLatin1String("dbo"), Qt::CaseInsensitive) != 0)
            s = ident.isEmpty() ? s.remove(dot - 1, 1) : FastReplace(s, ident + QLatin1Char('.'), QString(), false);
        else
            s = FastReplace(s, QStringLiteral("dbo."), QStringLiteral("<DBO>"), false);
    }
    if (!removeDbo)
        s.replace(QLatin1String("<DBO>"), QLatin1String("dbo."));
    return s;
}

QString GetSQLQualifiedFieldName(const QString& sql, const QString& fieldName)
{
    QString answer = fieldName;
    bool bracketed = false;
    int from = 1;
    for (;;) {
        const int pos = GetWordMatchPos(fieldName, sql, from, false);
        if (pos <= 0)
            break;
        from = pos + int(fieldName.size());
        int begin = pos;
        if (begin > 1 && At(sql, begin - 1) == QLatin1Char('[')) {
            if (!bracketed) {
                answer = QLatin1Char('[') + answer + QLatin1Char(']');
                bracketed = true;
            }
            // The bracket is counted as part of the name, so the tests below look at the character
            // before it.
            --begin;
        }
        if (begin > 1 && At(sql, begin - 1) == QLatin1Char('.')) {
            const int dot = begin - 1;
            int i = dot - 1;
            bool abandoned = false;
            while (i >= 1) {
                const QChar c = At(sql, i);
                if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char(','))
                    break;
                // A qualifier behind an opening bracket, as in MAX(t.Name), is passed over, and so
                // is one at the very start of the text; the search goes on with the next
                // occurrence.
                if (c == QLatin1Char('(')) {
                    abandoned = true;
                    break;
                }
                --i;
            }
            if (abandoned || i < 1)
                continue;
            // i is the separator's 1-based position, hence the 0-based index where the qualifier
            // begins. In "SELECT t.Name FROM t" the dot is 9 and i is 7, so mid(7, 2) gives "t.".
            return sql.mid(i, dot - i) + answer;
        }
        // The expression ends just before the " AS ": in "SELECT a+b AS c" begin is 15, and the
        // walk back from 10 gives a+b.
        if (begin > 4 && sql.mid(begin - 5, 4).compare(QLatin1String(" AS "), Qt::CaseInsensitive) == 0)
            return FindExpression(sql, begin - 5, seBackward);
    }
    throw ESQLFieldNotFound(QStringLiteral("Field \"%1\" not found in SQL Statement").arg(fieldName));
}

QString AliasesReplace(const QString& sql, bool nested)
{
    static const QString unionWord = QStringLiteral(" UNION ");
    if (sql.contains(unionWord, Qt::CaseInsensitive)) {
        QStringList parts;
        int start = 0;
        for (;;) {
            const int hit = int(sql.indexOf(unionWord, start, Qt::CaseInsensitive));
            if (hit < 0)
                break;
            // Aliases belong to one part of a UNION, so each part is rewritten alone; passing true
            // limits the replacement after an alias to the text before that part's FROM.
            parts << AliasesReplace(sql.mid(start, hit - start), true);
            start = hit + int(unionWord.size());
        }
        parts << AliasesReplace(sql.mid(start), true);
        return parts.join(unionWord);
    }
    QString s = sql;
    int searchStart = 1;
    int lastCast = 0;
    bool castSkipped = false;
    for (;;) {
        // Searched again in each pass because replacements move it. An " AS " behind FROM does not
        // name a column of the select list and ends the loop.
        const int from = SmartPos(QStringLiteral(" FROM "), s, false, 1);
        const int as = SmartPos(QStringLiteral(" AS "), s, false, searchStart);
        if (as <= 0 || (from > 0 && as >= from))
            break;
        // The last CAST at or before this " AS " that was not handled yet owns it.
        int cast = 0;
        for (int p = SmartPos(QStringLiteral("CAST"), s, true, 1); p > 0 && p <= as;
             p = SmartPos(QStringLiteral("CAST"), s, true, p + 1))
            cast = p;
        if (cast > lastCast) {
            lastCast = cast;
            int i = cast + 4;
            int depth = 0;
            bool opened = false, literal = false;
            const int n = int(s.size());
            for (; i <= n; ++i) {
                const QChar c = At(s, i);
                if (c == QLatin1Char('\''))
                    literal = !literal;
                if (literal)
                    continue;
                if (c == QLatin1Char('(')) {
                    ++depth;
                    opened = true;
                } else if (c == QLatin1Char(')')) {
                    --depth;
                    if (opened && depth == 0)
                        break;
                }
            }
            if (i > n) {
                searchStart += 1;
                castSkipped = false;
            } else {
                // The " AS " inside the cast introduces its type, so the search resumes at the
                // closing bracket. In "CAST(a AS int) AS b" the next " AS " then names the column,
                // and castSkipped makes the whole "CAST(a AS int)" its expression.
                searchStart = i;
                castSkipped = true;
            }
            continue;
        }
        int exprStart = 0;
        QString expression;
        if (castSkipped) {
            exprStart = lastCast;
            expression = Trim(s.mid(lastCast - 1, as - lastCast));
        } else {
            int stop = 0;
            expression = FindExpression(s, as - 1, seBackward, &stop);
            // The expression begins after the stop, past leading blanks and the stripped words.
            exprStart = stop + 1;
            // The expression comes back trimmed and stripped, so its real start is searched for:
            // in "SELECT DISTINCT a AS c" the stop is 7 but a is at 17, and DISTINCT stays in the
            // text before it.
            const int found = SmartPos(expression, s, true, exprStart);
            if (found > 0 && found < as)
                exprStart = found;
        }
        castSkipped = false;
        int aliasStop = 0;
        const QString alias = FindExpression(s, as + 4, seForward, &aliasStop);
        const QString before = ReplaceAlias(s.left(exprStart - 1), alias, expression);
        // For "SELECT a+1 AS b, b FROM t" the head is "SELECT (a+1) AS b" and the rest becomes ",
        // a+1 FROM t".
        const QString head = before + QLatin1Char('(') + expression + QStringLiteral(") AS ") + alias;
        // The alias ends where the forward walk stopped (before the "," or the blank).
        int aliasEnd = SmartPos(alias, s, true, as + 4);
        aliasEnd = aliasEnd > 0 ? aliasEnd + int(alias.size()) : aliasStop;
        QString after = s.mid(aliasEnd - 1);
        QString kept;
        // When nested, the text from FROM on keeps its alias names; otherwise WHERE and ORDER BY
        // get the expression as well.
        if (nested) {
            const int f = SmartPos(QStringLiteral(" FROM "), after, false, 1);
            if (f > 0) {
                kept = after.mid(f - 1);
                after = after.left(f - 1);
            }
        }
        s = head + ReplaceAlias(after, alias, expression) + kept;
        // Going on behind the head keeps the " AS " just written from being found again.
        searchStart = int(head.size()) + 1;
    }
    return s;
}
