#include "Shared/Shell/QARecordsHooks.h"

#include "Shared/Shell/NotImplemented.h"

namespace {

std::function<void(int)>& SprayerCalibrationRecordsHook()
{
    static std::function<void(int)> hook;
    return hook;
}

std::function<void(int, int)>& QARecordsHook()
{
    static std::function<void(int, int)> hook;
    return hook;
}

} // namespace

void ShowSprayerCalibrationRecords(int methodID)
{
    if (SprayerCalibrationRecordsHook())
        SprayerCalibrationRecordsHook()(methodID);
    else
        ShowNotImplemented();
}

void SetSprayerCalibrationRecordsHook(std::function<void(int)> show)
{
    SprayerCalibrationRecordsHook() = std::move(show);
}

void ShowQARecords(int registerIndex, int toolsItems)
{
    if (QARecordsHook())
        QARecordsHook()(registerIndex, toolsItems);
    else
        ShowNotImplemented();
}

void SetQARecordsHook(std::function<void(int, int)> show)
{
    QARecordsHook() = std::move(show);
}
