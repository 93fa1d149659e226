#pragma once

#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Shared/TextUtils.h"

#include <QString>

// Rewriting SQL statements as plain text, without parsing them fully: white space, the parts of a
// UNION, the ORDER BY clause, whole words and identifiers, table qualifiers, column aliases. Single
// quotes delimit literals; positions are 1-based. GetWordMatchPos (whole-word search, -1 when none)
// is the one of the utility library.

enum TSQLExpressionSearchDir { seForward, seBackward };
enum TSQLReplaceOption { wrNoReplaceIfQualified };
using TSQLReplaceOptions = int;

TAV_DECLARE_EXCEPTION(ESQLFieldNotFound, Exception)

// Line breaks and ";" outside literals become blanks, runs of blanks outside literals one blank, and
// the text is trimmed.
QString NormaliseSQL(const QString& sql);
// The statement's parts at each " UNION ": the first part, then each following part beginning with
// " UNION".
void ExtractSQLClauses(const QString& sql, TStrings& list);
// The statement without its ORDER BY clause (the clause goes to orderBy); in a UNION the parts lose
// theirs and the last one found is the clause.
QString RemoveOrderByFromQry(const QString& sql, QString& orderBy);
// The identifier around the position (a bracketed name with its brackets).
QString GetSQLWordAt(const QString& sql, int position, bool unused = false);
// The statement without table qualifiers ("t.a" becomes "a"); "dbo." stays unless removeDbo.
QString RemoveSQLAliases(const QString& sql, bool removeDbo);
// How the field is written in the statement: qualified ("t.Name"), bracketed, or the expression of
// the column alias of that name. None raises ESQLFieldNotFound.
QString GetSQLQualifiedFieldName(const QString& sql, const QString& fieldName);
// Column aliases used in the same statement replaced by their expressions.
QString AliasesReplace(const QString& sql, bool nested);
