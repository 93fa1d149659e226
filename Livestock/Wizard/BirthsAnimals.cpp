// The individual animals of a births job: the dams chosen by mobs or ticked one by one on the
// "Select Animals" tab, the newborns of each offspring line picked through the animal picker, the lists
// the dams' page (161) and the parents' page (144) work on, and the animals saved with the job when no
// parents' page follows.

#include "Livestock/Wizard/BirthsFrm.h"

#include "Animals/sa_Global.h"
#include "Livestock/Entry/ls_Globals.h"
#include "Livestock/Wizard/BreedingParts.h"
#include "Livestock/Wizard/FrameSelectAnimals.h"
#include "Livestock/Wizard/LSWizard.h"
#include "Livestock/Wizard/fmSelectAnimalsIAR.h"
#include "Livestock/Wizard/ls_SelectAnimal.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/RightEdit.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Controls/kxWizard.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <algorithm>
#include <map>

namespace {

// The sex word of an offspring mob by the first letter of its code: any sex for another letter.
QString OffspringSexWord(const QString& mobCode)
{
    const QString letter = mobCode.trimmed().left(1).toUpper();
    if (letter == QLatin1String("M"))
        return QStringLiteral("Male");
    if (letter == QLatin1String("F"))
        return QStringLiteral("Female");
    if (letter == QLatin1String("N"))
        return QStringLiteral("Neuter");
    return QString();
}

} // namespace

void TBirthsFrm::SetupSelectTabs()
{
    const TMobAnimalSheets sheets = MakeMobAnimalSheets(kxWizardPanel1, paLeft);
    pcSelect = sheets.Pages;
    tshMobs = sheets.Mobs;
    tshAnimals = sheets.Animals;
    FrameSelectAnimals1 = sheets.Frame;
    // The dams' frame: females, marked as the dams of the births.
    FrameSelectAnimals1->FrameSexType = sexFemales;
    FrameSelectAnimals1->FrameSAID = 999;
    FrameSelectAnimals1->OnAnimalsChanged = [this] { ApplyAnimalSelection(); };
    pcSelect->OnChange = [this](TObject*) { pcSelectChange(true); };
}

void TBirthsFrm::pcSelectChange(bool byPerson)
{
    glsWizardData.SelectByIAR = pcSelect->ActivePage() == tshAnimals;
    edtNum->SetEnabled(!glsWizardData.SelectByIAR && LivestockEditAllowed);
    if (!byPerson || FLoading)
        return;
    const bool loading = FLoading;
    FLoading = true;
    RefillMatingSeasons(cbxMatingSeason, cbStock, glsWizardData.SelectByIAR);
    FLoading = loading;
    SelectedMobs.Clear();
    if (glsWizardData.SelectByIAR)
        ApplyAnimalSelection();
    else
        BuildDamMobList();
}

void TBirthsFrm::ApplyAnimalSelection()
{
    if (!glsWizardData.SelectByIAR)
        return;
    FrameSelectAnimals1->ApplySelection(nullptr, true);
    // One dam mob per mob and paddock of the ticked females, counting them.
    std::map<std::pair<int, int>, int> females;
    for (int i = 0; i < FrameSelectAnimals1->Count(); ++i) {
        const TAnimalObj* a = FrameSelectAnimals1->Animal(i);
        if (FrameSelectAnimals1->lstAnimals->Checked(i) && a->SexText == QStringLiteral("Female"))
            ++females[{a->MobID, a->PdkID}];
    }
    SelectedMobs.Clear();
    TotalFemaleTally = 0;
    for (int k = 0; k < glsWizardData.MobList.Count(); ++k) {
        const auto* group = static_cast<TMobObj*>(glsWizardData.MobList.Objects(k));
        const auto found = females.find({group->MobID, group->PdkID});
        if (found == females.end())
            continue;
        TMobObj* copy = CopyMobObj(group);
        copy->Tally = copy->ActionTally = found->second;
        SelectedMobs.AddObject(copy->MobCode.trimmed() + QString::number(copy->PdkID), copy);
        TotalFemaleTally += copy->Tally;
    }
    const int chosen = FrameSelectAnimals1->CountSelectedFemales();
    const bool loading = FLoading;
    FLoading = true;
    edtNum->SetMax(chosen);
    edtNum->SetValue(chosen);
    TotalMums->SetCaption(QString::number(TotalFemaleTally));
    FLoading = loading;
    glsWizardData.NumbersChanged = true;
    RefreshFooters();
    CheckCanFinish();
}

void TBirthsFrm::OffspringAnimals(int row)
{
    if (!LivestockEditAllowed || row < 1 || row > int(Lines.size()))
        return;
    if (grdOffspring->EditorMode())
        grdOffspring->HideEditor();
    TOffspringLine& line = Lines[size_t(row - 1)];
    if (line.MobID <= 0)
        return;
    TAnimalPickerFrame frame;
    frame.MobID = line.MobID;
    frame.PdkID = 0;
    frame.LineNo = line.LineNo;
    frame.SexWord = OffspringSexWord(line.MobCode);
    frame.NumberEntered = line.Tally;
    const int chosen = SelectOffspringAnimals(frame);
    if (chosen < 0)
        return;
    line.IARTally = chosen;
    line.Tally = std::max(line.Tally, chosen);
    glsWizardData.NumbersChanged = true;
    FillGrid();
    CheckCanFinish();
}

void TBirthsFrm::PrepareAnimalPages()
{
    TCursorGuard busy;
    SetSelectionMode(20);
    // The dams: those ticked one by one, then (by mobs) the recorded animals of the dam mob.
    BirthDams().Clear();
    for (int i = 0; i < JobAnimals().Count(); ++i) {
        const TAnimalObj* a = JobAnimals().Animal(i);
        if (a->InJob && a->SAID == 999)
            BirthDams().Add(CloneAnimalObj(a));
    }
    InitMobPdkList();
    if (!glsWizardData.SelectByIAR && SelectedMobs.Count() > 0) {
        const auto* dam = static_cast<TMobObj*>(SelectedMobs.Objects(0));
        const int before = BirthDams().Count();
        const int recorded = LoadMobAnimals(dam->MobID, dam->PdkID, glsWizardData.Sequence, 0, 0, 0, false, false, false, 0, false, &BirthDams(),
                                            glsWizardData.GetTheDate());
        // An edited job's dams come chosen; a new job's are chosen on the dams' page.
        for (int i = before; i < BirthDams().Count(); ++i) {
            TAnimalObj* a = BirthDams().Animal(i);
            const TAnimalObj* saved = OriginalJobAnimals().Find(a->AnimalID);
            a->InJob = glsWizardData.IsEdit && saved && saved->SAID == 999;
            a->SAID = 999;
        }
        const int mothers = edtNum->ValueasInt();
        // The births row the dams' page shows first: the dam mob with the mothers still to identify.
        AddMobPdkListItem(dam->MobCode.trimmed(), dam->Pdk, QStringLiteral("Female"), QString(), dam->MobID, dam->PdkID, 0, 0, mothers,
                          std::max(0, dam->Tally - recorded), 0, mothers, 0, 0);
    }
    for (const TOffspringLine& line : Lines)
        AddMobPdkListItem(line.MobCode, QString(), QString(), QString(), line.MobID, 0, 0, 0, line.Tally, 0, 0, line.Tally, 0, line.LineNo);
}

void TBirthsFrm::LoadEditedAnimals()
{
    const int job = glsWizardData.JobNo;
    LoadJobAnimalsForEdit(job);
    // The newborns come back with the parents and details the job gave them.
    for (int i = 0; i < JobAnimals().Count(); ++i) {
        TAnimalObj* a = JobAnimals().Animal(i);
        if (a->SAID <= 0 || a->SAID == 999 || a->AnimalID <= 0)
            continue;
        const auto row = OpenQuery(QStringLiteral("SELECT SireAID, DamAID, Nickname, Tattoo, OtherID, BirthDate, BirthWeight FROM SA_AllAnimals WHERE "
                                                  "AnimalID = :AnimalID"),
                                   {{"AnimalID", a->AnimalID}}, ooReRaise);
        if (row->Eof())
            continue;
        const auto id = [&row](const char* name) { TField* f = row->FieldByName(QString::fromLatin1(name)); return f->IsNull() ? -1 : f->AsInteger(); };
        a->SireAID = id("SireAID");
        a->DamAID = id("DamAID");
        a->SireNickname = a->SireAID > 0 ? GetAnimalNickname(a->SireAID) : QString();
        a->DamNickname = a->DamAID > 0 ? GetAnimalNickname(a->DamAID) : QString();
        a->Nickname = row->FieldByName(QStringLiteral("Nickname"))->AsString();
        a->Tattoo = row->FieldByName(QStringLiteral("Tattoo"))->AsString();
        a->OtherID = row->FieldByName(QStringLiteral("OtherID"))->AsString();
        a->Weight = row->FieldByName(QStringLiteral("BirthWeight"))->IsNull() ? 0 : row->FieldByName(QStringLiteral("BirthWeight"))->AsFloat();
    }
    for (TOffspringLine& line : Lines) {
        line.IARTally = 0;
        for (int i = 0; i < JobAnimals().Count(); ++i)
            line.IARTally += JobAnimals().Animal(i)->InJob && JobAnimals().Animal(i)->SAID == line.LineNo ? 1 : 0;
    }
    const bool byAnimals = GetValueFromSQL(QStringLiteral("SELECT COUNT(*) FROM LS_MobStats WHERE (JobNo = :JobNo) AND (ClientID = :ClientID) AND "
                                                          "(SelectByIAR <> 0)"),
                                           {{"JobNo", job}, {"ClientID", CurrentClientID()}}, 0)
                               .toInt()
                           > 0;
    if (!byAnimals)
        return;
    pcSelect->SetActivePage(tshAnimals);
    glsWizardData.SelectByIAR = true;
    edtNum->SetEnabled(false);
    const int mothers = edtNum->ValueasInt();
    // The job's dams ticked again in the frame (its newborns are not dams).
    FrameSelectAnimals1->LoadAnimalList(100, false);
    for (int i = 0; i < FrameSelectAnimals1->Count(); ++i) {
        const TAnimalObj* saved = OriginalJobAnimals().Find(FrameSelectAnimals1->Animal(i)->AnimalID);
        FrameSelectAnimals1->lstAnimals->SetChecked(i, saved && saved->SAID == 999);
    }
    const bool loading = FLoading;
    FLoading = true;
    ApplyAnimalSelection();
    edtNum->SetValue(mothers);
    FLoading = loading;
    FillGrid();
}

void TBirthsFrm::PostBirthAnimals()
{
    if (!BreedingAnimalPagesFollow(106))
        return;
    // The parents' page, once shown, saves the animals with the details given there.
    if (WizardForm)
        for (auto& activity : WizardForm->ActivityList)
            if (activity->ActivityID == 144 && activity->Form)
                return;
    SaveBirthAnimals(-1, !glsWizardData.SelectByIAR);
}
