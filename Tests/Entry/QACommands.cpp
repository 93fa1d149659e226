// The main window's commands of the sprayer calibrations and the quality-assurance records, installed
// when the library is loaded.

#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/QARecordsHooks.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/Version.h"
#include "Tests/Entry/rep_SprayCalibration.h"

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
    return true;
}();

} // namespace
