#include "src/Db/ConfigFiler.h"

#include "src/Platform/Data/PgEngine.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Shared/NTRegistry.h"

#include <QHash>
#include <memory>
#include <vector>

namespace {

struct TConfigState {
    QString UserName;
    bool IsAdmin = false;
    TConfigMode Mode = cmTables;
    QString Names[7];
    bool Registry = false;
    std::unique_ptr<TDBDataSet> Cache[7];
    bool SharedClient = false;
    // Counts, for each location's cached table, what may change its records: its opening, closing and
    // refreshing, and every post and delete through it.
    quint64 LocationChanges[7] = {};
    // The single values of a cached table's records by key and user, for the reads: the first record
    // in the table's order of each key (case-folded) and user name (case-folded, empty for the rows
    // without a user), as the filter and search of a read would find it.
    struct TIndex {
        const TDBDataSet* Table = nullptr;
        quint64 Changes = 0;
        QHash<QString, QString> Values;
    } Index[7];
};

TConfigState& State()
{
    static TConfigState state;
    return state;
}

bool PerUser(TConfigLocation location)
{
    return location == clPrivate || location == clUser;
}

bool ClientStamped(TConfigLocation location)
{
    return location == clPrivate || location == clDataset || location == clAllClients;
}

void CheckRowLocation(TConfigLocation location)
{
    if (location == clUserOrSystem || location == clAllClients)
        throw EConfigLocationNotSupported(QStringLiteral("Unsupported config location"));
}

// Restores a flag or value when the scope ends, also on failure.
template <typename F>
struct TFinally {
    F f;
    ~TFinally() { f(); }
};
template <typename F>
TFinally<F> Finally(F f)
{
    return TFinally<F>{f};
}

QString UserClause(TConfigLocation location)
{
    const TConfigState& s = State();
    if (PerUser(location) && !s.UserName.isEmpty())
        return QStringLiteral(" AND [UserName] =") + QuotedStr(s.UserName);
    return QStringLiteral(" AND (([UserName] IS NULL) OR ([UserName] = ''))");
}

// The connection serving location 3 (and so location 6).
TkxDatabase* Location3Connection()
{
    TConfigState& s = State();
    if (TDBDataSet* ds = s.Cache[clDataset].get())
        if (auto* db = dynamic_cast<TkxDatabase*>(ds->Database()))
            return db;
    if (TkxSession* session = kxSession())
        if (auto* db = dynamic_cast<TkxDatabase*>(session->FindDatabase(s.Names[clDataset])))
            return db;
    throw Exception(QStringLiteral("ConfigFiler: GetConfigDatabase returned nil"));
}

// A text without case: plain ASCII letters folded here (the keys and user names nearly always are),
// any other text by the full case folding.
void AppendFolded(QString& to, const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80) {
            to += text.toCaseFolded();
            return;
        }
    const qsizetype at = to.size();
    to += text;
    for (QChar* c = to.data() + at, *end = to.data() + to.size(); c != end; ++c)
        if (c->unicode() >= 'A' && c->unicode() <= 'Z')
            *c = QChar(c->unicode() + ('a' - 'A'));
}

bool IsPlainAscii(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

QString IndexKey(const QString& domain, const QString& user)
{
    QString key;
    key.reserve(domain.size() + user.size() + 1);
    AppendFolded(key, domain);
    key += QChar(0x1f);
    AppendFolded(key, user);
    return key;
}

void NoteTableChange(TDataSet* dataSet)
{
    TConfigState& s = State();
    for (int i = 0; i < 7; ++i)
        if (s.Cache[i].get() == dataSet)
            ++s.LocationChanges[i];
}

// Step 2 of a single value's read from a cached table: the value of the key's row, found through the
// index of the table's records, which is built again after anything changed them. The records are
// read again when they changed through another location, connection or program, as on every read
// (which changes them, and so the index, too).
bool IndexedRead(TConfigLocation location, const QString& domain, QString& value)
{
    TConfigState& s = State();
    auto* t = static_cast<TkxTable*>(GetConfigQuery(location));
    try {
        if (t->State() == dsEdit || t->State() == dsInsert)
            t->Cancel();
        if (!t->Active())
            t->Open();
        else if (t->DataChangedSinceLoad())
            t->Refresh();
        TConfigState::TIndex& index = s.Index[location];
        if (index.Table != t || index.Changes != s.LocationChanges[location]) {
            index.Values.clear();
            t->SetFiltered(false);
            TField* domainField = t->FieldByName(QStringLiteral("Domain"));
            TField* userField = t->FieldByName(QStringLiteral("UserName"));
            TField* valueField = t->FieldByName(QStringLiteral("Value1"));
            for (t->First(); !t->Eof(); t->Next()) {
                const QString key = IndexKey(domainField->AsString(), userField->AsString());
                if (!index.Values.contains(key))
                    index.Values.insert(key, valueField->AsString());
            }
            index.Table = t;
            index.Changes = s.LocationChanges[location];
        }
        const bool perUser = PerUser(location) && !s.UserName.isEmpty();
        const auto it = index.Values.constFind(IndexKey(domain, perUser ? s.UserName : QString()));
        if (it == index.Values.cend())
            return false;
        value = it.value();
        return true;
    } catch (const std::exception& e) {
        // A server that cannot be reached is said so as it is (the program tells it plainly).
        if (IsServerUnreachable(e))
            throw;
        throw Exception(QStringLiteral("ConfigFiler.LocalOpenConfig() : Unable to access configuration information - ")
                        + CurrentExceptionMessage());
    }
}

// A table's index of values that is up to date before a write through the location is brought up to
// date with the write, instead of being built again at the next read: the index to keep, or nullptr.
// Only for keys and user names of plain ASCII, which the row's search and the index's folding match alike.
TConfigState::TIndex* IndexToKeep(TConfigLocation location, const TDBDataSet* ds, const QString& domain)
{
    TConfigState& s = State();
    TConfigState::TIndex& index = s.Index[location];
    const bool perUser = PerUser(location) && !s.UserName.isEmpty();
    if (s.Mode != cmTables || index.Table != ds || index.Changes != s.LocationChanges[location] || !IsPlainAscii(domain)
        || (perUser && !IsPlainAscii(s.UserName)))
        return nullptr;
    return &index;
}

// After the post of the key's row: the row's value, as the index reads it, when the post's notices
// before and after it were the only changes of the table's records.
void KeepIndex(TConfigState::TIndex* index, TConfigLocation location, TDBDataSet* ds, const QString& domain)
{
    TConfigState& s = State();
    if (!index || index->Changes + 2 != s.LocationChanges[location])
        return;
    const bool perUser = PerUser(location) && !s.UserName.isEmpty();
    index->Values.insert(IndexKey(domain, perUser ? s.UserName : QString()), ds->FieldByName("Value1")->AsString());
    index->Changes = s.LocationChanges[location];
}

// After a write through one location's table: the other locations' tables over the same connection
// hold the same rows (every row of Config; the client number is only stamped into their posts), and
// take the written row in instead of reading the table again at their next use.
void TakeInElsewhere(TConfigLocation location, const TDBDataSet* ds, const std::vector<Variant>* before, bool deleted)
{
    TConfigState& s = State();
    const auto* writer = dynamic_cast<const TkxTable*>(ds);
    if (s.Mode != cmTables || !writer)
        return;
    for (int i = 1; i < 7; ++i) {
        if (i == location)
            continue;
        if (auto* t = dynamic_cast<TkxTable*>(s.Cache[i].get()))
            if (t->TakeInWrite(*writer, before, deleted))
                ++s.LocationChanges[i];
    }
}

// Step 2: finds the key's row in the location's dataset; true when found.
bool LocalOpenConfig(TConfigLocation location, const QString& domain, TDBDataSet*& dataSet)
{
    if (domain.isEmpty())
        throw Exception(QStringLiteral("No domain supplied for ConfigFiler"));
    TDBDataSet* ds = GetConfigQuery(location);
    dataSet = ds;
    const TConfigState& s = State();
    try {
        if (auto* q = dynamic_cast<TkxQuery*>(ds)) {
            q->Close();
            q->SetFilterByID(ClientStamped(location));
            QString sql = QStringLiteral("SELECT * FROM Config WHERE [Domain]=") + QuotedStr(domain) + UserClause(location);
            if (location == clAllClients) {
                q->SetFilterByID(false);
                sql += QStringLiteral("\nAND ClientID=%1").arg(SharedConfigClientID);
            }
            q->SetSQLText(sql);
            q->Open();
            return !q->IsEmpty();
        }
        auto* t = static_cast<TkxTable*>(ds);
        if (t->State() == dsEdit || t->State() == dsInsert)
            t->Cancel();
        QString filter = QStringLiteral("(Domain = ") + QuotedStr(domain) + QLatin1Char(')');
        const bool perUser = PerUser(location) && !s.UserName.isEmpty();
        // Rows of one user belong to the per-user locations only: the shared locations read and write
        // the rows without a user, as the query form does.
        if (perUser)
            filter += QStringLiteral(" AND (UserName = ") + QuotedStr(s.UserName) + QLatin1Char(')');
        else
            filter += QStringLiteral(" AND ((UserName IS NULL) OR (UserName = ''))");
        t->SetFilterOptions(foCaseInsensitive | foNoPartialCompare);
        t->SetFilter(filter);
        t->SetFiltered(true);
        // The cached table reads the rows again when they changed through another location, another
        // connection or another program since it read them.
        if (!t->Active())
            t->Open();
        else if (t->DataChangedSinceLoad())
            t->Refresh();
        if (perUser)
            return t->Locate(QStringLiteral("UserName;Domain"), VarArrayOf({s.UserName, domain}), loCaseInsensitive);
        return t->Locate(QStringLiteral("Domain"), domain, loCaseInsensitive);
    } catch (const std::exception& e) {
        // A server that cannot be reached is said so as it is (the program tells it plainly).
        if (IsServerUnreachable(e))
            throw;
        throw Exception(QStringLiteral("ConfigFiler.LocalOpenConfig() : Unable to access configuration information - ")
                        + CurrentExceptionMessage());
    }
}

// --- registry form ----------------------------------------------------------------------------------

QString RegistryKeyOf(TConfigLocation location)
{
    const QString& name = State().Names[location];
    if (name.isEmpty())
        throw Exception(QStringLiteral("ConfigFiler: DatabaseName not set"));
    return name;
}

QString RegistryRead(TConfigLocation location, const QString& domain, bool& found)
{
    found = false;
    const bool user = location == clPrivate;
    const QString key = RegistryKeyOf(user ? clPrivate : clSystem);
    try {
        TNTRegistry reg;
        reg.SetRootKey(user ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE);
        if (!reg.OpenKey(key, false) || !reg.ValueExists(domain))
            return QString();
        found = true;
        return reg.ReadString(domain);
    } catch (...) {
        return QString();
    }
}

void RegistryWrite(TConfigLocation location, const QString& domain, const QString& value)
{
    const QString key = RegistryKeyOf(location == clAllClients ? clDataset : location);
    TNTRegistry reg;
    reg.SetRootKey(location == clPrivate ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE);
    if (reg.OpenKey(key, true))
        reg.WriteString(domain, value);
}

// --- step 3: reading ------------------------------------------------------------------------------

QString ReadValue(TConfigLocation location, const QString& domain, bool* foundRow = nullptr)
{
    TConfigState& s = State();
    if (foundRow)
        *foundRow = false;
    if (location == clUserOrSystem) {
        if (s.IsAdmin)
            return ReadValue(clSystem, domain);
        bool found = false;
        const QString v = ReadValue(clUser, domain, &found);
        return found ? v : ReadValue(clSystem, domain);
    }
    if (location == clAllClients) {
        TkxDatabase* db = Location3Connection();
        const int saved = db->FilterID();
        db->SetFilterID(SharedConfigClientID);
        auto restore = Finally([&] { db->SetFilterID(saved); });
        return ReadValue(clDataset, domain, foundRow);
    }
    if (s.Registry) {
        bool found = false;
        const QString v = RegistryRead(location, domain, found);
        if (foundRow)
            *foundRow = found;
        return v;
    }
    if (s.Mode == cmTables && !domain.isEmpty()) {
        QString value;
        if (!IndexedRead(location, domain, value))
            return QString();
        if (foundRow)
            *foundRow = true;
        return value;
    }
    TDBDataSet* ds = nullptr;
    if (!LocalOpenConfig(location, domain, ds))
        return QString();
    if (foundRow)
        *foundRow = true;
    return ds->FieldByName("Value1")->AsString();
}

// --- step 4: writing ------------------------------------------------------------------------------

bool WriteValue(TConfigLocation location, const QString& domain, const QString& value)
{
    TConfigState& s = State();
    if (location == clUserOrSystem)
        location = s.IsAdmin ? clSystem : clUser;
    if (location == clSystem && !s.IsAdmin)
        return false;
    if (s.Registry) {
        RegistryWrite(location, domain, value);
        return true;
    }
    TDBDataSet* ds = nullptr;
    const bool found = LocalOpenConfig(location, domain, ds);
    TConfigState::TIndex* index = IndexToKeep(location, ds, domain);
    const std::vector<Variant> before = found ? ds->StoredValues() : std::vector<Variant>();
    try {
        if (found) {
            ds->Edit();
        } else {
            ds->Append();
            ds->FieldByName("Domain")->SetAsString(domain);
            if (PerUser(location) && !s.UserName.isEmpty())
                ds->FieldByName("UserName")->SetAsString(s.UserName);
            else
                ds->FieldByName("UserName")->Clear();
        }
        if (location == clAllClients)
            s.SharedClient = true;
        auto lower = Finally([&] { s.SharedClient = false; });
        if (value.isEmpty())
            ds->FieldByName("Value1")->Clear();
        else
            ds->FieldByName("Value1")->SetAsString(value);
        ds->Post();
        KeepIndex(index, location, ds, domain);
        TakeInElsewhere(location, ds, found ? &before : nullptr, false);
    } catch (...) {
        // The cached dataset must not stay in edit mode for the next caller.
        if (ds->State() == dsEdit || ds->State() == dsInsert)
            ds->Cancel();
        throw;
    }
    return true;
}

QString FloatText(double value)
{
    return FloatToStrF(value, ffGeneral, 15, 0);
}

} // namespace

// --- set-up ---------------------------------------------------------------------------------------

void SetConfigUserName(const QString& name, bool isAdmin)
{
    State().UserName = name;
    State().IsAdmin = isAdmin;
}

QString ConfigUserName()
{
    return State().UserName;
}

bool ConfigUserIsAdmin()
{
    return State().IsAdmin;
}

void SetConfigMode(TConfigMode mode)
{
    TConfigState& s = State();
    // The cached datasets are of the old kind: they are made again on next use.
    if (s.Mode != mode)
        for (auto& c : s.Cache)
            c.reset();
    s.Mode = mode;
}

TConfigMode ConfigMode()
{
    return State().Mode;
}

void SetConfigDatabase(TConfigLocation location, const QString& name)
{
    TConfigState& s = State();
    QString n = name;
    const QString head = n.left(5);
    if (head.compare(QLatin1String("\\HKCU"), Qt::CaseInsensitive) == 0
        || head.compare(QLatin1String("\\HKLM"), Qt::CaseInsensitive) == 0) {
        s.Registry = true;
        n = n.mid(6);
    } else {
        s.Registry = false;
    }
    // A location pointed at another database no longer reads through the dataset of the old one.
    const auto point = [&s](TConfigLocation at, const QString& database) {
        if (s.Names[at].compare(database, Qt::CaseInsensitive) != 0) {
            s.Cache[at].reset();
            if (at == clUser || at == clSystem)
                s.Cache[clUserOrSystem].reset();
        }
        s.Names[at] = database;
    };
    point(location, n);
    if (location == clDataset)
        point(clAllClients, n);
}

QString GetConfigDatabaseName(TConfigLocation location)
{
    const QString& name = State().Names[location];
    if (name.isEmpty())
        throw Exception(QStringLiteral("ConfigFiler: DatabaseName not set"));
    return name;
}

TDBDataSet* GetConfigQuery(TConfigLocation location)
{
    TConfigState& s = State();
    if (TDBDataSet* ds = s.Cache[location].get())
        return ds;
    const QString name = GetConfigDatabaseName(location);
    if (s.Mode == cmQueries) {
        auto q = std::make_unique<TkxQuery>();
        q->SetDatabaseName(name);
        q->SetRequestLive(true);
        q->BeforePost = ConfigStampClientID;
        s.Cache[location] = std::move(q);
    } else {
        auto t = std::make_unique<TkxTable>();
        t->SetDatabaseName(name);
        t->SetTableName(QStringLiteral("Config"));
        t->SetFilterByID(ClientStamped(location));
        t->TTable::SetIndexName(PerUser(location) && !s.UserName.isEmpty() ? QStringLiteral("UserNameDomain")
                                                                          : QStringLiteral("Domain"));
        t->BeforePost = [](TDataSet* dataSet) {
            NoteTableChange(dataSet);
            ConfigStampClientID(dataSet);
        };
        t->BeforeOpen = t->AfterOpen = t->BeforeClose = t->AfterClose = NoteTableChange;
        t->BeforeRefresh = t->AfterRefresh = t->AfterPost = t->BeforeDelete = t->AfterDelete = NoteTableChange;
        s.Cache[location] = std::move(t);
    }
    return s.Cache[location].get();
}

void CloseConfigDatabase(TConfigLocation location)
{
    TConfigState& s = State();
    try {
        TDatabase* db = nullptr;
        if (TDBDataSet* ds = s.Cache[location].get())
            db = ds->Database();
        if (!db) {
            if (TkxSession* session = kxSession())
                db = session->FindDatabase(s.Names[location]);
        }
        if (!db)
            throw Exception(QStringLiteral("ConfigFiler: GetConfigDatabase returned nil"));
        db->Close();
    } catch (const std::exception&) {
        const QString message = CurrentExceptionMessage();
        for (auto& c : s.Cache) {
            try {
                c.reset();
            } catch (...) {
            }
        }
        throw Exception(QStringLiteral("ConfigFiler.CloseConfigDatabase() : ") + message);
    }
    for (auto& c : s.Cache) {
        try {
            c.reset();
        } catch (...) {
        }
    }
}

// --- single values --------------------------------------------------------------------------------

QString GetConfigString(TConfigLocation location, const QString& domain, const QString& defaultValue)
{
    const QString v = ReadValue(location, domain);
    return v.isEmpty() ? defaultValue : v;
}

QString GetConfigString(const QString& domain, const QString& defaultValue)
{
    return GetConfigString(clUser, domain, defaultValue);
}

QString GetPrivateConfigString(const QString& domain, const QString& defaultValue)
{
    return GetConfigString(clPrivate, domain, defaultValue);
}

QString GetConfigPathString(TConfigLocation location, const QString& domain, const QString& defaultValue)
{
    const QString v = ReadValue(location, domain);
    return !v.isEmpty() && DirectoryExists(v) ? v : defaultValue;
}

QString GetConfigPathString(const QString& domain, const QString& defaultValue)
{
    return GetConfigPathString(clUser, domain, defaultValue);
}

int GetConfigInteger(TConfigLocation location, const QString& domain, int defaultValue)
{
    const QString v = ReadValue(location, domain);
    int n = 0;
    return !v.isEmpty() && TryStrToInt(v, n) ? n : defaultValue;
}

int GetConfigInteger(const QString& domain, int defaultValue)
{
    return GetConfigInteger(clUser, domain, defaultValue);
}

int GetPrivateConfigInteger(const QString& domain, int defaultValue)
{
    return GetConfigInteger(clPrivate, domain, defaultValue);
}

bool GetConfigBoolean(TConfigLocation location, const QString& domain, bool defaultValue)
{
    try {
        const QString v = ReadValue(location, domain);
        int n = 0;
        if (v.isEmpty() || !TryStrToInt(v, n))
            return defaultValue;
        return n != 0;
    } catch (...) {
        return defaultValue;
    }
}

bool GetConfigBoolean(const QString& domain, bool defaultValue)
{
    return GetConfigBoolean(clUser, domain, defaultValue);
}

bool GetPrivateConfigBoolean(const QString& domain, bool defaultValue)
{
    return GetConfigBoolean(clPrivate, domain, defaultValue);
}

TDateTime GetConfigDateTime(TConfigLocation location, const QString& domain, TDateTime defaultValue)
{
    return GetConfigFloat(location, domain, defaultValue);
}

double GetConfigFloat(TConfigLocation location, const QString& domain, double defaultValue)
{
    try {
        const QString v = ReadValue(location, domain);
        double d = 0;
        if (v.isEmpty() || !TryStrToFloat(v, d))
            return defaultValue;
        return d;
    } catch (...) {
        return defaultValue;
    }
}

bool SetConfigString(TConfigLocation location, const QString& domain, const QString& value)
{
    return WriteValue(location, domain, value);
}

bool SetConfigString(const QString& domain, const QString& value)
{
    return SetConfigString(clUser, domain, value);
}

bool SetPrivateConfigString(const QString& domain, const QString& value)
{
    return SetConfigString(clPrivate, domain, value);
}

bool SetConfigInteger(TConfigLocation location, const QString& domain, int value)
{
    return WriteValue(location, domain, QString::number(value));
}

bool SetConfigInteger(const QString& domain, int value)
{
    return SetConfigInteger(clUser, domain, value);
}

bool SetPrivateConfigInteger(const QString& domain, int value)
{
    return SetConfigInteger(clPrivate, domain, value);
}

bool SetConfigBoolean(TConfigLocation location, const QString& domain, bool value)
{
    return WriteValue(location, domain, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool SetConfigBoolean(const QString& domain, bool value)
{
    return SetConfigBoolean(clUser, domain, value);
}

bool SetPrivateConfigBoolean(const QString& domain, bool value)
{
    return SetConfigBoolean(clPrivate, domain, value);
}

bool SetConfigDateTime(TConfigLocation location, const QString& domain, TDateTime value)
{
    return WriteValue(location, domain, FloatText(value));
}

bool SetConfigFloat(TConfigLocation location, const QString& domain, double value)
{
    return WriteValue(location, domain, FloatText(value));
}

bool ConfigNewRecordFields(TConfigLocation location, QList<TConfigField>& fields)
{
    fields.clear();
    TConfigState& s = State();
    if (location == clUserOrSystem)
        location = s.IsAdmin ? clSystem : clUser;
    if (s.Registry || s.Mode != cmTables)
        return false;
    auto* t = static_cast<TkxTable*>(GetConfigQuery(location));
    if (t->State() == dsEdit || t->State() == dsInsert)
        t->Cancel();
    if (!t->Active())
        t->Open();
    // The stamping of a post (the table's own, then its connection's), on a record that is dropped.
    t->Append();
    auto drop = Finally([&] {
        s.SharedClient = false;
        if (t->State() == dsInsert)
            t->Cancel();
    });
    if (PerUser(location) && !s.UserName.isEmpty())
        t->FieldByName("UserName")->SetAsString(s.UserName);
    s.SharedClient = location == clAllClients;
    ConfigStampClientID(t);
    if (TDatabase* db = t->Database())
        db->DataSetBeforePost(t);
    for (int i = 0; i < t->FieldCount(); ++i) {
        const TField* f = t->Fields().Fields(i);
        if (f->FieldKind() != fkData)
            continue;
        const QString& name = f->FieldName();
        if (name.compare(QLatin1String("Domain"), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String("Value1"), Qt::CaseInsensitive) == 0)
            continue;
        fields.append(TConfigField{name, f->IsNull(), f->IsNull() ? QString() : f->AsString()});
    }
    return true;
}

// --- rows -----------------------------------------------------------------------------------------

TDBDataSet* OpenConfig(TConfigLocation location, const QString& domain)
{
    CheckRowLocation(location);
    TDBDataSet* ds = nullptr;
    LocalOpenConfig(location, domain, ds);
    return ds;
}

TDBDataSet* OpenConfig(const QString& domain)
{
    return OpenConfig(clUser, domain);
}

TDBDataSet* OpenPrivateConfig(const QString& domain)
{
    return OpenConfig(clPrivate, domain);
}

void CloseConfig(TConfigLocation) {}

void CloseConfig() {}

void ClosePrivateConfig() {}

void ClearConfigDomain(TConfigLocation location, const QString& domain)
{
    CheckRowLocation(location);
    if (domain.isEmpty())
        throw Exception(QStringLiteral("No domain supplied for ConfigFiler"));
    TDBDataSet* ds = GetConfigQuery(location);
    if (auto* q = dynamic_cast<TkxQuery*>(ds)) {
        q->Close();
        q->SetSQLText(QStringLiteral("DELETE FROM Config WHERE [Domain] = ") + QuotedStr(domain) + UserClause(location));
        q->ExecSQL();
        return;
    }
    TDBDataSet* table = nullptr;
    LocalOpenConfig(location, domain, table);
    while (table->Locate(QStringLiteral("Domain"), domain, loCaseInsensitive)) {
        const std::vector<Variant> before = table->StoredValues();
        table->Delete();
        TakeInElsewhere(location, table, &before, true);
        table->Refresh();
    }
}

void ClearConfigDomain(const QString& domain)
{
    ClearConfigDomain(clUser, domain);
}

void ClearPrivateConfigDomain(const QString& domain)
{
    ClearConfigDomain(clPrivate, domain);
}

namespace {

void ReadExtras(TConfigLocation location, const QString& domain, QString& value2, QString& value3, QString& value4,
                QString& value5)
{
    value2.clear(), value3.clear(), value4.clear(), value5.clear();
    TDBDataSet* ds = OpenConfig(location, domain);
    if (ds->IsEmpty() || ds->FieldByName("Domain")->AsString() != domain)
        return;
    value2 = ds->FieldByName("Value2")->AsString();
    value3 = ds->FieldByName("Value3")->AsString();
    value4 = ds->FieldByName("Value4")->AsString();
    value5 = ds->FieldByName("Value5")->AsString();
}

void WriteExtras(TConfigLocation location, const QString& domain, const QString& value2, const QString& value3,
                 const QString& value4, const QString& value5)
{
    TConfigState& s = State();
    TDBDataSet* ds = nullptr;
    const bool found = LocalOpenConfig(location, domain, ds);
    TConfigState::TIndex* index = IndexToKeep(location, ds, domain);
    try {
        if (found)
            ds->Edit();
        else
            ds->Append();
        const QString values[] = {value2, value3, value4, value5};
        for (int i = 0; i < 4; ++i)
            ds->FieldByName(QStringLiteral("Value%1").arg(i + 2))->SetAsString(values[i]);
        if (PerUser(location) && !s.UserName.isEmpty())
            ds->FieldByName("UserName")->SetAsString(s.UserName);
        else
            ds->FieldByName("UserName")->Clear();
        const auto* props = dynamic_cast<TkxDataSetProperties*>(ds);
        const bool filterByID = props && props->FilterByID();
        if (TkxDatabase* db = KxDatabaseOf(ds); filterByID && db && db->FilterIDActive())
            if (TField* f = ds->FindField(db->FilterIDFieldName()))
                f->SetAsInteger(db->FilterID());
        ds->Post();
        KeepIndex(index, location, ds, domain);
    } catch (...) {
        if (ds->State() == dsEdit || ds->State() == dsInsert)
            ds->Cancel();
        throw;
    }
}

} // namespace

QString GetConfigStringMultiple(TConfigLocation location, const QString& domain, const QString& defaultValue,
                                QString& value2, QString& value3, QString& value4, QString& value5)
{
    const QString result = GetConfigString(location, domain, defaultValue);
    value2.clear(), value3.clear(), value4.clear(), value5.clear();
    ReadExtras(location, domain, value2, value3, value4, value5);
    return result;
}

bool GetConfigBooleanMultiple(TConfigLocation location, const QString& domain, bool defaultValue, QString& value2,
                              QString& value3, QString& value4, QString& value5)
{
    const bool result = GetConfigBoolean(location, domain, defaultValue);
    value2.clear(), value3.clear(), value4.clear(), value5.clear();
    ReadExtras(location, domain, value2, value3, value4, value5);
    return result;
}

bool SetConfigStringMultiple(TConfigLocation location, const QString& domain, const QString& value1,
                             const QString& value2, const QString& value3, const QString& value4, const QString& value5)
{
    if (location == clSystem && !State().IsAdmin)
        return false;
    CheckRowLocation(location);
    SetConfigString(location, domain, value1);
    WriteExtras(location, domain, value2, value3, value4, value5);
    return true;
}

bool SetConfigBooleanMultiple(TConfigLocation location, const QString& domain, bool value1, const QString& value2,
                              const QString& value3, const QString& value4, const QString& value5)
{
    if (location == clSystem && !State().IsAdmin)
        return false;
    SetConfigBoolean(location, domain, value1);
    CheckRowLocation(location);
    WriteExtras(location, domain, value2, value3, value4, value5);
    return true;
}

// --- stamping -------------------------------------------------------------------------------------

void ConfigStampClientID(TDataSet* dataSet)
{
    const TConfigState& s = State();
    bool acts = false;
    if (auto* q = dynamic_cast<TkxQuery*>(dataSet))
        acts = q->FilterByID() || s.SharedClient;
    else if (auto* t = dynamic_cast<TkxTable*>(dataSet))
        acts = t->FilterByID();
    if (!acts)
        return;
    TkxDatabase* db = KxDatabaseOf(dataSet);
    if (!db || !db->FilterIDActive())
        return;
    TField* f = dataSet->FindField(db->FilterIDFieldName());
    if (!f)
        return;
    f->SetAsInteger(s.SharedClient ? SharedConfigClientID : db->FilterID());
}
