/*
 * The report entry points ignore whatever arguments they take and forward to ShowNotImplemented,
 * so the title and wording of the notice are set in one place and callers carry on after it
 * returns.
 */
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

void ShowCottonReports()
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

void ShowOrchardLayoutReport(const QString&)
{
    ShowNotImplemented();
}
