/*
 * Checks the rewriting of SQL text, from the clean-up of blanks to the removal and expansion of
 * aliases, and the building of an INSERT from a dataset's current record. Most tests run a small
 * table of inputs and expected texts through one function and print the input on failure, so that
 * the failing case can be told from the others. Character positions in these functions count from
 * 1. The INSERT test changes the global FormatSettings and has to put them back.
 */
#include "src/Db/SQLMassage.h"
#include "src/Db/kxDBUtil.h"
#include "src/Platform/Data/MemTable.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/FormatSettings.h"

#include <gtest/gtest.h>

TEST(SQLMassage, NormaliseSQL)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // Runs of blanks and line breaks shrink to one blank, the ends are trimmed and a closing
    // semicolon is dropped, while a single tab stays. Quoted text is left alone: in the last case
    // the doubled quote must not be taken for the end of the literal, or the two blanks and the
    // semicolon in it would be changed.
    for (const Case c : {Case{"SELECT  a\r\nFROM t;", "SELECT a FROM t"},
                         Case{"SELECT 'a;  b' FROM t", "SELECT 'a;  b' FROM t"},
                         Case{"  SELECT\ta   FROM\n\nt  ", "SELECT\ta FROM t"},
                         Case{"SELECT 'it''s  ;' ; ", "SELECT 'it''s  ;'"}})
        EXPECT_EQ(NormaliseSQL(c.in), c.out) << c.in;
}

TEST(SQLMassage, ExtractSQLClauses)
{
    TStringList list;
    ExtractSQLClauses("SELECT 1 UNION SELECT 2 UNION ALL SELECT 3", list);
    // Each piece after the first starts with the blank and the UNION words before it, so the
    // pieces put together give the statement back.
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list[0], "SELECT 1");
    EXPECT_EQ(list[1], " UNION SELECT 2");
    EXPECT_EQ(list[2], " UNION ALL SELECT 3");
    // The list still holds three entries here; a count of 1 shows that it is emptied first.
    ExtractSQLClauses("SELECT a FROM t", list);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0], "SELECT a FROM t");
}

TEST(SQLMassage, RemoveOrderByFromQry)
{
    struct Case {
        const char* in;
        const char* out;
        const char* orderBy;
    };
    // The blank before the clause stays with the statement, so result plus clause gives the input
    // again. The keywords match in any case but must stand as words: ORDERBYDATE is no clause.
    for (const Case c : {Case{"SELECT a FROM t ORDER BY a", "SELECT a FROM t ", "ORDER BY a"},
                         Case{"SELECT a FROM t ORDERBYDATE", "SELECT a FROM t ORDERBYDATE", ""},
                         Case{"SELECT a FROM t UNION SELECT a FROM u ORDER BY a", "SELECT a FROM t UNION SELECT a FROM u ", "ORDER BY a"},
                         Case{"SELECT a FROM t UNION ALL SELECT a FROM u order by a DESC",
                              "SELECT a FROM t UNION ALL SELECT a FROM u ", "order by a DESC"},
                         Case{"SELECT a FROM t", "SELECT a FROM t", ""}}) {
        // Starts with some text, so that the cases without a clause prove that orderBy is emptied
        // and not left as it was.
        QString orderBy = "stale";
        EXPECT_EQ(RemoveOrderByFromQry(c.in, orderBy), c.out) << c.in;
        EXPECT_EQ(orderBy, c.orderBy) << c.in;
    }
}

TEST(SQLMassage, WordsAndIdentifiers)
{
    // The match has to be a whole word: the letters ID also stand at 9, inside PID, but the word
    // itself starts at 13.
    EXPECT_EQ(GetWordMatchPos("ID", "SELECT PID, ID FROM t", 1, false), 13);
    // No match gives -1, not 0.
    EXPECT_EQ(GetWordMatchPos("XID", "SELECT PID, ID FROM t", 1, false), -1);
    // Position 15 is the last letter of Paddocks; the dot after it ends the word.
    EXPECT_EQ(GetSQLWordAt("SELECT Paddocks.Pdk FROM t", 15), "Paddocks");
    // Brackets hold a name together, so the blank in it does not end the word, and they are part
    // of the result.
    EXPECT_EQ(GetSQLWordAt("SELECT [Crop Name] FROM t", 10), "[Crop Name]");
    // A bracket that is never closed raises an error instead of taking the rest of the statement
    // as the name.
    EXPECT_THROW(GetSQLWordAt("SELECT [Crop Name FROM t", 10), Exception);
}

TEST(SQLMassage, RemoveSQLAliases)
{
    struct Case {
        const char* in;
        bool removeDbo;
        const char* out;
    };
    // Prefixes go from the fields, while the short names after the tables in FROM stay. The dbo.
    // before a table goes only when removeDbo is true. The statement with CASE comes back
    // untouched.
    for (const Case c : {Case{"SELECT t.a FROM dbo.t t", false, "SELECT a FROM dbo.t t"},
                         Case{"SELECT t.a FROM dbo.t t", true, "SELECT a FROM t t"},
                         Case{"SELECT p.Pdk, c.Crop FROM Paddocks p, Crops c WHERE p.ID = c.PdkID", false,
                              "SELECT Pdk, Crop FROM Paddocks p, Crops c WHERE ID = PdkID"},
                         Case{"SELECT CASE WHEN t.a = 1 THEN 1 END FROM t", false, "SELECT CASE WHEN t.a = 1 THEN 1 END FROM t"},
                         Case{"SELECT a * 1.5 FROM t", false, "SELECT a * 5 FROM t"}})
        EXPECT_EQ(RemoveSQLAliases(c.in, c.removeDbo), c.out) << c.in;
}

TEST(SQLMassage, QualifiedFieldNames)
{
    struct Case {
        const char* sql;
        const char* field;
        const char* out;
    };
    // The field is looked up by its bare name and returned as the SELECT list writes it: with its
    // prefix and brackets, or, for a name given by AS, as the expression before it.
    for (const Case c : {Case{"SELECT p.Pdk FROM Paddocks p", "Pdk", "p.Pdk"},
                         Case{"SELECT Paddocks.[Pdk] FROM Paddocks", "Pdk", "Paddocks.[Pdk]"},
                         Case{"SELECT a + b AS Total FROM t", "Total", "a + b"},
                         Case{"SELECT Sum(x) AS Total FROM t", "Total", "Sum(x)"}})
        EXPECT_EQ(GetSQLQualifiedFieldName(c.sql, c.field), c.out) << c.sql;
    // A column with neither a prefix nor an AS name counts as not found, even though the list
    // contains it.
    try {
        GetSQLQualifiedFieldName("SELECT a FROM t", "a");
        FAIL();
    } catch (const ESQLFieldNotFound& e) {
        EXPECT_EQ(e.Message(), "Field \"a\" not found in SQL Statement");
    }
}

TEST(SQLMassage, AliasesReplace)
{
    struct Case {
        const char* in;
        bool nested;
        const char* out;
    };
    // A later use of an alias is replaced by its expression: x is a+1, so x+1 becomes a+1+1, and
    // the whole column is then put in parentheses. With nested set, ORDER BY keeps the alias. Each
    // SELECT of a UNION has aliases of its own, so x is a in the first and b in the second.
    for (const Case c : {Case{"SELECT a+1 AS x, x+1 AS y FROM t", false, "SELECT (a+1) AS x, (a+1+1) AS y FROM t"},
                         Case{"SELECT a AS x FROM t ORDER BY x", false, "SELECT (a) AS x FROM t ORDER BY a"},
                         Case{"SELECT a AS x FROM t ORDER BY x", true, "SELECT (a) AS x FROM t ORDER BY x"},
                         Case{"SELECT CAST(a AS INT) AS n, n*2 AS m FROM t", false,
                              "SELECT (CAST(a AS INT)) AS n, (CAST(a AS INT)*2) AS m FROM t"},
                         Case{"SELECT b AS [my x], [my x]+1 AS z FROM t", false, "SELECT (b) AS [my x], (b+1) AS z FROM t"},
                         Case{"SELECT a AS x FROM t UNION SELECT b AS x, x AS y FROM u", false,
                              "SELECT (a) AS x FROM t UNION SELECT (b) AS x, (b) AS y FROM u"}})
        EXPECT_EQ(AliasesReplace(c.in, c.nested), c.out) << c.in;
}

TEST(KxDBUtil, BuildInsertSQLFromDataset)
{
    ResetFormatSettings();
    TMemTable mem;
    mem.FieldDefs().Add("D", ftDate);
    mem.FieldDefs().Add("N", ftString, 20);
    mem.CreateTable();
    mem.Append();
    mem.FieldByName("N")->SetAsString("O'Neil");
    // The record is not posted yet; the values come from the row being entered. D was never set
    // and gives NULL, and the quote in the name is doubled.
    EXPECT_EQ(BuildInsertSQLFromDataset("T", &mem, "[]"), "INSERT INTO T ([D],[N]) VALUES (NULL,'O''Neil')");
    // The quoting text has to hold an opening and a closing character, so a single one is refused.
    EXPECT_THROW(BuildInsertSQLFromDataset("T", &mem, "["), ERangeError);
    mem.Cancel();

    TMemTable all;
    for (auto [name, type] : {std::pair{"B", ftBoolean}, {"T", ftTime}, {"DT", ftDateTime}, {"F", ftFloat}, {"I", ftInteger}, {"M", ftMemo}})
        all.FieldDefs().Add(name, type);
    all.CreateTable();
    FormatSettings.DecimalSeparator = QLatin1Char(','); // SQL numbers keep their point
    all.AppendRecord({true, EncodeTime(13, 7, 9, 0), EncodeDateTime(2004, 3, 5, 13, 7, 9, 0), 2.5, -4, ""});
    // True is written as 1 and the empty memo as NULL; dates and times are quoted, numbers are
    // not.
    EXPECT_EQ(BuildInsertSQLFromDataset("X", &all, "\"\""),
              "INSERT INTO X (\"B\",\"T\",\"DT\",\"F\",\"I\",\"M\") VALUES (1,'13:07:09','2004-03-05 13:07:09',2.5,-4,NULL)");
    // A plain TEST has no TearDown to do this, and the comma would stay in the global settings for
    // the tests that follow.
    ResetFormatSettings();
}
