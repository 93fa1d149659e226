// The writer's statements that change data or definitions, and crosstab plans.

#include "src/Platform/Data/AccessSqlWriter.h"

#include <QScopeGuard>
#include <QSet>
#include <algorithm>

namespace AccessSql::Writing {

// Turns statements that change rows or definitions, and crosstabs, into SQLite texts and plans
// stored in Out, with flags that tell whether rows are returned and whose changes are counted. An
// UPDATE or DELETE on one plain table maps straight across, while one over a join goes through the
// row ids of its target. The methods that read a FROM clause first settle its schema, then enter
// its scope and leave it through a guard, so that a Fail, which throws, still restores the writer.
// Definitions get their column texts from ColumnDefText, which relies on ColumnType for the type
// and the counter flag.
void Writer::WriteSelectStatement(const Statement& s)
{
    const Select& q = *s.Query;
    bool into = false;
    // INTO is looked for in all parts of a union, so one in a later part still reaches the check
    // below and fails there; looking at the first part alone would write the query and drop the
    // INTO.
    for (const SelectCore& c : q.Parts)
        into = into || c.HasInto;
    if (!into) {
        Add(SelectText(q), false);
        Out.ReturnsRows = true;
        return;
    }
    const SelectCore& first = q.Parts.front();
    if (!first.HasInto || q.Parts.size() > 1)
        Fail(s.Pos, QStringLiteral("SELECT ... INTO is supported on a single SELECT only"));
    // The target is named before the select is written, so a new file named by the INTO is entered
    // in Out.Externals ahead of the files that the select reads.
    const QString target = TableName(first.IntoTable, first.IntoHasFile ? SchemaFor(first.IntoFile) : QString());
    const QString select = SelectText(q);
    TStatement st;
    st.Kind = TStatementKind::CreateTableAs;
    // Table and SelectSql carry the two halves of Sql separately. Table is the written name as
    // TableName gives it, schema included, whereas the index statements further down put the bare
    // table name there.
    st.Table = target;
    st.SelectSql = select;
    st.Sql = QStringLiteral("CREATE TABLE ") + target + QStringLiteral(" AS ") + select;
    st.CountsRows = true;
    Out.Statements << st;
    Out.ReturnsRows = false;
}

// Writes INSERT ... VALUES or INSERT ... SELECT. A value that may be a text has to be converted by
// the type of the column it goes to, so StoreText is told the target's schema, table and column:
// directly for VALUES, through Store for the items of a SELECT.
void Writer::WriteInsert(const Statement& s)
{
    const QString schema = s.TargetHasFile ? SchemaFor(s.TargetFile) : QString();
    QString t = QStringLiteral("INSERT INTO ") + TableName(s.Target, schema);
    StoreTarget target;
    // A target of several parts brings its own schema, the part before the last: the parts main
    // and Orders give the schema main and the table Orders. A one-part name takes the schema of
    // the IN file, or none.
    target.Schema = s.Target.size() > 1 ? s.Target.at(s.Target.size() - 2) : schema;
    target.Table = s.Target.last();
    // Without a column list Columns stays empty, and StoreText then passes the column's position
    // instead of its name.
    target.Columns = s.Columns;
    if (!s.Columns.isEmpty()) {
        QStringList cols;
        for (const QString& c : s.Columns)
            cols << Name(c);
        t += QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    if (s.Query) {
        // SelectText takes the pointer over at once and hands it back just for its own select
        // lists, so the items of nested subqueries are not converted for this table. It points to
        // a local and must be cleared before the method ends.
        Store = &target;
        t += QLatin1Char(' ') + SelectText(*s.Query);
        Store = nullptr;
    } else {
        QStringList rows;
        const auto row = [&](const std::vector<ExprPtr>& row) {
            QStringList values;
            for (const ExprPtr& v : row)
                values << StoreText(v, E(v), target, int(values.size()));
            rows << QLatin1Char('(') + values.join(QStringLiteral(", ")) + QLatin1Char(')');
        };
        // The first row stands in Values and further rows in MoreValues; both end up in one
        // INSERT, as in VALUES (1, 'a'), (2, 'b').
        row(s.Values);
        for (const std::vector<ExprPtr>& more : s.MoreValues)
            row(more);
        t += QStringLiteral(" VALUES ") + rows.join(QStringLiteral(", "));
    }
    Add(t);
    Out.ReturnsRows = false;
}

// FindSource for a qualifier that has to exist: the result is never null, because Fail throws.
// Callers may use the pointer without a test.
TableRef* Writer::FindTable(const std::vector<TableRef*>& tables, const QString& qualifier, int pos)
{
    if (TableRef* t = FindSource(tables, qualifier))
        return t;
    Fail(pos, QStringLiteral("%1 is not a table of the statement").arg(qualifier));
}

QString Writer::RefName(const TableRef* t)
{
    return Name(RefNameText(t));
}

// The name by which the rest of the statement reaches a source. Without an alias the last part of
// Name is taken, so Name must not be empty; UPDATE and DELETE call this after they have checked
// that the target is a table.
QString Writer::RefNameText(const TableRef* t)
{
    return t->Alias.isEmpty() ? t->Name.last() : t->Alias;
}

// Takes one of three routes. A single table gives an ordinary UPDATE. A join whose SETs all go to
// one table gives an UPDATE ... FROM a subquery that holds row ids and new values. A join whose
// SETs go to several tables puts that subquery into a temporary table first and then runs one
// UPDATE per table.
void Writer::WriteUpdate(const Statement& s)
{
    Out.ReturnsRows = false;
    const QString schema = FromSchema(s.From);
    EnterScope(s.From, schema);
    // The guard leaves the scope on the early returns as well as when Fail throws in the middle of
    // the statement.
    const auto leave = qScopeGuard([this] { LeaveScope(); });
    const bool simple = s.From.size() == 1 && s.From.front()->RefKind == TableRef::Table;
    if (simple) {
        const TableRefPtr& ref = s.From.front();
        QString t = QStringLiteral("UPDATE ") + TableName(ref->Name, schema);
        if (!ref->Alias.isEmpty())
            t += QStringLiteral(" AS ") + Name(ref->Alias);
        QStringList sets;
        // SQLite takes no table qualifier on the left side of a SET, so just the last part of the
        // column's name is written. The store target lists that one column, hence position 0.
        for (const Assignment& a : s.Sets)
            sets << Name(a.Column.last()) + QStringLiteral(" = ")
                    + StoreText(a.Value, E(a.Value), {SchemaOf(ref, schema), ref->Name.last(), {a.Column.last()}}, 0);
        t += QStringLiteral(" SET ") + sets.join(QStringLiteral(", "));
        if (s.Where)
            t += QStringLiteral(" WHERE ") + E(s.Where, true);
        Add(t);
        return;
    }
    // Over a join: the new values are computed over the join (as Access does, row by row of the
    // join) and written to the rows of the target table by their rowid.
    std::vector<TableRef*> tables;
    // The order of the FROM clause is kept, so tables.front() is the leftmost source of the join.
    for (const TableRefPtr& r : s.From)
        CollectTables(r, tables);
    // targets holds each updated table once, and targetOf[i] is the index in it for SET number i.
    // SET A.x = 1, B.y = 2, A.z = 3 gives targets A and B and targetOf 0, 1, 0.
    std::vector<TableRef*> targets;
    std::vector<int> targetOf;
    for (const Assignment& a : s.Sets) {
        TableRef* t = nullptr;
        if (a.Column.size() > 1)
            t = FindTable(tables, a.Column.at(a.Column.size() - 2), s.Pos);
        else {
            // An unqualified column is taken to belong to the leftmost source. When that source is
            // a subquery there is no table to write to, and the statement fails asking for a table
            // name.
            t = tables.front();
            if (t->RefKind != TableRef::Table)
                Fail(s.Pos, QStringLiteral("the column %1 to set must name its table").arg(a.Column.last()));
        }
        if (t->RefKind != TableRef::Table)
            Fail(s.Pos, QStringLiteral("a subquery cannot be updated"));
        // Targets are compared by node and not by name, so a table joined to itself under two
        // aliases counts as two targets with a row id each.
        auto it = std::find(targets.begin(), targets.end(), t);
        if (it == targets.end()) {
            targets.push_back(t);
            targetOf.push_back(int(targets.size()) - 1);
        } else {
            targetOf.push_back(int(it - targets.begin()));
        }
    }
    // FROM and WHERE are written before the values, although the values come first in the finished
    // text. Parameters are listed in the order in which they are written, so those of the join and
    // the condition precede those of the SETs.
    const QString from = FromText(s.From, schema);
    const QString where = s.Where ? QStringLiteral(" WHERE ") + E(s.Where, true) : QString();
    QStringList values;
    // The columns are numbered from 1 by the position of the SET: SET number 0 is read back as
    // AccValue1. setValue below has to build the same names.
    for (size_t i = 0; i < s.Sets.size(); ++i)
        values << QLatin1Char('(') + E(s.Sets[i].Value) + QStringLiteral(") AS ") + Name(QStringLiteral("AccValue%1").arg(i + 1));
    // The value that a SET writes, converted by its column's type.
    auto setValue = [&](size_t i, const TableRef* t) -> QString {
        const QString column = s.Sets[i].Column.last();
        // StoreText judges the type by the original expression, while the text it wraps is the
        // column of AccUpdate that already holds the computed value.
        return Name(column) + QStringLiteral(" = ")
            + StoreText(s.Sets[i].Value, Name(QStringLiteral("AccUpdate")) + QLatin1Char('.') + Name(QStringLiteral("AccValue%1").arg(i + 1)),
                        {SchemaOf(t, schema), t->Name.last(), {column}}, 0);
    };
    if (targets.size() == 1) {
        TableRef* t = targets.front();
        QStringList sets;
        for (size_t i = 0; i < s.Sets.size(); ++i)
            sets << setValue(i, t);
        // For SET A.x = B.y this gives, apart from quoting and conversion, UPDATE A AS AccTarget
        // SET x = AccUpdate.AccValue1 FROM (SELECT A's row id AS AccRowId1, (B.y) AS AccValue1
        // FROM the join) AS AccUpdate, matched on the row id. The alias AccTarget keeps the
        // written table apart from the same table inside the subquery.
        Add(QStringLiteral("UPDATE ") + TableName(t->Name, schema) + QStringLiteral(" AS ") + Name(QStringLiteral("AccTarget"))
            + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" FROM (SELECT ")
            + RowIdOf(RefNameText(t)) + QStringLiteral(" AS ") + Name(QStringLiteral("AccRowId1")) + QStringLiteral(", ")
            + values.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + from + where + QStringLiteral(") AS ")
            + Name(QStringLiteral("AccUpdate")) + QStringLiteral(" WHERE ") + RowIdOf(QStringLiteral("AccTarget"))
            + QStringLiteral(" = ") + Name(QStringLiteral("AccUpdate")) + QLatin1Char('.') + Name(QStringLiteral("AccRowId1")));
        return;
    }
    // Several tables: the values of the join are kept first, so that every table is written
    // from the rows as they were before the statement.
    QStringList rowIds;
    for (size_t k = 0; k < targets.size(); ++k)
        rowIds << RowIdOf(RefNameText(targets[k])) + QStringLiteral(" AS ") + Name(QStringLiteral("AccRowId%1").arg(k + 1));
    const QString kept = TempSchema() + QLatin1Char('.') + Name(QStringLiteral("AccUpdate"));
    // Clears a table of this name left by a run that did not reach the DROP at the end; otherwise
    // the CREATE would fail. IF EXISTS lets the usual case, where there is none, pass.
    Add(QStringLiteral("DROP TABLE IF EXISTS ") + kept, false);
    Add(QStringLiteral("CREATE TEMP TABLE ") + Name(QStringLiteral("AccUpdate")) + QStringLiteral(" AS SELECT ") + rowIds.join(QStringLiteral(", ")) + QStringLiteral(", ")
            + values.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + from + where,
        false);
    for (size_t k = 0; k < targets.size(); ++k) {
        QStringList sets;
        // Each table gets the SETs that targetOf assigns to it. The list cannot be empty, as a
        // table enters targets because a SET names it.
        for (size_t i = 0; i < s.Sets.size(); ++i)
            if (targetOf[i] == int(k))
                sets << setValue(i, targets[k]);
        // The first table's UPDATE alone is marked as counting rows. The other tables' updates and
        // the statements for the temporary table are not, so they do not add to the count.
        Add(QStringLiteral("UPDATE ") + TableName(targets[k]->Name, schema) + QStringLiteral(" AS ") + Name(QStringLiteral("AccTarget"))
                + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + kept + QStringLiteral(" AS ")
                + Name(QStringLiteral("AccUpdate")) + QStringLiteral(" WHERE ") + RowIdOf(QStringLiteral("AccTarget")) + QStringLiteral(" = ")
                + Name(QStringLiteral("AccUpdate")) + QLatin1Char('.') + Name(QStringLiteral("AccRowId%1").arg(k + 1)),
            k == 0);
    }
    Add(QStringLiteral("DROP TABLE ") + kept, false);
}

// Deletes directly from one table without an alias, otherwise by row id: the FROM and the WHERE
// become a subquery that selects the row ids of the target. Since IN tests membership, a target
// row that the join meets three times is still deleted once.
void Writer::WriteDelete(const Statement& s)
{
    Out.ReturnsRows = false;
    const QString schema = FromSchema(s.From);
    EnterScope(s.From, schema);
    const auto leave = qScopeGuard([this] { LeaveScope(); });
    const QString where = s.Where ? QStringLiteral(" WHERE ") + E(s.Where, true) : QString();
    // An alias also rules out the short form: the WHERE may use it, while DELETE FROM here writes
    // the table's name without one.
    const bool simple = s.From.size() == 1 && s.From.front()->RefKind == TableRef::Table && s.From.front()->Alias.isEmpty();
    if (simple) {
        Add(QStringLiteral("DELETE FROM ") + TableName(s.From.front()->Name, schema) + where);
        return;
    }
    std::vector<TableRef*> tables;
    for (const TableRefPtr& r : s.From)
        CollectTables(r, tables);
    // Without a named target the leftmost source is taken. A named one is matched by its last
    // part, against aliases first and table names after them, as FindSource does.
    TableRef* target = s.DeleteTarget.isEmpty() ? tables.front() : FindTable(tables, s.DeleteTarget.last(), s.Pos);
    if (target->RefKind != TableRef::Table)
        Fail(s.Pos, QStringLiteral("rows of a subquery cannot be deleted"));
    // The row id on the left has no qualifier and belongs to the table being deleted from; the one
    // inside the subquery is qualified by the name that the target has in the join.
    Add(QStringLiteral("DELETE FROM ") + TableName(target->Name, schema) + QStringLiteral(" WHERE ") + RowIdOf(QString())
        + QStringLiteral(" IN (SELECT ") + RowIdOf(RefNameText(target)) + QStringLiteral(" FROM ") + FromText(s.From, schema) + where
        + QLatin1Char(')'));
}

// Gives the plain heading text of one literal in PIVOT ... IN, without quotes. True becomes -1 and
// Null becomes <>. A negative number is parsed as a minus over a number, so -5 is put together
// again from its two nodes; a minus over anything else drops out of the switch and fails.
QString Writer::PivotHeading(const ExprPtr& e)
{
    switch (e->Kind) {
    case ExprKind::String:
    case ExprKind::Number:
        return e->Text;
    case ExprKind::Boolean:
        return e->Value != 0 ? QStringLiteral("-1") : QStringLiteral("0");
    case ExprKind::Null:
        return QStringLiteral("<>");
    case ExprKind::Unary:
        if (e->Args[0]->Kind == ExprKind::Number)
            return QLatin1Char('-') + e->Args[0]->Text;
        break;
    default:
        break;
    }
    Fail(e->Pos, QStringLiteral("PIVOT ... IN takes literal values only"));
}

// Builds the cell's expression as it reads for a cell without rows, with Null nodes in place of
// columns and aggregate calls. IIf(Count(x) > 0, Sum(x), 0) becomes IIf(Null > 0, Null, 0), whose
// condition does not hold, so the cell shows 0. Literals and parameters have no arguments and are
// returned as they are.
ExprPtr Writer::EmptyCell(const ExprPtr& e)
{
    // A cell whose group has no rows holds Null for every aggregate, Count included, and no values
    // of columns; what the cell makes of those (IIf(Count(x) > 0, ..., "No Crop")) stays its own.
    if (e->Kind == ExprKind::Column || IsAggregateCall(e))
        return Nodes.NewExpr(ExprKind::Null, QString(), e->Pos);
    if (e->Args.empty())
        return e;
    auto copy = Nodes.CopyExpr(*e);
    for (ExprPtr& a : copy->Args)
        a = EmptyCell(a);
    return copy;
}

// A crosstab becomes a plan of three queries in Out.Crosstab instead of an entry in
// Out.Statements. RowSql gives the row headings, CellSql gives a cell for each group and pivot
// value that has rows, and EmptyCellSql gives the value for the remaining cells. The AccKey
// columns stand in both RowSql and CellSql, so a cell can be matched with its row.
void Writer::WriteTransform(const Statement& s)
{
    const SelectCore& core = s.Core;
    // RowHeadingCount is taken from the number of items, and a star would stand for an unknown
    // number of columns.
    for (const SelectItem& it : core.Items)
        if (it.Value->Kind == ExprKind::Star)
            Fail(s.Pos, QStringLiteral("a crosstab cannot select *"));
    const QString schema = FromSchema(core.From);
    EnterScope(core.From, schema);
    const auto leave = qScopeGuard([this] { LeaveScope(); });
    const QString from = core.From.empty() ? QString() : QStringLiteral(" FROM ") + FromText(core.From, schema);
    const QString where = core.Where ? QStringLiteral(" WHERE ") + E(core.Where, true) : QString();
    QStringList keys, keyTerms;
    // The key is selected as written but grouped through GroupTerm, which ignores case for text
    // expressions. Both queries use the same terms, so they form the same row groups.
    for (size_t i = 0; i < core.GroupBy.size(); ++i) {
        keys << E(core.GroupBy[i]) + QStringLiteral(" AS ") + Name(QStringLiteral("AccKey%1").arg(i + 1));
        keyTerms << GroupTerm(core.GroupBy[i]);
    }
    const std::vector<ResolvedItem> items = ResolveItems(core);
    TCrosstabPlan& plan = Out.Crosstab;
    // The headings come first and the keys after them, so RowHeadingCount and KeyCount tell where
    // each kind ends. Without an ORDER BY the rows are sorted by their group terms.
    plan.RowSql = QStringLiteral("SELECT ") + ItemsText(items) + QStringLiteral(", ") + keys.join(QStringLiteral(", ")) + from
        + where + QStringLiteral(" GROUP BY ") + keyTerms.join(QStringLiteral(", ")) + QStringLiteral(" ORDER BY ")
        + (core.OrderBy.empty() ? keyTerms.join(QStringLiteral(", ")) : OrderText(core.OrderBy, &items));
    // Here the keys come first, then the pivot value, then the cell: with two GROUP BY terms the
    // columns are AccKey1, AccKey2, AccPivot and AccCell.
    plan.CellSql = QStringLiteral("SELECT ") + keys.join(QStringLiteral(", ")) + QStringLiteral(", ") + E(s.Pivot)
        + QStringLiteral(" AS ") + Name(QStringLiteral("AccPivot")) + QStringLiteral(", ") + E(s.Cell) + QStringLiteral(" AS ")
        + Name(QStringLiteral("AccCell")) + from + where
        + QStringLiteral(" GROUP BY ") + keyTerms.join(QStringLiteral(", ")) + QStringLiteral(", ") + GroupTerm(s.Pivot)
        + (core.Having ? QStringLiteral(" HAVING ") + E(core.Having, true) : QString());
    // This query has no FROM, which works because EmptyCell has replaced the columns and
    // aggregates that would need one.
    plan.EmptyCellSql = QStringLiteral("SELECT ") + E(EmptyCell(s.Cell));
    plan.RowHeadingCount = int(items.size());
    plan.KeyCount = int(core.GroupBy.size());
    // With PIVOT ... IN the headings are fixed and keep the order of the list; without it Headings
    // stays empty.
    plan.FixedHeadings = s.PivotHasIn;
    plan.Headings.clear();
    for (const ExprPtr& v : s.PivotIn)
        plan.Headings << PivotHeading(v);
    Out.IsCrosstab = true;
    Out.ReturnsRows = true;
}

// Maps an Access type name to the type written in the SQLite table. The comparisons are
// case-sensitive against upper-case words, so c.Type must arrive in upper case. counter is set on
// every successful call and tells the caller that the returned text already contains the primary
// key.
QString Writer::ColumnType(const ColumnDef& c, bool& counter)
{
    const QString t = c.Type;
    // DECIMAL with the arguments 10 and 2 gives the size (10,2) and so NUMERIC(10,2). The size is
    // used for sized texts and decimals; the other types drop it.
    const QString size = c.TypeArgs.isEmpty() ? QString() : QLatin1Char('(') + c.TypeArgs.join(QLatin1Char(',')) + QLatin1Char(')');
    counter = false;
    static const QSet<QString> texts = {"TEXT", "VARCHAR", "CHAR", "NVARCHAR", "NCHAR", "CHARACTER", "STRING",
                                        "ALPHANUMERIC", "VARCHAR2", "NTEXT"};
    static const QSet<QString> memos = {"MEMO", "LONGTEXT", "LONGCHAR", "NOTE"};
    // The collation makes comparisons on the column ignore case. NeedsNoCase, GroupTerm and
    // OrderText rely on it when they leave a plain column without a COLLATE of its own.
    if (texts.contains(t))
        return (t == QLatin1String("NTEXT") ? QStringLiteral("LONGTEXT") : QStringLiteral("TEXT") + size)
            + QStringLiteral(" COLLATE NOCASE");
    if (memos.contains(t))
        return QStringLiteral("LONGTEXT COLLATE NOCASE");
    if (t == QLatin1String("COUNTER") || t == QLatin1String("AUTOINCREMENT") || t == QLatin1String("IDENTITY")) {
        counter = true;
        // SQLite accepts AUTOINCREMENT on an INTEGER PRIMARY KEY and nowhere else, so the key has
        // to be part of the type text and must not be written a second time by the callers.
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    }
    if (t == QLatin1String("INTEGER") || t == QLatin1String("INT") || t == QLatin1String("LONG") || t == QLatin1String("INTEGER4"))
        return QStringLiteral("INTEGER");
    if (t == QLatin1String("SMALLINT") || t == QLatin1String("SHORT") || t == QLatin1String("INTEGER2"))
        return QStringLiteral("SMALLINT");
    if (t == QLatin1String("BYTE") || t == QLatin1String("TINYINT") || t == QLatin1String("INTEGER1"))
        return QStringLiteral("TINYINT");
    if (t == QLatin1String("DOUBLE") || t == QLatin1String("FLOAT") || t == QLatin1String("FLOAT8")
        || t == QLatin1String("NUMBER") || t == QLatin1String("DOUBLEPRECISION"))
        return QStringLiteral("DOUBLE");
    if (t == QLatin1String("SINGLE") || t == QLatin1String("REAL") || t == QLatin1String("FLOAT4") || t == QLatin1String("IEEESINGLE"))
        return QStringLiteral("REAL");
    if (t == QLatin1String("CURRENCY") || t == QLatin1String("MONEY"))
        return QStringLiteral("CURRENCY");
    if (t == QLatin1String("DECIMAL") || t == QLatin1String("NUMERIC") || t == QLatin1String("DEC"))
        return QStringLiteral("NUMERIC") + size;
    if (t == QLatin1String("DATETIME") || t == QLatin1String("DATE") || t == QLatin1String("TIME") || t == QLatin1String("TIMESTAMP"))
        return QStringLiteral("DATETIME");
    if (t == QLatin1String("BIT") || t == QLatin1String("YESNO") || t == QLatin1String("LOGICAL")
        || t == QLatin1String("LOGICAL1") || t == QLatin1String("BOOLEAN"))
        return QStringLiteral("BIT");
    if (t == QLatin1String("BINARY") || t == QLatin1String("VARBINARY") || t == QLatin1String("LONGBINARY")
        || t == QLatin1String("IMAGE") || t == QLatin1String("OLEOBJECT") || t == QLatin1String("GENERAL"))
        return QStringLiteral("BLOB");
    if (t == QLatin1String("GUID") || t == QLatin1String("UNIQUEIDENTIFIER"))
        return QStringLiteral("GUID");
    Fail(0, QStringLiteral("unknown column type %1").arg(c.Type));
}

// Writes one column for CREATE TABLE or ADD COLUMN. For a counter the NOT NULL, PRIMARY KEY and
// UNIQUE parts are left out, since the text from ColumnType already makes it the table's key.
QString Writer::ColumnDefText(const ColumnDef& c, bool tableHasOtherKey, bool& counter)
{
    QString t = Name(c.Name) + QLatin1Char(' ') + ColumnType(c, counter);
    // A SQLite table has room for one primary key, and the counter's type claims it. A key on
    // other columns would therefore be a second one.
    if (counter && tableHasOtherKey)
        Fail(0, QStringLiteral("a counter column %1 beside a primary key on other columns is not supported").arg(c.Name));
    if (c.NotNull && !counter)
        t += QStringLiteral(" NOT NULL");
    if (c.PrimaryKey && !counter)
        t += QStringLiteral(" PRIMARY KEY");
    if (c.Unique && !counter)
        t += QStringLiteral(" UNIQUE");
    if (c.HasDefault) {
        // SQLite takes a literal directly after DEFAULT but wants any other expression in
        // parentheses. 5 gives DEFAULT 5, while -1 is a minus over a number and gives DEFAULT
        // ((-1)).
        const ExprKind k = c.Default->Kind;
        const bool literal = k == ExprKind::Number || k == ExprKind::String || k == ExprKind::Null || k == ExprKind::Boolean
            || k == ExprKind::Date;
        t += QStringLiteral(" DEFAULT ") + (literal ? E(c.Default) : QLatin1Char('(') + E(c.Default) + QLatin1Char(')'));
    } else if (t.endsWith(QLatin1String(" BIT"))) {
        // A yes/no column is never empty: new rows hold No unless they say otherwise.
        t += QStringLiteral(" DEFAULT 0");
    }
    return t;
}

// Writes the names in parentheses, as in (A, B DESC). descending may be null or shorter than cols;
// a column without a flag gets no DESC and so sorts ascending.
QString Writer::ColumnsList(const QStringList& cols, const std::vector<bool>* descending)
{
    QStringList list;
    for (int i = 0; i < cols.size(); ++i) {
        QString c = Name(cols[i]);
        if (descending && size_t(i) < descending->size() && (*descending)[size_t(i)])
            c += QStringLiteral(" DESC");
        list << c;
    }
    return QLatin1Char('(') + list.join(QStringLiteral(", ")) + QLatin1Char(')');
}

void Writer::WriteDefinition(const Statement& s)
{
    Out.ReturnsRows = false;
    const QString table = s.Target.isEmpty() ? QString() : TableName(s.Target, QString());
    switch (s.StmtKind) {
    case Statement::CreateTable: {
        QStringList defs;
        QString counterColumn;
        for (const ColumnDef& c : s.ColumnDefs) {
            bool counter = false;
            bool otherKey = false;
            // A key constraint on exactly this column is the same key and no obstacle: PRIMARY KEY
            // (ID) matches a column Id, as case is ignored. PRIMARY KEY (Id, LineNo) is another
            // key, and a counter column beside it is refused.
            for (const QStringList& pk : s.PrimaryKeys)
                if (!(pk.size() == 1 && pk.first().compare(c.Name, Qt::CaseInsensitive) == 0))
                    otherKey = true;
            defs << ColumnDefText(c, otherKey, counter);
            if (counter)
                counterColumn = c.Name;
        }
        // With a counter the key is already declared in the column's type, and SQLite refuses a
        // table with two primary keys, so the constraint is left out.
        for (const QStringList& pk : s.PrimaryKeys)
            if (counterColumn.isEmpty())
                defs << QStringLiteral("PRIMARY KEY ") + ColumnsList(pk);
        for (const QStringList& u : s.UniqueKeys)
            defs << QStringLiteral("UNIQUE ") + ColumnsList(u);
        Add(QStringLiteral("CREATE TABLE ") + table + QStringLiteral(" (") + defs.join(QStringLiteral(", ")) + QLatin1Char(')'));
        return;
    }
    case Statement::CreateIndex:
    case Statement::AlterAddConstraint: {
        // Index names belong to their table; in the file they are "<Table>.<Index>".
        const QString bare = s.Target.isEmpty() ? QString() : s.Target.last();
        // A key or unique constraint added to an existing table is made as an index as well, since
        // SQLite's ALTER TABLE cannot add a key. Primary is carried beside the SQL, which does not
        // show it.
        TStatement st;
        st.Kind = TStatementKind::CreateIndex;
        st.Sql = QStringLiteral("CREATE ") + (s.Unique ? QStringLiteral("UNIQUE ") : QString()) + QStringLiteral("INDEX ")
                 + Name(bare + QLatin1Char('.') + s.Name) + QStringLiteral(" ON ") + table + QLatin1Char(' ')
                 + ColumnsList(s.Columns, &s.IndexDescending);
        st.Table = bare;
        st.Index = s.Name;
        st.Columns = s.Columns;
        st.Primary = s.Primary;
        Out.Statements << st;
        return;
    }
    case Statement::DropTable:
        Add(QStringLiteral("DROP TABLE ") + table);
        return;
    case Statement::DropView:
        Add(QStringLiteral("DROP VIEW ") + table);
        return;
    case Statement::DropIndex:
    case Statement::AlterDropConstraint: {
        const QString bare = s.Target.isEmpty() ? QString() : s.Target.last();
        TStatement st;
        st.Kind = TStatementKind::DropIndex;
        // The stored name is rebuilt the same way as when the index is created: ByDate on Orders
        // is dropped as Orders.ByDate. Without a table the name is used as given.
        st.Sql = QStringLiteral("DROP INDEX ") + Name(bare.isEmpty() ? s.Name : bare + QLatin1Char('.') + s.Name);
        st.Table = bare;
        st.Index = s.Name;
        Out.Statements << st;
        return;
    }
    case Statement::AlterAddColumn: {
        bool counter = false;
        const QString def = ColumnDefText(s.ColumnDefs.front(), false, counter);
        // SQLite cannot add a PRIMARY KEY column to an existing table, so a counter is refused
        // here instead of failing when the statement runs.
        if (counter)
            Fail(s.Pos, QStringLiteral("a counter column cannot be added to an existing table"));
        Add(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD COLUMN ") + def);
        return;
    }
    case Statement::AlterDropColumn:
        Add(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" DROP COLUMN ") + Name(s.Name));
        return;
    default:
        Fail(s.Pos, QStringLiteral("statement not supported"));
    }
}

} // namespace AccessSql::Writing
