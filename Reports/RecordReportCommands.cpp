// The main window's commands of the printed record reports: notes search and print, the reports over
// chosen paddocks of a season, the data-collection sheets and the crop QA reports.

#include "Reports/DataCollection.h"
#include "Reports/PdkSelector.h"
#include "Reports/PaddockSummaryReports.h"
#include "Reports/SearchNotes.h"
#include "Shared/Shell/Scafold.h"
#include "src/Platform/Vcl/Menus.h"

namespace {

const bool RecordReportCommandsRegistered = [] {
    RegisterAreaCommand(QStringLiteral("Searchnotesforkeywords1Click"), [](TScafoldForm&, TObject*) { ShowSearchNotes(); });
    RegisterAreaCommand(QStringLiteral("Printselectednotes1Click"), [](TScafoldForm&, TObject*) { ShowPrintNotes(); });
    RegisterAreaCommand(QStringLiteral("CroppedAreasReport1Click"), [](TScafoldForm&, TObject*) { ShowCroppedAreasReport(); });
    RegisterAreaCommand(QStringLiteral("ProductsConsumed1Click"), [](TScafoldForm&, TObject*) { ShowProductsConsumedSummary(); });
    RegisterAreaCommand(QStringLiteral("PaddockSummaryReport1Click"), [](TScafoldForm&, TObject*) { RunSelectedPaddocksReport(0); });
    RegisterAreaCommand(QStringLiteral("DCFClick"), [](TScafoldForm&, TObject*) { ShowDataCollectionForms(); });
    // Both QA menu items share the command; the barley item opens the selector for the barley report.
    RegisterAreaCommand(QStringLiteral("FoodCropQAClick"), [](TScafoldForm&, TObject* sender) {
        auto* item = dynamic_cast<TMenuItem*>(sender);
        ShowQAReportSelector(item && item->Name() == QLatin1String("BarleyQAReport1") ? 2 : 1);
    });
    return true;
}();

} // namespace
