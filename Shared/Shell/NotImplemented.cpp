#include "Shared/Shell/NotImplemented.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/TavMessage.h"
#include "src/Platform/Vcl/Forms.h"

#include <algorithm>

void ShowNotImplemented()
{
    ShowInfoMessage(Application->Title(), QStringLiteral("Please Note"), QStringLiteral("Function has not been implemented yet."),
                    5, 2);
}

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

void ServerEditionClientListImport()
{
    ShowNotImplemented();
}

bool RunDatasetExchangeJob(int)
{
    ShowNotImplemented();
    return false;
}

bool PrepareImportDatasetPage(int)
{
    ShowNotImplemented();
    return false;
}

bool DoAccountingDataExchange(const QString&)
{
    ShowNotImplemented();
    return false;
}


void RunFinancialPdkSummaryReport(int, bool, bool, TDateTime, TDateTime)
{
    ShowNotImplemented();
}

void ShowAnnualPaddockSummaryReports(int, int, int, int)
{
    ShowNotImplemented();
}

void ShowOrchardLayoutReport(const QString&)
{
    ShowNotImplemented();
}
