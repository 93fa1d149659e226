// The main window's command of the general-purpose diary, registered when its library is loaded.

#include "GPDiary/GPDiary.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/Scafold.h"

namespace {

const bool GPDiaryCommandRegistered = [] {
    RegisterAreaCommand(QStringLiteral("GPD1Click"), [](TScafoldForm&, TObject*) {
        RefreshActiveForm(false);
        ShowGPDiary();
    });
    return true;
}();

} // namespace
