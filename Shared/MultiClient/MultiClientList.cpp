// The client list file and the multi-user client mode: bringing the registry in line with the
// datasets that really exist.

#include "Shared/MultiClient/MultiClient.h"

#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/DBAlias.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QScopeGuard>
#include <QXmlStreamReader>

namespace {

// One Client element of the list file.
struct TListEntry {
    QString ID;
    QString ChildMDB;
    QString ChildName;
    QString GUID;
};

std::vector<TListEntry> ReadClientList(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Unable to read ") + fileName);
    QXmlStreamReader xml(&file);
    std::vector<TListEntry> entries;
    TListEntry* current = nullptr;
    int depth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            if (depth == 1 && xml.name() != QLatin1String("TAVClients"))
                throw Exception(QStringLiteral("%1 is not a client list").arg(fileName));
            if (depth == 2 && xml.name() == QLatin1String("Client")) {
                entries.push_back({});
                current = &entries.back();
            } else if (depth == 3 && current) {
                const QString name = xml.name().toString();
                const QString text = xml.readElementText();
                --depth;
                if (name == QLatin1String("ID"))
                    current->ID = text;
                else if (name == QLatin1String("ChildMDB"))
                    current->ChildMDB = text;
                else if (name == QLatin1String("ChildName"))
                    current->ChildName = text;
                else if (name == QLatin1String("GUID"))
                    current->GUID = text;
            }
        } else if (xml.isEndElement()) {
            if (depth == 2)
                current = nullptr;
            --depth;
        }
    }
    if (xml.hasError())
        throw Exception(QStringLiteral("%1 could not be read: %2").arg(fileName, xml.errorString()));
    return entries;
}

QString Escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// Writes the list: the opening root tag, one Client line per entry, the closing root tag.
void WriteClientList(const QString& fileName, const std::vector<TListEntry>& entries)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        throw Exception(QStringLiteral("Unable to write ") + fileName);
    QString text = QStringLiteral("<TAVClients>\n");
    for (const TListEntry& e : entries)
        text += QStringLiteral("<Client><ID>%1</ID><ChildMDB>%2</ChildMDB><ChildName>%3</ChildName><GUID>%4</GUID></Client>\n")
                    .arg(Escaped(e.ID), Escaped(e.ChildMDB), Escaped(e.ChildName), Escaped(e.GUID));
    text += QStringLiteral("</TAVClients>\n");
    file.write(text.toUtf8());
    if (!file.commit())
        throw Exception(QStringLiteral("Unable to write ") + fileName);
}

// The dataset's GUID from its Formulae row, made when the row or the GUID is missing.
QString EnsureFormulaeGUID(const QString& databaseName)
{
    std::unique_ptr<TkxQuery> q = OpenQueryOn(databaseName, QStringLiteral("SELECT [GUID] FROM Formulae"), {}, ooLive | ooReRaise);
    if (q->IsEmpty()) {
        q->Close();
        CreateDefaultFormulaeRecordOn(databaseName);
        q->Open();
    }
    if (q->FieldByName("GUID")->AsString().isEmpty()) {
        q->Edit();
        q->FieldByName("GUID")->SetAsString(NewGUIDString());
        q->Post();
    }
    return q->FieldByName("GUID")->AsString();
}

} // namespace

QString ClientDataFileName()
{
    // Beside the user's copies of the program's databases: the program's own folder is only read.
    return GetProgramDataPath() + QStringLiteral("ClientData.xml");
}

bool IsATavDBAndCanReadIt(const QString& path, TClientInfo* info)
{
    const QString context = QStringLiteral("MultiClient.IsATavDBAndCanReadIt()");
    LogDebug(context, QStringLiteral("Start"));
    const auto end = qScopeGuard([&] { LogDebug(context, QStringLiteral("End")); });
    TdbMultiClient* module = GetMultiClient();
    try {
        if (!module)
            throw Exception(QStringLiteral("The client dataset registry is not available"));
        // A folder without a database is rejected, never given an empty one.
        if (!QFileInfo(path).isFile())
            throw Exception(QStringLiteral("No database at ") + InDoubleQuotes(path));
        SetDatabaseAlias(IsSharedData(), QStringLiteral("TAVCheck"), path);
        module->TavTemp->Open();
        const auto close = qScopeGuard([&] { module->TavTemp->Close(); });
        QString guid;
        try {
            guid = EnsureFormulaeGUID(module->TavTemp->DatabaseName());
        } catch (const std::exception& e) {
            throw Exception(QStringLiteral("error with GUID field - ") + ErrorMessage(e));
        }
        const QString folder = QFileInfo(path).absolutePath();
        info->Name = QDir(folder).dirName().left(999);
        info->GUID = guid;
        info->ID = 0;
        info->DBFile = GetPathRelativeToPrivateData(path);
        LogDebugMsg(QStringLiteral("Added ") + InDoubleQuotes(info->Name) + QStringLiteral(", GUID : ") + guid);
        return true;
    } catch (const std::exception& e) {
        LogDebugMsg(QStringLiteral("**** Error : Rejected"));
        LogDebugMsg(ErrorMessage(e));
        return false;
    }
}

void GetLiveDatabaseList(TClientList* list, bool onlyWithGUID)
{
    const QString context = QStringLiteral("MultiClient.GetLiveDatabaseList()");
    LogDebug(context, QStringLiteral("Start"));
    const auto end = qScopeGuard([&] { LogDebug(context, QStringLiteral("End")); });
    if (!IsMultiClientMultiUser()) {
        list->Clear();
        std::unique_ptr<TkxQuery> q = OpenQueryOn(
            TavCBDBName, QStringLiteral("SELECT * FROM ClientBudget WHERE (ChildType = 'CLIENT')") + GetUserClientFilterSQL() + QStringLiteral(" ORDER BY ChildName"), {},
            ooReRaise);
        if (!q->FindField("GUID")) {
            const QString message = QStringLiteral("Your TAV needs an upgrade to support the new Client Identifier.");
            LogDebugMsg(message);
            throw Exception(message);
        }
        for (q->First(); !q->Eof(); q->Next()) {
            auto info = std::make_unique<TClientInfo>();
            info->ID = q->FieldByName("ID")->AsInteger();
            info->Name = q->FieldByName("ChildName")->AsString();
            info->GUID = q->FieldByName("GUID")->AsString();
            info->DBFile = q->FieldByName("ChildMDB")->AsString();
            info->IsMain = info->ID == 1;
            list->Add(std::move(info));
        }
        return;
    }
    list->Clear();
    const QString data = GetDatabasePath();
    // A stable order: by name.
    const QStringList folders = QDir(data).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QString& name : folders) {
        const QString folder = data + name + QLatin1Char('/');
        LogDebugMsg(QStringLiteral("Found Folder ") + InDoubleQuotes(folder));
        auto info = std::make_unique<TClientInfo>();
        try {
            if (IsATavDBAndCanReadIt(FileInFolder(folder, QStringLiteral("Tav.mdb")), info.get()) && (!onlyWithGUID || !info->GUID.isEmpty()))
                list->Add(std::move(info));
        } catch (const std::exception& e) {
            LogDebugMsg(ErrorMessage(e));
        }
    }
    const QString fileName = ClientDataFileName();
    if (QFile::exists(fileName)) {
        std::vector<TListEntry> entries = ReadClientList(fileName);
        for (int i = 0; i < list->Count(); ++i) {
            TClientInfo* info = list->GetClient(i);
            bool found = false;
            for (const TListEntry& e : entries)
                if (e.GUID == info->GUID) {
                    bool ok = false;
                    info->ID = e.ID.toInt(&ok);
                    if (!ok)
                        throw Exception(QStringLiteral("'%1' is not a valid integer value").arg(e.ID));
                    found = true;
                    break;
                }
            if (found)
                continue;
            int largest = 0;
            for (const TListEntry& e : entries)
                largest = std::max(largest, e.ID.toInt());
            info->ID = entries.empty() ? 1 : largest + 1;
            entries.push_back({QString::number(info->ID), info->DBFile, info->Name, info->GUID});
        }
        WriteClientList(fileName, entries);
    } else {
        std::vector<TListEntry> entries;
        for (int i = 0; i < list->Count(); ++i) {
            TClientInfo* info = list->GetClient(i);
            info->ID = i + 3;
            entries.push_back({QString::number(info->ID), info->DBFile, info->Name, info->GUID});
        }
        WriteClientList(fileName, entries);
    }
}

void EnsureMainClientExists()
{
    try {
        if (GetIntegerFromSQLAlias(QStringLiteral("SELECT Count(*) FROM ClientBudget ") + GetClientIDWhereSQL(1), 0, TavCBDBName) == 0)
            ExecuteSQLAlias(QStringLiteral("INSERT INTO ClientBudget (ID,ParentMDB,ChildMDB,ChildType,ChildName) VALUES (1, \"TAV.MDB\", \"TAV.MDB\", "
                                           "\"CLIENT\", :Name)"),
                            TavCBDBName, {{"Name", MakeUniqueClientName(QStringLiteral("Main Dataset"))}});
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw Exception(QStringLiteral("Your Clients database is missing or broken!\r\n(") + ErrorMessage(e) + QStringLiteral(")"));
    }
}

bool EnsureDatabasesHaveGUID()
{
    if (!IsAdminUser())
        return true;
    TdbMultiClient* module = GetMultiClient();
    if (!module)
        return true;
    int failures = 0;
    TkxQuery* clients = module->Query(QStringLiteral("Clients"));
    clients->Close();
    clients->SetSQLText(QStringLiteral("SELECT * FROM ClientBudget WHERE (ChildType<>'BUDGET') AND (([GUID] IS NULL) OR ([GUID]=''))")
                        + GetUserClientFilterSQL());
    clients->SetRequestLive(true);
    clients->Open();
    QList<int> ids;
    for (clients->First(); !clients->Eof(); clients->Next())
        ids << clients->FieldByName("ID")->AsInteger();
    for (int id : ids) {
        // A dataset that could not be opened leaves the program on another one, whose GUID is not
        // this row's.
        bool opened = false;
        try {
            opened = SwitchToDB(id, TSwitchOptions{soFastSwitch, soQuiet}, {}, nullptr) && CurrentClientID() == id;
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            LogDebugMsg(ErrorMessage(e));
        }
        if (!opened) {
            LogDebugMsg(QStringLiteral("EnsureDatabasesHaveGUID() could not open dataset %1").arg(id));
            ++failures;
            continue;
        }
        try {
            const QString guid = EnsureFormulaeGUID(TavLocalDBName);
            clients->Close();
            clients->Open();
            if (clients->Locate(QStringLiteral("ID"), id) && clients->FieldByName("GUID")->AsString() != guid) {
                clients->Edit();
                clients->FieldByName("GUID")->SetAsString(guid);
                clients->Post();
            }
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            if (!ErrorMessage(e).contains(QStringLiteral("Too few param")) && !ErrorMessage(e).contains(QStringLiteral("no such column")))
                throw;
            ++failures;
        }
    }
    clients->Close();
    return failures == 0;
}

void PrepareListOfAvailableDatabases()
{
    const QString context = QStringLiteral("MultiClient.PrepareListOfAvailableDatabases()");
    LogDebug(context, QStringLiteral("Start"));
    const auto end = qScopeGuard([&] { LogDebug(context, QStringLiteral("End")); });
    if (!IsMultiClientMultiUser()) {
        if (EditionFlags.UseMultiClient)
            ForceDirectories(GetDatabasePath() + QStringLiteral("Clients"));
        LogDebugMsg(QStringLiteral("EnsureDatabasesHaveGUID()"));
        EnsureDatabasesHaveGUID();
        return;
    }
    try {
        LogDebugMsg(QStringLiteral("EnsureMainClientExists()"));
        EnsureMainClientExists();
        LogDebugMsg(QStringLiteral("GetLiveDatabaseList()"));
        TClientList list;
        GetLiveDatabaseList(&list, false);
        for (int i = 0; i < list.Count(); ++i) {
            const TClientInfo* info = list.GetClient(i);
            LogDebugMsg(QStringLiteral("Found : %1.%2 - %3").arg(info->DBFile, info->Name, info->GUID));
        }
        ExecuteCBSQL(QStringLiteral("DELETE FROM ClientBudget WHERE (GUID IS NULL) ") + GetUserClientFilterSQL());
        LogDebugMsg(QStringLiteral("Pass 1 - Checking for removed clients"));
        ExecuteCBSQL(QStringLiteral("DELETE FROM ClientBudget"));
        LogDebugMsg(QStringLiteral("Pass 2 - Checking for new Clients (via GUID)"));
        for (int i = 0; i < list.Count(); ++i) {
            TClientInfo* info = list.GetClient(i);
            if (GetClientsInteger(QStringLiteral("SELECT Count(*) FROM ClientBudget WHERE GUID = :GUID ") + GetUserClientFilterSQL(), 0,
                                  {{"GUID", info->GUID}})
                != 0)
                continue;
            LogDebugMsg(QStringLiteral("New - ") + info->DBFile + QLatin1Char('.') + info->Name + QLatin1Char('.') + QuotedSQLStr(info->GUID));
            // The folder's name is the user's text: it reaches the statement bound.
            ExecuteSQLAlias(QStringLiteral("DELETE FROM ClientBudget WHERE ChildName = :Name ") + GetUserClientFilterSQL(), TavCBDBName,
                            {{"Name", info->Name}});
            LogDebugMsg(QStringLiteral("Start CreateNewClient()"));
            const auto created = qScopeGuard([] { LogDebugMsg(QStringLiteral("End CreateNewClient()")); });
            CreateNewClient(*info);
        }
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        LogDebugMsg(ErrorMessage(e));
        ShowError(e, context);
        throw;
    }
}
