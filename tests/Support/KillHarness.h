#pragma once

// A job killed at every row it writes, on both engines, as a crash or a power cut would end the program:
// the job runs in a child process (forked with every connection closed) that dies at its n-th row
// written, for n from 1 to the job's last row; the parent then opens the databases as the program opens
// them and compares every row of every table with the rows before the job and after the whole job. A
// trial must find one of the two.
//
// Rows are counted by a trigger on every table of the compared databases: on SQLite one that calls the
// process's kx_row(), which ends the child with SIGKILL at its row (FaultInjection.h); on the server one
// that counts in a sequence and, at the row, holds the child's session while the parent ends the child
// with SIGKILL and then the session, so that nothing of the open transaction can be committed.
//
// Between trials every file of the run's folder (the databases, the registry's hives) is put back; on
// the server the tables of the compared schemas that a statement wrote, and their counters, are.
// Columns that two whole runs of the job write differently (a row's URI, a time of day) are left out of
// the comparison and named.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace TestSupport {

struct TKillTarget {
    // The folder of the run's files: every file in it is put back between trials.
    QString Folder;
    // The databases of the session compared, by their DatabaseName ("TavLocal", "TAVCBLocal").
    QStringList Compared;
    // On the server: the database's descriptor and the schemas of the compared databases; empty on SQLite.
    QString Server;
    QStringList ServerSchemas;
    // Closes every connection of the process to those databases (the session's, the configuration
    // store's), before a child is started and before files are put back.
    std::function<void()> CloseAll;
    // Tables of settings ("TAVCBLocal/Config") with the columns that find a setting: the program keeps
    // some (the choices a page remembers) as the page is left, whether or not its job is finished, and
    // may change one several times on the way; a setting the whole job leaves as it was must be found
    // as before, the others may be found at any value.
    std::vector<std::pair<QString, QStringList>> Settings;
    // Counters ("TavLocal/Formulae", "PrimaryID") whose values may be found anywhere from before to
    // after: a page takes numbers of a counter as lines are made, before its job is finished (as a job
    // the user cancels leaves the numbers it took unused). The other columns of their rows are compared.
    std::vector<std::pair<QString, QStringList>> Counters;
};

// What the trials of one job found.
struct TKillRound {
    QString Job;
    // The rows the whole job writes.
    int Writes = 0;
    int Trials = 0;
    int AsBefore = 0;
    int AsAfter = 0;
    int Failures = 0;
    // A line per failure: where the child died and the tables found as neither.
    QStringList Reports;
    // "Table.Column" left out of the comparison.
    QStringList Unsettled;
};

// The rows a round kills at: every row from 1 to writes when the environment's TAV_KILL_ROUND is "full";
// a number there spreads that many rows over the job; otherwise the first, a middle and the last row.
std::vector<int> KillPoints(int writes);

// One job's round on the databases of the target, as they stand when the round starts.
class TKillHarness {
public:
    explicit TKillHarness(TKillTarget target);
    ~TKillHarness();
    TKillHarness(const TKillHarness&) = delete;
    TKillHarness& operator=(const TKillHarness&) = delete;

    // Runs the job twice whole (the rows after it, its count of rows, the unsettled columns), then once
    // for each kill point; the databases end as they were before the job. The job is run in the child
    // as a person enters it; a test failure there fails the whole run (reported as a failure).
    TKillRound Run(const QString& name, const std::function<void()>& job);

    // The rounds as a table, one line per job: job, engine, rows, trials, as before, as after, failures.
    static QString Table(const std::vector<TKillRound>& rounds, const QString& engine);

private:
    struct TImpl;
    std::unique_ptr<TImpl> F;
};

} // namespace TestSupport
