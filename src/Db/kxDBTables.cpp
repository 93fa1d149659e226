#include "src/Db/kxDBTables.h"

#include "src/Db/DBAlias.h"

void TMSDataSetOptions::Assign(const TMSDataSetOptions& other)
{
    EnableBCD = other.EnableBCD;
    UniqueRecords = other.UniqueRecords;
    SetFieldsReadOnly = other.SetFieldsReadOnly;
    CursorUpdate = other.CursorUpdate;
    QueryIdentity = other.QueryIdentity;
    CheckRowVersion = other.CheckRowVersion;
    FullRefresh = other.FullRefresh;
    RequiredFields = other.RequiredFields;
    StrictUpdate = other.StrictUpdate;
    NumberRange = other.NumberRange;
    QueryRecCount = other.QueryRecCount;
    AutoPrepare = other.AutoPrepare;
    ReturnParams = other.ReturnParams;
    TrimFixedChar = other.TrimFixedChar;
    LongStrings = other.LongStrings;
    RemoveOnRefresh = other.RemoveOnRefresh;
    FlatBuffers = other.FlatBuffers;
    QuoteNames = other.QuoteNames;
    DetailDelay = other.DetailDelay;
}

// --- connection -----------------------------------------------------------------------------------

TkxDatabase::TkxDatabase(TComponent* owner)
    : TDatabase(owner)
{
}

TkxDatabase::~TkxDatabase() = default;

TStringList& TkxDatabase::About()
{
    FAbout.Clear();
    FAbout.Add(QStringLiteral("Mode=Microsoft JET"));
    return FAbout;
}

void TkxDatabase::SetAliasName(const QString& name)
{
    TDatabase::SetAliasName(name);
    if (TkxSession* s = kxSession(); s && s->OnDatabaseAliasChange)
        s->OnDatabaseAliasChange(this);
}

void TkxDatabase::DataSetBeforePost(TDataSet* dataSet)
{
    if (BeforePost)
        BeforePost(dataSet);
}

void TkxDatabase::GetTableNames(TStrings& list, bool systemTables)
{
    Session()->GetTableNames(DatabaseName(), QStringLiteral("*"), false, systemTables, list);
}

// --- sessions -------------------------------------------------------------------------------------

TkxSession::TkxSession(TComponent* owner)
    : TSession(owner)
{
}

namespace {

// Replaces the dataset layer's session list and default session when the library loads, and lets
// the sessions find aliases in the registry (or the in-memory list) as the engine did.
struct TKxSessionsInstaller {
    TKxSessionsInstaller()
    {
        if (!Sessions())
            throw Exception(QStringLiteral("Sessions not yet initialised!"));
        auto session = std::make_unique<TkxSession>();
        session->SetSessionName(QStringLiteral("Default"));
        session->SetAliasResolver(AliasPathForEngine);
        ReplaceSessions(std::make_unique<TkxSessionList>(), std::move(session));
    }
};

const TKxSessionsInstaller Installer;

} // namespace

TkxSession* kxSession()
{
    return dynamic_cast<TkxSession*>(Session());
}

TkxSessionList* kxSessions()
{
    return dynamic_cast<TkxSessionList*>(Sessions());
}

TkxDatabase* KxDatabaseOf(const TDataSet* dataSet)
{
    const auto* ds = dynamic_cast<const TDBDataSet*>(dataSet);
    return ds ? dynamic_cast<TkxDatabase*>(ds->Database()) : nullptr;
}

// --- table and query ------------------------------------------------------------------------------

TkxTable::TkxTable(TComponent* owner)
    : TTable(owner)
{
}

TkxTable::~TkxTable() = default;

void TkxTable::DoBeforePost()
{
    TTable::DoBeforePost();
    // The connection's hook (a TkxDatabase runs its BeforePost; other connections nothing).
    if (TDatabase* db = Database())
        db->DataSetBeforePost(this);
}

TField* TkxTable::CreateFieldForDef(const TFieldDef& def)
{
    if (def.DataType == ftLargeint) {
        auto* f = new TIntegerField(this);
        f->SetFieldName(def.Name);
        f->SetRequired(def.Required);
        return f;
    }
    return TTable::CreateFieldForDef(def);
}

TkxQuery::TkxQuery(TComponent* owner)
    : TQuery(owner)
{
}

TkxQuery::~TkxQuery() = default;

void TkxQuery::DoBeforePost()
{
    TQuery::DoBeforePost();
    if (TDatabase* db = Database())
        db->DataSetBeforePost(this);
}
