// The viticulture library's weather station routines reached from below it.

#include "Shared/Common/StationModelHooks.h"

#include "Shared/Shell/NotImplemented.h"

namespace {

TStationModelHooks& InstalledStationHooks()
{
    static TStationModelHooks hooks;
    return hooks;
}

} // namespace

void SetStationModelHooks(const TStationModelHooks& hooks)
{
    InstalledStationHooks() = hooks;
}

namespace StationModelHooks {

TDateTime GetStationModelEndTime(int gaugeID)
{
    return InstalledStationHooks().GetStationModelEndTime ? InstalledStationHooks().GetStationModelEndTime(gaugeID) : TDateTime(0);
}

bool RunWeatherStationConversion(int gaugeID, int pdkID, int perennialID, bool wait, const QString& cropCode, const QString& season,
                                 const QString& paddock)
{
    if (!InstalledStationHooks().RunWeatherStationConversion) {
        ShowNotImplemented();
        return false;
    }
    return InstalledStationHooks().RunWeatherStationConversion(gaugeID, pdkID, perennialID, wait, cropCode, season, paddock);
}

void SaveWeatherUpdateContext(int gaugeID, int pdkID, int perennialID, const QString& cropCode, const QString& season)
{
    if (InstalledStationHooks().SaveWeatherUpdateContext)
        InstalledStationHooks().SaveWeatherUpdateContext(gaugeID, pdkID, perennialID, cropCode, season);
}

bool BringInLoggerFile(int gaugeID, const QString& fileName)
{
    if (!InstalledStationHooks().BringInLoggerFile) {
        ShowNotImplemented();
        return false;
    }
    return InstalledStationHooks().BringInLoggerFile(gaugeID, fileName);
}

bool Installed()
{
    return bool(InstalledStationHooks().RunWeatherStationConversion);
}

} // namespace StationModelHooks
