#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

// The larger-font run of a suite checks again, at the larger font, every window state its design-font
// run checked, but runs only as many of the suite's tests as show them all. The design-font run
// records, for each test, the states of the windows it checked (LayoutPrintOf of
// src/Platform/Vcl/Layout.h, as two digests: Key, what is the same at both fonts, and Identity, the key
// with the window's bounds at the design font) and how long the test took; the larger-font run reads
// the record, runs the cheapest tests that show every recorded state, and fails when one of them does
// not show a state again. How it stays as strict as a whole run: tests/README.md ("The larger-font
// run").

struct TCoverState {
    QString Identity; // digest of the key and the bounds at the design font: the states to cover
    QString Key;      // digest of what is the same at both fonts: what the larger run sees again
    QString Label;    // the window and when it was checked, for the messages
};

struct TCoverTest {
    QString Name;         // Suite.Test, as a filter names it
    qint64 Ms = 0;        // its time in the design-font run
    bool AsksFont = false; // asks which font it runs at (AtDesignFont): always run
    QList<int> States;    // indexes into TCoverRecord::States
};

struct TCoverRecord {
    QString Build;  // the executable, its libraries and the checkout it ran from (CoverBuildIdentity)
    double Scale = 0; // the larger run's font scale the texts were measured at
    QList<TCoverState> States;
    QList<TCoverTest> Tests; // in run order
};

QString WriteCoverRecord(const TCoverRecord& record);
// Nothing when the text is not a whole record (damaged, cut short, of another version).
std::optional<TCoverRecord> ReadCoverRecord(const QString& text);

// What a larger-font run runs: the whole suite (with the reason), or the chosen tests in run order,
// each with the keys of the states it is to show again.
struct TCoverChoice {
    bool Whole = true;
    QString Reason;
    QStringList Tests;
    QHash<QString, QSet<QString>> Expected;
};
struct TCoverRun {
    QString Build;          // the identity of the running build
    double Scale = 0;       // the running font scale
    QStringList Tests;      // the tests the executable holds, in run order
    bool WholeAsked = false; // TAV_LARGER_FONT_WHOLE, or a filter of the caller's own
};
// Whole when there is no whole record, the record is of another build, font scale or list of tests;
// else the tests that always run and the fewest seconds of the others that cover every recorded state
// (greedy, by states newly covered per second, then any chosen test that the others make redundant
// dropped, dearest first).
TCoverChoice ChooseTests(const std::optional<TCoverRecord>& record, const TCoverRun& run);

// A recorded state that a chosen test did not show again, and every test of the record that showed it.
struct TCoverMiss {
    QString Test;
    QString Label;
    QStringList ShownBy;
};
// shown: the keys of the states each test showed in the larger run.
QList<TCoverMiss> MissedStates(const TCoverRecord& record, const TCoverChoice& choice, const QHash<QString, QSet<QString>>& shown);

// A filter of GoogleTest that runs exactly these tests.
QString TestFilter(const QStringList& tests);
