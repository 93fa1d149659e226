#pragma once

#include "src/DbDDF/AccessDDFCatalog.h"
#include "src/DbDDF/kxDDF.h"
#include "src/Platform/Rtl/QuestionBox.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

class TDatabase;
class TDbConnection;

// The schema processor of the embedded engine: applies a schema file's database to the database
// file of an alias. It creates missing tables, adds and drops columns in place, rebuilds a table
// through "ZTempTable" when a column's type, size, required flag or default changed (keeping every
// row, counter values included), drops and recreates changed indexes, gives the client and user
// number columns the default 0 and fills their empty values, keeps every view of the schema as a
// view of the database (its SQL translated from the system's dialect), and records the schema's
// time stamp in ZDDFInfo once every table was applied without error.
//
// One application runs in one transaction: a failure that ends it (the rebuild's Abort, an error
// setting the defaults) leaves the database as it was; a table that fails is rolled back alone,
// logged, and keeps the version date from being written so that the next start tries again.
//
// The rebuild's and the views' questions go through OnQuestion, by default the run time's question
// box (src/Platform/Rtl/QuestionBox.h), which the interface layer shows to the user.
class TAccessDDF : public TCustomDDF {
public:
    TAccessDDF();
    ~TAccessDDF() override;

    QString ClassName() const override { return QStringLiteral("TAccessDDF"); }

    void ZapDB(const QString& alias) override;
    TDateTime GetDBVersionDate(const QString& alias, const QString& tableName) override;
    using TCustomDDF::ProcessTableDDF;
    virtual void ProcessTableDDF(const QStringList& tableNames, const QString& alias, TDDFOptions options,
                                 TDDFList& items);
    void CreateTable(const QString& tableName, const TFieldDefs& fieldDefs, const TIndexDefs* indexDefs,
                     TDDFOptions options) override;
    void VerifyTable(const QString& tableName, const TFieldDefs& fieldDefs, const TIndexDefs& indexDefs,
                     TDDFOptions options) override;
    QString GetSchemaID() override { return QStringLiteral("MSAccess"); }
    using TCustomDDF::ApplySchema;
    void ApplySchema(const QString& databaseName, const QString& alias, TDDFOptions options) override;
    void ExtractSchema(const QString& alias, const QString& databaseName, TDDFOptions options,
                       TCustomDDF* target) override;

    // --- The steps, for callers that run one of them ---------------------------------------------
    // A new connection to the alias's database, opened (the caller frees it).
    TDatabase* OpenDatabase(const QString& alias);
    // Runs a statement of the system's SQL dialect on the connection.
    void ExecuteSQL(const QString& sql);
    void GetTableNames(QStringList& list);
    bool TableExists(const QString& name);
    // Drops the table; a failure is ignored.
    void DeleteTable(const QString& name);
    void RenameTable(const QString& oldName, const QString& newName);
    // Appends a copy of every row of the source to the target, column by column by name, counter
    // values included (so that the keys other tables hold stay valid); a required column of the
    // target that the source lacks and that has no default gets an empty text or 0.
    void CopyTable(const QString& source, const QString& target);
    void CreateIndexes(const QString& table, const TIndexDefs& indexes);
    // Rebuilds the table with the new columns through "ZTempTable" and "_Old" + name.
    void UpdateTable(const QString& name, const TFieldDefs& fieldDefs, const TIndexDefs& indexDefs);
    void SetDBVersionDate(const QString& databaseName, const QString& tableName, TDateTime date);
    void CreateQuery(const QString& name, bool replace, const QString& sql);
    void ProcessQueryDDF(const QString& alias, TDDFList& items, TDDFOptions options);
    void SetDefaultFieldValueProperties(const QString& path);
    void PopulateDefaultValues(const QStringList& tableNames);
    void ExtractTableDDF(const QString& alias, TDDFList& items, TDDFOptions options);
    void ExtractQueryDDF(const QString& alias, TDDFList& items, TDDFOptions options);

    // The engine's statements that create a table of the definition as this processor does.
    static QStringList CreateTableStatements(const QString& table, const TFieldDefs& fieldDefs,
                                             const TIndexDefs* indexDefs);

    // Asks the rebuild's and the views' questions; empty: the run time's question box.
    TQuestionHandler OnQuestion;
    // The connection of the database being processed (from the start to the end of ApplySchema).
    TDatabase* Connection = nullptr;

private:
    TDbConnection& Engine();
    TQuestionButton Ask(const TQuestion& question);
    // Runs one of the processor's own statements of the engine's SQL.
    void Exec(const QString& sql);
    // Whether the table holds a row.
    bool HasRows(const QString& table);
    // Dropping a column makes the engine check every view, which fails while a view reads a column
    // an earlier change removed: the views are set aside before the first column is dropped and put
    // back after the tables (the schema's views as the schema defines them, others as they were).
    // A view of the schema that cannot be made again stays missing, so that the next start tries
    // again.
    void SetViewsAside();
    void RestoreViewsSetAside(const TDDFList& schemaViews);
    // Field and index definitions of a stored table (for extraction).
    void StoredDefinition(const AccessDDF::TTableInfo& table, TDDFTableDefs& defs, QString* text);

    AccessDDF::TCatalog FCatalog;
    // The savepoints' statements, prepared once for the connection.
    AccessDDF::TStatementCache FStatements;
    // The connection that read the version date, kept open so that an application that follows
    // finds the database open (opening it parses its whole structure).
    std::unique_ptr<TDatabase> FVersionConnection;
    // Whether a table was created or changed during this application.
    bool FStructureChanged = false;
    bool FViewsSetAside = false;
    // The CREATE VIEW texts of the views set aside.
    std::vector<std::pair<QString, QString>> FViewsAside;
};
