// The main window's commands of the sprayer calibrations and the quality-assurance records, installed
// when the library is loaded.

#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/QARecordsHooks.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/Version.h"
#include "LabTests/fmSkarnQA.h"
#include "LabTests/rep_QAReports.h"
#include "LabTests/rep_SprayCalibration.h"
#include "src/Platform/Vcl/Menus.h"

namespace {

// The calibration records and report are the horticulture's, outside the crop diary edition and the
// Brenmoor set-up; elsewhere the commands do nothing.
bool CalibrationsOffered()
{
    return !EditionFlags.CropDiaryEdition && ProgramOptions.Horticulture && !ProgramFlags.BrenmoorCompanyFlag;
}

const bool QACommandsRegistered = [] {
    RegisterAreaCommand(QStringLiteral("SprayerCalibrationRecords1Click"), [](TScafoldForm&, TObject*) {
        if (CalibrationsOffered())
            ShowSprayerCalibrationRecords(-999);
    });
    RegisterAreaCommand(QStringLiteral("SprayerCalibrationReport1Click"), [](TScafoldForm&, TObject*) {
        if (CalibrationsOffered())
            ShowSprayCalibrationReport();
    });
    // The register items carry their register in their tag.
    RegisterAreaCommand(QStringLiteral("DocumentRegister1Click"), [](TScafoldForm&, TObject* sender) {
        if (auto* item = dynamic_cast<TMenuItem*>(sender))
            ShowQARecords(item->Tag(), 0);
    });
    RegisterAreaCommand(QStringLiteral("WaterSourceMonitoringRecords1Click"), [](TScafoldForm&, TObject*) { ShowQARecords(qaWaterSource, 0); });
    RegisterAreaCommand(QStringLiteral("btnMachineryEventsClick"), [](TScafoldForm&, TObject*) {
        if (ProgramOptions.MachMaintenaceAndScheduling)
            ShowQARecords(qaMachinery, 0);
    });
    RegisterAreaCommand(QStringLiteral("SkarnQAReports2Click"), [](TScafoldForm&, TObject* sender) {
        if (auto* item = dynamic_cast<TMenuItem*>(sender))
            ShowQAReports(item->Tag() == qaMachinery ? qaMachinery : -1);
    });
    RegisterAreaCommand(QStringLiteral("StoredGrain1Click"), [](TScafoldForm&, TObject* sender) {
        if (dynamic_cast<TMenuItem*>(sender)) {
            ShowQAReports(qaGrainStorage);
            RefreshActiveForm(true);
        }
    });
    RegisterAreaCommand(QStringLiteral("WaterSourcemonitoringReport1Click"), [](TScafoldForm&, TObject*) { ShowQAReports(qaWaterSource); });
    SetQARecordsHook([](int registerIndex, int toolsItems) { ShowQARecordsForm(registerIndex, toolsItems); });
    return true;
}();

} // namespace
