#include "Shared/Shell/NotImplemented.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/TavMessage.h"
#include "src/Platform/Vcl/Forms.h"

#include <QSet>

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

void GetValueFromCroppingRecs(const QString&, int, const QString&, Variant& result, const Variant& defaultValue, int,
                              const QString&)
{
    ShowNotImplemented();
    result = defaultValue;
}

TDateTime GetTodayDate()
{
    ShowNotImplemented();
    return Date();
}

void BrowseDataset(const QString&, TDataSet*, int)
{
    ShowNotImplemented();
}

void CalculateAllTotals()
{
    ShowNotImplemented();
}

double GetCropAvailableRainfall(TDataSet*)
{
    ShowNotImplementedOnce("GetCropAvailableRainfall");
    return 0;
}

double GetCropIrrigationApplied(TDataSet*)
{
    ShowNotImplementedOnce("GetCropIrrigationApplied");
    return 0;
}

void RefreshActiveActivities()
{
    ShowNotImplementedOnce("RefreshActiveActivities");
}

bool ShowSendEmail(const QStringList&, const QString&, bool, bool, QString&)
{
    ShowNotImplemented();
    return false;
}

void RebuildAllBusinessUnits(int, const QStringList&, TDateTime)
{
    ShowNotImplemented();
}

void ShowFoodQAReport(TStringList*, bool, bool, bool, bool, bool, bool)
{
    ShowNotImplemented();
}

void ShowZELBarleyQAReport(TStringList*, bool, bool, bool, bool, bool, bool)
{
    ShowNotImplemented();
}
