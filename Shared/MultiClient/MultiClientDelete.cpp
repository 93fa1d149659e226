// Deleting a client dataset: its registry row and its file, never a dataset that is open (in this
// program or another, through whichever registry row or spelling of its file), never the main
// dataset, never a file outside the clients folder. In the server editions, a business unit's row,
// never while a program has the unit open.

#include "Shared/MultiClient/MultiClient.h"

#include "Shared/MultiClient/DatasetInUse.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/DBAlias.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/DatabaseFiles.h"
#include "src/Platform/Data/Engine.h"
#include "src/Platform/Data/PgEngine.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Shared/FileUtils.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

const QString DeleteContext = QStringLiteral("MultiClient.DeleteClientDataset()");

// The first key of the lock a program of the server editions holds on the business unit it has open
// (the unit's number is the second).
constexpr int BusinessUnitLockKey = 0x54415642;

// The path as the messages show it.
QString ShownPath(const QString& path)
{
    return InDoubleQuotes(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
}

// Where the path leads: the file itself once links, "." and ".." are followed; a path that leads to
// nothing, cleaned.
QString ResolvedPath(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.exists() ? info.canonicalFilePath() : QString();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// Refuses the deletion with a message and ends it silently; nothing has been removed.
[[noreturn]] void RefuseDelete(const QString& message)
{
    ShowInfoMessage(EditionFlags.SqlServerEdition ? QStringLiteral("Delete Business Unit") : QStringLiteral("Delete Client"),
                    QStringLiteral("Problem"), message);
    Abort();
}

QString InUseText()
{
    return EditionFlags.SqlServerEdition
               ? QStringLiteral("The Business Unit could not be deleted because it is currently being accessed by you or someone else.")
               : QStringLiteral("The Database could not be deleted because it is currently being accessed by you or someone else.");
}

// One registry row and the dataset file it leads to.
struct TClientFile {
    int ID = 0;
    QString Name;
    QString Path;
};

// Every registry row (of every user) with the file it leads to; a row whose file cannot be found out
// is left out.
QList<TClientFile> EveryClientFile()
{
    QList<TClientFile> files;
    {
        std::unique_ptr<TkxQuery> rows = OpenQueryOn(TavCBDBName, QStringLiteral("SELECT ID, ChildName FROM ClientBudget ORDER BY ID"), {}, ooReRaise);
        for (rows->First(); !rows->Eof(); rows->Next())
            files.append({rows->Fields().Fields(0)->AsInteger(), rows->Fields().Fields(1)->AsString(), QString()});
    }
    for (auto it = files.begin(); it != files.end();) {
        try {
            GetDBPathForClientID(it->ID, it->Path);
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception&) {
            it->Path.clear();
        }
        it = it->Path.isEmpty() ? files.erase(it) : it + 1;
    }
    return files;
}

// The name of the client whose dataset the file is: the preferred row's when it leads to the file,
// else the first row but the one being deleted that does, else the deleted row's own.
QString ClientOfFile(const QList<TClientFile>& files, const QString& file, int deletedID, int preferredID = 0)
{
    const TClientFile* deleted = nullptr;
    const TClientFile* other = nullptr;
    for (const TClientFile& f : files) {
        if (!SameDatasetFile(f.Path, file))
            continue;
        if (f.ID == preferredID)
            return f.Name;
        if (f.ID == deletedID)
            deleted = &f;
        else if (!other)
            other = &f;
    }
    return other ? other->Name : deleted ? deleted->Name : QString();
}

QString NameOfRow(const QList<TClientFile>& files, int clientID)
{
    for (const TClientFile& f : files)
        if (f.ID == clientID)
            return f.Name;
    return QString();
}

// The file the main dataset opens from: TAV.MDB of the data folder, whatever the case of its name.
QString MainDatasetFile()
{
    return FileInFolder(GetDatabasePath(), QStringLiteral("TAV.MDB"));
}

// Whether the dataset's file lies where a dataset of its kind is kept, so that deleting it cannot reach
// anything else: the dataset's own folder directly under the data folder in the multi-user client
// mode, else the folder Clients (Budgets for the budget dataset). file is resolved.
bool IsOwnDatasetFile(int clientID, const QString& file)
{
    const QString data = GetDatabasePath();
    const QString folder = QFileInfo(file).absolutePath();
    if (!IsInsideDataFolder(file))
        return false;
    if (IsMultiClientMultiUser())
        return IsInsideDataFolder(folder) && ResolvedPath(QFileInfo(folder).absolutePath()) == ResolvedPath(data);
    const QString own = FileInFolder(data, clientID == 2 ? QStringLiteral("Budgets") : QStringLiteral("Clients"));
    return ResolvedPath(folder) == ResolvedPath(own);
}

// Whether a client's folder (the multi-user client mode) may go with everything in it: no other
// registry row names a file inside it, and no file in it is held by this program or another.
bool FolderFree(const QList<TClientFile>& files, int clientID, const QString& folder, QString& why)
{
    const QString clean = ResolvedPath(folder);
    for (const TClientFile& other : files)
        if (other.ID != clientID
            && (ResolvedPath(QFileInfo(other.Path).absolutePath()) + QLatin1Char('/')).startsWith(clean + QLatin1Char('/'), Qt::CaseInsensitive)) {
            why = QStringLiteral("another registry row names ") + InDoubleQuotes(other.Path);
            return false;
        }
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        if (DatasetFileInUse(file.absoluteFilePath(), &why))
            return false;
    return true;
}

// Removes a dataset file that nothing holds (the caller holds its lock) with its companions; false,
// with the reason logged, when the file system refuses.
bool RemoveDatasetFile(const QString& file)
{
    if (!QFileInfo::exists(file))
        return true;
    errno = 0;
    const bool removed = std::remove(QFile::encodeName(file).constData()) == 0;
    const int error = errno;
    if (!removed) {
        LogDebug(DeleteContext, QStringLiteral("The file could not be removed (%1) : ").arg(QString::fromLocal8Bit(strerror(error))) + InDoubleQuotes(file));
        return false;
    }
    for (const char* companion : {"-journal", "-wal", "-shm"})
        QFile::remove(file + QString::fromLatin1(companion));
    return true;
}

bool DeleteClientDatasetFile(int clientID)
{
    // Every row's file is looked at: a dataset is the same whichever row, and whichever spelling of
    // its file (relative, "..", a link, other letters), leads to it.
    const QList<TClientFile> files = EveryClientFile();
    QString named;
    GetDBPathForClientID(clientID, named);
    const QString file = ResolvedPath(named);

    // The main dataset is never deleted, whichever row names it.
    if (clientID == 1 || SameDatasetFile(file, MainDatasetFile())
        || std::any_of(files.begin(), files.end(), [&](const TClientFile& f) { return f.ID == 1 && SameDatasetFile(f.Path, file); })) {
        LogDebug(DeleteContext, QStringLiteral("Not removed, it is the main dataset : ") + InDoubleQuotes(named));
        const QString mainName = NameOfRow(files, 1);
        RefuseDelete(QStringLiteral("The Database could not be deleted because its file %1 is the main dataset%2.")
                         .arg(ShownPath(ResolvedPath(MainDatasetFile())), mainName.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(mainName)));
    }

    // The dataset open in this program, whichever row it was opened through.
    const QString open = GetDatabaseAlias(QStringLiteral("TAV"));
    if (clientID == CurrentClientID() || (!open.isEmpty() && SameDatasetFile(file, open))) {
        QString current = ClientOfFile(files, file, clientID, CurrentClientID());
        if (clientID == CurrentClientID() || current.isEmpty())
            current = NameOfRow(files, CurrentClientID());
        LogDebug(DeleteContext, QStringLiteral("Not removed, it is the open dataset : ") + InDoubleQuotes(named));
        RefuseDelete(InUseText() + QStringLiteral("\n\n")
                     + QStringLiteral("Its file %1 is the dataset of the client \"%2\", open in this program. Switch to another dataset first.")
                           .arg(ShownPath(file), current));
    }

    // A row may point anywhere: a file outside the dataset's own folder is refused, the row and the
    // file left as they are.
    if (!IsOwnDatasetFile(clientID, file)) {
        LogDebug(DeleteContext, QStringLiteral("Not removed, it lies outside the clients folder : ") + InDoubleQuotes(named));
        RefuseDelete(QStringLiteral("The Database could not be deleted because its file %1 is not a client dataset of the data folder.")
                         .arg(ShownPath(named)));
    }

    // No connection of this program or of another may hold the file. The lock is taken before the
    // other programs are looked at and held until the file is gone, so that a program opening it
    // meanwhile finds no dataset rather than one that is removed under it.
    TDatabaseFileLock lock;
    const TDatasetFileUse use = DatasetFileUse(file, lock);
    if (use.User != TDatasetFileUser::None) {
        const QString client = ClientOfFile(files, file, clientID);
        const QString who = use.User == TDatasetFileUser::ThisProgram ? QStringLiteral("open in this program. Switch to another dataset first.")
                            : use.Process > 0 ? QStringLiteral("in use by another program (process %1). Close it there first.").arg(use.Process)
                                              : QStringLiteral("in use by another program. Close it there first.");
        LogDebug(DeleteContext, QStringLiteral("Not removed, it is in use : ") + InDoubleQuotes(named));
        RefuseDelete(InUseText() + QStringLiteral("\n\n")
                     + QStringLiteral("Its file %1 is the dataset of the client \"%2\", %3").arg(ShownPath(file), client, who));
    }

    // A file that another row names stays with that row; only this row goes.
    const bool shared = std::any_of(files.begin(), files.end(), [&](const TClientFile& f) { return f.ID != clientID && SameDatasetFile(f.Path, file); });

    // The row goes first: a failure keeps both, and an end between the two leaves a file no row names
    // (never reused, as new names pass every name a row or a file holds), never a row without its file.
    {
        TDatabase* registry = Session()->OpenDatabase(TavCBDBName);
        TTransactionScope transaction(registry, StartWriteTransaction(registry));
        ExecuteSQLAlias(QStringLiteral("DELETE FROM ClientBudget ") + GetClientIDWhereSQL(clientID), TavCBDBName);
        transaction.Commit();
    }
    if (shared) {
        LogDebug(DeleteContext, QStringLiteral("Kept, another registry row names it : ") + InDoubleQuotes(named));
        return true;
    }
    if (!RemoveDatasetFile(file))
        return true;
    // The row's own link to the file, in the same folder, goes with it.
    const QFileInfo link(named);
    if (link.isSymLink() && ResolvedPath(link.absolutePath()) == ResolvedPath(QFileInfo(file).absolutePath()))
        QFile::remove(link.absoluteFilePath());
    lock.Release();
    // A client's own map database goes with its dataset, so that a later client given the same
    // number starts with maps of its own; the map database the datasets share stays.
    if (!IsMultiClientMultiUser()) {
        const QString map = ResolvedPath(MapDatabaseFilesOf(file).Map);
        if (!SameDatasetFile(map, ResolvedPath(MapDatabaseFilesOf(MainDatasetFile()).Map))
            && ResolvedPath(QFileInfo(map).absolutePath()) == ResolvedPath(QFileInfo(file).absolutePath()))
            RemoveDatasetFile(map);
    }
    if (IsMultiClientMultiUser()) {
        // The client's folder goes with it, unless it holds what another row names or a program uses:
        // then only the client's own file went.
        const QString folder = QFileInfo(file).absolutePath();
        QString why;
        if (DirectoryExists(folder) && !FolderFree(files, clientID, folder, why))
            LogDebug(DeleteContext, QStringLiteral("The folder is kept, ") + why + QStringLiteral(" : ") + InDoubleQuotes(folder));
        else if (DirectoryExists(folder) && !DeleteDir(folder, TFileUtilOptions{foIncludeSubDirs}))
            LogDebug(DeleteContext, QStringLiteral("The folder could not be removed : ") + InDoubleQuotes(folder));
    }
    return true;
}

// The server editions: the business unit's registry row goes (its rows stay under its number, which
// no new unit takes), never while a program has the unit open.
bool DeleteBusinessUnit(int clientID)
{
    const QString name = GetClientNameForID(clientID);
    if (clientID == CurrentClientID())
        RefuseDelete(InUseText() + QStringLiteral("\n\n")
                     + QStringLiteral("The business unit \"%1\" is open in this program. Switch to another business unit first.").arg(name));
    bool held = false;
    {
        TDatabase* dataset = Session()->OpenDatabase(CurrentDatabaseName());
        TTransactionScope transaction(dataset, StartWriteTransaction(dataset));
        // Every program holds the unit it has open under a shared lock: the unit goes only when this
        // deletion gets the lock whole, which it keeps until the row is gone, so that a program opening
        // the unit meanwhile waits for the deletion.
        held = !GetValueFromSQL(QStringLiteral("/*KX*/SELECT pg_try_advisory_xact_lock(%1, %2)").arg(BusinessUnitLockKey).arg(clientID), {},
                                false, CurrentDatabaseName())
                    .toBool();
        if (!held) {
            ExecuteSQLAlias(QStringLiteral("DELETE FROM ClientBudget ") + GetClientIDWhereSQL(clientID), CurrentDatabaseName());
            transaction.Commit();
        }
    }
    if (held) {
        QStringList desks;
        try {
            desks = ServerLockHolders(GetAliasPath(TTavAlias::TAV), BusinessUnitLockKey, clientID);
        } catch (const std::exception& e) {
            LogDebug(DeleteContext, QStringLiteral("The desks holding the business unit could not be read : ") + ErrorMessage(e));
        }
        LogDebug(DeleteContext, QStringLiteral("Not deleted, business unit %1 is open on another desk").arg(clientID));
        RefuseDelete(InUseText() + QStringLiteral("\n\n")
                     + QStringLiteral("The business unit \"%1\" is open in another program%2. Close it there first.")
                           .arg(name, desks.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(desks.join(QStringLiteral(", ")))));
    }
    return true;
}

} // namespace

bool DeleteClientDataset(int clientID)
{
    if (!CanCreateClients())
        return false;
    return EditionFlags.SqlServerEdition ? DeleteBusinessUnit(clientID) : DeleteClientDatasetFile(clientID);
}

// --- The business unit a program of the server editions has open ----------------------------------

TBusinessUnitHold::TBusinessUnitHold(const QString& descriptor)
    : FDescriptor(descriptor)
{
}

TBusinessUnitHold::~TBusinessUnitHold()
{
    Release();
}

void TBusinessUnitHold::Hold(int clientID)
{
    if (clientID == FClientID && FConnection)
        return;
    if (!FConnection) {
        TDbConnectParams params;
        params.Database = FDescriptor;
        params.Options << QStringLiteral("Shared=0");
        FConnection = PostgresEngine().Connect(params);
    }
    // The connection is not read between switches: it hears no changes, whose notices would pile up
    // at the server until its session could not go on (nor let a database be dropped).
    FConnection->Execute(QStringLiteral("UNLISTEN *"));
    // The new unit's lock is taken before the former one goes: it waits for a deletion of the unit
    // under way (up to the lock wait of the connection).
    FConnection->Execute(QStringLiteral("SELECT pg_advisory_lock_shared(%1, %2)").arg(BusinessUnitLockKey).arg(clientID));
    if (FClientID != 0)
        FConnection->Execute(QStringLiteral("SELECT pg_advisory_unlock_shared(%1, %2)").arg(BusinessUnitLockKey).arg(FClientID));
    FClientID = clientID;
}

void TBusinessUnitHold::Release()
{
    if (!FConnection)
        return;
    try {
        FConnection->Execute(QStringLiteral("SELECT pg_advisory_unlock_all()"));
    } catch (const std::exception&) {
        // A session that has gone holds nothing any longer.
    }
    FConnection.reset();
    FClientID = 0;
}

namespace {

// The hold of this program; never destroyed at the program's end, when the server ends its session
// and so its locks.
TBusinessUnitHold*& ProgramHold()
{
    static TBusinessUnitHold* hold = nullptr;
    return hold;
}

} // namespace

void HoldBusinessUnit(int clientID)
{
    TBusinessUnitHold*& hold = ProgramHold();
    const QString descriptor = GetAliasPath(TTavAlias::TAV);
    if (hold && hold->Descriptor() != descriptor) {
        delete hold;
        hold = nullptr;
    }
    if (!hold)
        hold = new TBusinessUnitHold(descriptor);
    hold->Hold(clientID);
}

void ReleaseBusinessUnit()
{
    delete ProgramHold();
    ProgramHold() = nullptr;
}
