// The individual animals of a mating: the lists the animal pages that follow the matings page work on,
// and the animals' rows written with the job.

#include "Livestock/Wizard/MatingFrm.h"

#include "Animals/sa_Global.h"
#include "Livestock/Entry/ls_Globals.h"
#include "Livestock/Wizard/BreedingParts.h"
#include "Livestock/Wizard/FrameSelectAnimals.h"
#include "Livestock/Wizard/fmSelectAnimalsIAR.h"
#include "Livestock/Wizard/LSWizard.h"
#include "Livestock/Wizard/ls_SelectAnimal.h"
#include "Shared/Common/LSWizardData.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/RightEdit.h"
#include "src/Controls/kxWizard.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Rtl/Variant.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <algorithm>
#include <cmath>

void TMatingFrm::SetupSelectTabs()
{
    const TMobAnimalSheets sheets = MakeMobAnimalSheets(kxWizardPanel1, paLeft);
    pcSelect = sheets.Pages;
    tshMobs = sheets.Mobs;
    tshAnimals = sheets.Animals;
    FrameSelectAnimals1 = sheets.Frame;
    // The females; the sires come through "&Select Sires...".
    FrameSelectAnimals1->FrameSexType = sexFemales;
    FrameSelectAnimals1->OnAnimalsChanged = [this] { ApplyAnimalSelection(); };
    pcSelect->OnChange = [this](TObject*) { pcSelectChange(true); };
}

void TMatingFrm::pcSelectChange(bool byPerson)
{
    glsWizardData.SelectByIAR = pcSelect->ActivePage() == tshAnimals;
    if (!byPerson || FLoading)
        return;
    SelectedMobs.Clear();
    EmptySires();
    // The sires chosen one by one no longer take part.
    for (int i = 0; i < JobAnimals().Count(); ++i)
        if (TAnimalObj* a = JobAnimals().Animal(i); a->SexText != QStringLiteral("Female"))
            a->InJob = false;
    const bool loading = FLoading;
    FLoading = true;
    RefillMatingSeasons(cbxMatingSeason, cbStock, glsWizardData.SelectByIAR);
    FLoading = loading;
    UpdateSireButton();
    if (glsWizardData.SelectByIAR)
        ApplyAnimalSelection();
    else
        BuildFemaleMobList();
}

void TMatingFrm::ApplyAnimalSelection()
{
    if (!glsWizardData.SelectByIAR)
        return;
    FrameSelectAnimals1->ApplySelection(nullptr, true);
    // A female mob per mob and paddock of the ticked females, counting them.
    SelectedMobs.Clear();
    for (int k = 0; k < glsWizardData.MobList.Count(); ++k) {
        TMobObj* copy = CopyMobObj(static_cast<TMobObj*>(glsWizardData.MobList.Objects(k)));
        SelectedMobs.AddObject(copy->MobCode.trimmed() + QString::number(copy->PdkID), copy);
    }
    TotalFemaleTally = FrameSelectAnimals1->CountSelectedFemales();
    const bool loading = FLoading;
    FLoading = true;
    edtNum->SetMax(TotalFemaleTally);
    edtNum->SetValue(TotalFemaleTally);
    pnlNumTot->SetCaption(QString::number(TotalFemaleTally));
    edtTotalCost->SetValue(edtcph->Value() * TotalFemaleTally);
    FLoading = loading;
    UpdatePercentOfSires();
    glsWizardData.NumbersChanged = true;
    UpdateSireButton();
    CheckPage();
}

void TMatingFrm::BuildSireMobsFromAnimals()
{
    SelectedMobs2.clear();
    for (int i = 0; i < JobAnimals().Count(); ++i) {
        TAnimalObj* a = JobAnimals().Animal(i);
        if (!a->InJob || a->SexText != QStringLiteral("Male"))
            continue;
        auto same = std::find_if(SelectedMobs2.begin(), SelectedMobs2.end(), [a](const auto& m) { return m->MobID == a->MobID && m->PdkID == a->PdkID; });
        if (same == SelectedMobs2.end()) {
            auto sire = std::make_unique<TMobObj>();
            sire->MobID = a->MobID;
            sire->PdkID = a->PdkID;
            sire->OffFarm = a->OffFarm || a->MobID <= 0;
            if (sire->OffFarm) {
                sire->MobCode = QStringLiteral("* Off Farm");
                sire->Group = QStringLiteral("Off Farm Animals");
                sire->Pdk = QStringLiteral("N/A");
            } else {
                QString farm;
                sire->MobCode = GetMobCode(a->MobID).trimmed();
                sire->Group = GetMobGroupInPaddock(a->PdkID, a->MobID);
                GetPaddockAndFarmName(a->PdkID, farm, sire->Pdk);
            }
            SelectedMobs2.push_back(std::move(sire));
            same = SelectedMobs2.end() - 1;
        }
        ++(*same)->Tally;
        ++(*same)->ActionTally;
    }
}

void TMatingFrm::SelectSiresByAnimals()
{
    if (SelectSireAnimals() < 0)
        return;
    BuildSireMobsFromAnimals();
    if (SelectedMobs2.empty()) {
        EmptySires();
        const bool loading = FLoading;
        FLoading = true;
        edtTotalSires->SetValue(0);
        FLoading = loading;
    } else {
        FillSireGrid();
    }
}

void TMatingFrm::LoadEditedAnimals()
{
    const int job = glsWizardData.JobNo;
    const bool byAnimals = GetValueFromSQL(QStringLiteral("SELECT COUNT(*) FROM LS_MobRecs WHERE (JobNo = :JobNo) AND (ClientID = :ClientID) AND "
                                                          "(SelectByIAR <> 0)"),
                                           {{"JobNo", job}, {"ClientID", CurrentClientID()}}, 0)
                               .toInt()
                           > 0;
    if (!byAnimals)
        return;
    LoadJobAnimalsForEdit(job);
    pcSelect->SetActivePage(tshAnimals);
    glsWizardData.SelectByIAR = true;
    const int mating = edtNum->ValueasInt();
    const double totalCost = edtTotalCost->Value();
    // The job's females ticked again; its sires stay chosen among the working animals.
    FrameSelectAnimals1->LoadAnimalList(100, false);
    const bool loading = FLoading;
    FLoading = true;
    const TMobObjList sires = [this] {
        TMobObjList copy;
        for (const auto& s : SelectedMobs2)
            copy.push_back(std::unique_ptr<TMobObj>(CopyMobObj(s.get())));
        return copy;
    }();
    ApplyAnimalSelection();
    // The sire mobs as saved, with their out dates.
    SelectedMobs2.clear();
    for (const auto& s : sires)
        SelectedMobs2.push_back(std::unique_ptr<TMobObj>(CopyMobObj(s.get())));
    if (!SelectedMobs2.empty())
        FillSireGrid();
    edtNum->SetValue(mating);
    edtTotalCost->SetValue(totalCost);
    FLoading = loading;
    UpdatePercentOfSires();
}

void TMatingFrm::PrepareMatingAnimals()
{
    TCursorGuard busy;
    if (glsWizardData.SelectByIAR) {
        // Animals ticked one by one: the chosen females and sires take part, each mob line counting them.
        InitMobPdkList();
        for (int k = 0; k < SelectedMobs.Count(); ++k) {
            const auto* mob = static_cast<TMobObj*>(SelectedMobs.Objects(k));
            AddMobPdkListItem(mob->MobCode, mob->Pdk, QStringLiteral("Female"), QString(), mob->MobID, mob->PdkID, 0, 0, mob->Tally, 0, mob->Tally, 0, 0, 0);
        }
        for (const auto& sire : SelectedMobs2)
            AddMobPdkListItem(sire->MobCode, sire->Pdk, QStringLiteral("Male"), QString(), sire->MobID, sire->PdkID, 0, 0, sire->ActionTally, 0,
                              sire->ActionTally, 0, 0, 0);
        for (int i = 0; i < JobAnimals().Count(); ++i)
            if (TAnimalObj* a = JobAnimals().Animal(i); a->InJob && a->SireMatingType.isEmpty())
                a->SireMatingType = QStringLiteral("N");
        if (glsWizardData.IsEdit)
            LoadJobMatings(glsWizardData.JobNo);
        return;
    }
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
                activity->Skip = glsWizardData.SelectByIAR || (WholeMobsMating() && !glsWizardData.IsEdit);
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
    // A pair is written only with a sire that takes part: an edited job's pairs of a sire taken out
    // of it go, whether or not the pairs page was reached.
    std::vector<int> sires;
    for (int i = 0; i < JobAnimals().Count(); ++i)
        if (const TAnimalObj* a = JobAnimals().Animal(i); a->InJob && a->AnimalID > 0 && a->SexText == QStringLiteral("Male"))
            sires.push_back(a->AnimalID);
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
        PruneMatingsToSires(a->Matings, sires, true);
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
