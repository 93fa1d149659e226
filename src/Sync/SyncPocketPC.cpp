#include "src/Sync/SyncPocketPC.h"

#include "src/Controls/kxProgress.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Xml/XmlDataFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

TSyncPocketPC::TSyncPocketPC(TSyncUtility* owner)
    : FOwner(owner)
{
}

QString TSyncPocketPC::GetLocalDataPath()
{
    if (FLocalDataPath.isEmpty()) {
        FLocalDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kxSync-XXXXXX"));
        if (!FLocalDir->isValid())
            throw ESyncError(QStringLiteral("Unable to make a folder in \"%1\"").arg(QDir::tempPath()));
        FLocalDataPath = FLocalDir->path() + QLatin1Char('/');
    }
    return FLocalDataPath;
}

bool TSyncPocketPC::FileExistOnRemote(const QString& path) const
{
    return QFileInfo(path).isFile();
}

void TSyncPocketPC::CopyFileFromRemote(const QString& remote, const QString& local) const
{
    QFile::remove(local);
    if (!QFile::copy(remote, local))
        throw ESyncError(QStringLiteral("File copy failed?  Is your handheld connected?"));
    if (!QFileInfo(local).isFile())
        throw ESyncError(QStringLiteral("The copied file was not found on your computer after copying finished?\r\n") + local);
}

void TSyncPocketPC::CopyFileToRemote(const QString& local, const QString& remote) const
{
    // Written beside the device's file and put in its place whole, so that the device never reads a
    // part of it.
    const QString part = remote + QStringLiteral(".part");
    QFile::remove(part);
    if (!QFile::copy(local, part))
        throw ESyncError(QStringLiteral("File copy failed.  Is your handheld connected?"));
    QFile::remove(remote);
    if (!QFile::rename(part, remote)) {
        QFile::remove(part);
        throw ESyncError(QStringLiteral("File copy failed.  Is your handheld connected?"));
    }
    if (!FileExistOnRemote(remote))
        throw ESyncError(QStringLiteral("The file was not found on the HandHeld after copying finished?\r\n") + remote);
}

void TSyncPocketPC::RunApplicationOnRemote(const QString& program, const QString& parameters) const
{
    try {
        if (!FOwner->PocketPCRemote)
            throw ESyncError(QString());
        FOwner->PocketPCRemote->RunApplication(program, parameters);
    } catch (const EAbort&) {
        throw;
    } catch (const Exception&) {
        throw ESyncError(QStringLiteral("Unable to run application \"%1\"").arg(program));
    }
}

bool TSyncPocketPC::Execute(TSyncExecuteMode)
{
    FFinished = false;
    if (FOwner->OnSyncStart)
        FOwner->OnSyncStart(this);
    FOwner->SetSyncSource(QStringLiteral("PocketPC"));
    try {
        // The exchange runs inside the progress window, which it closes when it ends.
        OpenProgress(QStringLiteral("Synchronising with PocketPC..."), QStringLiteral("Synchronising..."), 100, [this] { StartSync(); });
    } catch (...) {
        if (FOwner->OnSyncFinish)
            FOwner->OnSyncFinish(this);
        throw;
    }
    if (FOwner->OnSyncFinish)
        FOwner->OnSyncFinish(this);
    return FFinished;
}

void TSyncPocketPC::Import()
{
    FOwner->UpdateStatus(QStringLiteral("Copying from handheld..."));
    CopyFileFromRemote(GetRemoteFileName(), GetLocalFileName());
    FOwner->Archive(GetLocalFileName(), QString());
    ResetProgress(QStringLiteral("Transfering to database..."), 100);
    FOwner->UpdateStatus(QStringLiteral("Transfering to database..."));
    UpdateProgress(20);
    // The incoming tables are emptied and filled as one job: a failure leaves them as they were.
    TSyncUtility::InOneTransaction(FOwner->GetDatabase(), [this] {
        FOwner->EmptyIncomingTables();
        XMLtoDB(GetLocalFileName(), FOwner->DatabaseName, &FOwner->TablesToImport, FOwner->OnLog, {}, dbBorland);
    });
}

void TSyncPocketPC::StartSync()
{
    const auto close = qScopeGuard([] { CloseProgress(); });
    try {
        const TSyncExecuteMode mode = FOwner->ExecuteMode();
        if ((mode == exImportExport || mode == exImport) && FileExistOnRemote(GetRemoteFileName()))
            Import();
        if (FOwner->OnAllFilesRecieved) {
            FOwner->UpdateStatus(QStringLiteral("Processing..."));
            UpdateProgress(40);
            bool proceed = true;
            FOwner->OnAllFilesRecieved(FOwner, proceed);
            if (!proceed) {
                FOwner->AddLog(QStringLiteral("Application requested not to proceed after receiving files."));
            } else if (mode == exImportExport || mode == exExport) {
                FOwner->UpdateStatus(QStringLiteral("Transfering from database..."));
                UpdateProgress(55);
                DBtoXML(FOwner->DatabaseName, GetLocalFileName(), &FOwner->TablesToExport, FOwner->OnLog, {}, dbBorland);
                ResetProgress(QStringLiteral("Transfering to database..."), 100);
                CopyFileToRemote(GetLocalFileName(), GetRemoteFileName());
                if (FOwner->OnAllFilesSent)
                    FOwner->OnAllFilesSent(FOwner);
                FFinished = true;
            }
        } else {
            FOwner->AddLog(QStringLiteral("No event assigned to AllFilesReceived"));
        }
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& e) {
        FOwner->AddLog(QStringLiteral("Failed: ") + e.Message());
        MessageDlg(QStringLiteral("Sync failed - ") + e.Message(), mtError, mbOK);
    } catch (const std::exception& e) {
        FOwner->AddLog(QStringLiteral("Failed: ") + QString::fromUtf8(e.what()));
        MessageDlg(QStringLiteral("Sync failed - ") + QString::fromUtf8(e.what()), mtError, mbOK);
    }
}
