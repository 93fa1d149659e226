#pragma once

#include <QStringList>
#include <functional>

// The configuration copy of the viticulture-only mode, reached from below the set-up library (the
// client data steps, Merge Items): the set-up library installs it when it is loaded. Without it
// nothing is copied and the copy does not act.

// Option bit 0 of the copy: copy also on a dataset not yet marked promoted.
constexpr int vcForceUnpromoted = 1;

// Copies the master crop's (-999) rows of the named configuration tables (all six when none is named)
// to every grape variety of the current dataset, each variety's own rows replaced; acts only in the
// viticulture-only mode for an administrator, and copies nothing on a dataset not marked promoted
// unless the options force it. The copy is one transaction, the caller's when one is open: a failure
// is shown and gives false, and leaves every variety as it was (a caller whose transaction holds the
// copy rolls it back). True when the copy was made or had nothing to do; false when it failed or does
// not act (no message then).
bool VitiUpdateCropConfigurationItems(const QStringList& tables = {}, int options = 0);

// Whether the copy acts now: it is installed, the mode is on and the user is an administrator.
bool VitiConfigurationCopyActs();
// Whether the set-up library has installed the copy.
bool VitiConfigurationCopyInstalled();

struct TViticultureHooks {
    std::function<bool(const QStringList& tables, int options)> UpdateCropConfigurationItems;
    std::function<bool()> CopyActs;
};
// Installs the copy (an empty member: nothing is copied, the copy does not act).
void SetViticultureHooks(const TViticultureHooks& hooks);
