// Applying a schema to the tables of a database: creating, verifying and rebuilding them.

#include "src/DbDDF/AccessDDF.h"

#include "src/Db/DBAlias.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QRandomGenerator>
#include <functional>

using namespace AccessDDF;

namespace {

QString InQuotes(const QString& s)
{
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// The failure of a rebuild that the user chose to leave: the table stays as it was.
TAV_DECLARE_EXCEPTION(ERebuildIgnored, Exception)

bool SameFields(const QStringList& a, const QStringList& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].compare(b[i], Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

} // namespace

TAccessDDF::TAccessDDF() = default;

TAccessDDF::~TAccessDDF() = default;

TDbConnection& TAccessDDF::Engine()
{
    if (!Connection)
        throw Exception(QStringLiteral("No database is open for the schema"));
    return *Connection->Connection();
}

TQuestionButton TAccessDDF::Ask(const TQuestion& question)
{
    return OnQuestion ? OnQuestion(question) : AskQuestion(question);
}

void TAccessDDF::Exec(const QString& sql)
{
    Engine().Execute(sql);
}

TDatabase* TAccessDDF::OpenDatabase(const QString& alias)
{
    auto db = std::make_unique<TDatabase>();
    db->SetAliasName(alias);
    db->SetDatabaseName(alias + QString::number(QRandomGenerator::global()->bounded(9123456)));
    db->SetKeepConnection(true);
    db->SetTemporary(false);
    db->SetLoginPrompt(false);
    UpdateDatabasePath(db.get());
    db->Open();
    return db.release();
}

bool TAccessDDF::HasRows(const QString& table)
{
    TDbStatementPtr st = Engine().Prepare(QStringLiteral("SELECT 1 FROM ") + Q(table) + QStringLiteral(" LIMIT 1"));
    const bool rows = st->Step();
    st->Reset();
    return rows;
}

void TAccessDDF::ExecuteSQL(const QString& sql)
{
    if (!Connection)
        throw Exception(QStringLiteral("No database is open for the schema"));
    Connection->Execute(sql);
}

void TAccessDDF::GetTableNames(QStringList& list)
{
    list = FCatalog.TableNames();
}

bool TAccessDDF::TableExists(const QString& name)
{
    return FCatalog.FindTable(name) != nullptr;
}

void TAccessDDF::DeleteTable(const QString& name)
{
    try {
        Exec(QStringLiteral("DROP TABLE ") + Q(name));
    } catch (...) {
    }
    FCatalog.Invalidate(name);
}

void TAccessDDF::RenameTable(const QString& oldName, const QString& newName)
{
    DDFLog(QStringLiteral("Renaming ") + oldName + QStringLiteral(" to ") + newName);
    TLegacyAlter legacy(Engine());
    Exec(QStringLiteral("ALTER TABLE ") + Q(oldName) + QStringLiteral(" RENAME TO ") + Q(newName));
    FCatalog.Invalidate(oldName);
    FCatalog.Invalidate(newName);
}

void TAccessDDF::CopyTable(const QString& source, const QString& target)
{
    QStringList sourceColumns;
    if (const TTableInfo* from = FCatalog.FindTable(source))
        for (const TColumnInfo& c : from->Columns)
            sourceColumns << c.Name;
    const TTableInfo* to = FCatalog.FindTable(target);
    if (sourceColumns.isEmpty() || !to)
        throw Exception(QStringLiteral("Table %1 not found").arg(sourceColumns.isEmpty() ? source : target));
    const QString counter = to->Counter;
    QStringList columns;
    QStringList values;
    for (const TColumnInfo& c : to->Columns) {
        if (sourceColumns.contains(c.Name, Qt::CaseInsensitive)) {
            columns << Q(c.Name);
            values << Q(c.Name);
        } else if (c.Required && !c.HasDefault && c.Name.compare(counter, Qt::CaseInsensitive) != 0) {
            // A new required column without a default: the rows already there get an empty value of
            // its type (an empty text, else 0), as they cannot be left without one.
            columns << Q(c.Name);
            values << ((c.Letter == QLatin1String("S") || c.Letter == QLatin1String("M")) ? QStringLiteral("''") : QStringLiteral("0"));
        }
    }
    if (columns.isEmpty())
        return;
    TDbConnection& engine = Engine();
    engine.Execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 ORDER BY rowid")
                       .arg(Q(target), columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), Q(source)));
    // The counter goes on from where the source's counter stood, so that numbers of deleted rows
    // are not given out again.
    if (!counter.isEmpty()) {
        TDbStatementPtr seq = engine.Prepare(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?1"));
        seq->BindText(0, source);
        const qint64 last = seq->Step() ? seq->Value(0, ftLargeint).toLongLong() : 0;
        seq->Reset();
        if (last > 0) {
            TDbStatementPtr set = engine.Prepare(QStringLiteral("UPDATE sqlite_sequence SET seq = ?2 WHERE name = ?1 AND seq < ?2"));
            set->BindText(0, target);
            set->BindInt64(1, last);
            set->Step();
            set->Reset();
            TDbStatementPtr add = engine.Prepare(QStringLiteral(
                "INSERT INTO sqlite_sequence (name, seq) SELECT ?1, ?2 WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = ?1)"));
            add->BindText(0, target);
            add->BindInt64(1, last);
            add->Step();
            add->Reset();
        }
    }
}

QStringList TAccessDDF::CreateTableStatements(const QString& table, const TFieldDefs& fieldDefs, const TIndexDefs* indexDefs)
{
    return CreateTableSql(table, fieldDefs, indexDefs);
}

void TAccessDDF::CreateTable(const QString& tableName, const TFieldDefs& fieldDefs, const TIndexDefs* indexDefs,
                             TDDFOptions /*options*/)
{
    if (OnLog) // the line of each table or query is made only when there is a log
        DDFLog(QStringLiteral("Creating ") + tableName);
    try {
        const QStringList statements = CreateTableSql(tableName, fieldDefs, indexDefs);
        // A statement that fails leaves nothing behind; a table whose index fails is dropped with its
        // other indexes.
        Exec(statements.front());
        try {
            for (qsizetype i = 1; i < statements.size(); ++i)
                Exec(statements[i]);
        } catch (...) {
            try {
                Exec(QStringLiteral("DROP TABLE ") + Q(tableName));
            } catch (...) {
            }
            throw;
        }
    } catch (const EAbort&) {
        throw;
    } catch (...) {
        FCatalog.Invalidate(tableName);
        throw Exception(QStringLiteral("Error creating table ") + tableName + QStringLiteral("\n\nError: ")
                        + CurrentExceptionMessage() + QLatin1Char('\n'));
    }
    FCatalog.Invalidate(tableName);
    FStructureChanged = true;
}

void TAccessDDF::CreateIndexes(const QString& table, const TIndexDefs& indexes)
{
    const TTableInfo* info = FCatalog.FindTable(table);
    for (int i = 0; i < indexes.Count(); ++i) {
        const TIndexDef& index = *indexes.Items(i);
        const QString text = AccessCreateIndexText(table, index);
        try {
            if (index.Options & ixPrimary) {
                // The primary index is the table's key, made when the table is built.
                const TIndexInfo* key = nullptr;
                if (info)
                    for (const TIndexInfo& e : info->Indexes)
                        if (e.PrimaryKey)
                            key = &e;
                if (key && key->Name.compare(index.Name, Qt::CaseInsensitive) == 0
                    && SameFields(key->Fields, IndexFields(index.Fields)))
                    continue;
                throw Exception(QStringLiteral("The table's primary key can only change when the table is rebuilt"));
            }
            Exec(CreateIndexSql(table, index));
        } catch (...) {
            // A warning only: the rest of the schema and its version date still apply, so that an index
            // the data does not allow is not tried again at every start.
            DDFLog(QStringLiteral("Warning: Error creating index .. ") + text + QStringLiteral(" .. ")
                   + CurrentExceptionMessage());
        }
    }
    FCatalog.Invalidate(table);
}

void TAccessDDF::VerifyTable(const QString& tableName, const TFieldDefs& newFields, const TIndexDefs& newIndexes,
                             TDDFOptions /*options*/)
{
    std::unique_ptr<TSavepoint> savepoint;
    std::unique_ptr<TLegacyAlter> legacy;
    auto beginChanges = [&] {
        if (!savepoint) {
            legacy = std::make_unique<TLegacyAlter>(Engine());
            savepoint = std::make_unique<TSavepoint>(Engine(), "ddf_table", &FStatements);
            FStructureChanged = true;
        }
    };
    try {
        if (OnLog) // the line of each table or query is made only when there is a log
            DDFLog(QStringLiteral("Verifying ") + tableName);
        const TTableInfo* info = FCatalog.FindTable(tableName);
        if (!info)
            throw Exception(QStringLiteral("Table %1 not found").arg(tableName));
        const QString table = info->Name;
        std::vector<TIndexInfo> existing = info->Indexes;
        QStringList texts;   // the statements as the log shows them
        QStringList engineSql;
        QString reason;
        bool slow = false;

        // New columns are added in place where the engine can.
        for (int i = 0; i < newFields.Count(); ++i) {
            const TFieldDef& f = *newFields.Items(i);
            if (info->FindColumn(f.Name))
                continue;
            reason += QStringLiteral("<New field ") + InQuotes(f.Name) + QStringLiteral("> ");
            texts << QStringLiteral("ALTER TABLE [") + table + QStringLiteral("] ADD COLUMN ") + AccessColumnText(f);
            engineSql << QStringLiteral("ALTER TABLE ") + Q(table) + QStringLiteral(" ADD COLUMN ") + ColumnSql(f, QString(), true);
            // A counter is added only by rebuilding the table; so is a required column without a
            // default when the table holds rows, which the engine cannot leave empty.
            if (f.DataType == ftAutoInc || (f.Required && ExpectedDefault(f).isEmpty() && HasRows(table)))
                slow = true;
        }
        // Columns no longer defined are dropped with the indexes that name them; changed ones
        // need the table rebuilt.
        for (const TColumnInfo& c : info->Columns) {
            const int n = newFields.IndexOf(c.Name);
            if (n < 0) {
                reason += QStringLiteral("<Dropped field ") + InQuotes(c.Name) + QStringLiteral("> ");
                for (int i = int(existing.size()) - 1; i >= 0; --i) {
                    if (!existing[size_t(i)].Fields.join(QLatin1Char(';')).contains(c.Name, Qt::CaseInsensitive))
                        continue;
                    if (existing[size_t(i)].PrimaryKey) {
                        // The key is part of the table: a key column goes only with a rebuild.
                        if (existing[size_t(i)].Fields.contains(c.Name, Qt::CaseInsensitive))
                            slow = true;
                        continue;
                    }
                    texts << QStringLiteral("DROP INDEX [") + existing[size_t(i)].Name + QStringLiteral("] ON [") + table + QLatin1Char(']');
                    engineSql << QStringLiteral("DROP INDEX ") + Q(existing[size_t(i)].Physical);
                    existing.erase(existing.begin() + i);
                }
                texts << QStringLiteral("ALTER TABLE [") + table + QStringLiteral("] DROP COLUMN [") + c.Name + QLatin1Char(']');
                engineSql << QStringLiteral("ALTER TABLE ") + Q(table) + QStringLiteral(" DROP COLUMN ") + Q(c.Name);
                if (c.Name.compare(info->Counter, Qt::CaseInsensitive) == 0)
                    slow = true;
                continue;
            }
            const TFieldDef& f = *newFields.Items(n);
            const QString letter = DDFTypeLetter(f.DataType);
            QString change;
            if (f.DataType == ftString && f.Size != c.Size)
                change = QStringLiteral("Size");
            if (letter != c.Letter)
                change = QStringLiteral("Datatype");
            if (f.DataType != ftAutoInc && f.Required != c.Required)
                change = QStringLiteral("Required");
            if (ExpectedDefault(f) != (c.HasDefault ? c.Default : QString()))
                change = QStringLiteral("Default");
            if (!change.isEmpty()) {
                slow = true;
                reason += QStringLiteral("<Field ") + InQuotes(c.Name) + QLatin1Char(' ') + change + QStringLiteral(" changed> ");
            }
        }
        // The primary key is part of the table: a different one needs the table rebuilt.
        const TIndexDef* newKey = PrimaryIndex(newIndexes);
        const TIndexInfo* oldKey = nullptr;
        for (const TIndexInfo& e : existing)
            if (e.PrimaryKey)
                oldKey = &e;
        const bool keyChanged = (newKey != nullptr) != (oldKey != nullptr)
                                || (newKey && (oldKey->Name.compare(newKey->Name, Qt::CaseInsensitive) != 0
                                               || !SameFields(oldKey->Fields, IndexFields(newKey->Fields))
                                               || StoredOptions(oldKey->Options) != StoredOptions(newKey->Options)))
                                || (!newKey && info->ImplicitCounterKey && newFields.IndexOf(info->Counter) < 0);
        if (keyChanged) {
            slow = true;
            reason += QStringLiteral("<Index ") + InQuotes(newKey ? newKey->Name : oldKey ? oldKey->Name : info->Counter)
                      + QStringLiteral(" Primary key changed> ");
        }

        if (!reason.trimmed().isEmpty()) {
            if (!slow && reason.contains(QLatin1String("<Dropped field ")))
                SetViewsAside();
            beginChanges();
            DDFLog(QStringLiteral("Reconfiguring Table: ") + table);
            DDFLog(QStringLiteral("Reason:  ") + reason);
            if (slow) {
                DDFLog(QStringLiteral("Slow Change"));
                UpdateTable(table, newFields, newIndexes);
                // The rebuilt table holds its key and no other index yet.
                const TTableInfo* rebuilt = FCatalog.FindTable(table);
                existing = rebuilt ? rebuilt->Indexes : std::vector<TIndexInfo>();
            } else {
                for (qsizetype i = 0; i < texts.size(); ++i) {
                    DDFLog(QStringLiteral("New Column: ") + texts[i]);
                    Exec(engineSql[i]);
                }
                FCatalog.Invalidate(table);
            }
        }

        // Indexes: any difference drops them all and creates the new ones.
        QString indexReason;
        if (int(existing.size()) != newIndexes.Count())
            indexReason = QStringLiteral("Number of indexes has changed");
        for (const TIndexInfo& e : existing) {
            const int n = newIndexes.IndexOf(e.Name);
            QString change;
            if (n < 0) {
                change = QStringLiteral("Index \"%1\" not found in new definition").arg(e.Name);
            } else {
                const TIndexDef& d = *newIndexes.Items(n);
                if (!SameFields(e.Fields, IndexFields(d.Fields)))
                    change = QStringLiteral("Fields");
                if (StoredOptions(e.Options) != StoredOptions(d.Options))
                    change = QStringLiteral("Options");
            }
            if (!change.isEmpty())
                indexReason += QStringLiteral("<Index ") + InQuotes(e.Name) + QLatin1Char(' ') + change + QStringLiteral(" changed> ");
        }
        if (indexReason.isEmpty() && !slow) {
            if (savepoint)
                savepoint->Release();
            return;
        }
        beginChanges();
        DDFLog(QStringLiteral("Table ") + table + QStringLiteral("  ") + indexReason);
        for (const TIndexInfo& e : existing) {
            if (e.PrimaryKey)
                continue;
            try {
                Exec(QStringLiteral("DROP INDEX ") + Q(e.Physical));
            } catch (...) {
                DDFLog(QStringLiteral("Non fatal error dropping index [") + e.Name + QStringLiteral("] .. ")
                       + CurrentExceptionMessage());
            }
        }
        FCatalog.Invalidate(table);
        CreateIndexes(table, newIndexes);
        savepoint->Release();
    } catch (const EAbort&) {
        savepoint.reset();
        FCatalog.Invalidate(tableName);
        throw;
    } catch (...) {
        const QString message = CurrentExceptionMessage();
        savepoint.reset();
        FCatalog.Invalidate(tableName);
        DDFLog(QStringLiteral("Verify Table Error ") + InQuotes(tableName) + QStringLiteral(" - ") + message);
        ErrorsOccurred = true;
    }
}

void TAccessDDF::UpdateTable(const QString& name, const TFieldDefs& fieldDefs, const TIndexDefs& indexDefs)
{
    TDbConnection& engine = Engine();
    TLegacyAlter legacy(engine);
    TSavepoint rebuild(engine, "ddf_rebuild");
    const QString old = QStringLiteral("_Old") + name;
    const QString temp = QStringLiteral("ZTempTable");
    DeleteTable(temp);
    // The new table is built with its key; its other indexes follow once it holds the rows.
    TIndexDefs keyOnly(nullptr);
    const TIndexDef* key = PrimaryIndex(indexDefs);
    if (key)
        keyOnly.Add(key->Name, key->Fields, key->Options);

    struct Stage {
        QString Text;
        std::function<void()> Run;
    };
    const Stage stages[] = {
        {QStringLiteral("Creating Temporary Table"), [&] { CreateTable(temp, fieldDefs, &keyOnly, TDDFOptions()); }},
        {QStringLiteral("Copying data to Temporary Table"),
         [&] {
             // Key columns hold no empty values in a primary key.
             if (key)
                 if (const TTableInfo* source = FCatalog.FindTable(name))
                     for (const QString& f : IndexFields(key->Fields))
                         if (source->FindColumn(f)) {
                             try {
                                 Exec(QStringLiteral("UPDATE %1 SET %2 = 0 WHERE %2 IS NULL").arg(Q(name), Q(f)));
                             } catch (...) {
                             }
                         }
             CopyTable(name, temp);
         }},
        {QStringLiteral("Copying Table %1 to _Old%1").arg(name), [&] { RenameTable(name, old); }},
        {QStringLiteral("Copying new Table structure to ") + name, [&] { RenameTable(temp, name); }},
        {QStringLiteral("Deleting defunct _Old") + name, [&] { DeleteTable(old); }},
    };
    for (const Stage& stage : stages) {
        for (;;) {
            TSavepoint step(engine, "ddf_stage");
            try {
                stage.Run();
                step.Release();
                break;
            } catch (const EAbort&) {
                throw;
            } catch (...) {
                const QString message = CurrentExceptionMessage();
                step.Rollback();
                FCatalog.Invalidate(name);
                FCatalog.Invalidate(old);
                FCatalog.Invalidate(temp);
                TQuestion q;
                q.Caption = QStringLiteral("Error updating database format!");
                q.Text = QStringLiteral("Unable to update the database format .. do you have the database open in another application?")
                         + QStringLiteral("\n\n") + QStringLiteral("Table: ") + name + QStringLiteral(", Stage: ") + stage.Text
                         + QLatin1Char('\n') + QStringLiteral("Error: ") + message;
                q.Icon = qiError;
                q.Buttons = {qbAbort, qbRetry, qbIgnore};
                q.DefaultButton = 1;
                q.Unattended = qbIgnore;
                const TQuestionButton answer = Ask(q);
                if (answer == qbRetry)
                    continue;
                rebuild.Rollback();
                if (answer == qbAbort)
                    Abort();
                throw ERebuildIgnored(QStringLiteral("Stage: ") + stage.Text + QStringLiteral(" - ") + message);
            }
        }
    }
    rebuild.Release();
    FCatalog.Invalidate(name);
}

void TAccessDDF::SetViewsAside()
{
    if (FViewsSetAside)
        return;
    FViewsSetAside = true;
    for (const QString& view : FCatalog.ViewNames()) {
        FViewsAside.emplace_back(view, FCatalog.ViewSql(view));
        Exec(QStringLiteral("DROP VIEW ") + Q(view));
        FCatalog.RemoveView(view);
    }
}

void TAccessDDF::RestoreViewsSetAside(const TDDFList& schemaViews)
{
    // Views that are not the schema's come back as they were (the engine keeps a view whose tables
    // changed; it fails only when read).
    for (const auto& [name, sql] : FViewsAside) {
        if (FCatalog.IsView(name) || schemaViews.Find(name))
            continue;
        try {
            Exec(sql);
            FCatalog.SetViewSql(name, sql);
        } catch (...) {
        }
    }
    FViewsAside.clear();
    FViewsSetAside = false;
}

void TAccessDDF::ProcessTableDDF(const QStringList& tableNames, const QString& alias, TDDFOptions options, TDDFList& items)
{
    TCustomDDF::ProcessTableDDF(tableNames, alias, items, options);
}

void TAccessDDF::ApplySchema(const QString& databaseName, const QString& alias, TDDFOptions options)
{
    TCustomDDF::ApplySchema(databaseName, alias, options);
    TDDFDatabaseSchema* schema = FindDatabase(databaseName);
    if (!schema)
        throw Exception(QStringLiteral("Schema name ") + InQuotes(databaseName) + QStringLiteral(" not found."));
    std::unique_ptr<TDatabase> connection(OpenDatabase(alias));
    FVersionConnection.reset();
    Connection = connection.get();
    struct Reset {
        TAccessDDF* Self;
        ~Reset()
        {
            Self->FStatements.Clear();
            Self->Connection = nullptr;
        }
    } reset{this};
    ErrorsOccurred = false;
    FStructureChanged = false;
    FViewsSetAside = false;
    FViewsAside.clear();

    TDbConnection& engine = Engine();
    FCatalog.Read(engine);
    QStringList tableNames;
    GetTableNames(tableNames);
    // The whole application is one transaction (a savepoint inside one the caller runs).
    const bool ownTransaction = !engine.InTransaction();
    std::unique_ptr<TSavepoint> outer;
    if (ownTransaction)
        engine.BeginTransaction();
    else
        outer = std::make_unique<TSavepoint>(engine, "ddf_apply");
    try {
        ProcessTableDDF(tableNames, alias, options, schema->Tables);
        // The location only goes into the log and the progress's messages.
        SetDefaultFieldValueProperties(OnLog || OnProgress ? AliasLocation(alias) : QString());
        PopulateDefaultValues(tableNames);
        ProcessQueryDDF(alias, schema->Views, options);
        RestoreViewsSetAside(schema->Views);
        if (ownTransaction)
            engine.Commit();
        else
            outer->Release();
    } catch (...) {
        try {
            if (ownTransaction && engine.InTransaction())
                engine.Rollback();
        } catch (...) {
        }
        outer.reset();
        throw;
    }
    if (!ErrorsOccurred)
        SetDBVersionDate(Connection->DatabaseName(), QStringLiteral("ZDDFInfo"), schema->TimeStamp);
    DDFLog(QStringLiteral("Completed"));
}
