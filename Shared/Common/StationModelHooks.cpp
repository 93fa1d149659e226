// The viticulture library's weather station routines reached from below it.

#include "Shared/Common/StationModelHooks.h"

#include "Shared/Shell/NotImplemented.h"

namespace {

TStationModelHooks& Hooks()
{
    static TStationModelHooks hooks;
    return hooks;
}

} // namespace

void SetStationModelHooks(const TStationModelHooks& hooks)
{
    Hooks() = hooks;
}

namespace StationModelHooks {

TDateTime GetStationModelEndTime(int gaugeID)
{
    return Hooks().GetStationModelEndTime ? Hooks().GetStationModelEndTime(gaugeID) : TDateTime(0);
}

bool RunWeatherStationConversion(int gaugeID, int pdkID, int perennialID, bool wait, const QString& cropCode, const QString& season,
                                 const QString& paddock)
{
    if (!Hooks().RunWeatherStationConversion) {
        ShowNotImplemented();
        return false;
    }
    return Hooks().RunWeatherStationConversion(gaugeID, pdkID, perennialID, wait, cropCode, season, paddock);
}

void SaveWeatherUpdateContext(int gaugeID, int pdkID, int perennialID, const QString& cropCode, const QString& season)
{
    if (Hooks().SaveWeatherUpdateContext)
        Hooks().SaveWeatherUpdateContext(gaugeID, pdkID, perennialID, cropCode, season);
}

bool Installed()
{
    return bool(Hooks().RunWeatherStationConversion);
}

} // namespace StationModelHooks
