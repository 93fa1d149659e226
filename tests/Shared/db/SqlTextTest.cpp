// The SQL text work of the database layer, without a database: WHERE insertion and removal, clauses,
// sort order, literals and statement kinds.

#include "Shared/db/SqlScan.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DataErrors.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <gtest/gtest.h>

namespace {

// QString::toStdString gives UTF-8, the same encoding the tables are read with through fromUtf8,
// so expected literals compare by content and a failure prints readable text.
std::string S(const QString& s)
{
    return s.toStdString();
}

} // namespace

// Each case goes through both entry points, InsertSQLWhere, which changes the text in place, and
// SQLWithWhere, which returns a new text, and both must give the same result to the last blank.
TEST(SqlWhere, InsertIntoEveryKindOfStatement)
{
    struct Case {
        const char* sql;
        const char* condition;
        const char* expected;
    };
    // The old condition and the new one each get their own parentheses, so an OR inside either
    // cannot bind across the AND. Blanks count in the comparison. In the first case the blank
    // before ORDER BY stays with the old condition, giving "(FarmID > 0 )", while before GROUP BY,
    // before UNION and at the end of the text the parenthesis closes straight after the condition,
    // as in "(CropID > 0)" and "(x=1)".
    const Case cases[] = {
        // The example of a statement with a WHERE and an ORDER BY clause.
        {"SELECT * FROM Farms WHERE FarmID > 0 ORDER BY Farm", "Farm = 'A'",
         "SELECT * FROM Farms WHERE (FarmID > 0 ) AND (Farm = 'A') ORDER BY Farm"},
        {"SELECT * FROM Farms", "FarmID = 3", "SELECT * FROM Farms WHERE (FarmID = 3)"},
        // Line breaks and runs of blanks are normalised.
        {"SELECT *\r\nFROM   Farms\r\n", "FarmID = 3", "SELECT * FROM Farms WHERE (FarmID = 3)"},
        // Tabs between the words count as blanks, so the clause is found.
        {"SELECT *\tFROM Farms\tWHERE FarmID > 0\tORDER BY Farm", "Farm = 'A'",
         "SELECT * FROM Farms WHERE (FarmID > 0 ) AND (Farm = 'A') ORDER BY Farm"},
        // Every part of a UNION gets the condition; the ORDER BY stays at the end.
        {"SELECT a FROM t WHERE x=1 UNION SELECT a FROM u ORDER BY a", "a > 2",
         "SELECT a FROM t WHERE (x=1) AND (a > 2) UNION SELECT a FROM u WHERE (a > 2) ORDER BY a"},
        {"SELECT a FROM t UNION ALL SELECT a FROM u", "a > 2",
         "SELECT a FROM t WHERE (a > 2) UNION ALL SELECT a FROM u WHERE (a > 2)"},
        // Before GROUP BY, inside an existing WHERE too.
        {"SELECT PdkID, Sum(Area) FROM Crops GROUP BY PdkID", "Year = '2012'",
         "SELECT PdkID, Sum(Area) FROM Crops WHERE (Year = '2012') GROUP BY PdkID"},
        {"SELECT PdkID, Sum(Area) FROM Crops WHERE CropID > 0 GROUP BY PdkID HAVING Sum(Area) > 1 ORDER BY PdkID",
         "Year = '2012'",
         "SELECT PdkID, Sum(Area) FROM Crops WHERE (CropID > 0) AND (Year = '2012') GROUP BY PdkID HAVING Sum(Area) > 1 ORDER BY PdkID"},
        // A crosstab: the condition lands before the grouping and the PIVOT clause.
        {"TRANSFORM Sum(Amt) SELECT Farm FROM Costs GROUP BY Farm PIVOT Kind", "Farm <> 'X'",
         "TRANSFORM Sum(Amt) SELECT Farm FROM Costs WHERE (Farm <> 'X') GROUP BY Farm PIVOT Kind"},
        // A fragment that begins with WHERE still has its clause found.
        {"WHERE PdkID = 4", "Year = '2011'", "WHERE (PdkID = 4) AND (Year = '2011')"},
        // Keywords inside literals, bracketed names and sub-selects do not move the clauses.
        {"SELECT * FROM Notes WHERE Note = ' WHERE x GROUP BY y ORDER BY z UNION '", "NoteID > 1",
         "SELECT * FROM Notes WHERE (Note = ' WHERE x GROUP BY y ORDER BY z UNION ') AND (NoteID > 1)"},
        {"SELECT * FROM Notes WHERE Note = \" ORDER BY Note \" ORDER BY NoteID", "NoteID > 1",
         "SELECT * FROM Notes WHERE (Note = \" ORDER BY Note \" ) AND (NoteID > 1) ORDER BY NoteID"},
        {"SELECT [Group By], [Order By] FROM [Where Union]", "x = 1",
         "SELECT [Group By], [Order By] FROM [Where Union] WHERE (x = 1)"},
        {"SELECT a, (SELECT Max(b) FROM u WHERE u.a = t.a GROUP BY u.a) AS m FROM t", "a > 0",
         "SELECT a, (SELECT Max(b) FROM u WHERE u.a = t.a GROUP BY u.a) AS m FROM t WHERE (a > 0)"},
        {"SELECT * FROM t WHERE a IN (SELECT a FROM u UNION SELECT a FROM v)", "b = 2",
         "SELECT * FROM t WHERE (a IN (SELECT a FROM u UNION SELECT a FROM v)) AND (b = 2)"},
        // A literal with a doubled quote stays whole.
        {"SELECT * FROM Farms WHERE Farm = 'Hill''s ORDER BY'", "FarmID = 1",
         "SELECT * FROM Farms WHERE (Farm = 'Hill''s ORDER BY') AND (FarmID = 1)"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, because InsertSQLWhere rewrites the string it is given.
        QString sql = QString::fromUtf8(c.sql);
        InsertSQLWhere(sql, QString::fromUtf8(c.condition));
        EXPECT_EQ(S(sql), c.expected) << c.sql;
        // Starts again from the original text, since passing the changed sql would add the
        // condition a second time.
        EXPECT_EQ(S(SQLWithWhere(QString::fromUtf8(c.sql), QString::fromUtf8(c.condition))), c.expected) << c.sql;
    }
}

// A condition of blanks alone counts as none, and the text is not even normalised: the line break
// and the double blank before Farms survive, where a real condition would have reduced them to
// single blanks.
TEST(SqlWhere, EmptyConditionLeavesTheTextAlone)
{
    QString sql = QStringLiteral("SELECT *\r\n FROM  Farms");
    InsertSQLWhere(sql, QStringLiteral("   "));
    EXPECT_EQ(S(sql), "SELECT *\r\n FROM  Farms");
}

// Removal is the counterpart of insertion: the clause goes from each part of a UNION, and what
// follows it (GROUP BY, ORDER BY, PIVOT or the next part) closes up with a single blank. A
// statement without a WHERE comes back as it was.
TEST(SqlWhere, DeleteFromEveryKindOfStatement)
{
    struct Case {
        const char* sql;
        const char* expected;
    };
    // The last case shows where the cut must end: the ORDER BY inside 'x ORDER BY y' belongs to
    // the literal, so the removal runs on to the second ORDER BY. Stopping at the first would
    // leave half a literal behind.
    const Case cases[] = {
        {"SELECT a FROM t WHERE x=1 UNION SELECT a FROM u WHERE y=2", "SELECT a FROM t UNION SELECT a FROM u"},
        {"SELECT a FROM t WHERE x=1 UNION ALL SELECT a FROM u WHERE y=2 ORDER BY a",
         "SELECT a FROM t UNION ALL SELECT a FROM u ORDER BY a"},
        {"SELECT * FROM Farms WHERE FarmID > 0 ORDER BY Farm", "SELECT * FROM Farms ORDER BY Farm"},
        {"SELECT PdkID, Sum(Area) FROM Crops WHERE CropID > 0 GROUP BY PdkID", "SELECT PdkID, Sum(Area) FROM Crops GROUP BY PdkID"},
        {"TRANSFORM Sum(Amt) SELECT Farm FROM Costs WHERE Farm <> 'X' GROUP BY Farm PIVOT Kind",
         "TRANSFORM Sum(Amt) SELECT Farm FROM Costs GROUP BY Farm PIVOT Kind"},
        {"SELECT * FROM Farms", "SELECT * FROM Farms"},
        // The WHERE of a sub-select in the column list is not the statement's.
        {"SELECT a, (SELECT Max(b) FROM u WHERE u.a = t.a) AS m FROM t WHERE a > 0 ORDER BY a",
         "SELECT a, (SELECT Max(b) FROM u WHERE u.a = t.a) AS m FROM t ORDER BY a"},
        {"SELECT * FROM Notes WHERE Note = 'x ORDER BY y' ORDER BY NoteID", "SELECT * FROM Notes ORDER BY NoteID"},
    };
    for (const Case& c : cases) {
        QString sql = QString::fromUtf8(c.sql);
        DeleteSQLWhere(sql);
        EXPECT_EQ(S(sql), c.expected) << c.sql;
    }
}

TEST(SqlClauses, NormaliseSplitAndOrderBy)
{
    // Normalising also drops the semicolon that ends the statement, so that a clause can be added
    // after the text.
    EXPECT_EQ(S(SqlScan::Normalise(QStringLiteral("SELECT  a\r\nFROM t;"))), "SELECT a FROM t");
    // Inside a literal both the semicolon and the double blank are data and must stay.
    EXPECT_EQ(S(SqlScan::Normalise(QStringLiteral("SELECT a FROM t WHERE b = 'x;  y'"))), "SELECT a FROM t WHERE b = 'x;  y'");

    // The join word and the blank before it go with the part that follows, so putting the parts
    // together in order gives the original text again and UNION is not confused with UNION ALL.
    const QStringList parts = SqlScan::UnionParts(QStringLiteral("SELECT 1 UNION SELECT 2 UNION ALL SELECT 3"));
    // An assertion that stops the test, because the lines below index three parts.
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(S(parts[0]), "SELECT 1");
    EXPECT_EQ(S(parts[1]), " UNION SELECT 2");
    EXPECT_EQ(S(parts[2]), " UNION ALL SELECT 3");

    // In these cases rest followed by orderBy is the input again: the blank before ORDER BY stays
    // at the end of rest, and without such a clause rest is the whole text and orderBy is empty.
    struct Case {
        const char* sql;
        const char* rest;
        const char* orderBy;
    };
    // ORDERBYDATE is one word and so no clause. With a UNION the clause is cut from the end of the
    // whole statement, since it sorts the combined rows.
    const Case cases[] = {
        {"SELECT a FROM t ORDER BY a", "SELECT a FROM t ", "ORDER BY a"},
        {"SELECT a FROM t ORDERBYDATE", "SELECT a FROM t ORDERBYDATE", ""},
        {"SELECT a FROM t UNION SELECT a FROM u ORDER BY a", "SELECT a FROM t UNION SELECT a FROM u ", "ORDER BY a"},
        // Each part keeps its own join word.
        {"SELECT a FROM t UNION ALL SELECT a FROM u UNION SELECT a FROM v ORDER BY a",
         "SELECT a FROM t UNION ALL SELECT a FROM u UNION SELECT a FROM v ", "ORDER BY a"},
        {"SELECT a FROM t WHERE b = 'ORDER BY c'", "SELECT a FROM t WHERE b = 'ORDER BY c'", ""},
    };
    for (const Case& c : cases) {
        QString orderBy;
        EXPECT_EQ(S(SqlScan::CutOrderBy(QString::fromUtf8(c.sql), orderBy)), c.rest) << c.sql;
        EXPECT_EQ(S(orderBy), c.orderBy) << c.sql;
    }
}

// GetSQLField turns a column name into the expression to sort by, and SetSQLSortOrder puts such
// expressions into a statement. The direction "D" adds DESC; an empty one or "A" adds nothing.
TEST(SqlSort, FieldExpressionsAndSortOrder)
{
    struct Case {
        const char* sql;
        const char* field;
        const char* direction;
        const char* expected;
    };
    // Results differ in letter case by the way the field is found: an aliased expression such as
    // Area * 2 is taken over as written, while a plain field name is lower-cased. In
    // [Paddocks].[pdk] the table keeps its capitals and only the field loses them. The alias
    // [Total] is found although the field is asked for without brackets.
    const Case cases[] = {
        // A column alias of a plain query: the aliased expression.
        {"SELECT Farms.Farm, Area * 2 AS Twice FROM Farms", "Twice", "", "Area * 2"},
        {"SELECT Farm, Sum(Area) AS [Total] FROM Farms GROUP BY Farm", "Total", "D", "Sum(Area) DESC"},
        // A column alias in a UNION: the lower-cased name.
        {"SELECT a AS Name FROM t UNION SELECT b AS Name FROM u", "Name", "", "name"},
        // A qualified column: table and field in brackets.
        {"SELECT Farms.Farm, Paddocks.Pdk FROM Farms INNER JOIN Paddocks ON Farms.FarmID = Paddocks.FarmID", "Pdk", "",
         "[Paddocks].[pdk]"},
        // A field that occurs nowhere comes back bracketed.
        {"SELECT * FROM Farms", "Farm", "D", "[farm] DESC"},
        // An alias of a joined table is no column alias.
        {"SELECT F.Farm, P.Pdk FROM Farms AS F INNER JOIN Paddocks AS P ON F.FarmID = P.FarmID", "P", "", "[p]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S(GetSQLField(QString::fromUtf8(c.sql), QString::fromUtf8(c.field), QString::fromUtf8(c.direction))),
                  c.expected)
            << c.sql << " / " << c.field;

    // An empty field name is refused with an exception instead of giving an empty pair of
    // brackets.
    EXPECT_THROW(GetSQLField(QStringLiteral("SELECT * FROM t"), QString(), QString()), Exception);

    // Fields are separated by semicolons and the directions hold one letter for each, by position:
    // "AD" sorts Farm upwards and FarmID downwards. The old ORDER BY is replaced, not extended.
    // The two blanks in the expected text are the one that stood before the old clause and the one
    // the new clause brings.
    QString sql = QStringLiteral("SELECT Farm, FarmID FROM Farms ORDER BY FarmID");
    SetSQLSortOrder(sql, QStringLiteral("Farm;FarmID"), QStringLiteral("AD"));
    EXPECT_EQ(S(sql), "SELECT Farm, FarmID FROM Farms  ORDER BY [farm],[farmid] DESC");

    // In a crosstab the new clause has to land between GROUP BY and PIVOT, where the old one
    // stood, and not at the end of the text.
    QString crosstab = QStringLiteral("TRANSFORM Sum(Amt) SELECT Farm FROM Costs GROUP BY Farm ORDER BY Farm PIVOT Kind");
    SetSQLSortOrder(crosstab, QStringLiteral("Farm"), QStringLiteral("D"));
    EXPECT_EQ(S(crosstab), "TRANSFORM Sum(Amt) SELECT Farm FROM Costs GROUP BY Farm  ORDER BY [farm] DESC PIVOT Kind");
}

// An apostrophe is doubled and a double quote is left alone, because the literal is delimited by
// apostrophes. In the DROP TABLE case the apostrophe after x becomes two, so the literal runs on
// to the final quote and the rest remains data. Empty text gives an empty literal, not NULL.
TEST(SqlLiterals, QuotingKeepsEveryTextAString)
{
    struct Case {
        const char* text;
        const char* quoted;
    };
    const Case cases[] = {
        {"Home", "'Home'"},
        {"Hill's Block", "'Hill''s Block'"},
        {"The \"Top\" Paddock", "'The \"Top\" Paddock'"},
        {"Bob's \"Top\" Paddock", "'Bob''s \"Top\" Paddock'"},
        {"x'; DROP TABLE Farms; --", "'x''; DROP TABLE Farms; --'"},
        {"", "''"},
    };
    for (const Case& c : cases) {
        // Three functions, one rule: they must agree on each text, so that callers can use them
        // interchangeably for these values.
        EXPECT_EQ(S(Quote(QString::fromUtf8(c.text))), c.quoted) << c.text;
        EXPECT_EQ(S(QuoteText(QString::fromUtf8(c.text))), c.quoted) << c.text;
        EXPECT_EQ(S(QuotedSQLStr(QString::fromUtf8(c.text))), c.quoted) << c.text;
    }
    // Names shown in messages keep their quotes as they are.
    EXPECT_EQ(S(QuoteForMessage(QStringLiteral("Hill's Block"))), "\"Hill's Block\"");
    // Without an apostrophe in the text the message form uses single quotes; the name above has
    // one and therefore gets double quotes.
    EXPECT_EQ(S(QuoteForMessage(QStringLiteral("C:/Data/TAV.mdb"))), "'C:/Data/TAV.mdb'");
    // Unlike Quote, which gives two apostrophes for empty text, this form writes NULL for a null
    // string.
    EXPECT_EQ(S(QuoteOrNull(QString())), "NULL");
    EXPECT_EQ(S(QuoteOrNull(QStringLiteral("a"))), "'a'");
    // Zero and the negative number tested both stand for "no value"; 12 is written as it is.
    EXPECT_EQ(S(IntOrNull(0)), "NULL");
    EXPECT_EQ(S(IntOrNull(-4)), "NULL");
    EXPECT_EQ(S(IntOrNull(12)), "12");
    // The comparison brings its own operator because in SQL "= NULL" is not true for any row. The
    // leading blank lets it be appended directly to a column name.
    EXPECT_EQ(S(EqualsTextOrIsNull(QString())), " IS NULL ");
    EXPECT_EQ(S(EqualsTextOrIsNull(QStringLiteral("O'Neil"))), " = 'O''Neil'");
    EXPECT_EQ(S(EqualsIntOrIsNull(0)), " IS NULL ");
    EXPECT_EQ(S(EqualsIntOrIsNull(7)), " = 7");
}

// The SQL forms must not follow the user's settings, while text typed by the user must be read by
// them; the settings chosen here make a mix-up of the two visible.
TEST(SqlLiterals, DatesAndNumbersWhateverTheLocale)
{
    ResetFormatSettings();
    // Day first, decimal comma and grouping dot are each the reverse of what the expected SQL
    // texts use.
    FormatSettings.ShortDateFormat = QStringLiteral("dd/MM/yyyy");
    FormatSettings.DecimalSeparator = QLatin1Char(',');
    FormatSettings.ThousandSeparator = QLatin1Char('.');

    // Month first and without leading zeros: 5 March 2012 becomes 3/5/2012.
    EXPECT_EQ(S(DateToSQLStr(false, EncodeDate(2012, 3, 5))), "#3/5/2012#");
    // The time of 14:30 is dropped, as this form carries the date alone.
    EXPECT_EQ(S(DateToSQLStr(false, EncodeDateTime(2012, 12, 25, 14, 30, 0, 0))), "#12/25/2012#");
    EXPECT_EQ(S(DateToSQLStr(true, 0)), "NULL");
    EXPECT_EQ(S(DateToSQLStr(false, EncodeDate(1999, 1, 31))), "#1/31/1999#");
    // The input is read by ShortDateFormat, day first, so 05/03/2012 is 5 March and comes out as
    // 3/5/2012.
    EXPECT_EQ(S(DateStrToSQLStr(QStringLiteral("05/03/2012"), false)), "#3/5/2012#");
    EXPECT_EQ(S(DateStrToSQLStr(QStringLiteral("  "), true)), "NULL");
    // The flag that turns blank text into NULL does not cover text that is no date; that still
    // throws.
    EXPECT_THROW(DateStrToSQLStr(QStringLiteral("not a date"), true), EConvertError);

    // The time is on a 12-hour clock with dots between its parts: 14:05 becomes 02.05.00 pm. The
    // next two lines hold the edges, midnight as 12 am and noon as 12 pm.
    EXPECT_EQ(S(DateTimeToSQLStr(EncodeDateTime(2012, 3, 5, 14, 5, 0, 0))), "#3/5/2012 02.05.00 pm#");
    EXPECT_EQ(S(DateTimeToSQLStr(EncodeDateTime(2012, 3, 5, 0, 0, 9, 0))), "#3/5/2012 12.00.09 am#");
    EXPECT_EQ(S(DateTimeToSQLStr(EncodeDateTime(2012, 3, 5, 12, 0, 0, 0))), "#3/5/2012 12.00.00 pm#");

    // A decimal point and no grouping, although the settings ask for a comma and dots.
    EXPECT_EQ(S(FloatToSQLStr(1234.5)), "1234.5");
    EXPECT_EQ(S(FloatToSQLStr(-0.125)), "-0.125");
    EXPECT_DOUBLE_EQ(SQLStrToFloat(QStringLiteral("2.75")), 2.75);
    // The format string keeps its own meaning, comma for groups and point for decimals, and the
    // value is rounded to two places.
    EXPECT_EQ(S(FormatFloatSQL(QStringLiteral("#,##0.00"), 12345.678)), "12,345.68");
    // The caller's separators are back afterwards.
    EXPECT_EQ(FormatSettings.DecimalSeparator, QLatin1Char(','));
    EXPECT_EQ(FormatSettings.ThousandSeparator, QLatin1Char('.'));
    // FormatSettings is shared by the whole program, so it is reset here to keep the comma and the
    // day-first dates out of later tests.
    ResetFormatSettings();
}

TEST(SqlStatements, KindsOpenedTextsAndFormatLists)
{
    struct Case {
        const char* sql;
        int type;
    };
    // Upper and lower case count alike, and the statements that change the structure of the
    // database share the one kind 5.
    for (const Case c : {Case{"SELECT * FROM t", 1}, Case{"select a from t", 1}, Case{"UPDATE t SET a=1", 2},
                         Case{"DELETE FROM t", 3}, Case{"INSERT INTO t VALUES (1)", 4}, Case{"DROP TABLE t", 5},
                         Case{"DROP INDEX i ON t", 5}, Case{"ALTER TABLE t ADD a INT", 5}, Case{"CREATE TABLE t (a INT)", 5},
                         Case{"TRANSFORM Sum(a) SELECT b FROM t GROUP BY b PIVOT c", 6}})
        EXPECT_EQ(GetSQLType(QString::fromUtf8(c.sql)), c.type) << c.sql;
    // The first six characters decide, untrimmed.
    EXPECT_THROW(GetSQLType(QStringLiteral(" SELECT * FROM t")), EDatabaseError);
    // "DROP T" and "DROP I" are known beginnings, "DROP V" is not, and an unknown beginning is an
    // error rather than a kind of its own.
    EXPECT_THROW(GetSQLType(QStringLiteral("DROP VIEW v")), EDatabaseError);

    // A bare table name is wrapped into a SELECT of all its columns, while a text that is already
    // a statement passes unchanged.
    EXPECT_EQ(S(OpenedSQLText(QStringLiteral("Farms"))), "SELECT * FROM Farms");
    // Leading blanks and lower case do not hide the statement here, unlike in GetSQLType, and the
    // blanks are kept in the result.
    EXPECT_EQ(S(OpenedSQLText(QStringLiteral("  select Farm from Farms"))), "  select Farm from Farms");
    EXPECT_EQ(S(OpenedSQLText(QStringLiteral("Selections"))), "Selections");
    EXPECT_EQ(S(OpenedSQLText(QStringLiteral("TRANSFORM Sum(a) SELECT b FROM t GROUP BY b PIVOT c"))),
              "TRANSFORM Sum(a) SELECT b FROM t GROUP BY b PIVOT c");

    // An empty name is skipped together with its join word, so the statement neither selects from
    // nothing nor ends up with two UNION ALL in a row.
    EXPECT_EQ(S(BuildSQLFromFormatStr({QStringLiteral("ChemRecs"), QString(), QStringLiteral("FertRecs")},
                                      QStringLiteral("SELECT Count(*) FROM %s"), QStringLiteral("UNION ALL"))),
              "SELECT Count(*) FROM ChemRecs UNION ALL SELECT Count(*) FROM FertRecs");

    // Names match in any letter case, and also at the start of a longer name, so ChemRecsSpray
    // becomes ChemRecsWorkSpray. The new name contains the old one, so replaced text must not be
    // searched again, or ChemRecsWork would grow to ChemRecsWorkWork.
    QString sql = QStringLiteral("SELECT * FROM chemrecs INNER JOIN ChemRecsSpray ON CHEMRECS.SprayID = 1");
    ReplaceTableInSQL(sql, QStringLiteral("ChemRecs"), QStringLiteral("ChemRecsWork"));
    EXPECT_EQ(S(sql), "SELECT * FROM ChemRecsWork INNER JOIN ChemRecsWorkSpray ON ChemRecsWork.SprayID = 1");
}
