/*
 * Writes the catalogue of a backup, reads one back, and supplies the names, folders, dataset list
 * and result message used around a backup or restore. ReadBackupCatalog fills one program-wide
 * list of catalogue lines, and the GetCatalog functions answer from that list, so a read has to
 * come before them. WriteBackupCatalog goes straight from the datasets to disk and leaves the list
 * alone. The Tpt_Tools module at the end is likewise a single shared instance, made and freed by
 * explicit calls.
 */
#include "Exchange/Backup/pt_Globals.h"

#include "Exchange/Backup/ServerBackup.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/GlobalLists.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbUtilDatabases.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/Encoding.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

// One list for the whole program, built on first use. A reference taken through BackupCatalog()
// shows the new contents after the next read, so copy what must outlast it.
QList<TBackupCatalogEntry>& Catalog()
{
    static QList<TBackupCatalogEntry> catalog;
    return catalog;
}

// Hands out the pointer by reference, so that the create, free and destructor code below can
// assign to it.
Tpt_Tools*& ToolsInstance()
{
    static Tpt_Tools* tools = nullptr;
    return tools;
}

// The first "=" divides key from value, so a value may hold more of them: "FullDesc=A=B" gives
// "FullDesc" and "A=B". A line with no "=" is all key, with an empty value.
QString KeyOf(const QString& line)
{
    const int at = line.indexOf(QLatin1Char('='));
    return at >= 0 ? line.left(at) : line;
}

QString ValueOf(const QString& line)
{
    const int at = line.indexOf(QLatin1Char('='));
    return at >= 0 ? line.mid(at + 1) : QString();
}

} // namespace

const QList<TBackupCatalogEntry>& BackupCatalog()
{
    return Catalog();
}

QString WriteBackupCatalog(const QList<TClientObj*>& datasets)
{
    const QString path = GetUserPath() + QStringLiteral("Backup.inf");
    QStringList lines;
    const TDateTime now = Now();
    // The empty string at the end becomes a blank line, which ReadBackupCatalog skips.
    lines << QStringLiteral("Version=") + ProgramVersion() << QStringLiteral("FileVersion=2")
          << QStringLiteral("TimeDate=") + FloatToStr(now)
          << QStringLiteral("TimeDateText=") + FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), now) << QString();
    for (const TClientObj* dataset : datasets) {
        // A server database has no client row to copy fields from; its block names two archive
        // members, the data and the registry.
        if (dataset->Kind == TClientObj::ServerDatabase) {
            const QString database = ServerDatasetName();
            lines << QStringLiteral("begin") << QStringLiteral("  FullDesc=") + dataset->Description << QStringLiteral("  FullPath=") + database
                  << QStringLiteral("  FileName=") + ServerDatasetMember(database) << QStringLiteral("  RegistryFileName=") + ServerRegistryMember(database)
                  << QStringLiteral("  DataType=") + ServerBackupDataType << QStringLiteral("  ChildName=") + database << QStringLiteral("end") << QString();
            continue;
        }
        QString file;
        // A dataset without a file path, or below without a ClientBudget row, gets no block at all
        // and raises no error.
        GetDBPathForClientID(dataset->ID, file);
        if (file.trimmed().isEmpty())
            continue;
        const auto row = OpenClientsQuery(QStringLiteral("SELECT * FROM ClientBudget ") + GetClientIDWhereSQL(dataset->ID), false);
        if (row->IsEmpty())
            continue;
        // Only the last suffix is dropped and the case is kept: "CLIENT7.MDB" is listed as "KWD
        // CLIENT7.xml".
        lines << QStringLiteral("begin") << QStringLiteral("  FullDesc=") + dataset->Description
              << QStringLiteral("  FullPath=") + file
              << QStringLiteral("  FileName=KWD ") + QFileInfo(file).completeBaseName() + QStringLiteral(".xml")
              << QStringLiteral("  DataType=RECORDS");
        for (int i = 0; i < row->FieldCount(); ++i) {
            TField* f = row->Fields().Fields(i);
            const QString name = f->FieldName();
            if (name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0) {
                lines << QStringLiteral("  ClientID=") + f->AsString();
                continue;
            }
            // Null and empty fields are left out; GetCatalogValue answers an empty string for a
            // missing key, so a reader sees no difference.
            if (name.compare(QLatin1String("ParentMDB"), Qt::CaseInsensitive) == 0
                || name.compare(QLatin1String("ChildMDB"), Qt::CaseInsensitive) == 0 || f->IsNull())
                continue;
            // A value's line breaks would start lines of their own: they are written as spaces.
            QString value = f->AsString();
            // The pair goes first, so that a Windows line break becomes one space and not two.
            value.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
            if (!value.isEmpty())
                lines << QStringLiteral("  ") + name + QLatin1Char('=') + value;
        }
        lines << QStringLiteral("end") << QString();
    }
    // QSaveFile writes to a temporary file and replaces the target on commit; a throw before that
    // leaves an earlier catalogue untouched.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("Unable to make ") + path + QStringLiteral("...") + out.errorString());
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    if (out.write(bytes) != bytes.size() || !out.commit())
        throw EInOutError(QStringLiteral("%1: %2").arg(path, out.errorString()));
    return path;
}

void ReadBackupCatalog(const QString& fileName, int& fileVersion, double& backupVersion)
{
    // Cleared before anything can fail, so a failed read never leaves the entries of the previous
    // catalogue to be taken for this one's.
    Catalog().clear();
    // These hold when the catalogue lacks the lines. One from WriteBackupCatalog has FileVersion=2
    // and no BackupVersion, so it yields 2 and 0.
    fileVersion = 1;
    backupVersion = 0;
    if (!QFileInfo(fileName).isFile())
        throw Exception(QStringLiteral("Unable to find file %1").arg(fileName));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Unable to open %1").arg(fileName));
    const QByteArray bytes = file.readAll();
    // A single invalid UTF-8 sequence makes the whole file be decoded again as Windows-1252; an
    // accented letter stored as one byte is usually enough to cause it.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = DecodeText(bytes, QStringLiteral("Windows-1252"));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Blocks are numbered from 1 in file order, and that number is what GetCatalogValue takes.
    int block = 0;
    bool inside = false;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        // The markers are compared before trimming and with exact case, so an indented "begin"
        // does not open a block.
        if (line == QLatin1String("begin")) {
            ++block;
            inside = true;
            continue;
        }
        // A closed block always has a DataType: one that names none gets RECORDS. The block number
        // is checked because the list also holds the blocks before it.
        if (line == QLatin1String("end")) {
            bool typed = false;
            for (const TBackupCatalogEntry& e : Catalog())
                typed = typed || (e.Block == block && KeyOf(e.Line).compare(QLatin1String("DataType"), Qt::CaseInsensitive) == 0);
            if (!typed)
                Catalog() << TBackupCatalogEntry{QStringLiteral("DataType=RECORDS"), block};
            inside = false;
            continue;
        }
        const QString t = line.trimmed();
        if (inside) {
            if (t.contains(QLatin1Char('=')))
                Catalog() << TBackupCatalogEntry{t, block};
            continue;
        }
        // Version lines count only outside blocks; the same key inside a block is stored as an
        // ordinary entry.
        const QString key = KeyOf(t).trimmed();
        if (key.compare(QLatin1String("FileVersion"), Qt::CaseInsensitive) == 0)
            fileVersion = StrToInt(ValueOf(t).trimmed());
        else if (key.compare(QLatin1String("BackupVersion"), Qt::CaseInsensitive) == 0) {
            bool ok = false;
            const double v = ValueOf(t).trimmed().toDouble(&ok);
            backupVersion = ok ? v : 0;
        }
    }
}

// The first matching line of the block wins. An empty answer can mean a missing key, an empty
// value or an unknown block.
QString GetCatalogValue(const QString& key, int block)
{
    for (const TBackupCatalogEntry& e : Catalog())
        if (e.Block == block && KeyOf(e.Line).compare(key, Qt::CaseInsensitive) == 0)
            return ValueOf(e.Line);
    return QString();
}

// The index runs from 0 over the entries of all blocks together, and the same index in
// GetCatalogValueAt gives the matching value. The key comes back in lower case, so compare it with
// lower-case text.
QString GetCatalogKeyAt(int index)
{
    return index >= 0 && index < Catalog().size() ? KeyOf(Catalog()[index].Line).toLower() : QString();
}

QString GetCatalogValueAt(int index)
{
    return index >= 0 && index < Catalog().size() ? ValueOf(Catalog()[index].Line) : QString();
}

QString BuildDatasetDescription(const QString&, const QString& childMDB, const QString& childName)
{
    return childName
           + (childMDB.compare(QLatin1String("TAV.MDB"), Qt::CaseInsensitive) == 0 ? QStringLiteral(", Main Dataset")
                                                                                     : QStringLiteral(", Client Dataset"));
}

void FillBackupDatasetList(TListBox* list)
{
    // Every way out pops the cursor once: the early return, the catch and the normal end. A new
    // return needs its own pop.
    PushBusyCursor();
    try {
        ClearList(list, false, true);
        // The server editions keep every business unit in one server database, which is backed up whole.
        if (EditionFlags.SqlServerEdition) {
            const QString description = ServerBackupDescription(ServerDatasetName());
            list->Items().AddObject(description, new TClientObj(description, 0, TClientObj::ServerDatabase));
            PopBusyCursor();
            return;
        }
        const auto rows = OpenClientsQuery(QStringLiteral("Select * from ClientBudget Order By ChildName"), false);
        for (rows->First(); !rows->Eof(); rows->Next()) {
            const int id = rows->FieldByName("ID")->AsInteger();
            // Record 1 is listed in every case, record 2 in none, the others only with
            // UseMultiClient. From IDs 1, 2 and 5 that leaves 1 and 5, or just 1 without it.
            if ((id != 1 && !EditionFlags.UseMultiClient) || id == 2)
                continue;
            const QString description = BuildDatasetDescription(rows->FieldByName("ChildType")->AsString(),
                                                                 rows->FieldByName("ChildMDB")->AsString(),
                                                                 rows->FieldByName("ChildName")->AsString());
            auto* item = new TClientObj(description, id, id == 1 ? 1 : 2);
            // The query sorts by name; inserting at 0 puts record 1 on top whatever it is called.
            if (id == 1)
                list->Items().InsertObject(0, description, item);
            else
                list->Items().AddObject(description, item);
        }
    } catch (...) {
        PopBusyCursor();
        throw;
    }
    PopBusyCursor();
}

// The result ends in a slash and the folder is not created here. "/media/usb/" gives
// "/media/usb/TavBackup/"; the root alone already ends in a slash, so it gives "/TavBackup/".
QString GetBackupFolder(const QString& volume)
{
    const QString base = volume.isEmpty() ? QDir::homePath() : volume;
    return QDir::cleanPath(base) + (base == QLatin1String("/") ? QString() : QStringLiteral("/")) + QStringLiteral("TavBackup/");
}

// Takes the first run of ASCII digits: "client12b3.mdb" gives 12. No digits, or a number too large
// for an int, gives 0.
int ClientFileNumber(const QString& fileName)
{
    QString digits;
    for (const QChar c : fileName.toLower()) {
        if (c.isDigit() && c.unicode() < 128)
            digits += c;
        else if (!digits.isEmpty())
            break;
    }
    bool ok = false;
    const int n = digits.toInt(&ok);
    return ok ? n : 0;
}

QString NewDatasetPath(int kind)
{
    const QString data = GetDatabasePath();
    // The main dataset's file as it is named in the folder (a first start names it "TAV.mdb"): a
    // restore over it replaces that file, not one beside it whose name differs in case.
    if (kind == 1)
        return FileInFolder(data, QStringLiteral("TAV.MDB"));
    const QString clients = data + QStringLiteral("Clients/");
    QDir().mkpath(clients);
    // One above the highest number found, so gaps are not refilled: CLIENT1.MDB and CLIENT4.MDB
    // lead to CLIENT5.MDB, an empty folder to CLIENT1.MDB. The file is not created, so a second
    // call before that gives the same name.
    int largest = 0;
    for (const QFileInfo& f : QDir(clients).entryInfoList(QDir::Files))
        if (f.suffix().compare(QLatin1String("MDB"), Qt::CaseInsensitive) == 0)
            largest = qMax(largest, ClientFileNumber(f.fileName().toUpper()));
    return clients + QStringLiteral("CLIENT") + QString::number(largest + 1) + QStringLiteral(".MDB");
}

// Takes the result code of DoXMLZIPBackup, where 0 is done; any other code is shown as cancelled.
void ShowProcessResult(const QString& caption, int code)
{
    ShowInfoMessage(caption, QStringLiteral("Please Note"), code == 0 ? QStringLiteral("Process Complete") : QStringLiteral("Process Cancelled"));
}

// --- the shared data module -----------------------------------------------------------------------

Tpt_Tools::Tpt_Tools(TComponent* owner) : TDataModule(owner, QStringLiteral("Tpt_Tools"))
{
    TavSrcDatabase = new TkxDatabase(this);
    TavSrcDatabase->SetName(QStringLiteral("TavSrcDatabase"));
    TavSrcDatabase->SetAliasName(QStringLiteral("TavSrcTemp"));
    TavSrcDatabase->SetDatabaseName(QStringLiteral("TavSrcTempLocal"));
    TavSrcDatabase->SetLoginPrompt(false);
    TavSrcDatabase->SetKeepConnection(false);
}

Tpt_Tools::~Tpt_Tools()
{
    // Covers a module deleted by other means than FreePT_DBTools, so that pt_Tools() does not hand
    // out a dead pointer. The comparison keeps another instance from clearing the shared one.
    if (ToolsInstance() == this)
        ToolsInstance() = nullptr;
    // An exception leaving a destructor would end the program, so errors on closing are dropped.
    try {
        TavSrcDatabase->CloseDataSets();
        TavSrcDatabase->SetConnected(false);
    } catch (...) {
    }
}

// Null before CreatePT_DBTools and after FreePT_DBTools; it never creates the module itself.
Tpt_Tools* pt_Tools()
{
    return ToolsInstance();
}

// Repeated calls return the same module and are not counted, so one FreePT_DBTools ends it for all
// holders.
Tpt_Tools* CreatePT_DBTools()
{
    if (!ToolsInstance())
        ToolsInstance() = new Tpt_Tools(nullptr);
    return ToolsInstance();
}

void FreePT_DBTools()
{
    try {
        // Deleting null does nothing, so a call without a module is harmless.
        delete ToolsInstance();
        ToolsInstance() = nullptr;
    } catch (const std::exception& e) {
        ToolsInstance() = nullptr;
        ShowError(e, QStringLiteral("pt_Globals.FreePT_DBTools()"));
    }
}
