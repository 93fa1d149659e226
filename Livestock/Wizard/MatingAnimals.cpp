// The individual animals of a mating: the lists the animal pages that follow the matings page work on,
// and the animals' rows written with the job.

#include "Livestock/Wizard/MatingFrm.h"

#include "Animals/sa_Global.h"
#include "Livestock/Wizard/BreedingParts.h"
#include "Livestock/Wizard/LSWizard.h"
#include "Livestock/Wizard/ls_SelectAnimal.h"
#include "Shared/Common/LSWizardData.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/RightEdit.h"
#include "src/Controls/kxWizard.h"
#include "src/Platform/Rtl/Variant.h"

#include <algorithm>
#include <cmath>

void TMatingFrm::PrepareMatingAnimals()
{
    TCursorGuard busy;
    FreeAnimalSelectionLists();
    InitMobPdkList();
    std::vector<int> tallies;
    for (int k = 0; k < SelectedMobs.Count(); ++k)
        tallies.push_back(static_cast<TMobObj*>(SelectedMobs.Objects(k))->Tally);
    const std::vector<int> mating = ShareByTally(tallies, edtNum->ValueasInt());
    const bool wholeFemales = TotalFemaleTally == edtNum->ValueasInt();
    const bool wholeSires = std::all_of(SelectedMobs2.begin(), SelectedMobs2.end(), [](const auto& m) { return m->ActionTally == m->Tally; });
    const TDateTime date = glsWizardData.GetTheDate();
    if (glsWizardData.IsEdit)
        LoadOriginalJobAnimals(glsWizardData.JobNo, &OriginalJobAnimals());
    // Whether the animal is one of the job's, or is taken whole with its mob.
    const auto chosen = [&](const TAnimalObj* a, bool whole) {
        return glsWizardData.IsEdit ? OriginalJobAnimals().Contains(a->AnimalID) : whole;
    };
    for (int k = 0; k < SelectedMobs.Count(); ++k) {
        const auto* mob = static_cast<TMobObj*>(SelectedMobs.Objects(k));
        const int before = JobAnimals().Count();
        LoadMobAnimals(mob->MobID, mob->PdkID, glsWizardData.Sequence, 0, 0, 0, false, false, false, 0, false, &JobAnimals(), date);
        const int count = JobAnimals().Count() - before;
        for (int i = before; i < JobAnimals().Count(); ++i) {
            TAnimalObj* a = JobAnimals().Animal(i);
            a->SireMatingType = QStringLiteral("N");
            a->Matings.clear();
            a->InJob = chosen(a, wholeFemales);
        }
        const int unrecorded = std::max(0, mob->Tally - count);
        AddMobPdkListItem(mob->MobCode, mob->Pdk, QStringLiteral("Female"), QString(), mob->MobID, mob->PdkID, 0, 0, mating[size_t(k)], unrecorded, 0,
                          wholeFemales ? unrecorded : mating[size_t(k)], 0, 0);
    }
    for (const auto& sire : SelectedMobs2) {
        const int before = JobAnimals().Count();
        LoadMobAnimals(sire->MobID, sire->PdkID, glsWizardData.Sequence, 0, 0, 0, false, true, sire->OffFarm, 0, false, &JobAnimals(), date);
        const int count = JobAnimals().Count() - before;
        for (int i = before; i < JobAnimals().Count(); ++i) {
            TAnimalObj* a = JobAnimals().Animal(i);
            a->SireMatingType = QStringLiteral("N");
            a->InJob = chosen(a, wholeSires);
        }
        const int unrecorded = std::max(0, sire->Tally - count);
        const int toIdentify = wholeSires ? unrecorded : sire->ActionTally;
        AddMobPdkListItem(sire->MobCode, sire->Pdk, QStringLiteral("Male"), QString(), sire->MobID, sire->PdkID, 0, 0, sire->ActionTally, unrecorded,
                          std::max(0, sire->ActionTally - unrecorded - toIdentify), toIdentify, 0, 0);
    }
    // An edited job's pairs come back with its animals.
    if (glsWizardData.IsEdit)
        LoadJobMatings(glsWizardData.JobNo);
}

bool TMatingFrm::WholeMobsMating() const
{
    return TotalFemaleTally == edtNum->ValueasInt()
           && std::all_of(SelectedMobs2.begin(), SelectedMobs2.end(), [](const auto& s) { return s->ActionTally == s->Tally; });
}

void TMatingFrm::UpdateAnimalPageSkip()
{
    // Both taken whole: the choice of animals has nothing to ask, the pairs page follows at once.
    if (WizardForm)
        for (auto& activity : WizardForm->ActivityList)
            if (activity->ActivityID == 141)
                activity->Skip = WholeMobsMating() && !glsWizardData.IsEdit;
}

void TMatingFrm::PostMatingAnimals()
{
    const TLSWizardData& job = glsWizardData;
    const TDateTime day = std::floor(job.GetTheDate());
    const TSQLParams jobParams{{"JobNo", job.JobNo}, {"ClientID", CurrentClientID()}};
    if (job.IsEdit)
        for (const char* table : {"SA_Jobs", "SA_StkdPdks", "SA_MatingPairs", "SA_MatingDams", "SA_MatingSires"})
            ExecuteSQL(QStringLiteral("DELETE FROM %1 WHERE (JobNo = :JobNo) AND (ClientID = :ClientID)").arg(QLatin1String(table)), jobParams);
    const auto typeOf = [](const QString& type) { return type.isEmpty() ? Variant() : Variant(type); };
    for (int i = 0; i < JobAnimals().Count(); ++i) {
        TAnimalObj* a = JobAnimals().Animal(i);
        if (!a->InJob || a->AnimalID <= 0)
            continue;
        const bool male = a->SexText == QStringLiteral("Male");
        if (a->SireMatingType.isEmpty())
            a->SireMatingType = QStringLiteral("N");
        InsertAnimalJob(a->AnimalID, job.JobNo, job.Sequence, day, job.ActivityID, -1, a->SireMatingType, 0, 0, 0);
        InsertAnimalMove(a->AnimalID, job.JobNo, job.Sequence, job.ActivityID, day, a->MobID, a->PdkID, a->MobID, a->PdkID);
        if (male) {
            TDateTime out = 0;
            for (const auto& sire : SelectedMobs2)
                if (sire->MobID == a->MobID && sire->PdkID == a->PdkID)
                    out = sire->SireOutDate;
            ExecuteSQL(QStringLiteral("INSERT INTO SA_MatingSires (ClientID, JobNo, AnimalID, MatingType, OutDate) VALUES (:ClientID, :JobNo, :AnimalID, "
                                      ":MatingType, :OutDate)"),
                       {{"ClientID", CurrentClientID()},
                        {"JobNo", job.JobNo},
                        {"AnimalID", a->AnimalID},
                        {"MatingType", typeOf(a->SireMatingType), ftString},
                        {"OutDate", out > 0 ? Variant(out) : Variant(), ftDateTime}});
            continue;
        }
        ExecuteSQL(QStringLiteral("INSERT INTO SA_MatingDams (ClientID, JobNo, AnimalID, MatingType) VALUES (:ClientID, :JobNo, :AnimalID, :MatingType)"),
                   {{"ClientID", CurrentClientID()}, {"JobNo", job.JobNo}, {"AnimalID", a->AnimalID}, {"MatingType", typeOf(a->SireMatingType), ftString}});
        for (const auto& m : a->Matings)
            ExecuteSQL(QStringLiteral("INSERT INTO SA_MatingPairs (ClientID, JobNo, SireAID, DamAID, MatingType) VALUES (:ClientID, :JobNo, :SireAID, "
                                      ":DamAID, :MatingType)"),
                       {{"ClientID", CurrentClientID()},
                        {"JobNo", job.JobNo},
                        {"SireAID", m->SireAID},
                        {"DamAID", a->AnimalID},
                        {"MatingType", typeOf(m->MatingType), ftString}});
    }
}
