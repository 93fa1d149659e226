#pragma once

#include "src/DbDDF/kxDDF.h"

#include <QString>
#include <QStringList>
#include <memory>

class TDatabase;
class TDbConnection;

// The schema processor of the database server: applies a schema file's database to the server
// database of an alias (a server alias, see PgEngine.h) from the same schema files as the embedded
// engine's processor. It creates missing tables, adds, drops and alters columns in place (the server
// changes a column's type, required flag and default without rebuilding the table), makes the indexes
// and the primary key as defined, keeps every view of the schema as a view of the database (its SQL
// translated into the server's), makes the stored procedures of the schema as server functions, and
// records the schema's time stamp in ZDDFInfo once every table was applied without error.
//
// The server gives some columns defaults of its own: a field named GUID a new GUID in braces,
// DBPOSTDATE the time of the post, DBPOSTUSER the server's user, and Booleans No.
//
// One application runs in one transaction under the dataset's write lock, so that a failure leaves
// the database as it was and two programs never apply a schema at the same time; a table that fails is
// rolled back alone, logged, and keeps the version date from being written.
class TMSSQLDDF : public TCustomDDF {
public:
    TMSSQLDDF();
    ~TMSSQLDDF() override;

    QString ClassName() const override { return QStringLiteral("TMSSQLDDF"); }

    void ZapDB(const QString& alias) override;
    TDateTime GetDBVersionDate(const QString& alias, const QString& tableName) override;
    void CreateTable(const QString& tableName, const TFieldDefs& fieldDefs, const TIndexDefs* indexDefs,
                     TDDFOptions options) override;
    void VerifyTable(const QString& tableName, const TFieldDefs& fieldDefs, const TIndexDefs& indexDefs,
                     TDDFOptions options) override;
    // The same schema files as the embedded engine's processor.
    QString GetSchemaID() override { return QStringLiteral("MSAccess"); }
    using TCustomDDF::ApplySchema;
    void ApplySchema(const QString& databaseName, const QString& alias, TDDFOptions options) override;
    void ExtractSchema(const QString& alias, const QString& databaseName, TDDFOptions options,
                       TCustomDDF* target) override;
    QString GetCreateTableSQL(const QString& tableName, const TFieldDefs& fieldDefs, const TIndexDefs& indexDefs,
                              TDDFOptions options) override;

    // The statements of the system's dialect that create a table of the definition.
    static QStringList CreateTableStatements(const QString& table, const TFieldDefs& fieldDefs, const TIndexDefs* indexDefs);

    // The connection of the database being processed (from the start to the end of ApplySchema).
    TDatabase* Connection = nullptr;

private:
    TDbConnection& Engine();
    std::unique_ptr<TDatabase> OpenDatabase(const QString& alias);
    void CreateIndexes(const QString& table, const TIndexDefs& indexes, bool withPrimary);
    void ProcessViews(const TDDFList& views);
    void ProcessStoredProcs(const TDDFList& procs);
    void PopulateDefaultValues();
    void SetDBVersionDate(const QString& tableName, TDateTime date);
    // Drops the views of the database (they are made again from the schema after the tables).
    void DropViews();
};

// Whether the alias names a database on a server (its schema goes through TMSSQLDDF).
bool IsServerAlias(const QString& alias);
