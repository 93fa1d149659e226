#include "Shared/Shell/NotImplemented.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/TavMessage.h"
#include "src/Platform/Vcl/Forms.h"

#include <QSet>
#include <algorithm>

void ShowNotImplemented()
{
    ShowInfoMessage(Application->Title(), QStringLiteral("Please Note"), QStringLiteral("Function has not been implemented yet."),
                    5, 2);
}

namespace {

// The notice of a routine called for every field, record or opening: once per run.
void ShowNotImplementedOnce(const char* routine)
{
    static QSet<QString> shown;
    const QString name = QString::fromLatin1(routine);
    if (shown.contains(name))
        return;
    shown.insert(name);
    ShowNotImplemented();
}

} // namespace

bool RunChemDBMaintenance(const QString&)
{
    ShowNotImplemented();
    return false;
}

bool CheckForChemDBUpdate()
{
    ShowNotImplemented();
    return false;
}

void DoReportOptionsSelection(const QString&, int)
{
    ShowNotImplemented();
}

void ShowContactDetails(TComponent*)
{
    ShowNotImplemented();
}

void ShowMRLHostsDlg(const QString&, const QString&)
{
    ShowNotImplemented();
}

void ShowChemDBScreenSettings()
{
    ShowNotImplemented();
}

bool ShowAnimalRecordsTool(const QString&)
{
    ShowNotImplemented();
    return false;
}

void ServerEditionClientListImport()
{
    ShowNotImplemented();
}

bool RunDatasetExchangeJob(int)
{
    ShowNotImplemented();
    return false;
}

void ExportDatasetColumns(TDataSet*, const QStringList&)
{
    ShowNotImplemented();
}

void ShowPetioleNutrientRecommendations(int) { ShowNotImplemented(); }

void ShowSupplyDemandGraph(TMasterObj*) { ShowNotImplemented(); }
void ShowPastureCoverGraph(TMasterObj*) { ShowNotImplemented(); }
void ShowPBReports(TMasterObj*) { ShowNotImplemented(); }

bool ShowPBApplySuppFeeds(TPaddockObj*, TDateTime)
{
    ShowNotImplemented();
    return false;
}

bool EditTextFile(const QString&, bool)
{
    ShowNotImplemented();
    return false;
}
bool ImportRainfallFile(const QString&, int)
{
    ShowNotImplemented();
    return false;
}
void ShowRainfallExport(const QString&) { ShowNotImplemented(); }

void CalculateStationSpringRainfall(int)
{
    ShowNotImplemented();
}

void ChooseStationModelLocation(int)
{
    ShowNotImplemented();
}

TDateTime GetStationModelEndTime(int)
{
    ShowNotImplementedOnce("GetStationModelEndTime");
    return 0;
}

bool RunWeatherStationConversion(int, int, int, bool, const QString&, const QString&, const QString&)
{
    ShowNotImplemented();
    return false;
}

void SaveWeatherUpdateContext(int, int, int, const QString&, const QString&)
{
    ShowNotImplemented();
}

void RunFinancialPdkSummaryReport(int, bool, bool, TDateTime, TDateTime)
{
    ShowNotImplemented();
}

void ShowAnnualPaddockSummaryReports(int, int, int, int)
{
    ShowNotImplemented();
}

void ExportBudgetToAccounting(int)
{
    ShowNotImplemented();
}

void ShowOrchardLayoutReport(const QString&)
{
    ShowNotImplemented();
}
