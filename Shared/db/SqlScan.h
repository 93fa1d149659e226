#pragma once

#include <QString>
#include <QStringList>

// The scanning of SQL texts that the WHERE and ORDER BY rewriting of the database layer needs. Unlike a
// plain search, every search here skips literals ('text' and "text", both strings in the system's
// dialect), bracketed names ([name]) and everything inside parentheses (sub-selects, function
// arguments), so that a text value or a sub-select holding a keyword never moves the clauses of the
// statement.
namespace SqlScan {

// Line breaks, tabs and ";" outside literals become blanks, runs of blanks outside literals become one, and
// the text is trimmed.
QString Normalise(const QString& sql);
// The parts of a UNION statement, in order; every part after the first begins with its own
// " UNION " (or " UNION ALL ") word. A statement without UNION is one part.
QStringList UnionParts(const QString& sql);
// The statement without its ORDER BY clause (the clause, from "ORDER", goes to orderBy). In a UNION
// statement the ORDER BY of the last part that has one is taken, every part loses its own, and each
// part keeps its own join word (UNION or UNION ALL).
QString CutOrderBy(const QString& sql, QString& orderBy);
// 0-based position of the first occurrence of the text at or after from that stands outside literals,
// bracketed names and parentheses (compared without case), or -1.
int FindTopLevel(const QString& sql, const QString& text, int from = 0);

} // namespace SqlScan
