// The animal data exchange's dialogs reached from below its library.

#include "Shared/Common/AnimalExchangeHooks.h"

#include "Shared/Shell/NotImplemented.h"

namespace {

// Built on the first call, so hooks can be installed while libraries load, whatever the order of
// static initialisation.
TAnimalExchangeHooks& HookSet()
{
    static TAnimalExchangeHooks hooks;
    return hooks;
}

} // namespace

void SetAnimalExchangeHooks(const TAnimalExchangeHooks& hooks)
{
    // Replaces both members together: installing only one routine empties the other.
    HookSet() = hooks;
}

namespace AnimalExchangeHooks {

void ShowCSVImport(int kind)
{
    if (!HookSet().ShowCSVImport) {
        ShowNotImplemented();
        return;
    }
    HookSet().ShowCSVImport(kind);
}

bool EditTextFile(const QString& fileName, bool option)
{
    if (!HookSet().EditTextFile) {
        ShowNotImplemented();
        // False reads as "not edited", so the caller keeps what it has read.
        return false;
    }
    return HookSet().EditTextFile(fileName, option);
}

} // namespace AnimalExchangeHooks
