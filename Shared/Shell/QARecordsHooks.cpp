#include "Shared/Shell/QARecordsHooks.h"

#include "Shared/Shell/NotImplemented.h"

namespace {

std::function<void(int)>& SprayerCalibrationRecordsHook()
{
    static std::function<void(int)> hook;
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
