// The schema processor of the database server: tables, columns, indexes, views and the version date.

#include "src/DbDDF/ServerDDF.h"

#include "src/Db/DBAlias.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/PgEngine.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QRandomGenerator>

namespace {

// Bracketed names belong to the dialect text given to ExecuteText and OpenQuery. Statements given
// to Execute are the server's own SQL and quote their names with PgQuoteName, so the two must not
// be mixed.
QString Bracketed(const QString& name)
{
    return QLatin1Char('[') + name + QLatin1Char(']');
}

QString InDoubleQuotes(const QString& s)
{
    return QLatin1Char('"') + s + QLatin1Char('"');
}

bool IsClientOrUserColumn(const QString& name)
{
    return name.compare(QLatin1String("ClientID"), Qt::CaseInsensitive) == 0 || name.compare(QLatin1String("UserID"), Qt::CaseInsensitive) == 0;
}

// The declared type of a field as the dialect's CREATE TABLE writes it.
QString DeclaredType(const TFieldDef& f)
{
    // VerifyTable compares these texts with the declared type of the existing column, so a changed
    // spelling here makes every such column look changed. A string field of size 30 gives
    // TEXT(30), one of size 0 gives TEXT(255), and a type not listed becomes text too.
    switch (f.DataType) {
    case ftAutoInc: return QStringLiteral("COUNTER");
    case ftBoolean: return QStringLiteral("BIT");
    case ftSmallint:
    case ftWord: return QStringLiteral("SMALLINT");
    case ftInteger: return QStringLiteral("INTEGER");
    case ftLargeint: return QStringLiteral("BIGINT");
    case ftFloat:
    case ftCurrency:
    case ftBCD: return QStringLiteral("DOUBLE");
    case ftTime: return QStringLiteral("TIME");
    case ftDate:
    case ftDateTime: return QStringLiteral("DATETIME");
    case ftMemo:
    case ftFmtMemo: return QStringLiteral("LONGTEXT");
    case ftGuid: return QStringLiteral("TEXT(40)");
    case ftBlob:
    case ftGraphic: return QStringLiteral("LONGBINARY");
    default: return QStringLiteral("TEXT(%1)").arg(f.Size > 0 ? f.Size : 255);
    }
}

// The default of a field as an expression of the dialect ("" for none): the definition's own (a text
// of the server dialect for the defaults the server gives, else a constant), 0 for client and user
// numbers and Booleans.
QString DefaultExpression(const TFieldDef& f)
{
    // A counter has its values from the server, so a default in its definition is ignored.
    if (f.DataType == ftAutoInc)
        return QString();
    // The text is tried in turn as a Boolean word, an expression, a number and at last a quoted
    // constant. Now() ends with a parenthesis and is passed on as it stands, while True in a
    // Boolean field becomes -1.
    QString text = f.DefaultValue.trimmed();
    if (text.isEmpty()) {
        if (IsClientOrUserColumn(f.Name) || f.DataType == ftBoolean)
            return QStringLiteral("0");
        return QString();
    }
    if (f.DataType == ftBoolean) {
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || text == QLatin1String("-1"))
            return QStringLiteral("-1");
        if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("0");
    }
    // An expression: parenthesised, or a function call.
    if (text.startsWith(QLatin1Char('(')) || (text.contains(QLatin1Char('(')) && text.endsWith(QLatin1Char(')'))))
        return text;
    // Only fields that are not text may have a bare number: 5 stays 5 in an integer field but
    // becomes '5' in a text field.
    if (f.DataType != ftString && f.DataType != ftMemo && f.DataType != ftGuid && f.DataType != ftFixedChar && f.DataType != ftWideString) {
        bool number = false;
        text.toDouble(&number);
        if (number)
            return text;
    }
    // Quotes inside the constant are doubled, so it's becomes 'it''s'. VerifyTable undoes exactly
    // this when it compares defaults.
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// Gives one column of a CREATE TABLE or ADD COLUMN in the dialect. A required text field Title of
// size 50 with the default x gives [Title] TEXT(50) NOT NULL DEFAULT ('x'). A key column is NOT
// NULL even where the field is not marked required, and a counter has neither clause.
QString ColumnText(const TFieldDef& f, bool key)
{
    QString t = Bracketed(f.Name) + QLatin1Char(' ') + DeclaredType(f);
    if (f.DataType == ftAutoInc)
        return t;
    if (f.Required || key)
        t += QStringLiteral(" NOT NULL");
    const QString def = DefaultExpression(f);
    if (!def.isEmpty())
        t += QStringLiteral(" DEFAULT (") + def + QLatin1Char(')');
    return t;
}

// Splits a field list on semicolons and trims each name, so "Day; Num;" gives Day and Num.
QStringList FieldsOf(const QString& fields)
{
    QStringList list;
    for (const QString& f : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        list << f.trimmed();
    return list;
}

// Gives the first index marked primary, or null when there is none. The pointer belongs to the
// list passed in and is good only as long as that list is unchanged.
const TIndexDef* PrimaryOf(const TIndexDefs& indexes)
{
    for (int i = 0; i < indexes.Count(); ++i)
        if (indexes.Items(i)->Options & ixPrimary)
            return indexes.Items(i);
    return nullptr;
}

// The descending option holds for the whole index, not for single fields. A unique descending
// index ByDay of table T over "Day;Num" gives CREATE UNIQUE INDEX [ByDay] ON [T] ([Day] DESC,
// [Num] DESC).
QString IndexText(const QString& table, const TIndexDef& index)
{
    QStringList cols;
    const QStringList fields = FieldsOf(index.Fields);
    for (const QString& f : fields)
        cols << Bracketed(f) + ((index.Options & ixDescending) ? QStringLiteral(" DESC") : QString());
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
        .arg((index.Options & (ixUnique | ixPrimary)) ? QStringLiteral("UNIQUE ") : QString(), Bracketed(index.Name), Bracketed(table),
             cols.join(QStringLiteral(", ")));
}

// The order counts, since an index on Day and Num is not the same as one on Num and Day; the
// letter case does not.
bool SameFieldList(const QStringList& a, const QStringList& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].compare(b[i], Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

// A savepoint that rolls back unless released.
class TStep {
public:
    // PostgreSQL refuses all further statements of a transaction once one has failed, until it is
    // rolled back to a savepoint. A step around each piece of work lets a caller catch the error
    // and go on. It needs an open transaction, which ApplySchema sees to. Steps may be nested, as
    // ddf_index is within ddf_table.
    TStep(TDbConnection& engine, const char* name) : FEngine(engine), FName(QString::fromLatin1(name))
    {
        FEngine.Execute(QStringLiteral("SAVEPOINT ") + FName);
    }
    ~TStep()
    {
        if (FOpen) {
            try {
                // Rolling back to a savepoint leaves the savepoint itself in place, so it is
                // released as well. Errors are swallowed because this may run while another
                // exception is on its way, and a destructor that throws then ends the program.
                FEngine.Execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + FName);
                FEngine.Execute(QStringLiteral("RELEASE SAVEPOINT ") + FName);
            } catch (...) {
            }
        }
    }
    void Release()
    {
        // The flag is cleared only after the release has succeeded; if the release raises, the
        // destructor still rolls back.
        FEngine.Execute(QStringLiteral("RELEASE SAVEPOINT ") + FName);
        FOpen = false;
    }

private:
    TDbConnection& FEngine;
    QString FName;
    bool FOpen = true;
};

// The columns the views take whole from a table (or from a view made before them) keep that column's
// spelling and declared type, as the table's own columns carry them in their comments: a date read
// through a view is a date, as on the embedded engine. Columns a view computes keep the type of
// their values. The views are given in the order they were made.
void CommentViewColumns(TDbConnection& engine, const std::vector<std::pair<QString, QString>>& views)
{
    // The declared type of each view column given one, by view and column (server names).
    QHash<QString, QString> declared;
    QStringList comments;
    for (const auto& [view, select] : views) {
        // The prepared query tells which table column each result column comes from, and the
        // catalog tells the names the view's columns have on the server. The two are matched by
        // position, hence the order by attnum; system columns have negative numbers and are left
        // out.
        TDbStatementPtr shape = engine.Prepare(select);
        TDbStatementPtr names = engine.Prepare(QStringLiteral("SELECT attname FROM pg_attribute WHERE attrelid = '%1'::regclass AND attnum > 0 "
                                                              "AND NOT attisdropped ORDER BY attnum")
                                                   .arg(QString(PgQuoteName(view)).replace(QLatin1Char('\''), QLatin1String("''"))));
        const int count = shape->ColumnCount();
        // Step stands in the loop condition so that the names move on for skipped columns too.
        // Moved below the continue statements, it would pair later columns with the wrong names.
        for (int i = 0; i < count && names->Step(); ++i) {
            const TDbColumnInfo c = shape->Column(i);
            // Without an origin the column is computed by the view and is given no comment.
            if (c.OriginName.isEmpty())
                continue;
            // A column of a view made before: the type that view's column was given here.
            QString type = c.DeclType;
            // The views come in the order they were made, so the source view is already in the
            // map. If view A takes Day from a table as DATETIME and view B takes Day from A, the
            // entry a.day gives B the type DATETIME.
            if (engine.IsView(c.TableName))
                type = declared.value(c.TableName.toLower() + QLatin1Char('.') + c.OriginName.toLower());
            if (type.isEmpty())
                continue;
            const QString column = names->Value(0).toString();
            declared.insert(view.toLower() + QLatin1Char('.') + column.toLower(), type);
            // The comment holds the spelling and the declared type with a tab between them, the
            // same form VerifyTable writes for table columns.
            comments << QStringLiteral("COMMENT ON COLUMN %1.%2 IS '%3'")
                            .arg(PgQuoteName(view), PgQuoteName(column), QString(c.Name + QLatin1Char('\t') + type).replace(QLatin1Char('\''), QLatin1String("''")));
        }
        names->Reset();
    }
    for (const QString& comment : std::as_const(comments))
        engine.Execute(comment);
}

} // namespace

bool IsServerAlias(const QString& alias)
{
    return IsPgDescriptor(AliasPathForEngine(alias));
}

TMSSQLDDF::TMSSQLDDF() = default;

TMSSQLDDF::~TMSSQLDDF() = default;

// ApplySchema sets Connection for the length of its run and clears it afterwards, so the methods
// that go through here raise outside such a run. GetDBVersionDate, ExtractSchema and ZapDB open a
// database of their own instead.
TDbConnection& TMSSQLDDF::Engine()
{
    if (!Connection)
        throw Exception(QStringLiteral("No database is open for the schema"));
    return *Connection->Connection();
}

std::unique_ptr<TDatabase> TMSSQLDDF::OpenDatabase(const QString& alias)
{
    auto db = std::make_unique<TDatabase>();
    db->SetAliasName(alias);
    // The random number keeps this connection's name apart from others open on the same alias, so
    // that several can exist side by side. The caller owns the database returned.
    db->SetDatabaseName(alias + QString::number(QRandomGenerator::global()->bounded(9123456)));
    db->SetKeepConnection(true);
    db->SetLoginPrompt(false);
    UpdateDatabasePath(db.get());
    db->Open();
    return db;
}

// The first statement is the CREATE TABLE and the rest are its secondary indexes; CreateTable
// relies on that order. A null indexDefs gives a table without key and indexes.
QStringList TMSSQLDDF::CreateTableStatements(const QString& table, const TFieldDefs& fieldDefs, const TIndexDefs* indexDefs)
{
    const TIndexDef* primary = indexDefs ? PrimaryOf(*indexDefs) : nullptr;
    const QStringList keyFields = primary ? FieldsOf(primary->Fields) : QStringList();
    QStringList columns;
    bool counterKey = false;
    for (int i = 0; i < fieldDefs.Count(); ++i) {
        const TFieldDef& f = *fieldDefs.Items(i);
        columns << ColumnText(f, keyFields.contains(f.Name, Qt::CaseInsensitive));
        if (f.DataType == ftAutoInc) {
            // Where the table has a primary key, a counter must be the whole of it: a key on ID
            // alone passes for the counter ID, a key on "ID;Line" raises. A table without a
            // primary key may have a counter too.
            if (primary && !(keyFields.size() == 1 && keyFields.front().compare(f.Name, Qt::CaseInsensitive) == 0))
                throw Exception(QStringLiteral("The counter field %1 must be the table's primary key").arg(f.Name));
            counterKey = true;
        }
    }
    // No key clause is written beside a counter, which by the check above is already the whole
    // key.
    if (primary && !counterKey) {
        QStringList cols;
        for (const QString& k : keyFields)
            cols << Bracketed(k);
        columns << QStringLiteral("PRIMARY KEY (") + cols.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    QStringList statements{QStringLiteral("CREATE TABLE ") + Bracketed(table) + QStringLiteral(" (") + columns.join(QStringLiteral(", "))
                           + QLatin1Char(')')};
    if (indexDefs)
        for (int i = 0; i < indexDefs->Count(); ++i)
            if (!(indexDefs->Items(i)->Options & ixPrimary))
                statements << IndexText(table, *indexDefs->Items(i));
    return statements;
}

QString TMSSQLDDF::GetCreateTableSQL(const QString& tableName, const TFieldDefs& fieldDefs, const TIndexDefs& indexDefs,
                                     TDDFOptions /*options*/)
{
    return CreateTableStatements(tableName, fieldDefs, &indexDefs).join(QStringLiteral(";\n"));
}

void TMSSQLDDF::CreateTable(const QString& tableName, const TFieldDefs& fieldDefs, const TIndexDefs* indexDefs, TDDFOptions /*options*/)
{
    if (OnLog)
        DDFLog(QStringLiteral("Creating ") + tableName);
    TDbConnection& engine = Engine();
    TStep step(engine, "ddf_table");
    try {
        const QStringList statements = CreateTableStatements(tableName, fieldDefs, indexDefs);
        engine.ExecuteText(statements.front());
        for (qsizetype i = 1; i < statements.size(); ++i) {
            try {
                engine.ExecuteText(statements[i]);
            } catch (...) {
                DDFLog(QStringLiteral("Warning: Error creating index .. ") + statements[i] + QStringLiteral(" .. ") + CurrentExceptionMessage());
            }
        }
        // The step stands outside the try block, so after an error its rollback runs as the new
        // exception leaves the method, when the message of the first one has already been taken.
        step.Release();
    } catch (const EAbort&) {
        // An abort goes on unchanged, so that callers can still tell it from an error in the
        // table.
        throw;
    } catch (...) {
        throw Exception(QStringLiteral("Error creating table ") + tableName + QStringLiteral("\n\nError: ") + CurrentExceptionMessage()
                        + QLatin1Char('\n'));
    }
}

// Each index has a savepoint of its own, so one that fails is logged and undone while the others
// are still made. Without withPrimary the primary key is passed over.
void TMSSQLDDF::CreateIndexes(const QString& table, const TIndexDefs& indexes, bool withPrimary)
{
    TDbConnection& engine = Engine();
    for (int i = 0; i < indexes.Count(); ++i) {
        const TIndexDef& index = *indexes.Items(i);
        if ((index.Options & ixPrimary) && !withPrimary)
            continue;
        try {
            // The step is inside the try block, so it has rolled back by the time the handler logs
            // the warning.
            TStep step(engine, "ddf_index");
            if (index.Options & ixPrimary) {
                QStringList cols;
                for (const QString& f : FieldsOf(index.Fields))
                    cols << PgQuoteName(f);
                // PostgreSQL names a key added this way after the table with _pkey behind it, and
                // VerifyTable drops the key by that name.
                engine.Execute(QStringLiteral("ALTER TABLE %1 ADD PRIMARY KEY (%2)").arg(PgQuoteName(table), cols.join(QStringLiteral(", "))));
            } else {
                engine.ExecuteText(IndexText(table, index));
            }
            step.Release();
        } catch (...) {
            // A warning only: an index the data does not allow is not tried again at every start.
            DDFLog(QStringLiteral("Warning: Error creating index .. ") + IndexText(table, index) + QStringLiteral(" .. ")
                   + CurrentExceptionMessage());
        }
    }
}

// Brings an existing table to its definition in a fixed order: new columns, then changed or
// dropped columns, then indexes and key, then triggers. The indexes come after the columns because
// they may need columns that were just added. All of it is one savepoint, so a table is either
// changed whole or left as it was. The reason text gathers what differed, for the log only.
void TMSSQLDDF::VerifyTable(const QString& tableName, const TFieldDefs& newFields, const TIndexDefs& newIndexes, TDDFOptions /*options*/)
{
    TDbConnection& engine = Engine();
    try {
        if (OnLog)
            DDFLog(QStringLiteral("Verifying ") + tableName);
        TStep step(engine, "ddf_table");
        // This list is read before anything is changed, so the second column loop does not visit
        // the columns the first one adds.
        const std::vector<TDbColumnInfo> columns = engine.TableColumns(tableName);
        const QString table = PgQuoteName(tableName);
        QString reason;
        const TIndexDef* newKey = PrimaryOf(newIndexes);
        const QStringList keyFields = newKey ? FieldsOf(newKey->Fields) : QStringList();
        // New columns are added; those no longer defined are dropped (with their indexes).
        for (int i = 0; i < newFields.Count(); ++i) {
            const TFieldDef& f = *newFields.Items(i);
            bool found = false;
            // Letter case is ignored here, so a field respelled from clientid to ClientID is not
            // taken for a new one; only its comment is renewed further down.
            for (const TDbColumnInfo& c : columns)
                found = found || c.Name.compare(f.Name, Qt::CaseInsensitive) == 0;
            if (found)
                continue;
            reason += QStringLiteral("<New field ") + InDoubleQuotes(f.Name) + QStringLiteral("> ");
            QString column = ColumnText(f, false);
            // A required column without a default gets the empty value of its type in the rows there.
            if (f.Required && DefaultExpression(f).isEmpty() && f.DataType != ftAutoInc) {
                // PostgreSQL refuses to add a NOT NULL column without a default to a table that
                // has rows. The column is therefore added as optional, filled in the existing rows
                // and only then made required.
                TFieldDef loose(f.Name, f.DataType, f.Size, false);
                engine.ExecuteText(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(Bracketed(tableName), ColumnText(loose, false)));
                engine.Execute(QStringLiteral("UPDATE %1 SET %2 = %3").arg(table, PgQuoteName(f.Name), IsStringType(f.DataType) ? QStringLiteral("''") : QStringLiteral("0")));
                engine.Execute(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 SET NOT NULL").arg(table, PgQuoteName(f.Name)));
                continue;
            }
            engine.ExecuteText(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(Bracketed(tableName), column));
        }
        for (const TDbColumnInfo& c : columns) {
            const int n = newFields.IndexOf(c.Name);
            if (n < 0) {
                reason += QStringLiteral("<Dropped field ") + InDoubleQuotes(c.Name) + QStringLiteral("> ");
                // The server refuses to drop a column that a view still reads, which is why
                // ApplySchema drops the views before the tables are verified.
                engine.Execute(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(table, PgQuoteName(c.Name)));
                continue;
            }
            const TFieldDef& f = *newFields.Items(n);
            const QString column = PgQuoteName(f.Name);
            const QString declared = DeclaredType(f);
            const bool key = keyFields.contains(f.Name, Qt::CaseInsensitive);
            if (declared.compare(c.DeclType, Qt::CaseInsensitive) != 0 && f.DataType != ftAutoInc) {
                reason += QStringLiteral("<Field ") + InDoubleQuotes(c.Name) + QStringLiteral(" Datatype changed> ");
                const TFieldType was = c.FieldType;
                const bool toText = IsStringType(f.DataType);
                const bool fromText = IsStringType(was);
                // Text of every length is citext on the server: a change from TEXT(50) to TEXT(80)
                // keeps that type, and the new length is written to the column's comment below.
                // What is not named here, such as dates, times and floating numbers, is kept as
                // double precision.
                const QString server = toText ? QStringLiteral("citext")
                    : f.DataType == ftBoolean || f.DataType == ftSmallint || f.DataType == ftWord ? QStringLiteral("smallint")
                    : f.DataType == ftInteger                                                       ? QStringLiteral("integer")
                    : f.DataType == ftLargeint                                                      ? QStringLiteral("bigint")
                    : IsBlobType(f.DataType)                                                        ? QStringLiteral("bytea")
                                                                                                    : QStringLiteral("double precision");
                // The bare column is enough between two text types or two types that are not text.
                // Text that becomes something else goes through the server function acc_store,
                // which is told the declared type and the field; the other way round a plain cast
                // to text does.
                QString usingText = column;
                if (fromText && !toText)
                    usingText = QStringLiteral("acc_store((%1)::text, '%2', '%3')").arg(column, declared, f.Name);
                else if (!fromText && toText)
                    usingText = QStringLiteral("(%1)::text").arg(column);
                engine.Execute(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 DROP DEFAULT").arg(table, column));
                engine.Execute(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3 USING %4").arg(table, column, server, usingText));
            }
            // Key columns count as required even if their definition does not say so, matching
            // what ColumnText does for a new table.
            const bool required = f.Required || key;
            if (required != c.NotNull && f.DataType != ftAutoInc) {
                reason += QStringLiteral("<Field ") + InDoubleQuotes(c.Name) + QStringLiteral(" Required changed> ");
                if (required) {
                    // Rows with nulls are filled first, as SET NOT NULL fails while any null is
                    // left.
                    engine.Execute(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %2 IS NULL")
                                       .arg(table, column, IsStringType(f.DataType) ? QStringLiteral("''") : QStringLiteral("0")));
                    engine.Execute(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 SET NOT NULL").arg(table, column));
                } else {
                    engine.Execute(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 DROP NOT NULL").arg(table, column));
                }
            }
            // The default as the schema gives it, and the column's spelling and declared type.
            if (f.DataType != ftAutoInc) {
                const QString def = DefaultExpression(f);
                QString constant = def;
                // Takes the constant back out of its SQL form to compare it with the stored
                // default: 'it''s' becomes it's, while a bare 0 stays 0.
                if (constant.size() >= 2 && constant.startsWith(QLatin1Char('\'')) && constant.endsWith(QLatin1Char('\'')))
                    constant = constant.mid(1, constant.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
                // An expression is not compared by its text: a column that already has some
                // default counts as the same. Constants must match exactly.
                const bool expression = def.contains(QLatin1Char('('));
                const bool same = def.isEmpty() ? !c.HasDefault : c.HasDefault && (expression || c.DefaultValue == constant);
                if (!same && def.isEmpty()) {
                    engine.Execute(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 DROP DEFAULT").arg(table, column));
                } else if (!same) {
                    // The default in the server's SQL: the expression of a query that gives it.
                    const QString select = engine.Translate(QStringLiteral("SELECT (") + def + QLatin1Char(')')).Statements.value(0);
                    // Only the expression is wanted, so the first seven characters, the word
                    // SELECT and the space after it, are cut from the translated query.
                    engine.Execute(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 SET DEFAULT %3").arg(table, column, select.mid(7)));
                }
            }
            // The comment is where the declared type is kept. Left as it was after a type change,
            // the next run would find the old type and convert the column again. The names are
            // compared with their letter case here, so a mere respelling is recorded too.
            if (declared.compare(c.DeclType, Qt::CaseInsensitive) != 0 || f.Name != c.Name)
                engine.Execute(QStringLiteral("COMMENT ON COLUMN %1.%2 IS '%3'").arg(table, column, QString(f.Name + QLatin1Char('\t') + declared).replace(QLatin1Char('\''), QLatin1String("''"))));
        }
        // Indexes: those that differ are dropped and made again; the key likewise.
        const std::vector<TDbIndexInfo> existing = engine.TableIndexes(tableName);
        // Points into the list just read, which must stay unchanged while the pointer is used.
        // That list was read after the column changes, so indexes that went with a dropped column
        // are no longer in it.
        const TDbIndexInfo* oldKey = nullptr;
        for (const TDbIndexInfo& e : existing)
            if (e.Primary)
                oldKey = &e;
        // The key has changed when only one side has one or when the field lists differ, as from
        // ID to "ID;Line". If the first test is false, both keys exist or neither does, so oldKey
        // is not null where its fields are read.
        const bool keyChanged = (newKey != nullptr) != (oldKey != nullptr) || (newKey && !SameFieldList(oldKey->Fields, keyFields));
        if (keyChanged) {
            reason += QStringLiteral("<Primary key changed> ");
            if (oldKey)
                engine.Execute(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT IF EXISTS %2").arg(table, PgQuoteName(tableName + QStringLiteral("_pkey"))));
        }
        TIndexDefs missing(nullptr);
        for (int i = 0; i < newIndexes.Count(); ++i) {
            const TIndexDef& d = *newIndexes.Items(i);
            // An unchanged key stays untouched; a changed one goes into the list of indexes to
            // make.
            if (d.Options & ixPrimary) {
                if (keyChanged)
                    missing.Add(d.Name, d.Fields, d.Options);
                continue;
            }
            const TDbIndexInfo* same = nullptr;
            for (const TDbIndexInfo& e : existing)
                if (!e.Primary && e.Name.compare(d.Name, Qt::CaseInsensitive) == 0)
                    same = &e;
            const bool unique = (d.Options & (ixUnique | ixPrimary)) != 0;
            // An index is kept when its fields, uniqueness and direction all agree. One with any
            // descending field counts as descending.
            if (same && SameFieldList(same->Fields, FieldsOf(d.Fields)) && same->Unique == unique
                && same->DescendingFields.isEmpty() == !(d.Options & ixDescending))
                continue;
            if (same) {
                reason += QStringLiteral("<Index ") + InDoubleQuotes(d.Name) + QStringLiteral(" changed> ");
                // On the server an index is named after its table and itself, as in Orders.ByDay,
                // because PostgreSQL wants index names to be unique within a schema.
                engine.Execute(QStringLiteral("DROP INDEX IF EXISTS %1").arg(PgQuoteName(tableName + QLatin1Char('.') + d.Name)));
            }
            missing.Add(d.Name, d.Fields, d.Options);
        }
        // Only indexes whose names the definition no longer has are dropped here; the changed ones
        // were dealt with in the loop above.
        for (const TDbIndexInfo& e : existing) {
            if (e.Primary || newIndexes.IndexOf(e.Name) >= 0)
                continue;
            reason += QStringLiteral("<Index ") + InDoubleQuotes(e.Name) + QStringLiteral(" not found in new definition> ");
            engine.Execute(QStringLiteral("DROP INDEX IF EXISTS %1").arg(PgQuoteName(tableName + QLatin1Char('.') + e.Name)));
        }
        if (!reason.isEmpty()) {
            DDFLog(QStringLiteral("Reconfiguring Table: ") + tableName);
            DDFLog(QStringLiteral("Reason:  ") + reason);
        }
        // Comes after all the drops, since a changed index is made again under its old name. An
        // index that cannot be made is logged there and does not set ErrorsOccurred.
        CreateIndexes(tableName, missing, true);
        // A table made by an older version tells the programs of its changes too, and numbers rows
        // inserted without their key of one whole-number column.
        engine.Execute(PgChangeTrigger(table));
        // The triggers are put in place at every verification, also when nothing else about the
        // table differed.
        for (int i = 0; i < newFields.Count(); ++i)
            if (newFields.Items(i)->DataType == ftAutoInc)
                engine.Execute(PgCounterTrigger(table, newFields.Items(i)->Name));
        // A key over several columns gets no numbering trigger. A counter key is not in the type
        // list below because it had its own trigger just above.
        if (keyFields.size() == 1) {
            const int k = newFields.IndexOf(keyFields.front());
            const TFieldType type = k >= 0 ? newFields.Items(k)->DataType : ftUnknown;
            if (type == ftInteger || type == ftSmallint || type == ftWord || type == ftLargeint)
                engine.Execute(PgKeyTrigger(table, keyFields.front()));
        }
        step.Release();
    } catch (const EAbort&) {
        throw;
    } catch (...) {
        // The step has already rolled this table back. The error is not passed on, so the
        // remaining tables are still verified, but the flag keeps ApplySchema from setting the
        // version date.
        DDFLog(QStringLiteral("Verify Table Error ") + InDoubleQuotes(tableName) + QStringLiteral(" - ") + CurrentExceptionMessage());
        ErrorsOccurred = true;
    }
}

// The views go first because the server refuses to drop or retype a column that a view reads.
// CASCADE may take views that read this one along with it, hence IF EXISTS for names reached
// later.
void TMSSQLDDF::DropViews()
{
    TDbConnection& engine = Engine();
    for (const QString& name : engine.TableNames(false, true))
        if (engine.IsView(name))
            engine.Execute(QStringLiteral("DROP VIEW IF EXISTS %1 CASCADE").arg(PgQuoteName(name)));
}

void TMSSQLDDF::ProcessViews(const TDDFList& views)
{
    TDbConnection& engine = Engine();
    DDFProgress(dpMax, views.Count());
    DDFLog(QString());
    DDFLog(QStringLiteral("Recreating Queries"));
    // A view that reads another view comes after it: the views are tried again while any is made.
    std::vector<const TDDFItem*> pending;
    // The pointers refer to items owned by the list passed in, which must stay unchanged until the
    // method ends.
    for (const auto& item : views)
        pending.push_back(item.get());
    std::vector<QString> failures;
    std::vector<std::pair<QString, QString>> made;
    // If A reads B and C is broken, the first pass makes B, the second makes A, and the third
    // makes nothing and stops with a warning for C. Every pass that goes on has made at least one
    // view, so the loop comes to an end.
    for (int pass = 0; !pending.empty(); ++pass) {
        std::vector<const TDDFItem*> left;
        failures.clear();
        for (const TDDFItem* item : pending) {
            if (OnLog && pass == 0)
                DDFLog(QStringLiteral("Recreating Query ") + item->Name);
            try {
                TStep step(engine, "ddf_view");
                const TTranslatedSql translated = engine.Translate(item->Definition);
                // A view can hold just one SELECT, so a query that translates to several
                // statements, or to a crosstab, is refused and ends among the warnings.
                if (translated.Statements.size() != 1 || translated.Crosstab)
                    throw Exception(QStringLiteral("The query cannot be kept as a view: it is not a single query of this database"));
                engine.Execute(QStringLiteral("CREATE VIEW %1 AS %2").arg(PgQuoteName(item->Name), translated.Statements.front()));
                engine.Execute(QStringLiteral("COMMENT ON VIEW %1 IS '%2'").arg(PgQuoteName(item->Name), QString(item->Name).replace(QLatin1Char('\''), QLatin1String("''"))));
                step.Release();
                // Noted only after the release, so the list holds just the views that exist, in
                // the order CommentViewColumns needs.
                made.emplace_back(item->Name, translated.Statements.front());
            } catch (const EAbort&) {
                throw;
            } catch (...) {
                // Both lists grow together, so failures[i] is the message for left[i]. They are
                // begun anew in each pass, and the warnings give the errors of the last one.
                left.push_back(item);
                failures.push_back(CurrentExceptionMessage());
            }
        }
        if (left.size() == pending.size()) {
            // The views that cannot be made stay missing, with a warning; they do not hold back the
            // version date.
            for (size_t i = 0; i < left.size(); ++i)
                DDFLog(QStringLiteral("Warning: Error creating query .. ") + left[i]->Name + QStringLiteral(" .. ") + failures[i]);
            break;
        }
        pending = left;
    }
    // This is not within a step: an error here leaves the method and has ApplySchema roll back the
    // whole run.
    CommentViewColumns(engine, made);
}

void TMSSQLDDF::ProcessStoredProcs(const TDDFList& procs)
{
    // A stored procedure of the schema is a function of the server, its definition the server's SQL.
    TDbConnection& engine = Engine();
    for (const auto& item : procs) {
        try {
            TStep step(engine, "ddf_proc");
            // The drop and the definition share one savepoint, so if the new definition fails, the
            // old function is still there. Both texts go to the server untranslated.
            if (!item->DropCommand.trimmed().isEmpty())
                engine.Execute(item->DropCommand);
            engine.Execute(item->Definition);
            step.Release();
        } catch (...) {
            DDFLog(QStringLiteral("Warning: Error creating stored procedure .. ") + item->Name + QStringLiteral(" .. ") + CurrentExceptionMessage());
        }
    }
}

// Sets missing client and user numbers to 0 in every table, so that rows from before the default
// existed match new ones. The columns are found by name alone.
void TMSSQLDDF::PopulateDefaultValues()
{
    DDFLog(QStringLiteral("Populating Default Field Values"));
    TDbConnection& engine = Engine();
    for (const QString& table : engine.TableNames(false, false)) {
        for (const TDbColumnInfo& c : engine.TableColumns(table)) {
            if (!IsClientOrUserColumn(c.Name))
                continue;
            engine.Execute(QStringLiteral("UPDATE %1 SET %2 = 0 WHERE %2 IS NULL").arg(PgQuoteName(table), PgQuoteName(c.Name)));
        }
    }
}

TDateTime TMSSQLDDF::GetDBVersionDate(const QString& alias, const QString& tableName)
{
    // This date is the answer for a missing table, an empty one and a database that cannot be
    // opened; the caller cannot tell these apart.
    TDateTime result = EncodeDate(1970, 1, 1);
    try {
        std::unique_ptr<TDatabase> db = OpenDatabase(alias);
        TDbConnection& engine = *db->Connection();
        if (engine.TableExists(tableName)) {
            TDbCursorPtr cursor = engine.OpenQuery(QStringLiteral("SELECT Max(VersionDate) FROM ") + Bracketed(tableName));
            if (cursor->Next()) {
                const Variant v = cursor->Value(0, ftDateTime);
                // Max over an empty table still returns one row, with a null in it, so the null is
                // tested besides Next.
                if (!VarIsNull(v))
                    result = v.toDouble();
            }
        }
    } catch (...) {
    }
    DBVersionDate = result;
    return result;
}

void TMSSQLDDF::SetDBVersionDate(const QString& tableName, TDateTime date)
{
    if (OnLog)
        DDFLog(QStringLiteral("Setting DB Version Date to ... ") + FormatDateTime(QStringLiteral("dddddd tt"), date));
    try {
        TDbConnection& engine = Engine();
        // Deleting before inserting leaves exactly one row, whatever was there before.
        engine.ExecuteText(QStringLiteral("DELETE FROM ") + Bracketed(tableName));
        engine.ExecuteText(QStringLiteral("INSERT INTO %1 (VersionDate) VALUES (:VersionDate)").arg(Bracketed(tableName)),
                           [date](const QString&, Variant& value, TFieldType& type) {
                               // The type is set along with the value because a TDateTime is a
                               // plain number, which by itself does not say that it is a date.
                               value = date;
                               type = ftDateTime;
                               return true;
                           });
        DBVersionDate = date;
        DDFLog(QStringLiteral("Setting DB Version Date completed."));
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        DDFLog(QStringLiteral("  ****** Setting DB Version FAILED with error ... "));
        DDFLog(QString::fromUtf8(e.what()));
        DDFLog(QStringLiteral("  ****** DB Version Date NOT updated ******"));
    }
}

// Applies a whole schema to the database behind the alias: views dropped, tables made or verified,
// nulls filled, views and procedures made again, version date set. An exception undoes everything
// when the transaction was begun here. Errors that VerifyTable only records do not undo the run:
// the other changes are committed and the date stays as it was, so callers must look at
// ErrorsOccurred.
void TMSSQLDDF::ApplySchema(const QString& databaseName, const QString& alias, TDDFOptions options)
{
    TCustomDDF::ApplySchema(databaseName, alias, options);
    TDDFDatabaseSchema* schema = FindDatabase(databaseName);
    if (!schema)
        throw Exception(QStringLiteral("Schema name ") + InDoubleQuotes(databaseName) + QStringLiteral(" not found."));
    std::unique_ptr<TDatabase> connection = OpenDatabase(alias);
    Connection = connection.get();
    struct Reset {
        TMSSQLDDF* Self;
        // Declared after the connection and therefore destroyed before it, so Connection never
        // points to a database that is gone, even after an exception.
        ~Reset() { Self->Connection = nullptr; }
    } reset{this};
    ErrorsOccurred = false;
    TDbConnection& engine = Engine();
    // The whole application is one transaction under the dataset's write lock.
    const bool own = !engine.InTransaction();
    // A transaction that is already open belongs to whoever began it and is neither committed nor
    // rolled back here. One must be open in either case, as the savepoints of the steps need it.
    if (own)
        engine.BeginTransaction();
    try {
        DropViews();
        // Read once the views are gone, so the list tells ProcessTableDDF which tables already
        // exist.
        QStringList tableNames = engine.TableNames(false, false);
        TCustomDDF::ProcessTableDDF(tableNames, alias, schema->Tables, options);
        PopulateDefaultValues();
        ProcessViews(schema->Views);
        ProcessStoredProcs(schema->StoredProcs);
        // Views and procedures that could not be made are only warnings and do not hold the date
        // back.
        if (!ErrorsOccurred)
            SetDBVersionDate(QStringLiteral("ZDDFInfo"), schema->TimeStamp);
        if (own)
            engine.Commit();
    } catch (...) {
        // An error in the rollback is swallowed so that the throw below passes on the exception
        // that caused it.
        try {
            if (own && engine.InTransaction())
                engine.Rollback();
        } catch (...) {
        }
        throw;
    }
    DDFLog(QStringLiteral("Completed"));
}

void TMSSQLDDF::ExtractSchema(const QString& alias, const QString& databaseName, TDDFOptions /*options*/, TCustomDDF* target)
{
    // Without a target the schema is written into this object. An existing schema of that name is
    // cleared first, so nothing of it is mixed with what is read. Only tables with their columns
    // and indexes are read, not views or procedures.
    TCustomDDF* into = target ? target : this;
    TDDFDatabaseSchema* schema = into->FindDatabase(databaseName);
    if (!schema)
        schema = into->AddDatabase(databaseName);
    schema->Clear();
    std::unique_ptr<TDatabase> db = OpenDatabase(alias);
    TDbConnection& engine = *db->Connection();
    for (const QString& table : engine.TableNames(false, false)) {
        QStringList lines;
        for (const TDbColumnInfo& c : engine.TableColumns(table)) {
            const TFieldType type = c.AutoIncrement ? ftAutoInc : c.FieldType;
            // One line for each column: name, type letter, size and 1 for required. The size is 0
            // for memos and for everything that is not text.
            lines << QStringList{c.Name, DDFTypeLetter(type), QString::number(IsStringType(type) && type != ftMemo ? c.Size : 0),
                                 c.NotNull ? QStringLiteral("1") : QStringLiteral("0")}
                         .join(QLatin1Char(','));
        }
        lines << QStringLiteral("Indexes:");
        // The last part puts flags together: P for the primary key, else U for unique, then D for
        // descending, and C on every line. A unique descending index ByDay over Day and Num gives
        // ByDay,Day;Num,UDC.
        for (const TDbIndexInfo& i : engine.TableIndexes(table))
            lines << QStringList{i.Name, i.Fields.join(QLatin1Char(';')),
                                 QString(i.Primary ? QStringLiteral("P") : i.Unique ? QStringLiteral("U") : QString())
                                     + (i.DescendingFields.isEmpty() ? QString() : QStringLiteral("D")) + QStringLiteral("C")}
                         .join(QLatin1Char(','));
        schema->Tables.Add(table, lines.join(QLatin1Char('\n')));
    }
}

// Drops the tables and views of the alias. No transaction is begun here, and a drop that fails is
// passed over so that the rest still go.
void TMSSQLDDF::ZapDB(const QString& alias)
{
    std::unique_ptr<TDatabase> db = OpenDatabase(alias);
    TDbConnection& engine = *db->Connection();
    for (const QString& table : engine.TableNames(false, true)) {
        try {
            // CASCADE may already have removed a view together with its table, hence IF EXISTS.
            engine.Execute(QStringLiteral("DROP %1 IF EXISTS %2 CASCADE").arg(engine.IsView(table) ? QStringLiteral("VIEW") : QStringLiteral("TABLE"), PgQuoteName(table)));
        } catch (...) {
        }
    }
    DDFLog(QStringLiteral("Database Zapped!"));
}
