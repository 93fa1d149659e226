#pragma once

// What the kill tests of this folder share: the databases a livestock job writes as the harness
// compares and puts them back, and the table of the run's rounds printed when the run ends (and written
// to the file TAV_KILL_REPORT names).

#include "src/Db/ConfigFiler.h"
#include "tests/Livestock/Entry/PagePostings.h"
#include "tests/Support/KillHarness.h"
#include "tests/Support/ServerTestSupport.h"

#include <QFile>
#include <cstdio>
#include <vector>

inline std::vector<TestSupport::TKillRound>& KillRounds()
{
    static std::vector<TestSupport::TKillRound> rounds;
    return rounds;
}

class TKillRoundsTable : public ::testing::Environment {
public:
    void TearDown() override
    {
        if (KillRounds().empty())
            return;
        const QString table =
            TestSupport::TKillHarness::Table(KillRounds(), TestSupport::ServerRun() ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite"));
        std::printf("\n%s\n", table.toUtf8().constData());
        const QString file = qEnvironmentVariable("TAV_KILL_REPORT");
        if (!file.isEmpty()) {
            QFile out(file);
            if (out.open(QIODevice::WriteOnly | QIODevice::Append))
                out.write((table + QLatin1Char('\n')).toUtf8());
        }
    }
};
inline const auto* const KillRoundsTable = ::testing::AddGlobalTestEnvironment(new TKillRoundsTable);

// The postings' fixture with the databases a livestock job writes as the harness compares and puts
// them back: the dataset and the clients-and-budgets database, with the folder of the run's files. The
// configuration store's rows are settings (the wizard keeps the activity, farm and stock type last
// chosen as its pages are left); the record counter is a counter (a treatment's line takes its batch
// number as the line is made).
class KillFixture : public PagePostings {
protected:
    // The main window and the livestock diary opened once and closed again before the round: what their
    // opening writes (the program options' activities, the settings of the window) stands before the job.
    void OpenTheWindowsOnce()
    {
        ASSERT_NE(Diary(), nullptr);
        delete LSDiaryForm();
        delete MainWindow;
        MainWindow = nullptr;
    }
    TestSupport::TKillTarget KillTarget()
    {
        TestSupport::TKillTarget target;
        target.Folder = folder.Path();
        target.Compared = {QStringLiteral("TavLocal"), QStringLiteral("TAVCBLocal")};
        if (OnServer()) {
            target.Server = Server->Descriptor();
            target.ServerSchemas = {QStringLiteral("public"), QStringLiteral("tavclientsandbudgets")};
        }
        const QStringList key{QStringLiteral("ClientID"), QStringLiteral("UserName"), QStringLiteral("Domain")};
        target.Settings = {{QStringLiteral("TavLocal/Config"), key}, {QStringLiteral("TAVCBLocal/Config"), key}};
        target.Counters = {{QStringLiteral("TavLocal/Formulae"), {QStringLiteral("PrimaryID")}}};
        target.CloseAll = [] {
            for (const TConfigLocation location : {clPrivate, clUser, clDataset, clSystem})
                CloseConfigDatabase(location);
        };
        return target;
    }
};
