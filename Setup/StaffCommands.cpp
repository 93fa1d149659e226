// The main window's commands of the staff reports and hours, the units of measure and the general
// overheads, and the machinery service reminder after a dataset opens, installed when the library is
// loaded.

#include "Setup/LabourReports.h"
#include "Setup/OverheadsEdit.h"
#include "Setup/StaffHoursMain.h"
#include "Setup/UnitsForm.h"
#include "Setup/fmMachineServicing.h"
#include "Shared/Shell/Scafold.h"

namespace {

const bool StaffCommandsRegistered = [] {
    RegisterAreaCommand(QStringLiteral("StaffRepClick"), [](TScafoldForm&, TObject*) { ShowStaffReports(); });
    RegisterAreaCommand(QStringLiteral("StaffRecords1Click"), [](TScafoldForm&, TObject*) { ShowStaffHoursMainForm(false); });
    RegisterAreaCommand(QStringLiteral("UnitsofMeasureandPackageSizes1Click"), [](TScafoldForm&, TObject*) { ShowUnitsOfMeasure(); });
    RegisterAreaCommand(QStringLiteral("GeneralOverheads1Click"), [](TScafoldForm&, TObject*) { ShowOverheadsList(); });
    SetMachineServiceReminder([] { ShowMachineServiceReminder(); });
    return true;
}();

} // namespace
