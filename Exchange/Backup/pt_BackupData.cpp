/*
 * Backs up the chosen datasets into one ZIP of XML table files and provides the dialogs around
 * that work. ShowBackupForm prepares the selection form, whose btOKClick passes the chosen
 * datasets to RunBackup; that writes the catalogue and opens the progress window, which runs
 * DoXMLZIPBackup once on activation. The datasets are dumped to temporary XML while their rows are
 * counted, zipped under a work name, optionally extracted and recounted, then renamed to the
 * target. Progress and cancelling go through the shared TfmGlobalFileIO object, which must exist
 * while the window is open.
 */
#include "Exchange/Backup/pt_BackupData.h"

#include "Exchange/Backup/ServerBackup.h"
#include "Exchange/Backup/fmGlobalFileIO.h"
#include "Exchange/Backup/pt_Globals.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/GlobalLists.h"
#include "Shared/Shell/MainWindow.h"
#include "Shared/Shell/SendEmail.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilClient.h"
#include "Shared/db/dbUtilDebug.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Data/PgEngine.h"
#include "src/Platform/Files/Volumes.h"
#include "src/Platform/Files/ZipArchive.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "src/Shared/WorkFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// A connection of its own on a dataset file, never the program's alias of the current dataset.
class TFileConnection {
public:
    // The serial number gives each connection its own name, since queries find their database by
    // name: WriteDatasetBackupXML passes Name to its queries to reach this file. The path has to
    // be set before Open.
    explicit TFileConnection(const QString& file)
    {
        static int serial = 0;
        Name = QStringLiteral("TavBackupSource%1").arg(++serial);
        Db.SetDatabaseName(Name);
        Db.Params().SetValues(QStringLiteral("Path"), file);
        Db.SetLoginPrompt(false);
        Db.Open();
    }
    ~TFileConnection()
    {
        // Ends a transaction left open by the reader; nothing was written in it, so rolling back
        // loses nothing. Exceptions are swallowed because the destructor can run while another one
        // is unwinding the stack, where a second would end the program.
        try {
            if (Db.InTransaction())
                Db.Rollback();
            Db.CloseDataSets();
            Db.Close();
        } catch (...) {
        }
    }
    TkxDatabase Db;
    QString Name;
};

} // namespace

// --- the XML writer --------------------------------------------------------------------------------

bool TBackupExportXMLZIP::IncludeField(const QString& fieldName)
{
    // Leaves the column SystemFlags out, whatever its letter case; any other name is accepted.
    return fieldName.compare(QLatin1String("SystemFlags"), Qt::CaseInsensitive) != 0;
}

// Opens the root and the tables element, each on a line of its own. CountXMLRecords reads by lines
// and starts counting after the one whose tag is "tables", so this layout has to stay in step with
// it.
void TBackupExportXMLZIP::WriteHeader()
{
    WriteLine(QStringLiteral("<?xml version=\"1.0\"?>"));
    WriteLine(QStringLiteral("<root>"));
    WriteLine(QStringLiteral("  <SourceVersion>7.2.9</SourceVersion>"));
    WriteLine(QStringLiteral("  <tables>"));
}

// --- the backup's work ------------------------------------------------------------------------------

QString BackupMemberName(const QString& databaseFile)
{
    // A dataset file "Client5.MDB" becomes "KWD client5.xml". Just the last suffix is cut, so
    // "a.b.mdb" gives "KWD a.b.xml".
    return QStringLiteral("KWD ") + QFileInfo(databaseFile).completeBaseName().toLower() + QStringLiteral(".xml");
}

QString PartialArchiveName(const QString& archive)
{
    // The work file has to lie on the same file system as the archive, because DoXMLZIPBackup
    // finishes with std::rename, which cannot move a file between file systems.
    return WorkFileBeside(archive, QStringLiteral("kxpart"));
}

// Tells the user what became of the older archives. Their removal is mentioned whenever it took
// place; that they were kept is mentioned only if removal had been asked for, and otherwise
// nothing is said of them.
QString BackupFailureText(const QString& archive, const QString& why, bool deleteOld, bool oldRemoved)
{
    QString text = QStringLiteral("The backup file \"%1\" could not be written: %2.").arg(QDir::toNativeSeparators(archive), why);
    if (oldRemoved)
        text += QStringLiteral("\n\nThe older backup files of its folder had been removed to make room for it.");
    else if (deleteOld)
        text += QStringLiteral("\n\nThe older backup files of its folder were kept.");
    return text;
}

// Deletes the ZIP files of the folder except the one to keep, which is matched by absolute path.
// Hidden and system entries are asked for explicitly, as QDir would leave them out. A file that
// cannot be deleted is logged and the loop goes on, so one stubborn file does not fail a backup
// that is already complete.
void RemoveOldArchives(const QString& folder, const QString& keep)
{
    const QString kept = QFileInfo(keep).absoluteFilePath();
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Files | QDir::System | QDir::Hidden)) {
        if (entry.suffix().compare(QLatin1String("zip"), Qt::CaseInsensitive) != 0 || entry.absoluteFilePath() == kept)
            continue;
        // A read-only file is made writable before it is deleted. Links are passed over here,
        // because setting permissions through a link would change the file it points to.
        if (!entry.isSymLink() && !entry.isWritable())
            QFile::setPermissions(entry.absoluteFilePath(), entry.permissions() | QFileDevice::WriteOwner);
        FileStep(QStringLiteral("delete"), entry.absoluteFilePath());
        if (!QFile::remove(entry.absoluteFilePath()))
            LogDebugMsg(QStringLiteral("The older backup file \"%1\" could not be removed.").arg(entry.absoluteFilePath()));
    }
}

namespace {

// Gives the tables that are both flagged in TableList and present in this database. Names are
// compared in lower case but returned in the database's own spelling and order. A flagged table
// the file lacks is simply skipped, so datasets with fewer tables can still be backed up.
QStringList BackupTablesOn(TkxDatabase& db)
{
    QSet<QString> backed;
    const auto rows = OpenQueriesDBQuery(QStringLiteral("SELECT TableName FROM TableList WHERE IsBackup <> 0"));
    for (rows->First(); !rows->Eof(); rows->Next())
        backed.insert(rows->FieldByName("TableName")->AsString().toLower());
    TStringList names;
    db.GetTableNames(names, false);
    QStringList tables;
    for (int i = 0; i < names.Count(); ++i)
        if (backed.contains(names.Strings(i).toLower()))
            tables << names.Strings(i);
    return tables;
}

} // namespace

// Opens a connection just for this question and closes it on return. DoXMLZIPBackup uses the
// number of names to scale its progress bar before the dump starts.
QStringList BackupTablesOf(const QString& databaseFile)
{
    TFileConnection connection(databaseFile);
    return BackupTablesOn(connection.Db);
}

// Dumps the backup tables of one dataset into xmlFile and returns the row count of each, keyed by
// lower-case table name, for the later check against CountXMLRecords. The step callback runs after
// each table; when it returns false, Abort raises the exception that FormActivate turns into a
// cancelled result.
QHash<QString, qint64> WriteDatasetBackupXML(const QString& databaseFile, const QString& xmlFile, const std::function<bool()>& step)
{
    // Tested before connecting, so that a missing file gives this plain message instead of
    // whatever the database engine would report.
    if (!QFileInfo(databaseFile).isFile())
        throw Exception(QStringLiteral("The dataset file \"%1\" does not exist.").arg(databaseFile));
    TFileConnection connection(databaseFile);
    // One read transaction: every table is read as the file stood at its start.
    connection.Db.StartTransaction();
    const QStringList tables = BackupTablesOn(connection.Db);
    QHash<QString, qint64> counts;
    if (QFileInfo::exists(xmlFile))
        QFile::remove(xmlFile);
    TBackupExportXMLZIP writer;
    writer.CreateXMLTextFile(xmlFile);
    // Closes the file on the normal return and when a table fails or the user cancels. It is
    // declared after the writer, so it runs before the writer is destroyed.
    const auto close = qScopeGuard([&] { writer.CloseXMLTextFile(); });
    writer.WriteHeader();
    for (const QString& table : tables) {
        TkxQuery query;
        query.SetDatabaseName(connection.Name);
        query.SetSQLText(QStringLiteral("Select * from [%1]").arg(table));
        // The rows are read once from first to last, so the query need not keep those already
        // passed; a large table would otherwise be held in memory.
        query.SetUniDirectional(true);
        try {
            query.Open();
        } catch (const std::exception& e) {
            throw Exception(QStringLiteral("The table \"%1\" of %2 could not be read:\n%3").arg(table, databaseFile, ErrorMessage(e)));
        }
        writer.WriteTable(table, &query);
        query.Close();
        // The count is a second query rather than a tally of the rows written, so verification
        // compares the archive with what the database says it holds. Both run in the transaction
        // opened above and therefore see the same rows.
        TkxQuery count;
        count.SetDatabaseName(connection.Name);
        count.SetSQLText(QStringLiteral("SELECT COUNT(*) AS N FROM [%1]").arg(table));
        count.Open();
        counts.insert(table.toLower(), count.Fields().Fields(0)->AsLargeInt());
        if (step && !step())
            Abort();
    }
    writer.WriteClosingTags();
    return counts;
}

namespace {

// The lines of a file as bytes, read in large parts: a line ends at LF, at CR LF or at a CR alone, as
// the table files' reader ends them, and the first loses a UTF-8 byte order mark.
class TByteLines {
public:
    explicit TByteLines(const QString& file) : FFile(file)
    {
        if (!FFile.open(QIODevice::ReadOnly))
            throw Exception(QStringLiteral("Unable to open the file named %1\r\nPerhaps it is being used by another application?").arg(file));
    }
    // No line after the one read last.
    bool AtEnd() const { return FPos >= FBuffer.size() && FFile.atEnd(); }
    // The next line without its end (valid until the next call); false at the end of the file.
    bool Next(QByteArrayView& line)
    {
        if (AtEnd())
            return false;
        // Two ways lead to a result: a line lying whole in the buffer is returned as a view into
        // it without copying, and one that crosses a buffer boundary is put together in FCarry.
        // With "ab" at the end of one part and "cd" and LF at the start of the next, FCarry
        // collects "abcd".
        FCarry.resize(0);
        bool carried = false;
        for (;;) {
            // The file has ended. A last line without an end mark is already in FCarry and is
            // returned below; a file ending in LF yields no extra empty line, as AtEnd has
            // answered before.
            if (FPos >= FBuffer.size() && !Fill())
                break;
            const char* data = FBuffer.constData();
            const qsizetype size = FBuffer.size();
            qsizetype i = FPos;
            while (i < size && data[i] != '\n' && data[i] != '\r')
                ++i;
            if (i >= size) {
                // The line goes on in the next part.
                FCarry.append(data + FPos, size - FPos);
                carried = true;
                FPos = size;
                continue;
            }
            const qsizetype from = FPos;
            FPos = i + 1;
            const bool cr = data[i] == '\r';
            // A CR as the last byte of the buffer is excluded here, so the test of data[FPos] two
            // lines down stays inside the buffer.
            if (!carried && !(cr && FPos >= size)) {
                line = QByteArrayView(data + from, i - from);
                if (cr && data[FPos] == '\n')
                    ++FPos;
                return Strip(line);
            }
            // The line is kept aside: it began in an earlier part, or the LF that may follow its CR
            // is in the next one.
            FCarry.append(data + from, i - from);
            carried = true;
            if (cr) {
                // Fill replaces the buffer, which loses nothing because the line's text is already
                // in FCarry. If the next part starts with LF, that byte belongs to this CR and is
                // stepped over; left alone it would be read as an additional empty line.
                if (FPos >= size)
                    Fill();
                if (FPos < FBuffer.size() && FBuffer.at(FPos) == '\n')
                    ++FPos;
            }
            break;
        }
        line = QByteArrayView(FCarry);
        return Strip(line);
    }

private:
    // Loads the next part of up to 1 MiB and returns false at the end of the file. A read error is
    // thrown instead of passing for the end, since a damaged file would otherwise look like a
    // shorter one and give lower counts.
    bool Fill()
    {
        FBuffer = FFile.read(1 << 20);
        FPos = 0;
        if (FBuffer.isEmpty() && FFile.error() != QFileDevice::NoError)
            throw EInOutError(QStringLiteral("%1: %2").arg(FFile.fileName(), FFile.errorString()));
        return !FBuffer.isEmpty();
    }
    // Drops the byte order mark from the first line and leaves later lines as they are. The result
    // is true in every case, so that Next can return it directly.
    bool Strip(QByteArrayView& line)
    {
        if (FFirst && line.startsWith("\xEF\xBB\xBF"))
            line = line.sliced(3);
        FFirst = false;
        return true;
    }
    QFile FFile;
    QByteArray FBuffer, FCarry;
    qsizetype FPos = 0;
    bool FFirst = true;
};

} // namespace

QHash<QString, qint64> CountXMLRecords(const QString& xmlFile)
{
    // The walk of the table files' reader, on the bytes of the lines: a line's tag is the text between
    // its first "<" and the first ">" after it (a line without them keeps the tag it follows); a field
    // element goes on over the following lines until one holds its end tag. A record counts once it
    // has reached its end tag, whatever its fields hold.
    QHash<QString, qint64> counts;
    TByteLines lines(xmlFile);
    QByteArrayView line;
    std::string tag;
    // A line without a complete tag leaves the previous tag standing, and at the end of the file
    // neither changes. The loops below therefore test AtEnd beside the tag, or a truncated file
    // would keep them running for ever.
    const auto readLine = [&] {
        if (!lines.Next(line))
            return;
        const qsizetype lt = line.indexOf('<');
        if (lt < 0)
            return;
        const qsizetype gt = line.indexOf('>', lt + 1);
        if (gt >= 0)
            tag.assign(line.data() + lt + 1, size_t(gt - lt - 1));
    };
    while (!lines.AtEnd() && tag != "tables")
        readLine();
    // Without the tables element the result is empty, so a damaged member fails verification for
    // every table expected in it.
    if (tag != "tables")
        return counts;
    std::string endTable, endTag;
    for (;;) {
        readLine();
        if (tag == "/tables" || lines.AtEnd())
            break;
        endTable = '/' + tag;
        // The lookup creates the entry with 0, so an empty table is told apart from a missing one.
        // The reference stays valid because nothing else is inserted into the hash until this
        // table is done.
        qint64& n = counts[QString::fromUtf8(tag.data(), qsizetype(tag.size())).toLower()];
        for (;;) {
            readLine();
            if (tag == endTable || lines.AtEnd())
                break;
            while (tag != "/record" && !lines.AtEnd()) {
                readLine();
                if (tag == "/record" || lines.AtEnd())
                    break;
                endTag = "</" + tag + '>';
                // The search starts on the line that opens the field, where a short value also
                // ends. For a longer one, Next is called directly instead of readLine, so text
                // such as "<record>" inside a value cannot replace the current tag. The lines
                // <record>, <Name>Ann</Name> and </record> thus make one record.
                bool found = line.indexOf(QByteArrayView(endTag.data(), qsizetype(endTag.size()))) >= 0;
                while (!found && lines.Next(line))
                    found = line.indexOf(QByteArrayView(endTag.data(), qsizetype(endTag.size()))) >= 0;
            }
            // A record cut off by the end of the file never reaches this tag and is not counted,
            // so a truncated archive shows fewer rows than expected.
            if (tag == "/record")
                ++n;
        }
    }
    return counts;
}

// Returns 0 when the archive is in place and 1 when the user cancelled; other failures leave as
// exceptions, those of writing and verifying the archive as EBackupFailed with a text ready to
// show. Until the final rename the target name is not written to, so an earlier archive of that
// name survives a failed run, unless older archives had to be deleted first to make room.
int DoXMLZIPBackup(const QStringList& files, const QString& archive, bool deleteOld, bool verify, const QString& operation,
                   TProgressBar* progress, TLabel* label)
{
    CreateGlobalFileIO();
    TfmGlobalFileIO* io = GlobalFileIO();
    const QString target = QFileInfo(archive).absoluteFilePath();
    const QString partial = PartialArchiveName(target);
    io->TargetFolder = IncludeTrailingPathDelimiter(QFileInfo(target).absolutePath());
    io->DriveLetter = io->TargetFolder;
    io->OldArchivesDeleted = false;
    io->Cancelled = false;
    io->ProgressBar = progress;
    // Runs on every way out, by return or exception. After a successful rename there is no work
    // file left to remove. The shared object must drop its progress bar pointer, since the bar
    // belongs to a window that may close before the object is freed.
    const auto end = qScopeGuard([&] {
        QFile::remove(partial);
        io->ProgressBar = nullptr;
        if (progress)
            progress->SetPosition(0);
        if (label)
            label->SetCaption(QStringLiteral("Processing Datasets :"));
        io->CleanUpTempFiles();
    });
    const auto show = [&](const QString& text) {
        if (label)
            label->SetCaption(text);
        RefreshActiveForm(true);
    };
    QStringList zipList;
    TBackupCounts expected;
    // Dump pass: one XML table file per dataset.
    int total = 0;
    // Counts the tables of the MDB files in advance so that the bar can show a real percentage.
    // Server databases are not counted; a run made up of those alone has a total of 0.
    for (const QString& f : files)
        if (QFileInfo(f).suffix().compare(QLatin1String("MDB"), Qt::CaseInsensitive) == 0)
            total += int(BackupTablesOf(f).size());
    int done = 0;
    const auto stepped = [&] {
        ++done;
        // With 12 tables in all, the third one done shows 25. With no total the bar just runs
        // through 0 to 99 and starts again, which also avoids dividing by zero.
        if (progress)
            progress->SetPosition(total > 0 ? done * 100 / total : done % 100);
        RefreshActiveForm(true);
        return !io->Cancelled;
    };
    for (const QString& f : files) {
        if (io->Cancelled)
            return 1;
        // The server editions' database: its two XML table files, read in one snapshot.
        if (IsPgDescriptor(f)) {
            const QString database = ParsePgDescriptor(f).Database;
            const TBackupCounts counts = WriteServerBackupXML(f, io->TempFolder(), stepped);
            for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
                expected.insert(it.key(), it.value());
            zipList << io->TempFolder() + ServerDatasetMember(database) << io->TempFolder() + ServerRegistryMember(database);
            continue;
        }
        if (QFileInfo(f).suffix().compare(QLatin1String("MDB"), Qt::CaseInsensitive) != 0) {
            // Files that are not datasets, such as the catalogue from RunBackup, go in as they are
            // and ahead of the XML files, so they come first in the archive. No row counts are
            // recorded for them; verification covers them by the number of extracted files.
            zipList.prepend(f);
            continue;
        }
        const QString xml = io->TempFolder() + BackupMemberName(f);
        // The key is the lower-case member name, under which verification later looks for the
        // extracted file, ignoring case.
        expected.insert(BackupMemberName(f).toLower(), WriteDatasetBackupXML(f, xml, stepped));
        zipList << xml;
    }
    show(QStringLiteral(" Writing %1 :").arg(operation));
    if (progress)
        progress->SetPosition(0);
    if (io->Cancelled)
        return 1;
    WaitForDrive(io->DriveLetter, io->MessageCaption, io->Cancelled);
    // The body is empty because the call does the work: it is repeated until the drive is reported
    // ready or the cancel flag is set.
    while (!io->Cancelled && !CheckDriveReady(io->DriveLetter, io->MessageCaption, io->Cancelled)) {
    }
    if (io->Cancelled)
        return 1;
    // The old archives make room where the medium lacks it for the new one: only then do they go
    // before it is written. Where it fits beside them they stay until it is whole and verified.
    qint64 size = 0;
    for (const QString& f : zipList)
        size += QFileInfo(f).size();
    // The uncompressed sizes are compared with the free space, a cautious estimate. With 300 MB of
    // XML and 250 MB free the old archives go first; with 400 MB free they wait until the end. A
    // negative result means that the free space is unknown, and then nothing is deleted early.
    const qint64 free = GetDriveFreeSpaceOf(io->TargetFolder);
    const bool deleteFirst = deleteOld && free >= 0 && free <= size;
    if (!PrepareDestination(io->TargetFolder, operation, true, io->Cancelled, io->FirstMedia, deleteFirst, io->OldArchivesDeleted)) {
        io->Cancelled = true;
        return 1;
    }
    const bool oldRemoved = deleteFirst && io->OldArchivesDeleted;
    // Builds the exception but leaves the throw to the caller, so every failure from here on tells
    // what happened to the older archives.
    const auto failed = [&](const QString& why) { return EBackupFailed(BackupFailureText(target, why, deleteOld, oldRemoved)); };
    // The archive is written under a work name; the old one stays until the new one is whole.
    QFile::remove(partial);
    QString why;
    // A cancel without a reason ends quietly with 1. If a reason was given, it is reported as a
    // failure even when the cancel flag is set too.
    if (!io->ZipFiles(partial, zipList, &why) || io->Cancelled) {
        if (io->Cancelled && why.isEmpty())
            return 1;
        // The archive's work name means nothing to the user: the reason alone.
        if (why.startsWith(partial + QStringLiteral(": ")))
            why = why.mid(partial.size() + 2);
        throw failed(why);
    }
    if (verify) {
        show(QStringLiteral("Verifying %1 :").arg(operation));
        // The check reads back the finished work file, not the XML it was made from: first the
        // number of files has to match, then the rows of each table. It takes place before the
        // rename, so an archive that fails never gets the target name.
        const QString check = io->TempFolder() + QStringLiteral("verify/");
        QDir().mkpath(check);
        const int extracted = io->UnZipFiles(partial, check);
        // An archive that cannot be read back is no backup, whatever the extraction's prompt said.
        if (extracted < 0)
            throw failed(QStringLiteral("it could not be read back to verify it"));
        if (io->Cancelled)
            return 1;
        if (extracted != zipList.size())
            throw failed(QStringLiteral("it could not be verified: %1 of its %2 files could be read back").arg(qMax(extracted, 0)).arg(zipList.size()));
        for (auto it = expected.constBegin(); it != expected.constEnd(); ++it) {
            QString member;
            for (const QString& name : QDir(check).entryList(QDir::Files))
                if (name.compare(it.key(), Qt::CaseInsensitive) == 0)
                    member = check + name;
            const QHash<QString, qint64> read = member.isEmpty() ? QHash<QString, qint64>() : CountXMLRecords(member);
            // The default of -1 makes a missing table fail even if it should hold 0 rows; an empty
            // table that is present reads 0 and passes. The message shows 0 for a missing table.
            for (auto t = it.value().constBegin(); t != it.value().constEnd(); ++t)
                if (read.value(t.key(), -1) != t.value())
                    throw failed(QStringLiteral("it could not be verified: the table \"%1\" of %2 holds %3 rows, the archive %4")
                                     .arg(t.key(), it.key())
                                     .arg(t.value())
                                     .arg(read.value(t.key(), 0)));
        }
    }
    // The finished archive takes the target's place in one step.
    FileStep(QStringLiteral("rename"), target);
    // On POSIX systems rename replaces an existing file of that name atomically, so there is no
    // moment at which neither the old nor the new archive exists.
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData()) != 0)
        throw failed(QString::fromLocal8Bit(std::strerror(errno)));
    // Only now, with the new archive whole in its place, do the old ones go.
    if (deleteOld && !oldRemoved)
        RemoveOldArchives(io->TargetFolder, target);
    return 0;
}

// --- the progress window ----------------------------------------------------------------------------

Tpt_BackupProgressForm::Tpt_BackupProgressForm(TComponent* owner) : TForm(owner, QStringLiteral("pt_BackupProgressForm"))
{
    SetCaption(QStringLiteral("Backup Data"));
    SetBorderStyle(bsDialog);
    SetClientWidth(420);
    SetClientHeight(150);
    Panel2 = new TPanel(this, QStringLiteral("Panel2"), QStringLiteral("Backup Data"));
    Panel2->SetBounds(0, 0, 420, 30);
    auto* destination = new TLabel(this, QStringLiteral("lblDestination"), QStringLiteral("Destination File :"));
    destination->SetBounds(8, 40, 110, 16);
    Destination = new TPanel(this, QStringLiteral("Destination"), QString());
    Destination->SetBounds(120, 36, 290, 22);
    pglbl = new TLabel(this, QStringLiteral("pglbl"), QStringLiteral("Processing Datasets :"));
    pglbl->SetBounds(8, 70, 400, 16);
    pg = new TProgressBar(this, QStringLiteral("pg"));
    pg->SetBounds(8, 88, 404, 18);
    btAbort = new TButton(this, QStringLiteral("btAbort"), QStringLiteral("&Abort"));
    btAbort->SetBounds(170, 116, 80, 25);
    btAbort->SetCancel(true);
    btAbort->OnClick = [this](TObject*) { btAbortClick(); };
    Timer = new TTimer(this, QStringLiteral("Timer"));
    Timer->SetInterval(100);
    Timer->SetEnabled(false);
    // Closes the window from the event loop a moment after FormActivate has returned. It gives
    // mrOk after failures as well, so RunBackup has to look at ResultCode too.
    Timer->OnTimer = [this](TObject*) {
        Timer->SetEnabled(false);
        SetModalResult(mrOk);
    };
    OnActivate = [this](TObject*) { FormActivate(); };
    DoCreate();
}

// Resets the modal result so that the window stays open, and after confirmation asks the shared
// object to cancel. The running backup then ends at its next check of the flag, and the timer
// closes the window.
void Tpt_BackupProgressForm::btAbortClick()
{
    SetModalResult(mrNone);
    if (AskYesNo(Caption(), QStringLiteral("Confirmation"),
                 QStringLiteral("\nAre you sure you wish to cancel this %1 operation?\n").arg(OperationWord))
        == TavMsgYes)
        if (TfmGlobalFileIO* io = GlobalFileIO())
            io->CancelOperation();
}

void Tpt_BackupProgressForm::FormActivate()
{
    // The window is activated again whenever a message box over it closes; without this flag the
    // backup would start a second time.
    if (FStarted) {
        RefreshActiveForm(false);
        return;
    }
    FStarted = true;
    // A single ampersand would be taken as the mark of a shortcut letter and vanish from the path,
    // so it is doubled.
    Destination->SetCaption(QString(Archive).replace(QLatin1Char('&'), QLatin1String("&&")));
    ResultCode = -1;
    PushBusyCursor();
    try {
        ResultCode = DoXMLZIPBackup(Files, Archive, DeleteOld, Verify, OperationWord, pg, pglbl);
        PopBusyCursor();
    } catch (const EAbort&) {
        ResetBusyCursor();
        ResultCode = 1;
    } catch (const EBackupFailed& e) {
        // Which file, why, and what became of the older backups: no question, no raw error.
        ResetBusyCursor();
        ResultCode = -1;
        ShowInfoMessage(Caption(), QStringLiteral("Problem"), e.Message());
    } catch (const std::exception& e) {
        ResetBusyCursor();
        // An exception raised after the user cancelled is treated as a result of the cancel: it
        // gives 1 and no error message.
        const bool cancelled = GlobalFileIO() && GlobalFileIO()->Cancelled;
        ResultCode = cancelled ? 1 : -1;
        if (!cancelled)
            ShowError(e, QStringLiteral("Tpt_BackupProgressForm.DoXMLZIPBackup()"));
    }
    // Just the positive codes are shown here. Failures have had their message above, and a success
    // is announced by btOKClick, after any email has been dealt with.
    if (ResultCode > 0)
        ShowProcessResult(Caption(), ResultCode);
    ResetBusyCursor();
    Timer->SetEnabled(true);
}

// Runs one backup from catalogue to closed window and returns true only for a completed archive.
// resultCode is 0 for success, 1 for cancelled and -1 for failed; a catalogue that cannot be
// written also leaves it at -1. In that case spanned is not assigned.
bool RunBackup(const QList<TClientObj*>& datasets, const QString& archivePath, bool deleteOld, bool verify,
               const QString& operationWord, bool& spanned, int& resultCode)
{
    CreateGlobalFileIO();
    // Declared before the window and therefore run after the window is destroyed, so the shared
    // object outlives everything in the window that uses it.
    const auto free = qScopeGuard([] { FreeGlobalFileIO(); });
    Tpt_BackupProgressForm window;
    window.SetCaption(QStringLiteral("Backup Data"));
    window.OperationWord = operationWord;
    window.Archive = archivePath;
    window.DeleteOld = deleteOld;
    window.Verify = verify;
    resultCode = -1;
    QString catalogue;
    try {
        catalogue = WriteBackupCatalog(datasets);
    } catch (const std::exception& e) {
        // A catalogue that cannot be written ends the backup before anything else is touched.
        ShowError(e, QStringLiteral("Tpt_BackupProgressForm.DoXMLZIPBackup()"));
        return false;
    }
    TfmGlobalFileIO* io = GlobalFileIO();
    io->CatalogFileName = catalogue;
    io->DeleteOldArchives = deleteOld;
    io->Password.clear();
    io->MessageCaption = window.Caption();
    window.Files << catalogue;
    for (const TClientObj* d : datasets) {
        // A server database has no file path, so its descriptor goes into the list instead;
        // DoXMLZIPBackup recognises it with IsPgDescriptor before it looks at file suffixes.
        if (d->Kind == TClientObj::ServerDatabase) {
            window.Files << ServerDatasetDescriptor();
            continue;
        }
        QString path;
        GetDBPathForClientID(d->ID, path);
        // A dataset for which no path is found is left out of the list.
        if (!path.trimmed().isEmpty())
            window.Files << path;
    }
    const bool ok = window.ShowModal() == mrOk;
    resultCode = window.ResultCode;
    spanned = SpannedAcrossDisks;
    return ok && resultCode == 0;
}

// --- the form ---------------------------------------------------------------------------------------

Tpt_BackupDataForm::Tpt_BackupDataForm(TComponent* owner) : T_KeyForm(owner, QStringLiteral("pt_BackupDataForm"))
{
    SetCaption(QStringLiteral("Backup Data"));
    SetBorderStyle(bsDialog);
    SetHelpContext(120300);
    SetClientWidth(520);
    SetClientHeight(430);
    BackupTitle = new TPanel(this, QStringLiteral("BackupTitle"), QStringLiteral("Backup Data"));
    BackupTitle->SetBounds(0, 0, 520, 30);
    lblSel = new TLabel(this, QStringLiteral("lblSel"), QStringLiteral("Select the Datasets you wish to Backup ..."));
    lblSel->SetBounds(10, 38, 400, 16);
    Datasets = new TListBox(this, QStringLiteral("Datasets"));
    Datasets->SetMultiSelect(true);
    Datasets->SetBounds(10, 56, 400, 140);
    Datasets->OnClick = [this](TObject*) { UpdateBackupButton(); };
    btnSelectAll = new TButton(this, QStringLiteral("btnSelectAll"), QStringLiteral("All"));
    btnSelectAll->SetBounds(420, 56, 90, 25);
    btnSelectNone = new TButton(this, QStringLiteral("btnSelectNone"), QStringLiteral("None"));
    btnSelectNone->SetBounds(420, 86, 90, 25);
    // Both buttons share the handler below, which tells them apart by Tag: 0 selects all, anything
    // else clears the selection.
    btnSelectNone->SetTag(1);
    for (TButton* b : {btnSelectAll, btnSelectNone})
        b->OnClick = [this](TObject* sender) {
            auto* button = dynamic_cast<TButton*>(sender);
            if (button && button->Tag() == 0)
                Datasets->SelectAll();
            else
                Datasets->ClearSelection();
            UpdateBackupButton();
        };
    lblDrive = new TLabel(this, QStringLiteral("lblDrive"), QString());
    lblDrive->SetBounds(10, 206, 400, 16);
    cbDrives = new TComboBox(this, QStringLiteral("cbDrives"));
    cbDrives->SetStyle(csDropDownList);
    cbDrives->SetBounds(10, 224, 250, 22);
    for (const QString& root : MountedVolumes())
        cbDrives->Items().Add(root);
    cbDrives->OnChange = [this](TObject*) {
        // FSuspend is set while code changes the drive box or the file name. The two controls
        // update each other, and without the flag a change made by code would come back as if the
        // user had made it.
        if (!FSuspend)
            ValidateBackupFileName(true);
    };
    lblFName = new TLabel(this, QStringLiteral("lblFName"), QString());
    lblFName->SetBounds(10, 254, 400, 16);
    edFName = new TEdit(this, QStringLiteral("edFName"));
    edFName->SetMaxLength(255);
    edFName->SetBounds(10, 272, 400, 22);
    edFName->OnKeyPress = [](TObject*, QChar& key) {
        static const QString refused = QStringLiteral("\";*?|<>");
        // Replacing the key with a null character discards it, so these characters never reach the
        // name. Characters above code 128 are refused in the same way.
        if (refused.contains(key) || key.unicode() > 128)
            key = QChar();
    };
    edFName->OnChange = [this](TObject*) {
        if (!FSuspend)
            ValidateBackupFileName(false);
    };
    edFName->OnExit = [this](TObject*) {
        const QString text = edFName->Text().trimmed();
        // Forces the archive suffix when the field is left: "mine" and "mine.bak" both become
        // "mine.zip". This matters later, since RemoveOldArchives recognises archives by that
        // suffix.
        if (!text.isEmpty())
            edFName->SetText(ChangeFileExt(text, QStringLiteral(".zip")));
    };
    btnSelectFile = new TButton(this, QStringLiteral("btnSelectFile"), QStringLiteral("..."));
    btnSelectFile->SetBounds(415, 272, 30, 22);
    btnSelectFile->OnClick = [this](TObject*) { btnSelectFileClick(); };
    btnDefault = new TButton(this, QStringLiteral("btnDefault"), QStringLiteral("Default"));
    btnDefault->SetHint(QStringLiteral("Insert a default Backup Filename..."));
    btnDefault->SetBounds(450, 272, 60, 22);
    btnDefault->OnClick = [this](TObject*) { SetDefaultFileName(); };
    cbDeleteOld = new TCheckBox(this, QStringLiteral("cbDeleteOld"), QString());
    cbDeleteOld->SetBounds(10, 304, 500, 18);
    cbVerify = new TCheckBox(this, QStringLiteral("cbVerify"), QString());
    cbVerify->SetBounds(10, 326, 500, 18);
    cbEmail = new TCheckBox(this, QStringLiteral("cbEmail"), QString());
    cbEmail->SetBounds(10, 348, 500, 18);
    btOK = new TButton(this, QStringLiteral("btOK"), QStringLiteral("Backup"));
    btOK->SetBounds(250, 392, 83, 25);
    btOK->OnClick = [this](TObject*) { btOKClick(); };
    btCancel = new TButton(this, QStringLiteral("btCancel"), QStringLiteral("Cancel"));
    btCancel->SetBounds(340, 392, 83, 25);
    btCancel->SetCancel(true);
    btCancel->SetModalResult(mrCancel);
    btHelp = new TButton(this, QStringLiteral("btHelp"), QStringLiteral("&Help"));
    btHelp->SetBounds(430, 392, 83, 25);
    btHelp->OnClick = [this](TObject*) { Application->HelpContext(HelpContext()); };
    DoCreate();
}

Tpt_BackupDataForm::~Tpt_BackupDataForm()
{
    ClearList(Datasets, false, true);
}

// Sorts the dataset with ID 1 to the top and the rest by name without regard to case, then selects
// the first entry. Zeta with ID 1, beta and Alpha come out as Zeta, Alpha, beta. If no entry has
// ID 1, the first name in the alphabet is the one selected.
void Tpt_BackupDataForm::MoveMainDatasetFirst()
{
    if (Datasets->Count() == 0)
        return;
    TStrings& items = Datasets->Items();
    QList<QPair<QString, TObject*>> entries;
    // Texts and objects are copied out together, because Clear empties the list before it is
    // refilled in the new order.
    for (int i = 0; i < items.Count(); ++i)
        entries << qMakePair(items.Strings(i), items.Objects(i));
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        const auto* ca = dynamic_cast<TClientObj*>(a.second);
        const auto* cb = dynamic_cast<TClientObj*>(b.second);
        const bool ma = ca && ca->ID == 1;
        const bool mb = cb && cb->ID == 1;
        if (ma != mb)
            return ma;
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
    items.Clear();
    for (const auto& e : entries)
        items.AddObject(e.first, e.second);
    Datasets->SetItemIndex(0);
    Datasets->SetSelected(0, true);
}

QString Tpt_BackupDataForm::DriveOfBox() const
{
    return cbDrives->Text();
}

// Shows the given volume in the box and adds it if it was not among those listed when the form was
// built. An empty root that is not listed clears the selection. Events are suspended, since the
// box's OnChange would otherwise rewrite the file name.
void Tpt_BackupDataForm::SelectDrive(const QString& root)
{
    FSuspend = true;
    const auto resume = qScopeGuard([this] { FSuspend = false; });
    int index = cbDrives->Items().IndexOf(root);
    if (index < 0 && !root.isEmpty()) {
        cbDrives->Items().Add(root);
        index = cbDrives->Items().Count() - 1;
    }
    cbDrives->SetItemIndex(index);
}

// Proposes a name with date, hour and minute in the user's last backup folder, so backups made in
// different minutes do not overwrite each other. If the settings cannot be read or the name is not
// valid, the fixed name in the standard backup folder is used.
void Tpt_BackupDataForm::SetDefaultFileName()
{
    FSuspend = true;
    const auto resume = qScopeGuard([this] { FSuspend = false; });
    const QString fallback = GetBackupFolder() + QStringLiteral("TAV Backup.ZIP");
    try {
        QString folder = IncludeTrailingPathDelimiter(GetConfigString(clUser, QStringLiteral("BackupDir"), GetBackupFolder()));
        const QString name = folder + QStringLiteral("TAV Backup ") + FormatDateTime(QStringLiteral("yyyy-mmmm-dd hhnn"), Now())
                             + QStringLiteral(".ZIP");
        edFName->SetText(name);
        FSuspend = false;
        if (!ValidateBackupFileName(false))
            edFName->SetText(fallback);
    } catch (...) {
        edFName->SetText(fallback);
    }
    SelectDrive(VolumeRootOf(QFileInfo(edFName->Text()).absolutePath()));
}

// Keeps the drive box and the file name in step and tells whether the name can be used. The
// parameter says which control changed and so which one follows. With /media/usb chosen in the box
// and /home/u/a.zip in the field, the field gets that volume's backup folder plus a.zip; when the
// name changed, the box moves to its volume instead.
bool Tpt_BackupDataForm::ValidateBackupFileName(bool fromDriveBox)
{
    bool valid = false;
    const QString text = edFName->Text().trimmed();
    const QFileInfo info(text);
    const QString folder = info.path();
    const QString root = VolumeRootOf(folder);
    if (fromDriveBox && !DriveOfBox().isEmpty() && root != DriveOfBox()) {
        // The drive box chose another volume: the file goes to that volume's backup folder.
        FSuspend = true;
        edFName->SetText(GetBackupFolder(DriveOfBox()) + (info.fileName().isEmpty() ? QStringLiteral("TAV Backup.ZIP") : info.fileName()));
        FSuspend = false;
    } else if (!fromDriveBox && !root.isEmpty() && root != DriveOfBox()) {
        SelectDrive(root);
    }
    // Built again from the field, because the branch above may have replaced its text. A valid
    // name is absolute, has a file part and contains no double slash.
    const QFileInfo now(edFName->Text().trimmed());
    valid = !edFName->Text().trimmed().isEmpty() && now.isAbsolute() && !now.fileName().isEmpty() && !now.path().isEmpty()
            && !edFName->Text().contains(QStringLiteral("//"));
    // Deleting older archives is offered on removable volumes alone. The tick is also removed when
    // the box is disabled, because btOKClick passes on the checked state without asking whether
    // the box is enabled.
    cbDeleteOld->SetEnabled(GetDriveTypeOf(now.absolutePath()) == vkRemovable);
    if (!cbDeleteOld->isEnabled() && cbDeleteOld->Checked())
        cbDeleteOld->SetChecked(false);
    UpdateBackupButton();
    return valid;
}

void Tpt_BackupDataForm::UpdateBackupButton()
{
    btOK->SetEnabled(Datasets->SelCount() > 0 && !edFName->Text().trimmed().isEmpty());
}

void Tpt_BackupDataForm::btnSelectFileClick()
{
    TSaveDialog sd;
    sd.SetTitle(QStringLiteral("Select Destination Filename"));
    sd.SetFilter(QStringLiteral("ZIP Files (*.zip)|*.zip"));
    sd.SetDefaultExt(QStringLiteral("*.zip"));
    sd.SetOptions(ofOverwritePrompt);
    const QFileInfo info(edFName->Text().trimmed());
    // For a bare file name QFileInfo gives "." as the path; the dialog then starts in the user's
    // folder.
    const QString start = info.path().isEmpty() || info.path() == QLatin1String(".") ? GetUserPath() : IncludeTrailingPathDelimiter(info.path());
    sd.SetInitialDir(start);
    sd.SetFileName(info.fileName().isEmpty()
                       ? start + QStringLiteral("TAV Backup ") + FormatDateTime(QStringLiteral("yyyy-mmmm-dd hhnn"), Now()) + QStringLiteral(".ZIP")
                       : info.fileName());
    if (sd.Execute())
        edFName->SetText(sd.FileName());
    UpdateBackupButton();
}

void Tpt_BackupDataForm::btOKClick()
{
    const QString text = edFName->Text().trimmed();
    // A relative name is made absolute first, since the validation below accepts absolute paths
    // only, and the suffix is set here too because pressing Enter may not have left the field.
    if (!text.isEmpty())
        edFName->SetText(ChangeFileExt(QFileInfo(text).absoluteFilePath(), QStringLiteral(".zip")));
    if (text.isEmpty() || !ValidateBackupFileName(false)) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"),
                        QStringLiteral("Please specify a valid Path and Filename before proceeding.\n\neg. \"%1\"")
                            .arg(GetBackupFolder() + QStringLiteral("Backup.Zip")));
        edFName->setFocus();
        return;
    }
    QList<TClientObj*> list;
    for (int i = 0; i < Datasets->Count(); ++i)
        if (Datasets->Selected(i))
            if (auto* d = dynamic_cast<TClientObj*>(Datasets->Items().Objects(i)))
                list << d;
    RefreshActiveForm(false);
    // Read again after the validation, so that the path used here, for the email and for the saved
    // folder is the one with the corrected suffix.
    const QString archive = edFName->Text().trimmed();
    Success = RunBackup(list, archive, cbDeleteOld->Checked(), cbVerify->Checked(), OperationWord, Spanned, ResultCode);
    if (Success && QFileInfo::exists(archive) && cbEmail->Checked()) {
        if (Spanned) {
            ShowInfoMessage(Caption(), QStringLiteral("Please Note"),
                            QStringLiteral("Email Data File...\n\nThis data file was spanned over one or removable media disks and "
                                           "cannot be emailed.\n\nYou may only email data files which do not span more than one disk."));
            ShowProcessResult(Caption(), ResultCode);
            return;
        }
        // The default is the placeholder text that the email form refuses to send to, so without a
        // stored address the user is made to enter one. The address is stored only after a
        // successful send, in the form the user left it.
        QString address = GetConfigString(clUser, QStringLiteral("BackupEmail"), QStringLiteral("Please specify the Email address"));
        const QString subject = QStringLiteral("%1 for %2").arg(GetClientName() + QLatin1Char(' ') + OperationWord,
                                                              DateToStr(Date()) + QLatin1Char(' ') + TimeToStr(Time()));
        if (ShowSendEmail({archive}, subject, true, false, address))
            SetConfigString(clUser, QStringLiteral("BackupEmail"), address);
    }
    if (Success)
        ShowProcessResult(Caption(), ResultCode);
    // Reached after a failed or cancelled backup as well, so folder and options are remembered for
    // the next time either way.
    SetConfigString(clUser, QStringLiteral("BackupDir"), IncludeTrailingPathDelimiter(QFileInfo(archive).absolutePath()));
    SetConfigBoolean(clUser, QStringLiteral("BackupDeleteOld"), cbDeleteOld->Checked());
    SetConfigBoolean(clUser, QStringLiteral("BackupVerify"), cbVerify->Checked());
    SetModalResult(mrOk);
}

void ShowBackupForm()
{
    if (TMainWindowLink* main = MainWindow())
        main->SetMainPanel(nullptr);
    CreatePT_DBTools();
    // Declared before the form, so the tools are freed after the form and its dataset list are
    // gone.
    const auto free = qScopeGuard([] { FreePT_DBTools(); });
    Tpt_BackupDataForm form;
    FillBackupDatasetList(form.Datasets);
    form.MoveMainDatasetFirst();
    // The stored choices are set before SetDefaultFileName, whose validation then unticks the
    // deletion if the proposed folder is not on a removable volume. In the opposite order a stored
    // tick could stay on for a fixed disk.
    form.cbDeleteOld->SetChecked(GetConfigBoolean(clUserOrSystem, QStringLiteral("BackupDeleteOld"), false));
    form.cbVerify->SetChecked(GetConfigBoolean(clUserOrSystem, QStringLiteral("BackupVerify"), true));
    const QString word = form.OperationWord;
    form.lblDrive->SetCaption(QStringLiteral("Select the Drive you wish to %1 to ...").arg(word));
    form.lblFName->SetCaption(QStringLiteral("Specify the %1 Path and Filename ...").arg(word));
    form.cbDeleteOld->SetCaption(QStringLiteral("Remove existing %1 Files from folder before writing? (Floppy disks only)").arg(word));
    form.cbVerify->SetCaption(QStringLiteral("Confirm %1 File was correctly written to media?").arg(word));
    form.cbEmail->SetCaption(QStringLiteral("Send this %1 File via Email?").arg(word));
    form.cbEmail->SetVisible(true);
    if (EditionFlags.SqlServerEdition)
        form.lblSel->SetCaption(QStringLiteral("Select the Business Units you wish to Backup ..."));
    form.SetDefaultFileName();
    // Run once more at the end, so that the button reflects both the preselected dataset and the
    // proposed name.
    form.UpdateBackupButton();
    form.ShowModal();
}
