#pragma once

#include <QtGlobal>

// What the engines did for this process so far: statements prepared and run and the rows they handed
// back, over every connection of both engines. Benches print it beside their times and tests check
// with it that a piece of work reads what it needs and not what merely lies beside it in the same
// tables (a reading that grows with the dataset shows as rows, or on the embedded engine as its own
// steps, growing with rows the work does not show).
struct TDbReadCounts {
    qint64 Prepared = 0; // statements the engines prepared (a text met anew on a connection)
    qint64 Runs = 0;     // statements run: a first step after a preparation or a reset
    qint64 Rows = 0;     // rows the statements handed back
    // The embedded engine's own steps of its statements (its virtual machine's operations, which a
    // scan takes for each row it passes and a keyed look-up a few times in all); 0 on the server.
    qint64 EngineSteps = 0;
    // Round trips of their own that server connections made to hear of other programs' commits.
    qint64 ChangeAsks = 0;

    TDbReadCounts operator-(const TDbReadCounts& before) const
    {
        return {Prepared - before.Prepared, Runs - before.Runs, Rows - before.Rows, EngineSteps - before.EngineSteps,
                ChangeAsks - before.ChangeAsks};
    }
};

TDbReadCounts DbReadCounts();

// What the engines report as they work.
namespace DbReadCounting {
void Prepared();
void Run();
void Row();
void EngineSteps(qint64 steps);
void ChangeAsked();
} // namespace DbReadCounting
