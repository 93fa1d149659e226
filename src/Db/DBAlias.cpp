/*
 * Looks up, writes and lists aliases under one process-wide mode: in registry mode an alias is a
 * key with a Path value, in component mode an entry of an in-memory list. A change to the list is
 * followed by a refresh of the Path parameter of the current session's databases that use the
 * alias. For an unknown alias some functions raise, others return an empty string or false. Server
 * aliases have a root key of their own and do not depend on the mode.
 */
#include "src/Db/DBAlias.h"

#include "src/Shared/NTRegistry.h"
#include "src/Platform/Rtl/Exceptions.h"

const QString AliasRootKey = QStringLiteral("\\Software\\Rovu\\DirectAccess\\Configuration\\Aliases\\");
const QString SQLServerAliasRootKey = QStringLiteral("\\Software\\Brindell\\SQLServer\\");

namespace {

// A function-local static is ready even when another static initialiser asks for it first; it
// stays dmRegistry until SetDatabaseAliasMode runs.
TDatabaseAliasMode& Mode()
{
    static TDatabaseAliasMode mode = dmRegistry;
    return mode;
}

// The in-memory aliases of component mode (name=path).
TStringList& MemoryAliases()
{
    static TStringList list;
    return list;
}

QString MemoryPath(const QString& name)
{
    const int i = MemoryAliases().IndexOfName(name);
    return i < 0 ? QString() : MemoryAliases().ValueFromIndex(i);
}

// An empty path removes the entry, which is why MemoryPath can report an unknown alias as an empty
// string.
void SetMemoryAlias(const QString& name, const QString& path)
{
    TStringList& list = MemoryAliases();
    const int i = list.IndexOfName(name);
    if (path.isEmpty()) {
        if (i >= 0)
            list.Delete(i);
    } else if (i >= 0) {
        list.SetValueFromIndex(i, path);
    } else {
        list.Add(name + QLatin1Char('=') + path);
    }
    // The list has to be changed before this loop, since UpdateDatabasePath reads the path back
    // from it; after a removal the databases get an empty path. With no current session there is
    // nothing to refresh.
    TSession* s = CurrentSession();
    for (int k = 0; s && k < s->DatabaseCount(); ++k)
        if (s->Databases(k)->AliasName().compare(name, Qt::CaseInsensitive) == 0)
            UpdateDatabasePath(s->Databases(k));
}

// Reads Path of the alias key under the hive; false when the key does not open or has no Path.
bool ReadAliasPath(HKEY root, const QString& name, QString& path)
{
    TNTRegistry reg;
    reg.SetRootKey(root);
    if (!reg.OpenKey(AliasRootKey + name, false))
        return false;
    if (!reg.ValueExists(QStringLiteral("Path")))
        return false;
    // A value that cannot be read as a string counts as missing, so callers that try both hives go
    // on to the next one instead of failing.
    try {
        path = reg.ReadString(QStringLiteral("Path"));
    } catch (const Exception&) {
        return false;
    }
    return true;
}

bool WriteAliasPath(HKEY root, const QString& name, const QString& path)
{
    // A new alias's key is made with its path in one save of the registry file.
    TNTRegistry reg;
    reg.SetRootKey(root);
    reg.BeginWrites();
    reg.WriteString(QStringLiteral("Path"), path);
    return reg.CommitWritesTo(AliasRootKey + name);
}

// Stays attached to the sessions when the mode goes back to the registry, so it tests the mode at
// each call.
void AliasChanged(TObject* sender)
{
    if (Mode() == dmComponent)
        UpdateDatabasePath(sender);
}

void SubKeyNames(HKEY root, const QString& key, QStringList& names)
{
    TNTRegistry reg;
    reg.SetRootKey(root);
    if (reg.OpenKey(key, false))
        reg.GetKeyNames(names);
}

void FillNames(const QString& key, TStrings& list)
{
    list.Clear();
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        QStringList names;
        SubKeyNames(root, key, names);
        for (const QString& n : names) {
            if (n.compare(QLatin1String("(Default)"), Qt::CaseInsensitive) == 0)
                continue;
            // Names are compared without case: with Sales in the user hive and SALES in the
            // machine hive, the list gets only Sales.
            bool present = false;
            for (int i = 0; i < list.Count() && !present; ++i)
                present = list.Strings(i).compare(n, Qt::CaseInsensitive) == 0;
            if (!present)
                list.Add(n);
        }
    }
}

} // namespace

TDatabaseAliasMode DatabaseAliasMode()
{
    return Mode();
}

// Only sessions in the list at this moment get the handler, and those that are not TkxSession are
// passed over. Paths of existing databases are not refreshed here.
void SetDatabaseAliasMode(TDatabaseAliasMode mode)
{
    Mode() = mode;
    TSessionList* list = Sessions();
    for (int i = 0; i < list->Count(); ++i)
        if (auto* s = dynamic_cast<TkxSession*>(list->Sessions(i)))
            s->OnDatabaseAliasChange = AliasChanged;
}

void SetDatabaseAlias(bool machine, const QString& aliasName, const QString& path)
{
    if (Mode() == dmComponent) {
        SetMemoryAlias(aliasName, path);
        return;
    }
    WriteAliasPath(machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER, aliasName, path);
}

void SetUserDatabaseAlias(const QString& aliasName, const QString& path)
{
    SetDatabaseAlias(false, aliasName, path);
}

void SetMachineDatabaseAlias(const QString& aliasName, const QString& path)
{
    SetDatabaseAlias(true, aliasName, path);
}

// In registry mode a Path that exists but is empty is returned as it is; in component mode an
// empty path means not found and raises.
QString GetDatabaseAlias(const QString& aliasName)
{
    if (Mode() == dmComponent) {
        const QString path = MemoryPath(aliasName);
        if (path.isEmpty())
            throw Exception(QStringLiteral("Alias %1 not found (component mode)").arg(aliasName));
        return path;
    }
    QString path;
    if (ReadAliasPath(HKEY_CURRENT_USER, aliasName, path) || ReadAliasPath(HKEY_LOCAL_MACHINE, aliasName, path))
        return path;
    throw Exception(QStringLiteral("Alias %1 not found (registry mode)").arg(aliasName));
}

bool AliasExistsInRegistry(const QString& aliasName)
{
    QString path;
    return ReadAliasPath(HKEY_CURRENT_USER, aliasName, path) || ReadAliasPath(HKEY_LOCAL_MACHINE, aliasName, path);
}

// Each hive has its own try block, so a failure in the user hive does not keep the machine hive
// from being handled. The in-memory list is not touched.
void DeleteDatabaseAlias(const QString& aliasName, bool userOnly)
{
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        if (root == HKEY_LOCAL_MACHINE && userOnly)
            break;
        try {
            TNTRegistry reg;
            reg.SetRootKey(root);
            reg.DeleteKey(AliasRootKey + aliasName);
        } catch (...) {
        }
    }
}

bool SetAccessAliasPath(const QString& aliasName, const QString& path, HKEY rootKey)
{
    if (Mode() == dmComponent) {
        SetMemoryAlias(aliasName, path);
        return true;
    }
    return WriteAliasPath(rootKey, aliasName, path);
}

bool RovuSetAliasPath(const QString& aliasName, const QString& path, HKEY rootKey)
{
    return SetAccessAliasPath(aliasName, path, rootKey);
}

QString RovuGetAliasPath(const QString& aliasName, HKEY rootKey)
{
    if (Mode() == dmComponent)
        return GetDatabaseAlias(aliasName);
    // The first key that opens decides: without a readable Path the answer is an empty string and
    // the machine hive is not asked. GetDatabaseAlias, by contrast, goes on to the next hive.
    for (HKEY root : {rootKey, HKEY_LOCAL_MACHINE}) {
        TNTRegistry reg;
        reg.SetRootKey(root);
        if (reg.OpenKey(AliasRootKey + aliasName, false)) {
            try {
                return reg.ValueExists(QStringLiteral("Path")) ? reg.ReadString(QStringLiteral("Path")) : QString();
            } catch (const Exception&) {
                return QString();
            }
        }
        // Only a search begun in the user hive falls back to the machine hive; given
        // HKEY_LOCAL_MACHINE the loop ends after one pass instead of trying it twice.
        if (rootKey != HKEY_CURRENT_USER)
            break;
    }
    throw Exception(QStringLiteral("Alias %1 not found (registry mode)").arg(aliasName));
}

// Follows the hive order of RovuGetAliasPath, so a user key without Path hides a machine key that
// has one. An exception counts as absent.
bool RovuAliasExistsInRegistry(const QString& aliasName, HKEY rootKey)
{
    try {
        for (HKEY root : {rootKey, HKEY_LOCAL_MACHINE}) {
            TNTRegistry reg;
            reg.SetRootKey(root);
            if (reg.OpenKey(AliasRootKey + aliasName, false))
                return reg.ValueExists(QStringLiteral("Path"));
            if (rootKey != HKEY_CURRENT_USER)
                break;
        }
    } catch (...) {
    }
    return false;
}

void GetRovuAliases(TStrings& list)
{
    FillNames(AliasRootKey, list);
}

void GetMSSQLAliases(TStrings& list)
{
    FillNames(SQLServerAliasRootKey, list);
}

// The first hive whose key opens decides; a bad name there gives false without asking the other
// hive. server is assigned only on success, so the caller's value survives a false.
bool ReadServerAlias(const QString& aliasName, TPgServer& server)
{
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        TNTRegistry reg;
        reg.SetRootKey(root);
        if (!reg.OpenKey(SQLServerAliasRootKey + aliasName, false))
            continue;
        const auto text = [&](const char* name) {
            const QString value = QString::fromLatin1(name);
            try {
                return reg.ValueExists(value) ? reg.ReadString(value).trimmed() : QString();
            } catch (...) {
                return QString();
            }
        };
        TPgServer s;
        s.Host = text("Server");
        // Missing or non-numeric text gives 0, which WriteServerAlias stores as an empty string.
        s.Port = text("Port").toInt();
        s.Database = text("Database");
        s.User = text("User");
        s.SslMode = text("SSLMode");
        // Names from the registry reach the server only as identifiers.
        if ((!s.Database.isEmpty() && !IsServerIdentifier(s.Database)) || (!s.User.isEmpty() && !IsServerIdentifier(s.User)))
            return false;
        server = s;
        return true;
    }
    return false;
}

void WriteServerAlias(bool machine, const QString& aliasName, const TPgServer& server)
{
    TNTRegistry reg;
    reg.SetRootKey(machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER);
    if (!reg.OpenKey(SQLServerAliasRootKey + aliasName, true))
        throw Exception(QStringLiteral("The server alias %1 cannot be written").arg(aliasName));
    reg.WriteString(QStringLiteral("Server"), server.Host);
    reg.WriteString(QStringLiteral("Port"), server.Port > 0 ? QString::number(server.Port) : QString());
    reg.WriteString(QStringLiteral("Database"), server.Database);
    reg.WriteString(QStringLiteral("User"), server.User);
    reg.WriteString(QStringLiteral("SSLMode"), server.SslMode);
}

// The class is tested before the mode, so a wrong object raises in registry mode too; a null
// pointer does the same and is reported as TObject.
void UpdateDatabasePath(TObject* connection)
{
    auto* db = dynamic_cast<TDatabase*>(connection);
    if (!db) {
        const auto* component = dynamic_cast<TComponent*>(connection);
        throw Exception(QStringLiteral("Invalid DB class %1")
                            .arg(component ? component->ClassName() : QStringLiteral("TObject")));
    }
    if (Mode() != dmComponent)
        return;
    db->Params().SetValues(QStringLiteral("Path"), MemoryPath(db->AliasName()));
}

QString GetAliasesDebugText()
{
    QString text;
    TSession* s = CurrentSession();
    for (int i = 0; s && i < s->DatabaseCount(); ++i) {
        TDatabase* db = s->Databases(i);
        // The four strings go in through one arg call, so a percent sign and digit inside a name
        // or path is not taken for a placeholder.
        text += QStringLiteral("%1: %2 - %3 - %4%5\r\n")
                    .arg(i)
                    .arg(db->AliasName(), db->DatabaseName(), db->Params().Values(QStringLiteral("Path")),
                         db->Params().Values(QStringLiteral("Database")));
    }
    return text;
}

TkxSession* CurrentSession()
{
    return kxSession();
}

TkxSessionList* CurrentSessions()
{
    return kxSessions();
}

QString AliasPathForEngine(const QString& aliasName)
{
    if (Mode() == dmComponent)
        return MemoryPath(aliasName);
    QString path;
    if (ReadAliasPath(HKEY_CURRENT_USER, aliasName, path) || ReadAliasPath(HKEY_LOCAL_MACHINE, aliasName, path))
        return path;
    return QString();
}
