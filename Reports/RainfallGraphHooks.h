#pragma once

#include <functional>

// The rainfall and weather graphs that the graph chooser of this library offers in its rain category:
// the rainfall library installs them when it is loaded; a graph it has not installed shows the
// program's "not implemented" notice.
struct TRainfallGraphHooks {
    std::function<void()> ShowDailyWeatherGraph;
    std::function<void()> ShowMonthTotsGraph;
    std::function<void()> ShowCumulativeMonthTotsGraph;
    std::function<void()> ShowRainPatternGraph;
    std::function<void()> ShowAnnualTotsGraph;
    std::function<void()> ShowAnnualMonthTotsGraph;
    // The deciles of the growing-season rainfall, for the dataset's growing season.
    std::function<void()> ShowDecilesGraph;
    std::function<void(bool cumulative)> ShowRainFrequenciesGraph;
};
// Installs the rainfall library's graphs (an empty member keeps the notice).
void SetRainfallGraphHooks(const TRainfallGraphHooks& hooks);
// The graphs as installed.
const TRainfallGraphHooks& RainfallGraphHooks();
