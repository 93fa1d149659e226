// What the data exchange of animals registers when its library is loaded: the main window's imports of
// animal files.

#include "AnimalExchange/ImportRecords.h"
#include "AnimalExchange/fmCSVImport.h"
#include "Shared/Shell/Scafold.h"

namespace {

const bool AnimalExchangeRegistered = [] {
    // "CSV File...", "Fixed Width File..." and "Tru-Test CSV Import..." of the animals' Import menu.
    RegisterAreaCommand(QStringLiteral("CSVFile1Click"), [](TScafoldForm& form, TObject*) { form.RunGuarded(false, [] { ShowCSVImport(ikCSV); }); });
    RegisterAreaCommand(QStringLiteral("FixedWidthFile1Click"),
                        [](TScafoldForm& form, TObject*) { form.RunGuarded(false, [] { ShowCSVImport(ikFixedWidth); }); });
    RegisterAreaCommand(QStringLiteral("TruTestImport1Click"), [](TScafoldForm& form, TObject*) { form.RunGuarded(false, [] { ShowCSVImport(ikTruTest); }); });
    return true;
}();

} // namespace
