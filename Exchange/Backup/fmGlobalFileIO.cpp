#include "Exchange/Backup/fmGlobalFileIO.h"

#include "Exchange/XMLBase.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbListsFill.h"
#include "src/Platform/Files/Volumes.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Shared/FileUtils.h"
#include "src/Xml/SAXQuillParser.h"
#include "src/Xml/XMLSimpleDoc.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

bool SpannedAcrossDisks = false;
QString GlobalXMLFileName;
QString GlobalZIPFileName;

namespace {

TfmGlobalFileIO*& Instance()
{
    static TfmGlobalFileIO* instance = nullptr;
    return instance;
}

QString WithSlash(const QString& folder)
{
    return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString ApplicationTitle()
{
    return Application ? Application->Title() : QStringLiteral("TAV");
}

// A mask of the Windows kind ("*.ZIP", "KWD *.XML", "*.*") as a match of whole file names, without case.
QRegularExpression MaskExpression(const QString& mask)
{
    const QString m = mask == QLatin1String("*.*") ? QStringLiteral("*") : mask;
    return QRegularExpression(QRegularExpression::wildcardToRegularExpression(m),
                              QRegularExpression::CaseInsensitiveOption);
}

bool MatchesAny(const QString& name, const QStringList& masks)
{
    for (const QString& m : masks)
        if (MaskExpression(m).match(name).hasMatch())
            return true;
    return false;
}

// "Drive "<folder>" Not Ready?" with the advice and the question that follow it.
int AskNotReady(const QString& folder, const QString& caption, const QString& middle, const QString& question)
{
    Beep();
    ResetBusyCursor();
    return AskYesNoCancelDefaultYes(caption, QStringLiteral("Error"),
                                    QStringLiteral("Drive \"%1\" Not Ready?\n\n").arg(folder) + middle + QStringLiteral("\n\n") + question, 1);
}

const QString MediaAdvice = QStringLiteral("Please check that the Removable Media is in the drive and that the Write Protect system is disabled.");

// Deletes the files of the folder that match the mask, links as links; false at the first failure.
bool DeleteMatching(const QString& folder, const QString& mask)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir() || QFileInfo(folder).isSymLink())
        return true;
    const QRegularExpression re = MaskExpression(mask);
    bool ok = true;
    const QDir dir(folder);
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot))
        if (re.match(f.fileName()).hasMatch() && (f.isSymLink() || f.isFile()))
            ok = QFile::remove(f.absoluteFilePath()) && ok;
    return ok;
}

} // namespace

// --- life cycle -----------------------------------------------------------------------------------

TfmGlobalFileIO::TfmGlobalFileIO(TComponent* owner) : TComponent(owner)
{
    SetName(QStringLiteral("fmGlobalFileIO"));
    SpannedAcrossDisks = false;
    FDocHandler = std::make_shared<TXMLSimpleDocHandler>();
    FParser = std::make_unique<TSAXQuillParser>(FDocHandler, nullptr, nullptr, FDocHandler);
    FBreath.start();
}

TfmGlobalFileIO::~TfmGlobalFileIO()
{
    if (Instance() == this)
        Instance() = nullptr;
}

TfmGlobalFileIO* GlobalFileIO()
{
    return Instance();
}

void CreateGlobalFileIO()
{
    if (!Instance())
        Instance() = new TfmGlobalFileIO(nullptr);
}

void FreeGlobalFileIO()
{
    delete Instance();
    Instance() = nullptr;
}

namespace {

TFileStepProbe& StepProbe()
{
    static TFileStepProbe probe;
    return probe;
}

} // namespace

TFileStepProbe SetFileStepProbe(TFileStepProbe probe)
{
    std::swap(StepProbe(), probe);
    return probe;
}

void FileStep(const QString& step, const QString& file)
{
    if (StepProbe())
        StepProbe()(step, file);
}

QString TfmGlobalFileIO::TempFolder()
{
    if (!FTemp) {
        // Inside the process's own temporary folder: what a killed operation leaves there goes with it
        // at a later start.
        const QString root = GetTemporaryPath().isEmpty() ? QDir::tempPath() + QLatin1Char('/') : GetTemporaryPath();
        FTemp = std::make_unique<QTemporaryDir>(root + QStringLiteral("kxTAV-XXXXXX"));
        if (!FTemp->isValid())
            throw Exception(QStringLiteral("Unable to make a temporary folder in %1").arg(root));
    }
    return WithSlash(FTemp->path());
}

void TfmGlobalFileIO::Breathe(bool force)
{
    if (force || FBreath.elapsed() >= 50) {
        RefreshActiveForm(true);
        FBreath.restart();
    }
}

// --- volumes --------------------------------------------------------------------------------------

int GetDriveTypeOf(const QString& folder)
{
    const int kind = VolumeKindOf(VolumeRootOf(folder));
    return kind == vkUnknown ? -1 : kind;
}

qint64 GetDriveSizeOf(const QString& folder)
{
    const qint64 size = VolumeSizeOf(VolumeRootOf(folder));
    return size > 0 ? size : -1;
}

qint64 GetDriveFreeSpaceOf(const QString& folder)
{
    const qint64 free = VolumeFreeSpaceOf(VolumeRootOf(folder));
    return free >= 0 ? free : -1;
}

QString GetPathDriveLetter(const QString& path)
{
    return VolumeRootOf(path);
}

QString GetWindowsTempFolder(const QString& defaultFolder)
{
    const QString t = QDir::tempPath();
    return t.isEmpty() ? defaultFolder : WithSlash(t);
}

bool CheckDriveReady(const QString& folder, const QString& caption, bool& cancelled)
{
    cancelled = false;
    for (;;) {
        if (GetDriveTypeOf(folder) > 1 && GetDriveSizeOf(folder) != -1)
            return true;
        if (AskNotReady(folder, caption, MediaAdvice, QStringLiteral("Do you wish to try again?")) != TavMsgYes) {
            cancelled = true;
            return false;
        }
    }
}

void WaitForDrive(const QString& folder, const QString& caption, bool& cancelled)
{
    cancelled = false;
    while (GetDriveTypeOf(folder) < 2)
        if (AskNotReady(folder, caption, MediaAdvice, QStringLiteral("Do you wish to try again?")) != TavMsgYes) {
            cancelled = true;
            return;
        }
}

bool PrepareDestination(const QString& folder, const QString& caption, bool writing, bool& cancelled, bool& firstMedia,
                        bool deleteOld, bool& oldDeleted)
{
    cancelled = false;
    const auto refused = [&] {
        cancelled = true;
        return false;
    };
    for (;;) {
        if (!CheckDriveReady(folder, caption, cancelled))
            return false;
        if (deleteOld && !oldDeleted) {
            if (!DeleteFilesOffDrive(folder, QStringLiteral("*.ZIP"), false, false, true, false)) {
                if (AskNotReady(folder, caption, QStringLiteral("Unable to Delete older %1 File(s).\n\n").arg(caption) + MediaAdvice,
                                QStringLiteral("Do you wish to try again?"))
                    == TavMsgYes)
                    continue;
                return refused();
            }
            oldDeleted = true;
        }
        // A folder on a fixed disk is spoken of as that folder; removable media as media to change.
        const int driveType = GetDriveTypeOf(folder);
        const bool removable = driveType == vkRemovable || driveType == vkCDRom;
        if (writing || driveType != vkCDRom) {
            const qint64 free = GetDriveFreeSpaceOf(folder);
            const QString insert =
                removable ? QStringLiteral("Please remove some files off this Media or insert another Removable Media into the drive.")
                          : QStringLiteral("Please make room on the disk of the folder \"%1\", or choose another folder.").arg(folder);
            if (free == -1) {
                if (AskNotReady(folder, caption, QStringLiteral("Unable to retrieve free space for drive."),
                                QStringLiteral("Do you wish to continue?"))
                    == TavMsgYes)
                    continue;
                return refused();
            }
            if (free == 0) {
                Beep();
                const QString full = removable ? QStringLiteral("This Media is full.") : QStringLiteral("The disk of the folder \"%1\" is full.").arg(folder);
                if (AskYesNoCancelDefaultYes(caption, QStringLiteral("Confirmation"), full + QStringLiteral("\n\n") + insert + QStringLiteral("\n\nDo you wish to continue?"))
                    == TavMsgYes)
                    continue;
                return refused();
            }
            if (firstMedia && free < 51200) {
                Beep();
                if (AskYesNoCancelDefaultYes(
                        caption, QStringLiteral("Confirmation"),
                        (removable ? QStringLiteral("The first Removable Media requires at least %1 Kb of free space in order to proceed.\n\n")
                                         : QStringLiteral("The folder \"%2\" needs at least %1 Kb of free space on its disk in order to proceed.\n\n")
                                               .replace(QStringLiteral("%2"), folder))
                                .arg(QString::number(50.0, 'f', 1))
                            + insert + QStringLiteral("\n\nDo you wish to continue?"))
                    == TavMsgYes)
                    continue;
                return refused();
            }
            firstMedia = false;
        }
        if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
            if (AskNotReady(folder, caption,
                            QStringLiteral("Unable to create destination folder \"%1\" on Removable Media.\n\n").arg(folder) + MediaAdvice,
                            QStringLiteral("Do you wish to try again?"))
                == TavMsgYes)
                continue;
            return refused();
        }
        return true;
    }
}

// --- deleting -------------------------------------------------------------------------------------

namespace {

bool DeleteFilesIn(const QString& folder, const QRegularExpression& mask, const QString& maskText, bool removeFolders, bool recurse)
{
    bool success = true;
    const QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (!mask.match(entry.fileName()).hasMatch())
            continue;
        if (entry.isDir() && !entry.isSymLink()) {
            if (!recurse)
                continue;
            const QString sub = WithSlash(entry.absoluteFilePath());
            if (DeleteFilesIn(sub, mask, maskText, removeFolders, recurse) && removeFolders && success)
                success = QDir().rmdir(entry.absoluteFilePath());
            continue;
        }
        // A file, or a link of any kind (removed itself, never followed).
        if (!entry.isSymLink() && !entry.isWritable())
            QFile::setPermissions(entry.absoluteFilePath(), entry.permissions() | QFileDevice::WriteOwner);
        if (success) {
            FileStep(QStringLiteral("delete"), entry.absoluteFilePath());
            success = QFile::remove(entry.absoluteFilePath());
        }
    }
    return success;
}

} // namespace

bool DeleteFilesOffDrive(const QString& folder, const QString& mask, bool removeFolders, bool recurse, bool anyDrive, bool confirm)
{
    if (folder.isEmpty() || mask.isEmpty())
        return false;
    if (!anyDrive && GetDriveTypeOf(folder) != vkRemovable)
        return false;
    const QString where = WithSlash(folder);
    if (confirm
        && AskYesNoCancel(ApplicationTitle(), QStringLiteral("Warning"),
                          QStringLiteral("All files in ...\n\n") + where + mask
                              + QStringLiteral("\n\n... will be permanently removed!\n\nDo you wish to proceed?"),
                          0)
               != TavMsgYes)
        return false;
    try {
        // A folder that is itself a link is not entered.
        const QFileInfo info(folder);
        if (info.isSymLink())
            return false;
        if (!info.isDir())
            return true;
        const bool success = DeleteFilesIn(where, MaskExpression(mask), mask, removeFolders, recurse);
        if (success && removeFolders)
            QDir().rmdir(folder);
        return success;
    } catch (const std::exception& e) {
        ResetBusyCursor();
        ShowError(e, QStringLiteral("DeleteFilesOffDrive : ") + where + mask);
        return false;
    }
}

void DeleteReportTempFiles()
{
    DeleteFilesOffDrive(GetWindowsTempFolder(QStringLiteral("/tmp/")), QStringLiteral("qrp*.tmp"), false, false, true, false);
}

void TfmGlobalFileIO::CleanUpTempFiles()
{
    try {
        FTemp.reset();
        if (!CatalogFileName.isEmpty() && QFileInfo(CatalogFileName).isFile())
            QFile::remove(CatalogFileName);
        DeleteMatching(TargetFolder, QStringLiteral("KWD *.XML"));
        if (FileList && !TargetFolder.isEmpty())
            for (int i = 0; i < FileList->Count(); ++i) {
                const auto* block = dynamic_cast<const TIntegerIDValue*>(FileList->Objects(i));
                if (block && block->ID == 999)
                    continue; // no mapping database in this system
                const QString entry = FileList->Strings(i);
                const int at = entry.indexOf(QLatin1String("!KWD!"));
                const QString name = QFileInfo(at >= 0 ? entry.mid(at + 5) : entry).fileName();
                if (name.isEmpty())
                    continue;
                const QString file = WithSlash(TargetFolder) + name;
                for (const QString& f : {file, QFileInfo(file).path() + QLatin1Char('/') + QFileInfo(file).completeBaseName() + QStringLiteral(".MDB")})
                    if (QFileInfo(f).isFile() || QFileInfo(f).isSymLink())
                        QFile::remove(f);
            }
    } catch (...) {
        // Clean-up never fails visibly.
    }
}

// --- archive work ---------------------------------------------------------------------------------

void TfmGlobalFileIO::CancelOperation()
{
    ResetBusyCursor();
    Cancelled = true;
    RefreshActiveForm(true);
}

void TfmGlobalFileIO::ZipActivate()
{
    SpannedAcrossDisks = false;
}

bool TfmGlobalFileIO::ZipError(const QString& fileName, const QString& message)
{
    Beep();
    ResetBusyCursor();
    const int answer = AskYesNoCancelDefaultNo(MessageCaption.isEmpty() ? ApplicationTitle() : MessageCaption, QStringLiteral("Error"),
                                               fileName + QStringLiteral("\n\n") + message + QStringLiteral("\n\nDo you wish to continue?"), 1);
    if (answer != TavMsgYes) {
        CancelOperation();
        return false;
    }
    return true;
}

void TfmGlobalFileIO::ZipProgress(int, int archiveProgress)
{
    if (ProgressBar)
        ProgressBar->SetPosition(qBound(0, archiveProgress, 100));
    Breathe();
    if (Cancelled)
        CancelOperation();
}

void TfmGlobalFileIO::UnZipBegin(const QString&)
{
    if (StatusPanel && FileList && ExtractIndex < FileList->Count()) {
        const QString entry = FileList->Strings(ExtractIndex);
        const int at = entry.indexOf(QLatin1String("!KWD!"));
        StatusPanel->SetCaption(QString(at >= 0 ? entry.left(at) : entry).replace(QLatin1Char('&'), QLatin1String("&&")));
        ++ExtractIndex;
        Breathe(true);
    }
}

void TfmGlobalFileIO::UnZipEnd(const QString& fileName, bool checksumPassed)
{
    if (checksumPassed && QFileInfo(fileName).suffix().compare(QLatin1String("XML"), Qt::CaseInsensitive) == 0)
        LastXMLFileName = fileName;
}

bool TfmGlobalFileIO::ZipReplaceFile(const QString&)
{
    return true;
}

bool TfmGlobalFileIO::ZipFiles(const QString& archive, const QStringList& files, QString* error)
{
    ZipActivate();
    Cancelled = false;
    QString stepFailure;
    try {
        FileStep(QStringLiteral("create"), archive);
        TZipWriter writer(archive, false);
        for (const QString& f : files)
            if (ZipReplaceFile(f))
                writer.AddFile(f, QFileInfo(f).fileName());
        int tenth = -1;
        const bool done = writer.Commit([&](int percent) {
            if (percent / 10 != tenth) {
                tenth = percent / 10;
                try {
                    FileStep(QStringLiteral("write"), archive);
                } catch (const std::exception& e) {
                    // Nothing may leave the archive writer's own code: the write stops and fails.
                    stepFailure = ErrorMessage(e);
                    return false;
                }
            }
            ZipProgress(percent, percent);
            return !Cancelled;
        });
        if (!stepFailure.isEmpty())
            throw Exception(stepFailure);
        return done && !Cancelled;
    } catch (const std::exception& e) {
        if (error)
            *error = ErrorMessage(e);
        else
            ZipError(archive, ErrorMessage(e));
        return false;
    }
}

QList<TZipEntryInfo> TfmGlobalFileIO::ListArchive(const QString& archive)
{
    ZipActivate();
    try {
        TZipReader reader(archive);
        return reader.Entries();
    } catch (const std::exception& e) {
        ResetBusyCursor();
        ShowInfoMessage(QStringLiteral("Verify %1 File").arg(MessageCaption), QStringLiteral("Error"),
                        QStringLiteral("Corrupted File Header.\n\n") + archive + QStringLiteral("\n\n") + ErrorMessage(e), 1);
        CancelOperation();
        return {};
    }
}

int TfmGlobalFileIO::UnZipFiles(const QString& archive, const QString& folder, const QStringList& masks)
{
    ZipActivate();
    Cancelled = false;
    std::unique_ptr<TZipReader> reader;
    try {
        reader = std::make_unique<TZipReader>(archive);
    } catch (const std::exception& e) {
        ResetBusyCursor();
        ShowInfoMessage(QStringLiteral("Verify %1 File").arg(MessageCaption), QStringLiteral("Error"),
                        QStringLiteral("Corrupted File Header.\n\n") + archive + QStringLiteral("\n\n") + ErrorMessage(e), 1);
        CancelOperation();
        return -1;
    }
    // Every entry is checked before anything is written.
    struct TTake {
        int Index;
        QString Name;
    };
    QList<TTake> take;
    QSet<QString> names;
    qint64 total = 0;
    const auto refuse = [&](const QString& why) {
        ResetBusyCursor();
        ShowInfoMessage(MessageCaption.isEmpty() ? ApplicationTitle() : MessageCaption, QStringLiteral("Error"),
                        QStringLiteral("The archive cannot be extracted safely, so nothing was taken out of it.\n\n") + archive
                            + QStringLiteral("\n\n") + why,
                        1);
        CancelOperation();
        return -1;
    };
    for (const TZipEntryInfo& e : reader->Entries()) {
        QString refusal;
        const QString base = ZipEntryBaseName(e, refusal);
        if (!refusal.isEmpty())
            return refuse(QStringLiteral("The entry \"%1\" is refused: %2.").arg(e.Name, refusal));
        if (base.isEmpty() || !MatchesAny(base, masks))
            continue;
        if (names.contains(base.toLower()))
            return refuse(QStringLiteral("Two entries would be extracted as \"%1\".").arg(base));
        if (e.Encrypted)
            return refuse(QStringLiteral("The entry \"%1\" is encrypted.").arg(e.Name));
        names.insert(base.toLower());
        take << TTake{e.Index, base};
        total += e.Size;
    }
    const QString target = WithSlash(folder);
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        return refuse(QStringLiteral("The folder %1 cannot be made.").arg(folder));
    const qint64 free = GetDriveFreeSpaceOf(folder);
    if (free >= 0 && total > free)
        return refuse(QStringLiteral("Its files take %1 bytes, more than the %2 bytes free in %3.").arg(total).arg(free).arg(folder));
    int extracted = 0;
    qint64 before = 0;
    for (const TTake& t : take) {
        if (Cancelled)
            break;
        const QString file = target + t.Name;
        UnZipBegin(file);
        const TZipEntryInfo& e = reader->Entries()[t.Index];
        try {
            const bool done = reader->Extract(t.Index, file, [&](qint64 bytes) {
                ZipProgress(e.Size > 0 ? int(bytes * 100 / e.Size) : 100, total > 0 ? int((before + bytes) * 100 / total) : 100);
                return !Cancelled;
            });
            if (!done)
                break;
            UnZipEnd(file, true);
            ++extracted;
        } catch (const std::exception& error) {
            UnZipEnd(file, false);
            if (!ZipError(file, ErrorMessage(error)))
                break;
        }
        before += e.Size;
    }
    return extracted;
}

// --- archives of one file -------------------------------------------------------------------------

bool ExtractFileFromZIP(const QString& zipFile, const QString& destinationFolder, QString& xmlFileName)
{
    PushBusyCursor();
    xmlFileName.clear();
    try {
        CreateGlobalFileIO();
        TfmGlobalFileIO* io = GlobalFileIO();
        io->DriveLetter = QFileInfo(zipFile).absolutePath();
        io->TargetFolder = WithSlash(QFileInfo(zipFile).absolutePath());
        io->Cancelled = false;
        io->LastXMLFileName.clear();
        QString folder = destinationFolder;
        while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
            folder.chop(1);
        const int extracted = io->UnZipFiles(zipFile, folder);
        PopBusyCursor();
        if (extracted <= 0)
            return false;
        xmlFileName = io->LastXMLFileName;
        return true;
    } catch (const std::exception& e) {
        ResetBusyCursor();
        ShowError(e, QStringLiteral("ExtractFileFromZIP()"));
        return false;
    }
}

void ZipSingleFile(const QString& sourceFile, const QString& zipFile, TProgressBar* progressBar)
{
    PushBusyCursor();
    try {
        if (QFileInfo(sourceFile).isFile()) {
            if (QFileInfo::exists(zipFile))
                QFile::remove(zipFile);
            CreateGlobalFileIO();
            TfmGlobalFileIO* io = GlobalFileIO();
            io->DriveLetter = QFileInfo(zipFile).absolutePath();
            io->TargetFolder = WithSlash(QFileInfo(zipFile).absolutePath());
            io->FirstMedia = true;
            io->OldArchivesDeleted = false;
            io->Cancelled = false;
            io->ProgressBar = progressBar;
            WaitForDrive(io->DriveLetter, io->MessageCaption, io->Cancelled);
            while (!io->Cancelled && !CheckDriveReady(io->DriveLetter, io->MessageCaption, io->Cancelled)) {
            }
            if (!io->Cancelled)
                io->ZipFiles(zipFile, {sourceFile});
            io->ProgressBar = nullptr;
        }
        PopBusyCursor();
    } catch (const std::exception& e) {
        ResetBusyCursor();
        ShowError(e, QStringLiteral("Writing ZIP file"));
    }
}
