// The viticulture library's weather station routines reached from below it.

#include "Shared/Common/StationModelHooks.h"

#include "Shared/Shell/NotImplemented.h"

namespace {

TStationModelHooks& StationHooks()
{
    static TStationModelHooks hooks;
    return hooks;
}

} // namespace

void SetStationModelHooks(const TStationModelHooks& hooks)
{
    StationHooks() = hooks;
}

namespace StationModelHooks {

TDateTime GetStationModelEndTime(int gaugeID)
{
    return StationHooks().GetStationModelEndTime ? StationHooks().GetStationModelEndTime(gaugeID) : TDateTime(0);
}

bool RunWeatherStationConversion(int gaugeID, int pdkID, int perennialID, bool wait, const QString& cropCode, const QString& season,
                                 const QString& paddock)
{
    if (!StationHooks().RunWeatherStationConversion) {
        ShowNotImplemented();
        return false;
    }
    return StationHooks().RunWeatherStationConversion(gaugeID, pdkID, perennialID, wait, cropCode, season, paddock);
}

void SaveWeatherUpdateContext(int gaugeID, int pdkID, int perennialID, const QString& cropCode, const QString& season)
{
    if (StationHooks().SaveWeatherUpdateContext)
        StationHooks().SaveWeatherUpdateContext(gaugeID, pdkID, perennialID, cropCode, season);
}

bool Installed()
{
    return bool(StationHooks().RunWeatherStationConversion);
}

} // namespace StationModelHooks
