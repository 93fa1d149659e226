// The registry of client datasets: identifiers, names, GUIDs, files, the lists of datasets shown to the
// user, creating and deleting a dataset, and the module that holds the registry's connections.

#include "Shared/MultiClient/MultiClient.h"

#include "Shared/MultiClient/DatasetInUse.h"
#include "Shared/Shell/CommandLine.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/RegistryValues.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/GlobalModules.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/DatabaseFiles.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Shared/FileUtils.h"
#include "src/Shared/SystemInfo.h"
#include "src/Shared/TextUtils.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QUuid>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

int ClientID = 0;
int UserID = 0;
int FilterUser = 0;

const QString TavRegistryKeyText = QStringLiteral("\\Software\\Brindell\\TAV\\");

QString FieldText(TDataSet* dataSet, const char* field)
{
    TField* f = dataSet->FindField(field);
    return f ? f->AsString() : QString();
}

// One client information object from the current row of a ClientBudget query.
std::unique_ptr<TClientInfo> ClientInfoFromRow(TDataSet* q)
{
    auto info = std::make_unique<TClientInfo>();
    info->Name = FieldText(q, "ChildName");
    info->GUID = FieldText(q, "GUID");
    info->DBFile = FieldText(q, "ChildMDB");
    info->ID = q->FieldByName("ID")->AsInteger();
    info->IsMain = info->ID == 1;
    info->ContactFirstName = FieldText(q, "ContactFirstName");
    info->ContactLastName = FieldText(q, "ContactLastName");
    info->Address1 = FieldText(q, "Address1");
    info->Address2 = FieldText(q, "Address2");
    info->PostCode = FieldText(q, "PostCode");
    info->State = FieldText(q, "State");
    info->CustomerNum = FieldText(q, "CustomerNum");
    // A unit whose row says nothing of its activity counts as active.
    if (EditionFlags.SqlServerEdition) {
        const TField* active = q->FindField(QStringLiteral("IsActive"));
        info->IsActive = !active || active->IsNull() || active->AsBoolean();
    }
    if (EditionFlags.SqlServerEdition)
        info->KindCaption = QStringLiteral("Business Unit");
    else
        info->KindCaption = info->ID == 1 ? QStringLiteral("Main Dataset") : QStringLiteral("Client Dataset");
    return info;
}

// The ID found by a one-column query on the registry, or the default.
int RegistryInteger(const QString& sql, const TSQLParams& params, int defaultValue)
{
    const Variant v = GetValueFromSQL(sql, params, Variant(), ClientBudgetDatabaseName());
    if (VarIsNull(v))
        return defaultValue;
    bool ok = false;
    const int n = v.toString().toInt(&ok);
    return ok ? n : defaultValue;
}

QString CleanFolder(const QString& folder)
{
    QString clean = QDir::cleanPath(folder);
    const QFileInfo info(clean);
    if (info.exists())
        clean = info.canonicalFilePath();
    return clean;
}

} // namespace

QString InDoubleQuotes(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

std::unique_ptr<TClientInfo> CopyClientInfo(const TClientInfo& info)
{
    return std::make_unique<TClientInfo>(info);
}

QString GetClientAddressText(const TClientInfo& info)
{
    QString text = info.Address1;
    for (const QString* part : {&info.Address2, &info.PostCode, &info.State})
        if (!part->isEmpty())
            text += QLatin1Char(' ') + *part;
    return text;
}

TClientInfo* TClientList::Add(std::unique_ptr<TClientInfo> info)
{
    FItems.push_back(std::move(info));
    return FItems.back().get();
}

int CurrentClientID()
{
    return ClientID;
}

void SetCurrentClientID(int clientID)
{
    ClientID = clientID;
}

int GetCurrentUserID()
{
    return UserID;
}

void RegisterUserInDB()
{
    UserID = 0;
}

void InitFilterUserID(bool keepExisting)
{
    if (keepExisting && FilterUser > 0)
        return;
    FilterUser = GetCurrentUserID();
    if (FilterUser < 1) {
        bool ok = false;
        const int n = FormatDateTime(QStringLiteral("sszzz"), Now()).toInt(&ok);
        FilterUser = ok ? n : int(Now());
    }
}

int FilterUserID()
{
    return FilterUser;
}

int GetNextUserID()
{
    return GetClientsInteger(QStringLiteral("SELECT MAX(UserID) FROM CurrentUsers"), 0) + 1;
}

QString GetUserClientFilterSQL()
{
    if (!EditionFlags.SqlServerEdition)
        return QString();
    return QStringLiteral(" AND (UserName = ") + QuotedSQLStr(GetWindowsUserName()) + QStringLiteral(") ");
}

QString GetClientIDWhereSQL(int clientID)
{
    QString where = QStringLiteral(" WHERE (ID = %1)").arg(clientID);
    if (clientID != 1)
        where += GetUserClientFilterSQL();
    return where;
}

QString NewGUIDString()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

QString ClientBudgetDatabaseName()
{
    return EditionFlags.SqlServerEdition ? CurrentDatabaseName() : TavCBDBName;
}

QString GetCurrentClientName()
{
    return GetStringFromSQL(QStringLiteral("SELECT ChildName FROM ClientBudget ") + GetClientIDWhereSQL(CurrentClientID()),
                            QStringLiteral("(Unknown)"), ClientBudgetDatabaseName());
}

std::unique_ptr<TkxQuery> OpenClientsQuery(const QString& sql, bool live, const TSQLParams& params)
{
    auto q = std::make_unique<TkxQuery>();
    q->SetDatabaseName(TavCBDBName);
    q->SetRequestLive(live);
    q->SetFilterByID(false);
    q->SetSQLText(OpenedSQLText(sql));
    BindSQLParams(q.get(), params);
    OpenDataset(q.get(), ooReRaise);
    return q;
}

int GetClientsInteger(const QString& sql, int defaultValue, const TSQLParams& params)
{
    QString database = TavCBDBName;
    if (EditionFlags.SqlServerEdition && !sql.toLower().contains(QStringLiteral("currentusers")))
        database = CurrentDatabaseName();
    const Variant v = GetValueFromSQL(sql, params, Variant(), database);
    if (VarIsNull(v))
        return defaultValue;
    bool ok = false;
    const int n = v.toString().toInt(&ok);
    if (!ok) {
        const double d = v.toString().toDouble(&ok);
        return ok ? int(d) : defaultValue;
    }
    return n;
}

QString GetClientNameForID(int clientID)
{
    std::unique_ptr<TkxQuery> q = OpenQueryOn(ClientBudgetDatabaseName(),
                                            QStringLiteral("SELECT ChildName FROM ClientBudget ") + GetClientIDWhereSQL(clientID), {},
                                            ooReRaise);
    if (q->IsEmpty())
        throw EClientNotFound(clientID);
    return q->Fields().Fields(0)->AsString();
}

int GetClientIDForName(const QString& name)
{
    return RegistryInteger(QStringLiteral("SELECT ID FROM ClientBudget WHERE ChildName = :Name") + GetUserClientFilterSQL(),
                           {{"Name", name}}, -1);
}

int GetClientIDForMDB(const QString& fileName)
{
    return GetClientsInteger(QStringLiteral("SELECT Min(ID) FROM ClientBudget WHERE (ChildMDB = :FileName)") + GetUserClientFilterSQL(),
                             0, {{"FileName", fileName}});
}

int GetClientIDForGUID(const QString& guid)
{
    if (guid.length() <= 32)
        throw Exception(QStringLiteral("MultiClient.GetClientIDForGUID() - Invalid GUID ") + InDoubleQuotes(guid));
    const int id = RegistryInteger(QStringLiteral("SELECT ID FROM ClientBudget WHERE GUID = :GUID") + GetUserClientFilterSQL(),
                                   {{"GUID", guid}}, 0);
    if (id == 0)
        throw Exception(QStringLiteral("MultiClient.GetClientIDForGUID() - The requested client was not found."));
    return id;
}

bool ClientNameExists(const QString& name)
{
    if (EditionFlags.SqlServerEdition)
        return GetValueFromSQL(QStringLiteral("SELECT COUNT(*) FROM ClientBudget WHERE (ChildName = :Name)"), {{"Name", name}}, 0,
                               CurrentDatabaseName())
                   .toInt()
               > 0;
    if (!EditionFlags.UseMultiClient)
        return false;
    return GetClientsInteger(QStringLiteral("SELECT Count(*) FROM ClientBudget WHERE (ChildName = :Name)") + GetUserClientFilterSQL(), 0,
                             {{"Name", name}})
           > 0;
}

QString MakeUniqueClientName(const QString& name)
{
    if (!ClientNameExists(name))
        return name;
    for (int n = 1;; ++n) {
        const QString candidate = name + QLatin1Char(' ') + QString::number(n);
        if (!ClientNameExists(candidate))
            return candidate;
    }
}

void ValidateClientBudgetName(TDataSet* query)
{
    const QString name = query->FieldByName("ChildName")->AsString().trimmed();
    if (name.isEmpty())
        throw ETAV_InvalidClientBudget(QStringLiteral("Please name this new Dataset."));
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ClientBudget WHERE (ChildName = :Name)") + GetUserClientFilterSQL();
    TSQLParams params{{"Name", name}};
    if (query->State() == dsBrowse || query->State() == dsEdit) {
        sql += QStringLiteral(" AND (ID<>:ID) ");
        params.push_back({"ID", query->FieldByName("ID")->AsInteger()});
    }
    if (GetClientsInteger(sql, 0, params) >= 1) {
        const QString label = QStringLiteral("Dataset name");
        throw ETAV_InvalidClientBudget(QStringLiteral("%1 \"%2\" already exists").arg(label, name) + QStringLiteral("\n\n")
                                       + QStringLiteral("Please specify another %1 before proceeding.").arg(label));
    }
}

int GetNextClientID()
{
    const QString sql = QStringLiteral("SELECT MAX(ID) + 1 FROM ClientBudget ") + QStringLiteral("WHERE ([ID] <> 2)");
    const int lowest = EditionFlags.SqlServerEdition ? 1000 : 3;
    const Variant v = GetValueFromSQL(sql, {}, Variant(), EditionFlags.SqlServerEdition ? CurrentDatabaseName() : TavCBDBName);
    return VarIsNull(v) ? lowest : std::max(lowest, v.toInt());
}

int GetNextClientIDForData()
{
    if (!EditionFlags.UseEnterprise)
        return GetNextClientID();
    int largest = 0;
    for (const QString& sql : {QStringLiteral("SELECT MAX([ID]) FROM ClientBudget WHERE ([ID] <> 2)"),
                               QStringLiteral("SELECT MAX(ClientID) FROM Farms WHERE (ClientID <> 2)"),
                               QStringLiteral("SELECT MAX(ClientID) FROM PdkStats WHERE (ClientID <> 2)")}) {
        const Variant v = GetValueFromSQL(sql, {}, Variant(), CurrentDatabaseName());
        largest = std::max(largest, VarIsNull(v) ? 1000 : v.toInt());
    }
    return largest + 1;
}

void GetDBPathForClientID(int clientID, QString& path)
{
    const int lookup = clientID < 0 ? std::abs(clientID + 100000) : clientID;
    if (IsMultiClientMultiUser()) {
        if (clientID == 0)
            throw Exception(QStringLiteral("No ID supplied to GetDBPathForClientID()"));
        if (clientID < 0)
            throw EMCMappingNotSupported();
    }
    std::unique_ptr<TkxQuery> q = OpenQueryOn(TavCBDBName, QStringLiteral("SELECT ChildMDB FROM ClientBudget ") + GetClientIDWhereSQL(lookup),
                                            {}, ooReRaise);
    if (q->IsEmpty())
        throw EClientNotFound(lookup);
    if (clientID < 0)
        throw EMCMappingNotSupported();
    // Stored names may carry the backslashes of older registries.
    const QString file = q->Fields().Fields(0)->AsString().replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString data = GetDatabasePath();
    if (IsMultiClientMultiUser())
        path = data + file;
    else if (clientID == 1)
        path = FileInFolder(data, file);
    else if (clientID == 2)
        path = FileInFolder(FileInFolder(data, QStringLiteral("Budgets")) + QLatin1Char('/'), file);
    else
        path = FileInFolder(FileInFolder(data, QStringLiteral("Clients")) + QLatin1Char('/'), file);
}

void GetDBPathForClientIDEx(int clientID, bool mapping, QString& path)
{
    GetDBPathForClientID(mapping ? -(100000 + clientID) : clientID, path);
}

void RaiseMappingNotSupported()
{
    throw EMappingNotSupported();
}

QString GetMappingDatabaseName(const QString& fileName)
{
    if (fileName.compare(QStringLiteral("TAV.MDB"), Qt::CaseInsensitive) == 0
        || fileName.compare(QStringLiteral("BUDGET1.MDB"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Mapping.mdb");
    QString name = fileName;
    for (const QString& word : {QStringLiteral("CLIENT"), QStringLiteral("BUDGET")}) {
        const int at = int(name.indexOf(word, 0, Qt::CaseInsensitive));
        if (at >= 0)
            name.replace(at, word.length(), QStringLiteral("MAP"));
    }
    if (name == fileName)
        throw Exception(fileName + QStringLiteral(" is not a valid TAV Database Name - unable to assign mapping database."));
    return name;
}

QString GetPathRelativeToPrivateData(const QString& path)
{
    const QString folder = GetDatabasePath();
    if (!path.startsWith(folder, Qt::CaseInsensitive))
        throw Exception(QStringLiteral("Unable to determine data location from path ") + InDoubleQuotes(path) + QStringLiteral(".")
                        + QStringLiteral("Expected it to be prefixed with ") + InDoubleQuotes(folder));
    return path.mid(folder.length()).left(255);
}

QString GetClientDatabaseName(int clientID)
{
    if (EditionFlags.SqlServerEdition) {
        const QString fromSwitch = GetDBCommandLineName();
        return fromSwitch.isEmpty() ? QStringLiteral("Tav_Data") : fromSwitch;
    }
    const int id = clientID == 0 ? CurrentClientID() : clientID;
    if (id <= 1)
        return QStringLiteral("TAV_Data");
    std::unique_ptr<TkxQuery> q = OpenQueryOn(TavCBDBName, QStringLiteral("SELECT ChildMDB FROM ClientBudget ") + GetClientIDWhereSQL(id), {},
                                            ooReRaise);
    if (q->IsEmpty())
        throw EClientNotFound(id);
    return q->Fields().Fields(0)->AsString();
}

bool IsInsideDataFolder(const QString& path)
{
    const QString data = CleanFolder(GetDatabasePath());
    if (data.isEmpty() || path.isEmpty())
        return false;
    const QFileInfo info(QDir::cleanPath(path));
    if (!info.isAbsolute())
        return false;
    // The folder holding the path, resolved, and the path's own name, which may be missing.
    const QString parent = CleanFolder(info.absolutePath());
    const QString full = info.isSymLink() ? QString() : parent + QLatin1Char('/') + info.fileName();
    return !full.isEmpty() && full.startsWith(data + QLatin1Char('/')) && full.length() > data.length() + 1;
}

bool GetClientNameList(TStringList& names, bool includeMain)
{
    names.Clear();
    std::unique_ptr<TkxQuery> q = OpenQueryOn(TavCBDBName,
                                            QStringLiteral("SELECT ID, ChildName FROM ClientBudget WHERE (ChildType = ") + QuotedSQLStr(QStringLiteral("CLIENT"))
                                                + QStringLiteral(")") + GetUserClientFilterSQL() + QStringLiteral(" ORDER BY ChildName"),
                                            {}, ooReRaise);
    for (q->First(); !q->Eof(); q->Next()) {
        const int id = q->FieldByName("ID")->AsInteger();
        if (id == 1 && (!includeMain || IsMultiClientMultiUser()))
            continue;
        names.AddObject(q->FieldByName("ChildName")->AsString(), IntToObj(id));
    }
    return true;
}

bool GetLocalClientInfoList(TClientList* list, bool includeMain)
{
    if (!list)
        throw EInternal(QStringLiteral("MultiClient.GetLocalClientInfoList() - no list given"));
    list->Clear();
    const bool withMain = includeMain && !IsMultiClientMultiUser();
    QString sql = QStringLiteral("SELECT * FROM ClientBudget WHERE ((GUID IS NOT NULL AND GUID <> \"\") AND (ChildType = ")
                  + QuotedSQLStr(QStringLiteral("CLIENT")) + QStringLiteral(")") + GetUserClientFilterSQL() + QStringLiteral(") ");
    if (withMain)
        sql += QStringLiteral(" OR ([ID] = 1) ");
    sql += QStringLiteral("ORDER BY ChildName");
    std::unique_ptr<TkxQuery> q = OpenQueryOn(TavCBDBName, sql, {}, ooReRaise);
    for (q->First(); !q->Eof(); q->Next()) {
        const int id = q->FieldByName("ID")->AsInteger();
        if (id == 2 || (id == 1 && !withMain))
            continue;
        std::unique_ptr<TClientInfo> info = ClientInfoFromRow(q.get());
        info->Listed = true;
        list->Add(std::move(info));
    }
    return true;
}

bool GetClientInfoList(TClientList* list, bool includeMain)
{
    if (!EditionFlags.SqlServerEdition)
        return GetLocalClientInfoList(list, includeMain);
    list->Clear();
    std::unique_ptr<TkxQuery> q = OpenQueryOn(CurrentDatabaseName(),
                                            QStringLiteral("SELECT * FROM ClientBudget WHERE (ClientBudget.GUID IS NOT NULL) AND (ClientBudget.GUID<>'') "
                                                           "AND (ClientBudget.ChildType = 'CLIENT') ORDER BY ChildName"),
                                            {}, ooReRaise);
    for (q->First(); !q->Eof(); q->Next())
        list->Add(ClientInfoFromRow(q.get()));
    return true;
}

bool HasMultipleClients()
{
    if (!EditionFlags.UseMultiClient)
        return false;
    if (!IsMultiClientMultiUser())
        return true;
    TStringList names;
    GetClientNameList(names, false);
    return names.Count() > 1;
}

bool CanCreateClients()
{
    try {
        // A reporter reads and prints: it neither adds nor deletes a client dataset.
        if (!EditionFlags.UseMultiClient || IsReporterSession())
            return false;
        if (RegistryReadInteger(HKEY_LOCAL_MACHINE, TavRegistryKeyText, QStringLiteral("CanCreateClients"), 1) != 1)
            return false;
        if (IsMultiClientMultiUser()) {
            QTemporaryFile probe(GetDatabasePath() + QStringLiteral("kxXXXXXX.tmp"));
            if (!probe.open())
                return false;
            probe.close();
            if (!probe.remove())
                return false;
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

namespace {

// The number of a client file name "CLIENTn.MDB" (any case), 0 when the name is not one.
int ClientFileNumber(const QString& fileName)
{
    const QString upper = QFileInfo(fileName).fileName().toUpper();
    if (!upper.startsWith(QStringLiteral("CLIENT")) || !upper.endsWith(QStringLiteral(".MDB")))
        return 0;
    bool ok = false;
    const int n = upper.mid(6, upper.length() - 10).toInt(&ok);
    return ok ? n : 0;
}

// The largest client file number in the folder or named by any registry row (of any user): a new
// file never takes a name that a row holds, even when that row's file is gone.
int LargestClientFileNumber(const QString& clients)
{
    int largest = 0;
    const QStringList files = QDir(clients).entryList({QStringLiteral("CLIENT*.MDB")}, QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    for (const QString& file : files)
        largest = std::max(largest, ClientFileNumber(file));
    std::unique_ptr<TkxQuery> rows = OpenQueryOn(TavCBDBName, QStringLiteral("SELECT ChildMDB FROM ClientBudget"), {}, ooReRaise);
    for (rows->First(); !rows->Eof(); rows->Next())
        largest = std::max(largest, ClientFileNumber(rows->Fields().Fields(0)->AsString().replace(QLatin1Char('\\'), QLatin1Char('/'))));
    return largest;
}

void RemoveDatabaseFile(const QString& file)
{
    QFile::remove(file);
    for (const char* companion : {"-journal", "-wal", "-shm"})
        QFile::remove(file + QString::fromLatin1(companion));
}

// Makes a new empty client database in the clients folder and answers its file name: it is built
// under a name of its own beside and then renamed, so that a client file name never names a
// half-made file, and never an existing file or a name a registry row holds.
QString MakeClientDatabaseFile(const QString& clients)
{
    ForceDirectories(clients);
    // What a program ended part way through this left behind (not what another program is making now).
    for (const QFileInfo& left : QDir(clients).entryInfoList({QStringLiteral("kxNew-*.tmp")}, QDir::Files | QDir::Hidden))
        if (left.lastModified().secsTo(QDateTime::currentDateTime()) > 600 && !DatasetFileInUse(left.absoluteFilePath()))
            RemoveDatabaseFile(left.absoluteFilePath());
    const QString building = clients + QStringLiteral("kxNew-%1.tmp").arg(QUuid::createUuid().toString(QUuid::Id128));
    const auto cleanUp = qScopeGuard([&] { RemoveDatabaseFile(building); });
    LogDebugMsg(QStringLiteral("CreateBlankMDB()"));
    if (!CreateBlankMDB(building, false)) {
        LogDebugMsg(QStringLiteral("CreateBlankMDB() returned FALSE, Aborting"));
        Abort();
    }
    LogDebugMsg(QStringLiteral("GetNextNameInSequence()"));
    for (int attempt = 0; attempt < 20; ++attempt) {
        const QString name = QStringLiteral("CLIENT%1.MDB").arg(LargestClientFileNumber(clients) + 1 + attempt);
        // The rename never replaces a file: another program may have taken the name meanwhile.
        if (!QFileInfo::exists(clients + name) && QFile::rename(building, clients + name)) {
            LogDebugMsg(QStringLiteral("New Database created : ") + InDoubleQuotes(clients + name));
            return name;
        }
    }
    throw Exception(QStringLiteral("Unable to name the new client database in ") + InDoubleQuotes(clients));
}

// Whether new datasets are files of the clients folder (not folders of the multi-user client mode,
// not databases of a server).
bool ClientsAreFiles()
{
    return !EditionFlags.SqlServerEdition && !IsMultiClientMultiUser();
}

QString ClientsFolder()
{
    return FileInFolder(GetDatabasePath(), QStringLiteral("Clients")) + QLatin1Char('/');
}

} // namespace

int CreateNewClient(TClientInfo& info)
{
    info.Name = info.Name.trimmed();
    if (GetClientsInteger(QStringLiteral("SELECT Count(*) FROM ClientBudget WHERE (ChildName = :Name)") + GetUserClientFilterSQL(), 0,
                          {{"Name", info.Name}})
        > 0)
        throw Exception(QStringLiteral("A client named \"%1\" already exists - unable to create a new one!").arg(info.Name));
    const int id = info.ID > 0 ? info.ID : GetNextClientID();
    // The file comes first and the row after it, so that every row names a file that opens; a row
    // that cannot be posted takes the new file with it.
    QString made;
    if (info.DBFile.isEmpty() && ClientsAreFiles() && EditionFlags.UseMultiClient) {
        made = MakeClientDatabaseFile(ClientsFolder());
        info.DBFile = made;
    }
    std::unique_ptr<TkxQuery> q;
    try {
        q = OpenClientsQuery(QStringLiteral("SELECT TOP 1 * FROM ClientBudget"), true);
        q->Append();
        q->FieldByName("UserName")->SetAsString(GetWindowsUserName());
        q->FieldByName("ID")->SetAsInteger(id);
        q->FieldByName("ParentMDB")->SetAsString(QStringLiteral("TAV.MDB"));
        q->FieldByName("ChildType")->SetAsString(QStringLiteral("CLIENT"));
        q->FieldByName("ChildName")->SetAsString(info.Name);
        q->FieldByName("ChildMDB")->SetAsString(info.DBFile);
        q->FieldByName("ContactFirstName")->SetAsString(info.ContactFirstName);
        q->FieldByName("ContactLastName")->SetAsString(info.ContactLastName);
        q->FieldByName("Address1")->SetAsString(info.Address1);
        q->FieldByName("Address2")->SetAsString(info.Address2);
        q->FieldByName("State")->SetAsString(info.State);
        q->FieldByName("PostCode")->SetAsString(info.PostCode);
        if (info.GUID.isEmpty())
            info.GUID = NewGUIDString();
        q->FieldByName("GUID")->SetAsString(info.GUID);
        q->Post();
        info.ID = id;
    } catch (...) {
        if (q && (q->State() == dsInsert || q->State() == dsEdit))
            q->Cancel();
        if (!made.isEmpty()) {
            RemoveDatabaseFile(ClientsFolder() + made);
            info.DBFile.clear();
        }
        throw;
    }
    return id;
}

void CreateNewClientDB(int clientID, QString& path)
{
    const QString context = QStringLiteral("MutliClient.CreateNewClientDB()");
    LogDebug(context, QStringLiteral("Start"));
    const QString data = GetDatabasePath();
    QString made; // what this call made, removed again when the row cannot name it
    try {
        if (IsMultiClientMultiUser()) {
            const QString folder = data + ValidateFileName(GetClientNameForID(clientID)) + QLatin1Char('/');
            if (DirectoryExists(folder))
                throw Exception(QStringLiteral("Data already exists for this client?\nPath: ") + folder);
            // The folder is filled under a name of its own and renamed when complete.
            const QString building = data + QStringLiteral("kxNew-%1/").arg(QUuid::createUuid().toString(QUuid::Id128));
            const auto cleanUp = qScopeGuard([&] { DeleteDir(building, TFileUtilOptions{foIncludeSubDirs}); });
            ForceDirectories(building);
            if (!DirectoryExists(building))
                throw Exception(QStringLiteral("Unable to create new folder for this client?\nPath: ") + folder);
            LogDebugMsg(QStringLiteral("PrepareDirectoryFromTemplate()"));
            InitialDataSetup(building);
            if (!QDir().rename(building, folder))
                throw Exception(QStringLiteral("Unable to create new folder for this client?\nPath: ") + folder);
            made = folder;
            path = FileInFolder(folder, QStringLiteral("TAV.MDB"));
            LogDebugMsg(QStringLiteral("Updating ClientBudget Record"));
            ExecuteSQLAlias(QStringLiteral("UPDATE ClientBudget SET ChildMDB = :ChildMDB") + GetClientIDWhereSQL(clientID), TavCBDBName,
                            {{"ChildMDB", GetPathRelativeToPrivateData(path)}});
        } else {
            const QString clients = ClientsFolder();
            // A row made by CreateNewClient names its file already.
            std::unique_ptr<TkxQuery> row = OpenQueryOn(TavCBDBName, QStringLiteral("SELECT ChildMDB FROM ClientBudget ") + GetClientIDWhereSQL(clientID),
                                                      {}, ooReRaise);
            if (row->IsEmpty())
                throw EClientNotFound(clientID);
            const QString named = row->Fields().Fields(0)->AsString();
            if (!named.isEmpty() && ClientFileNumber(named) > 0 && QFileInfo(named).fileName() == named && QFileInfo::exists(clients + named)
                && GetClientsInteger(QStringLiteral("SELECT Count(*) FROM ClientBudget WHERE ChildMDB = :File"), 0, {{"File", named}}) == 1) {
                path = named;
            } else {
                path = MakeClientDatabaseFile(clients);
                made = clients + path;
                LogDebugMsg(QStringLiteral("Updating ClientBudget Record"));
                ExecuteSQLAlias(QStringLiteral("UPDATE ClientBudget SET ChildMDB = :ChildMDB") + GetClientIDWhereSQL(clientID), TavCBDBName,
                                {{"ChildMDB", path}});
            }
        }
        LogDebugMsg(QStringLiteral("Result returned for ID %1 is : ").arg(clientID) + InDoubleQuotes(path));
    } catch (const std::exception& e) {
        path.clear();
        if (made.endsWith(QLatin1Char('/')))
            DeleteDir(made, TFileUtilOptions{foIncludeSubDirs});
        else if (!made.isEmpty())
            RemoveDatabaseFile(made);
        LogDebugMsg(ErrorMessage(e));
        LogDebugMsg(QStringLiteral("Result returned for ID %1 is : ").arg(clientID) + InDoubleQuotes(path));
    }
    LogDebug(context, QStringLiteral("End"));
}

bool CopyCBRecord(TDataSet* source, const QString& databaseName, int lookupID, int newID)
{
    if (!source || !source->Active() || source->IsEmpty())
        return false;
    const QString context = QStringLiteral("MultiClient.CopyCBRecord()");
    std::unique_ptr<TkxQuery> target;
    try {
        auto open = [&] {
            return OpenQueryOn(databaseName, QStringLiteral("SELECT * FROM ClientBudget WHERE ID = :ID"), {{"ID", lookupID}}, ooReRaise | ooLive);
        };
        target = open();
        if (target->IsEmpty()) {
            ExecuteSQLAlias(QStringLiteral("INSERT INTO ClientBudget (ID,ParentMDB,ChildMDB,ChildType,ChildName) VALUES (:ID, \"TAV.MDB\", "
                                           "\"TAV.MDB\", \"CLIENT\", :Name)"),
                            databaseName, {{"ID", newID}, {"Name", source->FieldByName("ChildName")->AsString()}});
            target = open();
            if (target->IsEmpty())
                throw Exception(QStringLiteral("Insert new ClientBudget Record Failed!?"));
        }
        target->Edit();
        CopyRecordValues(source, target.get(), QStringLiteral("ID,ParentMDB,ChildMDB,ChildType"));
        target->FieldByName("ID")->SetAsInteger(newID);
        target->FieldByName("ParentMDB")->SetAsString(QStringLiteral("TAV.MDB"));
        target->FieldByName("ChildMDB")->SetAsString(QStringLiteral("TAV.MDB"));
        target->FieldByName("ChildType")->SetAsString(QStringLiteral("CLIENT"));
        target->FieldByName("ChildName")->SetAsString(source->FieldByName("ChildName")->AsString());
        target->Post();
        return true;
    } catch (const EAbort&) {
        throw;
    } catch (const EDatabaseError& e) {
        if (target && (target->State() == dsEdit || target->State() == dsInsert))
            target->Cancel();
        ShowDatasetError(e, target.get(), context);
    } catch (const std::exception& e) {
        if (target && (target->State() == dsEdit || target->State() == dsInsert))
            target->Cancel();
        ShowError(e, context);
    }
    return false;
}

namespace {

TkxDatabase* RegistryConnection(TComponent* owner, const QString& name, const QString& alias, const QString& databaseName)
{
    auto* db = new TkxDatabase(owner);
    db->SetName(name);
    db->SetAliasName(alias);
    db->SetDatabaseName(databaseName);
    db->SetKeepConnection(false);
    db->SetLoginPrompt(false);
    db->SetReadOnly(false);
    db->SetSessionName(QStringLiteral("Default"));
    db->SetFilterID(0);
    db->SetFilterIDActive(false);
    return db;
}

} // namespace

TdbMultiClient::TdbMultiClient(TComponent* owner)
    : TDataModule(owner, QStringLiteral("TdbMultiClient"))
{
    ClientsAndBudgets = RegistryConnection(this, QStringLiteral("ClientsAndBudgets"), QStringLiteral("TAVClientsAndBudgets"), TavCBDBName);
    ClientsAndBudgetsTemp = RegistryConnection(this, QStringLiteral("ClientsAndBudgetsTemp"), QStringLiteral("TAVClientsTemp"),
                                               QStringLiteral("TAVClientsTempLocal"));
    TavTemp = RegistryConnection(this, QStringLiteral("TavTemp"), QStringLiteral("TAVCheck"), QStringLiteral("TavTempLocal"));
    ChemDB = RegistryConnection(this, QStringLiteral("ChemDB"), QStringLiteral("KWDChemDB"), QStringLiteral("ChemDBLocal"));

    TkxQuery* clients = AddQuery(QStringLiteral("Clients"), QStringLiteral("SELECT * FROM ClientBudget ORDER BY ID"), true);
    clients->SetDatabaseName(TavCBDBName);
    TkxQuery* clientsTemp = AddQuery(QStringLiteral("ClientsTemp"), QStringLiteral("SELECT * FROM ClientBudget ORDER BY ID"), true);
    clientsTemp->SetDatabaseName(QStringLiteral("TAVClientsTempLocal"));
    TkxTable* budget = AddTable(QStringLiteral("ClientBudget"), QStringLiteral("ClientBudget"), true);
    budget->SetDatabaseName(TavCBDBName);
    TkxQuery* schemes = AddQuery(QStringLiteral("Schemes"), QStringLiteral("SELECT * FROM Schemes"), false);
    schemes->SetDatabaseName(TavCBDBName);
}

void TdbMultiClient::CloseAllDatabases()
{
    for (TkxDatabase* db : {ClientsAndBudgets, ClientsAndBudgetsTemp, TavTemp, ChemDB})
        db->Close();
    if (ClientsAndBudgets->Session())
        ClientsAndBudgets->Session()->DropConnections();
}

TdbMultiClient* GetMultiClient()
{
    if (auto* module = dynamic_cast<TdbMultiClient*>(GlobalDataModule(QStringLiteral("TdbMultiClient"))))
        return module;
    if (Application->Terminated())
        return nullptr;
    return new TdbMultiClient(DataModuleOwner());
}
