#include "Shared/db/DataAccess.h"

#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Engine.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Shared/NTRegistry.h"

#include <QFileInfo>
#include <array>
#include <memory>
#include <vector>

// --- SQL text rewriting ----------------------------------------------------------------------------

namespace {

bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// For every character of the text: whether it stands outside literals, bracketed names and
// parentheses. The delimiters themselves count as inside.
std::vector<bool> TopLevelMask(const QString& s)
{
    std::vector<bool> mask(size_t(s.size()), false);
    QChar quote;
    bool bracket = false;
    int depth = 0;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (!quote.isNull()) {
            if (c == quote) {
                if (i + 1 < s.size() && s.at(i + 1) == quote)
                    ++i;
                else
                    quote = QChar();
            }
            continue;
        }
        if (bracket) {
            if (c == QLatin1Char(']'))
                bracket = false;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            continue;
        }
        if (c == QLatin1Char('[')) {
            bracket = true;
            continue;
        }
        if (c == QLatin1Char('(')) {
            ++depth;
            continue;
        }
        if (c == QLatin1Char(')')) {
            depth = qMax(0, depth - 1);
            continue;
        }
        mask[size_t(i)] = depth == 0;
    }
    return mask;
}

// For every character: whether it stands outside literals and bracketed names (parentheses do not
// matter).
std::vector<bool> OutsideLiteralsMask(const QString& s)
{
    std::vector<bool> mask(size_t(s.size()), true);
    QChar quote;
    bool bracket = false;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (!quote.isNull()) {
            mask[size_t(i)] = false;
            if (c == quote) {
                if (i + 1 < s.size() && s.at(i + 1) == quote)
                    mask[size_t(++i)] = false;
                else
                    quote = QChar();
            }
            continue;
        }
        if (bracket) {
            mask[size_t(i)] = false;
            if (c == QLatin1Char(']'))
                bracket = false;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            mask[size_t(i)] = false;
        } else if (c == QLatin1Char('[')) {
            bracket = true;
            mask[size_t(i)] = false;
        }
    }
    return mask;
}

int FindInMask(const QString& sql, const std::vector<bool>& mask, const QString& text, int from, bool wholeWord)
{
    int pos = qMax(0, from);
    while (pos <= sql.size() - text.size()) {
        const int at = sql.indexOf(text, pos, Qt::CaseInsensitive);
        if (at < 0)
            return -1;
        bool top = true;
        for (int i = at; i < at + text.size() && top; ++i)
            top = mask[size_t(i)];
        if (top && wholeWord) {
            if (at > 0 && IsWordChar(sql.at(at - 1)))
                top = false;
            if (at + text.size() < sql.size() && IsWordChar(sql.at(at + text.size())))
                top = false;
        }
        if (top)
            return at;
        pos = at + 1;
    }
    return -1;
}

int FindTopLevelWord(const QString& sql, const QString& word, int from = 0)
{
    return FindInMask(sql, TopLevelMask(sql), word, from, true);
}

} // namespace

int FindSQLTopLevel(const QString& sql, const QString& text, int from)
{
    return FindInMask(sql, TopLevelMask(sql), text, from, false);
}

QString NormaliseSQL(const QString& sql)
{
    const std::vector<bool> outside = OutsideLiteralsMask(sql);
    QString out;
    out.reserve(sql.size());
    bool lastBlank = false;
    for (int i = 0; i < sql.size(); ++i) {
        QChar c = sql.at(i);
        if (!outside[size_t(i)]) {
            out += c;
            lastBlank = false;
            continue;
        }
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char(';'))
            c = QLatin1Char(' ');
        if (c == QLatin1Char(' ')) {
            if (lastBlank)
                continue;
            lastBlank = true;
        } else {
            lastBlank = false;
        }
        out += c;
    }
    return Trim(out);
}

QStringList ExtractSQLClauses(const QString& sql)
{
    QStringList parts;
    const std::vector<bool> mask = TopLevelMask(sql);
    const QString word = QStringLiteral(" UNION ");
    int start = 0;
    for (;;) {
        const int hit = FindInMask(sql, mask, word, start + word.size(), false);
        if (hit < 0)
            break;
        parts << sql.mid(start, hit - start);
        start = hit;
    }
    parts << sql.mid(start);
    return parts;
}

QString RemoveOrderByFromQry(const QString& sql, QString& orderBy)
{
    orderBy.clear();
    const int at = FindTopLevelWord(sql, QStringLiteral("ORDER BY"));
    if (at < 0)
        return sql;
    if (FindTopLevelWord(sql, QStringLiteral("UNION")) < 0) {
        orderBy = sql.mid(at);
        return sql.left(at);
    }
    const QStringList parts = ExtractSQLClauses(sql);
    QString result;
    for (int i = 0; i < parts.size(); ++i) {
        QString part = parts.at(i);
        QString join;
        if (i > 0) {
            part = Trim(part);
            const bool all = part.size() >= 9 && part.left(9).compare(QStringLiteral("UNION ALL"), Qt::CaseInsensitive) == 0
                             && (part.size() == 9 || !IsWordChar(part.at(9)));
            join = all ? QStringLiteral(" UNION ALL ") : QStringLiteral(" UNION ");
            part = Trim(part.mid(all ? 9 : 5));
        }
        QString partOrder;
        part = RemoveOrderByFromQry(part, partOrder);
        if (!partOrder.isEmpty())
            orderBy = partOrder;
        result += join + part;
    }
    return result;
}

// --- Database aliases ------------------------------------------------------------------------------

namespace {
const QString AliasRoot = QStringLiteral("\\Software\\Rovu\\DirectAccess\\Configuration\\Aliases\\");

// The alias's Path under one hive; false when the key or the value is missing.
bool ReadAliasPath(HKEY hive, const QString& aliasName, QString& path, bool* keyFound = nullptr)
{
    try {
        TNTRegistry reg;
        reg.SetRootKey(hive);
        if (!reg.OpenKey(AliasKey(aliasName), false))
            return false;
        if (keyFound)
            *keyFound = true;
        if (!reg.ValueExists(QStringLiteral("Path")))
            return false;
        path = reg.ReadString(QStringLiteral("Path"));
        return true;
    } catch (...) {
        return false;
    }
}
} // namespace

QString AliasKey(const QString& aliasName)
{
    return AliasRoot + aliasName;
}

void SetDatabaseAlias(bool machine, const QString& aliasName, const QString& path)
{
    try {
        TNTRegistry reg;
        reg.SetRootKey(machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER);
        if (reg.OpenKey(AliasKey(aliasName), true))
            reg.WriteString(QStringLiteral("Path"), path);
    } catch (...) {
    }
}

QString GetDatabaseAlias(const QString& aliasName)
{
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

QString RovuGetAliasPath(const QString& aliasName, HKEY rootKey)
{
    QString path;
    bool keyFound = false;
    ReadAliasPath(rootKey, aliasName, path, &keyFound);
    if (!keyFound && rootKey == HKEY_CURRENT_USER)
        ReadAliasPath(HKEY_LOCAL_MACHINE, aliasName, path, &keyFound);
    if (!keyFound)
        throw Exception(QStringLiteral("Alias %1 not found (registry mode)").arg(aliasName));
    return path;
}

void DeleteDatabaseAlias(const QString& aliasName, bool userOnly)
{
    const std::array<HKEY, 2> hives{HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE};
    for (HKEY hive : hives) {
        if (hive == HKEY_LOCAL_MACHINE && userOnly)
            break;
        try {
            TNTRegistry reg;
            reg.SetRootKey(hive);
            reg.DeleteKey(AliasKey(aliasName));
        } catch (...) {
        }
    }
}

void InstallAliasResolver()
{
    TSession* session = Session();
    if (!session || session->AliasResolver())
        return;
    session->SetAliasResolver([](const QString& name) {
        QString path;
        if (ReadAliasPath(HKEY_CURRENT_USER, name, path) || ReadAliasPath(HKEY_LOCAL_MACHINE, name, path))
            return path;
        return QString();
    });
}

// --- Configuration store ---------------------------------------------------------------------------

namespace {

struct TConfigState {
    QString UserName;
    bool IsAdmin = false;
    QString Databases[7];
    int FilterID = 0;
};

TConfigState& Config()
{
    static TConfigState state;
    return state;
}

constexpr int SharedClientID = -2;

bool PerUser(TConfigLocation location)
{
    return (location == clPrivate || location == clUser) && !Config().UserName.isEmpty();
}

// The condition that finds the key's rows of a location, with its parameters.
QString RowCondition(TConfigLocation location)
{
    QString where = QStringLiteral(" WHERE [Domain] = :Domain");
    if (PerUser(location))
        where += QStringLiteral(" AND [UserName] = :UserName");
    else
        where += QStringLiteral(" AND (([UserName] IS NULL) OR ([UserName] = ''))");
    if (location == clAllClients)
        where += QStringLiteral(" AND ClientID = -2");
    return where;
}

std::unique_ptr<TQuery> ConfigQuery(TConfigLocation location, const QString& sql, const QString& domain)
{
    if (domain.isEmpty())
        throw Exception(QStringLiteral("No domain supplied for ConfigFiler"));
    auto q = std::make_unique<TQuery>();
    q->SetDatabaseName(GetConfigDatabaseName(location));
    q->SetSQLText(sql);
    q->ParamByName(QStringLiteral("Domain"))->SetAsString(domain);
    if (PerUser(location))
        q->ParamByName(QStringLiteral("UserName"))->SetAsString(Config().UserName);
    return q;
}

// The stored text of the key's row; found tells whether there is one.
QString ReadRow(TConfigLocation location, const QString& domain, bool& found)
{
    try {
        auto q = ConfigQuery(location, QStringLiteral("SELECT Value1 FROM Config") + RowCondition(location), domain);
        q->Open();
        found = !q->IsEmpty();
        return found ? q->Fields().Fields(0)->AsString() : QString();
    } catch (const EConfigLocationNotSupported&) {
        throw;
    } catch (const std::exception& e) {
        throw Exception(QStringLiteral("ConfigFiler.LocalOpenConfig() : Unable to access configuration information - ")
                        + QString::fromUtf8(e.what()));
    }
}

QString ReadValue(TConfigLocation location, const QString& domain)
{
    bool found = false;
    switch (location) {
    case clUserOrSystem:
        if (Config().IsAdmin)
            return ReadRow(clSystem, domain, found);
        {
            const QString own = ReadRow(clUser, domain, found);
            if (found)
                return own;
        }
        return ReadRow(clSystem, domain, found);
    case clAllClients:
        return ReadRow(clDataset, domain, found);
    default:
        return ReadRow(location, domain, found);
    }
}

bool WriteValue(TConfigLocation location, const QString& domain, const QString& value)
{
    if (location == clUserOrSystem)
        location = Config().IsAdmin ? clSystem : clUser;
    if (location == clSystem && !Config().IsAdmin)
        return false;
    const Variant stored = value.isEmpty() ? Null() : Variant(value);
    auto update = ConfigQuery(location, QStringLiteral("UPDATE Config SET Value1 = :Value1") + RowCondition(location),
                              domain);
    update->ParamByName(QStringLiteral("Value1"))->SetValue(stored);
    update->ParamByName(QStringLiteral("Value1"))->SetDataType(ftMemo);
    update->ExecSQL();
    if (update->RowsAffected() > 0)
        return true;

    auto insert = std::make_unique<TQuery>();
    insert->SetDatabaseName(GetConfigDatabaseName(location));
    insert->SetSQLText(QStringLiteral("INSERT INTO Config (ClientID, UserName, Domain, Value1) "
                                      "VALUES (:ClientID, :UserName, :Domain, :Value1)"));
    Variant client;
    if (location == clAllClients)
        client = SharedClientID;
    else if (location == clPrivate || location == clDataset)
        client = Config().FilterID;
    insert->ParamByName(QStringLiteral("ClientID"))->SetValue(client);
    insert->ParamByName(QStringLiteral("ClientID"))->SetDataType(ftInteger);
    insert->ParamByName(QStringLiteral("UserName"))->SetValue(PerUser(location) ? Variant(Config().UserName) : Null());
    insert->ParamByName(QStringLiteral("UserName"))->SetDataType(ftString);
    insert->ParamByName(QStringLiteral("Domain"))->SetAsString(domain);
    insert->ParamByName(QStringLiteral("Value1"))->SetValue(stored);
    insert->ParamByName(QStringLiteral("Value1"))->SetDataType(ftMemo);
    insert->ExecSQL();
    return true;
}

} // namespace

void SetConfigUserName(const QString& userName, bool isAdmin)
{
    Config().UserName = userName;
    Config().IsAdmin = isAdmin;
}

void SetConfigDatabase(TConfigLocation location, const QString& databaseName)
{
    Config().Databases[location] = databaseName;
    if (location == clDataset)
        Config().Databases[clAllClients] = databaseName;
}

QString GetConfigDatabaseName(TConfigLocation location)
{
    const QString name = Config().Databases[location];
    if (name.isEmpty())
        throw Exception(QStringLiteral("ConfigFiler: DatabaseName not set"));
    return name;
}

void SetConfigFilterID(int clientID)
{
    Config().FilterID = clientID;
}

void CloseConfigDatabase(TConfigLocation)
{
    // Nothing is cached between calls: every access runs its own statement.
}

QString GetConfigString(TConfigLocation location, const QString& domain, const QString& defaultValue)
{
    const QString value = ReadValue(location, domain);
    return value.isEmpty() ? defaultValue : value;
}

int GetConfigInteger(TConfigLocation location, const QString& domain, int defaultValue)
{
    return StrToIntDef(ReadValue(location, domain), defaultValue);
}

bool GetConfigBoolean(TConfigLocation location, const QString& domain, bool defaultValue)
{
    try {
        return StrToIntDef(ReadValue(location, domain), defaultValue ? 1 : 0) != 0;
    } catch (...) {
        return defaultValue;
    }
}

bool SetConfigString(TConfigLocation location, const QString& domain, const QString& value)
{
    return WriteValue(location, domain, value);
}

bool SetConfigInteger(TConfigLocation location, const QString& domain, int value)
{
    return WriteValue(location, domain, QString::number(value));
}

bool SetConfigBoolean(TConfigLocation location, const QString& domain, bool value)
{
    return WriteValue(location, domain, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void ClearConfigDomain(TConfigLocation location, const QString& domain)
{
    if (location == clUserOrSystem || location == clAllClients)
        throw EConfigLocationNotSupported(QStringLiteral("Unsupported config location"));
    ConfigQuery(location, QStringLiteral("DELETE FROM Config") + RowCondition(location), domain)->ExecSQL();
}

// --- Database file utilities ----------------------------------------------------------------------

void TMDBUtil::CreateMDB(const QString& fileName)
{
    if (QFileInfo::exists(fileName))
        throw Exception(QStringLiteral("Unable to create the database \"%1\": the file exists").arg(fileName));
    if (!CreateDatabaseFile(fileName) || !QFileInfo::exists(fileName))
        throw Exception(QStringLiteral("Unable to create the database \"%1\"").arg(fileName));
}

void TMDBUtil::CompactDB(const QString& fileName)
{
    if (!QFileInfo::exists(fileName))
        throw Exception(QStringLiteral("Unable to compact \"%1\": the file does not exist").arg(fileName));
    TDbConnectParams params;
    params.Database = fileName;
    TDbConnectionPtr connection = SqliteEngine().Connect(params);
    connection->Execute(QStringLiteral("VACUUM"));
}
