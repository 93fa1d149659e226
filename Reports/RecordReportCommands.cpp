// The main window's commands of the printed record reports: notes search and print, the reports over
// chosen paddocks of a season and the data-collection sheets.

#include "Reports/DataCollection.h"
#include "Reports/PaddockSummaryReports.h"
#include "Reports/SearchNotes.h"
#include "Shared/Shell/Scafold.h"

namespace {

const bool RecordReportCommandsRegistered = [] {
    RegisterAreaCommand(QStringLiteral("Searchnotesforkeywords1Click"), [](TScafoldForm&, TObject*) { ShowSearchNotes(); });
    RegisterAreaCommand(QStringLiteral("Printselectednotes1Click"), [](TScafoldForm&, TObject*) { ShowPrintNotes(); });
    RegisterAreaCommand(QStringLiteral("CroppedAreasReport1Click"), [](TScafoldForm&, TObject*) { ShowCroppedAreasReport(); });
    RegisterAreaCommand(QStringLiteral("ProductsConsumed1Click"), [](TScafoldForm&, TObject*) { ShowProductsConsumedSummary(); });
    RegisterAreaCommand(QStringLiteral("DCFClick"), [](TScafoldForm&, TObject*) { ShowDataCollectionForms(); });
    return true;
}();

} // namespace
