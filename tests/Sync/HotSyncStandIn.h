#pragma once

// The Palm and its HotSync manager as the tests play them: the Palm's tables are dBase files of a
// folder of its own; a HotSync (HotSync()) reports its start, then each command the exchange gave
// completes in turn, then the HotSync ends. The commands are recorded in their order.

#include "src/Sync/SyncUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringList>

class THotSyncStandIn : public THotSyncControl {
public:
    explicit THotSyncStandIn(QString palmFolder) : Palm(std::move(palmFolder)) {}

    QString Palm;
    QString User = QStringLiteral("Grower");
    QString Creator = QStringLiteral("TAVp");
    bool Enabled = false;
    // "get <file> <creator>" and "put <file> <creator>".
    QStringList Commands;
    // Commands (counted from 1) that the Palm reports as failed.
    QList<int> Failing;

    void SetEnabled(bool enabled) override { Enabled = enabled; }
    QString PilotUserName() const override { return User; }
    QString CreatorString() const override { return Creator; }
    int CmdType() const override { return 7; }
    void GetTableFromPalmPilot(const QString& fileName, const QString& creator, const QString&) override
    {
        Commands << QStringLiteral("get ") + QFileInfo(fileName).fileName() + QLatin1Char(' ') + creator;
        QFile::remove(fileName);
        QFile::copy(Palm + QLatin1Char('/') + QFileInfo(fileName).fileName(), fileName);
        FPending << Commands.size();
    }
    void CopyTableToPalmPilot(const QString& fileName, const QString& creator, const QString&) override
    {
        Commands << QStringLiteral("put ") + QFileInfo(fileName).fileName() + QLatin1Char(' ') + creator;
        const QString onPalm = Palm + QLatin1Char('/') + QFileInfo(fileName).fileName();
        QFile::remove(onPalm);
        QFile::copy(fileName, onPalm);
        FPending << Commands.size();
    }

    // One HotSync, while the control is enabled.
    void HotSync()
    {
        Fire(1, 1);
        while (!FPending.isEmpty()) {
            const int command = FPending.takeFirst();
            Fire(3, Failing.contains(command) ? 0 : 1);
        }
        Fire(2, 1);
    }

private:
    void Fire(int status, int parameter)
    {
        if (Enabled && OnHotSyncStatus)
            OnHotSyncStatus(this, status, parameter);
    }
    QList<int> FPending;
};

// The control the component makes and frees for one exchange: it hands everything to the test's
// stand-in, which outlives it.
class THotSyncLink : public THotSyncControl {
public:
    explicit THotSyncLink(THotSyncStandIn& target) : FTarget(target)
    {
        FTarget.OnHotSyncStatus = [this](TObject*, int status, int parameter) {
            if (OnHotSyncStatus)
                OnHotSyncStatus(this, status, parameter);
        };
    }
    ~THotSyncLink() override { FTarget.OnHotSyncStatus = nullptr; }
    void SetEnabled(bool enabled) override { FTarget.SetEnabled(enabled); }
    QString PilotUserName() const override { return FTarget.PilotUserName(); }
    QString CreatorString() const override { return FTarget.CreatorString(); }
    int CmdType() const override { return FTarget.CmdType(); }
    void GetTableFromPalmPilot(const QString& fileName, const QString& creator, const QString& library) override
    {
        FTarget.GetTableFromPalmPilot(fileName, creator, library);
    }
    void CopyTableToPalmPilot(const QString& fileName, const QString& creator, const QString& library) override
    {
        FTarget.CopyTableToPalmPilot(fileName, creator, library);
    }

private:
    THotSyncStandIn& FTarget;
};
