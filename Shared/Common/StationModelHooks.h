#pragma once

#include "src/Platform/Rtl/DateTime.h"

#include <QString>
#include <functional>

// The viticulture library's weather station routines that the libraries below it reach (the station
// page of the environment lists, the area page of the paddock wizard's disease-model operation): the
// viticulture library installs them when it is loaded. Until then no station has converted weather
// (0), a conversion does not run (false, with the program's "not implemented" notice) and nothing of
// an update is stored.
namespace StationModelHooks {

// The date and time up to which the station's weather was converted for the models; 0 when none.
TDateTime GetStationModelEndTime(int gaugeID);
// Converts the station's weather for the models, for a paddock, perennial planting, crop code, season
// and paddock name; wait: until the conversion program has ended. True when it ran and succeeded.
bool RunWeatherStationConversion(int gaugeID, int pdkID, int perennialID, bool wait, const QString& cropCode, const QString& season,
                                 const QString& paddock);
// Stores the station, paddock, planting, crop code and season of the last successful update.
void SaveWeatherUpdateContext(int gaugeID, int pdkID, int perennialID, const QString& cropCode, const QString& season);
// Brings a weather logger's export in beside the station's weather, checked whole first; every outcome
// is told. True when the file is in the station's folder.
bool BringInLoggerFile(int gaugeID, const QString& fileName);
// Whether the viticulture library installed its routines.
bool Installed();

} // namespace StationModelHooks

struct TStationModelHooks {
    std::function<TDateTime(int gaugeID)> GetStationModelEndTime;
    std::function<bool(int gaugeID, int pdkID, int perennialID, bool wait, const QString& cropCode, const QString& season, const QString& paddock)>
        RunWeatherStationConversion;
    std::function<void(int gaugeID, int pdkID, int perennialID, const QString& cropCode, const QString& season)> SaveWeatherUpdateContext;
    std::function<bool(int gaugeID, const QString& fileName)> BringInLoggerFile;
};
// Installs the viticulture library's routines (an empty member keeps the answer without it).
void SetStationModelHooks(const TStationModelHooks& hooks);
