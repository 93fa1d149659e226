// What the data exchange of animals registers when its library is loaded: the main window's imports and
// exports of animal files.

#include "AnimalExchange/ImportNZBreedSocietyWeight.h"
#include "AnimalExchange/ImportRecords.h"
#include "AnimalExchange/fmCSVExport.h"
#include "AnimalExchange/fmCSVImport.h"
#include "AnimalExchange/fmExportBreedPlan.h"
#include "AnimalExchange/fmFileEditor.h"
#include "Shared/Common/AnimalExchangeHooks.h"
#include "Shared/Shell/Version.h"
#include "Shared/Shell/Scafold.h"

namespace {

const bool AnimalExchangeRegistered = [] {
    RegisterCSVImportWizardPage();
    // "CSV File...", "Fixed Width File..." and "Tru-Test CSV Import..." of the animals' Import menu.
    RegisterAreaCommand(QStringLiteral("CSVFile1Click"), [](TScafoldForm& form, TObject*) { form.RunGuarded(false, [] { ShowCSVImport(ikCSV); }); });
    RegisterAreaCommand(QStringLiteral("FixedWidthFile1Click"),
                        [](TScafoldForm& form, TObject*) { form.RunGuarded(false, [] { ShowCSVImport(ikFixedWidth); }); });
    RegisterAreaCommand(QStringLiteral("TruTestImport1Click"), [](TScafoldForm& form, TObject*) { form.RunGuarded(false, [] { ShowCSVImport(ikTruTest); }); });
    // "Pregnancy Tests..." of the Import menu: a scanning contractor's file.
    RegisterAreaCommand(QStringLiteral("PregnancyTests1Click"),
                        [](TScafoldForm& form, TObject*) { form.RunGuarded(false, [] { ShowCSVImport(ikPregnancyTests); }); });
    // "CSV File..." (nothing in the crop-only edition) and "Fixed Width File..." of the animals' Export menu.
    RegisterAreaCommand(QStringLiteral("CSVFile2Click"), [](TScafoldForm& form, TObject*) {
        if (!EditionFlags.UseCropOnly)
            form.RunGuarded(false, [] { ShowCSVExport(0); });
    });
    RegisterAreaCommand(QStringLiteral("FixedWidthFile2Click"), [](TScafoldForm& form, TObject*) { form.RunGuarded(false, [] { ShowCSVExport(1); }); });
    // "NLIS Files..." of the animals' Export menu: the identification scheme's movement file.
    RegisterAreaCommand(QStringLiteral("NLISFiles1Click"), [](TScafoldForm& form, TObject*) { form.RunGuarded(false, [] { ShowNLISExport(); }); });
    // The breed society's herd-book files: "Mature Weights..." of the import submenu, "Animals..." and
    // "Mature Weights..." of the export submenu.
    RegisterAreaCommand(QStringLiteral("menuImportNZBreedSocietyWeightsMatureClick"),
                        [](TScafoldForm& form, TObject*) { form.RunGuarded(false, [] { ShowImportBreedSocietyWeights(); }); });
    RegisterAreaCommand(QStringLiteral("menuExportNZBreedSocietyAnimalsClick"), [](TScafoldForm&, TObject*) { ShowExportBreedSocietyAnimals(); });
    RegisterAreaCommand(QStringLiteral("menuExportNZBreedSocietyWeightsMatureClick"), [](TScafoldForm&, TObject*) { ShowExportBreedSocietyMatureWeights(); });
    // The records screen's pregnancy-test import and the laboratory file import's "Edit".
    SetAnimalExchangeHooks({[](int kind) { ShowCSVImport(kind); },
                            [](const QString& fileName, bool) { return ShowFileEditor(fileName, fefDelimited); }});
    return true;
}();

} // namespace
