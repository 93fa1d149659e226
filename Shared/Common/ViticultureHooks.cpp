// The viticulture-only mode's configuration copy reached from below the set-up library.

#include "Shared/Common/ViticultureHooks.h"

namespace {

TViticultureHooks& ViticultureHooks()
{
    static TViticultureHooks hooks;
    return hooks;
}

} // namespace

void SetViticultureHooks(const TViticultureHooks& hooks)
{
    ViticultureHooks() = hooks;
}

bool VitiConfigurationCopyInstalled()
{
    return bool(ViticultureHooks().UpdateCropConfigurationItems);
}

bool VitiConfigurationCopyActs()
{
    return VitiConfigurationCopyInstalled() && ViticultureHooks().CopyActs && ViticultureHooks().CopyActs();
}

bool VitiUpdateCropConfigurationItems(const QStringList& tables, int options)
{
    if (!VitiConfigurationCopyInstalled())
        return false;
    return ViticultureHooks().UpdateCropConfigurationItems(tables, options);
}
