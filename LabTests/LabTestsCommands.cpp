// The main window's commands of the laboratory tests and the crop set-up's way into the test items,
// installed when the library is loaded.

#include "Reports/Graphs.h"
#include "Setup/CropSetupForm.h"
#include "Shared/Shell/Scafold.h"
#include "LabTests/SoilLeafRepForm.h"
#include "LabTests/fmSoilRecs.h"
#include "LabTests/frmBudRecs.h"
#include "LabTests/frmLeafRecs.h"
#include "LabTests/frmNutrientRecs.h"
#include "LabTests/frmSaltRecs.h"
#include "LabTests/frmVirusRecs.h"
#include "LabTests/frmWaterRecs.h"
#include "LabTests/frmSLWTest.h"

namespace {

// The constant exists for its initialiser: running the lambda does the registration while static
// objects are set up. Its value carries nothing.
const bool LabTestsCommandsRegistered = [] {
    RegisterAreaCommand(QStringLiteral("mniSLWTestsSetupClick"), [](TScafoldForm&, TObject*) { ShowLabTestItemsSetup(lpSoil); });
    // Several command names may lead to the same window: Soil1Click and SoilTests1Click both open
    // the soil records.
    const struct {
        const char* Command;
        void (*Show)();
    } forms[] = {
        {"Soil1Click", ShowSoilTestRecords},       {"SoilTests1Click", ShowSoilTestRecords},   {"Leaf1Click", ShowLeafTestRecords},
        {"LeafTests1Click", ShowLeafTestRecords},  {"SapTests1Click", ShowSapTestRecords},     {"Nutrient1Click", ShowNutrientTestRecords},
        {"NutrientTests1Click", ShowNutrientTestRecords}, {"SaltTestClick", ShowSaltTestRecords}, {"VirusTestClick", ShowVirusTestRecords},
        {"BudTestClick", ShowBudDissectionRecords}, {"Water1Click", ShowWaterTestRecords}, {"WaterTests1Click", ShowWaterTestRecords},
    };
    // The function pointer is copied into the handler. The table is local to this lambda, so a
    // reference to its entry would dangle by the time the command is run.
    for (const auto& f : forms)
        RegisterAreaCommand(QString::fromLatin1(f.Command), [show = f.Show](TScafoldForm&, TObject*) { show(); });
    // The test reports: "Soil, Sap and Leaf Test Results..." by crop, "Soil && Leaf Test Results..." by paddock.
    const struct {
        // Holds callables without parameters, so the two entries of the soil and leaf selector
        // wrap their argument: 1 for crops, 0 for paddocks.
        const char* Command;
        std::function<void()> Show;
    } reports[] = {
        {"LabTests1Click", [] { ShowSoilLeafTestReports(1); }}, {"LabTests2Click", [] { ShowSoilLeafTestReports(0); }},
        {"Pump2Click", ShowWaterTestReports},                   {"VirusTestResults2Click", ShowVirusTestReports},
        {"SaltTestResults1Click", ShowSaltTestReports},         {"BudDissectionResults1Click", ShowBudDissectionReports},
    };
    for (const auto& r : reports)
        RegisterAreaCommand(QString::fromLatin1(r.Command), [show = r.Show](TScafoldForm&, TObject*) { show(); });
    // These two hand functions over instead of registering a command name. The second passes the
    // caller's page on, while the menu command above always opens the soil page.
    SetSoilLeafTestGraphs(ShowSoilLeafTestGraphs);
    SetLabTestItemsSetup([](int page) { ShowLabTestItemsSetup(page); });
    return true;
}();

} // namespace
