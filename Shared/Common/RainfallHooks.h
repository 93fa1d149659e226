#pragma once

#include <functional>

class TDataSet;

// The rainfall library's dialogs and rules that the libraries below it reach (the paddock set-up's
// new-station button, the client data step of the daily weather rows): the rainfall library installs
// them when it is loaded; until then each shows the program's "not implemented" notice and gives the
// answer stated. The libraries above the rainfall library call its routines directly.
namespace RainfallHooks {

// The environment lists on a page (0 water sources, 1 weather and rainfall stations, 2 irrigation
// valves), the water sources' back-dating offered when asked. Without the rainfall library: the
// notice.
void ShowEnvironConfigLists(int page, bool allowBackdate);
// The station dialog adding a station to the open RainGauges dataset: true when it was posted, with
// the dataset on the new station. Without the rainfall library: the notice; nothing added (false).
bool AddRainStation(TDataSet* gauges);
// Every day row of the client (0 or less: the current one) into the daily weather rows, in one
// transaction. Without the rainfall library: nothing (Installed says so, and the client data step
// that calls it stays out of the run, its done-flag unset).
void SyncAllDailyTotalsToWeatherData(int clientID);
// Whether the rainfall library installed its routines.
bool Installed();

} // namespace RainfallHooks

struct TRainfallHooks {
    std::function<void(int page, bool allowBackdate)> ShowEnvironConfigLists;
    std::function<bool(TDataSet* gauges)> AddRainStation;
    std::function<void(int clientID)> SyncAllDailyTotalsToWeatherData;
};
// Installs the rainfall library's routines (an empty member keeps the notice).
void SetRainfallHooks(const TRainfallHooks& hooks);
