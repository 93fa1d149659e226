// Parser of Access SQL texts into the statements and expressions of the syntax tree.

#include "src/Platform/Data/AccessSqlTree.h"
#include "src/Platform/Data/ParseDepth.h"

#include <QSet>
#include <QVarLengthArray>

namespace AccessSql::Tree {

namespace {

// The token list of the last parse on this thread, kept for its room: every query of the program is
// parsed, and a long text's tokens would otherwise take a large block of the heap each time. A parse
// begun inside another finds it taken and makes its own.
thread_local std::vector<Token> SpareTokens;
// The most tokens whose room is kept between parses.
constexpr size_t KeptTokenRoom = 8192;

// Recursive descent over a token list made once, in the constructor: the methods only move FPos
// along it and look ahead with Peek. ParseAll loops over ParseStatement, which picks a method by
// the first word; those methods fill the Statement and come down to ParseSelect, ParseTableList
// and ParseExpr for the shared parts. Each method starts at the first token of its construct and
// leaves the position on the first token it doesn't take, so the caller decides whether what
// follows is allowed. Errors leave by exception through FailAt.
class Parser {
public:
    // The text is held by reference and has to outlive the parser. A parser of text nested in
    // another text passes the depth and nesting already reached, so that both count against the
    // same limits.
    Parser(const QString& text, TNodes& nodes, int depth = 0, int nesting = 0)
        : FText(text), FNodes(nodes), FTokens(std::move(SpareTokens)), FLevels([this](const QString& why) { Unexpected(why); }, depth, nesting)
    {
        Tokenize(text, FTokens);
    }
    ~Parser()
    {
        // A list grown beyond the limit is freed with the parser. Otherwise clear keeps the
        // capacity, and the next parser on the thread takes it over with no tokens in it.
        if (FTokens.capacity() <= KeptTokenRoom) {
            FTokens.clear();
            SpareTokens = std::move(FTokens);
        }
    }
    // The callback given to FLevels holds this; a copy would report its depth errors at the
    // position of the parser it was copied from.
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    // Empty statements are skipped, so a text of nothing but semicolons gives an empty result.
    std::vector<Statement> ParseAll()
    {
        std::vector<Statement> result;
        for (;;) {
            while (Peek().IsSymbol(";"))
                Next();
            if (Peek().Kind == TokKind::End)
                break;
            result.push_back(ParseStatement());
            if (Peek().Kind == TokKind::End || Peek().IsSymbol(";"))
                continue;
            // The semicolon between statements is optional when the next token can begin a
            // statement: "DROP TABLE a DROP TABLE b" gives two. Other leftover text is an error
            // here, which is how clauses in the wrong order come to be rejected.
            if (!AtStatementStart())
                FailAt(FText, Peek().Pos, QStringLiteral("unexpected text after the end of the statement"));
        }
        return result;
    }

private:
    // Used for error reports by FailAt; the parsing itself reads the tokens.
    const QString& FText;
    TNodes& FNodes;
    std::vector<Token> FTokens;
    // Index of the next token to read. It stays below FTokens.size(), because Next doesn't step
    // past the closing End token.
    size_t FPos = 0;
    // Counts how deep the parse has gone. Methods declare a Level for their scope and call Nest on
    // it for recursion, or Chain for each link of a left-deep tree built in a loop.
    TParseDepth FLevels;
    using Level = TParseDepth::TLevel;

    // The token at the position (never past the End token that closes the list).
    const Token& Peek() const { return FTokens[FPos]; }
    const Token& Peek(size_t ahead) const
    {
        // Looking beyond the end yields the End token, so callers can test several tokens ahead
        // without checking how many are left. This relies on the list holding at least that token.
        const size_t i = std::min(FPos + ahead, FTokens.size() - 1);
        return FTokens[i];
    }
    // The token at the position, which then moves on (the tokens stay where they are).
    const Token& Next()
    {
        // The reference stays valid for the rest of the parse, since the list isn't changed after
        // the constructor. Callers depend on this when they read a token's text or position after
        // parsing further.
        const Token& t = FTokens[FPos];
        if (FPos + 1 < FTokens.size())
            ++FPos;
        return t;
    }
    // The Accept methods pass the token only when it matches and otherwise leave the position
    // alone, so they can be tried one after another. The Expect methods build on them and throw on
    // a mismatch.
    bool AcceptWord(const char* w)
    {
        if (Peek().IsWord(w)) {
            Next();
            return true;
        }
        return false;
    }
    // Whether the token at the position is the operator, which is then passed.
    bool AcceptOp(TokOp op)
    {
        if (Peek().Op == op) {
            Next();
            return true;
        }
        return false;
    }
    bool AcceptSymbol(const char* s)
    {
        if (Peek().IsSymbol(s)) {
            Next();
            return true;
        }
        return false;
    }
    void ExpectWord(const char* w)
    {
        if (!AcceptWord(w))
            FailAt(FText, Peek().Pos, QStringLiteral("%1 expected").arg(QLatin1String(w)));
    }
    void ExpectSymbol(const char* s)
    {
        if (!AcceptSymbol(s))
            FailAt(FText, Peek().Pos, QStringLiteral("\"%1\" expected").arg(QLatin1String(s)));
    }
    [[noreturn]] void Unexpected(const QString& what)
    {
        FailAt(FText, Peek().Pos, what);
    }

    bool AtStatementStart() const
    {
        const Token& t = Peek();
        if (t.Kind == TokKind::Word) {
            for (const char* w : {"SELECT", "TRANSFORM", "INSERT", "UPDATE", "DELETE", "CREATE", "DROP", "ALTER", "EXEC", "EXECUTE"})
                if (t.IsWord(w))
                    return true;
        }
        // An opening parenthesis counts only with SELECT right behind it, as in "(SELECT a FROM t)
        // UNION ...".
        return t.IsSymbol("(") && Peek(1).IsWord("SELECT");
    }

    QString ParseName(const char* what)
    {
        // A bracketed name is taken whatever its text, while a bare word must not be reserved.
        // This is what keeps a following clause keyword from being read as a name.
        const Token& t = Peek();
        if (t.Kind == TokKind::Bracket || (t.Kind == TokKind::Word && !t.IsReserved()))
            return Next().Text;
        Unexpected(QStringLiteral("%1 expected").arg(QLatin1String(what)));
    }

    // A name with optional qualifiers: a.b.c
    QStringList ParseQualifiedName(const char* what)
    {
        // The object's own name is the last part, which callers fetch with last(). "a.b" gives two
        // parts; "db..t" gives three, with an empty one in the middle. A dot is passed only when a
        // name follows, so for "t.*" the ".*" stays for the caller (ParseDelete).
        QStringList parts;
        parts.reserve(2);
        parts << ParseName(what);
        for (;;) {
            if (Peek().IsSymbol(".") && Peek(1).IsName()) {
                Next();
                parts << ParseName(what);
            } else if (Peek().IsSymbol(".") && Peek(1).IsSymbol(".") && Peek(2).IsName()) {
                // db..table of the server dialect: the owner left out.
                Next();
                Next();
                parts << QString() << ParseName(what);
            } else {
                break;
            }
        }
        return parts;
    }

    QString ParseFileLiteral()
    {
        if (Peek().Kind != TokKind::String)
            Unexpected(QStringLiteral("the database file of IN expected as a text literal"));
        return Next().Text;
    }

    Statement ParseStatement()
    {
        Statement s;
        // Taken before anything is passed, so that it marks the first token of the statement.
        s.Pos = Peek().Pos;
        const Token& t = Peek();
        if (t.IsWord("SELECT") || t.IsSymbol("(")) {
            s.StmtKind = Statement::SelectStmt;
            s.Query = ParseSelect();
        } else if (t.IsWord("TRANSFORM")) {
            ParseTransform(s);
        } else if (t.IsWord("INSERT")) {
            ParseInsert(s);
        } else if (t.IsWord("UPDATE")) {
            ParseUpdate(s);
        } else if (t.IsWord("DELETE")) {
            ParseDelete(s);
        } else if (t.IsWord("CREATE")) {
            ParseCreate(s);
        } else if (t.IsWord("DROP")) {
            ParseDrop(s);
        } else if (t.IsWord("ALTER")) {
            ParseAlter(s);
        } else if (t.IsWord("EXEC") || t.IsWord("EXECUTE")) {
            ParseExec(s);
        } else if (t.IsWord("PARAMETERS")) {
            // Named separately to give a message with the alternative; without this branch the
            // word would get the general error below.
            Unexpected(QStringLiteral("PARAMETERS declarations are not supported; use :Name parameters"));
        } else {
            Unexpected(QStringLiteral("a statement (SELECT, INSERT, UPDATE, DELETE, TRANSFORM, CREATE, DROP, ALTER) expected"));
        }
        return s;
    }

    // --- Queries ----------------------------------------------------------------------------------

    SelectPtr ParseSelect()
    {
        // Queries nest through subqueries and parentheses, and each one passes here, so counting
        // at this place bounds that recursion.
        Level nest(FLevels);
        nest.Nest();
        auto q = FNodes.NewSelect();
        q->Parts.push_back(ParseCoreOrParenthesised());
        while (AcceptWord("UNION")) {
            // UnionAll has one entry fewer than Parts: entry i tells how part i + 1 is joined to
            // what precedes it. "A UNION ALL B UNION C" gives three parts and {true, false}.
            q->UnionAll.push_back(AcceptWord("ALL"));
            q->Parts.push_back(ParseCoreOrParenthesised());
        }
        // With a single part the ORDER BY stays in that part's core, and the query's own OrderBy
        // is left empty. Readers of the tree have to look in the place that fits the number of
        // parts.
        if (q->Parts.size() > 1) {
            // The ORDER BY written after the last part orders the whole union.
            q->OrderBy = std::move(q->Parts.back().OrderBy);
            q->Parts.back().OrderBy.clear();
            // Reached when the last part stood in parentheses, as in "... UNION (SELECT b FROM u)
            // ORDER BY 1": ParseCore ended at the parenthesis and couldn't take this clause. If an
            // ORDER BY was already moved up from inside the parentheses, a second one is refused.
            if (Peek().IsWord("ORDER")) {
                if (!q->OrderBy.empty())
                    Unexpected(QStringLiteral("a second ORDER BY"));
                q->OrderBy = ParseOrderBy();
            }
        }
        return q;
    }

    SelectCore ParseCoreOrParenthesised()
    {
        if (Peek().IsSymbol("(") && Peek(1).IsWord("SELECT")) {
            Next();
            SelectPtr inner = ParseSelect();
            ExpectSymbol(")");
            // The result is one SelectCore, which has no room for several parts. Parentheses
            // around a single SELECT leave no trace in the tree.
            if (inner->Parts.size() != 1)
                Unexpected(QStringLiteral("a UNION inside parentheses within a UNION is not supported"));
            return inner->Parts.front();
        }
        return ParseCore();
    }

    SelectCore ParseCore()
    {
        SelectCore core;
        ExpectWord("SELECT");
        // ALL, DISTINCT, DISTINCTROW and TOP are taken in any order and may repeat; for a repeated
        // TOP the last number counts.
        for (;;) {
            if (AcceptWord("ALL"))
                continue;
            if (AcceptWord("DISTINCT")) {
                core.Distinct = true;
                continue;
            }
            if (AcceptWord("DISTINCTROW")) {
                core.DistinctRow = true;
                continue;
            }
            if (Peek().IsWord("TOP")) {
                Next();
                // TOP (n) of the server dialect.
                const bool parenthesised = Peek().IsSymbol("(") && Peek(1).Kind == TokKind::Number && Peek(2).IsSymbol(")");
                // The opening parenthesis is passed only if the tokens are exactly "(", a number
                // and ")". That is why the closing one can be passed below without a test.
                if (parenthesised)
                    Next();
                if (Peek().Kind != TokKind::Number)
                    Unexpected(QStringLiteral("a number after TOP expected"));
                core.HasTop = true;
                // The number is kept as written; its value isn't checked here.
                core.Top = Next().Text;
                if (parenthesised)
                    Next();
                core.TopPercent = AcceptWord("PERCENT");
                continue;
            }
            break;
        }
        do {
            SelectItem item;
            // Only a bare * is handled here. "t.*" goes through ParseExpr and comes back from
            // ParseNameRef as a Star node with its name parts.
            if (Peek().IsSymbol("*")) {
                const int pos = Next().Pos;
                item.Value = FNodes.NewExpr(ExprKind::Star, QString(), pos);
            } else {
                item.Value = ParseExpr();
                if (AcceptWord("AS"))
                    item.Alias = ParseAlias();
                else if (Peek().Kind == TokKind::Bracket || (Peek().Kind == TokKind::Word && !Peek().IsReserved()))
                    item.Alias = Next().Text; // an alias written without AS
            }
            core.Items.push_back(item);
        } while (AcceptSymbol(","));
        // The clauses are tried in one fixed order and all are optional. One out of order is left
        // unread, and the caller then fails on it.
        if (AcceptWord("INTO")) {
            core.HasInto = true;
            core.IntoTable = ParseQualifiedName("a table name after INTO");
            if (AcceptWord("IN")) {
                core.IntoHasFile = true;
                core.IntoFile = ParseFileLiteral();
            }
        }
        if (AcceptWord("FROM"))
            core.From = ParseTableList();
        if (AcceptWord("WHERE"))
            core.Where = ParseExpr();
        if (Peek().IsWord("GROUP")) {
            Next();
            ExpectWord("BY");
            do
                core.GroupBy.push_back(ParseExpr());
            while (AcceptSymbol(","));
        }
        if (AcceptWord("HAVING"))
            core.Having = ParseExpr();
        if (Peek().IsWord("ORDER"))
            core.OrderBy = ParseOrderBy();
        return core;
    }

    QString ParseAlias()
    {
        // After AS even reserved words and text literals are accepted, since nothing but a name
        // can stand there. An alias without AS has to be unreserved, or the FROM after the last
        // item would be taken for one.
        const Token& t = Peek();
        if (t.Kind == TokKind::Bracket || t.Kind == TokKind::Word || t.Kind == TokKind::String)
            return Next().Text;
        Unexpected(QStringLiteral("a name after AS expected"));
    }

    std::vector<OrderItem> ParseOrderBy()
    {
        ExpectWord("ORDER");
        ExpectWord("BY");
        std::vector<OrderItem> items;
        do {
            OrderItem o;
            o.Value = ParseExpr();
            // ASC is passed without being recorded, since ascending is what an item without a word
            // means.
            if (AcceptWord("DESC"))
                o.Descending = true;
            else
                AcceptWord("ASC");
            items.push_back(o);
        } while (AcceptSymbol(","));
        return items;
    }

    std::vector<TableRefPtr> ParseTableList()
    {
        std::vector<TableRefPtr> list;
        do
            list.push_back(ParseJoin());
        while (AcceptSymbol(","));
        return list;
    }

    void ParseExternal(TableRef& ref)
    {
        ref.HasExternal = true;
        ref.ExternalFile = ParseFileLiteral();
    }

    TableRefPtr ParseJoin()
    {
        // Joins are read left to right, each taking the tree so far as its left side: "a INNER
        // JOIN b ON x LEFT JOIN c ON y" becomes a LEFT join whose left side is the INNER join of a
        // and b. With no join word the plain table is returned.
        TableRefPtr left = ParseTablePrimary();
        Level chain(FLevels);
        for (;;) {
            QString type;
            if (Peek().IsWord("INNER") && Peek(1).IsWord("JOIN")) {
                Next();
                type = QStringLiteral("INNER");
            } else if (Peek().IsWord("LEFT") || Peek().IsWord("RIGHT")) {
                // LEFT and RIGHT are passed at once, because OUTER may stand between them and
                // JOIN. INNER is passed only with JOIN directly behind it.
                type = Next().Text.toUpper();
                AcceptWord("OUTER");
                if (!Peek().IsWord("JOIN"))
                    Unexpected(QStringLiteral("JOIN expected"));
            } else if (Peek().IsWord("JOIN")) {
                type = QStringLiteral("INNER");
            } else {
                break;
            }
            ExpectWord("JOIN");
            // The tree grows one level deeper on the left with each join although this loop
            // doesn't recurse, so each join is counted for the sake of code that later walks the
            // tree.
            chain.Chain();
            auto join = FNodes.NewTableRef();
            join->RefKind = TableRef::Join;
            join->JoinType = type;
            join->Left = left;
            join->Right = ParseTablePrimary();
            ExpectWord("ON");
            join->On = ParseExpr();
            // The ON condition stops before this IN because OperatorLevel takes IN for an operator
            // only when a parenthesis follows. In "ON a.x = b.x IN 'f'" the file therefore belongs
            // to the join.
            if (Peek().IsWord("IN") && Peek(1).Kind == TokKind::String) {
                Next();
                ParseExternal(*join);
            }
            left = join;
        }
        return left;
    }

    TableRefPtr ParseTablePrimary()
    {
        auto ref = FNodes.NewTableRef();
        Level nest(FLevels);
        if (Peek().IsSymbol("(")) {
            nest.Nest();
            // Past this parenthesis stands a query, or a join that may be a single table. For a
            // join no node is made for the parentheses: the inner reference replaces ref, and an
            // alias or file after the closing parenthesis is set on it.
            Next();
            if (Peek().IsWord("SELECT")) {
                ref->RefKind = TableRef::Subquery;
                ref->Sub = ParseSelect();
                ExpectSymbol(")");
            } else {
                // "((SELECT ...) AS J INNER JOIN ...)" is a join that starts with a subquery;
                // "((SELECT ...) UNION (SELECT ...))" a subquery: the first reading that parses wins.
                const size_t start = FPos;
                try {
                    TableRefPtr inner = ParseJoin();
                    ExpectSymbol(")");
                    ref = inner;
                } catch (const EAccessSqlError&) {
                    // The second reading is tried only if the text starts with "((SELECT";
                    // otherwise the first error is the one to report. The token at start + 1
                    // exists, because the one at start is a parenthesis and so not the closing End
                    // token.
                    if (!(FTokens[start].IsSymbol("(") && FTokens[start + 1].IsWord("SELECT")))
                        throw;
                    // Goes back to the inner parenthesis, so that ParseSelect reads the whole
                    // union from its first part. For "((SELECT a FROM t) UNION (SELECT b FROM u))"
                    // the first reading fails at UNION.
                    FPos = start;
                    ref->RefKind = TableRef::Subquery;
                    ref->Sub = ParseSelect();
                    ExpectSymbol(")");
                }
            }
        } else if (Peek().Kind == TokKind::Bracket && Peek().Text.trimmed().startsWith(QLatin1String("SELECT "), Qt::CaseInsensitive)
                   && Peek(1).IsSymbol(".")) {
            // [SELECT ...]. AS alias, the form in which Access stores subqueries of a FROM clause.
            const Token& inner = Next();
            Next();
            ref->RefKind = TableRef::Subquery;
            // The nested parser makes its nodes in the same FNodes, so the query can be linked
            // into this tree. It refers to the text inside the token, which this parser's list
            // keeps in place meanwhile.
            Parser sub(inner.Text, FNodes, FLevels.Depth(), FLevels.Nesting());
            std::vector<Statement> st = sub.ParseAll();
            // ParseAll skips semicolons, so "[SELECT a FROM t;]." is accepted, but a second
            // statement or one that isn't a query is refused.
            if (st.size() != 1 || st.front().StmtKind != Statement::SelectStmt)
                FailAt(FText, inner.Pos, QStringLiteral("a query expected inside the brackets"));
            ref->Sub = st.front().Query;
        } else {
            ref->RefKind = TableRef::Table;
            ref->Name = ParseQualifiedName("a table name");
        }
        // IN 'file' and [AS] alias, in either order.
        for (;;) {
            if (Peek().IsWord("IN") && Peek(1).Kind == TokKind::String) {
                Next();
                ParseExternal(*ref);
                continue;
            }
            // Once an alias is set no other is looked for, and a further name is left to the
            // caller.
            if (ref->Alias.isEmpty()) {
                if (AcceptWord("AS")) {
                    ref->Alias = ParseName("an alias");
                    continue;
                }
                // A keyword that can follow a table has to count as reserved, or it would be taken
                // for an alias here.
                if (Peek().Kind == TokKind::Bracket || (Peek().Kind == TokKind::Word && !Peek().IsReserved())) {
                    ref->Alias = Next().Text;
                    continue;
                }
            }
            break;
        }
        return ref;
    }

    void ParseTransform(Statement& s)
    {
        s.StmtKind = Statement::Transform;
        ExpectWord("TRANSFORM");
        s.Cell = ParseExpr();
        // The alias of the cell value is read but not kept.
        if (AcceptWord("AS"))
            ParseAlias();
        s.Core = ParseCore();
        if (s.Core.HasInto)
            Unexpected(QStringLiteral("INTO in a crosstab is not supported"));
        ExpectWord("PIVOT");
        // Read below the comparison level, because ParseExpr would take "IN (...)" as an operator:
        // in "PIVOT q IN (1, 2)" the list holds the column headings and goes into PivotIn.
        s.Pivot = ParseConcatLevel();
        if (Peek().IsWord("IN") && Peek(1).IsSymbol("(")) {
            Next();
            Next();
            s.PivotHasIn = true;
            do
                s.PivotIn.push_back(ParseExpr());
            while (AcceptSymbol(","));
            ExpectSymbol(")");
        }
        // Checked after PIVOT has been read, so the error is placed at the end of the statement.
        if (s.Core.GroupBy.empty())
            Unexpected(QStringLiteral("a crosstab needs a GROUP BY clause"));
    }

    void ParseInsert(Statement& s)
    {
        s.StmtKind = Statement::Insert;
        ExpectWord("INSERT");
        ExpectWord("INTO");
        s.Target = ParseQualifiedName("a table name after INSERT INTO");
        // The file may stand before or after the column list, hence the two calls. When neither
        // place has one the statement is left unchanged.
        auto targetFile = [&] {
            if (Peek().IsWord("IN") && Peek(1).Kind == TokKind::String) {
                Next();
                s.TargetHasFile = true;
                s.TargetFile = ParseFileLiteral();
            }
        };
        targetFile();
        // A parenthesis with SELECT behind it opens the query to insert from, not a list of
        // columns.
        if (Peek().IsSymbol("(") && !Peek(1).IsWord("SELECT")) {
            Next();
            do {
                QStringList col = ParseQualifiedName("a column name");
                // Only the column's own name is kept: "t.a" is stored as "a".
                s.Columns << col.last();
            } while (AcceptSymbol(","));
            ExpectSymbol(")");
        }
        targetFile();
        if (AcceptWord("VALUES")) {
            // The first row goes into Values and later ones into MoreValues. "VALUES (1, 2), (3,
            // 4)" leaves {1, 2} in Values and one row {3, 4} in MoreValues.
            ExpectSymbol("(");
            do
                s.Values.push_back(ParseExpr());
            while (AcceptSymbol(","));
            ExpectSymbol(")");
            // Further rows, as many values each as the first.
            while (AcceptSymbol(",")) {
                ExpectSymbol("(");
                std::vector<ExprPtr> row;
                do
                    row.push_back(ParseExpr());
                while (AcceptSymbol(","));
                if (row.size() != s.Values.size())
                    Unexpected(QStringLiteral("a row of %1 values").arg(s.Values.size()));
                ExpectSymbol(")");
                s.MoreValues.push_back(std::move(row));
            }
        } else if (Peek().IsWord("SELECT") || Peek().IsSymbol("(")) {
            s.Query = ParseSelect();
        } else {
            Unexpected(QStringLiteral("VALUES or SELECT expected"));
        }
    }

    void ParseUpdate(Statement& s)
    {
        s.StmtKind = Statement::Update;
        ExpectWord("UPDATE");
        s.From = ParseTableList();
        ExpectWord("SET");
        do {
            Assignment a;
            // The left side is read as a name and the "=" separately; read as one expression, "a =
            // 1" would become a comparison.
            a.Column = ParseQualifiedName("a column to set");
            ExpectSymbol("=");
            a.Value = ParseExpr();
            s.Sets.push_back(a);
        } while (AcceptSymbol(","));
        if (Peek().IsWord("FROM")) {
            // UPDATE t SET ... FROM t INNER JOIN u ON ... of the server dialect: t names a table (or
            // alias) of the FROM clause, and unqualified columns to set are t's.
            Next();
            if (s.From.size() != 1 || s.From.front()->RefKind != TableRef::Table)
                Unexpected(QStringLiteral("UPDATE ... FROM names one table to update"));
            // Worked out before From is replaced below. An alias wins over the table name, because
            // the columns are then qualified by the alias: "UPDATE t SET x = 1 FROM t INNER JOIN u
            // ON ..." turns the column "x" into "t", "x".
            const QString target = s.From.front()->Alias.isEmpty() ? s.From.front()->Name.last() : s.From.front()->Alias;
            s.From = ParseTableList();
            for (Assignment& a : s.Sets)
                if (a.Column.size() == 1)
                    a.Column.prepend(target);
        }
        if (AcceptWord("WHERE"))
            s.Where = ParseExpr();
    }

    // EXEC [owner.]procedure [argument, ...] of the server dialect.
    void ParseExec(Statement& s)
    {
        s.StmtKind = Statement::Exec;
        // Passes EXEC or EXECUTE; ParseStatement has already tested which words may stand here.
        Next();
        s.Target = ParseQualifiedName("a procedure name");
        // Anything but the end or a semicolon is read as the first argument, so a call without
        // arguments needs the semicolon if another statement follows.
        if (Peek().Kind != TokKind::End && !Peek().IsSymbol(";")) {
            do
                s.Values.push_back(ParseExpr());
            while (AcceptSymbol(","));
        }
    }

    // The type of CAST and CONVERT: a name with optional arguments ("varchar(40)", "[varchar](40)").
    QString ParseTypeName()
    {
        // The text is put together again from the tokens, so the spacing of the source doesn't
        // matter: "decimal(10, 2)" becomes "decimal(10,2)".
        QString type = ParseName("a type name");
        if (Peek().IsSymbol("(")) {
            Next();
            QStringList args;
            do {
                if (Peek().Kind != TokKind::Number && !Peek().IsWord("MAX"))
                    Unexpected(QStringLiteral("a size expected"));
                args << Next().Text;
            } while (AcceptSymbol(","));
            ExpectSymbol(")");
            type += QLatin1Char('(') + args.join(QLatin1Char(',')) + QLatin1Char(')');
        }
        return type;
    }

    void ParseDelete(Statement& s)
    {
        s.StmtKind = Statement::Delete;
        ExpectWord("DELETE");
        AcceptWord("DISTINCTROW");
        if (AcceptSymbol("*")) {
            // DELETE * FROM t
        } else if (!Peek().IsWord("FROM")) {
            s.DeleteTarget = ParseQualifiedName("the table to delete from");
            // ParseQualifiedName stops before a dot that has no name behind it, which leaves the
            // ".*" of "DELETE t.* FROM t" to be passed here.
            if (AcceptSymbol(".") || AcceptSymbol("!"))
                ExpectSymbol("*");
        }
        // Without FROM the target itself becomes the only table. If other text follows the target,
        // FROM is required, and the tables listed there may differ from the target, as when rows
        // are picked through a join.
        if (!s.DeleteTarget.isEmpty() && (Peek().IsWord("WHERE") || Peek().Kind == TokKind::End || Peek().IsSymbol(";"))) {
            // DELETE t WHERE ...: the table without FROM.
            auto ref = FNodes.NewTableRef();
            ref->Name = s.DeleteTarget;
            s.From = {ref};
        } else {
            ExpectWord("FROM");
            s.From = ParseTableList();
        }
        if (AcceptWord("WHERE"))
            s.Where = ParseExpr();
    }

    // --- Definitions ------------------------------------------------------------------------------

    QStringList ParseColumnList(std::vector<bool>* descending = nullptr)
    {
        ExpectSymbol("(");
        QStringList cols;
        do {
            // The directions are appended in step with the columns, so entry i of descending
            // belongs to column i. That holds only if the caller passes an empty vector. Key
            // constraints pass none, and their ASC and DESC are read without effect.
            cols << ParseQualifiedName("a column name").last();
            bool desc = false;
            if (AcceptWord("DESC"))
                desc = true;
            else
                AcceptWord("ASC");
            if (descending)
                descending->push_back(desc);
        } while (AcceptSymbol(","));
        ExpectSymbol(")");
        return cols;
    }

    ColumnDef ParseColumnDef()
    {
        ColumnDef c;
        c.Name = ParseName("a column name");
        // Reserved words are allowed, since a type is required at this place; a bracketed type is
        // not.
        if (Peek().Kind != TokKind::Word)
            Unexpected(QStringLiteral("a column type expected"));
        c.Type = Next().Text.toUpper();
        // Two-word types: LONG TEXT, LONG BINARY, DOUBLE PRECISION
        if ((c.Type == QLatin1String("LONG") && (Peek().IsWord("TEXT") || Peek().IsWord("BINARY")))
            || (c.Type == QLatin1String("DOUBLE") && Peek().IsWord("PRECISION")))
            c.Type += Next().Text.toUpper();
        // The sizes are kept as text in the order written, two of them for "DECIMAL(10, 2)".
        if (AcceptSymbol("(")) {
            do {
                if (Peek().Kind != TokKind::Number)
                    Unexpected(QStringLiteral("a size expected"));
                c.TypeArgs << Next().Text;
            } while (AcceptSymbol(","));
            ExpectSymbol(")");
        }
        // The options may come in any order. The name after CONSTRAINT is dropped, and the PRIMARY
        // or UNIQUE that it names is read by the next round of the loop.
        for (;;) {
            if (Peek().IsWord("NOT") && Peek(1).IsWord("NULL")) {
                Next();
                Next();
                c.NotNull = true;
            } else if (AcceptWord("NULL")) {
            } else if (AcceptWord("CONSTRAINT")) {
                ParseName("a constraint name");
            } else if (Peek().IsWord("PRIMARY")) {
                Next();
                ExpectWord("KEY");
                c.PrimaryKey = true;
            } else if (AcceptWord("UNIQUE")) {
                c.Unique = true;
            } else if (AcceptWord("DEFAULT")) {
                c.HasDefault = true;
                // Only a single operand is read, so a default with a sign or an operator needs
                // parentheses: "DEFAULT (1 + 2)".
                c.Default = ParsePrimary();
            } else {
                break;
            }
        }
        return c;
    }

    void ParseCreate(Statement& s)
    {
        ExpectWord("CREATE");
        if (AcceptWord("TABLE")) {
            s.StmtKind = Statement::CreateTable;
            s.Target = ParseQualifiedName("a table name");
            ExpectSymbol("(");
            do {
                if (AcceptWord("CONSTRAINT")) {
                    // The name of the constraint isn't kept; only its columns reach the statement.
                    ParseName("a constraint name");
                    ParseTableConstraint(s);
                } else if (Peek().IsWord("PRIMARY") || Peek().IsWord("UNIQUE")) {
                    ParseTableConstraint(s);
                } else {
                    s.ColumnDefs.push_back(ParseColumnDef());
                }
            } while (AcceptSymbol(","));
            ExpectSymbol(")");
            return;
        }
        s.StmtKind = Statement::CreateIndex;
        s.Unique = AcceptWord("UNIQUE");
        ExpectWord("INDEX");
        s.Name = ParseName("an index name");
        ExpectWord("ON");
        s.Target = ParseQualifiedName("a table name");
        // Fills Columns and IndexDescending together, one direction for each column.
        s.Columns = ParseColumnList(&s.IndexDescending);
        if (AcceptWord("WITH")) {
            for (;;) {
                if (AcceptWord("PRIMARY")) {
                    s.Primary = true;
                    // The index of a primary key is also unique, so both flags are set and a
                    // reader that tests only Unique still gets it right.
                    s.Unique = true;
                } else if (Peek().IsWord("DISALLOW") || Peek().IsWord("IGNORE")) {
                    // DISALLOW NULL and IGNORE NULL are accepted but leave nothing in the
                    // statement.
                    Next();
                    ExpectWord("NULL");
                } else {
                    break;
                }
            }
        }
    }

    void ParseTableConstraint(Statement& s)
    {
        if (AcceptWord("PRIMARY")) {
            ExpectWord("KEY");
            // Each constraint adds a column list of its own, so a key over two columns is one
            // entry with two names.
            s.PrimaryKeys.push_back(ParseColumnList());
        } else if (AcceptWord("UNIQUE")) {
            s.UniqueKeys.push_back(ParseColumnList());
        } else {
            Unexpected(QStringLiteral("PRIMARY KEY or UNIQUE expected (other constraints are not supported)"));
        }
    }

    void ParseDrop(Statement& s)
    {
        ExpectWord("DROP");
        if (AcceptWord("TABLE")) {
            s.StmtKind = Statement::DropTable;
            s.Target = ParseQualifiedName("a table name");
        } else if (AcceptWord("INDEX")) {
            s.StmtKind = Statement::DropIndex;
            s.Name = ParseName("an index name");
            // Without ON the target stays empty, and only the name of the index is known.
            if (AcceptWord("ON"))
                s.Target = ParseQualifiedName("a table name");
        } else if (AcceptWord("VIEW")) {
            s.StmtKind = Statement::DropView;
            s.Target = ParseQualifiedName("a view name");
        } else {
            Unexpected(QStringLiteral("TABLE, INDEX or VIEW expected after DROP"));
        }
    }

    void ParseAlter(Statement& s)
    {
        ExpectWord("ALTER");
        ExpectWord("TABLE");
        s.Target = ParseQualifiedName("a table name");
        if (AcceptWord("ADD")) {
            if (AcceptWord("CONSTRAINT")) {
                s.StmtKind = Statement::AlterAddConstraint;
                s.Name = ParseName("a constraint name");
                if (AcceptWord("PRIMARY")) {
                    ExpectWord("KEY");
                    s.Primary = true;
                } else {
                    ExpectWord("UNIQUE");
                }
                // Set for both kinds of constraint; Primary tells a primary key from a plain
                // unique one.
                s.Unique = true;
                s.Columns = ParseColumnList(&s.IndexDescending);
                return;
            }
            // The word COLUMN is optional: "ADD c LONG" and "ADD COLUMN c LONG" give the same
            // statement. One statement makes one change.
            AcceptWord("COLUMN");
            s.StmtKind = Statement::AlterAddColumn;
            s.ColumnDefs.push_back(ParseColumnDef());
            return;
        }
        if (AcceptWord("DROP")) {
            if (AcceptWord("CONSTRAINT")) {
                s.StmtKind = Statement::AlterDropConstraint;
                s.Name = ParseName("a constraint name");
                return;
            }
            AcceptWord("COLUMN");
            s.StmtKind = Statement::AlterDropColumn;
            s.Name = ParseName("a column name");
            return;
        }
        Unexpected(QStringLiteral("ADD or DROP expected (other table changes are not supported)"));
    }

    // --- Expressions ------------------------------------------------------------------------------

    ExprPtr Logic(const QString& op, ExprPtr a, ExprPtr b)
    {
        // The node takes the position of its left operand, so a chain of operators points to where
        // its first operand begins.
        auto e = FNodes.NewExpr(ExprKind::Logic, op, a->Pos);
        e->Args = {a, b};
        return e;
    }

    ExprPtr Binary(const QString& op, ExprPtr a, ExprPtr b)
    {
        auto e = FNodes.NewExpr(ExprKind::Binary, op, a->Pos);
        e->Args = {a, b};
        return e;
    }

    // The levels of the operators of expressions, the loosest first. The operands of a level are
    // expressions of the next level: NOT is a prefix of the operands of AND, the signs of those of
    // * and /, and ^ binds an operand and its power (ParsePow).
    enum : int {
        // The order of the values carries meaning: ParseLevel compares them and ParseOperator
        // takes level + 1 for the right operand. The values from LevelImp to LevelAnd, 0 to 4,
        // also index the operator names in ParseOperator.
        LevelImp,
        LevelEqv,
        LevelXor,
        LevelOr,
        LevelAnd,
        LevelNot,
        LevelCompare, // also IS [NOT] NULL, [NOT] LIKE, [NOT] BETWEEN, [NOT] IN (...)
        LevelConcat,
        LevelAdd,
        LevelMod,
        LevelIntDiv,
        LevelMul,
        LevelUnary,
    };

    // The level of the operator at the position; -1 when it is none (or ^).
    int OperatorLevel() const
    {
        // Only looks and passes nothing. The -1 is below every level, so it ends the loop in
        // ParseLevel.
        const Token& t = Peek();
        switch (t.Op) {
        case TokOp::Imp: return LevelImp;
        case TokOp::Eqv: return LevelEqv;
        case TokOp::Xor: return LevelXor;
        case TokOp::Or: return LevelOr;
        case TokOp::And: return LevelAnd;
        case TokOp::Compare:
        case TokOp::Is:
        case TokOp::Like:
        case TokOp::Between:
            return LevelCompare;
        case TokOp::In:
            // An IN without a parenthesis names a database file in a FROM or INTO clause and has
            // to end the expression.
            return Peek(1).IsSymbol("(") ? LevelCompare : -1;
        case TokOp::Not: {
            // NOT LIKE, NOT BETWEEN, NOT IN (...)
            const Token& op = Peek(1);
            // Any other NOT after an operand is no operator, as in a column definition's "DEFAULT
            // 0 NOT NULL".
            if (op.Op == TokOp::Like || op.Op == TokOp::Between || (op.Op == TokOp::In && Peek(2).IsSymbol("(")))
                return LevelCompare;
            return -1;
        }
        case TokOp::Amp: return LevelConcat;
        case TokOp::Plus:
        case TokOp::Minus:
            return LevelAdd;
        case TokOp::Mod: return LevelMod;
        case TokOp::Backslash: return LevelIntDiv;
        case TokOp::Star:
        case TokOp::Slash:
            return LevelMul;
        default:
            return -1;
        }
    }

    ExprPtr ParseExpr()
    {
        Level nest(FLevels);
        nest.Nest();
        return ParseLevel(LevelImp);
    }

    // An expression of the level: its first operand, then the operators of the level and of the
    // levels above it, each the tighter first, left to right. The tree and the depth counted are
    // those of a parser with a function of its own for each level, which counts a chain of one
    // level's operators while that function runs.
    ExprPtr ParseLevel(int lowest)
    {
        ExprPtr l = nullptr;
        // The highest level whose operators the first operand may be followed by.
        int level = LevelMul;
        // A prefix NOT takes everything that binds tighter than AND: "NOT a = b AND c" is (NOT (a
        // = b)) AND c. Afterwards only AND and looser operators may follow, hence LevelAnd. When a
        // tighter level was asked for, NOT is left to ParsePrimary.
        if (lowest <= LevelNot && Peek().Op == TokOp::Not) {
            const int pos = Next().Pos;
            Level nest(FLevels);
            nest.Nest();
            l = FNodes.NewExpr(ExprKind::Not, QString(), pos);
            l->Args = {ParseLevel(LevelNot)};
            level = LevelAnd;
        } else {
            l = ParseUnary();
        }
        for (;;) {
            const int next = OperatorLevel();
            // For "a * b + c" the level falls from LevelMul to LevelAdd, which gives (a * b) + c.
            // In "a + b * c" the product has been taken by the right operand before this test. A
            // tighter operator after a looser one ends the expression: "a IS NULL + 1" stops at
            // the plus sign.
            if (next < lowest || next > level)
                return l;
            // The levels above it end here, and their chains with them.
            level = next;
            // One Level for each run of operators of the same level; its scope ends before the
            // next looser level begins.
            Level chain(FLevels);
            do
                l = ParseOperator(level, l, chain);
            while (OperatorLevel() == level);
        }
    }

    // l, the operator of the level at the position and what it takes after it.
    ExprPtr ParseOperator(int level, ExprPtr l, Level& chain)
    {
        // Indexed by level, so the names have to stay in the order of the first five enum values.
        static const QString logic[] = {QStringLiteral("IMP"), QStringLiteral("EQV"), QStringLiteral("XOR"),
                                        QStringLiteral("OR"), QStringLiteral("AND")};
        switch (level) {
        case LevelImp:
        case LevelEqv:
        case LevelXor:
        case LevelOr:
        case LevelAnd: {
            Next();
            chain.Chain();
            // The right operand is read one level tighter, so an operator of the same level ends
            // it and the caller's loop takes it up. Chains thus group to the left. For AND the
            // next level is LevelNot, which allows "a AND NOT b".
            ExprPtr r = ParseLevel(level + 1);
            return Logic(logic[level], l, r);
        }
        case LevelCompare:
            return ParseComparison(l, chain);
        case LevelConcat: {
            Next();
            chain.Chain();
            ExprPtr r = ParseLevel(LevelAdd);
            return Binary(QStringLiteral("&"), l, r);
        }
        case LevelAdd:
        case LevelMul: {
            chain.Chain();
            // The level covers two operators, + and - or * and /, so the token's text says which.
            // "a - b - c" becomes (a - b) - c because the right operand stops at the second minus.
            const QString op = Next().Text;
            ExprPtr r = ParseLevel(level + 1);
            return Binary(op, l, r);
        }
        case LevelMod: {
            Next();
            chain.Chain();
            ExprPtr r = ParseLevel(LevelIntDiv);
            return Binary(QStringLiteral("MOD"), l, r);
        }
        default: { // LevelIntDiv
            Next();
            chain.Chain();
            ExprPtr r = ParseLevel(LevelMul);
            return Binary(QStringLiteral("\\"), l, r);
        }
        }
    }

    ExprPtr ParseCompare() { return ParseLevel(LevelCompare); }
    ExprPtr ParseConcatLevel() { return ParseLevel(LevelConcat); }

    // l followed by a comparison, IS [NOT] NULL, [NOT] LIKE, [NOT] BETWEEN or [NOT] IN (...).
    ExprPtr ParseComparison(ExprPtr l, Level& chain)
    {
        // Called only when OperatorLevel gave LevelCompare. The tests below rely on that: what is
        // neither a comparison, IS, LIKE nor BETWEEN must be IN with its parenthesis.
        const Token& t = Peek();
        if (t.Op == TokOp::Compare) {
            chain.Chain();
            QString op = Next().Text;
            // The two spellings of "not equal" are made one, so readers of the tree need to know
            // only "<>".
            if (op == QLatin1String("!="))
                op = QStringLiteral("<>");
            auto e = FNodes.NewExpr(ExprKind::Compare, op, l->Pos);
            e->Args = {l, ParseConcatLevel()};
            return e;
        }
        if (t.Op == TokOp::Is) {
            chain.Chain();
            Next();
            auto e = FNodes.NewExpr(ExprKind::IsNull, QString(), l->Pos);
            e->Negated = AcceptWord("NOT");
            ExpectWord("NULL");
            e->Args = {l};
            return e;
        }
        bool negated = false;
        // Number of tokens before the operator: 1 if NOT stands in front, otherwise 0. The steps
        // of FPos below add it to pass both words at once.
        size_t look = 0;
        if (t.Op == TokOp::Not) {
            negated = true;
            look = 1;
        }
        const Token& op = Peek(look);
        if (op.Op == TokOp::Like) {
            chain.Chain();
            FPos += look + 1;
            auto e = FNodes.NewExpr(ExprKind::Like, QString(), l->Pos);
            e->Negated = negated;
            e->Args = {l, ParseConcatLevel()};
            return e;
        }
        if (op.Op == TokOp::Between) {
            chain.Chain();
            FPos += look + 1;
            auto e = FNodes.NewExpr(ExprKind::Between, QString(), l->Pos);
            e->Negated = negated;
            // The bounds are read at the level of &, which is tighter than AND, so the AND between
            // them isn't taken as a logical one. In "x BETWEEN 1 AND 5 AND y" the bounds are 1 and
            // 5, and the second AND is left to ParseLevel.
            ExprPtr lo = ParseConcatLevel();
            ExpectWord("AND");
            ExprPtr hi = ParseConcatLevel();
            e->Args = {l, lo, hi};
            return e;
        }
        // IN (...), as OperatorLevel found it
        chain.Chain();
        // Passes the optional NOT, the IN and the parenthesis.
        FPos += look + 2;
        ExprPtr e = nullptr;
        if (Peek().IsWord("SELECT") || (Peek().IsSymbol("(") && Peek(1).IsWord("SELECT"))) {
            e = FNodes.NewExpr(ExprKind::InSelect, QString(), l->Pos);
            e->Sub = ParseSelect();
            e->Args = {l};
        } else {
            e = FNodes.NewExpr(ExprKind::InList, QString(), l->Pos);
            // The tested value comes first and the members follow: "a NOT IN (1, 2)" gives the
            // arguments a, 1, 2 with Negated set. An empty list fails, because an expression is
            // required.
            e->Args = {l};
            do
                e->Args.push_back(ParseExpr());
            while (AcceptSymbol(","));
        }
        ExpectSymbol(")");
        e->Negated = negated;
        return e;
    }

    ExprPtr ParseUnary()
    {
        if (Peek().Op == TokOp::Minus || Peek().Op == TokOp::Plus) {
            const Token& t = Next();
            Level nest(FLevels);
            nest.Nest();
            // Calls itself for repeated signs, counted by nest. The operand ends up in ParsePow,
            // so ^ binds tighter than the sign: "-a ^ 2" is -(a ^ 2). A plus sign leaves no node.
            ExprPtr operand = ParseUnary();
            if (t.Text == QLatin1String("+"))
                return operand;
            auto e = FNodes.NewExpr(ExprKind::Unary, QStringLiteral("-"), t.Pos);
            e->Args = {operand};
            return e;
        }
        return ParsePow();
    }
    ExprPtr ParsePow()
    {
        ExprPtr l = ParsePrimary();
        Level chain(FLevels);
        // Powers group to the left: "2 ^ 3 ^ 2" is (2 ^ 3) ^ 2.
        while (AcceptOp(TokOp::Caret)) {
            chain.Chain();
            ExprPtr r = nullptr;
            if (Peek().IsSymbol("-")) {
                const int pos = Next().Pos;
                r = FNodes.NewExpr(ExprKind::Unary, QStringLiteral("-"), pos);
                // The sign covers only the next operand, so "2 ^ -1 ^ 2" is (2 ^ (-1)) ^ 2.
                r->Args = {ParsePrimary()};
            } else {
                AcceptSymbol("+");
                r = ParsePrimary();
            }
            l = Binary(QStringLiteral("^"), l, r);
        }
        return l;
    }

    ExprPtr ParseNameRef()
    {
        const int pos = Peek().Pos;
        // The names a.b.c (or a!b!c), and whether they end in .* : counted first, so that their
        // texts are made once where the node keeps them.
        qsizetype count = 1;
        bool star = false;
        // Names and separators alternate, so each step covers two tokens. For "a.b.*" the count is
        // 2 and star is set. A separator with neither a name nor * behind it isn't counted and
        // stays unread.
        for (size_t ahead = 1;; ahead += 2) {
            const Token& separator = Peek(ahead);
            if (!separator.IsSymbol(".") && !separator.IsSymbol("!"))
                break;
            const Token& after = Peek(ahead + 1);
            if (after.IsSymbol("*")) {
                star = true;
                break;
            }
            if (!after.IsName())
                break;
            ++count;
        }
        auto e = FNodes.NewExpr(star ? ExprKind::Star : ExprKind::Column, QString(), pos);
        // The names stand at every other token from here.
        const size_t first = FPos;
        e->Parts = FNodes.NewParts(count, [&](qsizetype i) -> const QString& { return FTokens[first + 2 * size_t(i)].Text; });
        // Passes the names and the separators between them, 2 * count - 1 tokens; the two steps
        // below pass the separator and the * at the end.
        for (qsizetype i = 0; i < count; ++i) {
            if (i > 0)
                Next();
            Next();
        }
        if (star) {
            Next();
            Next();
        }
        return e;
    }

    // Reserved words that old texts use as bare column names where nothing else can stand
    // (ORDER BY Group, Area).
    static bool IsSoftReservedWord(const QString& word, const Token& next)
    {
        static const QSet<QString> soft = {"GROUP", "KEY", "PERCENT", "TABLE", "INDEX", "PRIMARY", "CONSTRAINT"};
        if (!soft.contains(word.toUpper()))
            return false;
        // These followers show that the word is used as a keyword: in "GROUP BY" it opens a
        // clause.
        if (next.IsWord("BY") || next.IsSymbol("(") || next.Kind == TokKind::Bracket)
            return false;
        // A plain word behind it also speaks against a column name, as in "TABLE t". A comma, an
        // operator, the end or a reserved word such as FROM lets it be one.
        return next.Kind != TokKind::Word || next.IsReserved();
    }

    ExprPtr ParseCase()
    {
        const int pos = Next().Pos;
        auto e = FNodes.NewExpr(ExprKind::Case, QString(), pos);
        // Everything goes into Args in the order written: the subject if any, the WHEN and THEN
        // pairs, then the ELSE value. "CASE a WHEN 1 THEN 'x' ELSE 'y' END" gives a, 1, 'x', 'y'.
        // HasSubject and HasElse are needed to tell the positions apart.
        if (!Peek().IsWord("WHEN")) {
            e->HasSubject = true;
            e->Args.push_back(ParseExpr());
        }
        // At least one WHEN is required; the loop below would otherwise accept a CASE without any.
        if (!Peek().IsWord("WHEN"))
            Unexpected(QStringLiteral("WHEN expected"));
        while (AcceptWord("WHEN")) {
            e->Args.push_back(ParseExpr());
            ExpectWord("THEN");
            e->Args.push_back(ParseExpr());
        }
        if (AcceptWord("ELSE")) {
            e->HasElse = true;
            e->Args.push_back(ParseExpr());
        }
        ExpectWord("END");
        return e;
    }

    ExprPtr ParsePrimary()
    {
        // The kind of token settles literals, parameters and parentheses. Words go on to the tests
        // below, whose order matters: special forms come before the general function call, and a
        // column name is what remains.
        const Token& t = Peek();
        switch (t.Kind) {
        case TokKind::Number: {
            const Token& n = Next();
            return FNodes.NewExpr(ExprKind::Number, n.Text, n.Pos);
        }
        case TokKind::String: {
            const Token& s = Next();
            return FNodes.NewExpr(ExprKind::String, s.Text, s.Pos);
        }
        case TokKind::Date: {
            const Token& d = Next();
            auto e = FNodes.NewExpr(ExprKind::Date, d.Text, d.Pos);
            e->Value = d.Value;
            return e;
        }
        case TokKind::Param: {
            const Token& p = Next();
            return FNodes.NewExpr(ExprKind::Param, p.Text, p.Pos);
        }
        case TokKind::Bracket:
            return ParseNameRef();
        case TokKind::Symbol:
            if (t.IsSymbol("(")) {
                const int pos = Next().Pos;
                if (Peek().IsWord("SELECT") || (Peek().IsSymbol("(") && Peek(1).IsWord("SELECT"))) {
                    auto e = FNodes.NewExpr(ExprKind::Subquery, QString(), pos);
                    e->Sub = ParseSelect();
                    ExpectSymbol(")");
                    return e;
                }
                // Parentheses are kept as a node, so the grouping written in the text can still be
                // seen in the tree.
                auto e = FNodes.NewExpr(ExprKind::Paren, QString(), pos);
                e->Args = {ParseExpr()};
                ExpectSymbol(")");
                return e;
            }
            Unexpected(QStringLiteral("an expression expected"));
        case TokKind::Word:
            break;
        case TokKind::End:
            Unexpected(QStringLiteral("the text ends where an expression was expected"));
        }
        // A plain name is none of the keywords below.
        const bool keyword = !t.PlainName;
        if (keyword && t.IsWord("NULL")) {
            const int pos = Next().Pos;
            return FNodes.NewExpr(ExprKind::Null, QString(), pos);
        }
        if (keyword && (t.IsWord("TRUE") || t.IsWord("FALSE"))) {
            const Token& b = Next();
            auto e = FNodes.NewExpr(ExprKind::Boolean, b.Text, b.Pos);
            // True is -1 in Access, and the node carries that number beside the word.
            e->Value = b.IsWord("TRUE") ? -1 : 0;
            return e;
        }
        if (keyword && t.IsWord("EXISTS")) {
            const int pos = Next().Pos;
            ExpectSymbol("(");
            auto e = FNodes.NewExpr(ExprKind::Exists, QString(), pos);
            e->Sub = ParseSelect();
            ExpectSymbol(")");
            return e;
        }
        // Has to stand before the function test, or "NOT (a)" would become a call of a function
        // named NOT. ParseLevel takes the usual NOT; this one serves operands, so "a = NOT b = c"
        // is a = (NOT (b = c)).
        if (keyword && t.IsWord("NOT")) {
            const int pos = Next().Pos;
            Level nest(FLevels);
            nest.Nest();
            auto e = FNodes.NewExpr(ExprKind::Not, QString(), pos);
            e->Args = {ParseCompare()};
            return e;
        }
        // The positions must be adjacent: with a space before the quote, N remains an ordinary
        // name.
        if (t.Text == QLatin1String("N") && Peek(1).Kind == TokKind::String && Peek(1).Pos == t.Pos + 1) {
            // N'text' of the server dialect.
            Next();
            const Token& text = Next();
            return FNodes.NewExpr(ExprKind::String, text.Text, text.Pos);
        }
        // Handled before the general call, because a type such as varchar(40) and the AS before it
        // can't be read as an argument.
        if (Peek(1).IsSymbol("(") && (t.IsWord("CAST") || t.IsWord("CONVERT"))) {
            // CAST(x AS type) and CONVERT(type, x[, style]) of the server dialect: the type first.
            const Token& name = Next();
            Next();
            auto e = FNodes.NewExpr(ExprKind::Func, name.Text.toUpper(), name.Pos);
            ExprPtr value = nullptr;
            QString type;
            if (name.IsWord("CAST")) {
                value = ParseExpr();
                ExpectWord("AS");
                type = ParseTypeName();
                // Both forms store the type as a String node in the first argument and the value
                // in the second, so "CAST(x AS varchar(40))" and "CONVERT(varchar(40), x)" differ
                // only in the function name. A style, if given, comes third.
                e->Args = {FNodes.NewExpr(ExprKind::String, type, name.Pos), value};
            } else {
                type = ParseTypeName();
                ExpectSymbol(",");
                value = ParseExpr();
                e->Args = {FNodes.NewExpr(ExprKind::String, type, name.Pos), value};
                if (AcceptSymbol(","))
                    e->Args.push_back(ParseExpr());
            }
            ExpectSymbol(")");
            return e;
        }
        if (t.IsName() && Peek(1).IsSymbol(".") && Peek(2).IsName() && Peek(3).IsSymbol("(")) {
            // owner.function(...) of the server dialect.
            const QString owner = Next().Text;
            Next();
            const Token& name = Next();
            Next();
            // Owner and function become one name with a dot, such as "dbo.f". ParseNameRef would
            // take the two for a column and leave the parenthesis unread.
            auto e = FNodes.NewExpr(ExprKind::Func, owner + QLatin1Char('.') + name.Text, name.Pos);
            if (!AcceptSymbol(")")) {
                do
                    e->Args.push_back(ParseExpr());
                while (AcceptSymbol(","));
                ExpectSymbol(")");
            }
            return e;
        }
        // Any word before a parenthesis makes a call, reserved or not, except the keyword IN.
        if (Peek(1).IsSymbol("(") && !(keyword && t.IsWord("IN"))) {
            // A function call; Left and Right are functions here, not joins.
            const Token& name = Next();
            Next();
            auto e = FNodes.NewExpr(ExprKind::Func, name.Text, name.Pos);
            if (AcceptSymbol(")"))
                return e;
            // "Count(*)" sets StarArg and leaves Args empty, which tells it from a call without
            // arguments.
            if (Peek().IsSymbol("*") && Peek(1).IsSymbol(")")) {
                Next();
                Next();
                e->StarArg = true;
                return e;
            }
            if (AcceptWord("DISTINCT"))
                e->Distinct = true;
            do
                e->Args.push_back(ParseExpr());
            while (AcceptSymbol(","));
            ExpectSymbol(")");
            return e;
        }
        if (keyword && t.IsWord("CASE"))
            return ParseCase();
        // A reserved word is refused with its name in the message, unless its follower shows it to
        // be a column.
        if (keyword && t.IsReserved() && !IsSoftReservedWord(t.Text, Peek(1)))
            Unexpected(QStringLiteral("an expression expected, found the keyword %1").arg(t.Text.toUpper()));
        return ParseNameRef();
    }
};

} // namespace

namespace NodeRoom {

namespace {

// The blocks kept on this thread, for each kind of node.
struct TKept {
    // The most bytes of blocks kept for one kind.
    static constexpr size_t MostBytes = 128 * 1024;
    // Heads of singly linked lists, one for each kind. A list holds blocks of one size, so its
    // first block fits any request.
    TBlock* Blocks[Kinds] = {};
    // Total size of the blocks in each list. Take and Give keep it in step, which requires the
    // same byte count for a kind at every standard call.
    size_t Bytes[Kinds] = {};
    // Cleared when the lists are freed at the end of the thread; Give tests it before it links a
    // block in.
    bool Alive = true;
    ~TKept()
    {
        Alive = false;
        for (TBlock* b : Blocks) {
            while (b) {
                // Read before the block is freed, because the link is stored in the block itself.
                TBlock* next = b->Next;
                ::operator delete(b);
                b = next;
            }
        }
    }
};
// One set of lists for each thread, so no lock is needed. A block goes to the lists of the thread
// that gives it back.
thread_local TKept Kept;

} // namespace

TBlock* Take(int kind, size_t bytes, bool standard)
{
    if (standard) {
        TKept& kept = Kept;
        // The block given back last is taken first. It comes as it was left, not constructed anew.
        if (TBlock* b = kept.Blocks[kind]) {
            kept.Blocks[kind] = b->Next;
            kept.Bytes[kind] -= bytes;
            return b;
        }
    }
    // Used when the list is empty or the size isn't the standard one. The memory comes from the
    // plain operator new, which the plain operator delete in Give and in the destructor of TKept
    // matches.
    return new (::operator new(bytes)) TBlock;
}

void Give(int kind, TBlock* block, size_t bytes, bool standard)
{
    if (standard) {
        TKept& kept = Kept;
        // A block that would take the kind above 128 KB (131072 bytes) is freed instead. With
        // blocks of 4096 bytes, 32 would be kept and the next one freed.
        if (kept.Alive && kept.Bytes[kind] + bytes <= TKept::MostBytes) {
            block->Next = kept.Blocks[kind];
            kept.Blocks[kind] = block;
            kept.Bytes[kind] += bytes;
            return;
        }
    }
    ::operator delete(block);
}

} // namespace NodeRoom

QString TNameParts::join(QChar separator) const
{
    QString result;
    for (qsizetype i = 0; i < FSize; ++i) {
        // The separator goes only between names, so a single name comes back unchanged and an
        // empty list gives an empty string.
        if (i > 0)
            result += separator;
        result += FData[i];
    }
    return result;
}

std::vector<Statement> Parse(const QString& text, TNodes& nodes)
{
    // The parser lives for this call only. Its destructor hands the token list back, also when
    // ParseAll leaves by an exception that a caller catches.
    Parser parser(text, nodes);
    return parser.ParseAll();
}

} // namespace AccessSql::Tree

