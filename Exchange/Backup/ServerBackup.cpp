#include "Exchange/Backup/ServerBackup.h"

#include "Exchange/XMLBase.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilCopy.h"
#include "Shared/db/dbUtilDatabases.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Data/MemTable.h"
#include "src/Platform/Data/PgEngine.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

const QString ServerBackupDataType = QStringLiteral("SERVER");

namespace {

// How the texts of the dataset's connection name a table of the registry's schema.
const QString RegistryPrefix = QStringLiteral("TavClientsAndBudgets..");
// A restore's rows go in many to a statement: at most this many rows, and this many values.
constexpr int RestoreRowsPerStatement = 100;
constexpr int RestoreValuesPerStatement = 4000;

// A connection of its own to a server database, never one the program's datasets share: its
// transaction is the backup's snapshot or the restore's one transaction.
class TServerConnection {
public:
    TServerConnection(const QString& descriptor, bool readOnly)
    {
        static int serial = 0;
        Name = QStringLiteral("TavServerBackup%1").arg(++serial);
        Db.SetDatabaseName(Name);
        Db.Params().SetValues(QStringLiteral("Path"), descriptor);
        Db.Params().SetValues(QStringLiteral("Shared"), QStringLiteral("0"));
        Db.SetReadOnly(readOnly);
        Db.SetLoginPrompt(false);
        Db.Open();
    }
    ~TServerConnection()
    {
        try {
            if (Db.InTransaction())
                Db.Rollback();
            Db.CloseDataSets();
            Db.Close();
        } catch (...) {
        }
    }
    // The tables of the connection's schema a backup holds: as the schema file spells them, and the
    // tables the program made beside them (lists copied from the query-definition database) too.
    QStringList Tables()
    {
        TStringList names;
        Db.GetTableNames(names, false);
        QStringList tables;
        QSet<QString> known;
        for (int i = 0; i < names.Count(); ++i) {
            known.insert(names.Strings(i).toLower());
            if (ServerBackupHoldsTable(names.Strings(i)))
                tables << names.Strings(i);
        }
        TDbCursorPtr made = Db.Connection()->OpenQuery(QStringLiteral(
            "/*KX*/SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema() AND table_type = 'BASE TABLE'"));
        while (made->Next()) {
            const QString name = made->Value(0).toString();
            if (!known.contains(name.toLower()) && ServerBackupHoldsTable(name) && IsServerIdentifier(name))
                tables << name;
        }
        return tables;
    }
    TkxDatabase Db;
    QString Name;
};

QString RegistryDescriptor(const QString& descriptor)
{
    TPgServer server = ParsePgDescriptor(descriptor);
    server.Schema = ServerRegistrySchema;
    return PgDescriptor(server);
}

// The tables of the registry's schema a backup holds, as that schema spells them.
QStringList RegistryTables(const QString& descriptor)
{
    TServerConnection registry(RegistryDescriptor(descriptor), true);
    return registry.Tables();
}

// The backup writer of the server editions: every column, SystemFlags too (the whole database is
// restored as it was), a null number left empty.
class TServerBackupXML : public TBackupExportXMLZIP {
public:
    bool IncludeField(const QString&) override { return true; }
};

QString Qualified(const QString& prefix, const QString& table)
{
    return prefix + QLatin1Char('[') + table + QLatin1Char(']');
}

// Writes the tables of one schema into one XML file, answering their row counts.
QHash<QString, qint64> WriteSchemaXML(TServerConnection& connection, const QString& prefix, const QStringList& tables, const QString& xmlFile,
                                      const std::function<bool()>& step)
{
    QHash<QString, qint64> counts;
    QFile::remove(xmlFile);
    TServerBackupXML writer;
    writer.CreateXMLTextFile(xmlFile);
    const auto close = qScopeGuard([&] { writer.CloseXMLTextFile(); });
    writer.WriteHeader();
    for (const QString& table : tables) {
        TkxQuery query;
        query.SetDatabaseName(connection.Name);
        query.SetSQLText(QStringLiteral("SELECT * FROM ") + Qualified(prefix, table));
        query.SetUniDirectional(true);
        try {
            query.Open();
        } catch (const std::exception& e) {
            throw Exception(QStringLiteral("The table \"%1\" could not be read:\n%2").arg(prefix + table, ErrorMessage(e)));
        }
        writer.WriteTable(table, &query);
        query.Close();
        TkxQuery count;
        count.SetDatabaseName(connection.Name);
        count.SetSQLText(QStringLiteral("SELECT COUNT(*) AS N FROM ") + Qualified(prefix, table));
        count.Open();
        counts.insert(table.toLower(), count.Fields().Fields(0)->AsLargeInt());
        if (step && !step())
            Abort();
    }
    writer.WriteClosingTags();
    return counts;
}

// Reads past the records of the table the reader stands in.
void SkipRecords(Exchange::TXMLImportBase& reader)
{
    for (;;) {
        reader.ClearRecords();
        reader.ReadRecord();
        if (reader.Records.empty())
            return;
    }
}

// Calls found(table, fields of its first record) for each table of an XML table file.
void ForEachBackupTable(const QString& xmlFile, const std::function<void(const QString&, const QStringList&)>& found)
{
    Exchange::TXMLImportBase reader;
    reader.StreamRecords = true;
    reader.OpenXMLTextFile(xmlFile);
    const auto close = qScopeGuard([&] { reader.CloseXMLTextFile(); });
    if (!reader.FindTables())
        return;
    while (reader.ReadTable()) {
        const QString table = reader.TableName;
        reader.ClearRecords();
        reader.ReadRecord();
        QStringList fields;
        if (!reader.Records.empty())
            for (const Exchange::TFieldDefinition& def : reader.Records.front()->Fields)
                fields << def.FieldName;
        SkipRecords(reader);
        found(table, fields);
    }
}

// The target's spelling of a table (any case), empty when it has none.
QString TargetSpelling(const QStringList& tables, const QString& table)
{
    for (const QString& t : tables)
        if (t.compare(table, Qt::CaseInsensitive) == 0)
            return t;
    return QString();
}

// Fills the target's tables from one XML table file, inside the caller's transaction.
int FillSchemaFromXML(TServerConnection& target, const QString& prefix, const QStringList& tables, const QString& xmlFile, QStringList& log,
                      const TTransactionScope& transaction, const std::function<bool()>& step)
{
    if (xmlFile.isEmpty())
        return 0;
    Exchange::TXMLImportBase reader;
    reader.StreamRecords = true;
    reader.OpenXMLTextFile(xmlFile);
    const auto close = qScopeGuard([&] { reader.CloseXMLTextFile(); });
    if (!reader.FindTables())
        throw Exception(QStringLiteral("The backup file %1 holds no tables.").arg(QDir::toNativeSeparators(xmlFile)));
    int filled = 0;
    while (reader.ReadTable()) {
        const QString table = TargetSpelling(tables, reader.TableName);
        if (table.isEmpty()) {
            SkipRecords(reader);
            continue;
        }
        const QString name = Qualified(prefix, table);
        try {
            ExecuteSQLAlias(QStringLiteral("DELETE FROM ") + name, target.Name);
            // One record of the table's own columns, through which each value of the file is read as
            // its column's kind.
            TkxQuery shape;
            shape.SetDatabaseName(target.Name);
            shape.SetSQLText(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(name));
            shape.Open();
            TMemTable row;
            row.LoadFromDataSet(&shape, mtcpoStructure);
            shape.Close();
            // Every column of the target that the backup's table holds goes into each row, a null as a
            // null: a column left out of the insert would take its default (a flag's 0, a new GUID, the
            // time) in place of that null. A column the backup does not hold at all (a backup of an
            // older version) is left out, so that it takes its default.
            std::vector<TField*> columns;
            for (int i = 0; i < row.FieldCount(); ++i)
                columns.push_back(row.Fields().Fields(i));
            QSet<QString> held; // the target's columns the table's records name, in lower case
            std::vector<TField*> fields;
            QStringList names;
            int perStatement = 1;
            std::vector<std::pair<Variant, TFieldType>> pending;
            std::unique_ptr<TkxQuery> insert, rest;
            // The columns of the statements from the columns held (all of them while none is known).
            const auto shapeStatements = [&] {
                fields.clear();
                names.clear();
                for (TField* f : columns)
                    if (held.isEmpty() || held.contains(f->FieldName().toLower())) {
                        fields.push_back(f);
                        names << QLatin1Char('[') + f->FieldName() + QLatin1Char(']');
                    }
                // The rows go to the server many to a statement: a statement a row would wait for the
                // server's answer to each.
                perStatement = std::clamp(RestoreValuesPerStatement / std::max(int(fields.size()), 1), 1, RestoreRowsPerStatement);
                insert = std::make_unique<TkxQuery>();
                rest = std::make_unique<TkxQuery>();
            };
            shapeStatements();
            const auto statement = [&](TkxQuery& q, int rows) {
                if (!q.Text().isEmpty())
                    return;
                QStringList tuples;
                for (int r = 0; r < rows; ++r) {
                    QStringList values;
                    for (int i = 0; i < int(fields.size()); ++i)
                        values << QStringLiteral(":p%1").arg(r * int(fields.size()) + i);
                    tuples << QLatin1Char('(') + values.join(QStringLiteral(", ")) + QLatin1Char(')');
                }
                q.SetDatabaseName(target.Name);
                q.SetSQLText(QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(name, names.join(QStringLiteral(", ")), tuples.join(QStringLiteral(", "))));
            };
            const auto flush = [&] {
                const int rows = int(pending.size() / std::max<size_t>(fields.size(), 1));
                if (rows == 0)
                    return;
                TkxQuery& q = rows == perStatement ? *insert : *rest;
                statement(q, rows);
                for (int i = 0; i < int(pending.size()); ++i) {
                    TParam* p = q.Params().Items(i);
                    p->SetValue(pending[size_t(i)].first);
                    // A null goes in as a null of the column's own kind (a null Boolean stays null).
                    p->SetDataType(VarIsNull(pending[size_t(i)].first) ? ftUnknown : pending[size_t(i)].second);
                }
                transaction.CheckOpen();
                q.ExecSQL();
                pending.clear();
            };
            for (;;) {
                reader.ClearRecords();
                reader.ReadRecord();
                if (reader.Records.empty())
                    break;
                transaction.CheckOpen();
                const Exchange::TTableRecord& record = *reader.Records.front();
                // A column this record names that no record before it did: the rows so far go in as
                // they were shaped, the statements from now on hold that column too.
                QStringList named;
                for (const Exchange::TFieldDefinition& def : record.Fields)
                    named << def.FieldName;
                named << record.EmptyFields;
                bool widened = false;
                for (const QString& n : named) {
                    const TField* field = row.FindField(n);
                    if (field && !held.contains(field->FieldName().toLower())) {
                        if (!widened)
                            flush();
                        held.insert(field->FieldName().toLower());
                        widened = true;
                    }
                }
                if (widened)
                    shapeStatements();
                row.Append();
                for (TField* field : columns)
                    field->Clear();
                for (const Exchange::TFieldDefinition& def : record.Fields) {
                    TField* field = row.FindField(def.FieldName);
                    if (!field)
                        continue;
                    try {
                        Exchange::SetFieldFromXMLText(field, def.Value);
                    } catch (const std::exception& e) {
                        field->Clear();
                        log << QStringLiteral("%1 : %2 = %3 left empty: %4").arg(prefix + table, def.FieldName, def.Value, ErrorMessage(e));
                    }
                }
                for (TField* field : fields) {
                    TFieldType type = ftUnknown;
                    Variant value = CopiedValue(field, type);
                    pending.emplace_back(std::move(value), type);
                }
                row.Cancel();
                if (int(pending.size()) >= perStatement * int(fields.size()))
                    flush();
            }
            flush();
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            throw Exception(QStringLiteral("The table \"%1\" could not be restored: %2").arg(prefix + table, ErrorMessage(e)));
        }
        ++filled;
        if (step && !step())
            Abort();
    }
    return filled;
}

} // namespace

QString ServerDatasetMember(const QString& database)
{
    CheckServerIdentifier(database, QStringLiteral("database"));
    return QStringLiteral("KWD ") + database + QStringLiteral(".xml");
}

QString ServerRegistryMember(const QString& database)
{
    CheckServerIdentifier(database, QStringLiteral("database"));
    return QStringLiteral("KWD ") + database + QStringLiteral(" registry.xml");
}

QString ServerDatasetDescriptor()
{
    const QString descriptor = GetAliasPath(TTavAlias::TAV);
    if (!IsPgDescriptor(descriptor))
        throw Exception(QStringLiteral("The dataset is not on a database server."));
    return descriptor;
}

QString ServerDatasetName()
{
    return ParsePgDescriptor(ServerDatasetDescriptor()).Database;
}

QString ServerBackupDescription(const QString& database)
{
    return QStringLiteral("%1, every Business Unit").arg(database);
}

bool ServerBackupHoldsTable(const QString& table)
{
    return table.compare(QLatin1String("ZDDFInfo"), Qt::CaseInsensitive) != 0 && table.compare(QLatin1String("CurrentUsers"), Qt::CaseInsensitive) != 0;
}

TBackupCounts WriteServerBackupXML(const QString& descriptor, const QString& folder, const std::function<bool()>& step)
{
    const QString database = ParsePgDescriptor(descriptor).Database;
    const QStringList registryTables = RegistryTables(descriptor);
    TServerConnection connection(descriptor, true);
    // One snapshot: every table of both schemas is read as the database stood when the first was read.
    connection.Db.Connection()->Execute(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
    connection.Db.StartTransaction();
    const QStringList tables = connection.Tables();
    TBackupCounts counts;
    const QString dir = IncludeTrailingPathDelimiter(folder);
    counts.insert(ServerDatasetMember(database).toLower(), WriteSchemaXML(connection, QString(), tables, dir + ServerDatasetMember(database), step));
    counts.insert(ServerRegistryMember(database).toLower(),
                  WriteSchemaXML(connection, RegistryPrefix, registryTables, dir + ServerRegistryMember(database), step));
    connection.Db.Rollback();
    return counts;
}

QStringList UnknownServerBackupContent(const QString& descriptor, const QString& datasetXml, const QString& registryXml)
{
    QStringList unknown;
    const auto check = [&](const QString& descriptorOf, const QString& prefix, const QString& xmlFile) {
        if (xmlFile.isEmpty())
            return;
        TServerConnection target(descriptorOf, true);
        const QStringList tables = target.Tables();
        ForEachBackupTable(xmlFile, [&](const QString& table, const QStringList& fields) {
            if (!ServerBackupHoldsTable(table))
                return;
            const QString spelled = TargetSpelling(tables, table);
            if (spelled.isEmpty()) {
                unknown << QStringLiteral("the table %1").arg(prefix + table);
                return;
            }
            QSet<QString> columns;
            for (const TDbColumnInfo& c : target.Db.Connection()->TableColumns(spelled))
                columns.insert(c.Name.toLower());
            for (const QString& f : fields)
                if (!columns.contains(f.toLower()))
                    unknown << QStringLiteral("the column %1 of the table %2").arg(f, prefix + table);
        });
    };
    check(descriptor, QString(), datasetXml);
    check(RegistryDescriptor(descriptor), RegistryPrefix, registryXml);
    return unknown;
}

int RestoreServerBackupXML(const QString& descriptor, const QString& datasetXml, const QString& registryXml, QStringList& log,
                           const std::function<bool()>& step)
{
    const QStringList registryTables = registryXml.isEmpty() ? QStringList() : RegistryTables(descriptor);
    TServerConnection target(descriptor, false);
    const QStringList tables = target.Tables();
    target.Db.StartTransaction();
    TTransactionScope transaction(&target.Db, true);
    int filled = FillSchemaFromXML(target, QString(), tables, datasetXml, log, transaction, step);
    filled += FillSchemaFromXML(target, RegistryPrefix, registryTables, registryXml, log, transaction, step);
    transaction.Commit();
    return filled;
}
