// The main window's commands of the printed record reports: notes search and print.

#include "Reports/SearchNotes.h"
#include "Shared/Shell/Scafold.h"

namespace {

const bool RecordReportCommandsRegistered = [] {
    RegisterAreaCommand(QStringLiteral("Searchnotesforkeywords1Click"), [](TScafoldForm&, TObject*) { ShowSearchNotes(); });
    RegisterAreaCommand(QStringLiteral("Printselectednotes1Click"), [](TScafoldForm&, TObject*) { ShowPrintNotes(); });
    return true;
}();

} // namespace
