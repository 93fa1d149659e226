#pragma once

#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Rtl/StringList.h"

#include <QString>
#include <functional>
#include <memory>

// The dataset classes every deliverable uses: thin descendants of the dataset layer's database,
// session, table, query and stored procedure that add the connection's before-post hook, the
// client-number settings, the alias-change notification and the properties the program's form
// descriptions set.

enum TkxDatabaseEngine { deAccess = 0, deSQLServer = 1 };

// Sender, the SQL text (may be changed) and whether it was changed.
using TkxSQLParseEvent = std::function<void(TObject* sender, QString& sql, bool& changed)>;

// Options of a table or query as form descriptions set them; stored, not acted on.
class TMSDataSetOptions : public TObject {
public:
    bool EnableBCD = false;
    bool UniqueRecords = false;
    bool SetFieldsReadOnly = false;
    bool CursorUpdate = false;
    bool QueryIdentity = false;
    bool CheckRowVersion = false;
    bool FullRefresh = false;
    bool RequiredFields = false;
    bool StrictUpdate = false;
    bool NumberRange = false;
    bool QueryRecCount = false;
    bool AutoPrepare = false;
    bool ReturnParams = false;
    bool TrimFixedChar = false;
    bool LongStrings = false;
    bool RemoveOnRefresh = false;
    bool FlatBuffers = false;
    bool QuoteNames = false;
    int DetailDelay = 0;

    // Copies every flag and DetailDelay.
    void Assign(const TMSDataSetOptions& other);
};

class TkxSession;

// A connection to one of the program's databases, found by its DatabaseName.
class TkxDatabase : public TDatabase {
public:
    QString ClassName() const override { return QStringLiteral("TkxDatabase"); }
    explicit TkxDatabase(TComponent* owner = nullptr);
    ~TkxDatabase() override;

    // Always the single line "Mode=Microsoft JET"; what is written to it is ignored.
    TStringList& About();
    void SetAbout(const TStringList&) {}
    // Setting the alias tells the default session (OnDatabaseAliasChange) after the change.
    const QString& AliasName() const { return TDatabase::AliasName(); }
    void SetAliasName(const QString& name);
    TkxDatabaseEngine DBEngine() const { return deAccess; }

    // The connection-level hook, run after each dataset's own BeforePost for every record a table or
    // query of this connection posts.
    TDataSetNotifyEvent BeforePost;
    // The client number to stamp, whether stamping is wanted, and the field that receives it.
    int FilterID() const { return FFilterID; }
    void SetFilterID(int id) { FFilterID = id; }
    bool FilterIDActive() const { return FFilterIDActive; }
    void SetFilterIDActive(bool active) { FFilterIDActive = active; }
    const QString& FilterIDFieldName() const { return FFilterIDFieldName; }
    void SetFilterIDFieldName(const QString& name) { FFilterIDFieldName = name; }

    // The tables of the database (system tables only when asked), without extensions.
    void GetTableNames(TStrings& list, bool systemTables);
    // Runs BeforePost for the records the program's tables and queries post.
    void DataSetBeforePost(TDataSet* dataSet) override;

private:
    TStringList FAbout;
    int FFilterID = 0;
    bool FFilterIDActive = false;
    QString FFilterIDFieldName;
};

class TkxSession : public TSession {
public:
    QString ClassName() const override { return QStringLiteral("TkxSession"); }
    explicit TkxSession(TComponent* owner = nullptr);
    // Carried only; nothing raises it.
    TkxSQLParseEvent OnParseSQL;
    // Sender is the connection whose alias changed.
    TNotifyEvent OnDatabaseAliasChange;
};

class TkxSessionList : public TSessionList {};

// The default session and the session list (installed when the library loads).
TkxSession* kxSession();
TkxSessionList* kxSessions();

// What the program's tables and queries carry beside their data: the grids' field-to-editor
// bindings, the client-number mark and settings that are stored only.
class TkxDataSetProperties {
public:
    virtual ~TkxDataSetProperties() = default;

    TkxDatabaseEngine DBEngine() const { return deAccess; }
    // Field-to-editor bindings read by the data-aware grids ("ConID;CustomEdit;dbcConsumables").
    TStringList& ControlType() { return FControlType; }
    void SetControlType(const TStringList& lines) { FControlType.Assign(lines); }
    const QString& DetailFields() const { return FDetailFields; }
    void SetDetailFields(const QString& fields) { FDetailFields = fields; }
    // Marks a dataset whose posted records carry the client number.
    bool FilterByID() const { return FFilterByID; }
    void SetFilterByID(bool filter) { FFilterByID = filter; }
    // Stored values only: they reach neither a table's order nor its master link (the base table's
    // IndexName still orders it).
    TDataSource* MasterSource() const { return FMasterSource; }
    void SetMasterSource(TDataSource* source) { FMasterSource = source; }
    const QString& MasterFields() const { return FMasterFields; }
    void SetMasterFields(const QString& fields) { FMasterFields = fields; }
    const QString& IndexFieldNames() const { return FIndexFieldNames; }
    void SetIndexFieldNames(const QString& names) { FIndexFieldNames = names; }
    TMSDataSetOptions& Options() { return FOptions; }
    void SetOptions(const TMSDataSetOptions& options) { FOptions.Assign(options); }

private:
    TStringList FControlType;
    QString FDetailFields;
    bool FFilterByID = false;
    TDataSource* FMasterSource = nullptr;
    QString FMasterFields;
    QString FIndexFieldNames;
    TMSDataSetOptions FOptions;
};

// A table of the program's databases.
class TkxTable : public TTable, public TkxDataSetProperties {
public:
    QString ClassName() const override { return QStringLiteral("TkxTable"); }
    explicit TkxTable(TComponent* owner = nullptr);
    ~TkxTable() override;

    // The stored-only settings hide the table's own master link and index field names.
    using TkxDataSetProperties::IndexFieldNames;
    using TkxDataSetProperties::MasterFields;
    using TkxDataSetProperties::MasterSource;
    using TkxDataSetProperties::SetIndexFieldNames;
    using TkxDataSetProperties::SetMasterFields;
    using TkxDataSetProperties::SetMasterSource;

protected:
    void DoBeforePost() override;
    // 64-bit whole-number columns give 32-bit integer fields (their values are kept whole; reading
    // one beyond 32 bits as an integer raises ERangeError).
    TField* CreateFieldForDef(const TFieldDef& def) override;
};

// A query of the program's databases.
class TkxQuery : public TQuery, public TkxDataSetProperties {
public:
    QString ClassName() const override { return QStringLiteral("TkxQuery"); }
    explicit TkxQuery(TComponent* owner = nullptr);
    ~TkxQuery() override;

protected:
    void DoBeforePost() override;
};

class TkxStoredProc : public TStoredProc {
public:
    QString ClassName() const override { return QStringLiteral("TkxStoredProc"); }
    explicit TkxStoredProc(TComponent* owner = nullptr) : TStoredProc(owner) {}
    TkxDatabaseEngine DBEngine() const { return deAccess; }
    bool FilterByID() const { return FFilterByID; }
    void SetFilterByID(bool filter) { FFilterByID = filter; }

private:
    bool FFilterByID = false;
};

// A field definition with the column's default value (filled by the schema reader).
class TkxFieldDef : public TFieldDef {
public:
    using TFieldDef::TFieldDef;
};

// The connection of a dataset as a TkxDatabase (nullptr when it is of another class or not found).
TkxDatabase* KxDatabaseOf(const TDataSet* dataSet);
