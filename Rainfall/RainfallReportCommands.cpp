// The main window's rainfall reports: the daily weather data browsed or printed, the daily and weekly
// totals, the monthly totals (tag 1) and growing-season rainfall (tag 2) reports over years, the
// irrigation reports by crops and by paddocks; and the rain graphs the graph chooser offers.

#include "Rainfall/RainfallReports.h"
#include "Rainfall/Rain_Frequencies.h"
#include "Rainfall/Rainfall.h"
#include "Rainfall/RainfallCharts.h"
#include "Rainfall/gra_DailyWeather.h"
#include "Rainfall/rep_IrriRecs.h"
#include "Rainfall/qrep_Daytotal.h"
#include "Rainfall/qrep_WeeklyTotals.h"
#include "Reports/RainfallGraphHooks.h"
#include "Shared/Shell/Scafold.h"
#include "src/Platform/Rtl/Component.h"
#include "src/Platform/Rtl/DateTime.h"

namespace {

const bool RainfallReportCommandsRegistered = [] {
    RegisterAreaCommand(QStringLiteral("Daily1Click"), [](TScafoldForm&, TObject*) { ShowWeatherDataBrowse(QString()); });
    RegisterAreaCommand(QStringLiteral("Daily2Click"), [](TScafoldForm&, TObject*) { ShowWeatherDataReportForYear(QString()); });
    RegisterAreaCommand(QStringLiteral("DailyTotalsChart1Click"), [](TScafoldForm&, TObject*) { ShowDailyTotalsReport(QString(), QString()); });
    RegisterAreaCommand(QStringLiteral("WeeklyTotalsReport1Click"), [](TScafoldForm&, TObject*) { ShowWeeklyTotalsReport(QString(), QString()); });
    RegisterAreaCommand(QStringLiteral("MonthlyTotalsChart1Click"), [](TScafoldForm&, TObject* sender) {
        const auto* item = dynamic_cast<TComponent*>(sender);
        int year = 0, month = 0, day = 0;
        DecodeDate(Date(), year, month, day);
        ShowRainfallReportForYears(item && item->Tag() == 2 ? 2 : 1, QString(), QString::number(year));
    });
    // The irrigation reports of the crop reports menu and of the paddock reports menu.
    RegisterAreaCommand(QStringLiteral("IrrigationReports2Click"), [](TScafoldForm&, TObject*) { ShowIrrigationReports(true); });
    RegisterAreaCommand(QStringLiteral("IrrigationReports3Click"), [](TScafoldForm&, TObject*) { ShowIrrigationReports(false); });
    // The rain graphs of the graph chooser.
    TRainfallGraphHooks graphs;
    graphs.ShowDailyWeatherGraph = [] { ShowDailyWeatherGraphs(); };
    graphs.ShowMonthTotsGraph = [] { ShowMonthTotalsCharts(); };
    graphs.ShowCumulativeMonthTotsGraph = [] { ShowCumulativeMonthTotals(); };
    graphs.ShowRainPatternGraph = [] { ShowRainMonthPattern(); };
    graphs.ShowAnnualTotsGraph = [] { ShowAnnualRainTotals(); };
    graphs.ShowAnnualMonthTotsGraph = [] { ShowAnnualMonthTotals(); };
    graphs.ShowDecilesGraph = [] {
        int start = 4, stop = 10;
        GetGrowingSeasonMonths(start, stop);
        ShowRainDecilesChart(start, stop);
    };
    graphs.ShowRainFrequenciesGraph = [](bool cumulative) { ShowRainFrequencies(cumulative); };
    SetRainfallGraphHooks(graphs);
    return true;
}();

} // namespace
