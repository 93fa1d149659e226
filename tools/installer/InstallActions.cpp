#include "tools/installer/InstallActions.h"

#include "tools/installer/InstallLog.h"
#include "tools/installer/InstallScript.h"
#include "tools/installer/InstallVars.h"
#include "tools/installer/fmDBSelector.h"

#include "src/Platform/Data/PgEngine.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Secrets/Secrets.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Shared/NTRegistry.h"

#include <QApplication>
#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <libpq-fe.h>

#include <iostream>
#include <vector>

namespace InstallActions {

namespace {

const char* const SettingsKey = "\\SOFTWARE\\Brindell\\Tav";

// The installer's process may have no application object of its own: the message boxes and the
// dialog need one.
bool EnsureApplication()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        return true;
    if (QCoreApplication::instance())
        return false;
    static int argc = 1;
    static char name[] = "TavUtil";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return app != nullptr;
}

// A message to the person installing: a warning box captioned "Install".
void Say(const QString& text)
{
    InstallLog::Log(text);
    if (EnsureApplication())
        MessageDlgCaption(QStringLiteral("Install"), text, mtWarning, mbOK);
    else
        std::cerr << "Install: " << text.toStdString() << std::endl;
}

TInstallValues& Kept()
{
    static TInstallValues values;
    return values;
}

PGconn*& Connection()
{
    static PGconn* connection = nullptr;
    return connection;
}

void Disconnect()
{
    if (Connection()) {
        PQfinish(Connection());
        Connection() = nullptr;
    }
}

// The library lets its connection go when it is unloaded.
struct TUnload {
    ~TUnload() { Disconnect(); }
} Unload;

QString Quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Keys and values for libpq, kept alive while it reads them.
class TConnectParams {
public:
    void Add(const char* key, const QString& value)
    {
        if (value.isEmpty())
            return;
        FKeys.push_back(key);
        FValues.push_back(value.toUtf8());
    }
    std::vector<const char*> Keys() const
    {
        std::vector<const char*> keys = FKeys;
        keys.push_back(nullptr);
        return keys;
    }
    std::vector<const char*> Values() const
    {
        std::vector<const char*> values;
        for (const QByteArray& v : FValues)
            values.push_back(v.constData());
        values.push_back(nullptr);
        return values;
    }

private:
    std::vector<const char*> FKeys;
    std::vector<QByteArray> FValues;
};

TConnectParams ServerParams(const QString& server, const QString& database, int timeoutSeconds)
{
    QString host;
    int port = 0;
    SplitServer(server, host, port);
    TConnectParams params;
    params.Add("host", host);
    if (port > 0)
        params.Add("port", QString::number(port));
    params.Add("dbname", database);
    params.Add("connect_timeout", QString::number(timeoutSeconds));
    params.Add("application_name", QStringLiteral("tav-install"));
    return params;
}

// Connects to the database of the server with the values' login; false (the reason shown) when it
// cannot.
bool Connect(const TInstallValues& values, const QString& database = QStringLiteral("postgres"))
{
    Disconnect();
    TConnectParams params = ServerParams(values.Server, database, 10);
    if (values.ServerLogin()) {
        params.Add("user", values.UserName);
        QString password = values.Password;
        if (password.isEmpty()) {
            // A password kept for this server and user by the server set-up.
            TPgServer server;
            SplitServer(values.Server, server.Host, server.Port);
            server.User = values.UserName;
            password = LookupSecret(ServerPasswordKey(server));
        }
        params.Add("password", password);
    }
    const std::vector<const char*> keys = params.Keys();
    const std::vector<const char*> vals = params.Values();
    PGconn* connection = PQconnectdbParams(keys.data(), vals.data(), 0);
    if (!connection || PQstatus(connection) != CONNECTION_OK) {
        const QString reason = connection ? QString::fromUtf8(PQerrorMessage(connection)).trimmed() : QStringLiteral("out of memory");
        if (connection)
            PQfinish(connection);
        Say(QStringLiteral("Unable to connect - ") + reason);
        return false;
    }
    Connection() = connection;
    return true;
}

struct TExecResult {
    bool Ok = true;
    QString Error;
    QString State; // the engine's SQLSTATE of a failure
    QStringList FirstColumn;
};

// Runs one batch on the connection. A batch "USE <database>" moves the connection to that database
// of the server.
TExecResult Exec(const QString& sql)
{
    TExecResult result;
    static const QRegularExpression use(QStringLiteral("^\\s*USE\\s+([A-Za-z_][A-Za-z0-9_$]*)\\s*;?\\s*$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = use.match(sql);
    if (m.hasMatch()) {
        if (!Connect(Kept(), m.captured(1))) {
            result.Ok = false;
            result.Error = QStringLiteral("cannot connect to the database %1").arg(m.captured(1));
        }
        return result;
    }
    if (!Connection()) {
        result.Ok = false;
        result.Error = QStringLiteral("not connected");
        return result;
    }
    PGresult* r = PQexec(Connection(), sql.toUtf8().constData());
    const ExecStatusType status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY) {
        if (status == PGRES_TUPLES_OK)
            for (int row = 0; row < PQntuples(r); ++row)
                result.FirstColumn << QString::fromUtf8(PQgetvalue(r, row, 0));
    } else {
        result.Ok = false;
        result.Error = QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(Connection())).trimmed();
        if (r && PQresultErrorField(r, PG_DIAG_SQLSTATE))
            result.State = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
    }
    if (r)
        PQclear(r);
    return result;
}

QString Stars(const QString& secret)
{
    return QString(secret.size(), QLatin1Char('*'));
}

// The expanded text of SQL_SCRIPT, saved beside it; empty when the script cannot be expanded (the
// reason shown).
QString ExpandScriptFile(const TInstallVars* vars)
{
    const TInstallValues values = ReadValues(vars);
    if (!Connect(values))
        return QString();
    if (!QFileInfo(values.Script).isFile()) {
        Say(QStringLiteral("SQL install script ") + Quoted(values.Script) + QStringLiteral(" not found!?"));
        return QString();
    }
    QFile file(values.Script);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot read %1: %2").arg(values.Script, file.errorString()));
    const QString script = QString::fromUtf8(file.readAll());
    const QString domain = values.NtDomain.isEmpty() ? values.NtServer : values.NtDomain;
    QString refused;
    const QString text = InstallScript::Expand(
        script,
        InstallScript::Placeholders(values.SourcePath, values.DestPath, values.GrpAdmin, values.GrpDataEntry, values.GrpReporter,
                                    values.TavDbName, values.TavMapDbName, domain, values.ChemDbOption, values.MapOption),
        &refused);
    if (!refused.isEmpty())
        throw Exception(refused);
    // The expansion goes beside the script as ".txt"; a script that is itself a ".txt" file keeps its
    // text and the expansion goes to ".expanded.txt".
    const QFileInfo info(values.Script);
    const QString base = info.dir().filePath(info.completeBaseName());
    const QString target = info.suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0
                               ? base + QStringLiteral(".expanded.txt")
                               : base + QStringLiteral(".txt");
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0 || !out.commit())
        throw Exception(QStringLiteral("Cannot write %1: %2").arg(target, out.errorString()));
    InstallLog::Log(QStringLiteral("Expanded script saved as ") + Quoted(target));
    return text;
}

QString ScriptError(const std::exception& e)
{
    return QStringLiteral("Install Error: ") + QString::fromUtf8(e.what()) + QStringLiteral("\r\nSQL Script in ") + Kept().Script;
}

// Where all users' menu entries go: the applications folder of the first system data folder, when it
// can be written.
QString SystemApplicationsFolder()
{
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    const QString first = dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts).value(0);
    if (first.isEmpty())
        return QString();
    const QString folder = QDir(first).filePath(QStringLiteral("applications"));
    QDir().mkpath(folder);
    return QFileInfo(folder).isDir() && QFileInfo(folder).isWritable() ? folder : QString();
}

QString UserApplicationsFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("applications"));
}

// One argument of a desktop entry's Exec line.
QString ExecArgument(const QString& arg)
{
    QString a = arg;
    a.replace(QLatin1Char('%'), QLatin1String("%%"));
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./+=:,@-]+$"));
    if (plain.match(a).hasMatch())
        return a;
    QString quoted;
    for (const QChar c : a) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    // The entry's own escapes come on top of the Exec line's quoting.
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Writes a menu or desktop entry starting the program; the file is replaced whole.
void WriteEntry(const QString& file, const QString& name, const QString& program, const QString& argument,
                const QString& folder, const QString& icon, bool executable)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QString exec = ExecArgument(program);
    if (!argument.isEmpty())
        exec += QLatin1Char(' ') + ExecArgument(argument);
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\nName=%1\nComment=%1\nExec=%2\nPath=%3\nIcon=%4\n"
                                        "Terminal=false\nCategories=Office;\n")
                             .arg(name, exec, folder, icon);
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0 || !out.commit())
        throw Exception(QStringLiteral("Cannot write %1: %2").arg(file, out.errorString()));
    if (executable)
        QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther);
    InstallLog::Log(QStringLiteral("Shortcut ") + Quoted(file));
}

QString MachineSetting(const QString& name)
{
    TNTRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKey(QString::fromLatin1(SettingsKey), false) || !reg.ValueExists(name))
        return QString();
    return reg.ReadString(name);
}

} // namespace

bool TInstallValues::ServerLogin() const
{
    return AuthMode.trimmed().isEmpty() || AuthMode == QLatin1String("0");
}

TInstallValues ReadValues(const TInstallVars* vars)
{
    auto get = [vars](const char* name) { return InstallVars::Get(vars, QString::fromLatin1(name)); };
    TInstallValues v;
    v.Server = get("SQL_SERVER");
    v.AuthMode = get("AUTH_MODE");
    v.UserName = get("SQL_USERNAME");
    v.Password = get("SQL_PWORD");
    v.DestPath = get("SQL_DSTPATH");
    v.SourcePath = get("SQL_SRCPATH");
    v.Script = get("SQL_SCRIPT");
    v.GrpAdmin = get("GRP_ADMIN");
    v.GrpDataEntry = get("GRP_DATAENTRY");
    v.GrpReporter = get("GRP_REPORTER");
    v.TavDbName = get("TAV_DBNAME");
    v.TavMapDbName = get("TAV_MAPDBNAME");
    v.ChemDbOption = get("CHEMDB_OPTION");
    v.MapOption = get("MAP_OPTION");
    v.NtServer = get("NT_SERVER");
    v.NtDomain = get("NT_DOMAIN");
    if (v.NtDomain.isEmpty())
        v.NtDomain = v.NtServer;
    InstallLog::Log(QStringLiteral("begin GetSQLVarsFromWise()"));
    InstallLog::Log(QStringLiteral("SQL Server = ") + Quoted(v.Server));
    InstallLog::Log(QStringLiteral("Auth Mode = ") + v.AuthMode);
    InstallLog::Log(QStringLiteral("UserName = ") + Quoted(v.UserName));
    InstallLog::Log(QStringLiteral("Password = ") + Stars(v.Password));
    InstallLog::Log(QStringLiteral("SQL_DSTPATH = ") + Quoted(v.DestPath));
    InstallLog::Log(QStringLiteral("SQL_SRCPATH = ") + Quoted(v.SourcePath));
    InstallLog::Log(QStringLiteral("SQL_SCRIPT = ") + v.Script);
    const std::pair<const char*, const QString*> rest[] = {
        {"GRP_ADMIN = ", &v.GrpAdmin},         {"GRP_DATAENTRY = ", &v.GrpDataEntry}, {"GRP_REPORTER = ", &v.GrpReporter},
        {"TAV_DBNAME = ", &v.TavDbName},       {"TAV_MAPDBNAME = ", &v.TavMapDbName}, {"CHEMDB_OPTION = ", &v.ChemDbOption},
        {"MAP_OPTION = ", &v.MapOption},       {"NT_SERVER = ", &v.NtServer},         {"NT_DOMAIN = ", &v.NtDomain},
    };
    for (const auto& [label, value] : rest)
        InstallLog::Log(QString::fromLatin1(label) + Quoted(*value));
    InstallLog::Log(QStringLiteral("end GetSQLVarsFromWise()"));
    Kept() = v;
    return v;
}

void SplitServer(const QString& server, QString& host, int& port)
{
    host = server.trimmed();
    port = 0;
    const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0) {
        bool ok = false;
        const int p = host.mid(colon + 1).toInt(&ok);
        if (ok && p > 0 && p < 65536) {
            port = p;
            host.truncate(colon);
        }
    }
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
}

QString DatabaseEngineUrl()
{
    try {
        const QString url = MachineSetting(QStringLiteral("DatabaseEngineURL"));
        if (!url.isEmpty())
            return url;
    } catch (const std::exception&) {
        // A setting of another type names no address.
    }
    return QStringLiteral("https://www.postgresql.org/download/linux/debian/");
}

QString InstalledEngineVersion()
{
    // Debian installs each major version of the server's programs in a folder of its own.
    QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList found;
    for (const QString& v : versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (QFileInfo(versions.filePath(v + QStringLiteral("/bin/postgres"))).isExecutable())
            found << v;
    if (found.isEmpty())
        return QString();
    QCollator numeric;
    numeric.setNumericMode(true);
    std::sort(found.begin(), found.end(), numeric);
    return QStringLiteral("PostgreSQL ") + found.last();
}

QString ProgramFolder()
{
    QString folder;
    try {
        folder = MachineSetting(QStringLiteral("SQLInstallAppPath"));
    } catch (const std::exception&) {
        folder.clear();
    }
    if (folder.isEmpty())
        folder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    return folder;
}

void Reset()
{
    Disconnect();
    Kept() = TInstallValues();
    InstallLog::Reset();
}

} // namespace InstallActions

using namespace InstallActions;

extern "C" {

int32_t DoesServerExist(TInstallVars* vars)
{
    const QString name = InstallVars::Get(vars, QStringLiteral("SQL_SERVER"));
    try {
        InstallLog::Log(QStringLiteral("Looking for the database server ") + Quoted(name));
        const TConnectParams params = ServerParams(name, QStringLiteral("postgres"), 5);
        const std::vector<const char*> keys = params.Keys();
        const std::vector<const char*> values = params.Values();
        switch (PQpingParams(keys.data(), values.data(), 0)) {
        case PQPING_OK:
            InstallLog::Log(QStringLiteral("The database server answers"));
            return 0;
        case PQPING_REJECT:
            Say(QStringLiteral("Error checking for SQL Server ") + name
                + QStringLiteral("\r\nThe server answers but accepts no connections now (it may be starting or stopping)."));
            return -1;
        case PQPING_NO_ATTEMPT:
            Say(QStringLiteral("Error checking for SQL Server ") + name
                + QStringLiteral("\r\nThe server's name or port cannot be read."));
            return -1;
        case PQPING_NO_RESPONSE:
            break;
        }
        InstallLog::Log(QStringLiteral("No database server answers at ") + Quoted(name));
        if (EnsureApplication())
            ShowDatabaseEngineDialog(DatabaseEngineUrl(), InstalledEngineVersion());
        else
            std::cerr << "Install: no database server answers at " << name.toStdString() << std::endl;
        return -1;
    } catch (const std::exception& e) {
        Say(QStringLiteral("Error checking for SQL Server ") + name + QStringLiteral("\r\n") + QString::fromUtf8(e.what()));
        return -1;
    }
}

int32_t GetSQLDataPath(TInstallVars* vars)
{
    try {
        if (!Connect(ReadValues(vars)))
            return -1;
        const TExecResult r = Exec(QStringLiteral("SHOW data_directory"));
        if (!r.Ok)
            throw Exception(r.Error);
        QString folder = r.FirstColumn.value(0);
        if (folder.isEmpty())
            Say(QStringLiteral("Master db not found?!"));
        else if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        QString error;
        if (!InstallVars::Set(vars, QStringLiteral("SQL_DSTPATH"), folder, &error))
            throw Exception(error);
        Kept().DestPath = folder;
        InstallLog::Log(QStringLiteral("SQL_DSTPATH = ") + Quoted(folder));
        return 0;
    } catch (const std::exception& e) {
        Say(QStringLiteral("Install Error: ") + QString::fromUtf8(e.what()));
        return -1;
    }
}

int32_t ParseSQLScript(TInstallVars* vars)
{
    try {
        return ExpandScriptFile(vars).isEmpty() ? -1 : 0;
    } catch (const std::exception& e) {
        Say(ScriptError(e));
        return -1;
    }
}

int32_t RunSQLScript(TInstallVars* vars)
{
    QString text;
    try {
        text = ExpandScriptFile(vars);
    } catch (const std::exception& e) {
        Say(ScriptError(e));
        return -1;
    }
    if (text.isEmpty())
        return -1;
    try {
        const InstallScript::TBatches batches = InstallScript::Split(text);
        auto stop = [](const QString& error, const QString& batch) {
            Say(QStringLiteral("ERROR! ") + error + QStringLiteral(" whilst executing: \r\n") + batch);
            return -1;
        };
        for (const QString& batch : batches.Batches) {
            if (batch.trimmed().isEmpty())
                continue;
            InstallLog::Log(batch);
            const TExecResult r = Exec(batch);
            if (r.Ok)
                continue;
            InstallLog::Log(QStringLiteral("Error: ") + r.Error);
            if (!batch.contains(QLatin1String("IGNORE ERROR")))
                return stop(r.Error, batch);
        }
        if (!batches.Last.isEmpty()) {
            InstallLog::Log(batches.Last);
            const TExecResult r = Exec(batches.Last);
            if (!r.Ok) {
                InstallLog::Log(QStringLiteral("Error: ") + r.Error);
                if (!batches.Last.contains(QLatin1String("-- IGNORE ERROR")))
                    return stop(r.Error, batches.Last);
            }
        }
        InstallLog::Log(QStringLiteral("Script ran to its end: ") + Kept().Script);
        return 0;
    } catch (const std::exception& e) {
        Say(ScriptError(e));
        return -1;
    }
}

int32_t TestVars(TInstallVars* vars)
{
    try {
        const TInstallValues v = ReadValues(vars);
        if (!Connect(v))
            return 0;
        QString text;
        const std::pair<const char*, QString> lines[] = {
            {"SQL_SERVER=", v.Server},       {"SQL_USERNAME=", v.UserName},   {"SQL_PWORD=", Stars(v.Password)},
            {"SQL_SRCPATH=", v.SourcePath},  {"SQL_SCRIPT=", v.Script},       {"GRP_ADMIN=", v.GrpAdmin},
            {"GRP_DATAENTRY=", v.GrpDataEntry}, {"GRP_REPORTER=", v.GrpReporter}, {"TAV_DBNAME=", v.TavDbName},
            {"TAV_MAPDBNAME=", v.TavMapDbName}, {"CHEMDB_OPTION=", v.ChemDbOption}, {"MAP_OPTION=", v.MapOption},
            {"NT_SERVER=", v.NtServer},      {"NT_DOMAIN=", v.NtDomain},
        };
        for (const auto& [label, value] : lines)
            text += QString::fromLatin1(label) + value + QStringLiteral("\r\n");
        Say(text);
    } catch (const std::exception& e) {
        Say(ScriptError(e));
    }
    return 0;
}

int32_t CreateUserGroup(TInstallVars* vars)
{
    const QString server = InstallVars::Get(vars, QStringLiteral("NT_SERVER"));
    const QString group = InstallVars::Get(vars, QStringLiteral("NT_GROUPNAME"));
    const QString creating = QStringLiteral("Error Creating ") + Quoted(server + QLatin1Char('\\') + group) + QStringLiteral(" .. ");
    try {
        if (group.trimmed().isEmpty()) {
            Say(creating + QStringLiteral("no group name is given (NT_GROUPNAME)"));
            return -1;
        }
        if (!Connect(ReadValues(vars)))
            return -1;
        // A plain name stands as the scripts write it (folded to lower case as they are); any other is
        // quoted whole.
        QString role = group;
        if (!InstallScript::IsPlainName(group)) {
            const QByteArray utf8 = group.toUtf8();
            char* escaped = PQescapeIdentifier(Connection(), utf8.constData(), size_t(utf8.size()));
            if (!escaped)
                throw Exception(QString::fromUtf8(PQerrorMessage(Connection())).trimmed());
            role = QString::fromUtf8(escaped);
            PQfreemem(escaped);
        }
        Exec(QStringLiteral("BEGIN"));
        TExecResult r = Exec(QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(role));
        if (!r.Ok) {
            Exec(QStringLiteral("ROLLBACK"));
            if (r.State == QLatin1String("42710")) {
                InstallLog::Log(QStringLiteral("The group ") + Quoted(group) + QStringLiteral(" exists"));
                return 0;
            }
            Say(creating + r.Error + QStringLiteral(" Code=") + r.State);
            return -1;
        }
        r = Exec(QStringLiteral("COMMENT ON ROLE %1 IS 'TAV Enterprise User Group'").arg(role));
        if (r.Ok)
            r = Exec(QStringLiteral("COMMIT"));
        if (!r.Ok) {
            Exec(QStringLiteral("ROLLBACK"));
            Say(creating + r.Error + QStringLiteral(" Code=") + r.State);
            return -1;
        }
        InstallLog::Log(QStringLiteral("Created the group ") + Quoted(group));
        return 0;
    } catch (const std::exception& e) {
        Say(QStringLiteral("CreateUserGroup Error: ") + QString::fromUtf8(e.what()));
        return -1;
    }
}

int32_t CreateShortcuts(TInstallVars* vars)
{
    auto chosen = [vars](const char* name) { return InstallVars::Get(vars, QString::fromLatin1(name)) == QLatin1String("A"); };
    const bool viticulture = chosen("S8787") || chosen("S8806");
    const bool cropping = !viticulture && chosen("S8777");
    bool standard = false;
    QString name;
    if (chosen("S8790")) {
        name = QStringLiteral("TAV Enterprise");
    } else if (!chosen("S8791")) {
        name = QStringLiteral("TAV 8");
        standard = true;
    } else {
        name = QStringLiteral("TAV Mid Tier Enterprise");
    }
    const QString folder = ProgramFolder();
    const QString program = QDir(folder).filePath(QStringLiteral("tav"));
    QString icon;
    if (name == QLatin1String("TAV Enterprise"))
        icon = QStringLiteral("VeriTrak_EE.ico");
    else if (!standard)
        icon = viticulture ? QStringLiteral("Maxilune_EE.ico") : cropping ? QStringLiteral("Peakfield_EE.ico") : QStringLiteral("VeriTrak_EE.ico");
    else
        icon = viticulture ? QStringLiteral("Maxilune.ico") : cropping ? QStringLiteral("Peakfield.ico") : QStringLiteral("VeriTrak.ico");
    icon = QDir(folder).filePath(icon);
    const QString entry = name + QStringLiteral(".desktop");
    const QString admin = name + QStringLiteral(" Admin.desktop");
    InstallLog::Log(QStringLiteral("begin CreateShortcuts()"));

    // All users' menu entry when the system's folder can be written; else the user's.
    QString menu = SystemApplicationsFolder();
    if (menu.isEmpty()) {
        menu = UserApplicationsFolder();
        InstallLog::Log(QStringLiteral("The system's applications folder cannot be written: the entry goes to ") + Quoted(menu));
    }
    QFile::remove(QDir(menu).filePath(entry));
    WriteEntry(QDir(menu).filePath(entry), name, program, QString(), folder, icon, false);
    if (!standard) {
        const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        const QString userMenu = UserApplicationsFolder();
        QFile::remove(QDir(desktop).filePath(entry));
        QFile::remove(QDir(userMenu).filePath(admin));
        WriteEntry(QDir(desktop).filePath(entry), name, program, QString(), folder, icon, true);
        WriteEntry(QDir(userMenu).filePath(admin), name + QStringLiteral(" Admin"), program, QStringLiteral("/admin"), folder, icon, false);
    }
    InstallLog::Log(QStringLiteral("end CreateShortcuts()"));
    return 0;
}

} // extern "C"
