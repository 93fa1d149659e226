// What the register installs when the livestock library is loaded: its routines that the lower
// libraries call and its command of the main window.

#include "Animals/FatesForm.h"
#include "Animals/fmAssignIdentity.h"
#include "Animals/fmBulkAdd.h"
#include "Animals/fmDLWGReport.h"
#include "Animals/fmIARMain.h"
#include "Animals/fmSA_VIDHistory.h"
#include "Animals/fmTraitBrowseSelect.h"
#include "Animals/fmVIDList.h"
#include "Animals/sa_Global.h"
#include "Shared/Common/LivestockRoutines.h"
#include "Shared/Shell/Scafold.h"

namespace {

const bool AnimalsRegistered = [] {
    TAnimalRoutines routines;
    routines.LoadOriginalJobAnimals = [](int jobNo) {
        TKeyedAnimalList animals;
        LoadOriginalJobAnimals(jobNo, &animals);
        QList<TJobAnimal> rows;
        for (int i = 0; i < animals.Count(); ++i)
            rows.append({animals.Animal(i)->AnimalID, animals.Animal(i)->VisualID, animals.Animal(i)->Comments});
        return rows;
    };
    routines.UpdateAnimalStatus = [](int animalID, int mobID, int pdkID, const Variant& statusDate, int status) {
        UpdateAnimalStatus(animalID, mobID, pdkID, status, statusDate, QString());
    };
    routines.RecalcAnimalWhereabouts = &UpdateAnimalWhereabouts;
    SetAnimalRoutines(std::move(routines));
    // "Individual Animal Records Main Screen...": the screen docked in the main window.
    RegisterAreaCommand(QStringLiteral("SARecordClick"), [](TScafoldForm&, TObject*) { ShowIndividualAnimalRecords(true); });
    // "Livestock Fates List...": the fates and their disposal codes.
    RegisterAreaCommand(QStringLiteral("LivestockFatesList1Click"), [](TScafoldForm&, TObject*) { ShowFatesList(); });
    // "Ear Tags / Visual ID List...": the pool of ear tags.
    RegisterAreaCommand(QStringLiteral("SAVIDListClick"), [](TScafoldForm&, TObject*) { ShowVIDListUnassigned(); });
    // "Assign Ear Tags and Traits to Animals...": new animals on free tags.
    RegisterAreaCommand(QStringLiteral("SANewAnimalsClick"), [](TScafoldForm&, TObject*) { ShowBulkAddAnimals(false); });
    // "Assign Tagged Animals to Mobs...": tagged animals given a place in the mobs' unidentified head.
    RegisterAreaCommand(QStringLiteral("AssignIdentity1Click"), [](TScafoldForm&, TObject*) { ShowAssignIdentity(); });
    // "Cross Reference Visual ID & Electronic ID...": the notice that this release has none.
    RegisterAreaCommand(QStringLiteral("XRefVIDEIDClick"), [](TScafoldForm&, TObject*) { ShowVisualElectronicIDCrossReference(); });
    // "Individual Animals Traits && Weights Browse...": the traits and weights browser.
    RegisterAreaCommand(QStringLiteral("SAReportsClick"), [](TScafoldForm&, TObject*) { ShowTraitBrowser(); });
    // "Individual Animals Daily Liveweight Gain Report...": the gain projection, with no show-list handed.
    RegisterAreaCommand(QStringLiteral("SADLGainRepSel1Click"), [](TScafoldForm&, TObject*) { ShowDLWGReportOptions(nullptr); });
    return true;
}();

} // namespace
