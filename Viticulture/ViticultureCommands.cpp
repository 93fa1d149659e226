// The main window's viticulture commands, and the weather station routines that the libraries below
// this one reach through the station model hooks, installed when the library is loaded.

#include "Shared/Common/StationModelHooks.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Scafold.h"
#include "Viticulture/TendroWeather.h"
#include "Viticulture/fmCropSeasonEstimates.h"
#include "Viticulture/fmTendroCMonWizard.h"

namespace {

const bool ViticultureCommandsRegistered = [] {
    RegisterAreaCommand(QStringLiteral("CropSeasonEstimates1Click"), [](TScafoldForm&, TObject*) {
        if (ProgramOptions.VitOnly)
            ShowCropSeasonEstimates();
    });
    RegisterAreaCommand(QStringLiteral("TendroRecommendations1Click"), [](TScafoldForm& main, TObject*) {
        main.RunGuarded(true, [] { ShowPestsAndDiseasesModels(); });
    });
    RegisterAreaCommand(QStringLiteral("WeatherStationModel1Click"), [](TScafoldForm& main, TObject*) {
        ShowWeatherStationModel();
        main.RefreshMainPanelView();
    });
    SetStationModelHooks({[](int gaugeID) { return GetStationModelEndTime(gaugeID); },
                          [](int gaugeID, int pdkID, int perennialID, bool wait, const QString& cropCode, const QString& season, const QString& paddock) {
                              return RunWeatherStationConversion(gaugeID, pdkID, perennialID, wait, cropCode, season, paddock);
                          },
                          [](int gaugeID, int pdkID, int perennialID, const QString& cropCode, const QString& season) {
                              SaveLastWeatherStationSettings(gaugeID, pdkID, perennialID, cropCode, season);
                          },
                          [](int gaugeID, const QString& fileName) { return BringInLoggerFile(gaugeID, fileName); }});
    return true;
}();

} // namespace
