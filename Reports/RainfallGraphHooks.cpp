#include "Reports/RainfallGraphHooks.h"

namespace {

TRainfallGraphHooks& RainfallGraphHookSet()
{
    static TRainfallGraphHooks hooks;
    return hooks;
}

} // namespace

void SetRainfallGraphHooks(const TRainfallGraphHooks& hooks)
{
    RainfallGraphHookSet() = hooks;
}

const TRainfallGraphHooks& RainfallGraphHooks()
{
    return RainfallGraphHookSet();
}
