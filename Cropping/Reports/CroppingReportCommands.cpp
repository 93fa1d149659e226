// The main window's commands of the cropping reports, installed when the library is loaded.

#include "Cropping/Reports/CropRotateFrom.h"
#include "Cropping/Reports/REP_PdkIncExp.h"
#include "Shared/Shell/Scafold.h"

namespace {

const bool CroppingReportCommandsRegistered = [] {
    // Also offered by the paddock budget view: the main window sets the report budget key first.
    RegisterAreaCommand(QStringLiteral("Paddockgrossmarginreports1Click"), [](TScafoldForm&, TObject*) { ShowPaddockIncomeExpenseReports(); });
    // Both "Crop Rotation Reports..." entries: the full layout.
    RegisterAreaCommand(QStringLiteral("CropRep2Click"), [](TScafoldForm&, TObject*) { RunCropRotationReport(false); });
    return true;
}();

} // namespace
