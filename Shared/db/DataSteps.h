#pragma once

#include "src/Db/ConfigFiler.h"

#include <QString>
#include <functional>
#include <vector>

class TProgressBar;

// The named data steps that bring a dataset's standard data up to the running version. A step is a
// name and a routine; a named step's name is the key of its done-flag in the configuration store, an
// unnamed step runs every time. The step text of a step is "." + its name + "()".
struct TDataStep {
    QString Name{};
    std::function<void()> Routine{};
    // In place of Routine, a step that commits its own work and answers whether it was done: its
    // done-flag is set only when it answers true, never when it fails, so a step that could not do its
    // work yet (or whose work was rolled back) runs again on the next run.
    std::function<bool()> Attempt{};
};
using TDataStepList = std::vector<TDataStep>;

// How a list of steps is run: under a routine name (the debug-log context and the head of every error
// line), with done-flags in a location, and the error report's own text (its "%s" the program's title
// and then the maker's name).
struct TDataStepRun {
    QString RoutineName;
    TConfigLocation Location = clSystem;
    QString ReportText;
    // Named steps run even when done.
    bool Force = false;
    TProgressBar* Progress = nullptr;
};

// Runs the steps in order: a named step that is done is skipped unless forced; a step that runs is
// marked done whether it returns or fails (an attempt step only when it answers that it was done); after each step that returns the progress bar shows the
// share of steps done. A step that fails is logged and listed and the next one follows; at the end
// the listed failures are reported at once (ReportDataStepErrors) and the run ends with the silent
// abort, so that nobody is left thinking the dataset was brought up to date.
void RunDataSteps(const TDataStepRun& run, const TDataStepList& steps);

// The report of the failed data steps: the report text, then the advice to contact the maker, in a
// Yes/No/Cancel box under the caption and the title "Error". Yes shows the whole error list in the
// error trap under the context, which offers the error report.
void ReportDataStepErrors(const QString& caption, const QString& reportText, const QString& errorList, const QString& errorListContext);

// The maker's name in the program's messages.
QString MakerName();
// The stored-query database inside a statement of the current dataset, after the word IN: the
// quoted path of the alias TavQueries.
QString QueriesDatabaseInSQL();
