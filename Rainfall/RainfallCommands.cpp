// The main window's commands of the environment lists, and the rainfall routines that the libraries
// below this one reach through the rainfall hooks, installed when the library is loaded.

#include "Rainfall/Rainfall.h"
#include "Rainfall/frmEnvironConfigLists.h"
#include "Rainfall/frmRainStations.h"
#include "Rainfall/frmRainfall.h"
#include "Rainfall/frmRainGaugeMaint.h"
#include "Shared/Common/RainfallHooks.h"
#include "Shared/Shell/Scafold.h"

namespace {

const bool RainfallCommandsRegistered = [] {
    RegisterAreaCommand(QStringLiteral("Pump1Click"), [](TScafoldForm& main, TObject*) {
        ShowEnvironConfigLists(epWater, true);
        main.RefreshMainPanelView();
    });
    RegisterAreaCommand(QStringLiteral("WeatherStationsList1Click"), [](TScafoldForm& main, TObject*) {
        ShowEnvironConfigLists(epStations, true);
        main.RefreshMainPanelView();
    });
    // The rainfall recording screen, from the menu entries and the tool button, on the newest year of
    // the first station.
    for (const char* command : {"Rainfall1Click", "RainfallButtonClick"})
        RegisterAreaCommand(QLatin1String(command), [](TScafoldForm& main, TObject*) {
            ShowRainfallRecording(rpWeather, -1, -1);
            main.RefreshMainPanelView();
        });
    RegisterAreaCommand(QStringLiteral("Rainfall3Click"), [](TScafoldForm& main, TObject*) {
        ShowWeatherStations();
        main.RefreshMainPanelView();
    });
    SetRainfallHooks({[](int page, bool allowBackdate) { ShowEnvironConfigLists(page, allowBackdate); },
                      [](TDataSet* gauges) { return AddRainStation(gauges); },
                      [](int clientID) { SyncAllDailyTotalsToWeatherData(clientID); }});
    return true;
}();

} // namespace
