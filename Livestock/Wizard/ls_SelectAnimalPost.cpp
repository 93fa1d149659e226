// What the animal selection page writes of its chosen animals at Finish, by the step.

#include "Livestock/Wizard/ls_SelectAnimal.h"
#include "Livestock/Wizard/ls_SelectAnimalParts.h"
#include "Livestock/Wizard/AgistmentAnimals.h"

#include "Animals/sa_Global.h"
#include "Livestock/Wizard/LSWizard.h"
#include "Shared/Common/LSWizardData.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/ProgramFlags.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Controls/kxWizard.h"
#include "src/Db/ConfigFiler.h"
#include "Shared/Shell/MemoEdit.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include <QHash>
#include <QSet>
#include <QScopeGuard>
#include <cmath>

using namespace SelectAnimalParts;

// The chosen animals of the steps whose own page writes them: treatments, feeding and shearing take a
// job row; sales take their move out, a job row with the sale price, the weight and the sold status;
// transfers out their move out and status; agistment away and returns their move to or from the
// station and status. An edited job's animals are taken out of it first. The
// other steps' animals are written by their activity's own pages.
void TfmSelectAnimal::PostAnimalJobs()
{
    const TLSWizardData& job = glsWizardData;
    const int mode = SelectionModeOfPage(FPage, job.ActivityID);
    // Agistment away and returns: the animals go with their lines to and from the station.
    if (mode == 11 || mode == 12) {
        if (!SelectAnimalsViewOnly() && AgistmentAnimals::PostChosenAnimals(mode) > 0)
            glsWizardData.PostedCount = std::max(1, glsWizardData.PostedCount);
        return;
    }
    const bool sale = FPage == 149;
    const bool transferOut = mode == 13 || mode == 14;
    if (mode != 6 && mode != 7 && mode != 21 && !sale && !transferOut)
        return;
    const TDateTime day = std::floor(job.GetTheDate());
    if (job.IsEdit)
        for (int i = 0; i < OriginalJobAnimals().Count(); ++i) {
            const int animalID = OriginalJobAnimals().Animal(i)->AnimalID;
            const TAnimalObj* now = JobAnimals().Find(animalID);
            DeleteAnimalJobRows(animalID, job.JobNo, true, !now || !now->InJob);
        }
    int written = 0;
    for (int i = 0; i < JobAnimals().Count(); ++i) {
        const TAnimalObj* a = JobAnimals().Animal(i);
        if (!a->InJob || a->AnimalID <= 0)
            continue;
        if (sale) {
            InsertAnimalMove(a->AnimalID, job.JobNo, job.Sequence, job.ActivityID, day, a->MobID, a->PdkID, 0, 0);
            InsertAnimalJob(a->AnimalID, job.JobNo, job.Sequence, day, job.ActivityID, a->SAID, a->SaleGroup, 0, a->Price, 0);
            if (a->Weight > 0)
                SaveJobWeight(a->AnimalID, job.JobNo, day, a->Weight);
            if (a->DressedorLiveWeight)
                SetAnimalSoldSlaughtered(a->AnimalID, day);
            else
                SetAnimalSoldLive(a->AnimalID, day);
        } else if (transferOut) {
            InsertAnimalMove(a->AnimalID, job.JobNo, job.Sequence, job.ActivityID, day, a->MobID, a->PdkID, 0, 0);
            InsertAnimalJob(a->AnimalID, job.JobNo, job.Sequence, day, job.ActivityID, a->SAID, QString(), 0, 0, 0);
            SetAnimalTransferredOut(a->AnimalID, day);
        } else {
            InsertAnimalJob(a->AnimalID, job.JobNo, job.Sequence, day, job.ActivityID, a->SAID, QString(), 0, 0, 0);
        }
        ++written;
    }
    if (written > 0)
        glsWizardData.PostedCount = std::max(1, glsWizardData.PostedCount);
}
