// The rest of an application (views, default values, the version date), extraction and emptying.

#include "src/DbDDF/AccessDDF.h"

#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QVarLengthArray>
#include <cstring>
#include <sqlite3.h>

using namespace AccessDDF;

namespace {

// Works out the columns of a view without running, planning or listing its query: it fails, as reading
// the view would, when the view reads a table or column that is missing. The engine works them out when
// a statement that would change the view is prepared, before it finds that a view cannot be changed;
// that statement is prepared against today's tables and never run. (Listing the columns costs the
// engine a step of its program per column of every view.)
void CheckView(TDbConnection& engine, const QString& quotedName)
{
    // The handle is borrowed from the connection: only the statement made below is released here,
    // never the handle.
    sqlite3* db = static_cast<sqlite3*>(engine.NativeHandle());
    // The statement's UTF-8, written in place for a plain ASCII name.
    static const char head[] = "DELETE FROM ";
    // sizeof counts the closing zero of head, so the prefix is 13 - 1 = 12 bytes, and a quoted
    // name of 6 characters gives a buffer of 16 + 2 = 18. One byte for each character is enough
    // only while the name is plain ASCII.
    QVarLengthArray<char, 256> sql(qsizetype(sizeof head - 1) + quotedName.size());
    std::memcpy(sql.data(), head, sizeof head - 1);
    char* to = sql.data() + sizeof head - 1;
    for (const QChar c : quotedName) {
        // The first character outside ASCII gives up the copy in place and builds the whole
        // statement again as UTF-8, which needs more bytes than characters. The loop must end
        // here, because resize may move the buffer and leave the write pointer dangling.
        if (c.unicode() >= 0x80) {
            const QByteArray utf8 = head + quotedName.toUtf8();
            sql.resize(utf8.size());
            std::memcpy(sql.data(), utf8.constData(), size_t(utf8.size()));
            break;
        }
        *to++ = char(c.unicode());
    }
    sqlite3_stmt* st = nullptr;
    // The length is passed explicitly because the buffer has no closing zero. Preparing compiles
    // the statement, which resolves the view's tables and columns, but deletes nothing. On an
    // error st stays null.
    const int rc = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr);
    // Prepared (a view with a trigger of its own for deletions) or refused as a view: its columns are there.
    const char* const message = rc == SQLITE_OK ? nullptr : sqlite3_errmsg(db);
    // For a view without a deletion trigger, the engine's expected answer is an error that starts
    // with these 14 characters, and it counts as success. Another message, such as one about a
    // table that does not exist, means the view cannot be read.
    const bool failed = message && std::strncmp(message, "cannot modify ", 14) != 0;
    // The message is copied before the statement is finalized, since its memory belongs to the
    // engine and a later call on the connection may overwrite it.
    const QString text = failed ? QString::fromUtf8(message) : QString();
    sqlite3_finalize(st); // never stepped
    if (failed)
        throw Exception(text);
}

} // namespace

// --- Views ------------------------------------------------------------------------------------------

void TAccessDDF::CreateQuery(const QString& name, bool replace, const QString& sql)
{
    // Existence is taken from the catalog held in memory, so the catalog has to follow each change
    // made to the views here.
    const bool exists = FCatalog.IsView(name);
    // Without replace, an existing view is kept whatever its definition, and it is not checked
    // either.
    if (exists && !replace)
        return;
    TDbConnection& engine = Engine();
    try {
        const TTranslatedSql translated = engine.Translate(sql);
        // A view holds one SELECT, so a translation into several statements, a crosstab or a query
        // that needs other files attached is refused. The exception is caught further down in this
        // method and becomes the warning and the question.
        if (translated.Statements.size() != 1 || translated.Crosstab || !translated.AttachFiles.isEmpty())
            throw Exception(QStringLiteral("The query cannot be kept as a view: it is not a single query of this database"));
        // The query as given goes in beside its translation, so that ExtractQueryDDF can later get
        // the original wording back from the stored view.
        const QString create = ViewCreateSql(name, translated.Statements.front(), sql);
        // Comparing the full text of the statement saves dropping and creating a view that would
        // come out the same.
        if (exists && FCatalog.ViewSql(name) == create) {
            // Already as defined; after the tables changed it must still read them.
            if (FStructureChanged)
                CheckView(engine, Q(name));
            return;
        }
        // A view is kept only when it reads tables and columns that exist.
        const QString quotedName = Q(name);
        if (exists) {
            // Dropping, creating and checking form one unit. If creating or checking throws,
            // Release is not reached and the old view comes back, so the check has to stay before
            // Release.
            TSavepoint savepoint(engine, "ddf_view", &FStatements);
            engine.Execute(QStringLiteral("DROP VIEW ") + quotedName);
            engine.Execute(create);
            CheckView(engine, quotedName);
            savepoint.Release();
        } else {
            // A statement that fails leaves nothing behind; a view that reads what is missing is dropped.
            engine.Execute(create);
            try {
                CheckView(engine, quotedName);
            } catch (...) {
                try {
                    // An error while dropping is swallowed so that the rethrow below still reports
                    // why the check failed, which is the error the user needs to see.
                    engine.Execute(QStringLiteral("DROP VIEW ") + quotedName);
                } catch (...) {
                }
                throw;
            }
        }
        // The catalog takes the new text only after the engine has accepted and checked the view.
        // Set earlier, it would make a later call with the same query take the short way out for a
        // view that was never stored.
        FCatalog.SetViewSql(name, create);
    } catch (const EAbort&) {
        // An abort passes through untouched, before the general handler could turn it into a
        // warning and a question.
        throw;
    } catch (...) {
        // The view is left as it was, with a warning; it does not hold back the version date.
        const QString message = CurrentExceptionMessage();
        DDFLog(QStringLiteral("Warning: Error creating query .. ") + name + QStringLiteral(" .. ") + message);
        TQuestion q;
        q.Caption = QStringLiteral("Confirm");
        q.Text = name + QStringLiteral("\n\n") + QStringLiteral("Error: ") + message
                 + QStringLiteral("\n\n") + QStringLiteral("Continue processing Queries?");
        q.Icon = qiQuestion;
        q.Buttons = {qbYes, qbNo};
        q.DefaultButton = 0;
        q.Unattended = qbYes;
        // On No the abort leaves from inside this handler, so the EAbort handler beside it does
        // not catch it and the caller's loop over the queries ends. Otherwise the method returns
        // normally and the next query gets its turn.
        if (Ask(q) == qbNo)
            Abort();
    }
}

// Queries are created in list order and checked one by one as soon as they exist. A query that
// reads another view therefore needs that view earlier in the list or already in the database.
void TAccessDDF::ProcessQueryDDF(const QString& /*alias*/, TDDFList& items, TDDFOptions /*options*/)
{
    DDFProgress(dpMax, items.Count());
    DDFLog(QString());
    DDFLog(QStringLiteral("Recreating Queries"));
    for (int i = 0; i < items.Count(); ++i) {
        DDFProgress(dpPosition, i + 1);
        const TDDFItem& item = *items.Items(i);
        if (OnLog) // the line of each table or query is made only when there is a log
            DDFLog(QStringLiteral("Recreating Query ") + item.Name);
        // With replace set, a view whose definition differs is made again, while one that is
        // unchanged is left in place by CreateQuery.
        CreateQuery(item.Name, true, item.Definition);
    }
}

// --- Default values ---------------------------------------------------------------------------------

void TAccessDDF::SetDefaultFieldValueProperties(const QString& path)
{
    // The client and user number columns get their default 0 in their definitions (see ColumnSql):
    // when a table is created, a column added, or a table rebuilt because its default differed.
    // Here the tables are only counted through for the progress display, when one is shown.
    DDFLog(QString());
    DDFLog(QStringLiteral("Setting Default Field Value properties for database : ") + path);
    // Without a progress display there is nothing to count, so the catalog is not asked for its
    // tables.
    if (!OnProgress)
        return;
    try {
        const QStringList tables = FCatalog.TableNames();
        DDFProgress(dpMax, int(tables.size()));
        for (int i = 0; i < tables.size(); ++i)
            DDFProgress(dpPosition, i + 1);
    } catch (const EAbort&) {
        // An abort raised while the progress is shown is not an error of the database: it skips
        // the flag and the log lines below.
        throw;
    } catch (...) {
        const QString message = CurrentExceptionMessage();
        // The flag is set before the new exception leaves, so it stays set even if a caller
        // handles that exception and carries on.
        ErrorsOccurred = true;
        DDFLog(QStringLiteral(" Error setting Default Field Value properties for database : ") + path);
        DDFLog(message);
        DDFLog(QString());
        throw Exception(QStringLiteral("Error setting Default Field Value properties for database : ") + path
                        + QStringLiteral("\n\nError: ") + message + QLatin1Char('\n'));
    }
}

void TAccessDDF::PopulateDefaultValues(const QStringList& tableNames)
{
    DDFLog(QStringLiteral("Populating Default Field Values"));
    DDFProgress(dpMax, int(tableNames.size()));
    static const char* const columns[] = {"ClientID", "UserID"};
    for (int i = 0; i < tableNames.size(); ++i) {
        DDFProgress(dpPosition, i + 1);
        const TTableInfo* info = FCatalog.FindTable(tableNames[i]);
        // A name that the catalog does not know is skipped without a message, as is a column that
        // the table lacks.
        if (!info)
            continue;
        for (const char* column : columns) {
            const TColumnInfo* c = info->FindColumn(QLatin1String(column));
            if (!c)
                continue;
            try {
                // Only NULLs are filled, so numbers already stored are kept and a second run
                // changes nothing. Both names go into one arg call, which replaces the markers in
                // a single pass: a table name that itself contains %2 is not filled in again.
                Exec(QStringLiteral("UPDATE %1 SET %2 = 0 WHERE %2 IS NULL").arg(Q(info->Name), Q(c->Name)));
            } catch (...) {
                // A failed update gives up the remaining column of this table only; the outer loop
                // goes on with the next table.
                break;
            }
        }
    }
}

// --- Version date -----------------------------------------------------------------------------------

TDateTime TAccessDDF::GetDBVersionDate(const QString& alias, const QString& tableName)
{
    // This date is the answer whenever no version can be read: the database does not open, the
    // table or its column is missing, or the table is empty.
    TDateTime result = EncodeDate(1970, 1, 1);
    // The connection of an earlier call is closed before the next one opens. Left to the reset
    // below, the new one would be opened while the old one was still there.
    FVersionConnection.reset();
    try {
        // The connection is kept in the object and stays open after this method returns.
        FVersionConnection.reset(OpenDatabase(alias));
        // Ordering by rowid makes the choice definite when the table has more than one row: the
        // row with the lowest rowid counts.
        TDbStatementPtr st = FVersionConnection->Connection()->Prepare(QStringLiteral("SELECT VersionDate FROM ") + Q(tableName)
                                                       + QStringLiteral(" ORDER BY rowid LIMIT 1"));
        if (st->Step())
            result = st->Value(0, ftDateTime).toDouble();
        // Resetting ends the read at once, so that the connection, which outlives this call, holds
        // no read lock on the file.
        st->Reset();
    } catch (...) {
    }
    // The field is set after a failure too, so it then holds the 1970 date and not the result of
    // an earlier call.
    DBVersionDate = result;
    return result;
}

// Tries up to three ways of storing the date, each used only when the one before it failed. When
// all fail, the method logs that and returns normally; DBVersionDate then keeps its former value,
// which is how a caller can tell. An abort is passed on from each stage.
void TAccessDDF::SetDBVersionDate(const QString& databaseName, const QString& tableName, TDateTime date)
{
    if (OnLog) // the date is written out only for the log
        DDFLog(QStringLiteral("Setting DB Version Date to ... ") + FormatDateTime(QStringLiteral("dddddd tt"), date));
    const QString field = QStringLiteral("VersionDate");
    // Shared by the first two attempts, which differ only in the kind of data set. The first row
    // is overwritten when there is one and a row is added only to an empty table, so repeated
    // calls do not pile up rows.
    auto store = [&](TDataSet& data) {
        data.Open();
        if (data.IsEmpty()) {
            data.Append();
        } else {
            data.First();
            data.Edit();
        }
        data.FieldByName(field)->SetAsDateTime(date);
        data.Post();
    };
    try {
        try {
            TQuery query;
            query.SetDatabaseName(databaseName);
            query.SetSQLText(QStringLiteral("SELECT ") + tableName + QStringLiteral(".* FROM ") + tableName);
            // The result has to be editable, because store changes it through Edit or Append and
            // Post.
            query.SetRequestLive(true);
            store(query);
            query.Close();
            DDFLog(QStringLiteral("Setting DB Version Date completed."));
        } catch (const EAbort&) {
            throw;
        } catch (...) {
            DDFLog(QStringLiteral(" ****** Setting DB Version FAILED with error ... "));
            DDFLog(CurrentExceptionMessage());
            DDFLog(QStringLiteral("  2nd Attempt : Trying again using a TTable instead of TQuery ...."));
            // Kept statements belong to the connection, so they are let go before it is closed.
            // The second attempt then starts without anything left over from the failed one.
            FStatements.Clear();
            if (Connection)
                Connection->Close();
            try {
                TTable table;
                table.SetDatabaseName(databaseName);
                table.SetTableName(tableName);
                store(table);
                table.Close();
                DDFLog(QStringLiteral("  2nd Attempt : DB Version Date set using TTable."));
            } catch (const EAbort&) {
                throw;
            } catch (...) {
                DDFLog(QStringLiteral("  ****** 2nd Attempt FAILED with error ... "));
                DDFLog(CurrentExceptionMessage());
                DDFLog(QStringLiteral("  3rd and final Attempt : Delete and Re-Create Version Table ...."));
                try {
                    // The last attempt replaces the table itself. The new one has the date column
                    // only, so other columns and rows of the old table are gone afterwards.
                    TTable table;
                    table.SetDatabaseName(databaseName);
                    table.SetTableName(tableName);
                    DDFLog(QStringLiteral("  3rd Attempt : Attempting to delete Version table ..."));
                    // The table may be missing altogether, which can be why the earlier attempts
                    // failed; deleting it unasked could then end this attempt before the table is
                    // created.
                    if (table.Exists())
                        table.DeleteTable();
                    DDFLog(QStringLiteral("  3rd Attempt : Version table Deleted."));
                    DDFLog(QStringLiteral("  3rd Attempt : Attempting to re-create Version table ..."));
                    // The definitions have to be complete before CreateTable, which builds the
                    // table from them.
                    table.FieldDefs().Clear();
                    table.FieldDefs().Add(field, ftDateTime);
                    table.CreateTable();
                    DDFLog(QStringLiteral("  3rd Attempt : Version table re-created."));
                    DDFLog(QStringLiteral("  3rd Attempt : Attempting to update DB Version Date again..."));
                    table.Open();
                    // The table has just been created and is empty, so a row is appended without
                    // the test that store makes.
                    table.Append();
                    table.FieldByName(field)->SetAsDateTime(date);
                    table.Post();
                    table.Close();
                    DDFLog(QStringLiteral("  3rd Attempt : DB Version Date set."));
                    DDFLog(QStringLiteral("  ******************************"));
                } catch (const EAbort&) {
                    throw;
                } catch (...) {
                    DDFLog(QStringLiteral("  ****** 3rd Attempt FAILED with error ... "));
                    DDFLog(CurrentExceptionMessage());
                    DDFLog(QStringLiteral("  ****** DB Version Date NOT updated ******"));
                    // Returning here skips the assignment below, so the field does not claim a
                    // date that was not stored.
                    return;
                }
            }
        }
        // Reached after whichever attempt succeeded.
        DBVersionDate = date;
    } catch (const EAbort&) {
        throw;
    } catch (...) {
        DDFLog(QStringLiteral("  ****** Attempt FAILED with error ... "));
        DDFLog(CurrentExceptionMessage());
        DDFLog(QStringLiteral("  ****** DB Version Date NOT updated ******"));
    }
}

// --- Extraction and emptying ------------------------------------------------------------------------

void TAccessDDF::StoredDefinition(const TTableInfo& table, TDDFTableDefs& defs, QString* text)
{
    // The caller passes the same defs for one table after another, so what the last table left has
    // to go first.
    defs.Fields.Clear();
    defs.Indexes.Clear();
    QStringList lines;
    for (const TColumnInfo& c : table.Columns) {
        // A column type without a letter cannot be written in a definition. Numbers 1 to 21 are
        // reported as unsupported, 0 and those from 22 up as unknown; both stop the extraction, so
        // no table is written with a column missing.
        if (c.Letter.isEmpty()) {
            const int number = int(c.Type);
            if (number == 0 || number >= 22)
                throw Exception(QStringLiteral("Unknown field type %1 in %2").arg(number).arg(table.Name));
            throw Exception(QStringLiteral("Unsupported field type %1 in %2").arg(number).arg(table.Name));
        }
        TFieldDef* f = defs.Fields.Add(c.Name, DDFFieldType(c.Letter), c.Size, c.Required);
        f->DefaultValue = c.HasDefault ? c.Default : QString();
        // The parts are name, letter, size and 1 or 0 for required: a required column Code of size
        // 10 gives Code, its letter, 10 and 1, separated by commas.
        QString line = QStringList{c.Name, c.Letter, QString::number(c.Size), c.Required ? QStringLiteral("1") : QStringLiteral("0")}
                           .join(QLatin1Char(','));
        // A default of the definition's own (the client and user numbers and Booleans get theirs anyway).
        TFieldDef plain(c.Name, f->DataType, c.Size, c.Required);
        // The plain field carries no default of its own, so ExpectedDefault gives what such a
        // column gets anyway, and only a different default is written as a fifth part. One with a
        // comma is put in quotes, so that a,b stays one part when the line is split again.
        if (c.HasDefault && ExpectedDefault(plain) != c.Default)
            line += QLatin1Char(',') + (c.Default.contains(QLatin1Char(',')) ? QLatin1Char('"') + c.Default + QLatin1Char('"') : c.Default);
        lines << line;
    }
    // The marker is written even for a table without indexes; readers of the definition use it to
    // tell where the field lines end.
    lines << QStringLiteral("Indexes:");
    for (const TIndexInfo& i : table.Indexes) {
        // A primary key is marked as primary and not also as unique; another index keeps its
        // unique mark. Descending order is carried over, case is always ignored, and other options
        // are dropped. A unique descending index thus ends with unique, descending and
        // case-insensitive.
        const TIndexOptions options = (i.PrimaryKey ? ixPrimary : (i.Options & ixUnique)) | (i.Options & ixDescending) | ixCaseInsensitive;
        // Fields are joined with semicolons because commas separate the parts of the line: an
        // index on A and B has A;B as its second part.
        defs.Indexes.Add(i.Name, i.Fields.join(QLatin1Char(';')), options);
        lines << QStringList{i.Name, i.Fields.join(QLatin1Char(';')), DDFIndexLetters(options)}.join(QLatin1Char(','));
    }
    if (text)
        *text = lines.join(QLatin1Char('\n'));
}

void TAccessDDF::ExtractSchema(const QString& alias, const QString& databaseName, TDDFOptions options, TCustomDDF* target)
{
    // An entry of that name is used again and emptied, so extracting twice does not add the
    // database twice.
    TDDFDatabaseSchema* schema = FindDatabase(databaseName);
    if (!schema)
        schema = AddDatabase(databaseName);
    schema->Clear();
    if (options.Contains(doGenerateSQL) && !target)
        throw Exception(QStringLiteral("Assertion failed: generating SQL needs a target processor"));
    // ExtractTableDDF has no parameter for the target or for the text it builds, so both pass
    // through these members. They have to be set before the call, and the text has to start empty
    // because that method appends to it.
    SQLTarget = target;
    GeneratedSQL.clear();
    ExtractTableDDF(alias, schema->Tables, options);
    // When SQL is generated, the target receives the text, and neither table definitions nor views
    // are added to the schema.
    if (options.Contains(doGenerateSQL))
        target->GeneratedSQL = GeneratedSQL;
    else
        ExtractQueryDDF(alias, schema->Views, options);
}

void TAccessDDF::ExtractTableDDF(const QString& alias, TDDFList& items, TDDFOptions options)
{
    DDFLog(QStringLiteral("Extracting Table Schema from ") + alias);
    items.Clear();
    // Extraction opens its own connection and reads a catalog of its own, so the catalog that the
    // object uses for updating is left alone.
    std::unique_ptr<TDatabase> db(OpenDatabase(alias));
    TCatalog catalog;
    catalog.Read(*db->Connection());
    const QStringList tables = catalog.TableNames();
    DDFProgress(dpMax, int(tables.size()));
    TDDFTableDefs defs;
    for (int i = 0; i < tables.size(); ++i) {
        DDFProgress(dpPosition, i);
        DDFLog(QStringLiteral("  Table ") + tables[i]);
        const TTableInfo* table = catalog.FindTable(tables[i]);
        if (!table)
            throw Exception(QStringLiteral("Couldn't open ") + tables[i] + QStringLiteral(" - operation aborted"));
        QString text;
        // One pass gives both forms of the table: the definitions for generating SQL and the text
        // for the schema list.
        StoredDefinition(*table, defs, &text);
        if (options.Contains(doGenerateSQL)) {
            if (SQLTarget)
                GeneratedSQL += SQLTarget->GetCreateTableSQL(table->Name, defs.Fields, defs.Indexes, options);
        } else {
            items.Add(table->Name, text);
        }
    }
}

void TAccessDDF::ExtractQueryDDF(const QString& alias, TDDFList& items, TDDFOptions /*options*/)
{
    DDFLog(QStringLiteral("Extracting Query Schema from ") + alias);
    items.Clear();
    std::unique_ptr<TDatabase> db(OpenDatabase(alias));
    TCatalog catalog;
    catalog.Read(*db->Connection());
    const QStringList views = catalog.ViewNames();
    DDFProgress(dpMax, int(views.size()));
    for (int i = 0; i < views.size(); ++i) {
        DDFLog(QStringLiteral("  Query ") + views[i]);
        // The list gets the query as it was first given, not its translation, so that CreateQuery
        // can translate it again when the schema is applied.
        items.Add(views[i], ViewOriginalSql(catalog.ViewSql(views[i])));
        DDFProgress(dpPosition, i);
    }
}

void TAccessDDF::ZapDB(const QString& alias)
{
    std::unique_ptr<TDatabase> db(OpenDatabase(alias));
    TDbConnection& engine = *db->Connection();
    for (const QString& table : engine.TableNames(false, false)) {
        try {
            // A table that cannot be dropped is left behind and the loop goes on with the others.
            // Views are not dropped here.
            engine.Execute(QStringLiteral("DROP TABLE ") + Q(table));
        } catch (...) {
        }
    }
    DDFLog(QStringLiteral("Database Zapped!"));
}
