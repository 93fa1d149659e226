#pragma once

#include "src/Platform/Rtl/Object.h"
#include "src/Sync/SyncUtils.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

// The Pocket PC exchange: one XML data file, "SyncData.xml", read from and written to the device's
// folder (the component's RemoteDataPath). The data received is archived, then read into the tables
// of TablesToImport in one transaction with their emptying; once the host has taken it, the tables
// of TablesToExport are written back to the device.
class TSyncPocketPC : public TObject {
public:
    explicit TSyncPocketPC(TSyncUtility* owner);
    virtual ~TSyncPocketPC() = default;

    // True when the data for the device was written; failures are logged and shown.
    bool Execute(TSyncExecuteMode mode);
    // The exchange, run inside the progress window; it closes the window when it ends.
    void StartSync();

    bool FileExistOnRemote(const QString& path) const;
    void CopyFileFromRemote(const QString& remote, const QString& local) const;
    void CopyFileToRemote(const QString& local, const QString& remote) const;
    // Starts a program on the device through the component's PocketPCRemote; a failure (or no remote
    // functions) raises ESyncError "Unable to run application "<program>"".
    void RunApplicationOnRemote(const QString& program, const QString& parameters) const;
    QString GetLocalDataPath();
    QString GetLocalFileName() { return GetLocalDataPath() + FFileName; }
    QString GetRemoteFileName() const { return FOwner->RemoteDataPath() + FFileName; }

private:
    void Import();

    bool FFinished = false;
    // The exchange's own folder under the user's temporary folder, removed with the worker.
    std::unique_ptr<QTemporaryDir> FLocalDir;
    QString FLocalDataPath;
    QString FFileName = QStringLiteral("SyncData.xml");
    TSyncUtility* FOwner;
};
