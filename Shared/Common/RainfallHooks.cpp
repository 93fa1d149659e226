// The rainfall library's dialogs and rules reached from below it.

#include "Shared/Common/RainfallHooks.h"

#include "Shared/Shell/NotImplemented.h"

namespace {

// Built at first use, so installing the hooks does not depend on the order in which static objects
// are initialised.
TRainfallHooks& RainfallHookSet()
{
    static TRainfallHooks hooks;
    return hooks;
}

} // namespace

void SetRainfallHooks(const TRainfallHooks& hooks)
{
    // Copies the whole set over the previous one.
    RainfallHookSet() = hooks;
}

namespace RainfallHooks {

void ShowEnvironConfigLists(int page, bool allowBackdate)
{
    if (!RainfallHookSet().ShowEnvironConfigLists) {
        ShowNotImplemented();
        return;
    }
    RainfallHookSet().ShowEnvironConfigLists(page, allowBackdate);
}

bool AddRainStation(TDataSet* gauges)
{
    if (!RainfallHookSet().AddRainStation) {
        ShowNotImplemented();
        // False also keeps the caller from relying on the dataset's current row being a new
        // station.
        return false;
    }
    return RainfallHookSet().AddRainStation(gauges);
}

void SyncAllDailyTotalsToWeatherData(int clientID)
{
    if (RainfallHookSet().SyncAllDailyTotalsToWeatherData)
        RainfallHookSet().SyncAllDailyTotalsToWeatherData(clientID);
}

bool Installed()
{
    // Tests the synchronising entry alone; a set holding just the two dialogs counts as not
    // installed.
    return bool(RainfallHookSet().SyncAllDailyTotalsToWeatherData);
}

} // namespace RainfallHooks
