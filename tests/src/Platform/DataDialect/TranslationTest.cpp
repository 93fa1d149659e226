// What the translation hands the engine besides rows: parameters, attached files, statement kinds,
// column names, server texts and the errors it raises.

#include "tests/src/Platform/DataDialect/DialectFixture.h"

#include <sqlite3.h>
#include <thread>
#include <vector>

using namespace AccessSql;

// The text holds colons in three places that are not parameters: a quoted literal, the time in a
// date literal and a comment. A name may consist of digits, as in :1.
TEST(AccessTranslation, ParametersInOrderOfFirstAppearanceEachOnce)
{
    const TTranslation t = Translate(QStringLiteral(
        "SELECT * FROM ChemRecs WHERE JobNo = :AJobNo AND PdkID = :APdkID AND JobNo <> :ajobno + 1 AND Cost = :1 "
        "AND Notes = ':NotAParam' AND TheDate = #1/1/2000 10:30:00# -- :Comment\n"));
    EXPECT_EQ(t.Params, (QStringList{"AJobNo", "APdkID", "1"}));
    const QString sql = t.Statements.value(0).Sql;
    // Every use of a parameter keeps the spelling of its first appearance, so one binding serves all.
    EXPECT_EQ(sql.count(QLatin1String(":AJobNo")), 2) << sql.toStdString();
    // SQLite tells parameter names apart by case, so :ajobno left as written would need a binding
    // of its own.
    EXPECT_FALSE(sql.contains(QLatin1String(":ajobno")));
    EXPECT_TRUE(sql.contains(QLatin1String("':NotAParam'")));
}

TEST(AccessTranslation, FilesOfInAreAttachedByAliasNeverWrittenIntoTheSql)
{
    const QString path = QStringLiteral("/data/clients/Bob's Farm.mdb");
    TTranslateOptions options;
    options.MainDatabaseFile = QStringLiteral("/data/TAV.mdb");
    const TTranslation t = Translate(
        QStringLiteral("INSERT INTO LeafTest SELECT * FROM LeafTest IN \"%1\" WHERE Id NOT IN (SELECT Id FROM LeafTest IN "
                       "\"%1\"); DELETE FROM Work IN '/data/TAV.mdb'")
            .arg(path),
        options);
    // The path occurs twice in the first statement but yields one entry, so the file is attached
    // once.
    ASSERT_EQ(t.Externals.size(), 1);
    EXPECT_EQ(t.Externals[0].FileName, path);
    EXPECT_EQ(t.Externals[0].Alias, ExternalAlias(path));
    EXPECT_NE(ExternalAlias(path), ExternalAlias(QStringLiteral("/data/clients/Other.mdb")));
    for (const TStatement& s : t.Statements)
        EXPECT_FALSE(s.Sql.contains(QLatin1String("Bob"))) << s.Sql.toStdString();
    // The connection's own file is read as "main" rather than attached a second time, however its
    // name is spelled.
    EXPECT_TRUE(t.Statements.last().Sql.startsWith(QLatin1String("DELETE FROM main.[Work]"))) << t.Statements.last().Sql.toStdString();
    // Both spellings lead to the same file; two aliases would attach it twice.
    EXPECT_EQ(ExternalAlias(QStringLiteral("/data/clients/../clients/Bob's Farm.mdb")), ExternalAlias(path));
    const TTranslation spelled = Translate(QStringLiteral("SELECT * FROM Work IN '/data/./TAV.mdb'"), options);
    EXPECT_TRUE(spelled.Externals.isEmpty());
}

TEST(AccessTranslation, StatementKindsAndRowCounting)
{
    struct Case {
        const char* Sql;
        int Statements;
        bool ReturnsRows;
    };
    // The count is of SQLite statements written, not Access ones: the two-table UPDATE becomes
    // five. A crosstab has none, since its SQL is kept in t.Crosstab, yet it returns rows.
    for (const Case c : {Case{"SELECT 1;", 1, true}, Case{"UPDATE a SET b = 1; SELECT b FROM a", 2, true},
                         Case{"INSERT INTO a (b) VALUES (1) DELETE FROM a", 2, false},
                         Case{"UPDATE a INNER JOIN c ON a.k = c.k SET a.x = c.y, c.y = a.x", 5, false},
                         Case{"TRANSFORM Sum(x) SELECT k FROM a GROUP BY k PIVOT p", 0, true}}) {
        const TTranslation t = Translate(QString::fromUtf8(c.Sql));
        EXPECT_EQ(t.Statements.size(), c.Statements) << c.Sql;
        EXPECT_EQ(t.ReturnsRows, c.ReturnsRows) << c.Sql;
    }
    // An update of two tables over a join counts the rows of the join once.
    const TTranslation twoTables = Translate(QStringLiteral("UPDATE a INNER JOIN c ON a.k = c.k SET a.x = c.y, c.y = a.x"));
    // Of the five statements just one may carry CountsRows; a second would add the same rows to
    // the total again.
    int counted = 0;
    for (const TStatement& s : twoTables.Statements)
        counted += s.CountsRows ? 1 : 0;
    EXPECT_EQ(counted, 1);

    // The target and the query are reported apart. No main file is set in the options, so
    // /tmp/w.mdb counts as another file and gets an alias.
    const TTranslation into = Translate(QStringLiteral("SELECT a.* INTO Work IN '/tmp/w.mdb' FROM a"));
    ASSERT_EQ(into.Statements.size(), 1);
    EXPECT_EQ(into.Statements[0].Kind, TStatementKind::CreateTableAs);
    EXPECT_EQ(into.Statements[0].Table, ExternalAlias(QStringLiteral("/tmp/w.mdb")) + QStringLiteral(".[Work]"));
    EXPECT_EQ(into.Statements[0].SelectSql, QStringLiteral("SELECT [a].* FROM [a]"));
}

// A seeded database is needed because a star can be spelled out only from the tables' real
// columns.
TEST(AccessTranslation, ColumnsAreNamedAsAccessNamesThem)
{
    DialectDatabase db;
    // The number counts unnamed expressions, not positions: Count(*) takes Expr1000, and AArea *
    // 2, sixth in the list, takes Expr1001. PdkID comes from two tables, so both get their table's
    // name, while Pdk keeps its name despite the parentheses.
    EXPECT_EQ(db.ColumnNames(QStringLiteral(
                  "SELECT Count(*), PaddockList.Farm, (Pdk), PaddockList.PdkID, CropStats.PdkID, AArea * 2, AArea AS A2 "
                  "FROM PaddockList INNER JOIN CropStats ON PaddockList.PdkID = CropStats.PdkID GROUP BY PaddockList.Farm, "
                  "Pdk, PaddockList.PdkID, CropStats.PdkID, AArea")),
              (QStringList{"Expr1000", "Farm", "Pdk", "PaddockList.PdkID", "CropStats.PdkID", "Expr1001", "A2"}));
    // * and t.* name the columns that another column of the list shares with their table; the
    // columns written out keep their own names.
    EXPECT_EQ(db.ColumnNames(QStringLiteral("SELECT * FROM ChemRecs INNER JOIN ChemRecsBatch AS b ON ChemRecs.BatchID = b.BatchID")),
              (QStringList{"JobNo", "PdkID", "TheDate", "ChemRecs.BatchID", "Cost", "SprayID", "b.BatchID", "Quantity"}));
    // The star's BatchID gets the prefix, not the one written out, and the prefix is the alias b
    // rather than the table name.
    EXPECT_EQ(db.ColumnNames(QStringLiteral(
                  "SELECT b.*, ChemRecs.Cost, ChemRecs.BatchID FROM ChemRecs INNER JOIN ChemRecsBatch AS b ON ChemRecs.BatchID = b.BatchID")),
              (QStringList{"b.BatchID", "Quantity", "Cost", "BatchID"}));
    // No name occurs in both tables, so the join alone adds no prefixes.
    EXPECT_EQ(db.ColumnNames(QStringLiteral("SELECT * FROM PaddockList INNER JOIN CropNames ON PaddockList.PdkID = CropNames.CropID")),
              (QStringList{"PdkID", "FarmID", "Farm", "Pdk", "AArea", "IsCurrent", "CropID", "CropName", "Viticulture"}));
    // The columns of a table whose name holds a double quote are found as well.
    db.Exec(QStringLiteral("CREATE TABLE \"Odd \"\"Name\" (PdkID INTEGER, Note TEXT)"));
    // SQLite's CREATE TABLE doubles the quote inside the name, while the Access text has it once
    // within brackets. PdkID can get its prefixes only if the columns of both tables were found.
    EXPECT_EQ(db.ColumnNames(QStringLiteral("SELECT * FROM PaddockList INNER JOIN [Odd \"Name] AS o ON PaddockList.PdkID = o.PdkID")),
              (QStringList{"PaddockList.PdkID", "FarmID", "Farm", "Pdk", "AArea", "IsCurrent", "o.PdkID", "Note"}));
}

// The marker comment at the end has the text handed over as written, with CAST and dbo.T left
// alone.
TEST(AccessTranslation, ServerDialectTextsPassUntranslated)
{
    const QString text = QStringLiteral(
        "SELECT CAST(x AS varchar(10)) FROM dbo.T WHERE Season = :Season AND Notes <> ':x' AND UserID = :UserID "
        "AND Season = :season /*KX*/");
    const TTranslation t = Translate(text);
    EXPECT_TRUE(t.Passthrough);
    ASSERT_EQ(t.Statements.size(), 1);
    EXPECT_EQ(t.Statements[0].Sql, text);
    EXPECT_TRUE(t.ReturnsRows);
    // Parameters are gathered even though the text is not rewritten: Season and season count as
    // one, and :x inside the literal is left out.
    EXPECT_EQ(t.Params, (QStringList{"Season", "UserID"}));
}

TEST(AccessTranslation, TheServerMarkerCountsOnlyOutsideLiterals)
{
    // A value that happens to hold the marker is text of the value: the statement is still translated.
    for (const char* text : {"SELECT * FROM Farms WHERE Farm = '/*KX*/' AND FarmID = #1/2/2004#",
                             "SELECT * FROM Farms WHERE Farm = \"a /*kx*/ b\" AND FarmID = #1/2/2004#",
                             "SELECT [/*KX*/] FROM Farms WHERE FarmID = #1/2/2004#"}) {
        const TTranslation t = Translate(QString::fromLatin1(text));
        EXPECT_FALSE(t.Passthrough) << text;
        ASSERT_EQ(t.Statements.size(), 1) << text;
        // A text passed through would keep its #1/2/2004#, so the missing # shows that the date
        // literal was translated.
        EXPECT_FALSE(t.Statements[0].Sql.contains(QLatin1Char('#'))) << t.Statements[0].Sql.toStdString();
    }
    // As a real comment the marker counts, even with spaces inside it.
    EXPECT_TRUE(Translate(QStringLiteral("SELECT 'a' /* KX */")).Passthrough);
}

TEST(AccessTranslation, RefusedTextsSayWhereAndWhy)
{
    struct Case {
        const char* Sql;
        const char* Message;
    };
    // Positions count from 1: the opening quote of the first text is its 27th character, and the
    // bracket of the second is its 8th. The messages are matched as parts of the whole, so wording
    // around them may change.
    for (const Case c : {Case{"SELECT a FROM t WHERE b = 'x", "text literal without its closing quote at position 27"},
                         Case{"SELECT [a FROM t", "name without its closing bracket at position 8"},
                         Case{"SELECT a FROM t /* note", "comment without its closing */"},
                         Case{"SELECT a FROM t WHERE d > #1/1/2000", "date literal without its closing #"},
                         Case{"SELECT a FROM t WHERE b = %s", "unexpected character '%'"},
                         Case{"SELECT IIf(a, b) FROM t", "IIf takes 3 argument(s), not 2"},
                         Case{"PARAMETERS [x] Long; SELECT a FROM t WHERE b = [x]",
                              "PARAMETERS declarations are not supported"},
                         Case{"SELECT a FROM t; TRANSFORM Sum(x) SELECT k FROM a GROUP BY k PIVOT p",
                              "a crosstab must be the only statement"},
                         Case{"ALTER TABLE t ADD ID COUNTER", "a counter column cannot be added"},
                         Case{"CREATE TABLE t (a GADGET)", "unknown column type GADGET"},
                         Case{"", "the text holds no statement"}}) {
        try {
            Translate(QString::fromUtf8(c.Sql));
            // Reached only if Translate returned. The failure is recorded without throwing, so the
            // loop goes on to the next text.
            ADD_FAILURE() << "translated: " << c.Sql;
        } catch (const EAccessSqlError& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.Message))) << c.Sql << " -> " << e.Message().toStdString();
        }
    }
}

namespace {

// An Access text and the one SQLite statement it is written as.
struct TWritten {
    const char* Access;
    const char* Sqlite;
};

// The comparison is exact because the parentheses show how a text was parsed. ASSERT_EQ returns
// from this helper alone: a wrong statement count ends the rest of the list but not the calling
// test.
void ExpectEachWritten(std::initializer_list<TWritten> cases)
{
    for (const TWritten& c : cases) {
        const TTranslation t = Translate(QString::fromUtf8(c.Access));
        ASSERT_EQ(t.Statements.size(), 1) << c.Access;
        EXPECT_EQ(t.Statements[0].Sql.toStdString(), c.Sqlite) << c.Access;
    }
}

} // namespace

TEST(AccessTranslation, OperatorsBindByTheirLevels)
{
    // SQLite gives 1 for a true comparison and Access -1, hence the minus where a comparison is
    // used as a value. XOR and EQV compare through CASE as 1 or 0, since 2 and -1 are both true
    // yet unequal.
    ExpectEachWritten({
        {"SELECT x FROM T WHERE -o ^ n / m * l \\ k MOD j - i + h & g = NOT f AND e OR d XOR c EQV b IMP a",
             "SELECT [x] FROM [T] WHERE ((NOT ((CASE WHEN ((CASE WHEN (((AccConcat(((AccMod(AccIntDiv((((-AccPow([o], "
             "[n])) * 1.0 / [m]) * [l]), [k]), [j]) - [i]) + [h]), [g]) = (-(NOT [f]))) AND [e]) OR [d]) THEN 1 ELSE 0 "
             "END) <> (CASE WHEN [c] THEN 1 ELSE 0 END)) THEN 1 ELSE 0 END) = (CASE WHEN [b] THEN 1 ELSE 0 END))) OR [a])"},
        {"SELECT x FROM T WHERE a BETWEEN b AND c AND d", "SELECT [x] FROM [T] WHERE (([a] BETWEEN [b] AND [c]) AND [d])"},
        {"SELECT x FROM T WHERE a IS NULL = b", "SELECT [x] FROM [T] WHERE ((-([a] IS NULL)) = [b])"},
        {"SELECT x FROM T WHERE a IN (1) IN (2)", "SELECT [x] FROM [T] WHERE ((-([a] IN (1))) IN (2))"},
        {"SELECT a * -b ^ c FROM T", "SELECT ([a] * (-AccPow([b], [c]))) AS [Expr1000] FROM [T]"},
        {"SELECT a ^ -b FROM T", "SELECT AccPow([a], (-[b])) AS [Expr1000] FROM [T]"}});
}

// With 600 operands of OR and then 600 of +, the 599 ORs are still open while the + chain is read,
// so the 400th + is the 999th operator and is refused. The first + stands at position 3005 and
// each further one 4 characters on, which gives 4601. With the operators swapped, the + chain is
// finished before the ORs go on, and the text passes.
TEST(AccessTranslation, DepthCountsEachChainOfOperatorsWhileItsOperandsAreRead)
{
    // n operands joined by first, then m more joined by second.
    const auto chains = [](int n, const char* first, int m, const char* second) {
        // The two chains are themselves joined by second, so the text holds n - 1 operators of the
        // first kind and m of the second.
        QStringList a, b;
        for (int i = 0; i < n; ++i)
            a << QStringLiteral("a");
        for (int i = 0; i < m; ++i)
            b << QStringLiteral("b");
        return QStringLiteral("SELECT ") + a.join(QLatin1String(first)) + QLatin1String(second)
            + b.join(QLatin1String(second)) + QStringLiteral(" FROM T");
    };
    struct Case {
        QString Sql;
        const char* Refused; // the end of the message; empty: translated
    };
    // A chain of 998 operators passes and the 999th is refused, because ordinary levels count
    // towards the 1000 as well.
    const QString tooDeep = QStringLiteral("too deep (more than 1000 levels and chained operators) at position ");
    // A chain of a tighter level ends before the looser one goes on; a looser chain goes on counting
    // while its operands' own chains are read. A sign or a word operator counts from the token
    // after it, + and - from themselves.
    for (const Case& c : {Case{chains(998, " OR ", 1, " OR "), ""}, Case{chains(998, " OR ", 2, " OR "), "5003 near \"b FROM T\""},
                          Case{chains(998, " + ", 1, " + "), ""}, Case{chains(998, " + ", 2, " + "), "4002 near \"+ b FROM T\""},
                          Case{chains(600, " + ", 600, " OR "), ""},
                          Case{chains(600, " OR ", 600, " + "), "4601 near \"+ b + b + b + b + b + b + b +\""},
                          Case{chains(600, " AND ", 600, " OR "), ""},
                          Case{chains(600, " OR ", 600, " AND "), "5403 near \"b AND b AND b AND b AND b AND\""}}) {
        try {
            Translate(c.Sql);
            // Reached when the text was translated, which is right only for a case whose expected
            // message is empty.
            EXPECT_STREQ(c.Refused, "") << "translated: " << c.Sql.left(60).toStdString();
        } catch (const EAccessSqlError& e) {
            // The whole message is compared, so a text meant to pass also fails here if it is
            // refused.
            EXPECT_EQ(e.Message().toStdString(), (QStringLiteral("Access SQL: ") + tooDeep + QString::fromUtf8(c.Refused)).toStdString())
                << c.Sql.left(60).toStdString();
        }
    }
}

TEST(AccessTranslation, EngineFunctionsCanBeCalledByTheirNames)
{
    // What the registration gives SQL written for the engine itself (the translation writes CASE for
    // IIf and COALESCE for Nz).
    DialectDatabase db;
    sqlite3_stmt* st = nullptr;
    // Nz without a second argument gives an empty string, not NULL. AccIsNull answers -1 but
    // AccLike 1. Day 38051 is 5 March 2004, and the half day in 38051.5 leaves the year alone. In
    // the pattern, * takes the middle and # the digit 7.
    ASSERT_EQ(sqlite3_prepare_v2(db.Db(),
                                 "SELECT IIf(1 > 2, 'a', 'b'), Nz(NULL, 5), Nz(NULL), AccIsNull(NULL), AccFormat(38051, 'yyyy-mm-dd'), "
                                 "AccLike('Paddock 7', 'pad*#'), Year(38051.5)",
                                 -1, &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    QStringList values;
    for (int i = 0; i < sqlite3_column_count(st); ++i)
        values << DialectDatabase::Render(ColumnValue(st, i));
    sqlite3_finalize(st);
    EXPECT_EQ(values, (QStringList{"b", "5", "", "-1", "2004-03-05", "1", "2004"}));
}

// Maße + 1 uses an alias of the same list, which SQLite does not resolve there, so the aliased
// expression is written in. A plus sign is dropped, leaving +a a plain column that uses up no
// number, so a MOD 3 gets Expr1004. In the last text U+017F folds to s and U+212A to k; the escape
// takes exactly four digits, so the E after it is a letter.
TEST(AccessTranslation, KeywordsLiteralsSymbolsAndNamesAreReadAsWritten)
{
    // Keywords in any case (a letter outside ASCII compares by its case folding), literals with
    // doubled quotes, every operator, and names with letters outside ASCII, which compare without
    // case when two columns of a list share a name.
    ExpectEachWritten({
        {"sElEcT a fRoM t wHeRe b = 1 oRdEr By a DeSc",
             "SELECT [a] FROM [t] WHERE ([b] = 1) ORDER BY [a] DESC"},
        {"SELECT '', 'it''s', '''', \"a\"\"b\", 'x''''y', \"\", 'é''ß'",
             "SELECT '' AS [Expr1000], 'it''s' AS [Expr1001], '''' AS [Expr1002], 'a\"b' AS [Expr1003], 'x''''y' AS [Expr1004], '' AS [Expr1005], 'é''ß' AS [Expr1006]"},
        {"SELECT a FROM t WHERE b <= 1 AND c >= 2 AND d <> 3 AND e != 4 AND f < 5 AND g > 6 AND h = 7",
             "SELECT [a] FROM [t] WHERE (([b] <= 1) AND ([c] >= 2) AND ([d] <> 3) AND ([e] <> 4) AND ([f] < 5) AND ([g] > 6) AND ([h] = 7))"},
        {"SELECT a \\ 2, a ^ -2, a & 'x' & b, -a, +a, a MOD 3, a / 2, a * 2, a - 1, a + 1 FROM t",
             "SELECT AccIntDiv([a], 2) AS [Expr1000], AccPow([a], (-2)) AS [Expr1001], AccConcat([a], 'x', [b]) AS [Expr1002], (-[a]) AS [Expr1003], [a], AccMod([a], 3) AS [Expr1004], ([a] * 1.0 / 2) AS [Expr1005], ([a] * 2) AS [Expr1006], ([a] - 1) AS [Expr1007], ([a] + 1) AS [Expr1008] FROM [t]"},
        {"SELECT t.Name, u.NAME, t.Maß, u.MAß, Größe AS Maße, Maße + 1 AS Mehr FROM t, u",
             "SELECT [t].[Name] AS [t.Name], [u].[NAME] AS [u.NAME], [t].[Maß] AS [t.Maß], [u].[MAß] AS [u.MAß], [Größe] AS [Maße], (([Größe]) + 1) AS [Mehr] FROM [t], [u]"},
        {"SELECT Key, Größe FROM t WHERE Key IS NOT NULL AND Größe NOT LIKE 'a*' ORDER BY Key",
             "SELECT [Key], [Größe] FROM [t] WHERE (([Key] IS NOT NULL) AND ([Größe] NOT LIKE 'a%')) ORDER BY [Key]"},
        {"\u017FELECT a FROM t WHERE b LI\u212AE 'x'", "SELECT [a] FROM [t] WHERE ([b] LIKE 'x')"},
    });
}

TEST(AccessTranslation, TranslationsOnSeveralThreadsAtOnceWriteWhatOneThreadWrites)
{
    // Each thread keeps the room of its translations' tokens and nodes for its next one: texts
    // large and small, refused and translated, in different orders on several threads write the same
    // as on this thread alone.
    QStringList texts;
    QStringList items;
    // These columns make the first text far larger than the rest, so a thread moves between large
    // and small texts.
    for (int i = 0; i < 300; ++i)
        items << QStringLiteral("IIf([a%1] > %1, [b%1] & 'x', Nz(c%1, 0)) AS n%1").arg(i);
    texts << QStringLiteral("SELECT ") + items.join(QStringLiteral(", ")) + QStringLiteral(" FROM t WHERE k = :Key")
          << QStringLiteral("SELECT a FROM t WHERE b = 'x")
          << QStringLiteral("SELECT T.x, U.y FROM T INNER JOIN U ON T.k = U.k WHERE T.z BETWEEN 1 AND 2 ORDER BY 1")
          << QStringLiteral("TRANSFORM Sum(Qty) SELECT Crop FROM Sales GROUP BY Crop PIVOT Month IN ('Jan', 'Feb')")
          << QStringLiteral("SELECT (((((a + b) * c) - d) / e) ^ -f) FROM t WHERE NOT x IN (SELECT y FROM u)")
          << QStringLiteral("UPDATE t SET a = a + 1 WHERE b = (SELECT Max(c) FROM u WHERE u.k = t.k)");
    // A refusal becomes a string, so refused and translated texts compare alike, and it does not
    // leave a thread as an exception, which would end the program.
    auto written = [](const QString& sql) {
        try {
            const TTranslation t = Translate(sql);
            return t.Sql().join(u'\n') + u'|' + t.Params.join(u'|');
        } catch (const EAccessSqlError& e) {
            return QStringLiteral("error ") + e.Message();
        }
    };
    // Worked out before the other threads start, which then only compare against it.
    QStringList expected;
    for (const QString& sql : texts)
        expected << written(sql);
    constexpr int Threads = 4;
    // One list per thread lets them write without a lock; the expectations are checked on this
    // thread after the joins.
    std::vector<QStringList> results(Threads);
    std::vector<std::thread> threads;
    // n is captured by value because the loop goes on changing it. The rest is captured by
    // reference and stays valid because the joins come before the function ends.
    for (int n = 0; n < Threads; ++n)
        threads.emplace_back([&, n] {
            for (int round = 0; round < 20; ++round)
                for (qsizetype i = 0; i < texts.size(); ++i) {
                    // With six texts, thread 1 starts round 0 at text 1 and wraps to text 0 at i =
                    // 5. The shifted start puts different texts side by side, and a round still
                    // covers each text once.
                    const qsizetype k = (i + n + round) % texts.size();
                    if (written(texts[k]) != expected[k])
                        results[size_t(n)] << texts[k].left(60);
                }
        });
    for (std::thread& t : threads)
        t.join();
    for (int n = 0; n < Threads; ++n)
        EXPECT_TRUE(results[size_t(n)].isEmpty()) << "thread " << n << ": " << results[size_t(n)].join(u'\n').toStdString();
}

TEST(AccessTranslation, TheTranslationOutlivesItsText)
{
    // Names and literals are read without copies of the text; what the translation keeps of them
    // (parameters, files, tables, indexes and their columns, headings) must not change when the text
    // is overwritten and freed.
    auto render = [](const TTranslation& t) {
        // Gathers the kept strings into one list, so a string still pointing into the old text
        // would show as a difference.
        QStringList out;
        out << t.Params.join(u'|') << t.Crosstab.RowSql << t.Crosstab.CellSql << t.Crosstab.EmptyCellSql
            << t.Crosstab.Headings.join(u'|');
        for (const TStatement& s : t.Statements)
            out << s.Sql << s.Table << s.SelectSql << s.Index << s.Columns.join(u'|');
        for (const TExternalDatabase& e : t.Externals)
            out << e.FileName << e.Alias;
        return out;
    };
    for (const char* sql : {"SELECT a FROM t WHERE b = :Name AND c = :Other",
                            "SELECT * FROM Work IN 'other.mdb' WHERE Note = 'plain'",
                            "CREATE UNIQUE INDEX ByName ON Paddock (Farm, Name DESC)",
                            "DROP INDEX ByName ON Paddock",
                            "SELECT Crop, Area INTO Copied FROM Paddock",
                            "TRANSFORM Sum(Qty) SELECT Crop FROM Sales GROUP BY Crop PIVOT Month IN ('Jan', 'Feb', 3)"}) {
        const QString kept = QString::fromUtf8(sql);
        const QStringList expected = render(Translate(kept));
        // Built from pointer and length to get a buffer of its own. A plain copy would share the
        // buffer of kept, and fill would then detach and leave the characters Translate had read
        // untouched.
        QString text(kept.constData(), kept.size());
        const TTranslation t = Translate(text);
        // Overwrites in place, so a leftover view would read as @ signs; the next line lets the
        // buffer go.
        text.fill(u'@');
        text = QString();
        EXPECT_EQ(render(t), expected) << sql;
    }
}
