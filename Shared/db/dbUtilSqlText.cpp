// The SQL text work of the database layer: WHERE conditions, sort order and table names.

#include "Shared/db/dbUtil.h"

#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/SqlScan.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Rtl/SysUtils.h"

namespace {

bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The text without a leading SELECT and the words that may follow it before the first column.
QString StripSelectWords(QString expression)
{
    // Drops the word only when something follows it that is not a word character, so a column
    // named "Selected" or "TopPrice" stays whole. "SELECT DISTINCT TOP 10 PERCENT Name" loses its
    // words one by one until "Name" is left.
    auto dropWord = [&](const QString& word) {
        if (expression.size() > word.size() && expression.left(word.size()).compare(word, Qt::CaseInsensitive) == 0
            && !IsWordChar(expression.at(word.size()))) {
            expression = Trim(expression.mid(word.size()));
            return true;
        }
        return false;
    };
    dropWord(QStringLiteral("select"));
    if (!dropWord(QStringLiteral("distinctrow")))
        dropWord(QStringLiteral("distinct"));
    if (dropWord(QStringLiteral("top"))) {
        int i = 0;
        while (i < expression.size() && expression.at(i).isDigit())
            ++i;
        expression = Trim(expression.mid(i));
        dropWord(QStringLiteral("percent"));
    }
    return expression;
}

// Adds the condition to the text of one part: inside its WHERE clause when it has one, else as a new
// WHERE clause.
void AddCondition(QString& text, const QString& condition, bool trailingBlank)
{
    // The old condition is put in brackets so that an OR in it keeps its meaning: "WHERE x=1 OR
    // y=2" with "z=3" becomes "WHERE (x=1 OR y=2) AND (z=3)", apart from extra blanks. The closing
    // bracket goes to the end of the text, so the caller must have cut off GROUP BY, PIVOT and
    // ORDER BY before.
    const int where = SqlScan::FindTopLevel(text, QStringLiteral(" WHERE "));
    if (where >= 0) {
        // 7 is the length of " WHERE " with both its blanks, so the bracket opens right before the
        // old condition.
        text.insert(where + 7, QStringLiteral(" ("));
        text += QStringLiteral(") AND ");
    } else {
        text += QStringLiteral(" WHERE ");
    }
    text += QStringLiteral(" (") + condition + QLatin1Char(')');
    if (trailingBlank)
        text += QLatin1Char(' ');
}

// Steps shared by the WHERE routines: the normalised text (a fragment that begins with WHERE, UNION or
// PIVOT gets a blank in front so that its clause is found), without its ORDER BY clause, in parts.
QStringList PrepareParts(const QString& sql, QString& orderBy)
{
    QString s = SqlScan::Normalise(sql);
    const QString head = Trim(s.left(6));
    if (head.compare(QStringLiteral("WHERE"), Qt::CaseInsensitive) == 0
        || head.compare(QStringLiteral("UNION"), Qt::CaseInsensitive) == 0
        || head.compare(QStringLiteral("PIVOT"), Qt::CaseInsensitive) == 0)
        s.prepend(QLatin1Char(' '));
    s = SqlScan::CutOrderBy(s, orderBy);
    return SqlScan::UnionParts(s);
}

// Position of the GROUP BY clause of a part, else of its PIVOT clause, else -1.
int GroupOrPivotPos(const QString& part)
{
    // GROUP BY is looked for first because it stands before PIVOT in a crosstab query, and a WHERE
    // clause must come before both.
    const int group = SqlScan::FindTopLevel(part, QStringLiteral(" GROUP BY "));
    return group >= 0 ? group : SqlScan::FindTopLevel(part, QStringLiteral(" PIVOT "));
}

// Positions in s (lower case) of the text, each at its start.
int FindAliasWord(const QString& s, const QString& pattern, int from = 0)
{
    int pos = from;
    for (;;) {
        const int at = s.indexOf(pattern, pos);
        if (at < 0)
            return -1;
        // A hit counts only when the word ends there: " as no" is passed over in " as note" and
        // found in " as no,". A pattern that ends in "]" carries its own end. The search compares
        // case, so text and pattern must both be lower case.
        const int after = at + pattern.size();
        if (pattern.endsWith(QLatin1Char(']')) || after >= s.size() || !IsWordChar(s.at(after)))
            return at;
        pos = at + 1;
    }
}

// Replaces the references to a column alias written in brackets, after the alias's definition, by
// the aliased expression, so that the engine can sort and filter by it; qualified references
// (".[alias]") stay.
QString ReplaceAliasReferences(const QString& text, const QString& alias, const QString& expression)
{
    QString out;
    int i = 0;
    while (i < text.size()) {
        if (text.at(i) == QLatin1Char('[')) {
            // A bracket without its partner is copied like any other character.
            const int close = text.indexOf(QLatin1Char(']'), i + 1);
            if (close > i) {
                const QString inner = text.mid(i + 1, close - i - 1);
                const bool qualified = i > 0 && text.at(i - 1) == QLatin1Char('.');
                if (inner.trimmed().compare(alias, Qt::CaseInsensitive) == 0) {
                    // With the alias Total for a+b, "[Total]>5" becomes "(a+b)>5"; the round
                    // brackets keep the expression together beside other operators. After a dot
                    // the name is a real column of a table, so only blanks inside its brackets are
                    // removed.
                    out += qualified ? QLatin1Char('[') + inner.trimmed() + QLatin1Char(']')
                                     : QLatin1Char('(') + expression + QLatin1Char(')');
                    i = close + 1;
                    continue;
                }
            }
        }
        out += text.at(i++);
    }
    return out;
}

// Every column alias referred to in brackets later in the text is replaced by its expression.
QString NormaliseAliases(const QString& sql)
{
    // Takes the definitions from left to right. In "SELECT a+b AS Total, c FROM t ORDER BY
    // [Total]" the alias ends at the comma, the expression is "a+b", and the text after the
    // definition ends in "ORDER BY (a+b)".
    QString w = sql;
    int pos = 0;
    for (;;) {
        const int as = w.indexOf(QStringLiteral(" as "), pos, Qt::CaseInsensitive);
        if (as < 0)
            break;
        const int lastComma = w.lastIndexOf(QLatin1Char(','), as);
        const QString before = lastComma >= 0 ? w.mid(lastComma, as - lastComma) : w.left(as);
        // An "as" with a join between it and the comma before names a table and not a column, so
        // it is passed over.
        if (before.contains(QStringLiteral(" join"), Qt::CaseInsensitive)) {
            pos = as + 4;
            continue;
        }
        const int aliasEnd = w.indexOf(QLatin1Char(','), as + 4);
        QString alias = Trim(aliasEnd < 0 ? w.mid(as + 4) : w.mid(as + 4, aliasEnd - as - 4));
        int start = 0;
        int depth = 0;
        // Walks back to the comma that begins this column. Commas inside round brackets are not
        // counted, so "a, IIf(x,1,2) AS v" gives "IIf(x,1,2)". Without such a comma the column
        // begins at the start of the text, and StripSelectWords takes off the SELECT.
        for (int i = as - 1; i >= 0; --i) {
            const QChar c = w.at(i);
            if (c == QLatin1Char(')'))
                ++depth;
            else if (c == QLatin1Char('('))
                --depth;
            else if (c == QLatin1Char(',') && depth == 0) {
                start = i + 1;
                break;
            }
        }
        const QString expression = StripSelectWords(Trim(w.mid(start, as - start)));
        if (alias.startsWith(QLatin1Char('[')) && alias.endsWith(QLatin1Char(']')))
            alias = Trim(alias.mid(1, alias.size() - 2));
        if (alias.isEmpty() || expression.isEmpty())
            break;
        const int definitionEnd = aliasEnd < 0 ? w.size() : aliasEnd;
        w = w.left(definitionEnd) + ReplaceAliasReferences(w.mid(definitionEnd), alias, expression);
        // The text up to the end of the definition has not changed, so the position still holds
        // and the next search begins behind this "as".
        pos = as + 4;
    }
    return w;
}

} // namespace

void InsertSQLWhere(QString& sql, const QString& condition)
{
    // An empty condition leaves the text exactly as it is, not even normalised.
    if (Trim(condition).isEmpty())
        return;
    const QString copy = sql;
    try {
        QString orderBy;
        QStringList parts = PrepareParts(sql, orderBy);
        // Each part of a UNION has its own WHERE clause, so each gets the condition, while the
        // ORDER BY clause is put back once, after the last part.
        for (QString& part : parts) {
            const int p = GroupOrPivotPos(part);
            if (p >= 0) {
                // The condition has to stand before GROUP BY or PIVOT, so only the text in front
                // of that clause is changed.
                QString head = part.left(p);
                AddCondition(head, condition, false);
                part = head + QLatin1Char(' ') + part.mid(p) + QLatin1Char(' ');
            } else {
                AddCondition(part, condition, true);
            }
        }
        sql = SqlScan::Normalise(parts.join(QLatin1Char('\n')) + QLatin1Char(' ') + orderBy);
    } catch (const EAbort&) {
        // On an error the caller's text is as it was before the call. An EAbort is passed on;
        // other errors are shown here and go no further, so the caller sees only an unchanged
        // text.
        sql = copy;
        throw;
    } catch (const std::exception& e) {
        sql = copy;
        ShowError(e, QStringLiteral("dbUtil.InsertSQLWhere()"));
    }
}

QString SQLWithWhere(const QString& sql, const QString& condition)
{
    QString copy = sql;
    InsertSQLWhere(copy, condition);
    return copy;
}

void DeleteSQLWhere(QString& sql)
{
    const QString copy = sql;
    try {
        QString orderBy;
        QStringList parts = PrepareParts(sql, orderBy);
        for (QString& part : parts) {
            // With GROUP BY or PIVOT, only what lies between WHERE and that clause is removed, and
            // the clause itself, with what follows it, stays. Without one, everything from WHERE
            // to the end of the part goes.
            const int p = GroupOrPivotPos(part);
            if (p >= 0) {
                QString head = part.left(p);
                const int where = SqlScan::FindTopLevel(head, QStringLiteral(" WHERE "));
                if (where >= 0)
                    head = head.left(where + 1);
                part = head + QLatin1Char(' ') + part.mid(p) + QLatin1Char(' ');
            } else {
                const int where = SqlScan::FindTopLevel(part, QStringLiteral(" WHERE "));
                if (where >= 0)
                    part = part.left(where);
            }
        }
        sql = SqlScan::Normalise(parts.join(QString()) + QLatin1Char(' ') + orderBy);
    } catch (const EAbort&) {
        sql = copy;
        throw;
    } catch (const std::exception& e) {
        sql = copy;
        ShowError(e, QStringLiteral("dbUtil.DeleteSQLWhere()"));
    }
}

// Gives what ORDER BY needs for a field: the expression behind a column alias, else the column
// with its table, else the bare name in brackets. For "SELECT Qty*Price AS Amount, No FROM t", the
// field "Amount" with "D" gives "Qty*Price DESC" and the field "No" gives "[no]".
QString GetSQLField(const QString& sql, const QString& field, const QString& direction)
{
    if (field.isEmpty())
        throw Exception(QStringLiteral("dbUtil.GetSQLField - No sort field specified"));
    const QString s = sql.toLower();
    const QString f = field.toLower();
    QString result;
    bool fromQualifier = false;

    int alias = FindAliasWord(s, QStringLiteral(" as ") + f);
    if (alias >= 0) {
        // An alias of a joined table, not of a column.
        const int comma = s.lastIndexOf(QLatin1Char(','), alias);
        const QString between = comma >= 0 ? s.mid(comma, alias - comma) : s.left(alias);
        if (between.contains(QStringLiteral("join")))
            alias = -1;
    }
    // Also tried when the first search found only the alias of a joined table.
    if (alias < 0)
        alias = FindAliasWord(s, QStringLiteral(" as [") + f + QLatin1Char(']'));

    if (alias >= 0) {
        int start = -1;
        int depth = 0;
        for (int i = alias - 1; i >= 0; --i) {
            const QChar c = s.at(i);
            if (c == QLatin1Char(')'))
                ++depth;
            else if (c == QLatin1Char('('))
                --depth;
            else if (c == QLatin1Char(',') && depth == 0) {
                start = i + 1;
                break;
            }
        }
        if (start < 0)
            start = 0;
        // Positions found in the lower-case copy are used on the original text, so the expression
        // keeps its letters and string constants as written.
        result = StripSelectWords(Trim(sql.mid(start, alias - start)));
        if (result.isEmpty())
            throw Exception(QStringLiteral("Unable to decode field \"%1\" from sql:\n\n%2.").arg(field, sql));
        // The result of a UNION is sorted by its output columns, so the alias is used there and
        // not the expression of one part.
        if (SqlScan::FindTopLevel(s, QStringLiteral(" union ")) >= 0)
            result = f;
    } else {
        fromQualifier = true;
        static const QString follows = QStringLiteral(" )*+,-/]");
        int dot = s.indexOf(QLatin1Char('.') + f);
        if (dot >= 0) {
            const int after = dot + 1 + f.size();
            // The first hit may be the start of a longer name, such as ".nameold" for "name". The
            // search is then repeated with each character that may end a name, and the first that
            // finds one decides.
            if (after < s.size() && !follows.contains(s.at(after))) {
                dot = -1;
                for (const QChar c : {QLatin1Char(' '), QLatin1Char(','), QLatin1Char(')'), QLatin1Char(']'),
                                      QLatin1Char('+'), QLatin1Char('-'), QLatin1Char('*'), QLatin1Char('/')}) {
                    dot = s.indexOf(QLatin1Char('.') + f + c);
                    if (dot >= 0)
                        break;
                }
            }
        }
        if (dot < 0) {
            result = f;
        } else {
            int j = dot - 1;
            static const QString separators = QStringLiteral("\t\n\r ,(");
            // Goes back to the separator in front of the qualifier: for "c.Name" the qualifier is
            // "c.", and the result becomes "[c].[name]" below.
            while (j >= 0 && !separators.contains(s.at(j)))
                --j;
            const QString qualifier = sql.mid(j + 1, dot - j);
            // A length of 1 is the dot alone, with no table name in front of it.
            if (qualifier.size() <= 1)
                throw Exception(QStringLiteral("Unable to decode field %1 from %2.").arg(field, sql));
            result = qualifier + f;
        }
    }
    // Only names are put in brackets, which lets them hold blanks; an expression taken from an
    // alias must stay as it is, and so does a name that already has a bracket.
    if (fromQualifier && !result.contains(QLatin1Char('['))) {
        const int dot = result.indexOf(QLatin1Char('.'));
        if (dot >= 0)
            result = QLatin1Char('[') + result.left(dot) + QStringLiteral("].[") + result.mid(dot + 1) + QLatin1Char(']');
        else
            result = QLatin1Char('[') + result + QLatin1Char(']');
    }
    // Any other direction, an empty one included, sorts ascending.
    if (direction.compare(QStringLiteral("D"), Qt::CaseInsensitive) == 0)
        result += QStringLiteral(" DESC");
    return result;
}

namespace {

QString SortedText(const QString& sql, const QString& sortFields, const QString& directions)
{
    QString text = NormaliseAliases(sql);
    QStringList parts;
    // Field names are separated by semicolons, and the directions hold one letter for each:
    // "Name;No" with "AD" gives "ORDER BY [name],[no] DESC" on a plain table. Empty names are
    // dropped before the letters are matched, and a field without a letter sorts ascending.
    const QStringList fields = sortFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (int i = 0; i < fields.size(); ++i) {
        const QString r = GetSQLField(text, Trim(fields.at(i)), directions.mid(i, 1));
        if (!r.isEmpty())
            parts << r;
    }
    // Without any field this stays empty, and the steps below then only remove the old sort order.
    const QString order = parts.isEmpty() ? QString() : QStringLiteral("ORDER BY ") + parts.join(QLatin1Char(','));

    const int orderAt = SqlScan::FindTopLevel(text, QStringLiteral("order by"));
    const bool crosstab = text.contains(QStringLiteral("transform "), Qt::CaseInsensitive)
                          && text.contains(QStringLiteral("pivot "), Qt::CaseInsensitive);
    // The old ORDER BY clause is cut to the end of the text, except that a crosstab query keeps
    // the PIVOT clause that follows it.
    if (orderAt >= 0) {
        const int pivot = crosstab ? SqlScan::FindTopLevel(text, QStringLiteral("pivot "), orderAt) : -1;
        text = pivot >= 0 ? text.left(orderAt) + text.mid(pivot) : text.left(orderAt);
    }
    // The statement ends at its semicolon; an ORDER BY put after it would not belong to the
    // statement.
    const int semicolon = SqlScan::FindTopLevel(text, QStringLiteral(";"));
    if (semicolon >= 0)
        text = text.left(semicolon);
    // In a crosstab query the sort order goes between GROUP BY and PIVOT, so "GROUP BY a PIVOT m"
    // becomes "GROUP BY a ORDER BY [a] PIVOT m".
    const int pivot = SqlScan::FindTopLevel(text, QStringLiteral("pivot "));
    if (pivot >= 0)
        return text.left(pivot) + QLatin1Char(' ') + order + QLatin1Char(' ') + text.mid(pivot);
    return text + QLatin1Char(' ') + order;
}

} // namespace

void SetQuerySortOrder(TQuery* query, const QString& sortFields, const QString& directions)
{
    const QString oldText = query->Text();
    const bool wasOpen = query->Active();
    // Worked out before the query is touched: a field that cannot be decoded raises here and
    // leaves the query with its old text.
    const QString newText = SortedText(oldText, sortFields, directions);
    query->SetSQLText(newText);
    // A closed query stays closed, so whether the engine accepts the new order shows only when it
    // is next opened.
    if (!wasOpen)
        return;
    try {
        // Opened with ooReRaise so that a failure comes back to the handlers here, which can
        // restore the old order. An EAbort is passed on with the new text left in place.
        OpenDataset(query, ooReRaise);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ResetBusyCursor();
        // Cuts the sort clause out of the new text for the message, without the PIVOT clause that
        // may follow it.
        const int orderAt = SqlScan::FindTopLevel(newText, QStringLiteral("ORDER BY"));
        QString order = orderAt >= 0 ? newText.mid(orderAt) : QString();
        const int pivot = SqlScan::FindTopLevel(order, QStringLiteral("pivot "));
        if (pivot >= 0)
            order = Trim(order.left(pivot));
        ShowInfoMessage(QStringLiteral("Setting SQL Sort Order..."), QStringLiteral("Problem"),
                        QStringLiteral("Error : Cannot Set data sort order\n\n%1 \n\n(Sorting Field \"%2\" got \"%3\")\n\n"
                                       "Restoring original order...")
                            .arg(ErrorMessage(e), sortFields, order));
        // The old text could be opened before, so the user gets the data back in the former order.
        query->SetSQLText(oldText);
        OpenDataset(query);
    }
}

void SetSQLSortOrder(QString& sql, const QString& sortFields, const QString& directions)
{
    // The text is assigned only after SortedText has succeeded; an error goes to the caller and
    // leaves the text unchanged.
    sql = SortedText(sql, sortFields, directions);
}

void ReplaceTableInSQL(QString& sql, const QString& oldName, const QString& newName)
{
    // An empty search text would match between all the characters and put the new name at each of
    // those places.
    if (oldName.isEmpty())
        return;
    sql.replace(oldName, newName, Qt::CaseInsensitive);
}

void ReplaceTableInDataset(TDataSet* dataSet, const QString& oldName, const QString& newName)
{
    // The dataset is closed before its text or table changes and is not opened again here; that is
    // left to the caller.
    CloseDataset(dataSet);
    if (auto* query = dynamic_cast<TQuery*>(dataSet)) {
        QString text = query->Text();
        ReplaceTableInSQL(text, oldName, newName);
        query->SetSQLText(text);
    } else if (auto* table = dynamic_cast<TTable*>(dataSet)) {
        // A table component is switched only when its whole name matches, in any case of letters,
        // while a query has the name replaced within its text.
        if (table->TableName().compare(oldName, Qt::CaseInsensitive) == 0)
            table->SetTableName(newName);
    }
}

QString BuildSQLFromFormatStr(const QStringList& tables, const QString& format, const QString& joiningWord)
{
    QString result;
    for (int i = 0; i < tables.size(); ++i) {
        if (tables.at(i).isEmpty())
            continue;
        // Each table gets its own copy of the format with every "%s" replaced: the tables A and B
        // with "SELECT * FROM %s" and "UNION" give "SELECT * FROM A UNION SELECT * FROM B".
        QString part = format;
        part.replace(QStringLiteral("%s"), tables.at(i));
        result += part;
        if (i < tables.size() - 1)
            result += QLatin1Char(' ') + joiningWord + QLatin1Char(' ');
    }
    return result;
}
